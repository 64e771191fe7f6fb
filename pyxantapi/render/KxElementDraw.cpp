/*
 * Turns polygons, whole elements and beam segments into OpenGL immediate-mode vertices, so a GL
 * context must be current. A colour code is applied as vertex state just before the vertex it
 * belongs to; without a legend or codes the current colour stands. For an element, the type table
 * gives polygons or edges in local node numbers, and the node map turns these into coordinate
 * indices. Only the element path changes the lighting switch, and it puts the switch back at the
 * end.
 */
#include "KxElementDraw.h"

#include <GL/gl.h>

#include "KxColorLegend.h"
#include "KxDrawContext.h"
#include "KxElementType.h"
#include "KxGeometryMath.h"
#include "KxVector.h"

void KxApplyColorIndex(const KxColorLegend* legend, unsigned short code, unsigned char alpha)
{
  if (!legend) return;
  // With textured fringes the code becomes a texture coordinate and alpha is not used.
  if (legend->GetTexturedFringes()) {
    float s = 0.0f, t = 0.0f;
    legend->GetCodeTexCoord(code, &s, &t);
    glTexCoord2f(s, t);
  } else {
    legend->ApplyCodeColor(code, alpha);
  }
}

namespace {

// Counts of five or more become one GL_POLYGON, so a glBegin/glEnd pair holds exactly one polygon.
GLenum ElementDrawPrimitive(int count)
{
  switch (count) {
    case 1:
      return GL_POINTS;
    case 2:
      return GL_LINES;
    case 3:
      return GL_TRIANGLES;
    case 4:
      return GL_QUADS;
    default:
      return GL_POLYGON;
  }
}

void ElementDrawVertex(const KxVector& p)
{
  glVertex3f(p.x, p.y, p.z);
}

}  // namespace

void KxDrawPolygon(const KxVector* coordinates, const int* nodes, int count, bool normal,
                   const unsigned short* codes, const KxColorLegend* legend, bool codesByPosition,
                   bool filled)
{
  if (count <= 0 || !coordinates || !nodes) return;
  if (filled) {
    // One or two nodes span no plane, so they get no normal; an outline gets none either.
    if (normal && count > 2) {
      KxVector n;
      KxComputePolygonNormal(nodes, count, coordinates, n);
      glNormal3f(n.x, n.y, n.z);
    }
    glBegin(ElementDrawPrimitive(count));
  } else {
    glBegin(GL_LINE_LOOP);
  }
  for (int i = 0; i < count; i++) {
    // With nodes {7, 4, 9} and i = 1, the code is codes[1] by position and codes[4] by node.
    if (legend && codes) KxApplyColorIndex(legend, codes[codesByPosition ? i : nodes[i]], 255);
    ElementDrawVertex(coordinates[nodes[i]]);
  }
  glEnd();
}

void KxDrawElement(KxDrawContext* dc, const KxVector* coordinates, const int* nodeMap, int type,
                   bool normal, bool faces, int colorMode, const unsigned short* codes,
                   const KxColorLegend* legend)
{
  if (!dc || !coordinates || !nodeMap || type < 0 || type >= KX_ELEMENT_TYPE_COUNT) return;
  const KxElementTypeInfo& info = KxElementTypeTable[type];
  // Mode 5 reads the element-face nodes at running offsets of the faces in table order.
  int surfaceStart[256] = {};
  if (colorMode == KX_ELEMENT_COLOR_FACE_NODE) {
    if (info.numSurfaces == 0 || !info.surfaces) {
      // A type without a face table has no offsets to read, so it is drawn in the current colour.
      colorMode = KX_ELEMENT_COLOR_NONE;
    } else {
      int offset = 0;
      for (int s = 0; s < info.numSurfaces; s++) {
        surfaceStart[s] = offset;
        offset += info.surfaces[s].numNodes;
      }
    }
  }
  const bool colors = legend && codes && colorMode != KX_ELEMENT_COLOR_NONE;
  // Read before the loops below switch lighting, so that the last line can restore it.
  const bool lighting = dc->GetSwitchState(KX_DS_LIGHTING) == 1;
  // The code of local node `local` (at `position` of a polygon on element face `surface`).
  auto codeOf = [&](int local, int surface) -> unsigned short {
    switch (colorMode) {
      case KX_ELEMENT_COLOR_NODE:
        return codes[nodeMap[local]];
      case KX_ELEMENT_COLOR_ELEMENT:
        return codes[0];
      case KX_ELEMENT_COLOR_ELEMENT_NODE:
        return codes[local];
      case KX_ELEMENT_COLOR_FACE:
        return surface == KX_ELEMENT_NO_SURFACE ? 0 : codes[surface];
      case KX_ELEMENT_COLOR_FACE_NODE: {
        if (surface == KX_ELEMENT_NO_SURFACE || surface >= info.numSurfaces) return 0;
        const KxElementTypeSurface& s = info.surfaces[surface];
        // A node shared by several faces has a code in each, so it is looked up in the node list
        // of the polygon's own face. A node not in that list gets code 0.
        for (int k = 0; k < s.numNodes; k++)
          if (s.nodes[k] == local) return codes[surfaceStart[surface] + k];
        return 0;
      }
      default:
        return 0;
    }
  };
  if (faces) {
    // Bounds a table polygon to eight nodes.
    int polygonNodes[8];
    for (int p = 0; p < info.numPolygons && info.polygons; p++) {
      const KxElementTypePolygon& polygon = info.polygons[p];
      const int count = polygon.numNodes;
      for (int k = 0; k < count; k++) polygonNodes[k] = nodeMap[polygon.nodes[k]];
      // Points and lines are drawn unlit. The switch has to be set here because GL state of this
      // kind cannot change between glBegin and glEnd.
      dc->SetLighting(count >= 3 ? lighting : false);
      if (normal && count >= 3) {
        KxVector n;
        KxComputePolygonNormal(polygonNodes, count, coordinates, n);
        glNormal3f(n.x, n.y, n.z);
      }
      glBegin(ElementDrawPrimitive(count));
      for (int k = 0; k < count; k++) {
        if (colors) KxApplyColorIndex(legend, codeOf(polygon.nodes[k], polygon.surface), 255);
        ElementDrawVertex(coordinates[polygonNodes[k]]);
      }
      glEnd();
    }
  } else {
    dc->SetLighting(false);
    glBegin(GL_LINES);
    // One colour serves all edges, since it stays current until changed. The two face modes set no
    // colour here, as an edge belongs to no single face.
    if (colors && colorMode == KX_ELEMENT_COLOR_ELEMENT) KxApplyColorIndex(legend, codes[0], 255);
    const bool perNode =
        colorMode == KX_ELEMENT_COLOR_NODE || colorMode == KX_ELEMENT_COLOR_ELEMENT_NODE;
    for (int e = 0; e < info.numEdges && info.edges; e++) {
      for (int local : {int(info.edges[e].first), int(info.edges[e].second)}) {
        if (colors && perNode) KxApplyColorIndex(legend, codeOf(local, KX_ELEMENT_NO_SURFACE), 255);
        ElementDrawVertex(coordinates[nodeMap[local]]);
      }
    }
    glEnd();
  }
  dc->SetLighting(lighting);
}

void KxDrawBeamSegment(const KxVector* p, const KxColorLegend* legend, unsigned short startCode,
                       unsigned short endCode)
{
  if (!p) return;
  // Two end caps, then four sides. Corners run 0, 1, 3, 2 around a section, and corner k + 4 lies
  // opposite corner k. All six faces are wound alike, which keeps their normals consistent.
  static const int kFaces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                                   {2, 3, 7, 6}, {0, 2, 6, 4}, {3, 1, 5, 7}};
  glBegin(GL_QUADS);
  for (const auto& face : kFaces) {
    KxVector n;
    // A collapsed face, such as one of a zero-length segment, has no normal of its own and gets a
    // fixed one.
    if (!KxComputeTriangleNormalPoints(p[face[0]], p[face[1]], p[face[2]], n, true))
      n = KxVector(0.0f, 0.0f, 1.0f);
    glNormal3f(n.x, n.y, n.z);
    // Starts at -1 so each face sets its colour at its first corner. Face {0, 4, 5, 1} applies
    // start, end, nothing, then start again.
    int current = -1;
    for (int corner : face) {
      const int section = corner < 4 ? 0 : 1;
      if (legend && section != current) {
        KxApplyColorIndex(legend, section == 0 ? startCode : endCode, 255);
        current = section;
      }
      ElementDrawVertex(p[corner]);
    }
  }
  glEnd();
}
