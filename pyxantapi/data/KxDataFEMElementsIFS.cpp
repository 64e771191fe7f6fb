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
  // Of an outer surface: in element order, faces ascending, the order polygons are added.
  std::vector<int> items;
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

  // Each chunk counts the faces (and face-less elements) that give polygons; the polygons
  // are then added chunk after chunk, in the order of one walk. An outer surface keeps
  // each chunk's list of them, so that the neighbours are looked at once.
  const int numChunks = (numElements - 1) / kSurfaceChunkElements + 1;
  std::vector<KxSurfaceChunk> chunks;
  try {
    chunks.resize(size_t(numChunks));
  } catch (const std::bad_alloc&) {
    return KxReportAllocError(kFunction, kElementsIFSFile, __LINE__);
  }
  bool listed = false;
  // use(element, face) for each face of chunk c that gives polygons, in element order and
  // faces ascending; kSurfaceAllPolygons stands for an element without faces.
  auto forChunkFaces = [&](int c, auto&& use) {
    const int first = c * kSurfaceChunkElements;
    if (listed) {
      for (const int item : chunks[size_t(c)].items) use(first + item / 8, item % 8);
      return;
    }
    const int last = std::min(numElements, first + kSurfaceChunkElements);
    for (int e = first; e < last; e++) {
      if (!takesPart(e)) continue;
      const int n = KxElementTypeTable[GetElementType(e)].numSurfaces;
      if (n == 0) use(e, kSurfaceAllPolygons);
      for (int face = 0; face < n; face++)
        if (!isHidden(e, face)) use(e, face);
    }
  };
  std::atomic<bool> failed(false);
  KxParallelRanges(numChunks, 1, [&](int firstChunk, int lastChunk) {
    try {
      for (int c = firstChunk; c < lastChunk; c++) {
        KxSurfaceChunk& chunk = chunks[size_t(c)];
        const int first = c * kSurfaceChunkElements;
        forChunkFaces(c, [&](int e, int face) {
          const int type = GetElementType(e);
          const KxElementTypeInfo& info = KxElementTypeTable[type];
          if (outerOnly) chunk.items.push_back((e - first) * 8 + face);
          if (face == kSurfaceAllPolygons) {
            chunk.polygons += info.numPolygons;
            chunk.nodes += info.numPolygonNodes;
            return;
          }
          int p = 0, n = 0;
          KxElementTypeGetPolygonCounts(type, face, &p, &n, cornerFacesOnly);
          chunk.polygons += p;
          chunk.nodes += n;
        });
      }
    } catch (const std::bad_alloc&) {
      failed = true;
    }
  });
  if (failed) return KxReportAllocError(kFunction, kElementsIFSFile, __LINE__);
  listed = outerOnly;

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

  bool added = true;
  for (int c = 0; c < numChunks && added; c++)
    forChunkFaces(c, [&](int e, int face) {
      added = added &&
              KxElementTypeAddPolygons(GetElementType(e), GetElementNodes(e), ifs, e,
                                       face == kSurfaceAllPolygons ? -1 : face, cornerFacesOnly);
    });
  if (!added) {
    ifs->Clear();
    return false;
  }

  // An element is added when one of its faces gave polygons, or, without faces, when its
  // type has polygons. The flag bytes first mark the added elements.
  unsigned char* elementFlags = ifs->GetElementFlagData();
  KxParallelRanges(numChunks, 1, [&](int firstChunk, int lastChunk) {
    for (int c = firstChunk; c < lastChunk; c++) {
      const int first = c * kSurfaceChunkElements;
      const int last = std::min(numElements, first + kSurfaceChunkElements);
      std::fill(elementFlags + first, elementFlags + last, 0);
      forChunkFaces(c, [&](int e, int face) {
        if (face != kSurfaceAllPolygons || KxElementTypeTable[GetElementType(e)].numPolygons > 0)
          elementFlags[e] = 1;
      });
      for (int e = first; e < last; e++) {
        const bool wasAdded = elementFlags[e] != 0;
        unsigned char flag = wasAdded ? 0 : 1;
        if (shownData && shownData[e] != 0) flag = wasAdded ? 2 : 3;
        if (flags) flag |= flags[e];
        elementFlags[e] = flag;
      }
    }
  });
  return true;
}
