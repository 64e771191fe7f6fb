#include "KxDataImageManager.h"

KxDataImageManager::KxDataImageManager()
{
  SetClassName("KxDataImageManager");
}

KxDataImageManager::~KxDataImageManager() {}

bool KxDataImageManager::RemoveAll()
{
  return true;
}
