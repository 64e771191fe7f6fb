#pragma once
// Writers of raster image files from the KxRGBImage layout (rows bottom-up, 3 bytes R, G,
// B per pixel, no row padding), the SGI reader and the BMP and SGI file tests. They answer
// true or false and record nothing; a failure may leave a partial file behind.
#include <cstddef>

#include "KxIntPair.h"
#include "KxString.h"

class KxRGBImage;

// Binary PPM ("P6"), rows top-down.
bool KxImageSaveRGBDataToPPM(const unsigned char* pixels, const KxIntPair& size,
                             const KxString& fileName);
// Uncompressed 24-bit BMP, rows bottom-up padded to 4 bytes.
bool KxImageSaveRGBDataToBMP(const unsigned char* pixels, const KxIntPair& size,
                             const KxString& fileName);
// Uncompressed little-endian RGB TIFF in strips of about 8 KiB. False for an empty size
// or a file that would pass 32-bit offsets.
bool KxImageSaveRGBDataToTIFF(const unsigned char* pixels, const KxIntPair& size,
                              const KxString& fileName);
// Encapsulated PostScript with the pixels as hexadecimal text; `bytesPerPixel` bytes
// per pixel go to colorimage as they are. Lines end with LF.
bool KxImageSaveRGBDataToEPS(const unsigned char* pixels, const KxIntPair& size,
                             const KxString& fileName, int bytesPerPixel);
// True for a file with the "BM" type, zero reserved words and a stored size equal to
// its real size.
bool KxImageIsBMPFile(const KxString& fileName);

// Run-length encoded SGI image file with three 8-bit channels, rows bottom row first.
// False for a side outside 1..65535 (the header holds 16 bits) or on a stream error.
bool KxImageSaveRGBDataToSGIRGB(const unsigned char* pixels, const KxIntPair& size,
                                const KxString& fileName);

// The SGI reader: an open file with its header and row tables. Opened in probe mode the
// answer is only a marker (KxRawSGIImageClose accepts it too). Null when the file cannot
// be opened, is not an SGI image or is not one the reader takes: 1 byte per channel, at
// least three channels, verbatim or run-length storage, and tables and planes that lie
// inside the file.
struct KxRawSGIImage;
KxRawSGIImage* KxRawSGIImageOpen(const KxString& fileName, bool probe);
// Fills the image (3- or 4-byte pixels; alpha 255) with channels 0, 1 and 2. False when
// the image cannot be allocated or a row does not decode to exactly its width.
bool KxRawSGIImageGetData(KxRawSGIImage* raw, KxRGBImage* image);
void KxRawSGIImageClose(KxRawSGIImage* raw);
bool KxImageLoadSGIFile(const KxString& fileName, KxRGBImage* image);
// The probe: the file starts with the SGI magic number.
bool KxImageIsSGIFile(const KxString& fileName);
// One channel's row of `count` samples, `stride` bytes apart, run-length encoded into
// `out` (room for 2 * count + 10 bytes) with the ending 0; answers the bytes written.
size_t KxCompressSGIRow(const unsigned char* samples, size_t stride, size_t count,
                        unsigned char* out);

// Copies `pixels` 3-byte pixels from `source` to `target`, swapping the first and third
// byte of each (R, G, B to B, G, R and back). The ranges must not overlap.
void KxSwapRedBlue(const unsigned char* source, unsigned char* target, size_t pixels);

// The TIFF layout for an image of width x height: rows per strip, strip length, strip
// count and directory offset. False when the size is empty or the file would not fit
// 32-bit offsets.
struct KxTIFFLayout {
  unsigned int rowsPerStrip = 0;
  unsigned long long stripBytes = 0;
  unsigned long long stripCount = 0;
  unsigned long long dataBytes = 0;
  unsigned long long directory = 0;
};
bool KxComputeTIFFLayout(int width, int height, KxTIFFLayout& layout);
