#pragma once
// Kit-internal: the rows of the result root and component tables behind the
// dataset-name functions. Reserved roots are a single blank in every text.
// Some stored texts carry blanks or spellings of their own ("Load Vector ",
// "Gap ", "MEAMPRES", "CHOCKING"); they are names in files and stay as they are.
#include <string>

namespace vdm_names {

struct RootRow {
  const char* name;
  const char* description;
  const char* shortname;
  int datatype;
};

struct CompRow {
  const char* name;
  const char* description;
};

constexpr int kNumRoots = 186;
constexpr int kNumComps = 185;

extern const RootRow kRoots[kNumRoots];
extern const CompRow kComps[kNumComps];

}  // namespace vdm_names

namespace vdm_names {

// The ids as ":id1", ":id1:id2" or ":id1:id2:id3" (the last nonzero one decides), into buf
// of at least 48 characters; "" when all are 0.
void FormatIds(char* buf, int id1, int id2, int id3);

// Reads an id at s[*pos]: decimal digits only, at most 12 (a 13th stops the
// read after the 12th with 0), advancing *pos. No digits and values beyond
// the int range give 0.
int ScanId(const char* s, int* pos);

// Whole-name match of a search pattern: "*" any run of characters, "?" one
// character, "(" ... ")" one character of a set ("^" first negates it, "a-z"
// spans a range); every other character stands for itself. A pattern with an
// unclosed set matches nothing. Time grows with the product of the lengths
// at most, whatever the pattern.
bool GlobMatch(const char* pattern, const char* name);

// The ids of a name as a directory compares them: the first ":" behind the
// last "." (or from the start) ends the base, and up to three numbers follow,
// each behind one separator. Returns the base's length (the whole length
// when there is no ":"); missing ids are 0.
int SplitIds(const char* name, int ids[3]);

// The name of the imaginary part: ".I" inserted after the root and its group.
void ImagName(const char* name, char* out);

}  // namespace vdm_names
