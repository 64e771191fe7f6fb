// Face numbering of the element block and the element across each face.
#include "KxDataFEMElements.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>
#include <tbb/task_arena.h>

#include <new>

#include "KxAPISwitches.h"
#include "KxElementType.h"
#include "KxOSort.h"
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

}  // namespace

// The TBB body: a range of buckets, each matched exactly as the sequential loop does.
struct KxTBBHashProcessBuckets {
  const KxDataFEMElements* elements;
  const KxHash* hash;
  int* neighbours;
  const int* faceStarts;

  void operator()(const tbb::blocked_range<int>& r) const
  {
    for (int b = r.begin(); b != r.end(); ++b)
      elements->ProcessBucket(hash->m_ppBuckets[b], neighbours, faceStarts);
  }
};

void KxDataFEMElements::ProcessBucket(const KxHashItem* head, int* neighbours,
                                      const int* faceStarts) const
{
  if (!head) return;
  if (!head->m_pNext) {
    neighbours[head->m_iValue] = -1;
    return;
  }
  KxFaceKey keyP, keyQ;
  for (const KxHashItem* p = head; p; p = p->m_pNext) {
    const int fp = p->m_iValue;
    // p's state is read once: a third coincident face can still take p (the last wins).
    if (neighbours[fp] >= -1) continue;
    const int a = -neighbours[fp] - 2;
    const KxElementTypeInfo& infoA = KxElementTypeTable[GetElementType(a)];
    keyP.Set(GetElementNodes(a), infoA.surfaces[fp - faceStarts[a]]);
    for (const KxHashItem* q = p->m_pNext; q; q = q->m_pNext) {
      const int fq = q->m_iValue;
      const int vq = neighbours[fq];
      if (vq >= -1) continue;
      const int b = -vq - 2;
      if (b == a) continue;
      const KxElementTypeInfo& infoB = KxElementTypeTable[GetElementType(b)];
      const KxElementTypeSurface& faceB = infoB.surfaces[fq - faceStarts[b]];
      if (faceB.numNodes != keyP.count) continue;
      keyQ.Set(GetElementNodes(b), faceB);
      if (keyP == keyQ) {
        neighbours[fp] = b;
        neighbours[fq] = a;
      }
    }
  }
}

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
    if (n == 0) {
      fs[e] = -1;
      continue;
    }
    fs[e] = running;
    for (int k = 0; k < n; k++) nb[running + k] = -e - 2;
    running += n;
  }
  timer.PrintLapMs("Done creating array", true);

  const int numBuckets = numFaces / 2 > 1 ? numFaces / 2 : 1;
  KxHash hash;
  if (!hash.Init(numFaces, numBuckets)) return fail();
  for (int e = 0; e < numElements; e++) {
    const KxElementTypeInfo& info = KxElementTypeTable[GetElementType(e)];
    if (!info.isVolume) continue;
    const int* nodes = GetElementNodes(e);
    for (int k = 0; k < info.numSurfaces; k++)
      // A table that cannot take the face (its pool could not grow) has been emptied:
      // the matching would be incomplete, so no neighbour information at all.
      if (!hash.Insert(FaceHash(nodes, info.surfaces[k], numBuckets), fs[e] + k)) return fail();
  }
  timer.PrintLapMs("Hashing", true);

  if (KxAPIGetUseTBB()) {
    const KxTBBHashProcessBuckets body{this, &hash, nb, fs};
    // Isolated: a thread waiting here must not pick up an outer task that could ask this
    // block for its neighbours again while the lock is held.
    tbb::this_task_arena::isolate([&] {
      tbb::parallel_for(tbb::blocked_range<int>(0, numBuckets, 200), body, tbb::auto_partitioner());
    });
  } else {
    for (int b = 0; b < numBuckets; b++) ProcessBucket(hash.m_ppBuckets[b], nb, fs);
  }
  timer.PrintLapMs("Finding neighbours", true);

  for (int f = 0; f < numFaces; f++)
    if (nb[f] < 0) nb[f] = -1;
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
