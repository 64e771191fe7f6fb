#pragma once
// Comparing property groups in tests: where two groups differ in class, object-ID path
// or any value (ID, type and bytes), as a short text that names the first difference.
#include <string>

#include "KxObject.h"
#include "KxPropertyGroupAPI.h"
#include "KxPropertyValue.h"

// A new empty group, held for the caller's scope.
inline KxRefPtr<KxPropertyGroupAPI> PgNewGroup()
{
  return KxRefPtr<KxPropertyGroupAPI>(new KxPropertyGroupAPI);
}

// "" when class, path and values are equal.
inline std::string PgDiff(const KxPropertyGroupAPI& a, const KxPropertyGroupAPI& b)
{
  if (a.GetClass() != b.GetClass()) return "class";
  if (!(a.GetObjectIDs() == b.GetObjectIDs())) return "path";
  if (a.GetNumProperties() != b.GetNumProperties()) return "property count";
  for (int p = 0; p < a.GetNumProperties(); p++)
    if (!(*a.GetPropertyByIndex(p) == *b.GetPropertyByIndex(p)))
      return "property " + std::to_string(a.GetPropertyByIndex(p)->GetID());
  return "";
}
