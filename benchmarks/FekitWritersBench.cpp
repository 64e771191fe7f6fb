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
// - the Fluent case writer on the same block, every hexahedron a cell: Init's internal
//   mesh (its first half) against vis_ConnectKernel over a copy of the model's mesh, and
//   Init's zones (its second half) and the whole Init against vis_ConnectKernel plus
//   vis_ConnectFaceGroup over a copy (the adjacency and the faces it cannot do without).
//   Target: x_floor <= 3, with the heap per cell reported; the copy of the mesh is timed as
//   well (copy_ms, x_copy_and_floor), since the internal mesh is a second mesh of that
//   size. WriteModel of the case: the floor formats the same numbers, faces and cells "%x"
//   and coordinates "%16.9e", with snprintf and fwrites them. Target: x_floor <= 2. The
//   whole case (Init, WriteModel, Term) against that floor: the ratio that compares with
//   the other writers'. Target: x_floor <= 2.5. (The zones match a linear mesh's faces by
//   their sorted corners, without the kit's adjacency and face group, so Init's second
//   half runs well under the floor of those two.)
// - an LS-DYNA keyword deck of a 1,000 x 1,000 shell surface (1,002,001 nodes, 1,000,000
//   shells): the floor formats the coordinates with snprintf "%23.15E" (the source of the
//   deck's short real text) and the ids with "%8d", a line a node and a line a shell, and
//   fwrites them. Target: x_floor <= 3.
// - an ANSYS command file of the same block (N and EN lines): the floor formats the
//   coordinates with snprintf "%16.9E" and the ids with "%d", a line a node and one an
//   element, and fwrites them. Target: x_floor <= 3. Beside it, the same file with a node
//   component and an element component of every node and element (in an order that no run
//   shortens: "%10d" eight to a line in the floor), and with a load case of a force at
//   every node and a pressure on a face of every element (the floor "%16.9E" and "%d" in
//   the F and SFE lines). Target: x_floor <= 3 for both.
// - STL (both forms) and OBJ of a 1,000 x 1,000 quadrilateral surface and of the boundary
//   of a 100^3 hexahedron block, against a floor that formats what the file holds, with
//   the model's own heap beside the writer's. Target: x_floor <= 1.5 (ASCII STL, OBJ),
//   ratio >= 0.3 (binary STL), x_model <= 2.
// Every row reports the most heap one write holds at a time (heap_peak_bytes, the kit's
// allocator and new) at a quarter and at the whole size: a writer's heap use does not grow
// with the model.
#include <benchmark/benchmark.h>

#include <algorithm>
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
#include "BenchKitHexBlock.h"
#include "BenchReadFloor.h"
#include "BenchScratch.h"
#include "vis/vis_Connect.h"
#include "vis/vis_EProp.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_LCase.h"
#include "vis/vis_MProp.h"
#include "vis/vis_Model.h"
#include "vis/vis_RProp.h"
#include "vis/vis_SProp.h"
#include "vis/vis_State.h"
#include "vis/vis_TCurve.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_List.h"
#include "vsy/vsy_Mem.h"
#include "vis/vis_Group.h"
#include "writers/vis_FLUENTLwt.h"
#include "writers/vis_FLUENTLwt_p.h"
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
    benchkithex::FillArrays(c, xyz, hexes);
    vis_ModelSetObject(model, 2080, c);
  }
};

WbBlock& WbBlockOf(int cells)
{
  static WbBlock quarter(63), whole(100);
  return cells == 63 ? quarter : whole;
}

// The facet writers on a surface of 1,000 x 1,000 quadrilaterals (mesh 0) and on a block of
// 100^3 hexahedra (mesh 1, its boundary faces written), each mesh built once with the heap
// it takes counted: the model's own size (model_bytes). The writer's heap at its most
// (heap_peak_bytes) over that size is x_model. Target: x_model <= 2. The floors format what
// the writer's file holds, taken from a write made beforehand: the ASCII STL floor the
// facets' numbers as BM_StlWrite's, the binary one the file's bytes, the OBJ floor every
// node "v %e %e %e" and every face "f" with its nodes "%d".
struct WbFacetMesh {
  std::unique_ptr<WbSurface> surface;
  std::unique_ptr<WbBlock> block;
  vis_Model* model = nullptr;
  vis_Connect* connect = nullptr;
  size_t bytes = 0;
};

WbFacetMesh& WbFacetMeshOf(int kind)
{
  static WbFacetMesh meshes[2];
  WbFacetMesh& m = meshes[kind];
  if (m.model) return m;
  WbCount(true);
  if (kind == 0) {
    m.surface = std::make_unique<WbSurface>(1000);
    m.model = m.surface->model, m.connect = m.surface->c;
    m.bytes = size_t(g_wbLive);
  } else {
    m.block = std::make_unique<WbBlock>(100);
    m.model = m.block->model, m.connect = m.block->c;
    // The plain arrays the block keeps beside its model are not the model's.
    m.bytes = size_t(g_wbLive) - (m.block->xyz.capacity() + m.block->hexes.capacity()) * 4;
  }
  WbCount(false);
  return m;
}

void WbFacetWrite(vis_Model* model, int form, const std::string& path)
{
  if (form == 41) {
    vis_OBJFwt* w = vis_OBJFwtBegin();
    vis_OBJFwtWriteModel(w, model, path.c_str());
    vis_OBJFwtError(w);
    vis_OBJFwtEnd(w);
    return;
  }
  vis_STLFwt* w = vis_STLFwtBegin();
  vis_STLFwtSetParami(w, form);
  vis_STLFwtWriteModel(w, model, path.c_str());
  vis_STLFwtError(w);
  vis_STLFwtEnd(w);
}

// The OBJ floor: the nodes' coordinates and the faces' nodes of a file the writer wrote.
void WbObjFloor(const std::vector<float>& xyz, const std::vector<std::vector<int>>& faces,
                const std::string& path)
{
  WbFloorFile out(path);
  if (!out.Open()) return;
  out.Put("# vertices\n");
  for (size_t i = 0; i < xyz.size(); i += 3)
    out.Put("v %e %e %e\n", double(xyz[i]), double(xyz[i + 1]), double(xyz[i + 2]));
  out.Put("# faces\n");
  for (const std::vector<int>& f : faces) {
    out.Put("f");
    for (int node : f) out.Put(" %d", node);
    out.Put("\n");
  }
}

void BM_FacetWrite(benchmark::State& state)
{
  const int form = int(state.range(0));
  WbFacetMesh& m = WbFacetMeshOf(int(state.range(1)));
  const std::string path = benchscratch::Path(form == 41 ? "facets.obj" : "facets.stl");
  const std::string floorPath = benchscratch::Path("facets-floor.txt");
  // What the floor writes, from a write made beforehand.
  std::vector<char> bytes;
  std::vector<float> facets, xyz;
  std::vector<std::vector<int>> faces;
  if (form == 41) {
    WbFacetWrite(m.model, 41, path);
    int numnodes = 0;
    vis_ConnectNumber(m.connect, SYS_NODE, &numnodes);
    xyz.resize(size_t(numnodes) * 3);
    for (int i = 1; i <= numnodes; ++i)
      vis_ConnectCoords(m.connect, 1, &i, &xyz[size_t(i - 1) * 3]);
    FILE* f = std::fopen(path.c_str(), "r");
    char line[512];
    while (f && std::fgets(line, sizeof line, f)) {
      if (line[0] != 'f') continue;
      std::vector<int> face;
      char* at = line + 1;
      for (char* end = at;; at = end) {
        const long node = std::strtol(at, &end, 10);
        if (end == at) break;
        face.push_back(int(node));
      }
      faces.push_back(face);
    }
    if (f) std::fclose(f);
  } else {
    WbFacetWrite(m.model, 12, path);
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f) {
      std::fseek(f, 0, SEEK_END);
      bytes.resize(size_t(std::ftell(f)));
      std::fseek(f, 0, SEEK_SET);
      bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
      std::fclose(f);
    }
    for (size_t at = 84; at + 50 <= bytes.size(); at += 50) {
      float v[12];
      std::memcpy(v, bytes.data() + at, 48);
      facets.insert(facets.end(), v, v + 12);
    }
  }
  WbRun(
      state,
      [&] {
        if (form == 41)
          WbObjFloor(xyz, faces, floorPath);
        else if (form == 11)
          WbAsciiFloor(facets, floorPath);
        else
          WbBinaryFloor(bytes, floorPath);
      },
      [&] { WbFacetWrite(m.model, form, path); }, path, floorPath);
  state.counters["model_bytes"] = double(m.bytes);
  state.counters["x_model"] = state.counters["heap_peak_bytes"] / double(m.bytes);
  state.counters["faces"] = double(form == 41 ? faces.size() : facets.size() / 12);
}
BENCHMARK(BM_FacetWrite)
    ->ArgNames({"form", "mesh"})
    ->Args({11, 0})
    ->Args({12, 0})
    ->Args({41, 0})
    ->Args({11, 1})
    ->Args({12, 1})
    ->Args({41, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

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
// The ANSYS floor's mesh: "N,%d,%16.9E,%16.9E,%16.9E" a node, "EN,%d,%d,...,%d" an element.
void WbAnsFloorMesh(const WbBlock& b, WbFloorFile& out)
{
  const size_t nodes = b.xyz.size() / 3, elems = b.hexes.size() / 8;
  for (size_t i = 0; i < nodes; ++i) {
    const float* p = &b.xyz[i * 3];
    out.Put("N,%d,%16.9E,%16.9E,%16.9E\n", int(i + 1), double(p[0]), double(p[1]), double(p[2]));
  }
  for (size_t e = 0; e < elems; ++e) {
    const int* h = &b.hexes[e * 8];
    out.Put("EN,%d,%d,%d,%d,%d,%d,%d,%d,%d\n", int(e + 1), h[0] + 1, h[1] + 1, h[2] + 1, h[3] + 1,
            h[4] + 1, h[5] + 1, h[6] + 1, h[7] + 1);
  }
}

// What the ANSYS rows add to a block: a node and an element component of every entity, in
// an order without runs of consecutive ids, and a load case of a force at every node and a
// pressure on the first face of every element, applied by one static step.
struct WbAnsExtras {
  std::vector<int> nodeOrder, elemOrder;
  std::vector<double> forces, pressures;
  vis_IdTran* nodeSet = vis_IdTranBegin();
  vis_IdTran* elemSet = vis_IdTranBegin();
  vis_LCase* lcase = vis_LCaseBegin();
  vis_SProp* step = vis_SPropBegin();
  vsy_HashTable* nodeSets = vsy_HashTableBegin();
  vsy_HashTable* elemSets = vsy_HashTableBegin();
  vsy_HashTable* lcases = vsy_HashTableBegin();
  vsy_List* steps = vsy_ListBegin();
  explicit WbAnsExtras(WbBlock& b)
  {
    const int nodes = int(b.xyz.size() / 3), elems = int(b.hexes.size() / 8);
    // Every third entity, then the ones between: no two neighbours in a row.
    for (int start : {0, 1, 2}) {
      for (int i = start; i < nodes; i += 3) nodeOrder.push_back(i + 1);
      for (int e = start; e < elems; e += 3) elemOrder.push_back(e + 1);
    }
    vis_IdTranDef(nodeSet, nodes);
    for (int k = 0; k < nodes; ++k) vis_IdTranSetId(nodeSet, k + 1, nodeOrder[size_t(k)]);
    vis_IdTranSetName(nodeSet, "ALLNODES");
    vis_IdTranDef(elemSet, elems);
    for (int k = 0; k < elems; ++k) vis_IdTranSetId(elemSet, k + 1, elemOrder[size_t(k)]);
    vis_IdTranSetName(elemSet, "ALLELEMS");
    vsy_HashTableInsert(nodeSets, 1, nodeSet);
    vsy_HashTableInsert(elemSets, 1, elemSet);

    void* gf = nullptr;
    vis_ModelGetObject(b.model, 2070, &gf);
    vis_LCaseSetObject(lcase, 2070, gf);
    vis_LCaseSetId(lcase, 1);
    forces.resize(size_t(nodes) * 3);
    for (int i = 0; i < nodes; ++i) {
      double* f = &forces[size_t(i) * 3];
      for (int k = 0; k < 3; ++k) f[k] = 1.0 + std::sin(0.37 * i + k);
      vis_LCaseSetConcdv(lcase, i + 1, 1, f);
    }
    pressures.resize(size_t(elems));
    for (int e = 0; e < elems; ++e) {
      pressures[size_t(e)] = 2.0 + std::cos(0.11 * e);
      const double face[4] = {pressures[size_t(e)], pressures[size_t(e)], pressures[size_t(e)],
                              pressures[size_t(e)]};
      vis_LCaseSetDistdv(lcase, 3, e + 1, 1, 2, face);
    }
    vsy_HashTableInsert(lcases, 1, lcase);
    vis_SPropDef(step, 1);
    vis_SPropSetValuei(step, 2, 1);
    vis_SPropSetValuei(step, 3, 1);
    vsy_ListInsert(steps, 1, step);
  }
  ~WbAnsExtras()
  {
    vsy_ListEnd(steps);
    vsy_HashTableEnd(lcases);
    vsy_HashTableEnd(elemSets);
    vsy_HashTableEnd(nodeSets);
    vis_SPropEnd(step);
    vis_LCaseEnd(lcase);
    vis_IdTranEnd(elemSet);
    vis_IdTranEnd(nodeSet);
  }
  WbAnsExtras(const WbAnsExtras&) = delete;
  WbAnsExtras& operator=(const WbAnsExtras&) = delete;
  // Puts the extras of a row into the block's model (0 mesh only, 1 components, 2 loads).
  void Attach(WbBlock& b, int what) const
  {
    vis_ModelSetHashTable(b.model, 2113, what == 1 ? nodeSets : nullptr);
    vis_ModelSetHashTable(b.model, 2114, what == 1 ? elemSets : nullptr);
    vis_ModelSetHashTable(b.model, 2320, what == 2 ? lcases : nullptr);
    vis_ModelSetList(b.model, 2280, what == 2 ? steps : nullptr);
  }
};

WbAnsExtras& WbAnsExtrasOf(int cells)
{
  static WbAnsExtras quarter(WbBlockOf(63)), whole(WbBlockOf(100));
  return cells == 63 ? quarter : whole;
}

// The component floor: the numbers "%10d", eight to a line, behind their header.
void WbAnsFloorSet(WbFloorFile& out, const char* header, const std::vector<int>& ids)
{
  out.Put(header, int(ids.size()));
  for (size_t k = 0; k < ids.size(); ++k)
    out.Put(k % 8 == 7 || k + 1 == ids.size() ? "%10d\n" : "%10d", ids[k]);
}

void WbAnsFloor(const WbBlock& b, const WbAnsExtras& x, int what, const std::string& path)
{
  WbFloorFile out(path);
  if (!out.Open()) return;
  WbAnsFloorMesh(b, out);
  if (what == 1) {
    WbAnsFloorSet(out, "CMBLOCK,ALLNODES,NODE,%d\n(8i10)\n", x.nodeOrder);
    WbAnsFloorSet(out, "CMBLOCK,ALLELEMS,ELEM,%d\n(8i10)\n", x.elemOrder);
  } else if (what == 2) {
    for (size_t i = 0; i < x.forces.size() / 3; ++i) {
      const double* f = &x.forces[i * 3];
      out.Put("F,%d,FX,%16.9E\nF,%d,FY,%16.9E\nF,%d,FZ,%16.9E\n", int(i + 1), f[0], int(i + 1),
              f[1], int(i + 1), f[2]);
    }
    for (size_t e = 0; e < x.pressures.size(); ++e)
      out.Put("SFE,%d,%d,PRES,0,%16.9E\n", int(e + 1), 1, x.pressures[e]);
  }
}

// The ANSYS command file of a block against its floor: what 0 the mesh, 1 with the
// components, 2 with the load case.
void BM_AnsysWrite(benchmark::State& state)
{
  const int what = int(state.range(0));
  WbBlock& b = WbBlockOf(int(state.range(1)));
  const WbAnsExtras& x = WbAnsExtrasOf(int(state.range(1)));
  x.Attach(b, what);
  const std::string path = benchscratch::Path("writers.cdb");
  const std::string floorPath = benchscratch::Path("writers-floor.txt");
  WbRun(
      state, [&] { WbAnsFloor(b, x, what, floorPath); },
      [&] {
        vis_ModelWrite(b.model, 22, path.c_str());
        vis_ModelError(b.model);
      },
      path, floorPath);
  x.Attach(b, 0);
  state.counters["elements"] = double(b.hexes.size() / 8);
}
BENCHMARK(BM_AnsysWrite)
    ->ArgNames({"what", "cells"})
    ->Args({0, 63})
    ->Args({0, 100})
    ->Args({1, 63})
    ->Args({1, 100})
    ->Args({2, 63})
    ->Args({2, 100})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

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

// ---- Fluent case writer ----

// The block with every hexahedron a cell (feature kind 1), as the Fluent writer takes them.
struct WbFluBlock : WbBlock {
  explicit WbFluBlock(int n) : WbBlock(n)
  {
    for (int e = 1; e <= int(hexes.size() / 8); ++e) vis_ConnectSetElemAssoc(c, 0, e, 1);
  }
};

WbFluBlock& WbFluBlockOf(int cells)
{
  if (cells == 63) {
    static WbFluBlock quarter(63);
    return quarter;
  }
  static WbFluBlock whole(100);
  return whole;
}

// The floors of Init: the adjacency of a fresh copy of the mesh (the copy timed apart, in
// *copy: what building a second mesh of the same size costs alone), and with faces the
// group of every face of the cells once. Returns the seconds the floor took.
double WbFluFloor(WbFluBlock& b, bool faces, double* copied)
{
  const double c0 = WbNow();
  vis_Connect* copy = vis_ConnectBegin();
  vis_ConnectCopy(copy, b.c);
  *copied += WbNow() - c0;
  int ne = 0;
  vis_ConnectNumber(copy, 4, &ne);
  const double t0 = WbNow();
  vis_ConnectKernel(copy, 0);
  if (faces) {
    vis_Group* cells = vis_GroupBegin();
    vis_Group* group = vis_GroupBegin();
    vis_GroupDef(cells, ne, 4, 0);
    vis_GroupDef(group, ne, 4, 3);
    for (int e = 1; e <= ne; ++e) vis_GroupSetIndex(cells, e, 1);
    vis_ConnectSetParami(copy, 27, 1);
    vis_ConnectFaceGroup(copy, 0, cells, group);
    int members = 0, count = 0;
    vis_GroupCount(group, &members, &count);
    benchmark::DoNotOptimize(count);
    vis_GroupEnd(group);
    vis_GroupEnd(cells);
  }
  const double t = WbNow() - t0;
  vis_ConnectEnd(copy);
  return t;
}

// Init of the Fluent case writer against its floor; part 0 the internal mesh, 1 the zones
// built on it, 2 the whole Init. Only the part named is timed and its heap counted.
void BM_FluentInit(benchmark::State& state)
{
  const int part = int(state.range(0));
  WbFluBlock& b = WbFluBlockOf(int(state.range(1)));
  double writer = 0, floors = 0, copies = 0;
  int cells = 0;
  for (auto _ : state) {
    floors += WbFluFloor(b, part != 0, &copies);
    vis_FLUENTLwt* w = vis_FLUENTLwtBegin();
    if (part == 1) vis_fluentlwt::InitMesh(w, b.model);
    WbCount(true);
    const double t0 = WbNow();
    if (part == 0)
      vis_fluentlwt::InitMesh(w, b.model);
    else if (part == 1)
      vis_fluentlwt::BuildZones(w);
    else
      vis_FLUENTLwtInit(w, b.model);
    const double t = WbNow() - t0;
    WbCount(false);
    writer += t;
    state.SetIterationTime(t);
    int nf = 0, nn = 0;
    vis_FLUENTLwtNumEntities(w, &cells, &nf, &nn);
    vis_FLUENTLwtError(w);
    vis_FLUENTLwtTerm(w);
    vis_FLUENTLwtEnd(w);
  }
  const double n = double(state.iterations());
  state.counters["floor_ms"] = 1e3 * floors / n;
  state.counters["writer_ms"] = 1e3 * writer / n;
  state.counters["x_floor"] = writer / floors;
  state.counters["copy_ms"] = 1e3 * copies / n;
  state.counters["x_copy_and_floor"] = writer / (floors + copies);
  state.counters["heap_peak_bytes"] = double(g_wbPeak);
  state.counters["heap_bytes_per_cell"] = double(g_wbPeak) / double(std::max(cells, 1));
  state.counters["cells"] = double(cells);
}

// A writer that ran Init on the block, and the numbers its case holds: the face lines'
// node and cell numbers and the coordinates, for the floor.
struct WbFluCase {
  vis_FLUENTLwt* w = vis_FLUENTLwtBegin();
  std::vector<int> faces;  // four nodes and two cells a face
  std::vector<double> xyz;
  int nc = 0, nf = 0, nn = 0;
  explicit WbFluCase(WbFluBlock& b)
  {
    vis_FLUENTLwtInit(w, b.model);
    vis_FLUENTLwtNumEntities(w, &nc, &nf, &nn);
    int zf = 0;
    vis_FLUENTLwtNumFaceZone(w, &zf);
    for (int z = 1; z <= zf; ++z) {
      int first = 0, last = 0, bc = 0, ft = 0;
      vis_FLUENTLwtFaceZoneParam(w, z, &first, &last, &bc, &ft);
      const size_t count = size_t(last - first + 1);
      std::vector<int> nodes(4 * count), c0(count), c1(count);
      vis_FLUENTLwtFaceZone(w, z, nodes.data(), c0.data(), c1.data());
      for (size_t k = 0; k < count; ++k) {
        faces.insert(faces.end(), nodes.begin() + long(4 * k), nodes.begin() + long(4 * k + 4));
        faces.push_back(c0[k]);
        faces.push_back(c1[k]);
      }
    }
    xyz.resize(size_t(nn) * 3);
    vis_FLUENTLwtCoordsdv(w, xyz.data());
  }
  ~WbFluCase()
  {
    vis_FLUENTLwtTerm(w);
    vis_FLUENTLwtEnd(w);
  }
};

void WbFluCaseFloor(const WbFluCase& k, const std::string& path)
{
  WbFloorFile out(path);
  if (!out.Open()) return;
  out.Put("(12 (0 1 %x 0))\n(13 (0 1 %x 0))\n(10 (0 1 %x 0 3))\n", k.nc, k.nf, k.nn);
  for (size_t f = 0; f < k.faces.size(); f += 6) {
    const int* v = &k.faces[f];
    out.Put("%x %x %x %x %x %x\n", v[0], v[1], v[2], v[3], v[4], v[5]);
  }
  for (size_t n = 0; n < k.xyz.size(); n += 3)
    out.Put("%16.9e %16.9e %16.9e\n", k.xyz[n], k.xyz[n + 1], k.xyz[n + 2]);
}

void BM_FluentWriteModel(benchmark::State& state)
{
  WbFluBlock& b = WbFluBlockOf(int(state.range(0)));
  const WbFluCase k(b);
  const std::string path = benchscratch::Path("writers.cas");
  const std::string floorPath = benchscratch::Path("writers-floor.cas");
  WbRun(
      state, [&] { WbFluCaseFloor(k, floorPath); },
      [&] {
        vis_FLUENTLwtWriteModel(k.w, b.model, path.c_str());
        vis_FLUENTLwtError(k.w);
      },
      path, floorPath);
  state.counters["cells"] = double(k.nc);
  state.counters["faces"] = double(k.nf);
}

// The whole case as a caller writes it, Init (zones and faces) through WriteModel and
// Term, against the same printf floor: the ratio that compares with the other writers'.
void BM_FluentCase(benchmark::State& state)
{
  WbFluBlock& b = WbFluBlockOf(int(state.range(0)));
  const WbFluCase k(b);
  const std::string path = benchscratch::Path("writers-whole.cas");
  const std::string floorPath = benchscratch::Path("writers-whole-floor.cas");
  WbRun(
      state, [&] { WbFluCaseFloor(k, floorPath); },
      [&] {
        vis_FLUENTLwt* w = vis_FLUENTLwtBegin();
        vis_FLUENTLwtInit(w, b.model);
        vis_FLUENTLwtWriteModel(w, b.model, path.c_str());
        vis_FLUENTLwtError(w);
        vis_FLUENTLwtTerm(w);
        vis_FLUENTLwtEnd(w);
      },
      path, floorPath);
  state.counters["cells"] = double(k.nc);
  state.counters["faces"] = double(k.nf);
}

BENCHMARK(BM_FluentInit)
    ->ArgNames({"part", "cells"})
    ->Args({0, 63})
    ->Args({0, 100})
    ->Args({1, 63})
    ->Args({1, 100})
    ->Args({2, 63})
    ->Args({2, 100})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

BENCHMARK(BM_FluentWriteModel)
    ->ArgNames({"cells"})
    ->Arg(63)
    ->Arg(100)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

BENCHMARK(BM_FluentCase)
    ->ArgNames({"cells"})
    ->Arg(63)
    ->Arg(100)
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

// Line and shell decks with their properties and a material: a chain of bars, CBAR by
// card name and oriented by the kit's default element frame (a PBAR), or a square of
// quadrilateral shells (a PSHELL), each element of property 1 and material 1. The floor is
// the first NASTRAN row's: coordinates "%23.15E", ids "%8d", the bars' vectors "%8.4f",
// a line a grid point and one an element.
struct WbLineDeck : WbModel {
  bool bars;
  std::vector<double> xyz;
  std::vector<int> nodes;  // two or four a element, 1-based
  vsy_HashTable* eprops = vsy_HashTableBegin();
  vsy_HashTable* mprops = vsy_HashTableBegin();
  vis_EProp* prop = vis_EPropBegin();
  vis_MProp* mat = vis_MPropBegin();
  WbLineDeck(bool bar, int count) : bars(bar)
  {
    const int side = bars ? 0 : int(std::lround(std::sqrt(double(count))));
    const int numnode = bars ? count + 1 : (side + 1) * (side + 1);
    const int numelem = bars ? count : side * side;
    for (int i = 0; i < numnode; ++i) {
      const double t = 0.001 * i;
      if (bars) {
        xyz.insert(xyz.end(), {t, 0.5 * std::sin(t), 0.5 * std::cos(t)});
      } else {
        const int a = i % (side + 1), b = i / (side + 1);
        xyz.insert(xyz.end(), {0.001 * a, 0.001 * b, 1e-4 * std::sin(0.01 * (a + 2 * b))});
      }
    }
    for (int e = 0; e < numelem; ++e) {
      if (bars) {
        nodes.insert(nodes.end(), {e + 1, e + 2});
      } else {
        const int a = 1 + e % side + (e / side) * (side + 1);
        nodes.insert(nodes.end(), {a, a + 1, a + 2 + side, a + 1 + side});
      }
    }
    vis_ConnectPre(c, 4);
    vis_ConnectDef(c, numnode, numelem);
    for (int i = 1; i <= numnode; ++i) {
      vis_ConnectSetCoordsdv(c, i, &xyz[size_t(i - 1) * 3]);
      vis_ConnectSetNodeAssoc(c, 0, i, 1);
    }
    const int per = bars ? 2 : 4;
    int name[2] = {0, 0};
    std::memcpy(name, "CBAR", 4);
    for (int e = 1; e <= numelem; ++e) {
      vis_ConnectSetTopology(c, e, bars ? 1 : 3, 0, 0, 0);
      vis_ConnectSetElemNode(c, e, &nodes[size_t(e - 1) * size_t(per)]);
      vis_ConnectSetElemAssoc(c, 0, e, bars ? 4 : 2);
      vis_ConnectSetElemAssoc(c, 2, e, 1);
      if (bars) {
        vis_ConnectSetElemAssoc(c, 31, e, name[0]);
        vis_ConnectSetElemAssoc(c, 32, e, name[1]);
      }
    }
    vis_EPropDef(prop, bars ? 4 : 2);
    vis_EPropSetId(prop, 1);
    vis_EPropSetValuei(prop, 0, 1);
    vis_EPropSetValued(prop, bars ? 14 : 7, bars ? 2.5 : 0.125);
    vsy_HashTableInsert(eprops, 1, prop);
    vis_MPropDef(mat, 0);
    vis_MPropSetId(mat, 1);
    vis_MPropSetValued(mat, 1, 2.1e5);
    vis_MPropSetValued(mat, 2, 0.3);
    vsy_HashTableInsert(mprops, 1, mat);
    vis_ModelSetObject(model, 2080, c);
    vis_ModelSetHashTable(model, 2300, eprops);
    vis_ModelSetHashTable(model, 2310, mprops);
  }
  ~WbLineDeck()
  {
    vis_EPropEnd(prop);
    vis_MPropEnd(mat);
    vsy_HashTableEnd(eprops);
    vsy_HashTableEnd(mprops);
  }
};

WbLineDeck& WbLineDeckOf(bool bars, int count)
{
  // Each made when a row first asks for it: a run of one row builds one model.
  if (bars && count == 250000) {
    static WbLineDeck barQuarter(true, 250000);
    return barQuarter;
  }
  if (bars) {
    static WbLineDeck barWhole(true, 1000000);
    return barWhole;
  }
  if (count == 250000) {
    static WbLineDeck shellQuarter(false, 250000);
    return shellQuarter;
  }
  static WbLineDeck shellWhole(false, 1000000);
  return shellWhole;
}

void WbLineDeckFloor(const WbLineDeck& d, const std::string& path)
{
  WbFloorFile out(path);
  if (!out.Open()) return;
  const size_t numnode = d.xyz.size() / 3;
  for (size_t i = 0; i < numnode; ++i)
    out.Put("GRID*   %8d%23.15E%23.15E%23.15E\n", int(i + 1), d.xyz[i * 3], d.xyz[i * 3 + 1],
            d.xyz[i * 3 + 2]);
  if (d.bars) {
    for (size_t e = 0; e < d.nodes.size() / 2; ++e)
      out.Put("CBAR    %8d%8d%8d%8d%8.4f%8.4f%8.4f\n", int(e + 1), 1, d.nodes[2 * e],
              d.nodes[2 * e + 1], 0.0, 1.0, 0.0);
    out.Put("PBAR    %8d%8d%8.4f\n", 1, 1, 2.5);
  } else {
    for (size_t e = 0; e < d.nodes.size() / 4; ++e)
      out.Put("CQUAD4  %8d%8d%8d%8d%8d%8d\n", int(e + 1), 1, d.nodes[4 * e], d.nodes[4 * e + 1],
              d.nodes[4 * e + 2], d.nodes[4 * e + 3]);
    out.Put("PSHELL  %8d%8d%8.4f\n", 1, 1, 0.125);
  }
  out.Put("MAT1*   %16d%16.8E%16s%16.8E\n", 1, 2.1e5, " ", 0.3);
}

// 1M CBAR or 1M CQUAD4 with their property and material against the deck floor.
void BM_NasLineDeckWrite(benchmark::State& state)
{
  const bool bars = state.range(0) == 1;
  WbLineDeck& d = WbLineDeckOf(bars, int(state.range(1)));
  const std::string path = benchscratch::Path("writers-lines.bdf");
  const std::string floorPath = benchscratch::Path("writers-lines-floor.txt");
  WbRun(
      state, [&] { WbLineDeckFloor(d, floorPath); },
      [&] {
        vis_ModelWrite(d.model, 18, path.c_str());
        vis_ModelError(d.model);
      },
      path, floorPath);
  state.counters["elements"] = double(d.nodes.size() / (bars ? 2 : 4));
}
BENCHMARK(BM_NasLineDeckWrite)
    ->ArgNames({"bars", "elements"})
    ->Args({1, 250000})
    ->Args({1, 1000000})
    ->Args({0, 250000})
    ->Args({0, 1000000})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// ---- Abaqus input deck ----
// - the block as a deck of C3D8 (1,030,301 nodes, 1,000,000 elements): the floor formats
//   the coordinates with snprintf "%23.15E" and the ids with "%d", a line a node and a line
//   an element, and fwrites them. Target: x_floor <= 3.
// - the same deck with a node set and an element set of every node and element but the
//   first (1,030,300 and 999,999 members, neither of them the deck's all-nodes set or a
//   property's ELSET): the floor adds the members as "%d," eight a line. Target: x_floor <= 3.
// - a material of five options tabulated at 1,000 temperatures (and at 100): the floor
//   formats the same values and temperatures with snprintf "%23.15E", a line a point.
//   Target: x_floor <= 3.

// The block with continuum-solid elements (the deck writer leaves out elements of no kind)
// and, when sets is set, the two large sets.
struct WbAbaBlock : WbBlock {
  std::vector<vis_IdTran*> sets;
  WbAbaBlock(int n, bool withSets) : WbBlock(n)
  {
    const int nodes = int(xyz.size() / 3), elems = int(hexes.size() / 8);
    for (int e = 1; e <= elems; ++e) vis_ConnectSetElemAssoc(c, 0, e, 1);
    if (!withSets) return;
    for (int table : {2113, 2114}) {
      vis_IdTran* t = vis_IdTranBegin();
      const int count = table == 2113 ? nodes : elems;
      vis_IdTranDef(t, count - 1);
      vis_IdTranSetEntType(t, table == 2113 ? 1 : 4, 0);
      for (int k = 2; k <= count; ++k) vis_IdTranSetId(t, k - 1, k);
      vis_IdTranSetName(t, table == 2113 ? "ALMOST_ALL_NODES" : "ALMOST_ALL_ELEMENTS");
      vsy_HashTable* h = vsy_HashTableBegin();
      vsy_HashTableInsert(h, 1, t);
      vis_ModelSetHashTable(model, table, h);
      sets.push_back(t);
    }
  }
  ~WbAbaBlock()
  {
    for (int table : {2113, 2114}) {
      vsy_HashTable* h = nullptr;
      vis_ModelGetHashTable(model, table, &h);
      if (h) vsy_HashTableEnd(h);
    }
    for (vis_IdTran* t : sets) vis_IdTranEnd(t);
  }
  WbAbaBlock(const WbAbaBlock&) = delete;
  WbAbaBlock& operator=(const WbAbaBlock&) = delete;
};

WbAbaBlock& WbAbaBlockOf(int cells, bool withSets)
{
  if (withSets) {
    static WbAbaBlock quarter(63, true), whole(100, true);
    return cells == 63 ? quarter : whole;
  }
  static WbAbaBlock quarter(63, false), whole(100, false);
  return cells == 63 ? quarter : whole;
}

// The input-deck floor: node lines "%d,%23.15E,%23.15E,%23.15E", element lines of "%d"
// ids, and the set members "%d," eight a line.
void WbAbaDeckFloor(const WbAbaBlock& b, const std::string& path)
{
  WbFloorFile out(path);
  if (!out.Open()) return;
  const size_t nodes = b.xyz.size() / 3, elems = b.hexes.size() / 8;
  out.Put("*NODE, NSET=NALL\n");
  for (size_t i = 0; i < nodes; ++i) {
    const float* p = &b.xyz[i * 3];
    out.Put("%d,%23.15E,%23.15E,%23.15E\n", int(i + 1), double(p[0]), double(p[1]), double(p[2]));
  }
  out.Put("*ELEMENT, TYPE=C3D8, ELSET=PID1\n");
  for (size_t e = 0; e < elems; ++e) {
    const int* h = &b.hexes[e * 8];
    out.Put("%d, %d, %d, %d, %d, %d, %d, %d, %d\n", int(e + 1), h[0] + 1, h[1] + 1, h[2] + 1,
            h[3] + 1, h[4] + 1, h[5] + 1, h[6] + 1, h[7] + 1);
  }
  if (b.sets.empty()) return;
  for (size_t count : {nodes, elems}) {
    out.Put("*NSET, NSET=SET\n");
    for (size_t k = 2; k <= count; ++k) out.Put((k - 1) % 8 == 0 ? "%d,\n" : "%d,", int(k));
    out.Put("\n");
  }
}

void BM_AbaqusDeckWrite(benchmark::State& state)
{
  const bool withSets = state.range(0) != 0;
  WbAbaBlock& b = WbAbaBlockOf(int(state.range(1)), withSets);
  const std::string path = benchscratch::Path("writers.inp");
  const std::string floorPath = benchscratch::Path("writers-floor.inp");
  WbRun(
      state, [&] { WbAbaDeckFloor(b, floorPath); },
      [&] {
        vis_ModelWrite(b.model, 13, path.c_str());
        vis_ModelError(b.model);
      },
      path, floorPath);
  state.counters["elements"] = double(b.hexes.size() / 8);
}
BENCHMARK(BM_AbaqusDeckWrite)
    ->ArgNames({"sets", "cells"})
    ->Args({0, 63})
    ->Args({0, 100})
    ->Args({1, 63})
    ->Args({1, 100})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// One hexahedron and one isotropic material whose modulus, ratio, expansion,
// conductivity, density and specific heat are curves over the same temperatures.
struct WbAbaMaterial : WbModel {
  std::vector<double> temps;
  std::vector<std::vector<double>> values;  // per value type of kTypes, per temperature
  std::vector<vis_TCurve*> curves;
  vis_MProp* mprop = vis_MPropBegin();
  vsy_HashTable* mprops = vsy_HashTableBegin();
  vsy_HashTable* tcurves = vsy_HashTableBegin();
  static constexpr int kTypes[6] = {1, 2, 4, 19, 0, 20};
  explicit WbAbaMaterial(int n)
  {
    vis_ConnectDef(c, 8, 1);
    for (int i = 1; i <= 8; ++i) {
      const double p[3] = {double(i & 1), double(i >> 1 & 1), double(i >> 2 & 1)};
      vis_ConnectSetCoordsdv(c, i, p);
    }
    const int hex[8] = {1, 2, 4, 3, 5, 6, 8, 7};
    vis_ConnectSetTopology(c, 1, 7, 0, 0, 0);
    vis_ConnectSetElemNode(c, 1, hex);
    vis_ConnectSetElemAssoc(c, 0, 1, 1);
    vis_ModelSetObject(model, 2080, c);
    vis_MPropDef(mprop, 0);
    for (int k = 0; k < n; ++k) temps.push_back(-50.0 + 1.37 * k);
    const double base[6] = {2.1e5, 0.3, 1.2e-5, 45.0, 7.85e-9, 460.0};
    for (int v = 0; v < 6; ++v) {
      std::vector<double> f;
      for (int k = 0; k < n; ++k) f.push_back(base[v] * (1.0 - 1e-4 * k + 1e-9 * k * k));
      vis_TCurve* curve = vis_TCurveBegin();
      vis_TCurveDef(curve, 0, 1);
      vis_TCurveSetPWLineardv(curve, n, temps.data(), f.data());
      vsy_HashTableInsert(tcurves, v + 1, curve);
      vis_MPropSetValueId(mprop, kTypes[v], v + 1);
      curves.push_back(curve);
      values.push_back(f);
    }
    vsy_HashTableInsert(mprops, 1, mprop);
    vis_ModelSetHashTable(model, 2310, mprops);
    vis_ModelSetHashTable(model, 2560, tcurves);
  }
  ~WbAbaMaterial()
  {
    for (vis_TCurve* curve : curves) vis_TCurveEnd(curve);
    vis_MPropEnd(mprop);
    vsy_HashTableEnd(mprops);
    vsy_HashTableEnd(tcurves);
  }
  WbAbaMaterial(const WbAbaMaterial&) = delete;
  WbAbaMaterial& operator=(const WbAbaMaterial&) = delete;
};

WbAbaMaterial& WbAbaMaterialOf(int temps)
{
  static WbAbaMaterial few(100), many(1000);
  return temps == 100 ? few : many;
}

// The material floor: a line a temperature per option, its values and the temperature in
// "%23.15E".
void WbAbaMaterialFloor(const WbAbaMaterial& m, const std::string& path)
{
  WbFloorFile out(path);
  if (!out.Open()) return;
  out.Put("*MATERIAL, NAME=MID1\n*ELASTIC, TYPE=ISOTROPIC\n");
  for (size_t k = 0; k < m.temps.size(); ++k)
    out.Put("%23.15E, %23.15E, %23.15E\n", m.values[0][k], m.values[1][k], m.temps[k]);
  for (size_t v = 2; v < 6; ++v) {
    out.Put("*OPTION\n");
    for (size_t k = 0; k < m.temps.size(); ++k)
      out.Put("%23.15E, %23.15E\n", m.values[v][k], m.temps[k]);
  }
}

void BM_AbaqusMaterialWrite(benchmark::State& state)
{
  WbAbaMaterial& m = WbAbaMaterialOf(int(state.range(0)));
  const std::string path = benchscratch::Path("material.inp");
  const std::string floorPath = benchscratch::Path("material-floor.inp");
  WbRun(
      state, [&] { WbAbaMaterialFloor(m, floorPath); },
      [&] {
        vis_ModelWrite(m.model, 13, path.c_str());
        vis_ModelError(m.model);
      },
      path, floorPath);
  state.counters["temperatures"] = double(m.temps.size());
}
BENCHMARK(BM_AbaqusMaterialWrite)
    ->ArgNames({"temps"})
    ->Args({100})
    ->Args({1000})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

// The surface as a model of shells (feature kind 2, property 1) with its coordinates and
// quadrilaterals kept for the floor.
struct WbShells : WbSurface {
  std::vector<double> xyz;
  std::vector<int> quads;
  explicit WbShells(int cells) : WbSurface(cells)
  {
    const int nodes = (n + 1) * (n + 1), elems = n * n;
    xyz.resize(3 * size_t(nodes));
    for (int i = 1; i <= nodes; ++i) vis_ConnectCoordsdv(c, 1, &i, &xyz[3 * size_t(i - 1)]);
    quads.resize(4 * size_t(elems));
    for (int e = 1; e <= elems; ++e) {
      int nn = 0;
      vis_ConnectElemNode(c, e, &nn, &quads[4 * size_t(e - 1)]);
      vis_ConnectSetElemAssoc(c, 0, e, 2);
      vis_ConnectSetElemAssoc(c, 2, e, 1);
    }
  }
};

WbShells& WbShellsOf(int cells)
{
  static WbShells quarter(500), whole(1000);
  return cells == 500 ? quarter : whole;
}

// The keyword-deck floor: a node card "%8d" and three "%23.15E", a shell card six "%8d".
void WbKeywordFloor(const WbShells& s, const std::string& path)
{
  WbFloorFile out(path);
  if (!out.Open()) return;
  out.Put("*KEYWORD\n*NODE\n");
  for (size_t i = 0; i < s.xyz.size() / 3; ++i)
    out.Put("%8d%23.15E%23.15E%23.15E\n", int(i + 1), s.xyz[3 * i], s.xyz[3 * i + 1],
            s.xyz[3 * i + 2]);
  out.Put("*ELEMENT_SHELL\n");
  for (size_t e = 0; e < s.quads.size() / 4; ++e) {
    const int* q = &s.quads[4 * e];
    out.Put("%8d%8d%8d%8d%8d%8d\n", int(e + 1), 1, q[0], q[1], q[2], q[3]);
  }
  out.Put("*END\n");
}

// The keyword deck (model write type 25) of a shell surface against its floor.
void BM_KeywordDeckWrite(benchmark::State& state)
{
  WbShells& s = WbShellsOf(int(state.range(0)));
  const std::string path = benchscratch::Path("writers.k");
  const std::string floorPath = benchscratch::Path("writers-floor.k");
  WbRun(
      state, [&] { WbKeywordFloor(s, floorPath); },
      [&] {
        vis_ModelWrite(s.model, 25, path.c_str());
        vis_ModelError(s.model);
      },
      path, floorPath);
  state.counters["nodes"] = double(s.xyz.size() / 3);
  state.counters["shells"] = double(s.quads.size() / 4);
}
BENCHMARK(BM_KeywordDeckWrite)
    ->ArgNames({"cells"})
    ->Arg(500)
    ->Arg(1000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// An input deck of a block of solid hexahedra with one step: a force at every node of
// the first million (one component each) and a pressure on the first face of every
// element. The floor formats the same nodes ("%d, %.9E"), elements ("%d" ids) and load
// lines ("%d, 1, %.9g" and "%d,P1, %.9g") with snprintf. Target: x_floor <= 3. The
// baseline is the same deck without its load step, written in the same run
// (x_mesh_deck = writer / mesh-only deck).
struct WbAbaStep : WbBlock {
  vis_LCase* lcase = nullptr;
  vis_SProp* step = nullptr;
  vsy_HashTable* lcases = vsy_HashTableBegin();
  vsy_List* steps = vsy_ListBegin();
  std::vector<double> forces, pressures;
  explicit WbAbaStep(int n) : WbBlock(n)
  {
    const int nodes = int(xyz.size() / 3), elems = int(hexes.size() / 8);
    for (int e = 1; e <= elems; ++e) vis_ConnectSetElemAssoc(c, 0, e, 1);
    void* gf = nullptr;
    vis_ModelGetObject(model, 2070, &gf);
    lcase = vis_LCaseBegin();
    vis_LCaseSetObject(lcase, 2070, gf);
    forces.resize(size_t(std::min(nodes, 1000000)));
    for (size_t i = 0; i < forces.size(); ++i) {
      forces[i] = 1.0 + 0.01 * double(i % 97);
      const double f[3] = {forces[i], 0.0, 0.0};
      vis_LCaseSetConcdv(lcase, int(i) + 1, 1, f);
    }
    pressures.resize(size_t(elems));
    for (int e = 1; e <= elems; ++e) {
      const double p = 2.0 + 0.001 * double(e % 89);
      pressures[size_t(e - 1)] = p;
      const double face[4] = {p, p, p, p};
      vis_LCaseSetDistdv(lcase, 3, e, 1, 2, face);
    }
    vsy_HashTableInsert(lcases, 1, lcase);
    step = vis_SPropBegin();
    vis_SPropDef(step, 1);
    vis_SPropSetValuei(step, 2, 1);
    vis_SPropSetValuei(step, 3, 1);
    vsy_ListAppend(steps, step);
  }
  ~WbAbaStep()
  {
    vis_SPropEnd(step);
    vsy_ListEnd(steps);
    vis_LCaseEnd(lcase);
    vsy_HashTableEnd(lcases);
  }
  // With its load step, or the mesh alone.
  void Loaded(bool on)
  {
    vis_ModelSetHashTable(model, 2320, on ? lcases : nullptr);
    vis_ModelSetList(model, 2280, on ? steps : nullptr);
  }
};

WbAbaStep& WbAbaStepOf(int cells)
{
  if (cells == 63) {
    static WbAbaStep quarter(63);
    return quarter;
  }
  static WbAbaStep whole(100);
  return whole;
}

void WbAbaStepFloor(const WbAbaStep& b, const std::string& path)
{
  WbFloorFile out(path);
  if (!out.Open()) return;
  const size_t nodes = b.xyz.size() / 3, elems = b.hexes.size() / 8;
  for (size_t i = 0; i < nodes; ++i) {
    const float* p = &b.xyz[i * 3];
    out.Put("%d, %.9E, %.9E, %.9E\n", int(i + 1), double(p[0]), double(p[1]), double(p[2]));
  }
  for (size_t e = 0; e < elems; ++e) {
    const int* h = &b.hexes[e * 8];
    out.Put("%d, %d, %d, %d, %d, %d, %d, %d, %d\n", int(e + 1), h[0] + 1, h[1] + 1, h[2] + 1,
            h[3] + 1, h[4] + 1, h[5] + 1, h[6] + 1, h[7] + 1);
  }
  for (size_t i = 0; i < b.forces.size(); ++i) out.Put("%d, 1, %.9g\n", int(i + 1), b.forces[i]);
  for (size_t e = 0; e < b.pressures.size(); ++e)
    out.Put("%d,P1, %.9g\n", int(e + 1), b.pressures[e]);
}

void BM_AbaqusLoadStep(benchmark::State& state)
{
  WbAbaStep& b = WbAbaStepOf(int(state.range(0)));
  const std::string path = benchscratch::Path("writers-step.inp");
  const std::string floorPath = benchscratch::Path("writers-step-floor.inp");
  const std::string meshPath = benchscratch::Path("writers-mesh.inp");
  double mesh = 0;
  WbRun(
      state,
      [&] {
        WbAbaStepFloor(b, floorPath);
        // The baseline, outside the timed writer: the deck without its step's loads.
        b.Loaded(false);
        const double t0 = WbNow();
        vis_ModelWrite(b.model, 13, meshPath.c_str());
        vis_ModelError(b.model);
        mesh += WbNow() - t0;
        b.Loaded(true);
      },
      [&] {
        vis_ModelWrite(b.model, 13, path.c_str());
        vis_ModelError(b.model);
      },
      path, floorPath);
  b.Loaded(false);
  // The floor callback also timed the baseline write: take it out of the floor.
  const double n = double(state.iterations());
  const double writer = state.counters["writer_ms"] * n / 1e3;
  const double floors = state.counters["floor_ms"] * n / 1e3 - mesh;
  WbReport(state, writer, floors, path, floorPath, size_t(state.counters["heap_peak_bytes"]));
  state.counters["x_mesh_deck"] = writer / mesh;
  state.counters["forces"] = double(b.forces.size());
  state.counters["pressures"] = double(b.pressures.size());
  std::remove(meshPath.c_str());
}
BENCHMARK(BM_AbaqusLoadStep)
    ->ArgNames({"cells"})
    ->Args({63})
    ->Args({100})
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
