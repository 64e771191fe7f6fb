#pragma once
// The command modules whose commands are not implemented yet: their commands answer
// "%s - Command is not available." until each module gets its methods. Each serves the
// object type of its class (0 for none).
#include "MqCommandModule.h"  // base class

#define MQ_PENDING_COMMAND_MODULE(name, type) \
  class name : public MqCommandModule {       \
   public:                                    \
    name();                                   \
    ~name() override;                         \
  };

MQ_PENDING_COMMAND_MODULE(MqCMDisplacement, 4)

#undef MQ_PENDING_COMMAND_MODULE
