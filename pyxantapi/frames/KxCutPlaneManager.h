#pragma once
// Cut planes of a frame set: a plane through a point with a normal, drawn with the
// results it maps.
#include "KxSceneItemManager.h"  // base class
#include "KxVector.h"            // positions are held by value

class KxCutPlane : public KxSceneItemDefinition {
 public:
  ~KxCutPlane() override;
  KxVector point;
  KxVector normal{0.0f, 0.0f, 1.0f};
  // The slice is shown moved along the normal by its vectors' normal component.
  bool vecResAsDisplacement = false;
  // A clip plane that is switched off while this plane is drawn; -1 for none.
  int associatedClipPlaneID = -1;
};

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
