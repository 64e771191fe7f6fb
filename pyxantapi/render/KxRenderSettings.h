// How a view renders: the GL switches it applies before a frame is drawn, the switches
// that part and face-set drawing read, and the driver workarounds. A member of the view
// settings, which is told of every change so that the view redraws.
#ifndef KXRENDERSETTINGS_H
#define KXRENDERSETTINGS_H

#include "KxObject.h"  // base class

class KxDrawContext;
class KxRenderContextWin;
class KxViewSettings;

// Renews the owner's view stamp. A function because the view settings live in a layer
// above this one.
typedef void (*KxRenderSettingsTouch)(KxViewSettings* owner);

class KxRenderSettings : public KxObject {
 public:
  KxRenderSettings();

  // The view settings that embed this object (not owned) and how to tell them of a
  // change; null for either makes the setters store only.
  void SetOwner(KxViewSettings* owner, KxRenderSettingsTouch touch);
  KxViewSettings* GetOwner() const { return m_owner; }

  bool GetDithering() const { return m_dithering; }
  void SetDithering(bool on);
  bool GetUseZBuffer() const { return m_useZBuffer; }
  void SetUseZBuffer(bool on);
  bool GetFastTransparency() const { return m_fastTransparency; }
  void SetFastTransparency(bool on);
  bool GetPolygonOffset() const { return m_polygonOffset; }
  void SetPolygonOffset(bool on);
  // On: packed normals go to GL as bytes (fastest, but some drivers show artefacts);
  // off: each byte is sent as a float (b / 127). Property KX_PB_VS_RS_BYTE_NORMALS.
  bool GetByteNormals() const { return m_bByteNormals; }
  void SetByteNormals(bool on);
  bool GetDrawLinesOneAtATime() const { return m_drawLinesOneAtATime; }
  void SetDrawLinesOneAtATime(bool on);
  // The view calls glFinish after every drawn frame while this is set.
  bool GetFinishAfterDraw() const { return m_finishAfterDraw; }
  void SetFinishAfterDraw(bool on);
  // The frame set draws through its vertex-buffer caches only while this is set.
  bool GetUseVBO() const { return m_useVBO; }
  void SetUseVBO(bool on);
  // The most vertices a part puts into one vertex buffer.
  int GetMaxVerticesPerBuffer() const { return m_maxVerticesPerBuffer; }
  void SetMaxVerticesPerBuffer(int count);
  // Enables ApplyDriverWorkarounds when a render context is attached.
  bool GetAutoDetectRenderer() const { return m_autoDetectRenderer; }
  void SetAutoDetectRenderer(bool on);
  // Still frames (no animation running) are drawn from the vertex-buffer caches, as with
  // the vertex-buffer switch; the application turns it on where the context has buffers.
  bool GetFastSingleFrame() const { return m_fastSingleFrame; }
  void SetFastSingleFrame(bool on);

  // Dithering and the depth test through the draw context's cached switches.
  void Apply(KxDrawContext* dc) const;
  // Reads vendor and renderer of the current GL context and applies the workaround
  // rows for them. Nothing is reported and the view is not touched.
  void ApplyDriverWorkarounds(KxRenderContextWin* rc);
  // The same rows for given texts (null counts as empty): GL drivers are matched by
  // these texts only, so tests and diagnostics can pass any pair.
  void ApplyDriverWorkarounds(const char* vendor, const char* renderer);

 private:
  void TouchOwner();

  bool m_dithering = true;
  bool m_useZBuffer = true;
  bool m_fastTransparency = false;
  bool m_polygonOffset = false;
  bool m_bByteNormals = true;
  bool m_drawLinesOneAtATime = false;
  bool m_finishAfterDraw = false;
  bool m_useVBO = false;
  int m_maxVerticesPerBuffer = 60000;
  bool m_autoDetectRenderer = true;
  bool m_fastSingleFrame = false;
  KxViewSettings* m_owner = nullptr;
  KxRenderSettingsTouch m_touch = nullptr;
};

#endif
