// The roads of the program that write through a file of the private temporary folder,
// with that folder gone: each tells the user it could not, naming the folder and the
// cause, and a command among them fails.
#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QObject>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>

#include "AppKxFFixture.h"
#include "fekit/FileSizeLimitSupport.h"
#include "AppTestSupport.h"
#include "KxDatabase.h"
#include "MqDataManager.h"
#include "MqProject.h"
#include "MqViewCaseManager.h"
#include "MqViewManager.h"
#include "MqTextBrowser.h"
#include "platform/FileSystem.h"
#include "readers/RealFiles.h"

namespace {

using apptest::Utf8;

// The private temporary folder moved aside while one lives: no file can be made in it.
class PrivateFolderGone {
 public:
  PrivateFolderGone()
  {
    m_folder = platform::PrivateTempDir();
    if (!m_folder.empty()) m_folder.pop_back();
    m_aside = m_folder + ".aside";
    std::error_code ec;
    std::filesystem::rename(m_folder, m_aside, ec);
    m_moved = !m_folder.empty() && !ec;
  }
  ~PrivateFolderGone()
  {
    std::error_code ec;
    if (m_moved) std::filesystem::rename(m_aside, m_folder, ec);
  }
  PrivateFolderGone(const PrivateFolderGone&) = delete;
  PrivateFolderGone& operator=(const PrivateFolderGone&) = delete;
  bool Moved() const { return m_moved; }
  // What the user is to be told of it.
  std::string Cause() const
  {
    return "no temporary file can be made in " + m_folder + ": No such file or directory";
  }

 private:
  std::string m_folder, m_aside;
  bool m_moved = false;
};

class MqTempFolderRefusalTest : public apptest::AppTest {
 protected:
  void SetUp() override { ASSERT_EQ(256, Run("suppresserrordialog on")); }
  void TearDown() override
  {
    App()->CloseProject();
    std::error_code ec;
    std::filesystem::current_path(std::filesystem::temp_directory_path(), ec);
  }
  // A workspace whose database (a copy of a real grid, cut to its first bytes after the
  // save) is found broken only while it opens, and the model other.kxf beside it; the
  // workspace's path, empty when the real file is not here or a step failed.
  std::string BrokenWorkspace(const std::string& name, size_t keep)
  {
    const std::string real = realfiles::Folder("vtu") + "QuadraticPyramid.vtu";
    if (!realfiles::Exists(real)) return "";
    std::ifstream in(real, std::ios::binary);
    const std::string grid((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string copy = m_folder.File("grid.vtu");
    const std::string broken = m_folder.File(name);
    const bool made = apptest::WriteText(copy, grid) && Run("project new") == 256 &&
                      Run("database add \"" + copy + "\"") == 256 &&
                      Run("case database grid") == 256 &&
                      Run("project saveas \"" + broken + "\"") == 256 &&
                      apptest::WriteText(copy, grid.substr(0, keep)) &&
                      apptest::WriteText(m_folder.File("other.kxf"), apptest::ThreeStateKxF());
    return made ? broken : "";
  }
  apptest::ScratchFolder m_folder;
};

TEST_F(MqTempFolderRefusalTest, EveryRoadSaysWhyNoTemporaryFileWasMade)
{
  if (!realfiles::Exists(realfiles::Folder("vtu") + "QuadraticPyramid.vtu"))
    GTEST_SKIP() << "the real grid is not here";
  const std::string broken = BrokenWorkspace("broken.jxp", 3000);
  ASSERT_FALSE(broken.empty());

  struct Road {
    const char* name;
    bool command;                          // a command, whose code tells its failure
    std::function<int(std::string*)> run;  // the code (256 without a command), what was said
  };
  const Road roads[] = {
      {"a project open that cannot keep the open project", true,
       [&](std::string* said) {
         std::string out, err;
         EXPECT_EQ(256, Run("project new"));
         EXPECT_EQ(256, Run("database add \"" + m_folder.File("other.kxf") + "\""));
         EXPECT_EQ(256, Run("case database other"));
         const int code = Run("project open \"" + broken + "\"", &out, &err);
         *said = out + err;
         EXPECT_NE(std::string::npos, said->find("The project open before stays open")) << *said;
         return code;
       }},
      {"the preview of an information page", false,
       [&](std::string* said) {
         MqTextBrowser browser(nullptr, "info");
         browser.setHtml(QStringLiteral("<b>Node</b> 7"));
         // A desktop asked to open a page opens nothing.
         QObject opens;
         QDesktopServices::setUrlHandler(QStringLiteral("file"), &opens, "noSuchSlot");
         ::testing::internal::CaptureStdout();
         ::testing::internal::CaptureStderr();
         QMetaObject::invokeMethod(&browser, "slotShowInBrowser");
         *said = ::testing::internal::GetCapturedStdout();
         *said += ::testing::internal::GetCapturedStderr();
         QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
         EXPECT_NE(std::string::npos, said->find("Unable to write page for preview: ")) << *said;
         return 256;
       }},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    std::string said;
    int code = 0;
    {
      PrivateFolderGone gone;
      ASSERT_TRUE(gone.Moved());
      code = road.run(&said);
      EXPECT_NE(std::string::npos, said.find(gone.Cause())) << said;
    }
    if (road.command) EXPECT_NE(256, code);
  }
}

// A workspace open that could not keep the open project while it loads (its temporary
// folder gone, or on a full file system) is refused before the open project closes,
// naming why: the project stays with its database, cases and views, and saves as it
// was. With room, a workspace that fails to load gives the open project back as ever.
TEST_F(MqTempFolderRefusalTest, AProjectOpenThatCannotKeepTheOpenProjectLeavesIt)
{
  if (!realfiles::Exists(realfiles::Folder("vtu") + "QuadraticPyramid.vtu"))
    GTEST_SKIP() << "the real grid is not here";
  const std::string broken = BrokenWorkspace("bad.jxp", 2000);
  ASSERT_FALSE(broken.empty());
  const std::string folder = platform::PrivateTempDir();
  enum class Temp { kGone, kFull, kRoom };
  const struct {
    const char* name;
    Temp temp;
    const char* cause;  // of the refusal; null with room
  } cases[] = {{"the temporary folder gone", Temp::kGone, "No such file or directory"},
               {"the temporary folder full", Temp::kFull, "it could not be saved to "},
               {"room", Temp::kRoom, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(256, Run("project new"));
    ASSERT_EQ(256, Run("database add \"" + m_folder.File("other.kxf") + "\""));
    ASSERT_EQ(256, Run("case database other"));
    const int views = App()->GetViewManager()->GetNumViews();
    const int frameSets = App()->GetFrameSetManager()->GetNumFrameSets();
    std::string out, err;
    int code = 0;
    {
      std::unique_ptr<PrivateFolderGone> gone;
      std::unique_ptr<kittest::SmallDisk> small;
      if (c.temp == Temp::kGone) {
        gone.reset(new PrivateFolderGone);
        ASSERT_TRUE(gone->Moved());
      } else if (c.temp == Temp::kFull) {
        small.reset(new kittest::SmallDisk(folder.substr(0, folder.size() - 1)));
        if (!small->Mounted()) {
          std::cout << "no file system of the test's own: the full folder is left out\n";
          continue;
        }
        small->Fill();
      }
      code = Run("project open \"" + broken + "\"", &out, &err);
    }
    const std::string said = out + err;
    EXPECT_NE(256, code);
    EXPECT_NE(std::string::npos, said.find("Error opening project file " + broken)) << said;
    if (c.cause) {
      EXPECT_NE(std::string::npos,
                said.find("the project open now cannot be kept while another opens: "))
          << said;
      EXPECT_NE(std::string::npos, said.find(c.cause)) << said;
      // refused before the workspace was read
      EXPECT_EQ(std::string::npos, said.find("Error reading Vtu file")) << said;
    }
    EXPECT_NE(std::string::npos, said.find("The project open before stays open")) << said;
    EXPECT_EQ(std::string::npos, said.find("cannot be opened again")) << said;
    ASSERT_EQ(1, App()->GetDataManager()->GetNumDatabases());
    EXPECT_EQ(m_folder.File("other.kxf"),
              Utf8(App()->GetDataManager()->GetDatabaseAt(0)->GetFileNames()[0]));
    EXPECT_EQ(views, App()->GetViewManager()->GetNumViews());
    EXPECT_EQ(frameSets, App()->GetFrameSetManager()->GetNumFrameSets());
    const std::string after = m_folder.File("after.jxp");
    ASSERT_EQ(256, Run("project saveas \"" + after + "\""));
    // what it saved opens with the project's database
    ASSERT_EQ(256, Run("project new"));
    ASSERT_EQ(256, Run("project open \"" + after + "\""));
    ASSERT_EQ(1, App()->GetDataManager()->GetNumDatabases());
    EXPECT_EQ(m_folder.File("other.kxf"),
              Utf8(App()->GetDataManager()->GetDatabaseAt(0)->GetFileNames()[0]));
  }
}

}  // namespace
