// Remote analysis against a visualization server in the test: connection, the metadata
// request and what the project looks like after each way out.
#include <gtest/gtest.h>

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <string>

#include "AppTestSupport.h"
#include "SettingsSnapshot.h"
#include "KxArray.h"
#include "KxCSVInterface.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxQCSDataPacket.h"
#include "KxString.h"
#include "MqApplication.h"
#include "MqDataManager.h"
#include "MqGlobals.h"
#include "MqSettings.h"
#include "MqViewCaseManager.h"

namespace {

using apptest::AppTest;
using apptest::Utf8;

// Answers connection tests, and metadata requests with `replyID` (none when -1).
class FakeVisualizationServer {
 public:
  // Port 0 makes the system choose a free port, so the test does not depend on a fixed one being
  // free; Port() tells which it was. The answers come from Qt signals, so the event loop has to
  // run while the client waits.
  explicit FakeVisualizationServer(int replyID) : m_replyID(replyID)
  {
    m_server.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
      QTcpSocket* socket = m_server.nextPendingConnection();
      QObject::connect(socket, &QTcpSocket::readyRead, [this, socket] { Read(socket); });
    });
  }
  int Port() const { return m_server.serverPort(); }

 private:
  void Read(QTcpSocket* socket)
  {
    // TCP may deliver a packet in pieces or several at once. The bytes gather here, the loop takes
    // out each whole packet, and an unfinished rest waits in the buffer for the next readyRead.
    m_buffer += socket->readAll();
    for (;;) {
      KxQCSDataPacket packet;
      int consumed = 0;
      bool needMore = false;
      if (!KxQCSDataPacket::Deserialize(
              reinterpret_cast<const unsigned char*>(m_buffer.constData()), m_buffer.size(), packet,
              &consumed, &needMore))
        return;
      // The packet is taken out before its kind is looked at; otherwise the continue below would
      // read the same one again without end.
      m_buffer.remove(0, consumed);
      KxQCSDataPacket answer;
      if (packet.GetKind() == 1) {
        answer.SetKind(1);
      } else if (packet.GetKind() == KxCSVInterface::kMetaDataRequest && m_replyID >= 0) {
        answer.SetKind(KxCSVInterface::kMetaDataReply);
        // Reply IDs 0 and 1 carry the same body, so the ID alone makes the difference between the
        // failed and the filled metadata in the tests below.
        answer.SetID(m_replyID);
        answer.SetFlags(KxQCSDataPacket::kFlagTyped);
        answer.AddText(KxString(u"Remote run"));
        // The count has to match the entries after it: state 1 with value 0.0 and state 2 with
        // value 0.5. The scalar results follow in the same way, a count of 1 and then ID 7 with
        // its name.
        answer.AddInt(2);
        for (int s = 0; s < 2; s++) {
          answer.AddInt(s + 1);
          answer.AddText(KxString::Formatted(u"State %d", s + 1));
          answer.AddFloat(0.5f * s);
        }
        answer.AddInt(1);
        answer.AddInt(7);
        answer.AddText(KxString(u"Pressure"));
      } else {
        continue;
      }
      KxUbyteArray wire;
      answer.Serialize(wire);
      socket->write(reinterpret_cast<const char*>(wire.GetData()), wire.GetCount());
    }
  }

  QTcpServer m_server;
  QByteArray m_buffer;
  int m_replyID;
};

class ApplicationRemoteTest : public AppTest {
 protected:
  // Done here and not at the end of a test, so that a failed ASSERT does not leave the project
  // open for the next one.
  void TearDown() override { App()->CloseProject(); }
  static int NumCases()
  {
    // -1 tells a missing manager from one that holds no cases.
    return App()->GetFrameSetManager() ? App()->GetFrameSetManager()->GetNumFrameSets() : -1;
  }
};

}  // namespace

TEST_F(ApplicationRemoteTest, UnreachableHostLeavesTheProject)
{
  ASSERT_EQ(Run("project new"), 256);
  MqProject* before = App()->GetProject();
  int port = 0;
  {
    // The listener only finds a port number. It closes at the end of the block, so nothing listens
    // on that port when the client tries it.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost, 0);
    port = closed.serverPort();
  }
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(App()->OpenRemoteAnalysis(KxString(u"127.0.0.1"), unsigned(port)));
  const std::string out =
      ::testing::internal::GetCapturedStdout() + ::testing::internal::GetCapturedStderr();
  // The same pointer as before means the failed connection did not replace the project.
  EXPECT_EQ(App()->GetProject(), before);
  EXPECT_NE(out.find("Error connecting to server"), std::string::npos) << out;
}

TEST_F(ApplicationRemoteTest, FailedMetadataLeavesANewProjectWithFourCases)
{
  FakeVisualizationServer server(0);
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  // The connection itself succeeds here and the metadata reply fails, so the new project with its
  // four cases is already there while no database has been added.
  EXPECT_FALSE(App()->OpenRemoteAnalysis(KxString(u"localhost"), unsigned(server.Port())));
  const std::string out =
      ::testing::internal::GetCapturedStdout() + ::testing::internal::GetCapturedStderr();
  EXPECT_NE(out.find("The server could not send the metadata"), std::string::npos) << out;
  ASSERT_NE(App()->GetProject(), nullptr);
  EXPECT_EQ(NumCases(), 4);
  EXPECT_EQ(App()->GetDataManager()->GetNumDatabases(), 0);
}

TEST_F(ApplicationRemoteTest, MetadataFillsTheRemoteDatabase)
{
  FakeVisualizationServer server(1);
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  // The return value is left unchecked; the test looks at the database that the metadata reply
  // filled.
  App()->OpenRemoteAnalysis(KxString(u"localhost"), unsigned(server.Port()));
  ::testing::internal::GetCapturedStdout();
  ::testing::internal::GetCapturedStderr();
  ASSERT_EQ(App()->GetDataManager()->GetNumDatabases(), 1);
  KxDatabase* database = App()->GetDataManager()->GetDatabaseAt(0);
  EXPECT_EQ(Utf8(database->GetName()), "Remote Analysis");
  EXPECT_EQ(database->GetMetaData()->GetNumStates(), 2);
  EXPECT_EQ(database->GetMetaData()->GetNumScalarResults(), 1);
  EXPECT_EQ(Utf8(database->GetMetaData()->GetAnalysisTitle()), "Remote run");
}

// The command connects to the server the connection dialog remembers; a port that is
// unset or does not fit 16 bits connects nowhere (70000 would otherwise reach 4464).
TEST_F(ApplicationRemoteTest, CommandConnectsToTheRememberedServer)
{
  FakeVisualizationServer server(1);
  // The snapshot has to come before the remove below, or it would be taken from settings already
  // emptied.
  apptest::SettingsSnapshot kept(MqGetSettings());
  MqSettings* settings = MqGetSettings();
  settings->remove(QStringLiteral("RemoteAnalysis"));
  ASSERT_EQ(Run("project new"), 256);
  MqProject* before = App()->GetProject();
  // The unset row must come first, since the later rows write the key. The last row keeps the
  // running server's port in its low 16 bits, so a port cut to 16 bits would connect and fail the
  // test.
  const struct {
    const char* what;
    int port;  // 0: unset
  } refused[] = {{"unset", 0}, {"negative", -1}, {"beyond 16 bits", 65536 + server.Port()}};
  for (const auto& c : refused) {
    if (c.port) settings->WriteInt(KxString(u"RemoteAnalysis/ServerPort"), c.port);
    std::string out, err;
    // Run gives 256 for a command that succeeded; a refused connection has to stay below that.
    EXPECT_LT(Run("internal openremote", &out, &err), 256) << c.what;
    EXPECT_NE(out.find("Connecting to remote server..."), std::string::npos) << c.what;
    EXPECT_NE(err.find("Error connecting to server"), std::string::npos) << c.what << err;
    EXPECT_EQ(App()->GetProject(), before) << c.what;
  }

  // The host is stored only now, so the refused rounds above ran with no remembered host.
  settings->WriteString(KxString(u"RemoteAnalysis/ServerHost"), KxString(u"localhost"));
  settings->WriteInt(KxString(u"RemoteAnalysis/ServerPort"), server.Port());
  std::string out;
  EXPECT_EQ(Run("internal openremote", &out), 256);
  EXPECT_NE(out.find("Connect to server: localhost on port " + std::to_string(server.Port())),
            std::string::npos)
      << out;
  ASSERT_EQ(App()->GetDataManager()->GetNumDatabases(), 1);
  EXPECT_EQ(Utf8(App()->GetDataManager()->GetDatabaseAt(0)->GetName()), "Remote Analysis");
}
