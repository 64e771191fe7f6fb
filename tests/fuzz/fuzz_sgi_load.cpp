// SGI image files: the input is the file, opened by the raw reader and then loaded
// through the image's type detection. A loaded image holds exactly the header's size.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "KxImageImpExp.h"
#include "KxRGBImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const std::string path = fuzz::ScratchPath("input.rgb");
  if (!fuzz::WriteScratch(path, std::string(reinterpret_cast<const char*>(data), size))) return 0;
  const KxString name = fuzz::PathText(path);

  if (KxRawSGIImage* raw = KxRawSGIImageOpen(name, false)) {
    KxRGBAImage rgba;
    if (KxRawSGIImageGetData(raw, &rgba)) {
      fuzz::Check(size >= 12, "a loaded file holds a header");
      const unsigned int w = (data[6] << 8) | data[7], h = (data[8] << 8) | data[9];
      fuzz::Check(rgba.GetSize().first == static_cast<int>(w) &&
                      rgba.GetSize().second == static_cast<int>(h),
                  "the image has the header's size");
      fuzz::Check(rgba.GetAlpha(0, 0) == 255, "pixels are opaque");
    }
    KxRawSGIImageClose(raw);
  }

  KxRGBImage image;
  int loaded = -1;
  if (image.Load(name, 0, &loaded))
    fuzz::Check(image.GetData() != nullptr && image.GetDataSize() > 0, "a loaded image has pixels");
  return 0;
}
