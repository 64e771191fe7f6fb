// The view widget with a real GL window, on an X display (xvfb-run, label xvfb): what it
// paints against the library's off-screen drawing of the same view, its grey hint, the
// viewport handed over on resize, four live views in the viewports and the rubber band
// over a view. Skipped elsewhere.
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "DataManagerLink.h"
#include "FirstStateFrameSet.h"
#include "KxDataKxFInterface.h"
#include "KxDataManager.h"
#include "KxDatabase.h"
#include "KxDrawContext.h"
#include "KxFrameSet.h"
#include "KxFrameSetManager.h"
#include "KxQAPIViewWidget.h"
#include "KxQRubberBand.h"
#include "KxQVPWidgetContainer.h"
#include "KxQViewports.h"
#include "KxRenderContextWin.h"
#include "KxView.h"
#include "KxViewManager.h"
#include "KxWindowSurface.h"
#include "QtLayerTestSupport.h"

namespace {

// One hexahedron of 2 x 1 x 1 with a nodal scalar.
const char kBlockModel[] = R"(*KxF-1.00

*NODES 1
%WITH_ID
1 0 0 0
2 2 0 0
3 2 1 0
4 0 1 0
5 0 0 1
6 2 0 1
7 2 1 1
8 0 1 1

*ELEMENTS 1
%NODES #1
%WITH_ID
%MAP_NODE_IDS
%HEXAHEDRONS
1 1 2 3 4 5 6 7 8

*RESULTS 2
%WITH_ID
%DIMENSION 1
%PER_NODE #1
1 0
2 1
3 1
4 0
5 0
6 1
7 1
8 0

*PYXANTGEOMETRY 1
%NAME "hexahedra"
%STEP 1
%ELEMENTS
1

*PYXANTSCALAR 1
%NAME "pyxantscalar"
%STEP 1
2
)";

// A view that keeps what it drew: the colour buffer is read before any swap.
class CapturingView : public KxView {
 public:
  explicit CapturingView(int id = 1) : KxView(id) {}
  // Always draws without swapping, reads the picture back and only then does the swap the caller
  // asked for. After a swap the content of the back buffer is undefined, so reading later could
  // give anything.
  bool Draw(bool noSwap, bool interruptible) override
  {
    const bool drawn = KxView::Draw(true, interruptible);
    int width = 0, height = 0;
    GetWindowSize(&width, &height);
    KxRenderContext* context = GetDrawContext()->GetRenderContext();
    // Without a context that can be made current, or with an empty window, nothing is recorded;
    // pixels then keeps the previous picture and sizes does not grow.
    if (context && context->MakeCurrent() && width > 0 && height > 0) {
      pixels.assign(size_t(width) * size_t(height) * 4, 0);
      GLint buffer = GL_BACK;
      // Reads from the buffer that was drawn into, whether that is the back buffer or, without
      // double buffering, the front one.
      glGetIntegerv(GL_DRAW_BUFFER, &buffer);
      glReadBuffer(GLenum(buffer));
      // Rows are packed without padding, which matches the width x height x 4 bytes reserved
      // above.
      glPixelStorei(GL_PACK_ALIGNMENT, 1);
      glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
      // Puts both dimensions in one number, so 180 x 90 becomes 1800090. The two stay separable
      // while the height is below 10000.
      sizes.push_back(width * 10000 + height);
    }
    if (!noSwap) SwapBuffers(false);
    return drawn;
  }
  std::vector<unsigned char> pixels;
  std::vector<int> sizes;  // width * 10000 + height of each drawing
};

// The block model opened through the data manager, as a frame set for a view.
class BlockModel {
 public:
  // Writes the model to a folder of its own, links the managers to each other, opens the file and
  // builds the frame set. Any failing step gives false, and the destructor cleans up after a
  // partial run as well.
  bool Open()
  {
    // mkdtemp replaces the six X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char folder[] = "/tmp/pxviewXXXXXX";
    if (!mkdtemp(folder)) return false;
    directory = folder;
    path = directory + "/block.kxf";
    // The unnamed stream is destroyed at the end of this statement, so the file is flushed and
    // closed before the database opens it.
    std::ofstream(path) << kBlockModel;
    frameSets.SetDisplayLink(&link);
    data.SetUsedResultSource(&frameSets);
    KxDatabase* database = data.OpenDatabase(1, KxString(path.c_str()), nullptr);
    if (!database) return false;
    frameSet = testlinks::GenerateFirstStateFrameSet(frameSets, database, false);
    return frameSet != nullptr;
  }
  ~BlockModel()
  {
    // The frame sets go while the data manager is still alive. The data manager then forgets its
    // result source, because frameSets is declared after it and is therefore destroyed first.
    frameSets.RemoveAllFrameSets();
    data.SetUsedResultSource(nullptr);
    if (path.empty()) return;
    // rmdir removes only an empty folder, so the file has to go first.
    std::remove(path.c_str());
    rmdir(directory.c_str());
  }
  // The data manager takes the built-in interfaces known when it is made.
  bool registered = (KxDataKxFInterface::RegisterBuiltIn(), true);
  // Declared before the link, which holds its address, and so destroyed after it.
  KxDataManager data{nullptr};
  testlinks::DataManagerLink link{&data};
  KxFrameSetManager frameSets{nullptr};
  KxFrameSet* frameSet = nullptr;
  std::string directory, path;
};

class ViewWidgetDisplayTest : public qttest::QtTest {
 protected:
  void SetUp() override
  {
    qttest::QtTest::SetUp();
    // Skipping inside SetUp keeps the test body from running, so the bodies can rely on a real X
    // window.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
      GTEST_SKIP() << "needs an X display (ctest -L xvfb)";
  }
  static bool Shown(QWidget* widget)
  {
    widget->show();
    // The window system exposes a window some time after show(), so painting or grabbing before
    // this returns could find no window to work on.
    return QTest::qWaitForWindowExposed(widget);
  }
  // The widget at that size, shown, with the view attached.
  static bool ShownWithView(KxQAPIViewWidget* widget, int width, int height, KxView* view)
  {
    widget->resize(width, height);
    // The view is attached only if the window was exposed; otherwise the result is false without
    // trying.
    return Shown(widget) && widget->SetView(view);
  }
};

// Draws one view twice with the same camera, first in the widget's window and then in an
// off-screen context of the same size, and compares the pixels. Moving one view between the
// contexts keeps frame, fit and colours equal, so differences can come only from the drawing.
TEST_F(ViewWidgetDisplayTest, PaintsWhatTheOffscreenDrawingShowsOnADisplay)
{
  BlockModel model;
  ASSERT_TRUE(model.Open());
  const int w = 160, h = 120;
  KxQAPIViewWidget widget(true, nullptr, "view");
  widget.resize(w, h);
  ASSERT_TRUE(Shown(&widget));
  ASSERT_NE(nullptr, widget.GetRenderContext());
  ASSERT_NE(nullptr, widget.GetRenderContext()->GetWindowSurface());
  EXPECT_TRUE(widget.GetRenderContext()->IsDoubleBuffered());

  CapturingView view;
  view.AddFrameSet(model.frameSet);
  view.SetCurrentFrameIndex(0, 0);
  ASSERT_TRUE(widget.SetView(&view));
  view.FitToView(false);
  // repaint() paints before it returns, so the captured pixels are there for the next line.
  widget.repaint();
  ASSERT_EQ(size_t(w) * h * 4, view.pixels.size());
  // A copy is needed, as the second drawing overwrites the view's own buffer.
  const std::vector<unsigned char> onScreen = view.pixels;

  // The same view drawn off screen by the library.
  ASSERT_TRUE(widget.SetView(nullptr));
  auto* context = new KxRenderContextWin;  // owned by the view
  ASSERT_TRUE(context->Create(w, h, 24, 24));
  view.SetRenderContext(context);
  // No widget is attached any more to pass on a size, so the viewport is set by hand.
  view.SetViewport(0, 0, w, h);
  view.Draw(true, false);
  ASSERT_EQ(onScreen.size(), view.pixels.size());
  size_t differing = 0, model_ = 0;
  for (size_t i = 0; i < onScreen.size(); i += 4) {
    bool differs = false;
    // A channel may be off by up to 8 of 255 to allow for rounding between the two contexts. Alpha
    // is not compared.
    for (size_t c = 0; c < 3; c++) differs |= std::abs(onScreen[i + c] - view.pixels[i + c]) > 8;
    differing += differs;
    // The first pixel read, a corner of the picture, serves as the background colour; whatever
    // differs from it counts as model.
    model_ += onScreen[i] != onScreen[0] || onScreen[i + 1] != onScreen[1] ||
              onScreen[i + 2] != onScreen[2];
  }
  // Of 19200 pixels more than 960 must belong to the model and fewer than 96 may differ. Without
  // the first limit two blank pictures would pass.
  EXPECT_GT(model_, size_t(w * h / 20)) << "the model covers part of the picture";
  EXPECT_LT(differing, size_t(w * h / 200));
  view.RemoveFrameSets(0);
}

TEST_F(ViewWidgetDisplayTest, WithoutAViewItIsGreyOnADisplay)
{
  KxQAPIViewWidget widget(true, nullptr, "view");
  widget.resize(120, 80);
  ASSERT_TRUE(Shown(&widget));
  ASSERT_NE(nullptr, widget.GetRenderContext());
  qttest::ProcessFor(100);
  // What the X server shows in the window, not only what Qt would paint.
  const QImage image = widget.screen()->grabWindow(widget.winId()).toImage();
  // The grabbed image has the widget's logical size only at a device pixel ratio of 1, which the
  // pixel positions below rely on too.
  ASSERT_EQ(QSize(120, 80), image.size());
  EXPECT_EQ(QColor(128, 128, 128), image.pixelColor(2, 2));
  EXPECT_EQ(QColor(128, 128, 128), image.pixelColor(117, 77));
  int white = 0;
  // Row 40 is the middle of the 80 rows, where the centred hint lies.
  for (int x = 0; x < 120; x++) white += image.pixelColor(x, 40) == QColor(255, 255, 255);
  EXPECT_GT(white, 0) << "the hint text";
}

TEST_F(ViewWidgetDisplayTest, ResizeHandsTheViewportOverBeforeTheRepaintOnADisplay)
{
  KxQAPIViewWidget widget(true, nullptr, "view");
  CapturingView view;
  ASSERT_TRUE(ShownWithView(&widget, 100, 80, &view));
  qttest::ProcessFor(50);
  // Forgets the drawings made at 100 x 80, so that each size recorded from here on must be the new
  // one.
  view.sizes.clear();
  widget.resize(180, 90);
  qttest::ProcessFor(100);
  ASSERT_FALSE(view.sizes.empty());
  for (int size : view.sizes) EXPECT_EQ(180 * 10000 + 90, size);
  int viewport[4];
  view.GetViewport(viewport);
  EXPECT_EQ(180, viewport[2]);
  EXPECT_EQ(90, viewport[3]);

  // The view's redraw requests reach the widget: a repaint now, or one later.
  view.sizes.clear();
  view.Redraw(true);
  // Redraw(true) has drawn by the time it returns, while Redraw(false) only asks for a repaint:
  // the count stays at 1 until the event loop runs and then becomes 2.
  EXPECT_EQ(1u, view.sizes.size());
  view.Redraw(false);
  EXPECT_EQ(1u, view.sizes.size());
  qttest::ProcessFor(50);
  EXPECT_EQ(2u, view.sizes.size());
}

// Puts views 1 to 4 into the four viewports of configuration 8, each with its own GL window, and
// clicks into the last. The click must change both the manager's current view and the frame shown
// around the viewport.
TEST_F(ViewWidgetDisplayTest, FourLiveViewsAndTheClickedOneIsFramedOnADisplay)
{
  KxViewManager manager(nullptr);
  for (int id = 1; id <= 4; id++) manager.AddView(new CapturingView(id));
  manager.SetCurrentViewByID(1, false);
  KxQViewports viewports(nullptr);
  viewports.resize(400, 300);
  ASSERT_TRUE(viewports.SetConfiguration(8, &manager, false));
  ASSERT_TRUE(Shown(&viewports));
  qttest::ProcessFor(50);
  for (int i = 0; i < 4; i++) {
    SCOPED_TRACE(i);
    KxQAPIViewWidget* widget = viewports.GetViewWidget(i);
    ASSERT_NE(nullptr, widget->GetRenderContext());
    ASSERT_NE(nullptr, widget->GetView());
    EXPECT_EQ(i + 1, widget->GetView()->GetID());
    // The cast holds because every view in this manager was created as a CapturingView above.
    EXPECT_FALSE(static_cast<CapturingView*>(widget->GetView())->sizes.empty()) << "drawn";
  }
  QTest::mouseClick(viewports.GetViewWidget(3), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
  EXPECT_EQ(4, manager.GetCurrentViewID());
  for (int i = 0; i < 4; i++) EXPECT_EQ(i == 3, viewports.GetContainer(i)->IsActive()) << i;
  viewports.DestroyLayout();
  // Taking the layout down deletes widgets only; the views stay with the manager.
  EXPECT_EQ(4, manager.GetNumViews());
}

TEST_F(ViewWidgetDisplayTest, RubberBandOverAViewOnADisplay)
{
  KxQAPIViewWidget widget(true, nullptr, "view");
  CapturingView view;
  ASSERT_TRUE(ShownWithView(&widget, 200, 150, &view));
  // The band runs an event loop of its own and does not return before the drag ends, so the events
  // are queued beforehand and delivered inside that call. Qt deletes posted events, hence the new.
  auto post = [&](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    QCoreApplication::postEvent(
        &widget, new QMouseEvent(type, at, widget.mapToGlobal(at), button, held, Qt::NoModifier));
  };
  KxQAPIViewRubberBand band;
  post(QEvent::MouseMove, QPoint(120, 100), Qt::NoButton, Qt::LeftButton);
  post(QEvent::MouseButtonRelease, QPoint(120, 100), Qt::LeftButton, Qt::NoButton);
  EXPECT_TRUE(band.RunRectangle(&widget, 20, 30));
  // The rectangle gives the corner with smaller x and larger y first, so a drag from (20, 30) to
  // (120, 100) becomes 20, 100, 120, 30.
  EXPECT_EQ(KxIntRect(20, 100, 120, 30), band.GetRect());

  post(QEvent::MouseMove, QPoint(50, 60), Qt::NoButton, Qt::LeftButton);
  // A right release while the left button is still held cancels the drag.
  post(QEvent::MouseButtonRelease, QPoint(50, 60), Qt::RightButton, Qt::LeftButton);
  EXPECT_FALSE(band.RunLine(&widget, 10, 10));
  EXPECT_FALSE(band.IsActive());
}

TEST_F(ViewWidgetDisplayTest, DeletingTheViewWidgetDuringADragEndsItOnADisplay)
{
  auto* widget = new KxQAPIViewWidget(true, nullptr, "view");
  CapturingView view;
  ASSERT_TRUE(ShownWithView(widget, 200, 150, &view));
  QCoreApplication::postEvent(
      widget,
      new QMouseEvent(QEvent::MouseMove, QPoint(60, 60), widget->mapToGlobal(QPoint(60, 60)),
                      Qt::NoButton, Qt::LeftButton, Qt::NoModifier));
  // Fires inside the band's event loop, after the queued move, so the widget disappears in the
  // middle of the drag. Both the band and the view have to drop their pointers to it.
  QTimer::singleShot(30, [&] { delete widget; });
  KxQAPIViewRubberBand band;
  EXPECT_FALSE(band.RunRectangle(widget, 10, 10));
  EXPECT_FALSE(band.IsActive());
  EXPECT_FALSE(view.HasRenderContext());
}

}  // namespace
