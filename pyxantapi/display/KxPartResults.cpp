/*
 * Ties result holders to counted data objects and builds interpolated holders from those of two
 * frames. The setters go through KxPartReplaceRef, so a holder has one reference to each object it
 * points at, and its destructor gives that reference back. The interpolating methods empty the
 * holder before they create new data, so they must not be called on one of their own inputs. Local
 * KxRefPtr objects hold the new data meanwhile and drop their reference on every return, early
 * ones included.
 */
#include "KxPartResults.h"

#include <cmath>
#include <new>

#include "KxDataElementResult.h"
#include "KxDataResults.h"
#include "KxDisplayNodes.h"
#include "KxNodes.h"
#include "KxPartRefs_p.h"
#include "KxRange.h"

namespace {

const char* const kxpres_File = "KxOPartResults";

}  // namespace

// ============================================================================ vectors

KxPartVectorResult::KxPartVectorResult()
{
  SetClassName("KxPartVectorResult");
}

KxPartVectorResult::~KxPartVectorResult()
{
  KxRefCountClass::Release(m_pDataResult);
}

int KxPartVectorResult::GetResultMapping() const
{
  return m_pDataResult ? m_pDataResult->GetResultMapping() : 99;
}

void KxPartVectorResult::SetDataResult(KxDataPartVectorResult* data)
{
  KxPartReplaceRef(m_pDataResult, data);
}

KxVectorArray* KxPartVectorResult::GetVectors(const KxPartVectorResult* r)
{
  KxDataPartVectorResult* data = GetDataResult(r);
  return data ? data->GetVectors() : nullptr;
}

KxVectorArray* KxPartVectorResult::GetNodeAverageVectors(const KxPartVectorResult* r)
{
  KxDataPartVectorResult* data = GetDataResult(r);
  return data ? data->GetNodeAverageVectors() : nullptr;
}

// The data's own mapping is tested first, so data that is itself of mapping 1 gives its own
// vectors, not the averaged ones. With data of mapping 2, asking for 2 gives the own vectors, 1
// the averaged ones and 3 null.
KxVectorArray* KxPartVectorResult::GetVectorsForMapping(const KxPartVectorResult* r, int mapping)
{
  KxDataPartVectorResult* data = GetDataResult(r);
  if (!data) return nullptr;
  if (mapping == data->GetResultMapping()) return data->GetVectors();
  return mapping == 1 ? data->GetNodeAverageVectors() : nullptr;
}

bool KxPartVectorResult::CreateInterpolatedResult(const KxPartVectorResult& first,
                                                  const KxPartVectorResult& second, float factor)
{
  // Released before the inputs are read: if this holder were also first or second, its data would
  // be gone and the result would be empty yet reported as true.
  SetDataResult(nullptr);
  // ID and scale factor are set before anything can fail, so they are first's even after a false
  // return.
  m_resultID = first.m_resultID;
  m_fScaleFactor = first.m_fScaleFactor;
  if (!first.m_pDataResult || !second.m_pDataResult) return true;
  KxRefPtr<KxDataPartVectorResult> data(KxPartNew<KxDataPartVectorResult>());
  if (!data)
    return KxReportAllocError("KxPartVectorResult::CreateInterpolatedResult()", kxpres_File,
                              __LINE__);
  if (!data->CreateInterpolatedResult(*first.m_pDataResult, *second.m_pDataResult, factor))
    return false;
  // Attached only once the interpolation has succeeded, so a failure leaves the holder empty. The
  // setter takes the holder's own reference, which keeps the data alive when the local one goes.
  SetDataResult(data.get());
  return true;
}

// ============================================================================ element results

KxPartElementResult::KxPartElementResult()
{
  SetClassName("KxPartElementResult");
}

KxPartElementResult::~KxPartElementResult()
{
  KxRefCountClass::Release(m_pDataResult);
}

void KxPartElementResult::SetDataResult(KxDataPartElementResult* data)
{
  KxPartReplaceRef(m_pDataResult, data);
}

// Without data the range is left as it came in, so a caller can gather one range over several
// holders.
bool KxPartElementResult::ComputeValueRange(const KxPartElementResult* r, KxFloatRange& range)
{
  const KxDataPartElementResult* data = GetDataResult(r);
  return data ? data->ComputeValueRange(range) : false;
}

bool KxPartElementResult::ComputeVectorLengthRange(const KxPartElementResult* r,
                                                   KxFloatRange& range)
{
  const KxDataPartElementResult* data = GetDataResult(r);
  return data ? data->ComputeVectorLengthRange(range) : false;
}

// ============================================================================ displacements

KxPartDisplacements::KxPartDisplacements()
{
  SetClassName("KxPartDisplacements");
}

KxPartDisplacements::~KxPartDisplacements()
{
  KxRefCountClass::Release(m_pDisplayNodes);
  KxRefCountClass::Release(m_pDataDisplacements);
}

void KxPartDisplacements::SetDisplayNodes(KxDisplayNodes* nodes)
{
  KxPartReplaceRef(m_pDisplayNodes, nodes);
}

void KxPartDisplacements::SetDataDisplacements(KxDataPartDisplacements* data)
{
  KxPartReplaceRef(m_pDataDisplacements, data);
}

// The factor lives in the data displacements, not in the holder, so replacing them changes the
// answer at once.
float KxPartDisplacements::GetScaleFactor() const
{
  return m_pDataDisplacements ? m_pDataDisplacements->GetScaleFactor() : 1.0f;
}

// Builds the new display nodes and data displacements first, then one interpolated node set for
// both. The scale is just recorded here; it is not applied to the positions.
bool KxPartDisplacements::CreateInterpolatedDisplacements(const KxDisplayNodes* firstNodes,
                                                          const KxDisplayNodes* secondNodes,
                                                          float factor, float scale)
{
  static const char* const kFunction = "KxPartDisplacements::CreateInterpolatedDisplacements()";
  // These release the old members, so firstNodes and secondNodes must not depend on this holder's
  // references to stay alive.
  SetDisplayNodes(nullptr);
  SetDataDisplacements(nullptr);
  KxRefPtr<KxDisplayNodes> nodes(KxPartNew<KxDisplayNodes>());
  KxRefPtr<KxDataPartDisplacements> data(KxPartNew<KxDataPartDisplacements>());
  if (!nodes || !data) return KxReportAllocError(kFunction, kxpres_File, __LINE__);
  data->SetScaleFactor(scale);
  // Attached before there are any positions, so that the case without first nodes returns with
  // both members present and the scale recorded. A false return further down leaves them attached
  // too, without nodes.
  SetDisplayNodes(nodes.get());
  SetDataDisplacements(data.get());

  const KxNodes* c = KxGetDisplayNodes(firstNodes);
  const KxNodes* d = KxGetDisplayNodes(secondNodes);
  if (!c) return true;
  // The interpolation reads as many nodes of the second set as the first has; a second
  // set that is missing or shorter gives no positions rather than reads past its end.
  if (!d || d->GetNumNodes() < c->GetNumNodes()) return false;
  KxRefPtr<KxNodes> interpolated(KxAllocationFailsNow() ? nullptr
                                                        : new (std::nothrow) KxNodes(false, false));
  if (!interpolated) return KxReportAllocError(kFunction, kxpres_File, __LINE__);
  if (!interpolated->CreateInterpolatedNodes(*c, *d, factor, true)) return false;
  // Both members receive the same interpolated set, so the drawn positions and the stored
  // displacements agree.
  m_pDisplayNodes->SetNodes(interpolated.get());
  m_pDataDisplacements->SetDisplacements(interpolated.get());
  return true;
}

// The scale factor is taken from first and not interpolated: with factors 10 and 20 the new holder
// has 10, whatever the value of factor. The ID is copied even when no nodes can be interpolated.
bool KxPartDisplacements::CreateInterpolatedResult(const KxPartDisplacements& first,
                                                   const KxPartDisplacements& second, float factor)
{
  m_iDisplacementResultID = first.m_iDisplacementResultID;
  if (first.m_pDisplayNodes && second.m_pDisplayNodes)
    return CreateInterpolatedDisplacements(first.m_pDisplayNodes, second.m_pDisplayNodes, factor,
                                           first.GetScaleFactor());
  SetDisplayNodes(nullptr);
  SetDataDisplacements(nullptr);
  return true;
}
