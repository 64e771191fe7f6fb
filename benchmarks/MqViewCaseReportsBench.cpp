// The node report with details of a node in the middle of a part of 1,000,000 hexahedra:
// its "Elements using node" table searches the node list of every element on each
// request. The baseline made in the same run only tests each element's node list for the
// node (aim: at most 1.5x).
#include <benchmark/benchmark.h>

#include "BenchFrameSession.h"
#include "BenchHexBlock.h"
#include "KxDataFEMElements.h"
#include "KxDataFEMPart.h"
#include "KxError.h"
#include "KxFrame.h"
#include "KxPart.h"
#include "KxSelection.h"
#include "MqViewCase.h"

namespace {

const int kCells = 100;

struct ReportSession {
  ReportSession()
      : viewCase(MqViewCase::Create(1)),
        session(new benchhex::HexBlockReader(kCells), u"block", viewCase)
  {
    KxFrameSet* frameSet = session.FrameSet();
    if (!frameSet) return;
    frameSet->GetFrameGenerator()->SetStateIDs(KxIntArray(1));
    if (!frameSet->GetFrameGenerator()->GenerateDisplayModel(nullptr)) return;
    KxFrame* frame = frameSet->GetNumFrames() > 0 ? frameSet->GetFrame(0) : nullptr;
    part = frame && frame->GetNumParts() == 1 ? frame->GetPart(0) : nullptr;
    const int middle = kCells / 2;
    item.frame.iIdx = 0;
    item.part.iIdx = 0;
    item.node.iIdx = benchhex::NodeAt(kCells, middle, middle, middle);
  }
  MqViewCase* viewCase;
  benchsession::FrameSession session;
  KxPart* part = nullptr;
  KxSelectItem item;
};

ReportSession& Session()
{
  KxError::SetReporting(false);
  static ReportSession s;
  return s;
}

void BM_NodeReportWithDetails(benchmark::State& state)
{
  ReportSession& s = Session();
  if (!s.part) {
    state.SkipWithError("generation failed");
    return;
  }
  // A report cut short by a message would time nothing worth comparing.
  if (!s.viewCase->MakeNodeReport(&s.item, true, true).Contains(KxString(u"Elements using node"))) {
    state.SkipWithError("no element table in the report");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(s.viewCase->MakeNodeReport(&s.item, true, true));
  state.SetItemsProcessed(state.iterations() * s.part->GetNumElements());
}

void BM_NodeReportBaselineElementScan(benchmark::State& state)
{
  ReportSession& s = Session();
  const KxDataFEMElements* elements =
      s.part && s.part->GetFEMPart() ? s.part->GetFEMPart()->GetElements() : nullptr;
  if (!elements) {
    state.SkipWithError("generation failed");
    return;
  }
  const int node = s.item.node.iIdx;
  for (auto _ : state) {
    int found = 0;
    for (int e = 0; e < elements->GetNumElements(); e++) {
      const int n = elements->GetNumElementNodes(e);
      const int* nodes = elements->GetElementNodes(e);
      for (int k = 0; k < n; k++)
        if (nodes[k] == node) {
          found++;
          break;
        }
    }
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations() * elements->GetNumElements());
}

BENCHMARK(BM_NodeReportWithDetails)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NodeReportBaselineElementScan)->Unit(benchmark::kMillisecond);

}  // namespace
