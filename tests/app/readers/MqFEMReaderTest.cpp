// The direct-reader base: the answers of its slots, and the reader-menu protocol of the
// main window with a test reader on Qt's offscreen platform (no menu, a failing menu,
// item states, activation with reload, the fallback message) and the view case's hooks.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTranslator>
#include <set>
#include <string>

#include "KxArray.h"
#include "KxDataFEMInterface.h"
#include "KxDataInterface.h"
#include "KxError.h"
#include "KxIntPairArray.h"
#include "KxPyxantAPIInstance.h"
#include "KxQPopupMenu.h"
#include "MqDataManager.h"
#include "MqDevedReader.h"
#include "MqEuroplexusReader.h"
#include "MqFEMReader.h"
#include "MqGlobals.h"
#include "MqMainWindow.h"
#include "MqUILink.h"
#include "MqViewCase.h"
#include "../AppTestSupport.h"
#include "VtuFixtureWriter.h"
#include "platform/FileSystem.h"

namespace {

using apptest::Utf8;

// A reader of the base alone, to see the base's answers.
class BareReader : public MqFEMReader {
 public:
  KxFEMReader* CreateInstance() override { return new BareReader; }
};

TEST(MqFEMReader, BaseAnswers)
{
  BareReader reader;
  EXPECT_EQ(reader.GetReaderKind(), 10);
  EXPECT_FALSE(reader.HasMenu());
  KxString title;
  KxIntStringArray items;
  EXPECT_FALSE(reader.GetMenu(&title, &items));
  unsigned char flags = 7;
  MqReaderCallContext context;
  EXPECT_EQ(context.m_pApplication, nullptr);
  EXPECT_EQ(context.m_pDatabase, nullptr);
  EXPECT_FALSE(reader.GetMenuItemState(1, &flags, &context));
  EXPECT_EQ(flags, 7);
  EXPECT_TRUE(reader.PreDrawFrame(nullptr, &context, nullptr, 0, false));
  EXPECT_TRUE(reader.PostDrawFrame(nullptr, &context, nullptr, 0, true));
  EXPECT_TRUE(reader.OnModelChanged());
  MqReaderCommandResult result;
  EXPECT_FALSE(result.m_bReloadDatabase);
  EXPECT_FALSE(result.m_bRedrawViews);
  EXPECT_FALSE(reader.MenuItemActivated(1, &context, &result));
  const KxError* error = reader.GetErrorRecord();
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->GetCode(), 2002);
  EXPECT_EQ(Utf8(error->GetFileName()), "MqFEMReader");
  EXPECT_EQ(Utf8(error->GetFunctionName()), "MqFEMReader::MenuItemActivated(");
  EXPECT_EQ(error->GetLine(), 182);
  EXPECT_TRUE(error->GetMessage().IsEmpty());
  // The file slots the base does not serve.
  KxStringArray names;
  EXPECT_FALSE(reader.IsKnownDatabaseType(names));
  EXPECT_FALSE(reader.InitMultiFile(names, 1001, nullptr));
  // Without a translator the text itself.
  EXPECT_EQ(Utf8(reader.tr(KxString(u"Open"), KxString(u"menu"))), "Open");
}

// What the test reader saw and is told to do.
struct Script {
  int activated = 0;
  int inits = 0;
  int preDraws = 0;
  int postDraws = 0;
  int modelChanges = 0;
  bool reload = false;
  bool redraw = false;
};
Script g_script;

// A collection reader (files ".mtr" hold a collection) with a menu: "One", a separator,
// "Two" (state 3: disabled and checked), "Fail" (a message), "Fail blank" (a blank one).
class MenuReader : public MqEuroplexusReader {
 public:
  KxFEMReader* CreateInstance() override { return new MenuReader; }
  bool IsKnownDatabaseType(const KxStringArray& names) override
  {
    return names.GetCount() == 1 && names[0].Right(4) == u".mtr";
  }
  bool Init(const KxStringArray& names, KxProgress* progress) override
  {
    g_script.inits++;
    return MqEuroplexusReader::Init(names, progress);
  }
  bool HasMenu() override { return true; }
  bool GetMenu(KxString* title, KxIntStringArray* items) override
  {
    *title = KxString(u"Test");
    items->Add(1, KxString(u"One"));
    items->Add(-1, KxString(u"Separator"));
    items->Add(2, KxString(u"Two"));
    items->Add(3, KxString(u"Fail"));
    items->Add(4, KxString(u"Fail blank"));
    return true;
  }
  bool GetMenuItemState(int id, unsigned char* flags, MqReaderCallContext* context) override
  {
    if (!context || !context->m_pDatabase || !context->m_pApplication) return false;
    if (id == 2) *flags = kItemDisabled | kItemChecked;
    return true;
  }
  bool MenuItemActivated(int id, MqReaderCallContext*, MqReaderCommandResult* result) override
  {
    g_script.activated++;
    if (id == 3) result->m_sMessage = KxString(u"The reader says no");
    if (id == 4) result->m_sMessage = KxString(u"  ");
    if (id >= 3) return false;
    result->m_bReloadDatabase = g_script.reload;
    result->m_bRedrawViews = g_script.redraw;
    return true;
  }
  bool PreDrawFrame(KxDrawContext*, MqReaderCallContext*, KxView*, int, bool) override
  {
    g_script.preDraws++;
    return true;
  }
  bool PostDrawFrame(KxDrawContext*, MqReaderCallContext*, KxView*, int, bool) override
  {
    g_script.postDraws++;
    return true;
  }
  bool OnModelChanged() override
  {
    g_script.modelChanges++;
    return true;
  }
};

// A reader that says it has a menu but cannot give it.
class BrokenMenuReader : public MenuReader {
 public:
  KxFEMReader* CreateInstance() override { return new BrokenMenuReader; }
  bool IsKnownDatabaseType(const KxStringArray&) override { return false; }
  bool GetMenu(KxString*, KxIntStringArray*) override { return false; }
};

class ReaderMenuTest : public apptest::AppTest {
 protected:
  void SetUp() override
  {
    KxDataInterfaceDirectory* directory = MqGetDataManager()->GetInterfaceDirectory();
    KxPyxantAPIInstance* instance = App()->GetAPIInstance();
    ASSERT_TRUE(directory->AddInterface(new KxDataFEMInterface(new MenuReader, 1500, instance)));
    ASSERT_TRUE(
        directory->AddInterface(new KxDataFEMInterface(new BrokenMenuReader, 1501, instance)));
    g_script = Script();
    m_bDialogs = MqGetUILink()->GetShowDialogs();
    MqGetUILink()->SetShowDialogs(false);
    // "database add" moves to the file's folder, which goes with the test.
    m_folder = platform::CurrentDir();
  }
  void TearDown() override
  {
    Run("project close");
    KxDataInterfaceDirectory* directory = MqGetDataManager()->GetInterfaceDirectory();
    directory->RemoveInterface(1500);
    directory->RemoveInterface(1501);
    platform::SetCurrentDir(m_folder);
    MqGetUILink()->SetShowDialogs(m_bDialogs);
  }
  std::string m_folder;
  bool m_bDialogs = true;
  // A new project whose active case shows the file's database.
  static void ShowInActiveCase(const std::string& path, const std::string& name)
  {
    std::string err;
    ASSERT_EQ(256, Run("project new"));
    ASSERT_EQ(256, Run("database add " + path, nullptr, &err)) << err;
    ASSERT_EQ(256, Run("case activeselect"));
    ASSERT_EQ(256, Run("case database " + name, nullptr, &err)) << err;
  }
  static std::vector<QAction*> Items(QMenu* menu)
  {
    std::vector<QAction*> items;
    for (QAction* a : menu->actions())
      if (!a->isSeparator()) items.push_back(a);
    return items;
  }
};

TEST_F(ReaderMenuTest, MenuStatesActivationAndHooks)
{
  apptest::ScratchFolder folder;
  ASSERT_TRUE(vtufixture::WriteCollection(folder.Path(), "m", 2));
  std::rename(folder.File("m.pvd").c_str(), folder.File("m.mtr").c_str());

  MqMainWindow window(nullptr);
  // The collection reader offers no menu, the broken one's fails: the Deved reader's
  // menu and this one, in the order of registration.
  ASSERT_EQ(window.GetNumReaderPopups(), 2);
  EXPECT_EQ(window.GetReaderPopup(0)->title().toStdString(), "TRA&NSVALOR");
  QMenu* menu = window.GetReaderPopup(1);
  EXPECT_EQ(menu->title().toStdString(), "Test");
  ASSERT_EQ(menu->actions().size(), 5);
  EXPECT_TRUE(menu->actions()[1]->isSeparator());
  const std::vector<QAction*> items = Items(menu);
  // Item IDs run on from the menus before; a separator takes none of them.
  const int base = KxQMenuItems::IdOf(items[0]);
  EXPECT_GE(base, 1000000);
  EXPECT_EQ(KxQMenuItems::IdOf(items[1]), base + 1);
  EXPECT_LT(KxQMenuItems::IdOf(menu->actions()[1]), 0);

  // No view case: every item disabled and unchecked, picking one does nothing.
  window.slotReaderMenuActivated_R();
  for (QAction* a : items) {
    EXPECT_FALSE(a->isEnabled());
    EXPECT_FALSE(a->isChecked());
  }
  window.slotReaderMenuActivated(base);
  EXPECT_EQ(g_script.activated, 0);

  // A case showing a database of another format: still disabled.
  ASSERT_TRUE(vtufixture::WriteCollection(folder.Path(), "other", 1));
  ASSERT_NO_FATAL_FAILURE(ShowInActiveCase(folder.File("other.pvd"), "other.pvd"));
  window.slotReaderMenuActivated_R();
  EXPECT_FALSE(items[0]->isEnabled());
  window.slotReaderMenuActivated(base);
  EXPECT_EQ(g_script.activated, 0);
  // The collection reader is a direct reader too: its hooks are the base's.

  // The test reader's database in the active case.
  std::string err;
  ASSERT_EQ(256, Run("database add " + folder.File("m.mtr"), nullptr, &err)) << err;
  ASSERT_EQ(256, Run("case database m.mtr", nullptr, &err)) << err;
  EXPECT_GE(g_script.modelChanges, 1);
  window.slotReaderMenuActivated_R();
  EXPECT_TRUE(items[0]->isEnabled());
  EXPECT_FALSE(items[0]->isChecked());
  EXPECT_FALSE(items[1]->isEnabled());  // state 3
  EXPECT_TRUE(items[1]->isChecked());

  // Neither flag: no reload. The reload flag: the database is opened again.
  const std::string log = folder.File("reader.jxc");
  ASSERT_EQ(256, Run("log " + log));
  const int inits = g_script.inits;
  window.slotReaderMenuActivated(base);
  EXPECT_EQ(g_script.activated, 1);
  EXPECT_EQ(g_script.inits, inits);
  g_script.reload = true;
  g_script.redraw = true;
  window.slotReaderMenuActivated(base);
  EXPECT_EQ(g_script.activated, 2);
  EXPECT_GT(g_script.inits, inits);
  Handler()->CloseLogFile();
  EXPECT_NE(apptest::ReadLog(log).find("database reload \"m.mtr\""), std::string::npos)
      << apptest::ReadLog(log);

  // Failures: the reader's message, or the fallback for a blank one.
  ::testing::internal::CaptureStderr();
  window.slotReaderMenuActivated(base + 2);
  window.slotReaderMenuActivated(base + 3);
  const std::string reported = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(reported.find("The reader says no"), std::string::npos) << reported;
  EXPECT_NE(reported.find("Error executing reader method."), std::string::npos) << reported;

  // The view case calls the draw hooks of its direct reader.
  MqViewCase* viewCase = MqGetActiveViewCase();
  ASSERT_NE(viewCase, nullptr);
  viewCase->PreDrawFrame(nullptr, nullptr, 0, false);
  viewCase->PostDrawFrame(nullptr, nullptr, 0, false);
  EXPECT_EQ(g_script.preDraws, 1);
  EXPECT_EQ(g_script.postDraws, 1);
}

// A reader of kind 1 behind the same kind of interface gets no hook calls.
class KitKindReader : public MenuReader {
 public:
  KxFEMReader* CreateInstance() override { return new KitKindReader; }
  int GetReaderKind() override { return 1; }
};

TEST_F(ReaderMenuTest, NoHooksForKitReaders)
{
  KxDataInterfaceDirectory* directory = MqGetDataManager()->GetInterfaceDirectory();
  directory->RemoveInterface(1500);
  ASSERT_TRUE(directory->AddInterface(
      new KxDataFEMInterface(new KitKindReader, 1500, App()->GetAPIInstance())));
  apptest::ScratchFolder folder;
  ASSERT_TRUE(vtufixture::WriteCollection(folder.Path(), "k", 1));
  std::rename(folder.File("k.pvd").c_str(), folder.File("k.mtr").c_str());
  ASSERT_NO_FATAL_FAILURE(ShowInActiveCase(folder.File("k.mtr"), "k.mtr"));
  MqViewCase* viewCase = MqGetActiveViewCase();
  ASSERT_NE(viewCase, nullptr);
  viewCase->PreDrawFrame(nullptr, nullptr, 0, false);
  viewCase->PostDrawFrame(nullptr, nullptr, 0, false);
  EXPECT_EQ(g_script.preDraws, 0);
  EXPECT_EQ(g_script.postDraws, 0);
  EXPECT_EQ(g_script.modelChanges, 0);
}

// A second reader with a menu of its own: "Alpha", a separator, "Beta".
class SecondMenuReader : public MenuReader {
 public:
  KxFEMReader* CreateInstance() override { return new SecondMenuReader; }
  bool IsKnownDatabaseType(const KxStringArray&) override { return false; }
  bool GetMenu(KxString* title, KxIntStringArray* items) override
  {
    *title = KxString(u"Second");
    items->Add(1, KxString(u"Alpha"));
    items->Add(-7, KxString(u""));
    items->Add(2, KxString(u"Beta"));
    return true;
  }
};

TEST_F(ReaderMenuTest, TwoReaderMenusStandBeforeHelpWithIdsOfTheirOwn)
{
  KxDataInterfaceDirectory* directory = MqGetDataManager()->GetInterfaceDirectory();
  ASSERT_TRUE(directory->AddInterface(
      new KxDataFEMInterface(new SecondMenuReader, 1502, App()->GetAPIInstance())));
  apptest::ScratchFolder folder;
  ASSERT_TRUE(vtufixture::WriteCollection(folder.Path(), "m", 1));
  std::rename(folder.File("m.pvd").c_str(), folder.File("m.mtr").c_str());
  {
    MqMainWindow window(nullptr);
    // The reader registered last stands furthest left, all of them right before Help.
    std::vector<std::string> titles;
    for (QAction* action : window.menuBar()->actions())
      titles.push_back(action->text().toStdString());
    ASSERT_GE(titles.size(), 6u);
    const std::vector<std::string> tail(titles.end() - 6, titles.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"&Tools", "&Window", "Second", "Test", "TRA&NSVALOR",
                                              "&Help"}));
    ASSERT_EQ(window.GetNumReaderPopups(), 3);

    // No id is given twice: not between the readers, not to an entry of the window's own.
    emit window.GetToolsMenu()->aboutToShow();
    std::set<int> ids;
    int readerItems = 0;
    for (QMenu* menu : window.findChildren<QMenu*>())
      for (QAction* action : menu->actions()) {
        const int id = KxQMenuItems::IdOf(action);
        if (id == -1) continue;
        EXPECT_TRUE(ids.insert(id).second) << id << " " << action->text().toStdString();
        if (id >= 1000000) readerItems++;
      }
    int expected = 0;
    for (int i = 0; i < window.GetNumReaderPopups(); i++)
      for (QAction* action : window.GetReaderPopup(i)->actions())
        expected += !action->isSeparator();
    EXPECT_EQ(readerItems, expected);
    QMenu* second = window.GetReaderPopup(2);
    ASSERT_EQ(second->title().toStdString(), "Second");
    const int alpha = KxQMenuItems::IdOf(second->actions()[0]);
    EXPECT_EQ(KxQMenuItems::IdOf(second->actions()[2]), alpha + 1);
    EXPECT_LT(KxQMenuItems::IdOf(second->actions()[1]), -1);

    // The active case shows the first test reader's database: the second's entries are
    // off and do nothing, the first's are on.
    ASSERT_NO_FATAL_FAILURE(ShowInActiveCase(folder.File("m.mtr"), "m.mtr"));
    emit second->aboutToShow();
    EXPECT_FALSE(second->actions()[0]->isEnabled());
    EXPECT_FALSE(second->actions()[2]->isEnabled());
    EXPECT_TRUE(window.GetReaderPopup(1)->actions()[0]->isEnabled());
    second->actions()[0]->trigger();
    EXPECT_EQ(g_script.activated, 0);
    // A chosen entry reaches its reader through the menu; a redraw alone reloads nothing.
    g_script.redraw = true;
    const int inits = g_script.inits;
    window.GetReaderPopup(1)->actions()[0]->trigger();
    EXPECT_EQ(g_script.activated, 1);
    EXPECT_EQ(g_script.inits, inits);
  }
  directory->RemoveInterface(1502);
}

// A translator that holds two texts of the Deved reader's context, one of them with a
// character beyond ASCII: sources reach the translators as UTF-8.
class DevedTranslator : public QTranslator {
 public:
  QString translate(const char* context, const char* source, const char* disambiguation,
                    int) const override
  {
    if (!context || std::string(context) != "MqDevedReader" || !source) return QString();
    if (disambiguation && *disambiguation) return QString();
    if (std::string(source) == "Export Node List...")
      return QStringLiteral("Knotenliste exportieren...");
    if (std::string(source) ==
        "Gr\xc3\xb6\xc3\x9f"
        "e")
      return QStringLiteral("Size");
    return QString();
  }
  bool isEmpty() const override { return false; }
};

class ReaderTranslationTest : public apptest::AppTest {};

TEST_F(ReaderTranslationTest, TextsAreLookedUpUnderTheReadersOwnContext)
{
  MqDevedReader deved;
  // A reader that sets no context of its own translates nothing.
  MqEuroplexusReader plain;
  const KxString exportText(u"Export Node List...");
  EXPECT_EQ("Export Node List...", Utf8(deved.tr(exportText)));
  DevedTranslator translator;
  ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
  struct Row {
    const MqFEMReader* reader;
    KxString text;
    KxString comment;
    const char* expected;
  };
  const Row rows[] = {
      {&deved, exportText, KxString(), "Knotenliste exportieren..."},
      {&deved, exportText, KxString(u""), "Knotenliste exportieren..."},
      {&deved, exportText, KxString(u"menu"), "Export Node List..."},
      {&deved, KxString(u"Open"), KxString(), "Open"},
      {&deved, KxString(u"Gr\u00f6\u00dfe"), KxString(), "Size"},
      {&plain, exportText, KxString(), "Export Node List..."},
  };
  for (const Row& row : rows)
    EXPECT_EQ(row.expected, Utf8(row.reader->tr(row.text, row.comment))) << Utf8(row.text);
  QCoreApplication::removeTranslator(&translator);
  EXPECT_EQ("Export Node List...", Utf8(deved.tr(exportText)));
}

}  // namespace
