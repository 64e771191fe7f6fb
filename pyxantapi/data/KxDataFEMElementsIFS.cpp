// The polygon surface of an element block: the faces that are exposed, as a part face set.
#include "KxDataFEMElements.h"

#include "KxElementType.h"
#include "KxPartIFS.h"

namespace {

const char kElementsIFSFile[] = "KxODataFEMGeometry";
const char kFunction[] = "KxDataFEMElements::CreateIFS";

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
  auto takesPart = [&](int e) { return !flags || (flags[e] & mask) == value; };
  // A face is left out when the element across it is there, shown and taking part.
  auto isHidden = [&](int e, int face) {
    if (!outerOnly) return false;
    const int other = neighbours[faceStarts[e] + face];
    return other >= 0 && (!shown || ((*shown)[other] & 1)) && takesPart(other);
  };

  long long numPolygons = 0, numNodes = 0;
  for (int e = 0; e < numElements; e++) {
    if (!takesPart(e)) continue;
    const int type = GetElementType(e);
    const KxElementTypeInfo& info = KxElementTypeTable[type];
    if (info.numSurfaces == 0) {
      numPolygons += info.numPolygons;
      numNodes += info.numPolygonNodes;
      continue;
    }
    for (int face = 0; face < info.numSurfaces; face++) {
      if (isHidden(e, face)) continue;
      int p = 0, n = 0;
      KxElementTypeGetPolygonCounts(type, face, &p, &n, cornerFacesOnly);
      numPolygons += p;
      numNodes += n;
    }
  }
  if (numPolygons == 0 || numNodes == 0) return true;
  if (numNodes > 0x7fffffff || numPolygons > 0x7fffffff)
    return KxReportAllocError(kFunction, kElementsIFSFile, __LINE__);
  if (!ifs->Allocate(int(numPolygons), int(numNodes), true, numElements, true, false, false))
    return KxReportAllocError(kFunction, kElementsIFSFile, __LINE__);

  unsigned char* elementFlags = ifs->GetElementFlagData();
  for (int e = 0; e < numElements; e++) {
    bool added = false;
    if (takesPart(e)) {
      const int type = GetElementType(e);
      const int* nodes = GetElementNodes(e);
      const int numFaces = KxElementTypeTable[type].numSurfaces;
      bool ok = true;
      if (numFaces == 0) {
        ok = KxElementTypeAddPolygons(type, nodes, ifs, e, -1, cornerFacesOnly);
        added = KxElementTypeTable[type].numPolygons > 0;
      }
      for (int face = 0; face < numFaces && ok; face++) {
        if (isHidden(e, face)) continue;
        ok = KxElementTypeAddPolygons(type, nodes, ifs, e, face, cornerFacesOnly);
        added = true;
      }
      if (!ok) {
        ifs->Clear();
        return false;
      }
    }
    unsigned char flag = added ? 0 : 1;
    if (shown && (*shown)[e] != 0) flag = added ? 2 : 3;
    if (flags) flag |= flags[e];
    elementFlags[e] = flag;
  }
  return true;
}
