#pragma once
// The "isosurface" commands: new and delete.
#include "MqCMSceneItems.h"  // base class

class MqCMIsosurface : public MqCMSceneItemModule {
 public:
  MqCMIsosurface();
  ~MqCMIsosurface() override;
};
