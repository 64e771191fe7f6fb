#include "vdm/vdm_ANSCard.h"
#include "writers/vis_ANSElem.h"

#include "vis/vis_Shape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct DegenCase {
  const char* what;
  int routine;
  int keyopt1;
  int shape;
  std::vector<int> nodes;
  int form;
};

int DegenerateForm(const DegenCase& c)
{
  int keys[VIS_ANSELEM_KEYOPTS] = {};
  keys[1] = c.keyopt1;
  int form = -1;
  vdm_ANSCardDegenerate(c.routine, keys, c.shape, &form, int(c.nodes.size()), c.nodes.data());
  return form;
}

// n distinct node numbers 1 ... n, then the repeats a rule looks for.
std::vector<int> Distinct(int n)
{
  std::vector<int> v(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) v[size_t(i)] = i + 1;
  return v;
}

std::vector<int> With(std::vector<int> v, std::initializer_list<std::initializer_list<int>> groups)
{
  for (const auto& g : groups)
    for (int i : g) v[size_t(i)] = v[size_t(*g.begin())];
  return v;
}

TEST(AnsCardDegenerate, EveryRuleWithAMatchAndAFailedNodeTest)
{
  const std::vector<int> brick20Tet =
      With(Distinct(20), {{2, 3, 10}, {18, 19}, {4, 5, 6, 7, 12, 13, 14, 15}});
  const DegenCase cases[] = {
      // 1: a three-node line, whatever the type.
      {"line", 188, 0, 1, Distinct(3), 1},
      {"two-node line", 188, 0, 1, Distinct(2), 0},
      // 2: a six-node quadrilateral.
      {"six-node quadrilateral", 193, 0, 3, Distinct(6), 10},
      // 3: sixteen-node bricks.
      {"wedge pattern", 194, 0, 7, With(Distinct(16), {{2, 3, 10}, {6, 7, 14}}), 11},
      {"sixteen-node brick", 194, 0, 7, Distinct(16), 12},
      // 4 and 5: solid quadrilaterals.
      {"solid triangle", 182, 0, 3, With(Distinct(4), {{2, 3}}), 2},
      {"solid quadrilateral", 182, 0, 3, Distinct(4), 0},
      {"solid six-node triangle", 183, 0, 3, With(Distinct(8), {{2, 3, 6}}), 3},
      {"solid eight-node quadrilateral", 183, 0, 3, With(Distinct(8), {{2, 3}}), 0},
      // 6: eight-node bricks.
      {"tetrahedron", 185, 0, 7, With(Distinct(8), {{2, 3}, {4, 5, 6, 7}}), 4},
      {"wedge", 185, 0, 7, With(Distinct(8), {{2, 3}, {6, 7}}), 8},
      {"pyramid", 185, 0, 7, With(Distinct(8), {{4, 5, 6, 7}}), 6},
      {"brick with 2 = 3 only", 185, 0, 7, With(Distinct(8), {{2, 3}}), 0},
      {"brick", 185, 0, 7, Distinct(8), 0},
      // 7: twenty-node bricks.
      {"ten-node tetrahedron", 186, 0, 7, brick20Tet, 5},
      {"fifteen-node wedge", 186, 0, 7, With(Distinct(20), {{2, 3, 10}, {18, 19}, {6, 7, 14}}), 9},
      {"thirteen-node pyramid", 186, 0, 7, With(Distinct(20), {{4, 5, 6, 7}, {12, 13, 14, 15}}), 7},
      {"wedge pattern without 6 = 7 = 14", 186, 0, 7, With(Distinct(20), {{2, 3, 10}, {18, 19}}),
       0},
      {"twenty-node brick", 186, 0, 7, Distinct(20), 0},
      // 8 and 9: shells and membranes (181 with KEYOPT(1) = 1 is a membrane).
      {"shell triangle", 181, 0, 3, With(Distinct(4), {{2, 3}}), 2},
      {"membrane triangle", 181, 1, 3, With(Distinct(4), {{2, 3}}), 2},
      {"shell quadrilateral", 181, 0, 3, Distinct(4), 0},
      {"shell six-node triangle", 281, 0, 3, With(Distinct(8), {{2, 3, 6}}), 3},
      {"membrane eight-node quadrilateral", 281, 1, 3, With(Distinct(8), {{2, 3}}), 0},
      // 10: infinite elements.
      {"infinite triangle", 47, 0, 3, With(Distinct(4), {{2, 3}}), 2},
      {"infinite quadrilateral", 47, 0, 3, Distinct(4), 0},
      // 11 and 12: surface elements.
      {"contact triangle", 173, 0, 3, With(Distinct(4), {{2, 3}}), 2},
      {"contact quadrilateral", 173, 0, 3, Distinct(4), 0},
      {"surface six-node triangle", 154, 0, 3, With(Distinct(8), {{2, 3, 6}}), 3},
      {"surface eight-node quadrilateral", 154, 0, 3, Distinct(8), 0},
      // No rule: beams, springs, types outside the catalogue.
      {"spring with repeats", 14, 0, 3, With(Distinct(4), {{2, 3}}), 0},
      {"type outside", 301, 0, 7, With(Distinct(8), {{2, 3}, {4, 5, 6, 7}}), 0},
      {"negative type", -185, 0, 7, With(Distinct(8), {{2, 3}, {4, 5, 6, 7}}), 0},
  };
  for (const DegenCase& c : cases) EXPECT_EQ(DegenerateForm(c), c.form) << c.what;

  // A tetrahedron whose collapsed edge's midside holds the apex.
  std::vector<int> apexMid = brick20Tet;
  apexMid[10] = apexMid[4];
  EXPECT_EQ(DegenerateForm({"apex at the midside", 186, 0, 7, apexMid, 5}), 5);

  int form = -1;
  vdm_ANSCardDegenerate(185, nullptr, 7, &form, 8, With(Distinct(8), {{2, 3}, {6, 7}}).data());
  EXPECT_EQ(form, 8);
  vdm_ANSCardDegenerate(185, nullptr, 7, &form, 8, nullptr);
  EXPECT_EQ(form, 0);
}

// A form found for a list written through that form gives the kit list back.
TEST(AnsCardDegenerate, FormsFoundForWrittenListsReadBack)
{
  struct Written {
    int routine, kitShape, maxi, maxj, maxk, form;
  } written[] = {
      {185, 4, 2, 0, 0, 4}, {185, 5, 2, 0, 0, 6}, {185, 6, 2, 0, 0, 8},  {186, 4, 3, 0, 0, 5},
      {186, 5, 3, 0, 0, 7}, {186, 6, 3, 0, 0, 9}, {182, 2, 2, 0, 0, 2},  {183, 2, 3, 0, 0, 3},
      {181, 2, 2, 0, 0, 2}, {281, 2, 3, 0, 0, 3}, {185, 3, 3, 2, 0, 10}, {193, 7, 3, 0, 2, 12},
  };
  for (const Written& w : written) {
    SCOPED_TRACE(w.form);
    int form = -1;
    vis_ANSElemFormFind(w.kitShape, w.maxi, w.maxj, w.maxk, w.routine, &form);
    ASSERT_EQ(form, w.form);
    int kitNodes = 0, n = 0, shape = 0, count = 0;
    vis_ShapeNumNode(w.kitShape, w.maxi, w.maxj, w.maxk, &kitNodes);
    std::vector<int> kit = Distinct(kitNodes), ansys(32), back(32);
    vis_ANSElemMapNodes(1, form, &n, ansys.data(), kit.data());
    vis_ANSElemFormTarget(form, &shape, &count);
    int found = -1;
    vdm_ANSCardDegenerate(w.routine, nullptr, shape, &found, n, ansys.data());
    EXPECT_EQ(found, w.form);
    vis_ANSElemMapNodes(0, found, &n, ansys.data(), back.data());
    back.resize(size_t(kitNodes));
    EXPECT_EQ(back, kit);
  }
}

// The four SOLID186 elements of the real archive are a brick, a wedge, a
// pyramid and a tetrahedron.
TEST(AnsCardDegenerate, RealArchiveCellsTakeTheirShapes)
{
  std::ifstream in("/work/shared/data/real/ansys_cdb/all_solid_cells.cdb");
  ASSERT_TRUE(in.good());
  std::string line;
  while (std::getline(in, line) && line.rfind("EBLOCK", 0) != 0) {}
  std::getline(in, line);  // the format line
  struct Found {
    int id, form, shape, distinct;
  };
  std::vector<Found> found;
  for (;;) {
    std::string first, second;
    if (!std::getline(in, first) || first.find("-1") == first.find_first_not_of(' ')) break;
    std::getline(in, second);
    std::vector<int> v;
    std::istringstream f(first + " " + second);
    for (int x; f >> x;) v.push_back(x);
    ASSERT_EQ(v.size(), 31u);
    const std::vector<int> nodes(v.begin() + 11, v.end());
    int form = -1;
    vdm_ANSCardDegenerate(186, nullptr, 7, &form, 20, nodes.data());
    int shape = 7, maxi = 3, maxj = 0, maxk = 0, n = 20;
    std::vector<int> kit(32, 0);
    std::vector<int> list = nodes;
    if (form) {
      vis_ANSElemFormTopology(form, &shape, &maxi, &maxj, &maxk);
      vis_ANSElemMapNodes(0, form, &n, list.data(), kit.data());
      vis_ShapeNumNode(shape, maxi, maxj, maxk, &n);
      kit.resize(size_t(n));
    } else {
      kit = list;
    }
    found.push_back({v[10], form, shape, int(std::set<int>(kit.begin(), kit.end()).size())});
    EXPECT_EQ(int(kit.size()), found.back().distinct) << "element " << v[10];
  }
  ASSERT_EQ(found.size(), 4u);
  const Found want[] = {{2170, 0, 7, 20}, {4488, 9, 6, 15}, {4643, 7, 5, 13}, {4644, 5, 4, 10}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(found[i].form, want[i].form) << "element " << found[i].id;
    EXPECT_EQ(found[i].shape, want[i].shape) << "element " << found[i].id;
    EXPECT_EQ(found[i].distinct, want[i].distinct) << "element " << found[i].id;
  }
}

}  // namespace

namespace {

// Every element of a real archive's EBLOCK turned into a kit element the way
// a reader does: the native topology of its type, a list without midside
// nodes made linear, a collapsed list turned into its form, absent midside
// nodes packed and flagged. Answers "shape maxi nodes" -> element count, and
// counts the elements whose kit node count differs from the number of
// distinct node numbers they list.
std::map<std::string, int> KitElementsOf(const std::string& path, int& mismatched)
{
  std::ifstream in(path);
  std::map<int, int> routineOf;
  std::map<std::string, int> kinds;
  mismatched = 0;
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("ET,", 0) == 0) {
      std::replace(line.begin(), line.end(), ',', ' ');
      std::istringstream et(line.substr(3));
      int n = 0, routine = 0;
      if (et >> n >> routine) routineOf[n] = routine;
    }
    if (line.rfind("EBLOCK", 0) != 0) continue;
    std::getline(in, line);
    for (;;) {
      if (!std::getline(in, line)) break;
      std::istringstream f(line);
      std::vector<int> v;
      for (int x; f >> x;) v.push_back(x);
      if (v.size() < 11) break;
      const int count = v[8];
      while (int(v.size()) < 11 + count && std::getline(in, line)) {
        std::istringstream more(line);
        for (int x; more >> x;) v.push_back(x);
      }
      std::vector<int> nodes(32, 0), kit(32, 0);
      std::copy(v.begin() + 11, v.begin() + 11 + count, nodes.begin());
      const int routine = routineOf[v[1]];
      int shape, maxi, maxj, maxk, native, flag, n = count;
      vis_ANSElemTypeTopology(routine, nullptr, 0, &shape, &maxi, &maxj, &maxk, &native, &flag);
      vis_ANSElemNodeCheck(shape, native, nodes.data(), &maxi, &n);
      if (n < native && maxi == 3) n = native;
      int form = 0;
      vdm_ANSCardDegenerate(routine, nullptr, shape, &form, n, nodes.data());
      if (form) {
        vis_ANSElemFormTopology(form, &shape, &maxi, &maxj, &maxk);
        vis_ANSElemMapNodes(0, form, &n, nodes.data(), kit.data());
        vis_ShapeNumNode(shape, maxi, maxj, maxk, &n);
      } else {
        kit = nodes;
      }
      vis_ANSElemMidsideMask(shape, &n, &maxi, &maxj, kit.data());
      int kitNodes = 0;
      vis_ShapeNumNode(shape, maxi, maxj, maxk, &kitNodes);
      std::set<int> distinct(kit.begin(), kit.begin() + kitNodes);
      distinct.erase(0);
      if (int(distinct.size()) != kitNodes) ++mismatched;
      ++kinds[std::to_string(shape) + " " + std::to_string(maxi) + " " + std::to_string(kitNodes)];
    }
  }
  return kinds;
}

TEST(AnsCardDegenerate, RealArchiveElementsBecomeKitElements)
{
  const std::string dir = "/work/shared/data/real/ansys_cdb/";
  int mismatched = -1;
  // 3,913 SOLID187 given by their corners only: linear tetrahedra.
  EXPECT_EQ(KitElementsOf(dir + "TetBeam.cdb", mismatched),
            (std::map<std::string, int>{{"4 2 4", 3913}}));
  EXPECT_EQ(mismatched, 0);
  // 21 SOLID45 bricks; 8 SOLID95 pyramids short of four midside nodes; 236
  // SOLID92 tetrahedra, 26 short of a midside node; 22 SURF154 faces: 10
  // given by their corners, 12 collapsed six-node triangles, 3 of them short
  // of a midside node.
  EXPECT_EQ(KitElementsOf(dir + "mixed_missing_midside.cdb", mismatched),
            (std::map<std::string, int>{{"7 2 8", 21},
                                        {"5 3 9", 8},
                                        {"4 3 10", 210},
                                        {"4 3 9", 26},
                                        {"3 2 4", 10},
                                        {"2 3 6", 9},
                                        {"2 3 5", 3}}));
  EXPECT_EQ(mismatched, 0);
}

}  // namespace
