// Render targets: a frame-buffer object, a depth render buffer and a 2D texture that is
// drawn into and later shown as a screen quad (flip-book frames, side-by-side eyes, the
// drop shadow). The destructors never delete GL objects: Release or Delete do, with the
// render context current. Frame-buffer calls need frame-buffer-object support on the
// given context; the texture uses core GL only. Completeness is not checked.
#ifndef KXFRAMEBUFFEROBJECT_H
#define KXFRAMEBUFFEROBJECT_H

#include <GL/gl.h>

#include "KxRect.h"

class KxRenderContext;
class KxFlipbookAnimTexture;
class KxRenderBufferObject;

// How a texture image is created.
struct KxTextureParameters {
  GLenum minFilter = GL_LINEAR;
  GLenum magFilter = GL_LINEAR;
  GLenum wrapS = GL_CLAMP;
  GLenum wrapT = GL_CLAMP;
  GLenum target = GL_TEXTURE_2D;
  GLint level = 0;
  GLint internalFormat = GL_RGB;
  GLint border = 0;
  GLenum format = GL_RGB;
  GLenum type = GL_UNSIGNED_BYTE;
  const void* pixels = nullptr;  // null: storage only
};

class KxFrameBufferObject {
 public:
  KxFrameBufferObject() = default;
  virtual ~KxFrameBufferObject() = default;

  static bool IsSupported(KxRenderContext* rc);
  GLuint GetName() const { return m_name; }
  bool IsBound() const;
  bool Create(KxRenderContext* rc);
  bool Release(KxRenderContext* rc);
  // Binds this frame buffer, remembering the one bound before (kept when already bound).
  bool Bind(KxRenderContext* rc);
  // Binds the remembered frame buffer back (restore) or the window; forgets it.
  bool Unbind(KxRenderContext* rc, bool restore);
  bool AttachDepthBuffer(KxRenderContext* rc, const KxRenderBufferObject& buffer);
  bool AttachColorTexture(KxRenderContext* rc, const KxFlipbookAnimTexture& texture);
  // Gives the depth buffer width x height of storage, attaches it and leaves the frame
  // buffer with no draw or read buffer of its own (colour comes with a texture later);
  // the previous binding is back afterwards.
  bool AttachNewDepthStorage(KxRenderContext* rc, KxRenderBufferObject& depth, int width,
                             int height);

 private:
  template <class Attach>
  bool AttachWith(KxRenderContext* rc, Attach attach);
  GLuint m_name = 0;
  GLuint m_previous = 0;
};

// Deletes a render target: the frame buffer is unbound when bound (never leave the window
// without its own target), and the GL names of both are released only when `current`
// says their context is current; both pointers end null.
void KxDeleteRenderTarget(KxRenderContext* rc, bool current, KxFrameBufferObject*& frameBuffer,
                          KxRenderBufferObject*& depth);

class KxRenderBufferObject {
 public:
  KxRenderBufferObject() = default;
  virtual ~KxRenderBufferObject() = default;

  GLuint GetName() const { return m_name; }
  // A 24-bit depth buffer of width x height (the name is made when missing).
  bool CreateDepthStorage(KxRenderContext* rc, int width, int height);
  bool Release(KxRenderContext* rc);

 private:
  GLuint m_name = 0;
};

class KxFlipbookAnimTexture {
 public:
  KxFlipbookAnimTexture() = default;
  virtual ~KxFlipbookAnimTexture() = default;

  // False, without making a name, when the driver cannot hold the size (proxy test).
  bool Create(int width, int height, const KxTextureParameters& parameters);
  static bool CanCreate(int width, int height, const KxTextureParameters& parameters);
  bool Delete();
  // Binds to GL_TEXTURE_2D, remembering another texture that was bound.
  bool Bind();
  // Binds the remembered texture back (restore) or none; forgets it.
  bool Unbind(bool restore);
  bool IsBound() const;

  GLuint GetName() const { return m_name; }
  bool IsCreated() const { return m_created; }
  bool IsDirty() const { return m_dirty; }
  void SetDirty(bool dirty) { m_dirty = dirty; }
  int GetStamp() const { return m_stamp; }
  void SetStamp(int stamp) { m_stamp = stamp; }
  KxIntSize2D GetSize() const { return KxIntSize2D(m_width, m_height); }
  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }

 private:
  GLuint m_name = 0;
  GLuint m_previous = 0;
  bool m_created = false;
  bool m_dirty = true;
  int m_stamp = 0;
  int m_width = 0;
  int m_height = 0;
};

#endif
