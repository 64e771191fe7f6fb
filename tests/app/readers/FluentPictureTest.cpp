// Fluent files on the whole road to a picture: the program itself, without a display, runs a
// command file that adds each file as a database (read by the kit's Fluent library behind the
// thin reader) and writes its picture. The real mesh holds no solution: its picture shows the
// model alone.
#include <gtest/gtest.h>

#include <QColor>
#include <QFile>
#include <QImage>
#include <QRectF>
#include <cstdio>
#include <vector>
#include <string>

#include "RealFiles.h"
#include "fekit/FluentFixture.h"
#include "../AppRunSupport.h"
#include "../PicturePixelSupport.h"

// One run of the program draws both, each in a project of its own: a three-dimensional case
// with its data file appended, the pressure of the cells as fringes (several colours of the
// legend's bar on the model), and, when it is at hand, the real two-dimensional mesh.
TEST(FluentPicture, CommandFileDrawsThePressureFringeOfACaseAndTheRealMesh)
{
  apptest::ScratchFolder folder;
  const kittest::FluMesh m = kittest::FluAllKinds();
  const kittest::FluForm form{4, false, true};
  std::vector<double> pressure = {100, 300, 500, 700, 900};
  const std::string text = kittest::FluCase(m, form) + "(0 \"data, fluent\")\n" +
                           kittest::FluData(form, 300, 1, 2, 1, 1, 5, pressure);
  {
    std::FILE* f = std::fopen(folder.File("cells.cas").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  std::string commands =
      "suppresserrordialog on\nproject new\ndatabase add cells.cas\ncase activeselect\n"
      "case database cells.cas\nresult fringes \"Pressure\"\n"
      "export image save cells.png, png, 800, 600\n";
  const std::string real = realfiles::Folder("fluent") + "elbow.msh";
  const bool elbow = realfiles::Exists(real);
  if (elbow) {
    ASSERT_TRUE(QFile::copy(QString::fromStdString(real),
                            QString::fromStdString(folder.File("elbow.msh"))));
    commands +=
        "project new\ndatabase add elbow.msh\ncase activeselect\n"
        "case database elbow.msh\nexport image save elbow.png, png, 800, 600\n";
  }
  const apptest::Outcome run = apptest::RunCommandFile(folder, commands);
  ASSERT_EQ(0, run.status) << run.out << run.err;
  EXPECT_TRUE(apptest::Has(run.out, "Selected scalar \"Pressure\"")) << run.out;
  const QImage picture = apptest::SavedPicture(folder, "cells.png");
  ASSERT_EQ(QSize(800, 600), picture.size()) << run.out << run.err;
  const QRect box =
      apptest::BoxOtherThan(picture, picture.pixelColor(799, 0), QRect(150, 100, 500, 400));
  ASSERT_GT(box.width(), 100) << box.x() << " " << box.y() << " " << box.width() << " "
                              << box.height();
  EXPECT_GE(apptest::LegendColoursInArea(picture, 26, 80, 490, box), 3);
  if (!elbow) GTEST_SKIP() << "no real Fluent file " << real;
  EXPECT_TRUE(apptest::Has(run.out, "Database set to \"elbow.msh\" for selected case")) << run.out;
  const QImage mesh = apptest::SavedPicture(folder, "elbow.png");
  ASSERT_EQ(QSize(800, 600), mesh.size()) << run.out << run.err;
  // The elbow fills the middle of the picture, about as high as wide.
  const QRect shape =
      apptest::BoxOtherThan(mesh, mesh.pixelColor(799, 0), QRect(150, 100, 500, 400));
  ASSERT_GT(shape.width(), 150) << shape.x() << " " << shape.y() << " " << shape.width() << " "
                                << shape.height();
  EXPECT_GT(shape.height(), 150);
  EXPECT_NEAR(QRectF(shape).center().x(), 400, 60);
  EXPECT_NEAR(QRectF(shape).center().y(), 300, 60);
}
