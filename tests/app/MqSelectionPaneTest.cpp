// The selection pane: the picked items in the order picked with their labels, the report's
// links, the list's menu, deleting items, loading node positions and the upright floating
// pane; and the readers of its outside inputs.
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <gtest/gtest.h>

#include <string>

#include "KxArray.h"
#include "KxPart.h"
#include "KxSelection.h"
#include "KxSelectionManager.h"
#include "MainWindowMenuFixture.h"
#include "MqGlobals.h"
#include "MqListView.h"
#include "MqMainWindow.h"
#include "MqObjectClass.h"
#include "MqProjectWorkspace.h"
#include "MqPropertiesWidget.h"
#include "MqSelectionInputs.h"
#include "MqSelectionPane.h"
#include "MqSettings.h"
#include "MqTextBrowser.h"
#include "MqViewCase.h"
#include "MqViewManager.h"
#include "readers/RealFiles.h"

namespace apptest {
namespace {

// Checks the pane from its input readers up to its laid-out report. Links and position files are
// first parsed alone, without a window. The later tests open a model in the main window, pick
// items by typed commands, call Rebuild to bring the list up to date, choose rows and then look at
// the report, the menu or the commands logged. The selection manager of the active case holds the
// picks, and the pane mirrors them, so a pick made by command is looked for in the list only after
// a rebuild.
TEST(SelectionInputs, LinksAreSplitAtTheFirstCommaOnly)
{
  // With a leading # the number is a place counted from 1 in the link and from 0 in the result:
  // "#3$7" gives byIndex, number 2 and part 7, while "123$7" keeps 123 as an ID. A node link
  // without $ leaves the part at -1. A part name is all that follows the first comma, further
  // commas and quotes included.
  struct Case {
    const char* link;
    MqSelectionLink::Kind kind;
    bool byIndex;
    int number;
    int partID;
    const char* partName;
  } cases[] = {
      {"#element,#3$7", MqSelectionLink::kElement, true, 2, 7, ""},
      {"#element,123$7", MqSelectionLink::kElement, false, 123, 7, ""},
      {"#NODE,15$2", MqSelectionLink::kNode, false, 15, 2, ""},
      {"#node,#1$-1", MqSelectionLink::kNode, true, 0, -1, ""},
      {"#node,9", MqSelectionLink::kNode, false, 9, -1, ""},
      {"#part,wing, left; \"x\"", MqSelectionLink::kPart, false, -1, -1, "wing, left; \"x\""},
      {"#details", MqSelectionLink::kDetails, false, -1, -1, ""},
      {"#nodetails", MqSelectionLink::kNoDetails, false, -1, -1, ""},
      // Numbers that do not read, an index of 0, unknown keywords: nothing.
      {"#element,#0$7", MqSelectionLink::kNone, false, -1, -1, ""},
      {"#element,12$x", MqSelectionLink::kNone, false, -1, -1, ""},
      {"#element,99999999999$1", MqSelectionLink::kNone, false, -1, -1, ""},
      {"#node,;selection clear$1", MqSelectionLink::kNone, false, -1, -1, ""},
      {"#part,", MqSelectionLink::kNone, false, -1, -1, ""},
      {"http://example.org", MqSelectionLink::kNone, false, -1, -1, ""},
  };
  for (const Case& c : cases) {
    const MqSelectionLink link = MqParseSelectionLink(QString::fromUtf8(c.link));
    EXPECT_EQ(c.kind, link.kind) << c.link;
    // For a refused link just the kind is compared; what its other fields hold is not part of the
    // check.
    if (c.kind == MqSelectionLink::kNone) continue;
    EXPECT_EQ(c.byIndex, link.byIndex) << c.link;
    EXPECT_EQ(c.number, link.number) << c.link;
    EXPECT_EQ(c.partID, link.partID) << c.link;
    EXPECT_EQ(c.partName, link.partName.toStdString()) << c.link;
  }
}

TEST(SelectionInputs, PositionLinesNeedThreeNumbersAFloatHolds)
{
  QByteArray text(
      "1 2 3\n"
      "4,5,6 trailing words\n"
      "1 x 3\n"
      "1,5 2 3\n"  // the comma separates: 1, 5, 2
      "\n"
      "1e39 0 0\n"
      "nan 0 0\n"
      "-0.5\t0.25   1e-3\n"
      "7 8\n");
  QBuffer buffer(&text);
  ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
  MqNodePositions positions;
  MqReadNodePositions(buffer, &positions);
  // Four lines give positions: the first two, "1,5 2 3" and the one with tabs. Extra text after
  // the third number does no harm.
  ASSERT_EQ(4, positions.GetCount());
  const double expected[] = {1, 2, 3, 4, 5, 6, 1, 5, 2, -0.5, 0.25, 1e-3};
  for (int i = 0; i < 12; i++) EXPECT_DOUBLE_EQ(expected[i], positions.xyz[size_t(i)]) << i;
  // The five skipped lines are "1 x 3", the empty one, 1e39, which is beyond the largest float of
  // about 3.4e38, "nan", and "7 8" with its two numbers.
  EXPECT_EQ(5, positions.skippedLines);
  EXPECT_FALSE(positions.truncated);

  QByteArray many("0 0 0\n0 0 1\n0 0 2\n");
  QBuffer limited(&many);
  ASSERT_TRUE(limited.open(QIODevice::ReadOnly));
  MqNodePositions first;
  // Three good lines against a limit of 2: the first two are kept and truncated tells that more
  // was there.
  MqReadNodePositions(limited, &first, 2);
  EXPECT_EQ(2, first.GetCount());
  EXPECT_TRUE(first.truncated);
  MqNodePositions none;
  EXPECT_FALSE(MqReadNodePositionsFile(QStringLiteral("/nonexistent/positions.txt"), &none));
}

// Reaches the pane through the main window rather than building one, so that commands, list and
// report work on the same case. A test has to open a model, by OpenModel or PickInModel, before it
// uses Selection().
class SelectionPaneTest : public MainWindowMenuTest {
 protected:
  MqSelectionPane* Pane() const { return m_window->GetSelectionPane(); }
  MqListView* List() const { return Pane()->GetPanel()->m_pItemList; }
  // Dereferences m_case, so it must not be called while no model is open.
  KxSelectionManager* Selection() const { return m_case->GetSelectionManager(); }
  // Joins the first column of the rows with "|", so that one comparison covers the labels, their
  // number and their order.
  std::string Rows() const
  {
    std::string out;
    for (int i = 0; i < List()->topLevelItemCount(); i++)
      out += (i ? "|" : "") + List()->topLevelItem(i)->text(0).toStdString();
    return out;
  }
  // Replaces the choice instead of adding to it. The rows count from 0 and must exist, since
  // topLevelItem returns null for a row outside the list.
  void ChooseRows(std::initializer_list<int> rows)
  {
    List()->clearSelection();
    for (int row : rows) List()->topLevelItem(row)->setSelected(true);
  }
  // A new project with the model as the active case's database, the item picked by the
  // lines and chosen in the list.
  void PickInModel(const std::string& name, const std::string& model,
                   std::initializer_list<const char*> lines)
  {
    // An ASSERT leaves only this helper, not the test that called it; callers therefore ask
    // HasFatalFailure() before they go on.
    ASSERT_TRUE(WriteText(m_folder.File(name), model));
    ASSERT_EQ(256, Run("project new"));
    ASSERT_EQ(256, Run("database add " + m_folder.File(name)));
    ASSERT_EQ(256, Run("case database " + name));
    m_case = MqGetActiveViewCase();
    ASSERT_TRUE(m_case);
    for (const char* line : lines) ASSERT_EQ(256, Run(line)) << line;
    // The picks were made by commands, so the list is rebuilt before its row is counted and
    // chosen.
    Pane()->Rebuild();
    ASSERT_EQ(1, List()->topLevelItemCount());
    ChooseRows({0});
  }
};

TEST_F(SelectionPaneTest, ListsPicksInSelectionOrderAndDisablesWithoutACase)
{
  // No model is open yet: the pane has to rebuild without a case and come out empty and disabled.
  Pane()->Rebuild();
  EXPECT_EQ(0, List()->topLevelItemCount());
  EXPECT_FALSE(List()->isEnabled());
  EXPECT_FALSE(Pane()->GetPanel()->m_pClearButton->isEnabled());
  EXPECT_EQ("selection_window.html", std::string(MqSelectionPane::GetHelpPage()));
  EXPECT_EQ(Qt::Horizontal, Pane()->GetSplitter()->orientation());

  OpenModel();
  ASSERT_EQ(256, Run("selection multiselect on"));
  ASSERT_EQ(256, Run("selection node 7,1"));
  ASSERT_EQ(256, Run("selection node 2,1"));
  ASSERT_EQ(256, Run("selection node 3,2"));
  Pane()->Rebuild();
  EXPECT_TRUE(List()->isEnabled());
  EXPECT_TRUE(Pane()->GetPanel()->m_pSelectMultiple->isChecked());
  EXPECT_TRUE(Pane()->GetPanel()->m_pComboDrawMode->isEnabled());
  EXPECT_TRUE(Pane()->GetPanel()->m_pClearButton->isEnabled());
  ASSERT_EQ(3, List()->topLevelItemCount());
  // An item's m_iID is its place in the selection, counted from 0, and not the ID of the picked
  // node: node 7 stands in row 0.
  for (int i = 0; i < 3; i++)
    EXPECT_EQ(i, MqListView::ItemBase(List()->topLevelItem(i))->m_iID) << i;
  const std::string rows = Rows();
  // Two separators plus one make three rows. Node 7 was picked before node 2, so a list sorted by
  // ID would put the 2 first and fail the last check.
  EXPECT_EQ(3u, std::count(rows.begin(), rows.end(), '|') + 1u) << rows;
  EXPECT_NE(std::string::npos, rows.find('7')) << rows;
  EXPECT_LT(rows.find('7'), rows.find('2')) << rows;

  // Chosen rows survive a rebuild and their report is shown.
  ChooseRows({1});
  KxIntArray ids;
  Pane()->GetSelectedItemIDs(&ids);
  ASSERT_EQ(1, ids.GetCount());
  EXPECT_EQ(1, ids[0]);
  // The rebuild makes the list anew from the selection, and the chosen row has to be found again
  // by its place there.
  Pane()->Rebuild();
  Pane()->GetSelectedItemIDs(&ids);
  EXPECT_EQ(1, ids.GetCount());
  EXPECT_FALSE(Pane()->GetTextBrowser()->toPlainText().isEmpty());

  // The item-type entries run "selection mode"; the pane's own rebuild runs nothing.
  StartLog();
  Pane()->slotItemType(1);
  Pane()->Rebuild();
  Pane()->slotClear();
  // find must return position 0: the log opens with the mode command, so nothing ran ahead of it.
  // What slotClear logs after it is left open, and its effect is checked by the empty selection.
  EXPECT_EQ(0u, StopLog().find("selection mode element\n"));
  EXPECT_EQ(0, Selection()->GetNumItems());
}

TEST_F(SelectionPaneTest, CutPlanePointsAreLabelledInTheNumberFormat)
{
  OpenModel();
  ASSERT_EQ(256, Run("selection mode 3dcoordinate"));
  ASSERT_EQ(256, Run("selection multiselect on"));
  // One item serves for both picks: the part index set here stays, and only the owner type and the
  // point change before the second Add.
  KxSelectItem item;
  item.part.iIdx = 0;
  item.ubPartType = KX_PART_OWNER_CUT_PLANE;
  item.intersectPoint = KxVector(1.5f, 2.0f, 0.25f);
  ASSERT_TRUE(Selection()->Add(item));
  item.ubPartType = KX_PART_OWNER_ISO_SURFACE;
  item.intersectPoint = KxVector(-3.0f, 4.0f, 5.0f);
  ASSERT_TRUE(Selection()->Add(item));
  Pane()->Rebuild();
  EXPECT_EQ("Cutplane: 1.5 2 0.25|Iso surface: -3 4 5", Rows());
  MqViewManager* views = MqGetViewManager();
  // The format belongs to the view manager and not to the pane, so the old one is kept here and
  // put back at the end.
  const KxString format = views->GetValueFormat();
  ASSERT_TRUE(views->SetValueFormat(KxString(u"%.2f")));
  Pane()->Rebuild();
  EXPECT_EQ("Cutplane: 1.50 2.00 0.25|Iso surface: -3.00 4.00 5.00", Rows());
  views->SetValueFormat(format);
}

TEST_F(SelectionPaneTest, ReportLinksRunTheirSelectionCommands)
{
  OpenModel();
  ASSERT_EQ(256, Run("selection multiselect on"));
  StartLog();
  // The link's #2 is parsed to index 1 and has to be logged as 2 again; a slip in either
  // conversion would show in the command.
  Pane()->slotLinkSelected(QStringLiteral("#element,#2$1"));
  Pane()->slotLinkSelected(QStringLiteral("#node,7$1"));
  Pane()->slotLinkSelected(QStringLiteral("#node,;selection clear$1"));
  const std::string log = StopLog();
  // The typed command counts items from 1.
  EXPECT_EQ("selection elementindex 2,1\nselection node 7,1\n", log);
  EXPECT_EQ(1, Selection()->GetNumItems());
  // A part link selects the part by its whole name and shows its objects and properties.
  Pane()->slotLinkSelected(QStringLiteral("#part,middle"));
  MqObjectClass* parts = MqGetViewCaseObjectClass(8);
  ASSERT_TRUE(parts);
  EXPECT_EQ(1, parts->GetNumSelected());
  // The part is looked up by name and then asked for by index, which shows that the one selected
  // object is the part named in the link.
  EXPECT_TRUE(
      parts->IsObjectSelected(parts->FindPropertiesObjectIndexByName(KxString(u"middle"), 0)));
  EXPECT_EQ(MqProjectWorkspace::kObjectsPage, m_window->GetProjectWorkspace()->GetCurrentPage());
  EXPECT_EQ(2, m_window->GetPropertiesWidget()->GetCurrentPropertyPage());
  Pane()->slotLinkSelected(QStringLiteral("#details"));
  EXPECT_TRUE(Pane()->GetShowDetails());
  Pane()->slotLinkSelected(QStringLiteral("#nodetails"));
  EXPECT_FALSE(Pane()->GetShowDetails());
}

TEST_F(SelectionPaneTest, MenuEntriesFollowTheSelectionAndTheStates)
{
  OpenModel(1);
  ASSERT_EQ(256, Run("selection multiselect on"));
  ASSERT_EQ(256, Run("plot new"));
  QMenu* menu = Pane()->CreateContextMenu();
  ASSERT_TRUE(menu);
  // A plot exists but no row is chosen, so loading from a file is the only entry left.
  EXPECT_EQ("Load items from file...", Entries(menu));
  // CreateContextMenu hands the menu over to its caller, who has to delete it before asking for
  // the next one.
  delete menu;
  ASSERT_EQ(256, Run("selection node 1,1"));
  Pane()->Rebuild();
  ChooseRows({0});
  menu = Pane()->CreateContextMenu();
  // One state: nothing over time; one item: nothing over all items.
  EXPECT_EQ("-|Delete Item From List|-|Load items from file...", Entries(menu));
  delete menu;
  // The one-state project is closed before the model with three states is opened, as the menu
  // depends on the number of states.
  App()->CloseProject();

  OpenModel(3);
  ASSERT_EQ(256, Run("selection multiselect on"));
  ASSERT_EQ(256, Run("plot new"));
  for (int node : {1, 2, 3, 6, 7, 8})
    ASSERT_EQ(256, Run("selection node " + std::to_string(node) + ",1"));
  Pane()->Rebuild();
  // Rows 1 and 4 count from 0 and are items 2 and 5 in the commands. Two chosen rows out of six,
  // with several states, bring up both the plots over time and the length plots over all items.
  ChooseRows({1, 4});
  menu = Pane()->CreateContextMenu();
  EXPECT_EQ(
      "Add To Active Plot (Plot)|Plot in New Plot|Plot All Items in New Length Plot|"
      "Plot All Items in Active Length Plot (Plot)|-|Delete Item From List|-|"
      "Load items from file...",
      Entries(menu));
  delete menu;
  // Items 2 and 5 go from the highest down.
  StartLog();
  Pane()->ActOnMenuItem(MqSelectionPane::kDeleteItems);
  // The order matters because each deletion moves the later items up: with item 2 gone first, item
  // 5 would be number 4 and "deleteitem 5" would take the sixth item.
  EXPECT_EQ("selection deleteitem 5\nselection deleteitem 2\n", StopLog());
  EXPECT_EQ(4, Selection()->GetNumItems());

  // Without a scalar result no curve is made.
  EXPECT_FALSE(Pane()->CreateHistoryCurve(0, -1, false));
  // The scalar fringes give the curves something to plot; the same items yielded no curve before.
  ASSERT_EQ(256, Run("result fringes Temperature"));
  Pane()->Rebuild();
  ChooseRows({0, 1});
  StartLog();
  Pane()->ActOnMenuItem(MqSelectionPane::kPlotInNewPlot);
  const std::string log = StopLog();
  EXPECT_NE(std::string::npos, log.find("plot new")) << log;
  EXPECT_NE(std::string::npos, log.find("curve new")) << log;
}

TEST_F(SelectionPaneTest, PositionsFileSelectsTheNearestNodes)
{
  OpenModel();
  // This pick is there to be kept: the two attempts that load nothing must leave it, and the good
  // file must replace it.
  ASSERT_EQ(256, Run("selection node 7,1"));
  // Without a display no file is asked for, and nothing changes.
  Pane()->LoadItemsFromFile(m_case, 0);
  EXPECT_EQ(1, Selection()->GetNumItems());
  // Unreadable: the selection stays.
  EXPECT_FALSE(
      Pane()->LoadItemsFromPath(m_case, 0, QString::fromStdString(m_folder.File("none.txt"))));
  EXPECT_EQ(1, Selection()->GetNumItems());

  // Node 2 at (1, 0, 0), node 3 at (2, 0, 0): the middle between them is a tie that the
  // first node found wins; the bad line is skipped.
  ASSERT_TRUE(
      WriteText(m_folder.File("points.txt"), "0.1 0.1 0\nnot a point\n1.5 0 0\n3.9 1.1 0\n"));
  ASSERT_TRUE(
      Pane()->LoadItemsFromPath(m_case, 0, QString::fromStdString(m_folder.File("points.txt"))));
  // Three points were read and three items are held, so the earlier pick of node 7 is gone and not
  // added to.
  ASSERT_EQ(3, Selection()->GetNumItems());
  EXPECT_EQ(KX_SELECT_NODE, Selection()->GetSelectionType());
  // The test never switched multiple selection on; loading several nodes has to do that itself.
  EXPECT_TRUE(Selection()->GetMultipleSelection());
  const int ids[] = {1, 2, 10};
  for (int i = 0; i < 3; i++) EXPECT_EQ(ids[i], Selection()->GetItem(i)->node.iID) << i;
}

TEST_F(SelectionPaneTest, AFloatingPaneStandsUprightWhenTall)
{
  // The window is shown and events are processed after each step, so that the pane has received
  // its new size or state before the splitter is looked at.
  m_window->show();
  Pane()->setFloating(true);
  Pane()->resize(600, 200);
  QCoreApplication::processEvents();
  EXPECT_EQ(Qt::Horizontal, Pane()->GetSplitter()->orientation());
  Pane()->resize(300, 450);
  QCoreApplication::processEvents();
  EXPECT_EQ(Qt::Vertical, Pane()->GetSplitter()->orientation());
  // As high as before but wider than high again: the splitter has to turn back, so the shape
  // decides and not the height alone.
  Pane()->resize(700, 450);
  QCoreApplication::processEvents();
  EXPECT_EQ(Qt::Horizontal, Pane()->GetSplitter()->orientation());
  // Docked again it lies along the views and keeps that when resized.
  Pane()->resize(300, 450);
  QCoreApplication::processEvents();
  Pane()->setFloating(false);
  QCoreApplication::processEvents();
  EXPECT_EQ(Qt::Horizontal, Pane()->GetSplitter()->orientation());
  // Much higher than wide, which would stand the splitter upright in a floating pane; docked, the
  // size no longer counts.
  Pane()->resize(100, 400);
  QCoreApplication::processEvents();
  EXPECT_EQ(Qt::Horizontal, Pane()->GetSplitter()->orientation());
  m_window->hide();
}

// A node far from the origin moved by displacements smaller than a float's step there: the
// report shows the values the file holds, not the difference of the displaced and the
// undeformed positions.
TEST_F(SelectionPaneTest, APickedNodesDisplacementIsTheFilesValue)
{
  // Near 1001 neighbouring floats lie 2^-14, about 6.1e-5, apart. Node 2 moves by 1.63745e-13 in
  // x, so 1001 plus that is 1001 again and a difference of positions would report 0.
  const std::string model =
      "*KxF-1.00\n\n*NODES 1\n%WITH_ID\n"
      "1 1000 0 0\n2 1001 0 0\n3 1001 1 0\n4 1000 1 0\n"
      "\n*ELEMENTS 2\n%NODES #1\n%NAME \"plate\"\n%WITH_ID\n%MAP_NODE_IDS\n%PART_ID 1\n"
      "%QUADS\n1 1 2 3 4\n"
      "\n*PYXANTGEOMETRY 1\n%NAME \"model\"\n%STEP 1\n%ELEMENTS\n2\n"
      "\n*RESULTS 4\n%WITH_ID\n%DIMENSION 3\n%PER_NODE #1\n"
      "1 0 0 0\n2 1.63745e-13 7.68518e-05 0.0874637\n3 0 0 0\n4 0 0 0\n"
      "\n*PYXANTDISPLACEMENT 5\n%NAME \"Displacement\"\n%RELATIVE\n%STEP 1\n4\n"
      "\n*PYXANTSTATEINFO 6\n%STATE_ID 1\n%STEP 1\n%STATE_NAME \"S1\"\n%REF_VALUE 0\n"
      "%REF_TIME\n\n";
  ASSERT_TRUE(WriteText(m_folder.File("far.kxf"), model));
  // The same values as a node vector shown as the displacement, as a model export writes.
  std::string vector = model;
  const std::string block = "*PYXANTDISPLACEMENT 5\n%NAME \"Displacement\"\n%RELATIVE\n";
  // Swapping the header turns the displacement block into a plain vector without %RELATIVE, with
  // the same numbers. The case is therefore told by command to use it as displacement. If the
  // block text no longer matched the model, find would return npos and replace would throw.
  vector.replace(vector.find(block), block.size(), "*PYXANTVECTOR 5\n%NAME \"Displacement\"\n");
  ASSERT_TRUE(WriteText(m_folder.File("farvector.kxf"), vector));
  struct Case {
    std::string path, state;  // the state chosen, or "displacement NAME"
    int node, part;
    // The report writes exponents with three digits: 1.63745e-13 in the file has to read
    // 1.63745e-013.
    const char* shown;
  } cases[] = {
      {m_folder.File("far.kxf"), "", 2, 1, "Displacement\n1.63745e-013, 7.68518e-005, 0.0874637"},
      {m_folder.File("farvector.kxf"), "displacement Displacement", 2, 1,
       "Displacement\n1.63745e-013, 7.68518e-005, 0.0874637"},
      // The real plate's mode 3 (read by the universal reader, not as KxF).
      {realfiles::Folder("ideas_unv") + "2411_and_2414.uff", "Frequency (1, 3)", 282, 0,
       "Displacement\n1.63745e-013, 2.54159e-013, 0.0874637"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // A real file that is not there is passed over; the two models written above are still
    // checked.
    if (!realfiles::Exists(c.path)) continue;
    std::string out, err;
    ASSERT_EQ(256, Run("project new"));
    ASSERT_EQ(256, Run("database add " + c.path, &out, &err)) << out << err;
    // Keeps what follows the last slash, since the case command takes the database by its file
    // name. Without a slash npos + 1 wraps to 0 and the whole path is kept.
    const std::string name = c.path.substr(c.path.rfind('/') + 1);
    ASSERT_EQ(256, Run("case database " + name, &out, &err)) << out << err;
    m_case = MqGetActiveViewCase();
    ASSERT_TRUE(m_case);
    // rfind with position 0 matches only at the start, so this tells a displacement entry from a
    // state name. An empty state runs no result command at all.
    if (c.state.rfind("displacement ", 0) == 0)
      ASSERT_EQ(256, Run("result " + c.state, &out, &err)) << out << err;
    else if (!c.state.empty())
      ASSERT_EQ(256, Run("result state \"" + c.state + "\"", &out, &err)) << out << err;
    ASSERT_EQ(256, Run("selection node " + std::to_string(c.node) + "," + std::to_string(c.part),
                       &out, &err))
        << out << err;
    Pane()->Rebuild();
    ASSERT_EQ(1, List()->topLevelItemCount());
    ChooseRows({0});
    Pane()->ShowDetails();
    const std::string report = Pane()->GetTextBrowser()->toPlainText().toStdString();
    EXPECT_NE(std::string::npos, report.find(c.shown)) << report;
    // At the pane's usual size the displaced position reads on one line, so that the
    // result lines below it stay in the pane.
    Pane()->resize(700, 130);
    // The line counts read below come from the layout, which follows the pane's width once it is
    // shown and its events are processed.
    Pane()->show();
    QCoreApplication::processEvents();
    const QTextDocument* document = Pane()->GetTextBrowser()->document();
    // Looks for the label first: without it the next loop would skip each block and pass having
    // checked nothing.
    bool found = false;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
      if (block.text().startsWith(QStringLiteral("Displaced coord:"))) found = true;
    EXPECT_TRUE(found) << report;
    // Label and value are separate blocks, so the value is recognised by the label in the block
    // before it.
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
      if (!block.previous().isValid() ||
          !block.previous().text().startsWith(QStringLiteral("Displaced coord:")))
        continue;
      ASSERT_TRUE(block.layout());
      EXPECT_EQ(1, block.layout()->lineCount()) << block.text().toStdString();
    }
    Pane()->hide();
  }
}

// In a pane as narrow as a widened dock leaves it, the report wraps between words only:
// no number is cut inside its digits ("-255.20" / "6,") and no label inside a word
// ("Coordin" / "ate:"); what does not fit scrolls.
TEST_F(SelectionPaneTest, ANarrowReportWrapsOnlyBetweenWords)
{
  // Coordinates of six digits make the position rows too long for a narrow pane, so there are line
  // breaks to examine.
  const std::string model =
      "*KxF-1.00\n\n*NODES 1\n%WITH_ID\n"
      "1 -255.206 1000.51 -33.2517\n2 -254.206 1000.51 -33.2517\n"
      "3 -254.206 1001.51 -33.2517\n4 -255.206 1001.51 -33.2517\n"
      "\n*ELEMENTS 2\n%NODES #1\n%NAME \"plate\"\n%WITH_ID\n%MAP_NODE_IDS\n%PART_ID 1\n"
      "%QUADS\n1 1 2 3 4\n"
      "\n*PYXANTGEOMETRY 1\n%NAME \"model\"\n%STEP 1\n%ELEMENTS\n2\n"
      "\n*RESULTS 4\n%WITH_ID\n%DIMENSION 3\n%PER_NODE #1\n"
      "1 0.125 -0.0625 2.5e-05\n2 0 0 0\n3 0 0 0\n4 0 0 0\n"
      "\n*PYXANTDISPLACEMENT 5\n%NAME \"Displacement\"\n%RELATIVE\n%STEP 1\n4\n"
      "\n*PYXANTSTATEINFO 6\n%STATE_ID 1\n%STEP 1\n%STATE_NAME \"S1\"\n%REF_VALUE 0\n"
      "%REF_TIME\n\n";
  PickInModel("narrow.kxf", model, {"selection node 1,1"});
  if (HasFatalFailure()) return;
  m_window->show();
  Pane()->setFloating(true);
  // Two levels of detail at two widths give four layouts of the same report; the traces name the
  // one that failed.
  for (const bool details : {false, true}) {
    SCOPED_TRACE(details);
    Pane()->slotLinkSelected(details ? QStringLiteral("#details") : QStringLiteral("#nodetails"));
    Pane()->ShowDetails();
    for (const int width : {520, 420}) {
      SCOPED_TRACE(width);
      Pane()->resize(width, 200);
      QCoreApplication::processEvents();
      QCoreApplication::processEvents();
      MqTextBrowser* browser = Pane()->GetTextBrowser();
      const std::string report = browser->toPlainText().toStdString();
      ASSERT_NE(std::string::npos, report.find("-255.206")) << report;
      // Narrow enough that the old layout broke the coordinate inside its digits.
      EXPECT_LT(browser->viewport()->width(), 320);
      // With PX_GRAB set in the environment, each layout is also saved as a picture to look at,
      // such as pane_420_1.png for width 420 with details. The checks do not depend on it.
      if (getenv("PX_GRAB"))
        Pane()->grab().save(QStringLiteral("/tmp/pane_%1_%2.png").arg(width).arg(details));
      const QTextDocument* document = browser->document();
      for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        ASSERT_TRUE(layout);
        const QString text = block.text();
        for (int i = 1; i < layout->lineCount(); i++) {
          const int start = layout->lineAt(i).textStart();
          // Both text[start - 1] and text[start] are read next, so start must lie strictly inside
          // the text.
          if (start <= 0 || start >= text.size()) continue;
          // A blank on either side of the break will do. In a number cut after "-255.20" the
          // neighbours are 0 and 6, neither a blank, and the check fails.
          EXPECT_TRUE(text[start - 1].isSpace() || text[start].isSpace())
              << "\"" << text.left(start).toStdString() << "\" / \""
              << text.mid(start).toStdString() << "\"";
        }
      }
    }
  }
  Pane()->setFloating(false);
  m_window->hide();
}

// An element's result rows keep the value clear of its result name, however long the name.
TEST_F(SelectionPaneTest, AnElementsResultValueStandsClearOfItsName)
{
  // The fringes are chosen before the element is picked, so that the report has a scalar result to
  // show for it.
  PickInModel("two.kxf", TwoStateKxF(), {"result fringes Temperature", "selection element 1,1"});
  if (HasFatalFailure()) return;
  Pane()->ShowDetails();
  m_window->show();
  Pane()->setFloating(true);
  Pane()->resize(900, 300);
  QCoreApplication::processEvents();
  const QTextDocument* document = Pane()->GetTextBrowser()->document();
  QAbstractTextDocumentLayout* layout = document->documentLayout();
  int rows = 0;
  for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
    if (!block.text().startsWith(QStringLiteral("Scl: "))) continue;
    // The name and its value are neighbouring blocks, so the value is simply the block after the
    // one that begins with "Scl: ".
    const QTextBlock value = block.next();
    ASSERT_TRUE(value.isValid() && block.layout() && value.layout());
    const QRectF name = layout->blockBoundingRect(block);
    const QRectF shown = layout->blockBoundingRect(value);
    // Takes the width of the text itself, as the block's rectangle may be wider than its words. A
    // name starting at 10 with a natural width of 60 ends at 70, and its value has to start at 73
    // or beyond.
    const double nameEnd = name.left() + block.layout()->lineAt(0).naturalTextWidth();
    const double valueStart = shown.left() + value.layout()->lineAt(0).x();
    EXPECT_GE(valueStart - nameEnd, 3.0)
        << block.text().toStdString() << " | " << value.text().toStdString();
    rows++;
  }
  // Without a matching row the loop would check nothing, so at least one must have been measured.
  EXPECT_GT(rows, 0) << Pane()->GetTextBrowser()->toPlainText().toStdString();
  Pane()->setFloating(false);
  m_window->hide();
}

TEST_F(SelectionPaneTest, TheDetailsSwitchIsKeptInTheSettings)
{
  {
    // This pane is gone before the setting is read, so the switch must have reached the settings
    // by the end of its life.
    MqSelectionPane pane(nullptr, "first");
    pane.slotLinkSelected(QStringLiteral("#details"));
  }
  bool stored = false;
  ASSERT_TRUE(MqGetSettings()->ReadBool(KxString(u"SelectionPane/ShowDetails"), &stored));
  EXPECT_TRUE(stored);
  // The second pane has another name and still finds the switch on: the setting is shared and not
  // kept per pane.
  MqSelectionPane again(nullptr, "second");
  EXPECT_TRUE(again.GetShowDetails());
  // The keyword is matched whatever its case, and the switch must also go off again.
  again.slotLinkSelected(QStringLiteral("#NODETAILS"));
  EXPECT_FALSE(again.GetShowDetails());
}

}  // namespace
}  // namespace apptest
