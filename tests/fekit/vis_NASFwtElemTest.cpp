// The bulk-data writer's geometry: grid points, coordinate systems and the
// continuum and shell cards, checked as text and read back through the kit's
// own deck reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "NasDeckFixture.h"
#include "NasFwtTestSupport.h"
#include "NasLoadCompare.h"
#include "WrittenIdsSupport.h"
#include "TempDir.h"
#include "vis/vis_Connect.h"
#include "vis/vis_CoordSys.h"
#include "vis/vis_EProp.h"
#include "vis/vis_ElemDat.h"
#include "vis/vis_GridFunIds.h"
#include "vis/vis_LCase.h"
#include "vis/vis_MProp.h"
#include "vis/vis_Model.h"
#include "vsy/vsy_HashTable.h"
#include "writers/vis_NASFwt.h"

namespace {

using nasfwttest::Lines;

using nasfwttest::Block;
using nasfwttest::Fields;
using nasfwttest::Mesh;

// Covers the three outcomes for a node: kind 1 gives a GRID* pair, kind 2 an SPOINT with the id
// alone, and kind 0 nothing.
TEST(NASFwtElem, GridPointsScalarPointsAndMissingNodes)
{
  Mesh m(4, 0);
  const double xyz[3] = {1.5, 0.0, -0.25};
  vis_ConnectSetCoordsdv(m.c, 1, xyz);
  // Association 10 holds the user id, so node 1 is written as 7 while node 2 keeps the mesh's
  // default of 102.
  vis_ConnectSetNodeAssoc(m.c, 10, 1, 7);
  vis_ConnectSetNodeAssoc(m.c, 4, 1, 3);
  // These values press on the sixteen-column field. The three-digit exponent of 1e123 leaves room
  // for eight decimals instead of ten, and -2/3 ends in 6 because its digits are cut and not
  // rounded.
  const double far[3] = {1e123, -2.0 / 3.0, 123456.75};
  vis_ConnectSetCoordsdv(m.c, 2, far);
  vis_ConnectSetNodeAssoc(m.c, 0, 3, 2);
  vis_ConnectSetNodeAssoc(m.c, 0, 4, 0);
  const std::vector<std::string> expected = {
      "GRID*                  7               0 1.5000000000E+0 0.0000000000E+0",
      // The model holds no system 3: the grid is written in the basic one (and counted).
      "*       -2.5000000000E-1               0",
      "GRID*                102               0 1.00000000E+123-6.6666666666E-1",
      "*        1.2345675000E+5               0",
      "SPOINT       103",
  };
  EXPECT_EQ(Block(m.Write(), "$          Grid points"), expected);
  // A reference to a coordinate system the model lacks does not count as a write error.
  EXPECT_EQ(m.error, 0);
}

TEST(NASFwtElem, GridPointsWithoutNodeKindsAreLeftOut)
{
  Mesh m(2, 0);
  for (int n = 1; n <= 2; ++n) vis_ConnectSetNodeAssoc(m.c, 0, n, 0);
  const std::vector<std::string> lines = Lines(m.Write());
  // The whole deck is compared here, not one block, so this also shows that the grid heading is
  // written without cards and that no other section heading appears.
  EXPECT_EQ(lines, (std::vector<std::string>{"BEGIN BULK", "$          Grid points", "ENDDATA"}));
}

TEST(NASFwtElem, CoordinateSystemsByKind)
{
  // An element: the reader takes no deck without one.
  Mesh m(3, 1);
  m.Elem(1, 2, 0, 0, {1, 2, 3}, 2, 1, 1);
  const double o[3] = {1, 2, 3};
  // The axes are stored one per row: first (0,1,0), second (-1,0,0), third (0,0,1). With the
  // origin (1,2,3) this gives A = (1,2,3), B = (1,2,4) and C = (1,3,3) on the cards.
  const double axes[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  vis_CoordSysSetOriginTriaddv(m.System(5, 1), o, axes);
  vis_CoordSysSetOriginTriaddv(m.System(6, 2), o, axes);
  vis_CoordSysSetOriginTriaddv(m.System(7, 4), o, axes);
  // Kinds the deck has no card for are left out, without stray continuation lines.
  vis_CoordSysSetOriginTriaddv(m.System(8, 3), o, axes);
  vis_CoordSysSetOriginTriaddv(m.System(9, 5), o, axes);
  vis_CoordSysSetOriginTriaddv(m.System(10, 6), o, axes);
  const std::string text = m.Write();
  const std::vector<std::string> lines = Block(text, "$          Coordinate systems");
  // Three systems of three lines each. A stray line from kinds 3, 5 or 6 would change the count
  // and shift the steps of three below.
  ASSERT_EQ(lines.size(), 9u);
  for (size_t k = 0; k < 9; k += 3) {
    const std::string name = lines[k].substr(0, 8);
    EXPECT_TRUE(name == "CORD2R* " || name == "CORD2C* " || name == "CORD2S* ") << name;
    // Columns 1 to 24 hold the card name and the system's id. What follows is the reference system
    // 0 and the first two coordinates of A; its third opens the next line.
    EXPECT_EQ(lines[k].substr(24), std::string(15, ' ') + "0" + std::string(13, ' ') + "1. " +
                                       std::string(13, ' ') + "2. ");
    // A = O, B = O + third axis, C = O + first axis.
    EXPECT_EQ(lines[k + 1], "*       " + std::string(13, ' ') + "3. " + std::string(13, ' ') +
                                "1. " + std::string(13, ' ') + "2. " + std::string(13, ' ') +
                                "4. ");
    EXPECT_EQ(lines[k + 2], "*       " + std::string(13, ' ') + "1. " + std::string(13, ' ') +
                                "3. " + std::string(13, ' ') + "3. ");
  }
  // The reader takes them back as the same systems.
  NasDeck f;
  ASSERT_EQ(f.Open(text), 0) << f.reports.back().message;
  for (int id : {5, 6, 7}) {
    void* found = nullptr;
    vsy_HashTableLookup(f.p->csys, id, &found);
    ASSERT_NE(found, nullptr) << id;
    double origin[3], triad[9];
    vis_CoordSysGetOriginTriaddv(static_cast<vis_CoordSys*>(found), origin, triad);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(origin[k], o[k], 1e-12) << id;
    // The cards carry points and no axes, so the reader has to rebuild the triad from A, B and C.
    // Small whole coordinates survive the text exactly, which allows the tight tolerance.
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(triad[k], axes[k], 1e-12) << id;
  }
  // The systems left out of the text must not turn up in the reader's table under their ids
  // either.
  for (int id : {8, 9, 10}) {
    void* other = nullptr;
    vsy_HashTableLookup(f.p->csys, id, &other);
    EXPECT_EQ(other, nullptr) << id;
  }
}

TEST(NASFwtElem, ContinuumAndShellCards)
{
  struct Case {
    const char* name;
    // In the cases below, maxi of 0 or 2 is linear, 3 quadratic and 4 cubic. With maxi 3, maxj 0
    // means serendipity order and 3 means row order. Feature 1 is continuum, 2 shell and 3
    // membrane; planar 3 is axisymmetric.
    int shape, maxi, maxj, feature, planar;
    std::vector<int> nodes;  // indices into 30 nodes, ids 100 + index
    std::vector<std::string> lines;
  };
  // Turns node indices into card fields, index 3 becoming id 103. A zero stays zero instead of
  // becoming 100, so it can hold the place of a missing mid-side node, as in the hexahedron
  // without node 9.
  auto ids = [](std::vector<int> v) {
    for (int& x : v) x = x ? 100 + x : 0;
    return Fields(v);
  };
  const std::string head = "       9       2";
  // Node order on a card can differ from the model's. A row-ordered triangle 1 2 3 / 4 5 / 6 has
  // corners 1, 3, 6 and mid-sides 2, 5, 4. The quadratic wedge and hexahedron move their last
  // group of mid-side nodes ahead of the one before it. A pyramid becomes a CHEXA whose upper
  // corners, and upper mid-sides if quadratic, all repeat node 5.
  const Case cases[] = {
      {"linear shell quadrilateral",
       3,
       0,
       0,
       2,
       0,
       {1, 2, 3, 4},
       {"CQUAD4  " + head + ids({1, 2, 3, 4}) + std::string(8, ' ')}},
      {"linear membrane triangle",
       2,
       2,
       0,
       3,
       0,
       {1, 2, 3},
       {"CTRIA3  " + head + ids({1, 2, 3}) + std::string(8, ' ')}},
      {"quadratic shell triangle, serendipity order",
       2,
       3,
       0,
       2,
       0,
       {1, 2, 3, 4, 5, 6},
       {"CTRIA6  " + head + ids({1, 2, 3, 4, 5, 6})}},
      {"quadratic shell triangle in row order",
       2,
       3,
       3,
       2,
       0,
       {1, 2, 3, 4, 5, 6},
       {"CTRIA6  " + head + ids({1, 3, 6, 2, 5, 4})}},
      {"quadratic shell quadrilateral",
       3,
       3,
       0,
       2,
       0,
       {1, 2, 3, 4, 5, 6, 7, 8},
       {"CQUAD8  " + head + ids({1, 2, 3, 4, 5, 6}),
        "        " + ids({7, 8}) + std::string(40, ' ')}},
      {"plane triangle", 2, 0, 0, 1, 0, {1, 2, 3}, {"CTRIA3  " + head + ids({1, 2, 3})}},
      {"axisymmetric quadratic quadrilateral",
       3,
       3,
       0,
       1,
       3,
       {1, 2, 3, 4, 5, 6, 7, 8},
       {"CQUADX  " + head + ids({1, 2, 3, 4, 5, 6}), "        " + ids({7, 8})}},
      {"axisymmetric triangle", 2, 0, 0, 1, 3, {1, 2, 3}, {"CTRIAX  " + head + ids({1, 2, 3})}},
      {"linear tetrahedron", 4, 0, 0, 1, 0, {1, 2, 3, 4}, {"CTETRA  " + head + ids({1, 2, 3, 4})}},
      {"quadratic tetrahedron",
       4,
       3,
       0,
       1,
       0,
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
       {"CTETRA  " + head + ids({1, 2, 3, 4, 5, 6}), "        " + ids({7, 8, 9, 10})}},
      {"quadratic wedge",
       6,
       3,
       0,
       1,
       0,
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
       {"CPENTA  " + head + ids({1, 2, 3, 4, 5, 6}),
        "        " + ids({7, 8, 9, 13, 14, 15, 10, 11}), "        " + ids({12})}},
      {"linear hexahedron",
       7,
       0,
       0,
       1,
       0,
       {1, 2, 3, 4, 5, 6, 7, 8},
       {"CHEXA   " + head + ids({1, 2, 3, 4, 5, 6}), "        " + ids({7, 8})}},
      {"quadratic hexahedron whose first edge has no mid-side node",
       7,
       3,
       1 << 16,
       1,
       0,
       {1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20},
       {"CHEXA   " + head + ids({1, 2, 3, 4, 5, 6}),
        "        " + ids({7, 8, 0, 10, 11, 12, 17, 18}),
        "        " + ids({19, 20, 13, 14, 15, 16})}},
      {"linear pyramid",
       5,
       0,
       0,
       1,
       0,
       {1, 2, 3, 4, 5},
       {"CHEXA   " + head + ids({1, 2, 3, 4, 5, 5}), "        " + ids({5, 5})}},
      {"quadratic pyramid",
       5,
       3,
       0,
       1,
       0,
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13},
       {"CHEXA   " + head + ids({1, 2, 3, 4, 5, 5}), "        " + ids({5, 5, 6, 7, 8, 9, 10, 11}),
        "        " + ids({12, 13, 5, 5, 5, 5})}},
      {"a line of the continuum kind: no card", 1, 0, 0, 1, 0, {1, 2}, {}},
      {"a cubic quadrilateral: no card",
       3,
       4,
       0,
       2,
       0,
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
       {}},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    Mesh m(30, 1);
    // Property 2 and user id 9 match the fixed start of the expected cards in head. A fresh mesh
    // for each case keeps one element per deck.
    m.Elem(1, t.shape, t.maxi, t.maxj, t.nodes, t.feature, 2, 9);
    // Association 25 carries the planar setting, which turns the same continuum shapes from CTRIA3
    // into CTRIAX or from CQUAD8 into CQUADX.
    vis_ConnectSetElemAssoc(m.c, 25, 1, t.planar);
    EXPECT_EQ(Block(m.Write(), "$          Elements"), t.lines);
  }
}

TEST(NASFwtElem, ShellThicknessesAndPropertyCardNames)
{
  Mesh m(8, 4);
  // Elements 1 and 4 share property 2, and elements 2 and 3 share property 3. That shows whether a
  // card name set on a property reaches the elements using it and whether thicknesses stay with
  // their own element.
  m.Elem(1, 3, 0, 0, {1, 2, 3, 4}, 2, 2, 1);
  m.Elem(2, 2, 0, 0, {1, 2, 3}, 2, 3, 2);
  m.Elem(3, 3, 3, 0, {1, 2, 3, 4, 5, 6, 7, 8}, 2, 3, 50);
  m.Elem(4, 3, 0, 0, {1, 2, 3, 4}, 2, 2, 60);
  vis_EProp* shell = m.Prop(2, 2);
  const double own[4] = {0.5, 0.5, 0.5, 0.5};
  // Type 7 is the property's thickness. Element 1 gets the same four values as element data below,
  // so its card carries none.
  vis_EPropSetValuedv(shell, 7, own);
  // A card name of the property's own, and one that would break the columns.
  vis_EPropSetValuec(shell, 69, "CQUADR");
  // Type 68 renames triangle cards, type 69 above quadrilateral ones. The line break becomes an
  // underscore and the name is cut to eight characters, giving CTRIA_R3. Element 3 has this
  // property too but is a quadrilateral, so it stays CQUAD8.
  vis_EPropSetValuec(m.Prop(3, 2), 68, "CTRIA\nR3456789");
  vis_ElemDat* t = m.Data(2, 0);
  const double corner[4] = {0.5, 0.5, 0.5, 0.5};
  // Corner values come first. The triangle uses three of them and the quadratic quadrilateral
  // four; the nines stand at its mid-side nodes and must not reach the card.
  const double other[8] = {1.0, 1.25, 1.5, 2.0, 9, 9, 9, 9};
  vis_ElemDatSetDatadv(t, 1, 0, corner);  // the property's: not written
  vis_ElemDatSetDatadv(t, 2, 0, other);
  vis_ElemDatSetDatadv(t, 3, 0, other);
  const std::string text = m.Write();
  const std::vector<std::string> expected = {
      "CQUADR         1       2     101     102     103     104        ",
      "CTRIA_R3       2       3     101     102     103        ",
      "                             1.    1.25     1.5 ",
      "CQUAD8        50       3     101     102     103     104     105     106",
      "             107     108     1.    1.25     1.5      2.         ",
      "CQUADR        60       2     101     102     103     104        ",
  };
  EXPECT_EQ(Block(text, "$          Elements"), expected);
}

TEST(NASFwtElem, DuplicateNodeIdsFallBackToIndices)
{
  Mesh m(3, 1);
  vis_ConnectSetNodeAssoc(m.c, 10, 1, 5);
  vis_ConnectSetNodeAssoc(m.c, 10, 2, 7);
  // Nodes 1 and 3 share id 5. That one repeat makes all nodes go by index, including node 2, whose
  // id 7 is unique: the element lists 1, 2, 3.
  vis_ConnectSetNodeAssoc(m.c, 10, 3, 5);
  m.Elem(1, 2, 0, 0, {1, 2, 3}, 2, 1, 44);
  const std::string text = m.Write();
  const std::vector<std::string> grids = Block(text, "$          Grid points");
  // Two lines per grid point, so entries 0 and 4 start the cards of nodes 1 and 3.
  ASSERT_EQ(grids.size(), 6u);
  EXPECT_EQ(grids[0].substr(0, 24), "GRID*                  1");
  EXPECT_EQ(grids[4].substr(0, 24), "GRID*                  3");
  // The element keeps its user id, its nodes go by index too.
  EXPECT_EQ(Block(text, "$          Elements"),
            (std::vector<std::string>{"CTRIA3        44       1" + Fields({1, 2, 3}) +
                                      std::string(8, ' ')}));
}

TEST(NASFwtElem, ReadBackThroughTheDeckReader)
{
  Mesh m(20, 4);
  m.Elem(1, 7, 0, 0, {1, 2, 3, 4, 5, 6, 7, 8}, 1, 1, 11);
  m.Elem(2, 3, 0, 0, {9, 10, 11, 12}, 2, 2, 12);
  m.Elem(3, 2, 3, 0, {13, 14, 15, 16, 17, 18}, 2, 2, 13);
  m.Elem(4, 4, 0, 0, {1, 2, 3, 19}, 1, 1, 14);
  // Node 20 belongs to no element, yet must still be written and counted. Its coordinates have a
  // repeating fraction, a small exponent and many digits, unlike the mesh's default positions.
  const double odd[3] = {-1.0 / 3.0, 1e-7, 12345.678};
  vis_ConnectSetCoordsdv(m.c, 20, odd);
  const std::string text = m.Write();
  NasDeck f;
  ASSERT_EQ(f.Open(text), 0) << (f.reports.empty() ? "" : f.reports.back().message) << text;
  int nodes = 0, elems = 0;
  vdm_NASFilGetNumEntities(f.p, 1, &nodes);
  vdm_NASFilGetNumEntities(f.p, 4, &elems);
  EXPECT_EQ(nodes, 20);
  EXPECT_EQ(elems, 4);
  for (int n = 1; n <= 20; ++n) {
    double expected[3];
    // The expected position is taken from the source mesh by index, while the deck read back is
    // asked by user id, which is 100 more than the index here.
    vis_ConnectCoordsdv(m.c, 1, &n, expected);
    const std::vector<double> xyz = f.Coords(100 + n);
    for (int k = 0; k < 3; ++k)
      // The reader keeps single precision.
      EXPECT_NEAR(xyz[k], expected[k], 1e-6 * (1 + std::fabs(expected[k]))) << n << " " << k;
  }
  const struct {
    int id, shape;
    std::vector<int> nodes;
  } elements[] = {{11, 7, {1, 2, 3, 4, 5, 6, 7, 8}},
                  {12, 3, {9, 10, 11, 12}},
                  {13, 2, {13, 14, 15, 16, 17, 18}},
                  {14, 4, {1, 2, 3, 19}}};
  for (const auto& e : elements) {
    int index = 0;
    vis_ConnectElemIndex(f.p->connect, e.id, &index);
    // The index starts at zero, so an id that was not found stops the test here before the queries
    // below use it.
    ASSERT_GT(index, 0) << e.id;
    int shape = 0, maxi = 0, maxj = 0, maxk = 0;
    vis_ConnectTopology(f.p->connect, index, &shape, &maxi, &maxj, &maxk);
    EXPECT_EQ(shape, e.shape) << e.id;
    int n = 0, list[32];
    vis_ConnectElemNode(f.p->connect, index, &n, list);
    std::vector<int> got;
    for (int k = 0; k < n; ++k) {
      int uid = 0;
      // The reader numbers nodes in its own way, so connectivity is compared through user ids.
      // Taking off 100 gives the indices used in the table above.
      vis_ConnectNodeAssoc(f.p->connect, 10, 1, &list[k], &uid);
      got.push_back(uid - 100);
    }
    EXPECT_EQ(got, e.nodes) << e.id;
    // Association 2 is the property id: elements 11 and 14 were given property 1, elements 12 and
    // 13 property 2.
    EXPECT_EQ(f.Assoc(2, index), e.id < 12 || e.id == 14 ? 1 : 2) << e.id;
  }
}

}  // namespace

namespace {

// The model of a deck the reader holds, as the writer reads it.
struct ReadModel {
  // The model refers to the reader's own connectivity and tables and ends nothing but itself, so
  // the deck must outlive it.
  vis_Model* model = vis_ModelBegin();
  explicit ReadModel(vdm_NASFil* p)
  {
    vis_ModelSetObject(model, 2080, p->connect);
    // A deck without cards of some sort may leave that table null. Just the tables present are
    // handed over.
    if (p->csys) vis_ModelSetHashTable(model, 2100, p->csys);
    if (p->eprops) vis_ModelSetHashTable(model, 2300, p->eprops);
    if (p->mprops) vis_ModelSetHashTable(model, 2310, p->mprops);
    if (p->rcases) vis_ModelSetHashTable(model, 2330, p->rcases);
    if (p->mcases) vis_ModelSetHashTable(model, 2550, p->mcases);
    if (p->lcases) vis_ModelSetHashTable(model, 2320, p->lcases);
    if (p->sprops) vis_ModelSetList(model, 2280, p->sprops);
  }
  ~ReadModel() { vis_ModelEnd(model); }
};

struct ElemRecord {
  int shape;
  std::vector<int> nodes;  // node user ids
  int pid;
  bool operator==(const ElemRecord& o) const
  {
    // The property id takes part in equality. Comparisons that must ignore it check shape and
    // nodes one by one instead.
    return shape == o.shape && nodes == o.nodes && pid == o.pid;
  }
};

// The elements of the kinds written so far, by user id (by the numbers the writer gives
// them when ids repeat: WrittenElemIds).
std::map<int, ElemRecord> Elements(vis_Connect* c, const std::set<int>& kinds, bool written = false)
{
  std::map<int, ElemRecord> out;
  int count = 0, maxnode = 0;
  vis_ConnectNumber(c, 4, &count);
  vis_ConnectMaxElemNode(c, &maxnode);
  // Sized for the largest element of the mesh, since the node query fills the list without being
  // told its length. The extra entry keeps the buffer from being empty.
  std::vector<int> list(static_cast<size_t>(maxnode) + 1);
  const std::vector<int> numbers = written ? kittest::WrittenElemIds(c) : std::vector<int>();
  for (int e = 1; e <= count; ++e) {
    int feature = 0, id = 0, pid = 0;
    vis_ConnectElemAssoc(c, 0, 1, &e, &feature);
    if (!kinds.count(feature)) continue;
    vis_ConnectElemAssoc(c, 10, 1, &e, &id);
    // The result is keyed by id, so elements with the same id would overwrite one another. With
    // written set, the id is replaced by the number the writer gives this element; that list
    // counts from 0, the elements from 1.
    if (written) id = numbers[size_t(e - 1)];
    vis_ConnectElemAssoc(c, 2, 1, &e, &pid);
    int shape = 0, maxi = 0, maxj = 0, maxk = 0, n = 0;
    vis_ConnectTopology(c, e, &shape, &maxi, &maxj, &maxk);
    vis_ConnectElemNode(c, e, &n, list.data());
    ElemRecord r{shape, {}, pid};
    for (int k = 0; k < n; ++k) {
      int uid = 0;
      vis_ConnectNodeAssoc(c, 10, 1, &list[static_cast<size_t>(k)], &uid);
      r.nodes.push_back(uid);
    }
    out[id] = r;
  }
  return out;
}

// Kind and material of the properties of the written kinds, by id.
std::map<int, std::pair<int, int>> Properties(vsy_HashTable* table)
{
  std::map<int, std::pair<int, int>> out;
  if (!table) return out;
  // The table holds the position of the walk, so it has to be reset first. The walk ends at the
  // first null data pointer.
  vsy_HashTableInitIter(table);
  for (;;) {
    int pid = 0;
    void* data = nullptr;
    vsy_HashTableNextIter(table, &pid, &data);
    if (!data) break;
    auto* prop = static_cast<vis_EProp*>(data);
    int kind = 0, mid = 0;
    vis_EPropInq(prop, &kind);
    // Value type 0 is the material id. A result of zero means the property names none, which the
    // round-trip test treats separately.
    vis_EPropValueInteger(prop, 0, &mid);
    // A membrane is a PSHELL with the membrane material only, which reads back
    // as a shell.
    if (kind == 3) kind = 2;
    // Kinds outside 1, 2 and 5 are dropped, so the callers neither expect nor check them in this
    // map.
    if (kind == 1 || kind == 2 || kind == 5) out[pid] = {kind, mid};
  }
  return out;
}

std::map<int, std::vector<double>> Nodes(vis_Connect* c)
{
  std::map<int, std::vector<double>> out;
  int count = 0;
  vis_ConnectNumber(c, 1, &count);
  for (int n = 1; n <= count; ++n) {
    int kind = 0, id = 0;
    vis_ConnectNodeAssoc(c, 0, 1, &n, &kind);
    if (kind == 0) continue;
    vis_ConnectNodeAssoc(c, 10, 1, &n, &id);
    std::vector<double> xyz(3);
    vis_ConnectCoordsdv(c, 1, &n, xyz.data());
    // The node kind goes in as a fourth number after the coordinates, so one map entry carries
    // both. The round-trip test compares it exactly and the coordinates with a tolerance.
    xyz.push_back(kind);
    out[id] = xyz;
  }
  return out;
}

// A real as it comes back from an eight-column field of the writer: its
// digits cut to the field.
double RealDeckField8(double v)
{
  char text[16];
  std::string t = vis_NASFwtFormatReal8(v, text);
  if (t.find_first_of("Ee") == std::string::npos) {
    // A short field may leave out the exponent letter, as in 1.25-3, which strtod would read as
    // 1.25. An E is put in before the sign. The search starts at position 1 so that the minus of
    // -1.25-3 is not mistaken for the exponent's.
    const size_t sign = t.find_first_of("+-", 1);
    if (sign != std::string::npos) t.insert(sign, "E");
  }
  return std::strtod(t.c_str(), nullptr);
}

double RealDeckValue(vis_EProp* p, int type, double fallback = 0.0)
{
  int flag = 0;
  vis_EPropValueFlag(p, type, &flag);
  // An unset value gives the fallback, which lets the caller supply what the writer would put in
  // its place.
  if (flag != 1) return fallback;
  int columns = 0, locations = 0, datatype = 0;
  vis_EPropValueParams(p, type, &columns, &locations, &datatype);
  // The query fills all columns at all locations, so the buffer must hold their product even
  // though the first entry alone is returned. A thickness given per corner is thus compared at its
  // first corner.
  std::vector<double> v(static_cast<size_t>(std::max(1, columns * locations)));
  if (datatype == 1) {
    std::vector<int> i(v.size());
    vis_EPropValueInteger(p, type, i.data());
    return i[0];
  }
  vis_EPropValueDouble(p, type, v.data());
  return v[0];
}

// The PBAR, PSHELL, PSOLID and MAT1 values of a deck read, written and read
// again: the same to the columns the writer gives them.
void RealDeckCardValues(vdm_NASFil* first, vdm_NASFil* second)
{
  if (first->eprops) {
    vsy_HashTableInitIter(first->eprops);
    int pid = 0;
    void* data = nullptr;
    for (vsy_HashTableNextIter(first->eprops, &pid, &data); data;
         vsy_HashTableNextIter(first->eprops, &pid, &data)) {
      auto* a = static_cast<vis_EProp*>(data);
      void* found = nullptr;
      if (second->eprops) vsy_HashTableLookup(second->eprops, pid, &found);
      auto* b = static_cast<vis_EProp*>(found);
      int kind = 0;
      vis_EPropInq(a, &kind);
      struct Field {
        int type;
        bool real8;  // an eight-column real, else an integer
      };
      // Stays empty for a kind that has no comparison here, and the property is then skipped
      // before its partner is looked at.
      std::vector<Field> fields;
      if (kind == 1) fields = {{0, false}};
      // A shell's thickness, bending and shear ratios and mass, and its three materials.
      // (A composite, wall type 2, is written as a plain shell and is left out.)
      if (kind == 2 && RealDeckValue(a, 89) != 2)
        fields = {{0, false}, {1, false}, {2, false}, {7, true}, {9, true}, {10, true}, {11, true}};
      // A bar of no standard section: area, moments, torsion constant and mass.
      if (kind == 4 && RealDeckValue(a, 81) == 0)
        fields = {{0, false}, {14, true}, {16, true}, {15, true}, {18, true}, {11, true}};
      if (fields.empty()) continue;
      // A missing property is reported and skipped, so the remaining ones are still compared.
      EXPECT_NE(b, nullptr) << "property " << pid;
      if (!b) continue;
      for (const Field& f : fields) {
        // What the writer gives a value the property leaves unset.
        const double fallback = f.type == 9                  ? 0.8333333333333334
                                : f.type == 10               ? 1.0
                                : f.type == 1 || f.type == 2 ? RealDeckValue(a, 0)
                                                             : 0.0;
        // The fallback applies to the first deck alone. The second is read with a fallback of
        // zero, so a default such as 0.8333333333333334 must really have been written to pass.
        const double want = RealDeckValue(a, f.type, fallback);
        // The expected number goes through the writer's own eight-column text, so digits lost
        // there do not count as a difference. That is why the tolerance below can be tight.
        // Integers are compared as they are.
        const double expected = f.real8 ? RealDeckField8(want) : want;
        EXPECT_NEAR(RealDeckValue(b, f.type), expected, 1e-9 * (1 + std::fabs(expected)))
            << "property " << pid << " type " << f.type;
      }
    }
  }
  if (first->mprops) {
    vsy_HashTableInitIter(first->mprops);
    int mid = 0;
    void* data = nullptr;
    for (vsy_HashTableNextIter(first->mprops, &mid, &data); data;
         vsy_HashTableNextIter(first->mprops, &mid, &data)) {
      auto* a = static_cast<vis_MProp*>(data);
      int kind = -1, flag = 0;
      vis_MPropInq(a, &kind);
      vis_MPropValueFlag(a, 1, &flag);
      // Just materials of kind 0 with Young's modulus set are compared.
      if (kind != 0 || flag != 1) continue;
      void* found = nullptr;
      if (second->mprops) vsy_HashTableLookup(second->mprops, mid, &found);
      EXPECT_NE(found, nullptr) << "material " << mid;
      if (!found) continue;
      // Young's modulus, Poisson's ratio, density, expansion and reference
      // temperature, each in sixteen columns with eight decimals.
      for (int type : {1, 2, 0, 4, 6}) {
        double want = 0.0, got = 0.0;
        vis_MPropValueDouble(a, type, &want);
        vis_MPropValueDouble(static_cast<vis_MProp*>(found), type, &got);
        char text[40];
        // Repeats the rounding of the written field: 0.1234567891 becomes 1.23456789E-01, and the
        // value read back is held against that and not against the original.
        std::snprintf(text, sizeof text, "%.8E", want);
        const double expected = std::strtod(text, nullptr);
        EXPECT_NEAR(got, expected, 1e-12 * (1 + std::fabs(expected)))
            << "material " << mid << " type " << type;
      }
    }
  }
}

TEST(NASFwtElem, RealDecksReadWriteRead)
{
  const struct {
    const char* file;
    int nodes;
  } decks[] = {
      // (sdr11se_s2dclg.bdf has ids the kit's reader refuses.)
      {"static_elements.bdf", 40}, {"time_thermal_elements.bdf", 9},
      {"9zk6b5uuo.bdf", 117},      {"bar1.dat", 4},
      {"bar_static_large.bdf", 2}, {"cquad4_pcomp.bdf", 4},
      {"cshear.bdf", 4},
  };
  // Every element read back is one of the first reading, and every continuum,
  // shell, bar, beam and rod of the first comes back.
  const std::set<int> all = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  // The kinds whose elements must all come back with their property. The wider set above is used
  // to look up whatever the second reading holds.
  const std::set<int> kinds = {1, 2, 3, 4, 5};
  for (const auto& d : decks) {
    SCOPED_TRACE(d.file);
    NasDeck first;
    vdm_NASFilOpen(first.p, 0, (NasReadRealDir() + d.file).c_str(), 18);
    ASSERT_EQ(vdm_NASFilError(first.p), 0);
    int nodes = 0, elems = 0;
    vdm_NASFilGetNumEntities(first.p, 1, &nodes);
    // The count in the table is a lower limit. A negative entry would switch the check off.
    if (d.nodes >= 0) EXPECT_GE(nodes, d.nodes);
    const std::string out = first.dir.File("again.bdf");
    int nodeDups = 0, elemDups = 0;
    {
      // The block ends the model once the deck is written. The first reader stays open, because
      // the comparisons below still use its connectivity and tables.
      ReadModel m(first.p);
      void* gridfun = nullptr;
      vis_ModelGetObject(m.model, 2070, &gridfun);
      // Repeated ids are counted on the first deck, since they decide which numbers the writer
      // puts on the cards and so how elements are matched later.
      vis_GridFunIdDups(static_cast<vis_GridFun*>(gridfun), &nodeDups, &elemDups);
      vis_ModelWrite(m.model, 18, out.c_str());
      ASSERT_EQ(vis_ModelError(m.model), 0);
    }
    // Nodes are matched by user id from here on, which works only if no node id repeats.
    EXPECT_EQ(nodeDups, 0);
    const auto elements = Elements(first.p->connect, kinds, elemDups != 0);
    NasDeck second;
    vdm_NASFilOpen(second.p, 0, out.c_str(), 18);
    if (elements.empty()) {
      // No continuum or shell element among them: a deck of grid points only,
      // which the reader refuses as a model.
      continue;
    }
    ASSERT_EQ(vdm_NASFilError(second.p), 0);
    vdm_NASFilGetNumEntities(second.p, 4, &elems);
    const auto firstAll = Elements(first.p->connect, all, elemDups != 0);
    const auto secondAll = Elements(second.p->connect, all);
    // The map has one entry per id, so equal counts show that the second deck has no repeated
    // element ids and no element of a kind outside the full set.
    EXPECT_EQ(static_cast<size_t>(elems), secondAll.size());
    // First direction: nothing in the second deck may be new. The property id is not compared, as
    // this covers kinds beyond those checked in full below.
    for (const auto& [id, r] : secondAll) {
      auto it = firstAll.find(id);
      ASSERT_NE(it, firstAll.end()) << id;
      EXPECT_EQ(it->second.shape, r.shape) << id;
      EXPECT_EQ(it->second.nodes, r.nodes) << id;
    }
    // Second direction: no element of the main kinds may be lost, and here the property id must
    // agree as well.
    for (const auto& [id, r] : elements) {
      auto it = secondAll.find(id);
      ASSERT_NE(it, secondAll.end()) << id;
      EXPECT_EQ(it->second, r) << id;
    }
    // The restraint and constraint cases come back under their ids.
    if (first.p->rcases) EXPECT_EQ(NasDeck::Keys(second.p->rcases), NasDeck::Keys(first.p->rcases));
    if (first.p->mcases) EXPECT_EQ(NasDeck::Keys(second.p->mcases), NasDeck::Keys(first.p->mcases));
    if (first.p->lcases) EXPECT_EQ(NasDeck::Keys(second.p->lcases), NasDeck::Keys(first.p->lcases));
    nasloadcmp::CompareDeckCases(first.p, second.p, elemDups != 0);
    // Concentrated forces come back at the same grids.
    for (int sid : first.p->lcases ? NasDeck::Keys(first.p->lcases) : std::set<int>()) {
      void* a = nullptr;
      void* b = nullptr;
      vsy_HashTableLookup(first.p->lcases, sid, &a);
      // The second deck may have no load table at all. The pointer then stays null and the
      // assertion names the load case.
      if (second.p->lcases) vsy_HashTableLookup(second.p->lcases, sid, &b);
      ASSERT_NE(b, nullptr) << "load case " << sid;
      int max = 0;
      vis_LCaseConcMax(static_cast<vis_LCase*>(a), 1, &max);
      // The loop runs over node indices of the first deck up to the highest that may carry a
      // force; those without one are passed over by the flag.
      for (int i = 1; i <= max; ++i) {
        int flag = 0, uid = 0;
        vis_LCaseConcFlag(static_cast<vis_LCase*>(a), i, 1, &flag);
        if (!flag) continue;
        double va[6] = {0}, vb[6] = {0};
        vis_LCaseConcdv(static_cast<vis_LCase*>(a), i, 1, va);
        vis_ConnectNodeAssoc(first.p->connect, 10, 1, &i, &uid);
        // The same grid can have another index in the second deck, so it is found again through
        // its user id.
        vis_LCaseConcdv(static_cast<vis_LCase*>(b), second.NodeIndex(uid), 1, vb);
        // Magnitude and direction in eight columns each, the shorter text of
        // their digits cut: 9800.51 becomes 9.8E+3.
        const double m = std::sqrt(va[0] * va[0] + va[1] * va[1] + va[2] * va[2]);

        // The tolerance grows with the size of the whole force, because the cut magnitude affects
        // all components. For 9800.51 read back as 9800 the error is 0.51 and the limit about
        // 0.98. The last three of the six components are not compared here.
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(vb[k], va[k], 1e-4 * (1 + m)) << sid << " " << uid;
      }
    }
    const auto props = Properties(first.p->eprops);
    const auto propsAgain = Properties(second.p->eprops);
    for (const auto& [pid, kindMid] : props) {
      auto it = propsAgain.find(pid);
      ASSERT_NE(it, propsAgain.end()) << "property " << pid;
      // A property naming no material (a composite, written as a shell) names one the deck
      // defines: its first ply's, or one made up.
      if (kindMid.second == 0) {
        // The kind must still agree, but the material id can be any positive number, as the first
        // deck gives none to compare with.
        EXPECT_EQ(it->second.first, kindMid.first) << "property " << pid;
        EXPECT_GT(it->second.second, 0) << "property " << pid;
      } else {
        EXPECT_EQ(it->second, kindMid) << "property " << pid;
      }
    }
    RealDeckCardValues(first.p, second.p);
    const auto before = Nodes(first.p->connect), after = Nodes(second.p->connect);
    // Equal counts together with the lookup of each earlier id below mean that no grid point was
    // lost and none was added.
    EXPECT_EQ(after.size(), before.size());
    for (const auto& [id, xyz] : before) {
      auto it = after.find(id);
      ASSERT_NE(it, after.end()) << id;
      for (size_t k = 0; k < 3; ++k)
        EXPECT_NEAR(it->second[k], xyz[k], 1e-6 * (1 + std::fabs(xyz[k]))) << id;
      // Index 3 is the node kind stored by Nodes, so a grid point must not come back as a scalar
      // point or the other way round.
      EXPECT_EQ(it->second[3], xyz[3]) << id;
    }
  }
}

}  // namespace
