/*
 * Keeps a set of polygons as one connectivity array of node indices, and fills, edits, queries and
 * joins such sets. Starts and counts per polygon are optional: GetPolygonStart and
 * GetPolygonNodeCount answer from them when present and otherwise from the constant polygon size,
 * while operations that may mix sizes first call EnsureStartAndCountArrays to write the constant
 * size out as entries. The plain AddPolygon forms depend on an earlier Allocate, whereas
 * AddGrowPolygon and AddPolygons make their own room. Append and Merge share one path: ReallocGrow
 * makes room, AppendPolygonEntries writes, and UpdateConstNumPolygonNodes settles the constant
 * size again. The optional arrays are owned pointers, and null means that the set does not keep
 * that array.
 */
#include "KxIFS.h"
#include "KxIFS_p.h"

#include <new>

#include "KxBoundingBox.h"
#include "KxElement.h"
#include "KxNodes.h"
#include "KxVector.h"

namespace {

using kx_ifs::kFile;

using kx_ifs::Ensure;

// Takes the pointer by reference so that the member itself becomes null. Methods here read a
// non-null pointer as an array in use, so a deleted one must not stay behind. A null pointer may
// be passed.
template <class A>
void Drop(A*& array)
{
  delete array;
  array = nullptr;
}

// Capacity n, count 0; an array of no capacity is simply emptied (Alloc refuses 0).
template <class A>
bool Reserve(A& array, int n)
{
  if (n < 1) {
    array.Free();
    return true;
  }
  return array.Alloc(n);
}

// Capacity n keeping the slots below it; n < 1 empties the array.
template <class A>
bool Regrow(A& array, int n)
{
  if (n < 1) {
    array.Free();
    return true;
  }
  return array.Resize(n, array.GetGrowBySetting());
}

// Expects mine to be null, because a new array replaces the pointer without deleting the old one;
// Copy calls Clear first for that reason. A null source is a success and leaves mine null. After a
// short copy the array stays allocated, and the caller has to drop it.
template <class A>
bool CopyOptional(A*& mine, const A* theirs)
{
  if (!theirs) return true;
  mine = new (std::nothrow) A;
  if (!mine) return false;
  *mine = *theirs;
  // Assignment reports a failed allocation by leaving the copy short.
  return mine->GetCount() == theirs->GetCount();
}

}  // namespace

KxIFS::KxIFS()
{
  SetClassName("KxIFS");
}

// Delegates to the default constructor so that the class name is set and the array pointers are
// null before Copy clears and fills them. A constructor cannot return Copy's result, so a failed
// copy shows only as a set without polygons.
KxIFS::KxIFS(const KxIFS& other) : KxIFS()
{
  Copy(other);
}

KxIFS::~KxIFS()
{
  Clear();
}

void KxIFS::Reserved() {}

// ---------------------------------------------------------------- storage

bool KxIFS::Allocate(int numPolygons, int numConnects, bool withElements, int numElementFlags,
                     bool withFaces, bool constantSize, bool setPolygonCount)
{
  const char* name = "KxIFS::Allocate()";
  // With setPolygonCount the set counts numPolygons at once, which suits arrays written directly.
  // AddPolygon raises the count itself, so filling through it needs false: reserving 10 with true
  // and then adding 10 polygons would report 20.
  m_iNumPolygons = setPolygonCount ? numPolygons : 0;
  if (constantSize)
    Drop(m_paiPolygonStart);
  else if (!Ensure(m_paiPolygonStart))
    return KxReportAllocError(name, kFile, __LINE__);
  if (!withElements)
    Drop(m_paiPolygonToElement);
  else if (!Ensure(m_paiPolygonToElement))
    return KxReportAllocError(name, kFile, __LINE__);
  if (!Reserve(m_aiConnects, numConnects)) return KxReportAllocError(name, kFile, __LINE__);
  if (m_paiPolygonStart && !Reserve(*m_paiPolygonStart, numPolygons))
    return KxReportAllocError(name, kFile, __LINE__);
  if (constantSize) {
    Drop(m_paubPolygonNodeCount);
  } else if (!Ensure(m_paubPolygonNodeCount) || !Reserve(*m_paubPolygonNodeCount, numPolygons)) {
    return KxReportAllocError(name, kFile, __LINE__);
  }
  // The face array goes in every case, so faces of an earlier fill cannot outlive their polygons.
  // It is made again only inside the withElements branch, so withFaces alone has no effect.
  Drop(m_paubPolygonFace);
  if (withElements) {
    if (!Reserve(*m_paiPolygonToElement, numPolygons))
      return KxReportAllocError(name, kFile, __LINE__);
    if (withFaces && (!Ensure(m_paubPolygonFace) || !Reserve(*m_paubPolygonFace, numPolygons)))
      return KxReportAllocError(name, kFile, __LINE__);
  }
  // A number below 1 leaves an existing flag array as it is, contents included.
  if (numElementFlags >= 1) {
    Drop(m_paubElementFlags);
    if (!Ensure(m_paubElementFlags) || !m_paubElementFlags->Alloc(numElementFlags, -1, true))
      return KxReportAllocError(name, kFile, __LINE__);
    m_paubElementFlags->SetAll(0);
  }
  return true;
}

// A face set of one constant polygon size keeps no per-polygon starts or counts. Before
// it can take polygons of another size it needs them for the polygons it already holds.
bool KxIFS::EnsureStartAndCountArrays()
{
  if (m_paiPolygonStart && m_paubPolygonNodeCount) return true;
  if (!Ensure(m_paiPolygonStart) || !Ensure(m_paubPolygonNodeCount)) return false;
  int n = m_iNumPolygons;
  // Without polygons both arrays stay as empty objects rather than null, so that the adding
  // methods, which test the pointers, write entries from the first polygon on.
  if (n < 1) {
    m_paiPolygonStart->Free();
    m_paubPolygonNodeCount->Free();
    return true;
  }
  if (!m_paiPolygonStart->Alloc(n, -1, true) || !m_paubPolygonNodeCount->Alloc(n, -1, true)) {
    // Both arrays go together, so the set falls back to its constant size. A start array left
    // alone would be preferred by GetPolygonStart although its entries were not filled in.
    Drop(m_paiPolygonStart);
    Drop(m_paubPolygonNodeCount);
    return false;
  }
  // Only 1 to 4 is a real constant size. The undetermined value 0 and the mixed value 255 both
  // give polygons without nodes here.
  int size =
      m_iConstNumPolygonNodes >= 1 && m_iConstNumPolygonNodes <= 4 ? m_iConstNumPolygonNodes : 0;
  // Four polygons of constant size 3 get starts 0, 3, 6, 9 and counts 3, 3, 3, 3.
  for (int i = 0; i < n; i++) {
    (*m_paiPolygonStart)[i] = i * size;
    (*m_paubPolygonNodeCount)[i] = static_cast<unsigned char>(size);
  }
  return true;
}

// Makes room in the per-polygon arrays only: the connectivity is enlarged by AppendPolygonEntries,
// and m_iNumPolygons stays as it was. A request equal to the current count returns before the
// start and count arrays are ensured, so a caller that relies on them must ask for a different
// number, as Append and Merge do.
bool KxIFS::ReallocGrow(int numPolygons)
{
  const char* name = "KxIFS::ReallocGrow()";
  if (numPolygons == m_iNumPolygons) return true;
  if (!EnsureStartAndCountArrays()) return KxReportAllocError(name, kFile, __LINE__);
  if (!Regrow(*m_paubPolygonNodeCount, numPolygons) || !Regrow(*m_paiPolygonStart, numPolygons))
    return KxReportAllocError(name, kFile, __LINE__);
  if (m_paiPolygonToElement && !Regrow(*m_paiPolygonToElement, numPolygons))
    return KxReportAllocError(name, kFile, __LINE__);
  if (m_paubPolygonFace && !Regrow(*m_paubPolygonFace, numPolygons))
    return KxReportAllocError(name, kFile, __LINE__);
  return true;
}

void KxIFS::Clear()
{
  m_aiConnects.Free();
  Drop(m_paiPolygonStart);
  Drop(m_paubPolygonNodeCount);
  Drop(m_paiSizeGroupFirst);
  Drop(m_paiSizeGroupCount);
  Drop(m_paiPolygonToElement);
  Drop(m_paubPolygonFace);
  Drop(m_paubElementFlags);
  m_iNumPolygons = 0;
}

bool KxIFS::Copy(const KxIFS& other)
{
  // Must come before Clear, which would otherwise empty the source as well.
  if (&other == this) return true;
  Clear();
  m_iConstNumPolygonNodes = 0;
  m_aiConnects = other.m_aiConnects;
  bool ok = m_aiConnects.GetCount() == other.m_aiConnects.GetCount();
  ok = ok && CopyOptional(m_paiPolygonStart, other.m_paiPolygonStart);
  if (ok && other.m_paiPolygonStart)
    ok = CopyOptional(m_paubPolygonNodeCount, other.m_paubPolygonNodeCount);
  ok = ok && CopyOptional(m_paiSizeGroupFirst, other.m_paiSizeGroupFirst);
  ok = ok && CopyOptional(m_paiSizeGroupCount, other.m_paiSizeGroupCount);
  ok = ok && CopyOptional(m_paiPolygonToElement, other.m_paiPolygonToElement);
  if (ok && other.m_paiPolygonToElement)
    ok = CopyOptional(m_paubPolygonFace, other.m_paubPolygonFace);
  ok = ok && CopyOptional(m_paubElementFlags, other.m_paubElementFlags);
  if (!ok) {
    Clear();
    return KxReportAllocError("KxIFS::Copy()", kFile, __LINE__);
  }
  // The constant size and polygon count are taken over last, once all arrays have arrived. A
  // failed copy therefore keeps 0 for both, and Append recognises it by the polygon count.
  m_iConstNumPolygonNodes = other.m_iConstNumPolygonNodes;
  m_iNumPolygons = other.m_iNumPolygons;
  return true;
}

// ---------------------------------------------------------------- filling

bool KxIFS::AddPolygon(const int* nodes, int count, int element)
{
  // Tested before any array is touched, so a refused polygon leaves the set unchanged.
  if (count > KX_IFS_MAX_POLYGON_NODES) return false;
  // The start is the connectivity length before this polygon's nodes go in, so this has to precede
  // adding them. With 7 entries held, a quadrilateral gets start 7 and the next polygon start 11.
  if (m_paiPolygonStart) m_paiPolygonStart->Add(m_aiConnects.GetCount());
  if (m_paubPolygonNodeCount) m_paubPolygonNodeCount->Add(static_cast<unsigned char>(count));
  if (element >= 0 && m_paiPolygonToElement) m_paiPolygonToElement->Add(element);
  if (count > 0) m_aiConnects.AddGrow(nodes, count);
  m_iNumPolygons++;
  return true;
}

bool KxIFS::AddPolygon(const int* elementNodes, const unsigned char* localNodes, int count,
                       int element, int face)
{
  if (count > KX_IFS_MAX_POLYGON_NODES) return false;
  if (m_paiPolygonStart) m_paiPolygonStart->Add(m_aiConnects.GetCount());
  if (m_paubPolygonNodeCount) m_paubPolygonNodeCount->Add(static_cast<unsigned char>(count));
  if (element >= 0 && m_paiPolygonToElement) m_paiPolygonToElement->Add(element);
  if (m_paubPolygonFace) m_paubPolygonFace->Add(static_cast<unsigned char>(face));
  // The local numbers select from the element's node list: with elementNodes 10, 11, 12, 13 and
  // localNodes 0, 2, 3 the polygon becomes 10, 12, 13.
  for (int k = 0; k < count; k++) m_aiConnects.Add(elementNodes[localNodes[k]]);
  m_iNumPolygons++;
  return true;
}

// Leaves m_iConstNumPolygonNodes alone. GetPolygonFromConnectIndex looks at that value before the
// starts, so after adding polygons of another size to a constant-size set the caller has to run
// UpdateConstNumPolygonNodes.
bool KxIFS::AddGrowPolygon(const int* nodes, int count, int element)
{
  if (count > KX_IFS_MAX_POLYGON_NODES) return false;
  // A constant-size face set that already holds polygons needs their entries too.
  if ((m_iNumPolygons == 0 || (!m_paiPolygonStart && !m_paubPolygonNodeCount)) &&
      !EnsureStartAndCountArrays())
    return KxReportAllocError("KxIFS::AddGrowPolygon()", kFile, __LINE__);
  // Each step runs only if the one before it succeeded, and the polygon count rises last. A failed
  // call can leave per-polygon entries beyond the count; AppendPolygonEntries cuts such extras off
  // before it writes.
  bool ok = true;
  if (m_paiPolygonStart) ok = m_paiPolygonStart->Add(m_aiConnects.GetCount());
  if (ok && m_paubPolygonNodeCount)
    ok = m_paubPolygonNodeCount->Add(static_cast<unsigned char>(count));
  if (ok && element >= 0 && m_paiPolygonToElement) ok = m_paiPolygonToElement->Add(element);
  if (ok && count > 0) ok = m_aiConnects.AddGrow(nodes, count);
  if (!ok) return KxReportAllocError("KxIFS::AddGrowPolygon()", kFile, __LINE__);
  m_iNumPolygons++;
  return true;
}

// ---------------------------------------------------------------- editing

void KxIFS::RemovePolygon(int i)
{
  RemovePolygons(i, 1);
}

void KxIFS::RemovePolygons(int first, int count)
{
  // A range that does not lie wholly inside the set is ignored, not clipped.
  if (count < 1 || first < 0 || first + count > m_iNumPolygons) return;
  // Start and node total have to be read before anything is removed, since both come from the
  // arrays that are cut below.
  int start = GetPolygonStart(first);
  int total = 0;
  for (int i = first; i < first + count; i++) total += GetPolygonNodeCount(i);
  if (total > 0) m_aiConnects.Remove(start, total);
  if (m_paubPolygonNodeCount) m_paubPolygonNodeCount->Remove(first, count);
  if (m_paiPolygonToElement && m_paiPolygonToElement->GetCount() > first)
    m_paiPolygonToElement->Remove(first, count);
  if (m_paubPolygonFace && m_paubPolygonFace->GetCount() > first)
    m_paubPolygonFace->Remove(first, count);
  if (m_paiPolygonStart) {
    m_paiPolygonStart->Remove(first, count);
    // The polygons behind the gap have moved down to index first, and their nodes have moved
    // forward by the number removed. With starts 0, 3, 7 and sizes 3, 4, 3, removing polygon 1
    // takes out 4 nodes and turns the last start from 7 into 3.
    for (int i = first; i < m_paiPolygonStart->GetCount(); i++) (*m_paiPolygonStart)[i] -= total;
  }
  m_iNumPolygons -= count;
}

// ---------------------------------------------------------------- derived arrays

bool KxIFS::CreatePolygonStartArray()
{
  if (!Ensure(m_paiPolygonStart))
    return KxReportAllocError("KxIFS::CreatePolygonStartArray()", kFile, __LINE__);
  if (m_iNumPolygons < 1) {
    m_paiPolygonStart->Free();
    return true;
  }
  if (!m_paiPolygonStart->Alloc(m_iNumPolygons, -1, true))
    return KxReportAllocError("KxIFS::CreatePolygonStartArray()", kFile, __LINE__);
  int size =
      m_iConstNumPolygonNodes >= 1 && m_iConstNumPolygonNodes <= 4 ? m_iConstNumPolygonNodes : 0;
  // The running sum takes the stored counts when there are any and the constant size otherwise:
  // counts 3, 4, 3 give starts 0, 3, 7.
  int running = 0;
  for (int i = 0; i < m_iNumPolygons; i++) {
    (*m_paiPolygonStart)[i] = running;
    running += m_paubPolygonNodeCount ? (*m_paubPolygonNodeCount)[i] : size;
  }
  return true;
}

bool KxIFS::CreatePolygonNodeCountArray()
{
  if (!m_paiPolygonStart) return false;
  int n = m_iNumPolygons;
  const int* starts = m_paiPolygonStart->GetData();
  // Checks every polygon before allocating or replacing anything. A polygon ends where the next
  // one starts, and the last ends with the connectivity: starts 0, 3, 7 with 10 entries mean sizes
  // 3, 4, 3.
  for (int i = 0; i < n; i++) {
    // The wider type keeps the differences below from overflowing when the starts hold extreme
    // values.
    const long long next = i + 1 < n ? starts[i + 1] : m_aiConnects.GetCount();
    if (next - starts[i] < 0 || next - starts[i] > KX_IFS_MAX_POLYGON_NODES) return false;
  }
  KxUbyteArray* counts = new (std::nothrow) KxUbyteArray;
  if (!counts || (n > 0 && !counts->Alloc(n, -1, true))) {
    delete counts;
    return KxReportAllocError("KxIFS::CreatePolygonNodeCountArray()", kFile, __LINE__);
  }
  for (int i = 0; i < n; i++) {
    int next = i + 1 < n ? starts[i + 1] : m_aiConnects.GetCount();
    (*counts)[i] = static_cast<unsigned char>(next - starts[i]);
  }
  // The old array is given up only now that the new one is complete, so each failure above leaves
  // it in place.
  delete m_paubPolygonNodeCount;
  m_paubPolygonNodeCount = counts;
  return true;
}

bool KxIFS::UpdateConstNumPolygonNodes()
{
  // Mixed is the answer until proven otherwise, so each early return below, the false one
  // included, leaves 255. An empty set ends up with 255 too.
  m_iConstNumPolygonNodes = KX_IFS_MIXED_SIZES;
  int n = m_iNumPolygons;
  if (n < 1) return true;
  if (!m_paiPolygonStart || m_paiPolygonStart->GetCount() < n) return false;
  const int* starts = m_paiPolygonStart->GetData();
  // The last polygon supplies the size that the others have to match. Starts 0, 3, 6 with 9
  // entries give 3; with 10 entries the last size is 4, the first difference is 3, and the set
  // stays mixed.
  int size = m_aiConnects.GetCount() - starts[n - 1];
  // Polygons of five or more nodes count as mixed even if all are equal, because the queries
  // accept only 1 to 4 as a constant size.
  if (size < 1 || size > 4) return true;
  for (int i = 0; i + 1 < n; i++)
    if (starts[i + 1] - starts[i] != size) return true;
  m_iConstNumPolygonNodes = size;
  return true;
}

bool KxIFS::DetermineConstNumPolygonNodes()
{
  // The update always leaves a value other than 0, so repeated calls do not scan the starts again
  // until something sets the size back to 0.
  if (m_iConstNumPolygonNodes == 0) UpdateConstNumPolygonNodes();
  return true;
}

// ---------------------------------------------------------------- queries

int KxIFS::GetPolygonStart(int i) const
{
  // The start array takes precedence over the constant size. The index is not checked, here or in
  // GetPolygonNodeCount; callers keep it within the polygon count.
  if (m_paiPolygonStart) return (*m_paiPolygonStart)[i];
  if (m_iConstNumPolygonNodes >= 1 && m_iConstNumPolygonNodes <= 4)
    return i * m_iConstNumPolygonNodes;
  return 0;
}

int KxIFS::GetPolygonNodeCount(int i) const
{
  if (m_paubPolygonNodeCount) return (*m_paubPolygonNodeCount)[i];
  // Without counts only a real constant size describes the polygons; 0 and 255 do not.
  if (m_iConstNumPolygonNodes >= 1 && m_iConstNumPolygonNodes <= 4) return m_iConstNumPolygonNodes;
  return 0;
}

// The pointer leads straight into the connectivity storage, so it must not be kept across calls
// that add, insert or remove nodes.
int* KxIFS::GetPolygonNodes(int i)
{
  return m_aiConnects.GetData() + GetPolygonStart(i);
}

const int* KxIFS::GetPolygonNodes(int i) const
{
  return m_aiConnects.GetData() + GetPolygonStart(i);
}

// Replaces the connectivity only. Starts, counts and the polygon count stay, and the caller has to
// bring them into line with the new entries.
bool KxIFS::SetConnects(const KxIntArray& connects)
{
  m_aiConnects = connects;
  return m_aiConnects.GetCount() == connects.GetCount();
}

void KxIFS::SetPolygonStartArray(KxIntArray* starts)
{
  // Handing in the array already held must not delete it. The count array is not adapted to new
  // starts; CreatePolygonNodeCountArray derives it from them.
  if (starts != m_paiPolygonStart) delete m_paiPolygonStart;
  m_paiPolygonStart = starts;
  m_iNumPolygons = starts ? starts->GetCount() : 0;
}

const unsigned char* KxIFS::GetPolygonNodeCountData() const
{
  return m_paubPolygonNodeCount ? m_paubPolygonNodeCount->GetData() : nullptr;
}

// Unlike SetPolygonStartArray, this leaves the polygon count unchanged.
void KxIFS::SetPolygonToElementArray(KxIntArray* elements)
{
  if (elements != m_paiPolygonToElement) delete m_paiPolygonToElement;
  m_paiPolygonToElement = elements;
}

int KxIFS::GetPolygonElement(int i) const
{
  // The limit is the array's own length, not the polygon count, because polygons added with a
  // negative element leave the array shorter. Such polygons read as -1, no element.
  if (!m_paiPolygonToElement || i < 0 || i >= m_paiPolygonToElement->GetCount()) return -1;
  return (*m_paiPolygonToElement)[i];
}

const unsigned char* KxIFS::GetPolygonFaceData() const
{
  return m_paubPolygonFace ? m_paubPolygonFace->GetData() : nullptr;
}

int KxIFS::GetPolygonFace(int i) const
{
  // 255 stands for no face, so a stored face number is distinguishable from it only up to 254.
  if (!m_paubPolygonFace || i < 0 || i >= m_paubPolygonFace->GetCount()) return 255;
  return (*m_paubPolygonFace)[i];
}

int KxIFS::GetNumElementFlags() const
{
  return m_paubElementFlags ? m_paubElementFlags->GetCount() : 0;
}

unsigned char* KxIFS::GetElementFlagData() const
{
  return m_paubElementFlags ? m_paubElementFlags->GetData() : nullptr;
}

void KxIFS::AttachElementFlags(unsigned char* buffer, int count)
{
  // Needs a flag array to exist already, as Allocate creates for at least one flag. Without one
  // the call does nothing and the buffer is not handed over.
  if (m_paubElementFlags) m_paubElementFlags->Attach(buffer, count);
}

int KxIFS::GetPolygonFromConnectIndex(int c) const
{
  int n = m_iNumPolygons;
  if (c < 0 || c >= m_aiConnects.GetCount() || n < 1) return -1;
  if (m_iConstNumPolygonNodes >= 1 && m_iConstNumPolygonNodes <= 4) {
    int size = m_paubPolygonNodeCount && m_paubPolygonNodeCount->GetCount() > 0
                   ? (*m_paubPolygonNodeCount)[0]
                   : m_iConstNumPolygonNodes;
    if (size < 1) return -1;
    // With equal sizes a division finds the polygon: entry 7 of a triangle set lies in polygon 2.
    // The test below turns away entries behind the last polygon.
    int p = c / size;
    return p < n ? p : -1;
  }
  if (!m_paiPolygonStart || m_paiPolygonStart->GetCount() < n) return -1;
  const int* starts = m_paiPolygonStart->GetData();
  // The search below would assign surplus entries to the last polygon, so they have to be turned
  // away first.
  if (c >= starts[n - 1] + GetPolygonNodeCount(n - 1)) return -1;
  // The last polygon whose start is at or before c: polygons without nodes share their
  // successor's start, so this also steps past them.
  int lo = 0, hi = n - 1;
  while (lo < hi) {
    // Rounds up so that the search ends: with lo and hi adjacent, rounding down would give mid
    // equal to lo and lo = mid would repeat forever. For starts 0, 3, 3, 7 and entry 4, mid is 2
    // and lo becomes 2; then mid is 3, 7 is too large, hi becomes 2, and polygon 2 is found, past
    // the empty polygon 1.
    int mid = lo + (hi - lo + 1) / 2;
    if (starts[mid] <= c)
      lo = mid;
    else
      hi = mid - 1;
  }
  return lo;
}

bool KxIFS::GetPolygonSizeHistogram(KxIntArray& out) const
{
  out.Free();
  // Entry 0 exists even for an empty set, and the array then grows to the largest size met. Sizes
  // 3, 4, 3 give 0, 0, 0, 2, 1.
  if (!out.Add(0)) return false;
  for (int i = 0; i < m_iNumPolygons; i++) {
    int size = GetPolygonNodeCount(i);
    while (out.GetCount() <= size)
      if (!out.Add(0)) return false;
    out[size]++;
  }
  return true;
}

bool KxIFS::ComputeBoundingBox(const KxNodes& nodes, KxBoundingBox& box) const
{
  box.Reset();
  const KxVectorArray* coordinates = nodes.GetCoordinates();
  if (coordinates) {
    const KxVector* p = coordinates->GetData();
    // Runs over the whole connectivity without regard to polygon limits. Node indices are not
    // checked, so each must lie inside the coordinate array.
    for (int c = 0; c < m_aiConnects.GetCount(); c++) box.Add(p[m_aiConnects[c]]);
  }
  box.flag = 0;
  return true;
}

// Does not reset the box, so calls for several polygons accumulate into one; the caller resets it
// beforehand.
void KxIFS::AddPolygonToBoundingBox(int i, const KxNodes& nodes, KxBoundingBox& box) const
{
  const KxVectorArray* coordinates = nodes.GetCoordinates();
  if (!coordinates) return;
  const KxVector* p = coordinates->GetData();
  const int* polygon = GetPolygonNodes(i);
  for (int k = 0; k < GetPolygonNodeCount(i); k++) box.Add(p[polygon[k]]);
}

// ---------------------------------------------------------------- whole face sets

// Writes the other face set's per-polygon entries and nodes behind this one's; the room
// was made by ReallocGrow.
bool KxIFS::AppendPolygonEntries(const KxIFS& other, int nodeOffset)
{
  // Start and count arrays are used without a null test, so ReallocGrow must have ensured them.
  // The connectivity length is noted first because each copied start is shifted by it: with 6
  // entries held, starts 0 and 3 become 6 and 9, and with nodeOffset 100 node 2 becomes 102.
  int n = other.m_iNumPolygons;
  int base = m_aiConnects.GetCount();
  bool ok = true;
  // Every per-polygon array must end at this face set's last polygon before the other's
  // entries go behind it: extra entries go, an element or face array left short by
  // polygons added without an element is padded with "none".
  int have = m_iNumPolygons;
  if (m_paiPolygonStart->GetCount() > have)
    m_paiPolygonStart->Remove(have, m_paiPolygonStart->GetCount() - have);
  if (m_paubPolygonNodeCount->GetCount() > have)
    m_paubPolygonNodeCount->Remove(have, m_paubPolygonNodeCount->GetCount() - have);
  if (m_paiPolygonToElement) {
    if (m_paiPolygonToElement->GetCount() > have)
      m_paiPolygonToElement->Remove(have, m_paiPolygonToElement->GetCount() - have);
    while (ok && m_paiPolygonToElement->GetCount() < have) ok = m_paiPolygonToElement->Add(-1);
  }
  if (m_paubPolygonFace) {
    if (m_paubPolygonFace->GetCount() > have)
      m_paubPolygonFace->Remove(have, m_paubPolygonFace->GetCount() - have);
    while (ok && m_paubPolygonFace->GetCount() < have) ok = m_paubPolygonFace->Add(255);
  }
  for (int i = 0; i < n && ok; i++) {
    // Reading through the getters lets a source of constant size be appended as well, although it
    // has no arrays of its own.
    ok = m_paiPolygonStart->Add(base + other.GetPolygonStart(i)) &&
         m_paubPolygonNodeCount->Add(static_cast<unsigned char>(other.GetPolygonNodeCount(i)));
    // A source without elements contributes -1 here, and one without faces 255 below. If this set
    // keeps no element array, the source's elements are not taken over.
    if (ok && m_paiPolygonToElement) ok = m_paiPolygonToElement->Add(other.GetPolygonElement(i));
    if (ok && m_paubPolygonFace)
      ok = m_paubPolygonFace->Add(static_cast<unsigned char>(other.GetPolygonFace(i)));
  }
  int total = other.m_aiConnects.GetCount();
  // All room for the nodes is made in one step, which is why the loop below adds them without
  // testing each result.
  if (ok && total > 0) ok = m_aiConnects.Resize(base + total, m_aiConnects.GetGrowBySetting());
  if (!ok) return false;
  for (int c = 0; c < total; c++) m_aiConnects.Add(other.m_aiConnects[c] + nodeOffset);
  // Raised only at the end, so after a failure the new per-polygon entries lie beyond the count
  // and the next append removes them.
  m_iNumPolygons += n;
  return true;
}

bool KxIFS::Append(const KxIFS& other, int nodeOffset)
{
  if (other.m_iNumPolygons < 1 || other.m_aiConnects.GetCount() < 1) return true;
  // Appending a set to itself would read arrays while they grow, so a copy serves as the source.
  // The inner call sees a different object and does not come back here.
  if (&other == this) {
    KxIFS* copy = new (std::nothrow) KxIFS(other);
    // The source has at least one polygon at this point, so a copy that failed and was cleared
    // shows by its differing count.
    if (!copy || copy->m_iNumPolygons != other.m_iNumPolygons) {
      delete copy;
      return KxReportAllocError("KxIFS::Append()", kFile, __LINE__);
    }
    KxRefCountClass::AddRef(copy);
    bool ok = Append(*copy, nodeOffset);
    KxRefCountClass::Release(copy);
    return ok;
  }
  if (!ReallocGrow(m_iNumPolygons + other.m_iNumPolygons)) return false;
  if (!AppendPolygonEntries(other, nodeOffset))
    return KxReportAllocError("KxIFS::Append()", kFile, __LINE__);
  UpdateConstNumPolygonNodes();
  return true;
}

bool KxIFS::Merge(const KxIFS* const* sets, int numSets, const KxIntArray& nodeOffsets)
{
  if (numSets < 1 || numSets != nodeOffsets.GetCount()) return false;
  int polygons = 0, connects = 0;
  // The first pass adds up the polygons so that room is made once for all sets. A null set is
  // skipped but still occupies its place in nodeOffsets.
  for (int k = 0; k < numSets; k++) {
    if (!sets[k]) continue;
    if (sets[k] == this) return false;  // would read what it is writing
    polygons += sets[k]->m_iNumPolygons;
    connects += sets[k]->m_aiConnects.GetCount();
  }
  if (polygons == 0 || connects == 0) return true;
  if (!ReallocGrow(m_iNumPolygons + polygons)) return false;
  for (int k = 0; k < numSets; k++) {
    if (!sets[k] || sets[k]->m_iNumPolygons < 1) continue;
    // Sets appended before a failure stay in; nothing is rolled back.
    if (!AppendPolygonEntries(*sets[k], nodeOffsets[k]))
      return KxReportAllocError("KxIFS::Merge()", kFile, __LINE__);
  }
  UpdateConstNumPolygonNodes();
  return true;
}

// ---------------------------------------------------------------- polygon records

// Face sets take polygons by their node lists; a polygon that carries node records only
// contributes no nodes rather than a count that disagrees with the connectivity.
int KxIFS::ListedNodeCount(const KxPolygon& polygon)
{
  const KxIntArray* nodes = polygon.GetNodes();
  return nodes ? nodes->GetCount() : 0;
}

bool KxIFS::AddPolygons(const KxPolygon* polygons, int count)
{
  const char* name = "KxIFS::AddPolygons()";
  if (count < 1) return true;
  if (!EnsureStartAndCountArrays()) return KxReportAllocError(name, kFile, __LINE__);
  int total = 0;
  // All sizes are checked before the first polygon is stored, so one polygon that is too long
  // refuses the whole list.
  for (int p = 0; p < count; p++) {
    if (ListedNodeCount(polygons[p]) > KX_IFS_MAX_POLYGON_NODES) return false;
    total += ListedNodeCount(polygons[p]);
  }
  int n = m_iNumPolygons;
  // The first polygon alone decides whether a set without an element array gets one.
  if (!m_paiPolygonToElement && polygons[0].GetElement() >= 0) {
    // Polygons already held get "no element".
    if (!Ensure(m_paiPolygonToElement) || (n > 0 && !m_paiPolygonToElement->Alloc(n, -1, true)))
      return KxReportAllocError(name, kFile, __LINE__);
    if (n > 0) m_paiPolygonToElement->SetAll(-1);
  }
  bool ok = Regrow(m_aiConnects, m_aiConnects.GetCount() + total) &&
            Regrow(*m_paiPolygonStart, n + count) && Regrow(*m_paubPolygonNodeCount, n + count);
  if (ok && m_paiPolygonToElement) ok = Regrow(*m_paiPolygonToElement, n + count);
  if (ok && m_paubPolygonFace) ok = Regrow(*m_paubPolygonFace, n + count);
  if (!ok) return KxReportAllocError(name, kFile, __LINE__);
  for (int p = 0; p < count; p++) {
    const KxPolygon& polygon = polygons[p];
    int size = ListedNodeCount(polygon);
    m_paiPolygonStart->Add(m_aiConnects.GetCount());
    m_paubPolygonNodeCount->Add(static_cast<unsigned char>(size));
    if (m_paiPolygonToElement) m_paiPolygonToElement->Add(polygon.GetElement());
    // Polygon records carry no face number, so an existing face array gets "none" to stay level
    // with the polygons.
    if (m_paubPolygonFace) m_paubPolygonFace->Add(255);
    const KxIntArray* nodes = polygon.GetNodes();
    if (nodes && size > 0) m_aiConnects.AddGrow(nodes->GetData(), size);
    // A new set still has the undetermined size 0, so even a list of triangles only makes it 255;
    // UpdateConstNumPolygonNodes can find the 3 afterwards.
    if (size != m_iConstNumPolygonNodes) m_iConstNumPolygonNodes = KX_IFS_MIXED_SIZES;
  }
  m_iNumPolygons += count;
  return true;
}

bool KxIFS::AddPolygons(const KxPolygon& polygon)
{
  return AddPolygons(&polygon, 1);
}

bool KxIFS::GetPolygon(int i, KxPolygon& out) const
{
  if (i < 0 || i >= m_iNumPolygons) return false;
  if (!out.Set(GetPolygonNodes(i), GetPolygonNodeCount(i))) return false;
  out.SetElement(GetPolygonElement(i));
  return true;
}

bool KxIFS::SetPolygon(int i, const KxPolygon& polygon)
{
  const char* name = "KxIFS::SetPolygon()";
  if (i < 0 || i >= m_iNumPolygons) return false;
  int size = ListedNodeCount(polygon);
  if (size > KX_IFS_MAX_POLYGON_NODES) return false;
  int old = GetPolygonNodeCount(i);
  // A polygon of unchanged size fits the constant-size form too, so the per-polygon arrays are
  // made only when the size changes.
  if (size != old && !EnsureStartAndCountArrays()) return KxReportAllocError(name, kFile, __LINE__);
  int start = GetPolygonStart(i);
  // The new nodes are collected before the old ones are removed, so running out of memory here
  // leaves the polygon as it was.
  KxIntArray replacement;
  const KxIntArray* nodes = polygon.GetNodes();
  if (nodes && size > 0 && !replacement.Set(nodes->GetData(), size))
    return KxReportAllocError(name, kFile, __LINE__);
  if (old > 0) m_aiConnects.Remove(start, old);
  if (size > 0 && !m_aiConnects.Insert(start, replacement))
    return KxReportAllocError(name, kFile, __LINE__);
  // Later polygons move by the difference in size: with starts 0, 3, 6, changing polygon 0 from 3
  // to 4 nodes gives 0, 4, 7.
  if (m_paiPolygonStart && size != old)
    for (int k = i + 1; k < m_paiPolygonStart->GetCount(); k++)
      (*m_paiPolygonStart)[k] += size - old;
  if (m_paubPolygonNodeCount) (*m_paubPolygonNodeCount)[i] = static_cast<unsigned char>(size);
  if (m_paiPolygonToElement && i < m_paiPolygonToElement->GetCount())
    (*m_paiPolygonToElement)[i] = polygon.GetElement();
  if (size != m_iConstNumPolygonNodes) m_iConstNumPolygonNodes = KX_IFS_MIXED_SIZES;
  return true;
}
