// How a generation fails: requests refused before anything changes, the read failure
// path that keeps frame 0, the general failure path that leaves no frames, the same
// failure with the parallel and the sequential part loop, and a user's abort.
#include <gtest/gtest.h>

#include "FrameGeneratorTestSupport.h"
#include "KxFrameSetTestHooks.h"
#include "KxObject.h"
#include "KxPart.h"
#include "pyxantapi/TBBTestSupport.h"

namespace {

// Prepare opens a database from the fixture text and hands back a generator that is ready to run;
// the tests then provoke a refusal, a read failure, an allocation failure or an abort and compare
// the return value with what is left in m_frameSet and in the generator's error record. These are
// checked together because they need not agree: a run can return true and still carry an error.
// Debug mode and the allocation failure hooks are global state, so SetUp and TearDown bracket the
// test body.
class KxFrameGeneratorFailureTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    m_debug = KxIsDebugMode();
    KxSetDebugMode(false);
  }
  void TearDown() override
  {
    // Also reached when an ASSERT has ended the body early, so an armed allocation failure cannot
    // leak into the next test.
    KxSetFramesAllocationFailure(nullptr, 0);
    KxSetAllocationFailure(0);
    KxError::ClearAllocErrorFlag();
    KxSetDebugMode(m_debug);
  }
  // A frame set over the fixture (with extra records) generated once successfully.
  KxFrameGenerator* Prepare(const std::string& extra = std::string())
  {
    // Extra records go after the fixture text. No generation runs here; a test that needs frames
    // to start from makes the first run itself.
    KxDatabase* database = m_session.Open(FgFixtureText() + extra);
    if (!database) return nullptr;
    // The growing ID, 1 on the first call and 2 on the second, lets a loop call Prepare twice
    // within one session; m_frameSet then points to the latest set.
    m_frameSet = m_session.AddFrameSet(database, ++m_lastID);
    if (!m_frameSet) return nullptr;
    KxFrameGenerator* g = m_frameSet->GetFrameGenerator();
    g->SetFringeResultID(kFgTemperature);
    return g;
  }

  FgSession m_session;
  KxFrameSet* m_frameSet = nullptr;
  bool m_debug = true;
  int m_lastID = 0;
};

TEST_F(KxFrameGeneratorFailureTest, RefusedRequestsChangeNothing)
{
  KxFrameGenerator* g = Prepare();
  ASSERT_NE(nullptr, g);
  ASSERT_TRUE(g->GenerateDisplayModel(nullptr));
  KxFrame* frame0 = m_frameSet->GetFrame(0);
  // Taken after the successful run, so an equal stamp later shows that the refused calls did not
  // touch the frame set.
  const unsigned int stamp = m_frameSet->GetChangeStamp();

  // A mode-shape animation needs exactly one state.
  g->SetNumModeShapeFrames(5);
  EXPECT_FALSE(g->GenerateDisplayModel(nullptr));
  EXPECT_EQ("Mode shape animation requires only one state specified.", PxfemRootMessage(*g));
  EXPECT_EQ(KX_ERR_ILLEGAL_PARAMS, g->GetErrorCode(true));
  ASSERT_TRUE(g->SetStateID(1));
  // One state is selected now and the 5 mode shape frames are still set, so the earlier condition
  // is met; it is the added interstate frames that get this request refused.
  g->SetNumInterstateFrames(2);
  EXPECT_FALSE(g->GenerateDisplayModel(nullptr));
  EXPECT_EQ(KX_ERR_ILLEGAL_PARAMS, g->GetErrorCode(true));
  // Only state 1 is selected by now, yet the three frames of the first run must still stand.
  EXPECT_EQ(3, m_frameSet->GetNumFrames());
  EXPECT_EQ(frame0, m_frameSet->GetFrame(0));
  EXPECT_EQ(stamp, m_frameSet->GetChangeStamp());
  EXPECT_FALSE(m_frameSet->IsDrawingBlocked());

  // A state ID that is not selected: true, nothing regenerated.
  g->SetNumModeShapeFrames(0);
  g->SetNumInterstateFrames(0);
  ASSERT_TRUE(g->SetStateIDs(KxIntArray(1, 2, 3)));
  EXPECT_TRUE(g->GenerateDisplayModel(nullptr, 9));
  EXPECT_EQ(3, m_frameSet->GetNumFrames());
  EXPECT_EQ(frame0, m_frameSet->GetFrame(0));

  // A database ID no database has.
  g->SetDatabaseID(77);
  EXPECT_FALSE(g->GenerateDisplayModel(nullptr));
  EXPECT_EQ(KX_ERR_DISPLAY_GENERATOR, g->GetErrorCode());
  EXPECT_EQ("Database not found: ID: 77", PxfemRootMessage(*g));
}

TEST_F(KxFrameGeneratorFailureTest, AStateThatCannotBeReadLeavesFrameZeroAlone)
{
  KxFrameGenerator* g = Prepare("fail 2\n");
  ASSERT_NE(nullptr, g);
  EXPECT_FALSE(g->GenerateDisplayModel(nullptr));
  ASSERT_EQ(1, m_frameSet->GetNumFrames());
  ASSERT_NE(nullptr, m_frameSet->GetFrame(0));
  EXPECT_EQ(1, m_frameSet->GetFrame(0)->GetStateID());
  // The selection shrinks with the frames: states 1, 2 and 3 become just 1, the one before the
  // state that failed.
  ASSERT_EQ(1, g->GetStateIDs().GetCount());
  EXPECT_EQ(1, g->GetStateIDs()[0]);
  const KxError* error = g->GetErrorRecord();
  ASSERT_NE(nullptr, error);
  EXPECT_EQ("Error creating display model", FgText(error->GetMessage()));
  ASSERT_NE(nullptr, error->GetCause());
  EXPECT_EQ("Error reading state ID=2 from DataModel.", FgText(error->GetCause()->GetMessage()));
  // The outer record carries the same code as its cause, so a caller that looks only at the top
  // still learns the kind of failure.
  EXPECT_EQ(error->GetCause()->GetCode(), error->GetCode());
  EXPECT_FALSE(m_frameSet->IsDrawingBlocked());
  EXPECT_TRUE(m_session.m_link.m_validated.empty());
}

TEST_F(KxFrameGeneratorFailureTest, AFailedPartUpdateFailsTheRunWithAndWithoutTBB)
{
  for (bool tbb : {false, true}) {
    ScopedUseTBB use(tbb);
    KxFrameGenerator* g = Prepare();
    ASSERT_NE(nullptr, g);
    // The second surface of the run cannot be allocated.
    KxSetFramesAllocationFailure("KxFrameGenerator::UpdatePart()", 2);
    EXPECT_FALSE(g->GenerateDisplayModel(nullptr)) << tbb;
    // Disarmed before the second run, which has to find memory again.
    KxSetFramesAllocationFailure(nullptr, 0);
    EXPECT_EQ(0, m_frameSet->GetNumFrames()) << tbb;
    const KxError* error = g->GetErrorRecord();
    ASSERT_NE(nullptr, error);
    EXPECT_EQ("Error creating display model", FgText(error->GetMessage()));
    EXPECT_FALSE(m_frameSet->IsDrawingBlocked());
    // The next run, with memory back, succeeds.
    g->ClearError();
    EXPECT_TRUE(g->GenerateDisplayModel(nullptr)) << tbb;
    EXPECT_EQ(3, m_frameSet->GetNumFrames());
  }
}

TEST_F(KxFrameGeneratorFailureTest, AResultHolderThatCannotBeMadeIsRecordedPerTask)
{
  for (bool tbb : {false, true}) {
    ScopedUseTBB use(tbb);
    KxFrameGenerator* g = Prepare();
    ASSERT_NE(nullptr, g);
    KxSetFramesAllocationFailure("KxFrameGenerator::UpdatePartResults()", 1);
    // A result holder's failure is recorded but does not stop the part update.
    EXPECT_TRUE(g->GenerateDisplayModel(nullptr)) << tbb;
    KxSetFramesAllocationFailure(nullptr, 0);
    // The return value alone does not show this failure; a caller has to ask for the code as well.
    EXPECT_EQ(KX_ERR_ALLOC, g->GetErrorCode(true)) << tbb;
    EXPECT_EQ(3, m_frameSet->GetNumFrames());
  }
}

TEST_F(KxFrameGeneratorFailureTest, AbortWhileTheSecondStateLoadsKeepsOneFrame)
{
  KxFrameGenerator* g = Prepare();
  ASSERT_NE(nullptr, g);
  FgProgress progress;
  progress.m_abortAt = 1;
  // An abort is no error: the run returns true although states 2 and 3 are gone from the selection
  // afterwards.
  EXPECT_TRUE(g->GenerateDisplayModel(&progress));
  EXPECT_EQ(1, m_frameSet->GetNumFrames());
  ASSERT_EQ(1, g->GetStateIDs().GetCount());
  EXPECT_EQ(1, g->GetStateIDs()[0]);
  EXPECT_EQ(1, m_session.m_info.Count(KxInfoHandler::kInfo, "Animation setup aborted."));
  ASSERT_FALSE(progress.m_percents.empty());
  EXPECT_EQ(100, progress.m_percents.back());
  EXPECT_EQ("Done.", progress.m_messages.back());
}

TEST_F(KxFrameGeneratorFailureTest, ProgressRisesToCompletionAndSilentRunsTellNobody)
{
  KxFrameGenerator* g = Prepare();
  ASSERT_NE(nullptr, g);
  FgProgress progress;
  ASSERT_TRUE(g->GenerateDisplayModelSilent(&progress));
  EXPECT_TRUE(m_session.m_link.m_validated.empty());
  EXPECT_EQ(0, m_session.m_info.Count(KxInfoHandler::kInfo, "Display model generated."));
  EXPECT_FALSE(g->IsSilent());
  // Ends the test on an empty list, since back() and front() below need at least one entry.
  ASSERT_FALSE(progress.m_percents.empty());
  for (size_t i = 1; i < progress.m_percents.size(); i++)
    EXPECT_LE(progress.m_percents[i - 1], progress.m_percents[i]) << i;
  EXPECT_EQ(100, progress.m_percents.back());
  // Zero means that nested progress sections were closed as often as they were opened.
  EXPECT_EQ(0, progress.GetNesting());
  EXPECT_EQ("Generating Display Model...", progress.m_messages.front());
}

}  // namespace
