#pragma once
// The cross-reference check of a bulk-data deck applied to an OUTPUT2 file: the entries of
// its grid, element, property and material records given as the cards they stand for (the
// fields the check reads), so that an export is held to what a deck is held to.
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "NasDeckCrossRef.h"
#include "Op2Parse.h"

namespace kittest {

// The cards of the entries of an OUTPUT2 file: their names and fields as a deck in small
// fields gives them (an integer or real a field). Records of keys the check has no use for
// are passed over.
inline std::string Op2AsCards(const op2::Op2File& f)
{
  // Key (all three words: a concentrated moment's record shares its first two with a six-grid
  // triangle's) -> card, entry size in words (0: runs to a -1 word, -4: eight words and four
  // a ply, the plies counted by its second word), the words written as the card's fields (-1 a
  // blank), and which of them are reals.
  struct Layout {
    const char* name;
    int words;
    std::vector<int> fields;
    std::vector<int> reals;
  };
  const auto nodes = [](int from, int n) {
    std::vector<int> v = {0, 1};
    for (int k = 0; k < n; ++k) v.push_back(from + k);
    return v;
  };
  const std::map<std::tuple<int, int, int>, Layout> layouts = {
      {{4501, 45, 1}, {"GRID", 8, {0}, {}}},
      {{5551, 49, 105}, {"SPOINT", 1, {0}, {}}},
      {{7308, 73, 253}, {"CHEXA", 22, nodes(2, 20), {}}},
      {{4108, 41, 280}, {"CPENTA", 17, nodes(2, 15), {}}},
      {{5508, 55, 217}, {"CTETRA", 12, nodes(2, 10), {}}},
      {{4701, 47, 326}, {"CQUAD8", 16, nodes(2, 8), {}}},
      {{2958, 51, 177}, {"CQUAD4", 14, nodes(2, 4), {}}},
      {{4801, 48, 327}, {"CTRIA6", 13, nodes(2, 6), {}}},
      {{5959, 59, 282}, {"CTRIA3", 13, nodes(2, 3), {}}},
      {{9008, 90, 508}, {"CQUADX", 11, nodes(2, 9), {}}},
      {{10108, 101, 512}, {"CTRIAX", 9, nodes(2, 6), {}}},
      {{3001, 30, 48}, {"CROD", 4, nodes(2, 2), {}}},
      {{3701, 37, 49}, {"CTUBE", 4, nodes(2, 2), {}}},
      {{5408, 54, 261}, {"CBEAM", 18, nodes(2, 2), {}}},
      {{1908, 19, 104}, {"CGAP", 9, nodes(2, 2), {}}},
      {{2608, 26, 60}, {"CBUSH", 14, nodes(2, 2), {}}},
      {{601, 6, 73}, {"CELAS1", 6, {0, 1, 2, 4, 3, 5}, {}}},
      {{201, 2, 69}, {"CDAMP1", 6, {0, 1, 2, 4, 3, 5}, {}}},
      {{1501, 15, 64}, {"CONM2", 13, {0, 1}, {}}},
      {{2402, 24, 281}, {"PSOLID", 7, {0, 1}, {}}},
      {{2302, 23, 283}, {"PSHELL", 11, {0, 1, 2, 3, 4, 5}, {2, 4}}},
      {{2706, 27, 287}, {"PCOMP", -4, {0}, {}}},
      {{5402, 54, 262}, {"PBEAM", 197, {0, 1, 7, 8, 9, 10, 11}, {7, 8, 9, 10, 11}}},
      {{902, 9, 29}, {"PROD", 6, {0, 1}, {}}},
      {{1602, 16, 30}, {"PTUBE", 5, {0, 1}, {}}},
      {{9202, 92, 53}, {"PBEAML", 0, {0, 1}, {}}},
      {{302, 3, 46}, {"PELAS", 4, {0}, {}}},
      {{202, 2, 45}, {"PDAMP", 2, {0}, {}}},
      {{1402, 14, 37}, {"PBUSH", 24, {0}, {}}},
      {{2102, 21, 121}, {"PGAP", 11, {0}, {}}},
      {{103, 1, 77}, {"MAT1", 12, {0}, {}}},
      {{2603, 26, 300}, {"MAT9", 35, {0}, {}}},
      {{2503, 25, 288}, {"MAT8", 19, {0}, {}}},
  };
  std::string text;
  for (const op2::Block& b : f.blocks)
    for (const op2::Words& r : b.records) {
      if (r.size() < 3) continue;
      const auto found = layouts.find({r[0], r[1], r[2]});
      if (found == layouts.end()) continue;
      const Layout& l = found->second;
      for (size_t at = 3; at < r.size();) {
        size_t n = size_t(std::max(l.words, 0));
        if (l.words == -4) {
          if (at + 2 > r.size()) break;
          const long long count = r[at + 1];
          const long long plies =
              std::min(count < 0 ? -count : count, static_cast<long long>(r.size()));
          n = size_t(8 + 4 * plies);
        }
        if (n == 0) {
          n = 1;
          while (at + n <= r.size() && r[at + n - 1] != -1) ++n;
        }
        if (at + n > r.size()) break;
        char field[32];
        std::snprintf(field, sizeof field, "%-8s", l.name);
        text += field;
        for (size_t k = 0; k < l.fields.size(); ++k) {
          if (k > 0 && k % 8 == 0) text += "\n        ";
          const int w = l.fields[k];
          bool real = false;
          for (int x : l.reals) real = real || x == w;
          if (size_t(w) >= n)
            std::snprintf(field, sizeof field, "%8s", "");
          else if (real)
            std::snprintf(field, sizeof field, "%8.2E", double(op2::Real(r[at + size_t(w)])));
          else
            std::snprintf(field, sizeof field, "%8d", r[at + size_t(w)]);
          text += field;
        }
        text += "\n";
        at += n;
      }
    }
  return text;
}

// The faults of the deck check in the file at path; the parse's failure when it cannot be
// taken apart.
inline std::string Op2CrossRefFaults(const std::string& path)
{
  const op2::Op2File f = op2::Parse(path);
  if (!f.error.empty()) return "not an OUTPUT2 file: " + f.error;
  return NasCrossRefFaults(Op2AsCards(f));
}

}  // namespace kittest
