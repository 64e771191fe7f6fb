/*
 * Composes small keyword decks as strings, opens them through vdm_ABAFil and compares the
 * coordinate systems, materials, sections and element data the library then holds with expected
 * text. AbaPropDeck writes a deck into its own temporary directory, opens it and looks results up
 * by name or by id; AbaPropMaterialText and AbaPropEPropText turn a whole object into one line, so
 * that one table row can state a complete result and a value too many shows as well as one
 * missing. Table rows append their cards to shared mesh strings, which makes the ids, set names
 * and counts in the expectations depend on those strings. Rows that open a deck use a fresh one,
 * because ids start again at 1 with each open. The later tests repeat the work on decks cut short
 * and under failing allocations.
 */
#include "vdm/vdm_ABAFil.h"

#include "AbaDeckCuts.h"
#include "AbaDeckDump.h"
#include "KitTestSupport.h"
#include "MemHooksSupport.h"
#include "TempDir.h"

#include "vdm/vdm_ABALibElemType.h"
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_Library.h"
#include "vdm/vdm_PropData.h"
#include "vis/vis_Connect.h"
#include "vis/vis_CoordSys.h"
#include "vis/vis_ElemDat.h"
#include "vis/vis_EProp.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_MProp.h"
#include "vis/vis_TCurve.h"
#include "vsy/vsy_Dictionary.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_PropSet.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using kittest::AbaDeck;
using kittest::TempDir;

// Two quadrilateral shells side by side, nodes 1..6, elements 1 and 2 in
// the set PLATE, nodes 1 and 2 in N1.
const char* const kAbaPropMesh =
    "*Node\n"
    "1, 0., 0., 0.\n"
    "2, 1., 0., 0.\n"
    "3, 1., 1., 0.\n"
    "4, 0., 1., 0.\n"
    "5, 2., 0., 0.\n"
    "6, 2., 1., 0.\n"
    "*Element, type=S4, elset=PLATE\n"
    "1, 1, 2, 3, 4\n"
    "2, 2, 5, 6, 3\n"
    "*Nset, nset=N1\n"
    "1, 2\n";

// Joins the messages of all recorded errors, one to a line, so that a test can search for its
// message wherever it stands. A failing open may report more than one error, and comparing only
// the last would tie the tests to their order. The recorder has to exist before Open is called, as
// it does in each test here.
std::string AbaPropErrors(const kittest::ErrorRecorder& errors)
{
  std::string s;
  for (const auto& r : errors.All()) s += r.message + "\n";
  return s;
}

// Six digits; rounding noise of the axes as 0, small material constants
// kept.
std::string AbaPropNum(double v)
{
  // The longest text of this format, such as -1.23457e-308, has 13 characters, so 40 leaves ample
  // room.
  char buf[40];
  // The band that prints as 0 is narrower than any constant in the decks: the cosine of 90
  // degrees, about 6e-17, becomes 0, while a density of 7.8e-09 is kept. A negative zero falls in
  // the band too and prints as 0, not as -0, which would break a text comparison. With six digits
  // 1/sqrt(2) reads 0.707107.
  std::snprintf(buf, sizeof buf, "%.6g", v > -1e-12 && v < 1e-12 ? 0.0 : v);
  return buf;
}

// Puts single blanks between the n numbers and none at the end, so that the values 1, 0.5, 0 read
// "1 0.5 0". The array must hold at least n numbers; n of 0 gives an empty string.
std::string AbaPropVec(const double* v, int n)
{
  std::string s;
  for (int i = 0; i < n; ++i) s += (i ? " " : "") + AbaPropNum(v[i]);
  return s;
}

// One deck together with the lookups made on it. The directory is declared before the deck, so the
// deck is destroyed first and its file's directory only afterwards; keep that order. Pointers
// handed out by the lookups belong to the library and are not freed here, so they are good only
// while this object lives.
struct AbaPropDeck {
  TempDir dir;
  AbaDeck d;
  // Returns the code of the open unchanged: the tests assert 0 for a deck that must be read and
  // compare it with the expected code for one that must fail.
  int Open(const std::string& deck) { return d.Open(dir.Write("deck.inp", deck)); }
  vdm_ABAFil* lib() { return d.lib; }
  // Looks up an object by name. The cast from void is unchecked, so T has to be the type the
  // dictionary stores: vis_CoordSys for orient_names, vis_MProp for material_names, vis_TCurve for
  // amplitude_names. A null dictionary gives null, which the text functions print as "none".
  template <class T>
  T* Named(vsy_Dictionary* names, const char* name)
  {
    void* found = nullptr;
    if (names) vsy_DictionaryLookup(names, name, &found);
    return static_cast<T*>(found);
  }
  // The counterpart of Named for tables keyed by id, with the same unchecked cast: vis_EProp for
  // eprops, vis_MProp for mprops, vis_CoordSys for csys. Rows that expect "none" for property 1
  // rely on the null that an absent id gives.
  template <class T>
  T* Keyed(vsy_HashTable* table, int key)
  {
    void* found = nullptr;
    if (table) vsy_HashTableLookup(table, key, &found);
    return static_cast<T*>(found);
  }
  // "type t origin o axes x y z" of a coordinate system.
  std::string System(vis_CoordSys* cs)
  {
    if (!cs) return "none";
    int type = 0;
    vis_CoordSysInq(cs, &type);
    // The nine numbers are the three axis vectors one after the other. "0 1 0 -1 0 0 0 0 1"
    // therefore means x along (0, 1, 0), y along (-1, 0, 0) and z unchanged, a turn of 90 degrees
    // about z.
    double o[3], a[9];
    vis_CoordSysGetOriginTriaddv(cs, o, a);
    return "type " + std::to_string(type) + " origin " + AbaPropVec(o, 3) + " axes " +
           AbaPropVec(a, 9);
  }
  std::string Orientation(const char* name)
  {
    return System(Named<vis_CoordSys>(lib()->orient_names, name));
  }
  // Reads one association of one element. The argument e is the model index, counted from 1 in the
  // order the elements are read, not the label in the deck: the beams labelled 7 and 8 in
  // NormalsAndReleasesOfBeams are asked for as 1 and 2. The tests read 0 as no association.
  int Assoc(int type, int e)
  {
    int v = 0;
    vis_ConnectElemAssoc(lib()->connect, type, 1, &e, &v);
    return v;
  }
  // The same for a node, again by model index. The tests use it with type 4 to see which transform
  // system a node carries.
  int NodeAssoc(int type, int n)
  {
    int v = 0;
    vis_ConnectNodeAssoc(lib()->connect, type, 1, &n, &v);
    return v;
  }
  // Gives the library's log of unrecognised input as text, in the order of the log, for example
  // "-8 -8" for two entries and an empty string for none. A row that compares it thus also proves
  // that nothing else was logged. These entries do not end the open, unlike the errors an
  // ErrorRecorder collects.
  std::string Unrecognised()
  {
    int n = 0;
    vdm_ABAFilGetInteger(lib(), -1, &n);
    // The extra element keeps the vector from being empty when the log is; the loop below stops at
    // n and does not print it.
    std::vector<int> kinds(size_t(n) + 1);
    if (n) vdm_ABAFilGetInteger(lib(), -3, kinds.data());
    std::string s;
    for (int i = 0; i < n; ++i) s += (i ? " " : "") + std::to_string(kinds[size_t(i)]);
    return s;
  }
};

// Every value of a material, code by code: "code=v1 v2 ..." or
// "code=table n (t: values; ...)" for a temperature table.
std::string AbaPropMaterialText(vis_MProp* m, vsy_HashTable* tcurves)
{
  // Turns a failed lookup into the text "none", so callers can pass the result of Named or Keyed
  // straight in.
  if (!m) return "none";
  int type = 0;
  vis_MPropInq(m, &type);
  std::string s = "type " + std::to_string(type);
  // Walking the codes in rising order makes the text independent of the order in which the
  // keywords stored them. A code that was not set is skipped, which keeps it apart from a stored
  // zero: "2=0" is a value of 0, and no "2=" at all is no value. A code above 38 would not appear,
  // so the bound has to grow with any new one.
  for (int code = 0; code <= 38; ++code) {
    int flag = 0;
    vis_MPropValueFlag(m, code, &flag);
    if (!flag) continue;
    int length = 0, datatype = 0;
    vis_MPropGetParams(m, code, &length, &datatype);
    s += " " + std::to_string(code) + "=";
    // Flag 2 means that the material holds the id of a curve instead of numbers. If the id is not
    // in tcurves the counts stay 0 and the text is "table1()", which no expectation matches. A
    // caller that passes a null table, as RealDecksGiveTheirMaterialsAndSections does, needs
    // materials of plain values only.
    if (flag == 2) {
      int id = 0;
      vis_MPropValueId(m, code, &id);
      void* found = nullptr;
      vsy_HashTableLookup(tcurves, id, &found);
      auto* curve = static_cast<vis_TCurve*>(found);
      int ctype = 0, nval = 0, npts = 0;
      if (curve) {
        vis_TCurveInq(curve, &ctype, &nval);
        vis_TCurveNumPoints(curve, &npts);
      }
      s += "table" + std::to_string(id) + "(";
      // Points are numbered from 1 and fetched one at a time. Each carries nval numbers: an
      // orthotropic conductivity has three, giving "10: 1 2 3; 20: 4 5 6".
      for (int k = 1; k <= npts; ++k) {
        double t = 0;
        std::vector<double> f(static_cast<size_t>(nval));
        vis_TCurveIndepdv(curve, 1, &k, &t);
        vis_TCurveDepdv(curve, 1, &k, f.data());
        s += (k > 1 ? "; " : "") + AbaPropNum(t) + ": " + AbaPropVec(f.data(), nval);
      }
      s += ")";
    } else if (datatype == 1) {
      // The buffer takes its size from the length reported for this code, so the getter fills all
      // of it. Data type 1 is read through the integer getter, and the branch below reads the rest
      // as doubles.
      std::vector<int> v(static_cast<size_t>(length));
      vis_MPropValueInteger(m, code, v.data());
      for (int i = 0; i < length; ++i) s += (i ? " " : "") + std::to_string(v[size_t(i)]);
    } else {
      std::vector<double> v(static_cast<size_t>(length));
      vis_MPropValueDouble(m, code, v.data());
      s += AbaPropVec(v.data(), length);
    }
  }
  return s;
}

// The values of an element property, type by type, as the material text
// gives them ("id" for a value that refers to a table).
std::string AbaPropEPropText(vis_EProp* e)
{
  // Starts with the class, the id and the name. The quotes let an empty name show as '', as for
  // gaps, springs and user elements.
  if (!e) return "none";
  int cls = 0, id = 0;
  vis_EPropInq(e, &cls);
  vis_EPropGetId(e, &id);
  char name[96] = "";
  vis_EPropGetName(e, name);
  std::string s = "class " + std::to_string(cls) + " id " + std::to_string(id) + " '" + name + "'";
  int num = 0;
  vis_EPropNumValues(e, &num);
  // The count is asked for first to size the list of types. The extra element keeps the list from
  // being empty for a property without values.
  std::vector<int> types(static_cast<size_t>(num) + 1);
  vis_EPropValueTypes(e, &num, types.data());
  for (int k = 0; k < num; ++k) {
    const int type = types[size_t(k)];
    int flag = 0;
    vis_EPropValueFlag(e, type, &flag);
    s += " " + std::to_string(type) + "=";
    // Only the id of a table is printed, not its points, since no curve table is passed in. Two
    // temperatures of a general stiffness show as "90=table1 91=table3 92=table2".
    if (flag == 2) {
      int tid = 0;
      vis_EPropValueId(e, type, &tid);
      s += "table" + std::to_string(tid);
      continue;
    }
    int columns = 0, locations = 0, datatype = 0;
    vis_EPropValueParams(e, type, &columns, &locations, &datatype);
    // The buffer must take columns times locations, because the getter delivers the values of each
    // location. Integers are printed in full, doubles only for the first location: a beam profile
    // stores 40 numbers, 20 for each end, and 20 are printed. Where the ends differ, as in a
    // tapered section, the text shows the first end, and BeamSectionEndsAndTheirDataset reads
    // both.
    const int n = columns * locations;
    if (datatype == 1) {
      std::vector<int> v(size_t(n) + 1);
      vis_EPropValueInteger(e, type, v.data());
      for (int i = 0; i < n; ++i) s += (i ? " " : "") + std::to_string(v[size_t(i)]);
    } else {
      std::vector<double> v(size_t(n) + 1);
      vis_EPropValueDouble(e, type, v.data());
      // One value per column: the locations repeat it.
      s += AbaPropVec(v.data(), columns);
    }
  }
  return s;
}

// Checks the axes made from points, from nodes and after an additional turn. By default the first
// point gives the direction of x and the second lies in the xy plane, both measured from the third
// point or, without one, from zero. For "2,1,0, 1,2,0, 1,1,0" the origin is (1, 1, 0), x is
// (2,1,0) - (1,1,0) = (1, 0, 0) and y is (1,2,0) - (1,1,0) = (0, 1, 0).
TEST(AbaFilOrientation, OrientationsTakeTheirAxesInTheThirdWalk)
{
  // With Z RECTANGULAR the first point gives z and the second x: "1,0,0, 0,1,0" makes z = (1, 0,
  // 0), x = (0, 1, 0) and y = z cross x = (0, 0, 1). In the rows by nodes the third node is the
  // origin. For "4, 3, 2" that is node 2 at (1, 0, 0); x runs to node 4 as (-1, 1, 0), made a unit
  // vector, and node 3 lies on the side of y, which turns z to (0, 0, -1).
  struct Row {
    const char* what;
    const char* cards;
    const char* name;
    const char* system;
  } rows[] = {
      {"points", "*Orientation, name=OR1\n1,0,0, 0,1,0\n", "OR1",
       "type 1 origin 0 0 0 axes 1 0 0 0 1 0 0 0 1"},
      {"turned about z", "*Orientation, name=OR1\n1,0,0, 0,1,0\n3, 90.\n", "OR1",
       "type 1 origin 0 0 0 axes 0 1 0 -1 0 0 0 0 1"},
      {"z first, identity", "*Orientation, name=OR2, system=Z RECTANGULAR\n0,0,1, 1,0,0\n", "OR2",
       "type 1 origin 0 0 0 axes 1 0 0 0 1 0 0 0 1"},
      {"z first, turned", "*Orientation, name=OR2, system=Z RECTANGULAR\n1,0,0, 0,1,0\n", "OR2",
       "type 1 origin 0 0 0 axes 0 1 0 0 0 1 1 0 0"},
      {"origin given", "*Orientation, name=O\n2,1,0, 1,2,0, 1,1,0\n", "O",
       "type 1 origin 1 1 0 axes 1 0 0 0 1 0 0 0 1"},
      {"abbreviated system", "*Orientation, system=R, name=GLOBAL\n0,1,0, -1,0,0\n", "GLOBAL",
       "type 1 origin 0 0 0 axes 0 1 0 -1 0 0 0 0 1"},
      {"cylindrical", "*Orientation, name=C, system=CYLINDRICAL\n1,0,0, 0,1,0\n", "C",
       "type 2 origin 0 0 0 axes 1 0 0 0 1 0 0 0 1"},
      {"by nodes", "*Orientation, name=N, definition=NODES\n4, 3, 2\n", "N",
       "type 1 origin 1 0 0 axes -0.707107 0.707107 0 0.707107 0.707107 0 0 0 -1"},
      {"by nodes, origin node", "*Orientation, name=N, definition=NODES\n3, 6, 2\n", "N",
       "type 1 origin 1 0 0 axes 0 1 0 1 0 0 0 0 -1"},
      // A label naming no node leaves the lookup's defaults, and no node
      // is made for it.
      {"unknown node", "*Orientation, name=N, definition=NODES\n4, 99, 2\n", "N",
       "type 1 origin 0 0 0 axes 1 0 0 0 1 0 0 0 1"},
      {"unknown value", "*Orientation, name=U, system=POLAR\n1,0,0, 0,1,0\n", "U",
       "type 1 origin 0 0 0 axes 1 0 0 0 1 0 0 0 1"},
  };
  // The node count at the end holds for all rows, since the mesh has six nodes and an orientation
  // adds none.
  for (const Row& r : rows) {
    AbaPropDeck d;
    ASSERT_EQ(d.Open(std::string(kAbaPropMesh) + r.cards), 0) << r.what;
    EXPECT_EQ(d.Orientation(r.name), r.system) << r.what;
    EXPECT_EQ(d.lib()->numnp, 6) << r.what;
  }
}

// Covers how system ids are handed out, which transform a node ends with, and how an orientation
// defined by local node positions keeps its data. The ids matter because elements, nodes and
// properties refer to systems by number.
TEST(AbaFilOrientation, OrientationIdsAndLocalNodeValues)
{
  AbaPropDeck d;
  // A section naming an orientation before it is defined, and one never
  // defined; transforms come after the orientations of the first walk.
  ASSERT_EQ(d.Open(std::string(kAbaPropMesh) +
                   "*Transform, nset=N1\n1,0,0, 0,1,0\n"
                   "*Transform, nset=N1, type=C\n0,0,0, 0,0,1\n"
                   "*Shell Section, elset=PLATE, material=M, orientation=NEVER\n1.\n"
                   "*Orientation, name=OR3, definition=OFFSET TO NODES\n1, 2\n"
                   "*Orientation, name=OR4, definition=OFFSET TO NODES\n1, 4\n2, 30.\n"),
            0);
  vdm_ABAFil* p = d.lib();
  auto id = [&](const char* name) {
    int v = 0;
    if (auto* cs = d.Named<vis_CoordSys>(p->orient_names, name)) vis_CoordSysGetId(cs, &v);
    return v;
  };
  // Ids do not follow the order of the deck. OR3 and OR4 take 1 and 2 although they stand last,
  // the two transforms above them take 3 and 4, and NEVER, known only from the section that names
  // it, gets 5. That makes the five systems counted at the end.
  EXPECT_EQ(id("OR3"), 1);
  EXPECT_EQ(id("OR4"), 2);
  EXPECT_EQ(id("NEVER"), 5);
  // The transforms: one cylindrical system about z shared by the set's
  // nodes (the later transform wins).
  EXPECT_EQ(d.NodeAssoc(4, 1), 4);
  EXPECT_EQ(d.NodeAssoc(4, 2), 4);
  EXPECT_EQ(d.NodeAssoc(4, 3), 0);
  // "type 2" is six characters long, so only the type is compared here and not the origin or the
  // axes.
  EXPECT_EQ(d.System(d.Keyed<vis_CoordSys>(p->csys, 4)).substr(0, 6), "type 2");
  // The first transform keeps its system 3 in the table, even though nodes 1 and 2 now refer to 4.
  EXPECT_EQ(d.System(d.Keyed<vis_CoordSys>(p->csys, 3)),
            "type 1 origin 0 0 0 axes 1 0 0 0 1 0 0 0 1");
  // Reads the property set attached to a system under 1060. The start values of -1 let an entry
  // that is absent from the set stand out from a stored 0. OR4, written as "1, 4" and "2, 30.",
  // gives "1 4 2 30"; OR3 has no second line and gives 0 for the last two. A system without the
  // set gives "none".
  auto values = [&](const char* name) {
    void* ps = nullptr;
    if (auto* cs = d.Named<vis_CoordSys>(p->orient_names, name))
      vis_CoordSysGetObject(cs, 1060, &ps);
    if (!ps) return std::string("none");
    int n1 = -1, n2 = -1, idir = -1;
    double alpha = -1;
    auto* set = static_cast<vsy_PropSet*>(ps);
    vsy_PropSetGetInteger(set, "n1", &n1);
    vsy_PropSetGetInteger(set, "n2", &n2);
    vsy_PropSetGetInteger(set, "idir", &idir);
    vsy_PropSetGetDouble(set, "alpha", &alpha);
    return std::to_string(n1) + " " + std::to_string(n2) + " " + std::to_string(idir) + " " +
           AbaPropNum(alpha);
  };
  EXPECT_EQ(values("OR3"), "1 2 0 0");
  EXPECT_EQ(values("OR4"), "1 4 2 30");
  EXPECT_EQ(values("NEVER"), "none");
  EXPECT_EQ(d.System(d.Named<vis_CoordSys>(p->orient_names, "OR3")),
            "type 1 origin 0 0 0 axes 1 0 0 0 1 0 0 0 1");
  EXPECT_EQ(p->numcsys, 5);
}

// Nodes are placed by the *System in force when they are read. In "turn" the second point puts
// local x along (0, 1, 0), so (1, 0, 0) lands at (0, 1, 0) and (0, 1, 0) at (-1, 0, 0). In "third
// point" local y follows (0, 0, 1), hence z is (0, -1, 0) and node 3 at local (0, 0, 1) lands
// there. A *System without data, as in "shift", returns to global coordinates.
TEST(AbaFilOrientation, SystemFramesTheFollowingNodes)
{
  struct Row {
    const char* what;
    const char* deck;
    const char* node2;  // coordinates of node 2
    const char* node3;
  } rows[] = {
      {"shift", "*System\n0,0,10\n*Node\n2, 1., 0., 0.\n*System\n*Node\n3, 1., 0., 0.\n", "1 0 10",
       "1 0 0"},
      {"turn", "*System\n0,0,0, 0,1,0\n*Node\n2, 1., 0., 0.\n3, 0., 1., 0.\n", "0 1 0", "-1 0 0"},
      {"third point", "*System\n0,0,0, 1,0,0\n0,0,1\n*Node\n2, 0., 1., 0.\n3, 0., 0., 1.\n",
       "0 0 1", "0 -1 0"},
  };
  for (const Row& r : rows) {
    AbaPropDeck d;
    ASSERT_EQ(d.Open(std::string("*Node\n1, 0., 0., 0.\n") + r.deck +
                     "*Element, type=T3D2\n1, 1, 2\n2, 1, 3\n"),
              0)
        << r.what;
    // Uses the deck's label as the model index. That holds here because nodes 1, 2 and 3 are
    // written in this order with no gaps.
    auto coords = [&](int id) {
      int index = id;
      double x[3] = {0, 0, 0};
      vis_ConnectCoordsdv(d.lib()->connect, 1, &index, x);
      return AbaPropVec(x, 3);
    };
    EXPECT_EQ(coords(2), r.node2) << r.what;
    EXPECT_EQ(coords(3), r.node3) << r.what;
  }
}

// A transform needs its set, its NSET parameter and a data line. In "no data" the next keyword
// follows at once, which gives code 8, while an absent parameter or set gives 1. An unknown set is
// fatal here but not for a solid section, which opens with 0 in SectionsMakeOnePropertyEach.
TEST(AbaFilOrientation, TransformFailuresEndTheOpen)
{
  struct Row {
    const char* what;
    const char* cards;
    int code;
    const char* message;
  } rows[] = {
      {"no set", "*Transform, nset=NONE\n1,0,0, 0,1,0\n", 1, "Set not found, keyword= TRANSFORM"},
      {"no NSET", "*Transform, type=R\n1,0,0, 0,1,0\n", 1, "keyword= TRANSFORM, parameter= NSET"},
      {"no data", "*Transform, nset=N1\n*Elset, elset=X\n1\n", 8,
       "Data line missing, keyword= TRANSFORM"},
      {"no name", "*Orientation\n1,0,0, 0,1,0\n", 1, "keyword= ORIENTATION, parameter= NAME"},
  };
  for (const Row& r : rows) {
    AbaPropDeck d;
    kittest::ErrorRecorder errors;
    EXPECT_EQ(d.Open(std::string(kAbaPropMesh) + r.cards), r.code) << r.what;
    EXPECT_NE(AbaPropErrors(errors).find(r.message), std::string::npos)
        << r.what << AbaPropErrors(errors);
  }
}

// One record stays a plain value even if it names a temperature; two or more become a table sorted
// by temperature, so densities given at 400, 20 and 200 come out at 20, 200 and 400. Elastic makes
// two tables from one keyword, 1 for the first constant and 2 for the second. Blank lines between
// records do not count as records.
TEST(AbaFilMaterial, PropertyKeywordsStoreValuesOrTemperatureTables)
{
  // DEPENDENCIES decides how many lines a record takes, at eight items a line. A density has one
  // value and a temperature, so 6 dependencies fill the line and 7 need a second one; elastic has
  // two values and needs it from 6. The lines with 9 in these rows are such second lines and must
  // not be read as records. Constants can also change places on the way: the engineering constants
  // .1, .2, .3 are stored as 0.1 0.3 0.2, and 4, 5, 6 as 4 6 5.
  struct Row {
    const char* what;
    const char* cards;
    const char* material;
  } rows[] = {
      {"density", "*Density\n7.8e-9\n", "type 0 0=7.8e-09"},
      {"density table", "*Density\n7.6e-9, 400.\n\n7.8e-9, 20.\n7.7e-9, 200.\n",
       "type 0 0=table1(20: 7.8e-09; 200: 7.7e-09; 400: 7.6e-09)"},
      {"dependencies 7", "*Density, dependencies=7\n1., 10.\n9\n2., 20.\n9\n",
       "type 0 0=table1(10: 1; 20: 2)"},
      {"dependencies 6", "*Density, dependencies=6\n1., 10.\n2., 20.\n",
       "type 0 0=table1(10: 1; 20: 2)"},
      {"specific heat", "*Specific heat\n440.\n", "type 0 20=440"},
      {"elastic", "*Elastic\n210000, 0.28\n", "type 0 1=210000 2=0.28"},
      {"elastic, abbreviated type", "*Elastic, type=ISO\n1e7, 0.3\n", "type 0 1=1e+07 2=0.3"},
      {"elastic pairs of lines", "*Elastic, dependencies=6\n1., .1, 10.\n9\n2., .2, 20.\n9\n",
       "type 0 1=table1(10: 1; 20: 2) 2=table2(10: 0.1; 20: 0.2)"},
      {"engineering constants",
       "*Elastic, type=ENGINEERING CONSTANTS\n1,2,3,.1,.2,.3,4,5\n6, 20.\n",
       "type 2 7=1 2 3 8=0.1 0.3 0.2 9=4 6 5"},
      {"lamina", "*Elastic, type=LAMINA\n1, 2, .3, 4, 5, 6\n", "type 2 7=1 2 0 8=0.3 0 0 9=4 6 5"},
      {"orthotropic", "*Elastic, type=ORTHOTROPIC\n1,2,3,4,5,6,7,8\n9\n",
       "type 3 11=1 2 3 4 5 6 0 0 0 7 0 0 0 0 9 0 0 0 0 0 8"},
      {"anisotropic",
       "*Elastic, type=ANISOTROPIC\n1,2,3,4,5,6,7,8\n9,10,11,12,13,14,15,16\n17,18,19,20,21\n",
       "type 3 11=1 2 3 4 5 6 7 8 9 10 16 17 18 19 21 11 12 13 14 20 15"},
      {"lamina then fail stress", "*Elastic, type=LAMINA\n1,2,.3,4,5,6\n*Fail stress\n1,2,3,4,5\n",
       "type 2 7=1 2 0 8=0.3 0 0 9=4 6 5 13=1 14=2 15=3 16=4 17=5"},
      {"fail strain on isotropic", "*Elastic\n1, .3\n*Fail strain\n1,2,3,4,5\n",
       "type 0 1=1 2=0.3"},
      {"neo-Hooke keeps density", "*Density\n2.\n*Hyperelastic, neo hooke\n0.5, 0.01\n",
       "type 4 0=2 29=0.5 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 30=0.01 0 0 0 0 0 "
       "31=1"},
      {"polynomial order", "*Hyperelastic, polynomial, N=2\n1, 2, 3\n",
       "type 4 29=0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 30=0 0 0 0 0 0 31=2"},
      {"conductivity", "*Conductivity, type=ORTHO\n1, 2, 3, 10.\n4, 5, 6, 20.\n",
       "type 2 25=table1(10: 1 2 3; 20: 4 5 6)"},
      {"anisotropic conductivity", "*Conductivity, type=ANISO\n1,2,3,4,5,6\n",
       "type 3 26=1 2 3 4 5 6"},
      {"expansion", "*Expansion, zero=20.\n1.2e-5\n", "type 0 4=1.2e-05 6=20"},
      {"anisotropic expansion", "*Expansion, type=ANISO\n1,2,3,4,5,6\n", "type 0 12=1 2 3 4 6 5"},
      {"user expansion", "*Expansion, user\n1.\n", "type 0"},
      {"unknown type", "*Elastic, type=PLASTIC\n1., .3\n", "type 0"},
      // Blank lines are no records: E stays a value.
      {"blank line", "*Elastic\n1., .3\n\n", "type 0 1=1 2=0.3"},
      {"second material of the name", "*Density\n1.\n*Material, name=m\n*Elastic\n5., .2\n",
       "type 0 0=1 1=5 2=0.2"},
  };
  for (const Row& r : rows) {
    AbaPropDeck d;
    ASSERT_EQ(d.Open(std::string(kAbaPropMesh) + "*Material, name=M\n" + r.cards), 0) << r.what;
    vdm_ABAFil* p = d.lib();
    EXPECT_EQ(AbaPropMaterialText(d.Named<vis_MProp>(p->material_names, "M"), p->tcurves),
              r.material)
        << r.what;
    // Holds for the row with two *Material keywords as well: "m" finds "M" whatever the case, so
    // its elastic constants join the density already there and no second material is made.
    EXPECT_EQ(p->nummprop, 1) << r.what;
  }
}

// Shows when hasdensity is set and what the property keywords do without a usable material or with
// too few lines.
TEST(AbaFilMaterial, TablesSetTheDensityFlagAndMissingLinesAreReported)
{
  {
    AbaPropDeck d;
    ASSERT_EQ(
        d.Open(std::string(kAbaPropMesh) + "*Material, name=M\n*Conductivity\n1., 10.\n2., 20.\n"),
        0);
    // The conductivity table alone sets the flag; in the block below, an expansion table with a
    // constant density leaves it at 0.
    EXPECT_EQ(d.lib()->hasdensity, 1);
  }
  {
    AbaPropDeck d;
    ASSERT_EQ(d.Open(std::string(kAbaPropMesh) +
                     "*Material, name=M\n*Expansion\n1., 10.\n2., 20.\n*Density\n3.\n"),
              0);
    EXPECT_EQ(d.lib()->hasdensity, 0);
  }
  {
    // Without a material the property keywords fill nothing.
    AbaPropDeck d;
    ASSERT_EQ(d.Open(std::string(kAbaPropMesh) + "*Density\n3.\n*Material\n*Elastic\n1, .3\n"), 0);
    // Neither the *Density before any material nor the *Material without a name makes an object,
    // and neither ends the open.
    EXPECT_EQ(d.lib()->nummprop, 0);
  }
  {
    AbaPropDeck d;
    kittest::ErrorRecorder errors;
    // With 6 dependencies an elastic record takes two lines. Only one comes before the next
    // keyword, so the open ends with 8 instead of storing half a record.
    EXPECT_EQ(d.Open(std::string(kAbaPropMesh) +
                     "*Material, name=M\n*Elastic, dependencies=6\n1., .1, 10.\n*Step\n"),
              8);
    EXPECT_NE(AbaPropErrors(errors).find("Data line missing, keyword= ELASTIC"), std::string::npos);
  }
}

// One element of each kind the sections tell apart, each in its own set.
const char* const kAbaPropKinds =
    "*Node\n"
    "1, 0., 0., 0.\n2, 1., 0., 0.\n3, 1., 1., 0.\n4, 0., 1., 0.\n"
    "5, 0., 0., 1.\n6, 1., 0., 1.\n7, 1., 1., 1.\n8, 0., 1., 1.\n"
    "*Element, type=C3D8, elset=SOLID\n1, 1, 2, 3, 4, 5, 6, 7, 8\n"
    "*Element, type=T3D2, elset=TRUSS\n2, 1, 2\n"
    "*Element, type=B31, elset=BEAM\n3, 2, 3\n"
    "*Element, type=M3D4, elset=MEMB\n4, 1, 2, 3, 4\n"
    "*Element, type=S4, elset=PLATE\n5, 5, 6, 7, 8\n"
    "*Element, type=GAPUNI, elset=GAPS\n6, 1, 5\n"
    "*Element, type=SPRING2, elset=SPR\n7, 1, 2\n"
    "*Element, type=MASS, elset=PT\n8, 3\n"
    "*Element, type=COH3D8, elset=COH\n9, 1, 2, 3, 4, 5, 6, 7, 8\n"
    "*Elset, elset=EMPTY\n"
    "*Elset, elset=BOTH\n1, 5\n"
    "*Orientation, name=OR\n0,1,0, -1,0,0\n"
    "*Material, name=M\n*Elastic\n1., .3\n";

// Each row adds one or two sections to a deck that has an element of each kind in its own set,
// then compares property 1 and the associations of one element. The expected class follows the
// element and not the keyword: *Solid Section gives class 1 on the solid, 5 on the truss and 4 on
// the beam, and the single number of its data line becomes value 7, value 14 or nothing.
TEST(AbaFilSection, SectionsMakeOnePropertyEach)
{
  // Value 101 is the offset as a length, worked out from the total thickness. At thickness 2, SPOS
  // gives 1, SNEG gives -1 and 0.25 gives 0.5. The symmetric composite first mirrors its layers of
  // 1 and 2 into 1 2 2 1, so its thickness is 6 and SPOS gives 3. If both MATERIAL and COMPOSITE
  // are given, the one written later decides the form.
  struct Row {
    const char* what;
    const char* cards;
    // "none" says that no property was built: the set is unknown or empty, its element is of
    // another class, or the parameters ask for something that is passed over, such as a USER
    // section. The open still returns 0 in these rows.
    const char* prop;  // property 1
    // An element of the set, and its associations 2, 4, 13, 14 (shells,
    // membranes and beams carry the element keyword's system -3 unless a
    // section gives another).
    int elem;
    const char* assoc;
  } rows[] = {
      {"solid thickness", "*Solid Section, elset=SOLID, material=M\n1.0,\n",
       "class 1 id 1 'SOLIDSECTION ELSET_SOLID' 0=1 7=1", 1, "1 0 0 0"},
      {"truss area", "*Solid Section, elset=TRUSS, material=M\n2.5\n",
       "class 5 id 1 'SOLIDSECTION ELSET_TRUSS' 0=1 14=2.5", 2, "1 0 0 0"},
      {"beam neither", "*Solid Section, elset=BEAM, material=M\n2.5\n",
       "class 4 id 1 'SOLIDSECTION ELSET_BEAM' 0=1", 3, "1 -3 0 0"},
      {"zero thickness", "*Solid Section, elset=SOLID, material=M\n0.\n",
       "class 1 id 1 'SOLIDSECTION ELSET_SOLID' 0=1", 1, "1 0 0 0"},
      {"no data line", "*Solid Section, elset=SOLID, material=M\n",
       "class 1 id 1 'SOLIDSECTION ELSET_SOLID' 0=1", 1, "1 0 0 0"},
      {"solid with orientation", "*Solid Section, elset=SOLID, material=M, orientation=OR\n",
       "class 1 id 1 'SOLIDSECTION ELSET_SOLID' 0=1 5=1", 1, "1 1 1 1"},
      {"membrane zero", "*Membrane Section, elset=MEMB, material=M\n",
       "class 3 id 1 'MEMBRANESECTION ELSET_MEMB' 0=1 7=0", 4, "1 -3 -3 1"},
      {"shell", "*Shell Section, elset=PLATE, material=M\n2.0\n",
       "class 2 id 1 'SHELLSECTION ELSET_PLATE' 0=1 6=3 7=2 89=0 101=0", 5, "1 -3 -3 1"},
      {"shell SPOS", "*Shell Section, elset=PLATE, material=M, offset=SPOS\n2.0\n",
       "class 2 id 1 'SHELLSECTION ELSET_PLATE' 0=1 6=3 7=2 89=0 101=1", 5, "1 -3 -3 1"},
      {"shell SNEG, Gauss",
       "*Shell Section, elset=PLATE, material=M, offset=SNEG, section integration=GAUSS\n2.0\n",
       "class 2 id 1 'SHELLSECTION ELSET_PLATE' 0=1 6=1 7=2 89=0 101=-1", 5, "1 -3 -3 1"},
      {"shell offset number", "*Shell Section, elset=PLATE, material=M, offset=0.25\n2.0\n",
       "class 2 id 1 'SHELLSECTION ELSET_PLATE' 0=1 6=3 7=2 89=0 101=0.5", 5, "1 -3 -3 1"},
      {"shell offset text", "*Shell Section, elset=PLATE, material=M, offset=TOP\n2.0\n", "none", 5,
       "0 -3 -3 1"},
      {"later form wins", "*Shell Section, elset=PLATE, material=M, composite\n1., 3, M, 0.\n",
       "class 2 id 1 'SHELLSECTION ELSET_PLATE' 6=3 89=2 96=1 97=1 98=0 99=1 100=3 101=0", 5,
       "1 -3 -3 1"},
      {"composite symmetric",
       "*Shell Section, elset=PLATE, composite, symmetric, offset=SPOS\n"
       "1.0, 3, M1, 0\n2.0, 3, M2, 45\n",
       "class 2 id 1 'SHELLSECTION ELSET_PLATE' 6=3 89=2 96=4 97=1 2 2 1 98=0 45 45 0 "
       "99=2 3 3 2 100=3 3 3 3 101=3",
       5, "1 -3 -3 1"},
      {"solid composite, orientation layer",
       "*Solid Section, elset=SOLID, composite\n1.0, 2, M, LAYERS\n2.0, 2, M, 30.\n",
       "class 1 id 1 'SOLIDSECTION ELSET_SOLID' 96=2 97=1 2 98=0 30 99=1 1 100=2 2", 1, "1 0 0 0"},
      {"general homogeneous", "*Shell General Section, elset=PLATE, material=M, offset=SPOS\n4.\n",
       "class 2 id 1 'SHELLGENERALSECTION ELSET_PLATE' 0=1 7=4 89=0 101=2", 5, "1 -3 -3 1"},
      {"general composite", "*Shell General Section, elset=PLATE, composite\n1., 9, M, 10.\n",
       "class 2 id 1 'SHELLGENERALSECTION ELSET_PLATE' 89=2 96=1 97=1 98=10 99=1 101=0", 5,
       "1 -3 -3 1"},
      {"general stiffness", "*Shell General Section, elset=PLATE\n1,0,1,0,0,1,0,0\n",
       "class 2 id 1 'SHELLGENERALSECTION ELSET_PLATE' 89=1 "
       "90=1 0 1 0 0 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 92=0.666667 0 0.666667",
       5, "1 -3 -3 1"},
      {"general stiffness, one temperature",
       "*Shell General Section, elset=PLATE\n1,0,1,0,0,1,0,0\n0\n0\n1,2,3,4,5,6\n2., 3., 20.\n",
       "class 2 id 1 'SHELLGENERALSECTION ELSET_PLATE' 89=1 "
       "90=1 0 1 0 0 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 91=1 2 3 4 5 6 92=0.666667 0 0.666667",
       5, "1 -3 -3 1"},
      {"general stiffness, two temperatures",
       "*Shell General Section, elset=PLATE\n1,0,1,0,0,1,0,0\n0\n0\n1,2,3,4,5,6\n"
       "2., 3., 20.\n1., 1., 40.\n",
       "class 2 id 1 'SHELLGENERALSECTION ELSET_PLATE' 89=1 90=table1 91=table3 92=table2", 5,
       "1 -3 -3 1"},
      {"general user", "*Shell General Section, elset=PLATE, user\n1.\n", "none", 5, "0 -3 -3 1"},
      {"stack direction",
       "*Shell Section, elset=PLATE, material=M, orientation=OR, stack direction=3\n1.\n",
       "class 2 id 1 'SHELLSECTION ELSET_PLATE' 0=1 5=1 6=3 7=1 89=0 101=0", 5, "1 -23 1 1"},
      {"stack by orientation",
       "*Shell Section, elset=PLATE, material=M, orientation=OR, stack direction=ORIENTATION\n1.\n",
       "class 2 id 1 'SHELLSECTION ELSET_PLATE' 0=1 5=1 6=3 7=1 89=0 101=0", 5, "1 1 1 1"},
      {"cohesive",
       "*Cohesive Section, elset=COH, material=M, response=TRACTION SEPARATION, "
       "orientation=OR, stack direction=3\n1.\n",
       "none", 9, "0 -23 1 1"},
      {"gap", "*Gap, elset=GAPS\n0.5, 0., 0., 1.\n", "class 7 id 1 '' 34=0.5", 6, "1 0 0 0"},
      {"gap on another class", "*Gap, elset=SOLID\n0.5\n", "none", 1, "0 0 0 0"},
      {"spring", "*Spring, elset=SPR, orientation=OR\n1, 2\n1000.\n",
       "class 9 id 1 '' 47=1000 49=1 50=2", 7, "1 1 0 0"},
      {"spring missing lines", "*Spring, elset=SPR\n", "class 9 id 1 '' 47=0", 7, "1 0 0 0"},
      {"dashpot", "*Dashpot, elset=SPR\n0, 0\n0.5\n", "class 9 id 1 '' 48=0.5", 7, "1 0 0 0"},
      {"mass", "*Mass, elset=PT\n2.\n", "class 13 id 1 '' 51=2 2 2", 8, "1 0 0 0"},
      {"rotary inertia", "*Rotary Inertia, elset=PT, orientation=OR\n1, 2, 3, 4, 5, 6\n",
       "class 13 id 1 '' 5=1 53=1 2 3 4 6 5", 8, "1 0 1 0"},
      {"set not found", "*Solid Section, elset=NONE, material=M\n1.\n", "none", 1, "0 0 0 0"},
      {"empty set", "*Solid Section, elset=EMPTY, material=M\n1.\n", "none", 1, "0 0 0 0"},
      {"overlapping sets",
       "*Solid Section, elset=SOLID, material=M\n*Solid Section, elset=BOTH, material=M\n",
       "class 1 id 1 'SOLIDSECTION ELSET_SOLID' 0=1", 1, "2 0 0 0"},
  };
  for (const Row& r : rows) {
    AbaPropDeck d;
    ASSERT_EQ(d.Open(std::string(kAbaPropKinds) + r.cards), 0) << r.what;
    vdm_ABAFil* p = d.lib();
    EXPECT_EQ(AbaPropEPropText(d.Keyed<vis_EProp>(p->eprops, 1)), r.prop) << r.what;
    std::string assoc;
    // A later section replaces the earlier one element by element: in "overlapping sets" element 1
    // is in SOLID and in BOTH and ends with property 2. With a stack direction of 3, association 4
    // becomes -23, while 13 keeps the id of the orientation.
    for (int type : {2, 4, 13, 14})
      assoc += (assoc.empty() ? "" : " ") + std::to_string(d.Assoc(type, r.elem));
    EXPECT_EQ(assoc, r.assoc) << r.what;
  }
}

// Lists what a section cannot do without. Absent parameters and the unknown set of a gap give code
// 1, an absent data line gives 8. The keyword appears in the message without its blank, so *Solid
// Section reads SOLIDSECTION.
TEST(AbaFilSection, MissingParametersAndLinesEndTheOpen)
{
  struct Row {
    const char* what;
    const char* cards;
    int code;
    const char* message;
    // Shows whether the failure comes before or after the property is made. A solid section
    // without ELSET fails first and leaves 0; one without a material fails when its property
    // already exists and leaves 1.
    int props;  // properties left
  } rows[] = {
      {"no set", "*Solid Section, material=M\n1.\n", 1, "keyword= SOLIDSECTION, parameter= ELSET",
       0},
      {"no material", "*Solid Section, elset=SOLID\n1.\n", 1,
       "keyword= SOLIDSECTION, parameter= MATERIAL/COMPOSITE", 1},
      {"shell without form", "*Shell Section, elset=PLATE\n1.\n", 1,
       "keyword= SHELLSECTION, parameter= MATERIAL/COMPOSITE", 0},
      {"shell without thickness", "*Shell Section, elset=PLATE, material=M\n*Step\n", 8,
       "Data line missing, keyword= SHELLSECTION", 1},
      {"membrane without material", "*Membrane Section, elset=MEMB\n1.\n", 1,
       "keyword= MEMBRANESECTION, parameter= MATERIAL", 0},
      {"gap set", "*Gap, elset=NONE\n1.\n", 1, "Set not found, keyword= GAP, set= NONE", 0},
      {"mass line", "*Mass, elset=PT\n*Step\n", 8, "Data line missing, keyword= MASS", 1},
      {"beam without set", "*Beam Section, material=M, section=RECT\n1, 2\n0, 1, 0\n", 1,
       "keyword= BEAMSECTION, parameter= ELSET", 0},
      {"beam without section", "*Beam Section, elset=BEAM, material=M\n1, 2\n0, 1, 0\n", 1,
       "keyword= BEAMSECTION, parameter= SECTION", 0},
      {"beam without material", "*Beam Section, elset=BEAM, section=RECT\n1, 2\n0, 1, 0\n", 1,
       "keyword= BEAMSECTION, parameter= MATERIAL", 0},
      {"general without set", "*Beam General Section\n1, 2\n0, 1, 0\n", 1,
       "keyword= BEAMGENERALSECTION, parameter= ELSET", 0},
      {"centroid without line",
       "*Beam Section, elset=BEAM, material=M, section=CIRC\n1.\n0, 1, 0\n*Centroid\n*Step\n", 8,
       "Data line missing, keyword= CENTROID", 1},
  };
  for (const Row& r : rows) {
    AbaPropDeck d;
    kittest::ErrorRecorder errors;
    EXPECT_EQ(d.Open(std::string(kAbaPropKinds) + r.cards), r.code) << r.what;
    EXPECT_NE(AbaPropErrors(errors).find(r.message), std::string::npos)
        << r.what << AbaPropErrors(errors);
    // The library can still be read after a failed open. Only the deck's destruction, at the end
    // of the loop body, ends it.
    EXPECT_EQ(d.lib()->numeprop, r.props) << r.what;
  }
}

// The beam direction element 3 (the B31 of kAbaPropKinds) carries and its
// element system.
std::string AbaPropBeamDirection(AbaPropDeck& d)
{
  // Reads the vector stored for model element 3, followed by its association 4, for example "0 1 0
  // system -4". With no entry under 28 at all the answer is "none", which keeps "no directions
  // stored" apart from a zero vector.
  void* found = nullptr;
  vsy_HashTableLookup(d.lib()->elemstates, 28, &found);
  if (!found) return "none";
  double v[3] = {0, 0, 0};
  vis_ElemDatDatadv(static_cast<vis_ElemDat*>(found), 3, 0, v);
  return AbaPropVec(v, 3) + " system " + std::to_string(d.Assoc(4, 3));
}

// The tail of value 82. One end of a profile has 20 numbers; rows write the first three and append
// these 17 zeros. The leading blank belongs to the text.
const char* const kAbaPropZeros17 = " 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0";

// Each row checks the stored profile, the beam direction, the material used and the log, since a
// section card feeds all four. An unknown profile, an unknown set or too few lines leave the
// element untouched and only add to the log, so these rows still open with 0.
TEST(AbaFilSection, BeamSectionsStoreProfilesConstantsAndDirections)
{
  struct Row {
    const char* what;
    const char* cards;
    // A std::string and not a pointer, because several rows join their text with kAbaPropZeros17
    // and the result needs an owner.
    std::string prop;       // property 1
    const char* direction;  // of element 3
    const char* material;   // of the property
    const char* log;
  } rows[] = {
      {"rect",
       "*Beam Section, elset=BEAM, material=M, section=RECT, poisson=0.3\n0.1, 0.2\n0, 1, 0\n",
       std::string("class 4 id 1 'BEAMSECTION ELSET_BEAM' 0=1 81=8 82=0.1 0.2 0") + kAbaPropZeros17,
       "0 1 0 system -4", "type 0 1=1 2=0.3", ""},
      {"direction of two items",
       "*Beam Section, elset=BEAM, material=M, section=CIRC, poisson=.3\n"
       "0.5\n1, 0\n",
       std::string("class 4 id 1 'BEAMSECTION ELSET_BEAM' 0=1 81=5 82=0.5 0 0") + kAbaPropZeros17,
       "1 0 -1 system -4", "type 0 1=1 2=0.3", ""},
      {"I drops item 1",
       "*Beam Section, elset=BEAM, material=M, section=I, poisson=.3\n"
       "9, 1, 2, 3, 4, 5, 6\n0, 0, -1\n",
       "class 4 id 1 'BEAMSECTION ELSET_BEAM' 0=1 81=4 82=2 3 1 4 5 6 0 0 0 0 0 0 0 0 0 0 0 0 0 0",
       "0 0 -1 system -4", "type 0 1=1 2=0.3", ""},
      {"box",
       "*Beam Section, elset=BEAM, material=M, section=BOX, poisson=.3\n"
       "1, 2, 3, 4, 5, 6\n0, 0, -1\n",
       "class 4 id 1 'BEAMSECTION ELSET_BEAM' 0=1 81=2 82=1 2 6 4 5 3 0 0 0 0 0 0 0 0 0 0 0 0 0 0",
       "0 0 -1 system -4", "type 0 1=1 2=0.3", ""},
      {"trapezoid abbreviated",
       "*Beam Section, elset=BEAM, material=M, section=TRAP, poisson=.3\n"
       "1, 2, 3, 4\n0, 0, -1\n",
       "class 4 id 1 'BEAMSECTION ELSET_BEAM' 0=1 81=9 82=1 3 2 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0",
       "0 0 -1 system -4", "type 0 1=1 2=0.3", ""},
      {"arbitrary",
       "*Beam Section, elset=BEAM, material=M, section=ARBITRARY, poisson=.3\n"
       "2, 0, 0, 1, 0, 0.1\n1, 1, 0.2\n",
       "class 4 id 1 'BEAMSECTION ELSET_BEAM' 0=1 81=23 118=2 119=0.1 0.2 120=0 0 1 0 1 1",
       "0 0 -1 system -4", "type 0 1=1 2=0.3", ""},
      {"arbitrary missing segment line",
       "*Beam Section, elset=BEAM, material=M, section=ARB, "
       "poisson=.3\n3, 0, 0, 1, 0, 0.1\n1, 1, 0.2\n*Step\n",
       "class 4 id 1 'BEAMSECTION ELSET_BEAM' 0=1 81=23 118=3 119=0.1 0.2 0 120=0 0 1 0 1 1 0 0",
       "0 0 -1 system -4", "type 0 1=1 2=0.3", ""},
      {"arbitrary too large",
       "*Beam Section, elset=BEAM, material=M, section=ARBITRARY\n"
       "500, 0, 0, 1, 0, 0.1\n",
       "none", "none", "none", "-8"},
      {"no profile", "*Beam Section, elset=BEAM, material=M, section=ZED\n1.\n0,1,0\n", "none",
       "none", "none", "-7"},
      {"set not found", "*Beam Section, elset=NONE, material=M, section=RECT\n1, 2\n0,1,0\n",
       "none", "none", "none", "-7"},
      // The direction line is optional: n1 then (0, 0, -1).
      {"no direction line", "*Beam Section, elset=BEAM, material=M, section=RECT\n1, 2\n",
       "class 4 id 1 'BEAMSECTION ELSET_BEAM' 0=2 81=8 82=1 2 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0",
       "0 0 -1 system -4", "type 0 1=1 2=0", ""},
      {"general",
       "*Beam General Section, elset=BEAM, section=GENERAL\n1, 2, 0, 3, 4, 0, 5\n"
       "0, 0, -1\n200000, 80000, 1.2e-5\n",
       "class 4 id 1 'BEAMGENERALSECTION ELSET_BEAM' 0=2 14=1 15=2 16=3 17=0 18=4 19=1 20=1 25=5 "
       "81=0",
       "0 0 -1 system -4", "type 0 0=0 1=200000 2=0.25 4=1.2e-05", ""},
      {"general by default, G 0, density",
       "*Beam General Section, elset=BEAM, density=7800\n"
       "1, 2, 0, 3, 4\n0, 1, 0\n100, 0, 0\n",
       "class 4 id 1 'BEAMGENERALSECTION ELSET_BEAM' 0=2 14=1 15=2 16=3 17=0 18=4 19=1 20=1 81=0",
       "0 1 0 system -4", "type 0 0=7800 1=100 2=0 4=0", ""},
      {"general deck ends before the material line",
       "*Beam General Section, elset=BEAM\n1, 2, 0, 3, 4\n0, 1, 0\n",
       "class 4 id 1 'BEAMGENERALSECTION ELSET_BEAM' 0=2 14=1 15=2 16=3 17=0 18=4 19=1 20=1 81=0",
       "0 1 0 system -4", "type 0 0=0 1=0 2=0 4=0", ""},
      {"general profile, tapered: the second line replaces the first",
       "*Beam General Section, elset=BEAM, section=RECT, taper\n1, 2\n3, 4\n0, 1, 0\n1, 1, 0\n",
       std::string("class 4 id 1 'BEAMGENERALSECTION ELSET_BEAM' 0=2 81=8 82=3 4 0") +
           kAbaPropZeros17,
       "0 1 0 system -4", "type 0 0=0 1=1 2=-0.5 4=0", ""},
      {"general of one line", "*Beam General Section, elset=BEAM\n1, 2, 0, 3\n", "none", "none",
       "none", "-8"},
      {"general with no profile", "*Beam General Section, elset=BEAM, section=ZED\n1\n0,1,0\n",
       "none", "none", "none", "-7"},
      {"sub-options in either order",
       "*Beam Section, elset=BEAM, material=M, section=CIRC, poisson=.3\n1.\n0, 1, 0\n"
       "*Centroid\n1, 2\n*Shear Center\n0.1, 0.2\n",
       std::string(
           "class 4 id 1 'BEAMSECTION ELSET_BEAM' 0=1 21=1.1 22=2.2 23=1 24=2 81=5 82=1 0 0") +
           kAbaPropZeros17,
       "0 1 0 system -4", "type 0 1=1 2=0.3", ""},
      {"sub-options in the other order",
       "*Beam Section, elset=BEAM, material=M, section=CIRC, poisson=.3\n1.\n0, 1, 0\n"
       "*Shear Center, x=1\n0.1, 0.2\n*Centroid\n1, 2\n",
       std::string(
           "class 4 id 1 'BEAMSECTION ELSET_BEAM' 0=1 21=1.1 22=2.2 23=1 24=2 81=5 82=1 0 0") +
           kAbaPropZeros17,
       "0 1 0 system -4", "type 0 1=1 2=0.3", "-6"},
      {"section points and shear stiffness",
       "*Beam Section, elset=BEAM, material=M, section=CIRC, poisson=.3\n1.\n0, 1, 0\n"
       "*Section Points\n1, 2, 3, 4, 0, 0\n5, 6\n7, 8\n*Transverse Shear Stiffness\n0, 5\n",
       std::string("class 4 id 1 'BEAMSECTION ELSET_BEAM' 0=1 19=5 20=5 30=1 2 31=3 4 32=5 6 "
                   "33=7 8 81=5 82=1 0 0") +
           kAbaPropZeros17,
       "0 1 0 system -4", "type 0 1=1 2=0.3", ""},
      {"section points of zeros",
       "*Beam Section, elset=BEAM, material=M, section=CIRC, poisson=.3\n1.\n0, 1, 0\n"
       "*Section Points\n0, 0\n5, 6\n",
       std::string("class 4 id 1 'BEAMSECTION ELSET_BEAM' 0=1 30=0 0 31=5 6 32=0 0 33=0 0 81=5 "
                   "82=1 0 0") +
           kAbaPropZeros17,
       "0 1 0 system -4", "type 0 1=1 2=0.3", ""},
      {"shear stiffness of a shell",
       "*Shell Section, elset=PLATE, material=M\n1.\n*Transverse Shear Stiffness\n3, 0, 7\n",
       "class 2 id 1 'SHELLSECTION ELSET_PLATE' 0=1 6=3 7=1 89=0 92=3 7 3 101=0", "none",
       "type 0 1=1 2=0.3", ""},
      {"sub-options without a current property",
       "*Solid Section, elset=SOLID, material=M\n*Centroid\n1, 2\n*Section Points\n1, 2\n",
       "class 1 id 1 'SOLIDSECTION ELSET_SOLID' 0=1", "none", "type 0 1=1 2=0.3", ""},
  };
  // The sub-options add to the beam property before them. A centroid of (1, 2) and a shear center
  // of (0.1, 0.2) give 23=1 24=2 and the sums 21=1.1 22=2.2, in either order of the keywords. Of
  // the transverse shear stiffnesses a zero takes the value of its partner: "0, 5" on a beam
  // stores 5 twice, and "3, 0, 7" on a shell stores 3 7 3.
  for (const Row& r : rows) {
    AbaPropDeck d;
    ASSERT_EQ(d.Open(std::string(kAbaPropKinds) + r.cards), 0) << r.what;
    vdm_ABAFil* p = d.lib();
    auto* prop = d.Keyed<vis_EProp>(p->eprops, 1);
    EXPECT_EQ(AbaPropEPropText(prop), r.prop) << r.what;
    EXPECT_EQ(AbaPropBeamDirection(d), r.direction) << r.what;
    // Value 0 of a property is its material id. It is 1 where POISSON equals the 0.3 of M, and 2
    // where POISSON is left out, because the beam then needs a copy with a ratio of 0. Following
    // the id, and not the name M, is what makes the copy visible.
    int mid = 0;
    if (prop) vis_EPropValueInteger(prop, 0, &mid);
    // A general section of its own constants E and G gets the ratio E / (2 G) - 1: 200000 and
    // 80000 give 0.25, and 1 and 1 give -0.5. A G of 0 gives 0 and avoids the division. Without a
    // property there is no material, and the text is "none".
    EXPECT_EQ(AbaPropMaterialText(prop ? d.Keyed<vis_MProp>(p->mprops, mid) : nullptr, p->tcurves),
              r.material)
        << r.what;
    EXPECT_EQ(d.Unrecognised(), r.log) << r.what;
  }
}

TEST(AbaFilSection, BeamSectionEndsAndTheirDataset)
{
  // A tapered general section keeps each end; a profile gives both ends
  // the same dimensions.
  AbaPropDeck d;
  ASSERT_EQ(d.Open(std::string(kAbaPropKinds) +
                   "*Beam General Section, elset=BEAM, taper\n1, 2, 0, 3, 4, 0, 5\n"
                   "6, 7, 8, 9, 10, 0, 0\n0, 1, 0\n"
                   "*Beam Section, elset=BEAM, material=M, section=PIPE\n0.5, 0.1\n1, 0, 0\n"),
            0);
  vdm_ABAFil* p = d.lib();
  auto* general = d.Keyed<vis_EProp>(p->eprops, 1);
  // Large enough for the biggest value read below, the 20 profile numbers at each of two ends.
  double v[40];
  // Expected value at the first and the second end. The items of a data line do not go to the
  // types in order: from "1, 2, 0, 3, 4, 0, 5" item 3 goes to type 17, item 4 to 16 and item 7 to
  // 25. The second line, "6, 7, 8, 9, 10, 0, 0", gives 8 for 17 and 9 for 16.
  const struct {
    int type;
    double a, b;
  } ends[] = {{14, 1, 6}, {15, 2, 7}, {16, 3, 9}, {17, 0, 8}, {18, 4, 10}, {25, 5, 0}};
  for (const auto& e : ends) {
    vis_EPropValueDouble(general, e.type, v);
    EXPECT_EQ(v[0], e.a) << e.type;
    EXPECT_EQ(v[1], e.b) << e.type;
  }
  vis_EPropValueDouble(d.Keyed<vis_EProp>(p->eprops, 2), 82, v);
  EXPECT_EQ(AbaPropVec(v, 40),
            std::string("0.5 0.1 0") + kAbaPropZeros17 + " 0.5 0.1 0" + kAbaPropZeros17);
  // The later section gives element 3 its direction; both mark it -4.
  EXPECT_EQ(AbaPropBeamDirection(d), "1 0 0 system -4");
  // Both sections name the set BEAM, so element 3 ends with the second property, although the
  // first one stays in the table.
  EXPECT_EQ(d.Assoc(2, 3), 2);
  EXPECT_EQ(p->has_elemsys, 1);
}

TEST(AbaFilSection, BeamPoissonLeavesTheNamedMaterialAlone)
{
  // A material shared by a solid and a beam: the beam's POISSON goes to a
  // copy, whether the material keywords come before or after the section.
  const std::string material = "*Material, name=S\n*Elastic\n210000, 0.3\n*Density\n7.8\n";
  const std::string sections =
      "*Solid Section, elset=SOLID, material=S\n"
      "*Beam Section, elset=BEAM, material=S, section=CIRC, poisson=0.25\n1.\n0, 1, 0\n"
      "*Beam Section, elset=BEAM, material=S, section=RECT\n1, 1\n0, 1, 0\n"
      "*Beam Section, elset=BEAM, material=S, section=CIRC, poisson=0.3\n1.\n0, 1, 0\n";
  // Both orders must give the same text. With the sections first, the ratio of S is not known when
  // a section is read, so whether POISSON differs from it can only be settled once the material is
  // complete.
  for (const std::string& deck : {material + sections, sections + material}) {
    AbaPropDeck d;
    ASSERT_EQ(d.Open(std::string(kAbaPropKinds) + deck), 0);
    vdm_ABAFil* p = d.lib();
    std::string text;
    for (int id = 1; id <= p->numeprop; ++id) {
      int mid = 0;
      vis_EPropValueInteger(d.Keyed<vis_EProp>(p->eprops, id), 0, &mid);
      vis_MProp* m = d.Keyed<vis_MProp>(p->mprops, mid);
      // The mark is set by comparing pointers, not values, so a copy that happened to hold the
      // same constants would still show as one. The copies carry the density and modulus of S and
      // differ in the ratio only: 0.25 as given, and 0 where POISSON is left out. The last beam
      // asks for 0.3, which S has, and uses S itself.
      text += AbaPropMaterialText(m, p->tcurves) +
              (m == d.Named<vis_MProp>(p->material_names, "S") ? " named\n" : "\n");
    }
    EXPECT_EQ(text,
              "type 0 0=7.8 1=210000 2=0.3 named\n"
              "type 0 0=7.8 1=210000 2=0.25\n"
              "type 0 0=7.8 1=210000 2=0\n"
              "type 0 0=7.8 1=210000 2=0.3 named\n")
        << deck;
    // M of the shared deck, S and the two copies.
    EXPECT_EQ(p->nummprop, 4) << deck;
  }
}

// The part's section asks for a ratio of 0.2, but M with 0.3 is defined only after the assembly.
// Both instances must still get the full constants with their own ratio, without M being changed.
TEST(AbaFilSection, BeamPoissonOfAPartFollowsEachInstance)
{
  AbaPropDeck d;
  ASSERT_EQ(d.Open("*Part, name=P\n*Node\n1, 0., 0., 0.\n2, 1., 0., 0.\n"
                   "*Element, type=B31, elset=B\n1, 1, 2\n"
                   "*Beam Section, elset=B, material=M, section=CIRC, poisson=0.2\n1.\n0, 0, 1\n"
                   "*End Part\n*Assembly, name=A\n"
                   "*Instance, name=I1, part=P\n*End Instance\n"
                   "*Instance, name=I2, part=P\n0., 0., 0.\n0., 0., 0., 0., 0., 1., 90.\n"
                   "*End Instance\n*End Assembly\n"
                   "*Material, name=M\n*Elastic\n2e5, 0.3\n"),
            0);
  vdm_ABAFil* p = d.lib();
  ASSERT_EQ(p->numeprop, 2);
  std::vector<int> mids;
  for (int id : {1, 2}) {
    int mid = 0;
    vis_EPropValueInteger(d.Keyed<vis_EProp>(p->eprops, id), 0, &mid);
    mids.push_back(mid);
    EXPECT_EQ(AbaPropMaterialText(d.Keyed<vis_MProp>(p->mprops, mid), p->tcurves),
              "type 0 1=200000 2=0.2");
  }
  // Two properties that need the same ratio of the same material share one copy, so the number of
  // instances does not multiply the materials.
  EXPECT_EQ(mids[0], mids[1]);
  EXPECT_EQ(AbaPropMaterialText(d.Named<vis_MProp>(p->material_names, "M"), p->tcurves),
            "type 0 1=200000 2=0.3");
  // The second instance turns its beam's direction with it.
  void* found = nullptr;
  vsy_HashTableLookup(p->elemstates, 28, &found);
  ASSERT_NE(found, nullptr);
  double v[3];
  vis_ElemDatDatadv(static_cast<vis_ElemDat*>(found), 2, 0, v);
  // The beam's direction lies along the axis of the turn, so a turn of 90 degrees about z leaves
  // it at (0, 0, 1).
  EXPECT_EQ(AbaPropVec(v, 3), "0 0 1");
  EXPECT_EQ(d.Assoc(4, 1), -4);
  EXPECT_EQ(d.Assoc(4, 2), -4);
}

// A user element of four nodes with ten degrees of freedom and its
// symmetric stiffness, used by element 1.
std::string AbaPropUserDeck()
{
  std::string deck =
      "*User Element, type=U1, nodes=4, linear\n1, 2\n3, 1, 2, 6\n"
      "*Matrix, type=STIFFNESS\n";
  // Writes the 55 values of a symmetric matrix for ten degrees of freedom, 10 * 11 / 2, as the
  // numbers 1 to 55, which makes a misplaced value easy to spot. A line takes eight of them; the
  // last line has seven and ends without a comma, since a comma there would add an item.
  for (int k = 1; k <= 55; ++k) deck += std::to_string(k) + (k % 8 == 0 || k == 55 ? "\n" : ", ");
  deck +=
      "*Node\n1, 0., 0., 0.\n2, 1., 0., 0.\n3, 1., 1., 0.\n4, 0., 1., 0.\n"
      "*Element, type=U1, elset=UE\n1, 1, 2, 3, 4\n";
  return deck;
}

// The user element type is found under its name like a built-in one, and its element gets a
// property without any section card. The row's node count is the 4 of NODES, and the class 15 of
// the row, the element and the property must agree.
TEST(AbaFilUserElement, TypesMasksAndMatrices)
{
  AbaPropDeck d;
  ASSERT_EQ(d.Open(AbaPropUserDeck()), 0);
  vdm_ABAFil* p = d.lib();
  int index = 0;
  const vdm_ABAElemType* row = nullptr;
  vdm_ABAFilFindElemType(p, "U1", &index, &row);
  EXPECT_EQ(index, 216);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->maxi, 4);
  EXPECT_EQ(row->elemclass, 15);
  EXPECT_EQ(p->numel, 1);
  EXPECT_EQ(d.Assoc(0, 1), 15);
  auto* prop = d.Keyed<vis_EProp>(p->eprops, 1);
  // Builds the text the matrix must read back as, in the order in which the deck wrote it.
  std::string stiffness;
  for (int k = 1; k <= 55; ++k) stiffness += (k > 1 ? " " : "") + std::to_string(k);
  // Masks: dofs 1 and 2 at nodes 1 and 2 (node 2 takes node 1's), 1, 2 and
  // 6 at node 3 and again at node 4.
  EXPECT_EQ(AbaPropEPropText(prop),
            "class 15 id 1 '' 83=4 85=3 3 35 35 122=7 123=7 125=" + stiffness);
  EXPECT_EQ(d.Unrecognised(), "");
}

// Input out of range is logged and skipped while the rest is kept. In "33, 2, 0" the 33 logs -8,
// the 0 is passed over without an entry, and 2 gives the mask 2. Positions 5 and 0 of a two-node
// element log one entry each.
TEST(AbaFilUserElement, MaskAndMatrixEdgeCases)
{
  // How much a matrix stores follows from its shape. Two nodes with one degree of freedom each
  // make a 2 by 2 matrix: unsymmetric that is 4 values, so 5 and 6 are dropped with a single -8,
  // and symmetric it is 3, so a lone 7 is filled up with zeros and nothing is logged.
  struct Row {
    const char* what;
    const char* cards;
    const char* prop;
    const char* log;
  } rows[] = {
      {"without LINEAR", "*User Element, type=U1, nodes=2\n1, 2\n", "none", ""},
      {"dof outside 1 to 32", "*User Element, type=U1, nodes=2, linear\n33, 2, 0\n",
       "class 15 id 1 '' 83=2 85=2 2 122=7 123=7", "-8"},
      {"position outside the nodes", "*User Element, type=U1, nodes=2, linear\n1\n5, 3\n0, 3\n",
       "class 15 id 1 '' 83=2 85=1 1 122=7 123=7", "-8 -8"},
      {"unsymmetric mass, values beyond the storage",
       "*User Element, type=U1, nodes=2, linear, unsymm\n1\n*Matrix\n1, 2, 3, 4, 5, 6\n",
       "class 15 id 1 '' 83=2 85=1 1 122=8 123=8 124=1 2 3 4", "-8"},
      {"fewer values than the storage",
       "*User Element, type=U1, nodes=2, linear\n1\n*Matrix, type=STIFFNESS\n7\n",
       "class 15 id 1 '' 83=2 85=1 1 122=7 123=7 125=7 0 0", ""},
      {"matrix without a user element", "*Matrix, type=STIFFNESS\n1, 2\n", "none", "-5"},
      {"nodes out of range", "*User Element, type=U1, nodes=0, linear\n1\n", "none", "-7"},
  };
  for (const Row& r : rows) {
    AbaPropDeck d;
    // The cards go in front of the mesh here, unlike in the other tables.
    ASSERT_EQ(d.Open(std::string(r.cards) + kAbaPropMesh), 0) << r.what;
    EXPECT_EQ(AbaPropEPropText(d.Keyed<vis_EProp>(d.lib()->eprops, 1)), r.prop) << r.what;
    EXPECT_EQ(d.Unrecognised(), r.log) << r.what;
  }
  AbaPropDeck d;
  kittest::ErrorRecorder errors;
  // Leaving NODES out ends the open, while NODES=0 in the table above only logs -7.
  EXPECT_EQ(d.Open(std::string("*User Element, type=U1, linear\n1\n") + kAbaPropMesh), 1);
  EXPECT_NE(AbaPropErrors(errors).find("keyword= USERELEMENT, parameter= NODES"),
            std::string::npos);
}

TEST(AbaFilElementData, NodalThicknessIsTheElementNodeThickness)
{
  AbaPropDeck d;
  ASSERT_EQ(d.Open(std::string(kAbaPropMesh) +
                   "*Nodal Thickness\n9, 9.\n*Nodal Thickness\nN1, 0.5\n3, 0.7\n4, 0.8\n99, 1.\n"),
            0);
  // The later keyword discards the earlier; node 99 does not exist.
  EXPECT_EQ(d.Unrecognised(), "-8 -8");
  EXPECT_EQ(d.lib()->has_thickness, 1);
  const int ds = d.d.Find("THICKNESS.EL");
  ASSERT_GE(ds, 0);
  // Two elements of four nodes give eight values. The -1 shows any place the read does not fill,
  // because a node without a thickness reads 0.
  std::vector<double> t(8, -1.0);
  vdm_DataFunReadDataset(d.d.df, ds, t.data());
  // Element 1 on nodes 1 2 3 4, element 2 on 2 5 6 3.
  EXPECT_EQ(AbaPropVec(t.data(), 8), "0.5 0.5 0.7 0.8 0.5 0 0 0.7");

  AbaPropDeck none;
  // The unknown set ends the reading of this keyword: node 5 on the next line has a valid
  // thickness, yet no dataset appears.
  ASSERT_EQ(none.Open(std::string(kAbaPropMesh) + "*Nodal Thickness\nNOSET, 1.\n5, 2.\n"), 0);
  EXPECT_EQ(none.d.Find("THICKNESS.EL"), -1);
  AbaPropDeck skipped;
  ASSERT_EQ(skipped.Open(std::string(kAbaPropMesh) + "*Nodal Thickness, generate\n1, 2, 1.\n"), 0);
  EXPECT_EQ(skipped.d.Find("THICKNESS.EL"), -1);
}

// A beam's direction is the given normal crossed with the axis of the beam: (0, 0, 1) cross (1, 0,
// 0) is (0, 1, 0). Nodes 2 and 3 lie at the same place, so element 8 has no axis and gets a zero
// vector, but it is still marked -4 because the normal was applied to it.
TEST(AbaFilElementData, NormalsAndReleasesOfBeams)
{
  const char* const beams =
      "*Node\n1, 0., 0., 0.\n2, 1., 0., 0.\n3, 1., 0., 0.\n4, 0., 1., 0.\n"
      "*Element, type=B31, elset=BEAMS\n7, 1, 2\n8, 2, 3\n"
      "*Element, type=S3, elset=SH\n9, 1, 2, 4\n";
  // In the release masks M1, M2 and T are bits 3, 4 and 5 at end S1 and bits 9, 10 and 11 at end
  // S2. Lines for the same element are joined: element 7 gets M1 and T at S2 and then ALLM, all
  // three bits, at S1, so the T that BEAMS adds there changes nothing. XYZ adds no bit, and M2X
  // counts as M2.
  struct Row {
    const char* what;
    const char* cards;
    const char* directions;  // of elements 7, 8 and 9, with their systems
    int release7, release8;
  } rows[] = {
      {"normal of a beam", "*Normal, type=element\n7, 1, 0, 0, 1\n",
       "0 1 0 (-4) 0 0 0 (-3) 0 0 0 (-3)", 0, 0},
      {"coinciding nodes give a zero vector", "*Normal, type=element\nBEAMS, 1, 0, 0, 1\n",
       "0 1 0 (-4) 0 0 0 (-4) 0 0 0 (-3)", 0, 0},
      {"shells are passed over", "*Normal, type=element\n9, 1, 0, 0, 1\n",
       "0 0 0 (-3) 0 0 0 (-3) 0 0 0 (-3)", 0, 0},
      {"releases add up", "*Release\n7, S2, M1-T\n7, S1, ALLM\nBEAMS, S1, T\n8, S2, XYZ\n", "none",
       (1 << 9) | (1 << 11) | (7 << 3), 1 << 5},
      {"release codes by their first letters", "*Release\n7, S1, M2X\n8, S2, M1-M2\n", "none",
       1 << 4, (1 << 9) | (1 << 10)},
  };
  for (const Row& r : rows) {
    AbaPropDeck d;
    ASSERT_EQ(d.Open(std::string(beams) + r.cards), 0) << r.what;
    void* found = nullptr;
    vsy_HashTableLookup(d.lib()->elemstates, 28, &found);
    std::string dirs = found ? "" : "none";
    // Runs over the model indices 1 to 3, which are the deck's elements 7, 8 and 9. Without stored
    // vectors the loop does not run and the text stays "none".
    for (int e = 1; found && e <= 3; ++e) {
      double v[3] = {0, 0, 0};
      vis_ElemDatDatadv(static_cast<vis_ElemDat*>(found), e, 0, v);
      dirs += (e > 1 ? " " : "") + AbaPropVec(v, 3) + " (" + std::to_string(d.Assoc(4, e)) + ")";
    }
    EXPECT_EQ(dirs, r.directions) << r.what;
    EXPECT_EQ(d.Assoc(41, 1), r.release7) << r.what;
    EXPECT_EQ(d.Assoc(41, 2), r.release8) << r.what;
  }
  AbaPropDeck d;
  ASSERT_EQ(d.Open(std::string(beams) + "*Normal, type=element\nNOSET, 1, 0, 0, 1\n"
                                        "*Normal, type=node\n1, 0, 0, 1\n*Normal\n1, 0, 0, 1\n"),
            0);
  // None of the three *Normal keywords ends the open; what cannot be used shows up in the log
  // only.
  EXPECT_EQ(d.Unrecognised(), "-7 -5");
}

// Here an orientation is given by positions among an element's own nodes, so one orientation
// yields a different vector for each element. For "4, 2" element 1 gets the way from its node 1 to
// its node 4, (0, 2, 0), and element 2 the way from node 2 to node 7, (0, 1, 0).
TEST(AbaFilSection, OrientationsByLocalNodesGiveElementDirections)
{
  // Element 1 has a long second side, so the direction to its fourth node
  // shows it is kept as it is, not made a unit vector.
  const std::string mesh =
      "*Node\n1, 0., 0., 0.\n2, 1., 0., 0.\n3, 1., 2., 0.\n4, 0., 2., 0.\n"
      "5, 2., 0., 0.\n6, 2., 1., 0.\n7, 1., 1., 0.\n"
      "*Element, type=S4, elset=PLATE\n1, 1, 2, 3, 4\n2, 2, 5, 6, 7\n"
      "*Element, type=T3D2, elset=BAR\n3, 1, 2\n"
      "*Elset, elset=ALL\nPLATE, BAR\n"
      "*Material, name=M\n*Elastic\n1., .3\n";
  // The plain first edge needs no vectors and is stored as the code -9; the other usable cases
  // store -4 and a vector for each element. A turn about x leaves the first edge at (1, 0, 0) but
  // still takes the second way. If no element has the position asked for, as with position 9, the
  // id of the orientation itself, 1, is stored.
  struct Row {
    const char* what;
    const char* orientation;
    const char* set;
    int code;
    const char* vectors;  // of elements 1, 2 and 3 as the dataset gives them
  } rows[] = {
      // The direction runs from an element's first node to its node a
      // (item 1), with node b (item 2) in the plane of the turn.
      {"first edge", "2, 4\n", "PLATE", -9, "none"},
      {"fourth node", "4, 2\n", "PLATE", -4, "0 2 0 | 0 1 0 | 0 0 0"},
      {"turned about z", "2, 4\n3, 90.\n", "PLATE", -4, "0 1 0 | 0 1 0 | 0 0 0"},
      {"turned about y", "2, 4\n2, 90.\n", "PLATE", -4, "0 0 -1 | 0 0 -1 | 0 0 0"},
      {"turned about x", "2, 4\n1, 90.\n", "PLATE", -4, "1 0 0 | 1 0 0 | 0 0 0"},
      // The bar has two nodes: position 4 names none of them, so it gets
      // no direction and the code stays the plates'.
      {"beyond the nodes", "4, 2\n", "ALL", -4, "0 2 0 | 0 1 0 | 0 0 0"},
      {"beyond every element", "2, 9\n", "PLATE", 1, "none"},
  };
  for (const Row& r : rows) {
    AbaPropDeck d;
    ASSERT_EQ(d.Open(mesh + "*Orientation, name=LN, definition=OFFSET TO NODES\n" + r.orientation +
                     "*Shell Section, elset=" + r.set + ", material=M, orientation=LN\n1.\n"),
              0)
        << r.what;
    // The code is kept in three places, associations 13 and 4 and value 5 of the property, and
    // they have to agree.
    EXPECT_EQ(d.Assoc(13, 1), r.code) << r.what;
    EXPECT_EQ(d.Assoc(4, 1), r.code) << r.what;
    int value5 = 0;
    vis_EPropValueInteger(d.Keyed<vis_EProp>(d.lib()->eprops, 1), 5, &value5);
    EXPECT_EQ(value5, r.code) << r.what;
    const int idst = d.d.Find("EMT.VEC.E");
    std::string vectors = "none";
    if (idst >= 0) {
      // Three floats for each of the three elements, unlike the thickness dataset, which is read
      // as doubles. The -1 shows entries that were not written.
      std::vector<float> v(9, -1.0f);
      vdm_DataFunReadDataset(d.d.df, idst, v.data());
      vectors.clear();
      for (int e = 0; e < 3; ++e) {
        const double x[3] = {v[size_t(3 * e)], v[size_t(3 * e + 1)], v[size_t(3 * e + 2)]};
        vectors += (e ? " | " : "") + AbaPropVec(x, 3);
      }
    }
    EXPECT_EQ(vectors, r.vectors) << r.what;
  }
}

// The result is the position in the list counted from 1, and 0 means no match. A value matches if
// it is the beginning of exactly one entry: "CA" finds CARTESIAN, while "C" fits both entries of
// kTwo and gives 0. "RX" begins no entry, "NODES" is longer than NODE, and an empty value gives 0
// although it begins them all.
TEST(AbaFilMaterial, MatchValueTakesUnambiguousAbbreviations)
{
  static const char* const kSystems[] = {"RECTANGULAR", "CYLINDRICAL", "SPHERICAL", "ZRECTANGULAR"};
  static const char* const kTwo[] = {"CYLINDRICAL", "CARTESIAN"};
  static const char* const kWhole[] = {"ELEMENT", "NODE"};
  struct Row {
    const char* value;
    const char* const* listed;
    int count, letters, index;
  } rows[] = {
      {"RECTANGULAR", kSystems, 4, 2, 1},
      {"RE", kSystems, 4, 2, 1},
      {"RX", kSystems, 4, 2, 0},
      {"R", kSystems, 4, 2, 1},
      {"Z", kSystems, 4, 2, 4},
      {"SPH", kSystems, 4, 2, 3},
      {"", kSystems, 4, 2, 0},
      {"C", kTwo, 2, 2, 0},
      {"CA", kTwo, 2, 2, 2},
      {"NODE", kWhole, 2, 0, 2},
      {"NODES", kWhole, 2, 0, 0},
      {"EL", kWhole, 2, 0, 1},
  };
  for (const Row& r : rows)
    EXPECT_EQ(vdm_ABAFilMatchValue(r.value, r.listed, r.count, r.letters), r.index) << r.value;
}

// The material and section of each real deck, read back through the
// library's material and property datasets as a caller loads them.
TEST(AbaFilReal, RealDecksGiveTheirMaterialsAndSections)
{
  struct Row {
    const char* file;
    const char* material;
    const char* prop;
  } rows[] = {
      {"quad_CPE4.inp", "type 0 1=100000 2=0.25",
       "class 1 id 1 'SOLIDSECTION ELSET_SET-TEST_PART' 0=1 7=0.1"},
      {"quad_CPE4H.inp", "type 0 1=100000 2=0.25",
       "class 1 id 1 'SOLIDSECTION ELSET_SET-TEST_PART' 0=1 7=0.1"},
      {"quad_CPS4R.inp", "type 0 1=100000 2=0.25",
       "class 1 id 1 'SOLIDSECTION ELSET_SET-TEST_PART' 0=1 7=0.1"},
      {"tri_CPS3.inp", "type 0 1=100000 2=0.25",
       "class 1 id 1 'SOLIDSECTION ELSET_SET-TEST_PART' 0=1 7=0.1"},
      {"test_bracket.inp", "type 0 1=1e+07 2=0.3",
       "class 1 id 1 'SOLIDSECTION ELSET_BRACKET_TEST' 0=1"},
      {"in.inp", "type 0 1=1e+07 2=0.3",
       "class 2 id 1 'SHELLSECTION ELSET_PLATE' 0=1 5=1 6=3 7=0.05 89=0 101=0"},
      {"pload4_chexa20.inp", "type 0 0=7.8e-09 1=210000 2=0.28 4=1.1e-05 6=20 19=14 20=4.4e+08",
       "class 1 id 1 'SOLIDSECTION ELSET_INTERNAL_SELECTION-1_SOLID_SECTION-1' 0=1"},
      {"force_cquad4.inp", "type 0 0=7.8e-09 1=210000 2=0.28 4=1.1e-05 6=20 19=14 20=4.4e+08",
       "class 2 id 1 'SHELLSECTION ELSET_INTERNAL_SELECTION-1_SHELL_SECTION-1' 0=1 6=3 7=1 89=0 "
       "101=0"},
  };
  for (const Row& r : rows) {
    const std::string path = kittest::AbaRealDeck(r.file);
    // The first deck that is not there skips the rest of the test, so a machine without the decks
    // reports a skip and not a failure.
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "no real decks at " << path;
    AbaDeck d;
    ASSERT_EQ(d.Open(path), 0) << r.file;
    vdm_Library* library = nullptr;
    vdm_ABAFilGetLibrary(d.lib, &library);
    int index = 0, found = 0;
    vsy_HashTable* mback = vsy_HashTableBegin();
    // Gives the index of the dataset and says whether there is one. The loader needs that index,
    // and the same variable is then reused for the element properties.
    vdm_LibraryFindMProp(library, &index, &found);
    ASSERT_TRUE(found) << r.file;
    EXPECT_EQ(vdm_DataFunLoadMProp(d.df, library, mback, index), 0) << r.file;
    void* m = nullptr;
    vsy_HashTableLookup(mback, 1, &m);
    // No curve table is passed, so the materials in the rows have to consist of plain values.
    EXPECT_EQ(AbaPropMaterialText(static_cast<vis_MProp*>(m), nullptr), r.material) << r.file;
    vsy_HashTable* eback = vsy_HashTableBegin();
    vdm_LibraryFindEProp(library, &index, &found);
    ASSERT_TRUE(found) << r.file;
    EXPECT_EQ(vdm_DataFunLoadEProp(d.df, library, eback, index), 0) << r.file;
    void* e = nullptr;
    vsy_HashTableLookup(eback, 1, &e);
    EXPECT_EQ(AbaPropEPropText(static_cast<vis_EProp*>(e)), r.prop) << r.file;
    // The loaded objects belong to the test. They are ended one by one before the tables that hold
    // the only pointers to them.
    vsy_HashTableForEach(mback, [](void* x) { vis_MPropEnd(static_cast<vis_MProp*>(x)); });
    vsy_HashTableForEach(eback, [](void* x) { vis_EPropEnd(static_cast<vis_EProp*>(x)); });
    // A section inside an instance names the elements' part once by the
    // instance: the set's scoped prefix is not repeated.
    if (std::string(r.file).find("_CP") != std::string::npos) {
      char part[96] = "";
      vis_ConnectPartName(d.lib->connect, 1, part);
      EXPECT_STREQ(part, "SOLIDSECTION TEST_INSTANCE.SET-TEST_PART") << r.file;
    }
    vsy_HashTableEnd(mback);
    vsy_HashTableEnd(eback);
  }
}

// A part with an orientation, a section and its material placed twice.
const char* const kAbaPropPartTwice =
    "*Part, name=P\n"
    "*Node\n1, 0., 0., 0.\n2, 1., 0., 0.\n3, 1., 1., 0.\n4, 0., 1., 0.\n"
    "*Element, type=S4, elset=S\n7, 1, 2, 3, 4\n"
    "*Nset, nset=N\n1, 2\n"
    "*Orientation, name=OR\n1,0,0, 0,1,0, 1,1,0\n"
    "*Transform, nset=N\n0,1,0, -1,0,0\n"
    "*Shell Section, elset=S, material=M, orientation=OR\n0.5\n"
    "*End Part\n"
    "*Assembly, name=A\n"
    "*Instance, name=I1, part=P\n10., 0., 0.\n*End Instance\n"
    "*Instance, name=I2, part=P\n0., 0., 0.\n0., 0., 0., 0., 0., 1., 90.\n*End Instance\n"
    "*End Assembly\n"
    "*Material, name=M\n*Elastic\n2e5, 0.3\n";

// A part is placed twice, and what depends on its position is made twice: the property, the
// orientation and the transform. The material does not depend on it and stays single, even though
// it is defined after the assembly.
TEST(AbaFilSection, EveryInstanceGetsItsOwnPropertyAndSharesTheMaterial)
{
  AbaPropDeck d;
  ASSERT_EQ(d.Open(kAbaPropPartTwice), 0);
  vdm_ABAFil* p = d.lib();
  EXPECT_EQ(p->numeprop, 2);
  EXPECT_EQ(p->nummprop, 1);
  EXPECT_EQ(AbaPropMaterialText(d.Named<vis_MProp>(p->material_names, "M"), p->tcurves),
            "type 0 1=200000 2=0.3");
  std::string props;
  for (int id : {1, 2}) props += AbaPropEPropText(d.Keyed<vis_EProp>(p->eprops, id)) + "\n";
  // Each copy takes the model's part name of its id.
  EXPECT_EQ(props,
            "class 2 id 1 'I1.S' 0=1 5=2 6=3 7=0.5 89=0 101=0\n"
            "class 2 id 2 'I2.S' 0=1 5=4 6=3 7=0.5 89=0 101=0\n");
  // The elements of each instance: property, material system and part id.
  for (int e : {1, 2}) {
    const int prop = d.Assoc(2, e);
    // In this deck part ids and property ids run in step, which is why the properties carry the
    // names I1.S and I2.S.
    EXPECT_EQ(d.Assoc(3, e), prop);
    int system = 0;
    vis_EPropValueInteger(d.Keyed<vis_EProp>(p->eprops, prop), 5, &system);
    EXPECT_EQ(d.Assoc(13, e), system);
    EXPECT_EQ(d.Assoc(4, e), system);
  }
  // The transform of the part's nodes and the orientation, placed with
  // each instance: I1 moved 10 in x, I2 turned 90 degrees about z.
  EXPECT_EQ(d.System(d.Keyed<vis_CoordSys>(p->csys, 1)),
            "type 1 origin 10 0 0 axes 0 1 0 -1 0 0 0 0 1");
  EXPECT_EQ(d.System(d.Keyed<vis_CoordSys>(p->csys, 2)),
            "type 1 origin 11 1 0 axes 0 -1 0 -1 0 0 0 0 -1");
  EXPECT_EQ(d.System(d.Keyed<vis_CoordSys>(p->csys, 3)),
            "type 1 origin 0 0 0 axes -1 0 0 0 -1 0 0 0 1");
  EXPECT_EQ(d.System(d.Keyed<vis_CoordSys>(p->csys, 4)),
            "type 1 origin -1 1 0 axes 1 0 0 0 -1 0 0 0 -1");
  // Nodes 1 to 4 belong to I1 and 5 to 8 to I2. The set N holds the first two nodes of the part,
  // so 1 and 2 carry system 1, 5 and 6 carry system 3, and the others none.
  for (int n = 1; n <= p->numnp; ++n)
    EXPECT_EQ(d.NodeAssoc(4, n), n <= 2 ? 1 : n <= 4 ? 0 : n <= 6 ? 3 : 0) << n;
  EXPECT_EQ(p->numcsys, 4);
}

// Layers refer to materials by id, and an id valid inside the part would be wrong in the model.
// The first layer is L1, with id 2 in the model, and the second is L2, with id 1, so the stored
// order 2, 1 shows that the ids were translated.
TEST(AbaFilSection, LayerMaterialsOfAPartAreTheModelsMaterials)
{
  AbaPropDeck d;
  ASSERT_EQ(d.Open("*Material, name=L2\n*Density\n2.\n"
                   "*Part, name=P\n"
                   "*Node\n1, 0., 0., 0.\n2, 1., 0., 0.\n3, 1., 1., 0.\n"
                   "*Element, type=S3, elset=S\n7, 1, 2, 3\n"
                   "*Shell Section, elset=S, composite\n1., 3, L1, 0.\n2., 3, L2, 45.\n"
                   "*End Part\n"
                   "*Assembly, name=A\n"
                   "*Instance, name=I1, part=P\n*End Instance\n"
                   "*Instance, name=I2, part=P\n*End Instance\n"
                   "*End Assembly\n"
                   "*Material, name=L1\n*Density\n1.\n"),
            0);
  vdm_ABAFil* p = d.lib();
  // L2 is the model's from the start; L1 comes in with the first
  // instance and is shared by the second.
  EXPECT_EQ(p->nummprop, 2);
  auto id = [&](const char* name) {
    int v = 0;
    if (auto* m = d.Named<vis_MProp>(p->material_names, name)) vis_MPropGetId(m, &v);
    return v;
  };
  EXPECT_EQ(id("L2"), 1);
  EXPECT_EQ(id("L1"), 2);
  // The density of L1 is written after the assembly and must reach the object that the layers
  // already refer to.
  EXPECT_EQ(AbaPropMaterialText(d.Named<vis_MProp>(p->material_names, "L1"), p->tcurves),
            "type 0 0=1");
  for (int prop : {1, 2}) {
    int layers[2] = {0, 0};
    vis_EPropValueInteger(d.Keyed<vis_EProp>(p->eprops, prop), 99, layers);
    EXPECT_EQ(layers[0], 2) << prop;
    EXPECT_EQ(layers[1], 1) << prop;
  }
}

// A curve is stored under its name and its kind, joined as "A-AMPLITUDE". Items are read as pairs
// of time and value across lines, and a last time without a value gets 0: "0, 0, 1, 1, 2" ends
// with the point 2: 0. A definition that is not supported logs -7 and leaves a curve with the
// single point 0: 1, whichever parameter comes first.
TEST(AbaFilMaterial, AmplitudesAreNamedTimeCurves)
{
  struct Row {
    const char* what;
    const char* cards;
    const char* points;  // of curve A: "t: v; ..."
    const char* log;
  } rows[] = {
      {"pairs", "*Amplitude, name=A\n0, 0, 1, 1, 2\n", "0: 0; 1: 1; 2: 0", ""},
      {"over lines", "*Amplitude, name=A\n0., 0., 1., 2.\n\n3., 4.\n", "0: 0; 1: 2; 3: 4", ""},
      {"smooth step", "*Amplitude, name=A, definition=SMOOTH STEP\n0, 0, 1, 1\n", "0: 1", "-7"},
      {"definition first", "*Amplitude, definition=PERIODIC, name=A\n0, 0, 1, 1\n", "0: 1", "-7"},
      {"tabular", "*Amplitude, name=A, definition=TABULAR, time=TOTAL TIME\n0, 5\n", "0: 5", "-6"},
      {"defined again", "*Amplitude, name=A\n0, 1\n*Amplitude, name=A\n2, 3\n", "2: 3", ""},
      {"no name", "*Amplitude\n0, 1\n", "none", ""},
  };
  for (const Row& r : rows) {
    AbaPropDeck d;
    ASSERT_EQ(d.Open(std::string(kAbaPropMesh) + "*Material, name=M\n*Density\n1., 10.\n2., 20.\n" +
                     r.cards),
              0)
        << r.what;
    vdm_ABAFil* p = d.lib();
    std::string points = "none";
    if (auto* curve = d.Named<vis_TCurve>(p->amplitude_names, "A-AMPLITUDE")) {
      int id = 0, npts = 0;
      vis_TCurveGetId(curve, &id);
      // The density table took curve 1.
      EXPECT_EQ(id, 2) << r.what;
      char name[96] = "";
      vis_TCurveGetName(curve, name);
      EXPECT_STREQ(name, "A") << r.what;
      vis_TCurveNumPoints(curve, &npts);
      points.clear();
      for (int k = 1; k <= npts; ++k) {
        double t = 0, v = 0;
        vis_TCurveIndepdv(curve, 1, &k, &t);
        vis_TCurveDepdv(curve, 1, &k, &v);
        points += (k > 1 ? "; " : "") + AbaPropNum(t) + ": " + AbaPropNum(v);
      }
      // Later references find the same curve.
      int again = 0;
      vis_TCurve* found = nullptr;
      // Takes the name and the kind separately and must return the very object found above. A
      // second curve would leave references pointing at different data.
      vdm_ABAFilFindTCurve(p, "A", "AMPLITUDE", &again, &found);
      EXPECT_EQ(found, curve) << r.what;
    }
    EXPECT_EQ(points, r.points) << r.what;
    EXPECT_EQ(d.Unrecognised(), r.log) << r.what;
  }
}

// Beam sections with every sub-option, a general section's own material
// and a copy of M for the POISSON of the second section.
const char* const kAbaPropBeams =
    "*Beam General Section, elset=BEAM, density=2.\n1, 2, 0, 3, 4, 0, 5\n0, 1, 0\n10, 4, 1e-5\n"
    "*Centroid\n1, 2\n*Shear Center\n0.1, 0.2\n*Transverse Shear Stiffness\n3, 4\n"
    "*Beam Section, elset=BEAM, material=M, section=ARBITRARY\n"
    "3, 0, 0, 1, 0, 0.1\n1, 1, 0.2\n0, 1, 0.3\n0, 0, 1\n"
    "*Section Points\n1, 2, 3, 4\n5, 6\n";

// Thickness, a normal and releases on the user element deck's nodes.
const char* const kAbaPropElemData =
    "*Element, type=B31, elset=B\n2, 1, 2\n"
    "*Nset, nset=ALL\n1, 2, 3, 4\n"
    "*Nodal Thickness\nALL, 0.5\n3, 0.7\n"
    "*Normal, type=element\nB, 1, 0, 0, 1\n"
    "*Release\n2, S1, ALLM\nB, S2, M1\n";

// The four decks between them cover placed parts, layered and tabular sections, beams with their
// sub-options, and a user element with thickness, normals and releases, so a cut can fall within
// any of these.
TEST(AbaFilSection, TruncatedCopiesFailCleanly)
{
  kittest::ExpectAbaCutsFailCleanly(kAbaPropPartTwice, 3, "parts");
  kittest::ExpectAbaCutsFailCleanly(std::string(kAbaPropKinds) +
                                        "*Solid Section, elset=SOLID, composite\n1.0, 2, M, L\n"
                                        "*Shell General Section, elset=PLATE\n1,0,1\n0\n0\n"
                                        "1,2\n2., 3., 20.\n1., 1., 40.\n"
                                        "*Material, name=T\n*Density\n1., 10.\n2., 20.\n"
                                        "*Expansion, type=ANISO\n1,2,3,4,5,6\n",
                                    7, "sections");
  kittest::ExpectAbaCutsFailCleanly(std::string(kAbaPropKinds) + kAbaPropBeams, 7, "beams");
  kittest::ExpectAbaCutsFailCleanly(AbaPropUserDeck() + kAbaPropElemData, 5, "element data");
}

TEST(AbaFilSection, EveryFailingAllocationLeavesNothingBehind)
{
  struct Row {
    std::string deck;
    // The counts expected when a deck is read in full. The second deck has the materials M and T.
    // The third has M, the general section's own material and the copy of M with a ratio of 0. The
    // user element deck has one property, made by the element type itself, and no material.
    int eprops, mprops;
  } rows[] = {
      {kAbaPropPartTwice, 2, 1},
      {std::string(kAbaPropKinds) +
           "*Orientation, name=LN, definition=OFFSET TO NODES\n2, 4\n3, 30.\n"
           "*Shell Section, elset=PLATE, composite, symmetric, orientation=LN\n1., 3, M, 0.\n"
           "*Shell General Section, elset=PLATE\n1,0,1\n0\n0\n1,2\n2., 3., 20.\n1., 1., 40.\n"
           "*Material, name=T\n*Density\n1., 10.\n2., 20.\n",
       2, 2},
      {std::string(kAbaPropKinds) + kAbaPropBeams, 2, 3},
      {AbaPropUserDeck() + kAbaPropElemData, 1, 0},
  };
  for (const Row& r : rows)
    kittest::ExpectAbaAllocationFailuresClean(r.deck, [&](AbaDeck& d, long failAt) {
      EXPECT_EQ(d.lib->numeprop, r.eprops) << failAt;
      EXPECT_EQ(d.lib->nummprop, r.mprops) << failAt;
    });
}

}  // namespace
