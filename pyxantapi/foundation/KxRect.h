// Plain 2D values: a float vector, float and integer rectangles (x0, y0 the low
// corner), integer vectors and sizes. Copy is member-wise, equality exact; a failed
// precondition is a false result.
#ifndef KXRECT_H
#define KXRECT_H

#include "KxMath.h"  // undefined float marker

class KxVector2D {
 public:
  float x, y;

  KxVector2D() : x(0.0f), y(0.0f) {}
  KxVector2D(float ax, float ay) : x(ax), y(ay) {}
  bool operator==(const KxVector2D& v) const { return x == v.x && y == v.y; }
  bool operator!=(const KxVector2D& v) const { return !(*this == v); }
  void SetUndefined() { x = y = KX_FLOAT_UNDEFINED; }
  // Only the largest float itself counts here, unlike rectangles and ranges.
  bool IsUndefined() const { return x == KX_FLOAT_UNDEFINED || y == KX_FLOAT_UNDEFINED; }
};

class KxIntSize2D {
 public:
  int width, height;

  // Undefined (2147483647 twice).
  KxIntSize2D() : width(2147483647), height(2147483647) {}
  KxIntSize2D(int w, int h) : width(w), height(h) {}
  bool operator==(const KxIntSize2D& s) const { return width == s.width && height == s.height; }
  bool operator!=(const KxIntSize2D& s) const { return !(*this == s); }
  void SetUndefined() { width = height = 2147483647; }
  bool IsUndefined() const { return width == 2147483647 || height == 2147483647; }
  bool IsZero() const { return width == 0 && height == 0; }
  // The largest size of this aspect ratio inside the limit (truncating integer
  // arithmetic). Unchanged when either size is (0, 0) or this size has exactly one
  // zero dimension, which has no aspect ratio.
  void FitInto(const KxIntSize2D& limit);
};

class KxIntVector2D {
 public:
  int x, y;

  KxIntVector2D() : x(2147483647), y(2147483647) {}
  KxIntVector2D(int ax, int ay) : x(ax), y(ay) {}
  bool operator==(const KxIntVector2D& v) const { return x == v.x && y == v.y; }
  bool operator!=(const KxIntVector2D& v) const { return !(*this == v); }
  void SetUndefined() { x = y = 2147483647; }
  bool IsUndefined() const { return x == 2147483647 || y == 2147483647; }
  bool IsZero() const { return x == 0 && y == 0; }
};

class KxRect {
 public:
  float x0, y0, x1, y1;

  KxRect() : x0(0.0f), y0(0.0f), x1(0.0f), y1(0.0f) {}
  KxRect(float ax0, float ay0, float ax1, float ay1) : x0(ax0), y0(ay0), x1(ax1), y1(ay1) {}
  void Set(float ax0, float ay0, float ax1, float ay1)
  {
    x0 = ax0;
    y0 = ay0;
    x1 = ax1;
    y1 = ay1;
  }
  void SetZero() { Set(0.0f, 0.0f, 0.0f, 0.0f); }
  bool operator==(const KxRect& r) const
  {
    return x0 == r.x0 && y0 == r.y0 && x1 == r.x1 && y1 == r.y1;
  }
  bool operator!=(const KxRect& r) const { return !(*this == r); }
  void Translate(float dx, float dy)
  {
    x0 += dx;
    x1 += dx;
    y0 += dy;
    y1 += dy;
  }
  // Negative amounts shrink.
  void Inflate(float dx, float dy)
  {
    x0 -= dx;
    x1 += dx;
    y0 -= dy;
    y1 += dy;
  }
  // Keeps the overlap; an extent that is not positive is zeroed on its own axis.
  // True only when both extents are positive.
  bool Intersect(const KxRect& r);
  void Normalize();
  // Signed: a reversed rectangle has negative extents.
  float GetWidth() const { return x1 - x0; }
  float GetHeight() const { return y1 - y0; }
  KxVector2D GetSize() const { return KxVector2D(GetWidth(), GetHeight()); }
  // Low edges inside, high edges outside.
  bool Contains(float x, float y) const { return x0 <= x && x < x1 && y0 <= y && y < y1; }
  void SetUndefined() { x0 = y0 = x1 = y1 = KX_FLOAT_UNDEFINED; }
  bool IsUndefined() const;
};

class KxIntRect {
 public:
  int x0, y0, x1, y1;

  KxIntRect() : x0(0), y0(0), x1(0), y1(0) {}
  KxIntRect(int ax0, int ay0, int ax1, int ay1) : x0(ax0), y0(ay0), x1(ax1), y1(ay1) {}
  void Set(int ax0, int ay0, int ax1, int ay1)
  {
    x0 = ax0;
    y0 = ay0;
    x1 = ax1;
    y1 = ay1;
  }
  void SetZero() { Set(0, 0, 0, 0); }
  bool operator==(const KxIntRect& r) const
  {
    return x0 == r.x0 && y0 == r.y0 && x1 == r.x1 && y1 == r.y1;
  }
  bool operator!=(const KxIntRect& r) const { return !(*this == r); }
  void Normalize();
  int GetWidth() const { return x1 - x0; }
  int GetHeight() const { return y1 - y0; }
  KxIntSize2D GetSize() const { return KxIntSize2D(GetWidth(), GetHeight()); }
  bool IsZero() const { return x0 == 0 && y0 == 0 && x1 == 0 && y1 == 0; }
  bool IsEmpty() const { return x0 == x1 || y0 == y1; }
};

#endif
