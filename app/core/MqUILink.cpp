/*
 * Turns calls from the core into console lines, message boxes and panel refreshes. Messages and
 * errors end in one writer that shortens the text, prints it and repeats it in the command window;
 * a box is opened only after the lines are out. Notifications trace their name and then call a few
 * small refresh helpers, which forward to the installed window. That window pointer is the main
 * shared state and may be null at any time, so a path that uses it tests it first, directly or
 * through CanShowDialog. Where stored properties depend on the change, they are read again before
 * the panels that show them are refreshed.
 */
#include "MqUILink.h"

#include <QCursor>
#include <QGuiApplication>
#include <cstdio>

#include "KxCommandHandlerBase.h"
#include "KxCommandItem.h"
#include "KxCutPlaneManager.h"
#include "KxCutSurfaceManager.h"
#include "KxError.h"
#include "KxIsoSurfaceManager.h"
#include "KxQString.h"
#include "KxSelectionManager.h"
#include "KxTrace.h"
#include "MqGlobalOCManager.h"
#include "MqGlobals.h"
#include "MqObjectClass.h"
#include "MqOptions.h"
#include "MqPOParticleTrace.h"
#include "MqParticleTraceBoxParams.h"
#include "MqProject.h"
#include "MqUILinkWindow.h"
#include "MqView.h"
#include "MqViewCase.h"
#include "MqViewCaseOCManager.h"

namespace {
void WriteLine(FILE* stream, const KxString& text)
{
  // The text is passed as an argument, not as the format, so a percent sign in a message prints as
  // it is. The temporary UTF-8 bytes live until the call returns.
  std::fprintf(stream, "%s\n", KxQToQString(text).toUtf8().constData());
  // Flushing line by line keeps the two streams in order when both go to the same log, and keeps
  // the last lines if the program dies.
  std::fflush(stream);
}
}  // namespace

// A pure interface still needs this body, because the destructor of each implementation calls it.
MqUILinkWindow::~MqUILinkWindow() = default;

// Kind 0 information, 1 detail, 10 warning, 20 error: information and details to standard
// output, the others to standard error, so that runs of command files keep their record;
// also into the command window when there is one.
void MqUILink::WriteMessage(int kind, const KxString& text)
{
  // A line of a hundred megabytes would take minutes and gigabytes to lay out.
  const KxString shown = KxCommandHandlerBase::CutLongLines(text);
  WriteLine(kind >= 10 ? stderr : stdout, shown);
  if (m_pWindow) m_pWindow->PrintLine(kind, shown);
}

MqUILink::MqUILink() = default;

MqUILink::~MqUILink() = default;

void MqUILink::Trace(const char16_t* name) const
{
  if (m_bTrace) KxTraceText(KxString(name));
}

bool MqUILink::CanShowDialog() const
{
  // The order matters: the window is asked only when dialogs are switched on and the pointer is
  // set. A true result therefore also tells callers that m_pWindow can be used without another
  // test.
  return m_bShowDialogs && m_pWindow && m_pWindow->CanShowDialog();
}

void MqUILink::Message(int kind, const KxString& text, bool showDialog)
{
  // Any other kind, 20 included, prints no line here, though it can still open a box below. Errors
  // get their lines through ReportError.
  if (kind == 0 || kind == 1 || kind == 10) WriteMessage(kind, text);
  if (!showDialog || !CanShowDialog()) return;
  KxString caption = MqGetProductName();
  if (kind == 10) caption = caption + u" Warning";
  // The text is shortened again because WriteMessage cut only its own copy.
  m_pWindow->ShowMessageBox(false, caption, KxCommandHandlerBase::CutLongLines(text));
}

KxString MqUILink::GetOpenFileName(const KxString& filter, const char* objectName,
                                   const KxString& caption, const KxString& folder)
{
  if (!CanShowDialog()) return KxString(u"");
  return m_pWindow->GetOpenFileName(filter, objectName, caption, folder);
}

void MqUILink::ReportError(const KxString& text, const KxString& details, KxError* error,
                           KxCommandItem* item)
{
  // With an item whose token is "open" and the text "no such file" the line reads "open: no such
  // file".
  KxString line = item ? KxString::Formatted(u"%s: %s", ~item->GetToken(), ~text) : text;
  if (!details.IsBlank()) line += KxString(u"\n") + details;
  WriteMessage(20, line);
  // A record that is passed in but holds no error counts as none, so no empty "Details:" block
  // appears.
  if (error && KxError::IsError(error)) {
    KxString full = KxString(u"\t") + error->GetText(false, -1);
    // Indents the lines after the first, which got its tab above: "a\nb" becomes "\ta\n\tb".
    full.Replace(KxString(u"\n"), KxString(u"\n\t"));
    WriteMessage(10, KxString(u"Details:"));
    WriteMessage(10, full);
  }
  // The return comes after the lines are written, so a run without dialogs still records the whole
  // error.
  if (!CanShowDialog()) return;
  KxString dialog = line;
  if (error && KxError::IsError(error)) {
    KxString root;
    KxError::GetRootText(error, root, false);
    // The cause once: a line that already holds it gets no copy above it.
    if (!root.IsBlank() && line.Find(root) < 0) dialog = root + u"\n\n" + dialog;
  }
  m_pWindow->ShowMessageBox(true, MqGetProductName() + u" Error",
                            KxCommandHandlerBase::CutLongLines(dialog));
}

bool MqUILink::Error(const KxString& text)
{
  ReportError(text, KxString(u""), nullptr, nullptr);
  // The constant false lets a failing caller report and return in one statement.
  return false;
}

bool MqUILink::Error(const KxString& text, const KxString& details)
{
  ReportError(text, details, nullptr, nullptr);
  return false;
}

bool MqUILink::AskContinue(const KxString& text)
{
  // Without a dialog the && stops here and the answer is No, so an unattended run never continues
  // past a warning by itself.
  return CanShowDialog() &&
         m_pWindow->AskYesNo(false, KxString(u"Warning"), text + u"\nContinue anyway?");
}

bool MqUILink::AskQuestion(const KxString& text)
{
  return CanShowDialog() && m_pWindow->AskYesNo(true, KxString(u"Question"), text);
}

void MqUILink::ShowStatusMessage(const KxString& text)
{
  if (m_pWindow) m_pWindow->ShowStatusMessage(text);
}

bool MqUILink::ShowStatusProgress(int percent, const KxString& text)
{
  // True means carry on, so without a window a long operation is not taken as aborted.
  return !m_pWindow || m_pWindow->ShowStatusProgress(percent, text);
}

bool MqUILink::Error(KxErrorBase* object, const KxString& text)
{
  KxError error;
  // With a null object the local record stays as constructed, and ReportError decides by its
  // IsError test whether there are details to print.
  if (object) object->GetError(error, true);
  ReportError(text, KxString(u""), &error, nullptr);
  return false;
}

void MqUILink::RefreshSelectionPane(int row)
{
  if (m_pWindow) m_pWindow->RefreshSelectionPane(row);
}

void MqUILink::RefreshWorkspace()
{
  if (m_pWindow) m_pWindow->RefreshWorkspace();
}

void MqUILink::RefreshProperties()
{
  if (m_pWindow) m_pWindow->RefreshProperties();
}

void MqUILink::RefreshLegends()
{
  if (MqViewCase* viewCase = MqGetActiveViewCase()) viewCase->UpdateColorLegends();
}

void MqUILink::ReReadResultProperties(const int (*rows)[2], int count)
{
  MqViewCase* viewCase = MqGetActiveViewCase();
  MqObjectClassManager* manager = viewCase ? viewCase->GetOCManager() : nullptr;
  // A missing view case or manager ends the loop before its first pass.
  for (int i = 0; manager && i < count; i++) manager->ReadValue(rows[i][0], rows[i][1]);
}

void MqUILink::ApplyParticleTraceBoxRule()
{
  MqView* view = MqGetActiveView();
  if (!view) return;
  MqObjectClass* traces = MqGetViewCaseObjectClass(4096);
  const MqPOParticleTrace* box = nullptr;
  bool exactlyOne = false;
  // The tests run from left to right: the class must exist and be the one in the property pane
  // before its selection is queried, and exactlyOne is read only after HasSelection has had the
  // chance to set it.
  if (traces && IsPropertyPaneClass(traces) && traces->HasSelection(&exactlyOne) && exactlyOne) {
    const auto* trace = dynamic_cast<const MqPOParticleTrace*>(
        traces->GetPropertiesObject(traces->FindNextSelected(0)));
    // Only a trace of subtype 4 that has box parameters qualifies, so the dereference of
    // GetBoxParams below is valid.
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
  // Shown last, once style and box are set, so the locator does not appear with the values of an
  // earlier trace.
  view->SetShowBoxLocator(true);
}

void MqUILink::ProjectCreatedOpened()
{
  Trace(u"MqUILink::ProjectCreatedOpened()");
  RefreshWorkspace();
  RefreshSelectionPane(-1);
  if (m_pWindow) m_pWindow->SetImageExportFileName(KxString(u"Pyxant"));
}

void MqUILink::ProjectClosed()
{
  Trace(u"MqUILink::ProjectClosed()");
  // Nothing is lost by leaving early, since the refreshes below only reach the window.
  if (!m_pWindow || !m_pWindow->HasMainWindow()) return;
  m_pWindow->WorkspaceProjectClosed();
  RefreshWorkspace();
  RefreshProperties();
  RefreshSelectionPane(-1);
}

void MqUILink::ActiveViewChanged()
{
  Trace(u"MqUILink::ActiveViewChanged()");
  if (m_pWindow) m_pWindow->RefreshViewports();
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
  // The workspace hears which database changed before it is asked to rebuild.
  if (m_pWindow) m_pWindow->WorkspaceDatabaseMetaDataChanged(databaseID);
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
  // Only bit 8 of the flags asks for the viewports too: 8 or 12 refreshes them, 4 does not.
  if ((flags & 8) && m_pWindow) m_pWindow->RefreshViewports();
}

void MqUILink::ShowProjectWorkspacePage(int kind)
{
  Trace(u"MqUILink::ShowProjectWorkspacePage()");
  if (m_pWindow) m_pWindow->ShowWorkspacePage(kind);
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
  return m_pWindow && m_pWindow->IsPropertyPaneClass(objectClass);
}

void MqUILink::RefreshPropWidgetByID(int propertyID, bool reload)
{
  Trace(u"MqUILink::RefreshPropWidgetByID()");
  if (m_pWindow) m_pWindow->RefreshPropWidgetByID(propertyID, reload);
}

void MqUILink::SetPropWidgetPickButton(int propertyID, bool on)
{
  Trace(u"MqUILink::SetPropWidgetPickButton()");
  if (m_pWindow) m_pWindow->SetPropWidgetPickButton(propertyID, on);
}

void MqUILink::RefreshObjectProperty(int classType, int propertyID)
{
  Trace(u"MqUILink::RefreshObjectProperty()");
  MqViewCase* viewCase = MqGetActiveViewCase();
  MqProject* project = MqGetProject();
  MqObjectClassManager* manager = nullptr;
  // Bits 0x100 to 0x800 select the project's classes: 256 goes to the project, while 16, 64 and
  // 4096 (0x1000) go to the active view case.
  if (classType & 0xf00)
    manager = project ? project->GetGlobalOCManager() : nullptr;
  else
    manager = viewCase ? viewCase->GetOCManager() : nullptr;
  // The value is read before the widget reloads, otherwise the widget would show the old one.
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
  // A null link drops the message. The final false keeps library messages from opening boxes.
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
  // Uses the flag saved by the constructor, not a new test, so each cursor that was set is
  // restored exactly once and nested scopes unwind correctly.
  if (m_bShown) QGuiApplication::restoreOverrideCursor();
}

void MqUILink::ResultStateChanged()
{
  Trace(u"MqUILink::ResultStateChanged()");
  static const int kStateRows[][2] = {{1, 451}, {1, 459}, {64, 150}, {8192, 175}, {8192, 176}};
  // The count follows from the table, here 5, so a row can be added without touching the call.
  // Reading comes first so that the refreshes below show the new state.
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
  // Makes the last item current: 5 items give row 4. An empty selection gives 0 - 1 = -1, the same
  // "no row" as a mode change or a missing view case.
  RefreshSelectionPane(selection ? selection->GetNumItems() - 1 : -1);
}
