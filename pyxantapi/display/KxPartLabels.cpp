// Text labels of a display part: node and element labels under the frame's label budget,
// and the labels of highlighted and selected items.
#include <GL/gl.h>

#include "KxDataFEMElements.h"
#include "KxDataFEMPart.h"
#include "KxDisplayNodes.h"
#include "KxDrawContext.h"
#include "KxFrameSetPartAttributes.h"
#include "KxMatrix4.h"
#include "KxNodes.h"
#include "KxPart.h"
#include "KxPartDrawSettings.h"
#include "KxPartHighlightItems.h"
#include "KxPartIFS.h"
#include "KxPartLabels_p.h"
#include "KxSelection.h"
#include "KxString.h"

// ============================================================================ owner link

void KxPartOwnerLink::GetFrameTotals(const KxFrame*, KxPartFrameTotals* out) const
{
  if (out) *out = KxPartFrameTotals();
}

// ============================================================================ budget

KxPartLabelBudget KxPartComputeLabelBudget(long long n, long long N, int maxDraw, int maxSort)
{
  // Gives a part its share of the frame's label limits, in proportion to its item count n among N.
  // With n 200, N 1000, maxDraw 50 and maxSort 500 the part may draw 10 labels and sort 100. The
  // division rounds down, so with n 10 the budget is 0 and the callers draw nothing.
  KxPartLabelBudget b;
  if (maxDraw <= 0 || n <= 0) return b;
  const long long sortLimit = maxSort > 0 ? maxSort : 0;
  // Without a frame total the part takes the full limits.
  long long draw = maxDraw, sort = sortLimit;
  if (N > 0) {
    draw = n * maxDraw / N;
    sort = n * sortLimit / N;
  }
  const long long intMax = 0x7fffffff;
  // Nothing here bounds n by N, so a share can exceed the limit itself; it is capped before the
  // narrowing to int.
  b.budget = static_cast<int>(std::min(draw, intMax));
  b.sortLimit = static_cast<int>(std::min(sort, intMax));
  return b;
}

KxPartLabelBudget KxPartGetLabelBudget(const KxPart& part, long long n, long long N)
{
  const KxPartFrameSetValues values = KxGetPartFrameSetValues(part.GetFrameSet());
  return KxPartComputeLabelBudget(n, N, values.maxLabelsToDraw, values.maxLabelsToSort);
}

void KxPartGetLabelView(const KxPart& part, const KxDrawContext& dc, float liftFactor,
                        KxPartLabelView* out)
{
  dc.GetFrustumPlanes(&out->frustum, false);
  out->eye = dc.GetEyePosition(nullptr);
  // Frustum and eye come into the part's own coordinates, where its items are.
  KxMatrix4 inverse;
  // When the inverse is not available, frustum and eye are used as the context delivered them.
  if (part.GetInverseTotalTransformation(inverse)) {
    out->frustum.Transform(inverse);
    out->eye.Transform(inverse);
  }
  dc.ComputeDepthOffset(liftFactor, &out->lift);
}

namespace {

KxPartFrameTotals kxplab_Totals(const KxPart& part)
{
  KxPartFrameTotals totals;
  const KxPartOwnerLink* link = KxGetPartOwnerLink();
  if (link && part.GetFrame()) link->GetFrameTotals(part.GetFrame(), &totals);
  return totals;
}

// The eye in the part's own coordinates, where its faces are.
KxVector kxplab_Eye(const KxPart& part, const KxDrawContext& dc)
{
  KxVector eye = dc.GetEyePosition(nullptr);
  KxMatrix4 inverse;
  if (part.GetInverseTotalTransformation(inverse)) eye.Transform(inverse);
  return eye;
}

void kxplab_BeginLabels(KxDrawContext& dc)
{
  dc.SetLighting(false);
  glColor3ub(255, 255, 255);
}

}  // namespace

// ============================================================================ node labels

void KxPart::DrawNodeLabels(KxDrawContext& dc, bool referencedOnly, int labelType,
                            const KxViewSettings* settings)
{
  // Works in two ways: normally one label per node, but with shrunken elements one per polygon
  // corner, because a shared node then appears at a different place in each element.
  if (labelType == 0) return;
  const KxDisplayNodes* current = GetCurrentDisplayNodes(nullptr);
  const int numNodes = current ? current->GetNumNodes() : 0;
  const KxVector* xyz = numNodes > 0 ? current->GetCoordinateData() : nullptr;
  if (!xyz) return;
  const unsigned char* referenced = nullptr;
  if (referencedOnly) {
    // The node types come from the face set, so without one the request for referenced nodes
    // cannot be met and nothing is drawn.
    referenced = m_pPartIFS ? m_pPartIFS->GetNodeTypes() : nullptr;
    if (!referenced) return;
  }
  const KxPartLabelBudget budget =
      KxPartGetLabelBudget(*this, GetNumNodes(), kxplab_Totals(*this).numDisplayNodes);
  if (budget.budget <= 0) return;
  const KxFrameSetPartAttributes* attributes = GetAttributes();
  KxPartLabelView view;
  KxPartGetLabelView(*this, dc, KxGetPartDrawSettings(settings).vectorAndLabelFactor, &view);
  kxplab_BeginLabels(dc);
  KxString text;
  KxIntArray chosen;

  // Shrinking needs the face set for the corners and their owners; without it the plain branch
  // runs.
  const bool shrunken = attributes && attributes->Display().shrunkenElements && m_pPartIFS;
  if (!shrunken) {
    const auto passes = [&](int i) { return !referenced || (referenced[i] & 1); };
    const auto point = [&](int i) -> const KxVector& { return xyz[i]; };
    // The lambda passes filters the indices and point supplies the position of an index. The
    // indices in chosen are node indices here, but corner positions in the shrunken case below.
    if (!KxPartChooseLabelItems(numNodes, budget, view, passes, point, chosen)) return;
    for (int j = 0; j < chosen.GetCount(); j++) {
      GetNodeLabelText(chosen[j], labelType, text);
      dc.QueueLabelAt(text, xyz[chosen[j]] + view.lift, nullptr);
    }
    return;
  }

  // One label per polygon corner, each inside its own element.
  const KxIntArray* connects = m_pPartIFS->GetConnects();
  const int numPositions = connects ? m_pPartIFS->GetNumPolygonNodes() : 0;
  // The list is read with indices up to numPositions - 1, so a shorter one ends the call.
  if (numPositions <= 0 || numPositions > connects->GetCount()) return;
  KxIntArray owners;
  if (!owners.Alloc(numPositions, -1, true)) return;
  // Maps each corner position back to its polygon. A quad followed by a triangle gives 0 0 0 0 1 1
  // 1; positions that no polygon claims keep -1 and are later labelled without shrinking.
  owners.SetAll(-1);
  for (int p = 0; p < m_pPartIFS->GetNumPolygons(); p++) {
    const int start = m_pPartIFS->GetPolygonStart(p);
    for (int k = 0; k < m_pPartIFS->GetPolygonNodeCount(p); k++)
      if (start + k >= 0 && start + k < numPositions) owners[start + k] = p;
  }
  const int* c = connects->GetData();
  // The range test on c[i] sits here because point and the loop below index xyz with it unchecked.
  const auto passes = [&](int i) {
    return c[i] >= 0 && c[i] < numNodes && (!referenced || (referenced[c[i]] & 1));
  };
  const auto point = [&](int i) -> const KxVector& { return xyz[c[i]]; };
  if (!KxPartChooseLabelItems(numPositions, budget, view, passes, point, chosen)) return;
  const float factor = attributes->Display().shrinkFactor;
  for (int j = 0; j < chosen.GetCount(); j++) {
    const int i = chosen[j];
    // Works on a copy, because shrinking moves the point while the node's coordinates also serve
    // other corners. The choice above used the unshrunken position.
    KxVector anchor = xyz[c[i]];
    const int polygon = owners[i];
    if (polygon >= 0)
      ShrinkPointsTowardsElementCenter(m_pPartIFS->GetPolygonElement(polygon), &anchor, 1, factor);
    GetNodeLabelText(c[i], labelType, text);
    dc.QueueLabelAt(text, anchor + view.lift, nullptr);
  }
}

// ============================================================================ element labels

void KxPart::DrawElementLabels(KxDrawContext& dc, int labelType, const KxViewSettings* settings)
{
  const KxDataFEMElements* elements = m_pFEMPart ? m_pFEMPart->GetElements() : nullptr;
  const KxDisplayNodes* current = GetCurrentDisplayNodes(nullptr);
  const KxNodes* nodes = current ? current->GetNodes() : nullptr;
  if (labelType == 0 || !m_pPartIFS || !elements || !nodes || nodes->GetNumNodes() < 1 ||
      !nodes->GetCoordinates())
    return;
  const int numPolygons = m_pPartIFS->GetNumPolygons();
  if (numPolygons <= 0) return;
  // The share is measured in elements while the candidates are polygons, so an element with six
  // polygons in the face set offers six anchors.
  const KxPartLabelBudget budget =
      KxPartGetLabelBudget(*this, elements->GetNumElements(), kxplab_Totals(*this).numElements);
  if (budget.budget <= 0) return;
  const KxFrameSetPartAttributes* attributes = GetAttributes();
  const bool shrunken = attributes && attributes->Display().shrunkenElements;
  const float factor = attributes ? attributes->Display().shrinkFactor : 0.0f;

  // The anchor of every polygon: the centre of its element surface.
  KxVectorArray anchors;
  // The anchors of all polygons are computed up front, since point below returns a reference and
  // has to find them stored.
  if (!anchors.Alloc(numPolygons, -1, true)) return;
  const int numNodes = nodes->GetNumNodes();
  for (int p = 0; p < numPolygons; p++) {
    const int e = m_pPartIFS->GetPolygonElement(p);
    const int face = m_pPartIFS->GetPolygonFace(p);
    // The face must be one of the element's surfaces; the value 255 is accepted without this test.
    bool valid = e >= 0 && e < elements->GetNumElements() &&
                 (face == 255 || face < elements->GetNumElementSurfaces(e));
    if (valid) {
      const int* en = elements->GetElementNodes(e);
      // GetFaceCenter works from the current nodes, so an element with a node index outside them
      // sends its polygon to the GetPolygonCenter fallback.
      for (int k = 0; k < elements->GetNumElementNodes(e) && valid; k++)
        valid = en[k] >= 0 && en[k] < numNodes;
    }
    if (valid)
      elements->GetFaceCenter(e, face, *nodes, anchors[p], shrunken ? &factor : nullptr);
    else
      GetPolygonCenter(anchors[p], p, true);
  }
  KxPartLabelView view;
  KxPartGetLabelView(*this, dc, KxGetPartDrawSettings(settings).vectorAndLabelFactor, &view);
  const auto passes = [](int) { return true; };
  const auto point = [&](int i) -> const KxVector& { return anchors[i]; };
  KxIntArray chosen;
  if (!KxPartChooseLabelItems(numPolygons, budget, view, passes, point, chosen)) return;
  kxplab_BeginLabels(dc);
  KxString text;
  for (int j = 0; j < chosen.GetCount(); j++) {
    const int p = chosen[j];
    GetElementLabelText(m_pPartIFS->GetPolygonElement(p), m_pPartIFS->GetPolygonFace(p), labelType,
                        text);
    dc.QueueLabelAt(text, anchors[p] + view.lift, nullptr);
  }
}

// ============================================================================ highlights

void KxPart::DrawHighlights(KxDrawContext& dc, const KxViewSettings* settings)
{
  KxPartHighlightItems* h = m_pHighlightItems;
  // Marks and texts are two independent steps: selectionHighlight switches the marks, a nonzero
  // label kind the texts. Polygon nodes get marks only; element nodes and free points get texts
  // only.
  if (!h || !h->HasItems()) return;
  const KxPartFrameSetValues selection = KxGetPartFrameSetValues(GetFrameSet());
  const KxPartDrawSettings view = KxGetPartDrawSettings(settings);
  // GetItems returns a list for each of the kinds 1 to 5, so these dereferences need no null test.
  const KxIntArray& elements = *h->GetItems(4);
  const KxIntArray& polygons = *h->GetItems(2);
  const KxIntArray& nodes = *h->GetItems(1);
  const KxIntArray& positions = *h->GetItems(3);
  const KxIntArray& elementNodes = *h->GetItems(5);
  const int kind = selection.selectionLabelKind;
  if (selection.selectionHighlight) {
    dc.SetColorMaterial(true);
    dc.SetLighting(true);
    dc.SetColor(view.textColor);
    dc.SetLineWidth(selection.selectionLineWidth);
    // GL_LEQUAL lets fragments pass whose depth equals the one already in the buffer, where
    // GL_LESS would reject them. GL_LESS is set again after the marks.
    if (view.useVBO) dc.SetDepthFunc(GL_LEQUAL);
    if (polygons.GetCount() > 0) DrawHighlightedPolygons(polygons, nullptr);
    if (elements.GetCount() > 0) DrawHighlightedElements(dc, elements);
    // With label kinds 1 and 4 each node gets a text further down, which then stands in for the
    // mark.
    if (nodes.GetCount() > 0 && kind != 1 && kind != 4) DrawHighlightedNodes(dc, nodes, true);
    if (positions.GetCount() > 0) DrawHighlightedPolygonNodes(dc, positions, *h->GetPairedItems(3));
    if (view.useVBO) dc.SetDepthFunc(GL_LESS);
  }
  if (kind == 0) return;
  const KxString prefix(selection.selectionLabelPrefix);
  const int property = selection.selectionUserProperty;
  if (polygons.GetCount() > 0)
    DrawHighlightLabels(dc, 2, kind, property, prefix, polygons, nullptr, settings);
  if (elements.GetCount() > 0)
    DrawHighlightLabels(dc, 4, kind, property, prefix, elements, nullptr, settings);
  if (nodes.GetCount() > 0)
    DrawHighlightLabels(dc, 1, kind, property, prefix, nodes, nullptr, settings);
  // The paired list goes along because an element node is an element index plus the local node at
  // the same list position.
  if (elementNodes.GetCount() > 0)
    DrawHighlightLabels(dc, 5, kind, property, prefix, elementNodes, h->GetPairedItems(5),
                        settings);
  if (h->GetPoints().GetCount() > 0)
    DrawHighlightCoordinateLabels(dc, kind, prefix, h->GetPoints(), settings);
}

void KxPart::DrawHighlightLabels(KxDrawContext& dc, int itemType, int labelKind, int userProperty,
                                 const KxString& prefix, const KxIntArray& items,
                                 const KxIntArray* localNodes, const KxViewSettings* settings)
{
  // itemType uses the highlight kinds. For nodes and elements, labelKind 1 gives the ID and 4 the
  // ID with a scalar value; 2 labels the nodes of a polygon or element, and 3 applies to elements
  // only. Other combinations draw nothing.
  KxVector lift;
  dc.ComputeDepthOffset(KxGetPartDrawSettings(settings).vectorAndLabelFactor, &lift);
  const KxDisplayNodes* current = GetCurrentDisplayNodes(nullptr);
  const int numNodes = current ? current->GetNumNodes() : 0;
  const KxVector* xyz = numNodes > 0 ? current->GetCoordinateData() : nullptr;
  KxString format;
  dc.GetNumberFormat(&format);
  KxString text;
  KxVector position;
  // An index outside the current nodes draws no label, so the loops over polygon and element nodes
  // can pass theirs unchecked.
  const auto nodeLabel = [&](int node) {
    if (!xyz || node < 0 || node >= numNodes) return;
    dc.QueueLabelAt(prefix + GetNodeIDText(node), xyz[node] + lift, nullptr);
  };
  switch (itemType) {
    case 1:
      if (labelKind != 1 && labelKind != 4) return;
      for (int i = 0; i < items.GetCount(); i++) {
        if (!xyz || items[i] < 0 || items[i] >= numNodes) continue;
        GetNodeHighlightLabel(items[i], prefix, labelKind, format, text);
        dc.QueueLabelAt(text, xyz[items[i]] + lift, nullptr);
      }
      return;
    case 2:
      for (int i = 0; i < items.GetCount(); i++) {
        const int p = items[i];
        if (!m_pPartIFS || p < 0 || p >= m_pPartIFS->GetNumPolygons()) continue;
        if (labelKind == 1 || labelKind == 4) {
          if (!GetPolygonCenter(position, p, true)) continue;
          GetPolygonInfoText(p, labelKind, prefix, format, text);
          dc.QueueLabelAt(text, position + lift, nullptr);
        } else if (labelKind == 2) {
          const int* pn = m_pPartIFS->GetPolygonNodes(p);
          // Shared nodes are not merged: two quads with a common edge queue 8 labels for 6 nodes.
          for (int k = 0; pn && k < m_pPartIFS->GetPolygonNodeCount(p); k++) nodeLabel(pn[k]);
        }
      }
      return;
    case 4: {
      const KxDataFEMElements* elements = m_pFEMPart ? m_pFEMPart->GetElements() : nullptr;
      if (!elements || elements->GetNumElements() < 1) return;
      // A property outside 0 to 2, or one without an array, cancels the labels of all elements. An
      // array that is merely too short gives N/A for single elements in GetElementHighlightLabel.
      if (labelKind == 3 &&
          (userProperty < 0 || userProperty > 2 || !elements->GetUserPropertyArray(userProperty)))
        return;
      for (int i = 0; i < items.GetCount(); i++) {
        const int e = items[i];
        if (e < 0 || e >= elements->GetNumElements()) continue;
        if (labelKind == 1 || labelKind == 3 || labelKind == 4) {
          if (GetElementHighlightLabel(dc, e, labelKind, userProperty, prefix, format, text,
                                       position))
            dc.QueueLabelAt(text, position + lift, nullptr);
        } else if (labelKind == 2) {
          const int* en = elements->GetElementNodes(e);
          for (int k = 0; k < elements->GetNumElementNodes(e); k++) nodeLabel(en[k]);
        }
      }
      return;
    }
    case 5:
      if ((labelKind != 1 && labelKind != 4) || !localNodes) return;
      // The two lists are read in step and the shorter one ends the loop.
      for (int i = 0; i < items.GetCount() && i < localNodes->GetCount(); i++)
        if (GetElementNodeHighlightLabel(dc, items[i], (*localNodes)[i], labelKind, prefix, format,
                                         text, position))
          dc.QueueLabelAt(text, position + lift, nullptr);
      return;
    default:
      return;
  }
}

bool KxPart::GetNodeHighlightLabel(int node, const KxString& prefix, int labelKind,
                                   const KxString& numberFormat, KxString& out)
{
  out = prefix + GetNodeIDText(node);
  if (labelKind == 4) AppendScalarValueText(1, KxPartItemID(m_partID, node, 0), numberFormat, out);
  return true;
}

bool KxPart::GetElementHighlightLabel(KxDrawContext& dc, int element, int labelKind,
                                      int userProperty, const KxString& prefix,
                                      const KxString& numberFormat, KxString& out,
                                      KxVector& position)
{
  const KxDataFEMElements* elements = m_pFEMPart ? m_pFEMPart->GetElements() : nullptr;
  if (!elements || element < 0 || element >= elements->GetNumElements()) return false;
  // From here on, false means that no position was found, not that the text is empty: it is built
  // before the position is looked up.
  out = prefix;
  if (labelKind == 3) {
    const KxIntArray* values = userProperty >= 0 && userProperty <= 2
                                   ? elements->GetUserPropertyArray(userProperty)
                                   : nullptr;
    out += values && element < values->GetCount() ? KxString::Formatted("%d", (*values)[element])
                                                  : KxString("N/A");
  } else {
    out += GetElementIDText(element);
  }
  if (labelKind == 4)
    AppendScalarValueText(4, KxPartItemID(m_partID, element, 0), numberFormat, out);
  const int type = elements->GetElementType(element);
  // Types 0 and 1 are labelled at the element centre. The others use the surface centre nearest to
  // the eye, so their label position changes with the view.
  if (type == 0 || type == 1) return GetElementCenter(position, element, true);
  return GetNearestElementSurfaceCenter(element, kxplab_Eye(*this, dc), position, false);
}

bool KxPart::GetElementNodeHighlightLabel(KxDrawContext& dc, int element, int localNode,
                                          int labelKind, const KxString& prefix,
                                          const KxString& numberFormat, KxString& out,
                                          KxVector& position)
{
  // The upper bound lets the local node fit the unsigned char of the item ID below and keeps 255
  // out.
  if (localNode < 0 || localNode > 254) return false;
  // The text counts local nodes from 1: an element text of 17 with localNode 2 reads 17.3 after
  // the prefix.
  out = prefix + GetElementIDText(element) + KxString::Formatted(".%d", localNode + 1);
  if (labelKind == 4)
    AppendScalarValueText(5, KxPartItemID(m_partID, element, static_cast<unsigned char>(localNode)),
                          numberFormat, out);
  return GetElementNodeLabelPosition(element, localNode, kxplab_Eye(*this, dc), position);
}

bool KxPart::GetSelectedItemText(const KxSelectItem& item, KxDrawContext& dc, KxString& out)
{
  // Builds the text of a single item with the same helpers as the highlight labels and discards
  // the position they return. Except for polygons, whose result is passed on unchanged, false goes
  // with the text N/A.
  const KxPartFrameSetValues selection = KxGetPartFrameSetValues(GetFrameSet());
  const KxString prefix(selection.selectionLabelPrefix);
  const int kind = selection.selectionLabelKind;
  KxString format;
  dc.GetNumberFormat(&format);
  KxVector position;
  out = KxString("");
  switch (selection.selectionType) {
    case 1:
      return GetNodeHighlightLabel(item.node.iIdx, prefix, kind, format, out);
    case 2:
      return GetPolygonInfoText(item.iPolygonIdx, kind, prefix, format, out);
    case 4: {
      const KxDataFEMElements* elements = m_pFEMPart ? m_pFEMPart->GetElements() : nullptr;
      // A part without elements counts as handled and leaves the text empty.
      if (!elements) return true;
      if (GetElementHighlightLabel(dc, item.element.iIdx, kind, selection.selectionUserProperty,
                                   prefix, format, out, position))
        return true;
      // A helper that fails may already have written its text; the common exit replaces it with
      // N/A.
      break;
    }
    case 5:
      if (GetElementNodeHighlightLabel(dc, item.element.iIdx, item.ubElementNode, kind, prefix,
                                       format, out, position))
        return true;
      break;
    // Shows the coordinates of the point itself, whatever the label kind. The %g format drops
    // trailing zeros, so 1.50 prints as 1.5.
    case 11: {
      const KxVector& p = item.intersectPoint;
      out = prefix + KxString::Formatted("<%g %g %g>", double(p.x), double(p.y), double(p.z));
      return true;
    }
    default:
      break;
  }
  out = KxString("N/A");
  return false;
}

void KxPart::DrawBoundingBoxOutline(KxDrawContext& dc, bool annotate)
{
  if (!m_pPartIFS) return;
  bool displaced = false;
  const KxDisplayNodes* current = GetCurrentDisplayNodes(&displaced);
  // The deformed box applies only when the current nodes are displaced and at least one exists;
  // otherwise the undeformed box is drawn.
  const KxBoundingBox& box =
      displaced && current && current->GetNumNodes() > 0 ? m_boundingBoxDeformed : m_boundingBox;
  const unsigned char white[3] = {255, 255, 255};
  box.Draw(&dc, false, annotate, white);
}
