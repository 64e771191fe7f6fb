/*
 * Rewrites vector and tensor results in place, from global components to those of a reference
 * frame. Both public entries lead to Transform, which checks the block, picks out the value of
 * each item, obtains a matrix from the frame and multiplies the value by it. A Cartesian frame has
 * one matrix for the whole block, while the curved frames need a new one at each item's node. The
 * enabled flag is not consulted here, so the caller decides whether to transform.
 */
#include "KxResultTransform.h"

#include <cmath>

#include "KxDataFEMElements.h"
#include "KxDataFEMPart.h"
#include "KxMath.h"
#include "KxNodes.h"

KxReferenceFrame::~KxReferenceFrame() {}

KxResultTransform::~KxResultTransform() {}

bool KxReferenceFrame::GetMatrix(const KxVector& point, float rows[3][3]) const
{
  KxVector a, b, c;
  // The Cartesian case ignores both the point and the origin. Example: 90 degrees about x with no
  // y rotation turns global (0, 1, 0) into (0, 0, 1).
  if (m_iType == kCartesian) {
    // Rotation about x, then about y: M = Ry * Rx.
    const float cx = std::cos(m_fRotationX), sx = std::sin(m_fRotationX);
    const float cy = std::cos(m_fRotationY), sy = std::sin(m_fRotationY);
    const float rx[3][3] = {{1, 0, 0}, {0, cx, -sx}, {0, sx, cx}};
    const float ry[3][3] = {{cy, 0, sy}, {0, 1, 0}, {-sy, 0, cy}};
    for (int i = 0; i < 3; i++)
      for (int j = 0; j < 3; j++) {
        float s = 0.0f;
        for (int k = 0; k < 3; k++) s += ry[i][k] * rx[k][j];
        rows[i][j] = s;
      }
    return true;
  }
  const KxVector r = point - m_origin;
  KxVector d = m_direction;
  // Rejects a zero direction, a point at the origin and a point on the axis, where no radial or
  // circumferential direction exists. Only the local copy of the direction is normalised.
  if (!d.Normalize() || r.SquaredLength() <= 1e-30f || r.IsParallel(d)) return false;
  if (m_iType == kCylindrical) {
    // Equals r - d (d . r), the part of r perpendicular to the axis. With d = (0, 0, 1) and r =
    // (3, 4, 5) the rows become (0.6, 0.8, 0), (-0.8, 0.6, 0) and (0, 0, 1).
    a = -d.Cross(d.Cross(r));
    b = d.Cross(a.GetNormalized());
    c = d;
  } else {
    // Rows are the radius, the direction around the axis and the polar direction. With d = (0, 0,
    // 1) and r = (1, 0, 0) they are (1, 0, 0), (0, 1, 0) and (0, 0, -1), so the third points away
    // from d.
    a = r;
    b = d.Cross(r);
    c = b.Cross(r);
  }
  if (!a.Normalize() || !b.Normalize() || !c.Normalize()) return false;
  const KxVector* v[3] = {&a, &b, &c};
  for (int i = 0; i < 3; i++) {
    rows[i][0] = v[i]->x;
    rows[i][1] = v[i]->y;
    rows[i][2] = v[i]->z;
  }
  return true;
}

bool KxResultTransform::TransformVectors(KxResultValueBlock& block) const
{
  return Transform(block, false);
}

bool KxResultTransform::TransformTensors(KxResultValueBlock& block) const
{
  return Transform(block, true);
}

namespace kxrestrans {

void ApplyVector(const float m[3][3], float* v)
{
  // The inputs are copied first because the loop overwrites v.
  const float x = v[0], y = v[1], z = v[2];
  for (int i = 0; i < 3; i++) v[i] = m[i][0] * x + m[i][1] * y + m[i][2] * z;
}

// T' = M T M^T on (xx, yy, zz, xy, yz, xz).
void ApplyTensor(const float m[3][3], float* t)
{
  const float a[3][3] = {{t[0], t[3], t[5]}, {t[3], t[1], t[4]}, {t[5], t[4], t[2]}};
  float mt[3][3], r[3][3];
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++)
      mt[i][j] = m[i][0] * a[0][j] + m[i][1] * a[1][j] + m[i][2] * a[2][j];
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++)
      r[i][j] = mt[i][0] * m[j][0] + mt[i][1] * m[j][1] + mt[i][2] * m[j][2];
  t[0] = r[0][0];
  t[1] = r[1][1];
  t[2] = r[2][2];
  t[3] = r[0][1];
  t[4] = r[1][2];
  t[5] = r[0][2];
}

}  // namespace kxrestrans

bool KxResultTransform::Transform(KxResultValueBlock& block, bool tensors) const
{
  const int type = m_frame.GetType();
  const int width = tensors ? 6 : 3;
  if (type < 0 || type > 2 || (block.mapping != 1 && block.mapping != 3) || block.stride < width ||
      !block.values || !block.part)
    return false;
  const KxNodes* nodes = block.part->GetNodes();
  const KxVectorArray* coordinates = nodes ? nodes->GetCoordinates() : nullptr;
  const KxDataFEMElements* elements = block.part->GetElements();
  // A Cartesian frame needs no coordinates, so a part without nodes still passes.
  if (type != KxReferenceFrame::kCartesian && !coordinates) return false;
  if (block.mapping == 3 && !elements) return false;
  float m[3][3];
  if (type == KxReferenceFrame::kCartesian) m_frame.GetMatrix(KxVector(), m);
  const int* connectivity = elements ? elements->GetConnectivity().GetData() : nullptr;
  const int numNodes = nodes ? nodes->GetNumNodes() : 0;
  for (int i = 0; i < block.numItems; i++) {
    const int index = block.indices ? block.indices[i] : i;
    if (index < 0 || index >= block.numValues) continue;
    if (block.done) {
      if (block.done[index]) continue;
      // Marked before the value is examined, so one left undefined is not visited again either.
      // Where indices repeat, the caller must supply done, or the value is turned once per
      // occurrence.
      block.done[index] = 1;
    }
    float* value = block.values + size_t(index) * size_t(block.stride);
    bool undefined = false;
    // One undefined component leaves the whole value untouched.
    for (int k = 0; k < width; k++) undefined = undefined || value[k] > KX_FLOAT_UNDEFINED_LIMIT;
    if (undefined) continue;
    if (type != KxReferenceFrame::kCartesian) {
      // For mapping 3 the item is a position in the connectivity, so numItems must not exceed its
      // length.
      const int node = block.mapping == 1 ? i : connectivity[i];
      if (node < 0 || node >= numNodes || !m_frame.GetMatrix((*coordinates)[node], m)) {
        for (int k = 0; k < width; k++) value[k] = KX_FLOAT_UNDEFINED;
        continue;
      }
    }
    // Example: an engineering yz shear of 0.02 turned 45 degrees about x gives yy = -0.01 and zz =
    // 0.01; without the halving both would come out twice as large.
    if (tensors && block.engineeringShears) {
      for (int k = 3; k < 6; k++) value[k] *= 0.5f;
      kxrestrans::ApplyTensor(m, value);
      for (int k = 3; k < 6; k++) value[k] *= 2.0f;
    } else if (tensors) {
      kxrestrans::ApplyTensor(m, value);
    } else {
      kxrestrans::ApplyVector(m, value);
    }
  }
  return true;
}
