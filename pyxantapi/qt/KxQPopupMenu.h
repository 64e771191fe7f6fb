#pragma once
// The library's popup menu: it keeps the actions and action groups added to it with addTo()
// and refreshes them (KxQRefreshList) each time it is about to show. Menus also offer
// integer item IDs (KxQMenuItems), for menus whose entries are made at run time and told
// apart by number.
#include <QMenu>

#include "KxQAction.h"  // the registration list is held by value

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
