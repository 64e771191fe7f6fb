// Solver-written ANSYS result files on the whole road to a picture: the program itself,
// without a display, runs a command file that adds the file as a database (read by the
// kit's result library behind the thin reader), shows a nodal result (the temperature of a
// thermal file) or an element result (the stress of beams and shells) as fringes and writes the
// picture.
#include <gtest/gtest.h>

#include <QColor>
#include <QFile>
#include <QImage>
#include <string>

#include "RealFiles.h"
#include "../AppRunSupport.h"
#include "../PicturePixelSupport.h"

TEST(AnsysRstPicture, CommandFileDrawsTheTemperatureFringeOfARealThermalFile)
{
  const std::string real = realfiles::Folder("ansys_rst") + "file.rth";
  if (!realfiles::Exists(real)) GTEST_SKIP() << "no real result file " << real;
  apptest::ScratchFolder folder;
  ASSERT_TRUE(
      QFile::copy(QString::fromStdString(real), QString::fromStdString(folder.File("file.rth"))));
  const std::string start =
      "suppresserrordialog on\nproject new\ndatabase add file.rth\ncase activeselect\n"
      "case database file.rth\n";
  const apptest::Outcome run = apptest::RunCommandFile(
      folder, start + "result fringes Temperature\nexport image save temp.png, png, 800, 600\n");
  ASSERT_EQ(0, run.status) << run.out << run.err;
  EXPECT_TRUE(apptest::Has(run.out, "Database set to \"file.rth\" for selected case")) << run.out;
  EXPECT_TRUE(apptest::Has(run.out, "Selected scalar \"Temperature\"")) << run.out;
  const QImage picture = apptest::SavedPicture(folder, "temp.png");
  ASSERT_EQ(QSize(800, 600), picture.size()) << run.out << run.err;
  // The model in the middle, clear of the legend, the view's texts and the info box.
  const QRect middle(150, 100, 500, 400);
  const QColor background = picture.pixelColor(799, 0);
  const QRect model = apptest::BoxOtherThan(picture, background, middle);
  ASSERT_GT(model.width(), 100) << model.x() << " " << model.y() << " " << model.width() << " "
                                << model.height();
  // Temperatures from about 5 to 11 degrees: several colours of the legend's bar.
  EXPECT_GE(apptest::LegendColoursInArea(picture, 26, 80, 490, model), 3);

  // Without fringes the model has its part colour instead.
  const apptest::Outcome plain = apptest::RunCommandFile(
      folder, start + "result fringes none\nexport image save plain.png, png, 800, 600\n",
      "plain.jxc");
  ASSERT_EQ(0, plain.status) << plain.out << plain.err;
  const QImage without = apptest::SavedPicture(folder, "plain.png");
  ASSERT_EQ(QSize(800, 600), without.size()) << plain.out << plain.err;
  EXPECT_GT(apptest::DifferingPixels(picture, without, model), model.width() * model.height() / 4);
}

TEST(AnsysRstPicture, CommandFileDrawsTheStressFringeOfARealTruss)
{
  const std::string real = realfiles::Folder("ansys_rst") + "shell63_beam4.rst";
  if (!realfiles::Exists(real)) GTEST_SKIP() << "no real result file " << real;
  apptest::ScratchFolder folder;
  ASSERT_TRUE(QFile::copy(QString::fromStdString(real),
                          QString::fromStdString(folder.File("shell63_beam4.rst"))));
  const std::string start =
      "suppresserrordialog on\nproject new\ndatabase add shell63_beam4.rst\ncase activeselect\n"
      "case database shell63_beam4.rst\n";
  const apptest::Outcome run = apptest::RunCommandFile(
      folder,
      start + "result fringes \"vonMises Stress\"\nexport image save stress.png, png, 800, 600\n");
  ASSERT_EQ(0, run.status) << run.out << run.err;
  EXPECT_TRUE(apptest::Has(run.out, "Selected scalar \"vonMises Stress\"")) << run.out;
  const QImage picture = apptest::SavedPicture(folder, "stress.png");
  ASSERT_EQ(QSize(800, 600), picture.size()) << run.out << run.err;
  const QRect middle(150, 100, 500, 400);
  const QColor background = picture.pixelColor(799, 0);
  const QRect model = apptest::BoxOtherThan(picture, background, middle);
  ASSERT_GT(model.width(), 100) << model.x() << " " << model.y() << " " << model.width() << " "
                                << model.height();
  // A bridge truss of beams over a deck of shells seen edge on: the members' stresses take
  // several colours of the legend's bar.
  EXPECT_GE(apptest::LegendColoursInArea(picture, 26, 80, 490, model), 2);

  const apptest::Outcome plain = apptest::RunCommandFile(
      folder, start + "result fringes none\nexport image save plain.png, png, 800, 600\n",
      "plain.jxc");
  ASSERT_EQ(0, plain.status) << plain.out << plain.err;
  const QImage without = apptest::SavedPicture(folder, "plain.png");
  ASSERT_EQ(QSize(800, 600), without.size()) << plain.out << plain.err;
  // The members are lines: their pixels, a few per column of the model, change colour.
  EXPECT_GT(apptest::DifferingPixels(picture, without, model), 2 * model.width());
}
