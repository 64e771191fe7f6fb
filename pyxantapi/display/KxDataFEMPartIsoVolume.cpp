// The iso-volume of a FEM part as one display part: the iso-surfaces at the lower and the
// upper bound close the region inside the mesh, the boundary faces clipped to the band
// close it at the mesh's skin. Defined with the display layer because the outcome is a
// display part; runs on worker threads, one FEM part each, and writes only the new part.
#include <cfloat>  // FLT_MAX asks for the default crease angle
#include <memory>
#include <new>

#include "KxArray.h"
#include "KxDataFEMPart.h"
#include "KxDataResults.h"
#include "KxDisplayNodes.h"
#include "KxGeometryMath.h"
#include "KxIsoSurface.h"
#include "KxIsoVolume.h"
#include "KxNodes.h"
#include "KxPart.h"
#include "KxPartIFS.h"
#include "KxPartRefs_p.h"
#include "KxPartResults.h"
#include "KxPartScalarResult.h"
#include "KxSurfaceIntersector.h"

namespace {

const char kxfemisovol_Function[] = "KxDataFEMPart::CreateIsoVolumePart()";

// The pieces gathered into one polygon list over one point list.
struct KxIsoVolumeMerge {
  KxVectorArray points;
  KxIntArray connects;
  KxIntArray sizes;
  KxIntArray elements;
  KxFloatArray colours;
  KxVectorArray vectors;
  bool withColours = false;
  bool withVectors = false;
  bool ok = true;

  // The polygons of an iso-surface piece with its per-point colours and vectors; the
  // piece's node numbers move behind the points already present.
  void AddPiece(const KxPart& piece)
  {
    const KxPartIFS* ifs = piece.GetPartIFS();
    const KxVectorArray* piecePoints =
        piece.GetDisplayNodes() ? piece.GetDisplayNodes()->GetCoordinates() : nullptr;
    if (!ifs || !piecePoints) return;
    const KxDataPartScalarResult* colourData =
        KxPartScalarResult::GetDataResult(piece.GetScalarResult());
    const KxFloatArray* pieceColours =
        withColours && colourData ? colourData->GetValues() : nullptr;
    const KxVectorArray* pieceVectors =
        withVectors && piece.GetNumVectorResults() > 0
            ? KxPartVectorResult::GetVectors(piece.GetVectorResult(0))
            : nullptr;
    // Colours and vectors must follow the points one for one, or the piece is left out.
    if ((withColours && (!pieceColours || pieceColours->GetCount() != piecePoints->GetCount())) ||
        (withVectors && (!pieceVectors || pieceVectors->GetCount() != piecePoints->GetCount())))
      return;
    const int offset = points.GetCount();
    ok = ok && points.AddGrow(*piecePoints);
    if (withColours) ok = ok && colours.AddGrow(*pieceColours);
    if (withVectors) ok = ok && vectors.AddGrow(*pieceVectors);
    for (int p = 0; p < ifs->GetNumPolygons() && ok; p++) {
      const int* nodes = ifs->GetPolygonNodes(p);
      const int count = ifs->GetPolygonNodeCount(p);
      for (int k = 0; k < count; k++) ok = ok && connects.Add(nodes[k] + offset);
      ok = ok && sizes.Add(count) && elements.Add(ifs->GetPolygonElement(p));
    }
  }

  // Triangles of three consecutive points; coinciding points are merged in their
  // connectivity (the merged-away points stay in the list, unused).
  void AddTriangles(const KxVectorArray& triangles, const KxFloatArray& triangleColours,
                    const KxVectorArray& triangleVectors, const KxIntArray& triangleElements)
  {
    const int n = triangleElements.GetCount() * 3;
    if (n == 0 || triangles.GetCount() < n) return;
    KxIntArray references;
    if (!references.Alloc(n, -1, true)) {
      ok = false;
      return;
    }
    for (int i = 0; i < n; i++) references[i] = i;
    if (!KxRemoveDuplicatedNodes(references.GetData(), n, triangles.GetData(), n)) {
      ok = false;
      return;
    }
    const int offset = points.GetCount();
    ok = ok && points.AddGrow(triangles.GetData(), n);
    if (withColours) ok = ok && colours.AddGrow(triangleColours.GetData(), n);
    if (withVectors) ok = ok && vectors.AddGrow(triangleVectors.GetData(), n);
    for (int i = 0; i < n && ok; i++) ok = connects.Add(references[i] + offset);
    for (int t = 0; t < n / 3 && ok; t++) ok = sizes.Add(3) && elements.Add(triangleElements[t]);
  }
};

// The iso-surface of the values at one bound, as a piece of the iso-surface kind; null
// when the bound cuts no element or the computation fails.
std::unique_ptr<KxPart> kxfemisovol_Surface(KxDataFEMPart& femPart, const KxIsoSurface& definition,
                                            const KxFloatArray* isoValues,
                                            const KxFloatArray* colours,
                                            const KxVectorArray* vectors, const KxNodes* nodes,
                                            const unsigned char* flags)
{
  KxIsoSurfaceIntersector intersector(definition, isoValues, colours ? colours : isoValues, 1,
                                      vectors, nullptr, 1, nodes, nullptr);
  std::unique_ptr<KxPart> piece(new (std::nothrow) KxPart(KX_PART_OWNER_ISO_SURFACE));
  if (!piece || !femPart.ComputeIntersectionSurface(piece.get(), &intersector, flags,
                                                    definition.GetSetFilterMask(),
                                                    definition.GetSetFilterValue()))
    return nullptr;
  return piece;
}

}  // namespace

KxPart* KxDataFEMPart::CreateIsoVolumePart(const KxIsoVolume& definition, int isoMapping,
                                           int colourMapping, const KxNodes* nodes,
                                           const KxFloatArray* isoValues,
                                           const unsigned char* flags,
                                           const KxFloatArray* colourValues,
                                           const KxVectorArray* vectors)
{
  if (!m_pNodes || !nodes || !nodes->GetCoordinates() || !isoValues) return nullptr;

  // Without colour values of their own the iso values colour the volume, read as they are
  // stored.
  if (!colourValues) {
    colourValues = isoValues;
    colourMapping = isoMapping;
  }
  const KxResultID colourKey = definition.GetMapScalarResultID().first != -1
                                   ? definition.GetMapScalarResultID()
                                   : definition.isoResultID;
  const KxResultID& vectorKey = definition.GetMapVectorResultID();
  KxIsoVolumeMerge merge;
  // The iso-surfaces carry one colour per point and read colours as they read the iso
  // values; other colour kinds cannot follow them, so the volume then goes uncoloured.
  merge.withColours = colourKey.first != -1 && (isoMapping != 1 || colourMapping == 1) &&
                      colourMapping >= 1 && colourMapping <= 3;
  merge.withVectors = vectors && vectorKey.first != -1;
  const KxFloatArray* colours = merge.withColours ? colourValues : nullptr;
  const KxVectorArray* pieceVectors = merge.withVectors ? vectors : nullptr;

  if (isoMapping == 1) {
    KxIsoSurface surface;
    surface.SetIsoScalarResultID(definition.isoResultID);
    surface.SetMapScalarResultID(definition.GetMapScalarResultID());
    surface.SetMapVectorResultID(vectorKey);
    surface.SetSetFilter(definition.GetSetFilterMask(), definition.GetSetFilterValue());
    for (float bound : {definition.minValue, definition.maxValue}) {
      surface.SetIsoValue(bound);
      std::unique_ptr<KxPart> piece =
          kxfemisovol_Surface(*this, surface, isoValues, colours, pieceVectors, nodes, flags);
      if (piece) merge.AddPiece(*piece);
    }
  }

  KxVectorArray bandPoints, bandVectors;
  KxFloatArray bandColours;
  KxIntArray bandElements;
  if (ComputeIsoVolumeBoundarySurface(*nodes, isoMapping, definition.minValue, definition.maxValue,
                                      colourMapping, isoValues, colours, pieceVectors, bandPoints,
                                      colours ? &bandColours : nullptr,
                                      pieceVectors ? &bandVectors : nullptr, bandElements))
    merge.AddTriangles(bandPoints, bandColours, bandVectors, bandElements);
  if (!merge.ok) {
    KxReportAllocError(kxfemisovol_Function, "KxDataFEMPartIsoVolume", __LINE__);
    return nullptr;
  }
  const int numPolygons = merge.sizes.GetCount();
  if (numPolygons == 0) return nullptr;

  // The new part: nodes, face set with normals, results.
  KxRefPtr<KxPartIFS> ifs(KxPartNew<KxPartIFS>());
  KxRefPtr<KxNodes> partNodes(KxPartNew<KxNodes>());
  KxRefPtr<KxDisplayNodes> displayNodes(KxPartNew<KxDisplayNodes>());
  std::unique_ptr<KxPart> part(new (std::nothrow) KxPart(KX_PART_OWNER_ISO_VOLUME));
  bool ok = ifs && partNodes && displayNodes && part &&
            ifs->Allocate(numPolygons, merge.connects.GetCount(), true, 0, false, false, false) &&
            partNodes->SetCoordinates(merge.points);
  int c = 0;
  for (int p = 0; p < numPolygons && ok; p++) {
    ok = ifs->AddPolygon(merge.connects.GetData() + c, merge.sizes[p], merge.elements[p]);
    c += merge.sizes[p];
  }
  if (ok) {
    displayNodes->SetNodes(partNodes.get());
    ok = ifs->ComputeNormals(displayNodes.get(), false, nullptr, FLT_MAX);
  }
  KxRefPtr<KxPartScalarResult> scalar;
  if (ok && merge.withColours) {
    KxRefPtr<KxDataPartScalarResult> data(KxPartNew<KxDataPartScalarResult>());
    scalar = KxRefPtr<KxPartScalarResult>(KxPartNew<KxPartScalarResult>());
    ok = data && scalar && data->CopyValues(merge.colours);
    if (ok) {
      // One colour per point of the volume.
      data->SetResultMapping(1);
      data->RecomputeRanges();
      scalar->SetDataResult(data.get());
      scalar->SetResultID(colourKey);
    }
  }
  KxRefPtr<KxPartVectorResult> vectorResult;
  if (ok && merge.withVectors) {
    KxRefPtr<KxDataPartVectorResult> data(KxPartNew<KxDataPartVectorResult>());
    vectorResult = KxRefPtr<KxPartVectorResult>(KxPartNew<KxPartVectorResult>());
    ok = data && vectorResult && data->CopyVectors(merge.vectors) &&
         part->AddVectorResult(vectorResult.get()) >= 0;
    if (ok) {
      data->SetResultMapping(1);
      data->RecomputeRanges();
      vectorResult->SetDataResult(data.get());
      vectorResult->SetResultID(vectorKey);
    }
  }
  if (!ok) {
    KxReportAllocError(kxfemisovol_Function, "KxDataFEMPartIsoVolume", __LINE__);
    return nullptr;
  }
  part->SetDisplayNodes(displayNodes.get());
  part->SetPartIFS(ifs.get());
  if (scalar) part->SetScalarResult(scalar.get());
  return part.release();
}
