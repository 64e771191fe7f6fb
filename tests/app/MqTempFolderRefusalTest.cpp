// The roads of the program that write through a file of the private temporary folder,
// with that folder gone: each tells the user it could not, naming the folder and the
// cause, and a command among them fails.
#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QObject>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <system_error>

#include "AppKxFFixture.h"
#include "AppTestSupport.h"
#include "MqProject.h"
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
  apptest::ScratchFolder m_folder;
};

TEST_F(MqTempFolderRefusalTest, EveryRoadSaysWhyNoTemporaryFileWasMade)
{
  const std::string real = realfiles::Folder("vtu") + "QuadraticPyramid.vtu";
  if (!realfiles::Exists(real)) GTEST_SKIP() << real << " is not here";
  std::ifstream in(real, std::ios::binary);
  const std::string grid((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A workspace whose database is found broken only while it opens.
  const std::string copy = m_folder.File("grid.vtu");
  const std::string broken = m_folder.File("broken.jxp");
  ASSERT_TRUE(apptest::WriteText(copy, grid));
  ASSERT_EQ(256, Run("project new"));
  ASSERT_EQ(256, Run("database add \"" + copy + "\""));
  ASSERT_EQ(256, Run("case database grid"));
  ASSERT_EQ(256, Run("project saveas \"" + broken + "\""));
  ASSERT_TRUE(apptest::WriteText(copy, grid.substr(0, 3000)));
  ASSERT_TRUE(apptest::WriteText(m_folder.File("other.kxf"), apptest::ThreeStateKxF()));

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
         EXPECT_EQ(std::string::npos, said->find("The project open before stays open")) << *said;
         EXPECT_NE(std::string::npos,
                   said->find("The project open before cannot be opened again: "))
             << *said;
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

}  // namespace
