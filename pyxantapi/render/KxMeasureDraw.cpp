/*
 * Draws distance and angle measurements from two or three points and a style, through a
 * KxDrawContext and immediate-mode OpenGL. Both drawing functions run in the same order: a guard
 * saves the depth state, markers come first, undefined points end the drawing, then label, lines
 * and, for angles, the arc follow. Line work goes through a helper that repeats it when forced
 * display is on. Text and slice count are worked out separately from the drawing, so they can be
 * called without a context.
 */
#include "KxMeasureDraw.h"

#include <GL/gl.h>

#include <cmath>

#include "KxDrawContext.h"
#include "KxMatrix4.h"
#include "KxShapes.h"
#include "KxVector.h"
#include "KxViewRelativeSize.h"

namespace {

const float kMeasurePi = 3.1415927f;
// The dashed copy that shows through the model.
const int kMeasureDashStipple = 2;

bool MeasureDefined(const KxVector& p)
{
  // One component over the limit is enough: (0, 0, 3e38) is undefined.
  return !(p.x > 2.99e38f || p.y > 2.99e38f || p.z > 2.99e38f);
}

void MeasureVertex(const KxVector& p)
{
  glVertex3f(p.x, p.y, p.z);
}

// With force display depth test and depth writes are off for the whole drawing and come
// back as they were.
class MeasureFrame {
 public:
  MeasureFrame(KxDrawContext* dc, bool force)
      : m_dc(dc),
        m_force(force),
        m_depthTest(dc->GetSwitchState(KX_DS_DEPTH_TEST) == 1),
        m_depthMask(dc->GetSwitchState(KX_DS_DEPTH_MASK) == 1)
  {
    if (!m_force) return;
    m_dc->SetDepthTest(false);
    m_dc->SetDepthMask(false);
  }
  ~MeasureFrame()
  {
    if (!m_force) return;
    m_dc->SetDepthTest(m_depthTest);
    m_dc->SetDepthMask(m_depthMask);
  }
  // A copy would restore the depth state a second time, at the end of its own life.
  MeasureFrame(const MeasureFrame&) = delete;
  MeasureFrame& operator=(const MeasureFrame&) = delete;

 private:
  KxDrawContext* m_dc;
  bool m_force;
  bool m_depthTest;
  bool m_depthMask;
};

// `points` and `colors` run in parallel and must both hold `count` entries.
void MeasureMarkers(KxDrawContext* dc, const KxVector* const* points,
                    const unsigned char* const* colors, int count)
{
  dc->SetLighting(true);
  dc->SetColorMaterial(true);
  for (int i = 0; i < count; i++) {
    // Skips just this marker, so the defined points of an incomplete measurement still show.
    if (!MeasureDefined(*points[i])) continue;
    dc->SetColor(colors[i]);
    KxDrawMarkerSphere(dc, *points[i], 0.005f, 6, false);
  }
}

// `draw` once dashed through the model, then solid with depth testing back on; only the
// solid pass without force display.
template <class Draw>
void MeasureTwice(KxDrawContext* dc, bool force, Draw draw)
{
  if (force) {
    dc->SetLineStipple(kMeasureDashStipple);
    draw();
    dc->SetLineStipple(0);
    // The dashes went over everything; the solid pass is now depth tested, so behind the model
    // only dashes remain. Both settings stay on until MeasureFrame's destructor runs.
    dc->SetDepthTest(true);
    dc->SetDepthMask(true);
  }
  draw();
}

void MeasureQueueLabel(KxDrawContext* dc, const KxString& text, const KxVector& at,
                       const KxLabelStyle& style, bool force)
{
  KxLabel label(text);
  label.SetStyle(style);
  label.SetAlwaysShow(force);
  label.SetPosition(at);
  dc->QueueLabel(label);
}

}  // namespace

void KxDrawDistanceMeasure(KxDrawContext* dc, const KxVector& start, const KxVector& end,
                           const KxDistanceDrawStyle& style)
{
  if (!dc) return;
  // Comes after the null check because the constructor already reads from dc. The destructor
  // covers the early returns below too.
  MeasureFrame frame(dc, style.forceDisplay);
  if (style.drawMarkers) {
    const KxVector* points[2] = {&start, &end};
    const unsigned char* colors[2] = {style.startColor, style.endColor};
    MeasureMarkers(dc, points, colors, 2);
  }
  if (!MeasureDefined(start) || !MeasureDefined(end)) return;
  if (style.drawLabel) {
    const KxString text =
        style.text.IsEmpty()
            ? KxString::Formatted(u"%s%g%s", ~style.prefix, double((end - start).Length()),
                                  ~style.postfix)
            : KxString::Formatted(u"%s%s%s", ~style.prefix, ~style.text, ~style.postfix);
    // The label sits at the midpoint: (0,0,0) to (3,4,0) measures 5 and is labelled at (1.5,2,0).
    MeasureQueueLabel(dc, text, (start + end) * 0.5f, style.labelStyle, style.forceDisplay);
  }
  if (style.drawLine) {
    dc->SetLighting(false);
    dc->SetColor(style.lineColor);
    dc->SetLineWidth(style.lineWidth);
    MeasureTwice(dc, style.forceDisplay, [&] {
      glBegin(GL_LINES);
      MeasureVertex(start);
      MeasureVertex(end);
      glEnd();
    });
  }
}

KxString KxAngleMeasureText(const KxAngleDrawStyle& style, float radians)
{
  const float shown = style.showInDegrees ? radians * 180.0f / kMeasurePi : radians;
  return KxString::Formatted(u"%s%.3f%s", ~style.prefix, double(shown), ~style.postfix);
}

int KxAngleMeasureArcSlices(float radians)
{
  // A quarter turn gives int(1.5708 * 16) = 25 slices. Below 1/16 radian the result is 0, which
  // callers take as no arc. The range test also turns NaN into 0.
  return radians > 0.0f && radians < 1000.0f ? int(radians * 16.0f) : 0;
}

void KxDrawAngleMeasure(KxDrawContext* dc, const KxVector& start, const KxVector& centre,
                        const KxVector& end, const KxAngleDrawStyle& style)
{
  if (!dc) return;
  MeasureFrame frame(dc, style.forceDisplay);
  if (style.drawMarkers) {
    const KxVector* points[3] = {&start, &centre, &end};
    const unsigned char* colors[3] = {style.startColor, style.centreColor, style.endColor};
    MeasureMarkers(dc, points, colors, 3);
  }
  if (!MeasureDefined(start) || !MeasureDefined(centre) || !MeasureDefined(end)) return;
  const KxVector u1 = start - centre, u2 = end - centre;
  const float r = u1.Length(), t = u2.Length();
  float v = 0.0f;
  if (r > 0.0f && t > 0.0f) {
    const float c = u1.Dot(u2) / (r * t);
    // Rounding can push the cosine just past 1 or -1, where acos gives NaN, so both ends are
    // snapped. A leg of zero length leaves the angle at 0.
    v = c < -0.999999f ? kMeasurePi : (c > 0.999999f ? 0.0f : std::acos(c));
  }
  const float a = (r < t ? r : t) * style.arcPosition / 100.0f;
  if (style.drawLabel) {
    // On the bisector at the arc radius.
    KxVector shorter = r < t ? u1 : u2;
    const KxVector longer = r < t ? u2 : u1;
    // Equal lengths make the sum bisect the angle: legs (1,0,0) and (0,4,0) become (4,0,0) +
    // (0,4,0), which points along 45 degrees. Unscaled, the sum would lean towards the longer leg.
    shorter.SetLength(r < t ? t : r);
    KxVector bisector = shorter + longer;
    bisector.SetLength(a);
    MeasureQueueLabel(dc, KxAngleMeasureText(style, v), centre + bisector, style.labelStyle,
                      style.forceDisplay);
  }
  if (style.drawLine) {
    dc->SetLighting(false);
    dc->SetColor(style.lineColor);
    dc->SetLineWidth(style.lineWidth);
    MeasureTwice(dc, style.forceDisplay, [&] {
      glBegin(GL_LINE_STRIP);
      MeasureVertex(start);
      MeasureVertex(centre);
      MeasureVertex(end);
      glEnd();
    });
  }
  const int slices = KxAngleMeasureArcSlices(v);
  if (style.drawArc && slices > 0) {
    KxVector n = u1.Cross(u2), y = u2;
    // Legs on one line span no plane, so their cross product cannot be normalized and the arc is
    // left out.
    if (!n.Normalize() || !y.Normalize()) return;
    // For legs (1,0,0) and (0,1,0) n is (0,0,1) and x is (1,0,0): y follows the end leg and x
    // points to the side of the start leg.
    KxVector x = y.Cross(n);
    x.Normalize();
    // Columns x, y, z and the centre, column-major.
    const float frameMatrix[16] = {x.x, x.y, x.z, 0.0f, y.x,      y.y,      y.z,      0.0f,
                                   n.x, n.y, n.z, 0.0f, centre.x, centre.y, centre.z, 1.0f};
    // Set again because the legs may be switched off, and the markers leave lighting on.
    dc->SetLighting(false);
    dc->SetColor(style.arcColor);
    dc->SetLineWidth(style.arcLineWidth);
    MeasureTwice(dc, style.forceDisplay, [&] {
      // The lambda can run twice; without push and pop the second pass would apply the frame on
      // top of itself.
      glPushMatrix();
      glMultMatrixf(frameMatrix);
      // Equal inner and outer radius shrink the disk to a curve.
      KxDrawPartialDisk(a, a, slices, 1, 0.0f, v, false);
      glPopMatrix();
    });
  }
}
