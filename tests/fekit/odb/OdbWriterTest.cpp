// The output-database writer through the test adapter: the write log of a model with every
// kind of group, set and coordinate system and of its states against a golden text, the
// refusals of the model and state writers, the units of element data, and written models
// and states read back by the library.
#include "OdbLibraryFixture.h"
#include "OdbTestAdapter.h"
#include "OdbTestWriter.h"
#include "OdbWriterModel.h"
#include "fekit/KitTestSupport.h"
#include "fekit/TempDir.h"
#include "vdm/odbapi/odbapi.h"
#include "vdm/vdm_ABALib.h"
#include "vdm/vdmodb.h"
#include "vdm/vdmodbWrite_p.h"
#include "vsy/vsy_HashTable.h"
#include "vis/vis_Connect.h"
#include "vis/vis_RProp.h"
#include "vis/vis_State.h"
#include "vsy/vsy_Error.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using kittest::ErrorRecorder;
using kittest::Report;
using odbtest::kBigElems;
using odbtest::kBigNodes;
using odbtest::WriteLog;
using odbtest::WriteLogText;
using odbtest::WriterBigModel;
using odbtest::WriterElem;
using odbtest::WriterModel;
using odbtest::WriterState;
using odbtest::WriterValues;

class OdbWriter : public odbtest::OdbLibraries {
 protected:
  void SetUp() override
  {
    OdbLibraries::SetUp();
    WriteLog().clear();
  }

 public:
  // For the rows of the tables.
  using odbtest::OdbLibraries::adapter;
  using odbtest::OdbLibraries::Lib;
  // A library opened for writing the database at path.
  vdm_ABALib* NewLib(const std::string& path)
  {
    vdm_ABALib* p = Lib(2);
    vdm_ABALibOpen(p, 0, path.c_str(), 8);
    return p;
  }
};

// An axisymmetric model: two quadrilaterals in the r-z plane, nodes on the axis at y = 0.
void WriterAxiModel(WriterModel& m)
{
  m.Node(1, 0, 0, 0);
  m.Node(2, 1, 0, 0);
  m.Node(3, 1, 0, 1);
  m.Node(4, 0, 0, 1);
  m.Node(5, 2, 0, 0);
  m.Node(6, 2, 0.5f, 1);
  m.Element({3, 2, 1, 1, 3, {1, 2, 3, 4}, 1});
  m.Element({3, 2, 1, 1, 3, {2, 5, 6, 3}, 2});
}

std::string WriterGoldenPath()
{
  return std::string(PX_SOURCE_DIR) + "/tests/data/fekit/odb_writer/model_and_states.golden";
}

// The whole write log of the issue's model and its states, and of an axisymmetric model
// with a nodal vector: the text shows every call the writer makes, in order.
// PX_WRITE_GOLDEN=1 rewrites the golden text.
TEST_F(OdbWriter, ModelAndStatesGiveTheGoldenLog)
{
  ErrorRecorder errors;
  WriterModel m;
  WriterBigModel(m);
  vdm_ABALib* p = NewLib("big.odb");
  vdm_ABALibWriteModel(p, m.Model());
  ASSERT_EQ(errors.Count(), 0u) << errors.Last();
  vis_GridFun* gf = m.GridFun();
  const int nn = kBigNodes, ne = kBigElems;
  {
    // Displacement with rotations on every node; a stress in the same frame.
    WriterState u(gf, nn, 1, 0, 9, 1, 1, 1);
    u.Text(18, "Loading");
    u.Text(30, "the loading step");
    u.Text(19, "increment 1");
    vis_RPropSetValued(u.rp, 3, 0.25);
    for (int n = 1; n <= nn; ++n) u.Set(n, WriterValues(6, n));
    vdm_ABALibWriteState(p, u.rp, u.st);
    // Element stress of the hexahedra of the first group: its own set, no new one.
    WriterState s(gf, ne, 4, 0, 2, 35, 1, 1);
    s.Text(18, "Loading");
    for (int e : {1, 2}) s.Set(e, WriterValues(6, 10 * e));
    vdm_ABALibWriteState(p, s.rp, s.st);
  }
  {
    // Shell resultants of the shells, in the next frame (second id changed).
    WriterState r(gf, ne, 4, 0, 5, 94, 1, 2);
    r.Text(18, "Loading");
    for (int e = 3; e <= 8; ++e) r.Set(e, WriterValues(8, e));
    vdm_ABALibWriteState(p, r.rp, r.st);
    // Beam resultants of both beams and the truss (not in the database).
    WriterState b(gf, ne, 4, 0, 5, 94, 1, 2);
    b.Text(18, "Loading");
    for (int e : {9, 10, 11}) b.Set(e, WriterValues(8, e));
    vdm_ABALibWriteState(p, b.rp, b.st);
  }
  {
    // Three sections on the shell of three section points: points 1, 2 and the last.
    WriterState t(gf, ne, 4, 0, 2, 35, 1, 3);
    t.Text(18, "Loading");
    vis_StateSetDataSect(t.st, 5, 3);
    t.Set(5, WriterValues(18, 1));
    vdm_ABALibWriteState(p, t.rp, t.st);
    // Element-node stresses of the first hexahedron and of the nine-node shell, in the
    // database's node order.
    WriterState n(gf, ne, 4, 1, 2, 35, 1, 3);
    n.Text(18, "Loading");
    n.Text(29, "HEX1");
    n.Set(1, WriterValues(48, 0));
    vdm_ABALibWriteState(p, n.rp, n.st);
    WriterState q(gf, ne, 4, 1, 2, 35, 1, 3);
    q.Text(18, "Loading");
    q.Set(15, WriterValues(54, 0));
    vdm_ABALibWriteState(p, q.rp, q.st);
  }
  {
    // A subset of nodes twice, in a new step named by its id: the set made by the first is
    // found again by the second.
    WriterState a(gf, nn, 1, 0, 0, 15, 2, 1);
    for (int n : {1, 2, 3}) a.Set(n, {double(n)});
    vdm_ABALibWriteState(p, a.rp, a.st);
    WriterState b(gf, nn, 1, 0, 1, 4, 2, 1);
    for (int n : {1, 2, 3}) b.Set(n, {1.0 * n, 2.0 * n, 3.0 * n});
    vdm_ABALibWriteState(p, b.rp, b.st);
    // A node subset named by the request.
    WriterState c(gf, nn, 1, 0, 1, 3, 2, 1);
    c.Text(29, "LOADED");
    for (int n : {13, 14}) c.Set(n, {0.0, -1.0 * n, 0.0});
    vdm_ABALibWriteState(p, c.rp, c.st);
  }
  for (const Report& r : errors.All()) ADD_FAILURE() << r;
  errors.Clear();

  WriteLog().push_back("---- axisymmetric model");
  WriterModel axi;
  WriterAxiModel(axi);
  vdm_ABALib* q = NewLib("axi.odb");
  vdm_ABALibWriteModel(q, axi.Model());
  {
    WriterState u(axi.GridFun(), 6, 1, 0, 1, 1, 1, 1);
    for (int n = 1; n <= 6; ++n) u.Set(n, {0.1 * n, n == 2 ? 0.0 : 0.2 * n, 0.3 * n});
    vdm_ABALibWriteState(q, u.rp, u.st);
  }
  EXPECT_EQ(errors.Count(), 0u) << errors.Last();

  const std::string log = WriteLogText();
  if (std::getenv("PX_WRITE_GOLDEN")) std::ofstream(WriterGoldenPath(), std::ios::binary) << log;
  EXPECT_EQ(log, kittest::TempDir::Read(WriterGoldenPath()));
}

// Each element of a unit belongs to the unit's group: a group whose last element carries
// no data ends its unit at the next group's first element, which goes under its own set and
// section category.
TEST_F(OdbWriter, ElementDataIsWrittenPerGroup)
{
  ErrorRecorder errors;
  WriterModel m;
  WriterBigModel(m);
  vdm_ABALib* p = NewLib("units.odb");
  vdm_ABALibWriteModel(p, m.Model());
  WriteLog().clear();
  WriterState s(m.GridFun(), kBigElems, 4, 0, 2, 35, 1, 1);
  s.Set(1, WriterValues(6, 1));   // the first hexahedron of group 1, not the second
  s.Set(3, WriterValues(6, 2));   // the shell of group 2
  s.Set(11, WriterValues(6, 3));  // the truss, not in the database
  vdm_ABALibWriteState(p, s.rp, s.st);
  EXPECT_EQ(errors.Count(), 0u) << errors.Last();
  std::vector<std::string> data;
  for (const std::string& line : WriteLog())
    if (line.rfind("data ", 0) == 0 || line.rfind("elementset ", 0) == 0 || line[0] == ' ')
      data.push_back(line);
  const std::vector<std::string> expected = {
      "elementset qozElemSet1 instance=Part-1-1 labels=[1001]",
      "data S position=4 set=qozElemSet1 point=none rows=1",
      "  1001: 1 1.5 2 2.5 3.5 3",
      "data S position=4 set=eset-2 point=none rows=1",
      "  2001: 2 2.5 3 3.5 4.5 4",
  };
  EXPECT_EQ(data, expected);
  // The database holds the made set with its one label.
  const odbtest::OdbContent* c = adapter->Find("units.odb");
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(c->root.sets.elementSets.size(), 3u);
  EXPECT_EQ(c->root.sets.elementSets[2]->elementLabels("Part-1-1"), std::vector<int>{1001});
}

// The part's dimension follows the model and, for a plane model, the plane kind of its first
// element whatever the others are; a model with nodes and no element that can be written
// still gets its part, nodes, instance and save.
TEST_F(OdbWriter, PartDimensionFollowsTheModelAndItsFirstElement)
{
  struct Row {
    const char* what;
    std::vector<WriterElem> elements;
    std::string dimension;
  };
  const std::vector<Row> rows = {
      {"solid", {{7, 2, 1, 1, 0, {1, 2, 3, 4, 5, 6, 7, 8}, 1}}, "dimension=0"},
      {"plane strain first",
       {{3, 2, 1, 1, 1, {1, 2, 3, 4}, 1}, {3, 2, 1, 1, 3, {5, 6, 7, 8}, 2}},
       "dimension=1"},
      {"plane stress", {{3, 2, 1, 1, 2, {1, 2, 3, 4}, 1}}, "dimension=1"},
      {"axisymmetric first",
       {{3, 2, 1, 1, 3, {1, 2, 3, 4}, 1}, {3, 2, 1, 1, 1, {5, 6, 7, 8}, 2}},
       "dimension=2"},
      {"nothing to write", {{1, 2, 5, 1, 0, {1, 2}, 1}}, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    WriteLog().clear();
    WriterModel m;
    const bool plane = row.elements.front().shape == 3;
    for (int n = 0; n < 8; ++n)
      m.Node(n + 1, float(n % 2), float((n / 2) % 2), plane ? 0.0f : float(n / 4));
    for (const WriterElem& e : row.elements) m.Element(e);
    ErrorRecorder errors;
    vdm_ABALib* p = NewLib(std::string(row.what) + ".odb");
    vdm_ABALibWriteModel(p, m.Model());
    EXPECT_EQ(errors.Count(), 0u) << errors.Last();
    std::vector<std::string> kinds;
    for (const std::string& line : WriteLog())
      if (line[0] != ' ') kinds.push_back(line.substr(0, line.find(' ')));
    if (row.dimension.empty()) {
      EXPECT_EQ(kinds, (std::vector<std::string>{"create", "part", "nodes", "instance", "save"}));
    } else {
      ASSERT_GE(WriteLog().size(), 2u);
      EXPECT_EQ(WriteLog()[1], "part Part-1-1 " + row.dimension + " type=0");
    }
  }
}

// A field's names: the table's, a named result's own text and its abbreviation, the kit's
// description of a result type the table does not hold; a rotational field of a row without
// rotational names gets "<name>R". A complex request writes nothing.
TEST_F(OdbWriter, FieldNamesComeFromTheTableTheQualifierOrTheKit)
{
  struct Row {
    const char* what;
    int rtype, dtype;
    const char* qualifier;
    bool complex;
    std::vector<std::string> fields;  // the "field" lines written
  };
  const std::vector<Row> rows = {
      {"a row with rotations",
       5,
       9,
       nullptr,
       false,
       {"field A \"Spatial acceleration\" type=3 components=[A1 A2 A3] invariants=[MAGNITUDE]",
        "field AR \"Rotational acceleration\" type=3 components=[AR1 AR2 AR3] "
        "invariants=[MAGNITUDE]"}},
      {"a row without rotations",
       15,
       9,
       nullptr,
       false,
       {"field NT \"Temperature\" type=3 components=[NT1 NT2 NT3] invariants=[MAGNITUDE]",
        "field NTR \"Temperature for rotations\" type=3 components=[NTR1 NTR2 NTR3] "
        "invariants=[MAGNITUDE]"}},
      {"a named result",
       28,
       0,
       "Contact Pressure Total",
       false,
       {"field ContPreTot \"Contact Pressure Total\" type=2 components=[] invariants=[]"}},
      {"a type the table does not hold",
       94,
       0,
       nullptr,
       false,
       {"field StrandMoRe \"Stress and Moment Resultant\" type=2 components=[] invariants=[]"}},
      {"a complex request", 1, 1, nullptr, true, {}},
  };
  WriterModel m;
  WriterBigModel(m);
  ErrorRecorder errors;
  vdm_ABALib* p = NewLib("names.odb");
  vdm_ABALibWriteModel(p, m.Model());
  int id = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    WriteLog().clear();
    WriterState s(m.GridFun(), kBigNodes, 1, 0, row.dtype, row.rtype, 1, ++id);
    if (row.qualifier) vis_RPropSetQual(s.rp, 0, nullptr, row.qualifier);
    vis_RPropSetCplx(s.rp, row.complex ? 1 : 0);
    s.Set(1, WriterValues(6, 1));
    vdm_ABALibWriteState(p, s.rp, s.st);
    std::vector<std::string> fields;
    for (const std::string& line : WriteLog())
      if (line.rfind("field ", 0) == 0) fields.push_back(line);
    EXPECT_EQ(fields, row.fields);
  }
  EXPECT_EQ(errors.Count(), 0u) << errors.Last();
}

// A written model reads back: Close, then Open on the same path gives the nodes with their
// coordinates and labels, the written elements with their types and node labels, and the
// named sets of the model.
TEST_F(OdbWriter, WrittenModelReadsBack)
{
  ErrorRecorder errors;
  WriterModel m;
  WriterBigModel(m);
  vdm_ABALib* w = NewLib("round.odb");
  vdm_ABALibWriteModel(w, m.Model());
  vdm_ABALibClose(w);
  EXPECT_EQ(Count().close, 1);
  vdm_ABALib* r = Lib(1);
  vdm_ABALibOpen(r, 0, "round.odb", 8);
  ASSERT_EQ(errors.Count(), 0u) << errors.Last();
  ASSERT_EQ(r->frame.open, 8);
  vis_Connect* back = nullptr;
  vdm_ABALibGetConnect(r, &back);
  ASSERT_NE(back, nullptr);
  vis_Connect* cn = m.Connect();
  int nn = 0, ne = 0;
  vis_ConnectNumber(back, 1, &nn);
  vis_ConnectNumber(back, 4, &ne);
  ASSERT_EQ(nn, kBigNodes);
  ASSERT_EQ(ne, kBigElems - 1);  // every element but the truss
  for (int n = 1; n <= nn; ++n) {
    int a = 0, b = 0;
    vis_ConnectNodeAssoc(cn, 10, 1, &n, &a);
    vis_ConnectNodeAssoc(back, 10, 1, &n, &b);
    EXPECT_EQ(a, b) << n;
    float x[3], y[3];
    vis_ConnectCoords(cn, 1, &n, x);
    vis_ConnectCoords(back, 1, &n, y);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(x[k], y[k]) << n;
  }
  // Elements come back in group order: map them by label.
  auto nodeLabels = [](vis_Connect* c, int e) {
    int n = 0, ix[27], labels[27];
    vis_ConnectElemNode(c, e, &n, ix);
    vis_ConnectNodeAssoc(c, 10, n, ix, labels);
    return std::vector<int>(labels, labels + n);
  };
  int matched = 0;
  for (int e = 1; e <= ne; ++e) {
    int label = 0, feature = 0;
    vis_ConnectElemAssoc(back, 10, 1, &e, &label);
    vis_ConnectElemAssoc(back, 0, 1, &e, &feature);
    for (int o = 1; o <= kBigElems; ++o) {
      int ol = 0, of = 0;
      vis_ConnectElemAssoc(cn, 10, 1, &o, &ol);
      if (ol != label) continue;
      vis_ConnectElemAssoc(cn, 0, 1, &o, &of);
      EXPECT_EQ(feature, of) << label;
      EXPECT_EQ(nodeLabels(back, e), nodeLabels(cn, o)) << label;
      ++matched;
    }
  }
  EXPECT_EQ(matched, kBigElems - 1);
  std::vector<std::string> names;
  vsy_HashTableInitIterOrder(r->nodesets);
  int key = 0;
  void* set = nullptr;
  for (vsy_HashTableNextIter(r->nodesets, &key, &set); key;
       vsy_HashTableNextIter(r->nodesets, &key, &set)) {
    char name[81] = "";
    vis_IdTranGetName(static_cast<vis_IdTran*>(set), name);
    names.push_back(name);
  }
  EXPECT_NE(std::find(names.begin(), names.end(), "TOP"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "nodeset-2"), names.end());
  EXPECT_EQ(std::find(names.begin(), names.end(), "EMPTY"), names.end());
  EXPECT_EQ(adapter->Find("round.odb")->datumCsyses.size(), 3u);
}

// The refusals of the model and state writers: code, text and reporting function, and
// what the library is left with.
TEST_F(OdbWriter, FailuresAreReportedWithTheirCodes)
{
  struct Row {
    const char* what;
    std::function<void(OdbWriter&, WriterModel&)> run;
    Report report;
    int open;  // the library's file type afterwards
  };
  const char* wm = "vdm_ABALibWriteModel";
  const char* ws = "vdm_ABALibWriteState";
  auto written = [](OdbWriter& t, WriterModel& m) {
    vdm_ABALib* p = t.NewLib("f.odb");
    vdm_ABALibWriteModel(p, m.Model());
    return p;
  };
  // A state on its first entities; with a set name, on the first element alone.
  auto state = [](vdm_ABALib* p, WriterModel& m, int nument, int parent, int dtype,
                  const char* link = nullptr) {
    m.Model();
    WriterState s(m.GridFun(), nument, parent, 0, dtype, 35, 1, 1);
    if (link) s.Text(29, link);
    for (int i = 1; i <= (link ? 1 : 4); ++i) s.Set(i, WriterValues(6, i));
    vdm_ABALibWriteState(p, s.rp, s.st);
  };
  const std::vector<Row> rows = {
      {"a library opened for reading",
       [](OdbWriter& t, WriterModel& m) {
         t.adapter->Add("r.odb", odbtest::OdbBuilder().Node(1, 0, 0, 0).Element(1, "MASS", {1}));
         vdm_ABALib* p = t.Lib(1);
         vdm_ABALibOpen(p, 0, "r.odb", 8);
         vdm_ABALibWriteModel(p, m.Model());
       },
       {wm, SYS_ERROR_FILE, "File not opened with VDM_STATUS_NEW"},
       8},
      {"the model written twice",
       [&](OdbWriter& t, WriterModel& m) { vdm_ABALibWriteModel(written(t, m), m.Model()); },
       {wm, SYS_ERROR_FILE, "File not opened with VDM_STATUS_NEW"},
       8},
      {"the database library refuses the database",
       [&](OdbWriter& t, WriterModel& m) {
         t.adapter->FailCall("create", 1, "disk full");
         written(t, m);
       },
       {wm, SYS_ERROR_FILE, "disk full"},
       0},
      {"a model without connectivity",
       [](OdbWriter& t, WriterModel&) {
         vis_Model* empty = vis_ModelBegin();
         vdm_ABALibWriteModel(t.NewLib("f.odb"), empty);
         vis_ModelEnd(empty);
       },
       {wm, SYS_ERROR_OPERATION, "No nodes and elements"},
       8},
      {"a later refusal of the database library",
       [&](OdbWriter& t, WriterModel& m) {
         t.adapter->FailCall("Assembly::addInstance", 1, "no instance");
         written(t, m);
       },
       {wm, SYS_ERROR_FILE, "no instance"},
       8},
      {"a state before the model",
       [&](OdbWriter& t, WriterModel& m) { state(t.NewLib("f.odb"), m, kBigElems, 4, 2); },
       {ws, SYS_ERROR_OPERATION, "Model not saved"},
       8},
      {"a state of a database opened for reading",
       [&](OdbWriter& t, WriterModel& m) {
         t.adapter->Add("r.odb", odbtest::OdbBuilder().Node(1, 0, 0, 0).Element(1, "MASS", {1}));
         vdm_ABALib* p = t.Lib(1);
         vdm_ABALibOpen(p, 0, "r.odb", 8);
         state(p, m, kBigElems, 4, 2);
       },
       {ws, SYS_ERROR_OPERATION, "No model defined"},
       8},
      {"a nodal tensor",
       [&](OdbWriter& t, WriterModel& m) { state(written(t, m), m, kBigNodes, 1, 2); },
       {ws, SYS_ERROR_OPERATION, "Nodal tensor data not supported"},
       8},
      {"a state of another mesh",
       [&](OdbWriter& t, WriterModel& m) {
         vdm_ABALib* p = written(t, m);
         WriterModel other;
         WriterAxiModel(other);
         other.Model();
         WriterState s(other.GridFun(), 2, 4, 0, 2, 35, 1, 1);
         s.Set(1, WriterValues(6, 1));
         vdm_ABALibWriteState(p, s.rp, s.st);
       },
       {ws, SYS_ERROR_OPERATION, "State does not match model"},
       8},
      {"more elements in the state than in the model",
       [&](OdbWriter& t, WriterModel& m) { state(written(t, m), m, kBigElems + 1, 4, 2); },
       {ws, SYS_ERROR_OPERATION, "State does not match model"},
       8},
      {"the database library refuses a unit's data",
       [&](OdbWriter& t, WriterModel& m) { state(written(t, m), m, kBigElems, 4, 2, "SHELLS"); },
       {ws, SYS_ERROR_OPERATION, "set SHELLS exists already"},
       8},
      {"any other refusal of the database library",
       [&](OdbWriter& t, WriterModel& m) {
         t.adapter->FailCall("Database::addStep", 1, "no steps");
         state(written(t, m), m, kBigElems, 4, 2);
       },
       {ws, SYS_ERROR_FILE, "no steps"},
       8},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    OdbWriter::TearDown();
    OdbWriter::SetUp();
    libs.clear();
    WriterModel m;
    WriterBigModel(m);
    ErrorRecorder errors;
    row.run(*this, m);
    EXPECT_EQ(errors.Last(), row.report);
    ASSERT_FALSE(libs.empty());
    EXPECT_EQ(libs.back()->frame.open, row.open);
  }
  // A library that never opened anything holds no database.
  ErrorRecorder errors;
  vdm_ABALib* fresh = Lib(1);
  WriterState s(nullptr, 1, 1, 0, 0, 15, 1, 1);
  vdm_odbWriteState(fresh, s.rp, s.st);
  EXPECT_EQ(errors.Last(), (Report{ws, SYS_ERROR_FILE, "File not opened"}));
}

// The first refused unit leaves the others written.
TEST_F(OdbWriter, ARefusedUnitLeavesTheOthersWritten)
{
  ErrorRecorder errors;
  WriterModel m;
  WriterBigModel(m);
  vdm_ABALib* p = NewLib("f.odb");
  vdm_ABALibWriteModel(p, m.Model());
  WriteLog().clear();
  WriterState s(m.GridFun(), kBigElems, 4, 0, 2, 35, 1, 1);
  s.Text(29, "SHELLS");
  s.Set(1, WriterValues(6, 1));
  s.Set(3, WriterValues(6, 2));
  vdm_ABALibWriteState(p, s.rp, s.st);
  ASSERT_EQ(errors.Count(), 1u);
  EXPECT_EQ(errors.Last(), (Report{"vdm_ABALibWriteState", 8, "set SHELLS exists already"}));
  int data = 0;
  for (const std::string& line : WriteLog()) data += line.rfind("data S ", 0) == 0;
  EXPECT_EQ(data, 1);  // the shell's unit, on its group's set
}

// Without the database library a model write reports the interface's text and leaves the
// library closed.
TEST_F(OdbWriter, WithoutTheDatabaseLibraryTheModelWriteCloses)
{
  std::unique_ptr<odbapi::Provider> adapterKept =
      odbapi::install(std::make_unique<odbapi::NullProvider>("no adapter plugin"));
  WriterModel m;
  WriterBigModel(m);
  ErrorRecorder errors;
  vdm_ABALib* p = NewLib("null.odb");
  ASSERT_EQ(p->frame.open, 8);
  vdm_ABALibWriteModel(p, m.Model());
  ASSERT_EQ(errors.Count(), 1u);
  // The first use of the interface in the process may have put a provider with the
  // plugin's own reason in place: the text is whichever the provider gives.
  auto* null = dynamic_cast<odbapi::NullProvider*>(&odbapi::provider());
  ASSERT_NE(null, nullptr);
  EXPECT_EQ(null->text().rfind("ODB API not available", 0), 0u);
  EXPECT_EQ(errors.Last(), (Report{"vdm_ABALibWriteModel", SYS_ERROR_FILE, null->text()}));
  EXPECT_EQ(p->frame.open, 0);
  EXPECT_EQ(vdm_odbPathUses("null.odb"), 0);
  odbapi::install(std::move(adapterKept));
}

}  // namespace
