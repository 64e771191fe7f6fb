// Element results of a display part: values at points inside elements written as numbers
// under the label budget, and vectors at such points drawn as segments with optional
// arrow heads.
#include <GL/gl.h>

#include <algorithm>

#include "KxDataElementResult.h"
#include "KxDataFEMElements.h"
#include "KxDataFEMPart.h"
#include "KxDisplayNodes.h"
#include "KxDrawContext.h"
#include "KxFrameSetPartAttributes.h"
#include "KxMath.h"
#include "KxNodes.h"
#include "KxOTemplateArray.h"
#include "KxPart.h"
#include "KxPartDrawSettings.h"
#include "KxPartElementResults_p.h"
#include "KxPartIFS.h"
#include "KxPartLabels_p.h"
#include "KxPartResults.h"
#include "KxShapes.h"
#include "KxVectorSettings.h"

// Writes element results as number labels and vector segments, one result after the other. Each
// result first passes its records through the same test of element, nodes and flags; positions
// given in parametric coordinates are then taken into the model by the two mapping functions here.
// Numbers are gathered completely before any is queued, because the label budget decides which of
// them appear. Vectors are not limited by the budget's count and are drawn as they are read, using
// settings fetched through the owner link.
KxVector KxPartMapElementResultPoint(const KxDataFEMElements& elements, int element,
                                     const KxVector& rst, const KxNodes& nodes, float shrink)
{
  KxVector out;
  elements.GetShrunkElementPoint(element, rst, nodes, shrink, out);
  return out;
}

// For rst (0.5, 0, 0) and vector (0.1, 0, 0) the element map is taken at 0.5 and at 0.6, and the
// difference of the two model points is returned. In a curved element the result therefore depends
// on the length of the vector, not just its direction.
KxVector KxPartMapElementResultVector(const KxDataFEMElements& elements, int element,
                                      const KxVector& rst, const KxVector& vector,
                                      const KxNodes& nodes)
{
  // A vector given in the element's parametric coordinates is a step from its position;
  // in the model it is the step between the mapped ends. Taken through the plain element
  // map, so that neither shrinking nor the pull off the element boundary bends it.
  KxVector from, to;
  elements.ParametricToGlobal(element, rst, nodes, from);
  elements.ParametricToGlobal(element, rst + vector, nodes, to);
  return to - from;
}

namespace {

// Applied to the position as stored, before any mapping, so for parametric records the ranges are
// parametric too. All three coordinates must lie inside.
bool kxper_InRanges(const KxDataPartElementResult& data, const KxVector& p)
{
  for (int k = 0; k < 3; k++)
    if (!KxIsInRange(p[k], data.m_ranges[k].min, data.m_ranges[k].max)) return false;
  return true;
}

// Comparing a coordinate with itself is false for NaN, which the undefined test need not catch.
bool kxper_Defined(const KxVector& p)
{
  return !p.IsUndefined() && p.x == p.x && p.y == p.y && p.z == p.z;
}

struct KxperPoint {
  // Index of the record the value came from. Points are added in rising record order, so values of
  // one record stand next to each other; the thinning below relies on that.
  int record;
  float value;
  KxVector anchor;
};
using KxperPointArray = KxOArray<KxperPoint, const KxperPoint&>;

}  // namespace

// Returns true when there is nothing to draw, false when elements or current nodes are missing or
// memory runs out.
bool KxPart::DrawElementResults(KxDrawContext& dc, const KxViewSettings* settings)
{
  const KxDataFEMElements* elements = m_pFEMPart ? m_pFEMPart->GetElements() : nullptr;
  const KxDisplayNodes* current = GetCurrentDisplayNodes(nullptr);
  const KxNodes* nodes = current ? current->GetNodes() : nullptr;
  if (GetNumElementResults() == 0) return true;
  if (!elements || !nodes || nodes->GetNumNodes() < 1 || !nodes->GetCoordinates()) return false;
  const KxFrameSetPartAttributes* attributes = GetAttributes();
  if (!attributes) return true;
  const KxPartOwnerLink* link = KxGetPartOwnerLink();
  KxPartFrameTotals totals;
  if (link && m_pFrame) link->GetFrameTotals(m_pFrame, &totals);
  const KxPartLabelBudget budget =
      KxPartGetLabelBudget(*this, elements->GetNumElements(), totals.numElements);
  // Past this point the budget is at least 1, which the division in the thinning step needs.
  if (budget.budget < 1) return true;

  const KxPartDisplayAttribs& display = attributes->Display();
  dc.SetLighting(false);
  dc.SetColorMaterial(false);
  dc.SetLineWidth(display.lineWidth);
  dc.SetPointSize(display.pointSize);
  KxPartLabelView view;
  KxPartGetLabelView(*this, dc, KxGetPartDrawSettings(settings).vectorAndLabelFactor, &view);
  // Anchors follow the elements as drawn: shrunken ones pull their points inward, others use 0.
  const float shrink = display.shrunkenElements ? display.shrinkFactor : 0.0f;
  const int numElements = elements->GetNumElements();
  const int numNodes = nodes->GetNumNodes();
  const int numFlags = m_pPartIFS ? m_pPartIFS->GetNumElementFlags() : 0;
  const KxPartItemFilter& filter = attributes->ItemFilter();
  // Checked before any mapping, which reads coordinates through these node numbers.
  const auto nodesValid = [&](int e) {
    const int* en = elements->GetElementNodes(e);
    for (int k = 0; k < elements->GetNumElementNodes(e); k++)
      if (en[k] < 0 || en[k] >= numNodes) return false;
    return true;
  };

  for (int r = 0; r < GetNumElementResults(); r++) {
    const KxPartElementResult* result = GetElementResult(r);
    const KxDataPartElementResult* data = KxPartElementResult::GetDataResult(result);
    if (!data) continue;
    const bool mapped = data->m_ubElementMapped != 0;
    // Mapped data skips elements whose flag has bit 1 set; an element beyond the flag array counts
    // as not flagged, and that same comparison avoids a null face set. Unmapped data is accepted
    // only with model positions, since it names no element to map parametric ones through.
    const auto used = [&](int e, bool parametric) {
      if (e >= numElements || !nodesValid(e)) return false;
      if (mapped) return !(e < numFlags && (m_pPartIFS->GetElementFlag(e) & 1));
      return !parametric;
    };

    // ---- numbers
    if (attributes->Fringe().drawNumericValues && data->GetNum1DResults() > 0) {
      KxperPointArray points;
      long long passing = 0;
      for (int e = 0; e < data->GetNum1DResults(); e++) {
        const KxDataElementResult1D* record = data->Get1DResult(e);
        if (!record || !used(e, record->GetParametricPositions())) continue;
        for (int j = 0; j < record->GetNumValues(); j++) {
          const float value = record->GetValue(j);
          // Skips undefined and NaN values. The item filter is asked about the position within the
          // record, not about the element.
          if (value > KX_FLOAT_UNDEFINED_LIMIT || value != value || filter.IsItemExcluded(j))
            continue;
          if (record->m_ubRangeFilter && !kxper_InRanges(*data, record->GetPosition(j))) continue;
          const KxVector anchor = record->GetParametricPositions()
                                      ? KxPartMapElementResultPoint(
                                            *elements, e, record->GetPosition(j), *nodes, shrink)
                                      : record->GetPosition(j);
          passing++;
          if (points.Add({e, value, anchor}) < 0) return false;
        }
      }
      KxIntArray candidates;
      if (!candidates.Alloc(points.GetSize() > 0 ? points.GetSize() : 1, -1, false)) return false;
      // Candidates hold indices into points, not copies; only anchors inside the view frustum
      // compete for the budget.
      for (int i = 0; i < points.GetSize(); i++)
        if (view.frustum.IsInside(points[i].anchor)) candidates.Add(i);
      const int c = candidates.GetCount();
      const auto draw = [&](const KxperPoint& p) {
        dc.QueueNumberLabel(p.value, p.anchor + view.lift, nullptr);
      };
      // Three cases by the number of candidates. With a budget of 100 and a sort limit of 1000, 80
      // candidates are all drawn, 500 are cut to those nearest the eye, and 5000 are thinned
      // without sorting.
      if (c > 0 && c <= budget.budget) {
        for (int j = 0; j < c; j++) draw(points[candidates[j]]);
      } else if (c > budget.sortLimit) {
        // Whole records, every k-th of those used.
        const long long k = std::max<long long>(1, passing / budget.budget + 1);
        // Starting at -1 makes the first record number 0, which is always drawn.
        long long running = -1;
        int last = -1;
        for (int i = 0; i < points.GetSize(); i++) {
          if (points[i].record != last) {
            running++;
            last = points[i].record;
          }
          if (running % k == 0) draw(points[i]);
        }
      } else if (c > 0) {
        KxIntArray chosen;
        const auto point = [&](int i) -> const KxVector& { return points[i].anchor; };
        if (!KxPartNearestLabelItems(candidates, view.eye, budget.budget, point, chosen))
          return false;
        for (int j = 0; j < chosen.GetCount(); j++) draw(points[chosen[j]]);
      }
    }

    // ---- vectors
    if (!attributes->Vector().drawVectors || data->GetNum3DResults() == 0 || !link) continue;
    const KxVectorSettings* vectorSettings =
        link->GetVectorSettings(GetFrameSet(), result->GetResultID());
    if (!vectorSettings) continue;
    const bool onTop = KxGetPartFrameSetValues(GetFrameSet()).vectorsOnTop;
    // Remembered so that the depth test is switched back on only if it was on before.
    const bool depth = glIsEnabled(GL_DEPTH_TEST) == GL_TRUE;
    if (onTop && depth) dc.SetDepthTest(false);
    const bool itemColors = data->GetUseItemColors();
    if (!itemColors) glColor3ub(data->GetColor().r, data->GetColor().g, data->GetColor().b);
    const float scale = result->GetScaleFactor();
    const float arrowSize = vectorSettings->GetArrowSize();
    const bool heads = attributes->Vector().drawArrowHeads;
    // Here the lift is a matrix shared by all segments of the result; the number labels add it to
    // each anchor instead.
    glPushMatrix();
    glTranslatef(view.lift.x, view.lift.y, view.lift.z);
    for (int e = 0; e < data->GetNum3DResults(); e++) {
      const KxDataElementResult3D* record = data->Get3DResult(e);
      if (!record || !used(e, record->GetParametricPositions())) continue;
      for (int j = 0; j < record->GetNumItems(); j++) {
        const KxVector& position = record->GetPosition(j);
        if (!kxper_Defined(position) || filter.IsItemExcluded(j)) continue;
        if (record->m_ubRangeFilter && !kxper_InRanges(*data, position)) continue;
        const KxVector at =
            record->GetParametricPositions()
                ? KxPartMapElementResultPoint(*elements, e, position, *nodes, shrink)
                : position;
        const KxVector v =
            record->GetParametricVectors()
                ? KxPartMapElementResultVector(*elements, e, position, record->GetVector(j), *nodes)
                : record->GetVector(j);
        // Tested after mapping, so a step that became NaN in the element map is dropped as well.
        if (!kxper_Defined(v)) continue;
        // An item beyond the colour array keeps the colour set last.
        if (itemColors && j < record->GetNumItemColors()) {
          const KxColor3ub& rgb = record->GetItemColor(j);
          glColor3ub(rgb.r, rgb.g, rgb.b);
        }
        const int kind = j < record->GetNumItemKinds() ? record->GetItemKind(j) : 1;
        // These kinds are centred on their point. At x = 10 with v = (4, 0, 0) and scale 0.5 the
        // segment runs from 9 to 11; for other kinds it starts at the point and runs from 10 to
        // 12.
        const bool centred = kind == 101 || kind == 102 || kind == 104 || kind == 105;
        const KxVector tail = centred ? at - v * (scale * 0.5f) : at;
        const KxVector tip = centred ? at + v * (scale * 0.5f) : at + v * scale;
        glBegin(GL_LINES);
        glVertex3f(tail.x, tail.y, tail.z);
        glVertex3f(tip.x, tip.y, tip.z);
        glEnd();
        if (!heads) continue;
        // Kinds without a head style of their own get style 1. Centred kinds receive a second
        // head, made by swapping tail and tip.
        const int style = kind == 1 || kind == 2 || kind == 4 || centred ? kind : 1;
        KxDrawArrowHead(tail, tip, arrowSize, style);
        if (centred) KxDrawArrowHead(tip, tail, arrowSize, style);
      }
    }
    glPopMatrix();
    if (onTop && depth) dc.SetDepthTest(true);
  }
  return true;
}
