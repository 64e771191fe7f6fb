// Opening an output database of two part instances of hexahedra (the tests' in-memory
// database library) with the results library: the model conversion against two floors
// measured in the same run:
//  - connect: a plain loop making the same vis_Connect calls (coordinates, node label,
//    topology, nodes, the element associations) straight from the database's arrays;
//  - read + connect: that loop plus the interface's own copies of the node and element
//    sequences, which the conversion cannot avoid.
// Target: within 2x of the connect floor. ratio_* are floor time over library time, so
// 1.0 means the library runs as fast as the floor; bytes_per_elem is what the kit holds
// after the open. PX_ODB_BENCH_ELEMS sets the element count (default 40000; the issue's
// size is 1000000), split over the two instances with as many nodes. Each instance has
// one element set of all its elements, with a section assignment on it (argument 1; the
// same database without them, argument 0, is the baseline of the sets' cost).
//
// The results scan: a static step of 50 frames of 10 field outputs (three nodal, six at
// element centres, one whole-element, no local systems) over 100000 hexahedra. The scan
// of one frame is the open's time less a model-only open of the same database, over the
// frames; its floor is a plain pass over the labels of one frame's blocks mapping each to
// its global node or element number through the library's own tables. Target: within 2x
// of that floor (ratio_scan_floor = floor over scan, at least 0.5).
#include "OdbTestAdapter.h"
#include "vdm/vdm_ABALib.h"
#include "vdm/vdmodbMesh_p.h"
#include "vis/vis_Connect.h"

#include "BenchKitBytes.h"
#include "BenchOdbElemValues.h"  // the element-node read against a plain copy
#include "BenchOdbNodeRead.h"    // a nodal vector read against a plain copy
#include "BenchOdbPlace.h"       // the placement of result values against a plain copy
#include "BenchReadFloor.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

int OdbBenchElems()
{
  const char* env = std::getenv("PX_ODB_BENCH_ELEMS");
  const long n = env ? std::strtol(env, nullptr, 10) : 40000;
  return n >= 16 && n <= 20000000 ? int(n) & ~1 : 40000;
}

// Instance i holds nodes and hexahedra labelled from base + 1; element k uses eight
// nodes of a band around its own number, so that every label exists.
odbtest::OdbBuilder OdbBenchDatabase(int numel, bool sets)
{
  odbtest::OdbBuilder b;
  const int per = numel / 2;
  for (int i = 0; i < 2; ++i) {
    b.Instance("PART-" + std::to_string(i + 1) + "-1");
    odbtest::TestInstance& inst = b.Edit().instances.back();
    const int base = 1000 + i * 5000000;
    inst.nodeList.resize(std::size_t(per));
    inst.elementList.resize(std::size_t(per));
    for (int k = 0; k < per; ++k) {
      odbapi::Node& n = inst.nodeList[std::size_t(k)];
      n.label = base + k + 1;
      n.coordinates[0] = float(k % 100);
      n.coordinates[1] = float((k / 100) % 100);
      n.coordinates[2] = float(k / 10000);
      odbapi::Element& e = inst.elementList[std::size_t(k)];
      e.label = base + k + 1;
      e.type = "C3D8R";
      e.sectionCategory = "solid";
      e.connectivity.resize(8);
      for (int c = 0; c < 8; ++c) e.connectivity[std::size_t(c)] = base + 1 + (k + c * 3) % per;
    }
    std::vector<int> labels(static_cast<std::size_t>(per));
    for (int k = 0; k < per; ++k) labels[std::size_t(k)] = base + k + 1;
    if (sets) b.ElementSet("ALL", {{"", labels}}).Assignment("ALL", "Section-SOLID");
  }
  odbapi::SectionInfo solid;
  solid.name = "Section-SOLID";
  b.Section(solid);
  return b;
}

// The same vis_Connect calls as the conversion, from the content's arrays.
double OdbBenchConnectFloor(const odbtest::OdbContent& content)
{
  const double t0 = benchfloor::FloorNow();
  int numnp = 0, numel = 0;
  for (const odbtest::TestInstance& inst : content.instances) {
    numnp += int(inst.nodeList.size());
    numel += int(inst.elementList.size());
  }
  vis_Connect* c = vis_ConnectBegin();
  vis_ConnectPre(c, 4);
  vis_ConnectDef(c, numnp, numel);
  int g = 0, first = 0;
  for (const odbtest::TestInstance& inst : content.instances) {
    for (const odbapi::Node& n : inst.nodeList) {
      ++g;
      const double xyz[3] = {n.coordinates[0], n.coordinates[1], n.coordinates[2]};
      vis_ConnectSetCoordsdv(c, g, xyz);
      vis_ConnectSetNodeAssoc(c, VIS_USERID, g, n.label);
    }
  }
  int e = 0;
  int name[2] = {0, 0};
  std::memcpy(name, "C3D8R   ", 8);
  for (const odbtest::TestInstance& inst : content.instances) {
    const int base = inst.nodeList.empty() ? 0 : inst.nodeList.front().label - 1;
    for (const odbapi::Element& el : inst.elementList) {
      ++e;
      int nodes[8];
      for (int k = 0; k < 8; ++k) nodes[k] = first + el.connectivity[std::size_t(k)] - base;
      vis_ConnectSetTopology(c, e, 7, 0, 0, 0);
      vis_ConnectSetElemNode(c, e, nodes);
      vis_ConnectSetElemAssoc(c, 8, e, 52);
      vis_ConnectSetElemAssoc(c, VIS_FEATYPE, e, 1);
      vis_ConnectSetElemAssoc(c, 12, e, 0);
      vis_ConnectSetElemAssoc(c, VIS_USERID, e, el.label);
      vis_ConnectSetElemAssoc(c, 31, e, name[0]);
      vis_ConnectSetElemAssoc(c, 32, e, name[1]);
      vis_ConnectSetElemAssoc(c, 4, e, 0);
      vis_ConnectSetElemAssoc(c, 37, e, 0);
    }
    first += int(inst.nodeList.size());
  }
  const double t = benchfloor::FloorNow() - t0;
  benchmark::DoNotOptimize(g + e);
  vis_ConnectEnd(c);
  return t;
}

// What the interface's sequence reads cost: the copies of the nodes and elements.
double OdbBenchReadFloor(const odbtest::OdbContent& content)
{
  const double t0 = benchfloor::FloorNow();
  std::size_t sum = 0;
  for (const odbtest::TestInstance& inst : content.instances) {
    const std::vector<odbapi::Node> nodes = inst.nodes();
    const std::vector<odbapi::Element> elements = inst.elements();
    sum += nodes.size() + elements.size();
    benchmark::DoNotOptimize(nodes.data());
    benchmark::DoNotOptimize(elements.data());
  }
  benchmark::DoNotOptimize(sum);
  return benchfloor::FloorNow() - t0;
}

void BM_OdbModelOpen(benchmark::State& state)
{
  const int numel = OdbBenchElems();
  odbtest::OdbTestAdapter& adapter = odbtest::OdbTestAdapter::Install();
  const bool sets = state.range(0) != 0;
  adapter.Add("bench.odb", OdbBenchDatabase(numel, sets));
  const odbtest::OdbContent& content = *adapter.Find("bench.odb");
  double library = 0.0, connect = 0.0, read = 0.0;
  double bytes = 0.0;
  for (auto _ : state) {
    connect += OdbBenchConnectFloor(content);
    read += OdbBenchReadFloor(content);
    benchbytes::Install();
    vdm_ABALib* p = vdm_ABALibBegin();
    vdm_ABALibSetStatus(p, 1);
    const double t0 = benchfloor::FloorNow();
    vdm_ABALibOpen(p, 0, "bench.odb", 8);
    library += benchfloor::FloorNow() - t0;
    bytes = double(benchbytes::Live());
    if (vdm_ABALibError(p) != 0 || p->odbf.numel != numel || p->numelemsets != (sets ? 2 : 0))
      state.SkipWithError("the database did not open whole");
    vdm_ABALibClose(p);
    vdm_ABALibEnd(p);
    benchbytes::Remove();
  }
  const double n = double(state.iterations());
  state.counters["elements"] = numel;
  state.counters["library_s"] = library / n;
  state.counters["floor_connect_s"] = connect / n;
  state.counters["floor_read_s"] = read / n;
  state.counters["ratio_connect"] = connect / library;
  state.counters["ratio_read_connect"] = (connect + read) / library;
  state.counters["bytes_per_elem"] = bytes / numel;
  odbtest::OdbTestAdapter::Restore();
}
// Argument 1: with the sets and assignments; 0, without them, is the baseline.
BENCHMARK(BM_OdbModelOpen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

constexpr int kOdbScanFrames = 50;

// One instance of numel hexahedra and as many nodes; a step of kOdbScanFrames frames
// sharing the same ten outputs over every node or element.
odbtest::OdbBuilder OdbScanBenchDatabase(int numel)
{
  odbtest::OdbBuilder b = OdbBenchDatabase(numel * 2, false);
  b.Edit().instances.pop_back();
  std::vector<int> labels(static_cast<std::size_t>(numel));
  for (int k = 0; k < numel; ++k) labels[std::size_t(k)] = 1000 + k + 1;
  b.Step("Load", "*STATIC", 0).Frame(1, 1.0, "Increment 1");
  struct Out {
    const char* name;
    int type, position, width;
  };
  const Out outs[] = {{"U", 3, 1, 3},    {"RF", 3, 1, 3},    {"NT11", 2, 1, 1}, {"S", 7, 4, 6},
                      {"E", 7, 4, 6},    {"LE", 7, 4, 6},    {"PEEQ", 2, 4, 1}, {"MISES", 2, 4, 1},
                      {"SDV1", 2, 4, 1}, {"STATUS", 2, 8, 1}};
  for (const Out& o : outs)
    b.Field(o.name, o.type, {}).Block(o.position, "PART-1-1", labels, o.width);
  b.RepeatFrame(kOdbScanFrames - 1);
  return b;
}

// The floor: every label of one frame's blocks mapped to its global number.
double OdbScanBenchFloor(vdm_ABALib* p, const odbapi::Frame& frame)
{
  const double t0 = benchfloor::FloorNow();
  long sum = 0;
  for (const odbapi::FieldOutput* field : frame.fieldOutputs())
    for (const odbapi::BulkBlock* block : field->bulkDataBlocks()) {
      vdm_odbInstance* r = vdm_odbInstanceOf(p, block->instanceName());
      if (block->position() == 1)
        for (int label : block->nodeLabels()) sum += vdm_odbGlobalNode(p, r, label);
      else
        for (int label : block->elementLabels()) sum += vdm_odbGlobalElem(p, r, label);
    }
  benchmark::DoNotOptimize(sum);
  return benchfloor::FloorNow() - t0;
}

double OdbScanBenchOpen(vdm_ABALib** p, int status)
{
  *p = vdm_ABALibBegin();
  vdm_ABALibSetStatus(*p, status);
  const double t0 = benchfloor::FloorNow();
  vdm_ABALibOpen(*p, 0, "scan.odb", 8);
  return benchfloor::FloorNow() - t0;
}

void BM_OdbResultsScan(benchmark::State& state)
{
  const int numel = 100000;
  odbtest::OdbTestAdapter& adapter = odbtest::OdbTestAdapter::Install();
  adapter.Add("scan.odb", OdbScanBenchDatabase(numel));
  const odbapi::Frame& frame = *odbtest::StepViews(*adapter.Find("scan.odb"))[0]->frames()[0];
  double model = 0.0, full = 0.0, floor = 0.0;
  for (auto _ : state) {
    vdm_ABALib* m = nullptr;
    model += OdbScanBenchOpen(&m, 3);
    floor += OdbScanBenchFloor(m, frame);
    vdm_ABALibClose(m);
    vdm_ABALibEnd(m);
    vdm_ABALib* p = nullptr;
    full += OdbScanBenchOpen(&p, 1);
    int n = 0;
    vdm_ABALibGetNumDatasets(p, &n);
    if (vdm_ABALibError(p) != 0 || p->odbf.numel != numel || n < kOdbScanFrames * 10)
      state.SkipWithError("the results were not scanned whole");
    vdm_ABALibClose(p);
    vdm_ABALibEnd(p);
  }
  const double n = double(state.iterations());
  const double scan = (full - model) / n / kOdbScanFrames;
  state.counters["elements"] = numel;
  state.counters["model_open_s"] = model / n;
  state.counters["scan_frame_s"] = scan;
  state.counters["floor_frame_s"] = floor / n;
  state.counters["ratio_scan_floor"] = floor / n / scan;
  odbtest::OdbTestAdapter::Restore();
}
BENCHMARK(BM_OdbResultsScan)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
