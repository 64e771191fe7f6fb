#pragma once
// The "isovolume" commands: new and delete.
#include "MqCMSceneItems.h"  // base class

class MqCMIsovolume : public MqCMSceneItemModule {
 public:
  MqCMIsovolume();
  ~MqCMIsovolume() override;
};
