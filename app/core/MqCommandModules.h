#pragma once
// The displacement's command module (object type 4). It carries no commands by design: the
// displacement result is chosen by "result displacement" and set up through the properties
// of its object class. The handler holds it beside the other modules, one per object type.
#include "MqCommandModule.h"  // base class

class MqCMDisplacement : public MqCommandModule {
 public:
  MqCMDisplacement();
  ~MqCMDisplacement() override;
};
