#pragma once
// The library's two action containers. Each keeps the actions and action groups added to
// it with addTo() and refreshes them in the order they were added, actions first: a popup
// menu each time it is about to show, a toolbar when its RefreshState() is called (the
// main window does so on every idle pass), after emitting its own signalRefreshState() for
// the widgets on it that are not actions. An action or group added twice is refreshed
// twice. The containers do not own them; one that is destroyed drops out of the lists.
//
// Menus also offer integer item IDs (KxQMenuItems), for menus whose entries are made at
// run time and told apart by number.
#include <QMenu>
#include <QPointer>
#include <QToolBar>
#include <vector>

class KxQAction;
class KxQActionGroup;
class QMainWindow;

// The registrations of one container.
class KxQRefreshList {
 public:
  // False when the list cannot grow.
  bool Add(KxQAction* action);
  bool Add(KxQActionGroup* group);
  // Actions in the order of adding, then groups; destroyed ones are skipped.
  void Refresh();
  int GetNumActions() const { return int(m_actions.size()); }
  int GetNumActionGroups() const { return int(m_groups.size()); }

 private:
  std::vector<QPointer<KxQAction>> m_actions;
  std::vector<QPointer<KxQActionGroup>> m_groups;
};

// Integer IDs on the items of a Qt menu: each item is an action of the menu that carries
// its ID. A negative ID when inserting asks for a new one: new IDs count down from -2,
// unique in the process. Indexes count every action of the menu, separators included.
// Works on any QMenu; a KxQPopupMenu is one.
class KxQMenuItems {
 public:
  explicit KxQMenuItems(QMenu* menu) : m_pItemMenu(menu) {}

  // Each returns the item's ID. At `index` (-1 or past the end: appended).
  int insertItem(const QString& text, int id = -1, int index = -1);
  int insertItem(const QIcon& icon, const QString& text, int id = -1, int index = -1);
  int insertItem(const QString& text, QMenu* popup, int id = -1, int index = -1);
  int insertSeparator(int index = -1);
  // -1 when no item has the ID / the index holds no item with an ID.
  int indexOf(int id) const;
  int idAt(int index) const;
  QAction* findItem(int id) const;
  int count() const;
  void removeItem(int id);
  void removeItemAt(int index);
  void setItemEnabled(int id, bool enabled);
  bool isItemEnabled(int id) const;
  // A checked item becomes checkable.
  void setItemChecked(int id, bool checked);
  bool isItemChecked(int id) const;
  // A number the owner attaches to the item; 0 until set. False for an unknown ID.
  bool setItemParameter(int id, int parameter);
  int itemParameter(int id) const;
  QString text(int id) const;
  void changeItem(int id, const QString& text);

  // The item's ID, -1 for an action without one.
  static int IdOf(const QAction* action);
  // Calls `receiver`'s member with the item's ID whenever an item of this menu with an ID
  // is triggered (items of submenus are reported by their own menu).
  template <class Receiver>
  static QMetaObject::Connection ConnectActivated(QMenu* menu, Receiver* receiver,
                                                  void (Receiver::*slot)(int))
  {
    return QObject::connect(menu, &QMenu::triggered, receiver, [menu, receiver, slot](QAction* a) {
      const int id = IdOf(a);
      if (id != -1 && menu->actions().contains(a)) (receiver->*slot)(id);
    });
  }

 private:
  QAction* Insert(QAction* action, int id, int index);

  QMenu* m_pItemMenu;
};

class KxQPopupMenu : public QMenu, public KxQMenuItems {
  Q_OBJECT
 public:
  explicit KxQPopupMenu(QWidget* parent = nullptr, const char* name = nullptr);
  ~KxQPopupMenu() override;
  using KxQMenuItems::insertSeparator;
  using QMenu::insertSeparator;

  virtual bool AddAction(KxQAction* action);
  virtual bool AddActionGroup(KxQActionGroup* group);
  virtual void RefreshState();
  const KxQRefreshList& GetRefreshList() const { return m_refresh; }

 signals:
  // An item with an ID was chosen.
  void activated(int id);

 private slots:
  void slotAboutToShow();

 private:
  void EmitActivated(int id) { emit activated(id); }

  KxQRefreshList m_refresh;
};

class KxQToolBar : public QToolBar {
  Q_OBJECT
 public:
  // Added to the main window's top area (after a line break with `newLine`).
  KxQToolBar(const QString& label, QMainWindow* mainWindow, QWidget* parent, bool newLine = false,
             const char* name = nullptr, Qt::WindowFlags flags = {});
  // Added to the main window's top area when there is one; the caller sets the label.
  explicit KxQToolBar(QMainWindow* mainWindow = nullptr, const char* name = nullptr);
  KxQToolBar(const QString& label, QMainWindow* mainWindow, Qt::ToolBarArea area,
             bool newLine = false, const char* name = nullptr);
  ~KxQToolBar() override;

  virtual bool AddAction(KxQAction* action);
  virtual bool AddActionGroup(KxQActionGroup* group);
  // Emits signalRefreshState(), then refreshes the actions and groups.
  virtual void RefreshState();
  const KxQRefreshList& GetRefreshList() const { return m_refresh; }

 signals:
  void signalRefreshState();

 private:
  void Place(QMainWindow* mainWindow, Qt::ToolBarArea area, bool newLine);

  KxQRefreshList m_refresh;
};
