/*
 * Converts a share of the view into a world length and draws GLU spheres of such sizes.
 * KxDrawMarkerSphere gets its radius from KxGetWorldSizeOfViewFraction and draws through
 * KxDrawSphere, using the current GL matrix stack and restoring it afterwards.
 */
#include "KxViewRelativeSize.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include "KxDrawContext.h"
#include "KxMatrix4.h"
#include "KxVector.h"

void KxDrawSphere(float radius, int slices, int stacks, bool smooth, const KxVector* centre)
{
  GLUquadric* quadric = gluNewQuadric();
  // gluNewQuadric returns null when memory runs out; nothing is drawn then.
  if (!quadric) return;
  gluQuadricOrientation(quadric, GLU_OUTSIDE);
  gluQuadricNormals(quadric, smooth ? GLU_SMOOTH : GLU_FLAT);
  if (centre) {
    glPushMatrix();
    glTranslatef(centre->x, centre->y, centre->z);
  }
  gluSphere(quadric, radius, slices, stacks);
  if (centre) glPopMatrix();
  gluDeleteQuadric(quadric);
}

float KxGetWorldSizeOfViewFraction(const KxDrawContext* dc, const KxVector& point, float fraction)
{
  if (!dc) return 0.0f;
  if (!dc->IsPerspective()) {
    KxRect window;
    dc->GetProjectionWindow(&window);
    const float width = window.x1 - window.x0, height = window.y1 - window.y0;
    return fraction * (width > height ? width : height);
  }
  KxVector eye = dc->GetEyePosition(nullptr);
  KxVector p = point;
  KxVector direction;
  dc->GetViewDirection(&direction);
  if (dc->IsSceneTransformActive()) {
    const KxMatrix4& scene = dc->GetSceneTransform();
    eye.Transform(scene);
    p.Transform(scene);
    direction.TransformVector(scene);
  }
  // Normalized only after the transformation, since a scaling scene matrix changes the length. At
  // depth 50, fraction 0.02 and zoom 2 the result is 0.5.
  direction.Normalize();
  return (p - eye).Dot(direction) * fraction / dc->GetZoomFactor();
}

float KxGetSizeAtDistance(const KxVector& reference, const KxVector* direction,
                          float referenceValue, const KxVector& point, float factor)
{
  const KxVector d = point - reference;
  float distance;
  if (direction) {
    // This depth is signed: a point behind the reference gives a negative size, while the plain
    // distance below cannot be negative. referenceValue must not be zero.
    distance = d.Dot(direction->GetNormalized());
  } else {
    distance = d.Length();
  }
  return distance * factor / referenceValue;
}

float KxDrawMarkerSphere(const KxDrawContext* dc, const KxVector& position, float fraction,
                         int slices, bool smooth)
{
  if (!dc) return 0.0f;
  // Takes the untransformed position, because the function applies the scene transformation
  // itself.
  float radius = KxGetWorldSizeOfViewFraction(dc, position, fraction);
  const float cap = 0.5f * dc->GetModelSize();
  if (radius > cap) radius = cap;
  glPushMatrix();
  KxVector centre = position;
  if (dc->IsSceneTransformActive()) {
    const KxMatrix4& scene = dc->GetSceneTransform();
    centre.Transform(scene);
    KxMatrix4 inverse;
    // The inverse cancels the scene matrix in the current GL matrix, so the already transformed
    // centre is not moved twice and the sphere stays round.
    if (scene.Invert(inverse)) glMultMatrixf(inverse.m);
  }
  glTranslatef(centre.x, centre.y, centre.z);
  KxDrawSphere(radius, slices, slices, smooth);
  glPopMatrix();
  return radius;
}
