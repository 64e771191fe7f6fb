#include "KxMirrorHandler.h"

#include "KxAPIPropertyIDs.h"
#include "KxPropertyGroupAPI.h"
#include "KxPropertyValue.h"

KxMirrorHandler::KxMirrorHandler() : m_masterOrientation(0.0f, 0.0f, 0.0f)
{
  SetClassName("KxMirrorHandler");
  Reset();
}

KxMirrorHandler::~KxMirrorHandler() = default;

void KxMirrorHandler::Reset()
{
  m_bEnabled = false;
  m_iNumCopies = 0;
  for (KxMatrix4& m : m_copyMatrices) m.SetIdentity();
  m_bHasReflection = false;
  m_reflection.SetIdentity();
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

bool KxMirrorHandler::SetNumCopies(int n)
{
  if (n < 0 || n > kMaxCopies) return false;
  m_iNumCopies = n;
  return true;
}

bool KxMirrorHandler::GetReflectionMatrix(KxMatrix4* matrix) const
{
  if (!m_bHasReflection) return false;
  if (matrix) *matrix = m_reflection;
  return true;
}

void KxMirrorHandler::SetReflectionMatrix(const KxMatrix4* matrix)
{
  m_bHasReflection = matrix != nullptr;
  if (matrix)
    m_reflection = *matrix;
  else
    m_reflection.SetIdentity();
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
  group->SetInt(KX_PI_MI_NUM_PASSES, m_iNumCopies, true);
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
        SetNumCopies(value->GetInt());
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
