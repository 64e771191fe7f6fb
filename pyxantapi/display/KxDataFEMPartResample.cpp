// Results of a FEM part carried over to a display part whose nodes are not the FEM
// part's own (a cut surface placed into a volume mesh): every display node is located in
// an element and the element's values are interpolated to it.
#include <cfloat>

#include "KxArray.h"
#include "KxDataFEMElements.h"
#include "KxDataFEMPart.h"
#include "KxDataFEMPartSample_p.h"
#include "KxDataResults.h"
#include "KxDisplayNodes.h"
#include "KxNodes.h"
#include "KxPart.h"
#include "KxPartContourLines.h"
#include "KxPartRefs_p.h"
#include "KxPartResults.h"
#include "KxPartScalarResult.h"

namespace {

const char kxfemresample_Function[] = "KxDataFEMPart::ResampleResults()";

bool kxfemresample_AllocFailure(int line)
{
  return KxReportAllocError(kxfemresample_Function, "KxODataFEMGeometry", line);
}

// The data result behind a holder, created (per node, every value undefined) when the
// holder has none, and sized to one value per target node. Values already there stay:
// the parts of a frame resample into one target one after the other, each filling the
// nodes in its own elements. Null on an allocation failure.
template <class Holder>
KxDataPartScalarResult* kxfemresample_NodeValues(Holder& holder, int n)
{
  KxDataPartScalarResult* data = holder.GetDataResult();
  if (!data) {
    KxRefPtr<KxDataPartScalarResult> made(KxPartNew<KxDataPartScalarResult>());
    if (!made) return nullptr;
    holder.SetDataResult(made.get());
    data = made.get();
  }
  if (data->GetResultMapping() != 1) {
    data->SetResultMapping(1);
    data->DeleteNodeAverageResults();
  }
  const int had = data->GetNumResults();
  if (had == n) return data;
  if (!data->SetNumResults(n, false)) return nullptr;
  for (int i = had; i < n; i++) (*data->GetValues())[i] = FLT_MAX;
  return data;
}

// The target's scalar or contour-line holder (created when it has none) and its values.
template <class Holder>
KxDataPartScalarResult* kxfemresample_Target(KxPart& target, Holder* (KxPart::*get)() const,
                                             void (KxPart::*set)(Holder*), int n)
{
  Holder* holder = (target.*get)();
  if (!holder) {
    KxRefPtr<Holder> made(KxPartNew<Holder>());
    if (!made) return nullptr;
    (target.*set)(made.get());
    holder = made.get();
  }
  return kxfemresample_NodeValues(*holder, n);
}

KxDataPartVectorResult* kxfemresample_VectorTarget(KxPart& target, int n)
{
  KxPartVectorResult* holder =
      target.GetNumVectorResults() > 0 ? target.GetVectorResult(0) : nullptr;
  if (!holder) {
    KxRefPtr<KxPartVectorResult> made(KxPartNew<KxPartVectorResult>());
    if (!made || target.AddVectorResult(made.get()) < 0) return nullptr;
    holder = made.get();
  }
  KxDataPartVectorResult* data = holder->GetDataResult();
  if (!data) {
    KxRefPtr<KxDataPartVectorResult> made(KxPartNew<KxDataPartVectorResult>());
    if (!made) return nullptr;
    holder->SetDataResult(made.get());
    data = made.get();
  }
  if (data->GetResultMapping() != 1) {
    data->SetResultMapping(1);
    data->DeleteNodeAverageVectors();
  }
  const int had = data->GetNumVectors();
  if (had == n) return data;
  if (!data->Realloc(n, true)) return nullptr;
  return data;
}

}  // namespace

bool KxDataFEMPart::ResampleResults(KxPart* target, const KxMatrix4* transform,
                                    const KxDataPartScalarResult* scalar,
                                    const KxDataPartScalarResult* contourScalar,
                                    const KxDataPartVectorResult* vectors,
                                    const KxNodes* sourceNodes)
{
  if (!m_pElements || !target) return false;
  const KxDisplayNodes* display = target->GetDisplayNodes();
  const KxVectorArray* points = display ? display->GetCoordinates() : nullptr;
  if (!points) return false;
  const int n = points->GetCount();
  const KxNodes* source = sourceNodes ? sourceNodes : m_pNodes;
  const KxVectorArray* coordinates = source ? source->GetCoordinates() : nullptr;
  if (!coordinates) return false;

  KxDataPartScalarResult* scalarOut = nullptr;
  KxDataPartScalarResult* contourOut = nullptr;
  KxDataPartVectorResult* vectorsOut = nullptr;
  if (scalar && !(scalarOut = kxfemresample_Target(*target, &KxPart::GetScalarResult,
                                                   &KxPart::SetScalarResult, n)))
    return kxfemresample_AllocFailure(__LINE__);
  if (contourScalar && !(contourOut = kxfemresample_Target(*target, &KxPart::GetContourLines,
                                                           &KxPart::SetContourLines, n)))
    return kxfemresample_AllocFailure(__LINE__);
  if (vectors && !(vectorsOut = kxfemresample_VectorTarget(*target, n)))
    return kxfemresample_AllocFailure(__LINE__);

  KxIntArray elementOfPoint;
  if (!KxLocatePointsInFEMPart(*this, *points, transform, source, elementOfPoint)) return false;

  // Inverse squares of the distances: power mode 1.
  for (int i = 0; i < n; i++) {
    const int e = elementOfPoint[i];
    if (e < 0) continue;
    KxVector p = (*points)[i];
    if (transform) p.Transform(*transform);
    if (scalarOut)
      (*scalarOut->GetValues())[i] =
          KxSampleScalarInElement(*m_pElements, e, *coordinates, *scalar, 1, p);
    if (contourOut)
      (*contourOut->GetValues())[i] =
          KxSampleScalarInElement(*m_pElements, e, *coordinates, *contourScalar, 1, p);
    if (vectorsOut)
      vectorsOut->SetVector(i,
                            KxSampleVectorInElement(*m_pElements, e, *coordinates, *vectors, 1, p));
  }
  if (scalarOut) scalarOut->UpdateRanges();
  if (contourOut) contourOut->UpdateRanges();
  if (vectorsOut) vectorsOut->UpdateRanges();
  return true;
}
