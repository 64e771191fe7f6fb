// The predicates object's bounds, the expansion arithmetic and the adaptive
// 2D and 3D orientation tests against exact rational arithmetic.
#include "vsy/vsy_Pred.h"

#include "vsy/vsy_Pred_p.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "KitTestSupport.h"
#include "PredPtr.h"
#include "PredOracle.h"

namespace vsy_pred_exact_test {

using namespace predtest;

TEST(vsy_PredObject, NewObjectHoldsTheDefaultBounds)
{
  // Stands in for the raw object pointer in the calls below and also gives access to the fields.
  PredPtr pred;
  // 2^-53, half the distance from 1.0 to the next larger double; every bound below is a multiple
  // of it or of its square.
  const double e = std::ldexp(1.0, -53);
  EXPECT_EQ(pred->epsilon, e);
  EXPECT_EQ(pred->splitter, std::ldexp(1.0, 27) + 1.0);
  // Each bound is compared twice: with its formula evaluated here, and with a literal that would
  // catch a change made to both formulas alike.
  struct Bound {
    double got, formula, value;
  } const bounds[] = {
      {pred->resulterrbound, (3.0 + 8.0 * e) * e, 3.3306690738754706e-16},
      {pred->ccwerrboundA, (3.0 + 16.0 * e) * e, 3.3306690738754716e-16},
      {pred->ccwerrboundB, (2.0 + 12.0 * e) * e, 2.2204460492503146e-16},
      {pred->ccwerrboundC, (9.0 + 64.0 * e) * e * e, 1.1093356479670487e-31},
      {pred->o3derrboundA, (7.0 + 56.0 * e) * e, 7.771561172376103e-16},
      {pred->o3derrboundB, (3.0 + 28.0 * e) * e, 3.330669073875473e-16},
      {pred->o3derrboundC, (26.0 + 288.0 * e) * e * e, 3.2047474274603644e-31},
      {pred->iccerrboundA, (10.0 + 96.0 * e) * e, 1.1102230246251577e-15},
      {pred->iccerrboundB, (4.0 + 48.0 * e) * e, 4.440892098500632e-16},
      {pred->iccerrboundC, (44.0 + 576.0 * e) * e * e, 5.423418723394464e-31},
      {pred->isperrboundA, (16.0 + 224.0 * e) * e, 1.7763568394002532e-15},
      {pred->isperrboundB, (5.0 + 72.0 * e) * e, 5.551115123125792e-16},
      {pred->isperrboundC, (71.0 + 1408.0 * e) * e * e, 8.751425667295619e-31},
  };
  for (const Bound& b : bounds) {
    // Exact equality is intended: the bounds decide when a cheaper stage may answer, so even a
    // last-bit difference counts.
    EXPECT_EQ(b.got, b.formula);
    EXPECT_EQ(b.got, b.value);
  }
  EXPECT_EQ(pred->o3dstaticfilter, 0.0);
  EXPECT_EQ(pred->ispstaticfilter, 0.0);
  EXPECT_EQ(pred->inexact, 0);
  EXPECT_EQ(pred->staticfilter, 0);
  EXPECT_EQ(pred->axiscoplanar, 0);
  EXPECT_EQ(pred->pushes, 0);
  EXPECT_EQ(vsy_PredError(pred), 0);
}

TEST(vsy_PredObject, InitSortsTheExtentsAndKeepsTheRest)
{
  PredPtr pred;
  // All six orders of 1, 2 and 3. Equal filter values for each show that the result doesn't depend
  // on the order of the extents.
  const double extents[][3] = {{1, 2, 3}, {3, 2, 1}, {2, 3, 1}, {3, 1, 2}, {1, 3, 2}, {2, 1, 3}};
  for (const auto& x : extents) {
    // The first flag selects inexact mode and the second switches the static filter off, so 0, 0
    // means exact with the filter on.
    vsy_PredInit(pred, 0, 0, x[0], x[1], x[2]);
    EXPECT_EQ(pred->o3dstaticfilter, 3.066427669798398e-14) << x[0] << x[1] << x[2];
    EXPECT_EQ(pred->ispstaticfilter, 6.7317137267547404e-12) << x[0] << x[1] << x[2];
    EXPECT_EQ(pred->staticfilter, 1);
    EXPECT_EQ(pred->inexact, 0);
  }
  // Init leaves the error code, the push count and the axis-coplanar switch.
  vsy_PredSetAxisCoplanar(pred, 1);
  vsy_PredPushFPU(pred);
  // Set by hand to a nonzero value, so that an Init which cleared the code would be noticed.
  pred->ierr = 8;
  vsy_PredInit(pred, 1, 1, 0.0, 0.0, 0.0);
  EXPECT_EQ(pred->inexact, 1);
  EXPECT_EQ(pred->staticfilter, 0);
  EXPECT_EQ(pred->axiscoplanar, 1);
  EXPECT_EQ(pred->pushes, 1);
  EXPECT_EQ(vsy_PredError(pred), 8);

  testing::internal::CaptureStdout();
  // Plain Init prints nothing. Of the three verbose calls the last has its flag at 0, so just two
  // lines are expected.
  vsy_PredInit(pred, 0, 1, 0.0, 0.0, 0.0);
  vsy_PredInitVerbose(pred, 1, 0, 1, 0.0, 0.0, 0.0);
  vsy_PredInitVerbose(pred, 1, 0, 1, 0.0, 0.0, 0.0);
  vsy_PredInitVerbose(pred, 0, 0, 1, 0.0, 0.0, 0.0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "  Initializing robust predicates.\n  Initializing robust predicates.\n");
}

TEST(vsy_PredObject, ConstructGivenNullReportsTheCreationFailure)
{
  kittest::ErrorRecorder rec;
  // A null object must be reported as a memory error and not written to. End of null follows to
  // show that this pair of calls is harmless without an object.
  vsy_PredConstruct(nullptr);
  EXPECT_EQ(rec.Last(), (kittest::Report{"Pred", SYS_ERROR_MEMORY, "Creation Failure"}));
  vsy_PredEnd(nullptr);
}

// The components of an expansion: nonoverlapping, increasing, zero-free
// (a single 0.0 for zero), and their exact sum.
::testing::AssertionResult WellFormed(const double* h, int n, const mpq_class& value)
{
  if (n < 1) return ::testing::AssertionFailure() << "empty";
  // A rational holds any finite double exactly, so this sum has no rounding and can be compared
  // with ==.
  mpq_class sum = 0;
  for (int i = 0; i < n; ++i) sum += h[i];
  if (sum != value) return ::testing::AssertionFailure() << "value differs";
  // A single component has no neighbour to overlap and is the one place where 0.0 is allowed.
  if (n == 1) return ::testing::AssertionSuccess();
  for (int i = 0; i < n; ++i) {
    // Needed by the loop below as well: for a zero component its remainder would stay 0 and it
    // would never end.
    if (h[i] == 0.0) return ::testing::AssertionFailure() << "zero at " << i;
    if (i == 0) continue;
    // Nonoverlapping: the smaller component lies below the lowest set bit
    // of the larger one.
    int ex;
    // frexp splits h[i] into m * 2^ex with m between 0.5 and 1 in size, so 2^(ex - 53) is the
    // weight of the last of its 53 bits.
    const double m = std::frexp(h[i], &ex);
    double lowbit = std::ldexp(1.0, ex - 53);
    // Scaled by 2^53 the fraction is an integer, and each halving of an even one moves up to the
    // next bit. For 6.0, m is 0.75 and ex is 3: lowbit starts at 2^-50 and after 51 halvings is 2,
    // so the component before it must be smaller than 2 in size.
    for (double r = std::ldexp(std::fabs(m), 53); std::fmod(r, 2.0) == 0.0; r /= 2.0) lowbit *= 2.0;
    // Written as a negated comparison so that a NaN fails too.
    if (!(std::fabs(h[i - 1]) < lowbit))
      return ::testing::AssertionFailure() << "components " << i - 1 << " and " << i << " overlap";
  }
  return ::testing::AssertionSuccess();
}

TEST(vsy_PredExpansion, SumScaleAndEstimateCases)
{
  PredPtr pred;
  double h[8];
  const double z[1] = {0.0}, one[1] = {1.0}, tiny[1] = {1e-30}, minus[1] = {-1.0};
  // Zero is one component of 0.0, not an empty expansion, so the returned length is at least 1.
  ASSERT_EQ(vsy_PredExpansionSum(1, z, 1, z, h), 1);
  EXPECT_EQ(h[0], 0.0);
  // The sum needs two components, as 1e-30 is far below the last bit of 1.0. The smaller one comes
  // first.
  ASSERT_EQ(vsy_PredExpansionSum(1, one, 1, tiny, h), 2);
  EXPECT_EQ(h[0], 1e-30);
  EXPECT_EQ(h[1], 1.0);
  // The estimate is an ordinary rounded double, so the tiny component vanishes in it.
  EXPECT_EQ(vsy_PredEstimate(2, h), 1.0);
  // Full cancellation must shrink back to the single 0.0.
  ASSERT_EQ(vsy_PredExpansionSum(1, one, 1, minus, h), 1);
  EXPECT_EQ(h[0], 0.0);
  // A length of 1 is honoured: the NaN past it is never read.
  const double guarded[2] = {2.0, NAN};
  ASSERT_EQ(vsy_PredExpansionSum(1, guarded, 1, one, h), 1);
  EXPECT_EQ(h[0], 3.0);

  const double three[1] = {3.0}, tenth[1] = {0.1};
  ASSERT_EQ(vsy_PredScaleExpansion(pred, 1, three, 0.0, h), 1);
  EXPECT_EQ(h[0], 0.0);
  // The product of the double nearest 0.1 and 3 doesn't fit in 53 bits, so a second component
  // carries the rounding error. The expected value starts from that double too, not from one
  // tenth.
  const int n = vsy_PredScaleExpansion(pred, 1, tenth, 3.0, h);
  ASSERT_EQ(n, 2);
  EXPECT_TRUE(WellFormed(h, n, mpq_class(0.1) * 3));
}

TEST(vsy_PredExpansion, RandomSumsAndProductsAreExact)
{
  PredPtr pred;
  // Seeded, so the index printed on failure leads to the same input in every run.
  Points gen(7);
  // Expansions built exactly from random products of doubles of wide range,
  // with exact cancellations frequent.
  auto make = [&](double* e) {
    const int len = 1 + gen.Int(0, 3);
    // Starts as the expansion of zero, {0.0} with length 1, which is valid input for the first
    // sum.
    double acc[16] = {0.0};
    int n = 1;
    for (int i = 0; i < len; ++i) {
      double x = std::ldexp(gen.Unit() - 0.5, gen.Int(-60, 60));
      // Negates the largest component so far, so that the sum loses its leading part.
      if (gen.Int(0, 3) == 0 && n > 0) x = -acc[n - 1];
      const double one[1] = {x};
      // A separate output, copied back afterwards, so the sum never writes over the input it is
      // reading. 17 leaves room for 16 components and one more.
      double out[17];
      n = vsy_PredExpansionSum(n, acc, 1, one, out);
      for (int k = 0; k < n; ++k) acc[k] = out[k];
    }
    for (int k = 0; k < n; ++k) e[k] = acc[k];
    return n;
  };
  for (int i = 0; i < 100000; ++i) {
    double e[16], f[16], h[32];
    const int elen = make(e), flen = make(f);
    mpq_class ev = 0, fv = 0;
    for (int k = 0; k < elen; ++k) ev += e[k];
    for (int k = 0; k < flen; ++k) fv += f[k];
    // h is shared by the sum and the product. Its 32 places cover both limits: 16 + 16 for the
    // sum, 2 * 16 for the product.
    const int hlen = vsy_PredExpansionSum(elen, e, flen, f, h);
    ASSERT_LE(hlen, elen + flen);
    ASSERT_TRUE(WellFormed(h, hlen, ev + fv)) << i;
    const double b = std::ldexp(gen.Unit() - 0.5, gen.Int(-40, 40));
    const int slen = vsy_PredScaleExpansion(pred, elen, e, b, h);
    ASSERT_LE(slen, 2 * elen);
    // Both ev and b are exact rationals here, so the product is compared without any rounding.
    ASSERT_TRUE(WellFormed(h, slen, ev * b)) << i;
  }
}

TEST(vsy_PredOrient2d, WorkedCases)
{
  PredPtr pred;
  const double e = std::ldexp(1.0, -53);
  struct Case {
    double a[2], b[2], c[2];
    // Where this is NAN, only the sign is compared.
    double expect;  // NAN: only the sign below
    int sign;
  } const cases[] = {
      {{0, 0}, {1, 0}, {0, 1}, 1.0, 1},
      {{1, 0}, {0, 0}, {0, 1}, -1.0, -1},
      {{0.5, 0.5}, {12, 12}, {24, 24}, 0.0, 0},
      // Plain arithmetic gives 0 for both; only the exact stage sees them.
      {{0.5, 0.5 + e}, {12, 12}, {24, 24}, 1.3322676295501878e-15, 1},
      {{0.5 + e, 0.5}, {12, 12}, {24, 24}, NAN, -1},
  };
  // In the fourth case a is one step above the diagonal through b and c. The exact determinant is
  // 12 * e, or about 1.33e-15.
  for (const Case& k : cases) {
    const double r = vsy_PredOrient2d(pred, k.a, k.b, k.c);
    EXPECT_EQ(SignD(r), k.sign) << k.a[0] << "," << k.a[1];
    if (!std::isnan(k.expect)) EXPECT_EQ(r, k.expect);
    // Checks the rational oracle against the same table, since the random tests rest on it.
    EXPECT_EQ(SignQ(Orient2dQ(k.a, k.b, k.c)), k.sign);
  }
  const double a[2] = {0.5, 0.5 + e}, b[2] = {12, 12}, c[2] = {24, 24};
  // Shows why the case is hard: 0.5 + e - 24 rounds to -23.5, both products become equal and the
  // difference is 0.
  EXPECT_EQ((a[0] - c[0]) * (b[1] - c[1]) - (a[1] - c[1]) * (b[0] - c[0]), 0.0);
  // The switches are of the 3D tests only.
  vsy_PredInit(pred, 1, 0, 0.0, 0.0, 0.0);
  EXPECT_EQ(vsy_PredOrient2d(pred, a, b, c), 1.3322676295501878e-15);
}

// Near-degenerate point sets of every kind the generator makes; the sign
// equals the exact one, and the plain evaluation is shown to miss some.
TEST(vsy_PredOrient2d, SignIsExactOnNearlyCollinearPoints)
{
  PredPtr pred;
  Points gen(11);
  int wrongplain = 0;
  for (int i = 0; i < 100000; ++i) {
    // Cycles through the three coordinate kinds of the generator.
    const int mode = i % 3;
    double a[2] = {gen.Coord(mode), gen.Coord(mode)};
    double b[2] = {gen.Coord(mode), gen.Coord(mode)};
    const double t = mode == 1 ? gen.Int(-3, 3) : gen.Unit() * 4 - 2;
    // Puts c on the line through a and b, up to rounding; the next two lines then shift it by a
    // few units in the last place.
    double c[2] = {a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1])};
    c[0] = Ulps(c[0], gen.Int(-4, 4));
    c[1] = Ulps(c[1], gen.Int(-4, 4));
    const int exact = SignQ(Orient2dQ(a, b, c));
    ASSERT_EQ(SignD(vsy_PredOrient2d(pred, a, b, c)), exact) << i;
    // Swapping two points must reverse the sign exactly, and keep 0 at 0.
    ASSERT_EQ(SignD(vsy_PredOrient2d(pred, b, a, c)), -exact) << i;
    const double plain = (a[0] - c[0]) * (b[1] - c[1]) - (a[1] - c[1]) * (b[0] - c[0]);
    wrongplain += SignD(plain) != exact;
  }
  // Proves that the inputs are hard: if plain arithmetic were right nearly everywhere, the exact
  // signs above would show little.
  EXPECT_GT(wrongplain, 1000);
}

TEST(vsy_PredOrient3d, WorkedCases)
{
  PredPtr pred;
  const double o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, z[3] = {0, 0, 1};
  // The two functions have opposite sign conventions: the same four points give 1 here and -1 from
  // the Fast one.
  EXPECT_EQ(vsy_PredOrient3d(pred, o, x, y, z), 1.0);
  EXPECT_EQ(vsy_PredOrient3dFast(pred, o, x, y, z), -1.0);

  const double e = std::ldexp(1.0, -53);
  // b and c lie on the diagonal and a is 8 * e below it in z. In the xy plane b, c and d have the
  // determinant 11 * 22 - 10 * 23 = 12, so the exact value is 96 * e, or about 1.0658e-14.
  const double a[3] = {0.5, 0.5, 0.5 - 8 * e}, b[3] = {12, 12, 12}, c[3] = {24, 24, 24},
               d[3] = {1, 2, 3};
  EXPECT_EQ(vsy_PredOrient3d(pred, a, b, c, d), 1.0658141036401503e-14);
  EXPECT_EQ(SignQ(Orient3dQ(a, b, c, d)), 1);
  // Inexact mode returns the plain determinant, here 0.
  vsy_PredInit(pred, 1, 1, 0.0, 0.0, 0.0);
  EXPECT_EQ(vsy_PredOrient3d(pred, a, b, c, d), 0.0);
  // Settings stay in the object, so exact mode must be restored before the next cases.
  vsy_PredInit(pred, 0, 1, 0.0, 0.0, 0.0);

  // Four points sharing x: 0 through the shortcut and through the stages.
  const double p[4][3] = {{1, 0.1, 0.2}, {1, 0.7, 0.3}, {1, 0.3, 0.9}, {1, 5, 7}};
  EXPECT_EQ(vsy_PredOrient3d(pred, p[0], p[1], p[2], p[3]), 0.0);
  vsy_PredSetAxisCoplanar(pred, 1);
  EXPECT_EQ(vsy_PredOrient3d(pred, p[0], p[1], p[2], p[3]), 0.0);
  // The shortcut answers only a shared coordinate: the collinear-looking
  // points above with plain value 0 still get their exact sign.
  EXPECT_EQ(vsy_PredOrient3d(pred, a, b, c, d), 1.0658141036401503e-14);
  // The switch stays on in the object until it is cleared.
  vsy_PredSetAxisCoplanar(pred, 0);
}

TEST(vsy_PredOrient3d, StaticFilterWithZeroExtentsReturnsEveryNonZeroPlainValue)
{
  PredPtr pred;
  Points gen(5);
  // Zero extents with the filter on give a filter bound of 0, so any nonzero plain value passes it
  // and is returned as it stands.
  vsy_PredInit(pred, 0, 0, 0.0, 0.0, 0.0);
  int differ = 0;
  for (int i = 0; i < 20000; ++i) {
    double p[4][3];
    for (auto& q : p)
      for (double& v : q) v = gen.Unit();
    // d on the plane of a, b, c, moved by an ulp: plain values are noise.
    for (int k = 0; k < 3; ++k)
      p[3][k] = Ulps(p[0][k] + 0.3 * (p[1][k] - p[0][k]) + 0.4 * (p[2][k] - p[0][k]), 1);
    // The first two points are swapped to make up for the opposite sign convention, so the two
    // values can be compared directly.
    const double plain = vsy_PredOrient3dFast(pred, p[1], p[0], p[2], p[3]);
    const double filtered = vsy_PredOrient3d(pred, p[0], p[1], p[2], p[3]);
    // A plain value of exactly 0 doesn't pass the filter and is settled by later stages, so it is
    // left out here.
    if (plain != 0.0) EXPECT_EQ(filtered, plain);
    differ += SignD(filtered) != SignQ(Orient3dQ(p[0], p[1], p[2], p[3]));
  }
  // The filter trades exactness for speed: some signs are then wrong.
  EXPECT_GT(differ, 0);
}

TEST(vsy_PredOrient3d, SignIsExactOnNearlyCoplanarPoints)
{
  PredPtr pred;
  Points gen(13);
  int wrongplain = 0;
  for (int i = 0; i < 100000; ++i) {
    const int mode = i % 3;
    double p[4][3];
    for (int j = 0; j < 3; ++j)
      for (double& v : p[j]) v = gen.Coord(mode);
    // The weights s and t place the fourth point in the plane of the first three, up to rounding;
    // in mode 1 they are whole numbers.
    const double s = mode == 1 ? gen.Int(-2, 2) : gen.Unit() * 2 - 0.5;
    const double t = mode == 1 ? gen.Int(-2, 2) : gen.Unit() * 2 - 0.5;
    for (int k = 0; k < 3; ++k)
      p[3][k] = Ulps(p[0][k] + s * (p[1][k] - p[0][k]) + t * (p[2][k] - p[0][k]), gen.Int(-4, 4));
    const int exact = SignQ(Orient3dQ(p[0], p[1], p[2], p[3]));
    ASSERT_EQ(SignD(vsy_PredOrient3d(pred, p[0], p[1], p[2], p[3])), exact) << i;
    // Swapping two of the first three points reverses the sign, while passing them round in a
    // circle, as in the next check, keeps it.
    ASSERT_EQ(SignD(vsy_PredOrient3d(pred, p[1], p[0], p[2], p[3])), -exact) << i;
    ASSERT_EQ(SignD(vsy_PredOrient3d(pred, p[1], p[2], p[0], p[3])), exact) << i;
    double u[3], v[3], w[3];
    for (int k = 0; k < 3; ++k) {
      u[k] = p[1][k] - p[0][k];
      v[k] = p[2][k] - p[0][k];
      w[k] = p[3][k] - p[0][k];
    }
    // The triple product (u x v) . w, relative to the first point. For the unit points of the
    // worked case it is 1, so it has the sign convention of vsy_PredOrient3d.
    const double naive = (u[1] * v[2] - u[2] * v[1]) * w[0] + (u[2] * v[0] - u[0] * v[2]) * w[1] +
                         (u[0] * v[1] - u[1] * v[0]) * w[2];
    wrongplain += SignD(naive) != exact;
  }
  // As in the plane, this shows that the points are hard enough to mislead plain arithmetic.
  EXPECT_GT(wrongplain, 1000);
}

TEST(vsy_PredOrient3d, SelfCheck)
{
  PredPtr pred;
  // Neither 0 nor 1, so a check that failed to store its verdict would be seen.
  int ok = 9;
  EXPECT_EQ(vsy_PredCheckOrient3d(pred, &ok), -3.9532839949467535e-17);
  EXPECT_EQ(ok, 1);
  vsy_PredInit(pred, 1, 1, 0.0, 0.0, 0.0);
  // Inexact mode returns the rounded determinant, which differs from the exact one above, and the
  // verdict drops to 0.
  EXPECT_EQ(vsy_PredCheckOrient3d(pred, &ok), -3.469446951953614e-17);
  EXPECT_EQ(ok, 0);
}

}  // namespace vsy_pred_exact_test

namespace vsy_pred_exact_test {

// The first stage's plain determinant det(a, b, c, d), in its grouping.
double PlainOrient3dInternal(const double* a, const double* b, const double* c, const double* d)
{
  // The order of operations must match the first stage, because the test below compares doubles
  // for equality and another grouping may round differently.
  const double adx = a[0] - d[0], bdx = b[0] - d[0], cdx = c[0] - d[0];
  const double ady = a[1] - d[1], bdy = b[1] - d[1], cdy = c[1] - d[1];
  const double adz = a[2] - d[2], bdz = b[2] - d[2], cdz = c[2] - d[2];
  return (adz * (bdx * cdy - cdx * bdy) + bdz * (cdx * ady - adx * cdy)) +
         cdz * (adx * bdy - bdx * ady);
}

// A plain value exactly equal to the first stage's bound: the 3D test goes
// on (strict), the 2D test accepts it. The bound coefficient is set so that
// bound = |plain| for a nearly degenerate set whose later stages give a
// different value.
TEST(vsy_PredOrient3d, PlainValueEqualToTheFirstBoundGoesOn)
{
  PredPtr pred;
  Points gen(37);
  int tried3 = 0, tried2 = 0;
  // Not every random set fits the conditions below, so up to 2000 are tried until both tests have
  // 20 usable ones.
  for (int i = 0; i < 2000 && (tried3 < 20 || tried2 < 20); ++i) {
    double p[4][3];
    for (int j = 0; j < 3; ++j)
      for (double& v : p[j]) v = 1024.0 + gen.Unit();
    for (int k = 0; k < 3; ++k)
      p[3][k] = Ulps(p[0][k] + 0.3 * (p[1][k] - p[0][k]) + 0.6 * (p[2][k] - p[0][k]), 2);
    // The internal form det(b, a, c, d) and its permanent.
    const double *a = p[1], *b = p[0], *c = p[2], *d = p[3];
    const double adx = a[0] - d[0], bdx = b[0] - d[0], cdx = c[0] - d[0];
    const double ady = a[1] - d[1], bdy = b[1] - d[1], cdy = c[1] - d[1];
    const double adz = a[2] - d[2], bdz = b[2] - d[2], cdz = c[2] - d[2];
    // The determinant's terms added up as absolute values. The first stage multiplies this by its
    // coefficient to get the error bound.
    const double permanent = (std::fabs(bdx * cdy) + std::fabs(cdx * bdy)) * std::fabs(adz) +
                             (std::fabs(cdx * ady) + std::fabs(adx * cdy)) * std::fabs(bdz) +
                             (std::fabs(adx * bdy) + std::fabs(bdx * ady)) * std::fabs(cdz);
    const double plain = PlainOrient3dInternal(a, b, c, d);
    // Calls the later stages directly, to learn what the test must return when the first stage
    // doesn't accept.
    const double later = vsy_PredOrient3dAdapt(pred, a, b, c, d, permanent);
    // If both values were equal, the result couldn't show which stage gave it. A zero permanent
    // would make the division below meaningless.
    if (plain == later || plain == 0.0 || permanent == 0.0) continue;
    const double coefficient = std::fabs(plain) / permanent;
    // The division is rounded, so multiplying back may miss by a bit. Such sets are skipped, as
    // the case needs the bound to equal the plain value exactly.
    if (coefficient * permanent != std::fabs(plain)) continue;
    // The coefficient is a field of the shared object and must be put back, or later rounds would
    // work with a bound made for this set.
    const double saved = pred.p->o3derrboundA;
    pred.p->o3derrboundA = coefficient;
    // At equality the first stage must not accept, so the answer is that of the later stages.
    EXPECT_EQ(vsy_PredOrient3d(pred, p[0], p[1], p[2], p[3]), later) << i;
    // Steps down one double at a time until the bound falls strictly below the plain value; then
    // the first stage accepts and returns it.
    double lower = coefficient;
    while (lower * permanent >= std::fabs(plain)) lower = std::nextafter(lower, 0.0);
    pred.p->o3derrboundA = lower;
    EXPECT_EQ(vsy_PredOrient3d(pred, p[0], p[1], p[2], p[3]), plain) << i;
    pred.p->o3derrboundA = saved;
    ++tried3;

    // The same points in the plane (x, y of the first three).
    const double *pa = p[0], *pb = p[1], *pc = p[3];
    const double detleft = (pa[0] - pc[0]) * (pb[1] - pc[1]);
    const double detright = (pa[1] - pc[1]) * (pb[0] - pc[0]);
    const double det2 = detleft - detright;
    // Only products of the same sign can cancel. With different signs, or a zero one, the
    // difference is no smaller than either product, so the set doesn't test the bound.
    if (!((detleft > 0 && detright > 0) || (detleft < 0 && detright < 0)) || det2 == 0.0) continue;
    const double detsum = std::fabs(detleft) + std::fabs(detright);
    // Same construction as in 3D, with the sum of the two product sizes in the place of the
    // permanent.
    const double c2 = std::fabs(det2) / detsum;
    if (c2 * detsum != std::fabs(det2)) continue;
    const double later2 = vsy_PredOrient2dAdapt(pred, pa, pb, pc, detsum);
    if (later2 == det2) continue;
    const double saved2 = pred.p->ccwerrboundA;
    pred.p->ccwerrboundA = c2;
    // Here equality is accepted, the opposite of the 3D rule, so the plain value comes back.
    EXPECT_EQ(vsy_PredOrient2d(pred, pa, pb, pc), det2) << i;
    // Steps up until the bound is strictly larger than the plain value, which sends the test on to
    // the later stages.
    double higher = c2;
    while (higher * detsum <= std::fabs(det2)) higher = std::nextafter(higher, 1.0);
    pred.p->ccwerrboundA = higher;
    EXPECT_EQ(vsy_PredOrient2d(pred, pa, pb, pc), later2) << i;
    pred.p->ccwerrboundA = saved2;
    ++tried2;
  }
  // Without these counts the loop could skip every set and pass without having compared anything.
  EXPECT_GE(tried3, 20);
  EXPECT_GE(tried2, 20);
}

}  // namespace vsy_pred_exact_test
