#pragma once
// The object class of the 3D views: one properties object per view of the view manager,
// held by the project's global manager, so that the same sheets serve whichever case is
// active. Besides its descriptions it lets a pick in a view set the sun's direction.
#include "MqObjectClass.h"  // base class

class MqOCView : public MqObjectClass {
 public:
  MqOCView();

  // The sun light direction (637) from a picked face: the sun shines onto it. False
  // when nothing was hit or the hit names no part of the frame set's frames.
  bool OnPick(int propertyID, int pickMode, const KxPickResult* pick,
              KxFrameSet* frameSet) override;
  bool CreatePropInfos() override;

 protected:
  ~MqOCView() override;
};
