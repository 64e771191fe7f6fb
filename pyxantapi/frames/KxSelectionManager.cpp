#include "KxSelectionManager.h"

#include "KxFrameSet.h"
#include "KxSelection.h"

KxSelectionManager::KxSelectionManager()
{
  SetClassName("KxSelectionManager");
}

KxSelectionManager::~KxSelectionManager() = default;

void KxSelectionManager::Reset()
{
  RemoveAll();
}

void KxSelectionManager::RemoveAll()
{
  m_iNumItems = 0;
}

void KxSelectionManager::AddPickResult(const KxPickResult& result)
{
  if (result.GetNumItems() == 0) {
    if (!m_bAdditive) RemoveAll();
  } else
    for (int i = 0; i < result.GetNumItems(); i++) {
      const KxPickItem* item = result.GetItem(i);
      if (item && item->addToSelection) m_iNumItems++;
    }
  if (m_pFrameSet) m_pFrameSet->Touch();
}
