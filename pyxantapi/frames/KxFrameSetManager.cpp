#include "KxFrameSetManager.h"

KxFrameSetManager::KxFrameSetManager(KxDisplayManager* displayManager)
    : m_displayManager(displayManager)
{
  SetClassName("KxFrameSetManager");
  m_apFrameSets.SetParent(this);
}

KxFrameSetManager::~KxFrameSetManager()
{
  m_apFrameSets.RemoveAll();
}

KxFrameSet* KxFrameSetManager::GetFrameSet(int index) const
{
  if (index < 0 || index >= m_apFrameSets.GetSize()) return nullptr;
  return m_apFrameSets.GetAt(index);
}
