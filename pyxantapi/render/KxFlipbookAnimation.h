// The flip-book of a view: one texture per animation frame, drawn into once through a
// frame-buffer object and then shown as a screen-filling quad while nothing displayed
// has changed (judged by change stamps). It needs frame-buffer objects and a context
// without stereo buffers. The destructor frees memory only: the draw context calls
// Release, with the context current, before.
#ifndef KXFLIPBOOKANIMATION_H
#define KXFLIPBOOKANIMATION_H

#include "KxOTemplateArray.h"
#include "KxRect.h"

class KxFlipbookAnimTexture;
class KxFrameBufferObject;
class KxRenderBufferObject;
class KxRenderContext;

// Owning, one texture per animation frame.
class KxFlipbookAnimTexturePtrArray : public KxTemplateINPArray_NRP<KxFlipbookAnimTexture*> {};

class KxFlipbookAnimation {
 public:
  KxFlipbookAnimation();
  virtual ~KxFlipbookAnimation();
  KxFlipbookAnimation(const KxFlipbookAnimation&) = delete;
  KxFlipbookAnimation& operator=(const KxFlipbookAnimation&) = delete;

  // The context is given, has no stereo buffers and supports frame-buffer objects.
  static bool CanUse(KxRenderContext* rc);
  // On only where CanUse holds (false otherwise); off releases everything.
  bool SetEnabled(KxRenderContext* rc, bool enabled);
  bool IsEnabled() const { return m_enabled; }

  // n textures of width x height with their frame and depth buffer. The same count and
  // size keeps the textures and marks them dirty; any failure releases everything.
  bool Setup(KxRenderContext* rc, int frames, int width, int height);
  bool Setup(KxRenderContext* rc, int frames, const int* size);
  // A new size for the current count; with the size locked another size is ignored.
  bool Resize(KxRenderContext* rc, int width, int height);
  bool SetNumFrames(KxRenderContext* rc, int frames);
  void SetSizeLocked(bool locked) { m_sizeLocked = locked; }
  bool IsSizeLocked() const { return m_sizeLocked; }
  int GetNumFrames() const { return m_textures.GetSize(); }
  KxIntSize2D GetSize() const { return KxIntSize2D(m_width, m_height); }
  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  int GetCurrentFrame() const { return m_currentFrame; }
  const KxFlipbookAnimTexture* GetTexture(int frame) const;

  void MarkAllDirty();
  bool IsFrameDirty(int frame) const;
  bool SetFrameDirty(int frame, bool dirty);
  // Created, clean, and drawn with a stamp of at least `stamp`.
  bool IsFrameValid(int frame, int stamp) const;

  // Drawing goes into the frame's texture until EndFrame; the texture takes the stamp.
  bool BeginFrame(KxRenderContext* rc, int frame, int stamp);
  // Drawing goes back to the window; `dirty` becomes the texture's dirty flag.
  bool EndFrame(KxRenderContext* rc, bool dirty);
  bool AbortFrame(KxRenderContext* rc) { return EndFrame(rc, true); }
  bool IsRendering() const { return m_currentFrame >= 0; }
  // The frame's texture over the whole viewport, with the blinking corner lamp (bright
  // on even frames, dark on odd ones) when asked. The GL state it changes bypasses the
  // draw context's cache.
  bool DrawFrame(KxRenderContext* rc, int frame, bool lamp);

  // Deletes the GL objects held for the context and switches the flip-book off.
  void Release(KxRenderContext* rc);

  // The lamp images: 14 x 14 RGBA, bottom row first.
  static const unsigned char* GetLampImage(bool bright);

 private:
  KxFlipbookAnimTexture* TextureAt(int frame) const;

  KxFlipbookAnimTexturePtrArray m_textures;
  KxRenderBufferObject* m_depthBuffer = nullptr;
  KxFrameBufferObject* m_frameBuffer = nullptr;
  int m_width = 0;
  int m_height = 0;
  int m_currentFrame = -1;
  bool m_enabled = false;
  bool m_sizeLocked = false;
};

#endif
