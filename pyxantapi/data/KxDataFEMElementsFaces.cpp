// Face numbering of the element block and the element across each face.
#include "KxDataFEMElements.h"

#include <tbb/task_arena.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <new>
#include <vector>

#include "KxAPISwitches.h"
#include "KxElementType.h"
#include "KxParallelRanges.h"
#include "KxTrace.h"

namespace {

const char kElementsFacesFile[] = "KxODataFEMGeometry";

// A face's nodes sorted, so that two faces compare as multisets: a degenerate element
// that repeats a node does not match a face that merely contains the same distinct nodes.
struct KxFaceKey {
  int count;
  int nodes[8];

  // The slots past the count hold 0, so that equality compares all eight at once instead
  // of a loop that stops at the first difference (a branch often mispredicted).
  void Set(const int* elementNodes, const KxElementTypeSurface& face)
  {
    count = face.numNodes;
    if (count == 4) {
      // The faces of hexahedra and most others: a fixed network of exchanges, no branches.
      int a = elementNodes[face.nodes[0]], b = elementNodes[face.nodes[1]];
      int c = elementNodes[face.nodes[2]], d = elementNodes[face.nodes[3]];
      auto order = [](int& x, int& y) {
        const int low = std::min(x, y);
        y = std::max(x, y);
        x = low;
      };
      order(a, b);
      order(c, d);
      order(a, c);
      order(b, d);
      order(b, c);
      nodes[0] = a;
      nodes[1] = b;
      nodes[2] = c;
      nodes[3] = d;
      // Fixed stores: a loop from the count would be one more branch per face.
      nodes[4] = nodes[5] = nodes[6] = nodes[7] = 0;
      return;
    }
    for (int k = count; k < 8; k++) nodes[k] = 0;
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
  // The count and all eight slots at once (the record has no padding).
  bool operator==(const KxFaceKey& other) const
  {
    return std::memcmp(this, &other, sizeof(KxFaceKey)) == 0;
  }
};

static_assert(sizeof(KxFaceKey) == 9 * sizeof(int), "the key is compared as bytes");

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

// The smallest node of each face of one element of a volume type whose faces all have N
// nodes, with the running range of them.
template <int F, int N>
void LowestOfFaces(const unsigned char (&corner)[8][8], const int* elementNodes, int* out, int& low,
                   int& high)
{
  for (int f = 0; f < F; f++) {
    int v = elementNodes[corner[f][0]];
    for (int j = 1; j < N; j++) v = std::min(v, elementNodes[corner[f][j]]);
    out[f] = v;
    low = std::min(low, v);
    high = std::max(high, v);
  }
}

// A volume type's faces by the element positions of their nodes, held apart from the
// shared table so that a walk over many elements of the type keeps them at hand, and
// with fixed loops for the usual shapes.
struct FaceCorners {
  int numFaces = 0;
  bool sameCount = true;  // every face has as many nodes as the first
  unsigned char counts[8] = {};
  unsigned char corner[8][8] = {};

  explicit FaceCorners(const KxElementTypeInfo& info)
  {
    numFaces = std::min<int>(info.numSurfaces, 8);
    for (int f = 0; f < numFaces; f++) {
      counts[f] = info.surfaces[f].numNodes;
      for (int j = 0; j < counts[f]; j++) corner[f][j] = info.surfaces[f].nodes[j];
      sameCount = sameCount && counts[f] == counts[0];
    }
  }
  // Writes the smallest node of each face (0 for a face without nodes) to out[0..numFaces)
  // and widens [low, high] by them.
  void Lowest(const int* elementNodes, int* out, int& low, int& high) const
  {
    if (sameCount && numFaces == 6 && counts[0] == 4)
      return LowestOfFaces<6, 4>(corner, elementNodes, out, low, high);
    if (sameCount && numFaces == 4 && counts[0] == 3)
      return LowestOfFaces<4, 3>(corner, elementNodes, out, low, high);
    if (sameCount && numFaces == 6 && counts[0] == 8)
      return LowestOfFaces<6, 8>(corner, elementNodes, out, low, high);
    if (sameCount && numFaces == 4 && counts[0] == 6)
      return LowestOfFaces<4, 6>(corner, elementNodes, out, low, high);
    for (int f = 0; f < numFaces; f++) {
      int v = counts[f] > 0 ? elementNodes[corner[f][0]] : 0;
      for (int j = 1; j < counts[f]; j++) v = std::min(v, elementNodes[corner[f][j]]);
      out[f] = v;
      low = std::min(low, v);
      high = std::max(high, v);
    }
  }
};

struct KxBucketFace {
  KxFaceKey key;
  unsigned long long hash;  // of the key: most comparisons stop here
  int face;
  int element;
  int partner;  // the element across, -1 while unmatched
};

unsigned long long KeyHash(const KxFaceKey& key)
{
  unsigned long long h = static_cast<unsigned>(key.count);
  for (int k = 0; k < key.count; k++)
    h = (h ^ static_cast<unsigned>(key.nodes[k])) * 0x9E3779B97F4A7C15ull;
  return h;
}

// Equal keys side by side, each run from the highest face number down. Runs are ordered
// by hash first; only the order within a run matters to the matching.
bool BucketOrder(const KxBucketFace& x, const KxBucketFace& y)
{
  if (x.hash != y.hash) return x.hash < y.hash;
  const int order = x.key.Compare(y.key);
  return order != 0 ? order < 0 : x.face > y.face;
}

// Buckets up to this size are matched pair by pair; larger ones (many elements around one
// node, or folded buckets) are sorted first.
constexpr int kDirectBucket = 24;

// Matches the faces of one bucket. Equal faces always share a bucket; among equal faces
// the matching goes from the highest face number down, and a face not yet matched takes
// every lower unmatched face of another element (the lowest one is named last). On return
// neighbours[f] holds the element across or -1. A face's element comes from its number
// when every element has `facesEach` faces (the block has one volume type), else from
// neighbours[f], which holds -(element + 2) on entry.
void MatchBucket(const KxDataFEMElements& block, const int* faces, int count, int* neighbours,
                 const int* faceStarts, int facesEach, std::vector<KxBucketFace>& scratch)
{
  if (count < 2) {
    if (count == 1) neighbours[faces[0]] = -1;
    return;
  }
  // A small bucket, nearly every one, lives on the stack: a vector resized bucket after
  // bucket would clear its new entries each time only for them to be written over.
  const bool direct = count <= kDirectBucket;
  KxBucketFace small[kDirectBucket];
  if (!direct) scratch.resize(size_t(count));
  KxBucketFace* entries = direct ? small : scratch.data();
  for (int i = 0; i < count; i++) {
    KxBucketFace& entry = entries[i];
    const int f = faces[i];
    // Hexahedra are the usual one type: a division by the constant is a multiplication.
    const int e = facesEach == 6 ? f / 6 : facesEach > 0 ? f / facesEach : -neighbours[f] - 2;
    const int local = facesEach > 0 ? f - e * facesEach : f - faceStarts[e];
    const KxElementTypeInfo& info = KxElementTypeTable[block.GetElementType(e)];
    entry.key.Set(block.GetElementNodes(e), info.surfaces[local]);
    // Only the sort needs the hash; a small bucket compares the keys themselves.
    entry.hash = direct ? 0 : KeyHash(entry.key);
    entry.face = f;
    entry.element = e;
    entry.partner = -1;
  }
  auto equal = [](const KxBucketFace& x, const KxBucketFace& y) {
    return x.hash == y.hash && x.key == y.key;
  };
  auto match = [](KxBucketFace& x, KxBucketFace& y) {
    if (y.partner >= 0 || y.element == x.element) return;
    x.partner = y.element;
    y.partner = x.element;
  };
  if (direct) {
    // The faces arrive in ascending order: walked from the top, each unmatched face looks
    // at the lower ones directly, fewer comparisons than a sort of a bucket this small.
    for (int p = count - 1; p > 0; p--) {
      KxBucketFace& x = entries[p];
      if (x.partner >= 0) continue;
      for (int q = p - 1; q >= 0; q--)
        if (x.key == entries[q].key) match(x, entries[q]);
    }
  } else {
    std::sort(scratch.begin(), scratch.end(), BucketOrder);
    for (int i = 0; i < count;) {
      int j = i + 1;
      while (j < count && equal(scratch[size_t(j)], scratch[size_t(i)])) j++;
      for (int p = i; p < j; p++) {
        KxBucketFace& x = scratch[size_t(p)];
        if (x.partner >= 0) continue;
        for (int q = p + 1; q < j; q++) match(x, scratch[size_t(q)]);
      }
      i = j;
    }
  }
  for (int i = 0; i < count; i++) neighbours[entries[i].face] = entries[i].partner;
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

  // With one volume type for the whole block a face's number gives its element and every
  // face is a volume face; the passes below take that shorter road.
  const KxElementTypeInfo& common = KxElementTypeTable[GetElementType(0)];
  const int facesEach = !GetElementTypes() && common.isVolume ? common.numSurfaces : 0;

  // Per face of a volume element its smallest node, and their range. The neighbour array
  // holds them until the faces are bucketed.
  int* lowest = nb;
  std::mutex rangeLock;
  long long lo = 0, hi = -1;
  KxParallelRanges(numElements, 4096, [&](int first, int last) {
    long long rangeLo = 0, rangeHi = -1;
    if (facesEach > 0 && facesEach <= 8) {
      // The face table copied out once: read from the shared table, its entries would be
      // loaded again for every element, as the stores below might change them.
      FaceCorners corners(common);
      int low = INT_MAX, high = INT_MIN;
      for (int e = first; e < last; e++)
        corners.Lowest(GetElementNodes(e), lowest + size_t(e) * size_t(facesEach), low, high);
      if (low <= high) {
        rangeLo = low;
        rangeHi = high;
      }
    } else {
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
    }
    if (rangeHi < rangeLo) return;
    std::lock_guard<std::mutex> guard(rangeLock);
    if (hi < lo) lo = hi = rangeLo;
    if (rangeLo < lo) lo = rangeLo;
    if (rangeHi > hi) hi = rangeHi;
  });
  timer.PrintLapMs("Lowest nodes", true);
  if (hi >= lo) {
    // Faces by bucket (counting sort): the bucket is the smallest node, folded into at
    // most one bucket per face when the nodes spread wider than that.
    const long long span = hi - lo + 1;
    const int numBuckets = span < numFaces ? int(span) : numFaces;
    if (span > numBuckets) {
      // Folded once here, so that the passes below need no division per face.
      if (facesEach > 0)
        KxParallelRanges(numFaces, 65536, [&](int first, int last) {
          for (int f = first; f < last; f++) lowest[f] = int((lowest[f] - lo) % numBuckets);
        });
      else
        KxParallelRanges(numElements, 4096, [&](int first, int last) {
          for (int e = first; e < last; e++) {
            const KxElementTypeInfo& info = KxElementTypeTable[GetElementType(e)];
            for (int k = 0; k < info.numSurfaces && info.isVolume; k++) {
              int& v = lowest[fs[e] + k];
              v = int((v - lo) % numBuckets);
            }
          }
        });
    }
    const long long base = span > numBuckets ? 0 : lo;
    KxIntArray cursorArray, orderArray;
    if (!cursorArray.Alloc(numBuckets, -1, true) || !orderArray.Alloc(numFaces, -1, true))
      return fail();
    int* cursor = cursorArray.GetData();
    int* order = orderArray.GetData();
    // The buckets are cut into one range per worker; each worker walks all faces in face
    // order and keeps those of its own range. No two workers write the same counter or
    // slot, and every bucket lists its faces in ascending order whatever the number of
    // workers, as the sequential walk does.
    const int workers = KxAPIGetUseTBB() ? std::max(1, tbb::this_task_arena::max_concurrency()) : 1;
    const int ranges = numBuckets / 65536 + 1 < workers ? numBuckets / 65536 + 1 : workers;
    auto rangeStart = [&](int r) { return int((long long)numBuckets * r / ranges); };
    // Walks the faces of range r among the elements from `from` to `to`, calling
    // use(element, face, bucket).
    auto forRangeFaces = [&](int r, int from, int to, auto&& use) {
      const unsigned first = unsigned(rangeStart(r));
      const unsigned width = unsigned(rangeStart(r + 1)) - first;
      for (int e = from; e < to; e++) {
        const KxElementTypeInfo& info = KxElementTypeTable[GetElementType(e)];
        if (!info.isVolume) continue;
        const int at = fs[e];
        for (int k = 0; k < info.numSurfaces; k++) {
          const unsigned b = unsigned(lowest[at + k] - base);
          if (b - first < width) use(e, at + k, b);
        }
      }
    };
    // The counting notes the first and last item of each range, and the scatter walks
    // only those: in a mesh numbered in an orderly way a range's faces lie together, so
    // the workers no longer each walk every face twice.
    const int items = numElements;
    std::vector<int> reachFrom, reachTo;
    try {
      reachFrom.assign(size_t(ranges), 0);
      reachTo.assign(size_t(ranges), 0);
    } catch (const std::bad_alloc&) {
      return fail();
    }
    KxParallelRanges(ranges, 1, [&](int firstRange, int lastRange) {
      for (int r = firstRange; r < lastRange; r++) {
        std::fill(cursor + rangeStart(r), cursor + rangeStart(r + 1), 0);
        int from = items, to = 0;
        forRangeFaces(r, 0, items, [&](int item, int, unsigned b) {
          cursor[b]++;
          if (from == items) from = item;
          to = item + 1;
        });
        reachFrom[size_t(r)] = from;
        reachTo[size_t(r)] = to;
      }
    });
    timer.PrintLapMs("Counting", true);
    // Counts to starts; after the scatter each cursor holds the end of its bucket.
    int sum = 0;
    for (int b = 0; b < numBuckets; b++) {
      const int n = cursor[b];
      cursor[b] = sum;
      sum += n;
    }
    timer.PrintLapMs("Starts", true);
    KxParallelRanges(ranges, 1, [&](int firstRange, int lastRange) {
      for (int r = firstRange; r < lastRange; r++)
        forRangeFaces(r, reachFrom[size_t(r)], reachTo[size_t(r)],
                      [&](int, int f, unsigned b) { order[cursor[b]++] = f; });
    });
    timer.PrintLapMs("Bucketing", true);

    // With one volume type for the whole block a face's number gives its element, and
    // every face lies in a bucket, so the matching writes them all. Otherwise, until it
    // is matched, a face holds -(its element + 2).
    if (facesEach == 0)
      KxParallelRanges(numElements, 4096, [&](int first, int last) {
        for (int e = first; e < last; e++) {
          const int n = KxElementTypeTable[GetElementType(e)].numSurfaces;
          for (int k = 0; k < n; k++) nb[fs[e] + k] = -e - 2;
        }
      });
    timer.PrintLapMs("Marking", true);
    std::atomic<bool> failed(false);
    KxParallelRanges(numBuckets, 1024, [&](int first, int last) {
      try {
        std::vector<KxBucketFace> scratch;
        for (int b = first; b < last; b++) {
          const int begin = b == 0 ? 0 : cursor[b - 1];
          const int end = cursor[b];
          MatchBucket(*this, order + begin, end - begin, nb, fs, facesEach, scratch);
        }
      } catch (const std::bad_alloc&) {
        failed = true;
      }
    });
    if (failed) return fail();
  }
  timer.PrintLapMs("Finding neighbours", true);

  // Without faces of volume elements nothing was written yet; with one volume type the
  // matching wrote every face's final value already.
  const bool noneMatched = hi < lo;
  const bool allWritten =
      !noneMatched && !GetElementTypes() && KxElementTypeTable[GetElementType(0)].isVolume;
  if (!allWritten)
    KxParallelRanges(numFaces, 65536, [&](int first, int last) {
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
