// The flip-book of a view: one texture per animation frame, drawn into once through a
// frame-buffer object and then shown as a screen-filling quad while nothing displayed
// has changed. It needs frame-buffer objects and a context without stereo buffers.
#ifndef KXFLIPBOOKANIMATION_H
#define KXFLIPBOOKANIMATION_H

class KxRenderContext;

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
  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  int GetCurrentFrame() const { return m_currentFrame; }
  // Deletes the GL objects held for the context and switches the flip-book off.
  void Release(KxRenderContext* rc);

 private:
  int m_width = 0;
  int m_height = 0;
  int m_currentFrame = -1;
  bool m_enabled = false;
  bool m_sizeLocked = false;
};

#endif
