#include "KxDisplayManager.h"

#include <new>

#include "KxFrameSetManager.h"
#include "KxPlot.h"
#include "KxReplaceOwned_p.h"
#include "KxViewManager.h"

KxDisplayManager::KxDisplayManager(KxPyxantAPIInstance* instance) : m_pInstance(instance)
{
  SetClassName("KxDisplayManager");
  m_pViewManager = KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxViewManager(this);
  m_pPlotManager = KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxPlotManager();
  m_pFrameSetManager =
      KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxFrameSetManager(this);
}

KxDisplayManager::~KxDisplayManager()
{
  delete m_pViewManager;
  m_pViewManager = nullptr;
  delete m_pPlotManager;
  m_pPlotManager = nullptr;
  delete m_pFrameSetManager;
  m_pFrameSetManager = nullptr;
}

void KxDisplayManager::SetViewManager(KxViewManager* manager)
{
  KxReplaceOwned(m_pViewManager, manager);
}

void KxDisplayManager::SetPlotManager(KxPlotManager* manager)
{
  KxReplaceOwned(m_pPlotManager, manager);
}

void KxDisplayManager::SetFrameSetManager(KxFrameSetManager* manager)
{
  KxReplaceOwned(m_pFrameSetManager, manager);
}

void KxDisplayManager::RemoveAll()
{
  if (m_pViewManager) m_pViewManager->ClearViews();
  if (m_pFrameSetManager) m_pFrameSetManager->RemoveAllFrameSets();
  if (m_pPlotManager) m_pPlotManager->RemoveAllPlots();
}
