// Generation on several threads: the parallel part loop gives the same frames as the
// sequential one, sharing never reaches across part indices, and frame sets of different
// databases generated at once match each one generated alone.
#include <gtest/gtest.h>

#include <sstream>

#include "FrameGeneratorTestSupport.h"
#include "pyxantapi/FrameDigestTestSupport.h"
#include "KxDisplayNodes.h"
#include "KxNodes.h"
#include "KxPart.h"
#include "KxPartIFS.h"
#include "KxPartScalarResult.h"
#include "pyxantapi/TBBTestSupport.h"

namespace {

void FgpSelect(KxFrameGenerator& g)
{
  g.SetFringeResultID(kFgThickness);
  g.SetVectorResultID(kFgVelocity);
  g.SetDisplacementResultID(kFgDisplacement);
  g.SetVisibilityResultID(kFgEroded);
  g.SetVisibleSetIDs(KxIntArray(1, 2));
  g.SetSetMode(2);
}

// Generates the fixture with the test selection (the one model listed `copies` times)
// twice, the second run with set mode 0 over the frames that exist, and gives the digest;
// empty when a run failed.
std::string FgpTwoRuns(bool tbb, int copies)
{
  ScopedUseTBB use(tbb);
  FgSession session;
  KxDatabase* database = session.Open();
  KxFrameSet* frameSet = database ? session.AddFrameSet(database) : nullptr;
  if (!frameSet) return std::string();
  KxFrameGenerator* g = frameSet->GetFrameGenerator();
  FgpSelect(*g);
  KxIntArray models;
  for (int i = 0; i < copies; i++) models.Add(kFgModel);
  if (!g->SetFEMModelIDs(models) || !g->GenerateDisplayModel(nullptr)) return std::string();
  g->SetSetMode(0);
  if (!g->GenerateDisplayModel(nullptr)) return std::string();
  // Each index shares with its own index in frame 0, never with another index.
  const KxFrame* first = frameSet->GetFrame(0);
  const KxFrame* second = frameSet->GetFrame(1);
  for (int p = 0; p < first->GetNumParts(); p++)
    for (int q = 0; q < first->GetNumParts(); q++)
      if ((first->GetPart(p)->GetDisplayNodes() == second->GetPart(q)->GetDisplayNodes()) !=
          (p == q))
        return std::string("shared across indices");
  return pxtest::FrameSetDigest(*frameSet);
}

TEST(KxFrameGeneratorParallelTest, TBBOnAndOffGiveTheSameFrames)
{
  // With the model listed twice, part indices 0-2 and 3-5 show the same FEM parts: their
  // updates would touch the same reference counts, so such frames are updated one part
  // after the other, with the same outcome.
  for (int copies : {1, 2}) {
    const std::string off = FgpTwoRuns(false, copies);
    EXPECT_NE(std::string::npos, off.find("polygons")) << copies;
    EXPECT_NE(std::string::npos, off.find(copies == 1 ? "parts 3" : "parts 6")) << copies;
    EXPECT_EQ(off, FgpTwoRuns(true, copies)) << copies;
  }
}

TEST(KxFrameGeneratorParallelTest, SharingMatchesGeometryPartAndModelAtTheSameIndex)
{
  FgSession session;
  KxDatabase* database = session.Open();
  ASSERT_NE(nullptr, database);
  KxFrameSet* frameSet = session.AddFrameSet(database);
  ASSERT_NE(nullptr, frameSet);
  KxFrameGenerator* g = frameSet->GetFrameGenerator();
  ASSERT_TRUE(g->GenerateDisplayModel(nullptr));
  KxPart* first = frameSet->GetFrame(0)->GetPart(1);
  const KxIntQuad key = frameSet->GetFrame(2)->GetPart(1)->GetPartID();
  EXPECT_EQ(first, g->FindPartInEarlierFrames(key, 1, 2));
  // Another model with the same geometry and part, or another part index: no sharing.
  const KxIntQuad otherModel(key.c, key.d + 1, key.a, key.b);
  EXPECT_EQ(nullptr, g->FindPartInEarlierFrames(otherModel, 1, 2));
  EXPECT_EQ(nullptr, g->FindPartInEarlierFrames(key, 0, 2));
  EXPECT_EQ(nullptr, g->FindPartInEarlierFrames(key, 1, 0));
}

class KxFrameGeneratorSetsTest : public ::testing::Test {
 protected:
  // Two databases with one frame set each; the second may carry extra records.
  void Open(FgSession& session, const std::string& extra)
  {
    KxDatabase* a = session.Open(FgFixtureText(), "a.pxfem");
    KxDatabase* b = session.Open(FgFixtureText() + extra, "b.pxfem");
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    m_sets[0] = session.AddFrameSet(a, 1);
    m_sets[1] = session.AddFrameSet(b, 2);
    ASSERT_NE(nullptr, m_sets[0]);
    ASSERT_NE(nullptr, m_sets[1]);
    for (KxFrameSet* s : m_sets) {
      FgpSelect(*s->GetFrameGenerator());
      s->GetFrameGenerator()->SetFringeResultID(kFgPressure);
    }
  }
  KxFrameSet* m_sets[2] = {nullptr, nullptr};
};

TEST_F(KxFrameGeneratorSetsTest, TwoDatabasesAtOnceMatchEachGeneratedAlone)
{
  std::string alone[2], together[2];
  {
    FgSession session;
    Open(session, "");
    for (int i = 0; i < 2; i++) {
      ASSERT_TRUE(m_sets[i]->GetFrameGenerator()->GenerateDisplayModel(nullptr, -1, true));
      alone[i] = pxtest::FrameSetDigest(*m_sets[i]);
    }
  }
  {
    ScopedUseTBB use(true);
    FgSession session;
    Open(session, "");
    ASSERT_TRUE(session.m_manager.GenerateFrameSets(KxIntArray(1, 2)));
    for (int i = 0; i < 2; i++) together[i] = pxtest::FrameSetDigest(*m_sets[i]);
    // The views heard of both, once each, after the loop.
    EXPECT_EQ((std::vector<int>{1, 2}), session.m_link.m_validated);
  }
  for (int i = 0; i < 2; i++) {
    EXPECT_NE(std::string::npos, alone[i].find("frames 3"));
    EXPECT_EQ(alone[i], together[i]) << i;
  }
}

TEST_F(KxFrameGeneratorSetsTest, OneFailedGenerationFailsTheRequest)
{
  FgSession session;
  Open(session, "fail 3\n");
  EXPECT_FALSE(session.m_manager.GenerateFrameSets(KxIntArray(1, 2)));
  // The other frame set was generated all the same. The failing one could not read the
  // visibility of its states, so no frame survived (its frames were cleared first).
  EXPECT_EQ(3, m_sets[0]->GetNumFrames());
  EXPECT_EQ(0, m_sets[1]->GetNumFrames());
  EXPECT_EQ("Error reading states for visibility.",
            FgText(m_sets[1]->GetFrameGenerator()->GetErrorRecord()->GetCause()->GetMessage()));
  // Two frame sets of one database are never generated at once.
  m_sets[1]->GetFrameGenerator()->SetDatabaseID(m_sets[0]->GetFrameGenerator()->GetDatabaseID());
  EXPECT_FALSE(session.m_manager.GenerateFrameSets(KxIntArray(1, 2)));
}

}  // namespace
