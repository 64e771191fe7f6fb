// The element-expansion pass: the two-node polygons of beams drawn as their
// cross-sections swept between the end nodes, or, where a section would cover less than
// a pixel, as lines shaded like thin cylinders. Far beams of one chain share a line
// strip while colours are per node, so that a large frame of beams costs one vertex per
// segment. Also the GL form of the solids the sections are built from.
#include <GL/gl.h>

#include <cmath>

#include "KxBeamCrossSection.h"
#include "KxColorLegend.h"
#include "KxDataFEMElements.h"
#include "KxDataFEMPart.h"
#include "KxDrawContext.h"
#include "KxElementExpansionManager.h"
#include "KxFrameSetPartAttributes.h"
#include "KxPart.h"
#include "KxPartDrawSettings.h"
#include "KxPartExpansions_p.h"
#include "KxPartIFS.h"
#include "KxPartLines_p.h"
#include "KxPartitioner.h"

namespace {

// Draws two-node polygons as swept beam sections, as thin shaded lines when far away, or as plain
// lines when no section applies. Sections call back into a set of drawing primitives; the GL
// version here is registered only if none is set yet, and reads its alpha from a shared object
// that kxpe_Colors must fill first. KxPart::DrawElementExpansions is the full pass with clipping
// and far lines, while KxPartDrawExpandedLines draws just the solids for the surface passes. In
// both, colours are either emitted once per polygon ahead of the geometry or handed on per end
// node, never both.
const int kKxpeSides = 10;

// A colour code as the legend shows it: a texture coordinate for textured legends
// (code 0 in the undefined-value row), else the code's colour with the alpha.
void kxpe_EmitCode(const KxColorLegend* legend, int code, unsigned char alpha)
{
  if (!legend) return;
  // Codes outside 16 bits become 0 instead of wrapping: a cast alone would turn -1 into 65535 and
  // 65537 into 1, both looking like real colours.
  const unsigned short c = code < 0 || code > 0xffff ? 0 : static_cast<unsigned short>(code);
  if (legend->HasTexture()) {
    float s = 0.0f, t = 0.0f;
    legend->GetCodeTexCoord(c, &s, &t);
    glTexCoord2f(s, t);
  } else {
    legend->ApplyCodeColor(c, alpha);
  }
}

void kxpe_Normal(const KxVector& n)
{
  glNormal3f(n.x, n.y, n.z);
}

// Two unit vectors perpendicular to the axis from a to b (zero for a point axis).
void kxpe_Basis(const KxVector& a, const KxVector& b, KxVector* u, KxVector* w)
{
  const KxVector x = (b - a).GetNormalized();
  // The helper must not be nearly parallel to the axis, or the cross product would vanish. For the
  // axis (1, 0, 0) the y direction is taken, giving u = (0, 0, 1) and w = (0, -1, 0).
  const KxVector helper = std::fabs(x.x) < 0.9f ? KxVector(1, 0, 0) : KxVector(0, 1, 0);
  *u = x.Cross(helper).GetNormalized();
  *w = x.Cross(*u);
}

// The solids in GL immediate mode.
class KxpeGLPrimitives : public KxExpansionPrimitives {
 public:
  // Corners 0 to 3 are the profile at the first end, 4 to 7 the same corners at the second, so
  // c[i] and c[i + 4] span a lengthwise edge.
  void DrawBox(const KxVector* c, const KxColorLegend* legend, int codeA, int codeB) override
  {
    // Side faces between the profile edges, then the two end caps; the profile corners
    // run counterclockwise about the beam axis for a right-handed frame.
    glBegin(GL_QUADS);
    for (int i = 0; i < 4; i++) {
      const int j = (i + 1) % 4;
      // Profile edge times lengthwise edge points outward only for a counterclockwise profile.
      // With the axis along z, the edge (1, 0, 0) on the lower side y = 0 gives (0, -1, 0).
      const KxVector n = (c[j] - c[i]).Cross(c[i + 4] - c[i]).GetNormalized();
      kxpe_Normal(n);
      Corner(c[i], legend, codeA);
      Corner(c[j], legend, codeA);
      Corner(c[j + 4], legend, codeB);
      Corner(c[i + 4], legend, codeB);
    }
    kxpe_Normal((c[2] - c[0]).Cross(c[1] - c[3]).GetNormalized());
    // The first cap is run backwards so that it faces away from the beam, as its normal does; the
    // second keeps the profile's order.
    for (int i = 3; i >= 0; i--) Corner(c[i], legend, codeA);
    kxpe_Normal((c[6] - c[4]).Cross(c[7] - c[5]).GetNormalized());
    for (int i = 4; i < 8; i++) Corner(c[i], legend, codeB);
    glEnd();
  }

  void DrawCone(const KxVector& a, const KxVector& b, float ra, float rb, bool smooth,
                const KxColorLegend* legend, int codeA, int codeB) override
  {
    // Only the side is drawn, the ends stay open.
    Band(a, b, ra, rb, smooth, false, legend, codeA, codeB);
  }

  void DrawTube(const KxVector& a, const KxVector& b, float outer, float inner, bool smooth,
                const KxColorLegend* legend, int codeA, int codeB) override
  {
    Band(a, b, outer, outer, smooth, false, legend, codeA, codeB);
    // A solid rod (inner radius 0 or less) has no bore. Its rings then reach down to radius 0 and
    // close the ends as full discs.
    if (inner > 0.0f) Band(a, b, inner, inner, smooth, true, legend, codeA, codeB);
    Ring(a, b, outer, inner > 0.0f ? inner : 0.0f, true, legend, codeA);
    Ring(b, a, outer, inner > 0.0f ? inner : 0.0f, true, legend, codeB);
  }

  // Shared by all drawing through this object, so it holds the value of the part handled last
  // until kxpe_Colors sets it again.
  unsigned char alpha = 255;

 private:
  void Corner(const KxVector& p, const KxColorLegend* legend, int code) const
  {
    // Must come before the vertex: immediate mode takes the colour or texture coordinate current
    // at the moment of glVertex.
    kxpe_EmitCode(legend, code, alpha);
    glVertex3f(p.x, p.y, p.z);
  }

  // The side of a cone from a (radius ra) to b (radius rb); inward for the bore of a
  // tube.
  void Band(const KxVector& a, const KxVector& b, float ra, float rb, bool smooth, bool inward,
            const KxColorLegend* legend, int codeA, int codeB) const
  {
    KxVector u, w;
    kxpe_Basis(a, b, &u, &w);
    // For a bore the normals point toward the axis and the angles run backwards.
    const float sign = inward ? -1.0f : 1.0f;
    glBegin(GL_QUAD_STRIP);
    // One step more than the number of sides, so that the strip ends on the pair it began with: 10
    // sides take 11 pairs.
    for (int k = 0; k <= kKxpeSides; k++) {
      const float angle = 6.2831853f * float(inward ? kKxpeSides - k : k) / float(kKxpeSides);
      // Middle angle of the facet just completed, halfway between steps k - 1 and k. For k = 1 it
      // is 18 degrees, between 0 and 36; for a bore it is 342, between 360 and 324. Under flat
      // shading a quad takes its lighting from its last vertex, so the facet's normal has to be
      // set at its closing pair.
      const float half =
          6.2831853f * (float(inward ? kKxpeSides - k : k) - 0.5f * sign) / float(kKxpeSides);
      const KxVector radial = u * std::cos(angle) + w * std::sin(angle);
      const KxVector facet = u * std::cos(half) + w * std::sin(half);
      // The first pair closes no facet and takes the radial direction even without smoothing.
      kxpe_Normal((smooth || k == 0 ? radial : facet) * sign);
      Corner(a + radial * ra, legend, codeA);
      Corner(b + radial * rb, legend, codeB);
    }
    glEnd();
  }

  // A flat ring at `at` facing away from `toward`.
  void Ring(const KxVector& at, const KxVector& toward, float outer, float inner, bool,
            const KxColorLegend* legend, int code) const
  {
    KxVector u, w;
    kxpe_Basis(at, toward, &u, &w);
    // Facing away from the other end; DrawTube swaps the two points to get the opposite end's
    // ring.
    kxpe_Normal((at - toward).GetNormalized());
    glBegin(GL_QUAD_STRIP);
    for (int k = 0; k <= kKxpeSides; k++) {
      const float angle = 6.2831853f * float(k) / float(kKxpeSides);
      const KxVector radial = u * std::cos(angle) + w * std::sin(angle);
      Corner(at + radial * outer, legend, code);
      Corner(at + radial * inner, legend, code);
    }
    glEnd();
  }
};

KxpeGLPrimitives g_kxpe_primitives;

// The colour codes the pass reads for its polygons.
struct KxpeColors {
  const KxColorLegend* legend = nullptr;
  const unsigned short* codes = nullptr;
  int count = 0;
  // The default 99 matches none of the layouts, so without codes NodeCode yields 0.
  int layout = 99;  // 1 per node, 2/4/6 per polygon, 3/5/7 per polygon-node position
  bool perElement = false;
  unsigned char alpha = 255;

  // A missing array or an index out of range gives code 0, the undefined value, instead of reading
  // past the end.
  int Code(int index) const { return codes && index >= 0 && index < count ? codes[index] : 0; }
  // The code of end k of a two-node polygon.
  int NodeCode(const KxPartIFS& ifs, int polygon, const int* nodes, int k) const
  {
    // Layout 1 looks up by node number. The position layouts count through the polygon's node
    // list: if a polygon starts at 40, its second end reads code 41.
    if (layout == 1) return Code(nodes[k]);
    if (layout == 3 || layout == 5 || layout == 7) return Code(ifs.GetPolygonStart(polygon) + k);
    return 0;
  }
  // Excludes per-element colours, which are emitted once before the polygon and must not be
  // overwritten at its ends.
  bool NodeColors() const { return legend && !perElement; }
};

// The part's colour codes as the legend gives them (none without a legend), with the
// part's alpha also handed to the GL solids.
KxpeColors kxpe_Colors(const KxPart& part, const KxFrameSetPartAttributes& attributes,
                       const KxColorLegend* legend)
{
  KxpeColors colors;
  colors.alpha = attributes.Material().alpha[0];
  // Set even without a legend, so the solids never draw with the alpha of the part before.
  g_kxpe_primitives.alpha = colors.alpha;
  if (legend) {
    int type = 0;
    colors.legend = legend;
    colors.codes = part.GetFringeColorIndices(&type, &colors.layout, &colors.count);
    // Result type 2 or an even polygon layout means one code for the whole polygon.
    colors.perElement = type == 2 || colors.layout == 2 || colors.layout == 4 || colors.layout == 6;
  }
  return colors;
}

// A run of far beams drawn as lines in one glBegin.
class KxpeLineRun {
 public:
  KxpeLineRun(KxDrawContext& dc, bool smoothLines) : m_dc(dc), m_smoothLines(smoothLines) {}
  // Closes an open glBegin on any way out of the pass.
  ~KxpeLineRun() { End(); }
  bool IsOpen() const { return m_open; }
  int GetLastNode() const { return m_last; }
  void SetLastNode(int node) { m_last = node; }
  // An open run is closed first because glBegin must not be nested, and lighting and smoothing are
  // set before it because such state calls are not allowed between glBegin and glEnd.
  void Begin(bool strip)
  {
    End();
    if (m_smoothLines) m_dc.SetLighting(false);
    m_dc.SetLineSmooth(m_smoothLines);
    glBegin(strip ? GL_LINE_STRIP : GL_LINES);
    m_open = true;
  }
  void End()
  {
    // Calling End without an open run does nothing, so the pass may call it freely before other
    // drawing. Forgetting the last node keeps a later beam from being joined to a closed strip.
    if (!m_open) return;
    glEnd();
    m_open = false;
    m_last = -1;
    if (m_smoothLines) m_dc.SetLighting(true);
    m_dc.SetLineSmooth(false);
  }

 private:
  KxDrawContext& m_dc;
  bool m_smoothLines;
  bool m_open = false;
  int m_last = -1;
};

}  // namespace

void KxPart::DrawElementExpansions(KxDrawContext& dc, KxElementExpansionManager* manager,
                                   const KxViewSettings* settings, const KxColorLegend* legend)
{
  if (!manager) return;
  // Primitives set by someone else are kept.
  if (!KxGetExpansionPrimitives()) KxSetExpansionPrimitives(&g_kxpe_primitives);
  const KxPartDrawSettings view = KxGetPartDrawSettings(settings);
  const bool smoothLines = view.smoothLines;
  const bool litLines = !smoothLines;
  KxVector eye;
  dc.GetEyePosition(&eye);
  const KxVectorArray* coordArray = GetCurrentNodeCoordinates();
  const KxPartIFS* ifs = m_pPartIFS;
  if (!coordArray || !ifs || !ifs->GetConnects()) return;
  const KxVector* xyz = coordArray->GetData();
  const int numNodes = coordArray->GetCount();
  const KxFrameSetPartAttributes& attributes = KxPartLinesAttributes(*this);

  const KxpeColors colors = kxpe_Colors(*this, attributes, legend);
  // A strip vertex is shared by two beams and can carry only one colour. That holds with no legend
  // or with codes per node; in the other layouts two beams may differ at the same node, so
  // separate lines are used.
  const bool strips = !legend || colors.layout == 1;

  KxPartitionerPlanes frustum;
  if (!dc.GetFrustumPlanes(&frustum, true) || frustum.GetNumPlanes() == 0) return;
  // Clipping tests only the beam's axis, so the planes are moved by the largest section radius. A
  // beam of radius 3 whose axis runs 2 outside a plane still reaches into the view and must be
  // kept.
  float widest = 0.0f;
  for (int i = 0; i < manager->GetNumItems(true); i++) {
    const KxBeamCrossSection* item = manager->GetItem(i);
    if (item && item->GetRadius() > widest) widest = item->GetRadius();
  }
  frustum.Offset(widest);

  const float scale = attributes.Display().expansionScale;
  const bool smoothShading = dc.GetSwitchState(KX_DS_SMOOTH_SHADING) == 1;
  const int numPolygons = ifs->GetNumPolygons();
  // Flags count only when they cover all polygons; a shorter array is ignored, so the loop can
  // index it without a check.
  const unsigned char* flags =
      m_aubPolygonFlags.GetCount() >= numPolygons ? m_aubPolygonFlags.GetData() : nullptr;
  const int numElements = manager->GetNumElements();
  auto nodeColor = [&](int polygon, const int* nodes, int k) {
    if (colors.NodeColors())
      kxpe_EmitCode(legend, colors.NodeCode(*ifs, polygon, nodes, k), colors.alpha);
  };
  auto vertex = [&](int node) {
    const KxVector& p = xyz[node];
    glVertex3f(p.x, p.y, p.z);
  };

  KxpeLineRun run(dc, smoothLines);
  for (int i = 0; i < numPolygons; i++) {
    // Skipping a polygon leaves a run open; the test of the last node decides later whether the
    // next beam may join it.
    if (flags && (flags[i] & KX_POLYGON_HIDE_MASK)) continue;
    if (ifs->GetPolygonNodeCount(i) != 2) continue;
    const int* nodes = ifs->GetPolygonNodes(i);
    if (!nodes || nodes[0] < 0 || nodes[0] >= numNodes || nodes[1] < 0 || nodes[1] >= numNodes)
      continue;
    const int element = ifs->GetPolygonElement(i);
    const KxBeamCrossSection* section =
        element >= 0 && element < numElements ? manager->GetItemForElement(element) : nullptr;
    // Sections of another kind are not swept here; their polygons are drawn as plain lines like
    // those without a section.
    if (section && section->GetKind() != 0) section = nullptr;
    const KxVector& a = xyz[nodes[0]];
    const KxVector& b = xyz[nodes[1]];

    if (!section) {
      // The line width cannot be changed while the run's glBegin is open.
      run.End();
      dc.SetLineWidth(attributes.Display().polygonLineWidth);
      glBegin(GL_LINES);
      nodeColor(i, nodes, 0);
      vertex(nodes[0]);
      nodeColor(i, nodes, 1);
      vertex(nodes[1]);
      glEnd();
      continue;
    }

    // Diameter in pixels at distance 1; at distance D it covers t / D pixels, so it is under a
    // pixel once D reaches t. With t = 500 and a beam 600 away, 250000 <= 360000 holds and a line
    // is enough. Comparing squares saves the root.
    const float t = dc.GetSizeInPixels(2.0f * section->GetRadius(), 1.0f);
    if (manager->GetDrawSmallBeamsAsLines() && t * t <= (a - eye).SquaredLength()) {
      // Beams 1-2, 2-3 and 3-4 in this order become one strip of four vertices. A following beam
      // 7-8 does not start at the last node, so a new strip is begun. Without strips one GL_LINES
      // run stays open and each beam adds both its ends.
      const bool continues = strips && run.IsOpen() && run.GetLastNode() == nodes[0];
      if (!run.IsOpen() || (strips && !continues)) run.Begin(strips);
      if (litLines) {
        const KxVector d = b - a;
        // The double cross product gives the direction perpendicular to the beam that points to
        // the eye, the normal of the visible middle of a thin cylinder. With the eye at the
        // origin, a = (0, 0, -5) and d = (1, 0, 0) it is (0, 0, 1).
        kxpe_Normal((a - eye).Cross(d).Cross(d).GetNormalized());
      }
      if (colors.perElement) kxpe_EmitCode(legend, colors.Code(i), colors.alpha);
      // A continued strip already holds this node as its last vertex.
      if (!continues) {
        nodeColor(i, nodes, 0);
        vertex(nodes[0]);
      }
      nodeColor(i, nodes, 1);
      vertex(nodes[1]);
      run.SetLastNode(nodes[1]);
      continue;
    }

    if (!frustum.ClipSegment(a, b)) continue;
    // The solids open their own glBegin, so the line run must be closed before them.
    run.End();
    if (colors.perElement) kxpe_EmitCode(legend, colors.Code(i), colors.alpha);
    // An element may be split into two consecutive polygons. If 20 and 21 belong to one element,
    // 20 uses eccentricities 0 and 1, and 21 uses 1 and 2, so both meet at the middle one. This
    // depends on the two polygons being neighbours in the face set.
    const int k = i > 0 && ifs->GetPolygonElement(i - 1) == element ? 1 : 0;
    const bool nodeColors = colors.NodeColors();
    // Without node colours the section gets a null legend, so the polygon's colour emitted just
    // before stays current.
    section->DrawSegment(
        manager->GetElementOrientation(element), a, b, manager->GetEccentricity(element, k),
        manager->GetEccentricity(element, k + 1), scale, smoothShading,
        nodeColors ? legend : nullptr, nodeColors ? colors.NodeCode(*ifs, i, nodes, 0) : 0,
        nodeColors ? colors.NodeCode(*ifs, i, nodes, 1) : 0);
  }
}

// ---------------------------------------------------------------- from the surface passes

KxElementExpansionManager* KxPartActiveExpansions(const KxPart& part)
{
  // The result can be null even with expansion switched on, when the elements carry no manager;
  // callers must check it.
  const KxFrameSetPartAttributes* attributes = part.GetAttributes();
  const KxDataFEMPart* fem = part.GetFEMPart();
  const KxDataFEMElements* elements = fem ? fem->GetElements() : nullptr;
  if (!attributes || !attributes->Display().expandElements || !elements ||
      elements->GetNumElements() <= 0)
    return nullptr;
  return elements->GetElementExpansion();
}

// True for a section of any kind, which is why the code that sweeps sections must test for kind 0
// as well.
bool KxPartElementIsExpanded(const KxElementExpansionManager* manager, int element)
{
  // The manager's lookup does not check the element.
  return manager && element >= 0 && element < manager->GetNumElements() &&
         manager->GetItemForElement(element) != nullptr;
}

// A false return means nothing was drawn: one polygon with other than two nodes, or an empty face
// set, is enough.
bool KxPartDrawBeamOnlyPart(KxPart& part, KxDrawContext& dc, KxElementExpansionManager* manager,
                            const KxViewSettings* settings, const KxColorLegend* legend)
{
  const KxPartIFS* ifs = part.GetPartIFS();
  if (!manager || !ifs || ifs->GetNumPolygons() <= 0) return false;
  for (int p = 0; p < ifs->GetNumPolygons(); p++)
    if (ifs->GetPolygonNodeCount(p) != 2) return false;
  part.DrawElementExpansions(dc, manager, settings, legend);
  const KxFrameSetPartAttributes& attributes = KxPartLinesAttributes(part);
  if (!attributes.Display().mesh || !manager->GetMeshOnExpandedBeams()) return true;
  const KxPartDrawSettings view = KxGetPartDrawSettings(settings);
  // Read before the mesh pass changes them, so they can be put back as found.
  const bool lighting = dc.GetSwitchState(KX_DS_LIGHTING) == 1;
  const bool offset = dc.IsPolygonOffset();
  dc.SetLighting(false);
  dc.SetColorMaterial(true);
  glColor3ubv(view.meshColor);
  if (view.polygonOffset) dc.SetPolygonOffset(false);
  // The mesh is the same set of solids drawn a second time with their polygons as outlines. The
  // null legend keeps colour codes from replacing the mesh colour, and the fill mode must be
  // restored or later surfaces would appear as wireframes.
  glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
  part.DrawElementExpansions(dc, manager, settings, nullptr);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  dc.SetPolygonOffset(offset);
  dc.SetLighting(lighting);
  return true;
}

void KxPartDrawExpandedLines(KxPart& part, KxElementExpansionManager* manager,
                             const KxColorLegend* legend, const KxIntArray* polygons)
{
  const KxPartIFS* ifs = part.GetPartIFS();
  const KxVectorArray* coordArray = part.GetCurrentNodeCoordinates();
  if (!manager || !ifs || !coordArray) return;
  if (!KxGetExpansionPrimitives()) KxSetExpansionPrimitives(&g_kxpe_primitives);
  const KxFrameSetPartAttributes& attributes = KxPartLinesAttributes(part);
  const KxpeColors colors = kxpe_Colors(part, attributes, legend);
  const KxVector* xyz = coordArray->GetData();
  const int numNodes = coordArray->GetCount();
  const int numPolygons = ifs->GetNumPolygons();
  const KxUbyteArray& flags = part.GetPolygonFlags();
  const float scale = attributes.Display().expansionScale;
  const bool smooth = attributes.Display().smooth;
  // A list restricts the loop to its entries; null means all polygons.
  const int n = polygons ? polygons->GetCount() : numPolygons;
  for (int k = 0; k < n; k++) {
    const int i = polygons ? (*polygons)[k] : k;
    // List entries outside the face set are skipped, as are polygons that are not two-node lines.
    if (i < 0 || i >= numPolygons || ifs->GetPolygonNodeCount(i) != 2) continue;
    if (i < flags.GetCount() && (flags[i] & KX_POLYGON_HIDE_MASK)) continue;
    const int element = ifs->GetPolygonElement(i);
    // Must precede the lookup on the next line, which relies on a checked element and a section
    // that is not null.
    if (!KxPartElementIsExpanded(manager, element)) continue;
    const KxBeamCrossSection* section = manager->GetItemForElement(element);
    if (section->GetKind() != 0) continue;
    const int* nodes = ifs->GetPolygonNodes(i);
    if (!nodes || nodes[0] < 0 || nodes[0] >= numNodes || nodes[1] < 0 || nodes[1] >= numNodes)
      continue;
    if (colors.legend && colors.perElement) kxpe_EmitCode(legend, colors.Code(i), colors.alpha);
    const bool nodeColors = colors.NodeColors();
    // Looks at the neighbour in the face set, not in the list, so a second half gets
    // eccentricities 1 and 2 even when its first half is not listed.
    const int c = i > 0 && ifs->GetPolygonElement(i - 1) == element ? 1 : 0;
    section->DrawSegment(
        manager->GetElementOrientation(element), xyz[nodes[0]], xyz[nodes[1]],
        manager->GetEccentricity(element, c), manager->GetEccentricity(element, c + 1), scale,
        smooth, nodeColors ? legend : nullptr, nodeColors ? colors.NodeCode(*ifs, i, nodes, 0) : 0,
        nodeColors ? colors.NodeCode(*ifs, i, nodes, 1) : 0);
  }
}
