/*
 * Keeps a list of file names with the latest first, limited to a maximum count. Adding a name
 * moves it to the front and trims the end, so index 0 is the most recent file for the queries.
 * Entries are addressed by position, and a removal shifts the positions behind it.
 */
#include "KxRecentFileList.h"

#include "KxArray.h"
#include "KxFile.h"

namespace {
const int kNoID = 2147483647;
}

KxRecentFileList::KxRecentFileList(int maxCount, int maxDisplayLength)
    : m_maxCount(maxCount), m_maxDisplayLength(maxDisplayLength)
{}

KxRecentFileList::~KxRecentFileList() = default;

void KxRecentFileList::AddFile(const KxString& name)
{
  int found = m_entries.FindName(name, 0, false);
  // Taking out the old entry before inserting turns a repeat into a move: adding c to a, b, c
  // gives c, a, b.
  if (found >= 0) m_entries.Remove(found, 1);
  m_entries.Insert(0, kNoID, name);
  // A negative maximum means no limit, and 0 empties the list. With a maximum of 4, a fifth entry
  // at index 4 is cut off.
  if (m_entries.GetCount() > m_maxCount && m_maxCount >= 0) m_entries.Remove(m_maxCount, -1);
}

void KxRecentFileList::RemoveFile(const KxString& name)
{
  // Back to front, so that the earlier indices stay valid.
  for (int i = m_entries.GetCount() - 1; i >= 0; --i)
    if (m_entries.GetName(i).CompareNoCase(name) == 0) m_entries.Remove(i, 1);
}

void KxRecentFileList::RemoveFile(int index)
{
  m_entries.Remove(index, 1);
}

void KxRecentFileList::SetMaxCount(int maxCount)
{
  m_maxCount = maxCount;
  if (maxCount >= 0 && m_entries.GetCount() > maxCount) m_entries.Remove(maxCount, -1);
}

KxString KxRecentFileList::GetMostRecentFile() const
{
  if (m_entries.GetCount() == 0) return KxString(u"");
  return m_entries.GetName(0);
}

KxString KxRecentFileList::GetMostRecentFolder(bool withSeparator) const
{
  if (m_entries.GetCount() == 0 || m_entries.GetName(0).IsBlank()) return KxString(u"");
  return KxFile::GetPath(m_entries.GetName(0), withSeparator);
}

bool KxRecentFileList::CheckFile(int index, bool removeMissing)
{
  if (index < 0 || index >= m_entries.GetCount()) return false;
  if (KxFile::Access(~m_entries.GetName(index), 0)) return true;
  // Later entries move down by one, so a caller checking several files should go from the last
  // index to the first.
  if (removeMissing) RemoveFile(index);
  return false;
}

KxString KxRecentFileList::GetDisplayName(int index, const KxString& referenceFolder) const
{
  return KxFile::GetDisplayPath(m_entries.GetName(index), referenceFolder, m_maxDisplayLength);
}

int KxRecentFileList::GetDisplayNames(KxStringArray& names, const KxString& referenceFolder) const
{
  // Former contents are dropped, so a position in names matches the same index in this list.
  names.Free();
  for (int i = 0; i < m_entries.GetCount(); ++i) names.Add(GetDisplayName(i, referenceFolder));
  return m_entries.GetCount();
}
