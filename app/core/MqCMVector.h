#pragma once
// The "vector" switch of the active case: node averaging of vector results.
#include "MqCommandModule.h"  // base class

class MqCMVector : public MqCommandModule {
 public:
  MqCMVector();
  ~MqCMVector() override;

  // The toggle takes the opposite of the first part's flag for every part.
  int SetNodeAverage(unsigned char on);
};
