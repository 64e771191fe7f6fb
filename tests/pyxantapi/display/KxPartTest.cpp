// Display parts: defaults, counted members and what replacing them does to the polygon
// flags, the owner's attributes reached through the owner link (displacements,
// transformations, draw style), boxes, result lists, highlights, levels of detail and
// cloning.
#include "KxPart.h"

#include <gtest/gtest.h>

#include <cfloat>

#include "KxDataFEMModel.h"
#include "KxDataResults.h"
#include "KxDataState.h"
#include "KxFrameSetPartAttributes.h"
#include "KxMatrix4.h"
#include "KxPartLOD.h"
#include "KxPartResults.h"
#include "KxPartScalarResult.h"
#include "PartTestSupport.h"
#include "pyxantapi/VectorTestSupport.h"

namespace {

using parttest::MakeTwoHexPart;
using parttest::TwoHexPart;

// Stands in for the frame layer: every part of the one fake frame gets the one record.
class KxPartTestLink : public KxPartOwnerLink {
 public:
  KxFrameSet* GetFrameSet(const KxFrame* frame) const override
  {
    return frame ? reinterpret_cast<KxFrameSet*>(const_cast<int*>(&m_frameSetTag)) : nullptr;
  }
  KxDataState* GetDataState(const KxFrame*) const override { return state; }
  KxFrameSetPartAttributes* GetPartAttributes(KxFrameSet*, int ownerType, int index) const override
  {
    lastOwnerType = ownerType;
    lastIndex = index;
    return const_cast<KxFrameSetPartAttributes*>(&attributes);
  }

  KxFrameSetPartAttributes attributes;
  KxDataState* state = nullptr;
  mutable int lastOwnerType = -1;
  mutable int lastIndex = -1;

 private:
  int m_frameSetTag = 0;
};

// Installs the test link for a test and puts the previous one back.
class KxPartWithOwner : public ::testing::Test {
 protected:
  void SetUp() override
  {
    m_previous = KxGetPartOwnerLink();
    KxSetPartOwnerLink(&link);
  }
  void TearDown() override { KxSetPartOwnerLink(m_previous); }

  // A frame pointer the link accepts; the part never dereferences it.
  static KxFrame* FakeFrame()
  {
    static int frameTag = 0;
    return reinterpret_cast<KxFrame*>(&frameTag);
  }

  KxPartTestLink link;

 private:
  KxPartOwnerLink* m_previous = nullptr;
};

TEST(KxPartBasics, NewPartIsEmpty)
{
  KxPart part(KX_PART_OWNER_ISO_SURFACE);
  EXPECT_EQ(-1, part.GetIndex());
  EXPECT_EQ(KxIntQuad(), part.GetPartID());
  EXPECT_EQ(KX_PART_OWNER_ISO_SURFACE, part.GetOwnerType());
  EXPECT_EQ(1, part.GetStoredBoundingBox(false).flag);
  EXPECT_EQ(1, part.GetStoredBoundingBox(true).flag);
  EXPECT_EQ(nullptr, part.GetPartIFS());
  EXPECT_EQ(nullptr, part.GetTransformationMatrix());
  EXPECT_EQ(0, part.GetNumPolygons());
  EXPECT_EQ(0, part.GetNumNodes());
  EXPECT_EQ(0, part.GetNumElements());
  EXPECT_EQ(0, part.GetNumPolygonNodes());
  EXPECT_EQ(-1, part.GetFEMPartID());
  EXPECT_EQ(-1, part.GetFEMPartChangeCounts()[0]);
  EXPECT_FALSE(part.UpdateBoundingBoxes(true, true, true));
  KxBoundingBox box;
  EXPECT_FALSE(part.GetBoundingBox(box, 0, false, false));
  // Without frame or owner link there is nothing to look up.
  EXPECT_EQ(nullptr, part.GetFrameSet());
  EXPECT_EQ(nullptr, part.GetAttributes());
  EXPECT_EQ(nullptr, part.GetDataFEMModel());
  EXPECT_EQ(0, part.ChooseLOD(1e20f));
}

TEST(KxPartBasics, ReplacingTheFaceSetResetsThePolygonFlags)
{
  TwoHexPart t = MakeTwoHexPart();
  KxPart& part = *t.part;
  ASSERT_EQ(10, part.GetPolygonFlags().GetCount());
  part.GetPolygonFlags()[4] = KX_POLYGON_INVISIBLE;
  part.SetPolygonFlagsUnionBits(KX_POLYGON_INVISIBLE, true);
  const int references = KxRefCountClass::GetRefCount(t.ifs.get());

  // The same face set again changes nothing, the count included.
  part.SetPartIFS(t.ifs.get());
  EXPECT_EQ(references, KxRefCountClass::GetRefCount(t.ifs.get()));
  EXPECT_EQ(KX_POLYGON_INVISIBLE, part.GetPolygonFlags()[4]);
  EXPECT_EQ(KX_POLYGON_INVISIBLE, part.GetPolygonFlagsUnion());

  // Another one zeroes every byte and the union.
  KxRefPtr<KxPartIFS> other(new KxPartIFS(*t.ifs));
  part.SetPartIFS(other.get());
  EXPECT_EQ(references - 1, KxRefCountClass::GetRefCount(t.ifs.get()));
  ASSERT_EQ(10, part.GetPolygonFlags().GetCount());
  for (int i = 0; i < 10; i++) EXPECT_EQ(0, part.GetPolygonFlags()[i]);
  EXPECT_EQ(0, part.GetPolygonFlagsUnion());

  // No face set: no bytes.
  part.SetPartIFS(nullptr);
  EXPECT_EQ(0, part.GetPolygonFlags().GetCount());
}

TEST(KxPartBasics, HideMasksAndHighlights)
{
  TwoHexPart t = MakeTwoHexPart();
  KxPart& part = *t.part;
  KxUbyteArray& flags = part.GetPolygonFlags();
  // byte, shown without fringes, shown with fringes
  struct Case {
    unsigned char flag;
    bool plain, fringes;
  } cases[] = {{0, true, true},   {1, false, false}, {2, true, false},
               {4, false, false}, {8, false, false}, {16, true, true}};
  for (const Case& c : cases) {
    flags[0] = c.flag;
    EXPECT_EQ(c.plain, part.IsPolygonShown(0)) << int(c.flag);
    EXPECT_EQ(c.fringes, part.IsPolygonShownWithFringes(0)) << int(c.flag);
  }

  flags[0] = KX_POLYGON_HIGHLIGHTED | KX_POLYGON_INVISIBLE;
  flags[1] = KX_POLYGON_HIGHLIGHTED;
  part.SetPolygonFlagsUnionBits(KX_POLYGON_HIGHLIGHTED | KX_POLYGON_INVISIBLE, true);
  part.ClearHighlightItems();
  EXPECT_EQ(KX_POLYGON_INVISIBLE, flags[0]);
  EXPECT_EQ(0, flags[1]);
  EXPECT_EQ(KX_POLYGON_INVISIBLE, part.GetPolygonFlagsUnion());
  EXPECT_EQ(nullptr, part.GetHighlightItems());
}

TEST(KxPartBasics, BoxesCoverTheNodesTheSurfaceUses)
{
  TwoHexPart t = MakeTwoHexPart();
  KxPart& part = *t.part;
  // A node no polygon uses, far away: the part box ignores it, the node box does not.
  ASSERT_GE(t.nodes->AddNode(KxVector(50, 50, 50)), 0);
  ASSERT_TRUE(part.UpdateBoundingBoxes(false, true, true));
  const KxBoundingBox& box = part.GetStoredBoundingBox(false);
  EXPECT_EQ(0, box.flag);
  ExpectNear(box.min, 0, 0, 0);
  ExpectNear(box.max, 1, 1, 2);
  // No displacements: the deformed box stays out of date, a displaced query fails and
  // mode 0 answers with the undeformed box.
  EXPECT_EQ(1, part.GetStoredBoundingBox(true).flag);
  KxBoundingBox out;
  EXPECT_FALSE(part.GetLocalBoundingBox(out, 2, true));
  EXPECT_FALSE(part.GetLocalBoundingBox(out, 2, false));
  ASSERT_TRUE(part.GetLocalBoundingBox(out, 0, true));
  ExpectNear(out.max, 1, 1, 2);
  ASSERT_TRUE(part.GetLocalBoundingBox(out, 1, false));
  ExpectNear(out.max, 50, 50, 50);

  // Displaced nodes: the deformed box follows them.
  KxRefPtr<KxNodes> moved(new KxNodes);
  ASSERT_TRUE(moved->Copy(*t.nodes));
  moved->Translate(KxVector(0, 0, 10));
  KxRefPtr<KxDisplayNodes> movedNodes(new KxDisplayNodes);
  movedNodes->SetNodes(moved.get());
  KxRefPtr<KxPartDisplacements> displacements(new KxPartDisplacements);
  displacements->SetDisplayNodes(movedNodes.get());
  part.SetDisplacements(displacements.get());
  ASSERT_TRUE(part.UpdateBoundingBoxes(false, false, true));
  ExpectNear(part.GetStoredBoundingBox(true).min, 0, 0, 10);
  ASSERT_TRUE(part.GetLocalBoundingBox(out, 2, true));
  ExpectNear(out.max, 1, 1, 12);
}

TEST(KxPartBasics, ResultListsAndLevels)
{
  KxPart part(KX_PART_OWNER_FRAME);
  KxRefPtr<KxPartVectorResult> v1(new KxPartVectorResult), v2(new KxPartVectorResult);
  v1->SetResultID(KxResultID(1, 0));
  v2->SetResultID(KxResultID(2, 0));
  EXPECT_EQ(0, part.AddVectorResult(v1.get()));
  EXPECT_EQ(1, part.AddVectorResult(v2.get()));
  EXPECT_EQ(2, KxRefCountClass::GetRefCount(v1.get()));
  EXPECT_EQ(1, part.FindVectorResult(KxResultID(2, 0)));
  EXPECT_EQ(-1, part.FindVectorResult(KxResultID(3, 0)));
  part.RemoveVectorResult(0);
  EXPECT_EQ(1, KxRefCountClass::GetRefCount(v1.get()));
  EXPECT_EQ(0, part.FindVectorResult(KxResultID(2, 0)));

  KxRefPtr<KxPartElementResult> e1(new KxPartElementResult);
  e1->SetResultID(KxResultID(5, 2));
  EXPECT_EQ(0, part.AddElementResult(e1.get()));
  EXPECT_EQ(0, part.FindElementResult(KxResultID(5, 2)));
  EXPECT_EQ(-1, part.FindElementResult(KxResultID(5, 1)));

  // Levels of detail are owned: deleting them leaves the list empty.
  ASSERT_TRUE(part.AddLOD(new KxPartLOD));
  ASSERT_TRUE(part.AddLOD(new KxPartLOD));
  EXPECT_EQ(2, part.GetNumLODParts());
  part.DeleteLODs();
  EXPECT_EQ(0, part.GetNumLODParts());
}

TEST(KxPartBasics, CloneSharesMembersButNotHighlightsOrLevels)
{
  TwoHexPart t = MakeTwoHexPart();
  KxPart& part = *t.part;
  part.SetIndex(3);
  part.SetPartID(KxIntQuad(2, 5, 1, 7));
  KxMatrix4 scale;
  scale.Scale(2, 2, 2);
  part.SetTransformationMatrix(&scale);
  part.GetPolygonFlags()[2] = KX_POLYGON_INVISIBLE;
  part.SetPolygonFlagsUnionBits(KX_POLYGON_INVISIBLE, true);
  part.SetHighlighted(true);
  part.SetFEMPartChangeCounts(1, 2, 3);
  KxRefPtr<KxPartScalarResult> scalar(new KxPartScalarResult);
  part.SetScalarResult(scalar.get());
  KxRefPtr<KxPartVectorResult> vectors(new KxPartVectorResult);
  part.AddVectorResult(vectors.get());
  ASSERT_TRUE(part.AddLOD(new KxPartLOD));
  KxRefPtr<KxPartIFS> complement(new KxPartIFS);
  part.SetComplementIFS(complement.get());
  part.UpdateBoundingBoxes(true, true, false);

  KxPart application(KX_PART_OWNER_APPLICATION);
  application.SetPartIFS(t.ifs.get());
  const int ifsRefs = KxRefCountClass::GetRefCount(t.ifs.get());
  const int scalarRefs = KxRefCountClass::GetRefCount(scalar.get());
  const int vectorRefs = KxRefCountClass::GetRefCount(vectors.get());

  std::unique_ptr<KxPart> clone(part.Clone());
  ASSERT_NE(nullptr, clone);
  EXPECT_EQ(ifsRefs + 1, KxRefCountClass::GetRefCount(t.ifs.get()));
  EXPECT_EQ(scalarRefs + 1, KxRefCountClass::GetRefCount(scalar.get()));
  EXPECT_EQ(vectorRefs + 1, KxRefCountClass::GetRefCount(vectors.get()));
  EXPECT_EQ(t.ifs.get(), clone->GetPartIFS());
  EXPECT_EQ(t.displayNodes.get(), clone->GetDisplayNodes());
  EXPECT_EQ(t.femPart.get(), clone->GetFEMPart());
  EXPECT_EQ(3, clone->GetIndex());
  EXPECT_EQ(KxIntQuad(2, 5, 1, 7), clone->GetPartID());
  EXPECT_EQ(KX_PART_OWNER_FRAME, clone->GetOwnerType());
  ASSERT_NE(nullptr, clone->GetTransformationMatrix());
  EXPECT_NE(part.GetTransformationMatrix(), clone->GetTransformationMatrix());
  EXPECT_EQ(scale, *clone->GetTransformationMatrix());
  EXPECT_EQ(KX_POLYGON_INVISIBLE, clone->GetPolygonFlags()[2]);
  EXPECT_EQ(KX_POLYGON_INVISIBLE, clone->GetPolygonFlagsUnion());
  EXPECT_EQ(3, clone->GetFEMPartChangeCounts()[2]);
  EXPECT_EQ(0, clone->GetStoredBoundingBox(false).flag);
  EXPECT_FALSE(clone->IsHighlighted());
  EXPECT_EQ(0, clone->GetNumLODParts());
  EXPECT_EQ(nullptr, clone->GetComplementIFS());
  EXPECT_EQ(1, clone->GetNumVectorResults());
  // The FEM part lies in no geometry, so its geometry ID is undefined.
  EXPECT_FALSE(clone->IsSameFEMPart(part));

  // The clone keeps the source's owner type.
  std::unique_ptr<KxPart> appClone(application.Clone());
  ASSERT_NE(nullptr, appClone);
  EXPECT_EQ(KX_PART_OWNER_APPLICATION, appClone->GetOwnerType());
  EXPECT_FALSE(appClone->IsSameFEMPart(part));  // no FEM part: IDs undefined

  // Allocation failures: the part itself, then its matrix copy. Nothing leaks, nothing
  // shared is released too often.
  for (int n : {1, 2}) {
    KxSetAllocationFailure(n);
    KxPart* failed = part.Clone();
    KxSetAllocationFailure(0);
    EXPECT_EQ(nullptr, failed) << n;
  }
  EXPECT_EQ(ifsRefs + 2, KxRefCountClass::GetRefCount(t.ifs.get()));  // clone and appClone
}

TEST_F(KxPartWithOwner, AttributesDecideDisplacementsTransformationsAndStyle)
{
  TwoHexPart t = MakeTwoHexPart();
  KxPart& part = *t.part;
  part.SetIndex(4);
  EXPECT_EQ(nullptr, part.GetAttributes());  // no frame yet
  part.SetFrame(FakeFrame());
  ASSERT_EQ(&link.attributes, part.GetAttributes());
  EXPECT_EQ(KX_PART_OWNER_FRAME, link.lastOwnerType);
  EXPECT_EQ(4, link.lastIndex);

  // Displacements are drawn only when the attributes ask for them.
  KxRefPtr<KxDisplayNodes> moved(new KxDisplayNodes);
  KxRefPtr<KxPartDisplacements> displacements(new KxPartDisplacements);
  displacements->SetDisplayNodes(moved.get());
  part.SetDisplacements(displacements.get());
  bool displaced = true;
  link.attributes.Display().displacements = false;
  EXPECT_EQ(t.displayNodes.get(), part.GetCurrentDisplayNodes(&displaced));
  EXPECT_FALSE(displaced);
  link.attributes.Display().displacements = true;
  EXPECT_EQ(moved.get(), part.GetCurrentDisplayNodes(&displaced));
  EXPECT_TRUE(displaced);
  EXPECT_EQ(nullptr, part.GetCurrentNodeCoordinates());  // the displaced set has no nodes
  // Mode 0 of the box follows the displaced nodes only when they have coordinates.
  KxBoundingBox box;
  ASSERT_TRUE(part.UpdateBoundingBoxes(true, true, true));
  ASSERT_TRUE(part.GetLocalBoundingBox(box, 0, true));
  ExpectNear(box.max, 1, 1, 2);

  // Owner matrix translating by (1,0,0), part matrix scaling by 2: (1,0,0) -> (3,0,0).
  KxMatrix4 translate, scale;
  translate.Translate(1, 0, 0);
  scale.Scale(2, 2, 2);
  ASSERT_TRUE(link.attributes.SetTransformationMatrix(&translate));
  part.SetTransformationMatrix(&scale);
  KxMatrix4 total;
  ASSERT_TRUE(part.GetTotalTransformation(total));
  KxVector p(1, 0, 0);
  p.Transform(total);
  ExpectNear(p, 3, 0, 0);
  KxMatrix4 inverse;
  ASSERT_TRUE(part.GetInverseTotalTransformation(inverse));
  p.Transform(inverse);
  ExpectNear(p, 1, 0, 0);
  // The transformed box; without transformations the local one.
  link.attributes.Display().displacements = false;
  ASSERT_TRUE(part.GetBoundingBox(box, 0, false, true));
  ExpectNear(box.min, 1, 0, 0);
  ExpectNear(box.max, 3, 2, 4);
  ASSERT_TRUE(part.GetBoundingBox(box, 0, true, true));
  ExpectNear(box.max, 1, 1, 2);
  link.attributes.Display().transformations = false;
  EXPECT_FALSE(part.GetTotalTransformation(total));
  ASSERT_TRUE(part.GetBoundingBox(box, 0, false, true));
  ExpectNear(box.max, 1, 1, 2);
  link.attributes.Display().transformations = true;
  // Only one of the two matrices: that one.
  part.SetTransformationMatrix(nullptr);
  ASSERT_TRUE(part.GetTotalTransformation(total));
  EXPECT_EQ(translate, total);
  ASSERT_TRUE(link.attributes.SetTransformationMatrix(nullptr));
  EXPECT_FALSE(part.GetTotalTransformation(total));
  part.SetTransformationMatrix(nullptr);  // none to delete: nothing happens
  EXPECT_EQ(nullptr, part.GetTransformationMatrix());

  // Draw style: the view's unless it says "each part its own" (7) or the part is not a
  // frame's part.
  link.attributes.Display().drawStyle = 3;
  EXPECT_EQ(1, part.GetDrawStyle(1));
  EXPECT_EQ(3, part.GetDrawStyle(7));
  KxPart cutPlane(KX_PART_OWNER_CUT_PLANE);
  cutPlane.SetFrame(FakeFrame());
  EXPECT_EQ(3, cutPlane.GetDrawStyle(1));
  EXPECT_EQ(KX_PART_OWNER_CUT_PLANE, link.lastOwnerType);
}

TEST_F(KxPartWithOwner, ModelOfTheFrameStateByTheKeysModelID)
{
  KxRefPtr<KxDataState> state(new KxDataState);
  KxRefPtr<KxDataFEMModel> model(new KxDataFEMModel);
  model->SetID(5);
  ASSERT_GE(state->AddModel(model.get()), 0);
  KxPart part(KX_PART_OWNER_FRAME);
  part.SetFrame(FakeFrame());
  part.SetPartID(KxIntQuad(0, 5, 1, 2));       // (state, model, geometry, part)
  EXPECT_EQ(nullptr, part.GetDataFEMModel());  // the frame has no data state
  link.state = state.get();
  EXPECT_EQ(model.get(), part.GetDataFEMModel());
  part.SetPartID(KxIntQuad(0, 6, 1, 2));
  EXPECT_EQ(nullptr, part.GetDataFEMModel());
}

TEST(KxPartLevels, ChoiceByEyeDistance)
{
  KxRefPtr<KxPartIFS> ifs(new KxPartIFS);
  auto level = [&](float distance, bool withIFS) {
    KxPartLOD* lod = new KxPartLOD;
    EXPECT_EQ(FLT_MAX, lod->GetSwitchDistance());
    if (distance >= 0) lod->SetSwitchDistance(distance);
    if (withIFS) lod->SetPartIFS(ifs.get());
    return lod;
  };
  // levels (switch distance, has a face set), eye distance, level drawn
  struct Case {
    std::vector<std::pair<float, bool>> levels;
    float eye;
    int want;
  } cases[] = {
      {{{10, true}, {50, true}}, 30, 1},
      {{{10, true}, {50, true}}, 60, 2},
      {{{10, true}, {50, true}}, 0, 0},    // eye inside the box
      {{{10, true}, {50, true}}, 10, 0},   // not beyond the distance
      {{{10, false}, {50, true}}, 30, 0},  // a level without face set is never chosen
      {{{10, true}, {50, false}}, 99, 1},
      {{{50, true}, {10, true}}, 60, 2},  // unsorted: the last qualifying one
      {{{-1, true}}, 1e30f, 0},           // a new level is never chosen
  };
  for (const Case& c : cases) {
    KxPart part(KX_PART_OWNER_FRAME);
    for (const auto& l : c.levels) ASSERT_TRUE(part.AddLOD(level(l.first, l.second)));
    EXPECT_EQ(c.want, part.ChooseLOD(c.eye)) << c.eye;
  }
  // Through the part's box (0..1, 0..1, 0..2): the eye 30 and 60 away, and inside.
  TwoHexPart t = MakeTwoHexPart();
  ASSERT_TRUE(t.part->UpdateBoundingBoxes(true, true, false));
  ASSERT_TRUE(t.part->AddLOD(level(10, true)));
  ASSERT_TRUE(t.part->AddLOD(level(50, true)));
  EXPECT_EQ(1, t.part->ChooseLODForEye(KxVector(0.5f, 0.5f, 32)));
  EXPECT_EQ(2, t.part->ChooseLODForEye(KxVector(61, 0.5f, 1)));
  EXPECT_EQ(0, t.part->ChooseLODForEye(KxVector(0.5f, 0.5f, 1)));

  KxPartLOD empty;
  EXPECT_EQ(0, empty.GetNumPolygons());
  EXPECT_EQ(0, empty.GetNumNodes());
}

}  // namespace
