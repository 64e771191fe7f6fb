// A packet socket over a Qt TCP socket: connecting with waits that poll a progress
// receiver, one outstanding command at a time, and whole packets (KxQCSDataPacket) out of
// the received bytes. Every completed packet is announced by signalPacketReceived, also
// while ReceivePacket waits for one.
//
// The waits re-enter Qt's event processing, so other slots may run during them. Errors
// are recorded on the socket (KxErrorBase): 2001 aborted, 10007 sending, 10008 reading or
// a lost connection, 10010 time-out.
#pragma once
#include <QByteArray>
#include <QObject>
#include <deque>  // the packets completed while a receive waits

#include "KxError.h"
#include "KxQCSDataPacket.h"

class KxProgress;
class KxQCSMessageProxy;
class QTcpSocket;

class KxQSocket : public QObject, public KxErrorBase {
  Q_OBJECT
 public:
  // The proxy receives the socket's informational texts; not owned, may be null.
  explicit KxQSocket(KxQCSMessageProxy* proxy, QObject* parent = nullptr);
  ~KxQSocket() override;

  KxQCSMessageProxy* GetMessageProxy() const { return m_pProxy; }
  bool IsConnected() const;

  // Starts connecting (nothing when connected). A host beginning with a letter is
  // resolved to its first IPv4 address. With timeoutMs >= 0 waits that long for the
  // connection; false when the host cannot be resolved or the wait fails.
  bool Connect(const KxString& host, int port, int timeoutMs = -1);
  // False for a null receiver, on abort, when the socket stops connecting, or after ms.
  bool WaitForConnected(KxProgress* progress, int ms);
  // True when the socket is idle within ms.
  bool WaitForClosed(int ms);
  void Close();
  // Whether something accepts a test connection on host:port within ms.
  static bool IsPortInUse(const KxString& host, int port, KxProgress* progress, int ms);

  // Writes one packet. False without a connection, with 10007 when writing fails, and
  // (without an error) while the previous command has had no packet back yet.
  bool SendCommand(const KxQCSDataPacket& packet);
  bool IsAwaitingReply() const { return m_bAwaitingReply; }
  // The next packet completed within timeoutMs (-1: no limit).
  bool ReceivePacket(KxQCSDataPacket& packet, int timeoutMs, KxProgress* progress = nullptr);
  // Waits while connecting, sends a connection test (kind 1) and waits up to timeoutMs for
  // the answer of kind 1. With a token the answer's payload text must be that token.
  bool VerifyConnection(int timeoutMs, KxProgress* progress = nullptr,
                        const KxString* token = nullptr);

 signals:
  void signalPacketReceived(KxQSocket* socket, const KxQCSDataPacket* packet);

 private slots:
  void slotReadyRead();

 private:
  // Parses every whole packet out of the received bytes; false (and 10008, the link
  // closed) when the bytes are not a valid packet.
  bool ReadAvailable();
  bool IsConnecting() const;

  QTcpSocket* m_pSocket = nullptr;
  KxQCSMessageProxy* m_pProxy = nullptr;
  QByteArray m_buffer;
  std::deque<KxQCSDataPacket> m_received;
  int m_iReceiving = 0;
  bool m_bAwaitingReply = false;
  bool m_bBroken = false;
};
