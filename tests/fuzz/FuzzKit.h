#pragma once
// The FE kit reports errors through one global handler, which prints by default: the
// kit targets install a quiet one that still reads every report in full, so a message
// that is not terminated shows up under the sanitizers.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "vsy/vsy_Error.h"

namespace fuzz {

inline void QuietKitErrors()
{
  static const bool installed = [] {
    vsy_ErrorSetFunc([](const char* name, int, const char* message) {
      volatile size_t length =
          (name ? std::strlen(name) : 0) + (message ? std::strlen(message) : 0);
      (void)length;
    });
    return true;
  }();
  (void)installed;
}

// Stops the run where an invariant of the kit does not hold (the fuzzer keeps the input).
inline void Require(bool ok)
{
  if (!ok) __builtin_trap();
}

// Reads an input as big-endian 32-bit integers and small ranges, zeros past its end.
struct Bytes {
  const uint8_t* d;
  size_t n, p = 0;
  int32_t Int()
  {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | (p < n ? d[p++] : 0u);
    return int32_t(v);
  }
  int Small(int lo, int hi) { return lo + int((p < n ? d[p++] : 0u) % unsigned(hi - lo + 1)); }
};

}  // namespace fuzz
