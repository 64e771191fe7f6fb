#include "KxClipPlaneManager.h"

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
  plane->SetID(id < 0 ? m_apPlanes.GetFreeID() : id);
  int index = m_apPlanes.Add(plane);
  if (index < 0) delete plane;
  return index;
}
