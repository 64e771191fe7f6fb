// The iso-volume piece of a display part and the resampling of its results onto a cut
// surface, with the source lookups that every derived piece of a part shares. The
// creators run on worker threads, one source part each: they read shared data only and
// take references only on what the new part owns.
#include "KxArray.h"
#include "KxCutSurface.h"
#include "KxDataFEMPart.h"
#include "KxDataResults.h"
#include "KxDataSet.h"
#include "KxDataState.h"
#include "KxDisplayNodes.h"
#include "KxIsoVolume.h"
#include "KxMatrix4.h"
#include "KxNodes.h"
#include "KxPart.h"
#include "KxPartContourLines.h"
#include "KxPartDerived_p.h"
#include "KxPartIFS.h"
#include "KxPartResults.h"
#include "KxPartScalarResult.h"

namespace {

KxDataState* kxpartvol_DataState(const KxPart& part)
{
  KxPartOwnerLink* link = KxGetPartOwnerLink();
  return part.GetFrame() && link ? link->GetDataState(part.GetFrame()) : nullptr;
}

}  // namespace

const KxDataPartScalarResult* KxPartDerivedScalar(const KxPart& part, const KxResultID& id)
{
  KxDataState* state = kxpartvol_DataState(part);
  return state ? state->GetPartScalarResult(KxPartItem(part.GetPartID(), -1, 255), id) : nullptr;
}

const KxDataPartVectorResult* KxPartDerivedVector(const KxPart& part, const KxResultID& id)
{
  KxDataState* state = kxpartvol_DataState(part);
  return state ? state->GetPartVectorResult(KxPartItem(part.GetPartID(), -1, 255), id) : nullptr;
}

const KxVectorArray* KxPartDerivedNodeVectors(const KxPart& part, const KxResultID& id)
{
  const KxDataPartVectorResult* result = KxPartDerivedVector(part, id);
  return result ? result->GetVectorsForMapping(1) : nullptr;
}

bool KxPartDerivedSource(const KxPart& part, const KxNodes** nodes, const unsigned char** flags)
{
  const KxDataFEMPart* femPart = part.GetFEMPart();
  const KxPartIFS* ifs = part.GetPartIFS();
  if (!femPart || (ifs && ifs->GetNumPolygons() == 0)) return false;
  *nodes = KxGetDisplayNodes(part.GetCurrentDisplayNodes(nullptr));
  if (!*nodes) return false;
  *flags = ifs ? ifs->GetElementFlagData() : nullptr;
  if (*flags && ifs->GetNumElementFlags() < femPart->GetNumElements()) *flags = nullptr;
  return true;
}

void KxPartDerivedCopyTransformation(const KxPart& source, KxPart& piece)
{
  KxMatrix4 total;
  if (source.GetTotalTransformation(total)) piece.SetTransformationMatrix(&total);
}

bool KxPartDerivedCutSurfaceMatrix(const KxCutSurface& definition, const KxPart& part,
                                   KxMatrix4& out)
{
  // The surface's nodes are placed in world coordinates by its matrix; the part's nodes
  // are its own, so the world positions are taken back through the part's placement.
  out = definition.GetTransformationMatrix();
  KxMatrix4 inverse;
  if (part.GetInverseTotalTransformation(inverse)) out = inverse * out;
  return !out.IsIdentity();
}

KxPart* KxPart::CreateIsoVolumePart(const KxIsoVolume& definition)
{
  const KxNodes* nodes = nullptr;
  const unsigned char* flags = nullptr;
  if (!KxPartDerivedSource(*this, &nodes, &flags)) return nullptr;

  const KxDataPartScalarResult* iso = KxPartDerivedScalar(*this, definition.isoResultID);
  if (!iso) return nullptr;
  const int isoMapping = iso->GetResultMapping() == 2 ? 2 : 1;
  const KxFloatArray* isoValues = iso->GetValuesForMapping(isoMapping);
  if (!isoValues) return nullptr;
  // The volume is coloured per node: by the mapped result, or by the iso result itself
  // when the definition maps none.
  const KxResultID& colourKey = definition.GetMapScalarResultID().first != -1
                                    ? definition.GetMapScalarResultID()
                                    : definition.isoResultID;
  const KxDataPartScalarResult* mapped = KxPartDerivedScalar(*this, colourKey);
  const KxFloatArray* mappedValues = mapped ? mapped->GetValuesForMapping(1) : nullptr;
  const KxVectorArray* vectors = KxPartDerivedNodeVectors(*this, definition.GetMapVectorResultID());

  KxPart* piece = m_pFEMPart->CreateIsoVolumePart(definition, isoMapping, 1, nodes, isoValues,
                                                  flags, mappedValues, vectors);
  if (!piece) return nullptr;
  KxPartDerivedCopyTransformation(*this, *piece);
  return piece;
}

bool KxPart::ResampleResultsTo(const KxCutSurface& definition, KxPart* target)
{
  if (!m_pFEMPart || !target) return false;
  const KxDataPartScalarResult* scalar = KxPartDerivedScalar(*this, definition.GetScalarResultID());
  const KxDataPartScalarResult* contour =
      KxPartDerivedScalar(*this, definition.GetContourResultID());
  const KxDataPartVectorResult* vectors =
      KxPartDerivedVector(*this, definition.GetVectorResultID());

  KxMatrix4 matrix;
  const bool withMatrix = KxPartDerivedCutSurfaceMatrix(definition, *this, matrix);
  const KxNodes* nodes = KxGetDisplayNodes(GetCurrentDisplayNodes(nullptr));
  if (!nodes) return false;
  if (!m_pFEMPart->ResampleResults(target, withMatrix ? &matrix : nullptr, scalar, contour, vectors,
                                   nodes))
    return false;

  if (target->GetScalarResult())
    target->GetScalarResult()->SetResultID(definition.GetScalarResultID());
  if (target->GetContourLines())
    target->GetContourLines()->SetResultID(definition.GetContourResultID());
  if (target->GetNumVectorResults() > 0)
    target->GetVectorResult(0)->SetResultID(definition.GetVectorResultID());
  return true;
}
