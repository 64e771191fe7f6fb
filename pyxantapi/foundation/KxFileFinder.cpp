/*
 * Starting a search reads and sorts the whole match list, and later calls only step an index
 * through that snapshot, so files created or deleted meanwhile do not change the sequence.
 */
#include "KxFileFinder.h"

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "KxFile.h"
#include "KxFile_p.h"
#include "platform/FileSystem.h"

struct KxFileFinder::Search {
  std::vector<std::string> names;
  size_t next = 0;
};

KxFileFinder::KxFileFinder() = default;

KxFileFinder::~KxFileFinder()
{
  Close();
}

KxString KxFileFinder::FindFirst(const char16_t* pattern)
{
  Close();
  if (!pattern) return KxString(u"");
  KxString text(pattern);
  KxString folder = KxFile::GetPath(text, true);
  KxString name = KxFile::GetFileName(text, true);
  std::vector<platform::DirEntry> entries;
  std::string dir = folder.IsEmpty() ? std::string(".") : KxNativePath(folder);
  if (!platform::ListDirectory(dir, KxNativePath(name), entries) || entries.empty())
    return KxString(u"");
  m_pSearch = new (std::nothrow) Search;
  if (!m_pSearch) return KxString(u"");
  for (const platform::DirEntry& entry : entries) m_pSearch->names.push_back(entry.name);
  // Names compare byte by byte in their native form, so "B" (66) comes before "a" (97).
  std::sort(m_pSearch->names.begin(), m_pSearch->names.end());
  return FindNext();
}

KxString KxFileFinder::FindNext()
{
  // Past the last name, further calls keep giving an empty text until FindFirst starts another
  // search.
  if (!m_pSearch || m_pSearch->next >= m_pSearch->names.size()) return KxString(u"");
  return KxFromNativePath(m_pSearch->names[m_pSearch->next++]);
}

bool KxFileFinder::Close()
{
  delete m_pSearch;
  m_pSearch = nullptr;
  return true;
}
