// The CGNS library's Open of two files written here, against the plainest code that makes
// the same mesh in the same run (the floor): the CGNS library's reads of the coordinates
// and the sections into plain arrays and the same vis_Connect built from them.
// - an unstructured file of 1,000,000 HEXA_8 cells (101^3 vertices);
// - a structured file of four zones, 1,000,000 vertices in all, joined by 1-to-1
//   interfaces (the floor builds each zone's cells without merging the shared faces).
// Target: Open within 2x of the floor (ratio = floor time over Open time >= 0.5). Each
// row also reports the time against one fread of the whole file (the baseline,
// ratio_fread) and the file's bytes per element.
// Writing: WriteModel of the same 1,000,000 hexahedra and WriteState of a vector at its
// 1,030,301 nodes, against the CGNS library's cg_coord_write, cg_poly_section_write and
// cg_field_write of arrays prepared directly (the floor, ratio = floor / time, target
// >= 0.67), and against a plain copy of the arrays written (copy_ms). fresh_ms is what
// making those arrays in new memory takes (the pages cleared by the system, then written),
// which a writer handing the CGNS library whole arrays cannot avoid: ratio_fresh = (floor +
// fresh) / time. The partial-pieces row writes the floor's arrays again through the CGNS
// library's partial writes, the road a writer streaming cache-sized pieces would take, so
// that its cost against the whole writes is measured rather than assumed.
#include <cgns_io.h>
#include <cgnslib.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BenchCgnsModel.h"
#include "BenchReadFloor.h"
#include "BenchScratch.h"
#include "vdm/vdm_CGNSVLib.h"
#include "vis/vis_Connect.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_Model.h"
#include "vis/vis_RProp.h"
#include "vis/vis_State.h"

namespace {

constexpr int kCgCells = 100;     // cells per direction of the unstructured block
constexpr int kCgZoneVerts = 63;  // vertices per direction of each structured zone
constexpr int kCgRounds = 3;

double CgMedian(std::vector<double> v)
{
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

double CgFreadSeconds(const std::string& path)
{
  const int64_t n = benchfloor::FloorFileSize(path);
  std::vector<char> buf(static_cast<size_t>(n));
  const double t0 = benchfloor::FloorNow();
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f) {
    benchmark::DoNotOptimize(std::fread(buf.data(), 1, buf.size(), f));
    std::fclose(f);
  }
  return benchfloor::FloorNow() - t0;
}

void CgLattice(int n, double x0, std::vector<double>* xyz)
{
  for (int a = 0; a < 3; ++a) xyz[a].clear();
  for (int k = 0; k < n; ++k)
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) {
        xyz[0].push_back(x0 + i);
        xyz[1].push_back(j);
        xyz[2].push_back(k);
      }
}

// The eight corners of cell (i, j, k) of an n^3 vertex lattice from vertex 1.
void CgHexNodes(int n, int i, int j, int k, int first, int* nodes)
{
  const int q = first + i + j * n + k * n * n;
  const int s = n * n;
  const int v[8] = {q, q + 1, q + 1 + n, q + n, q + s, q + 1 + s, q + 1 + n + s, q + n + s};
  std::copy(v, v + 8, nodes);
}

// The block's cells in one HEXA_8 section, or in one MIXED section (each cell its type and
// nodes, with offsets), the form the kit's own writer gives.
bool CgWriteUnstructured(const std::string& path, bool mixed = false)
{
  const int n = kCgCells + 1;
  int fn = 0, b = 0, z = 0, c = 0, s = 0;
  if (cg_set_file_type(CG_FILE_HDF5) != CG_OK || cg_open(path.c_str(), CG_MODE_WRITE, &fn) != CG_OK)
    return false;
  bool ok = cg_base_write(fn, "Base", 3, 3, &b) == CG_OK;
  cgsize_t sz[3] = {n * n * n, kCgCells * kCgCells * kCgCells, 0};
  ok = ok && cg_zone_write(fn, b, "Block", sz, CGNS_ENUMV(Unstructured), &z) == CG_OK;
  std::vector<double> xyz[3];
  CgLattice(n, 0, xyz);
  const char* names[3] = {"CoordinateX", "CoordinateY", "CoordinateZ"};
  for (int a = 0; a < 3; ++a)
    ok = ok &&
         cg_coord_write(fn, b, z, CGNS_ENUMV(RealDouble), names[a], xyz[a].data(), &c) == CG_OK;
  std::vector<cgsize_t> conn, offsets{0};
  conn.reserve(size_t(sz[1]) * (mixed ? 9 : 8));
  int nodes[8];
  for (int k = 0; k < kCgCells; ++k)
    for (int j = 0; j < kCgCells; ++j)
      for (int i = 0; i < kCgCells; ++i) {
        CgHexNodes(n, i, j, k, 1, nodes);
        if (mixed) conn.push_back(CGNS_ENUMV(HEXA_8));
        conn.insert(conn.end(), nodes, nodes + 8);
        if (mixed) offsets.push_back(cgsize_t(conn.size()));
      }
  if (mixed)
    ok = ok && cg_poly_section_write(fn, b, z, "Cells", CGNS_ENUMV(MIXED), 1, cgsize_t(sz[1]), 0,
                                     conn.data(), offsets.data(), &s) == CG_OK;
  else
    ok = ok && cg_section_write(fn, b, z, "Cells", CGNS_ENUMV(HEXA_8), 1, cgsize_t(sz[1]), 0,
                                conn.data(), &s) == CG_OK;
  cg_close(fn);
  return ok;
}

bool CgWriteStructured(const std::string& path)
{
  const int n = kCgZoneVerts;
  int fn = 0, b = 0;
  if (cg_set_file_type(CG_FILE_HDF5) != CG_OK || cg_open(path.c_str(), CG_MODE_WRITE, &fn) != CG_OK)
    return false;
  bool ok = cg_base_write(fn, "Base", 3, 3, &b) == CG_OK;
  std::vector<double> xyz[3];
  const char* names[3] = {"CoordinateX", "CoordinateY", "CoordinateZ"};
  for (int zz = 0; zz < 4; ++zz) {
    cgsize_t sz[9] = {n, n, n, n - 1, n - 1, n - 1, 0, 0, 0};
    int z = 0, c = 0;
    ok = ok && cg_zone_write(fn, b, ("Z" + std::to_string(zz + 1)).c_str(), sz,
                             CGNS_ENUMV(Structured), &z) == CG_OK;
    CgLattice(n, double(zz * (n - 1)), xyz);
    for (int a = 0; a < 3; ++a)
      ok = ok &&
           cg_coord_write(fn, b, z, CGNS_ENUMV(RealDouble), names[a], xyz[a].data(), &c) == CG_OK;
  }
  const int t[3] = {1, 2, 3};
  for (int zz = 1; zz <= 3; ++zz) {
    const cgsize_t own[6] = {n, 1, 1, n, n, n}, donor[6] = {1, 1, 1, 1, n, n};
    int i = 0;
    ok = ok && cg_1to1_write(fn, b, zz, "I", ("Z" + std::to_string(zz + 1)).c_str(), own, donor, t,
                             &i) == CG_OK;
  }
  cg_close(fn);
  return ok;
}

// The floor: the CGNS library's own reads into plain arrays and a vis_Connect of the
// same nodes and hexahedra.
bool CgFloor(const std::string& path, bool structured, int* elems)
{
  int fn = 0, nzones = 0;
  if (cg_open(path.c_str(), CG_MODE_READ, &fn) != CG_OK) return false;
  cg_nzones(fn, 1, &nzones);
  vis_Connect* c = vis_ConnectBegin();
  vis_ConnectDef(c, 0, 0);
  int node = 0, elem = 0;
  std::vector<double> xyz[3];
  const char* names[3] = {"CoordinateX", "CoordinateY", "CoordinateZ"};
  for (int z = 1; z <= nzones; ++z) {
    char name[64];
    cgsize_t sz[9];
    cg_zone_read(fn, 1, z, name, sz);
    const cgsize_t nv = structured ? sz[0] * sz[1] * sz[2] : sz[0];
    cgsize_t lo[3] = {1, 1, 1}, hi[3] = {sz[0], structured ? sz[1] : 1, structured ? sz[2] : 1};
    for (int a = 0; a < 3; ++a) {
      xyz[a].resize(size_t(nv));
      cg_coord_read(fn, 1, z, names[a], CGNS_ENUMV(RealDouble), lo, hi, xyz[a].data());
    }
    const int first = node + 1;
    for (cgsize_t v = 0; v < nv; ++v) {
      const double p[3] = {xyz[0][size_t(v)], xyz[1][size_t(v)], xyz[2][size_t(v)]};
      vis_ConnectSetCoordsdv(c, ++node, p);
    }
    int nodes[8];
    if (structured) {
      const int n = int(sz[0]);
      for (int k = 0; k < n - 1; ++k)
        for (int j = 0; j < n - 1; ++j)
          for (int i = 0; i < n - 1; ++i) {
            CgHexNodes(n, i, j, k, first, nodes);
            vis_ConnectSetTopology(c, ++elem, 7, 0, 0, 0);
            vis_ConnectSetElemNode(c, elem, nodes);
          }
    } else {
      cgsize_t dsize = 0;
      cg_ElementDataSize(fn, 1, z, 1, &dsize);
      std::vector<cgsize_t> conn(static_cast<size_t>(dsize));
      cg_elements_read(fn, 1, z, 1, conn.data(), nullptr);
      for (size_t e = 0; e + 8 <= conn.size(); e += 8) {
        for (int m = 0; m < 8; ++m) nodes[m] = conn[e + size_t(m)];
        vis_ConnectSetTopology(c, ++elem, 7, 0, 0, 0);
        vis_ConnectSetElemNode(c, elem, nodes);
      }
    }
  }
  cg_close(fn);
  vis_ConnectEnd(c);
  *elems = elem;
  return true;
}

bool CgOpenClose(const std::string& path, int* elems)
{
  vdm_CGNSVLib* lib = vdm_CGNSVLibBegin();
  vdm_CGNSVLibOpen(lib, 0, path.c_str(), 26);
  const bool ok = vdm_CGNSVLibError(lib) == 0;
  vdm_CGNSVLibGetNumEntities(lib, 4, elems);
  vdm_CGNSVLibClose(lib);
  vdm_CGNSVLibEnd(lib);
  return ok;
}

void CgBench(benchmark::State& state, bool structured)
{
  const std::string path = benchscratch::Path(
      std::string("cgns-") + (structured ? "structured" : "unstructured") + ".cgns");
  if (!(structured ? CgWriteStructured(path) : CgWriteUnstructured(path)))
    return state.SkipWithError("file not written");
  std::vector<double> lib, floor, fread;
  int elems = 0, floorElems = 0;
  for (auto _ : state) {
    for (int r = 0; r < kCgRounds; ++r) {
      double t0 = benchfloor::FloorNow();
      if (!CgOpenClose(path, &elems)) return state.SkipWithError("Open failed");
      lib.push_back(benchfloor::FloorNow() - t0);
      t0 = benchfloor::FloorNow();
      if (!CgFloor(path, structured, &floorElems)) return state.SkipWithError("floor failed");
      floor.push_back(benchfloor::FloorNow() - t0);
      fread.push_back(CgFreadSeconds(path));
    }
  }
  if (elems != floorElems) state.SkipWithError("element counts differ");
  const double t = CgMedian(lib), f = CgMedian(floor), b = CgMedian(fread);
  state.counters["ms"] = t * 1e3;
  state.counters["floor_ms"] = f * 1e3;
  state.counters["ratio"] = t > 0 ? f / t : 0;
  state.counters["fread_ms"] = b * 1e3;
  state.counters["ratio_fread"] = t > 0 ? b / t : 0;
  state.counters["bytes_per_elem"] =
      elems > 0 ? double(benchfloor::FloorFileSize(path)) / elems : 0;
  std::remove(path.c_str());
}

void BM_CgnsOpenUnstructured(benchmark::State& state)
{
  CgBench(state, false);
}
BENCHMARK(BM_CgnsOpenUnstructured)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_CgnsOpenStructured(benchmark::State& state)
{
  CgBench(state, true);
}
BENCHMARK(BM_CgnsOpenStructured)->Iterations(1)->Unit(benchmark::kMillisecond);

// The open of the 1,000,000-cell lattice with two vertex fields (Density, Pressure), and
// every result dataset read, against the bare HDF5 read of every dataset of the file in
// the same run: the CGNS library's low-level I/O (cgio, one H5Dread per node) reading each
// node's whole array into new memory, the least any reader of those arrays pays (hdf5_ms).
// Target: open and reads within 3x of it (ratio_hdf5 = hdf5 / time >= 0.33). The floor
// moves with the state the process is in: after an open its large arrays come from the
// heap the open freed (no page faults) and read in a third of the time they take fresh.
// Each round therefore starts both from the same state, the free heap given back to the
// system (malloc_trim), the file in the page cache: the floor first, then the open and its
// reads. hdf5_ms, the floor, is that first read, which like the open pays for new memory;
// hdf5_after_ms is the same read right after the close, from the heap the open left, to
// show how far the state moves it. open_ms is
// the open alone; close_ms the close and end of the library, which free the mesh and stay
// in the total: a user pays them whenever a file is closed (the program's reader hands the
// mesh to its model instead, which frees it with the model); probe_ms is what the open's
// first trial of the file in a child process
// costs (a fork, the CGNS library's open and close of the file in the child, the wait),
// measured by the same steps here; fread_ms the bytes of the file in one fread.
// A vertex solution "Flow" of the named fields over the unstructured block.
const std::vector<const char*> kCgVelocity = {"VelocityX", "VelocityY", "VelocityZ"};

bool CgAddFields(const std::string& path, const std::vector<const char*>& names)
{
  int fn = 0, s = 0, f = 0;
  if (cg_open(path.c_str(), CG_MODE_MODIFY, &fn) != CG_OK) return false;
  const int n = kCgCells + 1;
  std::vector<double> v(static_cast<size_t>(n) * n * n);
  bool ok = cg_sol_write(fn, 1, 1, "Flow", CGNS_ENUMV(Vertex), &s) == CG_OK;
  for (size_t a = 0; a < names.size(); ++a) {
    for (size_t k = 0; k < v.size(); ++k) v[k] = double(k % 977) + double(a);
    ok = ok && cg_field_write(fn, 1, 1, s, CGNS_ENUMV(RealDouble), names[a], v.data(), &f) == CG_OK;
  }
  cg_close(fn);
  return ok;
}

// Every node below id with data, each read whole into new memory; the bytes read.
int64_t CgBareReadNode(int cgio, double id)
{
  int64_t bytes = 0;
  char type[CGIO_MAX_DATATYPE_LENGTH + 1] = {0};
  int ndims = 0;
  cgsize_t dims[CGIO_MAX_DIMENSIONS] = {0};
  if (cgio_get_data_type(cgio, id, type) == CGIO_ERR_NONE && std::string(type) != "MT" &&
      cgio_get_dimensions(cgio, id, &ndims, dims) == CGIO_ERR_NONE && ndims > 0) {
    int64_t count = 1;
    for (int d = 0; d < ndims; ++d) count *= dims[d];
    const std::string t(type);
    const int64_t size = t == "R8" || t == "I8" ? 8 : t == "C1" || t == "B1" ? 1 : 4;
    std::unique_ptr<char[]> data(new char[size_t(count * size)]);
    if (cgio_read_all_data_type(cgio, id, type, data.get()) == CGIO_ERR_NONE) bytes += count * size;
    benchmark::DoNotOptimize(data.get());
  }
  int n = 0;
  if (cgio_number_children(cgio, id, &n) != CGIO_ERR_NONE || n <= 0) return bytes;
  std::vector<double> kids(static_cast<size_t>(n));
  int got = 0;
  cgio_children_ids(cgio, id, 1, n, &got, kids.data());
  for (int k = 0; k < got; ++k) bytes += CgBareReadNode(cgio, kids[size_t(k)]);
  return bytes;
}

double CgBareRead(const std::string& path, int64_t* bytes)
{
  const double t0 = benchfloor::FloorNow();
  int cgio = 0;
  double root = 0;
  if (cgio_open_file(path.c_str(), CGIO_MODE_READ, CGIO_FILE_NONE, &cgio) != CGIO_ERR_NONE)
    return -1;
  cgio_get_root_id(cgio, &root);
  *bytes = CgBareReadNode(cgio, root);
  cgio_close_file(cgio);
  return benchfloor::FloorNow() - t0;
}

// The open's first trial of a file, step by step: a child opens and closes it and answers
// through a pipe, the parent waits.
double CgProbeSeconds(const std::string& path)
{
  const double t0 = benchfloor::FloorNow();
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    int fn = 0;
    const char answer =
        cg_open(path.c_str(), CG_MODE_READ, &fn) == CG_OK && cg_close(fn) == CG_OK ? 'O' : 'E';
    (void)!write(fds[1], &answer, 1);
    _exit(0);
  }
  close(fds[1]);
  char answer = 0;
  (void)!read(fds[0], &answer, 1);
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return answer == 'O' ? benchfloor::FloorNow() - t0 : -1;
}

// PX_CGNS_BENCH_KEEP names a folder to write the open rows' files into and keep them
// (lattice-hexa8.cgns, lattice-mixed.cgns), for the program's own road over the same files.
std::string CgOpenRowPath(bool mixed)
{
  const char* keep = std::getenv("PX_CGNS_BENCH_KEEP");
  const char* name = mixed ? "lattice-mixed.cgns" : "lattice-hexa8.cgns";
  return keep && *keep ? std::string(keep) + "/" + name : benchscratch::Path(name);
}

void CgOpenAgainstHdf5Floor(benchmark::State& state, bool mixed)
{
  const std::string path = CgOpenRowPath(mixed);
  if (!CgWriteUnstructured(path, mixed) || !CgAddFields(path, {"Density", "Pressure"}))
    return state.SkipWithError("file not written");
  std::vector<double> whole, open, close, bare, probe, fread;
  int64_t bytes = 0, values = 0;
  std::vector<double> bareAfter;
  for (auto _ : state) {
    for (int r = 0; r < kCgRounds; ++r) {
      malloc_trim(0);
      bare.push_back(CgBareRead(path, &bytes));
      malloc_trim(0);
      double t0 = benchfloor::FloorNow();
      vdm_CGNSVLib* lib = vdm_CGNSVLibBegin();
      vdm_CGNSVLibOpen(lib, 0, path.c_str(), 26);
      if (vdm_CGNSVLibError(lib) != 0) {
        vdm_CGNSVLibEnd(lib);
        return state.SkipWithError("Open failed");
      }
      open.push_back(benchfloor::FloorNow() - t0);
      int num = 0;
      vdm_CGNSVLibGetNumDatasets(lib, &num);
      values = 0;
      for (int i = 0; i < num; ++i) {
        char name[256] = {0};
        int64_t lrec = 0;
        int nrow = 0, ncol = 0, type = 0;
        vdm_CGNSVLibInqDataset(lib, i, name, &lrec, &nrow, &ncol, &type);
        // The result datasets: named for a step (":1").
        if (type == 0 || !std::strstr(name, ":1")) continue;
        std::unique_ptr<double[]> buf(new double[size_t(lrec)]);
        vdm_CGNSVLibReadDataset(lib, i, buf.get());
        values += lrec;
      }
      const bool ok = vdm_CGNSVLibError(lib) == 0;
      const double t1 = benchfloor::FloorNow();
      vdm_CGNSVLibClose(lib);
      vdm_CGNSVLibEnd(lib);
      close.push_back(benchfloor::FloorNow() - t1);
      whole.push_back(benchfloor::FloorNow() - t0);
      if (!ok || values == 0) return state.SkipWithError("datasets not read");
      bareAfter.push_back(CgBareRead(path, &bytes));
      probe.push_back(CgProbeSeconds(path));
      fread.push_back(CgFreadSeconds(path));
    }
  }
  const double t = CgMedian(whole), h = CgMedian(bare);
  state.counters["ms"] = t * 1e3;
  state.counters["open_ms"] = CgMedian(open) * 1e3;
  state.counters["close_ms"] = CgMedian(close) * 1e3;
  state.counters["hdf5_ms"] = h * 1e3;
  state.counters["hdf5_after_ms"] = CgMedian(bareAfter) * 1e3;
  state.counters["ratio_hdf5"] = t > 0 ? h / t : 0;
  state.counters["probe_ms"] = CgMedian(probe) * 1e3;
  state.counters["fread_ms"] = CgMedian(fread) * 1e3;
  state.counters["hdf5_MB"] = double(bytes) / 1e6;
  const char* keep = std::getenv("PX_CGNS_BENCH_KEEP");
  if (!keep || !*keep) std::remove(path.c_str());
}

// The cells in one HEXA_8 section.
void BM_CgnsOpenAgainstHdf5Floor(benchmark::State& state)
{
  CgOpenAgainstHdf5Floor(state, false);
}
BENCHMARK(BM_CgnsOpenAgainstHdf5Floor)->Iterations(1)->Unit(benchmark::kMillisecond);

// The cells in one MIXED section, as the kit's writer gives them; the floor reads the same
// file, offsets included.
void BM_CgnsOpenMixedAgainstHdf5Floor(benchmark::State& state)
{
  CgOpenAgainstHdf5Floor(state, true);
}
BENCHMARK(BM_CgnsOpenMixedAgainstHdf5Floor)->Iterations(1)->Unit(benchmark::kMillisecond);

// The 1M-hexahedron lattice as a kit model, and the floor's prepared arrays of it. With
// more than one part its layers of cells are shared out among the parts in ascending order,
// and the floor's arrays are made for each part's section as well.
struct CgWriteModelData {
  vis_Connect* c = vis_ConnectBegin();
  vis_GridFun* gf = vis_GridFunBegin();
  vis_Model* m = vis_ModelBegin();
  std::vector<double> xyz[3];
  std::vector<cgsize_t> conn, offsets;
  std::vector<std::vector<cgsize_t>> partConn, partOffsets;
  explicit CgWriteModelData(int parts = 1)
  {
    const int n = kCgCells + 1, ncells = kCgCells * kCgCells * kCgCells;
    CgLattice(n, 0, xyz);
    vis_ConnectDef(c, n * n * n, ncells);
    for (int v = 0; v < n * n * n; ++v) {
      const double x[3] = {xyz[0][size_t(v)], xyz[1][size_t(v)], xyz[2][size_t(v)]};
      vis_ConnectSetCoordsdv(c, v + 1, x);
    }
    int nodes[8], e = 0;
    conn.reserve(size_t(ncells) * 9);
    offsets.reserve(size_t(ncells) + 1);
    offsets.push_back(0);
    for (int k = 0; k < kCgCells; ++k)
      for (int j = 0; j < kCgCells; ++j)
        for (int i = 0; i < kCgCells; ++i) {
          CgHexNodes(n, i, j, k, 1, nodes);
          ++e;
          vis_ConnectSetTopology(c, e, 7, 0, 0, 0);
          vis_ConnectSetElemNode(c, e, nodes);
          const int part = 1 + k * parts / kCgCells;
          vis_ConnectSetElemAssoc(c, 3, e, part);
          conn.push_back(CGNS_ENUMV(HEXA_8));
          conn.insert(conn.end(), nodes, nodes + 8);
          offsets.push_back(cgsize_t(conn.size()));
          if (parts < 2) continue;
          if (partConn.size() < size_t(part)) {
            partConn.emplace_back();
            partOffsets.emplace_back(1, 0);
          }
          partConn.back().push_back(CGNS_ENUMV(HEXA_8));
          partConn.back().insert(partConn.back().end(), nodes, nodes + 8);
          partOffsets.back().push_back(cgsize_t(partConn.back().size()));
        }
    vis_ConnectGridFun(c, gf);
    vis_ModelSetObject(m, 2080, c);
  }
  ~CgWriteModelData()
  {
    vis_ModelEnd(m);
    vis_GridFunEnd(gf);
    vis_ConnectEnd(c);
  }
};

// The floor of WriteModel: the same nodes written from arrays made beforehand.
bool CgWriteModelFloor(const std::string& path, const CgWriteModelData& d)
{
  int fn = 0, b = 0, z = 0, g = 0, c = 0, s = 0;
  if (cg_set_file_type(CG_FILE_HDF5) != CG_OK || cg_open(path.c_str(), CG_MODE_WRITE, &fn) != CG_OK)
    return false;
  const cgsize_t ncells = cgsize_t(d.offsets.size() - 1);
  cgsize_t sz[3] = {cgsize_t(d.xyz[0].size()), ncells, 0};
  bool ok = cg_base_write(fn, "Base", 3, 3, &b) == CG_OK &&
            cg_zone_write(fn, b, "Zone", sz, CGNS_ENUMV(Unstructured), &z) == CG_OK &&
            cg_grid_write(fn, b, z, "GridCoordinates", &g) == CG_OK;
  const char* names[3] = {"CoordinateX", "CoordinateY", "CoordinateZ"};
  for (int a = 0; a < 3; ++a)
    ok = ok &&
         cg_coord_write(fn, b, z, CGNS_ENUMV(RealDouble), names[a], d.xyz[a].data(), &c) == CG_OK;
  if (d.partConn.empty())
    ok = ok && cg_poly_section_write(fn, b, z, "partid-1", CGNS_ENUMV(MIXED), 1, ncells, 0,
                                     d.conn.data(), d.offsets.data(), &s) == CG_OK;
  cgsize_t start = 1;
  for (size_t q = 0; q < d.partConn.size(); ++q) {
    const cgsize_t end = start + cgsize_t(d.partOffsets[q].size()) - 2;
    const std::string name = "partid-" + std::to_string(q + 1);
    ok = ok && cg_poly_section_write(fn, b, z, name.c_str(), CGNS_ENUMV(MIXED), start, end, 0,
                                     d.partConn[q].data(), d.partOffsets[q].data(), &s) == CG_OK;
    start = end + 1;
  }
  cg_close(fn);
  return ok;
}

// The floor of WriteState on a file opened beforehand: a solution and three fields of
// prepared component arrays (the close not timed, as for WriteState); the seconds taken,
// negative on a failure.
double CgWriteStateFloor(const std::string& path, const std::vector<double>* comps)
{
  int fn = 0, sol = 0, f = 0;
  if (cg_open(path.c_str(), CG_MODE_MODIFY, &fn) != CG_OK) return -1;
  const double t0 = benchfloor::FloorNow();
  bool ok = cg_sol_write(fn, 1, 1, "FlowSolution.Floor", CGNS_ENUMV(Vertex), &sol) == CG_OK;
  const char* names[3] = {"VELX", "VELY", "VELZ"};
  for (int a = 0; a < 3; ++a)
    ok = ok && cg_field_write(fn, 1, 1, sol, CGNS_ENUMV(RealDouble), names[a], comps[a].data(),
                              &f) == CG_OK;
  const double t = benchfloor::FloorNow() - t0;
  cg_close(fn);
  return ok ? t : -1;
}

double CgCopySeconds(const std::vector<double>* arrays, int n)
{
  const double t0 = benchfloor::FloorNow();
  for (int a = 0; a < n; ++a) {
    std::vector<double> copy(arrays[a]);
    benchmark::DoNotOptimize(copy.data());
  }
  return benchfloor::FloorNow() - t0;
}

// What a writer of the arrays the CGNS library takes cannot avoid beyond the floor's
// writes: making them in new memory (each page the kernel hands over is cleared, then
// written) and giving it back. For WriteModel the section's entries and offsets, the
// largest arrays handed over at once (the coordinates can go out of the same memory
// before them); the seconds taken.
template <class T>
double CgFreshArraySeconds(const std::vector<T>& from)
{
  const double t0 = benchfloor::FloorNow();
  std::unique_ptr<T[]> made(new T[from.size()]);
  std::copy(from.begin(), from.end(), made.get());
  benchmark::DoNotOptimize(made.get());
  made.reset();
  return benchfloor::FloorNow() - t0;
}

void CgWriteCounters(benchmark::State& state, const std::vector<double>& lib,
                     const std::vector<double>& floor, const std::vector<double>& copy,
                     const std::vector<double>& fresh)
{
  const double t = CgMedian(lib), f = CgMedian(floor), c = CgMedian(copy), n = CgMedian(fresh);
  state.counters["ms"] = t * 1e3;
  state.counters["floor_ms"] = f * 1e3;
  state.counters["ratio"] = t > 0 ? f / t : 0;
  state.counters["copy_ms"] = c * 1e3;
  // The floor's writes plus the new memory of the arrays they take.
  state.counters["fresh_ms"] = n * 1e3;
  state.counters["ratio_fresh"] = t > 0 ? (f + n) / t : 0;
}

// WriteModel of the lattice in the given number of parts, timed against its floor; fresh
// times the largest arrays a writer hands over at once made in new memory.
template <class Fresh>
void CgWriteModelRounds(benchmark::State& state, const char* file, int parts, Fresh freshSeconds)
{
  const std::string path = benchscratch::Path(file);
  CgWriteModelData d(parts);
  std::vector<double> lib, floor, copy, fresh;
  for (auto _ : state) {
    for (int r = 0; r < kCgRounds; ++r) {
      double t0 = benchfloor::FloorNow();
      {
        vdm_CGNSVLib* w = benchcgns::OpenWithModel(path.c_str(), d.m);
        const int err = vdm_CGNSVLibError(w);
        vdm_CGNSVLibClose(w);
        vdm_CGNSVLibEnd(w);
        if (err) return state.SkipWithError("WriteModel failed");
      }
      lib.push_back(benchfloor::FloorNow() - t0);
      t0 = benchfloor::FloorNow();
      if (!CgWriteModelFloor(path, d)) return state.SkipWithError("floor failed");
      floor.push_back(benchfloor::FloorNow() - t0);
      copy.push_back(CgCopySeconds(d.xyz, 3));
      fresh.push_back(freshSeconds(d));
    }
  }
  CgWriteCounters(state, lib, floor, copy, fresh);
  std::remove(path.c_str());
}

void BM_CgnsWriteModelHexahedra(benchmark::State& state)
{
  CgWriteModelRounds(state, "cgns-write.cgns", 1, [](const CgWriteModelData& d) {
    return CgFreshArraySeconds(d.conn) + CgFreshArraySeconds(d.offsets);
  });
}
BENCHMARK(BM_CgnsWriteModelHexahedra)->Iterations(1)->Unit(benchmark::kMillisecond);

// The lattice in 50 parts of two layers: each section is smaller than the coordinates,
// so the largest array a writer must make in new memory is a coordinate direction.
void BM_CgnsWriteModelManyParts(benchmark::State& state)
{
  CgWriteModelRounds(state, "cgns-write-parts.cgns", 50,
                     [](const CgWriteModelData& d) { return CgFreshArraySeconds(d.xyz[0]); });
}
BENCHMARK(BM_CgnsWriteModelManyParts)->Iterations(1)->Unit(benchmark::kMillisecond);

// The floor's arrays written again through the CGNS library's partial writes, a piece at a
// time, the way a writer would stream them without whole-model arrays: coordinates in
// pieces of kCgPieceNodes nodes, the MIXED section created empty and its elements written
// in pieces of pieceElems. The seconds taken, negative on a failure.
constexpr int kCgPieceNodes = 4096;

double CgWritePartialSeconds(const std::string& path, const CgWriteModelData& d, int pieceElems)
{
  const double t0 = benchfloor::FloorNow();
  int fn = 0, b = 0, z = 0, g = 0, c = 0, s = 0;
  if (cg_set_file_type(CG_FILE_HDF5) != CG_OK || cg_open(path.c_str(), CG_MODE_WRITE, &fn) != CG_OK)
    return -1;
  const cgsize_t nn = cgsize_t(d.xyz[0].size()), ncells = cgsize_t(d.offsets.size() - 1);
  cgsize_t sz[3] = {nn, ncells, 0};
  bool ok = cg_base_write(fn, "Base", 3, 3, &b) == CG_OK &&
            cg_zone_write(fn, b, "Zone", sz, CGNS_ENUMV(Unstructured), &z) == CG_OK &&
            cg_grid_write(fn, b, z, "GridCoordinates", &g) == CG_OK;
  const char* names[3] = {"CoordinateX", "CoordinateY", "CoordinateZ"};
  for (int a = 0; a < 3; ++a)
    for (cgsize_t lo = 1; ok && lo <= nn; lo += kCgPieceNodes) {
      cgsize_t hi = std::min<cgsize_t>(nn, lo + kCgPieceNodes - 1);
      ok = cg_coord_partial_write(fn, b, z, CGNS_ENUMV(RealDouble), names[a], &lo, &hi,
                                  d.xyz[a].data() + (lo - 1), &c) == CG_OK;
    }
  ok = ok &&
       cg_section_partial_write(fn, b, z, "partid-1", CGNS_ENUMV(MIXED), 1, ncells, 0, &s) == CG_OK;
  std::vector<cgsize_t> offsets(size_t(pieceElems) + 1);
  for (cgsize_t lo = 1; ok && lo <= ncells; lo += pieceElems) {
    const cgsize_t hi = std::min<cgsize_t>(ncells, lo + pieceElems - 1);
    for (cgsize_t e = lo - 1; e <= hi; ++e)
      offsets[size_t(e - lo + 1)] = d.offsets[size_t(e)] - d.offsets[size_t(lo - 1)];
    ok = cg_poly_elements_partial_write(fn, b, z, s, lo, hi,
                                        d.conn.data() + d.offsets[size_t(lo - 1)],
                                        offsets.data()) == CG_OK;
  }
  cg_close(fn);
  return ok ? benchfloor::FloorNow() - t0 : -1;
}

// Whether the CGNS library's partial writes could carry a streamed WriteModel: the floor
// (whole arrays) against the same arrays in pieces, the elements in pieces of 65,536 and
// of the whole section at once (ratio_* = floor / partial).
void BM_CgnsWritePartialPieces(benchmark::State& state)
{
  const std::string path = benchscratch::Path("cgns-partial.cgns");
  CgWriteModelData d;
  std::vector<double> floor, pieces, once;
  for (auto _ : state) {
    for (int r = 0; r < kCgRounds; ++r) {
      double t0 = benchfloor::FloorNow();
      if (!CgWriteModelFloor(path, d)) return state.SkipWithError("floor failed");
      floor.push_back(benchfloor::FloorNow() - t0);
      const double p = CgWritePartialSeconds(path, d, 65536);
      const double o = CgWritePartialSeconds(path, d, int(d.offsets.size() - 1));
      if (p < 0 || o < 0) return state.SkipWithError("partial writes failed");
      pieces.push_back(p);
      once.push_back(o);
    }
  }
  const double f = CgMedian(floor), p = CgMedian(pieces), o = CgMedian(once);
  state.counters["floor_ms"] = f * 1e3;
  state.counters["pieces_ms"] = p * 1e3;
  state.counters["ratio_pieces"] = p > 0 ? f / p : 0;
  state.counters["one_piece_ms"] = o * 1e3;
  state.counters["ratio_one_piece"] = o > 0 ? f / o : 0;
  std::remove(path.c_str());
}
BENCHMARK(BM_CgnsWritePartialPieces)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_CgnsWriteStateVector(benchmark::State& state)
{
  const std::string path = benchscratch::Path("cgns-state.cgns");
  CgWriteModelData d;
  const int nn = int(d.xyz[0].size());
  std::vector<double> comps[3];
  vis_State* st = vis_StateBegin();
  vis_StateDef(st, nn, 1, 0, 1);
  vis_StateSetObject(st, 2070, d.gf);
  for (int v = 1; v <= nn; ++v) {
    const double x[3] = {0.5 * v, 1.0 + v, -2.0 * v};
    vis_StateSetDatadv(st, v, x);
    for (int a = 0; a < 3; ++a) comps[a].push_back(x[a]);
  }
  vis_RProp* rprop = vis_RPropBegin();
  vis_RPropDef(rprop, 1, 0);
  vis_RPropSetType(rprop, 4);
  std::vector<double> lib, floor, copy, fresh;
  for (auto _ : state) {
    for (int r = 0; r < kCgRounds; ++r) {
      vdm_CGNSVLib* w = benchcgns::OpenWithModel(path.c_str(), d.m);
      double t0 = benchfloor::FloorNow();
      vdm_CGNSVLibWriteState(w, rprop, st);
      lib.push_back(benchfloor::FloorNow() - t0);
      const int err = vdm_CGNSVLibError(w);
      vdm_CGNSVLibClose(w);
      vdm_CGNSVLibEnd(w);
      if (err) return state.SkipWithError("WriteState failed");
      const double f = CgWriteStateFloor(path, comps);
      if (f < 0) return state.SkipWithError("floor failed");
      floor.push_back(f);
      copy.push_back(CgCopySeconds(comps, 3));
      fresh.push_back(CgFreshArraySeconds(comps[0]) + CgFreshArraySeconds(comps[1]) +
                      CgFreshArraySeconds(comps[2]));
    }
  }
  vis_RPropEnd(rprop);
  vis_StateEnd(st);
  CgWriteCounters(state, lib, floor, copy, fresh);
  std::remove(path.c_str());
}
BENCHMARK(BM_CgnsWriteStateVector)->Iterations(1)->Unit(benchmark::kMillisecond);

// ReadDataset of a 3-component node dataset over the 1,030,301 vertices of the unstructured
// block, against the floor: three cg_field_read into doubles and the scatter of the values
// through the node numbering into the dataset's interleaved rows. Target: within 1.5x of
// the floor (ratio = floor / time >= 0.67).
double CgReadFloor(const std::string& path, const std::vector<int>& nodeMap, float* out)
{
  // The file is opened before and closed after the timed part, as the library holds it open.
  int fn = 0;
  if (cg_open(path.c_str(), CG_MODE_READ, &fn) != CG_OK) return -1;
  const double t0 = benchfloor::FloorNow();
  const cgsize_t nv = cgsize_t(nodeMap.size());
  cgsize_t lo = 1, hi = nv;
  std::vector<double> buf(static_cast<size_t>(nv));
  const char* names[3] = {"VelocityX", "VelocityY", "VelocityZ"};
  for (int a = 0; a < 3; ++a) {
    cg_field_read(fn, 1, 1, 1, names[a], CGNS_ENUMV(RealDouble), &lo, &hi, buf.data());
    for (cgsize_t v = 0; v < nv; ++v)
      out[3 * size_t(nodeMap[size_t(v)] - 1) + size_t(a)] = float(buf[size_t(v)]);
  }
  const double t = benchfloor::FloorNow() - t0;
  cg_close(fn);
  return t;
}

void BM_CgnsReadVectorDataset(benchmark::State& state)
{
  // The floor reads a copy: the CGNS library shares one HDF5 handle among the opens of a
  // file, so closing the floor's open would close the library's as well.
  const std::string path = benchscratch::Path("cgns-velocity.cgns");
  const std::string copy = benchscratch::Path("cgns-velocity-floor.cgns");
  if (!CgWriteUnstructured(path) || !CgAddFields(path, kCgVelocity) || !CgWriteUnstructured(copy) ||
      !CgAddFields(copy, kCgVelocity))
    return state.SkipWithError("file not written");
  vdm_CGNSVLib* lib = vdm_CGNSVLibBegin();
  vdm_CGNSVLibOpen(lib, 0, path.c_str(), 26);
  if (vdm_CGNSVLibError(lib) != 0) {
    vdm_CGNSVLibEnd(lib);
    return state.SkipWithError("Open failed");
  }
  int num = 0, idst = -1;
  int64_t lrec = 0;
  vdm_CGNSVLibGetNumDatasets(lib, &num);
  for (int i = 0; i < num && idst < 0; ++i) {
    char name[256] = {0};
    int nrow = 0, ncol = 0, type = 0;
    vdm_CGNSVLibInqDataset(lib, i, name, &lrec, &nrow, &ncol, &type);
    if (std::string(name) == "V.N:1") idst = i;
  }
  const int n = kCgCells + 1;
  std::vector<int> nodeMap(static_cast<size_t>(n) * n * n);
  for (size_t v = 0; v < nodeMap.size(); ++v) nodeMap[v] = int(v) + 1;
  std::vector<float> values(static_cast<size_t>(lrec > 0 ? lrec : 1)),
      floorValues(3 * nodeMap.size());
  std::vector<double> lib_s, floor_s;
  for (auto _ : state) {
    if (idst < 0) break;
    for (int r = 0; r < kCgRounds; ++r) {
      const double t0 = benchfloor::FloorNow();
      vdm_CGNSVLibReadDataset(lib, idst, values.data());
      lib_s.push_back(benchfloor::FloorNow() - t0);
      floor_s.push_back(CgReadFloor(copy, nodeMap, floorValues.data()));
    }
  }
  const bool same = idst >= 0 && vdm_CGNSVLibError(lib) == 0 &&
                    std::equal(floorValues.begin(), floorValues.end(), values.begin());
  vdm_CGNSVLibClose(lib);
  vdm_CGNSVLibEnd(lib);
  std::remove(path.c_str());
  std::remove(copy.c_str());
  if (!same) return state.SkipWithError("dataset not read or values differ");
  const double t = CgMedian(lib_s), f = CgMedian(floor_s);
  state.counters["ms"] = t * 1e3;
  state.counters["floor_ms"] = f * 1e3;
  state.counters["ratio"] = t > 0 ? f / t : 0;
}
BENCHMARK(BM_CgnsReadVectorDataset)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
