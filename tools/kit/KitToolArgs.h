// Argument reading shared by the kit's command-line tools.
#pragma once

#include <cerrno>
#include <cstdlib>

namespace kittool {

// A whole argument as an int in any base strtol accepts (0x10003 for packed orders);
// false for text with trailing characters or a value outside the int range.
inline bool ParseInt(const char* text, int* value)
{
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(text, &end, 0);
  if (errno != 0 || end == text || *end != '\0' || v < -2147483647L - 1 || v > 2147483647L)
    return false;
  *value = int(v);
  return true;
}

}  // namespace kittool
