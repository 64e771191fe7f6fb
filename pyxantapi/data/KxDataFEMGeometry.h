// The geometry of a FEM model: an ID and the ordered list of its parts. Several models and
// states can share one geometry. Besides lookups it offers totals over all parts, rigid
// changes of every node coordinate, the split of one model-wide element block and node
// set into parts with node sets of their own, and the mapping from model-wide element
// indices to (part, local element).
//
// Part IDs are unique within a geometry: adding or placing a part whose ID another part
// has is refused. Every part in the list points back to the geometry; a part that leaves
// the list (removed, replaced, or the geometry dies) has that pointer cleared.
//
// No error record: allocation failures go to KxReportAllocError, inconsistent input to
// KxReportDebugError; both come back as false.
#ifndef KXDATAFEMGEOMETRY_H
#define KXDATAFEMGEOMETRY_H

#include "KxOTemplateArray.h"  // the parts are a counting pointer array
#include "KxObject.h"          // base class

class KxBoundingBox;
class KxDataFEMElements;
class KxDataFEMPart;
class KxDataSet;
class KxIntArray;
class KxNodes;
class KxPartitioner;
class KxVector;

class KxDataFEMPartRCArray
    : public KxAEX<KxDataFEMPart*, KxARC<KxDataFEMPart*>, KxADP*, KxANP<KxDataFEMPart*, KxADP*>> {};

class KxDataFEMGeometry : public KxRefCountClass {
 public:
  KxDataFEMGeometry();

  int GetID() const { return m_iID; }
  void SetID(int id) { m_iID = id; }

  int GetNumParts() const { return m_apParts.GetSize(); }
  // No range check; null for an empty slot.
  KxDataFEMPart* GetPart(int index) const { return m_apParts.GetAt(index); }
  // The first part with the ID (empty slots skipped); null / -1 when none.
  KxDataFEMPart* FindPart(int partID) const;
  int GetPartIndex(int partID) const;

  // -1 when another part has the same ID or the list cannot grow; otherwise takes a
  // reference, points the part at this geometry and returns its index.
  int AddPart(KxDataFEMPart* part);
  // False when any part of the list (the slot's own included) has the new part's ID;
  // otherwise the slot's part is let go and replaced by a reference to the new one. Null
  // empties the slot.
  bool SetPart(int index, KxDataFEMPart* part);
  // Lets go of the parts at and beyond n; new slots are empty. False when the list cannot
  // grow.
  bool SetNumParts(int n);
  // The list becomes n slots holding parts[0..n-1] in order, as SetPart would place them
  // one by one into an empty list of n slots (a part whose ID an earlier one has, or a
  // null entry, leaves its slot empty), in time linear in n rather than quadratic. Takes
  // a reference to each part placed; false when the list cannot grow (then empty).
  bool SetParts(KxDataFEMPart* const* parts, int n);
  // Releases the part (the geometry's reference goes; the part is deleted unless someone
  // else holds it) and closes the gap. False for an empty slot or an index outside the
  // list.
  bool RemovePart(int index);
  // Releases every part from first on and shrinks the list to first entries.
  void RemoveParts(int first);

  // ---- totals over all parts (a missing object counts 0)
  int GetNumNodes() const;
  int GetNumElements() const;
  int GetConnectivityLength() const;
  int GetNumPolygons() const;
  int GetNumPolygonNodes() const;

  // ---- searches, in part order, first hit wins; outputs may be null
  bool FindNodeByID(int id, int* node, int* part) const;
  // Parts without element user IDs are skipped.
  bool FindElementByUserID(int userID, int* element, int* part) const;
  // Where a part's node lies in the node block the part was built from (its source
  // index), and where an element's nodes start in the part's connectivity; -1 when the
  // part, the node or element, or the part's source indices are not there.
  int GetNodeSourceIndex(int partIndex, int nodeIndex) const;
  int GetElementNodeStart(int partIndex, int elementIndex) const;

  // ---- coordinates

  // The union of the node boxes of all parts, each moved by its part's transformation;
  // false (box reset) when no part has nodes.
  bool ComputeBoundingBox(KxBoundingBox& box) const;
  // Applied to the nodes of every part and of its levels of detail. A part's node change
  // count grows when it has nodes (translation) or always (the scalings).
  void Translate(const KxVector& d);
  void Scale(float s);
  void Scale(float sx, float sy, float sz);

  // Every part's elements cut by the region into the set (no flag filter). False at the
  // first part without elements or nodes (earlier parts are done).
  bool AddElementsCutByPartitioner(const KxPartitioner& partitioner, KxDataSet& set) const;

  // ---- splitting

  // Gives every part a node set holding only the nodes its connectivity (or, for a
  // polygon part, its face set) uses, taken from the model-wide set to which all of them
  // refer; connectivities are renumbered and each new node keeps its model-wide index as
  // source index. Fewer than two parts: true, nothing changes. False when a connectivity
  // refers past the model-wide set (that part is left alone) or on an allocation failure
  // (parts already done keep their new nodes).
  bool SplitPartNodes(const KxNodes& nodes);
  // SplitPartNodes with the first part's nodes when every other non-empty part shares
  // that very node set; true without change when some part has another set or there is
  // at most one part; false when the first part is missing or has no nodes.
  bool SplitSharedNodes();
  // Splits one model-wide element block into parts by a part ID per element: one part per
  // distinct ID, in ascending ID order, each with its elements in model-wide order (their
  // source indices) and its own node set. False, nothing added, when the ID list's count
  // differs from the element count or a part ID is already in the geometry; false, with
  // the parts added so far kept, on an allocation failure or when a connectivity refers
  // past the node set.
  bool CreateParts(const KxDataFEMElements& elements, const KxNodes& nodes,
                   const KxIntArray& partIDs);
  // Both arrays sized to the total element count and filled with -1; then for every part
  // i whose elements carry source indices, element j with source index g gives
  // partOfElement[g] = i, localIndex[g] = j. False when a source index lies outside the
  // total (the arrays keep what was written) or on an allocation failure.
  bool GetGlobalToLocalElementMapping(KxIntArray& partOfElement, KxIntArray& localIndex) const;

 protected:
  // Clears every part's back pointer, then releases the parts.
  ~KxDataFEMGeometry() override;

 private:
  bool HasPartID(int id) const;
  // The node set of one part from the model-wide set; marks is a work map of one entry per
  // model-wide node, all -1 on entry and on return.
  bool GivePartOwnNodes(KxDataFEMPart& part, const KxNodes& nodes, int* marks,
                        const char* function);

  int m_iID = -1;
  KxDataFEMPartRCArray m_apParts;
};

#endif
