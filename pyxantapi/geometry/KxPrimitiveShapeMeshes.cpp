/*
 * Computes the nodes and polygons of simple shapes from formulas, mostly numbering nodes ring by
 * ring or row by row so that polygons reduce to index arithmetic. Coordinates go into an array the
 * node set already holds, and the face set refers to positions in it. Discs are built in temporary
 * sets and appended with an index shift to serve as caps; sphere and dome share one ring builder,
 * and the torus is a revolved circle. Shapes placed between two points are built along +Z first
 * and then transformed in place.
 */
#include "KxPrimitiveShapeMeshes.h"

#include <cmath>
#include <new>

#include "KxArray.h"
#include "KxIFS.h"
#include "KxMath.h"
#include "KxMatrix4.h"
#include "KxNodes.h"
#include "KxObject.h"
#include "KxVector.h"

namespace kxpsm {

const char* const kFile = "KxPrimitiveShapeMeshes.cpp";
const float kTwoPi = 6.2831855f;

// n divides the angle, so it must be at least 1; the callers test it first. With n = 4, point 1
// has t = π/2 and lies at (-radius, 0) from the centre, so the order is +Y, -X, -Y, +X.
KxVector CirclePoint(const KxVector& centre, float radius, int j, int n)
{
  const float t = float(j) * kTwoPi / float(n);
  return KxVector(centre.x - radius * std::sin(t), centre.y + radius * std::cos(t), centre.z);
}

// A fresh coordinate array of count vectors handed to the node set; null when it cannot
// be allocated.
KxVectorArray* NewCoordinates(KxNodes& nodes, int count, const char* function)
{
  KxVectorArray* coordinates = new (std::nothrow) KxVectorArray;
  if (!coordinates || !coordinates->Alloc(count, -1, true)) {
    delete coordinates;
    KxReportAllocError(function, kFile, __LINE__);
    return nullptr;
  }
  // The node set gets the array before its vectors are written, so a caller that fails later has
  // nothing to free. The returned pointer is borrowed from the node set.
  nodes.SetCoordinateArray(coordinates);
  return coordinates;
}

// Writes the nodes of a disc built aside into out from index first and appends its
// triangles with their indices moved there.
bool AppendPiece(const KxNodes& pieceNodes, const KxIFS& pieceIFS, const KxVector& move,
                 KxVectorArray& out, int first, KxIFS& ifs)
{
  // out must already have room for the piece from first on, because the loop writes by index and
  // does not grow it. Append gets the same first, so the piece's node 0 becomes node first.
  const KxVectorArray* c = pieceNodes.GetCoordinates();
  if (!c) return false;
  for (int i = 0; i < c->GetCount(); i++) out[first + i] = (*c)[i] + move;
  return ifs.Append(pieceIFS, first);
}

// The disc needs temporary sets because KxCreateDisc numbers its nodes from 0 and installs a new
// coordinate array; given the target node set it would replace the array of the shape being built.
bool AppendDisc(float radius, int n, bool facingDown, const KxVector& move, KxVectorArray& out,
                int first, KxIFS& ifs)
{
  KxRefPtr<KxNodes> nodes(new (std::nothrow) KxNodes);
  KxRefPtr<KxIFS> disc(new (std::nothrow) KxIFS);
  if (!nodes || !disc) return KxReportAllocError("KxCreateDisc()", kFile, __LINE__);
  return KxCreateDisc(radius, n, facingDown, disc.get(), *nodes) &&
         AppendPiece(*nodes, *disc, move, out, first, ifs);
}

// Turns the shape built along +Z onto p1 - p0 and moves it to p0.
void PlaceBetween(const KxVector& p0, const KxVector& p1, KxNodes& nodes)
{
  // The rotation leaves the origin in place, so the axis start at z = 0 lands on p0 and its end at
  // z = |p1 - p0| on p1. When both points coincide, the matrix is a pure translation.
  KxMatrix4 m;
  KxRotationFromZ(p1 - p0, m);
  m.Translate(p0);
  if (KxVectorArray* c = nodes.GetCoordinates()) c->Transform(m, 0, c->GetCount());
}

}  // namespace kxpsm

bool KxCreateCircle(const KxVector& centre, float radius, int n, KxIFS* ifs, KxNodes& nodes)
{
  if (n < 1) return false;
  KxVectorArray* c = kxpsm::NewCoordinates(nodes, n, "KxCreateCircle()");
  if (!c) return false;
  for (int j = 0; j < n; j++) (*c)[j] = kxpsm::CirclePoint(centre, radius, j, n);
  if (!ifs) return true;
  if (!ifs->Allocate(n, 2 * n, false, 0, false, true, false)) return false;
  ifs->SetConstNumPolygonNodes(2);
  for (int j = 0; j < n; j++) {
    // The last segment returns to node 0: n = 4 gives {0, 1}, {1, 2}, {2, 3}, {3, 0}. With n = 1
    // the segment joins node 0 to itself.
    const int segment[2] = {j, j + 1 < n ? j + 1 : 0};
    ifs->AddPolygon(segment, 2, -1);
  }
  return true;
}

bool KxCreateDisc(float radius, int n, bool facingDown, KxIFS* ifs, KxNodes& nodes)
{
  if (n < 1) return false;
  KxVectorArray* c = kxpsm::NewCoordinates(nodes, n + 1, "KxCreateDisc()");
  if (!c) return false;
  (*c)[0] = KxVector(0.0f, 0.0f, 0.0f);
  // Rim point j becomes node j + 1 because the centre takes node 0; KxCreateCone relies on this
  // offset when it picks out the rim.
  for (int j = 0; j < n; j++) (*c)[j + 1] = kxpsm::CirclePoint(KxVector(0, 0, 0), radius, j, n);
  if (!ifs) return true;
  if (!ifs->Allocate(n, 3 * n, false, 0, false, true, false)) return false;
  ifs->SetConstNumPolygonNodes(3);
  if (!facingDown) {
    for (int j = 0; j < n; j++) {
      // Rim nodes run from 1 to n, so the wrap goes to 1 and not to 0: for n = 4 the last triangle
      // is {0, 4, 1}.
      const int triangle[3] = {0, j + 1, j + 2 <= n ? j + 2 : 1};
      ifs->AddPolygon(triangle, 3, -1);
    }
  } else {
    // Swapping the two rim nodes turns the normal to -Z. The loop runs backwards, so n = 4 gives
    // {0, 1, 4}, {0, 4, 3}, {0, 3, 2}, {0, 2, 1}.
    for (int j = n; j >= 1; j--) {
      const int triangle[3] = {0, j + 1 <= n ? j + 1 : 1, j};
      ifs->AddPolygon(triangle, 3, -1);
    }
  }
  return true;
}

// Ring t holds nodes t * n to t * n + n - 1; the start cap's n + 1 nodes follow, then the end
// cap's. Caps bring their own rim nodes instead of sharing the side's. For n = 4, rings = 2 and
// both caps, the side uses 0-11 and the caps 12-16 and 17-21, 22 nodes in total.
bool KxCreateTube(float r0, float r1, float length, float endX, float endY, int n, bool outward,
                  bool startCap, bool endCap, KxIFS& ifs, KxNodes& nodes, int rings)
{
  if (n < 1 || rings < 1) return false;
  // Ring and polygon totals in 64 bits: large counts are refused, not wrapped.
  const long long sideNodes = (long long)n * (rings + 1);
  const long long total = sideNodes + (startCap ? n + 1 : 0) + (endCap ? n + 1 : 0);
  const long long quads = (long long)n * rings;
  if (total > 0x7fffffff || 4 * quads > 0x7fffffff)
    return KxReportAllocError("KxCreateTube()", kxpsm::kFile, __LINE__);
  // Room is requested for the side alone; caps come in through Append. No constant polygon size is
  // set, since caps add triangles to the quadrilaterals.
  if (!ifs.Allocate(int(quads), int(4 * quads), false, 0, false, false, false)) return false;
  KxVectorArray* c = kxpsm::NewCoordinates(nodes, int(total), "KxCreateTube()");
  if (!c) return false;
  for (int t = 0; t <= rings; t++) {
    // The last ring lands exactly on the far end and radius.
    const float f = float(t) / float(rings);
    const KxVector centre =
        t == rings ? KxVector(endX, endY, length) : KxVector(f * endX, f * endY, f * length);
    const float r = t == rings ? r1 : r0 + f * (r1 - r0);
    for (int j = 0; j < n; j++) (*c)[t * n + j] = kxpsm::CirclePoint(centre, r, j, n);
  }
  for (int t = 1; t <= rings; t++) {
    const int u = (t - 1) * n;
    for (int j = 0; j < n; j++) {
      const int k = j + 1 < n ? j + 1 : 0;
      // Along the lower ring, then back along the upper one: counter-clockwise seen from outside.
      // inQuad swaps columns j and k, which reverses the normal.
      const int outQuad[4] = {u + j, u + k, u + n + k, u + n + j};
      const int inQuad[4] = {u + k, u + j, u + n + j, u + n + k};
      ifs.AddPolygon(outward ? outQuad : inQuad, 4, -1);
    }
  }
  int next = int(sideNodes);
  if (startCap) {
    // At z = 0 the outside is towards -Z, so outward is passed as facingDown; the far cap needs
    // the opposite.
    if (!kxpsm::AppendDisc(r0, n, outward, KxVector(0, 0, 0), *c, next, ifs)) return false;
    // Advances just for a cap that was built, in step with the way total was summed.
    next += n + 1;
  }
  if (endCap && !kxpsm::AppendDisc(r1, n, !outward, KxVector(endX, endY, length), *c, next, ifs))
    return false;
  return true;
}

bool KxCreateTubeAlongZ(float r0, float r1, float length, int n, bool outward, bool startCap,
                        bool endCap, KxIFS& ifs, KxNodes& nodes, int rings)
{
  return KxCreateTube(r0, r1, length, 0.0f, 0.0f, n, outward, startCap, endCap, ifs, nodes, rings);
}

// The disc is built once and used twice: its rim supplies the side's base ring, and with baseCap
// the whole disc is appended after the apexes. For n = 4 with separate apexes and a cap, the rim
// is 0-3, the apexes 4-7 and the disc 8-12.
bool KxCreateCone(float radius, float height, int n, bool outward, bool baseCap, bool singleApex,
                  KxIFS& ifs, KxNodes& nodes)
{
  if (n < 1) return false;
  KxRefPtr<KxNodes> discNodes(new (std::nothrow) KxNodes);
  KxRefPtr<KxIFS> disc(new (std::nothrow) KxIFS);
  if (!discNodes || !disc) return KxReportAllocError("KxCreateCone()", kxpsm::kFile, __LINE__);
  if (!KxCreateDisc(radius, n, true, disc.get(), *discNodes)) return false;
  const KxVectorArray* rim = discNodes->GetCoordinates();
  const int apexCount = singleApex ? 1 : n;
  const int total = n + apexCount + (baseCap ? n + 1 : 0);
  if (!ifs.Allocate(n, 3 * n, false, 0, false, true, false)) return false;
  // Side and cap both consist of triangles, so size 3 still holds once the disc is appended.
  ifs.SetConstNumPolygonNodes(3);
  KxVectorArray* c = kxpsm::NewCoordinates(nodes, total, "KxCreateCone()");
  if (!c) return false;
  for (int j = 0; j < n; j++) (*c)[j] = (*rim)[j + 1];
  for (int a = 0; a < apexCount; a++) (*c)[n + a] = KxVector(0.0f, 0.0f, height);
  for (int j = 0; j < n; j++) {
    const int k = j + 1 < n ? j + 1 : 0;
    const int a = singleApex ? n : n + j;
    const int outTriangle[3] = {j, k, a};
    const int inTriangle[3] = {k, j, a};
    ifs.AddPolygon(outward ? outTriangle : inTriangle, 3, -1);
  }
  if (baseCap)
    return kxpsm::AppendPiece(*discNodes, *disc, KxVector(0, 0, 0), *c, n + apexCount, ifs);
  return true;
}

bool KxCreateTubeBetween(const KxVector& p0, const KxVector& p1, float r0, float r1, int n,
                         bool outward, bool startCap, bool endCap, KxIFS& ifs, KxNodes& nodes,
                         int rings)
{
  if (!KxCreateTubeAlongZ(r0, r1, (p1 - p0).Length(), n, outward, startCap, endCap, ifs, nodes,
                          rings))
    return false;
  kxpsm::PlaceBetween(p0, p1, nodes);
  return true;
}

bool KxCreateConeBetween(const KxVector& p0, const KxVector& p1, float radius, int n, bool outward,
                         bool baseCap, bool singleApex, KxIFS& ifs, KxNodes& nodes)
{
  // The base circle ends up around p0 and the apex at p1.
  if (!KxCreateCone(radius, (p1 - p0).Length(), n, outward, baseCap, singleApex, ifs, nodes))
    return false;
  kxpsm::PlaceBetween(p0, p1, nodes);
  return true;
}

void KxRotationFromZ(const KxVector& direction, KxMatrix4& out)
{
  out.SetIdentity();
  if (direction.IsZero()) return;
  const KxVector d = direction.GetNormalized();
  const KxVector z(0.0f, 0.0f, 1.0f);
  const float a = z.GetAngle(d);
  if (KxIsZero(a)) return;
  KxVector q = z.Cross(d);
  // The angle is not zero here, so a vanishing cross product means the direction is -Z and yields
  // no axis. Any axis across z would serve for the half turn; +X is taken.
  if (q.IsZero()) {
    out.RotateRightHanded(KxVector(1.0f, 0.0f, 0.0f), a);
    return;
  }
  q.Normalize();
  out.RotateRightHanded(q, a);
  // Keep the turn about the new axis fixed: +X ends up in the plane of d and +Z.
  KxVector x(1.0f, 0.0f, 0.0f);
  KxVectorArray one(x);
  one.TransformVector(out, 0, 1);
  x = one[0];
  // The exits above have removed directions parallel to z, so s has a length to normalise.
  KxVector s = d.Cross(z);
  s.Normalize();
  // A turn about d itself leaves +Z on d, so this step affects just the roll around the axis.
  out.RotateRightHanded(d, -x.GetAngle(s));
}

bool KxCreateLine(const KxVector& p0, const KxVector& p1, KxIFS& ifs, KxNodes& nodes)
{
  KxVectorArray* c = kxpsm::NewCoordinates(nodes, 2, "KxCreateLine()");
  if (!c || !ifs.Allocate(1, 2, false, 0, false, true, false)) return false;
  (*c)[0] = p0;
  (*c)[1] = p1;
  ifs.SetConstNumPolygonNodes(2);
  const int line[2] = {0, 1};
  return ifs.AddPolygon(line, 2, -1);
}

bool KxCreateGrid(float z, float x0, float y0, float x1, float y1, int nx, int ny, KxIFS& ifs,
                  KxNodes& nodes)
{
  if (nx < 1 || ny < 1) return false;
  const long long quads = (long long)nx * ny;
  const long long total = (long long)(nx + 1) * (ny + 1);
  if (4 * quads > 0x7fffffff || total > 0x7fffffff)
    return KxReportAllocError("KxCreateGrid()", kxpsm::kFile, __LINE__);
  KxVectorArray* c = kxpsm::NewCoordinates(nodes, int(total), "KxCreateGrid()");
  if (!c || !ifs.Allocate(int(quads), int(4 * quads), false, 0, false, false, false)) return false;
  for (int j = 0; j <= ny; j++) {
    // The last row and column take y1 and x1 themselves, so rounding in the steps cannot shift the
    // far edges.
    const float y = j == ny ? y1 : y0 + float(j) * (y1 - y0) / float(ny);
    for (int i = 0; i <= nx; i++) {
      const float x = i == nx ? x1 : x0 + float(i) * (x1 - x0) / float(nx);
      (*c)[j * (nx + 1) + i] = KxVector(x, y, z);
    }
  }
  for (int j = 0; j < ny; j++)
    for (int i = 0; i < nx; i++) {
      // a is the cell's corner with the lowest i and j, in rows of nx + 1 nodes. For nx = 2, cell
      // i = 1, j = 0 is {1, 2, 5, 4}. The normal is +Z when x1 > x0 and y1 > y0; reversing one of
      // the two ranges turns it to -Z.
      const int a = j * (nx + 1) + i;
      const int quad[4] = {a, a + 1, a + nx + 2, a + nx + 1};
      ifs.AddPolygon(quad, 4, -1);
    }
  return true;
}

bool KxCreateBox(const KxVector& centre, const KxVector& size, KxIFS& ifs, KxNodes& nodes)
{
  KxVectorArray* c = kxpsm::NewCoordinates(nodes, 8, "KxCreateBox()");
  if (!c || !ifs.Allocate(6, 24, false, 0, false, true, false)) return false;
  const float hx = size.x / 2, hy = size.y / 2, hz = size.z / 2;
  // Nodes 0-3 lie on the low y side and 4-7 opposite them in the same order; the face table below
  // depends on this numbering.
  const KxVector corners[8] = {{-hx, -hy, hz}, {hx, -hy, hz}, {hx, -hy, -hz}, {-hx, -hy, -hz},
                               {-hx, hy, hz},  {hx, hy, hz},  {hx, hy, -hz},  {-hx, hy, -hz}};
  for (int i = 0; i < 8; i++) (*c)[i] = centre + corners[i];
  ifs.SetConstNumPolygonNodes(4);
  // Faces in the order -Y, +Y, +Z, -Z, -X, +X. They point outward for positive sizes; a single
  // negative component mirrors the corners and turns them inward.
  const int faces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                           {2, 3, 7, 6}, {3, 0, 4, 7}, {1, 2, 6, 5}};
  for (const auto& face : faces) ifs.AddPolygon(face, 4, -1);
  return true;
}

namespace kxpsm {

// Pole, rings of n nodes at polar angles k * step (k = 1 .. lastRing) on an ellipsoid of
// radii (a, a, b), mirrored in z without the outward flag; with closeBelow a second
// pole under the last ring. The polygons run from the pole ring by ring.
bool PoleRings(float a, float b, int n, int lastRing, float step, bool outward, bool closeBelow,
               const KxVector& centre, KxIFS& ifs, KxNodes& nodes, const char* function)
{
  // Mirroring z while the index order stays the same reverses the winding, so one set of polygon
  // loops yields both outward and inward normals.
  const float s = outward ? 1.0f : -1.0f;
  const long long total = 1 + (long long)n * lastRing + (closeBelow ? 1 : 0);
  const long long polygons = (long long)n * (lastRing + (closeBelow ? 1 : 0));
  if (4 * polygons > 0x7fffffff || total > 0x7fffffff)
    return KxReportAllocError(function, kFile, __LINE__);
  KxVectorArray* c = NewCoordinates(nodes, int(total), function);
  if (!c) return false;
  // 4 * polygons is at least this sum, so the check above also keeps it within int. A sphere of 4
  // slices and 3 stacks has lastRing = 2, 10 nodes, 12 polygons and 12 + 16 + 12 = 40 connections.
  const int numConnects = 3 * n + 4 * n * (lastRing - 1) + (closeBelow ? 3 * n : 0);
  if (!ifs.Allocate(int(polygons), numConnects, false, 0, false, false, false)) return false;
  (*c)[0] = centre + KxVector(0.0f, 0.0f, s * b);
  for (int k = 1; k <= lastRing; k++) {
    const float phi = float(k) * step;
    for (int j = 0; j < n; j++) {
      const float t = float(j) * kTwoPi / float(n);
      (*c)[1 + (k - 1) * n + j] =
          centre + KxVector(-a * std::sin(phi) * std::sin(t), a * std::sin(phi) * std::cos(t),
                            s * b * std::cos(phi));
    }
  }
  const int last = int(total) - 1;
  if (closeBelow) (*c)[last] = centre + KxVector(0.0f, 0.0f, -s * b);
  // Rings count from 1 because node 0 is the pole. j = n wraps to 0, so the loops can ask for j +
  // 1 without a test.
  auto ring = [n](int k, int j) { return 1 + (k - 1) * n + (j < n ? j : 0); };
  for (int j = 0; j < n; j++) {
    const int triangle[3] = {0, ring(1, j), ring(1, j + 1)};
    ifs.AddPolygon(triangle, 3, -1);
  }
  for (int k = 2; k <= lastRing; k++)
    for (int j = 0; j < n; j++) {
      const int quad[4] = {ring(k, j), ring(k, j + 1), ring(k - 1, j + 1), ring(k - 1, j)};
      ifs.AddPolygon(quad, 4, -1);
    }
  if (closeBelow)
    for (int j = 0; j < n; j++) {
      // Seen from below the ring runs the other way, so the two ring nodes are swapped compared
      // with the first pole's fan.
      const int triangle[3] = {last, ring(lastRing, j + 1), ring(lastRing, j)};
      ifs.AddPolygon(triangle, 3, -1);
    }
  return true;
}

}  // namespace kxpsm

bool KxCreateSphere(const KxVector& centre, float radius, int slices, int stacks, bool outward,
                    KxIFS& ifs, KxNodes& nodes)
{
  // PoleRings needs at least one ring, and stacks - 1 are passed on, hence the minimum of 2.
  if (slices < 1 || stacks < 2) return false;
  return kxpsm::PoleRings(radius, radius, slices, stacks - 1, 3.1415927f / float(stacks), outward,
                          true, centre, ifs, nodes, "KxCreateSphere()");
}

bool KxCreateDome(float a, float b, int slices, int stacks, bool outward, KxIFS& ifs,
                  KxNodes& nodes)
{
  if (slices < 1 || stacks < 1) return false;
  // A quarter turn in stacks steps brings the last ring to z = 0 within rounding. Without outward
  // the pole lies at z = -b, so the shape hangs below the plane.
  return kxpsm::PoleRings(a, b, slices, stacks, 1.5707964f / float(stacks), outward, false,
                          KxVector(0, 0, 0), ifs, nodes, "KxCreateDome()");
}

bool KxCreateRevolution(const KxFloatArray& profile, float offset, float startAngle,
                        float sweepAngle, int n, KxIFS& ifs, KxNodes& nodes)
{
  // An odd value at the end of the profile is ignored.
  const int p = profile.GetCount() / 2;
  if (n < 1 || p < 1) return false;
  const bool fullTurn = sweepAngle < 0.0f;
  const float step = fullTurn ? kxpsm::kTwoPi / float(n) : sweepAngle / float(n);
  // A partial sweep needs a ring at both ends: n = 4 over π gives five rings π/4 apart, a full
  // turn four rings π/2 apart. A sweep of exactly 0 counts as partial, with coinciding rings.
  const int rings = fullTurn ? n : n + 1;
  const long long total = (long long)rings * p;
  const long long quads = (long long)n * p;
  if (total > 0x7fffffff || 4 * quads > 0x7fffffff)
    return KxReportAllocError("KxCreateRevolution()", kxpsm::kFile, __LINE__);
  KxVectorArray* c = kxpsm::NewCoordinates(nodes, int(total), "KxCreateRevolution()");
  if (!c || !ifs.Allocate(int(quads), int(4 * quads), false, 0, false, false, false)) return false;
  for (int i = 0; i < rings; i++) {
    const float g = startAngle + float(i) * step;
    for (int l = 0; l < p; l++) {
      // Angle 0 lies on +X here, whereas CirclePoint starts on +Y.
      const float x = offset + profile[2 * l], z = profile[2 * l + 1];
      (*c)[i * p + l] = KxVector(x * std::cos(g), x * std::sin(g), z);
    }
  }
  for (int i = 0; i < n; i++) {
    // Wraps to ring 0 just on the last step of a full turn. A partial sweep has n + 1 rings, so i
    // + 1 stays in range and both ends remain open.
    const int next = i + 1 < rings ? i + 1 : 0;
    for (int l = 0; l < p; l++) {
      const int l1 = l + 1 < p ? l + 1 : 0;
      const int quad[4] = {i * p + l, i * p + l1, next * p + l1, next * p + l};
      ifs.AddPolygon(quad, 4, -1);
    }
  }
  return true;
}

bool KxCreateTorusSection(float majorRadius, float minorRadius, float startAngle, float sweepAngle,
                          int n, int m, KxIFS& ifs, KxNodes& nodes)
{
  if (m < 1) return false;
  KxFloatArray profile;
  if (!profile.Alloc(2 * m, -1, true)) return false;
  for (int l = 0; l < m; l++) {
    // The minus sign runs the circle clockwise with x to the right and z up, the order that gives
    // KxCreateRevolution normals pointing out of the tube when the angle increases. For m = 4 the
    // second point is (0, -minorRadius).
    const float t = -float(l) * kxpsm::kTwoPi / float(m);
    profile[2 * l] = minorRadius * std::cos(t);
    profile[2 * l + 1] = minorRadius * std::sin(t);
  }
  return KxCreateRevolution(profile, majorRadius, startAngle, sweepAngle, n, ifs, nodes);
}

bool KxCreateTorus(float majorRadius, float minorRadius, int n, int m, KxIFS& ifs, KxNodes& nodes)
{
  // The negative sweep selects the full turn; its size is not used.
  return KxCreateTorusSection(majorRadius, minorRadius, 0.0f, -1.0f, n, m, ifs, nodes);
}

bool KxCreateCircle2D(float radius, bool counterClockwise, int n, KxFloatArray& out)
{
  if (n < 1 || !out.Alloc(2 * n, -1, true)) return false;
  for (int j = 0; j < n; j++) {
    // Starts on +X, not on +Y as KxCreateCircle does. For n = 4, point 1 is (0, radius)
    // counter-clockwise and (0, -radius) clockwise.
    const float t = float(j) * kxpsm::kTwoPi / float(n) * (counterClockwise ? 1.0f : -1.0f);
    out[2 * j] = radius * std::cos(t);
    out[2 * j + 1] = radius * std::sin(t);
  }
  return true;
}
