#pragma once
// One record of the static class-description table: what a property class is called,
// the two-letter abbreviation its identifiers carry as their third token, and what each
// level of its object-ID path means. The fixed-size fields keep the table a constant
// aggregate that needs no construction at start-up.

struct KxPropertyClassInfo {
  int classID;
  char16_t constantName[41];
  char16_t abbreviation[41];
  char16_t context[401];  // one line per object-ID level, lines joined by "<br>"
  char16_t description[501];
};

// The 28 records in documentation order.
extern const KxPropertyClassInfo kxPropertyClassTable[];
extern const int kxNumPropertyClasses;
