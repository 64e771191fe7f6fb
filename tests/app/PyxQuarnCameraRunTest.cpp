// The program run on the batch road: the start where no display can be reached, the
// cameras that "view frame" and "view lookat" set, and the info box beside the state text,
// seen in the pictures written.
#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcessEnvironment>
#include <QSettings>

#include <filesystem>
#include <fstream>
#include <string>

#include "AppRunSupport.h"
#include "AppTestSupport.h"
#include "common/FemapNeutralFixture.h"

namespace {

using apptest::Outcome;
using apptest::RunProgram;

const QColor kCameraBackground(10, 20, 30);
const char* const kCameraSave = ", png, %d, %d, 255 255 255, 10 20 30\n";

std::string CameraStart(const char* model)
{
  return std::string("suppresserrordialog on\nproject new\ndatabase add ") + model +
         "\ncase activeselect\ncase database " + model + "\n";
}

// Fresh settings of the program run in the folder, but the main window's size.
void WriteWindowSize(const apptest::ScratchFolder& folder, QSize size)
{
  QDir().mkpath(QString::fromStdString(folder.File("config/Tarvolk")));
  QSettings settings(QString::fromStdString(folder.File("config/Tarvolk/Pyxant Quarn.conf")),
                     QSettings::IniFormat);
  settings.setValue(QStringLiteral("10/Layout/MainWindowX"), 0);
  settings.setValue(QStringLiteral("10/Layout/MainWindowY"), 0);
  settings.setValue(QStringLiteral("10/Layout/MainWindowWidth"), size.width());
  settings.setValue(QStringLiteral("10/Layout/MainWindowHeight"), size.height());
  settings.setValue(QStringLiteral("10/Layout/MainWindowMaximized"), false);
}

std::string SaveLine(const char* name, int width, int height)
{
  char size[80];
  std::snprintf(size, sizeof size, kCameraSave, width, height);
  return std::string("export image save ") + name + size;
}

void CopyExampleModel(const apptest::ScratchFolder& folder)
{
  ASSERT_TRUE(QFile::copy(QString::fromUtf8(PX_SOURCE_DIR) + QStringLiteral("/examples/block.kxf"),
                          QString::fromStdString(folder.File("block.kxf"))));
}

// Pixels of the picture that are not its background.
long ModelPixels(const QImage& picture)
{
  long count = 0;
  for (int y = 0; y < picture.height(); y++)
    for (int x = 0; x < picture.width(); x++)
      count += picture.pixelColor(x, y) != kCameraBackground;
  return count;
}

// Whether the model reaches an edge of the picture: the edges' pixels outside the
// overlays (the legend and the view's name at the left and top left, the state text, the
// navigation cube and the info box along the bottom) are the background when it fits.
std::string EdgeTouched(const QImage& picture)
{
  const int w = picture.width(), h = picture.height();
  for (int y = h / 10; y < h * 8 / 10; y++) {
    if (picture.pixelColor(0, y) != kCameraBackground) return "left edge at y " + std::to_string(y);
    if (picture.pixelColor(w - 1, y) != kCameraBackground)
      return "right edge at y " + std::to_string(y);
  }
  for (int x = w * 3 / 10; x < w * 7 / 10; x++) {
    if (picture.pixelColor(x, 0) != kCameraBackground) return "top edge at x " + std::to_string(x);
    if (picture.pixelColor(x, h - 1) != kCameraBackground)
      return "bottom edge at x " + std::to_string(x);
  }
  return {};
}

}  // namespace

// A display variable naming no server (stale on a server) once aborted the program: a
// command file now runs on the offscreen platform, and without one the program ends with
// its usage, naming the display it could not reach or the platform that shows nothing.
TEST(PyxQuarnRun, StartsWhereNoDisplayCanBeReached)
{
  if (std::filesystem::exists("/tmp/.X11-unix/X199")) GTEST_SKIP() << "display :199 exists";
  apptest::ScratchFolder folder;
  CopyExampleModel(folder);
  {
    std::ofstream(folder.File("draw.jxc"))
        << CameraStart("block.kxf") << SaveLine("drawn.png", 320, 240);
  }
  struct Case {
    const char* platform;  // QT_QPA_PLATFORM, or null
    QStringList arguments;
    int status;
    const char* said;  // on standard error, or null
  } cases[] = {
      {nullptr, {QStringLiteral("-c"), QStringLiteral("draw.jxc")}, 0, nullptr},
      {"xcb", {QStringLiteral("-c"), QStringLiteral("draw.jxc")}, 0, nullptr},
      {nullptr, {}, 1, "No display: the display \":199\" could not be reached"},
      {"xcb", {}, 1, "No display: the display \":199\" could not be reached"},
      {"offscreen", {}, 1, "No display: the platform \"offscreen\" shows no window"},
      {"minimal", {}, 1, "No display: the platform \"minimal\" shows no window"},
      {nullptr,
       {QStringLiteral("-platform"), QStringLiteral("offscreen")},
       1,
       "No display: the platform \"offscreen\" shows no window"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.platform ? c.platform : "(no platform)") + " " +
                 c.arguments.join(QLatin1Char(' ')).toStdString());
    QFile::remove(QString::fromStdString(folder.File("drawn.png")));
    QProcessEnvironment extra;
    extra.insert(QStringLiteral("DISPLAY"), QStringLiteral(":199"));
    if (c.platform)
      extra.insert(QStringLiteral("QT_QPA_PLATFORM"), QString::fromLatin1(c.platform));
    const Outcome run = RunProgram(folder, c.arguments, nullptr, false, false, &extra);
    EXPECT_EQ(c.status, run.status) << run.out << run.err;
    if (c.said) {
      EXPECT_NE(std::string::npos, run.err.find(c.said)) << run.err;
      EXPECT_NE(std::string::npos, run.err.find("usage: PyxQuarn")) << run.err;
    } else {
      const QImage picture(QString::fromStdString(folder.File("drawn.png")));
      ASSERT_FALSE(picture.isNull()) << run.out << run.err;
      EXPECT_GT(ModelPixels(picture), 320 * 240 / 20) << "the model is drawn";
    }
  }
}

// "view frame" and "view reset" fit the model in both directions: whole in pictures wider
// and narrower than the view, tall ones of 1 : 2 and 1 : 3 among them, where it once filled
// the height and lost both ends.
TEST(PyxQuarnRun, ViewFrameKeepsTheModelWithinPicturesOfEveryShape)
{
  const std::string aero = neufixture::NeuRealFile("f16-aero.neu");
  if (!std::filesystem::exists(aero)) GTEST_SKIP() << aero << " is missing";
  apptest::ScratchFolder folder;
  CopyExampleModel(folder);
  ASSERT_TRUE(QFile::copy(QString::fromStdString(aero),
                          QString::fromStdString(folder.File("f16-aero.neu"))));
  const int sizes[][2] = {{640, 480}, {1600, 600}, {600, 800}, {800, 600}, {400, 800}, {300, 900}};
  const char* const cameras[] = {
      "view frame\n", "view lookat 3 2 2.5, 0.5 0.25 0.125, 0 0 1\nview frame\n", "view reset\n"};
  for (const auto& [model, camera] : {std::pair{"block.kxf", cameras[0]},
                                      {"block.kxf", cameras[1]},
                                      {"block.kxf", cameras[2]},
                                      {"f16-aero.neu", cameras[0]},
                                      {"f16-aero.neu", cameras[2]}}) {
    SCOPED_TRACE(std::string(model) + ": " + camera);
    std::string script = CameraStart(model) + camera;
    for (const auto& size : sizes)
      script += SaveLine(
          ("frame" + std::to_string(size[0]) + "x" + std::to_string(size[1]) + ".png").c_str(),
          size[0], size[1]);
    // The tall pictures moved the camera for themselves alone.
    script += SaveLine("after.png", sizes[0][0], sizes[0][1]);
    {
      std::ofstream(folder.File("frame.jxc")) << script;
    }
    const Outcome run = RunProgram(folder, {QStringLiteral("-c"), QStringLiteral("frame.jxc")});
    ASSERT_EQ(0, run.status) << run.out << run.err;
    for (const auto& size : sizes) {
      SCOPED_TRACE(std::to_string(size[0]) + " x " + std::to_string(size[1]));
      const QImage picture(QString::fromStdString(
          folder.File("frame" + std::to_string(size[0]) + "x" + std::to_string(size[1]) + ".png")));
      ASSERT_EQ(QSize(size[0], size[1]), picture.size()) << run.out << run.err;
      EXPECT_EQ("", EdgeTouched(picture));
      EXPECT_GT(ModelPixels(picture), long(size[0]) * size[1] / 50) << "the model is shown";
    }
    EXPECT_EQ(QImage(QString::fromStdString(folder.File("frame640x480.png"))),
              QImage(QString::fromStdString(folder.File("after.png"))));
  }
}

// "view lookat" far from the model still draws it (the clipping range follows the camera),
// an up vector left out is the current one, and a camera that cannot be made is refused,
// naming the argument, where it once reported success and changed nothing.
TEST(PyxQuarnRun, ViewLookAtDrawsFromAfarAndRefusesCamerasItCannotMake)
{
  apptest::ScratchFolder folder;
  CopyExampleModel(folder);
  {
    std::ofstream(folder.File("far.jxc"))
        << CameraStart("block.kxf") << "view lookat 0.5 0.25 9.5, 0.5 0.25 0.25, 0 1 0\n"
        << SaveLine("far.png", 320, 240) << "view lookat 0.5 0.25 900, 0.5 0.25 0.25, 0 1 0, 300\n"
        << SaveLine("farther.png", 320, 240) << "view lookat 3 3 3\n"
        << SaveLine("eye.png", 320, 240) << "view lookat 0.5 0.25 3, 0.5 0.25 0.125\n"
        << SaveLine("noup.png", 320, 240) << "view lookat 5 5 5, 0.5 0.25 0.125, 0 0 1, 1\n"
        << SaveLine("zoom1.png", 320, 240) << "view lookat 5 5 5, 0.5 0.25 0.125, 0 0 1, 2\n"
        << SaveLine("zoom2.png", 320, 240);
  }
  const Outcome run = RunProgram(folder, {QStringLiteral("-c"), QStringLiteral("far.jxc")});
  ASSERT_EQ(0, run.status) << run.out << run.err;
  // A zoom given is taken.
  EXPECT_NE(QImage(QString::fromStdString(folder.File("zoom1.png"))),
            QImage(QString::fromStdString(folder.File("zoom2.png"))));
  for (const char* name : {"far.png", "farther.png", "eye.png", "noup.png"}) {
    SCOPED_TRACE(name);
    const QImage picture(QString::fromStdString(folder.File(name)));
    ASSERT_FALSE(picture.isNull()) << run.out << run.err;
    EXPECT_GT(ModelPixels(picture), 200) << "the model is drawn";
  }
  // The eye alone looks at the origin from the corner: the picture changed.
  EXPECT_NE(QImage(QString::fromStdString(folder.File("farther.png"))),
            QImage(QString::fromStdString(folder.File("eye.png"))));

  struct Refused {
    const char* line;
    const char* said;
  } refused[] = {
      {"view lookat 1 2 3 4", "parameter number 1.\nNumerical parameter expected. \"1 2 3 4\""},
      {"view lookat 1 1 1, 2 2 2 2", "parameter number 2.\nNumerical parameter expected."},
      {"view lookat 0 0 0", "parameter number 2.\nThe view reference point <0 0 0> is the eye"},
      {"view lookat 1 1 1, 0 0 0, 0 0 0", "parameter number 3.\nThe up vector is zero."},
      {"view lookat 1 1 1, 0 0 0, 2 2 2",
       "parameter number 3.\nThe given up vector <2 2 2> is "
       "parallel to the line of sight."},
      {"view lookat 0 9 0, 0 0 0",
       "parameter number 3.\nThe current up vector <0 1 0> is "
       "parallel to the line of sight."},
      {"view lookat 1 1 1, 0 0 0, 0 1 0, -2", "parameter number 4.\nThe zoom factor -2 is not"},
      // A zoom beyond the float range is no zoom left out.
      {"view lookat 5 5 5, 0.5 0.25 0.125, 0 0 1, 1e400",
       "parameter number 4.\n\"1e400\" is outside the range of a zoom factor"},
      {"view lookat 5 5 5, 0.5 0.25 0.125, 0 0 1, 1e309",
       "parameter number 4.\n\"1e309\" is outside the range of a zoom factor"},
      {"view lookat 5 5 5, 0.5 0.25 0.125, 0 0 1, -1e400",
       "parameter number 4.\nThe zoom factor -inf is not a positive number"},
      // Numbers beyond what a camera takes, the overflowing ones among them: named as typed,
      // never taken as a line of sight parallel to the up vector.
      {"view lookat 1e400 0 0, 0.5 0.25 0.125, 0 0 1",
       "parameter number 1.\n\"1e400 0 0\" is outside the range a camera can take"},
      {"view lookat -1e400 0 0, 0.5 0.25 0.125, 0 0 1",
       "parameter number 1.\n\"-1e400 0 0\" is outside"},
      {"view lookat 1e39 0 0, 0.5 0.25 0.125, 0 0 1",
       "parameter number 1.\n\"1e39 0 0\" is outside"},
      {"view lookat 1e20 1e20 1e20, 0.5 0.25 0.125, 0 0 1",
       "parameter number 1.\n\"1e20 1e20 1e20\" is outside"},
      {"view lookat 3e38 0 0, 0.5 0.25 0.125, 0 0 1",
       "parameter number 1.\n\"3e38 0 0\" is outside"},
      {"view lookat 1 1 1, 0 0 1e400", "parameter number 2.\n\"0 0 1e400\" is outside"},
      {"view lookat 1 1 1, 0 0 0, 0 3e38 1", "parameter number 3.\n\"0 3e38 1\" is outside"},
  };
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.line);
    {
      std::ofstream(folder.File("refused.jxc"))
          << CameraStart("block.kxf") << "view lookat 0.5 0.25 3, 0.5 0.25 0.125, 0 1 0\n"
          << r.line << "\n";
    }
    const Outcome refusal =
        RunProgram(folder, {QStringLiteral("-c"), QStringLiteral("refused.jxc")});
    EXPECT_EQ(1, refusal.status) << refusal.out << refusal.err;
    EXPECT_NE(std::string::npos, refusal.err.find(r.said)) << refusal.err;
    if (std::string(r.said).find("parallel") == std::string::npos)
      EXPECT_EQ(std::string::npos, refusal.err.find("parallel")) << refusal.err;
  }
}

// The quarter views of a window of 1024 x 768 or 1280 x 800 (fresh settings but its size)
// are lower than twice the info box: the box is drawn, and it leaves the state text
// ("Frequency (1, 1) 32.13951") whole, where it once covered its rows. The pixels of the
// state text are those that turning it off changes; the box must change none of them.
TEST(PyxQuarnRun, TheInfoBoxLeavesTheStateTextWholeInQuarterViewsOnADisplay)
{
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (!std::getenv("DISPLAY") || !platform || std::string(platform) != "xcb")
    GTEST_SKIP() << "needs an X display (ctest -L xvfb)";
  const std::string rst = "/work/shared/data/real/ansys_rst/hex_201.rst";
  if (!std::filesystem::exists(rst)) GTEST_SKIP() << rst << " is missing";
  for (const QSize size : {QSize(1024, 768), QSize(1280, 800)}) {
    SCOPED_TRACE(std::to_string(size.width()) + " x " + std::to_string(size.height()));
    apptest::ScratchFolder folder;
    ASSERT_TRUE(QFile::copy(QString::fromStdString(rst),
                            QString::fromStdString(folder.File("hex_201.rst"))));
    WriteWindowSize(folder, size);
    {
      std::ofstream(folder.File("box.jxc"))
          << CameraStart("hex_201.rst") << "view activeselect\n"
          << "export image save shown.png, png\nview infobox off\n"
          << "export image save nobox.png, png\nview stateinfo off\n"
          << "export image save bare.png, png\nexit\n";
    }
    const Outcome run =
        RunProgram(folder, {QStringLiteral("-c"), QStringLiteral("box.jxc")}, nullptr, true, true);
    ASSERT_EQ(0, run.status) << run.out << run.err;
    const QImage shown(QString::fromStdString(folder.File("shown.png")));
    const QImage nobox(QString::fromStdString(folder.File("nobox.png")));
    const QImage bare(QString::fromStdString(folder.File("bare.png")));
    ASSERT_FALSE(shown.isNull() || nobox.isNull() || bare.isNull()) << run.out << run.err;
    ASSERT_EQ(shown.size(), bare.size());
    EXPECT_LT(shown.height(), 290) << "a quarter view";
    long stateText = 0, covered = 0, box = 0;
    for (int y = 0; y < shown.height(); y++)
      for (int x = 0; x < shown.width(); x++) {
        box += shown.pixel(x, y) != nobox.pixel(x, y);
        if (nobox.pixel(x, y) == bare.pixel(x, y)) continue;
        stateText++;
        covered += shown.pixel(x, y) != nobox.pixel(x, y);
      }
    EXPECT_GT(stateText, 100) << "the state text is drawn";
    EXPECT_GT(box, 500) << "the info box is drawn";
    EXPECT_EQ(0, covered) << "of " << stateText << " pixels of the state text";
  }
}

// Quarter views of 280 to 320 pixels (a window of about 900 pixels beside the dock) show
// the info box, shrunk to the view, where views narrower than twice its width showed none.
// Runs on a display whose window manager frames the window (label xvfb).
TEST(PyxQuarnRun, TheInfoBoxShowsInNarrowQuarterViewsFramed)
{
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (!std::getenv("DISPLAY") || !platform || std::string(platform) != "xcb")
    GTEST_SKIP() << "needs an X display (ctest -L xvfb)";
  const std::string rst = "/work/shared/data/real/ansys_rst/hex_201.rst";
  if (!std::filesystem::exists(rst)) GTEST_SKIP() << rst << " is missing";
  for (const int width : {880, 950}) {
    SCOPED_TRACE(width);
    apptest::ScratchFolder folder;
    ASSERT_TRUE(QFile::copy(QString::fromStdString(rst),
                            QString::fromStdString(folder.File("hex_201.rst"))));
    WriteWindowSize(folder, QSize(width, 540));
    std::ofstream(folder.File("box.jxc")) << CameraStart("hex_201.rst") << "view activeselect\n"
                                          << "export image save shown.png, png\nview infobox off\n"
                                          << "export image save nobox.png, png\nexit\n";
    const Outcome run =
        RunProgram(folder, {QStringLiteral("-c"), QStringLiteral("box.jxc")}, nullptr, true, true);
    ASSERT_EQ(0, run.status) << run.out << run.err;
    const QImage shown(QString::fromStdString(folder.File("shown.png")));
    const QImage nobox(QString::fromStdString(folder.File("nobox.png")));
    ASSERT_FALSE(shown.isNull() || nobox.isNull()) << run.out << run.err;
    ASSERT_EQ(shown.size(), nobox.size());
    EXPECT_GE(shown.width(), 270) << "a quarter view";
    EXPECT_LE(shown.width(), 330) << "a quarter view";
    if (getenv("PX_GRAB")) shown.save(QStringLiteral("/tmp/framed_quarter_%1.png").arg(width));
    long box = 0;
    for (int y = 0; y < shown.height(); y++)
      for (int x = 0; x < shown.width(); x++) box += shown.pixel(x, y) != nobox.pixel(x, y);
    EXPECT_GT(box, 500) << "the info box is drawn in a view of " << shown.width();
  }
}
