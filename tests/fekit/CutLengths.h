#pragma once
// The lengths a truncated-copies test cuts a file at. Every length of the first bytes (the
// headers and the first records, where most readers decide what follows); beyond them the
// cuts that change how a reader fails: a line without its line end, a file ending at a line
// end, one byte of the next line (a delimiter line begun), the whole file but its last
// byte, and between those a stride prime to the 4- and 8-byte value sizes so that cuts
// inside binary blocks fall at every alignment.
#include <cstddef>
#include <string>
#include <vector>

namespace kittest {

inline std::vector<size_t> CutLengths(const std::string& bytes, size_t from = 0, size_t dense = 128,
                                      size_t stride = 13)
{
  std::vector<size_t> cuts;
  const size_t n = bytes.size();
  for (size_t len = from; len < n; ++len) {
    const bool early = len < from + dense;
    const bool atLine = bytes[len] == '\n' || (len >= 1 && bytes[len - 1] == '\n') ||
                        (len >= 2 && bytes[len - 2] == '\n');
    if (early || atLine || (len - from) % stride == 0 || len + 1 == n) cuts.push_back(len);
  }
  return cuts;
}

}  // namespace kittest
