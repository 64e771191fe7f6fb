#pragma once
// The library's RGB image with Qt's readers and writers: type codes 901-910 name Qt
// formats, every other code goes to the library's own files.
#include "KxRGBImage.h"

class KxDIBSection;
class KxStringArray;

class QImage;
class QImageReader;
class QPixmap;

class KxQRGBImage : public KxRGBImage {
 public:
  enum : int { QT_FIRST = 900, QT_BMP = 901, QT_JPEG = 902, QT_PNG = 906, QT_GIF = 910 };

  KxQRGBImage();
  explicit KxQRGBImage(const KxRGBImage& other);
  ~KxQRGBImage() override;

  // 0 when neither the library nor Qt can tell the file's format.
  int GetFileType(const KxString& fileName) override;
  // Type 0 detects; false with 1303 when nothing is detected, 1105 when Qt cannot read.
  bool Load(const KxString& fileName, int type = FILE_NONE, int* loadedType = nullptr) override;
  // False with 1805 for a code without a format, 1801 when the picture cannot be made,
  // 1106 when Qt cannot write the file.
  bool Save(int type, const KxString& fileName) override;
  // Top row first, no alpha; false for an empty image.
  virtual bool ToQImage(QImage& image) const;
  // ToQImage turned into a pixmap; false for an empty image.
  virtual bool ToQPixmap(QPixmap& pixmap) const;

  static int GetQtFormatType(const char* name);
  static const char* GetQtFormatName(int code);
};

// Reads the reader's image unless its header claims more pixels than the library ever
// makes (a few bytes must not cost gigabytes); false when it cannot be read.
bool KxQReadImage(QImageReader& reader, QImage& image);
// Takes a Qt image's pixels (bottom row first, as the library keeps them).
bool FromQImage(KxRGBImage& image, const QImage& qimage);
// The picture of a 24-bit uncompressed section (blue, green, red rows from the bottom up,
// padded to 4 bytes) as the Qt image that KxRGBImage::Set and ToQImage together make of
// it, in one pass over the pixels. False, the image untouched, for any other section.
bool KxQImageFromDIB(const KxDIBSection& section, QImage& image);

// The formats Qt's readers take, upper-cased, with "BMP" and "RGB" added when missing.
// Names that only repeat an extension already listed ("JPG" after "JPEG") are left out,
// so that each extension is offered once.
void KxQGetImageInputFormats(KxStringArray& formats);
// The formats Qt's writers take, upper-cased and each extension once, with the library's
// own (TIF JPEG GIF EPS PPM RGB BMP) added when missing; sorted ascending.
void KxQGetImageOutputFormats(KxStringArray& formats);
// "%s Files (*.%s);;" per output format, `preferred` first when it is one of them.
KxString KxQGetImageSaveFilter(const KxString& preferred);
// The open-file filter of the input formats: "All image files (*.bmp *.jpg ...);;" and
// then "%s Files (*.%s);;" per format; JPEG takes the extension jpg.
KxString KxQGetImageOpenFilter();
