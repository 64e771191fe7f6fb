#pragma once
// KxFileFinder: lists the entries of a folder that match a pattern with the wildcards *
// and ? (matched without regard to case, as names from Windows-made command files expect),
// one search at a time. Folders, "." and ".." included, are entries like files; names
// come in ascending order. Callers loop until the returned name is blank.
#include "KxString.h"

class KxFileFinder {
 public:
  KxFileFinder();
  ~KxFileFinder();
  KxFileFinder(const KxFileFinder&) = delete;
  KxFileFinder& operator=(const KxFileFinder&) = delete;

  // Starts a search ("folder/pattern"); the name of the first match, empty when none.
  KxString FindFirst(const char16_t* pattern);
  KxString FindNext();
  bool Close();

 private:
  struct Search;
  Search* m_pSearch = nullptr;
};
