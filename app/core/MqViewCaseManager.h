#pragma once
// The one list of the application's view cases, in the order they were added; the
// library's frame-set manager, so library services find the cases there.
#include "KxFrameSetManager.h"  // base class

class KxIntArray;
class MqViewCase;

class MqViewCaseManager : public KxFrameSetManager {
 public:
  explicit MqViewCaseManager(KxDisplayManager* displayManager);
  ~MqViewCaseManager() override;

  // The array takes a reference; the index, or -1 when it cannot grow.
  int AddCase(MqViewCase* viewCase);
  bool GetCaseIDs(KxIntArray* ids) const;
  // With null `ids`: true as soon as one case shows the database.
  bool GetCaseIDsOfDatabase(int databaseID, KxIntArray* ids) const;
  MqViewCase* GetCaseByID(int id) const;
  MqViewCase* GetCaseAt(int index) const;
  int GetLowestFreeID() const;
  bool RemoveCase(int id);
};
