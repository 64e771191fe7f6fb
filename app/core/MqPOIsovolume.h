#pragma once
// The property sheet of one iso-volume of a case, kept in line with the library's
// iso-volume of the same ID; and the library iso-volume behind "isovolume new" and
// "isovolume delete". Its bounds start undefined and are filled from the compute result's
// range when read back; they never cross.
#include "KxIntPair.h"           // results are passed by reference
#include "MqPropertiesObject.h"  // base class

class MqPOIsovolume : public MqPropertiesObject {
 public:
  // A bound above this is not set.
  static constexpr float kUndefinedBound = 3.4028235e38f;

  MqPOIsovolume();
  ~MqPOIsovolume() override;

  bool ApplyValue(int index, int* errorFlags, int* updateFlags) override;
  bool ReadValue(int index, int* flags) override;
  void OnRename(int* updateFlags) override;

  // A library iso-volume with the object's ID, computed from and coloured by the result,
  // both bounds undefined; every iso-volume of the case takes the frame generator's set
  // filter. False when the case has no manager or the ID is taken.
  bool CreateIsoVolume(const KxResultID& result);
  void RemoveIsoVolume();
};
