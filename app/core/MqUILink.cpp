#include "MqUILink.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <cstdio>

#include "KxCommandItem.h"
#include "KxCutPlaneManager.h"
#include "KxQUtils.h"
#include "KxCutSurfaceManager.h"
#include "KxIsoSurfaceManager.h"
#include "KxError.h"
#include "KxGImageExportDialog.h"
#include "KxQStatusBar.h"
#include "KxQString.h"
#include "KxTrace.h"
#include "MqGlobals.h"
#include "MqMainWindow.h"
#include "MqGlobalOCManager.h"
#include "MqOptions.h"
#include "MqPOParticleTrace.h"
#include "MqObjectClass.h"
#include "MqParticleTraceBoxParams.h"
#include "MqProject.h"
#include "MqView.h"
#include "MqViewCase.h"
#include "MqCommandWindow.h"
#include "MqProjectWorkspace.h"
#include "MqPropertiesWidget.h"
#include "MqSelectionPane.h"
#include "MqViewCaseOCManager.h"
#include "MqViewManager.h"
#include "KxSelectionManager.h"

namespace {
void WriteLine(FILE* stream, const KxString& text)
{
  std::fprintf(stream, "%s\n", KxQToQString(text).toUtf8().constData());
  std::fflush(stream);
}

// Kind 0 information, 1 detail, 10 warning, 20 error: information and details to standard
// output, the others to standard error, so that runs of command files keep their record;
// also into the command window when there is one.
void WriteMessage(int kind, const KxString& text)
{
  WriteLine(kind >= 10 ? stderr : stdout, text);
  MqMainWindow* window = MqGetMainWindow();
  MqCommandWindow* commands = window ? window->GetCommandWindow() : nullptr;
  if (!commands) return;
  if (kind == 0)
    commands->PrintInfo(~text);
  else if (kind == 1)
    commands->PrintDetail(~text);
  else if (kind == 10)
    commands->PrintWarning(~text);
  else
    commands->PrintError(~text);
}
}  // namespace

MqUILink::MqUILink() = default;

MqUILink::~MqUILink() = default;

void MqUILink::Trace(const char16_t* name) const
{
  if (m_bTrace) KxTraceText(KxString(name));
}

bool MqUILink::CanShowDialog() const
{
  // A box on the offscreen platform would wait for a click that never comes.
  return m_bShowDialogs && qobject_cast<QApplication*>(QCoreApplication::instance()) &&
         KxQHasDisplay();
}

void MqUILink::Message(int kind, const KxString& text, bool showDialog)
{
  if (kind == 0 || kind == 1 || kind == 10) WriteMessage(kind, text);
  if (!showDialog || !CanShowDialog()) return;
  QApplication::setOverrideCursor(Qt::ArrowCursor);
  QString caption = KxQToQString(MqGetProductName());
  if (kind == 10) caption += QLatin1String(" Warning");
  QMessageBox::warning(reinterpret_cast<QWidget*>(MqGetMainWindow()), caption, KxQToQString(text));
  QApplication::restoreOverrideCursor();
}

KxString MqUILink::GetOpenFileName(const KxString& filter, const char* objectName,
                                   const KxString& caption, const KxString& folder)
{
  if (!CanShowDialog()) return KxString(u"");
  QFileDialog dialog(reinterpret_cast<QWidget*>(MqGetMainWindow()), KxQToQString(caption));
  dialog.setObjectName(QString::fromLatin1(objectName));
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setNameFilter(KxQToQString(filter));
  if (!folder.IsBlank()) dialog.setDirectory(KxQToQString(folder));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return KxString(u"");
  return KxQToKxString(dialog.selectedFiles().first());
}

void MqUILink::ReportError(const KxString& text, const KxString& details, KxError* error,
                           KxCommandItem* item)
{
  KxString line = item ? KxString::Formatted(u"%s: %s", ~item->GetToken(), ~text) : text;
  if (!details.IsBlank()) line += KxString(u"\n") + details;
  WriteMessage(20, line);
  if (error && KxError::IsError(error)) {
    KxString full = KxString(u"\t") + error->GetText(false, -1);
    full.Replace(KxString(u"\n"), KxString(u"\n\t"));
    WriteMessage(10, KxString(u"Details:"));
    WriteMessage(10, full);
  }
  if (!CanShowDialog()) return;
  KxString dialog = line;
  if (error && KxError::IsError(error)) {
    KxString root;
    KxError::GetRootText(error, root, false);
    if (!root.IsBlank()) dialog = root + u"\n\n" + dialog;
  }
  QApplication::setOverrideCursor(Qt::ArrowCursor);
  QMessageBox::critical(reinterpret_cast<QWidget*>(MqGetMainWindow()),
                        KxQToQString(MqGetProductName()) + QLatin1String(" Error"),
                        KxQToQString(dialog));
  QApplication::restoreOverrideCursor();
}

bool MqUILink::Error(const KxString& text)
{
  ReportError(text, KxString(u""), nullptr, nullptr);
  return false;
}

bool MqUILink::Error(const KxString& text, const KxString& details)
{
  ReportError(text, details, nullptr, nullptr);
  return false;
}

namespace {
bool MqUILinkAsk(bool canShow, QMessageBox::Icon icon, const QString& caption, const QString& text)
{
  if (!canShow) return false;
  QMessageBox box(icon, caption, text, QMessageBox::Yes | QMessageBox::No, MqGetMainWindow());
  box.setDefaultButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}
}  // namespace

bool MqUILink::AskContinue(const KxString& text)
{
  return MqUILinkAsk(CanShowDialog(), QMessageBox::Warning, QStringLiteral("Warning"),
                     KxQToQString(text) + QStringLiteral("\nContinue anyway?"));
}

bool MqUILink::AskQuestion(const KxString& text)
{
  return MqUILinkAsk(CanShowDialog(), QMessageBox::Question, QStringLiteral("Question"),
                     KxQToQString(text));
}

void MqUILink::ShowStatusMessage(const KxString& text)
{
  if (MqGetMainWindow()) MqGetMainWindow()->ShowStatusMessage(KxQToQString(text));
}

bool MqUILink::ShowStatusProgress(int percent, const KxString& text)
{
  MqMainWindow* window = MqGetMainWindow();
  return !window || window->ShowStatusProgress(percent, KxQToQString(text));
}

bool MqUILink::Error(KxErrorBase* object, const KxString& text)
{
  KxError error;
  if (object) object->GetError(error, true);
  ReportError(text, KxString(u""), &error, nullptr);
  return false;
}

void MqUILink::RefreshSelectionPane(int row)
{
  MqMainWindow* window = MqGetMainWindow();
  if (window && window->GetSelectionPane()) window->GetSelectionPane()->RequestRefresh(row);
}

void MqUILink::RefreshWorkspace()
{
  MqMainWindow* window = MqGetMainWindow();
  if (window && window->GetProjectWorkspace()) window->GetProjectWorkspace()->RequestRefresh();
}

void MqUILink::RefreshProperties()
{
  MqMainWindow* window = MqGetMainWindow();
  if (window && window->GetPropertiesWidget()) window->GetPropertiesWidget()->UpdatePanel();
}

void MqUILink::RefreshLegends()
{
  if (MqViewCase* viewCase = MqGetActiveViewCase()) viewCase->UpdateColorLegends();
}

void MqUILink::ReReadResultProperties(const int (*rows)[2], int count)
{
  MqViewCase* viewCase = MqGetActiveViewCase();
  MqObjectClassManager* manager = viewCase ? viewCase->GetOCManager() : nullptr;
  for (int i = 0; manager && i < count; i++) manager->ReadValue(rows[i][0], rows[i][1]);
}

void MqUILink::ApplyParticleTraceBoxRule()
{
  MqView* view = MqGetActiveView();
  if (!view) return;
  MqObjectClass* traces = MqGetViewCaseObjectClass(4096);
  const MqPOParticleTrace* box = nullptr;
  bool exactlyOne = false;
  if (traces && IsPropertyPaneClass(traces) && traces->HasSelection(&exactlyOne) && exactlyOne) {
    const auto* trace = dynamic_cast<const MqPOParticleTrace*>(
        traces->GetPropertiesObject(traces->FindNextSelected(0)));
    if (trace && trace->GetClassSubType() == 4 && trace->GetBoxParams()) box = trace;
  }
  if (!box) {
    view->SetShowBoxLocator(false);
    return;
  }
  // The box of the trace, in the locator's own look, without its drag handles.
  view->ResetBoxLocatorStyle(false);
  view->SetBoxLocatorActive(false);
  view->SetSeedBoxParams(*box->GetBoxParams(), false);
  view->SetShowBoxLocator(true);
}

void MqUILink::ProjectCreatedOpened()
{
  Trace(u"MqUILink::ProjectCreatedOpened()");
  RefreshWorkspace();
  RefreshSelectionPane(-1);
  KxGImageExportDialog::SetLastFileName(KxString(u"Pyxant"));
}

void MqUILink::ProjectClosed()
{
  Trace(u"MqUILink::ProjectClosed()");
  MqMainWindow* window = MqGetMainWindow();
  if (!window) return;
  if (window->GetProjectWorkspace()) window->GetProjectWorkspace()->ProjectClosed();
  RefreshWorkspace();
  RefreshProperties();
  RefreshSelectionPane(-1);
}

void MqUILink::ActiveViewChanged()
{
  Trace(u"MqUILink::ActiveViewChanged()");
  if (MqGetMainWindow()) MqGetMainWindow()->RefreshViewports();
  RefreshWorkspace();
}

void MqUILink::ActivePlotChanged()
{
  Trace(u"MqUILink::ActivePlotChanged()");
  RefreshWorkspace();
}

void MqUILink::DatabaseAdded(int)
{
  Trace(u"MqUILink::DatabaseAdded()");
  RefreshWorkspace();
  RefreshProperties();
}

void MqUILink::DatabaseDeleted(int)
{
  Trace(u"MqUILink::DatabaseDeleted()");
  RefreshWorkspace();
  RefreshProperties();
}

void MqUILink::DatabaseMetaDataChanged(int databaseID)
{
  Trace(u"MqUILink::DatabaseMetaDataChanged()");
  MqMainWindow* window = MqGetMainWindow();
  if (window && window->GetProjectWorkspace())
    window->GetProjectWorkspace()->DatabaseMetaDataChanged(databaseID);
  RefreshWorkspace();
  RefreshProperties();
  RefreshSelectionPane(-1);
}

void MqUILink::ObjectAddedDeleted(int)
{
  Trace(u"MqUILink::ObjectAddedDeleted()");
  RefreshLegends();
  RefreshWorkspace();
  RefreshProperties();
}

void MqUILink::ActiveViewcaseChanged()
{
  Trace(u"MqUILink::ActiveViewcaseChanged()");
  RefreshWorkspace();
  RefreshProperties();
  RefreshSelectionPane(-1);
}

void MqUILink::ViewcaseDatabaseChanged()
{
  Trace(u"MqUILink::ViewcaseDatabaseChanged()");
  RefreshWorkspace();
  RefreshProperties();
  RefreshSelectionPane(-1);
}

void MqUILink::ViewcaseAssigmentChanged()
{
  Trace(u"MqUILink::ViewcaseAssigmentChanged()");
  RefreshWorkspace();
  RefreshProperties();
  RefreshSelectionPane(-1);
}

void MqUILink::ObjectSelectionChanged(int flags)
{
  Trace(u"MqUILink::ObjectSelectionChanged()");
  RefreshWorkspace();
  RefreshProperties();
  ApplyParticleTraceBoxRule();
  if ((flags & 8) && MqGetMainWindow()) MqGetMainWindow()->RefreshViewports();
}

void MqUILink::ShowProjectWorkspacePage(int kind)
{
  Trace(u"MqUILink::ShowProjectWorkspacePage()");
  MqMainWindow* window = MqGetMainWindow();
  if (window && window->GetProjectWorkspace()) window->GetProjectWorkspace()->ShowPage(kind);
  RefreshWorkspace();
}

void MqUILink::UpdateProjectWorkspace()
{
  Trace(u"MqUILink::UpdateProjectWorkspace()");
  RefreshWorkspace();
}

void MqUILink::ShowUpdatePropWidgetPane()
{
  Trace(u"MqUILink::ShowUpdatePropWidgetPane()");
  RefreshProperties();
}

void MqUILink::ResultVariableChanged()
{
  Trace(u"MqUILink::ResultVariableChanged()");
  RefreshLegends();
  RefreshWorkspace();
  RefreshSelectionPane(-1);
  RefreshProperties();
}

bool MqUILink::IsPropertyPaneClass(const MqObjectClass* objectClass) const
{
  MqMainWindow* window = MqGetMainWindow();
  MqPropertiesWidget* pane = window ? window->GetPropertiesWidget() : nullptr;
  return pane && pane->GetObjectClass() == objectClass;
}

void MqUILink::RefreshPropWidgetByID(int propertyID, bool reload)
{
  Trace(u"MqUILink::RefreshPropWidgetByID()");
  MqMainWindow* window = MqGetMainWindow();
  if (window && window->GetPropertiesWidget())
    window->GetPropertiesWidget()->RefreshWidgetByPropID(propertyID, reload);
}

void MqUILink::SetPropWidgetPickButton(int propertyID, bool on)
{
  Trace(u"MqUILink::SetPropWidgetPickButton()");
  MqMainWindow* window = MqGetMainWindow();
  if (window && window->GetPropertiesWidget())
    window->GetPropertiesWidget()->SetPickButtonDown(propertyID, on);
}

void MqUILink::RefreshObjectProperty(int classType, int propertyID)
{
  Trace(u"MqUILink::RefreshObjectProperty()");
  MqViewCase* viewCase = MqGetActiveViewCase();
  MqProject* project = MqGetProject();
  MqObjectClassManager* manager = nullptr;
  if (classType & 0xf00)
    manager = project ? project->GetGlobalOCManager() : nullptr;
  else
    manager = viewCase ? viewCase->GetOCManager() : nullptr;
  if (manager) manager->ReadValue(classType, propertyID);
  RefreshPropWidgetByID(propertyID, true);
  if (classType == 16 && propertyID == 100 && viewCase) {
    if (viewCase->GetCutPlaneManager()) viewCase->GetCutPlaneManager()->Touch(-1);
    if (viewCase->GetCutSurfaceManager()) viewCase->GetCutSurfaceManager()->Touch(-1);
    if (viewCase->GetIsoSurfaceManager()) viewCase->GetIsoSurfaceManager()->Touch(-1);
  }
}

MqInfoHandler::MqInfoHandler(MqUILink* link) : m_pLink(link)
{
  SetClassName("MqInfoHandler");
}

MqInfoHandler::~MqInfoHandler() = default;

void MqInfoHandler::Message(int kind, const KxString& text)
{
  if (m_pLink) m_pLink->Message(kind, text, false);
}

// The cursor exists only for a GUI application; batch runs may have a plain core one.
MqWaitCursor::MqWaitCursor()
    : m_bShown(qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
{
  if (m_bShown) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

MqWaitCursor::~MqWaitCursor()
{
  if (m_bShown) QGuiApplication::restoreOverrideCursor();
}

void MqUILink::ResultStateChanged()
{
  Trace(u"MqUILink::ResultStateChanged()");
  static const int kStateRows[][2] = {{1, 451}, {1, 459}, {64, 150}, {8192, 175}, {8192, 176}};
  ReReadResultProperties(kStateRows, int(sizeof kStateRows / sizeof kStateRows[0]));
  RefreshLegends();
  RefreshProperties();
  RefreshWorkspace();
  RefreshSelectionPane(-1);
}

void MqUILink::ResultSectionChanged()
{
  Trace(u"MqUILink::ResultSectionChanged()");
  static const int kSectionRows[][2] = {
      {32, 214},   {32, 229},   {32, 216},   {64, 152},    {64, 154},    {64, 164},   {64, 156},
      {8192, 178}, {8192, 179}, {8192, 180}, {4096, 1701}, {4096, 1702}, {4096, 1703}};
  ReReadResultProperties(kSectionRows, int(sizeof kSectionRows / sizeof kSectionRows[0]));
  RefreshLegends();
  RefreshWorkspace();
  RefreshSelectionPane(-1);
  RefreshProperties();
}

void MqUILink::SelectionManagerChanged(bool items)
{
  Trace(u"MqUILink::SelectionManagerChanged()");
  MqViewCase* viewCase = items ? MqGetActiveViewCase() : nullptr;
  KxSelectionManager* selection = viewCase ? viewCase->GetSelectionManager() : nullptr;
  RefreshSelectionPane(selection ? selection->GetNumItems() - 1 : -1);
}
