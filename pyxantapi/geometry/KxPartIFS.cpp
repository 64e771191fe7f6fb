/*
 * Holds the polygons of a part in a reference-counted KxIFS, which several parts may share, and
 * keeps two derived byte arrays beside it: one type per display node and one per connect entry.
 * Most building and reading calls go straight to the face set, with a neutral answer from many of
 * them when there is none. Copy and Append mark the edge types dirty, and the next UpdateEdgeTypes
 * call recomputes both arrays before GetEdgeLines can turn marked edges into node pairs. A
 * process-wide counter supplies serial numbers. Two free functions count an element's polygons and
 * add them to a part from the element type table.
 */
#include "KxPartIFS.h"
#include "KxIFS_p.h"

#include <atomic>
#include <new>

#include "KxArray.h"
#include "KxBoundingBox.h"
#include "KxDisplayNodes.h"
#include "KxElement.h"
#include "KxElementType.h"
#include "KxIFS.h"
#include "KxNodes.h"

namespace {

using kx_ifs::kFile;

// Part face sets are also made inside the frame generator's parallel part updates, so
// the one process-wide counter is the only value their tasks share.
std::atomic<int> g_serialCounter{0};

// This type gets its own branch in the corner-only paths below, where it becomes a two-node line.
const int kBeam3 = 1;

}  // namespace

// fetch_add hands each constructor a different number even when parts are made in parallel. The
// face set is allocated without exceptions, so m_pIFS can be null for the object's whole life;
// that is why the methods below test it.
KxPartIFS::KxPartIFS() : m_iSerialNumber(g_serialCounter.fetch_add(1))
{
  SetClassName("KxPartIFS");
  m_pIFS = new (std::nothrow) KxIFS;
  KxRefCountClass::AddRef(m_pIFS);
}

// Delegating first gives the copy its own serial number and its own face set, so later changes to
// the polygons of one do not reach the other. The type arrays are not copied.
KxPartIFS::KxPartIFS(const KxPartIFS& other) : KxPartIFS()
{
  if (m_pIFS && other.m_pIFS) m_pIFS->Copy(*other.m_pIFS);
}

// Only this object's reference is given up; a face set shared through SetIFS lives on with its
// other holders.
KxPartIFS::~KxPartIFS()
{
  KxRefCountClass::Release(m_pIFS);
  DeleteTypes();
}

void KxPartIFS::Reserved()
{
  if (m_pIFS) m_pIFS->Reserved();
}

void KxPartIFS::DeleteTypes()
{
  delete m_paubNodeTypes;
  m_paubNodeTypes = nullptr;
  delete m_paubEdgeTypes;
  m_paubEdgeTypes = nullptr;
}

// With share both parts refer to one face set, so a polygon changed through one shows in the
// other; otherwise the contents are copied into this part's own set. If either set is missing, or
// both parts already hold the same one, there is nothing to copy and the call still succeeds. The
// types are dropped because they describe the former connects; a failed copy returns before that.
bool KxPartIFS::Copy(const KxPartIFS& other, bool share)
{
  if (share) {
    SetIFS(other.m_pIFS);
  } else if (m_pIFS && other.m_pIFS && m_pIFS != other.m_pIFS) {
    if (!m_pIFS->Copy(*other.m_pIFS)) return false;
  }
  DeleteTypes();
  m_bEdgeTypesDirty = true;
  return true;
}

// An empty `other` counts as success and leaves the serial number and the edge types as they were.
bool KxPartIFS::Append(const KxPartIFS& other, int nodeOffset)
{
  if (!other.m_pIFS || other.m_pIFS->GetNumPolygons() < 1 || other.m_pIFS->GetNumConnects() < 1)
    return true;
  if (!m_pIFS || !m_pIFS->Append(*other.m_pIFS, nodeOffset)) return false;
  IncrementSerialNumber();
  m_bEdgeTypesDirty = true;
  return true;
}

bool KxPartIFS::Allocate(int numPolygons, int numConnects, bool withElements, int numElementFlags,
                         bool withFaces, bool constantSize, bool setPolygonCount)
{
  if (!m_pIFS || !m_pIFS->Allocate(numPolygons, numConnects, withElements, numElementFlags,
                                   withFaces, constantSize, setPolygonCount))
    return false;
  DeleteTypes();
  return true;
}

void KxPartIFS::Clear()
{
  if (m_pIFS) m_pIFS->Clear();
  DeleteTypes();
}

void KxPartIFS::RemovePolygon(int i)
{
  if (!m_pIFS || i < 0 || i >= m_pIFS->GetNumPolygons()) return;
  // Edge types run parallel to the connects, so the polygon's entries must go first, while its
  // start and node count can still be read. With polygons of 4 and 3 nodes, removing polygon 0
  // takes entries 0 to 3, and the entries of the second move from 4 down to 0.
  if (m_paubEdgeTypes) {
    int count = m_pIFS->GetPolygonNodeCount(i);
    if (count > 0) m_paubEdgeTypes->Remove(m_pIFS->GetPolygonStart(i), count);
  }
  m_pIFS->RemovePolygon(i);
}

void KxPartIFS::RemovePolygons(int first, int count)
{
  // Runs backwards because a removal renumbers the polygons after it: first 2 and count 3 removes
  // 4, 3, 2. Numbers out of range are skipped by RemovePolygon.
  for (int i = first + count - 1; i >= first; i--) RemovePolygon(i);
}

// Marks with 1 each display node that some connect entry names and leaves the others 0. Without
// display nodes it returns false and keeps the former array; when memory runs out no array is left
// at all.
bool KxPartIFS::ComputeNodeTypes(const KxDisplayNodes& nodes)
{
  int numNodes = nodes.GetNumNodes();
  if (!nodes.GetNodes() || numNodes < 1) return false;
  delete m_paubNodeTypes;
  m_paubNodeTypes = new (std::nothrow) KxUbyteArray;
  if (!m_paubNodeTypes || !m_paubNodeTypes->Alloc(numNodes, -1, true)) {
    delete m_paubNodeTypes;
    m_paubNodeTypes = nullptr;
    return KxReportAllocError("KxPartIFS::ComputeNodeTypes()", kFile, __LINE__);
  }
  m_paubNodeTypes->SetAll(0);
  if (m_pIFS && m_pIFS->GetNumPolygons() > 0) {
    const KxIntArray& connects = m_pIFS->GetConnects();
    for (int c = 0; c < connects.GetCount(); c++) {
      int node = connects[c];
      // A connectivity that names nodes the display nodes do not have marks nothing.
      if (node >= 0 && node < numNodes) (*m_paubNodeTypes)[node] = 1;
    }
  }
  return true;
}

bool KxPartIFS::UpdateEdgeTypes(const KxDisplayNodes& nodes, float creaseAngle,
                                const KxUbyteArray* polygonFlags, unsigned char flagMask)
{
  // Only the dirty flag decides: a new crease angle or other polygon flags alone do not cause a
  // recomputation.
  if (!m_bEdgeTypesDirty) return true;
  if (m_pIFS) m_pIFS->DetermineConstNumPolygonNodes();
  ComputeNodeTypes(nodes);
  ComputeEdgeTypes(nodes.GetPolygonNormals(), creaseAngle, polygonFlags, flagMask);
  m_bEdgeTypesDirty = false;
  return true;
}

bool KxPartIFS::UpdateEdgeTypesQuadElementsOnly(const KxDisplayNodes& nodes, float creaseAngle)
{
  if (!m_bEdgeTypesDirty) return true;
  if (m_pIFS) {
    m_pIFS->DetermineConstNumPolygonNodes();
    // Overrides whatever count was just determined, so this variant is only for face sets in which
    // every polygon has four nodes. It shares the dirty flag with UpdateEdgeTypes, so whichever
    // runs first settles the types for both.
    m_pIFS->SetConstNumPolygonNodes(4);
  }
  ComputeNodeTypes(nodes);
  ComputeEdgeTypesQuadElementsOnly(nodes.GetPolygonNormals(), creaseAngle);
  m_bEdgeTypesDirty = false;
  return true;
}

// Appends two node numbers per edge whose type shares a bit with `mask`. Without edge types it
// returns false and leaves `out` untouched; a failed append returns false with the pairs found so
// far.
bool KxPartIFS::GetEdgeLines(KxIntArray& out, unsigned char mask) const
{
  if (!m_paubEdgeTypes || !m_pIFS) return false;
  out.Free();
  const unsigned char* types = m_paubEdgeTypes->GetData();
  for (int i = 0; i < m_pIFS->GetNumPolygons(); i++) {
    int start = m_pIFS->GetPolygonStart(i);
    int count = m_pIFS->GetPolygonNodeCount(i);
    const int* nodes = m_pIFS->GetPolygonNodes(i);
    for (int k = 0; k < count; k++) {
      if (!(types[start + k] & mask)) continue;
      // Edge k runs from node k to the next, and the last edge closes the polygon. For nodes 10 11
      // 12 13 with entries 1 and 3 marked, the output is 11 12 13 10.
      if (!out.Add(nodes[k]) || !out.Add(nodes[k + 1 < count ? k + 1 : 0])) return false;
    }
  }
  return true;
}

void KxPartIFS::IncrementSerialNumber()
{
  m_iSerialNumber++;
  // Later part face sets must never take a number this one now uses.
  int current = g_serialCounter.load();
  // The counter is only ever raised: if this number becomes 8, a counter at 8 moves to 9 and one
  // at 12 stays. A failed exchange reloads `current`, so the test is repeated against what another
  // thread has stored.
  while (current <= m_iSerialNumber &&
         !g_serialCounter.compare_exchange_weak(current, m_iSerialNumber + 1)) {}
}

unsigned char* KxPartIFS::GetNodeTypes() const
{
  return m_paubNodeTypes ? m_paubNodeTypes->GetData() : nullptr;
}

unsigned char* KxPartIFS::GetEdgeTypes() const
{
  return m_paubEdgeTypes ? m_paubEdgeTypes->GetData() : nullptr;
}

// Setting the set already held must do nothing, since releasing it could drop its last reference.
// The type arrays are not touched here; Copy drops them itself after the call.
void KxPartIFS::SetIFS(KxIFS* ifs)
{
  if (ifs == m_pIFS) return;
  KxRefCountClass::AddRef(ifs);
  KxRefCountClass::Release(m_pIFS);
  m_pIFS = ifs;
}

// ---------------------------------------------------------------- forwarders

int KxPartIFS::GetNumPolygons() const
{
  return m_pIFS ? m_pIFS->GetNumPolygons() : 0;
}

int KxPartIFS::GetNumPolygonNodes() const
{
  return m_pIFS ? m_pIFS->GetNumConnects() : 0;
}

KxIntArray* KxPartIFS::GetConnects() const
{
  return m_pIFS ? &m_pIFS->GetConnects() : nullptr;
}

bool KxPartIFS::SetConnects(const KxIntArray& connects)
{
  return m_pIFS && m_pIFS->SetConnects(connects);
}

KxIntArray* KxPartIFS::GetPolygonStartArray() const
{
  return m_pIFS ? m_pIFS->GetPolygonStartArray() : nullptr;
}

void KxPartIFS::SetPolygonStartArray(KxIntArray* starts)
{
  // The caller gives the array away in both cases: it must come from new, and without a face set
  // it is deleted here.
  if (m_pIFS)
    m_pIFS->SetPolygonStartArray(starts);
  else
    delete starts;
}

// Needs a face set. A number below GetNumPolygons() is enough to ensure one, because that count is
// 0 without it.
int KxPartIFS::GetPolygonStart(int i) const
{
  return m_pIFS->GetPolygonStart(i);
}

const unsigned char* KxPartIFS::GetPolygonNodeCounts() const
{
  return m_pIFS ? m_pIFS->GetPolygonNodeCountData() : nullptr;
}

KxIntArray* KxPartIFS::GetPolygonToElementArray() const
{
  return m_pIFS ? m_pIFS->GetPolygonToElementArray() : nullptr;
}

void KxPartIFS::SetPolygonToElementArray(KxIntArray* elements)
{
  if (m_pIFS)
    m_pIFS->SetPolygonToElementArray(elements);
  else
    delete elements;
}

int KxPartIFS::GetPolygonElement(int i) const
{
  return m_pIFS ? m_pIFS->GetPolygonElement(i) : -1;
}

const unsigned char* KxPartIFS::GetPolygonFaceData() const
{
  return m_pIFS ? m_pIFS->GetPolygonFaceData() : nullptr;
}

int KxPartIFS::GetPolygonFace(int i) const
{
  // The answer without a face set is 255, not the -1 that GetPolygonElement gives.
  return m_pIFS ? m_pIFS->GetPolygonFace(i) : 255;
}

int KxPartIFS::GetNumElementFlags() const
{
  return m_pIFS ? m_pIFS->GetNumElementFlags() : 0;
}

unsigned char* KxPartIFS::GetElementFlagData() const
{
  return m_pIFS ? m_pIFS->GetElementFlagData() : nullptr;
}

unsigned char KxPartIFS::GetElementFlag(int e) const
{
  return m_pIFS->GetElementFlag(e);
}

int KxPartIFS::GetConstNumPolygonNodes() const
{
  return m_pIFS ? m_pIFS->GetConstNumPolygonNodes() : 0;
}

void KxPartIFS::SetConstNumPolygonNodes(int n)
{
  if (m_pIFS) m_pIFS->SetConstNumPolygonNodes(n);
}

void KxPartIFS::SetNumPolygons(int n)
{
  if (m_pIFS) m_pIFS->SetNumPolygons(n);
}

int* KxPartIFS::GetPolygonNodes(int i) const
{
  return m_pIFS->GetPolygonNodes(i);
}

int KxPartIFS::GetPolygonNodeCount(int i) const
{
  return m_pIFS->GetPolygonNodeCount(i);
}

bool KxPartIFS::CreatePolygonStartArray()
{
  return m_pIFS && m_pIFS->CreatePolygonStartArray();
}

bool KxPartIFS::CreatePolygonNodeCountArray()
{
  return m_pIFS && m_pIFS->CreatePolygonNodeCountArray();
}

bool KxPartIFS::UpdateConstNumPolygonNodes()
{
  return m_pIFS && m_pIFS->UpdateConstNumPolygonNodes();
}

bool KxPartIFS::AddPolygon(const int* nodes, int count, int element)
{
  return m_pIFS && m_pIFS->AddPolygon(nodes, count, element);
}

bool KxPartIFS::AddPolygon(const int* elementNodes, const unsigned char* localNodes, int count,
                           int element, int face)
{
  return m_pIFS && m_pIFS->AddPolygon(elementNodes, localNodes, count, element, face);
}

bool KxPartIFS::AddCleanPolygon(bool removeRepeats, bool allowLine, const int* nodes, int count,
                                int element)
{
  return m_pIFS && m_pIFS->AddCleanPolygon(removeRepeats, allowLine, nodes, count, element);
}

bool KxPartIFS::AddGrowPolygon(const int* nodes, int count, int element)
{
  return m_pIFS && m_pIFS->AddGrowPolygon(nodes, count, element);
}

int KxPartIFS::GetPolygonFromConnectIndex(int c) const
{
  return m_pIFS ? m_pIFS->GetPolygonFromConnectIndex(c) : -1;
}

bool KxPartIFS::RemoveUnusedNodes(const KxNodes& in, KxNodes& out)
{
  return m_pIFS && m_pIFS->RemoveUnusedNodes(in, out);
}

bool KxPartIFS::Pick(const KxRaySpecification& ray, const KxDisplayNodes* nodes,
                     const unsigned char* polygonFlags, KxPickResult& result) const
{
  return m_pIFS && m_pIFS->Pick(ray, nodes, polygonFlags, result);
}

bool KxPartIFS::GetPolygonSizeHistogram(KxIntArray& out) const
{
  return m_pIFS && m_pIFS->GetPolygonSizeHistogram(out);
}

const KxBoundingBox* KxPartIFS::GetNodesBoundingBox(const KxDisplayNodes& nodes,
                                                    KxBoundingBox* out) const
{
  const KxNodes* n = nodes.GetNodes();
  KxBoundingBox stored;
  if (!n || !out || !n->GetStoredBoundingBox(&stored)) return nullptr;
  // Node arrays are shared between parts that the frame generator updates in parallel:
  // an out-of-date box is computed here rather than stored into the shared nodes.
  if (stored.flag == 0) {
    *out = stored;
  } else {
    // Reset keeps earlier contents of `out` from joining the new box, and flag 0 then marks it as
    // up to date, the same test applied to the stored box above.
    out->Reset();
    out->Add(*n->GetCoordinates());
    out->flag = 0;
  }
  return out;
}

// ---------------------------------------------------------------- element polygons

void KxElementTypeGetPolygonCounts(int type, int surface, int* numPolygons, int* numPolygonNodes,
                                   bool cornerOnly)
{
  // These branches mirror KxElementTypeAddPolygons, so the totals can size a face set before it is
  // filled. Surface -1 means the whole element: a type with six four-node polygons gives 6 and 24,
  // but corner-only gives 1 and 4 because just the first polygon is used.
  const KxElementTypeInfo& info = KxElementTypeTable[type];
  int polygons = 0, nodes = 0;
  if (cornerOnly) {
    if (surface >= 0 && info.cornerSurfaces) {
      polygons = 1;
      nodes = info.cornerSurfaces[surface].numNodes;
    } else if (surface < 0 && type == kBeam3) {
      polygons = 1;
      nodes = 2;
    } else if (surface < 0 && info.numPolygons > 0) {
      polygons = 1;
      nodes = info.polygons[0].numNodes;
    }
  } else {
    for (int p = 0; p < info.numPolygons; p++) {
      // The loop goes on after a match, so a surface made of several polygons is counted in full.
      if (surface != -1 && info.polygons[p].surface != surface) continue;
      polygons++;
      nodes += info.polygons[p].numNodes;
    }
  }
  if (numPolygons) *numPolygons = polygons;
  if (numPolygonNodes) *numPolygonNodes = nodes;
}

// Types without polygons add nothing and still succeed. False means an append failed; polygons of
// the element added before that stay in the part. `ifs` must not be null.
bool KxElementTypeAddPolygons(int type, const int* elementNodes, KxPartIFS* ifs, int elementIndex,
                              int surface, bool cornerOnly)
{
  if (type == KX_ELEMENT_TYPE_UNKNOWN || type == KX_ELEMENT_TYPE_NULL) return true;
  const KxElementTypeInfo& info = KxElementTypeTable[type];
  if (!cornerOnly) {
    for (int p = 0; p < info.numPolygons; p++) {
      const KxElementTypePolygon& polygon = info.polygons[p];
      if (surface != -1 && polygon.surface != surface) continue;
      if (!ifs->AddPolygon(elementNodes, polygon.nodes, polygon.numNodes, elementIndex,
                           polygon.surface))
        return false;
    }
    return true;
  }
  if (surface >= 0) {
    if (!info.cornerSurfaces) return true;
    // `surface` indexes the table directly, so it must be a valid surface number of this type.
    const KxElementTypeSurface& corner = info.cornerSurfaces[surface];
    return ifs->AddPolygon(elementNodes, corner.nodes, corner.numNodes, elementIndex, surface);
  }
  if (type == kBeam3) {
    static const unsigned char kEnds[2] = {0, 2};
    return ifs->AddPolygon(elementNodes, kEnds, 2, elementIndex, KX_ELEMENT_NO_SURFACE);
  }
  if (info.numPolygons < 1) return true;
  const KxElementTypePolygon& first = info.polygons[0];
  return ifs->AddPolygon(elementNodes, first.nodes, first.numNodes, elementIndex, first.surface);
}

// ---------------------------------------------------------------- polygon records

bool KxPartIFS::AddPolygons(const KxPolygon* polygons, int count)
{
  if (!m_pIFS || !m_pIFS->AddPolygons(polygons, count)) return false;
  // The edge types must stay as long as the connects, so each new connect entry gets a type. After
  // adding 2 polygons to 10 the count is 12, and p = 0 and 1 address polygons 10 and 11. Type 0
  // matches no mask, so GetEdgeLines skips these edges until the types are computed.
  if (m_paubEdgeTypes)
    for (int p = 0; p < count; p++)
      for (int k = 0; k < m_pIFS->GetPolygonNodeCount(m_pIFS->GetNumPolygons() - count + p); k++)
        if (!m_paubEdgeTypes->Add(0)) return false;
  return true;
}

bool KxPartIFS::AddPolygons(const KxPolygon& polygon)
{
  return AddPolygons(&polygon, 1);
}

bool KxPartIFS::SetPolygon(int i, const KxPolygon& polygon)
{
  if (!m_pIFS || i < 0 || i >= m_pIFS->GetNumPolygons()) return false;
  // Start and old node count must be read before the polygon is replaced, as the old count is lost
  // afterwards.
  int start = m_pIFS->GetPolygonStart(i);
  int old = m_pIFS->GetPolygonNodeCount(i);
  if (!m_pIFS->SetPolygon(i, polygon)) return false;
  if (m_paubEdgeTypes) {
    // Swaps the old entries for zeros at the same start. When 3 nodes replace 4, four entries go
    // and three come in, so the types of later polygons move down by one along with their
    // connects.
    if (old > 0) m_paubEdgeTypes->Remove(start, old);
    for (int k = 0; k < m_pIFS->GetPolygonNodeCount(i); k++)
      if (!m_paubEdgeTypes->Insert(start, 0)) return false;
  }
  return true;
}

bool KxPartIFS::GetPolygon(int i, KxPolygon& out) const
{
  return m_pIFS && m_pIFS->GetPolygon(i, out);
}
