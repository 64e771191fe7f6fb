// The Help menu with its documentation check and context pages, the about box, and the
// application's information window.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QFileDialog>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTest>
#include <filesystem>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextBrowser>
#include <QTimer>
#include <QTranslator>
#include <fstream>
#include <iterator>
#include <initializer_list>
#include <memory>
#include <set>
#include <vector>
#include <string>

#include "AppTestSupport.h"
#include "KxGSystemDetailsDialog.h"
#include "KxString.h"
#include "AppKxFFixture.h"
#include "MqAboutBox.h"
#include "MqAnimSetup.h"
#include "MqHTMLExportDialog.h"
#include "MqHelpWindow.h"
#include "MqPlotExportDialog.h"
#include "MqProjectWorkspace.h"
#include "MqPropertiesWidget.h"
#include "MqSelectionPane.h"
#include "MqCommandWindow.h"
#include "MqKxFExportDialog.h"
#include "MqKxFxExportDialog.h"
#include "MqMainWindow.h"
#include "MqPreferencesDialog.h"
#include "MqPrintDialog.h"
#include "MqTextBrowser.h"
#include "ModalAnswerSupport.h"
#include "MqCaptureDialog.h"
#include "MqUILink.h"
#include "WebTestSupport.h"

namespace {

// Drives the help menu, the documentation check, the about box and the information window against
// a scratch program folder, so that a page or guide exists there only when a test puts it there.
// To see what would go to the desktop, tests register a handler for "file" addresses: a
// QTextBrowser whose sourceChanged signal records the page, or a plain object without the named
// slot, which makes the opening fail. That handler and the application's main widget are shared by
// the whole process, so a test that sets them takes them back before it ends.
class HelpMenuTest : public apptest::AppTest {
 protected:
  // The scratch folder must exist before its path is handed over. With dialogs off, the tests read
  // messages from captured output rather than from a message box.
  void SetUp() override
  {
    m_program = std::make_unique<apptest::ScratchFolder>();
    MqApplication::SetProgramFolderForTests(apptest::Kx(m_program->Path() + "/"));
    App()->GetUILink()->SetShowDialogs(false);
  }
  // The scratch folder is a member and is deleted with the fixture, after this body has run, so it
  // is still on disk while the program folder is switched away from it.
  void TearDown() override
  {
    App()->GetUILink()->SetShowDialogs(true);
    MqApplication::SetProgramFolderForTests(KxString(u""));
    App()->GetProgramFolder(true);
  }
  // Writes stub pages, just enough for CheckDocumentation to find nothing missing. The folder
  // "doc" is made one level deep, inside the scratch folder that SetUp created.
  void WriteDocumentation()
  {
    std::filesystem::create_directory(m_program->File("doc"));
    for (const char* name : {"index.html", "objectclasses.html", "dialogs.html", "commands.html"})
      std::ofstream(m_program->File(std::string("doc/") + name)) << "<html></html>";
  }
  // A separator has an empty text, so in a joined list it shows as two bars in a row, as in
  // "Select All||Save as HTML...".
  static QStringList MenuTexts(QMenu* menu)
  {
    QStringList texts;
    for (QAction* action : menu->actions()) texts << action->text();
    return texts;
  }

  std::unique_ptr<apptest::ScratchFolder> m_program;
};

TEST_F(HelpMenuTest, TheMenuHasTheGuideOnlyWhenItIsInstalled)
{
  {
    // This window lives in its own block and is gone before the guide is written; the menu with
    // the guide is checked on a second window, built afterwards.
    MqMainWindow window(nullptr);
    QMenu* help = window.GetHelpMenu();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(window.menuBar()->actions().last()->menu(), help);
    EXPECT_EQ(help->title().toStdString(), "&Help");
    EXPECT_EQ(MenuTexts(help).join(QLatin1Char('|')).toStdString(), "&Help|&About");
    EXPECT_EQ(help->actions()[0]->shortcut(), QKeySequence(Qt::Key_F1));
    EXPECT_EQ(help->actions()[0]->toolTip().toStdString(), "Pyxant Quarn Help");
    // The entry is disabled by hand and the menu's opening is played by emitting its signal: the
    // handler has to enable it again, whatever state it was left in.
    help->actions()[0]->setEnabled(false);
    emit help->aboutToShow();
    EXPECT_TRUE(help->actions()[0]->isEnabled());
  }
  // The stream is a temporary, closed at the end of this statement, so the file is complete on
  // disk before the next window builds its menu.
  std::ofstream(m_program->File("Pyxant Quarn Installation Guide 10.2.pdf")) << "%PDF-1.4\n";
  MqMainWindow window(nullptr);
  EXPECT_EQ(MenuTexts(window.GetHelpMenu()).join(QLatin1Char('|')).toStdString(),
            "&Help|&About|&Installation Guide and Tutorial...");
}

// The program writes the pages Help needs from its own tables ("internal htmldoc"), and the
// build puts them in the "doc" folder beside the program.
TEST_F(HelpMenuTest, TheProgramWritesTheDocumentationHelpOpens)
{
  MqMainWindow window(nullptr);
  const std::string doc = m_program->File("doc");
  ASSERT_EQ(256, Run("internal htmldoc \"" + doc + "\""));
  EXPECT_EQ("", apptest::Utf8(window.CheckDocumentation()));
  // A page that cannot be opened reads as an empty string, so a missing page shows up as a failed
  // search, or as a failed check for emptiness, and not as a crash.
  const auto read = [&](const char* name) {
    std::ifstream in(doc + "/" + name);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  const std::string commands = read("commands.html");
  EXPECT_NE(std::string::npos, commands.find("<td>project new</td>"));
  EXPECT_NE(std::string::npos, commands.find("bgcolor=\"#CCFFFF\""));
  EXPECT_NE(std::string::npos, read("objectclasses.html").find("<td>part drawstyle</td>"));
  EXPECT_NE(std::string::npos, read("objectclasses.html").find("Enter some generic info"));
  EXPECT_NE(std::string::npos, read("dialogs.html").find("<h3>"));
  EXPECT_NE(std::string::npos, read("index.html").find("commands.html"));
  EXPECT_FALSE(read("properties.html").empty());
  // A folder that cannot be made is reported.
  std::ofstream(m_program->File("plain")) << "x";
  // "plain" is a regular file, so no folder can be made beneath it, whatever rights the test runs
  // with.
  EXPECT_EQ(16, Run("internal htmldoc \"" + m_program->File("plain/doc") + "\""));
  // The build's folder beside the program (the test program sits next to it).
  const std::filesystem::path built =
      std::filesystem::read_symlink("/proc/self/exe").parent_path() / "doc";
  // These pages come from the build and not from the command run above. The path is taken from the
  // running executable, so the working directory does not matter.
  for (const char* name : {"index.html", "objectclasses.html", "dialogs.html", "commands.html"})
    EXPECT_TRUE(std::filesystem::exists(built / name)) << name;
}

TEST_F(HelpMenuTest, IncompleteDocumentationIsReportedAndOpensNothing)
{
  MqMainWindow window(nullptr);
  // The trailing slash matters: the messages print the folder with it, and the file name follows
  // directly after it.
  const std::string doc = m_program->Path() + "/doc/";
  EXPECT_EQ(apptest::Utf8(window.CheckDocumentation()),
            "Documentation folder missing!\nTrying: " + doc);
  WriteDocumentation();
  EXPECT_EQ(apptest::Utf8(window.CheckDocumentation()), "");
  // With one of the four pages gone, the message names that file and no longer just the folder.
  std::filesystem::remove(m_program->File("doc/commands.html"));
  EXPECT_EQ(apptest::Utf8(window.CheckDocumentation()),
            "Documentation file missing!\nTrying: " + doc + "commands.html");

  // Qt hands "file" addresses to the registered object's setSource slot, so no desktop program
  // starts, and the spy keeps the address that arrived.
  QTextBrowser recorder;
  QSignalSpy opened(&recorder, &QTextBrowser::sourceChanged);
  QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "setSource");
  std::string out;
  ::testing::internal::CaptureStdout();
  // The page asked for, index.html, does exist; commands.html is the missing one. An incomplete
  // set blocks the opening of a page that is itself there.
  window.ShowHelp(KxString(u"index.html"));
  out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(opened.size(), 0);
  std::ofstream(m_program->File("doc/commands.html")) << "<html></html>";
  // The part after "#" has to arrive as the address's fragment. Taken as part of the file name it
  // would point to a file called "dialogs.html#export".
  window.ShowHelp(KxString(u"dialogs.html#export"));
  // Taken back before the ASSERT below, which leaves the test at once when it fails and would skip
  // any cleanup after it.
  QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
  ASSERT_EQ(opened.size(), 1);
  const QUrl url = opened[0][0].toUrl();
  EXPECT_EQ(url.toLocalFile().toStdString(), doc + "dialogs.html");
  EXPECT_EQ(url.fragment().toStdString(), "export");
}

// F1 in a dialog shows the dialog's page of the documentation.
TEST_F(HelpMenuTest, DialogsShowTheirOwnPage)
{
  ASSERT_EQ(256, Run("internal htmldoc \"" + m_program->File("doc") + "\""));
  MqMainWindow window(nullptr);
  // The dialogs below are not given this window, so it is made known through the application
  // instead. It lives on the stack and must be withdrawn before the test returns.
  App()->SetMainWidget(&window);
  QTextBrowser recorder;
  QSignalSpy opened(&recorder, &QTextBrowser::sourceChanged);
  QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "setSource");
  MqPreferencesDialog preferences;
  MqKxFExportDialog kxf;
  MqKxFxExportDialog kxfx;
  MqPrintDialog print(nullptr, "printdialog", nullptr);
  // The slot is called by name, which works without showing the dialog and whatever the slot's
  // access. The order here must match that of pages[] below, because the signals are compared by
  // position.
  for (QDialog* dialog : std::initializer_list<QDialog*>{&preferences, &kxf, &kxfx, &print})
    QMetaObject::invokeMethod(dialog, "slotHelp");
  QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
  App()->SetMainWidget(nullptr);
  ASSERT_EQ(opened.size(), 4);
  const char* pages[] = {"dialog_MqPreferencesDialog.html", "dialog_MqKxFExportDialog.html",
                         "dialog_MqKxFxExportDialog.html", "dialog_MqPrintDialog.html"};
  for (int i = 0; i < 4; i++)
    EXPECT_EQ(opened[i][0].toUrl().toLocalFile().toStdString(),
              m_program->Path() + "/doc/" + pages[i]);
}

// Every F1 of the window's panels and of its dialogs names a page that the program's own
// documentation writer wrote.
TEST_F(HelpMenuTest, EveryHelpLinkOpensAWrittenPage)
{
  MqMainWindow window(nullptr);
  App()->SetMainWidget(&window);
  ASSERT_EQ(256, Run("internal htmldoc \"" + m_program->File("doc") + "\""));
  apptest::ScratchFolder folder;
  ASSERT_TRUE(apptest::WriteText(folder.File("plate.kxf"), apptest::TwoStateKxF()));
  ASSERT_TRUE(App()->OpenFile(apptest::Kx(folder.File("plate.kxf")), 0));
  // The window needs a size, and its pending events handled, before the panels have settled
  // places; the centres computed below are looked up as screen positions.
  window.resize(1000, 700);
  window.show();
  QApplication::processEvents();

  QTextBrowser recorder;
  QSignalSpy opened(&recorder, &QTextBrowser::sourceChanged);
  QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "setSource");
  // F1 over each panel of the window.
  for (QWidget* panel : std::initializer_list<QWidget*>{
           window.GetProjectWorkspace(), window.GetPropertiesWidget(), window.GetCommandWindow(),
           window.GetSelectionPane(), window.menuBar()}) {
    ASSERT_NE(nullptr, panel);
    const QPoint center = panel->mapToGlobal(panel->rect().center());
    // Two steps are joined here, as for a real key press: the position gives a page name, and
    // ShowHelp then opens that page. The five panels give the first five recorded signals.
    window.ShowHelp(window.GetHelpPageAt(center));
  }
  // F1 in each dialog that has help.
  std::vector<std::unique_ptr<QDialog>> dialogs;
  dialogs.emplace_back(new MqPreferencesDialog);
  dialogs.emplace_back(new MqKxFExportDialog);
  dialogs.emplace_back(new MqKxFxExportDialog);
  dialogs.emplace_back(new MqPrintDialog(nullptr, "printdialog", nullptr));
  dialogs.emplace_back(new MqHTMLExportDialog(nullptr));
  dialogs.emplace_back(new MqPlotExportDialog(nullptr, nullptr, "plotexportdialog", true));
  // This dialog and the three after it have the window as their Qt parent while the list owns them
  // too, so the list has to delete them while the window is still alive.
  dialogs.emplace_back(new MqAnimSetup(&window, "pAnimSetup", true, Qt::WindowFlags()));
  dialogs.emplace_back(
      new MqAnimSetupModeShape(&window, "pAnimSetupModeShape", true, Qt::WindowFlags()));
  dialogs.emplace_back(
      new MqAnimSetupParticleTrace(&window, "pAnimSetupParticleTrace", true, Qt::WindowFlags()));
  dialogs.emplace_back(
      new MqAnimSetupCutplane(&window, "pAnimSetupCutplane", true, Qt::WindowFlags()));
  int helpActions = 0;
  for (const auto& dialog : dialogs) {
    for (QAction* action : dialog->actions()) {
      // Triggering the action stands in for the key press, so the dialogs need neither be shown
      // nor have the focus. The count shows whether a dialog lacks its F1 action or has a second
      // one.
      if (action->shortcut() != QKeySequence(Qt::Key_F1)) continue;
      ++helpActions;
      action->trigger();
    }
  }
  QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
  // The order matters: the dialogs go while their parent window and the project still exist, then
  // the project is closed, and only then is the main widget withdrawn. All of it comes before the
  // ASSERT that could end the test early.
  dialogs.clear();
  window.hide();
  App()->CloseProject();
  App()->SetMainWidget(nullptr);

  EXPECT_EQ(int(10), helpActions);
  ASSERT_EQ(5 + helpActions, opened.size());
  // A set, so two links to the same page shrink it: 5 panels and 10 dialogs give 15 signals, and
  // only 15 different names pass.
  std::set<std::string> pages;
  for (const QList<QVariant>& signal : opened) {
    const QString path = signal[0].toUrl().toLocalFile();
    pages.insert(QFileInfo(path).fileName().toStdString());
    // The recorder accepts any address, so the disk is asked as well: a link to a page that the
    // writer did not produce fails here.
    EXPECT_TRUE(QFileInfo(path).isFile()) << path.toStdString();
  }
  // Each panel and each dialog has a page of its own; the menu bar falls to the index.
  EXPECT_EQ(size_t(5 + helpActions), pages.size() + 0) << ::testing::PrintToString(pages);
  EXPECT_EQ(1u, pages.count("index.html"));
}

// The written pages show text as the user reads it: no escaped markup, no mnemonic marks.
TEST_F(HelpMenuTest, TheDocumentationShowsTextAsWritten)
{
  MqMainWindow window(nullptr);
  const std::string doc = m_program->File("doc");
  ASSERT_EQ(256, Run("internal htmldoc \"" + doc + "\""));
  // Rich-text tags escaped into view (parameter texts such as "<file name>" are text).
  const QRegularExpression escapedMarkup(
      QStringLiteral("&lt;/?(br|b|i|u|p|font|nobr|qt)\\b[^&]*&gt;"),
      QRegularExpression::CaseInsensitiveOption);
  // An ampersand before a word's letter is a mnemonic mark; entities end in a semicolon.
  const QRegularExpression mnemonic(QStringLiteral("(^|[\\s>])&(amp;)?[A-Za-z][A-Za-z ]*[<\\s]"));
  int pages = 0;
  for (const auto& entry : std::filesystem::directory_iterator(doc)) {
    if (entry.path().extension() != ".html") continue;
    ++pages;
    QFile file(QString::fromStdString(entry.path().string()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    SCOPED_TRACE(entry.path().filename().string());
    // For example "&lt;br&gt;" in a page is a tag shown to the reader and matches, while "&lt;file
    // name&gt;" does not, because its first word is none of the listed tags.
    const QRegularExpressionMatch markup = escapedMarkup.match(text);
    EXPECT_FALSE(markup.hasMatch()) << markup.captured(0).toStdString();
    // For example "<td>&amp;Help</td>" matches as a leftover mark. "&quot;None&quot;" does not,
    // since a semicolon follows its letters, nor does "A &amp; B", where a space follows the
    // ampersand.
    const QRegularExpressionMatch mark = mnemonic.match(text);
    EXPECT_FALSE(mark.hasMatch()) << mark.captured(0).toStdString();
  }
  // Without a lower bound the loop would pass on an empty folder, having checked nothing.
  EXPECT_GE(pages, 5);
  std::ifstream in(doc + "/dialogs.html");
  const std::string dialogs((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(std::string::npos, dialogs.find("<td>Smooth shading</td>")) << dialogs;
  // The line break inside the option text must stay real markup while its quotation marks become
  // entities.
  EXPECT_NE(std::string::npos, dialogs.find("Available options:<br>&quot;None&quot;")) << dialogs;
}

// Without a viewer on the desktop, the page shows in the program's help window, and its
// links lead on to the other written pages.
void ExpectThePageInTheHelpWindow(const std::string& doc)
{
  // The pages must already be written under `doc`, which is given without a trailing slash. An
  // ASSERT that fails in here ends this function only, not the test that called it.
  MqMainWindow window(nullptr);
  // A plain QObject has no slot of the name registered below, so Qt cannot deliver the address and
  // reports the opening as failed. That drives ShowHelp to its own window.
  QObject refuses;
  QDesktopServices::setUrlHandler(QStringLiteral("file"), &refuses, "noSuchSlot");
  window.ShowHelp(KxString(u"dialogs.html"));
  QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
  MqHelpWindow* help = window.GetHelpWindow();
  ASSERT_NE(nullptr, help);
  EXPECT_TRUE(help->isVisible());
  EXPECT_EQ(doc + "/dialogs.html", help->GetPage().toLocalFile().toStdString());
  EXPECT_NE(std::string::npos, help->GetBrowser()->toPlainText().toStdString().find("Dialogs"));
  // The link is relative, so it has to be resolved against the folder of the page on show: from
  // doc/dialogs.html it leads to doc/index.html.
  emit help->GetBrowser()->anchorClicked(QUrl(QStringLiteral("index.html")));
  EXPECT_EQ(doc + "/index.html", help->GetPage().toLocalFile().toStdString());
  // A page that is not there is said, with its path, and the window keeps its page.
  ::testing::internal::CaptureStderr();
  window.ShowHelp(KxString(u"no_such_page.html"));
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(std::string::npos, err.find("Trying: " + doc + "/no_such_page.html")) << err;
  EXPECT_EQ(doc + "/index.html", help->GetPage().toLocalFile().toStdString());
  // Escape and Ctrl+W close it, as they close other windows.
  for (const QKeySequence& keys :
       {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
    SCOPED_TRACE(keys.toString().toStdString());
    // The key of the previous round closed the window, so the page is shown again; otherwise the
    // second key would be tested on a window already hidden.
    ASSERT_TRUE(help->ShowPage(help->GetPage()));
    ASSERT_TRUE(help->isVisible());
    // Shortcuts are matched against the active window, so without this the keys could miss the
    // help window.
    QApplication::setActiveWindow(help);
    QTest::keySequence(help, keys);
    EXPECT_FALSE(help->isVisible());
  }
  help->close();
}

TEST_F(HelpMenuTest, WithoutAViewerThePageShowsInTheHelpWindow)
{
  // The pages are written first because the shared check builds its window and asks for a page at
  // once.
  ASSERT_EQ(256, Run("internal htmldoc \"" + m_program->File("doc") + "\""));
  ExpectThePageInTheHelpWindow(m_program->Path() + "/doc");
}

TEST_F(HelpMenuTest, TheHelpWindowShowsThePageOnADisplay)
{
  // The test above runs the same checks on whatever platform is in use; this one is kept for a
  // real X display and is skipped elsewhere.
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X display (ctest -L xvfb)";
  ASSERT_EQ(256, Run("internal htmldoc \"" + m_program->File("doc") + "\""));
  ExpectThePageInTheHelpWindow(m_program->Path() + "/doc");
}

TEST_F(HelpMenuTest, ContextPagesFollowThePointer)
{
  MqMainWindow window(nullptr);
  window.resize(1000, 700);
  window.show();
  QApplication::processEvents();
  QWidget* commands = window.GetCommandWindow();
  // Checked first, because the centre of a hidden panel would say nothing about the page under the
  // pointer.
  ASSERT_TRUE(commands->isVisible());
  EXPECT_EQ(apptest::Utf8(window.GetHelpPageAt(commands->mapToGlobal(commands->rect().center()))),
            MqGetCommandWindowHelpPage());
  // The menu bar has no page of its own, so a position over it gives the index.
  EXPECT_EQ(apptest::Utf8(window.GetHelpPageAt(
                window.menuBar()->mapToGlobal(window.menuBar()->rect().center()))),
            "index.html");
  window.hide();
}

TEST_F(HelpMenuTest, AboutBoxTextsAndDetails)
{
  MqAboutBox box(nullptr, "pAboutBox", true);
  EXPECT_EQ(box.windowTitle().toStdString(), "About Pyxant Quarn");
  EXPECT_EQ(box.m_pAppName->text().toStdString(), "Pyxant Quarn");
  // The expected text holds the version and build in full. The details report and the translated
  // line further down repeat them, so a new version changes all three places.
  EXPECT_EQ(box.m_pVersion->text().toStdString(),
            "Version 10.2 (build 6) - 64 bit version (Unicode)");
  EXPECT_FALSE(box.m_pTarvolkLogo->pixmap(Qt::ReturnByValue).isNull());
  // In a dialog, Enter presses the default button, which is why clicking OK further down can stand
  // in for the key.
  EXPECT_TRUE(box.m_pOkBtn->isDefault());

  std::string report;
  // Queued before the click, because the click does not return while the details dialog is open.
  // The timer fires in that dialog's own event loop, reads the report and accepts the dialog,
  // which lets the click return. If another window is active, the report stays empty.
  QTimer::singleShot(0, [&report]() {
    auto* details = qobject_cast<KxGSystemDetailsDialog*>(QApplication::activeModalWidget());
    if (!details) return;
    report = details->GetSystemDetails().toStdString();
    details->accept();
  });
  box.m_pDetailsBtn->click();
  // The newlines on both sides make sure that this is a whole line of the report and not part of a
  // longer one.
  EXPECT_NE(report.find("\nPyxant Quarn: Version 10.2 (build 6) - 64 bit version (Unicode)\n"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("\nKorvanel: 444\n\nOpenGL driver information:"), std::string::npos)
      << report;

  // Enter is OK: the box closes accepted.
  QTimer::singleShot(0, [&box]() { box.m_pOkBtn->click(); });
  EXPECT_EQ(box.exec(), QDialog::Accepted);
}

TEST_F(HelpMenuTest, TheVersionLineKeepsItsOrderInATranslation)
{
  // Words in a made-up language, each with a "%1" that must not be filled.
  class Words : public QTranslator {
   public:
    QString translate(const char* context, const char* text, const char*, int) const override
    {
      // A null string tells Qt that there is no translation, so texts of other classes, and words
      // not listed here, keep their source text.
      if (QLatin1String(context) != QLatin1String("MqAboutBox")) return QString();
      const QString source = QString::fromLatin1(text);
      // If the line were built by filling one marker after another, the "%1" inside this word
      // would swallow the next value. It has to come out untouched, as in "Fassung%1 10.2".
      if (source == QLatin1String("Version")) return QStringLiteral("Fassung%1");
      if (source == QLatin1String("build")) return QStringLiteral("Bau");
      if (source == QLatin1String("bit version")) return QStringLiteral("Bit-Fassung");
      return QString();
    }
    // A translator with no file loaded calls itself empty. This one makes its words in code, so it
    // has to say otherwise.
    bool isEmpty() const override { return false; }
  } words;
  QCoreApplication::installTranslator(&words);
  const std::string line = MqAboutBox::GetVersionLine().toStdString();
  // The line is copied out while the words are installed, and they are removed before the check,
  // so later texts are untranslated again.
  QCoreApplication::removeTranslator(&words);
  EXPECT_EQ(line, "Fassung%1 10.2 (Bau 6) - 64 Bit-Fassung (Unicode)");
}

TEST_F(HelpMenuTest, InformationWindowMenuSavingAndPreview)
{
  MqTextBrowser browser(nullptr, "info");
  browser.setHtml(QStringLiteral("<b>Node</b> 7"));
  // The caller owns the menu, so it is held here and deleted at the end of the test.
  std::unique_ptr<QMenu> menu(browser.createPopupMenu());
  EXPECT_EQ(MenuTexts(menu.get()).join(QLatin1Char('|')).toStdString(),
            "Copy|Select All||Save as HTML...|Show in Web Browser|Capture...");

  apptest::ScratchFolder first, second;
  // The last folder belongs to the application and outlasts this test, so it is kept here and put
  // back after the two saves.
  const QString savedDir = App()->GetLastOpenDir();
  App()->SetLastOpenDir(QString::fromStdString(first.Path()));
  std::string start;
  // Saves the page through the real file chooser and returns what was printed. The answer is
  // queued first, since the slot blocks while the chooser is open; `start` receives the folder the
  // chooser opened in, read before the answer changes it.
  auto saveAs = [&browser, &start](const std::string& path) {
    QTimer::singleShot(0, [&start, path]() {
      auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!files) return;
      start = files->directory().absolutePath().toStdString();
      // The chooser reads its folder in the background, so a selection made at once may
      // not hold: the folder is set and the name typed, as a user would.
      const std::filesystem::path wanted(path);
      files->setDirectory(QString::fromStdString(wanted.parent_path().string()));
      // "fileNameEdit" is the name Qt gives the name field of its own file dialog; a native dialog
      // has no such child.
      if (auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        name->setText(QString::fromStdString(wanted.filename().string()));
      // QFileDialog keeps accept() protected, so it is called by name.
      QMetaObject::invokeMethod(files, "accept");
    });
    std::string out;
    ::testing::internal::CaptureStdout();
    QMetaObject::invokeMethod(&browser, "slotSaveHTML");
    return ::testing::internal::GetCapturedStdout();
  };
  const std::string said = saveAs(second.File("info.html"));
  // The chooser opened in the first folder although the file was then saved to the second, so the
  // two folders can be told apart in the next save.
  EXPECT_EQ(start, first.Path());
  EXPECT_NE(said.find("Info window exported to " + second.File("info.html")), std::string::npos)
      << said;
  QFile saved(QString::fromStdString(second.File("info.html")));
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(saved.readAll(), browser.toHtml().toUtf8());
  // The second save starts in the folder of the first.
  saveAs(second.File("again.html"));
  EXPECT_EQ(start, second.Path());
  App()->SetLastOpenDir(savedDir);

  // A desktop that cannot open the page is an error.
  QObject refuses;
  // As in the help window's check, the object lacks the named slot, so the opening fails without a
  // desktop being involved.
  QDesktopServices::setUrlHandler(QStringLiteral("file"), &refuses, "noSuchSlot");
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  QMetaObject::invokeMethod(&browser, "slotShowInBrowser");
  const std::string out = ::testing::internal::GetCapturedStdout();
  const std::string err = ::testing::internal::GetCapturedStderr();
  QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
  // Both streams are searched together, so the check holds whichever of them carries the message.
  EXPECT_NE((out + err).find("Unable to open page for preview"), std::string::npos) << out << err;

  // "Capture..." opens the report builder's capture dialog for a plot named "Selection".
  int kind = 0;
  // The second function opens the dialog and the first answers it. The answer rejects any dialog
  // that comes up, even one of the wrong type, so the slot can return and the test fails on the
  // kind instead of hanging.
  const bool answered = apptest::AnswerModal(
      [&kind](QWidget* window) {
        auto* capture = qobject_cast<MqCaptureDialog*>(window);
        if (capture) kind = capture->GetCaptureKind();
        if (auto* dialog = qobject_cast<QDialog*>(window)) dialog->reject();
      },
      [&browser] { QMetaObject::invokeMethod(&browser, "slotCaptureToReporter"); });
  EXPECT_TRUE(answered);
  EXPECT_EQ(MqCaptureDialog::kPlot, kind);
}

}  // namespace
