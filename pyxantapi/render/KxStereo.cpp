/*
 * Holds the stereo settings of a view and turns them into an off-axis projection for each eye.
 * Setters of stereo values store first and then call the owner back through Touch. For drawing,
 * BeginEye picks the buffer and pushes both matrices, ApplyEyeProjection loads what
 * ComputeEyeFrustum worked out, and EndEye pops; the two must be paired to keep the matrix stacks
 * balanced.
 */
#include "KxStereo.h"

#include <GL/gl.h>

#include "KxDrawContext.h"
#include "KxPolygonFont.h"
#include "KxRenderContext.h"
#include "KxSideBySideStereo.h"
#include "KxString.h"

namespace {

// Eye buffers are chosen only for quad-buffer output: a context without stereo buffers
// has no right buffer to select, and side-by-side output draws into its own target.
bool kxstereo_SelectsEyeBuffers(KxDrawContext* dc)
{
  KxRenderContext* rc = dc ? dc->GetRenderContext() : nullptr;
  if (!rc || !rc->IsStereo()) return false;
  const KxSideBySideStereo* sbs = dc->GetSideBySideStereo();
  return !(sbs && sbs->IsActive());
}

float kxstereo_NonNegative(float value)
{
  return value < 0.0f ? 0.0f : value;
}

}  // namespace

KxStereo::KxStereo()
{
  SetClassName("KxStereo");
}

// The callback stays that of the target too, and Touch is not called, so an assignment does not
// notify the owner.
KxStereo& KxStereo::operator=(const KxStereo& other)
{
  if (this == &other) return *this;
  m_enabled = other.m_enabled;
  m_focusMode = other.m_focusMode;
  m_focalDistance = other.m_focalDistance;
  m_focusPoint = other.m_focusPoint;
  m_separation = other.m_separation;
  m_frustumShift = other.m_frustumShift;
  return *this;
}

void KxStereo::SetOwner(KxViewSettings* owner, KxStereoTouch touch)
{
  m_owner = owner;
  m_touch = touch;
}

void KxStereo::Touch()
{
  if (m_owner && m_touch) m_touch(m_owner);
}

void KxStereo::SetEnabled(bool enabled)
{
  m_enabled = enabled;
  Touch();
}

// The mode is stored unchecked; ComputeEyeFrustum treats any value other than 1 and 2 as the fixed
// distance.
void KxStereo::SetFocusMode(int mode)
{
  m_focusMode = mode;
  Touch();
}

void KxStereo::SetFocalDistance(float distance)
{
  m_focalDistance = kxstereo_NonNegative(distance);
  Touch();
}

void KxStereo::SetFocusPoint(const KxVector& point)
{
  m_focusPoint = point;
  Touch();
}

void KxStereo::SetSeparation(float separation)
{
  m_separation = kxstereo_NonNegative(separation);
  Touch();
}

void KxStereo::SetFrustumShift(float factor)
{
  m_frustumShift = kxstereo_NonNegative(factor);
  Touch();
}

KxRect KxStereo::ComputeEyeFrustum(int eye, const KxStereoCamera& camera, float* nearDistance,
                                   double* eyeOffset, float* focalDistance) const
{
  float d = m_focalDistance;
  if (m_focusMode == 1 || m_focusMode == 2) {
    const KxVector& p = m_focusMode == 1 ? m_focusPoint : camera.rotationPoint;
    KxVector direction = camera.viewReference - camera.eye;
    direction.Normalize();
    // Only the distance along the viewing direction counts, so a point off to the side gives the
    // depth of its plane. A point at or behind the eye gives zero or less and is replaced by 1;
    // the negated test also catches NaN.
    d = (p - camera.eye).Dot(direction);
    if (!(d > 0.0f)) d = 1.0f;
  }
  const float n = camera.nearDistance;
  const float z = camera.zoom;
  const KxRect r(camera.frustum.x0 / z, camera.frustum.y0 / z, camera.frustum.x1 / z,
                 camera.frustum.y1 / z);
  const double width = double(r.x1) - double(r.x0);
  // Half the eye distance, which is 7% of the window's width at distance d times the separation.
  // With r from -0.004 to 0.004, n 0.01, d 1 and separation 1 it is 0.008 * 100 * 0.07 * 0.5 =
  // 0.028.
  double offset = width * (double(d) / double(n)) * 0.07 * double(m_separation) * 0.5;
  if (eye == 0) offset = -offset;
  // Moves the window against the eye, scaled back to the near plane: -0.00028 for the right eye in
  // that example. With a factor of 1 both windows coincide at distance d, so points there show no
  // parallax.
  const float shift = float(-(double(m_frustumShift) * offset) * (double(n) / double(d)));
  if (nearDistance) *nearDistance = n;
  if (eyeOffset) *eyeOffset = offset;
  if (focalDistance) *focalDistance = d;
  return KxRect(r.x0 + shift, r.y0, r.x1 + shift, r.y1);
}

void KxStereo::ApplyEyeProjection(int eye, const KxStereoCamera& camera, KxDrawContext* dc) const
{
  if (!dc) return;
  float n = 0.0f;
  double offset = 0.0;
  const KxRect window = ComputeEyeFrustum(eye, camera, &n, &offset, nullptr);
  // Forced: the cached projection of the mono image must not suppress the eye's.
  dc->SetProjection(n, camera.farDistance, true, window, 1);
  // The scene moves opposite to the eye. CaptureMatrices comes after the translation so that it
  // runs with the shifted matrix in place.
  glTranslatef(float(-offset), 0.0f, 0.0f);
  dc->CaptureMatrices();
}

bool KxStereo::BeginEye(int eye, const KxStereoCamera& camera, KxDrawContext* dc, bool apply) const
{
  glFlush();
  if (kxstereo_SelectsEyeBuffers(dc)) {
    const bool doubleBuffered = dc->GetRenderContext()->IsDoubleBuffered();
    if (eye == 0)
      glDrawBuffer(doubleBuffered ? GL_BACK_LEFT : GL_FRONT_LEFT);
    else
      glDrawBuffer(doubleBuffered ? GL_BACK_RIGHT : GL_FRONT_RIGHT);
  }
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  if (apply) ApplyEyeProjection(eye, camera, dc);
  return true;
}

void KxStereo::EndEye(KxDrawContext* dc) const
{
  glFlush();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  // This repeats the test made in BeginEye, so side-by-side output must not be switched between
  // the two calls.
  if (kxstereo_SelectsEyeBuffers(dc))
    glDrawBuffer(dc->GetRenderContext()->IsDoubleBuffered() ? GL_BACK : GL_FRONT);
}

void KxStereo::DrawEyeLabel(KxDrawContext* dc)
{
  if (!dc) return;
  // Both matrices are overwritten and not restored here, so the label belongs after the eye's
  // scene, just before EndEye pops them.
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-1.0, 1.0, -1.0, 1.0, -1.0, 1.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  dc->SetLighting(false);
  dc->SetDepthTest(false);
  dc->SetDepthMask(false);
  KxPolygonFont font;
  font.Build();
  GLint buffer = GL_NONE;
  glGetIntegerv(GL_DRAW_BUFFER, &buffer);
  const char* text = "?";
  if (buffer == GL_FRONT_LEFT || buffer == GL_BACK_LEFT) text = "L";
  if (buffer == GL_FRONT_RIGHT || buffer == GL_BACK_RIGHT) text = "R";
  glColor3ub(255, 0, 255);
  font.DrawAt(dc, KxVector(-0.25f, -0.25f, 0.0f), KxString(text), 0.7f, -1.0f);
  dc->SetDepthTest(true);
  dc->SetDepthMask(true);
}
