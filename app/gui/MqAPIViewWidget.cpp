/*
 * Turns Qt events on a 3D view widget into drawing, camera navigation, picking and locator drags.
 * A press activates the view, then starts a rubber band, a locator drag (Shift and Control
 * together) or a navigation. The release ends these and, if the pointer hardly moved, handles the
 * gesture as a click whose effect depends on the view manager's interaction mode. Changes to the
 * model go through the command handler or an object class, either of which may run code that
 * destroys the widget or its view, so handlers hold a QPointer to themselves and check it
 * afterwards. Painting switches between the GL context and a Qt-painted hint, driven by a count of
 * failed draws.
 */
#include "MqAPIViewWidget.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWheelEvent>
#include <cmath>
#include <new>
#include <vector>

#include "KxFrame.h"
#include "KxFrameSetPartAttributes.h"
#include "KxLocators.h"
#include "KxNavigationCube.h"
#include "KxNavigationHandler.h"
#include "KxPart.h"
#include "KxPartitioner.h"
#include "KxQApplication.h"
#include "KxQBusyGuard.h"
#include "KxQIconStrip.h"
#include "KxQPopupMenu.h"
#include "KxQRubberBand.h"
#include "KxQString.h"
#include "KxRenderContextWin.h"
#include "KxSelection.h"
#include "KxSelectionManager.h"
#include "MqCMPart.h"
#include "MqCMSelection.h"
#include "MqCMSet.h"
#include "MqCMView.h"
#include "MqCommandHandler.h"
#include "MqGlobals.h"
#include "MqMainWindow.h"
#include "MqObjectClass.h"
#include "MqPropVal.h"
#include "MqPropertiesObject.h"
#include "MqSettings.h"
#include "MqUILink.h"
#include "MqView.h"
#include "MqViewCase.h"
#include "MqViewCaseOCManager.h"
#include "MqViewManager.h"

namespace {

// Modifier bits of the combined button state. They lie above the three mouse button bits, which
// the code masks with 7, so one int carries both.
const int kShift = 0x100;
const int kControl = 0x200;

// Whether continuous picking reports to the status bar; shared by all view widgets.
bool g_bReportingPicks = false;

// Null when there is no case, when the case has no class manager, or when the manager finds no
// such class, so callers need a single test.
MqObjectClass* MqWidgetCaseClass(const MqViewCase* viewCase, int type)
{
  return viewCase && viewCase->GetOCManager() ? viewCase->GetOCManager()->GetClass(type) : nullptr;
}

// Passing no button leaves just modifiers in the state, and the mask then drops keys such as Alt.
// The result can be compared with kShift or kControl for "this key alone".
int MqModifierBits(Qt::KeyboardModifiers modifiers)
{
  return KxQApplication::ToButtonState(Qt::NoButton, modifiers) & (kShift | kControl);
}

// Coordinates above 2.99e38 mark an undefined point. A NaN fails the comparisons too and so counts
// as undefined.
bool MqPointDefined(const KxVector& p)
{
  return p.x <= 2.99e38f && p.y <= 2.99e38f && p.z <= 2.99e38f;
}

// The cursor cell and hot spot of each of the fourteen cursors (-1: the cell's centre).
struct MqCursorCell {
  int cell;
  int hotX;
  int hotY;
};
// Indexed by cursor number. Entries 0 to 3 must stay in the order of the navigation modes, because
// UpdateCursor uses the mode itself as the index. Several numbers share a cell: 6 and 11 both show
// cell 7.
const MqCursorCell kCursorCells[MqAPIViewWidget::kNumCursors] = {
    {6, -1, -1}, {3, -1, -1}, {5, -1, -1}, {4, -1, -1},  {0, 9, 9},   {2, 9, 9},   {7, 10, 10},
    {8, 10, 10}, {1, 9, 9},   {9, 10, 10}, {10, 10, 10}, {7, 10, 10}, {9, 10, 10}, {10, 10, 10}};

}  // namespace

QCursor MqAPIViewWidget::GetCursorPicture(int index)
{
  // An index outside the table gives Qt's default cursor instead of reading past the array.
  if (index < 0 || index >= kNumCursors) return QCursor();
  const MqCursorCell& c = kCursorCells[index];
  return KxQGetCursor(KxQCursorRef(&kMqViewCursorStrip, c.cell, c.hotX, c.hotY));
}

MqAPIViewWidget::MqAPIViewWidget(QWidget* parent, const char* name)
    : KxQAPIViewWidget(false, parent, name)
{
  // Without a settings object the member keeps its initial value.
  if (MqSettings* settings = MqGetSettings())
    settings->ReadBool(KxString(u"Preferences/MouseWheelZoomToCursor"), &m_bWheelZoomToCursor);
  if (auto* application = qobject_cast<KxQApplication*>(QCoreApplication::instance()))
    connect(application, &KxQApplication::signalKeyboardModifiersChanged, this,
            &MqAPIViewWidget::slotKeyboardModifiersChanged);
  setAcceptDrops(false);
  setFocusPolicy(Qt::ClickFocus);
  // Without tracking, Qt sends move events just while a button is down, and both the hover pick
  // report and the navigation cube need them at other times too.
  setMouseTracking(true);
  SetCursorIndex(6);
}

MqAPIViewWidget::~MqAPIViewWidget()
{
  // Detaches the view first, so that it is not left pointing at a destroyed widget.
  SetView(nullptr);
}

bool MqAPIViewWidget::CreateOffscreenContext()
{
  // An existing context is kept, and the call reports false because nothing was created.
  if (m_pRenderContext) return false;
  auto* context = new (std::nothrow) KxRenderContextWin;
  if (!context || !context->Create(16, 16, 24, 24)) {
    delete context;
    return false;
  }
  context->SetAutoDelete(false);
  m_pRenderContext = context;
  return true;
}

// Borrows a context from elsewhere. It is accepted if it is valid and offscreen and this widget
// has none yet. The ownership flag is cleared, so the lender has to keep the context alive while
// the widget uses it.
bool MqAPIViewWidget::ShareOffscreenContext(KxRenderContextWin* context)
{
  if (m_pRenderContext || !context || !context->IsValid() || !context->IsOffscreen()) return false;
  m_pRenderContext = context;
  m_bOwnsRenderContext = false;
  return true;
}

// Null both without a view and with a view of another class, so one null test in the callers
// covers both cases.
MqView* MqAPIViewWidget::GetMqView() const
{
  return dynamic_cast<MqView*>(m_pView);
}

bool MqAPIViewWidget::SetView(KxView* view)
{
  MqView* old = GetMqView();
  // A view that has meanwhile been given to another widget keeps that link; the link is cut if it
  // still leads here.
  if (old && old != view && old->GetWidget() == this) old->SetWidget(nullptr);
  // Failures of the previous view must not use up the retries of the new one.
  m_iDrawFailures = 0;
  const bool attached = KxQAPIViewWidget::SetView(view);
  // Has to follow the base class call, since the choice between GL and Qt painting depends on the
  // attached view.
  SyncPaintOnScreen();
  auto* mqView = dynamic_cast<MqView*>(view);
  if (!attached || !mqView) return attached;
  mqView->SetWidget(this);
  if (MqViewManager* manager = MqGetViewManager()) {
    // Detection needs a view's draw context, so it waits for a view to be attached and is skipped
    // once the default is known.
    if (!manager->IsFastDrawingDefaultKnown())
      manager->DetectFastDrawingDefault(mqView->GetDrawContext());
    // A view with its own fast drawing setting keeps it; others take the manager's default.
    if (!mqView->IsFastSingleFrameOwn())
      mqView->SetFastSingleFrame(false, manager->GetFastDrawingDefault());
    manager->ApplyFastDrawingDefault();
    manager->ApplyShaderSupport();
  }
  return attached;
}

// Maps the held buttons to a navigation. Bit 4 wins over the others, so states 4 to 7 zoom, as
// does 3 (bits 1 and 2 together); 1 pans and 2 rotates. Modifier bits are masked off, so Shift or
// Control does not change the result.
int MqAPIViewWidget::NavigationFromButtons(int buttonState) const
{
  MqView* view = GetMqView();
  if (!view) return KxNavigationHandler::kNone;
  int operation = KxNavigationHandler::kNone;
  const int buttons = buttonState & 7;
  if (buttons & 4)
    operation = KxNavigationHandler::kZoom;
  else if (buttons == 1)
    operation = KxNavigationHandler::kPan;
  else if (buttons == 2)
    operation = KxNavigationHandler::kRotate;
  else if (buttons == 3)
    operation = KxNavigationHandler::kZoom;
  // Zoom and walk share the same buttons; the view's setting decides which one they mean.
  if (operation == KxNavigationHandler::kZoom && !view->IsZoomNavigation())
    operation = KxNavigationHandler::kWalk;
  return operation;
}

void MqAPIViewWidget::SetCursorIndex(int index)
{
  // Called on mouse and key events, so an unchanged index returns before a cursor is built again.
  if (index == m_iCursor) return;
  m_iCursor = index;
  setCursor(GetCursorPicture(index));
}

// Picks the cursor by priority: a running navigation, then the interaction mode, then object
// selection, then the default 6. A negative argument means that the modifiers are asked from Qt
// here.
void MqAPIViewWidget::UpdateCursor(int modifiers)
{
  if (modifiers < 0) modifiers = MqModifierBits(QApplication::keyboardModifiers());
  KxNavigationHandler* navigation = m_pView ? m_pView->GetNavigationHandler() : nullptr;
  if (navigation && navigation->IsNavigating()) {
    const int operation = navigation->GetMode();
    // Navigation modes 0 to 3 are cursor numbers as they stand; another mode leaves the current
    // cursor in place.
    if (operation >= 0 && operation <= 3) SetCursorIndex(operation);
    return;
  }
  MqViewManager* manager = MqGetViewManager();
  const int mode = manager ? manager->GetInteractionMode() : 0;
  // Indexed by interaction mode. Entry 0 is a filler, as mode 0 is handled by the branches below.
  // The rubber band modes 2 to 5 share cursor 8.
  static const int kModeCursors[12] = {-1, 7, 8, 8, 8, 8, 6, 9, 10, 11, 12, 13};
  if (mode >= 1 && mode <= 11) {
    SetCursorIndex(kModeCursors[mode]);
  } else if (manager && manager->GetObjectSelection()) {
    // Shift alone shows the cursor for adding to the selection, matching the click, where Shift is
    // passed on as the add flag. With Control held as well it is the plain selection cursor.
    SetCursorIndex((modifiers & (kShift | kControl)) == kShift ? 5 : 4);
  } else {
    SetCursorIndex(6);
  }
}

// ---- painting

void MqAPIViewWidget::PaintHint(const QString& text)
{
  // While the program is busy the text is replaced by an empty one, so a half-finished state is
  // not described to the user.
  KxQAPIViewWidget::PaintHint(KxQBusyGuard::GetBusyCount() > 0 ? QString() : text);
}

bool MqAPIViewWidget::DrawsWithGL() const
{
  // On X a window that the GL context draws into shows no Qt painting: every view draws
  // itself, also one without a model; the grey hint is for no view and failed draws.
  MqView* view = GetMqView();
  // Once the failures reach the limit this turns false, which sends the next paint to the hint.
  // Resetting the counter turns GL drawing on again.
  return view && m_iDrawFailures < kMaxDrawRetries;
}

bool MqAPIViewWidget::PaintsOnScreen() const
{
  // The GL context owns the window's pixels from the view's first draw there on; before,
  // the grey hint goes through Qt's own painting.
  return DrawsWithGL() || m_bGLOwnsWindow;
}

void MqAPIViewWidget::SyncPaintOnScreen()
{
  const bool onScreen = PaintsOnScreen();
  // Changes the attribute when it differs, so repeated calls cost nothing.
  if (testAttribute(Qt::WA_PaintOnScreen) != onScreen) setAttribute(Qt::WA_PaintOnScreen, onScreen);
}

void MqAPIViewWidget::paintEvent(QPaintEvent*)
{
  if (!IsPaintAllowed()) return;
  // Once the program is on its way down nobody sees another picture: the paints Qt still
  // delivers before the event loop ends (a command file run without a display ends with a
  // window's worth of them) would only cost the GL driver's set-up of every view's context.
  if (const MqCommandHandler* handler = MqGetCommandHandler();
      handler && handler->IsExitRequested())
    return;
  MqView* view = GetMqView();
  const bool drawsGL = DrawsWithGL();
  // The attribute can be out of date here, as the conditions behind it change between paints. It
  // is corrected and a new paint requested. A GL draw waits for that paint, while a hint is also
  // painted in this one.
  if (testAttribute(Qt::WA_PaintOnScreen) != PaintsOnScreen()) {
    SyncPaintOnScreen();
    update();
    if (drawsGL) return;
  }
  if (drawsGL) {
    if (view->Draw(false, false)) {
      m_iDrawFailures = 0;
      return;
    }
    // A draw that keeps failing is retried a few times in a row, one at a time, then
    // the hint says so until something else asks for a repaint.
    m_iDrawFailures++;
    // The flag keeps a single retry in the queue, however many paint events arrive before the
    // timer fires.
    if (!m_bRepaintRetryPending && m_iDrawFailures < kMaxDrawRetries) {
      m_bRepaintRetryPending = true;
      QTimer::singleShot(0, this, &MqAPIViewWidget::slotInvalidateTimerReceived);
    } else if (m_iDrawFailures >= kMaxDrawRetries) {
      // Giving up needs one more paint event: by then DrawsWithGL is false and the hint is
      // painted.
      update();
    }
    return;
  }
  if (!view) {
    PaintHint(QString());
    return;
  }
  // Getting here with a view means that drawing was given up. A view with content says so; one
  // without content gets advice on how to assign some.
  if (m_iDrawFailures >= kMaxDrawRetries && view->HasContent()) {
    PaintHint(tr("The view could not be drawn."));
    return;
  }
  MqViewCase* viewCase = view->GetViewCase();
  if (viewCase) {
    const QString name = KxQToQString(viewCase->GetName());
    PaintHint(tr("No database in %1.\nRight click and select \"Assign Analysis File->\" to assign "
                 "a database to %2,\nor select \"Assign Case->\" to show another case in this "
                 "view.")
                  .arg(name, name));
  } else {
    PaintHint(tr("No case selected. Select \"Assign Case->\" to show a case in this view."));
  }
}

void MqAPIViewWidget::Redraw(bool immediate)
{
  // A redraw asked for by the library tries drawing again, also after failures.
  m_iDrawFailures = 0;
  // Clearing the counter may switch the view back to GL drawing, so the paint attribute must
  // follow before the base class redraws.
  SyncPaintOnScreen();
  KxQAPIViewWidget::Redraw(immediate);
}

void MqAPIViewWidget::slotInvalidateTimerReceived()
{
  // Cleared before repaint, which paints at once: a draw that fails in there must be able to queue
  // the next retry.
  m_bRepaintRetryPending = false;
  repaint();
}

// Does one spin step, then queues itself with a zero timer, so other events are handled between
// steps. The chain ends when the view stops spinning or has no navigation handler.
void MqAPIViewWidget::slotSpinTimer()
{
  MqView* view = GetMqView();
  KxNavigationHandler* navigation = view ? view->GetNavigationHandler() : nullptr;
  if (!navigation) return;
  navigation->SpinStep(true);
  if (view->GetSpin()) QTimer::singleShot(0, this, &MqAPIViewWidget::slotSpinTimer);
}

// ---- picking

bool MqAPIViewWidget::PickAt(int x, int y, KxPickResult* result)
{
  const int pixel[2] = {x, y};
  // True means at least one item, so callers take the first item without testing for it.
  return m_pView && m_pView->PickPixel(pixel, result, false, false, 2) && result->GetNumItems() > 0;
}

// Puts the rotation point at the mean of what is hit at the window centre and at four points
// around it. In an 800 by 600 window these are (400, 300), (320, 250), (480, 250), (480, 350) and
// (320, 350). Several samples still find a model that has a hole in the middle.
bool MqAPIViewWidget::ComputeRotationPoint()
{
  MqView* view = GetMqView();
  KxNavigationHandler* navigation = view ? view->GetNavigationHandler() : nullptr;
  if (!navigation) return false;
  int w = 0, h = 0;
  view->GetWindowSize(&w, &h);
  const int cx = w / 2, cy = h / 2;
  const int points[5][2] = {
      {cx, cy}, {cx - 80, cy - 50}, {cx + 80, cy - 50}, {cx + 80, cy + 50}, {cx - 80, cy + 50}};
  KxVector sum(0.0f, 0.0f, 0.0f);
  int hits = 0;
  for (const auto& p : points) {
    KxPickResult result;
    if (!PickAt(p[0], p[1], &result)) continue;
    const KxVector& point = result.GetFirstItem()->intersectPoint;
    // A hit without a defined position would spoil the sum, so it is not counted either.
    if (!MqPointDefined(point)) continue;
    sum = sum + point;
    hits++;
  }
  // With no hit the previous rotation point stays, and the division below cannot be by zero.
  if (hits == 0) return false;
  return navigation->SetRotationPoint(sum * (1.0f / float(hits)), 255);
}

void MqAPIViewWidget::SelectObjectAt(int x, int y, bool add)
{
  MqView* view = GetMqView();
  MqViewCase* viewCase = view ? view->GetViewCase() : nullptr;
  if (!viewCase || !viewCase->GetDatabase()) return;
  KxPickResult result;
  int changed = 0;
  // A miss is handed to the parts class with index -1 and selection off, and the outcome is
  // reported like that of a hit.
  if (!PickAt(x, y, &result)) {
    if (MqObjectClass* parts = MqWidgetCaseClass(viewCase, 8))
      changed = parts->SelectObject(-1, false, false, true);
  } else {
    const KxPickItem* item = result.GetFirstItem();
    // The object class of each kind of picked item: parts by their part ID, iso-surfaces
    // (1), cut planes (2) and iso-volumes (4) by the ID of their object.
    static const int kClassOfKind[5] = {8, 64, 32, 0, 8192};
    const int kind = item->ubPartType;
    // A picked cut plane has kind 2 and so leads to class 32. Kind 3 and kinds from 5 up give 0,
    // and the click is then ignored.
    const int type = kind < 5 ? kClassOfKind[kind] : 0;
    const int id = kind == 0 ? item->part.iID : item->partTypeItem.iID;
    MqObjectClass* objects = type ? MqWidgetCaseClass(viewCase, type) : nullptr;
    const int index = objects ? objects->FindPropertiesObjectIndex(id) : -1;
    if (index < 0) return;
    // Clicking a selected object deselects it whether or not add is set. For an unselected one,
    // add is passed on to the class.
    if (objects->IsObjectSelected(index))
      changed = objects->SelectObject(index, false, true, true);
    else
      changed = objects->SelectObject(index, true, add, true);
  }
  if (MqUILink* link = MqGetUILink()) link->ObjectSelectionChanged(changed);
}

void MqAPIViewWidget::PickItemAt(int x, int y)
{
  KxRaySpecification ray;
  const int pixel[2] = {x, y};
  MqCommandHandler* commands = MqGetCommandHandler();
  if (!m_pView || !commands || !m_pView->GetPickRay(pixel, &ray, false)) return;
  // The pick command may run code that deletes this widget, so it is checked before the update.
  QPointer<MqAPIViewWidget> self(this);
  commands->GetSelectionModule().Pick(ray.rayPoint, ray.rayVect);
  if (self) update();
}

// Shows what lies under the pointer in the status bar while continuous picking is on and object
// selection is off. The shared flag remembers that a report is showing, so switching picking off
// clears the text once instead of wiping other messages on later mouse moves.
void MqAPIViewWidget::ReportPick(int x, int y)
{
  MqView* view = GetMqView();
  MqViewManager* manager = MqGetViewManager();
  MqUILink* link = MqGetUILink();
  if (!view || !manager) return;
  const bool wanted = view->GetContinuousPicking() && !manager->GetObjectSelection();
  if (!g_bReportingPicks) {
    if (!wanted) return;
    g_bReportingPicks = true;
  } else if (!wanted) {
    g_bReportingPicks = false;
    if (link) link->ShowStatusMessage(KxString(u""));
    return;
  }
  KxRaySpecification ray;
  KxPickResult result;
  const int pixel[2] = {x, y};
  KxString message(u"No hit!");
  if (view->GetPickRay(pixel, &ray, false) && view->PickRay(&ray, &result, false, false, 2) &&
      result.GetNumItems() > 0) {
    const KxPickItem* item = result.GetFirstItem();
    // A hit without a defined position leaves the last message standing.
    if (!MqPointDefined(item->intersectPoint)) return;
    KxString text;
    MqViewCase* viewCase = view->GetViewCase();
    // A negative ID means the hit belongs to no part, so the message holds the coordinates without
    // a name.
    if (viewCase && item->part.iID >= 0) viewCase->GetHoverText(*item, text);
    if (!text.IsEmpty()) text += KxString(u" - ");
    const KxVector& p = item->intersectPoint;
    message = text + KxString::Formatted(u"Intersection point (%f, %f, %f)", double(p.x),
                                         double(p.y), double(p.z));
  }
  if (link) link->ShowStatusMessage(message);
}

// Activates by name through the command handler. Other code may run in the process, so the caller
// checks the widget and the view again.
void MqAPIViewWidget::ActivateView()
{
  MqCommandHandler* commands = MqGetCommandHandler();
  if (commands && m_pView) commands->GetViewModule().Activate(m_pView->GetName(), false);
}

// ---- mouse

void MqAPIViewWidget::RunRubberBand(int mode, int x, int y)
{
  MqView* view = GetMqView();
  MqViewManager* manager = MqGetViewManager();
  MqCommandHandler* commands = MqGetCommandHandler();
  SetCursorIndex(8);
  QPointer<MqAPIViewWidget> self(this);
  KxQAPIViewRubberBand band;
  // Blocks until the band ends; events are handled meanwhile.
  const bool made = band.RunRectangle(this, x, y);
  // The widget or its view may have gone while the band ran its own event loop.
  if (!self || GetMqView() != view || !view) return;
  const KxIntRect r = band.GetRect();
  if (made && mode == 2) {
    const int rect[4] = {r.x0, r.y0, r.x1, r.y1};
    if (view->ZoomToRectangle(rect)) {
      // The look-at left pending by the zoom is flushed before the view is painted.
      if (commands) commands->FlushPendingLookAt();
      repaint();
    }
  } else if (made && (mode == 3 || mode == 4) && commands) {
    // Modes 3 and 4 turn the rectangle into bounding planes and add or remove the region they
    // enclose in the set module.
    int p0[2] = {r.x0, r.y0}, p1[2] = {r.x1, r.y1};
    KxPartitionerPlanes planes;
    if (view->BuildAreaPlanes(p0, p1, 4, &planes, false)) {
      if (mode == 3)
        commands->GetSetModule().AddRegion(planes);
      else
        commands->GetSetModule().RemoveRegion(planes);
    }
  } else if (made && mode == 5) {
    int p0[2] = {r.x0, r.y0}, p1[2] = {r.x1, r.y1};
    KxPartitionerPlanes planes;
    KxFrame* frame = view->GetCurrentFrame();
    MqObjectClass* parts = MqWidgetCaseClass(view->GetViewCase(), 8);
    if (frame && parts && view->BuildAreaPlanes(p0, p1, 4, &planes, false)) {
      std::vector<int> indices;
      for (int i = 0; i < frame->GetNumParts(); i++) {
        KxPart* part = frame->GetPart(i);
        KxFrameSetPartAttributes* attributes = part ? part->GetAttributes() : nullptr;
        // The band selects visible parts inside the planes; hidden ones are skipped, so nothing
        // unseen gets selected.
        if (!attributes || !attributes->IsVisible() || !part->IsInsidePartitioner(planes)) continue;
        const int index = parts->FindPropertiesObjectIndex(part->GetPartID().b);
        // Parts without an entry in the class have no index to select and are left out.
        if (index >= 0) indices.push_back(index);
      }
      const int changed = parts->SelectObjects(indices, true, true, true);
      if (MqUILink* link = MqGetUILink()) link->ObjectSelectionChanged(changed);
    }
  }
  if (!self) return;
  if (manager) {
    // Runs also when no rectangle was made, so the tool ends after one band and an abandoned band
    // does not leave the mode on.
    manager->CancelInteraction();
    if (mode == 2) manager->SyncNavigation(view);
  }
  UpdateCursor();
}

void MqAPIViewWidget::mousePressEvent(QMouseEvent* event)
{
  MqView* view = GetMqView();
  MqViewManager* manager = MqGetViewManager();
  if (!view || !manager) return;
  QPointer<MqAPIViewWidget> self(this);
  const int x = event->x(), y = event->y();
  // A press in another view first makes that view current, so the commands that follow act on the
  // view under the pointer.
  if (manager->GetCurrentViewID() != view->GetID()) {
    ActivateView();
    if (!self || GetMqView() != view) return;
    emit signalActiveViewChanged();
  }
  ReportPick(x, y);
  // Cleared up front, so a press that becomes a rubber band or a locator drag is not taken for a
  // click at the release.
  m_bPressPending = false;
  const int mode = manager->GetInteractionMode();
  if (event->button() == Qt::LeftButton && mode >= 2 && mode <= 5) {
    RunRubberBand(mode, x, y);
    return;
  }
  const int state = KxQApplication::ToButtonState(event->buttons(), event->modifiers());
  if ((state & (kShift | kControl)) == (kShift | kControl)) {
    BeginLocatorDrag(x, y);
  } else {
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) {
      m_bPressPending = true;
      m_aiPressPosition[0] = x;
      m_aiPressPosition[1] = y;
    }
    const int operation = NavigationFromButtons(state);
    KxNavigationHandler* navigation = view->GetNavigationHandler();
    if (operation != KxNavigationHandler::kNone && navigation) {
      // With automatic rotation points a new navigation picks a fresh one. A rotation straight
      // after another keeps the old point, so the model does not change its pivot between two
      // strokes.
      if (view->GetAutoRotationPoint() &&
          !(operation == KxNavigationHandler::kRotate &&
            navigation->GetLastMode() == KxNavigationHandler::kRotate))
        ComputeRotationPoint();
      navigation->BeginNavigation(operation, x, y);
    }
  }
  UpdateCursor(state & (kShift | kControl));
}

void MqAPIViewWidget::mouseMoveEvent(QMouseEvent* event)
{
  MqView* view = GetMqView();
  if (!view) return;
  const int x = event->x(), y = event->y();
  KxNavigationHandler* navigation = view->GetNavigationHandler();
  KxNavigationCube* cube = view->GetNavigationCube();
  // The cube gets hover moves between navigations and not during one.
  if (cube && cube->IsVisible() && navigation && !navigation->IsNavigating())
    cube->OnMouseMove(x, y);
  const int state = KxQApplication::ToButtonState(event->buttons(), event->modifiers());
  // With both modifiers held the locators take the move, and neither the camera nor the pick
  // report sees it.
  if ((state & (kShift | kControl)) == (kShift | kControl)) {
    DragLocators(x, y, state);
    return;
  }
  // Other views are synchronized when the handler reports that it used the move.
  if (navigation && navigation->MouseMove(x, y, true)) {
    MqViewManager* manager = MqGetViewManager();
    if (manager && manager->GetSyncNavigation()) manager->SyncNavigation(view);
  }
  ReportPick(x, y);
}

// Carries out a click for the current interaction mode; the caller must have checked that view and
// manager exist. Modes 1 and 6 to 11 use the hit point. A miss in modes 6 to 11 falls through to
// the end, which cancels the mode and treats the click as an ordinary selection.
bool MqAPIViewWidget::HandleModeClick(int mode, int x, int y, bool shift)
{
  MqView* view = GetMqView();
  MqViewManager* manager = MqGetViewManager();
  MqCommandHandler* commands = MqGetCommandHandler();
  MqViewCase* viewCase = view->GetViewCase();
  QPointer<MqAPIViewWidget> self(this);
  KxPickResult result;
  if (mode == 1) {
    SetCursorIndex(7);
    if (PickAt(x, y, &result) && MqPointDefined(result.GetFirstItem()->intersectPoint)) {
      if (commands)
        commands->GetViewModule().SetRotationPoint(result.GetFirstItem()->intersectPoint);
      if (!self) return true;
      manager->CancelInteraction();
      UpdateCursor();
      update();
    } else {
      // A miss keeps mode 1 active, so the user can click again.
      QApplication::beep();
    }
    return true;
  }
  if (mode == 6) {
    SetCursorIndex(6);
    if (PickAt(x, y, &result)) {
      MqObjectClass* target = manager->GetPickTarget();
      const bool accepted = target && target->OnPick(manager->GetPickPropertyID(),
                                                     manager->GetPickItemType(), &result, viewCase);
      // A pick that the target refuses leaves the mode on for another try.
      if (accepted && self) {
        manager->CancelInteraction();
        UpdateCursor();
        update();
      }
      return true;
    }
  } else if (mode >= 7 && mode <= 11 && viewCase) {
    SetCursorIndex(6);
    if (PickAt(x, y, &result)) {
      // Property of each annotation point, indexed by mode: 7 and 8 are the two points of a
      // distance, 9 to 11 the three of an angle.
      static const int kProperty[12] = {0, 0, 0, 0, 0, 0, 0, 307, 308, 318, 319, 320};
      MqObjectClass* target = manager->GetPickTarget();
      if (!target) target = MqWidgetCaseClass(viewCase, 128);
      int itemType = manager->GetPickItemType();
      // When the pick was started without an item type, the case's current selection type is used.
      if (itemType <= 0 && viewCase->GetSelectionManager())
        itemType = viewCase->GetSelectionManager()->GetSelectionType();
      // Annotation points go to the case's current annotation; a pick another class
      // started goes back to that class.
      if (target && target != MqWidgetCaseClass(viewCase, 128))
        target->OnPick(kProperty[mode], itemType, &result, viewCase);
      else if (mode <= 8)
        viewCase->SetDistanceAnnotationPoint(&result, mode);
      else
        viewCase->SetAngleAnnotationPoint(&result, mode);
      MqUILink* link = MqGetUILink();
      // Modes 8 and 11 take the last point of their annotation, so the pick button is released and
      // the mode ends.
      if (mode == 8 || mode == 11) {
        if (link) link->SetPropWidgetPickButton(kProperty[mode], false);
        manager->CancelInteraction();
        if (self) UpdateCursor();
      } else {
        // The next point of the same annotation.
        const int next = mode + 1;
        if (link && mode == 10) link->SetPropWidgetPickButton(319, false);
        // Mode 7 goes on to mode 8 with property 308 and cursor 10, mode 9 to mode 10 with 319 and
        // cursor 12, and mode 10 to mode 11 with 320 and cursor 13. The same target is passed on,
        // so the points end up in one place.
        manager->StartPropertyPick(kProperty[next], KxString(u"the next point"), itemType, next,
                                   target);
        if (link) link->SetPropWidgetPickButton(kProperty[next], true);
        if (self) SetCursorIndex(next == 8 ? 10 : next == 10 ? 12 : 13);
      }
      if (self) update();
      return true;
    }
  }
  // Cancelled before the selection below, so that it runs outside the mode.
  manager->CancelInteraction();
  if (manager->GetObjectSelection())
    SelectObjectAt(x, y, shift);
  else
    PickItemAt(x, y);
  if (self) UpdateCursor();
  return true;
}

// Hides the part under the pointer, or shows all parts when nothing nameable is hit.
void MqAPIViewWidget::HandleRightControlClick(int x, int y)
{
  MqCommandHandler* commands = MqGetCommandHandler();
  MqView* view = GetMqView();
  if (!commands || !view) return;
  KxPickResult result;
  MqViewCase* viewCase = view->GetViewCase();
  KxString name;
  if (PickAt(x, y, &result) && viewCase)
    name = viewCase->GetObjectName(8, result.GetFirstItem()->part.iID);
  // The lookup reports failure as a text in place of a name; without this test it would be sent on
  // as a part name.
  if (!name.IsEmpty() && name != KxString(u"Object not found"))
    commands->GetPartModule().SetPartVisible(name, false);
  else
    commands->GetPartModule().ShowAll();
}

// Takes ownership of the menu and blocks until it closes. A null menu is accepted and does
// nothing.
void MqAPIViewWidget::ExecMenu(KxQPopupMenu* menu, const QPoint& global)
{
  if (!menu) return;
  QPointer<KxQPopupMenu> guard(menu);
  menu->exec(global);
  // A slot may have deleted the widget, and its menus with it.
  delete guard.data();
}

void MqAPIViewWidget::mouseReleaseEvent(QMouseEvent* event)
{
  QPointer<MqAPIViewWidget> self(this);
  MqView* view = GetMqView();
  if (!view) {
    // A widget without a view still offers a menu, so the user can assign a case there.
    if (event->button() == Qt::RightButton) ExecMenu(CreateNoCaseMenu(), event->globalPos());
    return;
  }
  const int x = event->x(), y = event->y();
  const int state = KxQApplication::ToButtonState(event->buttons(), event->modifiers());
  MqViewManager* manager = MqGetViewManager();
  KxNavigationHandler* navigation = view->GetNavigationHandler();
  // On a release Qt's button state no longer holds the released button. Letting go of the right
  // button while the left is still down changes state 3 to 1, so the zoom turns into a pan from
  // the current position.
  const int operation = NavigationFromButtons(state);
  if (navigation) {
    if (operation == KxNavigationHandler::kNone) {
      if (navigation->IsNavigating()) {
        navigation->EndNavigation(true);
        if (manager) manager->SyncNavigation(view);
      }
    } else {
      navigation->BeginNavigation(operation, x, y);
    }
  }
  // A locator drag ends with its button.
  if (KxPlaneLocator* plane = view->GetPlaneLocator())
    if (plane->IsDragging() && !(state & 7)) plane->EndDrag();
  if (KxBoxLocator* box = view->GetBoxLocator())
    if (box->IsDragging() && !(state & 7)) box->EndDrag();
  // Allows two pixels of movement in each direction: a press at (100, 100) released at (102, 98)
  // is a click, at (103, 100) it is not.
  const bool nearPress =
      std::abs(x - m_aiPressPosition[0]) <= 2 && std::abs(y - m_aiPressPosition[1]) <= 2;
  KxNavigationCube* cube = view->GetNavigationCube();
  bool handled = false;
  // The cube is asked first; a click it takes must not also select something behind it.
  if (cube && cube->IsVisible() && m_bPressPending && event->button() == Qt::LeftButton &&
      nearPress && cube->OnMouseClick(x, y)) {
    UpdateCursor();
    handled = true;
  }
  if (!handled && m_bPressPending && manager) {
    const bool control = (state & kControl) != 0;
    if (event->button() == Qt::LeftButton && nearPress) {
      HandleModeClick(manager->GetInteractionMode(), x, y, (state & kShift) != 0);
    } else if (event->button() == Qt::RightButton && control && view->GetViewCase()) {
      HandleRightControlClick(x, y);
    } else if (event->button() == Qt::RightButton && nearPress) {
      void* item = nullptr;
      // What lies under the pointer, with its item, decides which context menu is built.
      const int hit = view->HitTestOverlay(x, y, &item);
      ExecMenu(CreateContextMenu(hit, item), event->globalPos());
    }
  }
  if (!self) return;
  // The view is fetched again, because the menu or click may have replaced it and the local
  // pointer could be stale.
  if (GetMqView()) ReportPick(x, y);
  UpdateCursor(state & (kShift | kControl));
  m_bPressPending = false;
  m_pLegend = nullptr;
}

// ---- wheel and keys

void MqAPIViewWidget::wheelEvent(QWheelEvent* event)
{
  MqView* view = GetMqView();
  KxNavigationHandler* navigation = view ? view->GetNavigationHandler() : nullptr;
  if (!navigation) return;
  const QPoint position = event->position().toPoint();
  const int x = position.x(), y = position.y();
  // Falls back to the horizontal angle, as some wheels and modifier keys deliver the turn there.
  const int delta =
      event->angleDelta().y() != 0 ? event->angleDelta().y() : event->angleDelta().x();
  const int pixel[2] = {x, y};
  bool hasTarget = false;
  KxVector target;
  // Picked before the camera moves, since afterwards something else may lie under the cursor.
  if (m_bWheelZoomToCursor) {
    KxRaySpecification ray;
    KxPickResult result;
    if (view->GetPickRay(pixel, &ray, false) && view->PickRay(&ray, &result, false, false, 2) &&
        result.GetNumItems() > 0 && MqPointDefined(result.GetFirstItem()->intersectPoint)) {
      hasTarget = true;
      target = result.GetFirstItem()->intersectPoint;
    }
  }
  int w = 0, h = 0;
  view->GetWindowSize(&w, &h);
  // Each event moves by a fifth of the window height whatever the size of its angle, whose sign
  // sets the direction: 1000 pixels give 200 or -200.
  int a = h / 5;
  if (delta < 0) a = -a;
  const int state = KxQApplication::ToButtonState(event->buttons(), event->modifiers());
  if ((state & (kShift | kControl)) == (kShift | kControl)) {
    WheelLocators(x, y, delta);
  } else {
    const int operation =
        view->IsZoomNavigation() ? KxNavigationHandler::kZoom : KxNavigationHandler::kWalk;
    // The wheel is played as a short vertical drag, so it follows the same path as zooming with
    // the mouse.
    navigation->BeginNavigation(operation, x, y);
    navigation->MouseMove(x, y - a, !m_bWheelZoomToCursor);
    navigation->EndNavigation(true);
    KxRaySpecification ray;
    // Applies to zooming in alone. The ray is fetched again because the zoom has changed the
    // camera.
    if (m_bWheelZoomToCursor && hasTarget && a > 0 && view->GetPickRay(pixel, &ray, true)) {
      // The reference point moves sideways towards the picked point, so that what was
      // under the cursor stays near it while zooming in.
      KxVector r = ray.rayVect;
      if (r.Normalize()) {
        const KxVector po = target - ray.rayPoint;
        // The part of the offset that is perpendicular to the new cursor ray; its length is how
        // far the target has drifted from the cursor. With r = (0, 0, -1) and po = (3, 4, -10),
        // off is (3, 4, 0) and d is 5.
        const KxVector off = po - r * po.Dot(r);
        const float d = off.Length();
        KxVector eye, reference, up;
        if (navigation->GetCamera(&eye, &reference, &up)) {
          KxVector n = reference - eye;
          if (n.Normalize()) {
            // The sideways direction towards the target, measured from the view axis and then
            // scaled to d. A target on the axis has no such direction and gives no shift.
            KxVector t = po - n * po.Dot(n);
            if (t.Normalize())
              t = t * d;
            else
              t = KxVector(0.0f, 0.0f, 0.0f);
            // The eye stays where it is. The reference goes to the target's distance along the
            // view direction plus the shift, so the camera turns slightly towards the target.
            navigation->SetLookAt(eye, eye + n * (target - eye).Length() + t, up);
          }
        }
      }
      repaint();
    }
  }
  MqViewManager* manager = MqGetViewManager();
  if (manager && manager->GetSyncNavigation()) manager->SyncNavigation(view);
  ReportPick(x, y);
  event->accept();
}

void MqAPIViewWidget::keyPressEvent(QKeyEvent* event)
{
  MqViewManager* manager = MqGetViewManager();
  switch (event->key()) {
    case Qt::Key_Escape: {
      if (manager) manager->CancelInteraction();
      UpdateCursor();
      MqMainWindow* window = MqGetMainWindow();
      // Leaving full screen is requested by a posted event in Qt's user range, so it is handled
      // after this key event has returned. Qt deletes a posted event itself.
      if (window && window->IsFullScreen())
        QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::Type(1001)));
      break;
    }
    case Qt::Key_Left:
      if (manager) manager->StepAnimation(false);
      break;
    case Qt::Key_Right:
      if (manager) manager->StepAnimation(true);
      break;
    default:
      KxQAPIViewWidget::keyPressEvent(event);
      break;
  }
}

void MqAPIViewWidget::enterEvent(QEvent* event)
{
  KxQAPIViewWidget::enterEvent(event);
  // Modifier changes are ignored while the pointer is outside, so the cursor may be out of date on
  // entry.
  UpdateCursor();
}

void MqAPIViewWidget::slotKeyboardModifiersChanged()
{
  // Keys pressed for an open menu or dialog must not change the view behind it.
  if (QApplication::activePopupWidget() || QApplication::activeModalWidget()) return;
  // Every view widget receives the signal; the one under the pointer acts on it.
  if (QApplication::widgetAt(QCursor::pos()) != this) return;
  // Asks the window system for the present key state, which may be newer than the last event Qt
  // has handled.
  const int modifiers = MqModifierBits(QApplication::queryKeyboardModifiers());
  MqViewManager* manager = MqGetViewManager();
  MqCommandHandler* commands = MqGetCommandHandler();
  QPointer<MqAPIViewWidget> self(this);
  // Control held alone picks items for as long as it is held.
  if (manager && commands) {
    if (modifiers == kControl && manager->GetObjectSelection()) {
      m_bObjectSelectSuspended = true;
      // Turned off by command while Control is held. The flag records that this widget did it, so
      // a selection mode that was off before is not switched on at the release.
      commands->GetViewModule().SetObjectSelection(0);
    } else if (modifiers != kControl && m_bObjectSelectSuspended) {
      m_bObjectSelectSuspended = false;
      commands->GetViewModule().SetObjectSelection(1);
    }
  }
  if (!self) return;
  const QPoint local = mapFromGlobal(QCursor::pos());
  ReportPick(local.x(), local.y());
  UpdateCursor(modifiers);
  MqView* view = GetMqView();
  if (!view) return;
  const bool both = modifiers == (kShift | kControl);
  KxVector point, normal;
  if (GetSelectedCutPlane(&point, &normal) && view->GetPlaneLocator()) {
    view->GetPlaneLocator()->SetPlane(point, normal);
    // The plane locator appears while both modifiers are held and exactly one cut plane is
    // selected. It is placed on that plane first.
    view->SetShowPlaneLocator(both);
  } else {
    view->SetShowPlaneLocator(false);
  }
  if (view->GetShowBoxLocator()) {
    // A box moved by dragging is written to the particle trace when the modifiers are released,
    // and the flag is then cleared so it is written once.
    if (!both && m_bBoxMoved) {
      WriteBoxToParticleTrace();
      m_bBoxMoved = false;
    }
    view->SetBoxLocatorActive(both);
  }
  update();
}

// ---- locators

bool MqAPIViewWidget::GetSelectedCutPlane(KxVector* point, KxVector* normal) const
{
  MqView* view = GetMqView();
  MqObjectClass* planes = MqWidgetCaseClass(view ? view->GetViewCase() : nullptr, 32);
  // With several planes selected it would be unclear which one the locator stands for, so none is
  // used. The outputs are left untouched when the result is false.
  if (!planes || planes->GetNumSelected() != 1) return false;
  MqPropertiesObject* object = planes->GetPropertiesObject(planes->FindNextSelected(0));
  MqPropVal* p = object ? object->GetPropVal(200) : nullptr;
  MqPropVal* n = object ? object->GetPropVal(201) : nullptr;
  if (!p || !n) return false;
  *point = p->GetVector();
  *normal = n->GetVector();
  return true;
}

// The reverse of GetSelectedCutPlane: the locator's point goes to property 200 and its z axis,
// which stands for the plane's normal, to 201.
void MqAPIViewWidget::WritePlaneLocatorToCutPlane()
{
  MqView* view = GetMqView();
  KxPlaneLocator* locator = view ? view->GetPlaneLocator() : nullptr;
  MqObjectClass* planes = MqWidgetCaseClass(view ? view->GetViewCase() : nullptr, 32);
  if (!locator || !planes) return;
  planes->ApplyVectorCommand(200, locator->GetPoint(), 0);
  planes->ApplyVectorCommand(201, locator->GetAxisZ(), 0);
}

// Sends the box's centre, axes and three sizes, one command per property, so the trace receives
// its full position, orientation and extent.
void MqAPIViewWidget::WriteBoxToParticleTrace()
{
  MqView* view = GetMqView();
  KxBoxLocator* box = view ? view->GetBoxLocator() : nullptr;
  MqObjectClass* traces = MqGetViewCaseObjectClass(4096);
  if (!box || !traces) return;
  traces->ApplyVectorCommand(1706, box->GetCenter(), 0);
  traces->ApplyVectorCommand(1707, box->GetAxisX(), 0);
  traces->ApplyVectorCommand(1708, box->GetAxisY(), 0);
  traces->ApplyVectorCommand(1709, box->GetAxisZ(), 0);
  traces->ApplyFloatCommand(1713, box->GetSizeX(), 0);
  traces->ApplyFloatCommand(1714, box->GetSizeY(), 0);
  traces->ApplyFloatCommand(1715, box->GetSizeZ(), 0);
}

void MqAPIViewWidget::BeginLocatorDrag(int x, int y)
{
  MqView* view = GetMqView();
  if (!view) return;
  KxVector point, normal;
  if (GetSelectedCutPlane(&point, &normal) && view->GetPlaneLocator()) {
    // The plane may have been edited since the locator last moved, so the drag starts from its
    // present position.
    view->GetPlaneLocator()->SetPlane(point, normal);
    view->GetPlaneLocator()->BeginDrag(view, x, y, nullptr);
  }
  if (view->GetShowBoxLocator() && view->GetBoxLocator())
    view->GetBoxLocator()->BeginDrag(view, x, y, nullptr);
  update();
}

void MqAPIViewWidget::DragLocators(int x, int y, int buttonState)
{
  MqView* view = GetMqView();
  if (!view) return;
  const int operation = NavigationFromButtons(buttonState);
  // The left button moves a locator in the screen plane; the others turn or push it.
  auto drag = [&](KxPlaneLocator* locator) {
    // A locator that BeginLocatorDrag did not start is left alone, for example when the modifiers
    // were pressed in the middle of another drag.
    if (!locator || !locator->IsDragging()) return false;
    if (operation == KxNavigationHandler::kPan) return locator->DragInScreenPlane(view, x, y);
    return operation != KxNavigationHandler::kNone && locator->Drag(view, operation, x, y);
  };
  KxVector point, normal;
  if (GetSelectedCutPlane(&point, &normal) && drag(view->GetPlaneLocator()))
    WritePlaneLocatorToCutPlane();
  if (view->GetShowBoxLocator() && drag(view->GetBoxLocator())) {
    // Remembered for the write when the modifiers are released; in real-time mode the trace also
    // follows each move.
    m_bBoxMoved = true;
    if (view->GetParticleTraceBoxRealTime()) WriteBoxToParticleTrace();
  }
  update();
}

void MqAPIViewWidget::WheelLocators(int x, int y, int delta)
{
  MqView* view = GetMqView();
  if (!view) return;
  int w = 0, h = 0;
  view->GetWindowSize(&w, &h);
  // A tenth of the camera's wheel step, for finer placing: 1000 pixels of height give 20.
  int a = h / 50;
  if (delta < 0) a = -a;
  auto push = [&](KxPlaneLocator* locator) {
    if (!locator) return;
    // Begin, drag and end run in one go, so no drag is left open for later mouse moves to
    // continue.
    locator->BeginDrag(view, x, y, nullptr);
    locator->Drag(view, KxNavigationHandler::kZoom, x, y + a);
    locator->EndDrag();
  };
  KxVector point, normal;
  if (GetSelectedCutPlane(&point, &normal) && view->GetPlaneLocator()) {
    // Brought to the selected plane first, so the push starts from the plane's present position
    // and the write below does not bring back an old one.
    view->GetPlaneLocator()->SetPlane(point, normal);
    push(view->GetPlaneLocator());
    WritePlaneLocatorToCutPlane();
  }
  if (view->GetShowBoxLocator() && view->GetBoxLocator()) {
    push(view->GetBoxLocator());
    if (view->GetParticleTraceBoxRealTime()) WriteBoxToParticleTrace();
  }
  update();
}
