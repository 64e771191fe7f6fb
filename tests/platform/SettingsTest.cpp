#include "platform/Settings.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/SystemInfo.h"

namespace {

class SettingsFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/pxcfgXXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    m_dir = templ;
    const char* old = std::getenv("XDG_CONFIG_HOME");
    m_hadOld = old != nullptr;
    if (old) m_old = old;
    setenv("XDG_CONFIG_HOME", m_dir.c_str(), 1);
  }
  void TearDown() override {
    if (m_hadOld)
      setenv("XDG_CONFIG_HOME", m_old.c_str(), 1);
    else
      unsetenv("XDG_CONFIG_HOME");
    std::system(("rm -rf '" + m_dir + "'").c_str());
  }
  std::string m_dir, m_old;
  bool m_hadOld = false;
};

TEST_F(SettingsFolder, RoundTripsTypedValues) {
  {
    platform::SettingsStore s("Maker", "Product");
    EXPECT_EQ(s.Path(), m_dir + "/Maker/Product.conf");
    EXPECT_TRUE(s.Values().empty());
    s.SetString("Preferences/Name", "a=b=c");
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
  EXPECT_TRUE(r.Contains("Layout/Dock/State"));
  EXPECT_EQ(r.GetInt("Preferences/Count"), -42);
  EXPECT_DOUBLE_EQ(r.GetDouble("Preferences/Scale"), 0.1);
  EXPECT_TRUE(r.GetBool("Flag"));
  EXPECT_EQ(r.GetInt("Missing", 7), 7);
  EXPECT_EQ(r.GetInt("Preferences/Name", 3), 3);  // not a number
  EXPECT_TRUE(r.Remove("Preferences"));
  EXPECT_FALSE(r.Contains("Preferences/Count"));
  EXPECT_TRUE(r.Contains("Flag"));
}

TEST_F(SettingsFolder, ReadsHandWrittenFile) {
  std::system(("mkdir -p '" + m_dir + "/M'").c_str());
  std::ofstream(m_dir + "/M/P.conf") << "; comment\n[General]\nkey = value \n\n[Group]\nx=1\r\n";
  platform::SettingsStore s("M", "P");
  EXPECT_EQ(s.GetString("key"), "value");
  EXPECT_EQ(s.GetInt("Group/x"), 1);
}

TEST(SystemInfo, DescribesTheMachine) {
  EXPECT_FALSE(platform::OsName().empty());
  EXPECT_FALSE(platform::OsVersion().empty());
  EXPECT_GE(platform::ProcessorCount(), 1);
  EXPECT_GT(platform::PhysicalMemoryBytes(), 64ull << 20);
}

}  // namespace
