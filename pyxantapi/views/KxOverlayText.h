#pragma once
// The texts of a view's own overlays (info box, view texts, view information, debug
// lines) are all drawn through these calls. An installed recorder sees each text as it
// is drawn, with its anchor, alignment and colour, so that what an overlay writes can be
// checked without reading pixels back. Nothing is recorded or drawn without a font.
#include "KxString.h"

class KxBitmapFont;

class KxOverlayTextRecorder {
 public:
  virtual ~KxOverlayTextRecorder() = default;
  // `text` is what is drawn (already cut to a limit); rgb is the current colour.
  virtual void OnOverlayText(const KxString& text, float x, float y, int hAlign, int vAlign,
                             const float* rgb) = 0;
};

// Not owned; null removes the recorder.
void KxSetOverlayTextRecorder(KxOverlayTextRecorder* recorder);

// At the raster position (x, y), which is the start of the baseline (alignment codes
// 0, 0 for the recorder).
bool KxDrawOverlayTextAt(KxBitmapFont* font, float x, float y, const KxString& text);
// The same, cut to the leading characters that fit into `limit` pixels.
bool KxDrawOverlayTextClipped(KxBitmapFont* font, float x, float y, const KxString& text,
                              int limit);
// Aligned around (x, y) by the font's alignment codes.
bool KxDrawOverlayTextAligned(KxBitmapFont* font, float x, float y, const KxString& text,
                              int hAlign, int vAlign);
