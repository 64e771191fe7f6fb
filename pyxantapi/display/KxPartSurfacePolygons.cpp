// The immediate-mode polygon walks of the part: the plain surface (all polygons or a
// list) and the fringe surface (all polygons or a list), with the part's point and line
// polygons drawn after the filled ones.
#include <GL/gl.h>

#include <memory>

#include "KxColorLegend.h"
#include "KxDisplayNodes.h"
#include "KxDrawContext.h"
#include "KxFrameSetPartAttributes.h"
#include "KxIFS.h"
#include "KxNodes.h"
#include "KxPart.h"
#include "KxPartDrawSettings.h"
#include "KxPartExpansions_p.h"
#include "KxPartIFS.h"
#include "KxPartLOD.h"
#include "KxPartSurface_p.h"
#include "KxRenderSettings.h"
#include "KxVector.h"

namespace {

// The geometry one walk draws: the part's own, or one of its levels of detail.
struct KxpspGeometry {
  const KxPartIFS* ifs = nullptr;
  const KxVectorArray* coords = nullptr;
  const KxNormals* nodeNormals = nullptr;
  const KxNormals* polygonNormals = nullptr;
  const KxUbyteArray* flags = nullptr;  // null: no polygon is tested
};

// One open glBegin run, ended when the primitive changes.
class KxpspBatch {
 public:
  ~KxpspBatch() { End(); }
  void Begin(GLenum mode)
  {
    if (m_open && m_mode == mode && mode != GL_POLYGON) return;
    End();
    glBegin(mode);
    m_open = true;
    m_mode = mode;
  }
  void End()
  {
    if (m_open) glEnd();
    m_open = false;
  }

 private:
  bool m_open = false;
  GLenum m_mode = GL_POINTS;
};

bool kxpsp_Hidden(const KxpspGeometry& g, int polygon, unsigned char mask)
{
  return g.flags && polygon < g.flags->GetCount() && ((*g.flags)[polygon] & mask) != 0;
}

void kxpsp_Vertex(const KxVectorArray& coords, int node)
{
  if (node >= 0 && node < coords.GetCount()) glVertex3fv(&coords[node].x);
}

// The walk shared by every filled pass. polygons null walks all; ownPolygon gives every
// polygon of three or more nodes its own glBegin; with a texturing draw context every
// vertex gets the texture coordinate of the part's image mapping. Returns through the
// two flags whether point and line polygons were seen.
void kxpsp_WalkFilled(const KxpspGeometry& g, const KxpsEmitter& emit, bool smooth,
                      unsigned char mask, const KxIntArray* polygons, bool ownPolygon, bool* points,
                      bool* lines, const KxDrawContext* texture = nullptr)
{
  const int n = polygons ? polygons->GetCount() : g.ifs->GetNumPolygons();
  const KxIntArray* connects = g.ifs->GetConnects();
  KxpspBatch batch;
  for (int k = 0; k < n; k++) {
    const int p = polygons ? (*polygons)[k] : k;
    if (p < 0 || p >= g.ifs->GetNumPolygons()) continue;
    const int count = g.ifs->GetPolygonNodeCount(p);
    if (count == 1) *points = true;
    if (count == 2) *lines = true;
    if (count < 3 || kxpsp_Hidden(g, p, mask)) continue;
    if (emit.PerPolygon()) emit.Color(p);
    if (ownPolygon || count > 4)
      batch.Begin(GL_POLYGON);
    else
      batch.Begin(count == 3 ? GL_TRIANGLES : GL_QUADS);
    const int start = g.ifs->GetPolygonStart(p);
    if (!smooth) emit.Normal(g.polygonNormals, p);
    for (int j = 0; j < count; j++) {
      const int node = (*connects)[start + j];
      if (smooth) emit.VertexNormal(g.nodeNormals, node, g.polygonNormals, p);
      if (emit.PerNode()) emit.Color(node);
      if (emit.PerPolygonNode()) emit.Color(start + j);
      if (texture && node >= 0 && node < g.coords->GetCount())
        texture->EmitTextureCoordinate(g.coords->GetData(), node, g.nodeNormals, node,
                                       g.polygonNormals, p);
      kxpsp_Vertex(*g.coords, node);
    }
    if (ownPolygon || count > 4) batch.End();
  }
}

// Point polygons, then line polygons, of the walk's set (mask 13: the fringe filter
// does not hide them). Lines whose elements are expanded are left to the expansions.
void kxpsp_DrawPointsAndLines(KxPart& part, KxDrawContext& dc, const KxpspGeometry& g,
                              const KxpsEmitter& emit, const KxIntArray* polygons, bool points,
                              bool lines, const KxElementExpansionManager* expansions = nullptr)
{
  const int n = polygons ? polygons->GetCount() : g.ifs->GetNumPolygons();
  const KxIntArray* connects = g.ifs->GetConnects();
  for (int pass = 0; pass < 2; pass++) {
    const int want = pass == 0 ? 1 : 2;
    if ((pass == 0 && !points) || (pass == 1 && !lines)) continue;
    if (pass == 0)
      dc.SetLighting(false);
    else
      part.BeginHighlightFade(dc);
    glBegin(pass == 0 ? GL_POINTS : GL_LINES);
    for (int k = 0; k < n; k++) {
      const int p = polygons ? (*polygons)[k] : k;
      if (p < 0 || p >= g.ifs->GetNumPolygons()) continue;
      if (g.ifs->GetPolygonNodeCount(p) != want || kxpsp_Hidden(g, p, KX_POLYGON_HIDE_MASK))
        continue;
      if (want == 2 && expansions &&
          KxPartElementIsExpanded(expansions, g.ifs->GetPolygonElement(p)))
        continue;
      if (emit.PerPolygon()) emit.Color(p);
      const int start = g.ifs->GetPolygonStart(p);
      for (int j = 0; j < want; j++) {
        const int node = (*connects)[start + j];
        if (emit.PerNode()) emit.Color(node);
        if (emit.PerPolygonNode()) emit.Color(start + j);
        kxpsp_Vertex(*g.coords, node);
      }
    }
    glEnd();
    if (pass == 1 && part.IsFadedByHighlight(dc)) dc.SetTransparency(false);
  }
}

}  // namespace

// ---------------------------------------------------------------- plain surface

namespace {

// The part's own geometry, or level lod - 1 when the view uses levels and lod > 0.
// False when there is nothing to draw.
bool kxpsp_Geometry(const KxPart& part, const KxPartDrawSettings& view, int lod, bool texture,
                    KxpspGeometry* g)
{
  if (!texture && view.usePartLOD && lod > 0 && lod - 1 < part.GetNumLODParts()) {
    const KxPartLOD* level = part.GetLODPart(lod - 1);
    if (!level || !level->GetPartIFS() || !level->GetDisplayNodes()) return false;
    g->ifs = level->GetPartIFS();
    g->coords = level->GetDisplayNodes()->GetCoordinates();
    g->nodeNormals = level->GetDisplayNodes()->GetNodeNormals();
    g->polygonNormals = level->GetDisplayNodes()->GetPolygonNormals();
    g->flags = nullptr;
  } else {
    KxDisplayNodes* nodes = part.GetCurrentDisplayNodes(nullptr);
    if (!nodes) return false;
    g->ifs = part.GetPartIFS();
    g->coords = nodes->GetCoordinates();
    g->nodeNormals = nodes->GetNodeNormals();
    g->polygonNormals = nodes->GetPolygonNormals();
    g->flags = part.GetPolygonFlagsUnion() ? &part.GetPolygonFlags() : nullptr;
  }
  return g->ifs && g->coords && g->ifs->GetConnects();
}

}  // namespace

void KxPart::DrawPolygons(KxDrawContext& dc, const KxViewSettings* settings, int lod)
{
  if (!m_pPartIFS || m_pPartIFS->GetNumPolygons() <= 0) return;
  const KxPartDrawSettings view = KxGetPartDrawSettings(settings);
  if (view.useVBO && DrawSurfaceBuffers(dc, settings, lod)) return;
  if (DrawTrianglesAndQuads(dc, settings, lod)) return;
  const KxFrameSetPartAttributes* attributes = GetAttributes();
  if (!attributes) return;
  KxElementExpansionManager* expansions = KxPartActiveExpansions(*this);
  if (KxPartDrawBeamOnlyPart(*this, dc, expansions, settings, nullptr)) return;
  const KxPartDisplayAttribs& display = attributes->Display();
  const bool texture = SetupTextureMapping(dc);
  KxpspGeometry g;
  // Levels of detail have no sections: the expansions need the part's own polygons.
  if (kxpsp_Geometry(*this, view, lod, texture || expansions, &g)) {
    dc.SetLineWidth(display.polygonLineWidth);
    dc.SetPointSize(display.polygonPointSize);
    const KxpsEmitter emit(view.byteNormals);
    bool points = false, lines = false;
    const bool lighting = dc.GetSwitchState(KX_DS_LIGHTING) == 1;
    kxpsp_WalkFilled(g, emit, display.smooth, KX_POLYGON_HIDE_MASK, nullptr, false, &points, &lines,
                     texture ? &dc : nullptr);
    kxpsp_DrawPointsAndLines(*this, dc, g, emit, nullptr, points, lines, expansions);
    if (expansions && lines) {
      dc.SetLighting(lighting);
      KxPartDrawExpandedLines(*this, expansions, nullptr, nullptr);
    }
  }
  dc.SetTexturing(false);
}

bool KxPart::DrawTrianglesAndQuads(KxDrawContext& dc, const KxViewSettings* settings, int lod)
{
  const KxFrameSetPartAttributes* attributes = GetAttributes();
  if (!m_pPartIFS || !attributes) return false;
  const KxPartDrawSettings view = KxGetPartDrawSettings(settings);
  if (m_pPartIFS->GetConstNumPolygonNodes() != 3 && m_pPartIFS->GetConstNumPolygonNodes() != 4) {
    // A level of detail may still be uniform; the part's own face set decides first so
    // that the texture is only set up for parts this path draws.
    if (!view.usePartLOD || lod <= 0) return false;
  }
  const bool texture = SetupTextureMapping(dc);
  KxpspGeometry g;
  if (!kxpsp_Geometry(*this, view, lod, texture, &g)) {
    dc.SetTexturing(false);
    return true;
  }
  const int size = g.ifs->GetConstNumPolygonNodes();
  if (size != 3 && size != 4) {
    dc.SetTexturing(false);
    return false;
  }
  const KxpsEmitter emit(view.byteNormals);
  bool points = false, lines = false;
  kxpsp_WalkFilled(g, emit, attributes->Display().smooth, KX_POLYGON_HIDE_MASK, nullptr, false,
                   &points, &lines, texture ? &dc : nullptr);
  dc.SetTexturing(false);
  return true;
}

void KxPart::DrawPolygonList(KxDrawContext& dc, const KxIntArray& polygons,
                             const KxViewSettings* settings)
{
  const KxFrameSetPartAttributes* attributes = GetAttributes();
  if (polygons.GetCount() == 0 || !m_pPartIFS || !attributes) return;
  const KxPartDrawSettings view = KxGetPartDrawSettings(settings);
  KxpspGeometry g;
  if (!kxpsp_Geometry(*this, view, 0, true, &g)) return;
  const KxPartDisplayAttribs& display = attributes->Display();
  dc.SetLineWidth(display.polygonLineWidth);
  dc.SetPointSize(display.polygonPointSize);
  const bool texture = SetupTextureMapping(dc);
  const KxpsEmitter emit(view.byteNormals);
  bool points = false, lines = false;
  kxpsp_WalkFilled(g, emit, display.smooth, KX_POLYGON_HIDE_MASK, &polygons, false, &points, &lines,
                   texture ? &dc : nullptr);
  kxpsp_DrawPointsAndLines(*this, dc, g, emit, &polygons, points, lines);
  dc.SetTexturing(false);
}

// ---------------------------------------------------------------- fringe surface

namespace {

// The alpha sent with every plain legend colour.
unsigned char kxpsp_FringeAlpha(const KxFrameSetPartAttributes& attributes)
{
  return attributes.Display().transparent ? attributes.Material().alpha[0] : 255;
}

// The fringe walk over all polygons or a list (each listed polygon its own primitive),
// then the point and line polygons.
void kxpsp_DrawFringeWalk(KxPart& part, KxDrawContext& dc, const KxColorLegend* legend, bool smooth,
                          const KxIntArray* polygons, const KxPartDrawSettings& view)
{
  const KxFrameSetPartAttributes* attributes = part.GetAttributes();
  KxpspGeometry g;
  if (!attributes || !kxpsp_Geometry(part, view, 0, true, &g)) return;
  const KxPartDisplayAttribs& display = attributes->Display();
  dc.SetLineWidth(display.polygonLineWidth);
  dc.SetPointSize(display.polygonPointSize);
  const KxpsEmitter emit(part, legend, view.byteNormals, kxpsp_FringeAlpha(*attributes));
  bool points = false, lines = false;
  kxpsp_WalkFilled(g, emit, smooth, KX_POLYGON_HIDE_MASK_FRINGES, polygons, polygons != nullptr,
                   &points, &lines);
  KxElementExpansionManager* expansions = KxPartActiveExpansions(part);
  kxpsp_DrawPointsAndLines(part, dc, g, emit, polygons, points, lines, expansions);
  if (expansions && lines) {
    dc.SetLighting(true);
    KxPartDrawExpandedLines(part, expansions, legend, polygons);
  }
}

}  // namespace

void KxPart::DrawFringeSurface(KxDrawContext& dc, const KxColorLegend* legend, bool smooth,
                               const KxViewSettings* settings)
{
  if (!m_pPartIFS || m_pPartIFS->GetNumPolygons() <= 0) return;
  const KxPartDrawSettings view = KxGetPartDrawSettings(settings);
  if (view.useVBO && DrawFringeSurfaceBuffers(dc, legend, settings)) return;
  if (KxPartDrawBeamOnlyPart(*this, dc, KxPartActiveExpansions(*this), settings, legend)) return;
  kxpsp_DrawFringeWalk(*this, dc, legend, smooth, nullptr, view);
}

void KxPart::DrawFringePolygons(KxDrawContext& dc, const KxColorLegend* legend, bool smooth,
                                const KxIntArray& polygons, const KxViewSettings* settings)
{
  if (polygons.GetCount() == 0 || !m_pPartIFS) return;
  kxpsp_DrawFringeWalk(*this, dc, legend, smooth, &polygons, KxGetPartDrawSettings(settings));
}

void KxPart::DrawFringeSurfaceIFS(KxDrawContext& dc, const KxColorLegend* legend,
                                  const KxViewSettings* settings)
{
  if (!m_pPartIFS || m_pPartIFS->GetNumPolygons() <= 0 || !m_pPartIFS->GetIFS()) return;
  const KxPartDrawSettings view = KxGetPartDrawSettings(settings);
  if (view.useVBO && DrawFringeSurfaceBuffers(dc, legend, settings)) return;
  KxElementExpansionManager* expansions = KxPartActiveExpansions(*this);
  if (KxPartDrawBeamOnlyPart(*this, dc, expansions, settings, legend)) return;
  const KxFrameSetPartAttributes* attributes = GetAttributes();
  const KxDisplayNodes* nodes = GetCurrentDisplayNodes(nullptr);
  if (!attributes || !nodes) return;
  const KxPartDisplayAttribs& display = attributes->Display();
  dc.SetLineWidth(display.polygonLineWidth);
  dc.SetPointSize(display.polygonPointSize);

  int type = 0, mapping = 99, count = 0;
  const unsigned short* codes = GetFringeColorIndices(&type, &mapping, &count);
  int placement = 0;  // no layout: the surface keeps the current colour
  if (type == 2 || mapping == 2 || mapping == 4 || mapping == 6)
    placement = KX_IFS_VALUES_PER_POLYGON;
  else if (mapping == 1)
    placement = KX_IFS_VALUES_PER_NODE;
  else if (mapping == 3 || mapping == 5 || mapping == 7)
    placement = KX_IFS_VALUES_PER_CORNER;
  // Without a legend no colour is sent, as in the polygon walk; the face set's drawing
  // still needs one to hold on to.
  std::unique_ptr<KxColorLegend> none;
  if (!legend) {
    none.reset(new KxColorLegend);
    placement = 0;
  }
  KxRenderSettings render;
  render.SetByteNormals(view.byteNormals);
  const unsigned char alpha = kxpsp_FringeAlpha(*attributes);
  // The face set cannot tell expanded elements from the others: with expansions it draws
  // no line polygons, and the part's own line run draws those of unexpanded elements
  // before the sections of the rest.
  m_pPartIFS->GetIFS()->DrawColoredGrouped(dc, render, *nodes, legend ? *legend : *none, codes,
                                           placement, expansions != nullptr, display.smooth, false,
                                           m_ubPolygonFlagsUnion ? &m_aubPolygonFlags : nullptr,
                                           codes ? count : 0, alpha);
  if (!expansions) return;
  bool lines = false;
  for (int p = 0; p < m_pPartIFS->GetNumPolygons() && !lines; p++)
    lines = m_pPartIFS->GetPolygonNodeCount(p) == 2;
  KxpspGeometry g;
  if (!lines || !kxpsp_Geometry(*this, view, 0, true, &g)) return;
  const KxpsEmitter emit(*this, legend, view.byteNormals, alpha);
  kxpsp_DrawPointsAndLines(*this, dc, g, emit, nullptr, false, true, expansions);
  dc.SetLighting(true);
  KxPartDrawExpandedLines(*this, expansions, legend, nullptr);
}
