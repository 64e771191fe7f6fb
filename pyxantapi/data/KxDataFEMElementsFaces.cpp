// Face numbering of the element block and the element across each face.
#include "KxDataFEMElements.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <new>
#include <vector>

#include "KxAPISwitches.h"
#include "KxElementType.h"
#include "KxTrace.h"

namespace {

const char kElementsFacesFile[] = "KxODataFEMGeometry";

// A face's nodes sorted, so that two faces compare as multisets: a degenerate element
// that repeats a node does not match a face that merely contains the same distinct nodes.
struct KxFaceKey {
  int count;
  int nodes[8];

  void Set(const int* elementNodes, const KxElementTypeSurface& face)
  {
    count = face.numNodes;
    for (int k = 0; k < count; k++) {
      const int v = elementNodes[face.nodes[k]];
      int j = k;
      for (; j > 0 && nodes[j - 1] > v; j--) nodes[j] = nodes[j - 1];
      nodes[j] = v;
    }
  }
  // Node count first, then the sorted nodes.
  int Compare(const KxFaceKey& other) const
  {
    if (count != other.count) return count < other.count ? -1 : 1;
    for (int k = 0; k < count; k++)
      if (nodes[k] != other.nodes[k]) return nodes[k] < other.nodes[k] ? -1 : 1;
    return 0;
  }
  bool operator==(const KxFaceKey& other) const
  {
    if (count != other.count) return false;
    for (int k = 0; k < count; k++)
      if (nodes[k] != other.nodes[k]) return false;
    return true;
  }
};

int FaceHash(const int* elementNodes, const KxElementTypeSurface& face, int buckets)
{
  // 64 bits: eight node indices near INT_MAX must not overflow the sum.
  long long sum = 0;
  for (int k = 0; k < face.numNodes; k++) sum += elementNodes[face.nodes[k]];
  long long bucket = sum % buckets;
  return static_cast<int>(bucket < 0 ? bucket + buckets : bucket);
}

// The smallest node of a face: equal faces have equal ones, so it buckets faces for the
// matching, and neighbouring faces of a mesh numbered in any orderly way share buckets
// that lie near each other.
int LowestFaceNode(const int* elementNodes, const KxElementTypeSurface& face)
{
  int lowest = face.numNodes > 0 ? elementNodes[face.nodes[0]] : 0;
  for (int k = 1; k < face.numNodes; k++) {
    const int v = elementNodes[face.nodes[k]];
    if (v < lowest) lowest = v;
  }
  return lowest;
}

// Runs body(first, last) over 0..count - 1 in ranges: on TBB's workers when the library
// uses them, else in one call. Isolated: a thread waiting here must not pick up an outer
// task that could ask this block for its neighbours again while the lock is held.
template <class Body>
void ForFaceRanges(int count, int grain, const Body& body)
{
  if (count <= 0) return;
  if (KxAPIGetUseTBB() && count > grain) {
    tbb::this_task_arena::isolate([&] {
      tbb::parallel_for(
          tbb::blocked_range<int>(0, count, grain),
          [&](const tbb::blocked_range<int>& r) { body(r.begin(), r.end()); },
          tbb::auto_partitioner());
    });
  } else {
    body(0, count);
  }
}

struct KxBucketFace {
  KxFaceKey key;
  int face;
};

// Matches the faces of one bucket. Equal faces always share a bucket; among equal faces
// the matching goes from the highest face number down, and a face not yet matched takes
// every lower unmatched face of another element (the lowest one is named last). Until it
// is matched, neighbours[f] holds -(element + 2).
void MatchBucket(const KxDataFEMElements& block, const int* faces, int count, int* neighbours,
                 const int* faceStarts, std::vector<KxBucketFace>& scratch)
{
  if (count < 2) return;
  scratch.resize(size_t(count));
  for (int i = 0; i < count; i++) {
    const int f = faces[i];
    const int e = -neighbours[f] - 2;
    const KxElementTypeInfo& info = KxElementTypeTable[block.GetElementType(e)];
    scratch[size_t(i)].key.Set(block.GetElementNodes(e), info.surfaces[f - faceStarts[e]]);
    scratch[size_t(i)].face = f;
  }
  std::sort(scratch.begin(), scratch.end(), [](const KxBucketFace& x, const KxBucketFace& y) {
    const int order = x.key.Compare(y.key);
    return order != 0 ? order < 0 : x.face > y.face;
  });
  for (int i = 0; i < count;) {
    int j = i + 1;
    while (j < count && scratch[size_t(j)].key == scratch[size_t(i)].key) j++;
    for (int p = i; p < j; p++) {
      const int fp = scratch[size_t(p)].face;
      if (neighbours[fp] >= -1) continue;
      const int a = -neighbours[fp] - 2;
      for (int q = p + 1; q < j; q++) {
        const int fq = scratch[size_t(q)].face;
        if (neighbours[fq] >= -1) continue;
        const int b = -neighbours[fq] - 2;
        if (b == a) continue;
        neighbours[fp] = b;
        neighbours[fq] = a;
      }
    }
    i = j;
  }
}

}  // namespace

bool KxDataFEMElements::ComputeNeighbourInformation()
{
  static const char kFunction[] = "KxDataFEMElements::ComputeNeighbourInformation()";
  // Display parts of several frames may share this block and build their surfaces in
  // parallel: one thread builds, the others wait and then find the arrays.
  std::lock_guard<std::mutex> lock(m_neighbourLock);
  if (HasNeighbourInformation()) return true;
  KxDebugTimer timer("FEMElements::CompNeighbourInfo");

  KxIntArray* neighbours = new (std::nothrow) KxIntArray;
  KxIntArray* faceStarts = new (std::nothrow) KxIntArray;
  auto fail = [&]() {
    delete neighbours;
    delete faceStarts;
    return KxReportAllocError(kFunction, kElementsFacesFile, __LINE__);
  };
  if (!neighbours || !faceStarts) return fail();
  const int numElements = GetNumElements();
  long long total = 0;
  for (int e = 0; e < numElements; e++) total += KxElementTypeTable[GetElementType(e)].numSurfaces;
  if (total > 0x7fffffff) return fail();
  const int numFaces = static_cast<int>(total);
  if (numFaces <= 0) {
    m_paiNeighbours = neighbours;
    m_paiFaceStarts = faceStarts;
    return true;
  }
  if (!neighbours->Alloc(numFaces, -1, true) || !faceStarts->Alloc(numElements, -1, true))
    return fail();
  int* nb = neighbours->GetData();
  int* fs = faceStarts->GetData();
  int running = 0;
  for (int e = 0; e < numElements; e++) {
    const int n = KxElementTypeTable[GetElementType(e)].numSurfaces;
    fs[e] = n == 0 ? -1 : running;
    running += n;
  }
  timer.PrintLapMs("Done creating array", true);

  // Per face of a volume element its smallest node, and their range. The neighbour array
  // holds them until the faces are bucketed.
  int* lowest = nb;
  std::mutex rangeLock;
  long long lo = 0, hi = -1;
  ForFaceRanges(numElements, 4096, [&](int first, int last) {
    long long rangeLo = 0, rangeHi = -1;
    for (int e = first; e < last; e++) {
      const KxElementTypeInfo& info = KxElementTypeTable[GetElementType(e)];
      const int* nodes = GetElementNodes(e);
      for (int k = 0; k < info.numSurfaces && info.isVolume; k++) {
        const int v = LowestFaceNode(nodes, info.surfaces[k]);
        lowest[fs[e] + k] = v;
        if (rangeHi < rangeLo) rangeLo = rangeHi = v;
        if (v < rangeLo) rangeLo = v;
        if (v > rangeHi) rangeHi = v;
      }
    }
    if (rangeHi < rangeLo) return;
    std::lock_guard<std::mutex> guard(rangeLock);
    if (hi < lo) lo = hi = rangeLo;
    if (rangeLo < lo) lo = rangeLo;
    if (rangeHi > hi) hi = rangeHi;
  });
  if (hi >= lo) {
    // Faces by bucket (counting sort): the bucket is the smallest node, folded into at
    // most one bucket per face when the nodes spread wider than that.
    const long long span = hi - lo + 1;
    const int numBuckets = span < numFaces ? int(span) : numFaces;
    auto bucketOf = [lo, numBuckets](int v) { return int((v - lo) % numBuckets); };
    std::unique_ptr<std::atomic<int>[]> cursor(new (std::nothrow)
                                                   std::atomic<int>[size_t(numBuckets)]);
    KxIntArray orderArray;
    if (!cursor || !orderArray.Alloc(numFaces, -1, true)) return fail();
    int* order = orderArray.GetData();
    const bool shared = KxAPIGetUseTBB();
    ForFaceRanges(numBuckets, 65536, [&](int first, int last) {
      for (int b = first; b < last; b++) cursor[size_t(b)].store(0, std::memory_order_relaxed);
    });
    auto forVolumeFaces = [&](int first, int last, auto&& use) {
      for (int e = first; e < last; e++) {
        const KxElementTypeInfo& info = KxElementTypeTable[GetElementType(e)];
        if (!info.isVolume) continue;
        for (int k = 0; k < info.numSurfaces; k++) use(fs[e] + k, bucketOf(lowest[fs[e] + k]));
      }
    };
    ForFaceRanges(numElements, 4096, [&](int first, int last) {
      forVolumeFaces(first, last, [&](int, int b) {
        std::atomic<int>& c = cursor[size_t(b)];
        if (shared)
          c.fetch_add(1, std::memory_order_relaxed);
        else
          c.store(c.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
      });
    });
    // Counts to starts; after the scatter each cursor holds the end of its bucket.
    int sum = 0;
    for (int b = 0; b < numBuckets; b++) {
      const int n = cursor[size_t(b)].load(std::memory_order_relaxed);
      cursor[size_t(b)].store(sum, std::memory_order_relaxed);
      sum += n;
    }
    ForFaceRanges(numElements, 4096, [&](int first, int last) {
      forVolumeFaces(first, last, [&](int f, int b) {
        std::atomic<int>& c = cursor[size_t(b)];
        order[shared ? c.fetch_add(1, std::memory_order_relaxed)
                     : c.exchange(c.load(std::memory_order_relaxed) + 1,
                                  std::memory_order_relaxed)] = f;
      });
    });
    timer.PrintLapMs("Bucketing", true);

    // Until it is matched, a face holds -(its element + 2).
    ForFaceRanges(numElements, 4096, [&](int first, int last) {
      for (int e = first; e < last; e++) {
        const int n = KxElementTypeTable[GetElementType(e)].numSurfaces;
        for (int k = 0; k < n; k++) nb[fs[e] + k] = -e - 2;
      }
    });
    std::atomic<bool> failed(false);
    ForFaceRanges(numBuckets, 1024, [&](int first, int last) {
      try {
        std::vector<KxBucketFace> scratch;
        for (int b = first; b < last; b++) {
          const int begin = b == 0 ? 0 : cursor[size_t(b) - 1].load(std::memory_order_relaxed);
          const int end = cursor[size_t(b)].load(std::memory_order_relaxed);
          // Parallel scattering leaves a bucket in any order; the matching wants it in
          // face order.
          std::sort(order + begin, order + end);
          MatchBucket(*this, order + begin, end - begin, nb, fs, scratch);
        }
      } catch (const std::bad_alloc&) {
        failed = true;
      }
    });
    if (failed) return fail();
  }
  timer.PrintLapMs("Finding neighbours", true);

  // Without faces of volume elements nothing was written yet.
  const bool noneMatched = hi < lo;
  ForFaceRanges(numFaces, 65536, [&](int first, int last) {
    for (int f = first; f < last; f++)
      if (noneMatched || nb[f] < 0) nb[f] = -1;
  });
  timer.PrintElapsedMs("Total.");
  m_paiNeighbours = neighbours;
  m_paiFaceStarts = faceStarts;
  return true;
}

int KxDataFEMElements::GetElementSurfaceStartIndex(int element) const
{
  if (!HasNeighbourInformation() || element >= m_paiFaceStarts->GetCount()) return -1;
  return (*m_paiFaceStarts)[element];
}

bool KxDataFEMElements::GetNeighbour(int element, int face, int* neighbour,
                                     int* neighbourFace) const
{
  if (neighbour) *neighbour = -1;
  if (neighbourFace) *neighbourFace = -1;
  if (!HasNeighbourInformation()) return false;
  const int start = GetElementSurfaceStartIndex(element);
  if (start < 0) return true;
  const int other = (*m_paiNeighbours)[start + face];
  if (neighbour) *neighbour = other;
  if (other < 0 || !neighbourFace) return true;
  const int otherStart = (*m_paiFaceStarts)[other];
  const int n = GetNumElementSurfaces(other);
  for (int k = 0; k < n; k++)
    if ((*m_paiNeighbours)[otherStart + k] == element) {
      *neighbourFace = k;
      break;
    }
  return true;
}

bool KxDataFEMElements::IsOuterFace(int element, int face, const unsigned char* flags,
                                    unsigned char mask, unsigned char value,
                                    const KxUbyteArray* shown) const
{
  const int start = GetElementSurfaceStartIndex(element);
  if (start < 0) return true;
  const int other = (*m_paiNeighbours)[start + face];
  if (other < 0) return true;
  if (shown && ((*shown)[other] & 1) == 0) return true;
  return flags && (flags[other] & mask) != value;
}

bool KxDataFEMElements::GetElementSurface(int element, int face, KxIntArray& out) const
{
  if (face == KX_ELEMENT_NO_SURFACE) return false;
  const KxElementTypeSurface& surface = KxElementTypeTable[GetElementType(element)].surfaces[face];
  if (!out.Alloc(surface.numNodes > 0 ? surface.numNodes : 1))
    return KxReportAllocError("KxDataFEMElements::GetElementSurface()", kElementsFacesFile,
                              __LINE__);
  const int* nodes = GetElementNodes(element);
  for (int k = 0; k < surface.numNodes; k++) out.Add(nodes[surface.nodes[k]]);
  return true;
}

bool KxDataFEMElements::ComputeElementSurfaceNodeStartArray(KxIntArray& out) const
{
  const int numElements = GetNumElements();
  const int total = GetNumElementSurfaceNodes(-1);
  if (numElements == 0 || total <= 0) return true;
  if (!out.Alloc(total, -1, true))
    return KxReportAllocError("KxDataFEMElements::ComputeElementSurfaceNodeStartArray()",
                              kElementsFacesFile, __LINE__);
  int face = 0, sum = 0;
  for (int e = 0; e < numElements; e++) {
    const KxElementTypeInfo& info = KxElementTypeTable[GetElementType(e)];
    for (int k = 0; k < info.numSurfaces; k++) {
      out[face++] = sum;
      sum += info.surfaces[k].numNodes;
    }
  }
  return true;
}

int KxDataFEMElements::GetElementSurfaceNodeOffset(int element, int face) const
{
  int sum = 0;
  for (int e = 0; e < element; e++) sum += KxElementTypeGetNumSurfaceNodes(GetElementType(e));
  const KxElementTypeInfo& info = KxElementTypeTable[GetElementType(element)];
  for (int k = 0; k < face && k < info.numSurfaces; k++) sum += info.surfaces[k].numNodes;
  return sum;
}

int KxDataFEMElements::GetFaceHash(int element, int face, int buckets) const
{
  if (buckets <= 0) return 0;
  return FaceHash(GetElementNodes(element),
                  KxElementTypeTable[GetElementType(element)].surfaces[face], buckets);
}

bool KxDataFEMElements::FacesMatch(int elementA, int faceA, int elementB, int faceB) const
{
  KxFaceKey a, b;
  a.Set(GetElementNodes(elementA), KxElementTypeTable[GetElementType(elementA)].surfaces[faceA]);
  b.Set(GetElementNodes(elementB), KxElementTypeTable[GetElementType(elementB)].surfaces[faceB]);
  return a == b;
}
