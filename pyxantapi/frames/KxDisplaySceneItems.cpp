#include "KxDisplaySceneItems.h"

#include <cfloat>

#include "KxArray.h"
#include "KxCutPlaneGrid.h"
#include "KxPart.h"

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

KxDisplayCutPlane::~KxDisplayCutPlane()
{
  delete m_pGrid;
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

// ------------------------------------------------------------------ particle trace
