// Face-set clean-up and polygon order: unused nodes, coincident polygon pairs, repeated
// nodes, and contiguous runs of polygons by size for drawing.
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <new>

#include "KxAPISwitches.h"
#include "KxIFS_p.h"
#include "KxArray.h"
#include "KxGeometryMath.h"
#include "KxIFS.h"
#include "KxNodes.h"
#include "KxOSort.h"

namespace {

using kx_ifs::kFile;

// Marks start at this value. A polygon that shares a bucket but finds no equal keeps it, and the
// later filter drops only kRemove, so undecided and alone polygons both stay.
const unsigned char kUndecided = 255;
const unsigned char kAlone = 1;
const unsigned char kRemove = 0;

// Group of a polygon size in the size tables: 0..3 for 1..4 nodes, 4 for more, -1 for
// none.
int SizeGroup(int size)
{
  if (size < 1) return -1;
  return size > 4 ? 4 : size - 1;
}

// Same node count and the same nodes as multisets: a polygon that repeats a node is not
// the same as one that lists another node instead.
bool SameNodes(const int* a, const int* b, int count)
{
  // A node count fits in a byte, so 255 entries are enough. Sorting works on copies because the
  // polygon's own node order must survive. {4, 7, 9} equals {9, 7, 4}, while {4, 4, 7} and {4, 7,
  // 7} differ after sorting.
  int sa[255], sb[255];
  std::copy(a, a + count, sa);
  std::copy(b, b + count, sb);
  std::sort(sa, sa + count);
  std::sort(sb, sb + count);
  return std::equal(sa, sa + count, sb);
}

// Polygons of one bucket: every pair of still undecided equal polygons is marked for
// removal; a polygon alone in its bucket is marked alone.
void ProcessPolygonBucket(const KxIFS& ifs, const KxHashItem* head, unsigned char* marks)
{
  if (!head) return;
  if (!head->m_pNext) {
    marks[head->m_iValue] = kAlone;
    return;
  }
  // Compares the chain pairwise, so the cost grows with the square of its length. With equal
  // polygons 3, 8 and 12 in one chain, the pass for 3 marks all three; an odd number of copies
  // therefore leaves none behind.
  for (const KxHashItem* p = head; p; p = p->m_pNext) {
    const int i = p->m_iValue;
    const int count = ifs.GetPolygonNodeCount(i);
    if (marks[i] != kUndecided) continue;
    // Still compared once marked, so every further copy goes as well.
    for (const KxHashItem* q = p->m_pNext; q; q = q->m_pNext) {
      const int j = q->m_iValue;
      if (marks[j] != kUndecided || ifs.GetPolygonNodeCount(j) != count) continue;
      // Two polygons without nodes count as equal, and their node pointers are not read.
      if (count == 0 || SameNodes(ifs.GetPolygonNodes(i), ifs.GetPolygonNodes(j), count)) {
        marks[i] = kRemove;
        marks[j] = kRemove;
      }
    }
  }
}

// Each polygon sits in exactly one bucket, so bucket ranges running in parallel write different
// entries of marks and need no lock. The chains themselves are only read.
struct KxTBBHashProcessIFSBuckets {
  const KxIFS* ifs;
  const KxHash* hash;
  unsigned char* marks;

  void operator()(const tbb::blocked_range<int>& range) const
  {
    for (int b = range.begin(); b != range.end(); ++b)
      ProcessPolygonBucket(*ifs, hash->m_ppBuckets[b], marks);
  }
};

using kx_ifs::Ensure;

template <class A>
void TrimTo(A& array, int count)
{
  // Remove takes a start and a number of entries. An array already at or below the wanted length
  // is left alone.
  if (array.GetCount() > count) array.Remove(count, array.GetCount() - count);
}

}  // namespace

bool KxIFS::AddCleanPolygon(bool removeRepeats, bool allowLine, const int* nodes, int count,
                            int element)
{
  // The count is stored in a byte.
  if (count > 255) return false;
  int kept[255];
  int n = KxRemoveRepeatedPolygonNodes(nodes, count, removeRepeats, kept);
  // A polygon that shrinks to two nodes becomes a line only if allowLine is set, whereas input
  // given as two distinct nodes passes either way. Anything left with fewer than two nodes is
  // refused.
  if (n < 2 || (n == 2 && count > 2 && !allowLine)) return false;
  return AddPolygon(kept, n, element);
}

// Copies the nodes that polygons still use to their new, gap-free indices. The same object may be
// passed as input and output.
bool KxIFS::RemoveUnusedNodes(const KxNodes& in, KxNodes& out)
{
  static const char kFunction[] = "KxIFS::RemoveUnusedNodes()";
  // Without polygons every node is unused, so the output is simply emptied.
  if (m_iNumPolygons < 1) return out.SetNumNodes(0);
  const int numIn = in.GetNumNodes();
  KxIntArray map;
  int highest = -1;
  if (numIn < 1 || !m_aiConnects.CompactIndices(numIn - 1, &map, &highest)) return false;
  // New indices run from 0 to highest. If nodes 2 and 5 are the only ones used and map to 0 and 1,
  // highest is 1 and two nodes remain.
  const int m = highest + 1;
  KxNodes* receiver = &out;
  // Resizing the output would change the input before it has been read, so in that case the nodes
  // are gathered in a temporary and copied back at the end. The temporary gets ID and source index
  // arrays only where the input has them.
  if (&in == &out) {
    receiver =
        new (std::nothrow) KxNodes(in.GetIDArray() != nullptr, in.GetSourceIndexArray() != nullptr);
    if (!receiver) return KxReportAllocError(kFunction, kFile, __LINE__);
  }
  // Holds the temporary so that the early returns below release it; it stays null when the
  // caller's own object is the receiver.
  KxRefPtr<KxNodes> temporary(receiver != &out ? receiver : nullptr);
  if (!receiver->SetNumNodes(m) || (m > 0 && !receiver->GetCoordinates())) return false;
  const KxVector* from = in.GetCoordinates()->GetData();
  KxVector* to = receiver->GetCoordinates()->GetData();
  const KxIntArray* idsIn = in.GetIDArray();
  KxIntArray* idsOut = receiver->GetIDArray();
  const KxIntArray* sourceIn = in.GetSourceIndexArray();
  KxIntArray* sourceOut = receiver->GetSourceIndexArray();
  for (int v = 0; v < numIn; v++) {
    // A negative entry marks a node that no polygon refers to.
    const int w = map[v];
    if (w < 0) continue;
    to[w] = from[v];
    if (idsIn && idsOut) (*idsOut)[w] = (*idsIn)[v];
    if (sourceIn && sourceOut) (*sourceOut)[w] = (*sourceIn)[v];
  }
  if (m > 0) {
    // Writing a node back marks the receiver's box as out of date.
    KxNodeInfo first;
    receiver->GetNode(0, first);
    receiver->SetNode(0, first);
  }
  if (receiver != &out && !out.Copy(*receiver)) return false;
  return true;
}

// Treats polygons with the same nodes as inner faces shared by neighbours and removes all copies,
// not all but one. Bucketing by node sum limits the comparisons to likely matches.
bool KxIFS::RemoveInteriorPolygons()
{
  static const char kFunction[] = "KxIFS::RemoveInteriorPolygons()";
  const int n = m_iNumPolygons;
  if (n < 1) return true;
  KxUbyteArray marks;
  if (!marks.Alloc(n, -1, true)) return KxReportAllocError(kFunction, kFile, __LINE__);
  marks.SetAll(kUndecided);
  // One polygon needs one bucket, not none.
  const int numBuckets = n / 2 > 1 ? n / 2 : 1;
  KxHash hash;
  if (!hash.Init(n, numBuckets)) return false;
  for (int i = 0; i < n; i++) {
    const int* nodes = GetPolygonNodes(i);
    // The sum does not depend on node order, so a face listed in the opposite direction lands in
    // the same bucket. {4, 7, 9} and {9, 7, 4} both give 20, but so does {5, 6, 9}, which is why
    // the bucket pass still compares nodes. The wide type keeps large indices from overflowing.
    long long sum = 0;
    for (int k = 0; k < GetPolygonNodeCount(i); k++) sum += nodes[k];
    // The remainder takes the sign of the sum in C++, so it is shifted to be non-negative. For -7
    // and 5 buckets: -2, then 3, then 3.
    int bucket = int(((sum % numBuckets) + numBuckets) % numBuckets);
    // A table that could not grow has emptied itself: nothing can be decided.
    if (!hash.Insert(bucket, i)) return KxReportAllocError(kFunction, kFile, __LINE__);
  }
  const KxTBBHashProcessIFSBuckets body{this, &hash, marks.GetData()};
  if (KxAPIGetUseTBB()) {
    // Isolation keeps a thread that waits for this loop from picking up unrelated outer TBB tasks
    // in the meantime.
    tbb::this_task_arena::isolate([&] {
      tbb::parallel_for(tbb::blocked_range<int>(0, numBuckets, 200), body, tbb::auto_partitioner());
    });
  } else {
    body(tbb::blocked_range<int>(0, numBuckets));
  }

  KxIntArray kept;
  if (!kept.Alloc(n)) return KxReportAllocError(kFunction, kFile, __LINE__);
  for (int i = 0; i < n; i++)
    if (marks[i] != kRemove) kept.Add(i);
  // If every polygon found a partner, the call fails and the face set stays as it was.
  if (kept.GetCount() == 0) return false;
  if (kept.GetCount() == n) return true;
  return RebuildPolygons(kept, kFunction);
}

// Removes repeated nodes inside each polygon, packing connectivity and the per-polygon arrays
// towards the front in one pass. Polygons left without nodes disappear.
bool KxIFS::CompactPolygons(bool removeRepeats)
{
  const int n = m_iNumPolygons;
  if (n < 1) return true;
  // The new sizes go to a separate array because the loop still reads the old counts and starts.
  // With sizes 4 and 3, if the first shrinks to 3, the second is read from offset 4 and written at
  // offset 3.
  KxUbyteArray* counts = new (std::nothrow) KxUbyteArray;
  if (!counts || !counts->Alloc(n)) {
    delete counts;
    return KxReportAllocError("KxIFS::CompactPolygons()", kFile, __LINE__);
  }
  int* data = m_aiConnects.GetData();
  int write = 0, kept = 0;
  bool changed = false;
  for (int i = 0; i < n; i++) {
    const int count = GetPolygonNodeCount(i);
    const int start = GetPolygonStart(i);
    // Writes stay at or before the polygon being read.
    const int size =
        count > 0 ? KxRemoveRepeatedPolygonNodes(data + start, count, removeRepeats, data + write)
                  : 0;
    if (size != count) changed = true;
    if (size < 1) continue;
    counts->Add(static_cast<unsigned char>(size));
    if (m_paiPolygonToElement && i < m_paiPolygonToElement->GetCount())
      (*m_paiPolygonToElement)[kept] = (*m_paiPolygonToElement)[i];
    if (m_paubPolygonFace && i < m_paubPolygonFace->GetCount())
      (*m_paubPolygonFace)[kept] = (*m_paubPolygonFace)[i];
    write += size;
    kept++;
  }
  if (!changed) {
    delete counts;
    return true;
  }
  m_iNumPolygons = kept;
  TrimTo(m_aiConnects, write);
  if (m_paiPolygonToElement) TrimTo(*m_paiPolygonToElement, kept);
  if (m_paubPolygonFace) TrimTo(*m_paubPolygonFace, kept);
  // The old offsets no longer match the shifted nodes. They are rebuilt only after the new polygon
  // number and counts are in place.
  delete m_paiPolygonStart;
  m_paiPolygonStart = nullptr;
  delete m_paubPolygonNodeCount;
  m_paubPolygonNodeCount = counts;
  if (!CreatePolygonStartArray()) return false;
  UpdateConstNumPolygonNodes();
  return true;
}

// Entry j of order names the old polygon that moves to position j. Only length and range are
// checked, so the caller must list each polygon exactly once.
bool KxIFS::ReorderPolygons(const KxIntArray& order)
{
  const int n = m_iNumPolygons;
  if (order.GetCount() != n) return false;
  for (int j = 0; j < n; j++)
    if (order[j] < 0 || order[j] >= n) return false;
  if (n < 1) return true;
  return RebuildPolygons(order, "KxIFS::ReorderPolygons()");
}

// The face set becomes the listed polygons in list order, with new connectivity, start,
// count and (where present) element and face arrays. Unchanged on a failed allocation.
bool KxIFS::RebuildPolygons(const KxIntArray& polygons, const char* function)
{
  const int n = polygons.GetCount();
  int total = 0;
  for (int j = 0; j < n; j++) total += GetPolygonNodeCount(polygons[j]);
  KxIntArray connects;
  KxIntArray* starts = new (std::nothrow) KxIntArray;
  KxUbyteArray* counts = new (std::nothrow) KxUbyteArray;
  // Null here means either that the face set has no such array or that memory ran out; the test
  // below tells the two apart.
  KxIntArray* elements = m_paiPolygonToElement ? new (std::nothrow) KxIntArray : nullptr;
  KxUbyteArray* faces = m_paubPolygonFace ? new (std::nothrow) KxUbyteArray : nullptr;
  bool ok =
      starts && counts && (elements || !m_paiPolygonToElement) && (faces || !m_paubPolygonFace);
  ok = ok && (total < 1 || connects.Alloc(total)) && starts->Alloc(n) && counts->Alloc(n);
  if (ok && elements) ok = elements->Alloc(n);
  if (ok && faces) ok = faces->Alloc(n);
  if (!ok) {
    delete starts;
    delete counts;
    delete elements;
    delete faces;
    return KxReportAllocError(function, kFile, __LINE__);
  }
  // The getters still read the old arrays, so no member may be replaced until this loop is done.
  for (int j = 0; j < n; j++) {
    const int p = polygons[j];
    const int count = GetPolygonNodeCount(p);
    // The start is the connectivity length before the polygon's nodes are appended: sizes 3, 4 and
    // 2 give starts 0, 3 and 7.
    starts->Add(connects.GetCount());
    counts->Add(static_cast<unsigned char>(count));
    if (elements) elements->Add(GetPolygonElement(p));
    if (faces) faces->Add(static_cast<unsigned char>(GetPolygonFace(p)));
    if (count > 0) connects.AddGrow(GetPolygonNodes(p), count);
  }
  m_aiConnects = connects;
  delete m_paiPolygonStart;
  m_paiPolygonStart = starts;
  delete m_paubPolygonNodeCount;
  m_paubPolygonNodeCount = counts;
  if (elements) {
    delete m_paiPolygonToElement;
    m_paiPolygonToElement = elements;
  }
  if (faces) {
    delete m_paubPolygonFace;
    m_paubPolygonFace = faces;
  }
  m_iNumPolygons = n;
  return true;
}

// Makes one pass per group, so polygons of equal group keep their relative order: sizes 4, 3, 4, 3
// give the order 1, 3, 0, 2. The size tables are not written here.
bool KxIFS::GroupPolygonsBySize()
{
  if (m_iConstNumPolygonNodes >= 1 && m_iConstNumPolygonNodes <= 4) return true;
  KxIntArray order;
  if (m_iNumPolygons > 0 && !order.Alloc(m_iNumPolygons))
    return KxReportAllocError("KxIFS::GroupPolygonsBySize()", kFile, __LINE__);
  for (int g = 0; g < KX_IFS_NUM_SIZE_GROUPS; g++)
    for (int i = 0; i < m_iNumPolygons; i++)
      if (SizeGroup(GetPolygonNodeCount(i)) == g) order.Add(i);
  // Polygons without nodes belong to no group, which leaves the order short.
  return ReorderPolygons(order);
}

// Fills the size tables from the present order if each group is already one run; otherwise it
// reorders, if allowed. On a refusal the tables stay empty.
bool KxIFS::SortPolygonsBySize(bool allowReorder)
{
  static const char kFunction[] = "KxIFS::SortPolygonsBySize()";
  if (!Ensure(m_paiSizeGroupFirst) || !Ensure(m_paiSizeGroupCount))
    return KxReportAllocError(kFunction, kFile, __LINE__);
  m_paiSizeGroupFirst->Free();
  m_paiSizeGroupCount->Free();
  // With one common small size the tables stay empty, and the queries answer from that size
  // instead.
  if (m_iConstNumPolygonNodes >= 1 && m_iConstNumPolygonNodes <= 4) return true;
  const int n = m_iNumPolygons;
  if (n < 1) return false;
  bool contiguous = true;
  for (int g = 0; g < KX_IFS_NUM_SIZE_GROUPS; g++) {
    int first = -1, count = 0;
    if (m_paubPolygonNodeCount) {
      // A run is broken when the next member is not at first + count. For sizes 3, 3, 4, 3 the
      // last triangle is at 3 instead of 2. The groups themselves may come in any order, so 4, 4,
      // 3 passes.
      for (int i = 0; i < n; i++) {
        if (SizeGroup((*m_paubPolygonNodeCount)[i]) != g) continue;
        if (first < 0)
          first = i;
        else if (i != first + count)
          contiguous = false;
        count++;
      }
    }
    if (!m_paiSizeGroupCount->Add(count) || !m_paiSizeGroupFirst->Add(first))
      return KxReportAllocError(kFunction, kFile, __LINE__);
  }
  if (contiguous) return true;
  m_paiSizeGroupFirst->Free();
  m_paiSizeGroupCount->Free();
  if (!allowReorder) return false;
  KxIntArray order;
  if (!order.Alloc(n)) return KxReportAllocError(kFunction, kFile, __LINE__);
  for (int g = 0; g < KX_IFS_NUM_SIZE_GROUPS; g++) {
    // The group begins where the new order currently ends. Sizes 4, 3, 4, 3 put triangles at first
    // 0, count 2 and quads at first 2, count 2.
    const int first = order.GetCount();
    for (int i = 0; i < n; i++)
      if (SizeGroup(GetPolygonNodeCount(i)) == g) order.Add(i);
    const int count = order.GetCount() - first;
    if (!m_paiSizeGroupCount->Add(count) || !m_paiSizeGroupFirst->Add(count > 0 ? first : -1))
      return KxReportAllocError(kFunction, kFile, __LINE__);
  }
  if (ReorderPolygons(order)) return true;
  // Tables that describe an order the face set does not have would mislead drawing.
  ClearPolygonSizeGroups();
  return false;
}

bool KxIFS::HasPolygonSizeGroups() const
{
  if (m_iNumPolygons < 1) return false;
  if (m_iConstNumPolygonNodes >= 1 && m_iConstNumPolygonNodes <= 4) return true;
  return m_paiSizeGroupFirst && m_paiSizeGroupFirst->GetCount() > 0;
}

// Leaves the outputs untouched when there are no polygons; other failures set both to 0. A size
// with no polygons also returns false.
bool KxIFS::GetPolygonSizeRange(int size, int* first, int* count) const
{
  if (m_iNumPolygons < 1) return false;
  *first = 0;
  *count = 0;
  if (m_iConstNumPolygonNodes >= 1 && m_iConstNumPolygonNodes <= 4) {
    if (size != m_iConstNumPolygonNodes) return false;
    *count = m_iNumPolygons;
    return true;
  }
  if (!m_paiSizeGroupFirst || !m_paiSizeGroupCount ||
      m_paiSizeGroupFirst->GetCount() != KX_IFS_NUM_SIZE_GROUPS ||
      m_paiSizeGroupCount->GetCount() != KX_IFS_NUM_SIZE_GROUPS)
    return false;
  // Sizes 1 to 4 map to their own entries, and the mixed request maps to the entry for more than
  // four nodes.
  int g = size == KX_IFS_MIXED_SIZES ? 4 : (size >= 1 && size <= 4 ? size - 1 : -1);
  if (g < 0 || (*m_paiSizeGroupFirst)[g] < 0) return false;
  *first = (*m_paiSizeGroupFirst)[g];
  *count = (*m_paiSizeGroupCount)[g];
  return true;
}

// Keeps the array objects and empties them, which is what HasPolygonSizeGroups tests for.
void KxIFS::ClearPolygonSizeGroups()
{
  if (m_paiSizeGroupFirst) m_paiSizeGroupFirst->Free();
  if (m_paiSizeGroupCount) m_paiSizeGroupCount->Free();
}

// Scans the node counts rather than the size tables. A size that does not occur returns true with
// first -1 and count 0; scattered polygons return false with the same outputs, so callers must
// check the result. Sizes 3, 4, 3 fail for size 3 at the last polygon.
bool KxIFS::FindPolygonSizeRange(int size, int* first, int* count) const
{
  *first = -1;
  *count = 0;
  if (!m_paubPolygonNodeCount) return true;
  for (int i = 0; i < m_iNumPolygons; i++) {
    const int s = (*m_paubPolygonNodeCount)[i];
    if (!(size == KX_IFS_MIXED_SIZES ? s > 4 : s == size)) continue;
    if (*first < 0) {
      *first = i;
    } else if (i != *first + *count) {
      *first = -1;
      *count = 0;
      return false;
    }
    (*count)++;
  }
  return true;
}
