// The main-window base: geometry in the settings with the desktop rule, showing and lining
// up toolbars, the toolbar refresh, and the dock layout text written and read back.
#include <gtest/gtest.h>

#include <QDockWidget>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QToolBar>
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "KxQDockLayoutText.h"
#include "KxQMainWindow.h"
#include "KxQToolBar.h"
#include "KxQSettings.h"
#include "KxString.h"
#include "QtLayerTestSupport.h"

namespace {
// The path names organisation, application, settings version and a group for these tests; its
// leading and trailing slashes matter, as entry names are simply appended.
const char* const kPrefix = "/Tarvolk/Pyxant Quarn/10/Test/";

QString Key(const char* entry)
{
  return QString::fromLatin1(kPrefix) + QLatin1String(entry);
}

// The application's settings store, as its settings object opens it.
std::unique_ptr<QSettings> Store()
{
  // The store is opened through QSettings itself, so the checks see what was really written and
  // not what KxQSettings would read back. With group "10" open, Key("Valid") is found here as
  // "Test/Valid".
  auto store =
      std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                  QStringLiteral("Tarvolk"), QStringLiteral("Pyxant Quarn"));
  store->beginGroup(QStringLiteral("10"));
  return store;
}

// A Qt message handler is a plain function and cannot capture, so the texts are collected in a
// global that the test clears before use.
std::vector<std::string> g_warnings;
void RecordWarning(QtMsgType, const QMessageLogContext&, const QString& text)
{
  g_warnings.push_back(text.toStdString());
}

class MainWindowTest : public qttest::QtTest {
 protected:
  void SetUp() override
  {
    QtTest::SetUp();
    // The store outlives a test and even a run, so entries left in the group are removed first.
    Store()->remove(QStringLiteral("Test"));
  }
};

QToolBar* AddToolBar(QMainWindow* window, const char* caption, Qt::ToolBarArea area)
{
  auto* toolbar = new QToolBar(QString::fromLatin1(caption), window);
  window->addToolBar(area, toolbar);
  return toolbar;
}

QDockWidget* AddDock(QMainWindow* window, const char* caption, Qt::DockWidgetArea area)
{
  auto* dock = new QDockWidget(QString::fromLatin1(caption), window);
  dock->setWidget(new QWidget(dock));
  window->addDockWidget(area, dock);
  return dock;
}

// Captions are returned in layout order, which lets a test compare positions and not just
// presence.
QStringList Captions(const QVector<KxQDockLayoutItem>& items)
{
  QStringList captions;
  for (const KxQDockLayoutItem& item : items) captions.append(item.caption);
  return captions;
}
}  // namespace

TEST_F(MainWindowTest, ReadGeometryMovesOnlyWindowsThatLieOnTheDesktop)
{
  const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
  // QRect::right() is x + width - 1, the last column inside, hence the + 1.
  const int right = desktop.right() + 1;  // first column off the desktop
  // The window gets a position and size that no row uses, so a value left alone can be told from
  // one that was applied.
  const QPoint start(7, 9);
  const QSize startSize(123, 45);
  const struct {
    const char* what;
    int x, y, w, h;
    // The size is applied in each of these rows; the position is applied only when more than a
    // twentieth of the window's area would lie on the desktop. For 400 x 200 that is 80000 / 20 =
    // 4000: 20 columns give exactly 4000 and are not enough, 21 give 4200 and are.
    bool resized, moved;
  } rows[] = {
      {"inside", desktop.x() + 100, desktop.y() + 50, 400, 300, true, true},
      {"far to the right", right + 5000, desktop.y(), 400, 300, true, false},
      {"right and below", right + 100, desktop.bottom() + 100, 400, 300, true, false},
      // 400 x 200 has 4000 as its twentieth: a strip of 20 columns holds exactly that.
      {"exactly a twentieth", right - 20, desktop.y(), 400, 200, true, false},
      {"one column more", right - 21, desktop.y(), 400, 200, true, true},
      {"far to the left", desktop.x() - 405, desktop.y() + 5, 400, 200, true, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    KxQSettings::WriteEntry(Key("MainWindowX"), row.x);
    KxQSettings::WriteEntry(Key("MainWindowY"), row.y);
    KxQSettings::WriteEntry(Key("MainWindowWidth"), row.w);
    KxQSettings::WriteEntry(Key("MainWindowHeight"), row.h);
    // A stored maximized flag would make ReadGeometry() ignore the four numbers, so it is written
    // as false.
    KxQSettings::WriteEntry(Key("MainWindowMaximized"), false);
    KxQMainWindow window;
    window.move(start);
    window.resize(startSize);
    window.ReadGeometry(KxString(kPrefix), true);
    EXPECT_EQ(row.resized ? QSize(row.w, row.h) : startSize, window.size());
    EXPECT_EQ(row.moved ? QPoint(row.x, row.y) : start, window.pos());
    EXPECT_FALSE(window.isMaximized());
  }

  // An entry missing: nothing changes.
  KxQSettings::RemoveEntry(Key("MainWindowHeight"));
  KxQMainWindow partial;
  partial.move(start);
  partial.resize(startSize);
  partial.ReadGeometry(KxString(kPrefix), true);
  EXPECT_EQ(startSize, partial.size());
  EXPECT_EQ(start, partial.pos());
}

TEST_F(MainWindowTest, ASavedMaximizedWindowIgnoresItsNormalGeometry)
{
  KxQMainWindow saved;
  saved.move(30, 40);
  saved.resize(300, 200);
  // A normal 300 x 200 window is saved first, so that a usable geometry is in the store when the
  // flag is changed by hand below.
  saved.WriteGeometry(KxString(kPrefix));
  // Stored as integers in the application's group "10", so that they read back as such.
  EXPECT_EQ(QStringLiteral("0"), Store()->value(QStringLiteral("Test/MainWindowMaximized")));
  EXPECT_EQ(QStringLiteral("300"), Store()->value(QStringLiteral("Test/MainWindowWidth")));
  EXPECT_FALSE(saved.IsMaximizedSaved(KxString(kPrefix)));

  // Both spellings count as set: the integer form written by WriteGeometry() and the word "true".
  for (const char* stored : {"1", "true"}) {
    SCOPED_TRACE(stored);
    Store()->setValue(QStringLiteral("Test/MainWindowMaximized"), QString::fromLatin1(stored));
    EXPECT_TRUE(saved.IsMaximizedSaved(KxString(kPrefix)));
    for (bool showMaximized : {false, true}) {
      KxQMainWindow window;
      window.resize(123, 45);
      // With a saved maximized state the stored 300 x 200 is not applied, whatever the second
      // argument says; that argument decides just whether the window is maximized now.
      window.ReadGeometry(KxString(kPrefix), showMaximized);
      EXPECT_EQ(showMaximized, window.isMaximized());
      if (!showMaximized) EXPECT_EQ(QSize(123, 45), window.size());
    }
  }
}

TEST_F(MainWindowTest, InvalidKeysAreRefusedWithAWarning)
{
  // This snapshot is compared after the loop to show that no refused key left an entry behind.
  const QStringList before = Store()->allKeys();
  // In turn: no leading slash, an equals sign, a carriage return, a line feed, too few path parts,
  // and an empty key.
  const char* const keys[] = {"Tarvolk/Pyxant Quarn/10/Test/NoSlash",
                              "/Tarvolk/Pyxant Quarn/10/Test/A=B",
                              "/Tarvolk/Pyxant Quarn/10/Test/A\rB",
                              "/Tarvolk/Pyxant Quarn/10/Test/A\nB",
                              "/Tarvolk/NoEntry",
                              ""};
  for (const char* key : keys) {
    SCOPED_TRACE(key);
    g_warnings.clear();
    // The handler is swapped in for the write alone, so messages from the read below do not enter
    // the list. The previous one is restored before any check is made.
    QtMessageHandler previous = qInstallMessageHandler(RecordWarning);
    const bool written = KxQSettings::WriteEntry(QString::fromLatin1(key), 5);
    qInstallMessageHandler(previous);
    EXPECT_FALSE(written);
    // Exactly one warning is expected, quoting the key unaltered, line breaks included.
    EXPECT_EQ(
        std::vector<std::string>{std::string("QSettings::writeEntry: Invalid key: '") + key + "'"},
        g_warnings);
    // found starts as true, so a false afterwards must come from the call; the value returned is
    // the default passed in.
    bool found = true;
    EXPECT_EQ(-1, KxQSettings::ReadNumEntry(QString::fromLatin1(key), -1, &found));
    EXPECT_FALSE(found);
  }
  EXPECT_EQ(before, Store()->allKeys());
  // A valid key lands in the group of the settings version.
  EXPECT_TRUE(KxQSettings::WriteEntry(Key("Valid"), QStringLiteral("text")));
  EXPECT_EQ(QStringLiteral("text"), Store()->value(QStringLiteral("Test/Valid")));
}

TEST_F(MainWindowTest, ShowAllToolBarsAndLineThemUp)
{
  KxQMainWindow window;
  QToolBar* t1 = AddToolBar(&window, "T1", Qt::LeftToolBarArea);
  QToolBar* t2 = AddToolBar(&window, "T2", Qt::TopToolBarArea);
  QToolBar* t3 = AddToolBar(&window, "T3", Qt::TopToolBarArea);
  // This puts T3 before T2 in the top area, and the break then pushes T2 to a second line. The
  // placed order therefore differs from the order of creation.
  window.insertToolBar(t2, t3);
  window.insertToolBarBreak(t2);
  QDockWidget* dock = AddDock(&window, "Dock", Qt::RightDockWidgetArea);
  t1->hide();
  t3->hide();

  // With false, hidden toolbars are shown but areas and line breaks stay as they were.
  window.ShowAllToolBars(false);
  EXPECT_FALSE(t1->isHidden());
  EXPECT_FALSE(t3->isHidden());
  EXPECT_EQ(Qt::LeftToolBarArea, window.toolBarArea(t1));
  EXPECT_TRUE(window.toolBarBreak(t2));

  // With true, the toolbars are gathered on a single line at the top in the order they were
  // created: T1 leaves the left area and T3 goes behind T2. The second number of an item is its
  // line, so it must be 0 for each.
  window.ShowAllToolBars(true);
  const KxQDockLayout layout = KxQDockLayoutText::Capture(&window);
  EXPECT_EQ((QStringList{"T1", "T2", "T3"}), Captions(layout.areas[KxQDockLayout::Top]));
  for (const KxQDockLayoutItem& item : layout.areas[KxQDockLayout::Top])
    EXPECT_EQ(0, item.values[1]) << item.caption.toStdString();
  window.show();
  // Positions are valid once the window has been laid out, which needs the event loop to run
  // briefly.
  qttest::ProcessFor(20);
  EXPECT_EQ(t1->y(), t3->y());
  EXPECT_LT(t1->x(), t2->x());
  EXPECT_LT(t2->x(), t3->x());

  window.HideAllToolBars();
  for (QToolBar* toolbar : {t1, t2, t3}) EXPECT_TRUE(toolbar->isHidden());
  // A dock window is not a toolbar and stays shown.
  EXPECT_FALSE(dock->isHidden());
}

TEST_F(MainWindowTest, RefreshToolBarsAsksLibraryToolBarsOnly)
{
  KxQMainWindow window;
  auto* plain = new QToolBar(QStringLiteral("Plain"), &window);
  window.addToolBar(plain);
  auto* library = new KxQToolBar(&window, "library");
  int refreshed = 0;
  // The plain toolbar has no such signal, so the test is that it does no harm and that the library
  // toolbar is asked exactly once.
  QObject::connect(library, &KxQToolBar::signalRefreshState, [&] { refreshed++; });
  window.RefreshToolBars();
  EXPECT_EQ(1, refreshed);
}

TEST_F(MainWindowTest, ALayoutReadIntoAFreshWindowWritesTheSameText)
{
  KxQMainWindow first;
  AddToolBar(&first, "File Toolbar", Qt::TopToolBarArea);
  QToolBar* view = AddToolBar(&first, "View Toolbar", Qt::TopToolBarArea);
  // The comma in this caption is deliberate: commas also separate captions and numbers in the
  // text, so reading cannot simply split at them.
  QToolBar* caseBar = AddToolBar(&first, "Case, Toolbar", Qt::TopToolBarArea);
  first.insertToolBarBreak(caseBar);
  AddToolBar(&first, "Bottom Toolbar", Qt::BottomToolBarArea);
  // Hiding shows as the last number of the item, 0 here against 1 for a visible one.
  view->hide();
  AddDock(&first, "Project Workspace", Qt::LeftDockWidgetArea);
  AddDock(&first, "Object Properties", Qt::LeftDockWidgetArea)->hide();
  AddDock(&first, "Selection", Qt::RightDockWidgetArea);
  QDockWidget* floating = AddDock(&first, "Floating", Qt::RightDockWidgetArea);
  // The dock is made floating before its geometry is set, because a docked one gets its geometry
  // from the main window. For a floating item the four numbers are x, y, width and height.
  floating->setFloating(true);
  floating->setGeometry(10, 20, 200, 100);
  first.WriteDockLayout(KxString(kPrefix));
  const QString text = first.GetDockLayoutText();
  EXPECT_EQ(text, Store()->value(QStringLiteral("Test/MainWindowDockLayout")).toString());
  EXPECT_EQ(11, text.count(QLatin1Char('\n')));
  EXPECT_TRUE(text.contains(QStringLiteral("[Floating,10,20,200,100,1]")));
  EXPECT_TRUE(text.contains(
      QStringLiteral("File Toolbar,View Toolbar,Case, Toolbar,\n[File Toolbar,0,0,-1,-1,1][View "
                     "Toolbar,0,0,-1,-1,0][Case, Toolbar,0,1,-1,-1,1]\n")));

  // The fresh window makes its dock windows in another order and places them elsewhere;
  // it has one the text does not name, which stays where it is.
  KxQMainWindow second;
  AddDock(&second, "Floating", Qt::LeftDockWidgetArea);
  AddDock(&second, "Selection", Qt::LeftDockWidgetArea);
  AddToolBar(&second, "Case, Toolbar", Qt::LeftToolBarArea);
  AddToolBar(&second, "Bottom Toolbar", Qt::TopToolBarArea);
  AddToolBar(&second, "View Toolbar", Qt::TopToolBarArea);
  AddDock(&second, "Object Properties", Qt::BottomDockWidgetArea);
  AddToolBar(&second, "File Toolbar", Qt::RightToolBarArea);
  AddDock(&second, "Project Workspace", Qt::TopDockWidgetArea);
  QDockWidget* extra = AddDock(&second, "Extra", Qt::BottomDockWidgetArea);
  // Windows are matched by caption, so they must have been created before the layout is read.
  second.ReadDockLayout(KxString(kPrefix));
  EXPECT_EQ(Qt::BottomDockWidgetArea, second.dockWidgetArea(extra));
  KxQDockLayout read;
  ASSERT_TRUE(KxQDockLayoutText::Read(text, &read));
  read.areas[KxQDockLayout::Bottom].append(
      KxQDockLayoutItem{QStringLiteral("Extra"), {0, 0, -1, -1}, true});
  EXPECT_TRUE(read == KxQDockLayoutText::Capture(&second))
      << KxQDockLayoutText::Write(KxQDockLayoutText::Capture(&second)).toStdString();
}

TEST(KxQDockLayoutText, ReadsOnlyTheElevenLinesInTheirForm)
{
  // The form has eleven lines: one for minimized captions, then a caption line and an item line
  // for floating windows and for each of four areas. 1 + 5 * 2 = 11, and an empty layout is eleven
  // line feeds.
  const QString empty = QStringLiteral("\n\n\n\n\n\n\n\n\n\n\n");
  const QString full = QStringLiteral(
      "Min,\nF,\n[F,1,-2,3,4,0]\nA,B,\n[A,0,0,-1,-1,1][B,0,1,-1,-1,0]\n\n\n\n\nD,\n[D,0,0,274,"
      "379,1]\n");
  const struct {
    const char* what;
    QString text;
    bool valid;
  } rows[] = {
      {"empty layout", empty, true},
      {"without the last line feed", empty.left(10), true},
      {"every line used", full, true},
      {"a caption holding an argument marker",
       QString(full)
           .replace(QStringLiteral("A,B,"), QStringLiteral("A%1,B,"))
           .replace(QStringLiteral("[A,"), QStringLiteral("[A%1,")),
       true},
      {"a line of the caller after them", full + QStringLiteral("[C,0,1,-1,100,0]\nEND"), true},
      {"ten lines", empty.left(9), false},
      {"item without its bracket",
       QString(full).replace(QStringLiteral("1,0]"), QStringLiteral("1,0")), false},
      {"text between items", QString(full).replace(QStringLiteral("][B"), QStringLiteral("] [B")),
       false},
      {"a word for a number", QString(full).replace(QStringLiteral("274"), QStringLiteral("wide")),
       false},
      {"too few numbers", QString(full).replace(QStringLiteral("[D,0,0,"), QStringLiteral("[D,0,")),
       false},
      {"a number beyond int",
       QString(full).replace(QStringLiteral("379"), QStringLiteral("99999999999")), false},
      {"caption line without its comma",
       QString(full).replace(QStringLiteral("A,B,"), QStringLiteral("A,B")), false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    KxQDockLayout layout;
    // The preset entry shows two things: a failed read leaves the output untouched, and a
    // successful one replaces it instead of appending.
    layout.minimized.append(QStringLiteral("untouched"));
    int lines = 0;
    EXPECT_EQ(row.valid, KxQDockLayoutText::Read(row.text, &layout, &lines));
    if (!row.valid) {
      EXPECT_EQ(QStringList{"untouched"}, layout.minimized);
      continue;
    }
    // The count covers the layout's own lines and stays 11 when the caller's text follows, so the
    // caller can tell where to go on.
    EXPECT_EQ(11, lines);
    // Writing the layout back must give the text that was read. startsWith() allows for trailing
    // lines of the caller, chopped(1) for input without its last line feed.
    EXPECT_TRUE(row.text.startsWith(KxQDockLayoutText::Write(layout)) ||
                row.text == KxQDockLayoutText::Write(layout).chopped(1));
  }
  KxQDockLayout layout;
  ASSERT_TRUE(KxQDockLayoutText::Read(full, &layout));
  EXPECT_EQ(QStringList{"Min"}, layout.minimized);
  ASSERT_EQ(1, layout.floating.size());
  // "[F,1,-2,3,4,0]" splits into the caption, four numbers that may be negative, and the visible
  // flag, here false.
  EXPECT_TRUE((KxQDockLayoutItem{QStringLiteral("F"), {1, -2, 3, 4}, false}) == layout.floating[0]);
  EXPECT_EQ((QStringList{"A", "B"}), Captions(layout.areas[KxQDockLayout::Top]));
  EXPECT_EQ(1, layout.areas[KxQDockLayout::Top][1].values[1]);
  EXPECT_EQ(QStringList{"D"}, Captions(layout.areas[KxQDockLayout::Left]));
  EXPECT_EQ(379, layout.areas[KxQDockLayout::Left][0].values[3]);
}
