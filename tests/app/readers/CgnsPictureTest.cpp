// A real CGNS file on the whole road to a picture: the program itself, without a display,
// runs a command file that adds the file as a database (read by the kit's CGNS library
// behind the thin reader), shows the density of its flow solution as fringes and writes
// the picture.
#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRectF>
#include <filesystem>
#include <fstream>
#include <string>

#include "RealFiles.h"
#include "../AppRunSupport.h"
#include "../PicturePixelSupport.h"

TEST(CgnsPicture, CommandFileDrawsTheDensityFringeOfARealFile)
{
  const std::string real = realfiles::Folder("cgns") + "cgnslib_vers-3000.cgns";
  if (!realfiles::Exists(real)) GTEST_SKIP() << "no real CGNS file " << real;
  apptest::ScratchFolder folder;
  ASSERT_TRUE(
      QFile::copy(QString::fromStdString(real), QString::fromStdString(folder.File("flow.cgns"))));
  const std::string start =
      "suppresserrordialog on\nproject new\ndatabase add flow.cgns\ncase activeselect\n"
      "case database flow.cgns\n";
  // One run draws the block first without fringes, in its part colours, then with them.
  const apptest::Outcome run = apptest::RunCommandFile(
      folder, start +
                  "result fringes none\nexport image save plain.png, png, 800, 600\n"
                  "result fringes \"Density\"\nexport image save flow.png, png, 800, 600\n");
  ASSERT_EQ(0, run.status) << run.out << run.err;
  EXPECT_TRUE(apptest::Has(run.out, "Selected scalar \"Density\"")) << run.out;
  const QImage picture = apptest::SavedPicture(folder, "flow.png");
  ASSERT_EQ(QSize(800, 600), picture.size()) << run.out << run.err;
  const QRect middle(150, 100, 500, 400);
  const QColor background = picture.pixelColor(799, 0);
  const QRect box = apptest::BoxOtherThan(picture, background, middle);
  ASSERT_GT(box.width(), 150) << box.x() << " " << box.y() << " " << box.width() << " "
                              << box.height();
  EXPECT_NEAR(QRectF(box).center().x(), 400, 60);
  EXPECT_NEAR(QRectF(box).center().y(), 300, 60);
  // The density varies over the block: several colours of the legend's bar show on it.
  EXPECT_GE(apptest::LegendColoursInArea(picture, 26, 80, 490, box), 4);

  // Without fringes the block has its part colours instead.
  const QImage without = apptest::SavedPicture(folder, "plain.png");
  ASSERT_EQ(QSize(800, 600), without.size()) << run.out << run.err;
  EXPECT_GT(apptest::DifferingPixels(picture, without, box), box.width() * box.height() / 4);
}

// The structured ADF file: twelve blocks merged into one mesh, drawn in their part colours,
// and its cell-centred density as fringes over them.
TEST(CgnsPicture, CommandFileDrawsTheBlocksOfAStructuredAdfFile)
{
  const std::string real = realfiles::Folder("cgns") + "sqnz_s.adf.cgns";
  if (!realfiles::Exists(real)) GTEST_SKIP() << "no real CGNS file " << real;
  apptest::ScratchFolder folder;
  ASSERT_TRUE(
      QFile::copy(QString::fromStdString(real), QString::fromStdString(folder.File("sqnz.cgns"))));
  const std::string start =
      "suppresserrordialog on\nproject new\ndatabase add sqnz.cgns\ncase activeselect\n"
      "case database sqnz.cgns\n";
  // One run draws the blocks without fringes, then with them.
  const apptest::Outcome run = apptest::RunCommandFile(
      folder, start +
                  "result fringes none\nexport image save plain.png, png, 800, 600\n"
                  "result fringes \"Density\"\nexport image save flow.png, png, 800, 600\n");
  ASSERT_EQ(0, run.status) << run.out << run.err;
  const QImage without = apptest::SavedPicture(folder, "plain.png");
  ASSERT_EQ(QSize(800, 600), without.size()) << run.out << run.err;
  const QColor background = without.pixelColor(799, 0);
  const QRect box = apptest::BoxOtherThan(without, background, QRect(150, 100, 500, 400));
  ASSERT_GT(box.width(), 150) << box.x() << " " << box.y() << " " << box.width() << " "
                              << box.height();
  EXPECT_NEAR(QRectF(box).center().x(), 400, 80);
  EXPECT_NEAR(QRectF(box).center().y(), 300, 80);

  EXPECT_TRUE(apptest::Has(run.out, "Selected scalar \"Density\"")) << run.out;
  const QImage picture = apptest::SavedPicture(folder, "flow.png");
  ASSERT_EQ(QSize(800, 600), picture.size()) << run.out << run.err;
  EXPECT_GE(apptest::LegendColoursInArea(picture, 26, 80, 490, box), 4);
  EXPECT_GT(apptest::DifferingPixels(picture, without, box), box.width() * box.height() / 4);
}

// A file written by a newer CGNS release, which the installed CGNS library refuses, under a
// path of 200 characters and under one with characters beyond ASCII: the program and
// kxdbdump both end with status 1 and the refusal naming the file (the library's message
// buffer of 200 bytes once took them down from a path of some 63 characters on).
TEST(CgnsPicture, ANewerFileIsRefusedWhateverItsPath)
{
  const std::string real = realfiles::Folder("cgns") + "cgnslib_vers-4400.cgns";
  if (!realfiles::Exists(real)) GTEST_SKIP() << "no real CGNS file " << real;
  apptest::ScratchFolder folder;
  const std::string root = folder.Path();
  const std::string longDir = root + "/" + std::string(200 - root.size() - 12, 'd');
  const std::string wideDir = root + "/Str\xc3\xb6m-\xe3\x83\x87\xe3\x83\xbc\xe3\x82\xbf";
  const std::string kxdbdump =
      (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "kxdbdump").string();
  for (const std::string& dir : {longDir, wideDir}) {
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(dir)));
    const std::string path = dir + "/newer.cgns";
    ASSERT_TRUE(QFile::copy(QString::fromStdString(real), QString::fromStdString(path)));
    if (dir == longDir) EXPECT_EQ(path.size(), 200u);
    const std::string refusal = "was written with a more recent version of the cgns library";
    const apptest::Outcome run = apptest::RunCommandFile(
        folder, "suppresserrordialog on\nproject new\ndatabase add \"" + path + "\"\n");
    EXPECT_EQ(1, run.status) << run.out << run.err;
    const QString said = QString::fromStdString(run.out + run.err).toLower();
    EXPECT_TRUE(said.contains(QString::fromStdString(refusal))) << run.out << run.err;
    EXPECT_TRUE(said.contains(QString::fromStdString(path).toLower())) << run.out << run.err;
    QProcess dump;
    dump.start(QString::fromStdString(kxdbdump), {QString::fromStdString(path)});
    ASSERT_TRUE(dump.waitForFinished(120000));
    EXPECT_EQ(dump.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(dump.exitCode(), 1);
    const QString dumped =
        QString::fromUtf8(dump.readAllStandardOutput() + dump.readAllStandardError()).toLower();
    EXPECT_TRUE(dumped.contains(QString::fromStdString(refusal))) << dumped.toStdString();
  }
}

// The CGNS library (with the HDF5 library and the many libraries below that) is loaded by
// the first CGNS file, not at start: a run that reads none loads none of them, and one that
// reads a file loads the library on the way and reads the file through it.
TEST(CgnsPicture, TheLibraryIsLoadedByTheFirstFileNotAtStart)
{
  const std::string real = realfiles::Folder("cgns") + "cgnslib_vers-3000.cgns";
  if (!realfiles::Exists(real)) GTEST_SKIP() << "no real CGNS file " << real;
  apptest::ScratchFolder folder;
  ASSERT_TRUE(
      QFile::copy(QString::fromStdString(real), QString::fromStdString(folder.File("flow.cgns"))));
  // The dynamic loader names every library it loads, and who asked for it, on stderr.
  QProcessEnvironment loader;
  loader.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
  const auto run = [&](const std::string& lines) {
    std::ofstream(folder.File("load.jxc")) << lines;
    return apptest::RunProgram(folder, {QStringLiteral("-c"), QStringLiteral("load.jxc")}, nullptr,
                               false, false, &loader);
  };
  const auto loadLine = [](const std::string& err, const std::string& library) {
    const size_t at = err.find("file=" + library);
    return at == std::string::npos ? std::string() : err.substr(at, err.find('\n', at) - at);
  };

  const apptest::Outcome plain = run("project new\nexport image save plain.png, png, 64, 48\n");
  ASSERT_EQ(0, plain.status) << plain.out;
  EXPECT_EQ("", loadLine(plain.err, "libcgns"));
  EXPECT_EQ("", loadLine(plain.err, "libhdf5"));

  const apptest::Outcome read =
      run("suppresserrordialog on\nproject new\ndatabase add flow.cgns\n");
  ASSERT_EQ(0, read.status) << read.out;
  EXPECT_TRUE(apptest::Has(read.out, "Database \"flow.cgns\" added")) << read.out;
  const std::string line = loadLine(read.err, "libcgns");
  EXPECT_TRUE(apptest::Has(line, "dynamically loaded by")) << line;
}
