// The part's filled-polygon passes: the plain surface in the part colour and the fringe
// surface coloured by a result, their dispatch by draw style, and the fringe source
// (type, layout and colour indices) they share with the other passes.
#include <GL/gl.h>

#include "KxColorLegend.h"
#include "KxColorLegendHandler.h"
#include "KxDisplayNodes.h"
#include "KxDrawContext.h"
#include "KxMath.h"
#include "KxFrameSetPartAttributes.h"
#include "KxMaterial.h"
#include "KxNodes.h"
#include "KxPart.h"
#include "KxPartDrawSettings.h"
#include "KxPartIFS.h"
#include "KxPartItemColors.h"
#include "KxPartLOD.h"
#include "KxPartScalarResult.h"
#include "KxPartSurface_p.h"

// ---------------------------------------------------------------- fringe source

int KxPart::GetEffectiveFringesType() const
{
  const KxFrameSetPartAttributes* attributes = GetAttributes();
  const int type = attributes ? attributes->GetFringesType() : 0;
  // Type 3 is a request that depends on the data: it becomes 2 when item colours exist and 0
  // otherwise, so callers never receive 3 from here. A part without attributes counts as type 0.
  if (type == 3) return m_pItemColors ? 2 : 0;
  return type;
}

// Mapping 99 stands for "none": type 0 without a scalar result, and the types not handled here.
// For type 2, GetFringeColorIndices sets the mapping 2 itself.
int KxPart::GetFringeMapping() const
{
  switch (GetEffectiveFringesType()) {
    case 1:
      return 1;
    case 0:
      return m_pScalarResult ? m_pScalarResult->GetResultMapping() : 99;
    default:
      return 99;
  }
}

// Item colours take precedence over a scalar result, and the legend of kind 2 serves when there is
// neither. Null is returned without a handler, so callers must test the result.
KxColorLegend* KxPart::GetFringeLegend() const
{
  KxColorLegendHandler* handler = KxGetPartFrameSetValues(GetFrameSet()).legendHandler;
  if (!handler) return nullptr;
  if (GetEffectiveFringesType() == 2) return handler->Find(1, KxResultID());
  if (m_pScalarResult) return handler->Find(0, m_pScalarResult->GetResultID());
  return handler->Find(2, KxResultID());
}

// Each output pointer may be null. The count belongs to the returned array and bounds every index
// into it; it is 0 whenever null is returned.
const unsigned short* KxPart::GetFringeColorIndices(int* fringesType, int* colorMode,
                                                    int* count) const
{
  const int type = GetEffectiveFringesType();
  if (fringesType) *fringesType = type;
  const unsigned short* indices = nullptr;
  int n = 0;
  int mode = 99;
  if (type == 2) {
    if (m_pItemColors) {
      indices = m_pItemColors->GetPolygonColorIndices();
      n = m_pItemColors->GetNumPolygonColorIndices();
      mode = 2;
    }
  } else if (type == 0 || type == 1) {
    mode = GetFringeMapping();
    if (m_pScalarResult) {
      indices = KxPartScalarResult::GetColorIndicesForMapping(m_pScalarResult, mode);
      // The lookup returns only a pointer, so comparing it with the result array tells which of
      // the two arrays it is and therefore which length applies.
      if (indices == KxPartScalarResult::GetResultColorIndices(m_pScalarResult))
        n = m_pScalarResult->GetNumResultColorIndices();
      else
        n = m_pScalarResult->GetNumNodeAverageColorIndices();
    }
  }
  if (!indices) n = 0;
  if (colorMode) *colorMode = mode;
  if (count) *count = n;
  return indices;
}

// ---------------------------------------------------------------- emitting

KxpsEmitter::KxpsEmitter(const KxPart& part, const KxColorLegend* legend, bool byteNormals,
                         unsigned char alpha)
    : m_legend(legend), m_byteNormals(byteNormals), m_alpha(alpha)
{
  int type = 0;
  m_indices = part.GetFringeColorIndices(&type, &m_mapping, &m_numIndices);
  // These groups decide what an index entry belongs to: a polygon, a node or a polygon corner.
  // kxpsb_Fill makes the same choice for the buffers, so a change here has to be made there too.
  // With mapping 99 and a type other than 2, none of the three flags is set.
  m_perPolygon = type == 2 || m_mapping == 2 || m_mapping == 4 || m_mapping == 6;
  m_perNode = m_mapping == 1;
  m_perPolygonNode = m_mapping == 3 || m_mapping == 5 || m_mapping == 7;
  m_textured = legend && legend->GetTexturedFringes();
}

void KxpsEmitter::Color(int item) const
{
  // An index array left from an older face set may be shorter than the items it colours:
  // the items past its end are shown as undefined.
  const unsigned short code =
      (m_indices && item >= 0 && item < m_numIndices) ? m_indices[item] : (unsigned short)0;
  // Without a legend the current GL colour is left as it is.
  if (!m_legend) return;
  // In the textured case only the coordinate is sent, so the colour and alpha are those set before
  // drawing; m_alpha is used only in the other branch.
  if (m_textured) {
    float s, t;
    m_legend->GetCodeTexCoord(code, &s, &t);
    glTexCoord2f(s, t);
  } else {
    unsigned char rgb[3];
    m_legend->GetCodeColor(code, rgb);
    glColor4ub(rgb[0], rgb[1], rgb[2], m_alpha);
  }
}

void KxpsEmitter::Normal(const KxNormals* normals, int i) const
{
  // An index out of range sends nothing, so GL keeps using the normal set last.
  if (!normals || i < 0 || i >= normals->GetNumNormals()) return;
  // Normals are packed as three signed bytes each, so normal 5 starts at byte 15. In the float
  // form, 127 becomes 1.0.
  const signed char* n = normals->GetData() + 3 * i;
  if (m_byteNormals)
    glNormal3bv(reinterpret_cast<const GLbyte*>(n));
  else
    glNormal3f(n[0] / 127.0f, n[1] / 127.0f, n[2] / 127.0f);
}

// Smooth drawing prefers the node's normal. Where it is missing or undefined the polygon's normal
// takes its place, so the vertex is shaded flat rather than with a stale normal.
void KxpsEmitter::VertexNormal(const KxNormals* nodeNormals, int node,
                               const KxNormals* polygonNormals, int polygon) const
{
  if (nodeNormals && node >= 0 && node < nodeNormals->GetNumNormals() &&
      !nodeNormals->IsUndefined(node))
    Normal(nodeNormals, node);
  else
    Normal(polygonNormals, polygon);
}

// ---------------------------------------------------------------- dispatch

int KxPartNavigationStyle(int moveAsMode, int style)
{
  // Modes 1 to 4 override the part's own style while the view moves. Mode 1 gives 7, for which
  // both DrawSurface and DrawFringes draw nothing.
  switch (moveAsMode) {
    case 1:
      return 7;
    case 2:
      return 2;
    case 3:
      return 1;
    case 4:
      return 3;
    default:
      return style;
  }
}

namespace {

int kxps_ResolveStyle(KxPart& part, const KxPartDrawSettings& view, bool navigating)
{
  const int style = part.GetDrawStyle(view.viewDrawStyle);
  return navigating ? KxPartNavigationStyle(view.moveAsMode, style) : style;
}

void kxps_ApplyAttributeMaterial(const KxFrameSetPartAttributes& attributes)
{
  KxMaterial material;
  attributes.Material().GetMaterial(material);
  material.Apply();
}

}  // namespace

// The polygon list limits only the filled style 0; points and wireframe are drawn for the whole
// part.
void KxPart::DrawSurface(KxDrawContext& dc, const KxViewSettings* settings, bool navigating,
                         int lod, const KxIntArray* polygons)
{
  const KxFrameSetPartAttributes* attributes = GetAttributes();
  if (!attributes) return;
  const KxPartDrawSettings view = KxGetPartDrawSettings(settings);
  const int style = kxps_ResolveStyle(*this, view, navigating);
  // Leaves before any context state is changed, so styles that draw nothing here have no side
  // effects.
  if (style > 6 || style == 5) return;
  const KxPartDisplayAttribs& display = attributes->Display();
  // With colour material off, the colour set next does not overwrite the material. Unlit drawing
  // uses that colour, lit drawing the material applied below.
  dc.SetColorMaterial(false);
  dc.SetColor3f(attributes->Material().ambient[0]);
  if (style == 0) {
    dc.SetLighting(display.lighting);
    dc.SetSmoothShading(display.smooth);
    if (display.lighting) kxps_ApplyAttributeMaterial(*attributes);
    if (polygons)
      DrawPolygonList(dc, *polygons, settings);
    else
      DrawPolygons(dc, settings, lod);
  } else if (style == 2) {
    dc.SetLighting(false);
    dc.SetSmoothShading(false);
    DrawPoints(dc, display.referencedNodesOnly, lod);
  } else {
    dc.SetLighting(false);
    dc.SetSmoothShading(false);
    DrawWireframe(dc, settings, style == 3 || style == 6, lod, false);
  }
}

void KxPart::DrawFringes(KxDrawContext& dc, const KxViewSettings* settings, bool navigating,
                         const KxIntArray* polygons)
{
  const KxFrameSetPartAttributes* attributes = GetAttributes();
  if (!attributes) return;
  const KxPartDisplayAttribs& display = attributes->Display();
  const KxPartMaterialAttribs& material = attributes->Material();
  const KxPartDrawSettings view = KxGetPartDrawSettings(settings);
  // The mode is chosen before colour material is enabled, because once enabled the current colour
  // is copied into whichever material properties the mode names.
  dc.SetColorMaterialMode(GL_AMBIENT_AND_DIFFUSE);
  dc.SetColorMaterial(true);
  // An emissive value of 1 in the first component turns lighting off for the fringes, even if the
  // part is displayed lit.
  const bool lit = display.lighting && !KxFloatEqual(material.emissive[0][0], 1.0f);
  {
    // The colours come from the colour material; the rest is the default part material.
    unsigned char rgb[3];
    KxGetDefaultPartColor(0, rgb);
    const float colour[4] = {rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f, 1.0f};
    const float specular[4] = {0.4f, 0.4f, 0.4f, 1.0f};
    KxMaterial defaults;
    defaults.SetFromColors(colour, colour, specular, 10);
    defaults.Apply();
  }
  const int style = kxps_ResolveStyle(*this, view, navigating);
  int fringesType = 0, mapping = 99, count = 0;
  const unsigned short* indices = GetFringeColorIndices(&fringesType, &mapping, &count);
  bool colors;
  // Filled polygons can use any index array. Points and lines are coloured by node, so they need
  // the scalar result's node indices and cannot show type 2.
  if (style == 0)
    colors = indices != nullptr;
  else
    colors = fringesType != 2 && m_pScalarResult &&
             KxPartScalarResult::GetNodeColorIndices(m_pScalarResult) != nullptr;
  const unsigned char alpha = display.transparent ? material.alpha[0] : 255;
  bool shader = false;
  const KxColorLegend* legend = colors ? GetFringeLegend() : nullptr;
  if (colors && legend) {
    const bool textured = legend->GetTexturedFringes() && legend->HasTexture();
    // Untextured colours are blended between the vertices only under smooth shading, so it is
    // forced on for them. Mapping 2 has one colour per polygon and needs no blending.
    dc.SetSmoothShading(display.smooth || (!textured && mapping != 2));
    if (textured) {
      if (legend->HasTranslucency()) {
        if (lit) shader = BeginTransparentLegendShader(dc, attributes);
        dc.SetColor3f(material.ambient[0]);
        // GL_DECAL mixes the texture over the fragment colour by the texture's alpha, so the part
        // colour set above shows through the legend's translucent colours.
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
      } else {
        if (display.transparent)
          glColor4ub(255, 255, 255, alpha);
        else
          glColor3ub(255, 255, 255);
        // White is the neutral base: under GL_MODULATE the texture is multiplied by the lighting,
        // so a texture value of 0.8 at a shade of 0.5 shows as 0.4. Unlit, GL_DECAL shows the
        // legend colour as it is.
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, lit ? GL_MODULATE : GL_DECAL);
      }
      dc.BindLegendTexture(true, legend->GetHandlerIndex());
    }
    if (style == 0) {
      dc.SetLighting(lit);
      if (polygons)
        DrawFringePolygons(dc, legend, display.smooth, *polygons, settings);
      else
        DrawFringeSurface(dc, legend, display.smooth, settings);
    } else if (style == 2) {
      dc.SetLighting(false);
      DrawFringePoints(dc, legend, display.referencedNodesOnly);
    } else if (style != 5 && style <= 6) {
      dc.SetLighting(false);
      DrawFringeWireframe(dc, settings, legend, style == 3 || style == 6);
    }
    dc.SetTexturing(false);
  } else if (style <= 6 && style != 5) {
    // Without colours or a legend the part is still drawn, in the single colour for undefined
    // values and in the style asked for.
    const unsigned char* undefined = attributes->Fringe().allUndefinedColor;
    const float rgba[4] = {undefined[0] / 255.0f, undefined[1] / 255.0f, undefined[2] / 255.0f,
                           display.transparent ? material.alpha[0] / 255.0f : 1.0f};
    dc.SetColor4f(rgba);
    if (style == 0) {
      dc.SetLighting(lit);
      dc.SetSmoothShading(display.smooth);
      if (polygons)
        DrawPolygonList(dc, *polygons, settings);
      else
        DrawPolygons(dc, settings, 0);
    } else if (style == 2) {
      dc.SetLighting(false);
      DrawPoints(dc, display.referencedNodesOnly, 0);
    } else {
      dc.SetLighting(false);
      DrawWireframe(dc, settings, style == 3 || style == 6, 0, false);
    }
  }
  // Colour material is switched off again so that later colour calls do not change the material.
  // The shader is ended only if it was begun above.
  dc.SetColorMaterial(false);
  if (shader) EndTransparentLegendShader(dc);
}
