/*
 * Turns the scalar values of a part's data result into 16-bit legend codes, one per drawn item,
 * and keeps them in two owned arrays: one for the result's own mapping, one for node averages.
 * UpdateFringeColors picks the update from the mapping; mappings that pair items with values
 * directly or by a polygon's element go through MapAllValues in one legend call, the others look
 * up each item's value by way of PrepareElementCodes. The node averages are not part of that
 * dispatch and need their own call to UpdateNodeAverageResultColors. Derived results replace the
 * data and drop the codes, so an update must follow before they can be drawn in colour.
 */
#include "KxPartScalarResult.h"

#include <new>

#include "KxArray.h"
#include "KxColorLegend.h"
#include "KxDataFEMElements.h"
#include "KxDataFEMPart.h"
#include "KxDataResults.h"
#include "KxPartRefs_p.h"
#include "KxElementType.h"
#include "KxPart.h"
#include "KxPartIFS.h"

namespace {

const char* const kxpsr_File = "KxOPartResults";

// Position of the first occurrence of value in list[0 .. count - 1]; -1 when absent.
template <class T>
int kxpsr_FindFirst(const T* list, int count, int value)
{
  // A node that occurs twice resolves to its first position: in {4, 9, 9, 7} the value 9 gives 1.
  // The cast lets one search serve lists of different integer types.
  for (int i = 0; i < count; i++)
    if (int(list[i]) == value) return i;
  return -1;
}

// The node count of polygon p: its own count byte when the face set has them, else the
// constant size.
int kxpsr_PolygonSize(const KxPartIFS& ifs, const unsigned char* counts, int p)
{
  return counts ? counts[p] : ifs.GetConstNumPolygonNodes();
}

// The code of one value through the legend, as for a list of one.
unsigned short kxpsr_MapOne(const KxColorLegend& legend, const KxFloatArray& values, int index)
{
  // The index goes in as a list of one, with the value count beside it, so the element mappings
  // get the same index rule as MapAllValues and need no range test of their own.
  unsigned short code = 0;
  legend.GetColorCodes(values.GetData(), values.GetCount(), &index, 1, &code);
  return code;
}

}  // namespace

KxPartScalarResult::KxPartScalarResult()
{
  SetClassName("KxPartScalarResult");
}

// The code arrays belong to this object alone and are deleted; the data result is shared by
// counting, so only this object's reference is given up.
KxPartScalarResult::~KxPartScalarResult()
{
  FreeResultColorIndices();
  FreeNodeAverageColorIndices();
  KxRefCountClass::Release(m_pDataResult);
}

int KxPartScalarResult::GetResultMapping() const
{
  return m_pDataResult ? m_pDataResult->GetResultMapping() : 99;
}

void KxPartScalarResult::SetDataResult(KxDataPartScalarResult* data)
{
  // Only the reference changes. Codes computed from the previous data stay in place until an
  // update or one of the Free methods runs.
  KxPartReplaceRef(m_pDataResult, data);
}

// The pointer returned is the object's own array, not a copy; it dangles once that array is freed
// or resized to another count.
unsigned short* KxPartScalarResult::GetNodeColorIndices(const KxPartScalarResult* r)
{
  if (!r) return nullptr;
  if (r->m_pusNodeAverageColorIndices) return r->m_pusNodeAverageColorIndices;
  if (r->m_pDataResult && r->m_pDataResult->GetResultMapping() == 1)
    return r->m_pusResultColorIndices;
  return nullptr;
}

unsigned short* KxPartScalarResult::GetColorIndicesForMapping(const KxPartScalarResult* r,
                                                              int mapping)
{
  if (!r) return nullptr;
  // The result's own mapping is tested first, so for a result per node mapping 1 gives the result
  // codes even when averages exist, the reverse of GetNodeColorIndices. With data of mapping 3,
  // asking for 3 gives the result codes, 1 the node averages and 2 null.
  if (mapping == r->GetResultMapping()) return r->m_pusResultColorIndices;
  return mapping == 1 ? r->m_pusNodeAverageColorIndices : nullptr;
}

void KxPartScalarResult::FreeResultColorIndices()
{
  // A wanted count of 0 makes AllocateCodes delete and reset only; it returns before the function
  // name is used, so null will do for it.
  AllocateCodes(m_pusResultColorIndices, m_iNumResultColorIndices, 0, nullptr);
}

void KxPartScalarResult::FreeNodeAverageColorIndices()
{
  AllocateCodes(m_pusNodeAverageColorIndices, m_iNumNodeAverageColorIndices, 0, nullptr);
}

// A failed allocation leaves count at 0, so the next call with the same positive size tries again.
// Without clear, the entries are the old codes or, in a new array, uninitialised, and the caller
// has to write them before they are read.
bool KxPartScalarResult::ResizeCodes(unsigned short*& codes, int& count, int wanted,
                                     const char* function, bool clear)
{
  // Reused while the item count stays, so colour updates of an animation allocate once.
  if (wanted != count && !AllocateCodes(codes, count, wanted, function)) return false;
  // This also runs for an array that was kept, wiping the codes of an earlier update. When no
  // array was wanted, count is 0 and the null pointer is not touched.
  if (clear)
    for (int i = 0; i < count; i++) codes[i] = 0;
  return true;
}

bool KxPartScalarResult::AllocateCodes(unsigned short*& codes, int& count, int wanted,
                                       const char* function)
{
  // The old array goes before the new one is requested, so the two never take up memory together,
  // and a failure leaves null and 0 rather than codes of the wrong size.
  delete[] codes;
  codes = nullptr;
  count = 0;
  if (wanted < 1) return true;
  // When KxAllocationFailsNow returns true the request is treated as failed without reaching new,
  // and the normal error path runs.
  codes = KxAllocationFailsNow() ? nullptr : new (std::nothrow) unsigned short[size_t(wanted)];
  if (!codes) return KxReportAllocError(function, kxpsr_File, __LINE__);
  // The count is set only once the array exists, which keeps the loops bounded by it away from a
  // null pointer.
  count = wanted;
  return true;
}

bool KxPartScalarResult::SetNumResultColorIndices(int count, bool clear)
{
  return ResizeCodes(m_pusResultColorIndices, m_iNumResultColorIndices, count,
                     "KxPartScalarResult::SetNumResultColorIndices()", clear);
}

bool KxPartScalarResult::SetNumNodeAverageResultColorIndices(int count, bool clear)
{
  return ResizeCodes(m_pusNodeAverageColorIndices, m_iNumNodeAverageColorIndices, count,
                     "KxPartScalarResult::SetNumNodeAverageResultColorIndices()", clear);
}

// ============================================================================ updates

bool KxPartScalarResult::UpdateFringeColors(const KxColorLegend& legend, const KxPart& part)
{
  // The element node and element surface updates dereference GetValues() without a test of their
  // own, so this check has to stay ahead of the dispatch.
  if (!m_pDataResult || !m_pDataResult->GetValues()) {
    FreeResultColorIndices();
    return false;
  }
  const KxPartIFS* ifs = part.GetPartIFS();
  if (!ifs) return false;
  const KxDataFEMPart* femPart = part.GetFEMPart();
  // May be null here: the mappings by node, element and polygon do without the element block, and
  // PrepareElementCodes turns a null away for the others.
  const KxDataFEMElements* elements = femPart ? femPart->GetElements() : nullptr;
  switch (m_pDataResult->GetResultMapping()) {
    case 1:
      return UpdateNodeFringeColors(legend, part.GetNumNodes());
    case 2:
      return UpdateElementFringeColors(legend, ifs->GetPolygonToElementArray());
    case 3:
      return UpdateElementNodeFringeColors(legend, elements, *ifs);
    case 4:
      return UpdateElementSurfaceFringeColors(legend, elements, *ifs);
    case 5:
      return UpdateElementSurfaceNodeFringeColors(legend, elements, *ifs);
    case 6:
      return UpdatePolygonFringeColors(legend, ifs->GetNumPolygons());
    // Mappings 6 and 7 differ only in the number of items: two quadrilaterals and a triangle give
    // 3 codes for mapping 6 and 4 + 4 + 3 = 11 for mapping 7.
    case 7:
      return UpdatePolygonNodeFringeColors(legend, ifs->GetNumPolygonNodes());
    default:
      return false;
  }
}

bool KxPartScalarResult::MapAllValues(const KxColorLegend& legend, int count, const int* indices,
                                      const char* function)
{
  if (!m_pDataResult) {
    FreeResultColorIndices();
    return false;
  }
  if (!ResizeCodes(m_pusResultColorIndices, m_iNumResultColorIndices, count, function))
    return false;
  const KxFloatArray* values = m_pDataResult->GetValues();
  // With null indices item i takes value i; otherwise it takes value indices[i], and the list must
  // hold at least as many entries as there are codes. Data without values still passes through the
  // legend, as a null list of length 0.
  legend.GetColorCodes(values ? values->GetData() : nullptr, values ? values->GetCount() : 0,
                       indices, m_iNumResultColorIndices, m_pusResultColorIndices);
  return true;
}

const KxIntArray* KxPartScalarResult::PrepareElementCodes(const KxDataFEMElements* elements,
                                                          const KxPartIFS& partIFS, int count,
                                                          const char* function)
{
  const KxIntArray* toElement = partIFS.GetPolygonToElementArray();
  if (!m_pDataResult || !toElement || !elements) {
    FreeResultColorIndices();
    return nullptr;
  }
  // The list returned is the face set's own, so it is valid only as long as the face set keeps it.
  // The codes are sized but not cleared; the calling loop fills them.
  return ResizeCodes(m_pusResultColorIndices, m_iNumResultColorIndices, count, function) ? toElement
                                                                                         : nullptr;
}

bool KxPartScalarResult::UpdateNodeFringeColors(const KxColorLegend& legend, int count)
{
  return MapAllValues(legend, count, nullptr, "KxPartScalarResult::UpdateNodeFringeColors()");
}

bool KxPartScalarResult::UpdatePolygonFringeColors(const KxColorLegend& legend, int count)
{
  return MapAllValues(legend, count, nullptr, "KxPartScalarResult::UpdatePolygonFringeColors()");
}

bool KxPartScalarResult::UpdatePolygonNodeFringeColors(const KxColorLegend& legend, int count)
{
  return MapAllValues(legend, count, nullptr,
                      "KxPartScalarResult::UpdatePolygonNodeFringeColors()");
}

bool KxPartScalarResult::UpdateElementFringeColors(const KxColorLegend& legend,
                                                   const KxIntArray* polygonToElement)
{
  if (!polygonToElement) {
    FreeResultColorIndices();
    return false;
  }
  // A polygon without element (-1) gets code 0 from the legend's index rule.
  return MapAllValues(legend, polygonToElement->GetCount(), polygonToElement->GetData(),
                      "KxPartScalarResult::UpdateElementFringeColors()");
}

bool KxPartScalarResult::UpdateElementNodeFringeColors(const KxColorLegend& legend,
                                                       const KxDataFEMElements* elements,
                                                       const KxPartIFS& partIFS)
{
  const KxIntArray* toElement =
      PrepareElementCodes(elements, partIFS, partIFS.GetNumPolygonNodes(),
                          "KxPartScalarResult::UpdateElementNodeFringeColors()");
  if (!toElement) return false;
  // The data result is known to be there because PrepareElementCodes returned a list; that its
  // value array exists is a precondition, which UpdateFringeColors checks.
  const KxFloatArray& values = *m_pDataResult->GetValues();
  const unsigned char* counts = partIFS.GetPolygonNodeCounts();
  const int numPolygons = partIFS.GetNumPolygons();
  const int numElements = elements->GetNumElements();
  // Position of the polygon's first corner in the code array, which holds the corners of all
  // polygons one after another.
  int at = 0;
  for (int p = 0; p < numPolygons && at < m_iNumResultColorIndices; p++) {
    const int size = kxpsr_PolygonSize(partIFS, counts, p);
    const int* nodes = partIFS.GetPolygonNodes(p);
    // A polygon past the end of the list is treated like one without an element, and its corners
    // get code 0.
    const int e = p < toElement->GetCount() ? (*toElement)[p] : -1;
    for (int k = 0; k < size && at + k < m_iNumResultColorIndices; k++) {
      unsigned short code = 0;
      if (e >= 0 && e < numElements) {
        // Element-node values lie parallel to the element connectivity.
        const int j = kxpsr_FindFirst(elements->GetElementNodes(e), elements->GetNumElementNodes(e),
                                      nodes[k]);
        // Example: an element whose values start at 8 and whose nodes are {3, 7, 9, 5} gives a
        // corner at node 9 the position j = 2 and so value 10. A corner that is not a node of the
        // element keeps code 0.
        if (j >= 0) code = kxpsr_MapOne(legend, values, elements->GetElementStart(e) + j);
      }
      m_pusResultColorIndices[at + k] = code;
    }
    // Advances by the full size even for a polygon without an element; otherwise the codes of all
    // later polygons would shift.
    at += size;
  }
  return true;
}

bool KxPartScalarResult::UpdateElementSurfaceFringeColors(const KxColorLegend& legend,
                                                          const KxDataFEMElements* elements,
                                                          const KxPartIFS& partIFS)
{
  const KxIntArray* toElement =
      PrepareElementCodes(elements, partIFS, partIFS.GetNumPolygons(),
                          "KxPartScalarResult::UpdateElementSurfaceFringeColors()");
  if (!toElement) return false;
  const KxFloatArray& values = *m_pDataResult->GetValues();
  const unsigned char* faces = partIFS.GetPolygonFaceData();
  const int numElements = elements->GetNumElements();
  for (int p = 0; p < m_iNumResultColorIndices; p++) {
    unsigned short code = 0;
    const int e = p < toElement->GetCount() ? (*toElement)[p] : -1;
    // Without face data each polygon counts as having no element face, so every code becomes 0.
    const int s = faces ? faces[p] : KX_ELEMENT_NO_SURFACE;
    if (e >= 0 && e < numElements && s != KX_ELEMENT_NO_SURFACE) {
      const int first = elements->GetElementSurfaceStartIndex(e);
      // Values lie face by face from the element's first surface index: with first = 12, face 2
      // reads value 14. A negative first index leaves the polygon undefined.
      if (first >= 0) code = kxpsr_MapOne(legend, values, first + s);
    }
    m_pusResultColorIndices[p] = code;
  }
  return true;
}

bool KxPartScalarResult::UpdateElementSurfaceNodeFringeColors(const KxColorLegend& legend,
                                                              const KxDataFEMElements* elements,
                                                              const KxPartIFS& partIFS)
{
  static const char* const kFunction = "KxPartScalarResult::UpdateElementSurfaceNodeFringeColors()";
  const KxIntArray* toElement =
      PrepareElementCodes(elements, partIFS, partIFS.GetNumPolygonNodes(), kFunction);
  if (!toElement) return false;
  // With no polygons the start array is not computed and stays empty; the loop that reads it does
  // not run either.
  const int numPolygons = partIFS.GetNumPolygons();
  KxIntArray surfaceNodeStart;
  // The element block reports its own allocation failure.
  if (numPolygons > 0 && !elements->ComputeElementSurfaceNodeStartArray(surfaceNodeStart)) {
    // The codes were already sized but not filled for this update, so they are dropped rather than
    // left with old or unset entries.
    FreeResultColorIndices();
    return false;
  }
  const KxFloatArray& values = *m_pDataResult->GetValues();
  const unsigned char* counts = partIFS.GetPolygonNodeCounts();
  const unsigned char* faces = partIFS.GetPolygonFaceData();
  const int numElements = elements->GetNumElements();
  int at = 0;
  for (int p = 0; p < numPolygons && at < m_iNumResultColorIndices; p++) {
    const int size = kxpsr_PolygonSize(partIFS, counts, p);
    const int* nodes = partIFS.GetPolygonNodes(p);
    const int e = p < toElement->GetCount() ? (*toElement)[p] : -1;
    const int s = faces ? faces[p] : KX_ELEMENT_NO_SURFACE;
    // surface and base are set together; a null surface means that no value can be found and that
    // all corners of the polygon get code 0.
    const KxElementTypeSurface* surface = nullptr;
    int base = -1;
    if (e >= 0 && e < numElements && s != KX_ELEMENT_NO_SURFACE) {
      const int type = elements->GetElementType(e);
      // An element type outside the table is read as the null type, which keeps the table access
      // in range.
      const KxElementTypeInfo& info =
          KxElementTypeTable[type >= 0 && type < KX_ELEMENT_TYPE_COUNT ? type
                                                                       : KX_ELEMENT_TYPE_NULL];
      const int first = elements->GetElementSurfaceStartIndex(e);
      // The face number must exist for this element type and its entry must lie within the start
      // array before either is used as an index.
      if (info.surfaces && s < info.numSurfaces && first >= 0 &&
          first + s < surfaceNodeStart.GetCount()) {
        surface = &info.surfaces[s];
        base = surfaceNodeStart[first + s];
      }
    }
    for (int k = 0; k < size && at + k < m_iNumResultColorIndices; k++) {
      unsigned short code = 0;
      if (surface) {
        // Two searches lead from the display node to the value: first its position j in the
        // element, then the position h of j in the face's list of local nodes. Example: element
        // nodes {20, 21, 22, 23}, face nodes {1, 2, 3} and base 30 give node 22 the positions j =
        // 2 and h = 1, so value 31.
        const int j = kxpsr_FindFirst(elements->GetElementNodes(e), elements->GetNumElementNodes(e),
                                      nodes[k]);
        const int h = j >= 0 ? kxpsr_FindFirst(surface->nodes, surface->numNodes, j) : -1;
        if (h >= 0) code = kxpsr_MapOne(legend, values, base + h);
      }
      m_pusResultColorIndices[at + k] = code;
    }
    at += size;
  }
  return true;
}

bool KxPartScalarResult::UpdateNodeAverageResultColors(const KxColorLegend& legend, int nodeCount)
{
  // Only the node-average array is touched here; the result codes and their count stay as they are
  // whatever the outcome.
  const KxFloatArray* averages = m_pDataResult ? m_pDataResult->GetNodeAverageValues() : nullptr;
  if (!averages) {
    FreeNodeAverageColorIndices();
    return false;
  }
  if (!ResizeCodes(m_pusNodeAverageColorIndices, m_iNumNodeAverageColorIndices, nodeCount,
                   "KxPartScalarResult::UpdateNodeAverageResultColors()"))
    return false;
  legend.GetColorCodes(averages->GetData(), averages->GetCount(), nullptr,
                       m_iNumNodeAverageColorIndices, m_pusNodeAverageColorIndices);
  return true;
}

// ============================================================================ derived results

bool KxPartScalarResult::CreateInterpolatedResult(const KxPartScalarResult& first,
                                                  const KxPartScalarResult& second, float factor)
{
  // This object is emptied before the arguments are read, so neither may be this object: its data
  // would be gone by the time it is needed.
  SetDataResult(nullptr);
  FreeResultColorIndices();
  FreeNodeAverageColorIndices();
  m_resultID = first.m_resultID;
  if (!first.m_pDataResult || !second.m_pDataResult) return true;
  KxRefPtr<KxDataPartScalarResult> data(KxPartNew<KxDataPartScalarResult>());
  if (!data)
    return KxReportAllocError("KxPartScalarResult::CreateInterpolatedResult()", kxpsr_File,
                              __LINE__);
  // On failure this result is left with first's ID but no data and no codes; the local reference
  // releases the unfinished data.
  if (!data->CreateInterpolatedResult(*first.m_pDataResult, *second.m_pDataResult, factor))
    return false;
  SetDataResult(data.get());
  return true;
}

bool KxPartScalarResult::CreateScaledResult(const KxPartScalarResult* source, float factor)
{
  if (!source || !source->m_pDataResult) return false;
  KxRefPtr<KxDataPartScalarResult> zero(KxPartNew<KxDataPartScalarResult>());
  if (!zero) return false;
  // Copying first gives the zero data the same layout as the source, so that the interpolation can
  // pair the two value by value.
  if (!zero->Copy(*source->m_pDataResult)) return false;
  zero->SetAllValues(0.0f);
  zero->SetResultMapping(source->m_pDataResult->GetResultMapping());
  // 0 + (v - 0) x factor: the interpolation from an all-zero copy scales every value and
  // keeps undefined ones undefined.
  KxRefPtr<KxPartScalarResult> from(KxAllocationFailsNow() ? nullptr
                                                           : new (std::nothrow) KxPartScalarResult);
  if (!from) return false;
  from->SetDataResult(zero.get());
  // CreateInterpolatedResult takes the ID from its first argument, so the temporary has to carry
  // the source's ID.
  from->SetResultID(source->m_resultID);
  // Example: a value of 5 with factor 0.2 becomes 0 + (5 - 0) x 0.2 = 1. The temporary objects are
  // released on return.
  return CreateInterpolatedResult(*from, *source, factor);
}
