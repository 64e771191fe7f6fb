#include "KxPrimitiveManager.h"

KxPrimitiveManager::KxPrimitiveManager()
{
  SetClassName("KxPrimitiveManager");
}

KxPrimitiveManager::~KxPrimitiveManager() = default;

void KxPrimitiveManager::Reset()
{
  m_iNumPrimitives = 0;
}
