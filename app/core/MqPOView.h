#pragma once
// The property sheet of one 3D view: one value per description of the view class, pushed
// into the view (its settings, camera and clipping, stereo, lighting, drop shadow,
// navigation and animation timing) and read back from it. The values have no defaults of
// their own: reading back fills them from the view. The object's ID is the view's.
#include "MqPropertiesObject.h"  // base class

class MqView;

class MqPOView : public MqPropertiesObject {
 public:
  MqPOView();
  ~MqPOView() override;

  // The view of the object's ID, through the view manager; null when there is none.
  MqView* GetView() const;

  // Applying a view value never asks the class for a display update: both flag words
  // stay 0 unless the view refuses the value (bit 8) or is gone (false, no flags).
  bool ApplyValue(int index, int* errorFlags, int* updateFlags) override;
  // False, with the value left alone, when the view is gone.
  bool ReadValue(int index, int* flags) override;
  void OnValueChanged(MqPropVal* value) override;
  // Projection and stereo decide which camera values can be edited.
  void UpdateEnabledStates() override;

 private:
  // The headlight's (634) and the sun's (638) specular intensity follow the diffuse one.
  // They live only here.
  bool m_bHeadlightSync = false;
  bool m_bSunSync = false;
};
