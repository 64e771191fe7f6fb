// Immediate-mode drawing of face sets: surfaces with smooth or flat normals, optional
// texture-coordinate generation, result colours through a colour legend, and the typed
// edges as mesh or outline lines. Face sets sorted by size draw one primitive run per
// size; larger polygons are one GL_POLYGON each. These members live with the render
// layer because they draw through the draw context.
#include <GL/gl.h>

#include "KxArray.h"
#include "KxColorLegend.h"
#include "KxDisplayNodes.h"
#include "KxDrawContext.h"
#include "KxIFS.h"
#include "KxNodes.h"
#include "KxPartIFS.h"
#include "KxRenderSettings.h"
#include "KxVector.h"

namespace {

// Polygons flagged with one of these bits are not drawn.
const unsigned char kPlainMask = 13;
// Bits 1, 4 and 8 hide a polygon in both kinds of drawing; bit 2 hides it only in coloured
// drawing, so a polygon flagged 2 alone still appears plain.
const unsigned char kColoredMask = 15;

const float kByteToFloat = 0.007874016f;  // 1 / 127

// Sends packed normals as bytes or, for drivers that show artefacts with those, as
// floats.
struct NormalSender {
  bool bytes;
  void operator()(const signed char* n) const
  {
    if (bytes)
      glNormal3bv(reinterpret_cast<const GLbyte*>(n));
    else
      glNormal3f(n[0] * kByteToFloat, n[1] * kByteToFloat, n[2] * kByteToFloat);
  }
};

// No colours: the plain drawing.
struct NoColors {
  // Same members as LegendColors, but empty, so the drawing templates below serve both cases
  // without testing for colours at run time.
  void Polygon(int) const {}
  void Vertex(int, int) const {}
};

// Colour codes per polygon, per node or per polygon corner, through the legend's texture
// or its plain colours. numValues < 0: the codes reach every item.
struct LegendColors {
  // The legend and the codes are borrowed, so both must outlive the drawing call.
  const KxColorLegend& legend;
  const unsigned short* values;
  int placement;
  int numValues;
  unsigned char alpha;

  // An item the codes do not reach is undefined (code 0).
  void Apply(int item) const
  {
    // With numValues 10, item 9 reads its code and item 10 gets code 0. A negative numValues drops
    // the upper test, so the array must then cover every item drawn.
    const bool reached = values && item >= 0 && (numValues < 0 || item < numValues);
    const unsigned short code = reached ? values[item] : (unsigned short)0;
    if (legend.GetTexturedFringes()) {
      float s, t;
      legend.GetCodeTexCoord(code, &s, &t);
      glTexCoord2f(s, t);
    } else {
      legend.ApplyCodeColor(code, alpha);
    }
  }
  void Polygon(int i) const
  {
    // Set once ahead of the vertices: GL keeps the current colour or texture coordinate for the
    // vertices that follow.
    if (placement == KX_IFS_VALUES_PER_POLYGON) Apply(i);
  }
  // corner: connectivity index of the vertex; node: its node index.
  void Vertex(int corner, int node) const
  {
    // Per corner, each polygon has codes of its own even at shared nodes: a triangle starting at
    // connectivity index 6 reads codes 6, 7 and 8.
    if (placement == KX_IFS_VALUES_PER_NODE)
      Apply(node);
    else if (placement == KX_IFS_VALUES_PER_CORNER)
      Apply(corner);
  }
};

// Everything one drawing call reads.
struct Painter {
  // Built anew for each drawing call and owning nothing: the arrays behind these pointers must
  // stay unchanged until the call returns.
  const KxIFS& ifs;
  KxDrawContext& dc;
  const KxVector* coordinates;
  const KxNormals* nodeNormals;
  const KxNormals* polygonNormals;
  NormalSender send;
  const unsigned char* flags;
  int numFlags;
  unsigned char mask;

  Painter(const KxIFS& f, KxDrawContext& c, const KxDisplayNodes& nodes, bool byteNormals,
          const KxUbyteArray* polygonFlags, unsigned char flagMask)
      : ifs(f),
        dc(c),
        coordinates(nodes.GetCoordinateData()),
        nodeNormals(nodes.GetNodeNormals()),
        polygonNormals(nodes.GetPolygonNormals()),
        send{byteNormals},
        flags(polygonFlags ? polygonFlags->GetData() : nullptr),
        numFlags(polygonFlags ? polygonFlags->GetCount() : 0),
        mask(flagMask)
  {
    // Normals computed for another face set or node array are not used.
    if (nodeNormals && nodeNormals->GetNumNormals() < nodes.GetNumNodes()) nodeNormals = nullptr;
    // A longer array is accepted, a shorter one is dropped whole. With neither kind of normals
    // left no glNormal is sent, and GL goes on using its current normal.
    if (polygonNormals && polygonNormals->GetNumNormals() < ifs.GetNumPolygons())
      polygonNormals = nullptr;
  }

  // Polygons past the end of a short flag array count as unflagged and are drawn.
  bool Skipped(int i) const { return flags && i < numFlags && (flags[i] & mask); }
  bool HasFlags() const { return flags != nullptr; }

  void PolygonNormal(int i) const
  {
    // Three signed bytes per normal, so polygon 5 starts at byte 15.
    if (polygonNormals) send(polygonNormals->GetData() + 3 * i);
  }
  // The node's normal, or the polygon's where the node has none (a crease corner).
  void SmoothNormal(int node, int i) const
  {
    if (nodeNormals && !nodeNormals->IsUndefined(node))
      send(nodeNormals->GetData() + 3 * node);
    else
      PolygonNormal(i);
  }

  // Sends one polygon's vertices and must run between glBegin and glEnd. Colour, normal and
  // texture coordinate come before each glVertex3fv, because that call takes over whatever values
  // are current.
  template <class Colors>
  void Surface(int i, bool smooth, bool texGen, const Colors& colors) const
  {
    const int start = ifs.GetPolygonStart(i);
    const int count = ifs.GetPolygonNodeCount(i);
    const int* nodes = ifs.GetPolygonNodes(i);
    colors.Polygon(i);
    // Flat shading needs one normal for the whole polygon; smooth shading picks one per vertex in
    // the loop.
    if (!smooth) PolygonNormal(i);
    for (int k = 0; k < count; k++) {
      const int node = nodes[k];
      colors.Vertex(start + k, node);
      if (smooth) SmoothNormal(node, i);
      if (texGen) dc.EmitTextureCoordinate(coordinates, node, nodeNormals, node, polygonNormals, i);
      // Reads three floats from x onwards, so x, y and z have to lie next to each other in
      // KxVector.
      glVertex3fv(&coordinates[node].x);
    }
  }

  // Vertices of point (1) or line (2) polygons first..last, without normals.
  template <class Colors>
  void Primitives(int first, int last, int size, const Colors& colors) const
  {
    glBegin(size == 1 ? GL_POINTS : GL_LINES);
    for (int i = first; i <= last; i++) {
      // The size test lets one pass pick just the points or just the lines out of a mixed range.
      if (ifs.GetPolygonNodeCount(i) != size || Skipped(i)) continue;
      const int start = ifs.GetPolygonStart(i);
      const int* nodes = ifs.GetPolygonNodes(i);
      colors.Polygon(i);
      for (int k = 0; k < size; k++) {
        colors.Vertex(start + k, nodes[k]);
        glVertex3fv(&coordinates[nodes[k]].x);
      }
    }
    glEnd();
  }

  template <class Colors>
  void Range(int first, int last, int kind, bool smooth, bool texGen, const Colors& colors) const
  {
    // An empty group arrives as last = first - 1, for example 0 and -1.
    if (first > last) return;
    if (kind == 1 || kind == 2) {
      Primitives(first, last, kind, colors);
      return;
    }
    // The whole range shares one glBegin, and GL cuts the vertex stream every three or four
    // vertices. One polygon of another size here would shift the corners of those after it.
    glBegin(kind == 3 ? GL_TRIANGLES : GL_QUADS);
    for (int i = first; i <= last; i++)
      if (!Skipped(i)) Surface(i, smooth, texGen, colors);
    glEnd();
  }

  // restoreTexture: plain drawing switches texturing off for points and lines and back
  // on; coloured drawing leaves it, since the legend texture carries the colours.
  template <class Colors>
  void Mixed(int first, int last, bool surfacesOnly, bool smooth, bool texGen, const Colors& colors,
             bool switchTexture) const
  {
    // Remembered for the end of the method. Only state 1 counts as on; any other value is put back
    // as off.
    const bool lighting = dc.GetSwitchState(KX_DS_LIGHTING) == 1;
    const bool texturing = dc.IsTexturing();
    bool points = false, lines = false;
    for (int i = first; i <= last; i++) {
      if (Skipped(i)) continue;
      const int count = ifs.GetPolygonNodeCount(i);
      if (count == 1) {
        // Only noted here and drawn in a second pass: lighting and texturing cannot be switched
        // between glBegin and glEnd, and this way they change once, not per polygon.
        points = true;
      } else if (count == 2) {
        lines = true;
      } else if (count >= 3) {
        // GL_POLYGON takes a single polygon per glBegin, so larger faces cannot share a run as
        // triangles and quads do. GL expects them to be convex.
        glBegin(GL_POLYGON);
        Surface(i, smooth, texGen, colors);
        glEnd();
      }
    }
    if (points || (lines && !surfacesOnly)) {
      dc.SetLighting(false);
      if (switchTexture) dc.SetTexturing(false);
      if (points) Primitives(first, last, 1, colors);
      if (lines && !surfacesOnly) Primitives(first, last, 2, colors);
    }
    dc.SetLighting(lighting);
    if (switchTexture) dc.SetTexturing(texturing);
  }

  template <class Colors>
  void Grouped(bool surfacesOnly, bool smooth, bool texGen, const Colors& colors,
               bool switchTexture) const
  {
    const int n = ifs.GetNumPolygons();
    // The check for coordinates covers both callers of Grouped, which do not make it themselves.
    if (n < 1 || !coordinates) return;
    const bool lighting = dc.GetSwitchState(KX_DS_LIGHTING) == 1;
    const bool texturing = dc.IsTexturing();
    auto plainLines = [&] {
      dc.SetLighting(false);
      if (switchTexture) dc.SetTexturing(false);
    };
    auto restore = [&] {
      dc.SetLighting(lighting);
      if (switchTexture) dc.SetTexturing(texturing);
    };
    // When all polygons share a size from 1 to 4, one run draws them and the group tables are not
    // needed. Other values, including a constant size of 5 or more, go on to the tables.
    const int size = ifs.GetConstNumPolygonNodes();
    if (size == 1 || size == 2) {
      if (size == 1 && surfacesOnly) return;
      plainLines();
      Range(0, n - 1, size, false, false, colors);
      restore();
      return;
    }
    if (size == 3 || size == 4) {
      Range(0, n - 1, size, smooth, texGen, colors);
      return;
    }
    int first[KX_IFS_NUM_SIZE_GROUPS], count[KX_IFS_NUM_SIZE_GROUPS];
    const KxIntArray* firsts = ifs.GetSizeGroupFirst();
    const KxIntArray* counts = ifs.GetSizeGroupCount();
    // Without a complete pair of tables nothing is known about the order of sizes, so Mixed looks
    // at the size of each polygon itself.
    if (!firsts || !counts || firsts->GetCount() != KX_IFS_NUM_SIZE_GROUPS ||
        counts->GetCount() != KX_IFS_NUM_SIZE_GROUPS) {
      Mixed(0, n - 1, surfacesOnly, smooth, texGen, colors, switchTexture);
      return;
    }
    // Groups 0 to 3 hold polygons of 1 to 4 nodes, group 4 the larger ones; a negative first marks
    // an absent group. With 10 triangles followed by 4 quads, first[2] = 0 and count[2] = 10 give
    // the range 0 to 9, and first[3] = 10 and count[3] = 4 give 10 to 13.
    for (int g = 0; g < KX_IFS_NUM_SIZE_GROUPS; g++) {
      first[g] = (*firsts)[g];
      count[g] = (*counts)[g];
    }
    if (first[0] >= 0) {
      plainLines();
      Range(first[0], first[0] + count[0] - 1, 1, false, false, colors);
    }
    if (first[1] >= 0 && !surfacesOnly) {
      plainLines();
      Range(first[1], first[1] + count[1] - 1, 2, false, false, colors);
    }
    // Surfaces follow and need the caller's lighting and texturing back, whether or not a point or
    // line group switched them off.
    restore();
    for (int g = 2; g <= 3; g++)
      if (first[g] >= 0) Range(first[g], first[g] + count[g] - 1, g + 1, smooth, texGen, colors);
    // Mixed saves and restores the state again on its own, so the order after restore matters: it
    // has to find the caller's settings.
    if (first[4] >= 0)
      Mixed(first[4], first[4] + count[4] - 1, surfacesOnly, smooth, texGen, colors, switchTexture);
  }
};

}  // namespace

void KxIFS::DrawGrouped(KxDrawContext& dc, const KxRenderSettings& settings,
                        const KxDisplayNodes& nodes, bool surfacesOnly, bool smooth, bool texGen,
                        const KxUbyteArray* polygonFlags) const
{
  // The final true allows texturing to be switched off for points and lines, as no colours travel
  // through a texture here.
  Painter(*this, dc, nodes, settings.GetByteNormals(), polygonFlags, kPlainMask)
      .Grouped(surfacesOnly, smooth, texGen, NoColors(), true);
}

void KxIFS::DrawRange(KxDrawContext& dc, const KxRenderSettings& settings,
                      const KxDisplayNodes& nodes, int first, int last, int kind, bool smooth,
                      bool texGen, const KxUbyteArray* polygonFlags) const
{
  // Range reads the coordinates unchecked, so the test is made here. Lighting and texturing are
  // left as they are, even for points and lines; the caller sets them.
  if (!nodes.GetCoordinateData()) return;
  Painter(*this, dc, nodes, settings.GetByteNormals(), polygonFlags, kPlainMask)
      .Range(first, last, kind, smooth, texGen, NoColors());
}

void KxIFS::DrawMixedRange(KxDrawContext& dc, const KxRenderSettings& settings,
                           const KxDisplayNodes& nodes, int first, int last, bool surfacesOnly,
                           bool smooth, bool texGen, const KxUbyteArray* polygonFlags) const
{
  // Unlike DrawRange, this switches lighting and texturing off for points and lines and puts them
  // back, since Mixed does so.
  if (!nodes.GetCoordinateData()) return;
  Painter(*this, dc, nodes, settings.GetByteNormals(), polygonFlags, kPlainMask)
      .Mixed(first, last, surfacesOnly, smooth, texGen, NoColors(), true);
}

void KxIFS::DrawColoredGrouped(KxDrawContext& dc, const KxRenderSettings& settings,
                               const KxDisplayNodes& nodes, const KxColorLegend& legend,
                               const unsigned short* values, int placement, bool surfacesOnly,
                               bool smooth, bool texGen, const KxUbyteArray* polygonFlags,
                               int numValues, unsigned char alpha) const
{
  // With a count, missing codes draw the undefined colour.
  if (!values && numValues < 0) return;
  // Texturing stays untouched (the final false), because switching it off would lose the colours
  // of points and lines when the legend works through its texture.
  Painter(*this, dc, nodes, settings.GetByteNormals(), polygonFlags, kColoredMask)
      .Grouped(surfacesOnly, smooth, texGen,
               LegendColors{legend, values, placement, numValues, alpha}, false);
}

void KxIFS::DrawColoredRange(KxDrawContext& dc, const KxRenderSettings& settings,
                             const KxDisplayNodes& nodes, const KxColorLegend& legend,
                             const unsigned short* values, int placement, int first, int last,
                             int kind, bool smooth, bool texGen, const KxUbyteArray* polygonFlags,
                             int numValues, unsigned char alpha) const
{
  // Null codes are accepted only together with a count of 0 or more; Apply then gives every item
  // code 0.
  if ((!values && numValues < 0) || !nodes.GetCoordinateData()) return;
  Painter(*this, dc, nodes, settings.GetByteNormals(), polygonFlags, kColoredMask)
      .Range(first, last, kind, smooth, texGen,
             LegendColors{legend, values, placement, numValues, alpha});
}

void KxIFS::DrawColoredMixedRange(KxDrawContext& dc, const KxRenderSettings& settings,
                                  const KxDisplayNodes& nodes, const KxColorLegend& legend,
                                  const unsigned short* values, int placement, int first, int last,
                                  bool surfacesOnly, bool smooth, bool texGen,
                                  const KxUbyteArray* polygonFlags, int numValues,
                                  unsigned char alpha) const
{
  // Lighting still goes off for points and lines here, so their legend colours are not shaded;
  // only the texture switch is left out.
  if ((!values && numValues < 0) || !nodes.GetCoordinateData()) return;
  Painter(*this, dc, nodes, settings.GetByteNormals(), polygonFlags, kColoredMask)
      .Mixed(first, last, surfacesOnly, smooth, texGen,
             LegendColors{legend, values, placement, numValues, alpha}, false);
}

void KxIFS::Draw(KxDrawContext& dc, const KxDisplayNodes& nodes, const short* texCoords,
                 bool texPerNode) const
{
  const int n = m_iNumPolygons;
  if (n < 1 || !nodes.GetCoordinateData()) return;
  // Normals go out as bytes, and without flags no polygon is skipped.
  const Painter painter(*this, dc, nodes, true, nullptr, 0);
  // Lighting stays on after the call; the earlier state is not restored.
  dc.SetLighting(true);
  auto vertices = [&](int i) {
    const int* polygon = GetPolygonNodes(i);
    // Two shorts per polygon, or per node further down. GL takes them as plain numbers without
    // scaling, so any scaling must come from the texture matrix.
    if (texCoords && !texPerNode) glTexCoord2s(texCoords[2 * i], texCoords[2 * i + 1]);
    for (int k = 0; k < GetPolygonNodeCount(i); k++) {
      const int node = polygon[k];
      painter.SmoothNormal(node, i);
      if (texCoords && texPerNode) glTexCoord2s(texCoords[2 * node], texCoords[2 * node + 1]);
      glVertex3fv(&painter.coordinates[node].x);
    }
  };
  // Equal triangles or quads share one glBegin; in all other cases each polygon opens its own,
  // with the primitive chosen by its node count.
  const int size = m_iConstNumPolygonNodes;
  if (size == 3 || size == 4) {
    glBegin(size == 3 ? GL_TRIANGLES : GL_QUADS);
    for (int i = 0; i < n; i++) vertices(i);
    glEnd();
    return;
  }
  for (int i = 0; i < n; i++) {
    const int count = GetPolygonNodeCount(i);
    // An empty polygon has no vertices to send and is passed over.
    if (count < 1) continue;
    glBegin(count == 1 ? GL_POINTS : (count == 2 ? GL_LINES : GL_POLYGON));
    vertices(i);
    glEnd();
  }
}

void KxPartIFS::Draw(KxDrawContext& dc, const KxDisplayNodes& nodes, const short* texCoords,
                     bool texPerNode) const
{
  if (m_pIFS) m_pIFS->Draw(dc, nodes, texCoords, texPerNode);
}

void KxPartIFS::DrawEdges(KxDrawContext& dc, const KxNodes& nodes, bool outlineOnly) const
{
  const KxVectorArray* coordinates = nodes.GetCoordinates();
  if (!coordinates || !m_paubEdgeTypes || !m_pIFS || m_pIFS->GetNumConnects() < 1) return;
  const KxVector* p = coordinates->GetData();
  const unsigned char* types = m_paubEdgeTypes->GetData();
  // One bit decides which edges are drawn: feature edges for the outline, element edges for the
  // full mesh.
  const unsigned char bit = outlineOnly ? KX_EDGE_FEATURE : KX_EDGE_ELEMENT;
  dc.SetLighting(false);
  // Equal depth must pass, or lines lying exactly on a surface would fail the test. This setting
  // and the lighting switch remain after the call.
  dc.SetDepthFunc(GL_LEQUAL);
  // Lifted towards the viewer so that lines on a surface are not hidden by it.
  KxVector offset;
  dc.ComputeDepthOffset(1.0f, &offset);
  glPushMatrix();
  glTranslatef(offset.x, offset.y, offset.z);
  glBegin(GL_LINES);
  for (int i = 0; i < m_pIFS->GetNumPolygons(); i++) {
    const int start = m_pIFS->GetPolygonStart(i);
    const int count = m_pIFS->GetPolygonNodeCount(i);
    const int* polygon = m_pIFS->GetPolygonNodes(i);
    // A line element is drawn whatever its edge types say. The loop below would also close it and
    // could draw it twice, from 0 to 1 and back from 1 to 0.
    if (count == 2) {
      glVertex3fv(&p[polygon[0]].x);
      glVertex3fv(&p[polygon[1]].x);
      continue;
    }
    for (int k = 0; k < count; k++) {
      // Edge types follow the connectivity: entry start + k belongs to the edge leaving corner k.
      // In a quad, k = 3 joins corner 3 to corner 0. An edge shared by two polygons is drawn twice
      // when both carry the bit.
      if (!(types[start + k] & bit)) continue;
      glVertex3fv(&p[polygon[k]].x);
      glVertex3fv(&p[polygon[k + 1 < count ? k + 1 : 0]].x);
    }
  }
  glEnd();
  glPopMatrix();
}
