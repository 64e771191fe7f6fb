#include "KxPart.h"
#include "KxPartIFS.h"
#include "KxSelection.h"

// Picks the polygons of the face set with the nodes as shown; polygons whose flag byte
// matches the ray's mask are left out by the face set.
bool KxPart::Pick(const KxRaySpecification& ray, KxPickResult* result)
{
  if (!result || !m_pPartIFS) return false;
  const unsigned char* flags =
      m_aubPolygonFlags.GetCount() > 0 ? m_aubPolygonFlags.GetData() : nullptr;
  return m_pPartIFS->Pick(ray, GetCurrentDisplayNodes(nullptr), flags, *result);
}
