// Drawing and picking one displayed particle trace with fixed-function OpenGL: the trace
// as a line strip, points or tessellated tube/ribbon, coloured uniformly or by fringes,
// vectors of the mapped vector result, a tail over the last stretch of time, markers for
// the seed and the particle's current position, and particles emitted along the trace.
// The shader impostors live in KxDisplayParticleTraceShaders.cpp; without GLSL, or when
// their program cannot be set up, those styles are drawn here without 3D primitives.
#include <GL/gl.h>

#include "KxColorLegend.h"
#include "KxDisplayParticleTrace.h"
#include "KxDisplayParticleTraceGeometry.h"
#include "KxDrawContext.h"
#include "KxGeometryMath.h"
#include "KxMath.h"
#include "KxParticleTraceAttributes.h"
#include "KxParticleTraceManager.h"
#include "KxSelection.h"
#include "KxShaderProgram.h"
#include "KxShapes.h"
#include "KxVectorSettings.h"

namespace {

const unsigned char kxdptd_White[3] = {255, 255, 255};
const unsigned char kxdptd_Magenta[3] = {255, 128, 255};
// The item type that marks a particle-trace hit.
const unsigned char kxdptd_TraceItemType = 99;

// The size is set before glBegin because OpenGL accepts no such state change between glBegin and
// glEnd.
void kxdptd_Point(KxDrawContext* dc, const KxVector& p, int size, const unsigned char* rgb)
{
  dc->SetPointSize(size);
  glColor3ub(rgb[0], rgb[1], rgb[2]);
  glBegin(GL_POINTS);
  glVertex3f(p.x, p.y, p.z);
  glEnd();
}

// Cylinders (with the manager's switch), spheres and comets drawn with 3D primitives.
bool kxdptd_DrawsImpostors(const KxParticleTraceAttributes& attributes,
                           const KxParticleTraceDrawInfo& info)
{
  const int style = attributes.drawStyle;
  // Style 3 is left out because DrawTrace draws it from m_pGeometry or as a line strip, neither of
  // which uses an impostor program.
  return attributes.draw3DPrimitives &&
         ((style == KX_TRACE_STYLE_LINES && info.cylinderImpostors) || style == 2 || style == 4);
}

bool kxdptd_Textured(const KxColorLegend* legend)
{
  return legend && legend->GetTexturedFringes() && legend->HasTexture();
}

void kxdptd_CodeColor(const KxColorLegend& legend, unsigned short code)
{
  unsigned char rgb[3];
  legend.GetCodeColor(code, rgb);
  glColor4ub(rgb[0], rgb[1], rgb[2], 255);
}

}  // namespace

// Draws the markers, then the trace, then the tail, all placed by one lookup of the current time.
// A negative index means that no point was found for it.
void KxDisplayParticleTrace::Draw(KxDrawContext* dc, const KxParticleTraceAttributes& attributes,
                                  const KxParticleTraceDrawInfo& info)
{
  if (!dc) return;
  const bool primitives = attributes.draw3DPrimitives;
  // Comes before the test for points, so the seed still shows when the trace has none.
  if (attributes.showStartPosition && info.isCurrentFrame && !primitives)
    kxdptd_Point(dc, m_settings.GetStartPosition(), 2, kxdptd_White);
  const int points = GetNumPoints();
  if (points == 0) return;
  const int current = FindPointAtTime(info.currentTime);
  // A trace drawn without impostors must not be shaded by a program another trace left in
  // use.
  if (!kxdptd_DrawsImpostors(attributes, info)) KxParticleTraceManager::ReleaseShaderPrograms(dc);
  // Times count only when there is one per point. Otherwise beforeStart stays false and no tail is
  // drawn.
  const bool times = m_pTimes && m_pTimes->GetCount() == points;
  const float firstTime = times ? (*m_pTimes)[0] : 0.0f;
  const bool beforeStart =
      times && info.currentTime < firstTime && !KxFloatEqual(info.currentTime, firstTime);
  if (!primitives) {
    // When no point matches, the current frame marks the first point before the start and the last
    // point otherwise. Other frames get no marker then.
    if (current >= 0)
      kxdptd_Point(dc, GetPosition(current), 3, kxdptd_White);
    else if (info.isCurrentFrame)
      kxdptd_Point(dc, GetPosition(beforeStart ? 0 : points - 1), 3, kxdptd_Magenta);
    dc->SetLineSmooth(attributes.smoothLines);
  }
  // An incremental trace shows nothing before its particle starts, unless particles are
  // emitted along it.
  const bool emitting =
      attributes.emitFactor >= 2 && (attributes.drawStyle == 2 || attributes.drawStyle == 4);
  if (!(attributes.incremental && beforeStart && !emitting)) {
    dc->SetLighting(false);
    if (attributes.showTrace) DrawTrace(dc, attributes, info, current);
    if (attributes.showTail && times && !beforeStart) {
      // No tail is drawn with 3D primitives. Returning here leaves no line smoothing on, as it is
      // set only without them.
      if (primitives) {
        dc->SetTexturing(false);
        return;
      }
      DrawTail(dc, attributes, info.currentTime, current, info.legend, info.vectorSettings,
               info.modelExtent);
    }
  }
  if (!primitives) dc->SetLineSmooth(false);
  dc->SetTexturing(false);
}

// Picks the drawing by style: impostors where shader programs allow, otherwise emitted points,
// tessellated geometry, a line strip or points.
void KxDisplayParticleTrace::DrawTrace(KxDrawContext* dc,
                                       const KxParticleTraceAttributes& attributes,
                                       const KxParticleTraceDrawInfo& info, int current)
{
  const int style = attributes.drawStyle;
  // Cylinder impostors, spheres and comets need shader programs; drawn without them they
  // fall back to this procedure without 3D primitives.
  if (kxdptd_DrawsImpostors(attributes, info)) {
    if (KxIsGLSLSupported(dc)) {
      const bool drawn = style == 2   ? DrawSpheres(dc, attributes, info, current)
                         : style == 4 ? DrawComets(dc, attributes, info, current)
                                      : DrawCylinders(dc, attributes, info, current);
      if (drawn) {
        dc->SetTexturing(false);
        return;
      }
      // A failed attempt may have left a program in use, which would shade the plain drawing
      // below.
      KxParticleTraceManager::ReleaseShaderPrograms(dc);
    }
    // A copy keeps the caller's attributes unchanged. With draw3DPrimitives false the impostor
    // test fails, so the recursion goes just one level deep.
    KxParticleTraceAttributes plain = attributes;
    plain.draw3DPrimitives = false;
    DrawTrace(dc, plain, info, current);
    return;
  }
  if (style == 2 && attributes.emitFactor > 0) {
    DrawEmittedPoints(dc, attributes, info, current);
    return;
  }
  const int points = GetNumPoints();
  if (points == 0) return;
  const bool fringes = attributes.fringes && info.legend;
  if (!fringes) glColor3ub(attributes.color.r, attributes.color.g, attributes.color.b);
  // An inclusive index: with current = 4 an incremental trace draws points 0 to 4, and without a
  // current point it draws them all.
  const int last = attributes.incremental && current >= 0 ? current : points - 1;
  if (style == 1 || style == 3) {
    // The geometry can be missing, for instance after a failed build, so the line strip is also
    // the fallback for tubes and ribbons.
    if (m_pGeometry && attributes.draw3DPrimitives) {
      const unsigned char rgb[3] = {attributes.color.r, attributes.color.g, attributes.color.b};
      m_pGeometry->Draw(dc, 0, last, rgb, attributes.fringes, info.legend);
    } else {
      dc->SetLineWidth(attributes.lineWidth);
      DrawLines(dc, 0, last, fringes, info.legend);
    }
  } else if (style == 2 || style == 4) {
    dc->SetPointSize(attributes.pointSize);
    DrawPoints(dc, 0, last, fringes, info.legend);
  }
  dc->SetTexturing(false);
  if (attributes.vectors && m_pVectors) {
    dc->SetLineWidth(1);
    DrawVectors(dc, attributes, 0, last, info.vectorSettings, info.legend, info.modelExtent);
  }
}

// Trims the range in place to existing points. With 5 points, -1 to 7 becomes 0 to 4; with no
// points last becomes -1, below first, so a loop over the range does nothing.
const unsigned short* KxDisplayParticleTrace::ClampDrawRange(int* first, int* last, bool fringes,
                                                             const KxColorLegend* legend) const
{
  const int points = GetNumPoints();
  if (*first < 0) *first = 0;
  if (*last >= points) *last = points - 1;
  // Fringe codes are used only when there is one per point.
  return fringes && legend && m_pFringeIndices && m_pFringeIndices->GetCount() == points
             ? m_pFringeIndices->GetData()
             : nullptr;
}

// Both ends of the range are inclusive. With fringes off, the caller must have set the colour
// already.
void KxDisplayParticleTrace::DrawLines(KxDrawContext* dc, int first, int last, bool fringes,
                                       const KxColorLegend* legend) const
{
  const unsigned short* codes = ClampDrawRange(&first, &last, fringes, legend);
  if (last < first) return;
  const bool textured = codes && kxdptd_Textured(legend);
  if (textured) {
    glColor3ub(255, 255, 255);
    dc->BindLegendTexture(true, legend->GetHandlerIndex());
    dc->SetModulateTexture(false);
  } else {
    dc->SetTexturing(false);
    // Fringes were asked for but there is no code per point, so the whole line takes the colour of
    // code 0.
    if (fringes && legend && !codes) kxdptd_CodeColor(*legend, 0);
  }
  glBegin(GL_LINE_STRIP);
  for (int i = first; i <= last; i++) {
    if (textured) {
      float s = 0.0f, t = 0.0f;
      // Coordinates are interpolated along a segment, so the colours between two points run
      // through the legend instead of being a mix of the two end colours.
      legend->GetCodeTexCoord(codes[i], &s, &t);
      glTexCoord2f(s, t);
    } else if (codes) {
      kxdptd_CodeColor(*legend, codes[i]);
    }
    const KxVector& p = m_aPositions[i];
    glVertex3f(p.x, p.y, p.z);
  }
  glEnd();
}

void KxDisplayParticleTrace::DrawPoints(KxDrawContext* dc, int first, int last, bool fringes,
                                        const KxColorLegend* legend) const
{
  const unsigned short* codes = ClampDrawRange(&first, &last, fringes, legend);
  if (last < first) return;
  // Points are coloured per vertex even with a textured legend, so texturing has to be off.
  dc->SetTexturing(false);
  if (fringes && legend && !codes) kxdptd_CodeColor(*legend, 0);
  glBegin(GL_POINTS);
  for (int i = first; i <= last; i++) {
    if (codes) kxdptd_CodeColor(*legend, codes[i]);
    const KxVector& p = m_aPositions[i];
    glVertex3f(p.x, p.y, p.z);
  }
  glEnd();
}

// Draws vectors as lines starting at their points. The length tests run in a fixed order, too
// short, filtered, then clamped, so clamping cannot bring back a filtered vector.
void KxDisplayParticleTrace::DrawVectors(KxDrawContext* dc,
                                         const KxParticleTraceAttributes& attributes, int first,
                                         int last, const KxVectorSettings* settings,
                                         const KxColorLegend* legend, float modelExtent) const
{
  const int points = GetNumPoints();
  if (points == 0 || !settings || !settings->GetShowVectors() || !m_pVectors) return;
  dc->SetLighting(false);
  dc->SetTexturing(false);
  const bool byScalar = attributes.colorVectorsByScalar && legend;
  const unsigned short* codes = ClampDrawRange(&first, &last, byScalar, legend);
  // The vector array may be shorter than the trace, so the range is cut to it as well.
  if (last >= m_pVectors->GetCount()) last = m_pVectors->GetCount() - 1;
  if (!byScalar) {
    const unsigned char* rgb = settings->GetVectorColor();
    glColor3ub(rgb[0], rgb[1], rgb[2]);
  } else if (!codes) {
    kxdptd_CodeColor(*legend, 0);
  }
  const float scale =
      settings->GetAutoScale() ? settings->GetAutoScaleFactor() : attributes.vectorScaleFactor;
  // Vectors too short to see at the model's size are left out.
  const float shortest = modelExtent * modelExtent * 5e-5f;
  const KxFloatRange& visible = settings->GetVisibleRange();
  const KxFloatRange& clamp = settings->GetClampRange();
  for (int i = first; i <= last; i++) {
    const KxVector& v = (*m_pVectors)[i];
    if (v.IsUndefined()) continue;
    KxVector w = v * scale;
    const float squared = w.SquaredLength();
    // Both sides are squared, which saves a root: for modelExtent 10 the limit is 0.005, a length
    // of about 0.071.
    if (squared < shortest) continue;
    if (settings->GetFilter()) {
      // w is already scaled, so the limits are scaled too. With scale 2 and a visible range of 1
      // to 3, a vector of length 4 becomes 8 and is dropped, as 64 is above 36.
      const float lo = visible.min * scale, hi = visible.max * scale;
      if (squared < lo * lo || squared > hi * hi) continue;
    }
    if (settings->GetClamp()) {
      const float lo = clamp.min * scale, hi = clamp.max * scale;
      if (squared < lo * lo)
        w.SetLength(lo);
      else if (squared > hi * hi)
        w.SetLength(hi);
    }
    if (codes) kxdptd_CodeColor(*legend, codes[i]);
    const KxVector& p = m_aPositions[i];
    const KxVector tip = p + w;
    // Each vector gets its own glBegin and glEnd, so that KxDrawArrowHead is not called between
    // them.
    glBegin(GL_LINES);
    glVertex3f(p.x, p.y, p.z);
    glVertex3f(tip.x, tip.y, tip.z);
    glEnd();
    if (attributes.vectorArrowHeads) KxDrawArrowHead(p, tip, settings->GetArrowSize(), 1);
  }
}

void KxDisplayParticleTrace::DrawTail(KxDrawContext* dc,
                                      const KxParticleTraceAttributes& attributes, float time,
                                      int current, const KxColorLegend* legend,
                                      const KxVectorSettings* settings, float modelExtent) const
{
  const int points = GetNumPoints();
  if (points == 0 || !m_pTimes || m_pTimes->GetCount() != points) return;
  const float start = time - attributes.tailTimeSpan;
  // The whole time span lies after the trace's last point, so there is nothing to draw.
  if (start > (*m_pTimes)[points - 1]) return;
  // The lookup is moved on until the point is not earlier than start, so the tail begins at a
  // trace point inside the span. For times 0, 1, 2, 3 and start 1.5, point 1 would be moved on to
  // point 2.
  int first = FindPointAtTime(start);
  if (first < 0) first = 0;
  while (start > (*m_pTimes)[first] && first + 1 < points) first++;
  // Without a current point the tail runs to the last point.
  const int last = current >= 0 ? current : points - 1;
  if (last < first) return;
  const bool fringes = attributes.tailFringes && legend;
  if (!fringes) glColor3ub(attributes.tailColor.r, attributes.tailColor.g, attributes.tailColor.b);
  // The tail has the same depths as the trace it lies on. With GL_LESS its fragments would fail
  // the depth test wherever the trace is already drawn.
  dc->SetDepthFunc(GL_LEQUAL);
  if (attributes.tailDrawStyle == 1) {
    dc->SetLineWidth(attributes.tailLineWidth);
    DrawLines(dc, first, last, fringes, legend);
  } else if (attributes.tailDrawStyle == 2) {
    dc->SetPointSize(attributes.tailPointSize);
    DrawPoints(dc, first, last, fringes, legend);
  }
  dc->SetTexturing(false);
  if (attributes.tailVectors && !attributes.vectors && m_pVectors) {
    dc->SetLineWidth(1);
    DrawVectors(dc, attributes, first, last, settings, legend, modelExtent);
  }
  dc->SetDepthFunc(GL_LESS);
}

// Turns emission steps into positions: a chosen step k stands for the time tau, and its particle
// is placed between the two points whose times enclose tau. As phase grows by one per animation
// step, the particles advance together.
void KxDisplayParticleTrace::DrawEmittedPoints(KxDrawContext* dc,
                                               const KxParticleTraceAttributes& attributes,
                                               const KxParticleTraceDrawInfo& info,
                                               int current) const
{
  const int points = GetNumPoints();
  if (points < 2 || !attributes.showTrace || !m_pTimes || m_pTimes->GetCount() != points) return;
  // One step has no spacing between emissions: it counts as the default.
  const int steps = info.numSteps >= 2 ? info.numSteps : 100;
  // The steps include both ends of the range, hence steps - 1: a range of 9.9 with 100 steps gives
  // 0.1 per step.
  const float dt = info.timeRange.GetLength() / float(steps - 1);
  const int every = attributes.emitFactor >= 1 ? attributes.emitFactor : 1;
  int phase = 0, lastUsable = points - 1;
  if (!attributes.incremental || (info.cycleCount != 0 && every > 1)) {
    // Counting steps over all cycles carries the pattern across a restart: with 10 steps and every
    // = 4, step 9 of cycle 0 has phase 1 and step 0 of cycle 1 has phase 2. The second % keeps the
    // phase in range for a currentStep of -1.
    const long long cycle = (long long)steps * info.cycleCount + info.currentStep;
    phase = int(((cycle % every) + every) % every);
  } else {
    // With this phase the step k = currentStep is itself an emission step, and no segment beyond
    // the current point is used.
    phase = info.currentStep;
    if (current >= 0) lastUsable = current;
  }
  const bool fringes = attributes.fringes && info.legend;
  int first = 0, last = points - 1;
  const unsigned short* codes = ClampDrawRange(&first, &last, fringes, info.legend);
  dc->SetTexturing(false);
  if (!fringes)
    glColor3ub(attributes.color.r, attributes.color.g, attributes.color.b);
  else if (!codes)
    kxdptd_CodeColor(*info.legend, 0);
  dc->SetPointSize(attributes.pointSize);
  glBegin(GL_POINTS);
  // Start of the segment searched for tau. It is kept between steps because tau only grows, so the
  // points are walked once in all.
  int j = 0;
  for (int k = 0; k < steps; k++) {
    // Phase 1 and every = 4 select k = 1, 5, 9. k - phase can be negative and % keeps that sign,
    // so every is added before the second %.
    const int offset = ((k - phase) % every + every) % every;
    if (offset != 0 && k != steps - 1) continue;
    const float tau = info.timeRange.min + float(k) * dt;
    if (tau > info.currentTime) break;
    while (j + 1 < lastUsable && (*m_pTimes)[j + 1] < tau) j++;
    if (j + 1 > lastUsable) break;
    const float t0 = (*m_pTimes)[j], t1 = (*m_pTimes)[j + 1];
    // tau can lie before this trace's first point, since timeRange spans several traces, or after
    // its last usable one.
    if (tau < t0 || tau > t1) continue;
    // For times 1 and 3, tau 1.5 gives 0.25. Two points with equal times give 0 instead of a
    // division by zero.
    const float f = t1 > t0 ? (tau - t0) / (t1 - t0) : 0.0f;
    const KxVector p = m_aPositions[j] + (m_aPositions[j + 1] - m_aPositions[j]) * f;
    if (codes) kxdptd_CodeColor(*info.legend, codes[j]);
    glVertex3f(p.x, p.y, p.z);
  }
  glEnd();
}

// Tests the segments in trace order and stops at the first one the ray meets, returning what
// result->Add gives for it.
bool KxDisplayParticleTrace::Pick(const KxParticleTraceAttributes& attributes, float modelExtent,
                                  const KxRaySpecification& ray, int current,
                                  KxPickResult* result) const
{
  const int points = GetNumPoints();
  if (!result || points < 2) return false;
  const float radius = attributes.GetFeatureRadius(modelExtent);
  // Same limit as in DrawTrace, so the part of an incremental trace that is not drawn yet cannot
  // be picked.
  const int last = attributes.incremental && current >= 0 ? current : points - 1;
  for (int i = 0; i < last && i + 1 < points; i++) {
    KxVector hit;
    float distance = 0.0f;
    if (!KxIntersectRaySegment(m_aPositions[i], m_aPositions[i + 1], radius, ray.rayPoint,
                               ray.rayVect, 0.0f, &hit, &distance))
      continue;
    KxPickItem item;
    item.ubPartType = kxdptd_TraceItemType;
    item.intValue = i;
    item.intersectPoint = hit;
    item.distance = distance;
    return result->Add(item);
  }
  return false;
}
