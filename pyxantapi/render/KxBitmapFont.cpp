/*
 * Measures and draws UTF-16 text with OpenGL bitmaps, each glyph compiled into a display list when
 * it is first looked up. Setters only mark the font as outdated; the next measuring or drawing
 * call goes through EnsureUsable, where Create opens the face and starts an empty glyph table. The
 * table calls back into BuildGlyph for codes it has not seen. FitText and WrapText cut text by
 * glyph extents, DrawText turns an alignment into a raster position, and DrawString runs the
 * lists. Lists live in the render context, so building and deleting them needs that context
 * current.
 */
#include "KxBitmapFont.h"

#include <GL/gl.h>

#include <cmath>
#include <new>

#include "KxArray.h"
#include "KxFont.h"
#include "KxRenderContext.h"
#include "platform/Fonts.h"
#include "platform/Text.h"

namespace {

// One entry for each char16_t value. Being a power of two, it divides evenly by the page sizes
// that SetPageSize accepts.
const int kCodeCount = 65536;
// Stands in for codes whose page does not exist yet; Lookup depends on a default glyph reading as
// not built.
const KxBitmapGlyph kNotBuilt;

// Positions and extents come from callers' floats; out-of-range values are pinned so
// that converting them to pixels stays defined.
int ToPixel(float v)
{
  // NaN is the one value that differs from itself; the range tests below would let it through to
  // the cast.
  if (!(v == v)) return 0;
  if (v > 1e9f) return 1000000000;
  if (v < -1e9f) return -1000000000;
  return int(v);
}

// Extents are kept in 16 bits, so they are pinned rather than wrapped: -3 becomes 0 and 70000
// becomes 65535.
unsigned short ToExtent(int v)
{
  return static_cast<unsigned short>(v < 0 ? 0 : (v > 65535 ? 65535 : v));
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Glyph table

KxBitmapGlyphCache::KxBitmapGlyphCache(KxBitmapFont* font) : m_font(font) {}

// Frees memory only. Display lists have to be deleted beforehand through DeleteDisplayLists, as
// their numbers are lost with the pages.
KxBitmapGlyphCache::~KxBitmapGlyphCache()
{
  if (!m_pages) return;
  for (int i = 0; i < kCodeCount / m_pageSize; i++) delete[] m_pages[i];
  delete[] m_pages;
}

bool KxBitmapGlyphCache::SetPageSize(int size)
{
  // The size is fixed once the page table exists, because its length and the place of each code
  // derive from it. The bit test passes powers of two only: 256 & 255 is 0, while 300 & 299 is
  // 296.
  if (m_pages || size < 1 || size > kCodeCount || (size & (size - 1)) != 0) return false;
  m_pageSize = size;
  return true;
}

int KxBitmapGlyphCache::GetNumPages() const
{
  int n = 0;
  if (m_pages)
    for (int i = 0; i < kCodeCount / m_pageSize; i++)
      if (m_pages[i]) n++;
  return n;
}

// Never builds anything. With pages of 256, code 1046 is entry 22 of page 4.
const KxBitmapGlyph& KxBitmapGlyphCache::Peek(char16_t code) const
{
  if (!m_pages) return kNotBuilt;
  const KxBitmapGlyph* page = m_pages[code / m_pageSize];
  return page ? page[code % m_pageSize] : kNotBuilt;
}

bool KxBitmapGlyphCache::Store(char16_t code, const KxBitmapGlyph& glyph)
{
  if (!m_pages) {
    // The trailing parentheses set all page pointers to null, which Peek, GetNumPages and the
    // destructor take to mean no page.
    m_pages = new (std::nothrow) KxBitmapGlyph*[kCodeCount / m_pageSize]();
    if (!m_pages) return false;
  }
  KxBitmapGlyph*& page = m_pages[code / m_pageSize];
  if (!page) {
    page = new (std::nothrow) KxBitmapGlyph[m_pageSize];
    if (!page) return false;
  }
  page[code % m_pageSize] = glyph;
  return true;
}

// A build that fails is not stored, so the next lookup tries again. A glyph the face lacks is
// stored as missing and is not rendered anew each time.
const KxBitmapGlyph& KxBitmapGlyphCache::Lookup(char16_t code)
{
  const KxBitmapGlyph& entry = Peek(code);
  if (entry.displayList != KX_GLYPH_NOT_BUILT) return entry;
  KxBitmapGlyph built;
  if (!m_font || !m_font->BuildGlyph(code, &built) || !Store(code, built)) return entry;
  // Looked up afresh because entry may still refer to the shared kNotBuilt when Store has just
  // created the page.
  return Peek(code);
}

// The context that owns the lists must be current. Entries that held a list go back to not built,
// so a later Lookup compiles them again.
void KxBitmapGlyphCache::DeleteDisplayLists()
{
  if (!m_pages) return;
  for (int i = 0; i < kCodeCount / m_pageSize; i++) {
    KxBitmapGlyph* page = m_pages[i];
    if (!page) continue;
    for (int k = 0; k < m_pageSize; k++)
      if (page[k].displayList > 0) {
        glDeleteLists(GLuint(page[k].displayList), 1);
        page[k] = KxBitmapGlyph();
      }
  }
}

// ---------------------------------------------------------------------------------------
// Font

KxBitmapFont::KxBitmapFont() : m_faceName("Arial")
{
  SetClassName("KxBitmapFont");
}

KxBitmapFont::~KxBitmapFont()
{
  // The lists themselves went with the context; only memory is freed here.
  DropGlyphs(false);
}

// Pass true only with the font's context current. The lists go before the table, which holds their
// only record.
void KxBitmapFont::DropGlyphs(bool deleteLists)
{
  if (m_glyphs && deleteLists) m_glyphs->DeleteDisplayLists();
  delete m_glyphs;
  m_glyphs = nullptr;
  delete m_face;
  m_face = nullptr;
}

bool KxBitmapFont::SetFaceName(const KxString& name)
{
  if (name.IsBlank()) return false;
  // Setting the same name again keeps the glyphs already compiled; the size, style and rotation
  // setters do likewise.
  if (name != m_faceName) {
    m_faceName = name;
    m_needsRebuild = true;
  }
  return true;
}

bool KxBitmapFont::SetPointSize(int points)
{
  if (points < 1 || points > 100) return false;
  if (points != m_pointSize) {
    m_pointSize = points;
    m_needsRebuild = true;
  }
  return true;
}

void KxBitmapFont::SetStyle(int flags)
{
  if (flags == m_style) return;
  m_style = flags;
  m_needsRebuild = true;
}

bool KxBitmapFont::SetRotated(bool rotated)
{
  if (rotated != m_rotated) {
    m_rotated = rotated;
    m_needsRebuild = true;
  }
  return true;
}

KxRenderContext* KxBitmapFont::SetRenderContext(KxRenderContext* context)
{
  // The old context is let go first, while its lists can still be reached. It is returned to the
  // caller, not destroyed.
  KxRenderContext* previous = ReleaseRenderContext();
  m_context = context;
  m_needsRebuild = true;
  return previous;
}

KxRenderContext* KxBitmapFont::ReleaseRenderContext()
{
  KxRenderContext* released = m_context;
  if (released) {
    delete m_face;
    m_face = nullptr;
    // Remembered so that the caller finds the same context current afterwards, or none if there
    // was none.
    KxRenderContext* current = KxGetCurrentRenderContext();
    // If the context cannot be made current, the lists are left to it and only the table's memory
    // is freed.
    bool ours = current == released || released->MakeCurrent();
    if (m_glyphs && ours) m_glyphs->DeleteDisplayLists();
    delete m_glyphs;
    m_glyphs = nullptr;
    if (current != released) {
      if (current)
        current->MakeCurrent();
      else
        KxReleaseCurrentRenderContext();
    }
  }
  m_context = nullptr;
  m_needsRebuild = true;
  return released;
}

bool KxBitmapFont::Create()
{
  if (!m_context || !m_context->IsCurrent()) return false;
  // Deleting the lists is allowed here because the context was just found to be current.
  DropGlyphs(true);
  // Text is laid out for 96 pixels per inch whatever the screen; the face name chooses
  // the installed font closest to it.
  unsigned flags = unsigned(m_style) & (KX_FONT_BOLD | KX_FONT_ITALIC | KX_FONT_UNDERLINE);
  KxFont font = KxCreateFont(96, ~m_faceName, m_pointSize * 10, 0, flags);
  if (!font.IsValid()) return false;
  platform::FontFace* face = new (std::nothrow) platform::FontFace;
  if (!face) return false;
  if (!face->Open(platform::Utf16ToUtf8(~font.fileName), -font.height)) {
    delete face;
    return false;
  }
  // The face stays in a local until the glyph table exists, so a failure frees it and m_face
  // remains null.
  m_glyphs = new (std::nothrow) KxBitmapGlyphCache(this);
  if (!m_glyphs) {
    delete face;
    return false;
  }
  m_face = face;
  const platform::FontMetrics& metrics = face->Metrics();
  // The ascent is kept without the internal leading, which GetLineHeight adds back on request.
  // Metrics of ascent 15, leading 3 and descent 4 give 12 and 4, so a line of 16, or 19 with
  // leading.
  m_ascent = metrics.ascent - metrics.internalLeading;
  m_descent = metrics.descent;
  m_internalLeading = metrics.internalLeading;
  m_maxCharWidth = metrics.maxAdvance;
  m_needsRebuild = false;
  return true;
}

// Having no glyph table counts as success. The table itself stays, and its glyphs are compiled
// again when next needed.
bool KxBitmapFont::DeleteDisplayLists()
{
  if (!m_glyphs) return true;
  if (!m_context || !m_context->IsCurrent()) return false;
  m_glyphs->DeleteDisplayLists();
  return true;
}

// Gate for the public measuring and drawing calls: the code behind it uses m_glyphs without a null
// test. It can run Create, so even a plain getter may need the context current.
bool KxBitmapFont::EnsureUsable()
{
  return !NeedsRebuild() || Create();
}

// False means that no glyph can be built at present and nothing should be cached. True with
// KX_GLYPH_MISSING is a final answer, which Lookup stores.
bool KxBitmapFont::BuildGlyph(char16_t code, KxBitmapGlyph* glyph)
{
  if (!m_face || !m_context || !m_context->IsCurrent()) return false;
  *glyph = KxBitmapGlyph();
  glyph->displayList = KX_GLYPH_MISSING;
  bool vertical = IsVertical();
  bool space = code == u' ';
  platform::MonoGlyph bitmap;
  // A space in vertical text takes the cell of 'j' and draws nothing.
  char32_t source = vertical && space ? U'j' : char32_t(code);
  if (!m_face->RenderGlyph(source, vertical && m_rotated, &bitmap)) return true;
  // The bits are cleared but the size stays, so the space still takes up its cell.
  if (vertical && space) bitmap.bits.assign(bitmap.bits.size(), 0);

  float xOrigin, yOrigin, xMove, yMove;
  if (!vertical) {
    // glBitmap subtracts the origin from the raster position, so a left bearing of 1 gives -1 and
    // shifts the bitmap one pixel right. With 12 rows, 8 of them above the baseline, yOrigin is 4
    // and four rows hang below.
    xOrigin = float(-bitmap.left);
    yOrigin = float(bitmap.rows - bitmap.top);
    xMove = float(bitmap.advanceX);
    yMove = 0.0f;
    glyph->width = ToExtent(bitmap.advanceX);
    glyph->height = ToExtent(m_ascent + m_internalLeading + m_descent);
  } else if (m_rotated) {
    xOrigin = float(-bitmap.left);
    yOrigin = float(bitmap.rows - bitmap.top);
    xMove = float(bitmap.advanceX);
    // Turned text always runs upwards, whichever sign the face reports for the advance.
    yMove = float(std::abs(bitmap.advanceY));
    glyph->width = ToExtent(bitmap.width);
    glyph->height = ToExtent(int(yMove));
  } else {
    // Upright letters centred in a column of the widest character that ends at the
    // raster position, each moving it up by its height and a small gap.
    int gap = int((m_ascent + m_descent) * 0.05 + 0.5);
    // A twentieth of the height rounds to 0 in small fonts: 9 pixels give 0.95, cut to 0. One
    // pixel keeps the letters apart.
    if (gap < 1) gap = 1;
    // For a 6 pixel letter and a widest character of 12 this is 6 + 3 - 1 = 8. The letter covers
    // the pixels 8 to 3 left of the raster position, leaving three free on each side of a column
    // that runs from 11 left to the position itself.
    xOrigin = float(bitmap.width + (m_maxCharWidth - bitmap.width) / 2 - 1);
    yOrigin = 0.0f;
    xMove = 0.0f;
    yMove = float(bitmap.rows + gap);
    glyph->width = ToExtent(bitmap.width);
    glyph->height = ToExtent(bitmap.rows + gap);
  }

  GLuint list = glGenLists(1);
  // The glyph keeps its extents but is stored as missing, so it still counts in measuring and is
  // skipped in drawing.
  if (list == 0) return true;
  GLint alignment = 4;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  // Glyph rows are read as padded to four bytes. The setting is client state that takes effect
  // while the list is compiled, so it is set before and the caller's value is put back after.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  static const GLubyte kNoBits[4] = {0, 0, 0, 0};
  // GL_COMPILE records without executing, so a glyph built in the middle of DrawString does not
  // move the raster position.
  glNewList(list, GL_COMPILE);
  glBitmap(bitmap.width, bitmap.rows, xOrigin, yOrigin, xMove, yMove,
           bitmap.bits.empty() ? kNoBits : bitmap.bits.data());
  glEndList();
  glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
  glyph->displayList = int(list);
  return true;
}

int KxBitmapFont::GetAscent()
{
  return EnsureUsable() ? m_ascent : 0;
}

int KxBitmapFont::GetDescent()
{
  return EnsureUsable() ? m_descent : 0;
}

int KxBitmapFont::GetInternalLeading()
{
  return EnsureUsable() ? m_internalLeading : 0;
}

int KxBitmapFont::GetMaxCharWidth()
{
  return EnsureUsable() ? m_maxCharWidth : 0;
}

int KxBitmapFont::GetLineHeight(bool withLeading)
{
  if (!EnsureUsable()) return 0;
  return m_ascent + m_descent + (withLeading ? m_internalLeading : 0);
}

// Callers must have passed EnsureUsable. This is the extent across the page: the sum of the glyph
// widths for horizontal text, one line's thickness for turned text, the widest column for stacked
// letters.
int KxBitmapFont::MeasureWidth(const KxString& text)
{
  int n = text.GetLength();
  if (!IsVertical()) {
    int width = 0;
    for (int i = 0; i < n; i++) width += m_glyphs->GetWidth(text[i]);
    return width;
  }
  if (m_rotated) return m_ascent + m_descent;
  // Stacked letters are centred in a column of this width, so narrow text still occupies all of
  // it.
  int width = m_maxCharWidth;
  for (int i = 0; i < n; i++) {
    int w = m_glyphs->GetWidth(text[i]);
    if (w > width) width = w;
  }
  return width;
}

int KxBitmapFont::MeasureHeight(const KxString& text)
{
  if (!IsVertical()) return m_ascent + m_descent;
  int height = 0;
  int n = text.GetLength();
  for (int i = 0; i < n; i++) height += m_glyphs->GetHeight(text[i]);
  return height;
}

int KxBitmapFont::GetTextWidth(const KxString& text)
{
  if (text.IsNull() || !EnsureUsable()) return 0;
  return MeasureWidth(text);
}

int KxBitmapFont::GetTextHeight(const KxString& text)
{
  if (text.IsNull() || !EnsureUsable()) return 0;
  return MeasureHeight(text);
}

KxIntSize2D KxBitmapFont::GetTextSize(const KxString& text)
{
  if (text.IsNull() || !EnsureUsable()) return KxIntSize2D(0, 0);
  return KxIntSize2D(MeasureWidth(text), MeasureHeight(text));
}

// Here x and y are the raster position and scale is the caller's units per pixel. Horizontal text
// with descent 4 and height 16 at y = 100 spans 96 to 112. Vertical text lies to the left of x and
// rises from y; turned text reaches past x by its descent.
KxRect KxBitmapFont::GetTextRect(float x, float y, const KxString& text, const float* scale)
{
  float sx = scale ? scale[0] : 1.0f, sy = scale ? scale[1] : 1.0f;
  KxIntSize2D size = GetTextSize(text);
  float w = float(size.width) * sx, h = float(size.height) * sy;
  if (!IsVertical()) {
    float d = float(m_descent) * sy;
    return KxRect(x, y - d, x + w, y + h - d);
  }
  KxRect rect(x - w, y, x, y + h);
  if (m_rotated) rect.Translate(float(m_descent) * sx, 0.0f);
  return rect;
}

// The limit is in pixels along the running direction, so heights are added up for vertical text.
int KxBitmapFont::FitText(const KxString& text, int limit, bool breakAtSpace, KxString* fitted)
{
  if (fitted) *fitted = KxString(u"");
  if (text.IsNull() || !EnsureUsable()) return 0;
  int n = text.GetLength();
  bool vertical = IsVertical();
  long long sum = 0;
  int count = 0, lastSpace = -1;
  // With glyphs 5 wide and a limit of 22, "ab cd" stops at count 4, since the fifth would make 25.
  // Breaking at spaces then goes back to 3, giving "ab ". A word without an earlier space is cut
  // where it overflows.
  for (; count < n; count++) {
    char16_t c = text[count];
    sum += vertical ? m_glyphs->GetHeight(c) : m_glyphs->GetWidth(c);
    if (sum > limit) break;
    if (c == u' ' && count > 0) lastSpace = count;
  }
  // A cut inside a word goes back to just after the last space, which the line keeps.
  if (breakAtSpace && lastSpace > 0 && count < n) count = lastSpace + 1;
  if (fitted) *fitted = text.Left(count);
  return count;
}

// Fills lines with the whole wrapped text but returns how many of them fit across the box; the
// caller picks which ones to show.
int KxBitmapFont::WrapText(const KxString& text, int boxWidth, int boxHeight, bool breakAtSpace,
                           KxStringArray& lines, int* thickness)
{
  lines.Free();
  if (thickness) *thickness = 0;
  if (text.IsNull() || !EnsureUsable()) return 0;
  bool vertical = IsVertical();
  int along = vertical ? boxHeight : boxWidth;
  int across = vertical ? boxWidth : boxHeight;
  int thick = 0;
  KxString rest = text;
  while (!rest.IsBlank()) {
    KxString line;
    int count = FitText(rest, along, breakAtSpace, &line);
    // Not even one character fits, so the remaining text would never get shorter and the loop
    // would not end.
    if (count < 1) break;
    if (!lines.Add(line)) break;
    int t = vertical ? MeasureWidth(line) : m_ascent + m_descent;
    if (t > thick) thick = t;
    rest = rest.Mid(count);
  }
  if (thickness) *thickness = thick;
  if (thick <= 0) return 0;
  int fit = across / thick;
  return fit < lines.GetCount() ? fit : lines.GetCount();
}

bool KxBitmapFont::DrawString(const KxString& text)
{
  if (!EnsureUsable() || text.IsBlank()) return false;
  int n = text.GetLength();
  // Stacked letters move the raster position upwards, so they are drawn last first.
  bool reverse = IsVertical() && !m_rotated;
  for (int k = 0; k < n; k++) {
    // For "AB" stacked, B is drawn at the starting position and A above it, so the text reads
    // downwards.
    int list = m_glyphs->GetDisplayList(text[reverse ? n - 1 - k : k]);
    if (list > 0) glCallList(GLuint(list));
  }
  return true;
}

bool KxBitmapFont::DrawTextAt(float x, float y, const KxString& text)
{
  if (!EnsureUsable()) return false;
  glRasterPos2f(x, y);
  return DrawString(text);
}

bool KxBitmapFont::DrawTextClipped(float x, float y, const KxString& text, int limit,
                                   bool breakAtSpace)
{
  KxString part;
  // When no character fits, nothing is drawn and the raster position is left alone.
  if (FitText(text, limit, breakAtSpace, &part) < 1) return false;
  return DrawTextAt(x, y, part);
}

bool KxBitmapFont::DrawText(float x, float y, const KxString& text, int hAlign, int vAlign,
                            int limit, const float* scale, bool clamp, bool autoContrast)
{
  if (!EnsureUsable()) return false;
  float sx = scale ? scale[0] : 1.0f, sy = scale ? scale[1] : 1.0f;
  KxString part = text;
  // A limit of -1 means unlimited; other negative values are refused.
  if (limit >= 0) {
    if (FitText(text, limit, false, &part) < 1) return false;
  } else if (limit != -1)
    return false;

  const float x0 = x, y0 = y;
  // The raster position is the left end of the baseline, so each alignment moves it from the given
  // point. Vertical centring uses half the ascent and ignores the descent.
  if (!IsVertical()) {
    if (hAlign == KX_ALIGN_HCENTER)
      x -= float(MeasureWidth(part)) * sx / 2.0f;
    else if (hAlign == KX_ALIGN_RIGHT)
      x -= float(MeasureWidth(part)) * sx;
    if (vAlign == KX_ALIGN_TOP)
      y -= float(m_ascent) * sy;
    else if (vAlign == KX_ALIGN_VCENTER)
      y -= float(m_ascent) * sy / 2.0f;
    else if (vAlign == KX_ALIGN_BOTTOM)
      y += float(m_descent) * sy;
  } else {
    // Vertical text lies left of its raster position and rises from it, so left alignment moves
    // right by the text's extent and top alignment moves down by its height. Bottom needs no
    // shift. Turned text has its descent on the right, so right alignment makes room for that.
    float w = float(MeasureWidth(part)), h = float(MeasureHeight(part));
    float across = m_rotated ? float(m_ascent) : w;
    if (hAlign == KX_ALIGN_LEFT)
      x += across * sx;
    else if (hAlign == KX_ALIGN_HCENTER)
      x += across * sx / 2.0f;
    else if (hAlign == KX_ALIGN_RIGHT && m_rotated)
      x -= float(m_descent) * sx;
    if (vAlign == KX_ALIGN_TOP)
      y -= h * sy;
    else if (vAlign == KX_ALIGN_VCENTER)
      y -= h * sy / 2.0f;
  }

  // This has to precede glRasterPos2f, which latches the current colour for the bitmaps that
  // follow. The pixel is read with x and y taken as window coordinates, and the chosen colour
  // stays set afterwards.
  if (autoContrast) {
    GLfloat rgb[3] = {0.0f, 0.0f, 0.0f};
    glReadPixels(ToPixel(x), ToPixel(y), 1, 1, GL_RGB, GL_FLOAT, rgb);
    float luminance = 0.2125f * rgb[0] + 0.7154f * rgb[1] + 0.0721f * rgb[2];
    // White has luminance 1 and gets black text; pure blue has only 0.0721 and gets white.
    if (luminance > 0.5f)
      glColor3f(0.0f, 0.0f, 0.0f);
    else
      glColor3f(1.0f, 1.0f, 1.0f);
  }
  // A raster position outside the viewport would drop the whole string.
  if (clamp) {
    // Only a coordinate that alignment pushed below zero is pulled back. Text 40 wide centred on x
    // = 10 starts at -10 and is moved to 1, whereas a negative x from the caller stays.
    if (x < 0.0f && !(x0 < 0.0f)) x = 1.0f;
    if (y < 0.0f && !(y0 < 0.0f)) y = 1.0f;
  }
  glRasterPos2f(x, y);
  return DrawString(part);
}

bool KxBitmapFont::DrawTextInRect(const KxRect& rect, const KxString& text, int hAlign, int vAlign,
                                  bool breakAtSpace, bool wrap, const float* scale)
{
  if (!EnsureUsable()) return false;
  float sx = scale ? scale[0] : 1.0f, sy = scale ? scale[1] : 1.0f;
  // Written as negations so that NaN is refused along with zero and negative scales, before the
  // divisions.
  if (!(sx > 0.0f) || !(sy > 0.0f)) return false;
  int boxWidth = ToPixel(rect.GetWidth() / sx);
  int boxHeight = ToPixel(rect.GetHeight() / sy);
  bool vertical = IsVertical();

  KxStringArray lines;
  int n = 0, thickness = 0;
  if (wrap) {
    n = WrapText(text, boxWidth, boxHeight, breakAtSpace, lines, &thickness);
    if (n < 1) return false;
  } else {
    KxString line;
    if (FitText(text, vertical ? boxHeight : boxWidth, breakAtSpace, &line) < 1) return false;
    thickness = vertical ? MeasureWidth(line) : MeasureHeight(line);
    // A single line may be cut along its length, but one too thick for the box is not drawn at
    // all.
    if (thickness > (vertical ? boxWidth : boxHeight)) return false;
    if (!lines.Add(line)) return false;
    n = 1;
  }
  int total = lines.GetCount();
  // Depth of the lines that will be shown, in the caller's units.
  float block = float(n * thickness) * (vertical ? sx : sy);
  int first = 0;
  bool ok = true;

  if (!vertical) {
    float x = rect.x0;
    if (hAlign == KX_ALIGN_HCENTER)
      x = (rect.x0 + rect.x1) / 2.0f;
    else if (hAlign == KX_ALIGN_RIGHT)
      x = rect.x1;
    float y = rect.y1;
    if (vAlign == KX_ALIGN_VCENTER)
      y = (rect.y0 + rect.y1) / 2.0f + block / 2.0f;
    else if (vAlign == KX_ALIGN_BOTTOM) {
      y = rect.y0 + block;
      // Bottom alignment shows the end of the text: with five lines and room for three, drawing
      // starts at index 2.
      first = total - n;
    }
    for (int i = first; i < first + n; i++) {
      // The lines are already cut, hence no limit. DrawText stands before ok so that one failed
      // line does not keep the rest from being drawn.
      ok = DrawText(x, y, lines[i], hAlign, KX_ALIGN_TOP, -1, scale) && ok;
      y -= float(thickness) * sy;
    }
  } else {
    float x = rect.x0;
    float y = rect.y1;
    if (hAlign == KX_ALIGN_HCENTER)
      x = (rect.x0 + rect.x1) / 2.0f - block / 2.0f;
    else if (hAlign == KX_ALIGN_RIGHT) {
      x = rect.x1 - block;
      first = total - n;
    }
    if (vAlign == KX_ALIGN_VCENTER)
      y = (rect.y0 + rect.y1) / 2.0f;
    else if (vAlign == KX_ALIGN_BOTTOM)
      y = rect.y0;
    // Each line is a column here, and columns advance to the right. Right alignment keeps the last
    // ones, as bottom alignment does for horizontal text.
    for (int i = first; i < first + n; i++) {
      ok = DrawText(x, y, lines[i], KX_ALIGN_LEFT, vAlign, -1, scale) && ok;
      x += float(thickness) * sx;
    }
  }
  return ok;
}
