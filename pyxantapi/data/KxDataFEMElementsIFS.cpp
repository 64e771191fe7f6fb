// The polygon surface of an element block: the faces that are exposed, as a part face set.
#include "KxDataFEMElements.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <vector>

#include "KxElementType.h"
#include "KxParallelRanges.h"
#include "KxPartIFS.h"

namespace {

const char kElementsIFSFile[] = "KxODataFEMGeometry";
const char kFunction[] = "KxDataFEMElements::CreateIFS";

// Elements are looked at in chunks of this many, each chunk on its own, so that the
// chunks and what each finds are the same for any number of workers.
constexpr int kSurfaceChunkElements = 16384;
// An item of a chunk: the element's place in its chunk times 8, plus the face, or plus
// kSurfaceAllPolygons for an element without faces, whose polygons are all added.
constexpr int kSurfaceAllPolygons = 7;

struct KxSurfaceChunk {
  std::vector<int> items;  // in element order, faces ascending: the order polygons are added
  long long polygons = 0;
  long long nodes = 0;
};

}  // namespace

bool KxDataFEMElements::CreateIFS(KxPartIFS* ifs, const unsigned char* flags, unsigned char mask,
                                  unsigned char value, const KxUbyteArray* shown, bool outerOnly,
                                  bool cornerFacesOnly)
{
  if (!ComputeNeighbourInformation())
    return KxReportDebugError(kFunction, kElementsIFSFile, __LINE__,
                              "Error computing element neighbour information");
  const int numElements = GetNumElements();
  if (numElements == 0) return true;
  if (!ifs) return KxReportDebugError(kFunction, kElementsIFSFile, __LINE__, "No face set.");
  if (shown && shown->GetCount() < numElements)
    return KxReportDebugError(kFunction, kElementsIFSFile, __LINE__, "Too few shown entries: %d.",
                              shown->GetCount());

  const int* neighbours = m_paiNeighbours->GetData();
  const int* faceStarts = m_paiFaceStarts->GetData();
  const unsigned char* shownData = shown ? shown->GetData() : nullptr;
  auto takesPart = [&](int e) { return !flags || (flags[e] & mask) == value; };
  // A face is left out when the element across it is there, shown and taking part.
  auto isHidden = [&](int e, int face) {
    if (!outerOnly) return false;
    const int other = neighbours[faceStarts[e] + face];
    return other >= 0 && (!shownData || (shownData[other] & 1)) && takesPart(other);
  };

  // Each chunk lists the faces (and face-less elements) that give polygons, with their
  // counts; the polygons are then added chunk after chunk, in the order of one walk.
  const int numChunks = (numElements - 1) / kSurfaceChunkElements + 1;
  std::vector<KxSurfaceChunk> chunks;
  try {
    chunks.resize(size_t(numChunks));
  } catch (const std::bad_alloc&) {
    return KxReportAllocError(kFunction, kElementsIFSFile, __LINE__);
  }
  std::atomic<bool> failed(false);
  KxParallelRanges(numChunks, 1, [&](int firstChunk, int lastChunk) {
    try {
      for (int c = firstChunk; c < lastChunk; c++) {
        KxSurfaceChunk& chunk = chunks[size_t(c)];
        const int first = c * kSurfaceChunkElements;
        const int last = std::min(numElements, first + kSurfaceChunkElements);
        for (int e = first; e < last; e++) {
          if (!takesPart(e)) continue;
          const int type = GetElementType(e);
          const KxElementTypeInfo& info = KxElementTypeTable[type];
          const int local = (e - first) * 8;
          if (info.numSurfaces == 0) {
            chunk.items.push_back(local + kSurfaceAllPolygons);
            chunk.polygons += info.numPolygons;
            chunk.nodes += info.numPolygonNodes;
            continue;
          }
          for (int face = 0; face < info.numSurfaces; face++) {
            if (isHidden(e, face)) continue;
            int p = 0, n = 0;
            KxElementTypeGetPolygonCounts(type, face, &p, &n, cornerFacesOnly);
            chunk.items.push_back(local + face);
            chunk.polygons += p;
            chunk.nodes += n;
          }
        }
      }
    } catch (const std::bad_alloc&) {
      failed = true;
    }
  });
  if (failed) return KxReportAllocError(kFunction, kElementsIFSFile, __LINE__);

  long long numPolygons = 0, numNodes = 0;
  for (const KxSurfaceChunk& chunk : chunks) {
    numPolygons += chunk.polygons;
    numNodes += chunk.nodes;
  }
  if (numPolygons == 0 || numNodes == 0) return true;
  if (numNodes > 0x7fffffff || numPolygons > 0x7fffffff)
    return KxReportAllocError(kFunction, kElementsIFSFile, __LINE__);
  if (!ifs->Allocate(int(numPolygons), int(numNodes), true, numElements, true, false, false))
    return KxReportAllocError(kFunction, kElementsIFSFile, __LINE__);

  for (int c = 0; c < numChunks; c++) {
    const int first = c * kSurfaceChunkElements;
    for (const int item : chunks[size_t(c)].items) {
      const int e = first + item / 8;
      const int face = item % 8;
      if (!KxElementTypeAddPolygons(GetElementType(e), GetElementNodes(e), ifs, e,
                                    face == kSurfaceAllPolygons ? -1 : face, cornerFacesOnly)) {
        ifs->Clear();
        return false;
      }
    }
  }

  // An element is added when one of its faces gave polygons, or, without faces, when its
  // type has polygons.
  unsigned char* elementFlags = ifs->GetElementFlagData();
  KxParallelRanges(numChunks, 1, [&](int firstChunk, int lastChunk) {
    for (int c = firstChunk; c < lastChunk; c++) {
      const std::vector<int>& items = chunks[size_t(c)].items;
      const int first = c * kSurfaceChunkElements;
      const int last = std::min(numElements, first + kSurfaceChunkElements);
      size_t at = 0;
      for (int e = first; e < last; e++) {
        bool added = false;
        const int local = (e - first) * 8;
        for (; at < items.size() && items[at] - items[at] % 8 == local; at++)
          added |= items[at] % 8 != kSurfaceAllPolygons ||
                   KxElementTypeTable[GetElementType(e)].numPolygons > 0;
        unsigned char flag = added ? 0 : 1;
        if (shownData && shownData[e] != 0) flag = added ? 2 : 3;
        if (flags) flag |= flags[e];
        elementFlags[e] = flag;
      }
    }
  });
  return true;
}
