// The ANSYS input library's Open of an archive written here: 101^3 nodes in an NBLOCK and
// 100^3 SOLID185 bricks in an EBLOCK of layout 19, against the plainest code that makes
// the same mesh in the same run (the floor): the card reader's two bare passes over the
// file (the blocks read in their fixed columns in the first, jumped over in the second)
// into plain arrays, and the same vis_Connect built from those arrays.
// Target: Open within 2x of the floor (ratio = floor time over Open time >= 0.5). The row
// also reports the time against one fread of the whole file (ratio_fread) and the file's
// bytes per element.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "BenchReadFloor.h"
#include "vdm/vdm_ANSCard.h"
#include "vdm/vdm_ANSFil.h"
#include "vis/vis_Connect.h"

namespace {

constexpr int kAnsCells = 100;
constexpr int kAnsRounds = 3;

double AnsMedian(std::vector<double> v)
{
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

bool AnsWriteArchive(const std::string& path)
{
  FILE* f = std::fopen(path.c_str(), "w");
  if (!f) return false;
  const int n = kAnsCells + 1;
  std::fprintf(f, "/PREP7\nET,1,185\nNBLOCK,6,SOLID,%d,%d\n(3i9,6e21.13)\n", n * n * n, n * n * n);
  int id = 0;
  for (int k = 0; k < n; ++k)
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i)
        std::fprintf(f, "%9d%9d%9d%21.13E%21.13E%21.13E\n", ++id, 0, 0, double(i), double(j),
                     double(k));
  std::fprintf(f, "N,R5.3,LOC,       -1,\nEBLOCK,19,SOLID,%d,%d\n(19i9)\n",
               kAnsCells * kAnsCells * kAnsCells, kAnsCells * kAnsCells * kAnsCells);
  int e = 0;
  for (int k = 0; k < kAnsCells; ++k)
    for (int j = 0; j < kAnsCells; ++j)
      for (int i = 0; i < kAnsCells; ++i) {
        const int q = 1 + i + j * n + k * n * n, s = n * n;
        std::fprintf(f, "%9d%9d%9d%9d%9d%9d%9d%9d%9d%9d%9d%9d%9d%9d%9d%9d%9d%9d%9d\n", 1, 1, 1, 1,
                     0, 0, 0, 0, 8, 0, ++e, q, q + 1, q + 1 + n, q + n, q + s, q + 1 + s,
                     q + 1 + n + s, q + n + s);
      }
  std::fprintf(f, "       -1\nFINISH\n");
  return std::fclose(f) == 0;
}

bool AnsOpenClose(const std::string& path, int* elems)
{
  vdm_ANSFil* lib = vdm_ANSFilBegin();
  if (!lib) return false;
  vdm_ANSFilOpen(lib, 0, path.c_str(), VDM_ANSFIL_FILETYPE);
  const bool ok = vdm_ANSFilError(lib) == 0;
  *elems = lib->elementCount;
  vdm_ANSFilEnd(lib);
  return ok;
}

// One block in fixed columns; the arrays get its values.
void AnsFloorBlock(vdm_ANSCard* card, bool nodes, std::vector<double>* xyz, std::vector<int>* conn)
{
  int status = 0, count = 0, types[VDM_ANSCARD_MAXFORMAT], widths[VDM_ANSCARD_MAXFORMAT];
  vdm_ANSCardSetReadMode(card, 3);
  vdm_ANSCardRead(card, &status);
  vdm_ANSCardGetFormat(card, &count, types, widths);
  vdm_ANSCardSetFormat(card, count, types, widths);
  vdm_ANSCardSetReadMode(card, 2);
  for (;;) {
    vdm_ANSCardRead(card, &status);
    if (status != 2) break;
    int first = 0;
    vdm_ANSCardInteger(card, 0, &first);
    if (first <= 0) break;
    if (nodes) {
      double v[3];
      vdm_ANSCardReal3(card, 3, v);
      xyz->insert(xyz->end(), v, v + 3);
    } else {
      for (int i = 11; i < 19; ++i) {
        int node = 0;
        vdm_ANSCardInteger(card, i, &node);
        conn->push_back(node);
      }
    }
  }
  vdm_ANSCardSetReadMode(card, 1);
}

// The floor: the two bare passes and a vis_Connect from the arrays.
bool AnsFloor(const std::string& path, int* elems)
{
  vdm_ANSCard* card = vdm_ANSCardBegin();
  int err = 0;
  vdm_ANSCardOpen(card, path.c_str(), &err);
  if (err) {
    vdm_ANSCardEnd(card);
    return false;
  }
  std::vector<double> xyz;
  std::vector<int> conn;
  int64_t ends[2] = {0, 0};
  for (int pass = 1; pass <= 2; ++pass) {
    for (;;) {
      int status = 0;
      vdm_ANSCardSetReadMode(card, 1);
      vdm_ANSCardRead(card, &status);
      if (status != 1) break;
      char k[VDM_ANSCARD_FIELDTEXT];
      vdm_ANSCardText(card, 0, k);
      const bool nb = std::strcmp(k, "NBLOCK") == 0, eb = std::strcmp(k, "EBLOCK") == 0;
      if (!nb && !eb) continue;
      if (pass == 1) {
        AnsFloorBlock(card, nb, &xyz, &conn);
        vdm_ANSCardTell(card, &ends[nb ? 0 : 1]);
      } else {
        vdm_ANSCardSeek(card, ends[nb ? 0 : 1]);
      }
    }
    vdm_ANSCardRewind(card);
  }
  vdm_ANSCardClose(card);
  vdm_ANSCardEnd(card);
  vis_Connect* c = vis_ConnectBegin();
  vis_ConnectDef(c, 0, 0);
  const int nn = int(xyz.size() / 3), ne = int(conn.size() / 8);
  for (int i = 0; i < nn; ++i) {
    vis_ConnectSetCoordsdv(c, i + 1, &xyz[size_t(i) * 3]);
    vis_ConnectSetNodeAssoc(c, VIS_USERID, i + 1, i + 1);
  }
  for (int e = 0; e < ne; ++e) {
    vis_ConnectSetTopology(c, e + 1, 7, 0, 0, 0);
    vis_ConnectSetElemNode(c, e + 1, &conn[size_t(e) * 8]);
  }
  vis_ConnectEnd(c);
  *elems = ne;
  return true;
}

void BM_AnsysInputOpenArchive(benchmark::State& state)
{
  const std::string path = "/tmp/pyxquarn_ansys_input_bench.cdb";
  if (!AnsWriteArchive(path)) return state.SkipWithError("file not written");
  std::vector<double> lib, floor, fread;
  int elems = 0, floorElems = 0;
  for (auto _ : state) {
    for (int r = 0; r < kAnsRounds; ++r) {
      double t0 = benchfloor::FloorNow();
      if (!AnsOpenClose(path, &elems)) {
        std::remove(path.c_str());
        return state.SkipWithError("Open failed");
      }
      lib.push_back(benchfloor::FloorNow() - t0);
      t0 = benchfloor::FloorNow();
      if (!AnsFloor(path, &floorElems)) {
        std::remove(path.c_str());
        return state.SkipWithError("floor failed");
      }
      floor.push_back(benchfloor::FloorNow() - t0);
      const int64_t size = benchfloor::FloorFileSize(path);
      std::vector<char> buf(static_cast<size_t>(size));
      t0 = benchfloor::FloorNow();
      if (FILE* f = std::fopen(path.c_str(), "rb")) {
        benchmark::DoNotOptimize(std::fread(buf.data(), 1, buf.size(), f));
        std::fclose(f);
      }
      fread.push_back(benchfloor::FloorNow() - t0);
    }
  }
  if (elems != floorElems) state.SkipWithError("element counts differ");
  const double t = AnsMedian(lib), f = AnsMedian(floor), b = AnsMedian(fread);
  state.counters["ms"] = t * 1e3;
  state.counters["floor_ms"] = f * 1e3;
  state.counters["ratio"] = t > 0 ? f / t : 0;
  state.counters["fread_ms"] = b * 1e3;
  state.counters["ratio_fread"] = t > 0 ? b / t : 0;
  state.counters["bytes_per_elem"] =
      elems > 0 ? double(benchfloor::FloorFileSize(path)) / elems : 0;
  std::remove(path.c_str());
}

}  // namespace

BENCHMARK(BM_AnsysInputOpenArchive)->Iterations(1)->Unit(benchmark::kMillisecond);
