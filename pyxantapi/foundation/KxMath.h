// Tolerant comparison, the undefined value and the free numeric helpers that the
// vectors, matrices, ranges and every measuring caller share. Plain functions on
// plain numbers: no allocation, no error records, no state.
#ifndef KXMATH_H
#define KXMATH_H

// The undefined markers. A float above KX_FLOAT_UNDEFINED_LIMIT and a double above
// KX_DOUBLE_UNDEFINED_LIMIT count as undefined; the values stored are the largest
// finite numbers so that they also sort after every defined value.
constexpr float KX_FLOAT_UNDEFINED = 3.40282346638528859811704183484516925440e+38f;
constexpr float KX_FLOAT_UNDEFINED_LIMIT = 2.99e38f;
constexpr double KX_DOUBLE_UNDEFINED = 1.7976931348623157e308;
constexpr double KX_DOUBLE_UNDEFINED_LIMIT = 1e308;

// Zero tests: magnitude below 1e-30 (float) or 1e-60 (double).
bool KxIsZero(float value);
bool KxIsZero(double value);

// Exactly equal, or the quotient of the smaller-magnitude value over the larger within
// [0.99999, 1.00001]. Against an exact 0 the other value must pass the zero test, so
// two tiny non-zero values are still compared by their quotient.
bool KxFloatEqual(float a, float b);
bool KxDoubleEqual(double a, double b);
bool KxFloatLess(float a, float b);
bool KxFloatGreater(float a, float b);
bool KxFloatLessEqual(float a, float b);
bool KxFloatGreaterEqual(float a, float b);

// Value not NaN and low <= value <= high, compared exactly.
bool KxIsInRange(float value, float low, float high);
bool KxIsInRange(double value, double low, double high);

// Maps v from [a0, a1] to [b0, b1]; KX_FLOAT_UNDEFINED when |a1 - a0| < 1e-30.
float KxMapRange(float v, float a0, float a1, float b0, float b1);
// a / b, or the largest finite number when b is exactly 0.
float KxSafeDivide(float a, float b);
double KxSafeDivide(double a, double b);
// a / b truncated; 2147483647 when |b| < 1e-30.
int KxSafeDivideToInt(float a, float b);
int KxSignedSquare(int a, bool keepSign);
float KxSignedSquare(float a, bool keepSign);
float KxSign(float value);
// Half away from zero.
float KxRound(float value);
float KxRoundDecimals(float value, int decimals);
double KxRoundDecimals(double value, int decimals);
double KxRoundSignificant(double value, int digits);
// The step 1, 2 or 5 times a power of ten at or above the value; 0 for value <= 0.
float KxNiceNumber(float value);
int KxNumDigits(int value);
double KxLog2(double value);
int KxPowerOfTwo(int n);
unsigned KxNextPowerOfTwo(unsigned value);
bool KxIsPowerOfTwo(unsigned value);
// Unmasks (true) or masks (false) the invalid, denormal, divide-by-zero, overflow and
// underflow exceptions; the inexact mask is left as it was when unmasking.
void KxEnableFloatExceptions(bool enable);

// Small helpers of the value types.
bool KxInRange(int value, int low, int high);
bool KxInRange(unsigned value, unsigned low, unsigned high);
bool KxInRange(float value, float low, float high);
// Moves the value into [low, high]; true when it changed.
bool KxClamp(int& value, int low, int high);
bool KxClamp(unsigned& value, unsigned low, unsigned high);
bool KxClamp(float& value, float low, float high);
void KxSwap(int& a, int& b);
void KxSwap(float& a, float& b);
template <class T>
inline void KxSwap(T*& a, T*& b)
{
  T* t = a;
  a = b;
  b = t;
}
float KxMod(float x, float y);
// values holds a0, a1, a2, b0, b1, b2; axis 1 and 2 pick the second and third
// components, any other value the first.
float KxGetAxisDifference(const float* values, int axis);
float KxGetAxisSum(const float* values, int axis);

#endif
