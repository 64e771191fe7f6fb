/*
 * Keeps a recent-file list in numbered settings keys and mirrors it in a menu. Inserting first
 * removes what an earlier call put there and reuses the freed position, so calling it again
 * refreshes the menu in place. The IDs of the inserted items are kept twice: in the entries, to
 * get from an activated item to its file, and in an array of their own, which removal goes by.
 */
#include "KxQRecentFileList.h"

#include <QAction>
#include <QMenu>
#include <QMetaMethod>

#include "KxFile.h"
#include "KxQPopupMenu.h"
#include "KxQSettings.h"
#include "KxQString.h"

namespace {
QString RecentFileKey(const KxString& section, int n)
{
  return KxQToQString(section) + QStringLiteral("/MRUFile%1").arg(n);
}

// The receiver's method named by a SLOT() or SIGNAL() text; invalid when there is none.
QMetaMethod FindMember(QObject* receiver, const char* member)
{
  if (!receiver || !member || !*member) return QMetaMethod();
  // SLOT() and SIGNAL() put a code digit before the signature.
  const char* signature = (*member >= '0' && *member <= '9') ? member + 1 : member;
  // Normalizing drops extra spaces, so "1open( int )" is looked up as "open(int)", the form the
  // meta-object stores.
  const QByteArray normalized = QMetaObject::normalizedSignature(signature);
  const int index = receiver->metaObject()->indexOfMethod(normalized.constData());
  return index >= 0 ? receiver->metaObject()->method(index) : QMetaMethod();
}
}  // namespace

KxQRecentFileList::KxQRecentFileList(int maxCount, int maxDisplayLength)
    : KxRecentFileList(maxCount, maxDisplayLength)
{}

KxQRecentFileList::~KxQRecentFileList() = default;

void KxQRecentFileList::Load(const KxString& section)
{
  // Counts down because each file added goes in front of those before it; counting up would
  // reverse the order at every start.
  for (int n = GetMaxCount(); n >= 1; n--) {
    bool found = false;
    const QString name = KxQSettings::ReadEntry(RecentFileKey(section, n), QString(), &found);
    if (found) AddFile(KxQToKxString(name));
  }
}

void KxQRecentFileList::Save(const KxString& section)
{
  for (int i = 0; i < GetCount(); i++)
    KxQSettings::WriteEntry(RecentFileKey(section, i + 1), KxQToQString(GetFileName(i)));
}

int KxQRecentFileList::InsertIntoMenu(QMenu* menu, QObject* receiver, const char* member)
{
  if (!menu) return -1;
  const int position = RemoveFromMenu(menu, m_iPlaceholderID);
  if (position == -1) return -1;
  KxQMenuItems items(menu);
  if (GetCount() > 0) {
    KxString folder;
    KxFile::GetCurrentDirectory(folder);
    const QMetaMethod method = FindMember(receiver, member);
    for (int i = 0; i < GetCount(); i++) {
      // Index 0 gives "&1 ", index 8 "&9 ", and index 9 "1&0 " with 0 as its key; later entries
      // have no digit left.
      QString prefix;
      if (i < 9)
        prefix = QStringLiteral("&%1 ").arg(i + 1);
      else if (i == 9)
        prefix = QStringLiteral("1&0 ");
      const QString text = prefix + KxQToQString(GetDisplayName(i, folder));
      const int id = items.insertItem(text, -1, position + i);
      // Without a matching method the item is still inserted but does nothing. Passing receiver as
      // the context ends the connection when the receiver is destroyed.
      if (method.isValid()) {
        QObject::connect(items.findItem(id), &QAction::triggered, receiver,
                         [receiver, method, id] { method.invoke(receiver, Q_ARG(int, id)); });
      }
      SetID(i, id);
      m_aiMenuItemIDs.Add(id);
    }
    return 0;
  }
  if (m_iPlaceholderID == kNoPlaceholder) return 0;
  // The new item's ID replaces the old one, so that the next call can find and remove it.
  m_iPlaceholderID = items.insertItem(QStringLiteral("Recent File"), -1, position);
  items.setItemEnabled(m_iPlaceholderID, false);
  return 0;
}

int KxQRecentFileList::RemoveFromMenu(QMenu* menu, int placeholderID)
{
  if (!menu) return -1;
  KxQMenuItems items(menu);
  int smallest = -1;
  auto removeID = [&](int id) {
    const int index = items.indexOf(id);
    if (index < 0) return;
    items.removeItemAt(index);
    // Nothing below the smallest index was removed, so it is still a valid insert position once
    // all the items are gone.
    if (smallest < 0 || index < smallest) smallest = index;
  };
  // Goes by the stored IDs, not the entries, since entries may have changed or left the list since
  // the menu was filled.
  for (int i = 0; i < m_aiMenuItemIDs.GetCount(); i++) removeID(m_aiMenuItemIDs[i]);
  m_aiMenuItemIDs.Free();
  if (placeholderID != kNoPlaceholder) removeID(placeholderID);
  if (smallest >= 0) return smallest;
  return placeholderID != kNoPlaceholder ? -1 : items.count();
}

int KxQRecentFileList::FindMenuItem(int menuID) const
{
  for (int i = 0; i < GetCount(); i++)
    if (GetID(i) == menuID) return i;
  return -1;
}
