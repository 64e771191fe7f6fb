#include "MqViewCaseOCManager.h"

MqViewCaseOCManager::MqViewCaseOCManager(MqViewCase* viewCase) : m_pViewCase(viewCase)
{
  SetClassName("MqViewCaseOCMa");
}

MqViewCaseOCManager::~MqViewCaseOCManager() = default;

bool MqViewCaseOCManager::CreateClasses()
{
  bool ok = true;
  for (int type : {1, 2, 4, 8, 16, 32, 64, 128, 4096, 8192}) ok &= CreateClass(type);
  return ok;
}
