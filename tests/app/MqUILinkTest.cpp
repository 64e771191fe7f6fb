// The UI link's message operations without a main window, the wait cursor and the link
// proxies: lines go to standard output (information) and standard error (warnings and
// errors); no box opens where nobody could answer it.
#include <QApplication>
#include <QCursor>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "MqGlobals.h"
#include "MqMessageProxy.h"
#include "MqOptions.h"
#include "MqUILink.h"
#include "MqUILinkWindow.h"
#include "MqViewManager.h"

namespace {

using apptest::AppTest;
using apptest::Kx;
using apptest::Utf8;

// A window side that writes down what the link asks of it, one line per call, and gives
// the answers it is set up with.
class RecordingWindow : public MqUILinkWindow {
 public:
  // Answers CanShowDialog. The case table turns it off to stand for a run with no display, where
  // neither boxes nor questions may be opened.
  bool canShow = true;
  bool hasMain = true;
  bool answer = true;
  // Returned by ShowStatusProgress: false is the user's wish to stop, and the link hands it on as
  // its own result.
  bool carryOn = true;
  std::string chosen = "/data/a.kxf";
  // The record in the order of the calls. The tests compare the whole vector, so a missing, extra
  // or swapped call fails as surely as a wrong text.
  std::vector<std::string> calls;

  // The kind stays a bare number in the record. The cases below expect 0 for Message with kind 0,
  // 10 for Warning and 20 for Error.
  void PrintLine(int kind, const KxString& text) override
  {
    calls.push_back("line " + std::to_string(kind) + " " + Utf8(text));
  }
  // Leaves no entry in calls, and neither does HasMainWindow, so the expected lists need not say
  // how often the link asks about its surroundings.
  bool CanShowDialog() const override { return canShow; }
  void ShowMessageBox(bool error, const KxString& caption, const KxString& text) override
  {
    calls.push_back(std::string(error ? "error box " : "warning box ") + Utf8(caption) + ": " +
                    Utf8(text));
  }
  // The question flag tells the two kinds of question apart: AskQuestion arrives with true,
  // AskContinue with false and is recorded as "warning question".
  bool AskYesNo(bool question, const KxString& caption, const KxString& text) override
  {
    calls.push_back(std::string(question ? "question " : "warning question ") + Utf8(caption) +
                    ": " + Utf8(text));
    return answer;
  }
  // The third argument is not recorded, so the "Open" that the cases pass there is not checked.
  // Filter, object name and folder are.
  KxString GetOpenFileName(const KxString& filter, const char* objectName, const KxString&,
                           const KxString& folder) override
  {
    calls.push_back("open " + Utf8(filter) + " " + objectName + " in " + Utf8(folder));
    return Kx(chosen);
  }
  void ShowStatusMessage(const KxString& text) override { calls.push_back("status " + Utf8(text)); }
  // Records the percentage and drops the text: ShowStatusProgress(40, "reading") leaves "progress
  // 40".
  bool ShowStatusProgress(int percent, const KxString&) override
  {
    calls.push_back("progress " + std::to_string(percent));
    return carryOn;
  }
  bool HasMainWindow() const override { return hasMain; }
  QWidget* GetMainWidget() const override { return nullptr; }
  void RefreshSelectionPane(int row) override
  {
    calls.push_back("selection " + std::to_string(row));
  }
  void RefreshWorkspace() override { calls.push_back("workspace"); }
  void RefreshProperties() override { calls.push_back("properties"); }
  void WorkspaceProjectClosed() override { calls.push_back("project closed"); }
  void WorkspaceDatabaseMetaDataChanged(int id) override
  {
    calls.push_back("metadata " + std::to_string(id));
  }
  void ShowWorkspacePage(int kind) override { calls.push_back("page " + std::to_string(kind)); }
  bool IsPropertyPaneClass(const MqObjectClass*) const override { return false; }
  void RefreshPropWidgetByID(int id, bool reload) override
  {
    calls.push_back("property " + std::to_string(id) + (reload ? " reload" : ""));
  }
  void SetPropWidgetPickButton(int id, bool on) override
  {
    calls.push_back("pick " + std::to_string(id) + (on ? " down" : " up"));
  }
  // From here on the overrides mostly give fixed, empty answers and record nothing;
  // RefreshViewports is the exception. A test that wants to see one of the silent calls has to
  // make it write to calls first.
  int GetMeasureMode() const override { return kMqMeasureNone; }
  bool GetSelectionPaneShowDetails() const override { return false; }
  bool HasViewports() const override { return false; }
  int GetViewportConfiguration() const override { return 0; }
  int GetNumViewports() const override { return 0; }
  KxView* GetViewportView(int) const override { return nullptr; }
  void SetViewportConfiguration(int, KxViewManager*) override {}
  void AssignViewportViews(KxViewManager*, const KxIntArray*) override {}
  bool IsWidgetVisible(QObject*) const override { return false; }
  void UpdateWidget(QObject*) override {}
  void ReleaseViewWidget(QObject*, MqView*) override {}
  void SetImageExportFileName(const KxString&) override {}
  void RefreshViewports() override { calls.push_back("viewports"); }
  bool MapViewIntoViewport(MqView*) override { return false; }
  void SetStereo(bool) override {}
  bool IsStereoCapable() const override { return false; }
  void GetViewsByPosition(std::vector<MqView*>&, bool) const override {}
  void SetViewLayout(int) override {}
  void UpdateCaption() override {}
  MqPlotWindow* CreatePlotWindow(MqPOPlot*) override { return nullptr; }
  void ShowPlotWindow(MqPlotWindow*) override {}
  void DeletePlotWindow(MqPlotWindow*) override {}
  void ShowPlotExportDialog(MqPlot*) override {}
};

// Some tests use the application's own link through Link(), others build an MqUILink on the stack
// and give it a RecordingWindow, which leaves the application's link and its window untouched.
class UILinkTest : public AppTest {
 protected:
  // What the call wrote to standard output and standard error.
  template <class F>
  static std::pair<std::string, std::string> Captured(F call)
  {
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    // Both captures are running before the call, so text on the wrong stream is caught too.
    // GoogleTest allows one capture per stream at a time, so Captured must not be called from
    // inside another Captured.
    call();
    const std::string out = ::testing::internal::GetCapturedStdout();
    return {out, ::testing::internal::GetCapturedStderr()};
  }
  // The link the application installed at start-up, shared by the tests that use it.
  static MqUILink* Link() { return App()->GetUILink(); }
};

TEST_F(UILinkTest, MessagesErrorsAndQuestionsWithoutAWindow)
{
  // The two texts are joined by a line break and go to standard error as one message. Error
  // answers false even though nothing was asked.
  auto written = Captured([] { EXPECT_FALSE(Link()->Error(Kx("Bad file"), Kx("line 3"))); });
  EXPECT_EQ("", written.first);
  EXPECT_EQ("Bad file\nline 3\n", written.second);
  written = Captured([] { Link()->Message(Kx("Loaded")); });
  EXPECT_EQ("Loaded\n", written.first);
  // Nobody could answer a box here: the answer is No.
  EXPECT_FALSE(Link()->AskContinue(Kx("Overwrite?")));
  EXPECT_FALSE(Link()->AskQuestion(Kx("Delete?")));
  Link()->ShowStatusMessage(Kx("ready"));
  // True means carry on: with nobody there to stop it, a long operation runs to its end.
  EXPECT_TRUE(Link()->ShowStatusProgress(50, Kx("half")));
}

// The window the application installs is the one way out: lines reach its command window,
// boxes and questions open only while it can show them and dialogs are on, and its answers
// are the link's. Panel notifications reach the panels they concern, in order.
// The application's window side while no main window is shown: no viewports to describe or
// set, and no widget is visible.
TEST_F(UILinkTest, WithoutAMainWindowThereAreNoViewports)
{
  // The application's link has a window side even while no main window is shown, so callers have
  // to ask HasMainWindow and cannot go by the pointer alone.
  MqUILinkWindow* window = App()->GetUILink()->GetWindow();
  ASSERT_NE(nullptr, window);
  // The zero and null answers below hold just in this state, so the test stops here if a main
  // window exists.
  ASSERT_FALSE(window->HasMainWindow());
  EXPECT_FALSE(window->HasViewports());
  EXPECT_EQ(0, window->GetViewportConfiguration());
  EXPECT_EQ(0, window->GetNumViewports());
  EXPECT_EQ(nullptr, window->GetViewportView(0));
  // Both setters must return without effect. The configuration 8 asked for here still leaves a
  // viewport count of 0 below, and the null list of views must be tolerated.
  window->SetViewportConfiguration(8, MqGetViewManager());
  window->AssignViewportViews(MqGetViewManager(), nullptr);
  EXPECT_EQ(0, window->GetNumViewports());
  EXPECT_FALSE(window->IsWidgetVisible(nullptr));
  // An object that is no widget gets the same answer as null. UpdateWidget is then given it as
  // well, which passes if the call simply returns.
  QObject plain;
  EXPECT_FALSE(window->IsWidgetVisible(&plain));
  window->UpdateWidget(&plain);
}

TEST_F(UILinkTest, AnInstalledWindowShowsWhatTheLinkAsks)
{
  // Read at run time, so the expected box captions follow the product name instead of repeating
  // it.
  const std::string product = Utf8(MqGetProductName());
  const struct {
    const char* name;
    // The surroundings of a case: whether the window can show boxes, whether the link has dialogs
    // turned on, and what the user replies. A box needs the first two together.
    bool canShow, showDialogs, answer;
    // A plain function pointer, so the lambdas below may not capture anything; the link under test
    // comes in as the argument.
    bool (*call)(MqUILink&);
    // What the call returns. Lambdas around calls without a result return true, so for those the
    // recorded calls carry the test.
    bool result;
    std::vector<std::string> calls;
  } cases[] = {
      {"information",
       true,
       true,
       true,
       [](MqUILink& l) {
         // The last argument asks for a box besides the line. Information has no box form of its
         // own: it comes as the warning box, with the bare product name as caption.
         l.Message(0, Kx("Loaded"), true);
         return true;
       },
       true,
       {"line 0 Loaded", "warning box " + product + ": Loaded"}},
      {"warning with box",
       true,
       true,
       true,
       [](MqUILink& l) {
         l.Warning(Kx("Low memory"), true);
         return true;
       },
       true,
       {"line 10 Low memory", "warning box " + product + " Warning: Low memory"}},
      {"warning, boxes off",
       true,
       false,
       true,
       [](MqUILink& l) {
         // The same call as in the case before. With dialogs off the box disappears but the line
         // is still printed, so the message is not lost.
         l.Warning(Kx("Low memory"), true);
         return true;
       },
       true,
       {"line 10 Low memory"}},
      {"error",
       true,
       true,
       true,
       [](MqUILink& l) { return l.Error(Kx("Bad file"), Kx("line 3")); },
       false,
       {"line 20 Bad file\nline 3", "error box " + product + " Error: Bad file\nline 3"}},
      {"error, no display",
       false,
       true,
       true,
       [](MqUILink& l) { return l.Error(Kx("Bad file")); },
       false,
       {"line 20 Bad file"}},
      {"continue, Yes",
       true,
       true,
       true,
       [](MqUILink& l) { return l.AskContinue(Kx("Overwrite?")); },
       true,
       {"warning question Warning: Overwrite?\nContinue anyway?"}},
      {"question, No",
       true,
       true,
       false,
       [](MqUILink& l) { return l.AskQuestion(Kx("Delete?")); },
       false,
       {"question Question: Delete?"}},
      {"question, no display",
       false,
       true,
       true,
       [](MqUILink& l) { return l.AskQuestion(Kx("Delete?")); },
       false,
       {}},
      {"question, boxes off",
       true,
       false,
       true,
       [](MqUILink& l) { return l.AskQuestion(Kx("Delete?")); },
       false,
       {}},
      {"open dialog",
       true,
       true,
       true,
       [](MqUILink& l) {
         // The path comes back as the window chose it. In the case after this one dialogs are off:
         // the window is not asked and the result is blank.
         return Utf8(l.GetOpenFileName(Kx("*.kxf"), "OpenKxF", Kx("Open"), Kx("/data"))) ==
                "/data/a.kxf";
       },
       true,
       {"open *.kxf OpenKxF in /data"}},
      {"open dialog, boxes off",
       true,
       false,
       true,
       [](MqUILink& l) { return l.GetOpenFileName(Kx("*.kxf"), "OpenKxF", Kx("Open")).IsBlank(); },
       true,
       {}},
      {"progress aborted",
       true,
       true,
       false,
       [](MqUILink& l) {
         // The status text is passed on first. The progress call then returns the window's false,
         // which is how an abort reaches the code doing the work.
         l.ShowStatusMessage(Kx("reading"));
         return l.ShowStatusProgress(40, Kx("reading"));
       },
       false,
       {"status reading", "progress 40"}},
      {"metadata changed",
       true,
       true,
       true,
       [](MqUILink& l) {
         // The notice itself goes first with its id, then workspace, properties and selection pane
         // are refreshed, the last with row -1. Closing a project runs through the same three
         // refreshes.
         l.DatabaseMetaDataChanged(7);
         return true;
       },
       true,
       {"metadata 7", "workspace", "properties", "selection -1"}},
      {"project closed",
       true,
       true,
       true,
       [](MqUILink& l) {
         l.ProjectClosed();
         return true;
       },
       true,
       {"project closed", "workspace", "properties", "selection -1"}},
      {"active view",
       true,
       true,
       true,
       [](MqUILink& l) {
         // Viewports are refreshed before the workspace, and the property and selection panes are
         // not touched.
         l.ActiveViewChanged();
         return true;
       },
       true,
       {"viewports", "workspace"}},
      {"workspace page",
       true,
       true,
       true,
       [](MqUILink& l) {
         l.ShowProjectWorkspacePage(2);
         return true;
       },
       true,
       {"page 2", "workspace"}},
      {"pick button",
       true,
       true,
       true,
       [](MqUILink& l) {
         l.SetPropWidgetPickButton(120, true);
         return true;
       },
       true,
       {"pick 120 down"}},
  };
  // Window and link are made anew for each case, so recorded calls and the dialog switch do not
  // carry over to the next one.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared before the link that is given its address, so it is destroyed after the link.
    RecordingWindow window;
    window.canShow = c.canShow;
    // One column serves two answers: for a question it is Yes or No, for progress it is carry on
    // or abort.
    window.answer = window.carryOn = c.answer;
    MqUILink link;
    link.SetWindow(&window);
    link.SetShowDialogs(c.showDialogs);
    bool result = false;
    // The captured text is thrown away; this keeps the messages out of the test's own output. What
    // was asked of the window is compared through its record.
    Captured([&] { result = c.call(link); });
    EXPECT_EQ(c.result, result);
    // Also proves what did not happen: the "warning, boxes off" case fails if a box entry follows
    // its line.
    EXPECT_EQ(c.calls, window.calls);
  }
  // Without a main window a closed project leaves the panels alone.
  RecordingWindow window;
  // canShow stays true here, so the missing main window alone has to hold back the notifications,
  // including "project closed" itself.
  window.hasMain = false;
  MqUILink link;
  link.SetWindow(&window);
  link.ProjectClosed();
  EXPECT_TRUE(window.calls.empty());

  // With no window side at all (a command file run with no display) every call answers
  // alone: questions No, no file, progress never aborted, notifications reach nobody.
  MqUILink bare;
  // Captured because the warning is still written with no window to take it. Its request for a box
  // must be dropped quietly, and the notifications must return without a window to call.
  Captured([&] {
    bare.Warning(Kx("Low memory"), true);
    EXPECT_FALSE(bare.AskContinue(Kx("Overwrite?")));
    EXPECT_FALSE(bare.AskQuestion(Kx("Delete?")));
    EXPECT_TRUE(bare.GetOpenFileName(Kx("*.kxf"), "OpenKxF", Kx("Open")).IsBlank());
    EXPECT_TRUE(bare.ShowStatusProgress(10, Kx("reading")));
    // The one query here that concerns a panel: with no window there is no property pane, so the
    // answer is false.
    EXPECT_FALSE(bare.IsPropertyPaneClass(nullptr));
    bare.ShowStatusMessage(Kx("reading"));
    bare.ProjectClosed();
    bare.DatabaseMetaDataChanged(7);
    bare.ActiveViewChanged();
    bare.ShowProjectWorkspacePage(2);
    bare.RefreshPropWidgetByID(120, true);
    bare.SetPropWidgetPickButton(120, true);
  });
}

TEST_F(UILinkTest, WaitCursorsNest)
{
  // Qt keeps override cursors on a stack for the whole application, so a cursor left behind by an
  // earlier test would already fail here.
  EXPECT_EQ(nullptr, QApplication::overrideCursor());
  {
    MqWaitCursor outer;
    ASSERT_NE(nullptr, QApplication::overrideCursor());
    EXPECT_EQ(Qt::WaitCursor, QApplication::overrideCursor()->shape());
    {
      MqWaitCursor inner;
      EXPECT_EQ(Qt::WaitCursor, QApplication::overrideCursor()->shape());
    }
    // The inner object took back its own cursor and no more. If its end emptied the stack, the
    // pointer would return to normal while the outer work is still going on.
    ASSERT_NE(nullptr, QApplication::overrideCursor());
  }
  EXPECT_EQ(nullptr, QApplication::overrideCursor());
}

TEST_F(UILinkTest, LinkProxiesRouteTheirTexts)
{
  MqMessageProxy builder;
  MqCSVMessageProxy remote;
  builder.SetTrace(false);
  remote.SetTrace(false);
  MqCSVServerMessageProxy& server = MqGetCSVServerMessageProxy();
  // Two calls give the same object. It outlives this test, so its trace, turned off for the exact
  // comparisons below, is turned on again at the end.
  EXPECT_EQ(&server, &MqGetCSVServerMessageProxy());
  server.SetTrace(false);
  // Errors go to standard error, the other two kinds to standard output. The first proxy puts
  // "Error: " before its errors: "Socket closed" becomes "Error: Socket closed", while the other
  // two pass "Lost" and "Client gone" unchanged.
  const struct {
    KxQCSMessageProxy* proxy;
    int kind;  // 0 information, 1 error, 2 diagnostic
    const char* text;
    const char* out;
    const char* err;
  } cases[] = {
      {&builder, 0, "Connected", "Connected\n", ""},
      {&builder, 2, "Took 3 ms", "Took 3 ms\n", ""},
      {&builder, 1, "Socket closed", "", "Error: Socket closed\n"},
      {&builder, 1, "Connection Refused by peer", "", "Error: Connection Refused by peer\n"},
      {&remote, 0, "Server up", "Server up\n", ""},
      {&remote, 1, "Lost", "", "Lost\n"},
      {&server, 0, "Database server listening", "Database server listening\n", ""},
      {&server, 2, "Sent 12 blocks", "Sent 12 blocks\n", ""},
      {&server, 1, "Client gone", "", "Client gone\n"},
  };
  for (const auto& c : cases) {
    const auto written = Captured([&] {
      if (c.kind == 0) c.proxy->InfoMessage(Kx(c.text));
      if (c.kind == 1) c.proxy->ErrorMessage(Kx(c.text));
      if (c.kind == 2) c.proxy->DiagnosticMessage(Kx(c.text));
    });
    // An empty expected text is a check as well: it proves that nothing went to the other stream.
    EXPECT_EQ(c.out, written.first) << c.text;
    EXPECT_EQ(c.err, written.second) << c.text;
  }
  server.SetTrace(true);
}

}  // namespace
