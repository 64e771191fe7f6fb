// A cut-plane part over given nodes and polygons, with the scalar as result 1 and the
// vectors as result 2, and a square lattice of quadrilaterals as one: the slices of the
// cut-plane tests and of the grid benchmark.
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

// n x n nodes at (i, j, 0), node (i, j) carrying scalar(i, j) and vector(i, j), joined by
// (n - 1)^2 unit quadrilaterals, as a part for the cut plane to take over; null when a value
// or polygon cannot be stored.
template <class Scalar, class Vector>
KxPart* MakeLatticePart(int n, Scalar scalar, Vector vector)
{
  KxRefPtr<KxNodes> nodes(new KxNodes);
  nodes->SetNumNodes(n * n);
  KxRefPtr<KxDataPartScalarResult> scalars(new KxDataPartScalarResult);
  scalars->SetResultMapping(1);
  KxRefPtr<KxDataPartVectorResult> vectors(new KxDataPartVectorResult);
  vectors->SetResultMapping(1);
  vectors->SetNumVectors(n * n, false);
  for (int j = 0; j < n; j++)
    for (int i = 0; i < n; i++) {
      const int k = j * n + i;
      (*nodes->GetCoordinates())[k] = KxVector(float(i), float(j), 0.0f);
      const float value = scalar(i, j);
      if (!scalars->AddValues(&value, 1)) return nullptr;
      vectors->SetVector(k, vector(i, j));
    }
  KxRefPtr<KxIFS> quads(new KxIFS);
  for (int j = 0; j + 1 < n; j++)
    for (int i = 0; i + 1 < n; i++) {
      const int c[4] = {j * n + i, j * n + i + 1, (j + 1) * n + i + 1, (j + 1) * n + i};
      if (!quads->AddGrowPolygon(c, 4, -1)) return nullptr;
    }
  return MakeCutPlanePart(nodes.get(), quads.get(), scalars.get(), vectors.get());
}

}  // namespace cutplanetest
