// The face set of one displayed part: a shared KxIFS plus what drawing needs on top of it
// (which nodes are used, the type of every polygon edge) and a serial number that tells
// cached users (result colours, display lists) that the geometry changed. Also the two
// functions that turn one element into face-set polygons through the element-type table.
#ifndef KXPARTIFS_H
#define KXPARTIFS_H

#include "KxObject.h"  // base class

class KxBoundingBox;
class KxDataFEMElements;
class KxDisplayNodes;
class KxDrawContext;
class KxIFS;
class KxIntArray;
class KxNodes;
class KxNormals;
class KxPickResult;
class KxPolygon;
class KxRaySpecification;
class KxUbyteArray;

// Edge-type bits, one byte per connectivity entry (the edge from that node to the next
// node of its polygon). Of two polygons sharing an edge only one entry is marked.
const unsigned char KX_EDGE_ELEMENT = 1;   // mesh line
const unsigned char KX_EDGE_FEATURE = 2;   // outline line (crease)
const unsigned char KX_EDGE_BOUNDARY = 3;  // open boundary: both

class KxPartIFS : public KxRefCountClass {
 public:
  KxPartIFS();
  // A deep copy of the other's face set, without node or edge types, with a new serial
  // number.
  KxPartIFS(const KxPartIFS& other);
  KxPartIFS& operator=(const KxPartIFS&) = delete;

  void Reserved() override;

  // share: reference the other's face set; else deep-copy it. Node and edge types go,
  // the dirty flag is set, the serial number stays.
  bool Copy(const KxPartIFS& other, bool share);
  bool Append(const KxPartIFS& other, int nodeOffset);
  bool Allocate(int numPolygons, int numConnects, bool withElements, int numElementFlags,
                bool withFaces, bool constantSize, bool setPolygonCount);
  void Clear();
  bool AddPolygons(const KxPolygon* polygons, int count);
  bool AddPolygons(const KxPolygon& polygon);
  bool SetPolygon(int i, const KxPolygon& polygon);
  void RemovePolygon(int i);
  void RemovePolygons(int first, int count);

  // One byte per display node: 1 when a polygon uses it.
  bool ComputeNodeTypes(const KxDisplayNodes& nodes);
  // Recomputes node and edge types while the dirty flag is set, then clears it. True
  // whatever the computations gave (a face set without polygon normals has no edge types).
  bool UpdateEdgeTypes(const KxDisplayNodes& nodes, float creaseAngle,
                       const KxUbyteArray* polygonFlags, unsigned char flagMask);
  bool UpdateEdgeTypesQuadElementsOnly(const KxDisplayNodes& nodes, float creaseAngle);
  // Classifies every polygon edge (KX_EDGE_*). Polygons whose flag byte has a bit of
  // flagMask take no part. False, with no edge types, when nothing is left to classify,
  // when polygonNormals is missing or has fewer entries than polygons, or on a failed
  // allocation.
  bool ComputeEdgeTypes(const KxNormals* polygonNormals, float creaseAngle,
                        const KxUbyteArray* polygonFlags, unsigned char flagMask);
  // The same for a face set of quadrilaterals only (no element-face rule).
  bool ComputeEdgeTypesQuadElementsOnly(const KxNormals* polygonNormals, float creaseAngle);
  // Node pairs of the edges whose type byte has a bit of mask.
  bool GetEdgeLines(KxIntArray& out, unsigned char mask) const;

  void IncrementSerialNumber();
  int GetSerialNumber() const { return m_iSerialNumber; }
  void SetEdgeTypesDirty(bool dirty) { m_bEdgeTypesDirty = dirty; }
  bool IsEdgeTypesDirty() const { return m_bEdgeTypesDirty; }
  unsigned char* GetNodeTypes() const;
  unsigned char* GetEdgeTypes() const;
  KxIFS* GetIFS() const { return m_pIFS; }
  void SetIFS(KxIFS* ifs);

  // Forwarders to the face set.
  int GetNumPolygons() const;
  int GetNumPolygonNodes() const;
  KxIntArray* GetConnects() const;
  bool SetConnects(const KxIntArray& connects);
  KxIntArray* GetPolygonStartArray() const;
  void SetPolygonStartArray(KxIntArray* starts);
  int GetPolygonStart(int i) const;
  const unsigned char* GetPolygonNodeCounts() const;
  KxIntArray* GetPolygonToElementArray() const;
  void SetPolygonToElementArray(KxIntArray* elements);
  int GetPolygonElement(int i) const;
  const unsigned char* GetPolygonFaceData() const;
  int GetPolygonFace(int i) const;
  int GetNumElementFlags() const;
  unsigned char* GetElementFlagData() const;
  unsigned char GetElementFlag(int e) const;
  int GetConstNumPolygonNodes() const;
  void SetConstNumPolygonNodes(int n);
  void SetNumPolygons(int n);
  int* GetPolygonNodes(int i) const;
  int GetPolygonNodeCount(int i) const;
  bool CreatePolygonStartArray();
  bool CreatePolygonNodeCountArray();
  bool UpdateConstNumPolygonNodes();
  bool AddPolygon(const int* nodes, int count, int element);
  bool AddPolygon(const int* elementNodes, const unsigned char* localNodes, int count, int element,
                  int face);
  bool AddCleanPolygon(bool removeRepeats, bool allowLine, const int* nodes, int count,
                       int element);
  bool AddGrowPolygon(const int* nodes, int count, int element);
  int GetPolygonFromConnectIndex(int c) const;
  bool GetPolygon(int i, KxPolygon& out) const;
  bool RemoveUnusedNodes(const KxNodes& in, KxNodes& out);
  bool Pick(const KxRaySpecification& ray, const KxDisplayNodes* nodes,
            const unsigned char* polygonFlags, KxPickResult& result) const;
  bool GetPolygonSizeHistogram(KxIntArray& out) const;
  void Draw(KxDrawContext& dc, const KxDisplayNodes& nodes, const short* texCoords,
            bool texPerNode) const;
  // Defined with the data layer (see KxIFS::ComputeNormals).
  bool ComputeNormals(KxDisplayNodes* nodes, bool sameNormalPerFace,
                      const KxDataFEMElements* elements, float creaseAngle) const;
  // The box of the display nodes' node array, written to out (which is returned); null
  // without nodes or out. Never writes into the shared node array.
  const KxBoundingBox* GetNodesBoundingBox(const KxDisplayNodes& nodes, KxBoundingBox* out) const;

  // The marked edges as lines: element edges, or with outlineOnly the feature edges.
  // Defined with the render layer.
  void DrawEdges(KxDrawContext& dc, const KxNodes& nodes, bool outlineOnly) const;

 protected:
  ~KxPartIFS() override;

 private:
  void DeleteTypes();

  KxIFS* m_pIFS = nullptr;
  bool m_bEdgeTypesDirty = true;
  KxUbyteArray* m_paubNodeTypes = nullptr;
  KxUbyteArray* m_paubEdgeTypes = nullptr;
  int m_iSerialNumber = 0;
};

// The number of polygons and node references KxElementTypeAddPolygons adds for the same
// arguments (cornerOnly with a negative surface: see there).
void KxElementTypeGetPolygonCounts(int type, int surface, int* numPolygons, int* numPolygonNodes,
                                   bool cornerOnly);
// Appends one element's polygons to the part face set through the fast add form (the
// caller reserved the room): the display polygons of surface (all for -1), or with
// cornerOnly the corner surface of that index; cornerOnly with a negative surface adds
// the first display polygon only ("Beam_3": its end-to-end line). Types 21 and 22 add
// nothing.
bool KxElementTypeAddPolygons(int type, const int* elementNodes, KxPartIFS* ifs, int elementIndex,
                              int surface, bool cornerOnly);

#endif
