/*
 * Starts the report builder as a child process, links to it through a local socket and turns its
 * packets into signals. Connect does the whole set-up: it finds the program, starts it on a random
 * port with a fresh token and verifies the link, retrying with a new process when that fails.
 * SendCommand needs that link and can wait for the acknowledgment. Waits may run the event loop,
 * in which the builder's exit drops both process and socket, so code that waits has to check the
 * members again afterwards.
 */
#include "KxQReporterClientInterface.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QThread>
#include <chrono>
#include <random>

#include "KxProgress.h"
#include "KxQCSDataPacket.h"
#include "KxQCSMessageProxy.h"
#include "KxQSocket.h"
#include "KxQString.h"

namespace {

constexpr const char16_t* kReporterProgram = u"PyxantReporter";
constexpr int kReporterAttempts = 4;

bool ReporterFileExists(const KxString& path)
{
  const QFileInfo info(KxQToQString(path));
  return info.exists() && info.isFile();
}

bool ReporterFolderExists(const KxString& path)
{
  return QFileInfo(KxQToQString(path)).isDir();
}

// A regular executable file that neither its group nor others may change.
bool ReporterIsSafeProgram(const KxString& path)
{
  const QFileInfo info(KxQToQString(path));
  const QFile::Permissions permissions = info.permissions();
  return info.isFile() && (permissions & QFile::ExeOwner) &&
         !(permissions & (QFile::WriteGroup | QFile::WriteOther));
}

KxString ReporterJoin(KxString folder, const char16_t* name)
{
  // Gives forward slashes and exactly one added separator at most: "C:\Tools" becomes "C:/Tools/"
  // plus the name. An empty folder gets no slash, so the result doesn't point at the root.
  folder.Replace(u'\\', u'/');
  if (!folder.IsEmpty() && folder[folder.GetLength() - 1] != u'/') folder += u"/";
  return folder + name;
}

KxString ReporterNewToken()
{
  // Four 32-bit draws, each padded to eight hex digits, make 32 characters; without the padding, a
  // small value such as 0x1a would shorten the token.
  std::random_device device;
  KxString token(u"");
  for (int i = 0; i < 4; i++)
    token += KxString::Formatted(u"%08x", static_cast<unsigned>(device()));
  return token;
}

}  // namespace

// The proxy isn't owned and may be null, in which case messages are dropped. There is no QObject
// parent, so the creator has to delete this object.
KxQReporterClientInterface::KxQReporterClientInterface(KxQCSMessageProxy* proxy)
    : QObject(nullptr), m_pProxy(proxy)
{}

KxQReporterClientInterface::~KxQReporterClientInterface()
{
  if (m_pProcess) {
    // Disconnected first, or the exit caused below would run slotReporterExited in the middle of
    // destruction. The builder gets three seconds to end by itself before it is killed, so this
    // can block for about four.
    disconnect(m_pProcess, nullptr, this, nullptr);
    if (m_pProcess->state() != QProcess::NotRunning) {
      m_pProcess->terminate();
      if (!m_pProcess->waitForFinished(3000)) {
        m_pProcess->kill();
        m_pProcess->waitForFinished(1000);
      }
    }
    delete m_pProcess;
  }
  delete m_pSocket;
}

void KxQReporterClientInterface::Info(const KxString& text)
{
  if (m_pProxy) m_pProxy->InfoMessage(text);
}

void KxQReporterClientInterface::Error(const KxString& text)
{
  if (m_pProxy) m_pProxy->ErrorMessage(text);
}

// Looks in the program's own folder, then in a sibling folder, then at the configured path; empty
// when none will do. `tried` ends up with the last path looked at, for the error message.
KxString KxQReporterClientInterface::LocateProgram(KxString* tried) const
{
  KxString path = ReporterJoin(m_sProgramFolder, kReporterProgram);
  if (tried) *tried = path;
  if (ReporterFileExists(path)) return path;
  // Finds the folder above: "/opt/pyxant/bin/" loses its trailing slash and is then cut after the
  // last one left, giving "/opt/pyxant/". A name without a slash gives an empty parent.
  KxString parent = m_sProgramFolder;
  parent.Replace(u'\\', u'/');
  while (parent.GetLength() > 1 && parent[parent.GetLength() - 1] == u'/')
    parent = parent.Left(parent.GetLength() - 1);
  int slash = parent.GetLength() - 1;
  while (slash >= 0 && parent[slash] != u'/') slash--;
  parent = slash >= 0 ? parent.Left(slash + 1) : KxString(u"");
  for (const char16_t* sibling : {u"Pyxant Report Builder", u"Pyxant Report Builder (64 bit)"}) {
    const KxString folder = ReporterJoin(parent, sibling);
    if (!ReporterFolderExists(folder)) continue;
    path = ReporterJoin(folder, kReporterProgram);
    if (tried) *tried = path;
    if (ReporterFileExists(path)) return path;
    // The first sibling folder that exists settles the search, even when the program isn't in it.
    break;
  }
  // No compiled-in location: only a configured one that others cannot replace.
  if (!m_sConfiguredPath.IsBlank()) {
    if (tried) *tried = m_sConfiguredPath;
    if (ReporterIsSafeProgram(m_sConfiguredPath)) return m_sConfiguredPath;
  }
  return KxString();
}

bool KxQReporterClientInterface::EnsureSocket()
{
  if (m_pSocket) return true;
  m_pSocket = new KxQSocket(m_pProxy);
  // Connected once, when the socket is made; connecting at every call would deliver each packet
  // several times.
  connect(m_pSocket, &KxQSocket::signalPacketReceived, this,
          &KxQReporterClientInterface::slotPacketReceived);
  return true;
}

void KxQReporterClientInterface::DropProcess(bool kill)
{
  if (!m_pProcess) return;
  // Must come before the kill: a finished signal reaching slotReporterExited would drop the socket
  // that Connect is about to use.
  disconnect(m_pProcess, nullptr, this, nullptr);
  if (kill && m_pProcess->state() != QProcess::NotRunning) {
    m_pProcess->kill();
    m_pProcess->waitForFinished(2000);
  }
  // The process may be the sender of the signal being handled.
  m_pProcess->deleteLater();
  m_pProcess = nullptr;
}

void KxQReporterClientInterface::DropSocket()
{
  if (!m_pSocket) return;
  disconnect(m_pSocket, nullptr, this, nullptr);
  m_pSocket->Close();
  // A wait inside the socket may be what brought us here.
  m_pSocket->deleteLater();
  // Cleared at once although deletion is deferred, which is how a waiting SendCommand notices that
  // its socket has gone.
  m_pSocket = nullptr;
}

bool KxQReporterClientInterface::IsConnected()
{
  return m_pSocket && m_pSocket->IsConnected();
}

// True when a verified link exists or was just made. Each of up to four attempts uses a new port,
// token and process but normally the same socket, which is dropped once all have failed.
bool KxQReporterClientInterface::Connect(KxProgress* progress)
{
  if (!EnsureSocket()) return false;
  if (m_pSocket->IsConnected()) return true;
  KxProgress silent;
  KxProgress* poll = progress ? progress : &silent;
  KxString tried;
  const KxString program = LocateProgram(&tried);
  if (program.IsEmpty()) {
    Error(KxString::Formatted(u"Error launching Pyxant Report Builder: \n%s", ~tried));
    return false;
  }
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  std::minstd_rand random(
      static_cast<unsigned>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()));
  for (int attempt = 1; attempt <= kReporterAttempts; attempt++) {
    int port = 0;
    do {
      // r runs from 0 to 32767 and is spread over ports 50000 to 65000; 16384, for example, gives
      // 57500. Ports in use are drawn again.
      const int r = static_cast<int>(random() % 32768u);
      port = 50000 + static_cast<int>(r * 15000.0 / 32767.0);
    } while (KxQSocket::IsPortInUse(KxString(u"localhost"), port, progress, 20000));
    // An earlier builder is still connected to slotReporterExited here; if it exited during the
    // port test, the socket is gone and has to be made anew.
    if (!EnsureSocket()) return false;
    // A builder whose link was lost is not waited for: its exit must not end the new one.
    DropProcess(true);
    const KxString token = ReporterNewToken();
    m_pProcess = new QProcess(this);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Passed in the environment because command-line arguments show up in process listings.
    // VerifyConnection is given the same token.
    environment.insert(QStringLiteral("PYXANT_REPORTER_TOKEN"), KxQToQString(token));
    m_pProcess->setProcessEnvironment(environment);
    m_pProcess->setStandardInputFile(QProcess::nullDevice());
    const QStringList arguments = {QStringLiteral("-quarn"), QStringLiteral("-loggcmd"),
                                   QStringLiteral("-port=%1").arg(port)};
    KxString message = KxString::Formatted(u"Launching Pyxant Report Builder [port: %d] ...", port);
    if (attempt > 1) message += KxString::Formatted(u"(Attempt number %d)", attempt);
    Info(message);
    m_pProcess->start(KxQToQString(program), arguments);
    // A program that doesn't start at all won't do so on another port either, so this ends the
    // call instead of using up attempts.
    if (!m_pProcess->waitForStarted(10000)) {
      Error(KxString::Formatted(u"Error launching Pyxant Report Builder: \n%s", ~program));
      DropProcess(true);
      return false;
    }
    m_pSocket->Connect(KxString(u"localhost"), port);
    poll->IsAborted();
    // The builder needs time to open its port, so a refused connection is normal at first. Each
    // round waits up to five seconds, then resets the socket, pauses for a second and tries the
    // same port again.
    for (int i = 0; i < 4 && !m_pSocket->IsConnected(); i++) {
      if (m_pSocket->WaitForConnected(poll, 5000)) break;
      m_pSocket->ClearError();
      m_pSocket->Close();
      m_pSocket->WaitForClosed(5000);
      QThread::msleep(1000);
      m_pSocket->Connect(KxString(u"localhost"), port);
      if (poll->IsAborted()) break;
    }
    if (m_pSocket->VerifyConnection(6000, progress, &token)) {
      m_iPort = port;
      // Connected only after verification, so that the end of a builder from a failed attempt
      // isn't reported as an exit.
      connect(m_pProcess, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
              &KxQReporterClientInterface::slotReporterExited);
      Info(KxString(u"Connection verified."));
      emit signalReporterLaunched();
      return true;
    }
    // Leaves the socket without error and closed, since the next attempt connects it again.
    m_pSocket->ClearError();
    DropProcess(true);
    m_pSocket->Close();
    m_pSocket->WaitForClosed(5000);
    if (poll->IsAborted()) break;
  }
  Info(KxString(u"Socket connection to Report Builder could not be established ..."));
  DropSocket();
  return false;
}

// Takes the packet's kind and ID from header entries 2 and 3, hence the minimum of four. Without
// `wait`, true means the packet was sent; with it, true means the builder acknowledged it with ID
// 1.
bool KxQReporterClientInterface::SendCommand(const KxIntArray& header, const KxUbyteArray& payload,
                                             KxProgress* progress, bool wait, int timeoutMs)
{
  if (!IsConnected() || header.GetCount() < 4) return false;
  KxQCSDataPacket packet;
  packet.SetKind(header.Get(2));
  packet.SetID(header.Get(3));
  if (!packet.SetPayload(payload.GetData(), payload.GetCount())) return false;
  Info(KxString::Formatted(u">>> Sending packet: %d", packet.GetID()));
  // Remembered so that the loop can tell the socket the command went out on from one made later.
  KxQSocket* socket = m_pSocket;
  if (!socket->SendCommand(packet)) {
    KxError error;
    if (socket->GetError(error, true)) Error(error.GetText());
    return false;
  }
  if (!wait) return true;
  for (;;) {
    KxQCSDataPacket answer;
    // The socket may go while the wait runs the event loop (the builder exited).
    if (!m_pSocket || m_pSocket != socket) return false;
    if (!socket->ReceivePacket(answer, timeoutMs, progress)) {
      KxError error;
      if (socket->GetError(error, true)) Error(error.GetText());
      return false;
    }
    // Packets of other kinds are passed over and the wait starts afresh, so timeoutMs limits each
    // wait, not the whole call: with 5000, two unrelated packets can stretch it to nearly 15
    // seconds.
    if (answer.GetKind() != 1234) continue;
    Info(KxString::Formatted(u">>> Command Sent and acknowledgment received (ID: %d, Type: %d)",
                             answer.GetID(), answer.GetKind()));
    // Stored before the result is judged, so the payload of a refusal can be read too.
    lastResponse = answer.GetPayload();
    return answer.GetID() == 1;
  }
}

void KxQReporterClientInterface::slotPacketReceived(KxQSocket*, const KxQCSDataPacket* packet)
{
  if (!packet) return;
  Info(KxString::Formatted(u">>> Packet received, type: %d  ID: %d", packet->GetKind(),
                           packet->GetID()));
  switch (packet->GetKind()) {
    case 1235: {
      KxString text;
      packet->GetPayloadText(text);
      emit signalReporterCommandReceived(text);
      break;
    }
    case 1236:
    case 1237: {
      // Reading advances through the packet, which is const here, so a copy is read. The name
      // comes before the bytes, and both must be read before a signal goes out.
      KxQCSDataPacket copy(*packet);
      KxString name;
      KxUbyteArray bytes;
      if (!copy.ReadText(name) || !copy.ReadBytes(bytes)) {
        Error(KxString(u"Error reading socket data"));
        break;
      }
      Info(KxString::Formatted(u"Situation received from Report Builder: %s", ~name));
      if (packet->GetKind() == 1236)
        emit signalReporterSituationReceived(name, bytes);
      else
        emit signalReporterSituationReceivedForUpdate(name, bytes);
      break;
    }
    case 1234:
      Info(KxString(u"KX_GR_REPORTER_RESPONSE received from Report Builder"));
      emit signalReporterResponseReceived(packet->GetID() == 1);
      break;
    default:
      break;
  }
}

void KxQReporterClientInterface::slotReporterExited()
{
  // The process has already ended, so there is nothing to kill. Both members are cleared before
  // the signal, so a handler may call Connect again right away.
  DropProcess(false);
  DropSocket();
  emit signalReporterExited();
}
