// The library's text browser: its menu, saving the page as HTML, and pages for the web
// browser in the program's private temporary folder.
#include <gtest/gtest.h>

#include <QAction>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QSignalSpy>
#include <QTextBrowser>
#include <QUrl>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>
#include <sys/stat.h>

#include "KxQString.h"
#include "KxQTextBrowser.h"
#include "DialogTestSupport.h"
#include "QtLayerTestSupport.h"
#include "platform/FileSystem.h"

namespace {

// Runs a text browser over a small page with bold text and a table, giving each test a fresh
// widget and a temporary folder of its own. Saved files and previews are compared byte for byte
// with the browser's own toHtml output. The preview tests register a second browser as handler for
// file URLs, so its sourceChanged signal records what the desktop was asked to open. That handler
// is global to the program and has to be unset again in the same test.
class KxQTextBrowserTest : public qttest::QtTest {
 protected:
  void SetUp() override
  {
    qttest::QtTest::SetUp();
    // mkdtemp writes the final name over the six X characters, so this must be a writable array
    // and not a pointer to a literal.
    char pattern[] = "/tmp/pxtextXXXXXX";
    ASSERT_TRUE(mkdtemp(pattern));
    m_folder = pattern;
    m_browser = std::make_unique<KxQTextBrowser>(nullptr, "browser");
    m_browser->setHtml(
        QStringLiteral("<p><b>Bold</b> text</p><table border=\"1\"><tr><td>a</td>"
                       "<td>b</td></tr></table>"));
  }
  void TearDown() override
  {
    m_browser.reset();
    std::error_code ignored;
    // If SetUp failed before the folder was made, the name is empty and there is nothing to
    // remove. The error code overload keeps a failed removal from throwing.
    if (!m_folder.empty()) std::filesystem::remove_all(m_folder, ignored);
    qttest::QtTest::TearDown();
  }
  static QByteArray Read(const QString& path)
  {
    QFile file(path);
    // The marker keeps a file that cannot be opened apart from one that is empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  }

  std::string m_folder;
  std::unique_ptr<KxQTextBrowser> m_browser;
};

TEST_F(KxQTextBrowserTest, MenuOffersCopySelectSaveAndShowWithoutShortcuts)
{
  std::unique_ptr<QMenu> menu(m_browser->createPopupMenu());
  QStringList texts;
  for (QAction* action : menu->actions()) {
    texts << action->text();
    EXPECT_TRUE(action->shortcut().isEmpty());
  }
  // A separator has no text and shows up as an empty field, so the double bar stands for the one
  // between Select All and Save as HTML.
  EXPECT_EQ(texts.join(QLatin1Char('|')).toStdString(),
            "Copy|Select All||Save as HTML...|Show in Web Browser");
  EXPECT_FALSE(m_browser->viewport()->acceptDrops());
}

TEST_F(KxQTextBrowserTest, SaveWritesQtsHtmlOfThePageAsUtf8)
{
  // Letters outside ASCII make the encoding visible: the u with dots is one unit in the QString
  // but the two bytes C3 BC in the file.
  m_browser->append(QStringLiteral("Gr\u00fc\u00dfe"));
  const QString path = QString::fromStdString(m_folder + "/page.html");
  ASSERT_TRUE(m_browser->SaveHTML(KxQToKxString(path)));
  const QByteArray saved = Read(path);
  EXPECT_EQ(saved, m_browser->toHtml().toUtf8());
  EXPECT_NE(saved.indexOf("<table"), -1);
  EXPECT_NE(saved.indexOf("font-weight:600"), -1);
  // The literal is split before the "e" because a hex escape takes every hex digit that follows,
  // and "\x9fe" would be read as one value.
  EXPECT_NE(saved.indexOf("Gr\xc3\xbc\xc3\x9f"
                          "e"),
            -1);
}

TEST_F(KxQTextBrowserTest, BlankOrUnwritableNamesWriteNothing)
{
  // A name of blanks alone gives true, unlike the refusal below, so it does not count as an error.
  EXPECT_TRUE(m_browser->SaveHTML(KxString(u"  ")));
  // A regular file standing where a folder should be refuses even the superuser.
  const std::string blocker = m_folder + "/file";
  // The temporary QFile closes at the end of the statement and leaves an empty file behind, which
  // the next path then uses as if it were a folder.
  ASSERT_TRUE(QFile(QString::fromStdString(blocker)).open(QIODevice::WriteOnly));
  QString why;
  EXPECT_FALSE(
      m_browser->SaveHTML(KxQToKxString(QString::fromStdString(blocker + "/x.html")), &why));
  // The refusal names the file and the cause.
  EXPECT_TRUE(why.contains(QString::fromStdString(blocker + "/x.html"))) << why.toStdString();
  EXPECT_TRUE(why.contains(QStringLiteral("Not a directory"))) << why.toStdString();
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(blocker + "/x.html")));
}

TEST_F(KxQTextBrowserTest, EachPreviewIsANewPrivateFile)
{
  // What the desktop is asked to open lands in a browser widget's source instead.
  QTextBrowser recorder;
  QSignalSpy opened(&recorder, &QTextBrowser::sourceChanged);
  QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "setSource");
  // The slot is called by name through the meta-object. Both objects live in this thread, so the
  // call has finished when invokeMethod returns.
  QMetaObject::invokeMethod(m_browser.get(), "slotShowInBrowser");
  QMetaObject::invokeMethod(m_browser.get(), "slotShowInBrowser");
  QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
  ASSERT_EQ(opened.size(), 2);
  const QString first = opened[0][0].toUrl().toLocalFile();
  const QString second = opened[1][0].toUrl().toLocalFile();
  EXPECT_NE(first, second);
  for (const QString& path : {first, second}) {
    const QFileInfo info(path);
    EXPECT_TRUE(info.fileName().startsWith(QLatin1String("pyx"))) << path.toStdString();
    EXPECT_EQ(info.suffix(), QStringLiteral("html"));
    EXPECT_EQ(Read(path), m_browser->toHtml().toUtf8());
    struct stat status {};
    ASSERT_EQ(stat(path.toUtf8().constData(), &status), 0);
    // The mask drops the file type bits from st_mode. What remains must be read and write for the
    // owner alone, and for the folder below, access for the owner alone.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    struct stat folder {};
    ASSERT_EQ(stat(info.absolutePath().toUtf8().constData(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
  }
}

// With the private temporary folder gone, a preview opens nothing and the box says why,
// naming the folder.
TEST_F(KxQTextBrowserTest, APreviewWithoutATemporaryFileSaysWhy)
{
  std::string folder = platform::PrivateTempDir();
  ASSERT_FALSE(folder.empty());
  // The path ends in a separator. It has to go before the suffix is added, or the new name would
  // lie inside the folder being renamed.
  folder.pop_back();
  const std::string aside = folder + ".aside";
  std::error_code ec;
  // Renaming keeps the folder's contents and lets it be put back below, which later previews in
  // the same process depend on.
  std::filesystem::rename(folder, aside, ec);
  ASSERT_FALSE(ec) << ec.message();
  QTextBrowser recorder;
  QSignalSpy opened(&recorder, &QTextBrowser::sourceChanged);
  QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "setSource");
  const std::vector<std::string> said = qttest::CloseMessageBoxes(
      [&]() { QMetaObject::invokeMethod(m_browser.get(), "slotShowInBrowser"); });
  QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
  std::filesystem::rename(aside, folder, ec);
  EXPECT_EQ(opened.size(), 0);
  // Comparing the whole list also proves that exactly one box appeared; its title stands before
  // the first colon.
  EXPECT_EQ(said, (std::vector<std::string>{
                      "Show in Web Browser: The page cannot be written for the web browser: no "
                      "temporary file can be made in " +
                      folder + ": No such file or directory"}));
}

}  // namespace
