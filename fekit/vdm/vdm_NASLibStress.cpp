// The values one stress or strain dataset wants from one entry of an
// OUTPUT2 table, by element type: where each type keeps its single
// components, principal values, strain and curvature sets and tensors, in
// real, random and both complex forms. Every word index is checked against
// the entry's length before it is read.
#include "vdm/vdm_NASLib.h"
#include "vdm/vdm_NASLibElem.h"
#include "vis/vis_Complex.h"

#include <cstring>
#include <initializer_list>

namespace {

bool NASStressIn(int type, std::initializer_list<int> types)
{
  for (int t : types)
    if (t == type) return true;
  return false;
}

bool NASStressRange(int type, int lo, int hi)
{
  return type >= lo && type <= hi;
}

// What the dataset asks of one entry.
struct NASStressCall {
  // NASStressCall is filled by position in vdm_NASLib_GetStressValues, so the order of these
  // fields must match that list; a swap of two int fields would still compile. A null lib leaves
  // nx false and makes NASStressTurn do nothing.
  vdm_NASLib* lib;
  int index, width, type, d, s, e, f, g, curvature, layer, c, k, l, cplx;
  bool random, nx;
  // raw and src take the same word index, raw for integers such as ids and markers, src for
  // values.
  const int* raw;
  const float* src;

  // The lower bound matters as much as the upper: several index formulas go negative for a low
  // point number, such as 17 * l - 6, which is -6 at l 0.
  bool Fits(int i) const { return i >= 0 && i < width; }
  // Imaginary parts and phases.
  bool Second() const { return cplx == 3 || cplx == 4; }
  // Random entries also have cplx 0, so code that tells them apart tests random within the real
  // case. Forms 1 and 2 are neither Real nor Second and take the first words.
  bool Real() const { return cplx == 0; }
  bool CentreShell() const
  {
    // Types 70 and 82 depend on the entry's length: 17 words means a centre entry, any other
    // length the corner layout.
    return NASStressIn(type, {33, 74, 235, 236}) || ((type == 70 || type == 82) && width == 17) ||
           (nx && (type == 227 || type == 228));
  }
  bool CornerShell() const
  {
    // Leaving out the centre shells keeps the two tests exclusive, so the order in which callers
    // ask them does not matter.
    return NASStressIn(type, {64, 70, 75, 82, 144, 237}) && !CentreShell();
  }
  bool Solid() const { return NASStressIn(type, {39, 67, 68}) || (nx && type == 255); }
  bool Rod() const { return type == 1 || type == 3 || type == 10; }
  // The first word of end 1 (A) or 2 (B) of bars, beams and bends: for one
  // value, and for tensors by the entry's form.
  int EndBase(int end) const
  {
    if (type == 34) return end == 1 ? 0 : 8;
    if (type == 2) return end == 1 ? 2 : 102;
    return end == 1 ? 2 : 12;
  }
  // Callers add a section number that counts from 1, so each base lies one word before the first
  // value. For type 2 at end 2 in real form, s 1 gives 102 + 1 = 103.
  int TensorEndBase(int end) const
  {
    const bool a = end == 1;
    if (type == 2) {
      if (Real() && random) return a ? 2 : 62;
      if (Second()) return a ? 6 : 106;
      return a ? 2 : 102;
    }
    if (type == 69) {
      if (Real() && random) return a ? 2 : 8;
      if (Second()) return a ? 6 : 16;
      return a ? 2 : 12;
    }
    if (Real() && random) return a ? 0 : 5;
    if (Second()) return a ? 5 : 14;
    if (!Real()) return a ? 0 : 10;
    return a ? 0 : 8;
  }
};

// A margin of safety stored as 1 + margin; a word holding the integer 1
// means no margin was computed and leaves 0.
bool NASSafety(const NASStressCall& q, int i, float* out)
{
  if (!q.Fits(i)) return false;
  // The test has to be on the integer: read as a float, the integer 1 is about 1.4e-45, and the
  // sum would come out as 1 instead of 0.
  out[0] = q.raw[i] == 1 ? 0.0f : 1.0f + q.src[i];
  return true;
}

// On an index outside the entry it returns false and leaves out untouched, so callers can pass on
// its result as their own.
bool NASPick(const NASStressCall& q, int i, float* out)
{
  if (!q.Fits(i)) return false;
  out[0] = q.src[i];
  return true;
}

// One value by extraction code.
bool NASStressSingle(const NASStressCall& q, float* out)
{
  const int t = q.type, c = q.c, l = q.l, s = q.s, e = q.e, f = q.f;
  // Offsets of one point's words. In these formulas l counts from 0, while branches that test l >=
  // 1 or use l - 1 count from 1. The flags e and f lengthen a point: with both 0, v steps by 15
  // words, with both 1 by 21, so l 2 starts at 34 or 46.
  const int q12 = 12 * l + 2, q17 = 17 * l + 4, q21 = 21 * l + 5;
  const int u = 6 * l + 3, m1 = f + 2 * e + 9, tt = l * m1 + 3, o = l * (m1 + 4) + 5;
  const int v = l * (2 * f + 4 * e + 15) + 4;
  // The extraction code is part of I: at l 0, code 8 gives word 10 and code 9 word 11. J counts
  // both l and s from 1, so l 1 and s 1 give 2.
  const int I = c + 16 * l + 2, J = 25 * l + 6 * s - 29, K = 25 * l + 3;
  const bool nx = q.nx;
  switch (c) {
    case 1:
      if (q.Rod()) return NASPick(q, q.random ? 2 : q.Second() ? 4 : 3, out);
      if (nx && t == 363 && l >= 1) return NASPick(q, 3 * l, out);
      return false;
    case 2:
    case 3:
      if (t == 34) return NASSafety(q, c == 2 ? 8 : 15, out);
      if (t == 100) {
        // Word 1 is the position along the element, and an entry serves one end only: l 1 takes it
        // at 0.0, l 2 at 1.0. Entries at positions between are refused.
        if (!q.Fits(1) || !((l == 1 && q.src[1] == 0.0f) || (l == 2 && q.src[1] == 1.0f)))
          return false;
        return NASSafety(q, 9, out);
      }
      // The code itself selects the word: at end 1, code 2 reads 2 + 2 + 5 = 9 and code 3 reads
      // 10. At end 2 of type 2 they are 109 and 110.
      if ((t == 2 || t == 69) && (l == 1 || l == 2)) return NASSafety(q, c + q.EndBase(l) + 5, out);
      return false;
    case 4:
    case 7:
      // Code 7 is accepted for type 144 alone and then reads the same words as code 4 in the
      // corner shell branch: 10 or 18 at l 0.
      if (c == 7 && t != 144) return false;
      if (c == 4 && q.Solid()) return NASPick(q, q21 + 7, out);
      if (c == 4 && q.CentreShell()) return NASPick(q, s == 1 ? 8 : 16, out);
      if (q.CornerShell()) return NASPick(q, s == 1 ? q17 + 6 : q17 + 14, out);
      if (c == 7) return false;
      if (nx && NASStressRange(t, 341, 346)) {
        // In a real entry this word follows the six tensor words that NASStressTensor reads: for l
        // 1 and s 1 those are 5 to 10 and this is 11.
        if (q.Real()) return NASPick(q, s == 1 ? 17 * l - 6 : 17 * l + 2, out);
        return NASPick(q, s == 1 ? 29 * l - 12 : 29 * l + 2, out);
      }
      // The value sits behind the point's tensor words. At l 1 a real entry has these at 4 to 9
      // and the value at 10; a complex one has both parts at 4 to 15 and the value at 16.
      if (nx && NASStressRange(t, 300, 303))
        return NASPick(q, q.Real() ? 8 * l + 2 : 14 * l + 2, out);
      if (q.Rod() || NASStressRange(t, 11, 13)) return NASPick(q, 1, out);
      if ((t == 2 || t == 69) && l >= 1 && l <= 2 && s >= 1)
        return NASPick(q, s + q.EndBase(l), out);
      if (t == 34) {
        // Section 1 is word 5 whatever the end; higher sections are counted from the end's base,
        // so s 2 is word 2 at end 1 and word 10 at end 2.
        if (s == 1) return NASPick(q, 5, out);
        if (s > 1 && l >= 1 && l <= 2) return NASPick(q, s + q.EndBase(l), out);
      }
      return false;
    case 5:
      // a rod's stress record gives the axial value first, then the torsion's
      if (q.Rod()) return NASPick(q, q.Second() ? 2 : 1, out);
      // For types 34 and 100 these are the words NASStressTensor adds as the axial part, so the
      // two places must change together.
      if (t == 34) return NASPick(q, q.Second() ? 10 : 5, out);
      if (t == 100) return NASPick(q, q.Second() ? 13 : 6, out);
      if (nx && t == 363 && l >= 1) return NASPick(q, 3 * l - 1, out);
      return false;
    case 8:
    case 9: {
      // These two values lie between the sets NASStressTensor reads for codes 1 and 10. With q12
      // at l 0, the first set is words 3 to 6, these are 8 and 9, and the second set is 10 to 13.
      const int at = c == 8 ? 6 : 7;
      if (nx && (NASStressRange(t, 246, 249) || NASStressRange(t, 337, 340)))
        return NASPick(q, q12 + at, out);
      if (nx && (t == 281 || NASStressRange(t, 283, 285) || NASStressRange(t, 287, 290)))
        return NASPick(q, (t == 281 || t == 285 ? 0 : q12) + at, out);
      if (nx && (t == 240 || t == 241 || t == 254))
        return NASPick(q, K + (s == 2 ? 12 : 0) + at, out);
      // An entry of 13 words has no second set 12 words on, so section 2 reads the first set
      // there.
      if (NASStressIn(t, {88, 90, 172, 173}))
        return NASPick(q, (c == 8 ? 7 : 8) + (s == 2 && q.width != 13 ? 12 : 0), out);
      if (NASStressIn(t, {87, 89, 92})) return NASPick(q, c == 8 ? 4 : 5, out);
      if (t == 94 && l >= 1) return NASPick(q, J + (c == 8 ? 4 : 5), out);
      if (NASStressIn(t, {85, 91, 93}) || (nx && t == 256)) {
        // Entries of exactly these lengths have two more words ahead of the points, so every index
        // moves on by 2. NASStressTensor repeats this test and takes a system id from word 1 of
        // such entries.
        const bool own = (t == 85 && q.width == 84) || (t == 91 && q.width == 116) ||
                         (t == 93 && q.width == 148);
        return NASPick(q, own ? I + 2 : I, out);
      }
      return false;
    }
    case 11:
      if (t == 53 || (nx && NASStressRange(t, 242, 245)))
        return NASPick(q, q.Real() ? 4 + u : q.Second() ? 9 + 11 * l + 3 : 8 + tt, out);
      if (nx && NASStressRange(t, 271, 278)) {
        // Types 271 and 275 hold one set instead of one per point, so l drops out of the real and
        // first-part indexes, which become words 5 and 9.
        const bool one = t == 271 || t == 275;
        return NASPick(q,
                       q.Real()     ? 4 + (one ? 1 : u)
                       : q.Second() ? 9 + 11 * l + 3
                                    : 8 + (one ? 1 : tt),
                       out);
      }
      // A curvature request gets nothing here: no later test of this case matches a corner shell,
      // so it ends in false.
      if (q.CornerShell() && !q.curvature) {
        if (q.Real()) return NASPick(q, (s == 1 ? 3 : 8) + 11 * l + 4, out);
        if (q.Second()) return NASPick(q, (s == 1 ? 7 : 16) + 19 * l + 4, out);
        return NASPick(q, s == 1 ? 6 + v : e + 14 + v, out);
      }
      if (q.CentreShell()) {
        if (q.Real()) return NASPick(q, s == 1 ? 5 : 10, out);
        if (q.Second()) return NASPick(q, s == 1 ? 9 : 18, out);
        return NASPick(q, s == 1 ? 8 : e + 16, out);
      }
      if (q.Solid()) {
        if (q.Real()) return NASPick(q, 6 + 8 * l + 5, out);
        if (q.Second()) return NASPick(q, 6 + 15 * l + 12, out);
        return NASPick(q, 6 * f + 6 + o, out);
      }
      return false;
    default:
      return false;
  }
}

// Values at base r + idx[i] into out[i].
bool NASPickAll(const NASStressCall& q, int r, const int* idx, int n, float* out)
{
  // All indexes are checked before the first store, so a refused set leaves out unchanged.
  for (int i = 0; i < n; ++i)
    if (!q.Fits(r + idx[i])) return false;
  for (int i = 0; i < n; ++i) out[i] = q.src[r + idx[i]];
  return true;
}

bool NASStressTriple(const NASStressCall& q, float* out)
{
  const int t = q.type, c = q.c, l = q.l, s = q.s;
  // The code doubles as the base: code 1 reads words 1 to 3 and code 4 words 4 to 6.
  if ((c == 1 || c == 4) && t == 86) {
    static const int kIdx[3] = {0, 1, 2};
    return NASPickAll(q, c, kIdx, 3, out);
  }
  if (c != 2) return false;
  int major = 0, minor = 0;
  // Of the centre shells only these two types give principal values; the others match no branch
  // and are refused. The minor value is stored just before the major one, and the middle one is
  // set to 0 since a shell has none out of plane.
  if (t == 33 || t == 74) {
    major = s == 1 ? 7 : 15;
    minor = major - 1;
  } else if (q.CornerShell()) {
    major = 17 * l + 4 + (s == 1 ? 5 : 13);
    minor = major - 1;
  } else if (q.Solid()) {
    const int q21 = 21 * l + 5;
    const int idx[3] = {2, 10, 16};
    return NASPickAll(q, q21, idx, 3, out);
  } else {
    return false;
  }
  if (!q.Fits(major) || !q.Fits(minor)) return false;
  out[0] = q.src[major];
  out[1] = 0.0f;
  out[2] = q.src[minor];
  return true;
}

bool NASStressEight(const NASStressCall& q, float* out)
{
  const int t = q.type, l = q.l;
  // The shells and type 226 fill two sets of three in places 0 to 5, and types 40, 224 and 225
  // only place 0. The rest stay 0.
  for (int i = 0; i < 8; ++i) out[i] = 0.0f;
  if (t == 40 || t == 224 || t == 225) return NASPick(q, 1, out);
  if (t == 226) {
    static const int kIdx[6] = {1, 2, 3, 10, 11, 12};
    return NASPickAll(q, 0, kIdx, 6, out);
  }
  // Each table lists two sets of three words relative to the point. In the complex forms a value's
  // two parts are neighbours, so the second-part table is the first-part one moved on by 1.
  static const int kRandom[6] = {0, 1, 2, 4, 5, 6}, kReal[6] = {0, 1, 2, 8, 9, 10};
  static const int kFirst[6] = {0, 2, 4, 7, 9, 11}, kSecond[6] = {1, 3, 5, 8, 10, 12};
  const int* idx = q.Real() ? (q.random ? kRandom : kReal) : q.Second() ? kSecond : kFirst;
  if (q.CornerShell()) {
    const int r = q.Real() ? (q.random ? 9 * l + 4 : 17 * l + 4) : 15 * l + 4;
    return NASPickAll(q, r, idx, 6, out);
  }
  if (q.CentreShell()) {
    // The corner tables moved on by 2, since a centre shell has a single point that starts at word
    // 2.
    static const int cRandom[6] = {2, 3, 4, 6, 7, 8}, cReal[6] = {2, 3, 4, 10, 11, 12};
    static const int cFirst[6] = {2, 4, 6, 9, 11, 13}, cSecond[6] = {3, 5, 7, 10, 12, 14};
    const int* ci = q.Real() ? (q.random ? cRandom : cReal) : q.Second() ? cSecond : cFirst;
    return NASPickAll(q, 0, ci, 6, out);
  }
  return false;
}

// Turns a tensor into the basic system: by the element's own rule, or from
// the system an entry names.
void NASStressTurn(const NASStressCall& q, int explicit_, int sysid, int angletype, float* out)
{
  // Without a library or a valid index the tensor stays in the system it was stored in, and the
  // caller still reports it as given.
  if (!q.lib || q.index <= 0) return;
  vdm_NASLib_TransformResult(q.lib, q.index, q.type, q.layer, explicit_, sysid, angletype, 6, q.g,
                             q.cplx, out);
}

// Three normal values and a shear of the axisymmetric and NX plane
// elements: the shear goes to xy for angle type 21, else to zx.
// idx the four words from r on; the entry's form picks them when null.
bool NASStressAxi(const NASStressCall& q, int r, float* out, const int* idx = nullptr)
{
  static const int kReal[4] = {0, 1, 2, 3}, kFirst[4] = {0, 2, 4, 6}, kSecond[4] = {1, 3, 5, 7};
  // The four parts fill only four of six places, so the caller must have zeroed out beforehand.
  if (!idx) idx = q.Real() ? kReal : q.Second() ? kSecond : kFirst;
  float v[4];
  if (!NASPickAll(q, r, idx, 4, v)) return false;
  out[0] = v[0];
  out[1] = v[1];
  out[2] = v[2];
  out[q.d == 21 ? 3 : 5] = v[3];
  NASStressTurn(q, 0, 0, q.d, out);
  return true;
}

// The point of the hyperelastic and nonlinear solid entries: the entry's
// word 1 names "GRID" (or the reversed "DIRG") and word 2 holds its grid.
bool NASStressGridPoint(const NASStressCall& q)
{
  // Checking word 2 covers word 1 as well. Points below 1 are refused because callers index with l
  // - 1.
  if (!q.Fits(2) || q.l < 1) return false;
  char text[4];
  std::memcpy(text, &q.raw[1], 4);
  return (std::memcmp(text, "GRID", 4) == 0 || std::memcmp(text, "DIRG", 4) == 0) && q.raw[2] != 0;
}

bool NASStressTensor(const NASStressCall& q, float* out)
{
  const int t = q.type, c = q.c, l = q.l, s = q.s, e = q.e, f = q.f;
  const bool nx = q.nx;
  const int m1 = f + 2 * e + 9, m2 = f + 2 * e + 10;
  // Many branches fill only some components, and the others must read as 0. The zeros reach the
  // caller only if the branch succeeds.
  for (int i = 0; i < 6; ++i) out[i] = 0.0f;
  // Stores two normal values and the in-plane shear in places 0, 1 and 3, or nothing when one of
  // the three words is outside the entry.
  auto membrane = [&](int a, int b, int cc) {
    if (!q.Fits(a) || !q.Fits(b) || !q.Fits(cc)) return false;
    out[0] = q.src[a];
    out[1] = q.src[b];
    out[3] = q.src[cc];
    return true;
  };
  // With curvature set, neither kind of shell matches a later branch, so the request ends in
  // false.
  if (q.CentreShell() && !q.curvature) {
    if (q.Real() && !q.random) return s == 1 ? membrane(2, 3, 4) : membrane(10, 11, 12);
    if (q.Real()) return s == 1 ? membrane(2, 3, 4) : membrane(e + 6, e + 7, e + 8);
    if (q.Second()) return s == 1 ? membrane(3, 5, 7) : membrane(m2, m2 + 2, m2 + 4);
    return s == 1 ? membrane(2, 4, 6) : membrane(m1, m1 + 2, m1 + 4);
  }
  if (q.CornerShell() && !q.curvature) {
    const int v = l * (2 * f + 4 * e + 15) + 4;
    if (q.Real() && !q.random) {
      const int r = 17 * l + 4;
      return s == 1 ? membrane(r, r + 1, r + 2) : membrane(r + 8, r + 9, r + 10);
    }
    // Random entries have one part per value and a shorter point: with e 0 it takes 9 words, so l
    // 1 reads 13 to 15 for section 1 and 17 to 19 otherwise.
    if (q.Real()) {
      const int r = l * (2 * e + 9) + 4;
      return s == 1 ? membrane(r, r + 1, r + 2) : membrane(r + e + 4, r + e + 5, r + e + 6);
    }
    if (q.Second())
      return s == 1 ? membrane(v + 1, v + 3, v + 5) : membrane(v + f + 8, v + f + 10, v + f + 12);
    return s == 1 ? membrane(v, v + 2, v + 4) : membrane(v + f + 7, v + f + 9, v + f + 11);
  }
  if (q.Solid()) {
    // A real solid point interleaves the tensor with other values: at l 0 the normals are words 5,
    // 13 and 19 and the shears 6, 14 and 20. The gaps hold the principal values NASStressTriple
    // reads at 7, 15 and 21.
    static const int kReal[6] = {0, 8, 14, 1, 9, 15}, kPlain[6] = {0, 1, 2, 3, 4, 5};
    bool ok = false;
    if (q.Real() && !q.random)
      ok = NASPickAll(q, 21 * l + 5, kReal, 6, out);
    else if (q.Real())
      ok = NASPickAll(q, l * (e + 7) + 5, kPlain, 6, out);
    else if (q.Second())
      ok = NASPickAll(q, e + l * (m1 + 4) + 11, kPlain, 6, out);
    else
      ok = NASPickAll(q, l * (m1 + 4) + 5, kPlain, 6, out);
    if (ok) NASStressTurn(q, 0, 0, 0, out);
    return ok;
  }
  if (t == 53 || (nx && NASStressRange(t, 242, 245))) {
    int r = q.Real() ? (q.random ? l * (e + 5) + 2 : 8 * l + 2) : l * m1 + 2;
    if (t != 53) r += 1;
    return NASStressAxi(q, r, out);
  }
  if (nx && NASStressRange(t, 271, 278)) {
    int r = q.Real() ? (q.random ? l * (e + 5) + 3 : 6 * l + 3) : l * m1 + 3;
    if (t == 271 || t == 275) r = 1;
    return NASStressAxi(q, r, out);
  }
  if (nx && NASStressRange(t, 341, 346)) {
    static const int kPlain[6] = {0, 1, 2, 3, 4, 5};
    const int r = q.Second() ? 29 * (l - 1) + (s == 1 ? 5 : 19) : 17 * l + (s == 1 ? -12 : -4);
    return l >= 1 && NASPickAll(q, r, kPlain, 6, out);
  }
  if (nx && (NASStressRange(t, 300, 303) || NASStressRange(t, 312, 323) ||
             NASStressRange(t, 328, 331) || NASStressRange(t, 337, 340))) {
    static const int kPlain[6] = {0, 1, 2, 3, 4, 5};
    if (!q.Fits(2) || q.raw[2] == 0 || l < 1) return false;
    const int p = l - 1;
    const int r = q.Real() ? 8 * p + 4 : q.Second() ? 14 * p + 10 : 14 * p + 4;
    if (!NASPickAll(q, r, kPlain, 6, out)) return false;
    // Word 1 names the system of the stored tensor; 0 means there is none to turn from, and the
    // values stay as read.
    if (NASStressRange(t, 300, 303) && q.raw[1] != 0) NASStressTurn(q, 1, q.raw[1], 0, out);
    return true;
  }
  // Type 4 gives only a shear, hence place 3 rather than place 0.
  if (t == 4) return NASPick(q, q.Second() ? 2 : 1, out + 3);
  if (q.Rod() || NASStressRange(t, 11, 14)) return NASPick(q, q.Second() ? 2 : 1, out);
  if ((t == 2 || t == 69) && l >= 1 && l <= 2 && s >= 1)
    return NASPick(q, s + q.TensorEndBase(l), out);
  if ((t == 34 || t == 100) && l >= 1 && l <= 2 && s >= 1) {
    // Bending at the recovery point plus the axial stress; in magnitude and
    // phase form the two add as complex numbers.
    int bend = 0, axial = 0, phase = 0, axialphase = 5;
    if (t == 34) {
      bend = s + q.TensorEndBase(l);
      axial = q.TensorEndBase(1) + 5;
      // The distance from magnitude to phase differs by end. End 1 has four bending words and the
      // axial one before its phases, so 5; end 2 has no axial word, so 4: word 1 pairs with 6,
      // word 11 with 15.
      phase = l == 1 ? 5 : 4;
    } else {
      if (!q.Fits(1) || !((l == 1 && q.src[1] == 0.0f) || (l == 2 && q.src[1] == 1.0f)))
        return false;
      const int base = q.Second() ? 8 : 1;
      bend = s + base;
      axial = base + 5;
      phase = axialphase = 7;
    }
    // Only magnitude and phase need the polar sum; real and imaginary parts add directly below.
    if (q.cplx == 2 || q.cplx == 4) {
      // The form's own words are at bend and axial, their partners phase
      // and axialphase words away (after magnitudes, before phases).
      const int sign = q.cplx == 4 ? -1 : 1;
      // vdm_NASLib_AddPolar checks no index, so all four words it reads must be checked here. At
      // end 1 of type 34 with s 1, form 4 has bend 6 and axial 10, with magnitudes at 1 and 5.
      if (!q.Fits(bend) || !q.Fits(axial) || !q.Fits(bend + sign * phase) ||
          !q.Fits(axial + sign * axialphase))
        return false;
      out[0] = vdm_NASLib_AddPolar(q.cplx, bend, phase, axial, axialphase, q.src);
      return true;
    }
    if (!q.Fits(bend) || !q.Fits(axial)) return false;
    out[0] = q.src[bend] + q.src[axial];
    return true;
  }
  if (nx && (t == 347 || t == 348) && l >= 1) return NASPick(q, s + 5 * l - 4, out);
  if (nx && t == 363 && l >= 1) return NASPick(q, 3 * l - 1, out);
  if (t == 102 || t == 126) {
    static const int kPlain[6] = {0, 1, 2, 3, 4, 5};
    return NASPickAll(q, q.Second() ? 7 : 1, kPlain, 6, out);
  }
  if (t == 117 || t == 118 || t == 200) return NASPick(q, 1, out);
  if (NASStressRange(t, 95, 98) || t == 232 || t == 233) {
    // Only the entry of the ply asked for.
    if (!q.Fits(6) || q.raw[1] != s) return false;
    // The last two words change places: word 6 goes to place 4 and word 5 to place 5. Place 2 has
    // no stored value and is 0.
    const float tensor[6] = {q.src[2], q.src[3], 0.0f, q.src[4], q.src[6], q.src[5]};
    std::memcpy(out, tensor, sizeof tensor);
    return true;
  }
  const int p = l - 1;
  if (NASStressIn(t, {139, 162, 164, 167, 168, 169, 170, 171}) ||
      (nx && NASStressRange(t, 250, 253))) {
    if (!NASStressGridPoint(q)) return false;
    const int r = 7 * p + 3;
    return membrane(r, r + 1, r + 2);
  }
  if (NASStressIn(t, {140, 160, 161, 163, 165, 166})) {
    if (!NASStressGridPoint(q)) return false;
    static const int kIdx[6] = {0, 7, 13, 1, 8, 14};
    return NASPickAll(q, 20 * p + 3, kIdx, 6, out);
  }
  if (NASStressIn(t, {201, 206, 208, 211, 212, 213, 214, 215, 217, 219, 222, 223}) ||
      (nx && (NASStressRange(t, 261, 264) || t == 266 || NASStressRange(t, 291, 298)))) {
    // Code 1 selects a point's first set and code 10 its second: at l 1 words 3 to 6 or 9 to 12,
    // and 11 words further on for each later point.
    if (!NASStressGridPoint(q) || (c != 1 && c != 10)) return false;
    static const int kPlain[4] = {0, 1, 2, 3};
    return NASPickAll(q, 11 * p + (c == 1 ? 3 : 9), kPlain, 4, out);
  }
  if (NASStressIn(t, {202, 204, 205, 207, 209, 210, 216, 218, 220, 221}) ||
      (nx && (t == 257 || t == 258))) {
    if (!NASStressGridPoint(q) || (c != 1 && c != 10)) return false;
    static const int kPlain[6] = {0, 1, 2, 3, 4, 5};
    return NASPickAll(q, 15 * p + (c == 1 ? 3 : 11), kPlain, 6, out);
  }
  if (nx && (NASStressRange(t, 246, 249) || t == 281 || NASStressRange(t, 283, 285) ||
             NASStressRange(t, 287, 290))) {
    if (c != 1 && c != 10) return false;
    const int base = (t == 281 || t == 285 ? 0 : 12 * l + 2) + (c == 10 ? 7 : 0);
    static const int kIdx[4] = {1, 2, 3, 4};
    return NASStressAxi(q, base, out, kIdx);
  }
  if (nx && (t == 240 || t == 241 || t == 254)) {
    static const int kIdx[4] = {1, 2, 3, 4};
    return NASPickAll(q, 25 * l + 3 + (s == 2 ? 12 : 0) + (c == 10 ? 7 : 0), kIdx, 4, out);
  }
  // The gap, nonlinear rod and nonlinear shell entries give one or four
  // values; a word the solver did not compute holds the integer -1.
  auto uncomputed = [&](int i, float* to) {
    if (!q.Fits(i)) return false;
    // The integer -1 read as a float is not a number, so it is replaced by 0 before it can spread
    // into later sums.
    to[0] = q.raw[i] == -1 ? 0.0f : q.src[i];
    return true;
  };
  if (t == 40) return (c == 1 || c == 10) && uncomputed(c == 1 ? 4 : 5, out);
  if (NASStressIn(t, {87, 89, 92})) return (c == 1 || c == 10) && NASPick(q, c == 1 ? 1 : 3, out);
  if (NASStressIn(t, {88, 90, 172, 173})) {
    if (c != 1 && c != 10) return false;
    const int r = (c == 1 ? 2 : 9) + (s == 2 && q.width != 13 ? 12 : 0);
    for (int i = 0; i < 4; ++i)
      if (!uncomputed(r + i, out + i)) return false;
    return true;
  }
  if (t == 94 && l >= 1) {
    if (c != 1 && c != 10) return false;
    // Section 0 is read as section 1: both give 25 * l - 23, which is 2 at l 1. The general
    // formula would put section 0 six words too early.
    const int base = s == 0 ? 25 * l - 23 : 25 * l + 6 * s - 29;
    return NASPick(q, base + (c == 1 ? 1 : 3), out);
  }
  if (NASStressIn(t, {85, 91, 93}) || (nx && t == 256)) {
    const int I = c + 16 * l + 2;
    const bool own =
        (t == 85 && q.width == 84) || (t == 91 && q.width == 116) || (t == 93 && q.width == 148);
    static const int kPlain[6] = {0, 1, 2, 3, 4, 5};
    if (!NASPickAll(q, own ? I + 2 : I, kPlain, 6, out)) return false;
    // Only the longer entries name their system, in word 1; for the others the element's own rule
    // applies.
    NASStressTurn(q, own ? 1 : 0, own ? q.raw[1] : 0, 0, out);
    return true;
  }
  if ((NASStressRange(t, 55, 61) && (q.cplx <= 2)) || (nx && NASStressRange(t, 349, 352))) {
    static const int kPlain[6] = {0, 1, 2, 3, 4, 5};
    return NASPickAll(q, 1, kPlain, 6, out);
  }
  return false;
}

}  // namespace

extern "C" {

// Returns 1 and writes count floats to out, or returns 0 and leaves out untouched. The count picks
// the kind of result: 1 a single value, 3 principal values, 8 two sets of three, and anything else
// up to 7 the leading places of a tensor.
int vdm_NASLib_GetStressValues(vdm_NASLib* lib, int index, int width, int type, int points,
                               int section, int randomkind, int vonmises1, int vonmises2,
                               int strain, int curvature, int layer, int extract, int count,
                               float* out, const int* raw, const float* src, int point, int cplx)
{
  if (!out || !raw || !src || width <= 0 || cplx < 0 || cplx > 4) return 0;
  const NASStressCall q{lib,
                        index,
                        width,
                        type,
                        points,
                        section,
                        vonmises1 ? 1 : 0,
                        vonmises2 ? 1 : 0,
                        strain,
                        curvature,
                        layer,
                        extract,
                        count,
                        point,
                        cplx,
                        randomkind != 0,
                        lib && lib->flavour == 7,
                        raw,
                        src};
  // The values are made apart and stored only when the entry gives them: an entry of a type
  // the dataset takes nothing from leaves the place as it was (undefined when so prepared),
  // where the zeros a tensor or a set of eight starts from were left in it.
  if (count < 1 || count > 8) return 0;
  // Eight places cover the largest set, and the count check above keeps the final copy inside
  // them.
  float made[8] = {};
  bool given = false;
  if (count == 1)
    given = NASStressSingle(q, made);
  else if (count == 3)
    given = NASStressTriple(q, made);
  else if (count == 8)
    given = NASStressEight(q, made);
  else
    given = NASStressTensor(q, made);
  if (!given) return 0;
  std::memcpy(out, made, sizeof(float) * size_t(count));
  return 1;
}

// Adds two values stored as magnitude and phase and returns the part the form asks for. The caller
// must have checked all four indexes.
float vdm_NASLib_AddPolar(int cplx, int a, int x, int b, int y, const float* src)
{
  float m1 = 0, p1 = 0, m2 = 0, p2 = 0;
  // In form 4, a and b are the phases and the magnitudes lie x and y words before them; otherwise
  // a and b are the magnitudes and the phases follow.
  if (cplx == 4) {
    m1 = src[a - x];
    p1 = src[a];
    m2 = src[b - y];
    p2 = src[b];
  } else {
    m1 = src[a];
    p1 = src[a + x];
    m2 = src[b];
    p2 = src[b + y];
  }
  float re1 = 0, im1 = 0, re2 = 0, im2 = 0;
  // Magnitudes cannot be added directly: 3 and 4 a quarter turn apart make 5, not 7. Both are
  // split into real and imaginary parts, summed and turned back.
  vis_MagPhaseToRealImag(m1, p1, &re1, &im1);
  vis_MagPhaseToRealImag(m2, p2, &re2, &im2);
  float mag = 0, phase = 0;
  vis_RealImagToMagPhase(re1 + re2, im1 + im2, &mag, &phase);
  return cplx == 4 ? phase : mag;
}

}  // extern "C"
