// The workspace file: a project saved and opened again, the item-set members, the errors
// of damaged archives and the old file kept by a failed save.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "AppKxFFixture.h"
#include "AppRunSupport.h"
#include "AppTestSupport.h"
#include "readers/RealFiles.h"
#include "KxBoundingBox.h"
#include "KxDataMetaDataInfo.h"
#include "KxDataSet.h"
#include "KxDatabaseMetaData.h"
#include "KxDatabase.h"
#include "KxDrawContext.h"
#include "KxError.h"
#include "KxOZipArchive.h"
#include "MqDataManager.h"
#include "MqProject.h"
#include "MqView.h"
#include "MqViewCase.h"
#include "MqViewCaseOCManager.h"
#include "MqViewCaseManager.h"
#include "MqViewManager.h"

namespace {

using apptest::Kx;
using apptest::Utf8;

std::string ReadBytes(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::string& path, const std::string& bytes)
{
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A member of the archive as bytes; "<missing>" when it cannot be read.
std::string Member(const std::string& archivePath, const std::string& name)
{
  KxZipArchive archive;
  if (!archive.Open(Kx(archivePath), 1)) return "<missing>";
  long long size = 0;
  if (archive.FindFile(Kx(name)) < 0) return "<missing>";
  std::unique_ptr<unsigned char[]> bytes(archive.ReadDataRaw(Kx(name), &size));
  if (!bytes) return size == 0 && !archive.HasError() ? "" : "<missing>";
  return std::string(reinterpret_cast<const char*>(bytes.get()), size_t(size));
}

// Replaces (or with `remove` deletes) a member of the archive.
bool ChangeMember(const std::string& archivePath, const std::string& name, const std::string& bytes,
                  bool remove = false)
{
  KxZipArchive archive;
  if (!archive.Open(Kx(archivePath), 0)) return false;
  const bool ok = remove
                      ? archive.Delete(Kx(name))
                      : archive.WriteDataRaw(Kx(name), bytes.data(), (long long)bytes.size(), true);
  return archive.Close() && ok;
}

std::string Ints(const std::vector<int>& values)
{
  std::string bytes;
  for (int v : values)
    for (int k = 0; k < 4; k++) bytes += char((unsigned(v) >> (8 * k)) & 0xFF);
  return bytes;
}

// Float attributes (and the version element) may differ between two saves.
std::string WithoutFloats(const std::string& xml)
{
  return std::regex_replace(xml, std::regex("=\"(-?[0-9]+\\.[0-9]+|Undefined)\""), "=\"#\"");
}

// The whole error chain as one text.
std::string ErrorText(const KxErrorBase& object)
{
  const KxError* error = object.GetErrorRecord();
  return error ? Utf8(error->GetText(false, -1)) : std::string();
}

class MqProjectWorkspaceTest : public apptest::AppTest {
 protected:
  void SetUp() override
  {
    std::error_code ec;
    m_workingFolder = std::filesystem::current_path(ec);
    if (ec) m_workingFolder = m_folder.Path();
    ASSERT_TRUE(apptest::WriteText(m_folder.File("two.kxf"), apptest::TwoStateKxF()));
    ASSERT_EQ(256, Run("suppresserrordialog on"));
  }
  // Opening a workspace moves the process into its folder, which goes with the test.
  void TearDown() override
  {
    App()->CloseProject();
    std::error_code ec;
    std::filesystem::current_path(m_workingFolder, ec);
  }

  // A project with the fixture as database 1 in the active case, a fifth case and an
  // edited element set of three items; saved to `path`.
  void SaveSample(const std::string& path)
  {
    ASSERT_EQ(256, Run("project new"));
    ASSERT_EQ(256, Run("database add \"" + m_folder.File("two.kxf") + "\""));
    ASSERT_EQ(256, Run("case database two"));
    ASSERT_EQ(256, Run("case new Fifth"));
    KxDatabase* database = App()->GetDataManager()->GetDatabaseAt(0);
    ASSERT_NE(nullptr, database);
    m_databaseID = database->GetID();
    m_setMember = std::to_string(m_databaseID) + "-7.set";
    auto* set = new KxDataSet();
    set->SetID(7);
    set->SetItemType(4);
    for (int element : {1, 0}) ASSERT_TRUE(set->Add(KxPartItem(-1, -1, 1, 1, element, 255)));
    ASSERT_TRUE(set->Add(KxPartItem(3, 4, 1, 2, 0, 9)));
    set->SetModified(true);
    ASSERT_LE(0, database->GetDataSetManager()->AddSet(set));
    auto* info = new KxDataSetInfo();
    info->m_iID = 7;
    info->m_sName = u"picked";
    ASSERT_LE(0, database->GetMetaData()->m_apSetInfo.Add(info));
    // An unedited set is not saved; an edited one is, even when it holds no items: the
    // cases refer to it by its ID.
    auto* plain = new KxDataSet();
    plain->SetID(8);
    plain->SetItemType(1);
    ASSERT_TRUE(plain->Add(KxPartItem(-1, -1, 1, 1, 2, 255)));
    ASSERT_LE(0, database->GetDataSetManager()->AddSet(plain));
    auto* empty = new KxDataSet();
    empty->SetID(9);
    empty->SetModified(true);
    ASSERT_LE(0, database->GetDataSetManager()->AddSet(empty));
    auto* emptyInfo = new KxDataSetInfo();
    emptyInfo->m_iID = 9;
    emptyInfo->m_sName = u"emptied";
    ASSERT_LE(0, database->GetMetaData()->m_apSetInfo.Add(emptyInfo));
    MqViewCase* active = App()->GetActiveViewCase();
    ASSERT_NE(nullptr, active);
    ASSERT_TRUE(active->GetOCManager()->SyncWithObjects(true, false, true));
    // A new view's mode does not follow its handler, which allows zooming; the workspace
    // keeps the mode, so the views start in the mode their handlers have.
    for (int i = 0; i < App()->GetViewManager()->GetNumViews(); i++)
      dynamic_cast<MqView*>(App()->GetViewManager()->GetView(i))->SetZoomNavigation(true);
    ASSERT_EQ(256, Run("project saveas \"" + path + "\""));
  }

  // Opens the workspace into a fresh project; the project's error text on failure.
  bool Open(const std::string& path, std::string* error = nullptr)
  {
    App()->CloseProject();
    if (!App()->CreateNewProject(false)) return false;
    MqProject* project = App()->GetProject();
    const bool ok = project->Open(Kx(path));
    if (error) *error = ErrorText(*project);
    return ok;
  }

  std::filesystem::path m_workingFolder;
  apptest::ScratchFolder m_folder;
  // The data manager numbers databases on across projects.
  int m_databaseID = -1;
  std::string m_setMember;
};

TEST_F(MqProjectWorkspaceTest, SavedProjectOpensToTheSameDocument)
{
  const std::string first = m_folder.File("first.jxp");
  SaveSample(first);
  const std::string xml = Member(first, "Project.xml");
  for (const char* text : {
           "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n<PyxantQuarnProject",
           "\n\t<PyxantQuarn Version=\"10.2\" Build=\"6\" Platform=\"Windows\" />",
           "Name=\"two.kxf\" InterfaceType=\"",
           "\t\t<File Filename=\"two.kxf\" />",
           "<set ID=\"7\" Name=\"picked\" ClassType=\"16\"",
           "<Case ID=\"1\" Name=\"Case 1\" ClassType=\"512\"",
           "Name=\"Fifth\" ClassType=\"512\"",
           "<FrameGeneratorSettings>",
           "<NavigationHandlerSettings>",
           "<AnimationControlSettings CurrentStepIndex=",
           "<View ID=\"1\" Name=\"View 1\" ClassType=\"256\"",
           "ViewCaseID=\"1\"",
           "<ViewPorts",
       })
    EXPECT_NE(std::string::npos, xml.find(text)) << text << "\n" << xml;
  // Cases come after the views, the viewports last; only the edited sets.
  EXPECT_LT(xml.find("<View "), xml.find("<Case "));
  EXPECT_LT(xml.rfind("<Case "), xml.find("<ViewPorts"));
  EXPECT_EQ(std::string::npos, xml.find("ID=\"8\" Filename"));
  EXPECT_NE(std::string::npos,
            xml.find("<Database ID=\"" + std::to_string(m_databaseID) + "\" Name=\"two.kxf\""));
  EXPECT_NE(std::string::npos,
            xml.find("<Set ID=\"7\" Name=\"picked\" Filename=\"" + m_setMember + "\" />"));
  const std::string emptyMember = std::to_string(m_databaseID) + "-9.set";
  EXPECT_NE(std::string::npos,
            xml.find("<Set ID=\"9\" Name=\"emptied\" Filename=\"" + emptyMember + "\" />"));
  EXPECT_EQ(Ints({9, 0, 0}), Member(first, emptyMember));
  size_t caseElements = 0;
  for (size_t at = xml.find("<Case "); at != std::string::npos; at = xml.find("<Case ", at + 1))
    caseElements++;
  EXPECT_EQ(5u, caseElements);
  // Set ID, type, count, then per item: index, state, geometry, part, model, type byte.
  EXPECT_EQ(Ints({7, 4, 3, 0, -1, 1, 1, -1, 255, 1, -1, 1, 1, -1, 255, 0, 3, 1, 2, 4, 9}),
            Member(first, m_setMember));

  std::string error;
  ASSERT_TRUE(Open(first, &error)) << error;
  EXPECT_EQ(first, Utf8(App()->GetProject()->GetFileName()));
  MqViewCaseManager* cases = App()->GetFrameSetManager();
  KxIntArray ids;
  cases->GetCaseIDs(&ids);
  EXPECT_EQ(5, ids.GetCount());
  ASSERT_NE(nullptr, cases->GetCaseByID(1));
  EXPECT_EQ(m_databaseID, cases->GetCaseByID(1)->GetDatabaseID());
  EXPECT_EQ("Case 1", Utf8(cases->GetCaseByID(1)->GetName()));
  EXPECT_EQ(4, App()->GetViewManager()->GetNumViews());
  // The view showing the case has taken the model's size from it.
  KxView* shown = App()->GetViewManager()->GetViewByID(1);
  ASSERT_NE(nullptr, shown);
  KxBoundingBox box;
  ASSERT_TRUE(shown->ComputeBoundingBox(&box, true, true, false));
  ASSERT_NE(nullptr, shown->GetDrawContext());
  EXPECT_FLOAT_EQ(box.GetDiagonal(), shown->GetDrawContext()->GetModelSize());
  KxDatabase* database = App()->GetDataManager()->GetDatabase(m_databaseID);
  ASSERT_NE(nullptr, database);
  const KxDataSet* set = database->GetDataSetManager()->GetSetByID(7);
  ASSERT_NE(nullptr, set);
  EXPECT_TRUE(set->IsModified());
  EXPECT_EQ(4, set->GetItemType());
  ASSERT_EQ(3, set->GetNumItems());
  EXPECT_TRUE(*set->GetItem(2) == KxPartItem(3, 4, 1, 2, 0, 9));
  const KxDataSet* emptied = database->GetDataSetManager()->GetSetByID(9);
  ASSERT_NE(nullptr, emptied);
  EXPECT_EQ(0, emptied->GetNumItems());

  const std::string second = m_folder.File("second.jxp");
  ASSERT_EQ(256, Run("project saveas \"" + second + "\""));
  EXPECT_EQ(WithoutFloats(xml), WithoutFloats(Member(second, "Project.xml")));
  EXPECT_EQ(Member(first, m_setMember), Member(second, m_setMember));
}

TEST_F(MqProjectWorkspaceTest, DamagedSetMembersAreRefused)
{
  const std::string path = m_folder.File("sets.jxp");
  SaveSample(path);
  const std::string good = ReadBytes(path);
  const std::string wrongSize = "Wrong number of bytes in the set data file";
  struct Case {
    const char* what;
    std::string member;
    const char* error;  // null: opens
  };
  const Case cases[] = {
      {"no items", Ints({7, 4, 0}), nullptr},
      {"one item", Ints({7, 1, 1, 5, -1, 1, 1, -1, 255}), nullptr},
      {"empty", "", wrongSize.c_str()},
      {"4 bytes", Ints({7}), wrongSize.c_str()},
      {"8 bytes", Ints({7, 4}), wrongSize.c_str()},
      {"10 bytes", Ints({7, 4}) + "ab", wrongSize.c_str()},
      {"count beyond the member", Ints({7, 4, 2, 0, -1, 1, 1, -1, 255}), wrongSize.c_str()},
      {"negative count", Ints({7, 4, -1}), wrongSize.c_str()},
      {"huge count", Ints({7, 4, 0x7FFFFFFF}), wrongSize.c_str()},
      {"foreign set ID", Ints({3, 4, 0}), "Set ID in data does not match"},
  };
  for (const Case& c : cases) {
    WriteFileBytes(path, good);
    ASSERT_TRUE(ChangeMember(path, m_setMember, c.member)) << c.what;
    ASSERT_EQ(c.member, Member(path, m_setMember));
    std::string error;
    const bool opened = Open(path, &error);
    if (!c.error) {
      EXPECT_TRUE(opened) << c.what << ": " << error;
      continue;
    }
    EXPECT_FALSE(opened) << c.what;
    EXPECT_NE(std::string::npos, error.find("Error loading databases")) << c.what << ": " << error;
    EXPECT_NE(std::string::npos, error.find(c.error)) << c.what << ": " << error;
  }
  WriteFileBytes(path, good);
  ASSERT_TRUE(ChangeMember(path, m_setMember, "", true));
  std::string error;
  EXPECT_FALSE(Open(path, &error));
  EXPECT_NE(std::string::npos, error.find("Set data not found in file")) << error;
}

TEST_F(MqProjectWorkspaceTest, DamagedArchivesFailWithTheirReason)
{
  const std::string path = m_folder.File("damaged.jxp");
  SaveSample(path);
  const std::string good = ReadBytes(path);
  const std::string xml = Member(path, "Project.xml");
  std::string error;

  ASSERT_TRUE(ChangeMember(path, "Project.xml", "", true));
  EXPECT_FALSE(Open(path, &error));
  EXPECT_NE(std::string::npos, error.find("Project.xml not found in archive")) << error;

  WriteFileBytes(path, good);
  std::string otherRoot = xml;
  otherRoot.replace(otherRoot.find("<PyxantQuarnProject"), 19, "<Other");
  otherRoot.replace(otherRoot.rfind("</PyxantQuarnProject>"), 21, "</Other>");
  ASSERT_TRUE(ChangeMember(path, "Project.xml", otherRoot));
  EXPECT_FALSE(Open(path, &error));
  EXPECT_NE(std::string::npos, error.find("Missing root node from project file")) << error;

  // A project nested beyond what the parser may recurse through is refused, never a crash.
  WriteFileBytes(path, good);
  std::string deep = xml;
  std::string levels;
  for (int i = 0; i < 100000; i++) levels += "<a>";
  deep.insert(deep.find('>', deep.find("<PyxantQuarnProject")) + 1, levels);
  ASSERT_TRUE(ChangeMember(path, "Project.xml", deep));
  EXPECT_FALSE(Open(path, &error));
  EXPECT_NE(std::string::npos, error.find("Elements nested more than 2000 levels deep")) << error;

  // A million attributes on one element, which the parser would search for half an hour,
  // and an attribute of 17 MiB, which every read converts whole, are refused at once.
  std::string attributes;
  for (int i = 0; i < 1000000; i++) attributes += " a" + std::to_string(i) + "=\"1\"";
  const std::string longValue = " Long=\"" + std::string(17 << 20, 'x') + "\"";
  for (const auto& [added, refusal] :
       {std::pair{attributes, "An element with more than 2000 attributes"},
        std::pair{longValue, "An attribute value longer than 16777216 bytes"}}) {
    WriteFileBytes(path, good);
    std::string wide = xml;
    wide.insert(wide.find("<PyxantQuarnProject") + 19, added);
    ASSERT_TRUE(ChangeMember(path, "Project.xml", wide));
    EXPECT_FALSE(Open(path, &error));
    EXPECT_NE(std::string::npos, error.find(refusal)) << error.substr(0, 400);
    EXPECT_NE(std::string::npos, error.find("Project.xml")) << error.substr(0, 400);
  }

  // A database file that is gone: nothing but the databases is made.
  WriteFileBytes(path, good);
  std::filesystem::rename(m_folder.File("two.kxf"), m_folder.File("moved.kxf"));
  EXPECT_FALSE(Open(path, &error));
  EXPECT_NE(std::string::npos, error.find("Error loading databases")) << error;
  EXPECT_EQ(0, App()->GetViewManager()->GetNumViews());
  std::filesystem::rename(m_folder.File("moved.kxf"), m_folder.File("two.kxf"));

  WriteFileBytes(path, "not an archive");
  EXPECT_FALSE(Open(path, &error));
  EXPECT_FALSE(Open(m_folder.File("absent.jxp"), &error));

  // Every truncated copy fails with a recorded error; none crashes.
  for (size_t length = 0; length < good.size(); length += 1 + length / 8) {
    WriteFileBytes(path, good.substr(0, length));
    EXPECT_FALSE(Open(path, &error)) << length;
    EXPECT_FALSE(error.empty()) << length;
  }
}

// A workspace whose database file is there but does not open is found only while it
// opens: the project open before comes back, with its database, cases, views and name.
TEST_F(MqProjectWorkspaceTest, AWorkspaceThatFailsToOpenKeepsTheOpenProject)
{
  const std::string real = realfiles::Folder("vtu") + "QuadraticPyramid.vtu";
  if (!realfiles::Exists(real)) GTEST_SKIP() << real << " is not here";
  const std::string grid = ReadBytes(real);
  const std::string copy = m_folder.File("grid.vtu");
  WriteFileBytes(copy, grid);
  const std::string path = m_folder.File("first.jxp");
  ASSERT_EQ(256, Run("project new"));
  ASSERT_EQ(256, Run("database add \"" + copy + "\""));
  ASSERT_EQ(256, Run("case database grid"));
  ASSERT_EQ(256, Run("project saveas \"" + path + "\""));
  WriteFileBytes(copy, grid.substr(0, 3000));

  ASSERT_TRUE(apptest::WriteText(m_folder.File("other.kxf"), apptest::ThreeStateKxF()));
  ASSERT_EQ(256, Run("project new"));
  ASSERT_EQ(256, Run("database add \"" + m_folder.File("other.kxf") + "\""));
  ASSERT_EQ(256, Run("case database other"));
  ASSERT_EQ(256, Run("project saveas \"" + m_folder.File("other.jxp") + "\""));
  ASSERT_EQ(256, Run("case new Kept"));
  const int views = App()->GetViewManager()->GetNumViews();
  const int cases = App()->GetFrameSetManager()->GetNumFrameSets();

  EXPECT_NE(256, Run("project open \"" + path + "\""));
  ASSERT_NE(nullptr, App()->GetProject());
  EXPECT_EQ(m_folder.File("other.jxp"), Utf8(App()->GetProject()->GetFileName()));
  ASSERT_EQ(1, App()->GetDataManager()->GetNumDatabases());
  EXPECT_EQ(m_folder.File("other.kxf"),
            Utf8(App()->GetDataManager()->GetDatabaseAt(0)->GetFileNames()[0]));
  EXPECT_EQ(views, App()->GetViewManager()->GetNumViews());
  EXPECT_EQ(cases, App()->GetFrameSetManager()->GetNumFrameSets());
  MqViewCase* active = App()->GetActiveViewCase();
  ASSERT_NE(nullptr, active);
  EXPECT_NE(nullptr, active->GetDatabase());
  // The project saves to its own file again.
  EXPECT_EQ(256, Run("project save"));
  EXPECT_NE("<missing>", Member(m_folder.File("other.jxp"), "Project.xml"));
}

TEST_F(MqProjectWorkspaceTest, WorkspaceAndDatabaseMoveTogether)
{
  const std::string path = m_folder.File("work/sub/w.jxp");
  std::filesystem::create_directories(m_folder.File("work/sub"));
  SaveSample(path);
  const std::string xml = Member(path, "Project.xml");
  EXPECT_NE(std::string::npos, xml.find("<File Filename=\"../../two.kxf\" />")) << xml;
  App()->CloseProject();
  // Both moved one folder down keep their relative layout.
  std::filesystem::create_directories(m_folder.File("moved/work/sub"));
  std::filesystem::rename(path, m_folder.File("moved/work/sub/w.jxp"));
  std::filesystem::copy_file(m_folder.File("two.kxf"), m_folder.File("moved/two.kxf"));
  std::string error;
  ASSERT_TRUE(Open(m_folder.File("moved/work/sub/w.jxp"), &error)) << error;
  EXPECT_EQ(m_folder.File("moved/two.kxf"),
            Utf8(App()->GetDataManager()->GetDatabase(m_databaseID)->GetFileNames()[0]));
}

TEST_F(MqProjectWorkspaceTest, FailedSaveLeavesWhatWasThere)
{
  const std::string path = m_folder.File("keep.jxp");
  SaveSample(path);
  const std::string old = ReadBytes(path);
  MqProject* project = App()->GetProject();
  // A target that cannot be replaced: the save fails and what is there stays.
  std::filesystem::create_directories(m_folder.File("taken.jxp"));
  WriteFileBytes(m_folder.File("taken.jxp/inside"), old);
  project->SetFileName(Kx(m_folder.File("taken.jxp")));
  EXPECT_FALSE(project->Save());
  EXPECT_EQ(old, ReadBytes(m_folder.File("taken.jxp/inside")));
  // A folder that does not exist: nothing is written, the error is recorded.
  project->ClearError();
  project->SetFileName(Kx(m_folder.File("no/such/folder/w.jxp")));
  EXPECT_FALSE(project->Save());
  EXPECT_NE("", ErrorText(*project));
  EXPECT_FALSE(std::filesystem::exists(m_folder.File("no")));
  // Saving again over the old file replaces it whole.
  project->ClearError();
  project->SetFileName(Kx(path));
  EXPECT_TRUE(project->Save());
  WriteFileBytes(m_folder.File("old.jxp"), old);
  EXPECT_EQ(WithoutFloats(Member(m_folder.File("old.jxp"), "Project.xml")),
            WithoutFloats(Member(path, "Project.xml")));
}

TEST_F(MqProjectWorkspaceTest, ViewportLayoutWords)
{
  ASSERT_EQ(256, Run("project new"));
  // The six layout words are taken in any case and with blanks around; any other word is
  // refused with the words it takes, where it said it had set the layout.
  const struct {
    const char* word;
    int code;
    const char* said;
  } cases[] = {{"3H", 256, "Setting viewport configuration to 3H"},
               {" 2v ", 256, "Setting viewport configuration to "},
               {"5", 16, "Unknown viewport configuration \"5\": give 1, 2h, 2v, 3h, 3v or 4"},
               {"blah", 16, "Unknown viewport configuration \"blah\""}};
  for (const auto& c : cases) {
    std::string out, err;
    EXPECT_EQ(c.code, Run(std::string("view viewportcfg ") + c.word, &out, &err)) << c.word;
    EXPECT_NE(std::string::npos, (out + err).find(c.said)) << c.word << out << err;
    if (c.code != 256) EXPECT_EQ(std::string::npos, out.find("Setting viewport")) << out;
  }
}

// The whole round trip as a user types it: a workspace saved, opened and saved again by
// command holds the same document but for float values.
TEST(MqProjectWorkspaceRun, ACommandFileRoundTripKeepsTheDocument)
{
  apptest::ScratchFolder folder;
  ASSERT_TRUE(apptest::WriteText(folder.File("two.kxf"), apptest::TwoStateKxF()));
  const apptest::Outcome run = apptest::RunCommandFile(
      folder,
      "suppresserrordialog on\nproject new\ndatabase add two.kxf\ncase database two.kxf\n"
      "set new Edited\nset addpart Edited, plate\n"
      "view new Extra\ncase new Extra Case\nview case Extra Case\n"
      "view viewportcfg 3H\n"
      "project saveas first.jxp\nproject open first.jxp\nproject saveas second.jxp\n");
  ASSERT_EQ(0, run.status) << run.out << run.err;
  const std::string first = Member(folder.File("first.jxp"), "Project.xml");
  const std::string second = Member(folder.File("second.jxp"), "Project.xml");
  ASSERT_NE("<missing>", first);
  // The edited set, the new view and case and the layout are in the document.
  for (const char* part : {"Name=\"Extra\"", "Name=\"Extra Case\"", "Filename=\"1-"})
    EXPECT_NE(std::string::npos, first.find(part)) << part << "\n" << first;
  EXPECT_EQ(WithoutFloats(first), WithoutFloats(second));
}

}  // namespace
