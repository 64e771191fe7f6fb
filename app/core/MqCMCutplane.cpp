/*
 * Runs the cutting-plane commands: a text report, a clip plane tied to a view's camera, and
 * pictures of slices through the model or one part. The view clip is an ordinary cut-plane object,
 * created and deleted through the base class and picked up after creation as the first selected
 * object of class 32. The slice export bypasses those objects: a scoped helper adds a cut plane
 * and a clip plane straight to the case's managers, moves them for each picture and removes them
 * on destruction. The commands return 256 on success, 16 without an active view, and 17 where a
 * loaded project is required but absent.
 */
#include "MqCMCutplane.h"

#include "KxAPIPropertyIDs.h"
#include "KxBoundingBox.h"
#include "KxClipPlaneManager.h"
#include "KxCommandHandlerBase.h"
#include "KxCutPlane.h"
#include "KxCutPlaneManager.h"
#include "KxFrame.h"
#include "KxFrameGenerator.h"
#include "KxFrameSetPartAttributes.h"
#include "KxNavigationHandler.h"
#include "KxPart.h"
#include "KxPlane.h"
#include "KxQRGBImage.h"
#include "KxQViewImage.h"
#include "MqImageExporter.h"
#include "MqObjectClass.h"
#include "MqGlobals.h"
#include "MqObjectClassManager.h"
#include "MqPOCutplane.h"
#include "MqPropVal.h"
#include "MqView.h"
#include "MqViewCase.h"
#include "MqViewCaseOCManager.h"
#include "MqViewManager.h"

namespace {
// The texts are filled in by position, so their order must follow the fields of Texts, and each
// placeholder must keep fitting the argument it is formatted with.
const MqCMSceneItemModule::Texts kCutplaneTexts = {
    "Cutting Plane",
    u"Error adding new cutplane, out of memory",
    u"Added new cutting plane \"%s\"",
    u"Couldn't find any cutting planes matching name \"%s\"",
    u"Multiple (%d) cutting planes matching name, selecting first match",
    u"Deleted cutting plane \"%s\"",
    u"Preferences/NewCutPlaneShowAsOutline",
    u"Preferences/NewCutPlaneClip",
};
}  // namespace

MqCMCutplane::MqCMCutplane() : MqCMSceneItemModule(32, kCutplaneTexts)
{
  SetClassName("MqCMCutplane");
}

MqCMCutplane::~MqCMCutplane() = default;

int MqCMCutplane::Info()
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100122);
  MqView* view = GetActiveView(true);
  if (!view) return 16;
  MqViewCase* viewCase = view->GetViewCase();
  if (!viewCase) return ReportError(u"No active view case");
  MqObjectClass* planes =
      viewCase->GetOCManager() ? viewCase->GetOCManager()->GetClass(32) : nullptr;
  // The search starts at index 0, so with several planes selected the first one is reported.
  const int index = planes ? planes->FindNextSelected(0) : -1;
  MqPropertiesObject* plane = index >= 0 ? planes->GetPropertiesObject(index) : nullptr;
  if (!plane) return ReportError(u"No active cutplane");
  // A plane is cut at the view's first draw; without one yet (a command file that has not
  // drawn) it is cut here, so that the report shows the plane and not its absence.
  KxFrame* frame = view->GetCurrentFrame();
  if (frame && viewCase->GetCutPlaneManager())
    frame->UpdateCutPlanes(*viewCase->GetCutPlaneManager(), false, nullptr);
  // A plane still absent from the frame after the update has no cut to describe, so an error is
  // given instead of a report.
  if (!frame || frame->FindDisplayCutPlaneIndex(plane->GetID()) < 0)
    return ReportError(u"Cut plane \"%s\" is not computed yet: its case shows no model",
                       ~plane->GetName());
  // The report goes in as an argument, not as the format, so a percent sign in it is printed as it
  // stands.
  return ReportInfo(u"%s",
                    ~MqViewCase::MakePlainText(viewCase->MakeCutPlaneReport(plane->GetID())));
}

int MqCMCutplane::ClipView(bool on)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100123);
  if (!IsProjectLoaded()) return 17;
  MqView* view = GetActiveView(true);
  if (!view) return 16;
  MqViewCase* viewCase = view->GetViewCase();
  if (!viewCase) return ReportError(u"No active view case");
  const int result = on ? EnableViewClip(view, viewCase) : DisableViewClip(view, viewCase);
  // Only a switch that succeeded is logged. Finding the view already in the wanted state counts as
  // success, so repeating the command logs and reports it again.
  if (result != 256) return result;
  LogCommandSwitch(on);
  return ReportInfo(u"Clip plane %s for the active view", on ? u"enabled" : u"disabled");
}

int MqCMCutplane::EnableViewClip(MqView* view, MqViewCase* viewCase)
{
  if (view->HasCameraCutPlane()) return 256;
  // The view's ID goes into the name: view 3 gets "ViewClip_3".
  if (New(KxString::Formatted(u"ViewClip_%d", view->GetID()), 100119) != 256) return 16;
  MqObjectClass* planes =
      viewCase->GetOCManager() ? viewCase->GetOCManager()->GetClass(32) : nullptr;
  // New returns only a status, so its plane has to be found again through the selection.
  const int index = planes ? planes->FindNextSelected(0) : -1;
  auto* plane =
      index >= 0 ? dynamic_cast<MqPOCutplane*>(planes->GetPropertiesObject(index)) : nullptr;
  KxCutPlaneManager* manager = viewCase->GetCutPlaneManager();
  const int at = plane && manager ? manager->FindCutPlaneIndex(plane->GetID()) : -1;
  const KxNavigationHandler* navigation = view->GetNavigationHandler();
  if (at < 0 || !navigation) return 16;
  const KxLookAtSpec camera = navigation->GetLookAt();
  // The plane keeps its present distance from the camera: with the eye at (0, 0, 10) and the
  // plane's point at (0, 0, 4), the distance is 6.
  const float distance = (manager->GetPoint(at) - camera.eye).Length();
  // The chain stops at the first value refused, so property 225 is switched on only after the
  // view, distance and direction have been accepted.
  const bool placed = plane->ApplyInt(236, view->GetID()) && plane->ApplyFloat(237, distance) &&
                      plane->ApplyVector(201, camera.vrp - camera.eye) &&
                      plane->ApplyBool(225, true);
  return placed ? 256 : 16;
}

int MqCMCutplane::DisableViewClip(MqView* view, MqViewCase*)
{
  MqPOCutplane* plane = view->FindCameraCutPlane();
  if (!plane) return 256;
  // The name is copied before the call that deletes the object it belongs to.
  const KxString name = plane->GetName();
  return Delete(name, false, 100120) == 256 ? 256 : 16;
}

namespace {
// The temporary slice planes of one export; both leave the case with the object.
class MqSlicePlanes {
 public:
  // The case is borrowed, not owned, and must outlive this object, whose destructor still uses it.
  MqSlicePlanes(MqViewCase* viewCase) : m_case(viewCase) {}
  // Runs on every way out of the export. An ID still at -1 was never added and is skipped, so a
  // half-finished Add is undone correctly.
  ~MqSlicePlanes()
  {
    KxCutPlaneManager* planes = m_case->GetCutPlaneManager();
    KxClipPlaneManager* clips = m_case->GetClipPlaneManager();
    if (planes && m_iCutID >= 0) planes->Remove(m_iCutID);
    if (clips && m_iClipID >= 0) clips->Remove(m_iClipID);
    m_case->UpdateCutPlanes(nullptr, false, nullptr);
    if (MqViewManager* views = MqGetViewManager()) views->RedrawAll(false);
  }
  // A copy would remove the same two IDs a second time.
  MqSlicePlanes(const MqSlicePlanes&) = delete;
  MqSlicePlanes& operator=(const MqSlicePlanes&) = delete;

  // The cut plane with the frame generator's fringes and the clip plane; false when
  // either cannot be added.
  bool Add()
  {
    KxCutPlaneManager* planes = m_case->GetCutPlaneManager();
    KxClipPlaneManager* clips = m_case->GetClipPlaneManager();
    const int at = planes ? planes->Add(-1, false) : -1;
    if (at < 0) return false;
    // The ID is stored before the clip plane is tried: if that fails, the destructor can still
    // remove the cut plane. IDs are kept rather than indices, and Place looks the index up anew.
    m_iCutID = planes->GetCutPlaneID(at);
    // Without a frame generator the result ID is (-1, -1), and the test on its first number below
    // turns the fringe colors off.
    const KxResultID fringe = m_case->GetFrameGenerator()
                                  ? m_case->GetFrameGenerator()->GetFringeResultID()
                                  : KxResultID(-1, -1);
    planes->SetMapScalarResultID(at, fringe);
    if (KxFrameSetPartAttributes* attributes = planes->GetCutPlaneAttributes(at)) {
      attributes->SetBool(KX_PB_PA_DRAW_VECTORS, false);
      attributes->SetBool(KX_PB_PA_DRAW_FRINGE_COLORS, fringe.first >= 0);
    }
    const int clip = clips ? clips->Add(-1) : -1;
    if (clip < 0) return false;
    m_iClipID = clips->GetClipPlane(clip)->GetID();
    clips->GetClipPlane(clip)->SetEnabled(true);
    return true;
  }

  // The cut plane through the point with the normal; the clip plane a little beyond it
  // keeps what lies behind the cut, so that the cut shows from the normal's side.
  void Place(const KxVector& point, const KxVector& normal, float offset, KxView* view)
  {
    // Add must have returned true before this is called, as the managers are used here without a
    // null test.
    KxCutPlaneManager* planes = m_case->GetCutPlaneManager();
    const int at = planes->FindCutPlaneIndex(m_iCutID);
    planes->SetNormal(at, normal);
    planes->SetPoint(at, point);
    KxPlane equation;
    // For a point at x = 10, normal (1, 0, 0) and offset 0.05, the clip plane passes through x =
    // 10.05 and faces (-1, 0, 0). Without the offset, cut and clip plane would coincide.
    KxPlaneFromPointNormal(equation, point + normal * offset, -normal);
    if (KxClipPlane* clip = m_case->GetClipPlaneManager()->FindClipPlane(m_iClipID))
      clip->SetPlane(equation);
    if (KxFrame* frame = view->GetCurrentFrame()) frame->UpdateCutPlanes(*planes, false, nullptr);
  }

 private:
  MqViewCase* m_case;
  int m_iCutID = -1;
  int m_iClipID = -1;
};
}  // namespace

int MqCMCutplane::ExportSlices(const KxString& base, int nx, int ny, int nz, int part, int width,
                               int height)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100121);
  if (!IsProjectLoaded()) return 17;
  MqView* view = GetActiveView(true);
  if (!view) return 16;
  MqViewCase* viewCase = view->GetViewCase();
  if (!viewCase) return ReportError(u"No active view case");
  // Shared ending for failures whose cause has already been reported: the cause comes first, then
  // this line naming the export.
  const auto failed = [&]() {
    return ReportError(u"Error exporting cutplane slices to %s_*.png", ~base);
  };
  // Pictures beyond this many pixels a side are refused before anything is allocated.
  const int kLargestSide = 16384;
  // The size is checked before the temporary planes are added, so a refused size leaves the case
  // untouched.
  if (width < 1 || height < 1 || width > kLargestSide || height > kLargestSide) {
    ReportError(u"Invalid size: (%d x %d)", width, height);
    return failed();
  }
  MqSlicePlanes slices(viewCase);
  if (!slices.Add()) {
    ReportError(u"Error adding cutplane");
    return failed();
  }
  KxBoundingBox box(0, 0, 0, 0, 0, 0);
  if (part < 0) {
    if (!viewCase->GetBoundingBox(&box, 0, false, true, false) || !box.IsValid())
      box = KxBoundingBox(0, 0, 0, 0, 0, 0);
  } else {
    const KxFrame* frame = view->GetCurrentFrame();
    // A part number past the end of the frame is treated like a part without a box.
    const KxPart* shown = frame && part < frame->GetNumParts() ? frame->GetPart(part) : nullptr;
    if (!shown || !shown->GetBoundingBox(box, 0, false, false) || !box.IsValid())
      box = KxBoundingBox(0, 0, 0, 0, 0, 0);
  }
  // The gap scales with the model: a diagonal of 200 gives 0.1.
  const float offset = 0.0005f * box.GetDiagonal();
  const int counts[3] = {nx, ny, nz};
  const char16_t* axes[3] = {u"X", u"Y", u"Z"};
  KxNavigationHandler* navigation = view->GetNavigationHandler();
  for (int axis = 0; axis < 3; axis++) {
    KxVector normal(axis == 0 ? 1.0f : 0.0f, axis == 1 ? 1.0f : 0.0f, axis == 2 ? 1.0f : 0.0f);
    // A count of zero or less skips its axis, so the division below never meets a zero.
    for (int k = 0; k < counts[axis]; k++) {
      KxVector point = box.min;
      // Slices start at the low face of the box and stop one step short of the high one: four
      // slices from 0 to 8 lie at 0, 2, 4 and 6.
      const float along = float(double(k) / double(counts[axis]));
      if (axis == 0) point.x += (box.max.x - box.min.x) * along;
      if (axis == 1) point.y += (box.max.y - box.min.y) * along;
      if (axis == 2) point.z += (box.max.z - box.min.z) * along;
      slices.Place(point, normal, offset, view);
      // The camera is turned to the axis and fitted again for each slice, before the picture is
      // drawn.
      if (navigation) {
        navigation->SetViewDirection(normal);
        navigation->FitToBoundingBox(false, 1.0f);
      }
      KxQRGBImage image;
      KxString error;
      const int size[2] = {width, height};
      // A view in no viewport gives a grey picture, as an image export of it does.
      bool drawn = false;
      if (view->IsWidgetVisible() && view->HasContent()) {
        drawn = MqImageExporter::RenderView(&image, view, size, nullptr, nullptr, &error);
      } else if (image.Alloc(width, height, false)) {
        image.Fill(128, 128, 128);
        drawn = true;
      }
      if (!drawn) {
        ReportError(u"Error rendering view");
        return failed();
      }
      // File numbers start at 1: base "cut" gives "cut_Y_1.png" for the first Y slice.
      const KxString file = KxString::Formatted(u"%s_%s_%d.png", ~base, axes[axis], k + 1);
      // The line that ends the export says which slice could not be written and why.
      if (!KxQSaveImage(&image, file, KxString(u"png"), &error))
        return ReportError(u"Error exporting cutplane slices to %s_*.png: %s", ~base, ~error);
      ReportInfo(u"Cutplane slice \"%s\" exported", ~file);
    }
  }
  // The part is logged one higher than it is used here: part 0 becomes 1, and -1 for the whole
  // model becomes 0.
  LogCommandFormat(u"\"%s\", %d, %d, %d, %d, %d, %d", ~base, nx, ny, nz, part + 1, width, height);
  return ReportInfo(u"Cutplane slices exported to %s_*.png", ~WrittenPath(base));
}
