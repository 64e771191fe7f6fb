#pragma once
// Iso-volumes of a frame set: the elements where a scalar result lies in a range,
// drawn with the results they map.
#include "KxSceneItemManager.h"  // base class
#include "KxVector.h"            // positions are held by value

class KxIsoVolume : public KxSceneItemDefinition {
 public:
  ~KxIsoVolume() override;
  KxResultID isoResultID;
  float minValue = 0.0f;
  float maxValue = 0.0f;
  void AddOwnScalarResultIDs(KxIntPairArray& ids) const override;
};

class KxIsoVolumeManager : public KxSceneItemManagerBase {
 public:
  KxIsoVolumeManager();
  ~KxIsoVolumeManager() override;

  int GetNumIsoVolumes() const { return GetNumItems(); }
  // No index check.
  KxIsoVolume* GetIsoVolume(int index) const
  {
    return static_cast<KxIsoVolume*>(GetDefinition(index));
  }
  int GetIsoVolumeID(int index) const { return GetItemID(index); }
  int FindIsoVolumeIndex(int id) const { return FindIndex(id); }

 protected:
  KxSceneItemDefinition* CreateDefinition() const override;
};
