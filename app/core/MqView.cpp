/*
 * Sets up a library view for the application and derives most of what it reports from the frame
 * set at index 0, its main case. FitToView places the camera and has it marked; GetFramedAspect
 * later tells whether that camera is still in place, and MqPictureFraming uses the answer to refit
 * the camera for one narrow picture and put it back in its destructor. Camera changes pass through
 * Touch, which moves the cut plane that follows the view and then offers the camera to the command
 * log. The timing methods go from an animation frame through its frame set and frame to a database
 * state.
 */
#include "MqView.h"

#include <algorithm>
#include <cfloat>

#include <QImage>
#include <new>

#include "KxAnimationControl.h"
#include "KxBoundingBox.h"
#include "KxDataFEMInterface.h"
#include "KxDataImageManager.h"
#include "KxDataManager.h"
#include "KxDropShadow.h"
#include "KxInfoBox.h"
#include "KxLocators.h"
#include "KxNavigationCube.h"
#include "KxPropertyGroupAPI.h"
#include "KxQRGBImage.h"
#include "KxViewLogo.h"
#include "MqApplicationCore.h"
#include "MqCommandHandler.h"
#include "MqDataManager.h"
#include "MqDevedReader.h"
#include "MqGlobals.h"
#include "MqUILinkWindow.h"
#include "MqOptions.h"
#include "MqSettings.h"
#include "MqViewCaseManager.h"
#include "KxAnimationFrame.h"
#include "KxDataMetaDataInfo.h"
#include "KxDataState.h"
#include "KxDatabase.h"
#include "KxDrawContext.h"
#include "KxFrame.h"
#include "KxLighting.h"
#include "KxLocators.h"
#include "KxNavigationHandler.h"
#include "KxRenderContext.h"
#include "KxSideBySideStereo.h"
#include "KxStereo.h"
#include "MqObjectClass.h"
#include "MqObjectClassManager.h"
#include "MqPOCutplane.h"
#include "MqPropVal.h"
#include "MqViewCase.h"
#include "MqViewCaseOCManager.h"

MqView::MqView(int id) : KxView(id)
{
  SetClassName("MqView");
  // The debug overlay follows the "-debug" option of the program, not the library's own
  // debug switch.
  MqApplicationCore* application = MqGetApplicationCore();
  SetShowDebugInfo(application && application->GetOptions().m_bDebug);
  // A view starts in zoom navigation, and its navigation handler says so: a workspace
  // stores the flag and the handler's switches, and reopens them in that order.
  SetZoomNavigation(true);
  m_bScaledRealTime = false;
  KxViewSettings& settings = GetViewSettings();
  settings.SetShowTitle(true);
  settings.SetShowDescription(true);
  settings.SetStateInfoType(1);
  settings.GetInfoBox().SetShowViewTitle(false);
  settings.GetInfoBox().SetShowModelNames(false);
  settings.GetInfoBox().SetShowDatabaseName(false);
  // The base method is called by name on purpose: the override would take this placeholder for a
  // custom description, switch it into use and thereby turn the title off again.
  KxView::SetDescription(KxString(u"<VIEW DESCRIPTION>"));
  settings.SetViewFrustumCulling(true);
  settings.GetRenderSettings().SetPolygonOffset(true);
  settings.GetDrawSettings().SetMeshLiftFactor(0.0f);
  // A failed allocation leaves a null pointer instead of throwing, so users of either locator must
  // test it. The AddRef is the view's own reference, which the destructor gives back.
  m_pPlaneLocator = new (std::nothrow) KxPlaneLocator;
  if (m_pPlaneLocator) KxRefCountClass::AddRef(m_pPlaneLocator);
  m_pBoxLocator = new (std::nothrow) KxBoxLocator;
  if (m_pBoxLocator) KxRefCountClass::AddRef(m_pBoxLocator);
  if (KxStereo* stereo = settings.GetStereo()) stereo->SetEnabled(true);
  // Must come after the locators are made, because the pick radius is applied only to a box
  // locator that already exists.
  ApplyPreferences();
  settings.GetAxisCross().SetShowFixed(false);
  SetupNavigationCube();
  if (KxDropShadow* shadow = settings.GetDropShadow()) {
    shadow->SetShow(false);
    shadow->SetClipModel(true);
    shadow->SetClipShadowModel(true);
    shadow->SetOverlayModelOnShadow(false);
  }
}

// Each key takes effect only when its read succeeds, so a missing preference keeps the value
// already set. The shared locals value and flag therefore never carry one key's result into
// another setting.
void MqView::ApplyPreferences()
{
  MqSettings* preferences = MqGetSettings();
  if (!preferences) return;
  KxViewSettings& settings = GetViewSettings();
  int value = 0;
  if (m_pBoxLocator && preferences->ReadInt(u"Preferences/BoxLocatorPickRadius", &value))
    m_pBoxLocator->SetPickRadiusPercent(value);
  unsigned char rgb[3];
  if (preferences->ReadColor(u"Preferences/BackgroundColor", rgb))
    settings.GetBackground().SetColor(rgb);
  if (preferences->ReadColor(u"Preferences/TextColor", rgb))
    settings.GetDrawSettings().SetTextColor(rgb);
  if (preferences->ReadColor(u"Preferences/MeshColor", rgb))
    settings.GetDrawSettings().SetMeshColor(rgb);
  bool flag = true;
  if (preferences->ReadBool(u"Preferences/AutoRotationPoint", &flag)) m_bAutoRotationPoint = flag;
  // Frames per second become a whole number of milliseconds per frame: 30 gives 1000 / 30 = 33.
  // The test for a positive value also keeps zero out of the division. The first and last frame
  // get the same delay as the rest.
  if (preferences->ReadInt(u"Preferences/MaxFPS", &value) && value > 0) {
    KxAnimationControl* animation = GetAnimationControl();
    animation->SetFrameChangeDelay(1000 / value, false);
    animation->SetFirstFrameDelay(1000 / value);
    animation->SetLastFrameDelay(1000 / value);
  }
  // Only the stored value 1 selects perspective; any other number that can be read selects the
  // parallel projection.
  if (preferences->ReadInt(u"Preferences/Projection", &value)) SetPerspective(value == 1, false);
  if (preferences->ReadBool(u"Preferences/FlipbookAnimation", &flag)) SetUseFlipbook(flag);
}

namespace {
// The six faces of the navigation cube: one colour per axis, the negative side darker,
// with a dark rim so that the edges show.
const char* const kMqCubeFaceNames[6] = {
    "#INTERNAL_PYXQUARN#_NAV_CUBE_POSX", "#INTERNAL_PYXQUARN#_NAV_CUBE_NEGX",
    "#INTERNAL_PYXQUARN#_NAV_CUBE_POSY", "#INTERNAL_PYXQUARN#_NAV_CUBE_NEGY",
    "#INTERNAL_PYXQUARN#_NAV_CUBE_POSZ", "#INTERNAL_PYXQUARN#_NAV_CUBE_NEGZ"};
// Each entry is a complete XPM colour line for the pixel character a. The order must match the
// face names above, since one index picks both.
const char* const kMqCubeFaceColours[6] = {"a c #E06666", "a c #A04444", "a c #66C066",
                                           "a c #448044", "a c #6688E0", "a c #4455A0"};

QImage MqCubeFacePicture(int face)
{
  // The XPM header reads 8 wide, 8 high, 2 colours, 1 character per pixel, so exactly two colour
  // lines and eight rows of eight characters must follow. QImage parses them into its own pixels,
  // so the local array may go out of scope. The face must lie in 0..5.
  const char* xpm[] = {"8 8 2 1",     kMqCubeFaceColours[face],
                       "b c #303030", "bbbbbbbb",
                       "baaaaaab",    "baaaaaab",
                       "baaaaaab",    "baaaaaab",
                       "baaaaaab",    "baaaaaab",
                       "bbbbbbbb"};
  return QImage(xpm);
}
}  // namespace

void MqView::SetupNavigationCube()
{
  KxNavigationCube* cube = GetNavigationCube();
  if (!cube) return;
  cube->SetEnabled(true);
  cube->SetAnchor(2);
  cube->SetViewportSize(100, 100);
  cube->SetShowAxisLabels(true);
  // The data manager's image store keeps one picture per face for all views.
  MqDataManager* data = MqGetDataManager();
  KxDataImageManager* images = data ? data->GetDataImageManager() : nullptr;
  // Without an image store the loop does not run at all, and the cube stays enabled without face
  // pictures.
  for (int face = 0; images && face < 6; face++) {
    const KxString name(kMqCubeFaceNames[face]);
    // The lookup by name comes first so that a picture stored by an earlier view is used again; a
    // new one is made only when the store has none.
    KxRGBImage* image = KxRGBImageOf(images->FindImage(name));
    if (!image) {
      auto* made = new (std::nothrow) KxQRGBImage;
      if (!made) continue;
      // This reference keeps the new image alive while it is filled and offered to the store. It
      // is released whether or not the store accepts the image, and image is set only on
      // acceptance, so the pointer used below is one the store holds.
      KxRefCountClass::AddRef(made);
      if (FromQImage(*made, MqCubeFacePicture(face))) {
        made->SetName(name);
        made->SetOrigin(3);
        if (images->AddImage(made) >= 0) image = made;
      }
      KxRefCountClass::Release(made);  // the store holds it when it took it
    }
    // The cube counts its faces from 1 while the tables count from 0: index 0, the positive X
    // face, becomes face 1.
    if (image) cube->SetFaceImage(face + 1, image);
  }
}

void MqView::SetWidget(QObject* widget)
{
  m_pWidget = widget;
}

QObject* MqView::GetWidget() const
{
  return m_pWidget.data();
}

MqView::~MqView()
{
  if (m_pPlaneLocator) KxRefCountClass::Release(m_pPlaneLocator);
  if (m_pBoxLocator) KxRefCountClass::Release(m_pBoxLocator);
  // The widget pointer is a QPointer and reads null once the widget is destroyed, so the window is
  // asked to release only a widget that still exists.
  if (QObject* widget = GetWidget()) {
    if (MqUILinkWindow* window = MqGetUILinkWindow()) window->ReleaseViewWidget(widget, this);
  }
}

KxString MqView::GetName() const
{
  return KxView::GetName();
}

void MqView::SetDescription(const KxString& text)
{
  m_sCustomDescription = text;
  // A blank text is stored but leaves the switch alone: a custom description already in use then
  // reads blank and does not fall back to the case name.
  if (!text.IsBlank()) SetUseCustomDescription(true);
}

KxString MqView::GetDescription() const
{
  if (!GetViewSettings().GetShowDescription()) return KxString(u"");
  if (m_bUseCustomDescription) return m_sCustomDescription;
  MqViewCase* viewCase = GetViewCase();
  if (!viewCase) return KxString(u"Empty");
  KxString text = viewCase->GetName();
  if (GetNumSuperimposedFrameSets() > 0) {
    text += KxString(u" - Superimposed: ");
    // Superimposed frame sets are looked up by ID in the case manager to get their names. The
    // result reads like "Case 1 - Superimposed: Case 2, Case 3".
    MqViewCaseManager* cases = MqGetFrameSetManager();
    for (int i = 0; i < GetNumSuperimposedFrameSets(); i++) {
      KxFrameSet* superimposed = GetSuperimposedFrameSet(i);
      MqViewCase* named =
          cases && superimposed ? cases->GetCaseByID(superimposed->GetID()) : nullptr;
      if (i > 0) text += KxString(u", ");
      if (named) text += named->GetName();
    }
  }
  return text;
}

bool MqView::GetAllPropertyGroups(KxPropertyGroupAPI* groups)
{
  // The base class must fill the container first, since the group changed below is one it put
  // there. A container without that group passes through unchanged.
  if (!KxView::GetAllPropertyGroups(groups)) return false;
  if (m_bZoomNavigation && groups)
    if (KxPropertyGroupAPI* navigation = groups->FindGroup(-1, 105))
      navigation->SetBool(4005, false, true);
  return true;
}

int MqView::GetViewCaseID() const
{
  MqViewCase* viewCase = GetViewCase();
  return viewCase ? viewCase->GetID() : -1;
}

bool MqView::HasFrames() const
{
  MqViewCase* viewCase = GetViewCase();
  return viewCase && viewCase->GetNumFrames() > 0;
}

// A view "View 1" showing "Case A" of database "Model" gives "View 1  [Case A <Model>]" with the
// database and "View 1  [Case A]" without. With no case the brackets stay empty, whatever
// withDatabase says.
KxString MqView::GetDisplayName(bool withDatabase) const
{
  MqViewCase* viewCase = GetViewCase();
  KxString caseName = viewCase ? viewCase->GetName() : KxString(u"");
  if (withDatabase && viewCase) {
    KxDatabase* database = viewCase->GetDatabase();
    caseName += KxString::Formatted(u" <%s>", database ? ~database->GetName() : u"none");
  }
  return KxString::Formatted(u"%s  [%s]", ~GetName(), ~caseName);
}

int MqView::GetThinnestAxis(int fallback) const
{
  // The const_cast is needed because ComputeBoundingBox is not a const method of the view.
  KxBoundingBox box;
  if (GetNumFrameSets() == 0 ||
      !const_cast<MqView*>(this)->ComputeBoundingBox(&box, true, true, true) || !box.IsValid())
    return fallback;
  // The answers double as view directions for FitToView, which is why they are 1, 3 and 5. Sizes
  // (1, 2, 3) give 1 and (2, 2, 5) give 3; (4, 2, 2) gives 5, because a tie between y and z goes
  // to z.
  const KxVector size = box.GetSize();
  if (size.y > size.x && size.z > size.x) return 1;
  if (size.z > size.y) return 3;
  return 5;
}

namespace {
// The Deved reader's two-dimensional models are looked at from -Y whatever the user
// prefers: their plane is x-z.
bool MqIsDevedPlaneModel(const KxDatabase* database)
{
  // Any missing link, such as no database, another kind of interface or another reader, ends in
  // null and so in false. Only the first geometry decides the answer for the whole model.
  auto* fem = database ? dynamic_cast<KxDataFEMInterface*>(database->GetInterface()) : nullptr;
  auto* deved = fem ? dynamic_cast<const MqDevedReader*>(fem->GetFEMReader()) : nullptr;
  return deved && deved->GetNumGeometries() > 0 && deved->GetGeometryAt(0) &&
         deved->GetGeometryAt(0)->GetKind() == FG2;
}
}  // namespace

void MqView::FitToView(bool redraw)
{
  KxBoundingBox box;
  KxNavigationHandler* navigation = GetNavigationHandler();
  if (navigation && GetNumFrameSets() > 0 && ComputeBoundingBox(&box, true, true, true) &&
      box.IsValid()) {
    const KxVector c = box.GetCenter();
    const float d = box.GetDiagonal();
    int direction = 0;
    MqSettings* preferences = MqGetSettings();
    // The direction is settled in steps that must keep this order: the preference, with unusable
    // values turned into 0; then the fixed direction for plane models, which overrides it; and
    // last the thinnest axis for a remaining 0. The result is always 1..6, so the index into eyes
    // stays within the table.
    if (!preferences || !preferences->ReadInt(u"Preferences/ViewDirection", &direction) ||
        direction < 0 || direction > 6)
      direction = 0;
    MqViewCase* viewCase = GetViewCase();
    if (viewCase && MqIsDevedPlaneModel(viewCase->GetDatabase())) direction = 4;
    if (direction == 0) direction = GetThinnestAxis(1);
    const float far = 2.0f * d;
    const KxVector zUp(0.0f, 0.0f, 1.0f), yUp(0.0f, 1.0f, 0.0f);
    // Odd directions look from the positive side of an axis and even ones from the negative side,
    // in the order x, y, z. With a box diagonal of 5, direction 4 puts the eye 10 units from the
    // centre towards -Y.
    const KxVector eyes[6] = {KxVector(far, 0.0f, 0.0f), KxVector(-far, 0.0f, 0.0f),
                              KxVector(0.0f, far, 0.0f), KxVector(0.0f, -far, 0.0f),
                              KxVector(0.0f, 0.0f, far), KxVector(0.0f, 0.0f, -far)};
    // Directions 5 and 6 look along z, where z cannot serve as the up vector because it is
    // parallel to the line of sight, so y takes its place.
    navigation->SetLookAt(c + eyes[direction - 1], c, direction <= 4 ? zUp : yUp);
    navigation->SetRotationPoint(c, KxNavigationHandler::kKeepNo);
    navigation->SetZoomFactor(1.0f);
    // All changes to the camera have to be finished before it is marked, since a later change of
    // matrix or zoom would make GetFramedAspect answer 0. A view of aspect 1.6 is marked with
    // 0.75, one of aspect 0.5 with 0.5.
    ResetProjectionToModel(false, true);
    // The reset camera's margin holds the model in pictures down to 3 : 4 upright.
    MarkFramedCamera(std::min(GetAspectRatio(), 0.75f));
  }
  // The redraw is done on request even when there was no model to fit and the camera stayed as it
  // was.
  if (redraw) Redraw(false);
}

void MqView::MarkFramedCamera(float narrowestAspect)
{
  const KxNavigationHandler* navigation = GetNavigationHandler();
  // Written as a negated comparison so that NaN is refused along with zero and negative shapes. A
  // stored aspect of 0 is the sign for no marked camera.
  if (!navigation || !(narrowestAspect > 0.0f)) {
    m_fFramedAspect = 0.0f;
    return;
  }
  m_framedViewMatrix = navigation->GetViewMatrix();
  m_fFramedZoom = navigation->GetZoomFactor();
  m_fFramedAspect = narrowestAspect;
}

float MqView::GetFramedAspect() const
{
  const KxNavigationHandler* navigation = GetNavigationHandler();
  // No event clears the mark when the camera moves; it is checked here by comparing with the
  // stored copies. A camera that is moved away and returns to the same matrix and zoom therefore
  // counts as framed again.
  if (!navigation || !(m_fFramedAspect > 0.0f) || navigation->GetZoomFactor() != m_fFramedZoom ||
      !(navigation->GetViewMatrix() == m_framedViewMatrix))
    return 0.0f;
  return m_fFramedAspect;
}

MqPictureFraming::MqPictureFraming(MqView* view, int width, int height)
{
  KxNavigationHandler* navigation = view ? view->GetNavigationHandler() : nullptr;
  if (!navigation || width <= 0 || height <= 0) return;
  const float aspect = float(width) / float(height);
  // A picture of 600 x 1000 has aspect 0.6 and is refitted when the camera was framed for 0.75;
  // one of 800 x 1000 is not. An unframed camera reports 0, which no positive aspect falls below,
  // so a camera the user moved is left alone.
  if (!(aspect < view->GetFramedAspect())) return;
  // Setting this pointer is what makes the destructor restore anything; on the early returns above
  // it stays null and the object has no effect. The whole camera state must be saved before the
  // fit below overwrites it.
  m_pView = view;
  m_viewMatrix = navigation->GetViewMatrix();
  m_fZoom = navigation->GetZoomFactor();
  m_bCameraDefault = navigation->IsCameraDefault();
  view->GetClippingPlanes(&m_fNear, &m_fFar);
  m_frustum = view->GetFrustum();
  // The camera moved for the picture alone is no camera the user moved: the log takes
  // none of it.
  if (MqCommandHandler* handler = MqGetCommandHandler()) handler->IncreaseNestingLevel();
  navigation->FitToBoundingBox(view->IsZoomNavigation(), 1.0f, aspect);
}

MqPictureFraming::~MqPictureFraming()
{
  KxNavigationHandler* navigation = m_pView ? m_pView->GetNavigationHandler() : nullptr;
  if (!navigation) return;
  navigation->SetViewMatrix(m_viewMatrix);
  navigation->SetZoomFactor(m_fZoom);
  navigation->SetCameraDefault(m_bCameraDefault);
  m_pView->SetFrustum(m_fNear, m_fFar, m_frustum);
  // The level comes down only after the camera is restored, because Touch passes a camera to the
  // log at nesting level 0 and would otherwise take the restoring steps for a user's move.
  if (MqCommandHandler* handler = MqGetCommandHandler()) handler->DecreaseNestingLevel();
}

bool MqView::SetViewCase(MqViewCase* viewCase)
{
  // The old cases go before the new one is tried, so a case that cannot be added leaves the view
  // without its former ones.
  RemoveFrameSets(0);
  return !viewCase || AddFrameSet(viewCase) >= 0;
}

bool MqView::ShowsViewCase(const MqViewCase* viewCase) const
{
  for (int i = 0; i < GetNumFrameSets(); i++)
    if (GetFrameSet(i) == viewCase) return true;
  return false;
}

MqViewCase* MqView::GetViewCase() const
{
  // The cast gives null when the first frame set is not an MqViewCase, so callers have to test the
  // result even when the view has frame sets.
  return GetNumFrameSets() > 0 ? dynamic_cast<MqViewCase*>(GetFrameSet(0)) : nullptr;
}

bool MqView::IsWidgetVisible() const
{
  QObject* widget = GetWidget();
  MqUILinkWindow* window = widget ? MqGetUILinkWindow() : nullptr;
  return window && window->IsWidgetVisible(widget);
}

bool MqView::HasContent() const
{
  if (GetNumPlots() > 0) return true;
  MqViewCase* main = GetViewCase();
  return main && main->GetNumFrames() > 0;
}

void MqView::SetZoomNavigation(bool zoom)
{
  // The flag is kept even without a navigation handler. With one, zooming and walking are set
  // together as opposites, so that exactly one of them is requested.
  m_bZoomNavigation = zoom;
  if (KxNavigationHandler* navigation = GetNavigationHandler()) {
    navigation->SetAllowZoom(zoom);
    navigation->SetAllowWalk(!zoom);
  }
}

bool MqView::SetAutoRotationPoint(bool on)
{
  if (m_bAutoRotationPoint == on) return false;
  m_bAutoRotationPoint = on;
  return true;
}

bool MqView::SetContinuousPicking(bool on)
{
  if (m_bContinuousPicking == on) return false;
  m_bContinuousPicking = on;
  return true;
}

bool MqView::SetSpin(bool on)
{
  const bool changed = m_bSpin != on;
  m_bSpin = on;
  KxNavigationHandler* navigation = GetNavigationHandler();
  if (navigation && !on) navigation->StopSpin();
  // The step is taken on every call that switches spinning on, even if it was on before; the
  // return value speaks only of the flag.
  if (navigation && on) navigation->SpinStep(false);
  return changed;
}

// ---------------------------------------------------------------------------------------
// Settings of the view's property sheet

void MqView::SetUseCustomDescription(bool use)
{
  m_bUseCustomDescription = use;
  KxViewSettings& settings = GetViewSettings();
  // The title switch is computed from the show-description setting as it stands at this moment, so
  // this has to run again for a later change of that setting to count here.
  settings.SetShowTitle(!use && settings.GetShowDescription());
}

void MqView::SetFastSingleFrame(bool own, bool value)
{
  m_bFastSingleFrameOwn = own;
  GetViewSettings().GetRenderSettings().SetFastSingleFrame(value);
}

bool MqView::GetFastSingleFrame() const
{
  return GetViewSettings().GetRenderSettings().GetFastSingleFrame();
}

void MqView::SetTwoSidedLighting(bool on)
{
  KxOpenGLLighting* lighting = GetLighting();
  if (!lighting) return;
  lighting->SetTwoSided(on);
  lighting->SetModified(true);
}

bool MqView::IsHardwareStereo() const
{
  KxDrawContext* draw = GetDrawContext();
  KxRenderContext* render = draw ? draw->GetRenderContext() : nullptr;
  KxStereo* stereo = GetViewSettings().GetStereo();
  return render && render->IsStereo() && stereo && stereo->IsEnabled();
}

bool MqView::IsSoftwareStereo() const
{
  KxDrawContext* draw = GetDrawContext();
  KxRenderContext* render = draw ? draw->GetRenderContext() : nullptr;
  KxSideBySideStereo* stereo = draw ? draw->GetSideBySideStereo() : nullptr;
  // The render context must not be a stereo one, which is the opposite of what IsHardwareStereo
  // asks, so the two can never both be true for the same context.
  return render && !render->IsStereo() && stereo && stereo->IsActive();
}

void MqView::SetAnimationFrameDurations(float seconds)
{
  KxAnimationControl* animation = GetAnimationControl();
  if (seconds < 0.0f) {
    animation->ClearFrameTimes();
    return;
  }
  // Frame times are kept in milliseconds, so 0.04 seconds is stored as 40. The total is refreshed
  // after the loop, once every frame has its new time.
  for (int i = 0; i < animation->GetNumAnimationFrames(); i++)
    animation->GetAnimationFrame(i)->SetTime(seconds * 1000.0f);
  animation->UpdateTotalTime();
}

bool MqView::GetFrameReferenceValue(int animationFrame, float* value) const
{
  KxAnimationControl* animation = const_cast<MqView*>(this)->GetAnimationControl();
  const KxAnimationFrame* shown = animation->GetAnimationFrame(animationFrame);
  KxFrameSet* frameSet = shown ? GetFrameSet(shown->GetFrameSetIndex()) : nullptr;
  KxFrame* frame = frameSet ? frameSet->GetFrame(shown->GetFrameIndex()) : nullptr;
  KxDatabase* database = frameSet ? frameSet->GetDatabase() : nullptr;
  KxDataState* state = database && frame ? database->GetState(frame->GetStateID()) : nullptr;
  KxDataStateInfo* info = state ? state->GetStateInfo() : nullptr;
  // A break anywhere in the chain above ends here with false and leaves the output untouched.
  // ApplyScaledRealTime ignores the return value and relies on that, having set its variables to 0
  // beforehand.
  if (!info || !value) return false;
  *value = info->m_fReferenceValue;
  return true;
}

int MqView::GetShownStateID(const KxFrameSet* frameSet) const
{
  KxAnimationControl* animation = const_cast<MqView*>(this)->GetAnimationControl();
  const KxAnimationFrame* shown = animation->GetCurrentAnimationFrame();
  // The frame index means something only within its own frame set, so the set must be the very one
  // asked about before the index is used on it.
  if (!frameSet || !shown || GetFrameSet(shown->GetFrameSetIndex()) != frameSet) return -1;
  const int index = shown->GetFrameIndex();
  // The frames may be generated anew while the control still counts the old ones.
  const KxFrame* frame =
      index >= 0 && index < frameSet->GetNumFrames() ? frameSet->GetFrame(index) : nullptr;
  return frame ? frame->GetDataStateID() : -1;
}

bool MqView::ApplyScaledRealTime()
{
  if (!GetCurrentFrameSet()) return false;
  KxAnimationControl* animation = GetAnimationControl();
  const int n = animation->GetNumAnimationFrames();
  // Two passes are needed because the smallest step must be known before any frame can be scaled;
  // the first pass parks the raw steps in the frames. State times 0, 1, 3 with a frame delay of 40
  // give steps 1 and 2, then 40 and 80 milliseconds.
  float smallest = FLT_MAX;
  for (int i = 0; i + 1 < n; i++) {
    float t0 = 0.0f, t1 = 0.0f;
    GetFrameReferenceValue(i, &t0);
    GetFrameReferenceValue(i + 1, &t1);
    const float step = t1 - t0;
    animation->GetAnimationFrame(i)->SetTime(step);
    // Only positive steps count, so two states with the same time cannot make the divisor of the
    // second pass zero.
    if (step > 0.0f && step < smallest) smallest = step;
  }
  const float frameTime = float(animation->GetFrameChangeDelay());
  for (int i = 0; i + 1 < n; i++) {
    KxAnimationFrame* frame = animation->GetAnimationFrame(i);
    frame->SetTime(frame->GetTime() / smallest * frameTime);
  }
  // The last frame has no following state to measure a step to, so it takes over the time of the
  // one before it: 80 in the example above. This must wait until that time has been scaled.
  if (n >= 2)
    animation->GetAnimationFrame(n - 1)->SetTime(animation->GetAnimationFrame(n - 2)->GetTime());
  animation->UpdateTotalTime();
  return true;
}

void MqView::Touch()
{
  KxView::Touch();
  // Moving the plane may lead back into Touch; the flag in UpdateCameraCutPlane stops the inner
  // call from placing the plane again.
  UpdateCameraCutPlane();
  MqCommandHandler* handler = MqGetCommandHandler();
  const KxNavigationHandler* navigation = GetNavigationHandler();
  // Only a camera the user moved is logged this way: a command that moved it logs itself.
  if (handler && navigation && handler->IsLogging() && handler->GetNestingLevel() == 0) {
    const KxLookAtSpec camera = navigation->GetLookAt();
    handler->SetPendingLookAt(camera.eye, camera.vrp, camera.up, navigation->GetZoomFactor());
  }
}

MqPOCutplane* MqView::FindCameraCutPlane() const
{
  MqViewCase* viewCase = GetViewCase();
  MqObjectClassManager* classes = viewCase ? viewCase->GetOCManager() : nullptr;
  MqObjectClass* planes = classes ? classes->GetClass(32) : nullptr;
  // Only the main case is searched, and the first match wins. Objects that are not cut planes or
  // have no value 236 are skipped.
  for (int i = 0; planes && i < planes->GetNumPropertiesObjects(); i++) {
    auto* plane = dynamic_cast<MqPOCutplane*>(planes->GetPropertiesObject(i));
    const MqPropVal* follow = plane ? plane->GetPropVal(236) : nullptr;
    if (follow && follow->GetInt() == GetID()) return plane;
  }
  return nullptr;
}

bool MqView::UpdateCameraCutPlane()
{
  // Applying the plane's values may touch the view again.
  if (m_bUpdatingCameraCutPlane) return false;
  MqPOCutplane* plane = FindCameraCutPlane();
  const KxNavigationHandler* navigation = GetNavigationHandler();
  const MqPropVal* distance = plane ? plane->GetPropVal(237) : nullptr;
  if (!distance || !navigation) return false;
  const KxLookAtSpec camera = navigation->GetLookAt();
  KxVector direction = camera.vrp - camera.eye;
  const float length = direction.Length();
  // Refuses an eye that coincides with its target, and NaN as well, before the division below.
  if (!(length > 0.0f)) return false;
  // With unit length, the stored distance is measured directly along the line of sight: eye (0, 0,
  // 10), target (0, 0, 0) and distance 4 give direction (0, 0, -1) and the plane point (0, 0, 6).
  direction = direction * (1.0f / length);
  // Raised only after the last early return, so none of those paths can leave the flag set and
  // block later updates.
  m_bUpdatingCameraCutPlane = true;
  const float along = distance->GetFloat();
  // The direction goes first, and the point is applied only if the direction was accepted; true
  // means that both were.
  const bool placed =
      plane->ApplyVector(201, direction) && plane->ApplyVector(200, camera.eye + direction * along);
  m_bUpdatingCameraCutPlane = false;
  return placed;
}
