/*
 * Each draw function returns false without a font; otherwise it passes the text to the recorder,
 * if one is set, and then returns the font's own result. Recording comes first, so a text is
 * reported even when the font then fails to draw it. The single recorder pointer is shared by all
 * views, so setting one replaces the last.
 */
#include "KxOverlayText.h"

#include <GL/gl.h>

#include "KxBitmapFont.h"

namespace {

KxOverlayTextRecorder* kxovtext_recorder = nullptr;

void kxovtext_Record(const KxString& text, float x, float y, int hAlign, int vAlign)
{
  if (!kxovtext_recorder) return;
  // GL_CURRENT_COLOR writes four floats, so the array needs the alpha slot too.
  GLfloat rgba[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  glGetFloatv(GL_CURRENT_COLOR, rgba);
  kxovtext_recorder->OnOverlayText(text, x, y, hAlign, vAlign, rgba);
}

}  // namespace

void KxSetOverlayTextRecorder(KxOverlayTextRecorder* recorder)
{
  kxovtext_recorder = recorder;
}

bool KxDrawOverlayTextAt(KxBitmapFont* font, float x, float y, const KxString& text)
{
  if (!font) return false;
  kxovtext_Record(text, x, y, 0, 0);
  return font->DrawTextAt(x, y, text);
}

bool KxDrawOverlayTextClipped(KxBitmapFont* font, float x, float y, const KxString& text, int limit)
{
  if (!font) return false;
  KxString part;
  // When not even one character fits, nothing is recorded or drawn.
  if (font->FitText(text, limit, false, &part) < 1) return false;
  kxovtext_Record(part, x, y, 0, 0);
  return font->DrawTextAt(x, y, part);
}

bool KxDrawOverlayTextAligned(KxBitmapFont* font, float x, float y, const KxString& text,
                              int hAlign, int vAlign)
{
  if (!font) return false;
  kxovtext_Record(text, x, y, hAlign, vAlign);
  return font->DrawText(x, y, text, hAlign, vAlign);
}
