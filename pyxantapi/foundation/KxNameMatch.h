#pragma once
// Finding objects by a typed name, the one rule of the command language: exact names, or
// the best matches of a text that may be part of a name in any letter case.
#include <functional>  // the name source
#include <vector>      // the matches

class KxString;

// Names are asked for by index 0 .. count-1; an index whose `nameAt` returns false is
// skipped.
//
// Exact mode: every name equal to the text (with case), in list order.
// Best-match mode: the names holding the text (without case) at the smallest position.
// When the first of them holds it at position 0 and is exactly as long as the text (the
// whole name), later ones at position 0 count only when they are whole names too, so
// "case 1" picks "Case 1" over a later "Case 10", but a first "Case 10" makes it ambiguous.
// An empty text matches nothing in that mode.
//
// Returns the first match's index or -1; `indices` (optional) receives all matches.
int KxFindNameMatches(int count, const std::function<bool(int, KxString&)>& nameAt,
                      const KxString& text, bool bestMatch, std::vector<int>* indices);
