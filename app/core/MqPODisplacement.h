#pragma once
// The displacement scaling of a case: how much the displacement result it shows is
// magnified when the deformed shape is drawn. The factor is given directly (absolute) or
// relative to the model (the largest displacement drawn as that share of the model's
// size). The factor itself is stored per displacement result in the case's database, so
// every case that shows the same result is drawn with it. The object's ID is the
// displacement result ID.
#include "MqPropertiesObject.h"  // base class

class MqPODisplacement : public MqPropertiesObject {
 public:
  MqPODisplacement();
  ~MqPODisplacement() override;

  // Both flag words are cleared and no update is asked for. False without message or
  // flags when the case has no database or no frames; a factor of zero is refused with
  // an error message and leaves the stored factor alone; a relative factor while the
  // mode is absolute, or one that gives no defined factor, applies nothing.
  bool ApplyValue(int index, int* errorFlags, int* updateFlags) override;
  // False when the case has no database.
  bool ReadValue(int index, int* flags) override;
  void OnValueChanged(MqPropVal* value) override;

  float GetRelativeScale() const { return m_fRelativeScale; }
  int GetScaleMode() const { return m_iScaleMode; }

 private:
  float m_fRelativeScale = 0.1f;
  int m_iScaleMode = 1;  // 0 relative, 1 absolute
};
