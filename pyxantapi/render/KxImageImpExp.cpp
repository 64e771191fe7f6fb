/*
 * Writes bottom-up pixel buffers as PPM, BMP, TIFF, EPS and run-length SGI files, recognises BMP
 * and SGI files, and reads SGI files back into an image. A saver checks its arguments, opens the
 * target with OpenReplacing, writes header and pixels, and reaches FinishFile only after the
 * writes before it succeeded. BMP, TIFF and SGI rows pass through a BlockWriter, which must be
 * flushed before anything is written to the file directly or its position moves. SGI reading goes
 * through a KxRawSGIImage handle: open, get the data, close. PPM and TIFF store the top row first,
 * so their savers walk the buffer backwards; the other formats take rows in buffer order.
 */
#include "KxImageImpExp.h"
#include "KxByteOrder_p.h"

#include <cstdio>
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "KxFile.h"
#include "KxObject.h"
#include "KxRGBImage.h"

namespace {

// True only when the whole run went out, so a short write counts as a failure. The count passes
// through an int, so one call must stay below 2 GiB.
bool WriteAll(KxFile& file, const void* data, size_t bytes)
{
  // An empty run succeeds without touching the file; BlockWriter::Flush relies on this when
  // nothing is pending.
  if (bytes == 0) return true;
  return file.Write(data, 1, static_cast<int>(bytes)) == static_cast<int>(bytes);
}

bool WriteText(KxFile& file, const char* text)
{
  return WriteAll(file, text, std::strlen(text));
}

// Closes a written file; false when its last bytes could not be written out, which the
// stream only learns when its buffer is flushed at the close.
bool FinishFile(KxFile& file)
{
  return file.Close();
}

// Both sides must be positive: the savers cast them to unsigned types, where a negative side would
// turn into a huge one.
bool ValidSize(const KxIntPair& size)
{
  return size.first > 0 && size.second > 0;
}

// Collects rows into blocks of about a megabyte, so a large image costs a few writes
// rather than one or two per row.
class BlockWriter {
 public:
  // Keeps a reference, so the file must outlive the writer. There is no flush on destruction: the
  // owner has to call Flush after the last row or the tail of the data is lost.
  explicit BlockWriter(KxFile& file) : m_file(file) {}
  // False when the block buffer cannot be had.
  bool Init()
  {
    try {
      m_buffer.resize(1 << 20);
    } catch (const std::bad_alloc&) {
      return false;
    }
    return true;
  }
  // Room for `bytes` more bytes, or null when that cannot be had.
  unsigned char* Next(size_t bytes)
  {
    // A request that does not fit behind the pending bytes sends them out first, which puts m_used
    // back to 0.
    if (m_used + bytes > m_buffer.size() && !Flush()) return nullptr;
    // One row may be larger than the whole block. The buffer then grows to that row; nothing is
    // pending at this point, because the test above has already flushed.
    if (bytes > m_buffer.size()) {
      try {
        m_buffer.resize(bytes);
      } catch (const std::bad_alloc&) {
        return nullptr;
      }
    }
    // The pointer holds until the next call of Next or Flush, which may reallocate or reuse the
    // buffer. The bytes are counted as used at once, so the caller must fill all of them, padding
    // included.
    unsigned char* p = m_buffer.data() + m_used;
    m_used += bytes;
    return p;
  }
  bool Flush()
  {
    const bool ok = WriteAll(m_file, m_buffer.data(), m_used);
    // The count is cleared even after a failed write, so a later Flush does not send the same
    // block again.
    m_used = 0;
    return ok;
  }

 private:
  KxFile& m_file;
  std::vector<unsigned char> m_buffer;
  size_t m_used = 0;
};

// Source and target must be different buffers: t[0] is written before s[0] is read, so swapping in
// place would lose the first channel.
void SwapRedBluePlain(const unsigned char* s, unsigned char* t, size_t pixels)
{
  for (size_t i = 0; i < pixels; i++, s += 3, t += 3) {
    t[0] = s[2];
    t[1] = s[1];
    t[2] = s[0];
  }
}

#if defined(__x86_64__) && defined(__GNUC__)
// Five pixels per 16-byte shuffle; the sixteenth byte written is the first of the next
// pixel, which the next round or the plain tail overwrites.
__attribute__((target("ssse3"))) void SwapRedBlueShuffle(const unsigned char* s, unsigned char* t,
                                                         size_t pixels)
{
  // Each entry names the source byte for that position: bytes 0 and 2 of a pixel change places,
  // byte 1 stays, and byte 15 is carried over unchanged.
  const __m128i order = _mm_setr_epi8(2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, 14, 13, 12, 15);
  size_t i = 0;
  // A round touches 16 bytes but advances by 15, so it needs a sixth pixel to stay inside both
  // buffers. With 11 pixels, rounds run at i = 0 and i = 5, and the last pixel is left to the
  // plain loop.
  for (; i + 6 <= pixels; i += 5, s += 15, t += 15) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(t), _mm_shuffle_epi8(v, order));
  }
  SwapRedBluePlain(s, t, pixels - i);
}
#endif

}  // namespace

void KxSwapRedBlue(const unsigned char* source, unsigned char* target, size_t pixels)
{
#if defined(__x86_64__) && defined(__GNUC__)
  // Asked of the processor once, at the first call. The shuffle version is compiled for SSSE3
  // whatever the build's baseline, so it must not run without this check.
  static const bool shuffle = __builtin_cpu_supports("ssse3");
  if (shuffle) return SwapRedBlueShuffle(source, target, pixels);
#endif
  SwapRedBluePlain(source, target, pixels);
}

bool KxImageSaveRGBDataToPPM(const unsigned char* pixels, const KxIntPair& size,
                             const KxString& fileName)
{
  if (!pixels || !ValidSize(size)) return false;
  KxFile file;
  if (!file.OpenReplacing(fileName, KxFile::WRITE)) return false;
  char line[64];
  std::snprintf(line, sizeof line, "%d %d\n", size.first, size.second);
  if (!WriteText(file, "P6\n") || !WriteText(file, "# Image dump, Morvinta ASA\n") ||
      !WriteText(file, line) || !WriteText(file, "255\n"))
    return false;
  const size_t rowBytes = static_cast<size_t>(size.first) * 3;
  // PPM stores the top row first, while the buffer starts with the bottom one.
  for (int y = size.second - 1; y >= 0; y--)
    if (!WriteAll(file, pixels + rowBytes * y, rowBytes)) return false;
  return FinishFile(file);
}

bool KxImageSaveRGBDataToBMP(const unsigned char* pixels, const KxIntPair& size,
                             const KxString& fileName)
{
  if (!pixels || !ValidSize(size)) return false;
  // BMP rows are padded to a multiple of 4 bytes: a width of 5 gives 15 pixel bytes, and (15 + 3)
  // & ~3 = 16.
  const unsigned long long rowLength =
      (static_cast<unsigned long long>(size.first) * 3 + 3) & ~3ULL;
  const unsigned long long fileSize = 54 + rowLength * size.second;
  // The header holds the file size in 32 bits, and a row has to fit the int count of a single
  // write. Both are checked before the file is opened, so an oversized picture creates nothing.
  if (fileSize > 0xFFFFFFFFULL || rowLength > 0x7FFFFFFF) return false;
  // Zeroed first, so the header fields not set below, such as compression, read as 0.
  unsigned char head[54] = {};
  head[0] = 'B';
  head[1] = 'M';
  KxPutLE32(head + 2, fileSize);
  KxPutLE32(head + 10, 54);
  KxPutLE32(head + 14, 40);
  KxPutLE32(head + 18, static_cast<unsigned int>(size.first));
  // A positive height means the bottom row comes first, which is the order of the buffer, so the
  // loop below needs no flip.
  KxPutLE32(head + 22, static_cast<unsigned int>(size.second));
  KxPutLE16(head + 26, 1);
  KxPutLE16(head + 28, 24);
  KxFile file;
  if (!file.OpenReplacing(fileName, KxFile::WRITE)) return false;
  if (!WriteAll(file, head, 14) || !WriteAll(file, head + 14, 40)) return false;
  BlockWriter out(file);
  if (!out.Init()) return KxReportAllocError("KxImageSaveRGBDataToBMP()", __FILE__, __LINE__);
  const size_t width = static_cast<size_t>(size.first);
  for (int y = 0; y < size.second; y++) {
    unsigned char* t = out.Next(static_cast<size_t>(rowLength));
    if (!t) return false;
    KxSwapRedBlue(pixels + width * 3 * y, t, width);
    // The block buffer is reused after a flush, so padding left unset would carry bytes of earlier
    // rows into the file.
    for (size_t k = width * 3; k < rowLength; k++) t[k] = 0;
  }
  if (!out.Flush()) return false;
  return FinishFile(file);
}

// Works out where everything goes before a byte is written: 8 bytes of header, the pixels, a pad
// byte if needed, then the directory and its values. False for a side that is not positive or a
// file that 32-bit offsets cannot cover. The products are 64-bit and cannot wrap for any int
// sides.
bool KxComputeTIFFLayout(int width, int height, KxTIFFLayout& layout)
{
  layout = KxTIFFLayout();
  if (width <= 0 || height <= 0) return false;
  const unsigned long long rowBytes = 3ULL * static_cast<unsigned int>(width);
  const unsigned long long n = rowBytes * static_cast<unsigned int>(height);
  // Rows wider than a strip still get one row per strip rather than none.
  unsigned long long rows = 8192 / rowBytes;
  if (rows < 1) rows = 1;
  // For 1000 x 5 pixels a row is 3000 bytes, so a strip takes 8192 / 3000 = 2 rows or 6000 bytes.
  // The 15000 data bytes make 3 strips, the last holding 3000. For a small picture rowsPerStrip
  // may exceed the height; there is then one strip.
  layout.rowsPerStrip = static_cast<unsigned int>(rows);
  layout.stripBytes = rows * rowBytes;
  layout.stripCount = (n + layout.stripBytes - 1) / layout.stripBytes;
  layout.dataBytes = n;
  // The directory must start at an even offset, so an odd end of the pixel data is rounded up by
  // one.
  layout.directory = 8 + n + ((8 + n) & 1);
  // Everything after the directory: 150 bytes of entries, 6 of bits per sample, two
  // strip tables and two rationals.
  const unsigned long long end = layout.directory + 156 + 8 * layout.stripCount + 16;
  return end <= 0xFFFFFFFFULL;
}

bool KxImageSaveRGBDataToTIFF(const unsigned char* pixels, const KxIntPair& size,
                              const KxString& fileName)
{
  KxTIFFLayout L;
  if (!pixels || !KxComputeTIFFLayout(size.first, size.second, L)) return false;
  KxFile file;
  if (!file.OpenReplacing(fileName, KxFile::WRITE)) return false;
  const unsigned long long C = L.stripCount, D = L.directory;
  std::vector<unsigned char> tail;
  try {
    // The sizes add up to the 172 + 8 C bytes that KxComputeTIFFLayout allowed for: entry count,
    // 12 entries, next-directory offset, bits per sample, two strip tables, two rationals. Zero
    // filling supplies the fields that are never set.
    tail.assign(static_cast<size_t>(2 + 12 * 12 + 4 + 6 + 8 * C + 16), 0);
  } catch (const std::bad_alloc&) {
    return KxReportAllocError("KxImageSaveRGBDataToTIFF()", __FILE__, __LINE__);
  }
  unsigned char head[8] = {'I', 'I', 42, 0, 0, 0, 0, 0};
  KxPutLE32(head + 4, D);
  if (!WriteAll(file, head, 8)) return false;
  // Rows top-down, straight from the bottom-up buffer: the strips are only cut points in
  // the one run of bytes, so the rows can be written as they come.
  BlockWriter out(file);
  if (!out.Init()) return KxReportAllocError("KxImageSaveRGBDataToTIFF()", __FILE__, __LINE__);
  const size_t rowBytes = static_cast<size_t>(size.first) * 3;
  for (int y = size.second - 1; y >= 0; y--) {
    unsigned char* t = out.Next(rowBytes);
    if (!t) return false;
    std::memcpy(t, pixels + rowBytes * y, rowBytes);
  }
  // Writes the byte that the layout's rounding reserved; without it the directory would land one
  // byte before the offset in the header.
  if ((8 + L.dataBytes) & 1) {
    unsigned char* pad = out.Next(1);
    if (!pad) return false;
    *pad = 0;
  }
  // The tail goes straight to the file, so the buffered rows have to be out first.
  if (!out.Flush()) return false;
  unsigned char* p = tail.data();
  KxPutLE16(p, 12);
  unsigned char* entry = p + 2;
  // Appends one 12-byte entry and moves on. A value that fits in 4 bytes stands in the entry
  // itself, otherwise the entry holds its file offset. A single 16-bit value fills the first two
  // bytes of the field and leaves the others 0.
  auto add = [&entry](unsigned int tag, unsigned int type, unsigned long long count,
                      unsigned long long value) {
    KxPutLE16(entry, tag);
    KxPutLE16(entry + 2, type);
    KxPutLE32(entry + 4, count);
    if (type == 3 && count == 1)
      KxPutLE16(entry + 8, static_cast<unsigned int>(value));
    else
      KxPutLE32(entry + 8, value);
    entry += 12;
  };
  // File offsets of the two strip tables. 156 is 2 + 12 * 12 + 4 + 6, the part of the tail in
  // front of them.
  const unsigned long long offsets = D + 156, counts = D + 156 + 4 * C;
  // TIFF wants the entries in ascending tag order, so a new one has to go in at its place, and the
  // count of 12 and the offsets 150 and 156 have to follow.
  add(256, 4, 1, static_cast<unsigned int>(size.first));
  add(257, 4, 1, static_cast<unsigned int>(size.second));
  // Three 16-bit values take 6 bytes, too many for the entry, so it points at the value area.
  add(258, 3, 3, D + 150);
  add(259, 3, 1, 1);
  add(262, 3, 1, 2);
  // With one strip its offset, 8, is the value itself; with more the entry points at the table.
  // The byte counts in tag 279 work the same way.
  add(273, 4, C, C == 1 ? 8 : offsets);
  add(277, 3, 1, 3);
  add(278, 4, 1, L.rowsPerStrip);
  add(279, 4, C, C == 1 ? L.dataBytes : counts);
  add(282, 5, 1, D + 156 + 8 * C);
  add(283, 5, 1, D + 164 + 8 * C);
  add(296, 3, 1, 1);
  // Next-directory offset 0 stays; value area from D + 150.
  unsigned char* area = p + 150;
  KxPutLE16(area, 8);
  KxPutLE16(area + 2, 8);
  KxPutLE16(area + 4, 8);
  // All strips are full except the last, which takes what remains: with 15000 data bytes and
  // strips of 6000, the offsets are 8, 6008 and 12008 and the counts 6000, 6000 and 3000.
  for (unsigned long long k = 0; k < C; k++) {
    const unsigned long long bytes =
        k + 1 < C ? L.stripBytes : L.dataBytes - (C - 1) * L.stripBytes;
    KxPutLE32(area + 6 + 4 * k, 8 + k * L.stripBytes);
    KxPutLE32(area + 6 + 4 * C + 4 * k, bytes);
  }
  unsigned char* rational = area + 6 + 8 * C;
  KxPutLE32(rational, static_cast<unsigned int>(size.first));
  KxPutLE32(rational + 4, 1);
  KxPutLE32(rational + 8, static_cast<unsigned int>(size.second));
  KxPutLE32(rational + 12, 1);
  if (!WriteAll(file, tail.data(), tail.size())) return false;
  return FinishFile(file);
}

bool KxImageSaveRGBDataToEPS(const unsigned char* pixels, const KxIntPair& size,
                             const KxString& fileName, int bytesPerPixel)
{
  if (!pixels || !ValidSize(size) || bytesPerPixel < 1 || bytesPerPixel > 4) return false;
  KxFile file;
  if (!file.OpenReplacing(fileName, KxFile::WRITE)) return false;
  const int W = size.first, H = size.second;
  // The colour operator reads 1 component as grey, 3 as RGB and 4 as CMYK: RGBA pixels
  // are written as their RGB bytes (the page has no transparency), and of 2-byte pixels
  // only the grey byte goes out.
  const int components = bytesPerPixel >= 3 ? 3 : 1;
  char buffer[128];
  std::snprintf(buffer, sizeof buffer,
                "%%!PS-Adobe-2.0 EPSF-2.0\n%%%%Title: \n%%%%Creator: \n"
                "%%%%BoundingBox: %d %d %d %d\n",
                0, 0, W - 1, H - 1);
  std::string text = buffer;
  // bwproc turns the RGB string from rgbproc into grey by averaging each triple, so 30, 60, 90
  // becomes 60. The colorimage built on it is defined only where the interpreter has none of its
  // own.
  text +=
      "%%Pages: 1\n%%EndProlog\n%%EndComments\n\n%%Page: 1 1\n\ngsave\n\n20 dict begin\n\n"
      "/bwproc {\n"
      "    rgbproc\n"
      "    dup length 3 idiv string 0 3 0\n"
      "    5 -1 roll {\n"
      "    add 2 1 roll 1 sub dup 0 eq\n"
      "    { pop 3 idiv 3 -1 roll dup 4 -1 roll dup\n"
      "        3 1 roll 5 -1 roll put 1 add 3 0 }\n"
      "    { 2 1 roll } ifelse\n"
      "    } forall\n"
      "    pop pop pop\n"
      "} def\n"
      "systemdict /colorimage known not {\n"
      "    /colorimage {\n"
      "        pop\n"
      "        pop\n"
      "        /rgbproc exch def\n"
      "        { bwproc } image\n"
      "    } def\n"
      "} if\n\n";
  // picstr takes exactly one row of sample bytes per read; the product is 64-bit because three
  // times the width may pass an int.
  std::snprintf(buffer, sizeof buffer, "/picstr %lld string def\n\n%d %d scale\n\n%d %d %d\n",
                static_cast<long long>(components) * W, W, H, W, H, 8);
  text += buffer;
  // The image matrix has a positive vertical scale, which tells PostScript that the first row is
  // the bottom one, so the pixels go out in buffer order.
  std::snprintf(buffer, sizeof buffer,
                "[%d 0 0 %d 0 0]\n{currentfile picstr readhexstring pop}\nfalse %d\ncolorimage\n",
                W, H, components);
  text += buffer;
  if (!WriteAll(file, text.data(), text.size())) return false;
  static const char kHex[] = "0123456789abcdef";
  // The written bytes run on across rows in lines of 32.
  const unsigned long long n = static_cast<unsigned long long>(W) * H;
  // 32 bytes as 64 hex digits, plus the newline.
  char line[65];
  int used = 0;
  for (unsigned long long i = 0; i < n; i++) {
    // The step is the full pixel size while only `components` bytes are read, which is how a
    // fourth byte, or the second of two, gets skipped.
    const unsigned char* p = pixels + i * static_cast<unsigned long long>(bytesPerPixel);
    for (int c = 0; c < components; c++) {
      line[2 * used] = kHex[p[c] >> 4];
      line[2 * used + 1] = kHex[p[c] & 15];
      if (++used == 32) {
        line[64] = '\n';
        if (!WriteAll(file, line, 65)) return false;
        used = 0;
      }
    }
  }
  // The last, shorter line: 5 x 3 RGB pixels are 45 bytes, so one full line is followed by 13
  // bytes in 27 characters.
  if (used > 0) {
    line[2 * used] = '\n';
    if (!WriteAll(file, line, static_cast<size_t>(2 * used + 1))) return false;
  }
  if (!WriteText(file, "\nshowpage\n\nend\n\ngrestore\n\n\n")) return false;
  return FinishFile(file);
}

// Judges by the 14-byte file header alone: the letters BM, four zero reserved bytes and a stored
// size equal to the real one. A file with bytes appended or cut off is therefore not accepted.
bool KxImageIsBMPFile(const KxString& fileName)
{
  KxFile file;
  const long long real = KxFile::GetFileSize(~fileName);
  if (!file.Open(fileName, KxFile::READ)) return false;
  unsigned char head[14];
  if (file.Read(head, 1, 14) != 14) return false;
  // The top byte is widened before the shift; as an int, a value of 128 or more would reach the
  // sign bit and spoil the comparison.
  const unsigned long long stored = static_cast<unsigned long long>(head[2]) | (head[3] << 8) |
                                    (head[4] << 16) |
                                    (static_cast<unsigned long long>(head[5]) << 24);
  return head[0] == 'B' && head[1] == 'M' && head[6] == 0 && head[7] == 0 && head[8] == 0 &&
         head[9] == 0 && static_cast<long long>(stored) == real;
}

// ---- SGI image files -------------------------------------------------------------------

namespace {

const unsigned int kSGIMagic = 474;
const long long kSGIHeaderSize = 512;

void PutBE16(unsigned char* p, unsigned int v)
{
  p[0] = static_cast<unsigned char>(v >> 8);
  p[1] = static_cast<unsigned char>(v);
}

void PutBE32(unsigned char* p, unsigned int v)
{
  for (int i = 0; i < 4; i++) p[i] = static_cast<unsigned char>(v >> (24 - 8 * i));
}

unsigned int GetBE32(const unsigned char* p)
{
  // The first byte is cast for the sake of its top bit, which a shift by 24 would push into the
  // sign of an int.
  return (static_cast<unsigned int>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

// Literal runs of at most 126 samples from s[from..to).
unsigned char* PutLiterals(const unsigned char* s, size_t stride, size_t from, size_t to,
                           unsigned char* out)
{
  while (from < to) {
    // A count byte of 128 + n marks n samples to be copied as they are; without the high bit it
    // marks a repeat, so n has to stay below 128.
    const size_t n = to - from < 126 ? to - from : 126;
    *out++ = static_cast<unsigned char>(128 + n);
    for (size_t k = 0; k < n; k++) *out++ = s[(from + k) * stride];
    from += n;
  }
  return out;
}

}  // namespace

// Packs `count` samples lying `stride` bytes apart and returns the bytes written. Literals run up
// to the next triple, then the equal samples there go out as a repeat. 1 2 3 4 4 4 becomes 131 1 2
// 3, 3 4, 0. No piece costs more than 2 bytes per sample, so `out` needs at most 2 * count + 1
// bytes.
size_t KxCompressSGIRow(const unsigned char* s, size_t stride, size_t count, unsigned char* out)
{
  unsigned char* const start = out;
  size_t pos = 0;
  while (pos < count) {
    // The first sample from here that starts three equal samples; without one, the
    // literals stop before the last two samples of the row.
    size_t t = pos;
    bool triple = false;
    for (; t + 2 < count; t++)
      if (s[t * stride] == s[(t + 1) * stride] && s[t * stride] == s[(t + 2) * stride]) {
        triple = true;
        break;
      }
    // Without a triple the last two samples are left to the repeat code below: 1 2 3 4 becomes 130
    // 1 2, 1 3, 1 4, 0. This also leaves a sample at pos for the read that follows.
    const size_t literalEnd = triple ? t : (count >= 2 && count - 2 > pos ? count - 2 : pos);
    out = PutLiterals(s, stride, pos, literalEnd, out);
    pos = literalEnd;
    const unsigned char v = s[pos * stride];
    size_t end = pos;
    while (end < count && s[end * stride] == v) end++;
    // Long repeats are cut into pieces of at most 126: a run of 300 gives counts of 126, 126 and
    // 48.
    for (size_t run = end - pos; run > 0;) {
      const size_t n = run < 126 ? run : 126;
      *out++ = static_cast<unsigned char>(n);
      *out++ = v;
      run -= n;
    }
    pos = end;
  }
  *out++ = 0;
  return static_cast<size_t>(out - start);
}

bool KxImageSaveRGBDataToSGIRGB(const unsigned char* pixels, const KxIntPair& size,
                                const KxString& fileName)
{
  // The header's sides are 16-bit: a larger picture cannot be described, so nothing is
  // written rather than a header that lies.
  if (!pixels || !ValidSize(size) || size.first > 65535 || size.second > 65535) return false;
  const size_t width = static_cast<size_t>(size.first), height = static_cast<size_t>(size.second);
  unsigned char head[kSGIHeaderSize] = {};
  PutBE16(head, kSGIMagic);
  head[2] = 1;
  head[3] = 1;
  PutBE16(head + 4, 3);
  PutBE16(head + 6, static_cast<unsigned int>(width));
  PutBE16(head + 8, static_cast<unsigned int>(height));
  PutBE16(head + 10, 3);
  PutBE32(head + 16, 255);
  // Copies the 24 characters without a terminator; the zeroed header supplies the one behind them.
  std::memcpy(head + 24, "Image dump, Morvinta ASA", 24);
  KxFile file;
  if (!file.OpenReplacing(fileName, KxFile::WRITE)) return false;
  if (!WriteAll(file, head, sizeof head)) return false;
  std::vector<unsigned char> tables, row;
  try {
    tables.resize(height * 3 * 8);
    row.resize(2 * width + 10);
  } catch (const std::bad_alloc&) {
    return KxReportAllocError("KxImageSaveRGBDataToSGIRGB()", __FILE__, __LINE__);
  }
  // Two tables of 4 bytes per row and channel lie between header and data: a height of 10 takes
  // 240 bytes, so the rows start at 752. The tables are skipped for now, since their entries are
  // known only once the rows are packed.
  const unsigned long long dataStart = kSGIHeaderSize + 24ULL * height;
  if (!file.SetPosition(static_cast<long long>(dataStart))) return false;
  BlockWriter out(file);
  if (!out.Init()) return KxReportAllocError("KxImageSaveRGBDataToSGIRGB()", __FILE__, __LINE__);
  unsigned long long offset = dataStart;
  for (size_t y = 0; y < height; y++)
    for (size_t c = 0; c < 3; c++) {
      const size_t n = KxCompressSGIRow(pixels + (y * width) * 3 + c, 3, width, row.data());
      // The tables hold 32-bit offsets.
      if (offset + n > 0xFFFFFFFFULL) return false;
      unsigned char* t = out.Next(n);
      if (!t) return false;
      std::memcpy(t, row.data(), n);
      // Rows lie in the file as three channels per picture row, but the tables are ordered by
      // channel: with height 10, row 2 of channel 1 is entry 12, its offset at table byte 48 and
      // its length at 4 * (30 + 12) = 168.
      const size_t index = y + c * height;
      PutBE32(&tables[4 * index], static_cast<unsigned int>(offset));
      PutBE32(&tables[4 * (3 * height + index)], static_cast<unsigned int>(n));
      offset += n;
    }
  // The pending rows must be written while the position is still in the data area; only then does
  // it go back to fill in the tables.
  if (!out.Flush() || !file.SetPosition(kSGIHeaderSize) ||
      !WriteAll(file, tables.data(), tables.size()))
    return false;
  return FinishFile(file);
}

// One open SGI file with its header fields and the scratch buffers its reads share, so a handle
// serves one reader at a time. The two tables stay empty for uncompressed files.
struct KxRawSGIImage {
  KxFile file;
  unsigned int magic = 0, storage = 0, dimension = 0, xSize = 0, ySize = 0, zSize = 0;
  long long fileSize = 0;
  std::vector<unsigned char> compressed;
  std::vector<unsigned char> channel[3];
  // Run-length files: start offsets and lengths of each row, index y + z * y size.
  std::vector<unsigned int> starts, lengths;
};

namespace {

KxRawSGIImage* ProbeMarker()
{
  static KxRawSGIImage marker;
  return &marker;
}

// Decodes one compressed row into exactly `width` samples (a short row keeps zeros
// after its samples); false when a run passes the width or the data ends before the
// row's closing count.
bool DecodeSGIRow(const unsigned char* in, size_t n, unsigned char* out, size_t width)
{
  std::memset(out, 0, width);
  size_t i = 0, o = 0;
  for (;;) {
    if (i >= n) return false;
    const unsigned int c = in[i++];
    const size_t count = c & 127;
    if (count == 0) return true;
    // Compared with the room left rather than as o + count; o never passes the width, so the
    // subtraction cannot wrap. A full row still goes round once more, because its closing count
    // has to be there.
    if (count > width - o) return false;
    if (c & 128) {
      if (count > n - i) return false;
      std::memcpy(out + o, in + i, count);
      i += count;
    } else {
      if (i >= n) return false;
      std::memset(out + o, in[i++], count);
    }
    o += count;
  }
}

bool ReadSGIChannelRow(KxRawSGIImage* raw, size_t y, size_t z, unsigned char* out)
{
  const size_t width = raw->xSize;
  if (raw->storage == 0) {
    // Uncompressed files hold whole channel planes one after another: with 4 x 3 pixels, row 1 of
    // channel 2 starts at 512 + (1 + 2 * 3) * 4 = 540.
    const long long at = kSGIHeaderSize + static_cast<long long>(y + z * raw->ySize) * width;
    return raw->file.SetPosition(at) &&
           raw->file.Read(out, 1, static_cast<int>(width)) == static_cast<int>(width);
  }
  const size_t index = y + z * raw->ySize;
  // Bytes after a row's closing count mean nothing, so a longer stored length is cut
  // to the buffer, which holds any row that decodes to the width.
  size_t length = raw->lengths[index];
  if (length > raw->compressed.size()) length = raw->compressed.size();
  if (!raw->file.SetPosition(raw->starts[index]) ||
      raw->file.Read(raw->compressed.data(), 1, static_cast<int>(length)) !=
          static_cast<int>(length))
    return false;
  return DecodeSGIRow(raw->compressed.data(), length, out, width);
}

}  // namespace

// Returns a handle to be given back to KxRawSGIImageClose, or null. With `probe` set, a readable
// 12-byte header with the right magic number is enough, so a file whose layout a full open refuses
// can still pass.
KxRawSGIImage* KxRawSGIImageOpen(const KxString& fileName, bool probe)
{
  KxRawSGIImage* raw = new (std::nothrow) KxRawSGIImage;
  if (!raw) {
    KxReportAllocError("KxRawSGIImageOpen()", __FILE__, __LINE__);
    return nullptr;
  }
  unsigned char head[12];
  if (!raw->file.Open(fileName, KxFile::READ) || raw->file.Read(head, 1, 12) != 12) {
    delete raw;
    return nullptr;
  }
  raw->magic = (head[0] << 8) | head[1];
  raw->storage = head[2];
  const unsigned int bytesPerChannel = head[3];
  raw->dimension = (head[4] << 8) | head[5];
  raw->xSize = (head[6] << 8) | head[7];
  raw->ySize = (head[8] << 8) | head[9];
  raw->zSize = (head[10] << 8) | head[11];
  if (raw->magic != kSGIMagic) {
    delete raw;
    return nullptr;
  }
  if (probe) {
    delete raw;
    return ProbeMarker();
  }
  // Only what the reader can take through to the end is opened: every table entry and
  // plane it will touch must lie inside the file.
  raw->fileSize = KxFile::GetStreamLength(raw->file.GetFileHandle());
  // Widened to 64 bits so that the size products below cannot wrap.
  const unsigned long long x = raw->xSize, y = raw->ySize, z = raw->zSize;
  bool ok =
      (raw->storage == 0 || raw->storage == 1) && bytesPerChannel == 1 && z >= 3 && x > 0 && y > 0;
  const unsigned long long tableBytes = y * z * 4;
  // Only the first three planes are ever read, so further ones need not be present.
  if (ok && raw->storage == 0)
    ok = kSGIHeaderSize + 3 * y * x <= static_cast<unsigned long long>(raw->fileSize);
  // Here the tables count in full, for all z channels, as they are read in one call; that call
  // takes an int count, hence the second limit.
  if (ok && raw->storage == 1)
    ok = kSGIHeaderSize + 2 * tableBytes <= static_cast<unsigned long long>(raw->fileSize) &&
         2 * tableBytes <= 0x7FFFFFFFULL;
  if (!ok) {
    delete raw;
    return nullptr;
  }
  try {
    raw->compressed.resize(2 * x + 10);
    for (auto& c : raw->channel) c.resize(x);
    if (raw->storage == 1) {
      std::vector<unsigned char> bytes(2 * tableBytes);
      raw->starts.resize(y * z);
      raw->lengths.resize(y * z);
      ok = raw->file.SetPosition(kSGIHeaderSize) &&
           raw->file.Read(bytes.data(), 1, static_cast<int>(bytes.size())) ==
               static_cast<int>(bytes.size());
      for (size_t i = 0; ok && i < y * z; i++) {
        raw->starts[i] = GetBE32(&bytes[4 * i]);
        raw->lengths[i] = GetBE32(&bytes[tableBytes + 4 * i]);
        // Rows past the third channel are never read, so their entries may be wrong without the
        // file being refused.
        if (i < 3 * y)
          ok = static_cast<unsigned long long>(raw->starts[i]) + raw->lengths[i] <=
               static_cast<unsigned long long>(raw->fileSize);
      }
    }
  } catch (const std::bad_alloc&) {
    delete raw;
    KxReportAllocError("KxRawSGIImageOpen()", __FILE__, __LINE__);
    return nullptr;
  }
  if (!ok) {
    delete raw;
    return nullptr;
  }
  return raw;
}

// Unpacks the first three channels into the image, which needs at least 3 bytes per pixel; a
// fourth is set to 255. When a row fails to decode, the image has already been resized and keeps
// the rows done so far, and Touch is not called.
bool KxRawSGIImageGetData(KxRawSGIImage* raw, KxRGBImage* image)
{
  if (!raw || raw == ProbeMarker() || !image) return false;
  const int bytesPerPixel = image->GetBytesPerPixel();
  if (bytesPerPixel < 3) return false;
  if (!image->Alloc(static_cast<int>(raw->xSize), static_cast<int>(raw->ySize), true) ||
      !image->GetData()) {
    KxReportAllocError("KxRawSGIImageGetData()", __FILE__, __LINE__);
    return false;
  }
  unsigned char* pixels = image->GetData();
  const size_t width = raw->xSize;
  for (size_t y = 0; y < raw->ySize; y++) {
    // The channels are stored apart, so all three rows are fetched before the pixels can be
    // interleaved.
    for (size_t z = 0; z < 3; z++)
      if (!ReadSGIChannelRow(raw, y, z, raw->channel[z].data())) return false;
    unsigned char* t = pixels + y * width * bytesPerPixel;
    for (size_t x = 0; x < width; x++, t += bytesPerPixel) {
      t[0] = raw->channel[0][x];
      t[1] = raw->channel[1][x];
      t[2] = raw->channel[2][x];
      if (bytesPerPixel == 4) t[3] = 255;
    }
  }
  image->Touch();
  return true;
}

void KxRawSGIImageClose(KxRawSGIImage* raw)
{
  // Accepts null as well, since deleting null does nothing; KxImageIsSGIFile passes on a failed
  // open this way.
  if (raw != ProbeMarker()) delete raw;
}

bool KxImageLoadSGIFile(const KxString& fileName, KxRGBImage* image)
{
  KxRawSGIImage* raw = KxRawSGIImageOpen(fileName, false);
  if (!raw) return false;
  const bool ok = KxRawSGIImageGetData(raw, image);
  // Closed whether or not the data could be read, so the handle does not leak.
  KxRawSGIImageClose(raw);
  return ok;
}

bool KxImageIsSGIFile(const KxString& fileName)
{
  KxRawSGIImage* raw = KxRawSGIImageOpen(fileName, true);
  const bool found = raw != nullptr;
  KxRawSGIImageClose(raw);
  return found;
}
