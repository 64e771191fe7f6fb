// The input-deck writer: small models written through the kit's model write
// (file type 13) and compared as text, then read back through the kit's own
// input-deck library; the real decks go read -> write -> read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "AbaDeckDump.h"
#include "KitTestSupport.h"
#include "MemHooksSupport.h"
#include "TempDir.h"
#include "vdm/vdm_ABAFil.h"
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_LMan.h"
#include "vis/vis_Connect.h"
#include "vis/vis_CoordSys.h"
#include "vis/vis_ElemDat.h"
#include "vis/vis_EProp.h"
#include "vis/vis_CPair.h"
#include "vis/vis_ICase.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_MCase.h"
#include "vis/vis_LCase.h"
#include "vis/vis_RCase.h"
#include "vis/vis_Model.h"
#include "vis/vis_MProp.h"
#include "vis/vis_SProp.h"
#include "vis/vis_Shape.h"
#include "vis/vis_TCurve.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_List.h"
#include "writers/vis_ABAFwt.h"
#include "writers/vis_ABAFwt_p.h"

namespace {

using kittest::ErrorRecorder;
using kittest::Report;
using kittest::TempDir;

// A model under construction: a mesh of nodes along x (node i at (i, 0, 0)
// unless placed), elements added one by one, tables and solution
// properties created on demand.
struct AbaWriterModel {
  vis_Model* model = vis_ModelBegin();
  vis_Connect* c = nullptr;
  explicit AbaWriterModel(int nodes = 0, int elems = 0)
  {
    if (nodes == 0) return;
    c = vis_ConnectBegin();
    vis_ConnectDef(c, nodes, elems);
    for (int i = 1; i <= nodes; ++i) {
      const double x[3] = {double(i), 0.0, 0.0};
      vis_ConnectSetCoordsdv(c, i, x);
    }
  }
  ~AbaWriterModel()
  {
    Attach();
    vis_ModelDelete(model);
    vis_ModelEnd(model);
  }
  AbaWriterModel(const AbaWriterModel&) = delete;
  AbaWriterModel& operator=(const AbaWriterModel&) = delete;
  void Attach()
  {
    if (!c) return;
    void* held = nullptr;
    vis_ModelGetObject(model, 2080, &held);
    if (!held) vis_ModelSetObject(model, 2080, c);
  }
  void Elem(int e, int shape, int maxi, std::initializer_list<int> nodes, int kind, int pid = 0)
  {
    vis_ConnectSetTopology(c, e, shape, maxi, 0, 0);
    const std::vector<int> n(nodes);
    vis_ConnectSetElemNode(c, e, n.data());
    vis_ConnectSetElemAssoc(c, 0, e, kind);
    if (pid) vis_ConnectSetElemAssoc(c, 2, e, pid);
  }
  // A new load case over the model's grid function (the mesh attached first).
  vis_LCase* LoadCase()
  {
    Attach();
    void* gridfun = nullptr;
    vis_ModelGetObject(model, 2070, &gridfun);
    vis_LCase* l = vis_LCaseBegin();
    vis_LCaseSetObject(l, 2070, gridfun);
    return l;
  }
  // A new contact pair over the model's grid function, under key in 2600.
  vis_CPair* Pair(int key, int mastent, int slavent)
  {
    Attach();
    void* gridfun = nullptr;
    vis_ModelGetObject(model, 2070, &gridfun);
    vis_CPair* pair = vis_CPairBegin();
    vis_CPairSetObject(pair, 2070, gridfun);
    vis_CPairDef(pair, mastent, slavent);
    vsy_HashTableInsert(Table(2600), key, pair);
    return pair;
  }
  vsy_HashTable* Table(int type)
  {
    vsy_HashTable* t = nullptr;
    vis_ModelGetHashTable(model, type, &t);
    if (!t) {
      t = vsy_HashTableBegin();
      vis_ModelSetHashTable(model, type, t);
    }
    return t;
  }
  vis_SProp* Step(int kind)
  {
    vsy_List* list = nullptr;
    vis_ModelGetList(model, 2280, &list);
    if (!list) {
      list = vsy_ListBegin();
      vis_ModelSetList(model, 2280, list);
    }
    vis_SProp* s = vis_SPropBegin();
    vis_SPropDef(s, kind);
    vsy_ListAppend(list, s);
    return s;
  }
  vis_EProp* Prop(int pid, int eclass)
  {
    vis_EProp* e = vis_EPropBegin();
    vis_EPropDef(e, eclass);
    vis_EPropSetId(e, pid);
    vsy_HashTableInsert(Table(2300), pid, e);
    return e;
  }
  vis_IdTran* Set(int table, int key, const char* name, std::initializer_list<int> ids,
                  int child = 0, std::initializer_list<int> ents = {})
  {
    vis_IdTran* t = vis_IdTranBegin();
    vis_IdTranDef(t, 0);
    vis_IdTranSetEntType(t, table == 2113 ? 1 : 4, child);
    for (int id : ids) vis_IdTranAddId(t, id);
    int k = 1;
    for (int no : ents) vis_IdTranSetEnt(t, k++, no);
    if (name) vis_IdTranSetName(t, name);
    vsy_HashTableInsert(Table(table), key, t);
    return t;
  }
  // The deck written through the model's write; the model's code in *code.
  std::string Write(int* code = nullptr)
  {
    Attach();
    TempDir dir;
    const std::string path = dir.File("out.inp");
    vis_ModelWrite(model, 13, path.c_str());
    const int ierr = vis_ModelError(model);
    if (code) *code = ierr;
    return std::filesystem::exists(path) ? TempDir::Read(path) : std::string("<no file>");
  }
};

// The lines of text from the first one starting with `from` up to, not
// including, the next comment line "**".
std::string Section(const std::string& text, const std::string& from)
{
  const size_t at = text.find(from);
  if (at == std::string::npos) return "<none>";
  size_t end = text.find("\n**", at);
  end = end == std::string::npos ? text.size() : end + 1;
  return text.substr(at, end - at);
}

const char* const kNodes3 =
    "**         Nodes\n"
    "*NODE, NSET=NALL\n"
    "1, 1.000000000E+00, 0.000000000E+00, 0.000000000E+00\n";

}  // namespace

namespace {

// The reals of a deck data line after its first `skip` fields.
std::vector<double> DeckReals(const std::string& line, size_t skip)
{
  std::vector<double> out;
  size_t at = 0;
  for (size_t field = 0; at <= line.size(); ++field) {
    const size_t comma = line.find(',', at);
    const std::string text =
        line.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
    if (field >= skip && text.find_first_not_of(' ') != std::string::npos)
      out.push_back(std::strtod(text.c_str(), nullptr));
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  return out;
}

// The lines of a deck text.
std::vector<std::string> DeckLines(const std::string& text)
{
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at));
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return lines;
}

vis_CoordSys* AddSystem(AbaWriterModel& m, int id, int type)
{
  vis_CoordSys* cs = vis_CoordSysBegin();
  vis_CoordSysDef(cs, type);
  vsy_HashTableInsert(m.Table(2100), id, cs);
  return cs;
}

}  // namespace

TEST(ABAFwtContract, FailuresAndIdFallback)
{
  {
    // A folder that does not exist: code 6 with the path, no file.
    AbaWriterModel m(2, 1);
    m.Elem(1, 1, 0, {1, 2}, 5);
    m.Attach();
    TempDir dir;
    const std::string path = dir.File("missing/out.inp");
    ErrorRecorder errors;
    vis_ABAFwt* w = vis_ABAFwtBegin();
    vis_ABAFwtWriteModel(w, m.model, path.c_str());
    EXPECT_EQ(errors.Last(),
              (Report{"vis_ABAFwtWriteModel", 6, "path= " + path + ": No such file or directory"}));
    EXPECT_EQ(vis_ABAFwtError(w), 6);
    EXPECT_EQ(vis_ABAFwtError(w), 0);
    vis_ABAFwtEnd(w);
    EXPECT_FALSE(std::filesystem::exists(path));
    // Through the model's write the code is the model's too, reported again.
    vis_ModelWrite(m.model, 13, path.c_str());
    EXPECT_EQ(vis_ModelError(m.model), 6);
    EXPECT_EQ(errors.Last(), (Report{"vis_ModelWrite", 6, "path= " + path}));
  }
  {
    // No grid function: code 5 and no file.
    AbaWriterModel m;
    ErrorRecorder errors;
    int code = 0;
    EXPECT_EQ(m.Write(&code), "<no file>");
    EXPECT_EQ(code, 5);
    EXPECT_EQ(errors.All().front(), (Report{"vis_ABAFwtWriteModel", 5, "GridFun"}));
  }
  {
    // Node ids 5, 7, 5 repeat: every node goes by index, elements keep ids.
    AbaWriterModel m(3, 1);
    for (int i : {1, 2, 3}) vis_ConnectSetNodeAssoc(m.c, 10, i, i == 2 ? 7 : 5);
    m.Elem(1, 1, 3, {1, 3, 2}, 4, 9);
    vis_ConnectSetElemAssoc(m.c, 10, 1, 40);
    int code = -1;
    const std::string deck = m.Write(&code);
    EXPECT_EQ(code, 0);
    EXPECT_NE(deck.find("\n1, 1.0"), std::string::npos) << deck;
    EXPECT_NE(deck.find("\n3, 3.0"), std::string::npos) << deck;
    EXPECT_NE(deck.find("*ELEMENT, TYPE=B32, ELSET=PID9\n40, 1, 3, 2\n"), std::string::npos)
        << deck;
  }
}

// Begin under each failing allocation: NULL, "Creation Failure" under the
// short name, nothing left behind; a deck with property names from sets
// frees every stored name with the writer.
TEST(ABAFwtContract, CreationFailureAndOwnedNames)
{
  long calls = 0;
  {
    kittest::CountingHooks hooks;
    vis_ABAFwt* w = vis_ABAFwtBegin();
    ASSERT_NE(w, nullptr);
    calls = kittest::g_hooks.calls;
    vis_ABAFwtEnd(w);
    EXPECT_TRUE(kittest::g_hooks.live.empty());
  }
  for (long k = 1; k <= calls; ++k) {
    ErrorRecorder errors;
    kittest::CountingHooks hooks(k);
    vis_ABAFwt* w = vis_ABAFwtBegin();
    EXPECT_EQ(w, nullptr) << k;
    EXPECT_EQ(errors.Last(), (Report{"ABAFwt", 4, "Creation Failure"})) << k;
    vis_ABAFwtEnd(w);
    EXPECT_TRUE(kittest::g_hooks.live.empty()) << k;
  }
  AbaWriterModel m(2, 2);
  m.Elem(1, 1, 0, {1, 2}, 5, 1);
  m.Elem(2, 1, 0, {1, 2}, 5, 2);
  m.Set(2114, 1, "first", {1});
  m.Set(2114, 2, "second", {2});
  m.Set(2114, 3, "again", {2});
  m.Attach();
  TempDir dir;
  const std::string path = dir.File("names.inp");
  kittest::CountingHooks hooks;
  vis_ABAFwt* w = vis_ABAFwtBegin();
  vis_ABAFwtWriteModel(w, m.model, path.c_str());
  vis_ABAFwtWriteModel(w, m.model, path.c_str());
  EXPECT_EQ(vis_ABAFwtError(w), 0);
  vis_ABAFwtEnd(w);
  EXPECT_TRUE(kittest::g_hooks.live.empty());
  // The last set holding exactly a property's elements names it.
  EXPECT_NE(TempDir::Read(path).find("*ELEMENT, TYPE=T3D2, ELSET=again\n"), std::string::npos);
}

TEST(ABAFwtSteps, HeadingProceduresAndOutputRequests)
{
  {
    // No solution properties: default heading, the mesh, no steps.
    AbaWriterModel m(1, 1);
    m.Elem(1, 0, 0, {1}, 13, 2);
    EXPECT_EQ(m.Write(), std::string("*HEADING\nABAQUS input deck\n") + kNodes3 +
                             "**         Elements\n*ELEMENT, TYPE=MASS, ELSET=PID2\n1, 1\n");
  }
  struct Row {
    const char* what;
    std::vector<int> kinds;
    const char* expected;  // the deck from "**         Steps"
  } rows[] = {
      {"static then buckle: one step",
       {1, 3},
       "**         Steps\n*STEP, NLGEOM\n*BUCKLE\n4,,\n*BOUNDARY, OP=NEW\n*END STEP\n"},
      {"static then frequency",
       {1, 2},
       "**         Steps\n*STEP, NLGEOM\n*STATIC\n1.000000000E-001,1.000000000E+000,\n"
       "*BOUNDARY, OP=NEW\n*END STEP\n*STEP\n*FREQUENCY, EIGENSOLVER=LANCZOS\n4,,,\n"
       "*BOUNDARY, OP=NEW\n*END STEP\n"},
      {"frequency with substructure",
       {5},
       "**         Steps\n*STEP\n*FREQUENCY, EIGENSOLVER=LANCZOS\n4,,,\n*BOUNDARY, OP=NEW\n"
       "*END STEP\n*STEP\n*SUBSTRUCTURE GENERATE, TYPE=Z1, OVERWRITE, MASS MATRIX=YES\n"
       "*RETAINED NODAL DOFS, SORTED=NO\n"
       "*SELECT EIGENMODES,GENERATE\n1,4,1\n"
       "*SUBSTRUCTURE MATRIX OUTPUT, STIFFNESS=YES, MASS=YES\n*END STEP\n"},
      {"transient and kind 7",
       {4, 7},
       "**         Steps\n*STEP\n*DYNAMIC\n1.000000000E-001,1.000000000E+000,\n"
       "*BOUNDARY, OP=NEW\n*END STEP\n*STEP\n*BOUNDARY, OP=NEW\n*END STEP\n"},
  };
  for (const Row& r : rows) {
    AbaWriterModel m(1, 1);
    m.Elem(1, 0, 0, {1}, 13, 2);
    bool first = true;
    for (int kind : r.kinds) {
      vis_SProp* s = m.Step(kind);
      vis_SPropSetValuei(s, 1, 4);
      vis_SPropSetValued(s, 6, 0.1);
      vis_SPropSetValued(s, 7, 1.0);
      // Only the first (static) one is nonlinear: the buckling step line
      // still says NLGEOM.
      if (first && kind == 1) vis_SPropSetValuei(s, 16, 1);
      first = false;
    }
    const std::string deck = m.Write();
    EXPECT_EQ(deck.substr(deck.find("**         Steps")), r.expected) << r.what;
  }
  {
    // Values 1, 6 and 7 not set are written as 0; the element file requests
    // of a model of shells and beams carry no ", DIRECTIONS=YES".
    AbaWriterModel m(3, 2);
    m.Elem(1, 2, 0, {1, 2, 3}, 2, 1);
    m.Elem(2, 1, 0, {1, 2}, 4, 2);
    vis_SPropSetValuei(m.Step(1), 16, 1);
    m.Step(2);
    m.Step(3);
    vis_SProp* s = m.Step(4);
    vis_SPropSetValuei(s, 30, 4);
    const int codes[4] = {35, 30, 121, 122};
    vis_SPropSetValueiv(s, 31, codes);
    const std::string deck = m.Write();
    EXPECT_EQ(deck.substr(deck.find("**         Steps")),
              "**         Steps\n*STEP, NLGEOM\n*STATIC\n0.000000000E+000,0.000000000E+000,\n"
              "*BOUNDARY, OP=NEW\n*END STEP\n"
              "*STEP\n*FREQUENCY, EIGENSOLVER=LANCZOS\n0,,,\n*BOUNDARY, OP=NEW\n*END STEP\n"
              "*STEP\n*BUCKLE\n0,,\n*BOUNDARY, OP=NEW\n*END STEP\n"
              "*STEP\n*DYNAMIC\n0.000000000E+000,0.000000000E+000,\n*BOUNDARY, OP=NEW\n"
              "*EL FILE, FREQUENCY=1, POSITION=NODES\nS, E\n"
              "*EL FILE, FREQUENCY=1, POSITION=NODES\nSF, SE\n*END STEP\n");
  }
  {
    // Texts longer than a line of the deck holds: each on one line, cut,
    // never spilling into the next.
    AbaWriterModel m(1, 1);
    m.Elem(1, 0, 0, {1}, 13, 2);
    vis_SProp* s = m.Step(1);
    for (const auto& [type, fill] : {std::pair<int, char>{19, 'T'}, {20, 'S'}, {21, 'L'}})
      vis_SPropSetValuec(s, type, std::string(300, fill).c_str());
    const std::string deck = m.Write();
    for (const auto& [after, fill] :
         {std::pair<std::string, char>{"*HEADING\n", 'T'}, {"*STEP\n", 'S'}}) {
      const size_t at = deck.find(after) + after.size();
      const std::string line = deck.substr(at, deck.find('\n', at) - at);
      EXPECT_FALSE(line.empty());
      EXPECT_LE(line.size(), 255u);
      EXPECT_EQ(line, std::string(line.size(), fill));
    }
    EXPECT_NE(deck.find("\nLLL"), std::string::npos);
    EXPECT_NE(deck.find("L\n*STATIC\n"), std::string::npos) << deck;
  }
  {
    // Title, step texts (no keyword lines can come from them), frequency
    // fields, frequency 0.
    AbaWriterModel m(1, 1);
    m.Elem(1, 0, 0, {1}, 13, 2);
    vis_SProp* s = m.Step(2);
    vis_SPropSetValuec(s, 19, "Bracket\n*NODE");
    vis_SPropSetValuec(s, 20, "*BOUNDARY");
    vis_SPropSetValuec(s, 21, "label");
    vis_SPropSetValuei(s, 1, 10);
    vis_SPropSetValued(s, 12, 500.0);
    vis_SPropSetValuei(s, 26, 0);
    vis_SPropSetValuei(s, 30, 2);
    const int codes[2] = {1, 98};
    vis_SPropSetValueiv(s, 31, codes);
    const std::string deck = m.Write();
    EXPECT_EQ(deck.substr(0, 25), "*HEADING\nBracket *NODE\n**");
    EXPECT_EQ(deck.substr(deck.find("*STEP")),
              "*STEP\nBOUNDARY\nlabel\n*FREQUENCY, EIGENSOLVER=LANCZOS\n10,,5.000000000E+002,\n"
              "*BOUNDARY, OP=NEW\n"
              "*NODE FILE, FREQUENCY=1000000\nU\n*EL FILE, FREQUENCY=1000000\nELEN\n*END STEP\n");
  }
}

TEST(ABAFwtSteps, RequestsFollowTheElementFamilies)
{
  // Shells only, with contact pairs: U, S, SF, CSTRESS; nothing printed.
  {
    AbaWriterModel m(4, 1);
    m.Elem(1, 3, 0, {1, 2, 3, 4}, 2, 1);
    m.Table(2600);
    vis_SProp* s = m.Step(1);
    vis_SPropSetValuei(s, 30, 3);
    const int codes[3] = {1, 35, 121};
    vis_SPropSetValueiv(s, 31, codes);
    const std::string deck = m.Write();
    EXPECT_EQ(deck.substr(deck.find("*STATIC")),
              "*STATIC\n*BOUNDARY, OP=NEW\n*NODE FILE, FREQUENCY=1\nU\n"
              "*EL FILE, FREQUENCY=1, POSITION=NODES\nS\n"
              "*EL FILE, FREQUENCY=1, POSITION=NODES\nSF\n"
              "*CONTACT FILE, FREQUENCY=1\nCSTRESS\n*END STEP\n");
  }
  // Springs and masses: no element request with POSITION=NODES; print
  // requests in their own lines.
  {
    AbaWriterModel m(2, 1);
    m.Elem(1, 1, 0, {1, 2}, 9, 1);
    vis_SProp* s = m.Step(1);
    vis_SPropSetValuei(s, 30, 2);
    vis_SPropSetValuei(s, 32, 3);
    const int files[2] = {35, 98}, prints[3] = {1, 3, 400};
    vis_SPropSetValueiv(s, 31, files);
    vis_SPropSetValueiv(s, 33, prints);
    const std::string deck = m.Write();
    EXPECT_EQ(
        deck.substr(deck.find("*STATIC")),
        "*STATIC\n*BOUNDARY, OP=NEW\n*EL FILE, FREQUENCY=1\nELEN\n*NODE PRINT, FREQUENCY=1\nU\n"
        "*NODE PRINT, FREQUENCY=1\nRF\n*END STEP\n");
  }
  // Heat transfer: only NT, RFL and HFL.
  {
    AbaWriterModel m(2, 1);
    m.Elem(1, 1, 0, {1, 2}, 5, 1);
    vis_SProp* s = m.Step(1);
    vis_SPropSetValuei(s, 0, 2);
    vis_SPropSetValuei(s, 30, 4);
    const int files[4] = {1, 15, 6, 81};
    vis_SPropSetValueiv(s, 31, files);
    const std::string deck = m.Write();
    EXPECT_EQ(
        deck.substr(deck.find("*STEP")),
        "*STEP\n*HEAT TRANSFER, STEADY STATE\n*BOUNDARY, OP=NEW\n*NODE FILE, FREQUENCY=1\nNT, RFL\n"
        "*EL FILE, FREQUENCY=1, POSITION=NODES\nHFL\n*END STEP\n");
    EXPECT_NE(deck.find("TYPE=DC1D2, ELSET=PID1\n"), std::string::npos);
  }
}

TEST(ABAFwtNodes, NodeSetNameScalarPointsAndTransforms)
{
  AbaWriterModel m(4, 1);
  m.Elem(1, 1, 0, {1, 2}, 5, 1);
  vis_ConnectSetNodeAssoc(m.c, 0, 4, 2);  // a scalar point: absent, still counted
  for (int i = 1; i <= 4; ++i) vis_ConnectSetNodeAssoc(m.c, 10, i, i < 4 ? i : 99999);
  // Single-precision coordinates: -1.5, 2^-20, 2^100.
  const double x[3] = {-1.5, 9.5367431640625e-07, 1.2676506002282294e30};
  vis_ConnectSetCoordsdv(m.c, 2, x);
  for (int i : {2, 3}) vis_ConnectSetNodeAssoc(m.c, 4, i, 7);
  m.Set(2113, 3, "every.node", {1, 2, 3, 4});
  vis_CoordSys* cs = vis_CoordSysBegin();
  vis_CoordSysDef(cs, 3);
  const double origin[3] = {1, 2, 3}, triad[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  vis_CoordSysSetOriginTriaddv(cs, origin, triad);
  vsy_HashTableInsert(m.Table(2100), 7, cs);
  const std::string deck = m.Write();
  EXPECT_EQ(Section(deck, "*NODE"),
            "*NODE, NSET=every_node\n"
            "1, 1.000000000E+00, 0.000000000E+00, 0.000000000E+00\n"
            "2,-1.500000000E+00, 9.536743164E-07, 1.267650600E+30\n"
            "3, 3.000000000E+00, 0.000000000E+00, 0.000000000E+00\n");
  // The nodes of one system come in whatever order the sort leaves: their
  // ids are compared as a set, the line's form as text.
  const std::string cid = Section(deck, "**         Transform node sets");
  const std::string members = cid.substr(std::min(cid.size(), cid.find("CID7\n") + 5));
  EXPECT_EQ(cid.substr(0, cid.size() - members.size()),
            "**         Transform node sets\n*NSET, NSET=CID7\n");
  std::set<int> ids;
  for (size_t at = 0; at < members.size();) {
    const size_t end = members.find_first_of(",\n", at);
    ids.insert(std::atoi(members.substr(at, end - at).c_str()));
    at = end + 1;
  }
  EXPECT_EQ(ids, (std::set<int>{2, 3})) << cid;
  EXPECT_TRUE(members == "3,2\n" || members == "2,3\n") << cid;
  EXPECT_EQ(Section(deck, "*TRANSFORM"), "*TRANSFORM, NSET=CID7, TYPE=S\n1., 2., 3., 1., 2., 4.\n");
  // The set that named *NODE is not written again; largest node id 99999
  // (the scalar point's) gives ten nodes per element line.
  EXPECT_EQ(deck.find("**         Node sets\n*NSET"), std::string::npos);
  {
    // Without a complete set the name is NALL; heat-transfer decks write no
    // transforms.
    AbaWriterModel h(2, 1);
    h.Elem(1, 1, 0, {1, 2}, 5, 1);
    vis_ConnectSetNodeAssoc(h.c, 4, 1, 7);
    vsy_HashTableInsert(h.Table(2100), 7, nullptr);
    vis_SPropSetValuei(h.Step(1), 0, 2);
    const std::string heat = h.Write();
    EXPECT_NE(heat.find("*NODE, NSET=NALL\n"), std::string::npos);
    EXPECT_EQ(heat.find("Transform"), std::string::npos);
  }
}

TEST(ABAFwtElements, TypeChoiceByKindShapeAndDeck)
{
  struct Row {
    const char* what;
    int shape, maxi, n, kind, planar;
    const char* structural;  // the header after "*ELEMENT, ", "" when left out
    const char* heat;
  } rows[] = {
      {"tet4", 4, 0, 4, 1, 0, "TYPE=C3D4, ELSET=PID3\n", "TYPE=DC3D4, ELSET=PID3\n"},
      {"pyramid5", 5, 0, 5, 1, 0, "TYPE=C3D8, ELSET=PID3\n", "TYPE=DC3D8, ELSET=PID3\n"},
      {"pyramid13", 5, 3, 13, 1, 0, "TYPE=C3D20, ELSET=PID3\n", "TYPE=DC3D20, ELSET=PID3\n"},
      {"axisymmetric quad", 3, 0, 4, 1, 3, "TYPE=CAX4, ELSET=PID3\n", "TYPE=DCAX4, ELSET=PID3\n"},
      {"plane strain tri", 2, 0, 3, 1, 1, "TYPE=CPE3, ELSET=PID3\n", "TYPE=DC2D3, ELSET=PID3\n"},
      {"plane stress quad8", 3, 3, 8, 1, 2, "TYPE=CPS8, ELSET=PID3\n", "TYPE=DC2D8, ELSET=PID3\n"},
      {"axisymmetric shell line", 1, 3, 3, 2, 3, "TYPE=SAX2, ELSET=PID3\n",
       "TYPE=DSAX2, ELSET=PID3\n"},
      {"shell line", 1, 0, 2, 2, 0, "", ""},
      {"shell quad", 3, 0, 4, 2, 0, "TYPE=S4R, ELSET=PID3\n", "TYPE=DS4, ELSET=PID3\n"},
      {"shell tri6", 2, 3, 6, 2, 0, "TYPE=STRI65, ELSET=PID3\n", "TYPE=DS6, ELSET=PID3\n"},
      {"membrane line", 1, 0, 2, 3, 0, "", ""},
      {"axisymmetric membrane line: no heat-transfer type", 1, 3, 3, 3, 3,
       "TYPE=MAX2, ELSET=PID3\n", ""},
      {"membrane quad", 3, 0, 4, 3, 0, "TYPE=M3D4, ELSET=PID3\n", "TYPE=DS4, ELSET=PID3\n"},
      {"beam3", 1, 3, 3, 4, 0, "TYPE=B32, ELSET=PID3\n", "TYPE=DC1D3, ELSET=PID3\n"},
      {"truss", 1, 0, 2, 5, 0, "TYPE=T3D2, ELSET=PID3\n", "TYPE=DC1D2, ELSET=PID3\n"},
      {"spring point", 0, 0, 1, 9, 0, "TYPE=SPRING1, ELSET=PID3_CID0\n",
       "TYPE=SPRING1, ELSET=PID3_CID0\n"},
      // A rigid element of no coupling's pattern: a coupling element without its definition
      // would be refused, so none is written (and it is counted).
      {"rigid element of another pattern", 1, 0, 2, 10, 0, "", ""},
      {"kind 11", 1, 0, 2, 11, 0, "", ""},
  };
  for (const Row& r : rows)
    for (int analysis : {1, 2}) {
      AbaWriterModel m(20, 1);
      std::vector<int> nodes;
      for (int k = 1; k <= r.n; ++k) nodes.push_back(k);
      vis_ConnectSetTopology(m.c, 1, r.shape, r.maxi, 0, 0);
      vis_ConnectSetElemNode(m.c, 1, nodes.data());
      vis_ConnectSetElemAssoc(m.c, 0, 1, r.kind);
      vis_ConnectSetElemAssoc(m.c, 2, 1, 3);
      vis_ConnectSetElemAssoc(m.c, 25, 1, r.planar);
      vis_ConnectSetElemAssoc(m.c, 12, 1, 7);
      vis_SPropSetValuei(m.Step(0), 0, analysis);
      const std::string deck = m.Write();
      const std::string header = analysis == 1 ? r.structural : r.heat;
      const std::string elements = Section(deck, "**         Elements");
      if (header.empty())
        EXPECT_EQ(elements, "**         Elements\n") << r.what;
      else
        EXPECT_EQ(elements.substr(0, elements.find('\n', 30) + 1),
                  "**         Elements\n*ELEMENT, " + header)
            << r.what << " analysis " << analysis;
    }
  // A deck has no place for absent midside nodes: such an element is written by its
  // corners as the linear element of its shape (a pyramid as the degenerate linear
  // hexahedron, never with "0" nodes), and a node count that no element type of the deck
  // takes (a four-node truss) leaves the element out, with a word, never a type the
  // solver does not have ("C3D9", "DS7"). An analysis type that is neither structural
  // nor heat transfer (5, as flow models carry) is written as heat transfer, like its
  // steps: the mesh is kept.
  struct Odd {
    const char* what;
    int shape, maxi, maxj, kind, analysis;
    const char* header;  // "" when left out
    const char* line;    // the element's data line
  } odd[] = {
      {"shell quad7 structural", 3, 3, 1 << 16, 2, 1, "TYPE=S4R, ELSET=PID3\n", "1, 1, 2, 3, 4\n"},
      {"shell quad7 heat", 3, 3, 1 << 16, 2, 2, "TYPE=DS4, ELSET=PID3\n", "1, 1, 2, 3, 4\n"},
      {"tet9", 4, 3, 1 << 17, 1, 1, "TYPE=C3D4, ELSET=PID3\n", "1, 1, 2, 3, 4\n"},
      {"pyramid without midside nodes", 5, 3, 0xff << 16, 1, 1, "TYPE=C3D8, ELSET=PID3\n",
       "1, 1, 2, 3, 4, 5, 5, 5, 5\n"},
      {"truss4", 1, 4, 0, 5, 1, "", ""},
      {"tet4 analysis 5", 4, 0, 0, 1, 5, "TYPE=DC3D4, ELSET=PID3\n", "1, 1, 2, 3, 4\n"},
      {"truss analysis 5", 1, 0, 0, 5, 5, "TYPE=DC1D2, ELSET=PID3\n", "1, 1, 2\n"},
  };
  for (const Odd& r : odd) {
    AbaWriterModel o(20, 1);
    int n = 0;
    vis_ShapeNumNode(r.shape, r.maxi, r.maxj, 0, &n);
    std::vector<int> nodes;
    for (int k = 1; k <= n; ++k) nodes.push_back(k);
    vis_ConnectSetTopology(o.c, 1, r.shape, r.maxi, r.maxj, 0);
    vis_ConnectSetElemNode(o.c, 1, nodes.data());
    vis_ConnectSetElemAssoc(o.c, 0, 1, r.kind);
    vis_ConnectSetElemAssoc(o.c, 2, 1, 3);
    vis_SPropSetValuei(o.Step(0), 0, r.analysis);
    kittest::ErrorRecorder errors;
    const std::string elements = Section(o.Write(), "**         Elements");
    const std::string header = r.header;
    // Written by its corners, an element is said to be so; left out, to be left out.
    const bool word = r.maxj != 0 || header.empty();
    const char* said = r.maxj != 0 ? "written by their corners" : "left out";
    bool saidSo = false;
    for (const Report& report : errors.All())
      saidSo = saidSo || (report.name == "vis_ABAFwtWriteModel" && report.code == 0 &&
                          report.message.find(said) != std::string::npos);
    EXPECT_EQ(saidSo, word) << r.what;
    if (header.empty())
      EXPECT_EQ(elements, "**         Elements\n") << r.what;
    else
      EXPECT_EQ(elements, "**         Elements\n*ELEMENT, " + header + r.line) << r.what;
  }
  // The pyramid's apex is repeated to make the hexahedron.
  AbaWriterModel m(5, 1);
  m.Elem(1, 5, 0, {1, 2, 3, 4, 5}, 1, 3);
  EXPECT_NE(m.Write().find("\n1, 1, 2, 3, 4, 5, 5, 5, 5\n"), std::string::npos);
}

TEST(ABAFwtElements, HeadersLinesMassesReleasesAndBoundaryShells)
{
  {
    // Largest node id 99999: ten nodes per line; consecutive elements of one
    // kind, node count and property share a header; a new property opens a
    // new one; a property named by its element set takes that name.
    AbaWriterModel m(20, 3);
    for (int i = 1; i <= 20; ++i) vis_ConnectSetNodeAssoc(m.c, 10, i, i < 20 ? i : 99999);
    std::vector<int> nodes;
    for (int k = 1; k <= 20; ++k) nodes.push_back(k);
    for (int e = 1; e <= 3; ++e) {
      vis_ConnectSetTopology(m.c, e, 7, 3, 0, 0);
      vis_ConnectSetElemNode(m.c, e, nodes.data());
      vis_ConnectSetElemAssoc(m.c, 0, e, 1);
      vis_ConnectSetElemAssoc(m.c, 2, e, e < 3 ? 1 : 2);
    }
    m.Set(2114, 1, "Block.A", {1, 2});
    vis_EProp* hex = m.Prop(2, 1);
    vis_EPropSetValuec(hex, 73, "C3D20R");
    const std::string deck = m.Write();
    EXPECT_EQ(Section(deck, "**         Elements"),
              "**         Elements\n*ELEMENT, TYPE=C3D20, ELSET=Block_A\n"
              "1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10,\n 11, 12, 13, 14, 15, 16, 17, 18, 19, 99999\n"
              "2, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10,\n 11, 12, 13, 14, 15, 16, 17, 18, 19, 99999\n"
              "*ELEMENT, TYPE=C3D20R, ELSET=PID2\n"
              "3, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10,\n 11, 12, 13, 14, 15, 16, 17, 18, 19, 99999\n");
    // The element set became the property's ELSET: it is not written again.
    EXPECT_EQ(deck.find("*ELSET"), std::string::npos);
  }
  {
    // Gaps without system: one header per element; a mass with rotary
    // inertia gets a ROTARYI element above the largest id; a skipped element
    // between two masses does not glue the second mass to the ROTARYI block.
    AbaWriterModel m(4, 5);
    m.Elem(1, 1, 0, {1, 2}, 7, 5);
    m.Elem(2, 1, 0, {3, 4}, 7, 5);
    m.Elem(3, 0, 0, {3}, 13, 6);
    m.Elem(4, 1, 0, {1, 2}, 11);
    m.Elem(5, 0, 0, {4}, 13, 6);
    const int ids[5] = {101, 102, 200, 300, 500};
    for (int e = 1; e <= 5; ++e) vis_ConnectSetElemAssoc(m.c, 10, e, ids[e - 1]);
    vis_EProp* mass = m.Prop(6, 13);
    vis_EPropSetValued(mass, 51, 2.0);
    const double inertia[6] = {1, 1, 1, 0, 0, 0};
    vis_EPropSetValuedv(mass, 53, inertia);
    EXPECT_EQ(Section(m.Write(), "**         Elements"),
              "**         Elements\n"
              "*ELEMENT, TYPE=GAPUNI, ELSET=PID5_ID101\n101, 1, 2\n"
              "*ELEMENT, TYPE=GAPUNI, ELSET=PID5_ID102\n102, 3, 4\n"
              "*ELEMENT, TYPE=MASS, ELSET=PID6\n200, 3\n"
              "*ELEMENT, TYPE=ROTARYI, ELSET=PID6_CID0\n501,3\n"
              "*ELEMENT, TYPE=MASS, ELSET=PID6\n500, 4\n"
              "*ELEMENT, TYPE=ROTARYI, ELSET=PID6_CID0\n502,4\n");
  }
  {
    // End releases: rotations 4 and 6 at end 2; translations alone write
    // nothing.
    AbaWriterModel m(3, 2);
    m.Elem(1, 1, 0, {1, 2}, 4, 1);
    m.Elem(2, 1, 0, {2, 3}, 4, 1);
    vis_ConnectSetElemAssoc(m.c, 41, 1, (1 << 9) | (1 << 11));
    vis_ConnectSetElemAssoc(m.c, 41, 2, 7);
    EXPECT_EQ(Section(m.Write(), "**         End releases"),
              "**         End releases\n*RELEASE\n1, S2, M1-T\n");
  }
  {
    // Heat transfer: area boundary elements become shells of their first
    // face under PHBDY, with the section once after the elements.
    AbaWriterModel m(4, 1);
    m.Elem(1, 3, 0, {1, 2, 3, 4}, 14, 8);
    vis_ConnectSetElemAssoc(m.c, 12, 1, 6);
    vis_SPropSetValuei(m.Step(0), 0, 2);
    const std::string deck = m.Write();
    EXPECT_EQ(Section(deck, "**         Elements"),
              "**         Elements\n*ELEMENT, TYPE=DS4, ELSET=PHBDY\n1, 1, 2, 3, 4\n");
    EXPECT_EQ(Section(deck, "**         HBDY"),
              "**         HBDY Section and material\n"
              "*SHELL SECTION, ELSET=PHBDY, MATERIAL=MHBDY\n1.,1\n*MATERIAL, NAME=MHBDY\n"
              "*CONDUCTIVITY, TYPE=ISO\n0.,\n");
  }
}

TEST(ABAFwtSets, NodeElementAndFaceSets)
{
  AbaWriterModel m(10, 3);
  m.Elem(1, 4, 0, {1, 2, 3, 4}, 1, 1);
  m.Elem(2, 7, 0, {1, 2, 3, 4, 5, 6, 7, 8}, 1, 1);
  m.Elem(3, 3, 0, {1, 2, 3, 4}, 2, 2);
  m.Set(2113, 1, "top.face", {1, 2, 3, 4, 5, 6, 7, 8, 9});
  m.Set(2113, 7, nullptr, {0, 10});
  vis_IdTranSetType(m.Set(2113, 8, "pts", {4, 9}), 14);
  // A name can add no parameter and no keyword line.
  m.Set(2113, 9, "x, NSET=y\n*BOUNDARY", {3});
  m.Set(2114, 2, "mixed", {1, 3});
  m.Set(2116, 4, "faces", {1, 2, 3}, 3, {4, 4, 1});
  m.Set(2116, 5, nullptr, {3}, 2, {2});
  const std::string deck = m.Write();
  EXPECT_EQ(Section(deck, "**         Node sets"),
            "**         Node sets\n*NSET, NSET=top_face\n1,2,3,4,5,6,7,8,\n9,\n"
            "*NSET, NSET=NODE_SET7\n10,\n*SURFACE, TYPE=NODE, NAME=pts\n4,1.\n9,1.\n"
            "*NSET, NSET=x__NSET_y__BOUNDARY\n3,\n");
  EXPECT_EQ(Section(deck, "**         Element sets"),
            "**         Element sets\n*ELSET, ELSET=mixed\n1,3,\n");
  EXPECT_EQ(Section(deck, "**         Element Face sets"),
            "**         Element Face sets\n*SURFACE, TYPE=ELEMENT, NAME=faces\n1,S3\n2,S5\n3,SPOS\n"
            "*SURFACE, TYPE=ELEMENT, NAME=ELEMENT_EDGE_SET5\n3,E2\n");
}

TEST(ABAFwtSets, CouplingsAsSurfacesAndConstraints)
{
  {
    // A distributing coupling without a matching set gets its own surface,
    // named after the element index; a kinematic one without property
    // couples all six freedoms.
    AbaWriterModel m(4, 2);
    for (int i = 1; i <= 4; ++i) vis_ConnectSetNodeAssoc(m.c, 10, i, i < 4 ? 99 + i : 4);
    m.Elem(1, 0, 3, {1, 2, 3}, 10, 4);
    vis_ConnectSetElemAssoc(m.c, 12, 1, 1);
    m.Elem(2, 0, 2, {4, 1}, 10, 0);
    vis_EProp* e = m.Prop(4, 10);
    vis_EPropSetValuei(e, 83, 2);
    const int masks[2] = {7, 7};
    vis_EPropSetValueiv(e, 86, masks);
    const std::string deck = m.Write();
    EXPECT_EQ(Section(deck, "**         Distributing couplings"),
              "**         Distributing couplings\n*SURFACE, TYPE=NODE, NAME=COUP_SURF_1\n"
              "101, 1.000000\n102, 1.000000\n"
              "*COUPLING, CONSTRAINT NAME=COUP_ELEM_1, REF NODE=100, SURFACE=COUP_SURF_1\n"
              "*DISTRIBUTING, WEIGHTING METHOD=UNIFORM\n 1, 3\n");
    EXPECT_EQ(Section(deck, "**         Kinematic couplings"),
              "**         Kinematic couplings\n*SURFACE, TYPE=NODE, NAME=COUP_SURF_2\n"
              "100, 1.000000\n"
              "*COUPLING, CONSTRAINT NAME=COUP_ELEM_2, REF NODE=4, SURFACE=COUP_SURF_2\n"
              "*KINEMATIC\n 1, 1\n 2, 2\n 3, 3\n 4, 4\n 5, 5\n 6, 6\n");
  }
  {
    // Dependent nodes that are exactly a face set's nodes (ascending) name
    // that set; the same nodes in another order do not.
    for (bool ordered : {true, false}) {
      AbaWriterModel m(5, 2);
      m.Elem(1, 4, 0, {1, 2, 3, 4}, 1, 1);
      if (ordered)
        m.Elem(2, 0, 4, {5, 1, 2, 3}, 10, 0);
      else
        m.Elem(2, 0, 4, {5, 3, 1, 2}, 10, 0);
      m.Set(2116, 1, "face.one", {1}, 3, {1});
      const std::string deck = m.Write();
      EXPECT_EQ(deck.find("NAME=COUP_SURF_2") == std::string::npos, ordered) << deck;
      if (ordered)
        EXPECT_NE(deck.find("REF NODE=5, SURFACE=face_one\n"), std::string::npos) << deck;
    }
  }
}

// The choices the sets, surfaces and couplings leave open: a face the
// element has no label for leaves its entry out (and a surface of such
// entries only is not written at all); a coupling names a matched node
// set only when that set is written as a surface, and by its written
// name; a distributing coupling without component or freedom masks adds
// neither; a name of letters, digits, "-" and "." keeps everything but the
// "." it may not hold.
TEST(ABAFwtSets, FaceLabelsCouplingSurfacesAndSafeNames)
{
  AbaWriterModel m(10, 4);
  m.Elem(1, 7, 0, {1, 2, 3, 4, 5, 6, 7, 8}, 1, 1);
  m.Elem(2, 5, 0, {1, 2, 3, 4, 9}, 1, 1);
  m.Elem(3, 0, 3, {9, 1, 2}, 10, 0);
  m.Elem(4, 0, 3, {10, 3, 4}, 10, 7);
  vis_ConnectSetElemAssoc(m.c, 12, 4, 1);
  vis_EPropSetValuei(m.Prop(7, 10), 83, 2);
  m.Set(2113, 1, "plain", {1, 2});
  vis_IdTranSetType(m.Set(2113, 2, "web-2.inner", {3, 4}), 14);
  // The element set of property 1's elements names its ELSET.
  m.Set(2114, 6, "solid\n*NODE, NSET=X", {1, 2});
  m.Set(2116, 1, "hex-7.only", {1}, 3, {7});
  m.Set(2116, 2, "mixed", {1, 2, 1}, 3, {7, 1, 2});
  const std::string deck = m.Write();
  EXPECT_EQ(Section(deck, "**         Node sets"),
            "**         Node sets\n*NSET, NSET=plain\n1,2,\n"
            "*SURFACE, TYPE=NODE, NAME=web-2_inner\n3,1.\n4,1.\n");
  EXPECT_NE(deck.find("*ELEMENT, TYPE=C3D8, ELSET=solid__NODE__NSET_X\n"), std::string::npos)
      << deck;
  // Face 7 of the hexahedron and any face of the pyramid have no label.
  EXPECT_EQ(Section(deck, "**         Element Face sets"),
            "**         Element Face sets\n*SURFACE, TYPE=ELEMENT, NAME=mixed\n1,S2\n");
  EXPECT_EQ(Section(deck, "**         Distributing couplings"),
            "**         Distributing couplings\n"
            "*COUPLING, CONSTRAINT NAME=COUP_ELEM_4, REF NODE=10, SURFACE=web-2_inner\n"
            "*DISTRIBUTING, WEIGHTING METHOD=UNIFORM\n");
  // The plain node set {1, 2} is no surface: the coupling writes its own.
  const std::string own =
      "**         Kinematic couplings\n*SURFACE, TYPE=NODE, NAME=COUP_SURF_3\n"
      "1, 1.000000\n2, 1.000000\n*COUPLING, CONSTRAINT NAME=COUP_ELEM_3";
  EXPECT_EQ(Section(deck, "**         Kinematic couplings").substr(0, own.size()), own);
}

// The element with the most nodes (more than the least buffer the sections
// hold) through the element, coupling and initial-temperature sections:
// every node, each once.
TEST(ABAFwtSets, TheLargestElementThroughEverySection)
{
  const int n = 33;
  AbaWriterModel m(n, 2);
  std::vector<int> nodes;
  for (int k = 1; k <= n; ++k) nodes.push_back(k);
  for (int e : {1, 2}) {
    vis_ConnectSetTopology(m.c, e, 0, n, 0, 0);
    vis_ConnectSetElemNode(m.c, e, nodes.data());
    vis_ConnectSetElemAssoc(m.c, 0, e, 10);
  }
  vis_ConnectSetElemAssoc(m.c, 12, 2, 7);
  vis_ConnectSetElemAssoc(m.c, 2, 2, 1);
  vis_EPropSetValuei(m.Prop(1, 10), 0, 1);
  vis_MProp* mat = vis_MPropBegin();
  vis_MPropDef(mat, 0);
  vis_MPropSetValued(mat, 6, 20.0);
  vsy_HashTableInsert(m.Table(2310), 1, mat);
  m.Set(2116, 1, "none", {1}, 3, {1});
  const std::string deck = m.Write();
  // (Element 2, a rigid element of no coupling's pattern, is no element of the deck.)
  EXPECT_EQ(Section(deck, "**         Elements"), "**         Elements\n");
  std::string expected = "**         Kinematic couplings\n*SURFACE, TYPE=NODE, NAME=COUP_SURF_1\n";
  for (int k = 2; k <= n; ++k) expected += std::to_string(k) + ", 1.000000\n";
  expected += "*COUPLING, CONSTRAINT NAME=COUP_ELEM_1, REF NODE=1, SURFACE=COUP_SURF_1\n";
  expected += "*KINEMATIC\n 1, 1\n 2, 2\n 3, 3\n 4, 4\n 5, 5\n 6, 6\n";
  EXPECT_EQ(Section(deck, "**         Kinematic couplings"), expected);
  EXPECT_EQ(Section(deck, "**         Initial Temperatures"),
            "**         Initial Temperatures\n*INITIAL CONDITIONS, TYPE=TEMPERATURE\nNALL, 20.\n");
}

namespace {

// The components of material value type of m at temperature t: the
// constant, the curve of the model's table evaluated there, or zeros when
// the value is not set or its curve is not in the table.
std::vector<double> SmValueAt(vsy_HashTable* curves, vis_MProp* m, int type, double t)
{
  int length = 0, datatype = 0, flag = 0;
  vis_MPropGetParams(m, type, &length, &datatype);
  std::vector<double> v(size_t(std::max(length, 1)), 0.0);
  vis_MPropValueFlag(m, type, &flag);
  if (flag == 1) vis_MPropValueDouble(m, type, v.data());
  if (flag == 2) {
    int id = 0;
    vis_MPropValueId(m, type, &id);
    void* c = nullptr;
    if (curves) vsy_HashTableLookup(curves, id, &c);
    if (c) vis_TCurveEvaldv(static_cast<vis_TCurve*>(c), 1, &t, v.data());
  }
  return v;
}

// The temperatures of a tabulated value's curve, added to temps.
void SmCurveTemps(vsy_HashTable* curves, vis_MProp* m, int type, std::set<double>* temps)
{
  int flag = 0, id = 0;
  vis_MPropValueFlag(m, type, &flag);
  if (flag != 2) return;
  vis_MPropValueId(m, type, &id);
  void* c = nullptr;
  if (curves) vsy_HashTableLookup(curves, id, &c);
  if (!c) return;
  int n = 0;
  vis_TCurveNumPoints(static_cast<vis_TCurve*>(c), &n);
  for (int k = 1; k <= n; ++k) {
    double t = 0.0;
    vis_TCurveIndepdv(static_cast<vis_TCurve*>(c), 1, &k, &t);
    temps->insert(t);
  }
}

// A material as a deck carries it: its kind, then every value type it
// writes that is not 0 throughout, with its components at each
// temperature of the material's curves (nine digits).
std::string SmMaterialText(vsy_HashTable* curves, vis_MProp* m)
{
  static const int kTypes[] = {0, 1, 2, 4, 7, 8, 9, 10, 11, 12, 19, 20, 25, 26};
  int kind = -1;
  vis_MPropInq(m, &kind);
  std::set<double> temps;
  for (int type : kTypes) SmCurveTemps(curves, m, type, &temps);
  if (temps.empty()) temps.insert(0.0);
  std::string out = "kind " + std::to_string(kind) + "\n";
  for (int type : kTypes) {
    std::string line;
    bool any = false;
    for (double t : temps) {
      char buf[40];
      std::snprintf(buf, sizeof buf, " @%.9g", temps.size() > 1 ? t : 0.0);
      line += buf;
      for (double v : SmValueAt(curves, m, type, t)) {
        any = any || v != 0.0;
        std::snprintf(buf, sizeof buf, " %.9g", v);
        line += buf;
      }
    }
    if (any) out += "  " + std::to_string(type) + ":" + line + "\n";
  }
  return out;
}

// Every material of a model by id.
std::map<int, std::string> SmMaterials(vis_Model* model)
{
  vsy_HashTable *mprops = nullptr, *curves = nullptr;
  vis_ModelGetHashTable(model, 2310, &mprops);
  vis_ModelGetHashTable(model, 2560, &curves);
  std::map<int, std::string> out;
  if (!mprops) return out;
  vsy_HashTableInitIter(mprops);
  int key = 0;
  void* object = nullptr;
  for (vsy_HashTableNextIter(mprops, &key, &object); object;
       vsy_HashTableNextIter(mprops, &key, &object))
    out[key] = SmMaterialText(curves, static_cast<vis_MProp*>(object));
  return out;
}

// The node, element and face sets of a model, keyed by table and the name
// a deck can carry (letters, digits, "_" and "-"; names are read back in
// capitals), each with its members' user ids ascending (face set members
// as id/face).
std::map<std::string, std::string> SmSets(vis_Model* model)
{
  std::map<std::string, std::string> out;
  void* object = nullptr;
  vis_ModelGetObject(model, 2080, &object);
  auto* c = static_cast<vis_Connect*>(object);
  if (!c) return out;
  int numnp = 0, numel = 0;
  vis_ConnectNumber(c, 1, &numnp);
  vis_ConnectNumber(c, 4, &numel);
  for (int table : {2113, 2114, 2116}) {
    vsy_HashTable* t = nullptr;
    vis_ModelGetHashTable(model, table, &t);
    if (!t) continue;
    vsy_HashTableInitIter(t);
    int key = 0;
    for (vsy_HashTableNextIter(t, &key, &object); object; vsy_HashTableNextIter(t, &key, &object)) {
      auto* set = static_cast<vis_IdTran*>(object);
      char raw[256] = "";
      vis_IdTranGetName(set, raw);
      std::string name = raw;
      for (char& ch : name)
        ch = std::isalnum(static_cast<unsigned char>(ch)) || ch == '-'
                 ? char(std::toupper(static_cast<unsigned char>(ch)))
                 : '_';
      int n = 0;
      vis_IdTranInq(set, &n);
      std::set<std::pair<int, int>> members;
      for (int k = 1; k <= n; ++k) {
        int index = 0, ent = 0, id = 0;
        vis_IdTranGetId(set, k, &index);
        if (table == 2113) {
          if (index < 1 || index > numnp) continue;
          vis_ConnectNodeAssoc(c, 10, 1, &index, &id);
        } else {
          if (index < 1 || index > numel) continue;
          vis_ConnectElemAssoc(c, 10, 1, &index, &id);
          if (table == 2116) vis_IdTranGetEnt(set, k, &ent);
        }
        members.insert({id, ent});
      }
      std::string text;
      for (const auto& [id, ent] : members)
        text += " " + std::to_string(id) + (table == 2116 ? "/" + std::to_string(ent) : "");
      out[std::to_string(table) + " " + name] = text;
    }
  }
  return out;
}

// The couplings of a model: per coupling element its kind (0 kinematic,
// else distributing), reference node and the other nodes ascending.
std::multiset<std::string> SmCouplings(vis_Model* model)
{
  std::multiset<std::string> out;
  void* object = nullptr;
  vis_ModelGetObject(model, 2080, &object);
  auto* c = static_cast<vis_Connect*>(object);
  if (!c) return out;
  int numel = 0, maxnode = 0;
  vis_ConnectNumber(c, 4, &numel);
  vis_ConnectMaxElemNode(c, &maxnode);
  std::vector<int> nodes(size_t(std::max(maxnode, 1)));
  for (int e = 1; e <= numel; ++e) {
    int kind = 0, etype = 0, n = 0;
    vis_ConnectElemAssoc(c, 0, 1, &e, &kind);
    vis_ConnectElemAssoc(c, 12, 1, &e, &etype);
    if (kind != 10) continue;
    vis_ConnectElemNode(c, e, &n, nodes.data());
    std::vector<int> ids(static_cast<size_t>(n), 0);
    for (int k = 0; k < n; ++k) vis_ConnectNodeAssoc(c, 10, 1, &nodes[size_t(k)], &ids[size_t(k)]);
    std::string text = (etype == 0 ? "kinematic " : "distributing ") +
                       (n > 0 ? std::to_string(ids[0]) : std::string("-")) + ":";
    std::set<int> others(ids.begin() + (n > 0 ? 1 : 0), ids.end());
    for (int id : others) text += " " + std::to_string(id);
    out.insert(text);
  }
  return out;
}

// The sets and materials of the deck read first are those of the deck
// written from it and read again: every set of the first with the same
// members (the second may hold more: the writer's own sets), every
// material with the same values at each temperature.
void SmExpectSetsAndMaterialsKept(vis_Model* first, vis_Model* again, const std::string& what)
{
  const std::map<std::string, std::string> before = SmSets(first), after = SmSets(again);
  for (const auto& [name, members] : before) {
    const auto it = after.find(name);
    if (it == after.end())
      ADD_FAILURE() << what << ": set " << name << " not read back";
    else
      EXPECT_EQ(it->second, members) << what << ": set " << name;
  }
  EXPECT_EQ(SmMaterials(again), SmMaterials(first)) << what;
}

}  // namespace

namespace {

// Nodes (id and coordinates) and elements (id, shape, node ids) of an open
// deck, as the kit reads them.
std::string MeshText(kittest::AbaDeck& d)
{
  vis_Connect* c = nullptr;
  vdm_DataFunGetConnect(d.df, &c);
  if (!c) return "<no mesh>";
  int nn = 0, ne = 0;
  vis_ConnectNumber(c, 1, &nn);
  vis_ConnectNumber(c, 4, &ne);
  std::string out = std::to_string(nn) + " nodes " + std::to_string(ne) + " elements\n";
  for (int i = 1; i <= nn; ++i) {
    int id = 0;
    double x[3];
    vis_ConnectNodeAssoc(c, 10, 1, &i, &id);
    vis_ConnectCoordsdv(c, 1, &i, x);
    out += std::to_string(id) + " (" + kittest::DeckNumber(x[0]) + ", " +
           kittest::DeckNumber(x[1]) + ", " + kittest::DeckNumber(x[2]) + ")\n";
  }
  for (int e = 1; e <= ne; ++e) {
    int shape = 0, maxi = 0, maxj = 0, maxk = 0, n = 0, id = 0;
    vis_ConnectTopology(c, e, &shape, &maxi, &maxj, &maxk);
    std::vector<int> nodes(64);
    vis_ConnectElemNode(c, e, &n, nodes.data());
    vis_ConnectElemAssoc(c, 10, 1, &e, &id);
    out +=
        "e" + std::to_string(id) + " " + std::to_string(shape) + "/" + std::to_string(maxi) + ":";
    for (int k = 0; k < n; ++k) {
      int nid = 0;
      vis_ConnectNodeAssoc(c, 10, 1, &nodes[size_t(k)], &nid);
      out += " " + std::to_string(nid);
    }
    out += "\n";
  }
  return out;
}

// How many materials and element properties a model holds, and per step
// its kind, its constrained nodes and the loaded nodes, faces and edges of
// its load cases.
std::string ModelCounts(vis_Model* model)
{
  std::string out;
  for (int type : {2310, 2300}) {
    vsy_HashTable* t = nullptr;
    vis_ModelGetHashTable(model, type, &t);
    int n = 0;
    if (t) vsy_HashTableCount(t, &n);
    out += std::to_string(type) + ":" + std::to_string(n) + " ";
  }
  vsy_List* steps = nullptr;
  vsy_HashTable *rcases = nullptr, *lcases = nullptr;
  vis_ModelGetList(model, 2280, &steps);
  vis_ModelGetHashTable(model, 2330, &rcases);
  vis_ModelGetHashTable(model, 2320, &lcases);
  if (!steps) return out;
  vsy_ListInitIter(steps);
  int position = 0;
  void* object = nullptr;
  for (vsy_ListNextIter(steps, &position, &object); object;
       vsy_ListNextIter(steps, &position, &object)) {
    auto* s = static_cast<vis_SProp*>(object);
    int kind = 0, rc = 0, n = 0, flag = 0;
    vis_SPropInq(s, &kind);
    vis_SPropValueFlag(s, 8, &flag);
    if (flag) vis_SPropValueInteger(s, 8, &rc);
    void* r = nullptr;
    if (rcases) vsy_HashTableLookup(rcases, rc, &r);
    int fixed = 0, values = 0, masters = 0;
    if (r) vis_RCaseSPCNum(static_cast<vis_RCase*>(r), &fixed, &values, &masters);
    out += "| step " + std::to_string(kind) + " fixed " + std::to_string(fixed);
    vis_SPropValueFlag(s, 2, &flag);
    if (flag) vis_SPropValueInteger(s, 2, &n);
    std::vector<int> ids(size_t(std::max(n, 0)));
    if (n > 0) vis_SPropValueInteger(s, 3, ids.data());
    int conc = 0, dist = 0;
    for (int id : ids) {
      void* c = nullptr;
      if (lcases) vsy_HashTableLookup(lcases, id, &c);
      if (!c) continue;
      int num = 0, numvalues = 0;
      vis_LCaseConcNum(static_cast<vis_LCase*>(c), 7, &num);
      conc += num;
      for (int enttype : {2, 3}) {
        vis_LCaseDistNum(static_cast<vis_LCase*>(c), enttype, 2, &num, &numvalues);
        dist += num;
      }
    }
    out += " forces " + std::to_string(conc) + " pressures " + std::to_string(dist);
  }
  return out;
}

std::string RealDeck(const char* name)
{
  const char* env = std::getenv("PX_REAL_DATA");
  return std::string(env ? env : "/work/shared/data/real") + "/abaqus_inp/" + name;
}

}  // namespace

TEST(ABAFwtReadBack, WrittenDecksReadBackThroughTheInputDeckLibrary)
{
  // A small mesh of every continuum family, with user ids and sets.
  AbaWriterModel m(9, 3);
  const int nodeIds[9] = {11, 12, 13, 14, 15, 16, 17, 18, 100};
  for (int i = 1; i <= 9; ++i) {
    vis_ConnectSetNodeAssoc(m.c, 10, i, nodeIds[i - 1]);
    const double x[3] = {0.5 * i, -0.25 * i, i % 2 ? 2.0 : 0.0};
    vis_ConnectSetCoordsdv(m.c, i, x);
  }
  m.Elem(1, 7, 0, {1, 2, 3, 4, 5, 6, 7, 8}, 1, 1);
  m.Elem(2, 3, 0, {1, 2, 3, 4}, 2, 2);
  m.Elem(3, 1, 0, {8, 9}, 4, 3);
  for (int e = 1; e <= 3; ++e) vis_ConnectSetElemAssoc(m.c, 10, e, 20 + e);
  m.Set(2113, 4, "ends", {1, 9});
  m.Set(2114, 5, "all.elems", {1, 2, 3});
  m.Attach();
  TempDir dir;
  const std::string path = dir.File("mesh.inp");
  vis_ModelWrite(m.model, 13, path.c_str());
  ASSERT_EQ(vis_ModelError(m.model), 0);
  kittest::AbaDeck d;
  ASSERT_EQ(d.Open(path), 0) << TempDir::Read(path);
  EXPECT_EQ(MeshText(d),
            "9 nodes 3 elements\n"
            "11 (0.5, -0.25, 2)\n12 (1, -0.5, 0)\n13 (1.5, -0.75, 2)\n14 (2, -1, 0)\n"
            "15 (2.5, -1.25, 2)\n16 (3, -1.5, 0)\n17 (3.5, -1.75, 2)\n18 (4, -2, 0)\n"
            "100 (4.5, -2.25, 2)\n"
            "e21 7/0: 11 12 13 14 15 16 17 18\ne22 3/0: 11 12 13 14\ne23 1/0: 18 100\n");
  vis_Connect* back = nullptr;
  vdm_DataFunGetConnect(d.df, &back);
  EXPECT_EQ(kittest::DeckTypeWord(back, 2), "S4R     ");
  const std::string sets = kittest::DumpAbaSets(d);
  EXPECT_NE(sets.find(": 1 9\n"), std::string::npos) << sets;
  EXPECT_NE(sets.find(": 1 2 3\n"), std::string::npos) << sets;
}

TEST(ABAFwtReadBack, InitialTemperaturesReadBackAsInitialConditions)
{
  AbaWriterModel m(4, 1);
  m.Elem(1, 3, 0, {1, 2, 3, 4}, 2, 1);
  vis_ICase* ic = vis_ICaseBegin();
  const int tag7[1] = {7};
  const double t1[1] = {15.0}, t3[1] = {-40.0};
  vis_ICaseSetSPVdv(ic, 1, 1, 1, tag7, t1);
  vis_ICaseSetSPVdv(ic, 3, 1, 1, tag7, t3);
  vsy_HashTableInsert(m.Table(2340), 1, ic);
  vis_LCase* l = m.LoadCase();
  const double force[3] = {0, 2.5, 0};
  vis_LCaseSetConcdv(l, 2, 1, force);
  vsy_HashTableInsert(m.Table(2320), 1, l);
  vis_SProp* s = m.Step(1);
  vis_SPropSetValuei(s, 2, 1);
  vis_SPropSetValuei(s, 3, 1);
  TempDir dir;
  const std::string path = dir.File("initial.inp");
  m.Attach();
  vis_ModelWrite(m.model, 13, path.c_str());
  ASSERT_EQ(vis_ModelError(m.model), 0);
  kittest::AbaDeck d;
  ASSERT_EQ(d.Open(path), 0) << TempDir::Read(path);

  // The initial temperatures come back as the deck's initial conditions, node by node.
  void* data = nullptr;
  vsy_HashTableLookup(d.lib->icases, 1, &data);
  ASSERT_NE(data, nullptr) << TempDir::Read(path);
  auto* back = static_cast<vis_ICase*>(data);
  for (const auto& [node, want] : std::vector<std::pair<int, double>>{{1, 15.0}, {3, -40.0}}) {
    int ntags = 0, tags[4] = {};
    double values[4] = {};
    vis_ICaseSPVdv(back, node, 1, &ntags, tags, values);
    ASSERT_EQ(ntags, 1) << node;
    EXPECT_EQ(tags[0], 7);
    EXPECT_EQ(values[0], want);
  }
  // The reader also keeps them as the temperature field the deck starts from: a load case
  // of temperatures of its own, ahead of the step's. The step's loads open with OP=NEW, so
  // its case holds the force and no temperature.
  int count = 0;
  vsy_HashTableCount(d.lib->lcases, &count);
  ASSERT_EQ(count, 2);
  std::vector<vis_LCase*> cases;
  for (int key : {1, 2}) {
    data = nullptr;
    vsy_HashTableLookup(d.lib->lcases, key, &data);
    ASSERT_NE(data, nullptr) << key;
    cases.push_back(static_cast<vis_LCase*>(data));
  }
  double t = 0;
  vis_LCaseConcdv(cases[0], 3, 4, &t);
  EXPECT_EQ(t, -40.0);
  int flag = -1;
  vis_LCaseConcFlag(cases[1], 3, 4, &flag);
  EXPECT_EQ(flag, 0);
  double f[3] = {};
  vis_LCaseConcdv(cases[1], 2, 1, f);
  EXPECT_EQ(std::vector<double>(f, f + 3), std::vector<double>(force, force + 3));
}

TEST(ABAFwtReadBack, ConnectivityAndLibraryWritesReachTheWriter)
{
  // The connectivity's write: nodes and elements only; a failure leaves its
  // code in the connectivity as well as the writer's report.
  AbaWriterModel m(2, 1);
  m.Elem(1, 1, 0, {1, 2}, 5, 1);
  TempDir dir;
  const std::string path = dir.File("connect.inp");
  vis_ConnectWrite(m.c, 13, path.c_str());
  EXPECT_EQ(vis_ConnectError(m.c), 0);
  EXPECT_EQ(TempDir::Read(path),
            "*HEADING\nABAQUS input deck\n**         Nodes\n*NODE, NSET=NALL\n"
            "1, 1.000000000E+00, 0.000000000E+00, 0.000000000E+00\n"
            "2, 2.000000000E+00, 0.000000000E+00, 0.000000000E+00\n"
            "**         Elements\n*ELEMENT, TYPE=T3D2, ELSET=PID1\n1, 1, 2\n"
            "** made up (no value of the model: a shell, membrane or plane-stress element 1.0\n"
            "** thick, a beam a unit square, a rod a unit area) for elements the model gives no\n"
            "** property\n"
            "*SOLID SECTION, ELSET=PID1, MATERIAL=MID0\n1.,\n"
            "** made up (modulus 1.0, no value of the model) for sections naming a\n"
            "** material the model does not hold, or none\n"
            "*MATERIAL, NAME=MID0\n*ELASTIC, TYPE=ISOTROPIC\n1., 0.\n");
  {
    ErrorRecorder errors;
    const std::string bad = dir.File("no/such.inp");
    vis_ConnectWrite(m.c, 13, bad.c_str());
    EXPECT_EQ(vis_ConnectError(m.c), 6);
    EXPECT_EQ(errors.Last(),
              (Report{"vis_ABAFwtWriteModel", 6, "path= " + bad + ": No such file or directory"}));
  }
  // The input-deck library opened for writing (status 2) writes the model
  // to its file name.
  m.Attach();
  const std::string libpath = dir.File("lib.inp");
  vdm_ABAFil* lib = vdm_ABAFilBegin();
  vdm_ABAFilSetStatus(lib, 2);
  vdm_ABAFilOpen(lib, 0, libpath.c_str(), 13);
  ASSERT_EQ(vdm_ABAFilError(lib), 0);
  vdm_ABAFilWriteModel(lib, m.model);
  EXPECT_EQ(vdm_ABAFilError(lib), 0);
  vdm_ABAFilClose(lib);
  vdm_ABAFilEnd(lib);
  EXPECT_EQ(TempDir::Read(libpath), TempDir::Read(path));
}

namespace {

// Per step of a model, its restraints, loads and body loads as sorted
// lines by node and element id (the step's load cases summed), then the
// initial conditions of the model: what the writer and the reader must
// agree on, whatever the cases' keys and the mesh's indices.
std::vector<std::string> StepCases(vis_Model* model)
{
  void* object = nullptr;
  vis_ModelGetObject(model, 2080, &object);
  auto* c = static_cast<vis_Connect*>(object);
  auto nodeId = [c](int i) {
    int id = 0;
    if (c) vis_ConnectNodeAssoc(c, 10, 1, &i, &id);
    return id ? id : i;
  };
  auto elemId = [c](int e) {
    int id = 0;
    if (c) vis_ConnectElemAssoc(c, 10, 1, &e, &id);
    return id ? id : e;
  };
  auto table = [model](int type) {
    vsy_HashTable* t = nullptr;
    vis_ModelGetHashTable(model, type, &t);
    return t;
  };
  auto lookup = [&](int type, int key) -> void* {
    void* found = nullptr;
    if (vsy_HashTable* t = table(type)) vsy_HashTableLookup(t, key, &found);
    return found;
  };
  auto numbers = [](const double* v, int n) {
    std::string s;
    for (int k = 0; k < n; ++k) s += " " + kittest::DeckNumber(v[k]);
    return s;
  };
  std::vector<std::string> out;
  vsy_List* steps = nullptr;
  vis_ModelGetList(model, 2280, &steps);
  int position = 0;
  if (steps) vsy_ListInitIter(steps);
  for (object = nullptr, steps ? vsy_ListNextIter(steps, &position, &object) : void(); object;
       vsy_ListNextIter(steps, &position, &object)) {
    auto* s = static_cast<vis_SProp*>(object);
    std::map<std::string, std::vector<double>> sums;
    std::vector<std::string> lines;
    int flag = 0, rc = 0, n = 0;
    vis_SPropValueFlag(s, 8, &flag);
    if (flag) vis_SPropValueInteger(s, 8, &rc);
    if (auto* r = static_cast<vis_RCase*>(rc ? lookup(2330, rc) : nullptr)) {
      int max = 0;
      vis_RCaseSPCMax(r, &max);
      for (int i = 1; i <= max; ++i) {
        int ntags = 0, tags[32];
        vis_RCaseSPCTag(r, i, &ntags, tags);
        for (int k = 0; k < ntags && k < 32; ++k) {
          int kind = 0, master = 0;
          double v[2] = {0, 0};
          vis_RCaseSPCdv(r, i, tags[k], &kind, v, &master);
          lines.push_back("spc n" + std::to_string(nodeId(i)) + " tag" + std::to_string(tags[k]) +
                          " kind" + std::to_string(kind) + numbers(v, 1));
        }
      }
    }
    vis_SPropValueFlag(s, 2, &flag);
    if (flag) vis_SPropValueInteger(s, 2, &n);
    std::vector<int> ids(size_t(std::max(n, 0)));
    if (n > 0) vis_SPropValueInteger(s, 3, ids.data());
    auto add = [&](const std::string& key, const double* v, int count) {
      std::vector<double>& sum = sums[key];
      sum.resize(size_t(count), 0.0);
      for (int k = 0; k < count; ++k) sum[size_t(k)] += v[k];
    };
    for (int id : ids) {
      auto* l = static_cast<vis_LCase*>(lookup(2320, id));
      if (!l) continue;
      for (const auto& [type, count] :
           std::vector<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 1}, {4, 1}}) {
        int max = 0;
        vis_LCaseConcMax(l, type, &max);
        for (int i = 1; i <= max; ++i) {
          int on = 0;
          vis_LCaseConcFlag(l, i, type, &on);
          double v[6] = {};
          if (on) vis_LCaseConcdv(l, i, type, v);
          if (on) add("conc t" + std::to_string(type) + " n" + std::to_string(nodeId(i)), v, count);
        }
      }
      std::vector<double> v(256);
      for (int enttype : {3, 2})
        for (const auto& [type, count] :
             std::vector<std::pair<int, int>>{{1, 3}, {2, 1}, {5, 1}, {6, 2}}) {
          int max = 0;
          vis_LCaseDistMax(l, enttype, type, &max);
          for (int e = 1; e <= max; ++e) {
            int mask = 0;
            vis_LCaseDistFlag(l, enttype, e, type, &mask);
            for (int k = 1; k <= 32; ++k) {
              if (!(unsigned(mask) & (1u << (k - 1)))) continue;
              std::fill(v.begin(), v.end(), 0.0);
              vis_LCaseDistdv(l, enttype, e, k, type, 0, v.data());
              add(std::string(enttype == 3 ? "face" : "edge") + " t" + std::to_string(type) + " e" +
                      std::to_string(elemId(e)) + "." + std::to_string(k),
                  v.data(), count);
            }
          }
        }
      int max = 0;
      vis_LCaseElemMax(l, 2, &max);
      for (int e = 1; e <= max; ++e) {
        int on = 0;
        vis_LCaseElemFlag(l, e, 2, &on);
        if (!on) continue;
        std::fill(v.begin(), v.end(), 0.0);
        vis_LCaseElemdv(l, e, 2, v.data());
        add("heat e" + std::to_string(elemId(e)), v.data(), 1);
      }
      int accel = 0;
      vis_LCaseAccelFlag(l, &accel);
      if (accel) {
        double a[12] = {};
        vis_LCaseAcceldv(l, a, a + 3, a + 6, a + 9);
        add("accel g c w wdot", a, 12);
      }
    }
    for (const auto& [key, sum] : sums) lines.push_back(key + numbers(sum.data(), int(sum.size())));
    std::sort(lines.begin(), lines.end());
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    out.push_back(text);
  }
  return out;
}

// The initial conditions of the model's initial-condition cases, by node id.
std::string InitialConditions(vis_Model* model)
{
  vsy_HashTable* t = nullptr;
  vis_ModelGetHashTable(model, 2340, &t);
  if (!t) return std::string();
  std::vector<std::string> lines;
  vsy_HashTableInitIterOrder(t);
  int key = 0;
  void* object = nullptr;
  for (vsy_HashTableNextIter(t, &key, &object); object; vsy_HashTableNextIter(t, &key, &object))
    for (int type : {1, 2}) {
      auto* ic = static_cast<vis_ICase*>(object);
      int max = 0;
      vis_ICaseSPVMax(ic, type, &max);
      for (int i = 1; i <= max; ++i) {
        int n = 0, tags[32];
        double v[64] = {};
        vis_ICaseSPVdv(ic, i, type, &n, tags, v);
        for (int k = 0; k < n && k < 32; ++k)
          lines.push_back("ic t" + std::to_string(type) + " n" + std::to_string(i) + " tag" +
                          std::to_string(tags[k]) + " " + kittest::DeckNumber(v[k]));
      }
    }
  std::sort(lines.begin(), lines.end());
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// A model loaded from a deck through the input-deck library, owned.
struct LoadedDeck {
  kittest::AbaDeck deck;
  vis_Model* model = vis_ModelBegin();
  vdm_LMan* lman = vdm_LManBegin();
  int code = 0;
  explicit LoadedDeck(const std::string& path)
  {
    code = deck.Open(path);
    if (code) return;
    vdm_LManSetObject(lman, 6003, deck.df);
    vdm_LManLoadModel(lman, model);
    code = vdm_LManError(lman);
  }
  ~LoadedDeck()
  {
    vdm_LManEnd(lman);
    vis_ModelDelete(model);
    vis_ModelEnd(model);
  }
  LoadedDeck(const LoadedDeck&) = delete;
  LoadedDeck& operator=(const LoadedDeck&) = delete;
};

// A model written as a deck (the model's code in written) and loaded back.
struct RoundTrip {
  TempDir dir;
  std::string path;
  int written;
  LoadedDeck back;
  explicit RoundTrip(AbaWriterModel& m)
      : path(dir.File("deck.inp")), written(Write(m, path)), back(path)
  {}
  static int Write(AbaWriterModel& m, const std::string& path)
  {
    m.Attach();
    vis_ModelWrite(m.model, 13, path.c_str());
    return vis_ModelError(m.model);
  }
  std::string Text() const { return TempDir::Read(path); }
};

}  // namespace

// Every step's restraints, concentrated and distributed loads, nodal
// temperatures and body loads, and the initial conditions, read back from
// the written deck as the same cases.
TEST(ABAFwtReadBack, StepsReadBackWithTheirCasesAndValues)
{
  AbaWriterModel m(8, 2);
  m.Elem(1, 7, 0, {1, 2, 3, 4, 5, 6, 7, 8}, 1, 1);
  m.Elem(2, 3, 0, {5, 6, 7, 8}, 2, 2);
  vis_EPropSetValuei(m.Prop(1, 1), 0, 1);
  vis_EProp* shell = m.Prop(2, 2);
  vis_EPropSetValuei(shell, 0, 1);
  vis_EPropSetValued(shell, 7, 0.5);
  vis_MProp* mat = vis_MPropBegin();
  vis_MPropDef(mat, 0);
  vis_MPropSetValued(mat, 1, 1000.0);
  vis_MPropSetValued(mat, 2, 0.3);
  vsy_HashTableInsert(m.Table(2310), 1, mat);
  for (int i = 1; i <= 8; ++i) {
    const double x[3] = {double(i & 1), double((i >> 1) & 1), i > 4 ? 1.0 : 0.0};
    vis_ConnectSetCoordsdv(m.c, i, x);
  }
  vis_RCase* r = vis_RCaseBegin();
  const double zero[2] = {0, 0}, quarter[2] = {0.25, 0};
  for (int tag : {1, 2, 3}) vis_RCaseSetSPCdv(r, 1, tag, 1, zero, 0);
  vis_RCaseSetSPCdv(r, 2, 3, 2, quarter, 0);
  vsy_HashTableInsert(m.Table(2330), 2, r);
  vis_LCase* a = m.LoadCase();
  const double force[3] = {1.5, 0, -2}, moment[3] = {0, 0.5, 0}, p4[4] = {3, 3, 3, 3};
  vis_LCaseSetConcdv(a, 7, 1, force);
  vis_LCaseSetConcdv(a, 8, 2, moment);
  vis_LCaseSetDistdv(a, 3, 1, 2, 2, p4);
  const double tr[12] = {0, 0, 2, 0, 0, 2, 0, 0, 2, 0, 0, 2};
  vis_LCaseSetDistdv(a, 3, 1, 3, 1, tr);
  const double g[3] = {0, -9.8, 0}, none[3] = {0, 0, 0};
  vis_LCaseSetAcceldv(a, g, none, none, none);
  vsy_HashTableInsert(m.Table(2320), 1, a);
  vis_LCase* b = m.LoadCase();
  for (int i = 1; i <= 8; ++i) {
    const double t[1] = {i == 3 ? 80.0 : 20.0};
    vis_LCaseSetConcdv(b, i, 4, t);
  }
  vsy_HashTableInsert(m.Table(2320), 2, b);
  vis_ICase* ic = vis_ICaseBegin();
  const int tag2[1] = {2};
  const double v0[1] = {-1.5};
  vis_ICaseSetSPVdv(ic, 4, 2, 1, tag2, v0);
  vsy_HashTableInsert(m.Table(2340), 1, ic);
  vis_SProp* s1 = m.Step(1);
  vis_SPropSetValuei(s1, 8, 2);
  vis_SPropSetValuei(s1, 2, 1);
  vis_SPropSetValuei(s1, 3, 1);
  vis_SPropSetValuei(s1, 10, 1);
  vis_SProp* s2 = m.Step(1);
  vis_SPropSetValuei(s2, 2, 2);
  const int both[2] = {1, 2};
  vis_SPropSetValueiv(s2, 3, both);
  RoundTrip deck(m);
  ASSERT_EQ(deck.written, 0);
  ASSERT_EQ(deck.back.code, 0) << deck.Text();
  EXPECT_EQ(StepCases(deck.back.model), StepCases(m.model)) << deck.Text();
  EXPECT_EQ(InitialConditions(deck.back.model), InitialConditions(m.model)) << deck.Text();
}

namespace {

// The section values of every element's property by element id, with the
// elastic constants of its material and the axes of its orientation: for
// each value type the written model sets, its values in the model read
// back.
std::string PropertyValues(vis_Model* model, vis_Model* reference)
{
  auto table = [](vis_Model* mo, int type) {
    vsy_HashTable* t = nullptr;
    vis_ModelGetHashTable(mo, type, &t);
    return t;
  };
  auto lookup = [&](vis_Model* mo, int type, int key) -> void* {
    void* found = nullptr;
    if (vsy_HashTable* t = table(mo, type)) vsy_HashTableLookup(t, key, &found);
    return found;
  };
  auto connect = [](vis_Model* mo) {
    void* c = nullptr;
    vis_ModelGetObject(mo, 2080, &c);
    return static_cast<vis_Connect*>(c);
  };
  auto number = [](double v) { return " " + kittest::DeckNumber(v); };
  // Value types read as integers, and how many values each type holds.
  const std::map<int, int> ints = {{0, 1}, {5, 1}, {45, 1}, {46, 1}, {49, 1}, {50, 1}, {81, 1}};
  const std::map<int, int> reals = {{7, 1},  {14, 1}, {15, 1}, {16, 1}, {17, 1}, {18, 1},
                                    {21, 1}, {22, 1}, {23, 1}, {24, 1}, {34, 1}, {36, 1},
                                    {37, 1}, {39, 1}, {40, 1}, {47, 1}, {51, 1}, {82, 1}};
  auto axes = [&](vis_Model* mo, int id) {
    auto* cs = static_cast<vis_CoordSys*>(id > 0 ? lookup(mo, 2100, id) : nullptr);
    if (!cs) return std::string(" none");
    double o[3], t[9];
    vis_CoordSysGetOriginTriaddv(cs, o, t);
    std::string s;
    for (double v : t) s += number(v);
    return s;
  };
  vis_Connect* c = connect(model);
  vis_Connect* ref = connect(reference);
  int ne = 0, nref = 0;
  vis_ConnectNumber(c, 4, &ne);
  vis_ConnectNumber(ref, 4, &nref);
  std::map<int, int> byId;
  for (int e = 1; e <= ne; ++e) {
    int id = 0;
    vis_ConnectElemAssoc(c, 10, 1, &e, &id);
    byId[id ? id : e] = e;
  }
  std::string out;
  for (int r = 1; r <= nref; ++r) {
    int id = 0, pid = 0, refpid = 0, csys = 0;
    vis_ConnectElemAssoc(ref, 10, 1, &r, &id);
    id = id ? id : r;
    const int e = byId.count(id) ? byId[id] : 0;
    vis_ConnectElemAssoc(ref, 2, 1, &r, &refpid);
    if (e) vis_ConnectElemAssoc(c, 2, 1, &e, &pid);
    int refcsys = 0;
    vis_ConnectElemAssoc(ref, 4, 1, &r, &refcsys);
    if (e && refcsys) vis_ConnectElemAssoc(c, 4, 1, &e, &csys);
    auto* wanted = static_cast<vis_EProp*>(lookup(reference, 2300, refpid));
    auto* eprop = static_cast<vis_EProp*>(pid ? lookup(model, 2300, pid) : nullptr);
    if (!wanted) continue;
    out += "e" + std::to_string(id);
    if (!eprop) {
      out += " no property\n";
      continue;
    }
    int kind = 0;
    vis_EPropInq(eprop, &kind);
    out += " kind " + std::to_string(kind);
    for (const auto* list : {&ints, &reals})
      for (const auto& [type, count] : *list) {
        int want = 0, flag = 0;
        vis_EPropValueFlag(wanted, type, &want);
        if (!want) continue;
        vis_EPropValueFlag(eprop, type, &flag);
        out += " v" + std::to_string(type) + "=";
        if (!flag) {
          out += "unset";
          continue;
        }
        std::vector<double> d(64, 0.0);
        std::vector<int> n(64, 0);
        if (list == &ints) {
          vis_EPropValueInteger(eprop, type, n.data());
          if (type == 0) {
            // The material by its elastic constants.
            auto* m = static_cast<vis_MProp*>(lookup(model, 2310, n[0]));
            double en[2] = {0, 0};
            if (m) vis_MPropValueDouble(m, 1, &en[0]);
            if (m) vis_MPropValueDouble(m, 2, &en[1]);
            out += "E" + number(en[0]) + " nu" + number(en[1]);
          } else if (type == 5) {
            out += "axes" + axes(model, n[0]);
          } else {
            out += std::to_string(n[0]);
          }
        } else {
          vis_EPropValueDouble(eprop, type, d.data());
          for (int k = 0; k < count; ++k) out += number(d[size_t(k)]);
        }
      }
    if (refcsys) out += " element axes" + axes(model, csys);
    out += "\n";
  }
  return out;
}

}  // namespace

// Sections, orientations, beam section properties, springs, masses and
// gaps read back from the written deck with their values.
TEST(ABAFwtReadBack, SectionsAndPerElementDefinitionsReadBackWithTheirValues)
{
  AbaWriterModel m(12, 10);
  for (int i = 1; i <= 12; ++i) {
    const double x[3] = {double(i % 3), double((i / 3) % 2), 0.5 * (i / 6)};
    vis_ConnectSetCoordsdv(m.c, i, x);
  }
  m.Elem(1, 7, 0, {1, 2, 3, 4, 5, 6, 7, 8}, 1, 1);
  m.Elem(2, 3, 0, {1, 2, 3, 4}, 2, 2);
  m.Elem(3, 1, 0, {9, 10}, 4, 3);
  m.Elem(4, 1, 0, {10, 11}, 4, 4);
  m.Elem(5, 1, 0, {9, 11}, 9, 5);
  m.Elem(6, 1, 0, {12, 12}, 13, 6);
  m.Elem(7, 1, 0, {11, 12}, 7, 7);
  m.Elem(8, 1, 0, {9, 12}, 5, 8);
  m.Elem(9, 1, 0, {10, 12}, 9, 5);
  m.Elem(10, 1, 0, {9, 10}, 7, 9);
  vis_ConnectSetElemAssoc(m.c, 4, 5, 6);
  vis_ConnectSetElemAssoc(m.c, 4, 9, 6);
  vis_MProp* steel = vis_MPropBegin();
  vis_MPropDef(steel, 0);
  vis_MPropSetValued(steel, 1, 2.0e5);
  vis_MPropSetValued(steel, 2, 0.25);
  vsy_HashTableInsert(m.Table(2310), 1, steel);
  vis_CoordSys* turned = AddSystem(m, 4, 1);
  const double origin[3] = {0, 0, 0}, xaxis[3] = {0, 0.6, 0.8}, xy[3] = {1, 0, 0};
  vis_CoordSysSetOriginVectorsdv(turned, origin, xaxis, xy);
  vis_CoordSys* spring = AddSystem(m, 6, 1);
  const double sx[3] = {0.8, 0, -0.6}, sy[3] = {0, 1, 0};
  vis_CoordSysSetOriginVectorsdv(spring, origin, sx, sy);
  vis_EProp* solid = m.Prop(1, 1);
  vis_EPropSetValuei(solid, 0, 1);
  vis_EPropSetValuei(solid, 5, 4);
  vis_EProp* shell = m.Prop(2, 2);
  vis_EPropSetValuei(shell, 0, 1);
  vis_EPropSetValued(shell, 7, 0.125);
  vis_EProp* beam = m.Prop(3, 4);
  vis_EPropSetValuei(beam, 0, 1);
  const double section[5] = {2.5, 1.25, 0.75, 0.1, 0.5};
  for (int k = 0; k < 5; ++k) vis_EPropSetValued(beam, 14 + k, section[k]);
  vis_EProp* round = m.Prop(4, 4);
  vis_EPropSetValuei(round, 0, 1);
  vis_EPropSetValuei(round, 81, 5);
  // Dimensions at both ends, every one of them given.
  double dims[40];
  for (int d = 0; d < 40; ++d) dims[d] = d % 20 ? 0.01 * d : 0.3;
  vis_EPropSetValuedv(round, 82, dims);
  vis_EProp* k = m.Prop(5, 9);
  vis_EPropSetValuei(k, 49, 2);
  vis_EPropSetValuei(k, 50, 2);
  vis_EPropSetValued(k, 47, 750.0);
  vis_EProp* mass = m.Prop(6, 13);
  vis_EPropSetValued(mass, 51, 4.5);
  const double inertia[6] = {1, 2, 3, 0.1, 0.2, 0.3};
  vis_EPropSetValuedv(mass, 53, inertia);
  vis_EProp* gap = m.Prop(7, 7);
  vis_EPropSetValued(gap, 34, 0.02);
  vis_EPropSetValued(gap, 39, 0.3);
  vis_EPropSetValued(gap, 40, 0.3);
  // A gap open up to 0.05 with a slope of 50, closed with 1e4, rough.
  vis_EProp* stiff = m.Prop(9, 7);
  vis_EPropSetValued(stiff, 34, 0.05);
  vis_EPropSetValued(stiff, 36, 1e4);
  vis_EPropSetValued(stiff, 37, 50.0);
  vis_EPropSetValuei(stiff, 46, 1);
  vis_EProp* rod = m.Prop(8, 5);
  vis_EPropSetValuei(rod, 0, 1);
  vis_EPropSetValued(rod, 14, 0.04);
  RoundTrip r(m);
  ASSERT_EQ(r.written, 0);
  ASSERT_EQ(r.back.code, 0) << r.Text();
  EXPECT_EQ(PropertyValues(r.back.model, m.model), PropertyValues(m.model, m.model)) << r.Text();
  // The rotary inertia comes back on an element of its own at the mass's
  // node, with its six terms.
  vsy_HashTable* eprops = nullptr;
  vis_ModelGetHashTable(r.back.model, 2300, &eprops);
  ASSERT_NE(eprops, nullptr);
  std::vector<std::vector<double>> found;
  vsy_HashTableInitIterOrder(eprops);
  int key = 0;
  void* object = nullptr;
  for (vsy_HashTableNextIter(eprops, &key, &object); object;
       vsy_HashTableNextIter(eprops, &key, &object)) {
    int flag = 0;
    vis_EPropValueFlag(static_cast<vis_EProp*>(object), 53, &flag);
    std::vector<double> terms(64, 0.0);
    if (flag) vis_EPropValueDouble(static_cast<vis_EProp*>(object), 53, terms.data());
    if (flag) found.emplace_back(terms.begin(), terms.begin() + 6);
  }
  EXPECT_EQ(found, (std::vector<std::vector<double>>{{1, 2, 3, 0.1, 0.2, 0.3}}));
}

namespace {

// The contact pairs of a model in key order (their sides by element and
// node id, their values and their interaction's), then the multi-point
// constraints of every case, sorted.
std::string ContactAndConstraints(vis_Model* model)
{
  void* object = nullptr;
  vis_ModelGetObject(model, 2080, &object);
  auto* c = static_cast<vis_Connect*>(object);
  auto id = [c](int type, int i) {
    int v = 0;
    if (type == 1)
      vis_ConnectNodeAssoc(c, 10, 1, &i, &v);
    else
      vis_ConnectElemAssoc(c, 10, 1, &i, &v);
    return std::to_string(v ? v : i);
  };
  auto table = [model](int type) {
    vsy_HashTable* t = nullptr;
    vis_ModelGetHashTable(model, type, &t);
    return t;
  };
  std::string out;
  if (vsy_HashTable* pairs = table(2600)) {
    vsy_HashTableInitIterOrder(pairs);
    int key = 0;
    for (vsy_HashTableNextIter(pairs, &key, &object); object;
         vsy_HashTableNextIter(pairs, &key, &object)) {
      auto* pair = static_cast<vis_CPair*>(object);
      int mastent = 0, slavent = 0, max = 0;
      vis_CPairInq(pair, &mastent, &slavent);
      out += "pair " + std::to_string(mastent) + "/" + std::to_string(slavent) + " master";
      vis_CPairMasterMax(pair, &max);
      for (int e = 1; e <= max; ++e) {
        int mask = 0;
        vis_CPairMasterFlag(pair, e, &mask);
        if (mask) out += " e" + id(4, e) + ":" + std::to_string(mask);
      }
      out += " slave";
      vis_CPairSlaveMax(pair, &max);
      for (int i = 1; i <= max; ++i) {
        int mask = 0;
        vis_CPairSlaveFlag(pair, i, &mask);
        if (!mask) continue;
        if (slavent == 1) {
          double w = 0;
          vis_CPairSlaveNodedv(pair, i, &w);
          out += " n" + id(1, i) + ":" + kittest::DeckNumber(w);
        } else {
          out += " e" + id(4, i) + ":" + std::to_string(mask);
        }
      }
      for (int type : {1, 2, 4, 5, 6}) {
        int flag = 0;
        vis_CPairValueFlag(pair, type, &flag);
        if (!flag) continue;
        double v[4] = {};
        int n[4] = {};
        if (type == 2)
          vis_CPairValueInteger(pair, type, n);
        else
          vis_CPairValueDouble(pair, type, v);
        // Small sliding off is the deck's default, set or not.
        if (type == 2 && n[0] == 0) continue;
        out += " v" + std::to_string(type) + "=" +
               (type == 2 ? std::to_string(n[0]) : kittest::DeckNumber(v[0]));
      }
      int flag = 0, pid = 0;
      vis_CPairValueFlag(pair, 0, &flag);
      if (flag) vis_CPairValueInteger(pair, 0, &pid);
      void* found = nullptr;
      if (pid && table(2300)) vsy_HashTableLookup(table(2300), pid, &found);
      if (auto* e = static_cast<vis_EProp*>(found)) {
        // An interaction without values is the deck's default behaviour.
        for (int type : {34, 36, 37, 39, 40, 45, 46, 136}) {
          vis_EPropValueFlag(e, type, &flag);
          if (!flag) continue;
          std::vector<double> v(64, 0.0);
          std::vector<int> n(64, 0);
          const bool integer = type == 45 || type == 46 || type == 136;
          if (integer)
            vis_EPropValueInteger(e, type, n.data());
          else
            vis_EPropValueDouble(e, type, v.data());
          out += " interaction v" + std::to_string(type) + "=" +
                 (integer ? std::to_string(n[0]) : kittest::DeckNumber(v[0]));
        }
      }
      out += "\n";
    }
  }
  std::vector<std::string> lines;
  if (vsy_HashTable* cases = table(2550)) {
    vsy_HashTableInitIterOrder(cases);
    int key = 0;
    for (vsy_HashTableNextIter(cases, &key, &object); object;
         vsy_HashTableNextIter(cases, &key, &object)) {
      auto* mc = static_cast<vis_MCase*>(object);
      int maxindex = 0, maxterms = 0, maxrhs = 0;
      vis_MCaseInq(mc, &maxindex, &maxterms, &maxrhs);
      std::vector<int> nodes(size_t(maxterms) + 1), tags(size_t(maxterms) + 1);
      std::vector<double> coefs(2 * size_t(maxterms) + 2);
      for (int i = 1; i <= maxindex; ++i) {
        int type = 0, n = 0;
        vis_MCaseType(mc, i, &type);
        if (type == 0) continue;
        std::string line;
        if (type == 1) {
          double rhs[2] = {};
          vis_MCaseMPCdv(mc, i, &n, nodes.data(), tags.data(), coefs.data(), rhs);
          line = "equation";
          for (int k = 0; k < n; ++k)
            line += " n" + id(1, nodes[size_t(k)]) + "." + std::to_string(tags[size_t(k)]) + "*" +
                    kittest::DeckNumber(coefs[size_t(k)]);
        } else {
          vis_MCaseCon(mc, i, &type, &n, nodes.data());
          line = "connection " + std::to_string(type);
          for (int k = 0; k < n; ++k) line += " n" + id(1, nodes[size_t(k)]);
        }
        lines.push_back(line);
      }
    }
  }
  std::sort(lines.begin(), lines.end());
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

}  // namespace

// Contact pairs with their surfaces and interactions, equations and TIE and
// PIN connections read back from the written deck with their values.
TEST(ABAFwtReadBack, ContactPairsAndConstraintsReadBackWithTheirValues)
{
  AbaWriterModel m(12, 3);
  for (int i = 1; i <= 12; ++i) {
    const double x[3] = {double(i % 2), double((i / 2) % 2), 0.5 * (i / 4)};
    vis_ConnectSetCoordsdv(m.c, i, x);
  }
  m.Elem(1, 4, 0, {1, 2, 3, 4}, 1, 1);
  m.Elem(2, 3, 0, {5, 6, 7, 8}, 2, 2);
  m.Elem(3, 7, 0, {1, 2, 3, 4, 9, 10, 11, 12}, 1, 1);
  m.Prop(1, 1);
  vis_EPropSetValued(m.Prop(2, 2), 7, 0.1);
  // Pair 1: two faces of the hexahedron against nodes 5 and 6 (weights 2
  // and .5), sliding small, with an interaction of friction .2 and a
  // tabular closure; pair 2: a face of the tetrahedron against the shell.
  vis_CPair* nodes = m.Pair(1, 3, 1);
  vis_CPairSetMaster(nodes, 3, 1);
  vis_CPairSetMaster(nodes, 3, 6);
  vis_CPairSetSlaveNodedv(nodes, 5, 2.0);
  vis_CPairSetSlaveNodedv(nodes, 6, 0.5);
  vis_CPairSetValued(nodes, 1, 0.01);
  vis_CPairSetValuei(nodes, 2, 1);
  vis_CPairSetValuei(nodes, 0, 7);
  vis_EProp* interaction = m.Prop(7, 14);
  vis_EPropSetValued(interaction, 39, 0.2);
  vis_EPropSetValued(interaction, 40, 0.2);
  vis_EPropSetValued(interaction, 36, 5e4);
  vis_EPropSetValuei(interaction, 45, 1);
  vis_CPair* faces = m.Pair(2, 3, 3);
  vis_CPairSetMaster(faces, 1, 2);
  vis_CPairSetSlaveElem(faces, 2, 1);
  vis_CPairSetValued(faces, 4, 0.25);
  vis_MCase* mc = vis_MCaseBegin();
  const int terms[4] = {1, 2, 3, 4}, tags[4] = {1, 1, 2, 3};
  const double coefs[4] = {1.0, -1.0, 0.5, 2.0};
  vis_MCaseSetMPCdv(mc, 1, 4, terms, tags, coefs, 0.0);
  const int tie[2] = {5, 9}, pin[2] = {6, 10};
  vis_MCaseSetCon(mc, 2, 2, tie);
  vis_MCaseSetCon(mc, 3, 3, pin);
  vsy_HashTableInsert(m.Table(2550), 6, mc);
  vis_SPropSetValuei(m.Step(1), 18, 6);
  RoundTrip r(m);
  ASSERT_EQ(r.written, 0);
  ASSERT_EQ(r.back.code, 0) << r.Text();
  EXPECT_EQ(ContactAndConstraints(r.back.model), ContactAndConstraints(m.model)) << r.Text();
}

// Each real deck: read, loaded into a model, written, read again; the mesh
// comes back with its ids, coordinates and connectivity.
TEST(ABAFwtReadBack, RealDecksGoReadWriteRead)
{
  const char* const decks[] = {"force_cquad4.inp", "in.inp",         "pload4_chexa20.inp",
                               "quad_CPE4.inp",    "quad_CPE4H.inp", "quad_CPS4R.inp",
                               "test_bracket.inp", "tri_CPS3.inp"};
  for (const char* name : decks) {
    const std::string path = RealDeck(name);
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "no real decks at " << path;
    kittest::AbaDeck first;
    ASSERT_EQ(first.Open(path), 0) << name;
    vis_Model* model = vis_ModelBegin();
    vdm_LMan* lman = vdm_LManBegin();
    vdm_LManSetObject(lman, 6003, first.df);
    vdm_LManLoadModel(lman, model);
    EXPECT_EQ(vdm_LManError(lman), 0) << name;
    TempDir dir;
    const std::string out = dir.File("again.inp");
    vis_ModelWrite(model, 13, out.c_str());
    EXPECT_EQ(vis_ModelError(model), 0) << name;
    kittest::AbaDeck again;
    ASSERT_EQ(again.Open(out), 0) << name << "\n" << TempDir::Read(out);
    EXPECT_EQ(MeshText(again), MeshText(first)) << name;
    // Materials and sections come back as many; every step with as many
    // constrained nodes, forces and pressures.
    vis_Model* back = vis_ModelBegin();
    vdm_LMan* lman2 = vdm_LManBegin();
    vdm_LManSetObject(lman2, 6003, again.df);
    vdm_LManLoadModel(lman2, back);
    EXPECT_EQ(ModelCounts(back), ModelCounts(model)) << name << "\n" << TempDir::Read(out);
    SmExpectSetsAndMaterialsKept(model, back, name);
    // The restraints and loads of every step come back with their values;
    // the force and face-pressure decks do carry theirs.
    const std::vector<std::string> cases = StepCases(model);
    EXPECT_EQ(StepCases(back), cases) << name << "\n" << TempDir::Read(out);
    std::string all;
    for (const std::string& step : cases) all += step;
    if (std::string(name) == "force_cquad4.inp")
      EXPECT_NE(all.find("conc t1 "), std::string::npos) << all;
    if (std::string(name) == "pload4_chexa20.inp")
      EXPECT_NE(all.find("face t2 "), std::string::npos) << all;
    vdm_LManEnd(lman2);
    vis_ModelDelete(back);
    vis_ModelEnd(back);
    vdm_LManEnd(lman);
    vis_ModelDelete(model);
    vis_ModelEnd(model);
  }
}

namespace {

vis_MProp* AddMaterial(AbaWriterModel& m, int mid, int kind)
{
  vis_MProp* mat = vis_MPropBegin();
  vis_MPropDef(mat, kind);
  vis_MPropSetId(mat, mid);
  vsy_HashTableInsert(m.Table(2310), mid, mat);
  return mat;
}

}  // namespace

TEST(ABAFwtMaterials, TemperatureTablesDensityAndInitialTemperatures)
{
  AbaWriterModel m(3, 1);
  m.Elem(1, 2, 0, {1, 2, 3}, 1, 1);
  vis_EPropSetValuei(m.Prop(1, 1), 0, 1);
  vis_MProp* steel = AddMaterial(m, 1, 0);
  vis_MPropSetValued(steel, 1, 210000.0);
  vis_MPropSetValued(steel, 2, 0.3);
  vis_MPropSetValued(steel, 0, 0.0);  // a density of 0 writes nothing
  vis_MPropSetValued(steel, 6, 20.0);
  // Young's modulus tabulated at 20 and 100 degrees, a constant ratio.
  vis_MProp* hot = AddMaterial(m, 2, 0);
  vis_TCurve* curve = vis_TCurveBegin();
  vis_TCurveDef(curve, 0, 1);
  const double t[2] = {20.0, 100.0}, e[2] = {200000.0, 180000.0};
  vis_TCurveSetPWLineardv(curve, 2, t, e);
  vsy_HashTableInsert(m.Table(2560), 5, curve);
  vis_MPropSetValueId(hot, 1, 5);
  vis_MPropSetValued(hot, 2, 0.25);
  vis_MPropSetValued(hot, 0, 7.8e-9);
  // Only a film coefficient: left out; with a conductivity too: written.
  vis_MPropSetValued(AddMaterial(m, 3, 0), 21, 10.0);
  vis_MProp* film = AddMaterial(m, 4, 0);
  vis_MPropSetValued(film, 21, 10.0);
  vis_MPropSetValued(film, 19, 45.0);
  const std::string deck = m.Write();
  EXPECT_EQ(Section(deck, "**         Material properties"),
            "**         Material properties\n"
            "*MATERIAL, NAME=MID1\n*ELASTIC, TYPE=ISOTROPIC\n2.1E+5, .3, \n"
            "*MATERIAL, NAME=MID2\n*ELASTIC, TYPE=ISOTROPIC\n2.0E+5, .25, 20.\n1.8E+5, .25, 100.\n"
            "*DENSITY\n7.8E-9, \n"
            "*MATERIAL, NAME=MID4\n*CONDUCTIVITY, TYPE=ISO\n45., \n");
  // Every node of the one element has 20 degrees: one line for all nodes.
  EXPECT_EQ(Section(deck, "**         Initial Temperatures"),
            "**         Initial Temperatures\n*INITIAL CONDITIONS, TYPE=TEMPERATURE\nNALL, 20.\n");
}

// The merge of material values, for every combination of a constant, a
// curve and an unset value in each of three places, against the curves
// evaluated on their own: one point per temperature of the union of the
// curves' points (the constant's one point when there is no curve), each
// component the value there.
TEST(ABAFwtMaterials, MergeIsTheUnionOfTheCurvesEvaluatedThere)
{
  struct Source {
    int type, id;
    std::vector<double> t, v, constant;
  } sources[3] = {
      {1, 11, {20, 100}, {2e5, 1.8e5}, {2.1e5}},
      {7, 12, {-10, 50, 100}, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {0.5, 1.5, 2.5}},
      {2, 13, {0, 300}, {0.3, 0.36}, {0.28}},
  };
  vsy_HashTable* curves = vsy_HashTableBegin();
  for (const Source& s : sources) {
    vis_TCurve* c = vis_TCurveBegin();
    vis_TCurveDef(c, 0, int(s.constant.size()));
    vis_TCurveSetPWLineardv(c, int(s.t.size()), s.t.data(), s.v.data());
    vsy_HashTableInsert(curves, s.id, c);
  }
  vis_ABAFwt* w = vis_ABAFwtBegin();
  ASSERT_NE(w, nullptr);
  w->tcurves = curves;
  vis_TCurve* target = vis_TCurveBegin();
  const int types[3] = {1, 7, 2};
  for (int combo = 0; combo < 27; ++combo) {
    // Per place: 0 constant, 1 curve, 2 unset.
    const int how[3] = {combo % 3, combo / 3 % 3, combo / 9};
    vis_MProp* m = vis_MPropBegin();
    vis_MPropDef(m, 2);
    std::set<double> temps;
    int unset = 0;
    for (int k = 0; k < 3; ++k) {
      const Source& s = sources[k];
      if (how[k] == 0) vis_MPropSetValuedv(m, s.type, s.constant.data());
      if (how[k] == 1) vis_MPropSetValueId(m, s.type, s.id);
      if (how[k] == 1) temps.insert(s.t.begin(), s.t.end());
      unset += how[k] == 2;
    }
    if (temps.empty()) temps.insert(0.0);
    SCOPED_TRACE("places " + std::to_string(how[0]) + std::to_string(how[1]) +
                 std::to_string(how[2]));
    EXPECT_EQ(vis_ABAFwtMergeMatValues(w, m, 3, types, target), unset);
    int npts = 0, ctype = -1, nval = 0;
    vis_TCurveNumPoints(target, &npts);
    vis_TCurveInq(target, &ctype, &nval);
    EXPECT_EQ(nval, 5);
    ASSERT_EQ(npts, int(temps.size()));
    int k = 1;
    for (double t : temps) {
      double at = 0.0;
      std::vector<double> got(5, 0.0), want;
      vis_TCurveIndepdv(target, 1, &k, &at);
      vis_TCurveDepdv(target, 1, &k, got.data());
      EXPECT_EQ(at, t) << k;
      for (int type : types) {
        const std::vector<double> v = SmValueAt(curves, m, type, t);
        want.insert(want.end(), v.begin(), v.end());
      }
      for (size_t j = 0; j < 5; ++j)
        EXPECT_NEAR(got[j], want[j], 1e-12 * std::max(1.0, std::fabs(want[j])))
            << "point " << k << " component " << j;
      ++k;
    }
    vis_MPropEnd(m);
  }
  vis_TCurveEnd(target);
  vis_ABAFwtEnd(w);
  vsy_HashTableInitIter(curves);
  int key = 0;
  void* c = nullptr;
  for (vsy_HashTableNextIter(curves, &key, &c); c; vsy_HashTableNextIter(curves, &key, &c))
    vis_TCurveEnd(static_cast<vis_TCurve*>(c));
  vsy_HashTableEnd(curves);
}

// Curves that cannot give a table: an id the curve table does not hold (or
// no curve table at all) counts as not set; a curve of another width too;
// a one-point curve is a table of one line, which ends in an empty field.
TEST(ABAFwtMaterials, MissingNarrowAndOnePointCurves)
{
  for (bool table : {true, false}) {
    AbaWriterModel m(3, 1);
    m.Elem(1, 2, 0, {1, 2, 3}, 1, 1);
    if (table) {
      vis_TCurve* one = vis_TCurveBegin();
      vis_TCurveDef(one, 0, 1);
      const double t = 50.0, e = 7e4;
      vis_TCurveSetPWLineardv(one, 1, &t, &e);
      vsy_HashTableInsert(m.Table(2560), 5, one);
      vis_TCurve* wide = vis_TCurveBegin();
      vis_TCurveDef(wide, 0, 2);
      const double tw[2] = {0, 10}, vw[4] = {1, 2, 3, 4};
      vis_TCurveSetPWLineardv(wide, 2, tw, vw);
      vsy_HashTableInsert(m.Table(2560), 6, wide);
    }
    vis_MProp* missing = AddMaterial(m, 1, 0);
    vis_MPropSetValueId(missing, 1, 99);
    vis_MPropSetValued(missing, 2, 0.3);
    vis_MProp* single = AddMaterial(m, 2, 0);
    vis_MPropSetValueId(single, 1, 5);
    vis_MPropSetValued(single, 2, 0.33);
    vis_MPropSetValueId(AddMaterial(m, 3, 0), 19, 6);
    EXPECT_EQ(Section(m.Write(), "**         Material properties"),
              std::string("**         Material properties\n"
                          "*MATERIAL, NAME=MID1\n*ELASTIC, TYPE=ISOTROPIC\n0., .3, \n"
                          "*MATERIAL, NAME=MID2\n*ELASTIC, TYPE=ISOTROPIC\n") +
                  (table ? "70000., .33, \n" : "0., .33, \n") + "*MATERIAL, NAME=MID3\n")
        << "curve table " << table;
  }
}

namespace {

vis_TCurve* SmCurve(AbaWriterModel& m, int id, int nval, std::vector<double> t,
                    std::vector<double> v)
{
  vis_TCurve* c = vis_TCurveBegin();
  vis_TCurveDef(c, 0, nval);
  vis_TCurveSetPWLineardv(c, int(t.size()), t.data(), v.data());
  vsy_HashTableInsert(m.Table(2560), id, c);
  return c;
}

// A deck written from model and read back through the input-deck library
// into a model of its own.
struct SmReadBack {
  kittest::AbaDeck deck;
  vis_Model* model = vis_ModelBegin();
  vdm_LMan* lman = vdm_LManBegin();
  std::string text;
  int code = -1;
  explicit SmReadBack(vis_Model* from)
  {
    TempDir dir;
    const std::string path = dir.File("back.inp");
    vis_ModelWrite(from, 13, path.c_str());
    text = TempDir::Read(path);
    code = vis_ModelError(from);
    if (code == 0) code = deck.Open(path);
    if (code != 0) return;
    vdm_LManSetObject(lman, 6003, deck.df);
    vdm_LManLoadModel(lman, model);
    code = vdm_LManError(lman);
  }
  ~SmReadBack()
  {
    vdm_LManEnd(lman);
    vis_ModelDelete(model);
    vis_ModelEnd(model);
  }
  SmReadBack(const SmReadBack&) = delete;
  SmReadBack& operator=(const SmReadBack&) = delete;
};

}  // namespace

// Sets, surfaces, couplings and materials with temperature tables, written
// and read back through the input-deck library: the same members, the same
// values at each temperature.
TEST(ABAFwtReadBack, SetsCouplingsAndMaterialsReadBackWithValues)
{
  AbaWriterModel m(12, 4);
  for (int i = 1; i <= 12; ++i) {
    vis_ConnectSetNodeAssoc(m.c, 10, i, 100 + i);
    const double x[3] = {double(i % 2), double(i / 2 % 2), double(i / 4)};
    vis_ConnectSetCoordsdv(m.c, i, x);
  }
  m.Elem(1, 7, 0, {1, 2, 4, 3, 5, 6, 8, 7}, 1, 1);
  m.Elem(2, 3, 0, {5, 6, 8, 7}, 2, 2);
  m.Elem(3, 0, 5, {9, 1, 2, 3, 4}, 10, 0);
  m.Elem(4, 0, 3, {10, 5, 6}, 10, 4);
  vis_ConnectSetElemAssoc(m.c, 12, 4, 1);
  for (int e = 1; e <= 4; ++e) vis_ConnectSetElemAssoc(m.c, 10, e, 10 * e);
  vis_EPropSetValuei(m.Prop(1, 1), 0, 1);
  vis_EProp* shell = m.Prop(2, 2);
  vis_EPropSetValuei(shell, 0, 2);
  vis_EPropSetValued(shell, 7, 0.5);
  vis_EProp* dist = m.Prop(4, 10);
  vis_EPropSetValuei(dist, 83, 2);
  const int dofs[2] = {7, 7};
  vis_EPropSetValueiv(dist, 86, dofs);
  m.Set(2113, 1, "ends.a", {1, 8, 12});
  vis_IdTranSetType(m.Set(2113, 2, "pts", {11, 12}), 14);
  m.Set(2114, 3, "pair", {1, 2});
  m.Set(2116, 4, "top", {1, 1}, 3, {2, 5});
  m.Set(2116, 5, "rim", {2}, 2, {3});
  // Isotropic: moduli and ratios on different temperatures, a constant
  // expansion, tabulated conductivity and specific heat, a density.
  vis_MProp* iso = AddMaterial(m, 1, 0);
  SmCurve(m, 1, 1, {20, 100, 300}, {2e5, 1.9e5, 1.5e5});
  SmCurve(m, 2, 1, {20, 200}, {0.3, 0.32});
  SmCurve(m, 3, 1, {0, 500}, {45, 30});
  SmCurve(m, 4, 1, {-50, 20, 400}, {420, 460, 560});
  vis_MPropSetValueId(iso, 1, 1);
  vis_MPropSetValueId(iso, 2, 2);
  vis_MPropSetValued(iso, 4, 1.2e-5);
  vis_MPropSetValueId(iso, 19, 3);
  vis_MPropSetValued(iso, 0, 7.85e-9);
  vis_MPropSetValueId(iso, 20, 4);
  // Orthotropic: engineering constants with tabulated ratios.
  vis_MProp* ortho = AddMaterial(m, 2, 2);
  const double e123[3] = {1.4e5, 9e3, 9.5e3}, g123[3] = {5e3, 3e3, 4.5e3};
  const double alpha[3] = {-1e-6, 2.5e-5, 2.7e-5}, k123[3] = {5, 0.6, 0.7};
  vis_MPropSetValuedv(ortho, 7, e123);
  SmCurve(m, 5, 3, {20, 120}, {0.3, 0.45, 0.31, 0.28, 0.44, 0.29});
  vis_MPropSetValueId(ortho, 8, 5);
  vis_MPropSetValuedv(ortho, 9, g123);
  vis_MPropSetValuedv(ortho, 10, alpha);
  vis_MPropSetValuedv(ortho, 25, k123);
  // Anisotropic: 21 moduli, six expansion coefficients and six
  // conductivities, every component its own value.
  vis_MProp* aniso = AddMaterial(m, 3, 3);
  std::vector<double> c21(21), a6(6), k6(6);
  for (int k = 0; k < 21; ++k) c21[size_t(k)] = 1000.0 + k;
  for (int k = 0; k < 6; ++k) a6[size_t(k)] = 1e-6 * (k + 1), k6[size_t(k)] = 10.0 + k;
  vis_MPropSetValuedv(aniso, 11, c21.data());
  vis_MPropSetValuedv(aniso, 12, a6.data());
  vis_MPropSetValuedv(aniso, 26, k6.data());
  m.Attach();

  SmReadBack back(m.model);
  ASSERT_EQ(back.code, 0) << back.text;
  const std::map<std::string, std::string> sets = SmSets(back.model);
  for (const auto& [name, members] :
       std::vector<std::pair<std::string, std::string>>{{"2113 ENDS_A", " 101 108 112"},
                                                        {"2113 PTS", " 111 112"},
                                                        {"2114 PAIR", " 10 20"},
                                                        {"2116 TOP", " 10/2 10/5"},
                                                        {"2116 RIM", " 20/3"}}) {
    const auto it = sets.find(name);
    std::string all;
    for (const auto& [k, v] : sets) all += k + ":" + v + "\n";
    ASSERT_NE(it, sets.end()) << name << "\n" << all;
    EXPECT_EQ(it->second, members) << name;
  }
  // The library keeps the node-based surface as a surface (the model's
  // load of the library's sets keeps only their members).
  bool surface = false;
  vsy_HashTableInitIter(back.deck.lib->nsets);
  int key = 0;
  void* object = nullptr;
  for (vsy_HashTableNextIter(back.deck.lib->nsets, &key, &object); object;
       vsy_HashTableNextIter(back.deck.lib->nsets, &key, &object)) {
    char name[256] = "";
    int type = 0;
    vis_IdTranGetName(static_cast<vis_IdTran*>(object), name);
    vis_IdTranGetType(static_cast<vis_IdTran*>(object), &type);
    if (std::string(name) == "PTS") surface = type == 14;
  }
  EXPECT_TRUE(surface);
  EXPECT_EQ(SmCouplings(back.model), SmCouplings(m.model)) << back.text;
  EXPECT_EQ(SmMaterials(back.model), SmMaterials(m.model)) << back.text;
  // Written again from what was read, the couplings (their freedoms from
  // the library's per-node flags) and the materials are the same text.
  SmReadBack again(back.model);
  ASSERT_EQ(again.code, 0) << again.text;
  for (const char* section : {"**         Distributing couplings", "**         Kinematic couplings",
                              "**         Material properties"})
    EXPECT_EQ(Section(again.text, section), Section(back.text, section));
}

// Elements the model gives no property, of two section forms and two materials under one
// property id, among thousands of others that have their property: each form and material
// gets a set of its own that lists exactly its elements, by their ids and in their order,
// with its made-up section, and the notice counts the sections.
TEST(ABAFwtProperties, MadeUpSectionsListTheElementsOfEachFormAndMaterial)
{
  constexpr int kElems = 9001;
  AbaWriterModel m(4, kElems);
  std::map<std::string, std::vector<int>> want;  // set -> the ids of its elements
  for (int e = 1; e <= kElems; ++e) {
    const int id = 100000 + e;
    if (e % 3 == 0) {
      m.Elem(e, 3, 0, {1, 2, 3, 4}, 2, 1);
      want["PID1_MID0_F3"].push_back(id);
    } else if (e % 3 == 1) {
      m.Elem(e, 1, 0, {1, 2}, 5, 1);
      const int mid = e < 5000 ? 0 : 3;
      vis_ConnectSetElemAssoc(m.c, 1, e, mid);
      want[mid ? "PID1_MID3_F6" : "PID1_MID0_F6"].push_back(id);
    } else {
      m.Elem(e, 3, 0, {1, 2, 3, 4}, 2, 2);
    }
    vis_ConnectSetElemAssoc(m.c, VIS_USERID, e, id);
  }
  vis_EPropSetValued(m.Prop(2, 2), 7, 0.5);
  ErrorRecorder errors;
  const std::string deck = m.Write();
  const std::map<std::string, std::string> card = {
      {"PID1_MID0_F3", "*SHELL SECTION, ELSET=PID1_MID0_F3, MATERIAL=MID0\n1.,\n"},
      {"PID1_MID0_F6", "*SOLID SECTION, ELSET=PID1_MID0_F6, MATERIAL=MID0\n1.,\n"},
      {"PID1_MID3_F6", "*SOLID SECTION, ELSET=PID1_MID3_F6, MATERIAL=MID3\n1.,\n"}};
  size_t previous = 0;
  for (const auto& [name, ids] : want) {
    const std::string head = "*ELSET, ELSET=" + name + "\n";
    const size_t at = deck.find(head);
    ASSERT_NE(at, std::string::npos) << name;
    EXPECT_GT(at, previous) << name << ": the sets follow their forms and materials";
    previous = at;
    std::vector<int> listed;
    size_t line = at + head.size();
    while (line < deck.size() && deck[line] != '*') {
      const size_t end = deck.find('\n', line);
      std::string text = deck.substr(line, end - line);
      for (char& c : text)
        if (c == ',') c = ' ';
      std::istringstream in(text);
      for (int id = 0; in >> id;) listed.push_back(id);
      line = end + 1;
    }
    EXPECT_EQ(listed, ids) << name;
    EXPECT_EQ(deck.compare(line, card.at(name).size(), card.at(name)), 0)
        << name << ": " << deck.substr(line, 120);
  }
  // The elements of property 2 have their own section alone.
  size_t sections = 0;
  for (size_t at = deck.find("ELSET=PID2"); at != std::string::npos;
       at = deck.find("ELSET=PID2", at + 1))
    sections += deck.compare(at - 9, 9, "SECTION, ") == 0;
  EXPECT_EQ(sections, 1u) << Section(deck, "**         Element properties");
  const Report notice{"vis_ABAFwtWriteModel", 0,
                      "3 section(s) made up with neutral values, for elements the model gives "
                      "no property: first id= 100003"};
  EXPECT_NE(std::find(errors.All().begin(), errors.All().end(), notice), errors.All().end());
}

TEST(ABAFwtProperties, SectionsOrientationsAndPerElementDefinitions)
{
  AbaWriterModel m(6, 6);
  m.Elem(1, 7, 0, {1, 2, 3, 4, 5, 6, 1, 2}, 1, 1);
  m.Elem(2, 7, 0, {1, 2, 3, 4, 5, 6, 1, 2}, 1, 2);
  m.Elem(3, 3, 0, {1, 2, 3, 4}, 2, 3);
  m.Elem(4, 1, 0, {1, 2}, 5, 4);
  m.Elem(5, 1, 0, {1, 2}, 7, 5);
  m.Elem(6, 1, 0, {3, 4}, 7, 5);
  for (int pid : {1, 2}) {
    vis_EProp* solid = m.Prop(pid, 1);
    vis_EPropSetValuei(solid, 0, 7);
    vis_EPropSetValuei(solid, 5, 4);
  }
  vis_EProp* shell = m.Prop(3, 2);
  vis_EPropSetValuei(shell, 0, 7);
  vis_EPropSetValuei(shell, 5, -9);
  vis_EPropSetValued(shell, 7, 0.25);
  vis_EPropSetValued(m.Prop(4, 5), 14, 2.5);
  vis_EProp* gap = m.Prop(5, 7);
  vis_EPropSetValued(gap, 39, 0.2);
  vis_EPropSetValued(gap, 40, 0.2);
  vis_CoordSys* cs = vis_CoordSysBegin();
  vis_CoordSysDef(cs, 1);
  vsy_HashTableInsert(m.Table(2100), 4, cs);
  const std::string deck = m.Write();
  EXPECT_EQ(Section(deck, "**         Element properties"),
            "**         Element properties\n"
            "*ORIENTATION, NAME=MCID4\n1., 0., 0., 0., 1., 0.\n1, 0.\n"
            "*SOLID SECTION, ELSET=PID1, MATERIAL=MID7, ORIENTATION=MCID4\n"
            "*SOLID SECTION, ELSET=PID2, MATERIAL=MID7, ORIENTATION=MCID4\n"
            "*ORIENTATION, NAME=MCID_FIRSTEDGE, DEFINITION=OFFSET TO NODES\n2, 3\n3, 0.\n"
            "*SHELL SECTION, ELSET=PID3, MATERIAL=MID7, ORIENTATION=MCID_FIRSTEDGE\n.25\n"
            "*SOLID SECTION, ELSET=PID4, MATERIAL=MID0\n2.5,\n"
            "*GAP, ELSET=PID5_ID5\n0., 1., 0., 0., 1.,\n"
            "*SURFACE BEHAVIOR, PRESSURE-OVERCLOSURE=HARD\n*FRICTION\n.2,\n"
            "*GAP, ELSET=PID5_ID6\n0., 1., 0., 0., 1.,\n"
            "*SURFACE BEHAVIOR, PRESSURE-OVERCLOSURE=HARD\n*FRICTION\n.2,\n");
  {
    // Ten springs of one property and system: one *SPRING block; a heat
    // transfer shell's data line carries the 1.
    AbaWriterModel s(11, 11);
    for (int e = 1; e <= 10; ++e) s.Elem(e, 1, 0, {e, e + 1}, 9, 1);
    vis_EProp* spring = s.Prop(1, 9);
    vis_EPropSetValuei(spring, 49, 1);
    vis_EPropSetValuei(spring, 50, 1);
    vis_EPropSetValued(spring, 47, 1000.0);
    s.Elem(11, 2, 0, {1, 2, 3}, 2, 2);
    vis_EPropSetValued(s.Prop(2, 2), 7, 0.5);
    vis_SPropSetValuei(s.Step(1), 0, 2);
    EXPECT_EQ(Section(s.Write(), "**         Element properties"),
              "**         Element properties\n*SHELL SECTION, ELSET=PID2, MATERIAL=MID0\n.5,1\n"
              "*SPRING, ELSET=PID1_CID0\n1,1\n1000.,\n");
  }
}

// What the sections leave open: a system type without an orientation form,
// a beam shape without a section form, a spring without its degrees of
// freedom, a tied pair without its own adjust distance and a co-simulation
// without a slave side.
TEST(ABAFwtProperties, DecisionsTheSectionsLeaveOpen)
{
  struct Row {
    const char* name;
    void (*build)(AbaWriterModel& m);
    const char* from;
    const char* want;
  };
  const Row rows[] = {
      {"systems of types 4 to 6 write no orientation and are not named",
       [](AbaWriterModel& m) {
         m.Elem(1, 7, 0, {1, 2, 3, 4, 5, 6, 7, 8}, 1, 1);
         m.Elem(2, 3, 0, {1, 2, 3, 4}, 2, 2);
         m.Elem(3, 1, 0, {1, 2}, 9, 3);
         vis_ConnectSetElemAssoc(m.c, 4, 3, 6);
         vis_EPropSetValuei(m.Prop(1, 1), 5, 4);
         vis_EPropSetValuei(m.Prop(2, 2), 5, 5);
         vis_EProp* spring = m.Prop(3, 9);
         vis_EPropSetValuei(spring, 49, 1);
         vis_EPropSetValuei(spring, 50, 2);
         for (int id : {4, 5, 6}) AddSystem(m, id, id);
       },
       "**         Element properties",
       "**         Element properties\n*SOLID SECTION, ELSET=PID1, MATERIAL=MID0\n"
       "*SHELL SECTION, ELSET=PID2, MATERIAL=MID0\n0.\n"
       "*SPRING, ELSET=PID3_CID6\n1,2\n0.,\n"},
      {"a beam shape without a section form writes its section properties (and the normal of "
       "the default axis, the beam having no orientation of the model)",
       [](AbaWriterModel& m) {
         m.Elem(1, 1, 0, {1, 2}, 4, 1);
         vis_EProp* beam = m.Prop(1, 4);
         vis_EPropSetValuei(beam, 0, 1);
         vis_EPropSetValuei(beam, 81, 3);
         for (int type = 14; type <= 18; ++type) vis_EPropSetValued(beam, type, type - 13.0);
         vis_MProp* mat = vis_MPropBegin();
         vis_MPropDef(mat, 0);
         vis_MPropSetValued(mat, 1, 100.0);
         vis_MPropSetValued(mat, 2, 0.25);
         vsy_HashTableInsert(m.Table(2310), 1, mat);
       },
       "**         Element properties",
       "**         Element properties\n*BEAM GENERAL SECTION, ELSET=PID1\n1., 2., 4., 3., 5.\n"
       ".5773, .5773, .5773\n100., 40., 0.\n*NORMAL, TYPE=ELEMENT\n1,1, 0., 1., 0.\n"
       "1,2, 0., 1., 0.\n"},
      {"a spring without both degrees of freedom writes no spring",
       [](AbaWriterModel& m) {
         m.Elem(1, 1, 0, {1, 2}, 9, 1);
         m.Elem(2, 1, 0, {2, 3}, 9, 2);
         vis_ConnectSetElemAssoc(m.c, 4, 1, 3);
         vis_EProp* one = m.Prop(1, 9);
         vis_EPropSetValuei(one, 49, 1);
         vis_EPropSetValued(one, 47, 5.0);
         vis_EPropSetValued(m.Prop(2, 9), 47, 5.0);
         AddSystem(m, 3, 1);
       },
       "**         Element properties", "**         Element properties\n"},
      {"a tied pair without its own adjust distance keeps its surfaces",
       [](AbaWriterModel& m) {
         m.Elem(1, 4, 0, {1, 2, 3, 4}, 1, 1);
         vis_CPair* c = m.Pair(1, 3, 0);
         vis_CPairSetMaster(c, 1, 1);
         vis_CPairSetValuei(c, 0, 9);
         vis_EPropSetValuei(m.Prop(9, 1), 136, 1);
       },
       "*CONTACT PAIR",
       "*CONTACT PAIR, TIED, ADJUST=0., INTERACTION=CPAIR1\nMASTER1, MASTER1\n"
       "*SURFACE INTERACTION, NAME=CPAIR1\n*SURFACE BEHAVIOR, PRESSURE-OVERCLOSURE=HARD\n"},
      {"a co-simulation without a slave side exchanges over its master",
       [](AbaWriterModel& m) {
         m.Elem(1, 3, 0, {1, 2, 3, 4}, 2, 1);
         vis_CPair* c = m.Pair(4, 3, 0);
         vis_CPairSetType(c, 2);
         vis_CPairSetMaster(c, 1, 1);
       },
       "**         Contact pair",
       "**         Contact pair, Co-simulation and Tie\n*SURFACE, TYPE=ELEMENT, NAME=MASTER4\n"
       "1,SPOS\n*CO-SIMULATION,EXPORT\nMASTER4, U\n*CO-SIMULATION,IMPORT\nMASTER4, CF\n"},
  };
  for (const Row& row : rows) {
    AbaWriterModel m(8, 3);
    row.build(m);
    const std::string deck = m.Write();
    EXPECT_EQ(Section(deck, row.from), row.want) << row.name << "\n" << deck;
  }
}

// Beam normals are unit vectors across the beam axis (and across the
// element's orientation vector); gap directions are unit vectors along the
// gap's nodes or its system's x axis, (1, 0, 0) without the system.
TEST(ABAFwtProperties, BeamNormalsAndGapDirectionsAreUnitVectors)
{
  AbaWriterModel m(10, 8);
  const double x[10][3] = {{0, 0, 0},   {3, 4, 0}, {1, 1, 1},  {1, 1, 5},   {-2, 0.5, 7},
                           {4, -3, 12}, {0, 0, 0}, {2, -1, 2}, {0.1, 0, 0}, {0.1, 1e-13, 0}};
  for (int i = 1; i <= 10; ++i) vis_ConnectSetCoordsdv(m.c, i, x[i - 1]);
  // Beams 1 to 4 (one of three nodes); gaps 5 to 8, two of them in systems.
  m.Elem(1, 1, 0, {1, 2}, 4, 1);
  m.Elem(2, 1, 0, {3, 4}, 4, 1);
  m.Elem(3, 1, 3, {5, 6, 2}, 4, 1);
  m.Elem(4, 1, 0, {9, 10}, 4, 1);
  m.Elem(5, 1, 0, {7, 8}, 7, 2);
  m.Elem(6, 1, 0, {2, 6}, 7, 2);
  m.Elem(7, 1, 0, {1, 2}, 7, 3);
  m.Elem(8, 1, 0, {3, 4}, 7, 4);
  for (int e = 1; e <= 4; ++e) vis_ConnectSetElemAssoc(m.c, 4, e, -2);
  vis_ConnectSetElemAssoc(m.c, 4, 7, 5);
  vis_ConnectSetElemAssoc(m.c, 4, 8, 6);
  for (int e = 5; e <= 8; ++e) vis_ConnectSetElemAssoc(m.c, 10, e, 100 + e);
  m.Prop(1, 4);
  for (int pid : {2, 3, 4}) m.Prop(pid, 7);
  vis_CoordSys* rotated = AddSystem(m, 5, 1);
  const double origin[3] = {1, 2, 3}, xaxis[3] = {1, 2, 2}, xy[3] = {0, 1, 0};
  vis_CoordSysSetOriginVectorsdv(rotated, origin, xaxis, xy);
  m.Attach();
  void* gridfun = nullptr;
  vis_ModelGetObject(m.model, 2070, &gridfun);
  vis_ElemDat* orient = vis_ElemDatBegin();
  vis_ElemDatPre(orient, 4);
  vis_ElemDatDef(orient, 8, 4, 0, 1);
  vis_ElemDatSetObject(orient, 2070, gridfun);
  const double v[4][3] = {{0, 0, 1}, {1, 0, 0}, {0.3, -0.2, 0.9}, {0, 0, 2}};
  for (int e = 1; e <= 4; ++e) vis_ElemDatSetDatadv(orient, e, 0, v[e - 1]);
  vsy_HashTableInsert(m.Table(2540), 28, orient);
  const std::string deck = m.Write();

  auto unit = [](const std::vector<double>& d) {
    return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  };
  auto dot = [](const std::vector<double>& a, const double* b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
  };
  const std::vector<std::string> lines = DeckLines(Section(deck, "*NORMAL, TYPE=ELEMENT"));
  const int beamNodes[4][3] = {{1, 2, 0}, {3, 4, 0}, {5, 6, 2}, {9, 10, 0}};
  size_t next = 1;
  for (int e = 1; e <= 4; ++e) {
    const int* nodes = beamNodes[e - 1];
    const double* a = x[nodes[0] - 1];
    const double* b = x[nodes[1] - 1];
    const double axis[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    for (int k = 0; k < 3 && nodes[k]; ++k, ++next) {
      ASSERT_LT(next, lines.size()) << deck;
      EXPECT_EQ(lines[next].substr(0, lines[next].find(',', lines[next].find(',') + 1)),
                std::to_string(e) + "," + std::to_string(nodes[k]))
          << lines[next];
      const std::vector<double> n = DeckReals(lines[next], 2);
      ASSERT_EQ(n.size(), 3u) << lines[next];
      EXPECT_NEAR(unit(n), 1.0, 1e-9) << lines[next];
      EXPECT_NEAR(dot(n, axis), 0.0, 1e-9) << lines[next];
      EXPECT_NEAR(dot(n, v[e - 1]), 0.0, 1e-9) << lines[next];
    }
  }
  EXPECT_EQ(next, lines.size()) << deck;

  // Gap data lines: clearance, direction, 1.
  auto along = [&](int i, int j) {
    const double d[3] = {x[j - 1][0] - x[i - 1][0], x[j - 1][1] - x[i - 1][1],
                         x[j - 1][2] - x[i - 1][2]};
    const double l = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    return std::vector<double>{d[0] / l, d[1] / l, d[2] / l};
  };
  const struct {
    const char* keyword;
    std::vector<double> d;
  } gaps[] = {{"*GAP, ELSET=PID2_ID105\n", along(7, 8)},
              {"*GAP, ELSET=PID2_ID106\n", along(2, 6)},
              {"*GAP, ELSET=PID3_CID5\n", {1 / 3.0, 2 / 3.0, 2 / 3.0}},
              {"*GAP, ELSET=PID4_CID6\n", {1, 0, 0}}};
  for (const auto& g : gaps) {
    const size_t at = deck.find(g.keyword);
    ASSERT_NE(at, std::string::npos) << g.keyword << deck;
    const size_t from = at + std::strlen(g.keyword);
    const std::vector<double> line = DeckReals(deck.substr(from, deck.find('\n', from) - from), 0);
    ASSERT_EQ(line.size(), 5u) << g.keyword;
    const std::vector<double> d(line.begin() + 1, line.begin() + 4);
    EXPECT_NEAR(unit(d), 1.0, 1e-9) << g.keyword;
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(d[size_t(k)], g.d[size_t(k)], 1e-9) << g.keyword << k;
    EXPECT_EQ(line[4], 1.0);
  }
}

TEST(ABAFwtCases, BoundaryConditionsAndLoadsPerStep)
{
  AbaWriterModel m(4, 1);
  m.Elem(1, 3, 0, {1, 2, 3, 4}, 2, 1);
  vis_RCase* r = vis_RCaseBegin();
  const double zero[2] = {0, 0}, half[2] = {0.5, 0};
  for (int tag : {1, 2, 3}) vis_RCaseSetSPCdv(r, 1, tag, 1, zero, 0);
  for (int tag : {1, 2, 4}) vis_RCaseSetSPCdv(r, 2, tag, 1, zero, 0);
  vis_RCaseSetSPCdv(r, 3, 7, 2, zero, 0);
  vis_RCaseSetSPCdv(r, 4, 1, 2, half, 0);
  vsy_HashTableInsert(m.Table(2330), 3, r);
  m.Attach();
  vis_LCase* l = m.LoadCase();
  const double p5[4] = {5, 5, 5, 5};
  vis_LCaseSetDistdv(l, 3, 1, 1, 2, p5);
  const double g[3] = {0, 0, -9.81}, none[3] = {0, 0, 0};
  vis_LCaseSetAcceldv(l, g, none, none, none);
  const double temps[1] = {20.0};
  for (int i = 1; i <= 4; ++i) vis_LCaseSetConcdv(l, i, 4, temps);
  vsy_HashTableInsert(m.Table(2320), 8, l);
  // Step 1 restrained and loaded; steps 2 and 3 without either.
  vis_SProp* s1 = m.Step(1);
  vis_SPropSetValuei(s1, 8, 3);
  vis_SPropSetValuei(s1, 2, 1);
  vis_SPropSetValuei(s1, 3, 8);
  m.Step(1);
  m.Step(1);
  const std::string deck = m.Write();
  const std::string steps = deck.substr(deck.find("**         Steps"));
  EXPECT_EQ(steps,
            "**         Steps\n*STEP\n*STATIC\n*BOUNDARY, OP=NEW\n"
            "1, 1, 3\n2, 1,\n2, 2,\n2, 4,\n3,11,\n4, 1,, .5\n"
            "*TEMPERATURE, OP=NEW\nNALL, 20.\n"
            "*DLOAD, OP=NEW\n**         Distributed face pressure\n1,P, -5.\n"
            ", GRAV, 9.81, 0., 0., -1.\n*END STEP\n"
            "*STEP\n*STATIC\n*BOUNDARY, OP=NEW\n*TEMPERATURE, OP=NEW\n*DLOAD, OP=NEW\n*END STEP\n"
            "*STEP\n*STATIC\n*BOUNDARY, OP=NEW\n*END STEP\n");
}

TEST(ABAFwtCases, HeatLoadsInitialConditionsAndRotation)
{
  AbaWriterModel m(3, 1);
  m.Elem(1, 4, 0, {1, 2, 3, 1}, 1, 1);
  m.Attach();
  vis_LCase* l = m.LoadCase();
  const double t[1] = {30.0}, q[1] = {2.0}, film[6] = {300, 10, 300, 10, 300, 10};
  vis_LCaseSetConcdv(l, 2, 4, t);
  vis_LCaseSetConcdv(l, 3, 3, q);
  vis_LCaseSetDistdv(l, 3, 1, 4, 6, film);
  vsy_HashTableInsert(m.Table(2320), 1, l);
  vis_LCase* spin = vis_LCaseBegin();
  const double none[3] = {0, 0, 0}, w[3] = {0, 0, 2};
  vis_LCaseSetAcceldv(spin, none, none, w, none);
  vsy_HashTableInsert(m.Table(2320), 2, spin);
  vis_ICase* ic = vis_ICaseBegin();
  const int tag7[1] = {7}, tag2[1] = {2};
  const double t0[1] = {15.0}, v0[1] = {-1.5};
  vis_ICaseSetSPVdv(ic, 1, 1, 1, tag7, t0);
  vis_ICaseSetSPVdv(ic, 2, 2, 1, tag2, v0);
  vsy_HashTableInsert(m.Table(2340), 4, ic);
  vis_SProp* s = m.Step(1);
  vis_SPropSetValuei(s, 0, 2);
  vis_SPropSetValuei(s, 2, 2);
  const int cases[2] = {1, 2};
  vis_SPropSetValueiv(s, 3, cases);
  const std::string deck = m.Write();
  // The only initial-condition case is taken without an id.
  EXPECT_EQ(Section(deck, "**         Initial Conditions"),
            "**         Initial Conditions\n*INITIAL CONDITIONS, TYPE=TEMPERATURE\n1, 15.\n"
            "*INITIAL CONDITIONS, TYPE=VELOCITY\n2,2, -1.5\n");
  // The set the centrifugal load names is model data: every property ELSET.
  EXPECT_EQ(Section(deck, "**         All elements set"),
            "**         All elements set\n*ELSET, ELSET=EALL\nPID1\n");
  EXPECT_NE(deck.find("*CFLUX, OP=NEW\n**         Heat source\n3,11, 2.\n"), std::string::npos)
      << deck;
  EXPECT_NE(deck.find("*DLOAD, OP=NEW\nEALL, CENTRIF, 4., 0., 0., 0., 0., 0., 1.\n"),
            std::string::npos)
      << deck;
  EXPECT_NE(deck.find("*FILM, OP=NEW\n**         Distributed face convection\n1,F3, 300., 10.\n"),
            std::string::npos)
      << deck;
  // A heat-transfer deck writes no *TEMPERATURE.
  EXPECT_EQ(deck.find("*TEMPERATURE"), std::string::npos);
}

TEST(ABAFwtCases, ContactPairsAndConstraints)
{
  AbaWriterModel m(8, 2);
  m.Elem(1, 4, 0, {1, 2, 3, 4}, 1, 1);
  m.Elem(2, 3, 0, {5, 6, 7, 8}, 2, 2);
  // Pair 1: master face 4 of the tetrahedron, slave nodes 5 (weight 0) and
  // 6, written both ways round; pair 2 a co-simulation over the shell.
  vis_CPair* c = m.Pair(1, 3, 1);
  vis_CPairSetMaster(c, 1, 4);
  vis_CPairSetSlaveNodedv(c, 5, 0.0);
  vis_CPairSetSlaveNodedv(c, 6, 0.5);
  vis_CPairSetValuei(c, 7, 1);
  vis_CPairSetValued(c, 1, 0.01);
  vis_CPair* co = m.Pair(2, 3, 3);
  vis_CPairSetType(co, 2);
  vis_CPairSetMaster(co, 2, 1);
  vis_CPairSetSlaveElem(co, 2, 1);
  // An equation of four terms and a TIE.
  vis_MCase* mc = vis_MCaseBegin();
  const int nodes[4] = {1, 2, 3, 4}, tags[4] = {1, 1, 2, 7};
  const double coefs[4] = {1.0, -1.0, 0.5, 2.0};
  vis_MCaseSetMPCdv(mc, 1, 4, nodes, tags, coefs, 0.0);
  const int tie[2] = {5, 6};
  vis_MCaseSetCon(mc, 2, 2, tie);
  vsy_HashTableInsert(m.Table(2550), 6, mc);
  vis_SProp* s = m.Step(1);
  vis_SPropSetValuei(s, 0, 2);
  vis_SPropSetValuei(s, 18, 6);
  const std::string deck = m.Write();
  EXPECT_EQ(Section(deck, "**         Contact pair"),
            "**         Contact pair, Co-simulation and Tie\n"
            "*SURFACE, TYPE=ELEMENT, NAME=MASTER1\n1,S3\n"
            "*SURFACE, TYPE=NODE, NAME=SLAVE1\n5, \n6, .5\n"
            "*CONTACT PAIR, ADJUST=.01, INTERACTION=CPAIR1\nSLAVE1, MASTER1\nMASTER1, SLAVE1\n"
            "*SURFACE INTERACTION, NAME=CPAIR1\n"
            "*SURFACE, TYPE=ELEMENT, NAME=MASTER2\n2,SPOS\n"
            "*SURFACE, TYPE=ELEMENT, NAME=SLAVE2\n2,SPOS\n"
            "*CO-SIMULATION,EXPORT\nSLAVE2, NT\n*CO-SIMULATION,IMPORT\nSLAVE2, HFL\n");
  EXPECT_EQ(Section(deck, "**         multi-point constraints"),
            "**         multi-point constraints\n*EQUATION\n4\n"
            "1, 1, 1.000000000E+00,2, 1,-1.000000000E+00,3, 2, 5.000000000E-01,\n"
            "4,11, 2.000000000E+00\n*MPC\nTIE, 5, 6\n");
}

TEST(ABAFwtCases, ShellEdgeFluxAndConvectionBecomeNodalLoads)
{
  // A unit edge (nodes 1 and 2) of a shell 0.1 thick: a flux of 3 gives 1.5
  // at each end; convection gives each end half of the edge's section.
  AbaWriterModel m(4, 1);
  m.Elem(1, 3, 0, {1, 2, 3, 4}, 2, 1);
  vis_EPropSetValued(m.Prop(1, 2), 7, 0.1);
  m.Attach();
  vis_LCase* l = m.LoadCase();
  const double flux[2] = {3, 3}, film[4] = {300, 10, 300, 10};
  vis_LCaseSetDistdv(l, 2, 1, 1, 5, flux);
  vis_LCaseSetDistdv(l, 2, 1, 1, 6, film);
  vsy_HashTableInsert(m.Table(2320), 1, l);
  vis_SProp* s = m.Step(1);
  vis_SPropSetValuei(s, 0, 2);
  vis_SPropSetValuei(s, 2, 1);
  vis_SPropSetValuei(s, 3, 1);
  const std::string deck = m.Write();
  EXPECT_NE(
      deck.find("*CFLUX, OP=NEW\n**         Distributed edge heat flux\n1,11, 1.5\n2,11, 1.5\n"
                "*CFILM, OP=NEW\n**         Distributed edge heat convection\n"
                "1, .05, 300., 10.\n2, .05, 300., 10.\n"),
      std::string::npos)
      << deck;
}

// A force at a node whose displacement system the model lacks is written as
// it stands; one in a system the model holds is written in its axes.
TEST(ABAFwtCases, ForcesInAMissingDisplacementSystemStayGlobal)
{
  AbaWriterModel m(2, 1);
  m.Elem(1, 1, 0, {1, 2}, 5, 1);
  vis_ConnectSetNodeAssoc(m.c, 4, 1, 9);
  vis_ConnectSetNodeAssoc(m.c, 4, 2, 3);
  vis_CoordSys* turned = AddSystem(m, 3, 1);
  const double origin[3] = {0, 0, 0}, xaxis[3] = {0, 1, 0}, xy[3] = {-1, 0, 0};
  vis_CoordSysSetOriginVectorsdv(turned, origin, xaxis, xy);
  vis_LCase* l = m.LoadCase();
  const double force[3] = {2, 0, 0}, moment[3] = {0, 0, 3};
  for (int i : {1, 2}) {
    vis_LCaseSetConcdv(l, i, 1, force);
    vis_LCaseSetConcdv(l, i, 2, moment);
  }
  vsy_HashTableInsert(m.Table(2320), 1, l);
  vis_SProp* s = m.Step(1);
  vis_SPropSetValuei(s, 2, 1);
  vis_SPropSetValuei(s, 3, 1);
  const std::string deck = m.Write();
  EXPECT_EQ(Section(deck, "**         Forces and moments"),
            "**         Forces and moments\n1, 1, 2.\n1, 6, 3.\n2, 2, -2.\n2, 6, 3.\n*END STEP\n")
      << deck;
}

// A face number beyond the element's faces (a load case made on a mesh of
// hexahedra, written with one of tetrahedra) is passed over; the element's
// own faces are written.
TEST(ABAFwtCases, FaceNumbersBeyondTheElementArePassedOver)
{
  AbaWriterModel hexes(8, 1);
  hexes.Elem(1, 7, 0, {1, 2, 3, 4, 5, 6, 7, 8}, 1, 1);
  vis_LCase* l = hexes.LoadCase();
  const double p[8] = {4, 4, 4, 4, 4, 4, 4, 4};
  vis_LCaseSetDistdv(l, 3, 1, 1, 2, p);
  vis_LCaseSetDistdv(l, 3, 1, 6, 2, p);
  vis_LCaseSetDistdv(l, 3, 1, 6, 5, p);
  AbaWriterModel m(8, 1);
  m.Elem(1, 4, 0, {1, 2, 3, 4}, 1, 1);
  vsy_HashTableInsert(m.Table(2320), 1, l);
  vis_SProp* s = m.Step(1);
  vis_SPropSetValuei(s, 2, 1);
  vis_SPropSetValuei(s, 3, 1);
  const std::string deck = m.Write();
  EXPECT_EQ(Section(deck, "**         Distributed face pressure"),
            "**         Distributed face pressure\n1,P1, 4.\n*DFLUX, OP=NEW\n")
      << deck;
  EXPECT_EQ(Section(deck, "**         Distributed face flux"),
            "**         Distributed face flux\n*END STEP\n")
      << deck;
}

// Three steps whose load cases switch the load kinds on and off: each load
// keyword appears in a step when that step has such loads or the step
// before wrote it (removing its loads), as a direct run of the rule says.
TEST(ABAFwtCases, LoadKeywordsFollowTheirFlagsFromStepToStep)
{
  enum { kForce, kSource, kEdgeFilm, kTemp, kPressure, kFlux, kFilm, kKinds };
  const char* const keywords[kKinds] = {"*CLOAD, OP=NEW",       "*CFLUX, OP=NEW", "*CFILM, OP=NEW",
                                        "*TEMPERATURE, OP=NEW", "*DLOAD, OP=NEW", "*DFLUX, OP=NEW",
                                        "*FILM, OP=NEW"};
  // The kinds of load case 1 to 4, and the cases of each step.
  const std::vector<std::vector<int>> kinds = {
      {kForce, kTemp, kPressure}, {kSource, kEdgeFilm, kFlux}, {kFilm, kForce}, {kEdgeFilm}};
  const std::vector<std::vector<int>> steps = {{1}, {2}, {3, 4}, {}, {}};
  AbaWriterModel m(4, 1);
  m.Elem(1, 3, 0, {1, 2, 3, 4}, 2, 1);
  vis_EPropSetValued(m.Prop(1, 2), 7, 0.1);
  for (size_t c = 0; c < kinds.size(); ++c) {
    vis_LCase* l = m.LoadCase();
    const double v3[3] = {1, 2, 3}, one[4] = {5, 5, 5, 5}, film[8] = {3, 4, 3, 4, 3, 4, 3, 4};
    for (int kind : kinds[c]) {
      if (kind == kForce) vis_LCaseSetConcdv(l, 2, 1, v3);
      if (kind == kSource) vis_LCaseSetConcdv(l, 3, 3, one);
      if (kind == kTemp)
        for (int i = 1; i <= 4; ++i) vis_LCaseSetConcdv(l, i, 4, one);
      if (kind == kEdgeFilm) vis_LCaseSetDistdv(l, 2, 1, 2, 6, film);
      if (kind == kPressure) vis_LCaseSetDistdv(l, 3, 1, 1, 2, one);
      if (kind == kFlux) vis_LCaseSetDistdv(l, 3, 1, 1, 5, one);
      if (kind == kFilm) vis_LCaseSetDistdv(l, 3, 1, 1, 6, film);
    }
    vsy_HashTableInsert(m.Table(2320), int(c) + 1, l);
  }
  for (const std::vector<int>& cases : steps) {
    vis_SProp* s = m.Step(1);
    vis_SPropSetValuei(s, 2, int(cases.size()));
    if (!cases.empty()) vis_SPropSetValueiv(s, 3, cases.data());
  }
  const std::string deck = m.Write();

  // The rule, run directly: a keyword is written when the step has its
  // loads or the previous writing of it had some.
  std::vector<std::string> want, got;
  bool flags[kKinds] = {};
  for (const std::vector<int>& cases : steps) {
    bool has[kKinds] = {};
    for (int c : cases)
      for (int kind : kinds[size_t(c - 1)]) has[kind] = true;
    std::string line;
    for (int k = 0; k < kKinds; ++k) {
      if (!flags[k] && !has[k]) continue;
      line += std::string(keywords[k]) + " ";
      flags[k] = has[k];
    }
    want.push_back(line);
  }
  size_t at = 0;
  while ((at = deck.find("*STEP\n", at)) != std::string::npos) {
    const size_t end = deck.find("*END STEP\n", at);
    std::string line;
    for (const std::string& text : DeckLines(deck.substr(at, end - at)))
      for (const char* k : keywords)
        if (text == k) line += text + " ";
    got.push_back(line);
    at = end;
  }
  EXPECT_EQ(got, want) << deck;
}

// Consistent nodal values of shell edge loads against their integrals: a
// flux along a straight edge sums to its integral (the mean flux times the
// length) and splits as the edge's mass matrix of n - 1 Gauss points does:
// a sixth, two thirds and a sixth over three nodes; over two nodes the one
// point at the middle gives each end half of the integral, for a varying
// flux too. A film's areas of a constant thickness sum to thickness times
// length and split alike.
TEST(ABAFwtCases, ShellEdgeLoadsMatchTheirIntegrals)
{
  AbaWriterModel m(11, 2);
  // A quadratic quadrilateral whose first edge (corners 1 and 2, midside 5)
  // runs from (0, 0, 0) to (3, 4, 0); a triangle whose first edge (9, 10) is
  // 10 long.
  const double x[11][3] = {{0, 0, 0},   {3, 4, 0},   {-1, 7, 0},   {-4, 3, 0},
                           {1.5, 2, 0}, {1, 5.5, 0}, {-2.5, 5, 0}, {-2, 1.5, 0},
                           {0, 0, 1},   {6, 8, 1},   {0, 8, 1}};
  for (int i = 1; i <= 11; ++i) vis_ConnectSetCoordsdv(m.c, i, x[i - 1]);
  m.Elem(1, 3, 3, {1, 2, 3, 4, 5, 6, 7, 8}, 2, 1);
  m.Elem(2, 2, 0, {9, 10, 11}, 2, 1);
  const double t = 0.2;
  vis_EPropSetValued(m.Prop(1, 2), 7, t);
  vis_LCase* l = m.LoadCase();
  const double q3[3] = {3, 3, 3}, q2[2] = {2, 4};
  const double film3[6] = {300, 10, 300, 10, 300, 10}, film2[4] = {300, 10, 300, 10};
  vis_LCaseSetDistdv(l, 2, 1, 1, 5, q3);
  vis_LCaseSetDistdv(l, 2, 2, 1, 5, q2);
  vis_LCaseSetDistdv(l, 2, 1, 1, 6, film3);
  vis_LCaseSetDistdv(l, 2, 2, 1, 6, film2);
  vsy_HashTableInsert(m.Table(2320), 1, l);
  vis_SProp* s = m.Step(1);
  vis_SPropSetValuei(s, 0, 2);
  vis_SPropSetValuei(s, 2, 1);
  vis_SPropSetValuei(s, 3, 1);
  const std::string deck = m.Write();

  // Node id and first real of every line of a section.
  auto values = [&](const char* from, size_t skip) {
    std::vector<std::pair<int, double>> out;
    const std::vector<std::string> lines = DeckLines(Section(deck, from));
    for (size_t k = 1; k < lines.size(); ++k) {
      if (lines[k].empty() || lines[k][0] == '*') break;
      out.emplace_back(std::atoi(lines[k].c_str()), DeckReals(lines[k], skip)[0]);
    }
    return out;
  };
  const double l3 = 5, l2 = 10;
  const std::vector<std::pair<int, double>> flux =
      values("**         Distributed edge heat flux", 2);
  const std::vector<std::pair<int, double>> wantFlux = {{1, 3 * l3 / 6},
                                                        {2, 3 * l3 / 6},
                                                        {5, 3 * l3 * 2 / 3},
                                                        {9, (2 + 4) * l2 / 4},
                                                        {10, (2 + 4) * l2 / 4}};
  ASSERT_EQ(flux.size(), wantFlux.size()) << deck;
  double sum = 0;
  for (size_t k = 0; k < flux.size(); ++k) {
    EXPECT_EQ(flux[k].first, wantFlux[k].first);
    EXPECT_NEAR(flux[k].second, wantFlux[k].second, 1e-9) << flux[k].first;
    sum += flux[k].second;
  }
  EXPECT_NEAR(sum, 3 * l3 + 3 * l2, 1e-9);
  const std::vector<std::pair<int, double>> areas =
      values("**         Distributed edge heat convection", 1);
  const std::vector<std::pair<int, double>> wantAreas = {
      {1, t * l3 / 6}, {5, t * l3 * 2 / 3}, {2, t * l3 / 6}, {9, t * l2 / 2}, {10, t * l2 / 2}};
  ASSERT_EQ(areas.size(), wantAreas.size()) << deck;
  double total = 0;
  for (size_t k = 0; k < areas.size(); ++k) {
    EXPECT_EQ(areas[k].first, wantAreas[k].first);
    EXPECT_NEAR(areas[k].second, wantAreas[k].second, 1e-9) << areas[k].first;
    total += areas[k].second;
  }
  EXPECT_NEAR(total, t * (l3 + l2), 1e-9);
}
