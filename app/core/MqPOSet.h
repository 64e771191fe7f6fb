#pragma once
// The property sheet of one item set of a case's database: shows and hides it through the
// frame generator's visible set IDs, colours it through the case's set attributes, and
// carries a rename into the set's description; and the set data behind "set new",
// "set clear" and "set delete".
//
// An object whose case, frame generator, database, metadata or set attributes are
// missing applies nothing (false, no flags) and reads nothing (false).
#include "MqPropertiesObject.h"  // base class

class KxDataSet;
class KxDataSetInfo;
class KxFrameSetSetAttributes;

class MqPOSet : public MqPropertiesObject {
 public:
  MqPOSet();
  ~MqPOSet() override;

  bool ApplyValue(int index, int* errorFlags, int* updateFlags) override;
  bool ReadValue(int index, int* flags) override;
  void OnValueChanged(MqPropVal* value) override;
  void OnRename(int* updateFlags) override;

  // The set with the object's ID in the database's set manager, its description in the
  // metadata; null when missing.
  KxDataSet* GetDataSet() const;
  KxDataSetInfo* GetDataSetInfo() const;
  // An empty element set with the object's ID and name in the database, its description
  // in the metadata, shown in the case. False, nothing changed, without case, database,
  // set manager or metadata, or when a set with the ID exists already.
  bool CreateSet();
  // The set loses its items (its description's count becomes unknown); nothing unless
  // the set and its description exist.
  void ClearSet();
  // The set leaves the case, the metadata and the set manager.
  void DeleteSet();
};
