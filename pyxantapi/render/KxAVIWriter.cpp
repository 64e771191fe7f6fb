#include "KxAVIWriter.h"

#include <cstring>
#include <algorithm>
#include <new>

#include "KxByteOrder_p.h"
#include "KxErrorCodes.h"
#include "KxFile.h"
#include "KxImageGIF.h"
#include "KxUtf8_p.h"

namespace {

// Byte offsets of the fields completed on Close.
const long long kRiffSize = 4;
const long long kTotalFrames = 48;                           // avih dwTotalFrames
const long long kStreamLength = 140;                         // strh dwLength
const long long kHeaderBytes = 12 + 12 + 64 + 12 + 64 + 48;  // before strf's palette

// The largest movie chunk: its size leaves room for the index and the headers in the
// 32-bit RIFF size.
const uint64_t kMaxRiffBytes = 0xFFFFFFFFull - 1024;
// The largest frame: one frame must leave room for a movie, and its buffer is allocated.
const uint64_t kMaxFrameBytes = 1ull << 30;

void PutTag(unsigned char* p, const char* tag)
{
  std::memcpy(p, tag, 4);
}

}  // namespace

KxAVIWriter::KxAVIWriter() : m_file(new KxFile) {}

KxAVIWriter::~KxAVIWriter()
{
  if (m_file->IsOpen()) Discard();
  delete m_file;
}

bool KxAVIWriter::Open(const KxString& fileName, int width, int height, int framesPerSecond,
                       int bitsPerPixel)
{
  if (m_file->IsOpen())
    return SetError(KX_LOC("KxAVIWriter::Open()"), KX_ERR_ILLEGAL_PARAMS, u"Already open");
  if (width < 1 || height < 1 || width > 32768 || height > 32768 || framesPerSecond < 1 ||
      (bitsPerPixel != 8 && bitsPerPixel != 16 && bitsPerPixel != 24))
    return SetError(KX_LOC("KxAVIWriter::Open()"), KX_ERR_ILLEGAL_PARAMS,
                    u"Invalid movie settings (%d x %d, %d fps, %d bits)", width, height,
                    framesPerSecond, bitsPerPixel);
  m_width = width;
  m_height = height;
  m_fps = framesPerSecond;
  m_bits = bitsPerPixel;
  m_rowBytes = (uint32_t(width) * uint32_t(bitsPerPixel) / 8 + 3) & ~3u;
  const uint64_t frameBytes = uint64_t(m_rowBytes) * uint64_t(height);
  if (frameBytes > kMaxFrameBytes)
    return SetError(KX_LOC("KxAVIWriter::Open()"), KX_ERR_PARAM_RANGE,
                    u"Movie frames too large (%d x %d)", width, height);
  m_frameBytes = uint32_t(frameBytes);
  // About 128 KB of whole rows per write.
  m_blockRows =
      int(std::max<uint32_t>(1u, std::min<uint32_t>(uint32_t(height), (128u << 10) / m_rowBytes)));
  try {
    m_block.assign(size_t(m_blockRows) * m_rowBytes, 0);
  } catch (const std::bad_alloc&) {
    return SetAllocError(KX_LOC("KxAVIWriter::Open()"));
  }
  m_frames = 0;
  m_moviBytes = 0;
  m_fileName = fileName;
  // The movie is written frame by frame into a new file, which takes the place of one that
  // stood there only when whole: a device or a pipe in its place (a link to one too) is
  // refused before anything is written.
  if (!m_file->OpenReplacing(fileName, KxFile::WRITE))
    return SetErrorFrom(KX_LOC("KxAVIWriter::Open()"), *m_file, KX_ERR_FILE_CREATE,
                        u"Cannot create file: %s", ~fileName);
  if (!WriteHeaders()) {
    Discard();
    return SetErrorFrom(KX_LOC("KxAVIWriter::Open()"), *m_file, KX_ERR_FILE_WRITE,
                        u"Cannot write file: %s", ~fileName);
  }
  return true;
}

bool KxAVIWriter::WriteHeaders()
{
  const int paletteBytes = m_bits == 8 ? 1024 : 0;
  std::vector<unsigned char> h(size_t(kHeaderBytes + paletteBytes + 12), 0);
  unsigned char* p = h.data();
  const uint32_t hdrlBytes = uint32_t(4 + 64 + 12 + 64 + 48 + paletteBytes);
  PutTag(p, "RIFF");  // size completed on Close
  PutTag(p + 8, "AVI ");
  PutTag(p + 12, "LIST");
  KxPutLE32(p + 16, hdrlBytes);
  PutTag(p + 20, "hdrl");
  // Main header.
  unsigned char* a = p + 24;
  PutTag(a, "avih");
  KxPutLE32(a + 4, 56);
  KxPutLE32(a + 8, uint32_t(1000000 / m_fps));  // microseconds per frame
  KxPutLE32(a + 12, uint32_t(uint64_t(m_frameBytes) * uint64_t(m_fps) > 0xFFFFFFFFull
                                 ? 0xFFFFFFFFull
                                 : uint64_t(m_frameBytes) * uint64_t(m_fps)));
  KxPutLE32(a + 20, 0x10);  // has an index
  KxPutLE32(a + 32, 1);     // streams
  KxPutLE32(a + 36, m_frameBytes + 8);
  KxPutLE32(a + 40, uint32_t(m_width));
  KxPutLE32(a + 44, uint32_t(m_height));
  // Stream list: header and format.
  unsigned char* l = a + 64;
  PutTag(l, "LIST");
  KxPutLE32(l + 4, uint32_t(4 + 64 + 48 + paletteBytes));
  PutTag(l + 8, "strl");
  unsigned char* s = l + 12;
  PutTag(s, "strh");
  KxPutLE32(s + 4, 56);
  PutTag(s + 8, "vids");
  PutTag(s + 12, "DIB ");
  KxPutLE32(s + 28, 1);                   // scale
  KxPutLE32(s + 32, uint32_t(m_fps));     // rate
  KxPutLE32(s + 44, m_frameBytes);        // suggested buffer size
  KxPutLE32(s + 48, 0xFFFFFFFFu);         // quality: default
  KxPutLE16(s + 60, uint32_t(m_width));   // frame rectangle right
  KxPutLE16(s + 62, uint32_t(m_height));  // and bottom
  unsigned char* f = s + 64;
  PutTag(f, "strf");
  KxPutLE32(f + 4, uint32_t(40 + paletteBytes));
  KxPutLE32(f + 8, 40);
  KxPutLE32(f + 12, uint32_t(m_width));
  KxPutLE32(f + 16, uint32_t(m_height));  // positive: rows bottom-up
  KxPutLE16(f + 20, 1);
  KxPutLE16(f + 22, uint32_t(m_bits));
  KxPutLE32(f + 28, m_frameBytes);
  if (m_bits == 8) {
    KxPutLE32(f + 40, 256);
    KxPutLE32(f + 44, 256);
    unsigned char* q = f + 48;
    for (int i = 0; i < 256; i++, q += 4) {
      unsigned char rgb[3];
      KxGIFPaletteEntry(i, rgb);
      q[0] = rgb[2];
      q[1] = rgb[1];
      q[2] = rgb[0];
      q[3] = 0;
    }
  }
  unsigned char* m = p + kHeaderBytes + paletteBytes;
  PutTag(m, "LIST");  // size completed on Close
  PutTag(m + 8, "movi");
  return m_file->Write(h.data(), 1, int(h.size())) == int(h.size());
}

void KxAVIWriter::ConvertRows(const unsigned char* pixels, int first, int count, unsigned char* out)
{
  const size_t w = size_t(m_width);
  for (int y = first; y < first + count; y++) {
    const unsigned char* s = pixels + size_t(y) * w * 3;
    unsigned char* d = out + size_t(y - first) * m_rowBytes;
    if (m_bits == 24) {
      size_t x = 0;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
      // Four pixels at a time as three little-endian words: R G B R | G B R G | B R G B
      // become B G R B | G R B G | R B G R.
      for (; x + 4 <= w; x += 4, s += 12, d += 12) {
        uint32_t a, b, c;
        std::memcpy(&a, s, 4);
        std::memcpy(&b, s + 4, 4);
        std::memcpy(&c, s + 8, 4);
        const uint32_t o0 =
            ((a >> 16) & 0xFFu) | (a & 0xFF00u) | ((a & 0xFFu) << 16) | (((b >> 8) & 0xFFu) << 24);
        const uint32_t o1 =
            (b & 0xFFu) | (((a >> 24) & 0xFFu) << 8) | ((c & 0xFFu) << 16) | (b & 0xFF000000u);
        const uint32_t o2 = ((b >> 16) & 0xFFu) | (((c >> 24) & 0xFFu) << 8) | (c & 0xFF0000u) |
                            (((c >> 8) & 0xFFu) << 24);
        std::memcpy(d, &o0, 4);
        std::memcpy(d + 4, &o1, 4);
        std::memcpy(d + 8, &o2, 4);
      }
#endif
      for (; x < w; x++, s += 3, d += 3) {
        d[0] = s[2];
        d[1] = s[1];
        d[2] = s[0];
      }
    } else if (m_bits == 16) {
      for (size_t x = 0; x < w; x++, s += 3, d += 2) {
        const unsigned int v =
            (unsigned(s[0] >> 3) << 10) | (unsigned(s[1] >> 3) << 5) | (s[2] >> 3);
        d[0] = static_cast<unsigned char>(v);
        d[1] = static_cast<unsigned char>(v >> 8);
      }
    } else {
      // The dither pattern counts rows from the picture's top, as the GIF writer does.
      const int top = m_height - 1 - y;
      for (size_t x = 0; x < w; x++, s += 3)
        *d++ = static_cast<unsigned char>(KxGIFDitherIndex(s[0], s[1], s[2], int(x), top));
    }
  }
}

bool KxAVIWriter::AddFrame(const unsigned char* pixels)
{
  if (!m_file->IsOpen() || !pixels)
    return SetError(KX_LOC("KxAVIWriter::AddFrame()"), KX_ERR_ILLEGAL_PARAMS, u"No open movie");
  const uint64_t chunk = 8 + uint64_t(m_frameBytes);
  // Headers, this chunk and an index entry per frame must stay within the RIFF size.
  if (kHeaderBytes + 1024 + 12 + m_moviBytes + chunk + 8 + 16ull * uint64_t(m_frames + 1) >
      kMaxRiffBytes)
    return SetError(KX_LOC("KxAVIWriter::AddFrame()"), KX_ERR_PARAM_RANGE,
                    u"Movie file too large after %d frames", m_frames);
  unsigned char head[8];
  PutTag(head, "00db");
  KxPutLE32(head + 4, m_frameBytes);
  bool ok = m_file->Write(head, 1, 8) == 8;
  for (int y = 0; ok && y < m_height; y += m_blockRows) {
    const int rows = std::min(m_blockRows, m_height - y);
    ConvertRows(pixels, y, rows, m_block.data());
    const int bytes = int(size_t(rows) * m_rowBytes);
    ok = m_file->Write(m_block.data(), 1, bytes) == bytes;
  }
  if (!ok) {
    Discard();
    return SetErrorFrom(KX_LOC("KxAVIWriter::AddFrame()"), *m_file, KX_ERR_FILE_WRITE,
                        u"Cannot write file: %s", ~m_fileName);
  }
  m_moviBytes += chunk;
  m_frames++;
  return true;
}

bool KxAVIWriter::Close()
{
  if (!m_file->IsOpen())
    return SetError(KX_LOC("KxAVIWriter::Close()"), KX_ERR_ILLEGAL_PARAMS, u"No open movie");

  const long long paletteBytes = m_bits == 8 ? 1024 : 0;
  std::vector<unsigned char> index;
  try {
    index.assign(8 + 16 * size_t(m_frames), 0);
  } catch (const std::bad_alloc&) {
    Discard();
    return SetAllocError(KX_LOC("KxAVIWriter::Close()"));
  }
  PutTag(index.data(), "idx1");
  KxPutLE32(index.data() + 4, uint32_t(16 * m_frames));
  for (int i = 0; i < m_frames; i++) {
    unsigned char* e = index.data() + 8 + 16 * size_t(i);
    PutTag(e, "00db");
    KxPutLE32(e + 4, 0x10);  // key frame
    KxPutLE32(e + 8, uint32_t(4 + uint64_t(i) * (8 + uint64_t(m_frameBytes))));
    KxPutLE32(e + 12, m_frameBytes);
  }
  const uint64_t riff = uint64_t(kHeaderBytes + paletteBytes + 12 - 8) + m_moviBytes + index.size();
  unsigned char field[4];
  bool ok = m_file->Write(index.data(), 1, int(index.size())) == int(index.size());
  const struct {
    long long at;
    uint32_t value;
  } patches[4] = {{kRiffSize, uint32_t(riff)},
                  {kTotalFrames, uint32_t(m_frames)},
                  {kStreamLength, uint32_t(m_frames)},
                  {kHeaderBytes + paletteBytes + 4, uint32_t(4 + m_moviBytes)}};
  for (const auto& patch : patches) {
    KxPutLE32(field, patch.value);
    ok = ok && m_file->SetPosition(patch.at) && m_file->Write(field, 1, 4) == 4;
  }
  if (!ok) Discard();
  if (!ok || !m_file->Close())
    return SetErrorFrom(KX_LOC("KxAVIWriter::Close()"), *m_file, KX_ERR_FILE_WRITE,
                        u"Cannot write file: %s", ~m_fileName);
  return true;
}

void KxAVIWriter::Discard()
{
  m_file->Discard();
}
