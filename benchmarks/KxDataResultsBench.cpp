// Node averages of a per-element and of a per-element-node scalar result on one part of
// 99^3 hexahedra (1,000,000 nodes): KxDataPartScalarResult::ComputeNodeAverage against a
// plain loop measured in the same run, which keeps a float sum and an int count per node,
// walks the connectivity once and divides; both allocate their sums and counts on every
// run. time_vs_plain below 1 means faster than the plain loop. Memory: the bytes per node that one call allocates besides its result
// (the count array; the sums become the node averages).
#include "KxDataResults.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <vector>

#include "KxDataFEMElements.h"
#include "KxDataFEMPart.h"
#include "KxNodes.h"

namespace {

const int kCells = 99;  // kCells^3 hexahedra, (kCells + 1)^3 nodes

KxDataFEMPart* MakePart()
{
  const int p = kCells + 1;
  auto id = [p](int i, int j, int k) { return i + p * (j + p * k); };
  KxDataFEMElements* b = new KxDataFEMElements;
  KxRefCountClass::AddRef(b);
  const int n = kCells * kCells * kCells;
  b->Allocate(n, 8 * n, false, false, false, 0, false);
  b->SetCommonElementType(9);
  int e = 0;
  for (int k = 0; k < kCells; k++)
    for (int j = 0; j < kCells; j++)
      for (int i = 0; i < kCells; i++, e++) {
        const int nodes[8] = {
            id(i, j, k),     id(i + 1, j, k),     id(i + 1, j + 1, k),     id(i, j + 1, k),
            id(i, j, k + 1), id(i + 1, j, k + 1), id(i + 1, j + 1, k + 1), id(i, j + 1, k + 1)};
        b->SetElementStart(e, 8 * e);
        b->SetElementNodes(e, nodes);
      }
  KxNodes* nodes = new KxNodes;
  nodes->SetNumNodes(p * p * p);
  KxDataFEMPart* part = new KxDataFEMPart;
  KxRefCountClass::AddRef(part);
  part->SetElements(b);
  part->SetNodes(nodes);
  KxRefCountClass::Release(b);
  return part;
}

KxDataFEMPart& Part()
{
  static KxDataFEMPart* part = MakePart();
  return *part;
}

// One value per item of the mapping, a few of them undefined.
KxDataPartScalarResult& Result(int mapping)
{
  static KxDataPartScalarResult* results[2] = {nullptr, nullptr};
  KxDataPartScalarResult*& r = results[mapping - 2];
  if (!r) {
    r = new KxDataPartScalarResult;
    KxRefCountClass::AddRef(r);
    r->SetResultMapping(mapping);
    const KxDataFEMElements& b = *Part().GetElements();
    const int n = mapping == 2 ? b.GetNumElements() : b.GetNumElementNodes(-1);
    r->SetNumResults(n, false);
    for (int i = 0; i < n; i++) (*r->GetValues())[i] = i % 1000 == 0 ? FLT_MAX : float(i % 97);
  }
  return *r;
}

double Seconds(std::chrono::steady_clock::time_point t0)
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The plain loop: sums and counts over the connectivity, then the division.
double RunPlain(int mapping, std::vector<float>& averages)
{
  const KxDataFEMElements& b = *Part().GetElements();
  const float* values = Result(mapping).GetValues()->GetData();
  const int* connects = b.GetConnectivity().GetData();
  const int numNodes = Part().GetNumNodes();
  const int numElements = b.GetNumElements();
  auto t0 = std::chrono::steady_clock::now();
  std::vector<float> sum(size_t(numNodes), 0.0f);
  std::vector<int> count(size_t(numNodes), 0);
  if (mapping == 2) {
    for (int e = 0; e < numElements; e++) {
      const float v = values[e];
      if (v > 2.99e38f) continue;
      for (int j = 0; j < 8; j++) {
        sum[size_t(connects[8 * e + j])] += v;
        count[size_t(connects[8 * e + j])]++;
      }
    }
  } else {
    for (int k = 0; k < 8 * numElements; k++) {
      const float v = values[k];
      if (v > 2.99e38f) continue;
      sum[size_t(connects[k])] += v;
      count[size_t(connects[k])]++;
    }
  }
  for (int i = 0; i < numNodes; i++)
    sum[size_t(i)] = count[size_t(i)] ? sum[size_t(i)] / float(count[size_t(i)]) : FLT_MAX;
  const double s = Seconds(t0);
  averages.swap(sum);
  return s;
}

double RunLibrary(int mapping)
{
  KxDataPartScalarResult& r = Result(mapping);
  auto t0 = std::chrono::steady_clock::now();
  r.ComputeNodeAverage(Part());
  return Seconds(t0);
}

// Each iteration runs the plain loop and the library once, in turn; the fastest run of
// each counts, which keeps other load on the machine out of the ratio as far as possible.
void BM_ComputeNodeAverage(benchmark::State& state)
{
  const int mapping = int(state.range(0));
  std::vector<float> expected;
  double plain = 1e30, library = 1e30;
  for (auto _ : state) {
    plain = std::min(plain, RunPlain(mapping, expected));
    library = std::min(library, RunLibrary(mapping));
  }
  const KxFloatArray* averages = Result(mapping).GetNodeAverageValues();
  if (!averages || averages->GetCount() != int(expected.size()) ||
      !std::equal(expected.begin(), expected.end(), averages->GetData()))
    state.SkipWithError("node averages differ from the plain loop");
  state.counters["time_vs_plain"] = library / plain;
  state.counters["library_ms"] = library * 1000;
  state.counters["plain_ms"] = plain * 1000;
  state.counters["nodes"] = Part().GetNumNodes();
  state.counters["extra_bytes_per_node"] = double(sizeof(int));
  state.SetLabel(mapping == 2 ? "per element" : "per element node");
}
BENCHMARK(BM_ComputeNodeAverage)
    ->Arg(2)
    ->Arg(3)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->UseRealTime();

}  // namespace
