/*
 * Computes line hits, normals and nearest nodes or edges for polygons, and cleans up repeated
 * nodes in index lists. The line-polygon tests fan the polygon into triangles and pass each
 * through the triangle normal, the plane intersection and the in-polygon test, in that order. Line
 * parameters and hit distances count in lengths of the direction vector, so they compare only
 * between calls with the same direction.
 */
#include "KxGeometryMath.h"

#include <cmath>
#include <new>

#include "KxObject.h"
#include "KxOSort.h"
#include "KxVector.h"

// The normal need not have unit length, because its scale cancels: with normal (0, 0, 2), plane z
// = 5, origin z = 1 and direction (0, 0, 2), s is (10 - 2) / 4 = 2. A negative t means the plane
// lies behind the origin.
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

// Drops the axis along which the normal is largest, so the projection cannot collapse the polygon,
// and counts the edges crossed by a ray along w; an odd count is inside. The distance of the point
// from the plane is not looked at.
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
    // Both ends use the same <= test, so a corner exactly level with the point is not counted
    // twice when the outline passes through it. Different sides also mean p1[u] != p2[u], which
    // keeps the division below from being by zero.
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

// Returns the node number, not the position in the list; the first of equally near nodes wins, and
// an empty list gives -1.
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

void KxComputePolygonNormal(const int* nodes, int count, const KxVector* coordinates,
                            KxVector& normal)
{
  normal = KxVector(0.0f, 0.0f, 1.0f);
  if (count < 3) return;
  auto point = [&](int k) -> const KxVector& { return coordinates[nodes ? nodes[k] : k]; };
  // Full quadratic outlines alternate corner and mid node, so 8 nodes use positions 0, 2, 4 and 6.
  int step = (count == 6 || count == 8) ? 2 : 1;
  const KxVector& p0 = point(0);
  KxVector best;
  double bestLength = -1.0;
  // Takes the largest cross product of the fan, so that three corners on one line at the start do
  // not spoil the result. If all are practically zero, (0, 0, 1) stays.
  for (int k = 1; step * (k + 1) < count; k++) {
    KxVector a = point(step * k) - p0;
    KxVector b = point(step * (k + 1)) - p0;
    KxVector c = a.Cross(b);
    double length = double(c.x) * c.x + double(c.y) * c.y + double(c.z) * c.z;
    if (length > bestLength) {
      bestLength = length;
      best = c;
    }
  }
  if (bestLength > 1e-80) {
    double scale = 1.0 / std::sqrt(bestLength);
    normal = KxVector(float(best.x * scale), float(best.y * scale), float(best.z * scale));
  }
}

// ---------------------------------------------------------------- polygons

bool KxComputeTriangleNormalPoints(const KxVector& p0, const KxVector& p1, const KxVector& p2,
                                   KxVector& out, bool normalise)
{
  KxVector n = (p1 - p0).Cross(p2 - p0);
  // The squared length of n is the square of twice the triangle's area. The negated test also
  // catches NaN, which a plain <= would let through.
  if (!(n.SquaredLength() > 1e-25f)) {
    out = KxVector(0.0f, 0.0f, 1.0f);
    return false;
  }
  if (normalise) n.Normalize();
  out = n;
  return true;
}

bool KxComputeTriangleNormal(const int* triangle, const KxVector* coordinates, KxVector& out,
                             bool normalise)
{
  return KxComputeTriangleNormalPoints(coordinates[triangle[0]], coordinates[triangle[1]],
                                       coordinates[triangle[2]], out, normalise);
}

// Only neighbours are compared, with the last node also checked against the first: 5, 5, 7, 9, 5
// becomes 5, 7, 9, while 1, 2, 1, 3 stays. Without removeRepeats a polygon is dropped only when
// all its nodes are equal.
int KxRemoveRepeatedPolygonNodes(const int* nodes, int count, bool removeRepeats, int* out)
{
  if (count <= 1) return 0;
  if (!removeRepeats) {
    bool allEqual = true;
    for (int k = 1; k < count && allEqual; k++) allEqual = nodes[k] == nodes[0];
    if (allEqual) return 0;
    for (int k = 0; k < count; k++) out[k] = nodes[k];
    return count;
  }
  // out may be nodes itself: every write goes at or before the value being read.
  int first = nodes[0];
  int last = first;
  int kept = 1;
  out[0] = first;
  for (int k = 1; k < count; k++) {
    int v = nodes[k];
    if (v == last) continue;
    out[kept++] = v;
    last = v;
  }
  if (kept > 1 && last == first) kept--;
  return kept > 1 ? kept : 0;
}

// Packs nodes and counts in place; write never passes read, so unread nodes are not overwritten.
// With removeRepeats, nodes 1, 1, 1, 2, 3, 3, 4 and counts 3, 4 become nodes 2, 3, 4 and count 3.
// A dropped polygon shifts the positions of all later ones.
bool KxRemoveRepeatedPolygonNodes(int* nodes, int numNodes, unsigned char* counts, int numPolygons,
                                  bool removeRepeats, int* newNumNodes, int* newNumPolygons)
{
  int read = 0, write = 0, polygons = 0;
  for (int p = 0; p < numPolygons && read < numNodes; p++) {
    int count = counts[p];
    if (count > numNodes - read) count = numNodes - read;
    int kept = KxRemoveRepeatedPolygonNodes(nodes + read, count, removeRepeats, nodes + write);
    read += count;
    if (kept < 1) continue;
    counts[polygons++] = static_cast<unsigned char>(kept);
    write += kept;
  }
  if (newNumNodes) *newNumNodes = write;
  if (newNumPolygons) *newNumPolygons = polygons;
  return write != numNodes || polygons != numPolygons;
}

namespace {

// Tries the triangles (0, i, i + 1) and returns the first one hit, which need not be the nearest
// if the polygon is not flat. Degenerate triangles and hits behind the origin are skipped; hit and
// t are written only on success.
template <class Point>
bool IntersectLineFan(int count, Point point, const KxVector& origin, const KxVector& direction,
                      KxVector* hit, float* t)
{
  if (count <= 2) return false;
  for (int i = 1; i + 1 < count; i++) {
    KxVector triangle[3] = {point(0), point(i), point(i + 1)};
    KxVector normal;
    if (!KxComputeTriangleNormalPoints(triangle[0], triangle[1], triangle[2], normal, true))
      continue;
    KxVector p;
    float s;
    if (!KxIntersectLinePlane(normal, triangle[0], origin, direction, &p, &s) || s < 0.0f) continue;
    static const int kCorners[3] = {0, 1, 2};
    if (!KxIsPointInIndexedPolygon(normal, triangle, kCorners, 3, p)) continue;
    if (hit) *hit = p;
    if (t) *t = s;
    return true;
  }
  return false;
}

}  // namespace

bool KxIntersectLinePolygon(const KxVector* points, int count, const KxVector& origin,
                            const KxVector& direction, KxVector* hit, float* t)
{
  return IntersectLineFan(
      count, [&](int k) { return points[k]; }, origin, direction, hit, t);
}

bool KxIntersectLineIndexedPolygon(const KxVector* points, const int* nodes, int count,
                                   const KxVector& origin, const KxVector& direction, KxVector* hit,
                                   float* t)
{
  return IntersectLineFan(
      count, [&](int k) { return points[nodes[k]]; }, origin, direction, hit, t);
}

// ---------------------------------------------------------------- lines and rays

bool KxClosestPointsOfLines(const KxVector& a, const KxVector& b, const KxVector& origin,
                            const KxVector& direction, KxVector* onFirst, KxVector* onSecond,
                            float* s, float* t)
{
  auto tiny = [](const KxVector& v) {
    return std::fabs(v.x) < 1e-30f && std::fabs(v.y) < 1e-30f && std::fabs(v.z) < 1e-30f;
  };
  KxVector ab = b - a;
  if (tiny(direction) || tiny(ab)) return false;
  KxVector ao = a - origin;
  float dd = direction.Dot(direction);
  float abd = ab.Dot(direction);
  float abab = ab.Dot(ab);
  float abao = ab.Dot(ao);
  float dao = direction.Dot(ao);
  // Zero for parallel lines, which have no single closest pair. With a = (0, 0, 0), b = (2, 0, 0),
  // origin (1, 1, -4) and direction (0, 0, 2) it is 16, giving s = 0.5, t = 2 and the points (1,
  // 0, 0) and (1, 1, 0).
  double denominator = double(abab) * dd - double(abd) * abd;
  if (std::fabs(denominator) < 1e-30) return false;
  double sv = (double(abd) * dao - double(abao) * dd) / denominator;
  double tv = (sv * abd + dao) / dd;
  if (onFirst)
    *onFirst = KxVector(float(a.x + sv * ab.x), float(a.y + sv * ab.y), float(a.z + sv * ab.z));
  if (onSecond)
    *onSecond = KxVector(float(origin.x + tv * direction.x), float(origin.y + tv * direction.y),
                         float(origin.z + tv * direction.z));
  if (s) *s = float(sv);
  if (t) *t = float(tv);
  return true;
}

// Returns the entry point, the smaller of the two solutions. For a centre 10 ahead, radius 1 and
// direction length 2, t is 9 and the distance 4.5. A positive growth widens the radius in
// proportion to the centre's distance from the origin.
bool KxIntersectRaySphere(const KxVector& point, float r, const KxVector& origin,
                          const KxVector& direction, float growth, KxVector* hit, float* distance)
{
  KxVector unit = direction.GetNormalized();
  KxVector v = point - origin;
  float lengthV = v.Length();
  if (growth > 0.0f) r += lengthV * growth;
  float e = v.Dot(unit);
  float h = r * r - (lengthV * lengthV - e * e);
  if (h < 0.0f) return false;
  float t = e - std::sqrt(h);
  if (hit) *hit = origin + unit * t;
  float length = direction.Length();
  if (distance) *distance = length != 0.0f ? t / length : t;
  return true;
}

bool KxIntersectRaySegment(const KxVector& a, const KxVector& b, float r, const KxVector& origin,
                           const KxVector& direction, float growth, KxVector* hit, float* distance)
{
  KxVector onSegment, onRay;
  float s, t;
  if (!KxClosestPointsOfLines(a, b, origin, direction, &onSegment, &onRay, &s, &t)) return false;
  // Closest points beyond either end are rejected, so the radius does not extend the segment
  // lengthwise.
  if (s < 0.0f || s > 1.0f) return false;
  float length = direction.Length();
  if (growth > 0.0f) r += length * t * growth;
  // The hit is a point on the segment itself, while the distance is moved forward by the radius: t
  // = 2, r = 1.5 and length 2 give 2 - 0.75 = 1.25.
  if (!(r > onSegment.Distance(onRay))) return false;
  if (hit) *hit = onSegment;
  // The direction is not zero here (the closest points exist).
  if (distance) *distance = t - r / length;
  return true;
}

// Edge k runs from node k to node k + 1, and edge count - 1 closes the outline. The closing edge
// is the starting value and so wins ties.
int KxFindNearestPolygonEdge(const int* nodes, int count, const KxVector* coordinates,
                             const KxVector& point)
{
  if (count < 1) return -1;
  int best = count - 1;
  float bestDistance =
      coordinates[nodes[count - 1]].SquaredDistanceToSegment(coordinates[nodes[0]], point);
  for (int k = 0; k + 1 < count; k++) {
    float d = coordinates[nodes[k]].SquaredDistanceToSegment(coordinates[nodes[k + 1]], point);
    if (d < bestDistance) {
      bestDistance = d;
      best = k;
    }
  }
  return best;
}

// ---------------------------------------------------------------- node merging

namespace {

// Redirects references to one representative per group of equal points; the points themselves are
// neither moved nor removed. Only neighbours in the sorted order are compared, so the axis order
// influences which pairs meet.
template <class Equal>
bool MergeSortedNeighbours(int* references, int numReferences, const KxVector* points,
                           int numPoints, const int* axisOrder, Equal equal)
{
  if (numReferences < 1 || numPoints < 1 || !references || !points) return true;
  int* order = new (std::nothrow) int[size_t(numPoints)];
  int* map = new (std::nothrow) int[size_t(numPoints)];
  if (!order || !map) {
    delete[] order;
    delete[] map;
    return KxReportAllocError("KxRemoveDuplicatedNodes()", "KxOGeometryMath", __LINE__);
  }
  for (int i = 0; i < numPoints; i++) map[i] = -1;
  KxSortIndexVector(points, order, numPoints, axisOrder);
  for (int k = 0; k + 1 < numPoints; k++) {
    int first = order[k], second = order[k + 1];
    // map[first] is already final, as it was set one step earlier. If 4, 1, 7 are equal
    // neighbours, 1 maps to 4 and 7 follows to 4 as well, so one lookup per reference is enough.
    if (equal(points[first], points[second])) map[second] = map[first] != -1 ? map[first] : first;
  }
  for (int i = 0; i < numReferences; i++) {
    int r = references[i];
    // References outside the points have nothing to merge with.
    if (r >= 0 && r < numPoints && map[r] != -1) references[i] = map[r];
  }
  delete[] order;
  delete[] map;
  return true;
}

}  // namespace

bool KxRemoveDuplicatedNodes(int* references, int numReferences, const KxVector* points,
                             int numPoints)
{
  static const int kXYZ[3] = {0, 1, 2};
  return MergeSortedNeighbours(references, numReferences, points, numPoints, kXYZ,
                               [](const KxVector& a, const KxVector& b) { return a.IsEqual(b); });
}

bool KxRemoveDuplicatedNodes(int* references, int numReferences, const KxVector* points,
                             int numPoints, float tolerance, const int* axisOrder)
{
  // The comparison is strict, so a tolerance of 0 merges nothing, not even identical points.
  // Chains can join points whose ends lie further apart than the tolerance.
  float limit = tolerance * tolerance;
  return MergeSortedNeighbours(
      references, numReferences, points, numPoints, axisOrder,
      [limit](const KxVector& a, const KxVector& b) { return limit > a.SquaredDistance(b); });
}
