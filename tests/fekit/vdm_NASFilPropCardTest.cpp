/*
 * Reads decks that hold one property card family at a time and checks the properties that end up
 * in the table, looked up by property id. Most cases are rows of a table: a card text and a
 * function that inspects the deck read from it. They pin down defaults, repeated or blank fields,
 * continuation lines and the order in which values are stored. The last test builds its own quad
 * mesh, because there the property card decides what kind of element the shell becomes.
 */
#include "NasDeckFixture.h"
#include "vdm/vdm_NASFil.h"
#include "vis/vis_EProp.h"
#include "vsy/vsy_HashTable.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// A deck of two rods and the property cards under test.
struct NasPropDeck : NasDeck {
  explicit NasPropDeck(const std::string& cards)
  {
    // The rod names property 1, which many of the cases do not define; such a deck must still open
    // without error.
    EXPECT_EQ(Open(std::string(kNasReadHead) + "GRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\n" +
                   "CROD,1,1,1,2\n" + cards + "ENDDATA\n"),
              0)
        << cards << (reports.empty() ? "" : reports.back().message);
  }
  // Null stands for an id without a property, and the helpers below test for it before they use
  // the result.
  vis_EProp* Prop(int id)
  {
    void* data = nullptr;
    vsy_HashTableLookup(p->eprops, id, &data);
    return static_cast<vis_EProp*>(data);
  }
  std::string Name(int id)
  {
    char name[81] = {};
    if (vis_EProp* ep = Prop(id)) vis_EPropGetName(ep, name);
    return name;
  }
  bool Has(int id, int type)
  {
    int flag = 0;
    if (vis_EProp* ep = Prop(id)) vis_EPropValueFlag(ep, type, &flag);
    return flag != 0;
  }
  std::vector<double> D(int id, int type, size_t n = 1)
  {
    // Room for 64 values, since the getter takes no length; the result is then cut to n. An unset
    // type leaves -999 in the entries, so a missing value fails the comparison and does not read
    // as 0.
    std::vector<double> v(64, -999.0);
    if (Has(id, type)) vis_EPropValueDouble(Prop(id), type, v.data());
    v.resize(n);
    return v;
  }
  std::vector<int> I(int id, int type, size_t n = 1)
  {
    std::vector<int> v(64, -999);
    if (Has(id, type)) vis_EPropValueInteger(Prop(id), type, v.data());
    v.resize(n);
    return v;
  }
  int Count()
  {
    int n = 0;
    vsy_HashTableCount(p->eprops, &n);
    return n;
  }
  bool Unrecognized() const { return p->numunrec != 0; }
};

void NasPropNear(const std::vector<double>& got, const std::vector<double>& want)
{
  // The sizes must agree before the loop indexes got by the length of want. A failure here leaves
  // this helper but not the test that called it.
  ASSERT_EQ(got.size(), want.size());
  for (size_t k = 0; k < want.size(); ++k) EXPECT_NEAR(got[k], want[k], 1e-12) << k;
}

// Solid, plane, shell, shear and composite cards: the values each hands
// on, the defaults they leave to the reader and the lay-up rules.
TEST(NASFilPropCard, SolidShellAndComposite)
{
  const struct {
    const char* what;
    std::string cards;
    std::function<void(NasPropDeck&)> check;
  } cases[] = {
      {"PSOLID CORDM -1 is the element system -10; a blank CORDM sets none",
       "PSOLID,7,3,-1\nPSOLID,8,3\nPSOLCZ,9,3,,0.5\n",
       [](NasPropDeck& f) {
         EXPECT_EQ(f.Name(7), "PSOLID PID_7");
         // The two systems are numbered differently: -1 on the card is stored as -10. The blank
         // field of property 8 must leave the type unset, not 0.
         EXPECT_EQ(f.I(7, 5)[0], -10);
         EXPECT_EQ(f.I(7, 0)[0], 3);
         EXPECT_FALSE(f.Has(8, 5));
         EXPECT_EQ(f.Name(9), "PSOLCZ PID_9");
         EXPECT_EQ(f.D(9, 7)[0], 0.5);  // the cohesive thickness after CORDM
       }},
      {"plane cards: PLPLANE thickness in field 4, PPLANE thickness and mass",
       "PLPLANE,4,2,,,0.25\nPPLANE,5,2,0.5,0.01\nPLSOLID,6,2\n",
       [](NasPropDeck& f) {
         EXPECT_EQ(f.D(4, 7)[0], 0.25);
         EXPECT_EQ(f.D(5, 7)[0], 0.5);
         EXPECT_EQ(f.D(5, 11)[0], 0.01);
         EXPECT_EQ(f.Name(6), "PLSOLID PID_6");
         // A PLSOLID card has no thickness, so the type that the two plane cards fill stays unset.
         EXPECT_FALSE(f.Has(6, 7));
       }},
      {"PSHELL MID2 -1 passes 0; fibre distances only when given",
       "PSHELL,3,1,0.2,-1,,1,,\n,-0.1\n",
       [](NasPropDeck& f) {
         EXPECT_EQ(f.I(3, 0)[0], 1);
         EXPECT_EQ(f.I(3, 1)[0], 0);
         EXPECT_EQ(f.D(3, 7)[0], 0.2);
         EXPECT_EQ(f.D(3, 12)[0], -0.1);
         // The continuation line gives the first distance and leaves the second blank, so just one
         // of the two types is set.
         EXPECT_FALSE(f.Has(3, 13));
       }},
      {"PSHEAR", "PSHEAR,8,1,0.1,0.02,1.5,2.5\n",
       [](NasPropDeck& f) {
         EXPECT_EQ(f.D(8, 7)[0], 0.1);
         EXPECT_EQ(f.D(8, 87)[0], 1.5);
         EXPECT_EQ(f.D(8, 88)[0], 2.5);
       }},
      {"PCOMP: three plies, blank Z0 puts the offset at 0",
       "PCOMP,6,,0.3\n,1,0.1,0.,,1,0.1,45.\n,1,0.1,90.\n",
       [](NasPropDeck& f) {
         // Two plies fit on a line, so the third comes from the second continuation line.
         EXPECT_EQ(f.I(6, 96)[0], 3);
         EXPECT_NEAR(f.D(6, 7)[0], 0.3, 1e-12);
         // The offset is the bottom face plus half the thickness. A blank Z0 means minus half the
         // thickness: -0.15 + 0.15 = 0.
         EXPECT_NEAR(f.D(6, 101)[0], 0.0, 1e-12);
         // This 0.3 is the mass field of the card; it merely equals the total of the three 0.1
         // plies.
         EXPECT_EQ(f.D(6, 11)[0], 0.3);
         NasPropNear(f.D(6, 98, 3), {0.0, 45.0, 90.0});
       }},
      {"PCOMP: a given Z0 shifts the offset", "PCOMP,6,-0.05\n,1,0.1,,,1,0.1\n",
       [](NasPropDeck& f) { EXPECT_NEAR(f.D(6, 101)[0], 0.05, 1e-12); }},
      {"PCOMP SYM: the mirrored half follows in reverse",
       "PCOMP,6,,,,,,,SYM\n,1,0.1,0.,,2,0.2,45.\n",
       [](NasPropDeck& f) {
         // Two plies are written and four stored, so the thickness is 2 * (0.1 + 0.2) = 0.6. The
         // different materials and angles make the reversed order visible.
         EXPECT_EQ(f.I(6, 96)[0], 4);
         EXPECT_NEAR(f.D(6, 7)[0], 0.6, 1e-12);
         EXPECT_EQ(f.I(6, 99, 4), (std::vector<int>{1, 2, 2, 1}));
         NasPropNear(f.D(6, 97, 4), {0.1, 0.2, 0.2, 0.1});
         NasPropNear(f.D(6, 98, 4), {0.0, 45.0, 45.0, 0.0});
       }},
      {"PCOMP: blank slots are passed over, a blank MID or T repeats the ply before",
       "PCOMP,7\n,5,0.1,30.,,,,,\n,,,45.,,,0.3,60.\n",
       [](NasPropDeck& f) {
         // Four slots, one wholly blank, give three plies. The 45 degree ply takes material 5 and
         // thickness 0.1 from the ply before; the last takes the material but has its own 0.3.
         EXPECT_EQ(f.I(7, 96)[0], 3);
         EXPECT_EQ(f.I(7, 99, 3), (std::vector<int>{5, 5, 5}));
         NasPropNear(f.D(7, 97, 3), {0.1, 0.1, 0.3});
         NasPropNear(f.D(7, 98, 3), {30.0, 45.0, 60.0});
       }},
      {"PCOMPG: one ply per line, a blank line ends the lay-up",
       "PCOMPG,9\n,11,1,0.1,15.\n,,,,\n,13,1,0.3\n",
       [](NasPropDeck& f) {
         EXPECT_EQ(f.Name(9), "PCOMPG PID_9");
         // Ply 13 stands after the blank line and is not read, so the count is 1.
         EXPECT_EQ(f.I(9, 96)[0], 1);
         EXPECT_EQ(f.I(9, 130)[0], 11);
         EXPECT_EQ(f.D(9, 98)[0], 15.0);
       }},
      {"PCOMPS: a blank PSDIR is 13", "PCOMPS,10,4\n,1,2,0.5\n,2,2,0.5\n",
       [](NasPropDeck& f) {
         EXPECT_EQ(f.Name(10), "PCOMPS PID_10");
         EXPECT_EQ(f.I(10, 96)[0], 2);
         EXPECT_EQ(f.I(10, 5)[0], 4);
         int psdir = 0;
         // Index 0 of the value range that starts at -5000000. The variable starts at 0, so 13
         // shows that the reader stored the default.
         vis_EPropValueInteger(f.Prop(10), -5000000, &psdir);
         EXPECT_EQ(psdir, 13);
       }},
  };
  for (const auto& c : cases) {
    // A new deck for each row lets the rows reuse property ids without meeting each other's cards.
    NasPropDeck f(c.cards);
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(f.Unrecognized());
    c.check(f);
  }
}

// Bars, beams, rods and connectors: defaults, blocks, the end-B station.
TEST(NASFilPropCard, LineAndConnector)
{
  const struct {
    const char* what;
    std::string cards;
    std::function<void(NasPropDeck&)> check;
  } cases[] = {
      {"PBAR: I12 from field 18, the recovery points at both ends",
       "PBAR,1,1,2.,3.,4.,5.,,,\n,1.,2.,,,,,,\n,0.8,0.9,6.\n",
       [](NasPropDeck& f) {
         EXPECT_EQ(f.D(1, 14)[0], 2.0);
         // The inertias are stored crosswise: I1, the 3.0, goes to type 16 and I2, the 4.0, to
         // type 15.
         EXPECT_EQ(f.D(1, 16)[0], 3.0);
         EXPECT_EQ(f.D(1, 15)[0], 4.0);
         EXPECT_EQ(f.D(1, 18)[0], 5.0);
         EXPECT_EQ(f.D(1, 17)[0], 6.0);
         EXPECT_EQ(f.D(1, 19)[0], 0.8);
         // The values are a coordinate pair for end A, then one for end B; the card gives one pair
         // and it serves both ends.
         NasPropNear(f.D(1, 30, 4), {1.0, 2.0, 1.0, 2.0});
       }},
      {"PBARL ROD: the section the conversion gives, the radius first", "PBARL,2,1,,ROD\n,0.5\n",
       [](NasPropDeck& f) {
         // PBARL is stored under the name PBAR, as PBEAML below is under PBEAM.
         EXPECT_EQ(f.Name(2), "PBAR PID_2");
         EXPECT_EQ(f.I(2, 81)[0], 5);
         EXPECT_EQ(f.D(2, 82, 40)[0], 0.5);
       }},
      {"PBEAML: end A's section", "PBEAML,3,1,,BAR\n,0.2,0.4,,,,,,\n",
       [](NasPropDeck& f) {
         EXPECT_EQ(f.Name(3), "PBEAM PID_3");
         EXPECT_EQ(f.I(3, 81)[0], 8);
         const std::vector<double> d = f.D(3, 82, 40);
         // The two BAR dimensions are stored in the opposite order to the card, 0.2 and 0.4
         // becoming 0.4 and 0.2.
         EXPECT_EQ(d[0], 0.4);
         EXPECT_EQ(d[1], 0.2);
       }},
      {"PBEAM without an end-B station: equal ends, K1 and K2 1.0", "PBEAM,4,1,2.,3.,4.,,5.\n",
       [](NasPropDeck& f) {
         // These types hold a pair, end A then end B. Without a station the second repeats the
         // first.
         NasPropNear(f.D(4, 14, 2), {2.0, 2.0});
         NasPropNear(f.D(4, 18, 2), {5.0, 5.0});
         NasPropNear(f.D(4, 19, 2), {1.0, 1.0});
         NasPropNear(f.D(4, 20, 2), {1.0, 1.0});
       }},
      {"PBEAM with X/XB 1.0: end B from the station, then K, CW and N",
       "PBEAM,5,1,2.,3.,4.,,5.\n,1.,1.,,,,,,\n,YES,1.,2.5,,,,,\n,,,,,,,,\n"
       ",0.8,0.7,,,,,0.1,\n,,,,,0.2,0.3,,\n",
       [](NasPropDeck& f) {
         // End A's area comes from the first line and end B's from the YES line. The empty line
         // after it is the station's recovery line and has to be there, or the K line would be
         // taken for it.
         NasPropNear(f.D(5, 14, 2), {2.0, 2.5});
         NasPropNear(f.D(5, 16, 2), {3.0, 3.0});  // blank on the station: end A's
         NasPropNear(f.D(5, 19, 2), {0.8, 0.8});
         NasPropNear(f.D(5, 20, 2), {0.7, 0.7});
         NasPropNear(f.D(5, 25, 2), {0.1, 0.1});
         NasPropNear(f.D(5, 23, 2), {0.2, 0.2});    // N1
         NasPropNear(f.D(5, 24, 2), {0.3, 0.3});    // N2
         // The shear centre is stored relative to the neutral axis offset, so the signs turn: N1
         // of 0.2 gives -0.2 here.
         NasPropNear(f.D(5, 21, 2), {-0.2, -0.2});  // shear centre
         NasPropNear(f.D(5, 22, 2), {-0.3, -0.3});
         // end B's recovery points are the station's, blank reads 0
         NasPropNear(f.D(5, 30, 4), {1.0, 1.0, 0.0, 0.0});
       }},
      {"PROD and PTUBE", "PROD,6,1,0.5,0.1\nPTUBE,7,1,2.,0.1\n",
       [](NasPropDeck& f) {
         EXPECT_EQ(f.D(6, 14)[0], 0.5);
         EXPECT_EQ(f.Name(7), "PTUBE PID_7");
         // The card gives the outer diameter, the section holds the radius: 2.0 / 2 = 1.0.
         EXPECT_EQ(f.D(7, 82, 40)[0], 1.0);
       }},
      {"PGAP with only KA and MU1: the card's defaults", "PGAP,8,,,1000.,,,0.2\n",
       [](NasPropDeck& f) {
         // KB defaults to 1e-14 times KA: 1e-14 * 1000 = 1e-11. The tolerance has to be far below
         // that, or a stored 0 would pass as well.
         EXPECT_NEAR(f.D(8, 37)[0], 1e-11, 1e-20);          // KB
         // KT defaults to MU1 times KA: 0.2 * 1000 = 200.
         EXPECT_NEAR(f.D(8, 38)[0], 200.0, 1e-9);           // KT
         EXPECT_EQ(f.D(8, 41)[0], 0.2);                     // MU2
         EXPECT_NEAR(f.D(8, 44)[0], 1000.0 * 100.0, 1e-6);  // KA * MAR
       }},
      {"PBUSH with only a K line: no damping, recovery coefficients 1.0",
       "PBUSH,9,K,10.,20.,30.,,,,\n",
       [](NasPropDeck& f) {
         NasPropNear(f.D(9, 74, 3), {10.0, 20.0, 30.0});
         // Without a B line the damping type stays unset, while the recovery coefficients get a
         // value even without an RCV line.
         EXPECT_FALSE(f.Has(9, 76));
         EXPECT_FALSE(f.Has(9, 138));
         EXPECT_EQ(f.D(9, 78)[0], 1.0);
         EXPECT_EQ(f.D(9, 80)[0], 1.0);
       }},
      {"PBUSH blocks by keyword on each line",
       "PBUSH,9,K,10.,,,,,\n,,B,1.,2.,,,,\n,,RCV,0.5,0.6,0.7,0.8\n",
       [](NasPropDeck& f) {
         // Once a block is given, its blank entries read as 0, here the third.
         NasPropNear(f.D(9, 76, 3), {1.0, 2.0, 0.0});
         EXPECT_EQ(f.D(9, 78)[0], 0.5);
         // The type codes do not follow the card order: the second RCV value goes to type 29,
         // between 78 and 79.
         EXPECT_EQ(f.D(9, 29)[0], 0.6);
         EXPECT_EQ(f.D(9, 79)[0], 0.7);
         EXPECT_EQ(f.D(9, 80)[0], 0.8);
       }},
      {"PELAS with two blocks makes two properties, a blank second id one",
       "PELAS,11,100.,,,12,200.\nPELAS,13,300.\n",
       [](NasPropDeck& f) {
         EXPECT_EQ(f.D(11, 47)[0], 100.0);
         EXPECT_EQ(f.D(12, 47)[0], 200.0);
         EXPECT_EQ(f.D(13, 47)[0], 300.0);
         // Three, not four: the blank second half of the last card makes no property. The count
         // also shows that the rod's undefined property 1 adds no entry.
         EXPECT_EQ(f.Count(), 3);
       }},
      {"a repeated property id: the later card replaces the earlier",
       "PELAS,11,100.\nPELAS,11,300.\nPSOLID,12,1\nPSOLID,12,2\n",
       [](NasPropDeck& f) {
         EXPECT_EQ(f.D(11, 47)[0], 300.0);
         EXPECT_EQ(f.I(12, 0)[0], 2);
       }},
      {"PDAMP and PMASS blocks of two, PVISC of four",
       "PDAMP,21,1.,22,2.\nPMASS,31,5.\nPVISC,41,1.,2.,,42,3.,4.\n",
       [](NasPropDeck& f) {
         // The second block is the telling one, since it is found only if the block length is
         // right: two fields here, four for PVISC.
         EXPECT_EQ(f.D(22, 48)[0], 2.0);
         EXPECT_EQ(f.D(31, 51)[0], 5.0);
         EXPECT_EQ(f.Name(42), "PVISC PID_42");
       }},
  };
  for (const auto& c : cases) {
    NasPropDeck f(c.cards);
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(f.Unrecognized());
    c.check(f);
  }
}

// Shell cards on a plane-strain property are two-dimensional solids; on a
// shell property they stay shells.
TEST(NASFilPropCard, ShellsOnSolidPropertiesArePlaneStrain)
{
  // A unit square in the z = 0 plane, shared by both decks so that the property card is what
  // differs between them.
  const std::string grids =
      "GRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\nGRID,3,,1.,1.,0.\nGRID,4,,0.,1.,0.\n";
  {
    NasDeck f;
    // The element comes before its property card, so its final type cannot be settled from the
    // CQUAD4 line alone. The check is fatal because the lines below read the opened model.
    ASSERT_EQ(f.Open(std::string(kNasReadHead) + grids +
                     "CQUAD4,1,4,1,2,3,4\nPLPLANE,4,2,,,0.25\nMAT1,2,1.,,0.3\nENDDATA\n"),
              0);
    EXPECT_EQ(f.Assoc(VIS_FEATYPE, 1), 1);
    EXPECT_EQ(f.Assoc(25, 1), 1);  // plane strain
    // With the one element a plane solid, the whole model counts as two-dimensional, and the
    // parameters report the same 2.
    EXPECT_EQ(f.p->dimension, 2);
    EXPECT_EQ(f.Params()[2], 2);
  }
  {
    NasDeck f;
    ASSERT_EQ(f.Open(std::string(kNasReadHead) + grids +
                     "CQUAD4,1,4,1,2,3,4\nPSHELL,4,2,0.1\nMAT1,2,1.,,0.3\nENDDATA\n"),
              0);
    // The same CQUAD4 on a PSHELL keeps the shell type 2, and the model stays three-dimensional
    // although its grids are flat.
    EXPECT_EQ(f.Assoc(VIS_FEATYPE, 1), 2);
    EXPECT_EQ(f.p->dimension, 3);
  }
}

}  // namespace
