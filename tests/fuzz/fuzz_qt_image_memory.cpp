// Image files read through Qt's readers: the input is the file's bytes, read from memory
// (the format found from the bytes) and as a file of the Qt formats the library names. A
// read image must hold exactly width x height pixels, and no header may cost more than
// the largest picture the library makes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "KxQRGBImage.h"
#include "KxQViewImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  KxQRGBImage image;
  KxString error;
  if (KxQLoadImageFromMemory(data, unsigned(size), &image, &error)) {
    fuzz::Check(image.GetData() != nullptr, "a read image has pixels");
    fuzz::Check(image.GetDataSize() == static_cast<long long>(image.GetSize().first) *
                                           image.GetSize().second * image.GetBytesPerPixel(),
                "the pixels fill the image");
  }

  const std::string path = fuzz::ScratchPath("input.img");
  if (!fuzz::WriteScratch(path, std::string(reinterpret_cast<const char*>(data), size))) return 0;
  const KxString name = fuzz::PathText(path);
  KxQRGBImage file;
  const int type = file.GetFileType(name);
  int loaded = 0;
  if (type > KxQRGBImage::QT_FIRST && file.Load(name, type, &loaded)) {
    fuzz::Check(loaded == type, "the detected type is the one loaded");
    fuzz::Check(file.GetData() != nullptr, "a loaded image has pixels");
  }
  return 0;
}
