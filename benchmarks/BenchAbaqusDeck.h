#pragma once
// The generated input deck the card-reader and input-deck benchmarks read:
// 1M node cards in set ALL and 1M C3D8 element cards in set ALL (the last
// elements name seven nodes past the node cards). About 120 MB, written once
// per program into its own scratch folder, which goes when the program ends
// (so that programs run side by side never write over each other's deck).
#include "BenchScratch.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace benchdeck {

constexpr int kNodes = 1000000;
constexpr int kElems = 1000000;

inline const std::string& Deck()
{
  static const std::string path = [] {
    const std::string p = benchscratch::Path("fekit-bench-cards.inp");
    FILE* f = std::fopen(p.c_str(), "wb");
    std::fprintf(f, "*HEADING\n generated deck\n*NODE, NSET=ALL\n");
    for (int i = 1; i <= kNodes; ++i)
      std::fprintf(f, "%d, %.6f, %.6f, %.6e\n", i, i * 0.001, -i * 0.5, i * 1.25);
    std::fprintf(f, "*ELEMENT, TYPE=C3D8, ELSET=ALL\n");
    for (int i = 1; i <= kElems; ++i)
      std::fprintf(f, "%d, %d, %d, %d, %d, %d, %d, %d, %d\n", i, i, i + 1, i + 2, i + 3, i + 4,
                   i + 5, i + 6, i + 7);
    std::fclose(f);
    return p;
  }();
  return path;
}

}  // namespace benchdeck
