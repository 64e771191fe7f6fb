// The File menu and toolbar: placement, enable rules, recent files, the workspace and
// analysis-file entries, drops onto the window and the exports, driven through the
// actions with dialogs answered by timers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QRadioButton>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPrinter>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "AppKxFFixture.h"
#include "AppTestSupport.h"
#include "KxDatabase.h"
#include "KxGKxFExportDialog.h"
#include "KxGKxFxExportDialog.h"
#include "KxPlot.h"
#include "KxQAPIViewWidget.h"
#include "KxQAction.h"
#include "KxQBusyGuard.h"
#include <QTimer>
#include "KxQPrintDialog.h"
#include "KxQRecentFileList.h"
#include "KxQStatusBar.h"
#include "KxQString.h"
#include "KxQToolBar.h"
#include "KxQUtils.h"
#include "KxString.h"
#include "KxViewSettings.h"
#include "ModalAnswerSupport.h"
#include "MqAnimExportDialog.h"
#include "MqCMExport.h"
#include "MqCommandWindow.h"
#include "MqDataManager.h"
#include "MqDragObjects.h"
#include "MqGlobals.h"
#include "MqHTMLExportDialog.h"
#include "MqImageExportDialog.h"
#include "MqMainWindow.h"
#include "MqProject.h"
#include "MqUILink.h"
#include "MqView.h"
#include "MqViewCase.h"
#include "MqViewManager.h"
#include "MqViewports.h"
#include "readers/RealFiles.h"

namespace {

// Drives the File menu of a main window as a user would: a test triggers an action by its number,
// a timer-driven helper answers the modal dialog that opens, and the test then looks at the
// project, the files on disk, the log or the remembered folders. The dialogs block inside the
// trigger, so the answer has to be handed over before the action runs, as AnswerFile() does. The
// last open folder, the last export folder and the last KxFx path belong to the application and
// outlast a single test, which is why SetUp() and TearDown() save, restore or clear them. Enable
// states are valid only after RefreshMenu().
class FileMenuTest : public apptest::AppTest {
 protected:
  void SetUp() override
  {
    // Saved before anything runs, because opening and exporting files change these folders for the
    // whole application.
    m_savedOpen = App()->GetLastOpenDir();
    m_savedExport = App()->GetLastExportDir();
    App()->GetUILink()->SetShowDialogs(false);
    m_window = new MqMainWindow(nullptr);
    App()->SetMainWidget(m_window);
    m_window->show();
  }
  void TearDown() override
  {
    // The order matters. The project is closed while its window still exists, and the application
    // lets go of the main widget before the window is deleted, so it never holds a pointer to a
    // window that is gone.
    App()->CloseProject();
    Handler()->CloseLogFile();
    App()->SetMainWidget(nullptr);
    delete m_window;
    App()->GetUILink()->SetShowDialogs(true);
    App()->SetLastOpenDir(m_savedOpen);
    App()->SetLastExportDir(m_savedExport);
    // An accepted KxFx export is remembered and proposed the next time, so a path left here would
    // show up in another test's dialog.
    App()->SetLastKxFxExportPath(QString());
  }

  KxQAction* Action(int number) const { return m_window->GetFileAction(number); }
  // The menu's refresh runs every entry's enable rule, as opening the menu does.
  void RefreshMenu() const
  {
    // Emitting aboutToShow by name runs the connected handlers without opening a popup. Index 4 is
    // the place of the "Add" submenu, which is refreshed by its own signal. If an entry is
    // inserted before it, this index has to move too.
    QMetaObject::invokeMethod(m_window->GetFileMenu(), "aboutToShow");
    QMetaObject::invokeMethod(m_window->GetFileMenu()->actions()[4]->menu(), "aboutToShow");
  }
  static QStringList Texts(const QList<QAction*>& actions)
  {
    QStringList texts;
    for (QAction* action : actions)
      texts << (action->isSeparator() ? QString("-") : action->text());
    return texts;
  }

  // Runs `trigger`; a file dialog that opens gets the path typed (an empty path cancels),
  // and `start` receives the path it proposed.
  static void AnswerFile(const std::string& path, const std::function<void()>& trigger,
                         std::string* start = nullptr)
  {
    // The callback runs while the file dialog is open inside `trigger`. A failing assertion in it
    // leaves the callback only and does not end the test.
    apptest::AnswerModal(
        [&](QWidget* window) {
          auto* files = qobject_cast<QFileDialog*>(window);
          ASSERT_NE(files, nullptr);
          // The proposal is read before anything is typed, since the steps below replace it.
          if (start) {
            const QStringList selected = files->selectedFiles();
            *start = selected.isEmpty() ? std::string() : selected.first().toStdString();
          }
          if (path.empty()) {
            files->reject();
            return;
          }
          const std::filesystem::path wanted(path);
          // The folder is set first and only the bare file name goes into the name field, which is
          // found by the object name it has in Qt's own file dialog.
          files->setDirectory(QString::fromStdString(wanted.parent_path().string()));
          if (auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            name->setText(QString::fromStdString(wanted.filename().string()));
          // Queued so that the dialog is accepted after this callback has returned, not in the
          // middle of it.
          QMetaObject::invokeMethod(files, "accept", Qt::QueuedConnection);
        },
        trigger);
  }

  // Opens the model through the application's open road.
  std::string OpenModel(const apptest::ScratchFolder& folder, const std::string& name,
                        const std::string& text = apptest::TwoStateKxF())
  {
    const std::string path = folder.File(name);
    // These are EXPECT checks because the ASSERT macros return without a value and cannot be used
    // in a function that returns the path.
    EXPECT_TRUE(apptest::WriteText(path, text));
    EXPECT_TRUE(App()->OpenFile(apptest::Kx(path), 0));
    return path;
  }

  // Created in SetUp() without a parent and deleted in TearDown().
  MqMainWindow* m_window = nullptr;
  QString m_savedOpen;
  QString m_savedExport;
};

TEST_F(FileMenuTest, MenuToolbarAndShortcutsStandInTheirPlaces)
{
  EXPECT_EQ(m_window->menuBar()->actions().first()->menu(), m_window->GetFileMenu());
  EXPECT_EQ("&File", m_window->GetFileMenu()->title().toStdString());
  EXPECT_EQ(
      "Open Analysis File...|Open Analysis File As...|Open Remote Analysis...|Reload Analysis "
      "Files|Add|-|Open Workspace...|Save Workspace|Save Workspace As...|Close Workspace|-|Open "
      "Command File...|Start Command Logging...|Stop Command Logging|-|Preferences...|-|Send To "
      "Tarvolk Cloud...|-|Export KxFx...|Export KxF (1.x)...|Export Image...|Export "
      "Animation...|Export STL...|Export VRML...|Export UNV (IDEAS)...|-|New Repository...|Open "
      "Repository...|Capture To Report Builder...|Quick Capture To Report Builder|-|&Copy To "
      "Clipboard|Print Active View...|-|Recent &Workspace Files|&Recent Analysis Files|-|Exit",
      Texts(m_window->GetFileMenu()->actions()).join('|').toStdString());
  // The same index 4 that RefreshMenu() uses for the "Add" submenu.
  QMenu* add = m_window->GetFileMenu()->actions()[4]->menu();
  ASSERT_NE(add, nullptr);
  EXPECT_EQ("Add Analysis File To Workspace...|Add Secondary Files To Current Analysis...",
            Texts(add->actions()).join('|').toStdString());
  KxQToolBar* bar = m_window->GetFileToolBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ("File Toolbar", bar->windowTitle().toStdString());
  // The toolbar is compared by tool tips, which differ from the menu texts: "Add File" here stands
  // for a longer entry in the menu.
  QStringList tips;
  for (QAction* action : bar->actions())
    tips << (action->isSeparator() ? QString("-") : action->toolTip());
  EXPECT_EQ(
      "Open Analysis File|Add File|Reload File|Open Command File|-|Open Workspace|Save "
      "Workspace|-|Export KxFx|Export Image|Send To Tarvolk Cloud|Capture To Report "
      "Builder|Quick Capture to Report Builder|-|Print Active View",
      tips.join('|').toStdString());
  // New Workspace and Export HTML exist but are placed nowhere.
  for (int number : {1, 18}) {
    ASSERT_NE(Action(number), nullptr);
    EXPECT_FALSE(m_window->GetFileMenu()->actions().contains(Action(number))) << number;
    EXPECT_FALSE(bar->actions().contains(Action(number))) << number;
  }
  EXPECT_EQ(QKeySequence(Qt::Key_F4), Action(26)->shortcut());
  EXPECT_EQ(QKeySequence(Qt::Key_F5), Action(27)->shortcut());
  EXPECT_EQ(QKeySequence(Qt::ALT | Qt::Key_F4), Action(31)->shortcut());
  // Each entry that has a shortcut adds one. The three keys checked above account for the whole
  // sum, so no other numbered entry may have one.
  int withKeys = 0;
  for (int number = 1; number <= 31; number++) withKeys += !Action(number)->shortcut().isEmpty();
  EXPECT_EQ(3, withKeys);
  // Entries that share a picture show the same one; the others differ.
  auto picture = [this](int number) { return Action(number)->icon().pixmap(16).toImage(); };
  EXPECT_FALSE(picture(3).isNull());
  EXPECT_EQ(picture(3), picture(4));
  EXPECT_EQ(picture(6), picture(11));
  EXPECT_NE(picture(2), picture(3));
  EXPECT_NE(picture(26), picture(27));
  EXPECT_TRUE(Action(1)->icon().isNull());
}

TEST_F(FileMenuTest, EnableRulesFollowTheStateAndRunNoCommand)
{
  apptest::ScratchFolder folder;
  const std::string log = folder.File("refresh.jxc");
  // The log is opened before the first refresh so that a command run by an enable rule would be
  // written to it.
  ASSERT_EQ(256, Run("log " + log));
  RefreshMenu();
  // With no project open, everything that needs a model or a view is off. Number 13 starts logging
  // and 14 stops it, so 13 is in this list only because a log is running. After `nolog` the two
  // change places.
  for (int number : {3, 4, 5, 9, 8, 10, 16, 17, 19, 20, 21, 22, 24, 25, 30, 13})
    EXPECT_FALSE(Action(number)->isEnabled()) << number;
  for (int number : {2, 6, 7, 12, 14, 28, 29, 31})
    EXPECT_TRUE(Action(number)->isEnabled()) << number;
  ASSERT_EQ(256, Run("nolog"));
  RefreshMenu();
  EXPECT_TRUE(Action(13)->isEnabled());
  EXPECT_FALSE(Action(14)->isEnabled());
  // The refreshes wrote nothing between the two commands.
  EXPECT_EQ(std::string::npos, apptest::ReadLog(log).find("project")) << apptest::ReadLog(log);

  // A view that shows only a 2D plot: what copies the view works, what needs a model not.
  ASSERT_EQ(256, Run("project new"));
  // The new project already has an active view, and that is where the plot goes.
  ASSERT_NE(App()->GetActiveView(), nullptr);
  ASSERT_GE(App()->GetActiveView()->AddPlot(new KxPlot()), 0);
  RefreshMenu();
  m_window->GetFileToolBar()->RefreshState();
  // Copying, printing, image export and report capture need only a view. The model exports, the
  // reload and the adding of secondary files stay off until a database is open.
  for (int number : {16, 25, 26, 27, 22, 30}) EXPECT_TRUE(Action(number)->isEnabled()) << number;
  for (int number : {17, 19, 21, 10, 8}) EXPECT_FALSE(Action(number)->isEnabled()) << number;

  OpenModel(folder, "plate.kxf");
  RefreshMenu();
  for (int number : {3, 4, 5, 9, 8, 10, 16, 17, 19, 21, 22, 25, 30})
    EXPECT_TRUE(Action(number)->isEnabled()) << number;
  // Not a model of the reader with the universal-file export.
  EXPECT_FALSE(Action(20)->isEnabled());
  MqView* view = App()->GetActiveView();
  ASSERT_NE(view, nullptr);
  // The movie export depends on the frame count and not on the model: it is enabled from two
  // frames on. The count is then forced to 1 and to 3 to see both answers, whatever the model gave
  // at first.
  const bool moving = view->GetAnimationControl()->GetNumAnimationFrames() > 1;
  EXPECT_EQ(moving, Action(24)->isEnabled());
  ASSERT_TRUE(view->GetAnimationControl()->SetNumAnimationFrames(1));
  RefreshMenu();
  EXPECT_FALSE(Action(24)->isEnabled());
  ASSERT_TRUE(view->GetAnimationControl()->SetNumAnimationFrames(3));
  RefreshMenu();
  EXPECT_TRUE(Action(24)->isEnabled());
}

TEST_F(FileMenuTest, RecentEntriesMoveToTheTopOrGoWhenMissing)
{
  apptest::ScratchFolder folder;
  const std::string model = folder.File("plate.kxf");
  ASSERT_TRUE(apptest::WriteText(model, apptest::TwoStateKxF()));
  KxQRecentFileList* files = App()->GetRecentFileList();
  // A file added later stands first, so after these two lines the missing file is entry 0 and the
  // model entry 1.
  files->AddFile(apptest::Kx(model));
  files->AddFile(apptest::Kx(folder.File("gone.kxf")));
  // The menu is filled when it is about to show, so the signal has to be sent again whenever the
  // list has changed and before an entry is picked by its position.
  QMetaObject::invokeMethod(m_window->GetRecentFilesMenu(), "aboutToShow");
  ASSERT_GE(m_window->GetRecentFilesMenu()->actions().size(), 2);
  // The second entry is the model: chosen, it opens and goes to the top.
  m_window->GetRecentFilesMenu()->actions()[1]->trigger();
  ASSERT_NE(App()->GetProject(), nullptr);
  EXPECT_EQ(model, apptest::Utf8(files->GetFileName(0)));
  EXPECT_EQ(folder.Path(), App()->GetLastOpenDir().toStdString());
  // The missing one fails and leaves the list.
  QMetaObject::invokeMethod(m_window->GetRecentFilesMenu(), "aboutToShow");
  // Opening the model moved it to the top and pushed the missing file down to entry 1, so the same
  // index now means the other file.
  m_window->GetRecentFilesMenu()->actions()[1]->trigger();
  // The whole list is searched, because it belongs to the application and may hold entries that
  // this test did not add.
  for (int i = 0; i < files->GetCount(); i++)
    EXPECT_NE(folder.File("gone.kxf"), apptest::Utf8(files->GetFileName(i)));

  KxQRecentFileList* workspaces = App()->GetRecentProjectList();
  const std::string missing = folder.File("gone.jxp");
  workspaces->AddFile(apptest::Kx(missing));
  QMetaObject::invokeMethod(m_window->GetRecentWorkspacesMenu(), "aboutToShow");
  ASSERT_FALSE(m_window->GetRecentWorkspacesMenu()->actions().isEmpty());
  m_window->GetRecentWorkspacesMenu()->actions()[0]->trigger();
  for (int i = 0; i < workspaces->GetCount(); i++)
    EXPECT_NE(missing, apptest::Utf8(workspaces->GetFileName(i)));
}

TEST_F(FileMenuTest, SaveAsProposesAndAsksBeforeReplacing)
{
  apptest::ScratchFolder folder;
  App()->SetLastOpenDir(QString::fromStdString(folder.Path() + "/"));
  // No database: the proposal is ".jxp".
  ASSERT_EQ(256, Run("project new"));
  // Set again after the project is created, and once more after the model is opened, because
  // opening a file moves this folder and the proposal is built from it.
  App()->SetLastOpenDir(QString::fromStdString(folder.Path() + "/"));
  std::string start;
  // An empty path cancels the dialog, so nothing is saved and only the proposal is looked at.
  AnswerFile(
      "", [&] { Action(3)->trigger(); }, &start);
  EXPECT_EQ(folder.File(".jxp"), start);

  OpenModel(folder, "plate.kxf");
  App()->SetLastOpenDir(QString::fromStdString(folder.Path() + "/"));
  // The name is typed without an extension. The file appears as run1.jxp, and the project takes
  // over that full name.
  AnswerFile(
      folder.File("run1"), [&] { Action(4)->trigger(); }, &start);
  EXPECT_EQ(folder.File("plate.jxp"), start);
  ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(folder.File("run1.jxp"))));
  EXPECT_EQ(folder.File("run1.jxp"), apptest::Utf8(App()->GetProject()->GetFileName()));

  // "run1" again names the existing run1.jxp: the question comes, No keeps the file.
  std::ofstream(folder.File("run1.jxp"), std::ios::trunc) << "kept";
  // Two dialogs follow each other in one trigger. The timer is started before the file dialog is
  // accepted and fires inside the event loop of the question that the acceptance brings up. If no
  // message box is open by then, `asked` stays false and the test reports it.
  auto answer = [&](QMessageBox::StandardButton button, bool* asked) {
    *asked = false;
    apptest::AnswerModal(
        [&](QWidget* window) {
          auto* files = qobject_cast<QFileDialog*>(window);
          ASSERT_NE(files, nullptr);
          files->setDirectory(QString::fromStdString(folder.Path()));
          files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText("run1");
          // The question follows the file dialog.
          QTimer::singleShot(50, [&, button]() {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            *asked = box->text().contains("already exist.");
            box->button(button)->click();
          });
          QMetaObject::invokeMethod(files, "accept", Qt::QueuedConnection);
        },
        [&] { Action(4)->trigger(); });
  };
  bool asked = false;
  // A folder that no file here uses. It must still be set after the answer No, which shows that a
  // declined save does not change the remembered folder.
  App()->SetLastOpenDir(QStringLiteral("/elsewhere/"));
  answer(QMessageBox::No, &asked);
  EXPECT_TRUE(asked);
  EXPECT_EQ("kept", apptest::ReadBytes(folder.File("run1.jxp")));
  EXPECT_EQ("/elsewhere/", App()->GetLastOpenDir().toStdString());
  answer(QMessageBox::Yes, &asked);
  EXPECT_TRUE(asked);
  EXPECT_NE("kept", apptest::ReadBytes(folder.File("run1.jxp")));
}

TEST_F(FileMenuTest, OpenReloadAndLogDoWhatTheCommandsDo)
{
  apptest::ScratchFolder folder;
  const std::string model = folder.File("plate.kxf");
  ASSERT_TRUE(apptest::WriteText(model, apptest::TwoStateKxF()));
  // The log's name is typed without an extension, and the file is read back below with .jxc added.
  const std::string log = folder.File("menu");
  AnswerFile(log, [&] { Action(13)->trigger(); });
  ASSERT_TRUE(Handler()->IsLogging());
  AnswerFile(model, [&] { Action(6)->trigger(); });
  ASSERT_NE(App()->GetActiveViewCase(), nullptr);
  EXPECT_EQ(folder.Path(), App()->GetLastOpenDir().toStdString());
  Action(10)->trigger();
  // Logging is stopped before the file is read, so that the reload's line is in it.
  Action(14)->trigger();
  EXPECT_FALSE(Handler()->IsLogging());
  // The lines typing the commands would give: the open road's, then the reload's.
  const std::string text = apptest::ReadLog(log + ".jxc");
  // Each line is looked for by itself, so other lines may stand between them. The file is added by
  // its full path, while the case and the reload name the database by its file name alone.
  for (const std::string& line :
       {std::string("project new"), "database add \"" + model + "\"",
        std::string("case activeselect"), std::string("case database \"plate.kxf\""),
        std::string("database reload \"plate.kxf\"")}) {
    EXPECT_NE(std::string::npos, text.find(line)) << line << "\n" << text;
  }
}

// File > Reload Analysis Files on a file written over in place shows what the file holds
// now: a scalar's values as a fresh open samples them, not the ones read before.
TEST_F(FileMenuTest, ReloadShowsTheValuesOfAFileWrittenOverInPlace)
{
  apptest::ScratchFolder folder;
  std::string bar = apptest::TiltedFieldBarKxF();
  const std::string path = OpenModel(folder, "bar.kxf", bar);
  const std::string sample = ", 3, 2, 2";
  // Any result from 256 upwards is accepted for the `result` commands, while most other commands
  // in these tests must return exactly 256.
  ASSERT_LE(256, Run("result fringes Temperature"));
  ASSERT_LE(256, Run("result sample " + folder.File("before.txt") + sample));
  // Each node's temperature one higher.
  const std::string head = "%PER_NODE #1\n";
  // Builds the new value block from the old one. Reading starts right after the header and ends
  // where the next text is no longer a pair of whole numbers, so a line "3 20" becomes "3 21".
  std::string values;
  std::istringstream lines(bar.substr(bar.find(head) + head.size()));
  for (int id = 0, value = 0; lines >> id >> value;)
    values += std::to_string(id) + " " + std::to_string(value + 1) + "\n";
  const size_t at = bar.find(head) + head.size();
  // The block ends at the first blank line. Adding 1 to the position of the double line break
  // takes in the line break of the last pair but leaves the second one. The new values end in a
  // line break of their own, so the blank line is still there afterwards.
  bar.replace(at, bar.find("\n\n", at) + 1 - at, values);
  // The same text goes over the open file and into a second file. The second one is opened fresh
  // later and gives the values to compare with.
  ASSERT_TRUE(apptest::WriteText(path, bar));
  ASSERT_TRUE(apptest::WriteText(folder.File("fresh.kxf"), bar));
  Action(10)->trigger();
  // The fringe result is not chosen again after the reload, so the choice made before it has to
  // survive.
  ASSERT_LE(256, Run("result sample " + folder.File("reloaded.txt") + sample));
  ASSERT_EQ(256, Run("database add " + folder.File("fresh.kxf")));
  ASSERT_EQ(256, Run("case database fresh.kxf"));
  ASSERT_LE(256, Run("result fringes Temperature"));
  ASSERT_LE(256, Run("result sample " + folder.File("fresh.txt") + sample));
  const auto text = [](const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  // Two checks are needed. A difference from the first sample shows that the reload changed
  // something, and equality with the fresh file shows that it changed to the right values.
  EXPECT_NE(text(folder.File("before.txt")), text(folder.File("reloaded.txt")));
  EXPECT_EQ(text(folder.File("fresh.txt")), text(folder.File("reloaded.txt")));
}

// A command file run from the menu reads its relative names against its own folder, as the
// program's "-c" does, and not against the folder of the last database opened.
TEST_F(FileMenuTest, OpenCommandFileReadsRelativeNamesAgainstItsFolder)
{
  apptest::ScratchFolder folder;
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder.File("a"))));
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder.File("b"))));
  // Opening this model makes "a" the folder of the last database. The file other.kxf exists in "b"
  // only, so a name resolved against "a" would not be found and the count below would stay at 1.
  OpenModel(folder, "a/plate.kxf");
  ASSERT_TRUE(apptest::WriteText(folder.File("b/other.kxf"), apptest::TwoStateKxF()));
  ASSERT_TRUE(apptest::WriteText(folder.File("b/menu.jxc"), "database add other.kxf\n"));
  AnswerFile(folder.File("b/menu.jxc"), [&] { Action(12)->trigger(); });
  MqDataManager* data = App()->GetDataManager();
  ASSERT_EQ(2, data->GetNumDatabases());
  const KxStringArray& files = data->GetDatabaseAt(1)->GetFileNames();
  ASSERT_GT(files.GetCount(), 0);
  // Both sides are compared as paths, and the stored name is normalized first, because joining a
  // folder and a relative name can leave steps such as "./" in it.
  EXPECT_EQ(std::filesystem::path(folder.File("b/other.kxf")),
            std::filesystem::path(KxQToQString(files[0]).toStdString()).lexically_normal());
}

// A file that does not open replaces nothing: the open project keeps its database, case
// and views; without a project none is left behind.
TEST_F(FileMenuTest, AFileThatDoesNotOpenLeavesTheOpenProject)
{
  apptest::ScratchFolder folder;
  const std::string junk = folder.File("junk.xyz");
  std::ofstream(junk) << "no model here\n";
  // A grid whose arrays are compressed in a form the reader does not know.
  const std::string packed = folder.File("packed.vtu");
  std::ofstream(packed)
      << "<?xml version=\"1.0\"?>\n<VTKFile type=\"UnstructuredGrid\" version=\"1.0\" "
         "byte_order=\"LittleEndian\" header_type=\"UInt32\" "
         "compressor=\"vtkLZ4DataCompressor\">\n<UnstructuredGrid>\n<Piece NumberOfPoints=\"4\" "
         "NumberOfCells=\"1\">\n<Points><DataArray type=\"Float32\" NumberOfComponents=\"3\" "
         "format=\"binary\">AAAAAA==</DataArray></Points>\n<Cells><DataArray type=\"Int32\" "
         "Name=\"connectivity\" format=\"binary\">AAAAAA==</DataArray><DataArray "
         "type=\"Int32\" Name=\"offsets\" format=\"binary\">AAAAAA==</DataArray><DataArray "
         "type=\"UInt8\" Name=\"types\" format=\"binary\">AAAAAA==</DataArray></Cells>\n"
         "</Piece>\n</UnstructuredGrid>\n</VTKFile>\n";
  // Each bad file is paired with a part of the message it must cause. The first is refused because
  // no reader takes it, the second by a reader that recognizes the format but not its compression.
  const std::pair<std::string, std::string> cases[] = {
      {junk, "Cannot open " + junk + ": not a file of any type this program reads"},
      {packed, "compressed by vtkLZ4DataCompressor are not supported"}};
  for (const auto& [bad, reason] : cases) {
    SCOPED_TRACE(bad);
    OpenModel(folder, "plate.kxf");
    // The objects are remembered by address. Finding the same addresses afterwards shows that the
    // open project was left alone and not closed and built again.
    MqProject* project = App()->GetProject();
    ASSERT_NE(nullptr, project);
    MqViewCase* viewCase = App()->GetActiveViewCase();
    ASSERT_NE(nullptr, viewCase);
    KxDatabase* database = viewCase->GetDatabase();
    ASSERT_NE(nullptr, database);
    KxView* shown = m_window->GetViewports()->GetView(0);
    ASSERT_NE(nullptr, shown);
    // Emptied first, so a message found later belongs to this attempt and not to the file tried
    // before.
    m_window->GetCommandWindow()->clear();
    AnswerFile(bad, [&] { Action(6)->trigger(); });
    EXPECT_EQ(project, App()->GetProject());
    EXPECT_EQ(viewCase, App()->GetActiveViewCase());
    EXPECT_EQ(database, viewCase->GetDatabase());
    EXPECT_EQ(1, MqGetDataManager()->GetNumDatabases());
    EXPECT_EQ(shown, m_window->GetViewports()->GetView(0));
    // The reader's refusal is reported.
    const std::string reported = m_window->GetCommandWindow()->toPlainText().toStdString();
    EXPECT_NE(std::string::npos, reported.find(reason)) << reported;
    // Without a project the failure leaves none.
    App()->CloseProject();
    AnswerFile(bad, [&] { Action(6)->trigger(); });
    EXPECT_EQ(nullptr, App()->GetProject());
  }
}

// An open that is refused part way ends as every open does: the status bar's progress bar
// goes. Nor does it stand where the reading stopped behind the refusal's box while the user
// reads it. A truncated binary model is refused after its reading began, through the
// application's open and through File > Open. Off a display no box is shown; the rest
// holds there as well, so the case runs in both.
TEST_F(FileMenuTest, TheProgressBarGoesWhenAnOpenIsRefusedOnADisplay)
{
  apptest::ScratchFolder folder;
  std::string text = apptest::TwoStateKxF();
  const std::string cut = folder.File("cut.kxf");
  // The text is cut 30 characters after the start of "*RESULTS 5", so the parts before it can be
  // read and the reader runs out of input within the results.
  ASSERT_TRUE(apptest::WriteText(cut, text.substr(0, text.find("*RESULTS 5") + 30)));
  std::vector<std::string> refused = {cut};
  // These sample files may not be there, in which case they are skipped. The cut model above is in
  // the list either way, so the loops below have at least one file. The copies keep their file
  // name and its extension, and hold the first half of the bytes.
  for (const char* real : {"tecplot/tecplot_ascii.dat", "nastran_op2/static_elements.op2"}) {
    const std::string path = realfiles::Folder("") + real;
    std::ifstream in(path, std::ios::binary);
    if (!in) continue;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string copy = folder.File(std::filesystem::path(real).filename().string());
    std::ofstream(copy, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    refused.push_back(copy);
  }
  KxQStatusBar* bar = m_window->GetStatusBar();
  // The file dialog gets the path; every other box is looked at and closed, as a user would.
  std::string answer;
  std::vector<std::string> underBoxes;
  // A repeating timer is used because the dialogs block in event loops of their own, and how many
  // boxes will appear is not known beforehand.
  QTimer answering;
  answering.setInterval(10);
  QObject::connect(&answering, &QTimer::timeout, [&]() {
    QWidget* window = QApplication::activeModalWidget();
    if (auto* files = qobject_cast<QFileDialog*>(window)) {
      // The timer fires again before the queued accept has closed the dialog. The mark on the
      // dialog keeps it from being filled in and accepted a second time.
      if (files->property("pxAnswered").toBool()) return;
      files->setProperty("pxAnswered", true);
      const std::filesystem::path wanted(answer);
      files->setDirectory(QString::fromStdString(wanted.parent_path().string()));
      if (auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        name->setText(QString::fromStdString(wanted.filename().string()));
      QMetaObject::invokeMethod(files, "accept", Qt::QueuedConnection);
    } else if (auto* dialog = qobject_cast<QDialog*>(window)) {
      underBoxes.push_back(std::string(bar->GetProgressBar()->isVisible() ? "bar" : "-") +
                           (bar->GetCancelButton()->isVisible() ? "+cancel" : ""));
      dialog->reject();
    } else if (window) {
      window->close();
    }
  });
  answering.start();
  // Every file is tried from the menu and directly, each time with and without an open project.
  // That makes 4 rounds for one file and 12 when both sample files are there.
  for (const std::string& path : refused)
    for (bool fromMenu : {false, true})
      for (bool withProject : {true, false}) {
        SCOPED_TRACE(path + (fromMenu ? " from the menu" : " opened") +
                     (withProject ? " over a project" : " without a project"));
        if (withProject)
          OpenModel(folder, "plate.kxf");
        else
          App()->CloseProject();
        // Boxes are allowed only around the open under test. The preparation above and the checks
        // below run with them switched off.
        App()->GetUILink()->SetShowDialogs(true);
        answer = path;
        // Cleared after the preparation, so the notes belong to this round's open alone.
        underBoxes.clear();
        if (fromMenu)
          Action(6)->trigger();
        else
          EXPECT_FALSE(App()->OpenFile(apptest::Kx(path), 0));
        App()->GetUILink()->SetShowDialogs(false);
        // Lets pending events run before the bar is looked at.
        QCoreApplication::processEvents();
        EXPECT_FALSE(bar->GetProgressBar()->isVisible());
        EXPECT_FALSE(bar->GetCancelButton()->isVisible());
        // Only a window that shows boxes shows one.
        if (KxQHasDisplay()) EXPECT_FALSE(underBoxes.empty());
        for (const std::string& under : underBoxes) EXPECT_EQ("-", under);
        // The next busy period's bar starts from nothing, not from where this one stopped.
        KxQBusyGuard next;
        EXPECT_EQ(0, bar->GetProgressBar()->value());
      }
  answering.stop();
}

// A workspace whose database file is gone leaves the open project as it was, and the
// message names the missing file.
TEST_F(FileMenuTest, AWorkspaceWithAMissingDatabaseLeavesTheOpenProject)
{
  apptest::ScratchFolder folder;
  const std::string gone = OpenModel(folder, "gone.kxf");
  const std::string workspace = folder.File("gone.jxp");
  // The workspace is saved while its model still exists, and the model is deleted afterwards. The
  // workspace file itself is therefore good, and only the database it names is missing.
  ASSERT_EQ(256, Run("project saveas " + workspace));
  ASSERT_TRUE(std::filesystem::remove(gone));
  // This second project is the one that has to survive. Its case, database and project are
  // remembered by address and compared after the failed open.
  OpenModel(folder, "plate.kxf");
  MqProject* project = App()->GetProject();
  MqViewCase* viewCase = App()->GetActiveViewCase();
  ASSERT_NE(nullptr, viewCase);
  KxDatabase* database = viewCase->GetDatabase();
  ASSERT_NE(nullptr, database);
  m_window->GetCommandWindow()->clear();
  AnswerFile(workspace, [&] { Action(2)->trigger(); });
  EXPECT_EQ(project, App()->GetProject());
  EXPECT_EQ(viewCase, App()->GetActiveViewCase());
  EXPECT_EQ(database, viewCase->GetDatabase());
  EXPECT_EQ(1, MqGetDataManager()->GetNumDatabases());
  const std::string reported = m_window->GetCommandWindow()->toPlainText().toStdString();
  EXPECT_NE(std::string::npos, reported.find(gone)) << reported;
  EXPECT_FALSE(m_window->GetStatusBar()->GetProgressBar()->isVisible());
}

TEST_F(FileMenuTest, DropsOpenAddOrRunFilesAndPlaceViewsAndCases)
{
  apptest::ScratchFolder folder;
  const std::string a = folder.File("a.kxf"), b = folder.File("b.kxf"), c = folder.File("c.kxf");
  ASSERT_TRUE(apptest::WriteText(a, apptest::TwoStateKxF()));
  // The second file exists but cannot be read as a model, which gives the copy drop below a
  // failure in its middle.
  std::ofstream(b) << "not a model\n";
  ASSERT_TRUE(apptest::WriteText(c, apptest::TwoStateKxF()));
  const std::string commands = folder.File("RUN.JXC");
  std::ofstream(commands) << "project new\n";
  // Each list ends in a web address, which is no local file. The drops below have to give their
  // results in spite of it. The caller owns the returned object.
  auto files = [](std::initializer_list<std::string> paths) {
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const std::string& path : paths) urls << QUrl::fromLocalFile(QString::fromStdString(path));
    urls << QUrl(QStringLiteral("https://example.org/x.kxf"));
    data->setUrls(urls);
    return data;
  };
  // Plays the two events that Qt sends for a drag, entry and drop, to the main window itself. The
  // position is therefore converted from the target widget to window coordinates.
  auto drop = [this](QMimeData* data, Qt::DropAction action, QWidget* at) {
    const QPoint position = at->mapTo(m_window, at->rect().center());
    // Qt hands a drop only to the widget that accepted the drag's entry.
    QDragEnterEvent enter(position, action, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_window, &enter);
    QDropEvent event(position, action, data, Qt::LeftButton, Qt::NoModifier);
    event.setDropAction(action);
    QApplication::sendEvent(m_window, &event);
    // The answer is read before the data is deleted, since the event still points to it. The
    // lambda takes over the data it is given, so every call needs a new object.
    const bool accepted = event.isAccepted();
    delete data;
    return accepted;
  };
  QWidget* bar = m_window->statusBar();

  // A command file first runs alone, whatever its capitals.
  EXPECT_TRUE(drop(files({commands, a}), Qt::MoveAction, bar));
  ASSERT_NE(App()->GetProject(), nullptr);
  // The command file creates an empty project. If the model listed after it had been opened too,
  // the active case would have a database. Having no active case at all is accepted as well.
  EXPECT_EQ(nullptr,
            App()->GetActiveViewCase() ? App()->GetActiveViewCase()->GetDatabase() : nullptr);
  // Move opens the first file only.
  EXPECT_TRUE(drop(files({a, c}), Qt::MoveAction, bar));
  EXPECT_EQ(1, MqGetDataManager()->GetNumDatabases());
  // Copy adds until the first failure: b fails, c is not tried.
  EXPECT_FALSE(drop(files({a, b, c}), Qt::CopyAction, bar));
  EXPECT_EQ(2, MqGetDataManager()->GetNumDatabases());

  // The drag test: files anywhere; views and cases only over a view widget, from inside.
  MqViewports* viewports = m_window->GetViewports();
  KxQAPIViewWidget* widget = viewports->GetViewWidget(0);
  ASSERT_NE(widget, nullptr);
  const QPoint overView = widget->mapTo(m_window, widget->rect().center());
  const QPoint overBar = bar->mapTo(m_window, bar->rect().center());
  QMimeData viewData;
  // A dragged view or case carries its ID and its name. ID 2 belongs to a view of the open
  // project, which is asserted before the drop.
  viewData.setData(MqDragView::kFormat, MqDragObject::Encode(2, KxString(u"View 2")));
  EXPECT_TRUE(m_window->CanDropAt(&viewData, overView, true));
  EXPECT_FALSE(m_window->CanDropAt(&viewData, overView, false));
  EXPECT_FALSE(m_window->CanDropAt(&viewData, overBar, true));
  // This list is not handed to the drop helper, so a smart pointer deletes it.
  std::unique_ptr<QMimeData> list(files({a}));
  EXPECT_TRUE(m_window->CanDropAt(list.get(), overBar, false));

  // A view dropped onto the first viewport shows there and becomes active.
  MqView* second = MqGetViewManager()->GetViewByID(2);
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(m_window->DropAt(&viewData, overView, Qt::MoveAction, true));
  EXPECT_EQ(second, widget->GetView());
  EXPECT_EQ(second, App()->GetActiveView());
  QMimeData gone;
  // The data is well formed, but no view has this ID, so the drop is refused.
  gone.setData(MqDragView::kFormat, MqDragObject::Encode(99, KxString(u"View 99")));
  EXPECT_FALSE(m_window->DropAt(&gone, overView, Qt::MoveAction, true));

  // A case dropped onto a view shows in it.
  QMimeData caseData;
  caseData.setData(MqDragCase::kFormat, MqDragObject::Encode(1, KxString(u"Case 1")));
  EXPECT_TRUE(m_window->CanDropAt(&caseData, overView, true));
  EXPECT_TRUE(m_window->DropAt(&caseData, overView, Qt::MoveAction, true));
  ASSERT_NE(App()->GetActiveViewCase(), nullptr);
  EXPECT_EQ("Case 1", apptest::Utf8(App()->GetActiveViewCase()->GetName()));
}

TEST_F(FileMenuTest, ModelExportsProposeNamesAndRememberFolders)
{
  apptest::ScratchFolder folder, other;
  const std::string model = OpenModel(folder, "plate.kxf");
  App()->SetLastOpenDir(QString::fromStdString(folder.Path() + "/"));
  // With no export folder remembered, the proposal falls back to the open folder, which is where
  // the model lies.
  App()->SetLastExportDir(QString());
  // KxF: the export folder is the open folder and the model is KxF: "_exp" is added.
  std::string proposed;
  apptest::AnswerModal(
      [&](QWidget* window) {
        auto* dialog = qobject_cast<KxGKxFExportDialog*>(window);
        ASSERT_NE(dialog, nullptr);
        proposed = apptest::Utf8(dialog->GetDirectory()) + "|" +
                   dialog->findChild<QLineEdit*>()->text().toStdString();
        dialog->reject();
      },
      [&] { Action(17)->trigger(); });
  EXPECT_NE(std::string::npos, proposed.find("plate_exp.kxf")) << proposed;
  // In another folder the plain name cannot meet the model itself, so the "_exp" ending is no
  // longer added.
  App()->SetLastExportDir(QString::fromStdString(other.Path() + "/"));
  apptest::AnswerModal(
      [&](QWidget* window) {
        auto* dialog = qobject_cast<KxGKxFExportDialog*>(window);
        ASSERT_NE(dialog, nullptr);
        proposed = dialog->findChild<QLineEdit*>()->text().toStdString();
        dialog->reject();
      },
      [&] { Action(17)->trigger(); });
  EXPECT_EQ(std::string::npos, proposed.find("_exp")) << proposed;

  // KxFx: the model's folder and name; after an accepted export the exported path.
  apptest::AnswerModal(
      [&](QWidget* window) {
        auto* dialog = qobject_cast<KxGKxFxExportDialog*>(window);
        ASSERT_NE(dialog, nullptr);
        proposed = apptest::Utf8(dialog->GetFileName());
        dialog->reject();
      },
      [&] { Action(16)->trigger(); });
  EXPECT_EQ(folder.File("plate.kxfx"), proposed);

  // STL: written where the dialog says; that folder becomes the export folder.
  std::string start;
  AnswerFile(
      other.File("plate.stl"), [&] { Action(19)->trigger(); }, &start);
  // The proposal combines the remembered export folder with the model's name and the extension of
  // the format.
  EXPECT_EQ(other.File("plate.stl"), start);
  EXPECT_NE(std::string::npos, apptest::ReadBytes(other.File("plate.stl")).find("solid"));
  EXPECT_EQ(other.Path(), App()->GetLastExportDir().toStdString());
  // VRML: the same road, a VRML 2.0 file with the plate's two quadrilaterals.
  AnswerFile(
      folder.File("plate.wrl"), [&] { Action(21)->trigger(); }, &start);
  EXPECT_EQ(other.File("plate.wrl"), start);
  const std::string vrml = apptest::ReadBytes(folder.File("plate.wrl"));
  EXPECT_EQ(0u, vrml.rfind("#VRML V2.0 utf8\n", 0)) << vrml;
  EXPECT_NE(std::string::npos, vrml.find("IndexedFaceSet")) << vrml;
  EXPECT_EQ(folder.Path(), App()->GetLastExportDir().toStdString());
  (void)model;
}

TEST_F(FileMenuTest, ClipboardCopyKeepsTheTitleFlags)
{
  apptest::ScratchFolder folder;
  OpenModel(folder, "plate.kxf");
  MqView* view = App()->GetActiveView();
  ASSERT_NE(view, nullptr);
  KxViewSettings& settings = view->GetViewSettings();
  // Both flags are switched on beforehand, so a copy that turns them off while drawing and does
  // not put them back would be noticed.
  settings.SetShowTitle(true);
  settings.SetShowDescription(true);
  // Emptied so that a picture left on the clipboard earlier cannot pass for this copy.
  QApplication::clipboard()->clear();
  // Either the image reaches the clipboard, or the failure is said; the flags come back.
  bool said = false;
  // A box need not appear. If none does, `said` stays false and the clipboard must hold an image.
  apptest::AnswerModal(
      [&](QWidget* window) {
        auto* box = qobject_cast<QMessageBox*>(window);
        ASSERT_NE(box, nullptr);
        said = box->text() == QLatin1String("Error rendering view.");
        box->reject();
      },
      [&] { Action(25)->trigger(); });
  if (!said) EXPECT_FALSE(QApplication::clipboard()->image().isNull());
  EXPECT_TRUE(settings.GetShowTitle());
  EXPECT_TRUE(settings.GetShowDescription());
}

TEST_F(FileMenuTest, PrintsTheActiveViewIntoAFile)
{
  apptest::ScratchFolder folder;
  OpenModel(folder, "plate.kxf");
  // The dialog prints through this shared printer object, so setting it to a PDF file beforehand
  // sends the page there and needs no real device.
  QPrinter* printer = KxQPrintDialog::GetPrinter();
  const std::string pdf = folder.File("view.pdf");
  printer->setOutputFormat(QPrinter::PdfFormat);
  printer->setOutputFileName(QString::fromStdString(pdf));
  std::string caption;
  apptest::AnswerModal(
      [&](QWidget* window) {
        auto* dialog = qobject_cast<KxQPrintDialog*>(window);
        ASSERT_NE(dialog, nullptr);
        caption = dialog->windowTitle().toStdString();
        auto* print = dialog->findChild<QPushButton*>(QStringLiteral("m_pBtnPrint"));
        ASSERT_NE(print, nullptr);
        print->click();
      },
      [&] { Action(30)->trigger(); });
  // The printer outlives the test. Clearing the name keeps later printing from going to a file in
  // this test's folder.
  printer->setOutputFileName(QString());
  EXPECT_EQ("Print Active View", caption);
  EXPECT_EQ("%PDF", apptest::ReadBytes(pdf).substr(0, 4));
}

// On an X display: the model chosen in the menu's dialog is drawn in the active view, and
// the log holds what typing the commands would have written. Runs under xvfb-run (label
// xvfb); skips elsewhere.
TEST_F(FileMenuTest, OpenAnalysisFileShowsTheModelOnADisplay)
{
  // Only the xcb platform is accepted. On others the test is reported as skipped and not as
  // passed.
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X display (ctest -L xvfb)";
  // The window has to be on the screen before the drawing is judged.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window));
  apptest::ScratchFolder folder;
  const std::string model = folder.File("block.kxf");
  ASSERT_TRUE(apptest::WriteText(model, apptest::TwoStateKxF()));
  const std::string log = folder.File("open.jxc");
  AnswerFile(log, [&] { Action(13)->trigger(); });
  AnswerFile(model, [&] { Action(6)->trigger(); });
  Action(14)->trigger();
  ASSERT_NE(App()->GetActiveViewCase(), nullptr);
  // The log holds what typing the commands would have written.
  const std::string text = apptest::ReadLog(log);
  for (const std::string& line :
       {std::string("project new"), "database add \"" + model + "\"",
        std::string("case activeselect"), std::string("case database \"block.kxf\"")})
    EXPECT_NE(std::string::npos, text.find(line)) << line << "\n" << text;
  const std::string shot = folder.File("shot.png");
  const int size[2] = {200, 150};
  ASSERT_EQ(256, Handler()->GetExportModule().SaveImage(apptest::Kx(shot), KxString(u"png"), size,
                                                        nullptr, nullptr));
  const QImage picture(QString::fromStdString(shot));
  ASSERT_EQ(QSize(200, 150), picture.size());
  // The corners show the background, the centre the model.
  EXPECT_EQ(picture.pixel(1, 1), picture.pixel(198, 1));
  // Looks at 60 by 50 pixels in the middle, 3000 in all, and compares each with the pixel near the
  // top edge in the same column. Columns may differ in background colour without being counted.
  // More than 300 differing pixels, a tenth of the area, are taken as the model.
  int differing = 0;
  for (int y = 50; y < 100; y++)
    for (int x = 70; x < 130; x++) differing += picture.pixel(x, y) != picture.pixel(x, 1);
  EXPECT_GT(differing, 300) << "the model is missing from the centre";
}

TEST_F(FileMenuTest, KxFxExportThroughTheMenuLogsNoPassword)
{
  apptest::ScratchFolder folder;
  OpenModel(folder, "plate.kxf");
  const std::string log = folder.File("kxfx.jxc");
  ASSERT_EQ(256, Run("log " + log));
  const std::string archive = folder.File("out.kxfx");
  apptest::AnswerModal(
      [&](QWidget* window) {
        auto* dialog = qobject_cast<KxGKxFxExportDialog*>(window);
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QLineEdit*>(QStringLiteral("m_pEditFileName"))
            ->setText(QString::fromStdString(archive));
        // The password option is ticked before the password is entered, in the order a user would
        // follow.
        dialog->findChild<QCheckBox*>(QStringLiteral("m_pCheckPassword"))->setChecked(true);
        dialog->findChild<QLineEdit*>(QStringLiteral("m_pEditPassword"))->setText("t0psecret");
        dialog->findChild<QPushButton*>(QStringLiteral("m_pBtnSave"))->click();
      },
      [&] { Action(16)->trigger(); });
  // The log is closed before it is read, so the export's line is complete.
  ASSERT_EQ(256, Run("nolog"));
  const std::string text = apptest::ReadLog(log);
  // Both checks belong together: the export itself must be logged, and the typed password must not
  // appear anywhere in the text.
  EXPECT_NE(std::string::npos, text.find("export kxfx")) << text;
  EXPECT_EQ(std::string::npos, text.find("t0psecret")) << text;
  EXPECT_TRUE(std::filesystem::exists(archive));
  // The next proposal is the archive just written.
  std::string proposed;
  apptest::AnswerModal(
      [&](QWidget* window) {
        auto* dialog = qobject_cast<KxGKxFxExportDialog*>(window);
        ASSERT_NE(dialog, nullptr);
        proposed = apptest::Utf8(dialog->GetFileName());
        dialog->reject();
      },
      [&] { Action(16)->trigger(); });
  EXPECT_EQ(archive, proposed);
}

TEST_F(FileMenuTest, ImageAndMovieExportsOfferAllViewsOnlyWithSeveralViewports)
{
  apptest::ScratchFolder folder, other;
  OpenModel(folder, "plate.kxf");
  App()->SetLastOpenDir(QString::fromStdString(folder.Path()));
  // Without an export folder, the picture's proposal has to come from the open folder. After the
  // first export the remembered folder takes over, which the movie dialog further down shows.
  App()->SetLastExportDir(QString());
  m_window->SetViewLayout(1);
  const std::string picture = other.File("shot.png");
  // Starts as true, so the false expected later can only come from the dialog.
  bool allViews = true;
  std::string start;
  apptest::AnswerModal(
      [&](QWidget* window) {
        auto* dialog = qobject_cast<MqImageExportDialog*>(window);
        ASSERT_NE(dialog, nullptr);
        start = dialog->GetFileName().toStdString();
        allViews = dialog->findChild<QRadioButton*>("m_pAllViewportsRadioBtn")->isEnabled();
        dialog->findChild<QComboBox*>("m_pImageFormatComboBox")->setCurrentText("PNG");
        dialog->findChild<QLineEdit*>("m_pFilenameLineEdit")
            ->setText(QString::fromStdString(picture));
        dialog->findChild<QPushButton*>("m_pExportBtn")->click();
      },
      [&] { Action(22)->trigger(); });
  EXPECT_FALSE(allViews);
  EXPECT_EQ(folder.Path() + "/plate.png", start);
  EXPECT_FALSE(QImage(QString::fromStdString(picture)).isNull());
  EXPECT_EQ(other.Path(), App()->GetLastExportDir().toStdString());

  // With four viewports the choice is there.
  m_window->SetViewLayout(8);
  apptest::AnswerModal(
      [&](QWidget* window) {
        auto* dialog = qobject_cast<MqImageExportDialog*>(window);
        ASSERT_NE(dialog, nullptr);
        allViews = dialog->findChild<QRadioButton*>("m_pAllViewportsRadioBtn")->isEnabled();
        dialog->reject();
      },
      [&] { Action(22)->trigger(); });
  EXPECT_TRUE(allViews);

  // A running animation stops for the movie dialog and runs again after a cancel.
  m_window->SetViewLayout(1);
  MqView* view = App()->GetActiveView();
  ASSERT_NE(view, nullptr);
  // The movie entry is enabled from two frames on, so the view gets three before the entry is
  // triggered.
  ASSERT_TRUE(view->GetAnimationControl()->SetNumAnimationFrames(3));
  view->GetAnimationControl()->SetRunning(true);
  bool runningMeanwhile = true;
  apptest::AnswerModal(
      [&](QWidget* window) {
        auto* dialog = qobject_cast<MqAnimExportDialog*>(window);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ("AnimationExport", dialog->objectName().toStdString());
        // Read while the dialog is open, because playback resumes as soon as it has been
        // cancelled. The checks after the trigger compare both moments.
        runningMeanwhile = view->GetAnimationControl()->IsRunning();
        allViews = dialog->findChild<QRadioButton*>("m_pAllViewportsRadioBtn")->isEnabled();
        // The folder of the last export.
        EXPECT_EQ(other.Path() + "/plate.avi", dialog->GetFileName().toStdString());
        dialog->findChild<QPushButton*>("m_pCancelBtn")->click();
      },
      [&] { Action(24)->trigger(); });
  EXPECT_FALSE(runningMeanwhile);
  EXPECT_FALSE(allViews);
  EXPECT_TRUE(view->GetAnimationControl()->IsRunning());
  // Stopped here so that playback does not go on into TearDown().
  view->GetAnimationControl()->SetRunning(false);
}

}  // namespace

namespace {
// Clicks export of the HTML dialog; a question that opens gets Yes or No.
bool HTMLExportAnswering(MqHTMLExportDialog* dialog, bool yes)
{
  // The dialog is not run modally. Its export button is clicked directly, and the question that
  // follows is the modal window answered here. The result tells the caller whether the question
  // came.
  return apptest::AnswerModal(
      [&](QWidget* window) {
        auto* box = qobject_cast<QMessageBox*>(window);
        ASSERT_NE(box, nullptr);
        box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
      },
      [&] { dialog->m_pBtnExport->click(); }, dialog);
}

bool HTMLPageHas(const std::string& page, const std::string& part)
{
  return page.find(part) != std::string::npos;
}
}  // namespace

TEST_F(FileMenuTest, HTMLExportTheMenuProposesAPageAndWritesItWithItsModel)
{
  apptest::ScratchFolder folder, other;
  OpenModel(folder, "plate.kxf");
  App()->SetLastOpenDir(QString::fromStdString(folder.Path() + "/"));
  App()->SetLastExportDir(QString());
  std::string proposed;
  const bool answered = apptest::AnswerModal(
      [&](QWidget* window) {
        auto* dialog = qobject_cast<MqHTMLExportDialog*>(window);
        ASSERT_NE(dialog, nullptr);
        proposed = dialog->m_pEditFileName->text().toStdString();
        dialog->m_pEditFileName->setText(QString::fromStdString(other.File("page.html")));
        // The angle brackets test the escaping: the heading has to arrive in the page as &lt;1&gt;
        // and not as a tag.
        dialog->m_pEditHeading->setText(QStringLiteral("Plate <1>"));
        dialog->m_pEditOrganization->setText(QStringLiteral("Lab"));
        dialog->m_pCheckShowToolbar->setChecked(false);
        dialog->m_pBtnExport->click();
      },
      [&] { Action(18)->trigger(); });
  EXPECT_TRUE(answered);
  // From the folder the model came from, the proposal does not reuse the model's name.
  EXPECT_EQ(folder.File("plate_exp.html"), proposed);
  // The model is written beside the page under the page's own base name, so page.html refers to
  // page.kxf and not to plate.kxf.
  const std::string page = apptest::ReadBytes(other.File("page.html"));
  EXPECT_TRUE(HTMLPageHas(page, "<h1>Plate &lt;1&gt;</h1>")) << page;
  EXPECT_TRUE(HTMLPageHas(page, "<td>Lab</td>")) << page;
  EXPECT_TRUE(HTMLPageHas(page, "data=\"page.kxf\"")) << page;
  EXPECT_TRUE(HTMLPageHas(page, "<param name=\"showtoolbar\" value=\"false\">")) << page;
  EXPECT_EQ(0u, apptest::ReadBytes(other.File("page.kxf")).rfind("*KxF", 0));
  // The accepted dialog's folder is the export folder now.
  EXPECT_EQ(other.Path() + "/", App()->GetLastExportDir().toStdString());
}

TEST_F(FileMenuTest, HTMLExportExistingFilesAreReplacedOnlyWhenTheUserAgrees)
{
  apptest::ScratchFolder folder, other;
  OpenModel(folder, "plate.kxf");
  const std::string page = other.File("again.html");
  // Only the model file exists beforehand, not the page. The question therefore has to come for
  // the model that would be written along with the page.
  ASSERT_TRUE(apptest::WriteText(other.File("again.kxf"), "kept"));
  MqHTMLExportDialog dialog(nullptr, m_window);
  dialog.SetDirectory(apptest::Kx(other.Path() + "/"));
  dialog.SetFileName(KxString(u"again.html"));
  EXPECT_EQ(page, dialog.m_pEditFileName->text().toStdString());
  EXPECT_EQ(other.Path() + "/", apptest::Utf8(dialog.GetDirectory()));
  // The model beside the page exists: No leaves both as they were.
  EXPECT_TRUE(HTMLExportAnswering(&dialog, false));
  EXPECT_EQ("kept", apptest::ReadBytes(other.File("again.kxf")));
  EXPECT_FALSE(std::filesystem::exists(page));
  EXPECT_EQ(QDialog::Rejected, dialog.result());
  // The same dialog is used again, so a declined export has to leave it ready for another try with
  // its fields unchanged.
  EXPECT_TRUE(HTMLExportAnswering(&dialog, true));
  EXPECT_EQ(0u, apptest::ReadBytes(other.File("again.kxf")).rfind("*KxF", 0));
  EXPECT_TRUE(HTMLPageHas(apptest::ReadBytes(page), "data=\"again.kxf\""));
  EXPECT_EQ(QDialog::Accepted, dialog.result());
}

TEST_F(FileMenuTest, HTMLExportAPageThatWouldBeItsOwnModelOrHasNoNameWritesNothing)
{
  apptest::ScratchFolder folder, other;
  OpenModel(folder, "plate.kxf");
  MqHTMLExportDialog dialog(nullptr, m_window);
  // The first name would give the page and its model the same file, since the model takes the
  // page's base name with the extension .kxf. The second consists of blanks only. Neither may let
  // the dialog be accepted.
  for (const std::string& name : {other.File("model.kxf"), std::string("   ")}) {
    dialog.m_pEditFileName->setText(QString::fromStdString(name));
    dialog.m_pBtnExport->click();
    EXPECT_EQ(QDialog::Rejected, dialog.result()) << name;
  }
  EXPECT_FALSE(std::filesystem::exists(other.File("model.kxf")));
}
