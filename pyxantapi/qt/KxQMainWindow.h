#pragma once
// The main-window base of programs over the library: the window's geometry and its dock
// layout in the user's settings under a caller's key prefix (see KxQSettings for the keys;
// the prefix is followed directly by the entry name), showing and hiding all toolbars, and
// the refresh of every library toolbar that the host runs on each idle pass.
#include <QMainWindow>

#include "KxString.h"  // key prefixes are passed by reference

class KxIntArray;
class QMenu;

class KxQMainWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit KxQMainWindow(QWidget* parent = nullptr, const char* name = nullptr,
                         Qt::WindowFlags flags = {});
  ~KxQMainWindow() override;

  // "MainWindowX", "MainWindowY" (frame position), "MainWindowWidth", "MainWindowHeight"
  // (client size) and "MainWindowMaximized".
  void WriteGeometry(const KxString& prefix);
  // A window saved maximized is shown maximized with `showMaximized` and otherwise left
  // alone. Else, with all four values present, it takes the saved size, and the saved
  // position only when more than a twentieth of the saved rectangle lies on the virtual
  // desktop.
  void ReadGeometry(const KxString& prefix, bool showMaximized);
  bool IsMaximizedSaved(const KxString& prefix);
  // "MainWindowDockLayout": the text of KxQDockLayoutText.
  void WriteDockLayout(const KxString& prefix);
  // An absent or unreadable text leaves the arrangement as it is.
  void ReadDockLayout(const KxString& prefix);
  QString GetDockLayoutText();
  bool SetDockLayoutText(const QString& text);

  // Shows every hidden toolbar; with `resetLayout` the shown toolbars then stand in one
  // line of the top area in creation order.
  void ShowAllToolBars(bool resetLayout);
  // Hides every shown toolbar; dock widgets stay.
  void HideAllToolBars();
  // Every KxQToolBar of the window refreshes its actions.
  virtual void RefreshToolBars();
  // Removes the items with these IDs (KxQMenuItems); IDs not in the menu are skipped.
  static void RemoveMenuItems(QMenu* menu, const KxIntArray& ids);
};
