// Vertex buffer objects of parts. Buffers belong to one GL context, so they are held per
// view in its draw context, in three levels: one KxFrameSetCtxObj per frame set, one
// KxPartCtxObj per part of the frame, and the KxVBOSets carrying the part's primitives,
// each made of up to three KxVBOs. Every buffer call goes through the render context's
// extension table and fails when the context is missing or has no buffer support.
//
// Deleting any of these objects frees memory only: GL buffers are deleted only by the
// Release operations, which need the render context current.
#ifndef KXVBO_H
#define KXVBO_H

#include "KxOTemplateArray.h"

class KxOGLExtensions;
class KxRenderContext;

class KxVBO {
 public:
  // An array buffer (positions, normals, texture coordinates) or an element buffer.
  explicit KxVBO(bool arrayBuffer = true);
  KxVBO(const KxVBO&) = delete;
  KxVBO& operator=(const KxVBO&) = delete;

  unsigned int GetName() const { return m_name; }
  unsigned int GetSize() const { return m_size; }
  bool IsMapped() const { return m_mapped; }
  bool IsCreated() const { return m_name != 0; }
  bool HasData() const { return m_name != 0 && m_size != 0; }
  unsigned int GetTarget() const;

  bool Create(KxRenderContext* rc);
  // Size in bytes; null data reserves storage only. False for size 0, while mapped, or
  // when GL reports an error (the size is then 0).
  bool SetData(KxRenderContext* rc, unsigned int size, const void* data, unsigned int usage);
  bool Allocate(KxRenderContext* rc, unsigned int size, unsigned int usage);
  bool Bind(KxRenderContext* rc);
  bool Unbind(KxRenderContext* rc);
  static bool UnbindAll(KxRenderContext* rc);
  // Write-only mapping; null when it cannot be had.
  void* Map(KxRenderContext* rc);
  bool Unmap(KxRenderContext* rc);
  // Deletes the GL buffer. An unnamed buffer needs no context.
  bool Release(KxRenderContext* rc);

 private:
  unsigned int m_name = 0;
  unsigned int m_size = 0;
  bool m_arrayBuffer;
  bool m_mapped = false;
};

// Primitives of one kind (2 lines, 3 triangles, 4 quadrilaterals) in a separate layout
// (one buffer each for positions, normals and texture coordinates) or an interleaved
// one (position, normal, texture coordinate of each vertex in one buffer).
class KxVBOSet {
 public:
  KxVBOSet();
  ~KxVBOSet();
  KxVBOSet(const KxVBOSet&) = delete;
  KxVBOSet& operator=(const KxVBOSet&) = delete;

  bool SetLayout(KxRenderContext* rc, bool interleaved, bool normals, bool texcoords);
  // v vertices per primitive, n primitives; the data of each buffer may be null.
  bool Allocate(KxRenderContext* rc, int v, int n, unsigned int usage, const float* positions,
                const float* normals, const float* texcoords);
  bool Allocate(KxRenderContext* rc, int v, int n, unsigned int usage);
  // Null output pointers are not requested.
  bool MapSeparate(KxRenderContext* rc, float** positions, float** normals, float** texcoords);
  // First item of each kind and the gap in floats from one item to the next.
  bool MapInterleaved(KxRenderContext* rc, float** positions, int* positionGap, float** normals,
                      int* normalGap, float** texcoords, int* texcoordGap);
  bool Unmap(KxRenderContext* rc);
  bool SetDrawCount(int n);
  bool IsValid() const;
  bool Draw(KxRenderContext* rc);
  bool DrawInterleaved(KxRenderContext* rc);
  bool Release(KxRenderContext* rc);

  int GetVerticesPerPrimitive() const { return m_verticesPerPrimitive; }
  int GetCapacity() const { return m_capacity; }
  int GetDrawCount() const { return m_drawCount; }
  bool IsInterleaved() const { return m_interleaved; }
  bool HasNormals() const { return m_normals; }
  bool HasTexCoords() const { return m_texcoords; }
  const KxVBO& GetMainBuffer() const { return m_main; }
  const KxVBO* GetNormalBuffer() const { return m_normalBuffer; }
  const KxVBO* GetTexCoordBuffer() const { return m_texcoordBuffer; }

 private:
  // GL mode of the primitives, or 0 when they are not drawn.
  unsigned int DrawMode() const;
  // The extension table when the set can be drawn with the context, else null.
  KxOGLExtensions* DrawableTable(KxRenderContext* rc) const;
  void DrawArrays(KxOGLExtensions* gl, bool normals, bool texcoords) const;

  int m_verticesPerPrimitive = 0;
  int m_capacity = 0;
  int m_drawCount = 0;
  bool m_interleaved = false;
  bool m_normals = false;
  bool m_texcoords = false;
  KxVBO m_main;
  KxVBO* m_normalBuffer = nullptr;
  KxVBO* m_texcoordBuffer = nullptr;
};

class KxVBOSetPtrArray
    : public KxAEX<KxVBOSet*, KxANRC<KxVBOSet*>, KxADP*, KxANP<KxVBOSet*, KxADP*>> {};

// States of a part's buffers.
enum {
  KX_VBO_STATE_BUILD = 0,        // to be built
  KX_VBO_STATE_BUILT = 1,        // built and drawn from buffers
  KX_VBO_STATE_UNSUPPORTED = 3,  // no buffer support
  KX_VBO_STATE_UNSUITABLE = 4,   // not triangles or quadrilaterals, or textured
  KX_VBO_STATE_FAILED = 5        // building failed; drawn the ordinary way
};

class KxPartCtxObj {
 public:
  KxPartCtxObj() = default;
  KxPartCtxObj(const KxPartCtxObj&) = delete;
  KxPartCtxObj& operator=(const KxPartCtxObj&) = delete;

  int GetState() const { return m_state; }
  void SetState(int state) { m_state = state; }
  int GetNumSets() const { return m_sets.GetSize(); }
  KxVBOSet* GetSet(int i) const { return m_sets.GetAt(i); }
  // Takes ownership on success; false for null or when the array cannot grow.
  bool AddSet(KxVBOSet* set);
  bool Draw(KxRenderContext* rc);
  // Releases and deletes the sets from..to (to < 0: the last), last first.
  void ReleaseSets(KxRenderContext* rc, int from, int to);
  void ReleaseAll(KxRenderContext* rc) { ReleaseSets(rc, 0, -1); }
  // Which form the built normals take: the floats GL makes of byte normals, or of the
  // bytes divided by 127 (the two ways the immediate-mode walks send them).
  bool GetByteNormals() const { return m_byteNormals; }
  void SetByteNormals(bool on) { m_byteNormals = on; }

 private:
  int m_state = KX_VBO_STATE_BUILD;
  bool m_byteNormals = true;
  KxVBOSetPtrArray m_sets;
};

class KxPartCtxObjPtrArray
    : public KxAEX<KxPartCtxObj*, KxANRC<KxPartCtxObj*>, KxADP*, KxANP<KxPartCtxObj*, KxADP*>> {};

class KxFrameSetCtxObj {
 public:
  explicit KxFrameSetCtxObj(int frameSetID);
  KxFrameSetCtxObj(const KxFrameSetCtxObj&) = delete;
  KxFrameSetCtxObj& operator=(const KxFrameSetCtxObj&) = delete;

  int GetID() const { return m_frameSetID; }
  bool IsInUse() const { return m_inUse; }
  void SetInUse(bool inUse) { m_inUse = inUse; }
  int GetFrameIndex() const { return m_frameIndex; }
  void SetFrameIndex(int index) { m_frameIndex = index; }
  int GetContentStamp() const { return m_contentStamp; }
  void SetContentStamp(int stamp) { m_contentStamp = stamp; }
  int GetNumParts() const { return m_parts.GetSize(); }
  KxPartCtxObj* GetPart(int i) const { return m_parts.GetAt(i); }
  void SetAllStates(int state);
  // Grows with parts to be built, or releases and deletes the parts from n on. Needs
  // the context current unless n is the count; whether the count now is n.
  bool SetNumParts(KxRenderContext* rc, int n);
  void ReleaseAll(KxRenderContext* rc);
  void ReleaseAndClear(KxRenderContext* rc);

 private:
  int m_frameSetID;
  KxPartCtxObjPtrArray m_parts;
  bool m_inUse = false;
  int m_frameIndex = -1;
  int m_contentStamp = -1;
};

// Owning, looked up by frame-set ID.
class KxFrameSetCtxObjIPArray : public KxTemplateIPArray_NRP<KxFrameSetCtxObj*> {};

#endif
