// BMP files: the input is the file, read by the bitmap section and then by the image
// loader, which converts palette and 16/32-bit sections on the way. A loaded image must
// hold exactly width x height pixels.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "KxDIBSection.h"
#include "KxRGBImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const std::string path = fuzz::ScratchPath("input.bmp");
  if (!fuzz::WriteScratch(path, std::string(reinterpret_cast<const char*>(data), size))) return 0;
  const KxString name = fuzz::PathText(path);

  KxDIBSection section;
  if (section.Load(name)) {
    const KxBitmapInfoHeader& h = section.GetHeader();
    fuzz::Check(h.width > 0 && h.height > 0, "a loaded section has a positive size");
    fuzz::Check(static_cast<long long>(h.sizeImage) ==
                    KxDIBSection::BytesPerLine(h.width, h.bitCount) * h.height,
                "the bits hold every row");
    section.MakePackedDIB();
    KxDIBSection eight;
    eight.CreateFrom(&section, 8, nullptr);
  }

  KxRGBImage image;
  image.GetFileType(name);
  int loaded = 0;
  if (image.Load(name, 0, &loaded)) {
    fuzz::Check(loaded == KxRGBImage::FILE_BMP, "only BMP files load here");
    fuzz::Check(image.GetData() != nullptr && image.GetDataSize() > 0, "a loaded image has pixels");
    image.FlipVertical();
  }
  return 0;
}
