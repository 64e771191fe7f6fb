// The members of the navigation cube that act on its view: drawing with the view's camera
// and background, hit testing and highlighting under the mouse, the camera each click
// target asks for, and the animated camera move to it.
#include <cmath>

#include "KxBackground.h"
#include "KxBoundingBox.h"
#include "KxNavigationCube.h"
#include "KxNavigationHandler.h"
#include "KxTimer.h"
#include "KxView.h"
#include "KxViewSettings.h"

namespace {

const float kxnccam_pi = 3.14159265f;

bool kxnccam_Finite(float value)
{
  return std::isfinite(value);
}

// The box the camera moves are measured against: its centre and largest side. Without a
// usable box the target's reference point stands in and the side is 0, which makes the
// dolly phase skip itself.
void kxnccam_ModelBox(KxView* view, const KxVector& fallback, KxVector* centre, float* size)
{
  KxBoundingBox box;
  if (view->ComputeBoundingBox(&box, true, true, true) && box.IsValid()) {
    const KxVector c = box.GetCenter();
    const float d = box.GetMaxExtent();
    if (kxnccam_Finite(c.x) && kxnccam_Finite(c.y) && kxnccam_Finite(c.z) && kxnccam_Finite(d)) {
      *centre = c;
      *size = d;
      return;
    }
  }
  *centre = fallback;
  *size = 0.0f;
}

// Milliseconds since the stopwatch started, at least 1 for the angular phases so that
// every step moves.
float kxnccam_Elapsed(const KxTimer& timer, bool atLeastOne)
{
  const unsigned int ms = timer.GetElapsed();
  return float(atLeastOne && ms < 1 ? 1 : ms);
}

}  // namespace

bool KxNavigationCube::Draw(KxDrawContext* dc)
{
  if (!m_view || !dc) return false;
  const KxNavigationHandler* nav = m_view->GetNavigationHandler();
  if (!nav) return false;
  int width = 0, height = 0;
  m_view->GetWindowSize(&width, &height);
  const KxBackground& background = m_view->GetViewSettings().GetBackground();
  const unsigned char* reference = (m_anchor == 2 || m_anchor == 3)
                                       ? background.GetBottomLeftColor()
                                       : background.GetTopLeftColor();
  const bool arrows = !m_transitionRunning && IsViewAxisAligned();
  return DrawCube(dc, width, height, nav->GetViewMatrix(), reference, arrows);
}

int KxNavigationCube::HitTest(int x, int y)
{
  if (!m_enabled || !m_view || !m_view->GetNavigationHandler()) return KX_NC_TARGET_NONE;
  int width = 0, height = 0;
  m_view->GetWindowSize(&width, &height);
  return HitTestWindow(x, y, width, height, m_view->GetNavigationHandler()->GetViewMatrix(),
                       IsViewAxisAligned());
}

void KxNavigationCube::SetHighlight(int target)
{
  if (target == m_highlighted) return;
  m_highlighted = target;
  if (m_view) m_view->Redraw(false);
}

void KxNavigationCube::OnMouseMove(int x, int y)
{
  SetHighlight(HitTest(x, y));
}

void KxNavigationCube::ClearHighlight()
{
  SetHighlight(KX_NC_TARGET_NONE);
}

bool KxNavigationCube::IsViewAxisAligned() const
{
  const KxNavigationHandler* nav = m_view ? m_view->GetNavigationHandler() : nullptr;
  if (!nav) return false;
  const KxLookAtSpec look = nav->GetLookAt();
  const KxVector d = look.GetDirection(true);
  KxVector up = look.up;
  up.Normalize();
  const float limit = 0.999f;
  if (std::fabs(up.x) < limit && std::fabs(up.y) < limit && std::fabs(up.z) < limit) return false;
  return std::fabs(d.x) > limit || std::fabs(d.y) > limit || std::fabs(d.z) > limit;
}

KxVector KxNavigationCube::ComputeUpVector(const KxVector& direction,
                                           const KxLookAtSpec& current) const
{
  KxVector currentUp = current.up;
  currentUp.Normalize();
  const KxVector zAxis(0.0f, 0.0f, 1.0f);
  const KxVector s = SnapToAxis(currentUp, &zAxis);
  KxVector newDirection = -direction;
  newDirection.Normalize();
  const KxVector d = current.GetDirection(true);
  const bool parallel = std::fabs(d.Dot(newDirection)) >= 0.999f;
  const KxVector axis = parallel ? currentUp : d.Cross(newDirection);
  KxVector r = s;
  r.Rotate(axis, d.GetAngle(newDirection));
  KxVector up = std::fabs(s.Dot(r)) > 0.01f ? s : SnapToAxis(r, &s);
  if (std::fabs(up.Dot(newDirection)) < 0.999f) return up;

  // The up vector would run along the line of sight: take the axis of the other two that
  // the current up leans to most, with its sign.
  const float ax = std::fabs(current.up.x), ay = std::fabs(current.up.y),
              az = std::fabs(current.up.z);
  int chosen;
  switch (newDirection.GetMaxAbsComponentIndex()) {
    case 2:
      chosen = ay >= ax ? 1 : 0;
      break;
    case 1:
      chosen = az <= ax ? 0 : 2;
      break;
    default:
      chosen = ay >= az ? 1 : 2;
      break;
  }
  const float sign = current.up[chosen] < 0.0f ? -1.0f : 1.0f;
  up = KxVector();
  if (chosen == 0) up.x = sign;
  if (chosen == 1) up.y = sign;
  if (chosen == 2) up.z = sign;
  return up;
}

bool KxNavigationCube::ClickDirection(const KxVector& direction)
{
  KxNavigationHandler* nav = m_view->GetNavigationHandler();
  KxVector v = direction;
  if (!v.Normalize()) return false;
  const KxLookAtSpec current = nav->GetLookAt();
  KxVector centre;
  float size = 0.0f;
  kxnccam_ModelBox(m_view, current.vrp, &centre, &size);
  // Without a box the eye keeps its distance from the point it looks at.
  const float distance = size > 0.0f ? 2.0f * size : current.eye.Distance(current.vrp);
  const KxLookAtSpec target(centre + v * distance, centre, ComputeUpVector(v, current));
  return AnimateToView(target, 0.0f);
}

bool KxNavigationCube::OnMouseClick(int x, int y)
{
  const int target = HitTest(x, y);
  if (target == KX_NC_TARGET_NONE) return false;
  KxNavigationHandler* nav = m_view->GetNavigationHandler();
  const KxLookAtSpec current = nav->GetLookAt();
  KxVector d = current.GetDirection(true);
  KxVector up = current.up;
  up.Normalize();
  if (target <= 26) {
    KxVector v;
    GetTargetDirection(target, &v);
    ClickDirection(v);
  } else if (target <= KX_NC_TARGET_DOWN) {
    KxVector right = d.Cross(up);
    right.Normalize();
    const KxVector moves[4] = {-right, right, up, -up};
    ClickDirection(moves[target - KX_NC_TARGET_LEFT]);
  } else if (target == KX_NC_TARGET_HOME) {
    // Let the view fit itself, note where that put the camera, and move there smoothly
    // from where it was.
    const float zoom = nav->GetZoomFactor();
    m_view->FitToView(false);
    const KxLookAtSpec fitted = nav->GetLookAt();
    const float fittedZoom = nav->GetZoomFactor();
    nav->SetLookAtSpec(current);
    nav->SetZoomFactor(zoom);
    AnimateToView(fitted, fittedZoom);
    return true;
  } else {
    KxLookAtSpec rolled = current;
    rolled.up.Rotate(d, target == KX_NC_TARGET_ROLL_MINUS ? -0.5f * kxnccam_pi : 0.5f * kxnccam_pi);
    AnimateToView(rolled, 0.0f);
    return true;
  }
  // The cube has turned under the mouse.
  SetHighlight(HitTest(x, y));
  return true;
}

bool KxNavigationCube::AnimateToView(const KxLookAtSpec& target, float zoom)
{
  KxNavigationHandler* nav = m_view ? m_view->GetNavigationHandler() : nullptr;
  if (!nav || !target.IsValid()) return false;
  KxView* view = m_view;
  const auto step = [view]() { view->Redraw(true); };
  KxTimer timer(true, true);

  // 1. Zoom out, or to the given zoom.
  const float z0 = nav->GetZoomFactor();
  const bool zoomGiven = std::fabs(zoom) >= 1e-30f && kxnccam_Finite(zoom);
  const float zt = zoomGiven ? zoom : 1.5f;
  bool zoomBack = false;
  float zoomDuration = 0.0f;  // ms
  if (z0 > 2.0f || zoomGiven) {
    zoomDuration = std::sqrt(std::fabs(z0 - zt)) * 200.0f;
    if (!(zoomDuration <= 1000.0f)) zoomDuration = 1000.0f;
    if (zoomDuration > 0.0f) {
      timer.Start();
      for (float g; (g = kxnccam_Elapsed(timer, false) / zoomDuration) < 1.0f;) {
        nav->SetZoomFactor(z0 - (z0 - zt) * (2.0f * g - g * g));
        step();
      }
    }
    nav->SetZoomFactor(zt);
    zoomBack = !zoomGiven && zoomDuration > 0.0f;
  }

  KxVector c;
  float size = 0.0f;
  kxnccam_ModelBox(m_view, target.vrp, &c, &size);

  // 2. Face the model: turn the line of sight onto the centre, the eye fixed.
  {
    const KxLookAtSpec start = nav->GetLookAt();
    const KxVector d = start.GetDirection(true);
    KxVector toCentre = c - start.eye;
    const float angle = toCentre.Normalize() ? d.GetAngle(toCentre) : 0.0f;
    const KxVector axis = d.Cross(toCentre);
    if (kxnccam_Finite(angle) && angle > 2.0f * kxnccam_pi / 180.0f) {
      timer.Start();
      for (float p; (p = kxnccam_Elapsed(timer, true) * 0.25f * kxnccam_pi / 1000.0f) < angle;) {
        KxVector turned = d;
        turned.Rotate(axis, p);
        nav->SetLookAt(start.eye, start.eye + turned, start.up);
        step();
      }
      nav->SetLookAt(start.eye, c, start.up);
    }
  }

  // 3. Dolly along the line of sight to the target's distance from the centre.
  {
    const KxLookAtSpec start = nav->GetLookAt();
    const float e = start.eye.Distance(c), t = target.eye.Distance(c);
    const float gap = std::fabs(e - t);
    // Without a model size the duration is not finite: the phase is skipped, not clamped.
    float duration = gap / (2.0f * size) * 1000.0f;
    const bool run =
        kxnccam_Finite(gap) && gap > 0.01f * size && kxnccam_Finite(duration) && duration > 0.0f;
    if (duration > 1000.0f) duration = 1000.0f;
    if (run) {
      KxVector toCentre = c - start.eye;
      toCentre.Normalize();
      const bool approach = t < e;
      const KxVector way = toCentre * (approach ? gap : -gap);
      timer.Start();
      for (float g; (g = kxnccam_Elapsed(timer, false) / duration) < 1.0f;) {
        const float f = approach ? 2.0f * g - g * g : g * g;
        nav->SetLookAt(start.eye + way * f, c, start.up);
        step();
      }
      nav->SetLookAt(start.eye + way, c, start.up);
    }
  }

  // 4. Orbit about the centre onto the target's line of sight, turning the up vector
  // with it. The arrow buttons are hidden meanwhile.
  m_transitionRunning = true;
  {
    const KxLookAtSpec start = nav->GetLookAt();
    KxVector d = c - start.eye;
    d.Normalize();
    const KxVector dt = target.GetDirection(true);
    KxVector up0 = start.up, upT = target.up;
    up0.Normalize();
    upT.Normalize();
    KxVector w = std::fabs(d.Dot(dt)) >= 0.999f ? up0 : d.Cross(dt);
    w.Normalize();
    const float orbit = d.GetAngle(dt);
    const KxVector upAxis = up0.Cross(upT);
    const float upAngle = up0.GetAngle(upT);
    float total = orbit < 1e-30f ? upAngle : orbit;
    // Turning the eye one way and the up vector the other would fight: go half round
    // about the bisector instead and leave the up vector alone.
    const bool opposed = !upAxis.IsZero(true) && w.GetAngle(upAxis) > 3.1101768f;
    KxVector pivot = c;
    if (opposed) {
      w = d + dt;
      w.Normalize();
      total = kxnccam_pi;
      pivot = c - w * c.Dot(w);
    }
    if (kxnccam_Finite(total) && total > 0.0f && kxnccam_Finite(orbit) && kxnccam_Finite(upAngle)) {
      timer.Start();
      for (float p; (p = kxnccam_Elapsed(timer, true) * kxnccam_pi / 1000.0f) < total;) {
        const float f = p / total;
        KxVector eye = start.eye - pivot, up = up0;
        if (opposed) {
          eye.Rotate(w, kxnccam_pi * f);
        } else {
          eye.Rotate(w, orbit * f);
          up.Rotate(upAxis, upAngle * f);
        }
        nav->SetLookAt(pivot + eye, c, up);
        step();
      }
    }
  }

  // 5. Exactly the target.
  const bool set = nav->SetLookAtSpec(target);
  m_transitionRunning = false;

  // 6. Zoom back in to where the move started.
  if (zoomBack && z0 > 1.5f) {
    timer.Start();
    for (float g; (g = kxnccam_Elapsed(timer, false) / zoomDuration) < 1.0f;) {
      nav->SetZoomFactor(1.5f + (z0 - 1.5f) * g * g);
      step();
    }
    nav->SetZoomFactor(z0);
  }
  step();
  return set;
}
