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
  // Why Check refused, or why MPEG export is not possible at all; blank while it is.
  KxString reason;
  bool Check();

  int GetFramesInGOP() const { return framesInGOP; }
  void SetFramesInGOP(int frames) { framesInGOP = frames; }
  int GetTargetBitRate() const { return targetBitRate; }
  void SetTargetBitRate(int bitsPerSecond) { targetBitRate = bitsPerSecond; }
  int GetPFrameDistance() const { return pFrameDistance; }
  void SetPFrameDistance(int distance) { pFrameDistance = distance; }
  // True while the reason is blank; `text` (may be null) gets the reason.
  bool IsMPEGExportAvailable(KxString* text = nullptr) const;
  // The frame size an MPEG movie is encoded at: each side clamped to 16..2048 and then
  // rounded up to a multiple of 16.
  static void GetMPEGFrameSize(int& width, int& height);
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
