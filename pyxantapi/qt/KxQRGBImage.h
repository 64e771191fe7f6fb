#pragma once
// The library's RGB image with Qt's readers and writers: type codes 901-910 name Qt
// formats, every other code goes to the library's own files.
#include "KxRGBImage.h"

class KxStringArray;

class QImage;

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

  static int GetQtFormatType(const char* name);
  static const char* GetQtFormatName(int code);
};

// Takes a Qt image's pixels (bottom row first, as the library keeps them).
bool FromQImage(KxRGBImage& image, const QImage& qimage);

// The formats Qt's writers offer, upper-cased, with each of "TIF", "JPEG", "GIF", "EPS",
// "PPM", "RGB" and "BMP" added when missing, sorted.
void KxQGetImageOutputFormats(KxStringArray& formats);
// The formats Qt's readers take, upper-cased, with "BMP" and "RGB" added when missing.
// Names that only repeat an extension already listed ("JPG" after "JPEG") are left out,
// so that each extension is offered once.
void KxQGetImageInputFormats(KxStringArray& formats);
// The open-file filter of the input formats: "All image files (*.bmp *.jpg ...);;" and
// then "%s Files (*.%s);;" per format; JPEG takes the extension jpg.
KxString KxQGetImageOpenFilter();
