// The bulk-data writer's bar, beam, rod, gap, spring, bush, rigid, mass and
// heat-transfer surface cards.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "NasFwtTestSupport.h"
#include "vis/vis_Connect.h"
#include "vis/vis_CoordSys.h"
#include "vis/vis_EProp.h"
#include "vis/vis_ElemDat.h"
#include "vsy/vsy_IntHash.h"
#include "writers/vis_NASFwt.h"
#include "writers/vis_NASFwt_p.h"

namespace {

using nasfwttest::Block;
using nasfwttest::Fields;
using nasfwttest::Mesh;

// Node index n has id 100 + n and sits at (n, n / 2, 0).
std::string Ids(std::vector<int> nodes)
{
  // The list is taken by value, so the caller's indices stay as they are; index 5 becomes id 105.
  for (int& n : nodes) n += 100;
  return Fields(nodes);
}

void CardName(vis_Connect* c, int e, const char* name)
{
  // The name travels as the bytes of two integers in element associations 31 and 32. Both start at
  // zero, so a four-letter name such as CBAR leaves the second one zero, and the copy stops at
  // eight characters, the room the two integers have.
  int words[2] = {0, 0};
  std::memcpy(words, name, std::min<size_t>(8, std::strlen(name)));
  vis_ConnectSetElemAssoc(c, 31, e, words[0]);
  vis_ConnectSetElemAssoc(c, 32, e, words[1]);
}

const std::string kHead = "       9       2";  // id 9, property 2

TEST(NASFwtLine, CardsOfTheLineSpringRigidMassAndSurfaceKinds)
{
  struct Case {
    const char* name;
    // Shape, maxi and feature go to Mesh::Elem, special into element association 12. Special tells
    // apart the cards of one feature: with feature 9, a 3 gives CBUSH, a 4 CDAMP1 and a 5 CVISC.
    int shape, maxi, feature, special;
    // Node indices counted from 1, in element order; the expected lines turn them into ids with
    // Ids().
    std::vector<int> nodes;
    // Adds names, properties, systems or vectors once the element exists, and is null where the
    // plain element is enough.
    std::function<void(Mesh&)> more;
    // The whole element block is compared with this list, so a surplus continuation line fails as
    // well; an empty list means that no card may appear.
    std::vector<std::string> lines;
  };
  // Expected lines are put together from 8-column fields: the card name, the two fields of kHead,
  // then the nodes. Cards without a property field, such as RBE2 and CONM2, spell out their first
  // 16 columns instead.
  const Case cases[] = {
      {"bar with an orientation node",
       1,
       0,
       4,
       0,
       {1, 2},
       [](Mesh& m) {
         CardName(m.c, 1, "CBAR");
         // Association 30 holds a node index, not an id: the 5 has to come out as 105 behind the
         // two end nodes.
         vis_ConnectSetElemAssoc(m.c, 30, 1, 5);
       },
       {"CBAR    " + kHead + Ids({1, 2, 5})}},
      {"beam with an element vector and offsets",
       1,
       0,
       4,
       0,
       {1, 2},
       [](Mesh& m) {
         // The value -4 sends the writer to the element's own vector, stored as element data 28,
         // instead of to a coordinate system.
         vis_ConnectSetElemAssoc(m.c, 4, 1, -4);
         // The six numbers of w are the offset at the first node followed by the one at the
         // second. They fill the last six fields of the continuation line, behind 24 blank
         // columns.
         const double v[3] = {0, 0, 1}, w[6] = {0, 0, 1, 0, 0, 0};
         vis_ElemDatSetDatadv(m.Data(28, 1, 0), 1, 0, v);
         vis_ElemDatSetDatadv(m.Data(37, 9, 0), 1, 0, w);
       },
       {"CBEAM   " + kHead + Ids({1, 2}) + "     0.      0.      1. ",
        std::string(24, ' ') + "     0.      0.      1.      0.      0.      0. "}},
      {"bar with end releases and the second axis of a system",
       1,
       0,
       4,
       0,
       {1, 2},
       [](Mesh& m) {
         CardName(m.c, 1, "CBAR");
         // The axes are stored one after another, so the second axis is (0, 0, 1), which is the
         // orientation the card must show. All three differ, so taking the wrong one would be
         // noticed.
         const double o[3] = {0, 0, 0}, axes[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};
         vis_CoordSysSetOriginTriaddv(m.System(3, 1), o, axes);
         vis_ConnectSetElemAssoc(m.c, 4, 1, 3);
         // Releases are one bit per component, six bits for each end. 7 << 3 sets bits 3 to 5,
         // components 456 of the first end; 1 << 6 is the first bit of the second end, its
         // component 1.
         vis_ConnectSetElemAssoc(m.c, 41, 1, (7 << 3) | (1 << 6));
       },
       {"CBAR    " + kHead + Ids({1, 2}) + "     0.      0.      1. ", "             456       1"}},
      // (The deck writes a grid naming a system the model does not hold in the basic one, and
      // counts it: the offset at that grid is read there too.)
      {"beam whose offset system is missing: offsets in the basic system of its grid",
       1,
       0,
       4,
       0,
       {1, 2},
       [](Mesh& m) {
         // Orientation is asked for by element vector, but none is stored in this case. The card
         // still gets one, (0, 0, -1), which is at right angles to the bar's direction (1, 0.5,
         // 0).
         vis_ConnectSetElemAssoc(m.c, 4, 1, -4);
         const double w[6] = {1, 0, 0, 0, 0, 0};
         vis_ElemDatSetDatadv(m.Data(37, 9, 0), 1, 0, w);
         const double o[3] = {0, 0, 0}, axes[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
         // System 3 makes sure the model has a table of systems, so that it is only the entry for
         // system 8 that is missing.
         vis_CoordSysSetOriginTriaddv(m.System(3, 1), o, axes);
         vis_ConnectSetNodeAssoc(m.c, 4, 2, 8);
       },
       {"CBEAM   " + kHead + Ids({1, 2}) + "     0.      0.     -1. ",
        "                             1.      0.      0.      0.      0.      0. "}},
      {"rod", 1, 0, 5, 0, {1, 2}, nullptr, {"CROD    " + kHead + Ids({1, 2})}},
      {"gap in a system",
       1,
       0,
       7,
       0,
       {1, 2},
       [](Mesh& m) {
         const double o[3] = {0, 0, 0}, axes[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
         vis_CoordSysSetOriginTriaddv(m.System(6, 1), o, axes);
         // A positive value is the id of a system: the card names 6 in its last field and leaves
         // the three vector components at zero.
         vis_ConnectSetElemAssoc(m.c, 4, 1, 6);
       },
       {"CGAP    " + kHead + Ids({1, 2}) + "     0.      0.      0.        6"}},
      {"gap with its element vector",
       1,
       0,
       7,
       0,
       {1, 2},
       [](Mesh& m) {
         vis_ConnectSetElemAssoc(m.c, 4, 1, -4);
         // The vector is written with its own length, not scaled to one, and a gap that has a
         // vector ends without a system field.
         const double v[3] = {0.5, -1, 0.125};
         vis_ElemDatSetDatadv(m.Data(28, 1, 0), 1, 0, v);
       },
       {"CGAP    " + kHead + Ids({1, 2}) + "     .5     -1.    .125 "}},
      // Four fixed decimals would widen the first field and write the others as zero.
      {"gap with a long and a short vector",
       1,
       0,
       7,
       0,
       {1, 2},
       [](Mesh& m) {
         vis_ConnectSetElemAssoc(m.c, 4, 1, -4);
         // -1500.25 takes all eight columns of its field, with no blank left between it and the
         // next; the two small values only keep their digits in exponent form.
         const double v[3] = {-1500.25, 1e-5, -2.5e-7};
         vis_ElemDatSetDatadv(m.Data(28, 1, 0), 1, 0, v);
       },
       {"CGAP    " + kHead + Ids({1, 2}) + "-1500.25 1.0E-5  -2.5E-7"}},
      {"grounded spring",
       0,
       0,
       9,
       0,
       {3},
       [](Mesh& m) { vis_EPropSetValuei(m.Prop(2, 9), 49, 3); },
       {"CELAS1  " + kHead + Ids({3}) + "       3"}},
      {"spring between two nodes",
       1,
       0,
       9,
       0,
       {1, 2},
       [](Mesh& m) {
         vis_EProp* p = m.Prop(2, 9);
         // Value 49 is the component at the first node and 50 the one at the second. They differ
         // here, so exchanged ends would show on the card; the grounded spring above sets 49
         // alone.
         vis_EPropSetValuei(p, 49, 1);
         vis_EPropSetValuei(p, 50, 2);
       },
       {"CELAS1  " + kHead + Ids({1}) + "       1" + Ids({2}) + "       2"}},
      // Dampers as dampers: a scalar one (or one read from another format as an element of
      // degrees of freedom with a damping coefficient and no stiffness) on its degrees of
      // freedom, a viscous one between its grids, an axial one of a damping coefficient as
      // a viscous one.
      {"scalar damper between two nodes",
       1,
       0,
       9,
       4,
       {1, 2},
       [](Mesh& m) {
         vis_EProp* p = m.Prop(2, 9);
         vis_EPropSetValuei(p, 49, 1);
         vis_EPropSetValuei(p, 50, 2);
         // Value 48 is the damping coefficient; the card refers to property 2 and does not carry
         // the number itself.
         vis_EPropSetValued(p, 48, 2.0);
       },
       {"CDAMP1  " + kHead + Ids({1}) + "       1" + Ids({2}) + "       2"}},
      {"dashpot of another format between two nodes",
       1,
       0,
       9,
       6,
       {1, 2},
       [](Mesh& m) {
         vis_EProp* p = m.Prop(2, 9);
         vis_EPropSetValuei(p, 49, 3);
         vis_EPropSetValuei(p, 50, 3);
         // With special type 6 the coefficients decide the card: only damping is set here, which
         // gives CDAMP1, while the next case sets only the stiffness, value 47, and gets CELAS1.
         vis_EPropSetValued(p, 48, 2.0);
       },
       {"CDAMP1  " + kHead + Ids({1}) + "       3" + Ids({2}) + "       3"}},
      {"spring of another format between two nodes",
       1,
       0,
       9,
       6,
       {1, 2},
       [](Mesh& m) {
         vis_EProp* p = m.Prop(2, 9);
         vis_EPropSetValuei(p, 49, 1);
         vis_EPropSetValuei(p, 50, 1);
         // Apart from the components, the difference from the dashpot above is this stiffness in
         // place of the damping coefficient.
         vis_EPropSetValued(p, 47, 100.0);
       },
       {"CELAS1  " + kHead + Ids({1}) + "       1" + Ids({2}) + "       1"}},
      {"viscous damper",
       1,
       0,
       9,
       5,
       {1, 2},
       [](Mesh& m) { m.Prop(2, 9); },
       {"CVISC   " + kHead + Ids({1, 2})}},
      {"axial dashpot",
       1,
       0,
       9,
       1,
       {1, 2},
       [](Mesh& m) { vis_EPropSetValued(m.Prop(2, 9), 48, 3.0); },
       {"CVISC   " + kHead + Ids({1, 2})}},
      {"bush to ground in a system",
       0,
       0,
       9,
       3,
       {4},
       [](Mesh& m) { vis_ConnectSetElemAssoc(m.c, 4, 1, 7); },
       {"CBUSH   " + kHead + Ids({4}) + std::string(32, ' ') + "       7"}},
      {"bush with an orientation node and its location off the middle",
       1,
       0,
       9,
       3,
       {1, 2},
       [](Mesh& m) {
         vis_ConnectSetElemAssoc(m.c, 30, 1, 6);
         // Nodes 1 and 2 are 1.118 apart; the location a quarter along.
         const double d[6] = {0.25, 0.125, 0, -0.75, -0.375, 0};
         // Each half is measured from its own node and both reach the same point: (1, 0.5) +
         // (0.25, 0.125) and (2, 1) + (-0.75, -0.375) are both (1.25, 0.625). The card therefore
         // needs just the fraction .25 on its second line.
         vis_ElemDatSetDatadv(m.Data(37, 9, 0), 1, 0, d);
       },
       {"CBUSH   " + kHead + Ids({1, 2, 6}), "            .25 "}},
      {"bush off its axis",
       1,
       0,
       9,
       3,
       {1, 2},
       [](Mesh& m) {
         // These offsets leave the line between the nodes, so no fraction along it can describe
         // them. The continuation line gives system 0 and the offset (0, 0, 1) instead.
         const double d[6] = {0, 0, 1, 0, 0, 1};
         vis_ElemDatSetDatadv(m.Data(37, 9, 0), 1, 0, d);
       },
       {"CBUSH   " + kHead + Ids({1, 2}) + std::string(24, ' ') + "       0",
        std::string(16, ' ') + "       0     0.      0.      1. "}},
      {"rigid element of seven nodes with default masks: RBE2",
       0,
       7,
       10,
       0,
       {1, 2, 3, 4, 5, 6, 7},
       nullptr,
       {"RBE2           9" + Ids({1}) + "  123456" + Ids({2, 3, 4, 5, 6}), "        " + Ids({7})}},
      {"rigid bar by name",
       1,
       0,
       10,
       0,
       {1, 2},
       [](Mesh& m) { CardName(m.c, 1, "RBAR"); },
       {"RBAR           9" + Ids({1, 2}) + "  123456"}},
      {"rigid bar with its own masks",
       1,
       0,
       10,
       0,
       {1, 2},
       [](Mesh& m) {
         vis_EProp* p = m.Prop(2, 10);
         // Value 83 is the length of the mask arrays 85 and 86 and is set ahead of them, here one
         // entry for each node.
         vis_EPropSetValuei(p, 83, 2);
         // Masks hold one bit per component: 7 is bits 0 to 2 and prints as 123, 56 is bits 3 to 5
         // and prints as 456. The card lists both entries of 85 first, then both of 86.
         const int a[2] = {7, 56}, b[2] = {56, 7};
         vis_EPropSetValueiv(p, 85, a);
         vis_EPropSetValueiv(p, 86, b);
       },
       {"RBAR           9" + Ids({1, 2}) + "     123     456     456     123"}},
      {"rigid rod",
       1,
       0,
       10,
       2,
       {1, 2},
       [](Mesh& m) {
         vis_EProp* p = m.Prop(2, 10);
         vis_EPropSetValuei(p, 83, 2);
         // The 2 in b is a mask with bit 1 set, so it stands for component 2 at the first node,
         // the single component on the card.
         const int a[2] = {0, 7}, b[2] = {2, 0};
         vis_EPropSetValueiv(p, 85, a);
         vis_EPropSetValueiv(p, 86, b);
       },
       {"RROD           9" + Ids({1, 2}) + "       2"}},
      {"rigid rod without masks: no card", 1, 0, 10, 2, {1, 2}, [](Mesh& m) { m.Prop(2, 10); }, {}},
      {"rigid rod with its independent mask only: no card",
       1,
       0,
       10,
       2,
       {1, 2},
       [](Mesh& m) {
         vis_EProp* p = m.Prop(2, 10);
         vis_EPropSetValuei(p, 83, 2);
         // Array 86 stays unset, so there is no dependent component for the card to name.
         const int a[2] = {7, 0};
         vis_EPropSetValueiv(p, 85, a);
       },
       {}},
      {"rigid rod without a property: no card", 1, 0, 10, 2, {1, 2}, nullptr, {}},
      {"interpolation element of six nodes",
       0,
       6,
       10,
       1,
       {1, 2, 3, 4, 5, 6},
       nullptr,
       {"RBE3           9        " + Ids({1}) + "  123456     1.   123456" + Ids({2, 3}),
        "        " + Ids({4, 5, 6})}},
      {"interpolation element with two weight groups",
       0,
       4,
       10,
       4,
       {1, 2, 3, 4},
       [](Mesh& m) {
         vis_EProp* p = m.Prop(2, 10);
         vis_EPropSetValuei(p, 83, 3);
         // Entry 0 belongs to the reference node 101 and has no weight. There are three entries
         // for four nodes, and the last one also serves the node after it: 102 gets 1.0, while 103
         // and 104 share .5 in one group.
         const double w[3] = {0, 1.0, 0.5};
         const int a[3] = {0, 7, 7};
         vis_EPropSetValuedv(p, 84, w);
         vis_EPropSetValueiv(p, 85, a);
       },
       {"RBE3           9        " + Ids({1}) + "  123456     1.      123" + Ids({2}) + "     .5 ",
        "             123" + Ids({3, 4})}},
      {"mass",
       0,
       0,
       13,
       0,
       {3},
       [](Mesh& m) { vis_EPropSetValued(m.Prop(2, 13), 51, 2.0); },
       {"CONM2          9" + Ids({3}) + "       0     2.      0.      0.      0. "}},
      {"mass with offset and inertia",
       0,
       0,
       13,
       0,
       {3},
       [](Mesh& m) {
         vis_EProp* p = m.Prop(2, 13);
         vis_EPropSetValued(p, 51, 2.0);
         // The inertia is stored as the three diagonal terms, then 12, 23 and 31. The card wants
         // the lower triangle row by row with the products negated, hence 1, -4, 2, -6, -5, 3.
         const double x[3] = {0.5, 0, 0}, in[6] = {1, 2, 3, 4, 5, 6};
         vis_EPropSetValuedv(p, 52, x);
         vis_EPropSetValuedv(p, 53, in);
       },
       {"CONM2          9" + Ids({3}) + "       0     2.      .5      0.      0. ",
        "             1.     -4.      2.     -6.     -5.      3. "}},
      {"mass matrix",
       0,
       0,
       13,
       0,
       {3},
       [](Mesh& m) {
         // A symmetric 6 by 6 matrix has 21 different terms. Numbering them 1 to 21 makes a
         // misplaced one visible as they spread over the lines: five on the first, then eight and
         // eight.
         double v[21];
         for (int k = 0; k < 21; ++k) v[k] = k + 1;
         vis_EPropSetValuedv(m.Prop(2, 13), 54, v);
       },
       {"CONM1          9" + Ids({3}) + "       0     1.      2.      3.      4.      5. ",
        "             6.      7.      8.      9.     10.     11.     12.     13. ",
        "            14.     15.     16.     17.     18.     19.     20.     21. "}},
      {"mass without values: no card", 0, 0, 13, 0, {3}, nullptr, {}},
      {"heat-transfer face of a hexahedron with convection",
       7,
       0,
       14,
       6,
       {1, 2, 3, 4, 5, 6, 7, 8},
       [](Mesh& m) { m.Prop(2, 14); },
       {"CHBDYG         9           AREA4",
        // The kit's first face (1 4 3 2) turned to face inwards.
        "        " + Ids({1, 2, 3, 4}), "CONV           9       2                " + Ids({5})}},
      // An edge of revolution, as the bulk-data road registers it: a quadrilateral of the
      // edge's two nodes twice.
      {"heat-transfer edge of a quadrilateral",
       3,
       0,
       14,
       37,
       {1, 2, 1, 2},
       nullptr,
       {"CHBDYG         9             REV", "        " + Ids({1, 2})}},
      // A face read as a plain quadrilateral or triangle (of four or three different
      // nodes, or six with its midside nodes) lies on all its grids, not on an edge of
      // two; a convection property's CONV has no ambient point to take there.
      {"heat-transfer face of four grids",
       3,
       0,
       14,
       6,
       {1, 2, 3, 4},
       nullptr,
       {"CHBDYG         9           AREA4", "        " + Ids({1, 2, 3, 4})}},
      {"heat-transfer face of four grids and a convection property",
       3,
       0,
       14,
       6,
       {4, 3, 2, 1},
       [](Mesh& m) { m.Prop(2, 14); },
       {"CHBDYG         9           AREA4", "        " + Ids({4, 3, 2, 1})}},
      {"heat-transfer face of three grids",
       2,
       0,
       14,
       37,
       {1, 2, 3},
       nullptr,
       {"CHBDYG         9           AREA3", "        " + Ids({1, 2, 3})}},
      {"surface element of another special type: no card", 3, 0, 14, 0, {1, 2, 3, 4}, nullptr, {}},
      // A boundary of two nodes or one has no surface type: neither the card
      // nor its node line.
      {"heat-transfer line: no card", 1, 0, 14, 6, {1, 2}, [](Mesh& m) { m.Prop(2, 14); }, {}},
      {"heat-transfer point: no card", 0, 0, 14, 37, {3}, nullptr, {}},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    // Each case gets a fresh mesh of eight nodes and one element, so properties and systems set by
    // one case cannot reach the next.
    Mesh m(8, 1);
    // The last two arguments are the property number 2 and the element id 9 that kHead expects.
    m.Elem(1, t.shape, t.maxi, 0, t.nodes, t.feature, 2, 9);
    vis_ConnectSetElemAssoc(m.c, 12, 1, t.special);
    // An empty std::function throws when called, so cases without additions have to be passed
    // over.
    if (t.more) t.more(m);
    EXPECT_EQ(Block(m.Write(), "$          Elements"), t.lines);
  }
}

TEST(NASFwtLine, CardTableKeepsTheLastCardOfEachProperty)
{
  Mesh m(4, 4);
  // Elements 1 and 2 share property 2 but lead to different cards: the first is named CBAR, the
  // second has no name and is written as CBEAM. The table must hold the later one.
  m.Elem(1, 1, 0, 0, {1, 2}, 4, 2, 1);
  CardName(m.c, 1, "CBAR");
  m.Elem(2, 1, 0, 0, {2, 3}, 4, 2, 2);
  m.Elem(3, 1, 0, 0, {3, 4}, 9, 3, 3);
  m.Elem(4, 1, 0, 0, {3, 4}, 9, 4, 4);
  // Elements 3 and 4 have the same shape, nodes and feature; special type 3 makes the second a
  // bush, so properties 3 and 4 must get different entries.
  vis_ConnectSetElemAssoc(m.c, 12, 4, 3);
  m.Prop(2, 4);
  m.Prop(3, 9);
  m.Prop(4, 9);
  // The writer is driven step by step here because its card table has to be looked at between the
  // write and vis_NASFwtEnd.
  vis_NASFwt* w = vis_NASFwtBegin();
  vis_NASFwtWriteModel(w, m.model, m.dir.File("t.bdf").c_str());
  EXPECT_EQ(vis_NASFwtError(w), 0);
  const struct {
    int pid, card;
  } expected[] = {{2, 6}, {3, 8}, {4, 59}};
  for (const auto& e : expected) {
    // Starting from 0 for each property keeps a value found for the previous one from passing as
    // this one's.
    int card = 0;
    vsy_IntHashLookup(w->cardtable, e.pid, &card);
    EXPECT_EQ(card, e.card) << e.pid;
  }
  vis_NASFwtEnd(w);
}

TEST(NASFwtLine, OrientationAndSystemErrors)
{
  Mesh m(2, 0);
  vis_NASFwt* w = vis_NASFwtBegin();
  // The direct calls below are given no model, only the writer, so a model without elements is
  // written through it first.
  vis_NASFwtWriteModel(w, m.model, m.dir.File("o.bdf").c_str());
  const double x1[3] = {0, 0, 0}, x2[3] = {1, 0, 0}, v[3] = {0, 0, 2};
  double out[3];
  // -1 is neither of the two results expected below, so a call that leaves err alone cannot pass
  // the first check.
  int err = -1;
  // Without a system table every system is missing.
  vis_NASFwtOrientVector(w, 5, 0, x1, x2, v, out, &err);
  EXPECT_EQ(err, 5);
  // Here the orientation is the given vector (-4), but the system it is given in, 3, is missing,
  // and that is reported in the same way.
  vis_NASFwtOrientVector(w, -4, 3, x1, x2, v, out, &err);
  EXPECT_EQ(err, 5);
  vis_NASFwtOrientVector(w, -4, 0, x1, x2, v, out, &err);
  EXPECT_EQ(err, 0);
  // In system 0 the vector comes back unchanged: its length stays 2, and it is compared without a
  // tolerance.
  EXPECT_EQ(std::vector<double>(out, out + 3), (std::vector<double>{0, 0, 2}));
  // System 0 needs no table, so the conversion succeeds even in a model that has no systems.
  vis_NASFwtToSystem(w, 0, x1, v, out, &err);
  EXPECT_EQ(err, 0);
  // The call before left err at 0, so the 5 must come from this one.
  vis_NASFwtToSystem(w, 2, x1, v, out, &err);
  EXPECT_EQ(err, 5);
  vis_NASFwtEnd(w);
}

}  // namespace
