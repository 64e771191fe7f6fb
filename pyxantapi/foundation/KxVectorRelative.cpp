// Vector comparisons relative to a component's own size, as the walks over part surfaces
// use them.
#include <cmath>

#include "KxVector.h"

bool KxVector::RelativeEqual(const KxVector& v, float tolerance) const
{
  return std::fabs(x) * tolerance >= std::fabs(x - v.x) &&
         std::fabs(y) * tolerance >= std::fabs(y - v.y) &&
         std::fabs(z) * tolerance >= std::fabs(z - v.z);
}
