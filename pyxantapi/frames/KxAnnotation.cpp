/*
 * Implements the annotations of a view: a shared base, a note attached to one anchor and a line
 * between two. Setters store a value and report the change to the manager through Touch. Drawing
 * resolves the anchors in the frame being shown, so positions are never cached and follow the
 * model, and text goes out as a queued label. Picking resolves the same anchors and tests the ray
 * against a sphere or a segment whose size is a fraction of the view. Pick outputs are reset first
 * and filled only on a hit.
 */
#include "KxAnnotation.h"

#include <GL/gl.h>

#include "KxAnnotationManager.h"
#include "KxDrawContext.h"
#include "KxFrame.h"
#include "KxFrameSet.h"
#include "KxGeometryMath.h"
#include "KxPrimitive.h"
#include "KxSelection.h"
#include "KxViewRelativeSize.h"

namespace {

// The draw context of the ray's view; null without view or without the view layer.
KxDrawContext* kxannot_RayContext(const KxRaySpecification& ray)
{
  KxPrimitiveViewLink* link = KxGetPrimitiveViewLink();
  return ray.view && link ? link->GetDrawContext(ray.view) : nullptr;
}

// The midpoint without overflowing for points near the undefined value.
KxVector kxannot_Midpoint(const KxVector& a, const KxVector& b)
{
  // Halving before adding matters when both points are undefined: the largest float plus itself
  // would become infinite, while two halves of it add up to the largest float again, which still
  // reads as undefined.
  return a * 0.5f + b * 0.5f;
}

}  // namespace

// The format belongs to the view manager and is reached through the frame's frame set. A null
// frame, a frame without a set or a missing view layer gives "%g".
KxString KxGetAnnotationNumberFormat(const KxFrame* frame)
{
  KxPrimitiveViewLink* link = KxGetPrimitiveViewLink();
  KxFrameSet* frameSet = frame ? frame->GetFrameSet() : nullptr;
  const KxString* format =
      link && frameSet ? link->GetValueFormat(frameSet->GetViewManager()) : nullptr;
  // The format is handed to printf with numbers: anything but one float conversion
  // could read arguments that are not there.
  int conversions = 0;
  if (format && !format->IsNull() && KxIsSingleFloatFormat(*format, &conversions) &&
      conversions == 1)
    return *format;
  return KxString("%g");
}

// ---------------------------------------------------------------------------------------
// Base

KxAnnotation::KxAnnotation()
{
  SetClassName("KxAnnotation");
}

KxAnnotation::~KxAnnotation() = default;

// No geometry is tested here, so the answer is true whatever the planes are, and a type that wants
// culling has to supply its own test.
bool KxAnnotation::IsInFrustum(const KxVector&, const KxVector&, const KxPartitionerPlanes*,
                               KxView*) const
{
  return true;
}

// Without a manager this does nothing, so an annotation can be filled in through its setters
// before it is added to one.
void KxAnnotation::Touch()
{
  if (m_pManager) m_pManager->Touch();
}

void KxAnnotation::SetID(int id)
{
  m_iID = id;
  Touch();
}

void KxAnnotation::SetName(KxString name)
{
  m_name = name;
  Touch();
}

void KxAnnotation::SetCategoryID(int id)
{
  m_iCategoryID = id;
  Touch();
}

void KxAnnotation::SetVisible(bool visible)
{
  m_bVisible = visible;
  Touch();
}

void KxAnnotation::SetComment(const KxString& comment)
{
  m_comment = comment;
  Touch();
}

void KxAnnotation::SetHyperlinks(const KxStringArray& links)
{
  m_hyperlinks = links;
  Touch();
}

void KxAnnotation::AddHyperlink(const KxString& link)
{
  m_hyperlinks.Add(link);
}

void KxAnnotation::SetCreationTime(const KxString& text)
{
  m_creationTime = text;
  Touch();
}

void KxAnnotation::SetLabelStyle(const KxLabelStyle& style)
{
  m_labelStyle = style;
  Touch();
}

void KxAnnotation::QueueLabel(KxDrawContext* dc, const KxString& text, const KxVector& position,
                              const KxLabelStyle& style)
{
  KxLabel label;
  label.SetText(text);
  label.SetPosition(position);
  label.SetStyle(style);
  dc->QueueLabel(label);
}

// Each output may be null. The values describe a miss: item -1, an undefined point, and a distance
// of 1e30 that loses any comparison for the nearest hit.
void KxAnnotation::ResetPick(int* item, KxVector* point, float* distance)
{
  if (item) *item = -1;
  if (point) point->SetUndefined();
  if (distance) *distance = 1e30f;
}

// A hit fills the point and distance but leaves the item at -1, since a segment has no parts to
// tell apart.
bool KxAnnotation::PickSegment(const KxVector& a, const KxVector& b, const KxRaySpecification& ray,
                               int* item, KxVector* point, float* distance)
{
  ResetPick(item, point, distance);
  KxDrawContext* dc = kxannot_RayContext(ray);
  if (!dc || a.IsUndefined() || b.IsUndefined()) return false;
  // A line has no thickness to hit, so it gets a tolerance of one hundredth of the view, converted
  // to world units at the midpoint. Both ends must be known to be defined by now, or the midpoint
  // would be no usable place to measure.
  const float tolerance = KxGetWorldSizeOfViewFraction(dc, kxannot_Midpoint(a, b), 0.01f);
  KxVector hit;
  // Results go into locals first, so a miss leaves the caller's outputs at their reset values.
  float t = 1e30f;
  if (!KxIntersectRaySegment(a, b, tolerance, ray.rayPoint, ray.rayVect, 0.0f, &hit, &t))
    return false;
  if (point) *point = hit;
  if (distance) *distance = t;
  return true;
}

// ---------------------------------------------------------------------------------------
// Note

KxAnnotationNote::KxAnnotationNote()
{
  SetClassName("KxAnnotationNote");
}

KxAnnotationNote::~KxAnnotationNote() = default;

void KxAnnotationNote::SetAnchor(const KxAnchorPoint& anchor)
{
  m_anchor = anchor;
  Touch();
}

void KxAnnotationNote::SetNoteType(int type)
{
  m_iNoteType = type;
  Touch();
}

void KxAnnotationNote::SetText(const KxString& text)
{
  m_text = text;
  Touch();
}

// The text is worked out on each call from the given frame, so coordinates and values change with
// the frame while a plain text note stays the same.
KxString KxAnnotationNote::GetDisplayText(KxFrame* frame) const
{
  const KxString na("N/A");
  switch (m_iNoteType) {
    case KX_NOTE_TEXT:
      return m_text;
    case KX_NOTE_COORDINATE: {
      // This is the position the frame reports for the item, not the one the label is drawn at:
      // GetPosition treats element centroids, element nodes and kind 13 differently.
      const KxVector p = m_anchor.GetItemPosition(frame);
      const KxString number = KxGetAnnotationNumberFormat(frame);
      // The number format is repeated to make a second format: "%.2f" becomes "%.2f %.2f %.2f",
      // which the next call fills with x, y and z. This relies on the format holding exactly one
      // float conversion, so that three doubles match it.
      const KxString format = KxString::Formatted(u"%s %s %s", ~number, ~number, ~number);
      const KxString numbers = KxString::Formatted(~format, double(p.x), double(p.y), double(p.z));
      const int kind = m_anchor.GetKind();
      if (kind == 4) return KxString("Elt. centroid: ") + numbers;
      if (kind == 5) return KxString("Node coord: ") + numbers;
      return numbers;
    }
    case KX_NOTE_SCALAR: {
      // Kind 11 is a bare stored point with no item whose value could be looked up.
      if (m_anchor.GetKind() == 11 || !frame) return na;
      float value = 0.0f;
      // Starts as true, so the value is marked as interpolated unless the frame clears the flag.
      bool interpolated = true;
      if (!frame->GetItemValue(m_anchor.GetKind(), m_anchor.GetItem(), &value, &interpolated))
        return na;
      KxString text = KxString::Formatted(~KxGetAnnotationNumberFormat(frame), double(value));
      if (interpolated) text += KxString(" (interpolated)");
      return text;
    }
    default:
      return na;
  }
}

void KxAnnotationNote::Draw(KxDrawContext* dc, KxView*, KxFrame* frame)
{
  if (!dc) return;
  KxVector eye;
  dc->GetEyePosition(&eye);
  // A note that does not resolve still queues its label: the label drawer keeps a label
  // at the undefined position invisible.
  QueueLabel(dc, GetDisplayText(frame), m_anchor.GetPosition(frame, eye), GetLabelStyle());
}

// The target is a small sphere around the anchor position, not the label's text. Its radius is
// 0.009 of the view at that position, so the note stays equally easy to hit at any zoom.
bool KxAnnotationNote::Pick(const KxVector& eye, KxFrame* frame, const KxRaySpecification& ray,
                            int* item, KxVector* point, float* distance)
{
  ResetPick(item, point, distance);
  KxDrawContext* dc = kxannot_RayContext(ray);
  const KxVector position = m_anchor.GetPosition(frame, eye);
  if (!dc || position.IsUndefined()) return false;
  const float radius = KxGetWorldSizeOfViewFraction(dc, position, 0.009f);
  KxVector hit;
  float t = 1e30f;
  if (!KxIntersectRaySphere(position, radius, ray.rayPoint, ray.rayVect, 0.0f, &hit, &t))
    return false;
  if (point) *point = hit;
  if (distance) *distance = t;
  return true;
}

// ---------------------------------------------------------------------------------------
// Line

KxAnnotationLine::KxAnnotationLine()
{
  SetClassName("KxAnnotationLine");
}

KxAnnotationLine::~KxAnnotationLine() = default;

void KxAnnotationLine::SetText(const KxString& text)
{
  m_text = text;
  Touch();
}

void KxAnnotationLine::SetStartAnchor(const KxAnchorPoint& anchor)
{
  m_start = anchor;
  Touch();
}

void KxAnnotationLine::SetEndAnchor(const KxAnchorPoint& anchor)
{
  m_end = anchor;
  Touch();
}

void KxAnnotationLine::Draw(KxDrawContext* dc, KxView*, KxFrame* frame)
{
  if (!dc) return;
  KxVector eye;
  dc->GetEyePosition(&eye);
  const KxVector a = m_start.GetPosition(frame, eye);
  const KxVector b = m_end.GetPosition(frame, eye);
  // Lighting would replace the plain colour with a shaded one, and these vertices carry no
  // normals. The state is set before glBegin because OpenGL accepts no line width change until
  // glEnd.
  dc->SetLighting(false);
  dc->SetLineWidth(m_iLineWidth);
  glColor3f(1.0f, 0.0f, 1.0f);
  // An end without a place in this frame would stretch the line to the undefined value.
  if (!a.IsUndefined() && !b.IsUndefined()) {
    glBegin(GL_LINES);
    glVertex3f(a.x, a.y, a.z);
    glVertex3f(b.x, b.y, b.z);
    glEnd();
  }
  QueueLabel(dc, m_text, kxannot_Midpoint(a, b), GetLabelStyle());
}

// Uses the anchors' positions in this frame, as Draw does, so the pickable segment matches the
// line on screen. The label in the middle is not tested.
bool KxAnnotationLine::Pick(const KxVector& eye, KxFrame* frame, const KxRaySpecification& ray,
                            int* item, KxVector* point, float* distance)
{
  return PickSegment(m_start.GetPosition(frame, eye), m_end.GetPosition(frame, eye), ray, item,
                     point, distance);
}
