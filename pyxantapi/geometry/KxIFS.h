// The indexed face set: polygons of 1 to 255 nodes given as indices into a separate node
// array. Everything visible is drawn from one; builders fill it, normals, edge typing,
// picking and drawing read it.
//
// Storage: one connectivity array (the polygons' node indices one after the other), and
// either one constant polygon size (1 to 4, no per-polygon arrays) or a start and a
// count array with one entry per polygon (start[0] = 0, start[i+1] = start[i] +
// count[i]). Optional per-polygon element and face arrays name the element surface a
// polygon came from; the optional element-flag array has one byte per source element.
// The size-group tables (5 entries each, for polygons of 1, 2, 3, 4 and more nodes) are
// written only by SortPolygonsBySize and let drawing issue one primitive run per size.
//
// Allocation failures go to KxReportAllocError (operation name and source file) and
// come back as false; the face set keeps what was done so far unless stated otherwise.
#ifndef KXIFS_H
#define KXIFS_H

#include "KxArray.h"   // the connectivity is held by value
#include "KxObject.h"  // base class

class KxBoundingBox;
class KxColorLegend;
class KxDataFEMElements;
class KxDisplayNodes;
class KxDrawContext;
class KxNodes;
class KxPickResult;
class KxPyxantAPIInstance;
class KxPolygon;
class KxRaySpecification;
class KxRenderSettings;
class KxString;
class KxVector;

// m_iConstNumPolygonNodes value for face sets whose polygon sizes differ or exceed 4.
const int KX_IFS_MIXED_SIZES = 255;
// The most nodes a polygon may have: its size is kept in a byte, so every way of adding
// one refuses a longer polygon rather than keep its size modulo 256.
const int KX_IFS_MAX_POLYGON_NODES = 255;
// Index of the size group of polygons with more than four nodes.
const int KX_IFS_NUM_SIZE_GROUPS = 5;
// Value placement of result colour indices for the coloured drawing.
const int KX_IFS_VALUES_PER_POLYGON = 1;
const int KX_IFS_VALUES_PER_NODE = 2;
const int KX_IFS_VALUES_PER_CORNER = 3;

class KxIFS : public KxRefCountClass {
 public:
  KxIFS();
  KxIFS(const KxIFS& other);
  KxIFS& operator=(const KxIFS&) = delete;

  void Reserved() override;

  // ---------------------------------------------------------------- storage
  // Prepares storage for the fast add forms: capacity numConnects for the connectivity
  // and numPolygons for the per-polygon arrays, counts 0. constantSize drops the start
  // and count arrays; withElements keeps an element array (and with withFaces a fresh
  // face array); numElementFlags >= 1 gives a new zeroed flag array. The constant
  // polygon size is not touched.
  bool Allocate(int numPolygons, int numConnects, bool withElements, int numElementFlags,
                bool withFaces, bool constantSize, bool setPolygonCount);
  // Room for numPolygons polygons, keeping what is stored. A constant-size face set
  // first gets start and count entries for the polygons it holds.
  bool ReallocGrow(int numPolygons);
  // Releases every array (size groups too); the constant polygon size stays.
  void Clear();
  // Deep copy; on a failed allocation this face set ends up cleared and false.
  bool Copy(const KxIFS& other);

  // ---------------------------------------------------------------- filling, no growth
  // The caller reserved the capacity with Allocate: nothing is checked but the size
  // (false for more than KX_IFS_MAX_POLYGON_NODES nodes, and below for every adding form).
  bool AddPolygon(const int* nodes, int count, int element);
  // Node k of the polygon is elementNodes[localNodes[k]]; face goes to the face array.
  bool AddPolygon(const int* elementNodes, const unsigned char* localNodes, int count, int element,
                  int face);
  // Adds the polygon with repeated nodes removed; false (nothing added) when fewer than
  // two nodes remain, or a longer polygon shrank to a line and allowLine is false.
  bool AddCleanPolygon(bool removeRepeats, bool allowLine, const int* nodes, int count,
                       int element);

  // ---------------------------------------------------------------- filling with growth
  bool AddGrowPolygon(const int* nodes, int count, int element);
  // Polygons carrying node lists; sets the constant size to 255 for any polygon whose
  // size differs from it.
  bool AddPolygons(const KxPolygon* polygons, int count);
  bool AddPolygons(const KxPolygon& polygon);

  // ---------------------------------------------------------------- editing
  bool GetPolygon(int i, KxPolygon& out) const;
  bool SetPolygon(int i, const KxPolygon& polygon);
  void RemovePolygon(int i);
  void RemovePolygons(int first, int count);

  // ---------------------------------------------------------------- derived arrays
  bool CreatePolygonStartArray();
  // False, keeping the count array it had, when a polygon of the starts is longer than
  // KX_IFS_MAX_POLYGON_NODES or the starts run backwards.
  bool CreatePolygonNodeCountArray();
  // Sets the constant size from the starts (1 to 4 when all polygons have that size,
  // else 255). False only without a start array.
  bool UpdateConstNumPolygonNodes();
  // The same, only while the constant size is still undetermined (0).
  bool DetermineConstNumPolygonNodes();

  // ---------------------------------------------------------------- queries
  int GetNumPolygons() const { return m_iNumPolygons; }
  void SetNumPolygons(int n) { m_iNumPolygons = n; }
  int GetConstNumPolygonNodes() const { return m_iConstNumPolygonNodes; }
  void SetConstNumPolygonNodes(int n) { m_iConstNumPolygonNodes = n; }
  int GetPolygonStart(int i) const;
  int GetPolygonNodeCount(int i) const;
  int* GetPolygonNodes(int i);
  const int* GetPolygonNodes(int i) const;
  int GetNumConnects() const { return m_aiConnects.GetCount(); }
  KxIntArray& GetConnects() { return m_aiConnects; }
  const KxIntArray& GetConnects() const { return m_aiConnects; }
  bool SetConnects(const KxIntArray& connects);
  // Takes ownership; the polygon count becomes the array's count (0 for null).
  void SetPolygonStartArray(KxIntArray* starts);
  KxIntArray* GetPolygonStartArray() const { return m_paiPolygonStart; }
  KxUbyteArray* GetPolygonNodeCountArray() const { return m_paubPolygonNodeCount; }
  const unsigned char* GetPolygonNodeCountData() const;
  // Takes ownership.
  void SetPolygonToElementArray(KxIntArray* elements);
  KxIntArray* GetPolygonToElementArray() const { return m_paiPolygonToElement; }
  int GetPolygonElement(int i) const;
  KxUbyteArray* GetPolygonFaceArray() const { return m_paubPolygonFace; }
  const unsigned char* GetPolygonFaceData() const;
  int GetPolygonFace(int i) const;
  int GetNumElementFlags() const;
  unsigned char GetElementFlag(int e) const { return (*m_paubElementFlags)[e]; }
  unsigned char* GetElementFlagData() const;
  // The existing element-flag array takes the C-heap buffer over as its contents.
  void AttachElementFlags(unsigned char* buffer, int count);
  // The polygon holding connectivity entry c; -1 past the end or without polygons.
  int GetPolygonFromConnectIndex(int c) const;
  // out[k] = number of polygons with k nodes.
  bool GetPolygonSizeHistogram(KxIntArray& out) const;
  // The box of every referenced node (once per reference); unused nodes do not count.
  bool ComputeBoundingBox(const KxNodes& nodes, KxBoundingBox& box) const;
  void AddPolygonToBoundingBox(int i, const KxNodes& nodes, KxBoundingBox& box) const;

  // ---------------------------------------------------------------- whole face sets
  // Appends the other face set's polygons with nodeOffset added to each node index.
  bool Append(const KxIFS& other, int nodeOffset);
  // Appends every non-null face set with its offset; false for an empty list or one
  // whose length differs from the offsets'.
  bool Merge(const KxIFS* const* sets, int numSets, const KxIntArray& nodeOffsets);

  // ---------------------------------------------------------------- normals
  // Polygon normals, and node normals summed over the polygons around a node; a node
  // where a polygon deviates from the running sum by more than creaseAngle gets the
  // undefined normal (drawing then uses the polygon normals there). A crease angle above
  // 2.99e38 means 60 degrees. False without display nodes or node array, or when the
  // normal arrays cannot be allocated (then both are deleted).
  bool ComputeNormals(KxDisplayNodes* nodes, float creaseAngle) const;
  // The same, then, with sameNormalPerFace and elements, one common polygon normal per
  // element face (hides the split of quadrilateral and quadratic faces). Defined with
  // the data layer, which owns the element block.
  bool ComputeNormals(KxDisplayNodes* nodes, bool sameNormalPerFace,
                      const KxDataFEMElements* elements, float creaseAngle) const;
  // The element-face pass on its own: elementSurfaceStart[e] is element e's first face in
  // the element block's face numbering (-1: no faces), numSurfaces the block's face total.
  // False when the scratch array cannot be allocated (the normals stay as they were).
  bool SetSameNormalPerFace(KxDisplayNodes* nodes, const int* elementSurfaceStart, int numElements,
                            int numSurfaces) const;

  // ---------------------------------------------------------------- clean-up and order
  // Renumbers the connectivity to nodes 0..m-1 and writes those m nodes to out (which
  // may be in itself).
  bool RemoveUnusedNodes(const KxNodes& in, KxNodes& out);
  // Removes every polygon that another polygon duplicates (same nodes in any order).
  // False, unchanged, when none would remain.
  bool RemoveInteriorPolygons();
  bool CompactPolygons(bool removeRepeats);
  bool ReorderPolygons(const KxIntArray& order);
  bool GroupPolygonsBySize();
  bool SortPolygonsBySize(bool allowReorder);
  bool HasPolygonSizeGroups() const;
  // size 1 to 4, or 255 for the group of larger polygons.
  bool GetPolygonSizeRange(int size, int* first, int* count) const;
  void ClearPolygonSizeGroups();
  bool FindPolygonSizeRange(int size, int* first, int* count) const;
  const KxIntArray* GetSizeGroupFirst() const { return m_paiSizeGroupFirst; }
  const KxIntArray* GetSizeGroupCount() const { return m_paiSizeGroupCount; }

  // ---------------------------------------------------------------- picking
  // Tests every polygon not masked out by the ray's flag mask; appends each hit that is
  // no farther than the best so far (ties: the later polygon also goes in). True when
  // something was appended.
  bool Pick(const KxRaySpecification& ray, const KxDisplayNodes* nodes,
            const unsigned char* polygonFlags, KxPickResult& result) const;

  // ---------------------------------------------------------------- drawing
  // Immediate-mode drawing; defined with the render layer. Polygons whose flag byte has a
  // bit of 13 (plain) or 15 (coloured) are skipped.
  void DrawGrouped(KxDrawContext& dc, const KxRenderSettings& settings, const KxDisplayNodes& nodes,
                   bool surfacesOnly, bool smooth, bool texGen,
                   const KxUbyteArray* polygonFlags) const;
  // kind 1 points, 2 lines, 3 triangles, 4 quadrilaterals.
  void DrawRange(KxDrawContext& dc, const KxRenderSettings& settings, const KxDisplayNodes& nodes,
                 int first, int last, int kind, bool smooth, bool texGen,
                 const KxUbyteArray* polygonFlags) const;
  void DrawMixedRange(KxDrawContext& dc, const KxRenderSettings& settings,
                      const KxDisplayNodes& nodes, int first, int last, bool surfacesOnly,
                      bool smooth, bool texGen, const KxUbyteArray* polygonFlags) const;
  // values: colour codes of the legend, placed per polygon, per node or per polygon
  // corner (KX_IFS_VALUES_PER_*). numValues >= 0 is the length of values: an item past
  // it is drawn in the undefined colour (code 0), since codes left from an older face set
  // may be short; a negative count means the caller vouches that values reaches every
  // item. alpha goes with every plain legend colour (not with texture coordinates).
  void DrawColoredGrouped(KxDrawContext& dc, const KxRenderSettings& settings,
                          const KxDisplayNodes& nodes, const KxColorLegend& legend,
                          const unsigned short* values, int placement, bool surfacesOnly,
                          bool smooth, bool texGen, const KxUbyteArray* polygonFlags,
                          int numValues = -1, unsigned char alpha = 255) const;
  void DrawColoredRange(KxDrawContext& dc, const KxRenderSettings& settings,
                        const KxDisplayNodes& nodes, const KxColorLegend& legend,
                        const unsigned short* values, int placement, int first, int last, int kind,
                        bool smooth, bool texGen, const KxUbyteArray* polygonFlags,
                        int numValues = -1, unsigned char alpha = 255) const;
  void DrawColoredMixedRange(KxDrawContext& dc, const KxRenderSettings& settings,
                             const KxDisplayNodes& nodes, const KxColorLegend& legend,
                             const unsigned short* values, int placement, int first, int last,
                             bool surfacesOnly, bool smooth, bool texGen,
                             const KxUbyteArray* polygonFlags, int numValues = -1,
                             unsigned char alpha = 255) const;
  // Plain whole-set drawing with lighting on and byte normals; texCoords (optional) are
  // pairs of shorts per polygon, or per node with texPerNode.
  void Draw(KxDrawContext& dc, const KxDisplayNodes& nodes, const short* texCoords,
            bool texPerNode) const;

  // ---------------------------------------------------------------- export
  // Writes the face set with the nodes as a small KxF model (binary when `mode` is
  // non-zero): node block 1, face set 1 and a geometry block of one step. A failed write
  // removes the file. Defined with the KxF layer.
  bool WriteKxF(KxPyxantAPIInstance* instance, const KxString& fileName, const KxNodes& nodes,
                int mode) const;

 protected:
  ~KxIFS() override;

 private:
  static int ListedNodeCount(const KxPolygon& polygon);
  bool EnsureStartAndCountArrays();
  bool AppendPolygonEntries(const KxIFS& other, int nodeOffset);
  bool RebuildPolygons(const KxIntArray& polygons, const char* function);

  int m_iNumPolygons = 0;
  KxIntArray m_aiConnects;
  int m_iConstNumPolygonNodes = 0;
  KxIntArray* m_paiPolygonStart = nullptr;
  KxUbyteArray* m_paubPolygonNodeCount = nullptr;
  KxIntArray* m_paiSizeGroupFirst = nullptr;
  KxIntArray* m_paiSizeGroupCount = nullptr;
  KxIntArray* m_paiPolygonToElement = nullptr;
  KxUbyteArray* m_paubPolygonFace = nullptr;
  KxUbyteArray* m_paubElementFlags = nullptr;
};

#endif
