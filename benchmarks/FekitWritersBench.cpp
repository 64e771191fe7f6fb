// The model writers against the plainest code that writes the same file in the same run
// (the floor), timed back to back in every iteration so that a shared machine's swings
// fall on both alike.
// - ASCII STL of a 1,000 x 1,000 quadrilateral surface (2,000,000 facets): the floor
//   formats the same numbers (normals and vertices, worked out beforehand) with snprintf
//   "%f" and "%e" into a buffer and fwrites it. Target: x_floor = writer / floor <= 1.5.
// - binary STL of the same surface: the floor fwrites the file's bytes, made beforehand.
//   Target: the writer's MB/s at least 0.3 of the floor's (ratio = floor / writer >= 0.3).
// Every row reports the kit's and the standard library's allocations during one write
// (heap_bytes) at a quarter and at the whole size: a writer's heap use does not grow with
// the model.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "BenchReadFloor.h"
#include "BenchScratch.h"
#include "vis/vis_Connect.h"
#include "vis/vis_Model.h"
#include "vsy/vsy_Mem.h"
#include "writers/vis_STLFwt.h"

// Bytes asked of the heap while counting is on, through the kit's allocator or new.
namespace {
bool g_wbCounting = false;
size_t g_wbHeapBytes = 0;
}  // namespace

void* operator new(size_t size)
{
  if (g_wbCounting) g_wbHeapBytes += size;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept
{
  std::free(p);
}
void operator delete(void* p, size_t) noexcept
{
  std::free(p);
}

namespace {

void* WbMalloc(size_t size)
{
  if (g_wbCounting) g_wbHeapBytes += size;
  return std::malloc(size);
}

void* WbRealloc(void* p, size_t size)
{
  if (g_wbCounting) g_wbHeapBytes += size;
  return std::realloc(p, size);
}

// A square surface of n x n unit quadrilaterals in z = 0, slightly warped so that the
// normals are not all the same text.
struct WbSurface {
  int n;
  vis_Connect* c = vis_ConnectBegin();
  vis_Model* model = vis_ModelBegin();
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
  ~WbSurface()
  {
    vis_ModelEnd(model);
    vis_ConnectEnd(c);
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

// The ASCII floor: the same numbers formatted by snprintf into a buffer, fwritten.
void WbAsciiFloor(const std::vector<float>& facets, const std::string& path)
{
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return;
  std::vector<char> buf(1 << 16);
  size_t at = 0;
  const auto put = [&](int n) {
    at += size_t(n);
    if (at > buf.size() - 512) {
      std::fwrite(buf.data(), 1, at, f);
      at = 0;
    }
  };
  put(std::snprintf(buf.data() + at, 512, "solid ascii\n"));
  for (size_t q = 0; q < facets.size(); q += 12) {
    const float* x = &facets[q];
    put(std::snprintf(buf.data() + at, 512, " facet normal %f %f %f\n  outer loop\n", x[0], x[1],
                      x[2]));
    for (int k = 1; k <= 3; ++k)
      put(std::snprintf(buf.data() + at, 512, "   vertex %e %e %e\n", x[3 * k], x[3 * k + 1],
                        x[3 * k + 2]));
    put(std::snprintf(buf.data() + at, 512, "  endloop\n endfacet\n"));
  }
  put(std::snprintf(buf.data() + at, 512, "endsolid\n"));
  std::fwrite(buf.data(), 1, at, f);
  std::fclose(f);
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

// One write by the kit's STL writer; the heap bytes it asked for.
size_t WbWrite(WbSurface& s, int form, const std::string& path)
{
  vsy_MemSetFunc(WbMalloc, WbRealloc, std::free);
  g_wbHeapBytes = 0;
  g_wbCounting = true;
  vis_STLFwt* w = vis_STLFwtBegin();
  vis_STLFwtSetParami(w, form);
  vis_STLFwtWriteModel(w, s.model, path.c_str());
  vis_STLFwtError(w);
  vis_STLFwtEnd(w);
  g_wbCounting = false;
  vsy_MemSetFunc(nullptr, nullptr, nullptr);
  return g_wbHeapBytes;
}

void BM_StlWrite(benchmark::State& state)
{
  const int form = int(state.range(0));
  WbSurface& s = WbSurfaceOf(int(state.range(1)));
  const std::vector<float> facets = WbFacets(s);
  const std::vector<char> bytes = form == 12 ? WbBinaryBytes(facets) : std::vector<char>();
  const std::string path = benchscratch::Path("writers.stl");
  const std::string floorPath = benchscratch::Path("writers-floor.stl");
  double writer = 0, floor = 0;
  size_t heap = 0;
  for (auto _ : state) {
    double t0 = WbNow();
    if (form == 11)
      WbAsciiFloor(facets, floorPath);
    else
      WbBinaryFloor(bytes, floorPath);
    floor += WbNow() - t0;
    t0 = WbNow();
    heap = WbWrite(s, form, path);
    const double t = WbNow() - t0;
    writer += t;
    state.SetIterationTime(t);
  }
  const double n = double(state.iterations());
  const double mb = double(benchfloor::FloorFileSize(path)) / 1e6;
  state.counters["floor_ms"] = 1e3 * floor / n;
  state.counters["writer_ms"] = 1e3 * writer / n;
  state.counters["x_floor"] = writer / floor;
  state.counters["ratio"] = floor / writer;
  state.counters["MB_per_s"] = mb * n / writer;
  state.counters["floor_MB_per_s"] = double(benchfloor::FloorFileSize(floorPath)) / 1e6 * n / floor;
  state.counters["heap_bytes"] = double(heap);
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

}  // namespace
