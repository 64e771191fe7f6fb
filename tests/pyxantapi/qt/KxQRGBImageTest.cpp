// The image formats Qt reads, as the open-file filter lists them; the Qt type codes of
// files and of saving; conversions to and from Qt's images.
#include "KxQRGBImage.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>
#include <string>
#include <utility>

#include <sys/stat.h>

#include "KxArray.h"
#include "KxDIBSection.h"
#include "KxError.h"
#include "KxQString.h"
#include "QtLayerTestSupport.h"

namespace {

class QRGBImageFormats : public qttest::QtTest {};

size_t CountOf(const std::string& text, const std::string& part)
{
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) n++;
  return n;
}

}  // namespace

TEST_F(QRGBImageFormats, OpenFilterNamesEachExtensionOnce)
{
  KxStringArray formats;
  KxQGetImageInputFormats(formats);
  for (const char* name : {"PNG", "BMP", "RGB", "JPEG"})
    EXPECT_GE(formats.Find(KxString(name)), 0) << name;
  EXPECT_LT(formats.Find(KxString("JPG")), 0);
  for (int i = 0; i < formats.GetCount(); i++)
    EXPECT_EQ(KxQToQString(formats[i]).toUpper(), KxQToQString(formats[i]));

  const std::string filter = KxQToQString(KxQGetImageOpenFilter()).toStdString();
  EXPECT_EQ(0u, filter.find("All image files (*.")) << filter;
  EXPECT_EQ(";;", filter.substr(filter.size() - 2));
  EXPECT_EQ(1u, CountOf(filter, "JPEG Files (*.jpg);;")) << filter;
  EXPECT_EQ(0u, CountOf(filter, "*.jpeg")) << filter;
  EXPECT_EQ(2u, CountOf(filter, "*.png")) << filter;  // in the list of all and its own entry
  EXPECT_EQ(1u, CountOf(filter, "RGB Files (*.rgb);;")) << filter;
  // One entry per format after the list of all.
  EXPECT_EQ(size_t(formats.GetCount()) + 1, CountOf(filter, ";;"));
}

namespace {

struct QRGBTypeCase {
  const char* name;
  QByteArray bytes;
  int type;
};

}  // namespace

TEST_F(QRGBImageFormats, FileTypeFromTheLibraryThenQt)
{
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // Files made by Qt's writers, plus the library's SGI header and one nobody reads.
  const auto written = [](const char* format) {
    QImage q(4, 3, QImage::Format_RGB32);
    q.fill(qRgb(10, 20, 30));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    q.save(&buffer, format);
    return bytes;
  };
  QByteArray sgi(512, '\0');
  sgi[0] = char(0x01);
  sgi[1] = char(0xda);
  const QRGBTypeCase cases[] = {
      {"a.bmp", written("BMP"), 4},
      {"a.png", written("PNG"), 906},
      {"a.jpg", written("JPEG"), 902},
      {"a.ppm", written("PPM"), 907},
      {"a.xpm", written("XPM"), 909},
      {"a.rgb", sgi, 2},
      {"a.txt", QByteArray("plain words, no picture"), 0},
  };
  for (const QRGBTypeCase& c : cases) {
    const QString path = folder.filePath(QString::fromLatin1(c.name));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(c.bytes);
    file.close();
    KxQRGBImage image;
    EXPECT_EQ(c.type, image.GetFileType(KxQToKxString(path))) << c.name;
    if (c.type > 900) {
      int loaded = 0;
      EXPECT_TRUE(image.Load(KxQToKxString(path), 0, &loaded)) << c.name;
      EXPECT_EQ(c.type, loaded);
      EXPECT_EQ(4, image.GetSize().first);
    }
  }
  KxQRGBImage image;
  EXPECT_FALSE(image.Load(KxQToKxString(folder.filePath("a.txt"))));
  EXPECT_EQ(1303, image.GetErrorCode(true));
  EXPECT_FALSE(image.Load(KxQToKxString(folder.filePath("a.txt")), 906));
  EXPECT_EQ(1105, image.GetErrorCode(true));
}

// A pipe, a device or a folder named as an image is refused before any reader opens it
// (the open of a pipe would wait for a writer), whether the type is asked of the file, is
// one Qt reads or one the library reads; the refusal says what the path is.
TEST_F(QRGBImageFormats, PipesDevicesAndFoldersAreNoImages)
{
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::string pipe = folder.filePath(QStringLiteral("pipe.png")).toStdString();
  const std::string dir = folder.filePath(QStringLiteral("dir.png")).toStdString();
  ASSERT_EQ(0, mkfifo(pipe.c_str(), 0600));
  ASSERT_TRUE(QDir().mkdir(QString::fromStdString(dir)));
  const std::pair<std::string, const char*> paths[] = {
      {pipe, "a named pipe"}, {dir, "a folder"}, {"/dev/null", "a character device"}};
  for (const auto& [path, kind] : paths) {
    for (int type : {0, 906, 4}) {
      KxQRGBImage image;
      EXPECT_FALSE(image.Load(KxQToKxString(QString::fromStdString(path)), type)) << path;
      KxError error;
      image.GetError(error, true);
      EXPECT_EQ(1104, error.GetCode()) << path << " " << type;
      EXPECT_EQ(path + " is " + kind + ", not a regular file",
                KxQToQString(error.GetMessage()).toStdString())
          << type;
    }
  }
}

TEST_F(QRGBImageFormats, SaveCodesAndQtImagesBothWays)
{
  KxQRGBImage image;
  ASSERT_TRUE(image.Alloc(3, 2, true));
  image.SetPixel(0, 0, 255, 0, 0);  // bottom-left
  image.SetPixel(2, 1, 0, 0, 255);  // top-right
  QImage q;
  ASSERT_TRUE(image.ToQImage(q));
  EXPECT_FALSE(q.hasAlphaChannel());
  EXPECT_EQ(qRgb(255, 0, 0), q.pixel(0, 1));
  EXPECT_EQ(qRgb(0, 0, 255), q.pixel(2, 0));
  QPixmap pixmap;
  ASSERT_TRUE(image.ToQPixmap(pixmap));
  EXPECT_EQ(QSize(3, 2), pixmap.size());
  KxQRGBImage back;
  ASSERT_TRUE(FromQImage(back, q));
  EXPECT_EQ(3, back.GetBytesPerPixel());
  EXPECT_TRUE(back == image);

  // With alpha the image keeps four bytes a pixel.
  QImage alpha(2, 2, QImage::Format_ARGB32);
  alpha.fill(qRgba(1, 2, 3, 4));
  alpha.setPixel(0, 0, qRgba(9, 8, 7, 200));  // top-left
  ASSERT_TRUE(FromQImage(back, alpha));
  EXPECT_EQ(4, back.GetBytesPerPixel());
  EXPECT_EQ(200, back.GetAlpha(0, 1));
  EXPECT_EQ(9, back.GetPixel(0, 1).r);
  EXPECT_EQ(4, back.GetAlpha(1, 0));

  QTemporaryDir folder;
  const KxString path = KxQToKxString(folder.filePath("x.img"));
  for (int code : {900, 911, 999}) {
    EXPECT_FALSE(image.Save(code, path)) << code;
    EXPECT_EQ(1805, image.GetErrorCode(true));
  }
  KxQRGBImage empty;
  EXPECT_FALSE(empty.Save(906, path));
  EXPECT_EQ(1801, empty.GetErrorCode(true));
  EXPECT_FALSE(empty.ToQPixmap(pixmap));
  EXPECT_FALSE(image.Save(906, KxQToKxString(folder.filePath("no/folder/x.png"))));
  EXPECT_EQ(1106, image.GetErrorCode(true));
  ASSERT_TRUE(image.Save(906, path));
  KxQRGBImage read;
  ASSERT_TRUE(read.Load(path));
  EXPECT_TRUE(read == image);
}

TEST_F(QRGBImageFormats, OutputFormatsAreCompletedAndSorted)
{
  KxStringArray formats;
  KxQGetImageOutputFormats(formats);
  for (const char* name : {"PNG", "TIF", "JPEG", "GIF", "EPS", "PPM", "RGB", "BMP"}) {
    int count = 0;
    for (int i = 0; i < formats.GetCount(); i++) count += formats[i] == KxString(name) ? 1 : 0;
    EXPECT_EQ(1, count) << name;
  }
  for (int i = 1; i < formats.GetCount(); i++)
    EXPECT_LT(KxQToQString(formats[i - 1]), KxQToQString(formats[i]));
}

namespace {
// Bytes that differ from pixel to pixel and channel to channel, the row padding included.
void qrgbtest_FillSection(KxDIBSection& section)
{
  const KxBitmapInfoHeader& header = section.GetHeader();
  const long long bytes = KxDIBSection::BytesPerLine(header.width, 24) * header.height;
  unsigned state = 12345u + unsigned(header.width) * 31u + unsigned(header.height);
  for (long long i = 0; i < bytes; i++) {
    state = state * 1103515245u + 12345u;
    section.GetBits()[i] = static_cast<unsigned char>(state >> 16);
  }
}
}  // namespace

// The road from a read-back section to Qt in one pass gives the image the library road
// (KxRGBImage::Set, then ToQImage) gives: every width's row padding, top row first.
TEST_F(QRGBImageFormats, ASectionBecomesTheQtImageTheLibraryImageWouldGive)
{
  const int sizes[][2] = {{1, 1}, {2, 3}, {3, 2}, {4, 1}, {5, 4}, {7, 3}, {33, 17}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(std::to_string(size[0]) + " x " + std::to_string(size[1]));
    KxDIBSection section;
    ASSERT_TRUE(section.Create(size[0], size[1]));
    ASSERT_EQ(24, section.GetBitCount());
    qrgbtest_FillSection(section);
    KxQRGBImage library;
    ASSERT_TRUE(library.Set(&section));
    QImage expected;
    ASSERT_TRUE(library.ToQImage(expected));
    QImage direct;
    ASSERT_TRUE(KxQImageFromDIB(section, direct));
    EXPECT_EQ(expected.format(), direct.format());
    EXPECT_TRUE(expected == direct);
    // One pixel spelled out: the section's bottom row is Qt's last, blue byte first.
    const unsigned char* first = section.GetBits();
    EXPECT_EQ(qRgb(first[2], first[1], first[0]), direct.pixel(0, size[1] - 1));
  }
  // Sections of other kinds are left to the library road, the image untouched.
  KxDIBSection source, wide, empty;
  ASSERT_TRUE(source.Create(3, 2));
  ASSERT_TRUE(wide.CreateFrom(&source, 32, nullptr));
  QImage untouched(2, 2, QImage::Format_RGB32);
  untouched.fill(qRgb(1, 2, 3));
  const QImage before = untouched;
  EXPECT_FALSE(KxQImageFromDIB(wide, untouched));
  EXPECT_FALSE(KxQImageFromDIB(empty, untouched));
  EXPECT_TRUE(before == untouched);
}
