// The workspace's objects page of a case with 10,000 parts, brought up to date after one
// part was renamed, against filling a plain tree widget with the same rows in the same run
// (aim: at most 0.5x: rows are reused, not built again). The last entry reports the ratio.
#include <QApplication>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "KxError.h"
#include "KxQString.h"
#include "MqApplication.h"
#include "MqCommandHandler.h"
#include "MqGlobals.h"
#include "MqListViewViewcaseObjects.h"
#include "MqObjectClass.h"
#include "MqPropertiesObject.h"
#include "MqViewCase.h"

namespace {

// Sets the size of the generated model and is also the part count the session insists on before it
// builds the page.
const int kParts = 10000;
// Means per iteration, stored by the two timed benchmarks and read by BM_Ratio.
double g_refreshSeconds = 0.0;
double g_plainSeconds = 0.0;

std::string WorkspaceBenchFolder()
{
  // The folder is made once, on the first call, and later calls return the same path. mkdtemp
  // replaces the X characters in place, hence the writable array; if it fails, /tmp itself is
  // used.
  static const std::string folder = [] {
    char pattern[] = "/tmp/pxwsdockbenchXXXXXX";
    return std::string(mkdtemp(pattern) ? pattern : "/tmp");
  }();
  return folder;
}

// A strip of quadrilaterals, each its own part.
std::string ManyPartsKxF()
{
  std::ostringstream text;
  text << "*KxF-1.00\n\n*NODES 1\n%WITH_ID\n";
  // Column i holds node 2i + 1 at y = 0 and node 2i + 2 at y = 1. Neighbouring parts share a
  // column, so 10,000 parts need 10,001 columns, or 20,002 nodes.
  for (int i = 0; i <= kParts; i++)
    text << 2 * i + 1 << " " << i << " 0 0\n" << 2 * i + 2 << " " << i << " 1 0\n";
  // Element blocks are numbered from 2, after node block 1. Part p = 1 becomes block 3 with
  // element 2 and nodes 3 5 6 4, which runs round the quadrilateral; listing them as 3 4 5 6 would
  // make it cross itself.
  for (int p = 0; p < kParts; p++)
    text << "\n*ELEMENTS " << p + 2 << "\n%NODES #1\n%NAME \"part " << p
         << "\"\n%WITH_ID\n%MAP_NODE_IDS\n%PART_ID " << p + 1 << "\n%QUADS\n"
         << p + 1 << " " << 2 * p + 1 << " " << 2 * p + 3 << " " << 2 * p + 4 << " " << 2 * p + 2
         << "\n";
  // The geometry names the element blocks by number, 2 to 10,001, so this loop must keep the p + 2
  // used above.
  text << "\n*PYXANTGEOMETRY 1\n%NAME \"strip\"\n%ELEMENTS\n%STEP 1\n";
  for (int p = 0; p < kParts; p++) text << p + 2 << "\n";
  // A node scalar over the state, which makes the state.
  text << "\n*RESULTS " << kParts + 4 << "\n%WITH_ID\n%DIMENSION 1\n%PER_NODE #1\n";
  // One value for each of the 20,002 nodes, cycling from 0 to 6. The scalar block below refers to
  // these values by their block number, kParts + 4; the numbers from kParts + 3 up stay clear of
  // the element blocks.
  for (int n = 1; n <= 2 * kParts + 2; n++) text << n << " " << n % 7 << "\n";
  text << "\n*PYXANTSCALAR " << kParts + 5 << "\n%NAME \"T\"\n%STEP 1\n" << kParts + 4 << "\n";
  text << "\n*PYXANTSTATEINFO " << kParts + 3
       << "\n%STATE_ID 1\n%STEP 1\n%STATE_NAME \"S1\"\n%REF_VALUE 0\n%REF_TIME\n\n";
  return text.str();
}

struct WorkspaceBenchSession {
  // Any failed step returns early and leaves page null, which is what the benchmarks test before
  // they run.
  WorkspaceBenchSession()
  {
    KxError::SetReporting(false);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Qt looks for its settings under this folder, so the run does not depend on the user's own;
    // it has to be set before the application exists.
    setenv("XDG_CONFIG_HOME", (WorkspaceBenchFolder() + "/settings").c_str(), 1);
    static char name[] = "PyxQuarn";
    static char* argv[] = {name, nullptr};
    static int argc = 1;
    application = new MqApplication(argc, argv);
    if (!application->Init()) return;
    const std::string path = WorkspaceBenchFolder() + "/strip.kxf";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the database command reads it.
    std::ofstream(path) << ManyPartsKxF();
    MqCommandHandler* handler = application->GetCommandHandler();
    // The order matters: the project comes before its database, and the database before the case
    // that uses it. The first result other than 256 ends the setup.
    if (handler->ExecuteCommand(KxString(u"project new")) != 256 ||
        handler->ExecuteCommand(KxQToKxString(QString::fromStdString("database add " + path))) !=
            256 ||
        handler->ExecuteCommand(KxString(u"case database strip.kxf")) != 256)
      return;
    MqViewCase* viewCase = MqGetActiveViewCase();
    parts = MqGetViewCaseObjectClass(8);
    if (!viewCase || !parts || parts->GetNumPropertiesObjects() != kParts) return;
    page = new MqListViewViewcaseObjects(viewCase->GetID(), nullptr, "StackedView");
    // The first fill happens here, untimed, so the timed rebuilds start from a page that already
    // has its rows.
    page->Rebuild();
  }
  MqApplication* application = nullptr;
  MqObjectClass* parts = nullptr;
  MqListViewViewcaseObjects* page = nullptr;
};

WorkspaceBenchSession& Session()
{
  static auto* session = new WorkspaceBenchSession;  // lives to the end of the process
  return *session;
}

void BM_ObjectsPageAfterRename(benchmark::State& state)
{
  WorkspaceBenchSession& s = Session();
  if (!s.page) {
    state.SkipWithError("the model did not open");
    return;
  }
  MqPropertiesObject* renamed = s.parts->GetPropertiesObject(kParts / 2);
  double seconds = 0.0;
  int round = 0;
  for (auto _ : state) {
    // The counter gives a different name in each iteration, so every rebuild has one changed row
    // to deal with. The renaming itself stays outside the timed span.
    renamed->SetName(KxString::Formatted(u"renamed %d", round++));
    const auto t0 = std::chrono::steady_clock::now();
    s.page->Rebuild();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    benchmark::DoNotOptimize(s.page->topLevelItemCount());
  }
  g_refreshSeconds = seconds / double(state.iterations());
  state.SetItemsProcessed(state.iterations() * kParts);
}

void BM_PlainTreeOfTheSameRows(benchmark::State& state)
{
  WorkspaceBenchSession& s = Session();
  if (!s.page) {
    state.SkipWithError("the model did not open");
    return;
  }
  double seconds = 0.0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    {
      // The tree's destruction falls inside the timed span. Reading the page's texts does too, so
      // the baseline is slightly more than bare row creation.
      QTreeWidget tree;
      // The same rows: every top-level row of the page, the parts below theirs.
      for (int i = 0; i < s.page->topLevelItemCount(); i++) {
        const QTreeWidgetItem* source = s.page->topLevelItem(i);
        auto* top = new QTreeWidgetItem(&tree, QStringList(source->text(0)));
        // Two levels are copied, first column only; rows deeper than that would not be counted in
        // the baseline.
        for (int c = 0; c < source->childCount(); c++)
          new QTreeWidgetItem(top, QStringList(source->child(c)->text(0)));
      }
      benchmark::DoNotOptimize(tree.topLevelItemCount());
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  g_plainSeconds = seconds / double(state.iterations());
  state.SetItemsProcessed(state.iterations() * kParts);
}

void BM_Ratio(benchmark::State& state)
{
  for (auto _ : state) benchmark::DoNotOptimize(g_refreshSeconds);
  // Stays 0 when the plain tree was not timed.
  state.counters["refresh_vs_plain"] =
      g_plainSeconds > 0.0 ? g_refreshSeconds / g_plainSeconds : 0.0;
}

}  // namespace

BENCHMARK(BM_ObjectsPageAfterRename)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainTreeOfTheSameRows)->Unit(benchmark::kMillisecond);
// Runs after the two benchmarks above, whose stored means it needs.
BENCHMARK(BM_Ratio)->Iterations(1);
