// Publishing the active view on the cloud service: through the helper program beside
// the program, or directly as an HTTP multipart request.
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QUrl>
#include <string>

#include "KxDatabase.h"
#include "KxQAction.h"
#include "KxQBusyGuard.h"
#include "KxQStatusBar.h"
#include "KxQString.h"
#include "KxString.h"
#include "MqApplication.h"
#include "MqCMExport.h"
#include "MqCloudUploadDialogs.h"
#include "MqCommandHandler.h"
#include "MqGlobals.h"
#include "MqMainWindow.h"
#include "MqNetworkTexts.h"
#include "MqSettings.h"
#include "MqUILink.h"
#include "MqViewCase.h"
#include "platform/FileSystem.h"

namespace {

// The address the service has when the settings name none; this build knows none.
const char* const kMqBuiltInCloudAddress = "";
// The delimiter is used three times: to open the part, to close the body and in the Content-Type
// header. The three have to agree, so all take it from here. In the body it follows "--", and the
// closing one has "--" after it as well.
const char* const kMqCloudBoundary = "boundary_Pyxant89906a4aJn1kvlAG52SFG2AD";
const char* const kMqCloudCaption = "Upload to TarvolkCloud";
// A reply is a short JSON text; more is not kept.
const int kMqMaxCloudReply = 1024 * 1024;

// The numbers fill the three places in turn, which gives "Pyxant Quarn (10.2.6)". Both ways of
// uploading send this same text as uploadApp.
QString MqCloudUploadAppName()
{
  return QStringLiteral("Pyxant Quarn (%1.%2.%3)").arg(10).arg(2).arg(6);
}

// Without a UI link the text is dropped silently, so callers need no check of their own.
void MqCloudMessage(const QString& text)
{
  if (MqUILink* link = MqGetUILink()) link->Message(KxQToKxString(text));
}

void MqCloudError(const QString& text)
{
  if (MqUILink* link = MqGetUILink()) link->Error(KxQToKxString(text));
}

// The transfer runs in the event loop: the status bar only shows where it is. Its
// progress receiver would process events with input held back, and a result page opened
// from in there could not be answered.
void MqCloudProgress(KxQBusyGuard* busy, const QString& message, int percent)
{
  // A null guard means that no upload is running, so progress that arrives late leaves the status
  // bar alone.
  KxQStatusBar* bar = busy ? KxQFindStatusBar() : nullptr;
  if (!bar) return;
  // An empty message keeps the text already shown; callers that know only a new percentage pass
  // QString().
  if (!message.isEmpty()) bar->ShowMessage(KxQToKxString(message), 0);
  if (KxQStatusBarProgress* progress = bar->GetProgressBar()) progress->setValue(percent);
}

}  // namespace

// The result may be empty, which StartCloudUpload tests for. Slashes at the end are cut because
// the request path is appended with its own leading slash: a setting of " host// " is first
// trimmed to "host//" and then shortened to "host".
QString MqMainWindow::GetCloudServerAddress()
{
  MqApplication* application = MqGetApplication();
  MqSettings* settings = application ? application->GetSettings() : nullptr;
  KxString value;
  QString address;
  if (settings && settings->ReadString(KxString(u"TarvolkCloud/URL"), value))
    address = KxQToQString(value).trimmed();
  if (address.isEmpty()) address = QString::fromLatin1(kMqBuiltInCloudAddress);
  while (address.endsWith(QLatin1Char('/'))) address.chop(1);
  return address;
}

void MqMainWindow::CreateCloudUploadAction()
{
  // The File menu's builder, which runs first, makes the action for its entry.
  if (m_pCloudUploadAction) return;
  m_pCloudUploadAction = new KxQAction(tr("Send To Tarvolk Cloud"), tr("Send To Tarvolk Cloud..."),
                                       QKeySequence(), this, "m_pFileTrelvashAction");
  // The menu entry starts the way through the helper program, not the direct HTTP request.
  connect(m_pCloudUploadAction, &QAction::triggered, this, &MqMainWindow::slotFileTrelvashHttps);
  connect(m_pCloudUploadAction, &KxQAction::signalRefreshState, this,
          &MqMainWindow::slotFileTrelvash_R);
}

// The entry can be used only while there is an active view. The state is compared first, so an
// unchanged entry is not set again at each refresh.
void MqMainWindow::slotFileTrelvash_R()
{
  const bool active = MqGetApplication() && MqGetApplication()->GetActiveView();
  if (m_pCloudUploadAction && m_pCloudUploadAction->isEnabled() != active)
    m_pCloudUploadAction->setEnabled(active);
}

// Serves the browsers of both the id dialog and the result dialog. A link that MqIsWebLink does
// not accept is ignored, so a click on it does nothing.
void MqMainWindow::slotCC_linkClicked(const QUrl& link)
{
  if (MqIsWebLink(link.toString())) QDesktopServices::openUrl(link);
}

// Ends an upload whether it succeeded or failed, and may be called repeatedly: a second call finds
// a null guard and an empty path, and deleting null does nothing.
void MqMainWindow::EndCloudUpload()
{
  // The status bar may process events while it leaves the busy look, and helper output
  // read there ends the upload once more: the members are cleared first.
  KxQBusyGuard* busy = m_pCloudBusy;
  m_pCloudBusy = nullptr;
  const QString model = m_sCloudModelPath;
  m_sCloudModelPath.clear();
  delete busy;
  if (!model.isEmpty()) QFile::remove(model);
}

// exec() runs an event loop of its own and returns when the dialog closes. Callers therefore end
// the upload first, or the busy look would stay for as long as the page is open.
void MqMainWindow::ShowCloudUploadResult(const QString& page, int width)
{
  UploadResultDialog dialog(this, page, tr(kMqCloudCaption));
  dialog.resize(width, 180);
  connect(dialog.GetBrowser(), &QTextBrowser::anchorClicked, this,
          &MqMainWindow::slotCC_linkClicked);
  dialog.exec();
}

// The first half of both ways of uploading. It fills the three output strings and, on true, leaves
// the exported model in m_sCloudModelPath and a busy guard in m_pCloudBusy; the caller then has to
// see to it that EndCloudUpload runs. Those two members are changed only at the end, after each
// check has passed.
bool MqMainWindow::StartCloudUpload(QString& server, QString& uploadId, QString& caseName)
{
  MqApplication* application = MqGetApplication();
  MqSettings* settings = application ? application->GetSettings() : nullptr;
  if (!settings) return false;
  server = GetCloudServerAddress();
  if (server.isEmpty()) {
    MqCloudError(tr("No TarvolkCloud address is set (TarvolkCloud/URL)."));
    return false;
  }
  // The address is checked before the id is read or asked for, so no id is requested for a server
  // that would be refused anyway.
  if (!MqIsAllowedServerUrl(QUrl(server))) {
    MqCloudError(tr("The TarvolkCloud address must be an https address: %1").arg(server));
    return false;
  }

  KxString stored;
  settings->ReadString(KxString(u"TarvolkCloud/UploadId"), stored);
  uploadId = KxQToQString(stored).trimmed();
  // The stored value was trimmed, so a setting of blanks alone counts as no id and brings up the
  // dialog.
  if (uploadId.isEmpty()) {
    EnterUploadIDDialog dialog(this, server, uploadId);
    dialog.resize(500, 200);
    connect(dialog.GetBrowser(), &QTextBrowser::anchorClicked, this,
            &MqMainWindow::slotCC_linkClicked);
    if (dialog.exec() == QDialog::Accepted) {
      const QString entered = KxQToQString(dialog.GetUploadId()).trimmed();
      // An entry of a single character is treated like no entry: "7" has size 1, so uploadId stays
      // empty and the method returns false below.
      if (entered.size() > 1) {
        uploadId = entered;
        // The id is stored before the upload has run, so the next upload finds it and skips the
        // dialog.
        settings->WriteString(KxString(u"TarvolkCloud/UploadId"), KxQToKxString(uploadId));
        // The id is a credential: the settings file is for the user alone.
        settings->sync();
        QFile::setPermissions(settings->fileName(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
      }
    }
  }
  // No message is needed: the id can be missing here only after the user left the dialog without a
  // usable entry.
  if (uploadId.isEmpty()) return false;

  // A file of its own in the program's private folder, made exclusively.
  std::string why;
  const std::string model = platform::MakePrivateTempFile("pyx", ".kxfx", &why);
  if (model.empty()) {
    MqCloudError(tr("Error exporting the active view to a KxFx file.") + QStringLiteral(": ") +
                 QString::fromStdString(why));
    return false;
  }
  // application cannot be null at this point, because settings came from it and was tested at the
  // top. The case is named after the database, else after the view case, else it has an empty
  // name.
  MqViewCase* viewCase = application->GetActiveViewCase();
  KxDatabase* database = viewCase ? viewCase->GetDatabase() : nullptr;
  caseName = database ? KxQToQString(database->GetName())
                      : (viewCase ? KxQToQString(viewCase->GetName()) : QString());
  MqCommandHandler* handler = application->GetCommandHandler();
  const int result =
      handler ? handler->GetExportModule().ExportKxFx(
                    KxQToKxString(QString::fromStdString(model)), KxQToKxString(caseName), false,
                    KxString(u"Trelvash from Pyxant Quarn"), true, KxString(u""), 1, 2, true, true,
                    true, true, 640, 480, false, false, false)
              : 0;
  // 256 is the one result taken as success; a missing command handler yields 0 and so fails too.
  // The file is removed by hand because m_sCloudModelPath does not hold it yet, so EndCloudUpload
  // would not find it.
  if (result != 256) {
    platform::RemoveFile(model);
    MqCloudError(tr("Error exporting the active view to a KxFx file."));
    return false;
  }
  // An upload that is still marked as running is ended before its path and guard are overwritten;
  // otherwise its model file and its guard would be left behind.
  EndCloudUpload();
  m_sCloudModelPath = QString::fromStdString(model);
  // Progress shown, no cancel button, messages cleared at the end.
  m_pCloudBusy = new KxQBusyGuard(true, true, false, true);
  MqCloudProgress(m_pCloudBusy, tr("Preparing model for upload to TarvolkCloud..."), 0);
  return true;
}

// The way through the helper program. The slot returns once the helper runs and has its id; from
// then on the readyRead and finished signals carry the upload to its end.
void MqMainWindow::slotFileTrelvashHttps()
{
  QString server, uploadId, caseName;
  if (!StartCloudUpload(server, uploadId, caseName)) return;
  MqApplication* application = MqGetApplication();
  // The name is appended without a separator, so the program folder has to end with one.
  const QString folder =
      KxQToQString(application ? application->GetProgramFolder(false) : KxString(u"")) +
      QStringLiteral("Trelvash");
  const QString program = folder + QStringLiteral("/Trelvash");
  // Text left from an earlier helper, such as an unfinished line, would otherwise be joined to the
  // first line of this one.
  m_sCloudOutput.clear();
  m_pCloudProcess = new QProcess(this);
  connect(m_pCloudProcess, &QProcess::readyReadStandardOutput, this,
          &MqMainWindow::slotCC_readyReadStdout);
  // A helper that ends without its final line would leave the window busy for good.
  QProcess* process = m_pCloudProcess;
  connect(process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
          [this, process]() {
            // Output may still be unread when the process ends. Reading it first lets a final line
            // end the upload in the normal way, and the test below then finds no busy guard and
            // reports nothing.
            ReadCloudHelperOutput(process);
            // A helper that ends after a newer upload has begun is not the current process, so it
            // must not end that upload.
            if (!m_pCloudBusy || m_pCloudProcess != process) return;
            MqCloudError(tr("Trelvash Helper Application ended without a result."));
            EndCloudUpload();
          });
  m_pCloudProcess->setWorkingDirectory(folder);
  // The id is a credential: it goes on standard input, never on the command line that
  // every local user can read.
  m_pCloudProcess->start(
      program, {QStringLiteral("-url"), server, QStringLiteral("-uploadId"), QStringLiteral("-"),
                QStringLiteral("-uploadApp"), MqCloudUploadAppName(), QStringLiteral("-caseName"),
                caseName, m_sCloudModelPath});
  // Blocks for at most 10000 ms, that is ten seconds. A process that fails to start does not emit
  // finished, so this branch has to end the upload itself.
  if (!m_pCloudProcess->waitForStarted(10000)) {
    MqCloudError(tr("Error launching Trelvash Helper Application.\nApp: %1\nWorking dir: %2")
                     .arg(program, folder));
    EndCloudUpload();
    return;
  }
  // The argument "-" stands where the id would be. The newline completes the id's line, and
  // closing the channel gives the helper the end of its input.
  m_pCloudProcess->write(uploadId.toUtf8() + '\n');
  m_pCloudProcess->closeWriteChannel();
}

// The output is read from the process that sent the signal, since m_pCloudProcess may already
// point to a newer one.
void MqMainWindow::slotCC_readyReadStdout()
{
  ReadCloudHelperOutput(qobject_cast<QProcess*>(sender()));
}

void MqMainWindow::ReadCloudHelperOutput(QProcess* process)
{
  if (!process) return;
  m_sCloudOutput += QString::fromUtf8(process->readAllStandardOutput());
  // Only complete lines are read; the rest waits for the next output.
  const int end = std::max(m_sCloudOutput.lastIndexOf(QLatin1Char('\n')),
                           m_sCloudOutput.lastIndexOf(QLatin1Char('\r')));
  // Both searches give -1 when no line end has arrived, so the text just stays in the buffer.
  if (end < 0) return;
  // A carriage return ends a line as well as a newline does. With "a\nb\rc" in the buffer, end is
  // 3, "a\nb\r" is parsed now and "c" waits.
  const QString complete = m_sCloudOutput.left(end + 1);
  // The lines leave the buffer before they are handled: the result dialog below runs an event
  // loop, and output arriving there enters this method again and must not find them a second time.
  m_sCloudOutput.remove(0, end + 1);
  for (const MqUploadHelperLine& line : MqParseUploadHelperOutput(complete)) {
    if (line.hasProgress) MqCloudProgress(m_pCloudBusy, QString(), line.progress);
    if (line.kind == MqUploadHelperLine::kNone) continue;
    MqCloudMessage(line.text);
    // An info line is only shown. A line of a further kind is the final result, which ends the
    // upload and opens the result page.
    if (line.kind == MqUploadHelperLine::kInfo) continue;
    EndCloudUpload();
    ShowCloudUploadResult(MqUploadResultPage(line.kind, line.link), 500);
  }
}

// The direct way. The whole model is read into memory and posted as one multipart body; progress,
// reply and end then arrive through the slots connected here.
void MqMainWindow::slotFileTrelvashHttp()
{
  QString server, uploadId, caseName;
  if (!StartCloudUpload(server, uploadId, caseName)) return;
  QByteArray body;
  // The blank line after the headers separates them from the file's bytes, which follow unchanged.
  body += QByteArray("--") + kMqCloudBoundary + "\r\n" +
          "Content-Disposition: form-data; name=\"kxfx\"; filename=\"upload.kxfx\"\r\n" +
          "Content-Type: application/octet-stream\r\n\r\n";
  QFile model(m_sCloudModelPath);
  if (!model.open(QIODevice::ReadOnly)) {
    MqCloudError(tr("Error uploading file to TarvolkCloud\n\n%1").arg(model.errorString()));
    EndCloudUpload();
    return;
  }
  body += model.readAll();
  model.close();
  // The model is in memory now, so its file can go at once. With the path cleared, EndCloudUpload
  // does not try to remove it again.
  QFile::remove(m_sCloudModelPath);
  m_sCloudModelPath.clear();
  body += QByteArray("\r\n--") + kMqCloudBoundary + "--\r\n";

  // Each value is encoded on its own before joining, because a raw "&" in a case name such as
  // "A&B" would start a new parameter.
  const QByteArray query = "uploadId=" + MqEncodeQueryValue(uploadId) +
                           "&uploadApp=" + MqEncodeQueryValue(MqCloudUploadAppName()) +
                           "&name=" + MqEncodeQueryValue(caseName);
  QUrl url(server + QStringLiteral("/api/v1/models_force_http"));
  url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
  QNetworkRequest request(url);
  request.setHeader(QNetworkRequest::ContentTypeHeader,
                    QByteArray("multipart/form-data; boundary=") + kMqCloudBoundary);
  // One manager serves all direct uploads. The connection is made only when it is created;
  // repeating it would run slotCC_requestFinished several times for each reply.
  if (!m_pCloudNetwork) {
    m_pCloudNetwork = new QNetworkAccessManager(this);
    connect(m_pCloudNetwork, &QNetworkAccessManager::finished, this,
            &MqMainWindow::slotCC_requestFinished);
  }
  // The reply page needs the server, and the local variable is gone by the time the reply arrives.
  // Reply text and status of an earlier upload are reset along with it.
  m_sCloudServer = server;
  m_cloudReply.clear();
  m_iCloudStatus = 0;
  QNetworkReply* reply = m_pCloudNetwork->post(request, body);
  connect(reply, &QNetworkReply::uploadProgress, this, &MqMainWindow::slotCC_dataSendProgress);
  connect(reply, &QNetworkReply::readyRead, this, &MqMainWindow::slotCC_readyRead);
  MqCloudProgress(m_pCloudBusy, tr("Uploading file to TarvolkCloud..."), 0);
}

void MqMainWindow::slotCC_dataSendProgress(qint64 sent, qint64 total)
{
  // Qt reports a negative total when the size is unknown, and a total of 0 would divide by zero
  // below.
  if (!m_pCloudBusy || total <= 0) return;
  // 512 of 2048 bytes gives 512 * 100 / 2048 = 25. The empty text keeps the upload message in the
  // status bar.
  MqCloudProgress(m_pCloudBusy, QString(), int(qBound<qint64>(0, sent * 100 / total, 100)));
}

void MqMainWindow::slotCC_readyRead()
{
  auto* reply = qobject_cast<QNetworkReply*>(sender());
  if (!reply) return;
  // The reply comes in pieces that are added up here. Once the limit is reached, what comes later
  // is cut off again, so the start of the reply is kept.
  m_cloudReply += reply->readAll();
  if (m_cloudReply.size() > kMqMaxCloudReply) m_cloudReply.truncate(kMqMaxCloudReply);
  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  if (status.isValid()) m_iCloudStatus = status.toInt();
}

void MqMainWindow::slotCC_requestFinished(QNetworkReply* reply)
{
  // The reply is deleted later and not here, since the manager's signal that delivers it is still
  // being processed.
  reply->deleteLater();
  // Takes what arrived after the last readyRead, under the same limit, so that slotCC_done sees
  // the reply as a whole.
  m_cloudReply += reply->readAll();
  if (m_cloudReply.size() > kMqMaxCloudReply) m_cloudReply.truncate(kMqMaxCloudReply);
  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  if (status.isValid()) m_iCloudStatus = status.toInt();
  // An answer of the server, whatever its status, is a reply; only a transfer that got
  // none failed.
  const bool error = reply->error() != QNetworkReply::NoError && !status.isValid();
  const QString errorText = reply->errorString();
  if (error) {
    MqCloudError(tr("Error uploading file to TarvolkCloud\n\n%1").arg(errorText));
    EndCloudUpload();
  }
  slotCC_done(error, errorText);
}

// The last step of the direct way. The upload ends before a box or page opens, and the reply and
// its status are cleared only after the page has been built from them.
void MqMainWindow::slotCC_done(bool error, const QString& errorText)
{
  EndCloudUpload();
  if (error) {
    MqCloudError(tr("Error uploading file to TarvolkCloud\n\n%1").arg(errorText));
  } else {
    const QString key = MqFindModelKey(QString::fromUtf8(m_cloudReply));
    ShowCloudUploadResult(MqUploadReplyPage(m_iCloudStatus, m_sCloudServer, key), 450);
  }
  m_cloudReply.clear();
  m_iCloudStatus = 0;
}
