#include "NasDeckFixture.h"
#include "vdm/vdm_NASFil.h"
#include "vis/vis_Connect.h"
#include "vis/vis_EProp.h"
#include "vis/vis_IdTran.h"
#include "vsy/vsy_HashTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Grids 1 to 4 on the x axis, 5 and 6 off it as orientation nodes.
const std::string kNasElemGrids =
    "BEGIN BULK\n"
    "GRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\nGRID,3,,1.,1.,0.\n"
    "GRID,4,,0.,1.,0.\nGRID,5,,0.,5.,0.\nGRID,6,,0.,0.,6.\n";

struct NasElemOpened : NasDeck {
  explicit NasElemOpened(const std::string& cards)
  {
    EXPECT_EQ(Open(kNasElemGrids + cards + "ENDDATA\n"), 0) << cards;
  }
  // The element's orientation vector as the declared dataset gives it.
  std::vector<float> Orientation(int index)
  {
    const std::vector<float> v = Read<float>("ERS.VEC.E");
    if (v.size() < size_t(3 * index)) return {};
    return {v[size_t(3 * index - 3)], v[size_t(3 * index - 2)], v[size_t(3 * index - 1)]};
  }
  vis_EProp* Prop(int index)
  {
    void* data = nullptr;
    vsy_HashTableLookup(p->eprops, Assoc(2, index), &data);
    return static_cast<vis_EProp*>(data);
  }
};

// Bars, beams and bushes: the property id, the element system code (a
// vector keeps the code of the element's kind, -4), the orientation node, the orientation vector once the model is complete and
// the pin flags, with and without the BAROR and BEAMOR defaults.
TEST(NASFilElem, LineElementOrientationDefaultsAndPins)
{
  const struct {
    const char* what;
    std::string cards;
    int pid, cid, orientgid, pins;
    float v[3];
  } cases[] = {
      {"bar, blank property and no BAROR",
       NasCard("CBAR", {"7", "", "1", "2", "0.", "1.", "0."}),
       7,
       -4,
       0,
       0,
       {0, 1, 0}},
      {"bar oriented by node 5",
       NasCard("CBAR", {"7", "3", "1", "2", "5"}),
       3,
       -2,
       5,
       0,
       {0, 5, 0}},
      {"bar takes a BAROR vector componentwise",
       NasCard("BAROR", {"", "9", "", "", "0.", "0.", "1."}) +
           NasCard("CBAR", {"7", "", "1", "2", "", "1.", ""}),
       9,
       -4,
       0,
       0,
       {0, 1, 1}},
      {"bar takes a BAROR node, its own id as property",
       NasCard("BAROR", {"", "", "", "", "6"}) + NasCard("CBAR", {"7", "", "1", "2"}),
       7,
       -2,
       6,
       0,
       {0, 0, 6}},
      {"bar pin flags 12 and 456",
       NasCard("CBAR", {"7", "3", "1", "2", "0.", "0.", "1.", "", "12", "456"}),
       3,
       -4,
       0,
       3587,
       {0, 0, 1}},
      {"beam pin flags 123 and 456",
       NasCard("CBEAM", {"8", "3", "1", "2", "0.", "0.", "1.", "", "123", "456"}),
       3,
       -4,
       0,
       3591,
       {0, 0, 1}},
      {"beam node beats a BEAMOR vector",
       NasCard("BEAMOR", {"", "4", "", "", "1.", "0.", "0."}) +
           NasCard("CBEAM", {"8", "", "1", "2", "5"}),
       4,
       -2,
       5,
       0,
       {0, 5, 0}},
      {"beam after a BEAMOR without property takes its own id",
       NasCard("BEAMOR", {"", "", "", "", "1.", "0.", "0."}) +
           NasCard("CBEAM", {"8", "", "1", "2"}),
       8,
       -4,
       0,
       0,
       {1, 0, 0}},
      {"bar defaults do not reach beams",
       NasCard("BAROR", {"", "9", "", "", "6"}) + NasCard("CBEAM", {"8", "", "1", "2", "0.", "1."}),
       8,
       -4,
       0,
       0,
       {0, 1, 0}},
      {"bush by node, blank system",
       NasCard("CBUSH", {"9", "2", "1", "2", "5"}),
       2,
       -2,
       5,
       0,
       {0, 5, 0}},
      {"bush by vector, blank system",
       NasCard("CBUSH", {"9", "2", "1", "2", "0.", "0.", "1."}),
       2,
       -4,
       0,
       0,
       {0, 0, 1}},
      {"bush with its own system",
       NasCard("CBUSH", {"9", "2", "1", "2", "", "", "", "0"}),
       2,
       0,
       0,
       0,
       {0, 0, 0}},
      {"one-dimensional bush, blank system",
       NasCard("CBUSH1D", {"9", "2", "1", "2"}),
       2,
       -4,
       0,
       0,
       {0, 0, 0}},
  };
  for (const auto& c : cases) {
    NasElemOpened f(c.cards);
    ASSERT_EQ(f.p->frame.numelem, 1) << c.what;
    EXPECT_EQ(f.Assoc(2, 1), c.pid) << c.what;
    EXPECT_EQ(f.Assoc(4, 1), c.cid) << c.what;
    EXPECT_EQ(f.Assoc(30, 1), c.orientgid ? f.NodeIndex(c.orientgid) : 0) << c.what;
    EXPECT_EQ(f.Assoc(41, 1), c.pins) << c.what;
    EXPECT_EQ(f.Dataset("PINFLAGS.E") >= 0, c.pins != 0) << c.what;
    EXPECT_EQ(f.Dataset("ORIENT.E") >= 0, c.orientgid != 0) << c.what;
    if (c.v[0] || c.v[1] || c.v[2]) {
      const std::vector<float> v = f.Orientation(1);
      ASSERT_EQ(v.size(), 3u) << c.what;
      for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(v[size_t(k)], c.v[k]) << c.what << " " << k;
    }
  }
}

// CONM2: the products of inertia change sign; an offset with CID -1 is the
// offset point less the node's position and leaves the element in the basic
// system; an offset in a system is turned to global.
TEST(NASFilElem, ConcentratedMassInertiaAndOffsets)
{
  const struct {
    const char* what;
    std::string cards;
    int cid;
    double offset[3];
  } cases[] = {
      {"CID -1 from the node",
       NasCard("CONM2", {"1", "2", "-1", "2.", "1.", "2.", "3.", "", "11.", "21.", "22.", "31.",
                         "32.", "33."}),
       0,
       {0.0, 2.0, 3.0}},
      {"offset in the basic system",
       NasCard("CONM2", {"1", "2", "", "2.", "1.", "2.", "3.", "", "11.", "21.", "22.", "31.",
                         "32.", "33."}),
       0,
       {1.0, 2.0, 3.0}},
      // system 5 has its x axis along the global y axis
      {"offset in a rotated system",
       NasCard("CORD2R", {"5", "", "0.", "0.", "0.", "0.", "0.", "1.", "0.", "1.", "0."}) +
           NasCard("CONM2", {"1", "2", "5", "2.", "1.", "0.", "0.", "", "11.", "21.", "22.", "31.",
                             "32.", "33."}),
       5,
       {0.0, 1.0, 0.0}},
      // on grid 4 at (0, 1, 0) the cylinder's radial axis is global y and its
      // tangential axis global -x: the turn depends on where the mass sits
      {"offset in a cylindrical system at its node",
       NasCard("CORD2C", {"6", "", "0.", "0.", "0.", "0.", "0.", "1.", "1.", "0.", "0."}) +
           NasCard("CONM2", {"1", "4", "6", "2.", "1.", "2.", "3.", "", "11.", "21.", "22.", "31.",
                             "32.", "33."}),
       6,
       {-2.0, 1.0, 3.0}},
  };
  for (const auto& c : cases) {
    NasElemOpened f(c.cards + NasCard("PLOTEL", {"2", "1", "2"}));
    EXPECT_EQ(f.Assoc(4, 1), c.cid) << c.what;
    vis_EProp* prop = f.Prop(1);
    ASSERT_NE(prop, nullptr) << c.what;
    double mass[3] = {}, off[3] = {}, inertia[6] = {};
    vis_EPropValueDouble(prop, 51, mass);
    vis_EPropValueDouble(prop, 52, off);
    vis_EPropValueDouble(prop, 53, inertia);
    EXPECT_EQ(mass[0], 2.0) << c.what;
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(off[k], c.offset[k], 1e-12) << c.what << " " << k;
    const double want[6] = {11.0, 22.0, 33.0, -21.0, -32.0, -31.0};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(inertia[k], want[k]) << c.what << " " << k;
    EXPECT_GE(f.Dataset("PROP.T"), 0) << c.what;
  }
}

// Shells: corner thicknesses (a blank one takes T1), offsets, and the
// material orientation datasets only where a card gives one.
TEST(NASFilElem, ShellThicknessOffsetAndMaterialOrientation)
{
  const struct {
    const char* what;
    std::string card;
    double thickness, offset;
    bool offsets, matorient;
  } cases[] = {
      {"quadrilateral with T1 alone",
       NasCard("CQUAD4", {"1", "1", "1", "2", "3", "4", "", "", "", "", "0.1"}), 0.1, 0.0, false,
       false},
      {"quadrilateral offset",
       NasCard("CQUAD4",
               {"1", "1", "1", "2", "3", "4", "", "0.5", "", "", "0.2", "0.2", "0.2", "0.2"}),
       0.2, 0.5, true, false},
      {"triangle with system 0",
       NasCard("CTRIA3", {"1", "1", "1", "2", "3", "0", "", "", "", "", "0.3"}), 0.3, 0.0, false,
       true},
      {"triangle with an angle",
       NasCard("CTRIA3", {"1", "1", "1", "2", "3", "30.", "", "", "", "", "0.3"}), 0.3, 0.0, false,
       true},
      {"triangle without either",
       NasCard("CTRIA3", {"1", "1", "1", "2", "3", "", "", "", "", "", "0.3"}), 0.3, 0.0, false,
       false},
  };
  for (const auto& c : cases) {
    NasElemOpened f(c.card);
    const std::vector<double> t = f.Read<double>("THICKNESS.EL");
    ASSERT_FALSE(t.empty()) << c.what;
    for (double v : t) EXPECT_DOUBLE_EQ(v, c.thickness) << c.what;
    const std::vector<double> o = f.Read<double>("OFFSET.EL");
    EXPECT_EQ(!o.empty(), c.offsets) << c.what;
    for (double v : o) EXPECT_DOUBLE_EQ(v, c.offset) << c.what;
    EXPECT_EQ(f.Dataset("EMT.VEC.E") >= 0, c.matorient) << c.what;
  }
}

// Registration details: a linear hexahedron's technology, rods by torsion,
// planar kinds, and properties shared by scalar elements of equal values.
TEST(NASFilElem, RegistrationKindsAndCardProperties)
{
  std::string grids;
  for (int g = 11; g <= 30; ++g)
    grids += NasCard("GRID", {std::to_string(g), "", std::to_string(g % 3) + ".",
                              std::to_string((g / 3) % 3) + ".", std::to_string(g / 9) + "."});
  std::vector<std::string> hexa20 = {"1", "1"};
  for (int g = 11; g <= 30; ++g) hexa20.push_back(std::to_string(g));
  NasElemOpened f(grids +
                  NasCard("CHEXA", {"1", "1", "11", "12", "13", "14", "15", "16", "17", "18"}) +
                  NasCard("CHEXA", hexa20) + NasCard("CONROD", {"3", "1", "2", "1", "0.5"}) +
                  NasCard("CONROD", {"4", "1", "2", "1", "0.5", "0.1"}) +
                  NasCard("CELAS2", {"5", "100.", "1", "1", "2", "1"}) +
                  NasCard("CELAS2", {"6", "100.", "3", "1", "4", "1"}) +
                  NasCard("CELAS1", {"7", "", "1", "1", "2", "1"}) +
                  NasCard("CQUADX4", {"8", "2", "1", "2", "3", "4"}));
  ASSERT_EQ(f.p->frame.numelem, 8);
  EXPECT_EQ(f.Assoc(11, 1), 4);  // linear hexahedron
  EXPECT_EQ(f.Assoc(11, 2), 0);  // quadratic one
  EXPECT_EQ(f.Assoc(0, 3), 5);   // a rod without torsion is a truss
  EXPECT_EQ(f.Assoc(0, 4), 4);
  EXPECT_EQ(f.Assoc(11, 3), 1);
  EXPECT_NE(f.Prop(3), nullptr);
  // springs of equal values share one property; CELAS1 names its own id
  EXPECT_EQ(f.Assoc(2, 5), f.Assoc(2, 6));
  EXPECT_NE(f.Prop(5), nullptr);
  ASSERT_NE(f.Prop(7), nullptr);
  char name[96] = {};
  vis_EPropGetName(f.Prop(7), name);
  EXPECT_STREQ(name, "CELAS1 PID_7");
  EXPECT_EQ(f.Assoc(25, 8), 3);  // axisymmetric
  EXPECT_EQ(f.Params()[2], 2);
  EXPECT_GE(f.Dataset("ELEM.TWOD.E"), 0);
}

// Boundary surfaces number their cards apart: they keep their card ids
// unless one is an ordinary element's id, and then all of them are numbered
// on after the largest element id, in element order.
TEST(NASFilElem, IdlessElementsGetElementIds)
{
  const struct {
    const char* what;
    int first, second;  // the boundary cards' ids
    int want[2];
  } cases[] = {
      {"ids of their own", 31, 32, {31, 32}},
      {"ids the rods use", 1, 2, {8, 9}},
  };
  for (const auto& c : cases) {
    NasDeck f;
    ASSERT_EQ(f.ReadOnly(kNasElemGrids + NasCard("CROD", {"1", "1", "1", "2"}) +
                         NasCard("CROD", {"7", "1", "2", "3"})),
              0);
    for (int id : {c.first, c.second}) {
      int nodes[2] = {f.NodeIndex(1), f.NodeIndex(2)};
      ASSERT_GT(vdm_NASFil_AddElem(f.p, 37, id, 0, 0, 1, 2, 0, 0, nodes), 0);
    }
    vdm_NASFil_CompleteModel(f.p);
    EXPECT_EQ(f.p->numauxelem, 2) << c.what;
    for (int k = 0; k < 2; ++k) {
      int id = 0, card = 0;
      vis_IdTranGetId(f.p->elemids, 3 + k, &id);
      vis_IdTranGetId(f.p->auxelemids, 3 + k, &card);
      EXPECT_EQ(id, c.want[k]) << c.what << " " << k;
      EXPECT_EQ(card, k ? c.second : c.first) << c.what << " " << k;
    }
  }
}

// A fixed-form line: the name and its fields in columns of eight.
std::string NasElemFixed(const std::vector<std::string>& fields)
{
  std::string line;
  for (const std::string& f : fields) line += (f + std::string(8, ' ')).substr(0, 8);
  return line + "\n";
}

// A NODSRF comment announces an element of the slave node and its master
// part; the CGAP cards that follow complete it instead of making gaps, and
// a gap card after the group is a gap again.
TEST(NASFilElem, NodeOnSurfaceCommentsTakeTheirGapCards)
{
  const std::string grids = "GRID,7,,.5,0.,0.\nGRID,8,,1.,.5,0.\nGRID,9,,.5,1.,0.\n";
  auto gap = [](const std::string& eid, const std::string& ga, const std::string& gb) {
    return NasCard("CGAP", {eid, "40", ga, gb, "0.", "0.", "1."});
  };
  const struct {
    const char* what;
    std::string cards;
    int elements;            // elements the deck makes
    int shape, maxi;         // of the first element
    std::vector<int> nodes;  // its node grids in slot order
  } cases[] = {
      {"two masters",
       NasElemFixed({"$UGSPE", "NODSRF", "2", "0"}) + gap("11", "6", "1") + gap("12", "6", "2") +
           gap("13", "5", "3"),
       2,
       2,
       2,
       {1, 2, 6}},
      {"three masters",
       NasElemFixed({"$UGSPE", "NODSRF", "3", "0"}) + gap("11", "6", "1") + gap("12", "6", "2") +
           gap("13", "6", "3"),
       1,
       4,
       2,
       {1, 2, 3, 6}},
      {"four masters",
       NasElemFixed({"$UGSPE", "NODSRF", "4", "0"}) + gap("11", "6", "1") + gap("12", "6", "2") +
           gap("13", "6", "3") + gap("14", "6", "4"),
       1,
       5,
       2,
       {1, 2, 3, 4, 6}},
      // the kit holds these apex forms at linear order only: the deck opens
      // with the corners
      {"two masters and their mid-side node",
       grids + NasElemFixed({"$UGSPE", "NODSRF", "2", "1", "7"}) + gap("11", "6", "1") +
           gap("12", "6", "2"),
       1,
       2,
       2,
       {1, 2, 6}},
      {"three masters and their mid-side nodes",
       grids + NasElemFixed({"$UGSPE", "NODSRF", "3", "1", "7", "8", "9"}) + gap("11", "6", "1") +
           gap("12", "6", "2") + gap("13", "6", "3"),
       1,
       4,
       2,
       {1, 2, 3, 6}},
      {"five masters open no group",
       NasElemFixed({"$UGSPE", "NODSRF", "5", "0"}) + gap("11", "6", "1") + gap("12", "6", "2"),
       2,
       1,
       0,
       {6, 1}},
      {"a comment of another kind",
       NasElemFixed({"$UGSPE", "OTHER", "2", "0"}) + gap("11", "6", "1") + gap("12", "6", "2"),
       2,
       1,
       0,
       {6, 1}},
  };
  for (const auto& c : cases) {
    NasElemOpened f(c.cards);
    // (no PGAP card: the open warns of that alone)
    for (const NasReadReport& r : f.reports)
      EXPECT_EQ(r.message.rfind("Element 11 names property 40, which no card defines", 0), 0u)
          << c.what << ": " << r.message;
    ASSERT_EQ(f.p->frame.numelem, c.elements) << c.what;
    int shape = 0, maxi = 0, maxj = 0, maxk = 0;
    vis_ConnectTopology(f.p->connect, 1, &shape, &maxi, &maxj, &maxk);
    EXPECT_EQ(shape, c.shape) << c.what;
    EXPECT_EQ(maxi, c.maxi) << c.what;
    const bool surf = c.shape != 1;
    EXPECT_EQ(f.Assoc(8, 1), surf ? 98 : 48) << c.what;
    ASSERT_EQ(f.ElemNodeCount(1), int(c.nodes.size())) << c.what;
    std::vector<int> nodes(c.nodes.size());
    int n = 0;
    vis_ConnectElemNode(f.p->connect, 1, &n, nodes.data());
    for (size_t k = 0; k < c.nodes.size(); ++k)
      EXPECT_EQ(nodes[k], f.NodeIndex(c.nodes[k])) << c.what << " slot " << k;
    EXPECT_EQ(f.p->numnsurf, 1) << c.what;
    if (!surf) continue;
    // the element keeps the first gap card's ids; the card after it is a gap
    int id = 0;
    vis_IdTranGetId(f.p->auxelemids, 1, &id);
    EXPECT_EQ(id, 11) << c.what;
    EXPECT_EQ(f.Assoc(2, 1), 40) << c.what;
    if (c.elements == 2) EXPECT_EQ(f.Assoc(8, 2), 48) << c.what;
  }
}

// Part-name comments name the part of a property id; the name wins over
// the property's own, a name past column 72 is kept whole, and a comment
// without its closing quote names nothing.
TEST(NASFilElem, PartNameCommentsNameTheirParts)
{
  const std::string shells = "PSHELL,5,1,.1\nPSHELL,6,1,.2\nMAT1,1,2.1e5,,.3\n" +
                             NasCard("CQUAD4", {"1", "5", "1", "2", "3", "4"}) +
                             NasCard("CQUAD4", {"2", "6", "1", "2", "3", "4"});
  const std::string longname(44, 'x');
  const struct {
    const char* what;
    std::string comment;
    std::string part5, part6;
  } cases[] = {
      {"fixed columns", "$HMNAME COMP                   5\"Wing skin\"\n", "Wing skin",
       "PSHELL PID_6"},
      {"a name past column 72", "$HMNAME COMP                   6\"" + longname + "\"\n",
       "PSHELL PID_5", longname},
      {"an unclosed name", "$HMNAME COMP                   5\"Wing skin\n", "PSHELL PID_5",
       "PSHELL PID_6"},
      {"no quote at all", "$HMNAME COMP                   5 Wing\n", "PSHELL PID_5",
       "PSHELL PID_6"},
  };
  for (const auto& c : cases) {
    NasElemOpened f(c.comment + shells);
    char name[96] = {};
    vis_ConnectPartName(f.p->connect, 5, name);
    EXPECT_EQ(std::string(name), c.part5) << c.what;
    vis_ConnectPartName(f.p->connect, 6, name);
    EXPECT_EQ(std::string(name), c.part6) << c.what;
    EXPECT_FALSE(f.Reported("")) << c.what;
  }
}

}  // namespace
