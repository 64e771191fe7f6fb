#pragma once
// Pictures of views drawn off-screen through the library's image exporter, and image
// files in the library's formats (PPM, RGB, TIF/TIFF, BMP, GIF, EPS) or any format Qt
// writes.
#include "KxString.h"

class KxQRGBImage;
class KxRGBImage;
class KxView;

// The library's type of a format text (compared upper-cased): 1-6, or 0 for a Qt format.
int KxQGetLibraryImageType(const KxString& format);
// A path without extension gets a point and the format; a blank format takes the path's
// extension. Both are returned lower-cased where they were derived.
void KxQCompleteImagePath(KxString& path, KxString& format);

// Draws `view` into `image` at `size` (width, height) or the view's own size. False with
// "Error creating off-screen render context." or "Couldn't render the image." (and the
// exporter's error below it) in `error` when given.
bool KxQRenderViewImage(KxRGBImage* image, KxView* view, const int* size, KxString* error,
                        bool usePBuffer);
// Writes the image; false with "Error saving image to file %s." in `error`.
bool KxQSaveImage(KxQRGBImage* image, const KxString& path, const KxString& format,
                  KxString* error);
bool KxQSaveImageByType(KxQRGBImage* image, const KxString& path, int type, KxString* error);
