// Placement of one result value into its value set: combine modes, the tiny-value rule,
// interleaved complex values, resultant layouts and the tensor reorder rows, each case in
// both block precisions where the rule does not depend on it and into float and double
// buffers. Expected words are written out by hand from the rules the case names.
#include "vdm/vdmodbPlace_p.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

namespace {

// Stands in the case tables for a word whose bits are all ones (never written yet).
const double kPlaceU = -777.25;
const double kPlaceNaN = std::numeric_limits<double>::quiet_NaN();

enum PlaceBlocks { kPlaceBoth, kPlaceSingleOnly, kPlaceDoubleOnly };

template <class T>
std::vector<T> PlaceBuffer(const std::vector<double>& words)
{
  std::vector<T> out(words.size());
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (words[i] == kPlaceU)
      std::memset(&out[i], 0xFF, sizeof(T));
    else
      out[i] = T(words[i]);
  }
  return out;
}

template <class T>
void PlaceExpectWords(const std::vector<T>& got, const std::vector<double>& want)
{
  ASSERT_EQ(got.size(), want.size());
  const std::vector<T> undefined = PlaceBuffer<T>({kPlaceU});
  for (std::size_t i = 0; i < want.size(); ++i) {
    if (want[i] == kPlaceU) {
      EXPECT_EQ(std::memcmp(&got[i], &undefined[0], sizeof(T)), 0) << "word " << i << " written";
      continue;
    }
    const double g = double(got[i]);
    EXPECT_NEAR(g, want[i], std::fabs(want[i]) * 1e-6) << "word " << i;
    // A zero stored for a tiny value is a plain zero.
    if (want[i] == 0.0) EXPECT_FALSE(std::signbit(g)) << "word " << i << " is -0";
  }
}

// A block's arrays in its precision; no imaginary array when the case gives none.
template <class B>
struct PlaceArrays {
  std::vector<B> re, im;
  PlaceArrays(const std::vector<double>& r, const std::vector<double>& i)
      : re(r.begin(), r.end()), im(i.begin(), i.end())
  {}
  const B* imag() const { return im.empty() ? nullptr : im.data(); }
};

// A buffer of the case's words and the one target the placement is given.
template <class T>
struct PlaceTarget {
  std::vector<T> buf;
  float* f = nullptr;
  double* d = nullptr;
  explicit PlaceTarget(const std::vector<double>& words) : buf(PlaceBuffer<T>(words))
  {
    if constexpr (sizeof(T) == sizeof(float))
      f = buf.data();
    else
      d = buf.data();
  }
};

struct PlaceCase {
  const char* what;
  PlaceBlocks blocks;
  std::vector<double> re, im;  // im empty: the block has no imaginary array
  int64_t k;
  int s, R, w, kind, mode, complexcode;
  std::vector<double> before, after;
};

template <class B, class T>
void PlaceRun(const PlaceCase& t)
{
  const PlaceArrays<B> a(t.re, t.im);
  const B* re = a.re.data();
  const B* imp = a.imag();
  PlaceTarget<T> target(t.before);
  float* f = target.f;
  double* d = target.d;
  if constexpr (sizeof(B) == sizeof(float))
    vdm_odbPlaceValues(re, imp, t.k, t.s, t.R, t.w, f, d, t.kind, t.mode, t.complexcode);
  else
    vdm_odbPlaceValuesd(re, imp, t.k, t.s, t.R, t.w, f, d, t.kind, t.mode, t.complexcode);
  PlaceExpectWords(target.buf, t.after);
  if (t.kind == 0) return;
  // The resultant maps themselves give the same words, called at the component.
  std::vector<T> direct = PlaceBuffer<T>(t.before);
  const int first = t.complexcode == 5 ? 2 * (t.s - 1) : t.s - 1;
  T* at = direct.data() + first;
  const int room = t.R - t.s + 1;
  if constexpr (sizeof(B) == sizeof(float) && sizeof(T) == sizeof(float))
    vdm_odbMapResultants(at, re, imp, t.k, t.w, room, t.kind, t.complexcode);
  else if constexpr (sizeof(B) == sizeof(float))
    vdm_odbMapResultantsd(at, re, imp, t.k, t.w, room, t.kind, t.complexcode);
  else if constexpr (sizeof(T) == sizeof(float))
    vdm_odbMapResultantsdf(at, re, imp, t.k, t.w, room, t.kind, t.complexcode);
  else
    vdm_odbMapResultantsdd(at, re, imp, t.k, t.w, room, t.kind, t.complexcode);
  SCOPED_TRACE("resultant map called directly");
  PlaceExpectWords(direct, t.after);
}

TEST(OdbPlaceValues, CombineModesTinyValuesWidthsComplexAndResultants)
{
  const double U = kPlaceU;
  // clang-format off
  const std::vector<PlaceCase> cases = {
      // what, blocks, re, im, k, s, R, w, kind, mode, complex code, before, after
      // Combine modes.
      {"undefined words take the first output whatever its mode",
       kPlaceBoth, {-2, 5, 0}, {}, 0, 1, 3, 3, 0, 4, 0, {U, U, U}, {-2, 5, 0}},
      {"mode 4 only raises",
       kPlaceBoth, {3, 2, -4}, {}, 0, 1, 3, 3, 0, 4, 0, {1, 5, -1}, {3, 5, -1}},
      {"mode 1 keeps the larger magnitude",
       kPlaceBoth, {-3, 4, -1}, {}, 0, 1, 3, 3, 0, 1, 0, {2, -5, 1}, {-3, -5, 1}},
      {"mode 2: a negative value replaces a greater one, a non-negative one a value not greater",
       kPlaceBoth, {-3, 0, -2, 1}, {}, 0, 1, 4, 4, 0, 2, 0, {5, -3, -3, 2}, {-3, 0, -3, 2}},
      {"mode 3 adds, and a tiny value adds nothing",
       kPlaceBoth, {0.5, 1e-21}, {}, 0, 1, 2, 2, 0, 3, 0, {1, 2}, {1.5, 2}},
      {"mode 3 into an undefined word stores the value",
       kPlaceBoth, {4}, {}, 0, 1, 1, 1, 0, 3, 0, {U}, {4}},
      {"mode 0 replaces",
       kPlaceBoth, {1, -1}, {}, 0, 1, 2, 2, 0, 0, 0, {9, -9}, {1, -1}},
      {"a negative mode replaces",
       kPlaceBoth, {1, -1}, {}, 0, 1, 2, 2, 0, -3, 0, {9, -9}, {1, -1}},
      {"a mode beyond 4 replaces",
       kPlaceBoth, {1, -1}, {}, 0, 1, 2, 2, 0, 9, 0, {9, -9}, {1, -1}},
      // The tiny-value rule.
      {"values within 1e-20 of 0, and NaN, are stored as 0",
       kPlaceBoth, {1e-20, -1e-20, 1.5e-20, kPlaceNaN, -1e-30}, {}, 0, 1, 5, 5, 0, 0, 0,
       {7, 7, 7, 7, 7}, {0, 0, 1.5e-20, 0, 0}},
      {"the comparison uses the value as read, the store the value after the rule",
       kPlaceBoth, {1e-21}, {}, 0, 1, 1, 1, 0, 4, 0, {-1}, {0}},
      // Where the components go.
      {"a block wider than the rows writes only R components",
       kPlaceBoth, {1, 2, 3, 4}, {}, 0, 1, 2, 4, 0, 0, 0, {U, U, 7}, {1, 2, 7}},
      {"from a later first component only up to the rows",
       kPlaceBoth, {1, 2, 3}, {}, 0, 2, 3, 3, 0, 0, 0, {U, U, U, 8}, {U, 1, 2, 8}},
      {"a first component outside the rows writes nothing",
       kPlaceBoth, {1}, {}, 0, 4, 3, 1, 0, 0, 0, {U, U, U, U}, {U, U, U, U}},
      {"a first component of 0 writes nothing",
       kPlaceBoth, {1}, {}, 0, 0, 3, 1, 0, 0, 0, {U, U, U}, {U, U, U}},
      {"k picks the value in the block",
       kPlaceBoth, {9, 9, 9, 1, 2, 3}, {}, 3, 1, 3, 3, 0, 0, 0, {U, U, U}, {1, 2, 3}},
      // Complex values.
      {"complex code 5 interleaves real and imaginary parts",
       kPlaceBoth, {1, 2}, {10, 20}, 0, 1, 2, 2, 0, 0, 5, {U, U, U, U}, {1, 10, 2, 20}},
      {"complex code 5 without an imaginary array writes only the real words",
       kPlaceBoth, {1, 2}, {}, 0, 1, 2, 2, 0, 0, 5, {U, U, U, U}, {1, U, 2, U}},
      {"complex code 5 from the second component starts at word 2",
       kPlaceBoth, {1, 2}, {10, 20}, 0, 2, 3, 2, 0, 0, 5, {U, U, U, U, U, U}, {U, U, 1, 10, 2, 20}},
      {"complex code 5 combines each word on its own",
       kPlaceBoth, {6}, {4}, 0, 1, 1, 1, 0, 4, 5, {5, 5}, {6, 5}},
      {"other complex codes place one word per component",
       kPlaceBoth, {1, 2}, {10, 20}, 0, 1, 2, 2, 0, 0, 3, {U, U, U}, {1, 2, U}},
      // Resultants.
      {"shell forces of a single-precision block skip its fourth component",
       kPlaceSingleOnly, {10, 20, 30, 40, 50, 60}, {}, 0, 1, 8, 6, 1, 0, 0,
       {U, U, U, U, U, U, U, U}, {10, 20, 40, U, U, U, 50, 60}},
      {"shell forces of a double-precision block",
       kPlaceDoubleOnly, {10, 20, 30, 40, 50, 60}, {}, 0, 1, 8, 6, 1, 0, 0,
       {U, U, U, U, U, U, U, U}, {10, 20, 30, U, U, U, 40, 50}},
      {"shell moments",
       kPlaceBoth, {1, 2, 3}, {}, 0, 1, 8, 3, 2, 0, 0,
       {U, U, U, U, U, U, U, U}, {U, U, U, 1, 2, 3, U, U}},
      {"beam forces",
       kPlaceBoth, {1, 2, 3}, {}, 0, 1, 8, 3, -1, 0, 0,
       {U, U, U, U, U, U, U, U}, {1, U, U, U, 3, 2, U, U}},
      {"beam moments turn the second component",
       kPlaceBoth, {1, 2, 3}, {}, 0, 1, 8, 3, -2, 0, 0,
       {U, U, U, U, U, U, U, U}, {U, 1, -2, 3, U, U, U, U}},
      {"a resultant replaces whatever the combine mode",
       kPlaceBoth, {1, 2, 3}, {}, 0, 1, 8, 3, 2, 4, 0,
       {0, 0, 0, 9, 9, 9, 0, 0}, {0, 0, 0, 1, 2, 3, 0, 0}},
      {"a resultant follows the tiny-value rule",
       kPlaceBoth, {1e-21, 2, -1e-21}, {}, 0, 1, 8, 3, -1, 0, 0,
       {U, U, U, U, U, U, U, U}, {0, U, U, U, 0, 2, U, U}},
      {"a complex resultant interleaves its parts",
       kPlaceBoth, {1, 2, 3}, {4, 5, 6}, 0, 1, 8, 3, -2, 0, 5,
       std::vector<double>(16, U), {U, U, 1, 4, -2, -5, 3, 6, U, U, U, U, U, U, U, U}},
      {"a resultant reads no component beyond the block width",
       kPlaceSingleOnly, {10, 20, 30, 40, 99, 99}, {}, 0, 1, 8, 4, 1, 0, 0,
       {U, U, U, U, U, U, U, U}, {10, 20, 40, U, U, U, U, U}},
      {"a resultant writes no component beyond the rows",
       kPlaceDoubleOnly, {10, 20, 30, 40, 50}, {}, 0, 1, 6, 5, 1, 0, 0,
       {U, U, U, U, U, U, 7, 7}, {10, 20, 30, U, U, U, 7, 7}},
      {"an unknown resultant kind writes nothing",
       kPlaceBoth, {1, 2, 3}, {}, 0, 1, 8, 3, 3, 0, 0,
       {U, U, U, U, U, U, U, U}, {U, U, U, U, U, U, U, U}},
  };
  // clang-format on
  for (const PlaceCase& t : cases) {
    SCOPED_TRACE(t.what);
    if (t.blocks != kPlaceDoubleOnly) {
      SCOPED_TRACE("single block, float buffer");
      PlaceRun<float, float>(t);
    }
    if (t.blocks != kPlaceDoubleOnly) {
      SCOPED_TRACE("single block, double buffer");
      PlaceRun<float, double>(t);
    }
    if (t.blocks != kPlaceSingleOnly) {
      SCOPED_TRACE("double block, float buffer");
      PlaceRun<double, float>(t);
    }
    if (t.blocks != kPlaceSingleOnly) {
      SCOPED_TRACE("double block, double buffer");
      PlaceRun<double, double>(t);
    }
  }
}

TEST(OdbPlaceValues, TheLowestDoubleIntoAFloatBufferBecomesAnInfinity)
{
  // A double block's missing-value marker placed without a combine mode must not turn
  // into a finite float that later reads as a value.
  const double low = std::numeric_limits<double>::lowest();
  float f = 0.0f;
  vdm_odbPlaceValuesd(&low, nullptr, 0, 1, 1, 1, &f, nullptr, 0, 0, 0);
  EXPECT_TRUE(std::isinf(f) && f < 0.0f);
}

struct PlaceElemCase {
  const char* what;
  std::vector<double> re, im;
  int selector;
  int64_t base;
  int p, row, s, R, w, kind, complexcode;
  std::vector<double> before, after;
};

template <class B, class T>
void PlaceElemRun(const PlaceElemCase& t)
{
  const PlaceArrays<B> a(t.re, t.im);
  const B* re = a.re.data();
  const B* imp = a.imag();
  PlaceTarget<T> target(t.before);
  float* f = target.f;
  double* d = target.d;
  if constexpr (sizeof(B) == sizeof(float))
    vdm_odbPlaceElemValues(re, imp, 0, t.selector, f, d, t.base, t.p, t.row, t.s, t.R, t.w, t.kind,
                           t.complexcode);
  else
    vdm_odbPlaceElemValuesd(re, imp, 0, t.selector, f, d, t.base, t.p, t.row, t.s, t.R, t.w, t.kind,
                            t.complexcode);
  PlaceExpectWords(target.buf, t.after);
}

TEST(OdbPlaceElemValues, ReorderRowsPositionsSlotsAndComplexValueSets)
{
  const double U = kPlaceU;
  // clang-format off
  const std::vector<PlaceElemCase> cases = {
      // what, re, im, selector, base, p, row, s, R, w, kind, complex code, before, after
      {"row 3 keeps the block's order",
       {1, 2, 3}, {}, 0, 0, 1, 3, 1, 3, 3, 0, 0, {U, U, U}, {1, 2, 3}},
      {"row 0 swaps the last two shear components",
       {1, 2, 3, 4, 5, 6}, {}, 0, 0, 1, 0, 1, 6, 6, 0, 0,
       std::vector<double>(6, U), {1, 2, 3, 4, 6, 5}},
      {"row 1 puts the third component of a plane tensor at the shear",
       {1, 2, 3}, {}, -4, 0, 1, 1, 1, 4, 3, 0, 0, {U, U, U, U}, {1, 2, U, 3}},
      {"without section slots the row is entered at the first component",
       {4, 5, 6}, {}, 0, 0, 1, 0, 4, 6, 3, 0, 0, std::vector<double>(6, U), {U, U, U, 4, 6, 5}},
      {"with section slots the row is entered at its start",
       {4, 5, 6}, {}, -4, 0, 1, 0, 4, 6, 3, 0, 0, std::vector<double>(6, U), {4, 5, 6, U, U, U}},
      {"a value set of a later position after the base",
       {1, 2, 3}, {}, 0, 2, 2, 3, 1, 3, 3, 0, 0,
       std::vector<double>(9, U), {U, U, U, U, U, 1, 2, 3, U}},
      {"complex code 5 doubles the value sets and interleaves",
       {1, 2}, {10, 20}, 0, 0, 2, 3, 1, 2, 2, 0, 5,
       std::vector<double>(8, U), {U, U, U, U, 1, 10, 2, 20}},
      {"complex code 5 without an imaginary array",
       {1, 2}, {}, 0, 0, 1, 3, 1, 2, 2, 0, 5, {U, U, U, U}, {1, U, 2, U}},
      {"values replace what is stored, tiny ones by 0",
       {1e-21, -3}, {}, 0, 0, 1, 3, 1, 2, 2, 0, 0, {9, 9}, {0, -3}},
      {"a block wider than the rows writes R components",
       {1, 2, 3}, {}, 0, 0, 1, 3, 1, 2, 3, 0, 0, {U, U, 7}, {1, 2, 7}},
      {"a reordered position at the rows or beyond is not written",
       {1, 2, 3, 4, 5, 6}, {}, 0, 0, 1, 0, 1, 5, 6, 0, 0, {U, U, U, U, U, 7}, {1, 2, 3, 4, U, 7}},
      {"components past the row's six keep their place",
       {1, 2, 3, 4, 5, 6, 7}, {}, 0, 0, 1, 3, 1, 7, 7, 0, 0,
       std::vector<double>(7, U), {1, 2, 3, 4, 5, 6, 7}},
      {"shell moments at the value set of a node",
       {1, 2, 3}, {}, 0, 0, 2, 3, 1, 8, 3, 2, 0,
       std::vector<double>(16, U), {U, U, U, U, U, U, U, U, U, U, U, 1, 2, 3, U, U}},
      {"beam forces of a slot's value set",
       {1, 2, 3}, {}, -4, 8, 1, 3, 1, 8, 3, -1, 0,
       std::vector<double>(16, U), {U, U, U, U, U, U, U, U, 1, U, U, U, 3, 2, U, U}},
  };
  // clang-format on
  for (const PlaceElemCase& t : cases) {
    SCOPED_TRACE(t.what);
    {
      SCOPED_TRACE("single block, float buffer");
      PlaceElemRun<float, float>(t);
    }
    {
      SCOPED_TRACE("single block, double buffer");
      PlaceElemRun<float, double>(t);
    }
    {
      SCOPED_TRACE("double block, float buffer");
      PlaceElemRun<double, float>(t);
    }
    {
      SCOPED_TRACE("double block, double buffer");
      PlaceElemRun<double, double>(t);
    }
  }
}

TEST(OdbTensorRow, DataTypeCodesChooseTheirReorderRow)
{
  const int rows[][2] = {{0, 0}, {1, 0}, {2, 3}, {3, 3},  {4, 0},  {5, 0},   {6, 2},
                         {7, 1}, {8, 2}, {9, 1}, {10, 0}, {-1, 0}, {1000, 0}};
  for (const auto& r : rows) EXPECT_EQ(vdm_odbTensorRow(r[0]), r[1]) << "code " << r[0];
}

}  // namespace

namespace {

// The word a replacing placement stores for v: v itself when its magnitude is above
// 1e-20 (tested in the block's precision), else +0; the same bits whatever the lane.
template <class T, class B>
T PlaceReplaced(B v)
{
  return std::fabs(v) > B(1e-20) ? T(v) : T(0);
}

template <class T, class B>
void PlaceExpectReplaced(const std::vector<double>& values)
{
  // Every count from one value to more than two 16-byte runs, from every start in the
  // values, so that each value meets every lane and the words after the run stay.
  for (int count = 1; count <= 9; ++count) {
    for (std::size_t k = 0; k + std::size_t(count) <= values.size(); ++k) {
      const std::vector<B> block(values.begin(), values.end());
      std::vector<T> buffer(std::size_t(count) + 2, T(-5));
      float* f = nullptr;
      double* d = nullptr;
      if constexpr (std::is_same_v<T, float>)
        f = buffer.data();
      else
        d = buffer.data();
      if constexpr (std::is_same_v<B, float>)
        vdm_odbPlaceValues(block.data(), nullptr, int64_t(k), 1, count, count, f, d, 0, 0, 0);
      else
        vdm_odbPlaceValuesd(block.data(), nullptr, int64_t(k), 1, count, count, f, d, 0, 0, 0);
      for (int j = 0; j < count; ++j) {
        const T want = PlaceReplaced<T>(block[k + std::size_t(j)]);
        EXPECT_EQ(std::memcmp(&buffer[std::size_t(j)], &want, sizeof(T)), 0)
            << "count " << count << " from " << k << " word " << j << ": " << buffer[std::size_t(j)]
            << " for " << block[k + std::size_t(j)];
      }
      EXPECT_EQ(buffer[std::size_t(count)], T(-5)) << "count " << count << " from " << k;
      EXPECT_EQ(buffer[std::size_t(count) + 1], T(-5)) << "count " << count << " from " << k;
    }
  }
}

}  // namespace

// Values replacing what is stored (mode 0) are placed several at a time where block and
// buffer share a precision: each word is still what the tiny-value rule gives it alone,
// tiny values of either sign, -0 and values that are not numbers as +0, infinities and the
// values either side of 1e-20 as they are; the words after the value set stay.
TEST(OdbPlaceValues, ReplacedValuesKeepTheTinyValueRuleInEveryLane)
{
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<double> values = {1.5,    1e-21, -1e-21,    1e-20,  -1e-20, 2e-20,
                                      -2e-20, -0.0,  kPlaceNaN, inf,    -inf,   -3.25,
                                      1e-19,  0.0,   7e30,      -1e-30, 4.0,    -8.5};
  PlaceExpectReplaced<float, float>(values);
  PlaceExpectReplaced<double, double>(values);
  PlaceExpectReplaced<double, float>(values);
  PlaceExpectReplaced<float, double>(values);
}
