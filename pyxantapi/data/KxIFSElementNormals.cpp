// The face-set normals that need the element block: one common polygon normal per
// element face. They live with the data layer because the geometry layer cannot see
// element blocks.
#include "KxArray.h"
#include "KxDataFEMElements.h"
#include "KxIFS.h"
#include "KxPartIFS.h"

bool KxIFS::ComputeNormals(KxDisplayNodes* nodes, bool sameNormalPerFace,
                           const KxDataFEMElements* elements, float creaseAngle) const
{
  if (!ComputeNormals(nodes, creaseAngle)) return false;
  if (!sameNormalPerFace || !elements) return true;
  int numSurfaces = elements->GetNumElementSurfaces(-1);
  if (numSurfaces <= 0) return true;
  int numElements = elements->GetNumElements();
  KxIntArray starts;
  if (numElements > 0 && !starts.Alloc(numElements, -1, true)) return false;
  for (int e = 0; e < numElements; e++) starts[e] = elements->GetElementSurfaceStartIndex(e);
  return SetSameNormalPerFace(nodes, starts.GetData(), numElements, numSurfaces);
}

bool KxPartIFS::ComputeNormals(KxDisplayNodes* nodes, bool sameNormalPerFace,
                               const KxDataFEMElements* elements, float creaseAngle) const
{
  return m_pIFS && m_pIFS->ComputeNormals(nodes, sameNormalPerFace, elements, creaseAngle);
}
