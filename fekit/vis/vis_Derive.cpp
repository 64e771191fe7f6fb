// Derived quantities of stored result values.
#include "vis/vis_Derive.h"
#include "vis/vis_Derive_p.h"

#include <cmath>
#include <cstddef>

#include "vis/vis_SymTens.h"

namespace {

// Value k of entity e (n values per entity), widened to double.
inline double derive_At(int precision, const void* data, int n, int e, int k)
{
  const size_t at = static_cast<size_t>(n) * static_cast<size_t>(e) + static_cast<size_t>(k);
  return precision == 2 ? static_cast<double>(static_cast<const float*>(data)[at])
                        : static_cast<const double*>(data)[at];
}

// Half-sum of two entries of a general tensor: in single precision the terms
// are added as floats and the sum is halved in double.
inline double derive_HalfSum(int precision, const void* data, int e, int a, int b)
{
  const size_t base = static_cast<size_t>(9) * static_cast<size_t>(e);
  if (precision == 2) {
    const float* f = static_cast<const float*>(data) + base;
    const float s = f[a] + f[b];
    return 0.5 * static_cast<double>(s);
  }
  const double* d = static_cast<const double*>(data) + base;
  return 0.5 * (d[a] + d[b]);
}

}  // namespace

extern "C" {

void vis_DeriveVector(int precision, const void* data, int code, int entity, double* out)
{
  if (code >= 326 && code <= 328) {
    out[0] = derive_At(precision, data, 3, entity, code - 326);
  } else if (code == 329) {
    const double x = derive_At(precision, data, 3, entity, 0),
                 y = derive_At(precision, data, 3, entity, 1),
                 z = derive_At(precision, data, 3, entity, 2);
    out[0] = std::sqrt(x * x + y * y + z * z);
  }
}

void vis_DeriveSymTensor(int precision, const void* data, int code, int engstr, int entity,
                         double* out)
{
  if (code >= 331 && code <= 336) {
    out[0] = derive_At(precision, data, 6, entity, code - 331);
    return;
  }
  if (code < 337 || code > 353) return;
  double t[6];
  for (int k = 0; k < 6; ++k) t[k] = derive_At(precision, data, 6, entity, k);
  if (engstr)
    for (int k = 3; k < 6; ++k) t[k] *= 0.5;
  const double xx = t[0], yy = t[1], zz = t[2], xy = t[3], yz = t[4], zx = t[5];
  const double q = (xx - yy) * (xx - yy) + (yy - zz) * (yy - zz) + (zz - xx) * (zz - xx) +
                   6.0 * (xy * xy + yz * yz + zx * zx);
  switch (code) {
    case 337:
      out[0] = (xx + yy + zz) * 0.3333333333333333;
      return;
    case 338:
      out[0] = std::sqrt(q) * 0.7071067811865476;
      return;
    case 339:
      out[0] = std::sqrt(q) * 0.3333333333333333;
      return;
    case 351:
      out[0] = std::sqrt(q) * 0.47140452;
      return;
    case 340:
      out[0] = xx * (yy * zz - yz * yz) - xy * (xy * zz - zx * yz) + zx * (xy * yz - zx * yy);
      return;
    default:
      break;
  }
  double p[3], d[3][3];
  vis_SymTensPrincdv(t, 0, p, 1, d);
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

void vis_DeriveGenTensor(int precision, const void* data, int code, int entity, double* out)
{
  if (code >= 361 && code <= 369) {
    out[0] = derive_At(precision, data, 9, entity, code - 361);
  } else if (code == 370) {
    out[0] = derive_At(precision, data, 9, entity, 0);
    out[1] = derive_At(precision, data, 9, entity, 4);
    out[2] = derive_At(precision, data, 9, entity, 8);
    out[3] = derive_HalfSum(precision, data, entity, 1, 3);
    out[4] = derive_HalfSum(precision, data, entity, 5, 7);
    out[5] = derive_HalfSum(precision, data, entity, 2, 6);
  } else if (code >= 371 && code <= 373) {
    for (int k = 0; k < 3; ++k)
      out[k] = derive_At(precision, data, 9, entity, 3 * (code - 371) + k);
  }
}

void vis_DeriveVectorPair(int precision, const void* data, int code, int entity, double* out)
{
  if (code >= 411 && code <= 416) {
    out[0] = derive_At(precision, data, 6, entity, code - 411);
  } else if (code == 417 || code == 418) {
    const int b = code == 417 ? 0 : 3;
    const double x = derive_At(precision, data, 6, entity, b),
                 y = derive_At(precision, data, 6, entity, b + 1),
                 z = derive_At(precision, data, 6, entity, b + 2);
    out[0] = std::sqrt(x * x + y * y + z * z);
  } else if (code == 419 || code == 420) {
    const int b = code == 419 ? 0 : 3;
    for (int k = 0; k < 3; ++k) out[k] = derive_At(precision, data, 6, entity, b + k);
  }
}

void vis_DeriveElemResult(int precision, const void* data, int code, int entity, double* out)
{
  int k = -1;
  if (code >= 381 && code <= 388)
    k = code - 381;
  else if (code >= 391 && code <= 397)
    k = code - 391;
  else if (code >= 400 && code <= 405)
    k = code - 400;
  if (k >= 0) out[0] = derive_At(precision, data, 8, entity, k);
}

void vis_DeriveGeneral(int precision, int count, const void* data, int code, int entity,
                       double* out)
{
  // An out-of-range code would read another entity's values or past the
  // array: it writes nothing, like a foreign code in the other operations.
  if (count < 1 || count > 256 || code < 421 || code > 420 + count) return;
  out[0] = derive_At(precision, data, count, entity, code - 421);
}

}  // extern "C"

namespace vis_derive {

int components(int datatype)
{
  switch (datatype) {
    case 0:
      return 1;
    case 1:
      return 3;
    case 2:
      return 6;
    case 3:
      return 9;
    case 5:
      return 8;
    case 9:
      return 6;
    default:
      return datatype >= 11 && datatype <= 266 ? datatype - 10 : 0;
  }
}

void point(int prec, int datatype, int ncomp, int derive, int engstrain, const void* data,
           double* out)
{
  switch (datatype) {
    case 1:
      vis_DeriveVector(prec, data, derive, 0, out);
      return;
    case 2:
      vis_DeriveSymTensor(prec, data, derive, engstrain, 0, out);
      return;
    case 3:
      vis_DeriveGenTensor(prec, data, derive, 0, out);
      return;
    case 5:
      vis_DeriveElemResult(prec, data, derive, 0, out);
      return;
    case 9:
      vis_DeriveVectorPair(prec, data, derive, 0, out);
      return;
    default:
      if (datatype >= 11) {
        vis_DeriveGeneral(prec, ncomp, data, derive, 0, out);
        return;
      }
      for (int i = 0; i < 9; ++i) out[i] = 0;
  }
}

}  // namespace vis_derive
