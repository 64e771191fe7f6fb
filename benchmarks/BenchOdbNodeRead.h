#pragma once
// A nodal vector read through the results library from an open output database (the
// tests' in-memory database library): "U" of 3 components at every node of one instance
// of PX_ODB_BENCH_NODES nodes (default 1000000) into its displacement dataset of six
// words per node, single precision, against a floor measured in the same run: a plain
// loop copying the block's values into the same buffer by node index (the index array
// made beforehand, the buffer already touched). The read's time holds all it does per
// call: the preparation (header, the per-node offsets), the frame and output look up, the
// block's labels mapped to global nodes, the placement of every value and the zeros of the
// words no value reaches, which the read writes as it goes, each node's set whole.
// Target: within 2x of the floor (ratio_copy = floor over read, at least 0.5). A second
// floor, floor_fill_copy_s, writes every word of the record once (as the read must: the
// words no value reaches are zero) before the same copy; ratio_fill_copy is it over the
// read. prepare_s is the preparation the other readers share (header, per-node offsets and
// the buffer's fill before any value; a whole nodal read leaves the fill to its loop).
// Times are the thread's processor time per round, the smallest of the rounds.
#include "BenchOdbPlace.h"  // the thread clock and the node count
#include "OdbTestAdapter.h"
#include "vdm/vdm_ABALib.h"
#include "vdm/vdm_Library.h"
#include "vdm/vdmodbMesh_p.h"
#include "vdm/vdmodbRead_p.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace benchodbnoderead {

inline odbtest::OdbBuilder Database(int n)
{
  odbtest::OdbBuilder b;
  b.Instance("PART-1-1");
  odbtest::TestInstance& inst = b.Edit().instances.back();
  inst.nodeList.resize(std::size_t(n));
  std::vector<int> labels(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) {
    odbapi::Node& node = inst.nodeList[std::size_t(k)];
    node.label = 1001 + k;
    node.coordinates[0] = float(k % 100);
    node.coordinates[1] = float((k / 100) % 100);
    node.coordinates[2] = float(k / 10000);
    labels[std::size_t(k)] = node.label;
  }
  // A database needs an element: a point mass.
  b.Element(1, "MASS", {1001});
  b.Step("Load", "*STATIC", 0).Frame(1, 1.0, "Increment 1");
  b.Field("U", 3, {"U1", "U2", "U3"}).Block(1, "PART-1-1", labels, 3);
  return b;
}

}  // namespace benchodbnoderead

inline void BM_OdbReadNodalU(benchmark::State& state)
{
  const int n = benchodbplace::Count();
  odbtest::OdbTestAdapter& adapter = odbtest::OdbTestAdapter::Install();
  adapter.Add("nodal.odb", benchodbnoderead::Database(n));
  vdm_ABALib* p = vdm_ABALibBegin();
  vdm_ABALibSetStatus(p, 1);
  vdm_ABALibOpen(p, 0, "nodal.odb", 8);
  int idst = -1, found = 0;
  if (p->library) vdm_LibrarySearchDataset(p->library, "D.N:1", 1, &idst, &found);
  char name[256];
  int64_t lrec = 0;
  int nrow = 0, ncol = 0, type = 0;
  if (found) vdm_ABALibInqDataset(p, idst, name, &lrec, &nrow, &ncol, &type);
  if (!found || vdm_ABALibError(p) != 0 || type != 2 || lrec != int64_t(n) * nrow) {
    state.SkipWithError("no displacement dataset of every node");
    vdm_ABALibEnd(p);
    odbtest::OdbTestAdapter::Restore();
    return;
  }
  const odbapi::Frame& frame = *odbtest::StepViews(*adapter.Find("nodal.odb"))[0]->frames()[0];
  const odbapi::BulkBlock& block = *frame.get("U").bulkDataBlocks()[0];
  const odbapi::Span<float> values = block.data();
  const odbapi::Span<int> labels = block.nodeLabels();
  std::vector<int> index(labels.size);
  vdm_odbInstance* inst = vdm_odbInstanceOf(p, block.instanceName());
  for (std::size_t k = 0; k < labels.size; ++k) index[k] = vdm_odbGlobalNode(p, inst, labels[k]);
  std::vector<float> buf(std::size_t(lrec), 0.0f);
  const std::size_t w = std::size_t(nrow);
  double read = 1e30, floor = 1e30, prepare = 1e30, filled = 1e30;
  bool equal = true;
  const auto copy = [&] {
    for (std::size_t k = 0; k < index.size(); ++k) {
      float* to = &buf[std::size_t(index[k] - 1) * w];
      const float* from = &values[k * 3];
      for (std::size_t j = 0; j < 3; ++j) to[j] = from[j];
    }
  };
  for (auto _ : state) {
    // The second floor: every word of the record written once, as a read must leave it,
    // then the same copy.
    double t0 = benchodbplace::Now();
    std::memset(buf.data(), 0, buf.size() * sizeof(float));
    copy();
    filled = std::min(filled, benchodbplace::Now() - t0);
    benchmark::DoNotOptimize(buf.data());
    t0 = benchodbplace::Now();
    copy();
    floor = std::min(floor, benchodbplace::Now() - t0);
    benchmark::DoNotOptimize(buf.data());
    const float probe = buf[w * (index.size() - 1) + 2];
    t0 = benchodbplace::Now();
    vdm_ABALibReadDataset(p, idst, buf.data());
    read = std::min(read, benchodbplace::Now() - t0);
    benchmark::DoNotOptimize(buf.data());
    equal = equal && buf[w * (index.size() - 1) + 2] == probe;
    // The preparation as the other field-output readers have it, the fill included.
    t0 = benchodbplace::Now();
    vdm_odbRead r;
    vdm_odbReadPrepare(p, idst, 0, nullptr, buf.data(), nullptr, &r);
    prepare = std::min(prepare, benchodbplace::Now() - t0);
  }
  if (!equal || vdm_ABALibError(p) != 0) state.SkipWithError("the read differs from the copy");
  state.counters["nodes"] = n;
  state.counters["read_s"] = read;
  state.counters["floor_copy_s"] = floor;
  state.counters["ratio_copy"] = floor / read;
  state.counters["prepare_s"] = prepare;
  state.counters["floor_fill_copy_s"] = filled;
  state.counters["ratio_fill_copy"] = filled / read;
  vdm_ABALibClose(p);
  vdm_ABALibEnd(p);
  odbtest::OdbTestAdapter::Restore();
}
BENCHMARK(BM_OdbReadNodalU)->Unit(benchmark::kMillisecond)->Iterations(5);
