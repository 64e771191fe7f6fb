/*
 * Calls the material definition functions directly on a hash table and checks which slots of the
 * stored material they fill. Calls with the same id add to one material, and its type moves to
 * anisotropic and stays there whichever card comes first. Zero arguments stand for blank fields,
 * so the tests ask whether a slot is set as well as what it holds.
 */
#include "vdm/vdm_NASFilMat.h"

#include "OwningHashTable.h"

#include "vis/vis_MProp.h"
#include "vsy/vsy_HashTable.h"

#include <gtest/gtest.h>

namespace {

using MatTable = kittest::OwningHashTable<vis_MProp, vis_MPropEnd>;

bool MatHas(vis_MProp* m, int type)
{
  int flag = 0;
  vis_MPropValueFlag(m, type, &flag);
  return flag != 0;
}

// The buffer holds 21 numbers, enough for the triangle of a 6x6 matrix, the longest slot read
// here; at must stay below that.
double MatD(vis_MProp* m, int type, int at = 0)
{
  double v[21] = {};
  vis_MPropValueDouble(m, type, v);
  return v[at];
}

int MatType(vis_MProp* m)
{
  int t = -1;
  vis_MPropInq(m, &t);
  return t;
}

const double kEnu[2] = {210e3, 0.3};
// A symmetric 3x3 matrix as its lower triangle by rows; the diagonal 1, 2, 3 sits at positions 0,
// 2 and 5.
const double kK6[6] = {1, 0, 2, 0, 0, 3};

TEST(NASFilMat, CardsOfOneIdMerge)
{
  MatTable t;
  // MAT1 and MAT4
  ASSERT_EQ(vdm_NASFil_MatIsotropic(t.p, 1, kEnu, 7.8e-9, 0, 0, 0, 0, 0, 0), 0);
  ASSERT_EQ(vdm_NASFil_MatThermal(t.p, 1, 45, 460, 0, 0), 0);
  EXPECT_EQ(MatType(t[1]), 0);
  EXPECT_EQ(MatD(t[1], 1), 210e3);
  EXPECT_EQ(MatD(t[1], 19), 45.0);
  EXPECT_EQ(MatD(t[1], 20), 460.0);
  EXPECT_FALSE(MatHas(t[1], 21));
  int id = 0;
  vis_MPropGetId(t[1], &id);
  EXPECT_EQ(id, 1);

  // MAT1 then MAT5: anisotropic, E and nu kept
  ASSERT_EQ(vdm_NASFil_MatIsotropic(t.p, 2, kEnu, 0, 0, 0, 0, 0, 0, 0), 0);
  ASSERT_EQ(vdm_NASFil_MatThermalAniso(t.p, 2, kK6, 500, 0), 0);
  EXPECT_EQ(MatType(t[2]), 3);
  EXPECT_EQ(MatD(t[2], 2), 0.3);
  EXPECT_EQ(MatD(t[2], 26, 5), 3.0);

  // MAT5 then MAT1: stays anisotropic and gains E and nu
  ASSERT_EQ(vdm_NASFil_MatThermalAniso(t.p, 3, kK6, 500, 2.0), 0);
  ASSERT_EQ(vdm_NASFil_MatIsotropic(t.p, 3, kEnu, 0, 0, 0, 0, 0, 0, 0), 0);
  EXPECT_EQ(MatType(t[3]), 3);
  EXPECT_EQ(MatD(t[3], 1), 210e3);
  // The isotropic call passed density 0, which counts as not given, so the 2.0 from the earlier
  // call must survive.
  EXPECT_EQ(MatD(t[3], 0), 2.0);
}

TEST(NASFilMat, ValuesSetOnlyWhenGiven)
{
  MatTable t;
  const struct {
    double alpha, tref, st, sc, ss;
    bool expansion;
    int allowables[5];  // 13..17 set?
  } cases[] = {
      {0, 20, 0, 0, 0, false, {0, 0, 0, 0, 0}},
      {1e-5, 20, 0, 0, 0, true, {0, 0, 0, 0, 0}},
      {0, 0, 400, 0, 0, false, {1, 0, 1, 0, 0}},
      {0, 0, 400, 300, 200, false, {1, 1, 1, 1, 1}},
  };
  int mid = 0;
  for (const auto& c : cases) {
    // A new id for each row keeps values from merging with those of the row before.
    ASSERT_EQ(vdm_NASFil_MatIsotropic(t.p, ++mid, kEnu, 0, c.alpha, c.tref, 0, c.st, c.sc, c.ss),
              0);
    vis_MProp* m = t[mid];
    EXPECT_EQ(MatHas(m, 4), c.expansion) << mid;
    // The reference temperature goes with the expansion coefficient: the first row gives 20
    // degrees but no alpha, and slot 6 stays unset.
    EXPECT_EQ(MatHas(m, 6), c.expansion) << mid;
    EXPECT_FALSE(MatHas(m, 0)) << mid;
    // The tension limit alone fills 13 and 15, the slots for tension in the two directions;
    // compression and shear are not derived from it.
    for (int k = 0; k < 5; ++k) EXPECT_EQ(MatHas(m, 13 + k), c.allowables[k] != 0) << mid << k;
    if (c.st != 0) EXPECT_EQ(MatD(m, 15), c.st);
  }

  double D[21] = {}, A[6] = {};
  D[0] = 5;
  ASSERT_EQ(vdm_NASFil_MatAnisotropic(t.p, 20, D, 0, A, 30, 0, 0, 0, 0), 0);
  EXPECT_FALSE(MatHas(t[20], 12));
  EXPECT_FALSE(MatHas(t[20], 6));
  // One nonzero coefficient out of six is enough to store the whole vector, and the reference
  // temperature with it.
  A[4] = 1e-6;
  ASSERT_EQ(vdm_NASFil_MatAnisotropic(t.p, 21, D, 0, A, 30, 0, 0, 0, 0), 0);
  EXPECT_EQ(MatD(t[21], 12, 4), 1e-6);
  EXPECT_EQ(MatD(t[21], 6), 30.0);
  EXPECT_EQ(MatType(t[21]), 3);

  const double E[3] = {1, 2, 3}, nu[3] = {0.1, 0.2, 0.3}, G[3] = {4, 5, 6}, zero[3] = {};
  ASSERT_EQ(vdm_NASFil_MatOrthotropic(t.p, 22, E, nu, G, zero, 0, 25, 0.01), 0);
  EXPECT_EQ(MatType(t[22]), 2);
  EXPECT_EQ(MatD(t[22], 9, 2), 6.0);
  EXPECT_FALSE(MatHas(t[22], 10));
  EXPECT_EQ(MatD(t[22], 5), 0.01);

  ASSERT_EQ(vdm_NASFil_MatFluid(t.p, 23, 2.2e3, 0, 1480), 0);
  EXPECT_EQ(MatD(t[23], 28), 1480.0);
  EXPECT_FALSE(MatHas(t[23], 0));
}

}  // namespace
