// Solver-written ANSYS result files on the whole road to a picture: the program itself,
// without a display, runs a command file that adds the file as a database (read by the
// kit's result library behind the thin reader), shows a nodal result (the temperature of a
// thermal file) or an element result (the stress of beams and shells) as fringes and writes the
// picture; a file the kit's result writer made from a model and a stress state is drawn the
// same way.
#include <gtest/gtest.h>

#include <QColor>
#include <QFile>
#include <QImage>
#include <memory>
#include <string>

#include <vector>

#include "RealFiles.h"
#include "../AppRunSupport.h"
#include "../PicturePixelSupport.h"
#include "fekit/StateMeshSupport.h"
#include "vdm/vdm_ANSLib.h"
#include "vdm/vdm_DataFun.h"
#include "vis/vis_Model.h"
#include "vis/vis_RProp.h"

// A thermal file's nodal temperature and a truss's element stress, each drawn as fringes and
// then in its part colour.
TEST(AnsysRstPicture, CommandFileDrawsTheFringesOfRealResultFiles)
{
  const struct {
    const char* file;
    const char* result;
    int colours;  // the legend's colours that show on the model at least
    bool lines;   // the model is drawn as lines, which change colour a few pixels a column
  } files[] = {
      // Temperatures from about 5 to 11 degrees: several colours of the legend's bar.
      {"file.rth", "Temperature", 3, false},
      // A bridge truss of beams over a deck of shells seen edge on: the members' stresses
      // take several colours of the legend's bar.
      {"shell63_beam4.rst", "vonMises Stress", 2, true},
  };
  apptest::ScratchFolder folder;
  // One run draws every file, each in a project of its own, with the fringe, then without.
  std::string lines = "suppresserrordialog on\n";
  for (const auto& f : files) {
    const std::string real = realfiles::Folder("ansys_rst") + f.file;
    if (!realfiles::Exists(real)) GTEST_SKIP() << "no real result file " << real;
    ASSERT_TRUE(
        QFile::copy(QString::fromStdString(real), QString::fromStdString(folder.File(f.file))));
    const std::string file = f.file;
    lines += apptest::ShowInNewProject(file) + "result fringes \"" + f.result +
             "\"\nexport image save " + file +
             ".png, png, 800, 600\nresult fringes none\nexport image save " + file +
             "-plain.png, png, 800, 600\n";
  }
  const apptest::Outcome run = apptest::RunCommandFile(folder, lines);
  ASSERT_EQ(0, run.status) << run.out << run.err;
  for (const auto& f : files) {
    SCOPED_TRACE(f.file);
    const std::string file = f.file;
    EXPECT_TRUE(apptest::Has(run.out, "Database set to \"" + file + "\" for selected case"))
        << run.out;
    EXPECT_TRUE(apptest::Has(run.out, "Selected scalar \"" + std::string(f.result) + "\""))
        << run.out;
    const QImage picture = apptest::SavedPicture(folder, (file + ".png").c_str());
    ASSERT_EQ(QSize(800, 600), picture.size()) << run.out << run.err;
    // The model in the middle, clear of the legend, the view's texts and the info box.
    const QRect middle(150, 100, 500, 400);
    const QColor background = picture.pixelColor(799, 0);
    const QRect model = apptest::BoxOtherThan(picture, background, middle);
    ASSERT_GT(model.width(), 100) << model.x() << " " << model.y() << " " << model.width() << " "
                                  << model.height();
    EXPECT_GE(apptest::LegendColoursInArea(picture, 26, 80, 490, model), f.colours);

    // Without fringes the model has its part colour instead.
    const QImage without = apptest::SavedPicture(folder, (file + "-plain.png").c_str());
    ASSERT_EQ(QSize(800, 600), without.size()) << run.out << run.err;
    EXPECT_GT(apptest::DifferingPixels(picture, without, model),
              f.lines ? 2 * model.width() : model.width() * model.height() / 4);
  }
}

namespace {

// A bar of ten unit hexahedra along x whose element e carries an axial stress of 10 e at
// every corner, written as an ANSYS result file (model, then one stress set) by the kit.
// The writer marks its element results as integration-point values, which the
// application names so.
bool WriteStressBar(const std::string& path)
{
  const std::unique_ptr<kittest::ListMesh> bar(kittest::NewHexBar(10));
  kittest::ListMesh& mesh = *bar;
  vis_Model* model = vis_ModelBegin();
  vis_ModelSetObject(model, VIS_CONNECT, mesh.connect);
  vdm_ANSLib* lib = vdm_ANSLibBegin();
  vdm_DataFun* df = vdm_DataFunBegin();
  vdm_ANSLibDataFun(lib, df);
  vdm_DataFunSetStatus(df, 2);
  vdm_DataFunOpen(df, 0, path.c_str(), VDM_ANSLIB_FILETYPE);
  bool ok = vdm_DataFunError(df) == 0;
  if (ok) {
    vdm_DataFunWriteModel(df, model);
    vis_RProp* rp = vis_RPropBegin();
    vis_RPropSetType(rp, 35);
    vis_RPropSetIds(rp, 1, 1, 0);
    vis_State* st = vis_StateBegin();
    vis_StateSetObject(st, VIS_GRIDFUN, mesh.gridfun);
    vis_StatePre(st, 2);
    vis_StateDef(st, 10, SYS_ELEM, SYS_NODE, 2);
    for (int e = 1; e <= 10; e++) {
      std::vector<double> v(48, 0.0);
      for (int n = 0; n < 8; n++) v[size_t(6 * n)] = 10.0 * e;
      vis_StateSetDatadv(st, e, v.data());
    }
    vdm_DataFunWriteState(df, rp, st);
    vis_StateEnd(st);
    vis_RPropEnd(rp);
    ok = vdm_DataFunError(df) == 0;
    vdm_DataFunClose(df);
    ok = vdm_DataFunError(df) == 0 && ok;
  }
  vdm_DataFunEnd(df);
  vdm_ANSLibEnd(lib);
  vis_ModelEnd(model);
  return ok;
}

}  // namespace

TEST(AnsysRstPicture, CommandFileDrawsTheStressFringeOfAFileTheKitWrote)
{
  apptest::ScratchFolder folder;
  ASSERT_TRUE(WriteStressBar(folder.File("bar.rst")));
  const apptest::Outcome run = apptest::RunCommandFile(
      folder,
      "suppresserrordialog on\nproject new\ndatabase add bar.rst\ncase activeselect\n"
      "case database bar.rst\nresult fringes \"vonMises Element Integration Point Stress\"\n"
      "export image save bar.png, png, 800, 600\n");
  ASSERT_EQ(0, run.status) << run.out << run.err;
  EXPECT_TRUE(
      apptest::Has(run.out, "Selected scalar \"vonMises Element Integration Point Stress\""))
      << run.out;
  const QImage picture = apptest::SavedPicture(folder, "bar.png");
  ASSERT_EQ(QSize(800, 600), picture.size()) << run.out << run.err;
  const QRect middle(150, 100, 500, 400);
  const QRect bar = apptest::BoxOtherThan(picture, picture.pixelColor(799, 0), middle);
  ASSERT_GT(bar.width(), 100) << bar.x() << " " << bar.y() << " " << bar.width() << " "
                              << bar.height();
  // Ten stresses from 10 to 100: the legend's colours along the bar, its low end at the
  // bar's first element and its high end at the last.
  EXPECT_GE(apptest::LegendColoursInArea(picture, 26, 80, 490, bar), 6);
  const int first = apptest::HueAt(picture, bar, 0.03, 0.5),
            last = apptest::HueAt(picture, bar, 0.97, 0.5);
  EXPECT_TRUE(apptest::Bluish(first)) << first;
  EXPECT_TRUE(apptest::Reddish(last)) << last;
}
