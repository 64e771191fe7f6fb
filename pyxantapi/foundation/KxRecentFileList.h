#pragma once
// KxRecentFileList: the most recently used files of one kind, most recent first, with
// display names of bounded length for a menu. The user-interface layer derives from it
// and keeps its menu command IDs in the entries' integers.
#include "KxIntPairArray.h"  // the entries are held by value

class KxStringArray;

class KxRecentFileList {
 public:
  KxRecentFileList(int maxCount, int maxDisplayLength);
  virtual ~KxRecentFileList();

  // Makes the file the most recent entry; a name already held (ignoring case) moves to
  // the front with the letter case given here. Entries beyond the maximum are dropped.
  virtual void AddFile(const KxString& name);
  // Removes every entry of that name, ignoring case.
  virtual void RemoveFile(const KxString& name);
  virtual void RemoveFile(int index);  // the index must be valid

  void SetMaxCount(int maxCount);
  void SetMaxDisplayLength(int maxLength) { m_maxDisplayLength = maxLength; }
  int GetMaxCount() const { return m_maxCount; }
  int GetCount() const { return m_entries.GetCount(); }
  const KxString& GetFileName(int index) const { return m_entries.GetName(index); }
  // The user-interface layer's identifier of an entry (2147483647 when none).
  int GetID(int index) const { return m_entries.GetID(index); }
  void SetID(int index, int id) { m_entries.SetID(index, id); }
  KxString GetMostRecentFile() const;
  KxString GetMostRecentFolder(bool withSeparator) const;
  // True when the entry's file can be read; otherwise false, and with `removeMissing`
  // the entry goes. An index outside the list gives false and changes nothing.
  bool CheckFile(int index, bool removeMissing);
  KxString GetDisplayName(int index, const KxString& referenceFolder) const;
  int GetDisplayNames(KxStringArray& names, const KxString& referenceFolder) const;

 protected:
  KxIntStringArray m_entries;
  int m_maxCount;
  int m_maxDisplayLength;
};
