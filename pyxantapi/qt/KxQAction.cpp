/*
 * Puts actions and action groups into widgets and passes state refreshes on to whoever listens.
 * addTo() first makes Qt show the item, then registers it if the widget is a library toolbar or
 * popup menu. A refresh list holds those registrations as weak pointers, and refreshing an entry
 * only emits its signal, so the enabled and on states come from the connected slots.
 */
#include "KxQAction.h"

#include <QWidget>
#include <new>

#include "KxQPopupMenu.h"
#include "KxQToolBar.h"

namespace {
template <class T>
bool AppendPointer(std::vector<QPointer<T>>& list, T* item)
{
  // The strong guarantee of emplace_back leaves the list as it was when memory runs out, so the
  // caller only sees false.
  try {
    list.emplace_back(item);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// Entries destroyed since they were added have turned null and are skipped; the walk uses
// a copy, so a refresh slot may add to the list.
template <class T>
void RefreshAll(const std::vector<QPointer<T>>& list)
{
  const std::vector<QPointer<T>> walk = list;
  // Copied QPointers still follow their objects, so an action deleted by an earlier entry's slot
  // is null by the time its turn comes.
  for (const QPointer<T>& item : walk)
    if (item) item->RefreshState();
}

void SetName(QObject* object, const char* name)
{
  if (name) object->setObjectName(QString::fromLatin1(name));
}

// Registers with the library container the widget is, if any; the toolbar is asked first.
void RegisterWithContainer(QWidget* widget, KxQAction* action)
{
  if (auto* toolbar = qobject_cast<KxQToolBar*>(widget))
    toolbar->AddAction(action);
  else if (auto* menu = qobject_cast<KxQPopupMenu*>(widget))
    menu->AddAction(action);
}

void RegisterWithContainer(QWidget* widget, KxQActionGroup* group)
{
  if (auto* toolbar = qobject_cast<KxQToolBar*>(widget))
    toolbar->AddActionGroup(group);
  else if (auto* menu = qobject_cast<KxQPopupMenu*>(widget))
    menu->AddActionGroup(group);
}
}  // namespace

KxQAction::KxQAction(QObject* parent, const char* name, bool toggle) : QAction(parent)
{
  SetName(this, name);
  setCheckable(toggle);
}

KxQAction::KxQAction(const QString& text, const QIcon& icon, const QString& menuText,
                     const QKeySequence& accel, QObject* parent, const char* name, bool toggle)
    : KxQAction(text, menuText, accel, parent, name, toggle)
{
  setIcon(icon);
}

KxQAction::KxQAction(const QString& text, const QString& menuText, const QKeySequence& accel,
                     QObject* parent, const char* name, bool toggle)
    : KxQAction(parent, name, toggle)
{
  setText(menuText.isEmpty() ? text : menuText);
  setToolTip(text);
  setShortcut(accel);
}

KxQAction::~KxQAction() = default;

bool KxQAction::addTo(QWidget* widget)
{
  if (!widget) return false;
  widget->addAction(this);
  RegisterWithContainer(widget, this);
  return true;
}

bool KxQAction::removeFrom(QWidget* widget)
{
  if (!widget) return false;
  widget->removeAction(this);
  return true;
}

void KxQAction::SetOnQuietly(bool on)
{
  // blockSignals() returns the previous state, and putting that back instead of false keeps a
  // block the caller already holds. While blocked, changed() is held back along with toggled().
  const bool blocked = blockSignals(true);
  setChecked(on);
  blockSignals(blocked);
}

void KxQAction::RefreshState()
{
  emit signalRefreshState();
}

KxQActionGroup::KxQActionGroup(QObject* parent, const char* name, bool exclusive)
    : QActionGroup(parent)
{
  SetName(this, name);
  setExclusive(exclusive);
}

KxQActionGroup::~KxQActionGroup() = default;

bool KxQActionGroup::addTo(QWidget* widget)
{
  if (!widget) return false;
  // Takes the group's members as they are now; an action joining the group later is not added to
  // the widget by this call.
  widget->addActions(actions());
  RegisterWithContainer(widget, this);
  return true;
}

bool KxQActionGroup::removeFrom(QWidget* widget)
{
  if (!widget) return false;
  for (QAction* action : actions()) widget->removeAction(action);
  return true;
}

void KxQActionGroup::RefreshState()
{
  emit signalRefreshState();
}

bool KxQRefreshList::Add(KxQAction* action)
{
  // Null is refused as well, so false means either no action or no memory.
  return action && AppendPointer(m_actions, action);
}

bool KxQRefreshList::Add(KxQActionGroup* group)
{
  return group && AppendPointer(m_groups, group);
}

void KxQRefreshList::Refresh()
{
  RefreshAll(m_actions);
  RefreshAll(m_groups);
}
