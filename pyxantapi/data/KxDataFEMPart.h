// One part of a FEM geometry: a node set, an element block and/or a polygon surface, each
// shared by reference count, three change counters that tell display parts what changed,
// optional reduced versions for level of detail, an optional placement matrix and the
// source keys by which the interface that filled the part finds its data again.
//
// A part is an element part when it has elements, a polygon part when it has a part face
// set and no elements. The counters only grow; consumers compare them with the values
// they saw last. Setting the same node set, element block or face set again still counts
// as a change: callers use the setters to say "the contents changed".
//
// No error record: missing data goes to KxReportDebugError, allocation failures to
// KxReportAllocError; both come back as false. Item indices are not checked.
#ifndef KXDATAFEMPART_H
#define KXDATAFEMPART_H

#include "KxIntPair.h"         // the (geometry ID, part ID) pair is returned by value
#include "KxOTemplateArray.h"  // the levels of detail are an owning pointer array
#include "KxObject.h"          // base classes

class KxAABBFEMPartElementsTree;
class KxCutPlane;
class KxDataFEMElements;
class KxDatabase;
class KxDataFEMGeometry;
class KxDataPartScalarResult;
class KxDataPartVectorResult;
class KxDataSet;
class KxElement;
class KxFloatArray;
class KxIntArray;
class KxIsoSurface;
class KxIsoVolume;
class KxMatrix4;
class KxNodes;
class KxPart;
class KxPartIFS;
class KxPartitioner;
class KxPolygon;
class KxSurfaceIntersector;
class KxVectorArray;
struct KxNodeInfo;

// Five integers written by the interface that created the part and read back by it to
// request the part's data and results; opaque to the data model. The KxF and KxFx
// interfaces keep their block IDs here, the FEM data interface its element-group and
// node-group indices in the last two.
struct KxDataFEMPartSource {
  int elementBlockID = -1;
  int faceSetBlockID = -1;
  int nodeBlockID = -1;
  int elementGroup = -1;
  int nodeGroup = -1;
};

// A reduced version of a part: its own nodes and face set, and the distance limit that
// the frame generator hands to the display part's level of detail. Owned by its part.
class KxDataFEMPartLOD : public KxObject {
 public:
  KxDataFEMPartLOD();
  ~KxDataFEMPartLOD() override;
  KxDataFEMPartLOD(const KxDataFEMPartLOD&) = delete;
  KxDataFEMPartLOD& operator=(const KxDataFEMPartLOD&) = delete;

  KxNodes* GetNodes() const { return m_pNodes; }
  KxPartIFS* GetPartIFS() const { return m_pPartIFS; }
  // Reference-counted replace; the same object changes nothing.
  void SetNodes(KxNodes* nodes);
  void SetPartIFS(KxPartIFS* ifs);
  float GetLimit() const { return m_fLimit; }
  void SetLimit(float limit) { m_fLimit = limit; }
  // 0 without nodes or face set.
  int GetNumNodes() const;
  int GetNumPolygons() const;

 private:
  KxNodes* m_pNodes = nullptr;
  KxPartIFS* m_pPartIFS = nullptr;
  float m_fLimit;  // FLT_MAX until set
};

class KxDataFEMPartLODPtrArray : public KxAEX<KxDataFEMPartLOD*, KxANRC<KxDataFEMPartLOD*>, KxADP*,
                                              KxANP<KxDataFEMPartLOD*, KxADP*>> {};

class KxDataFEMPart : public KxRefCountClass {
 public:
  KxDataFEMPart();

  int GetID() const { return m_iID; }
  void SetID(int id) { m_iID = id; }
  // The geometry holding the part; not a counted reference (the geometry clears it when
  // it lets the part go).
  KxDataFEMGeometry* GetGeometry() const { return m_pGeometry; }
  void SetGeometry(KxDataFEMGeometry* geometry) { m_pGeometry = geometry; }
  // (geometry ID, part ID); the geometry ID is -1 without a geometry.
  KxIntPair GetGeometryPartID() const;
  // -1 without a geometry.
  int GetGeometryID() const;
  // The part's index in its geometry (the index of its per-part result entries); -1
  // without a geometry or when the geometry does not hold a part with this ID.
  int GetModelPartIndex() const;

  KxDataFEMPartSource& GetSource() { return m_source; }
  const KxDataFEMPartSource& GetSource() const { return m_source; }

  // Null when the part has no placement of its own.
  const KxMatrix4* GetTransformation() const { return m_pTransformation; }
  // Copies the matrix (allocated on first use); false when it cannot be allocated.
  bool SetTransformation(const KxMatrix4& m);

  KxDataFEMElements* GetElements() const { return m_pElements; }
  KxNodes* GetNodes() const { return m_pNodes; }
  KxPartIFS* GetPartIFS() const { return m_pPartIFS; }
  // Reference-counted replace (null allowed); each counts one change of its kind, also
  // when the object is the one already held.
  void SetElements(KxDataFEMElements* elements);
  void SetNodes(KxNodes* nodes);
  void SetPartIFS(KxPartIFS* ifs);

  // 0 when the object is missing.
  int GetNumElements() const;
  int GetNumNodes() const;
  int GetNumPolygons() const;

  int GetNodeChangeCount() const { return m_iNodeChangeCount; }
  int GetElementChangeCount() const { return m_iElementChangeCount; }
  int GetPolygonChangeCount() const { return m_iPolygonChangeCount; }
  void SetNodeChangeCount(int n) { m_iNodeChangeCount = n; }
  void SetElementChangeCount(int n) { m_iElementChangeCount = n; }
  void SetPolygonChangeCount(int n) { m_iPolygonChangeCount = n; }
  void IncrementNodeChangeCount() { m_iNodeChangeCount++; }
  void IncrementElementChangeCount() { m_iElementChangeCount++; }
  void IncrementPolygonChangeCount() { m_iPolygonChangeCount++; }

  int GetNumLODs() const { return m_apLODs.GetSize(); }
  KxDataFEMPartLOD* GetLOD(int index) const { return m_apLODs.GetAt(index); }
  // Takes ownership; the new index, or -1 (and the level deleted) when the list cannot
  // grow.
  int AddLOD(KxDataFEMPartLOD* lod);

  // ---- single items

  // One node's record (ID, coordinate, source index). False without nodes.
  bool GetNode(int index, KxNodeInfo& out) const;
  // Writes one node and counts a node change. False without nodes.
  bool SetNode(int index, const KxNodeInfo& node);
  // The element's record from the block. withNodeIDs puts the nodes' IDs in place of the
  // indices (-1 when the nodes have no IDs); otherwise withNodeRecords attaches a copy of
  // each node. False without elements or nodes, or when the copies cannot be allocated.
  bool GetElement(int index, KxElement& out, bool withNodeIDs, bool withNodeRecords) const;
  // The same for a polygon of the face set. False without face set or nodes.
  bool GetPolygon(int index, KxPolygon& out, bool withNodeIDs, bool withNodeRecords) const;
  // Replaces polygon index of the face set and counts a polygon change. With withNodeIDs
  // the polygon's node IDs are converted to indices first; false, with the face set
  // unchanged, when one of them is not found. False without a face set.
  bool SetPolygon(int index, const KxPolygon& polygon, bool withNodeIDs);
  // Appends polygons (creating the face set when missing) and counts one polygon change.
  // withNodeIDs: every polygon with a node list has its IDs converted to indices (those
  // without a list are skipped); when any ID is not found nothing is appended and the
  // result is false. Otherwise a polygon carrying node records appends those records to
  // the part's nodes (the part must have a node set) and is stored with indices of the
  // new nodes; other polygons are stored as they are. Nodes appended count one node change.
  bool AddPolygons(const KxPolygon* polygons, int n, bool withNodeIDs);
  // Removes polygons and counts one polygon change. The list is removed from the highest
  // index down; an empty list, or no face set, gives false.
  bool DeletePolygon(int index);
  bool DeletePolygons(const KxIntArray& indices);

  // ---- editing with result upkeep
  //
  // With updateResults and a database, the results of every model whose geometry has this
  // part's geometry ID follow the edit: per-part values of new nodes or elements are
  // inserted undefined in their layout, those of removed ones removed; displaced
  // positions of new nodes are their undeformed coordinates. A result that cannot follow
  // is dropped from its model (its part slot emptied) and the edit reports false; the
  // edit itself stays made. Indices are checked before anything changes: a bad index, an
  // empty list or a failed lookup changes nothing and gives false.

  // Appends n nodes, creating the node set when missing (with IDs when the first record
  // has one, with source indices when it has one). One node change for the append, one
  // more for a created set.
  bool AddNodes(const KxNodeInfo* nodes, int n, bool updateResults, KxDatabase* db);
  bool AddNode(const KxNodeInfo& node, bool updateResults, KxDatabase* db);
  // Inserts a node at index 0..count; connectivity entries at or above it grow by one.
  bool InsertNode(int index, const KxNodeInfo& node, bool updateResults, KxDatabase* db);
  // Deletes the elements that use the node, then the node; entries above it shrink by one.
  bool DeleteNode(int index, bool updateResults, KxDatabase* db);
  bool DeleteNodeByID(int id, bool updateResults, KxDatabase* db);
  // Deletes the nodes no element (for a polygon part: no polygon) uses and renumbers the
  // connectivity. Counts a node and an element change.
  bool RemoveUnusedNodes(bool updateResults, KxDatabase* db);
  // Appends elements, creating the block when missing. withNodeIDs: records with a node
  // list have their node IDs converted (records without one are skipped); when any ID is
  // not found nothing is added. Otherwise a record carrying node records has those
  // appended to the part's nodes and refers to them; other records are added as they are.
  bool AddElements(const KxElement* elements, int n, bool withNodeIDs, bool updateResults,
                   KxDatabase* db);
  bool AddElement(const KxElement& element, bool withNodeIDs, bool updateResults, KxDatabase* db);
  // Replaces element index; results per element node, face or face node follow a change
  // of the element's type.
  bool SetElement(int index, const KxElement& element, bool withNodeIDs, bool updateResults,
                  KxDatabase* db);
  bool DeleteElement(int index, bool updateResults, KxDatabase* db);
  // Repeated indices count once. One element change.
  bool DeleteElements(const KxIntArray& indices, bool updateResults, KxDatabase* db);
  bool DeleteElementByUserID(int userID, bool updateResults, KxDatabase* db);

  // ---- queries

  // The elements using a node, once per occurrence (KxDataFEMElements). False without
  // elements; by ID also false without nodes or when no node has the ID.
  bool FindElementsUsingNode(int node, KxIntArray& out) const;
  bool FindElementsUsingNodeID(int id, KxIntArray& out) const;
  // Whether the region holds one of the node coordinates; false without nodes.
  bool HasNodeInPartitioner(const KxPartitioner& partitioner) const;
  // Adds to the set, as items (geometry ID, part ID, element index), every element that
  // passes the flag filter (flags null, or (flags[e] & mask) == value) and of which the
  // region's polygon cut test accepts one face (elements with more than one face offer
  // their faces in order, other elements their whole node list). False without elements
  // or nodes.
  bool AddElementsCutByPartitioner(const KxPartitioner& partitioner, KxDataSet& set,
                                   const unsigned char* flags, unsigned char mask,
                                   unsigned char value) const;

  // The element search tree: kept while force is false and neither the nodes nor the
  // elements changed since it was built, else built anew. False when it cannot be
  // allocated or built (no tree is kept then). Build it before parallel readers run.
  bool CreateSearchTree(bool force);
  // Deletes the tree and forgets the change counts it was built at.
  void DeleteSearchTree();

  // ---- derived surfaces (defined in the display layer: they build display parts)

  // Cuts every element that passes the flag filter (flags null, or (flags[e] & mask) ==
  // value) with the intersector's surface and stores the merged polygons, their nodes and
  // the interpolated results in displayPart. False when nothing was cut or on failure; the
  // display part is untouched then.
  bool ComputeIntersectionSurface(KxPart* displayPart, KxSurfaceIntersector* intersector,
                                  const unsigned char* flags, unsigned char mask,
                                  unsigned char value);
  // A new display part holding the cut of the plane through the elements, at the
  // coordinates of nodes (possibly deformed). Value and contour mappings: 1 node, 2
  // element, 3 element node, other none. Null when nothing was cut or on failure.
  KxPart* CreateCutPlanePart(const KxCutPlane& definition, int valueMapping, const KxNodes* nodes,
                             const unsigned char* flags, const KxFloatArray* mappedValues,
                             const KxVectorArray* vectors, int contourMapping,
                             const KxFloatArray* contourValues);
  // The same for the iso-surface of isoValues (mapping isoMapping); mappedValues null
  // colours the surface by the iso values.
  KxPart* CreateIsoSurfacePart(const KxIsoSurface& definition, int isoMapping, const KxNodes* nodes,
                               const KxFloatArray* isoValues, const unsigned char* flags,
                               const KxFloatArray* mappedValues, const KxVectorArray* vectors,
                               int contourMapping, const KxFloatArray* contourValues);
  // The volume between the definition's bounds: iso surfaces at both bounds plus the
  // boundary faces inside the band. colourMapping applies to colourValues (null: the iso
  // values).
  KxPart* CreateIsoVolumePart(const KxIsoVolume& definition, int isoMapping, int colourMapping,
                              const KxNodes* nodes, const KxFloatArray* isoValues,
                              const unsigned char* flags, const KxFloatArray* colourValues,
                              const KxVectorArray* vectors);
  // Samples the results at the target's display nodes (transformed by transform when
  // given) in the elements of this part at sourceNodes (null: the part's nodes).
  bool ResampleResults(KxPart* target, const KxMatrix4* transform,
                       const KxDataPartScalarResult* scalar,
                       const KxDataPartScalarResult* contourScalar,
                       const KxDataPartVectorResult* vectors, const KxNodes* sourceNodes);
  // The scalar at each point of an element of this part (own nodes, search tree when
  // present), interpolated with the fourth power of the distances; out[i] stays as it was
  // for a point in no element (entries out lacks are added as FLT_MAX). False without
  // elements, scalar or nodes, or when the points cannot be located.
  bool SampleScalarAtPoints(const KxVectorArray& points, const KxDataPartScalarResult* scalar,
                            KxFloatArray& out) const;
  // The faces of the volume elements that bound the region where the iso values lie in
  // [lower, upper], as triangles of three consecutive points (replacing what the outputs
  // held), each with its element. Values per element (isoMapping 2): the faces of elements
  // inside the band that border no element or one outside it. Otherwise the part's
  // boundary faces clipped to the band.
  // Colour values (read with colourMapping: 1 node, 2 element, 3 element node) and node
  // vectors come along when both arrays are given, interpolated at cuts. False without
  // elements or iso values, or when the connectivity has fewer than three entries.
  bool ComputeIsoVolumeBoundarySurface(const KxNodes& nodes, int isoMapping, float lower,
                                       float upper, int colourMapping,
                                       const KxFloatArray* isoValues,
                                       const KxFloatArray* colourValues,
                                       const KxVectorArray* vectors, KxVectorArray& points,
                                       KxFloatArray* colourOut, KxVectorArray* vectorsOut,
                                       KxIntArray& triangleElements) const;
  KxAABBFEMPartElementsTree* GetSearchTree() const { return m_pSearchTree; }

 protected:
  // Releases elements, nodes and face set, deletes the search tree, the transformation and
  // every level of detail.
  ~KxDataFEMPart() override;

 private:
  // Appends the records of a polygon to the nodes and rewrites it with the new indices.
  bool AppendNodeRecords(const KxPolygon& polygon, KxPolygon& out);

  int m_iID = -1;
  KxDataFEMGeometry* m_pGeometry = nullptr;
  KxMatrix4* m_pTransformation = nullptr;  // owned
  KxDataFEMElements* m_pElements = nullptr;
  KxNodes* m_pNodes = nullptr;
  KxPartIFS* m_pPartIFS = nullptr;
  KxDataFEMPartSource m_source;
  int m_iNodeChangeCount = 0;
  int m_iElementChangeCount = 0;
  int m_iPolygonChangeCount = 0;
  KxAABBFEMPartElementsTree* m_pSearchTree = nullptr;  // owned
  int m_iTreeNodeChangeCount = -1;                     // counts the tree was built at
  int m_iTreeElementChangeCount = -1;
  KxDataFEMPartLODPtrArray m_apLODs;
};

#endif
