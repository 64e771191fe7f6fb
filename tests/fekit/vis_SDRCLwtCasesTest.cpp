// The universal-file model pass from the sets and cases on: permanent groups, load and
// temperature sets, restraint sets and constraint sets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "KitTestSupport.h"
#include "SdrcLwtSupport.h"
#include "TempDir.h"
#include "UnvTestSupport.h"
#include "vdm/vdm_LMan.h"
#include "vis/vis_Connect.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_LCase.h"
#include "vis/vis_MCase.h"
#include "vis/vis_Model.h"
#include "vis/vis_RCase.h"
#include "vsy/vsy_HashTable.h"
#include "writers/vis_SDRCLwt.h"

namespace {

using kittest::Fmt;
using kittest::TempDir;
using kittest::UnvDataset;
using kittest::UnvDatasets;
using kittest::UnvDatasetsOf;

// A tetrahedron (element 1, id 31), a hexahedron (2, id 32) and a shell quadrilateral
// (3, id 33) over nodes 1..12 with user ids 101..112; node 12 does not exist.
struct LwtCaseModel {
  // Twelve nodes and three elements. The members rely on their order: the destructor body ends the
  // tables first, and the model goes after it.
  kittest::UnvModel model{12, 3};
  vis_GridFun* gf = nullptr;
  // Holds each table made by Table() so that the destructor can end it. The sets and cases put
  // into the tables are not kept here; each test ends its own.
  std::vector<vsy_HashTable*> tables;
  LwtCaseModel()
  {
    for (int i = 1; i <= 12; ++i) vis_ConnectSetNodeAssoc(model.c, 10, i, 100 + i);
    // Node 12 keeps its user id 112 from the loop above, so a writer that took the id without
    // looking at this zero would show up as 112 in the file.
    vis_ConnectSetNodeAssoc(model.c, 0, 12, 0);
    // The tetrahedron and hexahedron share nodes 1 to 4, and the quadrilateral touches the
    // hexahedron only at node 8. No element uses node 12.
    const int tet[4] = {1, 2, 3, 4}, hex[8] = {1, 2, 3, 4, 5, 6, 7, 8}, quad[4] = {8, 9, 10, 11};
    vis_ConnectSetTopology(model.c, 1, 4, 0, 0, 0);
    vis_ConnectSetElemNode(model.c, 1, tet);
    vis_ConnectSetTopology(model.c, 2, 7, 0, 0, 0);
    vis_ConnectSetElemNode(model.c, 2, hex);
    vis_ConnectSetTopology(model.c, 3, 3, 0, 0, 0);
    vis_ConnectSetElemNode(model.c, 3, quad);
    vis_ConnectSetElemAssoc(model.c, 0, 3, 2);
    for (int e = 1; e <= 3; ++e) vis_ConnectSetElemAssoc(model.c, 10, e, 30 + e);
    // The grid function is asked for after the model is attached and is kept for the load cases,
    // which take it as their 2070 object.
    model.Attach();
    void* g = nullptr;
    vis_ModelGetObject(model.m, 2070, &g);
    gf = static_cast<vis_GridFun*>(g);
  }
  // Begins a new table on each call, so a test that inserts more than once keeps the returned
  // pointer. The types used here are 2113 for node sets, 2114 for element sets, 2320 for load
  // cases, 2330 for restraint cases and 2550 for constraint cases.
  vsy_HashTable* Table(int type)
  {
    vsy_HashTable* t = vsy_HashTableBegin();
    tables.push_back(t);
    vis_ModelSetHashTable(model.m, type, t);
    return t;
  }
  ~LwtCaseModel()
  {
    for (vsy_HashTable* t : tables) vsy_HashTableEnd(t);
  }
  // Writes the whole model with a new writer, then splits the file into datasets. The path is the
  // same on each call, so a later call in one test reports the model as it stands then.
  std::vector<UnvDataset> Write(const TempDir& dir)
  {
    const std::string path = dir.File("cases.unv");
    vis_SDRCLwt* w = vis_SDRCLwtBegin();
    vis_SDRCLwtWriteModel(w, model.m, path.c_str());
    // An EXPECT, since a gtest ASSERT returns without a value and would not compile in a function
    // that returns one. The error is read before the writer is ended.
    EXPECT_EQ(vis_SDRCLwtError(w), 0);
    vis_SDRCLwtEnd(w);
    return UnvDatasets(TempDir::Read(path));
  }
};

// Builds a set whose positions count from 1, so indices[0] goes to position 1. A null name leaves
// the set unnamed, which differs from naming it. The caller ends the set.
vis_IdTran* LwtSet(const char* name, std::vector<int> indices)
{
  vis_IdTran* t = vis_IdTranBegin();
  vis_IdTranDef(t, int(indices.size()));
  for (size_t k = 0; k < indices.size(); ++k) vis_IdTranSetId(t, int(k) + 1, indices[k]);
  if (name) vis_IdTranSetName(t, name);
  return t;
}

// One entity is four fields of ten columns: its type (7 for a node, 8 for an element), its user id
// and two zeros. Two entities fill an 80-column line, so a caller passes at most two for each
// expected line.
std::string Entities(const std::vector<std::pair<int, int>>& e)
{
  std::string s;
  for (const auto& x : e) s += Fmt("%10d%10d%10d%10d", x.first, x.second, 0, 0);
  return s;
}

TEST(vis_SDRCLwtCases, GroupsFromNodeAndElementSets)
{
  TempDir dir;
  LwtCaseModel m;
  vsy_HashTable* ns = m.Table(2113);
  vsy_HashTable* es = m.Table(2114);
  std::vector<vis_IdTran*> sets = {
      LwtSet("LEFT", {1, 0, 2, 12}),  // node 12 does not exist, position 2 is empty
      LwtSet("LEFT", {3, 1, 99}),     // no element 99
      LwtSet("A", {5}),
      LwtSet("B", {2}),
      LwtSet(nullptr, {3}),
      LwtSet("EMPTY", {12}),
      LwtSet("ZERO", {6}),
      LwtSet("TEN", {1}),
  };
  // The key becomes the group number. Node and element sets meet under one key twice: at 5 with
  // equal names and at 6 with different ones.
  vsy_HashTableInsert(ns, 5, sets[0]);
  vsy_HashTableInsert(es, 5, sets[1]);
  vsy_HashTableInsert(ns, 6, sets[2]);
  vsy_HashTableInsert(es, 6, sets[3]);
  vsy_HashTableInsert(es, 7, sets[4]);
  vsy_HashTableInsert(ns, 9, sets[5]);
  vsy_HashTableInsert(ns, 0, sets[6]);
  vsy_HashTableInsert(es, 10, sets[7]);
  const std::vector<UnvDataset> groups = UnvDatasetsOf(m.Write(dir), 2452);
  ASSERT_EQ(groups.size(), 1u);
  // name: number, then the group's lines after its first record
  std::map<std::string, std::pair<int, std::vector<std::string>>> byName;
  const std::vector<std::string>& l = groups[0].lines;
  // Groups differ in length, so the step is worked out inside the loop. LEFT has four entities: 2
  // + (4 + 1) / 2 = 4 lines, being header, name and two entity lines. With one entity it is 2 + 1
  // = 3.
  for (size_t i = 0; i < l.size();) {
    // Eight fields of ten columns: the number first, six zeros, and the entity count last. The
    // fixed width is what makes the substr calls below valid.
    ASSERT_EQ(l[i].size(), 80u);
    EXPECT_EQ(l[i].substr(10, 60), Fmt("%10d%10d%10d%10d%10d%10d", 0, 0, 0, 0, 0, 0));
    const int count = std::atoi(l[i].substr(70, 10).c_str());
    const size_t n = 2 + size_t(count + 1) / 2;
    // Stops before the iterators below could pass the end of the lines if a count were too large.
    ASSERT_LE(i + n, l.size());
    byName[l[i + 1]] = {std::atoi(l[i].substr(0, 10).c_str()),
                        std::vector<std::string>(l.begin() + long(i + 2), l.begin() + long(i + n))};
    i += n;
  }
  // One group for equal names, nodes first; two for different names; the unnamed element
  // set alone; the set whose only member does not exist is not written; set 0 too.
  ASSERT_EQ(byName.size(), 6u);
  // Members keep the order of their set, so element 33 comes before 31. Position 2, node 12 and
  // element 99 leave no entity behind, and the count covers the remaining four.
  EXPECT_EQ(byName["LEFT"],
            (std::pair<int, std::vector<std::string>>{
                5, {Entities({{7, 101}, {7, 102}}), Entities({{8, 33}, {8, 31}})}}));
  EXPECT_EQ(byName["A"], (std::pair<int, std::vector<std::string>>{6, {Entities({{7, 105}})}}));
  EXPECT_EQ(byName[""], (std::pair<int, std::vector<std::string>>{7, {Entities({{8, 33}})}}));
  EXPECT_EQ(byName["ZERO"], (std::pair<int, std::vector<std::string>>{0, {Entities({{7, 106}})}}));
  // For B and TEN only the entities are compared here; their numbers are checked below, where more
  // than one outcome is accepted.
  EXPECT_EQ(byName["B"].second, (std::vector<std::string>{Entities({{8, 32}})}));
  EXPECT_EQ(byName["TEN"].second, (std::vector<std::string>{Entities({{8, 31}})}));
  // The element groups named apart go past the four node sets: 10 + 4 = 14 for set 10;
  // set 6 would take 6 + 4 = 10, which is set 10's own number, and goes past every number.
  const std::set<int> taken = {0, 5, 6, 7, 9, 10};
  // What is fixed is that the two numbers differ and hit no key of either table, not even 9, whose
  // set yields no group. Which of them is 14 is left open.
  const int b = byName["B"].first, ten = byName["TEN"].first;
  EXPECT_NE(b, ten);
  EXPECT_EQ(taken.count(b), 0u) << b;
  EXPECT_EQ(taken.count(ten), 0u) << ten;
  EXPECT_TRUE(ten == 14 || b == 14) << b << " " << ten;
  for (vis_IdTran* t : sets) vis_IdTranEnd(t);
}

// A group name that would read as the delimiter once cleaned of its line break stays one
// record of its group.
TEST(vis_SDRCLwtCases, GroupOfThreeEntitiesTakesTwoLines)
{
  // In the second name the leading blanks go and the line break becomes a blank. Written as it
  // stands, its first line would be the -1 that closes a dataset in a universal file, cutting the
  // group short.
  for (const auto& [name, record] :
       {std::pair<const char*, const char*>{"THREE", "THREE"}, {"    -1\nEND", "-1 END"}}) {
    TempDir dir;
    LwtCaseModel m;
    vis_IdTran* set = LwtSet(name, {1, 2, 3});
    vsy_HashTableInsert(m.Table(2113), 1, set);
    const std::vector<UnvDataset> groups = UnvDatasetsOf(m.Write(dir), 2452);
    ASSERT_EQ(groups.size(), 1u) << name;
    // Three entities take (3 + 1) / 2 = 2 lines. The last line holds one entity and is expected at
    // 40 columns, without padding.
    EXPECT_EQ(groups[0].lines, (std::vector<std::string>{
                                   Fmt("%10d%10d%10d%10d%10d%10d%10d%10d", 1, 0, 0, 0, 0, 0, 0, 3),
                                   record, Entities({{7, 101}, {7, 102}}), Entities({{7, 103}})}));
    vis_IdTranEnd(set);
  }
}

TEST(vis_SDRCLwtCases, LoadSetsByLoadType)
{
  TempDir dir;
  LwtCaseModel m;
  vis_LCase* lc = vis_LCaseBegin();
  vis_LCaseSetObject(lc, 2070, m.gf);
  const double fy[3] = {0, 2.5, 0}, temp = 300, heat = 7;
  // The third argument is the load type: 1 is a force with three components, 3 a heat source and 4
  // a temperature, the last two with a single value.
  vis_LCaseSetConcdv(lc, 2, 1, fy);
  vis_LCaseSetConcdv(lc, 12, 1, fy);  // node 12 does not exist
  // The temperature belongs to the same load case but goes to dataset 792, apart from the loads in
  // 790.
  vis_LCaseSetConcdv(lc, 3, 4, &temp);
  vis_LCaseSetConcdv(lc, 4, 3, &heat);
  // One value for each corner of the face, three on the triangle and four on the quadrilateral.
  // They are equal, and the file is expected to give one value for each face.
  const double p3[3] = {1.5, 1.5, 1.5}, p4[4] = {2, 2, 2, 2};
  vis_LCaseSetDistdv(lc, 3, 1, 4, 2, p3);  // face 4 of the tetrahedron: file face 3
  vis_LCaseSetDistdv(lc, 3, 2, 4, 2, p4);  // face 4 of the hexahedron: file face 5
  const double e2[2] = {9, 9};
  vis_LCaseSetDistdv(lc, 2, 2, 1, 2, e2);  // an edge of a solid: left out
  // Pairs of ambient temperature and film coefficient, one pair for each of the four corners. The
  // file has them the other way round: 20 first, then 10.
  const double conv[8] = {10, 20, 10, 20, 10, 20, 10, 20};
  vis_LCaseSetDistdv(lc, 3, 3, 1, 6, conv);
  vsy_HashTableInsert(m.Table(2320), 4, lc);
  const std::vector<UnvDataset> ds = m.Write(dir);
  const std::vector<UnvDataset> loads = UnvDatasetsOf(ds, 790);
  const std::vector<UnvDataset> temps = UnvDatasetsOf(ds, 792);
  const std::string zero25 = "    0.000000000000000E+00";
  // Formats a value as the file does, 25 columns with 15 decimals: 2.5 becomes four blanks and
  // 2.500000000000000E+00.
  const auto r25 = [](double v) {
    char t[64];
    std::snprintf(t, sizeof t, "%25.15E", v);
    return std::string(t);
  };
  // Forces, face pressures, edge pressures (records only), heat sources, face convection.
  ASSERT_EQ(loads.size(), 5u);
  // The header holds the set number and the load type. The six flags mark the loaded components,
  // here only y, and the six values follow three to a line. A force kept for node 12 would add a
  // record with id 112.
  EXPECT_EQ(loads[0].lines,
            (std::vector<std::string>{Fmt("%10d%10d", 4, 1), "LOAD SET 4",
                                      Fmt("%10d%10d", 102, 1) + " 0 1 0 0 0 0",
                                      zero25 + r25(2.5) + zero25, zero25 + zero25 + zero25,
                                      Fmt("%10d%10d%10d%10d%10d%10d", 0, 0, 0, 0, 0, 0)}));
  EXPECT_EQ(loads[1].lines, (std::vector<std::string>{
                                Fmt("%10d%10d", 4, 2), "LOAD SET 4",
                                Fmt("%10d%10d%10d%10d", 31, 31, 3, 1), r25(1.5), Fmt("%10d", 0),
                                Fmt("%10d%10d%10d%10d", 32, 32, 5, 1), r25(2), Fmt("%10d", 0)}));
  // The edge load on the hexahedron is dropped, yet the set still has its header and name under
  // type 4, so the dataset appears without any load in it.
  EXPECT_EQ(loads[2].lines, (std::vector<std::string>{Fmt("%10d%10d", 4, 4), "LOAD SET 4"}));
  EXPECT_EQ(loads[3].lines,
            (std::vector<std::string>{Fmt("%10d%10d", 4, 6), "LOAD SET 4",
                                      Fmt("%10d%10d", 104, 1) + r25(7) + Fmt("%10d", 0)}));
  EXPECT_EQ(loads[4].lines, (std::vector<std::string>{Fmt("%10d%10d", 4, 9), "LOAD SET 4",
                                                      Fmt("%10d%10d%10d%10d", 33, 33, 1, 1),
                                                      r25(20), r25(10), Fmt("%10d", 0)}));
  ASSERT_EQ(temps.size(), 1u);
  EXPECT_EQ(temps[0].lines,
            (std::vector<std::string>{Fmt("%10d%10d", 4, 3), "TEMPERATURE SET 4",
                                      Fmt("%10d%10d", 103, 1), r25(300), Fmt("%10d", 0)}));
  vis_LCaseEnd(lc);
}

TEST(vis_SDRCLwtCases, RestraintKindsAndConstraintEquations)
{
  TempDir dir;
  LwtCaseModel m;
  vsy_HashTable* rt = m.Table(2330);
  vis_RCase* thermal = vis_RCaseBegin();
  const double t = 20;
  // Tag 7 is the temperature. A case with nothing else is expected as type 2 in its header, while
  // one with a displacement is type 1.
  vis_RCaseSetSPCdv(thermal, 1, 7, 2, &t, 0);
  vis_RCase* mixed = vis_RCaseBegin();
  const double d = 0.125;
  vis_RCaseSetSPCdv(mixed, 2, 2, 2, &d, 0);
  // Node 2 has a displacement and a temperature. Its record keeps the displacement in y and drops
  // the 20 degrees.
  vis_RCaseSetSPCdv(mixed, 2, 7, 2, &t, 0);
  vis_RCaseSetSPCdv(mixed, 3, 7, 2, &t, 0);  // only a temperature: left out
  vsy_HashTableInsert(rt, 1, thermal);
  vsy_HashTableInsert(rt, 2, mixed);
  vsy_HashTable* mt = m.Table(2550);
  vis_MCase* eq = vis_MCaseBegin();
  const int nodes[2] = {1, 3}, tags[2] = {1, 3};
  const double coefs[2] = {1, -0.5};
  // The equation is 1 * (tag 1 of node 1) - 0.5 * (tag 3 of node 3) = 0.25. The file has one
  // record with the 0.25 and then one for each term, with the user ids 101 and 103.
  vis_MCaseSetMPCdv(eq, 2, 2, nodes, tags, coefs, 0.25);
  vis_MCase* other = vis_MCaseBegin();
  const int con[2] = {1, 2};
  vis_MCaseSetCon(other, 1, 2, con);
  vsy_HashTableInsert(mt, 8, eq);
  const std::vector<UnvDataset> ds = m.Write(dir);
  const std::vector<UnvDataset> restraints = UnvDatasetsOf(ds, 791);
  const auto r25 = [](double v) {
    char s[64];
    std::snprintf(s, sizeof s, "%25.15E", v);
    return std::string(s);
  };
  // The narrower format of the constraint records, 13 columns with 5 decimals: 0.25 becomes two
  // blanks and 2.50000E-01.
  const auto r13 = [](double v) {
    char s[64];
    std::snprintf(s, sizeof s, "%13.5E", v);
    return std::string(s);
  };
  ASSERT_EQ(restraints.size(), 2u);
  std::map<int, std::vector<std::string>> byCase;
  // Keyed by the set number, which atoi reads from the first field, so the check does not depend
  // on the order in which the cases are written.
  for (const UnvDataset& r : restraints) byCase[std::atoi(r.lines[0].c_str())] = r.lines;
  EXPECT_EQ(byCase[1], (std::vector<std::string>{Fmt("%10d%10d", 1, 2), "RESTRAINT SET 1",
                                                 Fmt("%10d%10d%10d", 101, 2, 0), r25(20)}));
  EXPECT_EQ(byCase[2],
            (std::vector<std::string>{Fmt("%10d%10d", 2, 1), "RESTRAINT SET 2",
                                      Fmt("%10d%10d", 102, 1) + " 0 1 0 0 0 0 0 7 0",
                                      r25(0) + r25(0.125) + r25(0), r25(0) + r25(0) + r25(0),
                                      Fmt("%10d%10d%10d%10d%10d%10d", 0, 0, 0, 0, 0, 0)}));
  const std::vector<UnvDataset> constraints = UnvDatasetsOf(ds, 751);
  ASSERT_EQ(constraints.size(), 1u);
  EXPECT_EQ(
      constraints[0].lines,
      (std::vector<std::string>{
          Fmt("%10d%10d", 8, 2), "CONSTRAINT SET 8",
          Fmt("%10d%10d%10d%10d", 2, 2, 2, 1) + r13(0.25) + r13(0) + Fmt("%10d", 0),
          Fmt("%10d%2d", 101, 1) + r13(1) + r13(0), Fmt("%10d%2d", 103, 3) + r13(-0.5) + r13(0)}));
  // A case of other constraints only: its two records.
  vsy_HashTableRemove(mt, 8);
  // Key 8 is removed first so that the second file holds this case alone. Removing it does not end
  // eq, which the test still does below.
  vsy_HashTableInsert(mt, 9, other);
  const std::vector<UnvDataset> only = UnvDatasetsOf(m.Write(dir), 751);
  ASSERT_EQ(only.size(), 1u);
  EXPECT_EQ(only[0].lines, (std::vector<std::string>{Fmt("%10d%10d", 9, 2), "CONSTRAINT SET 9"}));
  vis_MCaseEnd(eq);
  vis_MCaseEnd(other);
  vis_RCaseEnd(thermal);
  vis_RCaseEnd(mixed);
}

// Forces, pressures, heat sources and restraints of both kinds, read back through the
// kit's universal-file library into a model.
TEST(vis_SDRCLwtCases, LoadsAndRestraintsReadBackThroughTheUniversalLibrary)
{
  TempDir dir;
  LwtCaseModel m;
  // A solid model the reader takes as it is: nodes of the tetrahedron and hexahedron placed
  // so that neither is inverted.
  const double xyz[12][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1},
                             {1, 1, 1}, {0, 1, 1}, {2, 0, 1}, {2, 1, 1}, {3, 1, 1}, {9, 9, 9}};
  for (int i = 1; i <= 12; ++i) vis_ConnectSetCoordsdv(m.model.c, i, xyz[i - 1]);
  const int tet[4] = {1, 2, 4, 5};
  // Replaces the nodes given by the fixture: 1, 2, 3 and 4 all lie at z = 0 here and would make a
  // flat element. Nodes 1, 2, 4 and 5 span a corner of the unit cube, with volume 1/6.
  vis_ConnectSetElemNode(m.model.c, 1, tet);
  vis_LCase* lc = vis_LCaseBegin();
  vis_LCaseSetObject(lc, 2070, m.gf);
  const double force[3] = {1, -2, 0}, moment[3] = {0, 0, 3}, heat = 7;
  vis_LCaseSetConcdv(lc, 2, 1, force);
  vis_LCaseSetConcdv(lc, 3, 2, moment);
  vis_LCaseSetConcdv(lc, 4, 3, &heat);
  const double p4[4] = {2, 2, 2, 2};
  // Goes into the file as face 5, as the test of load types shows, and must come back as face 4.
  vis_LCaseSetDistdv(lc, 3, 2, 4, 2, p4);
  const double conv[8] = {10, 20, 10, 20, 10, 20, 10, 20};
  vis_LCaseSetDistdv(lc, 3, 3, 1, 6, conv);
  // The two ends differ, (10, 20) and (11, 21), so ends swapped on the way would be noticed. The
  // edge pressures and fluxes below differ for the same reason.
  const double edgeconv[4] = {10, 20, 11, 21};
  vis_LCaseSetDistdv(lc, 2, 3, 1, 6, edgeconv);  // the shell's first edge
  const double edgep[2] = {3, 5}, edgeflux[2] = {1, 2};
  vis_LCaseSetDistdv(lc, 2, 3, 2, 2, edgep);
  vis_LCaseSetDistdv(lc, 2, 3, 3, 5, edgeflux);
  vsy_HashTableInsert(m.Table(2320), 4, lc);
  vis_RCase* thermal = vis_RCaseBegin();
  const double t = 20, d = 0.125;
  vis_RCaseSetSPCdv(thermal, 1, 7, 2, &t, 0);
  vis_RCase* fixed = vis_RCaseBegin();
  // Tags 1 and 3 leave a gap at 2, so the tags read back show whether each component kept its
  // place.
  vis_RCaseSetSPCdv(fixed, 2, 1, 2, &d, 0);
  vis_RCaseSetSPCdv(fixed, 2, 3, 2, &d, 0);
  vsy_HashTable* rt = m.Table(2330);
  vsy_HashTableInsert(rt, 1, thermal);
  vsy_HashTableInsert(rt, 2, fixed);
  const std::string path = dir.File("cases.unv");
  // Goes through the model's own write call with format 14 instead of a writer made here, so the
  // error is read from the model.
  vis_ModelWrite(m.model.m, 14, path.c_str());
  ASSERT_EQ(vis_ModelError(m.model.m), 0);

  // Must outlive the load: the manager reads through u.df, which is handed to it before
  // vdm_LManLoadModel.
  kittest::UnvOpen u(path);
  ASSERT_EQ(vdm_DataFunError(u.df), 0);
  vdm_LMan* lman = vdm_LManBegin();
  vis_Model* back = vis_ModelBegin();
  vdm_LManSetObject(lman, 6003, u.df);
  vdm_LManLoadModel(lman, back);
  ASSERT_EQ(vdm_LManError(lman), 0);
  // Null beforehand, so a table the reader did not create fails the check below instead of leaving
  // a stray pointer.
  vsy_HashTable* loads = nullptr;
  vis_ModelGetHashTable(back, 2320, &loads);
  ASSERT_NE(loads, nullptr);
  void* data = nullptr;
  vsy_HashTableLookup(loads, 4, &data);
  ASSERT_NE(data, nullptr);
  vis_LCase* got = static_cast<vis_LCase*>(data);
  // Shared by all the reads below. The longest is the face convection with eight values.
  double v[16] = {0};
  vis_LCaseConcdv(got, 2, 1, v);
  EXPECT_EQ(std::vector<double>(v, v + 3), std::vector<double>(force, force + 3));
  vis_LCaseConcdv(got, 3, 2, v);
  EXPECT_EQ(std::vector<double>(v, v + 3), std::vector<double>(moment, moment + 3));
  vis_LCaseConcdv(got, 4, 3, v);
  EXPECT_EQ(v[0], 7);
  // Each distributed load on its face or edge: the loaded ones of the element (mask) and
  // the values. Convection comes back in its places (ambient temperature, film
  // coefficient), edge loads with the value of each end, and the edge pressure a pressure,
  // not a traction.
  struct DistBack {
    // Entity type 3 is a face and 2 an edge. Bit no - 1 of the mask stands for face or edge no, so
    // face 4 gives 1 << 3 = 8. A no of 0 means nothing is loaded and only the mask is checked.
    int enttype, elem, type, mask, no;
    std::vector<double> values;
  };
  const DistBack dists[] = {
      {3, 2, 2, 1 << 3, 4, std::vector<double>(p4, p4 + 4)},
      {3, 3, 6, 1, 1, std::vector<double>(conv, conv + 8)},
      {2, 3, 6, 1, 1, std::vector<double>(edgeconv, edgeconv + 4)},
      {2, 3, 5, 1 << 2, 3, std::vector<double>(edgeflux, edgeflux + 2)},
      {2, 3, 2, 1 << 1, 2, std::vector<double>(edgep, edgep + 2)},
      {2, 3, 1, 0, 0, {}},
  };
  for (const DistBack& d : dists) {
    // Starts at -1, so a call that left it alone could not pass for the 0 expected in the last
    // row.
    int mask = -1;
    vis_LCaseDistFlag(got, d.enttype, d.elem, d.type, &mask);
    EXPECT_EQ(mask, d.mask) << d.enttype << " " << d.type;
    if (d.no == 0) continue;
    // Cleared for each row, so values left from the row before cannot satisfy this one.
    std::fill(v, v + 16, 0.0);
    vis_LCaseDistdv(got, d.enttype, d.elem, d.no, d.type, 0, v);
    EXPECT_EQ(std::vector<double>(v, v + d.values.size()), d.values) << d.enttype << " " << d.type;
  }
  vsy_HashTable* restraints = nullptr;
  vis_ModelGetHashTable(back, 2330, &restraints);
  ASSERT_NE(restraints, nullptr);
  data = nullptr;
  vsy_HashTableLookup(restraints, 1, &data);
  ASSERT_NE(data, nullptr);
  int kind = 0, master = 0, ntags = 0, tags[32] = {0};
  vis_RCaseSPCTag(static_cast<vis_RCase*>(data), 1, &ntags, tags);
  EXPECT_EQ(std::vector<int>(tags, tags + ntags), std::vector<int>{7});
  vis_RCaseSPCdv(static_cast<vis_RCase*>(data), 1, 7, &kind, v, &master);
  EXPECT_EQ(v[0], 20);
  // Reset before the second lookup; otherwise a miss would leave case 1 in data and pass the null
  // check.
  data = nullptr;
  vsy_HashTableLookup(restraints, 2, &data);
  ASSERT_NE(data, nullptr);
  vis_RCaseSPCTag(static_cast<vis_RCase*>(data), 2, &ntags, tags);
  EXPECT_EQ(std::vector<int>(tags, tags + ntags), (std::vector<int>{1, 3}));
  vis_RCaseSPCdv(static_cast<vis_RCase*>(data), 2, 3, &kind, v, &master);
  EXPECT_EQ(v[0], 0.125);
  vdm_LManEnd(lman);
  // The tables and cases read back are reached through this model and are not ended one by one, so
  // loads, got, restraints and data are not to be used from here on. The cases built by the test
  // are ended separately below.
  vis_ModelDelete(back);
  vis_ModelEnd(back);
  vis_RCaseEnd(thermal);
  vis_RCaseEnd(fixed);
  vis_LCaseEnd(lc);
}

}  // namespace
