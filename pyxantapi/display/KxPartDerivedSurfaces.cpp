// The cut-plane and iso-surface pieces of a display part: the part gathers the result
// values of its FEM part from its frame's data state, its current node positions and
// element flags, and lets its FEM part cut the elements; the new part takes this part's
// transformation. These run on worker threads, one source part each: they read shared
// data only and take references only on what the new part owns.
#include <cfloat>  // FLT_MAX asks for the default crease angle

#include "KxArray.h"
#include "KxCutPlane.h"
#include "KxDataFEMPart.h"
#include "KxDataResults.h"
#include "KxDisplayNodes.h"
#include "KxIsoSurface.h"
#include "KxMatrix4.h"
#include "KxNodes.h"
#include "KxPart.h"
#include "KxPartDerived_p.h"
#include "KxPartIFS.h"
#include "KxPartResults.h"
#include "KxVectorSettings.h"

namespace {

// Contour values: the result's node values; without them its own values in its own
// mapping. Mapping 1 and no values without the result.
void KxPdsContour(const KxPart& part, const KxResultID& id, int* mapping,
                  const KxFloatArray** values)
{
  *mapping = 1;
  *values = nullptr;
  const KxDataPartScalarResult* result = KxPartDerivedScalar(part, id);
  if (!result) return;
  *values = result->GetValuesForMapping(1);
  if (*values) return;
  *mapping = result->GetResultMapping();
  *values = result->GetValuesForMapping(*mapping);
}

// Moves every node of the new cut-plane part along the unit normal by the normal
// component of its vector, scaled as the frame set's vector settings draw the vectors.
// Undefined vectors leave their node where it is.
void KxPdsDisplaceAlongNormal(const KxPart& source, KxPart& piece, const KxCutPlane& plane)
{
  if (piece.GetNumVectorResults() < 1) return;
  KxVector n = plane.GetNormal();
  if (!n.Normalize()) return;
  const KxPartVectorResult* result = piece.GetVectorResult(0);
  const KxVectorArray* vectors = KxPartVectorResult::GetVectors(result);
  KxNodes* nodes = KxGetDisplayNodes(piece.GetDisplayNodes());
  KxVectorArray* points = nodes ? nodes->GetCoordinates() : nullptr;
  KxPartOwnerLink* link = KxGetPartOwnerLink();
  KxFrameSet* frameSet = source.GetFrameSet();
  const KxVectorSettings* settings =
      link && frameSet ? link->GetVectorSettings(frameSet, plane.GetMapVectorResultID()) : nullptr;
  if (!vectors || !points || !settings) return;
  const float scale = settings->GetEffectiveScale(result->GetScaleFactor());
  const int count =
      points->GetCount() < vectors->GetCount() ? points->GetCount() : vectors->GetCount();
  for (int i = 0; i < count; i++) {
    const KxVector& v = (*vectors)[i];
    if (v.IsUndefined()) continue;
    (*points)[i] += n * (v.Dot(n) * scale);
  }
  nodes->ComputeBoundingBox();
  piece.GetPartIFS()->ComputeNormals(piece.GetDisplayNodes(), false, nullptr, FLT_MAX);
}

}  // namespace

KxPart* KxPart::CreateCutPlanePart(const KxCutPlane& definition)
{
  const KxNodes* nodes = nullptr;
  const unsigned char* flags = nullptr;
  if (!KxPartDerivedSource(*this, &nodes, &flags)) return nullptr;

  int valueMapping = 99;
  const KxFloatArray* values = nullptr;
  if (const KxDataPartScalarResult* mapped =
          KxPartDerivedScalar(*this, definition.GetMapScalarResultID())) {
    valueMapping = mapped->GetResultMapping();
    values = mapped->GetValuesForMapping(valueMapping);
    if (!values || definition.GetUsePerNodeScalarResult()) {
      valueMapping = 1;
      values = mapped->GetValuesForMapping(1);
    }
  }
  int contourMapping = 1;
  const KxFloatArray* contourValues = nullptr;
  KxPdsContour(*this, definition.GetContourResultID(), &contourMapping, &contourValues);
  const KxVectorArray* vectors = KxPartDerivedNodeVectors(*this, definition.GetMapVectorResultID());

  // The plane is given in world coordinates, the nodes are the part's own: cut with the
  // plane taken back into the part's coordinates.
  KxCutPlane local(definition);
  KxMatrix4 inverse;
  if (GetInverseTotalTransformation(inverse)) local.Transform(inverse);

  KxPart* piece = m_pFEMPart->CreateCutPlanePart(local, valueMapping, nodes, flags, values, vectors,
                                                 contourMapping, contourValues);
  if (!piece) return nullptr;
  KxPartDerivedCopyTransformation(*this, *piece);
  if (definition.GetVecResAsDisplacement()) KxPdsDisplaceAlongNormal(*this, *piece, local);
  return piece;
}

KxPart* KxPart::CreateIsoSurfacePart(const KxIsoSurface& definition)
{
  const KxNodes* nodes = nullptr;
  const unsigned char* flags = nullptr;
  if (!KxPartDerivedSource(*this, &nodes, &flags)) return nullptr;

  const KxDataPartScalarResult* iso = KxPartDerivedScalar(*this, definition.GetIsoScalarResultID());
  if (!iso) return nullptr;
  int isoMapping = 0;
  const KxFloatArray* isoValues = nullptr;
  for (int mapping = 1; mapping <= 3 && !isoValues; mapping++) {
    isoValues = iso->GetValuesForMapping(mapping);
    isoMapping = mapping;
  }
  if (!isoValues) return nullptr;

  const KxDataPartScalarResult* mapped =
      KxPartDerivedScalar(*this, definition.GetMapScalarResultID());
  const KxFloatArray* mappedValues = mapped ? mapped->GetValuesForMapping(isoMapping) : nullptr;
  int contourMapping = 1;
  const KxFloatArray* contourValues = nullptr;
  KxPdsContour(*this, definition.GetContourResultID(), &contourMapping, &contourValues);
  const KxVectorArray* vectors = KxPartDerivedNodeVectors(*this, definition.GetMapVectorResultID());

  KxPart* piece =
      m_pFEMPart->CreateIsoSurfacePart(definition, isoMapping, nodes, isoValues, flags,
                                       mappedValues, vectors, contourMapping, contourValues);
  if (!piece) return nullptr;
  KxPartDerivedCopyTransformation(*this, *piece);
  return piece;
}
