#pragma once
// What the primitive tests share: a stand-in for the view that places the camera at the
// origin and hands out the test's draw context, and a perspective set-up of that draw
// context looking down -z from the origin.
#include <GL/gl.h>

#include "KxDrawContext.h"
#include "KxPrimitive.h"
#include "KxRect.h"

namespace pxtest {

class PrimitiveTestLink : public KxPrimitiveViewLink {
 public:
  explicit PrimitiveTestLink(KxDrawContext* dc) : m_dc(dc) {}
  bool GetCameraEye(KxView*, KxVector* eye) const override
  {
    eye->Set(0.0f, 0.0f, 0.0f);
    return true;
  }
  KxDrawContext* GetDrawContext(KxView*) const override { return m_dc; }

 private:
  KxDrawContext* m_dc;
};

// A square viewport of `viewport` pixels and a frustum of half-width `halfWidth` at the
// near distance; the eye at the origin, zoom 1.
inline bool SetUpPrimitiveView(KxDrawContext& dc, int viewport, float nearDistance,
                               float farDistance, float halfWidth)
{
  dc.SetViewport(0, 0, viewport, viewport, 1);
  if (!dc.SetProjection(nearDistance, farDistance, true,
                        KxRect(-halfWidth, -halfWidth, halfWidth, halfWidth), 1))
    return false;
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  dc.CaptureMatrices();
  dc.SetZoomFactor(1.0f);
  return true;
}

}  // namespace pxtest
