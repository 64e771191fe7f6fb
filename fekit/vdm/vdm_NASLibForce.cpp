// Element forces in one layout for every family: eight values per element
// point, so that shells, bars, beams, rods, springs, bushes and welds show
// as one result. Shells give membrane forces, bending moments and
// transverse shears; line elements axial force, the two bending moments,
// torque, the two shears and the warping torque. Moments whose sign
// convention differs from the kit's are reversed in the value's complex
// form.
#include "vdm/vdm_NASLib.h"
#include "vdm/vdm_NASLibElem.h"
#include "vis/vis_Connect.h"
#include "vis/vis_Shape.h"
#include "vsy/vsy_Pack.h"

#include <cmath>

namespace {

constexpr int kForceSlots = 8;

// The entry's words as reals, with their count: a word beyond the entry
// reads as nothing and the family writes nothing for that point.
struct NASForceWords {
  const float* w;
  int width;
  bool Has(int last) const { return last >= 0 && last < width; }
};

void NASShellSlots(const NASForceWords& e, int a, int cplx, float* out)
{
  out[0] = e.w[a + 1];
  out[1] = e.w[a + 2];
  out[2] = e.w[a + 3];
  out[3] = vdm_NASLib_NegateValue(cplx, e.w[a + 4]);
  out[4] = vdm_NASLib_NegateValue(cplx, e.w[a + 5]);
  out[5] = vdm_NASLib_NegateValue(cplx, e.w[a + 6]);
  out[6] = e.w[a + 7];
  out[7] = e.w[a + 8];
}

// The slots of a line element from the words at: axial force, the moments
// of planes 2 and 1, torque, the shears of planes 1 and 2, the warping
// torque (-1: none). The moments change sign in complex form sign, or keep
// it when sign is -1.
void NASLineSlots(const float* w, const int (&at)[7], int sign, float* o)
{
  o[0] = w[at[0]];
  o[1] = sign < 0 ? w[at[1]] : vdm_NASLib_NegateValue(sign, w[at[1]]);
  o[2] = sign < 0 ? w[at[2]] : vdm_NASLib_NegateValue(sign, w[at[2]]);
  o[3] = w[at[3]];
  o[4] = w[at[4]];
  o[5] = w[at[5]];
  o[6] = at[6] < 0 ? 0.0f : w[at[6]];
  o[7] = 0.0f;
}

// One end of a bar or weld: the moments of planes 2 and 1 are words m2 and
// m1 after a.
void NASBarEnd(const NASForceWords& e, int a, int m2, int m1, int cplx, float* out)
{
  NASLineSlots(e.w, {a + 7, a + m2, a + m1, a + 8, a + 5, a + 6, -1}, cplx, out);
}

void NASZero(float* out, int points)
{
  for (int k = 0; k < points * kForceSlots; ++k) out[k] = 0.0f;
}

// Corner nodes of an end of a weld, from its packed shape code.
int NASWeldEndPoints(vdm_NASLib* lib, int index, int assoc)
{
  int code = 0;
  vis_ConnectElemAssoc(lib->frame.connect, assoc, 1, &index, &code);
  if (code == 0) return 1;
  int shape = 0, maxi = 0, maxj = 0, maxk = 0, n = 0;
  vsy_UnpackCode4(code, &shape, &maxi, &maxj, &maxk);
  vis_ShapeNumNode(shape, maxi, maxj, maxk, &n);
  return n > 0 ? n : 1;
}

}  // namespace

extern "C" {

int vdm_NASLib_GetAcousticValues(vdm_NASLib* lib, int type, float* out, const int* raw,
                                 const float* w, int width, int count, int extract, int cplx)
{
  (void)lib;
  if (type < 76 || type > 79 || (count != 1 && count != 3)) return 0;
  // Imaginary parts and phases follow seven words after the real parts.
  const int base = extract + (cplx >= 3 ? 9 : 2);
  if (base < 0 || base + count > width) return 0;
  if (count == 1) {
    // A pressure the solver did not compute holds the integer -1.
    out[0] = width > 9 && raw[9] == -1 ? 0.0f : w[base];
    return 1;
  }
  for (int k = 0; k < 3; ++k) out[k] = w[base + k];
  return 1;
}

float vdm_NASLib_NegateValue(int cplx, float value)
{
  if (cplx == 2) return value;
  if (cplx == 4) return float(std::fmod(double(value) + 180.0, 360.0));
  return -value;
}

int vdm_NASLib_GetElemForces(vdm_NASLib* lib, int index, int type, float* out, const float* w,
                             int width, int points, int cplx)
{
  if (points < 1 || points > VDM_NASELEM_MAXPOINTS || width < 1) return 0;
  const bool nx = lib->flavour == 7;
  const bool second = cplx >= 3;
  const NASForceWords e{w, width};
  // Shell centroids: the same values at every point.
  if (type == 33 || type == 74 || (nx && (type == 227 || type == 228))) {
    const int a = second ? 8 : 0;
    if (!e.Has(a + 8)) return 0;
    for (int p = 0; p < points; ++p) NASShellSlots(e, a, cplx, out + kForceSlots * p);
    return 1;
  }
  if (type == 64 || type == 70 || type == 75 || type == 82 || type == 144 || type == 237) {
    const int stride = cplx == 0 ? 9 : 17;
    for (int p = 0; p < points; ++p) {
      const int block = points == 1 ? 0 : p + 1;
      const int a = (second ? 8 : 0) + stride * block + 2;
      if (!e.Has(a + 8)) return 0;
      NASShellSlots(e, a, cplx, out + kForceSlots * p);
    }
    return 1;
  }
  if (nx && type >= 341 && type <= 346) {
    for (int p = 0; p < points; ++p) {
      if (!e.Has(9 * p + 10)) return 0;
      NASShellSlots(e, 9 * p + 2, cplx, out + kForceSlots * p);
    }
    return 1;
  }
  if (type == 34) {
    const int a = second ? 8 : 0;
    if (points != 2 || !e.Has(a + 8)) return 0;
    NASBarEnd(e, a, 2, 1, cplx, out);
    NASBarEnd(e, a, 4, 3, cplx, out + kForceSlots);
    return 1;
  }
  if (type == 100) {
    // A bar station: word 1 tells end A (0.0) from end B (1.0).
    const int a = second ? 6 : 0;
    if (!e.Has(a + 7)) return 0;
    int p = 0;
    if (points > 1 && w[1] == 1.0f)
      p = 1;
    else if (points > 1 && w[1] != 0.0f)
      return 0;
    NASLineSlots(w, {a + 6, a + 3, a + 2, a + 7, a + 4, a + 5, -1}, cplx, out + kForceSlots * p);
    return 1;
  }
  if (nx && (type == 347 || type == 348)) {
    for (int p = 0; p < points; ++p) {
      const int b = 8 * p;
      if (!e.Has(b + 8)) return 0;
      // Plain negation, whatever the complex form.
      NASLineSlots(w, {b + 6, b + 3, b + 2, b + 7, b + 4, b + 5, b + 8}, 0, out + kForceSlots * p);
    }
    return 1;
  }
  if (type == 117 || type == 118 || type == 200) {
    const int a = second ? 8 : 0;
    if (points < 2 || !e.Has(a + 8)) return 0;
    const int na = NASWeldEndPoints(lib, index, 26), nb = NASWeldEndPoints(lib, index, 27);
    for (int p = 0; p < points && p < na + nb; ++p)
      if (p < na)
        NASBarEnd(e, a, 2, 1, cplx, out + kForceSlots * p);
      else
        NASBarEnd(e, a, 4, 3, cplx, out + kForceSlots * p);
    return 1;
  }
  if (type == 2 || type == 69) {
    const bool beam = type == 2;
    const int a = second ? (beam ? 7 : 6) : 0;
    const int stride = beam ? (cplx == 0 ? 90 : 160) : (cplx == 0 ? 7 : 13);
    if (points != 2 || !e.Has(a + stride + (beam ? 9 : 7))) return 0;
    for (int p = 0; p < 2; ++p) {
      const int b = a + stride * p;
      // The bend's moments keep their sign.
      if (beam)
        NASLineSlots(w, {b + 7, b + 4, b + 3, b + 8, b + 5, b + 6, b + 9}, cplx,
                     out + kForceSlots * p);
      else
        NASLineSlots(w, {b + 6, b + 2, b + 3, b + 7, b + 4, b + 5, -1}, -1, out + kForceSlots * p);
    }
    return 1;
  }
  if (type == 1 || type == 3 || type == 10) {
    const int f = cplx == 0 ? 1 : second ? 2 : 1;
    const int t = cplx == 0 ? 2 : second ? 4 : 3;
    if (!e.Has(t)) return 0;
    NASZero(out, points);
    for (int p = 0; p < points; ++p) {
      out[kForceSlots * p] = w[f];
      out[kForceSlots * p + 3] = w[t];
    }
    return 1;
  }
  if (nx && type == 363) {
    if (!e.Has(3 * points)) return 0;
    NASZero(out, points);
    for (int p = 0; p < points; ++p) {
      out[kForceSlots * p] = w[3 * p + 2];
      out[kForceSlots * p + 3] = w[3 * p + 3];
    }
    return 1;
  }
  if ((type >= 11 && type <= 14) || (type >= 20 && type <= 23) || type == 40 ||
      (nx && type >= 349 && type <= 351)) {
    const int k = (type == 40 || type >= 349 || !second) ? 1 : 2;
    if (!e.Has(k)) return 0;
    NASZero(out, points);
    for (int p = 0; p < points; ++p) out[kForceSlots * p] = w[k];
    return 1;
  }
  if ((nx && type == 352) || type == 102 || type == 126 || type == 280) {
    const int a = (type != 352 && second) ? 6 : 0;
    if (!e.Has(a + 6)) return 0;
    bool zero = true;
    for (int k = 1; k <= 6; ++k) zero = zero && w[a + k] == 0.0f;
    // A bearing point of no values is left as the buffer was prepared.
    if (type == 280 && zero) return 1;
    for (int p = 0; p < points; ++p) {
      float* o = out + kForceSlots * p;
      for (int k = 0; k < 6; ++k) o[k] = w[a + 1 + k];
      o[6] = o[7] = 0.0f;
    }
    return 1;
  }
  return 0;
}

}  // extern "C"
