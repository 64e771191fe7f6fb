// The update check against a web server on the loopback address: the version file's
// cases, the question box, and an upgrade that runs only with a good signature.
#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <QByteArray>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTextBrowser>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "AppTestSupport.h"
#include "KxString.h"
#include "MqSettings.h"
#include "MqUpdateDialog.h"
#include "WebTestSupport.h"

namespace {

// An Ed25519 key made for the test: its public half as PEM, and signatures by it.
class UpdateSigningKey {
 public:
  // If the context or its set-up fails, m_key stays null. The OpenSSL free functions accept null,
  // so neither this constructor nor the destructor needs a test for it.
  UpdateSigningKey()
  {
    EVP_PKEY_CTX* context = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
    if (context && EVP_PKEY_keygen_init(context) == 1) EVP_PKEY_keygen(context, &m_key);
    EVP_PKEY_CTX_free(context);
  }
  ~UpdateSigningKey() { EVP_PKEY_free(m_key); }
  QByteArray PublicPem() const
  {
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PUBKEY(bio, m_key);
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    // BIO_get_mem_data gives a pointer into the BIO's own buffer, so the bytes are copied before
    // BIO_free releases them.
    QByteArray pem(data, int(size));
    BIO_free(bio);
    return pem;
  }
  QByteArray Sign(const QByteArray& message) const
  {
    QByteArray signature(64, '\0');
    // Goes in as the room available and comes back as the length written. An Ed25519 signature is
    // 64 bytes long.
    size_t size = 64;
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    // No digest is named because Ed25519 does its own hashing, and OpenSSL refuses one for it. For
    // the same reason the message is signed in one call, not in pieces.
    EVP_DigestSignInit(context, nullptr, nullptr, nullptr, m_key);
    EVP_DigestSign(context, reinterpret_cast<unsigned char*>(signature.data()), &size,
                   reinterpret_cast<const unsigned char*>(message.constData()),
                   size_t(message.size()));
    EVP_MD_CTX_free(context);
    signature.resize(int(size));
    return signature;
  }

 private:
  EVP_PKEY* m_key = nullptr;
};

// Works with two scratch folders: m_site is what the web server offers, m_data stands in for the
// user's data folder, where the dialog puts its downloads. Tests put files on the site with Serve,
// then show a dialog.
class UpdateDialogTest : public apptest::AppTest {
 protected:
  void SetUp() override
  {
    m_data = std::make_unique<apptest::ScratchFolder>();
    m_site = std::make_unique<apptest::ScratchFolder>();
    const char* data = std::getenv("XDG_DATA_HOME");
    // Copied at once, since the setenv below may invalidate the pointer from getenv. An unset
    // variable is remembered apart from an empty one, so that TearDown can put back exactly what
    // was there.
    m_savedData = data ? data : "";
    m_hadData = data != nullptr;
    setenv("XDG_DATA_HOME", m_data->Path().c_str(), 1);
    m_server = std::make_unique<apptest::FakeWebServer>(m_site->Path());
    // A fatal failure in SetUp skips the test's body, but TearDown still runs; the old value of
    // XDG_DATA_HOME has been saved by then.
    ASSERT_NE(m_server->Port(), 0) << "the test web server did not start";
    SetSetting("Update/DownloadFolder", m_server->Url() + "/");
    SetSetting("Update/PublicKey", m_key.PublicPem().toStdString());
    SetSetting("Update/Website", "https://www.tarvolk.example/");
  }
  void TearDown() override
  {
    // The settings belong to the application, not to the fixture, so the entries would otherwise
    // be seen by later tests.
    for (const char* key : {"Update/DownloadFolder", "Update/PublicKey", "Update/Website"})
      App()->GetSettings()->RemoveEntry(KxString(key));
    m_server.reset();
    if (m_hadData)
      setenv("XDG_DATA_HOME", m_savedData.c_str(), 1);
    else
      unsetenv("XDG_DATA_HOME");
  }
  static void SetSetting(const char* key, const std::string& value)
  {
    App()->GetSettings()->WriteString(KxString(key), apptest::Kx(value));
  }
  void Serve(const std::string& name, const QByteArray& bytes)
  {
    // Opening for writing cuts an existing file to nothing, and the end of the function closes it,
    // so the server finds the complete new content.
    QFile file(QString::fromStdString(m_site->File(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  // Shows the dialog and waits for a status other than the checking one.
  static std::string CheckedStatus(MqUpdateDialog& dialog)
  {
    dialog.show();
    // The result of the wait is not looked at. If no final status comes, the caller's comparison
    // fails and shows the status that was reached.
    apptest::WaitFor([&dialog]() {
      const QString status = dialog.GetStatusText();
      return !status.isEmpty() && status != QLatin1String("Checking for updates...");
    });
    return dialog.GetStatusText().toStdString();
  }
  // An upgrade that leaves a marker beside itself when it runs.
  QByteArray MarkerScript() const
  {
    // The path is quoted for the shell, so a space in it does not split it. The marker is the
    // tests' evidence that the upgrade was really run.
    return QByteArray("#!/bin/sh\necho started > '") + m_data->File("marker").c_str() + "'\n";
  }
  // Several tests check that nothing lies here, which would also hold for a wrong path. The good
  // signature case, which finds an executable file here, shows that the path is the right one.
  std::string DownloadedPath(const std::string& name) const
  {
    return m_data->Path() + "/Tarvolk/Pyxant Quarn/Updates/" + name;
  }

  UpdateSigningKey m_key;
  std::unique_ptr<apptest::ScratchFolder> m_data, m_site;
  std::unique_ptr<apptest::FakeWebServer> m_server;
  std::string m_savedData;
  bool m_hadData = false;
};

TEST_F(UpdateDialogTest, ErrorTextsOfTheTransfer)
{
  EXPECT_EQ(MqUpdateDialog::GetErrorCode(QNetworkReply::NoError), 0);
  EXPECT_EQ(MqUpdateDialog::GetErrorCode(QNetworkReply::HostNotFoundError), 6);
  EXPECT_EQ(MqUpdateDialog::GetErrorCode(QNetworkReply::ContentNotFoundError), 13);
  EXPECT_EQ(MqUpdateDialog::GetErrorCode(QNetworkReply::ConnectionRefusedError), 11);
  // Codes are the dialog's own numbers, not Qt's. Numbers without a text, such as 15 and -1, give
  // "Unknown error".
  EXPECT_EQ(MqUpdateDialog::GetErrorText(6).toStdString(),
            "Host not found.\nThe server may be temporarily unavailable, or there might be a "
            "problem with the connection.");
  EXPECT_EQ(MqUpdateDialog::GetErrorText(13).toStdString(), "ErrFileNotExisting");
  EXPECT_EQ(MqUpdateDialog::GetErrorText(15).toStdString(), "Unknown error");
  EXPECT_EQ(MqUpdateDialog::GetErrorText(-1).toStdString(), "Unknown error");
}

TEST_F(UpdateDialogTest, VersionFilesThatOfferNothing)
{
  // The first line is the version, the second the file to fetch; the running version is 10.2-06.
  // Parts count as numbers from the left: 10.1-07 is older despite its 07, and 9.9-99 is older
  // although "9" sorts after "10" as text. A file name that leads out of the folder is refused
  // even with a newer version.
  const struct {
    const char* content;  // null: no version file on the site
    const char* status;
  } cases[] = {{"10.2-06\nupgrade.sh\n", "The current version is up to date."},
               {"10.1-07\nupgrade.sh\n", "The current version is up to date."},
               {"9.9-99\nupgrade.sh\n", "The current version is up to date."},
               {"ten\nupgrade.sh\n", "Erroneous version information received from server."},
               {"10.3-00\n../../bin/evil\n", "Erroneous version information received from server."},
               {"", "Error checking for version info."},
               {nullptr, "ErrFileNotExisting"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content ? c.content : "missing");
    // Takes away the previous case's file, so that the null case really finds none on the site.
    QFile::remove(QString::fromStdString(m_site->File("PyxantQuarnVersionLinux64.txt")));
    if (c.content) Serve("PyxantQuarnVersionLinux64.txt", QByteArray(c.content));
    // Made before the dialog is shown, so that an unexpected box is answered instead of holding up
    // the test. The empty list of texts afterwards proves that none appeared.
    apptest::MessageBoxAnswerer answerer(QStringLiteral("&No"));
    MqUpdateDialog dialog;
    EXPECT_EQ(CheckedStatus(dialog), c.status);
    EXPECT_TRUE(answerer.texts.empty());
  }
}

TEST_F(UpdateDialogTest, SitesThatAreNotSetOrNotSecure)
{
  App()->GetSettings()->RemoveEntry(KxString(u"Update/DownloadFolder"));
  MqUpdateDialog unset;
  EXPECT_EQ(CheckedStatus(unset), "No update site is set.");
  // Plain http to another host is turned down with its own message.
  SetSetting("Update/DownloadFolder", "http://updates.tarvolk.example/");
  MqUpdateDialog plain;
  EXPECT_EQ(CheckedStatus(plain), "The update site must be an https address.");
}

TEST_F(UpdateDialogTest, NewerVersionAsksAndNoOrWebsiteDownloadNothing)
{
  Serve("PyxantQuarnVersionLinux64.txt", "10.3-00\nupgrade.sh\n");
  // The upgrade is really on offer, so a download begun in spite of the answer would succeed and
  // be found by the last check.
  Serve("upgrade.sh", MarkerScript());
  {
    apptest::MessageBoxAnswerer answerer(QStringLiteral("&No"));
    MqUpdateDialog dialog;
    dialog.show();
    // The answer No closes the dialog as well as the box, so its disappearance ends the wait.
    ASSERT_TRUE(apptest::WaitFor([&dialog]() { return !dialog.isVisible(); }));
    ASSERT_EQ(answerer.texts.size(), 1u);
    EXPECT_EQ(answerer.texts[0],
              "You are currently running version 10.2-06.\nVersion 10.3-00 is available for "
              "download.\nWould you like to download and install the update?\n\nThe new version "
              "can also be downloaded from Tarvolk's website.");
  }
  // Takes the place of the web browser: Qt calls its setSource slot with the https address, and
  // the spy records the resulting change. Nothing is opened on the desktop.
  QTextBrowser recorder;
  QSignalSpy opened(&recorder, &QTextBrowser::sourceChanged);
  QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "setSource");
  {
    apptest::MessageBoxAnswerer answerer(QStringLiteral("Go To &Website"));
    MqUpdateDialog dialog;
    dialog.show();
    ASSERT_TRUE(apptest::WaitFor([&dialog]() { return !dialog.isVisible(); }));
  }
  // Qt would otherwise go on sending https addresses to the recorder, which is destroyed at the
  // end of this test.
  QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened[0][0].toUrl().toString().toStdString(), "https://www.tarvolk.example/");
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(DownloadedPath("upgrade.sh"))));
}

TEST_F(UpdateDialogTest, OnlyAGoodSignatureStartsTheUpgrade)
{
  const QByteArray script = MarkerScript();
  Serve("PyxantQuarnVersionLinux64.txt", "10.3-00\nupgrade.sh\n");
  Serve("upgrade.sh", script);
  const QString marker = QString::fromStdString(m_data->File("marker"));
  const QString downloaded = QString::fromStdString(DownloadedPath("upgrade.sh"));
  // The good signature comes last on purpose: it leaves the marker and an executable file behind,
  // and the cases before it demand that neither exists.
  const struct {
    const char* what;
    QByteArray signature;  // empty: none on the site
    bool withKey;
    bool starts;
  } cases[] = {{"missing signature", QByteArray(), true, false},
               {"signature of other bytes", m_key.Sign("something else"), true, false},
               {"no key in the settings", m_key.Sign(script), false, false},
               {"good signature", m_key.Sign(script), true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A signature left from the case before would otherwise be served to a case that is meant to
    // have none or another.
    QFile::remove(QString::fromStdString(m_site->File("upgrade.sh.sig")));
    if (!c.signature.isEmpty()) Serve("upgrade.sh.sig", c.signature);
    // Written again for each case that needs it, because the "no key in the settings" case removes
    // the entry.
    if (c.withKey)
      SetSetting("Update/PublicKey", m_key.PublicPem().toStdString());
    else
      App()->GetSettings()->RemoveEntry(KxString(u"Update/PublicKey"));
    apptest::MessageBoxAnswerer answerer(QStringLiteral("&Yes"));
    MqUpdateDialog dialog;
    dialog.SetFileCheckTiming(10, 100);
    dialog.show();
    // There are two ways to finish: the dialog closes after starting the upgrade, or it stays open
    // with an error.
    apptest::WaitFor([&dialog]() {
      return !dialog.isVisible() || dialog.GetStatusText().startsWith(QLatin1String("Error!"));
    });
    if (c.starts) {
      EXPECT_FALSE(dialog.isVisible());
      // The script runs in a process of its own and may write the marker after the dialog has
      // closed, hence the second wait.
      EXPECT_TRUE(apptest::WaitFor([&marker]() { return QFileInfo::exists(marker); }));
      EXPECT_TRUE(QFileInfo(downloaded).isExecutable());
    } else {
      EXPECT_EQ(dialog.GetStatusText().toStdString(),
                "Error! The downloaded file failed verification and was not started.\n(" +
                    downloaded.toStdString() + ")");
      // Without a good signature the download must not even be given the right to run, so that it
      // cannot be started by hand from the folder either.
      EXPECT_FALSE(QFileInfo(downloaded).isExecutable());
      EXPECT_FALSE(QFileInfo::exists(marker));
    }
  }
  // Qt's permission flags use one hex digit per class, with group and others in the lowest two.
  // The mask 0x0077 picks these: 0x7700 gives 0, while a group read right, 0x0040, would remain
  // and fail.
  EXPECT_EQ(QFileInfo(QFileInfo(downloaded).absolutePath()).permissions() & 0x0077, 0);
}

TEST_F(UpdateDialogTest, ADownloadThatStaysShortIsNeverStarted)
{
  const QByteArray script = MarkerScript();
  Serve("PyxantQuarnVersionLinux64.txt", "10.3-00\nshort.sh\n");
  Serve("short.sh", script);
  // The signature fits the whole script, so the broken transfer is the sole ground for refusing
  // it.
  Serve("short.sh.sig", m_key.Sign(script));
  apptest::MessageBoxAnswerer answerer(QStringLiteral("&Yes"));
  MqUpdateDialog dialog;
  dialog.SetFileCheckTiming(5, 20);
  dialog.show();
  // The transfer itself finds the connection closed before the announced length.
  ASSERT_TRUE(apptest::WaitFor([&dialog]() { return dialog.GetStatusText() == "ErrGet"; }))
      << dialog.GetStatusText().toStdString();
  EXPECT_TRUE(dialog.isVisible());
  // No partial file may stay behind under the upgrade's name.
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(DownloadedPath("short.sh"))));
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(m_data->File("marker"))));
}

// Needs no fixture, since VerifySignature is static and is given its data, signature and key as
// arguments.
TEST(UpdateSignatureTest, OnlyEd25519KeysThatSigned)
{
  UpdateSigningKey key, other;
  const QByteArray data("payload");
  EXPECT_TRUE(MqUpdateDialog::VerifySignature(data, key.Sign(data), key.PublicPem()));
  EXPECT_FALSE(MqUpdateDialog::VerifySignature(data, key.Sign(data), other.PublicPem()));
  QByteArray flipped = key.Sign(data);
  // Changes a single bit of the fourth byte; the length stays right, so the refusal must come from
  // the signature check itself.
  flipped[3] = char(flipped[3] ^ 1);
  EXPECT_FALSE(MqUpdateDialog::VerifySignature(data, flipped, key.PublicPem()));
  // Unreadable or empty keys and an empty signature have to count as a failed check, never as a
  // check left out.
  EXPECT_FALSE(MqUpdateDialog::VerifySignature(data, key.Sign(data), "not a key"));
  EXPECT_FALSE(MqUpdateDialog::VerifySignature(data, QByteArray(), key.PublicPem()));
  EXPECT_FALSE(MqUpdateDialog::VerifySignature(data, key.Sign(data), QByteArray()));
}

}  // namespace
