#pragma once
// A properties object's value changed by a test and applied to the library.
#include <gtest/gtest.h>

#include <functional>

#include "MqPropVal.h"
#include "MqPropertiesObject.h"

namespace apptest {

// The value `set` changes, then applied: its error flags, with 0x40000000 when the apply
// failed; `updateFlags` receives the update flags.
inline int ApplyPropVal(MqPropertiesObject* object, int id,
                        const std::function<void(MqPropVal*)>& set, int* updateFlags = nullptr)
{
  MqPropVal* value = object->GetPropVal(id);
  EXPECT_TRUE(value) << id;
  if (!value) return -1;
  set(value);
  int errors = 0, updates = 0;
  const bool ok = object->ApplyValue(object->GetValueIndex(id), &errors, &updates);
  if (updateFlags) *updateFlags = updates;
  return ok ? errors : (errors | 0x40000000);
}

}  // namespace apptest
