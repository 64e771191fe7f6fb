// The application as the kit readers' host: set at start-up, the user's stored settings
// read through it with the readers' answers for keys that are missing or hold anything else.
#include <gtest/gtest.h>

#include <memory>

#include "AppTestSupport.h"
#include "KxString.h"
#include "MqSettings.h"
#include "MqVdmApplicationHost.h"
#include "MqVdmReaderHost.h"
#include "SettingsSnapshot.h"

namespace {

class VdmApplicationHostTest : public apptest::AppTest {
 protected:
  void SetUp() override
  {
    m_snapshot = std::make_unique<apptest::SettingsSnapshot>(Settings());
    Settings()->remove(QStringLiteral("AbaqusODB"));
    Settings()->remove(QStringLiteral("Marc"));
  }
  void TearDown() override { m_snapshot.reset(); }
  static MqSettings* Settings() { return App()->GetSettings(); }

 private:
  std::unique_ptr<apptest::SettingsSnapshot> m_snapshot;
};

TEST_F(VdmApplicationHostTest, TheReadersReadTheStoredSettingsThroughTheApplication)
{
  ASSERT_EQ(MqVdmApplicationHost::Get(), MqVdmReaderHost::Get());
  const KxString convert(u"AbaqusODB/AutoConvert"), linear(u"Marc/MentatLinearExpansion");
  EXPECT_EQ(-1, MqVdmReadTriStateSetting(convert));
  bool value = true;
  EXPECT_FALSE(MqVdmReadBoolSetting(linear, &value));
  EXPECT_TRUE(value);  // untouched
  const struct {
    unsigned char stored;
    int read;
  } tris[] = {{1, 1}, {0, 0}, {255, -1}};
  for (const auto& t : tris) {
    ASSERT_TRUE(Settings()->WriteTriState(convert, t.stored));
    EXPECT_EQ(t.read, MqVdmReadTriStateSetting(convert)) << int(t.stored);
  }
  Settings()->setValue(QStringLiteral("AbaqusODB/AutoConvert"), QStringLiteral("7"));
  EXPECT_EQ(-1, MqVdmReadTriStateSetting(convert));
  for (bool stored : {true, false}) {
    ASSERT_TRUE(Settings()->WriteBool(linear, stored));
    EXPECT_TRUE(MqVdmReadBoolSetting(linear, &value));
    EXPECT_EQ(stored, value);
  }
  // Without a host the readers read nothing and are answered No.
  MqVdmReaderHost::Set(nullptr);
  EXPECT_FALSE(MqVdmReadBoolSetting(linear, &value));
  EXPECT_EQ(-1, MqVdmReadTriStateSetting(convert));
  EXPECT_FALSE(MqVdmAskQuestion(KxString(u"Question"), KxString(u"Convert?")));
  MqVdmShowErrorBox(KxString(u"Caption"), KxString(u"Nothing shows this."));
  MqVdmReaderHost::Set(MqVdmApplicationHost::Get());
}

}  // namespace
