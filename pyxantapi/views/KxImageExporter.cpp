/*
 * Renders a view into an off-screen context and hands the picture out as a file, an image object
 * or clipboard data. AttachView builds that context and swaps it into the view, keeping the view's
 * own context, size and flipbook state for DetachView to put back. Render draws the view; in
 * bitmap mode it then reads the pixels into the memory bitmap and paints the captions there, while
 * in p-buffer mode the picture stays in the context until CopyToImage captures it. SaveImage and
 * CopyToClipboard use the picture already there unless told to render first.
 */
#include "KxImageExporter.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <new>
#include <utility>

#include "KxDrawContext.h"
#include "KxExportBuffer.h"
#include "KxFlipbookAnimation.h"
#include "KxFont.h"
#include "KxOGLExtensions.h"
#include "KxRGBImage.h"
#include "KxRenderContextWin.h"
#include "KxView.h"
#include "platform/Fonts.h"
#include "platform/Text.h"

namespace {

KxClipboardImageHandler& kximgexp_ClipboardHandler()
{
  // Built on first use, so a handler can be installed even while other static objects are still
  // being constructed.
  static KxClipboardImageHandler handler;
  return handler;
}

// The memory bitmap seen top-down, with every write clipped to it.
struct kximgexp_Canvas {
  unsigned char* bits;
  long long width;
  long long height;
  long long stride;

  void Put(long long x, long long y, const unsigned char* rgb) const
  {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    // Memory starts with the bottom row and holds BGR: in a canvas 100 rows high, y = 0 lands 99
    // strides in.
    unsigned char* p = bits + (height - 1 - y) * stride + x * 3;
    p[0] = rgb[2];
    p[1] = rgb[1];
    p[2] = rgb[0];
  }
  void Fill(long long x0, long long y0, long long x1, long long y1, const unsigned char* rgb) const
  {
    // x1 and y1 are exclusive. Clamping before the loops keeps a huge or far-off rectangle from
    // costing time; one wholly outside leaves an empty range.
    x0 = std::max(x0, 0LL);
    y0 = std::max(y0, 0LL);
    x1 = std::min(x1, width);
    y1 = std::min(y1, height);
    for (long long y = y0; y < y1; y++)
      for (long long x = x0; x < x1; x++) Put(x, y, rgb);
  }
};

// Code points of a UTF-16 text; a lone surrogate stands for itself.
std::vector<char32_t> kximgexp_CodePoints(const KxString& text)
{
  std::vector<char32_t> codes;
  const int n = text.GetLength();
  for (int i = 0; i < n; i++) {
    char32_t c = text[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      // For example 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, and the extra step of
      // i skips the low half.
      c = 0x10000 + ((c - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
      i++;
    }
    codes.push_back(c);
  }
  return codes;
}

}  // namespace

KxClipboardImageHandler KxSetClipboardImageHandler(KxClipboardImageHandler handler)
{
  // The old handler is taken out before the new one goes in, so the caller can restore it later.
  KxClipboardImageHandler previous = std::move(kximgexp_ClipboardHandler());
  kximgexp_ClipboardHandler() = std::move(handler);
  return previous;
}

KxImageExporter::KxImageExporter()
{
  // May stay null. UsesBitmap and GetUsePBuffer then both return false, and CreateOffscreenRC
  // reports the allocation error.
  m_buffer = KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxExportBuffer;
}

KxImageExporter::~KxImageExporter()
{
  // The order matters: the view gets its own context back before the off-screen one is deleted,
  // and releasing that one still uses the buffer, which therefore goes last.
  DetachView();
  ReleaseOffscreenRC();
  delete m_buffer;
}

bool KxImageExporter::UsesBitmap() const
{
  return m_buffer && !m_buffer->GetUsePBuffer();
}

// Rebuilds no context: the flag picks the kind of target the next time CreateOffscreenRC runs.
void KxImageExporter::SetUsePBuffer(bool use)
{
  if (m_buffer) m_buffer->SetUsePBuffer(use);
}

bool KxImageExporter::GetUsePBuffer() const
{
  return m_buffer && m_buffer->GetUsePBuffer();
}

void KxImageExporter::GetImageSize(int* width, int* height) const
{
  if (width) *width = m_width;
  if (height) *height = m_height;
}

KxDIBSection* KxImageExporter::GetDIBSection()
{
  return UsesBitmap() ? m_buffer : nullptr;
}

// ---------------------------------------------------------------------------------------
// Attaching a view

bool KxImageExporter::AttachView(KxView* view)
{
  if (m_view) DetachView();
  if (!view) return false;
  KxDrawContext* dc = view->GetDrawContext();
  KxRenderContext* own = dc ? dc->GetRenderContext() : nullptr;
  // A p-buffer is asked for only where the view's own context says it can have one.
  if (GetUsePBuffer() && own && !KxOGLExtensions::IsPBufferSupported(own->GetExtensions()))
    SetUsePBuffer(false);
  // Must come before CreateOffscreenRC, which sizes either kind of target by these two fields.
  if (m_useViewSize) view->GetWindowSize(&m_width, &m_height);
  if (!CreateOffscreenRC())
    return SetError(KX_LOC("KxImageExporter::AttachView()"), KX_ERR_OFFSCREEN_CONTEXT_CREATE, u"");

  KxFlipbookAnimation* flipbook = dc ? dc->GetFlipbookAnimation() : nullptr;
  m_savedFlipbook = flipbook && flipbook->IsEnabled();
  // The window size is read before the context and viewport change, so DetachView can restore it.
  // m_view is set only at the end, so a failed attach leaves the view as it was.
  view->GetWindowSize(&m_savedWidth, &m_savedHeight);
  m_savedContext = view->SetRenderContext(m_offscreen);
  // A view without a draw context hands the context straight back: it keeps none.
  if (m_savedContext == m_offscreen) m_savedContext = nullptr;
  view->SetViewport(0, 0, m_width, m_height);
  m_view = view;
  return true;
}

bool KxImageExporter::DetachView()
{
  if (!m_view) return false;
  KxRenderContext* saved = m_savedContext;
  // The view's SetRenderContext is given only the window kind of context; a saved context of
  // another kind goes back through the draw context. With nothing saved, the view is given null so
  // that it lets go of the off-screen context.
  KxRenderContextWin* savedWin = dynamic_cast<KxRenderContextWin*>(saved);
  KxDrawContext* dc = m_view->GetDrawContext();
  if (saved && !savedWin && dc)
    dc->SetRenderContext(saved);
  else
    m_view->SetRenderContext(savedWin);
  if (saved) {
    m_view->SetViewport(0, 0, m_savedWidth, m_savedHeight);
    KxFlipbookAnimation* flipbook = dc ? dc->GetFlipbookAnimation() : nullptr;
    if (flipbook) flipbook->SetEnabled(saved, m_savedFlipbook);
    // A flipbook that was on is updated again, after its own context and viewport are back.
    if (m_savedFlipbook) {
      m_view->Touch();
      m_view->GetAnimationControl()->UpdateFlipbookAnimation(true, false);
    }
  }
  m_savedContext = nullptr;
  m_view = nullptr;
  m_savedFlipbook = false;
  return true;
}

bool KxImageExporter::SetImageSize(int width, int height)
{
  if (width <= 0 || height <= 0)
    return SetError(KX_LOC("KxImageExporter::SetImageSize()"), KX_ERR_PARAM_RANGE,
                    "Image dimensions cannot be negative");
  // An explicit size ends following the view; otherwise the next AttachView would overwrite it.
  // This holds even when the size is unchanged and the context is kept.
  m_useViewSize = false;
  if (width == m_width && height == m_height) return true;
  m_width = width;
  m_height = height;
  if (!m_view) return true;
  // DetachView clears m_view, so the pointer is kept here for attaching again. If that fails, the
  // view stays detached with its own context.
  KxView* view = m_view;
  DetachView();
  return AttachView(view);
}

bool KxImageExporter::SetUseViewSize(bool use)
{
  if (use == m_useViewSize) return true;
  // Switching on takes effect in AttachView, which reads the view's size; switching off keeps the
  // last size used.
  m_useViewSize = use;
  if (!m_view) return true;
  KxView* view = m_view;
  DetachView();
  return AttachView(view);
}

// ---------------------------------------------------------------------------------------
// The off-screen context

bool KxImageExporter::CreateOffscreenRC()
{
  if (m_offscreen) ReleaseOffscreenRC();
  if (!m_buffer) return SetAllocError(KX_LOC("KxImageExporter::CreateOffscreenRC()"));
  return m_buffer->GetUsePBuffer() ? CreatePBufferTarget() : CreateBitmapTarget();
}

// The p-buffer context makes its own helper context, so no helper window is needed.
// A context that fails stays as the off-screen context to keep its detailed error.
bool KxImageExporter::CreatePBufferTarget()
{
  const KxString where = KX_LOC("KxImageExporter::CreateOffscreenRC()");
  KxRenderContextWin* context =
      KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxRenderContextWin;
  if (!context) {
    m_buffer->Free();
    return SetAllocError(where);
  }
  // The exporter owns this context and deletes it itself in ReleaseOffscreenRC.
  context->SetAutoDelete(false);
  m_offscreen = context;
  if (!context->CreatePBuffer(m_width, m_height))
    return SetError(where, KX_ERR_OFFSCREEN_CONTEXT_CREATE,
                    "Creation of p-buffer failed. (error code: %u)",
                    unsigned(context->GetErrorCode()));
  return true;
}

bool KxImageExporter::CreateBitmapTarget()
{
  if (!m_buffer->Create(m_width, m_height)) {
    m_buffer->Free();
    return false;
  }
  KxRenderContextWin* context =
      KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxRenderContextWin;
  if (!context) {
    m_buffer->Free();
    return SetAllocError(KX_LOC("KxImageExporter::CreateOffscreenRC()"));
  }
  context->SetAutoDelete(false);
  m_offscreen = context;
  if (!context->Create(m_width, m_height, 32, 24)) {
    m_buffer->Free();
    return false;
  }
  m_buffer->SetDeviceContext(context->GetDeviceContext());
  return true;
}

bool KxImageExporter::ReleaseOffscreenRC()
{
  // False here means only that there was nothing to release.
  if (!m_offscreen) return false;
  // The attached view draws through this context: it must have its own back first.
  if (m_view) DetachView();
  m_offscreen->Destroy();
  delete m_offscreen;
  m_offscreen = nullptr;
  if (m_buffer) m_buffer->Free();
  return true;
}

// ---------------------------------------------------------------------------------------
// Drawing and handing out the picture

bool KxImageExporter::ReadBitmap()
{
  if (!m_offscreen || !m_buffer || !m_buffer->HasBitmap()) return false;
  const KxBitmapInfoHeader& header = m_buffer->GetHeader();
  int surfaceWidth = 0, surfaceHeight = 0;
  // The read below copies the bitmap's full width and height, so the surface must match it
  // exactly.
  if (!m_offscreen->GetSurfaceSize(&surfaceWidth, &surfaceHeight) || surfaceWidth != header.width ||
      surfaceHeight != header.height)
    return false;
  if (!m_offscreen->MakeCurrent()) return false;
  glFinish();
  // BGR rows padded to 4 bytes are the section's own layout.
  GLint alignment = 4, rowLength = 0, skipRows = 0, skipPixels = 0;
  // The pack settings belong to the context, so they are saved and put back around the read. With
  // alignment 4, a row 5 pixels wide takes 15 bytes padded to 16.
  glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
  glGetIntegerv(GL_PACK_ROW_LENGTH, &rowLength);
  glGetIntegerv(GL_PACK_SKIP_ROWS, &skipRows);
  glGetIntegerv(GL_PACK_SKIP_PIXELS, &skipPixels);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  glPixelStorei(GL_PACK_SKIP_ROWS, 0);
  glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
  glReadPixels(0, 0, header.width, header.height, GL_BGR, GL_UNSIGNED_BYTE, m_buffer->GetBits());
  glPixelStorei(GL_PACK_ALIGNMENT, alignment);
  glPixelStorei(GL_PACK_ROW_LENGTH, rowLength);
  glPixelStorei(GL_PACK_SKIP_ROWS, skipRows);
  glPixelStorei(GL_PACK_SKIP_PIXELS, skipPixels);
  return glGetError() == GL_NO_ERROR;
}

bool KxImageExporter::Render(KxRGBImage* image)
{
  if (!m_view) return false;
  m_view->Draw(false, false);
  // A picture that could not be read back must not pass for the new one.
  if (UsesBitmap() && !ReadBitmap()) return false;
  // Captions are written into the bitmap's bytes, so they must follow the read-back, which would
  // overwrite them. In p-buffer mode DrawCaption returns at once and none appear.
  if (!m_headerText.IsBlank()) DrawCaption(false, m_headerText, m_headerAlignment);
  if (!m_footerText.IsBlank()) DrawCaption(true, m_footerText, m_footerAlignment);
  return image ? CopyToImage(image) : true;
}

void KxImageExporter::DrawCaption(bool bottom, const KxString& text, int alignment)
{
  if (!m_view || !UsesBitmap() || !m_buffer->HasBitmap()) return;
  const KxBitmapInfoHeader& header = m_buffer->GetHeader();
  const kximgexp_Canvas canvas{m_buffer->GetBits(), header.width, header.height,
                               KxDIBSection::BytesPerLine(header.width, 24)};
  const KxViewSettings& settings = m_view->GetViewSettings();
  const unsigned char* textColor = settings.GetDrawSettings().GetTextColor();
  const unsigned char* backColor = settings.GetBackground().GetCenterColor();

  // The size scales with the image width. It is capped (in double, before the integer
  // conversion) at letters twice the larger image side: bigger ones only cost memory.
  const double maxPixels = std::min(2.0 * std::max(header.width, header.height), 16384.0);
  // Pixels to tenths of a point at 96 dpi: an image of 1000 by 500 caps letters at 2000 pixels,
  // which is 15000 tenths.
  const double maxTenths = maxPixels * 720.0 / 96.0;
  // A caption size of 10 gives 100 tenths at width 656 and 200 at width 1312. The clamp below
  // bounds negative sizes as well.
  double tenths = header.width / 656.0 * m_captionSize * 10.0;
  tenths = std::max(-maxTenths, std::min(maxTenths, tenths));
  KxFont font = KxCreateFont(96, u"Arial", int(tenths), 0, 0);
  // Only a negative height is accepted; its magnitude is the size the face is opened with.
  if (!font.IsValid() || font.height >= 0) return;
  platform::FontFace face;
  if (!face.Open(platform::Utf16ToUtf8(~font.fileName), -font.height)) return;
  const platform::FontMetrics& metrics = face.Metrics();

  // The line keeps pointers into this cache, which works because a std::map does not move its
  // elements when others are inserted.
  std::map<char32_t, platform::MonoGlyph> cache;
  std::vector<const platform::MonoGlyph*> line;
  long long textWidth = 0;
  for (char32_t code : kximgexp_CodePoints(text)) {
    auto found = cache.find(code);
    if (found == cache.end()) {
      platform::MonoGlyph glyph;
      // A glyph that cannot be rendered is cached as an empty default, so it is not tried again
      // for each repeat.
      if (!face.RenderGlyph(code, false, &glyph)) glyph = platform::MonoGlyph();
      found = cache.emplace(code, std::move(glyph)).first;
    }
    line.push_back(&found->second);
    textWidth += found->second.advanceX;
  }

  // Unknown alignments fall back to the left edge. Text wider than the image gives a negative
  // start, centred text of 140 in a width of 100 starting at -20, and the canvas clips both ends.
  long long x = 0;
  if (alignment == ALIGN_CENTER)
    x = (canvas.width - textWidth) / 2;
  else if (alignment == ALIGN_RIGHT)
    x = canvas.width - textWidth;
  const long long cellHeight = metrics.ascent + metrics.descent;
  const long long top = bottom ? canvas.height - cellHeight : 0;
  // The text cell is filled with the background colour, as opaque text is.
  canvas.Fill(x, top, x + textWidth, top + cellHeight, backColor);
  const long long baseline = top + metrics.ascent;
  for (const platform::MonoGlyph* glyph : line) {
    const long long left = x + glyph->left;
    // Glyph rows are padded to 32 bits: a width of 33 takes 8 bytes.
    const long long rowBytes = ((glyph->width + 31) / 32) * 4;
    // A glyph wholly outside is not drawn, but x still advances past it below.
    const bool outside = left + glyph->width <= 0 || left >= canvas.width;
    for (int r = 0; r < glyph->rows && !outside; r++) {
      // Glyph rows are stored bottom first. With 10 rows and top 8, row 0 lands one below the
      // baseline and row 9 eight above it.
      const long long y = baseline - glyph->top + (glyph->rows - 1 - r);
      if (y < 0 || y >= canvas.height) continue;
      const uint8_t* row = glyph->bits.data() + r * rowBytes;
      // The leftmost pixel is the highest bit: column 9 is mask 0x40 of byte 1.
      for (int c = 0; c < glyph->width; c++)
        if (row[c / 8] & (0x80 >> (c % 8))) canvas.Put(left + c, y, textColor);
    }
    x += glyph->advanceX;
  }
}

bool KxImageExporter::CopyToImage(KxRGBImage* image)
{
  if (!m_view || !image) return false;
  if (UsesBitmap()) return image->Set(m_buffer);
  // In p-buffer mode the pixels exist only in the off-screen context, which must be current to be
  // captured.
  if (!m_offscreen || !m_offscreen->MakeCurrent()) return false;
  return image->CaptureFramebuffer(KxIntPair(0, 0), KxIntPair(m_width, m_height), true);
}

bool KxImageExporter::SaveImage(int format, const KxString& fileName, bool renderFirst,
                                KxRGBImage* image)
{
  // Format and name are remembered even if the save then fails.
  m_imageFormat = format;
  m_fileName = fileName;
  if (!m_view) return false;
  if (renderFirst && !Render(nullptr)) return false;
  // The bitmap is written directly, so on this path a passed image is not filled; on the other
  // path it receives the picture as well.
  if (UsesBitmap() && format == KxRGBImage::FILE_BMP) return m_buffer->Save(fileName);
  KxRGBImage local;
  KxRGBImage* target = image ? image : &local;
  if (!CopyToImage(target)) return false;
  return target->Save(format, fileName);
}

bool KxImageExporter::CopyToClipboard(bool renderFirst)
{
  if (!m_view) return false;
  if (renderFirst && !Render(nullptr)) return false;
  std::vector<unsigned char> packed;
  if (UsesBitmap()) {
    packed = m_buffer->MakePackedDIB();
  } else {
    // A p-buffer has no bitmap to pack, so the picture passes through a temporary image and
    // section.
    KxRGBImage image;
    KxDIBSection section;
    if (!CopyToImage(&image) || !section.SetFromImage(&image)) return false;
    packed = section.MakePackedDIB();
  }
  if (packed.empty()) return false;
  const KxClipboardImageHandler& handler = kximgexp_ClipboardHandler();
  // With no handler installed the copy counts as failed.
  return handler ? handler(packed) : false;
}

// ---------------------------------------------------------------------------------------
// Captions

void KxImageExporter::SetHeaderText(const KxString& text, int alignment)
{
  // Only stored here; the text shows from the next Render on, and blank text draws no caption.
  m_headerText = text;
  m_headerAlignment = alignment;
}

void KxImageExporter::SetFooterText(const KxString& text, int alignment)
{
  m_footerText = text;
  m_footerAlignment = alignment;
}

KxString KxImageExporter::GetHeaderText(int* alignment) const
{
  if (alignment) *alignment = m_headerAlignment;
  return m_headerText;
}

KxString KxImageExporter::GetFooterText(int* alignment) const
{
  if (alignment) *alignment = m_footerAlignment;
  return m_footerText;
}
