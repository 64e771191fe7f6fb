/*
 * Checks the element type table in both directions, from a type name to its row and from a shape
 * description to a name. Row numbers are written out here, so inserting or moving table rows
 * changes the expected values.
 */
#include "vdm/vdm_ABALibElemType.h"
#include "vis/vis_Shape.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(ABALibElemType, NamesFindTheirRowsByPrefixInRowOrder)
{
  struct Row {
    const char* name;
    int row;
    const char* rowName;
  };
  // The longer name has to come first in the table: "C3D15" (row 59) also begins "C3D15V  ", so
  // ahead of row 58 it would take that name too.
  const Row rows[] = {
      {"C3D8R   ", 56, "C3D8"},    {"C3D15V  ", 58, "C3D15V"}, {"C3D15   ", 59, "C3D15"},
      {"STRI65  ", 40, "STRI65"},  {"STRI3", 31, "STRI3"},     {"S4R5    ", 33, "S4"},
      {"CONN3D2 ", 168, "CONN3D"}, {"CPS4R   ", 36, "CPS4"},   {"XYZ     ", 214, "UNKNOWN"},
      {"", 214, "UNKNOWN"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const int found = vdm_ABALibElemTypeFind(r.name);
    EXPECT_EQ(found, r.row);
    EXPECT_STREQ(vdm_ABALibElemTypes[found].name, r.rowName);
  }
  // A name that matches nothing, even an empty one, gets this row, so the result can index the
  // table directly.
  const vdm_ABAElemType& unknown = vdm_ABALibElemTypes[214];
  EXPECT_EQ(unknown.shape, 0);
  EXPECT_EQ(unknown.maxi, 1);
  EXPECT_EQ(unknown.elemclass, 10);
}

TEST(ABALibElemType, EveryRowHasNodesAndNamesFitEightCharacters)
{
  for (int r = 0; r < VDM_ABA_NUMELEMTYPE; ++r) {
    const vdm_ABAElemType& t = vdm_ABALibElemTypes[r];
    int n = 0;
    // n starts at 0, so a shape that yields no node count fails the next check.
    vis_ShapeNumNode(t.shape, t.maxi, t.maxj, t.maxk, &n);
    EXPECT_GE(n, 1) << t.name;
    EXPECT_LE(std::string(t.name).size(), 8u) << t.name;
    EXPECT_EQ(vdm_ABALibElemTypeFind(t.name), r) << t.name << ": an earlier row hides it";
  }
}

TEST(ABALibElemType, DescriptionsGiveTheFirstMatchingName)
{
  struct Row {
    const char* what;
    int shape, i, j, k, analysis, elemclass, plane;
    const char* name;
    int variant;
  };
  const Row rows[] = {
      {"linear hexahedron", 7, 0, 0, 0, 1, 1, 0, "C3D8    ", 0},
      {"linear quadrilateral, plane stress by default", 3, 0, 0, 0, 1, 1, 0, "CPS4    ", 0},
      {"order 2 is the same as 0", 3, 2, 0, 0, 1, 1, 0, "CPS4    ", 0},
      {"linear shell triangle", 2, 0, 0, 0, 1, 2, 0, "STRI3   ", 0},
      {"beam in heat transfer", 1, 0, 0, 0, 2, 4, 0, "DC1D2   ", 0},
      {"quadratic hexahedron", 7, 3, 0, 0, 1, 1, 0, "C3D20   ", 1},
      {"no such element", 7, 0, 0, 0, 9, 1, 0, "UNKNOWN ", -1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    char name[16];
    // The x fill shows whether the call itself pads the name with blanks to eight characters and
    // terminates it.
    std::memset(name, 'x', sizeof name);
    // No row expects 99, so a variant left unwritten fails, also for the unknown element, which
    // must give -1.
    int variant = 99;
    vdm_ABALibElemTypeName(r.shape, r.i, r.j, r.k, r.analysis, r.elemclass, r.plane, name,
                           &variant);
    EXPECT_EQ(std::string(name), r.name);
    EXPECT_EQ(variant, r.variant);
  }
}

}  // namespace
