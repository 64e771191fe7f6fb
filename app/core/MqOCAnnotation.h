#pragma once
// The object class of the annotations of a case: notes attached to an item or a point,
// distances between two points and angles over three. Positions can be set by picking.
#include "MqObjectClass.h"  // base class

class MqOCAnnotation : public MqObjectClass {
 public:
  MqOCAnnotation();

  // The first picked node, element, element node or point into the position property,
  // applied to the selected annotations.
  bool OnPick(int propertyID, int pickMode, const KxPickResult* pick,
              KxFrameSet* frameSet) override;
  bool CreatePropInfos() override;

 protected:
  ~MqOCAnnotation() override;
};
