#include "KxDisplaySceneItems.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <new>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <GL/gl.h>

#include "KxAPISwitches.h"
#include "KxArray.h"
#include "KxBoundingBox.h"
#include "KxColorLegend.h"
#include "KxCutPlaneGrid.h"
#include "KxDataResults.h"
#include "KxDisplayNodes.h"
#include "KxDrawContext.h"
#include "KxFrameSet.h"
#include "KxFrameSetPartAttributes.h"
#include "KxFrameSetTestHooks.h"
#include "KxGeometryMath.h"
#include "KxMath.h"
#include "KxMatrix4.h"
#include "KxPart.h"
#include "KxPartIFS.h"
#include "KxPartResults.h"
#include "KxPartDrawSettings.h"
#include "KxPartScalarResult.h"
#include "KxScalarSettings.h"
#include "KxShapes.h"
#include "KxVectorSettings.h"
#include "KxPartSTL.h"
#include <vector>
#include "KxRange.h"

// ------------------------------------------------------------------ parts

KxDisplayPartsItem::~KxDisplayPartsItem()
{
  delete m_pParts;
}

int KxDisplayPartsItem::GetNumParts() const
{
  return m_pParts ? m_pParts->GetSize() : 0;
}

KxPart* KxDisplayPartsItem::GetPart(int index) const
{
  return index >= 0 && index < GetNumParts() ? m_pParts->GetAt(index) : nullptr;
}

int KxDisplayPartsItem::AddPart(KxPart* part)
{
  if (!part) return -1;
  if (!m_pParts) m_pParts = new (std::nothrow) KxPartPtrArray;
  if (!m_pParts) return -1;
  return m_pParts->Add(part);
}

void KxDisplayPartsItem::DeleteParts()
{
  delete m_pParts;
  m_pParts = nullptr;
}

void KxDisplayPartsItem::SetIndex(int index)
{
  for (int i = 0; i < GetNumParts(); i++)
    if (KxPart* part = GetPart(i)) part->SetIndex(index);
}

void KxDisplayPartsItem::UpdateScalarColors()
{
  for (int i = 0; i < GetNumParts(); i++)
    if (KxPart* part = GetPart(i)) part->UpdateScalarColors(true);
}

void KxDisplayPartsItem::UpdateContourLines()
{
  for (int i = 0; i < GetNumParts(); i++)
    if (KxPart* part = GetPart(i)) part->UpdateContourLines();
}

bool KxDisplayPartsItem::GetScalarRange(const KxResultID& result, KxFloatRangeID* range) const
{
  if (!range) return false;
  range->Reset();
  const KxSceneItemDefinition& definition = GetDefinitionBase();
  if (!(result == definition.GetMapScalarResultID()) &&
      !(result == definition.GetContourResultID()))
    return false;
  for (int i = 0; i < GetNumParts(); i++) {
    const KxPart* part = GetPart(i);
    KxFloatRangeID one;
    if (part && part->GetScalarValueRange(result, one, false, false)) range->Merge(one);
  }
  return range->IsValid();
}

bool KxDisplayPartsItem::GetVectorRange(const KxResultID& result, KxFloatRangeID* range) const
{
  if (!range) return false;
  range->Reset();
  if (!(result == GetDefinitionBase().GetMapVectorResultID())) return false;
  for (int i = 0; i < GetNumParts(); i++) {
    const KxPart* part = GetPart(i);
    KxFloatRangeID one;
    if (part && part->GetVectorResultRange(one, result)) range->Merge(one);
  }
  return range->IsValid();
}

void KxDisplayPartsItem::Draw(KxDrawContext* dc, const KxViewSettings* settings, bool navigating,
                              const KxSceneItemDefinition*)
{
  if (!dc) return;
  for (int i = 0; i < GetNumParts(); i++)
    if (KxPart* part = GetPart(i)) part->Draw(*dc, settings, navigating, true, 0);
}

// ------------------------------------------------------------------ kinds

void KxDisplayCutPlane::Draw(KxDrawContext* dc, const KxViewSettings* settings, bool navigating,
                             const KxCutPlanePartAttributes& attributes)
{
  if (!dc) return;
  const KxPartDrawSettings view = KxGetPartDrawSettings(settings);
  // Lines and arrows lie in the slice: pushing its polygons back keeps them visible.
  const bool offset = attributes.GetDrawStyle() == 0 && view.polygonOffset &&
                      (attributes.showRegularGridLines || attributes.showRegularGridVectors ||
                       attributes.Vector().drawVectors);
  float scale = 1.0f;
  bool scaleFound = false;
  KxFrameSet* frameSet = nullptr;
  for (int i = 0; i < GetNumParts(); i++) {
    KxPart* part = GetPart(i);
    if (!part) continue;
    if (!frameSet) frameSet = part->GetFrameSet();
    if (offset) {
      glPolygonOffset(1.0f, 1.0f);
      glEnable(GL_POLYGON_OFFSET_FILL);
    }
    part->Draw(*dc, settings, navigating);
    if (offset) glDisable(GL_POLYGON_OFFSET_FILL);
    if (!scaleFound && part->GetNumVectorResults() > 0 && part->GetVectorResult(0)) {
      scale = part->GetVectorResult(0)->GetScaleFactor();
      scaleFound = true;
    }
  }

  const KxResultID& vectorID = m_definition.GetMapVectorResultID();
  const KxResultID& scalarID = m_definition.GetMapScalarResultID();
  const bool hasVector = vectorID.first >= 0, hasScalar = scalarID.first >= 0;
  if (m_pGrid && m_pGrid->GetNumPoints() > 0) {
    const KxVectorSettings* vectorSettings =
        hasVector && frameSet ? frameSet->GetVectorSettings(vectorID) : nullptr;
    if (vectorSettings) scale *= vectorSettings->GetVectorScaleFactor();
    KxResultID scalar = scalarID;
    KxScalarSettings* scalarSettings =
        hasScalar && frameSet ? frameSet->GetScalarSettings(scalar) : nullptr;
    const KxColorLegend* legend =
        hasScalar && frameSet ? frameSet->GetColorLegend(0, scalarID) : nullptr;
    m_pGrid->Draw(dc, settings, navigating, attributes, vectorSettings, scalarSettings, legend,
                  scale);
  }

  if (!m_definition.GetShowResultant() || !hasVector) return;
  // An undefined or zero sum has no direction to show.
  const KxVector& sum = m_vectorSum;
  if (sum.IsUndefined() || m_center.IsUndefined()) return;
  const float length = sum.Length();
  if (!(length > 0.0f) || !std::isfinite(length)) return;
  const KxVector direction = sum * (dc->GetModelSize() / 10.0f / length);
  dc->SetColorMaterial(true);
  dc->SetLighting(true);
  dc->SetSmoothShading(true);
  glColor3ub(255, 0, 255);
  const float arrowLength = direction.Length();
  KxDrawSolidArrow(m_center, m_center + direction, 0.03f * arrowLength, 0.2f, 2.0f, 30, true, true);
  const KxString position = KxString::Formatted("Position: [%.3f, %.3f, %.3f]", double(m_center.x),
                                                double(m_center.y), double(m_center.z));
  const KxString text = KxString::Formatted("%.3f [%.3f, %.3f, %.3f]\n", double(length),
                                            double(sum.x), double(sum.y), double(sum.z)) +
                        position;
  const unsigned char magenta[3] = {255, 0, 255};
  dc->QueueLabelAt(text, m_center + direction * 1.02f, magenta);
}

KxDisplayCutPlane::~KxDisplayCutPlane()
{
  delete m_pGrid;
}

void KxDisplayCutPlane::SetDefinition(const KxCutPlane& definition)
{
  m_definition = definition;
  TakeDefinition(definition);
}

void KxDisplayCutPlane::SetGrid(KxCutPlaneGrid* grid)
{
  if (grid == m_pGrid) return;
  delete m_pGrid;
  m_pGrid = grid;
}

void KxDisplayCutPlane::DeleteParts()
{
  KxDisplayPartsItem::DeleteParts();
  SetGrid(nullptr);
}

void KxDisplayCutPlane::ComputeCenter()
{
  KxVector sum;
  int n = 0;
  for (int i = 0; i < GetNumParts(); i++) {
    const KxPart* part = GetPart(i);
    KxBoundingBox box;
    if (!part || !part->GetBoundingBox(box, 0, false, true)) continue;
    sum += box.GetCenter();
    n++;
  }
  if (n == 0) {
    m_center.SetUndefined();
    return;
  }
  m_center = sum * (1.0f / float(n));
}

void KxDisplayCutPlane::ComputeVectorSum(const KxResultID& result)
{
  KxVector sum;
  for (int i = 0; i < GetNumParts(); i++) {
    const KxPart* part = GetPart(i);
    const KxVectorArray* vectors =
        part ? KxPartVectorResult::GetVectors(part->GetVectorResultByID(result)) : nullptr;
    if (!vectors) continue;
    for (int k = 0; k < vectors->GetCount(); k++) {
      const KxVector& v = (*vectors)[k];
      // Undefined components are marked by values from 2.99e38 up.
      if (v.x < 2.99e38f && v.y < 2.99e38f && v.z < 2.99e38f) sum += v;
    }
  }
  m_vectorSum = sum;
}

KxDisplayCutSurface::~KxDisplayCutSurface() = default;

int KxDisplayCutSurfaceArray::FindIndex(int id, int start) const
{
  for (int i = start < 0 ? 0 : start; i < GetSize(); i++) {
    const KxDisplayCutSurface* item = GetAt(i);
    if (item && item->GetID() == id) return i;
  }
  return -1;
}

int KxDisplayCutSurface::FindPart(const KxIntQuad& key, int start) const
{
  for (int i = start < 0 ? 0 : start; i < GetNumParts(); i++) {
    const KxPart* part = GetPart(i);
    if (part && KxPart::KeysMatch(part->GetPartID(), key)) return i;
  }
  return -1;
}

bool KxDisplayCutSurface::SetVectorScale(float scale, const KxResultID& result)
{
  if (result != m_definition.GetVectorResultID()) return true;
  bool any = false;
  for (int i = 0; i < GetNumParts(); i++)
    if (KxPart* part = GetPart(i)) any |= part->SetVectorScale(scale, result);
  return any;
}

void KxDisplayCutSurface::SetDefinition(const KxCutSurface& definition)
{
  m_definition = definition;
  TakeDefinition(definition);
}

KxDisplayIsoSurface::~KxDisplayIsoSurface() = default;

bool KxDisplayIsoSurface::ExportSTL(const KxString& fileName, KxSTLFacetRule rule) const
{
  std::vector<const KxPart*> parts;
  for (int i = 0; i < GetNumParts(); i++) parts.push_back(GetPart(i));
  return KxWritePartsSTL(fileName, parts, rule);
}

void KxDisplayIsoSurface::SetDefinition(const KxIsoSurface& definition)
{
  m_definition = definition;
  TakeDefinition(definition);
}

// ------------------------------------------------------------------ regular grid

namespace kxdsi {

// World <-> plane coordinates of a cut plane: the plane through the point nearest the
// origin, turned so that its normal becomes +Z and then rotated about Z by the grid
// rotation. Points of the plane get z = 0.
class PlaneFrame {
 public:
  PlaneFrame(const KxVector& normal, const KxVector& point, float rotation)
  {
    m_n = normal;
    m_n.Normalize();
    m_origin = m_n * m_n.Dot(point);
    if (KxFloatEqual(m_n.y, 0.0f) && KxFloatEqual(m_n.z, 0.0f)) {
      m_cA = 1, m_sA = 0, m_cB = 0, m_sB = m_n.x > 0 ? -1.0f : 1.0f;
    } else {
      const float h = std::sqrt(m_n.y * m_n.y + m_n.z * m_n.z);
      m_cA = m_n.z / h, m_sA = m_n.y / h;
      const float g = m_cA * m_n.z + m_sA * m_n.y;
      const float f = std::sqrt(g * g + m_n.x * m_n.x);
      m_cB = g / f, m_sB = -m_n.x / f;
    }
    m_cR = std::cos(rotation), m_sR = std::sin(rotation);
  }
  const KxVector& Normal() const { return m_n; }
  KxVector ToPlane(const KxVector& world) const
  {
    KxVector v = world - m_origin;
    RotX(v, m_cA, m_sA);
    RotY(v, m_cB, m_sB);
    RotZ(v, m_cR, m_sR);
    return v;
  }
  // The world positions of the plane points (x[i], y, 0), i < count: the turns of
  // ToPlane undone in reverse order, with the products of each x (cosines and sines
  // given per column), of y and of the zero z taken once.
  void ToWorldRow(const float* xCos, const float* xSin, int count, float y, KxVector* out) const
  {
    const float yCos = y * m_cR, ySin = y * -m_sR;
    const float zB = 0.0f * -m_sB, zC = 0.0f * m_cB;
    for (int i = 0; i < count; i++) {
      const float x1 = xCos[i] - ySin, y1 = xSin[i] + yCos;                  // about z
      const float x2 = x1 * m_cB + zB, z2 = zC - x1 * -m_sB;                 // about y
      const float y3 = y1 * m_cA - z2 * -m_sA, z3 = y1 * -m_sA + z2 * m_cA;  // about x
      out[i] = KxVector(x2 + m_origin.x, y3 + m_origin.y, z3 + m_origin.z);
    }
  }
  // The per-column products ToWorldRow takes.
  void ColumnProducts(float x, float* xCos, float* xSin) const
  {
    *xCos = x * m_cR;
    *xSin = x * -m_sR;
  }

 private:
  static void RotX(KxVector& v, float c, float s)
  {
    const float y = v.y * c - v.z * s, z = v.y * s + v.z * c;
    v.y = y, v.z = z;
  }
  static void RotY(KxVector& v, float c, float s)
  {
    const float x = v.x * c + v.z * s, z = v.z * c - v.x * s;
    v.x = x, v.z = z;
  }
  static void RotZ(KxVector& v, float c, float s)
  {
    const float x = v.x * c - v.y * s, y = v.x * s + v.y * c;
    v.x = x, v.y = y;
  }
  KxVector m_n, m_origin;
  float m_cA, m_sA, m_cB, m_sB, m_cR, m_sR;
};

// A polygon's first 16 nodes (those of the part) with their values, read once for all the
// grid points the polygon covers.
class PolygonCorners {
 public:
  PolygonCorners(const int* nodes, int count, const KxVectorArray& coords,
                 const KxFloatArray* scalars, const KxVectorArray* vectors)
  {
    if (count > 16) count = 16;
    for (int k = 0; k < count; k++) {
      const int node = nodes[k];
      if (node < 0 || node >= coords.GetCount()) continue;
      const KxVector& c = coords[node];
      m_x[m_count] = c.x, m_y[m_count] = c.y, m_z[m_count] = c.z;
      m_scalar[m_count] = scalars && node < scalars->GetCount() ? (*scalars)[node] : 0.0f;
      m_vector[m_count] = vectors && node < vectors->GetCount() ? (*vectors)[node] : KxVector();
      m_count++;
    }
    m_products = m_count > 0 && m_count <= kProductCorners;
    for (int k = 0; k < m_count; k++)
      m_products =
          m_products && std::isfinite(m_x[k]) && std::isfinite(m_y[k]) && std::isfinite(m_z[k]);
  }

  // Inverse-square-distance weights; the first node the point sits on gives its values
  // as they are. Nothing is written when no node has a weight.
  //
  // Up to four corners (every triangle and quadrilateral) the weights 1/d2[k] are scaled
  // by the product of all d2, which leaves each corner the product of the others' d2: the
  // same mean with one division per point, the reciprocal of the weights' sum. For float
  // coordinates the products stay within double's range: a finite d2 is at most about
  // 1e78 and, off the nodes, at least 1e-30, so three of them lie between 1e-90 and 1e235.
  // An infinite corner (whose plain weight is 0) takes the plain weights.
  void Interpolate(const KxVector& p, float* scalar, KxVector* vector) const
  {
    switch (m_products ? m_count : 0) {
      case 1:
        return InterpolateOne<1>(p, scalar, vector);
      case 2:
        return InterpolateOne<2>(p, scalar, vector);
      case 3:
        return InterpolateOne<3>(p, scalar, vector);
      case 4:
        return InterpolateOne<4>(p, scalar, vector);
      default:
        return InterpolateOne<0>(p, scalar, vector);
    }
  }

  // Interpolate for two points at once, each lane taking the same operations in the same
  // order as one call, so the same bits; the division goes two at a time. A point on a
  // node takes the one-point road for both. The points are read where
  // they lie: copies just written would have to wait for their stores.
  void InterpolatePair(const KxVector* const* p, float* scalar, KxVector* vector) const
  {
#if defined(__SSE2__)
    switch (m_products ? m_count : 0) {
      case 3:
        return ProductsPair<3>(p, scalar, vector);
      case 4:
        return ProductsPair<4>(p, scalar, vector);
      default:
        break;
    }
#endif
    for (int i = 0; i < 2; i++) Interpolate(*p[i], scalar + i, vector + i);
  }

 private:
  static double Squared(double d)
  {
    return d * d;
  }

  static const int kProductCorners = 4;

  // w[k] = the product of d2[m] for every m but k, taken in one order for doubles and
  // for lanes of two, so both roads give the same bits.
  template <int N, class T>
  static void OthersProducts(const T* d2, T* w)
  {
    T before[N], after[N];
    for (int k = 1; k < N; k++) before[k] = k == 1 ? d2[0] : Times(before[k - 1], d2[k - 1]);
    for (int k = N - 2; k >= 0; k--)
      after[k] = k == N - 2 ? d2[N - 1] : Times(after[k + 1], d2[k + 1]);
    if (N == 1) w[0] = One(d2[0]);
    if (N > 1) w[0] = after[0], w[N - 1] = before[N - 1];
    for (int k = 1; k + 1 < N; k++) w[k] = Times(before[k], after[k]);
  }
  static double One(double)
  {
    return 1.0;
  }
  static double Times(double a, double b)
  {
    return a * b;
  }

  // One point: N corners weighted by the products of the other corners' d2, or (N = 0)
  // all the polygon's corners by the plain weights 1/d2.
  template <int N>
  void InterpolateOne(const KxVector& p, float* scalar, KxVector* vector) const
  {
    const int count = N > 0 ? N : m_count;
    const double px = p.x, py = p.y, pz = p.z;
    double d2[16], w[16];
    for (int k = 0; k < count; k++) {
      d2[k] = Squared(m_x[k] - px) + Squared(m_y[k] - py) + Squared(m_z[k] - pz);
      if (d2[k] < 1e-30) {
        *scalar = m_scalar[k];
        *vector = m_vector[k];
        return;
      }
    }
    if constexpr (N > 0)
      OthersProducts<N>(d2, w);
    else
      for (int k = 0; k < count; k++) w[k] = 1.0 / d2[k];
    double ws = 0, s = 0, vx = 0, vy = 0, vz = 0;
    for (int k = 0; k < count; k++) {
      const KxVector& vv = m_vector[k];
      ws += w[k];
      s += w[k] * m_scalar[k], vx += w[k] * vv.x, vy += w[k] * vv.y, vz += w[k] * vv.z;
    }
    if (ws <= 0) return;
    const double r = 1.0 / ws;
    *scalar = float(s * r);
    *vector = KxVector(float(vx * r), float(vy * r), float(vz * r));
  }

#if defined(__SSE2__)
  static __m128d One(__m128d)
  {
    return _mm_set1_pd(1.0);
  }
  static __m128d Times(__m128d a, __m128d b)
  {
    return _mm_mul_pd(a, b);
  }

  template <int N>
  void ProductsPair(const KxVector* const* p, float* scalar, KxVector* vector) const
  {
    const __m128d px = _mm_set_pd(p[1]->x, p[0]->x), py = _mm_set_pd(p[1]->y, p[0]->y),
                  pz = _mm_set_pd(p[1]->z, p[0]->z);
    const __m128d tiny = _mm_set1_pd(1e-30);
    auto squared = [](__m128d d) { return _mm_mul_pd(d, d); };
    __m128d d2[N];
    __m128d onNode = _mm_setzero_pd();
    for (int k = 0; k < N; k++) {
      d2[k] = _mm_add_pd(_mm_add_pd(squared(_mm_sub_pd(_mm_set1_pd(m_x[k]), px)),
                                    squared(_mm_sub_pd(_mm_set1_pd(m_y[k]), py))),
                         squared(_mm_sub_pd(_mm_set1_pd(m_z[k]), pz)));
      onNode = _mm_or_pd(onNode, _mm_cmplt_pd(d2[k], tiny));
    }
    if (_mm_movemask_pd(onNode)) {
      for (int i = 0; i < 2; i++) InterpolateOne<N>(*p[i], scalar + i, vector + i);
      return;
    }
    __m128d w[N];
    OthersProducts<N>(d2, w);
    __m128d ws = _mm_setzero_pd(), s = ws, vx = ws, vy = ws, vz = ws;
    for (int k = 0; k < N; k++) {
      const KxVector& vv = m_vector[k];
      ws = _mm_add_pd(ws, w[k]);
      s = _mm_add_pd(s, _mm_mul_pd(w[k], _mm_set1_pd(m_scalar[k])));
      vx = _mm_add_pd(vx, _mm_mul_pd(w[k], _mm_set1_pd(vv.x)));
      vy = _mm_add_pd(vy, _mm_mul_pd(w[k], _mm_set1_pd(vv.y)));
      vz = _mm_add_pd(vz, _mm_mul_pd(w[k], _mm_set1_pd(vv.z)));
    }
    const __m128d r = _mm_div_pd(_mm_set1_pd(1.0), ws);
    const __m128 sv = _mm_cvtpd_ps(_mm_mul_pd(s, r)), xv = _mm_cvtpd_ps(_mm_mul_pd(vx, r)),
                 yv = _mm_cvtpd_ps(_mm_mul_pd(vy, r)), zv = _mm_cvtpd_ps(_mm_mul_pd(vz, r));
    const int none = _mm_movemask_pd(_mm_cmple_pd(ws, _mm_setzero_pd()));
    float out[4][4];
    _mm_storeu_ps(out[0], sv);
    _mm_storeu_ps(out[1], xv);
    _mm_storeu_ps(out[2], yv);
    _mm_storeu_ps(out[3], zv);
    for (int i = 0; i < 2; i++) {
      if (none & (1 << i)) continue;
      scalar[i] = out[0][i];
      vector[i] = KxVector(out[1][i], out[2][i], out[3][i]);
    }
  }
#endif

  int m_count = 0;
  bool m_products = false;  // weights by products of the other corners' d2
  double m_x[16], m_y[16], m_z[16];
  float m_scalar[16];
  KxVector m_vector[16];
};

// The even-odd test of a grid point against a polygon in grid coordinates (z = 0), done
// a row at a time: the test crosses along y and counts along x, so along a row every
// edge reduces to one x at or left of which the point counts that edge. The x of each
// edge is the crossing test's own expression, so the answers are the test's, bit for bit.
class PolygonRow {
 public:
  // The polygon's edges crossed by the row at y.
  PolygonRow(const float* polygon, int count, float y)
  {
    for (int k = 0; k < count; k++) {
      const float* p1 = polygon + 3 * k;
      const float* p2 = polygon + 3 * ((k + 1) % count);
      if ((y <= p1[1]) == (y <= p2[1])) continue;
      // Left of both ends the edge counts, right of both it does not, and in between
      // the point counts it when at or left of the crossing (NaN: never in between).
      const float lo = std::fmin(p1[0], p2[0]), hi = std::fmax(p1[0], p2[0]);
      const float at = p1[0] + (y - p1[1]) * (p2[0] - p1[0]) / (p2[1] - p1[1]);
      m_limit[m_count++] = at >= lo ? (at <= hi ? at : hi) : lo;
    }
  }
  bool IsEmpty() const { return m_count == 0; }
  bool IsInside(float x) const
  {
    bool inside = false;
    for (int k = 0; k < m_count; k++)
      if (x <= m_limit[k]) inside = !inside;
    return inside;
  }

 private:
  int m_count = 0;
  float m_limit[16];
};

// The first and last of n grid lines (0 .. n - 1) a coordinate range from low to high
// (grid units) can reach; a range beyond the grid gives first > last. Clamped as floats,
// so that far or infinite coordinates convert to int defined; a NaN end reaches the
// grid's edge.
inline int FirstLine(float low, int n)
{
  return int(std::fmin(float(n), std::fmax(0.0f, std::floor(low))));
}
inline int LastLine(float high, int n)
{
  return int(std::fmax(-1.0f, std::fmin(float(n - 1), std::ceil(high))));
}

// body(first, last) over bands of grid rows: on TBB's workers for a large grid when the
// library uses them, else in one call. Rows never share a grid point, so bands write
// disjoint entries. A band walks all the polygons' outlines, so bands stay few: about
// four per worker.
template <class Body>
void ForGridRows(int rows, const Body& body)
{
  const int workers = tbb::this_task_arena::max_concurrency();
  const int grain = std::max(16, rows / (4 * std::max(1, workers)));
  if (KxAPIGetUseTBB() && workers > 1 && rows > 2 * grain)
    tbb::parallel_for(tbb::blocked_range<int>(0, rows, grain),
                      [&](const tbb::blocked_range<int>& r) { body(r.begin(), r.end()); });
  else if (rows > 0)
    body(0, rows);
}

}  // namespace kxdsi

bool KxDisplayCutPlane::ComputeGrid(float spacing, bool relative, float offsetI, float offsetJ,
                                    float rotation, const KxBoundingBox& box)
{
  const kxdsi::PlaneFrame frame(m_definition.GetNormal(), m_definition.GetPoint(), rotation);
  const KxVector& n = frame.Normal();
  const float np = n.Dot(m_definition.GetPoint());
  bool withScalars = false, withVectors = false;
  for (int i = 0; i < GetNumParts(); i++) {
    const KxPart* part = GetPart(i);
    if (!part) continue;
    withScalars = withScalars || part->GetScalarResult();
    withVectors = withVectors || (part->GetNumVectorResults() > 0 && part->GetVectorResult(0));
  }
  // The extent of the plane's cut through the box, in plane coordinates.
  KxVector lo(1e30f, 1e30f, 1e30f), hi(-1e30f, -1e30f, -1e30f);
  KxVector corners[8];
  box.GetCorners(corners);
  static const int edges[12][2] = {{0, 1}, {1, 3}, {3, 2}, {2, 0}, {4, 5}, {5, 7},
                                   {7, 6}, {6, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
  for (const auto& e : edges) {
    const KxVector& a = corners[e[0]];
    const KxVector& b = corners[e[1]];
    const bool negA = n.Dot(a) - np < 0, negB = n.Dot(b) - np < 0;
    if (negA == negB) continue;
    float denominator = n.Dot(b - a);
    if (KxFloatEqual(denominator, 0.0f)) denominator = 1e-30f;
    const KxVector q = frame.ToPlane(a + (b - a) * ((np - n.Dot(a)) / denominator));
    lo.Set(std::fmin(lo.x, q.x), std::fmin(lo.y, q.y), std::fmin(lo.z, q.z));
    hi.Set(std::fmax(hi.x, q.x), std::fmax(hi.y, q.y), std::fmax(hi.z, q.z));
  }
  const float width = hi.x - lo.x, height = hi.y - lo.y;
  const float larger = std::fmax(width, height);
  if (!(larger > 0)) return false;
  if (relative) spacing *= larger;
  if (!(spacing > 0)) return false;
  // Points beyond the grid's limit are refused by the grid itself; keep the division
  // from overflowing the integer first.
  const double ni = std::floor(double(width) / spacing) + 1;
  const double nj = std::floor(double(height) / spacing) + 1;
  if (ni * nj > KxCutPlaneGrid::kMaxPoints) {
    SetGrid(nullptr);
    return KxReportAllocError("KxDisplayCutPlane::ComputeGrid()", "KxOCutPlane", __LINE__);
  }
  // A grid of the same shape (a plane moved or turned, new values) is refilled where it
  // is: a fresh one of a million points costs more in new memory than in sampling.
  if (!m_pGrid || !m_pGrid->ResetValuesIfShaped(int(ni), int(nj), withScalars, withVectors)) {
    SetGrid(nullptr);
    KxCutPlaneGrid* fresh = KxFramesNew<KxCutPlaneGrid>("KxDisplayCutPlane::ComputeGrid()", int(ni),
                                                        int(nj), withScalars, withVectors);
    if (!fresh || fresh->GetNumPoints() == 0) {
      delete fresh;
      return KxReportAllocError("KxDisplayCutPlane::ComputeGrid()", "KxOCutPlane", __LINE__);
    }
    SetGrid(fresh);
  }
  KxCutPlaneGrid* grid = m_pGrid;
  const int gi = grid->GetNI(), gj = grid->GetNJ();
  // Cells per unit length; a single grid line in a direction has no cells there, and
  // its points sit at the lower edge of the slice in that direction.
  const float kx = gi > 1 && width > 0 ? float(gi - 1) / width : 0.0f;
  const float ky = gj > 1 && height > 0 ? float(gj - 1) / height : 0.0f;
  auto planeX = [&](float i) { return kx > 0 ? (i + offsetI) / kx + lo.x : lo.x; };
  auto planeY = [&](float j) { return ky > 0 ? (j + offsetJ) / ky + lo.y : lo.y; };
  KxFloatArray columns;
  if (!columns.Alloc(2 * gi, -1, true)) {
    SetGrid(nullptr);
    return KxReportAllocError("KxDisplayCutPlane::ComputeGrid()", "KxOCutPlane", __LINE__);
  }
  float* xCos = columns.GetData();
  float* xSin = xCos + gi;
  for (int i = 0; i < gi; i++) frame.ColumnProducts(planeX(float(i)), xCos + i, xSin + i);
  kxdsi::ForGridRows(gj, [&](int first, int last) {
    for (int j = first; j < last; j++)
      frame.ToWorldRow(xCos, xSin, gi, planeY(float(j)), grid->GetAt(j * gi));
  });

  // Plain pointers: the flag bytes written below could otherwise be taken to change the
  // arrays' own members.
  const KxVector* points = grid->GetData();
  unsigned char* flags = grid->GetFlags().GetData();
  float* gridScalars = grid->GetScalars() ? grid->GetScalars()->GetData() : nullptr;
  KxVector* gridVectors = grid->GetVectors() ? grid->GetVectors()->GetData() : nullptr;
  const KxVector up(0, 0, 1);
  for (int p = 0; p < GetNumParts(); p++) {
    const KxPart* part = GetPart(p);
    const KxDisplayNodes* nodes = part ? part->GetDisplayNodes() : nullptr;
    const KxVectorArray* coords = nodes ? nodes->GetCoordinates() : nullptr;
    const KxPartIFS* ifs = part ? part->GetPartIFS() : nullptr;
    if (!coords || !ifs || ifs->GetNumPolygons() < 1) continue;
    KxMatrix4 matrix, inverse;
    const bool transformed =
        part->GetTotalTransformation(matrix) && part->GetInverseTotalTransformation(inverse);
    KxVectorArray g;
    if (!g.Alloc(coords->GetCount(), -1, true)) continue;
    for (int k = 0; k < coords->GetCount(); k++) {
      KxVector w = (*coords)[k];
      if (transformed) w.Transform(matrix);
      const KxVector q = frame.ToPlane(w);
      g[k] = KxVector((q.x - lo.x) * kx, (q.y - lo.y) * ky, 0);
    }
    const KxPartScalarResult* scalarResult = part->GetScalarResult();
    const KxDataPartScalarResult* scalarData = KxPartScalarResult::GetDataResult(scalarResult);
    const KxFloatArray* scalars = scalarData ? scalarData->GetValuesForMapping(1) : nullptr;
    const KxVectorArray* vectors =
        part->GetNumVectorResults() > 0
            ? KxPartVectorResult::GetVectorsForMapping(part->GetVectorResult(0), 1)
            : nullptr;
    // Every band of rows walks the polygons in the same order, so each point still takes
    // the first polygon that covers it, whichever band and worker sample it. The grid
    // rows each polygon's outline spans are read once: most polygons lie outside a band.
    const int numPolygons = ifs->GetNumPolygons();
    KxIntArray spans;
    if (!spans.Alloc(2 * numPolygons, -1, true)) continue;
    for (int f = 0; f < numPolygons; f++) {
      const int* pn = ifs->GetPolygonNodes(f);
      const int count = std::min(16, ifs->GetPolygonNodeCount(f));
      float y0 = FLT_MAX, y1 = -FLT_MAX;
      bool valid = pn && count >= 3;
      for (int k = 0; valid && k < count; k++) {
        valid = pn[k] >= 0 && pn[k] < g.GetCount();
        if (valid) y0 = std::fmin(y0, g[pn[k]].y), y1 = std::fmax(y1, g[pn[k]].y);
      }
      spans[2 * f] = valid ? kxdsi::FirstLine(y0, gj) : 1;
      spans[2 * f + 1] = valid ? kxdsi::LastLine(y1, gj) : 0;
    }
    const int* span = spans.GetData();
    kxdsi::ForGridRows(gj, [&](int bandFirst, int bandLast) {
      float polygon[16 * 3];
      for (int f = 0; f < numPolygons; f++) {
        if (span[2 * f] >= bandLast || span[2 * f + 1] < bandFirst) continue;
        const int* pn = ifs->GetPolygonNodes(f);
        int count = ifs->GetPolygonNodeCount(f);
        if (!pn || count < 3) continue;
        if (count > 16) count = 16;
        float x0 = FLT_MAX, x1 = -FLT_MAX, y0 = FLT_MAX, y1 = -FLT_MAX;
        bool inside = true;
        // Rows along x need finite corners; others take the test itself point by point.
        bool finite = true;
        for (int k = 0; k < count; k++) {
          if (pn[k] < 0 || pn[k] >= g.GetCount()) {
            inside = false;
            break;
          }
          const KxVector& v = g[pn[k]];
          polygon[3 * k] = v.x, polygon[3 * k + 1] = v.y, polygon[3 * k + 2] = 0;
          finite = finite && std::isfinite(v.x) && std::isfinite(v.y);
          x0 = std::fmin(x0, v.x), x1 = std::fmax(x1, v.x);
          y0 = std::fmin(y0, v.y), y1 = std::fmax(y1, v.y);
        }
        if (!inside) continue;
        const int i0 = kxdsi::FirstLine(x0, gi), i1 = kxdsi::LastLine(x1, gi);
        const int j0 = std::max(bandFirst, kxdsi::FirstLine(y0, gj));
        const int j1 = std::min(bandLast - 1, kxdsi::LastLine(y1, gj));
        if (j0 > j1) continue;
        const kxdsi::PolygonCorners corners(pn, count, *coords, scalars, vectors);
        // The polygon's points two at a time, across its rows (a point's values depend on
        // it alone, so the pairing changes none of them).
        int pending[2];
        const KxVector* at[2];
        KxVector moved[2];  // points of a transformed part in the part's own frame
        int held = 0;
        auto store = [&](int n) {
          float scalar[2] = {0.0f, 0.0f};
          KxVector vector[2];
          if (n == 2)
            corners.InterpolatePair(at, scalar, vector);
          else
            corners.Interpolate(*at[0], scalar, vector);
          for (int k = 0; k < n; k++) {
            const int index = pending[k];
            if (gridScalars) gridScalars[index] = scalars ? scalar[k] : 0.0f;
            if (gridVectors) gridVectors[index] = vectors ? vector[k] : KxVector();
            flags[index] = 1;
          }
        };
        for (int j = j0; j <= j1; j++) {
          const float y = float(j) + offsetJ;
          const kxdsi::PolygonRow row(polygon, finite ? count : 0, y);
          if (finite && row.IsEmpty()) continue;
          for (int i = i0; i <= i1; i++) {
            const int index = j * gi + i;
            if (flags[index]) continue;
            const float x = float(i) + offsetI;
            if (finite ? !row.IsInside(x)
                       : !KxIsPointInPolygon(up, polygon, count, KxVector(x, y, 0)))
              continue;
            at[held] = points + index;
            if (transformed) {
              moved[held] = points[index];
              moved[held].Transform(inverse);
              at[held] = moved + held;
            }
            pending[held++] = index;
            if (held == 2) {
              store(2);
              held = 0;
            }
          }
        }
        if (held) store(1);
      }
    });
  }
  return true;
}

bool KxDisplayPartsItem::Pick(const KxRaySpecification& ray, KxPickResult* result)
{
  return m_pParts ? KxPickItemParts(*m_pParts, ray, result) : false;
}
