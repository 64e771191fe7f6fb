// The OUTPUT2 export of a block of 100^3 hexahedra on 101^3 grid points with one
// displacement state, written through the result library (open for a new file, WriteModel,
// one WriteState, Close), side by side with a baseline kit and against a floor, in one run
// (BenchPairRun.h): each iteration runs this program and the baseline, a program built from
// this source against another kit (an older commit, in a worktree of its own) and named by
// PX_OP2_BASELINE, each as a fresh process "PROGRAM --export-once PATH" that builds the same
// model and times one export of it, in an order that changes from one iteration to the next
// (pin the run, e.g. taskset -c 2,3). x_baseline = export / baseline: 1.00 for a kit against
// itself; the target: within 1.05. The floor is a plain copy of the bytes the export wrote,
// synced (the export puts its file in place once, synced). Without PX_OP2_BASELINE the row
// reports the export and the floor alone.
#include "vdm/vdm_NASLib.h"
#include "vis/vis_Connect.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_Model.h"
#include "vis/vis_RProp.h"
#include "vis/vis_State.h"

#include "BenchKitHexBlock.h"
#include "BenchPairRun.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using PairClock = std::chrono::steady_clock;

// A block of cells^3 hexahedra with user ids, one property, and one nodal displacement state.
struct PairModel {
  static constexpr int kCells = 100;
  vis_Connect* c = vis_ConnectBegin();
  vis_Model* m = vis_ModelBegin();
  vis_GridFun* gf = vis_GridFunBegin();
  vis_State* st = vis_StateBegin();
  int points = (kCells + 1) * (kCells + 1) * (kCells + 1);
  PairModel()
  {
    benchkithex::Fill(c, kCells);
    vis_ModelSetObject(m, 2080, c);
    vis_ConnectGridFun(c, gf);
    vis_StateSetObject(st, 2070, gf);
    vis_StateDef(st, points, SYS_NODE, 0, 1);
    for (int n = 1; n <= points; ++n) {
      const float v[3] = {float(n) * 1e-6f, 0.5f, -float(n % 11)};
      vis_StateSetData(st, n, v);
    }
  }
  ~PairModel()
  {
    vis_StateEnd(st);
    vis_ModelEnd(m);
    vis_GridFunEnd(gf);
    vis_ConnectEnd(c);
  }
  PairModel(const PairModel&) = delete;
  PairModel& operator=(const PairModel&) = delete;
};

// The seconds of one export of the model to path; negative when it fails.
double PairExport(const PairModel& model, const std::string& path)
{
  const auto t0 = PairClock::now();
  vdm_NASLib* lib = vdm_NASLibBegin();
  vdm_NASLibSetStatus(lib, 2);
  vdm_NASLibOpen(lib, 0, path.c_str(), 10);
  vdm_NASLibWriteModel(lib, model.m);
  vis_RProp* rp = vis_RPropBegin();
  vis_RPropDef(rp, SYS_NODE, 0);
  vis_RPropSetDatasetName(rp, "D.N:1");
  vis_RPropSetSolution(rp, 1);
  vdm_NASLibWriteState(lib, rp, model.st);
  vdm_NASLibClose(lib);
  const int err = vdm_NASLibError(lib);
  vdm_NASLibEnd(lib);
  vis_RPropEnd(rp);
  const auto t1 = PairClock::now();
  return err ? -1 : std::chrono::duration<double>(t1 - t0).count();
}

void BM_Op2ExportPaired(benchmark::State& state)
{
  benchpair::Pairs(state, "--export-once", "pair.op2", std::getenv("PX_OP2_BASELINE"));
}
BENCHMARK(BM_Op2ExportPaired)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

}  // namespace

int main(int argc, char** argv)
{
  // A side of a pair: one export, its seconds on a line of their own.
  if (argc == 3 && std::strcmp(argv[1], "--export-once") == 0) {
    const PairModel model;
    return benchpair::PrintSeconds(PairExport(model, argv[2]));
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
