// The bulk-data writer's load cards.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "NasFwtTestSupport.h"
#include "vis/vis_Connect.h"
#include "vis/vis_LCase.h"
#include "vis/vis_Model.h"
#include "vsy/vsy_HashTable.h"

namespace {

using nasfwttest::Block;
using nasfwttest::Fields;
using nasfwttest::Mesh;

// A mesh (node n has id 100 + n at (n, n / 2, 0)) with load cases; the
// first made has id 3.
struct LoadDeck : Mesh {
  // The constructor hands this table to the model while it is still empty. Case() fills it
  // afterwards, so the writer finds whatever cases were made before d.Write().
  vsy_HashTable* table = vsy_HashTableBegin();
  std::vector<vis_LCase*> cases;
  LoadDeck(int nodes, int elems) : Mesh(nodes, elems) { vis_ModelSetHashTable(model, 2320, table); }
  ~LoadDeck()
  {
    // The cases are freed one by one from the vector, which holds each case that Case() made. The
    // Mesh base is destroyed after this body has run.
    vsy_HashTableEnd(table);
    for (vis_LCase* lc : cases) vis_LCaseEnd(lc);
  }
  // Makes a case, gives it the model's own grid function and files it under its id in the table as
  // well as in the vector. The default id 3 is the set id seen in the expected cards.
  vis_LCase* Case(int id = 3)
  {
    vis_LCase* lc = vis_LCaseBegin();
    void* gridfun = nullptr;
    vis_ModelGetObject(model, 2070, &gridfun);
    vis_LCaseSetObject(lc, 2070, gridfun);
    vis_LCaseSetId(lc, id);
    cases.push_back(lc);
    vsy_HashTableInsert(table, id, lc);
    return lc;
  }
};

void SetConcLoad(vis_LCase* lc, int node, int type, std::vector<double> v)
{
  // Tests give just the leading components; the setter gets six values, the rest zero. {2.5}
  // becomes 2.5, 0, 0, 0, 0, 0.
  v.resize(6, 0.0);
  vis_LCaseSetConcdv(lc, node, type, v.data());
}

void SetDistLoad(vis_LCase* lc, int enttype, int e, int no, int type, std::vector<double> v)
{
  // Repeats the last value up to 96, so {4.0} is the same load at each node of a face, while {1,
  // 2, 3} keeps its three values and goes on with 3. The empty() test is needed because back() on
  // an empty vector is undefined.
  v.resize(96, v.empty() ? 0.0 : v.back());
  vis_LCaseSetDistdv(lc, enttype, e, no, type, v.data());
}

const std::vector<int> kHex = {1, 2, 3, 4, 5, 6, 7, 8};

TEST(NASFwtLoad, LoadCards)
{
  // One row is one deck: make() fills a fresh mesh of the given number of nodes, and lines is the
  // exact content of the loads block. An empty lines means that the load must leave no card.
  struct Case {
    const char* name;
    int nodes;
    std::function<void(LoadDeck&)> make;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"force",
       2,
       [](LoadDeck& d) {
         // Node 2 gets id 7 in place of its default 102, and the FORCE card must name 7.
         vis_ConnectSetNodeAssoc(d.c, 10, 2, 7);
         // The card splits the vector into a magnitude and a unit direction: (0, 0, -10) gives 10.
         // and -1. The zero force set on node 1 must add no card.
         SetConcLoad(d.Case(), 2, 1, {0, 0, -10});
         SetConcLoad(d.cases[0], 1, 1, {0, 0, 0});
       },
       {"FORCE          3       7       0    10.      0.      0.     -1. "}},
      {"moment",
       2,
       [](LoadDeck& d) {
         // A 3-4-5 triangle: the magnitude is 5 and the direction 3/5 = .6, 4/5 = .8.
         SetConcLoad(d.Case(), 1, 2, {3, 4, 0});
       },
       {"MOMENT         3     101       0     5.      .6      .8      0. "}},
      {"heat flow",
       2,
       [](LoadDeck& d) { SetConcLoad(d.Case(), 1, 3, {2.5}); },
       {"SLOAD*                 3             101 2.50000000E+000"}},
      {"gravity",
       2,
       [](LoadDeck& d) {
         // Unlike a force, the acceleration is not normalised: the scale field is 1. and the
         // vector goes out as given.
         const double g[3] = {0, 0, -9810}, z[3] = {0, 0, 0};
         vis_LCaseSetAcceldv(d.Case(), g, z, z, z);
       },
       {"GRAV           3       0     1.      0.      0.  -9810. "}},
      {"rotation about a node",
       12,
       [](LoadDeck& d) {
         // Node 4 lies at (4, 2, 0), which is the rotation centre below, so the card can name its
         // id 12 and no new GRID is needed. The speed of 2 pi radians comes out as 1., since the
         // card counts revolutions.
         vis_ConnectSetNodeAssoc(d.c, 10, 4, 12);
         const double z[3] = {0, 0, 0}, c[3] = {4, 2, 0}, w[3] = {0, 0, 6.283185307179586};
         vis_LCaseSetAcceldv(d.Case(), z, c, w, z);
       },
       {"RFORCE         3      12             1.      0.      0.      1. "}},
      {"uniform pressure on the second face of a hexahedron",
       8,
       [](LoadDeck& d) {
         d.Elem(1, 7, 0, 0, kHex, 1, 1, 9);
         // A uniform pressure fills the first value field and leaves the other three blank, 24
         // columns. The two grids, 105 and 107, are opposite corners of the loaded face.
         SetDistLoad(d.Case(), 3, 1, 2, 2, {4.0});
       },
       {"PLOAD4         3       9     4. " + std::string(24, ' ') + "     105     107"}},
      {"non-uniform pressure on a triangular face of a wedge",
       6,
       [](LoadDeck& d) {
         d.Elem(1, 6, 0, 0, {1, 2, 3, 4, 5, 6}, 1, 1, 9);
         // Three differing corner values are written out and the fourth field stays blank. For a
         // triangular face of a wedge one corner, 101, is enough, so the second grid is 0.
         SetDistLoad(d.Case(), 3, 1, 1, 2, {1.0, 2.0, 3.0});
       },
       {"PLOAD4         3       9     1.      2.      3. " + std::string(8, ' ') +
        "     101       0"}},
      {"traction wins over pressure on a tetrahedron",
       4,
       [](LoadDeck& d) {
         d.Elem(1, 4, 0, 0, {1, 2, 3, 4}, 1, 1, 9);
         vis_LCase* lc = d.Case();
         // The same vector (0, 0, 2) at the three corners gives magnitude 2 and, on the
         // continuation line, direction (0, 0, 1). The pressure of 7 set next on the same face
         // must not show up.
         SetDistLoad(lc, 3, 1, 1, 1, {0, 0, 2, 0, 0, 2, 0, 0, 2});
         SetDistLoad(lc, 3, 1, 1, 2, {7});
       },
       {"PLOAD4         3       9     2. " + std::string(24, ' ') + "     101     104",
        std::string(16, ' ') + "     0.      0.      1. "}},
      {"uniform pressure on a linear shell",
       4,
       [](LoadDeck& d) {
         d.Elem(1, 3, 0, 0, {1, 2, 3, 4}, 2, 1, 9);
         // On a shell the sign turns round: 5 is written as -5. The linear shell gets the short
         // PLOAD2 card, the quadratic one in the next row a PLOAD4.
         SetDistLoad(d.Case(), 3, 1, 1, 2, {5.0});
       },
       {"PLOAD2         3    -5.        9"}},
      {"uniform pressure on a quadratic shell",
       8,
       [](LoadDeck& d) {
         d.Elem(1, 3, 3, 0, kHex, 2, 1, 9);
         SetDistLoad(d.Case(), 3, 1, 1, 2, {5.0});
       },
       {"PLOAD4         3       9    -5. "}},
      {"heat generation",
       4,
       [](LoadDeck& d) {
         d.Elem(1, 4, 0, 0, {1, 2, 3, 4}, 1, 1, 9);
         // The card holds one value per element, the mean of the nodal ones: (1 + 2 + 3 + 6) / 4 =
         // 3.
         const double q[4] = {1, 2, 3, 6};
         vis_LCaseSetElemdv(d.Case(), 1, 2, q);
       },
       {"QVOL*                  3 3.00000000E+000               0               9"}},
      {"heat flux on the second edge of a shell triangle",
       3,
       [](LoadDeck& d) {
         d.Elem(1, 2, 0, 0, {1, 2, 3}, 2, 1, 9);
         // The flux needs a surface element of its own, which takes id 10, the next after element
         // 9, and QBDY1 refers to it. Edge 2 of a shell becomes side 3.
         SetDistLoad(d.Case(), 2, 1, 2, 5, {3.0});
       },
       {"CHBDYE        10       9       3", "QBDY1          3      3.      10"}},
      {"heat flux on an axisymmetric triangle's edge",
       3,
       [](LoadDeck& d) {
         d.Elem(1, 2, 0, 0, {1, 2, 3}, 1, 1, 9);
         // This association makes the triangle axisymmetric. Its edge 2 then stays side 2, where
         // the shell in the row above gives side 3.
         vis_ConnectSetElemAssoc(d.c, 25, 1, 3);
         SetDistLoad(d.Case(), 2, 1, 2, 5, {3.0});
       },
       {"CHBDYE        10       9       2", "QBDY1          3      3.      10"}},
      {"varying heat flux on a hexahedron face, in the deck's face order",
       8,
       [](LoadDeck& d) {
         d.Elem(1, 7, 0, 0, kHex, 1, 1, 9);
         // The values 1, 2, 3, 4 must come out as 2, 3, 4, 1: the deck's corner order for this
         // face starts one corner later, and each value has to stay with its corner.
         SetDistLoad(d.Case(), 3, 1, 1, 5, {1, 2, 3, 4});
       },
       {"CHBDYE        10       9       1",
        "QBDY2          3      10      2.      3.      4.      1."}},
      {"heat flux on a tetrahedron edge: nothing",
       4,
       [](LoadDeck& d) {
         d.Elem(1, 4, 0, 0, {1, 2, 3, 4}, 1, 1, 9);
         SetDistLoad(d.Case(), 2, 1, 1, 5, {3.0});
       },
       {}},
      {"a pyramid's face: no second grid",
       5,
       [](LoadDeck& d) {
         d.Elem(1, 5, 0, 0, {1, 2, 3, 4, 5}, 1, 1, 9);
         SetDistLoad(d.Case(), 3, 1, 1, 2, {4.0});
       },
       {"PLOAD4         3       9     4. " + std::string(24, ' ') + "     101       0"}},
      {"a plane continuum element's face: no second grid",
       4,
       [](LoadDeck& d) {
         d.Elem(1, 3, 0, 0, {1, 2, 3, 4}, 1, 1, 9);
         // The element has the same shape as the linear shell above but is a continuum one, so the
         // pressure keeps its sign and goes on a PLOAD4.
         SetDistLoad(d.Case(), 3, 1, 1, 2, {4.0});
       },
       {"PLOAD4         3       9     4. " + std::string(24, ' ') + "     101       0"}},
      {"heat flux on a plane continuum element's face: side 1",
       3,
       [](LoadDeck& d) {
         d.Elem(1, 2, 0, 0, {1, 2, 3}, 1, 1, 9);
         SetDistLoad(d.Case(), 3, 1, 1, 5, {3.0});
       },
       {"CHBDYE        10       9       1", "QBDY1          3      3.      10"}},
      {"heat flux and convection on elements of other kinds: nothing",
       4,
       [](LoadDeck& d) {
         // The 12 here stands where the other rows have 1 or 2. With it, flux on a face, flux on
         // an edge and convection on an edge must all be skipped.
         d.Elem(1, 3, 0, 0, {1, 2, 3, 4}, 12, 1, 9);
         vis_LCase* lc = d.Case();
         SetDistLoad(lc, 3, 1, 1, 5, {3.0});
         SetDistLoad(lc, 2, 1, 2, 5, {3.0});
         SetDistLoad(lc, 2, 1, 3, 6, {20.0, 15.0});
       },
       {}},
      {"eight values of a varying heat flux run over a continuation line",
       20,
       [](LoadDeck& d) {
         std::vector<int> nodes;
         for (int n = 1; n <= 20; ++n) nodes.push_back(n);
         d.Elem(1, 7, 3, 0, nodes, 1, 1, 9);
         // Corner and midside values are shifted separately: 1 2 3 4 becomes 2 3 4 1, and 5 6 7 8
         // becomes 6 7 8 5. Six values fit on the first line, and the last two, 8. and 5., go on
         // the next.
         SetDistLoad(d.Case(), 3, 1, 1, 5, {1, 2, 3, 4, 5, 6, 7, 8});
       },
       {"CHBDYE        10       9       1",
        "QBDY2          3      10      2.      3.      4.      1.      6.      7.",
        "              8.      5."}},
      {"convection on a hexahedron face",
       8,
       [](LoadDeck& d) {
         d.Elem(1, 7, 0, 0, kHex, 1, 1, 9);
         std::vector<double> v;
         // Each node has a pair: 20 comes out as the temperature of the scalar point and 15 as the
         // coefficient on MAT4. The scalar point takes 109, the next id after grid 108.
         for (int k = 0; k < 4; ++k) v.insert(v.end(), {20.0, 15.0});
         SetDistLoad(d.Case(), 3, 1, 2, 6, v);
       },
       {"CHBDYE        10       9       6", "SPOINT       109", "TEMP           3     109     20.",
        // The element names property 1 (the deck gives it a card): the convection's
        // property and material go above it.
        "CONV          10       2                     109", "PCONV          2       2",
        "MAT4           2                             15."}},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    LoadDeck d(t.nodes, 1);
    t.make(d);
    EXPECT_EQ(Block(d.Write(), "$          Loads"), t.lines);
  }
}

TEST(NASFwtLoad, RotationCentresOffTheMeshGetGridsAfterTheLargestId)
{
  LoadDeck d(4, 0);
  // Makes 500 the largest grid id, though it belongs to node 3 and the last node has 104. New
  // grids must be numbered from the largest id, not from the last one.
  vis_ConnectSetNodeAssoc(d.c, 10, 3, 500);
  const double z[3] = {0, 0, 0}, c[3] = {9, 9, 9}, w[3] = {0, 0, 0}, a[3] = {0, 3.14159, 0};
  // Cases 1 and 2 have no acceleration and write no card, yet each one visited before case 3 moves
  // the new grid's id up by one.
  vis_LCaseSetAcceldv(d.Case(1), z, z, z, z);
  vis_LCaseSetAcceldv(d.Case(2), z, z, z, z);
  vis_LCaseSetAcceldv(d.Case(3), z, c, w, a);
  const std::vector<std::string> lines = Block(d.Write(), "$          Loads");
  // The grid is 500 plus the place of case 3 among the cases visited.
  int ordinal = 0, key = 0;
  void* data = nullptr;
  // The table's visiting order is not taken for granted: this walk counts the cases met before
  // case 3. If two come first, ordinal is 2 and the grid is 503.
  vsy_HashTableInitIter(d.table);
  for (vsy_HashTableNextIter(d.table, &key, &data); data && key != 3;
       vsy_HashTableNextIter(d.table, &key, &data))
    ++ordinal;
  const std::string grid = std::to_string(500 + ordinal + 1);
  // Stops here on a wrong count, since the checks below index three lines.
  ASSERT_EQ(lines.size(), 3u) << ::testing::PrintToString(lines);
  EXPECT_EQ(lines[0], "GRID         " + grid + "       0     9.      9.      9. ");
  EXPECT_EQ(lines[1], "RFORCE         3     " + grid + "             0.      0.      0.      0. ");
  EXPECT_EQ(lines[2], std::string(8, ' ') + ".4999996");  // 3.14159 / 2 pi, rounded
}

TEST(NASFwtLoad, TemperatureDefault)
{
  struct Case {
    const char* name;
    int nodes, missing;
    bool tempd;
  } cases[] = {
      {"100 nodes, 60 at one value in a row", 100, 0, true},
      {"99 nodes", 99, 0, false},
      {"a gap and a default that is not zero", 100, 10, false},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    LoadDeck d(t.nodes, 0);
    vis_LCase* lc = d.Case(4);
    for (int n = 1; n <= t.nodes; ++n) {
      // The last nodes get no temperature at all. A default card would give them 20 too, so that
      // row must not have one.
      if (n > t.nodes - t.missing) continue;
      // Nodes 1 to 60 share 20.0; from node 61 on each value differs, starting at 30 + 61 = 91.
      SetConcLoad(lc, n, 4, {n <= 60 ? 20.0 : 30.0 + n});
    }
    const std::vector<std::string> lines = Block(d.Write(), "$          Loads");
    const size_t temps = static_cast<size_t>(t.nodes - t.missing);
    if (t.tempd) {
      // One TEMPD replaces the 60 equal cards, and the other 40 nodes keep their own: 41 lines.
      ASSERT_EQ(lines.size(), 1 + temps - 60);
      EXPECT_EQ(lines[0], "TEMPD          4    20. ");
      EXPECT_EQ(lines[1], "TEMP           4     161    91. ");
    } else {
      EXPECT_EQ(lines.size(), temps);
      EXPECT_EQ(lines[0], "TEMP           4     101    20. ");
    }
  }
}

TEST(NASFwtLoad, GridsAndScalarPointsThePassMakesNeverShareAnId)
{
  // Rotation centres on no node and convection scalar points in cases
  // visited in any order: every grid point of the deck has an id of its own.
  LoadDeck d(8, 1);
  d.Elem(1, 7, 0, 0, kHex, 1, 1, 9);
  const double z[3] = {0, 0, 0}, c[3] = {9, 9, 9}, w[3] = {0, 0, 1};
  std::vector<double> conv;
  for (int k = 0; k < 4; ++k) conv.insert(conv.end(), {20.0, 15.0});
  for (int id : {1, 2, 3, 4}) {
    vis_LCase* lc = d.Case(id);
    // Odd ids get a rotation about a point off the mesh, even ids a convection, so both ways of
    // making new points run in one deck.
    if (id % 2)
      vis_LCaseSetAcceldv(lc, z, c, w, z);
    else
      SetDistLoad(lc, 3, 1, 2, 6, conv);
  }
  std::vector<int> ids;
  // The id follows the 8-column card name, in a field of 16 columns on a starred card and 8
  // otherwise.
  for (const std::string& line : nasfwttest::Lines(d.Write()))
    if (line.compare(0, 8, "GRID    ") == 0 || line.compare(0, 8, "GRID*   ") == 0 ||
        line.compare(0, 8, "SPOINT  ") == 0)
      ids.push_back(std::stoi(line.substr(8, line[4] == '*' ? 16 : 8)));
  // 8 mesh nodes, 2 rotation centres and 2 scalar points. Without this count the check below could
  // pass on a deck that lacks the new points.
  ASSERT_EQ(ids.size(), 8u + 2u + 2u);
  const std::set<int> unique(ids.begin(), ids.end());
  EXPECT_EQ(unique.size(), ids.size()) << ::testing::PrintToString(ids);
}

}  // namespace
