// Weighted sums, gathers, the constant scatter-add and means of the element
// geometry: worked values, the widening of the mixed member, empty counts.
#include "vis/vis_VecArray.h"

#include <gtest/gtest.h>

namespace vis_vecarraygeom_test {

TEST(vis_VecArrayGeom, SumsGathersScattersAndMeans)
{
  const float P[9] = {1, 2, 3, -4, 5, 0.5f, 2, 0, -1};
  const float w[3] = {0.5f, 2, -1};
  float out[3];
  vis_Vec3WeightSum(3, P, w, out);
  EXPECT_EQ(out[0], 0.5f - 8 - 2);
  EXPECT_EQ(out[1], 1 + 10 + 0.0f);
  EXPECT_EQ(out[2], 1.5f + 1 + 1);
  // The mixed member widens each float before its product: 0.1f times a
  // double weight keeps the float's exact value.
  const float tenth[3] = {0.1f, 0.1f, 0.1f};
  const double third = 1.0 / 3.0;
  double mixed[3];
  vis_Vec3WeightSumFltdv(1, tenth, &third, mixed);
  EXPECT_EQ(mixed[0], double(0.1f) * third);
  const double Pd[6] = {1, 2, 3, 4, 5, 6}, wd[2] = {0.25, 0.75};
  double outd[3];
  vis_Vec3WeightSumdv(2, Pd, wd, outd);
  EXPECT_EQ(outd[0], 3.25);
  EXPECT_EQ(outd[2], 5.25);
  float o2[2];
  vis_Vec2WeightSum(2, P, w, o2);
  EXPECT_EQ(o2[0], 0.5f + 6);
  EXPECT_EQ(o2[1], 1 - 8.0f);
  float dot = 9;
  vis_VecDot(3, P, w, &dot);
  EXPECT_EQ(dot, 0.5f + 4 - 3);
  // n = 0: zero sums, untouched destinations.
  vis_Vec3WeightSum(0, P, w, out);
  EXPECT_EQ(out[0] + out[1] + out[2], 0.0f);
  vis_VecDot(0, P, w, &dot);
  EXPECT_EQ(dot, 0.0f);
  const int idx[3] = {2, 0, 2};
  float g[9];
  double gd[9];
  vis_Vec3Gather(P, 3, idx, g);
  vis_Vec3GatherFltdv(P, 3, idx, gd);
  for (int i = 0; i < 3; ++i)
    for (int c = 0; c < 3; ++c) {
      EXPECT_EQ(g[3 * i + c], P[3 * idx[i] + c]);
      EXPECT_EQ(gd[3 * i + c], double(P[3 * idx[i] + c]));
    }
  vis_Vec3Gatherdv(Pd, 1, idx + 1, gd);
  EXPECT_EQ(gd[2], 3.0);
  float v2[4];
  vis_VecGather(2, P, 2, idx, v2);
  EXPECT_EQ(v2[0], P[4]);
  EXPECT_EQ(v2[3], P[1]);
  // A repeated index receives every addition.
  float dst[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
  const float add[3] = {1, -2, 0.5f};
  vis_VecScatterAddConst(3, add, 3, idx, dst);
  EXPECT_EQ(dst[6], 2.0f);
  EXPECT_EQ(dst[7], -4.0f);
  EXPECT_EQ(dst[0], 1.0f);
  EXPECT_EQ(dst[3], 0.0f);
  // Means divide by n; n = 0 writes nothing.
  float m[3] = {7, 7, 7};
  vis_Vec3Mean(P, 3, m);
  EXPECT_EQ(m[0], (1 - 4 + 2) / 3.0f);
  EXPECT_EQ(m[2], 2.5f / 3.0f);
  double md[3] = {7, 7, 7};
  vis_Vec3Meandv(Pd, 0, md);
  EXPECT_EQ(md[0], 7.0);
  vis_Vec3Meandv(Pd, 2, md);
  EXPECT_EQ(md[1], 3.5);
}

}  // namespace vis_vecarraygeom_test
