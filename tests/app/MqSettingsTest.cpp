// The settings store over an INI file: typed values, and text that does not read as the
// asked kind leaves the caller's value.
#include <gtest/gtest.h>

#include <QColor>
#include <QCoreApplication>
#include <QFile>
#include <sys/inotify.h>
#include <unistd.h>

#include <memory>
#include <string>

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

namespace {
// Opens of the file during `steps` calls of `step(i)`. The watch is read after each call:
// the system merges an event into an equal one still unread.
template <typename Step>
int CountOpens(const QString& file, int steps, Step step)
{
  const int watch = inotify_init1(IN_NONBLOCK);
  if (watch < 0 || inotify_add_watch(watch, file.toLocal8Bit().constData(), IN_OPEN) < 0) {
    if (watch >= 0) close(watch);
    return -1;
  }
  int opens = 0;
  alignas(inotify_event) char events[16384];
  for (int i = 0; i < steps; i++) {
    step(i);
    for (ssize_t n; (n = read(watch, events, sizeof events)) > 0;) {
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(events + at);
        opens += (event->mask & IN_OPEN) != 0;
        at += ssize_t(sizeof(inotify_event)) + event->len;
      }
    }
  }
  close(watch);
  return opens;
}

bool FileHolds(const QString& file, const char* text)
{
  QFile f(file);
  return f.open(QIODevice::ReadOnly) && f.readAll().contains(text);
}

struct HeldSettingsTest : apptest::AppTest {};
}  // namespace

// Each write answers whether it can land, but the file is not opened anew for every one
// of the entries a window stores at its exit.
TEST_F(SettingsFixture, ManyWritesOpenTheFileOnce)
{
  ASSERT_TRUE(settings->WriteInt(Key("Preferences/PickRadius"), 1));
  settings->sync();
  const int opens = CountOpens(settings->fileName(), 20, [&](int i) {
    EXPECT_TRUE(settings->WriteInt(Kx(("Many/Entry" + std::to_string(i)).c_str()), i));
  });
  EXPECT_LE(opens, 1);
  EXPECT_GE(opens, 0) << "the watch could not be set";
  settings->sync();
  EXPECT_TRUE(FileHolds(settings->fileName(), "Entry19=19"));
}

// Held, the entries wait through the event loop and land when released (or at the end);
// not held, the event loop writes them.
TEST_F(HeldSettingsTest, HeldWritesWaitForTheReleaseOrTheEnd)
{
  // A product of its own: a store of another file does not write this one in between.
  const KxString path(u"/Tarvolk/Held Writes/10/");
  const QString file = MqSettings(path).fileName();
  for (const bool hold : {true, false}) {
    SCOPED_TRACE(hold);
    auto settings = std::make_unique<MqSettings>(path);
    settings->clear();
    settings->sync();
    settings->HoldWritesUntilEnd(hold);
    ASSERT_TRUE(settings->WriteInt(Key("Held/First"), 41));
    QCoreApplication::processEvents();
    EXPECT_EQ(!hold, FileHolds(file, "First=41"));
    if (!hold) continue;
    settings->HoldWritesUntilEnd(false);
    EXPECT_TRUE(FileHolds(file, "First=41"));
    // Held again: the end of the object writes what is pending.
    settings->HoldWritesUntilEnd(true);
    ASSERT_TRUE(settings->WriteInt(Key("Held/Second"), 42));
    QCoreApplication::processEvents();
    EXPECT_FALSE(FileHolds(file, "Second=42"));
    settings.reset();
    EXPECT_TRUE(FileHolds(file, "Second=42"));
  }
  QFile::remove(file);
}
