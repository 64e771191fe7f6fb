// The settings store over an INI file: typed values, and text that does not read as the
// asked kind leaves the caller's value.
#include <gtest/gtest.h>

#include <QColor>

#include "AppTestSupport.h"
#include "MqSettings.h"

using apptest::Kx;
using apptest::Utf8;

namespace {
KxString Key(const char* k)
{
  return Kx(k);
}

// A store whose entries are written as raw text, the way a hand-edited file holds them.
struct SettingsFixture : ::testing::Test {
  void SetUp() override
  {
    apptest::SettingsFolder();
    settings.reset(new MqSettings(KxString(u"/Tarvolk/Pyxant Quarn/10/")));
    settings->clear();
  }
  void SetRaw(const char* key, const char* text)
  {
    settings->setValue(QString::fromLatin1(key), QString::fromLatin1(text));
  }
  std::unique_ptr<MqSettings> settings;
};
}  // namespace

TEST_F(SettingsFixture, WritesUnderTheMakerProductAndVersion)
{
  ASSERT_TRUE(settings->WriteInt(Key("Preferences/PickRadius"), 7));
  settings->sync();
  EXPECT_TRUE(settings->fileName().endsWith(QStringLiteral("/Tarvolk/Pyxant Quarn.conf")));
  EXPECT_EQ("/Tarvolk/Pyxant Quarn/10/", Utf8(settings->GetSearchPath()));
  MqSettings again(KxString(u"/Tarvolk/Pyxant Quarn/10/"));
  int value = 0;
  EXPECT_TRUE(again.ReadInt(Key("Preferences/PickRadius"), &value));
  EXPECT_EQ(7, value);
  QSettings raw(settings->fileName(), QSettings::IniFormat);
  EXPECT_EQ(7, raw.value(QStringLiteral("10/Preferences/PickRadius")).toInt());
}

TEST_F(SettingsFixture, ColoursNeedThreeNumbers)
{
  const struct {
    const char* stored;
    bool found;
    unsigned char r, g, b;
  } cases[] = {
      {"255 128 0", true, 255, 128, 0},   {" 1  2 3 ", true, 1, 2, 3}, {"10 20", false, 9, 9, 9},
      {"red green blue", false, 9, 9, 9}, {"1 2 300", false, 9, 9, 9}, {"", false, 9, 9, 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    SetRaw("Preferences/Background", c.stored);
    unsigned char rgb[3] = {9, 9, 9};
    EXPECT_EQ(c.found, settings->ReadColor(Key("Preferences/Background"), rgb));
    EXPECT_EQ(c.r, rgb[0]);
    EXPECT_EQ(c.g, rgb[1]);
    EXPECT_EQ(c.b, rgb[2]);
  }
  QColor color(1, 2, 3);
  SetRaw("Preferences/Background", "10 20");
  EXPECT_FALSE(settings->ReadColorToQColor(Key("Preferences/Background"), color));
  EXPECT_EQ(QColor(1, 2, 3), color);
}

TEST_F(SettingsFixture, PackedColourIsWrittenRedFirst)
{
  ASSERT_TRUE(settings->WriteColorRGB(Key("Preferences/TextColor"), 0xFF8000u));
  EXPECT_EQ(QStringLiteral("255 128 0"),
            settings->value(QStringLiteral("Preferences/TextColor")).toString());
  QColor color;
  ASSERT_TRUE(settings->ReadColorToQColor(Key("Preferences/TextColor"), color));
  EXPECT_EQ(QColor(255, 128, 0), color);
}

TEST_F(SettingsFixture, TriStates)
{
  const struct {
    const char* stored;  // null: absent
    bool found;
    unsigned char value;
  } cases[] = {{"0", true, 0},   {"1", true, 1},    {"255", true, 255},
               {"7", true, 255}, {"on", true, 255}, {nullptr, false, 255}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "absent");
    settings->remove(QStringLiteral("AbaqusODB/AutoConvert"));
    if (c.stored) SetRaw("AbaqusODB/AutoConvert", c.stored);
    unsigned char value = 3;
    EXPECT_EQ(c.found, settings->ReadTriState(Key("AbaqusODB/AutoConvert"), &value));
    EXPECT_EQ(c.value, value);
  }
  const struct {
    unsigned char written, read;
  } writes[] = {{0, 0}, {1, 1}, {2, 255}, {255, 255}};
  for (const auto& w : writes) {
    ASSERT_TRUE(settings->WriteTriState(Key("AbaqusODB/AutoConvert"), w.written));
    unsigned char value = 3;
    EXPECT_TRUE(settings->ReadTriState(Key("AbaqusODB/AutoConvert"), &value));
    EXPECT_EQ(w.read, value);
  }
}

TEST_F(SettingsFixture, TypedReadsKeepTheCallersValueOnBadText)
{
  SetRaw("Preferences/FrameRate", "fast");
  SetRaw("Preferences/Scale", "1e60");
  SetRaw("Preferences/Smooth", "maybe");
  int i = 5;
  float f = 2.5f;
  bool b = true;
  EXPECT_FALSE(settings->ReadInt(Key("Preferences/FrameRate"), &i));
  EXPECT_FALSE(settings->ReadFloat(Key("Preferences/Scale"), &f));
  EXPECT_FALSE(settings->ReadBool(Key("Preferences/Smooth"), &b));
  EXPECT_FALSE(settings->ReadInt(Key("Preferences/Absent"), &i));
  EXPECT_EQ(5, i);
  EXPECT_EQ(2.5f, f);
  EXPECT_TRUE(b);

  ASSERT_TRUE(settings->WriteBool(Key("Preferences/Smooth"), false));
  ASSERT_TRUE(settings->WriteFloat(Key("Preferences/Scale"), 0.25f));
  ASSERT_TRUE(settings->WriteString(Key("Common/LastOpenDir"), KxString(u"/data/été")));
  KxString text;
  EXPECT_TRUE(settings->ReadBool(Key("Preferences/Smooth"), &b));
  EXPECT_FALSE(b);
  EXPECT_TRUE(settings->ReadFloat(Key("Preferences/Scale"), &f));
  EXPECT_EQ(0.25f, f);
  EXPECT_TRUE(settings->ReadString(Key("Common/LastOpenDir"), text));
  EXPECT_EQ(KxString(u"/data/été"), text);
}

TEST_F(SettingsFixture, RemoveEntry)
{
  ASSERT_TRUE(settings->WriteInt(Key("Preferences/PickRadius"), 3));
  EXPECT_FALSE(settings->RemoveEntry(KxString(u"  ")));
  EXPECT_TRUE(settings->contains(QStringLiteral("Preferences/PickRadius")));
  EXPECT_TRUE(settings->RemoveEntry(Key("Preferences/PickRadius")));
  int value = 0;
  EXPECT_FALSE(settings->ReadInt(Key("Preferences/PickRadius"), &value));
}
