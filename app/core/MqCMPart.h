#pragma once
// The "part" commands of the active case's part objects.
#include "MqCommandModule.h"  // base class

class MqCMPart : public MqCommandModule {
 public:
  MqCMPart();
  ~MqCMPart() override;

  // The information report of the first selected part of the active view's case, as
  // plain text in one message. Nothing is logged.
  int Info();
};
