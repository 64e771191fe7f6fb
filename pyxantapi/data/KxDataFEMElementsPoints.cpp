// Points of elements: centres, face centres and parametric points. Every family is
// treated as a (possibly degenerate) line, quadrilateral or hexahedron with linear
// functions on its corner nodes; mid-side nodes do not move the point.
#include "KxDataFEMElements.h"

#include "KxElementType.h"
#include "KxNodes.h"

namespace {

// Parametric coordinates run from -1 to 1 along each axis. Flat shapes leave t at 0, and lines
// leave s at 0 as well.
struct KxParametricPoint {
  float r, s, t;
};

// Local node positions, in the node order of the element-type table.
const KxParametricPoint kLine[] = {{-1, 0, 0}, {1, 0, 0}};
// The middle node stands second, matching the weights ParametricToGlobal uses for this family: at
// r = 0 node 1 has weight 1 and both ends have 0.
const KxParametricPoint kLine3[] = {{-1, 0, 0}, {0, 0, 0}, {1, 0, 0}};
// Seen as a quadrilateral whose fourth corner has fallen onto the third. The last entry, (-1, 0),
// is thus the middle of the edge between nodes 0 and 2: Bilinear weighs p0 and p3 by a half each
// there, and p3 is node 2.
const KxParametricPoint kTriangle[] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0},
                                       {0, -1, 0},  {1, 0, 0},  {-1, 0, 0}};
const KxParametricPoint kQuad[] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0},  {-1, 1, 0}, {0, -1, 0},
                                   {1, 0, 0},   {0, 1, 0},  {-1, 0, 0}, {0, 0, 0}};
// The whole plane t = 1 collapses onto node 3, so (1, 1, 1) is one of many places that map to it.
// The last three entries, at t = 0, are the middles of the edges from nodes 0, 1 and 2 to node 3.
const KxParametricPoint kTetrahedron[] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1},  {1, 1, 1},
                                          {0, -1, -1},  {1, 0, -1},  {-1, 0, -1}, {-1, -1, 0},
                                          {1, -1, 0},   {1, 1, 0}};
// The first eight entries must keep the order of kSign in Trilinear, or a corner's coordinates
// would no longer map back to that corner.
const KxParametricPoint kHexahedron[] = {
    {-1, -1, -1}, {1, -1, -1}, {1, 1, -1},  {-1, 1, -1}, {-1, -1, 1}, {1, -1, 1}, {1, 1, 1},
    {-1, 1, 1},   {0, -1, -1}, {1, 0, -1},  {0, 1, -1},  {-1, 0, -1}, {0, -1, 1}, {1, 0, 1},
    {0, 1, 1},    {-1, 0, 1},  {-1, -1, 0}, {1, -1, 0},  {1, 1, 0},   {-1, 1, 0}};
const KxParametricPoint kPentahedron[] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1},  {-1, -1, 1},
                                          {1, -1, 1},   {1, 1, 1},   {0, -1, -1}, {1, 0, -1},
                                          {-1, 0, -1},  {0, -1, 1},  {1, 0, 1},   {-1, 0, 1},
                                          {-1, -1, 0},  {1, -1, 0},  {1, 1, 0}};

// The shape each type is treated as; points, pyramids, "Unknown" and "NULL" are none.
enum KxShapeFamily {
  // The values index kLists, so a new family needs its list at the same place there. This one has
  // to stay 0, the entry without points.
  kNone,
  kLineFamily,
  kLine3Family,
  kTriangleFamily,
  kQuadFamily,
  kTetrahedronFamily,
  kHexahedronFamily,
  kPentahedronFamily
};

KxShapeFamily FamilyOf(int type)
{
  switch (type) {
    case 0:
      return kLineFamily;
    case 1:
      return kLine3Family;
    case 2:
    case 3:
      return kTriangleFamily;
    case 4:
    case 5:
    case 6:
    case 16:
    case 17:
      return kQuadFamily;
    case 7:
    case 8:
      return kTetrahedronFamily;
    case 9:
    case 10:
    case 11:
    case 14:
    case 15:
      return kHexahedronFamily;
    case 12:
    case 13:
      return kPentahedronFamily;
    // Negative and unlisted types end here too, so callers may pass a type without a range check
    // and still get a valid index into kLists.
    default:
      return kNone;
  }
}

struct KxParametricList {
  const KxParametricPoint* points;
  int count;
};

template <int N>
constexpr KxParametricList ListOf(const KxParametricPoint (&points)[N])
{
  return {points, N};
}

// By family, in the enumeration's order.
const KxParametricList kLists[] = {{nullptr, 0},        ListOf(kLine),       ListOf(kLine3),
                                   ListOf(kTriangle),   ListOf(kQuad),       ListOf(kTetrahedron),
                                   ListOf(kHexahedron), ListOf(kPentahedron)};

// The node set must have a coordinate array, and the index must lie within it.
const KxVector& Coordinate(const KxNodes& nodes, int index)
{
  return (*nodes.GetCoordinates())[index];
}

// The trilinear map over eight corner positions (repeated for degenerate shapes).
KxVector Trilinear(const KxVector* p[8], const KxVector& rst)
{
  static const float kSign[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                    {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
  KxVector out;
  for (int k = 0; k < 8; k++) {
    // The weight is 1 at corner k, 0 at the other seven, and the eight add up to 1. At the centre
    // each is 0.125. A node repeated in p collects the weights of all its places, which is how
    // eight corners also serve tetrahedra and pentahedra.
    const float w =
        0.125f * (1 + kSign[k][0] * rst.x) * (1 + kSign[k][1] * rst.y) * (1 + kSign[k][2] * rst.z);
    out += *p[k] * w;
  }
  return out;
}

// Triangles pass their third node as both p2 and p3. At r = s = 0 that node then weighs 0.5 and
// the others 0.25, so the parametric centre is not the centroid.
KxVector Bilinear(const KxVector& p0, const KxVector& p1, const KxVector& p2, const KxVector& p3,
                  float r, float s)
{
  return (p0 * ((1 - r) * (1 - s)) + p1 * ((1 + r) * (1 - s)) + p2 * ((1 + r) * (1 + s)) +
          p3 * ((1 - r) * (1 + s))) *
         0.25f;
}

}  // namespace

// Plain mean over all the element's nodes, mid-side ones included, so it can differ from
// ParametricToGlobal at (0, 0, 0). An element without nodes gives the zero vector.
void KxDataFEMElements::GetElementCenter(int element, const KxNodes& nodes, KxVector& out) const
{
  out = KxVector();
  const int n = GetNumElementNodes(element);
  if (n <= 0) return;
  const int* indices = GetElementNodes(element);
  for (int k = 0; k < n; k++) out += Coordinate(nodes, indices[k]);
  out *= 1.0f / n;
}

// Returns how many nodes were averaged, or 0 when the element's centre was given instead. Apart
// from KX_ELEMENT_NO_SURFACE, face must be a valid surface index of the element's type.
int KxDataFEMElements::GetFaceCenter(int element, int face, const KxNodes& nodes, KxVector& out,
                                     const float* pull) const
{
  KxVector centre;
  GetElementCenter(element, nodes, centre);
  if (face == KX_ELEMENT_NO_SURFACE) {
    out = centre;
    return 0;
  }
  const KxElementTypeSurface& surface = KxElementTypeTable[GetElementType(element)].surfaces[face];
  const int* indices = GetElementNodes(element);
  out = KxVector();
  for (int k = 0; k < surface.numNodes; k++) {
    KxVector p = Coordinate(nodes, indices[surface.nodes[k]]);
    // A pull of 0 leaves the node in place and 1 puts it on the element's centre; 0.25 moves it,
    // and so the mean, a quarter of the way inwards.
    if (pull) p += (centre - p) * *pull;
    out += p;
  }
  if (surface.numNodes > 0) out *= 1.0f / surface.numNodes;
  return surface.numNodes;
}

void KxDataFEMElements::ParametricToGlobal(int element, const KxVector& rst, const KxNodes& nodes,
                                           KxVector& out) const
{
  const int type = GetElementType(element);
  // "Unknown" and "NULL" elements have no node 0 to measure from.
  if (GetNumElementNodes(element) <= 0) {
    out = rst;
    return;
  }
  const int* n = GetElementNodes(element);
  auto P = [&](int k) -> const KxVector& { return Coordinate(nodes, n[k]); };
  const float r = rst.x, s = rst.y;
  switch (FamilyOf(type)) {
    case kLineFamily:
      out = (P(0) * (1 - r) + P(1) * (1 + r)) * 0.5f;
      return;
    case kLine3Family:
      // Quadratic weights, so the middle node does bend this line. At r = 0.5 they are -0.125,
      // 0.75 and 0.375, which add up to 1.
      out = P(0) * (r * (r - 1) / 2) + P(1) * ((1 - r) * (1 + r)) + P(2) * (r * (r + 1) / 2);
      return;
    case kTriangleFamily:
      out = Bilinear(P(0), P(1), P(2), P(2), r, s);
      return;
    case kQuadFamily:
      out = Bilinear(P(0), P(1), P(2), P(3), r, s);
      return;
    case kHexahedronFamily: {
      const KxVector* p[8] = {&P(0), &P(1), &P(2), &P(3), &P(4), &P(5), &P(6), &P(7)};
      out = Trilinear(p, rst);
      return;
    }
    case kTetrahedronFamily: {
      const KxVector* p[8] = {&P(0), &P(1), &P(2), &P(2), &P(3), &P(3), &P(3), &P(3)};
      out = Trilinear(p, rst);
      return;
    }
    case kPentahedronFamily: {
      const KxVector* p[8] = {&P(0), &P(1), &P(2), &P(2), &P(3), &P(4), &P(5), &P(5)};
      out = Trilinear(p, rst);
      return;
    }
    case kNone:
      // Without a shape to map through, rst is taken as an offset in model units from the first
      // node.
      out = P(0) + rst;
      return;
  }
}

void KxDataFEMElements::GetNodeParametricCoordinates(int type, int localNode, KxVector& out)
{
  // Types without a shape get the list of length 0, so the check below turns down every local node
  // before the null pointer is read.
  const KxParametricList& list = kLists[FamilyOf(type)];
  if (localNode < 0 || localNode >= list.count) {
    out = KxVector();
    return;
  }
  out = KxVector(list.points[localNode].r, list.points[localNode].s, list.points[localNode].t);
}

void KxDataFEMElements::GetElementNodeParametricCoordinates(int element, int localNode,
                                                            KxVector& out) const
{
  GetNodeParametricCoordinates(GetElementType(element), localNode, out);
}

void KxDataFEMElements::GetShrunkElementPoint(int element, const KxVector& rst,
                                              const KxNodes& nodes, float shrink,
                                              KxVector& out) const
{
  KxVector q = rst * (1 - shrink);
  // A component still near a face after shrinking is drawn further in, so that the point does not
  // land on the face. With shrink 0 a component of 1 becomes 0.75; with shrink 0.1 it is 0.9 and
  // stays.
  if (q.x > 0.99f || q.x < -0.99f) q.x *= 0.75f;
  if (q.y > 0.99f || q.y < -0.99f) q.y *= 0.75f;
  if (q.z > 0.99f || q.z < -0.99f) q.z *= 0.75f;
  ParametricToGlobal(element, q, nodes, out);
}
