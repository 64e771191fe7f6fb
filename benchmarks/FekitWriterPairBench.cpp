// The universal-file writer and the Abaqus deck writer on a block of 100^3 hexahedra
// (1,030,301 nodes, 1,000,000 continuum solids, the model FekitWritersBench's deck rows
// write), side by side with a baseline kit and against a floor, in one run (BenchPairRun.h):
// each iteration runs this program and the baseline, a program built from this source
// against another kit (an older commit, in a worktree of its own) and named by
// PX_WRITER_BASELINE, each as a fresh process "PROGRAM --write-once TYPE PATH" that builds
// the block and times one vis_ModelWrite of it, in an order that changes from one
// iteration to the next. x_baseline = writer / baseline: 1.00 for a kit against itself; the
// target: within 1.05. The floor is a plain copy of the bytes the writer wrote, synced (the
// writers put their file in place once, synced). Without PX_WRITER_BASELINE a row reports
// the writer and the floor alone.
#include "vis/vis_Connect.h"
#include "vis/vis_Model.h"

#include "BenchHexBlock.h"
#include "BenchKitHexBlock.h"
#include "BenchPairRun.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The block as FekitWritersBench's Abaqus rows build it: nodes in single precision,
// elements of property 1 and continuum-solid kind.
struct WpBlock {
  vis_Connect* c = vis_ConnectBegin();
  vis_Model* model = vis_ModelBegin();
  explicit WpBlock(int cells)
  {
    std::vector<float> xyz;
    std::vector<int> hexes;
    benchhex::Coordinates(cells, &xyz);
    benchhex::Connectivity(cells, &hexes);
    benchkithex::FillArrays(c, xyz, hexes, 1);
    vis_ModelSetObject(model, 2080, c);
  }
  ~WpBlock()
  {
    vis_ModelEnd(model);
    vis_ConnectEnd(c);
  }
  WpBlock(const WpBlock&) = delete;
  WpBlock& operator=(const WpBlock&) = delete;
};

// The seconds of one write of the block of type (vis_ModelWrite's) to path; negative when
// it fails.
double WpWrite(int type, const char* path)
{
  const WpBlock block(100);
  const auto t0 = std::chrono::steady_clock::now();
  vis_ModelWrite(block.model, type, path);
  const int err = vis_ModelError(block.model);
  const auto t1 = std::chrono::steady_clock::now();
  return err ? -1 : std::chrono::duration<double>(t1 - t0).count();
}

// type 14 the universal file, 13 the Abaqus deck.
void BM_WriterPaired(benchmark::State& state)
{
  const int type = int(state.range(0));
  benchpair::Pairs(state, "--write-once " + std::to_string(type),
                   type == 14 ? "pair.unv" : "pair.inp", std::getenv("PX_WRITER_BASELINE"));
}
BENCHMARK(BM_WriterPaired)
    ->ArgNames({"type"})
    ->Arg(14)
    ->Arg(13)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(8);

}  // namespace

int main(int argc, char** argv)
{
  // A side of a pair: one write, its seconds on a line of their own.
  if (argc == 4 && std::strcmp(argv[1], "--write-once") == 0)
    return benchpair::PrintSeconds(WpWrite(std::atoi(argv[2]), argv[3]));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
