// The library manager against plain memory and number conversion, in the
// same run: a 1M-node vector dataset loaded into a state and a state saved
// as a dataset through the tests' own library, against memcpy of the same
// bytes; the exchange file of 1M doubles exported and imported, against
// std::to_chars and std::from_chars over the same numbers. The ratios are
// the figures that matter: load_vs_memcpy and save_vs_memcpy (at most 3),
// tochars_vs_export and fromchars_vs_import (at least 0.3). A load and a
// save end in memory the process has not touched yet, so the same ratios
// are also given against a memcpy into freshly allocated memory
// (load_vs_freshcopy, save_vs_freshcopy).
#include "BenchReadFloor.h"
#include "BenchThreadTime.h"
#include "../tests/fekit/KitTestLibrary.h"
#include "vdm/vdm_LMan.h"
#include "vis/vis_RProp.h"
#include "vis/vis_State.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Measures loading, saving, exporting and importing through a library manager, and beside them the
// bare memory copies and number conversions that serve as yardsticks. Bound sets up and tears down
// the manager with its data source; Field and Numbers supply repeatable contents for both sides.
// Each benchmark clocks just its central operation and stores the figure in g_seconds. BM_Ratios
// combines the figures at the end and so depends on all the others having run.
constexpr int kNodes = 1000000;
constexpr int kDoubles = 1000000;

using benchtime::Keep;
using benchtime::Now;

// One slot per timed operation, written through Keep and read by BM_Ratios. The zero defaults
// remain for any benchmark that is filtered out.
struct Seconds {
  double load = 0, save = 0, memcpy = 0, fresh = 0, exp = 0, imp = 0, tochars = 0, fromchars = 0;
} g_seconds;

// A manager over the tests' library, opened writable.
struct Bound {
  kittest::KitTestLibrary* lib = kittest::KitTestLibraryBegin();
  vdm_DataFun* df = vdm_DataFunBegin();
  vdm_LMan* lman = vdm_LManBegin();
  Bound()
  {
    // The order matters: the data function is first connected to the library, then opened, and
    // only then handed to the manager.
    kittest::KitTestLibraryDataFun(lib, df);
    vdm_DataFunOpen(df, 0, "bench", 55);
    vdm_LManSetObject(lman, 6003, df);
    lib->numnode = kNodes;
  }
  ~Bound()
  {
    // Taken down in reverse order of dependence: the manager refers to the data function, which in
    // turn works on the library.
    vdm_LManEnd(lman);
    vdm_DataFunEnd(df);
    kittest::KitTestLibraryEnd(lib);
  }
  // A copy would hold the same three pointers, and its destructor would end them a second time.
  Bound(const Bound&) = delete;
  Bound& operator=(const Bound&) = delete;
};

std::vector<float> Field()
{
  std::vector<float> v(size_t(kNodes) * 3);
  // Values cycle from 0 to 249.75 in steps of 0.25, which a float holds exactly. The whole field
  // is 12,000,000 bytes.
  for (size_t i = 0; i < v.size(); ++i) v[i] = float(i % 1000) * 0.25f;
  return v;
}

void BM_LoadState(benchmark::State& state)
{
  Bound b;
  const int idst = kittest::KitLibPut(b.df, "D.N:1", 3, kNodes, 2, Field());
  vdm_DataFunSetAttribute(b.df, idst, "DataType", 0, 3, "Vector");
  vis_RProp* rp = vis_RPropBegin();
  vis_RPropDef(rp, 1, 0);
  // Has to be the name the dataset was stored under above, since the load finds its data through
  // this property.
  vis_RPropSetDatasetName(rp, "D.N:1");
  for (auto _ : state) {
    // A fresh state per iteration keeps a load from reusing memory held by the previous one; the
    // library side stays the same throughout.
    vis_State* st = vis_StateBegin();
    const double t0 = Now();
    vdm_LManLoadState(b.lman, st, rp);
    Keep(&g_seconds.load, t0);
    vis_StateEnd(st);
  }
  vis_RPropEnd(rp);
}

void BM_SaveState(benchmark::State& state)
{
  vis_State* st = vis_StateBegin();
  vis_StateDef(st, kNodes, 1, 0, 1);
  const std::vector<float> f = Field();
  vis_StateSetDataArray(st, 0, nullptr, f.data());
  vis_RProp* rp = vis_RPropBegin();
  vis_RPropDef(rp, 1, 0);
  vis_RPropSetDatasetName(rp, "D.N:2");
  for (auto _ : state) {
    // Here the state is kept and the library is new each time, so no save meets a D.N:2 left by an
    // earlier iteration. Building and ending it fall outside the clock.
    Bound b;
    const double t0 = Now();
    vdm_LManSaveState(b.lman, st, rp);
    Keep(&g_seconds.save, t0);
  }
  vis_RPropEnd(rp);
  vis_StateEnd(st);
}

void BM_Memcpy(benchmark::State& state)
{
  const std::vector<float> f = Field();
  for (auto _ : state) {
    // The vector zeroes its elements before the clock starts, so the copy writes to memory that
    // has already been touched.
    std::vector<float> h(f.size());
    const double t0 = Now();
    std::memcpy(h.data(), f.data(), f.size() * sizeof(float));
    benchmark::DoNotOptimize(h.data());
    Keep(&g_seconds.memcpy, t0);
  }
}

void BM_MemcpyFresh(benchmark::State& state)
{
  const std::vector<float> f = Field();
  for (auto _ : state) {
    const double t0 = Now();
    // Plain new float[n] leaves the elements uninitialised, so the copy is the first to write
    // them. std::make_unique would zero them first and add a second pass over the memory.
    std::unique_ptr<float[]> h(new float[f.size()]);
    std::memcpy(h.get(), f.data(), f.size() * sizeof(float));
    benchmark::DoNotOptimize(h.get());
    // Released before Keep, so the time covers allocation, copy and freeing.
    h.reset();
    Keep(&g_seconds.fresh, t0);
  }
}

std::vector<double> Numbers()
{
  std::vector<double> v(kDoubles);
  // Runs from -617.2839 through 0 at i = 500000 to about 617.2827, so both signs and several
  // exponents occur.
  for (int i = 0; i < kDoubles; ++i) v[size_t(i)] = (i - 500000) * 1.2345678e-3;
  return v;
}

std::string Scratch(const char* tag)
{
  // The tag separates export from import, and the process id separates runs going on at the same
  // time.
  return "/tmp/fekit-lman-bench-" + std::string(tag) + "-" + std::to_string(getpid());
}

void BM_Export(benchmark::State& state)
{
  Bound b;
  kittest::KitLibPut(b.df, "X.D:1", 1, kDoubles, 4, Numbers());
  const std::string path = Scratch("export");
  for (auto _ : state) {
    const double t0 = Now();
    vdm_LManExport(b.lman, "*", path.c_str());
    Keep(&g_seconds.exp, t0);
  }
  std::remove(path.c_str());
}

void BM_Import(benchmark::State& state)
{
  const std::string path = Scratch("import");
  {
    // The inner scope ends the exporting manager before any import starts; only the file carries
    // over.
    Bound b;
    kittest::KitLibPut(b.df, "X.D:1", 1, kDoubles, 4, Numbers());
    vdm_LManExport(b.lman, "*", path.c_str());
  }
  for (auto _ : state) {
    Bound b;
    const double t0 = Now();
    vdm_LManImport(b.lman, path.c_str());
    Keep(&g_seconds.imp, t0);
  }
  // Must come before the removal below, because the read floor is measured on this same file.
  benchfloor::Report(state, benchfloor::Measure(benchfloor::WholeFiles({path})), g_seconds.imp);
  std::remove(path.c_str());
}

void BM_ToChars(benchmark::State& state)
{
  const std::vector<double> v = Numbers();
  std::string out;
  for (auto _ : state) {
    out.clear();
    const double t0 = Now();
    char b[32];
    for (double d : v) {
      // Six digits after the point turn -617.2839 into -6.172839e+02, 13 characters, so the
      // 32-byte buffer cannot run out and the error code needs no test.
      const auto r = std::to_chars(b, b + sizeof b, d, std::chars_format::scientific, 6);
      out.append(b, r.ptr);
      out.push_back(' ');
    }
    benchmark::DoNotOptimize(out.data());
    Keep(&g_seconds.tochars, t0);
  }
}

void BM_FromChars(benchmark::State& state)
{
  std::string text;
  char b[32];
  for (double d : Numbers()) {
    const auto r = std::to_chars(b, b + sizeof b, d, std::chars_format::scientific, 6);
    text.append(b, r.ptr);
    text.push_back(' ');
  }
  std::vector<double> v(kDoubles);
  for (auto _ : state) {
    const double t0 = Now();
    const char* p = text.data();
    const char* end = p + text.size();
    for (double& d : v) {
      const auto r = std::from_chars(p, end, d);
      // Steps over the single space after each number; from_chars does not skip leading blanks, so
      // the next call would otherwise fail. The text ends in a space too, so p finishes exactly at
      // end.
      p = r.ptr + 1;
    }
    benchmark::DoNotOptimize(v.data());
    Keep(&g_seconds.fromchars, t0);
  }
}

void BM_Ratios(benchmark::State& state)
{
  for (auto _ : state) {}
  state.counters["load_vs_memcpy"] = g_seconds.load / g_seconds.memcpy;
  state.counters["save_vs_memcpy"] = g_seconds.save / g_seconds.memcpy;
  state.counters["load_vs_freshcopy"] = g_seconds.load / g_seconds.fresh;
  state.counters["save_vs_freshcopy"] = g_seconds.save / g_seconds.fresh;
  // These two are turned round, plain time over kit time, so here larger is better: 0.1 s of
  // to_chars against 0.25 s of export gives 0.4.
  state.counters["tochars_vs_export"] = g_seconds.tochars / g_seconds.exp;
  state.counters["fromchars_vs_import"] = g_seconds.fromchars / g_seconds.imp;
}

}  // namespace

BENCHMARK(BM_LoadState)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SaveState)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_MemcpyFresh)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Export)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Import)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ToChars)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FromChars)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Ratios)->Iterations(1);
