/*
 * Holds the settings of a drop shadow, works out the camera that looks down on the model and the
 * quad that carries the shadow, and keeps the GL objects of the shadow pass. A setter that changes
 * a value reports it to the owner through a callback. For a pass, the method is resolved first,
 * then the size that fits it, and Ensure makes the texture and, for the frame buffer method, the
 * render target match that size. Ensure, Create and Release need the render context; the
 * destructor has none, so Release has to come before it.
 */
#include "KxDropShadow.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cmath>
#include <cstdlib>
#include <new>

#include "KxFrameBufferObject.h"
#include "KxMath.h"
#include "KxOGLExtensions.h"
#include "KxRenderContext.h"

namespace {

// Undefined values lie above the limit. A NaN fails the comparison and so counts as undefined too.
bool kxds_IsDefined(float value)
{
  return value <= KX_FLOAT_UNDEFINED_LIMIT;
}

// The largest power of two not above n (n >= 1).
int kxds_PowerOfTwoBelow(int n)
{
  // For n = 1000 p doubles up to 512 and stops, as 512 exceeds 500. Comparing with n / 2 keeps p *
  // 2 from overflowing for a large n.
  int p = 1;
  while (p <= n / 2) p *= 2;
  return p;
}

// Gives null instead of throwing when memory runs out, so callers must test the result.
template <class T>
T* kxds_New()
{
  return KxAllocationFailsNow() ? nullptr : new (std::nothrow) T;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// KxDropShadow

KxDropShadow::KxDropShadow() : m_fixedDistance(KX_FLOAT_UNDEFINED)
{
  SetClassName("KxDropShadow");
  // Until ComputeShadowQuad succeeds, IsQuadValid answers false.
  SetQuadUndefined();
}

// Stores the owner and callbacks without calling them; the owner is not deleted here. Either
// callback may be null, and its call is then left out.
void KxDropShadow::SetOwner(KxViewSettings* owner, KxDropShadowTouch touch,
                            KxDropShadowRemoveClipPlanes removeClipPlanes)
{
  m_owner = owner;
  m_touch = touch;
  m_removeClipPlanes = removeClipPlanes;
}

void KxDropShadow::Touch()
{
  if (m_owner && m_touch) m_touch(m_owner);
}

// An unchanged value returns before Touch, so setting the same value again does not notify the
// owner.
#define KXDS_SETTER(Name, Type, member) \
  void KxDropShadow::Name(Type value)   \
  {                                     \
    if (member == value) return;        \
    member = value;                     \
    Touch();                            \
  }

#define KXDS_FLOAT_SETTER(Name, member)      \
  void KxDropShadow::Name(float value)       \
  {                                          \
    if (KxFloatEqual(member, value)) return; \
    member = value;                          \
    Touch();                                 \
  }

KXDS_SETTER(SetType, int, m_type)
KXDS_SETTER(SetClipShadowModel, bool, m_clipShadowModel)
KXDS_SETTER(SetOverlayModelOnShadow, bool, m_overlayModelOnShadow)
KXDS_SETTER(SetMethod, int, m_method)
KXDS_SETTER(SetShowTexture, bool, m_showTexture)
KXDS_FLOAT_SETTER(SetHeightFactor, m_heightFactor)
KXDS_FLOAT_SETTER(SetScale, m_scale)

#undef KXDS_SETTER
#undef KXDS_FLOAT_SETTER

// Switching the shadow or its model cut off takes its clip planes out first, so that the
// model is no longer cut at a plane nobody updates.
void KxDropShadow::SetShow(bool show)
{
  // Runs before the test for a change, so hiding a shadow that is already hidden still removes the
  // planes.
  if (!show && m_owner && m_removeClipPlanes) m_removeClipPlanes(m_owner);
  if (show == m_show) return;
  m_show = show;
  Touch();
}

void KxDropShadow::SetClipModel(bool clip)
{
  if (!clip && m_owner && m_removeClipPlanes) m_removeClipPlanes(m_owner);
  if (clip == m_clipModel) return;
  m_clipModel = clip;
  Touch();
}

void KxDropShadow::SetColor(const unsigned char* rgb)
{
  if (!rgb || (rgb[0] == m_color[0] && rgb[1] == m_color[1] && rgb[2] == m_color[2])) return;
  for (int i = 0; i < 3; i++) m_color[i] = rgb[i];
  Touch();
}

// The sign is dropped, so -3 is stored as 3. An undefined distance is stored as
// KX_FLOAT_UNDEFINED, which makes ComputeShadowQuad go back to the height factor.
void KxDropShadow::SetFixedDistance(float distance)
{
  const float value = kxds_IsDefined(distance) ? std::fabs(distance) : KX_FLOAT_UNDEFINED;
  if (KxFloatEqual(m_fixedDistance, value)) return;
  m_fixedDistance = value;
  Touch();
}

void KxDropShadow::SetBlur(int blur)
{
  // Capped before the comparison: 150 on a stored 100 changes nothing and does not notify.
  if (blur > 100) blur = 100;
  if (blur == m_blur) return;
  m_blur = blur;
  Touch();
}

void KxDropShadow::SetTextureSize(int size)
{
  if (size < 1) return;  // no power of two lies below it
  // Rounded before the comparison, so 1000 on a stored 512 counts as no change.
  size = kxds_PowerOfTwoBelow(size);
  if (size == m_textureSize) return;
  m_textureSize = size;
  Touch();
}

void KxDropShadow::SetTextureRect(const float* rect)
{
  if (!rect) return;
  bool same = true;
  for (int i = 0; i < 4; i++) same = same && KxFloatEqual(rect[i], m_textureRect[i]);
  if (same) return;
  for (int i = 0; i < 4; i++) m_textureRect[i] = rect[i];
  Touch();
}

bool KxDropShadow::IsMethodSupported(int method, KxRenderContext* rc)
{
  if (method == kReadBack || method == kAutomatic) return true;
  if (method == kFrameBuffer) return rc && KxOGLExtensions::IsFBOSupported(rc->GetExtensions());
  return false;
}

// Only kAutomatic is resolved against rc, preferring the frame buffer. An explicit choice comes
// back as it is, without a test of support.
int KxDropShadow::GetEffectiveMethod(KxRenderContext* rc) const
{
  if (m_method != kAutomatic) return m_method;
  return IsMethodSupported(kFrameBuffer, rc) ? kFrameBuffer : kReadBack;
}

// The frame buffer method ignores the window. Otherwise the pass has to fit in it: a texture size
// of 1024 in an 800 by 600 window is cut to 600, then rounded down to 512. The result is 0 for an
// empty window.
int KxDropShadow::GetPassSize(int method, int windowWidth, int windowHeight) const
{
  if (method == kFrameBuffer) return m_textureSize;
  int n = m_textureSize;
  if (windowWidth < n) n = windowWidth;
  if (windowHeight < n) n = windowHeight;
  return n < 1 ? 0 : kxds_PowerOfTwoBelow(n);
}

bool KxDropShadow::ComputeShadowCamera(const KxDropShadowScene& scene,
                                       KxDropShadowCamera* camera) const
{
  if (!camera || !scene.box.IsValid() || scene.up.SquaredLength() == 0.0f) return false;
  const KxVector c = scene.box.GetCenter();
  const float r = scene.box.GetRadius();
  if (m_type == kFollowModel) {
    // Looks straight down the z axis. With a box 2 high the eye is 2 above the centre, near is 1
    // and far is 6, so the box, lying 1 to 3 away, just fits behind the near plane.
    const float ez = scene.box.max.z - scene.box.min.z;
    camera->eye = c + KxVector(0.0f, 0.0f, ez);
    camera->target = c;
    camera->up = KxVector(0.0f, 1.0f, 0.0f);
    camera->nearDistance = ez / 2.0f;
    camera->farDistance = 3.0f * ez;
  } else {
    // scene.up need not have unit length: the eye offset scales with it, so near and far are
    // scaled alike. For a unit up and r = 2 the eye is 6 away, with near 2 and far 10 around a
    // sphere spanning 4 to 8.
    const float upLength = scene.up.Length();
    camera->eye = c + scene.up * (3.0f * r);
    camera->target = c;
    // The view direction serves as up, so the top of the shadow image points away from the viewer,
    // matching the far corners 2 and 3 of the quad.
    camera->up = scene.viewReference - scene.eye;
    camera->nearDistance = r * upLength;
    camera->farDistance = 5.0f * r * upLength;
  }
  camera->halfHeight = r;
  return true;
}

void KxDropShadow::SetQuadUndefined()
{
  for (KxVector& corner : m_quad)
    corner = KxVector(KX_FLOAT_UNDEFINED, KX_FLOAT_UNDEFINED, KX_FLOAT_UNDEFINED);
}

bool KxDropShadow::IsQuadValid() const
{
  for (const KxVector& corner : m_quad)
    if (!kxds_IsDefined(corner.x) || !kxds_IsDefined(corner.y) || !kxds_IsDefined(corner.z))
      return false;
  return true;
}

bool KxDropShadow::ComputeShadowQuad(const KxDropShadowScene& scene)
{
  // Cleared first, so that a failure below leaves no quad of an earlier scene behind.
  SetQuadUndefined();
  if (!scene.box.IsValid() || scene.windowWidth <= 0 || scene.windowHeight <= 0 ||
      !(m_scale > 0.0f))
    return false;
  const KxVector c = scene.box.GetCenter();
  const float r = scene.box.GetRadius();
  const float a = float(scene.windowWidth) / float(scene.windowHeight);
  // Half the quad's depth; its half width is e * a. With r = 10, a scale of 0.5 and an 800 by 400
  // window, these are 20 and 40.
  const float e = r / m_scale;
  const bool fixed = kxds_IsDefined(m_fixedDistance);
  if (m_type == kFollowModel) {
    // A fixed distance is measured from z = 0, not from the box. Otherwise a box bottom at 0, r =
    // 10 and a factor of 0.5 put the plane at z = -5.
    const float h0 = fixed ? -m_fixedDistance : scene.box.min.z - r * m_heightFactor;
    m_quad[0] = KxVector(c.x - e * a, c.y - e, h0);
    m_quad[1] = KxVector(c.x + e * a, c.y - e, h0);
    m_quad[2] = KxVector(c.x + e * a, c.y + e, h0);
    m_quad[3] = KxVector(c.x - e * a, c.y + e, h0);
    return true;
  }
  const KxVector& u = scene.up;
  // Looking along u leaves a zero cross product, from which no quad can be oriented.
  KxVector right = (scene.viewReference - scene.eye).Cross(u);
  if (!right.Normalize()) return false;
  // The part of the view direction perpendicular to u, so the quad lies flat across u with corners
  // 2 and 3 away from the viewer.
  KxVector forward = u.Cross(right);
  if (!forward.Normalize()) return false;
  KxVector ce = c;
  ce.Transform(scene.viewMatrix);
  KxVector p;
  if (m_type == kBelowModel) {
    // The height is taken in view coordinates from the rotation point, not from the box, so the
    // quad keeps its level on screen while the model turns about that point. The result is then
    // brought back to model coordinates.
    KxVector q = scene.rotationPoint;
    q.Transform(scene.viewMatrix);
    const float drop = fixed ? m_fixedDistance : 2.0f * r * m_heightFactor;
    p = KxVector(ce.x, q.y - drop, ce.z);
    KxMatrix4 inverse;
    if (!scene.viewMatrix.Invert(inverse)) return false;
    p.Transform(inverse);
  } else {
    // Subtracting ce.y cancels the centre's own height in the view. If u is the view's unit up,
    // the quad lies 2 * r * factor below the view axis, wherever the model sits.
    p = c - u * (2.0f * r * m_heightFactor) - u * ce.y;
  }
  const KxVector r2 = right * (e * a);
  const KxVector f2 = forward * e;
  m_quad[0] = p - r2 - f2;
  m_quad[1] = p + r2 - f2;
  m_quad[2] = p + r2 + f2;
  m_quad[3] = p - r2 + f2;
  if (!scene.perspective) {
    // Tilted towards the viewer, so that a parallel view does not see it edge on.
    const KxVector t = u * (0.15f * scene.box.GetMaxExtent());
    // The near edge goes down and the far edge up by the same amount, so the centre stays at p. A
    // largest extent of 10 and a unit u give 1.5 each way.
    m_quad[0] -= t;
    m_quad[1] -= t;
    m_quad[2] += t;
    m_quad[3] += t;
  }
  return true;
}

// ---------------------------------------------------------------------------------------
// KxDropShadowContext

KxDropShadowContext::KxDropShadowContext(KxViewSettings* settings)
    : KxContextObject(kKind, KxString("Drop Shadow Context Object")), m_settings(settings)
{}

// GL names go with ReleaseGL while the context is current; only the wrappers go here.
KxDropShadowContext::~KxDropShadowContext()
{
  delete m_frameBuffer;
  delete m_depth;
  delete m_texture;
  // Grown with realloc, hence free and not delete.
  std::free(m_pixels);
}

// The buffer only grows and stays owned by this object. A later, larger request may move it, so
// don't keep the pointer across calls.
unsigned char* KxDropShadowContext::GetPixelBuffer(size_t bytes)
{
  if (bytes <= m_pixelCapacity) return m_pixels;
  void* grown = KxAllocationFailsNow() ? nullptr : std::realloc(m_pixels, bytes);
  if (!grown) return nullptr;  // the old buffer stays
  m_pixels = static_cast<unsigned char*>(grown);
  m_pixelCapacity = bytes;
  return m_pixels;
}

// A texture of another size takes the depth storage with it, as both must have the same size.
// Going from read back to frame buffer keeps a fitting texture, and Create adds the rest. After a
// failure everything is released, so no half-built target remains.
bool KxDropShadowContext::Ensure(KxRenderContext* rc, int size, bool frameBuffer)
{
  const bool wrongKind = !frameBuffer && (m_frameBuffer || m_depth);
  const bool wrongTexture =
      m_texture &&
      (!m_texture->IsCreated() || m_texture->GetWidth() != size || m_texture->GetHeight() != size);
  if (wrongKind || wrongTexture) Release(rc);
  if (Create(rc, size, frameBuffer)) return true;
  Release(rc);
  return false;
}

// Makes only what is absent and may stop halfway; Ensure cleans up then. It does not compare the
// size of an existing texture, which Ensure has done before.
bool KxDropShadowContext::Create(KxRenderContext* rc, int size, bool frameBuffer)
{
  if (!rc || size < 1) return false;
  bool newFrameBuffer = false;
  if (frameBuffer) {
    const bool newDepth = !m_depth;
    if (newDepth && !(m_depth = kxds_New<KxRenderBufferObject>())) return false;
    newFrameBuffer = !m_frameBuffer;
    if (newFrameBuffer && !(m_frameBuffer = kxds_New<KxFrameBufferObject>())) return false;
    if (newDepth || newFrameBuffer) {
      if (!m_frameBuffer->Create(rc) ||
          !m_frameBuffer->AttachNewDepthStorage(rc, *m_depth, size, size))
        return false;
    }
  }
  m_parameters = KxTextureParameters();
  m_parameters.minFilter = GL_LINEAR;
  m_parameters.magFilter = GL_LINEAR;
  // GL_CLAMP_TO_EDGE is core only from OpenGL 1.2. It keeps linear filtering from mixing in the
  // border colour at the edges.
  const GLenum wrap = rc->IsVersionAtLeast(1, 2) ? GL_CLAMP_TO_EDGE : GL_CLAMP;
  m_parameters.wrapS = wrap;
  m_parameters.wrapT = wrap;
  m_parameters.internalFormat = GL_RGBA8;
  m_parameters.format = GL_RGBA;
  m_parameters.type = GL_UNSIGNED_BYTE;
  const bool newTexture = !m_texture;
  if (newTexture && !(m_texture = kxds_New<KxFlipbookAnimTexture>())) return false;
  if (!m_texture->IsCreated() && !m_texture->Create(size, size, m_parameters)) return false;
  // A new texture must be attached even to an existing frame buffer, which would otherwise not
  // render into it.
  if (frameBuffer && (newFrameBuffer || newTexture)) {
    if (!m_frameBuffer->Bind(rc)) return false;
    const bool ok = m_frameBuffer->AttachColorTexture(rc, *m_texture);
    // Unbound before ok is tested, so a failed attachment does not leave later drawing directed
    // into this frame buffer.
    m_frameBuffer->Unbind(rc, true);
    if (!ok) return false;
  }
  return true;
}

void KxDropShadowContext::Release(KxRenderContext* rc)
{
  // GL names can be deleted only with their context current. Without it just the wrappers go. The
  // pixel buffer is kept for reuse.
  const bool current = rc && rc->MakeCurrent();
  KxDeleteRenderTarget(rc, current, m_frameBuffer, m_depth);
  if (m_texture) {
    if (current) m_texture->Delete();
    delete m_texture;
    m_texture = nullptr;
  }
  m_kernelSize = 0;
}
