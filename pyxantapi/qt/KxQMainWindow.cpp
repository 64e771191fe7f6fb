/*
 * Saves and restores the main window's geometry and dock layout through KxQSettings, and shows,
 * hides, lines up and refreshes its toolbars. Each settings key is the caller's prefix plus a
 * fixed entry name, so writing and reading must use the same prefix. Toolbars are looked up among
 * the window's children on each call, so no list of them has to be kept up to date.
 */
#include "KxQMainWindow.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QToolBar>
#include <algorithm>
#include <climits>

#include "KxArray.h"
#include "KxQDockLayoutText.h"
#include "KxQPopupMenu.h"
#include "KxQToolBar.h"
#include "KxQSettings.h"
#include "KxQString.h"

namespace {
QString Key(const KxString& prefix, const char* entry)
{
  // No separator is added: "app/" and "MainWindowX" give "app/MainWindowX", while "app" would give
  // "appMainWindowX".
  return KxQToQString(prefix) + QLatin1String(entry);
}

QList<QToolBar*> ToolBarsOf(QMainWindow* window)
{
  // The search is recursive, so toolbars sitting inside other child widgets are returned too.
  return window->findChildren<QToolBar*>();
}
}  // namespace

KxQMainWindow::KxQMainWindow(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : QMainWindow(parent, flags)
{
  if (name) setObjectName(QString::fromLatin1(name));
}

KxQMainWindow::~KxQMainWindow() = default;

// x() and y() include the window frame while width() and height() do not. move() and resize()
// follow the same convention, so saving and restoring does not shift the window by its frame.
void KxQMainWindow::WriteGeometry(const KxString& prefix)
{
  KxQSettings::WriteEntry(Key(prefix, "MainWindowX"), x());
  KxQSettings::WriteEntry(Key(prefix, "MainWindowY"), y());
  KxQSettings::WriteEntry(Key(prefix, "MainWindowWidth"), width());
  KxQSettings::WriteEntry(Key(prefix, "MainWindowHeight"), height());
  KxQSettings::WriteEntry(Key(prefix, "MainWindowMaximized"), isMaximized());
}

void KxQMainWindow::ReadGeometry(const KxString& prefix, bool showMaximized)
{
  const int maximized = KxQSettings::ReadNumEntry(Key(prefix, "MainWindowMaximized"), 0);
  // INT_MAX marks an absent entry; 0 or a negative number would not do, as both are valid
  // coordinates.
  const int x = KxQSettings::ReadNumEntry(Key(prefix, "MainWindowX"), INT_MAX);
  const int y = KxQSettings::ReadNumEntry(Key(prefix, "MainWindowY"), INT_MAX);
  const int w = KxQSettings::ReadNumEntry(Key(prefix, "MainWindowWidth"), INT_MAX);
  const int h = KxQSettings::ReadNumEntry(Key(prefix, "MainWindowHeight"), INT_MAX);
  if (maximized != 0) {
    if (showMaximized) this->showMaximized();
    return;
  }
  if (x == INT_MAX || y == INT_MAX || w == INT_MAX || h == INT_MAX) return;
  // The size is applied even if the position is rejected below; the window then stays where it is.
  resize(w, h);
  // Stored values are outside input: the rectangle and its areas are computed wide, so
  // that no sum or product overflows.
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QRect desktop = screen ? screen->virtualGeometry() : QRect();
  // QRect's right() and bottom() are the last pixels inside, hence the -1 here and the +1 in the
  // area. Without a screen the empty rectangle ends at -1, so nothing counts as visible and the
  // window is not moved.
  const long long left = std::max<long long>(x, desktop.left());
  const long long top = std::max<long long>(y, desktop.top());
  const long long right = std::min<long long>(x + (long long)w - 1, desktop.right());
  const long long bottom = std::min<long long>(y + (long long)h - 1, desktop.bottom());
  const long long visible =
      right >= left && bottom >= top ? (right - left + 1) * (bottom - top + 1) : 0;
  // Take a 1000 by 500 window at y 0 on a 1920 by 1080 desktop; the limit is 25000 pixels. At x
  // -900 a strip of 100 by 500 is visible, 50000, and the window moves there. At x -960 only 40 by
  // 500 is left, 20000, and the position is dropped.
  if (visible > (long long)w * h / 20) move(x, y);
}

bool KxQMainWindow::IsMaximizedSaved(const KxString& prefix)
{
  return KxQSettings::ReadNumEntry(Key(prefix, "MainWindowMaximized"), 0) != 0;
}

QString KxQMainWindow::GetDockLayoutText()
{
  return KxQDockLayoutText::Write(KxQDockLayoutText::Capture(this));
}

bool KxQMainWindow::SetDockLayoutText(const QString& text)
{
  // Parsing goes into a local layout, so a text that cannot be read fails before the window is
  // touched.
  KxQDockLayout layout;
  if (!KxQDockLayoutText::Read(text, &layout)) return false;
  KxQDockLayoutText::Apply(this, layout);
  return true;
}

void KxQMainWindow::WriteDockLayout(const KxString& prefix)
{
  KxQSettings::WriteEntry(Key(prefix, "MainWindowDockLayout"), GetDockLayoutText());
}

void KxQMainWindow::ReadDockLayout(const KxString& prefix)
{
  SetDockLayoutText(KxQSettings::ReadEntry(Key(prefix, "MainWindowDockLayout"), QString()));
}

void KxQMainWindow::ShowAllToolBars(bool resetLayout)
{
  const QList<QToolBar*> toolbars = ToolBarsOf(this);
  // isHidden() is used rather than !isVisible(), because toolbars of a window not yet on screen
  // are invisible without being hidden themselves.
  for (QToolBar* toolbar : toolbars)
    if (toolbar->isHidden()) toolbar->show();
  if (!resetLayout) return;
  // One line: no breaks in the top area, then every shown toolbar appended in creation
  // order.
  for (QToolBar* toolbar : toolbars)
    if (toolBarBreak(toolbar)) removeToolBarBreak(toolbar);
  // Adding a toolbar the window already has moves it to the end of the area, so adding them in
  // turn produces this order. Toolbars that belong to another widget are left in place.
  for (QToolBar* toolbar : toolbars)
    if (!toolbar->isHidden() && toolbar->parentWidget() == this)
      addToolBar(Qt::TopToolBarArea, toolbar);
}

void KxQMainWindow::HideAllToolBars()
{
  for (QToolBar* toolbar : ToolBarsOf(this))
    if (!toolbar->isHidden()) toolbar->hide();
}

void KxQMainWindow::RefreshToolBars()
{
  // A copy, so that toolbars made or destroyed by a refresh slot do not disturb the walk.
  QList<QPointer<KxQToolBar>> toolbars;
  for (KxQToolBar* toolbar : findChildren<KxQToolBar*>()) toolbars.append(toolbar);
  // A toolbar destroyed earlier in this pass has become a null QPointer and is skipped; one
  // created during the pass waits for the next.
  for (const QPointer<KxQToolBar>& toolbar : toolbars)
    if (toolbar) toolbar->RefreshState();
}

void KxQMainWindow::RemoveMenuItems(QMenu* menu, const KxIntArray& ids)
{
  if (!menu) return;
  KxQMenuItems items(menu);
  for (int i = 0; i < ids.GetCount(); i++) {
    // The index is looked up anew for each ID, since every removal shifts the items behind it.
    const int index = items.indexOf(ids[i]);
    if (index != -1) items.removeItemAt(index);
  }
}
