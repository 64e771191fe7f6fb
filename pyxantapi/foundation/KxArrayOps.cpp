// Numeric, text and geometric operations of the typed arrays. Float values above
// 2.99e38 and double values above 1e308 mark missing data; each operation says
// whether it skips them.
#include "KxArray.h"

#include <climits>
#include <cmath>

#include "KxMath.h"
#include "KxMatrix4.h"
#include "KxRange.h"

namespace {

// The test is a negated "greater than", so a NaN counts as defined and takes part in sums and
// scaling, and a large negative value is never taken for missing data.
inline bool Defined(float v)
{
  return !(v > KX_FLOAT_UNDEFINED_LIMIT);
}
inline bool Defined(double v)
{
  return !(v > KX_DOUBLE_UNDEFINED_LIMIT);
}

// Cuts (index, count) to the elements in use: a negative count or one reaching past
// the end runs to the last element. False when nothing remains.
bool ClipRange(int total, int& index, int& count)
{
  // A negative index moves to 0 without shortening the count, so (-2, 5) covers 0..4. Comparing
  // with total - index avoids adding index and count, which could overflow. With total 10, (7, 5)
  // becomes (7, 3); an index at or past the end leaves a count of 0 or less, hence false. Callers
  // must go on with the changed index and count, not with what they were given.
  if (index < 0) index = 0;
  if (count < 0 || count > total - index) count = total - index;
  return count > 0;
}

// Common body of FindInterval for floats and doubles.
template <class A, class V>
bool FindIntervalIn(const A& array, V x, int* lower, int* upper, V* t)
{
  // The outputs are set before any test, so a caller that gets false reads -1, -1 and 0, not stale
  // values.
  if (lower) *lower = -1;
  if (upper) *upper = -1;
  if (t) *t = 0;
  int n = array.GetCount();
  // The count is tested first because array[0] must not be read when the array is empty. The
  // elements have to be in ascending order, both for this range test and for the bisection below.
  if (n < 1 || x < array[0] || x > array[n - 1]) return false;
  int lo, hi;
  // A hit on the first or last value gives lower equal to upper, and t stays 0.
  if (x == array[0])
    lo = hi = 0;
  else if (x == array[n - 1])
    lo = hi = n - 1;
  else {
    // c receives the insertion index when the value itself is absent. For 10, 20, 40 and x = 25, c
    // is 2, so hi = 2, lo = 1 and t = (25 - 20) / 20 = 0.25.
    int c = 0;
    int e = array.FindSorted(x, true, 0, -1, &c);
    if (e >= 0)
      lo = hi = e;
    else {
      hi = c >= n ? n - 1 : c;
      lo = c >= n ? n - 1 : (c > 0 ? c - 1 : 0);
      V d = array[hi] - array[lo];
      // The test on d keeps equal neighbours from causing a division by zero; t then keeps its 0.
      if (t && d > 0) *t = (x - array[lo]) / d;
    }
  }
  if (lower) *lower = lo;
  if (upper) *upper = hi;
  return true;
}

// Sizes out to a's count and lets blend write each element from a's and b's; an
// empty a empties out. False when b is shorter than a or out cannot be sized.
template <class A, class Blend>
bool InterpolateWith(A& out, const A& a, const A& b, Blend blend)
{
  // This case comes before the look at b, so an empty a succeeds whatever b holds.
  if (a.GetCount() < 1) {
    out.Free();
    return true;
  }
  int n = a.GetCount();
  // Reading past the end of a shorter b would use memory the array does not hold.
  if (b.GetCount() < n) return false;
  // Resize keeps the first n slots and sets the count to n. Since b's length is checked
  // beforehand, a failure there leaves out as it was, and out may be the same array as a or b.
  if (!out.Resize(n, -1, true)) return false;
  for (int i = 0; i < n; i++) blend(out[i], a[i], b[i]);
  return true;
}

// a + trunc((b - a)·t + 0.5) with a signed 64-bit difference and a float product.
template <class A>
bool InterpolateUnsigned(A& out, const A& a, const A& b, float t)
{
  typedef typename A::ElementType T;
  return InterpolateWith(out, a, b, [t](T& v, T va, T vb) {
    // Widening first lets the difference go negative, where unsigned subtraction would wrap. For a
    // = 10, b = 3 and t = 0.5 the difference is -7, the step is -3.5 + 0.5 = -3, and the result is
    // 7.
    long long diff = (long long)vb - (long long)va;
    float step = float(diff) * t + 0.5f;
    v = T((long long)va + (long long)step);
  });
}

// The statistics of the float and double arrays over the defined values of a range.
template <class V>
bool MinMaxDefined(const V* data, int total, V* min, V* max, int index, int count)
{
  // On false, here or below, min and max are left untouched.
  if (total < 1 || !ClipRange(total, index, count)) return false;
  // The start values are the float 1e30 widened for doubles, as their float twins use.
  V lo = V(1e30f), hi = -V(1e30f);
  for (int i = index; i < index + count; i++) {
    V v = data[i];
    if (!Defined(v)) continue;
    if (v < lo) lo = v;
    if (v > hi) hi = v;
  }
  // When every element was skipped, the start values are still crossed (1e30 above -1e30), which
  // is how a range without defined values is recognised.
  if (hi < lo) return false;
  if (min) *min = lo;
  if (max) *max = hi;
  return true;
}

// Undefined elements add nothing, so a range that is empty or wholly undefined sums to 0. The
// result alone can't tell these cases from a true sum of 0.
template <class V>
V SumDefined(const V* data, int total, int index, int count)
{
  V sum = 0;
  if (!ClipRange(total, index, count)) return sum;
  for (int i = index; i < index + count; i++)
    if (Defined(data[i])) sum += data[i];
  return sum;
}

template <class V>
void ScaleDefined(V* data, int total, V factor)
{
  // A factor of 1 changes nothing, so the pass is skipped. Undefined elements must not be
  // multiplied: a small factor could bring the marker below the limit and turn missing data into
  // an ordinary number.
  if (factor == V(1)) return;
  for (int i = 0; i < total; i++)
    if (Defined(data[i])) data[i] *= factor;
}

// Applies the matrix to the elements first..first + count - 1 (count < 1: to the end) as
// points, or as directions without the translation.
template <bool point, class V, class M>
void TransformRun(V* data, int total, const M& m, int first, int count)
{
  // A count of 0 means "to the end" here, whereas ClipRange treats it as an empty range. The end
  // is cut to the elements in use, but first is used as given and must not be negative.
  int last = count < 1 ? total : first + count;
  if (last > total) last = total;
  for (int i = first; i < last; i++) {
    if (point)
      data[i].Transform(m);
    else
      data[i].TransformVector(m);
  }
}

// Removes one pair of double quotes that encloses the text when surrounding white
// space is ignored; the white space itself stays.
void StripEnclosingQuotes(KxString& token)
{
  // For an empty token last starts at -1, so neither the loop nor the quote test below reads a
  // character.
  int n = token.GetLength();
  int first = 0;
  while (first < n && (token[first] == u' ' || token[first] == u'\t' || token[first] == u'\r' ||
                       token[first] == u'\n'))
    first++;
  int last = n - 1;
  while (last > first && (token[last] == u' ' || token[last] == u'\t' || token[last] == u'\r' ||
                          token[last] == u'\n'))
    last--;
  // Requiring last > first means two separate quote characters, so a lone quote stays. In a token
  // of space, quote, a, b, quote, space, first is 1 and last is 4; the pieces are Left(1), Mid(2,
  // 2) and Mid(5), which keep both outer spaces. Quotes further inside are kept.
  if (last > first && token[first] == u'"' && token[last] == u'"')
    token = token.Left(first) + token.Mid(first + 1, last - first - 1) + token.Mid(last + 1);
}

}  // namespace

// --- KxIntArray ----------------------------------------------------------------------

void KxIntArray::Offset(int value)
{
  if (value == 0) return;
  // The addition is done unsigned because signed overflow is undefined behaviour in C++; unsigned
  // arithmetic wraps.
  for (int i = 0; i < m_iCount; i++) m_pData[i] = int((unsigned)m_pData[i] + (unsigned)value);
}

bool KxIntArray::GetMinMax(int* min, int* max, int index, int count) const
{
  if (m_iCount < 1 || !ClipRange(m_iCount, index, count)) return false;
  // The first element of the range seeds both results, which is possible because ClipRange has
  // confirmed at least one element.
  int lo = m_pData[index], hi = m_pData[index];
  for (int i = index + 1; i < index + count; i++) {
    if (m_pData[i] < lo) lo = m_pData[i];
    if (m_pData[i] > hi) hi = m_pData[i];
  }
  if (min) *min = lo;
  if (max) *max = hi;
  return true;
}

int KxIntArray::Sum(int index, int count) const
{
  if (!ClipRange(m_iCount, index, count)) return 0;
  unsigned sum = 0;  // wraps like the 32-bit sum it stands for
  for (int i = index; i < index + count; i++) sum += unsigned(m_pData[i]);
  return int(sum);
}

float KxIntArray::Average(int index, int count) const
{
  // Clipping here is needed although Sum clips too: it turns a count of -1 into the real length,
  // which is the divisor below. It also keeps an empty range from dividing by zero.
  if (!ClipRange(m_iCount, index, count)) return 0.0f;
  return float(Sum(index, count)) / float(count);
}

// --- KxFloatArray --------------------------------------------------------------------

bool KxFloatArray::GetMinMax(float* min, float* max, int index, int count) const
{
  return MinMaxDefined(m_pData, m_iCount, min, max, index, count);
}

void KxFloatArray::GetValueRange(KxFloatRangeID& range) const
{
  // The range is reset first, so its former contents don't mix with this array's. Each value goes
  // in with its index, undefined ones included; this loop does no filtering.
  range.Init();
  for (int i = 0; i < m_iCount; i++) range.Update(m_pData[i], i);
}

float KxFloatArray::Sum(int index, int count) const
{
  return SumDefined(m_pData, m_iCount, index, count);
}

float KxFloatArray::Average(int index, int count) const
{
  // The clipped length is the divisor even if Sum skips elements: 2, undefined, 4 gives 6 / 3 = 2,
  // not 3.
  if (!ClipRange(m_iCount, index, count)) return 0.0f;
  return Sum(index, count) / float(count);
}

void KxFloatArray::AddConstant(float value)
{
  if (value == 0.0f) return;
  for (int i = 0; i < m_iCount; i++)
    if (Defined(m_pData[i])) m_pData[i] += value;
}

void KxFloatArray::Scale(float factor)
{
  ScaleDefined(m_pData, m_iCount, factor);
}

void KxFloatArray::ScaleOffset(float factor, float offset)
{
  // Only the pair 1 and 0 leaves all values as they are, so both have to match before the pass is
  // skipped.
  if (factor == 1.0f && offset == 0.0f) return;
  for (int i = 0; i < m_iCount; i++)
    if (Defined(m_pData[i])) m_pData[i] = factor * m_pData[i] + offset;
}

bool KxFloatArray::FindInterval(float x, int* lower, int* upper, float* t) const
{
  return FindIntervalIn(*this, x, lower, upper, t);
}

bool KxFloatArray::Interpolate(const KxFloatArray& a, const KxFloatArray& b, float t)
{
  return InterpolateWith(*this, a, b, [t](float& v, float va, float vb) {
    // One undefined input makes the result undefined, because blending the marker with a real
    // value could give a number that passes as data. t is not limited to 0..1; values outside
    // extrapolate.
    v = (!Defined(va) || !Defined(vb)) ? KX_FLOAT_UNDEFINED : va + (vb - va) * t;
  });
}

// --- KxDoubleArray -------------------------------------------------------------------

bool KxDoubleArray::GetMinMax(double* min, double* max, int index, int count) const
{
  return MinMaxDefined(m_pData, m_iCount, min, max, index, count);
}

namespace {
// The first extreme element by better (its index in at, -1 when empty); an empty
// array gives the float undefined value. Undefined values take part.
template <class Better>
double ExtremeOf(const double* data, int total, int* at, Better better)
{
  // The first element is taken unconditionally through found < 0, so this start value is returned
  // only for an empty array. The comparisons passed in are strict, so the earliest of equal
  // extremes wins: for 3, 1, 1 GetMin gives 1 at index 1.
  double best = double(KX_FLOAT_UNDEFINED);
  int found = -1;
  for (int i = 0; i < total; i++)
    if (found < 0 || better(data[i], best)) {
      best = data[i];
      found = i;
    }
  if (at) *at = found;
  return best;
}
}  // namespace

double KxDoubleArray::GetMin(int* index) const
{
  return ExtremeOf(m_pData, m_iCount, index, [](double v, double best) { return v < best; });
}

double KxDoubleArray::GetMax(int* index) const
{
  // Unlike GetMinMax, this does not skip undefined values, so a single one above the real data
  // becomes the maximum.
  return ExtremeOf(m_pData, m_iCount, index, [](double v, double best) { return v > best; });
}

double KxDoubleArray::Sum(int index, int count) const
{
  return SumDefined(m_pData, m_iCount, index, count);
}

void KxDoubleArray::Scale(double factor)
{
  ScaleDefined(m_pData, m_iCount, factor);
}

bool KxDoubleArray::FindInterval(double x, int* lower, int* upper, double* t) const
{
  return FindIntervalIn(*this, x, lower, upper, t);
}

// --- unsigned arrays -----------------------------------------------------------------

bool KxUshortArray::Interpolate(const KxUshortArray& a, const KxUshortArray& b, float t)
{
  return InterpolateUnsigned(*this, a, b, t);
}

bool KxUintArray::Interpolate(const KxUintArray& a, const KxUintArray& b, float t)
{
  return InterpolateUnsigned(*this, a, b, t);
}

void KxUbyteArray::SetBits(unsigned char mask, int index, int count)
{
  if (!ClipRange(m_iCount, index, count)) return;
  for (int i = index; i < index + count; i++) m_pData[i] |= mask;
}

void KxUbyteArray::ClearBits(unsigned char mask, int index, int count)
{
  if (!ClipRange(m_iCount, index, count)) return;
  // ~mask is computed as an int with its high bits set; the cast brings it back to eight bits
  // before the AND.
  for (int i = index; i < index + count; i++) m_pData[i] &= (unsigned char)~mask;
}

unsigned char KxUbyteArray::OrAll(int index, int count) const
{
  if (!ClipRange(m_iCount, index, count)) return 0;
  unsigned char bits = 0;
  for (int i = index; i < index + count; i++) bits |= m_pData[i];
  return bits;
}

// --- KxStringArray -------------------------------------------------------------------

KxString KxStringArray::Join(const KxString& separator) const
{
  KxString out;
  if (m_iCount < 1) return KxString(u"");
  int total = 0;
  // The final length is added up first so that the buffer is requested once, before appending.
  // Items of 2, 3 and 4 characters with a separator of 2 give 9 + 4 = 13, so 14 is requested.
  for (int i = 0; i < m_iCount; i++) total += m_pData[i].GetLength();
  total += (m_iCount - 1) * separator.GetLength();
  out = u"";
  out.SetCapacity(total + 1);
  for (int i = 0; i < m_iCount; i++) {
    if (i > 0) out += separator;
    out += m_pData[i];
  }
  return out;
}

KxString KxStringArray::JoinPadded(const KxIntArray& widths, const KxString& separator,
                                   char16_t fill, bool padAtEnd, bool cut) const
{
  KxString out(u"");
  for (int i = 0; i < m_iCount; i++) {
    // Padding works on a copy, so the stored strings keep their text.
    KxString item(m_pData[i]);
    // Items beyond the end of widths, or with a width of 0 or less, are joined unpadded and uncut.
    if (i < widths.GetCount() && widths[i] > 0) item.Pad(widths[i], fill, padAtEnd, cut);
    out += item;
    if (i < m_iCount - 1) out += separator;
  }
  return out;
}

int KxStringArray::FindSubstring(const KxString& text, int start, bool caseSensitive,
                                 int* position) const
{
  if (position) *position = -1;
  if (!m_pData) return -1;
  for (int i = start < 0 ? 0 : start; i < m_iCount; i++) {
    int at = m_pData[i].Find(text, 0, true, caseSensitive);
    if (at >= 0) {
      if (position) *position = at;
      return i;
    }
  }
  return -1;
}

int KxStringArray::FindBestSubstring(const KxString& text, int* count) const
{
  // The best element is the one where the text, ignoring case, starts earliest; n counts the
  // elements sharing that position. Searching "ab" in "xab", "abc", "abd" finds it at 1, 0, 0, so
  // the result is index 1 with a count of 2.
  int best = -1;
  int bestAt = INT_MAX;
  int n = 0;
  for (int i = 0; i < m_iCount; i++) {
    int at = m_pData[i].Find(text, 0, true, false);
    if (at < 0) continue;
    if (at < bestAt) {
      bestAt = at;
      best = i;
      n = 1;
    } else if (at == bestAt)
      n++;
  }
  if (count) *count = n;
  return best;
}

bool KxStringArray::Split(KxString text, const KxString& delimiters, bool trim, bool keepBlank)
{
  bool more = false;
  // The text is passed by value, so the token calls work on a private copy and the caller's string
  // is unaffected. They belong together: GetNextToken continues what GetFirstToken began on the
  // same string.
  KxString token = text.GetFirstToken(delimiters, &more);
  do {
    if (trim) token.Trim(false);
    // When Add fails, the tokens appended so far stay in the array.
    if ((keepBlank || !token.IsBlank()) && !Add(token)) return false;
    // A blank token ends the loop only when more is also false, so blanks between delimiters don't
    // stop it early. Such a final blank is not stored, even with keepBlank, whereas a blank first
    // token is, because the body runs before the test.
    token = text.GetNextToken(delimiters, &more);
  } while (!token.IsBlank() || more);
  return true;
}

bool KxStringArray::SplitQuoted(KxString text, char16_t delimiter, bool trim, bool keepBlank)
{
  bool more = false;
  KxString token = text.GetFirstToken(delimiter, u'"', u'"', &more);
  do {
    // The quotes go before trimming, so Trim also sees white space that stood just inside them.
    StripEnclosingQuotes(token);
    if (trim) token.Trim(false);
    if ((keepBlank || !token.IsBlank()) && !Add(token)) return false;
    token = text.GetNextToken(delimiter, u'"', u'"', &more);
  } while (!token.IsBlank() || more);
  return true;
}

// --- KxVectorArray -------------------------------------------------------------------

void KxVectorArray::Transform(const KxMatrix4& m, int first, int count)
{
  TransformRun<true>(m_pData, m_iCount, m, first, count);
}

void KxVectorArray::TransformVector(const KxMatrix4& m, int first, int count)
{
  TransformRun<false>(m_pData, m_iCount, m, first, count);
}

void KxVectorArray::Translate(float dx, float dy, float dz)
{
  // Undefined points are left alone, since moving them could make them look like real coordinates.
  for (int i = 0; i < m_iCount; i++)
    if (!m_pData[i].IsUndefined()) m_pData[i].Add(dx, dy, dz);
}

void KxVectorArray::Scale(float sx, float sy, float sz)
{
  for (int i = 0; i < m_iCount; i++)
    if (!m_pData[i].IsUndefined()) {
      m_pData[i].x *= sx;
      m_pData[i].y *= sy;
      m_pData[i].z *= sz;
    }
}

void KxVectorArray::Scale(float s)
{
  Scale(s, s, s);
}

KxVector KxVectorArray::Sum(int index, int count) const
{
  // An array without elements gives the undefined vector, but a range that misses the elements of
  // a filled array gives zero.
  if (m_iCount < 1) return KX_VECTOR_UNDEFINED;
  KxVector sum(0.0f, 0.0f, 0.0f);
  if (!ClipRange(m_iCount, index, count)) return sum;
  for (int i = index; i < index + count; i++)
    if (!m_pData[i].IsUndefined()) sum += m_pData[i];
  return sum;
}

KxVector KxVectorArray::Average(int index, int count) const
{
  if (m_iCount < 1) return KX_VECTOR_UNDEFINED;
  if (!ClipRange(m_iCount, index, count)) return KxVector(0.0f, 0.0f, 0.0f);
  // Undefined points add nothing to the sum but still count in n, as in the float average.
  KxVector sum = Sum(index, count);
  float n = float(count);
  return KxVector(sum.x / n, sum.y / n, sum.z / n);
}

int KxVectorArray::FindUndefined(int start) const
{
  if (!m_pData) return -1;
  for (int i = start < 0 ? 0 : start; i < m_iCount; i++)
    if (m_pData[i].IsUndefined()) return i;
  return -1;
}

void KxVectorArray::SetComponent(int component, const KxFloatArray& values, int count, int index,
                                 int valuesStart)
{
  if (component < 0 || component > 2) return;
  // A negative count takes the values from valuesStart to their end. The next line cuts it to the
  // points in use, since this method never grows the array: with 10 points, index 8 and 5 values,
  // 2 are written. A count given by the caller is not compared with the length of values, so the
  // caller must keep it within them.
  if (count < 0) count = values.GetCount() - valuesStart;
  if (index + count > m_iCount) count = m_iCount - index;
  for (int i = 0; i < count; i++) {
    float v = values[valuesStart + i];
    KxVector& p = m_pData[index + i];
    (component == 0 ? p.x : component == 1 ? p.y : p.z) = v;
  }
}

bool KxVectorArray::Interpolate(const KxVectorArray& a, const KxVectorArray& b, float t)
{
  return InterpolateWith(*this, a, b, [t](KxVector& v, const KxVector va, const KxVector vb) {
    if (va.IsUndefined() || vb.IsUndefined())
      v.SetUndefined();
    else
      v = KxVector(va.x + (vb.x - va.x) * t, va.y + (vb.y - va.y) * t, va.z + (vb.z - va.z) * t);
  });
}

bool KxVectorArray::Resample(const KxVectorArray& polyline, float spacing, bool keepVertices)
{
  // The method empties and refills this array, which would destroy its own input, so resampling an
  // array into itself reads from a copy.
  if (&polyline == this) {
    KxVectorArray copy(polyline);
    return Resample(copy, spacing, keepVertices);
  }
  int n = polyline.GetCount();
  if (n < 1) {
    Free();
    return true;
  }
  // From here the old points are gone, so a false return leaves the array empty or holding only
  // the points added before the failure.
  m_iCount = 0;
  // A spacing that is not positive would emit points without end.
  if (!(spacing > 0.0f)) return false;
  const KxVector* p = polyline.GetData();
  if (n == 1) return Add(p[0]);
  if (keepVertices) {
    // Count the points first: a spacing tiny against a segment asks for more points
    // than an array can hold (or than an int can count), which fails here before
    // anything is converted or allocated.
    double total = n;
    // The quotient is not truncated here, so the total is never below the number really added: a
    // length of 10 at spacing 3 counts 2.33 for 2 inner points. The limit of INT_MAX - 1 leaves
    // room for the + 1 in the allocation.
    for (int i = 1; i < n; i++) {
      float len = (p[i] - p[i - 1]).Length();
      if (len >= spacing) total += double(len / spacing) - 1.0;
      if (!(total <= double(INT_MAX - 1))) return false;
    }
    if (!Alloc(int(total) + 1, -1, false) || !Add(p[0])) return false;
    for (int i = 1; i < n; i++) {
      KxVector d = p[i] - p[i - 1];
      float len = d.Length();
      if (len >= spacing) {
        // The remainder is split between both ends of the segment. For a length of 10 and spacing
        // 3, steps is 3 and h is 0.5, so points fall at 3.5 and 6.5, and the gaps are 3.5, 3 and
        // 3.5. Segments shorter than the spacing get no inner points, and dividing by len is
        // possible because it is at least the positive spacing.
        int steps = int(len / spacing);
        float h = (len - float(steps) * spacing) / 2.0f;
        KxVector u = d * (1.0f / len);
        for (int k = 1; k < steps; k++)
          if (!Add(p[i - 1] + u * (h + float(k) * spacing))) return false;
      }
      if (!Add(p[i])) return false;
    }
    return true;
  }
  if (!Add(p[0])) return false;
  // Here the spacing is the straight-line distance between successive output points, not the
  // length along the polyline. emitted is the centre of the search sphere and start is where the
  // scan of the current segment stands.
  KxVector emitted = p[0];
  KxVector start = p[0];
  for (int i = 1; i < n; i++) {
    KxVector hit;
    while (start.IntersectSegmentSphere(p[i], emitted, spacing, hit)) {
      // Rounding can stall on a spacing far below the coordinates' precision.
      if (hit == start) break;
      if (!Add(hit)) return false;
      // Both move to the hit, so the same segment is searched again and a long one can give
      // several points.
      emitted = start = hit;
    }
    // Only start moves on to the vertex; emitted stays, which carries the distance round the
    // corner. Vertices after the first are not added as such, so the output may stop short of the
    // polyline's end.
    start = p[i];
  }
  return true;
}

// --- KxVectorDArray ------------------------------------------------------------------

void KxVectorDArray::Transform(const KxMatrix4& m, int first, int count)
{
  TransformRun<true>(m_pData, m_iCount, m, first, count);
}

void KxVectorDArray::TransformVector(const KxMatrix4& m, int first, int count)
{
  TransformRun<false>(m_pData, m_iCount, m, first, count);
}

void KxVectorDArray::Transform(const KxMatrix4D& m, int first, int count)
{
  // The double-precision matrix runs through the same template as KxMatrix4, so first and count
  // have the same meaning in both overloads.
  TransformRun<true>(m_pData, m_iCount, m, first, count);
}

void KxVectorDArray::TransformVector(const KxMatrix4D& m, int first, int count)
{
  TransformRun<false>(m_pData, m_iCount, m, first, count);
}

void KxVectorDArray::Translate(double dx, double dy, double dz)
{
  // Undefined points are skipped, as in the float array, so they remain recognisable after the
  // move.
  for (int i = 0; i < m_iCount; i++)
    if (!m_pData[i].IsUndefined()) m_pData[i] += KxVectorD(dx, dy, dz);
}
