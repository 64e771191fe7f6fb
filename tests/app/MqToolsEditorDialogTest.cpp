// The custom-tools editor: the user's tools listed by title, adding, renaming, moving and
// deleting them, editing their commands, inserting macros and command files, and what OK
// and Cancel leave in the user's file.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTextCursor>
#include <QTreeWidget>
#include <filesystem>
#include <string>

#include "AppKxFFixture.h"
#include "AppTestSupport.h"
#include "CustomToolsXml.h"
#include "KxArray.h"
#include "MqCustomTools.h"
#include "MqDocInfo.h"
#include "MqToolsEditorDialog.h"
#include "ModalAnswerSupport.h"
#include "UserDataFolderFixture.h"

namespace {

using apptest::Utf8;

// Works the tools dialog through its own buttons, list and editor, and compares three views of the
// tools: the titles in the tree, the text in the editor and the user's file. WriteTools fills the
// file before a dialog is built, and SavedTools reads it back with a new MqCustomTools, so an edit
// that never left the dialog is not mistaken for a saved one. Both use the same short notation,
// "a=1;b=2" for two tools with one command each and "|" between the commands of one tool.
class ToolsEditorTest : public apptest::UserDataFolderTest {
 protected:
  void SetUp() override
  {
    // The base class prepares its data folder first; the subfolder is then made in it, so it also
    // exists for tests that write no file before opening the dialog.
    UserDataFolderTest::SetUp();
    std::filesystem::create_directories(m_data.Path() + "/Tarvolk/Pyxant Quarn");
  }
  // This hides the base method of the same name, which is why the call inside names the base
  // class.
  std::string UserFile() const { return UserDataFolderTest::UserFile("CustomTools.xml"); }
  // The user's file with tools "Title=cmd|cmd" separated by ";".
  void WriteTools(const std::string& tools)
  {
    // A failed ASSERT leaves only this helper; the calling test records the failure and goes on.
    ASSERT_TRUE(apptest::WriteText(UserFile(), apptest::CustomToolsXml(tools)));
  }
  // What a fresh reader of the user's file finds: "Title=cmd|cmd" joined by ";".
  static std::string SavedTools()
  {
    // The reader is made anew for each call, so the result reflects the file at that moment and no
    // state held by a dialog.
    MqCustomTools tools;
    const KxStringArray titles = tools.GetToolTitles(false);
    std::string text;
    for (int i = 0; i < titles.GetCount(); i++) {
      if (i) text += ";";
      // A tool without commands keeps its equals sign, as in "New command=", while no tools at all
      // give an empty text. That tells an empty tool from a missing one.
      text += Utf8(titles[i]) + "=" + Utf8(tools.GetToolCommands(titles[i]).Join(u"|"));
    }
    return text;
  }
  static std::string ListedTitles(const MqToolsEditorDialog& dialog)
  {
    // The titles come from the tree items and not from the tools object, so a list that has fallen
    // out of step with its data shows up.
    std::string text;
    for (int i = 0; i < dialog.m_pList->topLevelItemCount(); i++)
      text += (i ? "," : "") + dialog.m_pList->topLevelItem(i)->text(0).toStdString();
    return text;
  }
};

TEST_F(ToolsEditorTest, WithoutToolsTheListIsEmptyAndAddThenOkAppendsANewTool)
{
  MqToolsEditorDialog dialog;
  EXPECT_EQ("Edit Custom Tools", dialog.windowTitle().toStdString());
  EXPECT_EQ(0, dialog.m_pList->topLevelItemCount());
  // With no tool to edit, the command group is disabled, so nothing can be typed that would belong
  // to no tool.
  EXPECT_FALSE(dialog.m_pCmdGroup->isEnabled());
  dialog.m_pAddBtn->click();
  EXPECT_EQ("New command", ListedTitles(dialog));
  // The group is enabled without the test selecting anything, so adding a tool also makes it ready
  // for editing.
  EXPECT_TRUE(dialog.m_pCmdGroup->isEnabled());
  // A second new tool gets a title of its own, so each stays reachable by title.
  dialog.m_pAddBtn->click();
  EXPECT_EQ("New command,New command 2", ListedTitles(dialog));
  dialog.m_pOkBtn->click();
  EXPECT_EQ(QDialog::Accepted, dialog.result());
  // Tools that never got a command are written too, in the order in which they were added.
  EXPECT_EQ("New command=;New command 2=", SavedTools());
}

TEST_F(ToolsEditorTest, EditedCommandsAreKeptAcrossSelectionChangesAndSavedByOk)
{
  WriteTools("first=view fit;second=result fringes none|view fit");
  MqToolsEditorDialog dialog;
  EXPECT_EQ("first,second", ListedTitles(dialog));
  // The editor ends every command with a line break, so a single command "view fit" shows as "view
  // fit\n".
  EXPECT_EQ("view fit\n", dialog.m_pEdit->toPlainText().toStdString());
  dialog.m_pEdit->setPlainText(QStringLiteral("case activeselect\n\n\nview fit\n"));
  // Changing the current tool is what takes the editor's text over into the tool being left; the
  // editor is then filled with the lines of the new one.
  dialog.m_pList->setCurrentItem(dialog.m_pList->topLevelItem(1));
  EXPECT_EQ("result fringes none\nview fit\n", dialog.m_pEdit->toPlainText().toStdString());
  // Refilling the editor is no edit: the second tool keeps its lines untouched.
  dialog.m_pList->setCurrentItem(dialog.m_pList->topLevelItem(0));
  // The two blank lines typed above are gone: empty lines are dropped when the text becomes
  // commands, so three line breaks in a row come back as one.
  EXPECT_EQ("case activeselect\nview fit\n", dialog.m_pEdit->toPlainText().toStdString());
  dialog.m_pOkBtn->click();
  EXPECT_EQ("first=case activeselect|view fit;second=result fringes none|view fit", SavedTools());
}

TEST_F(ToolsEditorTest, RenamingKeepsTitlesUniqueAndNotBlank)
{
  WriteTools("first=a;second=b");
  MqToolsEditorDialog dialog;
  QTreeWidgetItem* item = dialog.m_pList->topLevelItem(0);
  // Setting the item's text changes the tree directly, which stands for a finished edit in the
  // list; the dialog has to notice the change by itself.
  item->setText(0, QStringLiteral("renamed"));
  EXPECT_EQ("renamed,second", ListedTitles(dialog));
  // One title belongs to the other tool and one consists of blanks. Both are put back to
  // "renamed", as two equal titles could not be told apart by a lookup by title.
  for (const char* refused : {"second", "  "}) {
    item->setText(0, QString::fromLatin1(refused));
    EXPECT_EQ("renamed,second", ListedTitles(dialog)) << refused;
  }
  dialog.m_pRenameBtn->click();  // opens the title editor, changes nothing yet
  dialog.m_pOkBtn->click();
  // The title editor was still open when OK was pressed, and the saved title is the last accepted
  // one.
  EXPECT_EQ("renamed=a;second=b", SavedTools());
}

TEST_F(ToolsEditorTest, MovesFollowTheListAndUpThenDownRestoresTheOrder)
{
  WriteTools("a=1;b=2;c=3");
  MqToolsEditorDialog dialog;
  // No selection is made before this click, so it also relies on the first tool being current when
  // the dialog opens.
  dialog.m_pMoveUpBtn->click();  // the first tool stays first
  EXPECT_EQ("a,b,c", ListedTitles(dialog));
  dialog.m_pList->setCurrentItem(dialog.m_pList->topLevelItem(1));
  dialog.m_pMoveUpBtn->click();
  EXPECT_EQ("b,a,c", ListedTitles(dialog));
  // The tools object follows at once and not only on OK, so list positions and tool positions stay
  // the same.
  EXPECT_EQ("b,a,c", Utf8(dialog.GetCustomTools()->GetToolTitles(false).Join(u",")));
  // The moved tool stays current, so further clicks go on moving the same tool. The steps below
  // depend on this.
  EXPECT_EQ("b", dialog.m_pList->currentItem()->text(0).toStdString());
  dialog.m_pMoveDownBtn->click();
  EXPECT_EQ("a,b,c", ListedTitles(dialog));
  dialog.m_pMoveDownBtn->click();
  dialog.m_pMoveDownBtn->click();  // the last tool stays last
  EXPECT_EQ("a,c,b", ListedTitles(dialog));
  // Tool b has gone from the middle to the top, back, and then to the end; its command "2" still
  // shows, so the editor followed it.
  EXPECT_EQ("2\n", dialog.m_pEdit->toPlainText().toStdString());
  dialog.m_pOkBtn->click();
  EXPECT_EQ("a=1;c=3;b=2", SavedTools());
}

TEST_F(ToolsEditorTest, DeletingTheOnlyToolEmptiesTheEditorAndDisablesIt)
{
  WriteTools("a=1;b=2");
  MqToolsEditorDialog dialog;
  // The first tool is current on opening, so "a" goes and "b" takes its place both in the list and
  // in the editor.
  dialog.m_pDeleteBtn->click();
  EXPECT_EQ("b", ListedTitles(dialog));
  EXPECT_EQ("2\n", dialog.m_pEdit->toPlainText().toStdString());
  // This edit has not been taken over by a selection change when its tool is deleted, so it must
  // vanish with the tool and not be stored anywhere.
  dialog.m_pEdit->setPlainText(QStringLiteral("edited"));
  dialog.m_pDeleteBtn->click();
  EXPECT_EQ("", ListedTitles(dialog));
  EXPECT_EQ("", dialog.m_pEdit->toPlainText().toStdString());
  EXPECT_FALSE(dialog.m_pCmdGroup->isEnabled());
  dialog.m_pDeleteBtn->click();  // nothing left to delete
  dialog.m_pOkBtn->click();
  EXPECT_EQ("", SavedTools());
}

TEST_F(ToolsEditorTest, MacrosGoInAtTheCursorAndADismissedMenuChangesNothing)
{
  WriteTools("a=");
  MqToolsEditorDialog dialog;
  // The indexes run from 0 to 7 and InsertMacro takes the same ones, so 8 further down is the
  // first value outside the range.
  ASSERT_EQ(8, dialog.GetMacroMenu()->actions().size());
  EXPECT_EQ("Selected node", dialog.GetMacroMenu()->actions()[5]->text().toStdString());
  dialog.m_pEdit->setPlainText(QStringLiteral("select node "));
  // Setting the text leaves the cursor at the start; without this move the macro would land in
  // front of "select node ".
  dialog.m_pEdit->moveCursor(QTextCursor::End);
  // The click does not return while the menu is open, so the answer has to be handed over before
  // the button is pressed.
  apptest::AnswerModal(
      [](QWidget* popup) {
        auto* menu = qobject_cast<QMenu*>(popup);
        ASSERT_NE(nullptr, menu);
        menu->setActiveAction(menu->actions()[5]);
        QTest::keyClick(menu, Qt::Key_Return);
      },
      [&dialog] { dialog.m_pMacroBtn->click(); });
  EXPECT_EQ("select node $(SelectedNodeID)", dialog.m_pEdit->toPlainText().toStdString());
  // A selection stays when the menu is closed without a choice.
  dialog.m_pEdit->selectAll();
  apptest::AnswerModal([](QWidget* popup) { popup->close(); },
                       [&dialog] { dialog.m_pMacroBtn->click(); });
  // An index outside the table inserts nothing and also leaves the selected text alone.
  dialog.InsertMacro(8);
  EXPECT_EQ("select node $(SelectedNodeID)", dialog.m_pEdit->toPlainText().toStdString());
  // The whole text is still selected, so the macro replaces it instead of being added at its end.
  // That the old text is gone proves the selection outlived the dismissed menu.
  dialog.InsertMacro(7);
  EXPECT_EQ("$(TemporaryFolder)", dialog.m_pEdit->toPlainText().toStdString());
}

TEST_F(ToolsEditorTest, ACommandFileIsAppendedAsAQuotedSourceLineThatRuns)
{
  WriteTools("a=view fit");
  // The blanks and the double quotes in the path are there to strain the quoting of the line that
  // the dialog writes.
  const std::string folder = m_data.Path() + "/run \"here\"";
  std::filesystem::create_directories(folder);
  const std::string file = folder + "/step one.jxc";
  // The file holds only a line break, so running it succeeds without changing anything.
  ASSERT_TRUE(apptest::WriteText(file, "\n"));
  MqToolsEditorDialog dialog;
  const bool answered = apptest::AnswerModal(
      [&file](QWidget* window) {
        auto* chooser = qobject_cast<QFileDialog*>(window);
        ASSERT_NE(nullptr, chooser);
        EXPECT_EQ("Choose a command file", chooser->windowTitle().toStdString());
        // The chooser reads its folder in the background, so a selection made at once may
        // not hold: the folder is set and the name typed, as a user would.
        const std::filesystem::path wanted(file);
        chooser->setDirectory(QString::fromStdString(wanted.parent_path().string()));
        // This is the object name Qt gives the name field in its own file dialog; a native chooser
        // would have no such child.
        auto* name = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(nullptr, name);
        name->setText(QString::fromStdString(wanted.filename().string()));
        // QFileDialog declares accept as protected while QDialog has it public, so the call goes
        // through the base type; being virtual, it still runs the file dialog's version.
        static_cast<QDialog*>(chooser)->accept();
      },
      [&dialog] { dialog.m_pGetCmdBtn->click(); });
  ASSERT_TRUE(answered);
  const std::string line = "source \"" + file + "\"";
  // The text already ended in a line break and the new line starts a paragraph of its own, which
  // leaves one empty line between them. Saving drops it, as the last check shows.
  EXPECT_EQ("view fit\n\n" + line, dialog.m_pEdit->toPlainText().toStdString());
  std::string out, err;
  // The line is run exactly as it stands in the editor, which proves that the command parser reads
  // the quoted path as one argument.
  EXPECT_EQ(256, Run(line, &out, &err)) << out << err;
  // A cancelled chooser adds nothing.
  apptest::AnswerModal([](QWidget* window) { qobject_cast<QDialog*>(window)->reject(); },
                       [&dialog] { dialog.m_pGetCmdBtn->click(); });
  EXPECT_EQ("view fit\n\n" + line, dialog.m_pEdit->toPlainText().toStdString());
  dialog.m_pOkBtn->click();
  EXPECT_EQ("a=view fit|" + line, SavedTools());
}

TEST_F(ToolsEditorTest, CancelLeavesTheUsersFileByteForByte)
{
  WriteTools("a=1;b=2");
  // Raw bytes are compared instead of SavedTools, so even rewriting the same tools in another
  // layout would be noticed.
  const std::string before = apptest::ReadBytes(UserFile());
  MqToolsEditorDialog dialog;
  dialog.m_pAddBtn->click();
  dialog.m_pEdit->setPlainText(QStringLiteral("changed"));
  // Moving the selection takes the typed text over into the added tool, so the dialog holds an
  // addition, an edit and a deletion when it is cancelled.
  dialog.m_pList->setCurrentItem(dialog.m_pList->topLevelItem(0));
  dialog.m_pDeleteBtn->click();
  dialog.m_pCancelBtn->click();
  EXPECT_EQ(QDialog::Accepted, dialog.result());
  EXPECT_EQ(before, apptest::ReadBytes(UserFile()));
}

TEST_F(ToolsEditorTest, TheDocumentationRecordDescribesBothGroups)
{
  MqToolsEditorDialog dialog;
  MqDocInfo info;
  ASSERT_TRUE(dialog.FillDocInfo(&info));
  EXPECT_EQ("toolseditordlg", info.GetText().toStdString());
  EXPECT_EQ("Edit Custom Tools", info.GetName().toStdString());
  // The counts are asserted before the entries are indexed, as the lookups below need them: entry
  // 4 is the last of the five in the first group.
  ASSERT_EQ(2, info.GetNumInfos());
  EXPECT_EQ("Menu contents", info.GetInfo(0).GetName().toStdString());
  ASSERT_EQ(5, info.GetInfo(0).GetNumInfos());
  EXPECT_EQ("Move down", info.GetInfo(0).GetInfo(4).GetName().toStdString());
  EXPECT_EQ("Command(s)", info.GetInfo(1).GetName().toStdString());
  EXPECT_EQ("Add call to command file", info.GetInfo(1).GetInfo(1).GetDescription().toStdString());
}

}  // namespace
