#include "MqMainWindow.h"

#include <QCloseEvent>
#include <filesystem>
#include <system_error>

#include "KxQStatusBar.h"
#include "KxQString.h"
#include "KxView.h"
#include "MqApplication.h"
#include "MqCommandHandler.h"
#include "MqGlobals.h"
#include "MqOptions.h"
#include "MqProject.h"
#include "MqView.h"
#include "MqViewManager.h"
#include "MqViewports.h"

MqMainWindow::MqMainWindow(QWidget* parent) : KxQMainWindow(parent, "MainWindow")
{
  m_pViewports = new MqViewports(this);
  setCentralWidget(m_pViewports);
  m_pStatusBar = new KxQStatusBar(this);
  setStatusBar(m_pStatusBar);
  m_pStatusBar->SetState(0);
  resize(1024, 768);
}

MqMainWindow::~MqMainWindow() = default;

void MqMainWindow::UpdateCaption()
{
  const KxString title = MqGetProductNameWithVersion();
  MqProject* project = MqGetProject();
  if (project && !project->GetFileName().IsBlank())
    setWindowTitle(KxQToQString(KxString::Formatted(u"%s - %s", ~project->GetFileName(), ~title)));
  else
    setWindowTitle(KxQToQString(title));
}

void MqMainWindow::SetViewLayout(int layout)
{
  if (!m_pViewports) return;
  MqViewManager* views = MqGetViewManager();
  if (layout == 0 && m_pViewports->GetConfiguration() == 0) layout = 8;
  m_pViewports->SetConfiguration(layout, views, false);
  m_pViewports->UpdateAll();
}

void MqMainWindow::GetViewsByPosition(std::vector<MqView*>& views, bool grid) const
{
  if (grid) {
    views.resize(4, nullptr);
    for (int row = 0; row < 2; row++)
      for (int column = 0; column < 2; column++) {
        const int index = m_pViewports->GetViewportIndex(row, column);
        if (index >= 0)
          views[size_t(row * 2 + column)] = dynamic_cast<MqView*>(m_pViewports->GetView(index));
      }
    return;
  }
  for (int i = 0; i < m_pViewports->GetNumViewports(); i++)
    views.push_back(dynamic_cast<MqView*>(m_pViewports->GetView(i)));
}

void MqMainWindow::RefreshViewports()
{
  if (m_pViewports) m_pViewports->UpdateAll();
}

void MqMainWindow::ShowStatusMessage(const QString& text)
{
  m_pStatusBar->showMessage(text);
}

void MqMainWindow::OnIdle()
{
  RefreshToolBars();
  if (!m_bFirstIdle) return;
  m_bFirstIdle = false;
  RunStartupTasks();
}

void MqMainWindow::RunStartupTasks()
{
  MqApplication* application = MqGetApplication();
  if (!application) return;
  const MqCommandLineOptions& options = application->GetOptions();
  std::error_code error;
  if (!options.m_sDirectory.IsBlank())
    std::filesystem::current_path(KxQToQString(options.m_sDirectory).toStdString(), error);
  if (!options.m_sFile.IsBlank()) application->OpenFile(options.m_sFile);
  if (options.m_sCommandFile.IsBlank()) return;
  MqCommandHandler* handler = application->GetCommandHandler();
  if (!handler) return;
  // The command file's folder becomes the working folder; the file is then run by its
  // absolute name.
  KxString name = options.m_sCommandFile;
  name.Replace(u'\\', u'/');
  const std::filesystem::path file =
      std::filesystem::absolute(KxQToQString(name).toStdString(), error).lexically_normal();
  if (file.has_parent_path()) std::filesystem::current_path(file.parent_path(), error);
  int fileResult = 256;
  handler->GetGlobalModule().Source(KxQToKxString(QString::fromStdString(file.string())),
                                    &fileResult);
  // The program ends after the file: 0 when it ran through (or ran "exit"), 1 when a line
  // stopped it.
  if (!handler->IsExitRequested()) handler->RequestExit(fileResult >= 256 ? 0 : 1);
}

void MqMainWindow::closeEvent(QCloseEvent* event)
{
  MqCommandHandler* handler = MqGetCommandHandler();
  if (handler && !handler->IsExitRequested()) handler->GetGlobalModule().Exit();
  event->accept();
}
