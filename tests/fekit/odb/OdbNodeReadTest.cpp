// Nodal, face, edge and whole-element results of an output database read through the
// library: states loaded by the library manager equal the fixture's values, each kind read
// whole and by columns in both precisions, the complex codes, the cases where a value is
// passed over rather than written elsewhere, and display bodies moved after the read.
#include "OdbLibraryFixture.h"
#include "OdbStateLoader.h"
#include "OdbTestAdapter.h"
#include "fekit/KitTestSupport.h"
#include "vdm/odbapi/odbapi.h"
#include "vdm/vdmodbMesh_p.h"
#include "vdm/vdmodbRead_p.h"
#include "vdm/vdmodbResults_p.h"
#include "vdm/vdmodbSets_p.h"
#include "vdm/vdm_ABALib.h"
#include "vdm/vdm_ABALocator.h"
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_DatasetCompanion.h"
#include "vdm/vdm_DatasetResult.h"
#include "vdm/vdm_LMan.h"
#include "vdm/vdm_Library.h"
#include "vis/vis_Connect.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_RProp.h"
#include "vis/vis_State.h"
#include "vsy/vsy_Dictionary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace {

using kittest::ErrorRecorder;
using odbtest::OdbBuilder;

constexpr uint32_t kNodeRdUndef = 0xffffffffu;

// PART-A: nodes 1..8 (global 1..8) and a hexahedron (element 1); PART-B: nodes 11..14
// (global 9..12) and a shell (element 2, label 7). Frame 1 of step 1 holds "U" at every
// node but PART-B's 13, a complex "CF" at PART-A's nodes 1 and 2 whose values and conjugate
// values differ, "PDLOAD" on three faces of the hexahedron and on an edge and the face of
// the shell (the edge first), and "STATUS" of both elements (active, deleted); PART-B's
// blocks are in double precision, PART-A's in single.
OdbBuilder NodeRdFixture()
{
  OdbBuilder b;
  b.Instance("PART-A");
  for (int l = 1; l <= 8; ++l) b.Node(l, float(l % 2), float((l / 2) % 2), float(l / 5));
  b.Element(1, "C3D8", {1, 2, 3, 4, 5, 6, 7, 8});
  b.Instance("PART-B");
  for (int l = 11; l <= 14; ++l) b.Node(l, float(l), 1, 2);
  b.Element(7, "S4", {11, 12, 13, 14});
  b.Step("Step-1", "*STATIC").Frame(1, 1.0, "Increment 1");
  b.Field("U", 3, {"U1", "U2", "U3"});
  b.Block(1, "PART-A", {1, 2, 3, 4, 5, 6, 7, 8}, 3);
  b.Block(1, "PART-B", {11, 12, 14}, 3)
      .BlockValues({100, 101, 102, 110, 111, 112, 130, 131, 132})
      .BlockDouble();
  b.Field("CF", 3, {"CF1", "CF2", "CF3"}, true);
  b.Block(1, "PART-A", {1, 2}, 3).BlockValues({7, 8, 9, 10, 11, 12});
  b.Field("PDLOAD", 2, {});
  b.Block(5, "PART-A", {1, 1, 1}, 1).BlockValues({1, 2, 3}).BlockFaces({11, 12, 13});
  b.Block(5, "PART-B", {7, 7}, 1).BlockValues({5, 4}).BlockFaces({101, 1001}).BlockDouble();
  b.Field("STATUS", 2, {});
  b.Block(8, "PART-A", {1}, 1).BlockValues({0});
  b.Block(8, "PART-B", {7}, 1).BlockValues({2.5}).BlockDouble();
  return b;
}

// One block of the fixture as the database hands it out: its instance, labels, values and
// conjugate values (in double, whatever the block's precision) and face codes.
struct NodeRdBlock {
  std::string instance;
  std::vector<int> labels, faces;
  std::vector<double> values, conjugate;
  int width;
};

std::vector<NodeRdBlock> NodeRdBlocksOf(const odbtest::OdbContent& content, const char* field)
{
  std::vector<NodeRdBlock> out;
  const odbapi::Frame* frame = odbtest::StepViews(content)[0]->frames()[0];
  for (const odbapi::BulkBlock* b : frame->get(field).bulkDataBlocks()) {
    NodeRdBlock r;
    r.instance = b->instanceName();
    r.width = b->width();
    const odbapi::Span<int> labels = b->position() == 1 ? b->nodeLabels() : b->elementLabels();
    r.labels.assign(labels.data, labels.data + labels.size);
    r.faces.assign(b->faces().data, b->faces().data + b->faces().size);
    if (b->precision() == 2) {
      r.values.assign(b->dataDouble().data, b->dataDouble().data + b->dataDouble().size);
      r.conjugate.assign(b->conjugateDataDouble().data,
                         b->conjugateDataDouble().data + b->conjugateDataDouble().size);
    } else {
      r.values.assign(b->data().data, b->data().data + b->data().size);
      r.conjugate.assign(b->conjugateData().data,
                         b->conjugateData().data + b->conjugateData().size);
    }
    out.push_back(r);
  }
  return out;
}

// The fixture's global node of an instance's label.
int NodeRdGlobal(const std::string& instance, int label)
{
  return instance == "PART-A" ? label : 8 + label - 10;
}

int NodeRdIndexOf(vdm_ABALib* p, const std::string& name)
{
  int idst = -1, found = 0;
  vdm_LibrarySearchDataset(p->library, name.c_str(), 1, &idst, &found);
  return found ? idst : -1;
}

// A read whole (cols empty) or by columns into a buffer of exactly the record's words, as
// doubles whatever the buffer's precision; its undefined words are flagged.
struct NodeRdResult {
  std::vector<double> values;
  std::vector<bool> undefined;
  std::vector<int64_t> offsets;
  int type = 0;
};

NodeRdResult NodeRdRead(vdm_ABALib* p, int idst, const std::vector<int>& cols = {})
{
  char name[256];
  int64_t lrec = 0;
  int nrow = 0, ncol = 0;
  NodeRdResult r;
  vdm_ABALibInqDataset(p, idst, name, &lrec, &nrow, &ncol, &r.type);
  const bool dbl = r.type == 4 || r.type == 7;
  const int64_t words = r.type == 6 || r.type == 7 ? 2 * lrec : lrec;
  std::vector<float> f(dbl ? 0 : std::size_t(words), -9.0f);
  std::vector<double> d(dbl ? std::size_t(words) : 0, -9.0);
  void* data = dbl ? static_cast<void*>(d.data()) : static_cast<void*>(f.data());
  if (cols.empty()) {
    vdm_ABALibReadDataset(p, idst, data);
  } else {
    r.offsets.assign(cols.size() + 1, 77);
    vdm_ABALibReadDatasetCols(p, idst, int(cols.size()), cols.data(), data, r.offsets.data());
  }
  for (int64_t i = 0; i < words; ++i) {
    uint64_t bits = 0;
    if (dbl) {
      std::memcpy(&bits, &d[std::size_t(i)], 8);
      r.undefined.push_back(bits == ~uint64_t(0));
      r.values.push_back(d[std::size_t(i)]);
    } else {
      std::memcpy(&bits, &f[std::size_t(i)], 4);
      r.undefined.push_back(bits == kNodeRdUndef);
      r.values.push_back(f[std::size_t(i)]);
    }
  }
  return r;
}

class NodeRd : public odbtest::OdbLibraries {
 protected:
  vdm_ABALib* Open(const OdbBuilder& b = NodeRdFixture(), int flags = 0)
  {
    vdm_ABALib* p = OpenDatabase(b, "node.odb", 1, flags);
    EXPECT_EQ(p->frame.open, 8);
    return p;
  }
  const odbtest::OdbContent& Content() const { return *adapter->Find("node.odb"); }
};

// The library manager's states of the nodal displacements (single and double blocks, a
// node without values), of the real and imaginary parts of a complex output and of the
// element status equal what the fixture's blocks hold, laid out by the kit's rules: the
// displacement's translations first, rotations 0, and an element status 1 for an element
// the database marks 0.
TEST_F(NodeRd, LoadedStatesEqualTheFixtureValues)
{
  ErrorRecorder errors;
  vdm_ABALib* p = Open();
  odbtest::StateLoader loader(p);

  // Expected values per entity, from the blocks.
  struct Expect {
    const char* dataset;
    int parent;
    std::map<int, std::vector<double>> values;
    int ncomp;
  };
  std::vector<Expect> expects;
  auto nodal = [&](const char* dataset, const char* field, bool conjugate, int ncomp) {
    Expect e{dataset, SYS_NODE, {}, ncomp};
    for (const NodeRdBlock& b : NodeRdBlocksOf(Content(), field))
      for (std::size_t i = 0; i < b.labels.size(); ++i) {
        std::vector<double> v(std::size_t(ncomp), 0.0);
        for (int k = 0; k < b.width; ++k)
          v[std::size_t(k)] = (conjugate ? b.conjugate : b.values)[i * 3 + std::size_t(k)];
        e.values[NodeRdGlobal(b.instance, b.labels[i])] = v;
      }
    expects.push_back(e);
  };
  nodal("D.N:1", "U", false, 6);
  nodal("XF.N:1", "CF", false, 6);
  nodal("XF.I.N:1", "CF", true, 6);
  Expect status{"DELETED.E:1", SYS_ELEM, {}, 1};
  for (const NodeRdBlock& b : NodeRdBlocksOf(Content(), "STATUS"))
    status.values[b.instance == "PART-A" ? 1 : 2] = {b.values[0] == 0 ? 1.0 : 0.0};
  expects.push_back(status);

  for (const Expect& e : expects) {
    SCOPED_TRACE(e.dataset);
    vis_State* state = loader.Load(e.dataset, e.parent);
    const int count = e.parent == SYS_NODE ? 12 : 2;
    for (int n = 1; n <= count; ++n) {
      SCOPED_TRACE(n);
      int stat = -1;
      vis_StateDataStat(state, 1, &n, &stat);
      const auto at = e.values.find(n);
      if (at == e.values.end()) {
        EXPECT_EQ(stat, 0);
        continue;
      }
      ASSERT_EQ(stat, 1);
      int ndat = 0, npts = 0, nsec = 0;
      vis_StateDataNum(state, n, &ndat, &npts, &nsec);
      std::vector<double> got(std::size_t(ndat > 0 ? ndat : 1) * 2, -1.0);
      vis_StateDatadv(state, 1, &n, got.data());
      ASSERT_GE(std::size_t(ndat), at->second.size());
      for (std::size_t k = 0; k < at->second.size(); ++k) EXPECT_EQ(got[k], at->second[k]) << k;
    }
    vis_StateEnd(state);
  }
  EXPECT_EQ(errors.Count(), 0u) << errors.Last();
}

// Every kind read whole and by columns over two instances, into single and double
// buffers (blocks of both precisions): nodal values at their place in the dataset's
// entity list (a partial selection in the order the instances come; a node the dataset
// has no values for gets no column), faces and edges in consecutive value sets of their
// own class only, each from its own place in the block, returned whole to a column read
// (offsets[0] -2), whole-element status values at their element.
TEST_F(NodeRd, EachKindWholeAndByColumns)
{
  struct Case {
    const char* dataset;
    std::vector<int> cols;
    std::vector<double> values;  // the buffer's first words
    std::vector<int64_t> offsets;
  };
  // PART-A's displacements (node 1..8), then PART-B's 11, 12 and 14.
  std::vector<double> u;
  for (int i = 0; i < 8; ++i) u.insert(u.end(), {1.5 * i, 1.5 * i + 0.5, 1.5 * i + 1, 0, 0, 0});
  u.insert(u.end(), {100, 101, 102, 0, 0, 0, 110, 111, 112, 0, 0, 0, 130, 131, 132, 0, 0, 0});
  const Case cases[] = {
      {"D.N:1", {}, u, {}},
      // Global 10 is PART-B's 12, 2 PART-A's 2, 11 PART-B's 13 (no values).
      {"D.N:1", {10, 2, 11}, {1.5, 2, 2.5, 0, 0, 0, 110, 111, 112, 0, 0, 0}, {6, 0, -1, 12}},
      {"XF.N:1", {2}, {10, 11, 12, 0, 0, 0}, {0, 6}},
      {"XF.I.N:1", {}, {0, 0.5, 1, 0, 0, 0, 1.5, 2, 2.5, 0, 0, 0}, {}},
      {"PRES.[APPLIED].EF:1", {}, {1, 2, 3, 4}, {}},
      {"PRES.[APPLIED].EF:1", {2}, {1, 2, 3, 4}, {-2}},
      {"PRES.[APPLIED].EE:1", {}, {5}, {}},
      {"PRES.[APPLIED].EE:1", {1, 2}, {5}, {-2}},
      {"DELETED.E:1", {}, {1, 0}, {}},
      {"DELETED.E:1", {2}, {0}, {0, 1}},
  };
  for (const int flags : {0, 2}) {
    adapter = &odbtest::OdbTestAdapter::Install();
    vdm_ABALib* p = Open(NodeRdFixture(), flags);
    ErrorRecorder errors;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.dataset) + (c.cols.empty() ? " whole" : " columns") +
                   (flags ? " double" : " single"));
      const int idst = NodeRdIndexOf(p, c.dataset);
      ASSERT_GE(idst, 0);
      const NodeRdResult r = NodeRdRead(p, idst, c.cols);
      EXPECT_EQ(r.type, flags ? 4 : 2);
      ASSERT_GE(r.values.size(), c.values.size());
      for (std::size_t i = 0; i < c.values.size(); ++i) EXPECT_EQ(r.values[i], c.values[i]) << i;
      // A dataset returned whole says so in offsets[0] and leaves the others as they were.
      if (!c.offsets.empty() && c.offsets[0] == -2)
        EXPECT_EQ(r.offsets[0], -2);
      else
        EXPECT_EQ(r.offsets, c.offsets);
    }
    EXPECT_EQ(errors.Count(), 0u) << errors.Last();
    vdm_ABALibClose(p);
  }
}

// A result dataset of the fixture's database catalogued as the results scan makes them,
// for the cases no scanned dataset shows: an entry of kind kind reading field output
// output into component first with a combine mode, a complex code, and a record length.
struct NodeRdEntry {
  int kind = 3000;
  const char* output = "U";
  int first = 1, combine = 0, cplx = 0, nrow = 3;
  int second = 0;    // a second row of the same output into this component; 0: none
  int64_t lrec = 0;  // 0: nrow per entity
  int root = 2;
};

int NodeRdAddResult(vdm_ABALib* p, const NodeRdEntry& e, int id)
{
  vdm_Dataset* ds = nullptr;
  const bool nodes = e.kind == 3000;
  const int count = nodes ? p->odbf.numnp : p->odbf.numel;
  if (nodes)
    vdm_DatasetDefNodeResult(0, e.root, 0, nullptr, nullptr, p->dblprec, e.cplx, 0, 0, e.nrow,
                             count, id, 0, 0, &ds);
  else
    vdm_DatasetDefResult(0, 98, 0, nullptr, nullptr, 4, 0, p->dblprec, e.cplx, 0, 0,
                         int64_t(count) * e.nrow, e.nrow, count, id, 0, 0, &ds);
  if (e.lrec) {
    char name[256];
    int64_t lrec = 0;
    int nrow = 0, ncol = 0, type = 0;
    vdm_DatasetInq(ds, name, &lrec, &nrow, &ncol, &type);
    vdm_DatasetDef(ds, name, e.lrec, nrow, ncol, type);
  }
  vdm_ABALocator* loc = vdm_ABALocatorBegin();
  vdm_ABALocatorDef(loc, 1, 0, 0, e.kind, 0, 0, 0, e.nrow, 0);
  vdm_ABALocatorAddComp(loc, e.output, e.first, 0, e.combine);
  if (e.second) vdm_ABALocatorAddComp(loc, e.output, e.second, 0, e.combine);
  char name[256] = {0};
  vdm_DatasetGetName(ds, name);
  vdm_odbAddDataset(p, loc, ds);
  vdm_odbFlushDatasets(p);
  return NodeRdIndexOf(p, name);
}

// An index dataset of the entities given, named and kept as the results scan does, linked
// to dataset idst as its "Link.Index".
void NodeRdLinkIndex(vdm_ABALib* p, int idst, int enttype, const std::vector<int>& ids)
{
  vdm_odbFields& o = p->odbf;
  if (!o.indxdict) o.indxdict = vsy_DictionaryBegin();
  vis_IdTran* t = vis_IdTranBegin();
  vis_IdTranDef(t, int(ids.size()));
  for (std::size_t i = 0; i < ids.size(); ++i) vis_IdTranSetId(t, int(i) + 1, ids[i]);
  char name[256] = {0};
  vdm_LibraryDefIndex(p->library, o.indxdict, enttype, &o.numindx, t, name);
  vis_IdTranEnd(t);
  vdm_Dataset* ds = nullptr;
  vdm_LibraryGetDataset(p->library, idst, &ds);
  vdm_DatasetAddAttString(ds, "Link.Index", name);
}

// The complex codes choose the arrays of a block: the values for 0 and 1, the conjugate
// values for 2, 3, 4 and 6, both interleaved for 5; in single and double blocks and
// buffers.
TEST_F(NodeRd, ComplexCodesChooseTheBlockArrays)
{
  for (const int flags : {0, 2})
    for (const bool dblBlock : {false, true}) {
      adapter = &odbtest::OdbTestAdapter::Install();
      OdbBuilder b = NodeRdFixture();
      b.Field("CFD", 3, {"CF1", "CF2", "CF3"}, true);
      b.Block(1, "PART-A", {2}, 3).BlockValues({7, 8, 9});
      if (dblBlock) b.BlockDouble();
      vdm_ABALib* p = Open(b, flags);
      for (int code = 0; code <= 6; ++code) {
        SCOPED_TRACE(std::to_string(code) + (dblBlock ? " double block" : " single block") +
                     (flags ? " double buffer" : " single buffer"));
        NodeRdEntry e;
        e.output = "CFD";
        e.cplx = code;
        const int idst = NodeRdAddResult(p, e, 10 + code);
        ASSERT_GE(idst, 0);
        const NodeRdResult r = NodeRdRead(p, idst);
        // Node 2's value set follows node 1's.
        const std::vector<double> want = code == 5 ? std::vector<double>{7, 0, 8, 0.5, 9, 1}
                                         : code == 0 || code == 1 ? std::vector<double>{7, 8, 9}
                                                                  : std::vector<double>{0, 0.5, 1};
        const std::size_t at = want.size();
        ASSERT_GE(r.values.size(), 2 * at);
        for (std::size_t i = 0; i < at; ++i) {
          EXPECT_EQ(r.values[at + i], want[i]) << i;
          EXPECT_EQ(r.values[i], 0.0) << i;
        }
      }
      vdm_ABALibClose(p);
    }
}

// What a read passes over rather than writes elsewhere, and the missing-value rules: each
// case adds a field output and reads it through a dataset of its own (record exactly as
// long as its length), comparing the first words; u marks an undefined word.
TEST_F(NodeRd, EdgeCases)
{
  const double u = std::numeric_limits<double>::quiet_NaN();
  const double lowd = std::numeric_limits<double>::lowest();
  const float lowf = std::numeric_limits<float>::lowest();
  struct Case {
    const char* what;
    std::function<void(OdbBuilder&)> build;  // adds "F" to the fixture's frame
    NodeRdEntry entry;
    bool undef;
    std::vector<int> index;  // a "Link.Index" of these entities; none when empty
    std::vector<double> values;
  };
  NodeRdEntry nodal;
  nodal.output = "F";
  NodeRdEntry combining = nodal;
  combining.combine = 1;
  NodeRdEntry whole;
  whole.kind = -2;
  whole.output = "F";
  whole.nrow = 1;
  NodeRdEntry wholeCombining = whole;
  wholeCombining.combine = 3;
  NodeRdEntry shortRecord = nodal;
  shortRecord.lrec = 4;  // one node and a word
  NodeRdEntry faces = nodal;
  faces.kind = -7;
  faces.nrow = 1;
  faces.lrec = 2;
  const Case cases[] = {
      {"a double block's missing value leaves its node undefined",
       [&](OdbBuilder& b) {
         b.Block(1, "PART-A", {1, 2}, 3).BlockValuesDouble({1, 2, 3, lowd, lowd, lowd});
       },
       combining,
       true,
       {},
       {1, 2, 3, u, u, u, u}},
      {"a single block's missing value likewise; the others are placed",
       [&](OdbBuilder& b) {
         b.Block(1, "PART-A", {1, 2}, 3).BlockValues({lowf, lowf, lowf, 4, 5, 6});
       },
       combining,
       true,
       {},
       {u, u, u, 4, 5, 6, u}},
      {"without a combine mode the lowest number is a value",
       [&](OdbBuilder& b) {
         b.Block(1, "PART-A", {1}, 3).BlockValues({lowf, lowf, lowf});
       },
       nodal,
       true,
       {},
       {double(lowf), double(lowf), double(lowf), u}},
      {"a node missing from the entity list is passed over",
       [&](OdbBuilder& b) {
         b.Block(1, "PART-A", {1, 2, 3}, 3);
       },
       nodal,
       false,
       {3, 1},
       {3, 3.5, 4, 0, 0.5, 1}},
      {"an element missing from the entity list is passed over",
       [&](OdbBuilder& b) {
         b.Block(8, "PART-A", {1}, 1).BlockValues({6});
         b.Block(8, "PART-B", {7}, 1).BlockValues({9});
       },
       whole,
       false,
       {2},
       {9, 0}},
      {"a whole-element value that is missing is passed over",
       [&](OdbBuilder& b) {
         b.Block(8, "PART-A", {1}, 1).BlockValues({lowf});
         b.Block(8, "PART-B", {7}, 1).BlockValues({9});
       },
       wholeCombining,
       true,
       {},
       {u, 9}},
      {"a block of width 0 is passed over",
       [&](OdbBuilder& b) {
         b.Block(1, "PART-A", {1}, 0).BlockValues({1, 2, 3});
       },
       nodal,
       false,
       {},
       {0, 0, 0}},
      {"a block whose values are not whole per node is passed over",
       [&](OdbBuilder& b) {
         b.Block(1, "PART-A", {1, 2}, 3).BlockValues({1, 2, 3, 4, 5, 6, 7, 8, 9});
         b.Block(1, "PART-B", {11}, 3).BlockValues({1, 2, 3, 4});
       },
       nodal,
       false,
       {},
       {0, 0, 0, 0, 0, 0}},
      {"a node whose values would run past the record is passed over",
       [&](OdbBuilder& b) {
         b.Block(1, "PART-A", {1, 2}, 3).BlockValues({1, 2, 3, 4, 5, 6});
       },
       shortRecord,
       false,
       {},
       {1, 2, 3, 0}},
      {"a face code that names no side takes no value set; faces beyond the record none",
       [&](OdbBuilder& b) {
         b.Block(5, "PART-A", {1, 1, 1, 1}, 1)
             .BlockValues({1, 2, 3, 4})
             .BlockFaces({999, 12, 14, 15});
       },
       faces,
       false,
       {},
       {2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    adapter = &odbtest::OdbTestAdapter::Install();
    OdbBuilder b = NodeRdFixture();
    b.Field("F", 3, {"F1", "F2", "F3"});
    c.build(b);
    vdm_ABALib* p = Open(b);
    vdm_ABALibSetMode(p, 1, c.undef);
    ErrorRecorder errors;
    const int idst = NodeRdAddResult(p, c.entry, 20);
    ASSERT_GE(idst, 0);
    if (!c.index.empty())
      NodeRdLinkIndex(p, idst, c.entry.kind == 3000 ? SYS_NODE : SYS_ELEM, c.index);
    const NodeRdResult r = NodeRdRead(p, idst);
    ASSERT_GE(r.values.size(), c.values.size());
    for (std::size_t i = 0; i < c.values.size(); ++i) {
      if (std::isnan(c.values[i]))
        EXPECT_TRUE(r.undefined[i]) << i;
      else
        EXPECT_EQ(r.values[i], c.values[i]) << i;
    }
    EXPECT_EQ(errors.Count(), 0u) << errors.Last();
    vdm_ABALibClose(p);
  }
}

// Display bodies through the read of a displacement dataset (the library manager's state
// for the first case): each body's nodes follow the rigid motion of its reference nodes,
// u(X) = (Q - I)(X - X1) + t for a rotation Q about z through the first reference node,
// their rotation words 0; a node of no display body keeps what the database holds; a body
// whose reference nodes fall on one line keeps its values, with code 7 reported, while the
// others still move; a column read returns the whole dataset.
using NodeRdVec = std::array<double, 3>;
struct NodeRdMotion {
  double angle;
  NodeRdVec t;
};

NodeRdVec NodeRdRigid(const NodeRdMotion& m, const NodeRdVec& x, const NodeRdVec& x1)
{
  const double c = std::cos(m.angle), s = std::sin(m.angle);
  const double dx = x[0] - x1[0], dy = x[1] - x1[1];
  return {c * dx - s * dy - dx + m.t[0], s * dx + c * dy - dy + m.t[1], m.t[2]};
}

TEST_F(NodeRd, DisplayBodiesMoveAfterTheRead)
{
  const double quarter = std::acos(0.0);
  const std::vector<NodeRdVec> oneRef = {{{1, 1, 0}}, {{2, 1, 0}}, {{1, 2, 0}}, {{1, 1, 3}}};
  const std::vector<NodeRdVec> triad = {{{0, 0, 0}}, {{1, 0, 0}}, {{0, 1, 0}}, {{1, 1, 1}}};
  struct Case {
    const char* what;
    NodeRdMotion one, three;  // BODY-1 and BODY-3
    bool colinear;            // BODY-C's reference nodes on one line after the motion
  };
  const Case cases[] = {
      {"translation only", {0, {{1, 2, 3}}}, {0, {{-1, 0, 2}}}, false},
      {"rotating about the reference node", {quarter, {{1, 0, 0}}}, {0, {{0, 0, 0}}}, false},
      {"three moving reference nodes", {0, {{0, 0, 0}}}, {quarter, {{1, 2, 3}}}, false},
      {"colinear reference nodes", {quarter, {{1, 0, 0}}}, {quarter, {{1, 2, 3}}}, true},
  };
  bool loaded = false;
  for (const Case& t : cases) {
    SCOPED_TRACE(t.what);
    adapter = &odbtest::OdbTestAdapter::Install();
    OdbBuilder b;
    const char* names[4] = {"BODY-1", "BODY-C", "BODY-3", "FREE"};
    for (const char* name : names) {
      const std::vector<NodeRdVec>& x = std::string(name) == "BODY-1" ? oneRef : triad;
      b.Instance(name);
      for (int i = 0; i < 4; ++i)
        b.Node(i + 1, float(x[std::size_t(i)][0]), float(x[std::size_t(i)][1]),
               float(x[std::size_t(i)][2]));
      b.Element(1, "C3D4", {1, 2, 3, 4});
    }
    b.DisplayBody("BODY-1", {{1, "BODY-1"}});
    b.DisplayBody("BODY-C", {{1, "BODY-C"}, {2, "BODY-C"}, {3, "BODY-C"}});
    b.DisplayBody("BODY-3", {{1, "BODY-3"}, {2, "BODY-3"}, {3, "BODY-3"}});
    b.Step("Step-1", "*STATIC").Frame(1, 1.0, "Increment 1");
    b.Field("U", 3, {"U1", "U2", "U3"});
    // What the database holds: BODY-1's reference node translated, BODY-3's reference
    // nodes moved rigidly, BODY-C's shifted or put on one line, every other node a value
    // of its own.
    std::map<std::string, std::vector<float>> held;
    for (int k = 0; k < 4; ++k) {
      std::vector<float> v;
      for (int i = 0; i < 12; ++i) v.push_back(1000.0f + float(i) + 100.0f * float(k));
      held[names[k]] = v;
    }
    auto put = [&](const char* name, int label, const NodeRdVec& u) {
      for (int j = 0; j < 3; ++j)
        held[name][std::size_t((label - 1) * 3 + j)] = float(u[std::size_t(j)]);
    };
    put("BODY-1", 1, t.one.t);
    for (int label = 1; label <= 3; ++label) {
      put("BODY-3", label, NodeRdRigid(t.three, triad[std::size_t(label - 1)], triad[0]));
      put("BODY-C", label,
          t.colinear ? (label == 3 ? NodeRdVec{{2, -1, 0}} : NodeRdVec{{0, 0, 0}})
                     : NodeRdVec{{0.5, 0.5, 0.5}});
    }
    for (const char* name : names) b.Block(1, name, {1, 2, 3, 4}, 3).BlockValues(held[name]);
    b.Field("UR", 3, {"UR1", "UR2", "UR3"});
    b.Block(1, "BODY-1", {1}, 3).BlockValues({0, 0, float(t.one.angle)});
    vdm_ABALib* p = Open(b);
    ErrorRecorder errors;
    const int idst = NodeRdIndexOf(p, "D.N:1");
    ASSERT_GE(idst, 0);
    const NodeRdResult got = NodeRdRead(p, idst);
    const NodeRdResult columns = NodeRdRead(p, idst, {1});
    EXPECT_EQ(columns.offsets[0], -2);
    EXPECT_EQ(columns.values, got.values);
    int nrow = 0;
    vdm_Dataset* ds = nullptr;
    vdm_LibraryGetDataset(p->library, idst, &ds);
    vdm_DatasetGetNumRow(ds, &nrow);
    ASSERT_EQ(nrow, 6);
    auto node = [&](const char* name, int label) {
      return vdm_odbGlobalNode(p, vdm_odbInstanceOf(p, name), label);
    };
    auto expectBody = [&](const char* name, const std::vector<NodeRdVec>& x,
                          const NodeRdMotion& m) {
      for (int label = 1; label <= 4; ++label) {
        const std::size_t at = std::size_t(node(name, label) - 1) * 6;
        const NodeRdVec want = NodeRdRigid(m, x[std::size_t(label - 1)], x[0]);
        for (std::size_t j = 0; j < 6; ++j)
          EXPECT_NEAR(got.values[at + j], j < 3 ? want[j] : 0.0, 1e-5)
              << name << " node " << label << " word " << j;
      }
    };
    auto expectAsHeld = [&](const char* name) {
      for (int label = 1; label <= 4; ++label) {
        const std::size_t at = std::size_t(node(name, label) - 1) * 6;
        for (std::size_t j = 0; j < 3; ++j)
          EXPECT_EQ(got.values[at + j], held[name][std::size_t(label - 1) * 3 + j])
              << name << " node " << label << " word " << j;
      }
    };
    expectBody("BODY-1", oneRef, t.one);
    expectBody("BODY-3", triad, t.three);
    expectAsHeld("FREE");
    if (t.colinear) {
      expectAsHeld("BODY-C");
      ASSERT_GE(errors.Count(), 1u);
      EXPECT_EQ(errors.Last(),
                (kittest::Report{"vdm_ABALibReadDataset", 7, "Colinear reference nodes detected"}));
    } else {
      expectBody("BODY-C", triad, {0, {{0.5, 0.5, 0.5}}});
      EXPECT_EQ(errors.Count(), 0u) << errors.Last();
    }
    if (!loaded) {
      // The library manager's state holds the moved values.
      loaded = true;
      odbtest::StateLoader loader(p);
      vis_State* state = loader.Load("D.N:1", SYS_NODE);
      for (int g = 1; g <= 16; ++g) {
        double v[12] = {0};
        vis_StateDatadv(state, 1, &g, v);
        for (std::size_t j = 0; j < 3; ++j)
          EXPECT_NEAR(v[j], got.values[std::size_t(g - 1) * 6 + j], 1e-6) << g;
      }
      vis_StateEnd(state);
    }
    vdm_ABALibClose(p);
  }
}

// A display body whose reference node the database has no displacement for is not moved:
// with the undefined-value mode its nodes stay undefined in every word (the motion of
// undefined words used to zero their rotations and write what the undefined words made);
// the other nodes are read as they are.
TEST_F(NodeRd, ABodyWithoutReferenceValuesStaysUndefined)
{
  OdbBuilder b;
  for (const char* name : {"BODY", "FREE"}) {
    b.Instance(name);
    for (int i = 1; i <= 4; ++i) b.Node(i, float(i), float(i % 2), 0);
    b.Element(1, "C3D4", {1, 2, 3, 4});
  }
  b.DisplayBody("BODY", {{1, "BODY"}});
  b.Step("Step-1", "*STATIC").Frame(1, 1.0, "Increment 1");
  b.Field("U", 3, {"U1", "U2", "U3"});
  b.Block(1, "FREE", {1, 2, 3, 4}, 3);
  b.Block(1, "BODY", {2, 3}, 3);
  vdm_ABALib* p = Open(b);
  vdm_ABALibSetMode(p, 1, 1);
  ErrorRecorder errors;
  // Displacements of every node, six words each, without an entity list.
  NodeRdEntry e;
  e.root = 1;
  e.nrow = 6;
  const int idst = NodeRdAddResult(p, e, 5);
  ASSERT_GE(idst, 0);
  const NodeRdResult r = NodeRdRead(p, idst);
  for (std::size_t w = 0; w < 6; ++w) EXPECT_TRUE(r.undefined[w]) << w;  // BODY's node 1
  for (std::size_t w = 0; w < 3; ++w) EXPECT_EQ(r.values[6 + w], 0.5 * double(w)) << w;
  for (std::size_t w = 3; w < 6; ++w) EXPECT_EQ(r.values[6 + w], 0.0) << w;
  for (std::size_t w = 0; w < 3; ++w) EXPECT_EQ(r.values[24 + w], 0.5 * double(w)) << w;
  EXPECT_EQ(errors.Count(), 0u) << errors.Last();
}

// A whole nodal read leaves every word of the record defined, whatever order the blocks
// reach their nodes in: each node a block reaches holds its values and zeros after them,
// every other word the fill (zero, or undefined in the undefined-value mode). Nodes come in
// order, in reverse, skipped, twice (the later block wins), over records of several fill
// runs, with labels counting up by one and with labels that do not; a read ended by an
// output the frame does not have still leaves no word of the caller's.
struct NodeRdFillBlock {
  std::vector<int> at;  // node positions (from 0) in the instance, in the block's order
  bool dbl;
};

TEST_F(NodeRd, WholeReadsFillTheWordsNoValueReaches)
{
  struct Case {
    const char* what;
    int nodes, step;  // labels 5, 5 + step, ...
    std::vector<NodeRdFillBlock> blocks;
    bool undef;
    const char* output;
  };
  std::vector<int> everyThirdDown, firstTen;
  for (int k = 6999; k >= 0; k -= 3) everyThirdDown.push_back(k);
  for (int k = 0; k < 10; ++k) firstTen.push_back(k);
  const Case cases[] = {
      {"nodes in reverse order, some left out", 9, 1, {{{8, 6, 5, 2, 0}, false}}, false, "F"},
      {"the same, undefined words kept", 9, 1, {{{8, 6, 5, 2, 0}, false}}, true, "F"},
      {"labels that do not count up, a double block", 9, 10, {{{7, 1, 4}, true}}, true, "F"},
      {"a node reached twice takes the later block",
       9,
       1,
       {{{1, 2, 3}, false}, {{2}, true}},
       false,
       "F"},
      {"several fill runs, nodes from the end back, then the first in order",
       7000,
       1,
       {{everyThirdDown, false}, {firstTen, true}},
       false,
       "F"},
      {"the same with labels that do not count up",
       7000,
       3,
       {{everyThirdDown, true}, {firstTen, false}},
       true,
       "F"},
      {"an output the frame does not have", 9, 1, {{{1, 2}, false}}, false, "MISSING"},
      {"the same, undefined words kept", 9, 1, {{{1, 2}, false}}, true, "MISSING"},
  };
  const int nrow = 6;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    adapter = &odbtest::OdbTestAdapter::Install();
    OdbBuilder b;
    b.Instance("PART-A");
    auto label = [&](int k) { return 5 + c.step * k; };
    for (int k = 0; k < c.nodes; ++k) b.Node(label(k), float(k), 0, 0);
    b.Element(1, "MASS", {label(0)});
    b.Step("Step-1", "*STATIC").Frame(1, 1.0, "Increment 1");
    b.Field("F", 3, {"F1", "F2", "F3"});
    // Values 1 + label + a quarter per component, so that no value is 0.
    std::vector<std::vector<double>> want(std::size_t(c.nodes));
    for (const NodeRdFillBlock& block : c.blocks) {
      std::vector<int> labels;
      std::vector<double> values;
      for (int k : block.at) {
        labels.push_back(label(k));
        std::vector<double> set(nrow, 0.0);
        for (int j = 0; j < 3; ++j) set[std::size_t(j)] = 1 + label(k) + 0.25 * j;
        values.insert(values.end(), set.begin(), set.begin() + 3);
        want[std::size_t(k)] = set;
      }
      b.Block(1, "PART-A", labels, 3);
      if (block.dbl)
        b.BlockValuesDouble(values);
      else
        b.BlockValues(std::vector<float>(values.begin(), values.end()));
    }
    vdm_ABALib* p = Open(b);
    vdm_ABALibSetMode(p, 1, c.undef);
    NodeRdEntry e;
    e.output = c.output;
    e.nrow = nrow;
    const int idst = NodeRdAddResult(p, e, 30);
    ASSERT_GE(idst, 0);
    ErrorRecorder errors;
    const NodeRdResult r = NodeRdRead(p, idst);
    const bool missing = std::string(c.output) == "MISSING";
    EXPECT_EQ(errors.Count(), missing ? 1u : 0u) << errors.Last();
    ASSERT_EQ(r.values.size(), std::size_t(c.nodes) * nrow);
    for (int k = 0; k < c.nodes; ++k) {
      for (int j = 0; j < nrow; ++j) {
        const std::size_t w = std::size_t(k) * nrow + std::size_t(j);
        if (!missing && !want[std::size_t(k)].empty()) {
          ASSERT_EQ(r.values[w], want[std::size_t(k)][std::size_t(j)]) << "node " << k << " " << j;
        } else if (c.undef) {
          ASSERT_TRUE(r.undefined[w]) << "node " << k << " " << j << ": " << r.values[w];
        } else {
          ASSERT_EQ(r.values[w], 0.0) << "node " << k << " " << j;
          ASSERT_FALSE(r.undefined[w]) << "node " << k << " " << j;
        }
      }
    }
    vdm_ABALibClose(p);
  }
}

// Whole reads of blocks whose labels count up by one, which write each node's value set
// whole as they reach it: the nodes no block reaches (before the first, between two runs
// of one block, after the last, labels the instance does not hold) hold zeros, a node two
// blocks reach the later block's values, the words of a set before and after its values
// zeros; sets as wide as the values, values from a later component, tiny values and values
// that are not a number (stored 0), a second output row into the words before the first
// row's, in every pairing of block and buffer precision. Runs
// are long enough to span several runs of the read's label table; the last block's last
// value ends its array, where a read past it would show under the address sanitizer.
TEST_F(NodeRd, RunsOfLabelsWriteEveryWordOfTheRecordOnce)
{
  struct Span {
    int from, count;  // node positions (from 0) of PART-A, in order; past the end unknown
  };
  struct Block {
    std::vector<Span> spans;
    bool dbl;
  };
  struct Case {
    const char* what;
    std::vector<Block> blocks;
    int nrow, width, first;
    bool tiny;   // every third node's first two components are tiny and not a number
    int second;  // a second row of the same output into this component; 0: none
  };
  const int nodes = 2000;
  const Case cases[] = {
      {"gaps at the start, in the middle and at the tail",
       {{{{100, 600}, {900, 700}}, false}},
       6,
       3,
       1,
       false,
       0},
      {"two blocks, the second over nodes of the first and past them",
       {{{{0, 1200}}, false}, {{{600, 1400}}, false}},
       6,
       3,
       1,
       false,
       0},
      {"the same, double blocks", {{{{0, 1200}}, true}, {{{600, 1400}}, true}}, 6, 3, 1, false, 0},
      {"mixed precisions, the first block after the second's nodes",
       {{{{1000, 1000}}, true}, {{{0, 1000}}, false}},
       6,
       3,
       1,
       false,
       0},
      {"a set as wide as the values",
       {{{{0, 1500}}, false}, {{{1700, 300}}, true}},
       4,
       4,
       1,
       false,
       0},
      {"a set of three words", {{{{3, 1500}}, false}, {{{1600, 400}}, true}}, 3, 3, 1, false, 0},
      {"values from the second component on", {{{{10, 1990}}, false}}, 6, 3, 2, false, 0},
      {"values cut at the end of the set", {{{{10, 1990}}, true}}, 4, 3, 3, false, 0},
      {"labels past the instance's last", {{{{1500, 700}}, false}}, 6, 3, 1, false, 0},
      {"tiny values and values that are not a number", {{{{0, 2000}}, false}}, 6, 3, 1, true, 0},
      {"the same, a double block", {{{{0, 2000}}, true}}, 6, 3, 1, true, 0},
      {"a second row of the values, into the words before the first's",
       {{{{0, 1500}}, false}},
       6,
       3,
       4,
       false,
       1},
  };
  for (const int flags : {0, 2})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (flags ? ", double buffer" : ", single buffer"));
      adapter = &odbtest::OdbTestAdapter::Install();
      OdbBuilder b;
      b.Instance("PART-A");
      for (int k = 0; k < nodes; ++k) b.Node(101 + k, float(k), 0, 0);
      b.Element(1, "MASS", {101});
      b.Step("Step-1", "*STATIC").Frame(1, 1.0, "Increment 1");
      b.Field("F", 3, {"F1", "F2", "F3"});
      // The words of each node's set as the read must leave them.
      std::vector<double> want(std::size_t(nodes) * std::size_t(c.nrow), 0.0);
      std::vector<int> firsts = {c.first};
      if (c.second) firsts.push_back(c.second);
      for (std::size_t j = 0; j < c.blocks.size(); ++j) {
        std::vector<int> labels;
        std::vector<double> values;
        for (const Span& span : c.blocks[j].spans)
          for (int k = span.from; k < span.from + span.count; ++k) {
            labels.push_back(101 + k);
            for (int i = 0; i < c.width; ++i) {
              double v = 1 + k + 0.25 * i + 0.125 * double(j);
              if (c.tiny && k % 3 == 0 && i < 2) v = i == 0 ? 1e-21 : std::nan("");
              values.push_back(v);
              for (const int first : firsts)
                if (k < nodes && i < c.nrow - first + 1)
                  want[std::size_t(k * c.nrow + first - 1 + i)] =
                      std::isnan(v) || v < 1e-20 ? 0 : v;
            }
          }
        b.Block(1, "PART-A", labels, c.width);
        if (c.blocks[j].dbl)
          b.BlockValuesDouble(values);
        else
          b.BlockValues(std::vector<float>(values.begin(), values.end()));
      }
      vdm_ABALib* p = Open(b, flags);
      NodeRdEntry e;
      e.output = "F";
      e.nrow = c.nrow;
      e.first = c.first;
      e.second = c.second;
      const int idst = NodeRdAddResult(p, e, 40);
      ASSERT_GE(idst, 0);
      ErrorRecorder errors;
      const NodeRdResult r = NodeRdRead(p, idst);
      EXPECT_EQ(errors.Count(), 0u) << errors.Last();
      ASSERT_EQ(r.values.size(), want.size());
      for (std::size_t w = 0; w < want.size(); ++w) {
        const double expected = flags ? want[w] : double(float(want[w]));
        ASSERT_EQ(r.values[w], expected)
            << "node " << w / std::size_t(c.nrow) << " word " << w % std::size_t(c.nrow);
        ASSERT_FALSE(std::signbit(r.values[w])) << w;
      }
      vdm_ABALibClose(p);
    }
}

// Reads of datasets of other rows in turn each find the library's per-node offsets laid
// out for their own rows, and their values at those offsets.
TEST_F(NodeRd, ReadsOfOtherRowsInTurnLayTheirOwnOffsets)
{
  vdm_ABALib* p = Open();
  vdm_odbFields& o = p->odbf;
  NodeRdEntry six;
  six.nrow = 6;
  NodeRdEntry three;
  const int a = NodeRdAddResult(p, six, 31), b = NodeRdAddResult(p, three, 32);
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  const std::vector<NodeRdBlock> blocks = NodeRdBlocksOf(Content(), "U");
  for (const auto& [idst, nrow] : {std::pair{a, 6}, std::pair{b, 3}, std::pair{a, 6}}) {
    SCOPED_TRACE(nrow);
    const NodeRdResult r = NodeRdRead(p, idst);
    ASSERT_NE(o.select, nullptr);
    ASSERT_EQ(o.select->offsets.size(), std::size_t(o.numnp));
    for (int g = 1; g <= o.numnp; ++g)
      EXPECT_EQ(o.select->offsets[std::size_t(g - 1)], int64_t(g - 1) * nrow) << g;
    for (const NodeRdBlock& block : blocks)
      for (std::size_t i = 0; i < block.labels.size(); ++i)
        for (int j = 0; j < 3; ++j)
          EXPECT_EQ(r.values[std::size_t(NodeRdGlobal(block.instance, block.labels[i]) - 1) *
                                 std::size_t(nrow) +
                             std::size_t(j)],
                    block.values[i * 3 + std::size_t(j)])
              << block.instance << " " << block.labels[i] << " " << j;
  }
  vdm_ABALibClose(p);
}

}  // namespace
