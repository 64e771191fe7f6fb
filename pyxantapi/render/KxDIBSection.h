#pragma once
// A device-independent bitmap held in memory: the 40-byte bitmap information header, a
// colour table of 256 entries (blue, green, red, 0) and the owned pixel bits in BMP layout
// (rows bottom-up, each padded to a multiple of 4 bytes, 24-bit pixels as B, G, R). The
// section "has a bitmap" while it owns bits. Reads and writes BMP files.
//
// The desktop-only members of such a section (drawing onto a device, making it from a
// resource or a bitmap handle, logical palettes for palette devices) have no meaning on
// this platform and are not offered; the palette is kept as a plain colour list.
#include <vector>

#include "KxColor.h"
#include "KxError.h"
#include "KxObject.h"
#include "KxString.h"

class KxRGBImage;

// The fields of the 40-byte header, in file order.
struct KxBitmapInfoHeader {
  unsigned int size = 0;
  int width = 0;
  int height = 0;
  unsigned short planes = 0;
  unsigned short bitCount = 0;
  unsigned int compression = 0;
  unsigned int sizeImage = 0;
  int xPelsPerMeter = 0;
  int yPelsPerMeter = 0;
  unsigned int clrUsed = 0;
  unsigned int clrImportant = 0;
};

class KxDIBSection : public KxObject, public KxErrorBase {
 public:
  // The largest bits block a section makes or reads, in bytes.
  static const long long kMaxImageSize = 0x7FFFFFFFLL;

  KxDIBSection();
  KxDIBSection(const KxDIBSection&) = delete;
  KxDIBSection& operator=(const KxDIBSection&) = delete;
  ~KxDIBSection() override;

  void Clear();
  bool Create(int width, int height);
  // This section becomes the source converted to `bits` (0: the source's) bits per
  // pixel. Palette targets take `table` (256 entries, B, G, R, 0) when given, else the
  // standard palette, and each pixel the nearest table colour.
  bool CreateFrom(const KxDIBSection* source, int bits, const unsigned char* table);
  bool SetFromImage(const KxRGBImage* image);
  bool Load(const KxString& fileName);
  bool Save(const KxString& fileName);
  // Header, used colour entries and bits in one block; empty without a bitmap.
  std::vector<unsigned char> MakePackedDIB();

  static long long BytesPerLine(long long width, int bits);
  static int NumColorEntries(int bits);
  static int NumColorEntries(const KxBitmapInfoHeader& header);
  // The standard palette: 16 named colours, the 6x6x6 cube, then a grey ramp, cut to
  // `count` entries (outside 1..256: 256).
  static std::vector<KxColor3ub> StandardPalette(int count);

  bool HasBitmap() const { return !m_bits.empty(); }
  const KxBitmapInfoHeader& GetHeader() const { return m_header; }
  const unsigned char* GetBits() const { return m_bits.empty() ? nullptr : m_bits.data(); }
  unsigned char* GetBits() { return m_bits.empty() ? nullptr : m_bits.data(); }
  int GetBitCount() const { return m_header.bitCount; }
  int GetColorEntries() const { return m_colorEntries; }
  int GetColorUsage() const { return m_colorUsage; }
  // Entry i of the colour table as B, G, R, 0.
  const unsigned char* GetColorTable() const { return m_colorTable; }
  // Red, green or blue mask of a bit-field section (the first three table entries).
  unsigned int GetMask(int channel) const;
  const std::vector<KxColor3ub>& GetPalette() const { return m_palette; }

  // Makes the section from a header, a colour table of the header's used entries and
  // the bits; the header's image size (computed when 0) is copied from `bits`.
  bool CreateFromHeader(const KxBitmapInfoHeader& header, const unsigned char* table,
                        const unsigned char* bits, long long bitsSize);

 private:
  bool MakeBits(long long bytes);
  // Zeroed bits and a header for an uncompressed section of that size and depth.
  bool StartBitmap(int width, int height, int bits);
  bool BuildPalette();

  KxBitmapInfoHeader m_header;
  unsigned char m_colorTable[256 * 4];
  std::vector<unsigned char> m_bits;
  int m_colorUsage = 0;
  int m_colorEntries = 0;
  std::vector<KxColor3ub> m_palette;
};
