// A NASTRAN OUTPUT2 file opened end to end through the data manager: a
// generated file of 100^3 CHEXA on 101^3 grid points with ten static
// subcases, each with the displacements of every grid point and the
// stresses (centre and eight corners) of hexahedra, is opened (scan, model,
// metadata) and its ten states are loaded, one after the other, with their
// geometry, one displacement and one stress each. Against the bare read of the same file
// in the same run (fresh memory): at least 0.25. The resident memory the
// open and the loaded states add is reported per element. ratio_floor_cpu is
// the same ratio in the process's CPU time, which leaves out what other
// programs take from its core on a shared machine.
//
// Ten stress subcases over all 1M hexahedra would be 7.7 GB of tables. The
// stresses cover the first PX_NASWHOLE_STRESS_ELEMS hexahedra of the block
// (100,000 unless the variable says otherwise; 1000000 gives the full
// model), as an output request over a region would: each state's stress is
// still a dataset over the whole model, its values read and placed per
// element, and the file stays near 1.2 GB.
#include "BenchOp2File.h"
#include "BenchReadFloor.h"
#include "BenchScratch.h"
#include "KxArray.h"
#include "KxDataManager.h"
#include "KxDataFEMModel.h"
#include "KxDataMetaDataInfo.h"
#include "KxDataState.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxIntPairArray.h"
#include "KxString.h"
#include "MqReaderRegistration.h"
#include "vdm/vdm_NASop2io.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <ctime>

namespace {

constexpr int kCells = 100;
constexpr int kSubcases = 10;
constexpr benchop2::BenchBlock kBlock{kCells, kCells, kCells, 0.1f, kCells* kCells* kCells};

int StressElements()
{
  const char* text = std::getenv("PX_NASWHOLE_STRESS_ELEMS");
  const int n = text ? std::atoi(text) : 100000;
  return std::max(1, std::min(n, kBlock.Count()));
}

// The grid points and hexahedra, a solid property and its material, then
// the displacement and stress tables of the ten subcases.
const std::string& WholeFile()
{
  static const std::string path = [] {
    const std::string p = benchscratch::Path("whole-model.op2");
    vdm_NASop2io* w = benchop2::BenchBegin(p);
    const int trailer[7] = {101, 0, 0, 8, 0, 0, 0};
    const int values[5] = {1, 2, 3, 4, 5};
    benchop2::BenchWriteMesh(w, kBlock, trailer, values);
    vdm_NASop2ioWriteDBHead(w, "EPT", trailer, "EPT", 5, values);
    vdm_NASop2ioDataInit(w);
    const int psolidkey[3] = {1601, 16, 281};
    vdm_NASop2ioDataAdd(w, 3, psolidkey);
    const int psolid[7] = {1, 1, 0, 0, 0, 0, 0};
    vdm_NASop2ioDataAdd(w, 7, psolid);
    vdm_NASop2ioDataTerm(w);
    vdm_NASop2ioWriteDBTail(w);
    vdm_NASop2ioWriteDBHead(w, "MPT", trailer, "MPT", 5, values);
    vdm_NASop2ioDataInit(w);
    const int mat1key[3] = {103, 1, 77};
    vdm_NASop2ioDataAdd(w, 3, mat1key);
    int mat1[12] = {1};
    const float e[4] = {2.1e5f, 0.0f, 0.3f, 7.8e-9f};
    std::memcpy(&mat1[1], e, sizeof e);
    vdm_NASop2ioDataAdd(w, 12, mat1);
    vdm_NASop2ioDataTerm(w);
    vdm_NASop2ioWriteDBTail(w);
    const int numnode = (kCells + 1) * (kCells + 1) * (kCells + 1);
    vdm_NASop2ioWriteDBHead(w, "OUGV1", trailer, "OUGV1", 5, values);
    std::vector<int> entries(size_t(numnode) * 8);
    for (int sub = 1; sub <= kSubcases; ++sub) {
      int ident[146] = {};
      ident[0] = 11, ident[1] = 1, ident[3] = sub, ident[8] = 1, ident[9] = 8;
      benchop2::BenchRecord(w, 146, ident);
      for (int g = 0; g < numnode; ++g) {
        int* x = &entries[size_t(g) * 8];
        x[0] = 10 * (g + 1) + 1;
        x[1] = 1;
        for (int k = 0; k < 6; ++k) {
          const float v = 1e-3f * float(sub) + 1e-9f * float(g) + 1e-4f * float(k);
          std::memcpy(&x[2 + k], &v, 4);
        }
      }
      benchop2::BenchRecord(w, int(entries.size()), entries.data());
    }
    vdm_NASop2ioWriteDBTail(w);
    const int nstress = StressElements();
    vdm_NASop2ioWriteDBHead(w, "OES1X", trailer, "OES1X", 5, values);
    entries.assign(size_t(nstress) * benchop2::kHexStressWidth, 0);
    for (int sub = 1; sub <= kSubcases; ++sub) {
      int ident[146] = {};
      ident[0] = 11, ident[1] = 5, ident[2] = 67, ident[3] = sub, ident[8] = 1;
      ident[9] = benchop2::kHexStressWidth;
      benchop2::BenchRecord(w, 146, ident);
      for (int el = 0; el < nstress; ++el)
        benchop2::BenchHexStress(kBlock, el, sub, &entries[size_t(el) * benchop2::kHexStressWidth]);
      benchop2::BenchRecord(w, int(entries.size()), entries.data());
    }
    benchop2::BenchFinish(w);
    return p;
  }();
  return path;
}

// The resident and peak resident memory of the process, in bytes.
void Resident(double* rss, double* hwm)
{
  *rss = *hwm = 0;
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return;
  char line[256];
  while (std::fgets(line, sizeof line, f)) {
    long kb = 0;
    if (std::sscanf(line, "VmRSS: %ld", &kb) == 1) *rss = 1024.0 * double(kb);
    if (std::sscanf(line, "VmHWM: %ld", &kb) == 1) *hwm = 1024.0 * double(kb);
  }
  std::fclose(f);
}

// The CPU time of the process (all its threads) in seconds.
double ProcessCpu()
{
  timespec ts;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + 1e-9 * double(ts.tv_nsec);
}

// The fastest of three bare reads of the file into fresh memory, in CPU time.
double FreshReadCpu(const std::vector<benchfloor::Piece>& file)
{
  long long bytes = 0;
  const std::vector<long long> sizes = benchfloor::FloorSizes(file, bytes);
  double best = 0;
  for (int r = 0; r < 3; r++) {
    const double t0 = ProcessCpu();
    if (!benchfloor::ReadFresh(file, sizes)) return 0;
    const double t = ProcessCpu() - t0;
    if (best == 0 || t < best) best = t;
  }
  return best;
}

// What one round through the data manager took and found.
struct Round {
  double open = 0, states = 0, first = 0, later = 0, cpu = 0;
  int numstates = 0, loaded = 0, displaced = 0, stressed = 0;
  double rss = 0;
};

// The scalar result to load as each state's stress: a stress at the element
// nodes when there is one, else the first stress.
int StressResult(const KxDatabaseMetaData& meta)
{
  int found = -1;
  for (int i = 0; i < meta.m_apScalarInfo.GetSize(); i++) {
    const KxDataResultInfo* r = meta.m_apScalarInfo.GetAt(i);
    if (!r || r->m_bGroup) continue;
    const KxString& name = r->m_sName;
    if (!name.Contains(u"Stress")) continue;
    if (name.Contains(u"[EN]")) return r->m_iID;
    if (found < 0) found = r->m_iID;
  }
  return found;
}

Round OpenAndLoad(const std::string& path, bool onebyone)
{
  Round round;
  double rss0 = 0, hwm0 = 0;
  Resident(&rss0, &hwm0);
  const double t0 = benchfloor::FloorNow(), c0 = ProcessCpu();
  KxDataManager manager(nullptr);
  MqRegisterDirectReaders(manager.GetInterfaceDirectory(), nullptr);
  KxDatabase* database = manager.OpenDatabase(0, KxString(path.c_str()), nullptr);
  const double t1 = benchfloor::FloorNow();
  round.open = t1 - t0;
  if (!database) return round;
  const KxDatabaseMetaData& meta = *database->GetMetaData();
  KxIntArray states;
  meta.GetStateIDs(states);
  round.numstates = states.GetCount();
  KxIntArray displacements;
  meta.GetDisplacementResultIDs(displacements);
  if (displacements.GetCount() > 1) displacements.Remove(1);
  KxIntPairArray scalars;
  const int stress = StressResult(meta);
  if (stress >= 0) scalars.Add(KxIntCoord2D(stress, -1));
  KxStateLoadSpec spec;
  spec.m_paScalarKeys = &scalars;
  spec.m_paiDisplacementIDs = &displacements;
  // All states in one call, or one at a time: the first brings the
  // geometry, the later ones only their results.
  bool ok = true;
  if (!onebyone) ok = database->AddStates(states, &spec, false, nullptr);
  for (int s = 0; onebyone && s < states.GetCount() && ok; s++) {
    const double ts = benchfloor::FloorNow();
    ok = database->AddStates(KxIntArray(states[s]), &spec, false, nullptr);
    (s == 0 ? round.first : round.later) += benchfloor::FloorNow() - ts;
  }
  if (onebyone && states.GetCount() > 1) round.later /= double(states.GetCount() - 1);
  round.states = benchfloor::FloorNow() - t1;
  round.cpu = ProcessCpu() - c0;
  for (int s = 0; ok && s < database->GetNumStates(); s++) {
    const KxDataState* state = database->GetStateAt(s);
    const KxDataFEMModel* model = state ? state->GetModelAt(0) : nullptr;
    if (!model) continue;
    ++round.loaded;
    round.displaced += model->GetNumDisplacements() > 0;
    round.stressed += model->GetNumScalarResults() > 0;
  }
  double hwm = 0;
  Resident(&round.rss, &hwm);
  round.rss -= rss0;
  return round;
}

void BM_Op2WholeModel(benchmark::State& state)
{
  const std::string& path = WholeFile();
  const std::vector<benchfloor::Piece> file = benchfloor::WholeFiles({path});
  const benchfloor::Floors before = benchfloor::Measure(file, 3);
  const double cpuBefore = FreshReadCpu(file);
  std::vector<Round> rounds;
  for (auto _ : state) rounds.push_back(OpenAndLoad(path, state.range(0) != 0));
  const benchfloor::Floors after = benchfloor::Measure(file, 3);
  const double floorCpu = std::max(cpuBefore, FreshReadCpu(file));
  if (rounds.empty()) return;
  // The fastest round against the slower of the two floors.
  const Round best = *std::min_element(
      rounds.begin(), rounds.end(),
      [](const Round& a, const Round& b) { return a.open + a.states < b.open + b.states; });
  const double floor = std::max(before.freshSeconds, after.freshSeconds);
  const double seconds = best.open + best.states;
  state.counters["ratio_floor"] = floor / seconds;
  state.counters["floor_read_s"] = floor;
  const double cpu =
      std::min_element(rounds.begin(), rounds.end(), [](const Round& a, const Round& b) {
        return a.cpu < b.cpu;
      })->cpu;
  state.counters["ratio_floor_cpu"] = cpu > 0 ? floorCpu / cpu : 0;
  state.counters["floor_read_cpu_s"] = floorCpu;
  state.counters["open_states_cpu_s"] = cpu;
  state.counters["open_s"] = best.open;
  state.counters["states_s"] = best.states;
  state.counters["first_state_s"] = best.first;
  state.counters["later_state_s"] = best.later;
  state.counters["file_gb"] = double(benchfloor::FloorFileSize(path)) / 1e9;
  state.counters["states"] = best.numstates;
  state.counters["loaded"] = best.loaded;
  state.counters["with_displacement"] = best.displaced;
  state.counters["with_stress"] = best.stressed;
  state.counters["stress_elements"] = StressElements();
  state.counters["rss_bytes_per_elem"] = best.rss / double(kBlock.Count());
  double rss = 0, hwm = 0;
  Resident(&rss, &hwm);
  state.counters["peak_rss_bytes_per_elem"] = hwm / double(kBlock.Count());
}
// Argument 0: the states in one call; 1: one call a state.
BENCHMARK(BM_Op2WholeModel)->Unit(benchmark::kMillisecond)->Iterations(2)->Arg(0)->Arg(1);

}  // namespace

int main(int argc, char** argv)
{
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::remove(WholeFile().c_str());
  return 0;
}
