#pragma once
// The application's animation exporter: the animation view alone as "export image save"
// draws it, or every view of the layout as "export image saveall" joins them, and the
// MPEG settings with their check.
#include "KxAnimationExporter.h"  // base class

// What an MPEG movie is encoded with; Check says whether the encoder takes it.
struct MqMpegSettings {
  int framesInGOP = 12;
  int targetBitRate = 5000000;
  int pFrameDistance = 3;
  // Why Check refused.
  KxString reason;
  bool Check();
};

class MqAnimationExporter : public KxAnimationExporter {
 public:
  MqAnimationExporter();
  ~MqAnimationExporter() override;

  bool RenderFrame(KxRGBImage* image, KxString* error) override;

  MqMpegSettings& GetMpegSettings() { return m_mpeg; }
  // The frames are drawn at the set size clamped to 16..2048 and rounded up to a multiple
  // of 16. No MPEG encoder is part of this program: false with 2002 and `error` saying
  // so, before any frame is drawn or any file is touched.
  bool ExportMPEG(const KxString& fileName, KxString* error, KxProgress* progress);

 private:
  MqMpegSettings m_mpeg;
};
