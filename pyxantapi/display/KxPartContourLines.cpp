/*
 * Builds two sets of contour segments for one part from a counted scalar result.
 * ComputeContourLines works on one value per polygon corner: it fills these from the node values
 * and cuts the first set, then writes element-node values over them and cuts the second.
 * SetDataResult has to come first, since a face set with polygons fails without a result.
 */
#include "KxPartContourLines.h"

#include <new>

#include "KxDataFEMElements.h"
#include "KxDataResults.h"
#include "KxPartIFS.h"
#include "KxScalarSettings.h"
#include "KxPartRefs_p.h"

KxPartContourLines::KxPartContourLines()
{
  SetClassName("KxPartContourLines");
}

KxPartContourLines::~KxPartContourLines()
{
  KxRefCountClass::Release(m_pDataResult);
}

int KxPartContourLines::GetResultMapping() const
{
  // The contour drawing compares this code with 3, so 99 leads it to the node lines.
  return m_pDataResult ? m_pDataResult->GetResultMapping() : 99;
}

void KxPartContourLines::SetDataResult(KxDataPartScalarResult* data)
{
  KxPartReplaceRef(m_pDataResult, data);
}

KxPartContourLines* KxPartContourLines::Clone() const
{
  KxPartContourLines* copy = new (std::nothrow) KxPartContourLines;
  if (!copy) return nullptr;
  copy->m_resultID = m_resultID;
  copy->m_avNodeLineVertices = m_avNodeLineVertices;
  copy->m_afNodeLineValues = m_afNodeLineValues;
  copy->m_avElementNodeLineVertices = m_avElementNodeLineVertices;
  copy->m_afElementNodeLineValues = m_afElementNodeLineValues;
  // The array copies give no failure flag: a shorter copy means one ran out of memory.
  if (copy->m_avNodeLineVertices.GetCount() != m_avNodeLineVertices.GetCount() ||
      copy->m_afNodeLineValues.GetCount() != m_afNodeLineValues.GetCount() ||
      copy->m_avElementNodeLineVertices.GetCount() != m_avElementNodeLineVertices.GetCount() ||
      copy->m_afElementNodeLineValues.GetCount() != m_afElementNodeLineValues.GetCount()) {
    // The copy is counted and its destructor protected, so it goes through Release; it holds no
    // data result yet.
    KxRefCountClass::Release(copy);
    return nullptr;
  }
  copy->SetDataResult(m_pDataResult);
  return copy;
}

bool KxPartContourLines::ComputeContourLines(const KxScalarSettings& settings,
                                             const KxColorLegend& legend, const KxPartIFS& partIFS,
                                             const KxVectorArray& coordinates,
                                             const KxDataFEMElements* elements,
                                             const unsigned char* polygonFlags,
                                             unsigned char flagMask)
{
  if (partIFS.GetNumPolygons() <= 0) return true;
  const KxIntArray* connects = partIFS.GetConnects();
  const int numConnects = connects ? connects->GetCount() : 0;
  KxFloatArray values;
  // One entry per corner, not per node, because a node shared by two elements can have a different
  // value in each.
  if (!m_pDataResult || (numConnects > 0 && !values.Alloc(numConnects, -1, true))) return false;
  // A vertex no pass gives a value stays undefined.
  values.SetAll(3.4e38f);

  bool nodeOk = true;
  const KxFloatArray* nodeValues = m_pDataResult->GetValuesForMapping(1);
  if (nodeValues) {
    for (int i = 0; i < numConnects; i++) {
      const int node = (*connects)[i];
      if (node >= 0 && node < nodeValues->GetCount()) values[i] = (*nodeValues)[node];
    }
    // Must run before the loop below, which overwrites values.
    nodeOk = settings.ComputeContourLineSegments(legend, partIFS, coordinates, values,
                                                 m_avNodeLineVertices, m_afNodeLineValues,
                                                 polygonFlags, flagMask);
  }

  const KxFloatArray* elementNodeValues = m_pDataResult->GetValuesForMapping(3);
  if (!elementNodeValues || !elements || elementNodeValues->GetCount() <= 0) return nodeOk;
  const int numElements = elements->GetNumElements();
  for (int p = 0; p < partIFS.GetNumPolygons(); p++) {
    const int element = partIFS.GetPolygonElement(p);
    const int n = partIFS.GetPolygonNodeCount(p);
    const int start = partIFS.GetPolygonStart(p);
    // A skipped polygon keeps its node values. With 10 corners, start 8 and n 4 reach 12 and are
    // skipped; without connectivity numConnects is 0, so every polygon is.
    if (element < 0 || element >= numElements || n <= 0 || start < 0 || start + n > numConnects)
      continue;
    const int* elementNodes = elements->GetElementNodes(element);
    const int numElementNodes = elements->GetNumElementNodes(element);
    const int elementStart = elements->GetElementStart(element);
    // Corners are matched by node number, as a polygon may list only some of the element's nodes
    // in another order. With element nodes 7, 9, 4, 2, elementStart 20 and start 12, node 4 at k =
    // 1 matches j = 2, so values[13] takes entry 22. If a node repeats in the element, the last
    // match wins.
    for (int k = 0; k < n; k++)
      for (int j = 0; j < numElementNodes; j++)
        if (elementNodes[j] == (*connects)[start + k] &&
            elementStart + j < elementNodeValues->GetCount())
          values[start + k] = (*elementNodeValues)[elementStart + j];
  }
  const bool elementOk = settings.ComputeContourLineSegments(
      legend, partIFS, coordinates, values, m_avElementNodeLineVertices, m_afElementNodeLineValues,
      polygonFlags, flagMask);
  // A failed node pass does not stop the element-node pass, but still makes the result false.
  return elementOk && nodeOk;
}
