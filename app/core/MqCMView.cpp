/*
 * Carries out the commands that change views: camera, projection, rotation point, picking, stereo,
 * viewport layout, logos, copied settings and deletion. A command first puts a count object on the
 * handler and sets its command ID, then looks up what it needs, makes the change, syncs or redraws
 * where that matters, and reports and logs the result. A missing project or view ends it early
 * with 17 or 16. The active view is asked for anew in each call, and no view pointer is kept
 * between commands.
 */
#include "MqCMView.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "KxCommandHandlerBase.h"
#include "KxDataImageManager.h"
#include "KxDataManager.h"
#include "KxCutPlaneManager.h"
#include "KxDrawContext.h"
#include "MqCopyViewItems.h"
#include "KxNavigationHandler.h"
#include "KxRGBImage.h"
#include "KxSideBySideStereo.h"
#include "KxVector.h"
#include "KxView.h"
#include "KxViewLogo.h"
#include "KxViewSettings.h"
#include "MqCommandHandler.h"
#include "MqDataManager.h"
#include "MqGlobalOCManager.h"
#include "MqGlobals.h"
#include "MqObjectClass.h"
#include "MqPropertiesObject.h"
#include "MqUILinkWindow.h"
#include "MqUILink.h"
#include "MqView.h"
#include "MqViewCase.h"
#include "MqViewManager.h"

namespace {

// A three-state switch against the current value: anything but 0 and 1 toggles.
bool Resolve(unsigned char on, bool current)
{
  // With 2 and a current value of true this gives false, and with 2 and false it gives true. The
  // callers pass the value as it stands before the change.
  return on == 0 ? false : on == 1 ? true : !current;
}

const char16_t* EnabledDot(bool on)
{
  return on ? u"enabled." : u"disabled";
}

const char16_t* Enabled(bool on)
{
  return on ? u"enabled" : u"disabled";
}

}  // namespace

MqCMView::MqCMView() : MqCommandModule(256)
{
  SetClassName("MqCMView");
}

MqCMView::~MqCMView() = default;

int MqCMView::SetSyncNavigation(unsigned char on)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100035);
  MqViewManager* views = GetViewManager();
  if (!views) return 17;
  const bool value = Resolve(on, views->GetSyncNavigation());
  views->SetSyncNavigation(value);
  // The flag is already set when the active view is handed over for the first sync, so the other
  // views need not wait for the next camera movement. Switching off makes no such call.
  if (value)
    if (MqView* view = GetActiveView(true)) views->SyncNavigation(view);
  ReportInfo(u"Synchronous Navigation %s", EnabledDot(value));
  LogCommandSwitch(value);
  return 256;
}

// Shared body of WalkNavigation and ZoomNavigation, which differ in command ID, mode and message.
// The caller's ID is set before the checks, so a refused command also runs under its own ID.
int MqCMView::Navigation(int commandID, bool zoom)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(commandID);
  if (!IsProjectLoaded()) return 17;
  MqView* view = GetActiveView(true);
  if (!view) return 16;
  // The mode is set before the fit, so that the fit is made in the new mode. The sync comes last
  // and passes on the fitted camera.
  view->SetZoomNavigation(zoom);
  view->FitToView(true);
  if (GetViewManager()) GetViewManager()->SyncNavigation(view);
  if (GetUILink()) GetUILink()->RefreshObjectProperty(256, 625);
  return ReportInfo(zoom ? u"Zoom navigation activated" : u"Walk navigation activated");
}

int MqCMView::WalkNavigation()
{
  return Navigation(100038, false);
}

int MqCMView::ZoomNavigation()
{
  return Navigation(100039, true);
}

// The word "out" is looked for first, so "BoxOutline" gives 4 and not 1. Blank or unknown text
// gives 0, the normal style, and is not an error.
int MqCMView::MoveAsStyle(const KxString& word)
{
  const KxString text = word.Trimmed().ToLower();
  if (text.Contains(KxString(u"out"))) return 4;
  if (text.Contains(KxString(u"box"))) return 1;
  return 0;
}

int MqCMView::SetMoveAs(int style)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100040);
  if (!IsProjectLoaded()) return 17;
  MqView* view = GetActiveView(true);
  if (!view) return 16;
  view->GetViewSettings().SetMoveAsMode(style);
  // The names read back through MoveAsStyle as the same styles: "boundingbox" holds "box" and
  // gives 1, "outline" holds "out" and gives 4, and "normal" holds neither and gives 0.
  const char16_t* name = style == 1 ? u"boundingbox" : style == 4 ? u"outline" : u"normal";
  ReportInfo(u"Setting move-as type to %s", name);
  LogCommandFormat(u"%s", name);
  return 256;
}

// The nine numbers are eye, reference point and up vector, three each. They are gathered in a
// local camera and checked there, so a refused argument leaves the view's own camera as it was.
int MqCMView::LookAt(const float spec[9], float zoom, int vectorsGiven)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100036);
  if (!IsProjectLoaded()) return 17;
  MqView* view = GetActiveView(false);
  KxNavigationHandler* navigation = view ? view->GetNavigationHandler() : nullptr;
  if (!navigation) return 16;
  KxLookAtSpec camera(KxVector(spec[0], spec[1], spec[2]), KxVector(spec[3], spec[4], spec[5]),
                      KxVector(spec[6], spec[7], spec[8]));
  // This must come before the checks below: the current up vector can also be parallel to a new
  // line of sight, and the message then says "current" instead of "given".
  if (vectorsGiven < 3) camera.up = navigation->GetLookAt().up;
  // A camera the handler cannot make is refused, naming the argument: ignored, the line
  // would succeed and leave the view as it was.
  const KxVector sight = camera.vrp - camera.eye;
  if (sight.IsZero(true))
    return ReportError(
        u"Error in parameter number 2.\nThe view reference point <%g %g %g> is "
        u"the eye point: the camera has no direction to look in.",
        double(camera.vrp.x), double(camera.vrp.y), double(camera.vrp.z));
  // Both zero tests stand before the cross product, because a vector of no length has no direction
  // to normalize.
  if (camera.up.IsZero(true))
    return ReportError(u"Error in parameter number 3.\nThe up vector is zero.");
  // The cross product of two unit vectors vanishes when they point the same or opposite ways. Eye
  // <0 0 10>, reference point <0 0 0> and up <0 0 1> give a sight of <0 0 -1>, and the camera is
  // refused. Normalizing first keeps the distance to the reference point out of the test.
  if (sight.GetNormalized().Cross(camera.up.GetNormalized()).IsZero(true))
    return ReportError(
        u"Error in parameter number 3.\nThe %s up vector <%g %g %g> is parallel to "
        u"the line of sight.",
        vectorsGiven < 3 ? u"current" : u"given", double(camera.up.x), double(camera.up.y),
        double(camera.up.z));
  // A value above the limit means that no zoom was given and skips the test, while 0 or -2 is
  // refused. Testing before SetLookAtSpec means that a bad zoom does not leave the camera moved
  // and the zoom unchanged.
  if (zoom <= 2.99e38f && !(zoom > 0.0f && std::isfinite(zoom)))
    return ReportError(
        u"Error in parameter number 4.\nThe zoom factor %g is not a positive "
        u"number.",
        double(zoom));
  if (!navigation->SetLookAtSpec(camera))
    return ReportError(u"The camera cannot look from <%g %g %g> at <%g %g %g>.",
                       double(camera.eye.x), double(camera.eye.y), double(camera.eye.z),
                       double(camera.vrp.x), double(camera.vrp.y), double(camera.vrp.z));
  // An omitted zoom keeps the current one.
  if (zoom <= 2.99e38f) navigation->SetZoomFactor(zoom);
  view->Redraw(false);
  // The line holds the up vector really used and the zoom read back from the handler, so it is
  // complete even when the command left these two out.
  LogCommandFormat(u"%f %f %f, %f %f %f, %f %f %f, %f", double(camera.eye.x), double(camera.eye.y),
                   double(camera.eye.z), double(camera.vrp.x), double(camera.vrp.y),
                   double(camera.vrp.z), double(camera.up.x), double(camera.up.y),
                   double(camera.up.z), double(navigation->GetZoomFactor()));
  return 256;
}

int MqCMView::SetPerspective(const KxString& text)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100037);
  if (!IsProjectLoaded()) return 17;
  MqView* view = GetActiveView(false);
  if (!view) return 16;
  // The words keep their case: "On" toggles.
  bool value = !view->IsPerspective();
  // Two letters decide: "off" and "of" both give parallel. Blank text and "ON" start with neither
  // prefix and keep the toggled value, so a perspective view becomes parallel.
  if (text.StartsWith(KxString(u"on")))
    value = true;
  else if (text.StartsWith(KxString(u"of")))
    value = false;
  view->SetPerspective(value, false);
  view->Redraw(false);
  if (GetViewManager()) GetViewManager()->SyncNavigation(view);
  if (GetUILink()) GetUILink()->RefreshObjectProperty(256, 625);
  ReportInfo(u"%s projection selected.", value ? u"Perspective" : u"Parallel");
  LogCommandSwitch(value);
  return 256;
}

int MqCMView::SetAutoRotationPoint(unsigned char on)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100042);
  if (!IsProjectLoaded()) return 17;
  MqView* view = GetActiveView(true);
  if (!view) return 16;
  // The current value is read from the active view itself, so a toggle depends on which view is
  // active when the command runs.
  const bool value = Resolve(on, view->GetAutoRotationPoint());
  view->SetAutoRotationPoint(value);
  ReportInfo(u"Automatic setting of rotation point %s", EnabledDot(value));
  LogCommandSwitch(value);
  return 256;
}

int MqCMView::SetRotationPoint(const KxVector& point)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100043);
  if (!IsProjectLoaded()) return 17;
  MqView* view = GetActiveView(true);
  if (!view) return 16;
  view->SetRotationPoint(point);
  ReportInfo(u"Setting rotation point to <%f %f %f>", double(point.x), double(point.y),
             double(point.z));
  LogCommandFormat(u"%f %f %f", double(point.x), double(point.y), double(point.z));
  return 256;
}

int MqCMView::ShowRotationPoint(unsigned char on)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100044);
  if (!IsProjectLoaded()) return 17;
  MqView* view = GetActiveView(true);
  if (!view) return 16;
  // The flag sits in the view settings and not in the view. Setting it does not draw by itself
  // here, hence the redraw that follows.
  const bool value = Resolve(on, view->GetViewSettings().GetShowRotationPoint());
  view->GetViewSettings().SetShowRotationPoint(value);
  view->Redraw(false);
  ReportInfo(u"Showing rotation point %s", EnabledDot(value));
  LogCommandSwitch(value);
  return 256;
}

int MqCMView::ResetView()
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100045);
  if (!IsProjectLoaded()) return 17;
  MqView* view = GetActiveView(true);
  if (!view) return 16;
  // The fit comes before the redraw and the sync, so the picture and the synced views both start
  // from the fitted camera. The navigation mode is not touched, unlike in Navigation.
  view->FitToView(false);
  view->Redraw(false);
  if (GetViewManager()) GetViewManager()->SyncNavigation(view);
  if (GetUILink()) GetUILink()->RefreshObjectProperty(256, 625);
  return ReportInfo(u"Setting default view");
}

int MqCMView::FrameModel()
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100046);
  if (!IsProjectLoaded()) return 17;
  MqView* view = GetActiveView(true);
  if (!view) return 16;
  // A picture keeps the view's height and takes its width from its own shape: the model
  // is fitted for the view and for pictures down to 3 : 4 upright, as the reset camera's
  // margin holds it; narrower pictures are fitted as they are taken.
  const float aspect = std::min(view->GetAspectRatio(), 0.75f);
  if (KxNavigationHandler* navigation = view->GetNavigationHandler()) {
    // The smaller ratio counts: a view of 1.6 is fitted for 0.75, and a view of 0.5 for 0.5. The
    // mark set next must get the same ratio as this fit, since it tells for which shape the camera
    // was framed.
    navigation->FitToBoundingBox(view->IsZoomNavigation(), 1.0f, aspect);
    // Narrower pictures of this camera fit the model for their own shape.
    view->MarkFramedCamera(aspect);
  }
  view->Redraw(false);
  if (GetViewManager()) GetViewManager()->SyncNavigation(view);
  return ReportInfo(
      u"Frame model (zoom in/out to show the entire model keeping the view direction)");
}

int MqCMView::ViewFrom(const KxVector& direction)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100047);
  if (!IsProjectLoaded()) return 17;
  MqView* view = GetActiveView(true);
  if (!view) return 16;
  if (KxNavigationHandler* navigation = view->GetNavigationHandler()) {
    // The direction is turned first, because the extent of the model across the view depends on
    // it. A fit made before the turn would be for the old direction.
    navigation->SetViewDirection(direction);
    navigation->FitToBoundingBox(false, 1.0f);
  }
  if (GetViewManager()) GetViewManager()->SyncNavigation(view);
  view->Redraw(false);
  ReportInfo(u"View the model from the <%g %g %g> axis", double(direction.x), double(direction.y),
             double(direction.z));
  LogCommandFormat(u"%f %f %f", double(direction.x), double(direction.y), double(direction.z));
  return 256;
}

int MqCMView::ViewFromActiveCut()
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100048);
  if (!IsProjectLoaded()) return 17;
  // ViewFrom looks up the active view again, but its result is not used below, so a missing view
  // has to be caught here to return 16.
  if (!GetActiveView(true)) return 16;
  MqViewCase* viewCase = GetActiveViewCase(true);
  if (!viewCase) return 16;
  KxCutPlaneManager* cuts = viewCase->GetCutPlaneManager();
  // A case without a cut plane manager and a manager without a current plane both end up as a
  // negative index, so one error serves both. The test also guards the use of the manager below,
  // which is not null once the index is 0 or more.
  const int index = cuts ? cuts->GetCurrentCutPlaneIndex() : -1;
  if (index < 0) return ReportError(u"No active cutting plane");
  // Nested: its message shows, its log line is not written.
  ViewFrom(cuts->GetNormal(index));
  return 256;
}

int MqCMView::SetObjectSelection(unsigned char on)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100050);
  // Object selection is one flag in the view manager, so the command works without an active view
  // and needs only the manager.
  MqViewManager* views = GetViewManager();
  if (!views) return 17;
  const bool value = Resolve(on, views->GetObjectSelection());
  views->SetObjectSelection(value);
  ReportInfo(u"Object selection %s", Enabled(value));
  LogCommandSwitch(value);
  return 256;
}

int MqCMView::SetContinuousPicking(unsigned char on)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100051);
  // Picking is kept per view. Unlike most commands here, this one does not ask for a loaded
  // project: a missing view is what refuses it, with 16.
  MqView* view = GetActiveView(false);
  if (!view) return 16;
  const bool value = Resolve(on, view->GetContinuousPicking());
  view->SetContinuousPicking(value);
  ReportInfo(u"Continuous picking is %s", Enabled(value));
  LogCommandSwitch(value);
  return 256;
}

int MqCMView::SetSpin(unsigned char on)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100041);
  MqView* view = GetActiveView(false);
  if (!view) return 16;
  // Spinning is a state of the active view alone, and a toggle reads it from there. Other views
  // keep theirs.
  const bool value = Resolve(on, view->GetSpin());
  view->SetSpin(value);
  ReportInfo(u"Spin %s", EnabledDot(value));
  LogCommandSwitch(value);
  return 256;
}

int MqCMView::SetViewportConfiguration(const KxString& text)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100049);
  // The comparison uses a trimmed copy in lower case, while the message and the log keep the text
  // as it was given: " 2V " picks layout 2 and is logged with its blanks.
  KxString word = text;
  word.Trim();
  word.MakeLower();
  // Only these layouts are offered; the viewports area knows more.
  static const struct {
    const char16_t* word;
    int layout;
  } kLayouts[] = {{u"1", 1}, {u"2v", 2}, {u"2h", 3}, {u"3v", 4}, {u"3h", 6}, {u"4", 8}};
  // Zero can stand for "not found" because the layout numbers in the table start at 1. A new entry
  // must not use 0.
  int layout = 0;
  for (const auto& entry : kLayouts)
    if (word == entry.word) layout = entry.layout;
  // A word that names no layout changes nothing, and saying it was set would be false.
  if (layout == 0)
    return ReportError(u"Unknown viewport configuration \"%s\": give 1, 2h, 2v, 3h, 3v or 4",
                       ~text);
  MqUILinkWindow* window = MqGetUILinkWindow();
  MqViewManager* views = GetViewManager();
  // The layout is set only in a window that has viewports. Without one the command still redraws,
  // logs and succeeds, so a script that holds this line runs on.
  if (window && window->HasViewports()) window->SetViewportConfiguration(layout, views);
  if (views) views->RedrawAll(false);
  LogCommandFormat(u"%s", ~text);
  ReportInfo(u"Setting viewport configuration to %s", ~text);
  return 256;
}

// The flags are only ever raised here, never cleared. The caller must start them at false and can
// then pass the same two for many views: they end up true if at least one view was changed.
void MqCMView::PrepareForStereo(MqView* view, bool* navigation, bool* projection)
{
  if (view->IsZoomNavigation()) {
    view->SetZoomNavigation(false);
    *navigation = true;
  }
  if (!view->IsPerspective()) {
    view->SetPerspective(true, true);
    *projection = true;
  }
}

void MqCMView::ReportStereoChanges(const char16_t* where, bool navigation, bool projection)
{
  if (!navigation && !projection) return;
  ReportWarning(
      u"The following settings were changed in %s to enable/enhance stereo "
      u"operation:%s%s",
      where, navigation ? u"\n  Navigation mode set to walk." : u"",
      projection ? u"\n  Projection set perspective." : u"");
}

// Both stereo commands call this after the views were changed, so that the properties shown are
// read again with the new values. Without a UI link nothing happens.
void MqCMView::ReportStereoProperties()
{
  if (MqUILink* link = GetUILink())
    for (const int property : {625, 626, 628, 627}) link->RefreshObjectProperty(256, property);
}

int MqCMView::EnableStereo(unsigned char on)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100058);
  if (!IsProjectLoaded()) return 17;
  // There is no toggle here, unlike in the other switches: 2 is an error, and it is refused before
  // the window is touched.
  if (on != 0 && on != 1) return ReportError(u"Illegal parameter");
  MqUILinkWindow* window = MqGetUILinkWindow();
  const bool viewports = window && window->HasViewports();
  if (viewports) {
    window->SetStereo(on == 1);
    window->SetViewLayout(0);
  }
  if (on == 1) {
    // Stereo was already requested from the window above, and the capability is asked only now. If
    // the answer is no, the request is taken back before the error, and the views have not been
    // changed yet.
    if (!viewports || !window->IsStereoCapable()) {
      if (viewports) {
        window->SetStereo(false);
        window->SetViewLayout(0);
      }
      return ReportError(
          u"Unable to enter stereo mode.\n Make sure your graphics hardware supports OpenGL "
          u"quad-buffer stereo.");
    }
    bool navigation = false, projection = false;
    MqViewManager* views = GetViewManager();
    // A missing manager makes the loop run zero times. Views of another type fail the cast and are
    // skipped.
    for (int i = 0; views && i < views->GetNumViews(); i++)
      if (MqView* view = dynamic_cast<MqView*>(views->GetView(i)))
        PrepareForStereo(view, &navigation, &projection);
    // One warning covers all views: with three views of which one was in zoom navigation, the walk
    // line appears once.
    if (navigation || projection)
      ReportWarning(
          u"The following settings were changed in all views to enable/enhance stereo "
          u"operation:%s%s",
          navigation ? u"\n  Navigation mode set to walk." : u"",
          projection ? u"\n  Projection set perspective." : u"");
    ReportInfo(u"Stereo mode enabled for all views");
  } else {
    // Switching off leaves walk navigation and perspective as enabling set them. The earlier modes
    // are not remembered.
    ReportInfo(u"Stereo mode disabled for all views");
  }
  ReportStereoProperties();
  LogCommandSwitch(on == 1);
  return 256;
}

// Acts on the active view only, where EnableStereo switches the window and goes through all views.
// As there, only 0 and 1 are accepted.
int MqCMView::EnableSideBySideStereo(unsigned char on)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100059);
  if (!IsProjectLoaded()) return 17;
  if (on != 0 && on != 1) return ReportError(u"Illegal parameter");
  MqView* view = GetActiveView(true);
  if (!view) return 16;
  // Views draw through the off-screen path, whose context is made per picture: the
  // switch applies when the view's draw context holds a render context.
  KxDrawContext* draw = view->GetDrawContext();
  KxSideBySideStereo* stereo = draw ? draw->GetSideBySideStereo() : nullptr;
  if (stereo && draw->GetRenderContext()) stereo->SetActive(draw->GetRenderContext(), on == 1);
  bool navigation = false, projection = false;
  PrepareForStereo(view, &navigation, &projection);
  if (navigation || projection)
    ReportWarning(
        u"The following settings were changed in active view to enable/enhance stereo "
        u"operation:%s%s",
        navigation ? u"\n  Navigation mode set to walk." : u"",
        projection ? u"\n  Projection set perspective." : u"");
  view->Redraw(false);
  ReportInfo(u"Side-by-side stereo mode %s for active view", Enabled(on == 1));
  ReportStereoProperties();
  LogCommandSwitch(on == 1);
  return 256;
}

int MqCMView::DeleteView(const KxString& name, bool bestMatch)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100034);
  if (!IsProjectLoaded()) return 17;
  MqObjectClass* viewClass = GetGlobalObjectClass();
  MqViewManager* views = GetViewManager();
  std::vector<int> found;
  // The order of the tests matters: the search runs only when both the class and the manager
  // exist. A failed search and an empty result give the same error.
  if (!viewClass || !views || viewClass->FindByName(name, bestMatch, &found) < 0 || found.empty()) {
    ReportError(u"Couldn't find any views matching \"%s\"", ~name);
    return 17;
  }
  // Several matches are refused instead of taking the first, since a loose name could otherwise
  // delete a view that was not meant.
  if (found.size() > 1) {
    ReportError(u"View name ambigous, \"%s\" has multiple (%d) matches", ~name, int(found.size()));
    return 17;
  }
  // The search gives a position in the object class, while the manager knows views by ID, so the
  // properties object links the two. If the manager has no view with that ID, the name counts as
  // not found.
  const int id = viewClass->GetPropertiesObject(found.front())->GetID();
  KxView* view = views->GetViewByID(id);
  if (!view) {
    ReportError(u"Couldn't find any views matching \"%s\"", ~name);
    return 17;
  }
  // Name and widget are fetched now because the view must not be used after DeleteView.
  const KxString viewName = view->GetName();
  auto* shown = dynamic_cast<MqView*>(view);
  QObject* widget = shown ? shown->GetWidget() : nullptr;
  LogCommandQuoted(name);
  // Asked before the deletion, while the manager can still name this view as the current one. The
  // answer decides at the end whether the UI is told of a changed active view.
  const bool wasCurrent = views->GetCurrentViewID() == id;
  views->DeleteView(view);
  ReportInfo(u"Deleted view \"%s\"", ~viewName);
  // The object classes are synced with the remaining views first, and only then is the UI told, so
  // that it does not list the deleted view.
  if (GetGlobalOCManager()) GetGlobalOCManager()->SyncWithObjects(true);
  if (GetUILink()) GetUILink()->ObjectAddedDeleted(256);
  if (MqUILinkWindow* window = widget ? MqGetUILinkWindow() : nullptr) window->UpdateWidget(widget);
  if (wasCurrent && GetUILink()) GetUILink()->ActiveViewChanged();
  return 256;
}

// The place in the table is the position returned: "bl" gives 1 and " fs " gives 4. DrawLogo holds
// the same words in the same order, and the two tables must be changed together.
int MqCMView::LogoCorner(const KxString& word)
{
  const KxString text = word.Trimmed().ToUpper();
  if (text.IsEmpty()) return KxViewLogo::kTopRight;
  const char* const corners[] = {"TL", "BL", "TR", "BR", "FS"};
  for (int i = 0; i < 5; i++)
    if (text == corners[i]) return i;
  return -1;
}

int MqCMView::DrawLogo(const KxString& fileName, int corner, float xScale, float yScale,
                       int xOffset, int yOffset)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100056);
  if (!IsProjectLoaded()) return 17;
  MqView* view = GetActiveView(true);
  if (!view) return 16;
  KxDataImageManager* store = GetDataManager() ? GetDataManager()->GetDataImageManager() : nullptr;
  // An image already in the store under this file name is used again without reading the file.
  // Otherwise it is loaded first, and a code below 256 from the loader is returned unchanged.
  if (store && !store->FindImage(fileName)) {
    auto* handler = dynamic_cast<MqCommandHandler*>(m_pHandler);
    const int loaded = handler ? handler->GetImportModule().LoadImageFile(fileName) : 16;
    if (loaded < 256) return loaded;
  }
  // The image is looked up again, because after a load it is the store that holds it. The logo is
  // changed only after this succeeds, so a failure keeps the former logo.
  KxRGBImage* image = store ? KxRGBImageOf(store->FindImage(fileName)) : nullptr;
  if (!image) return ReportError(u"Error getting image to draw as logo.");
  KxViewLogo& logo = view->GetViewSettings().GetViewLogo();
  logo.SetImage(image);
  logo.SetPosition(corner);
  // The sign of a scaling is dropped: -0.5 is stored as 0.5, and the log line below writes 0.5 as
  // well.
  logo.SetXScale(std::fabs(xScale));
  logo.SetYScale(std::fabs(yScale));
  logo.SetXOffset(xOffset);
  logo.SetYOffset(yOffset);
  if (GetUILink()) GetUILink()->ActiveViewcaseChanged();
  ReportInfo(u"Drawing logo from file '%s' in active case.", ~fileName);
  // The log writes the corner as a word that LogoCorner reads back: 3 becomes "BR", which gives 3
  // again. The range test below keeps the index inside these five entries.
  const char16_t* const corners[] = {u"TL", u"BL", u"TR", u"BR", u"FS"};
  LogCommandFormat(u"\"%s\", %s, %f, %f, %d, %d", ~fileName,
                   corners[corner >= 0 && corner < 5 ? corner : 2], double(std::fabs(xScale)),
                   double(std::fabs(yScale)), xOffset, yOffset);
  return 256;
}

int MqCMView::RemoveLogo()
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100057);
  if (!IsProjectLoaded()) return 17;
  MqView* view = GetActiveView(true);
  if (!view) return 16;
  // A null image means no logo. Position, scalings and offsets are not reset here.
  view->GetViewSettings().GetViewLogo().SetImage(nullptr);
  if (GetUILink()) GetUILink()->ActiveViewcaseChanged();
  ReportInfo(u"Removed logo from active case.");
  LogCommand();
  return 256;
}

int MqCMView::CopySettings(const KxString& name, const MqCopyViewItems& items)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100060);
  if (!IsProjectLoaded()) return 17;
  MqView* view = GetActiveView(true);
  if (!view) return 16;
  const int id = FindViewID(name, true);
  // FindViewID has already reported the error, so only the code is returned. It also gives -1
  // without a view manager, which is why the next line can use the manager unchecked.
  if (id < 0) return KxCommandHandlerBase::kError;
  MqView* source = GetViewManager()->GetViewByID(id);
  // The active view is the target and the named view the source. If the copy fails, nothing is
  // logged.
  if (!view->CopySettingsFrom(source, items)) return ReportError(u"Error copy view settings");
  if (GetUILink()) GetUILink()->ActiveViewcaseChanged();
  // The log names the thirteen switches the command takes: iso-volumes go with the record.
  const bool logged[13] = {
      items.m_bViewSettings,     items.m_bNavigation,      items.m_bAnimation,
      items.m_bCaseSettings,     items.m_bResultSelection, items.m_bResultSettings,
      items.m_bSetAttributes,    items.m_bPartAttributes,  items.m_bCutplanePlacement,
      items.m_bCutplaneSettings, items.m_bIsoSurfaces,     items.m_bParticleTraces,
      items.m_bAnnotations};
  // The line is the quoted name followed by thirteen words, such as "Front", on, off and so on.
  // Their order is that of the array above, so moving an entry there changes the meaning of the
  // logged line.
  KxString text = KxString::Formatted(u"\"%s\"", ~name);
  for (bool on : logged) text += on ? KxString(u", on") : KxString(u", off");
  // The text goes in as an argument and not as the format, so a percent sign in a view name is
  // written as it is.
  LogCommandFormat(u"%s", ~text);
  ReportInfo(u"Settings copied from view: %s", ~name);
  return 256;
}
