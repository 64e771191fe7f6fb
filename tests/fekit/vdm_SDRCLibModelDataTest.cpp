// Load and restraint sets, units, symmetry, thermal groups, beam sections, property tables
// and materials of universal files.
#include "CutLengths.h"
#include "KitTestSupport.h"
#include "LibFrameTestSupport.h"
#include "TempDir.h"
#include "UnvFixture.h"
#include "UnvTestSupport.h"
#include "vdm/vdm_SDRCLib.h"
#include "vis/vis_Connect.h"
#include "vis/vis_EProp.h"
#include "vis/vis_GProp.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_LCase.h"
#include "vis/vis_MProp.h"
#include "vis/vis_RCase.h"
#include "vis/vis_UProp.h"
#include "vis/vis_Units.h"
#include "vsy/vsy_HashTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using kittest::ErrorRecorder;
using kittest::UnvOpen;
using kittest::UnvWriter;

// The width is a printf minimum, so a number too long for its column widens the line and shifts
// the fields after it. Ints({11, 0}) gives two ten-column fields, 20 characters; the restraint and
// force switches pass a width of 2 instead.
std::string Ints(std::initializer_list<int> v, int width = 10)
{
  std::string s;
  for (int x : v) s += UnvWriter::Format("%*d", width, x);
  return s;
}

// Sixteen decimals after the leading digit make 17 significant digits, enough for a double to be
// read back bit for bit. That is why the tests can compare many of these values with EXPECT_EQ.
std::string Reals(std::initializer_list<double> v)
{
  std::string s;
  for (double x : v) s += UnvWriter::Format("%25.16E", x);
  return s;
}

// A quadrilateral shell (201) in z = 0, a hexahedron (202), a pyramid (203) and a
// tetrahedron (204) on the unit cube's corners 11..18.
UnvWriter UnvModelWriter(bool binary = false, bool swap = false)
{
  // Node labels 11..18 and element labels 201..204 differ on purpose from the positions 1..8 and
  // 1..4 that the library calls take: node 11 is asked for as 1, the hexahedron 202 as 2.
  // Renumbering or reordering here changes the positions used throughout the tests.
  std::vector<kittest::UnvNode> n;
  // The four corners of z = 0 go round the square, then the four of z = 1 in the same order. The
  // shell takes the first four, which run counter-clockwise seen from +z, so its normal is +z; the
  // edge load expectations depend on that.
  const double c[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                          {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  for (int i = 0; i < 8; ++i) n.push_back({11 + i, 0, 0, 1, c[i][0], c[i][1], c[i][2]});
  UnvWriter w(binary, swap);
  // The 3 and 7 of the shell are its property table and its material. The property test defines
  // table 3 and expects material 7 to arrive in it through this element, so neither can change
  // alone.
  w.Nodes(n).Elems({{201, 94, 3, 7, 1, {11, 12, 13, 14}, {}},
                    {202, 115, 1, 2, 1, {11, 12, 13, 14, 15, 16, 17, 18}, {}},
                    {203, 119, 1, 2, 1, {11, 12, 13, 14, 15}, {}},
                    {204, 111, 1, 2, 1, {11, 12, 14, 15}, {}}});
  return w;
}

// Whether the library declares a dataset whose name starts with root and ends with ":id".
bool Declares(UnvOpen& u, const std::string& root, int id)
{
  // The colon belongs to the tail so that id 1 does not match a name ending in ":11".
  const std::string tail = ":" + std::to_string(id);
  for (int i = 0; i < kittest::LibCount(u.df); ++i) {
    const std::string n = kittest::LibName(u.df, i);
    // rfind with position 0 is a starts-with test. The size comparison has to come before compare:
    // on a name shorter than the tail the unsigned subtraction would wrap and compare would throw.
    if (n.rfind(root, 0) == 0 && n.size() > tail.size() &&
        n.compare(n.size() - tail.size(), tail.size(), tail) == 0)
      return true;
  }
  return false;
}

// Gives the entry stored under the key, or null, which the tests take as "no such set". The cast
// is unchecked, so T must be the type that this table holds: vis_LCase for loadTable, vis_RCase
// for restraintTable, and so on.
template <typename T>
T* Lookup(vsy_HashTable* t, int key)
{
  void* v = nullptr;
  vsy_HashTableLookup(t, key, &v);
  return static_cast<T*>(v);
}

// The values of a property value, as many as the value type holds.
std::vector<float> PropFloats(vis_EProp* prop, int type)
{
  // The property is asked for its dimensions first, because the value call is given no buffer
  // length. Zero locations count as one, so 6 columns with 0 locations make 6 floats. The vector
  // has at least one element, so taking [0] of the result is valid, and the -1 filler shows an
  // entry that was not written.
  int columns = 0, locations = 0, datatype = 0;
  vis_EPropValueParams(prop, type, &columns, &locations, &datatype);
  std::vector<float> v(size_t(std::max(columns * std::max(locations, 1), 1)), -1.f);
  vis_EPropValueFloat(prop, type, v.data());
  return v;
}

// Reads one distributed load of an element: enttype 2 means edges and 3 faces, e is the element
// position and no the edge or face, both from 1. The library call is not told n, so n must cover
// what the load type writes. The -9 filler makes unwritten entries stand out.
std::vector<double> Dist(vis_LCase* lc, int enttype, int e, int no, int type, int n)
{
  std::vector<double> v(size_t(n), -9);
  vis_LCaseDistdv(lc, enttype, e, no, type, 0, v.data());
  return v;
}

// The size check guards the indexing below. ASSERT_EQ leaves just this helper, not the test that
// called it, so the checks after the call still run.
void ExpectNear(const std::vector<double>& got, const std::vector<double>& want)
{
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-6) << i;
}

// Writes load sets 1 to 8 as text datasets 790 and checks what each turned into. The first line of
// a dataset holds the set number and the load type; two datasets with the same set number, as for
// sets 1 and 8, must end up in one load case.
TEST(SDRCLibLoads, LoadSetsBecomeLoadCases)
{
  kittest::TempDir dir;
  UnvWriter w = UnvModelWriter();
  // Stands for a line of three zeros. The records have a fixed number of lines for their load
  // type, so these fillers keep the next record where the reader looks for it.
  const std::string none = Reals({0, 0, 0});
  // Set 1: a force at node 11 (moments switched off), then a second dataset for the same
  // set adds a nodal heat value: one case holds both.
  w.Raw(790, {Ints({1, 1}), "FORCES", Ints({11, 0}) + Ints({1, 1, 1, 0, 0, 0}, 2), Reals({1, 2, 3}),
              Reals({4, 5, 6}), none});
  w.Raw(790, {Ints({1, 6}), "HEAT", Ints({12, 0}) + Reals({7.5}) + Ints({0})});
  // Set 2: all switches 0 stores nothing, and the new set is dropped.
  w.Raw(790,
        {Ints({2, 1}), "EMPTY", Ints({11, 0}) + Ints({0, 0, 0, 0, 0, 0}, 2), none, none, none});
  // Set 3: pressure on face 0 of the hexahedron (face 1), on face 3 of the shell (face 1)
  // and on a pyramid face (refused by the kit: nothing stored).
  w.Raw(790, {Ints({3, 2}), "PRESSURE", Ints({0, 202, 0, 0}), Reals({9}), none,
              Ints({0, 201, 3, 0}), Reals({4}), none, Ints({0, 203, 2, 0}), Reals({5}), none});
  // Set 4: edge loads on the shell's edges: a normal-only pair on the first (11 -> 12),
  // one in the edge frame with a moment pair on the second, an in-plane pair alone (an
  // edge pressure) on the third.
  w.Raw(790,
        {Ints({4, 4}),  "EDGE", Ints({0, 201, 1, 0}), Reals({0, 0}), Reals({5, 6}), Reals({0, 0}),
         Reals({0, 0}), none,   Ints({0, 201, 2, 0}), Reals({1, 2}), Reals({0, 0}), Reals({0.5, 0}),
         Reals({3, 0}), none,   Ints({0, 201, 3, 0}), Reals({4, 5}), Reals({0, 0}), Reals({0, 0}),
         Reals({0, 0}), none});
  // Set 5: acceleration.
  w.Raw(790, {Ints({5, 12}), "GRAVITY", Reals({1, 2, 3}), Reals({1, 1, 1}), Reals({4, 5, 6}),
              Reals({7, 8, 9}), Reals({10, 11, 12}), none});
  // Set 6 of an unread type, then set 7 read normally.
  w.Raw(790, {Ints({6, 8}), "SKIPPED", Ints({1, 2, 3}), none});
  // Besides its own flux, this set shows that the reader finds the next dataset again after giving
  // up on the unread type of set 6.
  w.Raw(790, {Ints({7, 3}), "HEAT FLUX", Ints({0, 202, 4, 0}), Reals({2.5}), none});
  // Set 8: edge heat flux (corner form) and a face load pair.
  w.Raw(790, {Ints({8, 5}), "EDGE FLUX", Ints({0, 201, 3, 0}), Reals({1, 2}), none,
              Ints({0, 202, 6, 0}), Reals({7, 8}), none});
  // This second dataset for set 8 has another load type. Its two lines, 20 and then 300, come back
  // as the pair 300, 20 at each corner of the face, so the order is turned round.
  w.Raw(790, {Ints({8, 9}), "CONVECTION", Ints({0, 202, 5, 0}), Reals({20}), Reals({300}), none});
  // The recorder has to exist before the file is opened, since reading happens during the opening
  // and the refused pyramid face is looked up in the recorded errors afterwards.
  ErrorRecorder errors;
  UnvOpen u(dir.Write("loads.unv", w.Bytes()));
  // The refused pyramid load is reported but does not fail the file: the error code stays 0 and
  // the other sets are still read.
  ASSERT_EQ(vdm_DataFunError(u.df), 0) << errors.Last();
  vsy_HashTable* t = u.lib->loadTable;
  int count = 0;
  vsy_HashTableCount(t, &count);
  // Of the eight sets 1, 3, 4, 5, 7 and 8 remain: set 2 had nothing to store and the type of set 6
  // is not read.
  EXPECT_EQ(count, 6);
  EXPECT_EQ(Lookup<vis_LCase>(t, 2), nullptr);
  EXPECT_EQ(Lookup<vis_LCase>(t, 6), nullptr);

  vis_LCase* set1 = Lookup<vis_LCase>(t, 1);
  ASSERT_NE(set1, nullptr);
  double v[6] = {};
  // The arguments after the case are the node position and the kind of load: 1 is the force, 2 the
  // moment, 3 the heat value. Node 11 is position 1.
  vis_LCaseConcdv(set1, 1, 1, v);
  EXPECT_EQ(std::vector<double>(v, v + 3), (std::vector<double>{1, 2, 3}));
  int flag = -1;
  vis_LCaseConcFlag(set1, 1, 2, &flag);
  EXPECT_EQ(flag, 0);
  vis_LCaseConcdv(set1, 2, 3, v);
  EXPECT_EQ(v[0], 7.5);

  vis_LCase* set3 = Lookup<vis_LCase>(t, 3);
  ASSERT_NE(set3, nullptr);
  // The file gives one pressure for the face, 9, and the load case holds it once for each of the
  // four corners.
  ExpectNear(Dist(set3, 3, 2, 1, 2, 4), {9, 9, 9, 9});
  ExpectNear(Dist(set3, 3, 1, 1, 2, 4), {4, 4, 4, 4});
  // The pyramid's face translated to 0, which the load case refuses.
  bool refused = false;
  // One matching entry is enough: the loop looks through the recorded errors for the name of the
  // call that refused the face, and does not depend on how many others there are.
  for (const auto& r : errors.All()) refused |= r.name == "vis_LCaseAddDistCentdv";
  EXPECT_TRUE(refused);

  vis_LCase* set4 = Lookup<vis_LCase>(t, 4);
  ASSERT_NE(set4, nullptr);
  // The last argument but one picks the load type: 3 is the normal pair of an edge, 1 the traction
  // vectors at its two ends, 4 the moment pair and 2 the edge pressure. The record for this edge
  // has 5, 6 in its normal line and zeros in the others.
  ExpectNear(Dist(set4, 2, 1, 1, 3, 2), {5, 6});
  // Edge 2 runs 12 -> 13 (+y); normal +z, so n x t is -x: a0 = 1, a1 = 2 along it, c0 =
  // 0.5 along the edge.
  ExpectNear(Dist(set4, 2, 1, 2, 1, 6), {-1, 0.5, 0, -2, 0, 0});
  ExpectNear(Dist(set4, 2, 1, 2, 4, 2), {3, 0});
  ExpectNear(Dist(set4, 2, 1, 3, 2, 2), {4, 5});
  // The flag has one bit for each edge, with edge 1 at bit 0. Only edge 2 carries a traction, so
  // the mask is 1 << 1 = 2; edge 1 has just a normal pair and edge 3 just a pressure.
  vis_LCaseDistFlag(set4, 2, 1, 1, &flag);
  EXPECT_EQ(flag, 1 << 1);  // no traction on the third edge

  vis_LCase* set5 = Lookup<vis_LCase>(t, 5);
  ASSERT_NE(set5, nullptr);
  double g[3], cent[3], om[3], omdot[3];
  vis_LCaseAcceldv(set5, g, cent, om, omdot);
  // The second line of the set is subtracted from the first: (1, 2, 3) - (1, 1, 1) = (0, 1, 2).
  // The third line is the centre and the fifth the angular acceleration, both stored as written.
  EXPECT_EQ(std::vector<double>(g, g + 3), (std::vector<double>{0, 1, 2}));
  EXPECT_EQ(std::vector<double>(cent, cent + 3), (std::vector<double>{4, 5, 6}));
  EXPECT_EQ(std::vector<double>(omdot, omdot + 3), (std::vector<double>{10, 11, 12}));

  vis_LCase* set7 = Lookup<vis_LCase>(t, 7);
  ASSERT_NE(set7, nullptr);
  ExpectNear(Dist(set7, 3, 2, 6, 5, 4), {2.5, 2.5, 2.5, 2.5});  // file face 4: kit face 6

  vis_LCase* set8 = Lookup<vis_LCase>(t, 8);
  ASSERT_NE(set8, nullptr);
  // The two numbers are the flux at the two ends of the edge, so they stay different, unlike the
  // single face value of set 7 that is repeated at four corners.
  ExpectNear(Dist(set8, 2, 1, 3, 5, 2), {1, 2});
  ExpectNear(Dist(set8, 3, 2, 4, 6, 8), {300, 20, 300, 20, 300, 20, 300, 20});  // face 5: 4

  // The cases reach the library as load-case datasets.
  EXPECT_TRUE(Declares(u, "LOAD.", 1));
  EXPECT_TRUE(Declares(u, "LOAD.", 8));
  EXPECT_FALSE(Declares(u, "LOAD.", 2));
}

// Checks how datasets 791 become restraint cases. A node record combines six switches with a kind,
// and the kind decides which switches count, whether values are averaged and whether the record is
// stored.
TEST(SDRCLibLoads, RestraintSetsBecomeRestraintCases)
{
  kittest::TempDir dir;
  UnvWriter w = UnvModelWriter();
  const std::string none = Reals({0, 0, 0});
  // Builds the first line of a node record: two ten-column fields, six switches of two columns and
  // three more two-column fields with the kind in the middle, 20 + 12 + 6 = 38 characters. The
  // value lines follow it separately.
  const auto rec = [](int node, std::initializer_list<int> sw, int kind) {
    std::string s = Ints({node, 0}) + Ints(sw, 2) + Ints({0, kind, 0}, 2);
    return s;
  };
  // Kind 2 with switches 4 and 6: tags 1, 2, 3, 4 and 6; kind 7 as the switches say; kind 1
  // all six; kind 9 skipped with its lines; type 3 has five further lines.
  w.Raw(791, {Ints({1, 1}), "FIXED", rec(11, {0, 0, 0, 1, 0, 1}, 2), Reals({1, 2, 3}),
              Reals({4, 5, 6}), none, rec(12, {0, 1, 0, 0, 0, 0}, 7), Reals({0, 8, 0}), none, none,
              rec(13, {1, 1, 1, 1, 1, 1}, 9), none, none, none, rec(14, {0, 0, 0, 0, 0, 0}, 1),
              none, none, none});
  w.Raw(791, {Ints({2, 3}), "WITH FIVE", rec(15, {1, 0, 0, 0, 0, 0}, 7), Reals({3, 0, 0}), none,
              none, none, none, none, none});
  // Type 2: kind 2 averages, kind 1 takes the first value, kind 4 stores nothing.
  w.Raw(791, {Ints({3, 2}), "TEMPERATURE", Ints({11, 0, 2}), Reals({10, 30}), Ints({12, 0, 1}),
              Reals({5, 99}), Ints({13, 0, 4}), Reals({1, 1})});
  // A switch-free kind 7 set is dropped; type 4 is skipped to its end.
  w.Raw(791, {Ints({4, 1}), "NOTHING", rec(11, {0, 0, 0, 0, 0, 0}, 7), none, none, none});
  w.Raw(791, {Ints({5, 4}), "SKIPPED", "anything", "at all"});
  ErrorRecorder errors;
  UnvOpen u(dir.Write("restraints.unv", w.Bytes()));
  ASSERT_EQ(vdm_DataFunError(u.df), 0) << errors.Last();
  vsy_HashTable* t = u.lib->restraintTable;
  EXPECT_EQ(Lookup<vis_RCase>(t, 4), nullptr);
  EXPECT_EQ(Lookup<vis_RCase>(t, 5), nullptr);
  // Lists the restrained freedoms of a node, given by position, as the tags the library reports.
  // The array has room for 31 tags; a node without restraints comes back as an empty list.
  const auto tags = [](vis_RCase* rc, int node) {
    int n = 0, tg[31];
    vis_RCaseSPCTag(rc, node, &n, tg);
    return std::vector<int>(tg, tg + n);
  };
  // The kind checked here is the library's and is not the kind number of the file: records of file
  // kinds 1, 2 and 7 all read back as 2. The check is an EXPECT because ASSERT cannot be used in a
  // function that returns a value.
  const auto value = [](vis_RCase* rc, int node, int tag) {
    int kind = 0, master = 0;
    double v = -1;
    vis_RCaseSPCdv(rc, node, tag, &kind, &v, &master);
    EXPECT_EQ(kind, 2);
    return v;
  };
  vis_RCase* set1 = Lookup<vis_RCase>(t, 1);
  ASSERT_NE(set1, nullptr);
  // Kind 2 brings tags 1 to 3 although their switches are 0, and the switches add 4 and 6. Tag 5
  // is off and must be missing.
  EXPECT_EQ(tags(set1, 1), (std::vector<int>{1, 2, 3, 4, 6}));
  // Tags 4 to 6 take their values from the second value line, here 4, 5, 6, and tags 1 to 3 from
  // the first.
  EXPECT_EQ(value(set1, 1, 4), 4);
  EXPECT_EQ(value(set1, 1, 6), 6);
  EXPECT_EQ(tags(set1, 2), (std::vector<int>{2}));
  EXPECT_EQ(value(set1, 2, 2), 8);
  EXPECT_TRUE(tags(set1, 3).empty());
  EXPECT_EQ(tags(set1, 4), (std::vector<int>{1, 2, 3, 4, 5, 6}));
  vis_RCase* set2 = Lookup<vis_RCase>(t, 2);
  ASSERT_NE(set2, nullptr);
  EXPECT_EQ(value(set2, 5, 1), 3);
  vis_RCase* set3 = Lookup<vis_RCase>(t, 3);
  ASSERT_NE(set3, nullptr);
  // Tag 7 is the temperature. Kind 2 stores the mean of the two numbers, (10 + 30) / 2 = 20; at
  // the next node kind 1 takes 5 and ignores the 99.
  EXPECT_EQ(value(set3, 1, 7), 20);
  EXPECT_EQ(value(set3, 2, 7), 5);
  EXPECT_TRUE(tags(set3, 3).empty());
  EXPECT_TRUE(Declares(u, "REST.", 1));
  EXPECT_FALSE(Declares(u, "REST.", 4));
}

// Runs each case in three file forms and checks both sides: the base units the library recognised,
// and the factors it declares in its units dataset. The expected length factor is the reciprocal
// of the file's, so 1000 in the file gives 0.001.
TEST(SDRCLibUnits, UnitSystemsInBothForms)
{
  // The numbers under length, mass and temperature are the library's codes for the recognised base
  // units. A length of 0 marks a case in which no unit system may be created, and then the
  // remaining expectations are not looked at.
  const struct Case {
    const char* what;
    int code, mode;
    double factors[3], offset;
    int length, mass, temperature;  // 0: no unit system
    double lengthFactor;
  } cases[] = {
      {"SI, Kelvin", 1, 1, {1, 1, 1}, 0, 1, 101, 301, 1},
      {"mode 2 at 273.15: Celsius", 1, 2, {1, 1, 1}, 273.15, 1, 101, 302, 1},
      {"mode 2 at 459.67: Fahrenheit", 1, 2, {1, 1, 1}, 459.67, 1, 101, 304, 1},
      {"blank mode field: mode 2", 1, -1, {1, 1, 1}, 273.15, 1, 101, 302, 1},
      {"mode 1, temperature factor 1.8: Rankine", 8, 1, {1000, 1000, 1.8}, 0, 3, 101, 303, 0.001},
      {"code 9 finds the millimetre", 9, 1, {1000, 1000, 1}, 0, 3, 101, 301, 0.001},
      {"code 9 on a refused base stays user", 9, 1, {0.001, 1, 1}, 0, 11, 102, 301, 1000},
      {"code 9 without a match", 9, 1, {3, 3, 1}, 0, 11, 101, 301, 1.0 / 3},
      {"code 11 stores nothing", 11, 1, {1, 1, 1}, 0, 0, 0, 0, 0},
      {"a zero length factor stores nothing", 1, 1, {0, 1, 1}, 0, 0, 0, 0, 0},
  };
  kittest::TempDir dir;
  // Form 0 is text, 1 is binary and 2 is binary with the bytes swapped.
  for (const auto& form : {0, 1, 2}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (form ? " binary" : " text"));
      // A mode of -1 asks for a blank field. Only text can leave a field blank, so this case is
      // passed over in the binary forms.
      if (form && c.mode < 0) continue;
      UnvWriter w = UnvModelWriter(form != 0, form == 2);
      w.Units(c.code, c.mode, c.factors, c.offset);
      ErrorRecorder errors;
      UnvOpen u(dir.Write("units.unv", w.Bytes()));
      ASSERT_EQ(vdm_DataFunError(u.df), 0) << errors.Last();
      // The cases that store nothing must also be quiet: an unusable unit record is ignored
      // without an error being reported.
      EXPECT_EQ(errors.Count(), 0u) << errors.Last();
      if (!c.length) {
        EXPECT_EQ(u.lib->units, nullptr);
        EXPECT_LT(u.Find("UNITS.T"), 0);
        continue;
      }
      ASSERT_NE(u.lib->units, nullptr);
      int base[3];
      // The three quantities compared are numbers 1, 2 and 4 of the library: length, mass and
      // temperature. Number 3 is stepped over, which is why the last index is mapped to 4.
      for (int i = 0; i < 3; ++i) vis_UnitsGetBase(u.lib->units, i == 2 ? 4 : i + 1, &base[i]);
      EXPECT_EQ(base[0], c.length);
      EXPECT_EQ(base[1], c.mass);
      EXPECT_EQ(base[2], c.temperature);
      // What the library declares reads back as the file's factors.
      const int idst = u.Find("UNITS.T");
      ASSERT_GE(idst, 0);
      std::vector<double> f(7, -1);
      vdm_DataFunReadDataset(u.df, idst, f.data());
      // The tolerance grows with the factor, because the reciprocals run from 0.001 to 1000. The
      // temperature factor and offset below are compared exactly, since they are handed on without
      // arithmetic.
      EXPECT_NEAR(f[0], c.lengthFactor, 1e-12 * c.lengthFactor);
      EXPECT_NEAR(f[1], c.factors[0] / c.factors[1], 1e-12);
      EXPECT_EQ(f[3], c.factors[2]);
      EXPECT_EQ(f[4], c.offset);
    }
  }
}

// Compares the library with the unit record of two stored files, read here a second time by plain
// string handling, so that the expected numbers come from the file and not from the reader under
// test.
TEST(SDRCLibUnits, RealFilesCarryTheirUnitRecords)
{
  const struct {
    const char* file;
    int length;
  } files[] = {{"groups_test.uff", 1}, {"heat_engine_housing.uff", 3}};
  for (const auto& file : files) {
    SCOPED_TRACE(file.file);
    const std::string path = kittest::UnvRealFile(file.file);
    std::ifstream in(path);
    // A skip leaves the whole test, so if the first file is not there the second is not looked at
    // either.
    if (!in) GTEST_SKIP() << path;
    // The 164 records as the file holds them.
    std::string line;
    std::vector<std::string> lines;
    while (std::getline(in, line)) lines.push_back(line);
    size_t at = 0;
    while (at < lines.size() && lines[at] != "   164") ++at;
    // One check covers two failures: no unit dataset, where at has run to the end of the list, and
    // a dataset cut short, since the three lines after the number are read below.
    ASSERT_LT(at + 3, lines.size());
    // The mode sits behind the first 30 characters of the record. A line shorter than that would
    // make substr throw.
    const int mode = std::atoi(lines[at + 1].substr(30).c_str());
    std::istringstream factors(lines[at + 2]);
    double lf = 0, ff = 0, tf = 0;
    factors >> lf >> ff >> tf;
    const double offset = std::atof(lines[at + 3].c_str());
    ErrorRecorder errors;
    UnvOpen u(path);
    ASSERT_EQ(vdm_DataFunError(u.df), 0) << errors.Last();
    ASSERT_NE(u.lib->units, nullptr);
    int base = 0;
    vis_UnitsGetBase(u.lib->units, 1, &base);
    EXPECT_EQ(base, file.length);
    vis_UnitsGetBase(u.lib->units, 4, &base);
    EXPECT_EQ(mode, 2);
    // An offset of 273.15 means Celsius, code 302; otherwise the file is expected to be in
    // Fahrenheit, code 304. The small tolerance allows for an offset written with fewer digits.
    EXPECT_EQ(base, std::fabs(offset - 273.15) < 1e-4 ? 302 : 304);
    double f = 0;
    vis_UnitsGetFactor(u.lib->units, 1, &f);
    EXPECT_DOUBLE_EQ(f, 1 / lf);
    vis_UnitsGetFactor(u.lib->units, 2, &f);
    EXPECT_DOUBLE_EQ(f, lf / ff);
    vis_UnitsGetFactor(u.lib->units, 4, &f);
    EXPECT_EQ(f, tf);
    vis_UnitsGetFactor(u.lib->units, 5, &f);
    EXPECT_EQ(f, offset);
  }
}

// Gives elements 201 and 203 to definition 5 and 202 to definition 9, then checks the marks on the
// elements and the global lists of numbers, coordinate systems and sector counts, in all three
// file forms.
TEST(SDRCLibSymmetry, TwoDefinitionsMarkTheirElements)
{
  kittest::TempDir dir;
  for (const auto& form : {0, 1, 2}) {
    SCOPED_TRACE(form);
    UnvWriter w = UnvModelWriter(form != 0, form == 2);
    w.Symmetry(5, 3, 12, {201, 203}).Symmetry(9, 4, 2, {202});
    ErrorRecorder errors;
    UnvOpen u(dir.Write("symmetry.unv", w.Bytes()));
    ASSERT_EQ(vdm_DataFunError(u.df), 0) << errors.Last();
    EXPECT_EQ(u.lib->numSymmetries, 2);
    // The second argument is the element position and the result the number of its symmetry
    // definition. Position 4 is element 204, which no definition lists, so it must give 0.
    EXPECT_EQ(u.ElemAssoc(44, 1), 5);
    EXPECT_EQ(u.ElemAssoc(44, 2), 9);
    EXPECT_EQ(u.ElemAssoc(44, 3), 5);
    EXPECT_EQ(u.ElemAssoc(44, 4), 0);  // the last element takes part too
    // The list calls are given no length and write one integer per definition, so these arrays
    // have to grow with the number of definitions written above.
    int n = 0, ids[2] = {}, sys[2] = {}, sectors[2] = {};
    vis_GPropValueInteger(u.lib->gprop, 16, &n);
    vis_GPropValueInteger(u.lib->gprop, 17, ids);
    vis_GPropValueInteger(u.lib->gprop, 18, sys);
    vis_GPropValueInteger(u.lib->gprop, 19, sectors);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(std::vector<int>(ids, ids + 2), (std::vector<int>{5, 9}));
    EXPECT_EQ(std::vector<int>(sys, sys + 2), (std::vector<int>{3, 4}));
    EXPECT_EQ(std::vector<int>(sectors, sectors + 2), (std::vector<int>{12, 2}));
  }
}

TEST(SDRCLibThermal, ThermalAndPermanentGroupsKeepEachTheirOwn)
{
  // A permanent group is kept under its own number, a thermal group under the running count:
  // whichever comes first, neither takes the other's place or entities.
  kittest::TempDir dir;
  using Rec = UnvWriter::Thermal;
  for (const bool thermalFirst : {false, true}) {
    SCOPED_TRACE(thermalFirst);
    UnvWriter w = UnvModelWriter();
    // The lambda adds to w by reference, so it takes effect where it is called. Exactly one of the
    // two calls around Groups runs, which puts the thermal dataset either before or after the
    // permanent groups.
    auto thermal = [&] {
      w.ThermalGroups(4004, "REGIONS", {Rec{{50, 6, 2, 3, 0, 0, 0, 0}, 4.f, {203, 204}, {}}});
    };
    if (thermalFirst) thermal();
    // In a group entry the first number is the kind of member, 8 for an element and 7 for a node;
    // the second is its label.
    w.Groups(2467, {{1, "PERM", {{8, 201}, {7, 12}}}, {2, "MORE", {{8, 202}}}});
    if (!thermalFirst) thermal();
    ErrorRecorder errors;
    UnvOpen u(dir.Write("groups.unv", w.Bytes()));
    ASSERT_EQ(vdm_DataFunError(u.df), 0) << errors.Last();
    // Both orders must give the same numbering: the permanent groups keep 1 and 2, and the thermal
    // group is found at 3, although its record says 50.
    EXPECT_EQ(u.lib->numElemGroups, 3);
    EXPECT_EQ(u.SetLabels("SET.ELEM.T:1", false), (std::vector<int>{201}));
    EXPECT_EQ(u.SetLabels("SET.ELEM.T:2", false), (std::vector<int>{202}));
    EXPECT_EQ(u.SetLabels("SET.ELEM.T:3", false), (std::vector<int>{203, 204}));
    EXPECT_EQ(u.SetLabels("SET.NODE.T:1", true), (std::vector<int>{12}));
  }
}

TEST(SDRCLibThermal, ThermalGroupsWithAndWithoutNodes)
{
  kittest::TempDir dir;
  using Rec = UnvWriter::Thermal;
  for (const auto& form : {0, 1, 2}) {
    SCOPED_TRACE(form);
    UnvWriter w = UnvModelWriter(form != 0, form == 2);
    // In dataset 4001 the integers are the stream id, the element count, the node count, the inlet
    // and outlet nodes and the outlet and wall elements. Record 40 therefore has 2 elements and 3
    // nodes, and record 41 has 1 element and no nodes. The counts must match the lists that
    // follow.
    w.ThermalGroups(4001, "STREAMS",
                    {Rec{{40, 2, 3, 11, 12, 201, 202, 0}, 2.5f, {201, 202}, {11, 12, 13}},
                     Rec{{41, 1, 0, 0, 0, 0, 0, 0}, 1.5f, {204}, {}}});
    // Dataset 4004 orders its integers differently: void id 50, region index 6, then the element
    // count 2 and the temperature type 3. It has no node list.
    w.ThermalGroups(4004, "REGIONS", {Rec{{50, 6, 2, 3, 0, 0, 0, 0}, 4.f, {203, 204}, {}}});
    ErrorRecorder errors;
    UnvOpen u(dir.Write("thermal.unv", w.Bytes()));
    ASSERT_EQ(vdm_DataFunError(u.df), 0) << errors.Last();
    // Numbered from the running counters, not the record ids.
    EXPECT_EQ(u.lib->numElemGroups, 3);
    // Element groups come from all three records, but only record 40 lists nodes, so there is a
    // single node group.
    EXPECT_EQ(u.lib->numNodeGroups, 1);
    EXPECT_EQ(u.SetLabels("SET.ELEM.T:1", false), (std::vector<int>{201, 202}));
    EXPECT_EQ(u.SetLabels("SET.ELEM.T:2", false), (std::vector<int>{204}));
    EXPECT_EQ(u.SetLabels("SET.ELEM.T:3", false), (std::vector<int>{203, 204}));
    EXPECT_EQ(u.SetLabels("SET.NODE.T:1", true), (std::vector<int>{11, 12, 13}));
    const auto group = [&](vsy_HashTable* t, int key) { return Lookup<vis_IdTran>(t, key); };
    vis_IdTran* g1 = group(u.lib->elemGroupTable, 1);
    vis_IdTran* n1 = group(u.lib->nodeGroupTable, 1);
    vis_IdTran* g3 = group(u.lib->elemGroupTable, 3);
    ASSERT_TRUE(g1 && n1 && g3);
    int label = 0;
    vis_IdTranGetLabel(n1, &label);
    // The table key is the running number, while the record's own id survives as the label of the
    // group: key 1 has label 40 and key 3 has label 50.
    EXPECT_EQ(label, 40);
    vis_IdTranGetLabel(g3, &label);
    EXPECT_EQ(label, 50);
    // Turns the first n user properties of a group into "name=value" strings, so that names,
    // values and order are compared in one step. A group without properties gives an empty list,
    // because the loop condition also tests up.
    const auto values = [](vis_IdTran* g, int n) {
      vis_UProp* up = nullptr;
      vis_IdTranGetUProp(g, &up);
      std::vector<std::string> out;
      for (int id = 1; id <= n && up; ++id) {
        char name[256] = {};
        int dims = 0, type = 0;
        vis_UPropGetType(up, id, name, &dims, &type);
        float f = 0;
        vis_UPropValueFloat(up, id, &f);
        out.push_back(std::string(name) + "=" + UnvWriter::Format("%g", double(f)));
      }
      return out;
    };
    const std::vector<std::string> streams = {"Convecting area=2.5",   "Stream id=40",
                                              "Node id inlet=11",      "Node id outlet=12",
                                              "Element id outlet=201", "Element id wall=202"};
    // The element group and the node group made from one record both carry its full set of
    // properties.
    EXPECT_EQ(values(g1, 6), streams);
    EXPECT_EQ(values(n1, 6), streams);
    EXPECT_EQ(values(g3, 4), (std::vector<std::string>{"Convecting area=4", "Void id=50",
                                                       "Region Index=6", "Temperature type=3"}));
  }
}

TEST(SDRCLibSections, BeamSectionsByType)
{
  kittest::TempDir dir;
  UnvWriter w = UnvModelWriter();
  // Builds one section record with a fixed count of lines: header, name, six dimensions of 13
  // columns, a line of four zeros, two lines holding 1 to 12 and seven lines of zeros. The numbers
  // 1 to 12 are all different, so a value taken from the wrong place is noticed.
  const auto section = [](int id, int type, std::initializer_list<double> l) {
    std::vector<std::string> s = {Ints({id, type, 0}), "SECTION"};
    std::string ls;
    for (double x : l) ls += UnvWriter::Format("%13.5E", x);
    s.push_back(ls);
    s.push_back("  0.0 0.0 0.0 0.0");
    s.push_back("  1.0 2.0 3.0 4.0 5.0 6.0");
    s.push_back("  7.0 8.0 9.0 10.0 11.0 12.0");
    for (int i = 0; i < 7; ++i) s.push_back("  0.0 0.0 0.0 0.0 0.0 0.0");
    return s;
  };
  std::vector<std::string> lines;
  for (const auto& s : {section(1, 3, {10, 2, 0, 0, 0, 0}), section(2, 3, {10, 0, 0, 0, 0, 0}),
                        section(3, 1, {4, 5, 0, 0, 0, 0}), section(4, 2, {1, 2, 3, 4, 0, 0}),
                        section(5, 7, {1, 1, 1, 1, 1, 1})})
    lines.insert(lines.end(), s.begin(), s.end());
  w.Raw(776, lines);
  ErrorRecorder errors;
  UnvOpen u(dir.Write("sections.unv", w.Bytes()));
  ASSERT_EQ(vdm_DataFunError(u.df), 0) << errors.Last();
  // Section 1 has dimensions 10 and 2 and is stored as 10 and 10 - 2 = 8; with the second number
  // 0, as in section 2, the shape changes and 10 stands alone. Section 4 repeats its third and
  // fourth dimensions, so 1, 2, 3, 4 becomes 1, 2, 3, 3, 4, 4.
  const struct {
    int id, shape;
    std::vector<float> dims;
  } want[] = {{1, 6, {10, 8}}, {2, 5, {10}}, {3, 8, {4, 5}}, {4, 2, {1, 2, 3, 3, 4, 4}}};
  for (const auto& s : want) {
    SCOPED_TRACE(s.id);
    vis_EProp* prop = Lookup<vis_EProp>(u.lib->sectionTable, s.id);
    ASSERT_NE(prop, nullptr);
    int shape = -1;
    vis_EPropValueInteger(prop, 81, &shape);
    EXPECT_EQ(shape, s.shape);
    int columns = 0, locations = 0, datatype = 0;
    vis_EPropValueParams(prop, 82, &columns, &locations, &datatype);
    ASSERT_GE(columns * locations, 20);
    std::vector<float> dims(size_t(columns * locations), -1.f);
    vis_EPropValueFloat(prop, 82, dims.data());
    std::vector<float> expect = s.dims;
    // The expected list is padded with zeros to the full size, so the unused places must really be
    // written as zero; one left alone would still show the -1 filler.
    expect.resize(dims.size(), 0.f);
    EXPECT_EQ(dims, expect);
  }
  vis_EProp* general = Lookup<vis_EProp>(u.lib->sectionTable, 5);
  ASSERT_NE(general, nullptr);
  int shape = -1;
  vis_EPropValueInteger(general, 81, &shape);
  EXPECT_EQ(shape, 0);
  // Each entry pairs a property value type with the number at the same place in values. The order
  // follows the file's numbers, not the type codes, and the file's 8, 11 and 12 are not compared.
  const int types[] = {14, 15, 16, 19, 20, 18, 25, 23, 24};
  const float values[] = {1, 2, 3, 4, 5, 6, 7, 9, 10};
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(PropFloats(general, types[i])[0], values[i]) << types[i];
  }
}

TEST(SDRCLibProps, PropertyTablesFillSkipAndComponents)
{
  kittest::TempDir dir;
  UnvWriter w = UnvModelWriter();
  // Builds a value record: a header of key, form 2 and value count, then five values to a line.
  // Six values make a line of five and a line of one; exactly five leave no empty line behind,
  // because l is cleared after each full line.
  const auto record = [](int key, std::initializer_list<double> v) {
    std::vector<std::string> s = {Ints({key, 2, int(v.size())})};
    std::string l;
    int k = 0;
    for (double x : v) {
      l += UnvWriter::Format("%15.6E", x);
      if (++k % 5 == 0) s.push_back(l), l.clear();
    }
    if (!l.empty()) s.push_back(l);
    return s;
  };
  // The header gives the table number 3, its type 90 and the count 6, which must equal the number
  // of records in the loop below. The blanks around the name are there to be trimmed.
  std::vector<std::string> lines = {Ints({3, 90, 6}), "   SHELL PROP  "};
  for (const auto& r : {record(1, {2, 0, 0, 0}), record(159, {5}), record(160, {6}),
                        record(161, {7}), record(52, {0.5, 0.25}), record(57, {1, 2, 3, 4, 5, 6})})
    lines.insert(lines.end(), r.begin(), r.end());
  // Blanks only: nothing stored; an unknown type code has its records read and dropped;
  // forms 1 and 3 are passed over by their line counts.
  const std::vector<std::string> more = {Ints({4, 90, 3}),
                                         "BLANKS",
                                         Ints({1, 2, 4}),
                                         "  1.0E-35 1.0E-35 1.0E-35 1.0E-35",
                                         Ints({7, 1, 9}),
                                         "1 2 3 4 5 6 7 8",
                                         "9",
                                         Ints({8, 3, 2}),
                                         "AB",
                                         Ints({5, 999, 1}),
                                         "UNKNOWN",
                                         Ints({1, 2, 2}),
                                         " 1.0 2.0"};
  // In table 4 the form 1 record has 9 integers at eight to a line, hence two lines, and the form
  // 3 record has one line of text. If either were passed over by the wrong count, table 5 would
  // not be found where it starts.
  lines.insert(lines.end(), more.begin(), more.end());
  w.Raw(2437, lines);
  ErrorRecorder errors;
  UnvOpen u(dir.Write("props.unv", w.Bytes()));
  ASSERT_EQ(vdm_DataFunError(u.df), 0) << errors.Last();
  vis_EProp* shell = Lookup<vis_EProp>(u.lib->propTable, 3);
  ASSERT_NE(shell, nullptr);
  char name[256];
  vis_EPropGetName(shell, name);
  EXPECT_STREQ(name, "SHELL PROP");
  EXPECT_EQ(u.lib->hasProperties, 1);
  // The highest number counts table 5 as well, though its unknown type means that no property is
  // stored for it, as the last check shows.
  EXPECT_EQ(u.lib->maxPropId, 5);
  const std::vector<float> t = PropFloats(shell, 7);
  ASSERT_GE(t.size(), 4u);
  // The file gives 2, 0, 0, 0: zeros after the first value are filled with that value.
  EXPECT_EQ(std::vector<float>(t.begin(), t.begin() + 4), (std::vector<float>{2, 2, 2, 2}));
  const std::vector<float> c = PropFloats(shell, 51);
  ASSERT_GE(c.size(), 3u);
  // Keys 159, 160 and 161 are separate records of one value each, and together they make the three
  // components of a single property value.
  EXPECT_EQ(std::vector<float>(c.begin(), c.begin() + 3), (std::vector<float>{5, 6, 7}));
  // Here it goes the other way: the two numbers of record 52 are split over two property values.
  EXPECT_EQ(PropFloats(shell, 12)[0], 0.5f);
  EXPECT_EQ(PropFloats(shell, 13)[0], 0.25f);
  const std::vector<float> m = PropFloats(shell, 54);
  ASSERT_GE(m.size(), 6u);
  // The library holds the last two of the six components in the opposite order, so 5, 6 in the
  // file is read back as 6, 5.
  EXPECT_EQ(m[4], 6);
  EXPECT_EQ(m[5], 5);
  int flag = -1;
  // The shell's material comes from its element.
  int mid = 0;
  vis_EPropValueInteger(shell, 0, &mid);
  EXPECT_EQ(mid, 7);
  vis_EProp* blanks = Lookup<vis_EProp>(u.lib->propTable, 4);
  ASSERT_NE(blanks, nullptr);
  vis_EPropValueFlag(blanks, 7, &flag);
  // The values of 1.0E-35 in table 4 stand for blanks. The property exists, but the flag must say
  // that this value was not set.
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(Lookup<vis_EProp>(u.lib->propTable, 5), nullptr);
}

// One material property block: name, its header lines and the values.
std::vector<std::string> MaterialProperty(const std::string& name, int count,
                                          const std::vector<double>& values)
{
  std::vector<std::string> s = {name, "x", Ints({1}), "a", "b", "c"};
  // A property with more than one value has three further header lines, so count has to be the
  // true number of values; the callers pass the length of the list.
  if (count > 1) {
    s.push_back(Ints({1}));
    s.push_back("r1");
    s.push_back("r2");
  }
  s.push_back("CONSTANT");
  // Three values go on a line, so the five of a matrix row take one full line and one of two.
  for (size_t i = 0; i < values.size(); i += 3) {
    std::string l;
    for (size_t k = i; k < values.size() && k < i + 3; ++k)
      l += UnvWriter::Format("%25.16E", values[k]);
    s.push_back(l);
  }
  s.push_back("------------");
  return s;
}

// Builds a whole material: three lines, the number and name, the header blocks, the property
// count, the property blocks and the closing lines. The reader goes by counts, so the order and
// number of lines are part of the format.
std::vector<std::string> Material(int id, const char* name,
                                  const std::vector<std::vector<std::string>>& props)
{
  std::vector<std::string> s = {"h1", "h2", "h3", Ints({id}) + UnvWriter::Format("  %-38s", name)};
  // Header blocks c1..c6: one line each, c4 two, c5 one and one more, c6 one group.
  for (const char* l : {"1",     "l", "1",  "l",  "1", "l", "1",  "l",  "l",  "1",  "l",
                        "extra", "1", "g1", "g2", "1", "m", "f1", "f2", "f3", "f4", "one"})
    s.push_back(l[0] >= '0' && l[0] <= '9' ? Ints({std::atoi(l)}) : l);
  s.push_back(Ints({int(props.size())}));
  s.push_back("after count");
  for (const auto& p : props) s.insert(s.end(), p.begin(), p.end());
  // The tail and its dashes are written only when there are properties, while the line of equals
  // signs closes the material in either case.
  if (!props.empty()) {
    s.push_back("tail");
    s.push_back("------------");
  }
  s.push_back("============");
  s.push_back("last");
  return s;
}

TEST(SDRCLibMaterials, ClassesComponentsAndMatrixRows)
{
  kittest::TempDir dir;
  UnvWriter w = UnvModelWriter();
  // The unknown property stands between known ones on purpose: the density after it is found only
  // if the unknown block is passed over completely. The blanks after "MASS DENSITY" must not spoil
  // the match.
  w.Raw(1710, Material(2, "STEEL",
                       {MaterialProperty("MODULUS OF ELASTICITY", 1, {2e11}),
                        MaterialProperty("MODULUS OF ELASTICITY Y", 1, {3e11}),
                        MaterialProperty("UNKNOWN NAME", 1, {1}),
                        MaterialProperty("MASS DENSITY   ", 1, {7850})}));
  // Row 2 is written before row 1, so the place of the values has to come from the row number in
  // the name and not from the order in the file.
  w.Raw(1714,
        Material(7, "ANISO",
                 {MaterialProperty("ROW 2 MATERIAL PROPERTY MATRIX", 5, {1, 2, 3, 4, 5}),
                  MaterialProperty("ROW 1 MATERIAL PROPERTY MATRIX", 6, {10, 11, 12, 13, 14, 15}),
                  MaterialProperty("POISSONS RATIO", 1, {0.3})}));
  w.Raw(1716, Material(9, "NONE KNOWN", {MaterialProperty("WHATEVER", 1, {1})}));
  ErrorRecorder errors;
  UnvOpen u(dir.Write("materials.unv", w.Bytes()));
  ASSERT_EQ(vdm_DataFunError(u.df), 0) << errors.Last();
  vis_MProp* steel = Lookup<vis_MProp>(u.lib->materialTable, 2);
  ASSERT_NE(steel, nullptr);
  int type = -1;
  vis_MPropInq(steel, &type);
  EXPECT_EQ(type, 2);
  char name[256];
  vis_MPropGetName(steel, name);
  EXPECT_STREQ(name, "STEEL");
  double e = 0, rho = 0, ex[3] = {};
  vis_MPropValueDouble(steel, 1, &e);
  vis_MPropValueDouble(steel, 0, &rho);
  vis_MPropValueDouble(steel, 7, ex);
  EXPECT_EQ(e, 2e11);
  EXPECT_EQ(rho, 7850);
  // The modulus with a trailing Y is the second component of a three-component value, and the
  // plain modulus above stays a value of its own.
  EXPECT_EQ(std::vector<double>(ex, ex + 3), (std::vector<double>{0, 3e11, 0}));

  vis_MProp* aniso = Lookup<vis_MProp>(u.lib->materialTable, 7);
  ASSERT_NE(aniso, nullptr);
  vis_MPropInq(aniso, &type);
  EXPECT_EQ(type, 3);
  double m[21];
  vis_MPropValueDouble(aniso, 11, m);
  // The symmetric 6 x 6 matrix is kept as 21 numbers, the upper triangle column by column: row i,
  // column j, counted from 0 with i <= j, is at j(j + 1)/2 + i. Row 1 therefore falls on 0, 1, 3,
  // 6, 10 and 15.
  std::vector<double> want(21, 0);
  for (int i : {0, 1, 3, 6, 10, 15})
    want[size_t(i)] = 10 + (i == 0 ? 0 : i == 1 ? 1 : i == 3 ? 2 : i == 6 ? 3 : i == 10 ? 4 : 5);
  // Row 2 starts on the diagonal, so it has five values: column 2 at 1 + 1 = 2, column 3 at 3 + 1
  // = 4, and so on up to 15 + 1 = 16.
  const int row2[] = {2, 4, 7, 11, 16};
  for (int j = 0; j < 5; ++j) want[size_t(row2[j])] = j + 1;
  EXPECT_EQ(std::vector<double>(m, m + 21), want);
  // A material without one known property is still stored under its number.
  EXPECT_NE(Lookup<vis_MProp>(u.lib->materialTable, 9), nullptr);
  EXPECT_GE(u.Find("MATL.T"), 0);
}

// The stored fixture that the database listing is checked against holds two load sets,
// a restraint set, a material and two property tables: the kit reads each of them, though
// the database listing shows only the element group and the property parts (the kit's own
// listing of the file, checked beside it, shows them all).
TEST(SDRCLibModelData, TheListedFixtureCarriesItsCasesAndMaterial)
{
  ErrorRecorder errors;
  UnvOpen u(std::string(PX_SOURCE_DIR) + "/tests/data/unv/cases_materials.unv");
  ASSERT_EQ(vdm_DataFunError(u.df), 0) << errors.Last();
  EXPECT_TRUE(Declares(u, "LOAD.", 1));
  EXPECT_TRUE(Declares(u, "LOAD.", 3));
  EXPECT_TRUE(Declares(u, "REST.", 2));
  vis_MProp* steel = Lookup<vis_MProp>(u.lib->materialTable, 2);
  ASSERT_NE(steel, nullptr);
  double e = 0, nu = 0, rho = 0;
  vis_MPropValueDouble(steel, 1, &e);
  vis_MPropValueDouble(steel, 2, &nu);
  vis_MPropValueDouble(steel, 0, &rho);
  EXPECT_EQ(e, 2e11);
  EXPECT_EQ(nu, 0.3);
  EXPECT_EQ(rho, 7850);
}

// A file cut inside or right after the delimiter that opens a dataset is refused naming
// where it ends, whichever dataset is the one before: its reader may stop before the dataset's
// closing line (materials, loads, restraints, properties), or read it (units, symmetry).
TEST(SDRCLibModelData, ACutRightAfterADatasetOpensIsRefusedWhicheverDatasetCameBefore)
{
  // The directory is kept in memory because a new file is written for every cut.
  kittest::TempDir dir{kittest::TempDir::InMemory{}};
  UnvWriter w;
  w.Header({"t", "d", "p", "", "", 1, 1});
  const double m[12] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 1, 2, 3};
  w.CoordSys2420(7, 0, m).CoordSys18({{3, 0, 0, 20, 0, 0, 21, 0, 0, 20, 0, 1}});
  UnvWriter model = UnvModelWriter();
  const double f[3] = {1, 1, 1};
  model.Units(1, 2, f, 273.15).Symmetry(5, 3, 12, {201, 203});
  model.Raw(790, {Ints({1, 2}), "P", Ints({0, 202, 1, 0}), Reals({9}), Reals({0, 0, 0})});
  model.Raw(791, {Ints({3, 2}), "T", Ints({11, 0, 2}), Reals({10, 30})});
  model.Raw(1710, Material(2, "STEEL", {MaterialProperty("MODULUS OF ELASTICITY", 1, {2e11})}));
  model.Raw(2437, {Ints({3, 90, 1}), "SHELL", Ints({1, 2, 1}), " 2.0"});
  model.Groups(2467, {{1, "g", {{8, 201}, {7, 11}}}}).Axisymmetry(2);
  model.ThermalGroups(
      4001, "S",
      {UnvWriter::Thermal{{40, 2, 3, 11, 12, 201, 202, 0}, 2.5f, {201, 202}, {11, 12, 13}}});
  // A second material goes last so that the thermal groups, too, are followed by the opening of
  // another dataset.
  model.Raw(1710, Material(3, "IRON", {MaterialProperty("MODULUS OF ELASTICITY", 1, {1e11})}));
  // The header and coordinate systems come from a writer of their own, because UnvModelWriter
  // starts with the nodes and they have to stand before these.
  const std::string whole = w.Bytes() + model.Bytes();
  {
    // The uncut file must first open without a single error; otherwise the failures below would
    // prove nothing about the cuts.
    ErrorRecorder errors;
    UnvOpen u(dir.Write("whole.unv", whole));
    ASSERT_EQ(vdm_DataFunError(u.df), 0) << errors.Last();
    ASSERT_EQ(errors.Count(), 0u) << errors.Last();
  }
  const std::vector<size_t> cuts = kittest::UnvOpeningCuts(whole);
  // There are three cuts for each opening delimiter, less one. The 15 datasets are 3 in w, then
  // nodes, elements, units, symmetry, loads, restraints, material, properties, groups,
  // axisymmetry, thermal groups and the second material. Adding a dataset changes the 15.
  ASSERT_EQ(cuts.size(), 3u * 15 - 1);
  // from the second dataset on: the first cuts alone hold no model
  for (size_t k = 2; k < cuts.size(); ++k) {
    SCOPED_TRACE(cuts[k]);
    ErrorRecorder errors;
    UnvOpen u(dir.Write("cut.unv", whole.substr(0, cuts[k])));
    EXPECT_EQ(vdm_DataFunError(u.df), SYS_ERROR_FORMAT);
    // The blank after the number matters: without it, byte 12 would also match a message that says
    // byte 123.
    EXPECT_EQ(errors.Last().message.rfind(
                  "Read: the file ends at byte " + std::to_string(cuts[k]) + " ", 0),
              0u)
        << errors.Last().message;
  }
}

// Each cut of a file holding each of these datasets past the mesh (at each line end's
// neighbours and a stride between) opens completely or fails with a clear error, never a
// crash.
TEST(SDRCLibModelData, TruncatedCopiesFailCleanly)
{
  kittest::TempDir dir{kittest::TempDir::InMemory{}};
  for (const auto& form : {0, 1}) {
    UnvWriter w = UnvModelWriter(form != 0);
    const double f[3] = {1, 1, 1};
    w.Units(1, 2, f, 273.15).Symmetry(5, 3, 12, {201, 203});
    w.ThermalGroups(
        4001, "S",
        {UnvWriter::Thermal{{40, 2, 3, 11, 12, 201, 202, 0}, 2.5f, {201, 202}, {11, 12, 13}}});
    // The datasets made with Raw are written as text lines, so they go into the text form only.
    if (!form) {
      w.Raw(790, {Ints({1, 2}), "P", Ints({0, 202, 1, 0}), Reals({9}), Reals({0, 0, 0})});
      w.Raw(791, {Ints({3, 2}), "T", Ints({11, 0, 2}), Reals({10, 30})});
      w.Raw(1710, Material(2, "STEEL", {MaterialProperty("MODULUS OF ELASTICITY", 1, {2e11})}));
      w.Raw(2437, {Ints({3, 90, 1}), "SHELL", Ints({1, 2, 1}), " 2.0"});
    }
    const std::string whole = w.Bytes();
    // A writer made the same way gives the length of the mesh part, which is the start of whole.
    // Cuts begin after it, so the model itself is complete in each copy.
    const size_t mesh = UnvModelWriter(form != 0).Bytes().size();
    for (size_t len : kittest::CutLengths(whole, mesh, 0)) {
      SCOPED_TRACE(len);
      ErrorRecorder errors;
      UnvOpen u(dir.Write("cut.unv", whole.substr(0, len)));
      const int code = vdm_DataFunError(u.df);
      // A cut may also leave a file that is complete, for example right after a dataset has
      // closed, so code 0 is accepted. What is tested is that a failure has the format error and
      // one of the four messages below.
      if (code != 0) {
        EXPECT_EQ(code, 12);
        const std::string& message = errors.Last().message;
        EXPECT_TRUE(
            message.rfind("Read: dataset ", 0) == 0 ||
            message.rfind("Read: the file ends at byte " + std::to_string(len) +
                              " after the delimiter that opens",
                          0) == 0 ||
            message.rfind("Read: the file ends at byte " + std::to_string(len) +
                              " inside the delimiter that opens",
                          0) == 0 ||
            message.rfind("Read: the file ends at byte " + std::to_string(len) + " inside dataset ",
                          0) == 0)
            << message;
      }
    }
  }
}

// Each file announces 999999999 items and then ends. The number fits a ten-column field and an
// int, so it is read as a valid count and has to be refused because the file cannot hold that
// much, before room is made for it or the items are read.
TEST(SDRCLibModelData, CountsBeyondTheFileAreRefused)
{
  kittest::TempDir dir;
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"symmetry elements",
       UnvModelWriter().Raw(2490, {Ints({1}), Ints({0}), Ints({0, 1, 999999999})}).Bytes()},
      {"thermal records", UnvModelWriter().Raw(4002, {"NAME", Ints({999999999})}).Bytes()},
      {"thermal elements",
       UnvModelWriter()
           .Raw(4002, {"NAME", Ints({1}), Ints({1, 999999999, 0, 0, 0, 0, 0, 0}), "0", "0", "0"})
           .Bytes()},
      {"property value records",
       UnvModelWriter().Raw(2437, {Ints({1, 90, 999999999}), "N"}).Bytes()},
      {"property values",
       UnvModelWriter().Raw(2437, {Ints({1, 90, 1}), "N", Ints({1, 2, 999999999})}).Bytes()},
      {"material header count",
       UnvModelWriter().Raw(1710, {"a", "b", "c", Ints({1}), Ints({999999999})}).Bytes()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ErrorRecorder errors;
    UnvOpen u(dir.Write("counts.unv", c.bytes));
    EXPECT_EQ(vdm_DataFunError(u.df), 12);
    // The refusal must name the dataset, so a message that only says where the file ends would not
    // pass.
    EXPECT_EQ(errors.Last().message.rfind("Read: dataset ", 0), 0u) << errors.Last().message;
  }
}

}  // namespace
