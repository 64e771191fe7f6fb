// A display part's iso-volume piece and the resampling of its results onto a cut
// surface: the results come from the frame's data state by the part's key, the piece
// takes the part's placement, and the cut surface's nodes are taken into the part's own
// coordinates.
#include <gtest/gtest.h>

#include <cfloat>
#include <memory>

#include "KxArray.h"
#include "KxCutSurface.h"
#include "KxDataFEMGeometry.h"
#include "KxDataFEMModel.h"
#include "KxDataFEMPart.h"
#include "KxDataResults.h"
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
#include "PartTestSupport.h"

namespace {

using parttest::MakeTwoHexPart;
using parttest::TwoHexPart;

// The frame's data state: one model whose geometry holds the column's FEM part (ID 7),
// with an element result (1, 0) = 5 and 50 whose node averages are the heights, a node
// result (2, 0) = 10 x + 100 y + 1000 z and node vectors (3, 0) = (0, 0, z).
class KxPartDerivedVolumeTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    m_previous = KxGetPartOwnerLink();
    KxSetPartOwnerLink(&m_link);
    m_link.attributes.Display().transformations = true;

    KxRefPtr<KxDataFEMGeometry> geometry(new KxDataFEMGeometry);
    ASSERT_GE(geometry->AddPart(t.femPart.get()), 0);
    KxRefPtr<KxDataFEMModel> model(new KxDataFEMModel);
    model->SetID(3);
    model->SetGeometry(geometry.get());
    state = KxRefPtr<KxDataState>(new KxDataState);
    ASSERT_GE(state->AddModel(model.get()), 0);
    m_link.state = state.get();

    const KxVectorArray& xyz = *t.nodes->GetCoordinates();
    KxRefPtr<KxDataPartScalarResult> element(new KxDataPartScalarResult);
    element->SetResultMapping(2);
    element->AddValue(5);
    element->AddValue(50);
    KxFloatArray* averages = new KxFloatArray;
    for (int i = 0; i < xyz.GetCount(); i++) averages->Add(xyz[i].z);
    element->SetNodeAverageValues(averages);
    KxRefPtr<KxDataPartScalarResult> node(new KxDataPartScalarResult);
    node->SetResultMapping(1);
    KxRefPtr<KxDataPartVectorResult> vectors(new KxDataPartVectorResult);
    for (int i = 0; i < xyz.GetCount(); i++) {
      node->AddValue(10 * xyz[i].x + 100 * xyz[i].y + 1000 * xyz[i].z);
      vectors->AddVector(KxVector(0, 0, xyz[i].z));
    }
    AddScalar(*model, KxResultID(1, 0), element.get());
    AddScalar(*model, KxResultID(2, 0), node.get());
    KxRefPtr<KxDataVectorResult> v(new KxDataVectorResult);
    v->SetResultID(KxResultID(3, 0));
    ASSERT_GE(v->AddPartResult(vectors.get()), 0);
    ASSERT_GE(model->AddVectorResult(v.get()), 0);

    t.part->SetFrame(parttest::FakeFrame());
    t.part->SetPartID(KxIntQuad(0, 3, 0, 7));  // (state, model, geometry, part)
  }
  void TearDown() override { KxSetPartOwnerLink(m_previous); }

  static void AddScalar(KxDataFEMModel& model, const KxResultID& key, KxDataPartScalarResult* r)
  {
    KxRefPtr<KxDataScalarResult> result(new KxDataScalarResult);
    result->SetResultID(key);
    ASSERT_GE(result->AddPartResult(r), 0);
    ASSERT_GE(model.AddScalarResult(result.get()), 0);
  }

  struct Link : parttest::OwnerLinkStub {
    KxDataState* GetDataState(const KxFrame*) const override { return state; }
    KxDataState* state = nullptr;
  };

  TwoHexPart t = MakeTwoHexPart();
  KxRefPtr<KxDataState> state;

 private:
  Link m_link;
  KxPartOwnerLink* m_previous = nullptr;
};

TEST_F(KxPartDerivedVolumeTest, IsoVolumeOfAnElementResultUsesTheElementValues)
{
  KxIsoVolume definition;
  definition.isoResultID = KxResultID(1, 0);
  definition.minValue = 0;
  definition.maxValue = 10;
  KxMatrix4 placement;
  placement.Translate(10, 0, 0);
  t.part->SetTransformationMatrix(&placement);

  std::unique_ptr<KxPart> piece(t.part->CreateIsoVolumePart(definition));
  ASSERT_TRUE(piece);
  // Through the element values only the lower element is inside: its six faces. The node
  // averages (the heights) would have cut iso-surfaces at 0 .. 10 instead.
  const KxPartIFS& ifs = *piece->GetPartIFS();
  EXPECT_EQ(12, ifs.GetNumPolygons());
  for (int p = 0; p < ifs.GetNumPolygons(); p++) EXPECT_EQ(0, ifs.GetPolygonElement(p)) << p;
  // Coloured per point by the iso result's node values (the heights), and placed like
  // its source.
  EXPECT_EQ(KxResultID(1, 0), piece->GetScalarResult()->GetResultID());
  const KxDataPartScalarResult* colours = piece->GetScalarResult()->GetDataResult();
  ASSERT_EQ(piece->GetNumNodes(), colours->GetNumResults());
  for (int i = 0; i < piece->GetNumNodes(); i++)
    EXPECT_EQ(piece->GetDisplayNodes()->GetCoordinateData()[i].z, colours->GetValue(i)) << i;
  ASSERT_TRUE(piece->GetTransformationMatrix());
  EXPECT_EQ(placement, *piece->GetTransformationMatrix());

  // A face set without polygons, or an unknown iso result: no piece.
  definition.isoResultID = KxResultID(8, 0);
  EXPECT_EQ(nullptr, t.part->CreateIsoVolumePart(definition));
  definition.isoResultID = KxResultID(1, 0);
  KxRefPtr<KxPartIFS> empty(new KxPartIFS);
  t.part->SetPartIFS(empty.get());
  EXPECT_EQ(nullptr, t.part->CreateIsoVolumePart(definition));
}

TEST_F(KxPartDerivedVolumeTest, IsoVolumeOfANodeResultWithVectors)
{
  KxIsoVolume definition;
  definition.isoResultID = KxResultID(2, 0);
  definition.SetMapVectorResultID(KxResultID(3, 0));
  definition.minValue = 500;
  definition.maxValue = 1500;
  std::unique_ptr<KxPart> piece(t.part->CreateIsoVolumePart(definition));
  ASSERT_TRUE(piece);
  ASSERT_EQ(1, piece->GetNumVectorResults());
  const KxVectorArray* v = KxPartVectorResult::GetVectors(piece->GetVectorResult(0));
  ASSERT_TRUE(v);
  EXPECT_EQ(piece->GetNumNodes(), v->GetCount());
  EXPECT_EQ(nullptr, piece->GetTransformationMatrix());
}

TEST_F(KxPartDerivedVolumeTest, CutSurfaceMatrix)
{
  KxCutSurface definition;
  KxMatrix4 m;
  // Identity placement and no part transformation: no matrix at all.
  EXPECT_FALSE(KxPartDerivedCutSurfaceMatrix(definition, *t.part, m));
  // Where the world point (10.5, 0.5, 0.5) lands in the part's coordinates.
  auto mapped = [&]() {
    EXPECT_TRUE(KxPartDerivedCutSurfaceMatrix(definition, *t.part, m));
    KxVector p(10.5f, 0.5f, 0.5f);
    p.Transform(m);
    return p;
  };
  // The part drawn 10 along x: world points go back by 10 into the part's coordinates.
  KxMatrix4 placement;
  placement.Translate(10, 0, 0);
  t.part->SetTransformationMatrix(&placement);
  EXPECT_EQ(KxVector(0.5f, 0.5f, 0.5f), mapped());
  // The surface's own placement applies first.
  KxMatrix4 lift;
  lift.Translate(0, 0, 1);
  ASSERT_TRUE(definition.SetTransformationMatrix(lift));
  EXPECT_EQ(KxVector(0.5f, 0.5f, 1.5f), mapped());
  // A placement that the part's transformation undoes is no matrix either.
  KxMatrix4 undo;
  undo.Translate(10, 0, 0);
  ASSERT_TRUE(definition.SetTransformationMatrix(undo));
  EXPECT_FALSE(KxPartDerivedCutSurfaceMatrix(definition, *t.part, m));
}

TEST_F(KxPartDerivedVolumeTest, ResampleResultsToACutSurface)
{
  KxMatrix4 placement;
  placement.Translate(10, 0, 0);
  t.part->SetTransformationMatrix(&placement);
  KxCutSurface definition;
  definition.SetScalarResultID(KxResultID(2, 0));
  definition.SetContourResultID(KxResultID(1, 0));
  definition.SetVectorResultID(KxResultID(3, 0));

  // Surface nodes in world coordinates: on node 10 of the part as drawn, and outside.
  KxRefPtr<KxNodes> nodes(new KxNodes);
  nodes->AddNode(KxVector(11, 1, 2));
  nodes->AddNode(KxVector(1, 1, 2));
  KxRefPtr<KxDisplayNodes> display(new KxDisplayNodes);
  display->SetNodes(nodes.get());
  KxPart target(KX_PART_OWNER_CUT_SURFACE);
  target.SetDisplayNodes(display.get());

  ASSERT_TRUE(t.part->ResampleResultsTo(definition, &target));
  const KxDataPartScalarResult* scalar = target.GetScalarResult()->GetDataResult();
  EXPECT_EQ(2110.0f, scalar->GetValue(0));
  EXPECT_EQ(FLT_MAX, scalar->GetValue(1));
  // The element result per element: the upper element's value.
  EXPECT_EQ(50.0f, target.GetContourLines()->GetDataResult()->GetValue(0));
  EXPECT_EQ(KxVector(0, 0, 2),
            KxPartVectorResult::GetDataResult(target.GetVectorResult(0))->GetVector(0));
  // The target's holders carry the definition's keys.
  EXPECT_EQ(KxResultID(2, 0), target.GetScalarResult()->GetResultID());
  EXPECT_EQ(KxResultID(1, 0), target.GetContourLines()->GetResultID());
  EXPECT_EQ(KxResultID(3, 0), target.GetVectorResult(0)->GetResultID());

  // Without FEM part, or without display nodes of its own, the part cannot resample.
  KxPart bare(KX_PART_OWNER_FRAME);
  EXPECT_FALSE(bare.ResampleResultsTo(definition, &target));
  t.part->SetDisplayNodes(nullptr);
  EXPECT_FALSE(t.part->ResampleResultsTo(definition, &target));
}

}  // namespace
