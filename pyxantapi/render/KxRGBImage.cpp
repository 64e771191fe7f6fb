/*
 * Holds a picture as tightly packed rows of pixels, usually 3 or 4 bytes each, and converts,
 * transforms, captures, loads and saves it. m_data, m_size and m_bytesPerPixel belong together,
 * since row offsets and buffer sizes are computed from them. Remap and SetBytesPerPixel fill a
 * separate buffer and hand it to Adopt, while the Set methods take the old buffer out with
 * TakePixels and reuse it through AllocFrom when the byte count matches. Load passes bitmaps
 * through Set, and Append combines Insert with assignment. Replacing or dropping the buffer also
 * raises m_changeCount.
 */
#include "KxRGBImage.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <cstring>
#include <exception>
#include <new>
#include <vector>

#include "KxDIBSection.h"
#include "KxErrorCodes.h"
#include "KxFile.h"
#include "KxImageGIF.h"
#include "KxImageImpExp.h"

// Zero bytes still allocate one, so a null answer means only a refused size or a lack of memory.
// The caller frees the result with delete[].
unsigned char* KxAllocImageBytes(long long bytes)
{
  if (bytes < 0 || bytes > KxRGBImage::kMaxDataSize) return nullptr;
  return new (std::nothrow) unsigned char[bytes > 0 ? static_cast<size_t>(bytes) : 1];
}

namespace {

// width x height x bytes per pixel, bounded before the last product: sizes whose bytes
// would pass the largest buffer answer one more than it, which every allocation refuses,
// instead of overflowing (INT_MAX x INT_MAX pixels of 4 bytes pass 64 bits).
long long Bytes(int width, int height, int bytesPerPixel)
{
  // The same product serves as a row offset when a row number is passed as height: row 2 of a
  // 640-pixel, 3-byte image starts at byte 3840. Two ints multiplied as long long cannot overflow.
  const long long pixels = static_cast<long long>(width) * height;
  if (bytesPerPixel > 1 && (pixels > KxRGBImage::kMaxDataSize / bytesPerPixel ||
                            pixels < -KxRGBImage::kMaxDataSize / bytesPerPixel))
    return KxRGBImage::kMaxDataSize + 1;
  return pixels * bytesPerPixel;
}

}  // namespace

KxRGBImage::KxRGBImage() : KxRGBImage(3)
{
  SetClassName("KxRGBImage");
}

KxRGBImage::KxRGBImage(int bytesPerPixel) : m_bytesPerPixel(bytesPerPixel) {}

KxRGBAImage::KxRGBAImage() : KxRGBImage(4)
{
  SetClassName("KxRGBAImage");
}

// The pixel size is copied first because Set refuses a source whose pixel size differs.
KxRGBImage::KxRGBImage(const KxRGBImage& other)
    : KxDataImageEntry(),
      KxErrorBase(),
      m_id(other.m_id),
      m_name(other.m_name),
      m_origin(other.m_origin),
      m_bytesPerPixel(other.m_bytesPerPixel)
{
  SetClassName(other.m_bytesPerPixel == 4 ? "KxRGBAImage" : "KxRGBImage");
  // A copy of an empty image is empty, without the "no data" error Set would record.
  if (other.m_data) Set(&other);
  // Set has raised the counter while copying; a new object starts from 0.
  m_changeCount = 0;
}

// Pixels are taken over only between images of the same pixel size. An empty source of that size
// empties this image.
KxRGBImage& KxRGBImage::operator=(const KxRGBImage& other)
{
  if (this == &other) return *this;
  m_id = other.m_id;
  m_name = other.m_name;
  m_origin = other.m_origin;
  if (other.m_data)
    Set(&other);
  else if (other.m_bytesPerPixel == m_bytesPerPixel)
    DropPixels();
  return *this;
}

KxRGBImage::~KxRGBImage()
{
  delete[] m_data;
  m_data = nullptr;
  m_changeCount++;
}

// Compares pixels, size and pixel size; id, name and origin do not count. Two images without
// pixels are equal whatever their sizes.
bool KxRGBImage::operator==(const KxRGBImage& other) const
{
  if (!m_data && !other.m_data) return true;
  if (!m_data || !other.m_data) return false;
  if (m_size != other.m_size || m_bytesPerPixel != other.m_bytesPerPixel) return false;
  return std::memcmp(m_data, other.m_data, static_cast<size_t>(GetDataSize())) == 0;
}

long long KxRGBImage::GetDataSize() const
{
  return Bytes(m_size.first, m_size.second, m_bytesPerPixel);
}

// Nothing is checked here: the image must have pixels, and x and y must lie inside it. Components
// that a narrower pixel lacks keep the default of KxColor3ub.
KxColor3ub KxRGBImage::GetPixel(int x, int y) const
{
  KxColor3ub c;
  const unsigned char* p = m_data + Bytes(m_size.first, y, m_bytesPerPixel) +
                           static_cast<long long>(x) * m_bytesPerPixel;
  c.r = p[0];
  if (m_bytesPerPixel > 1) c.g = p[1];
  if (m_bytesPerPixel > 2) c.b = p[2];
  return c;
}

void KxRGBImage::SetPixel(int x, int y, unsigned char r, unsigned char g, unsigned char b)
{
  unsigned char* p = m_data + Bytes(m_size.first, y, m_bytesPerPixel) +
                     static_cast<long long>(x) * m_bytesPerPixel;
  p[0] = r;
  if (m_bytesPerPixel > 1) p[1] = g;
  if (m_bytesPerPixel > 2) p[2] = b;
  m_changeCount++;
}

void KxRGBImage::SetAlpha(int x, int y, unsigned char alpha)
{
  if (m_bytesPerPixel != 4) return;
  m_data[Bytes(m_size.first, y, 4) + static_cast<long long>(x) * 4 + 3] = alpha;
}

// Images without an alpha channel answer 255, fully opaque, so callers need not ask for the pixel
// size first.
unsigned char KxRGBImage::GetAlpha(int x, int y) const
{
  if (m_bytesPerPixel != 4) return 255;
  return m_data[Bytes(m_size.first, y, 4) + static_cast<long long>(x) * 4 + 3];
}

void KxRGBImage::Fill(unsigned char r, unsigned char g, unsigned char b)
{
  if (!m_data) return;
  const long long n = static_cast<long long>(m_size.first) * m_size.second;
  unsigned char* p = m_data;
  for (long long i = 0; i < n; i++, p += m_bytesPerPixel) {
    p[0] = r;
    p[1] = g;
    p[2] = b;
    if (m_bytesPerPixel == 4) p[3] = 255;
  }
  m_changeCount++;
}

void KxRGBImage::DropPixels()
{
  delete[] m_data;
  m_data = nullptr;
  m_size.Set(0, 0);
  m_changeCount++;
}

// Takes ownership of data, which must come from new[] and hold width x height pixels of the
// current m_bytesPerPixel. The old buffer is freed, so data must not be that buffer.
void KxRGBImage::Adopt(unsigned char* data, int width, int height)
{
  delete[] m_data;
  m_data = data;
  m_size.Set(width, height);
  m_changeCount++;
}

// Moves the buffer out and leaves the image empty. If nobody reuses the spare, its unique_ptr
// frees it, so a Set that fails later ends with an empty image and no leak.
KxRGBImage::Spare KxRGBImage::TakePixels()
{
  // The byte count has to be read before m_size is cleared, as GetDataSize depends on it.
  Spare spare{std::unique_ptr<unsigned char[]>(m_data), GetDataSize()};
  m_data = nullptr;
  m_size.Set(0, 0);
  m_changeCount++;
  return spare;
}

// Meant to follow TakePixels: m_data is overwritten without being freed, so it must be null here.
// Only the byte count has to match, so a 4x2 buffer also serves a 2x4 picture.
bool KxRGBImage::AllocFrom(Spare& spare, int width, int height, bool clear)
{
  if (!spare.data || spare.bytes != Bytes(width, height, m_bytesPerPixel))
    return Alloc(width, height, clear);
  m_changeCount++;
  m_data = spare.data.release();
  m_size.Set(width, height);
  if (clear) std::memset(m_data, 0, static_cast<size_t>(spare.bytes));
  return true;
}

// An unchanged size keeps the buffer and, without clear, its contents. A zero width or height
// succeeds with a size but no buffer, so callers that need pixels test m_data as well. Negative
// sizes fail and leave the picture alone, whereas a failed allocation leaves it empty.
bool KxRGBImage::Alloc(int width, int height, bool clear)
{
  m_changeCount++;
  if (width < 0 || height < 0) return false;
  if (m_size.first != width || m_size.second != height || (!m_data && width > 0 && height > 0)) {
    DropPixels();
    if (width > 0 && height > 0) {
      m_data = KxAllocImageBytes(Bytes(width, height, m_bytesPerPixel));
      if (!m_data) return SetAllocError(KX_LOC("KxRGBImage::Alloc()"));
    }
    m_size.Set(width, height);
  }
  if (clear && m_data) std::memset(m_data, 0, static_cast<size_t>(GetDataSize()));
  return true;
}

void KxRGBImage::Free()
{
  DropPixels();
}

bool KxRGBImage::SetRGBData(const unsigned char* data, int width, int height)
{
  m_bytesPerPixel = 3;
  if (!Alloc(width, height, false)) return false;
  // With null data only the buffer is prepared and its contents stay as they are.
  if (m_data && data) std::memcpy(m_data, data, static_cast<size_t>(GetDataSize()));
  return true;
}

bool KxRGBImage::SetRGBAData(const unsigned char* data, int width, int height)
{
  // Alloc compares just width and height and would keep a 3-byte buffer of the same size: 100x100
  // pixels have 30000 bytes there but need 40000 here.
  if (m_bytesPerPixel != 4) DropPixels();
  m_bytesPerPixel = 4;
  if (!Alloc(width, height, false)) return false;
  if (m_data && data) std::memcpy(m_data, data, static_cast<size_t>(GetDataSize()));
  return true;
}

// Converts the picture between 3 and 4 bytes per pixel; added alpha is 255, and alpha is lost on
// the way down. An empty image only notes the new pixel size, and other values than 3 and 4 are
// ignored. When the allocation fails, the old pixels and pixel size remain.
void KxRGBImage::SetBytesPerPixel(int bytesPerPixel)
{
  m_changeCount++;
  if (bytesPerPixel != 3 && bytesPerPixel != 4) return;
  if (!m_data || bytesPerPixel == m_bytesPerPixel) {
    if (!m_data) m_bytesPerPixel = bytesPerPixel;
    return;
  }
  const long long n = static_cast<long long>(m_size.first) * m_size.second;
  unsigned char* target = KxAllocImageBytes(n * bytesPerPixel);
  if (!target) {
    SetAllocError(KX_LOC("KxRGBImage::SetBytesPerPixel()"));
    return;
  }
  for (long long i = 0; i < n; i++) {
    const unsigned char* s = m_data + i * m_bytesPerPixel;
    unsigned char* t = target + i * bytesPerPixel;
    t[0] = s[0];
    t[1] = s[1];
    t[2] = s[2];
    if (bytesPerPixel == 4) t[3] = 255;
  }
  // Changed only after the loop, which still steps through the source with the old pixel size.
  m_bytesPerPixel = bytesPerPixel;
  Adopt(target, m_size.first, m_size.second);
}

// The flips and turns: mode 0 vertical flip, 1 horizontal flip, 2 quarter turn clockwise,
// 3 half turn, 4 quarter turn counter-clockwise. Each builds a new buffer so a failed
// allocation leaves the old picture.
bool KxRGBImage::Remap(const char* function, bool swapSides, int mode)
{
  const int w = m_size.first, h = m_size.second, b = m_bytesPerPixel;
  if (!m_data || w <= 0 || h <= 0) {
    // With nothing to turn, the vertical flip counts as done, while the other modes record an
    // error.
    if (mode == 0) return true;
    return SetAllocError(KX_LOC(function));
  }
  unsigned char* target = KxAllocImageBytes(GetDataSize());
  if (!target) return SetAllocError(KX_LOC(function));
  // A quarter turn exchanges the sides, so target rows are h pixels long. In a 3x2 image, mode 2
  // sends pixel (0, 0) to (0, 2) of the 2x3 result: with row 0 at the bottom, the lower left
  // corner becomes the upper left one.
  const int tw = swapSides ? h : w;
  for (int y = 0; y < h; y++) {
    for (int x = 0; x < w; x++) {
      int tx = x, ty = y;
      switch (mode) {
        case 0:
          ty = h - 1 - y;
          break;
        case 1:
          tx = w - 1 - x;
          break;
        case 2:
          tx = y;
          ty = w - 1 - x;
          break;
        case 3:
          tx = w - 1 - x;
          ty = h - 1 - y;
          break;
        default:
          tx = h - 1 - y;
          ty = x;
          break;
      }
      std::memcpy(target + Bytes(tw, ty, b) + static_cast<long long>(tx) * b,
                  m_data + Bytes(w, y, b) + static_cast<long long>(x) * b, b);
    }
  }
  Adopt(target, tw, swapSides ? w : h);
  return true;
}

bool KxRGBImage::FlipVertical()
{
  return Remap("KxRGBImage::FlipVertical()", false, 0);
}
bool KxRGBImage::FlipHorizontal()
{
  return Remap("KxRGBImage::FlipHorizontal()", false, 1);
}
bool KxRGBImage::Rotate90Deg()
{
  return Remap("KxRGBImage::Rotate90Deg()", true, 2);
}
bool KxRGBImage::Rotate180Deg()
{
  return Remap("KxRGBImage::Rotate180Deg()", false, 3);
}
bool KxRGBImage::Rotate270Deg()
{
  return Remap("KxRGBImage::Rotate270Deg()", true, 4);
}

// Resamples into a float copy and replaces the pixels at the end. Enlarging in both directions
// interpolates between four neighbours; any other case averages a block of up to 2x2 source
// pixels, however strong the reduction. Bad sizes and failed float buffers leave the picture as it
// was.
bool KxRGBImage::Scale(int newWidth, int newHeight)
{
  const int w = m_size.first, h = m_size.second, b = m_bytesPerPixel;
  if (!m_data || w <= 0 || h <= 0) return false;
  if (newWidth <= 0 || newHeight <= 0)
    return SetError(KX_LOC("KxRGBImage::Scale()"), KX_ERR_PARAM_RANGE, "");
  const long long sourceCount = Bytes(w, h, b), targetCount = Bytes(newWidth, newHeight, b);
  if (targetCount > kMaxDataSize) return SetAllocError(KX_LOC("KxRGBImage::Scale()"));
  std::vector<float> source, target;
  try {
    source.resize(static_cast<size_t>(sourceCount));
    target.resize(static_cast<size_t>(targetCount));
  } catch (const std::exception&) {
    // Nothing leaves the library as an exception: a size the vector cannot take is
    // a failed allocation like any other.
    return SetAllocError(KX_LOC("KxRGBImage::Scale()"));
  }
  for (long long i = 0; i < sourceCount; i++) source[i] = m_data[i];
  // Maps the last target column onto the last source column: from 4 columns to 2 the step is 3,
  // which reads columns 0 and 3. A width of 1 would divide by zero, and its only column has index
  // 0 anyway.
  const float fx =
      newWidth > 1 ? static_cast<float>(w - 1) / (newWidth - 1) : static_cast<float>(w - 1);
  const float fy =
      newHeight > 1 ? static_cast<float>(h - 1) / (newHeight - 1) : static_cast<float>(h - 1);
  auto at = [&](int x, int y, int c) {
    return source[Bytes(w, y, b) + static_cast<long long>(x) * b + c];
  };
  const bool enlarge = fx < 1 && fy < 1;
  for (int i = 0; i < newHeight; i++) {
    const float sy = i * fy;
    // The neighbour is clamped at the edge, so the last row is paired with itself and nothing past
    // the buffer is read.
    const int y0 = std::min(static_cast<int>(sy), h - 1), y1 = std::min(y0 + 1, h - 1);
    const float ty = sy - y0;
    for (int j = 0; j < newWidth; j++) {
      const float sx = j * fx;
      const int x0 = std::min(static_cast<int>(sx), w - 1), x1 = std::min(x0 + 1, w - 1);
      const float tx = sx - x0;
      float* t = &target[Bytes(newWidth, i, b) + static_cast<long long>(j) * b];
      for (int c = 0; c < b; c++) {
        if (enlarge) {
          // From 2 columns to 4, target column 1 lies at 1/3; between the values 0 and 90 it
          // becomes 30.
          const float low = tx * at(x1, y0, c) + (1 - tx) * at(x0, y0, c);
          const float high = tx * at(x1, y1, c) + (1 - tx) * at(x0, y1, c);
          t[c] = low * (1 - ty) + high * ty;
        } else {
          float sum = 0;
          for (int yy = y0; yy <= y1; yy++)
            for (int xx = x0; xx <= x1; xx++) sum += at(xx, yy, c);
          t[c] = sum / ((x1 - x0 + 1) * (y1 - y0 + 1));
        }
      }
    }
  }
  // The result is complete in target by now, so the old pixels can go before the new buffer is
  // requested. If that allocation fails, the image is empty.
  DropPixels();
  if (!Alloc(newWidth, newHeight, true)) return false;
  for (long long i = 0; i < targetCount; i++) {
    const float v = target[i];
    // Clamped before the cast because converting a float outside the byte range is undefined;
    // fractions are cut off.
    m_data[i] = static_cast<unsigned char>(v <= 0 ? 0 : (v >= 255 ? 255 : v));
  }
  m_changeCount++;
  return true;
}

namespace {

// Checks position and size against a source of sw x sh and clips the size; false with
// the code to record otherwise.
bool Region(int sw, int sh, const KxIntPair* position, const KxIntPair* size, int& x, int& y,
            int& w, int& h, int& code)
{
  // An empty source is reported as missing data before position and size are looked at.
  if (sw < 1 || sh < 1) {
    code = KX_ERR_NO_DATA;
    return false;
  }
  x = position ? position->first : 0;
  y = position ? position->second : 0;
  w = size ? size->first : sw;
  h = size ? size->second : sh;
  // Set ahead of the test so that a failure carries it; after success the code has no meaning.
  code = KX_ERR_PARAM_RANGE;
  if (x < 0 || x >= sw || y < 0 || y >= sh || w < 1 || h < 1) return false;
  // A start outside the source is an error, but an extent beyond it is cut: x = 90 and width 20 in
  // a source 100 wide leave 10.
  w = std::min(w, sw - x);
  h = std::min(h, sh - y);
  return true;
}

}  // namespace

bool KxRGBImage::Set(const KxRGBImage* source, const KxIntPair* position, const KxIntPair* size)
{
  // Copying from itself is refused because TakePixels below would empty the source. These early
  // refusals record no error and keep the picture; later failures leave it empty.
  if (!source || source == this || source->m_bytesPerPixel != m_bytesPerPixel) return false;
  m_changeCount++;
  Spare spare = TakePixels();
  int x, y, w, h, code;
  // A source can have a size without a buffer, so its size counts as 0 unless pixels exist.
  const int sw = source->m_data ? source->m_size.first : 0;
  const int sh = source->m_data ? source->m_size.second : 0;
  if (!Region(sw, sh, position, size, x, y, w, h, code))
    return SetError(KX_LOC("KxRGBImage::Set()"), code, "");
  if (!AllocFrom(spare, w, h, false)) return false;
  const int b = m_bytesPerPixel;
  for (int r = 0; r < h; r++)
    std::memcpy(m_data + Bytes(w, r, b),
                source->m_data + Bytes(sw, y + r, b) + static_cast<long long>(x) * b,
                static_cast<size_t>(w) * b);
  return true;
}

bool KxRGBImage::Set(const KxDIBSection* section, const KxIntPair* position, const KxIntPair* size)
{
  m_changeCount++;
  // The old pixels are given up before the section is examined, so even a null section empties the
  // image.
  Spare spare = TakePixels();
  if (!section) return false;
  // Declared outside the branch because section may point to it until the last row is copied.
  KxDIBSection converted;
  const KxBitmapInfoHeader* head = &section->GetHeader();
  // Palette and compressed bitmaps go through a 24-bit copy, so the code below meets only direct
  // colours, with or without bit-field masks.
  if ((head->compression != 0 && head->compression != 3) || head->bitCount < 16) {
    if (!converted.CreateFrom(section, 24, nullptr)) return false;
    section = &converted;
    head = &section->GetHeader();
  }
  const int bits = head->bitCount;
  const int sw = section->GetBits() ? head->width : 0;
  const int sh = section->GetBits() ? head->height : 0;
  int x, y, w, h, code;
  if (!Region(sw, sh, position, size, x, y, w, h, code))
    return SetError(KX_LOC("KxRGBImage::Set()"), code, "");
  if (bits != 16 && bits != 24 && bits != 32)
    return SetError(KX_LOC("KxRGBImage::Set()"), KX_ERR_PARAM_RANGE, "");
  // Every colour byte is written below; only the alpha of 4-byte images needs the clear.
  if (!AllocFrom(spare, w, h, m_bytesPerPixel == 4)) return false;
  const bool fields = head->compression == 3;
  if (bits == 24 && !fields && m_bytesPerPixel == 3) {
    // The common case (captures of off-screen renderings): a plain B, G, R swap per row.
    const long long stride = KxDIBSection::BytesPerLine(sw, 24);
    for (int r = 0; r < h; r++) {
      const unsigned char* s =
          section->GetBits() + stride * (y + r) + static_cast<long long>(x) * 3;
      KxSwapRedBlue(s, m_data + Bytes(w, r, 3), static_cast<size_t>(w));
    }
    return true;
  }
  // Masks and shifts run in the order red, green, blue, the byte order of the target; a plain
  // 32-bit pixel carries blue in its lowest byte.
  unsigned int mask[3] = {0xFF0000, 0x00FF00, 0x0000FF};
  int shift[3] = {16, 8, 0};
  if (bits == 16) {
    mask[0] = 0x7C00, mask[1] = 0x03E0, mask[2] = 0x001F;
    shift[0] = 10, shift[1] = 5, shift[2] = 0;
    if (fields) {
      for (int i = 0; i < 3; i++) mask[i] = section->GetMask(i);
      // A green mask of 0x03E0 means 5-5-5 with red at bit 10; any other is treated as 5-6-5 with
      // red at bit 11. Green starts at bit 5 in both.
      shift[0] = mask[1] == 0x03E0 ? 10 : 11;
    }
  } else if (bits == 32 && fields) {
    for (int i = 0; i < 3; i++) mask[i] = section->GetMask(i);
    // A red mask in the lowest byte means that red and blue have changed places; green stays in
    // the middle.
    if (mask[0] & 0xFF) shift[0] = 0, shift[2] = 16;
  }
  const bool sixBitGreen = bits == 16 && mask[1] != 0x03E0;
  const int sourceBytes = bits / 8;
  const long long stride = KxDIBSection::BytesPerLine(sw, bits);
  const unsigned char* bitsData = section->GetBits();
  for (int r = 0; r < h; r++) {
    const unsigned char* row = bitsData + stride * (y + r);
    unsigned char* t = m_data + Bytes(w, r, m_bytesPerPixel);
    for (int c = 0; c < w; c++, t += m_bytesPerPixel) {
      const unsigned char* p = row + static_cast<long long>(x + c) * sourceBytes;
      unsigned int v = 0;
      // Put together byte by byte, lowest first, so the result does not depend on the byte order
      // of the machine.
      for (int k = 0; k < sourceBytes; k++) v |= static_cast<unsigned int>(p[k]) << (8 * k);
      for (int ch = 0; ch < 3 && ch < m_bytesPerPixel; ch++) {
        unsigned int value = (v & mask[ch]) >> shift[ch];
        // Repeats the upper bits in the lower ones so that the full range is reached: 5-bit 31
        // gives 248 + 7 = 255, and 6-bit 63 gives 252 + 3 = 255.
        if (bits == 16)
          value = (ch == 1 && sixBitGreen) ? value * 4 + value / 16 : value * 8 + value / 4;
        t[ch] = static_cast<unsigned char>(value);
      }
    }
  }
  return true;
}

// Copies the source over a part of this picture without changing its size. Both need the same
// pixel size, and the source cannot be this image.
bool KxRGBImage::Insert(const KxRGBImage* source, const KxIntPair& position)
{
  if (!source || source == this || source->m_bytesPerPixel != m_bytesPerPixel) return false;
  const int sw = source->m_data ? source->m_size.first : 0;
  const int sh = source->m_data ? source->m_size.second : 0;
  if (sw < 1 || sh < 1) return SetError(KX_LOC("KxRGBImage::Insert()"), KX_ERR_NO_DATA, "");
  const int x = position.first, y = position.second;
  const int w = m_size.first, h = m_size.second;
  // The source must fit whole: there is no clipping, and a partial copy would leave a
  // picture the caller did not ask for.
  if (!m_data || x < 0 || y < 0 || x >= w || y >= h || static_cast<long long>(x) + sw > w ||
      static_cast<long long>(y) + sh > h)
    return SetError(KX_LOC("KxRGBImage::Insert()"), KX_ERR_PARAM_RANGE, "");
  const int b = m_bytesPerPixel;
  for (int r = 0; r < sh; r++)
    std::memcpy(m_data + Bytes(w, y + r, b) + static_cast<long long>(x) * b,
                source->m_data + Bytes(sw, r, b), static_cast<size_t>(sw) * b);
  m_changeCount++;
  return true;
}

// Puts other to the right of this picture, top edges aligned, or below it, with the gap and any
// uncovered area in the given colour. Both must have pixels of 3 bytes, since Insert accepts only
// the pixel size of joined. All work happens in joined, so a failed step before the assignment
// leaves this picture unchanged.
bool KxRGBImage::Append(const KxRGBImage* other, bool horizontal, int gap, unsigned char r,
                        unsigned char g, unsigned char b)
{
  if (!other) return false;
  const int w = m_size.first, h = m_size.second;
  const int ow = other->m_size.first, oh = other->m_size.second;
  // Computed in 64 bits so that a sum beyond the int range is noticed instead of wrapping.
  const long long rw = horizontal ? static_cast<long long>(w) + gap + ow : std::max(w, ow);
  const long long rh = horizontal ? std::max(h, oh) : static_cast<long long>(h) + gap + oh;
  if (rw > 0x7FFFFFFF || rh > 0x7FFFFFFF || rw < 0 || rh < 0) return false;
  KxRGBImage joined;
  if (!joined.Alloc(static_cast<int>(rw), static_cast<int>(rh), false)) return false;
  joined.Fill(r, g, b);
  const int resultHeight = static_cast<int>(rh);
  // Row 0 is the bottom row, so the upper picture gets the higher rows: heights 10 and 5 with a
  // gap of 2 give 17 rows, this picture in 7 to 16, the gap in 5 and 6, other in 0 to 4.
  if (!joined.Insert(this, KxIntPair(0, resultHeight - h))) return false;
  const KxIntPair at = horizontal ? KxIntPair(w + gap, resultHeight - oh) : KxIntPair(0, 0);
  if (!joined.Insert(other, at)) return false;
  m_bytesPerPixel = 3;
  *this = joined;
  return true;
}

// Needs a current GL context. Captures of the same size reuse the buffer, because Alloc keeps it.
bool KxRGBImage::CaptureFramebuffer(const KxIntPair& origin, const KxIntPair& size, bool front)
{
  if (size.first <= 0 || size.second <= 0) return false;
  if (!Alloc(size.first, size.second, false) || !m_data)
    return SetAllocError(KX_LOC("KxRGBImage::CaptureFramebuffer()"));
  // The pack alignment and read buffer belong to the context, so they are saved here and put back
  // after the read.
  GLint alignment = 4, readBuffer = GL_BACK;
  glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
  glGetIntegerv(GL_READ_BUFFER, &readBuffer);
  // Rows are stored without padding. With an alignment of 4, a row of 5 RGB pixels would take 16
  // bytes instead of 15, shifting the later rows and running past the buffer.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(front ? GL_FRONT : GL_BACK);
  glReadPixels(origin.first, origin.second, size.first, size.second,
               m_bytesPerPixel == 4 ? GL_RGBA : GL_RGB, GL_UNSIGNED_BYTE, m_data);
  glPixelStorei(GL_PACK_ALIGNMENT, alignment);
  glReadBuffer(static_cast<GLenum>(readBuffer));
  m_size.Set(size.first, size.second);
  return true;
}

// Works on the image passed in, not on this one. gluBuild2DMipmaps loads the levels into the
// texture currently bound to GL_TEXTURE_2D and answers 0 on success.
bool KxRGBImage::BuildMipmaps(const KxRGBImage* image)
{
  if (!image || !image->m_data || (image->m_bytesPerPixel != 3 && image->m_bytesPerPixel != 4))
    return false;
  return gluBuild2DMipmaps(GL_TEXTURE_2D, image->m_bytesPerPixel, image->m_size.first,
                           image->m_size.second, image->m_bytesPerPixel == 4 ? GL_RGBA : GL_RGB,
                           GL_UNSIGNED_BYTE, image->m_data) == 0;
}

// Judges by content and not by the file name's ending. BMP is tried first, and SGI only when at
// least two bytes could be read. A blank name, an unreadable file or another format gives
// FILE_NONE.
int KxRGBImage::GetFileType(const KxString& fileName)
{
  if (fileName.IsBlank()) return FILE_NONE;
  KxFile file;
  if (!file.Open(fileName, KxFile::READ)) return FILE_NONE;
  unsigned char head[2] = {0, 0};
  const int got = file.Read(head, 1, 2);
  file.Close();
  if (KxImageIsBMPFile(fileName)) return FILE_BMP;
  if (got == 2 && KxImageIsSGIFile(fileName)) return FILE_SGI;
  return FILE_NONE;
}

// An empty refusal text means that the file can be read; otherwise the text becomes the message of
// the recorded error.
bool KxRGBImage::CheckRegularFile(const KxString& fileName, const char* where)
{
  const KxString refusal = KxFile::DescribeUnreadableFile(fileName);
  return refusal.IsEmpty() || SetError(KX_LOC(where), KX_ERR_FILE_OPEN, u"%s", ~refusal);
}

bool KxRGBImage::Load(const KxString& fileName, int type, int* loadedType)
{
  if (loadedType) *loadedType = FILE_NONE;
  if (!CheckRegularFile(fileName, "KxRGBImage::Load()")) return false;
  // A type given by the caller is taken as it is, and detection runs only for FILE_NONE.
  if (type == FILE_NONE) type = GetFileType(fileName);
  if (type == FILE_NONE)
    return SetError(KX_LOC("KxRGBImage::Load()"), KX_ERR_IMAGE_FORMAT_DETECT, "%s", ~fileName);
  m_origin = 1;
  if (type == FILE_BMP) {
    // The file is read completely into a section before Set touches this picture, so a BMP that
    // cannot be loaded leaves the old pixels in place.
    KxDIBSection section;
    if (!section.Load(fileName))
      return SetErrorFrom(KX_LOC("KxRGBImage::Load()"), section, "%s", ~fileName);
    if (m_bytesPerPixel != 3 && m_bytesPerPixel != 4) m_bytesPerPixel = 3;
    if (!Set(&section)) return false;
    if (loadedType) *loadedType = FILE_BMP;
    return true;
  }
  if (type == FILE_SGI) {
    if (m_bytesPerPixel != 3 && m_bytesPerPixel != 4) m_bytesPerPixel = 3;
    return KxImageLoadSGIFile(fileName, this);
  }
  return SetError(KX_LOC("KxRGBImage::Load()"), KX_ERR_UNSUPPORTED_IMAGE_FORMAT, "%s", ~fileName);
}

// Writes the pixels in the format of type and leaves the picture unchanged. Without pixels, or for
// an unknown type, it answers false and records no error.
bool KxRGBImage::Save(int type, const KxString& fileName)
{
  if (!m_data) return false;
  if (fileName.IsBlank()) return SetError(KX_LOC("KxRGBImage::Save()"), KX_ERR_NO_FILENAME, "");
  const KxIntPair size = m_size;
  // The EPS writer is told the pixel size and therefore takes the buffer directly.
  if (type == FILE_EPS) return KxImageSaveRGBDataToEPS(m_data, size, fileName, m_bytesPerPixel);
  const unsigned char* pixels = m_data;
  // The other writers read 3-byte pixels: a 4-byte image goes through a 3-byte copy, so
  // the file never holds a scrambled picture.
  std::vector<unsigned char> rgb;
  // The range test relies on the order of the type constants: a further writer of 3-byte pixels
  // must have its type between FILE_PPM and FILE_GIF to receive the converted copy.
  if (m_bytesPerPixel != 3 && type >= FILE_PPM && type <= FILE_GIF) {
    const long long n = static_cast<long long>(size.first) * size.second;
    try {
      rgb.resize(static_cast<size_t>(n * 3));
    } catch (const std::bad_alloc&) {
      return SetAllocError(KX_LOC("KxRGBImage::Save()"));
    }
    // Copies red, green and blue and leaves out the alpha byte.
    for (long long i = 0; i < n; i++) std::memcpy(&rgb[i * 3], m_data + i * m_bytesPerPixel, 3);
    // pixels now points into rgb, which therefore has to live until the writer returns.
    pixels = rgb.data();
  }
  switch (type) {
    case FILE_PPM:
      return KxImageSaveRGBDataToPPM(pixels, size, fileName);
    case FILE_TIFF:
      return KxImageSaveRGBDataToTIFF(pixels, size, fileName);
    case FILE_BMP:
      return KxImageSaveRGBDataToBMP(pixels, size, fileName);
    case FILE_SGI:
      return KxImageSaveRGBDataToSGIRGB(pixels, size, fileName);
    case FILE_GIF:
      return KxImageSaveRGBDataToGIF(pixels, size, fileName);
    default:
      return false;
  }
}
