#pragma once
// A case of the two-part model showing the scalar "Temperature" (ID 10) as fringes, the
// vector "Velocity" (ID 13) and the displacement "Displacement" (ID 15), with the result
// objects of its manager at hand.
#include <gtest/gtest.h>

#include <string>

#include "AppKxFFixture.h"
#include "AppTestSupport.h"
#include "MqGlobals.h"
#include "MqObjectClass.h"
#include "MqPropVal.h"
#include "MqPropertiesObject.h"
#include "MqViewCase.h"
#include "MqViewCaseOCManager.h"

namespace apptest {

class ResultSettingsTest : public AppTest {
 protected:
  void SetUp() override
  {
    ASSERT_TRUE(WriteText(m_folder.File("plate.kxf"), TwoPartKxF()));
    ASSERT_EQ(256, Run("project new"));
    ASSERT_EQ(256, Run("database add " + m_folder.File("plate.kxf")));
    ASSERT_EQ(256, Run("case database plate.kxf"));
    // A result the case already shows answers "nothing changed".
    for (const char* line : {"result fringes Temperature", "result vector Velocity",
                             "result displacement Displacement"}) {
      const int code = Run(line);
      ASSERT_TRUE(code == 256 || code == 257) << line << ": " << code;
    }
    m_case = MqGetActiveViewCase();
    ASSERT_TRUE(m_case);
  }
  void TearDown() override { App()->CloseProject(); }

  MqObjectClass* Class(int type) const { return m_case->GetOCManager()->GetClass(type); }
  // The case's object of the result, or null.
  MqPropertiesObject* Object(int type, int id) const
  {
    MqObjectClass* objects = Class(type);
    return objects ? objects->GetPropertiesObjectByID(id) : nullptr;
  }
  // The value of the object as text after the object read everything back.
  static std::string ReadBack(MqPropertiesObject* object, int id)
  {
    object->ReadAllValues();
    MqPropVal* value = object->GetPropVal(id);
    return value ? Utf8(value->ToText()) : "<none>";
  }
  static bool Enabled(MqPropertiesObject* object, int id)
  {
    MqPropVal* value = object->GetPropVal(id);
    return value && value->IsEnabled();
  }
  // The value set from text and applied to the object alone.
  static bool Apply(MqPropertiesObject* object, int id, const std::string& text, int* errors)
  {
    const int index = object->GetValueIndex(id);
    int flags = 0, updates = 0;
    if (index < 0 || !object->GetValue(index)->FromText(Kx(text), &flags)) return false;
    return object->ApplyValue(index, errors, &updates);
  }

  ScratchFolder m_folder;
  MqViewCase* m_case = nullptr;
};

}  // namespace apptest
