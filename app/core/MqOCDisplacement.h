#pragma once
// The object class of a case's current displacement: at most one properties object, for
// the displacement result the case shows, whose values say how strongly it deforms the
// model (relative to the model size or by an absolute factor).
#include "MqObjectClass.h"  // base class

class MqOCDisplacement : public MqObjectClass {
 public:
  MqOCDisplacement();
  bool CreatePropInfos() override;

 protected:
  ~MqOCDisplacement() override;
};
