// Cut-plane and iso-surface pieces of a display part: results looked up in the frame's
// data state, the plane taken into the part's coordinates, the transformation carried
// over, and the displacement of a cut plane along its normal.
#include <gtest/gtest.h>

#include <cfloat>
#include <memory>
#include <vector>

#include "KxArray.h"
#include "KxCutPlane.h"
#include "KxDataFEMGeometry.h"
#include "KxDataFEMModel.h"
#include "KxDataFEMPart.h"
#include "KxDataResults.h"
#include "KxDataState.h"
#include "KxDisplayNodes.h"
#include "KxFrameSetPartAttributes.h"
#include "KxIsoSurface.h"
#include "KxMatrix4.h"
#include "KxNodes.h"
#include "KxPart.h"
#include "KxPartIFS.h"
#include "KxPartResults.h"
#include "KxPartScalarResult.h"
#include "KxVectorSettings.h"
#include "pyxantapi/data/FEMElementsTestSupport.h"

namespace {

// Stands in for the frame layer: one data state, one attribute record (transformations
// shown) and, when set, vector settings for every result.
class KxpdsLink : public KxPartOwnerLink {
 public:
  KxpdsLink() { attributes.Display().transformations = true; }
  KxFrameSet* GetFrameSet(const KxFrame* frame) const override
  {
    return frame ? reinterpret_cast<KxFrameSet*>(const_cast<int*>(&m_tag)) : nullptr;
  }
  KxDataState* GetDataState(const KxFrame*) const override { return state; }
  KxFrameSetPartAttributes* GetPartAttributes(KxFrameSet*, int, int) const override
  {
    return const_cast<KxFrameSetPartAttributes*>(&attributes);
  }
  KxVectorSettings* GetVectorSettings(KxFrameSet*, const KxResultID&) const override
  {
    return vectorSettings;
  }

  KxFrameSetPartAttributes attributes;
  KxDataState* state = nullptr;
  KxVectorSettings* vectorSettings = nullptr;

 private:
  int m_tag = 0;
};

// Two unit hexahedra side by side along x (a frame's part, key (state 0, model 5,
// geometry 1, part 2)) with the results of a data state.
class KxPartDerivedSurfaces : public ::testing::Test {
 protected:
  void SetUp() override
  {
    m_previous = KxGetPartOwnerLink();
    KxSetPartOwnerLink(&link);
    femtest::HexGrid grid = femtest::MakeHexGrid(2, 1, 1);
    elements = grid.block;
    nodes = grid.nodes;
    femPart = KxRefPtr<KxDataFEMPart>(new KxDataFEMPart);
    femPart->SetID(2);
    femPart->SetElements(elements.get());
    femPart->SetNodes(nodes.get());
    geometry = KxRefPtr<KxDataFEMGeometry>(new KxDataFEMGeometry);
    geometry->SetID(1);
    ASSERT_EQ(0, geometry->AddPart(femPart.get()));
    model = KxRefPtr<KxDataFEMModel>(new KxDataFEMModel);
    model->SetID(5);
    model->SetGeometry(geometry.get());
    state = KxRefPtr<KxDataState>(new KxDataState);
    ASSERT_GE(state->AddModel(model.get()), 0);
    link.state = state.get();

    ifs = KxRefPtr<KxPartIFS>(new KxPartIFS);
    ASSERT_TRUE(elements->CreateIFS(ifs.get(), nullptr, 0, 0, nullptr, true, false));
    displayNodes = KxRefPtr<KxDisplayNodes>(new KxDisplayNodes);
    displayNodes->SetNodes(nodes.get());
    part.reset(new KxPart(KX_PART_OWNER_FRAME));
    part->SetFEMPart(femPart.get());
    part->SetPartIFS(ifs.get());
    part->SetDisplayNodes(displayNodes.get());
    part->SetFrame(parttestFrame());
    part->SetPartID(KxIntQuad(0, 5, 1, 2));
  }
  void TearDown() override
  {
    part.reset();
    KxSetPartOwnerLink(m_previous);
  }

  static KxFrame* parttestFrame()
  {
    static int tag = 0;
    return reinterpret_cast<KxFrame*>(&tag);
  }

  KxDataPartScalarResult* AddScalar(const KxResultID& id, int mapping,
                                    const std::vector<float>& values)
  {
    KxRefPtr<KxDataScalarResult> whole(new KxDataScalarResult);
    whole->SetResultID(id);
    KxRefPtr<KxDataPartScalarResult> r(new KxDataPartScalarResult);
    r->SetResultMapping(mapping);
    for (float v : values) r->AddValue(v);
    whole->AddPartResult(r.get());
    model->AddScalarResult(whole.get());
    return r.get();
  }
  void AddVectors(const KxResultID& id, const KxVector& v)
  {
    KxRefPtr<KxDataVectorResult> whole(new KxDataVectorResult);
    whole->SetResultID(id);
    KxRefPtr<KxDataPartVectorResult> r(new KxDataPartVectorResult);
    for (int i = 0; i < nodes->GetNumNodes(); i++) r->AddVector(v);
    whole->AddPartResult(r.get());
    model->AddVectorResult(whole.get());
  }
  // The z coordinate of every node, per node or per element node.
  std::vector<float> Heights(bool perElementNode) const
  {
    std::vector<float> out;
    const KxVectorArray& xyz = *nodes->GetCoordinates();
    if (!perElementNode) {
      for (int i = 0; i < xyz.GetCount(); i++) out.push_back(xyz[i].z);
      return out;
    }
    for (int e = 0; e < elements->GetNumElements(); e++)
      for (int k = 0; k < 8; k++) out.push_back(xyz[elements->GetElementNodes(e)[k]].z);
    return out;
  }
  static std::vector<KxVector> Points(const KxPart& piece)
  {
    const KxVectorArray* xyz = piece.GetDisplayNodes()->GetCoordinates();
    return std::vector<KxVector>(xyz->GetData(), xyz->GetData() + xyz->GetCount());
  }
  static KxCutPlane Plane(const KxVector& point, const KxVector& normal)
  {
    KxCutPlane plane;
    plane.SetPoint(point);
    plane.SetNormal(normal);
    return plane;
  }

  KxpdsLink link;
  KxRefPtr<KxDataFEMElements> elements;
  KxRefPtr<KxNodes> nodes;
  KxRefPtr<KxDataFEMPart> femPart;
  KxRefPtr<KxDataFEMGeometry> geometry;
  KxRefPtr<KxDataFEMModel> model;
  KxRefPtr<KxDataState> state;
  KxRefPtr<KxPartIFS> ifs;
  KxRefPtr<KxDisplayNodes> displayNodes;
  std::unique_ptr<KxPart> part;

 private:
  KxPartOwnerLink* m_previous = nullptr;
};

TEST_F(KxPartDerivedSurfaces, NothingWithoutPolygonsFEMPartOrIsoResult)
{
  const KxCutPlane plane = Plane(KxVector(0, 0, 0.5f), KxVector(0, 0, 1));
  KxIsoSurface iso;
  iso.SetIsoScalarResultID(KxResultID(1, 0));
  iso.SetIsoValue(0.5f);
  AddScalar(KxResultID(1, 0), 1, Heights(false));
  std::unique_ptr<KxPart> piece(part->CreateCutPlanePart(plane));
  ASSERT_NE(nullptr, piece);  // the set-up does give pieces
  piece.reset(part->CreateIsoSurfacePart(iso));
  ASSERT_NE(nullptr, piece);

  // An iso result the state does not hold gives none.
  KxIsoSurface unknown(iso);
  unknown.SetIsoScalarResultID(KxResultID(77, 0));
  EXPECT_EQ(nullptr, part->CreateIsoSurfacePart(unknown));
  // A face set without polygons gives none.
  KxRefPtr<KxPartIFS> empty(new KxPartIFS);
  part->SetPartIFS(empty.get());
  EXPECT_EQ(nullptr, part->CreateCutPlanePart(plane));
  EXPECT_EQ(nullptr, part->CreateIsoSurfacePart(iso));
  // Neither does a part without FEM part.
  part->SetPartIFS(ifs.get());
  part->SetFEMPart(nullptr);
  EXPECT_EQ(nullptr, part->CreateCutPlanePart(plane));
  EXPECT_EQ(nullptr, part->CreateIsoSurfacePart(iso));
}

TEST_F(KxPartDerivedSurfaces, IsoResultOnlyPerElementNodeIsCutPerElementNode)
{
  AddScalar(KxResultID(1, 0), 3, Heights(true));
  KxIsoSurface iso;
  iso.SetIsoScalarResultID(KxResultID(1, 0));
  iso.SetIsoValue(0.25f);
  std::unique_ptr<KxPart> piece(part->CreateIsoSurfacePart(iso));
  ASSERT_NE(nullptr, piece);
  // Coloured by the iso values themselves, one per polygon corner.
  const KxDataPartScalarResult* colours = piece->GetScalarResult()->GetDataResult();
  EXPECT_EQ(7, colours->GetResultMapping());
  EXPECT_EQ(8, colours->GetNumResults());
  for (const KxVector& p : Points(*piece)) EXPECT_FLOAT_EQ(0.25f, p.z);
}

TEST_F(KxPartDerivedSurfaces, TranslatedPartIsCutInItsOwnCoordinates)
{
  KxMatrix4 shift;
  shift.Translate(10, 0, 0);
  part->SetTransformationMatrix(&shift);
  std::unique_ptr<KxPart> piece(
      part->CreateCutPlanePart(Plane(KxVector(10, 0, 0), KxVector(1, 0, 0))));
  ASSERT_NE(nullptr, piece);
  // Local x = 0 is the outer face of the first hexahedron.
  ASSERT_EQ(1, piece->GetNumPolygons());
  for (const KxVector& p : Points(*piece)) EXPECT_EQ(0.0f, p.x);
  ASSERT_NE(nullptr, piece->GetTransformationMatrix());
  EXPECT_EQ(shift, *piece->GetTransformationMatrix());

  // Without the translation the same plane misses the part.
  part->SetTransformationMatrix(nullptr);
  EXPECT_EQ(nullptr, part->CreateCutPlanePart(Plane(KxVector(10, 0, 0), KxVector(1, 0, 0))));
}

TEST_F(KxPartDerivedSurfaces, VectorsDisplaceTheCutAlongItsNormal)
{
  AddVectors(KxResultID(6, 0), KxVector(1, 2, 3));
  KxCutPlane plane = Plane(KxVector(0, 0, 0.5f), KxVector(0, 0, 2));
  plane.SetMapVectorResultID(KxResultID(6, 0));
  plane.SetVecResAsDisplacement(true);
  KxVectorSettings settings;
  settings.SetAutoScale(false);
  settings.SetVectorScaleFactor(1.0f);

  // Without vector settings the slice stays in the plane.
  std::unique_ptr<KxPart> piece(part->CreateCutPlanePart(plane));
  ASSERT_NE(nullptr, piece);
  for (const KxVector& p : Points(*piece)) EXPECT_FLOAT_EQ(0.5f, p.z);

  link.vectorSettings = &settings;
  piece.reset(part->CreateCutPlanePart(plane));
  ASSERT_NE(nullptr, piece);
  const std::vector<KxVector> moved = Points(*piece);
  ASSERT_EQ(6u, moved.size());
  for (const KxVector& p : moved) {
    EXPECT_FLOAT_EQ(3.5f, p.z);  // only the normal component of (1, 2, 3)
    EXPECT_TRUE(p.x == 0 || p.x == 1 || p.x == 2);
    EXPECT_TRUE(p.y == 0 || p.y == 1);
  }
  // Normals were recomputed for the moved nodes.
  ASSERT_NE(nullptr, piece->GetDisplayNodes()->GetPolygonNormals());

  // Switched off, nothing moves.
  plane.SetVecResAsDisplacement(false);
  piece.reset(part->CreateCutPlanePart(plane));
  for (const KxVector& p : Points(*piece)) EXPECT_FLOAT_EQ(0.5f, p.z);

  // Undefined vectors leave their nodes where they are instead of sending them off by
  // FLT_MAX.
  AddVectors(KxResultID(7, 0), KxUndefinedVector());
  plane.SetMapVectorResultID(KxResultID(7, 0));
  plane.SetVecResAsDisplacement(true);
  piece.reset(part->CreateCutPlanePart(plane));
  ASSERT_NE(nullptr, piece);
  for (const KxVector& p : Points(*piece)) EXPECT_FLOAT_EQ(0.5f, p.z);
}

TEST_F(KxPartDerivedSurfaces, PerNodeSwitchMapsElementResultsThroughNodeAverages)
{
  KxDataPartScalarResult* result = AddScalar(KxResultID(2, 0), 2, {10, 20});
  ASSERT_TRUE(result->ComputeNodeAverage(*femPart));
  KxCutPlane plane = Plane(KxVector(0, 0, 0.5f), KxVector(0, 0, 1));
  plane.SetMapScalarResultID(KxResultID(2, 0));

  ASSERT_TRUE(plane.GetUsePerNodeScalarResult());
  std::unique_ptr<KxPart> piece(part->CreateCutPlanePart(plane));
  ASSERT_NE(nullptr, piece);
  const KxDataPartScalarResult* values = piece->GetScalarResult()->GetDataResult();
  EXPECT_EQ(1, values->GetResultMapping());
  const std::vector<KxVector> points = Points(*piece);
  ASSERT_EQ(6, values->GetNumResults());
  for (int i = 0; i < 6; i++)
    EXPECT_FLOAT_EQ(points[i].x == 0 ? 10 : (points[i].x == 1 ? 15 : 20), values->GetValue(i));

  plane.SetUsePerNodeScalarResult(false);
  piece.reset(part->CreateCutPlanePart(plane));
  ASSERT_NE(nullptr, piece);
  values = piece->GetScalarResult()->GetDataResult();
  EXPECT_EQ(6, values->GetResultMapping());
  ASSERT_EQ(2, values->GetNumResults());
  for (int p = 0; p < 2; p++)
    EXPECT_FLOAT_EQ(piece->GetPartIFS()->GetPolygonElement(p) == 0 ? 10 : 20, values->GetValue(p));

  // A result the state does not hold: no colours.
  plane.SetMapScalarResultID(KxResultID(42, 0));
  piece.reset(part->CreateCutPlanePart(plane));
  ASSERT_NE(nullptr, piece);
  EXPECT_EQ(nullptr, piece->GetScalarResult());
}

}  // namespace
