// Value ranges: float (with a tolerant containment test), float with the IDs of the
// items that gave the bounds, signed and unsigned integer. A range that has not seen a
// value is in its reset state (min above max), so the first Update sets both bounds.
#ifndef KXRANGE_H
#define KXRANGE_H

class KxFloatRange {
 public:
  float min, max;

  // The reset state (1e30, -1e30).
  KxFloatRange() : min(1e30f), max(-1e30f) {}
  KxFloatRange(float lo, float hi) : min(lo), max(hi) {}
  bool operator==(const KxFloatRange& r) const { return min == r.min && max == r.max; }
  bool operator!=(const KxFloatRange& r) const { return !(*this == r); }
  void Set(float lo, float hi)
  {
    min = lo;
    max = hi;
  }
  void SetZero() { min = max = 0.0f; }
  float GetLength() const { return max - min; }
  // Inclusive; a value just outside still counts when it is KxFloatEqual to the
  // bound it passed.
  bool Contains(float v) const;
  // True when the value was moved into the range.
  bool Clamp(float& v) const;
  void Reset()
  {
    min = 1e30f;
    max = -1e30f;
  }
  // Neither bound undefined (above 2.99e38) and min <= max.
  bool IsValid() const;
  bool IsInvalid() const { return !IsValid(); }
  // Undefined values (above 2.99e38) are ignored with false; true when a bound moved.
  bool Update(float v);
  bool Merge(const KxFloatRange& r);
  // Copies both bounds out in any case; the result is IsValid().
  bool Get(float& lo, float& hi) const;
  // (v - min) / (max - min); the largest float for a zero-length range.
  float GetNormalizedValue(float v) const;
  bool IsUndefinedOrReset() const;
};

// Remembers which items gave the extremes. It begins with the fields of KxFloatRange
// and shares its queries; its own update, merge and reset keep the IDs.
class KxFloatRangeID : public KxFloatRange {
 public:
  int minID, maxID;

  KxFloatRangeID() : KxFloatRange(), minID(-1), maxID(-1) {}
  void Reset()
  {
    KxFloatRange::Reset();
    minID = maxID = -1;
  }
  void Init() { Reset(); }
  // A value equal to the current bound keeps the earlier ID.
  bool Update(float v, int id);
  bool Merge(const KxFloatRangeID& r);
};

class KxIntRange {
 public:
  int min, max;

  // The reset state (2147483647, -2147483647).
  KxIntRange() : min(2147483647), max(-2147483647) {}
  KxIntRange(int lo, int hi) : min(lo), max(hi) {}
  bool operator==(const KxIntRange& r) const { return min == r.min && max == r.max; }
  bool operator!=(const KxIntRange& r) const { return !(*this == r); }
  void Set(int lo, int hi)
  {
    min = lo;
    max = hi;
  }
  void SetZero() { min = max = 0; }
  int GetLength() const { return max - min; }
  bool Contains(int v) const { return min <= v && v <= max; }
  bool Clamp(int& v) const;
  void Reset()
  {
    min = 2147483647;
    max = -2147483647;
  }
  // A bound equal to 2147483647 is undefined.
  bool IsValid() const { return min != 2147483647 && max != 2147483647 && min <= max; }
  bool IsInvalid() const { return !IsValid(); }
  bool Update(int v);
  bool Merge(const KxIntRange& r);
  bool Get(int& lo, int& hi) const;
};

class KxUintRange {
 public:
  unsigned min, max;

  // The reset state (4294967295, 0).
  KxUintRange() : min(4294967295u), max(0u) {}
  KxUintRange(unsigned lo, unsigned hi) : min(lo), max(hi) {}
  bool operator==(const KxUintRange& r) const { return min == r.min && max == r.max; }
  bool operator!=(const KxUintRange& r) const { return !(*this == r); }
  void Set(unsigned lo, unsigned hi)
  {
    min = lo;
    max = hi;
  }
  void SetZero() { min = max = 0u; }
  unsigned GetLength() const { return max - min; }
  bool Contains(unsigned v) const { return min <= v && v <= max; }
  bool Clamp(unsigned& v) const;
  void Reset()
  {
    min = 4294967295u;
    max = 0u;
  }
  // A bound equal to 4294967295 is undefined.
  bool IsValid() const { return min != 4294967295u && max != 4294967295u && min <= max; }
  bool IsInvalid() const { return !IsValid(); }
  bool Update(unsigned v);
  bool Merge(const KxUintRange& r);
  bool Get(unsigned& lo, unsigned& hi) const;
};

#endif
