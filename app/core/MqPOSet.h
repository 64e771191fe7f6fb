#pragma once
// The properties object of one item set of a case's database: its ID is the set's ID,
// its name the set's name. It reaches the set and its description through the case.
#include "MqPropertiesObject.h"  // base class

class KxDataSet;
class KxDataSetInfo;

class MqPOSet : public MqPropertiesObject {
 public:
  MqPOSet();
  ~MqPOSet() override;

  // The information page (property 102) is read from the case's set report and applies
  // nothing; the other properties reach no library object yet and fail.
  bool ApplyValue(int index, int* errorFlags, int* updateFlags) override;
  bool ReadValue(int index, int* flags) override;

  // The item set with the object's ID in the set manager of the case's database; null
  // without case, database or such a set.
  KxDataSet* GetDataSet() const;
  // The set description with the object's ID in the database metadata; null when missing.
  KxDataSetInfo* GetDataSetInfo() const;
};
