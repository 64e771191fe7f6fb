// Plain drawing aids of the part: the geometry without colours, its normals and the
// outline of the complement surface.
#include <GL/gl.h>

#include "KxDisplayNodes.h"
#include "KxDrawContext.h"
#include "KxFrameSetPartAttributes.h"
#include "KxMatrix4.h"
#include "KxNodes.h"
#include "KxPart.h"
#include "KxPartDrawSettings.h"
#include "KxPartIFS.h"
#include "KxVector.h"

namespace {

// Unpacks normal i from the packed array, three components to a normal, hence the offset 3 * i. A
// null array or an index outside it gives the zero vector, so callers need no check of their own.
KxVector kxpse_Normal(const KxNormals* normals, int i)
{
  KxVector v(0, 0, 0);
  if (normals && i >= 0 && i < normals->GetNumNormals())
    KxUnpackNormal(normals->GetData() + 3 * i, v);
  return v;
}

// The union of all flags is tested first, so a part with no flag set skips the lookup per polygon.
// A polygon beyond the end of the flag array counts as visible.
bool kxpse_Hidden(const KxPart& part, int p, unsigned char mask)
{
  const KxUbyteArray& flags = part.GetPolygonFlags();
  return part.GetPolygonFlagsUnion() && p < flags.GetCount() && (flags[p] & mask) != 0;
}

}  // namespace

// Sends positions only, with no normals or colours, so the surface takes whatever colour is
// current. Missing attributes do not stop the drawing; only attributes that say invisible do.
void KxPart::DrawPlainGeometry(KxDrawContext& dc)
{
  const KxFrameSetPartAttributes* attributes = GetAttributes();
  if (!m_pPartIFS || m_pPartIFS->GetNumPolygons() <= 0 || (attributes && !attributes->IsVisible()))
    return;
  KxMatrix4 matrix;
  const bool transform = GetTotalTransformation(matrix);
  if (transform) {
    float m[16];
    matrix.Get(m);
    glPushMatrix();
    glMultMatrixf(m);
  }
  // The draw context is told of the same matrix that was multiplied onto the GL stack. Both are
  // undone at the end, so the early returns must stay above this point.
  dc.SetPartTransform(transform ? &matrix : nullptr);
  dc.SetLighting(false);
  const KxVectorArray* coords = GetCurrentNodeCoordinates();
  const KxIntArray* connects = m_pPartIFS->GetConnects();
  if (coords && connects) {
    // The set of hidden polygons follows the fringe setting, so that this geometry matches the
    // surface drawn with or without fringe colours.
    const unsigned char mask = attributes && attributes->GetDrawFringeColors()
                                   ? KX_POLYGON_HIDE_MASK_FRINGES
                                   : KX_POLYGON_HIDE_MASK;
    for (int p = 0; p < m_pPartIFS->GetNumPolygons(); p++) {
      if (kxpse_Hidden(*this, p, mask)) continue;
      const int n = m_pPartIFS->GetPolygonNodeCount(p);
      if (n < 1) continue;
      const int start = m_pPartIFS->GetPolygonStart(p);
      // Each polygon gets its own run because the primitive depends on its node count: 1 gives a
      // point, 2 a line, 3 or more a filled polygon.
      glBegin(n == 1 ? GL_POINTS : n == 2 ? GL_LINES : GL_POLYGON);
      for (int j = 0; j < n; j++) {
        const int node = (*connects)[start + j];
        if (node >= 0 && node < coords->GetCount()) glVertex3fv(&(*coords)[node].x);
      }
      glEnd();
    }
  }
  if (transform) glPopMatrix();
  dc.SetPartTransform(nullptr);
}

void KxPart::DrawNormals(KxDrawContext& dc)
{
  const KxFrameSetPartAttributes* attributes = GetAttributes();
  KxDisplayNodes* nodes = GetCurrentDisplayNodes(nullptr);
  if (!m_pPartIFS || m_pPartIFS->GetNumPolygons() <= 0 || !nodes || !nodes->GetCoordinates() ||
      !m_pPartIFS->GetConnects())
    return;
  // Strokes are 3 percent of the model size, so a size of 200 gives 6 units for a unit normal. A
  // zero normal collapses the stroke to its start, leaving just the dot.
  const float length = 0.03f * dc.GetModelSize();
  dc.SetPointSize(2 * (attributes ? attributes->Display().pointSize : 1));
  dc.SetLighting(false);
  glColor3ub(255, 255, 255);
  const bool smooth = attributes && attributes->Display().smooth;
  const KxVectorArray& coords = *nodes->GetCoordinates();
  const KxIntArray& connects = *m_pPartIFS->GetConnects();
  // Draws one normal as a line with a dot at its tip, which shows the direction it points in.
  auto stroke = [&](const KxVector& from, const KxVector& direction) {
    const KxVector tip = from + direction * length;
    glBegin(GL_LINES);
    glVertex3fv(&from.x);
    glVertex3fv(&tip.x);
    glEnd();
    glBegin(GL_POINTS);
    glVertex3fv(&tip.x);
    glEnd();
  };
  for (int p = 0; p < m_pPartIFS->GetNumPolygons(); p++) {
    if (kxpse_Hidden(*this, p, KX_POLYGON_HIDE_MASK)) continue;
    const int n = m_pPartIFS->GetPolygonNodeCount(p);
    const int start = m_pPartIFS->GetPolygonStart(p);
    if (n < 1) continue;
    const KxVector polygonNormal = kxpse_Normal(nodes->GetPolygonNormals(), p);
    // Flat shading has one normal per polygon, drawn from the mean of its corners; for a quad that
    // is the corner sum times 0.25.
    if (!smooth) {
      KxVector centroid(0, 0, 0);
      for (int j = 0; j < n; j++) centroid = centroid + coords[connects[start + j]];
      stroke(centroid * (1.0f / float(n)), polygonNormal);
      continue;
    }
    const KxNormals* nodeNormals = nodes->GetNodeNormals();
    for (int j = 0; j < n; j++) {
      const int node = connects[start + j];
      // A node without a defined normal of its own falls back to the polygon's. The loop runs over
      // corners, so a node shared by several polygons is drawn once for each.
      const bool own =
          nodeNormals && node < nodeNormals->GetNumNormals() && !nodeNormals->IsUndefined(node);
      stroke(coords[node], own ? kxpse_Normal(nodeNormals, node) : polygonNormal);
    }
  }
}

void KxPart::DrawComplementOutline(KxDrawContext& dc, const KxViewSettings* settings)
{
  const KxFrameSetPartAttributes* attributes = GetAttributes();
  const KxVectorArray* coords = GetCurrentNodeCoordinates();
  if (!m_pComplementIFS || m_pComplementIFS->GetNumPolygons() <= 0 || !attributes || !coords ||
      !m_pComplementIFS->GetEdgeTypes() || !m_pComplementIFS->GetConnects())
    return;
  const KxPartDrawSettings view = KxGetPartDrawSettings(settings);
  const unsigned char* types = m_pComplementIFS->GetEdgeTypes();
  const KxIntArray& connects = *m_pComplementIFS->GetConnects();
  dc.SetLighting(false);
  dc.SetLineWidth(attributes->Display().lineWidth);
  dc.SetLineSmooth(view.smoothLines);
  dc.SetColor(attributes->Fringe().allUndefinedColor);
  // Skips node indices outside the coordinate array, so they are never read from it.
  auto vertex = [&](int node) {
    if (node >= 0 && node < coords->GetCount()) glVertex3fv(&(*coords)[node].x);
  };
  // Either each edge gets its own glBegin and glEnd, or one GL_LINES run stays open across all
  // polygons.
  const bool each = view.drawLinesOneAtATime;
  bool open = false;
  if (!each) {
    glBegin(GL_LINES);
    open = true;
  }
  for (int p = 0; p < m_pComplementIFS->GetNumPolygons(); p++) {
    const int n = m_pComplementIFS->GetPolygonNodeCount(p);
    const int start = m_pComplementIFS->GetPolygonStart(p);
    if (n == 1) {
      // A one-node polygon has no edge byte of its own: its own byte decides, never
      // another polygon's.
      if ((types[start] & 1) == 0) continue;
      // GL does not allow nested glBegin, so the shared line run is closed for the point and
      // reopened after it. That is why open stays true until the final glEnd.
      if (open) glEnd();
      glBegin(GL_POINTS);
      vertex(connects[start]);
      glEnd();
      if (!each) glBegin(GL_LINES);
      continue;
    }
    for (int k = 0; k < n; k++) {
      // Edge bytes run parallel to the connectivity: the byte at start + k belongs to the edge
      // leaving corner k, and bit 0 says whether it is drawn.
      if ((types[start + k] & 1) == 0) continue;
      if (each) glBegin(GL_LINES);
      vertex(connects[start + k]);
      // The modulo closes the polygon: with 4 nodes, k = 3 joins corner 3 to corner 0.
      vertex(connects[start + (k + 1) % n]);
      if (each) glEnd();
    }
  }
  if (open) glEnd();
}
