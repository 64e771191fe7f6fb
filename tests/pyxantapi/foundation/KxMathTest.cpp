/*
 * Calls the scalar helpers with fixed inputs and compares the results with literal values, many of
 * them just inside or just outside a tolerance or at the edge of a type's range. Equality,
 * ordering and zero tests share two tolerances: a relative band around a quotient of 1, and a tiny
 * absolute bound used next to zero. Guard results such as FLT_MAX are compared exactly, while the
 * FLOAT_EQ and DOUBLE_EQ forms leave room for rounding. The last test changes the thread's
 * floating-point traps and turns them off again before it asserts.
 */
#include "KxMath.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cfloat>
#include <climits>
#include <cmath>

namespace {

// Both inputs are floats and are widened for KxDoubleEqual, so one row checks the two overloads on
// the same pair. The expectations differ where a zero meets a value between the two thresholds, as
// with 0 and 1e-31.
struct EqualCase {
  float a, b;
  bool equal;
  bool doubleEqual;  // the double zero threshold is 1e-60
};

TEST(KxMathTest, FloatEqualUsesQuotientBandAndZeroThreshold)
{
  // The quotient of 1 and 1.000009 is off by about 9e-6 and passes; 1.00002 is off by 2e-5 and
  // fails. The absolute threshold helps only against an exact zero: 1e-31 and 2e-31 are both tiny,
  // but their quotient is 0.5, so they differ.
  const EqualCase cases[] = {
      {1.0f, 1.000009f, true, true}, {1.0f, 1.00002f, false, false}, {0.0f, 1e-31f, true, false},
      {1e-31f, 0.0f, true, false},   {1e-31f, 2e-31f, false, false}, {-1.0f, 1.0f, false, false},
      {0.0f, 1e-29f, false, false},  {-0.0f, 0.0f, true, true},      {-2.0f, -2.00001f, true, true},
      {5.0f, 5.0f, true, true},
  };
  for (const EqualCase& c : cases) {
    EXPECT_EQ(KxFloatEqual(c.a, c.b), c.equal) << c.a << " vs " << c.b;
    EXPECT_EQ(KxDoubleEqual(c.a, c.b), c.doubleEqual) << c.a << " vs " << c.b;
  }
  EXPECT_TRUE(KxDoubleEqual(0.0, 1e-61));
  EXPECT_FALSE(KxDoubleEqual(0.0, 1e-59));
}

TEST(KxMathTest, NanEqualsNothing)
{
  const float nan = std::nanf("");
  EXPECT_FALSE(KxFloatEqual(nan, 1.0f));
  EXPECT_FALSE(KxFloatEqual(1.0f, nan));
  EXPECT_FALSE(KxFloatEqual(nan, nan));
  EXPECT_FALSE(KxDoubleEqual(0.0, std::nan("")));
  EXPECT_FALSE(KxIsInRange(nan, -1.0f, 1.0f));
}

TEST(KxMathTest, TolerantOrderingExcludesEqualValues)
{
  // The pair lies inside the equality band, so the strict forms say no and the inclusive forms say
  // yes, although the raw values differ.
  EXPECT_FALSE(KxFloatLess(1.0f, 1.000005f));
  EXPECT_TRUE(KxFloatLessEqual(1.0f, 1.000005f));
  EXPECT_TRUE(KxFloatLess(1.0f, 1.1f));
  EXPECT_FALSE(KxFloatGreater(1.000005f, 1.0f));
  EXPECT_TRUE(KxFloatGreaterEqual(1.000005f, 1.0f));
  EXPECT_TRUE(KxIsZero(9e-31f));
  // The bound itself is outside: 9e-31 counts as zero, 1e-30 does not.
  EXPECT_FALSE(KxIsZero(1e-30f));
  EXPECT_TRUE(KxIsZero(9e-61));
}

TEST(KxMathTest, DivisionAndMappingGuards)
{
  EXPECT_EQ(KxSafeDivide(1.0f, 0.0f), FLT_MAX);
  EXPECT_EQ(KxSafeDivide(1.0, 0.0), DBL_MAX);
  EXPECT_FLOAT_EQ(KxSafeDivide(1.0f, 4.0f), 0.25f);
  EXPECT_EQ(KxSafeDivideToInt(1.0f, 1e-31f), INT_MAX);
  // -3.5 is cut toward zero, not floored to -4.
  EXPECT_EQ(KxSafeDivideToInt(-7.0f, 2.0f), -3);
  // Quotients beyond the int range saturate instead of overflowing the conversion.
  EXPECT_EQ(KxSafeDivideToInt(1e20f, 1.0f), INT_MAX);
  EXPECT_EQ(KxSafeDivideToInt(-1e20f, 1.0f), INT_MIN);
  // The source range 2 to 2 has no width, so the mapping would divide by zero; the guard value
  // comes back instead of a number in 0 to 1.
  EXPECT_EQ(KxMapRange(5.0f, 2.0f, 2.0f, 0.0f, 1.0f), FLT_MAX);
  EXPECT_FLOAT_EQ(KxMapRange(5.0f, 0.0f, 10.0f, 100.0f, 200.0f), 150.0f);
}

TEST(KxMathTest, Rounding)
{
  // Halves go away from zero on both sides, unlike the half-to-even rule of std::nearbyint in its
  // default mode.
  EXPECT_EQ(KxRound(-2.5f), -3.0f);
  EXPECT_EQ(KxRound(2.5f), 3.0f);
  EXPECT_EQ(KxRound(-2.4f), -2.0f);
  EXPECT_FLOAT_EQ(KxRoundDecimals(1.2345f, 2), 1.23f);
  EXPECT_FLOAT_EQ(KxRoundDecimals(-1.235f, 2), -1.24f);
  EXPECT_DOUBLE_EQ(KxRoundDecimals(2.675, 1), 2.7);
  EXPECT_DOUBLE_EQ(KxRoundSignificant(12345.0, 2), 12000.0);
  EXPECT_DOUBLE_EQ(KxRoundSignificant(-0.0012345, 3), -0.00123);
  // 1e-70 lies below the double zero threshold of 1e-60 and gives plain zero.
  EXPECT_EQ(KxRoundSignificant(1e-70, 3), 0.0);
  // An infinite value has no digits to round; it must not loop forever.
  EXPECT_TRUE(std::isinf(KxRoundSignificant(INFINITY, 3)));
  // Finite values stay finite up to the largest double.
  EXPECT_DOUBLE_EQ(KxRoundSignificant(1.234e308, 2), 1.2e308);
  EXPECT_DOUBLE_EQ(KxRoundSignificant(-1.234e308, 3), -1.23e308);
  // Where rounding up passes the largest double, the value stays as it was.
  EXPECT_EQ(KxRoundSignificant(1.7e308, 1), 1.7e308);
  EXPECT_EQ(KxRoundSignificant(DBL_MAX, 3), DBL_MAX);
  EXPECT_EQ(KxRoundSignificant(-DBL_MAX, 15), -DBL_MAX);
}

TEST(KxMathTest, NiceNumbersAndPowers)
{
  // The result is the next 1, 2 or 5 times a power of ten that is not smaller than the input: 3.2
  // gives 5, 7 gives 10, and 100 stays.
  EXPECT_FLOAT_EQ(KxNiceNumber(3.2f), 5.0f);
  EXPECT_FLOAT_EQ(KxNiceNumber(0.013f), 0.02f);
  EXPECT_FLOAT_EQ(KxNiceNumber(100.0f), 100.0f);
  EXPECT_FLOAT_EQ(KxNiceNumber(7.0f), 10.0f);
  EXPECT_EQ(KxNiceNumber(-1.0f), 0.0f);
  EXPECT_EQ(KxNumDigits(0), 0);
  EXPECT_EQ(KxNumDigits(12345), 5);
  EXPECT_EQ(KxNumDigits(-1), 10);  // taken as unsigned 4294967295
  EXPECT_EQ(KxPowerOfTwo(3), 8);
  // The exponent wraps at 32, so 33 acts as 1.
  EXPECT_EQ(KxPowerOfTwo(33), 2);
  EXPECT_EQ(KxNextPowerOfTwo(5u), 8u);
  EXPECT_EQ(KxNextPowerOfTwo(8u), 8u);
  EXPECT_EQ(KxNextPowerOfTwo(1u), 1u);
  EXPECT_FALSE(KxIsPowerOfTwo(0u));
  EXPECT_TRUE(KxIsPowerOfTwo(1024u));
  EXPECT_FALSE(KxIsPowerOfTwo(1023u));
  EXPECT_DOUBLE_EQ(KxLog2(8.0), 3.0);
}

TEST(KxMathTest, SmallHelpers)
{
  EXPECT_EQ(KxSignedSquare(-3, true), -9);
  EXPECT_EQ(KxSignedSquare(-3, false), 9);
  EXPECT_EQ(KxSignedSquare(46341, false),
            static_cast<int>(46341u * 46341u));  // wraps, no overflow trap
  // The square, about 1e-38, could still be held as a denormal float, yet exactly zero is
  // expected.
  EXPECT_EQ(KxSignedSquare(1e-19f, true), 0.0f);
  EXPECT_EQ(KxSignedSquare(-2.0f, true), -4.0f);
  EXPECT_EQ(KxSign(0.0f), 1.0f);
  EXPECT_EQ(KxSign(-0.5f), -1.0f);
  int v = 12;
  // The return value tells whether the variable had to be changed: 12 becomes 10 and gives true,
  // and the second call finds 10 in range and gives false.
  EXPECT_TRUE(KxClamp(v, 0, 10));
  EXPECT_EQ(v, 10);
  EXPECT_FALSE(KxClamp(v, 0, 10));
  unsigned u = 1;
  EXPECT_TRUE(KxClamp(u, 2u, 5u));
  EXPECT_EQ(u, 2u);
  EXPECT_TRUE(KxInRange(5, 5, 6));
  EXPECT_FALSE(KxInRange(7.0f, 5.0f, 6.0f));
  const float ab[6] = {1.0f, 2.0f, 3.0f, 10.0f, 20.0f, 30.0f};
  EXPECT_EQ(KxGetAxisDifference(ab, 1), -18.0f);
  EXPECT_EQ(KxGetAxisSum(ab, 2), 33.0f);
  // The array holds two triples. An axis index of 7 is read as axis 0, 1 + 10 = 11, and not as 7
  // modulo 3, which would give 22.
  EXPECT_EQ(KxGetAxisSum(ab, 7), 11.0f);
  int* p = &v;
  int* q = nullptr;
  KxSwap(p, q);
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(q, &v);
  EXPECT_FLOAT_EQ(KxMod(7.5f, 2.0f), 1.5f);
}

TEST(KxMathTest, FloatExceptionsToggleOnlyTheMasks)
{
  KxEnableFloatExceptions(true);
  // The mask is saved and the traps are switched off before the assertions, so that the test
  // framework's own arithmetic does not run with traps enabled.
  const int enabled = fegetexcept();
  KxEnableFloatExceptions(false);
  EXPECT_EQ(enabled & (FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW | FE_UNDERFLOW),
            FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW | FE_UNDERFLOW);
  EXPECT_EQ(fegetexcept(), 0);
}

}  // namespace
