// The view widget without a display: the grey hint where no GL context can be made, the
// mouse table, view creation and ownership of the render context; and the rubber band
// on an ordinary widget.
#include <gtest/gtest.h>

#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <memory>

#include "KxDrawContext.h"
#include "KxNavigationHandler.h"
#include "KxQRubberBand.h"
#include "KxView.h"
#include "QtLayerTestSupport.h"
#include "ViewWidgetTestSupport.h"

namespace {

// The manager belongs to the fixture, so it outlives the widgets that the test bodies create on
// it.
class ViewWidgetTest : public qttest::QtTest {
 protected:
  KxViewManager manager{nullptr};
};

TEST_F(ViewWidgetTest, WithoutGLTheWidgetPaintsGreyWithItsHint)
{
  // Qt's offscreen platform has no GL: the context cannot be made and no view attaches.
  KxQAPIViewWidget widget(true, nullptr, "view");
  EXPECT_EQ(nullptr, widget.GetRenderContext());
  KxView view(1);
  EXPECT_FALSE(widget.SetView(&view));
  EXPECT_EQ(nullptr, widget.GetView());
  EXPECT_TRUE(widget.SetView(nullptr));

  widget.resize(200, 100);
  // grab() paints the widget into an image without a screen, so this works on the offscreen
  // platform too.
  const QImage image = widget.grab().toImage();
  EXPECT_EQ(QColor(128, 128, 128), image.pixelColor(0, 0));
  EXPECT_EQ(QColor(128, 128, 128), image.pixelColor(199, 99));
  // "No view" in white, centred: white pixels near the middle row, none at the edges.
  int white = 0, whiteLeft = 0;
  // Scans the 30 rows around the middle and counts white pixels left of x = 60 apart from the
  // others, so text that is not centred would be noticed.
  for (int y = 35; y < 65; y++)
    for (int x = 0; x < 200; x++)
      if (image.pixelColor(x, y) == QColor(255, 255, 255)) (x < 60 ? whiteLeft : white)++;
  EXPECT_GT(white, 10);
  EXPECT_EQ(0, whiteLeft);
}

// One press: all buttons held at that moment, the keyboard modifiers, whether walking is allowed,
// and the navigation mode expected from them.
struct PressCase {
  Qt::MouseButtons buttons;
  Qt::KeyboardModifiers modifiers;
  bool allowWalk;
  int mode;
};

// Left pans and right rotates. Middle, or left and right together, walks; middle zooms instead
// with Shift or where walking is not allowed. Left with middle chooses no mode, and Shift does not
// change what left does.
TEST_F(ViewWidgetTest, MouseButtonsChooseTheNavigationMode)
{
  const PressCase cases[] = {
      {Qt::LeftButton, Qt::NoModifier, true, KxNavigationHandler::kPan},
      {Qt::RightButton, Qt::NoModifier, true, KxNavigationHandler::kRotate},
      {Qt::LeftButton | Qt::RightButton, Qt::NoModifier, true, KxNavigationHandler::kWalk},
      {Qt::MiddleButton, Qt::NoModifier, true, KxNavigationHandler::kWalk},
      {Qt::MiddleButton, Qt::ShiftModifier, true, KxNavigationHandler::kZoom},
      {Qt::MiddleButton, Qt::NoModifier, false, KxNavigationHandler::kZoom},
      {Qt::LeftButton | Qt::MiddleButton, Qt::NoModifier, true, KxNavigationHandler::kNone},
      {Qt::LeftButton, Qt::ShiftModifier, true, KxNavigationHandler::kPan},
  };
  // This widget has a render context even without GL, which lets a view attach on the offscreen
  // platform.
  qttest::SurfaceViewWidget widget(nullptr, "view", &manager);
  widget.resize(100, 100);
  ASSERT_NE(nullptr, widget.GetRenderContext());
  ASSERT_TRUE(widget.CreateView(1));
  KxNavigationHandler* navigation = widget.GetView()->GetNavigationHandler();
  for (const PressCase& c : cases) {
    SCOPED_TRACE(int(c.buttons));
    navigation->SetAllowWalk(c.allowWalk);
    // The event names the left button in every case, even where only the right or middle one is
    // held, so the mode has to come from the set of held buttons.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), Qt::LeftButton, c.buttons,
                      c.modifiers);
    QCoreApplication::sendEvent(&widget, &press);
    EXPECT_EQ(c.mode, navigation->GetMode());
    // A press counts as navigating even when its buttons choose no mode.
    EXPECT_TRUE(navigation->IsNavigating());
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(10, 10), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &release);
    EXPECT_FALSE(navigation->IsNavigating());
    // The release ends the navigation, but the mode it had can still be asked for.
    EXPECT_EQ(c.mode, navigation->GetLastMode());
  }
  // The press still makes the view current when navigation is switched off.
  widget.SetNavigationEnabled(false);
  manager.AddView(new KxView(2));
  // Another view is made current first, so that the press has something to change: the widget's
  // view has ID 1.
  manager.SetCurrentViewByID(2, false);
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(&widget, &press);
  EXPECT_FALSE(navigation->IsNavigating());
  EXPECT_EQ(1, manager.GetCurrentViewID());
}

TEST_F(ViewWidgetTest, CreateDeleteAndActivateViews)
{
  manager.AddView(new KxView(1));
  qttest::SurfaceViewWidget widget(nullptr, "view", &manager);
  widget.resize(120, 80);
  // A visible widget gets its resize event at once, a hidden one only before it is next shown, and
  // the viewport check after the resize below depends on that.
  widget.show();
  // A taken ID is refused and the new view deleted again.
  EXPECT_FALSE(widget.CreateView(1));
  EXPECT_EQ(1, manager.GetNumViews());
  // Read before the view is created, since -1 asks for a free ID and the number is taken
  // afterwards.
  const int free = manager.GetFreeViewID();
  ASSERT_TRUE(widget.CreateView(-1));
  KxView* view = widget.GetView();
  ASSERT_NE(nullptr, view);
  EXPECT_EQ(free, view->GetID());
  // The view draws through the widget's own context, and its viewport already has the widget's
  // size without any resize.
  EXPECT_EQ(widget.GetRenderContext(), view->GetDrawContext()->GetRenderContext());
  int viewport[4];
  view->GetViewport(viewport);
  EXPECT_EQ(120, viewport[2]);
  EXPECT_EQ(80, viewport[3]);
  widget.resize(60, 50);
  view->GetViewport(viewport);
  EXPECT_EQ(60, viewport[2]);
  EXPECT_EQ(50, viewport[3]);

  // Makes the other view current, so the first MakeActive changes something and the second finds
  // nothing left to do: one signal for two calls.
  manager.SetCurrentViewByID(1, false);
  QSignalSpy changed(&widget, &KxQAPIViewWidget::signalActiveViewChanged);
  widget.MakeActive();
  widget.MakeActive();
  EXPECT_EQ(1, changed.count());
  EXPECT_EQ(free, manager.GetCurrentViewID());
  EXPECT_TRUE(view->IsCurrentView());

  widget.DeleteView();
  EXPECT_EQ(nullptr, widget.GetView());
  EXPECT_EQ(1, manager.GetNumViews());
  // Looked up by ID, because the view has been deleted and its pointer must not be used again.
  EXPECT_EQ(nullptr, manager.GetViewByID(free));
}

// Covers the three ways in which a widget and its view part: the view is deleted, the widget is
// deleted, or the view moves to another widget. In each the widget keeps its context, and no
// pointer to the other side may remain.
TEST_F(ViewWidgetTest, OneOwnerForTheRenderContextInEitherOrder)
{
  // View deleted first: the widget lets go of it and still owns its context.
  {
    qttest::SurfaceViewWidget widget(nullptr, "a", &manager);
    ASSERT_TRUE(widget.CreateView(1));
    manager.DeleteView(manager.GetViewByID(1));
    EXPECT_EQ(nullptr, widget.GetView());
    ASSERT_TRUE(widget.GetRenderContext()->IsValid());
    // A second view can attach to the same context, which shows that it did not go away with the
    // first view.
    KxView again(3);
    EXPECT_TRUE(widget.SetView(&again));
  }
  // Widget deleted first: the view keeps no context of it.
  {
    auto widget = std::make_unique<qttest::SurfaceViewWidget>(nullptr, "b", &manager);
    ASSERT_TRUE(widget->CreateView(2));
    KxView* view = widget->GetView();
    widget.reset();
    // The context, the callback and the holder all lead back to the deleted widget, so each one
    // left set would dangle.
    EXPECT_FALSE(view->HasRenderContext());
    EXPECT_EQ(nullptr, view->GetRedrawCallback());
    EXPECT_EQ(nullptr, view->GetHolder());
  }
  // A view moved to another widget is let go by the first.
  qttest::SurfaceViewWidget first(nullptr, "c", &manager), second(nullptr, "d", &manager);
  // View 2 is still in the manager, as deleting its widget in the block above did not delete it.
  KxView* view = manager.GetViewByID(2);
  ASSERT_TRUE(first.SetView(view));
  ASSERT_TRUE(second.SetView(view));
  EXPECT_EQ(nullptr, first.GetView());
  EXPECT_EQ(second.GetRenderContext(), view->GetDrawContext()->GetRenderContext());
  manager.RemoveAllViews();
  EXPECT_EQ(nullptr, second.GetView());
}

// ---------------------------------------------------------------------------------------

class RubberBandTest : public qttest::QtTest {
 public:
  // Builds a grey target of 200 x 100 and, beside it, a button outside its area. The known grey is
  // what the test of the drawn figure relies on, and the window owns both widgets.
  void SetUp() override
  {
    qttest::QtTest::SetUp();
    window = std::make_unique<QWidget>();
    window->resize(300, 200);
    target = new QWidget(window.get());
    target->setGeometry(0, 0, 200, 100);
    target->setAutoFillBackground(true);
    QPalette grey = target->palette();
    grey.setColor(QPalette::Window, QColor(128, 128, 128));
    target->setPalette(grey);
    button = new QPushButton(QStringLiteral("other"), window.get());
    button->setGeometry(210, 10, 80, 30);
    window->show();
    QCoreApplication::processEvents();
  }
  void TearDown() override
  {
    // Deletes the target and the button along with the window, before the base class takes down
    // what it set up.
    window.reset();
    qttest::QtTest::TearDown();
  }
  // Queues the event instead of sending it, since it has to arrive inside the event loop of Run().
  // The table of endings calls this through a RubberBandTest pointer, which protected access would
  // not allow from a derived test, so the members are public.
  void PostMouse(QWidget* to, QEvent::Type type, QPoint at, Qt::MouseButton button,
                 Qt::MouseButtons held)
  {
    QCoreApplication::postEvent(
        to, new QMouseEvent(type, at, to->mapToGlobal(at), button, held, Qt::NoModifier));
  }
  void PostDrag(QPoint to)
  {
    // A move changes no button, so it names none, and the left button appears only among those
    // held.
    PostMouse(target, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
  }

  std::unique_ptr<QWidget> window;
  QWidget* target = nullptr;
  QPushButton* button = nullptr;
};

TEST_F(RubberBandTest, LeftReleaseSucceedsWithTheDraggedRectangle)
{
  KxQRubberBand band;
  PostDrag(QPoint(50, 40));
  PostDrag(QPoint(150, 80));
  PostMouse(target, QEvent::MouseButtonRelease, QPoint(150, 80), Qt::LeftButton, Qt::NoButton);
  // The drag starts at (100, 20) and passes (50, 40) on its way, but only the last position counts
  // for the rectangle.
  EXPECT_TRUE(band.Run(target, 100, 20, true, 1));
  EXPECT_FALSE(band.IsActive());
  EXPECT_EQ(KxIntCoord2D(100, 20), band.GetStartPoint());
  EXPECT_EQ(KxIntCoord2D(150, 80), band.GetCurrentPoint());
  // First corner (smaller x, larger y), second (larger x, smaller y).
  EXPECT_EQ(KxIntRect(100, 80, 150, 20), band.GetRect());
  // The results fit a setter that hands back the mode it replaces: true after the run, then the
  // false just set.
  EXPECT_TRUE(band.SetLineMode(false));
  EXPECT_FALSE(band.SetLineMode(true));
}

TEST_F(RubberBandTest, PointsAreClampedToTheWidget)
{
  KxQRubberBand band;
  PostDrag(QPoint(500, -30));
  PostMouse(target, QEvent::MouseButtonRelease, QPoint(500, -30), Qt::LeftButton, Qt::NoButton);
  EXPECT_TRUE(band.Run(target, -5, 300, false, 2));
  // The target covers x 0 to 199 and y 0 to 99, so (-5, 300) becomes (0, 99) and (500, -30)
  // becomes (199, 0).
  EXPECT_EQ(KxIntCoord2D(0, 99), band.GetStartPoint());
  EXPECT_EQ(KxIntCoord2D(199, 0), band.GetCurrentPoint());
}

// Each ending must make Run() return false, leave the band cancelled and restore the widget's
// picture exactly.
TEST_F(RubberBandTest, EscapeRightReleaseClickAndLostButtonCancel)
{
  struct Ending {
    const char* name;
    std::function<void(RubberBandTest*)> post;
  };
  const Ending endings[] = {
      {"escape",
       [](RubberBandTest* t) {
         QCoreApplication::postEvent(
             t->target, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
       }},
      {"right release",
       [](RubberBandTest* t) {
         t->PostMouse(t->target, QEvent::MouseButtonRelease, QPoint(60, 60), Qt::RightButton,
                      Qt::LeftButton);
       }},
      {"click elsewhere",
       [](RubberBandTest* t) {
         // Press and release both go to the button beside the target. The press ends the drag, and
         // the button must not take the pair as a click of its own, which the spy checks at the
         // end.
         t->PostMouse(t->button, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton,
                      Qt::LeftButton);
         t->PostMouse(t->button, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::LeftButton,
                      Qt::NoButton);
       }},
      {"move without the button",
       [](RubberBandTest* t) {
         // A move with no button held means that the release was never seen, so the drag cannot go
         // on.
         t->PostMouse(t->target, QEvent::MouseMove, QPoint(70, 70), Qt::NoButton, Qt::NoButton);
       }},
  };
  QSignalSpy clicked(button, &QPushButton::clicked);
  // Taken once before any band runs, this is the picture every ending has to bring back.
  const QImage before = target->grab().toImage();
  for (const Ending& ending : endings) {
    SCOPED_TRACE(ending.name);
    KxQRubberBand band;
    PostDrag(QPoint(60, 60));
    QImage during;
    // Seen while the band runs: the figure is drawn over the widget.
    QTimer::singleShot(20, target, [&] { during = target->grab().toImage(); });
    // The picture is taken at 20 ms and the ending follows at 40 ms. Both timers fire inside
    // Run(), which is why they are started before it and may refer to local variables.
    QTimer::singleShot(40, target, [&] { ending.post(this); });
    EXPECT_FALSE(band.Run(target, 10, 10, true, 1));
    EXPECT_TRUE(band.IsCancelled());
    // A null image would mean that the band ended before the first timer fired.
    ASSERT_FALSE(during.isNull());
    EXPECT_NE(before, during);
    // The point lies on the left edge of the rectangle from (10, 10) to (60, 60), and 128 XOR 255
    // is 127.
    EXPECT_EQ(QColor(127, 127, 127), during.pixelColor(10, 30));  // grey XOR white
    // No trace is left.
    EXPECT_EQ(before, target->grab().toImage());
    // Delivers what the ended band left in the queue, so that it cannot reach the band of the next
    // round.
    QCoreApplication::processEvents();
  }
  EXPECT_EQ(0, clicked.count());
}

TEST_F(RubberBandTest, DeletingTheWidgetEndsTheDrag)
{
  KxQRubberBand band;
  PostDrag(QPoint(60, 60));
  // The timer is tied to the window and not to the target, which is deleted while the timer's
  // function runs.
  QTimer::singleShot(20, window.get(), [&] {
    delete target;
    // Leaves no stale pointer in the fixture. The deleted child has also left the window's list,
    // so TearDown does not delete it a second time.
    target = nullptr;
  });
  EXPECT_FALSE(band.Run(target, 10, 10, true, 1));
  EXPECT_FALSE(band.IsActive());
}

}  // namespace
