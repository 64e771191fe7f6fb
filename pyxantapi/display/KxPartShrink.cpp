// Shrunken elements: every element (or, for a part made of polygons only, every polygon)
// drawn on its own, moved toward its centroid by the shrink factor so that gaps open
// between neighbours and the mesh structure shows.
#include <GL/gl.h>

#include "KxColorLegend.h"
#include "KxDataFEMElements.h"
#include "KxDataFEMPart.h"
#include "KxDataResults.h"
#include "KxDisplayNodes.h"
#include "KxDrawContext.h"
#include "KxElementDraw.h"
#include "KxFrameSetPartAttributes.h"
#include "KxPart.h"
#include "KxPartIFS.h"
#include "KxPartItemColors.h"
#include "KxPartLines_p.h"
#include "KxPartScalarResult.h"

namespace {

// The element types' largest node count.
const int kKxps_MaxCorners = 20;

// What colours the shrunken items: values through the legend, or item colours.
struct kxps_Colors {
  // Stays false until kxps_Setup has found every input. mapping and perItem are filled in earlier,
  // so they mean something only together with this flag.
  bool on = false;
  int mapping = 99;
  bool perItem = false;  // one colour for the whole element / polygon
  const KxColorLegend* legend = nullptr;
  const float* values = nullptr;
  int numValues = 0;
  // Set for item colours only, values being null then; the draw loops choose between ItemCode and
  // ValueCode by whether this is null.
  const unsigned short* itemCodes = nullptr;  // item colours
  int numItemCodes = 0;
  bool textured = false;

  // The legend's code of values[i]; undefined outside the values.
  unsigned short ValueCode(int i) const
  {
    // The legend is dereferenced only when values is set, and kxps_Setup sets values only after it
    // has found a legend.
    return values && i >= 0 && i < numValues ? legend->GetColorCode(values[i]) : 0;
  }
  unsigned short ItemCode(int i) const
  {
    return itemCodes && i >= 0 && i < numItemCodes ? itemCodes[i] : 0;
  }
};

// Resolves the colour source of the part for the pass; texture binding included.
kxps_Colors kxps_Setup(KxPart& part, KxDrawContext& dc, bool meshMode, int perItemMapping)
{
  kxps_Colors c;
  const KxFrameSetPartAttributes& a = KxPartLinesAttributes(part);
  const bool fringes = a.GetDrawFringeColors() && !meshMode;
  const int type = part.GetEffectiveFringesType();
  c.mapping = part.GetFringeMapping();
  c.legend = part.GetFringeLegend();
  // perItemMapping is 2 for the element pass and 6 for the polygon pass. Item colours (type 2)
  // give one colour per item whatever the mapping says.
  c.perItem = c.mapping == perItemMapping || type == 2;
  // Returns before any drawing state is changed, so the caller can draw in its plain colour.
  if (!fringes || type == 4 || !c.legend) return c;
  const KxDataPartScalarResult* data = KxPartScalarResult::GetDataResult(part.GetScalarResult());
  if (type == 2) {
    const KxPartItemColors* items = part.GetItemColors();
    if (!items) return c;
    if (perItemMapping == 2) {
      c.itemCodes = items->GetElementColorIndices();
      c.numItemCodes = items->GetNumElementColorIndices();
    } else {
      c.itemCodes = items->GetPolygonColorIndices();
      c.numItemCodes = items->GetNumPolygonColorIndices();
    }
    if (!c.itemCodes) return c;
  } else {
    if (!data) return c;
    // A part shown per node whose data has another mapping, such as 3, takes the node averages;
    // data that is already per node uses its own values.
    const KxFloatArray* values = c.mapping == 1 && data->GetResultMapping() != 1
                                     ? data->GetNodeAverageValues()
                                     : data->GetValues();
    if (!values) return c;
    c.values = values->GetData();
    c.numValues = values->GetCount();
  }
  c.on = true;
  c.textured = c.legend->GetTexturedFringes();
  // Untextured colours that differ between the corners of an item need smooth shading, as flat
  // shading would show a single colour per face. Otherwise the display setting decides.
  dc.SetSmoothShading(a.Display().smooth || (!c.textured && c.mapping != perItemMapping));
  if (c.textured) {
    // White leaves the texture's colours unchanged where they are multiplied by the current or lit
    // colour.
    glColor3ub(255, 255, 255);
    dc.BindLegendTexture(true, c.legend->GetHandlerIndex());
    dc.SetModulateTexture(a.Display().lighting);
  }
  return c;
}

void kxps_State(KxDrawContext& dc, const KxFrameSetPartAttributes& a, bool linesOnly)
{
  if (linesOnly) {
    dc.SetLighting(false);
    dc.SetColorMaterial(false);
    dc.SetLineWidth(a.Display().lineWidth);
  } else {
    dc.SetLineWidth(a.Display().polygonLineWidth);
    dc.SetPointSize(a.Display().polygonPointSize);
    dc.SetLighting(a.Display().lighting);
    // The mode is set before colour material is switched on, because OpenGL copies the current
    // colour into the tracked material properties as soon as it is enabled.
    dc.SetColorMaterialMode(GL_AMBIENT_AND_DIFFUSE);
    dc.SetColorMaterial(true);
  }
}

// Moves every point toward the points' centroid by the factor.
void kxps_Shrink(KxVector* points, int n, float factor)
{
  // n must be at least 1 because of the division; both callers skip empty items. The centre is the
  // plain mean of the nodes. Example: points at x = 0 and 10 with factor 0.2 have their centre at
  // 5 and move to 1 and 9. Factor 0 changes nothing, and 1 collapses the item to its centre.
  KxVector centre(0, 0, 0);
  for (int i = 0; i < n; i++) centre = centre + points[i];
  centre = centre * (1.0f / float(n));
  for (int i = 0; i < n; i++) points[i] = points[i] + (centre - points[i]) * factor;
}

// The corners are copied to the front of a small array before drawing, so the draw calls index
// them as 0 to n - 1 instead of by display node number.
const int kKxps_Local[kKxps_MaxCorners] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,
                                           10, 11, 12, 13, 14, 15, 16, 17, 18, 19};

}  // namespace

bool KxPart::DrawShrunkenElements(KxDrawContext& dc, const float* color, bool linesOnly,
                                  bool meshMode)
{
  if (!m_pFEMPart) return false;
  const KxDataFEMElements* elements = m_pFEMPart->GetElements();
  if (!elements || elements->GetNumElements() <= 0)
    return DrawShrunkenPolygons(dc, color, linesOnly, meshMode);
  KxDisplayNodes* nodes = GetCurrentDisplayNodes(nullptr);
  if (!nodes || !nodes->GetCoordinateData()) return false;
  const KxVector* xyz = nodes->GetCoordinateData();
  const int numNodes = nodes->GetNumNodes();

  const KxFrameSetPartAttributes& a = KxPartLinesAttributes(*this);
  kxps_State(dc, a, linesOnly);
  const kxps_Colors colors = kxps_Setup(*this, dc, meshMode, 2);
  // Without fringes the given colour applies; a null colour leaves the current one in force.
  if (!colors.on && color) glColor3fv(color);
  // Per-face colours need the elements' face tables, which this pass does not read:
  // such results draw the elements in the current colour.
  const bool perVertex =
      colors.on && !colors.perItem && (colors.mapping == 1 || colors.mapping == 3);

  const float factor = a.Display().shrinkFactor;
  const bool includeAll = a.Display().shrunkenIncludeAll;
  // Without a face set the count is 0, so every element is skipped unless all are included, and
  // the null face set is not asked for a flag.
  const int numFlags = m_pPartIFS ? m_pPartIFS->GetNumElementFlags() : 0;
  KxVector points[kKxps_MaxCorners];
  unsigned short codes[kKxps_MaxCorners];
  for (int e = 0; e < elements->GetNumElements(); e++) {
    // Elements without a face in the surface are interior; past the flags counts as such.
    if (!includeAll && (e >= numFlags || (m_pPartIFS->GetElementFlag(e) & 1))) continue;
    const int n = elements->GetNumElementNodes(e);
    // The upper limit protects the fixed arrays points and codes, the lower one the division in
    // kxps_Shrink.
    if (n <= 0 || n > kKxps_MaxCorners) continue;
    const int* en = elements->GetElementNodes(e);
    bool valid = true;
    // One node number out of range drops the whole element, since its point would otherwise be
    // left over from an earlier element.
    for (int k = 0; k < n && valid; k++) {
      valid = en[k] >= 0 && en[k] < numNodes;
      if (valid) points[k] = xyz[en[k]];
    }
    if (!valid) continue;
    if (colors.on && colors.perItem) {
      const unsigned short code = colors.itemCodes ? colors.ItemCode(e) : colors.ValueCode(e);
      KxApplyColorIndex(colors.legend, code, 255);
    }
    if (perVertex) {
      const int start = elements->GetElementStart(e);
      // Node values are indexed by display node, element node values by position in the
      // connectivity: with start = 16, corner 2 reads value 18.
      for (int k = 0; k < n; k++)
        codes[k] = colors.ValueCode(colors.mapping == 1 ? en[k] : start + k);
    }
    kxps_Shrink(points, n, factor);
    // Set for each element because node counts vary: points and two-node lines have no face to
    // light and are drawn unlit.
    dc.SetLighting(!linesOnly && n >= 3 && a.Display().lighting);
    KxDrawElement(&dc, points, kKxps_Local, elements->GetElementType(e), !linesOnly, !linesOnly,
                  perVertex ? KX_ELEMENT_COLOR_ELEMENT_NODE : KX_ELEMENT_COLOR_NONE,
                  perVertex ? codes : nullptr, perVertex ? colors.legend : nullptr);
  }
  if (colors.textured) dc.SetTexturing(false);
  return true;
}

bool KxPart::DrawShrunkenPolygons(KxDrawContext& dc, const float* color, bool linesOnly,
                                  bool meshMode)
{
  if (!m_pFEMPart || !m_pPartIFS) return false;
  KxDisplayNodes* nodes = GetCurrentDisplayNodes(nullptr);
  if (!nodes || !nodes->GetCoordinateData()) return false;
  const KxFrameSetPartAttributes& a = KxPartLinesAttributes(*this);
  kxps_State(dc, a, linesOnly);
  const kxps_Colors colors = kxps_Setup(*this, dc, meshMode, 6);
  // Values per face node are not handled in this pass, so nothing is drawn; the texture that
  // kxps_Setup bound is switched off first.
  if (colors.on && colors.mapping == 5) {
    if (colors.textured) dc.SetTexturing(false);
    return false;
  }
  if (!colors.on && color) glColor3fv(color);
  const bool perVertex =
      colors.on && !colors.perItem && (colors.mapping == 1 || colors.mapping == 7);

  const KxVector* xyz = nodes->GetCoordinateData();
  const int numNodes = nodes->GetNumNodes();
  const KxIntArray* connectArray = m_pPartIFS->GetConnects();
  if (!connectArray) return false;
  const int* connects = connectArray->GetData();
  const int numConnects = connectArray->GetCount();
  const float factor = a.Display().shrinkFactor;
  KxVector points[kKxps_MaxCorners];
  unsigned short codes[kKxps_MaxCorners];
  int pos = 0;
  for (int p = 0; p < m_pPartIFS->GetNumPolygons(); p++) {
    const int n = m_pPartIFS->GetPolygonNodeCount(p);
    // Each start depends on the counts before it, so a bad count ends the loop instead of skipping
    // one polygon. Counts 4, 3 and 5 give the starts 0, 4 and 7.
    if (n <= 0 || pos + n > numConnects) break;
    const int* pn = connects + pos;
    const int start = pos;
    pos += n;
    // Skipped only after pos has moved on, so the next polygon still finds its own nodes.
    if (n > kKxps_MaxCorners) continue;
    bool valid = true;
    for (int k = 0; k < n && valid; k++) {
      valid = pn[k] >= 0 && pn[k] < numNodes;
      if (valid) points[k] = xyz[pn[k]];
    }
    if (!valid) continue;
    if (colors.on && colors.perItem)
      KxApplyColorIndex(colors.legend, colors.itemCodes ? colors.ItemCode(p) : colors.ValueCode(p),
                        255);
    // For mapping 7 the values run parallel to the connectivity, so corner k reads value start +
    // k; for mapping 1 the node number is the index.
    if (perVertex)
      for (int k = 0; k < n; k++)
        codes[k] = colors.ValueCode(colors.mapping == 1 ? pn[k] : start + k);
    kxps_Shrink(points, n, factor);
    dc.SetLighting(!linesOnly && n >= 3 && a.Display().lighting);
    KxDrawPolygon(points, kKxps_Local, n, !linesOnly, perVertex ? codes : nullptr,
                  perVertex ? colors.legend : nullptr, true, !linesOnly);
  }
  // Texturing is switched off again so that whatever is drawn next does not pick up the legend
  // texture.
  if (colors.textured) dc.SetTexturing(false);
  return true;
}
