/*
 * Builds and draws a regular grid of sample points. Construction and ResetValuesIfShaped mark the
 * values as undefined and clear the flags; the drawing methods then read positions, flags, scalars
 * and vectors by one shared index, row by row. A point with flag 0 is skipped by all three drawing
 * methods, so the flag has to be set before anything shows there. A null scalar or vector array
 * means that the grid lacks that quantity: labels need the scalars, arrows need the vectors, and
 * lines need neither.
 */
#include "KxCutPlaneGrid.h"

#include <GL/gl.h>

#include <cfloat>
#include <new>

#include "KxColorLegend.h"
#include "KxDrawContext.h"
#include "KxFrameSetPartAttributes.h"
#include "KxPartDrawSettings.h"
#include "KxScalarSettings.h"
#include "KxVectorDrawer.h"
#include "KxVectorSettings.h"

namespace {

// The grid's vector drawer in a draw context.
const int kKxcpgDrawerKind = 200;

// Finds the drawer under its kind and index 0 in the context, or makes one and registers it there,
// so that later calls find it again. Returns null when memory or registration fails, and
// DrawVectors then draws nothing.
KxVectorDrawer* kxcpg_Drawer(KxDrawContext& dc)
{
  if (auto* drawer = dynamic_cast<KxVectorDrawer*>(dc.GetContextObject(kKxcpgDrawerKind, 0)))
    return drawer;
  auto* drawer = new (std::nothrow) KxVectorDrawer(kKxcpgDrawerKind, u"VD_CUTPLANEGRID");
  // Until the context accepts the drawer it belongs to this function, so a refused one is deleted
  // here and not returned.
  if (drawer && !dc.AddContextObject(drawer)) {
    delete drawer;
    drawer = nullptr;
  }
  return drawer;
}

}  // namespace

KxCutPlaneGrid::KxCutPlaneGrid(int ni, int nj, bool withScalars, bool withVectors)
{
  // The product is formed in 64 bits before the limit is tested. With 65536 x 65536 it is
  // 4294967296, which does not fit a 32-bit int; here it compares correctly with 16777216 and is
  // rejected. A 4096 x 4096 grid is exactly at the limit and passes.
  const long long n = static_cast<long long>(ni) * nj;
  if (ni <= 0 || nj <= 0 || n > kMaxPoints) return;
  const int count = static_cast<int>(n);
  KxVector undefined;
  undefined.SetUndefined();
  // Positions and flags are required together. If either allocation fails both are freed, the
  // sizes stay 0 and GetNumPoints() gives 0, which the other methods test before they touch an
  // array.
  if (!Alloc(count, -1, true) || !m_aFlags.Alloc(count, -1, true)) {
    Free();
    m_aFlags.Free();
    return;
  }
  SetAll(undefined);
  m_aFlags.SetAll(0);
  m_iNI = ni;
  m_iNJ = nj;
  // Failure of an optional array does not fail the grid. The pointer goes back to null, the same
  // state as a grid built without that array.
  if (withScalars) {
    m_pScalars = new (std::nothrow) KxFloatArray;
    if (m_pScalars && m_pScalars->Alloc(count, -1, true)) {
      // FLT_MAX stands for "no value"; it lies above the 2.99e38 limit in DrawLabels, so an
      // unfilled scalar gets no label.
      m_pScalars->SetAll(FLT_MAX);
    } else {
      delete m_pScalars;
      m_pScalars = nullptr;
    }
  }
  if (withVectors) {
    m_pVectors = new (std::nothrow) KxVectorArray;
    if (m_pVectors && m_pVectors->Alloc(count, -1, true)) {
      m_pVectors->SetAll(undefined);
    } else {
      delete m_pVectors;
      m_pVectors = nullptr;
    }
  }
}

bool KxCutPlaneGrid::ResetValuesIfShaped(int ni, int nj, bool withScalars, bool withVectors)
{
  // The point count is tested first because a grid that failed to build has sizes 0 x 0 and would
  // otherwise match a request for 0 x 0. A grid whose optional array could not be allocated also
  // fails to match a request for that array.
  if (GetNumPoints() == 0 || ni != m_iNI || nj != m_iNJ || withScalars != (m_pScalars != nullptr) ||
      withVectors != (m_pVectors != nullptr))
    return false;
  m_aFlags.SetAll(0);
  if (m_pScalars) m_pScalars->SetAll(FLT_MAX);
  if (m_pVectors) {
    KxVector undefined;
    undefined.SetUndefined();
    m_pVectors->SetAll(undefined);
  }
  return true;
}

KxCutPlaneGrid::~KxCutPlaneGrid()
{
  // The grid owns both optional arrays; deleting a null one does nothing.
  delete m_pScalars;
  delete m_pVectors;
}

void KxCutPlaneGrid::Draw(KxDrawContext* dc, const KxViewSettings* settings, bool /*navigating*/,
                          const KxCutPlanePartAttributes& attributes,
                          const KxVectorSettings* vectorSettings,
                          const KxScalarSettings* scalarSettings, const KxColorLegend* legend,
                          float scale)
{
  if (!dc) return;
  if (attributes.showRegularGridLines) DrawLines(dc, settings, attributes);
  if (attributes.showRegularGridVectors)
    DrawVectors(dc, settings, attributes, vectorSettings, legend, scale);
  if (attributes.showRegularGridLabels)
    DrawLabels(dc, settings, attributes, scalarSettings, legend);
}

void KxCutPlaneGrid::DrawLines(KxDrawContext* dc, const KxViewSettings* settings,
                               const KxCutPlanePartAttributes& attributes)
{
  if (!dc || GetNumPoints() == 0) return;
  const KxPartDrawSettings view = KxGetPartDrawSettings(settings);
  glColor3ub(view.meshColor[0], view.meshColor[1], view.meshColor[2]);
  // Drawing state is set before glBegin, since OpenGL does not accept such changes between glBegin
  // and glEnd. GL_LEQUAL lets a line pass where its depth equals what is already drawn.
  dc->SetLighting(false);
  dc->SetDepthFunc(GL_LEQUAL);
  dc->SetLineWidth(attributes.Display().meshLineWidth);
  KxVector lift;
  dc->ComputeDepthOffset(view.meshFactor, &lift);
  const bool batched = !view.drawLinesOneAtATime;
  const KxVector* p = GetData();
  const unsigned char* valid = m_aFlags.GetData();
  // Draws one edge between two point indices. Unbatched, it opens and closes its own glBegin/glEnd
  // pair; batched, it only adds two vertices to the pair opened around the loop.
  const auto segment = [&](int a, int b) {
    if (!batched) glBegin(GL_LINES);
    const KxVector from = p[a] + lift, to = p[b] + lift;
    glVertex3f(from.x, from.y, from.z);
    glVertex3f(to.x, to.y, to.z);
    if (!batched) glEnd();
  };
  if (batched) glBegin(GL_LINES);
  for (int j = 0; j < m_iNJ; j++)
    for (int i = 0; i < m_iNI; i++) {
      const int k = j * m_iNI + i;
      if (!valid[k]) continue;
      // Each point links only to its next neighbour in i and in j, so no edge is drawn twice. A
      // fully valid 3 x 2 grid gives 4 edges along i and 3 along j, 7 in all. The border tests
      // matter: at k = 2 in that grid, k + 1 = 3 is the first point of the next row, not a
      // neighbour.
      if (i < m_iNI - 1 && valid[k + 1]) segment(k, k + 1);
      if (j < m_iNJ - 1 && valid[k + m_iNI]) segment(k, k + m_iNI);
    }
  if (batched) glEnd();
  // Puts the depth test back to GL_LESS for whatever is drawn next.
  dc->SetDepthFunc(GL_LESS);
}

void KxCutPlaneGrid::DrawVectors(KxDrawContext* dc, const KxViewSettings* /*settings*/,
                                 const KxCutPlanePartAttributes& attributes,
                                 const KxVectorSettings* vectorSettings,
                                 const KxColorLegend* legend, float scale)
{
  if (!dc || !m_pVectors || GetNumPoints() == 0 || !vectorSettings) return;
  KxVectorDrawer* drawer = kxcpg_Drawer(*dc);
  if (!drawer) return;
  // Part vectors share the drawers' kind numbers: every field is set here, none is left
  // from the last user.
  const KxVectorSettings& vs = *vectorSettings;
  drawer->SetClamp(vs.GetClamp());
  drawer->SetClampRange(vs.GetClampRange().min, vs.GetClampRange().max);
  drawer->SetFilter(vs.GetFilter());
  drawer->SetVisibleRange(vs.GetVisibleRange().min, vs.GetVisibleRange().max);
  drawer->SetScale(vs.GetAutoScale() ? vs.GetAutoScaleFactor() : scale);
  drawer->SetOffset(KxVector(0.0f, 0.0f, 0.0f));
  // The threshold setting is relative to the model: with a model size of 200 and a setting of
  // 0.001, the drawer gets 0.2.
  drawer->SetNullThreshold(dc->GetModelSize() * vs.GetNullVectorThreshold());
  drawer->SetNullVectorPoints(vs.GetNullVectorPoints(), vs.GetNullVectorPointSize());
  drawer->ConfigureFromVectorSettings(vs, attributes.Vector().drawArrowHeads, *dc);
  // Mode 1 alone is not enough. Without scalars or a legend the fixed vector colour is used, so
  // the loop may dereference both whenever byLegend is true.
  const bool byLegend = vs.GetColorMode() == 1 && m_pScalars && legend;
  if (!byLegend) {
    const unsigned char* rgb = vs.GetVectorColor();
    glColor4ub(rgb[0], rgb[1], rgb[2], 255);
  }
  // End() is called only after a Begin() that succeeded; nothing between them leaves the method
  // early.
  if (!drawer->Begin(*dc)) return;
  const KxVector* p = GetData();
  const unsigned char* valid = m_aFlags.GetData();
  for (int k = 0; k < GetNumPoints(); k++) {
    if (!valid[k]) continue;
    KxVector v;
    if (!drawer->FilterAndScaleVector((*m_pVectors)[k], &v)) continue;
    if (byLegend) {
      unsigned char rgb[3];
      legend->GetCodeColor(legend->GetColorCode((*m_pScalars)[k]), rgb);
      glColor4ub(rgb[0], rgb[1], rgb[2], 255);
    }
    drawer->DrawVector(*dc, p[k], v);
  }
  drawer->End(*dc);
}

void KxCutPlaneGrid::DrawLabels(KxDrawContext* dc, const KxViewSettings* settings,
                                const KxCutPlanePartAttributes& attributes,
                                const KxScalarSettings* scalarSettings, const KxColorLegend* legend)
{
  if (!dc || !m_pScalars || GetNumPoints() == 0) return;
  const KxPartDrawSettings view = KxGetPartDrawSettings(settings);
  KxVector lift;
  dc->ComputeDepthOffset(view.vectorAndLabelFactor, &lift);
  const bool filter = scalarSettings && scalarSettings->GetFilter();
  const bool inverted = filter && scalarSettings->GetInvertedFiltering();
  const bool colored = attributes.Fringe().numericFringeColors && legend;
  KxString format("%g");
  dc->GetNumberFormat(&format);
  const KxVector* p = GetData();
  const unsigned char* valid = m_aFlags.GetData();
  for (int k = 0; k < GetNumPoints(); k++) {
    const float value = (*m_pScalars)[k];
    // Written as a negated comparison so that a NaN is skipped too: every ordered comparison with
    // NaN is false. A plain value > 2.99e38f would let it through.
    if (!valid[k] || !(value <= 2.99e38f)) continue;
    if (filter) {
      const KxFloatRange& range = scalarSettings->GetVisibleRange();
      const bool inside = value >= range.min && value <= range.max;
      // One test serves both filter modes. For a range of 10 to 20, the value 15 is inside: it is
      // kept normally and skipped when inverted, while 25 is treated the other way round. Both
      // range ends count as inside.
      if (inside == inverted) continue;
    }
    unsigned char rgb[3];
    if (colored) legend->GetCodeColor(legend->GetColorCode(value), rgb);
    // The colour array is filled only when labels are coloured; otherwise null is passed and its
    // unset bytes are not read.
    dc->QueueLabelAt(KxString::Formatted(~format, double(value)), p[k] + lift,
                     colored ? rgb : nullptr);
  }
  // Labels are collected during the loop and drawn together, then the queue is emptied so that
  // they are not drawn again with a later batch.
  dc->DrawQueuedLabels();
  dc->ClearQueuedLabels();
}
