#pragma once
// The object class of the iso-volumes of a case: the region where a scalar result lies
// between two bounds, with the results mapped on it and its look.
#include "MqObjectClass.h"  // base class

class MqOCIsovolume : public MqObjectClass {
 public:
  MqOCIsovolume();
  bool CreatePropInfos() override;

 protected:
  ~MqOCIsovolume() override;
};
