#pragma once
// The object class of the iso-surfaces of a case: the surface where a scalar result takes
// a value, with the results mapped on it and its look.
#include "MqObjectClass.h"  // base class

class MqOCIsosurface : public MqObjectClass {
 public:
  MqOCIsosurface();
  bool CreatePropInfos() override;

 protected:
  ~MqOCIsosurface() override;
};
