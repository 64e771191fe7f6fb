#pragma once
// Kit-internal: the derived quantities of one entity's values as inline kernels
// over the stored element type, shared by the C entry points, and their
// application to runs of points with the operation chosen once per run, as
// states and histories deliver them.

#include <cmath>
#include <cstdint>

#include "vis/vis_SymTens.h"

namespace vis_derive {

// Components of a result of the data type; 0 for a type states and histories do not hold.
int components(int datatype);

// The values of derive code for one point of a result of datatype with ncomp
// components stored at data (precision 2 float, else double); engstrain marks
// engineering shear strains of a symmetric tensor. out has room for nine
// values; a data type without derived quantities gives zeros.
void point(int prec, int datatype, int ncomp, int derive, int engstrain, const void* data,
           double* out);

// Each kernel reads the values v of one entity and writes out only for codes
// of its operation.

template <typename S>
inline void vector3(const S* v, int code, double* out)
{
  if (code >= 326 && code <= 328) {
    out[0] = double(v[code - 326]);
  } else if (code == 329) {
    const double x = double(v[0]), y = double(v[1]), z = double(v[2]);
    out[0] = std::sqrt(x * x + y * y + z * z);
  }
}

// The tensor with tensor shears (engineering shears halved).
template <typename S>
inline void symLoad(const S* v, int engstr, double* t)
{
  for (int k = 0; k < 6; ++k) t[k] = double(v[k]);
  if (engstr)
    for (int k = 3; k < 6; ++k) t[k] *= 0.5;
}

// The kinds of symmetric-tensor codes, each with its own kernel.
enum SymKind { kSymNone, kSymStored, kSymInvariant, kSymPrincipal };

inline SymKind symKind(int code)
{
  if (code >= 331 && code <= 336) return kSymStored;
  if ((code >= 337 && code <= 340) || code == 351) return kSymInvariant;
  if (code >= 341 && code <= 353) return kSymPrincipal;
  return kSymNone;
}

// Codes 337-340 and 351: mean, equivalent values, determinant; the code fixed
// at compile time, so that runs of points carry no choice per point.
template <int Code>
inline double symInvariantOf(double xx, double yy, double zz, double xy, double yz, double zx)
{
  if constexpr (Code == 337) {
    return (xx + yy + zz) * 0.3333333333333333;
  } else if constexpr (Code == 340) {
    return xx * (yy * zz - yz * yz) - xy * (xy * zz - zx * yz) + zx * (xy * yz - zx * yy);
  } else {
    const double q = (xx - yy) * (xx - yy) + (yy - zz) * (yy - zz) + (zz - xx) * (zz - xx) +
                     6.0 * (xy * xy + yz * yz + zx * zx);
    const double f = Code == 338   ? 0.7071067811865476
                     : Code == 339 ? 0.3333333333333333
                                   : 0.47140452;
    return std::sqrt(q) * f;
  }
}

template <int Code>
inline void symInvariantOf(const double* t, double* out)
{
  out[0] = symInvariantOf<Code>(t[0], t[1], t[2], t[3], t[4], t[5]);
}

inline void symInvariant(const double* t, int code, double* out)
{
  switch (code) {
    case 337:
      return symInvariantOf<337>(t, out);
    case 338:
      return symInvariantOf<338>(t, out);
    case 339:
      return symInvariantOf<339>(t, out);
    case 340:
      return symInvariantOf<340>(t, out);
    default:
      return symInvariantOf<351>(t, out);
  }
}

// Codes 341-350, 352 and 353, from the principal values (and directions).
inline void symPrincipal(const double* t, int code, int engstr, double* out)
{
  // The values do not depend on the directions: only 342 and 353 ask for them.
  double p[3], d[3][3];
  const bool dirs = code == 342 || code == 353;
  vis_SymTensPrincdv(t, 0, p, dirs ? 1 : 0, d);
  switch (code) {
    case 341:
      out[0] = (p[2] - p[0]) * 0.5 * (engstr ? 2.0 : 1.0);
      return;
    case 342: {
      // |d2 x (1, 0, 0)| = length of (0, d2z, -d2y).
      double s = std::sqrt(d[1][1] * d[1][1] + d[1][2] * d[1][2]);
      if (s > 1.0) s = 1.0;
      if (s >= -1e-37 && s <= 1e-37) s = 0.0;
      out[0] = std::asin(s) * 180.0 / 3.141592653589793;
      return;
    }
    case 343:
    case 344:
    case 345:
      out[0] = p[code - 343];
      return;
    case 346:
    case 347:
    case 348:
      // Deviatoric principal values.
      out[0] = p[code - 346] - (p[0] + p[1] + p[2]) / 3.0;
      return;
    case 349: {
      const double m = p[2] - p[0] > p[1] - p[0] ? p[2] - p[0] : p[1] - p[0];
      out[0] = m > p[2] - p[1] ? m : p[2] - p[1];
      return;
    }
    case 350:
      out[0] = (p[2] + p[0]) * 0.5;
      return;
    case 352:
      for (int k = 0; k < 3; ++k) out[k] = p[k];
      return;
    case 353:
      for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) out[3 * i + k] = d[i][k];
      return;
    default:
      return;
  }
}

template <typename S>
inline void symTensor(const S* v, int code, int engstr, double* out)
{
  double t[6];
  switch (symKind(code)) {
    case kSymStored:
      out[0] = double(v[code - 331]);
      return;
    case kSymInvariant:
      symLoad(v, engstr, t);
      symInvariant(t, code, out);
      return;
    case kSymPrincipal:
      symLoad(v, engstr, t);
      symPrincipal(t, code, engstr, out);
      return;
    case kSymNone:
      return;
  }
}

// Half-sum of two entries of a general tensor: single-precision terms are
// added as floats and the sum is halved in double.
template <typename S>
inline double halfSum(const S* v, int a, int b)
{
  const S s = v[a] + v[b];
  return 0.5 * double(s);
}

template <typename S>
inline void genTensor(const S* v, int code, double* out)
{
  if (code >= 361 && code <= 369) {
    out[0] = double(v[code - 361]);
  } else if (code == 370) {
    out[0] = double(v[0]);
    out[1] = double(v[4]);
    out[2] = double(v[8]);
    out[3] = halfSum(v, 1, 3);
    out[4] = halfSum(v, 5, 7);
    out[5] = halfSum(v, 2, 6);
  } else if (code >= 371 && code <= 373) {
    for (int k = 0; k < 3; ++k) out[k] = double(v[3 * (code - 371) + k]);
  }
}

template <typename S>
inline void vectorPair(const S* v, int code, double* out)
{
  if (code >= 411 && code <= 416) {
    out[0] = double(v[code - 411]);
  } else if (code == 417 || code == 418) {
    const int b = code == 417 ? 0 : 3;
    const double x = double(v[b]), y = double(v[b + 1]), z = double(v[b + 2]);
    out[0] = std::sqrt(x * x + y * y + z * z);
  } else if (code == 419 || code == 420) {
    const int b = code == 419 ? 0 : 3;
    for (int k = 0; k < 3; ++k) out[k] = double(v[b + k]);
  }
}

template <typename S>
inline void elemResult(const S* v, int code, double* out)
{
  int k = -1;
  if (code >= 381 && code <= 388)
    k = code - 381;
  else if (code >= 391 && code <= 397)
    k = code - 391;
  else if (code >= 400 && code <= 405)
    k = code - 400;
  if (k >= 0) out[0] = double(v[k]);
}

// An out-of-range code would read another entity's values or past the array:
// it writes nothing, like a foreign code in the other operations.
template <typename S>
inline void general(const S* v, int count, int code, double* out)
{
  if (count < 1 || count > 256 || code < 421 || code > 420 + count) return;
  out[0] = double(v[code - 421]);
}

// For k = 0 ... n-1: the one invariant value of the symmetric tensor at(k)
// handed to put(k, value). The point's index travels with the value, so the
// caller writes by index from a pointer held in a register rather than
// through a pointer it must reload after every store; the values are bit
// for bit those of symInvariant on the tensor symLoad gives.
template <int Code, bool Eng, typename At, typename Put>
inline void invariantFillOf(int64_t n, At at, Put put)
{
  // The six components taken straight into registers: a copy through a
  // small array on the stack cost as much again as the invariant itself.
  const double h = Eng ? 0.5 : 1.0;
  for (int64_t k = 0; k < n; ++k) {
    const auto* v = at(k);
    put(k, symInvariantOf<Code>(double(v[0]), double(v[1]), double(v[2]), double(v[3]) * h,
                                double(v[4]) * h, double(v[5]) * h));
  }
}

template <int Code, typename At, typename Put>
inline void invariantFillEng(int engstrain, int64_t n, At at, Put put)
{
  if (engstrain)
    invariantFillOf<Code, true>(n, at, put);
  else
    invariantFillOf<Code, false>(n, at, put);
}

template <typename At, typename Put>
inline void invariantFill(int code, int engstrain, int64_t n, At at, Put put)
{
  switch (code) {
    case 337:
      return invariantFillEng<337>(engstrain, n, at, put);
    case 338:
      return invariantFillEng<338>(engstrain, n, at, put);
    case 339:
      return invariantFillEng<339>(engstrain, n, at, put);
    case 340:
      return invariantFillEng<340>(engstrain, n, at, put);
    default:
      return invariantFillEng<351>(engstrain, n, at, put);
  }
}

// A run of symmetric-tensor invariants handed to emit as nine doubles.
template <typename At, typename Emit>
inline void invariantRun(int code, int engstrain, int64_t n, At at, Emit emit)
{
  double d[9] = {};
  invariantFill(code, engstrain, n, at, [&d, &emit](int64_t, double v) {
    d[0] = v;
    emit(d);
  });
}

// For k = 0 ... n-1: the derived values of the point at(k) (a pointer to its
// stored values) handed to emit as nine doubles, the operation chosen once.
// The same values, bit for bit, as point() point by point.
template <typename S, typename At, typename Emit>
void forEach(int datatype, int ncomp, int derive, int engstrain, int64_t n, At at, Emit emit)
{
  double d[9] = {};
  switch (datatype) {
    case 1:
      for (int64_t k = 0; k < n; ++k) vector3(at(k), derive, d), emit(d);
      return;
    case 2: {
      double t[6];
      switch (symKind(derive)) {
        case kSymStored:
          for (int64_t k = 0; k < n; ++k) d[0] = double(at(k)[derive - 331]), emit(d);
          return;
        case kSymInvariant:
          return invariantRun(derive, engstrain, n, at, emit);
        case kSymPrincipal:
          for (int64_t k = 0; k < n; ++k)
            symLoad(at(k), engstrain, t), symPrincipal(t, derive, engstrain, d), emit(d);
          return;
        case kSymNone:
          for (int64_t k = 0; k < n; ++k) emit(d);
          return;
      }
      return;
    }
    case 3:
      for (int64_t k = 0; k < n; ++k) genTensor(at(k), derive, d), emit(d);
      return;
    case 5:
      for (int64_t k = 0; k < n; ++k) elemResult(at(k), derive, d), emit(d);
      return;
    case 9:
      for (int64_t k = 0; k < n; ++k) vectorPair(at(k), derive, d), emit(d);
      return;
    default:
      if (datatype >= 11) {
        for (int64_t k = 0; k < n; ++k) general(at(k), ncomp, derive, d), emit(d);
        return;
      }
      for (double& x : d) x = 0;
      for (int64_t k = 0; k < n; ++k) emit(d);
  }
}

}  // namespace vis_derive
