// The measuring annotations: the distance between two anchors and the angle over three.
// Both draw through the measurement functions with a copy of their style.
#include <cmath>
#include <cstring>

#include "KxAnnotation.h"
#include "KxDrawContext.h"
#include "KxFrame.h"
#include "KxMatrix4.h"
#include "KxPart.h"

namespace {

// Copies three bytes, so the caller's array must hold at least that many. Null keeps the present
// colour, though the setters that call this still run Touch.
void kxannmeas_SetColor(unsigned char* target, const unsigned char* rgb)
{
  if (rgb) std::memcpy(target, rgb, 3);
}

// The position the frame gives the anchor's item itself (an element's centroid, an
// element node's node), replacing the point when the frame answers. Only items that
// name their part completely are asked.
void kxannmeas_Reresolve(KxFrame* frame, const KxAnchorPoint& anchor, KxVector* point)
{
  const KxPartItem& item = anchor.GetItem();
  // A negative value in one of these three key fields means the item does not fully name its part,
  // and the point stays as the caller computed it.
  if (!frame || item.key.a < 0 || item.key.b < 0 || item.key.d < 0) return;
  const KxVector& stored = anchor.GetPoint();
  KxVector out;
  // The stored point goes along as a hint only when it is defined; an undefined one is passed as
  // null. The answer is collected in a local, so a refusal leaves the caller's point untouched.
  if (frame->GetItemCoordinates(anchor.GetKind(), item, stored.IsUndefined() ? nullptr : &stored,
                                &out))
    *point = out;
}

// A node anchor measured at the node's true deformation: the displayed displacement
// scale is taken out and the part's transformation applied. Other anchors keep the point.
KxVector kxannmeas_TrueDeformed(KxFrame* frame, const KxAnchorPoint& anchor, const KxVector& point)
{
  // Only a valid item of kind 1 can be looked up as a node; for anything else the displayed point
  // is the one measured.
  if (!frame || anchor.GetKind() != 1 || !anchor.GetItem().IsValidFor(1)) return point;
  const KxPart* part = frame->FindPart(anchor.GetItem());
  KxVector p;
  // A part or node that cannot be found in this frame also falls back to the displayed point, so a
  // distance can still be given.
  if (!part || !part->GetNodeCoordinates(p, anchor.GetItem().item, false)) return point;
  KxMatrix4 m;
  // A part that reports no transformation keeps its node coordinates as read.
  if (part->GetTotalTransformation(m)) p.Transform(m);
  return p;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Distance

KxAnnotationDistance::KxAnnotationDistance()
{
  SetClassName("KxAnnotationDistance");
  // Turned on here because the label carries the text that Draw builds.
  m_style.drawLabel = true;
}

KxAnnotationDistance::~KxAnnotationDistance() = default;

void KxAnnotationDistance::SetStartAnchor(const KxAnchorPoint& anchor)
{
  m_start = anchor;
  Touch();
}

void KxAnnotationDistance::SetEndAnchor(const KxAnchorPoint& anchor)
{
  m_end = anchor;
  Touch();
}

void KxAnnotationDistance::SetShowDistance(bool on)
{
  m_bShowDistance = on;
  Touch();
}

void KxAnnotationDistance::SetShowComponents(bool on)
{
  m_bShowComponents = on;
  Touch();
}

void KxAnnotationDistance::SetDrawLine(bool on)
{
  m_style.drawLine = on;
  Touch();
}

void KxAnnotationDistance::SetDrawMarkers(bool on)
{
  m_style.drawMarkers = on;
  Touch();
}

void KxAnnotationDistance::SetForceDisplay(bool on)
{
  // The flag is kept in two places because Draw hands over both the measure style and the label
  // style.
  m_style.forceDisplay = on;
  LabelStyle().alwaysShow = on;
  Touch();
}

void KxAnnotationDistance::SetLineColor(const unsigned char* rgb)
{
  kxannmeas_SetColor(m_style.lineColor, rgb);
  Touch();
}

void KxAnnotationDistance::SetStartPointColor(const unsigned char* rgb)
{
  kxannmeas_SetColor(m_style.startColor, rgb);
  Touch();
}

void KxAnnotationDistance::SetEndPointColor(const unsigned char* rgb)
{
  kxannmeas_SetColor(m_style.endColor, rgb);
  Touch();
}

void KxAnnotationDistance::SetPrefix(const KxString& text)
{
  m_style.prefix = text;
  Touch();
}

void KxAnnotationDistance::SetPostfix(const KxString& text)
{
  m_style.postfix = text;
  Touch();
}

// Builds the label from the total distance, the components, both or neither; with both switched
// off the text is empty. The points passed in are the displayed ones, and node anchors are
// converted to their true positions before measuring.
KxString KxAnnotationDistance::GetDistanceText(KxFrame* frame, const KxVector& start,
                                               const KxVector& end) const
{
  KxString text;
  // An anchor without a position in this frame gives an empty text rather than a meaningless
  // number.
  if (start.IsUndefined() || end.IsUndefined()) return text;
  // Each end is paired with its own anchor, since the anchor decides whether the point is
  // replaced.
  const KxVector a = kxannmeas_TrueDeformed(frame, m_start, start);
  const KxVector b = kxannmeas_TrueDeformed(frame, m_end, end);
  const KxVector d = b - a;
  const KxString number = KxGetAnnotationNumberFormat(frame);
  if (m_bShowDistance) {
    // With ends (1, 2, 3) and (4, -2, 3) the difference is (3, -4, 0) and the value printed here
    // is 5.
    text = KxString::Formatted(~number, double(d.Length()));
    if (!m_bShowComponents) return text;
    text += " ";
  }
  if (m_bShowComponents) {
    // Formatting happens in two passes. This one puts the number format into the three slots, so
    // "%.2f" would give "<x: %.2f, y: %.2f, z: %.2f>", which the next call fills with the values.
    const KxString format =
        KxString::Formatted(u"<x: %s, y: %s, z: %s>", ~number, ~number, ~number);
    // Components are shown without sign, so swapping start and end leaves the text the same; the
    // difference (3, -4, 0) shows as 3, 4 and 0.
    text += KxString::Formatted(~format, double(std::fabs(d.x)), double(std::fabs(d.y)),
                                double(std::fabs(d.z)));
  }
  return text;
}

void KxAnnotationDistance::Draw(KxDrawContext* dc, KxView*, KxFrame* frame)
{
  if (!dc) return;
  KxVector eye;
  dc->GetEyePosition(&eye);
  KxVector start = m_start.GetPosition(frame, eye);
  KxVector end = m_end.GetPosition(frame, eye);
  // Must follow GetPosition: the frame's own answer takes precedence, and the anchor's position
  // remains when there is none.
  kxannmeas_Reresolve(frame, m_start, &start);
  kxannmeas_Reresolve(frame, m_end, &end);
  // A copy, because the text and label style filled in below belong to this draw only. The text
  // depends on the frame, so it is rebuilt on each call and not stored in the annotation.
  KxDistanceDrawStyle style = m_style;
  style.text = GetDistanceText(frame, start, end);
  style.labelStyle = GetLabelStyle();
  KxDrawDistanceMeasure(dc, start, end, style);
}

bool KxAnnotationDistance::Pick(const KxVector& eye, KxFrame* frame, const KxRaySpecification& ray,
                                int* item, KxVector* point, float* distance)
{
  // There is no draw context here, so the eye comes from the caller. The two anchor positions span
  // the segment, and PickSegment supplies both the result and the outputs.
  return PickSegment(m_start.GetPosition(frame, eye), m_end.GetPosition(frame, eye), ray, item,
                     point, distance);
}

// ---------------------------------------------------------------------------------------
// Angle

KxAnnotationAngle::KxAnnotationAngle()
{
  SetClassName("KxAnnotationAngle");
  // Set explicitly, so a new angle starts with degrees off until SetShowInDegrees turns them on.
  m_style.showInDegrees = false;
}

KxAnnotationAngle::~KxAnnotationAngle() = default;

void KxAnnotationAngle::SetStartAnchor(const KxAnchorPoint& anchor)
{
  m_start = anchor;
  Touch();
}

void KxAnnotationAngle::SetCenterAnchor(const KxAnchorPoint& anchor)
{
  m_centre = anchor;
  Touch();
}

void KxAnnotationAngle::SetEndAnchor(const KxAnchorPoint& anchor)
{
  m_end = anchor;
  Touch();
}

void KxAnnotationAngle::SetShowInDegrees(bool on)
{
  m_style.showInDegrees = on;
  Touch();
}

void KxAnnotationAngle::SetDrawLine(bool on)
{
  m_style.drawLine = on;
  Touch();
}

void KxAnnotationAngle::SetDrawArc(bool on)
{
  m_style.drawArc = on;
  Touch();
}

void KxAnnotationAngle::SetDrawMarkers(bool on)
{
  m_style.drawMarkers = on;
  Touch();
}

void KxAnnotationAngle::SetForceDisplay(bool on)
{
  m_style.forceDisplay = on;
  Touch();
}

void KxAnnotationAngle::SetLineWidth(int width)
{
  // Held within 1 to 5: a width of 0 becomes 1 and 9 becomes 5. The straight lines and the arc
  // share the result, so they cannot differ in width through this setter.
  const int w = width < 1 ? 1 : (width > 5 ? 5 : width);
  m_style.lineWidth = w;
  m_style.arcLineWidth = w;
  Touch();
}

void KxAnnotationAngle::SetArcPosition(float percent)
{
  // Held within 0 to 100: -10 becomes 0 and 130 becomes 100.
  m_style.arcPosition = percent < 0.0f ? 0.0f : (percent > 100.0f ? 100.0f : percent);
  Touch();
}

void KxAnnotationAngle::SetLineColor(const unsigned char* rgb)
{
  kxannmeas_SetColor(m_style.lineColor, rgb);
  Touch();
}

void KxAnnotationAngle::SetArcColor(const unsigned char* rgb)
{
  kxannmeas_SetColor(m_style.arcColor, rgb);
  Touch();
}

void KxAnnotationAngle::SetStartPointColor(const unsigned char* rgb)
{
  kxannmeas_SetColor(m_style.startColor, rgb);
  Touch();
}

void KxAnnotationAngle::SetCenterPointColor(const unsigned char* rgb)
{
  kxannmeas_SetColor(m_style.centreColor, rgb);
  Touch();
}

void KxAnnotationAngle::SetEndPointColor(const unsigned char* rgb)
{
  kxannmeas_SetColor(m_style.endColor, rgb);
  Touch();
}

void KxAnnotationAngle::SetPrefix(const KxString& text)
{
  m_style.prefix = text;
  Touch();
}

void KxAnnotationAngle::SetPostfix(const KxString& text)
{
  m_style.postfix = text;
  Touch();
}

void KxAnnotationAngle::Draw(KxDrawContext* dc, KxView*, KxFrame* frame)
{
  if (!dc) return;
  KxVector eye;
  dc->GetEyePosition(&eye);
  KxVector start = m_start.GetPosition(frame, eye);
  KxVector centre = m_centre.GetPosition(frame, eye);
  KxVector end = m_end.GetPosition(frame, eye);
  // Each of the three points is looked up separately and keeps its anchor position if the frame
  // does not answer for it.
  kxannmeas_Reresolve(frame, m_start, &start);
  kxannmeas_Reresolve(frame, m_centre, &centre);
  kxannmeas_Reresolve(frame, m_end, &end);
  // Only the label style is added to the copy. No text is made here, unlike for the distance; the
  // drawing function receives the three points and the degree switch instead.
  KxAngleDrawStyle style = m_style;
  style.labelStyle = GetLabelStyle();
  KxDrawAngleMeasure(dc, start, centre, end, style);
}

bool KxAnnotationAngle::Pick(const KxVector& eye, KxFrame* frame, const KxRaySpecification& ray,
                             int* item, KxVector* point, float* distance)
{
  return PickSegment(m_start.GetPosition(frame, eye), m_end.GetPosition(frame, eye), ray, item,
                     point, distance);
}
