#pragma once
// The report-builder client against the stand-in builder program: a private program
// folder holding a copy of it as "PyxantReporter", a proxy that records the link's texts,
// and the stand-in's switches in the environment.
#include <sys/stat.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "KxQCSMessageProxy.h"
#include "KxString.h"
#include "pyxantapi/FilesTestSupport.h"

namespace reportertest {

class RecordingProxy : public KxQCSMessageProxy {
 public:
  std::vector<std::u16string> info, errors;
  void InfoMessage(const KxString& text) override { info.emplace_back(~text); }
  void ErrorMessage(const KxString& text) override { errors.emplace_back(~text); }
  bool HasInfo(const std::u16string& text) const
  {
    for (const auto& t : info)
      if (t == text) return true;
    return false;
  }
};

// Copies the stand-in to folder/name with mode 0755.
inline bool InstallFakeReporter(const std::string& folder,
                                const std::string& name = "PyxantReporter")
{
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  const std::string target = folder + "/" + name;
  // The stand-in is built next to the test programs.
  const std::filesystem::path fake =
      std::filesystem::read_symlink("/proc/self/exe").parent_path() / "px_fake_reporter";
  std::filesystem::copy_file(fake, target, std::filesystem::copy_options::overwrite_existing, ec);
  return !ec && chmod(target.c_str(), 0755) == 0;
}

// Runs the event loop until the condition holds or ms pass.
inline bool WaitUntil(const std::function<bool()>& done, int ms = 10000)
{
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

// Sets the stand-in's environment switches for one scope.
class FakeReporterEnvironment {
 public:
  FakeReporterEnvironment(const std::string& log, const char* nack = nullptr, bool noEcho = false,
                          const std::string& args = std::string())
  {
    setenv("PXFAKE_LOG", log.c_str(), 1);
    if (nack) setenv("PXFAKE_NACK", nack, 1);
    if (noEcho) setenv("PXFAKE_NOECHO", "1", 1);
    if (!args.empty()) setenv("PXFAKE_ARGS", args.c_str(), 1);
  }
  ~FakeReporterEnvironment()
  {
    for (const char* name : {"PXFAKE_LOG", "PXFAKE_NACK", "PXFAKE_NOECHO", "PXFAKE_ARGS"})
      unsetenv(name);
  }
  FakeReporterEnvironment(const FakeReporterEnvironment&) = delete;
  FakeReporterEnvironment& operator=(const FakeReporterEnvironment&) = delete;
};

}  // namespace reportertest
