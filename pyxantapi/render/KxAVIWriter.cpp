#include "KxAVIWriter.h"

#include <cstring>
#include <new>

#include "KxByteOrder_p.h"
#include "KxErrorCodes.h"
#include "KxFile.h"
#include "KxImageGIF.h"
#include "KxUtf8_p.h"
#include "platform/FileSystem.h"

namespace {

// Byte offsets of the fields completed on Close.
const long long kRiffSize = 4;
const long long kTotalFrames = 48;                           // avih dwTotalFrames
const long long kStreamLength = 140;                         // strh dwLength
const long long kHeaderBytes = 12 + 12 + 64 + 12 + 64 + 48;  // before strf's palette

// The largest movie chunk: its size leaves room for the index and the headers in the
// 32-bit RIFF size.
const uint64_t kMaxRiffBytes = 0xFFFFFFFFull - 1024;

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
  if (frameBytes + 8 > kMaxRiffBytes)
    return SetError(KX_LOC("KxAVIWriter::Open()"), KX_ERR_PARAM_RANGE,
                    u"Movie frames too large (%d x %d)", width, height);
  m_frameBytes = uint32_t(frameBytes);
  try {
    m_buffer.assign(8 + size_t(m_frameBytes), 0);
  } catch (const std::bad_alloc&) {
    return SetAllocError(KX_LOC("KxAVIWriter::Open()"));
  }
  m_frames = 0;
  m_moviBytes = 0;
  m_fileName = fileName;
  if (!m_file->Open(fileName, KxFile::WRITE))
    return SetError(KX_LOC("KxAVIWriter::Open()"), KX_ERR_FILE_CREATE, u"Cannot create file: %s",
                    ~fileName);
  if (!WriteHeaders()) {
    Discard();
    return SetError(KX_LOC("KxAVIWriter::Open()"), KX_ERR_FILE_WRITE, u"Cannot write file: %s",
                    ~fileName);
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

void KxAVIWriter::ConvertFrame(const unsigned char* pixels)
{
  unsigned char* out = m_buffer.data() + 8;
  const size_t w = size_t(m_width);
  for (int y = 0; y < m_height; y++) {
    const unsigned char* s = pixels + size_t(y) * w * 3;
    unsigned char* d = out + size_t(y) * m_rowBytes;
    if (m_bits == 24) {
      for (size_t x = 0; x < w; x++, s += 3, d += 3) {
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
  ConvertFrame(pixels);
  unsigned char* c = m_buffer.data();
  PutTag(c, "00db");
  KxPutLE32(c + 4, m_frameBytes);
  if (m_file->Write(c, 1, int(chunk)) != int(chunk))
    return SetError(KX_LOC("KxAVIWriter::AddFrame()"), KX_ERR_FILE_WRITE, u"Cannot write file: %s",
                    ~m_fileName);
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
  if (!m_file->Close() || !ok) {
    platform::RemoveFile(KxUtf8(m_fileName));
    return SetError(KX_LOC("KxAVIWriter::Close()"), KX_ERR_FILE_WRITE, u"Cannot write file: %s",
                    ~m_fileName);
  }
  return true;
}

void KxAVIWriter::Discard()
{
  if (!m_file->IsOpen()) return;
  m_file->Close();
  platform::RemoveFile(KxUtf8(m_fileName));
}
