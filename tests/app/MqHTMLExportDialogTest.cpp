// The HTML export: the page's text (typed items escaped, blank ones left out, the plug-in's
// settings), the File menu's proposed name, the model written beside the page, the question
// before files are replaced, and a page name that would be its own model.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTextEdit>
#include <filesystem>
#include <functional>
#include <string>

#include "AppKxFFixture.h"
#include "AppTestSupport.h"
#include "KxQAction.h"
#include "ModalAnswerSupport.h"
#include "MqHTMLExportDialog.h"
#include "MqMainWindow.h"
#include "MqUILink.h"

namespace {

bool PageHas(const std::string& page, const std::string& part)
{
  return page.find(part) != std::string::npos;
}

class HTMLExportTest : public apptest::AppTest {
 protected:
  void SetUp() override
  {
    m_savedOpen = App()->GetLastOpenDir();
    m_savedExport = App()->GetLastExportDir();
    App()->GetUILink()->SetShowDialogs(false);
    m_window = new MqMainWindow(nullptr);
    App()->SetMainWidget(m_window);
    m_window->show();
    ASSERT_TRUE(apptest::WriteText(m_folder.File("plate.kxf"), apptest::TwoStateKxF()));
    ASSERT_TRUE(App()->OpenFile(apptest::Kx(m_folder.File("plate.kxf")), 0));
    App()->SetLastOpenDir(QString::fromStdString(m_folder.Path() + "/"));
    App()->SetLastExportDir(QString());
  }
  void TearDown() override
  {
    App()->CloseProject();
    App()->SetMainWidget(nullptr);
    delete m_window;
    App()->GetUILink()->SetShowDialogs(true);
    App()->SetLastOpenDir(m_savedOpen);
    App()->SetLastExportDir(m_savedExport);
  }
  // Runs the File menu's entry; the dialog gets `answer`.
  void RunEntry(const std::function<void(MqHTMLExportDialog*)>& answer)
  {
    const bool answered = apptest::AnswerModal(
        [&](QWidget* window) {
          auto* dialog = qobject_cast<MqHTMLExportDialog*>(window);
          ASSERT_NE(dialog, nullptr);
          answer(dialog);
        },
        [&] { m_window->GetFileAction(18)->trigger(); });
    EXPECT_TRUE(answered);
  }
  // Clicks export; a question that opens gets `yes` or no.
  static bool ExportAnswering(MqHTMLExportDialog* dialog, bool yes)
  {
    return apptest::AnswerModal(
        [&](QWidget* window) {
          auto* box = qobject_cast<QMessageBox*>(window);
          ASSERT_NE(box, nullptr);
          box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
        },
        [&] { dialog->m_pBtnExport->click(); }, dialog);
  }

  apptest::ScratchFolder m_folder, m_other;
  MqMainWindow* m_window = nullptr;
  QString m_savedOpen, m_savedExport;
};

}  // namespace

TEST(MqHTMLPage, TypedItemsAreEscapedAndBlankOnesLeftOut)
{
  MqHTMLPageContent content;
  content.heading = QStringLiteral("Plate <b>&</b> \"strip\"");
  content.description = QStringLiteral("First line\n<script>x</script>");
  content.simulator = QStringLiteral("Solver 7");
  content.modelFile = QStringLiteral("plate & co.kxf");
  content.softwareRendering = true;
  const std::string page = MqMakeHTMLPage(content).toStdString();
  EXPECT_EQ(0u, page.rfind("<!DOCTYPE html>\n", 0)) << page;
  for (const char* part :
       {"<title>Plate &lt;b&gt;&amp;&lt;/b&gt; &quot;strip&quot;</title>",
        "<h1>Plate &lt;b&gt;&amp;&lt;/b&gt; &quot;strip&quot;</h1>",
        "<p>First line<br>\n&lt;script&gt;x&lt;/script&gt;</p>",
        "<tr><th align=\"left\">Simulator:</th><td>Solver 7</td></tr>",
        "data=\"plate &amp; co.kxf\"", "<param name=\"autoload\" value=\"true\">",
        "<param name=\"softwarerendering\" value=\"true\">",
        "<param name=\"showtoolbar\" value=\"true\">"})
    EXPECT_TRUE(PageHas(page, part)) << part << "\n" << page;
  for (const char* absent : {"<script>", "Model title:", "Organization:", "Date:"})
    EXPECT_FALSE(PageHas(page, absent)) << absent << "\n" << page;

  // Without heading the title is the model title, then the model file; nothing typed
  // gives no heading, paragraph or table.
  MqHTMLPageContent bare;
  bare.modelFile = QStringLiteral("m.kxf");
  const std::string plain = MqMakeHTMLPage(bare).toStdString();
  EXPECT_TRUE(PageHas(plain, "<title>m.kxf</title>")) << plain;
  for (const char* absent : {"<h1>", "<p>", "<table>"}) EXPECT_FALSE(PageHas(plain, absent));
  bare.modelTitle = QStringLiteral("Bracket");
  EXPECT_TRUE(PageHas(MqMakeHTMLPage(bare).toStdString(), "<title>Bracket</title>"));
}

TEST_F(HTMLExportTest, TheMenuProposesAPageAndWritesItWithItsModel)
{
  std::string proposed;
  RunEntry([&](MqHTMLExportDialog* dialog) {
    proposed = dialog->m_pEditFileName->text().toStdString();
    dialog->m_pEditFileName->setText(QString::fromStdString(m_other.File("page.html")));
    dialog->m_pEditHeading->setText(QStringLiteral("Plate <1>"));
    dialog->m_pEditOrganization->setText(QStringLiteral("Lab"));
    dialog->m_pCheckShowToolbar->setChecked(false);
    dialog->m_pBtnExport->click();
  });
  // From the folder the model came from, the proposal does not reuse the model's name.
  EXPECT_EQ(m_folder.File("plate_exp.html"), proposed);
  const std::string page = apptest::ReadBytes(m_other.File("page.html"));
  EXPECT_TRUE(PageHas(page, "<h1>Plate &lt;1&gt;</h1>")) << page;
  EXPECT_TRUE(PageHas(page, "<td>Lab</td>")) << page;
  EXPECT_TRUE(PageHas(page, "data=\"page.kxf\"")) << page;
  EXPECT_TRUE(PageHas(page, "<param name=\"showtoolbar\" value=\"false\">")) << page;
  EXPECT_EQ(0u, apptest::ReadBytes(m_other.File("page.kxf")).rfind("*KxF", 0));
  // The accepted dialog's folder is the export folder now.
  EXPECT_EQ(m_other.Path() + "/", App()->GetLastExportDir().toStdString());
}

TEST_F(HTMLExportTest, ExistingFilesAreReplacedOnlyWhenTheUserAgrees)
{
  const std::string page = m_other.File("again.html");
  ASSERT_TRUE(apptest::WriteText(m_other.File("again.kxf"), "kept"));
  MqHTMLExportDialog dialog(nullptr, m_window);
  dialog.SetDirectory(apptest::Kx(m_other.Path() + "/"));
  dialog.SetFileName(KxString(u"again.html"));
  EXPECT_EQ(page, dialog.m_pEditFileName->text().toStdString());
  EXPECT_EQ(m_other.Path() + "/", apptest::Utf8(dialog.GetDirectory()));
  // The model beside the page exists: No leaves both as they were.
  EXPECT_TRUE(ExportAnswering(&dialog, false));
  EXPECT_EQ("kept", apptest::ReadBytes(m_other.File("again.kxf")));
  EXPECT_FALSE(std::filesystem::exists(page));
  EXPECT_EQ(QDialog::Rejected, dialog.result());
  EXPECT_TRUE(ExportAnswering(&dialog, true));
  EXPECT_EQ(0u, apptest::ReadBytes(m_other.File("again.kxf")).rfind("*KxF", 0));
  EXPECT_TRUE(PageHas(apptest::ReadBytes(page), "data=\"again.kxf\""));
  EXPECT_EQ(QDialog::Accepted, dialog.result());
}

TEST_F(HTMLExportTest, APageThatWouldBeItsOwnModelOrHasNoNameWritesNothing)
{
  MqHTMLExportDialog dialog(nullptr, m_window);
  for (const std::string& name : {m_other.File("model.kxf"), std::string("   ")}) {
    dialog.m_pEditFileName->setText(QString::fromStdString(name));
    dialog.m_pBtnExport->click();
    EXPECT_EQ(QDialog::Rejected, dialog.result()) << name;
  }
  EXPECT_FALSE(std::filesystem::exists(m_other.File("model.kxf")));
}
