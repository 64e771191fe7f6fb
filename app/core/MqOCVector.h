#pragma once
// The object class of a case's current vector fields: one properties object per vector
// result the case's display uses, whose values say how its arrows are drawn (scaling,
// colouring, arrow shape and size, skipping, null vectors, length filter and clamp).
#include "MqObjectClass.h"  // base class

class MqOCVector : public MqObjectClass {
 public:
  MqOCVector();
  bool CreatePropInfos() override;

 protected:
  ~MqOCVector() override;
};
