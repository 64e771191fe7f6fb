#pragma once
// A recent-file list with its Qt side: the entries are stored under numbered settings keys
// and shown in a menu as numbered items with mnemonics. Each entry's integer holds the ID of
// its menu item, so that an activated item leads back to its file.
#include "KxArray.h"  // the menu item IDs are held by value
#include "KxRecentFileList.h"

class QMenu;
class QObject;

class KxQRecentFileList : public KxRecentFileList {
 public:
  static const int kNoPlaceholder = 0x7FFFFFFF;

  KxQRecentFileList(int maxCount, int maxDisplayLength);
  ~KxQRecentFileList() override;

  // `section` is an absolute settings key ("/Maker/Product/10/RecentFiles"); the entries
  // are "<section>/MRUFile1" (newest) to "<section>/MRUFile<max>". Load reads from the last
  // key to the first, so the first key's file ends up in front; missing keys are skipped.
  void Load(const KxString& section);
  // Keys beyond the current count are left as they are.
  void Save(const KxString& section);

  // Replaces the list's items in the menu (at the place of the old ones, else at the end)
  // by one item per entry, "&1 name" to "&9 name", "1&0 name", then plain names. Each
  // activated item calls `receiver`'s `member` (a SLOT() text taking an int) with its item
  // ID. An empty list shows the disabled placeholder item "Recent File" when a placeholder
  // ID is set. Returns 0, or -1 (nothing inserted) when a placeholder ID is set but
  // neither it nor an item of the list is in the menu.
  int InsertIntoMenu(QMenu* menu, QObject* receiver, const char* member);
  // Removes the list's items and, when `placeholderID` is not kNoPlaceholder, that item.
  // The smallest index removed; nothing removed: -1 with a placeholder ID, else the
  // menu's item count.
  int RemoveFromMenu(QMenu* menu, int placeholderID);
  // The entry whose item has the ID, or -1.
  int FindMenuItem(int menuID) const;
  void SetPlaceholderID(int id) { m_iPlaceholderID = id; }
  int GetPlaceholderID() const { return m_iPlaceholderID; }
  const KxIntArray& GetMenuItemIDs() const { return m_aiMenuItemIDs; }

 private:
  int m_iPlaceholderID = kNoPlaceholder;
  KxIntArray m_aiMenuItemIDs;
};
