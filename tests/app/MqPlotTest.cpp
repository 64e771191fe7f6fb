// The 2D plot windows: curve data and colours, marker, axes, the dock window, the plot
// manager, image files, printing and the tool tip.
#include <QApplication>
#include <QClipboard>
#include <QDockWidget>
#include <QFile>
#include <QImageReader>
#include <QMenu>
#include <QPrinter>
#include <QStyle>
#include <QTest>
#include <qwt_plot_curve.h>
#include <qwt_plot_marker.h>
#include <qwt_legend.h>
#include <qwt_scale_widget.h>
#include <qwt_symbol.h>
#include <qwt_text_label.h>

#include <cmath>

#include "KxArray.h"
#include "MqGlobals.h"
#include "MqObjectClass.h"
#include "AppKxFFixture.h"
#include "PlotFixture.h"

namespace {

using apptest::kUndefinedValue;
using apptest::Kx;

// Plots are created as plot objects, and what they did is read back from the Qwt window behind
// each one: its curves, marker, axes, dock and menu. Curve keys in the window count from 1, while
// curve indices and plot IDs count from 0. A change to a curve's data is marked with SetDirty and
// carried to the window by UpdateCurveData before the window is read. The plot manager and the
// global plot class share the set of plots and the active one, so the steps of the manager test
// build on each other.
class MqPlotTest : public apptest::PlotTest {};

// Copies the points Qwt really holds, in drawing order, so that a whole curve can be compared in
// one expectation.
std::vector<QPointF> Samples(const QwtPlotCurve* curve)
{
  std::vector<QPointF> points;
  for (size_t i = 0; i < curve->dataSize(); i++) points.push_back(curve->sample(i));
  return points;
}

TEST_F(MqPlotTest, CurvesLeaveOutUndefinedPairsAndTakeTheirColourFromTheKey)
{
  MqPOPlot* plot = NewPlot();
  ASSERT_NE(nullptr, plot);
  MqPlot* window = plot->GetPlotWindow();
  ASSERT_NE(nullptr, window);
  // A pair is dropped when either value is undefined or NaN. Here x = 1 and x = 3 have no usable
  // y, which leaves (0, 1) and (2, 3).
  MqPOCurve* first = AddCurve(plot, "first", {0, 1, 2, 3}, {1, kUndefinedValue, 3, NAN});
  ASSERT_NE(nullptr, first);
  EXPECT_EQ(1, first->GetQwtKey());
  const std::vector<QPointF> expected = {{0, 1}, {2, 3}};
  EXPECT_EQ(expected, Samples(window->GetCurve(1)));
  EXPECT_EQ("first", window->GetCurve(1)->title().text().toStdString());

  // Points are shown in pairs: the longer array is cut to the shorter one.
  KxFloatArray x, y;
  // With x = {5, 6} and y = {7} only the pair (5, 7) remains, and the stored arrays are cut to
  // equal length as well.
  x.Add(5);
  x.Add(6);
  y.Add(7);
  ASSERT_TRUE(first->SetData(x, y));
  first->SetDirty();
  EXPECT_TRUE(first->UpdateCurveData());
  EXPECT_EQ(std::vector<QPointF>({{5, 7}}), Samples(window->GetCurve(1)));
  EXPECT_EQ(first->GetX().GetCount(), first->GetY().GetCount());
  // Empty arrays are valid data: both the setter and the update still report success.
  ASSERT_TRUE(first->SetData(KxFloatArray(), KxFloatArray()));
  first->SetDirty();
  EXPECT_TRUE(first->UpdateCurveData());

  // Adds curves until key 7 exists, one more than the number of distinct colours.
  for (int i = 2; i <= 7; i++)
    ASSERT_NE(nullptr, AddCurve(plot, "c" + std::to_string(i), {0, 1}, {0, 1}));
  // Six colours are used in turn by key, so key 7 gets the colour of key 1 again: (7 - 1) % 6 = 0.
  const QColor colours[] = {{225, 0, 0},   {64, 64, 255}, {0, 175, 0}, {255, 0, 255},
                            {0, 175, 175}, {255, 128, 0}, {225, 0, 0}};
  for (int key = 1; key <= 7; key++) {
    EXPECT_EQ(colours[key - 1], window->GetCurve(key)->pen().color()) << key;
    // Width 0 is Qt's cosmetic pen, drawn one pixel wide whatever the scaling.
    EXPECT_EQ(0, window->GetCurve(key)->pen().width()) << key;
  }
  EXPECT_EQ(7, plot->GetNumCurves());
  // Index 6 is the curve with key 7, since indices start at 0 and keys at 1.
  EXPECT_EQ(plot->GetCurve(6), plot->GetCurveByName(Kx("c7")));
  // A blank name is the curve's number.
  EXPECT_EQ("8", apptest::Utf8(AddCurve(plot, "", {0}, {0})->GetName()));
}

TEST_F(MqPlotTest, MarkerLineAxesAndDataRanges)
{
  MqPOPlot* plot = NewPlot();
  ASSERT_NE(nullptr, plot);
  MqPlot* window = plot->GetPlotWindow();
  EXPECT_TRUE(window->HasXMarker());  // from construction
  window->SetXMarkerVisible(true);
  ASSERT_EQ(1, window->itemList(QwtPlotItem::Rtti_PlotMarker).size());
  // The cast is valid because the list was asked for items of the marker type.
  const QwtPlotMarker* marker =
      static_cast<const QwtPlotMarker*>(window->itemList(QwtPlotItem::Rtti_PlotMarker)[0]);
  EXPECT_EQ(QwtPlotMarker::VLine, marker->lineStyle());
  EXPECT_EQ(QColor(127, 127, 127), marker->linePen().color());
  window->SetXMarkerValue(2.5f);
  EXPECT_EQ(2.5, window->GetXMarkerValue());
  // Undefined and NaN positions are ignored, so the marker stays at 2.5 rather than moving to a
  // place that cannot be drawn.
  window->SetXMarkerValue(kUndefinedValue);
  window->SetXMarkerValue(NAN);
  EXPECT_EQ(2.5, window->GetXMarkerValue());
  window->SetXMarkerVisible(false);
  EXPECT_FALSE(window->HasXMarker());
  // Hiding the marker takes it off the plot altogether, which is why the item list is empty and
  // HasXMarker is false.
  EXPECT_EQ(0, window->itemList(QwtPlotItem::Rtti_PlotMarker).size());
  window->SetXMarkerValue(1.0f);  // no marker: nothing happens

  // Without curves the range is the default-constructed one.
  EXPECT_EQ(KxFloatRange(), window->GetXDataRange());
  // Ranges count complete pairs only. Curve a gives (-1, 5) and (2, 1), curve b gives (4, -3); the
  // 9 has an undefined x and must not raise the y range. That makes x run from -1 to 4 and y from
  // -3 to 5.
  AddCurve(plot, "a", {-1, 0, 2}, {5, kUndefinedValue, 1});
  AddCurve(plot, "b", {4, kUndefinedValue}, {-3, 9});
  EXPECT_EQ(KxFloatRange(-1, 4), window->GetXDataRange());
  EXPECT_EQ(KxFloatRange(-3, 5), window->GetYDataRange());

  window->SetXScale(0, 10, 2);
  // Changing one limit must keep the other limit and the step of the scale set just before.
  window->SetXMin(1);
  EXPECT_EQ(1, window->GetXMin());
  EXPECT_EQ(10, window->GetXMax());
  EXPECT_EQ(2, window->GetXStep());
  window->SetXMax(8);
  window->SetXStep(0.5);
  EXPECT_EQ(1, window->GetXMin());
  EXPECT_EQ(8, window->GetXMax());
  EXPECT_EQ(0.5, window->GetStoredXStep());
  window->SetYScale(-2, 2, 1);
  window->SetYMin(-4);
  window->SetYMax(4);
  window->SetYStep(2);
  EXPECT_EQ(-4, window->GetYMin());
  EXPECT_EQ(4, window->GetYMax());
  EXPECT_EQ(2, window->GetYStep());
  // Fixed limits switch Qwt's autoscaling off; with it on, the next replot would compute the
  // limits from the curves again.
  EXPECT_FALSE(window->axisAutoScale(QwtPlot::xBottom));
  EXPECT_FALSE(window->axisAutoScale(QwtPlot::yLeft));

  window->SetLegendVisible(false);
  EXPECT_FALSE(window->GetCurve(1)->testItemAttribute(QwtPlotItem::Legend));
  window->SetCurveSymbolSize(1, 9);
  window->SetCurveSymbolColor(1, Qt::blue);
  // The symbol passed in has an empty size and a default pen. The size 9 and the blue outline set
  // before must survive, while the shape and the red fill come from the new symbol.
  window->SetCurveSymbolStyle(1, QwtSymbol(QwtSymbol::Ellipse, QBrush(Qt::red), QPen(), QSize()));
  const QwtSymbol* symbol = window->GetCurve(1)->symbol();
  ASSERT_NE(nullptr, symbol);
  EXPECT_EQ(QwtSymbol::Ellipse, symbol->style());
  EXPECT_EQ(QSize(9, 9), symbol->size());
  EXPECT_EQ(QColor(Qt::blue), symbol->pen().color());
  EXPECT_EQ(QColor(Qt::red), symbol->brush().color());
}

TEST_F(MqPlotTest, TheDockOpensAtTheTopRightAndResizesFromItsRightEdge)
{
  // The main window gets a known size because the dock's position is computed from it: 900 - 320 -
  // 3 = 577 from its left and 50 from its top.
  m_window->resize(900, 700);
  MqPOPlot* plot = NewPlot("Pressure");
  ASSERT_NE(nullptr, plot);
  MqPlot* window = plot->GetPlotWindow();
  QDockWidget* dock = window->GetDockWindow();
  ASSERT_NE(nullptr, dock);
  EXPECT_TRUE(dock->isFloating());
  EXPECT_EQ(dock, window->parentWidget());
  EXPECT_EQ("PlotDock", dock->objectName().toStdString());
  EXPECT_EQ("Plt: Pressure", dock->windowTitle().toStdString());
  EXPECT_EQ(QSize(320, 240), dock->size());
  EXPECT_EQ(m_window->mapToGlobal(QPoint(900 - 320 - 3, 50)), dock->pos());

  const QRect before = dock->geometry();
  // Computed by hand because QRect::right() is one less than x plus width.
  const int right = before.x() + before.width();
  window->SetWindowSize(200, 150);
  // The right edge stays where it is and the left one moves, so a width of 200 starts at right -
  // 200.
  EXPECT_EQ(QRect(right - 200, before.y(), 200, 150), dock->geometry());
  // At this width the left edge would land at -100. It is held at 0 instead, and the right edge
  // moves out by 100.
  window->SetWindowSize(right + 100, 160);
  EXPECT_EQ(QRect(0, before.y(), right + 100, 160), dock->geometry());
  window->SetName(Kx("Renamed"));
  EXPECT_EQ("Plt: Renamed", dock->windowTitle().toStdString());
  EXPECT_EQ("Renamed", window->title().text().toStdString());
}

TEST_F(MqPlotTest, ManagerIDsActivePlotAndPlotObjects)
{
  // Plots are removed through this class further down, not through the manager, to check that the
  // manager follows.
  MqObjectClass* plots = MqGetGlobalObjectClass(1024);
  ASSERT_NE(nullptr, plots);
  MqPOPlot* first = NewPlot();
  MqPOPlot* second = NewPlot();
  ASSERT_TRUE(first && second);
  EXPECT_EQ(0, first->GetID());
  EXPECT_EQ(1, second->GetID());
  EXPECT_EQ("Plot (2)", apptest::Utf8(second->GetName()));
  // The plot created last becomes the active one.
  EXPECT_EQ(1, Manager()->GetActivePlotID());
  EXPECT_EQ(2, Manager()->GetNumPlots());
  EXPECT_FALSE(Manager()->CreatePlot(first));  // a window exists already
  EXPECT_EQ(2, Manager()->GetNumPlots());

  KxIntArray onlyFirst;
  onlyFirst.Add(0);
  EXPECT_EQ(1, Manager()->IndexOfPlotID(1));
  // The optional list limits the search to the IDs in it: plot 1 exists but is not in {0}, so the
  // answer is -1.
  EXPECT_EQ(-1, Manager()->IndexOfPlotID(1, &onlyFirst));
  EXPECT_EQ(0, Manager()->IndexOfPlotID(0, &onlyFirst));

  // Deleting plot 0 leaves plot 1 as the only and active plot; the next plot reuses 0.
  Manager()->SetActivePlotID(0);
  plots->RemovePropertiesObject(plots->FindPropertiesObjectIndex(0));
  ASSERT_EQ(1, Manager()->GetNumPlots());
  EXPECT_EQ(1, Manager()->GetActivePlotID());
  EXPECT_EQ(second, Manager()->GetActivePlotObject());
  MqPOPlot* third = NewPlot();
  ASSERT_NE(nullptr, third);
  EXPECT_EQ(0, third->GetID());
  EXPECT_NE(nullptr, third->GetPlotWindow());

  // Asking for an existing plot returns it even with the create flag set, so the count stays at 2.
  EXPECT_EQ(second, Manager()->GetPlotObject(1, true));
  EXPECT_EQ(2, Manager()->GetNumPlots());
  EXPECT_EQ(nullptr, Manager()->GetPlotObject(-1, false));
  EXPECT_EQ(nullptr, Manager()->GetPlotObject(7, false));
  // An ID of -1 with the flag set makes a new plot, which also becomes the active and selected
  // one; without the flag the same ID gives null.
  MqPOPlot* made = Manager()->GetPlotObject(-1, true);
  ASSERT_NE(nullptr, made);
  EXPECT_EQ(3, Manager()->GetNumPlots());
  EXPECT_EQ(made->GetID(), Manager()->GetActivePlotID());
  EXPECT_TRUE(made->IsSelected());

  // Removing every plot object leaves no active plot.
  plots->RemoveAllPropertiesObjects();
  EXPECT_EQ(0, Manager()->GetNumPlots());
  EXPECT_EQ(-1, Manager()->GetActivePlotID());
  EXPECT_EQ(nullptr, Manager()->GetActivePlot());
  EXPECT_FALSE(Manager()->DeletePlot(0));
}

TEST_F(MqPlotTest, ARightClickOnEveryPartOpensTheContextMenu)
{
  MqPOPlot* plot = NewPlot();
  ASSERT_NE(nullptr, plot);
  MqPlot* window = plot->GetPlotWindow();
  QStringList entries;
  for (QAction* action : window->GetContextMenu()->actions())
    entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
  EXPECT_EQ(QStringList({"Print...", "Copy", "Save...", "-", "Export Plot Data...", "Properties...",
                         "-", "Capture Image...", "Capture Plot Data..."}),
            entries);
  // Each of these is a widget of its own that receives its own mouse events, so the menu has to be
  // checked on each of them.
  const QList<QWidget*> parts = {window->canvas(), window->titleLabel(),
                                 window->axisWidget(QwtPlot::xBottom),
                                 window->axisWidget(QwtPlot::yLeft), window->legend()};
  for (QWidget* part : parts) {
    ASSERT_NE(nullptr, part);
    // The menu is hidden before each click, otherwise a menu left open by the previous part would
    // let this one pass.
    window->GetContextMenu()->hide();
    QTest::mouseClick(part, Qt::RightButton, Qt::NoModifier, QPoint(2, 2));
    EXPECT_TRUE(window->GetContextMenu()->isVisible()) << part->metaObject()->className();
  }
  window->GetContextMenu()->hide();
  QTest::mouseClick(window->canvas(), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
  EXPECT_FALSE(window->GetContextMenu()->isVisible());
}

TEST_F(MqPlotTest, SavedImagesFollowTheFilterAndReadBack)
{
  apptest::ScratchFolder folder;
  MqPOPlot* plot = NewPlot();
  ASSERT_NE(nullptr, plot);
  MqPlot* window = plot->GetPlotWindow();
  AddCurve(plot, "a", {0, 1, 2}, {0, 1, 4});
  // The filter's extension is added to a name that has none, while kept.png.bak and map.bmp keep
  // their names. The image format follows the filter in each case; a pnm file is recognised by its
  // content as ppm.
  const struct {
    const char* name;
    const char* filter;
    const char* written;
    const char* format;  // as QImageReader reads it
  } cases[] = {
      {"plain", "*.png", "plain.png", "png"},
      {"kept.png.bak", "*.png", "kept.png.bak", "png"},
      {"grey", "*.pnm", "grey.pnm", "ppm"},
      {"map.bmp", "*.bmp", "map.bmp", "bmp"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString name = QString::fromStdString(folder.File(c.name));
    ASSERT_TRUE(window->SaveWithFilter(name, QString::fromLatin1(c.filter)));
    QImageReader reader(QString::fromStdString(folder.File(c.written)));
    EXPECT_EQ(c.format, reader.format().toStdString());
    EXPECT_EQ(window->size(), reader.size());
  }
  // A folder that cannot be written (a file stands in its place, which holds for every
  // user): false, and a message naming the file.
  const std::string locked = folder.File("locked");
  ASSERT_TRUE(apptest::WriteText(locked, "not a folder"));
  // Starts as true so that the false expected below has to come from the save itself.
  bool saved = true;
  const std::string box = CloseModalBox([&]() {
    saved =
        window->SaveWithFilter(QString::fromStdString(locked + "/out"), QStringLiteral("*.png"));
  });
  EXPECT_FALSE(saved);
  // The comparison stops at the opening bracket because the reason inside depends on the system;
  // the closing bracket is checked separately.
  const std::string said = "Error saving 2D plot to file: " + locked + "/out.png (";
  EXPECT_EQ(said, box.substr(0, said.size())) << box;
  EXPECT_EQ(')', box.back()) << box;
  EXPECT_FALSE(window->SaveToFile(Kx(folder.File("x.png")), Kx("NOSUCHFORMAT")));
  // The copy on the clipboard is the same picture.
  window->SlotCopy();
  EXPECT_EQ(window->size(), QApplication::clipboard()->pixmap().size());
}

TEST_F(MqPlotTest, InteractiveSaveRunsTheLoggedSaveImageCommand)
{
  apptest::ScratchFolder folder;
  const std::string log = folder.File("session.jxc");
  // The log is opened before the plot is made so that the plot new command is recorded too.
  ASSERT_EQ(256, Run("log " + log));
  MqPOPlot* plot = NewPlot();
  ASSERT_NE(nullptr, plot);
  MqPlot* window = plot->GetPlotWindow();
  EXPECT_TRUE(MqPlot::ImageFilters().contains(QStringLiteral("PNG Files (*.png);;")));
  EXPECT_TRUE(MqPlot::ImageFilters().contains(QStringLiteral("JPEG Files (*.jpg);;")));
  const std::string name = folder.File("shot");
  // The name has no extension; the chosen filter supplies .png, and the return value is the status
  // of the command that was run.
  EXPECT_EQ(256, window->SaveChosenFile(QString::fromStdString(name), "PNG Files (*.png)"));
  EXPECT_TRUE(QFile::exists(QString::fromStdString(name + ".png")));
  // No plot selected: the command's own error.
  MqGetGlobalObjectClass(1024)->SelectObject(-1, false, false, false);
  std::string err;
  EXPECT_EQ(16, Run("plot saveimage " + folder.File("b.png"), nullptr, &err));
  EXPECT_NE(std::string::npos, err.find("No plot selected")) << err;
  // The log is closed before it is read, so that its buffered lines are in the file.
  Handler()->CloseLogFile();
  const std::string logged = apptest::ReadLog(log);
  // The two commands must follow each other directly, with the full file name in quotes and the
  // format spelled out, so that the log can be run again.
  EXPECT_NE(std::string::npos,
            logged.find("plot new \"Plot\"\nplot saveimage \"" + name + ".png\", PNG\n"))
      << logged;
}

TEST_F(MqPlotTest, PrintingWritesAPdfAndWithoutAPrinterTellsSo)
{
  apptest::ScratchFolder folder;
  MqPOPlot* plot = NewPlot();
  ASSERT_NE(nullptr, plot);
  MqPlot* window = plot->GetPlotWindow();
  AddCurve(plot, "a", {0, 1, 2}, {0, 1, 4});
  const QString pdf = QString::fromStdString(folder.File("plot.pdf"));
  // Output to a PDF file needs no installed printer, so this half runs on every machine.
  QPrinter printer;
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(pdf);
  window->PrintTo(printer);
  QFile file(pdf);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ("%PDF", file.read(4).toStdString());
  EXPECT_GT(file.size(), 500);
  // The message is expected where no default printer exists; on other machines the rest of the
  // test is skipped.
  if (!QPrinter().printerName().isEmpty()) GTEST_SKIP() << "a printer is installed";
  EXPECT_EQ("Can't print. Is the printer installed?",
            CloseModalBox([&]() { window->SlotPrint(); }));
}

TEST_F(MqPlotTest, TheToolTipNamesTheClosestPointAtOnce)
{
  MqPOPlot* plot = NewPlot();
  ASSERT_NE(nullptr, plot);
  MqPlot* window = plot->GetPlotWindow();
  MqPlotToolTip* tip = window->findChild<MqPlotToolTip*>();
  ASSERT_NE(nullptr, tip);
  // Without curves there is no closest point, and the text is empty.
  EXPECT_EQ("", tip->TipText(QPoint(5, 5)).toStdString());
  // A wake-up delay of 0 from the canvas's style makes the tip appear without the usual wait.
  EXPECT_EQ(0, window->canvas()->style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay, nullptr,
                                                    window->canvas()));
  AddCurve(plot, "a", {0, 1, 2}, {0, 1.5f, 4});
  // The replot brings the axis scales up to date with the new curve; transform would otherwise
  // convert with the old ones.
  window->replot();
  // The point (1, 1.5) is turned into canvas pixels and cut to whole ones, so the cursor lies near
  // the point rather than exactly on it.
  const QPoint at(int(window->transform(QwtPlot::xBottom, 1.0)),
                  int(window->transform(QwtPlot::yLeft, 1.5)));
  EXPECT_EQ("(1, 1.5)", tip->TipText(at).toStdString());
}

TEST_F(MqPlotTest, CaptureIsReportedAsNotAvailable)
{
  MqPOPlot* plot = NewPlot();
  ASSERT_NE(nullptr, plot);
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  plot->GetPlotWindow()->slotCaptureImage();
  const std::string out = ::testing::internal::GetCapturedStdout();
  const std::string err = ::testing::internal::GetCapturedStderr();
  // The message may arrive on either stream, so both are captured and searched together.
  EXPECT_NE(std::string::npos, (out + err).find("Capture to the report builder is not available"))
      << out << err;
}

}  // namespace
