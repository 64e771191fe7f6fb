#include "KxRect.h"

namespace {
template <class T>
void SwapIfGreater(T& lo, T& hi)
{
  if (lo > hi) {
    const T t = lo;
    lo = hi;
    hi = t;
  }
}
}  // namespace

void KxIntSize2D::FitInto(const KxIntSize2D& limit)
{
  if (IsZero() || limit.IsZero()) return;
  // A size with one zero dimension has no aspect ratio; dividing by it would trap.
  if (width == 0 || height == 0) return;
  // 64-bit products: sizes of several ten thousand pixels would overflow int.
  const long long w = static_cast<long long>(width) * limit.height / height;
  if (limit.width < w) {
    height = static_cast<int>(static_cast<long long>(height) * limit.width / width);
    width = limit.width;
  } else {
    width = static_cast<int>(w);
    height = limit.height;
  }
}

bool KxRect::Intersect(const KxRect& r)
{
  float nx0 = x0 > r.x0 ? x0 : r.x0;
  float nx1 = x1 < r.x1 ? x1 : r.x1;
  float ny0 = y0 > r.y0 ? y0 : r.y0;
  float ny1 = y1 < r.y1 ? y1 : r.y1;
  bool result = true;
  if (nx1 - nx0 <= 0.0f) {
    nx0 = nx1 = 0.0f;
    result = false;
  }
  if (ny1 - ny0 <= 0.0f) {
    ny0 = ny1 = 0.0f;
    result = false;
  }
  Set(nx0, ny0, nx1, ny1);
  return result;
}

void KxRect::Normalize()
{
  SwapIfGreater(y0, y1);
  SwapIfGreater(x0, x1);
}

bool KxRect::IsUndefined() const
{
  return x0 > KX_FLOAT_UNDEFINED_LIMIT || y0 > KX_FLOAT_UNDEFINED_LIMIT ||
         x1 > KX_FLOAT_UNDEFINED_LIMIT || y1 > KX_FLOAT_UNDEFINED_LIMIT;
}

void KxIntRect::Normalize()
{
  SwapIfGreater(y0, y1);
  SwapIfGreater(x0, x1);
}
