// A stand-in for the report-builder program in the tests: listens on the port of its
// "-port=N" argument, answers connection tests (echoing PYXANT_REPORTER_TOKEN unless
// PXFAKE_NOECHO is set), appends every packet it receives to the file PXFAKE_LOG (header
// and payload as received), acknowledges commands with id 1 (0 for the ids listed in
// PXFAKE_NACK) and acts on the texts of command 9003:
//   exit                      quit after the acknowledgement
//   send1235 TEXT             send a command text to the client
//   send1236 NAME FILE        send a situation (1237: for updating) with the file's bytes
//   ack                       send one more acknowledgement nobody asked for
// It writes its arguments to PXFAKE_ARGS when that is set, and ends when the client goes.
// The packet layout is written here from the protocol, not taken from the library.
#include <QCoreApplication>
#include <cstdio>
#include <QFile>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <cstdint>
#include <cstring>

namespace {

QByteArray Word(int32_t v)
{
  return QByteArray(reinterpret_cast<const char*>(&v), 4);
}

QByteArray Utf16(const QString& text)
{
  return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

QByteArray Packet(int kind, int id, const QByteArray& payload)
{
  QByteArray out;
  for (int32_t v : {int32_t(0x14a28dae), int32_t(0x2b54012d), int32_t(kind), int32_t(id), 0, 0, -1,
                    int32_t(payload.size())})
    out += Word(v);
  return out + payload;
}

int32_t WordAt(const QByteArray& data, int offset)
{
  int32_t v;
  std::memcpy(&v, data.constData() + offset, 4);
  return v;
}

class FakeReporter : public QObject {
 public:
  explicit FakeReporter(int port)
  {
    const QStringList nack = qEnvironmentVariable("PXFAKE_NACK").split(',', Qt::SkipEmptyParts);
    for (const QString& id : nack) m_nack.append(id.toInt());
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
      QTcpSocket* socket = m_server.nextPendingConnection();
      if (!socket) return;
      connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Read(socket); });
      connect(socket, &QTcpSocket::disconnected, qApp, &QCoreApplication::quit);
    });
    m_ok = m_server.listen(QHostAddress::LocalHost, static_cast<quint16>(port));
  }
  bool ok() const { return m_ok; }

 private:
  void Read(QTcpSocket* socket)
  {
    m_buffer += socket->readAll();
    while (m_buffer.size() >= 32) {
      const int size = WordAt(m_buffer, 28);
      if (m_buffer.size() < 32 + size) return;
      const QByteArray whole = m_buffer.left(32 + size);
      m_buffer.remove(0, 32 + size);
      Log(whole);
      Handle(socket, WordAt(whole, 8), WordAt(whole, 12), whole.mid(32));
    }
  }
  void Log(const QByteArray& bytes)
  {
    const QString path = qEnvironmentVariable("PXFAKE_LOG");
    if (path.isEmpty()) return;
    QFile file(path);
    if (file.open(QIODevice::Append)) file.write(bytes);
  }
  void Handle(QTcpSocket* socket, int kind, int id, const QByteArray& payload)
  {
    if (kind == 1) {
      const QByteArray echo = qEnvironmentVariableIsSet("PXFAKE_NOECHO")
                                  ? QByteArray()
                                  : Utf16(qEnvironmentVariable("PYXANT_REPORTER_TOKEN"));
      socket->write(Packet(1, -1, echo));
      return;
    }
    if (kind != 2) return;
    QByteArray reply;
    if (id == 9006)
      reply = Word(1) + Word(2) + Utf16(QStringLiteral("s1")) + Word(7) +
              Utf16(QStringLiteral("Title 1"));
    socket->write(Packet(1234, m_nack.contains(id) ? 0 : 1, reply));
    socket->flush();
    if (id != 9003 || payload.size() < 4) return;
    const int units = WordAt(payload, 0);
    const QString text =
        QString::fromUtf16(reinterpret_cast<const char16_t*>(payload.constData() + 4), units);
    const QStringList words = text.split(' ', Qt::SkipEmptyParts);
    if (words.isEmpty()) return;
    if (words[0] == QLatin1String("exit")) {
      socket->waitForBytesWritten(1000);
      QTimer::singleShot(100, qApp, &QCoreApplication::quit);
    } else if (words[0] == QLatin1String("send1235")) {
      socket->write(Packet(1235, 0, Utf16(text.mid(9))));
    } else if ((words[0] == QLatin1String("send1236") || words[0] == QLatin1String("send1237")) &&
               words.size() >= 3) {
      QFile file(words[2]);
      const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
      const QByteArray body = Word(words[1].size()) + Utf16(words[1]) + Word(bytes.size()) + bytes;
      socket->write(Packet(words[0] == QLatin1String("send1236") ? 1236 : 1237, 0, body));
    } else if (words[0] == QLatin1String("ack")) {
      socket->write(Packet(1234, 1, QByteArray()));
    }
    socket->flush();
  }

  QTcpServer m_server;
  QByteArray m_buffer;
  QList<int> m_nack;
  bool m_ok = false;
};

}  // namespace

int main(int argc, char** argv)
{
  QCoreApplication application(argc, argv);
  int port = 0;
  const QStringList arguments = application.arguments();
  if (arguments.size() == 2 &&
      (arguments[1] == QLatin1String("--help") || arguments[1] == QLatin1String("-h"))) {
    std::fputs(
        "Stands in for the report-builder program in the tests: listens on a port and "
        "answers the program's packets.\n"
        "usage: px_fake_reporter -port=N\n",
        stdout);
    return 0;
  }
  for (const QString& a : arguments)
    if (a.startsWith(QLatin1String("-port="))) port = a.mid(6).toInt();
  const QString argsFile = qEnvironmentVariable("PXFAKE_ARGS");
  if (!argsFile.isEmpty()) {
    QFile file(argsFile);
    if (file.open(QIODevice::WriteOnly)) file.write(arguments.mid(1).join(' ').toUtf8());
  }
  FakeReporter reporter(port);
  if (!reporter.ok()) return 2;
  // Never outlive a test that forgot it.
  QTimer::singleShot(120000, &application, &QCoreApplication::quit);
  return application.exec();
}
