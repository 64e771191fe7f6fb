// A cut-plane part over given nodes and polygons, with the scalar as result 1 and the
// vectors as result 2: the slices of the cut-plane tests and of the grid benchmark.
#pragma once

#include "KxDataResults.h"
#include "KxDisplayNodes.h"
#include "KxIFS.h"
#include "KxNodes.h"
#include "KxPart.h"
#include "KxPartIFS.h"
#include "KxPartResults.h"
#include "KxPartScalarResult.h"

namespace cutplanetest {

// A new part for the cut plane to take over.
inline KxPart* MakeCutPlanePart(KxNodes* nodes, KxIFS* polygons, KxDataPartScalarResult* scalars,
                                KxDataPartVectorResult* vectors)
{
  KxRefPtr<KxDisplayNodes> displayNodes(new KxDisplayNodes);
  displayNodes->SetNodes(nodes);
  KxRefPtr<KxPartIFS> ifs(new KxPartIFS);
  ifs->SetIFS(polygons);
  KxRefPtr<KxPartScalarResult> scalar(new KxPartScalarResult);
  scalar->SetDataResult(scalars);
  scalar->SetResultID(KxResultID(1, -1));
  KxRefPtr<KxPartVectorResult> vector(new KxPartVectorResult);
  vector->SetDataResult(vectors);
  vector->SetResultID(KxResultID(2, -1));
  auto* part = new KxPart(KX_PART_OWNER_CUT_PLANE);
  part->SetDisplayNodes(displayNodes.get());
  part->SetPartIFS(ifs.get());
  part->SetScalarResult(scalar.get());
  part->AddVectorResult(vector.get());
  part->UpdateBoundingBoxes(true, true, true);
  return part;
}

}  // namespace cutplanetest
