// The cloud upload of the active view: the upload id dialog, the helper program's road
// with a fake helper, and the direct road against a web server on the loopback address.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDesktopServices>
#include <QSignalSpy>
#include <QTextBrowser>
#include <QUrl>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "AppKxFFixture.h"
#include "AppTestSupport.h"
#include "KxQStatusBar.h"
#include "KxString.h"
#include "MqCloudUploadDialogs.h"
#include "MqMainWindow.h"
#include "MqSettings.h"
#include "MqUILink.h"
#include "WebTestSupport.h"

namespace {

// While it lives, the upload's dialogs are answered: the id dialog gets `id` (or is
// cancelled when `id` is null) and every result page is recorded and closed.
class CloudDialogAnswerer {
 public:
  // The timer polls every 20 ms instead of firing once, so one object can answer the id dialog and
  // then the result page. It needs a running event loop. `id` is kept as a pointer, so the text
  // must outlive the object.
  explicit CloudDialogAnswerer(const char* id)
  {
    m_timer.setInterval(20);
    QObject::connect(&m_timer, &QTimer::timeout, [this, id]() {
      QWidget* modal = QApplication::activeModalWidget();
      // Modal widgets of other classes are left alone.
      if (auto* ask = qobject_cast<EnterUploadIDDialog*>(modal)) {
        asked++;
        if (!id) {
          // The request is already counted at this point, so a cancelled dialog still shows up in
          // `asked`.
          ask->reject();
          return;
        }
        ask->GetLineEdit()->setText(QString::fromUtf8(id));
        ask->accept();
      } else if (auto* result = qobject_cast<UploadResultDialog*>(modal)) {
        // Both forms are read before the dialog is accepted and may go away. The plain text gives
        // the wording; the rich text keeps the link targets.
        pages.push_back(result->GetBrowser()->toPlainText().toStdString());
        links.push_back(result->GetBrowser()->toHtml().toStdString());
        result->accept();
      }
    });
    m_timer.start();
  }
  int asked = 0;
  std::vector<std::string> pages;  // as plain text
  std::vector<std::string> links;  // as rich text

 private:
  QTimer m_timer;
};

// Each test gets its own program folder, empty until InstallHelper puts a fake helper there, and
// its own main window. A test that never calls InstallHelper therefore sees a failed launch.
class CloudUploadTest : public apptest::AppTest {
 protected:
  void SetUp() override
  {
    m_program = std::make_unique<apptest::ScratchFolder>();
    MqApplication::SetProgramFolderForTests(apptest::Kx(m_program->Path() + "/"));
    App()->GetUILink()->SetShowDialogs(false);
    m_window = std::make_unique<MqMainWindow>(nullptr);
    // The application gets a bare pointer while m_window keeps ownership, so TearDown clears the
    // main widget before it destroys the window.
    App()->SetMainWidget(m_window.get());
  }
  void TearDown() override
  {
    App()->SetMainWidget(nullptr);
    m_window.reset();
    // Settings outlive a test. An address or id left behind would break the tests that count on
    // neither being set.
    for (const char* key : {"TarvolkCloud/URL", "TarvolkCloud/UploadId"})
      App()->GetSettings()->RemoveEntry(KxString(key));
    App()->GetUILink()->SetShowDialogs(true);
    MqApplication::SetProgramFolderForTests(KxString(u""));
    App()->GetProgramFolder(true);
  }
  // A project whose active case shows the model under the file name `name`.
  void OpenModel(const std::string& name)
  {
    ASSERT_TRUE(apptest::WriteText(m_model.File(name), apptest::SevenStateTwoPartKxF()));
    // A failed ASSERT leaves only this method; the calling test goes on.
    ASSERT_TRUE(App()->OpenAnalysisFile(apptest::Kx(m_model.File(name)), KxString(u""), 0));
  }
  static void SetSetting(const char* key, const std::string& value)
  {
    App()->GetSettings()->WriteString(KxString(key), apptest::Kx(value));
  }
  static std::string Setting(const char* key)
  {
    KxString value;
    App()->GetSettings()->ReadString(KxString(key), value);
    return apptest::Utf8(value);
  }
  // A helper program that records its arguments and input and then prints `output`.
  void InstallHelper(const std::string& output, const std::string& last = "")
  {
    const std::string folder = m_program->File("Trelvash");
    // An existing folder is no error, and the streams below truncate their files, so a test can
    // install one helper after another.
    std::filesystem::create_directory(folder);
    // The output goes into a file of its own and is printed with cat, so semicolons, hash signs
    // and carriage returns reach the program without shell quoting.
    std::ofstream(m_program->File("Trelvash/output.txt")) << output;
    const std::string helper = folder + "/Trelvash";
    // The script writes one argument per line and the first input line to files named without a
    // path, so they land beside it only if it is started in its own folder. `last` runs after the
    // output is printed; "sleep 2" there keeps the helper alive.
    std::ofstream(helper) << "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > args.txt\n"
                             "head -n 1 > input.txt\ncat output.txt\n"
                          << last << "\n";
    // The script cannot be started without the execute bit. The stream above was a temporary, so
    // the file is already closed.
    chmod(helper.c_str(), 0700);
  }
  std::string HelperFile(const char* name) const
  {
    // A file that was never written reads as empty text, which is how a test tells that the helper
    // did not run.
    std::ifstream in(m_program->File(std::string("Trelvash/") + name));
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Runs the slot with stdout and stderr captured; what they received.
  template <class Slot>
  std::string RunCaptured(Slot slot, const std::function<bool()>& done, int ms = 10000)
  {
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    (m_window.get()->*slot)();
    // Runs until `done` holds or the time is up. With a `done` that is true at once, only what the
    // slot itself writes is caught.
    apptest::WaitFor(done, ms);
    // Standard output comes first and errors after it, so the order between the two streams is
    // lost.
    const std::string out = ::testing::internal::GetCapturedStdout();
    return out + ::testing::internal::GetCapturedStderr();
  }

  apptest::ScratchFolder m_model;
  std::unique_ptr<apptest::ScratchFolder> m_program;
  std::unique_ptr<MqMainWindow> m_window;
};

TEST_F(CloudUploadTest, TheIdIsAskedForAndKeptOnlyWhenLongEnough)
{
  OpenModel("seven.kxf");
  // Nothing is contacted here; the fake helper only records the address it is given.
  SetSetting("TarvolkCloud/URL", "http://127.0.0.1:9");
  InstallHelper("#SUCCESS;https://cloud.example/v/k\n");
  // A null entry cancels the dialog and "x" is too short; "ab" further down is accepted, so two
  // characters are enough. The cast gives both list elements the same type, which the braced list
  // needs.
  for (const char* entry : {static_cast<const char*>(nullptr), "x"}) {
    CloudDialogAnswerer answer(entry);
    RunCaptured(&MqMainWindow::slotFileTrelvashHttps, [] { return true; });
    EXPECT_EQ(answer.asked, 1) << (entry ? entry : "cancelled");
  }
  EXPECT_EQ(Setting("TarvolkCloud/UploadId"), "");
  EXPECT_FALSE(m_window->IsCloudUploadBusy());
  // Neither attempt got as far as starting the helper.
  EXPECT_TRUE(HelperFile("args.txt").empty());

  CloudDialogAnswerer answer("ab");
  RunCaptured(&MqMainWindow::slotFileTrelvashHttps, [&answer] { return !answer.pages.empty(); });
  EXPECT_EQ(answer.asked, 1);
  EXPECT_EQ(Setting("TarvolkCloud/UploadId"), "ab");
  // The settings file now holds the upload id, so only its owner may read or write it. The mask
  // drops the file type bits from the mode.
  struct stat status {};
  ASSERT_EQ(stat(App()->GetSettings()->fileName().toUtf8().constData(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  // The id travels on the helper's input, not on its command line.
  EXPECT_EQ(HelperFile("input.txt"), "ab\n");
  const std::string args = HelperFile("args.txt");
  EXPECT_EQ(args.find("ab\n"), std::string::npos) << args;
  // rfind from position 0 finds the text only at the very start, so this is a prefix test. A "-"
  // stands where the id would be, and the model's path that follows is left out of the comparison.
  EXPECT_EQ(args.rfind("-url\nhttp://127.0.0.1:9\n-uploadId\n-\n-uploadApp\nPyxant Quarn (10.2.6)\n"
                       "-caseName\nseven.kxf\n",
                       0),
            0u)
      << args;
}

TEST_F(CloudUploadTest, HelperOutputDecidesThePage)
{
  OpenModel("seven.kxf");
  SetSetting("TarvolkCloud/URL", "https://cloud.tarvolk.example");
  // With an id stored, no dialog asks for one, so the answerers below only close result pages.
  SetSetting("TarvolkCloud/UploadId", "id-1");
  // The first case mixes line endings and has an "#INFO" line that contains "#SUCCESS"; only the
  // line that starts with "#SUCCESS" may end the upload and supply the link.
  const struct {
    const char* output;
    const char* page;  // plain text of the result page
    const char* said;  // written to the command window
  } cases[] = {
      {"#PROGRESS;42.9\r\n#PROGRESS;50\n#INFO;#SUCCESS;x\n#SUCCESS;https://cloud.example/v/k\n",
       "Upload Successful\nClick https://cloud.example/v/k to see your uploaded model.\nThe link "
       "to the model is:\nhttps://cloud.example/v/k",
       "#SUCCESS;https://cloud.example/v/k"},
      {"#FAIL\n", "Upload Failed\nAn illegal upload ID was provided.", "#FAIL"},
      {"#ERROR;boom\n", "Upload Failed\nInternal server error.", "#ERROR;boom"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output);
    InstallHelper(c.output);
    CloudDialogAnswerer answer("unused");
    const std::string said = RunCaptured(&MqMainWindow::slotFileTrelvashHttps,
                                         [&answer] { return !answer.pages.empty(); });
    ASSERT_EQ(answer.pages.size(), 1u);
    EXPECT_EQ(answer.pages[0], c.page);
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
    EXPECT_FALSE(m_window->IsCloudUploadBusy());
    // The exported model is gone with the upload.
    const std::string args = HelperFile("args.txt");
    // Takes the last argument, the model's path. The search starts at size - 2 to skip the final
    // line feed: for "a\nbc\n" it starts at 3, finds the one at 1 and returns "bc\n".
    const std::string model = args.substr(args.rfind('\n', args.size() - 2) + 1);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(model).trimmed())) << model;
    // Makes the check above meaningful, since a wrongly cut string would not name an existing file
    // either.
    EXPECT_NE(model.find(".kxfx"), std::string::npos) << model;
  }
  // "#INFO" first is information only; progress fractions are cut off.
  InstallHelper("#PROGRESS;42.9\n#INFO;#SUCCESS;x\n", "sleep 2");
  CloudDialogAnswerer none("unused");
  // The limit of 1.5 seconds is shorter than the helper's two-second sleep, so the busy state is
  // checked while the helper still runs.
  std::string said = RunCaptured(
      &MqMainWindow::slotFileTrelvashHttps,
      [this] { return m_window->GetStatusBar()->GetProgressBar()->value() == 42; }, 1500);
  EXPECT_TRUE(none.pages.empty());
  EXPECT_NE(said.find("#INFO;#SUCCESS;x"), std::string::npos) << said;
  EXPECT_TRUE(m_window->IsCloudUploadBusy());
  EXPECT_EQ(m_window->GetStatusBar()->GetProgressBar()->value(), 42);
  // Ending without a final line ends the upload with an error.
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  // RunCaptured has ended its own capture, so a new one was started for the message that comes
  // when the helper exits.
  apptest::WaitFor([this] { return !m_window->IsCloudUploadBusy(); });
  said = ::testing::internal::GetCapturedStdout();
  said += ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(m_window->IsCloudUploadBusy());
  EXPECT_NE(said.find("ended without a result"), std::string::npos) << said;
}

TEST_F(CloudUploadTest, AMissingHelperOrServerStopsWithAnError)
{
  OpenModel("seven.kxf");
  SetSetting("TarvolkCloud/UploadId", "id-1");
  // Each step removes one obstacle and meets the next: no address, then an address that is not
  // https, then a helper that is not installed.
  std::string said = RunCaptured(&MqMainWindow::slotFileTrelvashHttps, [] { return true; });
  EXPECT_NE(said.find("No TarvolkCloud address is set"), std::string::npos) << said;
  // Plain http to a named host is refused, whereas the direct upload test passes this slot with
  // its server on the loopback address.
  SetSetting("TarvolkCloud/URL", "http://cloud.tarvolk.example");
  said = RunCaptured(&MqMainWindow::slotFileTrelvashHttp, [] { return true; });
  EXPECT_NE(said.find("must be an https address"), std::string::npos) << said;
  SetSetting("TarvolkCloud/URL", "https://cloud.tarvolk.example");
  said = RunCaptured(&MqMainWindow::slotFileTrelvashHttps, [] { return true; });
  EXPECT_NE(said.find("Error launching Trelvash Helper Application.\nApp: " + m_program->Path() +
                      "/Trelvash/Trelvash"),
            std::string::npos)
      << said;
  EXPECT_FALSE(m_window->IsCloudUploadBusy());
}

TEST_F(CloudUploadTest, TheDirectRoadPostsTheModelAndReadsTheReply)
{
  apptest::ScratchFolder site;
  apptest::FakeWebServer server(site.Path());
  // Port 0 means the server did not start; its log is printed with the failure.
  ASSERT_NE(server.Port(), 0) << server.StartLog();
  // The name holds a space, an ampersand, a literal "%20" and a non-ASCII letter, each of which
  // must survive the query string. The percent sign is itself encoded, so "%20" arrives as "%2520"
  // and the letter as "%C3%BC".
  OpenModel("A B&C%20\xc3\xbc.kxf");
  SetSetting("TarvolkCloud/URL", server.Url());
  SetSetting("TarvolkCloud/UploadId", "id&x y");
  // A 200 reply without a modelKey still counts as success and gives a link that ends in "/v/".
  const struct {
    int status;
    const char* reply;
    const char* page;
  } cases[] = {
      {200, "{\"modelKey\": \"abc123\"}", "/v/abc123"},
      {200, "{}", "/v/"},
      {400, "", "Upload Failed\nAn illegal upload ID was provided."},
      {500, "", "Upload Failed\nInternal server error."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    // Clearing the log leaves only the current case's request, so after the loop it holds just the
    // last one.
    std::filesystem::remove(site.File("requests.log"));
    // The server takes its status and reply from these files, so both are written and closed
    // before the slot runs.
    std::ofstream(site.File("post_status")) << c.status;
    std::ofstream(site.File("post_reply")) << c.reply;
    CloudDialogAnswerer answer("unused");
    RunCaptured(&MqMainWindow::slotFileTrelvashHttp, [&answer] { return !answer.pages.empty(); });
    ASSERT_EQ(answer.pages.size(), 1u);
    if (c.status == 200) {
      EXPECT_NE(answer.pages[0].find("The link to the model is:\n" + server.Url() + c.page),
                std::string::npos)
          << answer.pages[0];
      // The closing quote pins the end of the address. The text check alone would accept "/v/"
      // followed by anything.
      EXPECT_NE(answer.links[0].find("href=\"" + server.Url() + c.page + "\""), std::string::npos);
    } else {
      EXPECT_EQ(answer.pages[0], c.page);
    }
    EXPECT_FALSE(m_window->IsCloudUploadBusy());
  }
  std::ifstream in(site.File("requests.log"), std::ios::binary);
  // The extra parentheses keep this from being read as a function declaration.
  const std::string request((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(request.find("POST /api/v1/models_force_http?uploadId=id%26x%20y&uploadApp=Pyxant%20"
                         "Quarn%20%2810.2.6%29&name=A%20B%26C%2520%C3%BC.kxf HTTP/1.1\r\n"),
            std::string::npos)
      << request.substr(0, 300);
  // The server's record ends header lines with a bare line feed.
  EXPECT_NE(request.find("Content-Type: multipart/form-data; "
                         "boundary=boundary_Pyxant89906a4aJn1kvlAG52SFG2AD\n"),
            std::string::npos);
  // The blank line ends the request headers and the first boundary follows. "PK" is how a zip
  // archive begins, so the model is sent packed and unencoded.
  const std::string head =
      "\n\n--boundary_Pyxant89906a4aJn1kvlAG52SFG2AD\r\nContent-Disposition: form-data; "
      "name=\"kxfx\"; filename=\"upload.kxfx\"\r\nContent-Type: application/octet-stream\r\n\r\nPK";
  EXPECT_NE(request.find(head), std::string::npos);
  const std::string tail = "\r\n--boundary_Pyxant89906a4aJn1kvlAG52SFG2AD--\r\n\n";
  // Stops here on a short record; otherwise the unsigned subtraction below would wrap around and
  // substr would throw.
  ASSERT_GE(request.size(), tail.size());
  EXPECT_EQ(request.substr(request.size() - tail.size()), tail);
}

TEST_F(CloudUploadTest, OnlyWebLinksOfThePagesOpen)
{
  // The browser stands in for the desktop: a link that is let through calls its setSource, and the
  // spy counts the change.
  QTextBrowser recorder;
  QSignalSpy opened(&recorder, &QTextBrowser::sourceChanged);
  // The file and javascript schemes are redirected too, so a link wrongly let through would be
  // recorded instead of opened.
  for (const char* scheme : {"https", "http", "file", "javascript"})
    QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &recorder, "setSource");
  for (const char* link : {"https://cloud.example/v/k", "file:///etc/passwd", "javascript:x()",
                           "http://cloud.example/profile"})
    m_window->slotCC_linkClicked(QUrl(QString::fromLatin1(link)));
  // The handlers are global and point at the local recorder, so they are removed before it goes
  // out of scope.
  for (const char* scheme : {"https", "http", "file", "javascript"})
    QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
  // Two of the four links get through, in the order they were clicked.
  ASSERT_EQ(opened.size(), 2);
  EXPECT_EQ(opened[0][0].toUrl().toString().toStdString(), "https://cloud.example/v/k");
  EXPECT_EQ(opened[1][0].toUrl().toString().toStdString(), "http://cloud.example/profile");
  // The id dialog's page names the server's two pages, escaped.
  const std::string page =
      EnterUploadIDDialog::GetPage(QStringLiteral("https://c.example/<x>")).toStdString();
  // The angle brackets of the address must appear as entities, or "<x>" would become markup in the
  // page.
  EXPECT_NE(page.find("<a href=\"https://c.example/&lt;x&gt;/profile\">"), std::string::npos)
      << page;
  EXPECT_NE(page.find("/signup</a> for a free account."), std::string::npos) << page;
}

}  // namespace
