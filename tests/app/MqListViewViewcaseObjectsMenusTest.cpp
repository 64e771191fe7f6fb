// The menus of a case's object browser as tables of entries for one and several selected
// objects, and the commands behind the entries that make sets, delete objects and add
// elements by value through the range dialog.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QPushButton>

#include <memory>
#include <string>

#include "KxArray.h"
#include "MqListViewViewcaseObjects.h"
#include "MqObjectClass.h"
#include "MqPropertiesObject.h"
#include "MqSelectRangeDialog.h"
#include "MqViewCaseOCManager.h"
#include "ModalAnswerSupport.h"
#include "ObjectBrowserFixture.h"

namespace {

// The tests put a case into some state by commands, read the context menu of a browser row as one
// line of text, and compare it with the expected entries or trigger an entry through
// ActOnMenuItem. Row rebuilds the browser before it looks a row up, so Entries and the actions see
// the objects as the last command left them. The menu depends on the selection held by the case's
// classes as well as on the row, which is why most tests select by command first.
class CaseMenuTest : public apptest::ObjectBrowserTest {
 protected:
  void SetUp() override
  {
    ObjectBrowserTest::SetUp();
    // A fatal failure in the base SetUp returns only from that function, and the case used below
    // might not exist.
    if (HasFatalFailure()) return;
    m_list = std::make_unique<MqListViewViewcaseObjects>(m_case->GetID(), nullptr, "StackedView");
    m_list->Rebuild();
  }
  void TearDown() override
  {
    // The browser goes first, while the case it was built on is still there.
    m_list.reset();
    ObjectBrowserTest::TearDown();
  }
  QTreeWidgetItem* Row(const char* classText, const char* text = nullptr)
  {
    // A row kept from an earlier call may be deleted by this rebuild if its object is gone, so
    // rows are fetched anew for each use.
    m_list->Rebuild();
    return ObjectBrowserTest::Row(*m_list, classText, text);
  }
  MqObjectClass* Class(int type) const { return m_case->GetOCManager()->GetClass(type); }
  // The entries, blank-separated: '|' a separator, '-' before a disabled entry, '*'
  // before a checked one.
  std::string Entries(QTreeWidgetItem* row)
  {
    // The caller owns the menu. A row without entries gives null, which is told apart from an
    // empty menu.
    std::unique_ptr<QMenu> menu(m_list->CreateContextMenu(row));
    if (!menu) return "<none>";
    std::string text;
    for (QAction* action : menu->actions()) {
      if (!text.empty()) text += " / ";
      if (action->isSeparator()) {
        text += "|";
        continue;
      }
      // A disabled and checked entry reads "-*", in that order.
      text += std::string(action->isEnabled() ? "" : "-") + (action->isChecked() ? "*" : "") +
              action->text().toStdString();
    }
    return text;
  }

  std::unique_ptr<MqListViewViewcaseObjects> m_list;
};

TEST_F(CaseMenuTest, ClassRowMenus)
{
  struct Case {
    const char* classText;
    const char* entries;
  };
  // The sort entry is enabled for the three parts and disabled for the sets, of which there is
  // only Low.
  const Case cases[] = {
      {"Parts",
       "Show All Parts / Hide All Parts / Swap Visibility On All Parts / | / Sort Parts By Name"},
      {"Sets",
       "New Set / | / Show All Sets / Hide All Sets / Swap Visibility On All Sets / | / -Sort Sets "
       "By Name"},
      {"Cutting Planes", "New Cutting Plane"},
      {"Iso-Surfaces", "New Iso Surface"},
      {"Iso-Volumes", "New Iso Volume"},
      {"Annotations", "New Note / New Distance / New Angle"},
      {"Particle Traces", "New Single Particle Trace / New Particle Trace Box"},
      {"Current Scalar Fields", "<none>"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.entries, Entries(Row(c.classText))) << c.classText;
  // The sort entry switches sorting by name and shows the switch.
  m_list->ActOnMenuItem(Row("Parts"), MqListViewViewcaseObjects::kSortByName, 0);
  EXPECT_TRUE(Class(8)->IsSortByName());
  EXPECT_NE(std::string::npos, Entries(Row("Parts")).find("*Sort Parts By Name"));
  // The New commands go by position: the third one under Annotations is New Angle, and the object
  // it makes has subtype 4.
  m_list->ActOnMenuItem(Row("Annotations"), MqListViewViewcaseObjects::kNewThird, 0);
  EXPECT_EQ(1, Class(128)->GetNumPropertiesObjects());
  EXPECT_EQ(4, Class(128)->GetPropertiesObject(0)->GetClassSubType());
}

TEST_F(CaseMenuTest, PartMenuBySelection)
{
  struct Case {
    const char* line;
    const char* entries;
  };
  // The lines run one after another on the same case, so each builds on the selection before it:
  // none, left, then left and right. Deleting Low keeps both parts selected but leaves no set,
  // which disables the entries for an existing set. Rename needs exactly one selected part.
  const Case cases[] = {
      {"part unselect all",
       "-Add Selected Parts To New Set / -Add Selected Parts To Existing Set... / -Remove Selected "
       "Parts From Set... / | / Show Selected Parts Only / -Show All except Selected Parts / "
       "-Swap Visibility On Selected Parts / | / -Rename"},
      {"part select left",
       "Add Selected Part To New Set / Add Selected Part To Existing Set... / Remove Selected Part "
       "From Set... / | / Show Selected Part Only / Show All except Selected Part / Swap "
       "Visibility On Selected Part / | / Rename"},
      {"part addselect right",
       "Add Selected Parts To New Set / Add Selected Parts To Existing Set... / Remove Selected "
       "Parts From Set... / | / Show Selected Parts Only / Show All except Selected Parts / Swap "
       "Visibility On Selected Parts / | / -Rename"},
      {"set delete Low",
       "Add Selected Parts To New Set / -Add Selected Parts To Existing Set... / -Remove Selected "
       "Parts From Set... / | / Show Selected Parts Only / Show All except Selected Parts / Swap "
       "Visibility On Selected Parts / | / -Rename"},
  };
  for (const Case& c : cases) {
    Run(c.line);
    EXPECT_EQ(c.entries, Entries(Row("Parts", "left"))) << c.line;
  }
}

TEST_F(CaseMenuTest, NewSetTakesTheNextFreeName)
{
  ASSERT_EQ(256, Run("set new Set"));
  // The quotes keep the name with its blank one parameter.
  ASSERT_EQ(256, Run("set new \"Set (2)\""));
  ASSERT_EQ(256, Run("part select left"));
  ASSERT_EQ(256, Run("part addselect middle"));
  m_list->ActOnMenuItem(Row("Parts", "left"), MqListViewViewcaseObjects::kToNewSet, 0);
  MqObjectClass* sets = Class(16);
  const int index = sets->FindPropertiesObjectIndexByName(apptest::Kx("Set (3)"), 0);
  ASSERT_GE(index, 0);
  // Low, Set and Set (2) were there, and Set (3) makes four.
  EXPECT_EQ(4, sets->GetNumPropertiesObjects());
}

TEST_F(CaseMenuTest, DeleteTextsFollowTheSelection)
{
  ASSERT_EQ(256, Run("isovolume new First"));
  ASSERT_EQ(256, Run("isovolume new Second"));
  ASSERT_EQ(256, Run("isovolume select First"));
  // The delete text for iso-volumes is plural even for one selected object; only Rename follows
  // the number.
  EXPECT_EQ("Delete Iso Volumes / | / Rename", Entries(Row("Iso-Volumes", "First")));
  ASSERT_EQ(256, Run("isovolume addselect Second"));
  EXPECT_EQ("Delete Iso Volumes / | / -Rename", Entries(Row("Iso-Volumes", "First")));
  // The command deletes the whole selection, not just the row it was called on, so Second goes as
  // well.
  m_list->ActOnMenuItem(Row("Iso-Volumes", "First"), MqListViewViewcaseObjects::kDelete, 0);
  EXPECT_EQ(0, Class(8192)->GetNumPropertiesObjects());

  ASSERT_EQ(256, Run("cutplane new Cut"));
  // Rebuilding drops the deleted iso-volumes' selected rows without touching the plane's
  // selection.
  ASSERT_EQ(1, Class(32)->GetNumSelected());
  EXPECT_EQ("Delete Cutting Plane / | / Rename", Entries(Row("Cutting Planes", "Cut")));
}

TEST_F(CaseMenuTest, SetMenuWithoutAndWithAFringeResult)
{
  ASSERT_EQ(256, Run("set select Low"));
  // With no fringe result shown there is no field to name and no range to choose from, so the
  // entries stand disabled under a general text.
  const std::string none = Entries(Row("Sets", "Low"));
  EXPECT_NE(std::string::npos, none.find("-Add Elements From Scalar To Set...")) << none;
  EXPECT_NE(std::string::npos, none.find("-Remove Elements From Scalar From Set...")) << none;
  EXPECT_NE(std::string::npos, none.find("-Add Selected Elements To Set")) << none;
  EXPECT_NE(std::string::npos, none.find("Delete Set / Clear Set")) << none;
  ASSERT_EQ(256, Run("result fringes Temperature"));
  ASSERT_EQ(256, Run("set select Low"));  // showing the result selected its field
  const std::string shown = Entries(Row("Sets", "Low"));
  EXPECT_NE(std::string::npos, shown.find("Add Elements From \"Temperature\" To Set...")) << shown;

  // The range dialog, accepted as it opens, adds the elements of the whole range.
  const std::string log = m_folder.File("range.jxc");
  // Logging starts before the dialog opens, so that the command it issues is recorded.
  ASSERT_EQ(256, Run("log " + log));
  std::string title, caption;
  // ActOnMenuItem does not return while the modal dialog is open, so the answer is handed over
  // beforehand as the first function and the second one opens the dialog.
  ASSERT_TRUE(apptest::AnswerModal(
      [&](QWidget* window) {
        auto* dialog = qobject_cast<MqSelectRangeDialog*>(window);
        ASSERT_TRUE(dialog);
        // The texts are copied before the click, as the dialog may be gone once it is accepted.
        caption = dialog->windowTitle().toStdString();
        title = dialog->m_pToFromGroupBox->title().toStdString();
        dialog->m_pOkBtn->click();
      },
      [&]() {
        m_list->ActOnMenuItem(Row("Sets", "Low"), MqListViewViewcaseObjects::kAddByValue, 0);
      }));
  // The log is closed before it is read back, so that everything written is in the file.
  Handler()->CloseLogFile();
  EXPECT_EQ("Add Scalar Region To Set", caption);
  EXPECT_EQ("Select \"Temperature\" Region", title);
  const std::string text = apptest::ReadLog(log);
  EXPECT_NE(std::string::npos, text.find("set addelementsinscalarregion")) << text;
}

TEST_F(CaseMenuTest, PlotFileEntryOnlyForPlainPartNames)
{
  struct Case {
    const char* name;
    bool plain;
  };
  // Blanks and a single dot are fine. Refused are the empty name, both kinds of slash, a colon,
  // which can name a drive, the parent folder and control characters, since any of these could
  // lead out of the folder or not form a file name.
  const Case cases[] = {
      {"beam", true},       {"beam 2.part", true},  {"", false},       {"../../x", false},
      {"a/b", false},       {"a\\b", false},        {"C:beam", false}, {"..", false},
      {"tab\there", false}, {"line\nbreak", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.plain, MqListViewViewcaseObjects::IsPlainPartFileName(apptest::Kx(c.name)))
        << c.name;
  // The menu model was not read by the Deved reader: no entry.
  ASSERT_EQ(256, Run("part select left"));
  EXPECT_TRUE(m_list->GetPartPlotFile().isEmpty());
  EXPECT_EQ(std::string::npos, Entries(Row("Parts", "left")).find("Create 2D plot"));
}

}  // namespace
