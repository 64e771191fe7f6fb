// The command window driven by keystrokes against a handler that records what it runs.
#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QTest>
#include <QTextBlock>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "KxCommandHandlerBase.h"
#include "KxCommandItem.h"
#include "KxCommandTableBase.h"
#include "KxQCommandWindow.h"
#include "KxQString.h"
#include "QtLayerTestSupport.h"

namespace {
std::string Std(const KxString& s)
{
  return KxQToQString(s).toStdString();
}

// Completes against a few commands and records every line it is asked to run; a line
// "talk" prints a message as a command would. "login" lines echo without their password.
class RecordingHandler : public KxCommandHandlerBase {
 public:
  RecordingHandler() : KxCommandHandlerBase(nullptr)
  {
    auto* table = new KxCommandTableBase;
    KxCommandItemArray items;
    const char16_t* tokens[] = {u"view reset", u"view rotate", u"project new", u"login", u"talk"};
    int id = 1;
    for (const char16_t* token : tokens)
      items.Add(new KxCommandItem(id++, token, KxCommandItem::kEveryPlatform, nullptr, nullptr));
    table->AddCommandItems(items);
    table->Init();
    SetCommandTable(table);
  }
  int ExecuteCommand(KxString line) override
  {
    runs.push_back(Std(line));
    if (line == u"talk" && window) window->PrintInfo(u"said");
    return kSuccess;
  }
  int ExecuteParsedCommand(const KxString&, KxCommandItem*, const KxString&) override
  {
    return kSuccess;
  }
  KxString GetEchoText(const KxString& line) override
  {
    return line.StartsWith(KxString(u"login ")) ? KxString(u"login ***") : line;
  }

  std::vector<std::string> runs;
  KxQCommandWindow* window = nullptr;
};

// Tab completes, as the application's window binds it.
class TabWindow : public KxQCommandWindow {
 public:
  using KxQCommandWindow::KxQCommandWindow;

 protected:
  void keyPressEvent(QKeyEvent* event) override
  {
    if (event->key() == Qt::Key_Tab)
      CompleteCommand();
    else
      KxQCommandWindow::keyPressEvent(event);
  }
};

std::vector<std::string> g_hints;
void RecordHint(const char16_t* text)
{
  g_hints.push_back(Std(KxString(text)));
}

class CommandWindowTest : public qttest::QtTest {
 public:
  void SetUp() override
  {
    QtTest::SetUp();
    QGuiApplication::clipboard()->clear();
    window = std::make_unique<TabWindow>(&handler, nullptr, "commands");
    handler.window = window.get();
    window->show();
    window->setFocus();
    g_hints.clear();
  }
  void TearDown() override
  {
    window.reset();
    QtTest::TearDown();
  }

  std::string Text() const { return window->toPlainText().toStdString(); }
  std::string Join(const std::vector<std::string>& v) const
  {
    std::string out;
    for (size_t i = 0; i < v.size(); i++) out += (i ? "|" : "") + v[i];
    return out;
  }
  std::string History() const
  {
    std::vector<std::string> v;
    for (int i = 0; i < window->GetHistory().GetCount(); i++)
      v.push_back(Std(window->GetHistory()[i]));
    return Join(v);
  }
  void Type(const char* text) { QTest::keyClicks(window.get(), QString::fromLatin1(text)); }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
  {
    QTest::keyClick(window.get(), key, modifiers);
  }
  void Run(const char* line)
  {
    Type(line);
    Key(Qt::Key_Return);
  }
  void Act(const char* name)
  {
    QAction* action = window->GetAction(name);
    ASSERT_TRUE(action) << name;
    action->trigger();
  }
  static void Clip(const char* text)
  {
    QGuiApplication::clipboard()->setText(QString::fromLatin1(text));
  }

  RecordingHandler handler;
  std::unique_ptr<TabWindow> window;
};

struct Script {
  const char* name;
  std::function<void(CommandWindowTest&)> steps;
  const char* text;  // the window's paragraphs joined by line feeds
  const char* runs;
  const char* history;
};
}  // namespace

TEST_F(CommandWindowTest, KeystrokeScripts)
{
  using T = CommandWindowTest;
  const Script scripts[] = {
      {"opens with the prompt", [](T&) {}, "> ", "", ""},
      {"Return on the bare prompt", [](T& t) { t.Key(Qt::Key_Return); }, "> ", "", ""},
      {"Return on blanks", [](T& t) { t.Run("   "); }, ">    ", "", ""},
      {"a line is echoed and run", [](T& t) { t.Run("  view reset  "); }, "view reset\n",
       "view reset", "view reset"},
      {"a printing command ends with a prompt", [](T& t) { t.Run("talk"); }, "talk\nsaid\n> ",
       "talk", "talk"},
      {"the echo hides what the handler hides", [](T& t) { t.Run("login user pw"); }, "login ***\n",
       "login user pw", "login user pw"},
      {"Left and Backspace stop at the prompt",
       [](T& t) {
         t.Type("ab");
         for (int i = 0; i < 3; i++) t.Key(Qt::Key_Left);
         t.Key(Qt::Key_Backspace);
         t.Type("X");
       },
       "> Xab", "", ""},
      {"Backspace deletes behind the prompt",
       [](T& t) {
         t.Type("ab");
         t.Key(Qt::Key_Backspace);
         t.Key(Qt::Key_Backspace);
         t.Key(Qt::Key_Backspace);
       },
       "> ", "", ""},
      {"Home never moves",
       [](T& t) {
         t.Type("ab");
         t.Key(Qt::Key_Home);
         t.Type("X");
       },
       "> abX", "", ""},
      {"Up on an empty history",
       [](T& t) {
         t.Type("xy");
         t.Key(Qt::Key_Up);
       },
       "> xy", "", ""},
      {"Up stops at the oldest, Down past the newest empties the line",
       [](T& t) {
         t.Run("talk");
         t.Run("view reset");
         for (Qt::Key k : {Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Down}) t.Key(k);
         t.Type("!");
       },
       "talk\nsaid\nview reset\n> view reset!", "talk|view reset", "talk|view reset"},
      {"Down past the newest",
       [](T& t) {
         t.Run("talk");
         t.Key(Qt::Key_Up);
         t.Key(Qt::Key_Down);
         t.Key(Qt::Key_Down);
       },
       "talk\nsaid\n> ", "talk", "talk"},
      {"the same line twice is held twice",
       [](T& t) {
         t.Run("talk");
         t.Run("talk");
       },
       "talk\nsaid\ntalk\nsaid\n> ", "talk|talk", "talk|talk"},
      {"paste and execute runs each non-blank line trimmed",
       [](T& t) {
         Clip("view reset\n\n   talk   ");
         t.Act("pasteandexecute");
       },
       "view reset\ntalk\nsaid\n> ", "view reset|talk", "view reset|talk"},
      {"paste inserts paragraphs; Return runs the last",
       [](T& t) {
         Clip("one\ntwo");
         t.Key(Qt::Key_V, Qt::ControlModifier);
         t.Key(Qt::Key_Return);
       },
       "> one\ntwo\n", "two", "two"},
      {"a message while typing replaces the input line",
       [](T& t) {
         t.Type("vie");
         t.window->PrintWarning(u"careful");
       },
       "careful\n> ", "", ""},
      {"disabled: no messages, no editing, lines still run",
       [](T& t) {
         t.Type("talk");
         t.Act("disabled");
         t.Type("zz");
         t.window->PrintInfo(u"hidden");
         t.Key(Qt::Key_Return);
       },
       "", "talk", "talk"},
      {"the menu entry switches back",
       [](T& t) {
         t.Act("disabled");
         t.Act("disabled");
         t.window->PrintInfo(u"shown");
         t.Type("ok");
       },
       "shown\n> ok", "", ""},
      {"Tab with one match adds a blank",
       [](T& t) {
         t.Type("proj");
         t.Key(Qt::Key_Tab);
         t.Type("x");
       },
       "> project new x", "", ""},
      {"Tab with several matches gives their common beginning",
       [](T& t) {
         t.Type("vi");
         t.Key(Qt::Key_Tab);
       },
       "> view r", "", ""},
      {"Tab keeps the typed parameters",
       [](T& t) {
         t.Type("view res 1 2");
         t.Key(Qt::Key_Tab);
       },
       "> view reset 1 2", "", ""},
      {"Tab without a match trims the line",
       [](T& t) {
         t.Type("  zzz  ");
         t.Key(Qt::Key_Tab);
       },
       "> zzz", "", ""},
      {"select all and other Control keys do not edit",
       [](T& t) {
         t.Type("ab");
         t.Key(Qt::Key_A, Qt::ControlModifier);
         t.Key(Qt::Key_X, Qt::ControlModifier);
         t.Key(Qt::Key_Z, Qt::ControlModifier);
       },
       "> ab", "", ""},
      {"typing over a selection goes to the input line",
       [](T& t) {
         t.window->PrintInfo(u"old");
         t.Key(Qt::Key_A, Qt::ControlModifier);
         t.Key(Qt::Key_Backspace);
         t.Type("k");
       },
       "old\n> k", "", ""},
  };
  for (const Script& s : scripts) {
    SCOPED_TRACE(s.name);
    TearDown();
    SetUp();
    s.steps(*this);
    EXPECT_EQ(s.text, Text());
    EXPECT_EQ(s.runs, Join(handler.runs));
    EXPECT_EQ(s.history, History());
    handler.runs.clear();
  }
}

TEST_F(CommandWindowTest, HistoryKeepsTheNewestHundred)
{
  for (int i = 0; i <= 100; i++) window->ProcessLine(KxString(i));
  ASSERT_EQ(100, window->GetHistory().GetCount());
  EXPECT_EQ("1", Std(window->GetHistory()[0]));
  EXPECT_EQ("100", Std(window->GetHistory()[99]));
  EXPECT_EQ(100, window->GetHistoryPosition());
  window->AddToHistory(KxString(u"   "));
  EXPECT_EQ(100, window->GetHistory().GetCount());
}

TEST_F(CommandWindowTest, PastTheParagraphLimitTheNextMessageClearsTheWindow)
{
  for (int i = 0; i < 1000; i++) window->PrintDetail(u"line");
  EXPECT_EQ(1001, window->document()->blockCount());
  window->PrintInfo(u"fresh");
  EXPECT_EQ("fresh\n> ", Text());
}

TEST_F(CommandWindowTest, MessagesCarryTheirColours)
{
  struct {
    std::function<void()> print;
    QColor color;
    bool bold;
  } cases[] = {
      {[this] { window->PrintInfo(u"m"); }, QColor(0, 128, 0), false},
      {[this] { window->PrintDetail(u"m"); }, QColor(192, 192, 192), false},
      {[this] { window->PrintWarning(u"m"); }, QColor(128, 0, 0), false},
      {[this] { window->PrintError(u"m"); }, QColor(255, 0, 0), true},
      {[this] { Run("view reset"); }, QColor(0, 0, 255), false},
  };
  for (const auto& c : cases) {
    c.print();
    // The message is the paragraph before the input line.
    const QTextBlock message = window->document()->lastBlock().previous();
    const QTextCharFormat format = message.begin().fragment().charFormat();
    EXPECT_EQ(c.color, format.foreground().color());
    EXPECT_EQ(c.bold, format.fontWeight() == QFont::Bold);
    Type("x");
    const QTextCharFormat typed = window->document()->lastBlock().begin().fragment().charFormat();
    EXPECT_EQ(QColor(0, 0, 0), typed.foreground().color());
    EXPECT_NE(QFont::Bold, typed.fontWeight());
    window->SetInputLine(KxString(u""));
  }
}

TEST_F(CommandWindowTest, ContextMenuStatesAndTheDisabledToggle)
{
  std::unique_ptr<QMenu> menu(window->createPopupMenu(QPoint(5, 6)));
  EXPECT_EQ(QStringLiteral("popupmenu"), menu->objectName());
  EXPECT_EQ(QPoint(5, 6), menu->pos());
  std::string names;
  for (QAction* a : menu->actions()) names += a->objectName().toStdString() + ",";
  EXPECT_EQ("copy,paste,pasteandexecute,,selectall,clear,,disabled,", names);
  auto enabled = [this](const char* name) { return window->GetAction(name)->isEnabled(); };
  EXPECT_FALSE(enabled("copy"));
  EXPECT_FALSE(enabled("paste"));
  EXPECT_FALSE(enabled("pasteandexecute"));
  EXPECT_TRUE(enabled("selectall"));
  EXPECT_TRUE(enabled("clear"));
  EXPECT_TRUE(enabled("disabled"));
  EXPECT_EQ(QStringLiteral("&Disabled"), window->GetAction("disabled")->text());
  EXPECT_EQ(QKeySequence(QStringLiteral("Ctrl+C")), window->GetAction("copy")->shortcut());

  Clip("x");
  window->selectAll();
  menu.reset(window->createPopupMenu());
  EXPECT_TRUE(enabled("copy"));
  EXPECT_TRUE(enabled("paste"));
  EXPECT_TRUE(enabled("pasteandexecute"));

  window->clear();
  menu.reset(window->createPopupMenu());
  EXPECT_FALSE(enabled("selectall"));
  EXPECT_FALSE(enabled("clear"));

  Act("disabled");
  EXPECT_TRUE(window->IsDisabled());
  EXPECT_TRUE(window->isReadOnly());
  EXPECT_TRUE(window->GetAction("disabled")->isChecked());
  window->SetDisabled(false);  // from code: the check mark follows
  EXPECT_FALSE(window->GetAction("disabled")->isChecked());
  EXPECT_FALSE(window->isReadOnly());
}

TEST_F(CommandWindowTest, HintsAndAMissingHandler)
{
  Run("talk");
  EXPECT_TRUE(g_hints.empty());
  window->SetMessageCallback(RecordHint);
  Run("talk");
  EXPECT_EQ(std::vector<std::string>{""}, g_hints);
  Key(Qt::Key_Return);  // a blank line runs nothing and clears no hint
  EXPECT_EQ(1u, g_hints.size());

  KxQCommandWindow bare(nullptr);
  bare.SetMessageCallback(RecordHint);
  EXPECT_FALSE(bare.ProcessLine(KxString(u"talk")));
  bare.SetInputLine(KxString(u"proj"));
  bare.CompleteCommand();
  bare.CallMessageCallback(u"x");
  EXPECT_EQ("> proj", bare.toPlainText().toStdString());
  EXPECT_EQ(1u, g_hints.size());

  // Prompts: a new prompt applies to new lines only; the input line without it.
  window->SetPrompt(KxString(u"$ "));
  window->PrintInfo(u"m");
  Type("a > b");
  KxString line;
  EXPECT_EQ("a > b", Std(window->GetInputLine(line, false, true)));
  EXPECT_EQ("$ a > b", Std(window->GetInputLine(line, true, false)));
  window->ShowPrompt(true);
  EXPECT_EQ("$ ", Text().substr(Text().size() - 2));
  EXPECT_EQ(QString(), window->document()->lastBlock().previous().text());
}
