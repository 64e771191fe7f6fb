// The passes that draw a part without filled polygons: wireframe (mesh or outline edges)
// and points, each in one colour or coloured by the fringe result, the edge passes on top
// of the surfaces (mesh, outline, undeformed mesh, part highlight) and highlight fading.
#include <GL/gl.h>

#include "KxColorLegend.h"
#include "KxDataResults.h"
#include "KxDisplayNodes.h"
#include "KxDrawContext.h"
#include "KxElementDraw.h"
#include "KxFrameSetPartAttributes.h"
#include "KxMaterial.h"
#include "KxMath.h"
#include "KxPart.h"
#include "KxPartIFS.h"
#include "KxPartLOD.h"
#include "KxPartLines_p.h"
#include "KxPartResults.h"
#include "KxPartScalarResult.h"
#include "KxPartDrawSettings.h"
#include "KxScalarSettings.h"

// Draws a part's edges and nodes with immediate-mode OpenGL. The edge passes choose a face set and
// node coordinates, set the line state, fill a kxpl_EdgeWalk and hand it to kxpl_Walk, which
// decides what segments and points are emitted; the passes differ mainly in masks and in whether
// the vertex callback also emits a colour. The point passes loop over the nodes directly.
// BeginHighlightFade runs before vertices are emitted, and its transparency must be switched off
// again afterwards. DrawHighlight (in modes 2 and 3) and DrawUndeformedMesh are thin callers of
// DrawEdges with their own colour and width.
const KxFrameSetPartAttributes& KxPartLinesAttributes(const KxPart& part)
{
  // One static record serves every part without attributes, so the returned reference outlives the
  // call; a plain local would dangle.
  static const KxFrameSetPartAttributes defaults;
  const KxFrameSetPartAttributes* attributes = part.GetAttributes();
  return attributes ? *attributes : defaults;
}

const unsigned short* KxPartLinesNodeCodes(const KxPartScalarResult* result, int* count)
{
  *count = 0;
  // The codes come from one of two arrays with separate counts. Comparing the pointers below tells
  // which one was returned, so the count always belongs to the same array as the codes.
  const unsigned short* codes = KxPartScalarResult::GetNodeColorIndices(result);
  if (!codes) return nullptr;
  *count = codes == KxPartScalarResult::GetResultColorIndices(result)
               ? result->GetNumResultColorIndices()
               : result->GetNumNodeAverageColorIndices();
  return codes;
}

void KxPartLinesEmitCode(const KxColorLegend* legend, const unsigned short* codes, int count,
                         int index)
{
  if (!legend) return;
  // An index past the codes (codes left from an older face set) is undefined.
  const unsigned short code = codes && index >= 0 && index < count ? codes[index] : 0;
  KxApplyColorIndex(legend, code, 255);
}

void KxPartLinesVertex(const KxVector& v)
{
  glVertex3f(v.x, v.y, v.z);
}

namespace {

// A walk over polygon edges: segments whose edge byte has a bit of the mask, one-node
// polygons as points. A one-node polygon is always drawn as its point: it has no edge
// byte of its own, and testing the byte before it would read another polygon's edge.
struct kxpl_EdgeWalk {
  // The walk only borrows its pointers: face set, coordinates and flags must stay unchanged until
  // kxpl_Walk returns. numNodes must match xyz, since node indices are checked against it and
  // nothing else.
  const KxPartIFS* ifs = nullptr;
  const KxVector* xyz = nullptr;
  int numNodes = 0;
  const unsigned char* flags = nullptr;  // null: no polygon is hidden
  int numFlags = 0;
  unsigned char hideMask = 0;
  unsigned char edgeMask = 0;
  int minNodes = 1;             // smaller polygons are passed over
  // Without this, a two-node polygon takes the general path, where each of its two edge bytes can
  // draw the same segment, so it appears not at all, once or twice depending on the bytes.
  bool twoNodeAnyType = false;  // a two-node polygon draws its segment whatever its types
  bool oneAtATime = false;
};

// vertex(node) emits colour (if any) and the vertex of a node.
template <typename Vertex>
void kxpl_Walk(const kxpl_EdgeWalk& w, Vertex vertex)
{
  // Edge bytes run parallel to the connects: the byte at pos + k belongs to the edge from corner k
  // to the next corner, and the polygon's last byte to the edge that closes it back to corner 0.
  const unsigned char* types = w.ifs->GetEdgeTypes();
  const KxIntArray* connectArray = w.ifs->GetConnects();
  if (!types || !connectArray) return;
  const int* connects = connectArray->GetData();
  const int numConnects = connectArray->GetCount();
  const int numPolygons = w.ifs->GetNumPolygons();
  bool open = false;  // a shared GL_LINES run is open
  auto valid = [&](int node) { return node >= 0 && node < w.numNodes; };
  auto segment = [&](int a, int b) {
    // Both ends are checked before anything is emitted. Dropping just one vertex would shift the
    // pairing of every later vertex in a shared GL_LINES run.
    if (!valid(a) || !valid(b)) return;
    if (w.oneAtATime) {
      glBegin(GL_LINES);
    } else if (!open) {
      glBegin(GL_LINES);
      open = true;
    }
    vertex(a);
    vertex(b);
    if (w.oneAtATime) glEnd();
  };
  auto point = [&](int a) {
    if (!valid(a)) return;
    // GL allows no second glBegin inside an open run, so the line run is closed around the point.
    // open stays true, which is why the run has to be started again afterwards.
    if (open) glEnd();
    glBegin(GL_POINTS);
    vertex(a);
    glEnd();
    if (open && !w.oneAtATime) glBegin(GL_LINES);
  };
  int pos = 0;
  for (int p = 0; p < numPolygons; p++) {
    const int n = w.ifs->GetPolygonNodeCount(p);
    // Polygon starts are found only by adding up node counts, so an empty polygon, or one that
    // reaches past the connects, ends the whole walk.
    if (n <= 0 || pos + n > numConnects) break;
    // Polygons past the end of the flags count as visible.
    const bool hidden = w.flags && p < w.numFlags && (w.flags[p] & w.hideMask) != 0;
    if (!hidden && n >= w.minNodes) {
      const int* c = connects + pos;
      if (n == 1) {
        point(c[0]);
      } else if (n == 2 && w.twoNodeAnyType) {
        segment(c[0], c[1]);
      } else {
        // For corners 4, 7, 9 at pos 6 with the mask bit set in bytes 6 and 8 only, this draws 4-7
        // here and 9-4 below, and leaves out 7-9.
        for (int k = 0; k + 1 < n; k++)
          if (types[pos + k] & w.edgeMask) segment(c[k], c[k + 1]);
        if (types[pos + n - 1] & w.edgeMask) segment(c[n - 1], c[0]);
      }
    }
    // Hidden and too small polygons advance the position too; otherwise the next polygon would
    // read their connects and edge bytes.
    pos += n;
  }
  if (open) glEnd();
}

void kxpl_Translate(const KxVector& v)
{
  glTranslatef(v.x, v.y, v.z);
}

// The face set and nodes of level lod (0: the part itself, with the undeformed nodes
// when asked); false when the level or its geometry is missing.
bool kxpl_Geometry(const KxPart& part, int lod, bool undeformed, KxPartIFS** ifs,
                   KxDisplayNodes** nodes)
{
  // undeformed takes precedence over lod: a request for the undeformed nodes of level 2 still gets
  // the part's own geometry.
  if (lod == 0 || undeformed) {
    *ifs = part.GetPartIFS();
    *nodes = undeformed ? part.GetDisplayNodes() : part.GetCurrentDisplayNodes(nullptr);
  } else {
    // Level numbers start at 1 but are stored from 0. With three levels, lod 3 reads entry 2 and
    // lod 4 is refused.
    if (lod < 0 || lod > part.GetNumLODParts()) return false;
    const KxPartLOD* level = part.GetLODPart(lod - 1);
    if (!level) return false;
    *ifs = level->GetPartIFS();
    *nodes = level->GetDisplayNodes();
  }
  // Only the nodes are vouched for; *ifs can still be null when this returns true. The wireframe
  // passes test it themselves, while DrawPoints can do without a face set.
  return *nodes && (*nodes)->GetCoordinateData();
}

// Starts a wireframe walk: fade or unlit, the part's line width and the view's smoothing.
kxpl_EdgeWalk kxpl_BeginWireframe(KxPart& part, KxDrawContext& dc, const KxViewSettings* settings,
                                  const KxPartIFS* ifs, const KxDisplayNodes* nodes,
                                  const KxUbyteArray* flags, unsigned char hideMask, bool outline)
{
  const KxPartDrawSettings options = KxGetPartDrawSettings(settings);
  // The caller has to finish with EndHighlightFade once its walk is done.
  part.BeginHighlightFade(dc);
  dc.SetLineWidth(KxPartLinesAttributes(part).Display().lineWidth);
  dc.SetLineSmooth(options.smoothLines);
  kxpl_EdgeWalk w;
  w.ifs = ifs;
  w.xyz = nodes->GetCoordinateData();
  w.numNodes = nodes->GetNumNodes();
  if (flags) {
    w.flags = flags->GetData();
    w.numFlags = flags->GetCount();
  }
  w.hideMask = hideMask;
  w.edgeMask = outline ? KX_EDGE_FEATURE : KX_EDGE_ELEMENT;
  w.oneAtATime = options.drawLinesOneAtATime;
  return w;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Highlight fading

bool KxPart::IsFadedByHighlight(const KxDrawContext& dc) const
{
  // Mode 0 switches highlighting off and mode 1 never fades. In modes 2 and 3 a part fades when it
  // is not highlighted itself, neither by its own flag nor by its attributes, while the context
  // reports a highlight and allows faded drawing.
  const int mode = KxGetPartFrameSetValues(GetFrameSet()).partHighlightMode;
  const bool highlighted =
      mode != 0 && (m_bHighlighted || KxPartLinesAttributes(*this).Display().highlight);
  return (mode == 2 || mode == 3) && !highlighted && dc.GetAllowFadedDrawing() &&
         dc.GetHighlightPresent();
}

void KxPart::BeginHighlightFade(KxDrawContext& dc)
{
  // An unfaded part is drawn unlit, so lines and points show the current colour set by the caller
  // or by the vertex callback.
  if (!IsFadedByHighlight(dc)) {
    dc.SetLighting(false);
    return;
  }
  const KxFrameSetPartAttributes& a = KxPartLinesAttributes(*this);
  float rgb[3];
  if (a.GetDrawFringeColors()) {
    for (int i = 0; i < 3; i++) rgb[i] = float(a.Fringe().allUndefinedColor[i]) / 255.0f;
  } else {
    for (int i = 0; i < 3; i++) rgb[i] = a.GetFrontDiffuse()[i];
  }
  dc.SetLighting(true);
  dc.SetTransparency(true);
  // Faded parts are lit evenly from the front.
  KxVector direction;
  dc.GetViewDirection(&direction);
  // The vertices emitted here carry no normals of their own, so this one current normal, pointing
  // against the view direction, holds for all of them.
  glNormal3f(-direction.x, -direction.y, -direction.z);
  KxMaterial material;
  for (int i = 0; i < 3; i++) {
    material.frontAmbient[i] = material.frontDiffuse[i] = rgb[i];
    material.frontSpecular[i] = 0.4f;
    material.frontEmission[i] = 0.0f;
  }
  // The fourth component is alpha: with transparency on, the faded part is blended at 0.4 opacity.
  material.frontAmbient[3] = material.frontDiffuse[3] = 0.4f;
  material.frontSpecular[3] = material.frontEmission[3] = 0.4f;
  material.frontShininess = 10;
  // Colour tracking has to be off before the material is applied, or later colour calls would
  // replace the faded colour.
  dc.SetColorMaterial(false);
  material.Apply();
}

void KxPart::EndHighlightFade(KxDrawContext& dc)
{
  // The condition is evaluated again rather than remembered, so mode, highlight flags and context
  // must not change between BeginHighlightFade and this call, or transparency would stay on.
  if (IsFadedByHighlight(dc)) dc.SetTransparency(false);
}

// ---------------------------------------------------------------------------------------
// Wireframe and points

void KxPart::DrawWireframe(KxDrawContext& dc, const KxViewSettings* settings, bool outline, int lod,
                           bool undeformed)
{
  KxPartIFS* ifs = nullptr;
  KxDisplayNodes* nodes = nullptr;
  if (!kxpl_Geometry(*this, lod, undeformed, &ifs, &nodes) || !ifs) return;
  if (ifs->GetNumPolygons() <= 0 || !ifs->GetEdgeTypes()) return;
  // Levels of detail have no polygon flags.
  const kxpl_EdgeWalk w = kxpl_BeginWireframe(*this, dc, settings, ifs, nodes,
                                              ifs == m_pPartIFS ? &m_aubPolygonFlags : nullptr,
                                              KX_POLYGON_HIDE_MASK, outline);
  const KxVector* xyz = w.xyz;
  kxpl_Walk(w, [xyz](int node) { KxPartLinesVertex(xyz[node]); });
  EndHighlightFade(dc);
}

void KxPart::DrawFringeWireframe(KxDrawContext& dc, const KxViewSettings* settings,
                                 const KxColorLegend* legend, bool outline)
{
  KxPartIFS* ifs = nullptr;
  KxDisplayNodes* nodes = nullptr;
  if (!kxpl_Geometry(*this, 0, false, &ifs, &nodes) || !ifs) return;
  if (ifs->GetNumPolygons() <= 0 || !ifs->GetEdgeTypes()) return;
  const kxpl_EdgeWalk w = kxpl_BeginWireframe(*this, dc, settings, ifs, nodes, &m_aubPolygonFlags,
                                              KX_POLYGON_HIDE_MASK_FRINGES, outline);
  // The codes are indexed by node, like the coordinates, so a single node index serves both calls
  // in the callback.
  int count = 0;
  const unsigned short* codes = KxPartLinesNodeCodes(m_pScalarResult, &count);
  const KxVector* xyz = w.xyz;
  kxpl_Walk(w, [=](int node) {
    KxPartLinesEmitCode(legend, codes, count, node);
    KxPartLinesVertex(xyz[node]);
  });
  EndHighlightFade(dc);
}

void KxPart::DrawPoints(KxDrawContext& dc, bool referencedOnly, int lod)
{
  KxPartIFS* ifs = nullptr;
  KxDisplayNodes* nodes = nullptr;
  if (!kxpl_Geometry(*this, lod, false, &ifs, &nodes) || nodes->GetNumNodes() <= 0) return;
  dc.SetPointSize(KxPartLinesAttributes(*this).Display().pointSize);
  BeginHighlightFade(dc);
  const KxVector* xyz = nodes->GetCoordinateData();
  // used stays null when all nodes are wanted or there is no face set, and then every node is
  // drawn. Otherwise bit 1 of a node's type byte selects it.
  const unsigned char* used = referencedOnly && ifs ? ifs->GetNodeTypes() : nullptr;
  glBegin(GL_POINTS);
  for (int i = 0; i < nodes->GetNumNodes(); i++)
    if (!used || (used[i] & 1)) KxPartLinesVertex(xyz[i]);
  glEnd();
  EndHighlightFade(dc);
}

void KxPart::DrawFringePoints(KxDrawContext& dc, const KxColorLegend* legend, bool referencedOnly)
{
  KxDisplayNodes* nodes = GetCurrentDisplayNodes(nullptr);
  if (!nodes || !nodes->GetCoordinateData() || nodes->GetNumNodes() <= 0) return;
  const int numNodes = nodes->GetNumNodes();
  int count = 0;
  const unsigned short* codes = KxPartLinesNodeCodes(m_pScalarResult, &count);
  dc.SetPointSize(KxPartLinesAttributes(*this).Display().pointSize);
  BeginHighlightFade(dc);

  // The scalar filter, for node values only.
  const KxScalarSettings* filter = nullptr;
  const KxFloatArray* values = nullptr;
  // The filter is looked up only if some polygon is hidden by the fringe or unreferenced nodes are
  // drawn too. It needs an owner link, result data, settings with the filter range shown and a
  // value array; if one is missing, no node is filtered.
  if ((m_ubPolygonFlagsUnion & KX_POLYGON_FRINGE_HIDDEN) || !referencedOnly) {
    const KxPartOwnerLink* link = KxGetPartOwnerLink();
    const KxDataPartScalarResult* data = KxPartScalarResult::GetDataResult(m_pScalarResult);
    if (link && data) {
      KxScalarSettings* s = link->GetScalarSettings(GetFrameSet(), m_pScalarResult->GetResultID());
      values = data->GetResultMapping() == 1 ? data->GetValues() : data->GetNodeAverageValues();
      if (s && s->GetShowFilterRange() && values) filter = s;
    }
  }
  const unsigned char* used = referencedOnly && m_pPartIFS ? m_pPartIFS->GetNodeTypes() : nullptr;
  const KxVector* xyz = nodes->GetCoordinateData();
  glBegin(GL_POINTS);
  for (int i = 0; i < numNodes; i++) {
    if (used && !(used[i] & 1)) continue;
    if (filter) {
      // A node without a value is outside every range.
      const bool has = i < values->GetCount();
      const float v = has ? (*values)[i] : 0.0f;
      const KxFloatRange& r = filter->GetVisibleRange();
      const bool inside = has && KxFloatGreaterEqual(v, r.min) && KxFloatLessEqual(v, r.max);
      // A node is skipped when both flags agree. With range 2 to 5, value 3 is drawn normally and
      // skipped when inverted; value 7, or a node without a value, is skipped normally and drawn
      // when inverted.
      if (inside == filter->GetInvertedFiltering()) continue;
    }
    KxPartLinesEmitCode(legend, codes, count, i);
    KxPartLinesVertex(xyz[i]);
  }
  glEnd();
  EndHighlightFade(dc);
}

// ---------------------------------------------------------------------------------------
// Edges on top of the surfaces

void KxPart::DrawEdges(KxDrawContext& dc, const KxViewSettings* settings, bool outline,
                       bool undeformed, bool includeLines, const int* lineWidth,
                       const unsigned char* color)
{
  if (!m_pPartIFS || m_pPartIFS->GetNumPolygons() <= 0 || !m_pPartIFS->GetEdgeTypes()) return;
  KxDisplayNodes* nodes = undeformed ? m_pDisplayNodes : GetCurrentDisplayNodes(nullptr);
  if (!nodes || !nodes->GetCoordinateData()) return;

  const KxPartDrawSettings options = KxGetPartDrawSettings(settings);
  const KxFrameSetPartAttributes& a = KxPartLinesAttributes(*this);
  unsigned char rgb[3];
  const unsigned char* from = color;
  // An explicit colour wins over everything. Without one, the outline or mesh colour of the
  // settings applies, and an outline may then take the part's own diffuse colour instead.
  if (!from) from = outline ? options.outlineMeshColor : options.meshColor;
  for (int i = 0; i < 3; i++) rgb[i] = from[i];
  if (!color && outline && a.Display().outlineMeshPartColor)
    for (int i = 0; i < 3; i++) rgb[i] = KxPartLinesColorByte(a.GetFrontDiffuse()[i]);

  BeginHighlightFade(dc);
  glColor3ubv(rgb);
  // Edges lie in the surfaces already drawn, so fragments of equal depth must pass; the lift below
  // also moves the lines off the surface.
  dc.SetDepthFunc(GL_LEQUAL);
  dc.SetLineWidth(lineWidth ? *lineWidth : a.Display().meshLineWidth);
  dc.SetLineStipple(a.Display().lineStipple);
  glPushMatrix();
  KxVector lift;
  dc.ComputeDepthOffset(options.meshFactor, &lift);
  kxpl_Translate(lift);

  if (a.Display().shrunkenElements) {
    const float mesh[3] = {options.meshColor[0] / 255.0f, options.meshColor[1] / 255.0f,
                           options.meshColor[2] / 255.0f};
    glColor3ubv(options.meshColor);
    DrawShrunkenElements(dc, mesh, true, true);
  } else {
    kxpl_EdgeWalk w;
    w.ifs = m_pPartIFS;
    w.xyz = nodes->GetCoordinateData();
    w.numNodes = nodes->GetNumNodes();
    w.flags = m_aubPolygonFlags.GetData();
    w.numFlags = m_aubPolygonFlags.GetCount();
    // Highlighted polygons keep their lines.
    w.hideMask = a.GetDrawFringeColors() ? 11 : 9;
    w.edgeMask = outline ? KX_EDGE_FEATURE : KX_EDGE_ELEMENT;
    // One-node polygons never reach the walk's output here, and with includeLines off neither do
    // two-node ones.
    w.minNodes = includeLines ? 2 : 3;
    w.twoNodeAnyType = true;
    w.oneAtATime = options.drawLinesOneAtATime;
    const KxVector* xyz = w.xyz;
    kxpl_Walk(w, [xyz](int node) { KxPartLinesVertex(xyz[node]); });
  }

  glPopMatrix();
  // Depth function and stipple are put back to fixed values, not to those found on entry, so later
  // passes start from GL_LESS and solid lines.
  dc.SetDepthFunc(GL_LESS);
  dc.SetLineStipple(0);
  if (IsFadedByHighlight(dc)) dc.SetTransparency(false);
}

void KxPart::DrawHighlight(KxDrawContext& dc, const KxViewSettings* settings)
{
  const int mode = KxGetPartFrameSetValues(GetFrameSet()).partHighlightMode;
  const KxPartDrawSettings options = KxGetPartDrawSettings(settings);
  dc.SetLighting(false);
  glColor3ub(255, 255, 255);
  glPushMatrix();
  KxVector lift;
  dc.ComputeDepthOffset(options.meshFactor, &lift);
  kxpl_Translate(lift);
  if (mode == 1) {
    bool displaced = false;
    const KxDisplayNodes* current = GetCurrentDisplayNodes(&displaced);
    // The deformed box is used only if the current nodes are displaced and not empty; otherwise
    // the undeformed box is drawn.
    const bool deformed = displaced && current && current->GetNumNodes() > 0;
    dc.SetLineWidth(1);
    GetStoredBoundingBox(deformed).Draw(&dc, false, false, options.textColor);
  } else if (mode == 2 || mode == 3) {
    const int width = 3;
    unsigned char rgb[3];
    const KxFrameSetPartAttributes& a = KxPartLinesAttributes(*this);
    for (int i = 0; i < 3; i++)
      rgb[i] = mode == 2 ? options.textColor[i] : KxPartLinesColorByte(a.GetFrontDiffuse()[i]);
    // The colour passed in overrides the outline colours of the settings. DrawEdges pushes its own
    // matrix and adds its own lift to the one applied above, so the highlight lies in front of
    // ordinary outlines.
    DrawEdges(dc, settings, true, false, true, &width, rgb);
  }
  glPopMatrix();
}

void KxPart::DrawUndeformedMesh(KxDrawContext& dc, const KxViewSettings* settings)
{
  const KxDisplayNodes* displaced =
      m_pDisplacements ? m_pDisplacements->GetDisplayNodes() : nullptr;
  // Without displaced nodes there is no deformed shape to compare with, so nothing is drawn.
  if (!displaced || displaced->GetNumNodes() <= 0) return;
  const KxPartFrameSetValues values = KxGetPartFrameSetValues(GetFrameSet());
  const int width = KxPartLinesAttributes(*this).Display().meshLineWidth;
  // values is a local copy that lives until DrawEdges returns, so the pointer to its colour stays
  // valid.
  DrawEdges(dc, settings, false, true, true, &width, values.undeformedColor);
}
