/*
 * Finds installed font files through fontconfig and rasterises single glyphs with FreeType into
 * 1-bit, bottom-up bitmaps. A path from FindFontFile can go to FontFace::Open, which loads the
 * face and fixes its pixel size. RenderGlyph then loads one glyph into the face's slot and has
 * CopyMonoRows copy the bits out. Until Open succeeds, and again after Close, HasGlyph and
 * RenderGlyph return false.
 */
#include "platform/Fonts.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace platform {

namespace {
// The font configuration is loaded once and released at exit, so that it is not taken
// for a leak.
bool InitFontConfig()
{
  static std::once_flag once;
  static bool ok = false;
  // Runs once per process: a failed FcInit is not retried, and FcFini is registered only after a
  // success.
  std::call_once(once, [] {
    ok = FcInit() == FcTrue;
    if (ok) std::atexit([] { FcFini(); });
  });
  return ok;
}

std::atomic<bool> g_lookupFailure{false};

// 26.6 fixed point to whole pixels.
int CeilPixels(long v)
{
  // 64 units make a pixel: 64 gives 1, 65 gives 2.
  return int((v + 63) >> 6);
}
int FloorPixels(long v)
{
  // The shift rounds towards minus infinity: -65 gives -2, not -1.
  return int(v >> 6);
}
int RoundPixels(long v)
{
  return int((v + 32) >> 6);
}
}  // namespace

void SetFontLookupFailureForTest(bool on)
{
  g_lookupFailure = on;
}

std::string FindFontFile(const std::string& family, bool bold, bool italic)
{
  if (g_lookupFailure || !InitFontConfig()) return std::string();
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return std::string();
  // With no family given, style and the configuration's defaults alone decide.
  if (!family.empty())
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  // Both substitutions must precede FcFontMatch, which expects a completed pattern. The match is
  // the nearest font, so an unknown family still yields a file.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  std::string path;
  FcChar8* file = nullptr;
  if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
    path = reinterpret_cast<const char*>(file);
  // The file string belongs to the match, so it is copied into path before this.
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  return path;
}

void CopyMonoRows(const uint8_t* buffer, int width, int rows, int pitch, std::vector<uint8_t>* out)
{
  out->clear();
  if (!buffer || width <= 0 || rows <= 0) return;
  size_t need = (size_t(width) + 7) / 8;
  // A width of 33 needs 5 bytes, padded to a stride of 8.
  size_t stride = (need + 3) & ~size_t(3);
  out->assign(stride * size_t(rows), 0);
  long long step = pitch;
  size_t available = size_t(step < 0 ? -step : step);
  size_t n = need < available ? need : available;
  if (n == 0) return;
  // Row r from the top sits at top + r * pitch, whichever way the rows are stored.
  const uint8_t* top = step >= 0 ? buffer : buffer + (-step) * (rows - 1);
  // With 3 rows and a pitch of -4, top is buffer + 8; that row goes last in the output, at 2 *
  // stride.
  for (int r = 0; r < rows; r++)
    std::memcpy(out->data() + size_t(rows - 1 - r) * stride, top + step * r, n);
}

FontFace::FontFace() = default;

FontFace::~FontFace()
{
  Close();
}

void FontFace::Close()
{
  // The face goes first: FT_Done_FreeType also frees the library's faces, so the reverse order
  // would release it twice.
  if (m_face) FT_Done_Face(static_cast<FT_Face>(m_face));
  if (m_library) FT_Done_FreeType(static_cast<FT_Library>(m_library));
  m_face = nullptr;
  m_library = nullptr;
  m_metrics = FontMetrics();
}

bool FontFace::Open(const std::string& file, int pixelHeight)
{
  Close();
  if (file.empty() || pixelHeight <= 0) return false;
  // A library per face: faces of different fonts may then be used from different threads.
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return false;
  // Stored at once so that Close can release it if a later step fails.
  m_library = library;
  FT_Face face = nullptr;
  if (FT_New_Face(library, file.c_str(), 0, &face) != 0) {
    Close();
    return false;
  }
  m_face = face;
  if (!FT_IS_SCALABLE(face) || FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelHeight)) != 0) {
    Close();
    return false;
  }
  const FT_Size_Metrics& m = face->size->metrics;
  m_metrics.ascent = CeilPixels(m.ascender);
  // The descender is negative below the baseline, so flooring before negating rounds outwards: -65
  // becomes 2.
  m_metrics.descent = -FloorPixels(m.descender);
  m_metrics.internalLeading = m_metrics.ascent + m_metrics.descent - int(m.y_ppem);
  m_metrics.maxAdvance = CeilPixels(m.max_advance);
  return true;
}

bool FontFace::HasGlyph(char32_t code) const
{
  return m_face && FT_Get_Char_Index(static_cast<FT_Face>(m_face), FT_ULong(code)) != 0;
}

bool FontFace::RenderGlyph(char32_t code, bool quarterTurn, MonoGlyph* glyph)
{
  *glyph = MonoGlyph();
  if (!m_face) return false;
  FT_Face face = static_cast<FT_Face>(m_face);
  FT_UInt index = FT_Get_Char_Index(face, FT_ULong(code));
  // A space is always there: a face without one lends the advance of its missing-glyph
  // box, and the box itself is not drawn.
  bool blank = code == U' ';
  if (index == 0 && !blank) return false;
  FT_Matrix turn;
  // In 16.16 fixed point 0x10000 is 1, so (x, y) becomes (-y, x): an advance of (10, 0) turns into
  // (0, 10).
  turn.xx = 0;
  turn.xy = -0x10000;
  turn.yx = 0x10000;
  turn.yy = 0;
  FT_Set_Transform(face, quarterTurn ? &turn : nullptr, nullptr);
  FT_Error error = FT_Load_Glyph(face, index, FT_LOAD_TARGET_MONO);
  if (error == 0 && !blank) error = FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO);
  // The transform stays with the face, so it is reset before the error check; otherwise a failed
  // glyph would leave later ones turned.
  FT_Set_Transform(face, nullptr, nullptr);
  if (error != 0) return false;
  const FT_GlyphSlot slot = face->glyph;
  glyph->advanceX = RoundPixels(slot->advance.x);
  glyph->advanceY = RoundPixels(slot->advance.y);
  if (blank) return true;
  const FT_Bitmap& bitmap = slot->bitmap;
  if (bitmap.width == 0 || bitmap.rows == 0) return true;
  // Rendering can leave an embedded bitmap in its own pixel format. Such a glyph is refused, with
  // the advances already set.
  if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO) return false;
  glyph->width = int(bitmap.width);
  glyph->rows = int(bitmap.rows);
  glyph->left = slot->bitmap_left;
  glyph->top = slot->bitmap_top;
  CopyMonoRows(bitmap.buffer, glyph->width, glyph->rows, bitmap.pitch, &glyph->bits);
  return true;
}

}  // namespace platform
