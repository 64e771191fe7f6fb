#pragma once
// The "scalar" switches: node averaging, the minimum/maximum labels and the two
// contour-line switches of the active case.
#include "MqCommandModule.h"  // base class

class MqCMScalar : public MqCommandModule {
 public:
  MqCMScalar();
  ~MqCMScalar() override;

  // The unset switch (255) counts as on.
  int SetNodeAverage(unsigned char on);
  int SetShowMinMax(unsigned char on);
  int SetShowMinMaxFromVisibleItems(unsigned char on);
  int SetColorContoursByScalar(unsigned char on);
  int SetAnnotateContourLines(unsigned char on);

 private:
  int ContourSwitch(int commandID, unsigned char on, bool annotate);
};
