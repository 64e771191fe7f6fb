/*
 * Makes, converts, loads and saves bitmaps held as header, colour table and pixel bytes. A maker
 * clears the section, gets zeroed bits from MakeBits, fills in header and table and ends in
 * BuildPalette, which derives the colour list from the table. Load checks a file and hands its
 * parts to CreateFromHeader, while SetFromImage builds on Create. A maker that fails leaves the
 * section empty, except CreateFrom given the section itself, which changes nothing. Numbers are
 * taken from byte buffers and put into them one by one, so the host's byte order plays no part.
 */
#include "KxDIBSection.h"
#include "KxByteOrder_p.h"

#include <cstring>
#include <new>
#include <unordered_map>

#include "KxErrorCodes.h"
#include "KxFile.h"
#include "KxImageImpExp.h"
#include "KxRGBImage.h"

namespace {

// Low byte first whatever the host does: the bytes 34 12 give 0x1234.
unsigned int Get16(const unsigned char* p)
{
  return p[0] | (p[1] << 8);
}

// The bytes are widened to unsigned before the shift, because a byte of 0x80 or more shifted by 24
// does not fit a signed int.
unsigned int Get32(const unsigned char* p)
{
  return static_cast<unsigned int>(p[0]) | (static_cast<unsigned int>(p[1]) << 8) |
         (static_cast<unsigned int>(p[2]) << 16) | (static_cast<unsigned int>(p[3]) << 24);
}

// Puts each field at its fixed offset instead of copying the struct, so neither padding nor byte
// order of the host reaches the output. The buffer needs room for 40 bytes.
void EncodeHeader(const KxBitmapInfoHeader& h, unsigned char* p)
{
  KxPutLE32(p, h.size);
  KxPutLE32(p + 4, static_cast<unsigned int>(h.width));
  KxPutLE32(p + 8, static_cast<unsigned int>(h.height));
  KxPutLE16(p + 12, h.planes);
  KxPutLE16(p + 14, h.bitCount);
  KxPutLE32(p + 16, h.compression);
  KxPutLE32(p + 20, h.sizeImage);
  KxPutLE32(p + 24, static_cast<unsigned int>(h.xPelsPerMeter));
  KxPutLE32(p + 28, static_cast<unsigned int>(h.yPelsPerMeter));
  KxPutLE32(p + 32, h.clrUsed);
  KxPutLE32(p + 36, h.clrImportant);
}

// Reverses EncodeHeader without checking values. Width and height go back through int, so a stored
// 0xFFFFFFFF becomes -1, which is how Load recognises a top-down height.
KxBitmapInfoHeader DecodeHeader(const unsigned char* p)
{
  KxBitmapInfoHeader h;
  h.size = Get32(p);
  h.width = static_cast<int>(Get32(p + 4));
  h.height = static_cast<int>(Get32(p + 8));
  h.planes = static_cast<unsigned short>(Get16(p + 12));
  h.bitCount = static_cast<unsigned short>(Get16(p + 14));
  h.compression = Get32(p + 16);
  h.sizeImage = Get32(p + 20);
  h.xPelsPerMeter = static_cast<int>(Get32(p + 24));
  h.yPelsPerMeter = static_cast<int>(Get32(p + 28));
  h.clrUsed = Get32(p + 32);
  h.clrImportant = Get32(p + 36);
  return h;
}

// Keeps odd depths out of the conversion code: a depth of 2 would fall into the 32-bit case of
// CreateFrom and read four bytes per pixel from a much shorter row.
bool ValidBitCount(int bits)
{
  return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// A channel of `mask` in `value`, widened or narrowed to 8 bits.
unsigned char Channel(unsigned int value, unsigned int mask)
{
  // A zero mask has no lowest set bit for the loop below to find.
  if (!mask) return 0;
  int shift = 0;
  while (!((mask >> shift) & 1)) shift++;
  // Mask 0x7C00 gives shift 10 and width 5, so the pixel 0x7FFF yields 31. The bound of 32 keeps
  // the shift legal for a mask that reaches the top bit.
  int width = 0;
  while (shift + width < 32 && ((mask >> (shift + width)) & 1)) width++;
  const unsigned int v = (value & mask) >> shift;
  // Wide fields keep their top 8 bits, so 1023 in a 10-bit field gives 255. Leaving here also
  // keeps the shift by width below small enough to be legal.
  if (width >= 8) return static_cast<unsigned char>(v >> (width - 8));
  const unsigned int top = (1u << width) - 1;
  // Scaling by the largest field value, not shifting, lets a full field reach 255: 31 of 31 gives
  // 255 and 16 of 31 gives 131.
  return static_cast<unsigned char>(v * 255 / top);
}

}  // namespace

KxDIBSection::KxDIBSection()
{
  SetClassName("KxDIBSection");
  std::memset(m_colorTable, 0, sizeof m_colorTable);
}

KxDIBSection::~KxDIBSection()
{
  Clear();
}

void KxDIBSection::Clear()
{
  m_header = KxBitmapInfoHeader();
  std::memset(m_colorTable, 0, sizeof m_colorTable);
  // Swapping with an empty vector gives the memory back, which clear() need not do.
  std::vector<unsigned char>().swap(m_bits);
  m_palette.clear();
  m_colorUsage = 0;
  m_colorEntries = 0;
}

// Rounds a row up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 + 31) >> 5 is 4
// words, so 16 bytes. The width is a long long so that the product with the depth fits for any int
// width.
long long KxDIBSection::BytesPerLine(long long width, int bits)
{
  return ((width * bits + 31) >> 5) * 4;
}

// Depths above 8 have no palette of their own, and the 0 tells callers so.
int KxDIBSection::NumColorEntries(int bits)
{
  switch (bits) {
    case 1:
      return 2;
    case 4:
      return 16;
    case 8:
      return 256;
    default:
      return 0;
  }
}

// A count given in the header wins, cut to the 256 entries the table can hold. Without one, a 16-
// or 32-bit header with a compression set has three entries, the channel masks, and the remaining
// cases follow the depth.
int KxDIBSection::NumColorEntries(const KxBitmapInfoHeader& header)
{
  if (header.clrUsed != 0) return header.clrUsed > 256 ? 256 : static_cast<int>(header.clrUsed);
  if ((header.bitCount == 16 || header.bitCount == 32) && header.compression != 0) return 3;
  return NumColorEntries(header.bitCount);
}

// Reads the table entry as one number, whatever the compression says; CreateFrom asks for masks
// only when the source's compression is 3.
unsigned int KxDIBSection::GetMask(int channel) const
{
  if (channel < 0 || channel > 2) return 0;
  return Get32(m_colorTable + 4 * channel);
}

// The list is built whole, 16 + 216 + 24 = 256 colours, and then cut, so a shorter palette is the
// beginning of the longer one: 2 entries are black and white, 16 the named colours.
std::vector<KxColor3ub> KxDIBSection::StandardPalette(int count)
{
  if (count < 1 || count > 256) count = 256;
  static const unsigned char kNamed[16][3] = {
      {0, 0, 0},     {255, 255, 255}, {0, 0, 255},     {0, 255, 0},    {0, 255, 255}, {255, 0, 0},
      {255, 0, 255}, {255, 255, 0},   {0, 0, 128},     {0, 128, 0},    {0, 128, 128}, {128, 0, 0},
      {128, 0, 128}, {128, 128, 0},   {128, 128, 128}, {192, 192, 192}};
  std::vector<KxColor3ub> palette;
  palette.reserve(256);
  for (const auto& c : kNamed) palette.emplace_back(c[0], c[1], c[2]);
  // Red runs fastest, so a cube colour sits at 16 + r + 6g + 36b; pure red with r = 5 is entry 21.
  // Steps of 51 reach 255 at 5.
  for (int b = 0; b < 6; b++)
    for (int g = 0; g < 6; g++)
      for (int r = 0; r < 6; r++)
        palette.emplace_back(static_cast<unsigned char>(51 * r), static_cast<unsigned char>(51 * g),
                             static_cast<unsigned char>(51 * b));
  // Dividing by 23 makes the ramp include both ends: k = 0 gives 0, k = 1 gives 11 and k = 23
  // gives 255.
  for (int k = 0; k < 24; k++) {
    const unsigned char v = static_cast<unsigned char>(255 * k / 23);
    palette.emplace_back(v, v, v);
  }
  palette.resize(static_cast<size_t>(count));
  return palette;
}

// Needs the bits, the colour table and m_colorEntries in place, so it comes last in the makers.
// Table bytes are blue, green, red and are read backwards into the colour list; a section without
// entries gets the standard palette.
bool KxDIBSection::BuildPalette()
{
  m_palette.clear();
  if (!HasBitmap()) return false;
  if (m_colorEntries > 0) {
    for (int i = 0; i < m_colorEntries; i++) {
      const unsigned char* e = m_colorTable + 4 * i;
      m_palette.emplace_back(e[2], e[1], e[0]);
    }
  } else {
    m_palette = StandardPalette(256);
  }
  return true;
}

bool KxDIBSection::MakeBits(long long bytes)
{
  // The limit equals the largest int, which the int lengths of the file reads and writes and the
  // 32-bit sizeImage rely on.
  if (bytes <= 0 || bytes > kMaxImageSize) return false;
  try {
    // The zero fill is needed: CreateFrom ORs palette indices into these bytes, and the padding at
    // the row ends is not written by the converters.
    m_bits.assign(static_cast<size_t>(bytes), 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// Expects a cleared section, since it leaves compression and clrUsed as they are. The bits come
// before the header, so a failed allocation leaves the header untouched.
bool KxDIBSection::StartBitmap(int width, int height, int bits)
{
  if (width <= 0 || height <= 0) return false;
  const long long image = BytesPerLine(width, bits) * height;
  if (!MakeBits(image)) return false;
  m_header.size = 40;
  m_header.width = width;
  m_header.height = height;
  m_header.planes = 1;
  m_header.bitCount = static_cast<unsigned short>(bits);
  m_header.sizeImage = static_cast<unsigned int>(image);
  return true;
}

// The new picture is black, as its bits are zero. There is no colour table at 24 bits, so the
// colour list is the standard palette.
bool KxDIBSection::Create(int width, int height)
{
  Clear();
  if (!StartBitmap(width, height, 24) || !BuildPalette()) {
    Clear();
    return false;
  }
  return true;
}

// Takes rows in bottom-up order only, so a negative height is refused and Load turns such files
// round first. A table, when given, must hold as many entries as NumColorEntries finds for the
// header.
bool KxDIBSection::CreateFromHeader(const KxBitmapInfoHeader& header, const unsigned char* table,
                                    const unsigned char* bits, long long bitsSize)
{
  Clear();
  if (header.width <= 0 || header.height <= 0 || !ValidBitCount(header.bitCount)) return false;
  const long long image = BytesPerLine(header.width, header.bitCount) * header.height;
  if (!MakeBits(image)) {
    Clear();
    return false;
  }
  m_header = header;
  // The size is computed afresh from width, height and depth, so the later copies that use
  // sizeImage match the length of m_bits.
  m_header.sizeImage = static_cast<unsigned int>(image);
  m_colorEntries = NumColorEntries(header);
  if (table) std::memcpy(m_colorTable, table, static_cast<size_t>(4 * m_colorEntries));
  // Fewer bits than the image needs leave the remaining bytes zero; surplus bits are not copied.
  if (bits && bitsSize > 0)
    std::memcpy(m_bits.data(), bits, static_cast<size_t>(bitsSize < image ? bitsSize : image));
  if (!BuildPalette()) {
    Clear();
    return false;
  }
  return true;
}

bool KxDIBSection::CreateFrom(const KxDIBSection* source, int bits, const unsigned char* table)
{
  // Must come before Clear(), which would wipe the very pixels to be converted.
  if (source == this) return false;
  Clear();
  if (!source || !source->HasBitmap()) return false;
  const KxBitmapInfoHeader& sh = source->m_header;
  if (bits == 0) bits = sh.bitCount;
  if (!ValidBitCount(bits) || !ValidBitCount(sh.bitCount)) return false;
  const int w = sh.width, h = sh.height;
  if (!StartBitmap(w, h, bits)) {
    Clear();
    return false;
  }
  m_colorEntries = NumColorEntries(bits);
  // Palette targets: the given table, else the standard palette of that many entries.
  if (m_colorEntries > 0) {
    if (table) {
      // Copies all 256 entries even for a 1- or 4-bit target, so the caller's table must have 1024
      // bytes.
      std::memcpy(m_colorTable, table, sizeof m_colorTable);
    } else {
      const std::vector<KxColor3ub> standard = StandardPalette(m_colorEntries);
      for (int i = 0; i < m_colorEntries; i++) {
        m_colorTable[4 * i] = standard[i].b;
        m_colorTable[4 * i + 1] = standard[i].g;
        m_colorTable[4 * i + 2] = standard[i].r;
      }
    }
  }
  const bool sourceFields = sh.compression == 3;
  // Layouts used when the source brings no masks: five bits per channel at 16 bits, and eight bits
  // per channel at 32 bits.
  unsigned int masks[3] = {0x7C00, 0x03E0, 0x001F};
  if (sh.bitCount == 32) masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
  if (sourceFields)
    for (int i = 0; i < 3; i++) masks[i] = source->GetMask(i);
  const long long sourceStride = BytesPerLine(w, sh.bitCount), stride = BytesPerLine(w, bits);
  // Remembers the entry chosen for a colour, so the search through up to 256 entries runs once per
  // distinct colour instead of once per pixel.
  std::unordered_map<unsigned int, unsigned char> nearest;
  for (int y = 0; y < h; y++) {
    const unsigned char* srow = source->m_bits.data() + sourceStride * y;
    unsigned char* trow = m_bits.data() + stride * y;
    for (int x = 0; x < w; x++) {
      unsigned char r, g, b;
      switch (sh.bitCount) {
        case 1:
        case 4:
        case 8: {
          // The leftmost pixel lies in the highest bits. At 4 bits, x = 3 has two pixels per byte,
          // reads byte 1 and shifts by 8 - 4 * 2 = 0, which is the low half.
          const int per = 8 / sh.bitCount;
          const unsigned int byte = srow[x / per];
          const int shift = 8 - sh.bitCount * (x % per + 1);
          const unsigned int index = (byte >> shift) & ((1u << sh.bitCount) - 1);
          const unsigned char* e = source->m_colorTable + 4 * index;
          b = e[0], g = e[1], r = e[2];
          break;
        }
        case 16: {
          const unsigned int v = Get16(srow + 2 * x);
          r = Channel(v, masks[0]), g = Channel(v, masks[1]), b = Channel(v, masks[2]);
          break;
        }
        case 24: {
          const unsigned char* p = srow + 3 * x;
          b = p[0], g = p[1], r = p[2];
          break;
        }
        default: {
          const unsigned int v = Get32(srow + 4 * x);
          r = Channel(v, masks[0]), g = Channel(v, masks[1]), b = Channel(v, masks[2]);
          break;
        }
      }
      switch (bits) {
        case 16:
          // The low three bits of a channel are dropped, so 255 becomes 31. The result fits the
          // mask layout assumed above for 16-bit sources without masks.
          KxPutLE16(trow + 2 * x, ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
          break;
        case 24:
          trow[3 * x] = b, trow[3 * x + 1] = g, trow[3 * x + 2] = r;
          break;
        case 32:
          KxPutLE32(trow + 4 * x, (static_cast<unsigned int>(r) << 16) | (g << 8) | b);
          break;
        default: {
          const unsigned int key = (static_cast<unsigned int>(r) << 16) | (g << 8) | b;
          auto found = nearest.find(key);
          unsigned int index = 0;
          if (found != nearest.end()) {
            index = found->second;
          } else {
            long best = -1;
            for (int i = 0; i < m_colorEntries; i++) {
              const unsigned char* e = m_colorTable + 4 * i;
              const long dr = r - e[2], dg = g - e[1], db = b - e[0];
              const long d = dr * dr + dg * dg + db * db;
              // The strict comparison keeps the first of several equally near entries, and best =
              // -1 marks that none was seen yet. The largest distance is 3 * 255 * 255 = 195075.
              if (best < 0 || d < best) best = d, index = static_cast<unsigned int>(i);
            }
            nearest.emplace(key, static_cast<unsigned char>(index));
          }
          const int per = 8 / bits;
          const int shift = 8 - bits * (x % per + 1);
          // Several pixels share a byte, so the index is ORed into bits that are still zero. At 1
          // bit, x = 10 goes to byte 1 with shift 8 - 3 = 5.
          trow[x / per] = static_cast<unsigned char>(trow[x / per] | (index << shift));
          break;
        }
      }
    }
  }
  if (!BuildPalette()) {
    Clear();
    return false;
  }
  return true;
}

// Copies the rows in the order the image holds them and turns red, green, blue into blue, green,
// red. Images with more than three bytes per pixel lose the extra ones.
bool KxDIBSection::SetFromImage(const KxRGBImage* image)
{
  Clear();
  if (!image || !image->GetData() || image->GetBytesPerPixel() < 3) return false;
  const int w = image->GetSize().first, h = image->GetSize().second;
  if (!Create(w, h)) return false;
  const int b = image->GetBytesPerPixel();
  const long long stride = BytesPerLine(w, 24);
  const unsigned char* s = image->GetData();
  for (int y = 0; y < h; y++) {
    // Each target row starts at its padded stride, while s simply runs on, so the source rows must
    // follow each other without padding.
    unsigned char* t = m_bits.data() + stride * y;
    if (b == 3) {
      KxSwapRedBlue(s, t, static_cast<size_t>(w));
      s += static_cast<size_t>(w) * 3;
      continue;
    }
    for (int x = 0; x < w; x++, s += b, t += 3) {
      t[0] = s[2];
      t[1] = s[1];
      t[2] = s[0];
    }
  }
  return true;
}

// The parts follow each other without the 14-byte file header: a 2 x 2 picture of 24 bits takes 40
// + 0 + 2 * 8 = 56 bytes. An empty result means no bitmap or no memory; only the latter records an
// error.
std::vector<unsigned char> KxDIBSection::MakePackedDIB()
{
  std::vector<unsigned char> block;
  if (!HasBitmap()) return block;
  const size_t table = 4 * static_cast<size_t>(m_colorEntries);
  try {
    block.assign(40 + table + m_header.sizeImage, 0);
  } catch (const std::bad_alloc&) {
    SetAllocError(KX_LOC("KxDIBSection::MakePackedDIB()"));
    return block;
  }
  EncodeHeader(m_header, block.data());
  std::memcpy(block.data() + 40, m_colorTable, table);
  std::memcpy(block.data() + 40 + table, m_bits.data(), m_header.sizeImage);
  return block;
}

bool KxDIBSection::Save(const KxString& fileName)
{
  KxFile file;
  if (!file.OpenReplacing(fileName, KxFile::WRITE))
    return SetError(KX_LOC("KxDIBSection::Save()"), KX_ERR_FILE_CREATE, "%s", ~fileName);
  const unsigned int table = 4 * static_cast<unsigned int>(m_colorEntries);
  unsigned char head[54] = {};
  head[0] = 'B';
  head[1] = 'M';
  KxPutLE32(head + 2, m_header.sizeImage + table + 54);
  // Distance from the file start to the bits: 14 + 40 bytes of headers plus the table, so 54 +
  // 1024 = 1078 for an 8-bit picture with 256 entries.
  KxPutLE32(head + 10, 54 + table);
  EncodeHeader(m_header, head + 14);
  const size_t bits = HasBitmap() ? m_header.sizeImage : 0;
  if (file.Write(head, 1, 54) != 54 ||
      (table && file.Write(m_colorTable, 1, static_cast<int>(table)) != static_cast<int>(table)) ||
      (bits && file.Write(m_bits.data(), 1, static_cast<int>(bits)) != static_cast<int>(bits)))
    return SetError(KX_LOC("KxDIBSection::Save()"), KX_ERR_FILE_WRITE, "%s", ~fileName);
  // An error on closing counts as a failed save too.
  if (!file.Close())
    return SetError(KX_LOC("KxDIBSection::Save()"), KX_ERR_FILE_WRITE, "%s", ~fileName);
  return true;
}

// Reads in file order, 14 bytes of file header, 40 of bitmap header and then the colour table, and
// only afterwards jumps to the bits. The table read relies on that order, as it sets no position.
bool KxDIBSection::Load(const KxString& fileName)
{
  Clear();
  const char* where = "KxDIBSection::Load()";
  KxFile file;
  if (!file.Open(fileName, KxFile::READ))
    return SetError(KX_LOC(where), KX_ERR_FILE_OPEN, "%s", ~fileName);
  const long long fileSize = KxFile::GetStreamLength(file.GetFileHandle());
  unsigned char fileHead[14];
  if (file.Read(fileHead, 1, 14) != 14)
    return SetError(KX_LOC(where), KX_ERR_FILE_READ, "%s", ~fileName);
  // Besides the two letters, both reserved words must be zero and the stated length must equal the
  // real one, so a cut-off file is refused here.
  if (fileHead[0] != 'B' || fileHead[1] != 'M' || Get16(fileHead + 6) || Get16(fileHead + 8) ||
      static_cast<long long>(Get32(fileHead + 2)) != fileSize)
    return SetError(KX_LOC(where), KX_ERR_UNSUPPORTED_FILE_FORMAT, "%s", ~fileName);
  long long offset = Get32(fileHead + 10);
  unsigned char info[40];
  if (file.Read(info, 1, 40) != 40)
    return SetError(KX_LOC(where), KX_ERR_FILE_READ, "%s", ~fileName);
  KxBitmapInfoHeader header = DecodeHeader(info);
  // Only plain uncompressed files are read; every size taken from the file is checked
  // before it sizes a buffer or a read.
  if (header.size != 40 || header.planes != 1 || header.compression != 0 ||
      !ValidBitCount(header.bitCount) || header.width <= 0 || header.height == 0 ||
      header.height == -2147483647 - 1)
    return SetError(KX_LOC(where), KX_ERR_UNSUPPORTED_FILE_FORMAT, "%s", ~fileName);
  // A negative height means rows stored top-down. The lowest int was refused above because its
  // positive counterpart does not fit header.height.
  const bool topDown = header.height < 0;
  const long long rows = topDown ? -static_cast<long long>(header.height) : header.height;
  long long colors = header.clrUsed > 0 ? header.clrUsed : NumColorEntries(header.bitCount);
  if (colors > 256) colors = 256;
  unsigned char table[256 * 4] = {};
  if (colors > 0 && file.Read(table, 4, static_cast<int>(colors)) != colors)
    return SetError(KX_LOC(where), KX_ERR_FILE_READ, "%s", ~fileName);
  // With the real count stored, CreateFromHeader copies exactly the entries read: an 8-bit file
  // that states 0 carries 256 from here on.
  header.clrUsed = static_cast<unsigned int>(colors);
  // Without an offset the bits follow the colour table.
  if (offset == 0) offset = 54 + 4 * colors;
  const long long stride = BytesPerLine(header.width, header.bitCount);
  const long long image = stride * rows;
  if (image > kMaxImageSize)
    return SetError(KX_LOC(where), KX_ERR_UNSUPPORTED_FILE_FORMAT, "%s", ~fileName);
  // Comparing the offset first keeps the difference from going negative. Both tests come before
  // the allocation, so a short file that claims a large picture costs no memory.
  if (offset > fileSize || fileSize - offset < image)
    return SetError(KX_LOC(where), KX_ERR_FILE_READ, "%s", ~fileName);
  std::vector<unsigned char> bits;
  try {
    bits.resize(static_cast<size_t>(image));
  } catch (const std::bad_alloc&) {
    return SetAllocError(KX_LOC(where));
  }
  if (!file.SetPosition(offset))
    return SetError(KX_LOC(where), KX_ERR_FILE_POSITION, "%s", ~fileName);
  if (file.Read(bits.data(), 1, static_cast<int>(image)) != image)
    return SetError(KX_LOC(where), KX_ERR_FILE_READ, "%s", ~fileName);
  file.Close();
  if (topDown) {
    // Top-down rows are turned into the bottom-up order every user of the bits expects.
    std::vector<unsigned char> row(static_cast<size_t>(stride));
    // Swaps the outermost pair and moves inwards; with an odd number of rows the middle one stays.
    for (long long a = 0, b = rows - 1; a < b; a++, b--) {
      std::memcpy(row.data(), &bits[a * stride], row.size());
      std::memcpy(&bits[a * stride], &bits[b * stride], row.size());
      std::memcpy(&bits[b * stride], row.data(), row.size());
    }
    // CreateFromHeader accepts positive heights only.
    header.height = static_cast<int>(rows);
  }
  header.sizeImage = static_cast<unsigned int>(image);
  return CreateFromHeader(header, table, bits.data(), image);
}
