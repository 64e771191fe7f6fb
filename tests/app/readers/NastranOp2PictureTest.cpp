// Solver-written OUTPUT2 files on the whole road to a picture: the program itself, without
// a display, runs a command file that adds the file as a database (read by the kit's
// NASTRAN library behind the thin reader), shows a displacement component as fringes on
// the deformed shape and writes the picture.
#include <gtest/gtest.h>

#include <QColor>
#include <QFile>
#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

#include "RealFiles.h"
#include "../AppRunSupport.h"
#include "../PicturePixelSupport.h"

namespace {

std::string CommandsFor(const std::string& file, const std::string& fringe,
                        const std::string& picture)
{
  return "suppresserrordialog on\nproject new\ndatabase add " + file +
         "\ncase activeselect\ncase database " + file + "\nresult fringes " + fringe +
         "\nresult displacement Displacement\nexport image save " + picture + ", png, 800, 600\n";
}

}  // namespace

// One run of the program draws every model in turn, each in a new project: a tetrahedral
// bar seen along its length, a tetrahedral cylinder and a model of shells, solids and bars,
// each with its displacement varying along the view; then the cylinder's own stresses, the
// element-node tensors the file gives, as von Mises fringes that change over the model.
TEST(NastranOp2Picture, CommandFileDrawsTheDisplacementAndStressFringesOfTheRealModels)
{
  const char* names[] = {"9zk6b5uuo.op2", "hm14.op2", "static_elements.op2"};
  apptest::ScratchFolder folder;
  std::string commands;
  for (const char* name : names) {
    const std::string real = realfiles::Folder("nastran_op2") + name;
    if (!realfiles::Exists(real)) GTEST_SKIP() << "no real OUTPUT2 file " << real;
    ASSERT_TRUE(
        QFile::copy(QString::fromStdString(real), QString::fromStdString(folder.File(name))));
    commands += CommandsFor(name, "displ", std::string(name) + ".png");
  }
  commands += std::string(
      "project new\ndatabase add hm14.op2\ncase activeselect\n"
      "case database hm14.op2\nresult fringes \"vonMises Stress [EN]\"\n"
      "export image save stress.png, png, 800, 600\n");
  const apptest::Outcome run = apptest::RunCommandFile(folder, commands);
  ASSERT_EQ(0, run.status) << run.out << run.err;
  auto count = [&](const std::string& text) {
    size_t n = 0;
    for (size_t at = run.out.find(text); at != std::string::npos; at = run.out.find(text, at + 1))
      ++n;
    return n;
  };
  EXPECT_EQ(count("Selected scalar \"X Displacement\""), 3u) << run.out;
  EXPECT_EQ(count("Selected result \"Displacement\" for display as displacements"), 3u) << run.out;
  EXPECT_TRUE(apptest::Has(run.out, "Selected scalar \"vonMises Stress [EN]\"")) << run.out;
  for (const char* name : names) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(apptest::Has(run.out, "Database set to \"" + std::string(name) + "\"")) << run.out;
    const QImage picture = apptest::SavedPicture(folder, (std::string(name) + ".png").c_str());
    ASSERT_EQ(QSize(800, 600), picture.size()) << run.out << run.err;
    // The view's colour at the corners clear of its texts, the model in the middle.
    const QColor background = picture.pixelColor(799, 0);
    EXPECT_EQ(background, picture.pixelColor(400, 0));
    EXPECT_EQ(background, picture.pixelColor(799, 300));
    const QRect centre(360, 260, 80, 80);
    EXPECT_GT(apptest::PixelsOtherThan(picture, background, centre), 100);
    // The model, clear of the legend, the view's texts and the info box, takes several
    // colours of the legend's bar.
    const QRect model(150, 80, 470, 440);
    EXPECT_GE(apptest::LegendColoursInArea(picture, 26, 80, 490, model), 4);
  }
  const QImage stress = apptest::SavedPicture(folder, "stress.png");
  ASSERT_EQ(QSize(800, 600), stress.size()) << run.out << run.err;
  const QColor background = stress.pixelColor(799, 0);
  EXPECT_GT(apptest::PixelsOtherThan(stress, background, QRect(360, 260, 80, 80)), 6000);
  EXPECT_GE(apptest::LegendColoursInArea(stress, 26, 80, 490, QRect(150, 80, 470, 440)), 4);
}

// A file whose ids the kit cannot hold stops the command file with the kit's message, and
// the exit status says so.
TEST(NastranOp2Picture, AFileOfIdsBeyond32BitsStopsTheCommandFile)
{
  const char* name = "sdr11se_s2dclg.op2";
  const std::string real = realfiles::Folder("nastran_op2") + name;
  if (!realfiles::Exists(real)) GTEST_SKIP() << "no real OUTPUT2 file " << real;
  apptest::ScratchFolder folder;
  ASSERT_TRUE(QFile::copy(QString::fromStdString(real), QString::fromStdString(folder.File(name))));
  const apptest::Outcome run =
      apptest::RunCommandFile(folder, CommandsFor(name, "displ", "model.png"));
  EXPECT_NE(0, run.status) << run.out << run.err;
  // The messages go to the standard error stream without a display.
  const std::string said = run.out + run.err;
  EXPECT_TRUE(apptest::Has(said, "does not fit 32 bits")) << said;
  EXPECT_TRUE(apptest::Has(said, "Command: >database add sdr11se_s2dclg.op2")) << said;
  EXPECT_FALSE(QFile::exists(QString::fromStdString(folder.File("model.png"))));
}

// The program on a display, given a real file: the window opens it at its first idle
// moment, before the command file runs; the project's parts and results are there to
// choose from, the view draws the model, and "exit" ends the program. Runs under xvfb-run
// (label xvfb); skips elsewhere.
TEST(NastranOp2Picture, TheWindowOpensARealFileGivenOnADisplay)
{
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (!std::getenv("DISPLAY") || !platform || std::string(platform) != "xcb")
    GTEST_SKIP() << "needs an X display (ctest -L xvfb)";
  const char* name = "static_elements.op2";
  const std::string real = realfiles::Folder("nastran_op2") + name;
  if (!realfiles::Exists(real)) GTEST_SKIP() << "no real OUTPUT2 file " << real;
  apptest::ScratchFolder folder;
  ASSERT_TRUE(QFile::copy(QString::fromStdString(real), QString::fromStdString(folder.File(name))));
  {
    std::ofstream(folder.File("look.jxc")) << "part select ##2\npart info\nresult fringes displ\n"
                                              "export image save look.png, png, 400, 300\nexit\n";
  }
  const apptest::Outcome run = apptest::RunProgram(
      folder, {QString::fromLatin1(name), QStringLiteral("-c"), QStringLiteral("look.jxc")},
      nullptr, true);
  ASSERT_EQ(0, run.status) << run.out << run.err;
  const size_t added = run.out.find("Database \"static_elements.op2\" added");
  const size_t file = run.out.find("Executing command file");
  ASSERT_NE(std::string::npos, added) << run.out;
  ASSERT_NE(std::string::npos, file) << run.out;
  EXPECT_LT(added, file);
  EXPECT_TRUE(apptest::Has(run.out, "Selected part \"PSOLID PID_2\"")) << run.out;
  EXPECT_TRUE(apptest::Has(run.out, "Part index:2 of 29")) << run.out;
  EXPECT_TRUE(apptest::Has(run.out, "Selected scalar \"X Displacement\"")) << run.out;
  const QImage picture = apptest::SavedPicture(folder, "look.png");
  ASSERT_EQ(QSize(400, 300), picture.size()) << run.out << run.err;
  const QColor background = picture.pixelColor(399, 0);
  // The model fills the middle of the view, clear of its corners.
  const QRect model = apptest::BoxOtherThan(picture, background, QRect(60, 40, 280, 220));
  ASSERT_FALSE(model.isNull());
  EXPECT_GT(model.width(), 60);
  EXPECT_GT(model.height(), 60);
  EXPECT_GT(apptest::PixelsOtherThan(picture, background, QRect(150, 100, 100, 100)), 100);
}
