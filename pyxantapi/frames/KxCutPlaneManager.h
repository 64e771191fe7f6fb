#pragma once
// Cut planes of a frame set: a plane through a point with a normal, drawn with the
// results it maps.
#include "KxCutPlane.h"          // the definitions it holds
#include "KxSceneItemManager.h"  // base class
#include "KxVector.h"            // positions are held by value

class KxCutPlaneManager : public KxSceneItemManagerBase {
 public:
  KxCutPlaneManager();
  ~KxCutPlaneManager() override;

  int GetNumCutPlanes() const { return GetNumItems(); }
  // No index check.
  KxCutPlane* GetCutPlane(int index) const
  {
    return static_cast<KxCutPlane*>(GetDefinition(index));
  }
  int GetCutPlaneID(int index) const { return GetItemID(index); }
  int FindCutPlaneIndex(int id) const { return FindIndex(id); }

 protected:
  KxSceneItemDefinition* CreateDefinition() const override;
};
