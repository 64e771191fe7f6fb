// The Help menu with its documentation check and context pages, the about box, and the
// application's information window.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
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
#include <string>

#include "AppTestSupport.h"
#include "KxGSystemDetailsDialog.h"
#include "KxString.h"
#include "MqAboutBox.h"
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

class HelpMenuTest : public apptest::AppTest {
 protected:
  void SetUp() override
  {
    m_program = std::make_unique<apptest::ScratchFolder>();
    MqApplication::SetProgramFolderForTests(apptest::Kx(m_program->Path() + "/"));
    App()->GetUILink()->SetShowDialogs(false);
  }
  void TearDown() override
  {
    App()->GetUILink()->SetShowDialogs(true);
    MqApplication::SetProgramFolderForTests(KxString(u""));
    App()->GetProgramFolder(true);
  }
  void WriteDocumentation()
  {
    std::filesystem::create_directory(m_program->File("doc"));
    for (const char* name : {"index.html", "objectclasses.html", "dialogs.html", "commands.html"})
      std::ofstream(m_program->File(std::string("doc/") + name)) << "<html></html>";
  }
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
    MqMainWindow window(nullptr);
    QMenu* help = window.GetHelpMenu();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(window.menuBar()->actions().last()->menu(), help);
    EXPECT_EQ(help->title().toStdString(), "&Help");
    EXPECT_EQ(MenuTexts(help).join(QLatin1Char('|')).toStdString(), "&Help|&About");
    EXPECT_EQ(help->actions()[0]->shortcut(), QKeySequence(Qt::Key_F1));
    EXPECT_EQ(help->actions()[0]->toolTip().toStdString(), "Pyxant Quarn Help");
    help->actions()[0]->setEnabled(false);
    emit help->aboutToShow();
    EXPECT_TRUE(help->actions()[0]->isEnabled());
  }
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
  EXPECT_EQ(16, Run("internal htmldoc \"" + m_program->File("plain/doc") + "\""));
  // The build's folder beside the program (the test program sits next to it).
  const std::filesystem::path built =
      std::filesystem::read_symlink("/proc/self/exe").parent_path() / "doc";
  for (const char* name : {"index.html", "objectclasses.html", "dialogs.html", "commands.html"})
    EXPECT_TRUE(std::filesystem::exists(built / name)) << name;
}

TEST_F(HelpMenuTest, IncompleteDocumentationIsReportedAndOpensNothing)
{
  MqMainWindow window(nullptr);
  const std::string doc = m_program->Path() + "/doc/";
  EXPECT_EQ(apptest::Utf8(window.CheckDocumentation()),
            "Documentation folder missing!\nTrying: " + doc);
  WriteDocumentation();
  EXPECT_EQ(apptest::Utf8(window.CheckDocumentation()), "");
  std::filesystem::remove(m_program->File("doc/commands.html"));
  EXPECT_EQ(apptest::Utf8(window.CheckDocumentation()),
            "Documentation file missing!\nTrying: " + doc + "commands.html");

  QTextBrowser recorder;
  QSignalSpy opened(&recorder, &QTextBrowser::sourceChanged);
  QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "setSource");
  std::string out;
  ::testing::internal::CaptureStdout();
  window.ShowHelp(KxString(u"index.html"));
  out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(opened.size(), 0);
  std::ofstream(m_program->File("doc/commands.html")) << "<html></html>";
  window.ShowHelp(KxString(u"dialogs.html#export"));
  QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
  ASSERT_EQ(opened.size(), 1);
  const QUrl url = opened[0][0].toUrl();
  EXPECT_EQ(url.toLocalFile().toStdString(), doc + "dialogs.html");
  EXPECT_EQ(url.fragment().toStdString(), "export");
}

// F1 in a dialog shows the dialog's page of the documentation.
TEST_F(HelpMenuTest, DialogsShowTheirOwnPage)
{
  WriteDocumentation();
  MqMainWindow window(nullptr);
  App()->SetMainWidget(&window);
  QTextBrowser recorder;
  QSignalSpy opened(&recorder, &QTextBrowser::sourceChanged);
  QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "setSource");
  MqPreferencesDialog preferences;
  MqKxFExportDialog kxf;
  MqKxFxExportDialog kxfx;
  MqPrintDialog print(nullptr, "printdialog", nullptr);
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

TEST_F(HelpMenuTest, ContextPagesFollowThePointer)
{
  MqMainWindow window(nullptr);
  window.resize(1000, 700);
  window.show();
  QApplication::processEvents();
  QWidget* commands = window.GetCommandWindow();
  ASSERT_TRUE(commands->isVisible());
  EXPECT_EQ(apptest::Utf8(window.GetHelpPageAt(commands->mapToGlobal(commands->rect().center()))),
            MqGetCommandWindowHelpPage());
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
  EXPECT_EQ(box.m_pVersion->text().toStdString(),
            "Version 10.2 (build 6) - 64 bit version (Unicode)");
  EXPECT_FALSE(box.m_pTarvolkLogo->pixmap(Qt::ReturnByValue).isNull());
  EXPECT_TRUE(box.m_pOkBtn->isDefault());

  std::string report;
  QTimer::singleShot(0, [&report]() {
    auto* details = qobject_cast<KxGSystemDetailsDialog*>(QApplication::activeModalWidget());
    if (!details) return;
    report = details->GetSystemDetails().toStdString();
    details->accept();
  });
  box.m_pDetailsBtn->click();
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
      if (QLatin1String(context) != QLatin1String("MqAboutBox")) return QString();
      const QString source = QString::fromLatin1(text);
      if (source == QLatin1String("Version")) return QStringLiteral("Fassung%1");
      if (source == QLatin1String("build")) return QStringLiteral("Bau");
      if (source == QLatin1String("bit version")) return QStringLiteral("Bit-Fassung");
      return QString();
    }
    bool isEmpty() const override { return false; }
  } words;
  QCoreApplication::installTranslator(&words);
  const std::string line = MqAboutBox::GetVersionLine().toStdString();
  QCoreApplication::removeTranslator(&words);
  EXPECT_EQ(line, "Fassung%1 10.2 (Bau 6) - 64 Bit-Fassung (Unicode)");
}

TEST_F(HelpMenuTest, InformationWindowMenuSavingAndPreview)
{
  MqTextBrowser browser(nullptr, "info");
  browser.setHtml(QStringLiteral("<b>Node</b> 7"));
  std::unique_ptr<QMenu> menu(browser.createPopupMenu());
  EXPECT_EQ(MenuTexts(menu.get()).join(QLatin1Char('|')).toStdString(),
            "Copy|Select All||Save as HTML...|Show in Web Browser|Capture...");

  apptest::ScratchFolder first, second;
  const QString savedDir = App()->GetLastOpenDir();
  App()->SetLastOpenDir(QString::fromStdString(first.Path()));
  std::string start;
  auto saveAs = [&browser, &start](const std::string& path) {
    QTimer::singleShot(0, [&start, path]() {
      auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!files) return;
      start = files->directory().absolutePath().toStdString();
      // The chooser reads its folder in the background, so a selection made at once may
      // not hold: the folder is set and the name typed, as a user would.
      const std::filesystem::path wanted(path);
      files->setDirectory(QString::fromStdString(wanted.parent_path().string()));
      if (auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        name->setText(QString::fromStdString(wanted.filename().string()));
      QMetaObject::invokeMethod(files, "accept");
    });
    std::string out;
    ::testing::internal::CaptureStdout();
    QMetaObject::invokeMethod(&browser, "slotSaveHTML");
    return ::testing::internal::GetCapturedStdout();
  };
  const std::string said = saveAs(second.File("info.html"));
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
  QDesktopServices::setUrlHandler(QStringLiteral("file"), &refuses, "noSuchSlot");
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  QMetaObject::invokeMethod(&browser, "slotShowInBrowser");
  const std::string out = ::testing::internal::GetCapturedStdout();
  const std::string err = ::testing::internal::GetCapturedStderr();
  QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
  EXPECT_NE((out + err).find("Unable to open page for preview"), std::string::npos) << out << err;

  // "Capture..." opens the report builder's capture dialog for a plot named "Selection".
  int kind = 0;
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
