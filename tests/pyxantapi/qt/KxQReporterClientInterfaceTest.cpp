// The report-builder client: finding and starting the builder, the verified link, the
// commands with their acknowledgements and the packets the builder sends on its own,
// against the stand-in builder; the packet socket against a local test server.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <cstring>
#include <string>

#include "KxArray.h"
#include "KxErrorCodes.h"
#include "KxQCSDataPacket.h"
#include "KxQReporterClientInterface.h"
#include "KxQSocket.h"
#include "KxString.h"
#include "QtLayerTestSupport.h"
#include "ReporterClientTestSupport.h"
#include "ReporterTestSupport.h"
#include "pyxantapi/FilesTestSupport.h"

using reportertest::RecordingProxy;
using reportertest::WaitUntil;

namespace {

class ReporterClientTest : public qttest::QtTest {
 protected:
  TempFolder folder;
  RecordingProxy proxy;

  std::string Program() const { return folder.File("bin"); }
};

int CountPackets(const std::string& log, int kind, int id)
{
  const std::string bytes = ReadBytes(log);
  int count = 0;
  size_t at = 0;
  while (at + 32 <= bytes.size()) {
    int words[8];
    std::memcpy(words, bytes.data() + at, 32);
    if (words[2] == kind && words[3] == id) count++;
    at += 32 + static_cast<size_t>(words[7]);
  }
  return count;
}

}  // namespace

TEST_F(ReporterClientTest, ProgramLookup)
{
  KxQReporterClientInterface client(&proxy);
  client.SetProgramFolder(TempFolder::ToKx(Program() + "/"));
  EXPECT_TRUE(client.LocateProgram().IsEmpty());

  // Only the 64-bit sibling folder exists.
  ASSERT_TRUE(reportertest::InstallFakeReporter(folder.File("Pyxant Report Builder (64 bit)")));
  EXPECT_EQ(std::u16string(~client.LocateProgram()),
            std::u16string(~folder.KxFile("Pyxant Report Builder (64 bit)/PyxantReporter")));
  // The first sibling that exists decides, even without a builder in it.
  std::filesystem::create_directories(folder.File("Pyxant Report Builder"));
  EXPECT_TRUE(client.LocateProgram().IsEmpty());
  // The program folder comes first.
  ASSERT_TRUE(reportertest::InstallFakeReporter(Program()));
  EXPECT_EQ(std::u16string(~client.LocateProgram()),
            std::u16string(~folder.KxFile("bin/PyxantReporter")));

  // A configured builder counts only when nobody but its owner can change it.
  client.SetProgramFolder(folder.KxFile("nowhere/"));
  const std::string configured = folder.File("bin/PyxantReporter");
  client.SetConfiguredProgramPath(TempFolder::ToKx(configured));
  EXPECT_FALSE(client.LocateProgram().IsEmpty());
  chmod(configured.c_str(), 0777);
  EXPECT_TRUE(client.LocateProgram().IsEmpty());
  EXPECT_FALSE(client.Connect(nullptr));
  ASSERT_EQ(proxy.errors.size(), 1u);
  EXPECT_EQ(proxy.errors[0], u"Error launching Pyxant Report Builder: \n" +
                                 std::u16string(~TempFolder::ToKx(configured)));
}

TEST_F(ReporterClientTest, LaunchCommandsAndPacketsFromTheBuilder)
{
  ASSERT_TRUE(reportertest::InstallFakeReporter(Program()));
  const std::string log = folder.File("log.bin");
  reportertest::FakeReporterEnvironment environment(log, "9009", false, folder.File("args.txt"));
  KxQReporterClientInterface client(&proxy);
  client.SetProgramFolder(TempFolder::ToKx(Program()));
  int launched = 0, exited = 0;
  std::vector<bool> responses;
  std::vector<std::u16string> commands, shown, updated;
  KxUbyteArray lastArchive;
  QObject::connect(&client, &KxQReporterClientInterface::signalReporterLaunched,
                   [&] { launched++; });
  QObject::connect(&client, &KxQReporterClientInterface::signalReporterExited, [&] { exited++; });
  QObject::connect(&client, &KxQReporterClientInterface::signalReporterResponseReceived,
                   [&](bool ok) { responses.push_back(ok); });
  QObject::connect(&client, &KxQReporterClientInterface::signalReporterCommandReceived,
                   [&](const KxString& t) { commands.emplace_back(~t); });
  QObject::connect(&client, &KxQReporterClientInterface::signalReporterSituationReceived,
                   [&](const KxString& n, const KxUbyteArray& a) {
                     shown.emplace_back(~n);
                     lastArchive = a;
                   });
  QObject::connect(&client, &KxQReporterClientInterface::signalReporterSituationReceivedForUpdate,
                   [&](const KxString& n, const KxUbyteArray&) { updated.emplace_back(~n); });

  EXPECT_FALSE(client.IsConnected());
  ASSERT_TRUE(client.Connect(nullptr));
  EXPECT_EQ(launched, 1);
  const int port = client.GetPort();
  EXPECT_GE(port, 50000);
  EXPECT_LE(port, 65000);
  EXPECT_EQ(ReadBytes(folder.File("args.txt")), "-quarn -loggcmd -port=" + std::to_string(port));
  EXPECT_TRUE(proxy.HasInfo(u"Connection verified."));
  EXPECT_TRUE(proxy.HasInfo(std::u16string(
      ~KxString::Formatted(u"Launching Pyxant Report Builder [port: %d] ...", port))));
  // A second Connect starts nothing.
  ASSERT_TRUE(client.Connect(nullptr));
  EXPECT_EQ(launched, 1);
  EXPECT_EQ(client.GetPort(), port);

  // Acknowledged with 1, and with 0 for 9009; every acknowledgement is also signalled.
  EXPECT_TRUE(client.ExecuteReporterCommand(KxString(u"hello"), nullptr));
  EXPECT_FALSE(client.OpenRepository(KxString(u"/tmp/r.repx"), nullptr));
  ASSERT_EQ(responses.size(), 2u);
  EXPECT_TRUE(responses[0]);
  EXPECT_FALSE(responses[1]);
  EXPECT_EQ(CountPackets(log, 2, 9003), 1);
  EXPECT_EQ(CountPackets(log, 2, 9009), 1);

  KxStringArray names, titles;
  ASSERT_TRUE(client.GetSituationList(names, titles, nullptr));
  ASSERT_EQ(names.GetCount(), 1);
  EXPECT_EQ(std::u16string(~titles.Get(0)), u"Title 1");

  // One outstanding command: right after one that did not wait, the next fails quietly
  // until the builder's packet has come.
  const size_t errorsBefore = proxy.errors.size();
  EXPECT_TRUE(client.NewRepositoryFromTemplate(KxString(u"t.repx"), nullptr));
  EXPECT_FALSE(client.ExecuteReporterCommand(KxString(u"x"), nullptr));
  EXPECT_EQ(proxy.errors.size(), errorsBefore);
  ASSERT_TRUE(WaitUntil([&] { return responses.size() == 4; }));
  EXPECT_TRUE(client.ExecuteReporterCommand(KxString(u"x"), nullptr));

  // An acknowledgement nobody waits for still reaches the application.
  EXPECT_TRUE(client.ExecuteReporterCommand(KxString(u"ack"), nullptr));
  const size_t seen = responses.size();
  ASSERT_TRUE(WaitUntil([&] { return responses.size() == seen + 1; }));

  // Packets from the builder.
  WriteBytes(folder.File("sit.kxfx"), std::string("PK\3\4zip"));
  EXPECT_TRUE(client.ExecuteReporterCommand(KxString(u"send1235 view reset"), nullptr));
  ASSERT_TRUE(WaitUntil([&] { return !commands.empty(); }));
  EXPECT_EQ(commands[0], u"view reset");
  const KxString send1236 = KxString(u"send1236 Situation1 ") + folder.KxFile("sit.kxfx");
  EXPECT_TRUE(client.ExecuteReporterCommand(send1236, nullptr));
  ASSERT_TRUE(WaitUntil([&] { return !shown.empty(); }));
  EXPECT_EQ(shown[0], u"Situation1");
  EXPECT_EQ(lastArchive.GetCount(), 7);
  const KxString send1237 = KxString(u"send1237 Situation2 ") + folder.KxFile("sit.kxfx");
  EXPECT_TRUE(client.ExecuteReporterCommand(send1237, nullptr));
  ASSERT_TRUE(WaitUntil([&] { return !updated.empty(); }));
  EXPECT_EQ(updated[0], u"Situation2");

  // The builder exits: the link is down, and the next command starts it again.
  EXPECT_TRUE(client.ExecuteReporterCommand(KxString(u"exit"), nullptr));
  ASSERT_TRUE(WaitUntil([&] { return exited == 1; }));
  EXPECT_FALSE(client.IsConnected());
  EXPECT_TRUE(client.ExecuteReporterCommand(KxString(u"again"), nullptr));
  EXPECT_EQ(launched, 2);
}

TEST_F(ReporterClientTest, BuilderThatDoesNotEchoTheTokenIsRefused)
{
  ASSERT_TRUE(reportertest::InstallFakeReporter(Program()));
  reportertest::FakeReporterEnvironment environment(folder.File("log.bin"), nullptr, true);
  KxQReporterClientInterface client(&proxy);
  client.SetProgramFolder(TempFolder::ToKx(Program()));
  int launched = 0;
  QObject::connect(&client, &KxQReporterClientInterface::signalReporterLaunched,
                   [&] { launched++; });
  EXPECT_FALSE(client.Connect(nullptr));
  EXPECT_EQ(launched, 0);
  EXPECT_FALSE(client.IsConnected());
  EXPECT_TRUE(proxy.HasInfo(u"Socket connection to Report Builder could not be established ..."));
  int attempts = 0;
  for (const auto& t : proxy.info)
    if (t.rfind(u"Launching Pyxant Report Builder", 0) == 0) {
      attempts++;
      const bool suffixed = t.find(u"...(Attempt number ") != std::u16string::npos;
      EXPECT_EQ(suffixed, attempts > 1);
    }
  EXPECT_EQ(attempts, 4);
  EXPECT_NE(proxy.info.back().find(u"could not be established"), std::u16string::npos);
}

// ---------------------------------------------------------------------------------------
// The packet socket against a server in the test.

TEST_F(ReporterClientTest, SocketAgainstALocalServer)
{
  QTcpServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
  const int port = server.serverPort();
  QTcpSocket* peer = nullptr;
  QObject::connect(&server, &QTcpServer::newConnection,
                   [&] { peer = server.nextPendingConnection(); });

  EXPECT_TRUE(KxQSocket::IsPortInUse(KxString(u"localhost"), port, nullptr, 2000));
  ASSERT_TRUE(WaitUntil([&] { return peer != nullptr; }));
  peer = nullptr;

  RecordingProxy socketProxy;
  KxQSocket socket(&socketProxy);
  int signalled = 0;
  QObject::connect(&socket, &KxQSocket::signalPacketReceived,
                   [&](KxQSocket*, const KxQCSDataPacket*) { signalled++; });
  ASSERT_TRUE(socket.Connect(KxString(u"127.0.0.1"), port, 5000));
  EXPECT_TRUE(socket.IsConnected());
  EXPECT_EQ(socketProxy.info.at(0),
            std::u16string(~KxString::Formatted(u"Trying to connect to the server %s:%d...\n",
                                                u"127.0.0.1", port)));
  ASSERT_TRUE(WaitUntil([&] { return peer != nullptr; }));

  // No answer: the receive times out.
  KxQCSDataPacket command;
  command.SetKind(2);
  command.SetID(9003);
  ASSERT_TRUE(socket.SendCommand(command));
  EXPECT_FALSE(socket.SendCommand(command));  // one outstanding command
  KxQCSDataPacket answer;
  EXPECT_FALSE(socket.ReceivePacket(answer, 200));
  EXPECT_EQ(socket.GetErrorCode(true), KX_ERR_CONNECTION_TIMEOUT);

  // A packet split over two writes arrives whole. The one before it came while nobody
  // was receiving: it is only signalled.
  KxQCSDataPacket other, ack;
  other.SetKind(1235);
  ack.SetKind(1234);
  ack.SetID(1);
  ack.AddText(KxString(u"reply"));
  KxUbyteArray wire;
  other.Serialize(wire);
  ack.Serialize(wire);
  peer->write(reinterpret_cast<const char*>(wire.GetData()), 40);
  peer->flush();
  qttest::ProcessFor(50);
  EXPECT_EQ(signalled, 1);
  peer->write(reinterpret_cast<const char*>(wire.GetData()) + 40, wire.GetCount() - 40);
  peer->flush();
  ASSERT_TRUE(socket.ReceivePacket(answer, 5000));
  EXPECT_EQ(answer.GetKind(), 1234);
  KxString text;
  ASSERT_TRUE(answer.ReadText(text));
  EXPECT_EQ(std::u16string(~text), u"reply");
  EXPECT_EQ(signalled, 2);

  // Bytes that are no packet end the link with 10008.
  peer->write("this is not a packet, but long enough to hold a header");
  peer->flush();
  EXPECT_FALSE(socket.ReceivePacket(answer, 5000));
  EXPECT_EQ(socket.GetErrorCode(true), KX_ERR_SOCKET_READ);
  EXPECT_FALSE(socket.IsConnected());

  // Nothing listens any more: the test connection fails.
  server.close();
  delete peer;
  EXPECT_FALSE(KxQSocket::IsPortInUse(KxString(u"localhost"), port, nullptr, 2000));
}
