#pragma once
// The object class of a case's current scalar fields: one properties object per scalar
// result the case's display uses, whose values say how that result is shown as fringes
// (legend range, levels, colour scheme, scaling) and how it is filtered.
#include "MqObjectClass.h"  // base class

class MqOCScalar : public MqObjectClass {
 public:
  MqOCScalar();
  bool CreatePropInfos() override;

 protected:
  ~MqOCScalar() override;
};
