#pragma once
// The property sheet of one vector result of a case: how its arrows are drawn. The
// values move between the sheet and the result's vector settings in the case, looked up
// on every call. Relative scaling is the settings' automatic scaling: the largest vector
// drawn as a share of the model size; absolute scaling is the plain factor. The object's
// ID is the result ID; the section is the case's current one.
#include "KxIntPair.h"
#include "MqPropertiesObject.h"  // base class

class KxVectorSettings;

class MqPOVector : public MqPropertiesObject {
 public:
  MqPOVector();
  ~MqPOVector() override;

  // Both flag words start at 0 and no update is asked for: the views are redrawn here.
  // False without flags when the case has no settings for the result; a value the
  // settings refuse is an error: a negative relative factor fails with bit 8, a filter
  // range with max not above min or a clamp range with max below min with bit 4, so that
  // the caller reads the value back and reports it.
  bool ApplyValue(int index, int* errorFlags, int* updateFlags) override;
  bool ReadValue(int index, int* flags) override;
  void OnValueChanged(MqPropVal* value) override;

 private:
  // The result in the case's current section and its settings; null when missing.
  KxVectorSettings* FindSettings(KxResultID* id) const;
};
