// JPEG byte streams: the input is decoded from memory into a 3-byte and a 4-byte image.
// Every frame the header claims goes to the decoder, which must refuse on its own what
// the stream cannot hold. The pixel limit is lowered so that flat arithmetic-coded
// pictures, which the decoder rightly accepts, stay quick to search through.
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

const long long kFuzzMaxPixels = 4000000;

// The limit is process-wide: the replayer runs other targets in the same process.
class JpegLimitScope {
 public:
  explicit JpegLimitScope(long long pixels) : m_previous(KxJPEGGetMaxPixels())
  {
    KxJPEGSetMaxPixels(pixels);
  }
  ~JpegLimitScope() { KxJPEGSetMaxPixels(m_previous); }
  JpegLimitScope(const JpegLimitScope&) = delete;
  JpegLimitScope& operator=(const JpegLimitScope&) = delete;

 private:
  long long m_previous;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size > 1000000) return 0;
  const JpegLimitScope limit(kFuzzMaxPixels);
  const int length = static_cast<int>(size);
  KxRGBImage image;
  if (KxJPEGDecodeFromMemory(&image, data, length)) {
    fuzz::Check(image.GetData() != nullptr && image.GetBytesPerPixel() == 3, "pixels arrived");
    fuzz::Check(image.GetSize().first * 1LL * image.GetSize().second <= kFuzzMaxPixels,
                "the pixel limit holds");
  }
  KxRGBAImage rgba;
  if (KxJPEGDecodeFromMemory(&rgba, data, length))
    fuzz::Check(rgba.GetAlpha(0, 0) == 255, "4-byte pixels are opaque");
  return 0;
}
