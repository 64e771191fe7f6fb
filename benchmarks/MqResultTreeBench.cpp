// The results page's tree of 20,000 scalar results in 200 groups, the groups listed after
// their members (so the members are placed in a second pass), against filling a plain tree
// widget with the same rows in the same shape. The last entry reports the ratio measured
// in this run (aim: at most 1.5).
#include <QApplication>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

#include "KxDataMetaDataInfo.h"
#include "KxDatabaseMetaData.h"
#include "KxQString.h"
#include "MqListViewResults.h"

namespace {

// The counts fix the layout of meta.m_apScalarInfo that both timed benchmarks rely on: 200 * 100 =
// 20,000 members at indices 0 to 19,999, then group g at 20,000 + g.
const int kGroups = 200;
const int kMembers = 100;
// Group IDs start above the highest member ID (19,999), so a parent ID cannot match a member.
const int kGroupBase = 1000000;
// Mean seconds per iteration, left here by the two timed benchmarks for BM_Ratio to divide.
double g_treeSeconds = 0.0;
double g_plainSeconds = 0.0;

struct TreeSession {
  TreeSession()
  {
    // Must come before the QApplication, which picks its platform when constructed; the 0 keeps a
    // platform already set in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // QApplication keeps references to argc and argv, so they are static and outlive this
    // constructor.
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    static int argc = 1;
    application = new QApplication(argc, argv);
    for (int i = 0; i < kGroups * kMembers; i++) {
      auto* info = new KxDataResultInfo;
      info->m_iID = i;
      // Integer division gives each run of 100 members one parent: i = 257 gets 1000002, a group
      // that is added only in the next loop.
      info->m_iParentID = kGroupBase + i / kMembers;
      info->m_sName = KxString::Formatted(u"Result %d", i);
      meta.m_apScalarInfo.Add(info);
    }
    for (int g = 0; g < kGroups; g++) {
      auto* info = new KxDataResultInfo;
      info->m_iID = kGroupBase + g;
      info->m_bGroup = true;
      info->m_sName = KxString::Formatted(u"Group %d", g);
      meta.m_apScalarInfo.Add(info);
    }
  }
  QApplication* application = nullptr;
  KxDatabaseMetaData meta{nullptr};
};

TreeSession& Session()
{
  static TreeSession* s = new TreeSession;  // lives to the end of the process
  return *s;
}

void BM_ResultTree(benchmark::State& state)
{
  TreeSession& s = Session();
  double seconds = 0.0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    {
      // The list is built and destroyed inside the timed span, as the plain tree is, so both times
      // include freeing the rows.
      MqListViewResultsBase list(-1, nullptr, "results");
      list.BuildTree(&s.meta, nullptr);
      benchmark::DoNotOptimize(list.topLevelItemCount());
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  g_treeSeconds = seconds / double(state.iterations());
  state.SetItemsProcessed(state.iterations() * kGroups * kMembers);
}

void BM_PlainTree(benchmark::State& state)
{
  TreeSession& s = Session();
  const KxDataResultInfoINPArray& list = s.meta.m_apScalarInfo;
  double seconds = 0.0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    {
      QTreeWidget tree;
      auto* branch = new QTreeWidgetItem(&tree, QStringList(QStringLiteral("Scalars")));
      for (int g = 0; g < kGroups; g++) {
        // Group g = 3 takes its label from index 20,003 and its rows from indices 300 to 399.
        auto* group = new QTreeWidgetItem(
            branch, QStringList(KxQToQString(list.GetAt(kGroups * kMembers + g)->m_sName)));
        for (int m = 0; m < kMembers; m++)
          new QTreeWidgetItem(group,
                              QStringList(KxQToQString(list.GetAt(g * kMembers + m)->m_sName)));
      }
      benchmark::DoNotOptimize(tree.topLevelItemCount());
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  g_plainSeconds = seconds / double(state.iterations());
  state.SetItemsProcessed(state.iterations() * kGroups * kMembers);
}

void BM_Ratio(benchmark::State& state)
{
  for (auto _ : state) benchmark::DoNotOptimize(g_treeSeconds);
  // Without a plain time, as when a filter leaves that benchmark out, the counter is 0 instead of
  // a division by zero.
  state.counters["tree_vs_plain"] = g_plainSeconds > 0.0 ? g_treeSeconds / g_plainSeconds : 0.0;
}

}  // namespace

BENCHMARK(BM_ResultTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainTree)->Unit(benchmark::kMillisecond);
// Registered last because it reads what the two others stored; its own loop measures nothing, so
// one iteration is enough.
BENCHMARK(BM_Ratio)->Iterations(1);
