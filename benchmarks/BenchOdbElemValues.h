#pragma once
// The element-node read of an output database through the real reader: "S", a single-
// precision tensor of 6 components at the 8 nodes of PX_ODB_BENCH_HEXES hexahedra (default
// 1000000) in one instance, read whole into a float buffer by the library's ReadDataset
// (positions, the nodes of each value matched to the element's, placement with the solid
// tensor's reorder row). Floor, measured in the same run on the same block and buffer: a
// plain loop copying each value's six components to its element's start word plus its
// node's place, by a global element number array made beforehand. Target: within 3x of
// the floor; ratio_read_floor is floor time over read time (0.33 is the target). Times are
// the thread's processor time, the smallest of the rounds.
#include "BenchOdbPlace.h"
#include "OdbResultDatasets.h"
#include "OdbTestAdapter.h"
#include "vdm/vdm_ABALib.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace benchodbelem {

inline int Hexes()
{
  const char* env = std::getenv("PX_ODB_BENCH_HEXES");
  const long n = env ? std::strtol(env, nullptr, 10) : 1000000;
  return n >= 1 && n <= 4000000 ? int(n) : 1000000;
}

// numel hexahedra labelled from 1, element k on nodes k .. k + 7 (wrapping), and the
// element-node stress block in the elements' own node order.
inline odbtest::OdbBuilder Database(int numel)
{
  odbtest::OdbBuilder b;
  b.Instance("PART-1");
  odbtest::TestInstance& inst = b.Edit().instances.back();
  inst.nodeList.resize(std::size_t(numel));
  inst.elementList.resize(std::size_t(numel));
  std::vector<int> elems, nodes;
  elems.reserve(std::size_t(numel) * 8);
  nodes.reserve(std::size_t(numel) * 8);
  for (int k = 0; k < numel; ++k) {
    odbapi::Node& n = inst.nodeList[std::size_t(k)];
    n.label = k + 1;
    n.coordinates[0] = float(k % 100);
    n.coordinates[1] = float((k / 100) % 100);
    n.coordinates[2] = float(k / 10000);
    odbapi::Element& e = inst.elementList[std::size_t(k)];
    e.label = k + 1;
    e.type = "C3D8R";
    e.connectivity.resize(8);
    for (int c = 0; c < 8; ++c) {
      e.connectivity[std::size_t(c)] = 1 + (k + c) % numel;
      elems.push_back(k + 1);
      nodes.push_back(e.connectivity[std::size_t(c)]);
    }
  }
  b.Step("Load", "*STATIC", 0).Frame(1, 1.0, "Increment 1");
  b.Field("S", 3, {}).Block(2, "PART-1", {}, 6).BlockLabels(elems, nodes, numel);
  std::vector<float> values(std::size_t(numel) * 48);
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = 1.0f + float(i % 1000);
  b.BlockValues(std::move(values));
  return b;
}

inline void BM_OdbElemNodeRead(benchmark::State& state)
{
  const int numel = Hexes();
  odbtest::OdbTestAdapter& adapter = odbtest::OdbTestAdapter::Install();
  adapter.Add("elem.odb", Database(numel));
  vdm_ABALib* p = vdm_ABALibBegin();
  vdm_ABALibSetStatus(p, 3);
  vdm_ABALibOpen(p, 0, "elem.odb", 8);
  const int range[2] = {2, 2};
  const int idst =
      p->odbf.numel == numel
          ? odbtest::DefineElemResult(p, 4000, 1, 6, int64_t(numel) * 48, 0, range, {"S"}, 1)
          : -1;
  if (idst < 0) {
    state.SkipWithError("the model was not opened");
    return;
  }
  const odbapi::BulkBlock& block =
      *odbtest::StepViews(*adapter.Find("elem.odb"))[0]->frames()[0]->get("S").bulkDataBlocks()[0];
  // The floor's tables: each value's element start word and node place.
  const odbapi::Span<int> labels = block.elementLabels();
  std::vector<int64_t> at(labels.size);
  for (std::size_t i = 0; i < labels.size; ++i)
    at[i] = int64_t(labels[i] - 1) * 48 + int64_t(i % 8) * 6;
  std::vector<float> buffer(std::size_t(numel) * 48);
  double best = 1e30, floorBest = 1e30;
  for (auto _ : state) {
    double t0 = benchodbplace::Now();
    vdm_ABALibReadDataset(p, idst, buffer.data());
    best = std::min(best, benchodbplace::Now() - t0);
    if (buffer[47] != block.data()[47]) state.SkipWithError("the read placed other values");
    t0 = benchodbplace::Now();
    const float* v = block.data().data;
    for (std::size_t i = 0; i < at.size(); ++i) std::copy_n(v + 6 * i, 6, buffer.data() + at[i]);
    benchmark::DoNotOptimize(buffer.data());
    floorBest = std::min(floorBest, benchodbplace::Now() - t0);
  }
  state.counters["hexahedra"] = numel;
  state.counters["read_s"] = best;
  state.counters["floor_s"] = floorBest;
  state.counters["ratio_read_floor"] = floorBest / best;
  vdm_ABALibClose(p);
  vdm_ABALibEnd(p);
  odbtest::OdbTestAdapter::Restore();
}
BENCHMARK(BM_OdbElemNodeRead)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace benchodbelem
