// Material angles and elasticity matrices: quarter turns and turns back, the
// two senses of tensor and matrix turns against each other through the strain
// energy, condensation to plane stress, and matrices from material constants
// by hand, with the constants that have no positive compliance.
#include "vis/vis_Elasticity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

// This is pi rounded to double, so the cosine of half of it is about 6e-17 and not 0; the quarter
// turns below are therefore compared with a tolerance.
constexpr double kElPi = 3.141592653589793;

// Maps a symmetric 6x6 position to its slot in the packed upper triangle, stored column by column.
// Either index order gives the same slot: (0, 2) and (2, 0) both give 2 * 3 / 2 + 0 = 3. The last
// slot, (5, 5), is 20, hence the 21 entries used throughout.
int ElIdx(int i, int j)
{
  return i <= j ? j * (j + 1) / 2 + i : i * (i + 1) / 2 + j;
}

// Each call advances the caller's generator, so with the fixed seeds the data depend on the order
// of calls. Inserting or swapping a draw changes every later matrix and vector in that test.
std::vector<double> ElRandom(std::mt19937& rng, int count)
{
  std::uniform_real_distribution<double> u(-2, 2);
  std::vector<double> v(count);
  for (double& x : v) x = u(rng);
  return v;
}

// A packed positive definite matrix: A A^T plus a diagonal.
std::vector<double> ElSpd(std::mt19937& rng)
{
  const std::vector<double> a = ElRandom(rng, 36);
  std::vector<double> d(21);
  for (int j = 0; j < 6; ++j)
    for (int i = 0; i <= j; ++i) {
      // A A^T alone can be singular. Adding 3 on the diagonal keeps the eigenvalues at 3 or above,
      // up to rounding.
      double s = i == j ? 3.0 : 0.0;
      for (int k = 0; k < 6; ++k) s += a[6 * i + k] * a[6 * j + k];
      d[ElIdx(i, j)] = s;
    }
  return d;
}

// Computes e^T D e without the factor 1/2. The double loop visits each off-diagonal entry twice,
// as (i, j) and (j, i), so the shears in e must be engineering shears, twice the tensor ones.
double ElEnergy(const std::vector<double>& d, const double* e)
{
  double s = 0;
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j) s += e[i] * d[ElIdx(i, j)] * e[j];
  return s;
}

void ElExpectNear(const std::vector<double>& got, const std::vector<double>& want, double tol)
{
  // A fatal assertion leaves only this helper, not the calling test; it keeps the loop from
  // reading past the shorter vector.
  ASSERT_EQ(got.size(), want.size());
  for (size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], want[k], tol) << "entry " << k;
}

std::vector<double> ElIsotropic(double e, double nu)
{
  // The fill of -7 makes an entry that the call leaves unwritten show up in the comparisons that
  // follow.
  std::vector<double> d(21, -7.0);
  int status = -1;
  const double k[2] = {e, nu};
  vis_ElasticityFromMaterial(0, k, d.data(), &status);
  EXPECT_EQ(status, 0);
  return d;
}

TEST(vis_Elasticity, ZeroAndQuarterTurns)
{
  std::mt19937 rng(217);
  const std::vector<double> t = ElRandom(rng, 6), d = ElSpd(rng), p = ElRandom(rng, 6);
  std::vector<double> t0 = t, v0 = {t[0], t[1]}, d0 = d, p0 = p;
  vis_RotTensorVoigtZ(0.0, t0.data());
  vis_RotVec2D(0.0, v0.data());
  vis_RotElasticityZ(1, 0.0, d0.data());
  vis_RotTensorPackedZ(1, 0.0, p0.data());
  // Exact equality is meant here: cos 0 = 1 and sin 0 = 0 carry no rounding, so a zero turn must
  // give back the same values.
  EXPECT_EQ(t0, t);
  EXPECT_EQ(v0, (std::vector<double>{t[0], t[1]}));
  EXPECT_EQ(d0, d);
  EXPECT_EQ(p0, p);

  // a quarter turn: xx and yy exchanged, xy negated, yz' = -zx, zx' = yz
  std::vector<double> q = {1, 2, 3, 4, 5, 6};
  vis_RotTensorVoigtZ(kElPi / 2, q.data());
  ElExpectNear(q, {2, 1, 3, -4, -6, 5}, 1e-15);
  std::vector<double> v = {1, 2};
  vis_RotVec2D(kElPi / 2, v.data());
  ElExpectNear(v, {2, -1}, 1e-15);
  // packed (0,0), (0,1), (1,1), (0,2), (1,2), (2,2)
  std::vector<double> pk = {1, 4, 2, 6, 5, 3};
  // The same tensor as in the Voigt case, with zx = 6 stored before yz = 5. The result therefore
  // holds zx' = 5 in slot 3 and yz' = -6 in slot 4.
  vis_RotTensorPackedZ(1, kElPi / 2, pk.data());
  ElExpectNear(pk, {2, -4, 1, 5, -6, 3}, 1e-15);
}

TEST(vis_Elasticity, TurnsBackAndIsotropyKept)
{
  std::mt19937 rng(2171);
  // The angles cover both signs, a half turn and, with 7.0, more than a full turn.
  for (const double theta : {0.3, -1.1, 2.5, kElPi, 7.0}) {
    const std::vector<double> t = ElRandom(rng, 6), v = ElRandom(rng, 2), d = ElSpd(rng),
                              p = ElRandom(rng, 6);
    std::vector<double> t1 = t, v1 = v, d1 = d, p1 = p;
    vis_RotTensorVoigtZ(theta, t1.data());
    vis_RotTensorVoigtZ(-theta, t1.data());
    vis_RotVec2D(theta, v1.data());
    vis_RotVec2D(-theta, v1.data());
    vis_RotElasticityZ(1, theta, d1.data());
    vis_RotElasticityZ(1, -theta, d1.data());
    vis_RotTensorPackedZ(1, theta, p1.data());
    vis_RotTensorPackedZ(1, -theta, p1.data());
    ElExpectNear(t1, t, 1e-12);
    ElExpectNear(v1, v, 1e-12);
    ElExpectNear(d1, d, 1e-12);
    ElExpectNear(p1, p, 1e-12);

    // the packed tensor turns as the Voigt one does
    std::vector<double> vt = {p[0], p[2], p[5], p[1], p[4], p[3]};
    vis_RotTensorVoigtZ(theta, vt.data());
    // The assignment restores the unturned tensor in p1 before its pointer is taken, since p1
    // still holds the result of turning there and back.
    vis_RotTensorPackedZ(1, theta, (p1 = p).data());
    ElExpectNear(p1, {vt[0], vt[3], vt[1], vt[5], vt[4], vt[2]}, 1e-13);

    const std::vector<double> iso = ElIsotropic(210e3, 0.3);
    std::vector<double> turned = iso;
    vis_RotElasticityZ(1, theta, turned.data());
    // The entries reach about 2.8e5, so 1e-9 is a relative tolerance of a few 1e-15.
    ElExpectNear(turned, iso, 1e-9);
  }
}

TEST(vis_Elasticity, StrainEnergyKeptWhenStrainAndMatrixTurnTogether)
{
  // The matrix turns the material, the tensor turns the axes: a strain turned
  // by -theta meets the matrix turned by +theta with the energy it had.
  std::mt19937 rng(2172);
  for (const double theta : {0.4, 1.3, -2.2}) {
    const std::vector<double> d = ElSpd(rng), e = ElRandom(rng, 6);
    std::vector<double> dt = d, et = e;
    vis_RotElasticityZ(1, theta, dt.data());
    for (int k = 3; k < 6; ++k) et[k] /= 2;  // engineering to tensor shears
    vis_RotTensorVoigtZ(-theta, et.data());
    // Back to engineering shears, which ElEnergy needs; the tensor turn in between is only right
    // for the halved values.
    for (int k = 3; k < 6; ++k) et[k] *= 2;
    const double before = ElEnergy(d, e.data()), after = ElEnergy(dt, et.data());
    EXPECT_NEAR(after, before, 1e-12 * std::fabs(before)) << theta;
    // the same sense for both is a different energy
    std::vector<double> ew = e;
    for (int k = 3; k < 6; ++k) ew[k] /= 2;
    vis_RotTensorVoigtZ(theta, ew.data());
    for (int k = 3; k < 6; ++k) ew[k] *= 2;
    // Without this lower bound the test would also pass if the sense of the turn made no
    // difference to the energy.
    EXPECT_GT(std::fabs(ElEnergy(dt, ew.data()) - before), 1e-6 * std::fabs(before));
  }
}

TEST(vis_Elasticity, WithoutTheFullFlagOnlyOrthotropicEntriesAreRead)
{
  std::mt19937 rng(2173);
  const std::vector<double> d = ElSpd(rng);
  std::vector<double> ortho(21, 0.0);
  // Copies the nine orthotropic entries: six from the normal block here and three shear diagonals
  // below. The other twelve stay 0 in ortho but keep their random values in d.
  for (int i = 0; i < 3; ++i)
    for (int j = i; j < 3; ++j) ortho[ElIdx(i, j)] = d[ElIdx(i, j)];
  for (int i = 3; i < 6; ++i) ortho[ElIdx(i, i)] = d[ElIdx(i, i)];
  std::vector<double> a = d, b = ortho;
  vis_RotElasticityZ(0, 0.7, a.data());
  vis_RotElasticityZ(1, 0.7, b.data());
  // If flag 0 read one of the twelve extra entries of d, a would differ from b, which was turned
  // with zeros in those places.
  EXPECT_EQ(a, b);
  EXPECT_NE(b[ElIdx(0, 3)], 0.0);  // the turn couples normal and shear entries

  // The nines sit in the off-diagonal slots 1, 3 and 4, which flag 0 must treat as the zeros given
  // in q.
  std::vector<double> p = {1, 9, 2, 9, 9, 3}, q = {1, 0, 2, 0, 0, 3};
  vis_RotTensorPackedZ(0, 0.7, p.data());
  vis_RotTensorPackedZ(1, 0.7, q.data());
  EXPECT_EQ(p, q);
}

TEST(vis_Elasticity, PointTurnedAboutAnAxis)
{
  std::mt19937 rng(2174);
  for (int trial = 0; trial < 20; ++trial) {
    std::vector<double> a = ElRandom(rng, 3), x = ElRandom(rng, 3);
    const double la = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    // The reference formula below holds only for an axis of unit length.
    for (double& q : a) q /= la;
    const double theta = 3.0 * ElRandom(rng, 1)[0], c = std::cos(theta), s = std::sin(theta);
    // p cos + (a x p) sin + a (a . p)(1 - cos)
    const double ax[3] = {a[1] * x[2] - a[2] * x[1], a[2] * x[0] - a[0] * x[2],
                          a[0] * x[1] - a[1] * x[0]};
    const double ap = a[0] * x[0] + a[1] * x[1] + a[2] * x[2];
    std::vector<double> want(3);
    for (int k = 0; k < 3; ++k) want[k] = x[k] * c + ax[k] * s + a[k] * ap * (1 - c);
    // The point is turned in place, so want has to be computed from x before this call.
    vis_RotPointAxis(theta, a.data(), x.data());
    ElExpectNear(x, want, 1e-14);
  }
  std::vector<double> p = {1, 0, 5};
  const double z[3] = {0, 0, 1};
  vis_RotPointAxis(kElPi / 2, z, p.data());
  // The point itself turns counterclockwise about z, from x to y. vis_RotVec2D above goes the
  // other way, taking (1, 2) to (2, -1), because there the axes turn.
  ElExpectNear(p, {0, 1, 5}, 1e-15);
}

TEST(vis_Elasticity, CondensedComponents)
{
  // plane stress: component 2 of an isotropic matrix condensed out
  const double e = 70e3, nu = 0.25, f = e / (1 - nu * nu);
  std::vector<double> d = ElIsotropic(e, nu);
  const int zz[6] = {0, 0, 1, 0, 0, 0};
  // Condensing subtracts d(i,2) d(2,j) / d(2,2) from the kept entries. Here the diagonal is 84000
  // and the coupling 28000, so (0, 0) becomes 84000 - 28000^2 / 84000 = 74666.7, which is f, and
  // (0, 1) becomes 18666.7 = nu f.
  vis_ElasticityCondense(0, zz, d.data());
  std::vector<double> want = ElIsotropic(e, nu);
  want[0] = want[2] = f;
  want[1] = nu * f;
  want[3] = want[4] = want[5] = 0;
  ElExpectNear(d, want, 1e-9);

  // couplings to shear are condensed and zeroed with the full flag only
  std::vector<double> c(21, 0.0);
  for (int i = 0; i < 6; ++i) c[ElIdx(i, i)] = 2;
  c[ElIdx(0, 2)] = 1, c[ElIdx(2, 3)] = 1;
  std::vector<double> cf = c, cn = c;
  vis_ElasticityCondense(1, zz, cf.data());
  vis_ElasticityCondense(0, zz, cn.data());
  std::vector<double> wf = c, wn = c;
  // With 2 on the diagonal and couplings of 1, each correction is 1 * 1 / 2: the diagonals drop
  // from 2 to 1.5 and (0, 3) goes from 0 to -0.5. These values are exact in binary, so the results
  // are compared with equality.
  wf[ElIdx(0, 0)] = 1.5, wf[ElIdx(0, 3)] = -0.5, wf[ElIdx(3, 3)] = 1.5;
  wf[ElIdx(2, 2)] = wf[ElIdx(0, 2)] = wf[ElIdx(2, 3)] = 0;
  // Without the full flag the shear coupling (2, 3) keeps its 1 and (3, 3) its 2.
  wn[ElIdx(0, 0)] = 1.5, wn[ElIdx(2, 2)] = wn[ElIdx(0, 2)] = 0;
  EXPECT_EQ(cf, wf);
  EXPECT_EQ(cn, wn);

  // a zero diagonal skips its component; flagged shears are only zeroed
  std::vector<double> z = c;
  z[ElIdx(2, 2)] = 0;
  // Condensing component 4 would lower (3, 3) to 2 - 0.5^2 / 2 = 1.875. The expected matrix keeps
  // 2 there, and only row and column 4 become 0.
  z[ElIdx(3, 4)] = 0.5;
  const int flags[6] = {0, 0, 1, 0, 1, 0};
  vis_ElasticityCondense(1, flags, z.data());
  std::vector<double> wz = c;
  wz[ElIdx(2, 2)] = 0;
  wz[ElIdx(4, 4)] = 0;
  EXPECT_EQ(z, wz);
}

TEST(vis_Elasticity, MatricesFromMaterialConstants)
{
  struct Row {
    const char* what;
    int type;
    std::vector<double> k;
    std::vector<std::pair<int, double>> entries;  // (packed index, value), the rest 0
  };
  const double l = 210 * 0.3 / (1.3 * 0.4), dd = 210 * 0.7 / (1.3 * 0.4), g = 210 / 2.6;
  // Packed slots 0, 2 and 5 are the normal diagonals, 1, 3 and 4 their couplings, and 9, 14 and 20
  // the shear diagonals.
  const std::vector<Row> rows = {
      {"unit isotropic", 0, {1, 0}, {{0, 1}, {2, 1}, {5, 1}, {9, 0.5}, {14, 0.5}, {20, 0.5}}},
      {"isotropic",
       0,
       {210, 0.3},
       {{0, dd}, {2, dd}, {5, dd}, {1, l}, {3, l}, {4, l}, {9, g}, {14, g}, {20, g}}},
      {"orthotropic, isotropic constants",
       2,
       {210, 210, 210, 0.3, 0.3, 0.3, g, g, g},
       {{0, dd}, {2, dd}, {5, dd}, {1, l}, {3, l}, {4, l}, {9, g}, {14, g}, {20, g}}},
      // compliance [[1/2, -1/4], [-1/4, 1]], determinant 7/16
      {"plane orthotropic",
       1,
       {2, 1, 0.5, 7, 8, 9},
       {{0, 16.0 / 7}, {1, 4.0 / 7}, {2, 8.0 / 7}, {9, 7}, {14, 8}, {20, 9}}},
      // inverse of [[1, -1/2, 0], [-1/2, 1, 0], [0, 0, 1/4]]
      {"orthotropic",
       2,
       {1, 1, 4, 0.5, 0, 0, 1, 2, 3},
       {{0, 4.0 / 3}, {1, 2.0 / 3}, {2, 4.0 / 3}, {5, 4}, {9, 1}, {14, 2}, {20, 3}}},
  };
  for (const Row& r : rows) {
    std::vector<double> d(21, -7.0), want(21, 0.0);
    for (const auto& [k, v] : r.entries) want[k] = v;
    int status = -1;
    vis_ElasticityFromMaterial(r.type, r.k.data(), d.data(), &status);
    EXPECT_EQ(status, 0) << r.what;
    for (int k = 0; k < 21; ++k) EXPECT_NEAR(d[k], want[k], 1e-12 * 300) << r.what << " " << k;
  }

  std::vector<double> all(21), d(21, -7.0);
  // Distinct values reveal a swapped or shifted entry, as type 3 takes the 21 packed entries as
  // they are.
  for (int k = 0; k < 21; ++k) all[k] = k + 0.5;
  int status = -1;
  vis_ElasticityFromMaterial(3, all.data(), d.data(), &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(d, all);

  // no positive compliance, or no such type: nothing written
  const double nan = std::nan("");
  // The rows sit on or beyond the limits: three ratios of 0.6 give the compliance an eigenvalue 1
  // - 1.2 = -0.2, the plane row {1, 4, 3} has determinant 1/4 - 9, and isotropic ratios of 0.5 and
  // -1 make 1 - 2 nu or 1 + nu zero.
  const std::vector<std::pair<int, std::vector<double>>> refused = {
      {2, {5, 5, 3, 1, 0, 0, 1, 1, 1}},  // nu12 = 1 with E1 = E2: determinant 0
      {2, {1, 1, 1, 0.6, 0.6, 0.6, 1, 1, 1}},
      {2, {0, 1, 1, 0.3, 0.3, 0.3, 1, 1, 1}},
      {1, {1, 1, 1, 1, 1, 1}},
      {1, {1, 4, 3, 1, 1, 1}},
      {1, {nan, 1, 0.3, 1, 1, 1}},
      {0, {1, 0.5}},
      {0, {1, -1}},
      {0, {0, 0.3}},
      {0, {-1, 0.3}},
      {0, {nan, 0.3}},
      {4, {1, 0.3}},
      {-1, {1, 0.3}},
  };
  for (const auto& [type, k] : refused) {
    std::vector<double> out(21, -7.0);
    status = -1;
    vis_ElasticityFromMaterial(type, k.data(), out.data(), &status);
    // Refused constants report 1, but the unknown types 4 and -1 report 0, so for those only the
    // untouched output shows that nothing was built.
    EXPECT_EQ(status, type >= 0 && type <= 2 ? 1 : 0) << type << " " << k[0] << " " << k[1];
    EXPECT_EQ(out, std::vector<double>(21, -7.0)) << type;
  }
}

}  // namespace
