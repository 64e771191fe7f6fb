// Opening generated universal files of 1M nodes (2411) and 1M hexahedra (2412) with the
// universal-file library:
//  - the text form against a floor that reads the same lines with fgets, converts the
//    fields with std::from_chars and builds the same vis_Connect from them (target: the
//    open within 2x of the floor);
//  - the binary form against a bare read of its bytes;
//  - a text file of 1M nodes with a nodal vector (2414) over all of them: the prescan at
//    Open (the open of the file less the open of its nodes alone) against a bare fgets pass
//    over the dataset's lines, and ReadDataset against the same lines parsed with
//    std::from_chars into an array (targets: both within 1.5x of their floors).
// ratio_* are floor time over library time, so 1.0 means the library runs as fast as the
// floor; the whole-file floors of the same run stand beside them, and bytes_per_elem is
// what the library holds after the open.
#include "vdm/vdm_SDRCLib.h"
#include "vdm/vdm_SetData.h"
#include "vis/vis_Connect.h"
#include "vis/vis_IdTran.h"

#include "BenchKitBytes.h"
#include "BenchReadFloor.h"
#include "BenchScratch.h"

#include <algorithm>
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kUnvBenchNodes = 1000000;
constexpr int kUnvBenchElems = 1000000;

// Eight nodes of a brick in a row of bricks: element e spans the nodes of layer e and
// layer e + 1 of a 2 by 2 column, so that every element is a proper solid.
void UnvBenchElemNodes(int e, int* nodes)
{
  const int layers = kUnvBenchNodes / 4;
  const int base = ((e - 1) % (layers - 1)) * 4;
  const int order[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  for (int k = 0; k < 8; ++k) nodes[k] = base + order[k];
}

void UnvBenchNodeXyz(int n, double* xyz)
{
  const int corner = (n - 1) % 4, layer = (n - 1) / 4;
  xyz[0] = (corner == 1 || corner == 2) ? 1.0 : 0.0;
  xyz[1] = corner >= 2 ? 1.0 : 0.0;
  xyz[2] = 0.5 * layer;
}

void UnvBenchWord(FILE* f, int v)
{
  std::fwrite(&v, 4, 1, f);
}

// The binary form's file header and the bench's nodes as its 2411 dataset.
void UnvBenchBinaryNodes(FILE* f)
{
  std::fwrite("BUN ", 1, 4, f);
  for (int w : {1, 0, 0}) UnvBenchWord(f, w);
  const int64_t nodeBytes = int64_t(kUnvBenchNodes) * (16 + 24) + 4;
  UnvBenchWord(f, -1);
  std::fwrite(&nodeBytes, 8, 1, f);
  UnvBenchWord(f, 2411);
  double xyz[3];
  for (int n = 1; n <= kUnvBenchNodes; ++n) {
    UnvBenchNodeXyz(n, xyz);
    for (int w : {n, 0, 0, 11}) UnvBenchWord(f, w);
    std::fwrite(xyz, 8, 3, f);
  }
  UnvBenchWord(f, -1);
}

const std::string& UnvBenchFile(bool binary)
{
  static std::string paths[2];
  std::string& path = paths[binary ? 1 : 0];
  if (!path.empty()) return path;
  path = benchscratch::Path(binary ? "unv-bin.unv" : "unv.unv");
  FILE* f = std::fopen(path.c_str(), "wb");
  double xyz[3];
  int nodes[8];
  if (!binary) {
    std::fputs("    -1\n  2411\n", f);
    for (int n = 1; n <= kUnvBenchNodes; ++n) {
      UnvBenchNodeXyz(n, xyz);
      std::fprintf(f, "%10d%10d%10d%10d\n%25.16E%25.16E%25.16E\n", n, 0, 0, 11, xyz[0], xyz[1],
                   xyz[2]);
    }
    std::fputs("    -1\n    -1\n  2412\n", f);
    for (int e = 1; e <= kUnvBenchElems; ++e) {
      UnvBenchElemNodes(e, nodes);
      std::fprintf(f, "%10d%10d%10d%10d%10d%10d\n", e, 115, 1, 1, 7, 8);
      for (int k = 0; k < 8; ++k) std::fprintf(f, "%10d", nodes[k]);
      std::fputs("\n", f);
    }
    std::fputs("    -1\n", f);
  } else {
    UnvBenchBinaryNodes(f);
    const int64_t elemBytes = int64_t(kUnvBenchElems) * (24 + 32) + 4;
    UnvBenchWord(f, -1);
    std::fwrite(&elemBytes, 8, 1, f);
    UnvBenchWord(f, 2412);
    for (int e = 1; e <= kUnvBenchElems; ++e) {
      UnvBenchElemNodes(e, nodes);
      for (int w : {e, 115, 1, 1, 7, 8}) UnvBenchWord(f, w);
      std::fwrite(nodes, 4, 8, f);
    }
    UnvBenchWord(f, -1);
  }
  std::fclose(f);
  return path;
}

// The nodes of the bench (with one triangle) alone, and followed by a 2414 displacement at
// every node; the offset of the dataset's first record in the second file.
const std::string& UnvBenchResultFile(bool withResult, long* recordsAt = nullptr)
{
  static std::string paths[2];
  static long at = 0;
  std::string& path = paths[withResult ? 1 : 0];
  if (recordsAt && withResult && !path.empty()) *recordsAt = at;
  if (!path.empty()) return path;
  path = benchscratch::Path(withResult ? "unv-res.unv" : "unv-nodes.unv");
  FILE* f = std::fopen(path.c_str(), "wb");
  double xyz[3];
  std::fputs("    -1\n  2411\n", f);
  for (int n = 1; n <= kUnvBenchNodes; ++n) {
    UnvBenchNodeXyz(n, xyz);
    std::fprintf(f, "%10d%10d%10d%10d\n%25.16E%25.16E%25.16E\n", n, 0, 0, 11, xyz[0], xyz[1],
                 xyz[2]);
  }
  // One triangle: a file of nodes alone is no model.
  std::fputs("    -1\n    -1\n  2412\n", f);
  std::fprintf(f, "%10d%10d%10d%10d%10d%10d\n%10d%10d%10d\n", 1, 91, 1, 1, 7, 3, 1, 2, 3);
  std::fputs("    -1\n", f);
  if (withResult) {
    std::fputs("    -1\n  2414\n         1\nDISPLACEMENT\n         1\n", f);
    for (int i = 0; i < 5; ++i) std::fputs("NONE\n", f);
    std::fprintf(f, "%10d%10d%10d%10d%10d%10d\n", 1, 1, 2, 8, 2, 3);
    std::fprintf(f, "%10d%10d%10d%10d%10d%10d%10d%10d\n%10d%10d\n", 0, 0, 1, 0, 1, 0, 0, 0, 0, 0);
    for (int i = 0; i < 2; ++i)
      std::fprintf(f, "%13.5E%13.5E%13.5E%13.5E%13.5E%13.5E\n", 0., 0., 0., 0., 0., 0.);
    at = std::ftell(f);
    for (int n = 1; n <= kUnvBenchNodes; ++n)
      std::fprintf(f, "%10d\n%13.5E%13.5E%13.5E\n", n, 1e-3 * n, -0.5 * n, 2.0);
    std::fputs("    -1\n", f);
  }
  std::fclose(f);
  if (recordsAt) *recordsAt = at;
  return path;
}

// The same nodes, triangle and displacement in the binary form. The values of the records
// start at *recordsAt; each record is the node's label and three floats.
const std::string& UnvBenchBinaryResultFile(bool withResult, long* recordsAt = nullptr)
{
  static std::string paths[2];
  static long at = 0;
  std::string& path = paths[withResult ? 1 : 0];
  if (recordsAt && withResult && !path.empty()) *recordsAt = at;
  if (!path.empty()) return path;
  path = benchscratch::Path(withResult ? "unv-res-bin.unv" : "unv-nodes-bin.unv");
  FILE* f = std::fopen(path.c_str(), "wb");
  auto text = [f](int n, const char* t) {  // two characters in each of n / 2 words
    for (int w = 0; w < n / 2; ++w) {
      const char c[4] = {t[0] ? t[0] : ' ', t[0] && t[1] ? t[1] : ' ', 0, 0};
      std::fwrite(c, 1, 4, f);
      t += t[0] ? (t[1] ? 2 : 1) : 0;
    }
  };
  UnvBenchBinaryNodes(f);
  const int64_t elemBytes = 9 * 4 + 4;
  UnvBenchWord(f, -1);
  std::fwrite(&elemBytes, 8, 1, f);
  UnvBenchWord(f, 2412);
  for (int w : {1, 91, 1, 1, 7, 3, 1, 2, 3}) UnvBenchWord(f, w);
  UnvBenchWord(f, -1);
  if (withResult) {
    const int64_t headBytes = 4 + 160 + 4 + 5 * 160 + 6 * 4 + 10 * 4 + 12 * 4;
    const int64_t resultBytes = headBytes + int64_t(kUnvBenchNodes) * 16 + 4;
    UnvBenchWord(f, -1);
    std::fwrite(&resultBytes, 8, 1, f);
    UnvBenchWord(f, 2414);
    UnvBenchWord(f, 1);
    text(80, "DISPLACEMENT");
    UnvBenchWord(f, 1);
    for (int i = 0; i < 5; ++i) text(80, "NONE");
    for (int w : {1, 1, 2, 8, 2, 3}) UnvBenchWord(f, w);
    for (int w : {0, 0, 1, 0, 1, 0, 0, 0, 0, 0}) UnvBenchWord(f, w);
    const float zeros[12] = {};
    std::fwrite(zeros, 4, 12, f);
    at = std::ftell(f);
    for (int n = 1; n <= kUnvBenchNodes; ++n) {
      const float v[3] = {float(1e-3 * n), float(-0.5 * n), 2.0f};
      UnvBenchWord(f, n);
      std::fwrite(v, 4, 3, f);
    }
    UnvBenchWord(f, -1);
  }
  std::fclose(f);
  if (recordsAt) *recordsAt = at;
  return path;
}

// Fields of `width` columns of a line, as integers or reals.
int UnvBenchInts(const char* line, int width, int n, int* out)
{
  const size_t len = std::strlen(line);
  int got = 0;
  for (int i = 0; i < n && size_t((i + 1) * width) <= len; ++i) {
    const char* s = line + i * width;
    const char* e = s + width;
    while (s < e && *s == ' ') ++s;
    if (std::from_chars(s, e, out[i]).ec == std::errc()) ++got;
  }
  return got;
}

int UnvBenchReals(char* line, int n, double* out)
{
  int got = 0;
  for (int i = 0; i < n; ++i) {
    char* s = line + i * 25;
    char* e = s + 25;
    while (s < e && *s == ' ') ++s;
    for (char* c = s; c < e; ++c)
      if (*c == 'D') *c = 'E';
    if (std::from_chars(s, e, out[i]).ec == std::errc()) ++got;
  }
  return got;
}

// The floor of the text open: the same lines read with fgets, the fields converted, and
// the same mesh built with the calls the library makes.
double UnvBenchTextFloor(double* sink)
{
  const double t0 = benchfloor::FloorNow();
  FILE* f = std::fopen(UnvBenchFile(false).c_str(), "rb");
  vis_Connect* c = vis_ConnectBegin();
  vis_IdTran* nodeIds = vis_IdTranBegin();
  vis_IdTran* elemIds = vis_IdTranBegin();
  vis_ConnectDef(c, 0, 0);
  char line[132];
  int v[8], nn = 0, ne = 0;
  double xyz[3];
  std::fgets(line, sizeof line, f);
  std::fgets(line, sizeof line, f);
  while (std::fgets(line, sizeof line, f) && std::strncmp(line, "    -1", 6) != 0) {
    UnvBenchInts(line, 10, 4, v);
    std::fgets(line, sizeof line, f);
    UnvBenchReals(line, 3, xyz);
    ++nn;
    vis_IdTranSetId(nodeIds, nn, v[0]);
    vis_ConnectSetCoordsdv(c, nn, xyz);
    vis_ConnectSetNodeAssoc(c, 4, nn, v[2]);
    vis_ConnectSetNodeAssoc(c, 5, nn, v[3]);
    vis_ConnectSetNodeAssoc(c, 10, nn, v[0]);
  }
  std::fgets(line, sizeof line, f);
  std::fgets(line, sizeof line, f);
  while (std::fgets(line, sizeof line, f) && std::strncmp(line, "    -1", 6) != 0) {
    UnvBenchInts(line, 10, 6, v);
    const int label = v[0];
    std::fgets(line, sizeof line, f);
    int nodes[8];
    UnvBenchInts(line, 10, 8, nodes);
    ++ne;
    vis_IdTranSetId(elemIds, ne, label);
    vis_ConnectSetTopology(c, ne, 7, 0, 0, 0);
    vis_ConnectSetElemNode(c, ne, nodes);
    for (int type : {8, 0, 4, 10, 2, 1, 5, 3}) vis_ConnectSetElemAssoc(c, type, ne, label);
  }
  int elem = 0, node = 0;
  vis_ConnectNodeIdsToIndices(c, nodeIds, &elem, &node);
  *sink += elem + node + nn + ne;
  std::fclose(f);
  vis_IdTranEnd(nodeIds);
  vis_IdTranEnd(elemIds);
  vis_ConnectEnd(c);
  return benchfloor::FloorNow() - t0;
}

double UnvBenchOpen(bool binary, double* sink, double* bytes)
{
  const std::string& path = UnvBenchFile(binary);  // written before the clock starts
  benchbytes::Install();
  const double t0 = benchfloor::FloorNow();
  vdm_SDRCLib* lib = vdm_SDRCLibBegin();
  vdm_SDRCLibOpen(lib, 0, path.c_str(), 14);
  const double seconds = benchfloor::FloorNow() - t0;
  *bytes = double(benchbytes::Live());
  int n = 0;
  vdm_SDRCLibGetNumEntities(lib, 4, &n);
  *sink += n + vdm_SDRCLibError(lib);
  vdm_SDRCLibClose(lib);
  vdm_SDRCLibEnd(lib);
  benchbytes::Remove();
  return seconds;
}

// The floors of the nodal result: a bare pass over the dataset's lines, or the lines parsed
// into an array of three values per node.
double UnvBenchResultFloor(bool parse, std::vector<float>& values, double* sink)
{
  long at = 0;
  const std::string& path = UnvBenchResultFile(true, &at);
  const double t0 = benchfloor::FloorNow();
  FILE* f = std::fopen(path.c_str(), "rb");
  std::fseek(f, at, SEEK_SET);
  char line[256];
  values.assign(size_t(kUnvBenchNodes) * 3, 0.f);
  int label = 0;
  while (std::fgets(line, sizeof line, f)) {
    if (std::strncmp(line, "    -1", 6) == 0) break;
    if (!parse) {
      *sink += double(line[0]);
      if (!std::fgets(line, sizeof line, f)) break;
      *sink += double(line[0]);
      continue;
    }
    UnvBenchInts(line, 10, 1, &label);
    if (!std::fgets(line, sizeof line, f)) break;
    if (label < 1 || label > kUnvBenchNodes) continue;
    for (int k = 0; k < 3; ++k) {
      const char* b = line + 13 * k;
      const char* e = b + 13;
      while (b < e && *b == ' ') ++b;
      double v = 0;
      std::from_chars(b, e, v);
      values[size_t(label - 1) * 3 + size_t(k)] = float(v);
    }
  }
  std::fclose(f);
  const double seconds = benchfloor::FloorNow() - t0;
  *sink += values.empty() ? 0 : values[values.size() / 2];
  return seconds;
}

// Open of the nodes with and without their result (the difference is the prescan), and the
// result read back, each against its floor in the same round.
void BM_UnvNodalResultText(benchmark::State& state)
{
  double sink = 0, prescan = 0, scanFloor = 0, read = 0, readFloor = 0, opened = 0;
  // The prescan is the difference of two opens of about the same length; on a busy machine the
  // fastest open of each kind gives it with less noise than the sums.
  double fastestNodes = 1e30, fastestResult = 1e30, fastestLinePass = 1e30;
  int mismatches = 0;
  std::vector<float> values, floorValues;
  // Both files are written before the first round, so no round times their writing.
  UnvBenchResultFile(false);
  UnvBenchResultFile(true);
  for (auto _ : state) {
    double t0 = benchfloor::FloorNow();
    vdm_SDRCLib* bare = vdm_SDRCLibBegin();
    vdm_SDRCLibOpen(bare, 0, UnvBenchResultFile(false).c_str(), 14);
    const double nodesOnly = benchfloor::FloorNow() - t0;
    vdm_SDRCLibClose(bare);
    vdm_SDRCLibEnd(bare);
    t0 = benchfloor::FloorNow();
    vdm_SDRCLib* lib = vdm_SDRCLibBegin();
    vdm_SDRCLibOpen(lib, 0, UnvBenchResultFile(true).c_str(), 14);
    const double withResult = benchfloor::FloorNow() - t0;
    prescan += withResult - nodesOnly;
    opened += nodesOnly;
    const double linePass = UnvBenchResultFloor(false, floorValues, &sink);
    scanFloor += linePass;
    fastestNodes = std::min(fastestNodes, nodesOnly);
    fastestResult = std::min(fastestResult, withResult);
    fastestLinePass = std::min(fastestLinePass, linePass);
    int n = 0;
    vdm_SDRCLibGetNumDatasets(lib, &n);
    values.assign(size_t(kUnvBenchNodes) * 3, 0.f);
    t0 = benchfloor::FloorNow();
    vdm_SDRCLibReadDataset(lib, n - 1, values.data());
    read += benchfloor::FloorNow() - t0;
    readFloor += UnvBenchResultFloor(true, floorValues, &sink);
    sink += values[values.size() / 2] + vdm_SDRCLibError(lib);
    mismatches += values == floorValues ? 0 : 1;  // the same values as the floor's
    vdm_SDRCLibClose(lib);
    vdm_SDRCLibEnd(lib);
  }
  benchmark::DoNotOptimize(sink);
  const double it = double(state.iterations());
  state.counters["open_nodes_s"] = opened / it;
  state.counters["prescan_s"] = prescan / it;
  state.counters["line_pass_s"] = scanFloor / it;
  state.counters["ratio_prescan"] = scanFloor / prescan;
  state.counters["fastest_prescan_s"] = fastestResult - fastestNodes;
  state.counters["ratio_fastest_prescan"] = fastestLinePass / (fastestResult - fastestNodes);
  state.counters["read_s"] = read / it;
  state.counters["parse_floor_s"] = readFloor / it;
  state.counters["ratio_read"] = readFloor / read;
  state.counters["mismatch"] = mismatches;
}
BENCHMARK(BM_UnvNodalResultText)->Unit(benchmark::kMillisecond)->Iterations(5);

// The binary displacement: the prescan (the difference of the fastest opens with and
// without it) and ReadDataset, each against a bare read of the records' bytes in the same
// round.
void BM_UnvNodalResultBinary(benchmark::State& state)
{
  double sink = 0, read = 0, readFloor = 0;
  double fastestNodes = 1e30, fastestResult = 1e30, fastestFloor = 1e30;
  int mismatches = 0;
  long at = 0;
  UnvBenchBinaryResultFile(false);
  const std::string& path = UnvBenchBinaryResultFile(true, &at);
  const size_t recordBytes = size_t(kUnvBenchNodes) * 16;
  std::vector<float> values, expected(size_t(kUnvBenchNodes) * 3);
  for (int n = 1; n <= kUnvBenchNodes; ++n) {
    expected[size_t(n - 1) * 3] = float(1e-3 * n);
    expected[size_t(n - 1) * 3 + 1] = float(-0.5 * n);
    expected[size_t(n - 1) * 3 + 2] = 2.0f;
  }
  for (auto _ : state) {
    double t0 = benchfloor::FloorNow();
    vdm_SDRCLib* bare = vdm_SDRCLibBegin();
    vdm_SDRCLibOpen(bare, 0, UnvBenchBinaryResultFile(false).c_str(), 14);
    fastestNodes = std::min(fastestNodes, benchfloor::FloorNow() - t0);
    vdm_SDRCLibClose(bare);
    vdm_SDRCLibEnd(bare);
    t0 = benchfloor::FloorNow();
    vdm_SDRCLib* lib = vdm_SDRCLibBegin();
    vdm_SDRCLibOpen(lib, 0, path.c_str(), 14);
    fastestResult = std::min(fastestResult, benchfloor::FloorNow() - t0);
    // The floor: the records' bytes read into memory not touched before.
    t0 = benchfloor::FloorNow();
    std::vector<char> bytes(recordBytes);
    FILE* f = std::fopen(path.c_str(), "rb");
    std::fseek(f, at, SEEK_SET);
    sink += double(std::fread(bytes.data(), 1, recordBytes, f));
    std::fclose(f);
    const double floor = benchfloor::FloorNow() - t0;
    readFloor += floor;
    fastestFloor = std::min(fastestFloor, floor);
    int n = 0;
    vdm_SDRCLibGetNumDatasets(lib, &n);
    values.assign(size_t(kUnvBenchNodes) * 3, 0.f);
    t0 = benchfloor::FloorNow();
    vdm_SDRCLibReadDataset(lib, n - 1, values.data());
    read += benchfloor::FloorNow() - t0;
    mismatches += values == expected ? 0 : 1;
    sink += values[values.size() / 2] + vdm_SDRCLibError(lib);
    vdm_SDRCLibClose(lib);
    vdm_SDRCLibEnd(lib);
  }
  benchmark::DoNotOptimize(sink);
  const double it = double(state.iterations());
  state.counters["fastest_prescan_s"] = fastestResult - fastestNodes;
  state.counters["ratio_fastest_prescan"] = fastestFloor / (fastestResult - fastestNodes);
  state.counters["read_s"] = read / it;
  state.counters["bare_read_s"] = readFloor / it;
  state.counters["ratio_read"] = readFloor / read;
  state.counters["mismatch"] = mismatches;
}
BENCHMARK(BM_UnvNodalResultBinary)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FloorFreshUnvText(benchmark::State& state)
{
  benchfloor::FloorRow(state, benchfloor::WholeFiles({UnvBenchFile(false)}), false);
}
BENCHMARK(BM_FloorFreshUnvText)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_FloorFreshUnvBinary(benchmark::State& state)
{
  benchfloor::FloorRow(state, benchfloor::WholeFiles({UnvBenchFile(true)}), false);
}
BENCHMARK(BM_FloorFreshUnvBinary)->Unit(benchmark::kMillisecond)->Iterations(1);

// The text open against its floor in turn each round, so that both see the same machine.
void BM_UnvOpenText(benchmark::State& state)
{
  double sink = 0, library = 0, floor = 0, bytes = 0;
  for (auto _ : state) {
    library += UnvBenchOpen(false, &sink, &bytes);
    floor += UnvBenchTextFloor(&sink);
  }
  benchmark::DoNotOptimize(sink);
  state.counters["open_s"] = library / double(state.iterations());
  state.counters["floor_s"] = floor / double(state.iterations());
  state.counters["ratio_floor"] = floor / library;
  state.counters["bytes_per_elem"] = bytes / kUnvBenchElems;
}
BENCHMARK(BM_UnvOpenText)->Unit(benchmark::kMillisecond)->Iterations(2);

// The binary open against a bare read of the same bytes.
void BM_UnvOpenBinary(benchmark::State& state)
{
  double sink = 0, library = 0, bytes = 0;
  for (auto _ : state) library += UnvBenchOpen(true, &sink, &bytes);
  benchmark::DoNotOptimize(sink);
  const double seconds = library / double(state.iterations());
  benchfloor::Report(state, benchfloor::Measure(benchfloor::WholeFiles({UnvBenchFile(true)})),
                     seconds);
  state.counters["open_s"] = seconds;
  state.counters["bytes_per_elem"] = bytes / kUnvBenchElems;
}
BENCHMARK(BM_UnvOpenBinary)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
