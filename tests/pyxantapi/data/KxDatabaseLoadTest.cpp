// A database opened through the FEM interface: loading states with their results,
// sharing geometry, the metadata checks of the requests, re-binding after the file
// changed, dropping what no view uses, and the reader's reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KxAPISwitches.h"
#include "KxDataFEMGeometry.h"
#include "KxDataFEMModel.h"
#include "KxDataMetaDataInfo.h"
#include "KxDataResults.h"
#include "KxDataSet.h"
#include "KxDataState.h"
#include "KxDatabaseMetaData.h"
#include "KxInfoHandler.h"
#include "KxIntPairArray.h"
#include "KxMath.h"
#include "PxfemTestSupport.h"

namespace kxdatabaseloadtest {

// Opens a fresh database for each test. The two plain pointers refer to what the session opened,
// so they are of use just as long as the session member lives.
class KxDatabaseLoadTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    // The extra line names section 2 without giving any result data for it, which a test below
    // needs to tell a known but unavailable section from an illegal one.
    database = session.Open(PxfemModelText() + "section 2 Middle\n");
    ASSERT_NE(nullptr, database) << PxfemRootMessage(session.Manager());
    meta = database->GetMetaData();
  }
  // Result IDs are looked up by name, so the tests do not depend on how the reader numbers the
  // scalar results.
  int ScalarID(const char16_t* name) const { return PxfemResultID(meta->m_apScalarInfo, name); }
  // The list must not be empty, since the index is its size minus one.
  int LastID(const KxDataResultInfoINPArray& list) const { return list[list.GetSize() - 1]->m_iID; }
  PxfemSession session;
  KxDatabase* database = nullptr;
  KxDatabaseMetaData* meta = nullptr;
};

TEST_F(KxDatabaseLoadTest, FirstStateBringsGeometryOnlyAndStatesShareIt)
{
  ASSERT_TRUE(database->AddFirstState());
  ASSERT_EQ(1, database->GetNumStates());
  // The arguments are the state ID and the model ID, not positions in a list.
  const KxDataFEMModel* first = database->GetModel(1, 1);
  ASSERT_NE(nullptr, first);
  EXPECT_EQ(0, first->GetNumScalarResults());
  EXPECT_EQ(0, first->GetGeometry()->GetID());
  KxIntArray more(2, 3);
  // A spec with nothing set asks for no results, so the states arrive with geometry alone.
  const KxStateLoadSpec spec;
  ASSERT_TRUE(database->AddStates(more, &spec, false, nullptr));
  // States 1 and 2 use variant 0, state 3 variant 1.
  EXPECT_EQ(first->GetGeometry(), database->GetModel(2, 1)->GetGeometry());
  EXPECT_NE(first->GetGeometry(), database->GetModel(3, 1)->GetGeometry());
  EXPECT_EQ(1, database->GetModel(3, 1)->GetGeometry()->GetID());
  KxDataFEMGeometryPtrArray geometries;
  database->GetFEMGeometries(geometries);
  EXPECT_EQ(2, geometries.GetSize());
  // The geometries in use have IDs 0 and 1, so 2 is the first free one.
  EXPECT_EQ(2, database->GetFirstFreeGeometryID());
  EXPECT_TRUE(database->HasUniqueGeometryIDs());

  // The loop stops at the first state without a record.
  KxIntArray broken(1, 99, 2);
  // A recorded error stays until it is cleared, so clearing first makes sure the code checked
  // below comes from this call.
  database->ClearError();
  EXPECT_FALSE(database->AddStates(broken, &spec, false, nullptr));
  EXPECT_EQ(KX_ERR_NO_STATE, database->GetErrorCode());
}

TEST_F(KxDatabaseLoadTest, EveryKeyKindLoadsAndIsReadOnceWithoutForce)
{
  KxIntPairArray scalars, vectors;
  scalars.Add(KxIntCoord2D(ScalarID(u"Temperature"), -1));
  scalars.Add(KxIntCoord2D(ScalarID(u"XX Stress"), 1));
  vectors.Add(KxIntCoord2D(LastID(meta->m_apVectorInfo) - 0, -1));  // principal direction
  // Relies on the vector result having the ID directly after the scalar result of this name.
  vectors.Add(KxIntCoord2D(ScalarID(u"All Displacement") + 1, -1));
  KxIntArray displacements(LastID(meta->m_apDisplacementInfo));
  KxIntArray transformations(meta->m_apTransformationInfo[0]->m_iID);
  KxIntArray visibility(meta->m_apVisibilityResultInfo[0]->m_iID);
  // The spec stores pointers to the lists, so they must outlive every load that uses it. A list
  // that is not set requests nothing of its kind.
  KxStateLoadSpec spec;
  spec.m_paScalarKeys = &scalars;
  spec.m_paVectorKeys = &vectors;
  spec.m_paiDisplacementIDs = &displacements;
  spec.m_paiTransformationIDs = &transformations;
  spec.m_paiVisibilityIDs = &visibility;
  PxfemProgress progress;
  ASSERT_TRUE(database->AddState(1, &spec, false, &progress)) << PxfemRootMessage(*database);
  const KxDataFEMModel* model = database->GetModel(1, 1);
  EXPECT_EQ(2, model->GetNumScalarResults());
  EXPECT_EQ(2, model->GetNumVectorResults());
  EXPECT_EQ(1, model->GetNumDisplacements());
  EXPECT_EQ(1, model->GetNumTransformations());
  EXPECT_EQ(1, model->GetNumVisibilityResults());
  // Ranges are computed on loading: Temperature over all parts is 20 .. 29.
  const KxDataScalarResult* temperature = model->GetScalarResult(scalars.Get(0));
  EXPECT_FLOAT_EQ(20.0f, temperature->GetValueRange().min);
  EXPECT_FLOAT_EQ(29.0f, temperature->GetValueRange().max);
  // Nested progress ranges: never beyond 100, ending at 100.
  ASSERT_FALSE(progress.m_reports.empty());
  for (int percent : progress.m_reports) EXPECT_LE(percent, 100);
  EXPECT_EQ(100, progress.m_reports.back());
  // Each nested range that loading opened must have been closed again, or later reports would be
  // scaled to a part of the whole.
  EXPECT_EQ(0, progress.GetNesting());

  // Asked again without force the loaded object stays; with force it is replaced.
  EXPECT_TRUE(database->AddState(1, &spec, false, nullptr));
  EXPECT_EQ(temperature, model->GetScalarResult(scalars.Get(0)));
  EXPECT_TRUE(database->AddState(1, &spec, true, nullptr));
  EXPECT_NE(temperature, model->GetScalarResult(scalars.Get(0)));
  // A forced load puts the new object in place of the old one and does not append it, so the count
  // is still two.
  EXPECT_EQ(2, model->GetNumScalarResults());
}

// The cases follow a request through the checks: unknown ID, a section given for a result that has
// none, a named section the result lacks, and a section number that does not exist. They share one
// error code, so the message is what tells them apart.
TEST_F(KxDatabaseLoadTest, RequestsAreCheckedAgainstTheMetadata)
{
  const int temperature = ScalarID(u"Temperature");
  const int stress = ScalarID(u"XX Stress");
  const struct {
    KxIntCoord2D key;
    int code;
    const char* message;
  } cases[] = {
      {{4711, -1},
       KX_ERR_NO_SCALAR_RESULT,
       "Could not find scalar result with ID: 4711 in state ID: 1"},
      {{temperature, 0},
       KX_ERR_NO_SCALAR_RESULT,
       "Section 0 specified for results with no section information: \"Temperature\""},
      {{stress, 2},
       KX_ERR_NO_SCALAR_RESULT,
       "Section \"Middle\" not available for result \"XX Stress\""},
      {{stress, 5}, KX_ERR_NO_SCALAR_RESULT, "Illegal result section specified: 5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    // Without this, the error of the previous case would still be recorded and hide the new one.
    database->ClearError();
    KxIntPairArray scalars;
    scalars.Add(c.key);
    KxStateLoadSpec spec;
    spec.m_paScalarKeys = &scalars;
    EXPECT_FALSE(database->AddState(1, &spec, false, nullptr));
    EXPECT_EQ(c.code, database->GetErrorCode());
    EXPECT_EQ(c.message, PxfemRootMessage(*database));
  }
  // Element results: the FEM interface registers none.
  database->ClearError();
  KxIntPairArray elements;
  elements.Add(KxIntCoord2D(0, -1));
  KxStateLoadSpec spec;
  spec.m_paElementKeys = &elements;
  EXPECT_FALSE(database->AddState(1, &spec, false, nullptr));
  EXPECT_EQ(KX_ERR_NO_ELEMENT_RESULT, database->GetErrorCode());
}

// An unknown displacement or transformation ID does not make the load fail, unlike an unknown
// scalar or element key. The call returns true, so a caller has to look at the error code to
// notice that something was left out.
TEST_F(KxDatabaseLoadTest, UnknownDisplacementAndTransformationIDsAreRecordedAndLoadingGoesOn)
{
  KxIntArray displacements(4711);
  KxIntArray transformations(4712);
  KxIntArray visibility(meta->m_apVisibilityResultInfo[0]->m_iID);
  KxStateLoadSpec spec;
  spec.m_paiDisplacementIDs = &displacements;
  spec.m_paiTransformationIDs = &transformations;
  spec.m_paiVisibilityIDs = &visibility;
  EXPECT_TRUE(database->AddState(1, &spec, false, nullptr));
  // The first error stays recorded; the later items were still loaded.
  EXPECT_EQ(KX_ERR_NO_DISPLACEMENT_RESULT, database->GetErrorCode(true));
  EXPECT_EQ(1, database->GetModel(1, 1)->GetNumVisibilityResults());
  // An empty list requests no displacements, which makes the transformation the first item to fail
  // and brings its own code and message to light.
  KxIntArray none;
  spec.m_paiDisplacementIDs = &none;
  EXPECT_TRUE(database->AddState(1, &spec, false, nullptr));
  EXPECT_EQ(KX_ERR_NO_DATA, database->GetErrorCode());
  EXPECT_EQ("Could not find transformation result with ID: 4712 in state ID: 1",
            PxfemRootMessage(*database));
}

TEST(KxDatabaseUndefinedDisplacementTest, AreRefused)
{
  PxfemSession session;
  std::string text = PxfemModelText();
  // State 2 gets a block of two displacements for a group of ten nodes.
  text += "displacements 2 3 0 2 0\n0 0 1\n0 0 1\n";
  KxDatabase* database = session.Open(text);
  ASSERT_NE(nullptr, database);
  const KxDataResultInfoINPArray& list = database->GetMetaData()->m_apDisplacementInfo;
  // The block was appended to the end of the text, and its result is taken from the end of the
  // list.
  KxIntArray displacements(list[list.GetSize() - 1]->m_iID);
  KxStateLoadSpec spec;
  spec.m_paiDisplacementIDs = &displacements;
  // Here the result exists but its data is incomplete, and the load fails, where an unknown
  // displacement ID would be recorded and passed over.
  EXPECT_FALSE(database->AddState(2, &spec, false, nullptr));
  EXPECT_EQ(
      "Undefined displacements are not allowed, displacement result \"Displacement\" (ID 16) in "
      "state 2",
      PxfemRootMessage(*database));
  // The state and its model remain after the failure; just the refused displacement is not
  // attached.
  EXPECT_EQ(0, database->GetModel(2, 1)->GetNumDisplacements());
}

TEST(KxDatabaseReloadTest, StatesFollowTheirNamesToNewIDs)
{
  PxfemSession session;
  std::string text = PxfemModelText();
  KxDatabase* database = session.Open(text);
  ASSERT_NE(nullptr, database);
  KxIntArray states(1, 2, 3);
  const KxStateLoadSpec spec;
  // Loads geometry for all three states, so the checks after each reload can tell kept data from
  // dropped data.
  ASSERT_TRUE(database->AddStates(states, &spec, false, nullptr));
  // A file that did not change keeps what was read of it.
  ASSERT_TRUE(database->Reload(nullptr)) << PxfemRootMessage(*database);
  EXPECT_FALSE(database->WasRewritten());
  ASSERT_NE(nullptr, database->GetModel(3, 1));
  EXPECT_NE(nullptr, database->GetModel(3, 1)->GetGeometry());
  // The file now numbers its states 11 and 13 and has lost "Time 0.5".
  std::string renumbered = text;
  // The 13 characters replaced are exactly the searched text, "state 1 1 0.0", so the rest of the
  // line, with the name of the state, is untouched.
  renumbered.replace(renumbered.find("state 1 1 0.0"), 13, "state 11 1 0.0");
  // Erases from the start of the record up to and including its line break; the + 1 takes the
  // break itself, so no blank line is left.
  renumbered.erase(renumbered.find("state 2 1 0.5"),
                   renumbered.find('\n', renumbered.find("state 2 1 0.5")) -
                       renumbered.find("state 2 1 0.5") + 1);
  renumbered.replace(renumbered.find("state 3 1 1.0"), 13, "state 13 1 1.0");
  session.Write(renumbered);
  ASSERT_TRUE(database->Reload(nullptr)) << PxfemRootMessage(*database);
  // The states are matched by name: 1 becomes 11, 3 becomes 13, and state 2 is dropped because its
  // name is no longer in the file.
  ASSERT_EQ(2, database->GetNumStates());
  EXPECT_EQ(11, database->GetStateAt(0)->GetID());
  EXPECT_EQ(13, database->GetStateAt(1)->GetID());
  // Nothing read before stays of a file written since: the states read it again when
  // they are asked for.
  EXPECT_TRUE(database->WasRewritten());
  // The state object has survived under its new ID, but its model is gone until it is loaded
  // again.
  EXPECT_EQ(nullptr, database->GetModel(13, 1));
  KxIntArray renamed(11, 13);
  ASSERT_TRUE(database->AddStates(renamed, &spec, false, nullptr));
  ASSERT_NE(nullptr, database->GetModel(13, 1));
  EXPECT_NE(nullptr, database->GetModel(13, 1)->GetGeometry());

  // With the file gone, the reload fails and also empties the states and the state info, so
  // nothing stale can be used afterwards.
  session.Remove();
  EXPECT_FALSE(database->Reload(nullptr));
  EXPECT_EQ(KX_ERR_FILE_NOT_FOUND, database->GetErrorCode());
  EXPECT_EQ(0, database->GetNumStates());
  EXPECT_EQ(0, database->GetMetaData()->m_apStateInfo.GetSize());
}

// The view layer's answer: one frame set shows this database with one scalar result.
class OneKeySource : public KxDataUsedResultSource {
 public:
  // The unnamed second list is for vector results; leaving it untouched reports none of them as
  // used.
  void GetUsedResultKeys(const KxDatabase* database, KxIntPairArray& scalars,
                         KxIntPairArray&) override
  {
    // Answers for its own database alone, and adds the key without repeating one that is already
    // in the list.
    if (database == m_database) scalars.AddUnique(m_key);
  }
  const KxDatabase* m_database = nullptr;
  KxIntCoord2D m_key;
};

TEST_F(KxDatabaseLoadTest, DeleteStatesKeepsWhatAFrameSetUses)
{
  KxIntPairArray scalars;
  scalars.Add(KxIntCoord2D(ScalarID(u"Temperature"), -1));
  scalars.Add(KxIntCoord2D(ScalarID(u"XX Stress"), 0));
  KxStateLoadSpec spec;
  spec.m_paScalarKeys = &scalars;
  KxIntArray states(1, 2);
  ASSERT_TRUE(database->AddStates(states, &spec, false, nullptr));
  // A frame holds state 1.
  KxDataState* shown = database->GetState(1);
  // The extra reference plays the part of the frame. It marks the state as in use, and the release
  // at the end of the test balances it.
  KxRefCountClass::AddRef(shown);
  OneKeySource source;
  source.m_database = database;
  source.m_key = scalars.Get(0);
  session.Manager().SetUsedResultSource(&source);

  // With both switches off the call succeeds and deletes nothing, although state 2 and the stress
  // result are unused.
  session.Manager().SetDeleteUnusedStates(false);
  session.Manager().SetDeleteUnusedResults(false);
  EXPECT_TRUE(database->DeleteStates());
  EXPECT_EQ(2, database->GetNumStates());
  EXPECT_EQ(2, database->GetModel(2, 1)->GetNumScalarResults());

  session.Manager().SetDeleteUnusedStates(true);
  session.Manager().SetDeleteUnusedResults(true);
  // State 2 has no outside reference and goes. State 1 stays, but loses the stress result, because
  // the source names just the temperature key.
  EXPECT_TRUE(database->DeleteStates());
  ASSERT_EQ(1, database->GetNumStates());
  EXPECT_EQ(shown, database->GetStateAt(0));
  const KxDataFEMModel* model = shown->GetModel(1);
  EXPECT_EQ(1, model->GetNumScalarResults());
  EXPECT_NE(nullptr, model->GetScalarResult(scalars.Get(0)));
  // The source is a local object while the manager lives on in the fixture, so the pointer must be
  // taken back before the test ends.
  session.Manager().SetUsedResultSource(nullptr);
  KxRefCountClass::Release(shown);
}

class RecordingHandler : public KxInfoHandler {
 public:
  // Stores each message as its kind, a space and the text, so that one string comparison checks
  // both.
  void Message(int kind, const KxString& text) override
  {
    int bytes = 0;
    // The conversion returns an array that the caller must free; a null result is stored as empty
    // text.
    char* utf8 = text.ToUTF8(&bytes);
    m_lines.push_back(std::to_string(kind) + " " + (utf8 ? utf8 : ""));
    delete[] utf8;
  }
  std::vector<std::string> m_lines;
};

TEST(KxFEMReaderReportTest, VerboseReportsOnlyWhileVerbose)
{
  RecordingHandler handler;
  // The handler is set for the whole program, so the previous one is saved and put back before the
  // local handler goes out of scope.
  KxInfoHandler* previous = KxAPIGetInfoHandler();
  KxAPISetCurrentInfoHandler(&handler);
  KxFixtureFEMReader* reader = new KxFixtureFEMReader;
  reader->ReportInfo(KxString(u"before"));  // no data interface yet: silent
  // Connects the reader to a data interface; from here on its reports can reach the handler.
  KxDataFEMInterface fem(reader, 1001, nullptr);
  // Dropped and not stored for later: turning verbose on afterwards does not bring this message
  // back.
  reader->ReportVerboseInfo(KxString(u"quiet"));
  reader->SetVerbose(true);
  reader->ReportVerboseInfo(KxString(u"loud"));
  reader->ReportInfo(KxString(u"plain"));
  KxAPISetCurrentInfoHandler(previous);
  EXPECT_EQ((std::vector<std::string>{"0 loud", "0 plain"}), handler.m_lines);
}

}  // namespace kxdatabaseloadtest
