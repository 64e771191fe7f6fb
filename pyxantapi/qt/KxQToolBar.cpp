/*
 * Puts a toolbar into its main window on construction and refreshes its contents on request. The
 * constructors differ in their label, parent, flags and area, but all end in Place. Actions and
 * groups go into one refresh list, whose answer the two add methods return and which RefreshState
 * works on.
 */
#include "KxQToolBar.h"

#include <QMainWindow>

KxQToolBar::KxQToolBar(const QString& label, QMainWindow* mainWindow, QWidget* parent, bool newLine,
                       const char* name, Qt::WindowFlags flags)
    : QToolBar(label, parent ? parent : mainWindow)
{
  // The flags are added to those the toolbar already has; none of its own are lost.
  if (flags) setWindowFlags(windowFlags() | flags);
  if (name) setObjectName(QString::fromLatin1(name));
  Place(mainWindow, Qt::TopToolBarArea, newLine);
}

KxQToolBar::KxQToolBar(QMainWindow* mainWindow, const char* name) : QToolBar(mainWindow)
{
  if (name) setObjectName(QString::fromLatin1(name));
  Place(mainWindow, Qt::TopToolBarArea, false);
}

KxQToolBar::KxQToolBar(const QString& label, QMainWindow* mainWindow, Qt::ToolBarArea area,
                       bool newLine, const char* name)
    : QToolBar(label, mainWindow)
{
  if (name) setObjectName(QString::fromLatin1(name));
  Place(mainWindow, area, newLine);
}

KxQToolBar::~KxQToolBar() = default;

void KxQToolBar::Place(QMainWindow* mainWindow, Qt::ToolBarArea area, bool newLine)
{
  if (!mainWindow) return;
  // The break has to come first: it starts a new line in the area, and the toolbar added next
  // lands on that line.
  if (newLine) mainWindow->addToolBarBreak(area);
  mainWindow->addToolBar(area, this);
}

bool KxQToolBar::AddAction(KxQAction* action)
{
  return m_refresh.Add(action);
}

bool KxQToolBar::AddActionGroup(KxQActionGroup* group)
{
  return m_refresh.Add(group);
}

void KxQToolBar::RefreshState()
{
  emit signalRefreshState();
  m_refresh.Refresh();
}
