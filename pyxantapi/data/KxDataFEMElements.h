// All elements of one FEM part: their types, their node lists as one concatenated
// connectivity, optional per-element numbers from the model file, the numbering of element
// faces with the element across each face, the outer surface as a part face set, and
// points of elements (centres, face centres, parametric points).
//
// Invariants kept by every edit: the type of element i is types[i] when the type array
// exists, else the common type; start[i + 1] = start[i] + node count of that type; every
// per-element array has one entry per element and the type array room for the element
// capacity. Any change of elements or node lists deletes the neighbour information.
//
// No error record: allocation failures go to KxReportAllocError, data errors to
// KxReportDebugError, and come back as false. Per-element access does not check indices.
#ifndef KXDATAFEMELEMENTS_H
#define KXDATAFEMELEMENTS_H

#include <mutex>  // guards the lazily built neighbour information

#include "KxArray.h"   // the connectivity and start indices are held by value
#include "KxObject.h"  // base class

class KxElement;
class KxElementExpansionManager;
class KxBoundingBox;
struct KxElementTypeInfo;
class KxNodes;
class KxPartIFS;

class KxDataFEMElements : public KxRefCountClass {
 public:
  KxDataFEMElements();

  // Deletes every owned array and empties the connectivity and start indices; the common
  // type becomes 22. The element-expansion manager stays.
  virtual void Clear();
  // Deep copy (without the element-expansion manager); null when it fails.
  virtual KxDataFEMElements* Clone() const;
  bool CopyFrom(const KxDataFEMElements& source);

  // Clears, then reserves: exactly connectivityLength node slots and numElements element
  // slots (counts set to those with setCounts), a type array (contents unset) with
  // withTypes, and the optional arrays asked for. numUserProperties above 3 counts as 3.
  // False, cleared, on an allocation failure.
  bool Allocate(int numElements, int connectivityLength, bool withTypes, bool withUserIDs,
                bool withSourceIndices, int numUserProperties, bool setCounts);
  // As Allocate with setCounts, for a caller that writes every entry of every array: the
  // per-element arrays (types, user IDs, source indices, user properties) and the start
  // indices are left unset instead of being filled first only to be written over.
  bool AllocateToFill(int numElements, int connectivityLength, bool withTypes, bool withUserIDs,
                      bool withSourceIndices, int numUserProperties);
  // n <= 0 clears; otherwise the per-element arrays are sized to n and the element count
  // becomes n. The connectivity is the caller's to fill (SetElementStart, SetElementNodes).
  bool SetNumElements(int n);
  // Element capacity of every per-element array; new type entries are 22. False and
  // cleared on an allocation failure.
  bool ReallocNumElementSizeArrays(int capacity);

  int GetNumElements() const { return m_aiStartIndices.GetCount(); }
  int GetElementType(int element) const
  {
    return m_piElementTypes ? m_piElementTypes[element] : m_iCommonType;
  }
  // Node count of the element's type; element -1: the connectivity length.
  int GetNumElementNodes(int element) const;
  int* GetElementNodes(int element) { return m_aiConnects.GetData() + m_aiStartIndices[element]; }
  const int* GetElementNodes(int element) const
  {
    return m_aiConnects.GetData() + m_aiStartIndices[element];
  }
  KxIntArray& GetConnectivity() { return m_aiConnects; }
  const KxIntArray& GetConnectivity() const { return m_aiConnects; }
  const KxIntArray& GetStartIndices() const { return m_aiStartIndices; }
  // For bulk filling: a start per element, within the connectivity.
  KxIntArray& GetStartIndices() { return m_aiStartIndices; }
  int GetElementStart(int element) const { return m_aiStartIndices[element]; }

  // Raw writers for bulk filling. A start beyond the element capacity grows every
  // per-element array; SetElementNode and SetElementNodes grow the connectivity as needed
  // (SetElementNodes writes as many values as the element's type has nodes).
  bool SetElementStart(int element, int start);
  bool SetElementNode(int element, int k, int node);
  bool SetElementNodes(int element, const int* nodes);
  // Becomes numElements elements of the one type whose node lists are the connectivity's
  // entries, one element after the other, with userIDs (when given) as their user IDs.
  // Both arrays hand their buffers over and are left empty. False, with both arrays as
  // they were, when the counts do not fit the type or an allocation fails.
  bool AdoptElements(int type, int numElements, KxIntArray& connectivity, KxIntArray* userIDs);
  // The connectivity uses the caller's buffer without owning it.
  void AttachConnectivity(int* buffer, int count);

  // The type array (null while all elements share the common type). SetElementTypes takes
  // a buffer from KxArrayAllocate<int> with room for the element capacity.
  int* GetElementTypes() const { return m_piElementTypes; }
  void SetElementTypes(int* types);
  // Creates the type array when the type differs from the common type. False when it
  // cannot be created.
  bool SetElementType(int element, int type);
  int GetCommonElementType() const { return m_iCommonType; }
  void SetCommonElementType(int type) { m_iCommonType = type; }
  bool HasElementType(int type) const;

  KxIntArray* GetUserIDs() const { return m_paiUserIDs; }
  KxIntArray* GetSourceIndices() const { return m_paiSourceIndices; }
  void SetSourceIndex(int element, int index);

  // Entries covered by elements first..last: a negative first counts as 0, a negative
  // last means the last element.
  int GetConnectivityLength(int first, int last) const;
  // Type, node indices, user ID and source index (-1 without the array) and the three
  // user properties (0 for an absent one).
  bool GetElement(int element, KxElement& out) const;

  // User properties 0..2, filled from the front.
  bool SetNumUserProperties(int n);
  // False, with nothing changed, for a count other than the element count or when three
  // properties exist.
  bool AddUserPropertyArray(const KxIntArray& values);
  int GetNumUserProperties() const;
  KxIntArray* GetUserPropertyArray(int k) const { return m_apaiUserProperties[k]; }
  int* GetUserPropertyValues(int k) const;
  int GetUserProperty(int k, int element) const { return (*m_apaiUserProperties[k])[element]; }
  void SetUserProperty(int k, int element, int value)
  {
    (*m_apaiUserProperties[k])[element] = value;
  }
  // False without user IDs or when no element has the ID (the first match counts).
  bool GetUserPropertyByUserID(int k, int userID, int* value) const;
  bool SetUserPropertyByUserID(int k, int userID, int value);

  // Editing. Records whose type lies outside the table or whose node list is shorter than
  // the type's node count are refused (false, nothing changed, a debug report).
  bool AddElement(const KxElement* elements, int n);
  bool SetElement(int element, const KxElement& record);
  bool DeleteElement(int element);
  bool DeleteElements(int first, int n);
  // The elements of an ascending list without repeats, in one pass over the block; false,
  // nothing changed, for a list out of order or out of range.
  bool DeleteElements(const KxIntArray& sorted);

  int FindElementByUserID(int userID) const;
  // Once per occurrence of the node (an element listing it twice comes twice).
  bool FindElementsUsingNode(int node, KxIntArray& out) const;
  // Elements with a corner face in which the two nodes follow each other either way.
  bool FindElementsWithEdge(int nodeA, int nodeB, KxIntArray& out) const;

  KxElementExpansionManager* GetElementExpansion() const { return m_pElementExpansion; }
  // Takes ownership; deletes the previous manager.
  void SetElementExpansion(KxElementExpansionManager* manager);
  // Hands the manager to the caller and forgets it.
  KxElementExpansionManager* TakeElementExpansion();

  // Per element from the element-type table; element -1: the total over all elements.
  int GetNumElementSurfaces(int element) const;
  // Nodes of the element's surface lists (its element-face-node items); element -1: the
  // total.
  int GetNumElementSurfaceNodes(int element) const;

  // ---- faces and neighbours
  //
  // Faces are numbered element after element: face k of element e is faceStart[e] + k.
  // neighbours[f] is the element across face f, -1 for none; only faces of volume
  // elements are matched, by their sorted node lists (a repeated node counts as often as
  // it occurs). Both arrays exist together or not at all.

  // Builds both arrays unless they exist. Safe to call from several threads on one block:
  // one builds, the others wait for it. False, with neither array, on an allocation failure.
  bool ComputeNeighbourInformation();
  bool HasNeighbourInformation() const { return m_paiNeighbours && m_paiFaceStarts; }
  void DeleteNeighbourInformation();
  const KxIntArray* GetNeighbours() const { return m_paiNeighbours; }
  const KxIntArray* GetFaceStarts() const { return m_paiFaceStarts; }
  // -1 without neighbour information or for an element without faces.
  int GetElementSurfaceStartIndex(int element) const;
  // The element across the face and (when asked) that element's first face whose
  // neighbour is this element; both -1 first. False without neighbour information.
  bool GetNeighbour(int element, int face, int* neighbour, int* neighbourFace) const;
  // True when the face has no neighbour, or the neighbour is not shown (bit 0 of its
  // shown entry clear), or fails the flag filter ((flag & mask) != value). Needs the
  // neighbour information.
  bool IsOuterFace(int element, int face, const unsigned char* flags, unsigned char mask,
                   unsigned char value, const KxUbyteArray* shown) const;
  // The face's nodes (all of them, in table order) replace out's contents. Face 255: false.
  bool GetElementSurface(int element, int face, KxIntArray& out) const;
  // Entry i (faces counted from 0): the first per-face-node value of face i. out has the
  // face-node total (GetNumElementSurfaceNodes(-1)) as count; entries past the last face
  // are unset.
  bool ComputeElementSurfaceNodeStartArray(KxIntArray& out) const;
  int GetElementSurfaceNodeOffset(int element, int face) const;
  // Sum of the face's node indices modulo buckets (never negative).
  int GetFaceHash(int element, int face, int buckets) const;
  // Same node count and the same nodes as multisets; two faces of no nodes match.
  bool FacesMatch(int elementA, int faceA, int elementB, int faceB) const;

  // Builds the part's polygons: the faces of the elements that pass the flag filter
  // (flags null, or (flags[e] & mask) == value), with outerOnly only those whose
  // neighbour is missing, hidden by shown or filtered out; elements without faces give
  // their display polygons. One element-flag byte per element: 1 when it gave no polygon,
  // else 0; with shown and a non-zero entry 3 or 2; flags[e] or-ed in. True and the face
  // set untouched when nothing is to be added.
  bool CreateIFS(KxPartIFS* ifs, const unsigned char* flags, unsigned char mask,
                 unsigned char value, const KxUbyteArray* shown, bool outerOnly,
                 bool cornerFacesOnly);

  // ---- points of elements

  // Mean of the element's nodes.
  void GetElementCenter(int element, const KxNodes& nodes, KxVector& out) const;
  // Mean of the face's nodes, each first pulled towards the element centre by *pull when
  // given; face 255 gives the element centre and 0. Returns the face's node count.
  int GetFaceCenter(int element, int face, const KxNodes& nodes, KxVector& out,
                    const float* pull) const;
  // (r, s, t) in [-1, 1] through linear shape functions on the corner nodes.
  void ParametricToGlobal(int element, const KxVector& rst, const KxNodes& nodes,
                          KxVector& out) const;
  // The parametric position of a local node; zero beyond the type's lists.
  static void GetNodeParametricCoordinates(int type, int localNode, KxVector& out);
  void GetElementNodeParametricCoordinates(int element, int localNode, KxVector& out) const;
  // ParametricToGlobal of (1 - shrink) rst, with components beyond 0.99 taken 0.75 times.
  void GetShrunkElementPoint(int element, const KxVector& rst, const KxNodes& nodes, float shrink,
                             KxVector& out) const;

  // ---- point location

  // Grows box over the element's nodes; whether it changed. False without coordinates.
  bool GetElementBoundingBox(int element, const KxNodes& nodes, KxBoundingBox& box) const;
  // The face-plane test of a volume element given by its node list and type: inside when
  // the point lies behind every face plane (a face of four or more corners counts by the
  // nearer of its two triangle planes), or on the outermost one within 1e-4 of the
  // spread of the distances; *face then names that face, else -1. False for two nodes or
  // fewer, for types without faces and when a face has fewer than three corners.
  static bool IsPointInsideVolumeElement(const KxVector& point, const KxVector* coordinates,
                                         const int* elementNodes, int nodeCount, int type,
                                         int* face);
  // False outside the element's box, for two nodes or fewer and for non-volume types;
  // otherwise IsPointInsideVolumeElement. face may be null.
  bool IsPointInElement(int element, const KxVector& point, const KxNodes& nodes, int* face) const;
  // The first volume element, in order, that holds the point (distance 0, face as the
  // inside test names it). Otherwise, among the volume elements whose box holds the point,
  // the corner face whose plane lies nearest, when nearer than tolerance; *distance is
  // then that distance, FLT_MAX when no face is near enough. Outputs (each optional) start
  // at -1. False when nothing was found, or when a candidate face has fewer than three
  // corners.
  bool FindElementAtPoint(const KxVector& point, const KxNodes& nodes, int* element, int* face,
                          float tolerance, float* distance) const;
  // One entry per point: the first element in order that holds it (any type with faces),
  // -999 for a point outside the box of all nodes, else -1. The points are taken through
  // transform first when one is given. Elements naming nodes beyond the node set are
  // skipped. False on an allocation failure.
  bool FindElementsForPoints(const KxVectorArray& points, const KxMatrix4* transform,
                             const KxNodes& nodes, KxIntArray& elementOfPoint) const;
  // Every node of the element lies in 0 .. numNodes - 1 (node lists come from model files
  // and are not checked on the way in).
  bool HasElementNodesInRange(int element, int numNodes) const;

 protected:
  ~KxDataFEMElements() override;

 private:
  // Element capacity: the start-index array's.
  int GetElementCapacity() const { return m_aiStartIndices.GetCapacity(); }
  bool EnsureElementCapacity(int n, const char* function);
  bool EnsureConnectivityCapacity(int n);
  bool CreateTypeArray(int capacity);
  // Allocate, with or without filling the per-element arrays.
  bool AllocateArrays(int numElements, int connectivityLength, bool withTypes, bool withUserIDs,
                      bool withSourceIndices, int numUserProperties, bool setCounts, bool fill);
  // One count of the element-type table for the element, or summed over all (-1).
  int SumOverElements(int element, unsigned char KxElementTypeInfo::*count) const;

  KxIntArray m_aiConnects;
  KxIntArray m_aiStartIndices;
  KxIntArray* m_paiUserIDs;
  KxIntArray* m_paiSourceIndices;
  int* m_piElementTypes;  // room for the element capacity
  int m_iCommonType;
  KxIntArray* m_paiNeighbours;
  KxIntArray* m_paiFaceStarts;
  KxIntArray* m_apaiUserProperties[3];
  KxElementExpansionManager* m_pElementExpansion;
  std::mutex m_neighbourLock;
};

#endif
