// The client of the external report-builder program: finds and starts it on a random
// local port, connects to it with the packet protocol, sends the command packets the base
// builds and turns the packets the builder sends on its own into Qt signals.
//
// The builder is trusted only when its first connection-test answer echoes a random token
// handed to it in its environment (PYXANT_REPORTER_TOKEN); else the link is closed. It is
// looked up in the program folder ("PyxantReporter"), then in the sibling folders "Pyxant
// Report Builder" and "Pyxant Report Builder (64 bit)"; a configured path is used only
// when it exists and no one but its owner can write it.
#pragma once
#include <QObject>

#include "KxReporterClientInterfaceBase.h"

class KxQCSDataPacket;
class KxQCSMessageProxy;
class KxQSocket;
class QProcess;

class KxQReporterClientInterface : public QObject, public KxReporterClientInterfaceBase {
  Q_OBJECT
 public:
  // The proxy receives every text of the link; not owned.
  explicit KxQReporterClientInterface(KxQCSMessageProxy* proxy);
  // Asks a running builder to close (SIGTERM), then deletes process and socket.
  ~KxQReporterClientInterface() override;

  // The folder the program was started from, with or without a trailing separator.
  void SetProgramFolder(const KxString& folder) { m_sProgramFolder = folder; }
  // A builder installed elsewhere, from the settings; empty for none.
  void SetConfiguredProgramPath(const KxString& path) { m_sConfiguredPath = path; }
  // The builder to start, or empty when none can be used (`tried` gives the path looked
  // at last, for the message).
  KxString LocateProgram(KxString* tried = nullptr) const;
  int GetPort() const { return m_iPort; }

  bool Connect(KxProgress* progress) override;
  bool IsConnected() override;
  bool SendCommand(const KxIntArray& header, const KxUbyteArray& payload, KxProgress* progress,
                   bool wait, int timeoutMs) override;

 signals:
  void signalReporterCommandReceived(const KxString& text);
  void signalReporterResponseReceived(bool ok);
  void signalReporterSituationReceived(const KxString& name, const KxUbyteArray& archive);
  void signalReporterSituationReceivedForUpdate(const KxString& name, const KxUbyteArray& archive);
  void signalReporterLaunched();
  void signalReporterExited();

 public slots:
  void slotPacketReceived(KxQSocket* socket, const KxQCSDataPacket* packet);
  void slotReporterExited();

 private:
  bool EnsureSocket();
  void DropProcess(bool kill);
  void DropSocket();
  void Info(const KxString& text);
  void Error(const KxString& text);

  QProcess* m_pProcess = nullptr;
  KxQSocket* m_pSocket = nullptr;
  KxQCSMessageProxy* m_pProxy = nullptr;
  KxString m_sProgramFolder;
  KxString m_sConfiguredPath;
  int m_iPort = 0;
};
