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
#include <vector>

#include "RealFiles.h"
#include "../AppRunSupport.h"
#include "../PicturePixelSupport.h"
#include "common/SanitizerStatus.h"

// The unstructured file and the structured ADF file, twelve blocks merged into one mesh:
// each drawn in its part colours, then with its density (cell-centred in the ADF file) as
// fringes over it.
TEST(CgnsPicture, CommandFileDrawsTheDensityFringesOfRealFiles)
{
  const struct {
    const char* real;
    const char* file;
    double offCentre;  // how far the model's box may stand from the picture's centre
  } files[] = {{"cgnslib_vers-3000.cgns", "flow.cgns", 60}, {"sqnz_s.adf.cgns", "sqnz.cgns", 80}};
  apptest::ScratchFolder folder;
  // One run draws every file, each in a project of its own, without fringes, then with them.
  std::string lines = "suppresserrordialog on\n";
  for (const auto& f : files) {
    const std::string real = realfiles::Folder("cgns") + f.real;
    if (!realfiles::Exists(real)) GTEST_SKIP() << "no real CGNS file " << real;
    ASSERT_TRUE(
        QFile::copy(QString::fromStdString(real), QString::fromStdString(folder.File(f.file))));
    const std::string file = f.file;
    lines += apptest::ShowInNewProject(file) + "result fringes none\nexport image save " + file +
             "-plain.png, png, 800, 600\nresult fringes \"Density\"\nexport image save " + file +
             ".png, png, 800, 600\n";
  }
  const apptest::Outcome run = apptest::RunCommandFile(folder, lines);
  ASSERT_EQ(0, run.status) << run.out << run.err;
  EXPECT_EQ(2, apptest::Count(run.out, "Selected scalar \"Density\"")) << run.out;
  for (const auto& f : files) {
    SCOPED_TRACE(f.file);
    const std::string file = f.file;
    EXPECT_TRUE(apptest::Has(run.out, "Database set to \"" + file + "\" for selected case"))
        << run.out;
    const QImage without = apptest::SavedPicture(folder, (file + "-plain.png").c_str());
    ASSERT_EQ(QSize(800, 600), without.size()) << run.out << run.err;
    const QColor background = without.pixelColor(799, 0);
    const QRect box = apptest::BoxOtherThan(without, background, QRect(150, 100, 500, 400));
    ASSERT_GT(box.width(), 150) << box.x() << " " << box.y() << " " << box.width() << " "
                                << box.height();
    EXPECT_NEAR(QRectF(box).center().x(), 400, f.offCentre);
    EXPECT_NEAR(QRectF(box).center().y(), 300, f.offCentre);

    const QImage picture = apptest::SavedPicture(folder, (file + ".png").c_str());
    ASSERT_EQ(QSize(800, 600), picture.size()) << run.out << run.err;
    // The density varies over the model: several colours of the legend's bar show on it.
    EXPECT_GE(apptest::LegendColoursInArea(picture, 26, 80, 490, box), 4);
    // Without fringes the model has its part colours instead.
    EXPECT_GT(apptest::DifferingPixels(picture, without, box), box.width() * box.height() / 4);
  }
}

// A file written by a newer CGNS release, which the installed CGNS library refuses, under a
// path of 200 characters and under one with characters beyond ASCII: the program's add
// fails and kxdbdump ends with status 1, both with the refusal naming the file (the
// library's message buffer of 200 bytes once took them down from a path of some 63
// characters on).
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
  const std::string refusal =
      "the file was written by cgns 4.4; this program reads files of cgns 3.4 and older";
  // One run adds the file from both folders; each add is refused and the file goes on.
  std::string lines = "suppresserrordialog on\ncommandfilestoponerror off\nproject new\n";
  const std::vector<std::string> paths = {longDir + "/newer.cgns", wideDir + "/newer.cgns"};
  for (const std::string& path : paths) {
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(path.substr(0, path.rfind('/')))));
    ASSERT_TRUE(QFile::copy(QString::fromStdString(real), QString::fromStdString(path)));
    lines += "database add \"" + path + "\"\n";
  }
  EXPECT_EQ(paths[0].size(), 200u);
  const apptest::Outcome run = apptest::RunCommandFile(folder, lines);
  EXPECT_EQ(0, run.status) << run.out << run.err;
  const std::vector<apptest::FailedLine> failed = apptest::FailedLines(run.err);
  ASSERT_EQ(paths.size(), failed.size()) << run.out << run.err;
  for (size_t k = 0; k < paths.size(); k++) {
    const std::string& path = paths[k];
    SCOPED_TRACE(path);
    EXPECT_EQ("database add \"" + path + "\"", failed[k].command);
    const QString said = QString::fromStdString(failed[k].said).toLower();
    EXPECT_TRUE(said.contains(QString::fromStdString(refusal))) << run.out << run.err;
    EXPECT_TRUE(said.contains(QString::fromStdString(path).toLower())) << run.out << run.err;
    QProcess dump;
    dump.start(QString::fromStdString(kxdbdump), {QString::fromStdString(path)});
    ASSERT_TRUE(dump.waitForFinished(120000));
    EXPECT_EQ(dump.exitStatus(), QProcess::NormalExit);
    const std::string dumpErr = dump.readAllStandardError().toStdString();
    EXPECT_EQ(dump.exitCode(), 1) << px_test::SanitizerFinding("kxdbdump", dump.exitCode(), dumpErr)
                                  << dumpErr;
    const QString dumped =
        (QString::fromUtf8(dump.readAllStandardOutput()) + QString::fromStdString(dumpErr))
            .toLower();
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
