// Annotations as property groups of class 123: one group per annotation with the path
// (frame set ID, annotation ID, kind), the values in a fixed order, and the way back
// from such a group to a new or updated annotation. Groups come from workspace files, so
// the path and every value are read defensively.
#include <cmath>

#include "KxAPIPropertyIDs.h"
#include "KxAnnotationManager.h"
#include "KxColor.h"
#include "KxFrameSetTestHooks.h"
#include "KxPropertyGroupAPI.h"
#include "KxPropertyValue.h"

namespace {

// Passed to KxFramesNew with each allocation made here: this one when a group is created, the next
// one when an annotation is created from a group.
const char kxanngrp_Get[] = "KxAnnotationManager::GetPropertyGroups()";
const char kxanngrp_Apply[] = "KxAnnotationManager::ApplyPropertyGroup()";

// A label colour component as a byte: times 255, cut towards zero. Components outside
// 0..1 (or not a number) are brought into range first, so the cast is always defined.
unsigned char kxanngrp_Byte(float component)
{
  // Written as a negated comparison because every comparison with NaN is false: NaN ends here as 0
  // together with zero and the negatives. The form component <= 0 would let NaN through to the
  // cast.
  if (!(component > 0.0f)) return 0;
  if (component >= 1.0f) return 255;
  // Only values strictly between 0 and 1 arrive here. 0.5 gives 127.5 and is stored as 127; 0.999
  // gives 254.7 and is stored as 254, so 255 comes only from the branch above.
  return static_cast<unsigned char>(component * 255.0f);
}

// Takes the first three components; the fourth is not stored, as a group colour holds r, g and b
// only.
KxColor3ub kxanngrp_ToBytes(const float* rgba)
{
  return KxColor3ub(kxanngrp_Byte(rgba[0]), kxanngrp_Byte(rgba[1]), kxanngrp_Byte(rgba[2]));
}

// Counterpart of kxanngrp_ToBytes: 51 becomes 0.2 and 255 becomes 1. The rgba array needs room for
// four floats. Since the group carries no alpha, the fourth component is set to 1, whatever the
// style had before.
void kxanngrp_FromBytes(const KxColor3ub& c, float* rgba)
{
  rgba[0] = c.r / 255.0f;
  rgba[1] = c.g / 255.0f;
  rgba[2] = c.b / 255.0f;
  rgba[3] = 1.0f;
}

// For the line, arc and point colours, which the annotations hold as three bytes already, so
// nothing is scaled or cut as with the label colours.
KxColor3ub kxanngrp_Color(const unsigned char* rgb)
{
  return KxColor3ub(rgb[0], rgb[1], rgb[2]);
}

bool kxanngrp_Bool(const KxPropertyValue& value)
{
  // Only 1 counts as on; any other answer reads as off.
  return value.GetBool() == 1;
}

// The three values of an anchor: type at `first`, item after it, position after that.
bool kxanngrp_WriteAnchor(KxPropertyGroupAPI* g, int first, const KxAnchorPoint& anchor)
{
  // The item and the point have no ID constants of their own here; they are addressed as offsets 1
  // and 2 from the type's ID. The three IDs of every anchor must therefore stay consecutive and in
  // this order, here and in kxanngrp_ReadAnchor.
  return g->SetInt(first, anchor.GetKind(), true) &&
         g->SetPartItem(first + 1, anchor.GetItem(), true) &&
         g->SetVector(first + 2, anchor.GetPoint(), true);
}

// Replaces the one member of the anchor that the value names; false when the value
// belongs to none of the anchor's three properties.
bool kxanngrp_ReadAnchor(const KxPropertyValue& value, int first, KxAnchorPoint* anchor)
{
  // A group delivers an anchor as three separate values, so one call changes at most one member.
  // Callers pass in a copy of the current anchor and store it back on true, which keeps the
  // members set by earlier values.
  const int id = value.GetID();
  if (id == first)
    anchor->SetKind(value.GetInt());
  else if (id == first + 1)
    anchor->SetItem(value.GetPartItem());
  else if (id == first + 2)
    anchor->SetPoint(value.GetVector());
  else
    return false;
  return true;
}

// Writes the values shared by all kinds, ahead of the kind's own. The && chains stop at the first
// value that cannot be stored, so the order of the calls is the order of the values in the group.
bool kxanngrp_WriteCommon(KxPropertyGroupAPI* g, const KxAnnotation& a)
{
  bool ok = g->SetString(KX_PS_AN_NAME, a.GetName(), true) &&
            g->SetInt(KX_PI_AN_CATEGORY_ID, a.GetCategoryID(), true) &&
            g->SetBool(KX_PB_AN_VISIBLE, a.IsVisible(), true) &&
            g->SetString(KX_PS_AN_COMMENT, a.GetComment(), true);
  const KxStringArray& links = a.GetHyperlinks();
  // All links share one property ID, one value per link, and pass false as the last argument where
  // the single values pass true. An annotation without links writes none. The ok in the condition
  // ends the loop at the first failure.
  for (int i = 0; ok && i < links.GetCount(); i++)
    ok = g->SetString(KX_PS_AN_HYPERLINK, links[i], false);
  const KxLabelStyle& s = a.GetLabelStyle();
  // Tests ok first, so nothing more is written after a failure among the values above.
  return ok && g->SetString(KX_PS_AN_TIMESTR_CREATE, a.GetCreationTime(), true) &&
         g->SetInt(KX_PI_AN_LABEL_FONT, s.font, true) &&
         g->SetBool(KX_PB_AN_LABEL_DRAW_BACKGROUND, s.drawBackground, true) &&
         g->SetColor3ub(KX_PC_AN_LABEL_TEXT_COLOR, kxanngrp_ToBytes(s.textColor), true) &&
         g->SetColor3ub(KX_PC_AN_LABEL_BACKGROUND_COLOR, kxanngrp_ToBytes(s.backgroundColor),
                        true) &&
         g->SetColor3ub(KX_PC_AN_LABEL_BORDER_COLOR, kxanngrp_ToBytes(s.borderColor), true) &&
         g->SetColor3ub(KX_PC_AN_LABEL_MARKER_COLOR, kxanngrp_ToBytes(s.markerColor), true) &&
         g->SetBool(KX_PB_AN_LABEL_ALWAYS_SHOW, s.alwaysShow, true);
}

bool kxanngrp_WriteNote(KxPropertyGroupAPI* g, const KxAnnotationNote& a)
{
  return kxanngrp_WriteAnchor(g, KX_PI_AN_NOTE_ANC_TYPE, a.GetAnchor()) &&
         g->SetInt(KX_PI_AN_NOTE_NOTE_TYPE, a.GetNoteType(), true) &&
         g->SetString(KX_PS_AN_NOTE_TEXT, a.GetText(), true);
}

bool kxanngrp_WriteDistance(KxPropertyGroupAPI* g, const KxAnnotationDistance& a)
{
  return kxanngrp_WriteAnchor(g, KX_PI_AN_DIST_ANCSTART_TYPE, a.GetStartAnchor()) &&
         kxanngrp_WriteAnchor(g, KX_PI_AN_DIST_ANCEND_TYPE, a.GetEndAnchor()) &&
         g->SetBool(KX_PB_AN_DIST_SHOW_DISTANCE, a.GetShowDistance(), true) &&
         g->SetBool(KX_PB_AN_DIST_SHOW_DISTANCE_COMP, a.GetShowComponents(), true) &&
         g->SetBool(KX_PB_AN_DIST_DRAW_LINE, a.GetDrawLine(), true) &&
         g->SetBool(KX_PB_AN_DIST_DRAW_START_AND_END, a.GetDrawMarkers(), true) &&
         g->SetBool(KX_PB_AN_DIST_FORCE_DISPLAY, a.GetForceDisplay(), true) &&
         g->SetColor3ub(KX_PC_AN_DIST_LINE_COLOR, kxanngrp_Color(a.GetLineColor()), true) &&
         g->SetColor3ub(KX_PC_AN_DIST_START_POINT_COLOR, kxanngrp_Color(a.GetStartPointColor()),
                        true) &&
         g->SetColor3ub(KX_PC_AN_DIST_END_POINT_COLOR, kxanngrp_Color(a.GetEndPointColor()),
                        true) &&
         g->SetString(KX_PS_AN_DIST_PREFIX_STRING, a.GetPrefix(), true) &&
         g->SetString(KX_PS_AN_DIST_POSTFIX_STRING, a.GetPostfix(), true);
}

bool kxanngrp_WriteLine(KxPropertyGroupAPI* g, const KxAnnotationLine& a)
{
  // The line's group has no colour values because the kind has no colour of its own.
  return g->SetString(KX_PS_AN_LINE_TEXT, a.GetText(), true) &&
         g->SetInt(KX_PI_AN_LINE_LINE_WIDTH, a.GetLineWidth(), true) &&
         kxanngrp_WriteAnchor(g, KX_PI_AN_LINE_ANCSTART_TYPE, a.GetStartAnchor()) &&
         kxanngrp_WriteAnchor(g, KX_PI_AN_LINE_ANCEND_TYPE, a.GetEndAnchor());
}

bool kxanngrp_WriteAngle(KxPropertyGroupAPI* g, const KxAnnotationAngle& a)
{
  return kxanngrp_WriteAnchor(g, KX_PI_AN_ANGLE_ANCSTART_TYPE, a.GetStartAnchor()) &&
         kxanngrp_WriteAnchor(g, KX_PI_AN_ANGLE_ANCCENTER_TYPE, a.GetCenterAnchor()) &&
         kxanngrp_WriteAnchor(g, KX_PI_AN_ANGLE_ANCEND_TYPE, a.GetEndAnchor()) &&
         g->SetBool(KX_PB_AN_ANGLE_SHOW_IN_DEGREES, a.GetShowInDegrees(), true) &&
         g->SetBool(KX_PB_AN_ANGLE_DRAW_LINE, a.GetDrawLine(), true) &&
         g->SetBool(KX_PB_AN_ANGLE_DRAW_ARC, a.GetDrawArc(), true) &&
         g->SetBool(KX_PB_AN_ANGLE_DRAW_MARKERS, a.GetDrawMarkers(), true) &&
         g->SetBool(KX_PB_AN_ANGLE_FORCE_DISPLAY, a.GetForceDisplay(), true) &&
         g->SetInt(KX_PI_AN_ANGLE_LINE_WIDTH, a.GetLineWidth(), true) &&
         g->SetFloat(KX_PF_AN_ANGLE_ARC_POS, a.GetArcPosition(), true) &&
         g->SetColor3ub(KX_PC_AN_ANGLE_LINE_COLOR, kxanngrp_Color(a.GetLineColor()), true) &&
         g->SetColor3ub(KX_PC_AN_ANGLE_ARC_COLOR, kxanngrp_Color(a.GetArcColor()), true) &&
         g->SetColor3ub(KX_PC_AN_ANGLE_START_POINT_COLOR, kxanngrp_Color(a.GetStartPointColor()),
                        true) &&
         g->SetColor3ub(KX_PC_AN_ANGLE_CENTER_POINT_COLOR, kxanngrp_Color(a.GetCenterPointColor()),
                        true) &&
         g->SetColor3ub(KX_PC_AN_ANGLE_END_POINT_COLOR, kxanngrp_Color(a.GetEndPointColor()),
                        true) &&
         g->SetString(KX_PS_AN_ANGLE_PREFIX_STRING, a.GetPrefix(), true) &&
         g->SetString(KX_PS_AN_ANGLE_POSTFIX_STRING, a.GetPostfix(), true);
}

// One group for the annotation; false when a value cannot be stored.
bool kxanngrp_Write(KxPropertyGroupAPI* g, const KxAnnotation& a, int frameSetID)
{
  // The path entries are what ApplyPropertyGroup reads back: entry 1 finds the annotation, entry 2
  // gives the kind. On false the group may be partly filled; GetPropertyGroups then does not add
  // it to the parent.
  if (!g->SetClass(KX_CT_ANNOTATION) || !g->SetObjectID(0, frameSetID) ||
      !g->SetObjectID(1, a.GetID()) || !g->SetObjectID(2, a.GetType()) ||
      !kxanngrp_WriteCommon(g, a))
    return false;
  // GetType decides the casts below, so a class must answer the number of its own kind and no
  // other.
  switch (a.GetType()) {
    case KX_ANNOTATION_NOTE:
      return kxanngrp_WriteNote(g, static_cast<const KxAnnotationNote&>(a));
    case KX_ANNOTATION_DISTANCE:
      return kxanngrp_WriteDistance(g, static_cast<const KxAnnotationDistance&>(a));
    case KX_ANNOTATION_LINE:
      return kxanngrp_WriteLine(g, static_cast<const KxAnnotationLine&>(a));
    case KX_ANNOTATION_ANGLE:
      return kxanngrp_WriteAngle(g, static_cast<const KxAnnotationAngle&>(a));
    // Not reached from GetPropertyGroups, which filters with kxanngrp_HasGroupForm first.
    default:
      return false;
  }
}

// Kinds that have a group form.
bool kxanngrp_HasGroupForm(int kind)
{
  // Must agree with the switches in kxanngrp_Write and kxanngrp_Create. A kind accepted here but
  // absent from the first would make GetPropertyGroups fail for the whole set instead of skipping
  // that annotation; absent from the second, its groups could not create anything.
  return kind == KX_ANNOTATION_NOTE || kind == KX_ANNOTATION_DISTANCE ||
         kind == KX_ANNOTATION_LINE || kind == KX_ANNOTATION_ANGLE;
}

// The common values; false when the value is not one of them.
bool kxanngrp_ApplyCommon(const KxPropertyValue& v, KxAnnotation* a)
{
  const int id = v.GetID();
  if (id == KX_PS_AN_NAME) {
    a->SetName(v.GetString());
  } else if (id == KX_PI_AN_CATEGORY_ID) {
    a->SetCategoryID(v.GetInt());
  } else if (id == KX_PB_AN_VISIBLE) {
    a->SetVisible(kxanngrp_Bool(v));
  } else if (id == KX_PS_AN_COMMENT) {
    a->SetComment(v.GetString());
  } else if (id == KX_PS_AN_HYPERLINK) {
    // Unlike the other setters used in this function, this one does not mark the frame set; the
    // Touch at the end of ApplyPropertyGroup makes up for it.
    a->AddHyperlink(v.GetString());
  } else if (id == KX_PS_AN_TIMESTR_CREATE) {
    // The creation time is kept as text and is not parsed here.
    a->SetCreationTime(v.GetString());
  } else if ((id >= KX_PI_AN_LABEL_FONT && id <= KX_PC_AN_LABEL_MARKER_COLOR) ||
             id == KX_PB_AN_LABEL_ALWAYS_SHOW) {
    // The style is copied, changed in one field and stored whole, so the fields set by earlier
    // values survive and SetLabelStyle marks the frame set.
    KxLabelStyle s = a->GetLabelStyle();
    switch (id) {
      case KX_PI_AN_LABEL_FONT:
        s.font = v.GetInt();
        break;
      case KX_PB_AN_LABEL_DRAW_BACKGROUND:
        s.drawBackground = kxanngrp_Bool(v);
        break;
      case KX_PC_AN_LABEL_TEXT_COLOR:
        kxanngrp_FromBytes(v.GetColor3ub(), s.textColor);
        break;
      case KX_PC_AN_LABEL_BACKGROUND_COLOR:
        kxanngrp_FromBytes(v.GetColor3ub(), s.backgroundColor);
        break;
      case KX_PC_AN_LABEL_BORDER_COLOR:
        kxanngrp_FromBytes(v.GetColor3ub(), s.borderColor);
        break;
      case KX_PC_AN_LABEL_MARKER_COLOR:
        kxanngrp_FromBytes(v.GetColor3ub(), s.markerColor);
        break;
      // Stands for KX_PB_AN_LABEL_ALWAYS_SHOW. A label property added inside the ID range needs
      // its own case above, or it would end up here.
      default:
        s.alwaysShow = kxanngrp_Bool(v);
        break;
    }
    a->SetLabelStyle(s);
  } else {
    // Tells ApplyPropertyGroup to offer the value to the function of the annotation's kind.
    return false;
  }
  return true;
}

void kxanngrp_ApplyNote(const KxPropertyValue& v, KxAnnotationNote* a)
{
  // Works on a copy, which is stored only if the value was one of the anchor's three; for any
  // other value the copy is dropped.
  KxAnchorPoint anchor = a->GetAnchor();
  if (kxanngrp_ReadAnchor(v, KX_PI_AN_NOTE_ANC_TYPE, &anchor))
    a->SetAnchor(anchor);
  else if (v.GetID() == KX_PI_AN_NOTE_NOTE_TYPE)
    a->SetNoteType(v.GetInt());
  else if (v.GetID() == KX_PS_AN_NOTE_TEXT)
    a->SetText(v.GetString());
}

void kxanngrp_ApplyDistance(const KxPropertyValue& v, KxAnnotationDistance* a)
{
  KxAnchorPoint start = a->GetStartAnchor();
  KxAnchorPoint end = a->GetEndAnchor();
  // Each anchor has its own run of three IDs, so a value can match at most one of the two.
  // Returning at once leaves the switch below to the plain values.
  if (kxanngrp_ReadAnchor(v, KX_PI_AN_DIST_ANCSTART_TYPE, &start)) {
    a->SetStartAnchor(start);
    return;
  }
  if (kxanngrp_ReadAnchor(v, KX_PI_AN_DIST_ANCEND_TYPE, &end)) {
    a->SetEndAnchor(end);
    return;
  }
  // Fetched for every value that gets this far, but used only in the colour cases. The setters
  // take a pointer to three bytes, hence the array.
  const KxColor3ub c = v.GetColor3ub();
  const unsigned char rgb[3] = {c.r, c.g, c.b};
  switch (v.GetID()) {
    case KX_PB_AN_DIST_SHOW_DISTANCE:
      a->SetShowDistance(kxanngrp_Bool(v));
      break;
    case KX_PB_AN_DIST_SHOW_DISTANCE_COMP:
      a->SetShowComponents(kxanngrp_Bool(v));
      break;
    case KX_PB_AN_DIST_DRAW_LINE:
      a->SetDrawLine(kxanngrp_Bool(v));
      break;
    case KX_PB_AN_DIST_DRAW_START_AND_END:
      a->SetDrawMarkers(kxanngrp_Bool(v));
      break;
    case KX_PB_AN_DIST_FORCE_DISPLAY:
      // Also sets the label's always-show flag, so it takes over from a KX_PB_AN_LABEL_ALWAYS_SHOW
      // applied earlier in the same group.
      a->SetForceDisplay(kxanngrp_Bool(v));
      break;
    case KX_PC_AN_DIST_LINE_COLOR:
      a->SetLineColor(rgb);
      break;
    case KX_PC_AN_DIST_START_POINT_COLOR:
      a->SetStartPointColor(rgb);
      break;
    case KX_PC_AN_DIST_END_POINT_COLOR:
      a->SetEndPointColor(rgb);
      break;
    case KX_PS_AN_DIST_PREFIX_STRING:
      a->SetPrefix(v.GetString());
      break;
    case KX_PS_AN_DIST_POSTFIX_STRING:
      a->SetPostfix(v.GetString());
      break;
    // An ID that this kind does not know is ignored, so one unknown value does not spoil the rest
    // of the group.
    default:
      break;
  }
}

void kxanngrp_ApplyLine(const KxPropertyValue& v, KxAnnotationLine* a)
{
  KxAnchorPoint start = a->GetStartAnchor();
  KxAnchorPoint end = a->GetEndAnchor();
  if (kxanngrp_ReadAnchor(v, KX_PI_AN_LINE_ANCSTART_TYPE, &start))
    a->SetStartAnchor(start);
  else if (kxanngrp_ReadAnchor(v, KX_PI_AN_LINE_ANCEND_TYPE, &end))
    a->SetEndAnchor(end);
  else if (v.GetID() == KX_PS_AN_LINE_TEXT)
    a->SetText(v.GetString());
  else if (v.GetID() == KX_PI_AN_LINE_LINE_WIDTH)
    a->SetLineWidth(v.GetInt());
}

void kxanngrp_ApplyAngle(const KxPropertyValue& v, KxAnnotationAngle* a)
{
  KxAnchorPoint start = a->GetStartAnchor();
  KxAnchorPoint centre = a->GetCenterAnchor();
  KxAnchorPoint end = a->GetEndAnchor();
  // The three anchors are tried in turn, start, centre, end; a match stores that anchor alone and
  // leaves the other two as they are.
  if (kxanngrp_ReadAnchor(v, KX_PI_AN_ANGLE_ANCSTART_TYPE, &start)) {
    a->SetStartAnchor(start);
    return;
  }
  if (kxanngrp_ReadAnchor(v, KX_PI_AN_ANGLE_ANCCENTER_TYPE, &centre)) {
    a->SetCenterAnchor(centre);
    return;
  }
  if (kxanngrp_ReadAnchor(v, KX_PI_AN_ANGLE_ANCEND_TYPE, &end)) {
    a->SetEndAnchor(end);
    return;
  }
  const KxColor3ub c = v.GetColor3ub();
  const unsigned char rgb[3] = {c.r, c.g, c.b};
  switch (v.GetID()) {
    case KX_PB_AN_ANGLE_SHOW_IN_DEGREES:
      a->SetShowInDegrees(kxanngrp_Bool(v));
      break;
    case KX_PB_AN_ANGLE_DRAW_LINE:
      a->SetDrawLine(kxanngrp_Bool(v));
      break;
    case KX_PB_AN_ANGLE_DRAW_ARC:
      a->SetDrawArc(kxanngrp_Bool(v));
      break;
    case KX_PB_AN_ANGLE_DRAW_MARKERS:
      a->SetDrawMarkers(kxanngrp_Bool(v));
      break;
    case KX_PB_AN_ANGLE_FORCE_DISPLAY:
      a->SetForceDisplay(kxanngrp_Bool(v));
      break;
    case KX_PI_AN_ANGLE_LINE_WIDTH:
      // The setter clamps to 1..5: a stored width of 9 arrives as 5, and 0 as 1.
      a->SetLineWidth(v.GetInt());
      break;
    case KX_PF_AN_ANGLE_ARC_POS:
      // A percentage of the shorter leg that the setter clamps to 0..100, so 150 becomes 100.
      a->SetArcPosition(v.GetFloat());
      break;
    case KX_PC_AN_ANGLE_LINE_COLOR:
      a->SetLineColor(rgb);
      break;
    case KX_PC_AN_ANGLE_ARC_COLOR:
      a->SetArcColor(rgb);
      break;
    case KX_PC_AN_ANGLE_START_POINT_COLOR:
      a->SetStartPointColor(rgb);
      break;
    case KX_PC_AN_ANGLE_CENTER_POINT_COLOR:
      a->SetCenterPointColor(rgb);
      break;
    case KX_PC_AN_ANGLE_END_POINT_COLOR:
      a->SetEndPointColor(rgb);
      break;
    case KX_PS_AN_ANGLE_PREFIX_STRING:
      a->SetPrefix(v.GetString());
      break;
    case KX_PS_AN_ANGLE_POSTFIX_STRING:
      a->SetPostfix(v.GetString());
      break;
    default:
      break;
  }
}

// Returns a new annotation with default values that belongs to the caller until a manager accepts
// it. Null means a kind without a group form or a failed allocation.
KxAnnotation* kxanngrp_Create(int kind)
{
  switch (kind) {
    case KX_ANNOTATION_NOTE:
      return KxFramesNew<KxAnnotationNote>(kxanngrp_Apply);
    case KX_ANNOTATION_DISTANCE:
      return KxFramesNew<KxAnnotationDistance>(kxanngrp_Apply);
    case KX_ANNOTATION_LINE:
      return KxFramesNew<KxAnnotationLine>(kxanngrp_Apply);
    case KX_ANNOTATION_ANGLE:
      return KxFramesNew<KxAnnotationAngle>(kxanngrp_Apply);
    default:
      return nullptr;
  }
}

}  // namespace

// Adds one group per annotation to the parent, in list order. False means no parent, a failed
// allocation, or a value or group that could not be stored; the groups added before the failure
// stay in the parent.
bool KxAnnotationManager::GetPropertyGroups(KxPropertyGroupAPI* parent, int frameSetID) const
{
  if (!parent) return false;
  for (int i = 0; i < m_annotations.GetSize(); i++) {
    const KxAnnotation* annotation = m_annotations[i];
    // A primitive annotation has no group form. Leaving it out keeps the rest of the
    // case's settings savable; failing here would lose every annotation after it.
    if (!annotation || !kxanngrp_HasGroupForm(annotation->GetType())) continue;
    KxPropertyGroupAPI* group = KxFramesNew<KxPropertyGroupAPI>(kxanngrp_Get);
    if (!group) return false;
    // Holds the group with a reference of this function while it is filled and handed to the
    // parent.
    KxRefCountClass::AddRef(group);
    const bool ok = kxanngrp_Write(group, *annotation, frameSetID) && parent->AddGroup(group);
    // Released before ok is examined, so the reference is given back on failure as well as on
    // success. The group must not be used after this line.
    KxRefCountClass::Release(group);
    if (!ok) return false;
  }
  return true;
}

// Updates the annotation with the group's ID, or creates it when there is none. False is returned
// only before any value has been applied; after that, null and unknown values are skipped and the
// result is true. Entry 0 of the path, the frame set ID, is not compared with anything, so picking
// the right manager is left to the caller.
bool KxAnnotationManager::ApplyPropertyGroup(const KxPropertyGroupAPI& group)
{
  // Entries 1 and 2 are read next, so a shorter path is refused first.
  if (group.GetNumObjectIDs() < 3) return false;
  const int id = group.GetObjectID(1);
  const int kind = group.GetObjectID(2);
  // Checked before the lookup, so a group of kind 4 is refused even if an annotation with its ID
  // exists.
  if (!kxanngrp_HasGroupForm(kind)) return false;
  KxAnnotation* annotation = FindByID(id);
  if (!annotation) {
    annotation = kxanngrp_Create(kind);
    if (!annotation) return false;
    // The ID is set before Add, so the manager receives the annotation already carrying the ID
    // from the path.
    annotation->SetID(id);
    if (Add(annotation) < 0) {
      // A negative result means the manager did not take the annotation, so it is still owned here
      // and has to be deleted.
      delete annotation;
      return false;
    }
  }
  // Taken from the annotation and not from the path: an annotation found by ID may be of another
  // kind than the group says, and the casts below must follow the real object. With a note found
  // for a distance group, the common values are applied and the distance values match nothing in
  // kxanngrp_ApplyNote.
  const int type = annotation->GetType();
  for (int k = 0; k < group.GetNumProperties(); k++) {
    const KxPropertyValue* value = group.GetPropertyByIndex(k);
    // The common values are tried first, so the IDs of the kinds must not overlap with theirs.
    if (!value || kxanngrp_ApplyCommon(*value, annotation)) continue;
    if (type == KX_ANNOTATION_NOTE)
      kxanngrp_ApplyNote(*value, static_cast<KxAnnotationNote*>(annotation));
    else if (type == KX_ANNOTATION_DISTANCE)
      kxanngrp_ApplyDistance(*value, static_cast<KxAnnotationDistance*>(annotation));
    else if (type == KX_ANNOTATION_LINE)
      kxanngrp_ApplyLine(*value, static_cast<KxAnnotationLine*>(annotation));
    else if (type == KX_ANNOTATION_ANGLE)
      kxanngrp_ApplyAngle(*value, static_cast<KxAnnotationAngle*>(annotation));
  }
  // Needed although most setters mark the frame set themselves: adding a hyperlink or setting a
  // line's width does not.
  Touch();
  return true;
}
