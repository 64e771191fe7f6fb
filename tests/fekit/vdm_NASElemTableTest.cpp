/*
 * Pins down the element table in three ways: chosen rows are turned into text and compared whole,
 * a sweep checks rules that hold for the entire table, and lookups are tried by name, code and
 * dialect. Row numbers are written out as literals, so inserting or moving a row in the table
 * means changing the expectations here too. The last test also checks how a card name is packed
 * into two integers.
 */
#include "vdm/vdm_NASElemTable.h"
#include "vis/vis_Shape.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// A null name becomes a bare dash while a blank one keeps its quotes, so row 53, with no XDB name,
// reads differently from row 120, whose name is eight spaces.
std::string ElemTableText(const char* s)
{
  return s ? std::string("\"") + s + "\"" : "-";
}

// A row as one line: card, XDB name, property cards, then the numbers.
std::string ElemTableLine(int row)
{
  // The row must exist, since the pointer is used without a check.
  const vdm_NASElemRow* r = vdm_NASElemTableRow(row);
  std::string s = ElemTableText(r->card) + " " + ElemTableText(r->xdbname);
  // Null property slots leave no dash, so the number of names varies: row 31 goes straight from
  // its XDB name to its numbers.
  for (const char* p : r->props)
    if (p) s += " " + ElemTableText(p);
  // The expected lines depend on this order. In row 0, shape is 7, maxi is 3, code is 253, words
  // is 22, and the last four numbers 0 1 -1 2 are xdbcols.
  const int nums[] = {r->shape,      r->maxi,      r->maxj,    r->maxk,       r->kittype,
                      r->special,    r->twod,      r->order,   r->system,     r->code,
                      r->words,      r->dialect,   r->xdbtype, r->xdbcols[0], r->xdbcols[1],
                      r->xdbcols[2], r->xdbcols[3]};
  for (int v : nums) s += " " + std::to_string(v);
  return s;
}

TEST(NASElemTable, RowsColumnByColumn)
{
  const struct {
    int row;
    const char* line;
  } rows[] = {
      {0,
       "\"CHEXA   \" \"CHEX    \" \"PSOLID  \" \"PLSOLID \" 7 3 0 0 1 0 0 1 0 253 22 0 2 0 1 -1 2"},
      {3,
       "\"CQUAD4  \" \"CQD4    \" \"PCOMPG  \" \"PCOMP   \" \"PSHELL  \" \"PLPLANE \" 3 0 0 0 2 0 "
       "0 0 -5 177 14 0 1 0 "
       "1 -1 2"},
      {22, "\"CROD    \" \"CROD    \" \"PROD    \" 1 0 0 0 4 1 0 0 -1 48 4 0 9 0 1 -1 2"},
      {31, "\"CONM1   \" \"CONM1   \" 0 1 0 0 13 2 0 0 0 63 24 0 30 0 -1 -1 1"},
      {32, "\"CONM2   \" \"CONM2   \" 0 1 0 0 13 1 0 0 0 64 13 0 31 0 -1 -1 1"},
      {37, "\"CHBDYE  \" \"CHBDYE  \" 1 0 0 0 14 37 0 0 0 405 7 0 44 0 -1 -1 -1"},
      {52, "\"CWELD   \" \"CWELD   \" 1 0 0 0 4 2 0 0 -14 559 27 0 53 0 1 -1 4"},
      {53, "\"CWELD   \" - 1 0 0 0 4 2 0 0 -14 564 27 0 -1 -1 -1 -1 -1"},
      {56, "\"CWELD   \" - 1 0 0 0 4 2 0 0 -14 569 82 2 -1 -1 -1 -1 -1"},
      {57, "\"CFAST   \" \"CFASTP  \" \"PFAST   \" 1 0 0 0 9 3 0 0 -14 566 191 0 -1 0 1 -1 -1"},
      {58, "\"CFASTP  \" \"CFASTP  \" \"PFAST   \" 1 0 0 0 9 3 0 0 -14 607 82 2 68 0 1 -1 4"},
      {59, "\"CBUSH   \" \"CBUSH   \" \"PBUSH   \" 1 0 0 0 9 3 0 0 -4 60 14 0 47 0 1 -1 2"},
      {97, "\"SUPER \" - 0 0 0 0 15 0 0 0 0 0 0 0 -1 -1 -1 -1 -1"},
      {98, "\"UGSPE   \" - \"PGAP    \" 0 0 0 0 14 0 0 0 -5 0 0 0 -1 -1 -1 -1 -1"},
      {120, "\"CTETRAF \" \"        \" \"PMIC    \" 4 3 0 0 1 0 0 1 0 9907 12 7 14 -1 -1 -1 -1"},
      {122, "\"CBUSH1DNL\" - \"PBUSH1D \" 1 0 0 0 9 1 0 0 -4 9899 8 7 -1 -1 -1 -1 -1"},
      {136, "\"PLOTEL8 \" - 7 0 0 0 12 0 0 0 0 672 9 0 -1 -1 -1 -1 -1"},
  };
  for (const auto& r : rows) EXPECT_EQ(ElemTableLine(r.row), r.line) << r.row;
  EXPECT_EQ(vdm_NASElemTableRow(-1), nullptr);
  EXPECT_EQ(vdm_NASElemTableRow(VDM_NASELEMTABLE_ROWS), nullptr);
}

TEST(NASElemTable, EveryRowHasAShapeTheKitTakesAndIsFoundByItsName)
{
  int xdbnamed = 0, blanknamed = 0;
  for (int k = 0; k < VDM_NASELEMTABLE_ROWS; ++k) {
    const vdm_NASElemRow& r = vdm_NASElemTable[k];
    // Starting at -1 makes a shape that yields no node count fail the check below.
    int n = -1;
    vis_ShapeNumNode(r.shape, r.maxi, r.maxj, r.maxk, &n);
    EXPECT_GT(n, 0) << k << " " << r.card;
    const int found = vdm_NASElemTableFind(r.card, r.dialect);
    ASSERT_GE(found, 0) << r.card;
    EXPECT_STREQ(vdm_NASElemTable[found].card, r.card);
    // A card name may occur more than once, as CWELD does at rows 52, 53 and 56, so the lookup may
    // return an earlier row than k, but not a later one.
    EXPECT_LE(found, k);
    if (r.xdbname && std::strcmp(r.xdbname, "        ") == 0) {
      ++blanknamed;
      EXPECT_GE(r.xdbtype, 0) << r.card;
    } else if (r.xdbname) {
      ++xdbnamed;
      EXPECT_EQ(r.xdbcols[0], 0) << r.card;  // every XDB entity leads with its id
    }
  }
  // These totals cover the whole table, so adding or removing a row that has an XDB name changes
  // one of them.
  EXPECT_EQ(blanknamed, 9);
  EXPECT_EQ(xdbnamed, 57);
}

TEST(NASElemTable, LookupsAndCardWords)
{
  // Names with or without their padding; dialect rows only for their dialect.
  EXPECT_EQ(vdm_NASElemTableFind("CQUAD4", 0), 3);
  // Dialect 7 still finds this dialect 0 row; the reverse fails, as CBUSH1DNL shows below.
  EXPECT_EQ(vdm_NASElemTableFind("CQUAD4    ", 7), 3);
  EXPECT_EQ(vdm_NASElemTableFind("SUPER", 0), 97);
  EXPECT_EQ(vdm_NASElemTableFind("CBUSH1DNL", 0), -1);
  EXPECT_EQ(vdm_NASElemTableFind("CBUSH1DNL", 7), 122);
  EXPECT_EQ(vdm_NASElemTableFind("CQUA", 0), -1);
  EXPECT_EQ(vdm_NASElemTableFind(nullptr, 0), -1);
  EXPECT_EQ(vdm_NASElemTableFindCode(177, 0), 3);
  EXPECT_EQ(vdm_NASElemTableFindCode(569, 0), -1);
  EXPECT_EQ(vdm_NASElemTableFindCode(569, 2), 56);

  struct Case {
    const char* card;
    const char* eight;
  };
  const Case cases[] = {{"CPLSTN4  ", "CPLSTN4 "},
                        {"CQDX9FD", "CQDX9FD "},
                        {"CBUSH1DNL", "CBUSH1DN"},
                        {"SUPER ", "SUPER   "}};
  // The row is searched for by exact comparison because the stored padding matters here: names of
  // six, seven and nine characters must all come out as eight, filled with blanks or cut.
  for (const Case& c : cases) {
    int row = -1;
    for (int k = 0; k < VDM_NASELEMTABLE_ROWS && row < 0; ++k)
      if (std::strcmp(vdm_NASElemTable[k].card, c.card) == 0) row = k;
    ASSERT_GE(row, 0) << c.card;
    int words[2];
    vdm_NASElemTableCardWords(row, words);
    const unsigned char* e = reinterpret_cast<const unsigned char*>(c.eight);
    // The first character goes into the lowest byte, so "CBUS" becomes 0x53554243 whatever the
    // byte order of the machine.
    for (int w = 0; w < 2; ++w)
      EXPECT_EQ(uint32_t(words[w]), uint32_t(e[4 * w]) | uint32_t(e[4 * w + 1]) << 8 |
                                        uint32_t(e[4 * w + 2]) << 16 | uint32_t(e[4 * w + 3]) << 24)
          << c.card;
  }
  // Presetting both words to 1 shows that row 137 has them cleared rather than left as they were.
  int words[2] = {1, 1};
  vdm_NASElemTableCardWords(137, words);
  EXPECT_EQ(words[0] + words[1], 0);
}

}  // namespace
