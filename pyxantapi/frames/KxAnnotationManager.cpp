#include "KxAnnotationManager.h"

KxAnnotationManager::KxAnnotationManager()
{
  SetClassName("KxAnnotationManager");
}

KxAnnotationManager::~KxAnnotationManager() = default;

void KxAnnotationManager::Reset(int kind, int id)
{
  // Only the full reset is known so far: every annotation goes.
  if (kind < 0 && id < 0) m_iNumAnnotations = 0;
}
