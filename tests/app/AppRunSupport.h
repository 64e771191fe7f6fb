#pragma once
// The program itself run by a test: a command file and its outcome.
#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QProcessEnvironment>
#include <QStringList>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "common/SanitizerStatus.h"

namespace apptest {

struct Outcome {
  int status = -100;
  std::string out, err;
};

// Makes the process run the program in `folder` with a fresh home, settings, data and temporary folders and
// no display. The offscreen platform plugin keeps its screen objects to the end, which
// the leak check of the checked build would report against the program.
// With `onDisplay` the program keeps the test's X display; otherwise it runs with none.
// With `firstStart` no settings file is made: the program starts as on a new account.
inline void PrepareProgram(QProcess& process, const apptest::ScratchFolder& folder,
                           const char* locale, bool onDisplay, bool firstStart)
{
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LANGUAGE", "LC_ALL",
                           "LC_NUMERIC", "LANG"})
    if (!onDisplay || std::string(name) != "DISPLAY") env.remove(QString::fromLatin1(name));
  const QString root = QString::fromStdString(folder.Path());
  for (const char* sub : {"home", "config", "data", "cache", "tmp"})
    QDir(root).mkpath(QString::fromLatin1(sub));
  env.insert(QStringLiteral("HOME"), root + QStringLiteral("/home"));
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/config"));
  env.insert(QStringLiteral("XDG_DATA_HOME"), root + QStringLiteral("/data"));
  env.insert(QStringLiteral("XDG_CACHE_HOME"), root + QStringLiteral("/cache"));
  env.insert(QStringLiteral("TMPDIR"), root + QStringLiteral("/tmp"));
  // The software rasteriser's compiled shaders stay where the test program keeps its own: a
  // fresh cache folder had every run compile them again (about 1.5 s of each run's 2–3 s).
  // The cache is keyed by the shader and the driver, so a shared one changes no picture.
  if (!env.contains(QStringLiteral("MESA_SHADER_CACHE_DIR")))
    env.insert(QStringLiteral("MESA_SHADER_CACHE_DIR"),
               QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                   QStringLiteral("/mesa_shader_cache"));
  // The pictures are made for views filling a 1024 x 768 window: the settings hold that
  // geometry with the docks hidden, so that the first start does not maximize the window
  // onto the offscreen screen.
  if (!firstStart) {
    QSettings settings(root + QStringLiteral("/config/Tarvolk/Pyxant Quarn.conf"),
                       QSettings::IniFormat);
    const char* keys[] = {"MainWindowX", "MainWindowY", "MainWindowWidth", "MainWindowHeight"};
    const int values[] = {0, 0, 1024, 768};
    for (int i = 0; i < 4; i++)
      settings.setValue(QStringLiteral("10/Layout/") + QLatin1String(keys[i]), values[i]);
    settings.setValue(QStringLiteral("10/Layout/MainWindowMaximized"), false);
    // The pictures show selected parts unhighlighted and new scene items filled.
    settings.setValue(QStringLiteral("10/Preferences/PartHighlightMode"), 0);
    for (const char* key : {"NewCutPlaneShowAsOutline", "NewIsoSurfaceShowAsOutline",
                            "NewParticleTraceShowAsOutline"})
      settings.setValue(QStringLiteral("10/Preferences/") + QLatin1String(key), false);
    settings.setValue(QStringLiteral("10/Layout/WidgetConfig"),
                      QStringLiteral("Format1;;;;;;;;;Project Workspace,Object Properties,;"
                                     "[Project Workspace,0,0,274,379,0][Object Properties,0,0,"
                                     "274,296,0];[Commands,0,1,-1,100,0][Selection,0,1,-1,145,0]"
                                     ";END"));
  }
  if (locale) env.insert(QStringLiteral("LC_ALL"), QString::fromLatin1(locale));
  process.setProcessEnvironment(env);
  process.setWorkingDirectory(root);
  // The program is built next to the test program.
  process.setProgram(QString::fromStdString(
      std::filesystem::read_symlink("/proc/self/exe").parent_path() / "PyxQuarn"));
}

// Starts the prepared process and waits for it: its exit status (-1 when it crashed), its
// output and its errors; the status stays -100 when it did not end in ten minutes.
inline Outcome RunPrepared(QProcess& process)
{
  Outcome outcome;
  process.start();
  if (!process.waitForFinished(600000)) return outcome;
  outcome.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  outcome.out = process.readAllStandardOutput().toStdString();
  outcome.err = process.readAllStandardError().toStdString();
  return outcome;
}

// `extra` adds variables to the program's environment (or replaces them). A run that a
// sanitizer stopped fails the test, whatever status the test expects, with the finding named.
// The checked program's leak check at exit does not start the symbolizer (symbolize=0): it
// did so at every run, to match the system libraries' known leaks by function name (about
// 0.17 CPU seconds a run), where matching them by library holds them as well. A run that a
// sanitizer stopped is then made once more with the symbolizer, so that the failure names
// the functions of the finding; the outcome returned is the first run's.
inline Outcome RunProgram(const apptest::ScratchFolder& folder, const QStringList& arguments,
                          const char* locale = nullptr, bool onDisplay = false,
                          bool firstStart = false, const QProcessEnvironment* extra = nullptr)
{
  auto run = [&](bool symbolize) {
    QProcess process;
    PrepareProgram(process, folder, locale, onDisplay, firstStart);
    QProcessEnvironment env = process.processEnvironment();
    if (extra) env.insert(*extra);
    const QString options = env.value(QStringLiteral("ASAN_OPTIONS"));
    env.insert(QStringLiteral("ASAN_OPTIONS"),
               (options.isEmpty() ? QString() : options + QLatin1Char(':')) +
                   (symbolize ? QStringLiteral("symbolize=1") : QStringLiteral("symbolize=0")));
    process.setProcessEnvironment(env);
    process.setArguments(arguments);
    return RunPrepared(process);
  };
  const Outcome outcome = run(false);
  const std::string finding = px_test::SanitizerFinding("PyxQuarn", outcome.status, outcome.err);
  if (!finding.empty())
    ADD_FAILURE() << finding << "\n"
                  << outcome.err << "\nThe same run again, its report symbolized:\n"
                  << run(true).err;
  return outcome;
}

inline bool Has(const std::string& text, const std::string& part)
{
  return text.find(part) != std::string::npos;
}

// How often the part stands in the text: a run that does a thing for several models says
// it once for each.
inline int Count(const std::string& text, const std::string& part)
{
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) n++;
  return n;
}

// The lines that open the file in a new project and show it in the project's first case:
// one run can show several files, each in a project of its own.
inline std::string ShowInNewProject(const std::string& file)
{
  return "project new\ndatabase add " + file + "\ncase activeselect\ncase database " + file + "\n";
}

// A line of a command file that failed, from a run with "commandfilestoponerror off": the
// program reports the line's error, then the line itself ("Command: >..."), and goes on.
struct FailedLine {
  std::string command;  // the line as the file gave it
  std::string said;     // what the program wrote to standard error since the line before failed
};

// The failed lines of a run in their order, read from its standard error: one run can then
// try several lines that each fail, where a run per line would end at its first failure.
inline std::vector<FailedLine> FailedLines(const std::string& err)
{
  std::vector<FailedLine> lines;
  const std::string mark = "Command: >";
  size_t from = 0;
  for (size_t at = err.find(mark); at != std::string::npos; at = err.find(mark, at + 1)) {
    if (at > 0 && err[at - 1] != '\n') continue;
    const size_t end = std::min(err.find('\n', at), err.size());
    lines.push_back(
        {err.substr(at + mark.size(), end - at - mark.size()), err.substr(from, at - from)});
    from = end;
  }
  return lines;
}

// Runs "-c" on the file, written from the lines into the folder first.
inline Outcome RunCommandFile(const ScratchFolder& folder, const std::string& lines,
                              const char* name = "test.jxc")
{
  {
    std::ofstream(folder.File(name)) << lines;
  }
  return RunProgram(folder, {QStringLiteral("-c"), QString::fromLatin1(name)});
}

}  // namespace apptest
