// "set addelementsinscalarregion" over a part of 1,000,000 hexahedra: the elements whose
// value of the fringe result lies in the range are collected and added to the (empty)
// target set, as the command does before the display model is made again. The
// baseline made in the same run walks the part's element values with the same range test
// and counts the hits (aim: at most 1.5x).
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "BenchFrameSession.h"
#include "BenchHexBlock.h"
#include "KxDataFEMElements.h"
#include "KxDataFEMModel.h"
#include "KxDataFEMPart.h"
#include "KxDataResults.h"
#include "KxDataSet.h"
#include "KxError.h"
#include "KxFrame.h"
#include "KxIntPair.h"
#include "KxPart.h"
#include "KxRange.h"
#include "MqCMSet.h"

namespace {

const int kCells = 100;
// The result is the x coordinate: the range holds the lower half of the block.
const float kFrom = 0.0f;
const float kTo = 49.9f;

struct RangeSession {
  RangeSession() : session(new benchhex::HexBlockReader(kCells, {{u"x", 0}}), u"block")
  {
    KxFrameSet* frameSet = session.FrameSet();
    if (!frameSet) return;
    key = KxIntCoord2D(benchsession::ScalarResultID(*session.Database(), u"x"), -1);
    frameSet->GetFrameGenerator()->SetStateIDs(KxIntArray(1));
    frameSet->GetFrameGenerator()->SetFringeResultID(key);
    if (!frameSet->GetFrameGenerator()->GenerateDisplayModel(nullptr)) return;
    frame = frameSet->GetNumFrames() > 0 ? frameSet->GetFrame(0) : nullptr;
    KxPart* part = frame && frame->GetNumParts() == 1 ? frame->GetPart(0) : nullptr;
    const KxDataFEMModel* model = part ? part->GetDataFEMModel() : nullptr;
    const KxDataScalarResult* result = model ? model->GetScalarResult(key) : nullptr;
    values = result && result->GetNumPartResults() > 0 ? result->GetPartResult(0) : nullptr;
    elements = part && part->GetFEMPart() ? part->GetFEMPart()->GetElements() : nullptr;
  }
  benchsession::FrameSession session;
  KxIntCoord2D key;
  KxFrame* frame = nullptr;
  const KxDataPartScalarResult* values = nullptr;
  const KxDataFEMElements* elements = nullptr;
};

RangeSession& Session()
{
  KxError::SetReporting(false);
  static RangeSession s;
  return s;
}

// Both are timed in each repetition, one after the other, so that a busy machine slows
// them alike; the counters give each one's time and their ratio.
void BM_SetElementsInScalarRangeAgainstPlainLoop(benchmark::State& state)
{
  RangeSession& s = Session();
  if (!s.values || !s.elements) {
    state.SkipWithError("generation failed");
    return;
  }
  const KxFloatRange range(kFrom, kTo);
  double command = 0.0, plain = 0.0;
  int items = 0, found = 0;
  for (auto _ : state) {
    KxDataSet target;
    target.SetItemType(4);
    const auto t0 = std::chrono::steady_clock::now();
    std::vector<KxPartItem> elements;
    MqCMSet::CollectElementsInScalarRange(*s.frame, s.key, kFrom, kTo, &elements);
    target.AddSortedItems(elements.data(), int(elements.size()));
    const auto t1 = std::chrono::steady_clock::now();
    found = 0;
    for (int e = 0; e < s.elements->GetNumElements(); e++)
      if (range.Contains(s.values->GetElementValue(e, *s.elements))) found++;
    benchmark::DoNotOptimize(found);
    const auto t2 = std::chrono::steady_clock::now();
    // The command keeps the set: letting its records go is not part of it.
    items = target.GetNumItems();
    command += std::chrono::duration<double>(t1 - t0).count();
    plain += std::chrono::duration<double>(t2 - t1).count();
  }
  if (items != kCells * kCells * kCells / 2 || found != items)
    state.SkipWithError("unexpected element count");
  state.counters["elements"] = items;
  state.counters["command_ms"] = 1000.0 * command / double(state.iterations());
  state.counters["plain_ms"] = 1000.0 * plain / double(state.iterations());
  state.counters["ratio"] = plain > 0.0 ? command / plain : 0.0;
}

BENCHMARK(BM_SetElementsInScalarRangeAgainstPlainLoop)->Unit(benchmark::kMillisecond);

}  // namespace
