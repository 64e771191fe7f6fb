// The Fluent library on case and data files written here, each against floors measured in
// the same run:
// - a binary double-precision 3-D case of 100^3 hexahedral cells (3.03M faces) and its data
//   file of one cell field: Open against a floor of the bare read of the same bytes plus
//   the same hexahedra put into a connectivity with the same vis_Connect calls (nodes,
//   topology, element nodes, the cell associations) from node lists known beforehand, and
//   the field's ReadDataset (in double precision) against a bare read of its section's
//   values;
// - the text and gzip forms of a 50^3 case, each against the bare read of its own bytes
//   (the gzip one decompressed);
// - WriteState of a three-component cell field (a velocity, written component by component)
//   over the same 100^3 cells, against a floor that prints the same values with the same
//   fprintf format, one value a line, to a file opened the same way (the aim: within 1.5).
// Times are thread CPU times (the machine is shared: other programs' share of the core is
// left out), the median of the rounds.
// *_over_floor = library time over floor time: 1.0 means as fast as the floor; the aims are
// Open within 2 and a field within 1.5. open_over_assembled_floor adds to Open's floor the
// bare assembly of the hexahedra from the faces in memory, work the floor leaves out. bytes_per_cell is the case file's size over its
// cells.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchReadFloor.h"
#include "BenchThreadTime.h"
#include "platform/FileSystem.h"
#include "vdm/vdm_FLUENTLib.h"
#include "vis/vis_Connect.h"
#include "vis/vis_Model.h"
#include "vis/vis_RProp.h"
#include "vis/vis_State.h"
#include "vis/vis_Connect_p.h"
#include "vis/vis_Shape_p.h"

namespace {

// In this run's own temporary folder, which is removed when the program ends.
std::string FluBenchPath(const std::string& name)
{
  return platform::PrivateTempDir() + "fekit-fluent-bench-" + name;
}

// A structured block of n^3 hexahedra: nodes, faces (interior first, then the boundary)
// with their cells, each face's normal pointing into its first cell, and every cell's
// eight nodes for the floor's connectivity.
struct FluBlock {
  int n = 0;
  std::vector<double> xyz;
  std::vector<int> interior, boundary;  // per face: 4 nodes, c0, c1
  std::vector<int> cellnodes;           // per cell: 8 nodes in the kit's hexahedron order
};

FluBlock FluMakeBlock(int n)
{
  FluBlock b;
  b.n = n;
  const int m = n + 1;
  const auto node = [m](int i, int j, int k) { return 1 + i + m * (j + m * k); };
  const auto cell = [n](int i, int j, int k) { return 1 + i + n * (j + n * k); };
  for (int k = 0; k < m; ++k)
    for (int j = 0; j < m; ++j)
      for (int i = 0; i < m; ++i) b.xyz.insert(b.xyz.end(), {double(i), double(j), double(k)});
  const auto face = [&](int a, int bb, int c, int d, int c0, int c1, bool flip) {
    std::vector<int>& out = c1 ? b.interior : b.boundary;
    if (flip)
      out.insert(out.end(), {d, c, bb, a, c0, c1});
    else
      out.insert(out.end(), {a, bb, c, d, c0, c1});
  };
  // Faces normal to x, y and z; the normal of the first order points along +axis, into
  // the cell above, so a face with a cell above takes it first.
  for (int k = 0; k < n; ++k)
    for (int j = 0; j < n; ++j)
      for (int i = 0; i <= n; ++i) {
        const int up = i < n ? cell(i, j, k) : 0, down = i > 0 ? cell(i - 1, j, k) : 0;
        face(node(i, j, k), node(i, j + 1, k), node(i, j + 1, k + 1), node(i, j, k + 1),
             up ? up : down, up ? down : 0, !up);
      }
  for (int k = 0; k < n; ++k)
    for (int j = 0; j <= n; ++j)
      for (int i = 0; i < n; ++i) {
        const int up = j < n ? cell(i, j, k) : 0, down = j > 0 ? cell(i, j - 1, k) : 0;
        face(node(i, j, k), node(i, j, k + 1), node(i + 1, j, k + 1), node(i + 1, j, k),
             up ? up : down, up ? down : 0, !up);
      }
  for (int k = 0; k <= n; ++k)
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) {
        const int up = k < n ? cell(i, j, k) : 0, down = k > 0 ? cell(i, j, k - 1) : 0;
        face(node(i, j, k), node(i + 1, j, k), node(i + 1, j + 1, k), node(i, j + 1, k),
             up ? up : down, up ? down : 0, !up);
      }
  for (int k = 0; k < n; ++k)
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i)
        b.cellnodes.insert(b.cellnodes.end(),
                           {node(i, j, k), node(i + 1, j, k), node(i + 1, j + 1, k),
                            node(i, j + 1, k), node(i, j, k + 1), node(i + 1, j, k + 1),
                            node(i + 1, j + 1, k + 1), node(i, j + 1, k + 1)});
  return b;
}

std::string FluHex(long long v)
{
  char t[32];
  std::snprintf(t, sizeof t, "%llx", v);
  return t;
}

template <typename T>
std::string FluBytes(const std::vector<T>& v)
{
  return std::string(reinterpret_cast<const char*>(v.data()), v.size() * sizeof(T));
}

std::string FluSection(bool binary, int id, const std::string& header, const std::string& body)
{
  if (!binary) return "(" + std::to_string(id) + " (" + header + ")(\n" + body + "))\n";
  const std::string full = std::to_string(id + 3000);
  return "(" + full + " (" + header + ")\n(" + body + ")\nEnd of Binary Section " + full + ")\n";
}

std::string FluFaceText(const std::vector<int>& faces)
{
  std::string s;
  s.reserve(faces.size() * 7);
  for (size_t f = 0; f < faces.size(); f += 6) {
    for (size_t k = 0; k < 6; ++k) s += FluHex(faces[f + k]) + (k == 5 ? "\n" : " ");
  }
  return s;
}

std::string FluCaseBytes(const FluBlock& b, bool binary)
{
  const long long nn = (long long)b.xyz.size() / 3, nc = (long long)b.n * b.n * b.n;
  const long long ni = (long long)b.interior.size() / 6, nb = (long long)b.boundary.size() / 6;
  std::string s = "(0 \"bench case\")\n(2 3)\n(4 (60 0 0 1 2 4 8))\n";
  s += "(10 (0 1 " + FluHex(nn) + " 0))\n(12 (0 1 " + FluHex(nc) + " 0))\n(13 (0 1 " +
       FluHex(ni + nb) + " 0))\n";
  std::string nodes;
  if (binary) {
    nodes = FluBytes(b.xyz);
  } else {
    char t[64];
    for (size_t i = 0; i < b.xyz.size(); i += 3) {
      std::snprintf(t, sizeof t, "%g %g %g\n", b.xyz[i], b.xyz[i + 1], b.xyz[i + 2]);
      nodes += t;
    }
  }
  s += FluSection(binary, 10, "1 1 " + FluHex(nn) + " 1 3", nodes);
  s += "(12 (2 1 " + FluHex(nc) + " 1 4))\n";
  const auto faces = [&](const std::vector<int>& list, int zone, long long first, int type) {
    const std::string header = std::to_string(zone) + " " + FluHex(first) + " " +
                               FluHex(first + (long long)list.size() / 6 - 1) + " " + FluHex(type) +
                               " 4";
    // A face zone of quadrilaterals holds no node count per face.
    std::vector<int> body;
    body.reserve(list.size());
    body.insert(body.end(), list.begin(), list.end());
    return FluSection(binary, 13, header, binary ? FluBytes(body) : FluFaceText(body));
  };
  s += faces(b.interior, 3, 1, 2);
  s += faces(b.boundary, 4, ni + 1, 3);
  s += "(45 (2 fluid block)())\n(45 (4 wall outer)())\n";
  return s;
}

bool FluWrite(const std::string& path, const std::string& bytes)
{
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

constexpr int kFluN = 100;
constexpr int kFluTextN = 50;

struct FluFiles {
  bool ok = false;
  std::string cas, dat;
  long long valuesAt = 0;  // the cell field's values in the data file
  long long cells = 0;
};

const FluFiles& FluBinaryFiles()
{
  static const FluFiles files = [] {
    FluFiles f;
    const FluBlock b = FluMakeBlock(kFluN);
    f.cells = (long long)kFluN * kFluN * kFluN;
    f.cas = FluBenchPath("hex.cas");
    f.dat = FluBenchPath("hex.dat");
    std::vector<double> p(size_t(f.cells));
    for (size_t i = 0; i < p.size(); ++i) p[i] = 1e5 + double(i % 1000);
    const std::string head = "(3300 (1 2 1 0 0 1 " + std::to_string(f.cells) + ")\n(";
    const std::string data = head + FluBytes(p) + ")\nEnd of Binary Section 3300)\n";
    f.valuesAt = (long long)head.size();
    f.ok = FluWrite(f.cas, FluCaseBytes(b, true)) && FluWrite(f.dat, data);
    return f;
  }();
  return files;
}

const FluFiles& FluTextFiles()
{
  static const FluFiles files = [] {
    FluFiles f;
    const FluBlock b = FluMakeBlock(kFluTextN);
    f.cells = (long long)kFluTextN * kFluTextN * kFluTextN;
    f.cas = FluBenchPath("text.cas");
    const std::string text = FluCaseBytes(b, false);
    f.ok = FluWrite(f.cas, text);
    gzFile z = gzopen((f.cas + ".gz").c_str(), "wb");
    f.ok = f.ok && z && gzwrite(z, text.data(), unsigned(text.size())) == int(text.size());
    if (z) gzclose(z);
    return f;
  }();
  return files;
}

// The floor's connectivity: the hexahedra of the block with the calls the reader makes,
// from node lists known beforehand (no assembly from faces): coordinates in runs of the
// reader's read size, topology and user id cell by cell, the values a zone's cells share
// as runs, and each node list copied into the store.
double FluConnectFloorSeconds(const FluBlock& b)
{
  const double t0 = benchtime::Now();
  vis_Connect* c = vis_ConnectBegin();
  vis_ConnectPre(c, 4);
  vis_ConnectDef(c, 0, 0);
  const int nn = int(b.xyz.size() / 3);
  for (int i = 1; i <= nn; i += 4096)
    vis_connect::SetCoordsRun(c, i, std::min(4096, nn - i + 1), &b.xyz[size_t(i - 1) * 3]);
  const int nc = b.n * b.n * b.n;
  for (int e = 1; e <= nc; ++e) {
    vis_ConnectSetTopology(c, e, 7, 0, 0, 0);
    vis_ConnectSetElemAssoc(c, VIS_USERID, e, e);
  }
  vis_connect::SetElemAssocRun(c, VIS_FEATYPE, 1, nc, 1);
  vis_connect::SetElemAssocRun(c, VIS_PARTID, 1, nc, 2);
  vis_connect::SetElemAssocRun(c, 12, 1, nc, 1);
  for (int e = 1; e <= nc; ++e) vis_ConnectSetElemNode(c, e, &b.cellnodes[size_t(e - 1) * 8]);
  vis_ConnectEnd(c);
  return benchtime::Now() - t0;
}

// The least work of making the hexahedra from their faces, which the floor above starts
// past: the block's faces, already in memory, given to their cells' node lists (cleared
// beforehand) with the kit's step for a quadrilateral, a cell taking no more faces once its
// list is complete.
double FluAssembleFloorSeconds(const FluBlock& b, std::vector<int>* lists)
{
  const int nc = b.n * b.n * b.n;
  lists->assign(size_t(nc) * 8, 0);
  const double t0 = benchtime::Now();
  std::vector<uint64_t> done(size_t(nc) / 64 + 1, 0);
  int* all = lists->data();
  for (const std::vector<int>* faces : {&b.interior, &b.boundary})
    for (size_t f = 0; f < faces->size(); f += 6) {
      const int* q = faces->data() + f;
      for (int side = 0; side < 2; ++side) {
        const int cell = q[4 + side];
        if (cell < 1) continue;
        uint64_t& word = done[size_t(cell) >> 6];
        const uint64_t bit = uint64_t(1) << (cell & 63);
        if (word & bit) continue;
        int* list = all + size_t(cell - 1) * 8;
        if (side)
          vis_shape::HexAddFace(q[3], q[2], q[1], q[0], list);
        else
          vis_shape::HexAddFace(q[0], q[1], q[2], q[3], list);
        if (std::all_of(list, list + 8, [](int v) { return v >= 1; })) word |= bit;
      }
    }
  benchmark::DoNotOptimize(all);
  return benchtime::Now() - t0;
}

// One fread of a stretch of the file into memory allocated for it.
double FluBareReadSeconds(const std::string& path, long long offset, long long size)
{
  const double t0 = benchtime::Now();
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return 0;
  std::vector<char> buffer(static_cast<size_t>(size));
  const bool ok = fseeko(f, offset, SEEK_SET) == 0 &&
                  std::fread(buffer.data(), 1, buffer.size(), f) == buffer.size();
  std::fclose(f);
  benchmark::DoNotOptimize(buffer.data());
  return ok ? benchtime::Now() - t0 : 0;
}

double FluMedian(std::vector<double> v)
{
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

void BM_FluentBinaryDoubleOpenAndField(benchmark::State& state)
{
  const FluFiles& f = FluBinaryFiles();
  if (!f.ok) return state.SkipWithError("files not written");
  std::vector<double> open, read;
  std::vector<double> values(size_t(f.cells) + 1);
  for (auto _ : state) {
    const double t0 = benchtime::Now();
    vdm_FLUENTLib* lib = vdm_FLUENTLibBegin();
    // Double coordinates, and results in double precision like the floor's values.
    vdm_FLUENTLibSetFlags(lib, 0x12);
    vdm_FLUENTLibOpen(lib, 0, f.cas.c_str(), 21);
    const double t1 = benchtime::Now();
    vdm_FLUENTLibAppend(lib, f.dat.c_str(), 21);
    int count = 0, idst = -1;
    vdm_FLUENTLibGetNumDatasets(lib, &count);
    for (int i = 0; i < count && idst < 0; ++i) {
      char name[256] = "";
      int64_t lrec = 0;
      int nrow = 0, ncol = 0, type = 0;
      vdm_FLUENTLibInqDataset(lib, i, name, &lrec, &nrow, &ncol, &type);
      if (std::string(name).rfind("PRES.E", 0) == 0 && lrec == f.cells) idst = i;
    }
    if (idst < 0 || vdm_FLUENTLibError(lib)) state.SkipWithError("open failed");
    const double t2 = benchtime::Now();
    if (idst >= 0) vdm_FLUENTLibReadDataset(lib, idst, values.data());
    const double t3 = benchtime::Now();
    benchmark::DoNotOptimize(values.data());
    vdm_FLUENTLibClose(lib);
    vdm_FLUENTLibEnd(lib);
    open.push_back(t1 - t0);
    read.push_back(t3 - t2);
  }
  const FluBlock b = FluMakeBlock(kFluN);
  std::vector<double> connect;
  std::vector<double> assemble;
  std::vector<int> lists;
  for (int r = 0; r < 3; ++r) {
    connect.push_back(FluConnectFloorSeconds(b));
    assemble.push_back(FluAssembleFloorSeconds(b, &lists));
  }
  const long long casBytes = benchfloor::FloorFileSize(f.cas);
  std::vector<double> bares, sections;
  for (int r = 0; r < 3; ++r) {
    bares.push_back(FluBareReadSeconds(f.cas, 0, casBytes));
    sections.push_back(FluBareReadSeconds(f.dat, f.valuesAt, f.cells * (long long)sizeof(double)));
  }
  const double bare = FluMedian(bares), section = FluMedian(sections);
  const double openFloor = bare + FluMedian(connect);
  state.counters["open_ms"] = FluMedian(open) * 1e3;
  state.counters["open_floor_ms"] = openFloor * 1e3;
  state.counters["bare_read_ms"] = bare * 1e3;
  state.counters["connect_floor_ms"] = FluMedian(connect) * 1e3;
  state.counters["open_over_floor"] = openFloor > 0 ? FluMedian(open) / openFloor : 0;
  // The floor with the assembly from faces that no open of a case can leave out.
  const double assembledFloor = openFloor + FluMedian(assemble);
  state.counters["assemble_floor_ms"] = FluMedian(assemble) * 1e3;
  state.counters["open_over_assembled_floor"] =
      assembledFloor > 0 ? FluMedian(open) / assembledFloor : 0;
  state.counters["field_ms"] = FluMedian(read) * 1e3;
  state.counters["field_floor_ms"] = section * 1e3;
  state.counters["field_over_floor"] = section > 0 ? FluMedian(read) / section : 0;
  state.counters["bytes_per_cell"] = double(casBytes) / double(f.cells);
}
BENCHMARK(BM_FluentBinaryDoubleOpenAndField)->Unit(benchmark::kMillisecond)->Iterations(3);

// The text case, plain or compressed, against the bare read of its own bytes.
void BM_FluentTextOpen(benchmark::State& state)
{
  const bool gz = state.range(0) != 0;
  const FluFiles& f = FluTextFiles();
  if (!f.ok) return state.SkipWithError("files not written");
  const std::string path = gz ? f.cas + ".gz" : f.cas;
  std::vector<double> open;
  for (auto _ : state) {
    const double t0 = benchtime::Now();
    vdm_FLUENTLib* lib = vdm_FLUENTLibBegin();
    vdm_FLUENTLibOpen(lib, 0, path.c_str(), 21);
    if (vdm_FLUENTLibError(lib)) state.SkipWithError("open failed");
    open.push_back(benchtime::Now() - t0);
    vdm_FLUENTLibClose(lib);
    vdm_FLUENTLibEnd(lib);
  }
  std::vector<double> floor;
  std::vector<char> buffer(1 << 20);
  for (int r = 0; r < 3; ++r) {
    const double t0 = benchtime::Now();
    gzFile z = gzopen(path.c_str(), "rb");
    while (z && gzread(z, buffer.data(), unsigned(buffer.size())) > 0) {}
    if (z) gzclose(z);
    floor.push_back(benchtime::Now() - t0);
  }
  state.counters["open_ms"] = FluMedian(open) * 1e3;
  state.counters["bare_read_ms"] = FluMedian(floor) * 1e3;
  state.counters["open_over_floor"] = FluMedian(floor) > 0 ? FluMedian(open) / FluMedian(floor) : 0;
  state.counters["bytes_per_cell"] = double(benchfloor::FloorFileSize(path)) / double(f.cells);
}
BENCHMARK(BM_FluentTextOpen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

// A velocity over the hexahedra of the block, written component by component as the
// library writes a vector field: the library's zones are built without writing a case, and
// each round writes a step of its own (a new file) that is removed after it.
void BM_FluentWriteState(benchmark::State& state)
{
  const FluBlock b = FluMakeBlock(kFluN);
  const int nn = int(b.xyz.size() / 3), nc = b.n * b.n * b.n;
  vis_Connect* c = vis_ConnectBegin();
  vis_ConnectPre(c, 4);
  vis_ConnectDef(c, nn, nc);
  for (int i = 1; i <= nn; ++i) vis_ConnectSetCoordsdv(c, i, &b.xyz[size_t(i - 1) * 3]);
  for (int e = 1; e <= nc; ++e) {
    vis_ConnectSetTopology(c, e, 7, 0, 0, 0);
    vis_ConnectSetElemNode(c, e, &b.cellnodes[size_t(e - 1) * 8]);
    vis_ConnectSetElemAssoc(c, VIS_FEATYPE, e, 1);
  }
  vis_Model* model = vis_ModelBegin();
  vis_ModelSetObject(model, VIS_CONNECT, c);
  void* gridfun = nullptr;
  vis_ModelGetObject(model, 2070, &gridfun);
  std::vector<float> values(size_t(nc) * 3);
  for (size_t i = 0; i < values.size(); ++i) values[i] = 1.0f + float(i % 997) * 0.25f;
  vis_State* field = vis_StateBegin();
  vis_StateDef(field, nc, 4, 0, 1);
  vis_StateSetObject(field, 2070, gridfun);
  for (int e = 1; e <= nc; ++e) vis_StateSetData(field, e, &values[size_t(e - 1) * 3]);
  vis_RProp* request = vis_RPropBegin();
  vis_RPropDef(request, 4, 0);
  vis_RPropSetType(request, 4);
  const std::string prefix = FluBenchPath("write");
  vdm_FLUENTLib* lib = vdm_FLUENTLibBegin();
  vdm_FLUENTLibSetStatus(lib, 2);
  vdm_FLUENTLibOpen(lib, 0, (prefix + ".cas").c_str(), 21);
  vdm_FLUENTLibWriterInit(lib, model);
  if (vdm_FLUENTLibError(lib)) state.SkipWithError("zones not built");
  std::vector<double> write, floor;
  long long bytes = 0;
  int step = 0;
  for (auto _ : state) {
    vis_RPropSetIds(request, ++step, 0, 0);
    const double t0 = benchtime::Now();
    vdm_FLUENTLibWriteState(lib, request, field);
    write.push_back(benchtime::Now() - t0);
    if (vdm_FLUENTLibError(lib)) state.SkipWithError("write failed");
    char name[32];
    std::snprintf(name, sizeof name, "%04d.dat", step);
    bytes = benchfloor::FloorFileSize(prefix + name);
    std::remove((prefix + name).c_str());
    // The floor: the same values, the same format, a file opened the same way.
    const std::string floorPath = prefix + "-floor.dat";
    const double f0 = benchtime::Now();
    FILE* f = std::fopen(floorPath.c_str(), "w");
    if (!f) return state.SkipWithError("floor file not opened");
    for (int comp = 0; comp < 3; ++comp)
      for (int e = 0; e < nc; ++e) std::fprintf(f, " %e\n", double(values[size_t(e) * 3 + comp]));
    std::fclose(f);
    floor.push_back(benchtime::Now() - f0);
    std::remove(floorPath.c_str());
  }
  vdm_FLUENTLibClose(lib);
  vdm_FLUENTLibEnd(lib);
  vis_RPropEnd(request);
  vis_StateEnd(field);
  vis_ModelEnd(model);
  vis_ConnectEnd(c);
  const double w = FluMedian(write), fl = FluMedian(floor);
  state.counters["write_state_ms"] = w * 1e3;
  state.counters["fprintf_floor_ms"] = fl * 1e3;
  state.counters["write_over_floor"] = fl > 0 ? w / fl : 0;
  state.counters["bytes_per_cell"] = double(bytes) / double(nc);
}
BENCHMARK(BM_FluentWriteState)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
