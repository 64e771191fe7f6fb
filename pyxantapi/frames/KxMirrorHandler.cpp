#include "KxMirrorHandler.h"

#include <algorithm>
#include <cmath>

#include "KxAPIPropertyIDs.h"
#include "KxMath.h"
#include "KxPropertyGroupAPI.h"
#include "KxPropertyValue.h"
#include "KxString.h"

namespace {

const double kxmirror_Pi = 3.14159265358979323846;

KxVector kxmirror_Normal(const KxPlane& p)
{
  return KxVector(p.a, p.b, p.c);
}

bool kxmirror_Finite(const KxPlane& p)
{
  return std::isfinite(p.a) && std::isfinite(p.b) && std::isfinite(p.c) && std::isfinite(p.d);
}

// A plane the model can be mirrored through or turned about: finite, with a normal whose
// squared length neither vanishes nor overflows.
bool kxmirror_Usable(const KxPlane& p)
{
  KxVector n;
  return kxmirror_Finite(p) && std::isfinite(kxmirror_Normal(p).SquaredLength()) && p.GetNormal(n);
}

// The angle from plane 1's normal to plane 2's negated normal: the sector between the
// planes. Measured between the unit normals, so no length overflows on the way; 0 when
// either has no normal.
float kxmirror_SectorAngle(const KxPlane& plane1, const KxPlane& plane2)
{
  KxVector u, w;
  plane1.GetNormal(u);
  plane2.GetNormal(w);
  return u.GetAngle(-w);
}

// The reflection through the plane: its point nearest the origin moved to the origin,
// its normal turned onto z, z negated, and both moves undone.
KxMatrix4 kxmirror_Reflection(const KxPlane& plane)
{
  float angleX = 0.0f, angleY = 0.0f;
  KxMirrorAlignAngles(kxmirror_Normal(plane), &angleX, &angleY);
  KxVector q;
  plane.GetPointClosestToOrigin(q);
  const KxVector xAxis(1, 0, 0), yAxis(0, 1, 0);
  KxMatrix4 m;
  m.Translate(-q.x, -q.y, -q.z);
  m.RotateRightHanded(xAxis, angleX);
  m.RotateRightHanded(yAxis, angleY);
  m.Scale(1.0f, 1.0f, -1.0f);
  m.RotateRightHanded(yAxis, -angleY);
  m.RotateRightHanded(xAxis, -angleX);
  m.Translate(q);
  return m;
}

}  // namespace

void KxMirrorAlignAngles(const KxVector& n, float* angleX, float* angleY)
{
  float ax = 0.0f, ay = 0.0f;
  if (KxIsZero(n.y) && KxIsZero(n.z)) {
    ay = n.x > 0.0f ? -float(kxmirror_Pi / 2) : float(kxmirror_Pi / 2);
  } else {
    const double yz = std::sqrt(double(n.y) * n.y + double(n.z) * n.z);
    ax = float(std::acos(std::clamp(n.z / yz, -1.0, 1.0)));
    if (n.y < 0.0f) ax = -ax;
    // The normal's z after the first turn; x stays.
    const double d = std::sin(ax) * n.y + std::cos(ax) * n.z;
    const double length = std::sqrt(double(n.x) * n.x + d * d);
    ay = float(std::acos(std::clamp(d / length, -1.0, 1.0)));
    if (n.x > 0.0f) ay = -ay;
  }
  if (angleX) *angleX = ax;
  if (angleY) *angleY = ay;
}

KxMirrorHandler::KxMirrorHandler() : m_masterOrientation(0.0f, 0.0f, 0.0f)
{
  SetClassName("KxMirrorHandler");
  Reset();
}

KxMirrorHandler::~KxMirrorHandler() = default;

void KxMirrorHandler::Reset()
{
  m_bEnabled = false;
  m_iNumPasses = 0;
  // The master plane's direction is kept: it only places the preview.
  m_bReflective = true;
  m_bShowPlane1 = m_bShowPlane2 = m_bShowMasterPlane = false;
  SetPlane(1, KxPlane(1.0f, 0.0f, 0.0f, 0.0f));
  SetPlane(2, KxPlane(0.0f, 0.0f, 1.0f, 0.0f));
  m_masterPlane = KxPlane();
  m_fArrowSize = 1.0f;
}

void KxMirrorHandler::SetPlane(int which, const KxPlane& plane)
{
  KxPlane& target = which == 1 ? m_plane1 : m_plane2;
  target = plane;
  target.GetInPlaneDirection(which == 1 ? m_orientation1 : m_orientation2);
}

void KxMirrorHandler::SetPlaneOrientation(int which, const KxVector& orientation)
{
  (which == 1 ? m_orientation1 : m_orientation2) = orientation;
}

void KxMirrorHandler::SetMasterPlane(const KxPlane& plane)
{
  m_masterPlane = plane;
  m_masterPlane.GetInPlaneDirection(m_masterOrientation);
}

void KxMirrorHandler::SetShowPlane(int which, bool on)
{
  if (which == 0 || which == 1) m_bShowPlane1 = on;
  if (which == 0 || which == 2) m_bShowPlane2 = on;
}

bool KxMirrorHandler::SetNumPasses(int n)
{
  if (n < 0 || n > kMaxPasses) return false;
  m_iNumPasses = n;
  return true;
}

void KxMirrorHandler::SetPlane2ByRotation(float degrees, const KxVector& axis,
                                          const KxVector& point)
{
  KxMatrix4 turn;
  turn.RotateRightHanded(axis, float(degrees * kxmirror_Pi / 180.0));
  KxVector normal = -kxmirror_Normal(m_plane1);
  normal.TransformVector(turn);
  KxPlane plane;
  KxPlaneFromPointNormal(plane, point, normal);
  SetPlane(2, plane);
}

void KxMirrorHandler::SetSingleMirrorPlane(const KxPlane& plane, float /*offset*/)
{
  SetPlane(1, plane);
  m_bEnabled = true;
  m_iNumPasses = 1;
}

int KxMirrorHandler::ComputeNumPasses()
{
  int passes = 0;
  if (kxmirror_Finite(m_plane1) && kxmirror_Finite(m_plane2)) {
    const KxVector n2 = kxmirror_Normal(m_plane2);
    const float alpha = kxmirror_SectorAngle(m_plane1, m_plane2);
    if (!KxIsZero(alpha)) {
      // The angle is measured in single precision (a quarter turn comes out a little
      // above pi/2, a degree off by some parts in 10^4), so a sector that divides the
      // circle to within 0.1 percent counts as dividing it. A sector too thin to be shown
      // whole is capped before the conversion.
      const double sectors = std::floor(2.0 * kxmirror_Pi / alpha * 1.001) - 1.0;
      passes = sectors < kMaxPasses ? int(sectors) : kMaxPasses;
    } else {
      passes = n2.IsZero(true) ? 1 : 2;
    }
  }
  m_iNumPasses = passes;
  return passes;
}

bool KxMirrorHandler::IsCopyMirrored(int k) const
{
  return m_bReflective && k >= 0 && (k / 2) % 2 == 0;
}

bool KxMirrorHandler::GetCopyMatrix(int k, KxMatrix4& matrix) const
{
  matrix.SetIdentity();
  if (k < 0 || !kxmirror_Usable(m_plane1) || !kxmirror_Usable(m_plane2)) return false;
  const KxVector u = kxmirror_Normal(m_plane1), w = -kxmirror_Normal(m_plane2);
  const float alpha = kxmirror_SectorAngle(m_plane1, m_plane2);
  KxVector at;
  const bool meet = m_plane1.IntersectPlane(m_plane2, at, nullptr) && std::isfinite(at.x) &&
                    std::isfinite(at.y) && std::isfinite(at.z);
  if (!meet && (k > 1 || !m_bReflective)) return false;
  if (!meet) at = KxVector(0, 0, 0);
  const int v = k / 2;
  KxMatrix4 m;
  float angle = 0.0f;
  if (!m_bReflective) {
    angle = float(k + 1) * alpha;
  } else {
    if (v % 2 == 1) {
      angle = float(v + 1) * alpha;
    } else {
      m = kxmirror_Reflection(k % 2 == 0 ? m_plane1 : m_plane2);
      angle = float(v) * alpha;
    }
    if (k % 2 == 1) angle = -angle;
  }
  // The reflection is through the plane where it lies; the turn is about the line where
  // the planes meet. Parallel planes only reflect, so their zero axis is never used.
  if (angle != 0.0f) {
    m.Translate(-at.x, -at.y, -at.z);
    m.RotateRightHanded(u.Cross(w), angle);
    m.Translate(at);
  }
  matrix = m;
  return true;
}

bool KxMirrorHandler::GetMasterMirrorMatrix(KxMatrix4& matrix) const
{
  matrix.SetIdentity();
  if (kxmirror_Normal(m_masterPlane).IsZero(true) || !kxmirror_Usable(m_masterPlane)) return false;
  matrix = kxmirror_Reflection(m_masterPlane);
  return true;
}

void KxMirrorHandler::GetDrawnCopies(std::vector<KxMirrorCopy>& out) const
{
  out.clear();
  const int copies = m_bEnabled ? m_iNumPasses : 0;
  KxMatrix4 master;
  const int passes = m_bEnabled && GetMasterMirrorMatrix(master) ? 2 : 1;
  std::vector<KxMatrix4> matrices(static_cast<size_t>(copies));
  std::vector<bool> mirrored(static_cast<size_t>(copies));
  for (int k = 0; k < copies; k++)
    // A copy without a matrix lies on the model itself, faces as they are.
    mirrored[size_t(k)] = GetCopyMatrix(k, matrices[size_t(k)]) && IsCopyMirrored(k);
  out.reserve(size_t(passes) * size_t(copies + 1));
  for (int pass = 0; pass < passes; pass++)
    for (int k = 0; k <= copies; k++) {
      KxMirrorCopy copy;
      copy.pass = pass;
      copy.copy = k;
      if (k > 0) copy.matrix = matrices[size_t(k - 1)];
      const bool flips = k > 0 && mirrored[size_t(k - 1)];
      // The master plane reflects once more: what was turned inside out is turned back.
      copy.reversed = pass == 1 ? !flips : flips;
      if (pass == 1) copy.matrix = master * copy.matrix;
      out.push_back(copy);
    }
}

void KxMirrorHandler::GetDescription(KxString& text) const
{
  const auto flag = [](bool on) { return on ? "ON\n" : "OFF\n"; };
  text.Format("Mirror settings:\n - Mirror drawing: %hs - Reflection symmetry: %hs",
              flag(m_bEnabled), flag(m_bReflective));
  const struct {
    int which;
    const KxPlane& plane;
    bool shown;
    const KxVector& orientation;
  } planes[] = {{1, m_plane1, m_bShowPlane1, m_orientation1},
                {2, m_plane2, m_bShowPlane2, m_orientation2}};
  for (const auto& p : planes)
    text += KxString::Formatted(
        " - Plane %d : %gx + %gy + %gz + %g = 0\n - Plane %d preview: %hs"
        " - Plane %d orientation: <%g %g %g>\n",
        p.which, double(p.plane.a), double(p.plane.b), double(p.plane.c), double(p.plane.d),
        p.which, flag(p.shown), p.which, double(p.orientation.x), double(p.orientation.y),
        double(p.orientation.z));
}

namespace {

// Older files carry the mirror settings under 16001-16016, the current IDs minus 1000.
const int kxmirror_OldOffset = 1000;

// A plane read from the four IDs starting at first, each coefficient defaulting to the
// current one.
KxPlane kxmirror_ReadPlane(const KxPropertyGroup& group, int first, const KxPlane& current)
{
  return KxPlane(group.GetFloat(first, current.a), group.GetFloat(first + 1, current.b),
                 group.GetFloat(first + 2, current.c), group.GetFloat(first + 3, current.d));
}

void kxmirror_WritePlane(KxPropertyGroupAPI* group, int first, const KxPlane& plane)
{
  group->SetFloat(first, plane.a, true);
  group->SetFloat(first + 1, plane.b, true);
  group->SetFloat(first + 2, plane.c, true);
  group->SetFloat(first + 3, plane.d, true);
}

}  // namespace

bool KxMirrorHandler::GetPropertyGroup(KxPropertyGroupAPI* group, int frameSetID) const
{
  group->SetClass(120);
  group->SetObjectID(0, frameSetID);
  group->SetBool(KX_PB_MI_ENABLE_MIRRORING, m_bEnabled, true);
  group->SetBool(KX_PB_MI_REFLECTIVE_SYMMETRY, m_bReflective, true);
  group->SetInt(KX_PI_MI_NUM_PASSES, m_iNumPasses, true);
  group->SetBool(KX_PB_MI_SHOW_PLANE_1, m_bShowPlane1, true);
  group->SetBool(KX_PB_MI_SHOW_PLANE_2, m_bShowPlane2, true);
  kxmirror_WritePlane(group, KX_PF_MI_PLANE_1_A, m_plane1);
  kxmirror_WritePlane(group, KX_PF_MI_PLANE_2_A, m_plane2);
  kxmirror_WritePlane(group, KX_PF_MI_MASTER_PLANE_A, m_masterPlane);
  group->SetBool(KX_PB_MI_SHOW_MASTER_PLANE, m_bShowMasterPlane, true);
  group->SetVector(KX_PV_MI_ORIETATION_PLANE_1, m_orientation1, true);
  group->SetVector(KX_PV_MI_ORIETATION_PLANE_2, m_orientation2, true);
  group->SetFloat(KX_PF_MI_ARROW_SIZE, m_fArrowSize, true);
  return true;
}

bool KxMirrorHandler::ApplyPropertyGroup(const KxPropertyGroup& group)
{
  const int old = kxmirror_OldOffset;
  KxPlane plane1 = kxmirror_ReadPlane(group, KX_PF_MI_PLANE_1_A, m_plane1);
  plane1 = kxmirror_ReadPlane(group, KX_PF_MI_PLANE_1_A - old, plane1);
  KxPlane plane2 = kxmirror_ReadPlane(group, KX_PF_MI_PLANE_2_A, m_plane2);
  plane2 = kxmirror_ReadPlane(group, KX_PF_MI_PLANE_2_A - old, plane2);
  SetPlane(1, plane1);
  SetPlane(2, plane2);
  SetMasterPlane(kxmirror_ReadPlane(group, KX_PF_MI_MASTER_PLANE_A, m_masterPlane));
  for (int k = 0; k < group.GetNumProperties(); k++) {
    const KxPropertyValue* value = group.GetPropertyByIndex(k);
    if (!value) continue;
    const int id = value->GetID();
    const bool on = value->GetBool() != 0;
    switch (id >= 16001 && id <= 16016 ? id + old : id) {
      case KX_PB_MI_ENABLE_MIRRORING:
        m_bEnabled = on;
        break;
      case KX_PB_MI_REFLECTIVE_SYMMETRY:
        m_bReflective = on;
        break;
      case KX_PI_MI_NUM_PASSES:
        SetNumPasses(value->GetInt());
        break;
      case KX_PB_MI_SHOW_PLANE_1:
        m_bShowPlane1 = on;
        break;
      case KX_PB_MI_SHOW_PLANE_2:
        m_bShowPlane2 = on;
        break;
      case KX_PV_MI_ORIETATION_PLANE_1:
        m_orientation1 = value->GetVector();
        break;
      case KX_PV_MI_ORIETATION_PLANE_2:
        m_orientation2 = value->GetVector();
        break;
      case KX_PF_MI_ARROW_SIZE:
        m_fArrowSize = value->GetFloat();
        break;
      case KX_PB_MI_SHOW_MASTER_PLANE:
        m_bShowMasterPlane = on;
        break;
      default:
        break;
    }
  }
  return true;
}
