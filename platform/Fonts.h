#pragma once
// Fonts for text drawn with OpenGL: lookup through the system's font configuration (the
// file that best serves a face name and style), and rasterising single glyphs of such a
// file as 1-bit bitmaps ready for glBitmap.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Path of the installed font file closest to `family` with the given style; "" when the
// system has no fonts at all.
std::string FindFontFile(const std::string& family, bool bold, bool italic);

// Test hook: while on, FindFontFile finds nothing, as on a system without fonts.
void SetFontLookupFailureForTest(bool on);

// Whole-pixel metrics of a face at its pixel size, rounded outwards.
struct FontMetrics {
  int ascent = 0;           // above the baseline, internal leading included
  int descent = 0;          // below the baseline, positive
  int internalLeading = 0;  // ascent + descent less the em height
  int maxAdvance = 0;       // the widest advance of the face
};

// One glyph as a 1-bit bitmap. Rows run bottom-up, each padded to whole 4-byte words,
// most significant bit leftmost: the layout glBitmap reads with an unpack alignment of 4.
struct MonoGlyph {
  int width = 0, rows = 0;         // the black box in pixels; 0 for an empty glyph
  int left = 0;                    // from the pen to the box's left edge
  int top = 0;                     // from the pen up to the box's top edge
  int advanceX = 0, advanceY = 0;  // pen movement in whole pixels (y up)
  std::vector<uint8_t> bits;
};

// Copies `rows` rows of a 1-bit bitmap of `width` pixels, whose row r (from the top)
// starts `pitch` bytes after row r - 1, into bottom-up rows padded to 4 bytes. A negative
// pitch means the rows are stored bottom-up, `buffer` being the start of the memory, as
// rasterisers hand them out. At most |pitch| bytes are read per row; an empty or absent
// buffer gives zero rows.
void CopyMonoRows(const uint8_t* buffer, int width, int rows, int pitch, std::vector<uint8_t>* out);

// A font file opened at one pixel size. Not thread-safe: one user at a time.
class FontFace {
 public:
  FontFace();
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  // Opens `file` with an em height of `pixelHeight` pixels; false (closed) when the file
  // cannot be read as a scalable font or the size is not positive.
  bool Open(const std::string& file, int pixelHeight);
  void Close();
  bool IsOpen() const { return m_face != nullptr; }
  const FontMetrics& Metrics() const { return m_metrics; }

  // Whether the face has a glyph of its own for the code (not the missing-glyph box).
  bool HasGlyph(char32_t code) const;
  // Renders the glyph of `code` without anti-aliasing, turned a quarter turn
  // anticlockwise (so that text reads upwards) when asked. False when the face lacks the
  // code or cannot render it.
  bool RenderGlyph(char32_t code, bool quarterTurn, MonoGlyph* glyph);

 private:
  void* m_library = nullptr;
  void* m_face = nullptr;
  FontMetrics m_metrics;
};

}  // namespace platform
