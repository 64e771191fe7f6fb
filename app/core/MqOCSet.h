#pragma once
// The object class of the item sets of a case's database: visibility, colour and an
// information page per set.
#include "MqObjectClass.h"  // base class

class MqOCSet : public MqObjectClass {
 public:
  MqOCSet();
  bool CreatePropInfos() override;

 protected:
  ~MqOCSet() override;
};
