#pragma once
// The property sheet of one case: node labels and normals on all part records, the case's
// outline crease angle, undeformed model and particle-trace search tree, the transform of
// vector and tensor results into a reference frame, and the mirroring of the model. The
// object's ID is the case's.
#include "MqPropertiesObject.h"  // base class

class MqViewCase;

class MqPOViewcase : public MqPropertiesObject {
 public:
  MqPOViewcase();
  ~MqPOViewcase() override;

  // The case of the object's ID in the case manager; null when there is none.
  MqViewCase* GetCase() const;

  // Both flag words stay 0; false, changing nothing, when the case is gone.
  bool ApplyValue(int index, int* errorFlags, int* updateFlags) override;
  // False, with the value left alone, when the case is gone.
  bool ReadValue(int index, int* flags) override;
  void OnValueChanged(MqPropVal* value) override;
};
