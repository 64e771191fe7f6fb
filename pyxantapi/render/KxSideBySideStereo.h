// Side-by-side stereo output of a view: both eye images are drawn into textures through
// a frame-buffer object and composed next to each other. It needs frame-buffer objects
// and a context without stereo buffers of its own.
#ifndef KXSIDEBYSIDESTEREO_H
#define KXSIDEBYSIDESTEREO_H

class KxRenderContext;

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
  // Deletes the GL objects held for the context; size (0, 0), inactive.
  void Release(KxRenderContext* rc);

 private:
  int m_width = 0;
  int m_height = 0;
  bool m_active = false;
};

#endif
