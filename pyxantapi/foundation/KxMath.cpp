/*
 * Compares, rounds, scales and divides plain numbers, with fixed results for many zero-divisor and
 * out-of-range cases. The float and double forms of a test share one template, and the tolerant
 * less and greater tests are built on the tolerant equality, so a change to its band shifts them
 * too. The power-of-two helpers go through KxLog2. Nothing is kept between calls, except that
 * KxEnableFloatExceptions changes the floating-point environment of the calling thread.
 */
#include "KxMath.h"

#include <cfenv>
#include <cfloat>
#include <climits>
#include <cmath>
#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>  // denormal-operand mask lives only in MXCSR
#endif

namespace {

template <class T>
bool IsZeroT(T v, T threshold)
{
  // Strict comparison: a value equal to the threshold is not zero, and neither is NaN.
  return std::fabs(v) < threshold;
}

template <class T>
bool EqualT(T a, T b, T zeroThreshold)
{
  if (a == b) return true;
  // A NaN equals nothing; without this test the "reference not above 0" rule below
  // would make NaN equal to every value.
  if (std::isnan(a) || std::isnan(b)) return false;
  T ref = b, other = a;
  // Dividing by the larger magnitude keeps the quotient within [-1, 1], so it cannot overflow and
  // argument order does not matter. 1 and 1.000005 give about 0.999995 and are equal; 1 and 1.1
  // give about 0.909 and are not. Opposite signs give a negative quotient and so differ.
  if (std::fabs(a) > std::fabs(b)) {
    ref = a;
    other = b;
  }
  if (!(std::fabs(ref) > T(0))) return true;
  if (other != T(0)) {
    const T q = other / ref;
    return q >= T(0.99999) && q <= T(1.00001);
  }
  // Reached when one value is exactly 0, where a quotient says nothing: as floats, 1e-31 equals 0
  // but 1e-20 does not.
  return std::fabs(ref) < zeroThreshold;
}

template <class T>
T RoundDecimalsT(T x, int n)
{
  // One extra decimal turns the rounding half into the whole number 5: 1.25 to one decimal gives
  // (125 + 5) / 10 = 13, then 1.3. Negative values subtract the 5 because trunc cuts toward zero.
  const T f = static_cast<T>(std::pow(10.0, n + 1));
  const T scaled = x < T(0) ? (x * f - T(5)) / T(10) : (x * f + T(5)) / T(10);
  return std::trunc(scaled) / static_cast<T>(std::pow(10.0, n));
}

}  // namespace

bool KxIsZero(float value)
{
  return IsZeroT(value, 1e-30f);
}
bool KxIsZero(double value)
{
  return IsZeroT(value, 1e-60);
}
bool KxFloatEqual(float a, float b)
{
  return EqualT(a, b, 1e-30f);
}
bool KxDoubleEqual(double a, double b)
{
  return EqualT(a, b, 1e-60);
}
bool KxFloatLess(float a, float b)
{
  // Equality within the band wins over the plain order: 1 is not less than 1.000005.
  return a < b && !KxFloatEqual(a, b);
}
bool KxFloatGreater(float a, float b)
{
  return a > b && !KxFloatEqual(a, b);
}
bool KxFloatLessEqual(float a, float b)
{
  return KxFloatEqual(a, b) || a < b;
}
bool KxFloatGreaterEqual(float a, float b)
{
  return KxFloatEqual(a, b) || a > b;
}

bool KxIsInRange(float value, float low, float high)
{
  return !std::isnan(value) && low <= value && value <= high;
}

bool KxIsInRange(double value, double low, double high)
{
  return !std::isnan(value) && low <= value && value <= high;
}

float KxMapRange(float v, float a0, float a1, float b0, float b1)
{
  // A source range this narrow has no usable slope. Otherwise v is not clamped, so a v outside
  // [a0, a1] lands outside [b0, b1].
  if (std::fabs(a1 - a0) < 1e-30f) return KX_FLOAT_UNDEFINED;
  return (v - a0) / (a1 - a0) * (b1 - b0) + b0;
}

float KxSafeDivide(float a, float b)
{
  // The sign of a is dropped here: -1 / 0 also gives the positive maximum.
  return b == 0.0f ? FLT_MAX : a / b;
}
double KxSafeDivide(double a, double b)
{
  return b == 0.0 ? DBL_MAX : a / b;
}

int KxSafeDivideToInt(float a, float b)
{
  if (std::fabs(b) < 1e-30f) return INT_MAX;
  // The quotient is formed in double because a float cannot hold 2147483647 exactly. The negated
  // test below also sends NaN to INT_MAX.
  const double q = std::trunc(static_cast<double>(a) / b);
  // Quotients outside the int range would make the conversion undefined.
  if (!(q < 2147483647.0)) return INT_MAX;
  if (!(q > -2147483648.0)) return INT_MIN;
  return static_cast<int>(q);
}

int KxSignedSquare(int a, bool keepSign)
{
  // Unsigned product: large values wrap instead of overflowing a signed int.
  const unsigned u = static_cast<unsigned>(a);
  const int sq = static_cast<int>(u * u);
  return keepSign && a < 0 ? static_cast<int>(0u - static_cast<unsigned>(sq)) : sq;
}

float KxSignedSquare(float a, bool keepSign)
{
  if (std::fabs(a) < 1e-18f) return 0.0f;
  const float sq = a * a;
  return keepSign && a < 0.0f ? -sq : sq;
}

float KxSign(float value)
{
  // Zero, negative zero and NaN give 1, so the result is never 0.
  return value < 0.0f ? -1.0f : 1.0f;
}

float KxRound(float value)
{
  return value < 0.0f ? std::ceil(value - 0.5f) : std::floor(value + 0.5f);
}

float KxRoundDecimals(float value, int decimals)
{
  return RoundDecimalsT(value, decimals);
}
double KxRoundDecimals(double value, int decimals)
{
  return RoundDecimalsT(value, decimals);
}

double KxRoundSignificant(double value, int digits)
{
  double a = std::fabs(value);
  // The scaling loops below need a finite, non-zero magnitude to end; infinities and NaN are
  // handed back unchanged.
  if (a < 1e-60 || !std::isfinite(a)) return a < 1e-60 ? 0.0 : value;
  int e = 0;
  // Brings the magnitude into 0.1 to 1 and counts the tens in e. 1234 becomes 0.1234 with e = 4;
  // two digits round it to 0.12, and the result is 1200.
  while (a > 1.0) {
    a /= 10.0;
    ++e;
  }
  while (a < 0.1) {
    a *= 10.0;
    --e;
  }
  const double f = std::pow(10.0, digits);
  const double m = std::floor(a * f + 0.5) / f;
  // Above 1e308 the power of ten itself is out of range: scale in two steps there.
  double r = e <= 308 ? m * std::pow(10.0, e) : m * 10.0 * std::pow(10.0, e - 1);
  // Rounding up next to the largest double has no finite result: keep the value.
  if (!std::isfinite(r)) r = std::fabs(value);
  return value < 0.0 ? -r : r;
}

float KxNiceNumber(float value)
{
  if (KxIsZero(value) || value < 0.0f) return 0.0f;
  const float p = std::pow(10.0f, std::floor(std::log10(value)));
  // q is the leading part, about 1 to 10: 30 gives p = 10 and q = 3, so step 5 is taken and the
  // result is 50. A q above 5, as for 70, falls through to 100.
  const float q = value / p;
  static const float steps[] = {1.0f, 2.0f, 5.0f};
  for (float s : steps)
    if (s >= q) return p * s;
  return p * 10.0f;
}

int KxNumDigits(int value)
{
  unsigned u = static_cast<unsigned>(value);
  int n = 0;
  while (u != 0) {
    u /= 10;
    ++n;
  }
  return n;
}

double KxLog2(double value)
{
  return std::log(value) / std::log(2.0);
}

int KxPowerOfTwo(int n)
{
  // The count is reduced modulo 32, which keeps the shift defined: 33 gives 2, and 31 gives the
  // most negative int.
  return static_cast<int>(1u << (static_cast<unsigned>(n) & 31u));
}

unsigned KxNextPowerOfTwo(unsigned value)
{
  if (value <= 1) return 1;
  const double l = KxLog2(static_cast<double>(value));
  int k = static_cast<int>(l);
  // A fractional logarithm moves up to the next exponent: 5 gives about 2.32, so k becomes 3 and
  // the result 8.
  if (static_cast<double>(k) != l) ++k;
  // Above 2^31 no 32-bit power of two is large enough.
  if (k >= 32) return 0;
  return 1u << k;
}

bool KxIsPowerOfTwo(unsigned value)
{
  if (value == 0) return false;
  // The logarithm only proposes the nearest exponent; the exact comparison decides, so its
  // rounding error does no harm. 6 gives about 2.58, exponent 3, and 8 is not 6.
  const double r = std::floor(KxLog2(static_cast<double>(value)) + 0.5);
  return static_cast<double>(value) == std::ldexp(1.0, static_cast<int>(r));
}

void KxEnableFloatExceptions(bool enable)
{
  const int traps = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW | FE_UNDERFLOW;
  if (enable) {
    feenableexcept(traps);
  } else {
    fedisableexcept(FE_ALL_EXCEPT);
  }
#if defined(__x86_64__) || defined(__i386__)
  const unsigned denormalMask = 0x0100u;
  // Read after the calls above, so that writing the register back keeps the masks they have just
  // set. A set bit masks the exception.
  unsigned csr = _mm_getcsr();
  csr = enable ? (csr & ~denormalMask) : (csr | denormalMask);
  _mm_setcsr(csr);
#endif
}

bool KxInRange(int value, int low, int high)
{
  return low <= value && value <= high;
}
bool KxInRange(unsigned value, unsigned low, unsigned high)
{
  return low <= value && value <= high;
}
bool KxInRange(float value, float low, float high)
{
  return low <= value && value <= high;
}

namespace {
template <class T>
bool ClampT(T& value, T low, T high)
{
  // A NaN passes both comparisons, stays as it is and reports no change.
  if (value < low) {
    value = low;
    return true;
  }
  if (value > high) {
    value = high;
    return true;
  }
  return false;
}
}  // namespace

bool KxClamp(int& value, int low, int high)
{
  return ClampT(value, low, high);
}
bool KxClamp(unsigned& value, unsigned low, unsigned high)
{
  return ClampT(value, low, high);
}
bool KxClamp(float& value, float low, float high)
{
  return ClampT(value, low, high);
}

void KxSwap(int& a, int& b)
{
  const int t = a;
  a = b;
  b = t;
}

void KxSwap(float& a, float& b)
{
  const float t = a;
  a = b;
  b = t;
}

float KxMod(float x, float y)
{
  // The result takes the sign of x: -7 and 3 give -1. A zero y gives NaN.
  return std::fmod(x, y);
}

namespace {
int AxisOf(int axis)
{
  return axis == 1 || axis == 2 ? axis : 0;
}
}  // namespace

float KxGetAxisDifference(const float* values, int axis)
{
  const int k = AxisOf(axis);
  return values[k] - values[3 + k];
}

float KxGetAxisSum(const float* values, int axis)
{
  const int k = AxisOf(axis);
  return values[k] + values[3 + k];
}
