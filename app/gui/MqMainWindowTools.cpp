// The Tools menu: the user's custom tools, read afresh from their files whenever the menu
// opens, and the entry that opens their editor; and the distance and find-item tools.
#include <QAction>
#include <QKeySequence>
#include <QMenuBar>

#include "KxArray.h"
#include "KxQAction.h"
#include "KxQPopupMenu.h"
#include "KxQString.h"
#include "MqCommandHandler.h"
#include "MqCustomTools.h"
#include "MqFindItemDialog.h"
#include "MqGlobals.h"
#include "MqMainWindow.h"
#include "MqToolsEditorDialog.h"
#include "MqUILink.h"
#include "MqViewManager.h"

namespace {
// No menu entry leads to the distance and find tools; an action that a user of the window
// connects to them is enabled by its refresh while a view case is active.
void ToolsEnableSender(QObject* sender)
{
  if (auto* action = qobject_cast<QAction*>(sender))
    action->setEnabled(MqGetActiveViewCase() != nullptr);
}
}  // namespace

void MqMainWindow::CreateToolsMenu()
{
  m_pToolsEditAction = new KxQAction(QString(), tr("Edit Custom Tools..."), QKeySequence(), this,
                                     "m_pToolsEditCmdAction");
  connect(m_pToolsEditAction, &QAction::triggered, this, &MqMainWindow::slotToolsEditCmd);
  connect(m_pToolsEditAction, &KxQAction::signalRefreshState, this,
          &MqMainWindow::slotToolsEditCmd_R);
  m_pToolsMenu = new KxQPopupMenu(this, "Tools");
  m_pToolsMenu->setTitle(tr("&Tools"));
  // Registered once; every rebuild only shows it again.
  m_pToolsEditAction->addTo(m_pToolsMenu);
  connect(m_pToolsMenu, &QMenu::aboutToShow, this, &MqMainWindow::slotToolsBuildCmds);
  connect(m_pToolsMenu, &KxQPopupMenu::activated, this, [this](int id) {
    if (m_pToolsMenu->findItem(id)) slotToolsRunCmd(m_pToolsMenu->itemParameter(id));
  });
  menuBar()->addMenu(m_pToolsMenu);
}

void MqMainWindow::slotToolsBuildCmds()
{
  if (!m_pToolsMenu) return;
  for (int i = m_pToolsMenu->count() - 1; i >= 0; i--) {
    QAction* action = m_pToolsMenu->actions().value(i);
    if (action == m_pToolsEditAction)
      m_pToolsMenu->removeAction(action);
    else
      m_pToolsMenu->removeItemAt(i);
  }
  MqCustomTools tools;
  const KxStringArray titles = tools.GetToolTitles(true);
  for (int i = 0; i < titles.GetCount(); i++) {
    // The text is shown as it stands: an ampersand in a title marks no shortcut.
    QString text = KxQToQString(titles[i]);
    text.replace(QLatin1Char('&'), QLatin1String("&&"));
    const int id = m_pToolsMenu->insertItem(text);
    m_pToolsMenu->setItemParameter(id, i);
  }
  m_pToolsMenu->addAction(m_pToolsEditAction);
}

void MqMainWindow::slotToolsRunCmd(int index)
{
  MqCommandHandler* handler = MqGetCommandHandler();
  MqUILink* link = MqGetUILink();
  if (!handler || !link) return;
  MqCustomTools tools;
  const KxStringArray titles = tools.GetToolTitles(true);
  if (index < 0 || index >= titles.GetCount()) return;
  // The first tool with the title runs, also when a later one shares it.
  const KxStringArray lines = tools.GetToolCommands(titles[index]);
  // Errors go to the command window only; afterwards the flag is what it was, so a run
  // from a batch that switched dialogs off leaves them off.
  const bool showDialogs = link->GetShowDialogs();
  link->SetShowDialogs(false);
  for (int i = 0; i < lines.GetCount(); i++) handler->ExecuteCommand(lines[i]);
  link->SetShowDialogs(showDialogs);
}

void MqMainWindow::slotToolsEditCmd()
{
  MqToolsEditorDialog dialog(this, "MqToolsEditorDialog", true);
  dialog.exec();
}

void MqMainWindow::slotToolsEditCmd_R()
{
  if (m_pToolsEditAction) m_pToolsEditAction->setEnabled(true);
}

void MqMainWindow::slotToolsNewDistance()
{
  if (!MqGetProject()) return;
  if (MqUILink* link = MqGetUILink()) link->ShowProjectWorkspacePage(4);
  if (MqViewManager* views = MqGetViewManager()) views->SetInteractionMode(7);
}

void MqMainWindow::slotToolsNewDistance_R()
{
  ToolsEnableSender(sender());
}

void MqMainWindow::slotToolsFindNodeOrElement()
{
  MqFindItemDialog dialog(this, "MqFindItemDialog", true);
  dialog.exec();
}

void MqMainWindow::slotToolsFindNodeOrElement_R()
{
  ToolsEnableSender(sender());
}
