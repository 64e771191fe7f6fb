// Screen-aligned text for OpenGL windows: one font face at one size turned into a
// display list of a bitmap per character, made the first time the character is needed.
// Text is measured, fitted to a width, wrapped, aligned around a point or placed in a
// rectangle, in horizontal lines or running vertically (turned a quarter turn so that it
// reads upwards, or as upright letters stacked top to bottom).
//
// A font belongs to one render context: its glyph lists live in that context's name
// space, and every measuring or drawing call needs that context current. Changing size,
// style or face only marks the font; the next use rebuilds it.
#ifndef KXBITMAPFONT_H
#define KXBITMAPFONT_H

#include "KxObject.h"
#include "KxRect.h"
#include "KxString.h"

namespace platform {
class FontFace;
}
class KxBitmapFont;
class KxRenderContext;
class KxStringArray;

// Style bits of a bitmap font (bold, italic and underline share the bits of KxCreateFont).
enum KxBitmapFontStyle : int {
  KX_BITMAP_FONT_VERTICAL = 1 << 24,
  KX_BITMAP_FONT_BOLD = 1 << 28,
  KX_BITMAP_FONT_ITALIC = 1 << 29,
  KX_BITMAP_FONT_UNDERLINE = 1 << 30,
};

// Overlay text alignment codes.
enum KxTextAlign : int {
  KX_ALIGN_LEFT = 1,
  KX_ALIGN_HCENTER = 2,
  KX_ALIGN_RIGHT = 3,
  KX_ALIGN_TOP = 1,
  KX_ALIGN_VCENTER = 2,
  KX_ALIGN_BOTTOM = 4,
};

// Display-list states of a glyph entry.
constexpr int KX_GLYPH_NOT_BUILT = -1;
constexpr int KX_GLYPH_MISSING = -2;

struct KxBitmapGlyph {
  unsigned short width = 0;   // advance in horizontal text, black-box width in vertical
  unsigned short height = 0;  // extent along the text direction
  int displayList = KX_GLYPH_NOT_BUILT;
};

// The glyphs of one font by 16-bit character code, in pages allocated when a code of the
// page is first stored. A code of a page that was never stored reads as "not built".
class KxBitmapGlyphCache {
 public:
  explicit KxBitmapGlyphCache(KxBitmapFont* font);
  ~KxBitmapGlyphCache();
  KxBitmapGlyphCache(const KxBitmapGlyphCache&) = delete;
  KxBitmapGlyphCache& operator=(const KxBitmapGlyphCache&) = delete;

  // Only while no page exists, and only for a power of two from 1 to 65536.
  bool SetPageSize(int size);
  int GetPageSize() const { return m_pageSize; }
  int GetNumPages() const;

  // The stored entry, without building.
  const KxBitmapGlyph& Peek(char16_t code) const;
  // False when the page cannot be allocated.
  bool Store(char16_t code, const KxBitmapGlyph& glyph);
  // The entry, built first when it is not yet; a build that cannot happen now (the
  // context is not current) leaves it "not built".
  const KxBitmapGlyph& Lookup(char16_t code);
  int GetWidth(char16_t code) { return Lookup(code).width; }
  int GetHeight(char16_t code) { return Lookup(code).height; }
  int GetDisplayList(char16_t code) { return Lookup(code).displayList; }

  // glDeleteLists for every built glyph; the entries become "not built".
  void DeleteDisplayLists();

 private:
  KxBitmapFont* m_font;
  int m_pageSize = 128;
  KxBitmapGlyph** m_pages = nullptr;  // 65536 / page size slots once the first is stored
};

class KxBitmapFont : public KxObject {
 public:
  KxBitmapFont();
  // Owners release the render context first: the glyph lists can only be deleted while
  // it is current.
  ~KxBitmapFont() override;
  KxBitmapFont(const KxBitmapFont&) = delete;
  KxBitmapFont& operator=(const KxBitmapFont&) = delete;

  // Configuration. Each marks the font for rebuild only when the value changes.
  // A blank face name is refused.
  bool SetFaceName(const KxString& name);
  const KxString& GetFaceName() const { return m_faceName; }
  // 1 to 100 points; other sizes are refused and the old size stays.
  bool SetPointSize(int points);
  int GetPointSize() const { return m_pointSize; }
  void SetStyle(int flags);
  int GetStyle() const { return m_style; }
  bool IsVertical() const { return (m_style & KX_BITMAP_FONT_VERTICAL) != 0; }
  // Vertical text only: true turns the glyphs (text reads upwards), false stacks them.
  bool SetRotated(bool rotated);
  bool IsRotated() const { return m_rotated; }
  bool NeedsRebuild() const { return m_needsRebuild || !m_glyphs; }
  void SetNeedsRebuild(bool rebuild) { m_needsRebuild = rebuild; }

  // Binding. SetRenderContext releases the current binding first and returns the
  // previous context. ReleaseRenderContext deletes the glyph lists, making the font's
  // context current for it and restoring the thread's current context afterwards;
  // returns the released context.
  KxRenderContext* SetRenderContext(KxRenderContext* context);
  KxRenderContext* ReleaseRenderContext();
  KxRenderContext* GetRenderContext() const { return m_context; }
  // Opens the face at its pixel size (96 pixels per inch) with an empty glyph table.
  // False when no context is bound or it is not current, or no usable font file exists.
  bool Create();
  // True without a glyph table; false when the context is not current.
  bool DeleteDisplayLists();

  // Metrics of the last successful creation, in pixels.
  int GetAscent();  // less the internal leading
  int GetDescent();
  int GetInternalLeading();
  int GetMaxCharWidth();
  int GetLineHeight(bool withLeading = false);

  // Measurement in pixels; 0 when the font is unusable or the text is null.
  int GetTextWidth(const KxString& text);
  int GetTextHeight(const KxString& text);
  KxIntSize2D GetTextSize(const KxString& text);
  // The rectangle the text covers when drawn with its origin at (x, y); `scale` (two
  // factors, default 1) multiplies pixel extents.
  KxRect GetTextRect(float x, float y, const KxString& text, const float* scale = nullptr);
  // Number of leading characters whose extent along the text stays within `limit`; with
  // breakAtSpace a cut inside a word goes back to just after the last space. The part
  // that fits goes to `fitted` when given.
  int FitText(const KxString& text, int limit, bool breakAtSpace, KxString* fitted = nullptr);
  // Splits the text into lines that fit the box (width for horizontal, height for
  // vertical text) and answers how many of them fit across it. `lines` is refilled;
  // the line thickness goes to `thickness` when given.
  int WrapText(const KxString& text, int boxWidth, int boxHeight, bool breakAtSpace,
               KxStringArray& lines, int* thickness = nullptr);

  // Drawing with the current raster colour, in the units of the current projection.
  // False for a blank text (nothing drawn) and when the font is unusable.
  bool DrawString(const KxString& text);
  bool DrawTextAt(float x, float y, const KxString& text);
  bool DrawTextClipped(float x, float y, const KxString& text, int limit, bool breakAtSpace);
  // Aligned around (x, y) by the alignment codes; `limit` -1 draws the whole text, from
  // 0 up only the part that fits. `clamp` keeps a text that was aligned off the lower or
  // left window border inside; `autoContrast` draws black over light and white over
  // dark pixels.
  bool DrawText(float x, float y, const KxString& text, int hAlign, int vAlign, int limit = -1,
                const float* scale = nullptr, bool clamp = false, bool autoContrast = false);
  bool DrawTextInRect(const KxRect& rect, const KxString& text, int hAlign, int vAlign,
                      bool breakAtSpace, bool wrap, const float* scale = nullptr);

  // Builds the glyph of `code` into `glyph`; false when the context is not current.
  bool BuildGlyph(char16_t code, KxBitmapGlyph* glyph);

 private:
  // Creates the font when it needs a rebuild; false when it stays unusable.
  bool EnsureUsable();
  int MeasureWidth(const KxString& text);
  int MeasureHeight(const KxString& text);
  void DropGlyphs(bool deleteLists);

  KxString m_faceName;
  int m_pointSize = 8;
  int m_style = 0;
  bool m_rotated = true;
  int m_ascent = 0;
  int m_descent = 0;
  int m_internalLeading = 0;
  int m_maxCharWidth = 0;
  KxRenderContext* m_context = nullptr;
  bool m_needsRebuild = true;
  KxBitmapGlyphCache* m_glyphs = nullptr;
  platform::FontFace* m_face = nullptr;
};

#endif
