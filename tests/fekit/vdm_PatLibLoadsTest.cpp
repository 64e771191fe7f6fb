// The Patran library's second pass: materials, element properties, distributed and node loads,
// prescribed displacements, temperatures, heat, convection and multipoint constraints of
// neutral files, in the library's cases and through the library manager into a model.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "KitTestSupport.h"
#include "PatranFixture.h"
#include "TempDir.h"
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_LMan.h"
#include "vdm/vdm_PatLib.h"
#include "vdm/vdm_PatLib_p.h"
#include "vis/vis_EProp.h"
#include "vis/vis_ICase.h"
#include "vis/vis_LCase.h"
#include "vis/vis_MCase.h"
#include "vis/vis_MProp.h"
#include "vis/vis_Model.h"
#include "vis/vis_RCase.h"
#include "vsy/vsy_HashTable.h"

namespace {

using kittest::ErrorRecorder;
using kittest::TempDir;
using namespace patfix;

// Loads one neutral file for a test: the constructor writes the text to a temporary file, opens it
// in a new library and keeps the error code, and the accessors then read the library's tables. dir
// is a member, so it is destroyed after the destructor's body and the file still exists while the
// library is being closed.
struct PatLoaded {
  TempDir dir;
  vdm_PatLib* lib = vdm_PatLibBegin();
  int error = 0;
  // Failures are not raised here. The code goes into error, and each test asserts that it is 0
  // before it looks at the cases.
  explicit PatLoaded(const std::string& text)
  {
    vdm_PatLibOpen(lib, 0, dir.Write("loads.neu", text).c_str(), 20);
    error = vdm_PatLibError(lib);
  }
  ~PatLoaded()
  {
    // Closes only what is still marked open, so a file whose opening did not get that far goes
    // straight on to the library's end.
    if (lib->frame.open) vdm_PatLibClose(lib);
    vdm_PatLibError(lib);
    vdm_PatLibEnd(lib);
  }
  // Returns null for an id the table does not hold, which some tests expect. The cast is
  // unchecked, so T has to be the type that this table stores.
  template <typename T>
  T* Get(vsy_HashTable* table, int id)
  {
    void* obj = nullptr;
    vsy_HashTableLookup(table, id, &obj);
    return static_cast<T*>(obj);
  }
  vis_LCase* Load(int id) { return Get<vis_LCase>(lib->lcase, id); }
  int Count(vsy_HashTable* table)
  {
    int n = 0;
    vsy_HashTableCount(table, &n);
    return n;
  }
  // Values of a distributed load per face or edge node; empty when none is stored.
  std::vector<double> Dist(int set, int enttype, int elem, int no, int type, int nvalues)
  {
    vis_LCase* lc = Load(set);
    if (!lc) return {};
    int flags = 0;
    vis_LCaseDistFlag(lc, enttype, elem, type, &flags);
    // Bit no - 1 stands for face or edge no, so no 3 tests the value 4. Checking it first keeps
    // "nothing stored" apart from a stored load of zero.
    if (!(flags & (1 << (no - 1)))) return {};
    // The filler -99 would show up in a comparison if the query wrote fewer than nvalues numbers.
    std::vector<double> v(size_t(nvalues), -99.0);
    vis_LCaseDistdv(lc, enttype, elem, no, type, 0, v.data());
    return v;
  }
};

// Checks both flag translations on the same rows, since they are independent. Shapes 2 and 3 give
// face 1 whatever the flags, even when an edge matches too, and shape 1 always gives edge 1. An
// edge needs exactly its two corners: on shape 3, 10010000 is corners 4 and 1, so edge 4, while
// 11100000 gives edge 0. Zero means no match.
TEST(PatLibLoads, CornerFlagsGiveFacesAndEdges)
{
  struct Row {
    int shape;
    const char* flags;
    int face, edge;
  };
  const Row rows[] = {
      {2, "00000000", 1, 0}, {3, "10100000", 1, 0}, {4, "11100000", 1, 0},
      {4, "11010000", 2, 0}, {4, "10110000", 3, 0}, {4, "01110000", 4, 0},
      {4, "11110000", 0, 0}, {6, "11100000", 1, 0}, {6, "00011100", 2, 0},
      {6, "11011000", 3, 0}, {6, "10110100", 4, 0}, {6, "01101100", 5, 0},
      {6, "11110000", 0, 0},  // four corners of a wedge are no face
      {7, "11110000", 1, 0}, {7, "00001111", 2, 0}, {7, "11001100", 3, 0},
      {7, "00110011", 4, 0}, {7, "10011001", 5, 0}, {7, "01100110", 6, 0},
      {7, "11100000", 0, 0}, {7, "22220000", 1, 0},  // any digit but 0 is set
      {5, "11110000", 0, 0}, {1, "00000000", 0, 1}, {2, "11000000", 1, 1},
      {2, "01100000", 1, 2}, {2, "10100000", 1, 3}, {3, "11000000", 1, 1},
      {3, "01100000", 1, 2}, {3, "00110000", 1, 3}, {3, "10010000", 1, 4},
      {3, "11100000", 1, 0}, {3, "11001111", 1, 1},  // flags past the shape's corners ignored
      {0, "10000000", 0, 0}, {8, "11100000", 0, 0},
  };
  for (const Row& r : rows) {
    int flags[8];
    // Turns each character into its digit, so '2' arrives as 2 and the functions have to test for
    // nonzero rather than for 1.
    for (int k = 0; k < 8; ++k) flags[k] = r.flags[k] - '0';
    // Starting at -1 shows that an expected 0 was really written by the call.
    int face = -1, edge = -1;
    vdm_PatLib_FaceFromFlags(r.shape, flags, &face);
    vdm_PatLib_EdgeFromFlags(r.shape, flags, &edge);
    EXPECT_EQ(face, r.face) << r.shape << " " << r.flags;
    EXPECT_EQ(edge, r.edge) << r.shape << " " << r.flags;
  }
}

// Reads the same material and property packets into a solid model and a flat one. Materials are
// checked in the first. Properties are checked in both, because the element class depends on the
// model as well as on the shape.
TEST(PatLibLoads, MaterialsAndElementProperties)
{
  const std::string packets =
      Material(1, 1, 20.0, 7.8e-9, {2.1e5, 0, 0}, {0.3, 0, 0}, {0, 0, 0}) +
      Material(2, 5, 0, 0, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}) +  // type 5: no material
      Material(3, 3, 0, 2.0, {1e5, 2e5, 3e5}, {0.1, 0.2, 0.3}, {4e4, 5e4, 6e4}) +
      Material(4, 7, 0, 3.0, {1, 2, 3}, {4, 5, 6}, {7, 8, 9}) + Property(10, 3, 2) +
      Property(11, 1, 4) + Property(12, 1, 8) + Property(13, 4, 1);
  PatLoaded o(Cube(packets));
  ASSERT_EQ(o.error, 0);
  // Four material packets leave three entries, because the one of type 5 creates none.
  EXPECT_EQ(o.Count(o.lib->mprop), 3);
  EXPECT_EQ(o.Get<vis_MProp>(o.lib->mprop, 2), nullptr);
  // One stored quantity of one material. Material 1 has model 0 and keeps single numbers, such as
  // 2.1e5 under type 1, while material 3 has model 2 and keeps its three moduli together under
  // type 7.
  struct MatRow {
    int id, model, type;
    std::vector<double> values;
  };
  const MatRow mats[] = {
      {1, 0, 6, {20.0}},          {1, 0, 0, {7.8e-9}},        {1, 0, 1, {2.1e5}},
      {1, 0, 2, {0.3}},           {3, 2, 0, {2.0}},           {3, 2, 7, {1e5, 2e5, 3e5}},
      {3, 2, 8, {0.1, 0.2, 0.3}}, {3, 2, 9, {4e4, 5e4, 6e4}}, {4, 3, 0, {3.0}},
  };
  for (const MatRow& r : mats) {
    vis_MProp* m = o.Get<vis_MProp>(o.lib->mprop, r.id);
    ASSERT_NE(m, nullptr) << r.id;
    int model = -1, id = 0, flag = 0;
    vis_MPropInq(m, &model);
    vis_MPropGetId(m, &id);
    EXPECT_EQ(model, r.model);
    EXPECT_EQ(id, r.id);
    vis_MPropValueFlag(m, r.type, &flag);
    // Stops the test if the quantity is absent, since the values read below would then mean
    // nothing.
    ASSERT_EQ(flag, 1) << r.id << " " << r.type;
    double v[3] = {};
    vis_MPropValueDouble(m, r.type, v);
    // Compares as many numbers as the row lists, at most the three that v can hold.
    for (size_t k = 0; k < r.values.size(); ++k) EXPECT_DOUBLE_EQ(v[k], r.values[k]);
  }
  // The anisotropic material keeps no constants beyond its first card.
  int flag = -1;
  vis_MPropValueFlag(o.Get<vis_MProp>(o.lib->mprop, 4), 7, &flag);
  EXPECT_EQ(flag, 0);

  // Classes in the 3-D cube and in a flat model: beams, shells, solids.
  struct PropRow {
    // The material id and the class expected in each model. Property 11 goes from class 2 in the
    // cube to 1 in the flat model, while property 12 is class 1 in both.
    int id, mid, class3d, class2d;
  };
  const PropRow props[] = {{10, 3, 4, 2}, {11, 1, 2, 1}, {12, 1, 1, 1}, {13, 4, 4, 2}};
  // Cuts the end packet off Square(), adds the packets and puts the end packet back, so they come
  // before the end of the file. This relies on Square() finishing with exactly the text of End().
  PatLoaded flat(Square().substr(0, Square().size() - End().size()) + packets + End());
  ASSERT_EQ(flat.error, 0);
  for (const PropRow& r : props) {
    // Runs the same checks on both models; the class is the one value expected to differ.
    for (PatLoaded* m : {&o, &flat}) {
      vis_EProp* ep = m->Get<vis_EProp>(m->lib->eprop, r.id);
      ASSERT_NE(ep, nullptr);
      int eclass = 0, id = 0, mid = 0;
      vis_EPropInq(ep, &eclass);
      vis_EPropGetId(ep, &id);
      vis_EPropValueInteger(ep, 0, &mid);
      EXPECT_EQ(eclass, m == &o ? r.class3d : r.class2d) << r.id;
      EXPECT_EQ(id, r.id);
      EXPECT_EQ(mid, r.mid);
    }
  }
}

// Loads a fresh cube model for each distributed load packet and reads back type 2 on one face or
// edge. A load that fits no face, or that has no pressure component there, must vanish without an
// error.
TEST(PatLibLoads, DistributedLoadsOnFacesAndEdges)
{
  struct Row {
    const char* what;
    std::string packet;
    int enttype, elem, no, nvalues;
    std::vector<double> want;  // empty: nothing stored on that face or edge
  };
  // The face or edge decides which component is its pressure, and with which sign. Hexahedron face
  // 2 takes component 3 reversed, so 5 becomes -5, and drops component 1. Quadrilateral edge 2
  // reverses component 1, 4 to -4, while edge 4 keeps 4. Values given per node come in ascending
  // corner order but are stored in the face's own order: 1, 2, 3, 4 on face 1 reads back as 1, 4,
  // 3, 2.
  const Row rows[] = {
      {"hexahedron face 2, component 3, sign applied",
       DistLoad(1, 1, 1, 1, 0, "001000", "00001111", {5.0}),
       3,
       1,
       2,
       4,
       {-5, -5, -5, -5}},
      {"hexahedron face 2, component 1 is not its pressure",
       DistLoad(1, 1, 1, 1, 0, "100000", "00001111", {5.0}),
       3,
       1,
       2,
       4,
       {}},
      {"hexahedron face 5, second of two components",
       DistLoad(1, 1, 1, 1, 0, "101000", "10011001", {7.0, 8.0}),
       3,
       1,
       5,
       4,
       {7, 7, 7, 7}},
      {"wedge corners 1-4 match no face",
       DistLoad(2, 1, 1, 1, 0, "100000", "11110000", {5.0}),
       3,
       2,
       3,
       4,
       {}},
      {"hexahedron face by node values, per corner",
       DistLoad(1, 1, 1, 0, 1, "100000", "11110000", {1.0, 2.0, 3.0, 4.0}),
       3,
       1,
       1,
       4,
       {1, 4, 3, 2}},
      {"quadrilateral face, component 3",
       DistLoad(3, 1, 1, 1, 0, "001000", "00000000", {2.5}),
       3,
       3,
       1,
       4,
       {2.5, 2.5, 2.5, 2.5}},
      {"quadrilateral edge 2, negative component 1",
       DistLoad(3, 1, 2, 1, 0, "100000", "01100000", {4.0}),
       2,
       3,
       2,
       2,
       {-4, -4}},
      {"quadrilateral edge 4, component 1",
       DistLoad(3, 1, 2, 1, 0, "100000", "10010000", {4.0}),
       2,
       3,
       4,
       2,
       {4, 4}},
      {"edge loads on a solid have no effect",
       DistLoad(1, 1, 2, 1, 0, "100000", "11000000", {4.0}),
       2,
       1,
       1,
       2,
       {}},
      {"quadratic quadrilateral by node values: midsides filled",
       DistLoad(4, 1, 1, 0, 1, "001000", "11110000", {1.0, 3.0, 5.0, 3.0}),
       3,
       4,
       1,
       8,
       {}},
  };
  // Set up before the loads so that it covers the reading of each row. The zero count at the end
  // shows that dropped loads are passed over silently.
  ErrorRecorder errors;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    PatLoaded o(Cube(r.packet));
    ASSERT_EQ(o.error, 0);
    // The load case must exist even in rows that expect nothing, so an empty result there comes
    // from the missing flag and not from a missing case.
    ASSERT_NE(o.Load(1), nullptr);
    const std::vector<double> got = o.Dist(1, r.enttype, r.elem, r.no, 2, r.nvalues);
    // Eight values occur only in the quadratic row, whose want is left empty because this branch
    // skips the comparison below. Sorting checks the values without fixing their order around the
    // face.
    if (r.nvalues == 8) {
      // Corners 1, 3, 5, 3 and each midside the mean of its edge's ends: 2, 4, 4, 2.
      std::vector<double> sorted = got;
      std::sort(sorted.begin(), sorted.end());
      EXPECT_EQ(sorted, (std::vector<double>{1, 2, 2, 3, 3, 4, 4, 5}));
      continue;
    }
    EXPECT_EQ(got, r.want);
  }
  EXPECT_EQ(errors.Count(), 0u);
}

// Puts node packets of several kinds into one file and checks that each reaches its own case:
// forces and temperatures the load case, prescribed displacements the restraint case, and one
// temperature the initial conditions.
TEST(PatLibLoads, NodeLoadsRestraintsTemperaturesAndHeat)
{
  // Each value belongs to the next set flag. With 110001 the values 1, 2, 3 are components 1, 2
  // and 6, so node 2 gets force (1, 2, 0) and moment (0, 0, 3). The second packet adds 10 to the
  // first component, which makes 11.
  const std::string packets = NodeComponents(7, 2, 1, "110001", {1.0, 2.0, 3.0}) +
                              NodeComponents(7, 2, 1, "100000", {10.0}) +  // adds to the first
                              NodeComponents(8, 3, 4, "001001", {0.25, -0.5}) +
                              NodeValue(10, 4, 1, 300.0, 1, -1) + NodeValue(10, 5, 1, 50.0) +
                              NodeValue(10, 6, 1, 99.0, 0) +  // N1 0: passed over
                              NodeValue(15, 7, 2, 12.0);
  PatLoaded o(Cube(packets));
  ASSERT_EQ(o.error, 0);
  vis_LCase* lc = o.Load(1);
  ASSERT_NE(lc, nullptr);
  double f[3] = {}, m[3] = {}, t = 0;
  vis_LCaseConcdv(lc, 2, 1, f);
  vis_LCaseConcdv(lc, 2, 2, m);
  EXPECT_EQ(std::vector<double>(f, f + 3), (std::vector<double>{11, 2, 0}));
  EXPECT_EQ(std::vector<double>(m, m + 3), (std::vector<double>{0, 0, 3}));
  vis_LCaseConcdv(lc, 5, 4, &t);
  EXPECT_EQ(t, 50.0);
  int flag = -1;
  // Node 6 was passed over, so it must have no temperature at all, not a zero one.
  vis_LCaseConcFlag(lc, 6, 4, &flag);
  EXPECT_EQ(flag, 0);
  // Node 4's 300 belongs to the initial conditions checked below, so the load case must not hold
  // it as well.
  vis_LCaseConcFlag(lc, 4, 4, &flag);
  EXPECT_EQ(flag, 0);

  vis_ICase* ic = o.Get<vis_ICase>(o.lib->icase, 1);
  ASSERT_NE(ic, nullptr);
  int ntags = 0, tags[8] = {};
  double v[8] = {};
  vis_ICaseSPVdv(ic, 4, 1, &ntags, tags, v);
  ASSERT_EQ(ntags, 1);
  EXPECT_EQ(tags[0], 7);
  EXPECT_EQ(v[0], 300.0);

  // Restraints are filed under the packet's own set, here 4, apart from the loads of set 1. Flags
  // 001001 restrain components 3 and 6, which take 0.25 and -0.5 in that order.
  vis_RCase* rc = o.Get<vis_RCase>(o.lib->rcase, 4);
  ASSERT_NE(rc, nullptr);
  for (int tag : {3, 6}) {
    int kind = 0, master = 0;
    double d = 0;
    vis_RCaseSPCdv(rc, 3, tag, &kind, &d, &master);
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(d, tag == 3 ? 0.25 : -0.5);
  }
  double q = 0;
  vis_LCaseConcdv(o.Load(2), 7, 3, &q);
  EXPECT_EQ(q, 12.0);
  EXPECT_EQ(o.lib->thermal, 2);
}

// Checks how a constraint, given as one dependent freedom equal to a sum of terms plus a constant,
// is stored: the dependent term comes first with coefficient 1, the others move across with their
// signs reversed, and the constant stays on the right.
TEST(PatLibLoads, MultipointConstraints)
{
  const std::string packets = Mpc(1, 5, 9, 0.5, {{6, 3, 1.0}, {7, 99, 0.5}, {8, 1, 2.0}}) +
                              Mpc(1, 2, 1, 0.0, {{3, 2, 4.0}});
  PatLoaded o(Cube(packets));
  ASSERT_EQ(o.error, 0);
  vis_MCase* mc = o.Get<vis_MCase>(o.lib->mcase, 1);
  ASSERT_NE(mc, nullptr);
  int maxindex = 0, maxterms = 0, maxrhs = 0;
  vis_MCaseInq(mc, &maxindex, &maxterms, &maxrhs);
  // Two constraints are stored, and the longer has 9 terms: one dependent, one for node 6, six for
  // node 7 and one for node 8. The arrays of 16 below have room for that.
  EXPECT_EQ(maxindex, 2);
  EXPECT_EQ(maxterms, 9);
  int n = 0, nodes[16], tags[16];
  double coefs[16], rhs = 0;
  vis_MCaseMPCdv(mc, 1, &n, nodes, tags, coefs, &rhs);
  ASSERT_EQ(n, 9);
  // Dependent degree of freedom 9 constrains 1; 99 gives six terms of minus the coefficient.
  EXPECT_EQ(std::vector<int>(nodes, nodes + 9), (std::vector<int>{5, 6, 7, 7, 7, 7, 7, 7, 8}));
  EXPECT_EQ(std::vector<int>(tags, tags + 9), (std::vector<int>{1, 3, 1, 2, 3, 4, 5, 6, 1}));
  EXPECT_EQ(std::vector<double>(coefs, coefs + 9),
            (std::vector<double>{1, -1, -0.5, -0.5, -0.5, -0.5, -0.5, -0.5, -2}));
  EXPECT_EQ(rhs, 0.5);
  // The second constraint shares the set and gets the next index. Its single term of 4 at node 3
  // is stored as -4, after the dependent term.
  vis_MCaseMPCdv(mc, 2, &n, nodes, tags, coefs, &rhs);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(nodes[1], 3);
  EXPECT_EQ(coefs[1], -4.0);
}

// Covers heat (packet 16, stored as type 5) and convection (packet 17, stored as type 6), first on
// faces and edges and then on nodes and whole elements, which the packet's target selects.
TEST(PatLibLoads, HeatAndConvectionOnFacesEdgesAndElements)
{
  struct Row {
    const char* what;
    std::string packet;
    int enttype, elem, no, type, nvalues;
    std::vector<double> want;
  };
  // Convection is stored as two numbers per node, 0 and then the coefficient, so a two-node edge
  // with 25 reads 0, 25, 0, 25. Hexahedron face 3 receives 1, 2, 3, 4 for corners 1, 2, 5, 6 and
  // lists them as 1, 2, 6, 5, hence 1, 2, 4, 3. A quadratic edge gets the mean in the middle: 10
  // and 20 give 15.
  const Row rows[] = {
      {"convection h 25 on a quadrilateral's first edge",
       Heat(17, 3, 1, 0, "11000000", {25.0}),
       2,
       3,
       1,
       6,
       4,
       {0, 25, 0, 25}},
      {"convection per corner on hexahedron face 3",
       Heat(17, 1, 1, 1, "11001100", {1.0, 2.0, 3.0, 4.0}),
       3,
       1,
       3,
       6,
       8,
       {0, 1, 0, 2, 0, 4, 0, 3}},
      {"convection on a quadratic edge: middle filled",
       Heat(17, 4, 1, 1, "01100000", {2.0, 6.0}),
       2,
       4,
       2,
       6,
       6,
       {0, 2, 0, 4, 0, 6}},
      {"heat on a quadratic edge keeps the second end at the end node",
       Heat(16, 4, 1, 1, "11000000", {10.0, 20.0}, 2),
       2,
       4,
       1,
       5,
       3,
       {10, 15, 20}},
      {"heat on hexahedron face 2",
       Heat(16, 1, 1, 0, "00001111", {8.0}, 2),
       3,
       1,
       2,
       5,
       4,
       {8, 8, 8, 8}},
      {"heat with corners of no face", Heat(16, 1, 1, 0, "11100000", {8.0}, 2), 3, 1, 1, 5, 4, {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    PatLoaded o(Cube(r.packet));
    ASSERT_EQ(o.error, 0);
    // Holds for the last row too: a heat packet marks the model as thermal even when its corners
    // match no face.
    EXPECT_EQ(o.lib->thermal, 2);
    EXPECT_EQ(o.Dist(1, r.enttype, r.elem, r.no, r.type, r.nvalues), r.want);
  }

  // Target 0 puts the flagged corners' values on their nodes; target 3 fills the element.
  PatLoaded o(Cube(Heat(16, 4, 1, 1, "10100000", {4.0, 6.0}, 0) +
                   Heat(16, 4, 2, 1, "11110000", {1.0, 2.0, 3.0, 4.0}, 3) +
                   Heat(16, 4, 3, 1, "11110000", {1.0, 2.0, 3.0, 4.0}, 1) +  // target 1: nothing
                   Heat(17, 1, 4, 0, "11110000", {1.0}, 0, 0)));             // N1 0: passed over
  ASSERT_EQ(o.error, 0);
  double q[2] = {};
  // Flags 10100000 pick corners 1 and 3 of element 4, which are nodes 1 and 3, so they receive 4
  // and 6.
  vis_LCaseConcdv(o.Load(1), 1, 3, &q[0]);
  vis_LCaseConcdv(o.Load(1), 3, 3, &q[1]);
  EXPECT_EQ(std::vector<double>(q, q + 2), (std::vector<double>{4, 6}));
  double e[8] = {};
  vis_LCaseElemdv(o.Load(2), 4, 2, e);
  std::vector<double> sorted(e, e + 8);
  std::sort(sorted.begin(), sorted.end());
  // The corners 1, 2, 3, 4 are kept, and the midsides are the means 1.5, 2.5, 3.5 and, between 4
  // and 1, 2.5 again.
  EXPECT_EQ(sorted, (std::vector<double>{1, 1.5, 2, 2.5, 2.5, 3, 3.5, 4}));
  int num = -1, numvalues = 0;
  vis_LCaseElemNum(o.Load(3), 2, &num, &numvalues);
  EXPECT_EQ(num, 0);
  // A packet that is passed over does not even create its load case.
  EXPECT_EQ(o.Load(4), nullptr);
}

// Node 77 and element 77 are not in the cube. Each of the three packets naming them must report
// error code 1 to the recorder, while the library's own error stays 0 and reading goes on.
TEST(PatLibLoads, UnknownIdsReachTheCasesAsIndexZero)
{
  ErrorRecorder errors;
  PatLoaded o(Cube(NodeComponents(7, 77, 1, "100000", {1.0}) +
                   DistLoad(77, 1, 1, 1, 0, "001000", "00001111", {5.0}) +
                   Heat(17, 77, 1, 0, "11000000", {25.0}) + NodeValue(10, 4, 1, 9.0)));
  ASSERT_EQ(o.error, 0);
  ASSERT_GE(errors.Count(), 3u);
  for (const auto& r : errors.All()) EXPECT_EQ(r.code, 1) << r;
  // The packet after them is read as usual.
  double t = 0;
  vis_LCaseConcdv(o.Load(1), 4, 4, &t);
  EXPECT_EQ(t, 9.0);
}

// Follows the whole path: the library fills a data function object, the manager receives that
// object and loads the model through it, and the cases are then looked up in the model's tables
// instead of the library's.
TEST(PatLibLoads, CasesReachTheModelThroughTheLibraryManager)
{
  PatLoaded o(CubeLoads());
  ASSERT_EQ(o.error, 0);
  vdm_DataFun* df = vdm_DataFunBegin();
  // The object has to be connected to the library before the manager loads through it, and o must
  // stay alive until then.
  vdm_PatLibDataFun(o.lib, df);
  vdm_LMan* lman = vdm_LManBegin();
  vdm_LManSetObject(lman, 6003, df);
  vis_Model* model = vis_ModelBegin();
  vdm_LManLoadModel(lman, model);
  EXPECT_EQ(vdm_LManError(lman), 0);
  struct Kind {
    int code, id;
  };
  // Materials, properties, loads, restraints, initial conditions and constraints by set id.
  for (Kind k : {Kind{2310, 1}, Kind{2300, 2}, Kind{2320, 1}, Kind{2320, 2}, Kind{2330, 1},
                 Kind{2340, 1}, Kind{2550, 1}}) {
    vsy_HashTable* table = nullptr;
    vis_ModelGetHashTable(model, k.code, &table);
    ASSERT_NE(table, nullptr) << k.code;
    void* obj = nullptr;
    vsy_HashTableLookup(table, k.id, &obj);
    EXPECT_NE(obj, nullptr) << k.code << " " << k.id;
  }
  vsy_HashTable* loads = nullptr;
  vis_ModelGetHashTable(model, 2320, &loads);
  void* obj = nullptr;
  vsy_HashTableLookup(loads, 1, &obj);
  // The expectation above does not stop the test, so this guard keeps a missing case from being
  // dereferenced.
  if (obj) {
    double f[3] = {};
    vis_LCaseConcdv(static_cast<vis_LCase*>(obj), 2, 1, f);
    EXPECT_EQ(f[1], 2.0);
  }
  vsy_HashTable* mpcs = nullptr;
  vis_ModelGetHashTable(model, 2550, &mpcs);
  vsy_HashTableLookup(mpcs, 1, &obj);
  if (obj) {
    int n = 0, nodes[16], tags[16];
    double coefs[16], rhs = 0;
    vis_MCaseMPCdv(static_cast<vis_MCase*>(obj), 1, &n, nodes, tags, coefs, &rhs);
    EXPECT_EQ(n, 9);
    EXPECT_EQ(rhs, 0.5);
  }
  // The manager ends before the data function object it was given, and the library behind that
  // object goes last, when o leaves scope.
  vdm_LManEnd(lman);
  vis_ModelDelete(model);
  vis_ModelEnd(model);
  vdm_DataFunEnd(df);
}

}  // namespace
