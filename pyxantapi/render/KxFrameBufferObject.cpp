/*
 * Keeps GL names for frame-buffer objects, depth render buffers and 2D textures, and binds them so
 * that whatever was bound before can come back. Frame-buffer and render-buffer operations go
 * through the extension table of the given context, fetched anew for each operation, and one that
 * needs the table reports false without it. Bind asks GL for the current binding and stores it in
 * the object; Unbind uses that single remembered name, so pairs on one object do not nest. A
 * target is built by Create, AttachNewDepthStorage and then AttachColorTexture, and
 * KxDeleteRenderTarget takes it down.
 */
#include "KxFrameBufferObject.h"

#include <GL/glext.h>

#include "KxOGLExtensions.h"
#include "KxRenderContext.h"

namespace {

// The context's extension table when it offers frame-buffer objects.
KxOGLExtensions* RenderTargetExtensions(KxRenderContext* rc)
{
  KxOGLExtensions* ext = rc ? rc->GetExtensions() : nullptr;
  return KxOGLExtensions::IsFBOSupported(ext) ? ext : nullptr;
}

GLuint RenderTargetBinding(GLenum which)
{
  // GL is asked instead of a cached value, so bindings changed elsewhere are seen; the zero stands
  // if the query fails.
  GLint value = 0;
  glGetIntegerv(which, &value);
  return static_cast<GLuint>(value);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// KxFrameBufferObject

bool KxFrameBufferObject::IsSupported(KxRenderContext* rc)
{
  return RenderTargetExtensions(rc) != nullptr;
}

bool KxFrameBufferObject::IsBound() const
{
  // Name 0 is the window's frame buffer; without the first test an object not yet created would
  // count as bound whenever the window is.
  return m_name != 0 && RenderTargetBinding(GL_FRAMEBUFFER_BINDING_EXT) == m_name;
}

bool KxFrameBufferObject::Create(KxRenderContext* rc)
{
  KxOGLExtensions* ext = RenderTargetExtensions(rc);
  if (!ext) return false;
  if (m_name == 0) ext->glGenFramebuffersEXT(1, &m_name);
  return m_name != 0;
}

bool KxFrameBufferObject::Release(KxRenderContext* rc)
{
  if (m_name == 0) return true;
  KxOGLExtensions* ext = RenderTargetExtensions(rc);
  if (!ext) return false;
  ext->glDeleteFramebuffersEXT(1, &m_name);
  m_name = 0;
  return true;
}

bool KxFrameBufferObject::Bind(KxRenderContext* rc)
{
  const GLuint bound = RenderTargetBinding(GL_FRAMEBUFFER_BINDING_EXT);
  // Returning early keeps m_previous: storing the current binding here would make the object
  // remember itself, and the way back would be lost.
  if (bound == m_name) return true;
  KxOGLExtensions* ext = RenderTargetExtensions(rc);
  if (!ext) return false;
  ext->glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, m_name);
  m_previous = bound;
  return true;
}

bool KxFrameBufferObject::Unbind(KxRenderContext* rc, bool restore)
{
  KxOGLExtensions* ext = RenderTargetExtensions(rc);
  if (!ext) return false;
  // With 5 bound before 7, Bind stored 5 and restoring binds 5 again. A remembered 0 leads back to
  // the window.
  if (!restore)
    ext->glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
  else if (m_previous != m_name)
    ext->glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, m_previous);
  m_previous = 0;
  return true;
}

template <class Attach>
bool KxFrameBufferObject::AttachWith(KxRenderContext* rc, Attach attach)
{
  KxOGLExtensions* ext = RenderTargetExtensions(rc);
  if (!ext) return false;
  // Asked before Bind, whose result is also true for an object already bound. A caller's own
  // binding then survives the attachment, with m_previous kept for its later Unbind.
  const bool wasBound = IsBound();
  Bind(rc);
  attach(ext);
  if (!wasBound) {
    if (m_previous != m_name) ext->glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, m_previous);
    m_previous = 0;
  }
  return true;
}

bool KxFrameBufferObject::AttachDepthBuffer(KxRenderContext* rc, const KxRenderBufferObject& buffer)
{
  return AttachWith(rc, [&](KxOGLExtensions* ext) {
    ext->glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT,
                                      GL_RENDERBUFFER_EXT, buffer.GetName());
  });
}

bool KxFrameBufferObject::AttachColorTexture(KxRenderContext* rc,
                                             const KxFlipbookAnimTexture& texture)
{
  return AttachWith(rc, [&](KxOGLExtensions* ext) {
    ext->glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D,
                                   texture.GetName(), 0);
  });
}

// ---------------------------------------------------------------------------------------
// KxRenderBufferObject

bool KxRenderBufferObject::CreateDepthStorage(KxRenderContext* rc, int width, int height)
{
  KxOGLExtensions* ext = RenderTargetExtensions(rc);
  if (!ext) return false;
  if (m_name == 0) ext->glGenRenderbuffersEXT(1, &m_name);
  if (m_name == 0) return false;
  // A later call with another size redefines the storage under the same name. The render-buffer
  // binding ends at 0, not at its earlier value.
  ext->glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, m_name);
  ext->glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_DEPTH_COMPONENT24, width, height);
  ext->glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, 0);
  return true;
}

bool KxRenderBufferObject::Release(KxRenderContext* rc)
{
  if (m_name == 0) return true;
  KxOGLExtensions* ext = RenderTargetExtensions(rc);
  if (!ext) return false;
  ext->glDeleteRenderbuffersEXT(1, &m_name);
  m_name = 0;
  return true;
}

// ---------------------------------------------------------------------------------------
// KxFlipbookAnimTexture

bool KxFlipbookAnimTexture::CanCreate(int width, int height, const KxTextureParameters& p)
{
  if (width <= 0 || height <= 0) return false;
  glTexImage2D(GL_PROXY_TEXTURE_2D, p.level, p.internalFormat, width, height, p.border, p.format,
               p.type, nullptr);
  // The proxy target checks size and format without allocating; GL reports a width of 0 for an
  // image it refuses.
  GLint proxyWidth = 0;
  glGetTexLevelParameteriv(GL_PROXY_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &proxyWidth);
  return proxyWidth != 0;
}

bool KxFlipbookAnimTexture::Create(int width, int height, const KxTextureParameters& p)
{
  if (!CanCreate(width, height, p)) return false;
  GLuint name = 0;
  glGenTextures(1, &name);
  if (name == 0) return false;
  // Bind reads m_name, so the name is stored first; the parameters and the image below apply to
  // the texture bound at that moment.
  m_name = name;
  Bind();
  glTexParameteri(p.target, GL_TEXTURE_MIN_FILTER, GLint(p.minFilter));
  glTexParameteri(p.target, GL_TEXTURE_MAG_FILTER, GLint(p.magFilter));
  glTexParameteri(p.target, GL_TEXTURE_WRAP_S, GLint(p.wrapS));
  glTexParameteri(p.target, GL_TEXTURE_WRAP_T, GLint(p.wrapT));
  glTexImage2D(p.target, p.level, p.internalFormat, width, height, p.border, p.format, p.type,
               p.pixels);
  if (m_previous != m_name) glBindTexture(GL_TEXTURE_2D, m_previous);
  m_previous = 0;
  m_created = true;
  m_dirty = true;
  m_width = width;
  m_height = height;
  return true;
}

bool KxFlipbookAnimTexture::Delete()
{
  if (m_name != 0) glDeleteTextures(1, &m_name);
  m_name = 0;
  m_created = false;
  m_dirty = true;
  m_width = m_height = 0;
  return true;
}

bool KxFlipbookAnimTexture::Bind()
{
  const GLuint bound = RenderTargetBinding(GL_TEXTURE_BINDING_2D);
  if (bound == m_name) return true;
  glBindTexture(GL_TEXTURE_2D, m_name);
  m_previous = bound;
  return true;
}

bool KxFlipbookAnimTexture::Unbind(bool restore)
{
  if (!restore)
    glBindTexture(GL_TEXTURE_2D, 0);
  else if (m_previous != m_name)
    glBindTexture(GL_TEXTURE_2D, m_previous);
  m_previous = 0;
  return true;
}

bool KxFlipbookAnimTexture::IsBound() const
{
  return m_name != 0 && RenderTargetBinding(GL_TEXTURE_BINDING_2D) == m_name;
}

bool KxFrameBufferObject::AttachNewDepthStorage(KxRenderContext* rc, KxRenderBufferObject& depth,
                                                int width, int height)
{
  if (!Bind(rc)) return false;
  const bool stored = depth.CreateDepthStorage(rc, width, height);
  Unbind(rc, true);
  if (!stored || !AttachDepthBuffer(rc, depth)) return false;
  Bind(rc);
  // Draw and read buffers are state of the bound frame buffer. GL_NONE lets it be complete with
  // depth alone; drawing colour into a texture attached later needs a colour draw buffer selected
  // first.
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  Unbind(rc, true);
  return true;
}

void KxDeleteRenderTarget(KxRenderContext* rc, bool current, KxFrameBufferObject*& frameBuffer,
                          KxRenderBufferObject*& depth)
{
  // The frame buffer goes first, so the depth buffer is no longer attached when its own name is
  // deleted. Without a current context only the wrapper objects are freed.
  if (frameBuffer) {
    if (current && frameBuffer->GetName() != 0 && frameBuffer->IsBound())
      frameBuffer->Unbind(rc, false);
    if (current) frameBuffer->Release(rc);
    delete frameBuffer;
    frameBuffer = nullptr;
  }
  if (depth) {
    if (current) depth->Release(rc);
    delete depth;
    depth = nullptr;
  }
}
