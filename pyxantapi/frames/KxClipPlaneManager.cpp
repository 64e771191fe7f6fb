/*
 * Holds clip planes in an owning list and switches them on and off as GL clip planes. Enabled
 * planes are numbered from 0 in list order, and the two apply methods count the same way, so one
 * plane can be switched on its own after all were set. That works only while the list and the
 * enabled switches stay unchanged between setting and clearing. Picking uses the same planes, as
 * limits along a ray, without touching GL.
 */
#include "KxClipPlaneManager.h"

#include <GL/gl.h>

#include "KxAPIPropertyIDs.h"
#include "KxDrawContext.h"
#include "KxPlane.h"
#include "KxPropertyGroupAPI.h"
#include "KxSelection.h"

#include "KxFrameSetTestHooks.h"

KxClipPlane::KxClipPlane()
{
  SetClassName("KxClipPlane");
}

KxClipPlane::~KxClipPlane() = default;

void KxClipPlane::SetEquation(float a, float b, float c, float d)
{
  m_fEquation[0] = a;
  m_fEquation[1] = b;
  m_fEquation[2] = c;
  m_fEquation[3] = d;
}

KxPlane KxClipPlane::GetPlane() const
{
  return KxPlane(m_fEquation[0], m_fEquation[1], m_fEquation[2], m_fEquation[3]);
}

bool KxClipPlane::GetPropertyGroup(KxPropertyGroupAPI* group, int frameSetID) const
{
  group->SetClass(112);
  group->SetObjectID(0, frameSetID);
  group->SetObjectID(1, m_iID);
  group->SetFloat(KX_PF_CS_PLANE_A, m_fEquation[0], true);
  group->SetFloat(KX_PF_CS_PLANE_B, m_fEquation[1], true);
  group->SetFloat(KX_PF_CS_PLANE_C, m_fEquation[2], true);
  group->SetFloat(KX_PF_CS_PLANE_D, m_fEquation[3], true);
  group->SetBool(KX_PB_CS_ENABLE_PLANE, m_bEnabled, true);
  return true;
}

bool KxClipPlane::ApplyPropertyGroup(const KxPropertyGroup& group)
{
  // The current values serve as fallbacks, so a group holding only some coefficients changes just
  // those.
  SetEquation(group.GetFloat(KX_PF_CS_PLANE_A, m_fEquation[0]),
              group.GetFloat(KX_PF_CS_PLANE_B, m_fEquation[1]),
              group.GetFloat(KX_PF_CS_PLANE_C, m_fEquation[2]),
              group.GetFloat(KX_PF_CS_PLANE_D, m_fEquation[3]));
  m_bEnabled = group.GetBool(KX_PB_CS_ENABLE_PLANE, m_bEnabled);
  return true;
}

KxClipPlaneManager::KxClipPlaneManager()
{
  SetClassName("KxClipPlaneManager");
}

KxClipPlaneManager::~KxClipPlaneManager() = default;

int KxClipPlaneManager::Add(int id)
{
  KxClipPlane* plane = KxFramesNew<KxClipPlane>("KxClipPlaneManager::Add()");
  if (!plane) {
    KxReportAllocError("KxClipPlaneManager::Add()", __FILE__, __LINE__);
    return -1;
  }
  // An ID of 0 or more is taken as given, with no check that another plane already has it.
  plane->SetID(id < 0 ? m_apPlanes.GetFreeID() : id);
  int index = m_apPlanes.Add(plane);
  // The list did not take the plane, so it is still owned here and must be deleted.
  if (index < 0) delete plane;
  return index;
}

int KxClipPlaneManager::AddClipPlane(KxClipPlane* plane)
{
  return plane ? m_apPlanes.Add(plane) : -1;
}

bool KxClipPlaneManager::Remove(int id)
{
  const int index = m_apPlanes.FindIndexByID(id);
  if (index < 0) return false;
  m_apPlanes.RemoveAt(index);
  return true;
}

namespace {

int kxclip_MaxGLPlanes()
{
  // Starts at 0, so no plane counts as available if GL writes nothing. The query needs a current
  // GL context.
  GLint limit = 0;
  glGetIntegerv(GL_MAX_CLIP_PLANES, &limit);
  return limit;
}

void kxclip_SetGLPlane(KxDrawContext& dc, int number, const KxClipPlane& plane, bool set)
{
  const float* e = plane.GetEquation();
  const KxPlane equation(e[0], e[1], e[2], e[3]);
  // A null equation switches the numbered GL plane off.
  dc.SetClipPlane(number, set ? &equation : nullptr);
}

}  // namespace

int KxClipPlaneManager::GetNumAvailableClipPlanes() const
{
  // Disabled planes are subtracted too, although they use no GL plane while disabled.
  return kxclip_MaxGLPlanes() - m_apPlanes.GetSize();
}

bool KxClipPlaneManager::ApplyClipPlanes(KxDrawContext& dc, bool set)
{
  // Counts enabled planes only: with the second of three disabled, the first takes GL plane 0 and
  // the third takes 1.
  int number = 0;
  for (int i = 0; i < m_apPlanes.GetSize(); i++) {
    const KxClipPlane* plane = m_apPlanes.GetAt(i);
    if (!plane->IsEnabled()) continue;
    if (number >= kxclip_MaxGLPlanes()) break;
    kxclip_SetGLPlane(dc, number++, *plane, set);
  }
  return number > 0;
}

bool KxClipPlaneManager::ApplyClipPlane(KxDrawContext& dc, int id, bool set)
{
  int number = 0;
  for (int i = 0; i < m_apPlanes.GetSize(); i++) {
    const KxClipPlane* plane = m_apPlanes.GetAt(i);
    if (!plane->IsEnabled()) continue;
    // Tested before the ID, so a matching plane past the limit, which ApplyClipPlanes never set,
    // gives false.
    if (number >= kxclip_MaxGLPlanes()) return false;
    if (plane->GetID() == id) {
      kxclip_SetGLPlane(dc, number, *plane, set);
      return true;
    }
    number++;
  }
  return false;
}

bool KxClipPlaneManager::GetPickRange(const KxRaySpecification& ray, float* leave,
                                      float* enter) const
{
  const float largest = 3.4028235e38f;
  // An output the caller set to 0 is not wanted.
  const bool wantLeave = leave && *leave != 0.0f;
  const bool wantEnter = enter && *enter != 0.0f;
  if (wantLeave) *leave = largest;
  if (wantEnter) *enter = largest;
  for (int i = 0; i < m_apPlanes.GetSize(); i++) {
    const KxClipPlane* plane = m_apPlanes.GetAt(i);
    if (!plane->IsEnabled()) continue;
    const KxPlane equation = plane->GetPlane();
    KxVector normal;
    // Skips planes without a direction, such as a new one whose coefficients are all 0.
    if (!equation.GetNormal(normal)) continue;
    const float along = normal.Dot(ray.rayVect);
    // A parallel ray never crosses the plane, and the division below needs a nonzero value.
    if (along == 0.0f) continue;
    // The plane through its point nearest the origin, with a unit normal.
    KxVector onPlane;
    equation.GetPointClosestToOrigin(onPlane);
    // The parameter counts in lengths of rayVect. For the plane (0, 0, 1, -2), a ray from z = 5
    // along -z gives -3 / -1 = 3, where it leaves the visible side; one from z = 0 along +z gives
    // 2 / 1 = 2, where it enters.
    const float t = normal.Dot(onPlane - ray.rayPoint) / along;
    if (along < 0.0f) {
      // The largest float marks an output with no bound yet. The enter branch depends on that
      // test, because no parameter could exceed the starting value.
      if (wantLeave && (*leave == largest || t < *leave)) *leave = t;
    } else if (wantEnter && (*enter == largest || t > *enter)) {
      *enter = t;
    }
  }
  return true;
}
