/*
 * Clamps values to ranges and widens ranges by values or other ranges. The number types share
 * templates for this, while the float versions first filter out undefined inputs and the variant
 * with IDs carries its own comparisons. Widening relies on the reset state having min above max,
 * so the first ordinary value replaces both bounds.
 */
#include "KxRange.h"

#include "KxMath.h"

namespace {

template <class R, class T>
bool ClampT(const R& r, T& v)
{
  // The lower bound is tested first, so a reset range turns an ordinary value into its min. NaN
  // fails both tests and stays unchanged.
  if (v < r.min) {
    v = r.min;
    return true;
  }
  if (v > r.max) {
    v = r.max;
    return true;
  }
  return false;
}

template <class R, class T>
bool UpdateT(R& r, T v)
{
  bool changed = false;
  if (v < r.min) {
    r.min = v;
    changed = true;
  }
  // Not an else branch: on a reset range the first value, say 5, has to move both bounds and give
  // 5..5.
  if (v > r.max) {
    r.max = v;
    changed = true;
  }
  return changed;
}

template <class R>
bool MergeT(R& r, const R& o)
{
  bool changed = false;
  if (o.min < r.min) {
    r.min = o.min;
    changed = true;
  }
  if (o.max > r.max) {
    r.max = o.max;
    changed = true;
  }
  return changed;
}

bool IsUndefinedBound(float v)
{
  // Positive infinity counts as undefined too; large negative values and NaN do not.
  return v > KX_FLOAT_UNDEFINED_LIMIT;
}

}  // namespace

bool KxFloatRange::Contains(float v) const
{
  if (v < min) return KxFloatEqual(v, min);
  if (v > max) return KxFloatEqual(v, max);
  return v == v;  // NaN is inside no range
}

bool KxFloatRange::Clamp(float& v) const
{
  return ClampT(*this, v);
}
bool KxFloatRange::IsValid() const
{
  // A NaN bound is rejected by the last comparison.
  return !IsUndefinedBound(min) && !IsUndefinedBound(max) && min <= max;
}

bool KxFloatRange::Update(float v)
{
  if (IsUndefinedBound(v)) return false;
  return UpdateT(*this, v);
}

bool KxFloatRange::Merge(const KxFloatRange& r)
{
  // A reset range passes this test, but its bounds 1e30 and -1e30 move nothing in a range that
  // lies between those limits.
  if (IsUndefinedBound(r.min) || IsUndefinedBound(r.max)) return false;
  return MergeT(*this, r);
}

bool KxFloatRange::Get(float& lo, float& hi) const
{
  lo = min;
  hi = max;
  return IsValid();
}

float KxFloatRange::GetNormalizedValue(float v) const
{
  const float len = max - min;
  if (KxIsZero(len)) return KX_FLOAT_UNDEFINED;
  // The result is not limited to 0..1: in the range 2..6 the value 5 gives 0.75 and 8 gives 1.5.
  return (v - min) / len;
}

bool KxFloatRange::IsUndefinedOrReset() const
{
  // Exact comparison works because the constructor and Reset store these same literals.
  return IsUndefinedBound(min) || IsUndefinedBound(max) || (min == 1e30f && max == -1e30f);
}

// Compares by itself instead of using UpdateT, since an ID must change together with its bound.
// The first value sets both IDs.
bool KxFloatRangeID::Update(float v, int id)
{
  if (IsUndefinedBound(v)) return false;
  bool changed = false;
  if (v < min) {
    min = v;
    minID = id;
    changed = true;
  }
  if (v > max) {
    max = v;
    maxID = id;
    changed = true;
  }
  return changed;
}

bool KxFloatRangeID::Merge(const KxFloatRangeID& r)
{
  if (IsUndefinedBound(r.min) || IsUndefinedBound(r.max)) return false;
  bool changed = false;
  if (r.min < min) {
    min = r.min;
    minID = r.minID;
    changed = true;
  }
  if (r.max > max) {
    max = r.max;
    maxID = r.maxID;
    changed = true;
  }
  return changed;
}

bool KxIntRange::Clamp(int& v) const
{
  return ClampT(*this, v);
}
bool KxIntRange::Update(int v)
{
  return UpdateT(*this, v);
}
bool KxIntRange::Merge(const KxIntRange& r)
{
  return MergeT(*this, r);
}

bool KxIntRange::Get(int& lo, int& hi) const
{
  lo = min;
  hi = max;
  return IsValid();
}

bool KxUintRange::Clamp(unsigned& v) const
{
  return ClampT(*this, v);
}
bool KxUintRange::Update(unsigned v)
{
  // On a reset range the value 0 moves only min, as max is already 0; the result 0..0 is valid.
  return UpdateT(*this, v);
}
bool KxUintRange::Merge(const KxUintRange& r)
{
  return MergeT(*this, r);
}

bool KxUintRange::Get(unsigned& lo, unsigned& hi) const
{
  lo = min;
  hi = max;
  return IsValid();
}
