/*
 * Keeps the frames of an animation as textures, so that a frame once rendered can be shown again
 * as a single quad. Setup makes one texture per frame plus one frame buffer and depth buffer that
 * all frames share. Rendering a frame goes between BeginFrame and EndFrame, and DrawFrame then
 * puts it in the window. A dirty flag and a stamp on each texture tell whether its picture can
 * still be used. Release takes everything down and is also the way out of a failed Setup.
 */
#include "KxFlipbookAnimation.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <new>

#include "KxFrameBufferObject.h"
#include "KxOGLExtensions.h"
#include "KxRenderContext.h"

namespace {

const int kLampSize = 14;

// A round red lamp with a highlight at its upper left; alpha 221 inside, 0 outside.
struct FlipbookLamp {
  unsigned char pixels[2][kLampSize * kLampSize * 4];
  FlipbookLamp()
  {
    for (int bright = 0; bright < 2; bright++)
      for (int y = 0; y < kLampSize; y++)
        for (int x = 0; x < kLampSize; x++) {
          unsigned char* p = pixels[bright] + 4 * (y * kLampSize + x);
          // The centre 6.5 is the middle of pixels 0 to 13. In row 6, pixel 0 gives 42.25 + 0.25,
          // just over 42.25, and stays transparent, so the disc covers pixels 1 to 12.
          const float dx = float(x) - 6.5f, dy = float(y) - 6.5f;
          // Rows run from the bottom up in glDrawPixels, so the larger y of 8.5 puts the highlight
          // in the upper half.
          const float hx = float(x) - 4.5f, hy = float(y) - 8.5f;
          const bool inside = dx * dx + dy * dy <= 6.5f * 6.5f;
          const bool highlight = hx * hx + hy * hy <= 2.0f * 2.0f;
          if (!inside) {
            p[0] = p[1] = p[2] = p[3] = 0;
            continue;
          }
          if (highlight) {
            p[0] = p[1] = p[2] = bright ? 255 : 150;
          } else {
            p[0] = bright ? 255 : 110;
            p[1] = p[2] = bright ? 30 : 0;
          }
          p[3] = 221;
        }
  }
};

const FlipbookLamp& Lamp()
{
  // Built at the first call and shared by all animations.
  static const FlipbookLamp lamp;
  return lamp;
}

KxTextureParameters FlipbookTextureParameters()
{
  KxTextureParameters p;
  // A filter without mipmaps is needed, as a texture with only its base level is incomplete under
  // GL's default minifying filter.
  p.minFilter = p.magFilter = GL_NEAREST;
  p.wrapS = p.wrapT = GL_CLAMP;
  p.target = GL_TEXTURE_2D;
  p.internalFormat = GL_RGB8;
  p.format = GL_RGB;
  p.type = GL_UNSIGNED_BYTE;
  return p;
}

}  // namespace

KxFlipbookAnimation::KxFlipbookAnimation() = default;

// No context is at hand here, so Release has to be called with the owning context beforehand for
// the GL names to be deleted in it.
KxFlipbookAnimation::~KxFlipbookAnimation()
{
  delete m_frameBuffer;
  delete m_depthBuffer;
}

const unsigned char* KxFlipbookAnimation::GetLampImage(bool bright)
{
  return Lamp().pixels[bright ? 1 : 0];
}

// Stereo contexts are refused; a frame has one texture and so no place for a second eye's picture.
bool KxFlipbookAnimation::CanUse(KxRenderContext* rc)
{
  return rc && !rc->IsStereo() && KxOGLExtensions::IsFBOSupported(rc->GetExtensions());
}

// Enabling allocates nothing, so Setup is still needed before a frame can be rendered. Disabling
// drops all frames and succeeds even with a null context.
bool KxFlipbookAnimation::SetEnabled(KxRenderContext* rc, bool enabled)
{
  if (!enabled) {
    Release(rc);
    return true;
  }
  if (!CanUse(rc)) return false;
  m_enabled = true;
  return true;
}

KxFlipbookAnimTexture* KxFlipbookAnimation::TextureAt(int frame) const
{
  return frame >= 0 && frame < m_textures.GetSize() ? m_textures.GetAt(frame) : nullptr;
}

const KxFlipbookAnimTexture* KxFlipbookAnimation::GetTexture(int frame) const
{
  return TextureAt(frame);
}

bool KxFlipbookAnimation::Setup(KxRenderContext* rc, int frames, int width, int height)
{
  if (!rc || !rc->MakeCurrent()) return false;
  // An unchanged layout keeps its GL objects and only asks for new pictures, which makes repeated
  // calls cheap.
  if (frames == m_textures.GetSize() && width == m_width && height == m_height) {
    MarkAllDirty();
    return true;
  }
  Release(rc);
  auto fail = [&] {
    Release(rc);
    return false;
  };
  m_frameBuffer = new (std::nothrow) KxFrameBufferObject;
  if (!m_frameBuffer || !m_frameBuffer->Create(rc)) return fail();
  const KxTextureParameters parameters = FlipbookTextureParameters();
  for (int i = 0; i < frames; i++) {
    KxFlipbookAnimTexture* texture = new (std::nothrow) KxFlipbookAnimTexture;
    if (!texture) return fail();
    // Until Add succeeds the texture is not in the list and Release cannot reach it, so both
    // failure branches delete the GL name and the object themselves.
    if (!texture->Create(width, height, parameters)) {
      texture->Delete();
      delete texture;
      return fail();
    }
    if (m_textures.Add(texture) < 0) {
      texture->Delete();
      delete texture;
      return fail();
    }
  }
  m_depthBuffer = new (std::nothrow) KxRenderBufferObject;
  if (!m_depthBuffer) return fail();
  if (!m_frameBuffer->AttachNewDepthStorage(rc, *m_depthBuffer, width, height)) return fail();
  // Stored only after everything was made; a failed Setup leaves the size at 0 x 0.
  m_width = width;
  m_height = height;
  m_enabled = CanUse(rc);
  return true;
}

bool KxFlipbookAnimation::Setup(KxRenderContext* rc, int frames, const int* size)
{
  return size && Setup(rc, frames, size[0], size[1]);
}

bool KxFlipbookAnimation::Resize(KxRenderContext* rc, int width, int height)
{
  // A locked size turns a real change into a successful no-op, while the same size still goes on
  // to mark the frames dirty.
  if (m_sizeLocked && (width != m_width || height != m_height)) return true;
  return Setup(rc, m_textures.GetSize(), width, height);
}

bool KxFlipbookAnimation::SetNumFrames(KxRenderContext* rc, int frames)
{
  // The size is passed by value, so it survives the Release inside Setup that zeroes the members.
  if (frames > 0) return Setup(rc, frames, m_width, m_height);
  Release(rc);
  return true;
}

void KxFlipbookAnimation::MarkAllDirty()
{
  for (int i = 0; i < m_textures.GetSize(); i++)
    if (KxFlipbookAnimTexture* t = m_textures.GetAt(i)) t->SetDirty(true);
}

bool KxFlipbookAnimation::IsFrameDirty(int frame) const
{
  const KxFlipbookAnimTexture* t = TextureAt(frame);
  // A frame out of range counts as dirty, which makes it never look reusable.
  return !t || t->IsDirty();
}

bool KxFlipbookAnimation::SetFrameDirty(int frame, bool dirty)
{
  KxFlipbookAnimTexture* t = TextureAt(frame);
  if (!t) return false;
  t->SetDirty(dirty);
  return true;
}

bool KxFlipbookAnimation::IsFrameValid(int frame, int stamp) const
{
  const KxFlipbookAnimTexture* t = TextureAt(frame);
  // A frame with stamp 7 serves requests for 5 or 7 but not for 8.
  return t && t->IsCreated() && !t->IsDirty() && t->GetStamp() >= stamp;
}

bool KxFlipbookAnimation::BeginFrame(KxRenderContext* rc, int frame, int stamp)
{
  KxFlipbookAnimTexture* t = TextureAt(frame);
  // Binding comes before the attribute push, so a failed call leaves nothing on the GL attribute
  // stack and needs no EndFrame.
  if (!t || !m_frameBuffer || !m_frameBuffer->Bind(rc)) return false;
  glPushAttrib(GL_COLOR_BUFFER_BIT | GL_VIEWPORT_BIT);
  glViewport(0, 0, m_width, m_height);
  m_frameBuffer->AttachColorTexture(rc, *t);
  glDrawBuffer(GL_COLOR_ATTACHMENT0_EXT);
  m_currentFrame = frame;
  // The dirty flag is left as it is until EndFrame, so a dirty frame does not become valid halfway
  // through its rendering.
  t->SetStamp(stamp);
  return true;
}

bool KxFlipbookAnimation::EndFrame(KxRenderContext* rc, bool dirty)
{
  if (!IsRendering()) return false;
  // Popped while the frame buffer is still bound, because the saved draw buffer is state of that
  // frame buffer object.
  glPopAttrib();
  if (m_frameBuffer && KxFrameBufferObject::IsSupported(rc)) m_frameBuffer->Unbind(rc, true);
  if (KxFlipbookAnimTexture* t = TextureAt(m_currentFrame)) t->SetDirty(dirty);
  m_currentFrame = -1;
  return true;
}

// Draws the texture even when it is dirty, so callers check validity first. On return the depth
// test and depth writes are on, lighting is off and the modelview matrix mode is current.
bool KxFlipbookAnimation::DrawFrame(KxRenderContext* rc, int frame, bool lamp)
{
  KxFlipbookAnimTexture* t = TextureAt(frame);
  if (!t) return false;
  // The quad has to reach the window, not the texture last rendered into.
  if (m_frameBuffer && KxFrameBufferObject::IsSupported(rc)) m_frameBuffer->Unbind(rc, true);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(-1, 1, -1, 1, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glDisable(GL_LIGHTING);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  // The stored picture replaces the pixels: not tinted by the current colour or blended
  // through whatever texture mode the scene left.
  glPushAttrib(GL_TEXTURE_BIT | GL_COLOR_BUFFER_BIT);
  glDisable(GL_BLEND);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, t->GetName());
  glBegin(GL_QUADS);
  glTexCoord2f(0, 0);
  glVertex2f(-1, -1);
  glTexCoord2f(1, 0);
  glVertex2f(1, -1);
  glTexCoord2f(1, 1);
  glVertex2f(1, 1);
  glTexCoord2f(0, 1);
  glVertex2f(-1, 1);
  glEnd();
  glBindTexture(GL_TEXTURE_2D, 0);
  glDisable(GL_TEXTURE_2D);
  glPopAttrib();
  if (lamp) {
    // Multiplied onto the modelview matrix, this lets the raster position be given in pixels. In a
    // window 800 wide the lamp starts at 781, leaving about five pixels to the edge. Below 19
    // pixels the position is clipped and GL draws no lamp.
    glOrtho(0, m_width - 1, 0, m_height - 1, -1, 1);
    glRasterPos2i(m_width - 19, m_height - 19);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Even frames show the bright lamp and odd ones the dim one, so it blinks as the animation
    // plays.
    glDrawPixels(kLampSize, kLampSize, GL_RGBA, GL_UNSIGNED_BYTE, GetLampImage(frame % 2 == 0));
    glDisable(GL_BLEND);
  }
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  return true;
}

// Copes with a partly built set, as Setup relies on when it fails. The bookkeeping is reset even
// when the context cannot be made current, and the size lock and enabled state go with it.
void KxFlipbookAnimation::Release(KxRenderContext* rc)
{
  // GL names are deleted only in their own context: one that cannot be made current
  // loses them with itself, and another context's names are never touched.
  const bool current = rc && rc->MakeCurrent();
  KxDeleteRenderTarget(rc, current, m_frameBuffer, m_depthBuffer);
  for (int i = 0; i < m_textures.GetSize() && current; i++)
    if (KxFlipbookAnimTexture* t = m_textures.GetAt(i)) t->Delete();
  m_textures.RemoveAll();
  m_width = m_height = 0;
  m_currentFrame = -1;
  m_enabled = false;
  m_sizeLocked = false;
}
