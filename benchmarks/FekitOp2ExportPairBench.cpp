// The OUTPUT2 export of a block of 100^3 hexahedra on 101^3 grid points with one
// displacement state, written through the result library (open for a new file, WriteModel,
// one WriteState, Close), side by side with a baseline kit and against a floor, in one run:
// - the baseline: this program built against another kit (an older commit, in a worktree
//   of its own) and named by PX_OP2_BASELINE, run as "PROGRAM --export-once PATH", which
//   builds the same model, times one export of it and prints the seconds. Each iteration
//   runs the two exports one after the other, the order changing from one iteration to the
//   next, so that a busy machine's swings fall on both alike (pin the run, e.g.
//   taskset -c 2,3). x_baseline = export / baseline; the target: within 1.05.
// - the floor: a plain copy of the bytes the export wrote, fwritten to a new file, synced
//   and closed (the export puts its file in place once, synced), in the same iteration.
// Without PX_OP2_BASELINE the row reports the export and the floor alone.
#include "vdm/vdm_NASLib.h"
#include "vis/vis_Connect.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_Model.h"
#include "vis/vis_RProp.h"
#include "vis/vis_State.h"

#include "BenchKitHexBlock.h"
#include "BenchScratch.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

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

// The seconds the baseline program gives for one export to path; negative when it fails.
double PairBaseline(const char* program, const std::string& path)
{
  const std::string command = std::string(program) + " --export-once '" + path + "'";
  FILE* p = popen(command.c_str(), "r");
  if (!p) return -1;
  double seconds = -1;
  if (std::fscanf(p, "%lf", &seconds) != 1) seconds = -1;
  return pclose(p) == 0 ? seconds : -1;
}

// The seconds of a plain copy of bytes into a new file at path: fwrite, sync, close.
double PairFloor(const std::string& path, const std::vector<char>& bytes)
{
  const auto t0 = PairClock::now();
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return -1;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fflush(f);
  fsync(fileno(f));
  std::fclose(f);
  const auto t1 = PairClock::now();
  std::remove(path.c_str());
  return std::chrono::duration<double>(t1 - t0).count();
}

void BM_Op2ExportPaired(benchmark::State& state)
{
  static const PairModel model;
  const char* baseline = std::getenv("PX_OP2_BASELINE");
  const std::string out = benchscratch::Path("pair.op2");
  const std::string theirs = benchscratch::Path("pair-baseline.op2");
  const std::string copy = benchscratch::Path("pair-floor.op2");
  double mine = 0, base = 0, floor = 0;
  int64_t outsize = 0;
  int64_t pairs = 0;
  for (auto _ : state) {
    double a = 0, b = 0;
    if (baseline && pairs % 2 == 1) b = PairBaseline(baseline, theirs);
    a = PairExport(model, out);
    if (baseline && pairs % 2 == 0) b = PairBaseline(baseline, theirs);
    ++pairs;
    if (a < 0 || b < 0) {
      state.SkipWithError(a < 0 ? "export failed" : "the baseline's export failed");
      return;
    }
    std::error_code ec;
    outsize = int64_t(std::filesystem::file_size(out, ec));
    std::vector<char> bytes(static_cast<size_t>(outsize), 0);
    if (FILE* f = std::fopen(out.c_str(), "rb")) {
      if (std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size()) bytes.clear();
      std::fclose(f);
    }
    const double c = PairFloor(copy, bytes);
    state.SetIterationTime(a);
    mine += a, base += b, floor += c;
  }
  const double n = double(std::max<int64_t>(1, state.iterations()));
  state.counters["export_s"] = mine / n;
  state.counters["floor_s"] = floor / n;
  state.counters["x_floor"] = floor > 0 ? mine / floor : 0;
  if (baseline) {
    state.counters["baseline_s"] = base / n;
    state.counters["x_baseline"] = base > 0 ? mine / base : 0;
  }
  state.counters["output_MB"] = double(outsize) / 1e6;
}
BENCHMARK(BM_Op2ExportPaired)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

}  // namespace

int main(int argc, char** argv)
{
  // The baseline's side: one export, its seconds on standard output.
  if (argc == 3 && std::strcmp(argv[1], "--export-once") == 0) {
    const PairModel model;
    const double seconds = PairExport(model, argv[2]);
    std::printf("%.6f\n", seconds);
    return seconds < 0 ? 1 : 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
