// Edge typing of a part face set: every polygon edge is hashed by its two nodes, and each
// hash bucket is classified on its own (in parallel while the library's TBB switch is
// on), so a bucket's task writes only the type bytes of its own records.
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>
#include <tbb/task_arena.h>

#include <climits>
#include <cmath>
#include <memory>
#include <new>
#include <vector>

#include "KxAPISwitches.h"
#include "KxIFS_p.h"
#include "KxArray.h"
#include "KxIFS.h"
#include "KxNodes.h"
#include "KxOSort.h"
#include "KxPartIFS.h"
#include "KxTrace.h"

namespace {

using kx_ifs::kFile;

struct KxEdgeRecord {
  int polygon;
  int element;  // the polygon's source element, or the polygon itself without elements
  unsigned char face;
  int lower;
  int higher;
};

struct KxQuadEdgeRecord {
  int polygon;
  int lower;
  int higher;
};

int EdgeBucket(int lower, int higher, int numBuckets)
{
  // The node numbers of a regular mesh's edges differ by fixed strides: a sum of small
  // multiples of them meets only the buckets of one residue class whenever the bucket count
  // shares a factor with the multiplier (a 126^3 lattice's outer faces filled a fourteenth
  // of them, and sorting the long chains made the typing grow with the square). The
  // multiplicative mix spreads every pair over all buckets.
  const unsigned long long key =
      (static_cast<unsigned long long>(unsigned(lower)) << 32) | unsigned(higher);
  const unsigned long long mixed = key * 0x9E3779B97F4A7C15ull;
  return int((mixed >> 32) % unsigned(numBuckets));
}

// Two polygons meet at a crease when the integer dot product of their packed normals is
// at most this.
int CreaseThreshold(float cosine)
{
  float t = cosine * 128.0f * 128.0f + 0.5f;
  if (!(t > -3.0f * 128 * 128)) return -3 * 128 * 128;  // also NaN: every pair is a crease
  if (t > 3.0f * 128 * 128) return 3 * 128 * 128;
  return int(t);
}

int PackedDot(const signed char* normals, int a, int b)
{
  const signed char* p = normals + 3 * a;
  const signed char* q = normals + 3 * b;
  return p[0] * q[0] + p[1] * q[1] + p[2] * q[2];
}

template <class Record>
bool SameFace(const Record&, const Record&)
{
  return false;
}

template <>
bool SameFace<KxEdgeRecord>(const KxEdgeRecord& a, const KxEdgeRecord& b)
{
  return a.element == b.element && a.face == b.face;
}

// Classifies the records of one bucket. faceRule: edges inside one element face (two
// polygons of the same element and face) are not lines.
template <class Record>
void ClassifyBucket(const KxHashItem* head, const Record* records, const signed char* normals,
                    int threshold, unsigned char* types)
{
  if (!head) return;
  if (!head->m_pNext) {
    types[head->m_iValue] |= KX_EDGE_BOUNDARY;
    return;
  }
  if (!head->m_pNext->m_pNext) {
    int ia = head->m_iValue, ib = head->m_pNext->m_iValue;
    const Record& a = records[ia];
    const Record& b = records[ib];
    if (a.lower != b.lower || a.higher != b.higher) {
      types[ia] |= KX_EDGE_BOUNDARY;
      types[ib] |= KX_EDGE_BOUNDARY;
    } else if (a.polygon == b.polygon) {
      types[ia] |= KX_EDGE_ELEMENT;
    } else if (!SameFace(a, b)) {
      types[ia] |= KX_EDGE_ELEMENT;
      if (PackedDot(normals, a.polygon, b.polygon) <= threshold) types[ia] |= KX_EDGE_FEATURE;
    }
    return;
  }
  // Three or more: order the record indices by node pair (an insertion sort, which keeps
  // the chain order within one pair, so that the record typed for a pair is its first in
  // the chain whatever other pairs share the bucket), then handle each run of one pair.
  int local[32];
  std::vector<int> spill;
  int count = 0;
  for (const KxHashItem* item = head; item; item = item->m_pNext) count++;
  int* order = local;
  if (count > 32) {
    spill.resize(size_t(count));
    order = spill.data();
  }
  int n = 0;
  for (const KxHashItem* item = head; item; item = item->m_pNext) order[n++] = item->m_iValue;
  auto less = [&](int x, int y) {
    const Record& a = records[x];
    const Record& b = records[y];
    return a.lower < b.lower || (a.lower == b.lower && a.higher < b.higher);
  };
  for (int i = 1; i < n; i++) {
    const int value = order[i];
    int j = i;
    for (; j > 0 && less(value, order[j - 1]); j--) order[j] = order[j - 1];
    order[j] = value;
  }
  for (int first = 0; first < n;) {
    const Record& h = records[order[first]];
    int last = first + 1;
    while (last < n && records[order[last]].lower == h.lower &&
           records[order[last]].higher == h.higher)
      last++;
    int same = 0, sameFace = 0, others = 0;
    for (int m = first + 1; m < last; m++) {
      const Record& r = records[order[m]];
      if (r.polygon == h.polygon)
        same++;
      else if (SameFace(r, h))
        sameFace++;
      else
        others++;
    }
    unsigned char& type = types[order[first]];
    if (sameFace > 0) {
    } else if (same > 0) {
      type |= KX_EDGE_ELEMENT;
    } else if (others > 0) {
      type |= KX_EDGE_ELEMENT;
      int largest = -2147483646;
      for (int m = first; m + 1 < last; m++) {
        int dot = PackedDot(normals, records[order[m]].polygon, records[order[m + 1]].polygon);
        if (dot > largest) largest = dot;
      }
      if (largest <= threshold) type |= KX_EDGE_FEATURE;
    } else {
      type |= KX_EDGE_BOUNDARY;
    }
    first = last;
  }
}

// The body of the parallel bucket loop; reads the hash, the records and the normals,
// writes only the type bytes of the records in its buckets.
struct KxTBBHashMarkEdges {
  const KxHash* hash;
  const KxEdgeRecord* records;
  const signed char* normals;
  int threshold;
  unsigned char* types;

  void operator()(const tbb::blocked_range<int>& range) const
  {
    for (int b = range.begin(); b != range.end(); ++b)
      ClassifyBucket(hash->m_ppBuckets[b], records, normals, threshold, types);
  }
};

// The working set of one edge typing: the hash of record indices, the records and the
// type bytes (one per connectivity entry, zeroed), freed together unless the types are
// handed over.
template <class Record>
struct EdgeTables {
  KxHash hash;
  std::unique_ptr<Record[]> records;
  std::unique_ptr<KxUbyteArray> types;

  // False when the hash cannot be set up (reported by the hash) or, reported here, when
  // the records or the types cannot be allocated.
  bool Init(int numRecords, int numBuckets, int numTypes, const char* function)
  {
    if (!hash.Init(numRecords, numBuckets)) return false;
    records.reset(new (std::nothrow) Record[size_t(numRecords)]());
    types.reset(new (std::nothrow) KxUbyteArray);
    if (!records || !types || !types->Alloc(numTypes, -1, true))
      return KxReportAllocError(function, kFile, __LINE__);
    types->SetAll(0);
    return true;
  }
  // Records the edge (a, b) of a polygon at index edge and hashes it unless both nodes
  // are one. A table whose pool could not grow has emptied itself: the classification
  // would be incomplete, so the caller gives up.
  bool Add(int edge, Record& r, int a, int b, int numBuckets)
  {
    r.lower = a < b ? a : b;
    r.higher = a < b ? b : a;
    return a == b || hash.Insert(EdgeBucket(r.lower, r.higher, numBuckets), edge);
  }
};

}  // namespace

bool KxPartIFS::ComputeEdgeTypes(const KxNormals* polygonNormals, float creaseAngle,
                                 const KxUbyteArray* polygonFlags, unsigned char flagMask)
{
  static const char kFunction[] = "KxPartIFS::ComputeEdgeTypes()";
  KxDebugTimer timer("KxPartIFS::ComputeEdgeTypes");
  delete m_paubEdgeTypes;
  m_paubEdgeTypes = nullptr;
  if (!m_pIFS) return false;
  const KxIFS& ifs = *m_pIFS;
  const int numPolygons = ifs.GetNumPolygons();
  if (numPolygons < 1 || ifs.GetConstNumPolygonNodes() == 1) return true;
  const int numConnects = ifs.GetNumConnects();
  // Flags shorter than the face set exclude nothing past their end.
  auto excluded = [&](int i) {
    return polygonFlags && i < polygonFlags->GetCount() && ((*polygonFlags)[i] & flagMask);
  };
  long long total = 0;
  for (int i = 0; i < numPolygons; i++)
    if (!excluded(i)) total += ifs.GetPolygonNodeCount(i);
  if (numConnects < 1 || total < 1 || total > numConnects) return false;
  // Shared edges are told apart by the polygons' normals; without them there is nothing
  // to classify against.
  if (!polygonNormals || polygonNormals->GetNumNormals() < numPolygons) return false;
  const int numEdges = static_cast<int>(total);

  const int numBuckets = numEdges / 2 > 1 ? numEdges / 2 : 1;
  EdgeTables<KxEdgeRecord> tables;
  if (!tables.Init(numEdges, numBuckets, numConnects, kFunction)) return false;
  KxEdgeRecord* records = tables.records.get();
  KxUbyteArray& types = *tables.types;
  // Without flags the compact edge index is the connectivity index.
  KxUbyteArray compactStore;
  if (polygonFlags) {
    if (!compactStore.Alloc(numEdges, -1, true))
      return KxReportAllocError(kFunction, kFile, __LINE__);
    compactStore.SetAll(0);
  }
  unsigned char* compact = polygonFlags ? compactStore.GetData() : types.GetData();
  timer.PrintLapMs("Init", true);

  const KxIntArray* elements = ifs.GetPolygonToElementArray();
  int edge = 0;
  for (int i = 0; i < numPolygons; i++) {
    if (excluded(i)) continue;
    const int count = ifs.GetPolygonNodeCount(i);
    const int* nodes = ifs.GetPolygonNodes(i);
    if (count == 2) {
      compact[edge] = KX_EDGE_BOUNDARY;
      compact[edge + 1] = 0;
      edge += 2;
      continue;
    }
    const int element = elements && i < elements->GetCount() ? (*elements)[i] : i;
    const int face = ifs.GetPolygonFaceData() ? ifs.GetPolygonFace(i) : 0;
    for (int k = 0; k < count; k++, edge++) {
      KxEdgeRecord& r = records[edge];
      r.polygon = i;
      r.element = element;
      r.face = static_cast<unsigned char>(face);
      if (!tables.Add(edge, r, nodes[k], nodes[k + 1 < count ? k + 1 : 0], numBuckets))
        return KxReportAllocError(kFunction, kFile, __LINE__);
    }
  }
  timer.PrintLapMs("Hashing", true);

  const int threshold = CreaseThreshold(std::cos(creaseAngle));
  const KxTBBHashMarkEdges body{&tables.hash, records, polygonNormals->GetData(), threshold,
                                compact};
  if (KxAPIGetUseTBB()) {
    tbb::this_task_arena::isolate([&] {
      tbb::parallel_for(tbb::blocked_range<int>(0, numBuckets, 200), body, tbb::auto_partitioner());
    });
  } else {
    body(tbb::blocked_range<int>(0, numBuckets));
  }
  timer.PrintLapMs("MarkEdges", true);

  if (polygonFlags) {
    // Back from the compact numbering to one byte per connectivity entry; excluded
    // polygons keep zeros.
    int next = 0;
    for (int i = 0; i < numPolygons; i++) {
      const int count = ifs.GetPolygonNodeCount(i);
      if (excluded(i)) continue;
      const int start = ifs.GetPolygonStart(i);
      for (int k = 0; k < count; k++) types[start + k] = compact[next++];
    }
  }
  m_paubEdgeTypes = tables.types.release();
  timer.PrintLapMs("Done", true);
  return true;
}

bool KxPartIFS::ComputeEdgeTypesQuadElementsOnly(const KxNormals* polygonNormals, float creaseAngle)
{
  static const char kFunction[] = "KxPartIFS::ComputeEdgeTypesQuadElementsOnly()";
  KxDebugTimer timer("KxPartIFS::ComputeEdgeTypesQuadElementsOnly");
  delete m_paubEdgeTypes;
  m_paubEdgeTypes = nullptr;
  if (!m_pIFS) return false;
  const KxIFS& ifs = *m_pIFS;
  const int numPolygons = ifs.GetNumPolygons();
  if (numPolygons < 1 || ifs.GetConstNumPolygonNodes() == 1) return true;
  const int numConnects = ifs.GetNumConnects();
  if (numConnects < 1) return false;
  if (!polygonNormals || polygonNormals->GetNumNormals() < numPolygons) return false;

  const int numBuckets = numConnects / 32 > 1 ? numConnects / 32 : 1;
  EdgeTables<KxQuadEdgeRecord> tables;
  if (!tables.Init(numConnects, numBuckets, numConnects, kFunction)) return false;
  KxQuadEdgeRecord* records = tables.records.get();
  timer.PrintLapMs("Init", true);

  int edge = 0;
  for (int i = 0; i < numPolygons; i++) {
    if (ifs.GetPolygonNodeCount(i) != 4) continue;
    const int* nodes = ifs.GetPolygonNodes(i);
    for (int k = 0; k < 4 && edge < numConnects; k++, edge++) {
      KxQuadEdgeRecord& r = records[edge];
      r.polygon = i;
      if (!tables.Add(edge, r, nodes[k], nodes[(k + 1) % 4], numBuckets))
        return KxReportAllocError(kFunction, kFile, __LINE__);
    }
  }
  timer.PrintLapMs("Hashing", true);

  const int threshold = CreaseThreshold(std::cos(creaseAngle));
  for (int b = 0; b < numBuckets; b++)
    ClassifyBucket(tables.hash.m_ppBuckets[b], records, polygonNormals->GetData(), threshold,
                   tables.types->GetData());
  timer.PrintLapMs("MarkEdges", true);
  m_paubEdgeTypes = tables.types.release();
  timer.PrintLapMs("Done", true);
  return true;
}
