#pragma once
// A colour legend whose fringe-texture image could not be allocated: built with each of
// its first allocations failing in turn until the image is the one that failed.
#include <memory>

#include "KxColorLegend.h"
#include "KxObject.h"

namespace pxtest {

// Null when no allocation of the construction was the image.
inline std::unique_ptr<KxColorLegend> MakeImagelessLegend()
{
  const bool debug = KxIsDebugMode();
  KxSetDebugMode(false);
  std::unique_ptr<KxColorLegend> legend;
  for (int n = 1; n <= 20; n++) {
    KxSetAllocationFailure(n);
    legend.reset(new KxColorLegend);
    KxSetAllocationFailure(0);
    if (!legend->GetImage()) break;
    legend.reset();
  }
  KxSetDebugMode(debug);
  return legend;
}

}  // namespace pxtest
