// Frame generation of 1,048,576 four-node shells (a 1024 x 1024 grid) in 64 parts of 16
// rows, two states with a per-node fringe result, through the data manager and the FEM
// data interface like an opened file. Measured after a warm-up run that loads the states:
// a full generation (frames cleared) with TBB off and with TBB on, and an unchanged rerun.
// Counters: tbb_ratio (on / off time; the parts run in parallel, so it falls with the
// cores), ns_per_element (TBB on, per element and state) and rerun_share (unchanged rerun /
// full generation with TBB on). Memory, from the heap's in-use bytes with TBB off (one
// thread, one arena) and the states already loaded: first_frame_bytes (per element, the
// frame of state 1 alone) and next_frame_bytes (per element, what state 2's frame adds).
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>
#include <cstdlib>

#include "BenchFrameSession.h"
#include "BenchHexBlock.h"
#include "KxAPISwitches.h"
#include "KxDataFEMInterface.h"
#include "KxDataInterface.h"
#include "KxDataManager.h"
#include "KxDatabase.h"
#include "KxError.h"
#include "KxFEMReader.h"
#include "KxFRRecords.h"
#include "KxFrameGenerator.h"
#include "KxFrameSet.h"
#include "KxFrameSetManager.h"
#include "KxInfoHandler.h"
#include "KxTrace.h"

namespace {

const int kCells = 1024;
const int kPoints = kCells + 1;
const int kParts = 64;
const int kRowsPerPart = kCells / kParts;
const int kElements = kCells * kCells;
const int kStates = 2;

class GridReader : public KxFEMReader {
 public:
  KxFEMReader* CreateInstance() override { return new GridReader; }
  bool IsKnownDatabaseType(const KxStringArray&) override { return true; }
  bool GetReaderInfo(KxFEMReaderInfo&) override { return true; }
  bool Init(const KxStringArray&, KxProgress*) override { return true; }
  bool Close() override { return true; }
  bool GetMetaData(KxFRMetaData& md, KxProgress*) override
  {
    KxFRGeometry* geometry = new KxFRGeometry;
    geometry->m_iID = 1;
    for (int p = 0; p < kParts; p++) {
      KxFRGeometryGroup* group = new KxFRGeometryGroup;
      group->m_iID = p + 1;
      geometry->m_apGroups.Add(group);
    }
    md.m_apGeometries.Add(geometry);
    KxFRResult* result = new KxFRResult;
    result->m_iID = 1;
    result->m_iKind = 1;
    result->m_iNumComponents = 1;
    result->m_iMapping = 1;
    result->m_sName = KxString(u"Height");
    md.m_apResults.Add(result);
    benchhex::AddStates(md, kStates);
    return true;
  }
  bool GetGeometry(const KxFRGeometrySpec&, KxFRGeometryData& data, KxProgress*) override
  {
    KxFRNodeGroup* nodes = new KxFRNodeGroup;
    nodes->Allocate(kPoints * kPoints, false);
    for (int j = 0; j < kPoints; j++)
      for (int i = 0; i < kPoints; i++)
        nodes->SetCoordinate(i + kPoints * j, float(i), float(j), 0.001f * float((i * j) % 97));
    data.AddNodeGroup(nodes);
    for (int p = 0; p < kParts; p++) {
      KxFRElementGroup* elements = new KxFRElementGroup;
      const int n = kCells * kRowsPerPart;
      elements->Allocate(n, 4 * n, 0, false, false);
      elements->m_iUniformType = 16;
      elements->m_iNodeGroupIndex = 0;
      int e = 0;
      for (int j = p * kRowsPerPart; j < (p + 1) * kRowsPerPart; j++)
        for (int i = 0; i < kCells; i++, e++) {
          const int at = i + kPoints * j;
          elements->SetStartIndex(e, 4 * e);
          elements->SetConnectivityAt(4 * e, at);
          elements->SetConnectivityAt(4 * e + 1, at + 1);
          elements->SetConnectivityAt(4 * e + 2, at + 1 + kPoints);
          elements->SetConnectivityAt(4 * e + 3, at + kPoints);
        }
      data.AddElementGroup(elements);
    }
    return true;
  }
  bool GetResults(const KxFRResultSpec& spec, KxFRResultData& data, KxProgress*) override
  {
    KxFRResultBlock* block = new KxFRResultBlock;
    if (block->Allocate(kPoints * kPoints, 1, false))
      for (int k = 0; k < kPoints * kPoints; k++)
        block->GetValues()[k] = float(spec.m_iStateID * (k % 1000));
    data.Add(block);
    return true;
  }
};

// Heap bytes in use on the main arena.
double HeapInUse()
{
  return double(mallinfo2().uordblks);
}

double TimeGeneration(KxFrameGenerator& generator, bool tbb, bool clear)
{
  KxAPISetUseTBB(tbb);
  const auto start = std::chrono::steady_clock::now();
  if (!generator.GenerateDisplayModel(nullptr, -1, clear)) return -1.0;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_FrameGeneration(benchmark::State& state)
{
  KxError::SetReporting(false);
  // PX_BENCH_DETAILS=1 prints the generator's messages with their timing lines.
  KxInfoHandler info;
  const char* details = std::getenv("PX_BENCH_DETAILS");
  info.SetOutput(details && *details == '1');
  KxAPISetDebugTiming(details && *details == '1');
  info.SetDetail(true);
  struct Installed {
    explicit Installed(KxInfoHandler* handler) { KxAPISetCurrentInfoHandler(handler); }
    ~Installed() { KxAPISetCurrentInfoHandler(nullptr); }
  } installed(&info);
  benchsession::FrameSession session(new GridReader, u"grid");
  // States and results stay loaded, so that only generation is timed and counted.
  session.Data().SetDeleteUnusedStates(false);
  session.Data().SetDeleteUnusedResults(false);
  KxFrameSet* frameSet = session.FrameSet();
  if (!frameSet) {
    state.SkipWithError("no database or frame set");
    return;
  }
  KxFrameGenerator& generator = *frameSet->GetFrameGenerator();
  generator.SetStateIDs(KxIntArray(1, 2));
  generator.SetFringeResultID(KxResultID(0, -1));
  const bool useTBB = KxAPIGetUseTBB();
  if (TimeGeneration(generator, false, true) < 0) {
    state.SkipWithError("generation failed");
    return;
  }
  // Memory of the frames alone: the states stay loaded in the database meanwhile.
  generator.SetStateIDs(KxIntArray(1));
  frameSet->SetNumFrames(0);
  const double empty = HeapInUse();
  TimeGeneration(generator, false, true);
  const double one = HeapInUse();
  generator.SetStateIDs(KxIntArray(1, 2));
  TimeGeneration(generator, false, false);
  const double two = HeapInUse();
  state.counters["first_frame_bytes"] = (one - empty) / kElements;
  state.counters["next_frame_bytes"] = (two - one) / kElements;
  double off = 0.0, on = 0.0, rerun = 0.0;
  for (auto _ : state) {
    off += TimeGeneration(generator, false, true);
    on += TimeGeneration(generator, true, true);
    rerun += TimeGeneration(generator, true, false);
  }
  KxAPISetUseTBB(useTBB);
  const double n = double(state.iterations());
  state.counters["tbb_off_ms"] = off / n * 1000;
  state.counters["tbb_on_ms"] = on / n * 1000;
  state.counters["tbb_ratio"] = on / off;
  state.counters["ns_per_element"] = on / n * 1e9 / (double(kElements) * kStates);
  state.counters["rerun_share"] = rerun / on;
}

BENCHMARK(BM_FrameGeneration)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
