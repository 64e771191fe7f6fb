// Drawing the highlighted items of a part for its highlight pass: nodes as points or
// small spheres, polygons filled, elements face by face, polygon nodes as the edge to
// the next node, and labels of free points.
#include <GL/gl.h>

#include "KxDataFEMElements.h"
#include "KxDataFEMPart.h"
#include "KxDisplayNodes.h"
#include "KxDrawContext.h"
#include "KxElementDraw.h"
#include "KxNodes.h"
#include "KxPart.h"
#include "KxPartDrawSettings.h"
#include "KxPartIFS.h"
#include "KxPartLines_p.h"
#include "KxRenderSettings.h"
#include "KxString.h"
#include "KxViewRelativeSize.h"

// Draws lists of indices or points in OpenGL immediate mode, at the positions
// GetCurrentDisplayNodes returns, so highlights lie on the shape currently displayed. The lists
// come in as arguments, and indices outside the part are skipped instead of ending the pass. No
// colour is set in these methods; nodes and polygon edges choose their own lighting and size or
// width and do not restore them, while filled polygons use whatever lighting is current. Labels
// differ from the rest: they are queued on the draw context and need no display nodes.
void KxPart::DrawHighlightedNodes(KxDrawContext& dc, const KxIntArray& nodes, bool asSpheres)
{
  const KxDisplayNodes* display = GetCurrentDisplayNodes(nullptr);
  if (!display || !display->GetCoordinateData()) return;
  const KxVector* xyz = display->GetCoordinateData();
  const int numNodes = display->GetNumNodes();
  if (asSpheres) {
    dc.SetLighting(true);
    dc.SetSmoothShading(false);
    for (int i = 0; i < nodes.GetCount(); i++)
      if (nodes[i] >= 0 && nodes[i] < numNodes)
        KxDrawMarkerSphere(&dc, xyz[nodes[i]], 0.005f, 6, false);
    return;
  }
  dc.SetLighting(false);
  dc.SetPointSize(4);
  glBegin(GL_POINTS);
  for (int i = 0; i < nodes.GetCount(); i++)
    if (nodes[i] >= 0 && nodes[i] < numNodes) KxPartLinesVertex(xyz[nodes[i]]);
  glEnd();
}

// Sends one normal per polygon, so faces are shaded flat. A polygon beyond the normal array, or
// any polygon when there is none, is drawn with the normal that was current before.
void KxPart::DrawHighlightedPolygons(const KxIntArray& polygons, const KxRenderSettings* settings)
{
  const KxDisplayNodes* display = GetCurrentDisplayNodes(nullptr);
  if (!display || !display->GetCoordinateData() || !m_pPartIFS) return;
  const KxVector* xyz = display->GetCoordinateData();
  const int numNodes = display->GetNumNodes();
  const KxNormals* normals = display->GetPolygonNormals();
  const signed char* packed = normals ? normals->GetData() : nullptr;
  const int numNormals = normals ? normals->GetNumNormals() : 0;
  // Without render settings the normals go out as bytes.
  const bool bytes = settings ? settings->GetByteNormals() : true;
  for (int i = 0; i < polygons.GetCount(); i++) {
    const int p = polygons[i];
    if (p < 0 || p >= m_pPartIFS->GetNumPolygons()) continue;
    if (packed && p < numNormals) {
      // Normals are packed as three signed bytes per polygon, so polygon 5 starts at byte 15. The
      // float branch below scales them to the range GL expects: 127 becomes 1.0 and -64 about
      // -0.504.
      const signed char* n = packed + 3 * p;
      if (bytes)
        glNormal3bv(reinterpret_cast<const GLbyte*>(n));
      else
        glNormal3f(n[0] / 127.0f, n[1] / 127.0f, n[2] / 127.0f);
    }
    const int count = m_pPartIFS->GetPolygonNodeCount(p);
    const int* nodes = m_pPartIFS->GetPolygonNodes(p);
    if (!nodes || count <= 0) continue;
    // The node count picks the primitive: one node a point, two a line, more a filled polygon. A
    // bad node index is left out of the loop below, so a quadrilateral with one such node is drawn
    // as a triangle.
    glBegin(count == 1 ? GL_POINTS : (count == 2 ? GL_LINES : GL_POLYGON));
    for (int k = 0; k < count; k++)
      if (nodes[k] >= 0 && nodes[k] < numNodes) KxPartLinesVertex(xyz[nodes[k]]);
    glEnd();
  }
}

void KxPart::DrawHighlightedElements(KxDrawContext& dc, const KxIntArray& elements)
{
  const KxDataFEMElements* fem = m_pFEMPart ? m_pFEMPart->GetElements() : nullptr;
  const KxDisplayNodes* display = GetCurrentDisplayNodes(nullptr);
  if (!fem || !display || !display->GetCoordinateData()) return;
  const int numNodes = display->GetNumNodes();
  for (int i = 0; i < elements.GetCount(); i++) {
    const int e = elements[i];
    if (e < 0 || e >= fem->GetNumElements()) continue;
    const int n = fem->GetNumElementNodes(e);
    const int* nodes = fem->GetElementNodes(e);
    bool valid = n > 0;
    // KxDrawElement gets the coordinate array without its length, so every node index is checked
    // beforehand and one bad index drops the whole element.
    for (int k = 0; k < n && valid; k++) valid = nodes[k] >= 0 && nodes[k] < numNodes;
    if (!valid) continue;
    KxDrawElement(&dc, display->GetCoordinateData(), nodes, fem->GetElementType(e), true, true,
                  KX_ELEMENT_COLOR_NONE, nullptr, nullptr);
  }
}

// The two arrays are parallel: positions[i] indexes the surface's connect array, and polygons[i]
// names the polygon that position belongs to.
void KxPart::DrawHighlightedPolygonNodes(KxDrawContext& dc, const KxIntArray& positions,
                                         const KxIntArray& polygons)
{
  const KxDisplayNodes* display = GetCurrentDisplayNodes(nullptr);
  if (!display || !display->GetCoordinateData() || !m_pPartIFS) return;
  const KxIntArray* connects = m_pPartIFS->GetConnects();
  if (!connects) return;
  const KxVector* xyz = display->GetCoordinateData();
  const int numNodes = display->GetNumNodes();
  // Lighting and line width are set before glBegin, because GL does not accept such state changes
  // until glEnd.
  dc.SetLighting(false);
  dc.SetLineWidth(4);
  glBegin(GL_LINES);
  // Entries without a partner in the other array are ignored.
  const int count =
      positions.GetCount() < polygons.GetCount() ? positions.GetCount() : polygons.GetCount();
  for (int i = 0; i < count; i++) {
    const int c = positions[i], p = polygons[i];
    if (p < 0 || p >= m_pPartIFS->GetNumPolygons()) continue;
    const int start = m_pPartIFS->GetPolygonStart(p);
    const int n = m_pPartIFS->GetPolygonNodeCount(p);
    // The position must lie in the polygon's own run of the connect array. With start 12 and 4
    // nodes, 12 to 15 are accepted; 13 is joined to 14, and 15 to 12.
    if (c < start || c >= start + n || start + n > connects->GetCount()) continue;
    // The last node of a polygon connects back to its first.
    const int next = c + 1 < start + n ? c + 1 : start;
    const int a = (*connects)[c], b = (*connects)[next];
    // Both ends are checked before either is sent. GL_LINES takes vertices in twos, so a lone
    // vertex would pair up wrongly with all edges that follow.
    if (a < 0 || a >= numNodes || b < 0 || b >= numNodes) continue;
    KxPartLinesVertex(xyz[a]);
    KxPartLinesVertex(xyz[b]);
  }
  glEnd();
}

void KxPart::DrawHighlightCoordinateLabels(KxDrawContext& dc, int, const KxString& prefix,
                                           const KxVectorArray& points,
                                           const KxViewSettings* settings)
{
  KxVector lift;
  // The offset is worked out once and shared by all labels of the call.
  dc.ComputeDepthOffset(KxGetPartDrawSettings(settings).vectorAndLabelFactor, &lift);
  for (int i = 0; i < points.GetCount(); i++) {
    const KxVector& p = points[i];
    // The text shows the point's own coordinates, while the label is placed at the lifted
    // position. %g keeps six significant digits, so 1234567 reads 1.23457e+06.
    const KxString text =
        prefix + KxString::Formatted("<%g %g %g>", double(p.x), double(p.y), double(p.z));
    dc.QueueLabelAt(text, p + lift, nullptr);
  }
}
