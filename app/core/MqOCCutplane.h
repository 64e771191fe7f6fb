#pragma once
// The object class of the cut planes of a case: the plane's placement (point and normal,
// or axis and angle), the results drawn on it, clipping of the model at it, its regular
// grid and its look. A pick in a view can place the point, the normal or the axis.
#include "MqObjectClass.h"  // base class

class MqOCCutplane : public MqObjectClass {
 public:
  MqOCCutplane();

  // The picked point (200), or the normal of the picked face in its part's own coordinates
  // (201, 232), applied to the selected cut planes. False when nothing was hit; a hit on a
  // frame, part or face the frame set does not hold applies nothing.
  bool OnPick(int propertyID, int pickMode, const KxPickResult* pick,
              KxFrameSet* frameSet) override;
  bool CreatePropInfos() override;

 protected:
  ~MqOCCutplane() override;
};
