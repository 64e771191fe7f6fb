#pragma once
// The property sheet of one iso-surface of a case, kept in line with the library's
// iso-surface of the same ID; and the library iso-surface behind "isosurface new" and
// "isosurface delete". Without case, manager, database, metadata or item, applying and
// reading fail without error flags.
#include "KxIntPair.h"           // results are passed by reference
#include "MqPropertiesObject.h"  // base class

class MqPOIsosurface : public MqPropertiesObject {
 public:
  MqPOIsosurface();
  ~MqPOIsosurface() override;

  bool ApplyValue(int index, int* errorFlags, int* updateFlags) override;
  bool ReadValue(int index, int* flags) override;
  void OnRename(int* updateFlags) override;

  // A library iso-surface with the object's ID computed from and coloured by the result;
  // every iso-surface of the case takes the frame generator's set filter. False when
  // the case has no manager or the ID is taken.
  bool CreateIsoSurface(const KxResultID& result);
  void RemoveIsoSurface();
};
