#include "EPropTestValues.h"
#include "NasDeckFixture.h"
#include "vdm/vdm_NASFil.h"
#include "vdm/vdm_NASFilProp.h"
#include "vis/vis_EProp.h"
#include "vis/vis_IdTran.h"
#include "vsy/vsy_Concat.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// A unit cube CHEXA (1) on grids 1-8.
const char* kNasHeatMesh =
    "GRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\nGRID,3,,1.,1.,0.\nGRID,4,,0.,1.,0.\n"
    "GRID,5,,0.,0.,1.\nGRID,6,,1.,0.,1.\nGRID,7,,1.,1.,1.\nGRID,8,,0.,1.,1.\n"
    "CHEXA,1,1,1,2,3,4,5,6\n,7,8\n";

struct NasHeatDeck : NasDeck {
  explicit NasHeatDeck(const std::string& cards, const std::string& mesh = kNasHeatMesh)
  {
    EXPECT_EQ(ReadOnly("SOL 153\nCEND\nBEGIN BULK\n" + mesh + cards + "ENDDATA\n"), 0)
        << cards << (reports.empty() ? "" : reports.back().message);
  }
  int Elements()
  {
    int n = 0;
    vdm_NASFilGetNumEntities(p, 4, &n);
    return n;
  }
  std::vector<std::vector<int>> Records()
  {
    std::vector<std::vector<int>> out;
    if (!p->convrecs) return out;
    vsy_ConcatInitIter(p->convrecs);
    int n = 0;
    void* rec = nullptr;
    for (vsy_ConcatNextIter(p->convrecs, &n, &rec); rec;
         vsy_ConcatNextIter(p->convrecs, &n, &rec)) {
      const int* w = static_cast<const int*>(rec);
      out.emplace_back(w, w + n / int(sizeof(int)));
    }
    return out;
  }
  int BoundaryId(int index)
  {
    int id = 0;
    vis_IdTranGetId(p->auxelemids, index, &id);
    return id;
  }
};

// Boundary surfaces, their conditions and properties from small decks.
TEST(NASFilHeat, BoundaryCards)
{
  const struct {
    const char* what;
    std::string cards;
    std::function<void(NasHeatDeck&)> check;
  } cases[] = {
      {"CHBDYE counted in the first pass, registered on its parent's face in the second",
       "CHBDYE,10,1,1\n",
       [](NasHeatDeck& f) {
         EXPECT_EQ(f.p->numchbdy, 1);
         ASSERT_EQ(f.Elements(), 2);
         EXPECT_EQ(f.BoundaryId(2), 10);
         EXPECT_EQ(f.ElemNodeCount(2), 8) << "a quadrilateral face thickened";
       }},
      {"CHBDYE ids live apart from the structural ids", "CHBDYE,1,1,2\n",
       [](NasHeatDeck& f) {
         ASSERT_EQ(f.Elements(), 2);
         EXPECT_EQ(f.BoundaryId(2), 1);
       }},
      {"CHBDYG AREA4 is a thickened quadrilateral", "CHBDYG,20,,AREA4,,,3\n,1,2,3,4\n",
       [](NasHeatDeck& f) {
         ASSERT_EQ(f.Elements(), 2);
         EXPECT_EQ(f.ElemNodeCount(2), 8);
         EXPECT_EQ(f.Assoc(VIS_MATLID, 2), 3) << "RADMIDF";
       }},
      {"CHBDYG REV makes the model axisymmetric", "CHBDYG,21,,REV\n,1,2\n",
       [](NasHeatDeck& f) {
         ASSERT_EQ(f.Elements(), 2);
         EXPECT_EQ(f.p->dimension, 2);
         EXPECT_EQ(f.p->twodtype, 3);
       }},
      {"CHBDYG and CHBDYP of unknown types are logged and register nothing",
       "CHBDYG,22,,FOO\n,1,2,3,4\nCHBDYP,23,5,ELCYL,,,1,2\n",
       [](NasHeatDeck& f) {
         EXPECT_EQ(f.Elements(), 1);
         EXPECT_EQ(f.p->numunrec, 2);
       }},
      {"CHBDYP LINE", "CHBDYP,24,5,LINE,,,1,2\n",
       [](NasHeatDeck& f) {
         ASSERT_EQ(f.Elements(), 2);
         EXPECT_EQ(f.Assoc(VIS_PROPID, 2), 5);
       }},
      {"CONV with TA1 only: eight equal ambient nodes", "CONV,10,35,7,8,99\n",
       [](NasHeatDeck& f) {
         EXPECT_EQ(f.Records(),
                   (std::vector<std::vector<int>>{{10, 35, 7, 8, 99, 99, 99, 99, 99, 99, 99, 99}}));
       }},
      {"RADBC: negative id ignored, unknown id logged, a boundary element's id kept",
       "CHBDYE,10,1,1\nRADBC,99,0.5,4,-10\nRADBC,98,0.5,4,77\nRADBC,97,0.5,4,10\n",
       [](NasHeatDeck& f) {
         EXPECT_EQ(f.Records(),
                   (std::vector<std::vector<int>>{{10, 0, 0, 4, 97, 97, 97, 97, 97, 97, 97, 97}}));
         EXPECT_EQ(f.p->numunrec, 1);
       }},
  };
  for (const auto& c : cases) {
    NasHeatDeck f(c.cards);
    SCOPED_TRACE(c.what);
    c.check(f);
  }
}

// PCONV exchange types and exponents by FORM and EXPF; PHBDY's area.
TEST(NASFilHeat, ConvectionProperties)
{
  const struct {
    int form;
    const char* expf;
    int type;
    double exponent;
  } rows[] = {{0, "0.25", 3, 1.25}, {1, "0.25", 2, 0.25}, {0, "0.", 1, 0.0}};
  for (const auto& r : rows) {
    NasDeck f;
    const std::string deck = std::string("BEGIN BULK\n") + kNasHeatMesh + "PCONV,35,15," +
                             std::to_string(r.form) + "," + r.expf + "\nENDDATA\n";
    ASSERT_EQ(f.ReadOnly(deck), 0);
    vis_EProp* ep = nullptr;
    void* data = nullptr;
    vsy_HashTableLookup(f.p->eprops, 35, &data);
    ep = static_cast<vis_EProp*>(data);
    ASSERT_NE(ep, nullptr) << r.form << " " << r.expf;
    EXPECT_EQ(kittest::EPropInt(ep, 0), 15);
    EXPECT_EQ(kittest::EPropInt(ep, 62), r.type) << r.form << " " << r.expf;
    EXPECT_DOUBLE_EQ(kittest::EPropReal(ep, 63), r.exponent) << r.form << " " << r.expf;
  }
}

}  // namespace
