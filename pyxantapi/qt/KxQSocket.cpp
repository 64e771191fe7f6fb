/*
 * Carries framed packets over a TCP connection and offers blocking waits that keep the
 * application's events running. Incoming bytes collect in m_buffer; ReadAvailable cuts whole
 * packets from it, announces each by signal and also queues it while a ReceivePacket call is
 * waiting. SendCommand allows one unanswered command at a time, tracked by m_bAwaitingReply. Data
 * that can't be parsed sets m_bBroken, which makes the link count as unconnected until the next
 * Connect.
 */
#include "KxQSocket.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QHostInfo>
#include <QTcpSocket>

#include "KxErrorCodes.h"
#include "KxProgress.h"
#include "KxQCSMessageProxy.h"
#include "KxQString.h"

namespace {

// One slice of a wait: the event loop runs, then the socket gets a short blocking look.
constexpr int kSocketSliceMs = 10;

// A negative limit means wait without end; 0 has already run out.
bool SocketTimeLeft(const QElapsedTimer& timer, int ms)
{
  return ms < 0 || timer.elapsed() < ms;
}

// A name beginning with a letter is looked up, which blocks, and its first IPv4 address is taken;
// other text is parsed as a literal address. Failure gives a null address.
QHostAddress SocketResolve(const KxString& host)
{
  const QString name = KxQToQString(host);
  if (!name.isEmpty() && name.at(0).isLetter()) {
    if (name.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0)
      return QHostAddress(QHostAddress::LocalHost);
    const QHostInfo info = QHostInfo::fromName(name);
    for (const QHostAddress& address : info.addresses())
      if (address.protocol() == QAbstractSocket::IPv4Protocol) return address;
    return QHostAddress();
  }
  return QHostAddress(name);
}

}  // namespace

KxQSocket::KxQSocket(KxQCSMessageProxy* proxy, QObject* parent)
    : QObject(parent), m_pSocket(new QTcpSocket(this)), m_pProxy(proxy)
{
  connect(m_pSocket, &QTcpSocket::readyRead, this, &KxQSocket::slotReadyRead);
}

KxQSocket::~KxQSocket() = default;

bool KxQSocket::IsConnected() const
{
  return !m_bBroken && m_pSocket->state() == QAbstractSocket::ConnectedState;
}

bool KxQSocket::IsConnecting() const
{
  const QAbstractSocket::SocketState state = m_pSocket->state();
  return state == QAbstractSocket::HostLookupState || state == QAbstractSocket::ConnectingState;
}

bool KxQSocket::Connect(const KxString& host, int port, int timeoutMs)
{
  // An open link is kept as it is, without comparing its host and port with those asked for.
  if (IsConnected()) return true;
  if (m_pProxy)
    m_pProxy->InfoMessage(
        KxString::Formatted(u"Trying to connect to the server %s:%d...\n", ~host, port));
  const QHostAddress address = SocketResolve(host);
  // The port is checked before the cast to quint16, where 65536 would wrap to 0.
  if (address.isNull() || port <= 0 || port > 65535)
    return SetError(KX_LOC("KxQSocket::Connect()"), KX_ERR_SOCKET_READ, u"Unknown host %s", ~host);
  // Remains of an earlier link would corrupt the framing of the new one or block its first
  // command.
  m_buffer.clear();
  m_received.clear();
  m_bAwaitingReply = false;
  m_bBroken = false;
  m_pSocket->abort();
  m_pSocket->connectToHost(address, static_cast<quint16>(port));
  // With a negative timeout true means only that the attempt has begun; WaitForConnected tells how
  // it ends.
  if (timeoutMs < 0) return true;
  KxProgress silent;
  return WaitForConnected(&silent, timeoutMs);
}

bool KxQSocket::WaitForConnected(KxProgress* progress, int ms)
{
  if (!progress) return false;
  QElapsedTimer timer;
  timer.start();
  for (;;) {
    // The state is tested before the time, so a wait of 0 still reports a link that is already up.
    if (m_pSocket->state() == QAbstractSocket::ConnectedState) return true;
    if (!IsConnecting()) return false;
    if (progress->IsAborted())
      return SetError(KX_LOC("KxQSocket::WaitForConnected()"), KX_ERR_ABORTED, u"");
    if (!SocketTimeLeft(timer, ms)) return false;
    QCoreApplication::processEvents();
    m_pSocket->waitForConnected(kSocketSliceMs);
  }
}

// Only waits; the closing itself must come from Close or the other side.
bool KxQSocket::WaitForClosed(int ms)
{
  QElapsedTimer timer;
  timer.start();
  while (m_pSocket->state() != QAbstractSocket::UnconnectedState) {
    if (!SocketTimeLeft(timer, ms)) return false;
    QCoreApplication::processEvents();
    if (m_pSocket->state() == QAbstractSocket::ClosingState)
      m_pSocket->waitForDisconnected(kSocketSliceMs);
  }
  return true;
}

void KxQSocket::Close()
{
  // A close with bytes still to write finishes in the background (ClosingState).
  m_pSocket->close();
  m_buffer.clear();
  m_received.clear();
  m_bAwaitingReply = false;
}

// The port counts as used when something accepts a connection on it. The trial socket gets no
// proxy.
bool KxQSocket::IsPortInUse(const KxString& host, int port, KxProgress* progress, int ms)
{
  KxQSocket* test = new KxQSocket(nullptr);
  KxProgress silent;
  const bool used =
      test->Connect(host, port) && test->WaitForConnected(progress ? progress : &silent, ms);
  // Drops the trial link at once instead of leaving it in ClosingState.
  test->m_pSocket->abort();
  delete test;
  return used;
}

bool KxQSocket::SendCommand(const KxQCSDataPacket& packet)
{
  if (!IsConnected())
    return SetError(KX_LOC("KxQSocket::SendCommand()"), KX_ERR_SEND_PACKET,
                    u"Error sending packet");
  // Refused without an error message: the previous command has had no packet back yet.
  if (m_bAwaitingReply) return false;
  KxUbyteArray bytes;
  if (!packet.Serialize(bytes))
    return SetError(KX_LOC("KxQSocket::SendCommand()"), KX_ERR_SEND_PACKET,
                    u"Error sending packet");
  const qint64 size = bytes.GetCount();
  if (m_pSocket->write(reinterpret_cast<const char*>(bytes.GetData()), size) != size)
    return SetError(KX_LOC("KxQSocket::SendCommand()"), KX_ERR_SEND_PACKET,
                    u"Error sending packet");
  // Tries to send now rather than when the event loop next runs.
  m_pSocket->flush();
  m_bAwaitingReply = true;
  return true;
}

void KxQSocket::slotReadyRead()
{
  ReadAvailable();
}

bool KxQSocket::ReadAvailable()
{
  if (m_bBroken) return false;
  m_buffer.append(m_pSocket->readAll());
  for (;;) {
    KxQCSDataPacket packet;
    int consumed = 0;
    bool needMore = false;
    const auto* data = reinterpret_cast<const unsigned char*>(m_buffer.constData());
    // With one and a half packets in the buffer, the first pass delivers one and the second ends
    // with needMore, keeping the half for the next read.
    if (!KxQCSDataPacket::Deserialize(data, m_buffer.size(), packet, &consumed, &needMore)) {
      if (needMore) return true;
      // Not our protocol: nothing after this point can be trusted to be framed right.
      m_bBroken = true;
      m_buffer.clear();
      m_pSocket->abort();
      return SetError(KX_LOC("KxQSocket::ReadAvailable()"), KX_ERR_SOCKET_READ,
                      u"Error reading socket data");
    }
    // Taken off the buffer before anyone hears of it: a slot may read again.
    m_buffer.remove(0, consumed);
    // Any packet clears this, including one the peer sent unasked.
    m_bAwaitingReply = false;
    if (m_iReceiving > 0) m_received.push_back(packet);
    // The packet is a local of this loop pass, so a receiver may use the pointer only during the
    // emit.
    emit signalPacketReceived(this, &packet);
  }
}

bool KxQSocket::ReceivePacket(KxQCSDataPacket& packet, int timeoutMs, KxProgress* progress)
{
  QElapsedTimer timer;
  timer.start();
  // A slot run by processEvents may call this method again, so waits are counted and only the
  // outermost one clears the queue.
  m_iReceiving++;
  bool ok = false;
  for (;;) {
    // The queue comes before the state checks, so a packet that arrived just before the link
    // dropped is still delivered.
    if (!m_received.empty()) {
      packet = m_received.front();
      m_received.pop_front();
      ok = true;
      break;
    }
    if (m_bBroken) {
      SetError(KX_LOC("KxQSocket::ReceivePacket()"), KX_ERR_SOCKET_READ,
               u"Error reading socket data");
      break;
    }
    if (m_pSocket->state() != QAbstractSocket::ConnectedState) {
      SetError(KX_LOC("KxQSocket::ReceivePacket()"), KX_ERR_SOCKET_READ, u"Connection got lost.");
      break;
    }
    if (progress && progress->IsAborted()) {
      SetError(KX_LOC("KxQSocket::ReceivePacket()"), KX_ERR_ABORTED, u"");
      break;
    }
    if (!SocketTimeLeft(timer, timeoutMs)) {
      SetError(KX_LOC("KxQSocket::ReceivePacket()"), KX_ERR_CONNECTION_TIMEOUT,
               u"Connection time out.");
      break;
    }
    QCoreApplication::processEvents();
    // Qt doesn't emit readyRead recursively; when this wait runs inside a slot of that signal,
    // only the direct call reads the data.
    if (m_received.empty() && m_pSocket->waitForReadyRead(kSocketSliceMs)) ReadAvailable();
  }
  m_iReceiving--;
  if (m_iReceiving == 0) m_received.clear();
  return ok;
}

bool KxQSocket::VerifyConnection(int timeoutMs, KxProgress* progress, const KxString* token)
{
  KxProgress silent;
  if (IsConnecting()) WaitForConnected(progress ? progress : &silent, timeoutMs);
  if (!IsConnected()) return false;
  KxQCSDataPacket test;
  test.SetKind(1);
  if (!SendCommand(test)) return false;
  QElapsedTimer timer;
  timer.start();
  for (;;) {
    // Every pass gets what remains of the limit: after 300 of 1000 ms went on another packet, 700
    // are left. The earlier wait for the connection isn't counted.
    const int left = timeoutMs < 0 ? -1 : timeoutMs - static_cast<int>(timer.elapsed());
    if (timeoutMs >= 0 && left <= 0)
      return SetError(KX_LOC("KxQSocket::VerifyConnection()"), KX_ERR_CONNECTION_TIMEOUT,
                      u"Connection time out.");
    KxQCSDataPacket answer;
    if (!ReceivePacket(answer, left, progress)) return false;
    // Packets of other kinds may come first; they were already announced by signal, so they are
    // passed over here.
    if (answer.GetKind() != 1) continue;
    // Without a token, an answer of the right kind is enough.
    if (!token) return true;
    KxString echoed;
    answer.GetPayloadText(echoed);
    if (echoed == *token) return true;
    Close();
    return SetError(KX_LOC("KxQSocket::VerifyConnection()"), KX_ERR_SOCKET_READ,
                    u"Connection not verified.");
  }
}
