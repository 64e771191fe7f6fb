#include "KxGeometryMath.h"

#include <cmath>

#include "KxVector.h"

bool KxIntersectLinePlane(const KxVector& normal, const KxVector& planePoint,
                          const KxVector& origin, const KxVector& direction, KxVector* point,
                          float* t)
{
  double d = direction.Dot(normal);
  if (std::fabs(d) < 1e-60) return false;
  double s = (double(normal.Dot(planePoint)) - double(normal.Dot(origin))) / d;
  float ts = float(s);
  if (point)
    *point = KxVector(origin.x + ts * direction.x, origin.y + ts * direction.y,
                      origin.z + ts * direction.z);
  if (t) *t = ts;
  return true;
}

bool KxIsPointInIndexedPolygon(const KxVector& normal, const KxVector* coordinates,
                               const int* nodes, int count, const KxVector& point)
{
  if (count <= 0 || !coordinates || !nodes) return false;
  float ax = std::fabs(normal.x), ay = std::fabs(normal.y), az = std::fabs(normal.z);
  int a = (az > ax && az > ay) ? 2 : (ay > ax ? 1 : 0);
  int u = (a + 2) % 3;  // the axis crossed
  int w = (a + 1) % 3;  // the axis counted along
  float pu = point[u], pw = point[w];
  int crossings = 0;
  for (int k = 0; k < count; k++) {
    const KxVector& p1 = coordinates[nodes[k]];
    const KxVector& p2 = coordinates[nodes[(k + 1) % count]];
    bool s1 = pu <= p1[u], s2 = pu <= p2[u];
    if (s1 == s2) continue;
    bool t1 = pw <= p1[w], t2 = pw <= p2[w];
    if (t1 == t2) {
      if (pw <= p1[w]) crossings++;
    } else {
      float wi = p1[w] + (pu - p1[u]) * (p2[w] - p1[w]) / (p2[u] - p1[u]);
      if (pw <= wi) crossings++;
    }
  }
  return (crossings & 1) != 0;
}

int KxFindNearestPolygonNode(const int* nodes, int count, const KxVector* coordinates,
                             const KxVector& point)
{
  int best = -1;
  float bestDistance = 1e30f;
  for (int k = 0; k < count; k++) {
    float d = coordinates[nodes[k]].SquaredDistance(point);
    if (d < bestDistance) {
      bestDistance = d;
      best = nodes[k];
    }
  }
  return best;
}
