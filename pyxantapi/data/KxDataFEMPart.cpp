/*
 * Keeps one part's nodes, elements and polygon set as shared, reference-counted members and gives
 * access to their single items. Each kind of data has its own change counter, moved by the setters
 * and editing methods here, and the search tree over the elements remembers the node and element
 * counts it was built for. CreateSearchTree compares these and rebuilds only on a difference.
 * Stored polygons refer to nodes by index, so polygons arriving with node IDs or with their own
 * node records are converted first, and reading can turn indices back into IDs or node copies.
 */
#include "KxDataFEMPart.h"

#include <cfloat>
#include <new>

#include "KxAABBFEMTrees.h"
#include "KxArray.h"
#include "KxDataFEMElements.h"
#include "KxDataFEMGeometry.h"
#include "KxDataSet.h"
#include "KxElement.h"
#include "KxElementType.h"
#include "KxMatrix4.h"
#include "KxNodes.h"
#include "KxPartIFS.h"
#include "KxPartitioner.h"
#include "KxVector.h"

namespace {

const char kFEMPartFile[] = "KxODataFEMGeometry";

// Reference-counted replace of a shared member; the same object changes nothing.
template <class T>
void ReplaceShared(T*& member, T* object)
{
  if (member == object) return;
  // The new reference is taken before the old one is given up, because releasing the old object
  // could otherwise drop the last holder of the new one.
  KxRefCountClass::AddRef(object);
  KxRefCountClass::Release(member);
  member = object;
}

// Node indices replaced by the nodes' user IDs (-1 when the nodes have none).
void IndicesToIDs(KxIntArray& list, const KxNodes& nodes)
{
  const KxIntArray* ids = nodes.GetIDArray();
  // Rewrites the list in place: with node IDs 101, 102, 103 the list 2, 0 becomes 103, 101.
  for (int k = 0; k < list.GetCount(); k++) list[k] = ids ? (*ids)[list[k]] : -1;
}

// Copies of the listed nodes (coordinates, IDs and source indices); null when the list is
// empty or the copies cannot be allocated.
KxNodeInfo* CopyNodeRecords(const KxIntArray& list, const KxNodes& nodes)
{
  const int n = list.GetCount();
  if (n < 1) return nullptr;
  // Record k belongs to list entry k, so a node listed twice is copied twice. The array is not
  // freed here; it passes to the caller.
  KxNodeInfo* records = new (std::nothrow) KxNodeInfo[size_t(n)];
  if (!records) return nullptr;
  for (int k = 0; k < n; k++) nodes.GetNode(list[k], records[k]);
  return records;
}

}  // namespace

// ---------------------------------------------------------------- level of detail

KxDataFEMPartLOD::KxDataFEMPartLOD() : m_fLimit(FLT_MAX)
{
  SetClassName("KxDataFEMPartLOD");
}

KxDataFEMPartLOD::~KxDataFEMPartLOD()
{
  KxRefCountClass::Release(m_pNodes);
  KxRefCountClass::Release(m_pPartIFS);
}

void KxDataFEMPartLOD::SetNodes(KxNodes* nodes)
{
  ReplaceShared(m_pNodes, nodes);
}

void KxDataFEMPartLOD::SetPartIFS(KxPartIFS* ifs)
{
  ReplaceShared(m_pPartIFS, ifs);
}

int KxDataFEMPartLOD::GetNumNodes() const
{
  return m_pNodes ? m_pNodes->GetNumNodes() : 0;
}

int KxDataFEMPartLOD::GetNumPolygons() const
{
  return m_pPartIFS ? m_pPartIFS->GetNumPolygons() : 0;
}

// ---------------------------------------------------------------- part

KxDataFEMPart::KxDataFEMPart()
{
  SetClassName("KxDataFEMPart");
}

KxDataFEMPart::~KxDataFEMPart()
{
  KxRefCountClass::Release(m_pElements);
  KxRefCountClass::Release(m_pNodes);
  KxRefCountClass::Release(m_pPartIFS);
  DeleteSearchTree();
  delete m_pTransformation;
  m_apLODs.RemoveAll();
}

bool KxDataFEMPart::CreateSearchTree(bool force)
{
  // The tree is reused only while both counters still equal the values noted when it was built. If
  // SetNode moves the node counter from 3 to 4, the noted 3 no longer matches and the next call
  // rebuilds. Polygon changes play no part, since the tree covers elements.
  if (m_pSearchTree && !force && m_iTreeNodeChangeCount == m_iNodeChangeCount &&
      m_iTreeElementChangeCount == m_iElementChangeCount)
    return true;
  DeleteSearchTree();
  auto* tree = new (std::nothrow) KxAABBFEMPartElementsTree;
  if (!tree) return KxReportAllocError("KxDataFEMPart::CreateSearchTree()", kFEMPartFile, __LINE__);
  tree->SetFEMPart(this);
  // On a failed build no tree is kept and the noted counters stay at -1, so the next call tries
  // again.
  if (!tree->BuildTree()) {
    delete tree;
    return false;
  }
  m_pSearchTree = tree;
  m_iTreeNodeChangeCount = m_iNodeChangeCount;
  m_iTreeElementChangeCount = m_iElementChangeCount;
  return true;
}

void KxDataFEMPart::DeleteSearchTree()
{
  delete m_pSearchTree;
  m_pSearchTree = nullptr;
  m_iTreeNodeChangeCount = -1;
  m_iTreeElementChangeCount = -1;
}

KxIntPair KxDataFEMPart::GetGeometryPartID() const
{
  return KxIntPair(GetGeometryID(), m_iID);
}

int KxDataFEMPart::GetGeometryID() const
{
  return m_pGeometry ? m_pGeometry->GetID() : -1;
}

int KxDataFEMPart::GetModelPartIndex() const
{
  return m_pGeometry ? m_pGeometry->GetPartIndex(m_iID) : -1;
}

bool KxDataFEMPart::SetTransformation(const KxMatrix4& m)
{
  if (!m_pTransformation) {
    // The matrix is allocated on first use and overwritten afterwards, so a part that never gets a
    // transformation holds a null pointer.
    m_pTransformation = new (std::nothrow) KxMatrix4;
    if (!m_pTransformation)
      return KxReportAllocError("KxDataFEMPart::SetTransformation()", kFEMPartFile, __LINE__);
  }
  *m_pTransformation = m;
  return true;
}

void KxDataFEMPart::SetElements(KxDataFEMElements* elements)
{
  ReplaceShared(m_pElements, elements);
  // Moves even when the same object is set again, which makes an existing search tree count as
  // outdated; a caller that edited the elements in place can use this to force a rebuild.
  m_iElementChangeCount++;
}

void KxDataFEMPart::SetNodes(KxNodes* nodes)
{
  ReplaceShared(m_pNodes, nodes);
  m_iNodeChangeCount++;
}

void KxDataFEMPart::SetPartIFS(KxPartIFS* ifs)
{
  ReplaceShared(m_pPartIFS, ifs);
  m_iPolygonChangeCount++;
}

int KxDataFEMPart::GetNumElements() const
{
  return m_pElements ? m_pElements->GetNumElements() : 0;
}

int KxDataFEMPart::GetNumNodes() const
{
  return m_pNodes ? m_pNodes->GetNumNodes() : 0;
}

int KxDataFEMPart::GetNumPolygons() const
{
  return m_pPartIFS ? m_pPartIFS->GetNumPolygons() : 0;
}

int KxDataFEMPart::AddLOD(KxDataFEMPartLOD* lod)
{
  int index = m_apLODs.Add(lod);
  if (index < 0) delete lod;
  return index;
}

// ---------------------------------------------------------------- single items

bool KxDataFEMPart::GetNode(int index, KxNodeInfo& out) const
{
  if (!m_pNodes)
    return KxReportDebugError("KxDataFEMPart::GetNode()", kFEMPartFile, __LINE__,
                              "No elements or nodes available");
  m_pNodes->GetNode(index, out);
  return true;
}

bool KxDataFEMPart::SetNode(int index, const KxNodeInfo& node)
{
  if (!m_pNodes)
    return KxReportDebugError("KxDataFEMPart::SetNode()", kFEMPartFile, __LINE__,
                              "No nodes available");
  m_pNodes->SetNode(index, node);
  m_iNodeChangeCount++;
  return true;
}

namespace {

// The node list of a record read from the part, rewritten as the caller asked: node IDs in
// place of indices, or copies of the nodes attached (attach takes the records and their
// count). False when the copies cannot be allocated.
template <class Attach>
bool ExpressNodes(KxIntArray* list, const KxNodes& nodes, bool withNodeIDs, bool withNodeRecords,
                  const char* function, Attach attach)
{
  if (!list) return true;
  // IDs win when both forms are requested; no records are attached then.
  if (withNodeIDs)
    IndicesToIDs(*list, nodes);
  else if (withNodeRecords && list->GetCount() > 0) {
    // The empty list is ruled out beforehand because CopyNodeRecords returns null for it too,
    // which would be reported as an allocation failure.
    const int n = list->GetCount();
    KxNodeInfo* records = CopyNodeRecords(*list, nodes);
    if (!records) return KxReportAllocError(function, kFEMPartFile, __LINE__);
    attach(records, n);
  }
  return true;
}

}  // namespace

bool KxDataFEMPart::GetElement(int index, KxElement& out, bool withNodeIDs,
                               bool withNodeRecords) const
{
  const char* function = "KxDataFEMPart::GetElement()";
  if (!m_pElements || !m_pNodes)
    return KxReportDebugError(function, kFEMPartFile, __LINE__, "No elements or nodes available");
  // The element arrives with node indices; if copying the node records fails afterwards, the
  // output still holds the element in that form.
  if (!m_pElements->GetElement(index, out)) return false;
  return ExpressNodes(out.GetConnects(), *m_pNodes, withNodeIDs, withNodeRecords, function,
                      [&out](KxNodeInfo* records, int) { out.SetNodeInfos(records); });
}

bool KxDataFEMPart::GetPolygon(int index, KxPolygon& out, bool withNodeIDs,
                               bool withNodeRecords) const
{
  const char* function = "KxDataFEMPart::GetPolygon()";
  if (!m_pPartIFS || !m_pNodes)
    return KxReportDebugError(function, kFEMPartFile, __LINE__, "No IFS or nodes available");
  if (!m_pPartIFS->GetPolygon(index, out)) return false;
  return ExpressNodes(out.GetNodes(), *m_pNodes, withNodeIDs, withNodeRecords, function,
                      [&out](KxNodeInfo* records, int n) { out.SetNodeInfos(records, n); });
}

bool KxDataFEMPart::SetPolygon(int index, const KxPolygon& polygon, bool withNodeIDs)
{
  const char* function = "KxDataFEMPart::SetPolygon()";
  if (!m_pPartIFS) return KxReportDebugError(function, kFEMPartFile, __LINE__, "No IFS available");
  // Counted before anything can fail, so a failed call also moves the counter: users of it may
  // refresh needlessly but cannot miss a change.
  m_iPolygonChangeCount++;
  if (!withNodeIDs) return m_pPartIFS->SetPolygon(index, polygon);
  if (!m_pNodes) return KxReportDebugError(function, kFEMPartFile, __LINE__, "No nodes available");
  // The IDs are converted in a copy, as the caller's polygon is const; with an unknown ID the
  // stored polygon stays untouched.
  KxPolygon converted(polygon);
  if (!converted.ConvertIDsToIndices(*m_pNodes)) return false;
  return m_pPartIFS->SetPolygon(index, converted);
}

bool KxDataFEMPart::AppendNodeRecords(const KxPolygon& polygon, KxPolygon& out)
{
  const int n = polygon.GetNumNodes();
  const int first = m_pNodes->GetNumNodes();
  KxIntArray indices;
  // Allocated before the nodes are added, so that running out of memory here leaves the node list
  // unchanged.
  if (!indices.Alloc(n, -1, true)) return false;
  m_pNodes->AddNodes(polygon.GetNodeInfos(), n);
  // Success is judged by the node count, which must have grown by exactly n. With 10 nodes before
  // and a triangle added, it must be 13, and the polygon then refers to nodes 10, 11 and 12.
  if (m_pNodes->GetNumNodes() != first + n) return false;
  for (int k = 0; k < n; k++) indices[k] = first + k;
  out.SetElement(polygon.GetElement());
  return out.Set(indices);
}

bool KxDataFEMPart::AddPolygons(const KxPolygon* polygons, int n, bool withNodeIDs)
{
  const char* function = "KxDataFEMPart::AddPolygons()";
  if (!m_pPartIFS) {
    KxPartIFS* ifs = new (std::nothrow) KxPartIFS;
    if (!ifs || !ifs->GetIFS()) {
      // Nobody holds the new object yet; taking and releasing one reference lets the count dispose
      // of it.
      KxRefCountClass::AddRef(ifs);
      KxRefCountClass::Release(ifs);
      return KxReportAllocError(function, kFEMPartFile, __LINE__);
    }
    SetPartIFS(ifs);
  }
  m_iPolygonChangeCount++;
  // An empty call still succeeds and leaves the part with a polygon set.
  if (n < 1) return true;

  KxPolygon* prepared = new (std::nothrow) KxPolygon[size_t(n)];
  if (!prepared) return KxReportAllocError(function, kFEMPartFile, __LINE__);
  int count = 0;
  bool ok = true;
  bool nodesAdded = false;
  if (withNodeIDs) {
    // Convert all first: a polygon with an unknown node ID must not be stored with raw IDs,
    // and storing the others would leave the caller unable to tell what went in.
    if (!m_pNodes) ok = KxReportDebugError(function, kFEMPartFile, __LINE__, "No nodes available");
    for (int i = 0; ok && i < n; i++) {
      // Polygons without a node list are skipped and count advances only for the others, so the
      // prepared array has no gaps: of three polygons with the middle one empty, entries 0 and 1
      // are filled.
      if (!polygons[i].GetNodes()) continue;
      prepared[count] = polygons[i];
      ok = prepared[count].ConvertIDsToIndices(*m_pNodes);
      count++;
    }
  } else {
    for (int i = 0; ok && i < n; i++) {
      // Such a polygon brings its own nodes, which are appended without merging: two triangles
      // sharing an edge add six nodes, not four.
      if (polygons[i].GetNodeInfos() && polygons[i].GetNumNodes() > 0) {
        if (!m_pNodes) {
          ok = KxReportDebugError(function, kFEMPartFile, __LINE__, "No nodes available");
          break;
        }
        ok = AppendNodeRecords(polygons[i], prepared[count]);
        if (!ok) KxReportAllocError(function, kFEMPartFile, __LINE__);
        // Set even after a failure, because the node list may have grown by then; the node counter
        // must move so that the search tree is rebuilt.
        nodesAdded = true;
      } else
        prepared[count] = polygons[i];
      count++;
    }
  }
  if (ok && count > 0) ok = m_pPartIFS->AddPolygons(prepared, count);
  if (nodesAdded) m_iNodeChangeCount++;
  delete[] prepared;
  return ok;
}

bool KxDataFEMPart::DeletePolygon(int index)
{
  if (!m_pPartIFS || index < 0 || index >= m_pPartIFS->GetNumPolygons()) return false;
  m_pPartIFS->RemovePolygon(index);
  m_iPolygonChangeCount++;
  return true;
}

bool KxDataFEMPart::DeletePolygons(const KxIntArray& indices)
{
  if (!m_pPartIFS || indices.GetCount() < 1) return false;
  KxIntArray sorted;
  if (!sorted.Set(indices, -1, 0, 0))
    return KxReportAllocError("KxDataFEMPart::DeletePolygons()", kFEMPartFile, __LINE__);
  sorted.Sort(true);
  // From the highest index down, so that earlier indices keep their meaning; a repeated
  // index is removed once.
  int last = -1;
  for (int k = sorted.GetCount() - 1; k >= 0; k--) {
    const int i = sorted[k];
    // The check against the last index matters because the next polygon may have moved into the
    // freed place. For 2, 5, 5 the first 5 is removed, the second skipped, then 2 is removed.
    // Indices outside the set are skipped as well.
    if (i == last || i < 0 || i >= m_pPartIFS->GetNumPolygons()) continue;
    m_pPartIFS->RemovePolygon(i);
    last = i;
  }
  m_iPolygonChangeCount++;
  // True even if every index was skipped.
  return true;
}

// ---------------------------------------------------------------- queries

bool KxDataFEMPart::FindElementsUsingNode(int node, KxIntArray& out) const
{
  return m_pElements ? m_pElements->FindElementsUsingNode(node, out) : false;
}

bool KxDataFEMPart::FindElementsUsingNodeID(int id, KxIntArray& out) const
{
  if (!m_pNodes) return false;
  int node = m_pNodes->FindNodeByID(id);
  return node >= 0 && FindElementsUsingNode(node, out);
}

bool KxDataFEMPart::HasNodeInPartitioner(const KxPartitioner& partitioner) const
{
  // Only nodes are tested: a part whose elements cross the region while all nodes lie outside
  // gives false.
  if (!m_pNodes || !m_pNodes->GetCoordinates()) return false;
  const KxVectorArray& xyz = *m_pNodes->GetCoordinates();
  for (int i = 0; i < m_pNodes->GetNumNodes(); i++)
    if (partitioner.IsInside(xyz[i])) return true;
  return false;
}

bool KxDataFEMPart::AddElementsCutByPartitioner(const KxPartitioner& partitioner, KxDataSet& set,
                                                const unsigned char* flags, unsigned char mask,
                                                unsigned char value) const
{
  if (!m_pElements || !m_pNodes || !m_pNodes->GetCoordinates()) return false;
  // The coordinates are read as one flat float array, three per node, which the node indices of
  // faces and elements refer to.
  const float* xyz = reinterpret_cast<const float*>(m_pNodes->GetCoordinates()->GetData());
  const int geometryID = GetGeometryID();
  KxIntArray face;
  for (int e = 0; e < m_pElements->GetNumElements(); e++) {
    // One flag byte per element; without flags every element is tested. With mask 6 and value 4, a
    // flag of 5 passes (5 & 6 = 4) and a flag of 6 does not. A value with bits outside the mask
    // lets no element through.
    if (flags && (flags[e] & mask) != value) continue;
    const int faces = m_pElements->GetNumElementSurfaces(e);
    bool accepted = false;
    // An element with several surfaces is tested face by face until one is cut. With one surface
    // or none, its own node list is taken as the polygon.
    if (faces > 1) {
      for (int f = 0; f < faces && !accepted; f++)
        accepted = m_pElements->GetElementSurface(e, f, face) &&
                   partitioner.IsPolygonCut(xyz, face.GetData(), face.GetCount());
    } else
      accepted = partitioner.IsPolygonCut(xyz, m_pElements->GetElementNodes(e),
                                          m_pElements->GetNumElementNodes(e));
    if (accepted) set.Add(KxPartItem(-1, -1, geometryID, m_iID, e, 255));
  }
  // True also when nothing was cut; false means that elements or node coordinates are absent.
  return true;
}
