// The vector pass: every vector result of the part drawn as arrows by a vector drawer
// that the draw context keeps per identifier, so that its arrow geometry survives from
// frame to frame. The pass picks the vectors (mapping, skip, start, referenced nodes),
// finds where each one starts, turns its direction into the part's own coordinates and
// colours it; the drawer offsets, filters, clamps, scales and draws.
#include <GL/gl.h>

#include <climits>
#include <new>

#include "KxColorLegend.h"
#include "KxDataFEMElements.h"
#include "KxDataFEMPart.h"
#include "KxDataResults.h"
#include "KxDisplayNodes.h"
#include "KxDrawContext.h"
#include "KxFrameSetPartAttributes.h"
#include "KxMatrix4.h"
#include "KxPart.h"
#include "KxPartDrawSettings.h"
#include "KxPartIFS.h"
#include "KxPartLines_p.h"
#include "KxPartResults.h"
#include "KxPartScalarResult.h"
#include "KxShapes.h"
#include "KxString.h"
#include "KxVectorDrawer.h"
#include "KxVectorSettings.h"

// A link that cannot look up vector settings: no vectors are shown.
KxVectorSettings* KxPartOwnerLink::GetVectorSettings(KxFrameSet*, const KxResultID&) const
{
  return nullptr;
}

namespace {

// The drawer of an identifier, created and handed to the draw context on first use;
// null when it cannot be had.
KxVectorDrawer* kxpv_Drawer(KxDrawContext& dc, int id)
{
  if (auto* drawer = dynamic_cast<KxVectorDrawer*>(dc.GetContextObject(id, 0))) return drawer;
  KxString name;
  name.Format("VD_NORM_%d", id);
  KxVectorDrawer* drawer =
      KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxVectorDrawer(id, name);
  if (!drawer) return nullptr;
  if (!dc.AddContextObject(drawer)) {
    delete drawer;
    return nullptr;
  }
  return drawer;
}

// Scalar values of the part's scalar result in a mapping, with their count.
const float* kxpv_ScalarValues(const KxPartScalarResult* result, int mapping, int* count)
{
  *count = 0;
  const KxDataPartScalarResult* data = KxPartScalarResult::GetDataResult(result);
  if (!data) return nullptr;
  const KxFloatArray* values = data->GetResultMapping() == mapping ? data->GetValues()
                               : mapping == 1                      ? data->GetNodeAverageValues()
                                                                   : nullptr;
  if (!values) return nullptr;
  *count = values->GetCount();
  return values->GetData();
}

// Walks the elements forward to the one whose range of per-face (or per-face-node)
// items holds a position; positions only grow, so every element is passed once.
class KxpvElementCursor {
 public:
  KxpvElementCursor(const KxDataFEMElements* elements, bool faceNodes)
      : m_elements(elements), m_faceNodes(faceNodes)
  {}
  // The element holding position p and the position's offset within it; false past the
  // last element.
  bool Find(int p, int* element, int* local)
  {
    if (!m_elements) return false;
    const int n = m_elements->GetNumElements();
    while (m_element < n) {
      const int size = m_faceNodes ? m_elements->GetNumElementSurfaceNodes(m_element)
                                   : m_elements->GetNumElementSurfaces(m_element);
      if (p < m_start + (size > 0 ? size : 0)) break;
      m_start += size > 0 ? size : 0;
      m_element++;
    }
    if (m_element >= n || p < m_start) return false;
    *element = m_element;
    *local = p - m_start;
    return true;
  }

 private:
  const KxDataFEMElements* m_elements;
  bool m_faceNodes;
  int m_element = 0;
  int m_start = 0;
};

// Where the vector at position p of a mapping starts; false when it has no place.
class KxpvAnchors {
 public:
  KxpvAnchors(const KxPart& part, int mapping, const KxVector* coords, int numCoords)
      : m_part(part),
        m_mapping(mapping),
        m_coords(coords),
        m_numCoords(numCoords),
        m_elements(part.GetFEMPart() ? part.GetFEMPart()->GetElements() : nullptr),
        m_cursor(m_elements, mapping == 5)
  {
    bool displaced = false;
    KxDisplayNodes* nodes = part.GetCurrentDisplayNodes(&displaced);
    m_nodes = nodes ? nodes->GetNodes() : nullptr;
  }

  bool Get(int p, KxVector* out)
  {
    switch (m_mapping) {
      case 1:
        return Node(p, out);
      case 2:
        return m_part.GetElementCenter(*out, p, true);
      case 3: {
        if (!m_elements || p >= m_elements->GetConnectivity().GetCount()) return false;
        return Node(m_elements->GetConnectivity()[p], out);
      }
      case 4: {
        int e = 0, face = 0;
        if (!m_nodes || !m_cursor.Find(p, &e, &face)) return false;
        return m_elements->GetFaceCenter(e, face, *m_nodes, *out, nullptr) > 0;
      }
      case 5: {
        int e = 0, local = 0;
        if (!m_cursor.Find(p, &e, &local)) return false;
        const int faces = m_elements->GetNumElementSurfaces(e);
        for (int k = 0; k < faces; k++) {
          if (!m_elements->GetElementSurface(e, k, m_faceList)) return false;
          const int n = m_faceList.GetCount();
          if (local < n) return Node(m_faceList[local], out);
          local -= n;
        }
        return false;
      }
      case 6:
        return m_part.GetPolygonCenter(*out, p, true);
      case 7: {
        const KxPartIFS* ifs = m_part.GetPartIFS();
        const KxIntArray* connects = ifs ? ifs->GetConnects() : nullptr;
        if (!connects || p >= connects->GetCount()) return false;
        return Node((*connects)[p], out);
      }
      default:
        return false;
    }
  }

 private:
  bool Node(int node, KxVector* out) const
  {
    if (node < 0 || node >= m_numCoords) return false;
    *out = m_coords[node];
    return true;
  }

  const KxPart& m_part;
  int m_mapping;
  const KxVector* m_coords;
  int m_numCoords;
  const KxDataFEMElements* m_elements;
  KxNodes* m_nodes = nullptr;
  KxpvElementCursor m_cursor;
  KxIntArray m_faceList;
};

// Which vectors of a result are drawn and in what colour: the part of the pass that
// both forms (drawer and immediate lines) share.
struct KxpvSelection {
  int mapping = 1;  // the mapping the vectors are taken in
  const KxVectorArray* vectors = nullptr;
  int count = 0;  // positions below this are candidates
  int first = 0;
  int step = 1;
  const unsigned char* nodeTypes = nullptr;  // referenced-only test for nodes
  const KxPartIFS* ifs = nullptr;            // referenced-only test for elements
  bool convert = false;                      // directions go through the inverse transformation
  KxMatrix4 inverse;
  // Per-vector colour: node codes (mapping 1) or values coded by the legend.
  const KxColorLegend* legend = nullptr;
  const unsigned short* codes = nullptr;
  int numCodes = 0;
  const float* values = nullptr;
  int numValues = 0;
  bool perVector = false;
};

// False when the result has nothing to draw. Sets the single colour of the result when
// the vectors are not coloured one by one.
bool kxpv_Select(const KxPart& part, const KxPartVectorResult& result,
                 const KxVectorSettings& settings, const KxColorLegend* legend, bool nodeAverage,
                 bool haveInverse, const KxMatrix4& inverse, KxpvSelection* s)
{
  const int own = result.GetResultMapping();
  s->mapping = nodeAverage ? 1 : own;
  s->vectors = KxPartVectorResult::GetVectorsForMapping(&result, s->mapping);
  const KxDisplayNodes* undeformed = part.GetDisplayNodes();
  if (!s->vectors || s->vectors->GetCount() <= 0 || !undeformed || undeformed->GetNumNodes() <= 0)
    return false;
  s->convert = haveInverse && !settings.GetLocalCoords();
  s->inverse = inverse;
  if (settings.GetShowOnlyRefNodes()) {
    s->ifs = part.GetPartIFS();
    s->nodeTypes = s->ifs ? s->ifs->GetNodeTypes() : nullptr;
  }

  s->legend = legend;
  if (settings.GetColorMode() == 1) {
    const KxPartScalarResult* scalar = part.GetScalarResult();
    s->codes = scalar ? KxPartLinesNodeCodes(scalar, &s->numCodes) : nullptr;
    s->values = scalar ? kxpv_ScalarValues(scalar, s->mapping, &s->numValues) : nullptr;
    s->perVector = s->codes && s->values && legend;
    if (!s->perVector) {
      if (legend) {
        legend->ApplyCodeColor(0, 255);
      } else {
        glColor4ub(150, 150, 150, 255);
      }
    }
  } else {
    const unsigned char* rgb = settings.GetVectorColor();
    glColor4ub(rgb[0], rgb[1], rgb[2], 255);
  }

  const int skip = settings.GetDrawSkipBy();
  s->step = skip < 0 || skip == INT_MAX ? 1 : skip + 1;
  s->first = settings.GetDrawStartOffset() < 0 ? 0 : settings.GetDrawStartOffset();
  s->count = s->vectors->GetCount();
  if (s->mapping == 1 || own == 1) {
    const KxVectorArray* coords = part.GetCurrentNodeCoordinates();
    const int numNodes = coords ? coords->GetCount() : 0;
    if (s->count > numNodes) s->count = numNodes;
  }
  return true;
}

// Whether position p passes the referenced-only test.
bool kxpv_Referenced(const KxpvSelection& s, int p)
{
  if (s.mapping == 1) return !s.nodeTypes || (s.nodeTypes[p] & 1);
  if (s.mapping == 2 && s.ifs && p < s.ifs->GetNumElementFlags())
    return !(s.ifs->GetElementFlag(p) & 1);
  return true;
}

// The colour of the vector at p; a code or value array shorter than the vectors gives
// the undefined colour past its end.
void kxpv_Color(const KxpvSelection& s, int p)
{
  if (!s.perVector) return;
  unsigned short code = 0;
  if (s.mapping == 1) {
    if (p < s.numCodes) code = s.codes[p];
  } else if (p < s.numValues) {
    code = s.legend->GetColorCode(s.values[p]);
  }
  s.legend->ApplyCodeColor(code, 255);
}

// What both forms of the pass start from; false when there is nothing to draw.
struct KxpvSetup {
  const KxVector* coords = nullptr;
  int numCoords = 0;
  const KxFrameSetPartAttributes* attributes = nullptr;
  KxPartOwnerLink* link = nullptr;
  KxFrameSet* frameSet = nullptr;
  KxMatrix4 inverse;
  bool haveInverse = false;

  bool Init(const KxPart& part)
  {
    const KxVectorArray* coordArray = part.GetCurrentNodeCoordinates();
    attributes = part.GetAttributes();
    link = KxGetPartOwnerLink();
    if (!coordArray || coordArray->GetCount() <= 0 || !attributes || !link) return false;
    coords = coordArray->GetData();
    numCoords = coordArray->GetCount();
    frameSet = part.GetFrameSet();
    haveInverse = part.GetInverseTotalTransformation(inverse);
    return true;
  }
};

}  // namespace

void KxPart::DrawVectors(KxDrawContext& dc, const KxColorLegend* legend)
{
  KxpvSetup u;
  if (!u.Init(*this)) return;

  const bool offsetWasOn = dc.IsPolygonOffset();
  dc.SetPolygonOffset(false);
  const bool onTop = KxGetPartFrameSetValues(u.frameSet).vectorsOnTop;
  const unsigned char depthTest = dc.GetSwitchState(KX_DS_DEPTH_TEST);
  if (onTop) dc.SetDepthTest(false);

  for (int i = 0; i < m_apVectorResults.GetSize(); i++) {
    const KxPartVectorResult* result = m_apVectorResults.GetAt(i);
    if (!result) continue;
    int id = 100 + 10 * int(m_ubOwnerType) + i;
    if (id < 199) id = 199;
    KxVectorDrawer* drawer = kxpv_Drawer(dc, id);
    const KxVectorSettings* settings = u.link->GetVectorSettings(u.frameSet, result->GetResultID());
    if (!drawer || !settings || !settings->GetShowVectors()) continue;
    KxpvSelection s;
    if (!kxpv_Select(*this, *result, *settings, legend, u.attributes->Vector().nodeAverage,
                     u.haveInverse, u.inverse, &s))
      continue;

    drawer->SetFilter(settings->GetFilter());
    drawer->SetVisibleRange(settings->GetVisibleRange().min, settings->GetVisibleRange().max);
    drawer->SetClamp(settings->GetClamp());
    drawer->SetClampRange(settings->GetClampRange().min, settings->GetClampRange().max);
    drawer->SetScale(settings->GetEffectiveScale(result->GetScaleFactor()));
    drawer->SetOffset(settings->GetDisplayOffsetVector());
    drawer->SetNullThreshold(dc.GetModelSize() * settings->GetNullVectorThreshold());
    drawer->SetNullVectorPoints(settings->GetNullVectorPoints(),
                                settings->GetNullVectorPointSize());
    drawer->ConfigureFromVectorSettings(*settings, u.attributes->Vector().drawArrowHeads, dc);
    if (!drawer->Begin(dc)) continue;

    KxpvAnchors anchors(*this, s.mapping, u.coords, u.numCoords);
    const KxVector* vectors = s.vectors->GetData();
    for (long long q = s.first; q < s.count; q += s.step) {
      const int p = int(q);
      if (!kxpv_Referenced(s, p)) continue;
      KxVector v;
      if (!drawer->FilterAndScaleVector(vectors[p], &v)) continue;
      KxVector anchor;
      if (!anchors.Get(p, &anchor)) continue;
      if (s.convert) v.TransformVector(s.inverse);
      kxpv_Color(s, p);
      drawer->DrawVector(dc, anchor, v);
    }
    drawer->End(dc);
  }

  if (onTop && depthTest == 1) dc.SetDepthTest(true);
  if (offsetWasOn) dc.SetPolygonOffset(true);
}

void KxPart::DrawVectorsImmediate(KxDrawContext& dc, const KxColorLegend* legend)
{
  KxpvSetup u;
  if (!u.Init(*this)) return;
  const bool heads = u.attributes->Vector().drawArrowHeads;
  dc.SetLighting(false);

  bool pointsUsed = false;
  for (int i = 0; i < m_apVectorResults.GetSize(); i++) {
    const KxPartVectorResult* result = m_apVectorResults.GetAt(i);
    if (!result) continue;
    const KxVectorSettings* settings = u.link->GetVectorSettings(u.frameSet, result->GetResultID());
    if (!settings || !settings->GetShowVectors()) continue;
    KxpvSelection s;
    if (!kxpv_Select(*this, *result, *settings, legend, u.attributes->Vector().nodeAverage,
                     u.haveInverse, u.inverse, &s))
      continue;
    dc.SetLineWidth(settings->GetLineWidth());
    const float scale = settings->GetEffectiveScale(result->GetScaleFactor());
    const float nullLength = dc.GetModelSize() * settings->GetNullVectorThreshold();
    const float null2 = nullLength * nullLength;
    const float vmin = settings->GetVisibleRange().min * scale;
    const float vmax = settings->GetVisibleRange().max * scale;
    const float cmin = settings->GetClampRange().min * scale;
    const float cmax = settings->GetClampRange().max * scale;
    const int type = settings->GetVectorType();
    const bool centred = type >= 101 && type <= 105;
    const int headType = (type >= 1 && type <= 4) || centred ? type : 1;
    const float arrowSize = settings->GetArrowSize();
    if (settings->GetNullVectorPoints()) {
      dc.SetPointSize(settings->GetNullVectorPointSize());
      pointsUsed = true;
    }

    KxpvAnchors anchors(*this, s.mapping, u.coords, u.numCoords);
    const KxVector* vectors = s.vectors->GetData();
    for (long long q = s.first; q < s.count; q += s.step) {
      const int p = int(q);
      if (!kxpv_Referenced(s, p)) continue;
      const KxVector& raw = vectors[p];
      if (!(raw.SquaredLength() < 2.99e38f)) continue;
      KxVector v = raw * scale;
      const float d = v.SquaredLength();
      KxVector anchor;
      if (!anchors.Get(p, &anchor)) continue;
      kxpv_Color(s, p);
      if (d < null2) {
        if (settings->GetNullVectorPoints()) {
          glBegin(GL_POINTS);
          glVertex3f(anchor.x, anchor.y, anchor.z);
          glEnd();
        }
        continue;
      }
      if (settings->GetFilter() && (d < vmin * vmin || d > vmax * vmax)) continue;
      if (settings->GetClamp()) {
        if (d < cmin * cmin)
          v.SetLength(cmin);
        else if (d > cmax * cmax)
          v.SetLength(cmax);
      }
      if (s.convert) v.TransformVector(s.inverse);
      const KxVector tail = centred ? anchor - v * 0.5f : anchor;
      const KxVector tip = centred ? anchor + v * 0.5f : anchor + v;
      glBegin(GL_LINES);
      glVertex3f(tail.x, tail.y, tail.z);
      glVertex3f(tip.x, tip.y, tip.z);
      glEnd();
      if (heads) {
        KxDrawArrowHead(tail, tip, arrowSize, headType);
        if (centred) KxDrawArrowHead(tip, tail, arrowSize, headType);
      }
    }
  }
  if (pointsUsed) dc.SetPointSize(1);
}
