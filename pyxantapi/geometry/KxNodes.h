// The node arrays of the data model (coordinates with optional user IDs and source
// indices, and a lazily recomputed bounding box), the record one node travels in, and
// normals packed into three signed bytes.
#ifndef KXNODES_H
#define KXNODES_H

#include "KxBoundingBox.h"  // held by value
#include "KxObject.h"       // base classes
#include "KxNodeInfo.h"     // nodes are read and written as such records
#include "KxVector.h"

class KxIntArray;
class KxVectorArray;

// Shared by reference count between data parts, display nodes and frames. The optional
// ID and source-index arrays, when present, have one entry per coordinate. Nothing
// checks indices: callers pass valid ones. Allocation failures go to
// KxReportAllocError and come back as false (or -1).
class KxNodes : public KxRefCountClass {
 public:
  KxNodes(bool withIDs = false, bool withSourceIndices = false);
  // Takes ownership of the arrays (any may be null).
  KxNodes(KxVectorArray* coordinates, KxIntArray* ids, KxIntArray* sourceIndices);
  // Takes ownership of C-heap buffers (KxArrayAllocate): count x 3 floats and count ints.
  KxNodes(float* coordinates, int count, int* ids, int* sourceIndices);

  void Reserved() override;
  // The whole node list to the trace (DumpNodes(0, -1)).
  void Dump() override;
  // 0 frees every buffer; otherwise all present arrays get n entries, existing values
  // kept. The box flag is left alone.
  virtual bool SetNumNodes(int n);

  bool Copy(const KxNodes& other);

  int GetNumNodes() const;
  bool IsValidIndex(int i) const { return i >= 0 && i < GetNumNodes(); }
  // The new index, or -1 when an array cannot grow.
  int AddNode(const KxVector& p, int id = -1, int sourceIndex = -1);
  void AddNodes(const KxNodeInfo* nodes, int count);
  bool InsertNode(int index, const KxVector& p, int id = -1, int sourceIndex = -1);
  bool InsertNode(int index, const KxNodeInfo& node);
  void RemoveNode(int index);
  void GetNode(int index, KxNodeInfo& out) const;
  // IDs and source indices below 0 are not written, and neither are those for which
  // the nodes keep no array.
  void SetNode(int index, const KxNodeInfo& node);
  int FindNodeByID(int id) const;

  void SetCoordinateArray(KxVectorArray* coordinates);
  bool SetCoordinates(const KxVectorArray& coordinates);
  // Takes ownership of a C-heap buffer of count vectors.
  void AttachCoordinates(float* coordinates, int count);
  void SetIDArray(KxIntArray* ids);
  void SetSourceIndexArray(KxIntArray* sourceIndices);
  bool CopyIDArray(const KxIntArray& ids);
  bool CopySourceIndexArray(const KxIntArray& sourceIndices);
  KxVectorArray* GetCoordinates() const { return m_pCoordinates; }
  KxIntArray* GetIDArray() const { return m_paiIDs; }
  KxIntArray* GetSourceIndexArray() const { return m_paiSourceIndices; }

  // Undefined coordinates are left as they are.
  void Translate(const KxVector& d);
  void Scale(float s);
  void Scale(float sx, float sy, float sz);

  void ComputeBoundingBox();
  // Null for an empty node set; recomputes the box when it is marked out of date.
  const KxBoundingBox* GetBoundingBox(KxBoundingBox* out);
  const KxBoundingBox* GetStoredBoundingBox(KxBoundingBox* out) const;
  void SetBoundingBox(const KxBoundingBox& box);

  // a + (b - a) t per node; b needs at least as many nodes as a. With keepIDs the IDs
  // and source indices of a come along.
  bool CreateInterpolatedNodes(const KxNodes& a, const KxNodes& b, float t, bool keepIDs);

  void DumpNodes(int start, int count) const;

 protected:
  ~KxNodes() override;

 private:
  KxVectorArray* m_pCoordinates = nullptr;
  KxIntArray* m_paiIDs = nullptr;
  KxIntArray* m_paiSourceIndices = nullptr;
  KxBoundingBox m_boundingBox;  // flag set: recompute before use
};

// Three signed bytes per normal. (127, 127, 127) marks an undefined normal.
class KxNormals : public KxObject {
 public:
  KxNormals();
  ~KxNormals() override;
  KxNormals(const KxNormals&) = delete;
  KxNormals& operator=(const KxNormals&) = delete;
  void Reserved() override;

  // Keeps the contents when n is the count; otherwise the new entries are undefined.
  bool SetNumNormals(int n);
  void SetNormal(int i, const KxVector& n);
  void SetAll(const KxVector& n);
  int GetNumNormals() const { return m_iNumNormals; }
  signed char* GetData() const { return m_pPackedNormals; }
  void SetUndefined(int i);
  // Only the first two bytes are looked at.
  bool IsUndefined(int i) const;

 private:
  signed char* m_pPackedNormals = nullptr;
  int m_iNumNormals = 0;
};

// Negative components x 128, others x 127, rounded away from zero by 0.5.
void KxPackNormal(const KxVector& n, signed char out[3]);
void KxUnpackNormal(const signed char in[3], KxVector& n);

#endif
