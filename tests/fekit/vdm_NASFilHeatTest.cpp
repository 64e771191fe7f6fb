/*
 * Reads small heat-transfer decks laid over one hexahedron and checks what the reader keeps of
 * boundary surfaces, convection, radiation and PCONV properties. In the two card tables a row
 * pairs its cards with a lambda; each row reads a fresh deck and hands it to that lambda, so no
 * state passes between rows. The hexahedron has element index 1 and the surfaces follow from index
 * 2 in card order. The first table looks at counts, ids and raw records, the second at the
 * connectivity and properties those records have changed. Two further tests take a thermal deck
 * from disk and skip when it is absent.
 */
#include "EPropTestValues.h"
#include "NasDeckFixture.h"
#include "vdm/vdm_NASFil.h"
#include "vdm/vdm_NASFilProp.h"
#include "vis/vis_Connect.h"
#include "vis/vis_EProp.h"
#include "vis/vis_IdTran.h"
#include "vsy/vsy_Concat.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

// A unit cube CHEXA (1) on grids 1-8.
const char* kNasHeatMesh =
    "GRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\nGRID,3,,1.,1.,0.\nGRID,4,,0.,1.,0.\n"
    "GRID,5,,0.,0.,1.\nGRID,6,,1.,0.,1.\nGRID,7,,1.,1.,1.\nGRID,8,,0.,1.,1.\n"
    "CHEXA,1,1,1,2,3,4,5,6\n,7,8\n";

// A deck that has been read by the time the object exists, with lookups by element index, counted
// from 1, or by property id.
struct NasHeatDeck : NasDeck {
  explicit NasHeatDeck(const std::string& cards, const std::string& mesh = kNasHeatMesh)
  {
    // A constructor cannot hold a fatal gtest assertion, so a failed read is recorded and the
    // row's checks still run. The cards are printed because the row's trace is set only after the
    // constructor returns.
    EXPECT_EQ(ReadOnly("SOL 153\nCEND\nBEGIN BULK\n" + mesh + cards + "ENDDATA\n"), 0)
        << cards << (reports.empty() ? "" : reports.back().message);
  }
  int Elements()
  {
    int n = 0;
    vdm_NASFilGetNumEntities(p, 4, &n);
    return n;
  }
  // The convection and radiation records as integer words, in stored order. A deck without a
  // record list gives an empty result.
  std::vector<std::vector<int>> Records()
  {
    std::vector<std::vector<int>> out;
    if (!p->convrecs) return out;
    vsy_ConcatInitIter(p->convrecs);
    int n = 0;
    void* rec = nullptr;
    // A null record ends the walk, not a zero length. The iterator's place is not held here, so
    // two walks of the same list must not overlap.
    for (vsy_ConcatNextIter(p->convrecs, &n, &rec); rec;
         vsy_ConcatNextIter(p->convrecs, &n, &rec)) {
      const int* w = static_cast<const int*>(rec);
      // Lengths come in bytes: a record of 48 bytes gives 12 words.
      out.emplace_back(w, w + n / int(sizeof(int)));
    }
    return out;
  }
  // Node indices, not grid ids, so tests compare them with NodeIndex. A thickened surface lists
  // its own nodes first and those of the copy after them: a four-node face has its copy at places
  // 4 to 7.
  std::vector<int> Nodes(int index)
  {
    std::vector<int> nodes(size_t(ElemNodeCount(index)));
    int n = 0;
    if (!nodes.empty()) vis_ConnectElemNode(p->connect, index, &n, nodes.data());
    return nodes;
  }
  int ElemId(int index)
  {
    int id = 0;
    vis_IdTranGetId(p->elemids, index, &id);
    return id;
  }
  // Null stands for a property the dictionary lacks, hence the null start value and the assertions
  // before a new property is read.
  vis_EProp* Prop(int id)
  {
    void* data = nullptr;
    vsy_HashTableLookup(p->eprops, id, &data);
    return static_cast<vis_EProp*>(data);
  }
  // The id written on the surface's card. It has a table of its own, so it can still be found when
  // the element id in elemids was renumbered.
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
         // The card's 3 becomes the element's material association; through it a RADM 3 supplies
         // the emissivity in the radiation case further down.
         EXPECT_EQ(f.Assoc(VIS_MATLID, 2), 3) << "RADMIDF";
       }},
      {"CHBDYG REV makes the model axisymmetric", "CHBDYG,21,,REV\n,1,2\n",
       [](NasHeatDeck& f) {
         ASSERT_EQ(f.Elements(), 2);
         // A single REV surface turns the whole model two-dimensional, even with the hexahedron
         // still in it.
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
         // The deck has no surface 10, yet the record is kept. Its first four words are the card's
         // first four fields, and the other eight are ambient places, all filled from TA1.
         EXPECT_EQ(f.Records(),
                   (std::vector<std::vector<int>>{{10, 35, 7, 8, 99, 99, 99, 99, 99, 99, 99, 99}}));
       }},
      {"RADBC: negative id ignored, unknown id logged, a boundary element's id kept",
       "CHBDYE,10,1,1\nRADBC,99,0.5,4,-10\nRADBC,98,0.5,4,77\nRADBC,97,0.5,4,10\n",
       [](NasHeatDeck& f) {
         // The layout is that of CONV, with 0 in the word for the PCONV id. The card on -10 leaves
         // neither record nor count; the one on 77 leaves no record but raises numunrec to 1.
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

// What the completion makes of the convection and radiation records: the
// convection property takes the element's area and its material's film
// coefficient, radiation properties are shared by their FAMB and take the
// element material's emissivity, and the ambient points take the places of
// the thickened copy of the surface.
TEST(NASFilHeat, CompletionAppliesConvectionAndRadiation)
{
  const std::string ambient = "GRID,91,,0.,0.,9.\nGRID,92,,0.,1.,9.\nGRID,93,,1.,0.,9.\n";
  const struct {
    const char* what;
    std::string cards;
    std::function<void(NasHeatDeck&)> check;
  } cases[] = {
      {"CONV on a CHBDYP: PHBDY area and MAT4 film coefficient on the PCONV",
       ambient + "CHBDYP,24,5,LINE,,,1,2\nPHBDY,5,2.5\nPCONV,35,15\nMAT4,15,1.,,,7.5\n"
                 "CONV,24,35,,,91\n",
       [](NasHeatDeck& f) {
         ASSERT_EQ(f.Elements(), 2);
         // The CHBDYP starts on property 5 and the CONV moves it to PCONV 35. That property then
         // takes 2.5 from PHBDY 5 and 7.5 from MAT4 15, which it names as its material.
         EXPECT_EQ(f.Assoc(VIS_PROPID, 2), 35);
         vis_EProp* conv = f.Prop(35);
         ASSERT_NE(conv, nullptr);
         EXPECT_EQ(kittest::EPropReal(conv, 14), 2.5) << "Area";
         EXPECT_EQ(kittest::EPropReal(conv, 64), 1.0) << "Area factor";
         EXPECT_EQ(kittest::EPropReal(conv, 61), 7.5) << "Film coefficient";
         EXPECT_EQ(kittest::EPropReal(f.Prop(5), 14), 2.5) << "the PHBDY keeps its area";
         const std::vector<int> nodes = f.Nodes(2);
         // Two line nodes and their two copies. With only TA1 on the card, both copies become grid
         // 91.
         ASSERT_EQ(nodes.size(), 4u);
         EXPECT_EQ(nodes[2], f.NodeIndex(91));
         EXPECT_EQ(nodes[3], f.NodeIndex(91));
       }},
      {"a quadratic line: the ambient points follow its places",
       ambient + "CHBDYP,24,5,LINE,,,1,2,\n,,,3\nPCONV,35,15\nCONV,24,35,,,91,92,93\n",
       [](NasHeatDeck& f) {
         const std::vector<int> nodes = f.Nodes(2);
         ASSERT_EQ(nodes.size(), 6u);
         // The card names the ends 1 and 2 and then the midpoint 3, but the element stores end,
         // middle, end. The ambient points go through the same reordering, so 91, 92, 93 are
         // stored as 91, 93, 92.
         EXPECT_EQ(nodes[0], f.NodeIndex(1));
         EXPECT_EQ(nodes[1], f.NodeIndex(3));
         EXPECT_EQ(nodes[2], f.NodeIndex(2));
         EXPECT_EQ(nodes[3], f.NodeIndex(91));
         EXPECT_EQ(nodes[4], f.NodeIndex(93));
         EXPECT_EQ(nodes[5], f.NodeIndex(92));
       }},
      {"CHBDYG AREA4: TA1-TA3 on the copy; an ambient point the deck lacks leaves its place",
       ambient + "CHBDYG,20,,AREA4\n,1,2,3,4\nPCONV,35,15\nCONV,20,35,,,91,92,93,99\n",
       [](NasHeatDeck& f) {
         const std::vector<int> nodes = f.Nodes(2);
         ASSERT_EQ(nodes.size(), 8u);
         for (int k = 0; k < 4; ++k) EXPECT_EQ(nodes[size_t(k)], f.NodeIndex(k + 1));
         EXPECT_EQ(nodes[4], f.NodeIndex(91));
         EXPECT_EQ(nodes[5], f.NodeIndex(92));
         EXPECT_EQ(nodes[6], f.NodeIndex(93));
         // TA4 names grid 99, which no card defines. The place still holds a valid node index, and
         // TA1 is not repeated there as it is for ambient fields left blank.
         EXPECT_GT(nodes[7], 0);
         EXPECT_NE(nodes[7], f.NodeIndex(91));
         EXPECT_EQ(f.Assoc(VIS_PROPID, 2), 35);
       }},
      {"CONV naming no PCONV leaves the element's property",
       ambient + "CHBDYP,24,5,LINE,,,1,2\nPHBDY,5,2.5\nCONV,24,36,,,91\n",
       [](NasHeatDeck& f) {
         EXPECT_EQ(f.Assoc(VIS_PROPID, 2), 5);
         EXPECT_EQ(f.Nodes(2)[3], f.NodeIndex(91)) << "the ambient points still apply";
       }},
      {"RADBC: one radiation property per FAMB, with the material's emissivity",
       ambient + "CHBDYG,20,,AREA4,,,3\n,1,2,3,4\nCHBDYG,21,,AREA4,,,3\n,5,6,7,8\n"
                 "CHBDYG,22,,AREA4,,,3\n,1,2,6,5\nRADM,3,0.5,0.8\n"
                 "RADBC,91,0.5,,20\nRADBC,92,0.5,,21\nRADBC,91,0.7,,22\n",
       [](NasHeatDeck& f) {
         ASSERT_EQ(f.Elements(), 4);
         // Surfaces 20, 21 and 22 sit at indices 2, 3 and 4. FAMB is 0.5 for the first two and 0.7
         // for the third, so one property is shared and one stands apart.
         EXPECT_EQ(f.Assoc(VIS_PROPID, 2), f.Assoc(VIS_PROPID, 3));
         EXPECT_NE(f.Assoc(VIS_PROPID, 2), f.Assoc(VIS_PROPID, 4));
         EXPECT_EQ(f.Assoc(15, 2), f.Assoc(15, 3));
         EXPECT_EQ(f.Assoc(15, 4), f.Assoc(15, 2) + 1) << "numbered by the dictionary's count";
         vis_EProp* shared = f.Prop(f.Assoc(VIS_PROPID, 2));
         vis_EProp* other = f.Prop(f.Assoc(VIS_PROPID, 4));
         ASSERT_NE(shared, nullptr);
         ASSERT_NE(other, nullptr);
         for (vis_EProp* ep : {shared, other}) {
           EXPECT_EQ(kittest::EPropReal(ep, 14), 1.0);
           // Key 62 is the exchange type, which the PCONV rows below set to 1, 2 or 3; radiation
           // has 4.
           EXPECT_EQ(kittest::EPropInt(ep, 62), 4);
           EXPECT_DOUBLE_EQ(kittest::EPropReal(ep, 135), 0.8) << "Emissivity";
         }
         // Key 64 is the area factor of a convection property; in a radiation property it carries
         // FAMB.
         EXPECT_EQ(kittest::EPropReal(shared, 64), 0.5);
         EXPECT_EQ(kittest::EPropReal(other, 64), 0.7);
         // Sharing a property does not share the ambient point: surface 21 uses the property of
         // surface 20 but keeps its own grid 92.
         EXPECT_EQ(f.Nodes(3)[4], f.NodeIndex(92));
         EXPECT_EQ(f.Nodes(4)[7], f.NodeIndex(91));
       }},
      {"CHBDYE ids colliding with structural ids are numbered after the largest",
       "CHBDYE,1,1,1\nCHBDYE,5,1,2\n",
       [](NasHeatDeck& f) {
         ASSERT_EQ(f.Elements(), 3);
         // Card id 1 collides with CHEXA 1, which is also the largest structural id. Both surfaces
         // are then numbered on from it, as 2 and 3, even card 5 that collides with nothing.
         EXPECT_EQ(f.ElemId(2), 2);
         EXPECT_EQ(f.ElemId(3), 3);
         EXPECT_EQ(f.BoundaryId(3), 5) << "the card id is kept apart";
       }},
      {"CHBDYE ids colliding with none keep their card ids", "CHBDYE,10,1,1\nCHBDYE,11,1,2\n",
       [](NasHeatDeck& f) {
         EXPECT_EQ(f.ElemId(2), 10);
         EXPECT_EQ(f.ElemId(3), 11);
       }},
  };
  for (const auto& c : cases) {
    NasHeatDeck f(c.cards);
    SCOPED_TRACE(c.what);
    c.check(f);
  }
}

// The real thermal deck: six CHBDYE faces of one hexahedron, each with a
// CONV to ambient grid 99 and PCONV 35 on MAT4 15 (film coefficient 100).
TEST(NASFilHeat, RealDeckConvectsEveryFaceToItsAmbientPoint)
{
  const std::string path = NasReadRealDir() + "time_thermal_elements.bdf";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "no real decks at " << path;
  NasDeck f;
  // The fixture's Open takes the text of a deck, so a deck on disk goes to the reader by its path.
  vdm_NASFilOpen(f.p, 0, path.c_str(), 18);
  ASSERT_EQ(vdm_NASFilError(f.p), 0);
  int n = 0;
  vdm_NASFilGetNumEntities(f.p, 4, &n);
  // The hexahedron and its six faces. The check is fatal because the loop below relies on indices
  // 2 to 7.
  ASSERT_EQ(n, 7);
  const int ambient = f.NodeIndex(99);
  ASSERT_GT(ambient, 0);
  for (int e = 2; e <= 7; ++e) {
    SCOPED_TRACE(e);
    int id = 0;
    vis_IdTranGetId(f.p->elemids, e, &id);
    // The faces carry ids 10 to 60 in steps of ten: index 2 gives 10, index 7 gives 60.
    EXPECT_EQ(id, 10 * (e - 1));
    EXPECT_EQ(f.Assoc(VIS_PROPID, e), 35);
    std::vector<int> nodes(8, 0);
    // The buffer has room for eight nodes, so the count must be settled before the connectivity is
    // written into it.
    ASSERT_EQ(f.ElemNodeCount(e), 8);
    vis_ConnectElemNode(f.p->connect, e, &n, nodes.data());
    for (int k = 0; k < 4; ++k) {
      EXPECT_NE(nodes[size_t(k)], ambient) << "the face itself";
      EXPECT_EQ(nodes[size_t(k + 4)], ambient);
    }
  }
  void* data = nullptr;
  vsy_HashTableLookup(f.p->eprops, 35, &data);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(kittest::EPropReal(static_cast<vis_EProp*>(data), 61), 100.0);
}

// The same deck without its ambient grid: its TEMP card is told by name, line and grid.
TEST(NASFilHeat, RealDeckWithoutItsAmbientGridNamesTheTemperatureCard)
{
  const std::string path = NasReadRealDir() + "time_thermal_elements.bdf";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "no real decks at " << path;
  std::ifstream in(path, std::ios::binary);
  std::string deck, line;
  int temp = 0, number = 0;
  while (std::getline(in, line)) {
    // The dropped line is not counted, so number follows the deck as it will be read and not the
    // file on disk. The comma in each prefix keeps out cards such as GRID,991 or TEMPD.
    if (line.rfind("GRID,99,", 0) == 0) continue;
    ++number;
    if (line.rfind("TEMP,", 0) == 0) temp = number;
    deck += line + "\n";
  }
  ASSERT_GT(temp, 0);
  NasDeck f;
  // Only the report is checked here, not whether the open succeeds.
  f.Open(deck);
  EXPECT_TRUE(f.ReportedStart("Undefined grid, TEMP= 99, line= " + std::to_string(temp) +
                              ", field= 2, filename= /"))
      << (f.reports.empty() ? "" : f.reports.back().message);
}

// PCONV exchange types and exponents by FORM and EXPF; PHBDY's area.
TEST(NASFilHeat, ConvectionProperties)
{
  // FORM 0 adds 1 to EXPF, so 0.25 gives 1.25 with type 3, while FORM 1 keeps 0.25 with type 2. An
  // EXPF of 0 under FORM 0 gives type 1 and exponent 0, not 1.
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
    // Key 0 is the material id, the link to the MAT4 that holds the film coefficient.
    EXPECT_EQ(kittest::EPropInt(ep, 0), 15);
    EXPECT_EQ(kittest::EPropInt(ep, 62), r.type) << r.form << " " << r.expf;
    EXPECT_DOUBLE_EQ(kittest::EPropReal(ep, 63), r.exponent) << r.form << " " << r.expf;
  }
}

}  // namespace
