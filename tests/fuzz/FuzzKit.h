#pragma once
// The FE kit reports errors through one global handler, which prints by default: the
// kit targets install a quiet one that still reads every report in full, so a message
// that is not terminated shows up under the sanitizers.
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

}  // namespace fuzz
