#pragma once
// The object class of the cases: one properties object per case of the case manager,
// held by the project's global manager. Its descriptions are the case-wide display
// switches, the transformation of results into a reference frame and the mirroring of
// the model.
#include "MqObjectClass.h"  // base class

class MqOCViewcase : public MqObjectClass {
 public:
  MqOCViewcase();
  bool CreatePropInfos() override;

 protected:
  ~MqOCViewcase() override;
};
