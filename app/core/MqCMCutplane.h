#pragma once
// The "cutplane" commands of the active case's cut-plane objects.
#include "MqCMSceneItems.h"  // base class

class MqCMCutplane : public MqCMSceneItemModule {
 public:
  MqCMCutplane();
  ~MqCMCutplane() override;

  // The information report of the first selected cut plane of the active view's case, as
  // plain text in one message. Nothing is logged.
  int Info();
};
