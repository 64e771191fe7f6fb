// The File menu's report-builder entries: new and open repository, capture and quick
// capture of the active view.
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include "KxArray.h"
#include "KxDatabase.h"
#include "KxFile.h"
#include "KxPlot.h"
#include "KxProgress.h"
#include "KxQAction.h"
#include "KxQBusyGuard.h"
#include "KxQReporterClientInterface.h"
#include "KxQString.h"
#include "MqApplication.h"
#include "MqCaptureDialog.h"
#include "MqCommandHandler.h"
#include "MqGlobals.h"
#include "MqMainWindow.h"
#include "MqView.h"
#include "MqViewCase.h"

namespace {

// Carries out four File menu commands for the report builder: two work on repositories through the
// client interface, two capture the active view through MqCaptureDialog. CreateReporterActions
// ties each action to a slot that does the work and a slot that refreshes its enabled state. Both
// captures propose a title and may first ask whether to update the situation the case already has;
// an update ends the command there, otherwise ReporterRunCapture follows. The client is looked up
// at each use, and without one the repository commands end without a message.
KxQReporterClientInterface* ReporterClient()
{
  MqApplication* application = MqGetApplication();
  return application ? application->GetReporterClient() : nullptr;
}

// The database's display name without its extension ("model.kxf" gives "model").
KxString ReporterTitleOf(KxDatabase* database)
{
  KxString name = database->GetName();
  KxFile::RemoveExtension(name);
  return name;
}

// The title a capture proposes: the name of the case's database without its extension;
// without a database the first plot's title of a view that holds plots, else blank.
// False when there is nothing to capture (no view, or a missing plot).
bool ReporterProposedTitle(MqViewCase* viewCase, KxString* title)
{
  *title = KxString(u"");
  KxDatabase* database = viewCase ? viewCase->GetDatabase() : nullptr;
  if (database) {
    *title = ReporterTitleOf(database);
    return true;
  }
  MqView* view = MqGetActiveView();
  if (!view) return false;
  // A view without plots still succeeds, with the blank title set at the start; ReporterRunCapture
  // puts a fixed title in its place.
  if (view->GetNumPlots() == 0) return true;
  KxPlot* plot = view->GetPlot(0);
  if (!plot) return false;
  *title = plot->GetTitle();
  return true;
}

// Shared by the refresh slots of both captures, so the two entries are enabled and disabled alike.
bool ReporterActiveViewHasContent()
{
  MqView* view = MqGetActiveView();
  return view && view->HasContent();
}

// Both captures end here. The flag chooses between capturing at once and running the dialog
// modally, where the user can still change or cancel.
void ReporterRunCapture(MqMainWindow* window, const KxString& title, bool now)
{
  // The same text serves for both defaults, so neither is blank.
  const KxString chosen = title.IsBlank() ? KxString(u"PyxantQuarn") : title;
  QWidget* parent = MqGetApplication() ? MqGetApplication()->GetMainWidget() : window;
  MqCaptureDialog dialog(parent ? parent : window, nullptr, false,
                         Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
  dialog.SetDefaults(chosen, chosen);
  if (now)
    dialog.CaptureNow();
  else
    dialog.exec();
}

}  // namespace

void MqMainWindow::CreateReporterActions()
{
  // The File menu's builder, which runs first, makes the actions for its entries.
  if (m_pReporterActions[0]) return;
  // One row of the action table. A key of 0 means no shortcut.
  struct Row {
    const char* menuText;
    const char* text;
    int key;
    void (MqMainWindow::*slot)();
    void (MqMainWindow::*refresh)();
  };
  // The order of the rows matters: row i becomes m_pReporterActions[i], which the refresh slots
  // address by fixed index and GetReporterAction by 26 + i.
  const Row rows[4] = {
      {"Capture To Report Builder...", "Capture To Report Builder", Qt::Key_F4,
       &MqMainWindow::slotFileCaptureToReporter, &MqMainWindow::slotFileCaptureToReporter_R},
      {"Quick Capture To Report Builder", "Quick Capture to Report Builder", Qt::Key_F5,
       &MqMainWindow::slotFileQuickCaptureToReporter,
       &MqMainWindow::slotFileQuickCaptureToReporter_R},
      {"New Repository...", "New Repository", 0, &MqMainWindow::slotFileNewRepositoryFromTemplate,
       &MqMainWindow::slotFileNewRepositoryFromTemplate_R},
      {"Open Repository...", "Open Repository", 0, &MqMainWindow::slotFileOpenRepository,
       &MqMainWindow::slotFileOpenRepository_R},
  };
  for (int i = 0; i < 4; i++) {
    const Row& row = rows[i];
    auto* action = new KxQAction(tr(row.text), tr(row.menuText),
                                 row.key ? QKeySequence(row.key) : QKeySequence(), this);
    connect(action, &QAction::triggered, this, row.slot);
    connect(action, &KxQAction::signalRefreshState, this, row.refresh);
    m_pReporterActions[i] = action;
  }
}

// Maps the numbers 26 to 29 onto the table rows: 28 gives index 2, New Repository. Other numbers
// give null.
KxQAction* MqMainWindow::GetReporterAction(int number) const
{
  return number >= 26 && number <= 29 ? m_pReporterActions[number - 26] : nullptr;
}

// True tells the caller to go on with a capture; false means the user chose to update the existing
// situation and the capture must stop. A missing case or a blank situation leaves nothing to
// replace, so no question is asked.
bool MqMainWindow::AskSituationQuestion()
{
  MqViewCase* viewCase = MqGetActiveViewCase();
  const KxString situation = viewCase ? viewCase->GetRepositorySituation() : KxString(u"");
  if (situation.IsBlank()) return true;
  QMessageBox box(
      QMessageBox::Question, QStringLiteral("Replace Situation in Repository ?"),
      tr("Do you want to update situation \"%1\" in the repository\nwith the current view "
         "contents or do you want to add a new situation?")
          .arg(KxQToQString(situation)),
      QMessageBox::NoButton, this);
  QPushButton* update = box.addButton(QStringLiteral("Update Situation"), QMessageBox::AcceptRole);
  box.addButton(QStringLiteral("Add New Situation"), QMessageBox::RejectRole);
  box.setDefaultButton(update);
  box.exec();
  // Every answer but the update button counts as a new situation. Escape does too, since the box's
  // single reject button acts as its escape button.
  if (box.clickedButton() != update) return true;
  // The case's own situation: the command takes an empty name.
  if (MqCommandHandler* commands = MqGetCommandHandler())
    commands->ExecuteCommand(KxString(u"rep update3d"));
  return false;
}

void MqMainWindow::slotFileNewRepositoryFromTemplate()
{
  MqViewCase* viewCase = MqGetActiveViewCase();
  KxDatabase* database = viewCase ? viewCase->GetDatabase() : nullptr;
  // Only the first file name is passed on. Without a case, database or file name the path is blank
  // and the request is still made.
  const KxString path = database && database->GetFileNames().GetCount() > 0
                            ? database->GetFileNames().Get(0)
                            : KxString(u"");
  KxQReporterClientInterface* client = ReporterClient();
  MqApplication* application = MqGetApplication();
  if (!client || !application) return;
  // The acknowledgement may come before the wait starts.
  application->ResetReporterResponse();
  {
    // The inner block ends the guard's life before the wait below begins. A failed request returns
    // from inside it, so no wait starts for an answer to it.
    KxQBusyGuard busy(true, true, true, true);
    KxProgress* progress = busy.GetProgress();
    if (progress) progress->SetMessage(KxString(u"Creating repository from template..."));
    if (!client->NewRepositoryFromTemplate(path, progress)) return;
  }
  application->WaitForReporterResponse(false);
}

// Enabled without a look at the client: the slot itself returns early when there is none.
void MqMainWindow::slotFileNewRepositoryFromTemplate_R()
{
  if (m_pReporterActions[2]) m_pReporterActions[2]->setEnabled(true);
}

void MqMainWindow::slotFileOpenRepository()
{
  MqApplication* application = MqGetApplication();
  const QString start = application ? application->GetLastOpenDir() : QString();
  const QString chosen = QFileDialog::getOpenFileName(this, tr("Open Repository File"), start,
                                                      tr("Repository files(*.repx)"));
  // A cancelled dialog gives an empty name; the remembered folder then stays as it was.
  if (chosen.isEmpty()) return;
  // Linux paths keep their own separators: the builder opens the file as chosen.
  const KxString path = KxQToKxString(chosen);
  // Stored before the client is looked up, so the folder is remembered even if connecting or
  // opening fails later.
  if (application) application->SetLastOpenDirFromPath(path);
  KxQReporterClientInterface* client = ReporterClient();
  if (!client) return;
  if (!client->IsConnected()) {
    // This guard ends with the block, before the one for opening is made, so each step has its own
    // progress and message. A failed connection ends the command before the file is opened.
    KxQBusyGuard busy(true, true, true, true);
    KxProgress* progress = busy.GetProgress();
    if (progress) progress->SetMessage(KxString(u"Connecting to reporter..."));
    if (!client->Connect(progress)) return;
  }
  KxQBusyGuard busy(true, true, true, true);
  KxProgress* progress = busy.GetProgress();
  if (progress) progress->SetMessage(KxString(u"Opening repository..."));
  client->OpenRepository(path, progress);
}

void MqMainWindow::slotFileOpenRepository_R()
{
  if (m_pReporterActions[3]) m_pReporterActions[3]->setEnabled(true);
}

void MqMainWindow::slotFileCaptureToReporter()
{
  MqViewCase* viewCase = MqGetActiveViewCase();
  // A case without a database skips the question. With no case at all the capture can still go on,
  // taking its title from the active view.
  const bool fromDatabase = viewCase && viewCase->GetDatabase();
  if (fromDatabase && !AskSituationQuestion()) return;
  KxString title;
  if (!ReporterProposedTitle(viewCase, &title)) return;
  ReporterRunCapture(this, title, false);
}

void MqMainWindow::slotFileCaptureToReporter_R()
{
  if (m_pReporterActions[0]) m_pReporterActions[0]->setEnabled(ReporterActiveViewHasContent());
}

// Unlike the capture with the dialog, this one needs an active case. The title is settled before
// the question, so the user is not asked when there is nothing to capture.
void MqMainWindow::slotFileQuickCaptureToReporter()
{
  MqViewCase* viewCase = MqGetActiveViewCase();
  if (!viewCase) return;
  KxString title;
  if (!ReporterProposedTitle(viewCase, &title)) return;
  if (!AskSituationQuestion()) return;
  ReporterRunCapture(this, title, true);
}

void MqMainWindow::slotFileQuickCaptureToReporter_R()
{
  if (m_pReporterActions[1]) m_pReporterActions[1]->setEnabled(ReporterActiveViewHasContent());
}
