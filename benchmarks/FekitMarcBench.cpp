// Reading the results of a generated Marc post file (binary words) of 1M hexahedra of
// eight integration points (a 100 x 100 x 100 block, 101^3 nodes) with the kit's
// post-file library.
//
// BM_MarcElemNodeRead: ReadDataset of the stress (six codes per point) at the element
// nodes, through the element type's transfer matrix, and again with the fixed
// matrices of the linear-expansion flag; against a floor in the same run that reads
// the same bytes with fread and applies one fixed 8 x 8 matrix to each element's six
// components in a plain loop. Target within 2x: ratio_floor = floor time over read
// time at least 0.5.
// BM_MarcNodalRead: ReadDataset of the nodal displacement against a bare read of its
// bytes; target ratio_floor at least 0.5 (first_read_s: the first read, which also maps
// the domain's nodes to their indices). The whole-file floors of BenchReadFloor.h
// stand beside both. ratio_floor_cpu is the same ratio in thread CPU time, which leaves
// out what other programs take of the core on a shared machine. The file is written
// once and removed at exit.
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_Library.h"
#include "vdm/vdm_MarcLib.h"

#include "../tests/fekit/MarcPostFixture.h"
#include "BenchReadFloor.h"
#include "BenchThreadTime.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kMarcBenchN = 100;  // hexahedra along each side
constexpr int kMarcBenchPoints = 8, kMarcBenchCodes = 6;

double MarcBenchNow()
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct MarcBenchFile {
  std::string path;
  long long elemStart = 0, elemEnd = 0;  // the element result values
  long long nodeStart = 0, nodeEnd = 0;  // the displacement values
  MarcBenchFile()
  {
    const int n = kMarcBenchN, m = n + 1;
    const int numnode = m * m * m, numelem = n * n * n;
    kittest::MarcPost p(kittest::MarcForms()[2]);
    p.Block(50100, "title");
    p.Text("benchmark block", 70);
    kittest::MarcControl ctl;
    ctl.codes = kMarcBenchCodes;
    ctl.nodes = numnode;
    ctl.elements = numelem;
    ctl.points = kMarcBenchPoints;
    ctl.maxnodes = 8;
    ctl.revision = 12;
    p.Block(50200, "control");
    p.Ints(ctl.Words());
    p.Block(50600, "element post codes");
    for (int c = 11; c < 11 + kMarcBenchCodes; ++c) p.IntText(c, "Stress", 24);
    p.Block(50700, "elements");
    const auto node = [m](int i, int j, int k) { return (k * m + j) * m + i + 1; };
    int e = 0;
    for (int k = 0; k < n; ++k)
      for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
          p.Ints({++e, 7, 0, node(i, j, k), node(i + 1, j, k), node(i + 1, j + 1, k),
                  node(i, j + 1, k), node(i, j, k + 1), node(i + 1, j, k + 1),
                  node(i + 1, j + 1, k + 1), node(i, j + 1, k + 1)});
    p.Block(50800, "nodes");
    for (int k = 0; k < m; ++k)
      for (int j = 0; j < m; ++j)
        for (int i = 0; i < m; ++i) {
          p.Ints({node(i, j, k)});
          p.Floats({0.1f * float(i), 0.1f * float(j), 0.1f * float(k)});
        }
    kittest::MarcFirstIncrement(p, "load", 101, 1);
    p.Block(52300, "element results");
    elemStart = static_cast<long long>(p.Bytes().size());
    std::vector<float> values(kMarcBenchPoints * kMarcBenchCodes);
    for (e = 0; e < numelem; ++e) {
      for (size_t v = 0; v < values.size(); ++v) values[v] = float((e + int(v)) % 97);
      p.Floats(values);
    }
    elemEnd = static_cast<long long>(p.Bytes().size());
    p.Block(52400, "nodal results");
    p.Ints({1, 0});
    p.Text("Displacement", 48);
    std::vector<int> w(12, 0);
    w[0] = 1;
    w[3] = 3;
    w[6] = -1;
    p.Ints(w);
    nodeStart = static_cast<long long>(p.Bytes().size());
    for (int k = 0; k < numnode; ++k) p.Floats({1e-3f * float(k % 1000), 0, 1});
    nodeEnd = static_cast<long long>(p.Bytes().size());
    p.Block(53000, "tail");
    p.Ints({0});
    path = "/tmp/fekit-bench-marc-" + std::to_string(getpid()) + ".t16";
    const std::string bytes = p.Bytes();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  ~MarcBenchFile() { std::remove(path.c_str()); }
};

const MarcBenchFile& MarcBenchData()
{
  static const MarcBenchFile file;
  return file;
}

// The element values read with fread, each element's points taken to its nodes by one
// fixed 8 x 8 matrix per component.
double MarcBenchElemFloor(const MarcBenchFile& data, std::vector<float>& out)
{
  const double t0 = MarcBenchNow();
  FILE* f = std::fopen(data.path.c_str(), "rb");
  if (!f) return 0.0;
  std::fseek(f, long(data.elemStart), SEEK_SET);
  double m[64];
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c) m[r * 8 + c] = r == c ? 1.63875 : -0.09125;
  const size_t per = kMarcBenchPoints * kMarcBenchCodes;
  const size_t elems = size_t(data.elemEnd - data.elemStart) / (4 * per);
  std::vector<float> chunk(per * 4096);
  size_t e = 0;
  while (e < elems) {
    const size_t n = std::min<size_t>(4096, elems - e);
    if (std::fread(chunk.data(), 4 * per, n, f) != n) break;
    for (size_t k = 0; k < n; ++k, ++e) {
      const float* pv = &chunk[k * per];
      float* nv = &out[e * per];
      for (int r = 0; r < 8; ++r)
        for (int c = 0; c < kMarcBenchCodes; ++c) {
          double s = 0;
          for (int q = 0; q < 8; ++q) s += m[r * 8 + q] * pv[q * kMarcBenchCodes + c];
          nv[r * kMarcBenchCodes + c] = float(s);
        }
    }
  }
  std::fclose(f);
  return MarcBenchNow() - t0;
}

double MarcBenchBareRead(const MarcBenchFile& data, std::vector<char>& out)
{
  const double t0 = MarcBenchNow();
  FILE* f = std::fopen(data.path.c_str(), "rb");
  if (!f) return 0.0;
  std::fseek(f, long(data.nodeStart), SEEK_SET);
  out.resize(size_t(data.nodeEnd - data.nodeStart));
  const size_t got = std::fread(out.data(), 1, out.size(), f);
  std::fclose(f);
  benchmark::DoNotOptimize(got);
  return MarcBenchNow() - t0;
}

struct MarcBenchOpened {
  vdm_MarcLib* lib = vdm_MarcLibBegin();
  vdm_DataFun* df = vdm_DataFunBegin();
  vdm_Library* library = nullptr;
  MarcBenchOpened(const std::string& path, int flags)
  {
    vdm_MarcLibDataFun(lib, df);
    vdm_DataFunOpen(df, 0, path.c_str(), 27);
    vdm_DataFunSetFlags(df, flags);
    vdm_DataFunGetLibrary(df, &library);
  }
  ~MarcBenchOpened()
  {
    vdm_DataFunClose(df);
    vdm_DataFunEnd(df);
    vdm_MarcLibEnd(lib);
  }
  int Find(const char* want, int64_t* lrec) const
  {
    int num = 0;
    if (library) vdm_LibraryGetNumDatasets(library, &num);
    for (int i = 0; i < num; ++i) {
      char name[256];
      int nrow, ncol, type;
      vdm_LibraryInqDataset(library, i, name, lrec, &nrow, &ncol, &type);
      if (std::strcmp(name, want) == 0) return i;
    }
    return -1;
  }
};

// Rounds of the floor and a ReadDataset of dataset want, with their counters; the
// floor's figure against the whole-file floors over the bytes [start, end).
template <typename Floor>
void MarcBenchRounds(benchmark::State& state, int flags, const char* want, long long start,
                     long long end, Floor floor, bool first)
{
  const MarcBenchFile& data = MarcBenchData();
  MarcBenchOpened o(data.path, flags);
  int64_t lrec = 0;
  const int idst = o.Find(want, &lrec);
  if (idst < 0) {
    state.SkipWithError("dataset not found");
    return;
  }
  std::vector<float> buf(static_cast<size_t>(lrec));
  if (first) {
    // The first read also maps each node of the domain to its index once.
    const double t1 = MarcBenchNow();
    vdm_DataFunReadDataset(o.df, idst, buf.data());
    state.counters["first_read_s"] = MarcBenchNow() - t1;
  }
  double read = 0.0, floored = 0.0, readCpu = 0.0, flooredCpu = 0.0;
  int rounds = 0;
  for (auto _ : state) {
    double c0 = benchtime::Now();
    floored += floor();
    flooredCpu += benchtime::Now() - c0;
    c0 = benchtime::Now();
    const double t0 = MarcBenchNow();
    vdm_DataFunReadDataset(o.df, idst, buf.data());
    read += MarcBenchNow() - t0;
    readCpu += benchtime::Now() - c0;
    ++rounds;
  }
  state.counters["read_s"] = read / rounds;
  state.counters["floor_s"] = floored / rounds;
  state.counters["ratio_floor"] = floored / read;
  state.counters["read_cpu_s"] = readCpu / rounds;
  state.counters["ratio_floor_cpu"] = readCpu > 0 ? flooredCpu / readCpu : 0;
  benchfloor::Report(state, benchfloor::Measure({{data.path, start, end - start}}, 3),
                     read / rounds);
}

void BM_MarcElemNodeRead(benchmark::State& state)
{
  const MarcBenchFile& data = MarcBenchData();
  std::vector<float> out(size_t(data.elemEnd - data.elemStart) / 4);
  MarcBenchRounds(
      state, int(state.range(0)), "S.EL:1:1", data.elemStart, data.elemEnd,
      [&] { return MarcBenchElemFloor(data, out); }, false);
  benchmark::DoNotOptimize(out.data());
}
BENCHMARK(BM_MarcElemNodeRead)
    ->Arg(0)
    ->Arg(0x200000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

void BM_MarcNodalRead(benchmark::State& state)
{
  const MarcBenchFile& data = MarcBenchData();
  std::vector<char> bare;
  MarcBenchRounds(
      state, 0, "D.N:1:1", data.nodeStart, data.nodeEnd,
      [&] { return MarcBenchBareRead(data, bare); }, true);
}
BENCHMARK(BM_MarcNodalRead)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
