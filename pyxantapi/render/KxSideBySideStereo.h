// Side-by-side stereo output of a view: both eye images are drawn into textures through
// a frame-buffer object and composed next to each other. It needs frame-buffer objects
// and a context without stereo buffers of its own.
#ifndef KXSIDEBYSIDESTEREO_H
#define KXSIDEBYSIDESTEREO_H

class KxRenderContext;
class KxFlipbookAnimTexture;
class KxFrameBufferObject;
class KxRenderBufferObject;

class KxSideBySideStereo {
 public:
  KxSideBySideStereo();
  ~KxSideBySideStereo();
  KxSideBySideStereo(const KxSideBySideStereo&) = delete;
  KxSideBySideStereo& operator=(const KxSideBySideStereo&) = delete;

  static bool IsPossible(KxRenderContext* rc);
  // On fails (false, nothing changes) unless IsPossible; off releases everything.
  bool SetActive(KxRenderContext* rc, bool active);
  bool IsActive() const { return m_active; }
  void GetSize(int* width, int* height) const;
  // Eye targets of width x height; an unchanged size keeps them. Any failure releases
  // everything, leaves no frame buffer bound and answers false.
  bool Create(KxRenderContext* rc, int width, int height);
  bool Resize(KxRenderContext* rc, int width, int height) { return Create(rc, width, height); }
  // Deletes the GL objects held for the context; size (0, 0), inactive.
  void Release(KxRenderContext* rc);

  // Directs drawing into the left or right eye texture until EndEye.
  bool BeginEye(KxRenderContext* rc, bool left);
  bool EndEye(KxRenderContext* rc);
  // Draws the left eye image on the left half of the viewport, the right one on the right.
  bool Compose(KxRenderContext* rc);

 private:
  bool DrawEyeImage(KxRenderContext* rc, bool left);

  KxFlipbookAnimTexture* m_left = nullptr;
  KxFlipbookAnimTexture* m_right = nullptr;
  KxRenderBufferObject* m_depth = nullptr;
  KxFrameBufferObject* m_frameBuffer = nullptr;
  int m_width = 0;
  int m_height = 0;
  bool m_active = false;
};

#endif
