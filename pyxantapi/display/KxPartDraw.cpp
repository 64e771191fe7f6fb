// The part's draw: which passes run, in which order, and the GL state around them
// (transformation, mirrored front face, visual-priority lift, polygon offset, culling
// and stipples), all of it undone before returning.
#include <GL/gl.h>

#include "KxColorLegend.h"
#include "KxColorLegendHandler.h"
#include "KxDrawContext.h"
#include "KxFrameSetPartAttributes.h"
#include "KxMatrix4.h"
#include "KxPart.h"
#include "KxPartDrawSettings.h"
#include "KxPartIFS.h"
#include "KxPartScalarResult.h"
#include "KxPartSurface_p.h"
#include "KxVector.h"

// ---------------------------------------------------------------- link to the layers above

namespace {
// Draws a part as a sequence of passes chosen from three sources: the part's own attributes, the
// view's settings and the frame set's values, the latter two read through one registered link.
// Both entry points first put their matrix and winding changes into a KxpdDrawState, so each
// return after that unwinds them. Draw runs the surfaces and then the numbers, edges, vectors and
// labels on top. DrawSortedPolygons runs only the surface part, for a given list of polygons.
KxPartDrawLink* g_kxpd_link = nullptr;
}  // namespace

KxPartDrawLink::~KxPartDrawLink() = default;

void KxSetPartDrawLink(KxPartDrawLink* link)
{
  g_kxpd_link = link;
}

KxPartDrawLink* KxGetPartDrawLink()
{
  return g_kxpd_link;
}

KxPartDrawSettings KxGetPartDrawSettings(const KxViewSettings* settings)
{
  KxPartDrawSettings values;
  // With null settings or no link the record keeps its member defaults, so callers get usable
  // values and need no check of their own.
  if (settings && g_kxpd_link) g_kxpd_link->GetDrawSettings(settings, &values);
  return values;
}

KxPartFrameSetValues KxGetPartFrameSetValues(const KxFrameSet* frameSet)
{
  KxPartFrameSetValues values;
  if (frameSet && g_kxpd_link) g_kxpd_link->GetFrameSetValues(frameSet, &values);
  return values;
}

// ---------------------------------------------------------------- state kept across the passes

namespace {

// What Draw changed and must give back, released on every way out of the call.
class KxpdDrawState {
 public:
  explicit KxpdDrawState(KxDrawContext& dc) : m_dc(dc) {}
  // Undoes only what the flags say was done, so a state on which nothing was applied changes no
  // matrix. The two pops must match the two possible pushes, otherwise the modelview stack drifts
  // with each part drawn.
  ~KxpdDrawState()
  {
    if (m_polygonOffset) m_dc.SetPolygonOffset(false);
    // Zero means the winding was not touched; the value put back is the one queried, not an
    // assumed GL_CCW.
    if (m_frontFace != 0) glFrontFace(GLenum(m_frontFace));
    if (m_priorityPushed) glPopMatrix();
    if (m_transformPushed) glPopMatrix();
    m_dc.SetPartTransform(nullptr);
  }
  KxpdDrawState(const KxpdDrawState&) = delete;
  KxpdDrawState& operator=(const KxpdDrawState&) = delete;

  // The part's matrix when the attributes apply one: pushed, multiplied, told to the
  // draw context, and the winding flipped for a mirroring matrix.
  void ApplyTransformation(const KxPart& part)
  {
    KxMatrix4 matrix;
    if (!part.GetTotalTransformation(matrix)) {
      m_dc.SetPartTransform(nullptr);
      return;
    }
    float m[16];
    matrix.Get(m);
    glPushMatrix();
    m_transformPushed = true;
    glMultMatrixf(m);
    m_dc.SetPartTransform(&matrix);
    // Determinant of the upper-left 3x3 block in OpenGL's column order. A mirror in x (m[0] = -1,
    // m[5] = m[10] = 1) gives -1, so the winding is flipped; without that, culling and two-sided
    // lighting would take the outer faces for inner ones. The negated test also sends zero and NaN
    // this way.
    const float det = m[0] * (m[5] * m[10] - m[6] * m[9]) - m[4] * (m[1] * m[10] - m[2] * m[9]) +
                      m[8] * (m[1] * m[6] - m[2] * m[5]);
    if (!(det > 0.0f)) {
      GLint face = GL_CCW;
      glGetIntegerv(GL_FRONT_FACE, &face);
      m_frontFace = face;
      glFrontFace(face == GL_CCW ? GL_CW : GL_CCW);
    }
  }
  void Lift(float factor)
  {
    // Called after ApplyTransformation, so the translation acts in the part's own coordinates,
    // inside its matrix.
    KxVector offset;
    m_dc.ComputeDepthOffset(factor, &offset);
    glPushMatrix();
    m_priorityPushed = true;
    glTranslatef(offset.x, offset.y, offset.z);
  }
  void SetPolygonOffset()
  {
    m_dc.SetPolygonOffset(true);
    m_polygonOffset = true;
  }

 private:
  KxDrawContext& m_dc;
  bool m_transformPushed = false;
  bool m_priorityPushed = false;
  bool m_polygonOffset = false;
  int m_frontFace = 0;
};

// The surfaces in the part's style: lifted toward the eye for hidden-line styles, fringe
// coloured or plain. A list restricts them to the listed polygons.
void kxpd_DrawSurfaces(KxPart& part, KxDrawContext& dc, const KxViewSettings* settings,
                       const KxPartDrawSettings& view, int style, bool fringes, bool navigating,
                       int lod, const KxIntArray* polygons)
{
  const bool lift = style == 4 || style == 6;
  if (lift) {
    KxVector offset;
    dc.ComputeDepthOffset(view.meshFactor, &offset);
    // This push is nested inside those of KxpdDrawState and must be popped here, before the later
    // passes draw without the lift.
    glPushMatrix();
    glTranslatef(offset.x, offset.y, offset.z);
  }
  if (fringes)
    part.DrawFringes(dc, settings, navigating, polygons);
  else
    part.DrawSurface(dc, settings, navigating, lod, polygons);
  if (lift) glPopMatrix();
}

}  // namespace

// ---------------------------------------------------------------- Draw

void KxPart::Draw(KxDrawContext& dc, const KxViewSettings* settings, bool navigating,
                  bool drawSurfaces, int lod)
{
  const KxFrameSetPartAttributes* attributes = GetAttributes();
  // Returning here is cheap: no GL state has been changed yet.
  if (!m_pPartIFS || !attributes || !attributes->IsVisible()) return;
  const KxPartDrawSettings view = KxGetPartDrawSettings(settings);
  if (navigating && view.moveAsMode == 1) return;
  const KxPartDisplayAttribs& display = attributes->Display();
  const KxPartFringeAttribs& fringe = attributes->Fringe();
  const KxPartFrameSetValues frameSet = KxGetPartFrameSetValues(GetFrameSet());

  int style = GetDrawStyle(view.viewDrawStyle);
  const int fringesType = GetEffectiveFringesType();
  // An effective fringe type of 2 colours the surfaces even when the attribute for fringe colours
  // is off.
  const bool fringes = fringe.drawFringeColors || fringesType == 2;
  bool reduced = false;
  // Modes 2 to 4 replace the style while navigating and set reduced, which drops the costly passes
  // at the end. Mode 1 has already returned.
  if (navigating && view.moveAsMode != 0) {
    reduced = true;
    style = KxPartNavigationStyle(view.moveAsMode, style);
  }
  const bool highlight = frameSet.partHighlightMode != 0 && (m_bHighlighted || display.highlight);
  bool mesh = false, outline = false, undeformed = false, polygonOffset = false;
  // Edges and the undeformed mesh are overlays of style 0 only; in other styles the three flags
  // stay false whatever the attributes say.
  if (style == 0) {
    mesh = display.mesh;
    outline = display.outlineMesh;
    undeformed = frameSet.showUndeformed;
    // The offset separates filled polygons in depth from lines lying in the same plane. It is
    // asked for only when some line pass will follow, here mesh, outline, undeformed mesh,
    // contours, vectors or highlight.
    if (view.polygonOffset)
      polygonOffset = mesh || outline || undeformed || fringe.contourLines ||
                      attributes->Vector().drawVectors || highlight;
  }

  KxpdDrawState state(dc);
  // The else branch matters too: it clears a transform that the context may still hold from
  // earlier drawing.
  if (display.transformations)
    state.ApplyTransformation(*this);
  else
    dc.SetPartTransform(nullptr);
  if (display.visualPriority) state.Lift(view.visualPriorityFactor);
  if (polygonOffset) state.SetPolygonOffset();

  // When false, only the passes below run, the ones that DrawSortedPolygons leaves out.
  if (drawSurfaces) {
    // Culling back faces is right for mirrored parts as well, because the state object has already
    // flipped the front face.
    if (display.backfaceCulling) {
      glCullFace(GL_BACK);
      glEnable(GL_CULL_FACE);
    }
    // A part faded by the highlight of others gets pattern 8 in place of its own stipple.
    dc.SetPolygonStipple(IsFadedByHighlight(dc) ? 8 : display.polygonStipple);
    dc.SetLineStipple(display.lineStipple);
    if (display.shrunkenElements && (style == 0 || style == 1)) {
      float color[3];
      for (int i = 0; i < 3; i++) color[i] = attributes->Material().ambient[0][i];
      DrawShrunkenElements(dc, color, style == 1, false);
    } else {
      kxpd_DrawSurfaces(*this, dc, settings, view, style, fringes, navigating, lod, nullptr);
    }
    // Stipples and culling are reset by hand rather than by the state object, so no return may be
    // added inside this block.
    dc.SetPolygonStipple(KX_POLYGON_STIPPLE_OFF);
    dc.SetLineStipple(0);
    if (m_pComplementIFS && frameSet.complementMesh) DrawComplementOutline(dc, settings);
    if (display.backfaceCulling) glDisable(GL_CULL_FACE);
  }

  if (fringe.drawNumericValues) {
    const KxColorLegend* legend = GetFringeLegend();
    if (legend) DrawNumericValues(dc, legend, display.referencedNodesOnly, settings);
  }
  // Unlike the mesh and outline passes next to it, this one is skipped in reduced drawing.
  if (!reduced && GetNumElementResults() > 0) DrawElementResults(dc, settings);
  if (mesh) DrawEdges(dc, settings, false, false, true, nullptr, nullptr);
  if (outline) DrawEdges(dc, settings, true, false, true, nullptr, nullptr);
  // The legend of the part's scalar result is offered to the vectors; it stays null without such a
  // result or without a legend handler.
  const KxColorLegend* vectorLegend = nullptr;
  if (m_pScalarResult && frameSet.legendHandler)
    vectorLegend = frameSet.legendHandler->Find(0, m_pScalarResult->GetResultID());
  if (!reduced) {
    if (undeformed) DrawUndeformedMesh(dc, settings);
    if (attributes->Vector().drawVectors) DrawVectors(dc, vectorLegend);
    if (display.drawNormals) DrawNormals(dc);
    if (highlight) DrawHighlight(dc, settings);
    if (display.nodeLabelType != 0) DrawNodeLabels(dc, true, display.nodeLabelType, settings);
    if (display.elementLabelType != 0) DrawElementLabels(dc, display.elementLabelType, settings);
    DrawHighlights(dc, settings);
    if (fringe.contourLines) DrawContourLines(dc, settings);
  }
}

void KxPart::DrawSortedPolygons(KxDrawContext& dc, const KxViewSettings* settings,
                                const KxIntArray& polygons)
{
  const KxFrameSetPartAttributes* attributes = GetAttributes();
  if (!m_pPartIFS || !attributes || !attributes->IsVisible()) return;
  const KxPartDrawSettings view = KxGetPartDrawSettings(settings);
  const KxPartDisplayAttribs& display = attributes->Display();
  const int style = GetDrawStyle(view.viewDrawStyle);
  const bool fringes = attributes->Fringe().drawFringeColors || GetEffectiveFringesType() == 2;

  KxpdDrawState state(dc);
  if (display.transformations)
    state.ApplyTransformation(*this);
  else
    dc.SetPartTransform(nullptr);
  if (display.shrunkenElements && (style == 0 || style == 1)) {
    float color[3];
    for (int i = 0; i < 3; i++) color[i] = attributes->Material().ambient[0][i];
    DrawShrunkenElements(dc, color, style == 1, false);
    // The state object's destructor still pops the matrix and restores the winding on this early
    // return.
    return;
  }
  // Always drawn at full detail: not navigating, level of detail 0, restricted to the list.
  kxpd_DrawSurfaces(*this, dc, settings, view, style, fringes, false, 0, &polygons);
}
