/*
 * Tells the user what the program reports. Messages and errors go to the standard streams and,
 * where a dialog is wanted and possible, also to a message box that blocks until it is closed. The
 * notification methods leave a trace line when tracing is on; those for the active view, the
 * selection manager and one kind of selection change also refresh the main window's viewports.
 * MqInfoHandler passes messages on to a link without asking for a box.
 */
#include "MqUILink.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>

#include "KxCommandItem.h"
#include "KxError.h"
#include "KxQString.h"
#include "KxTrace.h"
#include "MqGlobals.h"
#include "MqMainWindow.h"
#include "MqOptions.h"

namespace {
void WriteLine(FILE* stream, const KxString& text)
{
  std::fprintf(stream, "%s\n", KxQToQString(text).toUtf8().constData());
  // Flushing makes the line appear at once, even when the stream is a pipe and would be buffered.
  std::fflush(stream);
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
  const QString platform = QGuiApplication::platformName();
  // Message boxes need a QApplication. With another kind of application object, or none, the cast
  // gives null and no box is shown.
  return m_bShowDialogs && qobject_cast<QApplication*>(QCoreApplication::instance()) &&
         platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

void MqUILink::Message(int kind, const KxString& text, bool showDialog)
{
  // Other kinds are dropped altogether, from the streams too.
  if (kind != 0 && kind != 1 && kind != 10) return;
  WriteLine(kind == 10 ? stderr : stdout, text);
  if (!showDialog || !CanShowDialog()) return;
  // A busy cursor set by a running operation would otherwise show over the box. The arrow stays on
  // top of the cursor stack until restoreOverrideCursor() takes it off, so the two calls must stay
  // paired.
  QApplication::setOverrideCursor(Qt::ArrowCursor);
  QString caption = KxQToQString(MqGetProductName());
  if (kind == 10) caption += QLatin1String(" Warning");
  QMessageBox::warning(reinterpret_cast<QWidget*>(MqGetMainWindow()), caption, KxQToQString(text));
  QApplication::restoreOverrideCursor();
}

void MqUILink::ReportError(const KxString& text, const KxString& details, KxError* error,
                           KxCommandItem* item)
{
  // For an item with the token "open" and the text "failed" the line is "open: failed".
  KxString line = item ? KxString::Formatted(u"%s: %s", ~item->GetToken(), ~text) : text;
  if (!details.IsBlank()) line += KxString(u"\n") + details;
  WriteLine(stderr, line);
  // An error object for which IsError() is false adds nothing, neither here nor to the box.
  if (error && KxError::IsError(error)) {
    KxString full = KxString(u"\t") + error->GetText(false, -1);
    // Indents the following lines like the first, so a text of two lines starts with a tab on
    // both.
    full.Replace(KxString(u"\n"), KxString(u"\n\t"));
    WriteLine(stderr, KxString(u"Details:"));
    WriteLine(stderr, full);
  }
  if (!CanShowDialog()) return;
  KxString dialog = line;
  if (error && KxError::IsError(error)) {
    KxString root;
    KxError::GetRootText(error, root, false);
    // The box opens with the root text, an empty line and then the line written above; the full
    // error text goes to stderr only.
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
  // The constant false lets a failing function end with "return link->Error(...)".
  return false;
}

bool MqUILink::Error(KxErrorBase* object, const KxString& text)
{
  KxError error;
  // A null object is allowed: the error then stays as constructed, and ReportError tests it before
  // use.
  if (object) object->GetError(error, true);
  ReportError(text, KxString(u""), &error, nullptr);
  return false;
}

void MqUILink::ProjectCreatedOpened()
{
  Trace(u"MqUILink::ProjectCreatedOpened()");
}

void MqUILink::ProjectClosed()
{
  Trace(u"MqUILink::ProjectClosed()");
}

void MqUILink::ActiveViewChanged()
{
  Trace(u"MqUILink::ActiveViewChanged()");
  // Without a main window the notification is only traced.
  if (MqGetMainWindow()) MqGetMainWindow()->RefreshViewports();
}

void MqUILink::DatabaseAdded(int)
{
  Trace(u"MqUILink::DatabaseAdded()");
}

void MqUILink::DatabaseDeleted(int)
{
  Trace(u"MqUILink::DatabaseDeleted()");
}

void MqUILink::DatabaseMetaDataChanged(int)
{
  Trace(u"MqUILink::DatabaseMetaDataChanged()");
}

void MqUILink::ObjectAddedDeleted(int)
{
  Trace(u"MqUILink::ObjectAddedDeleted()");
}

void MqUILink::ActiveViewcaseChanged()
{
  Trace(u"MqUILink::ActiveViewcaseChanged()");
}

void MqUILink::ViewcaseDatabaseChanged()
{
  Trace(u"MqUILink::ViewcaseDatabaseChanged()");
}

void MqUILink::ObjectSelectionChanged(int flags)
{
  Trace(u"MqUILink::ObjectSelectionChanged()");
  // Only the bit of value 8 concerns the viewports: flags 12 refresh them, flags 4 do not.
  if ((flags & 8) && MqGetMainWindow()) MqGetMainWindow()->RefreshViewports();
}

void MqUILink::ShowProjectWorkspacePage(int)
{
  Trace(u"MqUILink::ShowProjectWorkspacePage()");
}

void MqUILink::UpdateProjectWorkspace()
{
  Trace(u"MqUILink::UpdateProjectWorkspace()");
}

MqInfoHandler::MqInfoHandler(MqUILink* link) : m_pLink(link)
{
  SetClassName("MqInfoHandler");
}

MqInfoHandler::~MqInfoHandler() = default;

void MqInfoHandler::Message(int kind, const KxString& text)
{
  // The false keeps relayed text on the streams, so a long series of messages opens no boxes.
  if (m_pLink) m_pLink->Message(kind, text, false);
}

void MqUILink::ResultStateChanged()
{
  Trace(u"MqUILink::ResultStateChanged()");
}

void MqUILink::ResultSectionChanged()
{
  Trace(u"MqUILink::ResultSectionChanged()");
}

void MqUILink::ResultVariableChanged()
{
  Trace(u"MqUILink::ResultVariableChanged()");
}

void MqUILink::RefreshObjectProperty(int, int)
{
  Trace(u"MqUILink::RefreshObjectProperty()");
}

void MqUILink::SelectionManagerChanged(bool)
{
  Trace(u"MqUILink::SelectionManagerChanged()");
  if (MqGetMainWindow()) MqGetMainWindow()->RefreshViewports();
}
