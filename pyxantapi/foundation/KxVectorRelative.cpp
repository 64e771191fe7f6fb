// Vector comparisons relative to a component's own size and projection onto a plane,
// as the walks over part surfaces use them.
#include <cmath>

#include "KxVector.h"

bool KxVector::RelativeEqual(const KxVector& v, float tolerance) const
{
  return std::fabs(x) * tolerance >= std::fabs(x - v.x) &&
         std::fabs(y) * tolerance >= std::fabs(y - v.y) &&
         std::fabs(z) * tolerance >= std::fabs(z - v.z);
}

bool KxVector::ProjectOntoPlane(const KxVector& n, float tolerance)
{
  const KxVector w = n.Cross(Cross(n));
  const float length = w.Length();
  if (!(length >= tolerance)) return false;
  const KxVector u = w * (1.0f / length);
  *this = u * Dot(u);
  return true;
}
