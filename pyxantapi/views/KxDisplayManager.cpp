#include "KxDisplayManager.h"

#include <new>

#include "KxDataManager.h"
#include "KxFrameSetManager.h"
#include "KxPlot.h"
#include "KxPyxantAPIInstance.h"
#include "KxReplaceOwned_p.h"
#include "KxView.h"
#include "KxViewManager.h"

// What the frame sets, in the layer below, reach through their manager: the data manager
// and info handler of the instance, and the views.
class KxDisplayManager::FrameSetLink : public KxFrameSetDisplayLink {
 public:
  explicit FrameSetLink(KxDisplayManager& owner) : m_owner(owner) {}
  KxDataManager* GetDataManager() override
  {
    return m_owner.GetInstance() ? m_owner.GetInstance()->GetDataManager() : nullptr;
  }
  KxInfoHandler* GetInfoHandler() override
  {
    return m_owner.GetInstance() ? m_owner.GetInstance()->GetInfoHandler() : nullptr;
  }
  KxViewManager* GetViewManager() override { return m_owner.GetViewManager(); }
  void ValidateCurrentFrames(int frameSetID) override
  {
    if (m_owner.GetViewManager()) m_owner.GetViewManager()->ValidateCurrentFrames(frameSetID);
  }
  bool GetTwoSidedLighting(KxView* view) override { return view && view->IsTwoSidedLighting(); }

 private:
  KxDisplayManager& m_owner;
};

// Links the frame-set manager with the frame sets' way up and with the data manager,
// which asks it which results the frame sets show.
void KxDisplayManager::LinkFrameSetManager()
{
  if (!m_pFrameSetManager) return;
  m_pFrameSetManager->SetDisplayLink(m_pFrameSetLink);
  KxDataManager* data = m_pInstance ? m_pInstance->GetDataManager() : nullptr;
  if (data) data->SetUsedResultSource(m_pFrameSetManager);
}

KxDisplayManager::KxDisplayManager(KxPyxantAPIInstance* instance) : m_pInstance(instance)
{
  SetClassName("KxDisplayManager");
  m_pViewManager = KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxViewManager(this);
  m_pPlotManager = KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxPlotManager();
  m_pFrameSetManager =
      KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxFrameSetManager(this);
  m_pFrameSetLink = new (std::nothrow) FrameSetLink(*this);
  LinkFrameSetManager();
}

KxDisplayManager::~KxDisplayManager()
{
  delete m_pViewManager;
  m_pViewManager = nullptr;
  delete m_pPlotManager;
  m_pPlotManager = nullptr;
  // The instance deletes its data manager first; one still there must not keep asking a
  // deleted frame-set manager.
  KxDataManager* data = m_pInstance ? m_pInstance->GetDataManager() : nullptr;
  if (data && m_pFrameSetManager && data->GetUsedResultSource() == m_pFrameSetManager)
    data->SetUsedResultSource(nullptr);
  delete m_pFrameSetManager;
  m_pFrameSetManager = nullptr;
  delete m_pFrameSetLink;
  m_pFrameSetLink = nullptr;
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
  KxDataManager* data = m_pInstance ? m_pInstance->GetDataManager() : nullptr;
  if (data && manager != m_pFrameSetManager && data->GetUsedResultSource() == m_pFrameSetManager)
    data->SetUsedResultSource(nullptr);
  KxReplaceOwned(m_pFrameSetManager, manager);
  LinkFrameSetManager();
}

void KxDisplayManager::RemoveAll()
{
  if (m_pViewManager) m_pViewManager->ClearViews();
  if (m_pFrameSetManager) m_pFrameSetManager->RemoveAllFrameSets();
  if (m_pPlotManager) m_pPlotManager->RemoveAllPlots();
}
