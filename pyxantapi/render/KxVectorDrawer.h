// Vector results drawn as arrows: flat lines with heads, or lit 3D arrows whose
// thickness grows with their length. One drawer per use and per draw context, owned by
// the draw context as a context object and found again by its kind number. The caller
// configures it, brackets its vectors with Begin and End, prepares each raw vector with
// FilterAndScaleVector (offset, filter, clamp, scale, null test) and draws it from its
// anchor with DrawVector.
//
// Every 3D arrow is the same triangle mesh of a unit arrow along +z, turned, scaled by
// the vector's length and moved to its anchor by one matrix. The mesh is built when the
// arrow geometry changes and uploaded into buffer objects only when it is stale.
#ifndef KXVECTORDRAWER_H
#define KXVECTORDRAWER_H

#include "KxArray.h"  // the unit-arrow mesh is held by value
#include "KxContextObject.h"
#include "KxVBO.h"
#include "KxVector.h"

class KxDrawContext;
class KxVectorSettings;

// A unit arrow of length 1 along +z.
struct KxArrowGeometry {
  float shaftRadius = 0.05f;
  int style = 1;
  float headRadius = 0.1f;
  float headLength = 0.2f;
  bool operator==(const KxArrowGeometry& o) const
  {
    return style == o.style && shaftRadius == o.shaftRadius && headRadius == o.headRadius &&
           headLength == o.headLength;
  }
  bool operator!=(const KxArrowGeometry& o) const { return !(*this == o); }
  // The value of a mesh not built (or whose build failed).
  static KxArrowGeometry Undefined() { return KxArrowGeometry{-1.0f, 999, -1.0f, -1.0f}; }
};

// How 3D arrows are sent to GL.
enum {
  KX_VD_IMMEDIATE = 1,      // glBegin/glEnd with a normal per corner
  KX_VD_VERTEX_ARRAYS = 2,  // client-side arrays
  KX_VD_BUFFERS = 3         // buffer objects
};

class KxVectorDrawer : public KxContextObject {
 public:
  KxVectorDrawer(int kind, const KxString& name);
  ~KxVectorDrawer() override;

  // Ignored while drawing.
  void SetThreeDimensional(bool on);
  bool IsThreeDimensional() const { return m_threeD; }
  void SetArrowParameters(int lineWidth, int arrowType, float arrowSize);
  // Styles 0-3 and 101-105; any other is stored as 0. Negative lengths become 0.
  void SetArrowGeometry(float shaftRadius, int style, float headRadius, float headLength);
  const KxArrowGeometry& GetArrowGeometry() const { return m_geometry; }
  // The geometry that follows from line width, arrow type and arrow size.
  void DeriveArrowGeometry();
  // The drawing style: 3D arrows (lit, colour material) or flat ones (unlit); the arrow
  // type only with arrow heads on (else 0).
  void ConfigureStyle(bool threeD, int arrowType, bool arrowHeads, float arrowSize, int lineWidth,
                      KxDrawContext& dc);
  // ConfigureStyle with the draw mode, vector type, arrow size and line width of the
  // settings.
  void ConfigureFromVectorSettings(const KxVectorSettings& settings, bool arrowHeads,
                                   KxDrawContext& dc);

  // Apply at any time. The ranges are lengths: false (old range kept) when min < 0 or
  // min > max; a negative scale is refused likewise.
  void SetFilter(bool on) { m_filter = on; }
  bool SetVisibleRange(float min, float max);
  void SetClamp(bool on) { m_clamp = on; }
  bool SetClampRange(float min, float max);
  bool SetScale(float scale);
  void SetOffset(const KxVector& offset);
  // A vector whose prepared length is below this is a null vector.
  void SetNullThreshold(float length);
  void SetNullVectorPoints(bool on, int size);

  // False when already drawing or when the 3D mesh cannot be built. mode 0 picks buffer
  // objects when the context has them, else vertex arrays.
  bool Begin(KxDrawContext& dc, int mode = 0);
  // Whether the vector is drawn, and the vector to draw.
  bool FilterAndScaleVector(const KxVector& in, KxVector* out) const;
  void DrawVector(KxDrawContext& dc, const KxVector& anchor, const KxVector& v);
  void End(KxDrawContext& dc);
  bool IsDrawing() const { return m_drawing != nullptr; }
  int GetNumArrowsDrawn() const { return m_arrowsDrawn; }
  int GetNumNullVectors() const { return m_nullVectors; }
  // The draw mode chosen by the last 3D Begin.
  int GetDrawMode() const { return m_drawMode; }

  // The unit-arrow mesh: vertices with one normal each, and triangles as index triples.
  const KxArrowGeometry& GetBuiltArrowGeometry() const { return m_builtGeometry; }
  const KxVectorArray& GetMeshVertices() const { return m_vertices; }
  const KxVectorArray& GetMeshNormals() const { return m_normals; }
  const KxIntArray& GetMeshTriangles() const { return m_intIndices; }
  // How often the mesh was built (successfully or not) since construction.
  int GetNumMeshBuilds() const { return m_meshBuilds; }

  // Marks the buffers stale and deletes them when the context supports buffers.
  void ReleaseResources(KxDrawContext& dc);
  void ReleaseGL(KxRenderContext* context) override;

 private:
  bool m_threeD = true;
  KxArrowGeometry m_geometry;
  int m_lineWidth = 1;
  int m_arrowType = 1;
  float m_arrowSize = 1.0f;
  bool m_filter = false;
  float m_visibleMin2 = 0.0f, m_visibleMax2 = 0.0f;
  bool m_clamp = false;
  float m_clampMin = 0.0f, m_clampMax = 0.0f, m_clampMin2 = 0.0f, m_clampMax2 = 0.0f;
  float m_scale = 1.0f;
  KxVector m_offset{0.0f, 0.0f, 0.0f};
  bool m_offsetOn = false;
  float m_nullThreshold2 = 1e-30f;
  bool m_nullPoints = false;
  int m_pointSize = 1;
  KxDrawContext* m_drawing = nullptr;
  bool m_savedTwoSided = false;
  bool m_savedNormalize = false;
  int m_arrowsDrawn = 0;
  int m_nullVectors = 0;

  // Builds the unit-arrow mesh of m_geometry; on failure every mesh array is empty.
  bool BuildUnitArrow();
  bool UploadBuffers(KxRenderContext* rc);
  void DrawMesh(KxDrawContext& dc) const;

  KxVectorArray m_vertices;
  KxVectorArray m_normals;
  KxUshortArray m_indices;
  KxIntArray m_intIndices;
  KxArrowGeometry m_builtGeometry = KxArrowGeometry::Undefined();
  int m_meshBuilds = 0;
  int m_drawMode = KX_VD_VERTEX_ARRAYS;
  bool m_buffersStale = true;
  KxVBO m_vertexBuffer{true};
  KxVBO m_normalBuffer{true};
  KxVBO m_indexBuffer{false};
};

#endif
