/*
 * Looks for a newer version in the update folder, then downloads, verifies and starts it. Each
 * step begins where the one before ends: StartCheck fetches the version file, HandleVersionFile
 * judges it, a Yes in AskForDownload starts the file transfer, its end requests the signature, and
 * the signature's end leads through slotCheckDownloadedFile to VerifyAndLaunch. The three reply
 * pointers say which transfer is current; a finished reply that matches none of them is only
 * deleted. A step that fails sets the status text and starts no further one.
 */
#include "MqUpdateDialog.h"

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>

#include "KxQString.h"
#include "KxString.h"
#include "MqApplication.h"
#include "MqGlobals.h"
#include "MqNetworkTexts.h"
#include "MqSettings.h"

namespace {

const char* const kMqVersionFileName = "PyxantQuarnVersionLinux64.txt";
// The running version, compared with the offered one and shown to the user as 10.2-06.
const int kMqRunningMajor = 10;
const int kMqRunningMinor = 2;
const int kMqRunningBuild = 6;
// Milliseconds between two updates of the progress display.
const int kMqProgressInterval = 1000;
// Outside input is bounded: a version file is a line and a name, a signature 64 bytes.
const int kMqMaxVersionFileSize = 64 * 1024;
const int kMqMaxSignatureSize = 4096;
const char* const kMqHostNotFoundText =
    "Host not found.\nThe server may be temporarily unavailable, or there might be a problem with "
    "the connection.";

}  // namespace

MqUpdateDialog::MqUpdateDialog(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : MqUpdateDialog_base(parent, name, modal, flags)
{
  // One finished handler serves all transfers and tells them apart by their reply.
  m_pNetwork = new QNetworkAccessManager(this);
  connect(m_pNetwork, &QNetworkAccessManager::finished, this,
          &MqUpdateDialog::slotDownloadFinished);
  connect(m_pBtnClose, &QPushButton::clicked, this, &QWidget::close);
}

MqUpdateDialog::~MqUpdateDialog()
{
  // Pending transfers end with the dialog; a partial download does not stay.
  if (m_pFileReply) {
    // abort() emits finished, so slotDownloadFinished can run from here and remove the file
    // itself; the remove() below then finds nothing.
    m_pFileReply->abort();
    if (m_pDownloadFile) m_pDownloadFile->remove();
  }
  delete m_pDownloadFile;
}

QString MqUpdateDialog::GetStatusText() const
{
  return m_pLabelStatusMessage->text();
}

// slotCheckDownloadedFile compares its count with the limit at each look, so a new limit works at
// once, while a new interval starts with the next timer.
void MqUpdateDialog::SetFileCheckTiming(int intervalMs, int maxChecks)
{
  m_iCheckInterval = intervalMs;
  m_iMaxChecks = maxChecks;
}

QString MqUpdateDialog::GetErrorText(int code)
{
  // The position in the table is the error code, so entries must keep their places: GetErrorCode
  // returns 0, 6, 11 and 13.
  static const char* const texts[] = {
      "NoError",  "ErrValid",           "ErrUnknownProtocol", "ErrUnsupported",
      "ErrParse", "ErrLoginIncorrect",  kMqHostNotFoundText,  "ErrListChildren",
      "ErrMkDir", "ErrRemove",          "ErrRename",          "ErrGet",
      "ErrPut",   "ErrFileNotExisting", "ErrPermissionDenied"};
  // 14 is the last index of the table and has to move with it.
  if (code < 0 || code > 14) return tr("Unknown error");
  return tr(texts[code]);
}

// A file missing on the server gives 13. Failures without a case of their own, such as a refused
// connection, give 11.
int MqUpdateDialog::GetErrorCode(int networkError)
{
  switch (QNetworkReply::NetworkError(networkError)) {
    case QNetworkReply::NoError:
      return 0;
    case QNetworkReply::HostNotFoundError:
      return 6;
    case QNetworkReply::ContentNotFoundError:
      return 13;
    default:
      return 11;
  }
}

// True only when the signature matches the data under an Ed25519 key in PEM form. An empty key or
// signature, an unreadable key and a key of another type all give false.
bool MqUpdateDialog::VerifySignature(const QByteArray& data, const QByteArray& signature,
                                     const QByteArray& publicKeyPem)
{
  if (publicKeyPem.isEmpty() || signature.isEmpty()) return false;
  // The BIO reads the bytes in place, so publicKeyPem has to stay alive until BIO_free().
  BIO* bio = BIO_new_mem_buf(publicKeyPem.constData(), int(publicKeyPem.size()));
  if (!bio) return false;
  EVP_PKEY* key = PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr);
  BIO_free(bio);
  if (!key) return false;
  bool valid = false;
  if (EVP_PKEY_id(key) == EVP_PKEY_ED25519) {
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    // Ed25519 does its own hashing, so no digest is named and the data goes through a single call
    // instead of in pieces. Only a result of 1 counts; errors can also come back as negative
    // numbers.
    if (context && EVP_DigestVerifyInit(context, nullptr, nullptr, nullptr, key) == 1)
      valid =
          EVP_DigestVerify(context, reinterpret_cast<const unsigned char*>(signature.constData()),
                           size_t(signature.size()),
                           reinterpret_cast<const unsigned char*>(data.constData()),
                           size_t(data.size())) == 1;
    EVP_MD_CTX_free(context);
  }
  EVP_PKEY_free(key);
  return valid;
}

// An empty result stands alike for a missing application, missing settings, an absent key and a
// blank value; callers treat it as not set.
QString MqUpdateDialog::SettingText(const char* key) const
{
  MqApplication* application = MqGetApplication();
  MqSettings* settings = application ? application->GetSettings() : nullptr;
  KxString value;
  if (!settings || !settings->ReadString(KxString(key), value)) return QString();
  return KxQToQString(value).trimmed();
}

void MqUpdateDialog::SetStatus(const QString& text)
{
  m_pLabelStatusMessage->setText(text);
  // Draws the text at once, without waiting for the event loop.
  m_pLabelStatusMessage->repaint();
}

void MqUpdateDialog::showEvent(QShowEvent* event)
{
  MqUpdateDialog_base::showEvent(event);
  // After the dialog is on the screen, so that its status shows from the start.
  if (!m_bStarted) QTimer::singleShot(0, this, &MqUpdateDialog::StartCheck);
  // Showing the dialog again after it was hidden starts no second check.
  m_bStarted = true;
}

void MqUpdateDialog::StartCheck()
{
  // Set here as well for a call made before the first show, which would otherwise start the check
  // again.
  m_bStarted = true;
  m_versionText.clear();
  QString folder = SettingText("Update/DownloadFolder");
  if (folder.isEmpty()) {
    SetStatus(tr("No update site is set."));
    return;
  }
  // resolved() replaces whatever follows the last slash: "a.txt" resolved against "/pub/updates"
  // gives "/pub/a.txt", against "/pub/updates/" it gives "/pub/updates/a.txt".
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  m_folder = QUrl(folder, QUrl::StrictMode);
  // Tested before the first request; the update file and its signature are later resolved against
  // this same folder.
  if (!MqIsAllowedServerUrl(m_folder)) {
    SetStatus(tr("The update site must be an https address."));
    return;
  }
  SetStatus(tr("Checking for updates..."));
  QNetworkRequest request(m_folder.resolved(QUrl(QString::fromLatin1(kMqVersionFileName))));
  m_pVersionReply = m_pNetwork->get(request);
  connect(m_pVersionReply, &QNetworkReply::readyRead, this, &MqUpdateDialog::slotDataReceived);
}

void MqUpdateDialog::slotDataReceived()
{
  auto* reply = qobject_cast<QNetworkReply*>(sender());
  if (!reply) return;
  if (reply == m_pVersionReply) {
    // The text arrives in pieces and is parsed only when the transfer has finished. Beyond 65536
    // bytes the transfer is given up.
    m_versionText += reply->readAll();
    if (m_versionText.size() > kMqMaxVersionFileSize) {
      // Cleared before abort(), which emits finished: slotDownloadFinished then no longer takes
      // the reply for a current one and does not overwrite the status set below.
      m_pVersionReply = nullptr;
      reply->abort();
      SetStatus(tr("Erroneous version information received from server."));
    }
  } else if (reply == m_pFileReply && m_pDownloadFile) {
    const QByteArray bytes = reply->readAll();
    // A short write, as on a full disk, ends the transfer and removes the partial file. Here too
    // the pointer is cleared before abort().
    if (m_pDownloadFile->write(bytes) != bytes.size()) {
      m_pFileReply = nullptr;
      reply->abort();
      m_pDownloadFile->remove();
      SetStatus(tr("Error! Can't write the downloaded file.\n(%1)").arg(m_sLocalPath));
    }
  } else if (reply == m_pSignatureReply) {
    m_signature += reply->readAll();
    if (m_signature.size() > kMqMaxSignatureSize) m_signature.clear();
  }
}

void MqUpdateDialog::slotSetDownloadProgress(qint64 done, qint64 total)
{
  if (sender() != m_pFileReply) return;
  // Kept before the time test, since slotCheckDownloadedFile needs the size even when this report
  // is not shown. An unknown size comes as -1, which a file of any length satisfies.
  m_iExpectedSize = total;
  // At most about one report a second gets through, except the first, when the timer is still
  // invalid, and the last, when done equals total.
  if (m_lastProgress.isValid() && m_lastProgress.elapsed() <= kMqProgressInterval && done != total)
    return;
  m_lastProgress.start();
  SetStatus(tr("Downloading \"%1\"...\n(%2 of %3 bytes)").arg(m_sFileName).arg(done).arg(total));
  // The bar counts in per mille, so that sizes beyond an int still show.
  m_pProgressBar->setRange(0, 1000);
  // 500 of 2000 bytes give 250. A total of 0 or -1 shows an empty bar instead of being divided by.
  m_pProgressBar->setValue(total > 0 ? int(qBound<qint64>(0, done * 1000 / total, 1000)) : 0);
}

void MqUpdateDialog::slotDownloadFinished(QNetworkReply* reply)
{
  // The reply is still emitting its signal, so it may only be deleted later, from the event loop.
  // Doing this first covers all the returns below.
  reply->deleteLater();
  const bool current =
      reply == m_pVersionReply || reply == m_pFileReply || reply == m_pSignatureReply;
  if (!current) return;
  const int code = GetErrorCode(reply->error());
  if (reply == m_pSignatureReply) {
    // A missing signature is no transfer failure here: the check below refuses the file.
    m_pSignatureReply = nullptr;
    if (code != 0) m_signature.clear();
    ScheduleFileCheck();
    return;
  }
  if (reply == m_pVersionReply) {
    m_pVersionReply = nullptr;
    if (code != 0) {
      SetStatus(GetErrorText(code));
      return;
    }
    // Picks up bytes that no readyRead signal has delivered.
    m_versionText += reply->readAll();
    HandleVersionFile();
    return;
  }
  m_pFileReply = nullptr;
  if (!m_pDownloadFile) return;
  if (code != 0) {
    m_pDownloadFile->remove();
    SetStatus(GetErrorText(code));
    return;
  }
  const QByteArray rest = reply->readAll();
  m_pDownloadFile->write(rest);
  // Closing flushes buffered bytes, so that the size check and the verification see them. Linux
  // also refuses to start a program that is still open for writing.
  m_pDownloadFile->close();
  m_signature.clear();
  // The signature lies beside the file on the server: for "a.run" it is "a.run.sig".
  QNetworkRequest request(m_folder.resolved(QUrl(m_sFileName + QStringLiteral(".sig"))));
  m_pSignatureReply = m_pNetwork->get(request);
  connect(m_pSignatureReply, &QNetworkReply::readyRead, this, &MqUpdateDialog::slotDataReceived);
}

void MqUpdateDialog::HandleVersionFile()
{
  MqVersionInfo offered;
  switch (MqParseVersionFile(m_versionText, offered)) {
    case MqVersionFileStatus::kBlank:
      SetStatus(tr("Error checking for version info."));
      return;
    case MqVersionFileStatus::kMalformed:
      SetStatus(tr("Erroneous version information received from server."));
      return;
    case MqVersionFileStatus::kOk:
      break;
  }
  // An offer that is not newer ends here, before its file name is looked at.
  if (!MqIsNewerVersion(offered, kMqRunningMajor, kMqRunningMinor, kMqRunningBuild)) {
    SetStatus(tr("The current version is up to date."));
    return;
  }
  // The name comes from the server and becomes part of both the request and the local path, so it
  // is tested before either is built.
  if (!MqIsSafeDownloadName(offered.fileName)) {
    SetStatus(tr("Erroneous version information received from server."));
    return;
  }
  AskForDownload(offered);
}

void MqUpdateDialog::AskForDownload(const MqVersionInfo& offered)
{
  // The build number is padded to two digits: 6 shows as 06, 12 stays 12.
  const QString text = tr("You are currently running version %1.%2-%3.")
                           .arg(kMqRunningMajor)
                           .arg(kMqRunningMinor)
                           .arg(kMqRunningBuild, 2, 10, QLatin1Char('0')) +
                       tr("\nVersion %1.%2-%3 is available for download.")
                           .arg(offered.major)
                           .arg(offered.minor)
                           .arg(offered.build, 2, 10, QLatin1Char('0')) +
                       tr("\nWould you like to download and install the update?") +
                       tr("\n\nThe new version can also be downloaded from Tarvolk's website.");
  QMessageBox box(QMessageBox::Information, tr("Update Available"), text, QMessageBox::NoButton,
                  this);
  QPushButton* yes = box.addButton(tr("&Yes"), QMessageBox::YesRole);
  box.addButton(tr("&No"), QMessageBox::NoRole);
  QPushButton* website = box.addButton(tr("Go To &Website"), QMessageBox::ActionRole);
  box.setDefaultButton(website);
  box.setEscapeButton(static_cast<QAbstractButton*>(nullptr));
  box.exec();
  // Yes keeps the dialog open for progress and status; the other answers go on to close().
  if (box.clickedButton() == yes) {
    StartDownload(offered.fileName);
    return;
  }
  if (box.clickedButton() == website) {
    const QString address = SettingText("Update/Website");
    if (!MqIsWebLink(address) || !QDesktopServices::openUrl(QUrl(address)))
      QMessageBox::critical(this, tr("Error"), tr("Unable to launch default HTML browser."));
  }
  close();
}

void MqUpdateDialog::StartDownload(const QString& fileName)
{
  m_lastProgress.invalidate();
  m_sFileName = fileName;
  // Until a progress report brings the size, 0 lets a file of any length pass the size test.
  m_iExpectedSize = 0;
  MqApplication* application = MqGetApplication();
  const QString data =
      application ? KxQToQString(application->GetUserDataFolder(false)) : QString();
  // The download waits in a folder of the user's own until it has been verified.
  const QString folder = data.isEmpty() ? QString() : data + QStringLiteral("/Updates");
  // mkpath() also succeeds for a folder that exists already, so the owner-only permissions are set
  // on each download.
  if (folder.isEmpty() || !QDir().mkpath(folder) ||
      !QFile::setPermissions(
          folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)) {
    SetStatus(tr("Error! Can't write the downloaded file.\n(%1)").arg(folder));
    return;
  }
  m_sLocalPath = folder + QLatin1Char('/') + fileName;
  delete m_pDownloadFile;
  m_pDownloadFile = new QFile(m_sLocalPath);
  // Never executable while it is being written and checked.
  if (!m_pDownloadFile->open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      !m_pDownloadFile->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
    SetStatus(tr("Error! Can't write the downloaded file.\n(%1)").arg(m_sLocalPath));
    return;
  }
  QNetworkRequest request(m_folder.resolved(QUrl(fileName)));
  m_pFileReply = m_pNetwork->get(request);
  connect(m_pFileReply, &QNetworkReply::readyRead, this, &MqUpdateDialog::slotDataReceived);
  connect(m_pFileReply, &QNetworkReply::downloadProgress, this,
          &MqUpdateDialog::slotSetDownloadProgress);
}

void MqUpdateDialog::ScheduleFileCheck()
{
  SetStatus(tr("Launching downloaded upgrade file..."));
  // Each download gets the full number of looks.
  m_iChecks = 0;
  QTimer::singleShot(m_iCheckInterval, this, &MqUpdateDialog::slotCheckDownloadedFile);
}

void MqUpdateDialog::slotCheckDownloadedFile()
{
  // With a limit of 3, the looks at counts 0, 1 and 2 may fail, and the fourth call reports the
  // error.
  if (m_iChecks >= m_iMaxChecks) {
    SetStatus(tr("Error! Can't find downloaded file.\n(%1)").arg(m_sLocalPath));
    return;
  }
  // A new object for each look, because a QFileInfo caches the size it has read.
  const QFileInfo file(m_sLocalPath);
  if (!file.exists() || file.size() < m_iExpectedSize) {
    m_iChecks++;
    QTimer::singleShot(m_iCheckInterval, this, &MqUpdateDialog::slotCheckDownloadedFile);
    return;
  }
  VerifyAndLaunch();
}

void MqUpdateDialog::VerifyAndLaunch()
{
  // Without a key in the settings nothing can be verified, so nothing is started.
  const QByteArray key = SettingText("Update/PublicKey").toUtf8();
  QFile file(m_sLocalPath);
  QByteArray data;
  // The signature covers the exact bytes of the file, so it is read whole into memory.
  if (file.open(QIODevice::ReadOnly)) data = file.readAll();
  file.close();
  if (key.isEmpty() || !VerifySignature(data, m_signature, key)) {
    SetStatus(tr("Error! The downloaded file failed verification and was not started.\n(%1)")
                  .arg(m_sLocalPath));
    return;
  }
  // Executable only now that it is known to be the publisher's.
  file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  // Started detached, the update keeps running after this program has ended.
  if (!QProcess::startDetached(m_sLocalPath, QStringList()))
    SetStatus(tr("Error! Can't launch update file (%1)").arg(m_sLocalPath));
  close();
}
