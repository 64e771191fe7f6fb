// Face numbering of the element block and the element across each face.
#include "KxDataFEMElements.h"

#include <tbb/task_arena.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "KxAPISwitches.h"
#include "KxElementType.h"
#include "KxParallelRanges.h"
#include "KxTrace.h"
#include "platform/Memory.h"

namespace {

const char kElementsFacesFile[] = "KxODataFEMGeometry";

// The N nodes of a face (N of 3 or 4) in ascending order, by a fixed network of exchanges:
// no branches.
template <int N>
inline void SortedFaceNodes(const int* elementNodes, const unsigned char* corner, int* out)
{
  static_assert(N == 3 || N == 4, "a network for faces of three or four nodes");
  int v[N];
  for (int j = 0; j < N; j++) v[j] = elementNodes[corner[j]];
  auto order = [](int& x, int& y) {
    const int low = std::min(x, y);
    y = std::max(x, y);
    x = low;
  };
  if constexpr (N == 4) {
    order(v[0], v[1]);
    order(v[2], v[3]);
    order(v[0], v[2]);
    order(v[1], v[3]);
    order(v[1], v[2]);
  } else {
    order(v[0], v[1]);
    order(v[1], v[2]);
    order(v[0], v[1]);
  }
  for (int j = 0; j < N; j++) out[j] = v[j];
}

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
      SortedFaceNodes<4>(elementNodes, face.nodes, nodes);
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

// A face of a block of one volume type whose faces all have N nodes (hexahedra: six of
// four, tetrahedra: four of three), as the bucketing writes it: the nodes after the
// lowest, sorted, and the face's number. The lowest node is the bucket itself, so two
// faces of a bucket are equal when their rests are, and the matching walks the bucket's
// records in place instead of fetching each face's element nodes again.
template <int N>
struct KxPackedFace {
  int rest[N - 1];
  int face;
};

template <int N>
bool SamePackedFace(const KxPackedFace<N>& x, const KxPackedFace<N>& y)
{
  for (int j = 0; j < N - 1; j++)
    if (x.rest[j] != y.rest[j]) return false;
  return true;
}

// Matches one bucket of packed faces by the rule of MatchBucket: the records arrive in
// ascending face order; a large bucket is sorted so that equal faces lie together, each
// run from the highest face number down. Writes every face's neighbour (or -1).
template <int F, int N>
void MatchPackedBucket(KxPackedFace<N>* entries, int count, int* neighbours,
                       std::vector<int>& scratch)
{
  if (count == 1) {
    neighbours[entries[0].face] = -1;
    return;
  }
  // A fixed count of stores for the small bucket: a fill of the bucket's own length becomes
  // a string instruction whose start-up costs more than the bucket.
  int small[kDirectBucket];
  for (int i = 0; i < kDirectBucket; i++) small[i] = -1;
  int* partner = small;
  if (count > kDirectBucket) {
    scratch.assign(size_t(count), -1);
    partner = scratch.data();
    std::sort(entries, entries + count, [](const KxPackedFace<N>& x, const KxPackedFace<N>& y) {
      for (int j = 0; j < N - 1; j++)
        if (x.rest[j] != y.rest[j]) return x.rest[j] < y.rest[j];
      return x.face > y.face;
    });
  }
  auto match = [&](int p, int q) {
    const int ep = entries[p].face / F, eq = entries[q].face / F;
    if (partner[q] >= 0 || ep == eq) return;
    partner[p] = eq;
    partner[q] = ep;
  };
  if (count <= kDirectBucket) {
    for (int p = count - 1; p > 0; p--) {
      if (partner[p] >= 0) continue;
      for (int q = p - 1; q >= 0; q--)
        if (SamePackedFace(entries[p], entries[q])) match(p, q);
    }
  } else {
    for (int i = 0; i < count;) {
      int j = i + 1;
      while (j < count && SamePackedFace(entries[j], entries[i])) j++;
      for (int p = i; p < j; p++) {
        if (partner[p] >= 0) continue;
        for (int q = p + 1; q < j; q++) match(p, q);
      }
      i = j;
    }
  }
  for (int i = 0; i < count; i++) neighbours[entries[i].face] = partner[i];
}

// The buckets from `firstBucket` (`width` of them) of one chunk: the faces of the elements
// from `from` to `to` whose lowest node lies in them, packed into `out` (whose first
// record is the chunk's first bucket position `chunkStart`) in ascending face order within
// each bucket, then matched. On entry cursor[b] holds the start of bucket b; on return its
// end.
template <int F, int N>
void MatchPackedChunk(const KxDataFEMElements& block, const FaceCorners& corners, int from, int to,
                      int firstBucket, int width, long long lowestNode, int* cursor,
                      KxPackedFace<N>* out, int* neighbours, std::vector<int>& scratch)
{
  // The face table copied to the stack: the stores below cannot change it, so its entries
  // stay in registers instead of being loaded again for every face.
  const FaceCorners table = corners;
  const int chunkStart = cursor[firstBucket];
  for (int e = from; e < to; e++) {
    const int* nodes = block.GetElementNodes(e);
    for (int k = 0; k < F; k++) {
      int key[N];
      SortedFaceNodes<N>(nodes, table.corner[k], key);
      const unsigned b = unsigned(key[0] - lowestNode);
      if (b - unsigned(firstBucket) >= unsigned(width)) continue;
      KxPackedFace<N>& packed = out[cursor[b]++ - chunkStart];
      for (int j = 1; j < N; j++) packed.rest[j - 1] = key[j];
      packed.face = e * F + k;
    }
  }
  for (int b = firstBucket; b < firstBucket + width; b++) {
    const int begin = b == firstBucket ? chunkStart : cursor[b - 1];
    if (cursor[b] > begin)
      MatchPackedBucket<F, N>(out + (begin - chunkStart), cursor[b] - begin, neighbours, scratch);
  }
}

// A run of buckets for the packed matching, with the elements that reach it.
struct KxChunk {
  int firstBucket = 0, width = 0;
  int from = 0, to = 0;
};

// Packs and matches every chunk: one buffer per worker (of the largest chunk's faces),
// taken here on the calling thread; each worker then takes the next chunk until none is
// left. Each bucket finds its faces in face order whichever worker takes it, so the result
// does not depend on the workers. False when a buffer cannot be had.
template <int F, int N>
bool MatchPackedChunks(const KxDataFEMElements& block, const FaceCorners& corners,
                       const std::vector<KxChunk>& chunks, int largestChunk, int workers,
                       long long lowestNode, int* cursor, int* neighbours)
{
  const int numChunks = int(chunks.size());
  const int buffers = std::max(1, std::min(workers, numChunks));
  // Taken as the library's large arrays are, on huge pages where they are used: a buffer
  // on ordinary pages costs a fault per 4 KiB each time the matching runs. Not cleared:
  // every record a chunk reads it has written first.
  struct Release {
    void operator()(KxPackedFace<N>* p) const { std::free(p); }
  };
  std::vector<std::unique_ptr<KxPackedFace<N>[], Release>> memory;
  try {
    memory.resize(size_t(buffers));
  } catch (const std::bad_alloc&) {
    return false;
  }
  const size_t records = size_t(std::max(1, largestChunk));
  for (auto& buffer : memory) {
    void* raw = KxAllocationFailsNow() ? nullptr
                                       : platform::AllocateBlock(sizeof(KxPackedFace<N>) * records,
                                                                 KxAPIGetUseHugePages());
    if (!raw) return false;
    KxPackedFace<N>* faces = static_cast<KxPackedFace<N>*>(raw);
    std::uninitialized_default_construct_n(faces, records);
    buffer.reset(faces);
  }
  std::atomic<int> next(0);
  std::atomic<bool> failed(false);
  KxParallelRanges(buffers, 1, [&](int first, int last) {
    try {
      std::vector<int> scratch;
      for (int w = first; w < last; w++)
        for (int c = next++; c < numChunks; c = next++) {
          const KxChunk& chunk = chunks[size_t(c)];
          MatchPackedChunk<F, N>(block, corners, chunk.from, chunk.to, chunk.firstBucket,
                                 chunk.width, lowestNode, cursor, memory[size_t(w)].get(),
                                 neighbours, scratch);
        }
    } catch (const std::bad_alloc&) {
      failed = true;
    }
  });
  return !failed;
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
    KxIntArray cursorArray;
    if (!cursorArray.Alloc(numBuckets, -1, true)) return fail();
    int* cursor = cursorArray.GetData();
    // The buckets are cut into one range per worker; each worker walks all faces in face
    // order and keeps those of its own range. No two workers write the same counter or
    // slot, and every bucket lists its faces in ascending order whatever the number of
    // workers, as the sequential walk does. The ranges begin at tiles of 1,024 buckets,
    // for each of which the counting notes the first and last element with a face in it:
    // a later walk over some buckets then visits only the elements that can reach them.
    const int workers = KxAPIGetUseTBB() ? std::max(1, tbb::this_task_arena::max_concurrency()) : 1;
    const int ranges = numBuckets / 65536 + 1 < workers ? numBuckets / 65536 + 1 : workers;
    constexpr int kTileShift = 10;
    const int numTiles =
        int((static_cast<long long>(numBuckets) + (1 << kTileShift) - 1) >> kTileShift);
    auto rangeStart = [&](int r) {
      const long long at = (static_cast<long long>(numTiles) * r / ranges) << kTileShift;
      return int(std::min<long long>(at, numBuckets));
    };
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
    const int items = numElements;
    std::vector<int> tileFromArray, tileToArray;
    try {
      tileFromArray.assign(size_t(numTiles), items);
      tileToArray.assign(size_t(numTiles), 0);
    } catch (const std::bad_alloc&) {
      return fail();
    }
    int* tileFrom = tileFromArray.data();
    int* tileTo = tileToArray.data();
    KxParallelRanges(ranges, 1, [&](int firstRange, int lastRange) {
      for (int r = firstRange; r < lastRange; r++) {
        std::fill(cursor + rangeStart(r), cursor + rangeStart(r + 1), 0);
        forRangeFaces(r, 0, items, [&](int item, int, unsigned b) {
          cursor[b]++;
          const unsigned t = b >> kTileShift;
          if (tileFrom[t] == items) tileFrom[t] = item;
          tileTo[t] = item + 1;
        });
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
    auto tileStart = [&](int t) { return t < numTiles ? cursor[size_t(t) << kTileShift] : sum; };
    // The elements from..to that reach tiles first..last - 1.
    auto reach = [&](int first, int last, int& from, int& to) {
      from = items;
      to = 0;
      for (int t = first; t < last; t++)
        if (tileFrom[t] < tileTo[t]) {
          from = std::min(from, tileFrom[t]);
          to = std::max(to, tileTo[t]);
        }
    };
    timer.PrintLapMs("Starts", true);

    // Faces of three or four nodes on every element of one volume type, a bucket per node:
    // each face is packed where it is bucketed and matched there, a chunk of buckets at a
    // time, so that the records of a chunk stay in the cache between the two and no array
    // of every face is made. A chunk walks only the elements that reach it; where the
    // element and node numbers do not follow each other, that is nearly every element for
    // each chunk, and the faces are bucketed by number and matched from the element nodes.
    const FaceCorners corners(common);
    std::vector<KxChunk> chunks;
    int packedNodes = 0;
    int largestChunk = 0;
    if (facesEach > 0 && span <= numBuckets) {
      if (corners.sameCount && ((facesEach == 6 && corners.counts[0] == 4) ||
                                (facesEach == 4 && corners.counts[0] == 3)))
        packedNodes = corners.counts[0];
      const int target = std::max(1 << 14, std::min(1 << 19, numFaces / (4 * workers)));
      long long walked = 0;
      try {
        for (int t = 0, first = 0; packedNodes > 0 && t < numTiles; t++) {
          if (tileStart(t + 1) - tileStart(first) < target && t + 1 < numTiles) continue;
          KxChunk chunk;
          chunk.firstBucket = first << kTileShift;
          chunk.width =
              int(std::min<long long>(numBuckets, static_cast<long long>(t + 1) << kTileShift)) -
              chunk.firstBucket;
          reach(first, t + 1, chunk.from, chunk.to);
          largestChunk = std::max(largestChunk, tileStart(t + 1) - tileStart(first));
          walked += std::max(0, chunk.to - chunk.from);
          chunks.push_back(chunk);
          first = t + 1;
        }
      } catch (const std::bad_alloc&) {
        return fail();
      }
      if (walked > 2LL * items) packedNodes = 0;
    }
    std::atomic<bool> failed(false);
    if (packedNodes > 0) {
      const bool built = packedNodes == 4
                             ? MatchPackedChunks<6, 4>(*this, corners, chunks, largestChunk,
                                                       workers, lo, cursor, nb)
                             : MatchPackedChunks<4, 3>(*this, corners, chunks, largestChunk,
                                                       workers, lo, cursor, nb);
      if (!built) return fail();
      timer.PrintLapMs("Packing and matching", true);
    } else {
      KxIntArray orderArray;
      if (!orderArray.Alloc(numFaces, -1, true)) return fail();
      int* order = orderArray.GetData();
      KxParallelRanges(ranges, 1, [&](int firstRange, int lastRange) {
        for (int r = firstRange; r < lastRange; r++) {
          int from = 0, to = 0;
          reach(rangeStart(r) >> kTileShift,
                int((static_cast<long long>(rangeStart(r + 1)) + (1 << kTileShift) - 1) >>
                    kTileShift),
                from, to);
          forRangeFaces(r, from, to, [&](int, int f, unsigned b) { order[cursor[b]++] = f; });
        }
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
    }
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
