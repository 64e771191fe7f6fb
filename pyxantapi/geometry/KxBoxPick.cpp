// Ray picking of an oriented box: the nearest face hit, its corner and the hit point.
// It lives with the geometric queries it is built from.
#include "KxOrientedBox.h"

#include "KxGeometryMath.h"

bool KxOrientedBox::IntersectRay(const KxVector& origin, const KxVector& direction, float* distance,
                                 int* corner, int* face, KxVector* hit) const
{
  KxVector c[8];
  int faces[24];
  KxVector normals[6];
  GetCorners(c, faces, normals);
  float best = 1e30f;
  bool result = false;
  for (int f = 0; f < 6; f++) {
    KxVector point;
    float t = 0.0f;
    if (!KxIntersectLinePlane(normals[f], c[faces[4 * f]], origin, direction, &point, &t)) continue;
    if (!(t >= 0.0f) || !KxIsPointInIndexedPolygon(normals[f], c, faces + 4 * f, 4, point))
      continue;
    result = true;
    if (t < best) {
      best = t;
      if (corner) *corner = KxFindNearestPolygonNode(faces + 4 * f, 4, c, point);
      if (face) *face = f;
      if (hit) *hit = point;
    }
  }
  if (distance) *distance = best;
  return result;
}
