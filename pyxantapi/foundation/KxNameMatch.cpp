/*
 * Makes one pass over the names and keeps only the indices still tied for the lead, so the name
 * source is asked at most once per index.
 */
#include "KxNameMatch.h"

#include <utility>

#include "KxString.h"

int KxFindNameMatches(int count, const std::function<bool(int, KxString&)>& nameAt,
                      const KxString& text, bool bestMatch, std::vector<int>* indices)
{
  std::vector<int> found;
  if (!bestMatch) {
    for (int i = 0; i < count; i++) {
      KxString name;
      if (nameAt(i, name) && name == text) found.push_back(i);
    }
  } else if (!text.IsEmpty()) {
    int best = -1;
    bool wholeFirst = false;
    for (int i = 0; i < count; i++) {
      KxString name;
      const int position = nameAt(i, name) ? name.Find(text, 0, true, false) : -1;
      if (position < 0) continue;
      const bool whole = position == 0 && name.GetLength() == text.GetLength();
      if (best < 0 || position < best) {
        best = position;
        wholeFirst = whole;
        // An earlier position discards everything collected so far: for "ab", the name "xab" is
        // dropped once "abc" turns up.
        found.assign(1, i);
      } else if (position == best && (!wholeFirst || whole)) {
        found.push_back(i);
      }
    }
  }
  // Read before the move below, which leaves the contents of found unspecified.
  const int first = found.empty() ? -1 : found.front();
  if (indices) *indices = std::move(found);
  return first;
}
