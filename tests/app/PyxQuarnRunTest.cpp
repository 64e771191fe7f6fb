// The program itself, run without a display: a command file adds a KxF model, shows it
// in a case and writes its picture; the exit status tells how the file ended.
#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSettings>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "AppKxFFixture.h"
#include "AppRunSupport.h"
#include "AppTestSupport.h"
#include "PicturePixelSupport.h"

namespace {

using apptest::Outcome;
using apptest::RunProgram;

void CopyData(const apptest::ScratchFolder& folder, const char* name)
{
  ASSERT_TRUE(QFile::copy((QString::fromUtf8(PX_SOURCE_DIR) + QStringLiteral("/tests/data/app/")) +
                              QString::fromLatin1(name),
                          QString::fromStdString(folder.File(name))));
}

// Runs "new.jxc" with the settings as they stand (the run prepares none of its own) and
// counts the writes of the settings file in `config`: its creation and the moves onto it,
// seen by a watch of `mask` on the folder; -1 when the watch cannot be set.
int SettingsFileWritesOfARun(const apptest::ScratchFolder& folder, const QString& config,
                             uint32_t mask, Outcome& run)
{
  const int watch = inotify_init1(IN_NONBLOCK);
  if (watch < 0) return -1;
  if (inotify_add_watch(watch, config.toLocal8Bit().constData(), mask) < 0) {
    close(watch);
    return -1;
  }
  run = RunProgram(folder, {QStringLiteral("-c"), QStringLiteral("new.jxc")}, nullptr, false, true);
  int writes = 0;
  alignas(inotify_event) char events[16384];
  for (ssize_t n; (n = read(watch, events, sizeof events)) > 0;) {
    for (ssize_t at = 0; at < n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(events + at);
      writes += (event->mask & (IN_CREATE | IN_MOVED_TO)) && event->len > 0 &&
                std::string(event->name) == "Pyxant Quarn.conf";
      at += ssize_t(sizeof(inotify_event)) + event->len;
    }
  }
  close(watch);
  return writes;
}

}  // namespace

TEST(PyxQuarnRun, DrawsAKxFModelFromACommandFileWithoutADisplay)
{
  for (const char* locale : {"C.UTF-8", "de_DE.UTF-8"}) {
    SCOPED_TRACE(locale);
    apptest::ScratchFolder folder;
    CopyData(folder, "picture.jxc");
    CopyData(folder, "block.kxf");
    const Outcome run =
        RunProgram(folder, {QStringLiteral("-c"), QStringLiteral("picture.jxc")}, locale);
    ASSERT_EQ(0, run.status) << run.out << run.err;
    EXPECT_NE(std::string::npos,
              run.out.find("Database set to \"block.kxf\" for selected case \"Case 1\""))
        << run.out;
    // Numbers are read and written with '.' in every locale.
    EXPECT_NE(std::string::npos, run.out.find("Rot.Sens: 1.500000, Transl. sens: 2.500000"))
        << run.out;

    QImage picture(QString::fromStdString(folder.File("picture.png")));
    ASSERT_FALSE(picture.isNull()) << run.out << run.err;
    EXPECT_EQ(320, picture.width());
    EXPECT_EQ(240, picture.height());
    const QColor background(10, 20, 30);
    for (const QPoint corner : {QPoint(0, 0), QPoint(319, 0), QPoint(319, 239)})
      EXPECT_EQ(background, picture.pixelColor(corner)) << corner.x() << "," << corner.y();
    const QColor centre = picture.pixelColor(160, 120);
    EXPECT_NE(background, centre);
    EXPECT_GT(centre.red() + centre.green() + centre.blue(), 60) << "the model is lit";

    // All four views of the new project joined: the first shows the model, the other
    // three show no case with frames and are grey, each a quarter of the picture.
    QImage all(QString::fromStdString(folder.File("all.png")));
    ASSERT_FALSE(all.isNull()) << run.out << run.err;
    EXPECT_EQ(640, all.width());
    EXPECT_EQ(480, all.height());
    EXPECT_NE(std::string::npos, run.out.find("4 views rendered to a png file: \"" +
                                              folder.File("all.png") + "\" (640 x 480)"))
        << run.out;
    EXPECT_EQ(background, all.pixelColor(1, 1));
    EXPECT_NE(background, all.pixelColor(160, 120));
    const QColor grey(128, 128, 128);
    for (const QPoint p : {QPoint(480, 120), QPoint(160, 360), QPoint(639, 479)})
      EXPECT_EQ(grey, all.pixelColor(p)) << p.x() << "," << p.y();
  }
}

// The batch road: open, choose a result and a state, set the camera, write the picture.
TEST(PyxQuarnRun, FringesOfTheChosenResultWhereTheCameraPutsTheModel)
{
  apptest::ScratchFolder folder;
  CopyData(folder, "block.kxf");
  // The camera looks down the z axis with y up: the block's low-y end (small values,
  // blue to green) at the bottom of the picture, its high-y end (red) at the top.
  const std::string start =
      "suppresserrordialog on\nproject new\ndatabase add block.kxf\ncase activeselect\n"
      "case database block.kxf\n";
  const std::string camera =
      "view perspective off\nview lookat 0.5 0.25 3, 0.5 0.25 0.125, 0 1 0, 1\n";
  const std::string save = ".png, png, 320, 240, 255 255 255, 10 20 30\n";
  // One run draws the fringes of the chosen state, then the part without them.
  {
    std::ofstream(folder.File("fringes.jxc"))
        << start << "result fringes pyxant\nresult state Step : 1\n"
        << camera << "export image save fringes" << save << "result fringes none\n"
        << "export image save plain" << save;
  }
  const Outcome run = RunProgram(folder, {QStringLiteral("-c"), QStringLiteral("fringes.jxc")});
  ASSERT_EQ(0, run.status) << run.out << run.err;
  const QColor background(10, 20, 30);
  struct Ends {
    QColor low, high;
  };
  const auto modelEnds = [&](const char* png) {
    QImage picture(QString::fromStdString(folder.File(png)));
    EXPECT_FALSE(picture.isNull()) << run.out << run.err;
    // The model's rows in a column clear of the legend, the state text and the info box.
    int top = -1, bottom = -1;
    for (int y = 20; !picture.isNull() && y < 210; y++)
      if (picture.pixelColor(120, y) != background) {
        if (top < 0) top = y;
        bottom = y;
      }
    EXPECT_GT(bottom - top, 40) << run.out;
    Ends ends;
    if (top >= 0) {
      ends.high = picture.pixelColor(120, top + 3);
      ends.low = picture.pixelColor(120, bottom - 3);
    }
    return ends;
  };
  const Ends fringes = modelEnds("fringes.png");
  EXPECT_GT(fringes.high.red(), 200) << fringes.high.name().toStdString();
  EXPECT_LT(fringes.high.blue(), 60) << fringes.high.name().toStdString();
  EXPECT_LT(fringes.low.red(), 60) << fringes.low.name().toStdString();
  EXPECT_GT(fringes.low.green() + fringes.low.blue(), 200) << fringes.low.name().toStdString();
  // Without fringes the part has one colour from end to end.
  const Ends plain = modelEnds("plain.png");
  EXPECT_EQ(plain.low, plain.high)
      << plain.low.name().toStdString() << " " << plain.high.name().toStdString();
}

// The README's example as it stands in examples/: the block with the fringe of its result,
// the legend beside it, seen obliquely (not a face head-on).
TEST(PyxQuarnRun, TheExampleShowsAFringeWithItsLegendInAnObliqueView)
{
  apptest::ScratchFolder folder;
  for (const char* name : {"picture.jxc", "block.kxf"})
    ASSERT_TRUE(QFile::copy(
        QString::fromUtf8(PX_SOURCE_DIR) + QStringLiteral("/examples/") + QString::fromLatin1(name),
        QString::fromStdString(folder.File(name))));
  const Outcome run = RunProgram(folder, {QStringLiteral("-c"), QStringLiteral("picture.jxc")});
  ASSERT_EQ(0, run.status) << run.out << run.err;
  const QImage picture(QString::fromStdString(folder.File("block.png")));
  ASSERT_EQ(QSize(800, 600), picture.size()) << run.out << run.err;
  // The model right of the legend, above the state text and the information box.
  const QRect model(100, 40, 700, 520);
  EXPECT_GE(apptest::LegendColoursInArea(picture, 26, 70, 500, model), 6);
  // A box seen obliquely has a corner at its top: its first row is far narrower than its
  // widest one; a face head-on is as wide at the top as anywhere.
  const QColor background = picture.pixelColor(799, 0);
  int topWidth = -1, widest = 0;
  for (int y = model.top(); y <= model.bottom(); y++) {
    int left = -1, right = -1;
    for (int x = model.left(); x <= model.right(); x++)
      if (picture.pixelColor(x, y) != background) {
        if (left < 0) left = x;
        right = x;
      }
    if (left < 0) continue;
    if (topWidth < 0) topWidth = right - left + 1;
    widest = std::max(widest, right - left + 1);
  }
  EXPECT_GT(widest, 300);
  EXPECT_LT(topWidth, widest / 4) << topWidth << " of " << widest;
}

// Without a display the windows are never painted, yet a plot saved as an image is drawn:
// its axes and frame on the white page, not a page of one colour.
TEST(PyxQuarnRun, APlotSavedWithoutADisplayShowsThePlot)
{
  apptest::ScratchFolder folder;
  {
    std::ofstream(folder.File("plot.jxc")) << "project new\nplot new Loads\n"
                                              "plot saveimage \"plot.png\", png\n";
  }
  const Outcome run = RunProgram(folder, {QStringLiteral("-c"), QStringLiteral("plot.jxc")});
  ASSERT_EQ(0, run.status) << run.out << run.err;
  const QImage plot(QString::fromStdString(folder.File("plot.png")));
  ASSERT_FALSE(plot.isNull()) << run.out << run.err;
  long long dark = 0;
  for (int y = 0; y < plot.height(); y++)
    for (int x = 0; x < plot.width(); x++) dark += qGray(plot.pixel(x, y)) < 128;
  EXPECT_GT(dark, plot.width()) << "axes and frame drawn";
}

TEST(PyxQuarnRun, AFailingLineStopsTheFileWithStatusOne)
{
  apptest::ScratchFolder folder;
  CopyData(folder, "failing.jxc");
  const Outcome run = RunProgram(folder, {QStringLiteral("-c"), QStringLiteral("failing.jxc")});
  EXPECT_EQ(1, run.status) << run.out << run.err;
  EXPECT_NE(std::string::npos,
            run.err.find("source: Error executing command file: " + folder.File("failing.jxc") +
                         "\nCommand: >database add missing.kxf"))
      << run.err;
  // Line 4 never ran: one working folder report, from line 2.
  EXPECT_EQ(run.out.find("Current directory:"), run.out.rfind("Current directory:")) << run.out;
}

TEST(PyxQuarnRun, ExitStatusesWithoutAFile)
{
  apptest::ScratchFolder folder;
  Outcome run = RunProgram(folder, {});
  EXPECT_EQ(1, run.status);
  EXPECT_NE(std::string::npos, run.err.find("No display")) << run.err;
  run = RunProgram(folder, {QStringLiteral("-VERSION")});
  EXPECT_EQ(255, run.status);
  EXPECT_EQ("Pyxant Quarn version 10.2-6 for Windows\n", run.out);
  {
    std::ofstream(folder.File("exit.jxc")) << "exit\nproject new\ncd /no/such/folder\n";
  }
  run = RunProgram(folder, {QStringLiteral("-c"), QStringLiteral("exit.jxc")});
  EXPECT_EQ(0, run.status) << run.err;
  EXPECT_EQ(std::string::npos, run.out.find("New project created")) << run.out;
  {
    std::ofstream(folder.File("onerror.jxc")) << "suppresserrordialog on\n"
                                                 "exitonerror on\ncommandfilestoponerror off\n"
                                                 "cd /no/such/folder\nproject new\n";
  }
  run = RunProgram(folder, {QStringLiteral("-c"), QStringLiteral("onerror.jxc")});
  EXPECT_EQ(1, run.status) << run.err;
  EXPECT_EQ(std::string::npos, run.out.find("New project created")) << run.out;
  // Every kind of failing line ends the program under "exitonerror on": one whose
  // parameters are missing, one the table does not know, and a sourced file that failed.
  {
    std::ofstream(folder.File("bad.jxc")) << "result fringes nothing\n";
  }
  for (const char* line :
       {"view perspective", "bogus words", "source bad.jxc", "source nosuch.jxc"}) {
    SCOPED_TRACE(line);
    {
      std::ofstream(folder.File("parse.jxc"))
          << "suppresserrordialog on\ncommandfilestoponerror off\nexitonerror on\nproject new\n"
          << line << "\npwd\n";
    }
    run = RunProgram(folder, {QStringLiteral("-c"), QStringLiteral("parse.jxc")});
    EXPECT_EQ(1, run.status) << run.out << run.err;
    EXPECT_EQ(std::string::npos, run.out.find("Current directory:")) << run.out;
  }
  // Without "exitonerror", a sourced file that a line stopped stops the file around it.
  {
    std::ofstream(folder.File("outer.jxc")) << "source bad.jxc\npwd\n";
  }
  run = RunProgram(folder, {QStringLiteral("-c"), QStringLiteral("outer.jxc")});
  EXPECT_EQ(1, run.status) << run.out << run.err;
  EXPECT_EQ(std::string::npos, run.out.find("Current directory:")) << run.out;
}

// With an X display the program opens its main window and runs the command file from the
// window's first idle pass. Runs under xvfb-run (label xvfb); skips elsewhere.
TEST(PyxQuarnRun, OpensTheMainWindowOnADisplay)
{
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (!std::getenv("DISPLAY") || !platform || std::string(platform) != "xcb")
    GTEST_SKIP() << "needs an X display (ctest -L xvfb)";
  apptest::ScratchFolder folder;
  {
    std::ofstream(folder.File("new.jxc")) << "project new\nexit\n";
  }
  const Outcome run =
      RunProgram(folder, {QStringLiteral("-c"), QStringLiteral("new.jxc")}, nullptr, true);
  EXPECT_EQ(0, run.status) << run.out << run.err;
  EXPECT_NE(std::string::npos, run.out.find("New project created")) << run.out;
  EXPECT_EQ(std::string::npos, run.err.find("No display")) << run.err;
}

// Without a display the window takes the size of a maximized one on a 1920 x 1080 screen,
// and is stored as maximized: a picture saved without a size is a usable one, not one of
// Qt's small made-up screen.
TEST(PyxQuarnRun, WithoutADisplayAMaximizedWindowHasAFullScreenSize)
{
  apptest::ScratchFolder folder;
  ASSERT_TRUE(apptest::WriteText(folder.File("block.kxf"), apptest::TwoStateKxF()));
  {
    std::ofstream(folder.File("shot.jxc")) << "export image save shot.png, png\nexit\n";
  }
  const Outcome run = RunProgram(
      folder, {QStringLiteral("block.kxf"), QStringLiteral("-c"), QStringLiteral("shot.jxc")},
      nullptr, false, true);
  EXPECT_EQ(0, run.status) << run.out << run.err;
  const QImage shot(QString::fromStdString(folder.File("shot.png")));
  ASSERT_FALSE(shot.isNull()) << run.out << run.err;
  // Four viewports share the window beside the docks.
  EXPECT_GT(shot.width(), 700);
  EXPECT_GT(shot.height(), 350);
  QSettings stored(QString::fromStdString(folder.File("config/Tarvolk/Pyxant Quarn.conf")),
                   QSettings::IniFormat);
  EXPECT_EQ(1920, stored.value(QStringLiteral("10/Layout/MainWindowWidth")).toInt());
  EXPECT_EQ(1080, stored.value(QStringLiteral("10/Layout/MainWindowHeight")).toInt());
}

// A run stores at its exit what the window keeps (geometry, layout, recent files, last
// folders) and writes the settings file for it once, however many recent files there are.
TEST(PyxQuarnRun, TheSettingsFileIsWrittenOnceAtTheExitWithTheRecentFilesKept)
{
  apptest::ScratchFolder folder;
  {
    std::ofstream(folder.File("new.jxc")) << "project new\n";
  }
  // A first run stores every default; the lists are added after it, with gaps: read back
  // closed up, so that what the second run stores shows the lists were saved, under their
  // keys.
  ASSERT_EQ(0, RunProgram(folder, {QStringLiteral("-c"), QStringLiteral("new.jxc")}).status);
  const QString config = QString::fromStdString(folder.File("config/Tarvolk"));
  const QString file = config + QStringLiteral("/Pyxant Quarn.conf");
  {
    QSettings settings(file, QSettings::IniFormat);
    settings.setValue(QStringLiteral("10/RecentFiles/MRUFile1"), QStringLiteral("/data/a.kxf"));
    settings.setValue(QStringLiteral("10/RecentFiles/MRUFile3"), QStringLiteral("/data/c.kxf"));
    settings.setValue(QStringLiteral("10/RecentProjectFiles/MRUFile2"),
                      QStringLiteral("/data/q.jxw"));
  }
  // The settings file is replaced, never written in place: each write is a file of another
  // name moved onto it. Moves from are watched too, since the system merges a move onto
  // the file with the one before it when nothing came between.
  Outcome run;
  const int writes = SettingsFileWritesOfARun(folder, config, IN_MOVED_FROM | IN_MOVED_TO, run);
  ASSERT_EQ(0, run.status) << run.out << run.err;
  EXPECT_EQ(1, writes);
  QSettings stored(file, QSettings::IniFormat);
  const char* const lists[][2] = {{"RecentFiles/MRUFile1", "/data/a.kxf"},
                                  {"RecentFiles/MRUFile2", "/data/c.kxf"},
                                  {"RecentProjectFiles/MRUFile1", "/data/q.jxw"}};
  for (const auto& entry : lists)
    EXPECT_EQ(QLatin1String(entry[1]),
              stored.value(QStringLiteral("10/") + QLatin1String(entry[0])).toString())
        << entry[0];
  for (const char* key : {"Layout/MainWindowWidth", "Layout/WidgetConfig", "Common/LastOpenDir",
                          "Common/LastExportDir"})
    EXPECT_TRUE(stored.contains(QStringLiteral("10/") + QLatin1String(key))) << key;
}

// A first start stores every default the window sets at its start and what it keeps at
// its exit, and writes the settings file for them once, at the exit. The file is made
// whole by its first write and replaced by each later one, so a creation and a move onto
// it are both writes.
TEST(PyxQuarnRun, AFirstStartWritesTheSettingsFileOnceAtTheExit)
{
  apptest::ScratchFolder folder;
  {
    std::ofstream(folder.File("new.jxc")) << "project new\n";
  }
  const QString config = QString::fromStdString(folder.File("config/Tarvolk"));
  // The folder is there for the watch; the file is not.
  ASSERT_TRUE(QDir().mkpath(config));
  Outcome run;
  const int writes =
      SettingsFileWritesOfARun(folder, config, IN_CREATE | IN_MOVED_FROM | IN_MOVED_TO, run);
  ASSERT_EQ(0, run.status) << run.out << run.err;
  EXPECT_EQ(1, writes);
  // The defaults and the window's own entries are all there.
  QSettings stored(config + QStringLiteral("/Pyxant Quarn.conf"), QSettings::IniFormat);
  for (const char* key : {"Layout/MainWindowWidth", "Layout/WidgetConfig", "Common/LastOpenDir",
                          "Preferences/FastSingleFrameDrawing"})
    EXPECT_TRUE(stored.contains(QStringLiteral("10/") + QLatin1String(key))) << key;
}

// On a display the command file runs and the window stays for the user, also after a
// line that failed; only "exit" ends the program.
TEST(PyxQuarnRun, ACommandFileOnADisplayKeepsTheWindow)
{
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (!std::getenv("DISPLAY") || !platform || std::string(platform) != "xcb")
    GTEST_SKIP() << "needs an X display (ctest -L xvfb)";
  // Both programs run side by side: the wait that shows they stay is spent once.
  const std::vector<std::string> files = {"project new\n", "project new\ncase database nosuch\n"};
  std::vector<std::unique_ptr<apptest::ScratchFolder>> folders;
  std::vector<std::unique_ptr<QProcess>> processes;
  for (const std::string& lines : files) {
    folders.push_back(std::make_unique<apptest::ScratchFolder>());
    {
      std::ofstream(folders.back()->File("stay.jxc")) << lines;
    }
    processes.push_back(std::make_unique<QProcess>());
    QProcess& process = *processes.back();
    PrepareProgram(process, *folders.back(), nullptr, true, false);
    process.setArguments({QStringLiteral("-c"), QStringLiteral("stay.jxc")});
    process.start();
    ASSERT_TRUE(process.waitForStarted(60000));
  }
  // The file's first line answers; each program is still running well after it.
  for (size_t k = 0; k < files.size(); k++) {
    SCOPED_TRACE(files[k]);
    QProcess& process = *processes[k];
    QByteArray out;
    for (int i = 0; i < 600 && !out.contains("New project created"); i++) {
      process.waitForReadyRead(100);
      out += process.readAllStandardOutput();
    }
    EXPECT_TRUE(out.contains("New project created")) << out.toStdString();
  }
  EXPECT_FALSE(processes[0]->waitForFinished(3000)) << "the program ended after the file";
  for (size_t k = 0; k < files.size(); k++) {
    SCOPED_TRACE(files[k]);
    EXPECT_EQ(QProcess::Running, processes[k]->state()) << "the program ended after the file";
    processes[k]->kill();
    processes[k]->waitForFinished(30000);
  }
}

// A first start on a display with a model given: the window comes up, the model is opened
// before the command file runs, the active view draws it over the background, and leaving
// through "exit" ends with status 0 and leaves the default settings stored.
TEST(PyxQuarnRun, FirstStartShowsTheModelGivenOnADisplay)
{
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (!std::getenv("DISPLAY") || !platform || std::string(platform) != "xcb")
    GTEST_SKIP() << "needs an X display (ctest -L xvfb)";
  apptest::ScratchFolder folder;
  ASSERT_TRUE(apptest::WriteText(folder.File("block.kxf"), apptest::TwoStateKxF()));
  {
    std::ofstream(folder.File("shot.jxc")) << "export image save shot.png, png, 200, 150\nexit\n";
  }
  const Outcome run = RunProgram(
      folder, {QStringLiteral("block.kxf"), QStringLiteral("-c"), QStringLiteral("shot.jxc")},
      nullptr, true, true);
  EXPECT_EQ(0, run.status) << run.out << run.err;
  const QImage shot(QString::fromStdString(folder.File("shot.png")));
  ASSERT_FALSE(shot.isNull()) << run.out << run.err;
  EXPECT_EQ(QSize(200, 150), shot.size());
  // The corners show the background, the centre the model.
  const QRgb corner = shot.pixel(1, 1);
  EXPECT_EQ(corner, shot.pixel(198, 1));
  int differing = 0;
  for (int y = 50; y < 100; y++)
    for (int x = 70; x < 130; x++) differing += shot.pixel(x, y) != shot.pixel(x, 1);
  EXPECT_GT(differing, 300) << "the model is missing from the centre";
  QSettings stored(QString::fromStdString(folder.File("config/Tarvolk/Pyxant Quarn.conf")),
                   QSettings::IniFormat);
  for (const char* key : {"10/Layout/MainWindowWidth", "10/Layout/WidgetConfig"})
    EXPECT_TRUE(stored.contains(QLatin1String(key))) << key;
}
