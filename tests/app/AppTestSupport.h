#pragma once
// The application for tests: one MqApplication for the test binary on Qt's offscreen
// platform (or the one QT_QPA_PLATFORM names), initialised, with its settings in a fresh folder; and capture of what the
// application writes to standard output and error. The application lives to the end of
// the process (Qt's offscreen platform keeps its screen objects past the application's
// destruction, which the leak check would report); each suite starts without a project.
#include <QFile>
#include <QTextCodec>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <memory>
#include <string>
#include <system_error>
#include <unistd.h>

#include "KxQString.h"
#include "KxString.h"
#include "MqApplication.h"
#include "MqCommandHandler.h"

namespace apptest {

inline std::string Utf8(const KxString& s)
{
  return KxQToQString(s).toStdString();
}

inline KxString Kx(const std::string& s)
{
  return KxQToKxString(QString::fromStdString(s));
}

// A fresh folder under the system temporary folder, removed with the object.
// Opening a file moves the working folder to the file's; a test that opened one here
// would leave the process in a folder that no longer exists, and every later test that
// asks for the working folder would fail. The folder's end therefore moves the process
// back to where it started.
class ScratchFolder {
 public:
  ScratchFolder() : ScratchFolder("/tmp") {}
  // A folder in memory (/dev/shm) where the system has one, else as above: for tests that
  // write many small files in turn (truncated copies), where a file cut short in place on a
  // busy disk waits for the disk before it can be written again.
  struct InMemory {};
  explicit ScratchFolder(InMemory) : ScratchFolder(MemoryParent()) {}
  ~ScratchFolder()
  {
    const std::string current = WorkingFolder();
    if (!m_path.empty() && (current == m_path || current.rfind(m_path + "/", 0) == 0)) {
      const int moved = chdir(StartFolder().c_str());
      (void)moved;
    }
    // Removed in the process: a shell started from a large sanitized test process costs
    // the copy of its page tables, several hundred times per suite.
    std::error_code ignored;
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
  }
  const std::string& Path() const { return m_path; }
  std::string File(const std::string& name) const { return m_path + "/" + name; }

 private:
  static std::string WorkingFolder()
  {
    char buffer[4096];
    return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
  }
  static std::string MemoryParent()
  {
    std::error_code ec;
    return std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : "/tmp";
  }
  explicit ScratchFolder(const std::string& parent)
  {
    StartFolder();
    std::string pattern = parent + "/pxappXXXXXX";
    // Without its folder a test would write into the working folder.
    if (!mkdtemp(pattern.data()))
      throw std::runtime_error(std::string("cannot create a temporary folder: ") +
                               std::strerror(errno));
    m_path = pattern;
  }
  // The working folder when the first scratch folder was made, before any test moved it.
  static const std::string& StartFolder()
  {
    static const std::string folder = [] {
      const std::string current = WorkingFolder();
      return current.empty() ? std::string("/") : current;
    }();
    return folder;
  }

  std::string m_path;
};

// The settings of every test binary go to one fresh folder: QSettings reads the folder
// once per process.
inline const ScratchFolder& SettingsFolder()
{
  static ScratchFolder folder;
  static const bool set = setenv("XDG_CONFIG_HOME", folder.Path().c_str(), 1) == 0;
  (void)set;
  return folder;
}

// A command log as text (the log is written in UTF-16).
inline std::string ReadLog(const std::string& path)
{
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) return "<missing>";
  const QByteArray bytes = file.readAll();
  return QTextCodec::codecForName("UTF-16")->toUnicode(bytes).toStdString();
}

class AppTest : public ::testing::Test {
 public:
  static void SetUpTestSuite()
  {
    if (!s_application) {
      SettingsFolder();
      setenv("QT_QPA_PLATFORM", "offscreen", 0);
      static char name[] = "PyxQuarn";
      static char* argv[] = {name, nullptr};
      static int argc = 1;
      s_application = new MqApplication(argc, argv);
      ASSERT_TRUE(s_application->Init());
    }
    s_application->CloseProject();
    // Showing a database makes its folder current; a scratch folder of an earlier suite
    // may be gone by now.
    std::error_code gone;
    const std::filesystem::path current = std::filesystem::current_path(gone);
    if (gone || current.empty())
      std::filesystem::current_path(std::filesystem::temp_directory_path(), gone);
  }
  static void TearDownTestSuite()
  {
    s_application->CloseProject();
    Handler()->CloseLogFile();
    Handler()->SetStopOnError(true);
    Handler()->SetSuppressErrorDialog(false);
    Handler()->SetExitOnError(false);
  }

 protected:
  static MqApplication* App() { return s_application; }
  static MqCommandHandler* Handler() { return s_application->GetCommandHandler(); }
  // Runs the line and returns its code; `out` and `err` receive what it wrote.
  static int Run(const std::string& line, std::string* out = nullptr, std::string* err = nullptr)
  {
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const int code = Handler()->ExecuteCommand(Kx(line));
    const std::string o = ::testing::internal::GetCapturedStdout();
    const std::string e = ::testing::internal::GetCapturedStderr();
    if (out) *out = o;
    if (err) *err = e;
    return code;
  }

  static inline MqApplication* s_application = nullptr;

 private:
  // Adding a database makes its folder the working folder, and a test's scratch folder is
  // removed when the test ends: every test goes back to where it started, so that the next
  // one (in any order, or in another shard) does not start in a folder that is gone.
  struct WorkingFolder {
    std::filesystem::path path;
    WorkingFolder()
    {
      std::error_code ec;
      path = std::filesystem::current_path(ec);
    }
    ~WorkingFolder()
    {
      std::error_code ec;
      if (!path.empty()) std::filesystem::current_path(path, ec);
    }
  };
  WorkingFolder m_workingFolder;
};

}  // namespace apptest
