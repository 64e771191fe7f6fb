// The generation of a frame set from a pxfem database, end to end: frames and keyed parts,
// sharing across frames, what a rerun rebuilds, set modes, the parts of the application,
// the parallel and the sequential part loop, and the messages, progress and views.
#include <gtest/gtest.h>

#include <cstring>

#include "FrameGeneratorTestSupport.h"
#include "KxAPIPropertyIDs.h"
#include "KxCutPlaneManager.h"
#include "KxSelection.h"
#include "KxSelectionManager.h"
#include "KxDataFEMPart.h"
#include "KxDataState.h"
#include "KxMatrix4.h"
#include "KxDisplayNodes.h"
#include "KxPart.h"
#include "KxPartContourLines.h"
#include "KxPartIFS.h"
#include "KxPartResults.h"
#include "KxPartScalarResult.h"
#include "pyxantapi/TBBTestSupport.h"

namespace {

class KxFrameGeneratorEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    m_database = m_session.Open();
    ASSERT_NE(nullptr, m_database);
    m_frameSet = m_session.AddFrameSet(m_database);
    ASSERT_NE(nullptr, m_frameSet);
    m_generator = m_frameSet->GetFrameGenerator();
    m_generator->SetFringeResultID(kFgTemperature);
  }

  bool Generate(KxProgress* progress = nullptr)
  {
    return m_generator->GenerateDisplayModel(progress);
  }
  KxPart* Part(int frame, int index) const { return m_frameSet->GetFrame(frame)->GetPart(index); }

  FgSession m_session;
  KxDatabase* m_database = nullptr;
  KxFrameSet* m_frameSet = nullptr;
  KxFrameGenerator* m_generator = nullptr;
};

TEST_F(KxFrameGeneratorEndToEndTest, ThreeStatesGiveThreeFramesOfKeyedPartsSharingNodesAndSurfaces)
{
  m_generator->SetContourResultID(kFgPressure);
  ASSERT_TRUE(Generate()) << PxfemRootMessage(*m_generator);
  ASSERT_EQ(3, m_frameSet->GetNumFrames());
  const int partIDs[3] = {0, 1, 2};
  const int polygons[3] = {10, 2, 1};  // two hexahedra without the shared face, quads, beam
  for (int f = 0; f < 3; f++) {
    const KxFrame* frame = m_frameSet->GetFrame(f);
    ASSERT_NE(nullptr, frame);
    EXPECT_EQ(f + 1, frame->GetStateID());
    EXPECT_EQ(f + 1, KxDataState::GetIDOf(frame->GetDataState()));
    ASSERT_EQ(3, frame->GetNumParts());
    for (int p = 0; p < 3; p++) {
      const KxPart* part = frame->GetPart(p);
      ASSERT_NE(nullptr, part);
      const KxIntQuad key = part->GetPartID();
      EXPECT_EQ(KxIntQuad(f + 1, kFgModel, 0, partIDs[p]), key) << f << " " << p;
      ASSERT_NE(nullptr, part->GetPartIFS());
      EXPECT_EQ(polygons[p], part->GetPartIFS()->GetNumPolygons()) << p;
      ASSERT_NE(nullptr, part->GetScalarResult());
      EXPECT_EQ(kFgTemperature, part->GetScalarResult()->GetResultID());
      ASSERT_NE(nullptr, part->GetContourLines());
      EXPECT_EQ(kFgPressure, part->GetContourLines()->GetResultID());
      // Later frames hold the nodes and the surface of frame 0's part.
      EXPECT_EQ(Part(0, p)->GetDisplayNodes(), part->GetDisplayNodes());
      EXPECT_EQ(Part(0, p)->GetPartIFS(), part->GetPartIFS());
      EXPECT_EQ(Part(0, p)->GetFEMPart(), part->GetFEMPart());
      // Each state has its own fringe values.
      if (f > 0) EXPECT_NE(Part(0, p)->GetScalarResult(), part->GetScalarResult());
    }
  }
  // The views were told once; the info handler heard the end of the run.
  EXPECT_EQ(std::vector<int>{1}, m_session.m_link.m_validated);
  EXPECT_EQ(1,
            m_session.m_info.Count(KxInfoHandler::kInfo, "Display model generated. Time used: "));
  // One part created per FEM part and frame.
  EXPECT_EQ(9, m_session.m_info.CountContaining(": Created"));
  EXPECT_FALSE(m_frameSet->IsDrawingBlocked());
}

TEST_F(KxFrameGeneratorEndToEndTest, UnchangedRerunBuildsNoSurfaceAndNewFringeReplacesOnlyScalars)
{
  ASSERT_TRUE(Generate());
  KxPartIFS* surfaces[3];
  KxDisplayNodes* nodes[3];
  int serials[3];
  for (int p = 0; p < 3; p++) {
    surfaces[p] = Part(0, p)->GetPartIFS();
    nodes[p] = Part(0, p)->GetDisplayNodes();
    serials[p] = surfaces[p]->GetSerialNumber();
  }
  m_session.m_info.m_messages.clear();
  ASSERT_TRUE(Generate());
  EXPECT_EQ(0, m_session.m_info.Count(KxInfoHandler::kDetail, "Part    0: New IFS generated"));
  EXPECT_EQ(0, m_session.m_info.Count(KxInfoHandler::kDetail, "Part    0: Created"));
  for (int p = 0; p < 3; p++) {
    EXPECT_EQ(surfaces[p], Part(0, p)->GetPartIFS());
    EXPECT_EQ(serials[p], Part(0, p)->GetPartIFS()->GetSerialNumber());
    EXPECT_EQ(surfaces[p], Part(2, p)->GetPartIFS());
  }

  // A new fringe result: new scalar holders of the new ID, the same geometry.
  m_generator->SetFringeResultID(kFgPressure);
  m_session.m_info.m_messages.clear();
  ASSERT_TRUE(Generate());
  for (int f = 0; f < 3; f++)
    for (int p = 0; p < 3; p++) {
      ASSERT_NE(nullptr, Part(f, p)->GetScalarResult());
      EXPECT_EQ(kFgPressure, Part(f, p)->GetScalarResult()->GetResultID());
      EXPECT_EQ(surfaces[p], Part(f, p)->GetPartIFS());
      EXPECT_EQ(nodes[p], Part(f, p)->GetDisplayNodes());
    }
  EXPECT_EQ(0, m_session.m_info.Count(KxInfoHandler::kDetail, "Part    0: New IFS generated"));
}

TEST_F(KxFrameGeneratorEndToEndTest, SetModesSelectTheElementsOfTheVisibleSets)
{
  struct Case {
    int mode;
    bool withSets;
    int polygons[3];
  } cases[] = {
      // Set 1 holds the left hexahedron, set 2 both quads.
      {1, true, {6, 2, 0}},
      {2, true, {6, 0, 1}},
      // Mode 1 without sets shows nothing.
      {1, false, {0, 0, 0}},
      {0, false, {10, 2, 1}},
  };
  for (const Case& c : cases) {
    m_generator->SetSetMode(c.mode);
    if (c.withSets)
      ASSERT_TRUE(m_generator->SetVisibleSetIDs(KxIntArray(1, 2)));
    else
      ASSERT_TRUE(m_generator->SetVisibleSetID(-1));
    ASSERT_TRUE(Generate()) << c.mode << " " << PxfemRootMessage(*m_generator);
    for (int f = 0; f < 3; f++)
      for (int p = 0; p < 3; p++) {
        const KxPartIFS* ifs = Part(f, p)->GetPartIFS();
        EXPECT_EQ(c.polygons[p], ifs ? ifs->GetNumPolygons() : 0)
            << "mode " << c.mode << " frame " << f << " part " << p;
      }
  }
}

TEST_F(KxFrameGeneratorEndToEndTest,
       SceneItemsShareTheSetFilterAndTheirResultsAndNewGeometryDropsPicks)
{
  KxCutPlaneManager* planes = m_frameSet->GetCutPlaneManager();
  ASSERT_NE(nullptr, planes);
  const int index = planes->Add(-1);
  ASSERT_GE(index, 0);
  ASSERT_TRUE(planes->GetCutPlane(index)->SetMapScalarResultID(kFgPressure));
  KxSelectionManager* selection = m_frameSet->GetSelectionManager();
  ASSERT_NE(nullptr, selection);
  KxPickResult picks;
  KxPickItem picked;
  picked.element.iIdx = 0;
  ASSERT_TRUE(picks.Add(picked));
  selection->AddPickResult(picks);
  ASSERT_EQ(1, selection->GetNumItems());

  m_generator->SetSetMode(1);
  ASSERT_TRUE(m_generator->SetVisibleSetIDs(KxIntArray(1, 2)));
  ASSERT_TRUE(Generate()) << PxfemRootMessage(*m_generator);
  EXPECT_EQ(m_generator->GetSetMask(), planes->GetCutPlane(index)->GetSetFilterMask());
  EXPECT_EQ(m_generator->GetSetValue(), planes->GetCutPlane(index)->GetSetFilterValue());
  EXPECT_NE(0, m_generator->GetSetMask());
  // The first run builds the geometry: picks of the old model go.
  EXPECT_EQ(0, selection->GetNumItems());

  // The plane's result is loaded with the states, since the file brings no ready-made items.
  KxIntPairArray used;
  m_generator->GetUsedScalarResultIDs(used, true, false, false);
  EXPECT_NE(-1, used.Find(kFgPressure));
  EXPECT_NE(-1, used.Find(kFgTemperature));

  // A rerun on the same geometry keeps what is picked.
  selection->AddPickResult(picks);
  ASSERT_TRUE(Generate()) << PxfemRootMessage(*m_generator);
  EXPECT_EQ(1, selection->GetNumItems());
}

TEST_F(KxFrameGeneratorEndToEndTest, ApplicationPartsSurviveAndEndAfterTheDataParts)
{
  ASSERT_TRUE(Generate());
  KxFrame* frame = m_frameSet->GetFrame(0);
  KxPart* first = new KxPart(KX_PART_OWNER_APPLICATION);
  KxPart* second = new KxPart(KX_PART_OWNER_APPLICATION);
  // Put them before the data parts to see them moved behind.
  ASSERT_TRUE(frame->SetNumParts(5));
  for (int i = 4; i >= 2; i--) frame->SetPart(i, frame->DetachPart(i - 2));
  frame->SetPart(0, first);
  frame->SetPart(1, second);
  ASSERT_TRUE(Generate());
  ASSERT_EQ(5, frame->GetNumParts());
  for (int p = 0; p < 3; p++) {
    ASSERT_NE(nullptr, frame->GetPart(p));
    EXPECT_EQ(KX_PART_OWNER_FRAME, frame->GetPart(p)->GetOwnerType());
  }
  EXPECT_EQ(first, frame->GetPart(3));
  EXPECT_EQ(second, frame->GetPart(4));
}

TEST_F(KxFrameGeneratorEndToEndTest, VisibilityKeepsFacesOfHiddenElementsAndHidesThemPerState)
{
  m_generator->SetVisibilityResultID(kFgEroded);
  ASSERT_TRUE(Generate()) << PxfemRootMessage(*m_generator);
  // Element 1 of the solids is hidden in state 3: the face of element 0 toward it joins
  // the surface (eleven faces instead of ten) and is shared by every frame.
  const KxPartIFS* ifs = Part(0, 0)->GetPartIFS();
  ASSERT_NE(nullptr, ifs);
  ASSERT_EQ(11, ifs->GetNumPolygons());
  for (int f = 0; f < 3; f++) {
    EXPECT_EQ(ifs, Part(f, 0)->GetPartIFS());
    const KxUbyteArray& flags = Part(f, 0)->GetPolygonFlags();
    ASSERT_EQ(11, flags.GetCount());
    int hidden[2] = {0, 0};
    for (int j = 0; j < 11; j++)
      if (flags[j] & KX_POLYGON_INVISIBLE) hidden[ifs->GetPolygonElement(j)]++;
    if (f < 2) {
      // Both visible: the face between them lies inside the model.
      EXPECT_EQ(1, hidden[0]) << f;
      EXPECT_EQ(0, hidden[1]) << f;
    } else {
      EXPECT_EQ(0, hidden[0]);
      EXPECT_EQ(5, hidden[1]);
    }
    EXPECT_EQ(KX_POLYGON_INVISIBLE, Part(f, 0)->GetPolygonFlagsUnion() & KX_POLYGON_INVISIBLE);
    // The shell and the beam stay visible throughout.
    EXPECT_EQ(0, Part(f, 1)->GetPolygonFlagsUnion() & KX_POLYGON_INVISIBLE);
  }
}

TEST_F(KxFrameGeneratorEndToEndTest, VectorsAndDisplacementsComeAndGoWithTheSelection)
{
  ASSERT_TRUE(m_generator->SetVectorResultID(kFgVelocity));
  m_generator->SetDisplacementResultID(kFgDisplacement);
  ASSERT_TRUE(Generate()) << PxfemRootMessage(*m_generator);
  for (int p = 0; p < 3; p++) {
    ASSERT_EQ(1, Part(1, p)->GetNumVectorResults());
    EXPECT_EQ(kFgVelocity, Part(1, p)->GetVectorResult(0)->GetResultID());
    ASSERT_NE(nullptr, Part(1, p)->GetDisplacements());
    ASSERT_NE(nullptr, Part(1, p)->GetDisplacements()->GetDisplayNodes());
  }
  m_generator->RemoveVectorResultID(kFgVelocity);
  m_generator->SetDisplacementResultID(-1);
  m_session.m_info.m_messages.clear();
  ASSERT_TRUE(Generate());
  EXPECT_EQ(0, Part(1, 0)->GetNumVectorResults());
  EXPECT_EQ(nullptr, Part(1, 0)->GetDisplacements());
  EXPECT_EQ(9, m_session.m_info.CountContaining("KxPartVectorResult deleted. ID: 15"));
}

TEST_F(KxFrameGeneratorEndToEndTest, TransformationsMultiplyInListOrder)
{
  // Result 17 moves every part by (1, 0, 0), result 18 doubles x.
  KxMatrix4 move, scale;
  move.SetIdentity();
  move.m[12] = 1.0f;
  scale.SetIdentity();
  scale.m[0] = 2.0f;
  struct Case {
    KxIntArray ids;
    KxMatrix4 expected;
  } cases[] = {{KxIntArray(17, 18), move * scale}, {KxIntArray(18, 17), scale * move}};
  ASSERT_NE(cases[0].expected.m[12], cases[1].expected.m[12]);
  for (const Case& c : cases) {
    ASSERT_TRUE(m_generator->SetTransformationResultIDs(c.ids));
    ASSERT_TRUE(Generate()) << PxfemRootMessage(*m_generator);
    for (int f = 0; f < 3; f++) {
      const KxMatrix4* matrix = Part(f, 2)->GetTransformationMatrix();
      ASSERT_NE(nullptr, matrix);
      for (int k = 0; k < 16; k++) EXPECT_FLOAT_EQ(c.expected.m[k], matrix->m[k]) << k;
    }
  }
  // Without transformation results the parts keep the FEM parts' own placement: none.
  ASSERT_TRUE(m_generator->SetTransformationResultID(-1));
  ASSERT_TRUE(Generate());
  EXPECT_EQ(nullptr, Part(1, 0)->GetTransformationMatrix());
}

TEST_F(KxFrameGeneratorEndToEndTest, OneStateCanBeRegeneratedAlone)
{
  ASSERT_TRUE(Generate());
  const KxPartScalarResult* kept = Part(0, 0)->GetScalarResult();
  m_generator->SetFringeResultID(kFgPressure);
  ASSERT_TRUE(m_generator->GenerateDisplayModel(nullptr, 2));
  EXPECT_EQ(kFgPressure, Part(1, 0)->GetScalarResult()->GetResultID());
  EXPECT_EQ(kept, Part(0, 0)->GetScalarResult());
  EXPECT_EQ(kFgTemperature, Part(2, 0)->GetScalarResult()->GetResultID());
}

// The fixture with a fourth part that only state 3's geometry (variant 1) has.
std::string FgeFourPartText()
{
  std::string s = FgFixtureText();
  auto replace = [&s](const std::string& a, const std::string& b) {
    const size_t at = s.find(a);
    if (at != std::string::npos) s.replace(at, a.size(), b);
  };
  replace("group 1 30 -1 Beam\n", "group 1 30 -1 Beam\ngroup 1 40 -1 Extra\n");
  replace("state 3 1 1.0 1/0 - Time 1.0", "state 3 1 1.0 1/1 - Time 1.0");
  const size_t from = s.find("nodes 1 0 0 20 ids");
  const size_t to = s.find("values 1 1 0 20 1");
  std::string variant = s.substr(from, to - from);
  for (size_t at = variant.find("elements 1 0 "); at != std::string::npos;
       at = variant.find("elements 1 0 ", at))
    variant.replace(at, 13, "elements 1 1 ");
  variant.replace(variant.find("nodes 1 0 0"), 11, "nodes 1 1 0");
  variant += "elements 1 1 3 0 1 0 ids,nodeids,type=4\n31 4 13 14 15 16\n";
  s.insert(to, variant);
  return s;
}

TEST(KxFrameGeneratorPartCountTest, ShortFramesArePaddedAndUserPartColoursSurviveANewPart)
{
  FgSession session;
  KxDatabase* database = session.Open(FgeFourPartText());
  ASSERT_NE(nullptr, database);
  KxFrameSet* frameSet = session.AddFrameSet(database);
  ASSERT_NE(nullptr, frameSet);
  KxFrameGenerator* g = frameSet->GetFrameGenerator();
  ASSERT_TRUE(g->SetStateID(1));
  ASSERT_TRUE(g->GenerateDisplayModel(nullptr)) << PxfemRootMessage(*g);
  ASSERT_EQ(3, frameSet->GetNumPartAttributes());
  // The part colour goes to the front material; it is read back from there.
  const unsigned char red[3] = {200, 10, 20};
  ASSERT_TRUE(frameSet->SetPartAttributesColor(KX_PC_PA_PART_COLOR, red, 1, 1));
  unsigned char rgb[3] = {0, 0, 0};
  ASSERT_TRUE(frameSet->GetPartAttributesColor(KX_PC_PA_DIFFUSE_FRONT, rgb, 1, 1));

  ASSERT_TRUE(g->SetStateIDs(KxIntArray(1, 3)));
  session.m_info.m_messages.clear();
  ASSERT_TRUE(g->GenerateDisplayModel(nullptr)) << PxfemRootMessage(*g);
  ASSERT_EQ(2, frameSet->GetNumFrames());
  EXPECT_EQ(4, frameSet->GetFrame(0)->GetNumParts());
  EXPECT_EQ(nullptr, frameSet->GetFrame(0)->GetPart(3));
  ASSERT_EQ(4, frameSet->GetFrame(1)->GetNumParts());
  EXPECT_NE(nullptr, frameSet->GetFrame(1)->GetPart(3));
  EXPECT_EQ(1, session.m_info.Count(KxInfoHandler::kDetail,
                                    "Warning: Different number of parts found in the FrameSet's "
                                    "frames. Adding empty parts"));
  rgb[0] = rgb[1] = rgb[2] = 0;
  ASSERT_TRUE(frameSet->GetPartAttributesColor(KX_PC_PA_DIFFUSE_FRONT, rgb, 1, 1));
  // The part colour is stored as the front material's floats.
  EXPECT_NEAR(200, rgb[0], 1);
  EXPECT_NEAR(10, rgb[1], 1);
  EXPECT_NEAR(20, rgb[2], 1);
}

TEST(KxFrameGeneratorPartCountTest, NoModelsGiveFramesWithoutParts)
{
  FgSession session;
  KxDatabase* database = session.Open();
  ASSERT_NE(nullptr, database);
  KxFrameSet* frameSet = session.AddFrameSet(database);
  ASSERT_NE(nullptr, frameSet);
  ASSERT_TRUE(frameSet->GetFrameGenerator()->SetFEMModelID(-1));
  ASSERT_TRUE(frameSet->GetFrameGenerator()->GenerateDisplayModel(nullptr));
  ASSERT_EQ(3, frameSet->GetNumFrames());
  for (int f = 0; f < 3; f++) EXPECT_EQ(0, frameSet->GetFrame(f)->GetNumParts());
}

}  // namespace
