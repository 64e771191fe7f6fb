/*
 * Checks how load cards become records and which face a PLOAD4 presses, on a mesh of one
 * hexahedron, one tetrahedron and one quadrilateral. NasLcDeck reads a deck only as far as the
 * stage where a set id leads to a list of fixed-size records; Records copies such a list out, and
 * NasLcWant and NasLcSame build and compare the expected ones. The last test opens its deck in
 * full, after which the same table holds finished load cases. The table hands out untyped
 * pointers, so the cast must match the way the deck was read.
 */
#include "NasDeckFixture.h"
#include "vdm/vdm_NASFil.h"
#include "vdm/vdm_NASFilLoad.h"
#include "vis/vis_LCase.h"
#include "vsy/vsy_Concat.h"
#include "vsy/vsy_HashTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// A unit cube of grids 1-8 with a CHEXA (1), a CTETRA (2) and a CQUAD4 (3).
const char* kNasLcMesh =
    "GRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\nGRID,3,,1.,1.,0.\nGRID,4,,0.,1.,0.\n"
    "GRID,5,,0.,0.,1.\nGRID,6,,1.,0.,1.\nGRID,7,,1.,1.,1.\nGRID,8,,0.,1.,1.\n"
    "CHEXA,1,1,1,2,3,4,5,6\n,7,8\nCTETRA,2,1,1,2,4,5\nCQUAD4,3,1,1,2,3,4\n";

// The load records a deck's cards left, per set, before the load cases are
// made of them.
struct NasLcDeck : NasDeck {
  explicit NasLcDeck(const std::string& cards)
  {
    EXPECT_EQ(ReadOnly("BEGIN BULK\n" + std::string(kNasLcMesh) + cards + "ENDDATA\n"), 0) << cards;
  }
  // A set without loads gives an empty vector, so tests compare the size before they index.
  // Reading the entry as a record list holds after ReadOnly only; after Open it is a vis_LCase.
  std::vector<vdm_NASFilLoad> Records(int sid)
  {
    std::vector<vdm_NASFilLoad> out;
    void* data = nullptr;
    vsy_HashTableLookup(p->lcases, sid, &data);
    auto* list = static_cast<vsy_Concat*>(data);
    if (!list) return out;
    vsy_ConcatInitIter(list);
    int n = 0;
    void* rec = nullptr;
    for (vsy_ConcatNextIter(list, &n, &rec); rec; vsy_ConcatNextIter(list, &n, &rec)) {
      // The length is in bytes. The fields NasLcSame compares come to 20 words: kind, id, cid,
      // eid, aux, three of vec, eight of val and four of grids, which at four bytes each make 80.
      EXPECT_EQ(n, 80);
      vdm_NASFilLoad r;
      // Copying the bytes frees the result from the list's storage and its alignment.
      std::memcpy(&r, rec, sizeof r);
      out.push_back(r);
    }
    return out;
  }
};

// Every word not set by a case stays 0, so the comparison also proves that the card wrote nothing
// into the other words.
vdm_NASFilLoad NasLcWant(int kind)
{
  vdm_NASFilLoad r;
  std::memset(&r, 0, sizeof r);
  r.kind = kind;
  return r;
}

// Compares field by field, so a failure names the word that differs. The real values are single
// precision and are compared with gtest's tolerance for floats, since products such as 9.81 times
// -1 need not match to the last bit.
void NasLcSame(const vdm_NASFilLoad& got, const vdm_NASFilLoad& want, const std::string& what)
{
  EXPECT_EQ(got.kind, want.kind) << what;
  EXPECT_EQ(got.id, want.id) << what;
  EXPECT_EQ(got.cid, want.cid) << what;
  for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(got.vec[k], want.vec[k]) << what << " vec " << k;
  EXPECT_EQ(got.eid, want.eid) << what;
  for (int k = 0; k < 8; ++k) EXPECT_FLOAT_EQ(got.val[k], want.val[k]) << what << " val " << k;
  EXPECT_EQ(got.aux, want.aux) << what;
  for (int k = 0; k < 4; ++k) EXPECT_EQ(got.grids[k], want.grids[k]) << what << " grid " << k;
}

// Every load card into the words of its record kind.
TEST(NASFilLoadCard, CardsIntoRecords)
{
  // Builds an expected record from its kind and a lambda that sets just the words the card should
  // fill.
  const auto rec = [](int kind, auto fill) {
    vdm_NASFilLoad r = NasLcWant(kind);
    fill(r);
    return r;
  };
  // Vector cards are stored multiplied out, sign included: the MOMENT's -3 times (1, 0, 2) gives
  // (-3, 0, -6). A THRU range is spread into one record per element, so PLOAD2 with 100 on 1 to 3
  // expects three records of -100.
  const struct {
    const char* what;
    const char* card;
    std::vector<vdm_NASFilLoad> want;
  } cases[] = {
      {"FORCE scales its vector",
       "FORCE,1,8,0,2.0,0.0,1.0,0.0\n",
       {rec(0, [](auto& r) { r.id = 8, r.vec[1] = 2.0f; })}},
      {"MOMENT in a system",
       "MOMENT,1,3,5,-3.,1.,0.,2.\n",
       {rec(3, [](auto& r) { r.id = 3, r.cid = 5, r.vec[0] = -3.f, r.vec[2] = -6.f; })}},
      {"FORCE2 with four grids",
       "FORCE2,1,8,200.,5,6,7,5\n",
       {rec(2,
            [](auto& r) {
              // The magnitude goes into vec[0] unscaled, for the direction comes from the four
              // grids and not from a vector on the card.
              r.id = 8, r.vec[0] = 200.f, r.grids[0] = 5, r.grids[1] = 6, r.grids[2] = 7,
              r.grids[3] = 5;
            })}},
      {"GRAV scaled, no grid",
       "GRAV,1,2,9.81,0.,0.,-1.\n",
       {rec(6, [](auto& r) { r.cid = 2, r.vec[2] = -9.81f; })}},
      {"RFORCE with method and RACC",
       "RFORCE,1,4,0,10.,0.,0.,1.,2\n,0.5\n",
       {rec(7,
            [](auto& r) {
              // The rate and RACC go to val[0] and val[1], the axis to vec and the method to aux.
              r.id = 4, r.val[0] = 10.f, r.vec[2] = 1.f, r.aux = 2, r.val[1] = 0.5f;
            })}},
      {"SLOAD ends at the pair with S 0",
       "SLOAD,1,5,1.5,0,2.5,12,3.\n",
       {rec(19, [](auto& r) { r.id = 5, r.vec[0] = 1.5f; })}},
      {"PLOAD on four grids",
       "PLOAD,1,-5.,1,2,3,4\n",
       {rec(8,
            [](auto& r) {
              r.val[0] = -5.f, r.grids[0] = 1, r.grids[1] = 2, r.grids[2] = 3, r.grids[3] = 4;
            })}},
      {"PLOAD1 FXE and LEPR",
       "PLOAD1,1,3,FXE,LEPR,0.,1.,1.,2.\n",
       {rec(9,
            [](auto& r) {
              // The two words become codes: FXE is 11 in cid and LEPR is 3 in id, where FX and FR
              // in the next case give 1 and 2. The four numbers fill val in card order; the first
              // is 0 and so is not listed.
              r.eid = 3, r.cid = 11, r.id = 3, r.val[1] = 1.f, r.val[2] = 1.f, r.val[3] = 2.f;
            })}},
      {"PLOAD1 FX and FR; a word that is none of the codes gives 0",
       "PLOAD1,1,3,FX,FR\nPLOAD1,1,3,FXX,L\n",
       {rec(9, [](auto& r) { r.eid = 3, r.cid = 1, r.id = 2; }),
        rec(9, [](auto& r) { r.eid = 3; })}},
      {"PLOAD2 THRU: one record per element, pressure negated",
       "PLOAD2,1,100.,1,THRU,3\n",
       {rec(10, [](auto& r) { r.eid = 1, r.val[0] = -100.f; }),
        rec(10, [](auto& r) { r.eid = 2, r.val[0] = -100.f; }),
        rec(10, [](auto& r) { r.eid = 3, r.val[0] = -100.f; })}},
      {"PLOAD2 list up to the first blank",
       "PLOAD2,1,2.,3,1,,2\n",
       {rec(10, [](auto& r) { r.eid = 3, r.val[0] = -2.f; }),
        rec(10, [](auto& r) { r.eid = 1, r.val[0] = -2.f; })}},
      {"PLOAD4 with P1 only presses all four corners",
       "PLOAD4,1,1,7.\n",
       {rec(11, [](auto& r) { r.eid = 1, r.val[0] = r.val[1] = r.val[2] = r.val[3] = 7.f; })}},
      {"PLOAD4 with grids, corner pressures and a direction",
       "PLOAD4,1,1,1.,2.,,4.,1,7\n,3,0.,0.,1.\n",
       {rec(11,
            [](auto& r) {
              // The blank third pressure takes P1, hence 1 between 2 and 4. G1 goes to id and G34
              // to aux, while the continuation line supplies the system in cid and the direction
              // in vec.
              r.eid = 1, r.val[0] = 1.f, r.val[1] = 2.f, r.val[2] = 1.f, r.val[3] = 4.f, r.id = 1,
              r.aux = 7, r.cid = 3, r.vec[2] = 1.f;
            })}},
      {"PLOAD4 THRU leaves the grids 0",
       "PLOAD4,1,2,3.,,,,THRU,3\n",
       {rec(11, [](auto& r) { r.eid = 2, r.val[0] = r.val[1] = r.val[2] = r.val[3] = 3.f; }),
        rec(11, [](auto& r) { r.eid = 3, r.val[0] = r.val[1] = r.val[2] = r.val[3] = 3.f; })}},
      {"PLOADX1 with PB blank",
       "PLOADX1,1,3,5.,,1,2\n",
       {rec(12, [](auto& r) { r.eid = 3, r.val[0] = r.val[1] = 5.f, r.id = 1, r.aux = 2; })}},
      {"TEMPD reads its first pair, TEMP its pairs up to a blank grid",
       "TEMPD,1,20.\nTEMP,1,1,30.,2,40.\n",
       {rec(13, [](auto& r) { r.val[0] = 20.f; }),
        rec(14, [](auto& r) { r.id = 1, r.val[0] = 30.f; }),
        rec(14, [](auto& r) { r.id = 2, r.val[0] = 40.f; })}},
      {"QBDY1, QBDY2, QBDY3",
       "QBDY1,1,5.,3,4\nQBDY2,1,3,1.,2.,3.,4.\nQBDY3,1,6.,8,3\n",
       {rec(15, [](auto& r) { r.val[0] = 5.f, r.eid = 3; }),
        rec(16,
            [](auto& r) {
              r.eid = 3, r.val[0] = 1.f, r.val[1] = 2.f, r.val[2] = 3.f, r.val[3] = 4.f;
            }),
        rec(17, [](auto& r) { r.val[0] = 6.f, r.id = 8, r.eid = 3; })}},
      {"QVOL THRU",
       "QVOL,1,9.,4,1,THRU,2\n",
       {rec(18, [](auto& r) { r.val[0] = 9.f, r.id = 4, r.eid = 1; }),
        rec(18, [](auto& r) { r.val[0] = 9.f, r.id = 4, r.eid = 2; })}},
  };
  for (const auto& c : cases) {
    // Each card of the table uses set 1, the one asked for next.
    NasLcDeck f(c.card);
    const auto got = f.Records(1);
    // Fatal, because the loop indexes both lists by the same k.
    ASSERT_EQ(got.size(), c.want.size()) << c.what;
    for (size_t k = 0; k < got.size(); ++k) NasLcSame(got[k], c.want[k], c.what);
  }
}

// Cards of one set id share one record list, in card order.
TEST(NASFilLoadCard, SharedSetInCardOrder)
{
  // The PLOAD2 of set 5 stands between cards of set 4 and must neither join their list nor break
  // its order: kinds 0, 3 and 14 remain.
  NasLcDeck f("FORCE,4,1,,1.,1.\nPLOAD2,5,1.,3\nMOMENT,4,2,,1.,0.,1.\nTEMP,4,3,10.\n");
  const auto got = f.Records(4);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].kind, 0);
  EXPECT_EQ(got[1].kind, 3);
  EXPECT_EQ(got[2].kind, 14);
  EXPECT_EQ(f.Records(5).size(), 1u);
}

// A temperature on a grid the deck does not define is told by the card, the grid, the line
// and the field that hold it, and left out; the card's other temperatures stay.
TEST(NASFilLoadCard, TemperatureOnAGridTheDeckLacks)
{
  NasLcDeck f("TEMP,1,1,30.,99,40.,2,50.\n");
  const auto got = f.Records(1);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].id, 1);
  EXPECT_EQ(got[1].id, 2);
  EXPECT_FLOAT_EQ(got[1].val[0], 50.f);
  EXPECT_TRUE(f.ReportedStart("Undefined grid, TEMP= 99, line= 14, field= 4, filename= /"))
      << (f.reports.empty() ? "" : f.reports.back().message);
}

// PLOAD4 G1/G34 on a free-field deck: each set presses exactly one face of
// the tetrahedron or the hexahedron.
TEST(NASFilLoadCard, Pload4PressesOneFace)
{
  std::string cards;
  // hexahedron 1: the six faces by a corner and its diagonal
  const int hexa[6][2] = {{1, 3}, {1, 6}, {2, 7}, {3, 8}, {1, 8}, {5, 7}};
  // Each corner pair gets a set id of its own, 10 to 15 here and 20 to 23 for the tetrahedron, so
  // the face it presses can be asked for separately.
  for (int s = 0; s < 6; ++s)
    cards += "PLOAD4," + std::to_string(10 + s) + ",1,1.,,,," + std::to_string(hexa[s][0]) + "," +
             std::to_string(hexa[s][1]) + "\n";
  // tetrahedron 2: the face without the G34 node
  const int tetra[4][2] = {{1, 5}, {1, 4}, {1, 2}, {2, 1}};
  for (int s = 0; s < 4; ++s)
    cards += "PLOAD4," + std::to_string(20 + s) + ",2,1.,,,," + std::to_string(tetra[s][0]) + "," +
             std::to_string(tetra[s][1]) + "\n";
  // The plain fixture and Open are used because the face flags belong to finished load cases, not
  // to card records.
  NasDeck f;
  ASSERT_EQ(f.Open("SOL 101\nCEND\nBEGIN BULK\n" + std::string(kNasLcMesh) + cards + "ENDDATA\n"),
            0);
  // Turns the flag word into face numbers: bit 0 is face 1, so a value of 4 means face 3. A set
  // the table lacks leaves the flags 0 and gives an empty list, which the size checks below
  // report.
  const auto faces = [&](int sid, int elem, int nfaces) {
    void* data = nullptr;
    vsy_HashTableLookup(f.p->lcases, sid, &data);
    std::vector<int> pressed;
    int flags = 0;
    if (data) vis_LCaseDistFlag(static_cast<vis_LCase*>(data), SYS_FACE, elem, 2, &flags);
    for (int no = 1; no <= nfaces; ++no)
      if (flags & (1 << (no - 1))) pressed.push_back(no);
    return pressed;
  };
  // Each set adds a single face, so six different numbers from six sets mean that no face was
  // pressed twice and none was missed. Which pair gives which number is not compared.
  std::set<int> hexafaces, tetrafaces;
  for (int s = 0; s < 6; ++s) {
    const auto pressed = faces(10 + s, 1, 6);
    ASSERT_EQ(pressed.size(), 1u) << "hexahedron set " << 10 + s;
    hexafaces.insert(pressed[0]);
  }
  for (int s = 0; s < 4; ++s) {
    const auto pressed = faces(20 + s, 2, 4);
    ASSERT_EQ(pressed.size(), 1u) << "tetrahedron set " << 20 + s;
    tetrafaces.insert(pressed[0]);
  }
  EXPECT_EQ(hexafaces.size(), 6u) << "every face once";
  EXPECT_EQ(tetrafaces.size(), 4u) << "every face once";
}

}  // namespace
