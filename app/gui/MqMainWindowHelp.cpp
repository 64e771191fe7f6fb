// The Help menu, the documentation check and the context help of the main window.
#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenuBar>
#include <QUrl>

#include "KxQAction.h"
#include "KxQPopupMenu.h"
#include "KxQString.h"
#include "KxString.h"
#include "MqAboutBox.h"
#include "MqApplication.h"
#include "MqCentralWidget.h"
#include "MqCommandWindow.h"
#include "MqGlobals.h"
#include "MqHelpWindow.h"
#include "MqMainWindow.h"
#include "MqProjectWorkspace.h"
#include "MqPropertiesWidget.h"
#include "MqSelectionPane.h"
#include "MqUILink.h"
#include "MqUpdateDialog.h"

namespace {

// The pages every help request needs, tested in this order. The documentation opens in the
// desktop's own viewer, else in the program's help window.
const char* const kMqDocumentationFiles[] = {"index.html", "objectclasses.html", "dialogs.html",
                                             "commands.html"};

// The result ends in a separator, so callers append a file name directly: a program folder of
// /opt/app gives /opt/app/doc/ on a system with forward slashes. Without an application the folder
// name is empty and the path becomes relative to the working directory.
QString MqDocumentationFolder()
{
  MqApplication* application = MqGetApplication();
  const QString program =
      application ? KxQToQString(application->GetProgramFolder(false)) : QString();
  return QDir::toNativeSeparators(QDir(program).filePath(QStringLiteral("doc"))) +
         QDir::separator();
}

// rect() is in the widget's own coordinates, starting at 0,0, so the screen position has to be
// mapped before the test. A hidden widget keeps its last geometry and would still claim the
// pointer, hence the visibility test. A null widget counts as not hit.
bool MqIsUnderPointer(const QWidget* widget, const QPoint& globalPosition)
{
  if (!widget || !widget->isVisible()) return false;
  return widget->rect().contains(widget->mapFromGlobal(globalPosition));
}

}  // namespace

void MqMainWindow::CreateHelpMenu()
{
  m_pHelpActionGroup = new KxQActionGroup(this, "m_pHelpActionGroup", false);
  m_pHelpAction = new KxQAction(tr("Pyxant Quarn Help"), tr("&Help"), QKeySequence(tr("F1")),
                                m_pHelpActionGroup, "m_pHelpAction");
  m_pAboutAction = new KxQAction(tr("Display about box"), tr("&About"), QKeySequence(),
                                 m_pHelpActionGroup, "m_pAboutAction");
  connect(m_pHelpAction, &QAction::triggered, this, &MqMainWindow::slotHelp);
  connect(m_pAboutAction, &QAction::triggered, this, &MqMainWindow::slotAbout);
  // The group reports for both of its actions, so one slot refreshes them together.
  connect(m_pHelpActionGroup, &KxQActionGroup::signalRefreshState, this,
          &MqMainWindow::slotRefreshHelpMenu);

  auto* popup = new KxQPopupMenu(this, "Help");
  popup->setTitle(tr("&Help"));
  m_pHelpActionGroup->addTo(popup);
  MqApplication* application = MqGetApplication();
  // Whether the guide gets an entry is settled here, once, when the menu is built. The action is
  // made outside the group, so slotRefreshHelpMenu does not touch it.
  if (application && application->IsInstallationGuideAvailable()) {
    m_pUsersManualAction = new KxQAction(tr("Installation Guide and Tutorial"),
                                         tr("&Installation Guide and Tutorial..."), QKeySequence(),
                                         this, "m_pUsersManualAction");
    connect(m_pUsersManualAction, &QAction::triggered, this, &MqMainWindow::slotShowUsersManual);
    m_pUsersManualAction->addTo(popup);
  }
  m_pHelpMenu = popup;
  menuBar()->addMenu(popup);
}

void MqMainWindow::slotHelp()
{
  // A blank page name makes ShowHelp choose the page from the widget under the pointer.
  ShowHelp(KxString(u""));
}

void MqMainWindow::slotAbout()
{
  const Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  auto* box = new MqAboutBox(this, "pAboutBox", true, flags);
  // exec() returns only when the box is closed. The box is then deleted by hand, as a child of the
  // main window would otherwise stay until the window goes.
  box->exec();
  delete box;
}

void MqMainWindow::slotShowUsersManual()
{
  if (MqApplication* application = MqGetApplication()) application->OpenInstallationGuide();
}

void MqMainWindow::slotRefreshHelpMenu()
{
  // Unchanged values are not set again: a change would schedule another idle pass.
  for (KxQAction* action : {m_pHelpAction, m_pAboutAction})
    if (action && !action->isEnabled()) action->setEnabled(true);
}

void MqMainWindow::slotCheckForUpdates()
{
  auto* dialog = new MqUpdateDialog(this, "MqUpdateDialog", true);
  dialog->exec();
  delete dialog;
}

// A blank result means that all is present; otherwise it is the translated message for the first
// thing found missing. The folder is tested before its files, so that a missing folder is reported
// as such and not as a missing index.html.
KxString MqMainWindow::CheckDocumentation()
{
  const QString folder = MqDocumentationFolder();
  if (!QFileInfo(folder).isDir())
    return KxQToKxString(tr("Documentation folder missing!\nTrying: %1").arg(folder));
  for (const char* name : kMqDocumentationFiles) {
    const QString path = folder + QString::fromLatin1(name);
    if (!QFileInfo::exists(path))
      return KxQToKxString(tr("Documentation file missing!\nTrying: %1").arg(path));
  }
  return KxString(u"");
}

// The first panel that is hit decides. The result is a name relative to the documentation folder,
// and it is never blank, because a null or empty page name from a panel also turns into the index.
KxString MqMainWindow::GetHelpPageAt(const QPoint& globalPosition)
{
  const char* page = nullptr;
  if (MqIsUnderPointer(m_pProperties, globalPosition))
    page = MqPropertiesWidget::GetHelpPage();
  else if (MqIsUnderPointer(m_pWorkspace, globalPosition))
    page = MqProjectWorkspace::GetHelpPage();
  else if (MqIsUnderPointer(m_pSelectionPane, globalPosition))
    page = MqSelectionPane::GetHelpPage();
  else if (MqIsUnderPointer(m_pCommandWindow, globalPosition))
    page = MqGetCommandWindowHelpPage();
  // The central widget has no page of its own: it falls to the index like the rest.
  if (!page || !*page) page = "index.html";
  return KxString(page);
}

KxString MqMainWindow::GetContextHelpPage()
{
  return GetHelpPageAt(QCursor::pos());
}

// Failures are reported through the UI link and end the call; without a link they pass silently.
void MqMainWindow::ShowHelp(const KxString& page)
{
  MqUILink* link = MqGetUILink();
  // The whole set of pages is tested on every request, so one missing page stops the help for the
  // others too.
  const KxString message = CheckDocumentation();
  if (!message.IsBlank()) {
    if (link) link->Error(message);
    return;
  }
  QString shown = KxQToQString(page.IsBlank() ? GetContextHelpPage() : page);
  // A page may name a place in it after "#".
  QString fragment;
  // The place is split off before the file test, since no file bears the "#" part in its name. For
  // "commands.html#new" hash is 13, fragment becomes "new" and shown is cut to "commands.html".
  const int hash = shown.indexOf(QLatin1Char('#'));
  if (hash >= 0) {
    fragment = shown.mid(hash + 1);
    shown.truncate(hash);
  }
  const QString path = MqDocumentationFolder() + shown;
  if (!QFileInfo(path).isFile()) {
    if (link) link->Error(KxQToKxString(tr("Documentation file missing!\nTrying: %1").arg(path)));
    return;
  }
  // fromLocalFile() takes a "#" as part of the file name, so the fragment has to be set on the
  // finished URL.
  QUrl url = QUrl::fromLocalFile(path);
  if (!fragment.isEmpty()) url.setFragment(fragment);
  if (QDesktopServices::openUrl(url)) return;
  // No viewer on this desktop: the program's own window reads the written pages.
  if (!m_pHelpWindow) m_pHelpWindow = new MqHelpWindow(this);
  // The window is made at the first fallback and used again for later pages.
  if (!m_pHelpWindow->ShowPage(url) && link)
    link->Error(KxQToKxString(tr("Unable to show the help page %1").arg(path)));
}

// Null as long as no help window has been made; ShowHelp makes one only when the desktop opens
// nothing, so callers must test the result.
MqHelpWindow* MqMainWindow::GetHelpWindow() const
{
  return m_pHelpWindow;
}
