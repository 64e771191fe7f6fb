// The grid generator and the KxF writer on one part of 100^3 hexahedra (1,000,000
// elements), 2 states sharing the geometry and 5 scalar results (mappings 1 to 5):
// Generate, then KxFExport::ExportDatabase, against the KxF block writers fed the same
// arrays in the same run (node, element, result, geometry, state and per-step blocks).
// export_vs_blocks is the writer's time over the blocks' time.
//
// Part editing: deleting every tenth of 1,000,000 hexahedra with the upkeep of a result
// per element and one per element node, against std::remove_if over the same arrays
// (connectivity, starts and both value arrays). delete_vs_remove_if is the ratio.
#include "KxOGridGenerator.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "KxDataFEMElements.h"
#include "KxDataFEMGeometry.h"
#include "KxDataFEMModel.h"
#include "KxDataFEMPart.h"
#include "KxDataResults.h"
#include "KxDataState.h"
#include "KxDatabase.h"
#include "KxFExport.h"
#include "KxNodes.h"
#include "KxOKxFBlocksGeometry.h"
#include "KxOKxFBlocksResults.h"
#include "KxOKxFBlocksSteps.h"
#include "KxOKxFParser.h"

namespace {

// Wall time since t0. The clock is steady, so an adjustment of the system time cannot distort a
// span.
double Seconds(std::chrono::steady_clock::time_point t0)
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

std::string TempName(const char* name)
{
  return std::string("/tmp/") + name;
}

// The blocks the writer writes for the generator's database, fed straight from its arrays.
bool WriteBlocksDirectly(KxDatabase& db, const std::string& path)
{
  KxFParser parser(nullptr, KxString(u""));
  parser.SetOutputFileName(KxString(path.c_str()));
  // Nothing has been allocated by hand yet, so this early return needs no cleanup; later failures
  // go through ok to the end instead.
  if (!parser.CreateOutputFile(true, 0)) return false;
  // Nodes and elements are taken from the first state alone, because the states share one
  // geometry.
  const KxDataFEMModel& first = *db.GetStateAt(0)->GetModel(1);
  const KxDataFEMPart& part = *first.GetGeometry()->GetPart(0);
  KxFNodeBlock nodes(&parser, 1);
  bool ok = nodes.SetNodes(*part.GetNodes()) && nodes.WriteBlock();
  KxFElementBlock elements(&parser, 1);
  elements.m_iNodeBlockID = 1;
  const KxDataFEMElements& el = *part.GetElements();
  // From here on ok carries the first failure along: the short circuit skips the writes that
  // follow, while control still reaches the deletes and CloseFile.
  ok = ok &&
       elements.AddElements(el.GetCommonElementType(), el.GetConnectivity().GetData(),
                            el.GetNumElements(), nullptr, -1, -1) &&
       elements.WriteBlock();
  KxFPyxantGeometryBlock geometry(&parser, 1);
  auto* step = new KxFGeometryStep;
  step->m_iStepNumber = 1;
  step->m_aElementBlockIDs.Add(1);
  ok = ok && geometry.AddStep(step) && geometry.WriteBlock();
  KxFPyxantStateInfoBlock states(&parser, 1);
  // Indexed by the result's mapping, 1 to 5, and gives the number the KxF block takes: 1 becomes
  // 0, 2 becomes 1, and 3 to 5 stay as they are. Entry 0 only fills the place of a mapping that
  // the five results do not use.
  const int kxfMapping[6] = {-1, 0, 1, 3, 4, 5};
  // Runs on over states and results: the first state's five value blocks get 1 to 5, the second's
  // 6 to 10.
  int id = 1;
  // One block per scalar result, gathering a step from each state. They are therefore created
  // before the loop over the states and written after it. Their number comes from the first state,
  // so no later state may have more results.
  std::vector<KxFPyxantScalarBlock*> steps;
  for (int r = 0; r < first.GetNumScalarResults(); r++)
    steps.push_back(new KxFPyxantScalarBlock(&parser, r + 1));
  for (int s = 0; ok && s < db.GetNumStates(); s++) {
    auto* info = new KxFStateInfo;
    info->m_iStateID = s;
    // Steps count from 1 while the state ID counts from 0. The result steps below use the same s +
    // 1, which is what joins values to their state.
    info->m_iStep = s + 1;
    ok = states.AddStateInfo(info);
    const KxDataFEMModel& model = *db.GetStateAt(s)->GetModel(1);
    for (int r = 0; ok && r < model.GetNumScalarResults(); r++) {
      const KxDataPartScalarResult& values = *model.GetScalarResultAt(r)->GetPartResult(0);
      // Lives for one pass only, so it is filled and written here; what remains of it for the
      // scalar block is its ID.
      KxFResultBlock block(&parser, id);
      block.SetDimension(1);
      block.SetMappingType(kxfMapping[values.GetResultMapping()]);
      block.SetMapToBlockID(1);
      ok = block.SetResults(values.GetValues()->GetData(), values.GetNumResults(), nullptr) &&
           block.WriteBlock();
      auto* result = new KxFResultStep;
      result->m_iStepNumber = s + 1;
      result->m_aResultIDs.Add(id++);
      ok = ok && steps[size_t(r)]->AddStep(result);
    }
  }
  ok = ok && states.WriteBlock();
  // Goes through all the blocks even after a failure, since each must be deleted; only the writing
  // is skipped.
  for (KxFPyxantScalarBlock* b : steps) {
    ok = ok && b->WriteBlock();
    delete b;
  }
  // CloseFile stands first so that it runs even when ok is already false.
  return parser.CloseFile() && ok;
}

void BM_GenerateAndExport(benchmark::State& state)
{
  KxGridGenerator g;
  g.m_iNumParts = 1;
  g.m_iNumElementsX = g.m_iNumElementsY = g.m_iNumElementsZ = 100;
  // Keeps the part to a single element type, which GetCommonElementType in the direct pass relies
  // on.
  g.m_bVaryElementTypePerPart = false;
  g.m_iNumStates = 2;
  g.m_iNumScalarResults = 5;
  const std::string path = TempName("pyx_grid_bench.kxf");
  g.m_sFileName = KxString(path.c_str());
  double generate = 0, exporter = 0, blocks = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    if (!g.Generate()) state.SkipWithError("Generate failed");
    const double both = Seconds(t0);
    t0 = std::chrono::steady_clock::now();
    KxFExport writer;
    writer.SetFileName(g.m_sFileName);
    if (!writer.ExportDatabase(g.GetDatabase(), nullptr)) state.SkipWithError("export failed");
    exporter += Seconds(t0);
    generate += both;
    t0 = std::chrono::steady_clock::now();
    // Reads the database that Generate just filled, so both writers get the same arrays, and
    // writes to a file of its own.
    if (!WriteBlocksDirectly(*g.GetDatabase(), TempName("pyx_grid_blocks.kxf")))
      state.SkipWithError("block writers failed");
    blocks += Seconds(t0);
  }
  state.counters["generate_and_export_s"] = generate / double(state.iterations());
  state.counters["export_s"] = exporter / double(state.iterations());
  state.counters["blocks_s"] = blocks / double(state.iterations());
  // Both sums cover the same iterations, so their number cancels out.
  state.counters["export_vs_blocks"] = exporter / blocks;
  std::remove(path.c_str());
  std::remove(TempName("pyx_grid_blocks.kxf").c_str());
}
BENCHMARK(BM_GenerateAndExport)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_DeleteTenthOfElements(benchmark::State& state)
{
  double edit = 0, plain = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Built anew in each iteration, as the deletion changes the part; the framework's timer is
    // paused meanwhile.
    KxGridGenerator g;
    g.m_iNumParts = 1;
    g.m_iNumElementsX = g.m_iNumElementsY = g.m_iNumElementsZ = 100;
    g.m_bVaryElementTypePerPart = false;
    g.m_iNumStates = 1;
    g.m_iNumScalarResults = 3;  // node, element, element-node mappings
    g.m_sFileName = KxString(TempName("pyx_grid_edit.kxf").c_str());
    if (!g.Generate()) state.SkipWithError("Generate failed");
    KxDataFEMModel& model = *g.GetDatabase()->GetStateAt(0)->GetModel(1);
    model.RemoveScalarResultAt(0);  // per node: untouched by element deletion
    KxDataFEMPart& part = *model.GetGeometry()->GetPart(0);
    const int n = part.GetNumElements();
    KxIntArray doomed;
    // Elements 0, 10, 20 and so on, in ascending order: 100,000 out of 1,000,000.
    for (int e = 0; e < n; e += 10) doomed.Add(e);
    // The same arrays for the plain pass.
    std::vector<int> connects(part.GetElements()->GetConnectivity().GetData(),
                              part.GetElements()->GetConnectivity().GetData() + 8 * n);
    // Copied before DeleteElements runs, so the plain pass starts from the unedited arrays.
    std::vector<int> starts(part.GetElements()->GetStartIndices().GetData(),
                            part.GetElements()->GetStartIndices().GetData() + n);
    // The values stay zero, as the predicates below look at positions only; what counts is the
    // size, one float per element and eight per element.
    std::vector<float> perElement(n), perCorner(size_t(8) * n);
    state.ResumeTiming();

    auto t0 = std::chrono::steady_clock::now();
    if (!part.DeleteElements(doomed, true, g.GetDatabase())) state.SkipWithError("edit failed");
    edit += Seconds(t0);

    t0 = std::chrono::steady_clock::now();
    // Counts the calls of the predicate and so stands for the position in the array. It is
    // captured by reference, so copies of the predicate share one count, and it must return to 0
    // before each array.
    int i = 0;
    starts.erase(std::remove_if(starts.begin(), starts.end(), [&](int) { return i++ % 10 == 0; }),
                 starts.end());
    i = 0;
    perElement.erase(
        std::remove_if(perElement.begin(), perElement.end(), [&](float) { return i++ % 10 == 0; }),
        perElement.end());
    i = 0;
    // Eight entries belong to one element, so the position is divided by 8 first: entries 0 to 7
    // go with element 0 and 80 to 87 with element 10, the same elements as in doomed.
    connects.erase(
        std::remove_if(connects.begin(), connects.end(), [&](int) { return (i++ / 8) % 10 == 0; }),
        connects.end());
    i = 0;
    perCorner.erase(std::remove_if(perCorner.begin(), perCorner.end(),
                                   [&](float) { return (i++ / 8) % 10 == 0; }),
                    perCorner.end());
    plain += Seconds(t0);
    // Keeps the compiler from dropping the removals, whose results are not read again.
    benchmark::DoNotOptimize(connects.data());
    benchmark::DoNotOptimize(perCorner.data());
  }
  // These figures come from the two clock spans above, not from the framework's timer, which
  // covers both passes together.
  state.counters["delete_s"] = edit / double(state.iterations());
  state.counters["remove_if_s"] = plain / double(state.iterations());
  state.counters["delete_vs_remove_if"] = edit / plain;
  std::remove(TempName("pyx_grid_edit.kxf").c_str());
}
BENCHMARK(BM_DeleteTenthOfElements)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
