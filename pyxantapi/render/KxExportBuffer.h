#pragma once
// The pixel store of the off-screen image exporter: a 24-bit DIB section that receives the
// memory-bitmap target's pixels, the device context (the bitmap target's surface) while
// one is in use, and the switch that chooses a p-buffer target instead. In p-buffer mode
// the pixels stay on the p-buffer and the section is not used.
#include "KxDIBSection.h"
#include "KxRenderTypes.h"

class KxExportBuffer : public KxDIBSection {
 public:
  KxExportBuffer();

  // Releases the bits and the palette, clears the header and forgets the device context.
  void Free();
  // P-buffer mode, or bits and a device context present.
  bool IsReady() const;
  // P-buffer mode, or neither bits nor a device context.
  bool IsEmpty() const;

  KxDeviceContext GetDeviceContext() const { return m_deviceContext; }
  void SetDeviceContext(KxDeviceContext dc) { m_deviceContext = dc; }
  bool GetUsePBuffer() const { return m_usePBuffer; }
  void SetUsePBuffer(bool use) { m_usePBuffer = use; }

 private:
  KxDeviceContext m_deviceContext = nullptr;
  bool m_usePBuffer = false;
};
