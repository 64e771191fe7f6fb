#pragma once
// Iso-surfaces of a frame set: where a scalar result takes one value, drawn with the
// results it maps.
#include "KxIsoSurface.h"        // the definitions it holds
#include "KxSceneItemManager.h"  // base class
#include "KxVector.h"            // positions are held by value

class KxIsoSurfaceManager : public KxSceneItemManagerBase {
 public:
  KxIsoSurfaceManager();
  ~KxIsoSurfaceManager() override;

  int GetNumIsoSurfaces() const { return GetNumItems(); }
  // No index check.
  KxIsoSurface* GetIsoSurface(int index) const
  {
    return static_cast<KxIsoSurface*>(GetDefinition(index));
  }
  int GetIsoSurfaceID(int index) const { return GetItemID(index); }
  int FindIsoSurfaceIndex(int id) const { return FindIndex(id); }

 protected:
  KxSceneItemDefinition* CreateDefinition() const override;
};
