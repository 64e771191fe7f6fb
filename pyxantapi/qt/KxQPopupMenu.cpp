/*
 * Gives menu items integer IDs by storing the number as a dynamic property on each QAction. No
 * separate table exists, so each lookup scans the menu's current actions and stays right when
 * actions are added or removed directly. KxQPopupMenu builds on this: it refreshes its registered
 * actions before showing and turns a triggered item into activated(int).
 */
#include "KxQPopupMenu.h"

#include <atomic>

namespace {
const char* const kItemIdProperty = "kxqItemId";
const char* const kItemParameterProperty = "kxqItemParameter";
// Counting starts at -2 because -1 means "no ID". The counter is atomic and shared by all menus.
std::atomic<int> g_nextItemId{-2};
}  // namespace

int KxQMenuItems::IdOf(const QAction* action)
{
  if (!action) return -1;
  const QVariant id = action->property(kItemIdProperty);
  // An unset property is an invalid QVariant, which keeps "no ID" apart from the valid ID 0.
  return id.isValid() ? id.toInt() : -1;
}

QAction* KxQMenuItems::Insert(QAction* action, int id, int index)
{
  // fetch_sub returns the value before the subtraction, so the first generated ID is -2 and the
  // next -3. Any negative argument is replaced, not just -1.
  if (id < 0) id = g_nextItemId.fetch_sub(1);
  action->setProperty(kItemIdProperty, id);
  const QList<QAction*> actions = m_pItemMenu->actions();
  // insertAction with a null "before" appends. In a menu of three actions, index 1 inserts before
  // the second, while 3 or -1 appends.
  m_pItemMenu->insertAction(index >= 0 && index < actions.size() ? actions[index] : nullptr,
                            action);
  return action;
}

int KxQMenuItems::insertItem(const QString& text, int id, int index)
{
  // The menu is made the action's parent; removeItemAt relies on this to know which actions it may
  // delete.
  return IdOf(Insert(new QAction(text, m_pItemMenu), id, index));
}

int KxQMenuItems::insertItem(const QIcon& icon, const QString& text, int id, int index)
{
  return IdOf(Insert(new QAction(icon, text, m_pItemMenu), id, index));
}

int KxQMenuItems::insertItem(const QString& text, QMenu* popup, int id, int index)
{
  // `popup` must not be null. The action is the submenu's own, and it holds a single ID, so
  // inserting the same submenu elsewhere overwrites the earlier one.
  QAction* action = popup->menuAction();
  action->setText(text);
  return IdOf(Insert(action, id, index));
}

int KxQMenuItems::insertSeparator(int index)
{
  auto* action = new QAction(m_pItemMenu);
  action->setSeparator(true);
  // Separators get a generated ID too, so they can be found and removed like other items.
  return IdOf(Insert(action, -1, index));
}

int KxQMenuItems::indexOf(int id) const
{
  const QList<QAction*> actions = m_pItemMenu->actions();
  for (int i = 0; i < actions.size(); i++)
    if (IdOf(actions[i]) == id) return i;
  return -1;
}

int KxQMenuItems::idAt(int index) const
{
  const QList<QAction*> actions = m_pItemMenu->actions();
  return index >= 0 && index < actions.size() ? IdOf(actions[index]) : -1;
}

QAction* KxQMenuItems::findItem(int id) const
{
  const int index = indexOf(id);
  return index >= 0 ? m_pItemMenu->actions()[index] : nullptr;
}

int KxQMenuItems::count() const
{
  return m_pItemMenu->actions().size();
}

void KxQMenuItems::removeItem(int id)
{
  removeItemAt(indexOf(id));
}

void KxQMenuItems::removeItemAt(int index)
{
  const QList<QAction*> actions = m_pItemMenu->actions();
  if (index < 0 || index >= actions.size()) return;
  QAction* action = actions[index];
  // removeAction only detaches the action, so the pointer is still good for the ownership test
  // that follows.
  m_pItemMenu->removeAction(action);
  // Items the menu made die with their entry; a submenu's action belongs to the submenu.
  if (action->parent() == m_pItemMenu) delete action;
}

void KxQMenuItems::setItemEnabled(int id, bool enabled)
{
  if (QAction* action = findItem(id)) action->setEnabled(enabled);
}

bool KxQMenuItems::isItemEnabled(int id) const
{
  QAction* action = findItem(id);
  return action && action->isEnabled();
}

void KxQMenuItems::setItemChecked(int id, bool checked)
{
  QAction* action = findItem(id);
  if (!action) return;
  // Qt ignores setChecked(true) on an action that is not checkable. Unchecking leaves the
  // checkable state as it was.
  if (checked) action->setCheckable(true);
  action->setChecked(checked);
}

bool KxQMenuItems::isItemChecked(int id) const
{
  QAction* action = findItem(id);
  return action && action->isChecked();
}

bool KxQMenuItems::setItemParameter(int id, int parameter)
{
  QAction* action = findItem(id);
  if (!action) return false;
  action->setProperty(kItemParameterProperty, parameter);
  return true;
}

int KxQMenuItems::itemParameter(int id) const
{
  QAction* action = findItem(id);
  // A property never set converts to 0, so an item without a parameter and an unknown ID give the
  // same result.
  return action ? action->property(kItemParameterProperty).toInt() : 0;
}

QString KxQMenuItems::text(int id) const
{
  QAction* action = findItem(id);
  return action ? action->text() : QString();
}

void KxQMenuItems::changeItem(int id, const QString& text)
{
  if (QAction* action = findItem(id)) action->setText(text);
}

// ---------------------------------------------------------------------------------------

KxQPopupMenu::KxQPopupMenu(QWidget* parent, const char* name) : QMenu(parent), KxQMenuItems(this)
{
  if (name) setObjectName(QString::fromLatin1(name));
  // aboutToShow is emitted before the menu appears, so the user sees the refreshed state.
  connect(this, &QMenu::aboutToShow, this, &KxQPopupMenu::slotAboutToShow);
  // QMenu::triggered also fires for items of submenus; ConnectActivated filters those out, so
  // activated() reports only this menu's own items.
  ConnectActivated(this, this, &KxQPopupMenu::EmitActivated);
}

KxQPopupMenu::~KxQPopupMenu() = default;

bool KxQPopupMenu::AddAction(KxQAction* action)
{
  return m_refresh.Add(action);
}

bool KxQPopupMenu::AddActionGroup(KxQActionGroup* group)
{
  return m_refresh.Add(group);
}

void KxQPopupMenu::RefreshState()
{
  m_refresh.Refresh();
}

void KxQPopupMenu::slotAboutToShow()
{
  // The call is virtual, so a subclass that overrides RefreshState is also run before each
  // showing.
  RefreshState();
}
