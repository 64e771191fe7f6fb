// The plot commands from a command file, as a user runs them: curves of every data kind,
// style commands, the data exported as a text table and as KxF (and that file plotted
// again), the plot drawn inside the view, the workspace saved and opened again.
#include <gtest/gtest.h>

#include <QImage>

#include <fstream>
#include <sstream>
#include <string>

#include "AppKxFFixture.h"
#include "AppRunSupport.h"
#include "AppTestSupport.h"
#include "PlotCurveFixture.h"

namespace {

std::string PlotRunText(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The table the export must write: node 3's temperature over the state times and node 6's
// temperature against its pressure (rows merged, each curve blank outside its points).
std::string ExpectedPlotTable()
{
  char row[128];
  std::string table = "x\tH\tX\n";
  const float x[] = {0, 0.5f, 2, 12, 13, 14};
  const char* h[] = {"3", "13", "23", nullptr, nullptr, nullptr};
  const char* c[] = {nullptr, nullptr, nullptr, "6", "16", "26"};
  for (int r = 0; r < 6; r++) {
    std::snprintf(row, sizeof(row), "%12.05g", double(x[r]));
    table += row;
    for (const char* v : {h[r], c[r]}) {
      table += "\t";
      if (v)
        std::snprintf(row, sizeof(row), "%12s", v);
      else
        std::snprintf(row, sizeof(row), "%12s", "");
      table += row;
    }
    table += "\n";
  }
  return table;
}

bool IsPlotBlue(QRgb pixel)
{
  const QColor c(pixel);
  return c.blue() > c.red() + 60 && c.blue() > c.green() + 60;
}

TEST(PlotRun, CurvesExportsViewCopyAndWorkspaceFromACommandFile)
{
  apptest::ScratchFolder folder;
  ASSERT_TRUE(apptest::WriteText(folder.File("curves.kxf"), apptest::CurveModelKxF(true)));
  const std::string lines =
      "suppresserrordialog on\ncommandfilestoponerror off\nproject new\n"
      "database add curves.kxf\ncase activeselect\ncase database curves.kxf\n"
      "export image save plain.png, png, 320, 240, 255 255 255, 10 20 30\n"
      "plot new Loads\n"
      "curve new H, history\ncurve itemspec node 3\ncurve yvalues Temperature\n"
      "curve marker diamond\ncurve markersize 6\ncurve line steps\ncurve linecolor 200 0 0\n"
      "curve new X, cross\ncurve itemspec node 6\ncurve xvalues Pressure\n"
      "curve yvalues Temperature\n"
      "curve new A, cutplanearea\n"
      "curve delete A\n"
      "plot select Loads\n"
      "plot exportdata \"table.txt\", , txt, {tab}, x\tH\tX\n"
      "plot exportdata \"series.kxf\", H, kxf, , \n"
      "plot showinview View 1\nplot 3dplotsize medium\n"
      "export image save shown.png, png, 320, 240, 255 255 255, 10 20 30\n"
      "plot saveimage plot.png\n"
      "project saveas plots.jxp\nproject new\nproject open plots.jxp\n"
      "plot select Loads\n"
      "plot exportdata \"again.txt\", , txt, {tab}, x\tH\tX\n"
      "plot newkxf series.kxf\nplot select series\n"
      "plot exportdata \"reread.txt\", , txt, {tab}, \n";
  const apptest::Outcome run = apptest::RunCommandFile(folder, lines);
  ASSERT_EQ(0, run.status) << run.out << run.err;
  for (const char* said :
       {"Added new curve \"H\"", "Added new curve \"X\"", "Added new curve \"A\"",
        "2D plot data exported to file", "Added new plot \"series\""})
    EXPECT_TRUE(apptest::Has(run.out, said)) << said << "\n" << run.out << run.err;

  const std::string table = ExpectedPlotTable();
  EXPECT_EQ(table, PlotRunText(folder.File("table.txt")));
  EXPECT_EQ(table, PlotRunText(folder.File("again.txt")));
  // The KxF series read back as a plot of its own gives the history curve's rows.
  EXPECT_EQ("           0\t           3\n         0.5\t          13\n           2\t          23\n",
            PlotRunText(folder.File("reread.txt")))
      << run.out.substr(run.out.size() > 3000 ? run.out.size() - 3000 : 0) << run.err;
  EXPECT_FALSE(QImage(QString::fromStdString(folder.File("plot.png"))).isNull());

  // The medium copy fills the view's upper right quarter, drawn in its blue background.
  const QImage plain(QString::fromStdString(folder.File("plain.png")));
  const QImage shown(QString::fromStdString(folder.File("shown.png")));
  ASSERT_EQ(QSize(320, 240), shown.size());
  int blueInside = 0, blueOutside = 0, samples = 0;
  for (int y = 10; y < 230; y += 10) {
    for (int x = 10; x < 310; x += 10) {
      const bool inside = x > 170 && y < 110;
      const bool outside = x < 150 || y > 130;
      if (inside) {
        samples++;
        blueInside += IsPlotBlue(shown.pixel(x, y));
      } else if (outside) {
        blueOutside += IsPlotBlue(shown.pixel(x, y)) && !IsPlotBlue(plain.pixel(x, y));
      }
    }
  }
  EXPECT_GT(blueInside, samples / 2) << blueInside << " of " << samples;
  EXPECT_EQ(0, blueOutside);
}

// A plot made from a file is the selected one: the plot commands that follow act on it.
TEST(PlotRun, APlotFromAFileIsSelected)
{
  apptest::ScratchFolder folder;
  ASSERT_TRUE(apptest::WriteText(folder.File("forces.kxf"), apptest::TwoPartKxF()));
  const apptest::Outcome run = apptest::RunCommandFile(
      folder,
      "suppresserrordialog on\nproject new\nplot newkxf forces.kxf\nplot setsize 300, 200\n"
      "plot exportdata \"forces.txt\", , txt, {tab}, \n");
  ASSERT_EQ(0, run.status) << run.out << run.err;
  EXPECT_TRUE(apptest::Has(run.out, "2D plot size set to 300 x 200")) << run.out;
  EXPECT_FALSE(PlotRunText(folder.File("forces.txt")).empty());
}

// A curve kind is a whole keyword: a prefix of one stops the file with its reason.
TEST(PlotRun, APrefixOfACurveKindStopsTheFile)
{
  apptest::ScratchFolder folder;
  const apptest::Outcome run = apptest::RunCommandFile(
      folder, "suppresserrordialog on\nproject new\nplot new\ncurve new a, hist\n");
  EXPECT_EQ(1, run.status) << run.out << run.err;
  EXPECT_TRUE(apptest::Has(run.out + run.err, "Invalid curve type specification\n"))
      << run.out << run.err;
}

}  // namespace
