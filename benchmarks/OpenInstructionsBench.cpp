// Instructions, not seconds, of opening a block of 30^3 hexahedra (27,000 elements, 29,791
// nodes) through the access layer, the way the program opens a file: a NASTRAN deck of
// GRID and CHEXA cards, and an HDF5 CGNS file written by the kit with a node vector, each
// with its open notices.
// Each figure is counted by callgrind in a child of this program that runs one step with
// collection on and nothing else: the open (open_Minstr), and the floor, the same bytes read
// line by line with fgets into one buffer (floor_Minstr), both in the same run.
// ratio_floor is the floor's count over the open's. A count does not move with the load of
// a shared machine: a change of a few per cent in open_Minstr is a change of the code.
// The row is skipped where valgrind is not installed.
#include <benchmark/benchmark.h>

#include <valgrind/callgrind.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "BenchCgnsModel.h"
#include "BenchKitHexBlock.h"
#include "BenchScratch.h"
#include "MqVdmAccessLayer.h"
#include "MqVdmLibraryBindings.h"
#include "vis/vis_Connect.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_Model.h"
#include "vis/vis_RProp.h"
#include "vis/vis_State.h"

namespace {

constexpr int kOpenCells = 30;
// The child's step and file, passed to it in its environment.
constexpr const char* kOpenStepVariable = "PX_OPEN_INSTRUCTIONS_STEP";
constexpr const char* kOpenFileVariable = "PX_OPEN_INSTRUCTIONS_FILE";

std::string OpenDeckWrite()
{
  const std::string path = benchscratch::Path("hex_30.bdf");
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return "";
  const int side = kOpenCells + 1;
  std::fprintf(f, "BEGIN BULK\n");
  for (int k = 0, n = 1; k < side; ++k)
    for (int j = 0; j < side; ++j)
      for (int i = 0; i < side; ++i, ++n)
        std::fprintf(f, "GRID    %8d       0%8.1f%8.1f%8.1f\n", n, double(i), double(j), double(k));
  const auto at = [side](int i, int j, int k) { return 1 + i + side * (j + side * k); };
  for (int k = 0, e = 1; k < kOpenCells; ++k)
    for (int j = 0; j < kOpenCells; ++j)
      for (int i = 0; i < kOpenCells; ++i, ++e)
        std::fprintf(f, "CHEXA   %8d       1%8d%8d%8d%8d%8d%8d+\n+       %8d%8d\n", e, at(i, j, k),
                     at(i + 1, j, k), at(i + 1, j + 1, k), at(i, j + 1, k), at(i, j, k + 1),
                     at(i + 1, j, k + 1), at(i + 1, j + 1, k + 1), at(i, j + 1, k + 1));
  std::fprintf(f, "PSOLID         1       1\nMAT1           1  2.1+11              .3\nENDDATA\n");
  return std::fclose(f) == 0 ? path : "";
}

std::string OpenCgnsWrite()
{
  const std::string path = benchscratch::Path("hex_30.cgns");
  vis_Connect* c = vis_ConnectBegin();
  vis_GridFun* gf = vis_GridFunBegin();
  vis_Model* m = vis_ModelBegin();
  benchkithex::Fill(c, kOpenCells);
  vis_ConnectGridFun(c, gf);
  vis_ModelSetObject(m, 2080, c);
  vdm_CGNSVLib* w = benchcgns::OpenWithModel(path.c_str(), m);
  // a node vector, so that the open's notices of the nodes have a result to look at
  int nodes = 0;
  vis_ConnectNumber(c, SYS_NODE, &nodes);
  vis_State* st = vis_StateBegin();
  vis_StateDef(st, nodes, SYS_NODE, 0, 1);
  vis_StateSetObject(st, 2070, gf);
  for (int n = 1; n <= nodes; ++n) {
    const double x[3] = {0.5 * n, 1.0 + n, -2.0 * n};
    vis_StateSetDatadv(st, n, x);
  }
  vis_RProp* rprop = vis_RPropBegin();
  vis_RPropDef(rprop, 1, 0);
  vis_RPropSetType(rprop, 4);
  if (!vdm_CGNSVLibError(w)) vdm_CGNSVLibWriteState(w, rprop, st);
  vis_RPropEnd(rprop);
  vis_StateEnd(st);
  const int err = vdm_CGNSVLibError(w);
  vdm_CGNSVLibClose(w);
  const int closed = vdm_CGNSVLibError(w);
  vdm_CGNSVLibEnd(w);
  vis_ModelEnd(m);
  vis_GridFunEnd(gf);
  vis_ConnectEnd(c);
  return err || closed ? "" : path;
}

// The floor: every byte of the file read once, line by line.
long OpenFloorRead(const char* path)
{
  FILE* f = std::fopen(path, "rb");
  if (!f) return -1;
  static char line[1 << 16];
  long lines = 0;
  while (std::fgets(line, sizeof line, f)) ++lines;
  std::fclose(f);
  return lines;
}

bool OpenThroughLayer(int type, const char* path)
{
  MqVdmLibraryBindings::RegisterKitLibraries();
  const MqVdmLibraryBinding* binding = MqVdmLibraryBindings::Find(type);
  if (!binding) return false;
  void* library = binding->create();
  if (!library) return false;
  bool opened = false;
  {
    MqVdmAccessLayer layer;
    binding->bind(library, layer.GetDataFun());
    CALLGRIND_TOGGLE_COLLECT;
    opened = layer.Open(type, KxString(path));
    CALLGRIND_TOGGLE_COLLECT;
    if (!opened && layer.GetErrorRecord()) {
      KxString text = layer.GetErrorRecord()->GetText();
      const char* narrow = text.ShortChar();
      std::fprintf(stderr, "The open of %s failed: %s\n", path, narrow ? narrow : "");
    }
    layer.Close();
  }
  binding->end(library);
  return opened;
}

// The child's one step, a row of its own that only a child has (the program's own
// objects are all made by then); the child ends with it.
void OpenChildStep(benchmark::State& state)
{
  const char* step = std::getenv(kOpenStepVariable);
  const char* file = std::getenv(kOpenFileVariable);
  bool ok = false;
  for (auto _ : state) {
    if (std::strcmp(step, "floor") == 0) {
      CALLGRIND_TOGGLE_COLLECT;
      ok = OpenFloorRead(file) > 0;
      CALLGRIND_TOGGLE_COLLECT;
    } else {
      ok = OpenThroughLayer(std::atoi(step), file);
    }
  }
  std::fflush(nullptr);
  _exit(ok ? 0 : 3);
}

const bool g_openChild = [] {
  if (!std::getenv(kOpenStepVariable) || !std::getenv(kOpenFileVariable)) return false;
  benchmark::RegisterBenchmark("OpenInstructionsChildStep", OpenChildStep)->Iterations(1);
  return true;
}();

// The instructions callgrind counted in the child running `step` on `file`; negative when
// the child or valgrind failed.
double OpenCountedInstructions(const std::string& step, const std::string& file)
{
  const std::string out = benchscratch::Path("callgrind-" + step + ".out");
  const std::string command = std::string(kOpenStepVariable) + "=" + step + " " +
                              kOpenFileVariable + "='" + file + "' valgrind -q --tool=callgrind" +
                              " --collect-atstart=no --callgrind-out-file='" + out + "' /proc/" +
                              std::to_string(getpid()) +
                              "/exe --benchmark_filter=OpenInstructionsChildStep >/dev/null";
  if (std::system(command.c_str()) != 0) return -1;
  std::ifstream in(out);
  std::string text;
  double count = -1;
  while (std::getline(in, text))
    if (text.rfind("totals:", 0) == 0 || text.rfind("summary:", 0) == 0)
      count = std::strtod(text.c_str() + text.find(':') + 1, nullptr);
  std::remove(out.c_str());
  return count;
}

// range 0 the NASTRAN deck, 1 the CGNS file.
void BM_OpenInstructions(benchmark::State& state)
{
  (void)g_openChild;
  if (std::system("valgrind --version >/dev/null 2>&1") != 0)
    return state.SkipWithError("valgrind is not installed");
  const bool cgns = state.range(0) == 1;
  const std::string path = cgns ? OpenCgnsWrite() : OpenDeckWrite();
  if (path.empty()) return state.SkipWithError("the file could not be written");
  double open = -1, floor = -1;
  for (auto _ : state) {
    open = OpenCountedInstructions(cgns ? "26" : "18", path);
    floor = OpenCountedInstructions("floor", path);
  }
  std::remove(path.c_str());
  if (open <= 0 || floor <= 0) return state.SkipWithError("a counted child failed");
  state.counters["open_Minstr"] = open * 1e-6;
  state.counters["floor_Minstr"] = floor * 1e-6;
  state.counters["ratio_floor"] = floor / open;
}
BENCHMARK(BM_OpenInstructions)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
