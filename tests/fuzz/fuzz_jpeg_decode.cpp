// JPEG byte streams: the input is decoded from memory into a 3-byte and a 4-byte image.
// Pictures whose frame header claims more than four million pixels are passed over: the
// codec fills every claimed pixel, which tells nothing new and only slows the search.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "KxImageJPEG.h"
#include "KxRGBImage.h"
#include "KxTrace.h"

namespace {

// Refused pictures leave a trace line; it goes to the console only, not to a trace file
// in whatever folder the fuzzer runs from.
[[maybe_unused]] const bool kNoTraceFile = (KxAPISetTraceFileName(KxString()), true);

bool ClaimsHugePicture(const uint8_t* data, size_t size)
{
  for (size_t i = 0; i + 8 < size; i++) {
    if (data[i] != 0xFF) continue;
    const uint8_t m = data[i + 1];
    // Frame headers: C0..CF except C4 (tables), C8 (reserved) and CC (arithmetic tables).
    if (m < 0xC0 || m > 0xCF || m == 0xC4 || m == 0xC8 || m == 0xCC) continue;
    const unsigned long long h = (data[i + 5] << 8) | data[i + 6];
    const unsigned long long w = (data[i + 7] << 8) | data[i + 8];
    if (w * h > 4000000ULL) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size > 1000000 || ClaimsHugePicture(data, size)) return 0;
  const int length = static_cast<int>(size);
  KxRGBImage image;
  if (KxJPEGDecodeFromMemory(&image, data, length))
    fuzz::Check(image.GetData() != nullptr && image.GetBytesPerPixel() == 3, "pixels arrived");
  KxRGBAImage rgba;
  if (KxJPEGDecodeFromMemory(&rgba, data, length))
    fuzz::Check(rgba.GetAlpha(0, 0) == 255, "4-byte pixels are opaque");
  return 0;
}
