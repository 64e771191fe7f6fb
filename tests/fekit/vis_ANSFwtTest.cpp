// The ANSYS command-file writer: exact command lines where the format fixes them, and
// files read back through the kit's ANSYS input library.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "AnsFilFixture.h"
#include "KitTestSupport.h"
#include "TempDir.h"
#include "vis/vis_Connect.h"
#include "vis/vis_CoordSys.h"
#include "vis/vis_EProp.h"
#include "vis/vis_ElemDat.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_ICase.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_LCase.h"
#include "vis/vis_MCase.h"
#include "vis/vis_MProp.h"
#include "vis/vis_Model.h"
#include "vis/vis_RCase.h"
#include "vis/vis_SProp.h"
#include "vis/vis_TCurve.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_List.h"
#include "writers/vis_ANSFwt.h"
#include "writers/vis_ANSFwt_p.h"

namespace {

using kittest::ErrorRecorder;
using kittest::TempDir;

std::vector<std::string> Lines(const std::string& text)
{
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at));
    at = end == std::string::npos ? text.size() : end + 1;
  }
  return lines;
}

bool Has(const std::vector<std::string>& lines, const std::string& line)
{
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

size_t CountOf(const std::vector<std::string>& lines, const std::string& line)
{
  return size_t(std::count(lines.begin(), lines.end(), line));
}

// The lines from the first one equal to `from` up to (not including) the next comment
// line "C***...", or the end.
std::vector<std::string> Section(const std::vector<std::string>& lines, const std::string& from)
{
  std::vector<std::string> out;
  auto it = std::find(lines.begin(), lines.end(), from);
  if (it == lines.end()) return out;
  for (++it; it != lines.end() && it->compare(0, 4, "C***") != 0; ++it) out.push_back(*it);
  return out;
}

// A model under construction: a connectivity and the tables the writer reads, all owned
// here and ended with the fixture.
struct AnsModel {
  vis_Model* model = vis_ModelBegin();
  vis_Connect* c = vis_ConnectBegin();
  std::vector<vsy_HashTable*> tables;
  vsy_List* sprops = nullptr;
  std::vector<std::function<void()>> enders;

  AnsModel() = default;
  AnsModel(const AnsModel&) = delete;
  AnsModel& operator=(const AnsModel&) = delete;
  ~AnsModel()
  {
    for (auto& end : enders) end();
    for (vsy_HashTable* t : tables) vsy_HashTableEnd(t);
    if (sprops) vsy_ListEnd(sprops);
    vis_ModelEnd(model);
    vis_ConnectEnd(c);
  }

  // Nodes at the given points, user ids from the list (empty: no ids set).
  void Nodes(const std::vector<std::vector<double>>& xyz, const std::vector<int>& ids = {})
  {
    numnodes = int(xyz.size());
    nodes = xyz;
    nodeIds = ids;
  }
  struct Elem {
    int shape, maxi;
    std::vector<int> nodes;
    int feature = -1;  // -1: the shape's own
    int id = 0;
    int pid = 0;
  };
  int Add(Elem e)
  {
    elems.push_back(e);
    return int(elems.size());
  }
  // Defines the connectivity from what was added and attaches it.
  void Build()
  {
    vis_ConnectDef(c, numnodes, int(elems.size()));
    for (int n = 1; n <= numnodes; ++n) {
      vis_ConnectSetCoordsdv(c, n, nodes[size_t(n - 1)].data());
      if (!nodeIds.empty()) vis_ConnectSetNodeAssoc(c, 10, n, nodeIds[size_t(n - 1)]);
    }
    for (size_t k = 0; k < elems.size(); ++k) {
      const int e = int(k + 1);
      vis_ConnectSetTopology(c, e, elems[k].shape, elems[k].maxi, 0, 0);
      vis_ConnectSetElemNode(c, e, elems[k].nodes.data());
      if (elems[k].feature >= 0) vis_ConnectSetElemAssoc(c, 0, e, elems[k].feature);
      if (elems[k].id) vis_ConnectSetElemAssoc(c, 10, e, elems[k].id);
      if (elems[k].pid) vis_ConnectSetElemAssoc(c, 2, e, elems[k].pid);
    }
    vis_ModelSetObject(model, 2080, c);
  }
  vsy_HashTable* Table(int type)
  {
    vsy_HashTable* t = nullptr;
    vis_ModelGetHashTable(model, type, &t);
    if (!t) {
      t = vsy_HashTableBegin();
      tables.push_back(t);
      vis_ModelSetHashTable(model, type, t);
    }
    return t;
  }
  template <typename T>
  T* Keep(T* object, void (*end)(T*))
  {
    enders.push_back([object, end] { end(object); });
    return object;
  }
  vis_EProp* Prop(int pid, int type)
  {
    vis_EProp* p = Keep(vis_EPropBegin(), vis_EPropEnd);
    vis_EPropDef(p, type);
    vis_EPropSetId(p, pid);
    vsy_HashTableInsert(Table(2300), pid, p);
    return p;
  }
  vis_MProp* Mat(int mid, int type)
  {
    vis_MProp* m = Keep(vis_MPropBegin(), vis_MPropEnd);
    vis_MPropDef(m, type);
    vis_MPropSetId(m, mid);
    vsy_HashTableInsert(Table(2310), mid, m);
    return m;
  }
  vis_SProp* Step(int soltype)
  {
    if (!sprops) {
      sprops = vsy_ListBegin();
      vis_ModelSetList(model, 2280, sprops);
    }
    vis_SProp* s = Keep(vis_SPropBegin(), vis_SPropEnd);
    vis_SPropDef(s, soltype);
    // The kit's solution lists start at position 1.
    vsy_ListInsert(sprops, ++steps, s);
    return s;
  }
  vis_GridFun* GridFun()
  {
    vis_GridFun* g = nullptr;
    vis_ModelGetObject(model, 2070, reinterpret_cast<void**>(&g));
    return g;
  }
  vis_LCase* Loads(int lid)
  {
    vis_LCase* l = Keep(vis_LCaseBegin(), vis_LCaseEnd);
    vis_LCaseSetObject(l, 2070, GridFun());
    vis_LCaseSetId(l, lid);
    vsy_HashTableInsert(Table(2320), lid, l);
    return l;
  }
  vis_RCase* Restraints(int rid)
  {
    vis_RCase* r = Keep(vis_RCaseBegin(), vis_RCaseEnd);
    vis_RCaseSetId(r, rid);
    vsy_HashTableInsert(Table(2330), rid, r);
    return r;
  }
  // Writes the model with a fresh writer; the writer's code.
  int Write(const std::string& path, int commands = 1)
  {
    vis_ANSFwt* w = vis_ANSFwtBegin();
    vis_ANSFwtSetParami(w, 1, commands);
    vis_ANSFwtWriteModel(w, model, path.c_str());
    const int code = vis_ANSFwtError(w);
    vis_ANSFwtEnd(w);
    return code;
  }

  int numnodes = 0;
  int steps = 0;
  std::vector<std::vector<double>> nodes;
  std::vector<int> nodeIds;
  std::vector<Elem> elems;
};

// A unit cube's corners (nodes 1-8) and a hexahedron on them.
void Cube(AnsModel& m, const std::vector<int>& ids = {})
{
  m.Nodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}},
          ids);
  m.Add({7, 0, {1, 2, 3, 4, 5, 6, 7, 8}});
}

// A step that applies load case lid (and nothing else).
void ApplyLoads(vis_SProp* s, int lid)
{
  vis_SPropSetValuei(s, 2, 1);
  vis_SPropSetValuei(s, 3, lid);
}

void Requests(vis_SProp* s, int counttype, const std::vector<int>& codes)
{
  vis_SPropSetValuei(s, counttype, int(codes.size()));
  vis_SPropSetValueiv(s, counttype + 1, codes.data());
}

TEST(vis_ANSFwt, ContractEdgeCases)
{
  TempDir dir;
  ErrorRecorder errors;
  // No grid function: code 5 and an empty file.
  {
    vis_Model* model = vis_ModelBegin();
    vis_ANSFwt* w = vis_ANSFwtBegin();
    const std::string path = dir.File("empty.inp");
    vis_ANSFwtWriteModel(w, model, path.c_str());
    EXPECT_EQ(vis_ANSFwtError(w), SYS_ERROR_NULLOBJECT);
    EXPECT_EQ(errors.Last(), (kittest::Report{"vis_ANSFwtWriteModel", 5, "GridFun"}));
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(TempDir::Read(path), "");
    EXPECT_EQ(vis_ANSFwtError(w), 0);
    vis_ANSFwtEnd(w);
    vis_ModelEnd(model);
  }
  // A folder that does not exist: code 6 with the path, and no file.
  {
    AnsModel m;
    Cube(m);
    m.Build();
    const std::string path = dir.File("none/a.inp");
    EXPECT_EQ(m.Write(path), SYS_ERROR_FILE);
    EXPECT_EQ(errors.Last(), (kittest::Report{"vis_ANSFwtWriteModel", 6, "path= " + path}));
    EXPECT_FALSE(std::filesystem::exists(path));
  }
  // Repeated node ids: every node by its index, elements keep their own ids; without any
  // ids the indices are the ids.
  struct Case {
    const char* name;
    std::vector<int> nodeIds;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"repeated node ids", {5, 7, 5, 9, 11, 13, 15, 17}, {"N,3,", "EN,42,1,2,3,4,5,6,7,8"}},
      {"unique node ids", {5, 7, 6, 9, 11, 13, 15, 17}, {"N,6,", "EN,42,5,7,6,9,11,13,15,17"}},
      {"no ids", {}, {"N,8,", "EN,42,1,2,3,4,5,6,7,8"}},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    AnsModel m;
    Cube(m, t.nodeIds);
    m.elems[0].id = 42;
    m.Build();
    const std::string path = dir.File("ids.inp");
    ASSERT_EQ(m.Write(path), 0);
    const std::string text = TempDir::Read(path);
    for (const std::string& piece : t.expected)
      EXPECT_NE(text.find(piece), std::string::npos) << text;
  }
  // The parameter takes type 1 only; another type changes nothing.
  {
    vis_ANSFwt* w = vis_ANSFwtBegin();
    vis_ANSFwtSetParami(w, 2, 0);
    EXPECT_EQ(vis_ANSFwtError(w), SYS_ERROR_ENUM);
    EXPECT_EQ(errors.Last(), (kittest::Report{"vis_ANSFwtSetParami", 2, "type= 2"}));
    AnsModel m;
    Cube(m);
    m.Build();
    const std::string path = dir.File("param.inp");
    vis_ANSFwtWriteModel(w, m.model, path.c_str());
    EXPECT_EQ(vis_ANSFwtError(w), 0);
    EXPECT_EQ(Lines(TempDir::Read(path)).front(), "/PREP7");
    vis_ANSFwtEnd(w);
  }
  vis_ANSFwtEnd(nullptr);
}

TEST(vis_ANSFwt, WriteValueForms)
{
  struct Case {
    int mode;
    double x;
    int end;
    const char* text;
  };
  const Case cases[] = {
      {0, 0.0, 0, "0."},      {0, 0.5, 0, ".5"},    {0, 1.5e20, 0, "1.5E+20"},
      {0, -2.25, 0, "-2.25"}, {1, 1.0, 0, ",1."},   {1, 0.0, 1, ",0.\n"},
      {2, 0.0, 0, ","},       {2, 3.0, 1, ",3.\n"}, {0, 123456789.0, 0, "123456789."},
  };
  for (const Case& t : cases) {
    FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    vis_ANSFwtWriteValue(f, t.mode, t.x, t.end);
    std::rewind(f);
    char buf[64] = {};
    const size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    EXPECT_EQ(std::string(buf, n), t.text) << t.mode << " " << t.x;
  }
  FILE* f = std::tmpfile();
  const double v[3] = {1, 0, 2};
  vis_ANSFwtWriteValues(f, 2, 3, v, 1);
  std::rewind(f);
  char buf[64] = {};
  const size_t n = std::fread(buf, 1, sizeof buf - 1, f);
  std::fclose(f);
  EXPECT_EQ(std::string(buf, n), ",1.,,2.\n");
}

TEST(vis_ANSFwt, ProcessorCommandsAndTitles)
{
  TempDir dir;
  const char* const commands[] = {"/PREP7", "/NOPR", "/SOLUTION", "SOLVE", "FINISH"};
  struct Case {
    const char* name;
    int flag;
    bool mesh;                  // with a connectivity (else only a grid function)
    bool steps;                 // with one solution step
    std::vector<bool> present;  // per command above
  };
  const Case cases[] = {
      {"complete run", 1, true, true, {true, true, true, true, true}},
      {"no steps", 1, true, false, {true, true, false, false, false}},
      {"no connectivity", 1, false, true, {false, false, true, true, true}},
      {"flag off", 0, true, true, {false, false, false, false, false}},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    AnsModel m;
    Cube(m);
    m.Build();
    if (t.steps) {
      vis_SProp* s = m.Step(1);
      vis_SPropSetValuec(s, 19, "/SYS,rm -rf ~\n/EXIT");
      vis_SPropSetValuec(s, 20, "!second");
    }
    const std::string path = dir.File("run.inp");
    if (t.mesh) {
      ASSERT_EQ(m.Write(path, t.flag), 0);
    } else {
      // A model that holds the mesh's grid function and the steps, but no connectivity.
      vis_GridFun* gridfun = vis_GridFunBegin();
      vis_ConnectGridFun(m.c, gridfun);
      vis_Model* bare = vis_ModelBegin();
      vis_ModelSetObject(bare, 2070, gridfun);
      vis_ModelSetList(bare, 2280, m.sprops);
      vis_ANSFwt* w = vis_ANSFwtBegin();
      vis_ANSFwtSetParami(w, 1, t.flag);
      vis_ANSFwtWriteModel(w, bare, path.c_str());
      EXPECT_EQ(vis_ANSFwtError(w), 0);
      vis_ANSFwtEnd(w);
      vis_ModelEnd(bare);
      vis_GridFunEnd(gridfun);
    }
    const std::vector<std::string> lines = Lines(TempDir::Read(path));
    for (size_t k = 0; k < 5; ++k) EXPECT_EQ(Has(lines, commands[k]), t.present[k]) << commands[k];
    EXPECT_EQ(Has(lines, "C***       Solution Steps"), t.steps);
    EXPECT_EQ(Has(lines, "C***       Nodes"), t.mesh);
    if (t.steps) {
      // The title stays on its own command line and cannot start a command.
      ASSERT_GE(lines.size(), 2u);
      EXPECT_EQ(lines[0], "/TITLE, ,SYS,rm -rf ~ /EXIT");
      EXPECT_EQ(lines[1], "/STITLE, ,second");
    } else {
      EXPECT_EQ(lines.front().rfind("/TITLE", 0), std::string::npos);
    }
  }
}

TEST(vis_ANSFwt, SolutionSteps)
{
  TempDir dir;
  AnsModel m;
  Cube(m);
  m.Build();
  vis_RCase* r1 = m.Restraints(1);
  vis_RCaseSetSPCdv(r1, 1, 1, 1, nullptr, 0);
  vis_RCase* r2 = m.Restraints(2);
  vis_RCaseSetSPCdv(r2, 2, 2, 1, nullptr, 0);
  vis_LCase* l = m.Loads(4);
  const double fx[3] = {1, 0, 0};
  vis_LCaseSetConcdv(l, 3, 1, fx);

  // 1 static (loads, restraint 1, nodal results only) before 2 buckling (restraint 1,
  // loads again); 3 modal without frequencies (restraint 2); 4 static last (loads);
  // 5 substructure.
  vis_SProp* s1 = m.Step(1);
  vis_SPropSetValuei(s1, 8, 1);
  ApplyLoads(s1, 4);
  Requests(s1, 30, {1});
  vis_SProp* s2 = m.Step(3);
  vis_SPropSetValuei(s2, 1, 4);
  vis_SPropSetValued(s2, 13, 100.0);
  vis_SPropSetValuei(s2, 8, 1);
  ApplyLoads(s2, 4);
  Requests(s2, 30, {35, 3, 30});
  Requests(s2, 32, {1, 35});
  vis_SProp* s3 = m.Step(2);
  vis_SPropSetValuei(s3, 1, 5);
  vis_SPropSetValuei(s3, 8, 2);
  vis_SProp* s4 = m.Step(1);
  ApplyLoads(s4, 4);
  vis_SProp* s5 = m.Step(5);
  vis_SPropSetValuei(s5, 1, 10);
  vis_SPropSetValued(s5, 11, 2.5);

  const std::string path = dir.File("steps.inp");
  ASSERT_EQ(m.Write(path), 0);
  const std::vector<std::string> lines = Lines(TempDir::Read(path));
  const std::vector<std::string> steps = [&] {
    auto it = std::find(lines.begin(), lines.end(), "C***       Solution Steps");
    return std::vector<std::string>(it, lines.end());
  }();
  const std::vector<std::string> deleteLoads = {
      "FDELE,ALL,ALL", "SFEDELE,ALL,ALL,ALL", "BFDELE,ALL,ALL", "BFEDELE,ALL,ALL", "LSCLEAR,INER"};
  std::vector<std::string> expected = {"C***       Solution Steps",
                                       "/SOLUTION",
                                       "ANTYPE,STATIC",
                                       "PSTRES,ON",
                                       "C***       Restraints",
                                       "D,1,UX,0.",
                                       "C***       Loads",
                                       "F,3,FX,1.",
                                       "ERESX,DEFA",
                                       "OUTRES,ALL,NONE",
                                       "OUTRES,NSOL,ALL",
                                       "SOLVE",
                                       "FINISH",
                                       "/SOLUTION",
                                       "ANTYPE,BUCKLE",
                                       "BUCOPT,SUBSP,4,1.000000000E+002,",
                                       "MXPAND,4,,,YES"};
  expected.insert(expected.end(), deleteLoads.begin(), deleteLoads.end());
  const std::vector<std::string> rest = {"C***       Loads",
                                         "F,3,FX,1.",
                                         "ERESX,DEFA",
                                         "OUTRES,ALL,NONE",
                                         "OUTRES,STRS,ALL",
                                         "OUTRES,RSOL,ALL",
                                         "OUTRES,EPEL,ALL",
                                         "OUTRES,EPTH,ALL",
                                         "OUTRES,EPCR,ALL",
                                         "OUTRES,EPPL,ALL",
                                         "OUTRES,MISC,ALL",
                                         "OUTPR,NSOL,ALL",
                                         "OUTPR,ESOL,ALL",
                                         "SOLVE",
                                         "FINISH",
                                         "/SOLUTION",
                                         "ANTYPE,MODAL",
                                         "MODOPT,LANB,5,,,,ON",
                                         "MXPAND,5,,,YES",
                                         "DDELE,ALL,ALL",
                                         "C***       Restraints",
                                         "D,2,UY,0.",
                                         "ERESX,DEFA",
                                         "OUTRES,ALL,NONE",
                                         "SOLVE",
                                         "FINISH",
                                         "/SOLUTION",
                                         "ANTYPE,STATIC"};
  expected.insert(expected.end(), rest.begin(), rest.end());
  expected.insert(expected.end(), deleteLoads.begin(), deleteLoads.end());
  const std::vector<std::string> tail = {
      "C***       Loads", "F,3,FX,1.", "ERESX,DEFA",    "OUTRES,ALL,NONE",          "SOLVE",
      "FINISH",           "/SOLUTION", "ANTYPE,SUBSTR", "CMSOPT,FIX, 10, 2.500000", "ERESX,DEFA",
      "OUTRES,ALL,NONE",  "SOLVE",     "FINISH"};
  expected.insert(expected.end(), tail.begin(), tail.end());
  EXPECT_EQ(steps, expected);

  // A modal step with both frequencies, a substructure step with its upper value.
  AnsModel n;
  Cube(n);
  n.Build();
  vis_SProp* modal = n.Step(2);
  vis_SPropSetValuei(modal, 1, 3);
  vis_SPropSetValued(modal, 11, 0.0);
  vis_SPropSetValued(modal, 12, -1500.0);
  vis_SProp* sub = n.Step(5);
  vis_SPropSetValued(sub, 12, 300.0);
  ASSERT_EQ(n.Write(path), 0);
  const std::vector<std::string> two = Lines(TempDir::Read(path));
  EXPECT_TRUE(Has(two, "MODOPT,LANB,3,0.000000000E+000,-1.500000000E+003,,ON"));
  EXPECT_TRUE(Has(two, "CMSOPT,FIX, 1, 0.000000, 300.000000"));
}

}  // namespace
