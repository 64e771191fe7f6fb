// The application's side of the report-builder link: the client it makes and the
// signals it hears, situations shown again from their analysis file, updates that map
// the captured states and results onto the current file.
#include <gtest/gtest.h>

#include <tinyxml.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "AppKxFFixture.h"
#include "AppTestSupport.h"
#include "KxArray.h"
#include "KxCutPlaneManager.h"
#include "KxDataMetaDataInfo.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxFrameGenerator.h"
#include "KxFrameSet.h"
#include "KxIntPairArray.h"
#include "KxIsoSurfaceManager.h"
#include "KxOCachingDatabase.h"
#include "KxOZipArchive.h"
#include "KxParticleTraceManager.h"
#include "KxObject.h"
#include "KxQReporterClientInterface.h"
#include "KxXmlDocument.h"
#include "MqApplication.h"
#include "MqDataManager.h"
#include "MqView.h"
#include "MqViewCase.h"
#include "MqViewCaseManager.h"
#include "MqViewManager.h"

namespace {

using apptest::AppTest;
using apptest::Kx;
using apptest::ScratchFolder;
using apptest::Utf8;

void AddState(KxDataStateInfoINPArray& states, int id, float value)
{
  auto* info = new KxDataStateInfo;
  info->m_iID = id;
  info->m_fReferenceValue = value;
  states.Add(info);
}

// Results are matched by name, so the ID and the name are all that the mapping tests need to set.
void AddResult(KxDataResultInfoINPArray& results, int id, const char16_t* name)
{
  auto* info = new KxDataResultInfo;
  info->m_iID = id;
  info->m_sName = KxString(name);
  results.Add(info);
}

// A std::vector can be compared with a braced list and is printed by the test framework when the
// comparison fails.
std::vector<int> Ids(const KxIntArray& a)
{
  return std::vector<int>(a.GetData(), a.GetData() + a.GetCount());
}

// A situation archive in memory with the side files the capture writes.
KxUbyteArray SituationArchive(const std::string& analysisFile, const KxDatabaseMetaData* metaData)
{
  // The reference is held here because the bytes are read from the memory file after the archive
  // has been closed.
  KxRefPtr<KxZipMemFile> memory(new KxZipMemFile);
  KxZipArchive archive;
  EXPECT_TRUE(archive.Open(memory.get(), 2));
  // An empty name leaves SourceInfo.xml out, which gives an archive that names no analysis file.
  if (!analysisFile.empty()) {
    TiXmlDocument info;
    auto* root = new TiXmlElement("SourceInfo");
    root->SetAttribute("xmlns", "urn:pyxquarn:situation:1");
    // LinkEndChild hands each node to its parent, so the document frees the whole tree and nothing
    // is deleted here.
    auto* file = new TiXmlElement("AnalysisFileName");
    file->LinkEndChild(new TiXmlText(analysisFile.c_str()));
    root->LinkEndChild(file);
    info.LinkEndChild(root);
    EXPECT_TRUE(archive.WriteXmlFile(KxString(u"SourceInfo.xml"), info, true));
  }
  // Null metadata leaves OriginalMetaData.xml out, so the archive then says nothing of the
  // captured states and results.
  if (metaData) {
    KxXmlDocument document;
    EXPECT_TRUE(KxCachingDatabase::WriteMetaDataToXml(document, *metaData));
    EXPECT_TRUE(archive.WriteXmlFile(KxString(u"OriginalMetaData.xml"), document, true));
  }
  // A zip file gets its directory at its end, so the archive must be closed before the bytes are
  // fetched.
  EXPECT_TRUE(archive.Close());
  KxUbyteArray bytes;
  memory->GetData(bytes);
  return bytes;
}

class ApplicationReporterTest : public AppTest {
 protected:
  void TearDown() override { App()->CloseProject(); }

  std::string WriteModel(const ScratchFolder& folder, const std::string& name,
                         const std::string& text = apptest::TwoStateKxF())
  {
    const std::string path = folder.File(name);
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // when the path is returned.
    std::ofstream(path) << text;
    return path;
  }
  // Gives the names in the manager's order. Frame sets that are not view cases are skipped, and
  // without a manager the list is empty.
  static std::vector<std::string> CaseNames()
  {
    std::vector<std::string> names;
    MqViewCaseManager* cases = App()->GetFrameSetManager();
    for (int i = 0; cases && i < cases->GetNumFrameSets(); i++)
      if (auto* c = dynamic_cast<MqViewCase*>(cases->GetFrameSet(i)))
        names.push_back(Utf8(c->GetName()));
    return names;
  }
  // Returns the first case with exactly this name, or null when there is none or no project has
  // been opened.
  static MqViewCase* CaseNamed(const std::string& name)
  {
    MqViewCaseManager* cases = App()->GetFrameSetManager();
    for (int i = 0; cases && i < cases->GetNumFrameSets(); i++)
      if (auto* c = dynamic_cast<MqViewCase*>(cases->GetFrameSet(i)))
        if (Utf8(c->GetName()) == name) return c;
    return nullptr;
  }
};

}  // namespace

TEST(MqApplicationMapping, StateIDs)
{
  KxDataStateInfoINPArray captured, current, none;
  AddState(captured, 1, 0.0f);
  AddState(captured, 2, 0.5f);
  AddState(captured, 3, 0.6f);
  AddState(captured, 4, 0.375f);
  AddState(captured, 5, 3.4e38f);  // no reference value
  AddState(captured, 6, 1.0f);
  // The current states are 10 to 14 with the values 0, 0.25, 0.5, 0.75 and 1.
  for (int k = 0; k < 5; k++) AddState(current, 10 + k, 0.25f * k);
  struct Case {
    const char* what;
    std::vector<int> in;
    std::vector<int> out;
  };
  // 0.6 is 0.1 from state 12 and 0.15 from state 13, so 12 wins. 0.375 lies exactly between 11 and
  // 12 and takes 11. Position means the place in the list of chosen IDs: 5 stands second in {1, 5}
  // and gives 11, the second current state. Past the end the last state is taken, so the sixth
  // unknown ID gives 14 again.
  const Case cases[] = {
      {"first and last stay first and last", {1, 6}, {10, 14}},
      {"an equal value", {2}, {12}},
      {"the nearer of two", {3}, {12}},
      {"a tie takes the earlier", {4}, {11}},
      {"no value: the state at its position", {1, 5}, {10, 11}},
      {"an unknown id likewise", {99, 98, 97, 96, 95, 94}, {10, 11, 12, 13, 14, 14}},
      {"nothing gives the first state", {}, {10}},
  };
  for (const Case& c : cases) {
    KxIntArray ids;
    for (int id : c.in) ids.Add(id);
    EXPECT_EQ(Ids(MqApplication::MapStateIDs(captured, ids, current)), c.out) << c.what;
  }
  // With no current states there is nothing to fall back on, so even a known ID gives an empty
  // list.
  KxIntArray one;
  one.Add(2);
  EXPECT_TRUE(Ids(MqApplication::MapStateIDs(captured, one, none)).empty());
}

TEST(MqApplicationMapping, ResultIDs)
{
  KxDataResultInfoINPArray captured, current;
  AddResult(captured, 1, u"Stress");
  AddResult(captured, 2, u"Gone");
  // Stress is second here and first among the captured results, so a match by position would give
  // 7 instead of 8.
  AddResult(current, 7, u"Strain");
  AddResult(current, 8, u"Stress");
  KxDataResultSectionInfoINPArray sections, noSections;
  // The order counts: 4 is the first section and so the fallback for a captured section that is
  // gone.
  for (int id : {4, 5}) {
    auto* s = new KxDataResultSectionInfo;
    s->m_iID = id;
    sections.Add(s);
  }
  struct Case {
    int id, section;
    bool withSections;
    const KxDataResultSectionInfoINPArray* sections;
    int outID, outSection;
  };
  // The name decides the result and the section is settled after it. The third row passes a list
  // that holds section 5 and still expects -1, because the flag is off. A result that is not found
  // gives -1 for both numbers.
  const Case cases[] = {
      {1, 5, true, &sections, 8, 5},     // the section exists
      {1, 9, true, &sections, 8, 4},     // else the first one
      {1, 5, false, &sections, 8, -1},   // without sections
      {1, -1, true, &sections, 8, -1},   // no captured section
      {1, 5, true, &noSections, 8, -1},  // the current database has none
      {2, 0, true, &sections, -1, -1},   // the name is gone
      {3, 0, true, &sections, -1, -1},   // no captured info
  };
  for (const Case& c : cases) {
    const KxResultID out = MqApplication::MapResultID(captured, KxResultID(c.id, c.section),
                                                      current, c.withSections, c.sections);
    EXPECT_EQ(out.first, c.outID) << c.id << "/" << c.section;
    EXPECT_EQ(out.second, c.outSection) << c.id << "/" << c.section;
  }
}

// Every choice of a case follows its result by name onto the current metadata: the
// generator's and those of the cut planes, iso-surfaces and particle traces.
TEST(MqApplicationMapping, SituationChoicesOfTheCaseAndItsItems)
{
  // The current metadata lists the results in another order and under new IDs, so a match by
  // position or by the old ID would show. "Gone" has no current counterpart, and a choice of it
  // has to end as -1.
  KxDatabaseMetaData captured(nullptr), current(nullptr);
  AddResult(captured.m_apScalarInfo, 1, u"Stress");
  AddResult(captured.m_apScalarInfo, 2, u"Strain");
  AddResult(captured.m_apScalarInfo, 3, u"Gone");
  AddResult(current.m_apScalarInfo, 20, u"Strain");
  AddResult(current.m_apScalarInfo, 10, u"Stress");
  AddResult(captured.m_apVectorInfo, 1, u"Velocity");
  AddResult(captured.m_apVectorInfo, 2, u"Vorticity");
  AddResult(current.m_apVectorInfo, 31, u"Vorticity");
  AddResult(current.m_apVectorInfo, 30, u"Velocity");
  AddResult(captured.m_apDisplacementInfo, 1, u"Displacement");
  AddResult(current.m_apDisplacementInfo, 40, u"Displacement");
  for (int id : {6, 7}) {
    auto* section = new KxDataResultSectionInfo;
    section->m_iID = id;
    current.m_apResultSectionInfo.Add(section);
  }
  AddState(captured.m_apStateInfo, 1, 0.0f);
  AddState(captured.m_apStateInfo, 2, 1.0f);
  // The current states are 50, 51 and 52 with the values 0, 0.5 and 1, so the captured first and
  // last states become 50 and 52.
  for (int k = 0; k < 3; k++) AddState(current.m_apStateInfo, 50 + k, 0.5f * k);

  KxRefPtr<KxFrameSet> frameSet(KxFrameSet::Create(1));
  ASSERT_TRUE(frameSet);
  KxFrameGenerator* generator = frameSet->GetFrameGenerator();
  generator->SetFringeResultID(KxResultID(1, 7));
  generator->SetContourResultID(KxResultID(3, -1));
  generator->SetDisplacementResultID(1);
  KxIntPairArray vectors;
  vectors.Add(KxIntCoord2D(2, -1));
  // No captured vector result has the ID 9, so this entry has to disappear from the list instead
  // of staying as -1.
  vectors.Add(KxIntCoord2D(9, -1));
  generator->SetVectorResultIDs(vectors);
  KxIntArray states;
  states.Add(1);
  states.Add(2);
  generator->SetStateIDs(states);

  KxCutPlaneManager* planes = frameSet->GetCutPlaneManager();
  // Add gives the new item's index, negative on failure. The setters below use indices 0 and 1, so
  // the test stops here if a plane is missing.
  ASSERT_GE(planes->Add(-1), 0);
  ASSERT_GE(planes->Add(-1), 0);
  planes->SetMapScalarResultID(0, KxResultID(2, 6));
  // Section 99 is not in the current metadata, so the choice moves to section 6, the first one
  // there.
  planes->SetContourResultID(0, KxResultID(1, 99));
  planes->SetMapVectorResultID(0, KxResultID(1, -1));
  planes->SetMapScalarResultID(1, KxResultID(3, 0));
  KxIsoSurfaceManager* isos = frameSet->GetIsoSurfaceManager();
  ASSERT_GE(isos->Add(-1), 0);
  isos->SetIsoScalarResultID(0, KxResultID(1, -1));
  isos->SetMapScalarResultID(0, KxResultID(2, 7));
  isos->SetContourResultID(0, KxResultID(3, 6));
  isos->SetMapVectorResultID(0, KxResultID(2, -1));
  KxParticleTraceManager* traces = frameSet->GetParticleTraceManager();
  ASSERT_GE(traces->Add(-1), 0);
  traces->SetTraceVectorResult(0, KxResultID(1, -1));
  traces->SetMapScalarResult(0, KxResultID(2, 6));
  traces->SetMapVectorResult(0, KxResultID(2, -1));

  // Changes the choices in place: the checks below read the same generator and managers that were
  // filled above.
  MqApplication::MapSituationChoices(frameSet.get(), captured, current);

  const auto pair = [](const KxResultID& id) { return std::make_pair(id.first, id.second); };
  using P = std::pair<int, int>;
  EXPECT_EQ(pair(generator->GetFringeResultID()), P(10, 7));
  EXPECT_EQ(pair(generator->GetContourResultID()), P(-1, -1));
  EXPECT_EQ(generator->GetDisplacementResultID(), 40);
  // An ASSERT, since the next line reads entry 0.
  ASSERT_EQ(generator->GetVectorResultIDs().GetCount(), 1);  // the unknown one is dropped
  EXPECT_EQ(generator->GetVectorResultIDs().Get(0).first, 31);
  EXPECT_EQ(Ids(generator->GetStateIDs()), (std::vector<int>{50, 52}));

  EXPECT_EQ(pair(planes->GetMapScalarResultID(0)), P(20, 6));
  EXPECT_EQ(pair(planes->GetContourResultID(0)), P(10, 6));  // a section gone: the first
  EXPECT_EQ(pair(planes->GetMapVectorResultID(0)), P(30, -1));
  EXPECT_EQ(pair(planes->GetMapScalarResultID(1)), P(-1, -1));
  EXPECT_EQ(pair(isos->GetIsoScalarResultID(0)), P(10, -1));
  EXPECT_EQ(pair(isos->GetMapScalarResultID(0)), P(20, 7));
  EXPECT_EQ(pair(isos->GetContourResultID(0)), P(-1, -1));
  EXPECT_EQ(pair(isos->GetMapVectorResultID(0)), P(31, -1));
  EXPECT_EQ(pair(traces->GetTraceVectorResult(0)), P(30, -1));
  EXPECT_EQ(pair(traces->GetMapScalarResult(0)), P(20, 6));
  EXPECT_EQ(pair(traces->GetMapVectorResult(0)), P(31, -1));
}

TEST_F(ApplicationReporterTest, ClientSignalsReachTheApplication)
{
  KxQReporterClientInterface* client = App()->GetReporterClient();
  ASSERT_NE(client, nullptr);
  EXPECT_FALSE(client->IsConnected());
  // The signals are emitted by hand, so no report builder has to run. False comes first and true
  // second, which shows that a later answer replaces the earlier one.
  emit client->signalReporterResponseReceived(false);
  EXPECT_EQ(App()->GetReporterResponse(), 0);
  emit client->signalReporterResponseReceived(true);
  EXPECT_EQ(App()->GetReporterResponse(), 1);
}

TEST_F(ApplicationReporterTest, SituationShownOnTheOpenDatabase)
{
  ScratchFolder folder;
  const std::string model = WriteModel(folder, "plate.kxf");
  // Opening the file gives the first case its database, which leaves Case 2 as the first one
  // without.
  ASSERT_TRUE(App()->OpenAnalysisFile(Kx(model), KxString(u""), 0));
  ASSERT_EQ(App()->GetDataManager()->GetNumDatabases(), 1);
  KxDatabase* database = App()->GetDataManager()->GetDatabaseAt(0);
  // The archive names the same path as the open file; that is how the database is found again and
  // shared instead of being loaded twice.
  const KxUbyteArray archive = SituationArchive(model, nullptr);

  // The first case without a database takes the situation; the file is not read again.
  App()->slotReporterSituationReceived(KxString(u"Sit"), archive);
  EXPECT_EQ(App()->GetDataManager()->GetNumDatabases(), 1);
  MqViewCase* second = CaseNamed("Case 2");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(Utf8(second->GetRepositorySituation()), "Sit");
  EXPECT_EQ(second->GetDatabase(), database);

  // Once every case has a database, a case of the situation's name comes, then a
  // unique variant of it.
  ASSERT_EQ(Run("case select Case 3"), 256);
  // The command works on the case selected just before, so each select has to stay in front of its
  // database line.
  ASSERT_EQ(Run("case database plate.kxf"), 256);
  ASSERT_EQ(Run("case select Case 4"), 256);
  ASSERT_EQ(Run("case database plate.kxf"), 256);
  App()->slotReporterSituationReceived(KxString(u"Sit"), archive);
  App()->slotReporterSituationReceived(KxString(u"Sit"), archive);
  const std::vector<std::string> names = CaseNames();
  // Places 4 and 5 are read next. They follow the four cases of the project and belong to the two
  // situations just received.
  ASSERT_GE(names.size(), 6u);
  EXPECT_EQ(names[4], "Sit [Rep]");
  EXPECT_NE(names[5], names[4]);
  // rfind with position 0 tests for a prefix; how the second name is made unique is left open.
  EXPECT_EQ(names[5].rfind("Sit [Rep]", 0), 0u);
  EXPECT_EQ(App()->GetDataManager()->GetNumDatabases(), 1);
}

TEST_F(ApplicationReporterTest, UpdateMapsAndLeavesNothingBehind)
{
  ScratchFolder folder;
  const std::string model = WriteModel(folder, "plate.kxf");
  // This file has three states while the captured metadata comes from the two-state model, so its
  // update has to map states between files that differ.
  const std::string other = WriteModel(folder, "other.kxf", apptest::ThreeStateKxF());
  ASSERT_TRUE(App()->OpenAnalysisFile(Kx(model), KxString(u""), 0));
  KxDatabase* database = App()->GetDataManager()->GetDatabaseAt(0);
  // Null metadata would leave OriginalMetaData.xml out of the archives below without any failure,
  // and the updates would run with nothing to map.
  ASSERT_TRUE(database->GetMetaData());
  MqView* before = App()->GetActiveView();
  ASSERT_NE(before, nullptr);
  // The number of cases and the active view are the state that an update has to restore, whether
  // it adds a file or not.
  const size_t cases = CaseNames().size();

  // The situation's file is already open: it stays.
  EXPECT_TRUE(
      App()->UpdateSituation(KxString(u"Sit"), SituationArchive(model, database->GetMetaData())));
  EXPECT_EQ(CaseNames().size(), cases);
  EXPECT_EQ(App()->GetDataManager()->GetNumDatabases(), 1);
  EXPECT_EQ(App()->GetActiveView(), before);

  // Another file is added for the update and removed afterwards.
  EXPECT_TRUE(
      App()->UpdateSituation(KxString(u"Sit"), SituationArchive(other, database->GetMetaData())));
  EXPECT_EQ(App()->GetDataManager()->GetNumDatabases(), 1);
  EXPECT_EQ(CaseNames().size(), cases);
  EXPECT_EQ(App()->GetActiveView(), before);

  // An archive that names no file fails at once.
  EXPECT_FALSE(App()->UpdateSituation(KxString(u"Sit"), SituationArchive("", nullptr)));
  KxUbyteArray junk;
  // A single byte is no zip archive, so this update fails on the archive itself, while the one
  // before it fails on the missing file name.
  junk.Add(1);
  EXPECT_FALSE(App()->UpdateSituation(KxString(u"Sit"), junk));
  // Checked after both failures: a refused update must not leave a case behind either.
  EXPECT_EQ(CaseNames().size(), cases);
}
