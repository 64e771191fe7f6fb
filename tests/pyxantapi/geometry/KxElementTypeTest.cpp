// The element-type table checked by its invariants rather than by a second copy, and
// the lookups built on it.
#include "KxElementType.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "KxArray.h"
#include "KxString.h"
#include "KxVector.h"

namespace {

// Looks for the node by value, so the order of the list doesn't matter. The scan stops at
// numNodes, as entries of the fixed array beyond it do not belong to the surface.
bool HasNode(const KxElementTypeSurface& s, int node)
{
  for (int k = 0; k < s.numNodes; k++)
    if (s.nodes[k] == node) return true;
  return false;
}

TEST(KxElementTypeTest, ListsAgreeWithTheCounts)
{
  for (const KxElementTypeInfo& t : KxElementTypeTable) {
    SCOPED_TRACE(KxString(t.name).ShortChar());
    // The position in the table has to equal the type code, which is what lets a type serve
    // directly as an index.
    EXPECT_EQ(&t - KxElementTypeTable, t.type);
    EXPECT_LE(t.numCornerNodes, t.numNodes);
    // Each list pointer is null exactly when its count is zero, so the loops below can follow the
    // pointers without a check of their own.
    EXPECT_EQ(t.numPolygons > 0, t.polygons != nullptr);
    EXPECT_EQ(t.numSurfaces > 0, t.surfaces != nullptr);
    EXPECT_EQ(t.numSurfaces > 0, t.cornerSurfaces != nullptr);
    EXPECT_EQ(t.numEdges > 0, t.edges != nullptr);
    int polygonTotal = 0;
    for (int p = 0; p < t.numPolygons; p++) {
      const KxElementTypePolygon& poly = t.polygons[p];
      EXPECT_GE(poly.numNodes, 1);
      EXPECT_LE(poly.numNodes, 8);
      polygonTotal += poly.numNodes;
      for (int k = 0; k < poly.numNodes; k++) EXPECT_LT(poly.nodes[k], t.numNodes);
      // Types without surfaces must carry the marker in each polygon. For the others the surface
      // number is asserted rather than expected, because the next step uses it as an index.
      if (t.numSurfaces == 0) {
        EXPECT_EQ(KX_ELEMENT_NO_SURFACE, poly.surface);
      } else {
        // A display polygon is a piece of its surface.
        ASSERT_LT(poly.surface, t.numSurfaces);
        for (int k = 0; k < poly.numNodes; k++)
          if (t.type != 6 || poly.nodes[k] != 8)  // the Quad_9 centre is in no surface list
            EXPECT_TRUE(HasNode(t.surfaces[poly.surface], poly.nodes[k])) << "polygon " << p;
      }
    }
    // For these types numPolygonNodes holds the summed sizes of the full surface lists instead of
    // the nodes in the display polygons. Type 11, for example, must give 48, the figure the lookup
    // test also expects.
    bool quadraticVolume =
        t.type == 8 || t.type == 10 || t.type == 11 || t.type == 13 || t.type == 20;
    EXPECT_EQ(quadraticVolume ? KxElementTypeGetNumSurfaceNodes(t.type) : polygonTotal,
              t.numPolygonNodes);
    // The full and the corner list of a surface share one index. The corner list may use only
    // nodes below numCornerNodes, and each must also occur in the full list.
    for (int s = 0; s < t.numSurfaces; s++) {
      const KxElementTypeSurface& full = t.surfaces[s];
      const KxElementTypeSurface& corner = t.cornerSurfaces[s];
      for (int k = 0; k < full.numNodes; k++) EXPECT_LT(full.nodes[k], t.numNodes);
      for (int k = 0; k < corner.numNodes; k++) {
        EXPECT_LT(corner.nodes[k], t.numCornerNodes);
        EXPECT_TRUE(HasNode(full, corner.nodes[k])) << "surface " << s;
      }
    }
    // Every edge of a type with surfaces runs along a corner surface.
    for (int e = 0; e < t.numEdges; e++) {
      int u = t.edges[e].first, v = t.edges[e].second;
      EXPECT_LT(u, t.numNodes);
      EXPECT_LT(v, t.numNodes);
      // Without surfaces there is no outline to search, so only the node range of the edge is
      // checked.
      if (t.numSurfaces == 0) continue;
      bool found = false;
      for (int s = 0; s < t.numSurfaces && !found; s++) {
        const KxElementTypeSurface& c = t.cornerSurfaces[s];
        for (int k = 0; k < c.numNodes; k++) {
          // The modulo closes the outline: with four nodes, k = 3 pairs the last node with the
          // first. Both directions count as a match, since an edge has no orientation.
          int a = c.nodes[k], b = c.nodes[(k + 1) % c.numNodes];
          if ((a == u && b == v) || (a == v && b == u)) found = true;
        }
      }
      EXPECT_TRUE(found) << "edge " << u << "-" << v;
    }
  }
}

// Reference corners of the volume types; mid-side nodes are placed halfway between the
// two corners next to them in a surface list.
std::vector<KxVector> ReferenceNodes(const KxElementTypeInfo& t)
{
  static const KxVector hex[8] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                  {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  static const KxVector tet[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  static const KxVector penta[6] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0},
                                    {0, 0, 1}, {1, 0, 1}, {0, 1, 1}};
  static const KxVector pyramid[5] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5f, 0.5f, 1}};
  // The shape is chosen by the corner count alone, so linear and quadratic variants share their
  // corners. Any count other than 8, 6 or 5 falls through to the tetrahedron.
  const KxVector* corners = t.numCornerNodes == 8   ? hex
                            : t.numCornerNodes == 6 ? penta
                            : t.numCornerNodes == 5 ? pyramid
                                                    : tet;
  // The value -99 marks a node that has no position yet; the outward test rejects anything still
  // at it.
  std::vector<KxVector> nodes(t.numNodes, KxVector(-99, -99, -99));
  for (int i = 0; i < t.numCornerNodes; i++) nodes[i] = corners[i];
  for (int s = 0; s < t.numSurfaces; s++) {
    const KxElementTypeSurface& f = t.surfaces[s];
    for (int k = 0; k < f.numNodes; k++) {
      // Neighbours wrap around the list, so the first entry has the last one as its predecessor.
      // Adding numNodes before the modulo keeps the index from going negative at k = 0.
      int prev = f.nodes[(k + f.numNodes - 1) % f.numNodes], next = f.nodes[(k + 1) % f.numNodes];
      // Only a non-corner node between two corners is placed. An edge shared by two surfaces gives
      // the same midpoint twice, so the surface order is irrelevant.
      if (f.nodes[k] >= t.numCornerNodes && prev < t.numCornerNodes && next < t.numCornerNodes)
        nodes[f.nodes[k]] = (nodes[prev] + nodes[next]) * 0.5f;
    }
  }
  return nodes;
}

// For each polygon an area vector is built from its winding and compared with the direction from
// the element centre to the polygon centre. A reversed node order flips the sign and fails.
TEST(KxElementTypeTest, VolumePolygonsFaceOutward)
{
  for (const KxElementTypeInfo& t : KxElementTypeTable) {
    if (!t.isVolume) continue;
    SCOPED_TRACE(KxString(t.name).ShortChar());
    std::vector<KxVector> nodes = ReferenceNodes(t);
    KxVector centre;
    for (int i = 0; i < t.numCornerNodes; i++) centre += nodes[i];
    // Averaging the corners gives a point inside these convex shapes, which the sign test depends
    // on.
    centre *= 1.0f / t.numCornerNodes;
    for (int p = 0; p < t.numPolygons; p++) {
      const KxElementTypePolygon& poly = t.polygons[p];
      KxVector normal, mid;
      for (int k = 0; k < poly.numNodes; k++) {
        const KxVector& a = nodes[poly.nodes[k]];
        const KxVector& b = nodes[poly.nodes[(k + 1) % poly.numNodes]];
        ASSERT_GT(a.x, -90.0f) << "node " << int(poly.nodes[k]) << " has no position";
        // Summing a x b around the closed outline gives twice the area vector wherever the origin
        // lies, and collinear mid-side nodes do no harm. The top of the unit cube yields (0, 0,
        // 2); its centre lies (0, 0, 0.5) from the cube's, so the dot product is 1.
        normal += a.Cross(b);
        mid += a;
      }
      mid *= 1.0f / poly.numNodes;
      EXPECT_GT(normal.Dot(mid - centre), 0.0f)
          << "polygon " << p << " of surface " << int(poly.surface);
    }
  }
}

TEST(KxElementTypeTest, Lookups)
{
  // Unmatched text gives 21 from the name lookup but 22 from the keyword lookup. Names are
  // case-sensitive, and a trailing blank is enough to spoil a keyword.
  struct NameCase {
    const char* text;
    int fromName;
    int fromKeyword;
  } cases[] = {
      {"Hexahedron_20", 11, 22}, {"hexahedron_20", 21, 22}, {"NULL", 22, 22},
      {"Unknown", 21, 22},       {"%THICKSHELL", 21, 15},   {"%UNKNOWN", 21, 21},
      {"%BEAMS", 21, 0},         {"%BEAMS ", 21, 22},       {"", 21, 22},
  };
  for (const NameCase& c : cases) {
    EXPECT_EQ(c.fromName, KxElementTypeFromName(KxString(c.text))) << c.text;
    EXPECT_EQ(c.fromKeyword, KxElementTypeFromKeyword(KxString(c.text))) << c.text;
  }
  // The round trip also proves that no two types share a name or a keyword, since the second would
  // come back as the first.
  for (int type = 0; type < KX_ELEMENT_TYPE_COUNT; type++) {
    EXPECT_EQ(type, KxElementTypeFromName(KxElementTypeGetName(type)));
    EXPECT_EQ(type, KxElementTypeFromKeyword(KxElementTypeGetKeyword(type)));
  }
  EXPECT_TRUE(KxElementTypeGetName(15) == u"Thick shell");

  EXPECT_EQ(48, KxElementTypeGetNumSurfaceNodes(11));
  EXPECT_EQ(0, KxElementTypeGetNumSurfaceNodes(18));
  EXPECT_EQ(6, KxElementTypeGetNumSurfaceNodes(3));
  EXPECT_EQ(8, KxElementTypeGetNumNodesOfSurface(13, 2));
  EXPECT_EQ(6, KxElementTypeGetNumNodesOfSurface(13, 0));

  KxIntArray starts;
  ASSERT_TRUE(KxElementTypeGetSurfaceNodeStarts(13, starts));
  // Each start is the sum of the surface sizes before it: 0, 6, 6 + 6 = 12, 12 + 8 = 20, 20 + 8 =
  // 28.
  EXPECT_TRUE(starts == KxIntArray(0, 6, 12, 20, 28));
  // A type that yields no starts must leave the caller's array as it was, here still holding its
  // single 5.
  KxIntArray untouched(5);
  EXPECT_FALSE(KxElementTypeGetSurfaceNodeStarts(0, untouched));
  EXPECT_TRUE(untouched == KxIntArray(5));
}

}  // namespace
