#pragma once
/* Placement of one value of an output database's result block into the value
 * set of its entity in a dataset buffer: in the kit's component order, in the
 * buffer's precision, real or interleaved real and imaginary (complex code 5),
 * merged with what earlier outputs wrote there, and with shell and beam
 * section forces and moments laid out as the kit's eight resultant components.
 *
 * These run once per value of every block: they allocate nothing, report
 * nothing and touch only the words of the one value set they are given; they
 * are inline (below), since a call per value would cost more than the copy. The
 * caller has checked that the value set lies inside its buffer and that the
 * block holds w components from value index k (both arrays); the routines
 * keep to it: they never write a component at or beyond the dataset's rows R
 * (counted from the value set's start), and never read a block component at or
 * beyond the block width w.
 *
 * Words of a value set are floats or doubles; a word whose bits are all ones
 * is undefined. Every value stored goes through the tiny-value rule: a value
 * neither above 1e-20 nor below -1e-20 (a value that is not a number too) is
 * stored as 0. A double value beyond the range of a float target becomes an
 * infinity of its sign. */

#include <cmath>  // for the tiny-value test of the inline bodies below
#include <cstdint>
#include <cstring>  // for the bits of undefined words
#include <type_traits>

/* Resultant kinds: 0 none, 1 shell forces, 2 shell moments, -1 beam forces,
 * -2 beam moments; any other kind maps nothing. */
enum {
  VDM_ODB_RESULTANT_NONE = 0,
  VDM_ODB_RESULTANT_SHELLFORCE = 1,
  VDM_ODB_RESULTANT_SHELLMOMENT = 2,
  VDM_ODB_RESULTANT_BEAMFORCE = -1,
  VDM_ODB_RESULTANT_BEAMMOMENT = -2
};
/* The complex code whose values take two words each, real then imaginary. */
enum { VDM_ODB_COMPLEX_INTERLEAVED = 5 };

/* Lays value k of a block (components re[k], re[k + 1], ...; im the block's
 * imaginary array or NULL) into a value set starting at ftarget (float
 * buffer) or dtarget (double buffer), exactly one of them given, from
 * component s (1-based). Components: min(w, R - s + 1). Complex code 5 puts
 * component c at words 2c and 2c + 1; without im the imaginary words stay.
 * A resultant kind other than 0 writes the resultant mapping at component s
 * instead and ignores the combine mode. Combine modes, for a target word
 * that is not undefined (an undefined one always takes the new value):
 *   0 or negative, and above 4: the new value replaces the stored one;
 *   1: replaces it when its magnitude is greater;
 *   2: a negative new value replaces a stored value greater than it, a zero
 *      or positive one a stored value not greater than it;
 *   3: is added to it;
 *   4: replaces it when greater.
 * Comparisons use the value as read, what is stored the value after the
 * tiny-value rule. Nothing is written for s < 1 or s > R. */
inline void vdm_odbPlaceValues(const float* re, const float* im, int64_t k, int s, int R, int w,
                               float* ftarget, double* dtarget, int kind, int mode,
                               int complexcode);
inline void vdm_odbPlaceValuesd(const double* re, const double* im, int64_t k, int s, int R, int w,
                                float* ftarget, double* dtarget, int kind, int mode,
                                int complexcode);

/* The resultant mapping of value k of a block into a value set at target,
 * which holds R components from there (components at R or beyond are not
 * written; block components at w or beyond are not read, and their targets
 * stay as they are):
 *   kind 1, single block: 0 <- b0, 1 <- b1, 2 <- b3, 6 <- b4, 7 <- b5;
 *   kind 1, double block: 0 <- b0, 1 <- b1, 2 <- b2, 6 <- b3, 7 <- b4;
 *   kind 2: 3 <- b0, 4 <- b1, 5 <- b2;    kind -1: 0 <- b0, 5 <- b1, 4 <- b2;
 *   kind -2: 1 <- b0, 2 <- -b1, 3 <- b2.
 * Complex code 5 puts component c at words 2c and 2c + 1, the imaginary part
 * from the same place of im (skipped without im). Forms: single block into
 * float and double targets, double block (..d) into float (..df) and double
 * (..dd) targets. */
inline void vdm_odbMapResultants(float* target, const float* re, const float* im, int64_t k, int w,
                                 int R, int kind, int complexcode);
inline void vdm_odbMapResultantsd(double* target, const float* re, const float* im, int64_t k,
                                  int w, int R, int kind, int complexcode);
inline void vdm_odbMapResultantsdf(float* target, const double* re, const double* im, int64_t k,
                                   int w, int R, int kind, int complexcode);
inline void vdm_odbMapResultantsdd(double* target, const double* re, const double* im, int64_t k,
                                   int w, int R, int kind, int complexcode);

/* Lays value k of a block into the value set of position p (1-based node or
 * integration point of the element; 1 for element values) of an element
 * whose values start at word B of the buffer (the caller has added the
 * section slot's offset): the set starts at B + R (p - 1), or B + 2R (p - 1)
 * with complex code 5. A resultant kind other than 0 writes the resultant
 * mapping there. Else component i of min(w, R) goes to target position
 * row[i] of the reorder row when the selector is -4 (one value set per
 * section-point slot), row[s - 1 + i] otherwise (positions past the row's six
 * are their own index); a position at R or beyond is not written. The value
 * always replaces the stored one (no combine mode). */
inline void vdm_odbPlaceElemValues(const float* re, const float* im, int64_t k, int selector,
                                   float* ftarget, double* dtarget, int64_t B, int p, int row,
                                   int s, int R, int w, int kind, int complexcode);
inline void vdm_odbPlaceElemValuesd(const double* re, const double* im, int64_t k, int selector,
                                    float* ftarget, double* dtarget, int64_t B, int p, int row,
                                    int s, int R, int w, int kind, int complexcode);

/* The reorder row of a block's data type code: 1 for 7 and 9, 2 for 6 and 8,
 * 3 for 2 and 3, 0 for every other code. Rows, target position of block
 * component 0..5: 0: 0 1 2 3 5 4; 1: 0 1 3 0 0 0; 2: 0 1 2 3 0 0;
 * 3: 0 1 2 3 4 5. */
int vdm_odbTensorRow(int datatype);

/* The rotation matrix (row by row) of a local-system value: a quaternion x,
 * y, z, w for m 4, else a planar rotation z, w. */
void vdm_odbQuatToMatrix(int m, const double* values, double matrix[9]);

/* The bodies. */
namespace vdm_odbplace {

// The words of a value set: all-ones bits mark a word no output has written yet.
inline bool PlaceUndefined(const float& word)
{
  uint32_t bits = 0;
  std::memcpy(&bits, &word, sizeof bits);
  return bits == 0xFFFFFFFFu;
}

inline bool PlaceUndefined(const double& word)
{
  uint64_t bits = 0;
  std::memcpy(&bits, &word, sizeof bits);
  return bits == ~uint64_t(0);
}

// Written as "magnitude not above" so that a value that is not a number becomes 0 too.
// A single-precision value is tested as it is: no float lies between the float nearest
// 1e-20 (just below it) and 1e-20, so the test agrees with the one in double precision.
template <class T, class B>
inline T PlaceTiny(B v)
{
  return std::fabs(v) > B(1e-20) ? T(v) : T(0);
}

// The tiny-value rule on 16 bytes of values of one precision at a time: the sign dropped,
// the magnitude compared, and the bits of what fails cleared, which gives the same words
// (+0 included) as the single test.
typedef float PlaceFloats __attribute__((vector_size(16)));
typedef int32_t PlaceFloatBits __attribute__((vector_size(16)));
typedef double PlaceDoubles __attribute__((vector_size(16)));
typedef int64_t PlaceDoubleBits __attribute__((vector_size(16)));

template <class V, class M, class T, class I>
[[gnu::always_inline]] inline void PlaceTinyWideOf(T* to, const T* from, I magnitudeBits)
{
  M bits;
  std::memcpy(&bits, from, sizeof bits);
  const V magnitude = (V)(bits & magnitudeBits);
  const V tiny = V{} + T(1e-20);
  bits &= (M)(magnitude > tiny);
  std::memcpy(to, &bits, sizeof bits);
}

[[gnu::always_inline]] inline void PlaceTinyWide(float* to, const float* from)
{
  PlaceTinyWideOf<PlaceFloats, PlaceFloatBits>(to, from, int32_t(0x7fffffff));
}

[[gnu::always_inline]] inline void PlaceTinyWide(double* to, const double* from)
{
  PlaceTinyWideOf<PlaceDoubles, PlaceDoubleBits>(to, from, int64_t(0x7fffffffffffffff));
}

// The lanes of a 16-byte group that are kept: all bits set in the first n.
template <class T>
using PlaceWideMask =
    std::conditional_t<sizeof(T) == sizeof(float), PlaceFloatBits, PlaceDoubleBits>;

template <class T>
inline PlaceWideMask<T> PlaceWideMaskOf(int n)
{
  PlaceWideMask<T> keep{};
  for (int i = 0; i < int(16 / sizeof(T)); ++i) keep[i] = i < n ? -1 : 0;
  return keep;
}

// Components stored as whole 16-byte groups, the lanes past count as 0 (+0, the fill's
// bits): a value set written whole in one pass. The caller has room for the groups at
// first and values to read for them at from; what is read past count is not used.
template <class T>
[[gnu::always_inline]] inline void PlaceReplaceWide(T* first, const T* from, int count,
                                                    PlaceWideMask<T> lastKeep)
{
  constexpr int n = int(16 / sizeof(T));
  int j = 0;
  for (; j + n <= count; j += n) PlaceTinyWide(first + j, from + j);
  if (j == count) return;
  PlaceWideMask<T> bits;
  std::memcpy(&bits, from + j, sizeof bits);
  bits &= lastKeep;
  T kept[n];
  std::memcpy(kept, &bits, sizeof bits);
  PlaceTinyWide(first + j, kept);
}

// Components stored whatever was there before: the replacing combine modes, free of the
// per-word tests; several at a time where block and buffer share a precision.
template <class T, class B>
[[gnu::always_inline]] inline void PlaceReplace(T* first, const B* from, int count)
{
  int j = 0;
  if constexpr (std::is_same_v<T, B>) {
    constexpr int n = int(16 / sizeof(T));
    for (; j + n <= count; j += n) PlaceTinyWide(first + j, from + j);
  }
  for (; j < count; ++j) first[j] = PlaceTiny<T>(from[j]);
}

// One word under a combine mode; v is the value as read.
template <class T>
inline void PlaceCombine(T* word, double v, int mode)
{
  if (PlaceUndefined(*word)) {
    *word = PlaceTiny<T>(v);
    return;
  }
  const double stored = double(*word);
  bool replace = true;
  switch (mode) {
    case 1:
      replace = (v < 0 ? -v : v) > (stored < 0 ? -stored : stored);
      break;
    case 2:
      replace = v < 0 ? stored > v : !(stored > v);
      break;
    case 3:
      *word = T(stored + double(PlaceTiny<T>(v)));
      return;
    case 4:
      replace = v > stored;
      break;
    default:
      break;
  }
  if (replace) *word = PlaceTiny<T>(v);
}

// Target component and block component of each mapped value; a negative factor flips
// the sign. The single-precision shell-force block carries one more component before the
// transverse shears than the double-precision one does.
struct PlaceMapEntry {
  int target, source;
  double factor;
};
struct PlaceMap {
  int count;
  PlaceMapEntry entries[5];
};

inline const PlaceMap* PlaceMapOf(int kind, bool dblblock)
{
  static constexpr PlaceMap shellForceSingle = {
      5, {{0, 0, 1}, {1, 1, 1}, {2, 3, 1}, {6, 4, 1}, {7, 5, 1}}};
  static constexpr PlaceMap shellForceDouble = {
      5, {{0, 0, 1}, {1, 1, 1}, {2, 2, 1}, {6, 3, 1}, {7, 4, 1}}};
  static constexpr PlaceMap shellMoment = {3, {{3, 0, 1}, {4, 1, 1}, {5, 2, 1}}};
  static constexpr PlaceMap beamForce = {3, {{0, 0, 1}, {5, 1, 1}, {4, 2, 1}}};
  static constexpr PlaceMap beamMoment = {3, {{1, 0, 1}, {2, 1, -1}, {3, 2, 1}}};
  switch (kind) {
    case VDM_ODB_RESULTANT_SHELLFORCE:
      return dblblock ? &shellForceDouble : &shellForceSingle;
    case VDM_ODB_RESULTANT_SHELLMOMENT:
      return &shellMoment;
    case VDM_ODB_RESULTANT_BEAMFORCE:
      return &beamForce;
    case VDM_ODB_RESULTANT_BEAMMOMENT:
      return &beamMoment;
    default:
      return nullptr;
  }
}

template <class T, class B>
inline void PlaceMapResultants(T* target, const B* re, const B* im, int64_t k, int w, int R,
                               int kind, int complexcode)
{
  const PlaceMap* map = PlaceMapOf(kind, sizeof(B) == sizeof(double));
  if (!map || !target || !re) return;
  const bool interleaved = complexcode == VDM_ODB_COMPLEX_INTERLEAVED;
  for (int i = 0; i < map->count; ++i) {
    const PlaceMapEntry& m = map->entries[i];
    if (m.source >= w || m.target >= R) continue;
    const double v = m.factor * double(re[k + m.source]);
    if (!interleaved) {
      target[m.target] = PlaceTiny<T>(v);
      continue;
    }
    target[2 * m.target] = PlaceTiny<T>(v);
    if (im) target[2 * m.target + 1] = PlaceTiny<T>(m.factor * double(im[k + m.source]));
  }
}

template <class T, class B>
inline void PlaceInto(T* target, const B* re, const B* im, int64_t k, int s, int R, int w, int kind,
                      int mode, int complexcode)
{
  if (!re || s < 1 || s > R) return;
  const bool interleaved = complexcode == VDM_ODB_COMPLEX_INTERLEAVED;
  T* first = target + (interleaved ? 2 * (s - 1) : s - 1);
  const int room = R - (s - 1);
  if (kind != VDM_ODB_RESULTANT_NONE) {
    PlaceMapResultants(first, re, im, k, w, room, kind, complexcode);
    return;
  }
  const int count = w < room ? w : room;
  const B* from = re + k;
  if (!interleaved) {
    // Replacing modes store the new value whether or not the word was undefined: the
    // common case, kept free of the per-word tests.
    if (mode <= 0 || mode > 4)
      PlaceReplace(first, from, count);
    else
      for (int j = 0; j < count; ++j) PlaceCombine(first + j, double(from[j]), mode);
    return;
  }
  for (int j = 0; j < count; ++j) PlaceCombine(first + 2 * j, double(from[j]), mode);
  if (!im) return;
  for (int j = 0; j < count; ++j) PlaceCombine(first + 2 * j + 1, double(im[k + j]), mode);
}

template <class B>
inline void PlaceValuesOf(const B* re, const B* im, int64_t k, int s, int R, int w, float* ftarget,
                          double* dtarget, int kind, int mode, int complexcode)
{
  if (ftarget)
    PlaceInto(ftarget, re, im, k, s, R, w, kind, mode, complexcode);
  else if (dtarget)
    PlaceInto(dtarget, re, im, k, s, R, w, kind, mode, complexcode);
}

inline constexpr int kPlaceRows[4][6] = {
    {0, 1, 2, 3, 5, 4},
    {0, 1, 3, 0, 0, 0},
    {0, 1, 2, 3, 0, 0},
    {0, 1, 2, 3, 4, 5},
};

// Where block component i goes in an element's value set of R components: the reorder
// row's entry, -1 for a component not stored. One value set per section-point slot takes
// the block's components from the first entry of the row; otherwise the output's first
// component says where in the row.
inline int PlaceElemTarget(int row, int selector, int s, int R, int i)
{
  const int offset = selector == -4 ? 0 : s - 1;
  if (offset < 0) return -1;
  const int* order = kPlaceRows[row >= 0 && row < 4 ? row : 0];
  const int at = offset + i;
  const int t = at < 6 ? order[at] : at;
  return t < R ? t : -1;
}

// The real components of one value at targets made by PlaceElemTarget (count of them),
// replacing what is there: the element readers' loop over a block of plain values.
template <class T, class B>
[[gnu::always_inline]] inline void PlaceElemAt(T* set, const B* from, const int* targets, int count)
{
  for (int i = 0; i < count; ++i)
    if (targets[i] >= 0) set[targets[i]] = PlaceTiny<T>(from[i]);
}

template <class T, class B>
inline void PlaceElemInto(T* target, const B* re, const B* im, int64_t k, int selector,
                          int64_t base, int p, int row, int s, int R, int w, int kind,
                          int complexcode)
{
  if (!re || p < 1 || R < 1) return;
  const bool interleaved = complexcode == VDM_ODB_COMPLEX_INTERLEAVED;
  T* set = target + base + (interleaved ? 2 : 1) * int64_t(R) * (p - 1);
  if (kind != VDM_ODB_RESULTANT_NONE) {
    PlaceMapResultants(set, re, im, k, w, R, kind, complexcode);
    return;
  }
  const int count = w < R ? w : R;
  for (int i = 0; i < count; ++i) {
    const int t = PlaceElemTarget(row, selector, s, R, i);
    if (t < 0) continue;
    if (!interleaved) {
      set[t] = PlaceTiny<T>(re[k + i]);
      continue;
    }
    set[2 * t] = PlaceTiny<T>(re[k + i]);
    if (im) set[2 * t + 1] = PlaceTiny<T>(im[k + i]);
  }
}

template <class B>
inline void PlaceElemValuesOf(const B* re, const B* im, int64_t k, int selector, float* ftarget,
                              double* dtarget, int64_t base, int p, int row, int s, int R, int w,
                              int kind, int complexcode)
{
  if (ftarget)
    PlaceElemInto(ftarget, re, im, k, selector, base, p, row, s, R, w, kind, complexcode);
  else if (dtarget)
    PlaceElemInto(dtarget, re, im, k, selector, base, p, row, s, R, w, kind, complexcode);
}

}  // namespace vdm_odbplace

inline void vdm_odbPlaceValues(const float* re, const float* im, int64_t k, int s, int R, int w,
                               float* ftarget, double* dtarget, int kind, int mode, int complexcode)
{
  vdm_odbplace::PlaceValuesOf(re, im, k, s, R, w, ftarget, dtarget, kind, mode, complexcode);
}

inline void vdm_odbPlaceValuesd(const double* re, const double* im, int64_t k, int s, int R, int w,
                                float* ftarget, double* dtarget, int kind, int mode,
                                int complexcode)
{
  vdm_odbplace::PlaceValuesOf(re, im, k, s, R, w, ftarget, dtarget, kind, mode, complexcode);
}

inline void vdm_odbMapResultants(float* target, const float* re, const float* im, int64_t k, int w,
                                 int R, int kind, int complexcode)
{
  vdm_odbplace::PlaceMapResultants(target, re, im, k, w, R, kind, complexcode);
}

inline void vdm_odbMapResultantsd(double* target, const float* re, const float* im, int64_t k,
                                  int w, int R, int kind, int complexcode)
{
  vdm_odbplace::PlaceMapResultants(target, re, im, k, w, R, kind, complexcode);
}

inline void vdm_odbMapResultantsdf(float* target, const double* re, const double* im, int64_t k,
                                   int w, int R, int kind, int complexcode)
{
  vdm_odbplace::PlaceMapResultants(target, re, im, k, w, R, kind, complexcode);
}

inline void vdm_odbMapResultantsdd(double* target, const double* re, const double* im, int64_t k,
                                   int w, int R, int kind, int complexcode)
{
  vdm_odbplace::PlaceMapResultants(target, re, im, k, w, R, kind, complexcode);
}

inline void vdm_odbPlaceElemValues(const float* re, const float* im, int64_t k, int selector,
                                   float* ftarget, double* dtarget, int64_t B, int p, int row,
                                   int s, int R, int w, int kind, int complexcode)
{
  vdm_odbplace::PlaceElemValuesOf(re, im, k, selector, ftarget, dtarget, B, p, row, s, R, w, kind,
                                  complexcode);
}

inline void vdm_odbPlaceElemValuesd(const double* re, const double* im, int64_t k, int selector,
                                    float* ftarget, double* dtarget, int64_t B, int p, int row,
                                    int s, int R, int w, int kind, int complexcode)
{
  vdm_odbplace::PlaceElemValuesOf(re, im, k, selector, ftarget, dtarget, B, p, row, s, R, w, kind,
                                  complexcode);
}
