// The part-visibility entries the main window adds to a view's context menu: which appear
// for which selection and visibility, the commands they run, and the Deved run's 2D plot
// of a part's curve file.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include <string>
#include <vector>

#include "AppKxFFixture.h"
#include "FileBytes.h"
#include "KxFrameSetPartAttributes.h"
#include "KxQPopupMenu.h"
#include "MainWindowMenuFixture.h"
#include "MqGlobals.h"
#include "MqObjectClass.h"
#include "MqPlotManager.h"
#include "MqProject.h"
#include "MqViewCase.h"
#include "readers/DevedFixtureWriter.h"

namespace {

using apptest::Kx;
using apptest::Utf8;

// Fills popup menus through the main window's AddPartVisibilityItems and checks which entries
// arrive, what their triggers log and how the parts' visibility ends up. The helpers turn part
// states into strings of '0' and '1': Select sets the selection from one, Visibility reads the
// result back as one. Both work on the active case, so a model must be open before they are used.
// The entries depend on the state at the moment of filling, so a menu is filled after selection,
// visibility and files are set.
class PartVisibilityItemsTest : public apptest::MainWindowMenuTest {
 protected:
  static MqObjectClass* Parts() { return MqGetViewCaseObjectClass(8); }
  // Selects the parts whose flag is '1' ("010": the second alone).
  static void Select(const std::string& flags)
  {
    std::vector<int> indices;
    // The position in the string is the part index: "110" gives 0 and 1, "000" gives an empty
    // list.
    for (size_t i = 0; i < flags.size(); i++)
      if (flags[i] == '1') indices.push_back(int(i));
    // Drops the former selection first; for "000" this is the only call, and those rows expect no
    // entries for selected parts.
    Parts()->SelectObject(-1, false, false, false);
    if (!indices.empty()) Parts()->SelectObjects(indices, true, false, false);
  }
  std::string Visibility() const
  {
    std::string flags;
    for (int i = 0; i < m_case->GetNumPartAttributes(); i++)
      flags += m_case->GetPartAttributes(i)->IsVisible() ? '1' : '0';
    return flags;
  }
  // The entry with the text in the menu, null when there is none.
  static QAction* Entry(const QMenu& menu, const char* text)
  {
    // The whole text must match, so the singular "Show Selected Part Only" does not find the
    // plural "Show Selected Parts Only".
    for (QAction* action : menu.actions())
      if (action->text() == QString::fromLatin1(text)) return action;
    return nullptr;
  }
};

TEST_F(PartVisibilityItemsTest, TheEntriesFollowTheSelectionAndTheVisibility)
{
  KxQPopupMenu none;
  EXPECT_FALSE(m_window->AddPartVisibilityItems(m_window, &none));  // no project
  OpenModel();
  EXPECT_FALSE(m_window->AddPartVisibilityItems(m_window, nullptr));

  // "Show All Parts" needs a hidden part; the other entries need a selection that is neither empty
  // nor complete, so "111" gets none of them. With two parts selected the texts turn plural,
  // except for the swap entry.
  struct Case {
    const char* selected;
    const char* hidden;  // a part name, or empty
    const char* entries;
  } cases[] = {
      {"000", "", ""},
      {"111", "", ""},
      {"111", "middle", "-|Show All Parts"},
      {"000", "middle", "-|Show All Parts"},
      {"100", "middle",
       "-|Show All Parts|Show Selected Part Only|Show All Except Selected Part|"
       "Swap Visibility On Selected Part"},
      {"010", "",
       "-|Show Selected Part Only|Show All Except Selected Part|Swap Visibility On Selected Part"},
      {"110", "",
       "-|Show Selected Parts Only|Show All Except Selected Parts|"
       "Swap Visibility On Selected Part"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.selected) + " hidden " + c.hidden);
    // The row before may have left a part hidden, which would bring up "Show All Parts" here.
    Run("part showall");
    if (*c.hidden) ASSERT_EQ(256, Handler()->GetPartModule().SetPartVisible(Kx(c.hidden), false));
    Select(c.selected);
    KxQPopupMenu menu;
    menu.addAction(QStringLiteral("Earlier entry"));
    // True is expected even for rows that add no entry, so the result does not tell whether the
    // menu grew.
    EXPECT_TRUE(m_window->AddPartVisibilityItems(m_window, &menu));
    std::string entries = Entries(&menu);
    // "Earlier entry|-|Show All Parts" loses the first entry here and the '|' after it in the next
    // step, leaving "-|Show All Parts".
    entries.erase(0, std::string("Earlier entry").size());
    if (!entries.empty()) entries.erase(0, 1);
    EXPECT_EQ(c.entries, entries);
    // The entries are plain items without a shortcut.
    for (QAction* action : menu.actions()) EXPECT_TRUE(action->shortcut().isEmpty());
  }
}

TEST_F(PartVisibilityItemsTest, EachEntryRunsItsPartCommands)
{
  OpenModel();
  // "Show All Except" takes two commands: with "110" selected, showing only the selection gives
  // "110", and swapping all parts then gives "001".
  struct Case {
    const char* selected;
    const char* hidden;
    const char* entry;
    const char* logged;
    const char* visible;
  } cases[] = {
      {"100", "middle", "Show All Parts", "part showall\n", "111"},
      {"010", "", "Show Selected Part Only", "part showselectedonly\n", "010"},
      {"110", "", "Show All Except Selected Parts",
       "part showselectedonly\npart swapvisibility all\n", "001"},
      {"010", "right", "Swap Visibility On Selected Part", "part swapvisibility selected\n", "100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    Run("part showall");
    if (*c.hidden) ASSERT_EQ(256, Handler()->GetPartModule().SetPartVisible(Kx(c.hidden), false));
    Select(c.selected);
    KxQPopupMenu menu;
    ASSERT_TRUE(m_window->AddPartVisibilityItems(m_window, &menu));
    QAction* entry = Entry(menu, c.entry);
    ASSERT_NE(nullptr, entry) << Entries(&menu);
    // Logging starts after the reset, the hiding and the selection, so the log holds only what the
    // trigger ran.
    StartLog();
    entry->trigger();
    // Commands without parameters are logged with the space before their (empty) list.
    std::string logged = StopLog();
    for (size_t at = logged.find(" \n"); at != std::string::npos; at = logged.find(" \n"))
      logged.erase(at, 1);
    EXPECT_EQ(c.logged, logged);
    // In the last row hiding "right" gives "110", and swapping the selected second part gives
    // "100".
    EXPECT_EQ(c.visible, Visibility());
  }
}

TEST_F(PartVisibilityItemsTest, ADevedPartWithACurveFileOffersItsPlot)
{
  const std::string dir = m_folder.Path() + "/";
  auto put = [this](const std::string& name, const std::string& bytes) {
    return testfiles::WriteBytes(m_folder.File(name), bytes.data(), bytes.size());
  };
  // Two domains, so that one selected part is not every part.
  ASSERT_TRUE(
      put("run.don", ".OBJETS\nOBJET1, NOMGEN=pa, NAME=Billet\nOBJET2, NOMGEN=pb\n.FIN OBJETS\n"));
  devedfixture::Writer w;
  w.Block(".COMMENT", "V=1", "t = 1 / increment");
  // One increment file for each NOMGEN of run.don, "pa" and "pb".
  for (const char* file : {"pa1.fg3", "pb1.fg3"})
    ASSERT_TRUE(
        put(file, devedfixture::IncrementFile(false, devedfixture::Billet(0.0f), w.Bytes())));
  ASSERT_EQ(256, Run("project new"));
  ASSERT_EQ(256, Run("database add " + dir + "run.don"));
  ASSERT_EQ(256, Run("case database run.don"));
  MqObjectClass* parts = Parts();
  ASSERT_NE(nullptr, parts);
  ASSERT_EQ(2, parts->GetNumPropertiesObjects());
  // The name is read from the part because the curve file must be called after it.
  const std::string name = Utf8(parts->GetPropertiesObject(0)->GetName());
  parts->SelectObject(0, true, false, false);

  // Without the curve file: no plot entry.
  {
    KxQPopupMenu menu;
    ASSERT_TRUE(m_window->AddPartVisibilityItems(m_window, &menu));
    EXPECT_EQ(std::string::npos, Entries(&menu).find("Create 2D plot")) << Entries(&menu);
  }
  // Nothing is reloaded after this write; filling a new menu is enough for the plot entry to
  // appear.
  ASSERT_TRUE(apptest::WriteText(m_folder.File(name + ".kxf"), apptest::TwoPartKxF()));
  KxQPopupMenu menu;
  ASSERT_TRUE(m_window->AddPartVisibilityItems(m_window, &menu));
  const std::string text = "Create 2D plot for part (\"" + name + ".kxf\")";
  EXPECT_NE(std::string::npos, Entries(&menu).find("-|" + text)) << Entries(&menu);
  QAction* plot = Entry(menu, text.c_str());
  ASSERT_NE(nullptr, plot);
  StartLog();
  plot->trigger();
  // Searching backwards from position 0 can match only at the start, so 0 means the log begins
  // with this command.
  EXPECT_EQ(0u, StopLog().rfind("plot newkxf", 0));
  EXPECT_EQ(1, App()->GetProject()->GetPlotManager()->GetNumPlots());
}

}  // namespace
