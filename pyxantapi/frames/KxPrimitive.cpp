// The primitive base, the owning primitive list and the polyline with its box, its
// plain and thinned-out strips and its segment pick.
#include "KxPrimitive.h"

#include <GL/gl.h>

#include <cmath>

#include "KxDrawContext.h"
#include "KxGeometryMath.h"
#include "KxMatrix4.h"
#include "KxPropertyGroup.h"
#include "KxSelection.h"
#include "KxViewRelativeSize.h"

namespace {

// Held as a bare pointer and never deleted here. While it is null, GetCameraEye falls back to the
// draw context and a polyline pick finds nothing.
KxPrimitiveViewLink* g_kxprim_link = nullptr;

// A float ratio cut to an integer, held to [0, limit] so that a huge or non-finite
// ratio (a zero segment length, an eye at the point) cannot overflow the conversion.
int kxprim_CutRatio(double value, int limit)
{
  // The negated test also catches NaN, for which a comparison is false, so it gives 0 and never
  // reaches the conversion. With limit 1000, 3.7 gives 3 and infinity gives 1000.
  if (!(value > 0.0)) return 0;
  if (value >= double(limit)) return limit;
  return int(value);
}

void kxprim_EmptyGroup(KxPropertyGroup* group)
{
  if (!group) return;
  group->RemoveAllProperties();
  group->RemoveAllSubGroups();
}

}  // namespace

KxPrimitiveViewLink::~KxPrimitiveViewLink() = default;

// Replaces the stored pointer without deleting the previous link, so the caller keeps ownership.
// Pass null before destroying the link, or later picks and eye queries would use a dangling
// pointer.
void KxSetPrimitiveViewLink(KxPrimitiveViewLink* link)
{
  g_kxprim_link = link;
}

KxPrimitiveViewLink* KxGetPrimitiveViewLink()
{
  return g_kxprim_link;
}

// ---------------------------------------------------------------------------------------
// Base

KxPrimitive::KxPrimitive()
{
  SetClassName("KxPrimitive");
}

KxPrimitive::~KxPrimitive() = default;

bool KxPrimitive::GetBoundingBox(KxBoundingBox* box) const
{
  if (box) box->Reset();
  return false;
}

void KxPrimitive::Update(KxFrameSet*) {}

// The base result is a complete miss: outputs that were passed in are cleared, so a caller cannot
// mistake old contents for a hit. Each output may be null.
bool KxPrimitive::Pick(const KxRaySpecification&, KxPropertyGroup* info, KxVector* point,
                       float* distance)
{
  kxprim_EmptyGroup(info);
  if (point) point->SetUndefined();
  if (distance) *distance = 1e30f;
  return false;
}

// True is the cautious answer: a primitive type without a test of its own is not culled.
bool KxPrimitive::IsInFrustum(const KxVector&, const KxVector&, const KxPartitionerPlanes*,
                              KxView*) const
{
  return true;
}

// The type check must come before CopyOwnFields, whose overrides cast the argument to their own
// class without testing it. The shared fields follow last, so a failed copy leaves ID, name,
// colour and flags as they were.
bool KxPrimitive::CopyFrom(const KxPrimitive& other)
{
  if (&other == this) return true;
  if (other.GetType() != GetType()) return false;
  if (!CopyOwnFields(other)) return false;
  m_iID = other.m_iID;
  m_name = other.m_name;
  m_iCategoryID = other.m_iCategoryID;
  m_bVisible = other.m_bVisible;
  m_bSelected = other.m_bSelected;
  m_color = other.m_color;
  return true;
}

bool KxPrimitive::CopyOwnFields(const KxPrimitive&)
{
  return true;
}

// The view link has priority; the draw context's eye is used when there is no link or the link
// gives none. Without a view the answer is false even if a draw context was passed.
bool KxPrimitive::GetCameraEye(KxDrawContext* dc, KxView* view, KxVector* eye)
{
  if (!view) return false;
  if (g_kxprim_link && g_kxprim_link->GetCameraEye(view, eye)) return true;
  if (!dc) return false;
  dc->GetEyePosition(eye);
  return true;
}

KxString KxPrimitiveINPArray::MakeUniqueName(const KxString& base, bool numberFirst,
                                             bool parentheses) const
{
  KxString out;
  GetUniqueName(out, base, numberFirst, parentheses);
  return out;
}

// ---------------------------------------------------------------------------------------
// Polyline

KxPrimPolyLine::KxPrimPolyLine()
{
  m_box.Reset();
}

KxPrimPolyLine::~KxPrimPolyLine() = default;

// Resets the box at once instead of leaving the old one in place, so that GetBoundingBox cannot
// report the extent of points that have since changed.
void KxPrimPolyLine::MarkDirty()
{
  m_bBoxDirty = true;
  m_box.Reset();
}

int KxPrimPolyLine::AddPoint(const KxVector& point)
{
  MarkDirty();
  return m_points.Add(point) ? m_points.GetCount() - 1 : -1;
}

// An index outside the list appends instead of failing, and that includes an index equal to the
// count. The return value is therefore the real position, which can differ from the index passed
// in, or -1 when the point could not be stored.
int KxPrimPolyLine::InsertPoint(int index, const KxVector& point)
{
  MarkDirty();
  if (index < 0 || index >= m_points.GetCount()) return AddPoint(point);
  return m_points.Insert(index, point) ? index : -1;
}

bool KxPrimPolyLine::SetPoint(int index, const KxVector& point)
{
  // Outside the list there is nothing to overwrite: writing there would corrupt memory.
  if (index < 0 || index >= m_points.GetCount()) return false;
  MarkDirty();
  m_points[index] = point;
  return true;
}

void KxPrimPolyLine::RemovePoint(int index)
{
  MarkDirty();
  if (index >= 0 && index < m_points.GetCount()) m_points.Remove(index, 1);
}

void KxPrimPolyLine::RemoveAllPoints()
{
  MarkDirty();
  m_points.Free();
}

bool KxPrimPolyLine::SetPoints(const KxVectorArray& points)
{
  MarkDirty();
  // Must precede Free: given its own array, the polyline would otherwise empty the source before
  // copying it.
  if (&points == &m_points) return true;
  m_points.Free();
  if (points.GetCount() == 0) return true;
  return m_points.Set(points.GetData(), points.GetCount(), 0);
}

// Works out the box, the undefined flag and the longest segment together, comparing squared
// lengths so that one root at the end is enough. An undefined point does not reset the previous
// point, so the distance across a gap counts too: x = 0, 3, undefined, 10 gives 9 and 49, hence a
// length of 7. Pick relies on this for its coarse radius. With fewer than two defined points the
// length stays -1.
void KxPrimPolyLine::ComputeBoundingBox()
{
  m_box.Reset();
  m_bHasUndefined = false;
  m_fMaxSegmentLength = -1.0f;
  float largest = -1.0f;
  const KxVector* previous = nullptr;
  const int n = m_points.GetCount();
  for (int i = 0; i < n; i++) {
    const KxVector& p = m_points[i];
    if (p.IsUndefined()) {
      m_bHasUndefined = true;
      continue;
    }
    m_box.Add(p);
    if (previous) {
      const float d = previous->SquaredDistance(p);
      if (d > largest) largest = d;
    }
    previous = &p;
  }
  if (largest >= 0.0f) m_fMaxSegmentLength = std::sqrt(largest);
  m_bBoxDirty = false;
}

// Does not recompute, being const: after a change the box stays reset until Update or Pick has run
// ComputeBoundingBox.
bool KxPrimPolyLine::GetBoundingBox(KxBoundingBox* box) const
{
  if (box) *box = m_box;
  return m_box.IsValid();
}

void KxPrimPolyLine::Update(KxFrameSet*)
{
  if (m_bBoxDirty) ComputeBoundingBox();
}

bool KxPrimPolyLine::CopyOwnFields(const KxPrimitive& other)
{
  // The cast relies on CopyFrom having compared the types.
  const KxPrimPolyLine& o = static_cast<const KxPrimPolyLine&>(other);
  // Copied into a local array first, so that running out of memory here leaves this polyline's
  // points untouched.
  KxVectorArray points;
  if (o.m_points.GetCount() > 0 && !points.Set(o.m_points.GetData(), o.m_points.GetCount(), 0))
    return false;
  m_points.Free();
  if (points.GetCount() > 0 && !m_points.Set(points.GetData(), points.GetCount(), 0)) return false;
  m_box = o.m_box;
  m_bBoxDirty = o.m_bBoxDirty;
  m_bHasUndefined = o.m_bHasUndefined;
  m_fMaxSegmentLength = o.m_fMaxSegmentLength;
  m_bDrawLine = o.m_bDrawLine;
  m_bThinOut = o.m_bThinOut;
  m_iLineWidth = o.m_iLineWidth;
  m_bDrawPoints = o.m_bDrawPoints;
  m_iPointSize = o.m_iPointSize;
  m_pointColor = o.m_pointColor;
  return true;
}

// Undefined points split the line into separate strips. The split depends on m_bHasUndefined,
// which ComputeBoundingBox sets, so Update has to run between changing points and drawing.
void KxPrimPolyLine::DrawPlainStrip() const
{
  const int n = m_points.GetCount();
  bool open = false;
  for (int i = 0; i < n; i++) {
    const KxVector& p = m_points[i];
    if (m_bHasUndefined && p.IsUndefined()) {
      if (open) glEnd();
      open = false;
      continue;
    }
    if (!open) glBegin(GL_LINE_STRIP);
    open = true;
    glVertex3f(p.x, p.y, p.z);
  }
  if (open) glEnd();
}

// Draws every step-th point, with the step growing with the eye distance. The eye must be in the
// coordinates of the points. The flag broken means that no glBegin is open, which keeps the
// glBegin and glEnd calls paired across undefined points.
void KxPrimPolyLine::DrawThinnedStrip(KxDrawContext* dc, const KxVector& eye) const
{
  const int n = m_points.GetCount();
  if (n < 2 || !dc) return;
  const float maxLength = m_fMaxSegmentLength;
  // The eye distance at which one segment of the largest length covers 6 pixels.
  const float a = dc->GetSizeInPixels(maxLength, 6.0f);
  int i = 0;
  int step = 1;
  int review = 0;
  bool broken = false;
  glBegin(GL_LINE_STRIP);
  while (i < n - 1) {
    const KxVector& p = m_points[i];
    if (m_bHasUndefined && p.IsUndefined()) {
      if (!broken) glEnd();
      broken = true;
      i += step;
      continue;
    }
    if (i >= review) {
      // Review the step: every point of a stretch that keeps about 6 pixels per drawn
      // segment is kept; the next review comes where the distance crosses a band edge.
      const double d = double(p.Distance(eye));
      // With a = 10 and d = 35 the ratio is cut to 3 and the step becomes 4. A non-positive a
      // gives the limit, hence 1001, which is held to 200 below.
      step = kxprim_CutRatio(double(a) > 0.0 ? d / double(a) : 1e30, 1000) + 1;
      double lower = 1e30;
      double upper = 1e30;
      if (step <= 1) {
        step = 1;
        upper = 2;
      } else if (step > 200) {
        step = 200;
        lower = 190;
      } else if (step > 10) {
        // Larger steps are rounded down to tens, so 57 becomes 50, with 40 and 60 as its
        // neighbours.
        step = (step / 10) * 10;
        lower = step - 10 > 9 ? step - 10 : 9;
        upper = step + 10 < 200 ? step + 10 : 200;
      } else {
        lower = step - 1 > 1 ? step - 1 : 1;
        upper = step + 1;
      }
      const double gapLower = lower < 1e29 ? std::fabs(d - lower * a) : 1e30;
      const double gapUpper = upper < 1e29 ? std::fabs(d - upper * a) : 1e30;
      const double gap = gapLower < gapUpper ? gapLower : gapUpper;
      const double per = double(step) * double(maxLength);
      // Divides the gap by the length one step can cover at most. For d = 35, a = 10 and step 4,
      // the gaps are 5 and 15; with a longest segment of 0.5 that is 5 / 2, cut to 2. If all
      // points coincide, the length is 0 and the limit n puts off any further review.
      const int ahead = kxprim_CutRatio(per > 0.0 ? gap / per : 1e30, n);
      review = i + (ahead > 1 ? ahead : 1);
    }
    if (broken) glBegin(GL_LINE_STRIP);
    broken = false;
    glVertex3f(p.x, p.y, p.z);
    i += step;
  }
  // The loop stops before the last point, which is added here whatever the step, so that the line
  // keeps its true end.
  const KxVector& last = m_points[n - 1];
  if (!last.IsUndefined()) {
    if (broken) glBegin(GL_LINE_STRIP);
    broken = false;
    glVertex3f(last.x, last.y, last.z);
  }
  if (!broken) glEnd();
}

void KxPrimPolyLine::Draw(KxDrawContext* dc, KxView*, KxFrameSet*, const KxMatrix4* matrix)
{
  const int n = m_points.GetCount();
  if (n == 0 || !dc) return;
  if (matrix) {
    glPushMatrix();
    glMultMatrixf(matrix->m);
  }
  dc->SetLighting(false);
  if (m_bDrawLine) {
    glColor3ub(GetColor().r, GetColor().g, GetColor().b);
    // A strip with one vertex shows nothing in OpenGL, so a lone point is drawn as a dot as wide
    // as the line.
    if (n == 1) {
      if (!m_points[0].IsUndefined()) {
        dc->SetPointSize(m_iLineWidth);
        dc->DrawPoints(m_points, 0, 1);
      }
    } else {
      dc->SetLineWidth(m_iLineWidth);
      if (m_bThinOut) {
        KxVector eye;
        dc->GetEyePosition(&eye);
        KxMatrix4 inverse;
        // The points are stored untransformed, so the eye is brought into their coordinates before
        // distances are measured.
        if (matrix && matrix->Invert(inverse)) eye.Transform(inverse);
        DrawThinnedStrip(dc, eye);
      } else {
        DrawPlainStrip();
      }
    }
  }
  if (m_bDrawPoints) {
    glColor3ub(m_pointColor.r, m_pointColor.g, m_pointColor.b);
    dc->SetPointSize(m_iPointSize);
    glBegin(GL_POINTS);
    for (int i = 0; i < n; i++) {
      const KxVector& p = m_points[i];
      if (!p.IsUndefined()) glVertex3f(p.x, p.y, p.z);
    }
    glEnd();
  }
  if (matrix) glPopMatrix();
}

bool KxPrimPolyLine::Pick(const KxRaySpecification& ray, KxPropertyGroup* info, KxVector* point,
                          float* distance)
{
  if (point) point->SetUndefined();
  if (distance) *distance = 1e30f;
  const int n = m_points.GetCount();
  if (n < 2 || !ray.view || !g_kxprim_link) return false;
  KxDrawContext* dc = g_kxprim_link->GetDrawContext(ray.view);
  if (!dc) return false;
  // The coarse test needs the largest segment of the current points.
  if (m_bBoxDirty) ComputeBoundingBox();

  KxVector eye;
  KxVector direction;
  dc->GetEyePosition(&eye);
  dc->GetViewDirection(&direction);
  const KxIntCoord2D window = dc->GetWindowSize();
  const int side = window.first < window.second ? window.first : window.second;
  // Pick tolerance as a share of the smaller window side: line width 2 in an 800 x 600 window
  // gives 4 / 600. The fixed value avoids dividing by zero for an empty window.
  const float fraction = side < 1 ? 0.01f : float(m_iLineWidth + 2) / float(side);
  const float zoom = dc->GetZoomFactor();

  int best = -1;
  float bestDistance = 1e30f;
  KxVector bestPoint;
  int nextCoarse = 0;
  for (int i = 0; i < n - 1; i++) {
    const KxVector& a = m_points[i];
    const KxVector& b = m_points[i + 1];
    if (b.IsUndefined()) {
      i++;  // the segment after it starts at the same undefined point
      continue;
    }
    if (a.IsUndefined()) continue;
    const KxVector middle = (a + b) * 0.5f;
    const float tolerance = KxGetSizeAtDistance(eye, &direction, zoom, middle, fraction);
    if (i >= nextCoarse) {
      // Coarse test for up to 50 segments at once: none of their points lies further from this
      // middle than v times the longest segment. With 120 points and a miss at i = 0, i becomes 49
      // and the loop goes on at 50. After a hit, the segments up to nextCoarse are tested singly.
      const int v = n - i < 50 ? n - i : 50;
      nextCoarse = i + v;
      const float radius = float(v) * m_fMaxSegmentLength + tolerance;
      if (!KxIntersectRaySphere(middle, radius, ray.rayPoint, ray.rayVect, ray.growthFactor,
                                nullptr, nullptr)) {
        i += v - 1;
        continue;
      }
    }
    KxVector hit;
    float t = 0.0f;
    // The strict comparison keeps the earlier segment when two hits are equally near.
    if (KxIntersectRaySegment(a, b, tolerance, ray.rayPoint, ray.rayVect, 0.0f, &hit, &t) &&
        t < bestDistance) {
      best = i;
      bestDistance = t;
      bestPoint = hit;
    }
  }
  if (best < 0) {
    kxprim_EmptyGroup(info);
    return false;
  }
  if (distance) *distance = bestDistance;
  if (point) *point = bestPoint;
  if (info) {
    kxprim_EmptyGroup(info);
    const float toStart = bestPoint.SquaredDistance(m_points[best]);
    const float toEnd = bestPoint.SquaredDistance(m_points[best + 1]);
    // Property 1 is the index of the nearer end point, the start on a tie; property 2 is the
    // segment's index. A hit on segment 7 close to its end gives 8 and 7.
    info->SetInt(1, toEnd < toStart ? best + 1 : best, false);
    info->SetInt(2, best, false);
  }
  return true;
}
