/*
 * Connects the property values of one annotation object with the library annotation that has the
 * same ID. CreateAnnotation builds the annotation and registers it with the frame set's annotation
 * manager; from then on each method looks it up again by ID instead of keeping a pointer.
 * ApplyValue writes one value to the annotation and ReadValue fetches it back, both choosing by
 * property ID and by the annotation's class. Anchor positions pass through the pair
 * PositionFromValue and ValueFromPosition. The sub-type records the kind, so that the kind can be
 * told without the annotation.
 */
#include "MqPOAnnotation.h"

#include <new>

#include "KxAnchorPoint.h"
#include "KxAnnotation.h"
#include "KxAnnotationManager.h"
#include "KxFrameSet.h"
#include "KxLabelDrawer.h"
#include "KxView.h"
#include "KxViewManager.h"
#include "MqGlobals.h"
#include "MqPropInfo.h"
#include "MqView.h"
#include "MqViewManager.h"

namespace {
// The label colour a property stands for; null for another property.
float* NoteLabelColor(KxLabelStyle& style, int id)
{
  switch (id) {
    case 323:
      return style.textColor;
    case 324:
      return style.backgroundColor;
    case 325:
      return style.borderColor;
    case 326:
      return style.markerColor;
    default:
      return nullptr;
  }
}

KxColor3ub NoteBytes(const float* rgba)
{
  const auto byte = [](float c) {
    const float scaled = c * 255.0f;
    // Clamped before the narrowing, because 1.2 scales to 306 and would wrap to 50 as a byte.
    // Fractions are cut off: 0.5 gives 127.
    return (unsigned char)(scaled <= 0.0f ? 0 : scaled >= 255.0f ? 255 : int(scaled));
  };
  return KxColor3ub(byte(rgba[0]), byte(rgba[1]), byte(rgba[2]));
}

KxColor3ub NoteColorOf(const unsigned char* rgb)
{
  return KxColor3ub(rgb[0], rgb[1], rgb[2]);
}

// The three positions an annotation kind carries, by property ID.
bool IsNotePosition(int id)
{
  // 305 is the note's anchor, 307 and 308 are the ends of a distance, and 318 to 320 are the
  // start, centre and end of an angle.
  return id == 305 || id == 307 || id == 308 || (id >= 318 && id <= 320);
}
}  // namespace

MqPOAnnotation::MqPOAnnotation() : MqPropertiesObject(128)
{
  SetClassName("MqPOAnnotation");
}

MqPOAnnotation::~MqPOAnnotation() = default;

KxAnnotationManager* MqPOAnnotation::GetManager() const
{
  KxFrameSet* frameSet = GetFrameSet();
  return frameSet ? frameSet->GetAnnotationManager() : nullptr;
}

// Null without a frame set, or when the manager has no annotation of this ID; callers must test
// the result each time.
KxAnnotation* MqPOAnnotation::GetAnnotation() const
{
  KxAnnotationManager* notes = GetManager();
  return notes ? notes->FindByID(GetID()) : nullptr;
}

// The kinds are 1 note, 2 distance, 3 line and 5 angle, the numbers GetAnnotationKind returns. The
// object's name and ID must be set beforehand, since they are copied to the annotation and the ID
// is the only link to it later. False for another kind, without a manager, or when allocating or
// adding fails.
bool MqPOAnnotation::CreateAnnotation(int kind)
{
  KxAnnotationManager* notes = GetManager();
  if (!notes) return false;
  KxAnchorPoint node;
  node.SetKind(1);
  KxAnnotation* annotation = nullptr;
  switch (kind) {
    case 1: {
      auto* note = new (std::nothrow) KxAnnotationNote;
      if (!note) return false;
      // The anchor is a copy, so the changed kind takes effect only through SetAnchor; the
      // distance and angle cases work the same way.
      KxAnchorPoint anchor = note->GetAnchor();
      anchor.SetKind(1);
      note->SetNoteType(KX_NOTE_SCALAR);
      note->SetAnchor(anchor);
      annotation = note;
      break;
    }
    case 2: {
      auto* distance = new (std::nothrow) KxAnnotationDistance;
      if (!distance) return false;
      KxAnchorPoint start = distance->GetStartAnchor(), end = distance->GetEndAnchor();
      start.SetKind(1);
      end.SetKind(1);
      distance->SetStartAnchor(start);
      distance->SetEndAnchor(end);
      distance->SetPrefix(KxString(u"Dist: "));
      distance->SetForceDisplay(true);
      annotation = distance;
      break;
    }
    case 5: {
      auto* angle = new (std::nothrow) KxAnnotationAngle;
      if (!angle) return false;
      KxAnchorPoint start = angle->GetStartAnchor(), centre = angle->GetCenterAnchor(),
                    end = angle->GetEndAnchor();
      start.SetKind(1);
      centre.SetKind(1);
      end.SetKind(1);
      angle->SetStartAnchor(start);
      angle->SetCenterAnchor(centre);
      angle->SetEndAnchor(end);
      angle->SetPrefix(KxString(u"Angle: "));
      angle->SetShowInDegrees(true);
      angle->SetForceDisplay(true);
      annotation = angle;
      break;
    }
    case 3:
      annotation = new (std::nothrow) KxAnnotationLine;
      if (!annotation) return false;
      break;
    default:
      return false;
  }
  annotation->SetName(GetName());
  annotation->SetID(GetID());
  if (notes->Add(annotation) < 0) {
    // Not in the list: the caller keeps it.
    delete annotation;
    return false;
  }
  // Has to follow Add, because it finds the annotation through the manager by ID.
  UpdateSubTypeFromAnnotation();
  return true;
}

void MqPOAnnotation::DeleteAnnotation()
{
  KxAnnotationManager* notes = GetManager();
  if (!notes) return;
  // This object stays: GetAnnotation then finds nothing, and ReadValue leaves the values as they
  // are.
  notes->RemoveByID(GetID());
  if (KxViewManager* views = MqGetViewManager()) views->RedrawAll(false);
}

// Translates the sub-type into the kind CreateAnnotation takes. Sub-types are single bits that can
// be ORed over a selection, so an angle has bit 4 although its kind is 5.
int MqPOAnnotation::GetAnnotationKind() const
{
  switch (GetClassSubType()) {
    case 1:
      return 1;
    case 2:
      return 2;
    case 4:
      return 5;
    case 0:
      // A line has no bit of its own; without this its workspace entry would build nothing.
      return 3;
    default:
      // CreateAnnotation refuses kind 0.
      return 0;
  }
}

void MqPOAnnotation::UpdateSubTypeFromAnnotation()
{
  const KxAnnotation* annotation = GetAnnotation();
  // Without an annotation the sub-type stays, so the kind needed to build it is not lost.
  if (!annotation) return;
  switch (annotation->GetType()) {
    case KX_ANNOTATION_NOTE:
      SetClassSubType(1);
      break;
    case KX_ANNOTATION_DISTANCE:
      SetClassSubType(2);
      break;
    case KX_ANNOTATION_ANGLE:
      SetClassSubType(4);
      break;
    default:
      // Types other than the three above end up as 0, which GetAnnotationKind reports as a line.
      SetClassSubType(0);
      break;
  }
}

// True means that the position can be used, not that it changed. Item type 11 is a free point and
// needs no item. For another type, an item number of -1 with no valid stored part item leaves the
// position alone and still gives true. False means that the value is of another class or that its
// item could not be resolved.
bool MqPOAnnotation::PositionFromValue(MqPropVal& value, KxAnchorPoint& position) const
{
  auto* item = dynamic_cast<MqPropValItemSpec*>(&value);
  if (!item) return false;
  // A value that names no item (a position never placed, as saved) leaves it as it is.
  if (item->GetItemType() == 0 || (item->GetItemType() != 11 && item->GetItemNumber() < 0 &&
                                   !item->GetStoredPartItem().IsValidFor(item->GetItemType())))
    return true;
  // The kind is already changed if the item lookup below fails, so on false the caller must drop
  // the position; ApplyValue passes a copy and does so.
  position.SetKind(item->GetItemType());
  if (item->GetItemType() == 11) {
    position.SetPoint(item->GetCoordinate());
    return true;
  }
  // Items are resolved against the current frame of the active view; without a view the lookup
  // gets a null frame.
  MqView* view = MqGetActiveView();
  const KxFrame* frame = view ? view->GetCurrentFrame() : nullptr;
  KxPartItem partItem;
  if (!item->GetPartItem(frame, partItem)) return false;
  position.SetItem(partItem);
  // Clears coordinates left from an earlier free point, as the item now defines the place.
  position.SetPoint(KxVector(0.0f, 0.0f, 0.0f));
  return true;
}

void MqPOAnnotation::ValueFromPosition(const KxAnchorPoint& position, MqPropVal& value) const
{
  auto* item = dynamic_cast<MqPropValItemSpec*>(&value);
  if (!item) return;
  if (position.GetKind() == 11) {
    item->SetItemType(11);
    item->SetCoordinate(position.GetPoint());
    return;
  }
  // The frame set goes along so that the picked item can be described in its terms; the free point
  // above needs none.
  item->SetFromPick(GetFrameSet(), position.GetKind(), position.GetItem());
}

// Looks up value and annotation, writes the one to the other by property ID, then notifies and
// redraws. A property of another annotation kind, such as 309 on a note, changes nothing and still
// returns true. The update flags are only cleared here, since the method redraws the views itself.
bool MqPOAnnotation::ApplyValue(int index, int* errorFlags, int* updateFlags)
{
  if (errorFlags) *errorFlags = 0;
  if (updateFlags) *updateFlags = 0;
  MqPropVal* value = FindValue(index);
  KxAnnotation* annotation = GetAnnotation();
  if (!value || !annotation) return false;
  auto* note = dynamic_cast<KxAnnotationNote*>(annotation);
  auto* distance = dynamic_cast<KxAnnotationDistance*>(annotation);
  auto* angle = dynamic_cast<KxAnnotationAngle*>(annotation);
  const int id = value->GetID();
  if (IsNotePosition(id)) {
    // The upper bound of 320 is already ensured by IsNotePosition, so 318 and above is enough for
    // an angle.
    const bool own =
        (id == 305 && note) || ((id == 307 || id == 308) && distance) || (id >= 318 && angle);
    if (own) {
      // The order of this chain relies on the test above: once the note is ruled out, 307 and 308
      // guarantee a distance and the remaining IDs an angle, so no null pointer is used.
      KxAnchorPoint position = note        ? note->GetAnchor()
                               : id == 307 ? distance->GetStartAnchor()
                               : id == 308 ? distance->GetEndAnchor()
                               : id == 318 ? angle->GetStartAnchor()
                               : id == 319 ? angle->GetCenterAnchor()
                                           : angle->GetEndAnchor();
      if (!PositionFromValue(*value, position)) {
        ReportError(u"%s", u"Item not found.");
        // Nothing has reached the annotation yet; the refresh lets the value go back to the anchor
        // still in place.
        RefreshValue(id);
        return false;
      }
      if (note)
        note->SetAnchor(position);
      else if (id == 307)
        distance->SetStartAnchor(position);
      else if (id == 308)
        distance->SetEndAnchor(position);
      else if (id == 318)
        angle->SetStartAnchor(position);
      else if (id == 319)
        angle->SetCenterAnchor(position);
      else
        angle->SetEndAnchor(position);
    }
  } else if (id == 322 || (id >= 323 && id <= 326)) {
    // The label style is replaced whole: read, one member changed, written back.
    KxLabelStyle style = annotation->GetLabelStyle();
    // Null here leaves only 322, the switch for the background.
    if (float* color = NoteLabelColor(style, id)) {
      const KxColor3ub bytes = value->GetColor();
      color[0] = bytes.r / 255.0f;
      color[1] = bytes.g / 255.0f;
      color[2] = bytes.b / 255.0f;
      // The value carries no alpha, so applying a colour makes it fully opaque.
      color[3] = 1.0f;
    } else {
      style.drawBackground = value->GetBool();
    }
    annotation->SetLabelStyle(style);
  } else {
    // Read for every property that gets here, but used only by 315 to 317, whose setters take a
    // byte array.
    const KxColor3ub bytes = value->GetColor();
    const unsigned char rgb[3] = {bytes.r, bytes.g, bytes.b};
    switch (id) {
      case 302:
        annotation->SetVisible(value->GetBool());
        break;
      case 303:
        if (note) note->SetNoteType(value->GetInt());
        break;
      case 304:
        if (note) note->SetText(value->GetString());
        break;
      case 306:
        if (distance) distance->SetDrawLine(value->GetBool());
        break;
      case 309:
        if (angle) angle->SetShowInDegrees(value->GetInt() == 1);
        break;
      case 310:
        if (angle) angle->SetLineWidth(value->GetInt());
        break;
      case 311:
        if (angle) angle->SetDrawLine(value->GetBool());
        break;
      case 312:
        if (angle) angle->SetDrawArc(value->GetBool());
        break;
      case 313:
        if (angle) angle->SetDrawMarkers(value->GetBool());
        break;
      case 314:
        if (angle) angle->SetArcPosition(value->GetFloat());
        break;
      case 315:
        if (angle) angle->SetLineColor(rgb);
        break;
      case 316:
        if (angle) angle->SetArcColor(rgb);
        break;
      case 317:
        if (angle) {
          // One property stands for all three point colours; ReadValue reads back the start
          // point's.
          angle->SetStartPointColor(rgb);
          angle->SetCenterPointColor(rgb);
          angle->SetEndPointColor(rgb);
        }
        break;
      case 327:
        // Distance and angle share this property, and the casts decide which one receives it.
        if (distance) distance->SetForceDisplay(value->GetBool());
        if (angle) angle->SetForceDisplay(value->GetBool());
        break;
      default:
        ReportError(u"%s", u"Internal error applying properties.");
        // Leaves before the notification and the redraw, as nothing was applied.
        return false;
    }
  }
  NotifyIfWatched(index, value);
  RedrawViewsOfFrameSet();
  return true;
}

// Mirrors ApplyValue, from the annotation to the value. The flags stay kUnchanged when the value
// or the annotation is missing, and become 0 once reading goes ahead; the result is true in both
// cases.
bool MqPOAnnotation::ReadValue(int index, int* flags)
{
  int ignored = 0;
  if (!flags) flags = &ignored;
  *flags = MqPropVal::kUnchanged;
  MqPropVal* value = FindValue(index);
  const KxAnnotation* annotation = GetAnnotation();
  if (!value) return true;
  // Without its annotation the value keeps what it holds.
  if (!annotation) return true;
  *flags = 0;
  const auto* note = dynamic_cast<const KxAnnotationNote*>(annotation);
  const auto* distance = dynamic_cast<const KxAnnotationDistance*>(annotation);
  const auto* angle = dynamic_cast<const KxAnnotationAngle*>(annotation);
  KxLabelStyle style = annotation->GetLabelStyle();
  const int id = value->GetID();
  // Both the style and the pointer are local, so reading cannot alter the annotation. 322 gives
  // null and is handled in the switch.
  if (float* color = NoteLabelColor(style, id)) {
    value->SetColor(NoteBytes(color), nullptr);
  } else {
    switch (id) {
      case 302:
        value->SetBool(annotation->IsVisible(), nullptr);
        break;
      case 303:
        if (note) value->SetInt(note->GetNoteType(), nullptr);
        break;
      case 304:
        if (note) value->SetString(note->GetText(), nullptr);
        break;
      case 305:
        if (note) ValueFromPosition(note->GetAnchor(), *value);
        break;
      case 306:
        if (distance) value->SetBool(distance->GetDrawLine(), nullptr);
        break;
      case 307:
      case 308:
        if (distance)
          ValueFromPosition(id == 307 ? distance->GetStartAnchor() : distance->GetEndAnchor(),
                            *value);
        break;
      case 318:
      case 319:
      case 320:
        if (angle)
          ValueFromPosition(id == 318   ? angle->GetStartAnchor()
                            : id == 319 ? angle->GetCenterAnchor()
                                        : angle->GetEndAnchor(),
                            *value);
        break;
      case 309:
        if (angle) value->SetInt(angle->GetShowInDegrees() ? 1 : 0, nullptr);
        break;
      case 310:
        if (angle) value->SetInt(angle->GetLineWidth(), nullptr);
        break;
      case 311:
        if (angle) value->SetBool(angle->GetDrawLine(), nullptr);
        break;
      case 312:
        if (angle) value->SetBool(angle->GetDrawArc(), nullptr);
        break;
      case 313:
        if (angle) value->SetBool(angle->GetDrawMarkers(), nullptr);
        break;
      case 314:
        if (angle) value->SetFloat(angle->GetArcPosition(), nullptr);
        break;
      case 315:
        if (angle) value->SetColor(NoteColorOf(angle->GetLineColor()), nullptr);
        break;
      case 316:
        if (angle) value->SetColor(NoteColorOf(angle->GetArcColor()), nullptr);
        break;
      case 317:
        if (angle) value->SetColor(NoteColorOf(angle->GetStartPointColor()), nullptr);
        break;
      case 322:
        value->SetBool(style.drawBackground, nullptr);
        break;
      case 327:
        if (distance) value->SetBool(distance->GetForceDisplay(), nullptr);
        if (angle) value->SetBool(angle->GetForceDisplay(), nullptr);
        break;
      default:
        // Unlike in ApplyValue, an ID without a case is no error: the value keeps what it holds.
        break;
    }
  }
  NotifyIfWatched(index, value);
  return true;
}

void MqPOAnnotation::OnValueChanged(MqPropVal* value)
{
  // The note's text can be edited only while the note type is 0; another type disables property
  // 304.
  if (value && value->GetID() == 303) SetValueEnabled(304, value->GetInt() == 0, false);
}

void MqPOAnnotation::OnRename(int* updateFlags)
{
  KxAnnotation* annotation = GetAnnotation();
  if (!annotation) return;
  annotation->SetName(GetName());
  // 0x20 refreshes the project workspace and 0x40 the property pane. They are ORed in, so flags
  // the caller has already gathered survive.
  if (updateFlags) *updateFlags |= 0x60;
  RedrawViewsOfFrameSet();
}
