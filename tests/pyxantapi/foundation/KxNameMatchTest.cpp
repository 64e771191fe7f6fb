// The command language's name rule: exact names, or the best matches of a text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KxNameMatch.h"
#include "KxString.h"

namespace {

std::vector<int> Match(const std::vector<const char*>& names, const char* text, bool best)
{
  std::vector<int> indices{99};
  const int first = KxFindNameMatches(
      int(names.size()),
      [&names](int i, KxString& name) {
        if (!names[size_t(i)]) return false;
        name = KxString(names[size_t(i)]);
        return true;
      },
      KxString(text), best, &indices);
  EXPECT_EQ(indices.empty() ? -1 : indices.front(), first);
  return indices;
}

TEST(KxNameMatch, ExactAndBestMatches)
{
  using V = std::vector<int>;
  struct Case {
    std::vector<const char*> names;
    const char* text;
    bool best;
    V expected;
  } cases[] = {
      // A whole name first: later names that only start with the text drop out.
      {{"abc", "abcd"}, "abc", true, V{0}},
      {{"abc", "abcd"}, "ABC", true, V{0}},
      {{"abc", "abcd", "ABC"}, "abc", true, V{0, 2}},
      // A first candidate that is no whole name keeps every name at that position,
      // and a whole name coming later does not displace it.
      {{"abcd", "abc"}, "abc", true, V{0, 1}},
      {{"Case 10", "Case 1"}, "case 1", true, V{0, 1}},
      {{"Case 1", "Case 10"}, "case 1", true, V{0}},
      // The earliest position wins, restarting the candidates.
      {{"abcd", "xcd"}, "cd", true, V{1}},
      {{"Case 1", "Base"}, "ase", true, V{0, 1}},
      {{"xab", "ab", "zab"}, "ab", true, V{1}},
      {{"one", "two"}, "three", true, V{}},
      {{"one", "two"}, "", true, V{}},
      {{"one", nullptr, "one"}, "one", true, V{0, 2}},
      // Exact mode: with case, every equal name in order.
      {{"Case 1", "case 1", "Case 1"}, "Case 1", false, V{0, 2}},
      {{"Case 10"}, "Case 1", false, V{}},
      {{"", "a"}, "", false, V{0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + (c.best ? " best" : " exact"));
    EXPECT_EQ(c.expected, Match(c.names, c.text, c.best));
  }
  EXPECT_EQ(-1, KxFindNameMatches(
                    0, [](int, KxString&) { return true; }, KxString("a"), true, nullptr));
}

}  // namespace
