// The results page over files as readers give them: KxF files with and without a
// state-info block (whose per-step states name parent 0), the choices it then offers and
// a fringe chosen on it colouring the model; results without names.
#include <QComboBox>
#include <QImage>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

#include <string>

#include "GeneratedKxFSupport.h"
#include "KxArray.h"
#include "KxDataMetaDataInfo.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxFrameGenerator.h"
#include "MainWindowMenuFixture.h"
#include "MqGlobals.h"
#include "MqListViewResults.h"
#include "MqObjectClass.h"
#include "MqProjectWorkspace.h"
#include "MqViewCase.h"
#include "MqWSPageResults.h"
#include "PicturePixelSupport.h"
#include "ResultDatabaseFixture.h"

namespace apptest {
namespace {

class ResultsPageFilesTest : public MainWindowMenuTest {
 protected:
  MqWSPageResults* ShownPage()
  {
    MqProjectWorkspace* workspace = m_window->GetProjectWorkspace();
    workspace->ShowPage(MqProjectWorkspace::kResultsPage);
    workspace->Refresh();
    MqWSPageResults* page = workspace->GetResultsPage(MqGetActiveViewCase()->GetID());
    if (page) page->Refresh();
    return page;
  }
  void OpenFile(const std::string& path, const std::string& name)
  {
    ASSERT_EQ(256, Run("project new"));
    ASSERT_EQ(256, Run("database add " + path));
    ASSERT_EQ(256, Run("case database " + name));
  }
  // The row of the list whose text is `name`; null when none.
  static QTreeWidgetItem* Row(QWidget* list, const QString& name)
  {
    auto* tree = qobject_cast<QTreeWidget*>(list);
    if (!tree) return nullptr;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
      if ((*it)->text(0) == name) return *it;
    return nullptr;
  }
  QImage Picture(const std::string& name)
  {
    const std::string file = m_folder.File(name);
    EXPECT_EQ(256, Run("export image save " + file + ", png, 320, 240"));
    return QImage(QString::fromStdString(file));
  }
};

// A state whose parent id names no state stands at the top level, as one without parent.
TEST_F(ResultsPageFilesTest, StatesWhoseParentNamesNoStateAreOccurrences)
{
  ResultDatabase database;
  for (int id : {1, 2, 3}) {
    auto* state = new KxDataStateInfo;
    state->m_iID = id;
    state->m_sName = KxString::Formatted(u"Step %d", id);
    state->m_iParentID = id == 3 ? 77 : 0;
    database.Meta()->m_apStateInfo.Add(state);
  }
  MqWSPageResults page(-1, nullptr);
  page.SetDatabase(database.Meta());
  EXPECT_FALSE(page.HasLoadCases());
  ASSERT_EQ(3, page.m_pL2Combo->count());
  EXPECT_EQ("Step 3", page.m_pL2Combo->itemText(2).toStdString());
  EXPECT_EQ(0, page.m_pL1Combo->count());
}

// The generator's files (no state-info block) and a file with the block list their states
// and results; the page's choices pick the state, and its fringe colours the model.
TEST_F(ResultsPageFilesTest, KxFFilesWithAndWithoutStateInfoOfferTheirStatesAndResults)
{
  ASSERT_TRUE(WriteGeneratedKxF(m_folder, 8, 3));
  ASSERT_TRUE(WriteText(m_folder.File("menus.kxf"), MenuModelKxF(3, false)));
  struct Case {
    const char* file;
    const char* scalar;
  };
  const Case cases[] = {{"binary.kxf", "pyxantscalar"},
                        {"swapped.kxf", "pyxantscalar"},
                        {"compressed.kxf", "pyxantscalar"},
                        {"text.kxf", "pyxantscalar"},
                        {"menus.kxf", "Temperature"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    OpenFile(m_folder.File(c.file), c.file);
    MqViewCase* viewCase = MqGetActiveViewCase();
    MqWSPageResults* page = ShownPage();
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->HasLoadCases());
    ASSERT_EQ(3, page->m_pL2Combo->count());
    for (int i = 0; i < 3; i++) EXPECT_FALSE(page->m_pL2Combo->itemText(i).trimmed().isEmpty());
    // The third occurrence becomes the case's state.
    const KxDatabaseMetaData* meta = viewCase->GetFrameGenerator()->GetDatabase()->GetMetaData();
    page->slotChangedOccurrence(2);
    const KxIntArray& chosen = viewCase->GetSelectedStateIDs();
    ASSERT_EQ(1, chosen.GetCount());
    EXPECT_EQ(meta->m_apStateInfo[2]->m_iID, chosen[0]);
    auto* list = qobject_cast<MqListViewResults*>(page->GetOccurrenceList(2));
    ASSERT_TRUE(list);
    QTreeWidgetItem* row = Row(list, QString::fromLatin1(c.scalar));
    ASSERT_TRUE(row) << "no row " << c.scalar;
    list->ActOnMenuItem(row, MqListViewResults::kShowFringes, false);
    const QImage fringe = Picture("fringe.png");
    ASSERT_EQ(QSize(320, 240), fringe.size());
    // The fringe shades the model in several colours of the legend at the upper left.
    EXPECT_GE(LegendColoursInArea(fringe, 20, 60, 140, QRect(60, 60, 240, 130)), 3);
    App()->CloseProject();
  }
}

// Results that the file leaves without a name carry one label ("Result 1") on the page, in
// the objects of the case, in commands and the command log, and in a workspace that
// reopens with its fringe and legend.
TEST_F(ResultsPageFilesTest, BlankResultNamesGetOneLabelEverywhere)
{
  std::string text = MenuModelKxF(3, false);
  for (const char* line : {"%NAME \"Temperature\"\n", "%NAME \"Velocity\"\n"})
    text.erase(text.find(line), std::string(line).size());
  ASSERT_TRUE(WriteText(m_folder.File("blank.kxf"), text));
  OpenFile(m_folder.File("blank.kxf"), "blank.kxf");
  MqWSPageResults* page = ShownPage();
  ASSERT_TRUE(page);
  auto* list = qobject_cast<MqListViewResults*>(page->GetOccurrenceList(0));
  ASSERT_TRUE(list);
  QTreeWidgetItem* row = Row(list, QStringLiteral("Result 1"));
  ASSERT_TRUE(row);
  EXPECT_EQ(nullptr, Row(list, QString()));
  StartLog();
  list->ActOnMenuItem(row, MqListViewResults::kShowFringes, false);
  EXPECT_NE(std::string::npos, StopLog().find("result fringes \"Result 1\""));
  MqObjectClass* scalars = MqGetViewCaseObjectClass(1);
  ASSERT_TRUE(scalars);
  KxStringArray names;
  scalars->GetNames(&names);
  ASSERT_EQ(1, names.GetCount());
  EXPECT_EQ("Result 1", Utf8(names[0]));
  ASSERT_EQ(256, Run("result vector \"Result 1\""));

  const std::string workspace = m_folder.File("blank.jxp");
  std::string out, err;
  ASSERT_EQ(256, Run("project saveas " + workspace, &out, &err)) << err;
  App()->CloseProject();
  ASSERT_EQ(256, Run("project open " + workspace, &out, &err)) << err;
  EXPECT_EQ(std::string::npos, (out + err).find("Illegal range")) << out << err;
  const QImage reopened = Picture("reopened.png");
  EXPECT_GE(LegendColoursInArea(reopened, 20, 60, 140, QRect(60, 60, 240, 130)), 3);
}

}  // namespace
}  // namespace apptest
