// Reading a 1M-triangle binary STL file and a 1M-element native text mesh
// file into a connectivity object. The figures of interest are ratios: the
// STL reader's byte rate against one fread of the same bytes into fresh and
// into touched memory (target at least 0.3 of the fresh one), and the native
// text reader's rate against std::from_chars over the same numbers (target at
// least 0.5).
#include "vis/vis_Connect.h"

#include "BenchReadFloor.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string MeshBenchPath(const char* name)
{
  return std::string("/tmp/fekit-bench-") + name;
}

// A wavy 708 x 708 grid surface cut into triangles (1,000,000 and some):
// every inner vertex is shared by six triangles, so merging has work to do.
const std::string& StlFile()
{
  static const std::string path = [] {
    const std::string p = MeshBenchPath("mesh.stl");
    FILE* f = std::fopen(p.c_str(), "wb");
    const int n = 708;
    char head[80] = {};
    std::fwrite(head, 1, 80, f);
    const uint32_t count = uint32_t(2 * (n - 1) * (n - 1));
    std::fwrite(&count, 4, 1, f);
    auto z = [](int i, int j) { return float((i * 7 + j * 3) % 11) * 0.01f; };
    for (int j = 0; j + 1 < n; ++j)
      for (int i = 0; i + 1 < n; ++i) {
        const float c[4][3] = {{float(i), float(j), z(i, j)},
                               {float(i + 1), float(j), z(i + 1, j)},
                               {float(i + 1), float(j + 1), z(i + 1, j + 1)},
                               {float(i), float(j + 1), z(i, j + 1)}};
        const int tris[2][3] = {{0, 1, 2}, {0, 2, 3}};
        for (const auto& t : tris) {
          const float normal[3] = {0, 0, 1};
          std::fwrite(normal, 4, 3, f);
          for (int k : t) std::fwrite(c[k], 4, 3, f);
          const uint16_t attr = 0;
          std::fwrite(&attr, 2, 1, f);
        }
      }
    std::fclose(f);
    return p;
  }();
  return path;
}

// 1,000,000 hexahedra of a 101^3 block, written by the kit's own writer.
const std::string& NativeTextFile()
{
  static const std::string path = [] {
    const std::string p = MeshBenchPath("mesh.txt");
    vis_Connect* c = vis_ConnectBegin();
    vis_ConnectDemo(c, 1, 1.0f, 7, 101, 101, 101);
    vis_ConnectWrite(c, -1, p.c_str());
    vis_ConnectEnd(c);
    return p;
  }();
  return path;
}

std::vector<char> Slurp(const std::string& path)
{
  std::vector<char> buf;
  FILE* f = std::fopen(path.c_str(), "rb");
  std::fseek(f, 0, SEEK_END);
  buf.resize(size_t(std::ftell(f)));
  std::rewind(f);
  buf.resize(std::fread(buf.data(), 1, buf.size(), f));
  std::fclose(f);
  return buf;
}

void BM_FloorFreshStl(benchmark::State& state)
{
  benchfloor::FloorRow(state, benchfloor::WholeFiles({StlFile()}), false);
}
BENCHMARK(BM_FloorFreshStl)->Unit(benchmark::kMillisecond);

void BM_FloorTouchedStl(benchmark::State& state)
{
  benchfloor::FloorRow(state, benchfloor::WholeFiles({StlFile()}), true);
}
BENCHMARK(BM_FloorTouchedStl)->Unit(benchmark::kMillisecond);

void BM_StlRead(benchmark::State& state)
{
  const int64_t size = int64_t(Slurp(StlFile()).size());
  int64_t bytes = 0;
  const double start = benchfloor::FloorNow();
  for (auto _ : state) {
    vis_Connect* c = vis_ConnectBegin();
    vis_ConnectRead(c, -5, StlFile().c_str());
    int nodes = 0;
    vis_ConnectNumber(c, SYS_NODE, &nodes);
    benchmark::DoNotOptimize(nodes);
    vis_ConnectEnd(c);
    bytes += size;
  }
  benchfloor::ReportSince(state, benchfloor::WholeFiles({StlFile()}), start);
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_StlRead)->Unit(benchmark::kMillisecond);

// The numbers of the native file through from_chars alone: integers where
// the token has neither a point nor an exponent, doubles otherwise.
void BM_FromCharsNative(benchmark::State& state)
{
  const std::vector<char> text = Slurp(NativeTextFile());
  int64_t bytes = 0;
  for (auto _ : state) {
    const char* p = text.data();
    const char* end = p + text.size();
    int64_t isum = 0;
    double dsum = 0;
    while (p < end) {
      while (p < end && (*p == ' ' || *p == '\n')) ++p;
      const char* q = p;
      bool real = false;
      while (q < end && *q != ' ' && *q != '\n') real |= (*q == '.' || *q == 'e'), ++q;
      if (p == q) break;
      if (real) {
        double d;
        std::from_chars(p, q, d);
        dsum += d;
      } else {
        int v = 0;
        std::from_chars(p, q, v);
        isum += v;
      }
      p = q;
    }
    benchmark::DoNotOptimize(isum);
    benchmark::DoNotOptimize(dsum);
    bytes += int64_t(text.size());
  }
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_FromCharsNative)->Unit(benchmark::kMillisecond);

void BM_NativeTextRead(benchmark::State& state)
{
  const int64_t size = int64_t(Slurp(NativeTextFile()).size());
  int64_t bytes = 0;
  const double start = benchfloor::FloorNow();
  for (auto _ : state) {
    vis_Connect* c = vis_ConnectBegin();
    vis_ConnectRead(c, -1, NativeTextFile().c_str());
    int elems = 0;
    vis_ConnectNumber(c, SYS_ELEM, &elems);
    benchmark::DoNotOptimize(elems);
    vis_ConnectEnd(c);
    bytes += size;
  }
  benchfloor::ReportSince(state, benchfloor::WholeFiles({NativeTextFile()}), start);
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_NativeTextRead)->Unit(benchmark::kMillisecond);

// The readers in a process that has read meshes before: the allocator keeps
// freed memory (as a long-running viewer's heap does) and an untimed first
// read has touched it. On a virtual machine the first touch of a fresh page
// can cost more than parsing what the page holds, so the figures above are
// mostly the kernel's; these are the readers' own. Registered last: the
// allocator setting stays for the rest of the process.
void MeshBenchKeepHeap()
{
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
}

void MeshBenchWarmRead(benchmark::State& state, const std::string& path, int type)
{
  MeshBenchKeepHeap();
  const int64_t size = int64_t(Slurp(path).size());
  auto read = [&] {
    vis_Connect* c = vis_ConnectBegin();
    vis_ConnectRead(c, type, path.c_str());
    int elems = 0;
    vis_ConnectNumber(c, SYS_ELEM, &elems);
    benchmark::DoNotOptimize(elems);
    vis_ConnectEnd(c);
  };
  read();
  int64_t bytes = 0;
  const double start = benchfloor::FloorNow();
  for (auto _ : state) {
    read();
    bytes += size;
  }
  benchfloor::ReportSince(state, benchfloor::WholeFiles({path}), start);
  state.SetBytesProcessed(bytes);
}

void BM_StlReadWarm(benchmark::State& state)
{
  MeshBenchWarmRead(state, StlFile(), -5);
}
BENCHMARK(BM_StlReadWarm)->Unit(benchmark::kMillisecond);

void BM_NativeTextReadWarm(benchmark::State& state)
{
  MeshBenchWarmRead(state, NativeTextFile(), -1);
}
BENCHMARK(BM_NativeTextReadWarm)->Unit(benchmark::kMillisecond);

}  // namespace
