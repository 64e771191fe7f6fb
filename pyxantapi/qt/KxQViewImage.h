#pragma once
// Pictures of views drawn off-screen through the library's image exporter, and image
// files in the library's formats (PPM, RGB, TIF/TIFF, BMP, GIF, EPS) or any format Qt
// writes.
#include "KxString.h"

class KxQRGBImage;
class KxRGBImage;
class KxView;
class QImage;
class QWidget;

// The library's type of a format text (compared upper-cased): 1-6, or 0 for a Qt format.
int KxQGetLibraryImageType(const KxString& format);
// A path without extension gets a point and the format; a blank format takes the path's
// extension. Both are returned lower-cased where they were derived.
void KxQCompleteImagePath(KxString& path, KxString& format);

// Renders `view` and writes `path` in `format` (the library's writers for its six
// formats, Qt's for the rest); the path gets the format as extension when it has none and
// a blank format is taken from the extension. False with "Error saving image to file %s."
// or the render failure with the exporter's error below it.
bool KxQSaveViewImage(const KxString& path, const KxString& format, KxView* view, const int* size,
                      KxString* error);
// Draws `view` into `image` at `size` (width, height) or the view's own size. False with
// "Error creating off-screen render context." or "Couldn't render the image." (and the
// exporter's error below it) in `error` when given.
bool KxQRenderViewImage(KxRGBImage* image, KxView* view, const int* size, KxString* error,
                        bool usePBuffer);
// The same into a Qt image, in memory-bitmap mode, its pixels taken from the exporter's
// read-back in one pass: what ToQImage of the library image would give. True with a null
// image when the picture is empty.
bool KxQRenderViewImage(QImage& image, KxView* view, const int* size, KxString* error);
// Draws `view` off-screen with a hardware buffer at `size` (width, height).
bool KxRenderViewToImage(KxView* view, const int* size, KxRGBImage* image);
// The same with the navigation cube, legend and info box shown or hidden and the
// background, mesh and text colours (red, green, blue) set for this one render; the view's
// own settings are back afterwards whatever the outcome.
bool KxRenderViewToImageWithOptions(KxView* view, const int* size, bool navigationCube, bool legend,
                                    bool infoBox, const unsigned char* background,
                                    const unsigned char* mesh, const unsigned char* text,
                                    KxRGBImage* image);

// Settings of a view changed for one render; the destructor puts back what was changed.
class KxQViewRenderOptions {
 public:
  explicit KxQViewRenderOptions(KxView* view);
  ~KxQViewRenderOptions();
  KxQViewRenderOptions(const KxQViewRenderOptions&) = delete;
  KxQViewRenderOptions& operator=(const KxQViewRenderOptions&) = delete;

  void SetOverlays(bool navigationCube, bool legend, bool infoBox);
  // Null leaves the colour as it is.
  void SetColors(const unsigned char* background, const unsigned char* mesh,
                 const unsigned char* text);

 private:
  KxView* m_view;
  bool m_overlaysSet = false;
  bool m_navigationCube = false, m_legend = false, m_infoBox = false;
  bool m_backgroundSet = false, m_meshSet = false, m_textSet = false;
  int m_backgroundType = 0;
  unsigned char m_background[6][3] = {};
  unsigned char m_mesh[3] = {}, m_text[3] = {};
};

// Writes the image; false with "Error saving image to file %s." in `error`.
bool KxQSaveImage(KxQRGBImage* image, const KxString& path, const KxString& format,
                  KxString* error);
// The same for a Qt image, top row first: the library's formats get its pixels through a
// library image; a null image is not written.
bool KxQSaveImage(const QImage& image, const KxString& path, const KxString& format,
                  KxString* error);
bool KxQSaveImageByType(KxQRGBImage* image, const KxString& path, int type, KxString* error);

// Reads an image file held in memory, its format found from the bytes. False with
// "Destination image data pointer is NULL." for no image or no bytes, "Could not create
// QImage from memory buffer." when Qt cannot read them.
bool KxQLoadImageFromMemory(const void* data, unsigned size, KxRGBImage* image, KxString* error);
// The view's picture encoded in `format` (PNG at Qt's default quality, others at 100). The
// caller owns the returned array (delete[]); null when rendering or encoding fails, or at
// once for no view or no count.
unsigned char* KxQRenderViewToMemory(const KxString& format, KxView* view, int* byteCount,
                                     const int* size, KxString* error);
// The save-file dialog for images ("Select Filename", object name
// "KxQGetImageSaveFileNameDlg"), the preferred format's filter first. False and both
// outputs untouched when cancelled; else the chosen name as chosen (the caller sees to its
// extension) and the format of the chosen filter.
bool KxQGetImageSaveFileName(KxString& fileName, KxString& format, const KxString& preferredFormat,
                             const KxString& startPath, QWidget* parent);
// Makes the library's clipboard copies of views land on Qt's clipboard as images.
void KxQInstallClipboardImageHandler();
