// The application's databases: result names shown in the user's language, results found
// by typed names, secondary files, the working folder and the data manager's questions.
#include <gtest/gtest.h>

#include <QTranslator>
#include <filesystem>
#include <memory>

#include "AppKxFFixture.h"
#include "AppTestSupport.h"
#include "KxArray.h"
#include "KxDataMetaDataInfo.h"
#include "KxDatabaseMetaData.h"
#include "MqDataManager.h"
#include "MqDatabase.h"

namespace {

using apptest::Kx;
using apptest::Utf8;

// The catalogue made from tests/data/app/ResultTranslation_xx.ts, built next to the tests.
std::unique_ptr<QTranslator> TestTranslator()
{
  auto translator = std::make_unique<QTranslator>();
  const std::string folder = std::filesystem::read_symlink("/proc/self/exe").parent_path();
  if (!translator->load(QStringLiteral("ResultTranslation_xx"), QString::fromStdString(folder)))
    return nullptr;
  return translator;
}

class MqDatabaseTest : public apptest::AppTest {
 protected:
  void SetUp() override
  {
    ASSERT_TRUE(apptest::WriteText(m_folder.File("two.kxf"), apptest::TwoStateKxF()));
  }
  void TearDown() override
  {
    App()->SetResultTranslator(nullptr);
    App()->GetDataManager()->DeleteAllDatabases();
  }
  // A database opened on the fixture, with or without the translator.
  MqDatabase* Open(bool translated)
  {
    App()->SetResultTranslator(translated ? TestTranslator().release() : nullptr);
    if (translated && !App()->GetResultTranslator()) return nullptr;
    auto* database = dynamic_cast<MqDatabase*>(
        App()->GetDataManager()->AddCreateDatabase(Kx(m_folder.File("two.kxf")), -1, 0));
    if (!database || !database->Open(nullptr)) return nullptr;
    return database;
  }
  static std::vector<std::string> Names(const KxDataResultInfoINPArray& list, bool original)
  {
    std::vector<std::string> names;
    for (int i = 0; i < list.GetSize(); i++)
      names.push_back(Utf8(original ? list[i]->m_sOrigName : list[i]->m_sName));
    return names;
  }
  apptest::ScratchFolder m_folder;
};

TEST(MqTranslateResultNames, SplitsHeadMiddleTailAndUnit)
{
  const std::unique_ptr<QTranslator> translator = TestTranslator();
  ASSERT_TRUE(translator);
  struct Case {
    const char* name;
    const char* expected;
  } cases[] = {
      {"Stress@2@Top [MPa]", "Spannung2Oben [N/mm2]"},  // head, middle kept, tail, unit
      {"Stress", "Spannung"},                           // looked up whole
      {"Stress@Top", "SpannungTop"},                    // the second piece is the middle
      {"Stress@3", "Spannung3"},
      {"@2@Top", "2Oben"},
      {"Stress [MPa", "Spannung [N/mm2]"},     // an unclosed bracket runs to the end
      {"Stress [ ]", "Spannung"},              // a blank unit is dropped
      {"Stress [MPa] x", "Spannung [N/mm2]"},  // text after the bracket goes
      {"Unknown [Pa]", "Unknown [Pa]"},        // nothing found keeps the pieces
      {"Pressure", "Pressure"},                // a blank translation is none
      {"a@b@c@d", "abc@d"},                    // only the first two at signs split
      {"", ""},
  };
  for (const Case& c : cases) {
    KxStringArray names;
    names.Add(Kx(c.name));
    MqTranslateResultNames(names, translator.get());
    EXPECT_EQ(c.expected, Utf8(names[0])) << c.name;
    MqTranslateResultNames(names, nullptr);
    EXPECT_EQ(c.expected, Utf8(names[0])) << "no translator changes nothing";
  }
}

TEST_F(MqDatabaseTest, TheApplicationLoadsTheCatalogueOfItsLanguage)
{
  const std::string folder = std::filesystem::read_symlink("/proc/self/exe").parent_path();
  App()->SetLanguageCode(Kx("yy"));
  EXPECT_FALSE(App()->LoadResultTranslator(Kx(folder)));
  EXPECT_FALSE(App()->GetResultTranslator());
  App()->SetLanguageCode(Kx("xx"));
  ASSERT_TRUE(App()->LoadResultTranslator(Kx(folder)));
  KxStringArray names;
  names.Add(Kx("Temperature"));
  MqTranslateResultNames(names);
  EXPECT_EQ("Temperatur", Utf8(names[0]));
  App()->SetLanguageCode(KxString());
}

TEST_F(MqDatabaseTest, OpenTranslatesListsOfTwoOrMoreAndKeepsTheReadersNames)
{
  MqDatabase* database = Open(true);
  ASSERT_TRUE(database);
  const KxDatabaseMetaData& meta = *database->GetMetaData();
  EXPECT_EQ((std::vector<std::string>{"Spannung2Oben [N/mm2]", "Temperatur"}),
            Names(meta.m_apScalarInfo, false));
  EXPECT_EQ((std::vector<std::string>{"Stress@2@Top [MPa]", "Temperature"}),
            Names(meta.m_apScalarInfo, true));
  EXPECT_EQ((std::vector<std::string>{"Geschwindigkeit", "Pressure"}),
            Names(meta.m_apVectorInfo, false));
  // A list of one keeps its name, translated or not.
  EXPECT_EQ((std::vector<std::string>{"Displacement"}), Names(meta.m_apDisplacementInfo, false));
  App()->GetDataManager()->DeleteAllDatabases();

  database = Open(false);
  ASSERT_TRUE(database);
  EXPECT_EQ((std::vector<std::string>{"Stress@2@Top [MPa]", "Temperature"}),
            Names(database->GetMetaData()->m_apScalarInfo, false));
}

TEST_F(MqDatabaseTest, FindResultByExactPartialAndReaderNames)
{
  MqDatabase* database = Open(true);
  ASSERT_TRUE(database);
  KxDataResultInfoINPArray& scalars = database->GetMetaData()->m_apScalarInfo;
  // A third scalar sharing a name, and a group entry that only its displayed name matches.
  auto* twin = new KxDataResultInfo(*scalars[1]);
  twin->m_iID = 90;
  scalars.Add(twin);
  auto* group = new KxDataResultInfo;
  group->m_iID = 91;
  group->m_bGroup = true;
  group->m_sName = Kx("Gruppe");
  group->m_sOrigName = Kx("Group");
  scalars.Add(group);

  struct Case {
    int kind;
    const char* text;
    bool partial;
    int id;  // -1: null
    int count;
    const char* message;
  } cases[] = {
      {0, "Spannung2Oben [N/mm2]", false, 7, 1, ""},
      {0, "spannung2oben [n/mm2]", false, -1, 0,
       "Couldn't find any scalar results matching \"spannung2oben [n/mm2]\""},
      {0, "Temperatur", false, -1, 2, "\"Temperatur\" has multiple (2) matches."},
      {0, "temp", true, 12, 2, ""},  // partial: the first of several
      {0, "oben", true, 7, 1, ""},
      {0, "SPANN", true, 7, 1, ""},
      {0, "Stress@2@Top [MPa]", false, 7, 1, ""},  // the reader's name after translation
      {0, "Temperature", true, 12, 1, ""},         // first equal reader's name only
      {0, "Gruppe", false, -1, 0, "Couldn't find any scalar results matching \"Gruppe\""},
      {0, "Group", false, 91, 1, ""},  // the reader's names include group entries
      {1, "geschw", true, 13, 1, ""},
      {1, "Pressure", false, 14, 1, ""},
      {2, "Displacement", false, 15, 1, ""},
      {2, "x", false, -1, 0, "Couldn't find any displacement results matching \"x\""},
      {3, "Temperatur", false, -1, 0, ""},  // no such kind
      {0, "", true, -1, 0, "Couldn't find any scalar results matching \"\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    KxString message = Kx("old");
    int count = -1;
    KxDataResultInfo* found = database->FindResult(c.kind, Kx(c.text), c.partial, &message, &count);
    EXPECT_EQ(c.id, found ? found->m_iID : -1);
    EXPECT_EQ(c.count, count);
    EXPECT_EQ(c.message, Utf8(message));
  }
  EXPECT_TRUE(database->FindResult(0, Kx("Temperatur"), true));  // no message or count asked
}

TEST_F(MqDatabaseTest, DataManagerQuestionsFolderAndSecondaryFiles)
{
  MqDataManager* data = App()->GetDataManager();
  EXPECT_FALSE(data->HasMultiStateDatabase());
  EXPECT_FALSE(data->HasInterfacePlots());
  MqDatabase* database = Open(false);
  ASSERT_TRUE(database);
  EXPECT_TRUE(data->HasMultiStateDatabase());
  EXPECT_FALSE(data->HasInterfacePlots());
  EXPECT_FALSE(database->StartDatabaseServer(0, false));

  // The working folder follows the first file; a stored '\' separates too.
  const std::filesystem::path before = std::filesystem::current_path();
  MqDatabase::SetCurrentFolderToDatabase(database);
  EXPECT_EQ(std::filesystem::path(m_folder.Path()), std::filesystem::current_path());
  std::filesystem::create_directory(m_folder.File("sub"));
  std::filesystem::current_path("/");
  KxStringArray names;
  names.Add(Kx(m_folder.Path() + "\\sub\\two.kxf"));
  database->SetFileNames(names);
  MqDatabase::SetCurrentFolderToDatabase(database);
  EXPECT_EQ(std::filesystem::path(m_folder.File("sub")), std::filesystem::current_path());
  MqDatabase::SetCurrentFolderToDatabase(nullptr);
  database->SetFileNames(KxStringArray());
  MqDatabase::SetCurrentFolderToDatabase(database);
  EXPECT_EQ(std::filesystem::path(m_folder.File("sub")), std::filesystem::current_path());
  std::filesystem::current_path(before);

  // The KxF reader takes no additional files: the list stays as it was.
  KxStringArray more;
  more.Add(Kx(m_folder.File("two.kxf")));
  EXPECT_FALSE(database->SetSecondaryFiles(more));
  EXPECT_EQ(0, database->GetSecondaryFiles().GetCount());
}

}  // namespace
