#pragma once
// Cut surfaces of a frame set: a given surface intersected with the model and drawn with
// the results it maps.
#include "KxMatrix4.h"           // the placement is held by value
#include "KxCutSurface.h"        // the definitions it holds
#include "KxSceneItemManager.h"  // base class
#include "KxVector.h"            // positions are held by value

class KxCutSurfaceManager : public KxSceneItemManagerBase {
 public:
  KxCutSurfaceManager();
  ~KxCutSurfaceManager() override;

  int GetNumCutSurfaces() const { return GetNumItems(); }
  // No index check.
  KxCutSurface* GetCutSurface(int index) const
  {
    return static_cast<KxCutSurface*>(GetDefinition(index));
  }
  int GetCutSurfaceID(int index) const { return GetItemID(index); }
  int FindCutSurfaceIndex(int id) const { return FindIndex(id); }

 protected:
  KxSceneItemDefinition* CreateDefinition() const override;
};
