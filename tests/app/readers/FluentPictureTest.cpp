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
#include <memory>
#include <vector>
#include <string>

#include "RealFiles.h"
#include "fekit/FluentFixture.h"
#include "fekit/StateMeshSupport.h"
#include "vdm/vdm_FLUENTLib.h"
#include "vis/vis_Model.h"
#include "vis/vis_RProp.h"
#include "vis/vis_State.h"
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

namespace {

// A bar of ten hexahedra written by the kit's Fluent library: the case, then for steps 1 and
// 2 the pressure, the temperature and the velocity of every cell, each step in its data
// file. The pressure rises along the bar, ten times as fast in step 2.
bool WriteFluentBarSteps(const std::string& casePath)
{
  const std::unique_ptr<kittest::ListMesh> mesh(kittest::NewHexBar(10));
  vis_Model* model = vis_ModelBegin();
  vis_ModelSetObject(model, VIS_CONNECT, mesh->connect);
  void* gridfun = nullptr;
  vis_ModelGetObject(model, 2070, &gridfun);
  vdm_FLUENTLib lib;
  lib.SetStatus(2);
  lib.Open(0, casePath.c_str(), 21);
  lib.WriteModel(model);
  bool ok = lib.Error() == 0;
  vis_RProp* request = vis_RPropBegin();
  vis_RPropDef(request, 4, 0);
  struct Field {
    int type, kind;  // result type; 0 scalar, 1 vector
  };
  for (int step = 1; step <= 2 && ok; ++step) {
    vis_RPropSetIds(request, step, 0, 0);
    for (const Field& field : {Field{19, 0}, Field{15, 0}, Field{4, 1}}) {
      vis_State* state = vis_StateBegin();
      vis_StateDef(state, 10, 4, 0, field.kind);
      vis_StateSetObject(state, 2070, gridfun);
      for (int e = 1; e <= 10; ++e) {
        const float scale = step == 1 ? 1.0f : 10.0f;
        const float pressure = scale * float(100 * e), temperature = 300.0f + float(e);
        const float velocity[3] = {float(e), 0.5f * float(step), 0.0f};
        vis_StateSetData(state, e,
                         field.kind         ? velocity
                         : field.type == 19 ? &pressure
                                            : &temperature);
      }
      vis_RPropSetType(request, field.type);
      lib.WriteState(request, state);
      ok = lib.Error() == 0 && ok;
      vis_StateEnd(state);
    }
  }
  lib.Close();
  ok = lib.Error() == 0 && ok;
  vis_RPropEnd(request);
  vis_ModelEnd(model);
  return ok;
}

}  // namespace

// The kit writes a case and two steps of data; the program opens the case with the data
// files, lists the written fields in both states and draws the pressure of the second step
// as fringes along the bar.
TEST(FluentPicture, CaseAndDataFilesTheKitWroteOpenAndDrawTheirFringes)
{
  apptest::ScratchFolder folder;
  ASSERT_TRUE(WriteFluentBarSteps(folder.File("bar.cas")));
  const apptest::Outcome run = apptest::RunCommandFile(
      folder,
      "suppresserrordialog on\nproject new\ndatabase add bar.cas\n"
      "database opensecondary bar.cas, bar0001.dat bar0002.dat\ncase activeselect\n"
      "case database bar.cas\nresult fringes \"Pressure\"\nresult state \"(1, 2)\"\n"
      "export image save bar.png, png, 800, 600\n"
      "result fringes \"Temperature\"\nresult fringes \"Velocity\"\n");
  ASSERT_EQ(0, run.status) << run.out << run.err;
  for (const char* selected : {"Selected scalar \"Pressure\"", "Selected state \"Time (1, 2) ",
                               "Selected scalar \"Temperature\"", "Selected scalar \"X Velocity\""})
    EXPECT_TRUE(apptest::Has(run.out, selected)) << selected << "\n" << run.out;
  const QImage picture = apptest::SavedPicture(folder, "bar.png");
  ASSERT_EQ(QSize(800, 600), picture.size()) << run.out << run.err;
  const QRect box =
      apptest::BoxOtherThan(picture, picture.pixelColor(799, 0), QRect(150, 100, 500, 400));
  ASSERT_GT(box.width(), 100) << box.x() << " " << box.y() << " " << box.width() << " "
                              << box.height();
  EXPECT_GE(apptest::LegendColoursInArea(picture, 26, 80, 490, box), 4);
}
