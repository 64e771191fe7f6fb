/*
 * Turns the numbered properties of one cut plane into settings of the library's cut plane, and
 * reads those settings back into the property sheet. The object owns little itself: the plane is
 * found by the object's ID in the view case's cut plane manager, so CreateLibraryCutPlane has to
 * succeed before values can be applied or read. ApplyValue carries an edit to the library,
 * ReadValue brings the state back, and OnValueChanged enables the properties that depend on the
 * new value. Edits that move the plane also move an optional clip plane, known by m_iClipPlaneID,
 * and stop an animation that is running.
 */
#include "MqPOCutplane.h"

#include <cmath>

#include "KxAPIPropertyIDs.h"
#include "KxAnimationControl.h"
#include "KxBoundingBox.h"
#include "KxClipPlaneManager.h"
#include "KxCutPlaneManager.h"
#include "KxFrame.h"
#include "KxFrameGenerator.h"
#include "KxFrameSetPartAttributes.h"
#include "KxMatrix4.h"
#include "KxNavigationHandler.h"
#include "KxOrientedBox.h"
#include "KxPart.h"
#include "KxPlane.h"
#include "KxViewManager.h"
#include "MqGlobals.h"
#include "MqObjectClass.h"
#include "MqPOSceneItems.h"
#include "MqPropInfo.h"
#include "MqView.h"
#include "MqViewCase.h"
#include "MqViewManager.h"

namespace {
constexpr float kCutPlanePi = 3.1415927f;

// Appearance values of the plane that are plain part attributes.
int CutPlaneAttributeID(int propertyID)
{
  // A result of 0 means that the property is no plain attribute. ApplyValue and ReadValue ask here
  // before their own switches, so an ID listed here never reaches a case with the same number
  // there.
  switch (propertyID) {
    case 207:
      return KX_PB_PA_DRAW_VECTORS;
    case 217:
      return KX_PB_PA_VISIBLE;
    case 218:
      return KX_PI_PA_DRAW_STYLE;
    case 219:
      return KX_PB_PA_MESH;
    case 220:
      return KX_PB_PA_DRAW_VECTOR_ARROW_HEADS;
    case 222:
      return KX_PB_PA_LIGHTING;
    default:
      return 0;
  }
}

// The case's box over all frames; false without one.
bool CaseBox(MqViewCase* viewCase, KxBoundingBox* box)
{
  // The tests run from left to right: a null case gives false before the box is asked for, and a
  // box that was filled but is not valid counts as none. Callers must not use the box after false.
  return viewCase && viewCase->GetBoundingBox(box, 0, false, true, false) && box->IsValid();
}

// A point (or direction) given in model space moved into the space of the part the plane
// is attached to, when the active view's frame shows that part transformed.
void IntoAttachedPart(const KxCutPlane& plane, KxVector* vector, bool asPoint)
{
  // A plane without an attached part has a negative index, and then no view is looked up. The
  // vector also stays in model space when there is no active view or current frame, when the index
  // is beyond the frame's parts, or when the part has no transformation that can be inverted.
  const int partIndex = plane.GetAttachToPartIndex();
  MqView* view = partIndex >= 0 ? MqGetActiveView() : nullptr;
  KxFrame* frame = view ? view->GetCurrentFrame() : nullptr;
  KxPart* part = frame && partIndex < frame->GetNumParts() ? frame->GetPart(partIndex) : nullptr;
  KxMatrix4 matrix, inverse;
  if (!part || !part->GetTotalTransformation(matrix) || !matrix.Invert(inverse)) return;
  // A point takes the whole inverse transformation; a direction such as the plane normal must not
  // pick up the part's translation. For a part moved by (10,0,0), the point (12,0,0) becomes
  // (2,0,0), but the normal (1,0,0) stays (1,0,0).
  if (asPoint)
    vector->Transform(inverse);
  else
    vector->TransformVector(inverse);
}

// The corner of the box nearest to the point; the first of equally near ones.
KxVector NearestCorner(const KxVector* corners, const KxVector& point)
{
  // The array must hold eight corners. Squared lengths are enough to rank distances, and the
  // strict comparison keeps the earlier corner on a tie.
  int nearest = 0;
  for (int i = 1; i < 8; i++)
    if ((corners[i] - point).SquaredLength() < (corners[nearest] - point).SquaredLength())
      nearest = i;
  return corners[nearest];
}
}  // namespace

MqPOCutplane::MqPOCutplane() : MqPropertiesObject(32)
{
  SetClassName("MqPOCutplane");
}

MqPOCutplane::~MqPOCutplane() = default;

// Adds a plane under this object's own ID, the key by which it is found again and removed. False
// without a view case or when the manager refuses the ID. A result whose first number is negative
// means no result, and the plane then starts without fringe colours.
bool MqPOCutplane::CreateLibraryCutPlane(KxIntCoord2D result, bool nodeAveraged)
{
  MqObjectClass* objectClass = GetObjectClass();
  MqViewCase* viewCase = objectClass ? objectClass->GetViewCase() : nullptr;
  KxCutPlaneManager* planes = viewCase ? viewCase->GetCutPlaneManager() : nullptr;
  if (!planes || planes->Add(GetID(), false) < 0) return false;
  // The index is looked up from the ID for this call and not kept in the object; the ID is the
  // lasting key.
  const int index = planes->FindCutPlaneIndex(GetID());
  KxCutPlane* plane = planes->GetCutPlane(index);
  KxFrameSetPartAttributes* attributes = planes->GetCutPlaneAttributes(index);
  if (!plane || !attributes) return false;
  KxBoundingBox box;
  // The plane starts in the middle of the model so that it cuts something. Without a valid box the
  // point stays as the manager set it.
  if (CaseBox(viewCase, &box)) planes->SetPoint(index, box.GetCenter());
  plane->SetGridSpacing(0.025f, true);
  attributes->SetBool(KX_PB_PA_DRAW_VECTORS, false);
  attributes->SetBool(KX_PB_PA_DRAW_FRINGE_COLORS, result.first >= 0);
  planes->SetMapScalarResultID(index, result);
  plane->SetUsePerNodeScalarResult(nodeAveraged);
  // The plane takes over the set mask and value of the case's frame generator, so both filter by
  // the same sets.
  if (KxFrameGenerator* generator = viewCase->GetFrameGenerator())
    planes->SetSetFilter(generator->GetSetMask(), generator->GetSetValue());
  return true;
}

void MqPOCutplane::DeleteLibraryCutPlane()
{
  MqObjectClass* objectClass = GetObjectClass();
  MqViewCase* viewCase = objectClass ? objectClass->GetViewCase() : nullptr;
  KxCutPlaneManager* planes = viewCase ? viewCase->GetCutPlaneManager() : nullptr;
  if (!planes) return;
  planes->Remove(GetID());
  // The clip plane made by ApplyClipping lives in a manager of its own, so removing the cut plane
  // does not remove it; left behind, it would go on clipping the model.
  KxClipPlaneManager* clips = viewCase->GetClipPlaneManager();
  if (m_iClipPlaneID != -1 && clips) clips->Remove(m_iClipPlaneID);
}

// Both flag pointers may be null. A missing value or library plane gives false with both flags 0,
// so callers must look at the return value and not only at the error flags. The early returns skip
// the notification and the redraw at the end.
bool MqPOCutplane::ApplyValue(int index, int* errorFlags, int* updateFlags)
{
  int ignoredErrors = 0, ignoredUpdates = 0;
  if (!errorFlags) errorFlags = &ignoredErrors;
  if (!updateFlags) updateFlags = &ignoredUpdates;
  *errorFlags = 0;
  *updateFlags = 0;
  const MqSceneItemLinks links = MqGetSceneItemLinks(*this);
  MqPropVal* value = index >= 0 && index < GetNumValues() ? GetValue(index) : nullptr;
  if (!value || !links.IsComplete()) return false;
  // The links are of a general kind for scene items; the casts hold because this object's items
  // are cut planes. The completeness test above is what allows the plane and its attributes to be
  // used below without further null tests.
  auto* planes = static_cast<KxCutPlaneManager*>(links.items);
  const int at = links.index;
  KxCutPlane& plane = *planes->GetCutPlane(at);
  KxCutPlanePartAttributes* attributes = planes->GetCutPlaneAttributes(at);
  const int id = value->GetID();
  // For edits that move the plane or its clipping offset: first the clip plane follows, then
  // cached and animated frames of the old position are given up. The axis and angle cases do not
  // call it, since ApplyCylindricalPlane does both steps itself.
  const auto planeTail = [this]() {
    UpdateClipPlane();
    RefreshAfterPlaneChange();
  };
  // Lines, vectors and labels share one computed grid, so it is needed as long as one of them is
  // shown: switching the lines off while the labels are on keeps it.
  const auto gridSwitch = [&plane, attributes]() {
    plane.SetComputeGrid(attributes->showRegularGridLines || attributes->showRegularGridVectors ||
                         attributes->showRegularGridLabels);
  };
  if (const int libraryID = CutPlaneAttributeID(id)) {
    // An attribute that was not applied is reported as unchanged but still as a success, and
    // nothing is redrawn.
    if (!MqApplyItemAttribute(*attributes, libraryID, *value)) {
      *errorFlags = MqPropVal::kUnchanged;
      return true;
    }
  } else {
    switch (id) {
      case 200: {
        KxVector point = value->GetVector();
        IntoAttachedPart(plane, &point, true);
        planes->SetPoint(at, point);
        // The slider's distance, the point and the camera distance all depend on the plane's
        // point, so they are read back together. The point is shown as the plane holds it, in the
        // attached part's space where there is one.
        for (int refreshed : {202, 200, 237}) RefreshValue(refreshed);
        planeTail();
        break;
      }
      case 201: {
        KxVector normal = value->GetVector();
        IntoAttachedPart(plane, &normal, false);
        planes->SetNormal(at, normal);
        // A new normal changes both the slider's value and its range, because both are measured
        // along it. The point itself does not move.
        RefreshValue(202);
        RefreshValue(201);
        planeTail();
        break;
      }
      case 202: {
        // The point moves along the unit normal until its distance from the origin along
        // the normal is the slider's value; a zero normal gives no direction to move in.
        KxVector n = plane.GetNormal();
        // With the unit normal (0,0,1), the point (1,2,3) and the slider at 5, the point moves by
        // 5 - 3 = 2 along the normal to (1,2,5). The other two coordinates stay.
        if (n.Normalize()) {
          const KxVector p = plane.GetPoint();
          planes->SetPoint(at, p + n * (value->GetFloat() - n.Dot(p)));
        }
        RefreshValue(200);
        RefreshValue(237);
        planeTail();
        break;
      }
      case 203:
        attributes->showRegularGridLines = value->GetBool();
        gridSwitch();
        break;
      case 204:
        attributes->showRegularGridLabels = value->GetBool();
        gridSwitch();
        break;
      case 205:
        attributes->showRegularGridVectors = value->GetBool();
        gridSwitch();
        break;
      case 206:
        plane.SetVisiblePartsOnly(value->GetBool());
        break;
      case 208:
        ApplySpacingMode(value->GetInt());
        break;
      case 209:
        plane.SetGridSpacing(value->GetFloat(), plane.GetRelativeGridSpacing());
        break;
      case 210:
        plane.SetGridOffsetI(value->GetFloat());
        break;
      case 211:
        plane.SetGridOffsetJ(value->GetFloat());
        break;
      case 212:
        // The sheet shows degrees and the library plane holds radians: 90 becomes about 1.5708.
        // ReadValue converts back.
        plane.SetGridRotation(value->GetFloat() / 180.0f * kCutPlanePi);
        break;
      case 214:
      case 216:
      case 229: {
        KxResultID result;
        // Property 216 asks for a vector result, the other two for scalar ones. A result that
        // cannot be resolved leaves the plane as it was.
        if (!MqResolveItemResult(*links.viewCase, *value, id == 216 ? 1 : 0, &result)) {
          *errorFlags = MqPropVal::kNotInSection;
          return false;
        }
        if (id == 214) {
          planes->SetMapScalarResultID(at, result);
          // Choosing no result also switches the colours off, since the first number is then
          // negative. The contour lines below follow the same rule.
          attributes->SetBool(KX_PB_PA_DRAW_FRINGE_COLORS, result.first >= 0);
        } else if (id == 229) {
          planes->SetContourResultID(at, result);
          attributes->SetBool(KX_PB_PA_CONTOUR_LINES, result.first >= 0);
        } else {
          planes->SetMapVectorResultID(at, result);
          plane.SetComputeGrid(plane.GetMapVectorResultID().first >= 0 &&
                               attributes->showRegularGridVectors);
        }
        *updateFlags = 5;
        break;
      }
      case 224:
        MqApplyItemColor(*attributes, *value);
        break;
      case 225:
        if (!ApplyClipping(value->GetBool())) {
          *errorFlags = MqPropVal::kGeneralError;
          return false;
        }
        break;
      case 226:
        // The offset is kept even while clipping is off: UpdateClipPlane then returns early, and
        // the stored value takes effect when clipping is switched on.
        m_fClipOffset = value->GetFloat();
        planeTail();
        break;
      case 231: {
        // The value 1 means that the plane is set by its normal; otherwise it is set by an axis
        // and an angle.
        m_bNormalType = value->GetInt() == 1;
        RefreshValue(201);
        RefreshValue(202);
        const int axis = GetValueIndex(232);
        // Applying the axis property again recomputes the normal from axis and angle when that way
        // was just chosen. With the normal chosen, the nested call leaves the plane's normal
        // alone.
        if (axis >= 0) ApplyValue(axis, nullptr, nullptr);
        break;
      }
      case 232:
      case 233:
        if (!m_bNormalType) ApplyCylindricalPlane();
        break;
      case 234:
        plane.SetVecResAsDisplacement(value->GetBool());
        break;
      case 236:
        // Only the view is remembered here; the plane does not move until property 237 is applied.
        m_iFollowViewID = value->GetInt();
        break;
      case 237:
        // The followed view places the plane at that distance in front of its camera;
        // without such a view there is nothing to follow.
        if (MqView* view = dynamic_cast<MqView*>(
                MqGetViewManager() ? MqGetViewManager()->GetViewByID(m_iFollowViewID) : nullptr))
          view->UpdateCameraCutPlane();
        break;
      case 238:
        plane.SetShowResultant(value->GetBool());
        break;
      default:
        ReportError(u"Internal error applying properties.");
        *errorFlags = MqPropVal::kGeneralError;
        return false;
    }
  }
  MqPropInfo* info = GetPropInfo(index);
  if (info && info->m_bNotifyOnChange) OnValueChanged(value);
  MqRedrawItemCase(links.viewCase);
  return true;
}

// Switches the grid spacing between model length (0) and fraction of the box diagonal (1),
// converting the number so that the grid looks the same. When the mode does not change, the
// spacing is kept.
void MqPOCutplane::ApplySpacingMode(int mode)
{
  const MqSceneItemLinks links = MqGetSceneItemLinks(*this);
  if (!links.IsComplete()) return;
  auto& plane = *static_cast<KxCutPlane*>(links.definition);
  const bool relative = mode == 1;
  const float spacing = plane.GetGridSpacing();
  if (relative == plane.GetRelativeGridSpacing()) {
    plane.SetGridSpacing(spacing, relative);
  } else {
    // The spacing keeps its length in the model: a fraction of the first frame's box
    // diagonal one way, a length the other.
    KxFrame* frame = links.viewCase->GetNumFrames() > 0 ? links.viewCase->GetFrame(0) : nullptr;
    KxBoundingBox box;
    // Without a frame or box there is no diagonal to convert with, and a spacing of practically
    // zero has no length to keep; the mode then stays as it was.
    if (!frame || !frame->GetBoundingBox(&box) || std::fabs(spacing) < 1e-30f) return;
    const float diagonal = box.GetDiagonal();
    if (relative && diagonal == 0.0f) return;
    // With a diagonal of 200, a length of 5 becomes 5 / 200 = 0.025, and 0.025 becomes 0.025 * 200
    // = 5 on the way back.
    plane.SetGridSpacing(relative ? spacing / diagonal : spacing * diagonal, relative);
  }
  RefreshValue(209);
}

// Creates or removes the clip plane that cuts the model along this plane; the result serves as
// true or false. After it, m_iClipPlaneID is -1 or names the clip plane, and the cut plane is told
// the same ID.
int MqPOCutplane::ApplyClipping(bool on)
{
  const MqSceneItemLinks links = MqGetSceneItemLinks(*this);
  KxClipPlaneManager* clips = links.viewCase ? links.viewCase->GetClipPlaneManager() : nullptr;
  if (!links.IsComplete() || !clips) return false;
  auto& plane = *static_cast<KxCutPlane*>(links.definition);
  bool ok = true;
  if (on) {
    // A remembered ID may name a clip plane that its manager no longer has, so the ID is looked up
    // as well; in that case a new one is added.
    if (m_iClipPlaneID == -1 || clips->FindClipPlaneIndex(m_iClipPlaneID) < 0) {
      const int added = clips->Add(-1);
      KxClipPlane* clip = added >= 0 ? clips->GetClipPlane(added) : nullptr;
      if (clip) {
        KxPlane equation;
        KxPlaneFromPointNormal(equation, plane.GetPoint(), plane.GetNormal());
        clip->SetPlane(equation);
        m_iClipPlaneID = clip->GetID();
      } else {
        // Clipping could not be switched on: the caller reads the value back (off).
        m_iClipPlaneID = -1;
        ok = false;
      }
    }
    // The new clip plane lies exactly in the cut plane so far. This call shifts it by the clipping
    // offset and must follow the storing of the ID, without which it does nothing.
    if (ok) UpdateClipPlane();
  } else if (m_iClipPlaneID != -1) {
    clips->Remove(m_iClipPlaneID);
    m_iClipPlaneID = -1;
  }
  plane.SetAssociatedClipPlaneID(m_iClipPlaneID);
  return ok;
}

// Sets the normal so that the plane contains the axis through the plane's point and is turned
// about it by the angle in degrees. The inputs come from the property values, not from m_vAxis and
// m_fAngle. False when the library plane or one of the three properties is missing.
bool MqPOCutplane::ApplyCylindricalPlane()
{
  const MqSceneItemLinks links = MqGetSceneItemLinks(*this);
  MqPropVal* angleValue = GetPropVal(233);
  MqPropVal* axisValue = GetPropVal(232);
  MqPropVal* pointValue = GetPropVal(200);
  if (!links.IsComplete() || !angleValue || !axisValue || !pointValue) return false;
  const float angle = angleValue->GetFloat();
  const KxVector axis = axisValue->GetVector();
  const KxVector point = pointValue->GetVector();
  KxVector base(1.0f, 0.0f, 0.0f);
  // The reference direction must not be parallel to the axis, or the three points below would lie
  // on one line. For the axis (2,0,0) the y direction is taken instead of x.
  if (axis.GetNormalized() == base) base = KxVector(0.0f, 1.0f, 0.0f);
  base.Rotate(axis, angle * kCutPlanePi / 180.0f);
  KxPlane through;
  // With the axis (0,0,1) and the angle 0 the plane runs through the point along z and x, so its
  // normal lies along y. A quarter turn brings the normal onto the x direction.
  KxPlaneFromThreePoints(through, point, point + axis, point + base);
  // A zero axis spans no plane: its normal stays zero.
  KxVector normal(through.a, through.b, through.c);
  normal.Normalize();
  static_cast<KxCutPlaneManager*>(links.items)->SetNormal(links.index, normal);
  // The members must be set before the refresh, because ReadValue fills properties 232 and 233
  // from them; otherwise the sheet would fall back to the old axis and angle.
  m_vAxis = axis;
  m_fAngle = angle;
  for (int refreshed : {202, 233, 232, 201}) RefreshValue(refreshed);
  UpdateClipPlane();
  RefreshAfterPlaneChange();
  return true;
}

// Does nothing while clipping is off or when the clip plane is gone, so it can be called after
// each move of the plane.
void MqPOCutplane::UpdateClipPlane()
{
  const MqSceneItemLinks links = MqGetSceneItemLinks(*this);
  KxClipPlaneManager* clips = links.viewCase ? links.viewCase->GetClipPlaneManager() : nullptr;
  if (m_iClipPlaneID == -1 || !links.items || links.index < 0 || !links.definition || !clips)
    return;
  KxClipPlane* clip = clips->FindClipPlane(m_iClipPlaneID);
  if (!clip) return;
  const auto& plane = *static_cast<const KxCutPlane*>(links.definition);
  KxBoundingBox box;
  const float diagonal = CaseBox(links.viewCase, &box) ? box.GetDiagonal() : 0.0f;
  const KxVector n = plane.GetNormal().GetNormalized();
  KxPlane equation;
  // The offset is a fraction of the model's diagonal, taken against the normal whatever its sign:
  // with a diagonal of 100, both 0.02 and -0.02 put the clip plane 2 units behind the cut plane.
  // Without a valid box the two planes coincide.
  KxPlaneFromPointNormal(equation, plane.GetPoint() - n * (diagonal * std::fabs(m_fClipOffset)),
                         plane.GetNormal());
  clip->SetPlane(equation);
}

void MqPOCutplane::RefreshAfterPlaneChange()
{
  MqView* view = MqGetActiveView();
  if (!view) return;
  MqObjectClass* objectClass = GetObjectClass();
  MqViewCase* viewCase = objectClass ? objectClass->GetViewCase() : nullptr;
  MqStopUsingCache(viewCase);
  // A running animation holds frames of the old plane: it stops and is emptied.
  KxAnimationControl* animation = view->GetAnimationControl();
  // An animation that is not running, or that holds at most one frame, is left alone.
  if (!animation || !animation->IsRunning() || animation->GetNumAnimationFrames() <= 1) return;
  animation->SetRunning(false);
  animation->SetNumAnimationFrames(0);
  KxFrameGenerator* generator = viewCase ? viewCase->GetFrameGenerator() : nullptr;
  // With the animation frames gone, the display model has to be generated again for the changed
  // plane.
  if (generator) generator->GenerateDisplayModel(nullptr);
}

// A missing value gives true and unchanged; a missing library plane gives false, also with the
// unchanged flag. Otherwise the value is filled from the library or the object's members, and
// OnValueChanged runs when the property asks for it, unless the value counts as unchanged.
bool MqPOCutplane::ReadValue(int index, int* flags)
{
  int ignored = 0;
  if (!flags) flags = &ignored;
  *flags = MqPropVal::kUnchanged;
  MqPropVal* value = index >= 0 && index < GetNumValues() ? GetValue(index) : nullptr;
  if (!value) return true;
  const MqSceneItemLinks links = MqGetSceneItemLinks(*this);
  if (!links.IsComplete()) return false;
  *flags = 0;
  auto* planes = static_cast<KxCutPlaneManager*>(links.items);
  const int at = links.index;
  const KxCutPlane& plane = *planes->GetCutPlane(at);
  const KxCutPlanePartAttributes& attributes = *planes->GetCutPlaneAttributes(at);
  const int id = value->GetID();
  // Values whose read-back is compared; the others always count as changed.
  int set = 0;
  bool compared = true;
  if (const int libraryID = CutPlaneAttributeID(id)) {
    MqReadItemAttribute(attributes, libraryID, *value, &set);
  } else {
    switch (id) {
      case 200:
        compared = false;
        value->SetVector(plane.GetPoint(), &set);
        break;
      case 201:
        compared = false;
        value->SetVector(plane.GetNormal(), &set);
        break;
      case 202:
        ReadSlider(*value, &set);
        break;
      case 203:
      case 204:
      case 205:
        compared = false;
        value->SetBool(id == 203   ? attributes.showRegularGridLines
                       : id == 204 ? attributes.showRegularGridLabels
                                   : attributes.showRegularGridVectors,
                       &set);
        break;
      case 206:
        value->SetBool(plane.GetVisiblePartsOnly(), &set);
        break;
      case 208:
        value->SetInt(plane.GetRelativeGridSpacing() ? 1 : 0, &set);
        break;
      case 209:
        compared = false;
        value->SetFloat(plane.GetGridSpacing(), &set);
        break;
      case 210:
      case 211:
      case 212: {
        compared = false;
        auto* number = dynamic_cast<MqPropValFloat*>(value);
        // Equal limits mean that no range has been set yet. Offsets then get -1 to 1 and the
        // rotation 0 to 360 degrees; a range that is already there is kept.
        if (number && number->GetRangeLow() == number->GetRangeHigh())
          number->SetRange(id == 212 ? 0.0f : -1.0f, id == 212 ? 360.0f : 1.0f);
        value->SetFloat(id == 210   ? plane.GetGridOffsetI()
                        : id == 211 ? plane.GetGridOffsetJ()
                                    : plane.GetGridRotation() / kCutPlanePi * 180.0f,
                        &set);
        break;
      }
      case 214:
      case 216:
      case 229:
        compared = false;
        MqReadItemResult(*links.viewCase,
                         id == 214   ? plane.GetMapScalarResultID()
                         : id == 216 ? plane.GetMapVectorResultID()
                                     : plane.GetContourResultID(),
                         *value);
        break;
      case 224:
        MqReadItemColor(attributes, *value, &set);
        break;
      case 225: {
        compared = false;
        KxClipPlaneManager* clips = links.viewCase->GetClipPlaneManager();
        const KxClipPlane* clip =
            clips && m_iClipPlaneID != -1 ? clips->FindClipPlane(m_iClipPlaneID) : nullptr;
        // The switch shows the real state of the clip plane: it reads off when the manager no
        // longer has the plane or the plane is disabled, even if an ID is still remembered.
        value->SetBool(clip && clip->IsEnabled(), &set);
        break;
      }
      case 226:
        compared = false;
        value->SetFloat(m_fClipOffset, &set);
        break;
      case 230:
        compared = false;
        value->SetString(links.viewCase->MakeCutPlaneReport(GetID()), &set);
        break;
      case 231:
        compared = false;
        value->SetInt(m_bNormalType ? 1 : 0, &set);
        break;
      case 232:
        compared = false;
        value->SetVector(m_vAxis, &set);
        break;
      case 233:
        compared = false;
        value->SetFloat(m_fAngle, &set);
        break;
      case 234:
        value->SetBool(plane.GetVecResAsDisplacement(), &set);
        break;
      case 237: {
        compared = false;
        KxViewManager* views = MqGetViewManager();
        KxView* view = views ? views->GetViewByID(m_iFollowViewID) : nullptr;
        KxNavigationHandler* navigation = view ? view->GetNavigationHandler() : nullptr;
        // Without a followed view there is no camera to measure from, so the value stays and
        // counts as unchanged.
        if (!navigation) {
          set = MqPropVal::kUnchanged;
          break;
        }
        // The straight distance from the camera's eye to the plane's point: from (0,0,10) to
        // (0,0,4) it is 6.
        value->SetFloat((navigation->GetLookAt().eye - plane.GetPoint()).Length(), &set);
        break;
      }
      case 238:
        compared = false;
        value->SetBool(plane.GetShowResultant(), &set);
        break;
      default:
        // 236 is the object's own; nothing in the library to read.
        set = MqPropVal::kUnchanged;
        break;
    }
  }
  // Clearing the flags makes values that are not compared count as changed, so dependent
  // properties are enabled again on each read. The camera distance is the exception and keeps an
  // unchanged flag.
  if (!compared && !(id == 237 && (set & MqPropVal::kUnchanged))) set = 0;
  if (set & MqPropVal::kUnchanged) {
    *flags = MqPropVal::kUnchanged;
    return true;
  }
  MqPropInfo* info = GetPropInfo(index);
  if (info && info->m_bNotifyOnChange) OnValueChanged(value);
  return true;
}

// Sets the slider's range and its value, the distance of the plane's point from the origin along
// the unit normal. It does not test the links, so the caller must have found them complete, as
// ReadValue does.
void MqPOCutplane::ReadSlider(MqPropVal& value, int* set)
{
  const MqSceneItemLinks links = MqGetSceneItemLinks(*this);
  const auto& plane = *static_cast<const KxCutPlane*>(links.definition);
  KxVector n = plane.GetNormal();
  KxBoundingBox box;
  if (!n.Normalize() || !CaseBox(links.viewCase, &box)) {
    *set = MqPropVal::kUnchanged;
    return;
  }
  // The slider spans the model along the normal: from the box corner nearest to where
  // the normal leaves the box on one side to the one on the other side.
  KxOrientedBox oriented;
  oriented.SetFromBoundingBox(box);
  KxVector corners[8];
  oriented.GetCorners(corners);
  const KxVector centre = box.GetCenter();
  // Both exits start at the centre, so a ray that sets no exit point still leaves a usable one.
  KxVector exits[2] = {centre, centre};
  oriented.IntersectRay(centre, n, nullptr, nullptr, nullptr, &exits[0]);
  oriented.IntersectRay(centre, -n, nullptr, nullptr, nullptr, &exits[1]);
  // For a box from 0 to 10 in each direction and the normal (0,0,1), the exits are (5,5,10) and
  // (5,5,0). Their nearest corners have z = 10 and z = 0, so the slider runs from 0 to 10.
  const float a = n.Dot(NearestCorner(corners, exits[0]));
  const float b = n.Dot(NearestCorner(corners, exits[1]));
  if (auto* number = dynamic_cast<MqPropValFloat*>(&value))
    number->SetRange(a < b ? a : b, a < b ? b : a);
  value.SetFloat(n.Dot(plane.GetPoint()), set);
}

// Only enables or disables properties; the plane itself is not touched. It runs after both
// applying and reading, so the sheet also agrees with the plane after a plain refresh.
void MqPOCutplane::OnValueChanged(MqPropVal* value)
{
  if (!value) return;
  switch (value->GetID()) {
    case 216: {
      // Without a vector result there is nothing to draw, so the grid vectors, the vectors and
      // their arrow heads cannot be chosen.
      const bool vectors = value->GetResultIDInSection(-1).first >= 0;
      for (int id : {205, 207, 220}) SetValueEnabled(id, vectors, false);
      break;
    }
    case 225:
      SetValueEnabled(226, value->GetBool(), false);
      break;
    case 231:
      // The two ways to orient the plane exclude each other: either the normal can be edited, or
      // the axis and the angle.
      SetValueEnabled(201, value->GetInt() == 1, false);
      SetValueEnabled(232, value->GetInt() != 1, false);
      SetValueEnabled(233, value->GetInt() != 1, false);
      break;
    case 236:
      // View IDs start at 0.
      SetValueEnabled(237, value->GetInt() >= 0, false);
      break;
    default:
      break;
  }
}

void MqPOCutplane::OnRename(int* updateFlags)
{
  // The bits are added to those the caller has already collected, and a null pointer is accepted.
  if (updateFlags) *updateFlags |= 0x60;
}

// The common path of the four typed functions below: the property value is set first, because
// ApplyValue takes its input from there, and then applied and displayed. The flags from setting
// are not looked at, so an equal value is applied again. False when the property is missing, or
// when setting or applying it fails.
template <class Set>
bool MqPOCutplane::ApplyOwnValue(int propertyID, Set set)
{
  MqPropVal* value = GetPropVal(propertyID);
  int flags = 0;
  if (!value || !set(*value, &flags)) return false;
  int errors = 0, updates = 0;
  if (!ApplyValue(GetValueIndex(propertyID), &errors, &updates)) return false;
  if (GetObjectClass()) GetObjectClass()->UpdateDisplay(updates);
  return true;
}

// Lets code change the plane as an edit in the sheet would: ApplyVector(200, point) stores the
// point in the property and then runs its case in ApplyValue, with the clip plane and the
// refreshes that belong to it.
bool MqPOCutplane::ApplyVector(int propertyID, const KxVector& value)
{
  return ApplyOwnValue(propertyID, [&](MqPropVal& v, int* f) { return v.SetVector(value, f); });
}

bool MqPOCutplane::ApplyFloat(int propertyID, float value)
{
  return ApplyOwnValue(propertyID, [&](MqPropVal& v, int* f) { return v.SetFloat(value, f); });
}

bool MqPOCutplane::ApplyInt(int propertyID, int value)
{
  return ApplyOwnValue(propertyID, [&](MqPropVal& v, int* f) { return v.SetInt(value, f); });
}

bool MqPOCutplane::ApplyBool(int propertyID, bool value)
{
  return ApplyOwnValue(propertyID, [&](MqPropVal& v, int* f) { return v.SetBool(value, f); });
}
