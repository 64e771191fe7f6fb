// Shortcut files: the input is a ".lnk" file, resolved to the path stored in it. Every
// offset and count in such a file comes from outside.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "KxSystemUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  static const std::string path = fuzz::ScratchPath("target.lnk");
  if (!fuzz::WriteScratch(path, std::string(reinterpret_cast<const char*>(data), size))) return 0;
  const KxString name = fuzz::PathText(path);
  KxString target;
  const bool resolved = KxResolveShortcut(name, target);
  fuzz::Check(resolved != target.IsEmpty(), "a target exactly when resolved");

  // The buffer form: a target that does not fit is refused, one that fits is the same.
  char16_t small[8];
  char16_t large[1024];
  const bool inSmall = KxResolveShortcut(~name, small, 8);
  const bool inLarge = KxResolveShortcut(~name, large, 1024);
  fuzz::Check(inSmall == (resolved && target.GetLength() < 8), "small buffer");
  fuzz::Check(inLarge == (resolved && target.GetLength() < 1024), "large buffer");
  if (inLarge) fuzz::Check(target == large, "the buffer holds the target");
  return 0;
}
