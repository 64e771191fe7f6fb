#include "KxImageGIF.h"
#include "KxByteOrder_p.h"

#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "KxFile.h"
#include "KxObject.h"

namespace {

// Thresholds of the ordered dither, M[x mod 4][y mod 4].
const int kDither[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// Gamma and per-channel dither tables: built once, on first use, by whichever thread
// gets there first, and only read afterwards.
struct GifTables {
  unsigned char gamma[256];
  // Channel red, green, blue; threshold; input value: the channel's part of the index.
  unsigned char dither[3][16][256];
};

GifTables BuildTables()
{
  GifTables t;
  const double gamma = 0.6666667;
  for (int v = 0; v < 256; v++)
    t.gamma[v] = static_cast<unsigned char>(std::floor(std::pow(v / 255.0, gamma) * 255.0 + 0.5));
  const int levels[3] = {8, 8, 4}, factors[3] = {1, 8, 64};
  for (int c = 0; c < 3; c++) {
    const int L = levels[c];
    for (int T = 0; T < 16; T++)
      for (int v = 0; v < 256; v++) {
        int f = v * (16 * L - 15) / 255;
        if (f == 16 * L - 15) f = 16 * L - 16;
        const int level = f / 16 + ((f % 16) > T ? 1 : 0);
        t.dither[c][T][v] = static_cast<unsigned char>(factors[c] * level);
      }
  }
  return t;
}

const GifTables& Tables()
{
  static const GifTables tables = BuildTables();
  return tables;
}

// One GIF's LZW code stream: the dictionary, the bit packer and the sub-block buffer
// belong to one call.
class GifEncoder {
 public:
  explicit GifEncoder(KxFile& file) : m_file(file) {}

  bool Init()
  {
    try {
      m_hashCodes.assign(kHashSize, -1);
      m_codes.assign(kHashSize, 0);
      m_out.reserve(kFlushSize + 256);
    } catch (const std::bad_alloc&) {
      return false;
    }
    return true;
  }

  void Start(int firstPixel)
  {
    Output(kClear);
    m_prefix = firstPixel;
  }

  void Add(int c)
  {
    const int key = (c << kMaxBits) + m_prefix;
    int i = (c << kHashShift) ^ m_prefix;
    if (m_hashCodes[i] == key) {
      m_prefix = m_codes[i];
      return;
    }
    if (m_hashCodes[i] >= 0) {
      // Secondary probe of the classic compress program.
      const int step = i == 0 ? 1 : kHashSize - i;
      do {
        i -= step;
        if (i < 0) i += kHashSize;
        if (m_hashCodes[i] == key) {
          m_prefix = m_codes[i];
          return;
        }
      } while (m_hashCodes[i] >= 0);
    }
    Output(m_prefix);
    m_prefix = c;
    if (m_nextCode < kMaxCode) {
      m_codes[i] = static_cast<unsigned short>(m_nextCode++);
      m_hashCodes[i] = key;
    } else {
      // The dictionary is full: start it again.
      m_hashCodes.assign(kHashSize, -1);
      m_nextCode = kFirstFree;
      m_clearPending = true;
      Output(kClear);
    }
  }

  // Ends the code stream; false when a write failed on the way.
  bool Finish()
  {
    Output(m_prefix);
    Output(kEnd);
    return Flush();
  }

 private:
  static const int kHashSize = 5003;
  static const int kHashShift = 4;  // 8 - log2 of the hash size rounded up to 2^16
  static const int kMaxBits = 12;
  static const int kMaxCode = 1 << kMaxBits;
  static const int kClear = 256, kEnd = 257, kFirstFree = 258;
  static const size_t kFlushSize = 1 << 16;

  void Output(int code)
  {
    m_accumulator |= static_cast<unsigned int>(code) << m_bits;
    m_bits += m_width;
    while (m_bits >= 8) {
      Byte(static_cast<unsigned char>(m_accumulator));
      m_accumulator >>= 8;
      m_bits -= 8;
    }
    // The width grows once the next code would not fit, and drops back after a clear.
    if (m_nextCode > m_largest || m_clearPending) {
      if (m_clearPending) {
        m_width = 9;
        m_largest = 511;
        m_clearPending = false;
      } else {
        m_width++;
        m_largest = m_width == kMaxBits ? kMaxCode : (1 << m_width) - 1;
      }
    }
    if (code == kEnd) {
      while (m_bits > 0) {
        Byte(static_cast<unsigned char>(m_accumulator));
        m_accumulator >>= 8;
        m_bits -= 8;
      }
      m_bits = 0;
      EndBlock();
    }
  }

  void Byte(unsigned char b)
  {
    m_block[m_blockUsed++] = b;
    if (m_blockUsed >= 254) EndBlock();
  }

  // A sub-block: its length, then its bytes.
  void EndBlock()
  {
    if (m_blockUsed == 0) return;
    m_out.push_back(static_cast<unsigned char>(m_blockUsed));
    m_out.insert(m_out.end(), m_block, m_block + m_blockUsed);
    m_blockUsed = 0;
    if (m_out.size() >= kFlushSize) Flush();
  }

  bool Flush()
  {
    if (!m_out.empty() && m_file.Write(m_out.data(), 1, static_cast<int>(m_out.size())) !=
                              static_cast<int>(m_out.size()))
      m_failed = true;
    m_out.clear();
    return !m_failed;
  }

  KxFile& m_file;
  std::vector<int> m_hashCodes;
  std::vector<unsigned short> m_codes;
  std::vector<unsigned char> m_out;
  unsigned char m_block[256];
  int m_blockUsed = 0;
  unsigned int m_accumulator = 0;
  int m_bits = 0;
  int m_width = 9;
  int m_largest = 511;
  int m_nextCode = kFirstFree;
  bool m_clearPending = false;
  int m_prefix = 0;
  bool m_failed = false;
};

}  // namespace

void KxGIFPaletteEntry(int index, unsigned char rgb[3])
{
  rgb[0] = static_cast<unsigned char>(255 * (index & 7) / 7);
  rgb[1] = static_cast<unsigned char>(255 * ((index >> 3) & 7) / 7);
  rgb[2] = static_cast<unsigned char>(85 * ((index >> 6) & 3));
}

int KxGIFGamma(unsigned char v)
{
  return Tables().gamma[v];
}

int KxGIFDitherIndex(unsigned char r, unsigned char g, unsigned char b, int x, int y)
{
  const GifTables& t = Tables();
  const int T = kDither[x & 3][y & 3];
  return t.dither[0][T][t.gamma[r]] + t.dither[1][T][t.gamma[g]] + t.dither[2][T][t.gamma[b]];
}

namespace {

// The image descriptor and the code stream of one picture at the screen's origin,
// covering the whole screen. False when a write or an allocation failed.
bool WriteGIFPicture(KxFile& file, const unsigned char* pixels, int width, int height)
{
  std::vector<unsigned char> indices;
  try {
    indices.resize(static_cast<size_t>(width));
  } catch (const std::bad_alloc&) {
    return KxReportAllocError("KxImageGIF", __FILE__, __LINE__);
  }
  GifEncoder encoder(file);
  if (!encoder.Init()) return KxReportAllocError("KxImageGIF", __FILE__, __LINE__);
  unsigned char d[11];
  d[0] = ',';
  KxPutLE16(d + 1, 0);
  KxPutLE16(d + 3, 0);
  KxPutLE16(d + 5, static_cast<unsigned int>(width));
  KxPutLE16(d + 7, static_cast<unsigned int>(height));
  d[9] = 0;
  d[10] = 8;  // LZW minimum code size
  if (file.Write(d, 1, static_cast<int>(sizeof d)) != static_cast<int>(sizeof d)) return false;
  const GifTables& t = Tables();
  const size_t rowBytes = static_cast<size_t>(width) * 3;
  bool started = false;
  // Picture rows from the top: the image's last row first.
  for (int y = 0; y < height; y++) {
    const unsigned char* s = pixels + rowBytes * static_cast<size_t>(height - 1 - y);
    for (int x = 0; x < width; x++, s += 3) {
      const int T = kDither[x & 3][y & 3];
      indices[static_cast<size_t>(x)] =
          static_cast<unsigned char>(t.dither[0][T][t.gamma[s[0]]] + t.dither[1][T][t.gamma[s[1]]] +
                                     t.dither[2][T][t.gamma[s[2]]]);
    }
    int x = 0;
    if (!started) {
      encoder.Start(indices[0]);
      started = true;
      x = 1;
    }
    for (; x < width; x++) encoder.Add(indices[static_cast<size_t>(x)]);
  }
  if (!encoder.Finish()) return false;
  const unsigned char end = 0;
  return file.Write(&end, 1, 1) == 1;
}

// Signature, logical screen and the fixed global palette.
bool WriteGIFHead(KxFile& file, const char* signature, int width, int height)
{
  unsigned char head[13 + 768];
  std::memcpy(head, signature, 6);
  KxPutLE16(head + 6, static_cast<unsigned int>(width));
  KxPutLE16(head + 8, static_cast<unsigned int>(height));
  head[10] = 0xE7;  // global table of 256 entries, colour resolution field 6
  head[11] = 0;
  head[12] = 0;
  for (int i = 0; i < 256; i++) KxGIFPaletteEntry(i, head + 13 + 3 * i);
  return file.Write(head, 1, static_cast<int>(sizeof head)) == static_cast<int>(sizeof head);
}

bool GIFSideFits(int side)
{
  return side > 0 && side <= 65535;
}

}  // namespace

bool KxImageSaveRGBDataToGIF(const unsigned char* pixels, const KxIntPair& size,
                             const KxString& fileName)
{
  const int width = size.first, height = size.second;
  // The screen and image sides are 16-bit fields.
  if (!pixels || !GIFSideFits(width) || !GIFSideFits(height)) return false;
  // A picture that cannot be written whole leaves the file that was there.
  KxFile file;
  if (!file.OpenReplacing(fileName, KxFile::WRITE))
    return KxReportDebugError("KxImageSaveRGBDataToGIF()", __FILE__, __LINE__,
                              "Cannot create file: %s", ~fileName);
  if (!WriteGIFHead(file, "GIF87a", width, height) || !WriteGIFPicture(file, pixels, width, height))
    return false;
  const unsigned char tail = ';';
  if (file.Write(&tail, 1, 1) != 1) return false;
  // The last bytes leave the stream's buffer only here: a failure is a failed save.
  if (!file.Close())
    return KxReportDebugError("KxImageSaveRGBDataToGIF()", __FILE__, __LINE__,
                              "Cannot close file: %s", ~fileName);
  return true;
}

KxAnimGIFWriter::KxAnimGIFWriter() : m_file(new KxFile) {}

KxAnimGIFWriter::~KxAnimGIFWriter()
{
  delete m_file;
}

bool KxAnimGIFWriter::Open(const KxString& fileName, int width, int height, int loops)
{
  if (m_file->IsOpen() || !GIFSideFits(width) || !GIFSideFits(height) || loops < 0 || loops > 65535)
    return false;
  // The frames go to a new file, which takes the place of one that stood there only when
  // the movie is whole.
  if (!m_file->OpenReplacing(fileName, KxFile::WRITE))
    return KxReportDebugError("KxAnimGIFWriter::Open()", __FILE__, __LINE__,
                              "Cannot create file: %s", ~fileName);
  m_fileName = fileName;
  m_width = width;
  m_height = height;
  if (!WriteGIFHead(*m_file, "GIF89a", width, height)) return false;
  // The looping application extension: 0 repeats for ever.
  unsigned char loop[19] = {0x21, 0xFF, 11,  'N', 'E', 'T', 'S', 'C', 'A', 'P',
                            'E',  '2',  '.', '0', 3,   1,   0,   0,   0};
  KxPutLE16(loop + 16, static_cast<unsigned int>(loops));
  return m_file->Write(loop, 1, static_cast<int>(sizeof loop)) == static_cast<int>(sizeof loop);
}

bool KxAnimGIFWriter::AddFrame(const unsigned char* pixels, int delayCentiseconds,
                               int transparentIndex)
{
  if (!m_file->IsOpen() || !pixels) return false;
  unsigned char control[8] = {0x21, 0xF9, 4, 0, 0, 0, 0, 0};
  // Disposal "leave in place"; the transparency flag with its index.
  control[3] = static_cast<unsigned char>(4 | (transparentIndex >= 0 ? 1 : 0));
  const int delay = delayCentiseconds < 0       ? 0
                    : delayCentiseconds > 65535 ? 65535
                                                : delayCentiseconds;
  KxPutLE16(control + 4, static_cast<unsigned int>(delay));
  control[6] = static_cast<unsigned char>(transparentIndex >= 0 ? transparentIndex & 255 : 0);
  if (m_file->Write(control, 1, static_cast<int>(sizeof control)) !=
      static_cast<int>(sizeof control))
    return false;
  if (!WriteGIFPicture(*m_file, pixels, m_width, m_height)) return false;
  m_frames++;
  return true;
}

bool KxAnimGIFWriter::Close()
{
  if (!m_file->IsOpen()) return false;
  const unsigned char tail = ';';
  const bool written = m_file->Write(&tail, 1, 1) == 1;
  if (!written) m_file->Discard();
  if (!written || !m_file->Close())
    return KxReportDebugError("KxAnimGIFWriter::Close()", __FILE__, __LINE__,
                              "Cannot close file: %s", ~m_fileName);
  return written;
}

KxString KxAnimGIFWriter::GetFailure()
{
  KxError error;
  return m_file->GetError(error) ? error.GetMessage() : KxString();
}

void KxAnimGIFWriter::Discard()
{
  m_file->Discard();
}
