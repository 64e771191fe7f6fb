// Opening a caching database of 1,000,000 hexahedra (a 100 x 100 x 100 block written as a
// pxfem text file with one node result over one state) and loading its first state, from
// the source file and from its cache, in the same run. The cache is written once, before
// the timing, from a view of the generated block. Counters: source_ms and cache_ms (open
// plus first state of a fresh database and reading its values, which are checked, deleted
// afterwards), cache_ratio (cache / source;
// the target is at most 0.5), and each open against the whole-file floors of the file it
// reads, measured after the timing (source_ratio_fresh, cache_ratio_touched, ...).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "BenchFrameSession.h"
#include "BenchReadFloor.h"
#include "BenchHexBlock.h"
#include "KxDataFEMInterface.h"
#include "KxDataFEMPart.h"
#include "KxDataManager.h"
#include "KxDataResults.h"
#include "KxDataState.h"
#include "KxError.h"
#include "KxFixtureFEMReader.h"
#include "KxFrameGenerator.h"
#include "KxFrameSet.h"
#include "KxFrameSetManager.h"
#include "KxOCachingDatabase.h"
#include "KxNodes.h"
#include "KxView.h"

namespace {

const int kCells = 100;

std::string ScratchFile(const char* name)
{
  const char* base = std::getenv("TMPDIR");
  return std::string(base && *base ? base : "/tmp") + "/" + name;
}

// The block as a pxfem file: node IDs from 1, the x coordinate as node result 1.
bool WriteBlock(const std::string& path)
{
  std::vector<float> xyz;
  std::vector<int> connectivity;
  benchhex::Coordinates(kCells, &xyz);
  benchhex::Connectivity(kCells, &connectivity);
  const size_t nodes = xyz.size() / 3;
  const size_t elements = connectivity.size() / 8;
  std::ofstream out(path, std::ios::binary);
  out << "pxfem 1\ngeometry 1 Block\ngroup 1 1 -1 Block\nresult 1 1 1 1 -1 - X\n"
      << "state 1 1 1.0 1/0 1 State\n"
      << "nodes 1 0 0 " << nodes << " ids\n";
  char line[128];
  for (size_t n = 0; n < nodes; n++) {
    std::snprintf(line, sizeof line, "%zu %g %g %g\n", n + 1, double(xyz[n * 3]),
                  double(xyz[n * 3 + 1]), double(xyz[n * 3 + 2]));
    out << line;
  }
  out << "elements 1 0 0 0 " << elements << " 0 nodeids,type=9\n";
  for (size_t e = 0; e < elements; e++) {
    out << 8;
    for (int k = 0; k < 8; k++) out << ' ' << connectivity[e * 8 + size_t(k)] + 1;
    out << '\n';
  }
  out << "values 1 1 0 " << nodes << " 1\n";
  for (size_t n = 0; n < nodes; n++) {
    std::snprintf(line, sizeof line, "%g\n", double(xyz[n * 3]));
    out << line;
  }
  return bool(out);
}

class CachingManager : public KxDataManager {
 public:
  CachingManager() : KxDataManager(nullptr)
  {
    GetInterfaceDirectory()->AddInterface(
        new KxDataFEMInterface(new KxFixtureFEMReader(false), 1001, nullptr));
  }
  KxDatabase* CreateDatabase() override { return new (std::nothrow) KxCachingDatabase; }
};

// The first state's result values as loaded: one per node of each part, each the node's
// x coordinate (the source holds every node, the cache those of the picture it keeps).
// Read and compared within the timing, so that a load that left the values out, or put
// them off, cannot pass for a fast one.
bool FirstStateLoaded(KxDatabase& database, int stateID, int resultID)
{
  const KxDataState* state = database.GetState(stateID);
  KxPartItem item;
  long long count = 0;
  for (int n = 0; state && state->GetPartItem(item, n, nullptr); n++) {
    const KxDataFEMPart* part = state->GetPart(n, nullptr);
    const KxDataPartScalarResult* values =
        state->GetPartScalarResult(item, KxIntCoord2D(resultID, -1));
    const KxNodes* nodes = part ? part->GetNodes() : nullptr;
    if (!values || !nodes || values->GetNumResults() != nodes->GetNumNodes()) return false;
    const KxVectorArray& xyz = *nodes->GetCoordinates();
    for (int i = 0; i < values->GetNumResults(); i++)
      if (values->GetValue(i) != xyz[i].x) return false;
    count += values->GetNumResults();
  }
  return count > 0;
}

// Open plus first state (with the X result) of a new database with the cache switch on;
// whether the cache served it and the state holds the values.
double OpenFirstState(CachingManager& data, const std::string& path, bool* cached, bool* loaded)
{
  const auto start = std::chrono::steady_clock::now();
  auto* database =
      dynamic_cast<KxCachingDatabase*>(data.AddCreateDatabase(KxString(path.c_str()), -1, 0));
  if (!database) return -1.0;
  database->SetUseCache(true);
  bool ok = database->Open(nullptr);
  const int resultID = ok ? benchsession::ScalarResultID(*database, u"X") : -1;
  const KxDataStateInfoINPArray* infos = ok ? &database->GetMetaData()->m_apStateInfo : nullptr;
  const int stateID = infos && infos->GetSize() > 0 ? infos->GetAt(0)->m_iID : -1;
  KxIntPairArray scalar;
  scalar.Add(KxIntCoord2D(resultID, -1));
  KxStateLoadSpec spec;
  spec.m_paScalarKeys = &scalar;
  ok = ok && stateID != -1 && database->AddState(stateID, &spec, false, nullptr);
  // Inside the timing: a database that loads values only when they are asked for pays
  // for them here.
  *loaded = ok && FirstStateLoaded(*database, stateID, resultID);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  *cached = database->IsCacheInUse();
  data.DeleteDatabase(database->GetID());
  return ok ? seconds : -1.0;
}

void BM_KxCachingDatabaseOpen(benchmark::State& state)
{
  KxError::SetReporting(false);
  const std::string source = ScratchFile("caching_bench_block.pxfem");
  const std::string cache = ScratchFile("caching_bench_block_cache.kxfx");
  std::remove(cache.c_str());
  if (!WriteBlock(source)) {
    state.SkipWithError("cannot write the source");
    return;
  }
  CachingManager data;
  {
    // The cache, from a view of the generated block.
    KxFrameSetManager frames(nullptr);
    benchsession::NoViews link;
    link.m_dataManager = &data;
    frames.SetDisplayLink(&link);
    data.SetUsedResultSource(&frames);
    auto* database =
        dynamic_cast<KxCachingDatabase*>(data.AddCreateDatabase(KxString(source.c_str()), -1, 0));
    KxFrameSet* frameSet = database && database->Open(nullptr) ? KxFrameSet::Create(1) : nullptr;
    bool written = false;
    if (frameSet && frames.m_apFrameSets.Add(frameSet) >= 0) {
      KxFrameGenerator* generator = frameSet->GetFrameGenerator();
      generator->SetDatabaseID(database->GetID());
      generator->SetFEMModelID(1);
      generator->SetStateIDs(KxIntArray(1));
      generator->SetFringeResultID(KxResultID(benchsession::ScalarResultID(*database, u"X"), -1));
      KxView view(1);
      view.AddFrameSet(frameSet);
      written = generator->GenerateDisplayModel(nullptr) && database->CreateCacheFile(&view);
      view.RemoveFrameSets(0);
    }
    frames.RemoveAllFrameSets();
    data.SetUsedResultSource(nullptr);
    if (database) data.DeleteDatabase(database->GetID());
    if (!written) {
      state.SkipWithError("cannot write the cache");
      return;
    }
  }
  double sourceTime = 0, cacheTime = 0;
  bool served = true;
  for (auto _ : state) {
    // From the source: the cache moved aside for the one open.
    const std::string aside = cache + ".aside";
    std::rename(cache.c_str(), aside.c_str());
    bool cached = false, loadedSource = false, loadedCache = false;
    const double fromSource = OpenFirstState(data, source, &cached, &loadedSource);
    std::rename(aside.c_str(), cache.c_str());
    served = served && !cached;
    const double fromCache = OpenFirstState(data, source, &cached, &loadedCache);
    served = served && cached;
    if (!loadedSource || !loadedCache) {
      state.SkipWithError(loadedSource ? "the cache's state lacks its values"
                                       : "the source's state lacks its values");
      break;
    }
    if (fromSource < 0 || fromCache < 0) {
      state.SkipWithError("an open failed");
      break;
    }
    sourceTime += fromSource;
    cacheTime += fromCache;
  }
  if (!served) state.SkipWithError("the cache did not serve where expected");
  const double n = double(state.iterations());
  state.counters["source_ms"] = sourceTime / n * 1000;
  state.counters["cache_ms"] = cacheTime / n * 1000;
  state.counters["cache_ratio"] = sourceTime > 0 ? cacheTime / sourceTime : 0;
  benchfloor::Report(state, benchfloor::Measure(benchfloor::WholeFiles({source})), sourceTime / n,
                     0, "source_");
  benchfloor::Report(state, benchfloor::Measure(benchfloor::WholeFiles({cache})), cacheTime / n, 0,
                     "cache_");
  std::remove(source.c_str());
  std::remove(cache.c_str());
}

BENCHMARK(BM_KxCachingDatabaseOpen)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

}  // namespace
