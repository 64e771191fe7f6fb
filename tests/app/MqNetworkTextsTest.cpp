// The texts of the update site, the cloud service and the upload helper, read and written.
#include <gtest/gtest.h>

#include <QUrl>
#include <string>

#include "MqNetworkTexts.h"

namespace {

// Each row is parsed into a fresh record and compared field by field only when the status is kOk,
// so the zeros and false in the blank and malformed rows are never checked.
TEST(NetworkTextsTest, VersionFiles)
{
  // The first line must read major.minor-build, with outer blanks and CR dropped; the second is
  // the file name and may be missing. Input of nothing but white space is kBlank, not kMalformed.
  // The eleven-digit major number does not fit a 32-bit int and has to be refused, not wrapped.
  const struct {
    const char* bytes;
    MqVersionFileStatus status;
    int major, minor, build;
    const char* name;
    bool newer;  // than 10.2-06
  } cases[] = {
      {"10.2-06\nPyxQuarn-10.2.run\n", MqVersionFileStatus::kOk, 10, 2, 6, "PyxQuarn-10.2.run",
       false},
      {"  10.3-00 \r\n  upgrade.sh  \n", MqVersionFileStatus::kOk, 10, 3, 0, "upgrade.sh", true},
      {"10.2-07", MqVersionFileStatus::kOk, 10, 2, 7, "", true},
      {"11.0-00\nx", MqVersionFileStatus::kOk, 11, 0, 0, "x", true},
      {"10.1-07\nold", MqVersionFileStatus::kOk, 10, 1, 7, "old", false},
      {"9.9-99\nold", MqVersionFileStatus::kOk, 9, 9, 99, "old", false},
      {"", MqVersionFileStatus::kBlank, 0, 0, 0, "", false},
      {" \n\t\n", MqVersionFileStatus::kBlank, 0, 0, 0, "", false},
      {"version 10.3\nfile", MqVersionFileStatus::kMalformed, 0, 0, 0, "", false},
      {"10.3\nfile", MqVersionFileStatus::kMalformed, 0, 0, 0, "", false},
      {"99999999999.0-0\nfile", MqVersionFileStatus::kMalformed, 0, 0, 0, "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    MqVersionInfo info;
    // A wrong status ends the whole test, so the rows after it are not tried.
    ASSERT_EQ(MqParseVersionFile(QByteArray(c.bytes), info), c.status);
    if (c.status != MqVersionFileStatus::kOk) continue;
    EXPECT_EQ(info.major, c.major);
    EXPECT_EQ(info.minor, c.minor);
    EXPECT_EQ(info.build, c.build);
    EXPECT_EQ(info.fileName.toStdString(), c.name);
    // Major decides before minor and minor before build: 11.0-00 is newer despite its smaller
    // minor, 10.1-07 is older despite its larger build. The equal version 10.2-06 does not count
    // as newer.
    EXPECT_EQ(MqIsNewerVersion(info, 10, 2, 6), c.newer);
  }
}

TEST(NetworkTextsTest, DownloadNamesAreBaseNamesOnly)
{
  // The last name is the exception in this list: two dots in a row are refused even inside a plain
  // name, while single dots and hyphens pass.
  for (const char* name : {"upgrade.sh", "PyxQuarn-10.3.run", "a..b"})
    EXPECT_EQ(MqIsSafeDownloadName(QString::fromLatin1(name)), std::string(name) != "a..b") << name;
  for (const char* name : {"", ".", "..", "../x", "dir/x", "/etc/passwd", "a\\b", "x\ny"})
    EXPECT_FALSE(MqIsSafeDownloadName(QString::fromLatin1(name))) << name;
}

TEST(NetworkTextsTest, ServersAreHttpsOrLoopback)
{
  // Plain http passes only for the loopback hosts, whatever the port. Scheme and host both count:
  // ftp is refused even on 127.0.0.1.
  const struct {
    const char* url;
    bool allowed;
  } cases[] = {{"https://updates.example.org/pyx/", true},
               {"http://127.0.0.1:8080/", true},
               {"http://localhost/x", true},
               {"http://[::1]:9/", true},
               {"http://updates.example.org/", false},
               {"ftp://127.0.0.1/", false},
               {"file:///tmp/", false},
               {"", false}};
  for (const auto& c : cases) EXPECT_EQ(MqIsAllowedServerUrl(QUrl(c.url)), c.allowed) << c.url;
  EXPECT_TRUE(MqIsWebLink(QStringLiteral("https://cloud.example/v/1")));
  EXPECT_FALSE(MqIsWebLink(QStringLiteral("javascript:alert(1)")));
  EXPECT_FALSE(MqIsWebLink(QStringLiteral("file:///etc/passwd")));
}

TEST(NetworkTextsTest, QueryValuesAreFullyEncoded)
{
  // Encoding works on the UTF-8 bytes, so one umlaut becomes two escapes. A percent sign is
  // encoded again ("%20" gives "%2520"), and the underscore is escaped although '-', '.' and '~'
  // stay. The literal with \x9f is split because a following 'e' would be read as another hex
  // digit.
  const struct {
    const char* value;
    const char* encoded;
  } cases[] = {{"A B&C", "A%20B%26C"},
               {"%20", "%2520"},
               {"a_b-c.d~e", "a%5Fb-c.d~e"},
               {"x\r\ny", "x%0D%0Ay"},
               {"Gr\xc3\xbc\xc3\x9f"
                "e",
                "Gr%C3%BC%C3%9Fe"},
               {"!#$'()*+,/:;<=>?@[]|\"",
                "%21%23%24%27%28%29%2A%2B%2C%2F%3A%3B%3C%3D%3E%3F%40%5B%5D%7C%22"}};
  for (const auto& c : cases)
    EXPECT_EQ(MqEncodeQueryValue(QString::fromUtf8(c.value)).toStdString(), c.encoded) << c.value;
}

TEST(NetworkTextsTest, ModelKeyOfAReply)
{
  // The key name is case-sensitive and blanks after the colon are optional. A missing, empty or
  // unterminated value gives an empty key.
  const struct {
    const char* reply;
    const char* key;
  } cases[] = {{"{\"modelKey\": \"abc123\", \"x\": 1}", "abc123"},
               {"{\"modelKey\":\"k\"}", "k"},
               {"{\"modelkey\": \"abc\"}", ""},
               {"{\"modelKey\": \"\"}", ""},
               {"{\"modelKey\": \"open", ""},
               {"\"modelKey\"", ""},
               {"", ""}};
  for (const auto& c : cases)
    EXPECT_EQ(MqFindModelKey(QString::fromLatin1(c.reply)).toStdString(), c.key) << c.reply;
}

TEST(NetworkTextsTest, HelperOutputLines)
{
  // Twelve lines here are not empty, yet eleven entries are expected: ";;" and "nothing here"
  // together leave a single kNone entry, and the empty line leaves none.
  const std::vector<MqUploadHelperLine> lines = MqParseUploadHelperOutput(QStringLiteral(
      "#PROGRESS;42.9\r\n#PROGRESS;50\n\n#PROGRESS\n#PROGRESS;abc\n#PROGRESS;1e300\n"
      "#INFO;#SUCCESS;http://x\n;;\nnothing here\n#SUCCESS;https://cloud.example/v/k\n"
      "#FAIL\n#ERROR;whatever\nxx#ERROR;y\n"));
  // The loop and the checks below index by position, so a different count must stop the test here.
  ASSERT_EQ(lines.size(), 11u);
  const struct {
    bool hasProgress;
    int progress;
    MqUploadHelperLine::Kind kind;
  } expected[] = {{true, 42, MqUploadHelperLine::kNone},  {true, 50, MqUploadHelperLine::kNone},
                  {true, 0, MqUploadHelperLine::kNone},   {true, 0, MqUploadHelperLine::kNone},
                  {true, 100, MqUploadHelperLine::kNone}, {false, 0, MqUploadHelperLine::kInfo},
                  {false, 0, MqUploadHelperLine::kNone},  {false, 0, MqUploadHelperLine::kSuccess},
                  {false, 0, MqUploadHelperLine::kFail},  {false, 0, MqUploadHelperLine::kError},
                  {false, 0, MqUploadHelperLine::kError}};
  for (size_t i = 0; i < lines.size(); i++) {
    SCOPED_TRACE(lines[i].text.toStdString());
    EXPECT_EQ(lines[i].hasProgress, expected[i].hasProgress);
    EXPECT_EQ(lines[i].progress, expected[i].progress);
    EXPECT_EQ(lines[i].kind, expected[i].kind);
  }
  EXPECT_EQ(lines[7].link.toStdString(), "https://cloud.example/v/k");
  EXPECT_EQ(lines[5].text.toStdString(), "#INFO;#SUCCESS;http://x");
}

TEST(NetworkTextsTest, ResultPagesEscapeWhatArrives)
{
  const QString link = QStringLiteral("https://cloud.example/v/k");
  EXPECT_EQ(MqUploadResultPage(MqUploadHelperLine::kSuccess, link).toStdString(),
            "<h1>Upload Successful</h1><p>Click <a href=\"https://cloud.example/v/k\"> "
            "https://cloud.example/v/k<a> to see your uploaded model.<p>The link to the model "
            "is:</p><pre>https://cloud.example/v/k</pre>");
  // Text that is no web link is shown escaped and gets no anchor at all, so its quote cannot end
  // an href attribute.
  const std::string hostile =
      MqUploadResultPage(MqUploadHelperLine::kSuccess, QStringLiteral("<b>x</b>\"")).toStdString();
  EXPECT_EQ(hostile.find("<b>"), std::string::npos) << hostile;
  EXPECT_EQ(hostile.find("href"), std::string::npos) << hostile;
  EXPECT_EQ(MqUploadResultPage(MqUploadHelperLine::kFail, QString()).toStdString(),
            "<h1>Upload Failed</h1><p>An illegal upload ID was provided.</p>");
  EXPECT_EQ(MqUploadReplyPage(500, link, QString()).toStdString(),
            "<h1>Upload Failed</h1><p>Internal server error.</p>");
  // The model's address is the server, "/v/" and the key; the server is given without a trailing
  // slash.
  EXPECT_NE(MqUploadReplyPage(200, QStringLiteral("https://s.example"), QStringLiteral("abc123"))
                .indexOf(QLatin1String("<a href=\"https://s.example/v/abc123\">here<a>")),
            -1);
  // A 200 reply without a key still gives a page, whose address ends at "/v/".
  EXPECT_NE(MqUploadReplyPage(200, QStringLiteral("https://s.example"), QString())
                .indexOf(QLatin1String("<pre>https://s.example/v/</pre>")),
            -1);
  // For a redirect status the page is empty, unlike the failure text for 500.
  EXPECT_TRUE(MqUploadReplyPage(302, link, QString()).isEmpty());
}

}  // namespace
