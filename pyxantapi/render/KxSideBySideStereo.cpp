/*
 * Renders each eye into its own texture, then draws the two textures as the halves of one image.
 * Create builds the frame buffer, both textures and one depth storage; a frame then runs BeginEye,
 * the scene and EndEye for each eye, and Compose last. Release brings the object back to its
 * empty, inactive state, and Create relies on it both before building and after a failed step.
 */
#include "KxSideBySideStereo.h"

#include <new>

#include "KxFlipbookAnimation.h"
#include "KxFrameBufferObject.h"
#include "KxObject.h"
#include "KxOGLExtensions.h"
#include "KxRenderContext.h"
#include "KxShapes.h"

namespace {

template <class T>
T* kxsbs_New()
{
  return KxAllocationFailsNow() ? nullptr : new (std::nothrow) T;
}

KxTextureParameters kxsbs_EyeTextureParameters()
{
  // Nearest filtering reads no mipmaps, so level 0 alone makes a complete texture; null pixels
  // reserve storage without uploading an image.
  KxTextureParameters p;
  p.minFilter = GL_NEAREST;
  p.magFilter = GL_NEAREST;
  p.wrapS = GL_CLAMP;
  p.wrapT = GL_CLAMP;
  p.target = GL_TEXTURE_2D;
  p.level = 0;
  p.internalFormat = GL_RGB8;
  p.border = 0;
  p.format = GL_RGB;
  p.type = GL_UNSIGNED_BYTE;
  p.pixels = nullptr;
  return p;
}

}  // namespace

KxSideBySideStereo::KxSideBySideStereo() = default;

// GL names are released by the draw context with its render context current; here only
// the wrappers go.
KxSideBySideStereo::~KxSideBySideStereo()
{
  delete m_left;
  delete m_right;
  delete m_depth;
  delete m_frameBuffer;
}

// Both draw into textures through a frame-buffer object on a context without stereo
// buffers of its own.
bool KxSideBySideStereo::IsPossible(KxRenderContext* rc)
{
  return KxFlipbookAnimation::CanUse(rc);
}

bool KxSideBySideStereo::SetActive(KxRenderContext* rc, bool active)
{
  if (!active) {
    Release(rc);
    return true;
  }
  if (!IsPossible(rc)) return false;
  m_active = true;
  return true;
}

void KxSideBySideStereo::GetSize(int* width, int* height) const
{
  if (width) *width = m_width;
  if (height) *height = m_height;
}

bool KxSideBySideStereo::Create(KxRenderContext* rc, int width, int height)
{
  if (!rc || !rc->MakeCurrent()) return false;
  // The frame buffer test matters for 0 x 0: that equals the initial size, but with no frame
  // buffer the call goes on to the size check and fails.
  if (width == m_width && height == m_height && m_frameBuffer) return true;
  Release(rc);
  // A failure leaves side-by-side output off, so the view goes on drawing the mono image.
  const auto fail = [&]() {
    Release(rc);
    return false;
  };
  if (width <= 0 || height <= 0) return fail();
  const KxTextureParameters parameters = kxsbs_EyeTextureParameters();
  m_frameBuffer = kxsbs_New<KxFrameBufferObject>();
  if (!m_frameBuffer || !m_frameBuffer->Create(rc)) return fail();
  m_left = kxsbs_New<KxFlipbookAnimTexture>();
  if (!m_left || !m_left->Create(width, height, parameters)) return fail();
  m_right = kxsbs_New<KxFlipbookAnimTexture>();
  if (!m_right || !m_right->Create(width, height, parameters)) return fail();
  m_depth = kxsbs_New<KxRenderBufferObject>();
  // Both eyes share this depth storage and BeginEye clears nothing, so the caller has to clear
  // depth for each eye.
  if (!m_depth || !m_frameBuffer->AttachNewDepthStorage(rc, *m_depth, width, height)) return fail();
  m_width = width;
  m_height = height;
  if (IsPossible(rc)) m_active = true;
  return true;
}

void KxSideBySideStereo::Release(KxRenderContext* rc)
{
  const bool current = rc && rc->MakeCurrent();
  KxDeleteRenderTarget(rc, current, m_frameBuffer, m_depth);
  // Looping over the addresses of the members lets each be set to null, so a second Release finds
  // no texture to delete.
  for (KxFlipbookAnimTexture** texture : {&m_left, &m_right}) {
    if (!*texture) continue;
    if (current) (*texture)->Delete();
    delete *texture;
    *texture = nullptr;
  }
  m_width = m_height = 0;
  m_active = false;
}

bool KxSideBySideStereo::BeginEye(KxRenderContext* rc, bool left)
{
  KxFlipbookAnimTexture* texture = left ? m_left : m_right;
  if (!m_frameBuffer || !texture || !m_frameBuffer->Bind(rc)) return false;
  // The draw buffer setting belongs to the bound frame-buffer object, so this push must follow
  // Bind, and EndEye must pop before it unbinds.
  glPushAttrib(GL_COLOR_BUFFER_BIT | GL_VIEWPORT_BIT);
  glViewport(0, 0, m_width, m_height);
  m_frameBuffer->AttachColorTexture(rc, *texture);
  glDrawBuffer(GL_COLOR_ATTACHMENT0_EXT);
  return true;
}

bool KxSideBySideStereo::EndEye(KxRenderContext* rc)
{
  // Call this only after a BeginEye that gave true; otherwise the pop has no matching push.
  if (!m_frameBuffer) return false;
  glPopAttrib();
  m_frameBuffer->Unbind(rc, true);
  return true;
}

bool KxSideBySideStereo::Compose(KxRenderContext* rc)
{
  // Both calls run before the results are combined, so a failed left image does not skip the right
  // one.
  const bool left = DrawEyeImage(rc, true);
  const bool right = DrawEyeImage(rc, false);
  return left && right;
}

bool KxSideBySideStereo::DrawEyeImage(KxRenderContext* rc, bool left)
{
  KxFlipbookAnimTexture* texture = left ? m_left : m_right;
  if (!m_frameBuffer || !texture) return false;
  m_frameBuffer->Unbind(rc, false);
  KxPushUnitSquareProjection();
  glDisable(GL_LIGHTING);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glEnable(GL_TEXTURE_2D);
  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);  // the texture is modulated with the current colour
  glBindTexture(GL_TEXTURE_2D, texture->GetName());
  // The square spans -1 to 1, so in a viewport 1600 pixels wide the left image fills columns 0 to
  // 799 and the right one 800 to 1599.
  const float x0 = left ? -1.0f : 0.0f;
  const float x1 = left ? 0.0f : 1.0f;
  glBegin(GL_QUADS);
  glTexCoord2f(0.0f, 0.0f);
  glVertex2f(x0, -1.0f);
  glTexCoord2f(1.0f, 0.0f);
  glVertex2f(x1, -1.0f);
  glTexCoord2f(1.0f, 1.0f);
  glVertex2f(x1, 1.0f);
  glTexCoord2f(0.0f, 1.0f);
  glVertex2f(x0, 1.0f);
  glEnd();
  glBindTexture(GL_TEXTURE_2D, 0);
  glDisable(GL_TEXTURE_2D);
  KxPopUnitSquareProjection();
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  return true;
}
