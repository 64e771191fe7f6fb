/*
 * Tests the settings store through real files in a temporary folder that XDG_CONFIG_HOME names.
 * Round-trip tests save with one store and read with a second, so the values must pass through the
 * file. Other tests write the file by hand first and then open a store on it. A last test asks for
 * basic facts about the machine and needs no folder.
 */
#include "platform/Settings.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <system_error>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/SystemInfo.h"

namespace {

class SettingsFolder : public ::testing::Test {
 protected:
  void SetUp() override
  {
    // mkdtemp replaces the six X characters in place, so the template must be a writable array.
    char templ[] = "/tmp/pxcfgXXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    m_dir = templ;
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // Tells a variable that was unset from one set to an empty text, so that TearDown can restore
    // either state.
    m_hadOld = old != nullptr;
    if (old) m_old = old;
    setenv("XDG_CONFIG_HOME", m_dir.c_str(), 1);
  }
  void TearDown() override
  {
    if (m_hadOld)
      setenv("XDG_CONFIG_HOME", m_old.c_str(), 1);
    else
      unsetenv("XDG_CONFIG_HOME");
    // The error_code form reports a failed removal through its argument instead of throwing out of
    // TearDown.
    std::error_code ignored;
    std::filesystem::remove_all(m_dir, ignored);
  }
  std::string m_dir, m_old;
  bool m_hadOld = false;
};

TEST_F(SettingsFolder, RoundTripsTypedValues)
{
  {
    platform::SettingsStore s("Maker", "Product");
    EXPECT_EQ(s.Path(), m_dir + "/Maker/Product.conf");
    EXPECT_TRUE(s.Values().empty());
    // Only the first '=' of a written line may end the key; the later ones belong to the value.
    s.SetString("Preferences/Name", "a=b=c");
    // A raw line feed would end the entry in the file, and the backslash must not be taken for an
    // escape when read back.
    s.SetString("Preferences/Multi", "line one\nline two\\end");
    s.SetString("Padded", "  spaced ; \"quoted\" ");
    s.SetString("Layout/Dock/State", "");
    s.SetInt("Preferences/Count", -42);
    s.SetDouble("Preferences/Scale", 0.1);
    s.SetBool("Flag", true);
    ASSERT_TRUE(s.Save());
  }
  platform::SettingsStore r("Maker", "Product");
  EXPECT_EQ(r.GetString("Preferences/Name"), "a=b=c");
  EXPECT_EQ(r.GetString("Preferences/Multi"), "line one\nline two\\end");
  EXPECT_EQ(r.GetString("Padded"), "  spaced ; \"quoted\" ");
  // An empty value still counts as a stored key.
  EXPECT_TRUE(r.Contains("Layout/Dock/State"));
  EXPECT_EQ(r.GetInt("Preferences/Count"), -42);
  EXPECT_DOUBLE_EQ(r.GetDouble("Preferences/Scale"), 0.1);
  EXPECT_TRUE(r.GetBool("Flag"));
  EXPECT_EQ(r.GetInt("Missing", 7), 7);
  EXPECT_EQ(r.GetInt("Preferences/Name", 3), 3);  // not a number
  // Removing a group's name drops the keys below it, here "Preferences/Count", while keys outside
  // the group stay.
  EXPECT_TRUE(r.Remove("Preferences"));
  EXPECT_FALSE(r.Contains("Preferences/Count"));
  EXPECT_TRUE(r.Contains("Flag"));
}

TEST_F(SettingsFolder, ReadsHandWrittenFile)
{
  // An ofstream creates no folders, so the maker's folder must exist before the file is written.
  std::system(("mkdir -p '" + m_dir + "/M'").c_str());
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // store opens it. Blanks around key and value are dropped, as is the carriage return after
  // "x=1". Keys under [General] get no prefix; those under [Group] get "Group/".
  std::ofstream(m_dir + "/M/P.conf") << "; comment\n[General]\nkey = value \n\n[Group]\nx=1\r\n";
  platform::SettingsStore s("M", "P");
  EXPECT_EQ(s.GetString("key"), "value");
  EXPECT_EQ(s.GetInt("Group/x"), 1);
}

// A hand-edited number an int cannot hold gives the default and a warning, never another
// number; the extremes of the range still read as they are.
TEST_F(SettingsFolder, OutOfRangeIntegersGiveTheDefaultWithAWarning)
{
  std::system(("mkdir -p '" + m_dir + "/M'").c_str());
  std::ofstream(m_dir + "/M/P.conf")
      << "[G]\nbig=99999999999\nlow=-2147483649\nhuge=99999999999999999999999\n"
         "max=2147483647\nmin=-2147483648\n";
  platform::SettingsStore s("M", "P");
  // The default 17 occurs nowhere in the file, so getting it back proves the fallback. Cut to 32
  // bits, 99999999999 would read as 1215752191; "low" is one below the smallest int, and "huge"
  // exceeds 64 bits as well.
  const struct {
    const char* key;
    int value;
    bool warned;
  } cases[] = {
      {"G/big", 17, true},
      {"G/low", 17, true},
      {"G/huge", 17, true},
      {"G/max", 2147483647, false},
      {"G/min", -2147483647 - 1, false},
  };
  for (const auto& c : cases) {
    ::testing::internal::CaptureStderr();
    // The capture brackets this one call, so a warning can only belong to the key being read.
    const int value = s.GetInt(c.key, 17);
    const std::string warning = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(value, c.value) << c.key;
    EXPECT_EQ(!warning.empty(), c.warned) << c.key << ": " << warning;
    if (c.warned) EXPECT_NE(warning.find(c.key), std::string::npos) << warning;
  }
}

// Key names the file syntax would misread: each must come back as it was
// set, and must not disturb the keys around it.
TEST_F(SettingsFolder, EveryKeyNameRoundTrips)
{
  // "General/x" and "x" must stay apart although keys without a group live in the [General]
  // section. The names with explicit lengths are 13 and 8 bytes long; without its length, the
  // second would end at the zero byte.
  const std::map<std::string, std::string> values = {
      {"General/x", "group named like the general section"},
      {"x", "general key beside it"},
      {"a/ b", "blank after the slash"},
      {"a/b ", "blank at the end"},
      {";comment", "looks like a comment"},
      {"#hash", "also a comment"},
      {"[a", "b]"},
      {"after/[a", "b]"},
      {"after/z", "must not be swallowed"},
      {"k=v", "equals sign in a name"},
      {"g=h/k", "equals sign in a group"},
      {"50%/25%41", "percent signs"},
      {"tab\tname", "tab"},
      {std::string("line\nbreak/x\r", 13), "line ends"},
      {std::string("nul\0byte", 8), "zero byte"},
      {"/lead", "empty group"},
      {"trail/", "empty name"},
      {"", "empty key"},
      {"General", "general key named like the section"},
      {"sec/General", "name like the section"},
      {" [x] ", "blanks and brackets"},
  };
  {
    platform::SettingsStore s("Maker", "Keys");
    for (const auto& kv : values) s.SetString(kv.first, kv.second);
    ASSERT_TRUE(s.Save());
  }
  platform::SettingsStore r("Maker", "Keys");
  // Comparing the whole maps also catches keys that were added, lost or merged, not just changed
  // values.
  EXPECT_EQ(r.Values(), values);
}

// Percent signs in hand-written keys stay as they are unless two hex digits
// follow.
TEST_F(SettingsFolder, HandWrittenPercentSignsStay)
{
  std::system(("mkdir -p '" + m_dir + "/M'").c_str());
  std::ofstream(m_dir + "/M/P.conf") << "[General]\n50%=a\n%zz=b\n%4=c\n%41=d\n[Pct%2Fx]\nk=e\n";
  platform::SettingsStore s("M", "P");
  // "%41" decodes to "A" and "%2F" to a slash, so the section reads as "Pct/x". "%4" has one hex
  // digit and "%zz" none, so both stay as written.
  const std::map<std::string, std::string> expected = {
      {"50%", "a"}, {"%zz", "b"}, {"%4", "c"}, {"A", "d"}, {"Pct/x/k", "e"}};
  EXPECT_EQ(s.Values(), expected);
}

TEST(SystemInfo, DescribesTheMachine)
{
  EXPECT_FALSE(platform::OsName().empty());
  EXPECT_FALSE(platform::OsVersion().empty());
  EXPECT_GE(platform::ProcessorCount(), 1);
  // 64ull << 20 is 64 MiB, a low floor that checks the unit as well: a count in kilobytes would
  // fall below it on a machine with less than 64 GiB.
  EXPECT_GT(platform::PhysicalMemoryBytes(), 64ull << 20);
}

}  // namespace
