// The dataset read of an open output database: model and index datasets read whole and by
// columns, the model of a database opened for its model only, the preparation of result
// reads (per-entity offsets, column selections, the whole-read rules), the column sets
// made per instance, and a nodal reader put together from the shared field-output steps.
#include "OdbLibraryFixture.h"
#include "OdbReadSteps.h"
#include "OdbTestAdapter.h"
#include "fekit/KitTestSupport.h"
#include "vdm/odbapi/odbapi.h"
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
#include "vis/vis_IdTran.h"
#include "vis/vis_Model.h"
#include "vsy/vsy_CVect.h"
#include "vsy/vsy_Dictionary.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_Pack.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using kittest::ErrorRecorder;
using odbtest::OdbBuilder;

constexpr uint32_t kDsReadUndef = 0xffffffffu;

// Two instances and the root assembly. PART-A: nodes 1..8 (global 1..8), a hexahedron, a
// tetrahedron and a beam with an orientation vector (elements 1..3); PART-B: nodes 11..14
// (global 9..12) and a shell (element 4); the root assembly: node 100 (global 13) and a
// point mass on it (element 5). Frame 0 of step 1 holds "U" at every node (three
// components; the block values count 0, 0.5, 1 ... per instance).
OdbBuilder DsReadFixture()
{
  OdbBuilder b;
  b.Title(std::string(80, 'T')).CreationTime("Thu Dec 31 18:10:12 2026");
  b.Instance("PART-A");
  for (int l = 1; l <= 8; ++l) b.Node(l, float(l), float(l % 2), float(l / 4));
  b.Element(1, "C3D8", {1, 2, 3, 4, 5, 6, 7, 8});
  b.Element(2, "C3D4", {1, 2, 3, 5});
  b.Element(3, "B31", {1, 2});
  b.ElementSet("BEAMS", {{"", {3}}});
  b.BeamOrientation("BEAMS", {0, 0, 1});
  b.Instance("PART-B");
  for (int l = 11; l <= 14; ++l) b.Node(l, float(l), 1, 2);
  b.Element(7, "S4", {11, 12, 13, 14});
  b.Root();
  b.Node(100, 5, 5, 5);
  b.Element(50, "MASS", {100});
  b.Step("Step-1", "*STATIC").Frame(1, 1.0, "Increment 1");
  b.Field("U", 3, {"U1", "U2", "U3"});
  b.Block(1, "PART-A", {1, 2, 3, 4, 5, 6, 7, 8}, 3);
  b.Block(1, "PART-B", {11, 12, 13, 14}, 3);
  return b;
}

int DsReadIndexOf(vdm_ABALib* p, const std::string& name)
{
  int idst = -1, found = 0;
  vdm_LibrarySearchDataset(p->library, name.c_str(), 1, &idst, &found);
  return found ? idst : -1;
}

// A result dataset catalogued with an entry as the results scan makes them: the entry's
// step, frame index, position code, section selector and stride, and one output row.
struct DsReadEntry {
  int step = 1, frame = 0, kind = 3000, section = 0;
  const char* output = "U";
};

int DsReadAddResult(vdm_ABALib* p, vdm_Dataset* ds, const DsReadEntry& e)
{
  int nrow = 0;
  vdm_DatasetGetNumRow(ds, &nrow);
  vdm_ABALocator* loc = vdm_ABALocatorBegin();
  vdm_ABALocatorDef(loc, e.step, 0, e.frame, e.kind, e.section, 0, 0, nrow, 0);
  vdm_ABALocatorAddComp(loc, e.output, 1, 0, 0);
  char name[256] = {0};
  vdm_DatasetGetName(ds, name);
  vdm_odbAddDataset(p, loc, ds);
  vdm_odbFlushDatasets(p);
  return DsReadIndexOf(p, name);
}

// A nodal result of root quantity root (1 displacement) with three components per node.
int DsReadNodeResult(vdm_ABALib* p, int root, const DsReadEntry& e, int id = 1)
{
  vdm_Dataset* ds = nullptr;
  vdm_DatasetDefNodeResult(0, root, 0, nullptr, nullptr, 0, 0, 0, 0, 3, p->odbf.numnp, id, 0, 0,
                           &ds);
  return DsReadAddResult(p, ds, e);
}

// An element result of the given subtype (0 element, 1 element node, 12 integration point)
// with nrow values per value set over lrec values.
int DsReadElemResult(vdm_ABALib* p, int subtype, int nrow, int64_t lrec, const DsReadEntry& e,
                     int id = 1)
{
  vdm_Dataset* ds = nullptr;
  vdm_DatasetDefResult(0, 35, 0, nullptr, nullptr, 4, subtype, 0, 0, 0, 0, lrec, nrow,
                       p->odbf.numel, id, 0, 0, &ds);
  return DsReadAddResult(p, ds, e);
}

void DsReadLink(vdm_ABALib* p, int idst, const char* attribute, const std::string& name)
{
  vdm_Dataset* ds = nullptr;
  vdm_LibraryGetDataset(p->library, idst, &ds);
  vdm_DatasetAddAttString(ds, attribute, name.c_str());
}

// An index dataset of the entities (and, for faces and edges, their numbers) in the
// library, named and kept as the results scan does.
std::string DsReadIndex(vdm_ABALib* p, int enttype, const std::vector<std::pair<int, int>>& ids)
{
  vdm_odbFields& o = p->odbf;
  if (!o.indxdict) o.indxdict = vsy_DictionaryBegin();
  vis_IdTran* t = vis_IdTranBegin();
  if (enttype == 2 || enttype == 3) {
    vis_IdTranSetEntType(t, 4, enttype);
    for (const auto& id : ids) vdm_odbSideEntry(t, id.first, id.second);
  } else {
    vis_IdTranDef(t, int(ids.size()));
    for (std::size_t i = 0; i < ids.size(); ++i) vis_IdTranSetId(t, int(i) + 1, ids[i].first);
  }
  char name[256] = {0};
  vdm_LibraryDefIndex(p->library, o.indxdict, enttype, &o.numindx, t, name);
  vis_IdTranEnd(t);
  return name;
}

class OdbRead : public odbtest::OdbLibraries {
 protected:
  vdm_ABALib* Open(const OdbBuilder& b = DsReadFixture(), int status = 1)
  {
    vdm_ABALib* p = OpenDatabase(b, "read.odb", status);
    EXPECT_EQ(p->frame.open, 8);
    return p;
  }
  const odbtest::OdbContent& Content() const { return *adapter->Find("read.odb"); }
  // A read whole (cols empty) or by columns into a buffer of the dataset's record length
  // prefilled with 0x5a bytes; the offsets of a column read.
  struct Read {
    std::vector<unsigned char> bytes;
    std::vector<int64_t> offsets;
    const float* Floats() const { return reinterpret_cast<const float*>(bytes.data()); }
    const int* Ints() const { return reinterpret_cast<const int*>(bytes.data()); }
    uint32_t Word(std::size_t i) const
    {
      uint32_t w = 0;
      std::memcpy(&w, bytes.data() + 4 * i, 4);
      return w;
    }
  };
  static Read ReadOf(vdm_ABALib* p, int idst, const std::vector<int>& cols = {})
  {
    char name[256];
    int64_t lrec = 0;
    int nrow = 0, ncol = 0, type = 0;
    vdm_ABALibInqDataset(p, idst, name, &lrec, &nrow, &ncol, &type);
    const int size = type == 4 || type == 6 ? 8 : type == 7 ? 16 : 4;
    Read r;
    r.bytes.assign(std::size_t(lrec) * std::size_t(size), 0x5a);
    if (cols.empty()) {
      vdm_ABALibReadDataset(p, idst, r.bytes.data());
      return r;
    }
    r.offsets.assign(cols.size() + 1, 77);
    vdm_ABALibReadDatasetCols(p, idst, int(cols.size()), cols.data(), r.bytes.data(),
                              r.offsets.data());
    return r;
  }
};

// The model's parameters, its text, the element system vectors, the section and layer
// datasets of layered elements and the index lists, each read whole and by columns: a
// column read of a dataset that is not laid out by entity returns it whole (offsets[0]
// -2); the section and layer datasets give the requested elements' own entries.
TEST_F(OdbRead, ModelAndIndexDatasetsReadWholeAndByColumns)
{
  vdm_ABALib* p = Open();
  vdm_odbFields& o = p->odbf;
  // Layered elements 1 and 4: two and three section points, the shell's of an uneven
  // pattern.
  for (vsy_Dictionary** d : {&p->sectdict, &p->sectgroups, &p->laysdict})
    if (!*d) *d = vsy_DictionaryBegin();
  vis_IdTran* counts = vis_IdTranBegin();
  vis_IdTranDef(counts, o.numel);
  int two = 0, three = 0;
  vsy_PackTypeNum(1, 2, &two);
  vsy_PackTypeNum(2, 3, &three);
  vis_IdTranSetId(counts, 1, two);
  vis_IdTranSetId(counts, 4, three);
  char sect[256] = {0};
  vdm_LibraryDefElemSect(p->library, p->sectdict, o.numel, 0, &p->sectcounter, counts, sect,
                         nullptr, nullptr);
  vis_IdTranEnd(counts);
  vsy_CVect* layers = vsy_CVectBegin();
  for (int v : {11, 12}) vsy_CVectAdd(layers, 1, v);
  for (int v : {21, 23, 25}) vsy_CVectAdd(layers, 4, v);
  char lays[256] = {0};
  int made = 0;
  vdm_LibraryDefElemLays(p->library, p->laysdict, &p->layscounter, layers, lays, &made);
  vsy_CVectEnd(layers);
  ASSERT_EQ(made, 1);
  const std::string nodes = DsReadIndex(p, 1, {{9, 0}, {2, 0}, {13, 0}});
  const std::string elems = DsReadIndex(p, 4, {{4, 0}, {1, 0}});
  const std::string faces = DsReadIndex(p, 3, {{1, 6}, {4, 1}});
  const std::string edges = DsReadIndex(p, 2, {{3, 2}});

  std::vector<int> params(200, 0);
  params[0] = 13;  // nodes
  params[1] = 5;   // elements
  params[2] = 3;   // dimension
  params[3] = 6;   // freedoms per node
  params[8] = 1;   // the static step's analysis code
  params[9] = 1;   // and its solution code
  params[13] = 8;  // the library's file type
  std::string text(144, '\0');
  text.replace(0, 80, std::string(80, 'T'));
  text.replace(80, 3, "Abq");
  text.replace(96, 8, "2024-HF1");
  text.replace(112, 8, "18:10:12");
  text.replace(128, 11, "Dec 31 2026");
  text.resize(800, '\0');
  struct Case {
    std::string name;
    std::vector<int> cols;
    std::vector<int> ints;  // the words expected from the start (text: the bytes)
    std::vector<int64_t> offsets;
  };
  const std::vector<int> sectWhole = {two, 0, 0, three, 0};
  const Case cases[] = {
      {"PARAMETER.INT.T", {}, params, {}},
      {"PARAMETER.INT.T", {2, 4}, params, {-2, 77, 77}},
      {"PARAMETER.HOL.T", {}, {}, {}},
      {"PARAMETER.HOL.T", {1}, {}, {-2, 77}},
      {sect, {}, sectWhole, {}},
      {sect, {4, 2}, {three, 0}, {0, 1, 2}},
      {lays, {}, {11, 12, 21, 23, 25}, {}},
      {lays, {4}, {21, 23, 25}, {0, 3}},
      {nodes, {}, {9, 2, 13}, {}},
      {nodes, {2}, {9, 2, 13}, {-2, 77}},
      {elems, {}, {4, 1}, {}},
      {faces, {}, {1, 6, 4, 1}, {}},
      {faces, {1, 2}, {1, 6, 4, 1}, {-2, 77, 77}},
      {edges, {}, {3, 2}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + (c.cols.empty() ? " whole" : " by columns"));
    const int idst = DsReadIndexOf(p, c.name);
    ASSERT_GE(idst, 0);
    ErrorRecorder errors;
    const Read r = ReadOf(p, idst, c.cols);
    EXPECT_EQ(errors.Count(), 0u) << errors.Last();
    if (c.name == "PARAMETER.HOL.T") {
      // Fields are not terminated where they fill their width: the title runs to byte 79.
      EXPECT_EQ(std::string(r.bytes.begin(), r.bytes.end()), text);
    } else {
      EXPECT_EQ(std::vector<int>(r.Ints(), r.Ints() + c.ints.size()), c.ints);
    }
    EXPECT_EQ(r.offsets, c.offsets);
  }

  // The beam's orientation vector, the other elements' zero; every element three floats.
  const Read vectors = ReadOf(p, DsReadIndexOf(p, "ERS.VEC.E"));
  ASSERT_EQ(vectors.bytes.size(), 5u * 3 * 4);
  EXPECT_EQ(std::vector<float>(vectors.Floats(), vectors.Floats() + 15),
            std::vector<float>({0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0}));
}

// A database opened for its model only gives the model through the library manager: the
// mesh of both instances and the root assembly with their labels and coordinates, and the
// element set.
TEST_F(OdbRead, ModelOnlyOpenLoadsTheModel)
{
  vdm_ABALib* p = Open(DsReadFixture(), 3);
  EXPECT_EQ(p->frame.phase, 2);
  vdm_DataFun* df = vdm_DataFunBegin();
  vdm_ABALibDataFun(p, df);
  vis_Model* model = vis_ModelBegin();
  vdm_LMan* lman = vdm_LManBegin();
  vdm_LManSetObject(lman, 6003, df);
  {
    ErrorRecorder errors;
    vdm_LManLoadModel(lman, model);
    EXPECT_EQ(vdm_LManError(lman), 0) << errors.Last();
  }
  vis_Connect* c = nullptr;
  vis_ModelGetObject(model, 2080, reinterpret_cast<void**>(&c));
  ASSERT_NE(c, nullptr);
  int nn = 0, ne = 0;
  vis_ConnectNumber(c, SYS_NODE, &nn);
  vis_ConnectNumber(c, SYS_ELEM, &ne);
  EXPECT_EQ(nn, 13);
  EXPECT_EQ(ne, 5);
  const int ids[] = {9, 13};
  int labels[2] = {0, 0};
  vis_ConnectNodeAssoc(c, 10, 2, ids, labels);
  EXPECT_EQ(labels[0], 11);
  EXPECT_EQ(labels[1], 100);
  double x[3] = {0, 0, 0};
  vis_ConnectCoordsdv(c, 1, &ids[1], x);
  EXPECT_EQ(x[0], 5.0);
  int nodes[8] = {0}, count = 0;
  vis_ConnectElemNode(c, 4, &count, nodes);
  EXPECT_EQ(std::vector<int>(nodes, nodes + count), std::vector<int>({9, 10, 11, 12}));
  vsy_HashTable* sets = nullptr;
  vis_ModelGetHashTable(model, 2114, &sets);
  int nsets = 0;
  if (sets) vsy_HashTableCount(sets, &nsets);
  EXPECT_EQ(nsets, 1);
  vdm_LManEnd(lman);
  vis_ModelDelete(model);
  vis_ModelEnd(model);
  vdm_DataFunEnd(df);
}

// The preparation of result reads: what the whole read's per-entity offsets hold, and when
// a column read is read whole, leaves the buffer untouched or fills it undefined.
TEST_F(OdbRead, PreparationOfResultReads)
{
  struct Case {
    const char* what;
    bool displayBody;
    bool undef;
    int enttype, subtype, kind, section;
    std::vector<int> index;  // the "Link.Index" entities, none when empty
    std::vector<int> cols;
    std::vector<int64_t> entityOffsets;  // whole reads: of entities 1.. (nodes or elements)
    std::vector<int64_t> offsets;        // column reads
    const char* buffer;                  // "zero", "undef" or "untouched"
    std::size_t sets = 0;                // set creations logged
  };
  const Case cases[] = {
      {"nodes whole",
       false,
       false,
       1,
       0,
       3000,
       0,
       {},
       {},
       {0, 3, 6, 9, 12, 15, 18, 21, 24, 27, 30, 33, 36},
       {},
       "zero"},
      {"nodes of an index whole",
       false,
       true,
       1,
       0,
       3000,
       0,
       {9, 2},
       {},
       {-1, 3, -1, -1, -1, -1, -1, -1, 0, -1, -1, -1, -1},
       {},
       "undef"},
      {"element nodes whole", false, false, 4, 1, 4000, 0, {}, {}, {0, 24, 36, 42, 54}, {}, "zero"},
      // The shell has two integration points.
      {"integration points whole",
       false,
       false,
       4,
       12,
       5116,
       0,
       {4, 1},
       {},
       {6, -1, -1, 0, -1},
       {},
       "zero"},
      {"section slots whole", false, false, 4, 0, 2000, -4, {}, {}, {0, 6, 6, 6, 15}, {}, "zero"},
      // Section slots belong to elements: the element table must not lay out nodes.
      {"nodes with a section link whole",
       false,
       false,
       1,
       0,
       3000,
       -4,
       {},
       {},
       {0, 3, 6, 9, 12, 15, 18, 21, 24, 27, 30, 33, 36},
       {},
       "zero"},
      {"displacements of a database with display bodies by columns",
       true,
       true,
       1,
       0,
       3000,
       0,
       {},
       {2, 9},
       {},
       {-2, 77, 77},
       "undef"},
      {"faces by columns", false, true, 4, 3, -7, 0, {}, {1}, {}, {-2, 77}, "undef"},
      {"edges by columns", false, false, 4, 2, -8, 0, {}, {1}, {}, {-2, 77}, "zero"},
      {"numbers all outside by columns",
       false,
       true,
       1,
       0,
       3000,
       0,
       {},
       {0, 14, -3},
       {},
       {-1, -1, -1, 0},
       "untouched"},
      {"numbers outside the index by columns",
       false,
       true,
       1,
       0,
       3000,
       0,
       {9},
       {2, 3},
       {},
       {-1, -1, 0},
       "untouched"},
      {"nodes by columns", false, true, 1, 0, 3000, 0, {}, {2, 9}, {}, {-1, -1, 0}, "zero", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The entry reads an output without blocks: the buffer shows what the preparation left.
    OdbBuilder b = DsReadFixture();
    b.Field("EMPTY", 3, {"E1", "E2", "E3"});
    if (c.displayBody) b.DisplayBody("PART-B", {{11, "PART-B"}});
    vdm_ABALib* p = Open(b);
    vdm_ABALibSetMode(p, 1, c.undef);
    vdm_odbFields& o = p->odbf;
    vis_ConnectSetNumEIP(p->connect, 4, 2);
    if (c.section == -4) {
      if (!p->sectdict) p->sectdict = vsy_DictionaryBegin();
      vis_IdTran* counts = vis_IdTranBegin();
      vis_IdTranDef(counts, o.numel);
      for (int e = 1; e <= o.numel; ++e) {
        int packed = 0;
        vsy_PackTypeNum(1, e == 1 ? 2 : e == 4 ? 3 : 0, &packed);
        vis_IdTranSetId(counts, e, packed);
      }
      char sect[256] = {0};
      vdm_LibraryDefElemSect(p->library, p->sectdict, o.numel, 0, &p->sectcounter, counts, sect,
                             nullptr, nullptr);
      vis_IdTranEnd(counts);
    }
    // Three values per value set; the record long enough for every entity's values.
    DsReadEntry e;
    e.kind = c.kind;
    e.section = c.section;
    e.output = "EMPTY";
    int idst = -1;
    if (c.enttype == 1) {
      // Displacements of an id of their own: the results scan made "D.N:1" of "U".
      idst = DsReadNodeResult(p, c.displayBody ? 1 : 15, e, c.displayBody ? 7 : 1);
    } else {
      idst = DsReadElemResult(p, c.subtype, 3, 3 * 24, e);
    }
    if (c.section == -4) DsReadLink(p, idst, "Link.Section", "ELEM.SECT.E:1");
    if (!c.index.empty()) {
      std::vector<std::pair<int, int>> ids;
      for (int id : c.index) ids.push_back({id, 0});
      DsReadLink(p, idst, "Link.Index", DsReadIndex(p, c.enttype, ids));
    }
    ErrorRecorder errors;
    const Read r = ReadOf(p, idst, c.cols);
    EXPECT_EQ(errors.Count(), 0u) << errors.Last();
    EXPECT_EQ(r.offsets, c.offsets);
    if (!c.entityOffsets.empty()) {
      ASSERT_NE(o.select, nullptr);
      EXPECT_EQ(o.select->offsets, c.entityOffsets);
    }
    const uint32_t expected = std::string(c.buffer) == "zero"    ? 0u
                              : std::string(c.buffer) == "undef" ? kDsReadUndef
                                                                 : 0x5a5a5a5au;
    for (std::size_t i = 0; i < r.bytes.size() / 4; ++i) ASSERT_EQ(r.Word(i), expected) << i;
    // Only a column read that stays one makes sets.
    EXPECT_EQ(Content().setLog.size(), c.sets);
    vdm_ABALibClose(p);
  }
}

// The column sets: one set per instance that has requested entities, named "qoz-%d" with
// the database's counter in repository order; an unchanged selection reuses them; entities
// of the root assembly, labels the database refuses and sets it will not make for another
// reason leave the selection to the whole field output; the counter starts again with each
// open.
TEST_F(OdbRead, SelectionSetsPerInstance)
{
  struct Call {
    int enttype;
    std::vector<int> ids;
    int result;
    int whole;
    std::vector<std::string> made;  // "name instance labels" of the creations of the call
    std::vector<int> flags;         // of the three slots
  };
  struct Case {
    const char* what;
    const char* fault;  // a set creation that throws this text; none when empty
    std::vector<Call> calls;
  };
  const Case cases[] = {
      {"elements of two instances, then the same again",
       "",
       {{4, {4, 2, 1}, 1, 0, {"qoz-1 PART-A 2 1", "qoz-2 PART-B 7"}, {1, 1, 0}},
        {4, {4, 2, 1}, 1, 0, {}, {1, 1, 0}},
        {4, {2}, 1, 0, {"qoz-3 PART-A 2"}, {1, 0, 0}}}},
      {"nodes of one instance among numbers outside",
       "",
       {{1, {0, 10, 99}, 1, 0, {"qoz-1 PART-B 12"}, {0, 1, 0}}}},
      {"numbers all outside",
       "",
       {{4, {2}, 1, 0, {"qoz-1 PART-A 2"}, {1, 0, 0}}, {4, {0, 6, -1}, 0, 0, {}, {1, 0, 0}}}},
      {"an entity of the root assembly", "", {{4, {1, 5}, 1, 1, {}, {1, 0, 1}}}},
      {"a refused label",
       "Invalid element label 2 in instance PART-A",
       {{4, {4, 2}, 1, 1, {}, {1, 1, 0}}}},
      {"a set the database will not make", "no room", {{4, {2}, 1, 1, {}, {1, 0, 0}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    adapter = &odbtest::OdbTestAdapter::Install();
    if (*c.fault) adapter->FailCall("Assembly::addElementSet", 1, c.fault);
    vdm_ABALib* p = Open();
    const odbapi::SetView* sets[3] = {nullptr, nullptr, nullptr};
    int flags[3] = {0, 0, 0}, whole = 0;
    for (const Call& call : c.calls) {
      const std::size_t before = Content().setLog.size();
      EXPECT_EQ(vdm_odbSelectSets(p, call.enttype, int(call.ids.size()), call.ids.data(), nullptr,
                                  sets, flags, &whole),
                call.result);
      EXPECT_EQ(whole, call.whole);
      std::vector<std::string> made;
      for (std::size_t k = before; k < Content().setLog.size(); ++k) {
        const auto& s = Content().setLog[k];
        if (!s.made) continue;
        std::string text = s.name + " " + s.instance;
        for (int l : s.labels) text += " " + std::to_string(l);
        made.push_back(text);
      }
      EXPECT_EQ(made, call.made);
      EXPECT_EQ(std::vector<int>(flags, flags + 3), call.flags);
    }
    vdm_ABALibClose(p);
  }

  // A selection checked against an index table keeps only its entities; the counter of a
  // database opened again starts at 0.
  vdm_ABALib* p = Open();
  vis_IdTran* valid = vis_IdTranBegin();
  vis_IdTranDef(valid, 1);
  vis_IdTranSetId(valid, 1, 4);
  const odbapi::SetView* sets[3] = {nullptr, nullptr, nullptr};
  int flags[3] = {0, 0, 0}, whole = 0;
  const int ids[] = {1, 4};
  EXPECT_EQ(vdm_odbSelectSets(p, 4, 2, ids, valid, sets, flags, &whole), 1);
  ASSERT_EQ(Content().setLog.size(), 1u);
  EXPECT_EQ(Content().setLog[0].name, "qoz-1");
  EXPECT_EQ(Content().setLog[0].labels, std::vector<int>({7}));
  ASSERT_NE(sets[1], nullptr);
  EXPECT_EQ(sets[1]->elementLabels("PART-B"), std::vector<int>({7}));
  vis_IdTranEnd(valid);
}

// The start of each element's values in a whole read: a 4-node and an 8-node element with
// 6 words per value at their nodes take 0 and 24; entities of an index table in its order.
TEST_F(OdbRead, EntityOffsetsOfWholeReads)
{
  vdm_ABALib* p = Open(OdbBuilder()
                           .Instance("P")
                           .Node(1, 0, 0, 0)
                           .Node(2, 1, 0, 0)
                           .Node(3, 1, 1, 0)
                           .Node(4, 0, 1, 0)
                           .Node(5, 0, 0, 1)
                           .Node(6, 1, 0, 1)
                           .Node(7, 1, 1, 1)
                           .Node(8, 0, 1, 1)
                           .Element(1, "S4", {1, 2, 3, 4})
                           .Element(2, "C3D8", {1, 2, 3, 4, 5, 6, 7, 8}));
  struct Case {
    const char* what;
    std::vector<int> index;
    int enttype, subtype, words;
    std::vector<int64_t> offsets;
  };
  const Case cases[] = {
      {"element nodes", {}, 4, 1, 6, {0, 24}},
      {"elements of an index", {2, 1}, 4, 0, 6, {6, 0}},
      {"an index naming an element beyond the table", {3, 1}, 4, 0, 2, {2, -1}},
      {"nodes", {}, 1, 0, 3, {0, 3, 6, 9, 12, 15, 18, 21}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vis_IdTran* ids = nullptr;
    if (!c.index.empty()) {
      ids = vis_IdTranBegin();
      vis_IdTranDef(ids, int(c.index.size()));
      for (std::size_t i = 0; i < c.index.size(); ++i) vis_IdTranSetId(ids, int(i) + 1, c.index[i]);
    }
    std::vector<int64_t> offsets(c.offsets.size(), -1);
    vdm_odbEntityOffsets(ids, c.enttype, c.subtype, p->connect, c.words, offsets.data(),
                         int64_t(offsets.size()));
    EXPECT_EQ(offsets, c.offsets);
    vis_IdTranEnd(ids);
  }
}

TEST_F(OdbRead, NodalReadThroughTheSharedSteps)
{
  struct Case {
    const char* what;
    int step;
    bool undef;
    std::vector<int> cols;
    const char* fault;
    std::vector<float> values;  // the buffer's first words; u for undefined
    std::vector<int64_t> offsets;
    std::size_t sets;  // set creations logged
  };
  const float u = 0;  // stands for an undefined word below
  const std::vector<float> all = {0, 0.5, 1, 1.5, 2, 2.5, 3, 3.5, 4,  4.5,  5,  5.5,
                                  6, 6.5, 7, 7.5, 8, 8.5, 9, 9.5, 10, 10.5, 11, 11.5,
                                  0, 0.5, 1, 1.5, 2, 2.5, 3, 3.5, 4,  4.5,  5,  5.5};
  std::vector<float> allUndef = all;
  allUndef.insert(allUndef.end(), {u, u, u});
  const Case cases[] = {
      {"whole", 1, false, {}, "", all, {}, 0},
      {"whole with the undefined mode", 1, true, {}, "", allUndef, {}, 0},
      {"a step beyond the last", 2, true, {}, "", std::vector<float>(39, u), {}, 0},
      // Node 2 of PART-A comes first, as its instance's block does.
      {"columns of two instances", 1, false, {10, 2}, "", {1.5, 2, 2.5, 1.5, 2, 2.5}, {3, 0, 6}, 2},
      {"columns with the root assembly's node",
       1,
       false,
       {13, 2},
       "",
       {1.5, 2, 2.5},
       {-1, 0, 3},
       0},
      {"columns whose set is refused",
       1,
       false,
       {10, 2},
       "Invalid node label 2",
       {1.5, 2, 2.5, 1.5, 2, 2.5},
       {3, 0, 6},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    adapter = &odbtest::OdbTestAdapter::Install();
    if (*c.fault) adapter->FailCall("Assembly::addNodeSet", 1, c.fault);
    vdm_ABALib* p = Open();
    vdm_ABALibSetMode(p, 1, c.undef);
    DsReadEntry e;
    e.step = c.step;
    const int idst = DsReadNodeResult(p, 15, e);
    std::vector<float> buffer(39, -9.0f);
    std::vector<int64_t> offsets(c.cols.size() + 1, 77);
    ErrorRecorder errors;
    vdm_odbRead r;
    ASSERT_TRUE(vdm_odbReadPrepare(p, idst, int(c.cols.size()), c.cols.data(), buffer.data(),
                                   c.cols.empty() ? nullptr : offsets.data(), &r));
    odbtest::ReadNodalThroughSteps(r);
    EXPECT_EQ(errors.Count(), 0u) << errors.Last();
    for (std::size_t i = 0; i < c.values.size(); ++i) {
      uint32_t word = 0;
      std::memcpy(&word, &buffer[i], 4);
      if (c.values[i] == u && (c.undef || c.step != 1) && i >= (c.step == 1 ? 36u : 0u))
        EXPECT_EQ(word, c.undef ? kDsReadUndef : 0u) << i;
      else
        EXPECT_EQ(buffer[i], c.values[i]) << i;
    }
    if (!c.cols.empty()) EXPECT_EQ(offsets, c.offsets);
    EXPECT_EQ(Content().setLog.size(), c.sets);
    vdm_ABALibClose(p);
  }
}

}  // namespace
