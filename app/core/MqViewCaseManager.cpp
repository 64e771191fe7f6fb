/*
 * Answers questions about the view cases straight from the base class's frame-set array and adds
 * or removes entries there, so no second list has to be kept in step.
 */
#include "MqViewCaseManager.h"

#include "KxArray.h"
#include "MqViewCase.h"

MqViewCaseManager::MqViewCaseManager(KxDisplayManager* displayManager)
    : KxFrameSetManager(displayManager)
{
  SetClassName("MqViewCaseManag");
}

MqViewCaseManager::~MqViewCaseManager() = default;

int MqViewCaseManager::AddCase(MqViewCase* viewCase)
{
  return m_apFrameSets.Add(viewCase);
}

bool MqViewCaseManager::GetCaseIDs(KxIntArray* ids) const
{
  // Emptied first, so a failed Add leaves the IDs gathered so far, not old ones.
  ids->Free();
  for (int i = 0; i < GetNumFrameSets(); i++)
    if (!ids->Add(GetFrameSet(i)->GetID())) return false;
  return true;
}

bool MqViewCaseManager::GetCaseIDsOfDatabase(int databaseID, KxIntArray* ids) const
{
  if (ids) ids->Free();
  for (int i = 0; i < GetNumFrameSets(); i++) {
    MqViewCase* viewCase = GetCaseAt(i);
    // GetCaseAt gives null for a frame set that is not an MqViewCase; such entries are skipped.
    if (!viewCase || viewCase->GetDatabaseID() != databaseID) continue;
    if (!ids) return true;
    ids->Add(viewCase->GetID());
  }
  return ids && ids->GetCount() > 0;
}

MqViewCase* MqViewCaseManager::GetCaseByID(int id) const
{
  return dynamic_cast<MqViewCase*>(GetFrameSetByID(id));
}

MqViewCase* MqViewCaseManager::GetCaseAt(int index) const
{
  return dynamic_cast<MqViewCase*>(GetFrameSet(index));
}

int MqViewCaseManager::GetLowestFreeID() const
{
  return m_apFrameSets.GetFreeID();
}

bool MqViewCaseManager::RemoveCase(int id)
{
  // RemoveAt needs a position, so the ID is translated first; an unknown ID changes nothing.
  const int index = m_apFrameSets.FindIndexByID(id);
  if (index < 0) return false;
  m_apFrameSets.RemoveAt(index);
  return true;
}
