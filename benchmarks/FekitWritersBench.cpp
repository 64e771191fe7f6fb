// The model writers against the plainest code that writes the same file in the same run
// (the floor), timed back to back in every iteration so that a shared machine's swings
// fall on both alike.
// - ASCII STL of a 1,000 x 1,000 quadrilateral surface (2,000,000 facets): the floor
//   formats the same numbers (normals and vertices, worked out beforehand) with snprintf
//   "%f" and "%e" into a buffer and fwrites it. Target: x_floor = writer / floor <= 1.5.
// - binary STL of the same surface: the floor fwrites the file's bytes, made beforehand.
//   Target: the writer's MB/s at least 0.3 of the floor's (ratio = floor / writer >= 0.3).
// - a NASTRAN bulk-data deck of a 100^3 hexahedron block (1,030,301 grid points,
//   1,000,000 CHEXA): the floor formats the coordinates with snprintf "%23.15E" (the
//   source of the deck's exponent text) and the ids with "%8d", a line a grid point and
//   two an element, and fwrites them. Target: x_floor <= 3.
// - a universal file of the same block (datasets 2411 and 2412): the floor formats the
//   reals with snprintf "%23.15E" and the integers with "%10d", in the datasets' lines.
//   Target: x_floor <= 2.
// - a Patran neutral file of the same block: the floor formats the reals with snprintf
//   "%23.15E" and the integers with "%8d", in the packets' cards. Target: x_floor <= 3.
// - a vector state at the block's nodes, appended as a universal-file dataset 2414 and
//   written as a Patran nodal result file: the floor formats the same values with snprintf
//   "%23.15E" (the node id "%10d"), a line a node. Target: x_floor <= 2.
// - the NASTRAN deck of the block with a load case of a force at every grid point
//   (1,030,301 FORCE) and a pressure on a face of every hexahedron (1,000,000 PLOAD4):
//   the deck's floor and, per load, its ids "%8d" and reals "%23.15E". Target: x_floor <= 3.
// - the vector state at the block's nodes added to a deck as FORCE* cards in front of its
//   ENDDATA: the floor formats the ids "%16d" and the values "%23.15E", two lines a node.
//   Target: x_floor <= 3.
// Every row reports the most heap one write holds at a time (heap_peak_bytes, the kit's
// allocator and new) at a quarter and at the whole size: a writer's heap use does not grow
// with the model.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "BenchHexBlock.h"
#include "BenchReadFloor.h"
#include "BenchScratch.h"
#include "vis/vis_Connect.h"
#include "vis/vis_LCase.h"
#include "vis/vis_Model.h"
#include "vis/vis_RProp.h"
#include "vis/vis_State.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_Mem.h"
#include "writers/vis_NASFwt.h"
#include "writers/vis_PatLwt.h"
#include "writers/vis_STLFwt.h"

// The heap a write holds at its most while counting is on (what it allocated through the
// kit's allocator or new and has not freed yet), and all it asked for.
namespace {
bool g_wbCounting = false;
size_t g_wbHeapBytes = 0;  // asked for
long long g_wbLive = 0, g_wbPeak = 0;

void WbTake(void* p)
{
  if (!g_wbCounting || !p) return;
  g_wbLive += (long long)malloc_usable_size(p);
  if (g_wbLive > g_wbPeak) g_wbPeak = g_wbLive;
}

void WbGive(void* p)
{
  if (g_wbCounting && p) g_wbLive -= (long long)malloc_usable_size(p);
}
}  // namespace

void* operator new(size_t size)
{
  if (g_wbCounting) g_wbHeapBytes += size;
  if (void* p = std::malloc(size ? size : 1)) {
    WbTake(p);
    return p;
  }
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept
{
  WbGive(p);
  std::free(p);
}
void operator delete(void* p, size_t) noexcept
{
  WbGive(p);
  std::free(p);
}

namespace {

void* WbMalloc(size_t size)
{
  if (g_wbCounting) g_wbHeapBytes += size;
  void* p = std::malloc(size);
  WbTake(p);
  return p;
}

void* WbRealloc(void* p, size_t size)
{
  if (g_wbCounting) g_wbHeapBytes += size;
  WbGive(p);
  void* q = std::realloc(p, size);
  WbTake(q ? q : p);
  return q;
}

void WbFree(void* p)
{
  WbGive(p);
  std::free(p);
}

void WbCount(bool on)
{
  if (on) {
    vsy_MemSetFunc(WbMalloc, WbRealloc, WbFree);
    g_wbHeapBytes = 0;
    g_wbLive = g_wbPeak = 0;
  } else {
    vsy_MemSetFunc(nullptr, nullptr, nullptr);
  }
  g_wbCounting = on;
}

}  // namespace

namespace {

// A model holding one connectivity, both ended with it.
struct WbModel {
  vis_Connect* c = vis_ConnectBegin();
  vis_Model* model = vis_ModelBegin();
  WbModel() = default;
  ~WbModel()
  {
    vis_ModelEnd(model);
    vis_ConnectEnd(c);
  }
  WbModel(const WbModel&) = delete;
  WbModel& operator=(const WbModel&) = delete;
};

// A square surface of n x n unit quadrilaterals in z = 0, slightly warped so that the
// normals are not all the same text.
struct WbSurface : WbModel {
  int n;
  explicit WbSurface(int cells) : n(cells)
  {
    const int side = n + 1;
    vis_ConnectPre(c, 4);
    vis_ConnectDef(c, side * side, n * n);
    for (int j = 0; j < side; ++j)
      for (int i = 0; i < side; ++i) {
        const double xyz[3] = {i * 0.001, j * 0.001, 1e-4 * std::sin(0.01 * (i + 2 * j))};
        vis_ConnectSetCoordsdv(c, 1 + i + j * side, xyz);
      }
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) {
        const int a = 1 + i + j * side;
        const int quad[4] = {a, a + 1, a + 1 + side, a + side};
        const int e = 1 + i + j * n;
        vis_ConnectSetTopology(c, e, 3, 0, 0, 0);
        vis_ConnectSetElemNode(c, e, quad);
      }
    vis_ModelSetObject(model, 2080, c);
  }
};

WbSurface& WbSurfaceOf(int cells)
{
  static WbSurface quarter(500), whole(1000);
  return cells == 500 ? quarter : whole;
}

// Normal and corners of every facet, in the writer's single precision: twelve floats a facet.
std::vector<float> WbFacets(WbSurface& s)
{
  std::vector<float> out;
  out.reserve(size_t(s.n) * size_t(s.n) * 2 * 12);
  for (int e = 1; e <= s.n * s.n; ++e) {
    int nn = 0, nodes[4];
    vis_ConnectElemNode(s.c, e, &nn, nodes);
    const int tris[2][3] = {{nodes[0], nodes[1], nodes[2]}, {nodes[0], nodes[2], nodes[3]}};
    for (const auto& t : tris) {
      float v[3][3];
      for (int k = 0; k < 3; ++k) vis_ConnectCoords(s.c, 1, &t[k], v[k]);
      const float u[3] = {v[1][0] - v[0][0], v[1][1] - v[0][1], v[1][2] - v[0][2]};
      const float w[3] = {v[2][0] - v[0][0], v[2][1] - v[0][1], v[2][2] - v[0][2]};
      float nrm[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2],
                      u[0] * w[1] - u[1] * w[0]};
      const float len = std::sqrt(nrm[0] * nrm[0] + nrm[1] * nrm[1] + nrm[2] * nrm[2]);
      for (float& x : nrm) x = len > 0 ? x / len : 0;
      out.insert(out.end(), nrm, nrm + 3);
      for (auto& corner : v) out.insert(out.end(), corner, corner + 3);
    }
  }
  return out;
}

double WbNow()
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A floor's output: lines formatted by snprintf into a 64 KiB buffer, fwritten when it
// fills and at the end.
class WbFloorFile {
 public:
  explicit WbFloorFile(const std::string& path)
      : m_file(std::fopen(path.c_str(), "wb")), m_buf(1 << 16)
  {}
  ~WbFloorFile()
  {
    if (!m_file) return;
    std::fwrite(m_buf.data(), 1, m_at, m_file);
    std::fclose(m_file);
  }
  WbFloorFile(const WbFloorFile&) = delete;
  WbFloorFile& operator=(const WbFloorFile&) = delete;
  bool Open() const { return m_file != nullptr; }
  template <typename... Args>
  void Put(const char* format, Args... args)
  {
    if constexpr (sizeof...(args) == 0)
      m_at += size_t(std::snprintf(m_buf.data() + m_at, 512, "%s", format));
    else
      m_at += size_t(std::snprintf(m_buf.data() + m_at, 512, format, args...));
    if (m_at > m_buf.size() - 512) {
      std::fwrite(m_buf.data(), 1, m_at, m_file);
      m_at = 0;
    }
  }

 private:
  FILE* m_file;
  std::vector<char> m_buf;
  size_t m_at = 0;
};

// The ASCII floor: the same numbers formatted by snprintf into a buffer, fwritten.
void WbAsciiFloor(const std::vector<float>& facets, const std::string& path)
{
  WbFloorFile out(path);
  if (!out.Open()) return;
  out.Put("solid ascii\n");
  for (size_t q = 0; q < facets.size(); q += 12) {
    const float* x = &facets[q];
    out.Put(" facet normal %f %f %f\n  outer loop\n", x[0], x[1], x[2]);
    for (int k = 1; k <= 3; ++k)
      out.Put("   vertex %e %e %e\n", x[3 * k], x[3 * k + 1], x[3 * k + 2]);
    out.Put("  endloop\n endfacet\n");
  }
  out.Put("endsolid\n");
}

// The binary floor: the file's bytes, made beforehand, fwritten.
void WbBinaryFloor(const std::vector<char>& bytes, const std::string& path)
{
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

std::vector<char> WbBinaryBytes(const std::vector<float>& facets)
{
  const uint32_t count = uint32_t(facets.size() / 12);
  std::vector<char> bytes(84 + size_t(count) * 50, 0);
  std::memcpy(bytes.data() + 80, &count, 4);
  for (uint32_t q = 0; q < count; ++q)
    std::memcpy(bytes.data() + 84 + size_t(q) * 50, &facets[size_t(q) * 12], 48);
  return bytes;
}

// The counters every row reports: the writer's and the floor's time a write and MB/s,
// the writer's time over the floor's, and the most heap one write held.
void WbReport(benchmark::State& state, double writer, double floor, const std::string& path,
              const std::string& floorPath, size_t heap)
{
  const double n = double(state.iterations());
  state.counters["floor_ms"] = 1e3 * floor / n;
  state.counters["writer_ms"] = 1e3 * writer / n;
  state.counters["x_floor"] = writer / floor;
  state.counters["MB_per_s"] = double(benchfloor::FloorFileSize(path)) / 1e6 * n / writer;
  state.counters["floor_MB_per_s"] = double(benchfloor::FloorFileSize(floorPath)) / 1e6 * n / floor;
  state.counters["heap_peak_bytes"] = double(heap);
}

// The rows' loop: the floor, then the writer, timed back to back in every iteration (the
// writer's file removed beforehand, untimed, so that a writer appending starts afresh),
// with the heap the writer holds counted; then the counters.
template <typename Floor, typename Write>
void WbRun(benchmark::State& state, Floor floor, Write write, const std::string& path,
           const std::string& floorPath)
{
  double writer = 0, floors = 0;
  for (auto _ : state) {
    double t0 = WbNow();
    floor();
    floors += WbNow() - t0;
    std::remove(path.c_str());
    WbCount(true);
    t0 = WbNow();
    write();
    const double t = WbNow() - t0;
    WbCount(false);
    writer += t;
    state.SetIterationTime(t);
  }
  WbReport(state, writer, floors, path, floorPath, size_t(g_wbPeak));
}

void BM_StlWrite(benchmark::State& state)
{
  const int form = int(state.range(0));
  WbSurface& s = WbSurfaceOf(int(state.range(1)));
  const std::vector<float> facets = WbFacets(s);
  const std::vector<char> bytes = form == 12 ? WbBinaryBytes(facets) : std::vector<char>();
  const std::string path = benchscratch::Path("writers.stl");
  const std::string floorPath = benchscratch::Path("writers-floor.stl");
  WbRun(
      state,
      [&] {
        if (form == 11)
          WbAsciiFloor(facets, floorPath);
        else
          WbBinaryFloor(bytes, floorPath);
      },
      [&] {
        vis_STLFwt* w = vis_STLFwtBegin();
        vis_STLFwtSetParami(w, form);
        vis_STLFwtWriteModel(w, s.model, path.c_str());
        vis_STLFwtError(w);
        vis_STLFwtEnd(w);
      },
      path, floorPath);
  state.counters["ratio"] = 1.0 / state.counters["x_floor"];
  state.counters["facets"] = double(facets.size() / 12);
}
BENCHMARK(BM_StlWrite)
    ->ArgNames({"form", "cells"})
    ->Args({11, 500})
    ->Args({11, 1000})
    ->Args({12, 500})
    ->Args({12, 1000})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// A block of cells^3 hexahedra with user ids from 1, in a model.
struct WbBlock : WbModel {
  int cells;
  std::vector<float> xyz;
  std::vector<int> hexes;
  explicit WbBlock(int n) : cells(n)
  {
    benchhex::Coordinates(n, &xyz);
    benchhex::Connectivity(n, &hexes);
    const int nodes = int(xyz.size() / 3), elems = int(hexes.size() / 8);
    vis_ConnectPre(c, 4);
    vis_ConnectDef(c, nodes, elems);
    for (int i = 1; i <= nodes; ++i) {
      const double p[3] = {xyz[size_t(i - 1) * 3], xyz[size_t(i - 1) * 3 + 1],
                           xyz[size_t(i - 1) * 3 + 2]};
      vis_ConnectSetCoordsdv(c, i, p);
    }
    for (int e = 1; e <= elems; ++e) {
      int hex[8];
      for (int k = 0; k < 8; ++k) hex[k] = hexes[size_t(e - 1) * 8 + size_t(k)] + 1;
      vis_ConnectSetTopology(c, e, 7, 0, 0, 0);
      vis_ConnectSetElemNode(c, e, hex);
      vis_ConnectSetElemAssoc(c, 2, e, 1);
    }
    vis_ModelSetObject(model, 2080, c);
  }
};

WbBlock& WbBlockOf(int cells)
{
  static WbBlock quarter(63), whole(100);
  return cells == 63 ? quarter : whole;
}

// The deck floor: coordinates "%23.15E", ids "%8d", fwritten through a buffer.
void WbDeckFloor(const WbBlock& b, const std::string& path)
{
  WbFloorFile out(path);
  if (!out.Open()) return;
  const size_t nodes = b.xyz.size() / 3, elems = b.hexes.size() / 8;
  for (size_t i = 0; i < nodes; ++i) {
    const float* p = &b.xyz[i * 3];
    out.Put("GRID*   %8d%23.15E%23.15E%23.15E\n", int(i + 1), double(p[0]), double(p[1]),
            double(p[2]));
  }
  for (size_t e = 0; e < elems; ++e) {
    const int* h = &b.hexes[e * 8];
    out.Put("CHEXA   %8d%8d%8d%8d%8d%8d%8d%8d\n        %8d%8d\n", int(e + 1), 1, h[0] + 1, h[1] + 1,
            h[2] + 1, h[3] + 1, h[4] + 1, h[5] + 1, h[6] + 1, h[7] + 1);
  }
}

// The universal-file floor: the lines of datasets 2411 and 2412, "%10d" and "%23.15E".
void WbUnvFloor(const WbBlock& b, const std::string& path)
{
  WbFloorFile out(path);
  if (!out.Open()) return;
  const size_t nodes = b.xyz.size() / 3, elems = b.hexes.size() / 8;
  out.Put("    -1\n  2411\n");
  for (size_t i = 0; i < nodes; ++i) {
    const float* p = &b.xyz[i * 3];
    out.Put("%10d%10d%10d%10d\n%23.15E%23.15E%23.15E\n", int(i + 1), 0, 0, 0, double(p[0]),
            double(p[1]), double(p[2]));
  }
  out.Put("    -1\n    -1\n  2412\n");
  for (size_t e = 0; e < elems; ++e) {
    const int* h = &b.hexes[e * 8];
    out.Put("%10d%10d%10d%10d%10d%10d\n%10d%10d%10d%10d%10d%10d%10d%10d\n", int(e + 1), 115, 1, 0,
            1, 8, h[0] + 1, h[1] + 1, h[2] + 1, h[3] + 1, h[4] + 1, h[5] + 1, h[6] + 1, h[7] + 1);
  }
  out.Put("    -1\n");
}

// The neutral-file floor: node and element packets, "%8d" and "%23.15E".
void WbPatFloor(const WbBlock& b, const std::string& path)
{
  WbFloorFile out(path);
  if (!out.Open()) return;
  const size_t nodes = b.xyz.size() / 3, elems = b.hexes.size() / 8;
  for (size_t i = 0; i < nodes; ++i) {
    const float* p = &b.xyz[i * 3];
    out.Put("%2d%8d%8d%8d%8d%8d%8d%8d%8d\n%23.15E%23.15E%23.15E\n1G%8d%8d%8d  000000\n", 1,
            int(i + 1), 0, 2, 0, 0, 0, 0, 0, double(p[0]), double(p[1]), double(p[2]), 6, 0, 0);
  }
  for (size_t e = 0; e < elems; ++e) {
    const int* h = &b.hexes[e * 8];
    out.Put(
        "%2d%8d%8d%8d%8d%8d%8d%8d%8d\n%8d%8d%8d%8d%23.15E%23.15E%23.15E\n"
        "%8d%8d%8d%8d%8d%8d%8d%8d\n",
        2, int(e + 1), 8, 2, 0, 0, 0, 0, 0, 8, 0, 1, 0, 0.0, 0.0, 0.0, h[0] + 1, h[1] + 1, h[2] + 1,
        h[3] + 1, h[4] + 1, h[5] + 1, h[6] + 1, h[7] + 1);
  }
}

// One model writer against its floor on a block: 18 NASTRAN, 14 universal file, 20 Patran.
void BM_BlockWrite(benchmark::State& state)
{
  const int type = int(state.range(0));
  WbBlock& b = WbBlockOf(int(state.range(1)));
  const std::string path = benchscratch::Path(type == 18   ? "writers.bdf"
                                              : type == 14 ? "writers.unv"
                                                           : "writers.neu");
  const std::string floorPath = benchscratch::Path("writers-floor.txt");
  WbRun(
      state,
      [&] {
        if (type == 18)
          WbDeckFloor(b, floorPath);
        else if (type == 14)
          WbUnvFloor(b, floorPath);
        else
          WbPatFloor(b, floorPath);
      },
      [&] {
        vis_ModelWrite(b.model, type, path.c_str());
        vis_ModelError(b.model);
      },
      path, floorPath);
  state.counters["elements"] = double(b.hexes.size() / 8);
}
// A displacement-like vector at every node of a block, on the block's grid function.
struct WbState {
  vis_State* state = vis_StateBegin();
  vis_RProp* rprop = vis_RPropBegin();
  std::vector<double> values;
  explicit WbState(WbBlock& b)
  {
    void* gf = nullptr;
    vis_ModelGetObject(b.model, 2070, &gf);
    const int n = int(b.xyz.size() / 3);
    vis_StatePre(state, 4);
    vis_StateSetObject(state, 2070, gf);
    vis_StateDef(state, n, 1, 0, 1);
    values.resize(size_t(n) * 3);
    for (int i = 0; i < n; ++i) {
      double* v = &values[size_t(i) * 3];
      for (int k = 0; k < 3; ++k) v[k] = 1e-3 * std::sin(0.37 * i + k);
      vis_StateSetDatadv(state, i + 1, v);
    }
    vis_RPropDef(rprop, 1, 0);
    vis_RPropSetType(rprop, 1);
  }
  ~WbState()
  {
    vis_RPropEnd(rprop);
    vis_StateEnd(state);
  }
};

WbState& WbStateOf(int cells)
{
  static WbState quarter(WbBlockOf(63)), whole(WbBlockOf(100));
  return cells == 63 ? quarter : whole;
}

void WbStateFloor(const WbState& s, const std::string& path)
{
  WbFloorFile out(path);
  if (!out.Open()) return;
  for (size_t i = 0; i < s.values.size() / 3; ++i) {
    const double* v = &s.values[i * 3];
    out.Put("%10d\n%23.15E%23.15E%23.15E\n", int(i + 1), v[0], v[1], v[2]);
  }
}

// A state written by a result-state writer against its floor: 14 dataset 2414, 20 Patran.
void BM_StateWrite(benchmark::State& state)
{
  const int type = int(state.range(0));
  WbState& s = WbStateOf(int(state.range(1)));
  const std::string path = benchscratch::Path(type == 14 ? "state.unv" : "state.dis");
  const std::string floorPath = benchscratch::Path("state-floor.txt");
  WbRun(
      state, [&] { WbStateFloor(s, floorPath); },
      [&] {
        if (type == 14) {
          vis_StateWrite(s.state, s.rprop, 14, path.c_str());
          vis_StateError(s.state);
        } else {
          vis_PatLwt* w = vis_PatLwtBegin();
          vis_PatLwtWriteState(w, s.state, s.rprop, path.c_str());
          vis_PatLwtError(w);
          vis_PatLwtEnd(w);
        }
      },
      path, floorPath);
  state.counters["nodes"] = double(s.values.size() / 3);
}
BENCHMARK(BM_StateWrite)
    ->ArgNames({"type", "cells"})
    ->Args({14, 63})
    ->Args({14, 100})
    ->Args({20, 63})
    ->Args({20, 100})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

BENCHMARK(BM_BlockWrite)
    ->ArgNames({"type", "cells"})
    ->Args({18, 63})
    ->Args({18, 100})
    ->Args({14, 63})
    ->Args({14, 100})
    ->Args({20, 63})
    ->Args({20, 100})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The NASTRAN rows' sizes: the quarter block and the whole, three writes each.
void WbNasSizes(benchmark::internal::Benchmark* b)
{
  b->ArgNames({"cells"})
      ->Arg(63)
      ->Arg(100)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->Iterations(3);
}

// The block's load case: a force at every grid point and a uniform pressure on face 1 of
// every hexahedron, in a table of its own that a row attaches to the block's model.
struct WbNasLoads {
  vis_LCase* lc = vis_LCaseBegin();
  vsy_HashTable* table = vsy_HashTableBegin();
  std::vector<double> forces, pressures;
  explicit WbNasLoads(WbBlock& b)
  {
    void* gf = nullptr;
    vis_ModelGetObject(b.model, 2070, &gf);
    vis_LCaseSetObject(lc, 2070, gf);
    vis_LCaseSetId(lc, 1);
    const int nodes = int(b.xyz.size() / 3), elems = int(b.hexes.size() / 8);
    forces.resize(size_t(nodes) * 3);
    for (int i = 0; i < nodes; ++i) {
      double v[6] = {std::sin(0.37 * i), std::cos(0.37 * i), 0.5, 0, 0, 0};
      for (int k = 0; k < 3; ++k) forces[size_t(i) * 3 + size_t(k)] = v[k];
      vis_LCaseSetConcdv(lc, i + 1, 1, v);
    }
    pressures.resize(size_t(elems));
    std::vector<double> face(96);
    for (int e = 0; e < elems; ++e) {
      pressures[size_t(e)] = 1.0 + 1e-3 * (e % 997);
      std::fill(face.begin(), face.end(), pressures[size_t(e)]);
      vis_LCaseSetDistdv(lc, 3, e + 1, 1, 2, face.data());
    }
    vsy_HashTableInsert(table, 1, lc);
  }
  ~WbNasLoads()
  {
    vsy_HashTableEnd(table);
    vis_LCaseEnd(lc);
  }
};

// Made when a row first asks for its size.
WbNasLoads& WbNasLoadsOf(int cells)
{
  static std::unique_ptr<WbNasLoads> made[2];
  std::unique_ptr<WbNasLoads>& at = made[cells == 63 ? 0 : 1];
  if (!at) at = std::make_unique<WbNasLoads>(WbBlockOf(cells));
  return *at;
}

// The loaded deck's floor: the deck's, then, in a file beside it, per force its ids and the magnitude and
// direction, per pressure its ids, the value and the face's two grids.
void WbNasLoadFloor(const WbBlock& b, const WbNasLoads& l, const std::string& path)
{
  WbDeckFloor(b, path);
  WbFloorFile out(path + ".loads");
  if (!out.Open()) return;
  for (size_t i = 0; i < l.forces.size() / 3; ++i) {
    const double* v = &l.forces[i * 3];
    const double m = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    out.Put("FORCE   %8d%8d%8d%23.15E%23.15E%23.15E%23.15E\n", 1, int(i + 1), 0, m, v[0] / m,
            v[1] / m, v[2] / m);
  }
  for (size_t e = 0; e < l.pressures.size(); ++e) {
    const int* h = &b.hexes[e * 8];
    out.Put("PLOAD4  %8d%8d%23.15E                        %8d%8d\n", 1, int(e + 1), l.pressures[e],
            h[0] + 1, h[2] + 1);
  }
}

// The block's deck with its load case, against the floor.
void BM_NasLoadWrite(benchmark::State& state)
{
  const int cells = int(state.range(0));
  WbBlock& b = WbBlockOf(cells);
  WbNasLoads& l = WbNasLoadsOf(cells);
  const std::string path = benchscratch::Path("loads.bdf");
  const std::string floorPath = benchscratch::Path("loads-floor.txt");
  vis_ModelSetHashTable(b.model, 2320, l.table);
  WbRun(
      state, [&] { WbNasLoadFloor(b, l, floorPath); },
      [&] {
        vis_ModelWrite(b.model, 18, path.c_str());
        vis_ModelError(b.model);
      },
      path, floorPath);
  vis_ModelSetHashTable(b.model, 2320, nullptr);
  // The floor's loads went to a file of their own: its size counts for the floor's rate.
  const std::string loadsPath = floorPath + ".loads";
  state.counters["floor_MB_per_s"] *=
      double(benchfloor::FloorFileSize(floorPath) + benchfloor::FloorFileSize(loadsPath)) /
      double(benchfloor::FloorFileSize(floorPath));
  std::remove(loadsPath.c_str());
  state.counters["forces"] = double(l.forces.size() / 3);
  state.counters["pressures"] = double(l.pressures.size());
}
BENCHMARK(BM_NasLoadWrite)->Apply(WbNasSizes);

// The vector state's FORCE* cards as the floor formats them.
void WbNasStateFloor(const WbState& s, const std::string& path)
{
  WbFloorFile out(path);
  if (!out.Open()) return;
  out.Put("BEGIN BULK\n$          Node vector, Displacement\n");
  for (size_t i = 0; i < s.values.size() / 3; ++i) {
    const double* v = &s.values[i * 3];
    out.Put("FORCE*  %16d%16d%16d%16f\n*       %23.15E%23.15E%23.15E\n", 1, int(i + 1), 0, 1.0,
            v[0], v[1], v[2]);
  }
  out.Put("ENDDATA\n");
}

// The vector state added to a deck of two lines, made afresh before every write
// (untimed), by a fresh writer as the file library does.
void BM_NasStateWrite(benchmark::State& state)
{
  WbState& s = WbStateOf(int(state.range(0)));
  const std::string path = benchscratch::Path("state.bdf");
  const std::string floorPath = benchscratch::Path("state-floor.bdf");
  double writer = 0, floors = 0;
  for (auto _ : state) {
    double t0 = WbNow();
    WbNasStateFloor(s, floorPath);
    floors += WbNow() - t0;
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
      std::fputs("BEGIN BULK\nENDDATA\n", f);
      std::fclose(f);
    }
    WbCount(true);
    t0 = WbNow();
    vis_NASFwt* w = vis_NASFwtBegin();
    vis_NASFwtWriteState(w, s.rprop, s.state, path.c_str());
    vis_NASFwtError(w);
    vis_NASFwtEnd(w);
    const double t = WbNow() - t0;
    WbCount(false);
    writer += t;
    state.SetIterationTime(t);
  }
  WbReport(state, writer, floors, path, floorPath, size_t(g_wbPeak));
  state.counters["nodes"] = double(s.values.size() / 3);
}
BENCHMARK(BM_NasStateWrite)->Apply(WbNasSizes);

}  // namespace
