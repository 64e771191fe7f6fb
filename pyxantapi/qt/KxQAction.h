#pragma once
// Actions that do not compute their own state. Added with addTo() to a KxQPopupMenu or a
// KxQToolBar they register there, and when the container asks them (before a menu shows,
// on every idle pass for toolbars) they emit signalRefreshState(); the owner's refresh slot
// connected to it sets the enabled and on state.
#include <QAction>
#include <QActionGroup>
#include <QIcon>
#include <QKeySequence>
#include <QPointer>
#include <vector>

class KxQAction : public QAction {
  Q_OBJECT
 public:
  KxQAction(QObject* parent, const char* name = nullptr, bool toggle = false);
  // `text` is the tool tip, `menuText` the entry's text (the tool tip when empty).
  KxQAction(const QString& text, const QIcon& icon, const QString& menuText,
            const QKeySequence& accel, QObject* parent, const char* name = nullptr,
            bool toggle = false);
  KxQAction(const QString& text, const QString& menuText, const QKeySequence& accel,
            QObject* parent, const char* name = nullptr, bool toggle = false);
  ~KxQAction() override;

  // Adds the action to the widget (false for none) and registers it with a library toolbar
  // or popup menu. Other widgets only show it.
  virtual bool addTo(QWidget* widget);
  // Qt's removal only: the container keeps the registration while the action lives.
  virtual bool removeFrom(QWidget* widget);
  // Shows the on state without emitting toggled or triggered.
  virtual void SetOnQuietly(bool on);
  virtual void RefreshState();

 signals:
  void signalRefreshState();
};

class KxQActionGroup : public QActionGroup {
  Q_OBJECT
 public:
  KxQActionGroup(QObject* parent, const char* name = nullptr, bool exclusive = true);
  ~KxQActionGroup() override;

  // Adds the group's actions to the widget and registers the group as a KxQAction does.
  virtual bool addTo(QWidget* widget);
  virtual bool removeFrom(QWidget* widget);
  // Emits the group's own signal; its actions are not asked.
  virtual void RefreshState();

 signals:
  void signalRefreshState();
};

// The registrations of a menu or toolbar, refreshed in the order of adding, actions first.
// An action or group added twice is refreshed twice. The list does not own them; one that
// is destroyed drops out.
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
