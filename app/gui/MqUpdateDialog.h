#pragma once
// The update check: reads the version file of the update site, offers a newer version,
// downloads the upgrade file with its detached signature and starts it only when the
// signature checks out against the publisher key of the settings. The site, the website
// and the key are the settings "Update/DownloadFolder", "Update/Website" and
// "Update/PublicKey" (a PEM Ed25519 public key); none is set by default.
#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <QUrl>

#include "MqUpdateDialog_base.h"  // base class

class QFile;
class QNetworkAccessManager;
class QNetworkReply;
struct MqVersionInfo;

class MqUpdateDialog : public MqUpdateDialog_base {
  Q_OBJECT
 public:
  explicit MqUpdateDialog(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                          Qt::WindowFlags flags = {});
  ~MqUpdateDialog() override;

  QString GetStatusText() const;
  // The waiting for the downloaded file: 200 ms between checks, 100 checks.
  void SetFileCheckTiming(int intervalMs, int maxChecks);
  // The status text of a transfer error code (0 to 14, others "Unknown error").
  static QString GetErrorText(int code);
  // The transfer error code of a network reply's error (a QNetworkReply::NetworkError).
  static int GetErrorCode(int networkError);
  // An Ed25519 signature of `data` by the key of `publicKeyPem`; false for any other kind
  // of key, a key that cannot be read, or a signature that does not check out.
  static bool VerifySignature(const QByteArray& data, const QByteArray& signature,
                              const QByteArray& publicKeyPem);

 public slots:
  // Starts the version check; run once when the dialog is first shown.
  void StartCheck();

 protected:
  void showEvent(QShowEvent* event) override;

 protected slots:
  void slotSetDownloadProgress(qint64 done, qint64 total);
  void slotDownloadFinished(QNetworkReply* reply);
  void slotDataReceived();
  void slotCheckDownloadedFile();

 private:
  void SetStatus(const QString& text);
  void HandleVersionFile();
  void AskForDownload(const MqVersionInfo& offered);
  void StartDownload(const QString& fileName);
  void ScheduleFileCheck();
  void VerifyAndLaunch();
  QString SettingText(const char* key) const;

  QNetworkAccessManager* m_pNetwork = nullptr;
  QUrl m_folder;
  QNetworkReply* m_pVersionReply = nullptr;
  QNetworkReply* m_pFileReply = nullptr;
  QNetworkReply* m_pSignatureReply = nullptr;
  QByteArray m_versionText;
  QByteArray m_signature;
  QElapsedTimer m_lastProgress;
  int m_iMaxChecks = 100;
  int m_iChecks = 0;
  int m_iCheckInterval = 200;
  QString m_sLocalPath;
  QString m_sFileName;
  qint64 m_iExpectedSize = 0;
  QFile* m_pDownloadFile = nullptr;
  bool m_bStarted = false;
};
