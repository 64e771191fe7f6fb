/*
 * Moves pictures between the library's bottom-up byte rows and Qt's top-down images, and picks by
 * type code who handles a file. Loading settles the code first, then either hands the file to the
 * base class or runs a Qt reader, KxQReadImage and FromQImage in turn; saving goes the other way,
 * through ToQImage and a Qt writer. One name table serves the lookups in both directions. The
 * format lists and dialog filters don't use that table: they come from what Qt reports at run time
 * plus the library's own words.
 */
#include "KxQRGBImage.h"

#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPixmap>
#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "KxArray.h"
#include "KxDIBSection.h"
#include "KxErrorCodes.h"
#include "KxQString.h"

namespace {
// A name's position gives its code: BMP at 0 is QT_FIRST + 1 = 901, PNG at 5 is 906, GIF at 9 is
// 910. Reordering would break the header's enum, and a new entry also needs the 10 in both lookups
// raised.
const char* const kQtFormatNames[] = {"BMP", "JPEG", "MNG", "PBM", "PGM",
                                      "PNG", "PPM",  "XBM", "XPM", "GIF"};
// The extension of a format name: lower case, "jpeg" written "jpg".
KxString ImageFormatExtension(const KxString& format)
{
  // Just the word jpeg is shortened; TIFF stays tiff and so counts as a different extension from
  // tif.
  const QString lower = KxQToQString(format).toLower();
  return KxQToKxString(lower == QLatin1String("jpeg") ? QStringLiteral("jpg") : lower);
}

// Qt's names upper-cased, then the library's words; a name whose extension is already
// offered (Qt's alias "JPG" after "JPEG") is left out so that each extension shows once.
void CollectImageFormats(KxStringArray& formats, QList<QByteArray> supported,
                         std::initializer_list<const char*> libraryNames)
{
  formats.Free();
  KxStringArray extensions;
  const auto addFormat = [&](const QString& name) {
    const KxString format = KxQToKxString(name.toUpper());
    const KxString extension = ImageFormatExtension(format);
    if (formats.Find(format) >= 0 || extensions.Find(extension) >= 0) return;
    formats.Add(format);
    extensions.Add(extension);
  };
  // "jpeg" before "jpg", so the one kept is named JPEG.
  std::stable_sort(supported.begin(), supported.end(),
                   [](const QByteArray& a, const QByteArray& b) { return a.size() > b.size(); });
  // Qt's names go in first, so a library word adds an entry only where Qt left its extension open.
  // Qt's part is ordered by name length, not alphabetically, unless the caller sorts afterwards.
  for (const QByteArray& name : supported) addFormat(QString::fromLatin1(name));
  for (const char* name : libraryNames) addFormat(QString::fromLatin1(name));
}
}  // namespace

KxQRGBImage::KxQRGBImage()
{
  SetClassName("KxQRGBImage");
}

KxQRGBImage::KxQRGBImage(const KxRGBImage& other) : KxRGBImage(other)
{
  SetClassName("KxQRGBImage");
}

KxQRGBImage::~KxQRGBImage() = default;

// The match is exact, so names must come in upper case; a null or unlisted name gives 0.
int KxQRGBImage::GetQtFormatType(const char* name)
{
  for (int i = 0; i < 10; i++)
    if (name && std::strcmp(name, kQtFormatNames[i]) == 0) return QT_FIRST + 1 + i;
  return 0;
}

const char* KxQRGBImage::GetQtFormatName(int code)
{
  return code > QT_FIRST && code <= QT_FIRST + 10 ? kQtFormatNames[code - QT_FIRST - 1] : nullptr;
}

int KxQRGBImage::GetFileType(const KxString& fileName)
{
  int type = KxRGBImage::GetFileType(fileName);
  if (type != FILE_NONE) return type;
  // The library had no answer, so Qt is asked. A file Qt can't identify yields an empty name and a
  // format such as WEBP an unlisted one; both end as 0.
  QByteArray format = QImageReader::imageFormat(KxQToQString(fileName)).toUpper();
  return GetQtFormatType(format.constData());
}

bool KxQRGBImage::Load(const KxString& fileName, int type, int* loadedType)
{
  if (!CheckRegularFile(fileName, "KxQRGBImage::Load()")) return false;
  if (type == FILE_NONE) type = GetFileType(fileName);
  if (type == FILE_NONE)
    return SetError(KX_LOC("KxQRGBImage::Load()"), KX_ERR_IMAGE_FORMAT_DETECT, u"");
  // Codes 900 to 999 stay on the Qt side even when no format has them: 950 gets a null name, which
  // is tested before the reader is used, so the load fails without decoding anything.
  if (type < QT_FIRST || type > QT_FIRST + 99) return KxRGBImage::Load(fileName, type, loadedType);
  QImage image;
  const char* name = GetQtFormatName(type);
  QImageReader reader(KxQToQString(fileName), name);
  if (!name || !KxQReadImage(reader, image) || !FromQImage(*this, image))
    return SetError(KX_LOC("KxQRGBImage::Load()"), KX_ERR_FILE_READ, u"");
  if (loadedType) *loadedType = type;
  return true;
}

bool KxQRGBImage::Save(int type, const KxString& fileName)
{
  if (type < QT_FIRST || type > QT_FIRST + 99) return KxRGBImage::Save(type, fileName);
  const char* name = GetQtFormatName(type);
  if (!name) return SetError(KX_LOC("KxQRGBImage::Save()"), KX_ERR_UNSUPPORTED_IMAGE_FORMAT, u"");
  QImage image;
  if (!ToQImage(image)) return SetError(KX_LOC("KxQRGBImage::Save()"), KX_ERR_IMAGE_MODULE, u"");
  QImageWriter writer(KxQToQString(fileName), name);
  // For PNG, quality merely steers compression, and 100 would mean big, uncompressed files, so -1
  // keeps the writer's default. The other formats get the best quality.
  writer.setQuality(type == QT_PNG ? -1 : 100);
  if (!writer.write(image)) return SetError(KX_LOC("KxQRGBImage::Save()"), KX_ERR_FILE_WRITE, u"");
  return true;
}

bool KxQRGBImage::ToQImage(QImage& image) const
{
  const int w = GetSize().first, h = GetSize().second;
  if (w <= 0 || h <= 0 || !GetData()) return false;
  image = QImage(w, h, QImage::Format_RGB32);
  if (image.isNull()) return false;
  const int bpp = GetBytesPerPixel();
  const unsigned char* data = GetData();
  for (int y = 0; y < h; y++) {
    // The library's rows run bottom-up.
    const unsigned char* src = data + size_t(h - 1 - y) * size_t(w) * size_t(bpp);
    QRgb* dst = reinterpret_cast<QRgb*>(image.scanLine(y));
    // Advances by bpp but takes three bytes, so a fourth (alpha) byte is skipped and qRgb makes
    // the pixel opaque.
    for (int x = 0; x < w; x++, src += bpp) dst[x] = qRgb(src[0], src[1], src[2]);
  }
  return true;
}

// QPixmap needs a running GUI application, unlike the QImage made on the way.
bool KxQRGBImage::ToQPixmap(QPixmap& pixmap) const
{
  QImage image;
  if (!ToQImage(image)) return false;
  pixmap = QPixmap::fromImage(image);
  return !pixmap.isNull();
}

bool KxQReadImage(QImageReader& reader, QImage& image)
{
  // Above the largest picture the library renders (9999 x 9999).
  const long long kMaxPixels = 100000000;
  // Reads the size from the header, before any pixels are decoded. A format that can't tell gives
  // an invalid size and passes on to the check after reading. The product is taken in 64 bits,
  // since 65536 x 65536 doesn't fit an int; 10000 x 10000 is exactly the limit and still accepted.
  const QSize size = reader.size();
  if (size.isValid() && (size.width() <= 0 || size.height() <= 0 ||
                         static_cast<long long>(size.width()) * size.height() > kMaxPixels))
    return false;
  return reader.read(&image) && !image.isNull() &&
         static_cast<long long>(image.width()) * image.height() <= kMaxPixels;
}

bool FromQImage(KxRGBImage& image, const QImage& qimage)
{
  const bool alpha = qimage.hasAlphaChannel();
  // Converting first leaves one 32-bit layout to read, whatever the source (palette, grey,
  // premultiplied). ARGB32 is not premultiplied, so the colours aren't darkened by their alpha.
  QImage q = qimage.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  const int w = q.width(), h = q.height(), bpp = alpha ? 4 : 3;
  std::vector<unsigned char> pixels(size_t(w) * size_t(h) * size_t(bpp));
  for (int y = 0; y < h; y++) {
    const QRgb* src = reinterpret_cast<const QRgb*>(q.constScanLine(h - 1 - y));
    unsigned char* dst = pixels.data() + size_t(y) * size_t(w) * size_t(bpp);
    for (int x = 0; x < w; x++, dst += bpp) {
      dst[0] = static_cast<unsigned char>(qRed(src[x]));
      dst[1] = static_cast<unsigned char>(qGreen(src[x]));
      dst[2] = static_cast<unsigned char>(qBlue(src[x]));
      if (alpha) dst[3] = static_cast<unsigned char>(qAlpha(src[x]));
    }
  }
  return alpha ? image.SetRGBAData(pixels.data(), w, h) : image.SetRGBData(pixels.data(), w, h);
}

bool KxQImageFromDIB(const KxDIBSection& section, QImage& image)
{
  const KxBitmapInfoHeader& header = section.GetHeader();
  const int w = header.width, h = header.height;
  if (header.bitCount != 24 || header.compression != 0 || w <= 0 || h <= 0 || !section.GetBits())
    return false;
  // Filled as a local and moved out at the end, so a failed allocation leaves the caller's image
  // as it was.
  QImage picture(w, h, QImage::Format_RGB32);
  if (picture.isNull()) return false;
  // Padding makes the stride differ from 3 * w: three pixels take 9 bytes but 12 per row.
  const long long stride = KxDIBSection::BytesPerLine(w, 24);
  for (int y = 0; y < h; y++) {
    // The section's rows run bottom-up, Qt's top-down.
    const unsigned char* src = section.GetBits() + stride * (h - 1 - y);
    QRgb* dst = reinterpret_cast<QRgb*>(picture.scanLine(y));
    int x = 0;
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    // Blue, green, red and the next byte read as one word are the Qt pixel once the top
    // byte is opaque; the row's last pixel is read byte by byte, since no byte may follow.
    for (; x + 1 < w; x++, src += 3) {
      // Copied with memcpy because src moves by 3 and is mostly unaligned. Bytes 10 20 30 40 (hex)
      // load as 0x40302010 and become 0xFF302010: red 30, green 20, blue 10.
      quint32 word;
      std::memcpy(&word, src, 4);
      dst[x] = word | 0xFF000000u;
    }
#endif
    // Finishes the last pixel after the loop above, or does the whole row on a big-endian machine.
    for (; x < w; x++, src += 3) dst[x] = qRgb(src[2], src[1], src[0]);
  }
  image = std::move(picture);
  return true;
}

void KxQGetImageInputFormats(KxStringArray& formats)
{
  CollectImageFormats(formats, QImageReader::supportedImageFormats(), {"BMP", "RGB"});
}

void KxQGetImageOutputFormats(KxStringArray& formats)
{
  CollectImageFormats(formats, QImageWriter::supportedImageFormats(),
                      {"TIF", "JPEG", "GIF", "EPS", "PPM", "RGB", "BMP"});
  formats.Sort(false);
}

KxString KxQGetImageSaveFilter(const KxString& preferred)
{
  KxStringArray formats;
  KxQGetImageOutputFormats(formats);
  const int at = preferred.IsBlank() ? -1 : formats.Find(preferred);
  // At 0 the preferred format already leads, and at -1 it is blank or not on offer, so neither
  // case moves anything.
  if (at > 0) {
    formats.Remove(at, 1);
    formats.Insert(0, preferred);
  }
  KxString filter;
  for (int i = 0; i < formats.GetCount(); i++)
    filter +=
        KxString::Formatted(u"%s Files (*.%s);;", ~formats[i], ~ImageFormatExtension(formats[i]));
  return filter + u";;";
}

KxString KxQGetImageOpenFilter()
{
  KxStringArray formats;
  KxQGetImageInputFormats(formats);
  KxString all = u"All image files (";
  KxString each;
  // One pass fills both halves: JPEG and PNG give "*.jpg *.png" for the combined entry and one
  // entry each behind it.
  for (int i = 0; i < formats.GetCount(); i++) {
    const KxString extension = ImageFormatExtension(formats[i]);
    if (i > 0) all += u" ";
    all += KxString::Formatted(u"*.%s", ~extension);
    each += KxString::Formatted(u"%s Files (*.%s);;", ~formats[i], ~extension);
  }
  return all + u");;" + each;
}
