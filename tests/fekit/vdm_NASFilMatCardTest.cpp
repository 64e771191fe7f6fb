/*
 * Reads small bulk data decks and checks which material values, curves and element associations
 * the reader leaves in its tables. Each case opens its own deck in the constructor, then looks
 * materials and curves up by id through accessors that return a sentinel, -999 or -1, when the
 * slot is not in the state they ask for. A wrong slot or a missing link therefore shows up as a
 * failed comparison. One test covers the cards themselves, one the links from materials to
 * temperature tables made after reading, and one the material systems given by element range.
 */
#include "NasDeckFixture.h"
#include "vdm/vdm_NASFil.h"
#include "vis/vis_EProp.h"
#include "vis/vis_MProp.h"
#include "vis/vis_TCurve.h"
#include "vsy/vsy_HashTable.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

const char* kNasMatGrids =
    "GRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\nGRID,3,,1.,1.,0.\nGRID,4,,0.,1.,0.\n";

// Opens a whole deck around the given cards: the unit square of grids, the elements, the cards
// under test and ENDDATA. The default rod is enough for tests that look at materials alone.
struct NasMatDeck : NasDeck {
  explicit NasMatDeck(const std::string& cards, const std::string& elements = "CROD,1,1,1,2\n")
  {
    // The pieces are joined without separators, so elements and cards must end with a newline or
    // the next card would run into their last line. EXPECT is used because the ASSERT macros
    // return from the function and cannot stand in a constructor.
    EXPECT_EQ(Open(std::string(kNasReadHead) + kNasMatGrids + elements + cards + "ENDDATA\n"), 0)
        << cards << (reports.empty() ? "" : reports.back().message);
  }
  vis_MProp* Mat(int id)
  {
    void* data = nullptr;
    vsy_HashTableLookup(p->mprops, id, &data);
    return static_cast<vis_MProp*>(data);
  }
  // Gives 0 for a missing material or an unset slot, 1 when the material holds the value itself
  // and 2 when the slot refers to a table. D and Ref rely on this distinction.
  int State(int id, int type)
  {
    int flag = 0;
    if (vis_MProp* m = Mat(id)) vis_MPropValueFlag(m, type, &flag);
    return flag;
  }
  // The library call is not told the buffer's size, so it writes into 64 entries that are then cut
  // to n. A slot that refers to a table is not read and comes back as -999, so a matching value
  // also proves that no table was linked.
  std::vector<double> D(int id, int type, size_t n = 1)
  {
    std::vector<double> v(64, -999.0);
    if (State(id, type) == 1) vis_MPropValueDouble(Mat(id), type, v.data());
    v.resize(n);
    return v;
  }
  int Ref(int id, int type)
  {
    int ref = -1;
    if (State(id, type) == 2) vis_MPropValueId(Mat(id), type, &ref);
    return ref;
  }
  vis_TCurve* Curve(int id)
  {
    void* data = nullptr;
    vsy_HashTableLookup(p->tcurves, id, &data);
    return static_cast<vis_TCurve*>(data);
  }
  double Factor(int id, int type)
  {
    double v = -999.0;
    if (vis_TCurve* c = Curve(id)) vis_TCurveGetFactord(c, type, &v);
    return v;
  }
  // Evaluates the curve at one x. The result has room for exactly nval numbers, so nval has to
  // match the values the curve holds per point: 1 for a plain table, 3 for the merged moduli.
  std::vector<double> Eval(int id, double x, size_t nval)
  {
    std::vector<double> y(nval, -999.0);
    if (vis_TCurve* c = Curve(id)) vis_TCurveEvaldv(c, 1, &x, y.data());
    return y;
  }
};

// Material cards: the derived constants, the defaults and the slots each
// value lands in.
TEST(NASFilMatCard, MaterialCards)
{
  // A fresh deck is opened for each entry, so ids may repeat between entries; material 7, for
  // example, appears in two of them.
  const struct {
    const char* what;
    std::string cards;
    std::function<void(NasMatDeck&)> check;
  } cases[] = {
      {"MAT1 with E and NU as given", "MAT1,1,200000.,,0.3,7.8e-9\n",
       [](NasMatDeck& f) {
         EXPECT_EQ(f.D(1, 1)[0], 200000.0);
         EXPECT_EQ(f.D(1, 2)[0], 0.3);
         EXPECT_EQ(f.D(1, 0)[0], 7.8e-9);
       }},
      {"MAT1 without E: E from G and NU", "MAT1,1,,80000.,0.25\n",
       [](NasMatDeck& f) { EXPECT_DOUBLE_EQ(f.D(1, 1)[0], 200000.0); }},
      {"MAT1 without NU: NU from E and G, or 0 without G", "MAT1,1,210000.,80000.\nMAT1,2,1.\n",
       [](NasMatDeck& f) {
         // With the isotropic relation E = 2G(1 + nu), nu = 210000 / (2 * 80000) - 1 = 0.3125. The
         // case before uses it the other way round: 2 * 80000 * 1.25 = 200000.
         EXPECT_DOUBLE_EQ(f.D(1, 2)[0], 0.3125);
         EXPECT_EQ(f.D(2, 2)[0], 0.0);
       }},
      {"MAT2: the plane-stress matrix in the 6x6 slots", "MAT2,3,10.,2.,3.,20.,4.,30.,1.5\n",
       [](NasMatDeck& f) {
         // The 21 values are the lower triangle of the symmetric 6x6 matrix, row by row. Counting
         // from 1, row i and column j land at i(i-1)/2 + j-1, so D44 is at 6 + 3 = 9 and D66 at 15
         // + 5 = 20.
         const std::vector<double> d = f.D(3, 11, 21);
         EXPECT_EQ(d[0], 10.0);          // D11
         EXPECT_EQ(d[1], 2.0);           // D21
         EXPECT_EQ(d[2], 20.0);          // D22
         // The card has no term for the thickness direction, and a one stands on its diagonal. The
         // in-plane shear terms 3, 4 and 30 move to the fourth row.
         EXPECT_EQ(d[5], 1.0);           // D33
         EXPECT_EQ(d[6], 3.0);           // D41
         EXPECT_EQ(d[7], 4.0);           // D42
         EXPECT_EQ(d[9], 30.0);          // D44
         // The transverse shear terms are a quarter of a sum of two diagonal terms: 21 is D22 +
         // D33 = 20 + 1, and 11 is D11 + D33 = 10 + 1.
         EXPECT_EQ(d[14], 0.25 * 21.0);  // D55
         EXPECT_EQ(d[20], 0.25 * 11.0);  // D66
         EXPECT_EQ(f.D(3, 0)[0], 1.5);
       }},
      {"MAT9: G55 and G66 default down the diagonal", "MAT9,4,1.,,,,,,2.\n,,,,,3.,,,\n,4.\n",
       [](NasMatDeck& f) {
         const std::vector<double> d = f.D(4, 11, 21);
         EXPECT_EQ(d[0], 1.0);
         EXPECT_EQ(d[2], 2.0);
         EXPECT_EQ(d[5], 3.0);
         EXPECT_EQ(d[9], 4.0);
         EXPECT_EQ(d[14], 4.0);
         EXPECT_EQ(d[20], 4.0);
       }},
      {"MAT8 with blank G1Z and G2Z: every shear modulus G12", "MAT8,5,100.,50.,0.3,20.\n",
       [](NasMatDeck& f) {
         const std::vector<double> g = f.D(5, 9, 3);
         EXPECT_EQ(g, (std::vector<double>{20.0, 20.0, 20.0}));
         // MAT8 gives two moduli, and the third is filled with 1.0.
         EXPECT_EQ(f.D(5, 7, 3), (std::vector<double>{100.0, 50.0, 1.0}));
       }},
      {"MAT3: NUZX taken against EX", "MAT3,6,100.,80.,50.,0.1,0.2,0.3\n",
       [](NasMatDeck& f) {
         const std::vector<double> nu = f.D(6, 8, 3);
         // Reciprocity turns the ratio around: 0.3 * EX / EZ = 0.3 * 100 / 50 = 0.6.
         EXPECT_DOUBLE_EQ(nu[2], 0.3 * 100.0 / 50.0);
       }},
      {"MAT4 and MAT5: density 1.0 when blank", "MAT4,7,45.,400.\nMAT5,8,1.,2.,3.,4.,5.,6.,7.\n",
       [](NasMatDeck& f) {
         EXPECT_EQ(f.D(7, 19)[0], 45.0);
         EXPECT_EQ(f.D(7, 0)[0], 1.0);
         // The card lists the upper triangle by rows, 1 to 6, while the slot keeps the lower
         // triangle by rows. The third and fourth values therefore change places.
         EXPECT_EQ(f.D(8, 26, 6), (std::vector<double>{1.0, 2.0, 4.0, 3.0, 5.0, 6.0}));
         EXPECT_EQ(f.D(8, 0)[0], 1.0);
       }},
      {"MATHP with only A10 and A01: D1 from them, order 1", "MATHP,9,1.,0.5\n",
       [](NasMatDeck& f) {
         // D1 defaults to 1000 * (A10 + A01) = 1000 * 1.5.
         EXPECT_EQ(f.D(9, 30, 6)[0], 1500.0);
         int order = 0;
         vis_MPropValueInteger(f.Mat(9), 31, &order);
         EXPECT_EQ(order, 1);
         const std::vector<double> c = f.D(9, 29, 27);
         EXPECT_EQ(c[0], 1.0);
         EXPECT_EQ(c[1], 0.5);
       }},
      {"RADM adds the emissivity to the material of its id", "MAT4,7,45.\nRADM,7,,0.8\n",
       [](NasMatDeck& f) {
         EXPECT_EQ(f.D(7, 24)[0], 0.8);
         EXPECT_EQ(f.D(7, 19)[0], 45.0);
       }},
      {"TABLEM1 up to ENDT, TABLEM2 and TABLEM3 with their factors",
       "TABLEM1,7\n,1.,2.,3.,4.,ENDT\nTABLEM2,8,5.\n,0.,1.,ENDT\nTABLEM3,9,20.,10.\n,0.,1.,ENDT\n"
       "TABLES1,10\n,0.,0.,1.,100.\n",
       [](NasMatDeck& f) {
         int npts = 0, kind = 0;
         vis_TCurveNumPoints(f.Curve(7), &npts);
         EXPECT_EQ(npts, 2);
         vis_TCurveGetParami(f.Curve(7), 3, &kind);
         EXPECT_EQ(kind, 1);
         // Halfway between the points (1, 2) and (3, 4), linear interpolation gives 3.
         EXPECT_EQ(f.Eval(7, 2.0, 1)[0], 3.0);
         EXPECT_EQ(f.Factor(8, 4), 5.0);
         EXPECT_EQ(f.Factor(9, 4), 20.0);
         EXPECT_EQ(f.Factor(9, 3), 10.0);
         vis_TCurveGetParami(f.Curve(10), 3, &kind);
         EXPECT_EQ(kind, 4);
         // without ENDT the pairs end at the padding of the last line
         vis_TCurveNumPoints(f.Curve(10), &npts);
         EXPECT_EQ(npts, 2);
       }},
  };
  for (const auto& c : cases) {
    NasMatDeck f(c.cards);
    // The label is set after the deck is opened; a failure while opening is identified by the
    // cards that the constructor prints.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(f.p->numunrec, 0);
    c.check(f);
  }
}

// Temperature dependence after the reading: the materials' values refer to
// their tables, scaled where the table tabulates a factor.
TEST(NASFilMatCard, TemperatureTablesLinked)
{
  {
    NasMatDeck f(
        "MAT1,1,200000.,,0.3\nMATT1,1,43,,42\nTABLEM2,43,0.\n,0.,1.,100.,0.5,ENDT\n"
        "TABLEM1,42\n,0.,0.3,100.,0.35,ENDT\n");
    EXPECT_EQ(f.Ref(1, 1), 43);
    EXPECT_EQ(f.Ref(1, 2), 42);
    // TABLEM2 tabulates a multiplier of the card's value, so E moves into the curve as its factor.
    // TABLEM1 tabulates the value itself, and its factor stays 1.
    EXPECT_EQ(f.Factor(43, 1), 200000.0);  // a factor table: scaled
    EXPECT_EQ(f.Factor(42, 1), 1.0);       // a value table: not
  }
  {
    // a component without a table keeps the material's own value, and a
    // missing table leaves the material as read
    NasMatDeck f("MAT1,1,200000.,,0.3,,1.e-5\nMATT1,1,,,,,99\n");
    // D reads a slot in state 1 alone, so both checks also show that neither the blank field nor
    // the absent table 99 left a reference behind.
    EXPECT_EQ(f.D(1, 2)[0], 0.3);
    EXPECT_EQ(f.D(1, 4)[0], 1.e-5);
  }
  {
    // a two-dimensional model: the Poisson ratios merge with the Young's
    // moduli, the third taken against the first modulus point by point
    NasMatDeck f(
        "PSOLID,1,6\nMAT3,6,100.,80.,50.,0.1,0.2,0.3\nMATT3,6,1,,3,,,6\n"
        "TABLEM1,1\n,0.,100.,100.,200.,ENDT\nTABLEM1,3\n,0.,50.,100.,50.,ENDT\n"
        "TABLEM1,6\n,0.,0.2,100.,0.4,ENDT\n",
        "CTRAX3,1,1,1,2,3\n");
    EXPECT_EQ(f.p->dimension, 2);
    const int young = f.Ref(6, 7), poisson = f.Ref(6, 8);
    // The deck's own tables go up to id 6. The merged curves must get ids above that, or they
    // would replace a table that was read.
    ASSERT_GT(young, 6);
    ASSERT_GT(poisson, young);
    const std::vector<double> e0 = f.Eval(young, 0.0, 3);
    // At 0 degrees table 1 gives 100 and table 3 gives 50. The second modulus has no table and
    // keeps the card's 80 at each point.
    EXPECT_EQ(e0, (std::vector<double>{100.0, 80.0, 50.0}));
    const std::vector<double> nu0 = f.Eval(poisson, 0.0, 3);
    EXPECT_DOUBLE_EQ(nu0[0], 0.1);
    EXPECT_DOUBLE_EQ(nu0[2], 0.2 * 100.0 / 50.0);
    // Both inputs vary here: 0.4 * 200 / 50 = 1.6 at 100 degrees, against 0.2 * 100 / 50 = 0.4 at
    // 0.
    EXPECT_DOUBLE_EQ(f.Eval(poisson, 100.0, 3)[2], 0.4 * 200.0 / 50.0);
  }
}

// MATCID ranges: THRU with BY, a range beyond the bound; and a shell's
// material system reaching its property.
TEST(NASFilMatCard, MaterialSystemsByElementRange)
{
  std::string solids;
  // The ids have gaps so that an element's id and its index cannot be confused.
  const int ids[] = {10, 12, 15, 20};
  for (int id : ids) solids += "CTETRA," + std::to_string(id) + ",1,1,2,3,4\n";
  const std::string system = "CORD2R,5,,0.,0.,0.,0.,0.,1.\n,1.,0.,0.\n";
  {
    NasMatDeck f("PSOLID,1,1\n" + system + "MATCID,5,10,THRU,20,BY,5\n", solids);
    EXPECT_EQ(f.p->numunrec, 0);
    // Comparing with the mask itself requires both bits to be set, where a test for nonzero would
    // pass with one.
    EXPECT_EQ(f.p->elemdatflags & 0xC, 0xC);
    // elements 10, 15 and 20 (indices 1, 3, 4), not 12
    const int want[] = {5, 0, 5, 5};
    for (int e = 1; e <= 4; ++e) EXPECT_EQ(f.Assoc(13, e), want[e - 1]) << e;
  }
  {
    NasMatDeck f("PSOLID,1,1\nMATCID,5,10,THRU,2000000000\n", solids);
    EXPECT_TRUE(f.Reported("MATCID range skipped, 10 THRU 2000000000 BY 1"));
    // The range is dropped as a whole, not cut to the ids present: element 10, its first id, stays
    // without a system as well.
    for (int e = 1; e <= 4; ++e) EXPECT_EQ(f.Assoc(13, e), 0) << e;
  }
  {
    // a shell with a material system: its property takes the shells'
    // system code (the angle itself stays on each element)
    NasMatDeck f("PSHELL,1,1,0.1\n" + system, "CQUAD4,10,1,1,2,3,4,5\n");
    void* prop = nullptr;
    vsy_HashTableLookup(f.p->eprops, 1, &prop);
    ASSERT_NE(prop, nullptr);
    int mcid = 0;
    vis_EPropValueInteger(static_cast<vis_EProp*>(prop), 5, &mcid);
    EXPECT_EQ(mcid, -26);
  }
}

}  // namespace
