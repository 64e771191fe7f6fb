// The ANSYS command-file writer: exact command lines where the format fixes them, and
// files read back through the kit's ANSYS input library.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "AnsFilFixture.h"
#include "vdm/vdm_CaseData.h"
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
#include "vis/vis_RotAngle.h"
#include "vis/vis_SProp.h"
#include "vis/vis_TCurve.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_List.h"
#include "vsy/vsy_Mem.h"
#include "writers/vis_ANSFwt.h"
#include "writers/vis_ANSFwt_p.h"
#include "WriterTestSupport.h"

namespace {

using kittest::ErrorRecorder;
using kittest::TempDir;

using kittest::Lines;

using kittest::HasLine;

// The lines from the first one equal to `from` up to (not including) the next comment
// line "C***...", the output requests of a step, or the end.
std::vector<std::string> Section(const std::vector<std::string>& lines, const std::string& from)
{
  std::vector<std::string> out;
  auto it = std::find(lines.begin(), lines.end(), from);
  if (it == lines.end()) return out;
  for (++it; it != lines.end() && it->compare(0, 4, "C***") != 0 && *it != "ERESX,DEFA"; ++it)
    out.push_back(*it);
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
    int maxj = 0, maxk = 0;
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
      vis_ConnectSetTopology(c, e, elems[k].shape, elems[k].maxi, elems[k].maxj, elems[k].maxk);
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
    // A refused write makes no file.
    EXPECT_FALSE(std::filesystem::exists(path));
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
    EXPECT_EQ(errors.Last(), (kittest::Report{"vis_ANSFwtWriteModel", 6,
                                              "path= " + path + ": No such file or directory"}));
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
      vis_SPropSetValuec(s, 19, "/SYS,rm -rf ~\n/EXIT$/CLEAR");
      vis_SPropSetValuec(s, 20, "!second\n/SYS,ls$/EXIT");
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
    for (size_t k = 0; k < 5; ++k)
      EXPECT_EQ(HasLine(lines, commands[k]), t.present[k]) << commands[k];
    EXPECT_EQ(HasLine(lines, "C***       Solution Steps"), t.steps);
    EXPECT_EQ(HasLine(lines, "C***       Nodes"), t.mesh);
    if (t.steps) {
      // The title stays on its own command line and cannot start a command, neither
      // at a line break nor at a dollar sign, which separates commands within a line.
      ASSERT_GE(lines.size(), 2u);
      EXPECT_EQ(lines[0], "/TITLE,SYS,rm -rf ~ /EXIT /CLEAR");
      EXPECT_EQ(lines[1], "/STITLE, ,second /SYS,ls /EXIT");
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
  EXPECT_TRUE(HasLine(two, "MODOPT,LANB,3,0.000000000E+000,-1.500000000E+003,,ON"));
  EXPECT_TRUE(HasLine(two, "CMSOPT,FIX, 1, 0.000000, 300.000000"));
}

TEST(vis_ANSFwt, ModeCountThatIsNotSet)
{
  // A modal or buckling step that does not set its number of modes asks for 0 modes.
  TempDir dir;
  struct Case {
    int soltype;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {2, {"ANTYPE,MODAL", "MODOPT,LANB,0,,,,ON", "MXPAND,0,,,YES"}},
      {3, {"ANTYPE,BUCKLE", "BUCOPT,SUBSP,0,,", "MXPAND,0,,,YES"}},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.soltype);
    AnsModel m;
    Cube(m);
    m.Build();
    m.Step(t.soltype);
    const std::string path = dir.File("modes.inp");
    ASSERT_EQ(m.Write(path, 0), 0);
    std::vector<std::string> lines = Lines(TempDir::Read(path));
    auto it = std::find(lines.begin(), lines.end(), t.lines.front());
    ASSERT_NE(it, lines.end());
    EXPECT_EQ(std::vector<std::string>(it, it + std::min<ptrdiff_t>(3, lines.end() - it)), t.lines);
  }
}

// Points 1 ... n along x.
std::vector<std::vector<double>> NodeLine(int n)
{
  std::vector<std::vector<double>> xyz;
  for (int k = 1; k <= n; ++k) xyz.push_back({double(k), 0, 0});
  return xyz;
}

vis_CoordSys* System(AnsModel& m, int id, int type, const double origin[3], const double axes[9])
{
  vis_CoordSys* cs = m.Keep(vis_CoordSysBegin(), vis_CoordSysEnd);
  vis_CoordSysDef(cs, type);
  vis_CoordSysSetOriginTriaddv(cs, origin, axes);
  vsy_HashTableInsert(m.Table(2100), id, cs);
  return cs;
}

TEST(vis_ANSFwt, SystemsAndNodes)
{
  TempDir dir;
  AnsModel m;
  Cube(m, {11, 12, 13, 14, 15, 16, 17, 50});
  m.Build();
  // System 3 is turned by 90 degrees about z, system 12 is a cylindrical one at the
  // origin, system 20 of type 3 has no ANSYS form.
  const double origin[3] = {1, 2, 3}, zero[3] = {0, 0, 0};
  const double turned[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  const double global[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  System(m, 3, 1, origin, turned);
  System(m, 12, 2, zero, global);
  System(m, 20, 3, zero, global);
  vis_ConnectSetNodeAssoc(m.c, 4, 2, 3);   // a rotated node
  vis_ConnectSetNodeAssoc(m.c, 4, 3, 99);  // a system the model does not hold
  vis_ConnectSetNodeAssoc(m.c, 0, 8, 2);   // a scalar point: not written
  const std::string path = dir.File("nodes.inp");
  ASSERT_EQ(m.Write(path), 0);
  const std::vector<std::string> lines = Lines(TempDir::Read(path));
  const std::vector<std::string> systems = Section(lines, "C***       Coordinate systems");
  ASSERT_EQ(systems.size(), 2u);
  EXPECT_TRUE(HasLine(systems, "LOCAL,1003,0,1.,2.,3.,90.,0.,0."));
  EXPECT_TRUE(HasLine(systems, "LOCAL,12,1,0.,0.,0.,0.,0.,0."));
  const std::vector<std::string> nodes = Section(lines, "C***       Nodes");
  ASSERT_EQ(nodes.size(), 8u);
  EXPECT_EQ(nodes[0], "CSYS,0");
  EXPECT_EQ(nodes[1], "N,11,0.000000000E+000,0.000000000E+000,0.000000000E+000");
  EXPECT_EQ(nodes[2], "N,12,1.000000000E+000,0.000000000E+000,0.000000000E+000,90.,0.,0.");
  EXPECT_EQ(nodes[3], "N,13,1.000000000E+000,1.000000000E+000,0.000000000E+000");
  EXPECT_EQ(nodes[7], "N,17,1.000000000E+000,1.000000000E+000,1.000000000E+000");
}

// The fields after the command of every line that starts with it, as numbers.
std::map<int, std::vector<double>> AnsNodeLines(const std::vector<std::string>& lines)
{
  std::map<int, std::vector<double>> out;
  for (const std::string& line : lines) {
    if (line.compare(0, 2, "N,") != 0) continue;
    std::vector<double> fields;
    size_t at = 2;
    while (at <= line.size()) {
      const size_t comma = std::min(line.find(',', at), line.size());
      fields.push_back(std::strtod(line.substr(at, comma - at).c_str(), nullptr));
      at = comma + 1;
    }
    const int id = int(fields.front());
    out[id] = std::vector<double>(fields.begin() + 1, fields.end());
  }
  return out;
}

TEST(vis_ANSFwt, RotatedNodesTurnBackIntoTheirSystemsTriads)
{
  TempDir dir;
  // A Cartesian, a cylindrical and a spherical system, each tilted out of the global axes
  // and away from the origin; the nodes sit all around them, one on the cylinder's axis
  // and one on the sphere's polar axis.
  double tilt[9];
  int flag = 0;
  const double angles[3] = {30.0, -20.0, 65.0};
  vis_RotAnglesToMatdv(tilt, 3, angles, &flag);
  const double origin[3] = {1.5, -2.0, 0.25};
  const std::vector<std::vector<double>> points = {
      {3, 1, 2}, {-1, 0.5, 4}, {0.2, -7, 1}, {5, 5, -5}, {-2, -3, 0.5}};
  struct Case {
    const char* name;
    int type;
  };
  for (const Case& t : {Case{"Cartesian", 1}, Case{"cylindrical", 2}, Case{"spherical", 4}}) {
    SCOPED_TRACE(t.name);
    AnsModel m;
    std::vector<std::vector<double>> xyz = points;
    // A point on the local z axis: the axis of the cylinder and the sphere's pole.
    std::vector<double> onAxis(3);
    for (int k = 0; k < 3; ++k) onAxis[size_t(k)] = origin[k] + 2.5 * tilt[6 + k];
    xyz.push_back(onAxis);
    m.Nodes(xyz);
    m.Build();
    vis_CoordSys* cs = System(m, 14, t.type, origin, tilt);
    for (int n = 1; n <= int(xyz.size()); ++n) vis_ConnectSetNodeAssoc(m.c, 4, n, 14);
    const std::string path = dir.File("rotated.inp");
    ASSERT_EQ(m.Write(path), 0);
    const std::map<int, std::vector<double>> nodes = AnsNodeLines(Lines(TempDir::Read(path)));
    ASSERT_EQ(nodes.size(), xyz.size());
    for (int n = 1; n <= int(xyz.size()); ++n) {
      SCOPED_TRACE(n);
      const std::vector<double>& fields = nodes.at(n);
      ASSERT_EQ(fields.size(), 6u);
      // The triad at the node as the mesh holds it.
      double x[3], expected[9], back[9];
      vis_ConnectCoordsdv(m.c, 1, &n, x);
      vis_CoordSysToLocaldv(cs, x, expected);
      vis_RotAnglesToMatdv(back, 3, &fields[3], &flag);
      for (int k = 0; k < 9; ++k) EXPECT_NEAR(back[k], expected[k], 1e-12) << k;
      // Coordinates stay global, to the ten digits of their field.
      for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(fields[size_t(k)], x[k], 5e-10 * std::max(1.0, std::abs(x[k])));
    }
  }
}

TEST(vis_ANSFwt, ElementLines)
{
  TempDir dir;
  AnsModel m;
  m.Nodes(NodeLine(40));
  std::vector<int> twenty(20);
  for (int k = 0; k < 20; ++k) twenty[size_t(k)] = 21 + k;
  const int tet = m.Add({4, 0, {1, 2, 3, 4}});
  const int brick = m.Add({7, 3, twenty});
  const int spring = m.Add({1, 0, {5, 6}, 9, 0, 4});
  const int same = m.Add({1, 0, {7, 8}, 9, 0, 6});
  const int negative = m.Add({4, 0, {1, 2, 3, 5}});
  m.Build();
  vis_ConnectSetElemAssoc(m.c, 4, tet, 3);
  vis_ConnectSetElemAssoc(m.c, 4, brick, 12);
  vis_ConnectSetElemAssoc(m.c, 4, negative, -9);
  // A spring between two different degrees of freedom has no ANSYS element; one on the
  // same degree of freedom at both ends is a COMBIN14 with that KEYOPT(2).
  vis_EProp* two = m.Prop(4, 9);
  vis_EPropSetValuei(two, 49, 1);
  vis_EPropSetValuei(two, 50, 2);
  vis_EPropSetValued(two, 47, 10.0);
  vis_EProp* one = m.Prop(6, 9);
  vis_EPropSetValuei(one, 49, 3);
  vis_EPropSetValuei(one, 50, 3);
  vis_EPropSetValued(one, 47, 20.0);
  const std::string path = dir.File("elems.inp");
  ASSERT_EQ(m.Write(path), 0);
  const std::vector<std::string> lines = Lines(TempDir::Read(path));
  EXPECT_EQ(Section(lines, "C***       Element Types"),
            (std::vector<std::string>{"ET,1,SOLID185", "ET,2,SOLID186", "ET,3,COMBIN14,0,3"}));
  // Set numbers start above the highest property id; the left-out spring still gets one.
  EXPECT_EQ(Section(lines, "C***       Real Constants"),
            (std::vector<std::string>{"R,7,10.", "R,8,20."}));
  // The model gives the elements no material: each is on one neutral material.
  const std::vector<std::string> expected = {
      "ESYS,1003", "TYPE,1", "MAT,1", "EN,1,1,2,3,3,4,4,4,4", "ESYS,12", "TYPE,2",
      "EN,2,21,22,23,24,25,26,27,28", "EMORE,29,30,31,32,33,34,35,36", "EMORE,37,38,39,40",
      // The spring with two degrees of freedom only resets the element system.
      "ESYS,0", "TYPE,3", "REAL,8", "SECNUM,0", "EN,4,7,8", "ESYS,0", "TYPE,1",
      "EN,5,1,2,3,3,5,5,5,5"};
  EXPECT_EQ(Section(lines, "C***       Elements"), expected);
  (void)spring;
  (void)same;
}

// A model whose first step gives no analysis type (0) or one the element types have no
// family for (5, as flow models carry) has its elements written as structural ones, not
// every element left out; a spring that joins
// scalar points (node kind 2, which the file does not hold) is left out with a word.
TEST(vis_ANSFwt, AnalysisTypeNotGivenAndSpringsBetweenScalarPoints)
{
  TempDir dir;
  for (int analysis : {0, 1, 5}) {
    SCOPED_TRACE(analysis);
    AnsModel m;
    m.Nodes(NodeLine(8));
    m.Add({4, 0, {1, 2, 3, 4}});
    m.Add({1, 0, {5, 6}, 9, 0, 6});
    m.Add({1, 0, {7, 8}, 9, 0, 6});
    m.Build();
    for (int node : {7, 8}) vis_ConnectSetNodeAssoc(m.c, 0, node, 2);
    vis_EProp* spring = m.Prop(6, 9);
    vis_EPropSetValuei(spring, 49, 3);
    vis_EPropSetValuei(spring, 50, 3);
    vis_EPropSetValued(spring, 47, 20.0);
    vis_SPropSetValuei(m.Step(1), 0, analysis);
    ErrorRecorder errors;
    const std::string path = dir.File("t" + std::to_string(analysis) + ".inp");
    ASSERT_EQ(m.Write(path), 0);
    const std::vector<std::string> lines = Lines(TempDir::Read(path));
    EXPECT_EQ(Section(lines, "C***       Element Types"),
              (std::vector<std::string>{"ET,1,SOLID185", "ET,2,COMBIN14,0,3"}));
    const std::vector<std::string> elems = Section(lines, "C***       Elements");
    EXPECT_TRUE(std::find(elems.begin(), elems.end(), "EN,1,1,2,3,3,4,4,4,4") != elems.end());
    EXPECT_TRUE(std::find(elems.begin(), elems.end(), "EN,2,5,6") != elems.end());
    for (const std::string& line : lines) {
      EXPECT_NE(line.rfind("EN,3,", 0), 0u) << line;
      EXPECT_NE(line.rfind("N,7,", 0), 0u) << line;
    }
    ASSERT_GT(errors.Count(), 0u);
    EXPECT_EQ(errors.All().front().name, "vis_ANSFwtWriteModel");
    EXPECT_EQ(errors.All().front().code, 0);
    EXPECT_NE(errors.All().front().message.find("1 element(s) left out"), std::string::npos)
        << errors.All().front().message;
    EXPECT_NE(errors.All().front().message.find("first id= 3"), std::string::npos);
  }
}

vis_ElemDat* ElementData(AnsModel& m, int code, int child, int datatype)
{
  vis_ElemDat* dat = m.Keep(vis_ElemDatBegin(), vis_ElemDatEnd);
  vis_ElemDatPre(dat, 4);
  vis_ElemDatSetObject(dat, 2070, m.GridFun());
  int n = 0;
  vis_ConnectNumber(m.c, 4, &n);
  vis_ElemDatDef(dat, n, 4, child, datatype);
  vsy_HashTableInsert(m.Table(2540), code, dat);
  return dat;
}

TEST(vis_ANSFwt, ElementsLargerThanTheirTypeAreLeftOut)
{
  // Cubic and Lagrange elements have no ANSYS type of their node count: written as the
  // quadratic type they would list more nodes than it takes, which the solver refuses.
  // They are left out with no type; the 20-node brick and the beam with its orientation
  // node, the largest elements a type takes, are written whole.
  TempDir dir;
  AnsModel m;
  m.Nodes(NodeLine(64));
  std::vector<int> all(64);
  for (int k = 0; k < 64; ++k) all[size_t(k)] = k + 1;
  auto first = [&](int n) { return std::vector<int>(all.begin(), all.begin() + n); };
  AnsModel::Elem lagrange3{7, 3, first(27)}, lagrange4{7, 4, all};
  lagrange3.maxj = lagrange3.maxk = 3;
  lagrange4.maxj = lagrange4.maxk = 4;
  m.Add({7, 3, first(20), -1, 11});
  m.Add({7, 4, first(32), -1, 12});
  m.Add(lagrange3);
  m.Add(lagrange4);
  m.Add({1, 4, first(4), 4, 15});
  const int beam = m.Add({1, 3, first(3), 4, 16});
  m.Build();
  vis_ConnectSetElemAssoc(m.c, 4, beam, -4);
  vis_ElemDat* orientation = ElementData(m, 28, 0, 1);
  const double up[3] = {0, 0, 1};
  vis_ElemDatSetDatadv(orientation, beam, 0, up);
  // Loads on a left-out element name no element of the file: passed over, while the
  // brick beside it keeps its own.
  vis_LCase* l = m.Loads(1);
  const double p[27] = {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5,
                        5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5};
  for (int e : {1, 3}) {
    vis_LCaseSetDistdv(l, 3, e, 1, 2, p);
    vis_LCaseSetDistdv(l, 3, e, 2, 5, p);
    vis_LCaseSetElemdv(l, e, 2, p);
  }
  ApplyLoads(m.Step(1), 1);
  const std::string path = dir.File("large.inp");
  ASSERT_EQ(m.Write(path), 0);
  const std::vector<std::string> lines = Lines(TempDir::Read(path));
  EXPECT_EQ(Section(lines, "C***       Element Types"),
            (std::vector<std::string>{"ET,1,SOLID186", "ET,2,BEAM189"}));
  EXPECT_EQ(Section(lines, "C***       Elements"),
            (std::vector<std::string>{
                "TYPE,1", "MAT,1", "EN,11,1,2,3,4,5,6,7,8", "EMORE,9,10,11,12,13,14,15,16",
                "EMORE,17,18,19,20", "ESYS,0", "TYPE,2",
                "N,65,1.000000000E+000,0.000000000E+000,1.000000000E+000", "EN,16,1,2,3,65"}));
  EXPECT_EQ(
      Section(lines, "C***       Loads"),
      (std::vector<std::string>{"SFE,11,1,PRES,0,5.", "SFE,11,6,HFLUX,,5.", "BFE,11,HGEN,5."}));
  AnsFilDriven d;
  ASSERT_EQ(d.Open(path), 0);
  EXPECT_EQ(d.Count(4), 2);
}

TEST(vis_ANSFwt, RealSetsAndSectionNumbers)
{
  TempDir dir;
  AnsModel m;
  m.Nodes(NodeLine(12));
  m.Add({3, 0, {1, 2, 3, 4}, -1, 0, 5});  // uniform shell: section 5
  m.Add({3, 0, {1, 2, 3, 4}, -1, 0, 5});  // same shell, thicker at the nodes: a set
  m.Add({2, 0, {1, 2, 3}, -1, 0, 5});     // a triangle, thinner at the nodes: a set
  m.Add({1, 0, {5, 6}, 7, 0, 8});         // a gap
  m.Add({0, 0, {9}, 13, 0, 9});           // a mass with three equal masses
  m.Add({0, 0, {10}, 13, 0, 10});         // a mass with inertias
  m.Add({1, 0, {11, 12}, 4, 0, 11});      // a beam: its section
  m.Build();
  vis_EProp* shell = m.Prop(5, 2);
  const double t[4] = {0.5, 0.5, 0.5, 0.5};
  vis_EPropSetValuedv(shell, 7, t);
  vis_ElemDat* thickness = ElementData(m, 2, 1, 0);
  const double thick[4] = {0.5, 0.5, 0.7, 0.5}, same[4] = {0.5, 0.5, 0.5, 0.5};
  const double thin[3] = {0.25, 0.25, 0.25};
  vis_ElemDatSetDatadv(thickness, 1, 0, same);
  vis_ElemDatSetDatadv(thickness, 2, 0, thick);
  vis_ElemDatSetDatadv(thickness, 3, 0, thin);
  vis_EProp* gap = m.Prop(8, 7);
  vis_EPropSetValued(gap, 36, 4.0);
  vis_EPropSetValued(gap, 34, 0.01);
  vis_EPropSetValued(gap, 38, 1.0);
  vis_EPropSetValued(gap, 37, 2.0);
  vis_EProp* point = m.Prop(9, 13);
  const double masses[3] = {3, 3, 3};
  vis_EPropSetValuedv(point, 51, masses);
  vis_EProp* rotary = m.Prop(10, 13);
  const double inertias[6] = {1, 2, 3, 4, 5, 6};
  vis_EPropSetValuedv(rotary, 51, masses);
  vis_EPropSetValuedv(rotary, 53, inertias);
  m.Prop(11, 4);
  const std::string path = dir.File("reals.inp");
  ASSERT_EQ(m.Write(path), 0);
  const std::vector<std::string> lines = Lines(TempDir::Read(path));
  EXPECT_EQ(
      Section(lines, "C***       Real Constants"),
      (std::vector<std::string>{"R,12,.5,.5,.7,.5", "R,13,.25,.25,.25", "R,14,4.,.01,0.,1.,.5",
                                "R,15,3.", "R,16,3.,3.,3.,1.,2.,3."}));
  const std::vector<std::string> elements = Section(lines, "C***       Elements");
  const std::vector<std::string> expected = {
      "TYPE,1", "MAT,1", "SECNUM,5", "REAL,0", "EN,1,1,2,3,4", "REAL,12", "SECNUM,0",
      "EN,2,1,2,3,4", "REAL,13", "EN,3,1,2,3,3", "TYPE,2", "REAL,14", "EN,4,5,6", "TYPE,3",
      "REAL,15", "EN,5,9", "TYPE,4", "REAL,16", "EN,6,10", "TYPE,5", "SECNUM,11", "REAL,0",
      // (the beam of no orientation on the axis made up: (0, 0, -1) across it)
      "N,13,1.100000000E+001,0.000000000E+000,-1.000000000E+000", "EN,7,11,12,13"};
  EXPECT_EQ(elements, expected);
  EXPECT_EQ(Section(lines, "C***       Element Types"),
            (std::vector<std::string>{"ET,1,SHELL181", "ET,2,CONTAC52,0,0,1", "ET,3,MASS21,0,0,2",
                                      "ET,4,MASS21", "ET,5,BEAM188"}));
}

TEST(vis_ANSFwt, BarRealSets)
{
  // A bar takes LINK180 (structural) or LINK33 (thermal) only. A bar that has neither, a
  // quadratic or a planar one, gets no element type and is not written; its real set is
  // not written either, so no set stands in the file that no element uses.
  TempDir dir;
  struct Case {
    const char* name;
    int physics, maxi, planar;
    std::vector<std::string> types, reals, elements;
  };
  const std::vector<std::string> bar = {"TYPE,1", "MAT,1", "REAL,4", "SECNUM,0", "EN,1,1,2"};
  const Case cases[] = {
      {"structural", 1, 0, 0, {"ET,1,LINK180"}, {"R,4,2.5,.1"}, bar},
      {"thermal", 2, 0, 0, {"ET,1,LINK33"}, {"R,4,2.5"}, bar},
      {"quadratic", 1, 3, 0, {}, {}, {}},
      {"quadratic thermal", 2, 3, 0, {}, {}, {}},
      {"planar", 1, 0, 2, {}, {}, {}},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    AnsModel m;
    m.Nodes(NodeLine(3));
    m.Add({1, t.maxi, t.maxi == 3 ? std::vector<int>{1, 2, 3} : std::vector<int>{1, 2}, 5, 0, 3});
    m.Build();
    if (t.planar) vis_ConnectSetElemAssoc(m.c, 25, 1, t.planar);
    vis_EProp* prop = m.Prop(3, 5);
    vis_EPropSetValued(prop, 14, 2.5);
    vis_EPropSetValued(prop, 11, 0.1);
    vis_SPropSetValuei(m.Step(1), 0, t.physics);
    const std::string path = dir.File("bar.inp");
    ASSERT_EQ(m.Write(path), 0);
    const std::vector<std::string> lines = Lines(TempDir::Read(path));
    EXPECT_EQ(Section(lines, "C***       Element Types"), t.types);
    EXPECT_EQ(Section(lines, "C***       Real Constants"), t.reals);
    EXPECT_EQ(Section(lines, "C***       Elements"), t.elements);
  }
}

TEST(vis_ANSFwt, RigidsAndOrientationNodes)
{
  TempDir dir;
  AnsModel m;
  m.Nodes(NodeLine(8), {1, 2, 3, 4, 5, 6, 7, 60});
  const int cerig = m.Add({1, 0, {1, 2}, 10, 0, 3});
  const int all = m.Add({1, 3, {1, 2, 3}, 10});
  const int rbe3 = m.Add({1, 3, {4, 5, 6}, 10, 0, 3});
  const int weighted = m.Add({1, 3, {4, 5, 6}, 10, 0, 4});
  const int beam = m.Add({1, 0, {1, 7}, 4});
  m.Build();
  vis_ConnectSetElemAssoc(m.c, 12, rbe3, 1);
  vis_ConnectSetElemAssoc(m.c, 12, weighted, 4);
  vis_ConnectSetNodeAssoc(m.c, 0, 8, 2);  // a scalar point: not written, its id still counts
  vis_EProp* mask3 = m.Prop(3, 10);
  vis_EPropSetValuei(mask3, 83, 2);
  const int dofs[2] = {3, 3};
  vis_EPropSetValueiv(mask3, 86, dofs);
  vis_EProp* weights = m.Prop(4, 10);
  vis_EPropSetValuei(weights, 83, 2);
  const int masks[2] = {7, 7};
  const double w[2] = {1.0, 2.5};
  vis_EPropSetValueiv(weights, 86, masks);
  vis_EPropSetValuedv(weights, 84, w);
  // The beam's orientation vector points along z.
  vis_ConnectSetElemAssoc(m.c, 4, beam, -4);
  vis_ElemDat* orientation = ElementData(m, 28, 0, 1);
  const double up[3] = {0, 0, 1};
  vis_ElemDatSetDatadv(orientation, beam, 0, up);
  const std::string path = dir.File("rigids.inp");
  ASSERT_EQ(m.Write(path), 0);
  const std::vector<std::string> lines = Lines(TempDir::Read(path));
  EXPECT_EQ(Section(lines, "C***       Rigids"),
            (std::vector<std::string>{
                "CERIG,1,2,UX,UY", "CERIG,1,2,ALL", "CERIG,1,3,ALL", "*DIM,RBE3SLV,ARRAY,2",
                "*SET,RBE3SLV(1),5", "*SET,RBE3SLV(2),6", "RBE3,4,UX,RBE3SLV",
                "*DIM,RBE3SLV,ARRAY,2", "*SET,RBE3SLV(1),5", "*SET,RBE3SLV(2),6",
                "*DIM,RBE3WGT,ARRAY,2", "*SET,RBE3WGT(1),2.500000e+000",
                "*SET,RBE3WGT(2),2.500000e+000", "RBE3,4,UXYZ,RBE3SLV,RBE3WGT"}));
  const std::vector<std::string> elements = Section(lines, "C***       Elements");
  ASSERT_EQ(elements.size(), 5u);
  EXPECT_EQ(elements[2], "MAT,1");
  EXPECT_EQ(elements[3], "N,61,1.000000000E+000,0.000000000E+000,1.000000000E+000");
  EXPECT_EQ(elements[4], "EN,5,1,7,61");
  (void)cerig;
  (void)all;
}

vis_IdTran* Set(AnsModel& m, int type, int key, const char* name, const std::vector<int>& indices)
{
  vis_IdTran* set = m.Keep(vis_IdTranBegin(), vis_IdTranEnd);
  vis_IdTranDef(set, int(indices.size()));
  for (size_t k = 0; k < indices.size(); ++k) vis_IdTranSetId(set, int(k + 1), indices[k]);
  vis_IdTranSetName(set, name);
  vsy_HashTableInsert(m.Table(type), key, set);
  return set;
}

TEST(vis_ANSFwt, Components)
{
  TempDir dir;
  AnsModel m;
  m.Nodes(NodeLine(20));
  for (int e = 1; e <= 17; ++e) m.Add({1, 0, {e, e + 1}, 5, 3 * e});
  m.Build();
  vis_ConnectSetNodeAssoc(m.c, 0, 9, 0);  // node 9 does not exist
  Set(m, 2113, 1, "RUN", {1, 2, 3, 7});
  Set(m, 2113, 2, "DOWN", {5, 4, 3});
  Set(m, 2113, 12, "", {9, 0});  // only members that are left out
  Set(m, 2113, 13, "bad name\n/SYS", {8});
  // The command language splits fields at commas: a comma would end the name field.
  Set(m, 2113, 15, "LEFT,NODE\nD,ALL,ALL", {10});
  Set(m, 2113, 14, "EMPTY", {});
  std::vector<int> all;
  for (int e = 1; e <= 17; ++e) all.push_back(e);
  Set(m, 2114, 3, "ELEMS", all);
  const std::string path = dir.File("sets.inp");
  ASSERT_EQ(m.Write(path), 0);
  const std::vector<std::string> lines = Lines(TempDir::Read(path));
  const std::vector<std::string> nodes = Section(lines, "C***       Node sets");
  std::vector<std::string> sorted = nodes;
  const std::vector<std::vector<std::string>> expected = {
      {"CMBLOCK,RUN,NODE,3", "(8i10)", "         1        -3         7"},
      {"CMBLOCK,DOWN,NODE,3", "(8i10)", "         5         4         3"},
      {"CMBLOCK,bad_name__SYS,NODE,1", "(8i10)", "         8"},
      {"CMBLOCK,LEFT_NODE_D_ALL_ALL,NODE,1", "(8i10)", "        10"}};
  for (const auto& block : expected) {
    auto at = std::search(nodes.begin(), nodes.end(), block.begin(), block.end());
    EXPECT_NE(at, nodes.end()) << block[0];
  }
  // The empty set and the set of nodes the file does not hold are left out: a component
  // names only nodes written.
  EXPECT_EQ(nodes.size(), 12u);
  EXPECT_EQ(std::find(nodes.begin(), nodes.end(), "CMBLOCK,NODE_SET12,NODE,1"), nodes.end());
  // Elements 8 and 9 (ids 24 and 27) join the node that does not exist and are left out of
  // the file: the component names the others only.
  EXPECT_EQ(Section(lines, "C***       Element sets"),
            (std::vector<std::string>{
                "CMBLOCK,ELEMS,ELEM,15", "(8i10)",
                "         3         6         9        12        15        18        21        30",
                "        33        36        39        42        45        48        51"}));
}

TEST(vis_ANSFwt, Materials)
{
  TempDir dir;
  AnsModel m;
  Cube(m);
  m.Build();
  vis_MProp* iso = m.Mat(1, 0);
  vis_MPropSetValued(iso, 1, 200000.0);
  vis_MPropSetValued(iso, 2, 0.3);
  vis_MPropSetValued(iso, 0, 7.85e-9);
  vis_MPropSetValued(iso, 6, 20.0);
  vis_MPropSetValued(iso, 19, 45.0);
  vis_MPropSetValued(iso, 20, 460.0);
  // Young's modulus from a curve of seven temperatures.
  vis_MProp* table = m.Mat(2, 0);
  vis_TCurve* curve = m.Keep(vis_TCurveBegin(), vis_TCurveEnd);
  vis_TCurveDef(curve, 0, 1);
  const double temps[7] = {0, 100, 200, 300, 400, 500, 600};
  const double moduli[7] = {210, 200, 190, 180, 170, 160, 150};
  vis_TCurveSetPWLineardv(curve, 7, temps, moduli);
  vsy_HashTableInsert(m.Table(2560), 77, curve);
  vis_MPropSetValueId(table, 1, 77);
  vis_MPropSetValued(table, 2, 0.25);
  // A value whose curve the model does not hold counts as not set: no MP line, no table.
  vis_MProp* lost = m.Mat(4, 0);
  vis_MPropSetValueId(lost, 1, 78);
  vis_MPropSetValued(lost, 2, 0.2);
  vis_MProp* ortho = m.Mat(3, 2);
  const double e[3] = {1, 2, 3}, nu[3] = {0.1, 0.2, 0.3}, g[3] = {4, 5, 6}, a[3] = {7, 8, 9};
  vis_MPropSetValuedv(ortho, 7, e);
  vis_MPropSetValuedv(ortho, 8, nu);
  vis_MPropSetValuedv(ortho, 9, g);
  vis_MPropSetValuedv(ortho, 10, a);
  const std::string path = dir.File("mats.inp");
  ASSERT_EQ(m.Write(path), 0);
  const std::vector<std::string> lines = Lines(TempDir::Read(path));
  const std::vector<std::string> mats = Section(lines, "C***       Material properties");
  const std::vector<std::vector<std::string>> expected = {
      {"MP,REFT,1,20.", "MP,EX,1,2.0E+5", "MP,NUXY,1,.3", "MP,KXX,1,45.", "MP,DENS,1,7.85E-9",
       "MP,C,1,460."},
      {"MPTEMP", "MPTEMP,1,0.,100.,200.,300.,400.,500.", "MPTEMP,7,600.",
       "MPDATA,EX,2,1,210.,200.,190.,180.,170.,160.", "MPDATA,EX,2,7,150.", "MP,NUXY,2,.25"},
      {"MP,EX,3,1.", "MP,EY,3,2.", "MP,EZ,3,3.", "MP,PRXY,3,.1", "MP,PRYZ,3,.2", "MP,PRXZ,3,.3",
       "MP,GXY,3,4.", "MP,GYZ,3,5.", "MP,GXZ,3,6.", "MP,ALPX,3,7.", "MP,ALPY,3,8.", "MP,ALPZ,3,9."},
      {"MP,NUXY,4,.2"}};
  size_t total = 0;
  for (const auto& block : expected) {
    total += block.size();
    EXPECT_NE(std::search(mats.begin(), mats.end(), block.begin(), block.end()), mats.end())
        << block[0];
  }
  EXPECT_EQ(mats.size(), total);

  // Without any curve table the tabulated value is not set either.
  vis_ModelSetHashTable(m.model, 2560, nullptr);
  ASSERT_EQ(m.Write(path), 0);
  const std::vector<std::string> untabled =
      Section(Lines(TempDir::Read(path)), "C***       Material properties");
  EXPECT_EQ(std::count_if(untabled.begin(), untabled.end(),
                          [](const std::string& l) {
                            return l.rfind("MPTEMP", 0) == 0 || l.rfind("MPDATA", 0) == 0 ||
                                   l.rfind("MP,EX,2", 0) == 0 || l.rfind("MP,EX,4", 0) == 0;
                          }),
            0);
  EXPECT_TRUE(HasLine(untabled, "MP,NUXY,2,.25"));
}

TEST(vis_ANSFwt, Sections)
{
  TempDir dir;
  AnsModel m;
  Cube(m);
  m.Build();
  vis_EProp* single = m.Prop(1, 2);
  const double t[4] = {0.25, 0.25, 0.25, 0.25};
  vis_EPropSetValuedv(single, 7, t);
  vis_EPropSetValuei(single, 0, 4);
  vis_EPropSetValued(single, 11, 0.5);
  vis_EProp* none = m.Prop(2, 2);
  const double zero[4] = {0, 0, 0, 0};
  vis_EPropSetValuedv(none, 7, zero);
  vis_EProp* layered = m.Prop(3, 2);
  vis_EPropSetValuei(layered, 89, 2);
  vis_EPropSetValuei(layered, 96, 2);
  const double lt[2] = {0.1, 0.2}, la[2] = {0, 45};
  const int lm[2] = {5, 6}, lp[2] = {3, 0};
  vis_EPropSetValuedv(layered, 97, lt);
  vis_EPropSetValuedv(layered, 98, la);
  vis_EPropSetValueiv(layered, 99, lm);
  vis_EPropSetValueiv(layered, 100, lp);
  auto beam = [&](int pid, int code, std::vector<double> dims) {
    vis_EProp* b = m.Prop(pid, 4);
    vis_EPropSetValuei(b, 81, code);
    dims.resize(40, 0.0);
    vis_EPropSetValuedv(b, 82, dims.data());
    return b;
  };
  beam(4, 6, {10, 1});
  beam(5, 2, {1, 2, 3, 4, 5, 6});
  beam(6, 12, {1, 2, 3, 4, 5, 6});  // a Z shape the property does not allow
  vis_EProp* general = beam(7, 0, {});
  vis_EPropSetValuei(general, 0, 9);
  vis_EPropSetValued(general, 14, 2.0);
  vis_EPropSetValued(general, 15, 3.0);
  vis_EPropSetValued(general, 18, 5.0);
  vis_EPropSetValued(general, 19, 1.0);
  vis_EPropSetValued(general, 20, 0.5);
  vis_MProp* steel = m.Mat(9, 0);
  vis_MPropSetValued(steel, 1, 200000.0);
  vis_MPropSetValued(steel, 2, 0.3);
  const std::string path = dir.File("sections.inp");
  ASSERT_EQ(m.Write(path), 0);
  const std::vector<std::string> lines = Lines(TempDir::Read(path));
  const std::vector<std::string> sections = Section(lines, "C***       Element properties");
  // G = 200000 / 2.6 = 76923.0769...; the shear terms are 0.5 A G and 1.0 A G (rounded
  // at the field width).
  const std::vector<std::vector<std::string>> expected = {
      {"SECTYPE,1,SHELL", "SECDATA,.25,4,", "SECCONTROL,,,,.5"},
      {"SECTYPE,3,SHELL", "SECDATA,.1,5,0.,3", "SECDATA,.2,6,45."},
      {"SECTYPE,4,BEAM,CTUBE", "SECDATA,9.,10."},
      {"SECTYPE,5,BEAM,HREC", "SECDATA,1.,2.,5.,6.,3.,4."},
      {"SECTYPE,7,BEAM,ASEC", "SECDATA,2.,3.,0.,1.0E-37,0.,5.,0.,0.,0.,0.",
       "SECCONTROL,76923.0769230769,,153846.153846154,"}};
  size_t total = 0;
  for (const auto& block : expected) {
    total += block.size();
    EXPECT_NE(std::search(sections.begin(), sections.end(), block.begin(), block.end()),
              sections.end())
        << block[0] << ::testing::PrintToString(sections);
  }
  EXPECT_EQ(sections.size(), total) << ::testing::PrintToString(sections);
}

// A structural (or thermal) model of one brick (element 1), one shell (2), one plane
// quadrilateral (3), one surface element (4) with a single static step that applies load
// case 1, restraint case 1, initial-condition case 1 and constraint case 1.
struct LoadedModel {
  AnsModel m;
  vis_SProp* step = nullptr;
  explicit LoadedModel(int physics, int soltype = 1)
  {
    Cube(m, {101, 102, 103, 104, 105, 106, 107, 108});
    m.Add({3, 0, {1, 2, 3, 4}});
    m.Add({3, 0, {1, 2, 3, 4}, 1});
    m.Add({3, 0, {5, 6, 7, 8}, 14});
    m.Build();
    vis_ConnectSetElemAssoc(m.c, 25, 3, 2);
    vis_ConnectSetElemAssoc(m.c, 12, 4, 6);
    step = m.Step(soltype);
    vis_SPropSetValuei(step, 0, physics);
    ApplyLoads(step, 1);
    vis_SPropSetValuei(step, 8, 1);
    vis_SPropSetValuei(step, 10, 1);
    vis_SPropSetValuei(step, 18, 1);
  }
  std::vector<std::string> Write(TempDir& dir)
  {
    const std::string path = dir.File("loads.inp");
    EXPECT_EQ(m.Write(path), 0);
    return Lines(TempDir::Read(path));
  }
};

TEST(vis_ANSFwt, Loads)
{
  TempDir dir;
  LoadedModel lm(1);
  AnsModel& m = lm.m;
  const double origin[3] = {0, 0, 0}, turned[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  System(m, 3, 1, origin, turned);
  vis_ConnectSetNodeAssoc(m.c, 4, 2, 3);
  vis_ConnectSetNodeAssoc(m.c, 4, 3, 44);  // no such system: global components
  vis_LCase* l = m.Loads(1);
  const double fy[3] = {0, 5, 0}, fx[3] = {1, 0, 0}, mz[3] = {0, 0, 2};
  vis_LCaseSetConcdv(l, 1, 1, fy);
  vis_LCaseSetConcdv(l, 2, 1, fx);
  vis_LCaseSetConcdv(l, 3, 1, fx);
  vis_LCaseSetConcdv(l, 3, 2, mz);
  const double temp = 0.0, heat = 7.0;
  vis_LCaseSetConcdv(l, 4, 4, &temp);
  vis_LCaseSetConcdv(l, 5, 3, &heat);
  const double even[4] = {3, 3, 3, 3}, uneven[4] = {1, 2, 3, 4};
  vis_LCaseSetDistdv(l, 3, 1, 1, 2, even);
  vis_LCaseSetDistdv(l, 3, 1, 2, 2, uneven);
  vis_LCaseSetDistdv(l, 3, 2, 1, 2, even);
  const double edge[2] = {6, 6};
  vis_LCaseSetDistdv(l, 2, 3, 2, 2, edge);
  const double up[12] = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
  vis_LCaseSetDistdv(l, 3, 1, 3, 1, up);
  const double slanted[12] = {3, 0, 4, 3, 0, 4, 3, 0, 4, 3, 0, 4};
  vis_LCaseSetDistdv(l, 3, 4, 1, 1, slanted);
  const double flux[4] = {9, 9, 9, 9};
  vis_LCaseSetDistdv(l, 3, 1, 4, 5, flux);
  const double film[8] = {20, 5, 20, 5, 20, 5, 20, 5};
  vis_LCaseSetDistdv(l, 3, 2, 1, 6, film);
  const double hgen[8] = {11, 11, 11, 11, 11, 11, 11, 11};  // per element node
  vis_LCaseSetElemdv(l, 1, 2, hgen);
  const double g[3] = {0, 0, -9.81}, centre[3] = {1, 2, 3}, w[3] = {0, 0, 10}, z[3] = {0, 0, 0};
  vis_LCaseSetAcceldv(l, g, centre, w, z);
  const std::vector<std::string> lines = lm.Write(dir);
  const std::vector<std::string> expected = {
      "F,101,FY,5.", "F,102,FY,-1.", "F,103,FX,1.", "F,103,MZ,2.", "BF,104,TEMP,0.",
      // Pressures: the brick's face 1 evenly, its face 2 node by node, the shell, the
      // plane element's edge 2.
      "SFE,1,1,PRES,0,3.", "SFE,1,6,PRES,0,1.,2.,3.,4.", "SFE,2,2,PRES,0,3.", "SFE,3,2,PRES,0,6.",
      // Tractions: nodal forces over the brick's face 3, the surface element's direction.
      "FCUM,ADD", "F,101,FZ,.25", "F,102,FZ,.25", "F,106,FZ,.25", "F,105,FZ,.25",
      "SFE,4,5,PRES,0,5.,.6,0.,.8", "FCUM,REPL", "ACEL,0.,0.,9.81", "CGLOC,1.,2.,3.",
      "CGOMGA,0.,0.,10.", "F,105,HEAT,7.", "SFE,1,4,HFLUX,,9.", "SFE,2,2,CONV,1,5.",
      "SFE,2,2,CONV,2,20.", "BFE,1,HGEN,11."};
  EXPECT_EQ(Section(lines, "C***       Loads"), expected);

  // A thermal model leaves the structural temperatures out; a case without tractions
  // writes no FCUM lines.
  LoadedModel thermal(2);
  vis_LCase* t = thermal.m.Loads(1);
  vis_LCaseSetConcdv(t, 4, 4, &temp);
  vis_LCaseSetConcdv(t, 5, 3, &heat);
  EXPECT_EQ(Section(thermal.Write(dir), "C***       Loads"),
            (std::vector<std::string>{"F,105,HEAT,7."}));
}

TEST(vis_ANSFwt, TractionForcesSumToTractionTimesArea)
{
  // A uniform traction on a flat face makes nodal forces whose sum is the traction times
  // the face's area, whatever the face's shape functions (the corner forces of a quadratic
  // face are negative, its midside forces carry the rest). The faces are tilted out of the
  // coordinate planes and distorted, and the area is worked out from the corners alone.
  TempDir dir;
  double tilt[9];
  int flag = 0;
  const double angles[3] = {25.0, 40.0, -15.0};
  vis_RotAnglesToMatdv(tilt, 3, angles, &flag);
  // Corners in the face's own plane, then midside nodes at the middle of each edge.
  auto planar = [&](std::vector<std::array<double, 2>> corners, bool quadratic) {
    const size_t n = corners.size();
    if (quadratic)
      for (size_t k = 0; k < n; ++k)
        corners.push_back({0.5 * (corners[k][0] + corners[(k + 1) % n][0]),
                           0.5 * (corners[k][1] + corners[(k + 1) % n][1])});
    std::vector<std::vector<double>> xyz;
    for (const auto& c : corners) {
      std::vector<double> x(3);
      for (int i = 0; i < 3; ++i) x[size_t(i)] = 1.0 + c[0] * tilt[i] + c[1] * tilt[3 + i];
      xyz.push_back(x);
    }
    return xyz;
  };
  const std::vector<std::array<double, 2>> triangle = {{0, 0}, {3, 0.5}, {1, 2}};
  const std::vector<std::array<double, 2>> quad = {{0, 0}, {4, 0}, {3, 2.5}, {0.5, 1.5}};
  struct Case {
    const char* name;
    int shape, maxi;
    std::vector<std::array<double, 2>> corners;
  };
  const Case cases[] = {{"linear triangle", 2, 2, triangle},
                        {"quadratic triangle", 2, 3, triangle},
                        {"linear quadrilateral", 3, 2, quad},
                        {"quadratic quadrilateral", 3, 3, quad}};
  const double traction[3] = {1.5, -2.0, 0.75};
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    AnsModel m;
    const std::vector<std::vector<double>> xyz = planar(t.corners, t.maxi == 3);
    m.Nodes(xyz);
    std::vector<int> nodes;
    for (int k = 1; k <= int(xyz.size()); ++k) nodes.push_back(k);
    m.Add({t.shape, t.maxi, nodes});
    // Coordinates in double precision keep the midside nodes on the straight edges.
    vis_ConnectPre(m.c, 4);
    m.Build();
    vis_LCase* l = m.Loads(1);
    std::vector<double> values;
    for (size_t k = 0; k < xyz.size(); ++k) values.insert(values.end(), traction, traction + 3);
    vis_LCaseSetDistdv(l, 3, 1, 1, 1, values.data());
    ApplyLoads(m.Step(1), 1);
    const std::string path = dir.File("traction.inp");
    ASSERT_EQ(m.Write(path), 0);
    // The area from the corners as the mesh holds them: a fan of triangles.
    double corner[4][3];
    const int ncorner = t.shape == 2 ? 3 : 4;
    for (int k = 0; k < ncorner; ++k) {
      const int index = k + 1;
      vis_ConnectCoordsdv(m.c, 1, &index, corner[k]);
    }
    double area = 0.0;
    for (int k = 1; k + 1 < ncorner; ++k) {
      double u[3], v[3];
      for (int i = 0; i < 3; ++i) {
        u[i] = corner[k][i] - corner[0][i];
        v[i] = corner[k + 1][i] - corner[0][i];
      }
      const double w[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                           u[0] * v[1] - u[1] * v[0]};
      area += 0.5 * std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
    }
    double sum[3] = {0, 0, 0};
    std::set<int> loaded;
    for (const std::string& line : Section(Lines(TempDir::Read(path)), "C***       Loads")) {
      int id = 0;
      char axis = 0;
      double v = 0.0;
      if (std::sscanf(line.c_str(), "F,%d,F%c,%lf", &id, &axis, &v) != 3) continue;
      ASSERT_TRUE(axis >= 'X' && axis <= 'Z') << line;
      sum[axis - 'X'] += v;
      loaded.insert(id);
    }
    EXPECT_EQ(int(loaded.size()), int(xyz.size()));
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(sum[i], traction[i] * area, 1e-11 * area) << i;
  }
}

TEST(vis_ANSFwt, FacesTheTablesDoNotMapArePassedOver)
{
  // A brick's edges 7 to 12 have no ANSYS face (a solid takes edge loads on the faces of
  // its first six edges): their loads are passed over rather than written on a face 0,
  // which the solver refuses. The load on the brick's first face beside them stays.
  TempDir dir;
  struct Case {
    const char* name;
    int kind, face, type, values;  // entity kind, kit face, load type, values per node
    std::vector<std::string> loads;
  };
  const Case cases[] = {
      {"pressure", 2, 9, 2, 1, {"SFE,1,1,PRES,0,3."}},
      {"heat flux", 2, 7, 5, 1, {"SFE,1,1,HFLUX,,3."}},
      {"convection", 2, 12, 6, 2, {"SFE,1,1,CONV,1,3.", "SFE,1,1,CONV,2,3."}},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    LoadedModel lm(t.type == 2 ? 1 : 2);
    vis_LCase* l = lm.m.Loads(1);
    const std::vector<double> values(size_t(8 * t.values), 3.0);
    vis_LCaseSetDistdv(l, 3, 1, 1, t.type, values.data());
    vis_LCaseSetDistdv(l, t.kind, 1, t.face, t.type, values.data());
    EXPECT_EQ(Section(lm.Write(dir), "C***       Loads"), t.loads);
  }
}

TEST(vis_ANSFwt, RestraintsInitialConditionsAndConstraints)
{
  TempDir dir;
  struct Case {
    const char* name;
    int physics, soltype;
    std::vector<std::string> restraints;
  };
  const Case cases[] = {
      {"structural", 1, 1, {"D,101,ALL,0.", "D,102,UX,0.,,,,UZ", "D,103,UY,.5", "D,104,TEMP,0."}},
      {"substructure", 1, 5, {"D,101,ALL,0.", "D,102,UX,0.,,,,UZ", "M,103,UY", "D,104,TEMP,0."}},
      {"thermal",
       2,
       1,
       {"D,101,UX,0.,,,,UY,UZ,ROTX,ROTY,ROTZ", "D,102,UX,0.,,,,UZ", "D,103,UY,.5", "D,104,ALL,0."}},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    LoadedModel lm(t.physics, t.soltype);
    AnsModel& m = lm.m;
    vis_RCase* r = m.Restraints(1);
    for (int tag = 1; tag <= 6; ++tag) vis_RCaseSetSPCdv(r, 1, tag, 1, nullptr, 0);
    vis_RCaseSetSPCdv(r, 2, 1, 1, nullptr, 0);
    vis_RCaseSetSPCdv(r, 2, 3, 1, nullptr, 0);
    const double half = 0.5;
    vis_RCaseSetSPCdv(r, 3, 2, 2, &half, 0);
    vis_RCaseSetSPCdv(r, 4, 7, 1, nullptr, 0);
    vis_RCaseSetSPCdv(r, 5, 1, 1, nullptr, 0);
    vis_ConnectSetNodeAssoc(m.c, 0, 5, 0);  // a node that does not exist carries nothing

    vis_ICase* ic = m.Keep(vis_ICaseBegin(), vis_ICaseEnd);
    vsy_HashTableInsert(m.Table(2340), 1, ic);
    const int uxTemp[2] = {1, 7}, uz[1] = {3};
    const double u[2] = {0.1, 300.0}, v[1] = {2.0};
    vis_ICaseSetSPVdv(ic, 1, 1, 2, uxTemp, u);
    vis_ICaseSetSPVdv(ic, 2, 2, 1, uz, v);

    vis_MCase* mc = m.Keep(vis_MCaseBegin(), vis_MCaseEnd);
    vsy_HashTableInsert(m.Table(2550), 1, mc);
    const int nodes[4] = {1, 2, 3, 4}, tags[4] = {1, 2, 3, 1};
    const double coefs[4] = {1, -1, 0.5, 2};
    vis_MCaseSetMPCdv(mc, 1, 4, nodes, tags, coefs, 0.25);

    const std::vector<std::string> lines = lm.Write(dir);
    EXPECT_EQ(Section(lines, "C***       Restraints"), t.restraints);
    EXPECT_EQ(Section(lines, "C***       Initial Conditions"),
              (std::vector<std::string>{"IC,101,TEMP,300.", "IC,101,UX,.1,0.", "IC,102,UZ,0.,2."}));
    EXPECT_EQ(Section(lines, "C***       Linear multi-point constraints"),
              (std::vector<std::string>{"CE,1,.25,101,UX,1.,102,UY,-1.,103,UZ,.5,",
                                        "CE,1,.25,104,UX,2."}));
  }
}

// Nodes by number with their coordinates, and elements by number with their node numbers.
struct MeshView {
  std::map<int, std::vector<double>> nodes;
  std::map<int, std::set<int>> elements;
};

MeshView ViewOf(vis_Connect* c)
{
  MeshView v;
  int nn = 0, ne = 0, maxnode = 0;
  vis_ConnectNumber(c, 1, &nn);
  vis_ConnectNumber(c, 4, &ne);
  vis_ConnectMaxElemNode(c, &maxnode);
  for (int i = 1; i <= nn; ++i) {
    int id = 0;
    double x[3];
    vis_ConnectNodeAssoc(c, 10, 1, &i, &id);
    vis_ConnectCoordsdv(c, 1, &i, x);
    v.nodes[id] = {x[0], x[1], x[2]};
  }
  std::vector<int> nodes(size_t(std::max(maxnode, 1)));
  for (int e = 1; e <= ne; ++e) {
    int id = 0, n = 0;
    vis_ConnectElemAssoc(c, 10, 1, &e, &id);
    vis_ConnectElemNode(c, e, &n, nodes.data());
    std::set<int> ids;
    for (int k = 0; k < n; ++k) {
      int nid = 0;
      vis_ConnectNodeAssoc(c, 10, 1, &nodes[size_t(k)], &nid);
      ids.insert(nid);
    }
    v.elements[id] = ids;
  }
  return v;
}

// Coordinates agree to the nine decimals of the node lines; b holds `added` nodes more (the
// orientation nodes a deck adds for beams).
void ExpectSameMesh(const MeshView& a, const MeshView& b, size_t added = 0)
{
  ASSERT_EQ(a.nodes.size() + added, b.nodes.size());
  for (const auto& [id, x] : a.nodes) {
    auto it = b.nodes.find(id);
    ASSERT_NE(it, b.nodes.end()) << id;
    for (int k = 0; k < 3; ++k)
      EXPECT_NEAR(it->second[size_t(k)], x[size_t(k)], 1e-9 * std::max(1.0, std::abs(x[size_t(k)])))
          << id;
  }
  EXPECT_EQ(a.elements, b.elements);
}

// The same systems by id: kind, origin and axes.
void ExpectSameSystems(vsy_HashTable* a, vsy_HashTable* b)
{
  int na = 0, nb = 0;
  if (a) vsy_HashTableCount(a, &na);
  if (b) vsy_HashTableCount(b, &nb);
  ASSERT_EQ(nb, na);
  if (!a) return;
  vsy_HashTableInitIter(a);
  for (;;) {
    int id = 0;
    void* data = nullptr;
    vsy_HashTableNextIter(a, &id, &data);
    if (!data) break;
    void* other = nullptr;
    vsy_HashTableLookup(b, id, &other);
    ASSERT_NE(other, nullptr) << "system " << id;
    int ta = 0, tb = 0;
    vis_CoordSysInq(static_cast<vis_CoordSys*>(data), &ta);
    vis_CoordSysInq(static_cast<vis_CoordSys*>(other), &tb);
    EXPECT_EQ(tb, ta) << "system " << id;
    double oa[3], xa[9], ob[3], xb[9];
    vis_CoordSysGetOriginTriaddv(static_cast<vis_CoordSys*>(data), oa, xa);
    vis_CoordSysGetOriginTriaddv(static_cast<vis_CoordSys*>(other), ob, xb);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(ob[k], oa[k], 1e-9) << "system " << id;
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(xb[k], xa[k], 1e-9) << "system " << id;
  }
}

// Calls visit(key, object) for every entry of a table in its order, none without a table.
template <typename Visit>
void AnsFwtEachEntry(vsy_HashTable* table, Visit visit)
{
  if (!table) return;
  vsy_HashTableInitIter(table);
  for (;;) {
    int key = 0;
    void* data = nullptr;
    vsy_HashTableNextIter(table, &key, &data);
    if (!data) break;
    visit(key, data);
  }
}

// The object of a library table under key, NULL without one; the first one for key 0.
template <typename T>
T* LibObject(vsy_HashTable* table, int key = 0)
{
  void* data = nullptr;
  if (!table) return nullptr;
  if (key) {
    vsy_HashTableLookup(table, key, &data);
  } else {
    int k = 0;
    vsy_HashTableInitIter(table);
    vsy_HashTableNextIter(table, &k, &data);
  }
  return static_cast<T*>(data);
}

TEST(vis_ANSFwt, ReadBackThroughTheInputLibrary)
{
  TempDir dir;
  AnsModel m;
  m.Nodes({{0, 0, 0},
           {1, 0, 0},
           {1, 1, 0},
           {0, 1, 0},
           {0, 0, 1},
           {1, 0, 1},
           {1, 1, 1},
           {0, 1, 1},
           {0.5, 0.5, 2.125},
           {-3.75, 1e-3, 12345.678}},
          {101, 102, 103, 104, 105, 106, 107, 108, 109, 110});
  m.Add({7, 0, {1, 2, 3, 4, 5, 6, 7, 8}, -1, 11, 0});
  m.Add({4, 0, {5, 6, 7, 9}, -1, 12, 0});
  m.Add({3, 0, {1, 2, 3, 4}, -1, 13, 5});
  m.Add({2, 0, {4, 3, 10}, -1, 14, 5});
  m.Add({1, 0, {9, 10}, 4, 15, 6});
  m.Build();
  for (int e : {1, 2}) vis_ConnectSetElemAssoc(m.c, 1, e, 1);
  vis_EProp* shell = m.Prop(5, 2);
  const double t[4] = {0.25, 0.25, 0.25, 0.25};
  vis_EPropSetValuedv(shell, 7, t);
  vis_EPropSetValuei(shell, 0, 1);
  // A rectangular beam section of 0.1 by 0.2.
  vis_EProp* beam = m.Prop(6, 4);
  vis_EPropSetValuei(beam, 0, 1);
  vis_EPropSetValuei(beam, 81, 8);
  std::vector<double> dims(40, 0.0);
  dims[0] = 0.1;
  dims[1] = 0.2;
  vis_EPropSetValuedv(beam, 82, dims.data());
  vis_MProp* steel = m.Mat(1, 0);
  vis_MPropSetValued(steel, 1, 210000.0);
  vis_MPropSetValued(steel, 2, 0.3);
  vis_MPropSetValued(steel, 0, 7.85e-9);
  Set(m, 2113, 1, "FIXED", {1, 2, 3, 4});
  Set(m, 2114, 1, "SOLIDS", {1, 2});
  // Step 1 (static): restraint case 1 (node 101 fixed in UX to UZ, node 103 moved 0.5 in
  // UY), load case 1, constraint case 1. Step 2 (substructure): restraint case 2 with
  // node 104's UX a master degree of freedom.
  vis_RCase* r = m.Restraints(1);
  for (int tag = 1; tag <= 3; ++tag) vis_RCaseSetSPCdv(r, 1, tag, 1, nullptr, 0);
  const double half = 0.5;
  vis_RCaseSetSPCdv(r, 3, 2, 2, &half, 0);
  vis_RCase* masters = m.Restraints(2);
  vis_RCaseSetSPCdv(masters, 4, 1, 2, &half, 0);
  vis_LCase* l = m.Loads(1);
  const double down[3] = {0, 0, -10}, turn[3] = {0, 3, 0};
  vis_LCaseSetConcdv(l, 1, 1, down);
  vis_LCaseSetConcdv(l, 2, 2, turn);
  const double brick[4] = {4, 4, 4, 4}, onShell[4] = {2.5, 2.5, 2.5, 2.5};
  vis_LCaseSetDistdv(l, 3, 1, 1, 2, brick);
  vis_LCaseSetDistdv(l, 3, 3, 1, 2, onShell);
  vis_MCase* mc = m.Keep(vis_MCaseBegin(), vis_MCaseEnd);
  vsy_HashTableInsert(m.Table(2550), 1, mc);
  const int ceNodes[4] = {5, 6, 7, 8}, ceTags[4] = {1, 2, 3, 1};
  const double ceCoefs[4] = {1, -1, 0.5, 2};
  vis_MCaseSetMPCdv(mc, 1, 4, ceNodes, ceTags, ceCoefs, 0.25);
  // Initial conditions: node 101 displaced in UX at 300 degrees, node 102 moving in UZ,
  // node 109 turned and turning about Y.
  vis_ICase* ic = m.Keep(vis_ICaseBegin(), vis_ICaseEnd);
  vsy_HashTableInsert(m.Table(2340), 1, ic);
  {
    const int uxTemp[2] = {1, 7}, uz[1] = {3}, roty[1] = {5};
    const double u[2] = {0.1, 300.0}, v[1] = {2.0}, turned[1] = {-0.25}, turning[1] = {1.5};
    vis_ICaseSetSPVdv(ic, 1, 1, 2, uxTemp, u);
    vis_ICaseSetSPVdv(ic, 2, 2, 1, uz, v);
    vis_ICaseSetSPVdv(ic, 9, 1, 1, roty, turned);
    vis_ICaseSetSPVdv(ic, 9, 2, 1, roty, turning);
  }
  vis_SProp* s = m.Step(1);
  vis_SPropSetValuec(s, 19, "read$back");
  vis_SPropSetValuei(s, 8, 1);
  vis_SPropSetValuei(s, 10, 1);
  vis_SPropSetValuei(s, 18, 1);
  ApplyLoads(s, 1);
  vis_SPropSetValuei(m.Step(5), 8, 2);
  const std::string path = dir.File("model.inp");
  ASSERT_EQ(m.Write(path), 0);

  AnsFilDriven d;
  ASSERT_EQ(d.Open(path), 0);
  // (and the node of the axis made up for the beam of no orientation)
  EXPECT_EQ(d.Count(1), 11);
  EXPECT_EQ(d.Count(4), 5);
  ExpectSameMesh(ViewOf(m.c), ViewOf(d.Mesh()), 1);
  // The title comes back whole (upper-cased) from the first field of /TITLE: its dollar
  // sign, written as a blank, does not cut it into two commands.
  EXPECT_STREQ(d.lib->title, "READ BACK");
  // The shell and the beam carry their sections, the solids their material.
  for (int e = 1; e <= 5; ++e) EXPECT_EQ(d.ElemAssoc(1, e), 1) << e;
  auto index = [&](vis_IdTran* ids, int id) {
    int at = 0;
    vis_IdTranIndex(ids, id, &at);
    return at;
  };
  auto propertyOf = [&](int elementId) {
    return LibObject<vis_EProp>(d.lib->elemProperties,
                                d.ElemAssoc(2, index(d.lib->elementIds, elementId)));
  };
  {
    vis_EProp* back = propertyOf(13);
    ASSERT_NE(back, nullptr);
    double thickness[4] = {};
    vis_ansfwt::PropDoubles(back, 7, 4, thickness);
    EXPECT_DOUBLE_EQ(thickness[0], 0.25);
    EXPECT_EQ(propertyOf(14), back);  // both shells share the section
    vis_EProp* rect = propertyOf(15);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(vis_ansfwt::PropInt(rect, 81, 0), 8);
    double section[2] = {};
    vis_ansfwt::PropDoubles(rect, 82, 2, section);
    EXPECT_DOUBLE_EQ(section[0], 0.1);
    EXPECT_DOUBLE_EQ(section[1], 0.2);
  }
  {
    vis_MProp* back = LibObject<vis_MProp>(d.lib->materials, 1);
    ASSERT_NE(back, nullptr);
    double e = 0, nu = 0, rho = 0;
    vis_MPropValueDouble(back, 1, &e);
    vis_MPropValueDouble(back, 2, &nu);
    vis_MPropValueDouble(back, 0, &rho);
    EXPECT_DOUBLE_EQ(e, 210000.0);
    EXPECT_DOUBLE_EQ(nu, 0.3);
    EXPECT_DOUBLE_EQ(rho, 7.85e-9);
  }

  AnsFilSets nodeSets, elemSets;
  ASSERT_EQ(AnsFilLoadSets(d, "SET.NODE.T", &nodeSets), 0);
  ASSERT_EQ(AnsFilLoadSets(d, "SET.ELEM.T", &elemSets), 0);
  auto members = [](AnsFilSets& sets, vis_IdTran* ids) {
    std::map<std::string, std::set<int>> out;
    for (int k = 1; k <= sets.MaxKey(); ++k) {
      vis_IdTran* set = sets.Get(k);
      if (!set) continue;
      char name[300] = "";
      vis_IdTranGetName(set, name);
      int n = 0;
      vis_IdTranInq(set, &n);
      for (int i = 1; i <= n; ++i) {
        int at = 0, number = 0;
        vis_IdTranGetId(set, i, &at);
        vis_IdTranGetId(ids, at, &number);
        out[name].insert(number);
      }
    }
    return out;
  };
  EXPECT_EQ(members(nodeSets, d.lib->nodeIds)["FIXED"], (std::set<int>{101, 102, 103, 104}));
  EXPECT_EQ(members(elemSets, d.lib->elementIds)["SOLIDS"], (std::set<int>{11, 12}));

  // The steps name the cases they were written with.
  ASSERT_EQ(d.lib->solutionCount, 2);
  auto stepInt = [&](int step, int type) {
    void* object = nullptr;
    vsy_ListGet(d.lib->solutions, step, &object);
    int value = 0;
    if (object) vis_SPropValueInteger(static_cast<vis_SProp*>(object), type, &value);
    return value;
  };
  // Restraints: the kind and value of every tag by node id; the library's cases are
  // cumulative, so the second holds the first one's restraints too.
  auto restraints = [&](vis_RCase* rc) {
    std::map<int, std::map<int, std::pair<int, double>>> out;
    int max = 0;
    vis_RCaseSPCMax(rc, &max);
    for (int i = 1; i <= max; ++i) {
      int ntags = 0, tags[32];
      vis_RCaseSPCTag(rc, i, &ntags, tags);
      for (int k = 0; k < ntags; ++k) {
        int kind = 0, master = 0, id = 0;
        double value[2] = {0, 0};
        vis_RCaseSPCdv(rc, i, tags[k], &kind, value, &master);
        vis_IdTranGetId(d.lib->nodeIds, i, &id);
        out[id][tags[k]] = {kind, value[0]};
      }
    }
    return out;
  };
  vis_RCase* first = LibObject<vis_RCase>(d.lib->restraintCases, stepInt(1, 8));
  vis_RCase* second = LibObject<vis_RCase>(d.lib->restraintCases, stepInt(2, 8));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  using Restraints = std::map<int, std::map<int, std::pair<int, double>>>;
  const Restraints fixed = {{101, {{1, {1, 0.0}}, {2, {1, 0.0}}, {3, {1, 0.0}}}},
                            {103, {{2, {2, 0.5}}}}};
  EXPECT_EQ(restraints(first), fixed);
  // A master degree of freedom comes back as a prescribed one without its value.
  Restraints withMaster = fixed;
  withMaster[104][1] = {2, 0.0};
  EXPECT_EQ(restraints(second), withMaster);

  // Loads: the force and the moment at their nodes, the pressures on the brick's first
  // face and on the shell.
  vis_LCase* loads = LibObject<vis_LCase>(d.lib->loadCases, stepInt(1, 3));
  ASSERT_NE(loads, nullptr);
  auto conc = [&](int id, int type) {
    double v[6] = {0, 0, 0, 0, 0, 0};
    int flag = 0;
    vis_LCaseConcFlag(loads, index(d.lib->nodeIds, id), type, &flag);
    if (flag) vis_LCaseConcdv(loads, index(d.lib->nodeIds, id), type, v);
    return std::vector<double>(v, v + 3);
  };
  EXPECT_EQ(conc(101, 1), (std::vector<double>{0, 0, -10}));
  EXPECT_EQ(conc(102, 2), (std::vector<double>{0, 3, 0}));
  EXPECT_EQ(conc(103, 1), (std::vector<double>{0, 0, 0}));
  auto pressure = [&](int elementId, int nodes) {
    const int e = index(d.lib->elementIds, elementId);
    int flags = 0;
    vis_LCaseDistFlag(loads, 3, e, 2, &flags);
    std::vector<double> v(64, 0.0);
    if (flags == 1) vis_LCaseDistdv(loads, 3, e, 1, 2, 0, v.data());
    v.resize(size_t(nodes));
    return std::make_pair(flags, v);
  };
  EXPECT_EQ(pressure(11, 4), std::make_pair(1, std::vector<double>{4, 4, 4, 4}));
  EXPECT_EQ(pressure(13, 4), std::make_pair(1, std::vector<double>{2.5, 2.5, 2.5, 2.5}));

  // Initial conditions: value and rate of every tag by node id, in the case both steps
  // start from.
  EXPECT_EQ(stepInt(1, 10), 1);
  EXPECT_EQ(stepInt(2, 10), 1);
  vis_ICase* initial = LibObject<vis_ICase>(d.lib->initialCases, stepInt(1, 10));
  ASSERT_NE(initial, nullptr);
  std::map<std::tuple<int, int, int>, double> initialValues;
  for (int i = 1; i <= d.Count(1); ++i)
    for (int type = 1; type <= 2; ++type) {
      int n = 0, t[31], id = 0;
      double v[31];
      vis_ICaseSPVdv(initial, i, type, &n, t, v);
      vis_IdTranGetId(d.lib->nodeIds, i, &id);
      for (int k = 0; k < n; ++k) initialValues[{id, type, t[k]}] = v[k];
    }
  const std::map<std::tuple<int, int, int>, double> initialWritten = {{{101, 1, 1}, 0.1},
                                                                      {{101, 1, 7}, 300.0},
                                                                      {{102, 2, 3}, 2.0},
                                                                      {{109, 1, 5}, -0.25},
                                                                      {{109, 2, 5}, 1.5}};
  EXPECT_EQ(initialValues, initialWritten);

  // The constraint equation: its four terms and right-hand side, on two CE lines.
  vis_MCase* ce = LibObject<vis_MCase>(d.lib->mpcCases);
  ASSERT_NE(ce, nullptr);
  int nterms = 0, nodes[8], tags[8];
  double coefs[8], rhs = 0;
  vis_MCaseMPCdv(ce, 1, &nterms, nodes, tags, coefs, &rhs);
  ASSERT_EQ(nterms, 4);
  EXPECT_DOUBLE_EQ(rhs, 0.25);
  for (int k = 0; k < 4; ++k) {
    int id = 0;
    vis_IdTranGetId(d.lib->nodeIds, nodes[k], &id);
    EXPECT_EQ(id, 105 + k);
    EXPECT_EQ(tags[k], ceTags[k]);
    EXPECT_DOUBLE_EQ(coefs[k], ceCoefs[k]);
  }
}

// Per element id, what the library made of its element type and real constants: the
// ANSYS routine with its KEYOPTs, the real set's values, and the kit's view of the type
// (feature, special type, planar kind) with the class of the element property it built.
struct TypeRow {
  std::vector<int> type;     // routine, KEYOPT(1) ... KEYOPT(13)
  std::vector<double> real;  // the real set's values, empty without one
  std::vector<int> kit;      // feature, special type, planar kind, property class
  bool operator==(const TypeRow& o) const
  {
    return type == o.type && real == o.real && kit == o.kit;
  }
};

std::map<int, TypeRow> TypesOf(AnsFilDriven& d)
{
  std::map<int, TypeRow> out;
  vdm_ANSFil* lib = d.lib;
  for (int e = 1; e <= d.Count(4); ++e) {
    TypeRow row;
    const int pid = d.ElemAssoc(2, e);
    for (int c = 0; c < lib->propertyCount; ++c) {
      const int* key = &lib->propertyTable[5 * c];
      if (key[4] != pid) continue;
      if (const int* rec = LibObject<const int>(lib->elementTypes, key[3])) {
        row.type.assign(rec, rec + VDM_ANSFIL_TYPEREC);
        row.type[0] += 1;
      }
      if (key[1] > 0) row.real = AnsFilVector(LibObject<vsy_DblVec>(lib->realSets, key[1]));
      break;
    }
    int cls = 0;
    if (vis_EProp* prop = LibObject<vis_EProp>(lib->elemProperties, pid)) vis_EPropInq(prop, &cls);
    row.kit = {d.ElemAssoc(0, e), d.ElemAssoc(12, e), d.ElemAssoc(25, e), cls};
    int id = 0;
    vis_ConnectElemAssoc(d.Mesh(), 10, 1, &e, &id);
    out[id] = row;
  }
  return out;
}

// Components by name with their members' ids; materials by number with their values.
std::map<std::string, std::set<int>> ComponentsOf(vsy_HashTable* table, vis_IdTran* ids)
{
  std::map<std::string, std::set<int>> out;
  AnsFwtEachEntry(table, [&](int, void* data) {
    vis_IdTran* set = static_cast<vis_IdTran*>(data);
    char name[96] = "";
    vis_IdTranGetName(set, name);
    int n = 0;
    vis_IdTranInq(set, &n);
    std::set<int>& members = out[name];
    for (int i = 1; i <= n; ++i) {
      int index = 0, id = 0;
      vis_IdTranGetId(set, i, &index);
      vis_IdTranGetId(ids, index, &id);
      members.insert(id);
    }
  });
  return out;
}

std::map<int, std::vector<double>> MaterialsOf(vsy_HashTable* table)
{
  std::map<int, std::vector<double>> out;
  AnsFwtEachEntry(table, [&](int key, void* data) {
    std::vector<double>& values = out[key];
    for (int type : {0, 1, 2, 4, 6, 19, 20}) {
      double v = 0;
      vis_MPropValueDouble(static_cast<vis_MProp*>(data), type, &v);
      values.push_back(v);
    }
  });
  return out;
}

// Writes what a library read (mesh, local systems, element properties, materials,
// components) through the model's write, and opens the file in `again`.
// Components of the caller's replace the library's when given.
void WriteReadAgain(AnsFilDriven& from, const std::string& path, AnsFilDriven& again,
                    vsy_HashTable* nodeSets = nullptr, vsy_HashTable* elemSets = nullptr)
{
  vis_Model* model = vis_ModelBegin();
  vis_ModelSetObject(model, 2080, from.Mesh());
  vis_ModelSetHashTable(model, 2100, from.lib->coordSystems);
  vis_ModelSetHashTable(model, 2300, from.lib->elemProperties);
  vis_ModelSetHashTable(model, 2310, from.lib->materials);
  vis_ModelSetHashTable(model, 2113, nodeSets ? nodeSets : from.lib->nodeComponents);
  vis_ModelSetHashTable(model, 2114, elemSets ? elemSets : from.lib->elemComponents);
  vis_ModelWrite(model, 22, path.c_str());
  EXPECT_EQ(vis_ModelError(model), 0);
  vis_ModelEnd(model);
  ASSERT_EQ(again.Open(path), 0);
}

TEST(vis_ANSFwt, RealFilesReadWriteRead)
{
  TempDir dir;
  // The library refuses the other two files of the folder: workbench_193.cdb holds no
  // elements, vm273.dat meshes geometry and selects entities, which the library does not
  // follow.
  for (const char* name : {"all_solid_cells.cdb", "TetBeam.cdb", "mixed_missing_midside.cdb"}) {
    SCOPED_TRACE(name);
    const std::string source = AnsFilRealDir() + name;
    if (!std::filesystem::exists(source)) GTEST_SKIP() << "no real data at " << source;
    AnsFilDriven first, second, third;
    ASSERT_EQ(first.Open(source), 0);
    // The files carry no components of their own: beside theirs (none), one of every
    // third node and one of the elements of the first element's type, on the files' own
    // gapped numbering.
    AnsModel made;
    for (int kind : {2113, 2114})
      AnsFwtEachEntry(
          kind == 2113 ? first.lib->nodeComponents : first.lib->elemComponents,
          [&](int key, void* data) { vsy_HashTableInsert(made.Table(kind), key, data); });
    std::vector<int> thirds, typed;
    for (int i = 1; i <= first.Count(1); i += 3) thirds.push_back(i);
    for (int e = 1; e <= first.Count(4); ++e)
      if (first.ElemAssoc(2, e) == first.ElemAssoc(2, 1)) typed.push_back(e);
    Set(made, 2113, 9001, "THIRDS", thirds);
    Set(made, 2114, 9002, "FIRST_TYPE", typed);
    WriteReadAgain(first, dir.File("again.inp"), second, made.Table(2113), made.Table(2114));
    EXPECT_EQ(second.Count(1), first.Count(1));
    EXPECT_EQ(second.Count(4), first.Count(4));
    ExpectSameMesh(ViewOf(first.Mesh()), ViewOf(second.Mesh()));
    ExpectSameSystems(first.lib->coordSystems, second.lib->coordSystems);
    for (int e = 1; e <= first.Count(4); ++e) {
      int s1 = 0, i1 = 0, j1 = 0, s2 = 0, i2 = 0, j2 = 0;
      first.Topology(e, &s1, &i1, &j1);
      second.Topology(e, &s2, &i2, &j2);
      ASSERT_EQ(s2, s1) << e;
      ASSERT_EQ(i2, i1) << e;
      ASSERT_EQ(j2, j1) << e;  // absent midside nodes stay absent
    }
    EXPECT_EQ(ComponentsOf(second.lib->nodeComponents, second.lib->nodeIds),
              ComponentsOf(made.Table(2113), first.lib->nodeIds));
    EXPECT_EQ(ComponentsOf(second.lib->elemComponents, second.lib->elementIds),
              ComponentsOf(made.Table(2114), first.lib->elementIds));
    // The materials the file holds come back; one its elements select that it gives no
    // value of is written as a neutral one (modulus 1.0), which comes back as such.
    std::map<int, std::vector<double>> materials = MaterialsOf(second.lib->materials);
    const std::map<int, std::vector<double>> held = MaterialsOf(first.lib->materials);
    for (auto it = materials.begin(); it != materials.end();) {
      if (held.count(it->first)) {
        ++it;
        continue;
      }
      EXPECT_EQ(it->second.at(1), 1.0) << "material " << it->first;
      it = materials.erase(it);
    }
    EXPECT_EQ(materials, held);

    // The writer chooses the element types from what the kit holds of them, so a type
    // of an older generation comes back as the current one of the same element; what
    // the kit made of it (feature, special type, planar kind, property) stays. Written
    // again, the types, their KEYOPTs and the real sets stay as they are.
    const std::map<int, TypeRow> a = TypesOf(first), b = TypesOf(second);
    ASSERT_EQ(b.size(), a.size());
    for (const auto& [id, row] : a) EXPECT_EQ(b.at(id).kit, row.kit) << "element " << id;
    WriteReadAgain(second, dir.File("third.inp"), third);
    const std::map<int, TypeRow> c = TypesOf(third);
    EXPECT_TRUE(c == b);
  }
}

TEST(vis_ANSFwt, KitEntryPoints)
{
  TempDir dir;
  ErrorRecorder errors;
  // The model's write: the writer's code becomes the model's, reported again with the path.
  {
    AnsModel m;
    Cube(m);
    m.Build();
    const std::string good = dir.File("model.inp"), bad = dir.File("none/model.inp");
    vis_ModelWrite(m.model, 22, good.c_str());
    EXPECT_EQ(vis_ModelError(m.model), 0);
    EXPECT_EQ(Lines(TempDir::Read(good)).front(), "/PREP7");
    errors.Clear();
    vis_ModelWrite(m.model, 22, bad.c_str());
    EXPECT_EQ(vis_ModelError(m.model), SYS_ERROR_FILE);
    EXPECT_EQ(errors.All(),
              (std::vector<kittest::Report>{
                  {"vis_ANSFwtWriteModel", 6, "path= " + bad + ": No such file or directory"},
                  {"vis_ModelWrite", 6, "path= " + bad}}));
  }
  // The connectivity's write: nodes and elements only, on one neutral material (an element
  // of none is refused); a failed write leaves its code in the connectivity too, so that
  // the caller sees it.
  {
    AnsModel m;
    Cube(m);
    m.Build();
    const std::string good = dir.File("mesh.inp"), bad = dir.File("none/mesh.inp");
    vis_ConnectWrite(m.c, 22, good.c_str());
    EXPECT_EQ(vis_ConnectError(m.c), 0);
    const std::vector<std::string> lines = Lines(TempDir::Read(good));
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "/PREP7",
                         "/NOPR",
                         "C***       Nodes",
                         "CSYS,0",
                         "N,1,0.000000000E+000,0.000000000E+000,0.000000000E+000",
                         "N,2,1.000000000E+000,0.000000000E+000,0.000000000E+000",
                         "N,3,1.000000000E+000,1.000000000E+000,0.000000000E+000",
                         "N,4,0.000000000E+000,1.000000000E+000,0.000000000E+000",
                         "N,5,0.000000000E+000,0.000000000E+000,1.000000000E+000",
                         "N,6,1.000000000E+000,0.000000000E+000,1.000000000E+000",
                         "N,7,1.000000000E+000,1.000000000E+000,1.000000000E+000",
                         "N,8,0.000000000E+000,1.000000000E+000,1.000000000E+000",
                         "C***       Element Types",
                         "ET,1,SOLID185",
                         "C***       Real Constants",
                         "C***       Elements",
                         "TYPE,1",
                         "MAT,1",
                         "EN,1,1,2,3,4,5,6,7,8",
                         "C***       made up (no value of the model) for elements selecting a "
                         "material the model gives no value of, or none",
                         "MP,EX,1,1."}));
    errors.Clear();
    vis_ConnectWrite(m.c, 22, bad.c_str());
    EXPECT_EQ(vis_ConnectError(m.c), SYS_ERROR_FILE);
    EXPECT_EQ(errors.All(),
              (std::vector<kittest::Report>{
                  {"vis_ANSFwtWriteModel", 6, "path= " + bad + ": No such file or directory"}}));
  }
  // The input library writes through the writer with its own parameter; the writer's code
  // is the library's, a success clearing an earlier one.
  struct Case {
    const char* name;
    int commands;
    bool folder;
    int code;
  };
  const Case cases[] = {{"complete run", 1, true, 0},
                        {"model only", 0, true, 0},
                        {"no folder", 1, false, SYS_ERROR_FILE}};
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    AnsModel m;
    Cube(m);
    m.Build();
    const std::string path = t.folder ? dir.File("lib.inp") : dir.File("none/lib.inp");
    AnsFilDriven w;
    vdm_ANSFilSetParami(w.lib, 1, t.commands);
    vdm_DataFunSetStatus(w.df, 2);
    vdm_DataFunOpen(w.df, 0, path.c_str(), VDM_ANSFIL_FILETYPE);
    ASSERT_EQ(vdm_DataFunError(w.df), 0);
    w.lib->frame.ierr = SYS_ERROR_VALUE;  // an earlier failure
    errors.Clear();
    vdm_DataFunWriteModel(w.df, m.model);
    EXPECT_EQ(vdm_DataFunError(w.df), t.code);
    if (t.code) {
      EXPECT_EQ(errors.Last(), (kittest::Report{"vdm_ANSFilWriteModel", t.code, ""}));
      continue;
    }
    const std::vector<std::string> lines = Lines(TempDir::Read(path));
    EXPECT_EQ(HasLine(lines, "/PREP7"), t.commands != 0);
    EXPECT_TRUE(HasLine(lines, "EN,1,1,2,3,4,5,6,7,8"));
  }
  AnsFilDriven other;
  vdm_ANSFilSetParami(other.lib, 3, 0);
  EXPECT_EQ(errors.Last(), (kittest::Report{"vdm_ANSFilSetParami", 2, "type= 3"}));
  // A library that read its file never writes over it.
  {
    AnsModel m;
    Cube(m);
    m.Build();
    const std::string source = dir.File("source.inp");
    vis_ModelWrite(m.model, 22, source.c_str());
    const std::string before = TempDir::Read(source);
    AnsFilDriven reader;
    ASSERT_EQ(reader.Open(source), 0);
    vis_SProp* s = m.Step(1);
    vis_SPropSetValuec(s, 19, "changed");
    vdm_DataFunWriteModel(reader.df, m.model);
    EXPECT_EQ(vdm_DataFunError(reader.df), SYS_ERROR_FILE);
    EXPECT_EQ(errors.Last(),
              (kittest::Report{"vdm_ANSFilWriteModel", 6, "File not opened with VDM_STATUS_NEW"}));
    EXPECT_EQ(TempDir::Read(source), before);
  }
}

// Fails every allocation while set.
bool g_failAllocations = false;
void* SwitchedMalloc(size_t n)
{
  return g_failAllocations ? nullptr : std::malloc(n);
}
void* SwitchedRealloc(void* p, size_t n)
{
  return g_failAllocations ? nullptr : std::realloc(p, n);
}

TEST(vis_ANSFwt, WriterThatCannotBeMade)
{
  TempDir dir;
  ErrorRecorder errors;
  AnsModel m;
  Cube(m);
  m.Build();
  AnsFilDriven lib;
  vdm_DataFunSetStatus(lib.df, 2);
  const std::string path = dir.File("none.inp");
  vdm_DataFunOpen(lib.df, 0, path.c_str(), VDM_ANSFIL_FILETYPE);
  ASSERT_EQ(vdm_DataFunError(lib.df), 0);
  vsy_MemSetFunc(SwitchedMalloc, SwitchedRealloc, nullptr);
  g_failAllocations = true;
  vis_ANSFwt* w = vis_ANSFwtBegin();
  const std::vector<kittest::Report> begin = errors.All();
  errors.Clear();
  vis_ModelWrite(m.model, 22, path.c_str());
  const int modelCode = vis_ModelError(m.model);
  vdm_DataFunWriteModel(lib.df, m.model);
  const int libCode = vdm_DataFunError(lib.df);
  g_failAllocations = false;
  vsy_MemSetFunc(nullptr, nullptr, nullptr);
  EXPECT_EQ(w, nullptr);
  EXPECT_EQ(begin, (std::vector<kittest::Report>{{"ANSFwt", 4, "Creation Failure"}}));
  EXPECT_EQ(modelCode, SYS_ERROR_MEMORY);
  EXPECT_EQ(libCode, SYS_ERROR_MEMORY);
  EXPECT_EQ(errors.Last(), (kittest::Report{"vdm_ANSFilWriteModel", 4, ""}));
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(vis_ANSFwt, CasesChangeOnlyWhenAStepNamesAnotherOne)
{
  TempDir dir;
  AnsModel m;
  Cube(m);
  m.Build();
  for (int id : {1, 2}) {
    vis_ICase* ic = m.Keep(vis_ICaseBegin(), vis_ICaseEnd);
    vsy_HashTableInsert(m.Table(2340), id, ic);
    const int tag = 1;
    const double u = id;
    vis_ICaseSetSPVdv(ic, id, 1, 1, &tag, &u);
    vis_MCase* mc = m.Keep(vis_MCaseBegin(), vis_MCaseEnd);
    vsy_HashTableInsert(m.Table(2550), id, mc);
    const int nodes[2] = {1, 2}, tags[2] = {id, id};
    const double coefs[2] = {1, -1};
    vis_MCaseSetMPCdv(mc, 1, 2, nodes, tags, coefs, 0.0);
  }
  // Initial conditions 1, 1, 2, 0 and constraint cases 1, 2, 2, 0.
  const int initial[4] = {1, 1, 2, 0}, constraint[4] = {1, 2, 2, 0};
  for (int k = 0; k < 4; ++k) {
    vis_SProp* s = m.Step(1);
    vis_SPropSetValuei(s, 10, initial[k]);
    vis_SPropSetValuei(s, 18, constraint[k]);
  }
  const std::string path = dir.File("cases.inp");
  ASSERT_EQ(m.Write(path, 0), 0);
  std::vector<std::string> lines = Lines(TempDir::Read(path));
  auto it = std::find(lines.begin(), lines.end(), "C***       Solution Steps");
  lines.erase(lines.begin(), it);
  const std::vector<std::string> step = {"ERESX,DEFA", "OUTRES,ALL,NONE", "ANTYPE,STATIC"};
  lines.erase(std::remove_if(lines.begin(), lines.end(),
                             [&](const std::string& l) {
                               return std::find(step.begin(), step.end(), l) != step.end();
                             }),
              lines.end());
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "C***       Solution Steps", "C***       Initial Conditions",
                       "IC,1,UX,1.,0.", "C***       Linear multi-point constraints",
                       "CE,1,0.,1,UX,1.,2,UX,-1.", "CEDELE,ALL,ALL",
                       "C***       Linear multi-point constraints", "CE,1,0.,1,UY,1.,2,UY,-1.",
                       "ICDELE", "C***       Initial Conditions", "IC,2,UX,2.,0."}));
}

}  // namespace
