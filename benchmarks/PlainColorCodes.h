#pragma once
// The colour codes of the legend's rule written as the obvious loop, which the
// benchmarks of the legend and of the display parts hold their code paths against.
#include <cmath>

#include "KxMath.h"

inline void PlainColorCodes(const float* values, int numValues, const int* indices, int numItems,
                            unsigned short* codes, float lo, float hi, int n, bool logarithmic)
{
  const float scale = hi - lo > 0 ? float(n - 1) / (hi - lo) : 0.0f;
  const float logLo = std::log10(lo), logLength = std::log10(hi) - logLo;
  for (int i = 0; i < numItems; i++) {
    const int index = indices ? indices[i] : i;
    if (index < 0 || index >= numValues) {
      codes[i] = 0;
      continue;
    }
    const float v = values[index];
    if (!(v <= KX_FLOAT_UNDEFINED_LIMIT)) {
      codes[i] = 0;
      continue;
    }
    float h;
    if (logarithmic) {
      if (v <= 0) {
        codes[i] = 1;
        continue;
      }
      h = (std::log10(v) - logLo) / logLength * float(n - 1) + 0.5f;
    } else
      h = (v - lo) * scale + 0.5f;
    codes[i] = h < 0 ? 1 : (h < float(n) ? static_cast<unsigned short>(3 + int(h)) : 2);
  }
}
