/*
 * Compares integer keys exactly or with negative components as wildcards, and tells whether a key
 * or item is complete enough to use. The matching methods share one component test, so a wildcard
 * means the same in each.
 */
#include "KxIntPair.h"

const KxIntCoord2D KX_INTCOORD2D_UNDEFINED(-1, -1);

namespace {
bool ComponentMatches(int x, int y, bool wildcard)
{
  // With the wildcard, 3 matches -1 and -1 matches 5, yet 3 does not match 5: such matches cannot
  // be chained like equality.
  return x == y || (wildcard && (x < 0 || y < 0));
}
}  // namespace

bool KxIntCoord2D::Matches(const KxIntCoord2D& p, bool wildcard) const
{
  return ComponentMatches(first, p.first, wildcard) && ComponentMatches(second, p.second, wildcard);
}

bool KxIntQuad::IsDefined(bool useC, bool useD) const
{
  return a >= 0 && b >= 0 && (!useC || c >= 0) && (!useD || d >= 0);
}

bool KxIntQuad::Matches(const KxIntQuad& q, bool useC, bool useD, bool wildcard) const
{
  return ComponentMatches(a, q.a, wildcard) && ComponentMatches(b, q.b, wildcard) &&
         (!useC || ComponentMatches(c, q.c, wildcard)) &&
         (!useD || ComponentMatches(d, q.d, wildcard));
}

bool KxPartItem::Matches(const KxPartItem& p, bool useC, bool useD, bool wildcard) const
{
  if (!key.Matches(p.key, useC, useD, wildcard) || !ComponentMatches(item, p.item, wildcard))
    return false;
  return wildcard || subItem == p.subItem;
}

bool KxPartItem::IsValidFor(int kind) const
{
  // c and d are left out, so a part without these qualifiers can still be valid.
  const bool keyDefined = key.a >= 0 && key.b >= 0;
  if (kind == 0) return false;
  if (kind >= 1 && kind <= 4) return item >= 0 && keyDefined;
  if (kind >= 5 && kind <= 8) return item >= 0 && keyDefined && subItem != 255;
  if (kind == 9) return keyDefined;
  return true;
}
