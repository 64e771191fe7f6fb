// The values of a part's scalar result written as numbers into the view: one per node,
// one per visible element face, or one per element corner (one per face when all its
// corners agree), within the frame's label budget and the scalar settings' value filter.
#include <GL/gl.h>

#include <algorithm>
#include <vector>

#include "KxColorLegend.h"
#include "KxDataFEMElements.h"
#include "KxDataFEMPart.h"
#include "KxDataResults.h"
#include "KxDisplayNodes.h"
#include "KxDrawContext.h"
#include "KxFrameSetPartAttributes.h"
#include "KxMath.h"
#include "KxNodes.h"
#include "KxPart.h"
#include "KxPartDrawSettings.h"
#include "KxPartIFS.h"
#include "KxPartLabels_p.h"
#include "KxPartScalarResult.h"
#include "KxScalarSettings.h"

namespace {

// The scalar settings' value filter; undefined values never pass.
struct KxpnFilter {
  bool on = false;
  bool inverted = false;
  float min = 0.0f;
  float max = 0.0f;

  // A NaN fails every ordered comparison, so the test against the limit would let it through; v !=
  // v catches it. Both tests come before the on switch and the inversion, so an inverted filter
  // cannot bring an undefined value back.
  bool Passes(float v) const
  {
    if (v > KX_FLOAT_UNDEFINED_LIMIT || v != v) return false;
    if (!on) return true;
    // The equality tests keep a value that misses a bound by rounding inside the range. With min 2
    // and max 5, 3 passes and 7 does not; inverted, 7 passes and 3 does not.
    const bool inside = (v >= min && v <= max) || KxFloatEqual(v, min) || KxFloatEqual(v, max);
    return inside != inverted;
  }
};

// The colour of a number: its item's fringe colour when asked for and known.
struct KxpnColors {
  const KxColorLegend* legend = nullptr;
  const unsigned short* indices = nullptr;
  int count = 0;
  unsigned char rgb[3] = {0, 0, 0};

  // The pointer returned is to this object's own rgb, which the next successful call overwrites.
  // Null stands for no colour of its own: no legend, no index array, or an item outside it.
  const unsigned char* At(int item)
  {
    if (!legend || !indices || item < 0 || item >= count) return nullptr;
    legend->GetCodeColor(indices[item], rgb);
    return rgb;
  }
};

// A number of the per-corner pass before thinning. Items are appended in rising polygon order, and
// the thinning by polygon at the end of DrawNumericValues depends on that order.
struct KxpnItem {
  int polygon;
  int entry;  // colour-index entry
  float value;
  KxVector test;    // where the item is tested against the view and the eye
  KxVector anchor;  // where its number is drawn
};

bool kxpn_Defined(float v)
{
  return !(v > KX_FLOAT_UNDEFINED_LIMIT) && v == v;
}

const float kxpn_CornerShare = 0.42265f;  // 1 - 1 / sqrt(3): inside the face, near its corner

}  // namespace

// The result mapping picks the branch: 1 has a value per node, 2 per element, 3 per element node.
// For 1, KxPartChooseLabelItems does the choosing. For 2 and 3 the candidates are gathered first
// and then reduced here: all are drawn when they fit the budget, an even stride is taken when
// there are too many to sort, and otherwise those nearest the eye are kept.
void KxPart::DrawNumericValues(KxDrawContext& dc, const KxColorLegend* legend, bool referencedOnly,
                               const KxViewSettings* settings)
{
  const KxDataPartScalarResult* data = KxPartScalarResult::GetDataResult(m_pScalarResult);
  const KxDisplayNodes* current = GetCurrentDisplayNodes(nullptr);
  const KxNodes* nodes = current ? current->GetNodes() : nullptr;
  const int numNodes = nodes ? nodes->GetNumNodes() : 0;
  if (!data || numNodes < 1 || !nodes->GetCoordinates()) return;
  const KxVector* xyz = nodes->GetCoordinates()->GetData();
  const KxFloatArray* values = data->GetValues();
  const int mapping = data->GetResultMapping();
  if (!values || (mapping != 1 && mapping != 2 && mapping != 3)) return;

  const KxFrameSetPartAttributes* attributes = GetAttributes();
  KxpnFilter filter;
  const KxPartOwnerLink* link = KxGetPartOwnerLink();
  if (const KxScalarSettings* s =
          link ? link->GetScalarSettings(GetFrameSet(), m_pScalarResult->GetResultID()) : nullptr) {
    filter.on = s->GetShowFilterRange();
    filter.inverted = s->GetInvertedFiltering();
    filter.min = s->GetVisibleRange().min;
    filter.max = s->GetVisibleRange().max;
  }
  KxpnColors colors;
  // No mode test below matches 99, so without the fringe option or a legend the numbers are queued
  // with a null colour.
  int colorMode = 99;
  if (attributes && attributes->Fringe().numericFringeColors && legend) {
    colors.legend = legend;
    colors.indices = GetFringeColorIndices(nullptr, &colorMode, &colors.count);
  }
  // The mode tells what the index array runs over. A colour is looked up just when that matches
  // the item being labelled; otherwise, say, a node index would read a polygon's entry.
  const bool perNodeColors = colorMode == 1;
  const bool perPolygonColors = colorMode == 2 || colorMode == 4 || colorMode == 6;
  const bool perCornerColors = colorMode == 3 || colorMode == 5 || colorMode == 7;

  KxPartFrameTotals totals;
  if (link && m_pFrame) link->GetFrameTotals(m_pFrame, &totals);
  KxPartLabelView view;
  KxPartGetLabelView(*this, dc, KxGetPartDrawSettings(settings).vectorAndLabelFactor, &view);
  dc.SetLighting(false);
  glColor3ub(255, 255, 255);
  const float* v = values->GetData();
  const int numValues = values->GetCount();
  // Reads past the end of the value array come back undefined, so an array shorter than the mesh
  // loses labels instead of being overrun.
  const auto valueAt = [&](int i) { return i >= 0 && i < numValues ? v[i] : KX_FLOAT_UNDEFINED; };
  KxIntArray chosen;

  if (mapping == 1) {
    const unsigned char* referenced = m_pPartIFS ? m_pPartIFS->GetNodeTypes() : nullptr;
    if (!referenced) return;
    const KxPartLabelBudget budget =
        KxPartGetLabelBudget(*this, GetNumNodes(), totals.numDisplayNodes);
    const auto passes = [&](int i) {
      return (!referencedOnly || (referenced[i] & 1)) && filter.Passes(valueAt(i));
    };
    const auto point = [&](int i) -> const KxVector& { return xyz[i]; };
    if (!KxPartChooseLabelItems(numNodes, budget, view, passes, point, chosen)) return;
    for (int j = 0; j < chosen.GetCount(); j++) {
      const int i = chosen[j];
      // v[i] is read without a bounds check, which relies on passes having turned down, through
      // valueAt, the nodes that have no value.
      dc.QueueNumberLabel(v[i], xyz[i] + view.lift, perNodeColors ? colors.At(i) : nullptr);
    }
    return;
  }

  const KxDataFEMElements* elements = m_pFEMPart ? m_pFEMPart->GetElements() : nullptr;
  const int numPolygons = m_pPartIFS ? m_pPartIFS->GetNumPolygons() : 0;
  if (!elements || numPolygons < 1) return;
  const unsigned char* flags =
      m_aubPolygonFlags.GetCount() >= numPolygons ? m_aubPolygonFlags.GetData() : nullptr;
  const auto shown = [&](int p) { return !flags || (flags[p] & 0xf) == 0; };
  const auto elementOf = [&](int p) {
    const int e = m_pPartIFS->GetPolygonElement(p);
    return e >= 0 && e < elements->GetNumElements() ? e : -1;
  };
  // Every node of the element is a node of the display set (a face centre reads them).
  const auto nodesValid = [&](int e) {
    const int* en = elements->GetElementNodes(e);
    for (int k = 0; k < elements->GetNumElementNodes(e); k++)
      if (en[k] < 0 || en[k] >= numNodes) return false;
    return true;
  };

  if (mapping == 2) {
    if (totals.numParts < 1) return;
    const KxPartFrameSetValues limits = KxGetPartFrameSetValues(GetFrameSet());
    // Integer shares of the frame limits: 2000 labels over 3 parts give 666 each, while 5 labels
    // over 8 parts give 0 and the part shows no numbers. The return on 0 also keeps the divisions
    // by budget below from dividing by zero.
    const int budget = limits.maxLabelsToDraw / totals.numParts;
    const int sortLimit = limits.maxLabelsToSort / totals.numParts;
    if (budget <= 0) return;
    // Faces, each taken once by the first polygon that reaches it, and the line and
    // point elements apart.
    std::vector<std::pair<int, int>> faces;  // (global face, polygon)
    std::vector<int> lines;
    std::vector<bool> taken(size_t(std::max(0, elements->GetNumElementSurfaces(-1))), false);
    for (int p = 0; p < numPolygons; p++) {
      const int e = elementOf(p);
      if (e < 0 || !shown(p) || !nodesValid(e) || !kxpn_Defined(valueAt(e))) continue;
      const int type = elements->GetElementType(e);
      if (type == 0 || type == 1 || type == 18) {
        lines.push_back(p);
        continue;
      }
      const int start = elements->GetElementSurfaceStartIndex(e);
      const int face = m_pPartIFS->GetPolygonFace(p);
      if (start < 0 || face == 255) continue;
      const size_t f = size_t(start + face);
      // Polygons of the same face share the global index: with start 12 and face 3 both reach 15,
      // and the second is dropped, so the value appears once per face.
      if (f >= taken.size() || taken[f]) continue;
      taken[f] = true;
      faces.emplace_back(start + face, p);
    }
    std::sort(faces.begin(), faces.end());
    const auto draw = [&](int p, const KxVector& anchor) {
      dc.QueueNumberLabel(valueAt(elementOf(p)), anchor + view.lift,
                          perPolygonColors ? colors.At(p) : nullptr);
    };
    const auto faceCentre = [&](int p) {
      KxVector c;
      elements->GetFaceCenter(elementOf(p), m_pPartIFS->GetPolygonFace(p), *nodes, c, nullptr);
      return c;
    };
    const int f = int(faces.size());
    if (f > 0 && f <= budget) {
      for (const auto& face : faces) draw(face.second, faceCentre(face.second));
    } else if (f > sortLimit) {
      // The + 1 keeps the count within the budget: 1000 faces with a budget of 300 give k = 4 and
      // 250 numbers, where k = 3 would give 334.
      const int k = std::max(1, f / budget + 1);
      for (int i = 0; i < f; i++)
        if (i % k == 0) draw(faces[size_t(i)].second, faceCentre(faces[size_t(i)].second));
    } else if (f > 0) {
      KxVectorArray centres;
      KxIntArray all;
      if (!centres.Alloc(f, -1, true) || !all.Alloc(f, -1, false)) return;
      for (int i = 0; i < f; i++) {
        centres[i] = faceCentre(faces[size_t(i)].second);
        all.Add(i);
      }
      const auto point = [&](int i) -> const KxVector& { return centres[i]; };
      if (!KxPartNearestLabelItems(all, view.eye, budget, point, chosen)) return;
      for (int j = 0; j < chosen.GetCount(); j++)
        draw(faces[size_t(chosen[j])].second, centres[chosen[j]]);
    }
    // Lines and points show their values at their element centres.
    const int q = int(lines.size());
    if (q == 0) return;
    KxVectorArray centres;
    if (!centres.Alloc(q, -1, true)) return;
    for (int i = 0; i < q; i++) GetElementCenter(centres[i], elementOf(lines[size_t(i)]), true);
    if (q <= budget) {
      for (int i = 0; i < q; i++) draw(lines[size_t(i)], centres[i]);
    } else if (q > sortLimit) {
      const int c = std::max(1, q / budget);
      for (int i = 0; i < q; i++)
        if (i % c == 0) draw(lines[size_t(i)], centres[i]);
    } else {
      KxIntArray all;
      if (!all.Alloc(q, -1, false)) return;
      for (int i = 0; i < q; i++) all.Add(i);
      const auto point = [&](int i) -> const KxVector& { return centres[i]; };
      if (!KxPartNearestLabelItems(all, view.eye, budget, point, chosen)) return;
      for (int j = 0; j < chosen.GetCount(); j++)
        draw(lines[size_t(chosen[j])], centres[chosen[j]]);
    }
    return;
  }

  // Per element node.
  const KxPartLabelBudget budget =
      KxPartGetLabelBudget(*this, GetNumPolygonNodes(), totals.numPolygonNodes);
  if (budget.budget <= 0) return;
  const bool merge = attributes && attributes->Display().mergeCorners;
  const bool shrunken = attributes && attributes->Display().shrunkenElements;
  const float shrink = attributes ? attributes->Display().shrinkFactor : 0.0f;
  std::vector<KxpnItem> items;
  std::vector<int> polygons;  // the shown polygons with elements, in order
  for (int p = 0; p < numPolygons; p++) {
    const int e = elementOf(p);
    if (e < 0 || !shown(p) || !nodesValid(e)) continue;
    polygons.push_back(p);
    const int count = m_pPartIFS->GetPolygonNodeCount(p);
    const int* pn = m_pPartIFS->GetPolygonNodes(p);
    const int start = m_pPartIFS->GetPolygonStart(p);
    if (!pn || count < 1) continue;
    KxVector centre;
    elements->GetFaceCenter(e, m_pPartIFS->GetPolygonFace(p), *nodes, centre, nullptr);
    // Starting from merge skips the loop when corners are not to be merged. An undefined corner,
    // or one that differs, also ends it, and the polygon then gets its numbers corner by corner.
    bool same = merge;
    float first = KX_FLOAT_UNDEFINED;
    for (int k = 0; k < count && same; k++) {
      // Two index spaces meet here: values are looked up by the element node behind the corner,
      // colours by the corner's own place, start + k, in the polygon node list.
      const float value = valueAt(GetPolygonNodeElementNode(p, k));
      same = !(value > KX_FLOAT_UNDEFINED_LIMIT) && (k == 0 || KxFloatEqual(value, first));
      first = value;
    }
    if (same) {
      items.push_back({p, start, first, centre, centre});
      continue;
    }
    for (int k = 0; k < count; k++) {
      const float value = valueAt(GetPolygonNodeElementNode(p, k));
      if (!kxpn_Defined(value) || pn[k] < 0 || pn[k] >= numNodes) continue;
      const KxVector corner = xyz[pn[k]];
      // Pulled off the corner so that the numbers of neighbouring faces do not land on the node
      // they share: a corner 10 units from the centre is tested 4.2265 units in.
      const KxVector test = corner + (centre - corner) * kxpn_CornerShare;
      KxVector anchor = test;
      // On a shrunken element the number goes to the shrunken corner itself. The test point stays
      // where the full-size face has it.
      if (shrunken) {
        anchor = corner;
        ShrinkPointsTowardsElementCenter(e, &anchor, 1, shrink);
      }
      items.push_back({p, start + k, value, test, anchor});
    }
  }
  const int a = int(items.size());
  KxIntArray candidates;
  if (!candidates.Alloc(a > 0 ? a : 1, -1, false)) return;
  // Culling comes before the count, so that items out of view do not use up the budget.
  for (int i = 0; i < a; i++)
    if (view.frustum.IsInside(items[size_t(i)].test)) candidates.Add(i);
  const auto draw = [&](const KxpnItem& item) {
    dc.QueueNumberLabel(item.value, item.anchor + view.lift,
                        perCornerColors ? colors.At(item.entry) : nullptr);
  };
  const int c = candidates.GetCount();
  if (c == 0) return;
  if (c <= budget.budget) {
    for (int j = 0; j < c; j++) draw(items[size_t(candidates[j])]);
  } else if (c > budget.sortLimit) {
    // Whole polygons are kept or dropped, so a face that is shown keeps all its corner numbers.
    // With 1000 quads, 4000 items and a budget of 500, k is 9; polygons 0, 9, 18 and so on are
    // drawn, 112 of them with 448 numbers.
    const int k = std::max(1, a / budget.budget + 1);
    // Both lists rise by polygon, so next moves forward only. A polygon without items leaves it at
    // a later polygon's first item, and the inner loop draws nothing.
    size_t next = 0;
    for (size_t i = 0; i < polygons.size(); i++) {
      const int p = polygons[i];
      while (next < items.size() && items[next].polygon < p) next++;
      for (size_t j = next; j < items.size() && items[j].polygon == p; j++)
        if (int(i) % k == 0) draw(items[j]);
    }
  } else {
    const auto point = [&](int i) -> const KxVector& { return items[size_t(i)].test; };
    if (!KxPartNearestLabelItems(candidates, view.eye, budget.budget, point, chosen)) return;
    for (int j = 0; j < chosen.GetCount(); j++) draw(items[size_t(chosen[j])]);
  }
}
