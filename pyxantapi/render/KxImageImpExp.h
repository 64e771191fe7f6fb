#pragma once
// Writers of raster image files from the KxRGBImage layout (rows bottom-up, 3 bytes R, G,
// B per pixel, no row padding), and the BMP file test. They answer true or false and
// record nothing; a failure may leave a partial file behind.
#include <cstddef>

#include "KxIntPair.h"
#include "KxString.h"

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
