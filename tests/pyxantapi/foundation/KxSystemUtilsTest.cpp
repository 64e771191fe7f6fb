/*
 * Checks a settings registry kept in a store file, descriptions of the running machine, and the
 * resolving of symbolic links and shell links. The registry tests write through one store and read
 * through a second one built on the same names, so values must survive the trip through disk. The
 * fixture redirects the configuration folder before a store is made and puts the environment back
 * afterwards. For shell links a helper assembles the bytes by hand, and the test then resolves
 * whole, cut, dangling and ordinary files from a temporary folder.
 */
#include "KxSystemUtils.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "KxRegistry.h"
#include "platform/Settings.h"
#include "pyxantapi/FilesTestSupport.h"

namespace {

// A settings store in a private folder ($XDG_CONFIG_HOME is read when the store is made).
class RegistryTest : public ::testing::Test {
 protected:
  // Remembers both the old value and whether there was one, because a variable set to empty text
  // must not come back as unset, nor the reverse.
  void SetUp() override
  {
    const char* old = getenv("XDG_CONFIG_HOME");
    if (old) m_oldConfig = old;
    m_hadConfig = old != nullptr;
    setenv("XDG_CONFIG_HOME", dir.Path().c_str(), 1);
  }
  void TearDown() override
  {
    if (m_hadConfig)
      setenv("XDG_CONFIG_HOME", m_oldConfig.c_str(), 1);
    else
      unsetenv("XDG_CONFIG_HOME");
  }
  TempFolder dir;
  std::string m_oldConfig;
  bool m_hadConfig = false;
};

TEST_F(RegistryTest, TypedValuesRoundTripThroughTheStoreFile)
{
  platform::SettingsStore store("PyxTest", "Registry");
  // The root is spelled with a backslash here and with a slash when it is read back; both must
  // reach the same keys.
  KxRegistry reg(&store, KxString(u"Software\\Maker"));
  EXPECT_TRUE(reg.SetInt(KxString(u"View"), KxString(u"Count"), -5));
  EXPECT_TRUE(reg.SetFloat(KxString(u"View"), KxString(u"Scale"), 0.25f));
  const unsigned char rgb[3] = {10, 20, 30};
  EXPECT_TRUE(reg.SetColor(KxString(u"View"), KxString(u"Back"), rgb));
  EXPECT_TRUE(reg.SetString(KxString(u""), KxString(u"Folder"), KxString(u"/opt/pov 100%")));
  EXPECT_TRUE(reg.SetString(KxString(u"View"), KxString(u"Part"), KxString(u"10, 20")));
  EXPECT_TRUE(reg.SetString(KxString(u"View"), KxString(u"Blank"), KxString(u"")));

  // No save call stands between the writes and this load, so the setters themselves must have put
  // the values into the file.
  platform::SettingsStore reread("PyxTest", "Registry");
  ASSERT_TRUE(reread.Load());
  KxRegistry again(&reread, KxString(u"Software/Maker"));
  bool found = false;
  EXPECT_EQ(again.GetInt(KxString(u"View"), KxString(u"Count"), 0, &found), -5);
  EXPECT_TRUE(found);
  EXPECT_EQ(again.GetFloat(KxString(u"View"), KxString(u"Scale"), 0, &found), 0.25f);
  EXPECT_EQ(ToUtf8(again.GetString(KxString(u""), KxString(u"Folder"), KxString(u"-"), &found)),
            "/opt/pov 100%");
  unsigned char out[3] = {0, 0, 0};
  const unsigned char def[3] = {1, 2, 3};
  again.GetColor(out, KxString(u"View"), KxString(u"Back"), def, &found);
  EXPECT_TRUE(found);
  EXPECT_EQ(out[2], 30);
  // Text with two numbers still counts as a colour: the third component becomes 0, not the
  // default's 3, giving 10 * 10000 + 20 * 100 + 0 = 102000.
  again.GetColor(out, KxString(u"View"), KxString(u"Part"), def, &found);
  EXPECT_TRUE(found);
  EXPECT_EQ(out[0] * 10000 + out[1] * 100 + out[2], 102000);  // 10, 20, 0
  // A stored empty text is no colour, so the default 1, 2, 3 is copied out: 10000 + 200 + 3 =
  // 10203.
  again.GetColor(out, KxString(u"View"), KxString(u"Blank"), def, &found);
  EXPECT_FALSE(found);
  EXPECT_EQ(out[0] * 10000 + out[1] * 100 + out[2], 10203);

  // Missing and unparsable values give the default.
  EXPECT_EQ(again.GetInt(KxString(u"View"), KxString(u"None"), 7, &found), 7);
  EXPECT_FALSE(found);
  EXPECT_EQ(again.GetInt(KxString(u""), KxString(u"Folder"), 7, &found), 7);
  EXPECT_FALSE(found);
  KxString text(u"kept");
  // This overload leaves the caller's text alone when the value is missing, but a stored empty
  // text is a success and clears it.
  EXPECT_FALSE(again.GetString(KxString(u"View"), KxString(u"None"), text));
  EXPECT_EQ(ToUtf8(text), "kept");
  EXPECT_TRUE(again.GetString(KxString(u"View"), KxString(u"Blank"), text));
  EXPECT_TRUE(text.IsEmpty());

  // Without a store, writes report failure and reads return the default.
  KxRegistry none(nullptr, KxString(u"x"));
  EXPECT_FALSE(none.SetInt(KxString(u""), KxString(u"a"), 1));
  EXPECT_EQ(none.GetInt(KxString(u""), KxString(u"a"), 3, &found), 3);
  KxRegistry rootless(&store, KxString(u""));
  EXPECT_FALSE(rootless.SetString(KxString(u""), KxString(u""), KxString(u"nowhere")));
}

TEST(KxSystemUtils, Descriptions)
{
  EXPECT_FALSE(KxGetOSName().IsEmpty());
  KxString cpu = KxGetProcessorName(true);
  EXPECT_NE(ToUtf8(cpu).find(" processors"), std::string::npos);
  EXPECT_GT(KxGetPhysicalMemory(), 0u);
  KxString exe = KxGetModuleFileName(false, false);
  KxString folder = KxGetModuleFileName(true, true);
  // A reverse search limited to position 0 is a prefix test: the executable path must begin with
  // the folder, which keeps its trailing slash.
  EXPECT_EQ(ToUtf8(exe).rfind(ToUtf8(folder), 0), 0u);
  EXPECT_EQ(ToUtf8(folder).back(), '/');
  EXPECT_EQ(ToUtf8(KxGetShortPathName(u"/a b/c")), "/a b/c");
}

// A shell-link file with a local base path, as Windows writes it.
std::string MakeLink(const std::string& basePath, const std::string& suffix)
{
  std::string link(0x4C, '\0');
  link[0] = 0x4C;
  const unsigned char clsid[16] = {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                   0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
  for (int i = 0; i < 16; ++i) link[4 + i] = static_cast<char>(clsid[i]);
  link[20] = 0x02;  // has link info
  // Numbers are written low byte first, whatever the byte order of the machine running the test.
  auto u32 = [](uint32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
  };
  std::string volume = u32(0x10) + u32(3) + u32(0x1234) + u32(0x10);
  // Offsets count from the start of the link info block, not of the file. The seven leading words
  // take 0x1C = 28 bytes and the volume block 16, so the base path starts at 44. For "C:\data\" (8
  // characters and a terminator) the suffix starts at 53, and with "model.dat" the block is 63
  // bytes long.
  uint32_t volumeOffset = 0x1C;
  uint32_t baseOffset = volumeOffset + static_cast<uint32_t>(volume.size());
  uint32_t suffixOffset = baseOffset + static_cast<uint32_t>(basePath.size()) + 1;
  uint32_t size = suffixOffset + static_cast<uint32_t>(suffix.size()) + 1;
  link += u32(size) + u32(0x1C) + u32(1) + u32(volumeOffset) + u32(baseOffset) + u32(0) +
          u32(suffixOffset) + volume + basePath + std::string(1, '\0') + suffix +
          std::string(1, '\0');
  return link;
}

TEST(KxSystemUtils, ResolveShortcuts)
{
  TempFolder dir;
  ASSERT_TRUE(WriteBytes(dir.File("model.dat"), "x"));
  ASSERT_EQ(symlink(dir.File("model.dat").c_str(), dir.File("link.dat").c_str()), 0);
  ASSERT_EQ(symlink(dir.File("gone.dat").c_str(), dir.File("dangling").c_str()), 0);
  std::string link = MakeLink("C:\\data\\", "model.dat");
  ASSERT_TRUE(WriteBytes(dir.File("model.lnk"), link));
  // Dropping 20 bytes removes both strings with their terminators (19 bytes) and the last byte of
  // the volume block, while the size word still claims 63.
  ASSERT_TRUE(WriteBytes(dir.File("cut.lnk"), link.substr(0, link.size() - 20)));

  KxString target(u"old");
  EXPECT_TRUE(KxResolveShortcut(dir.KxFile("link.dat"), target));
  EXPECT_EQ(ToUtf8(target), dir.File("model.dat"));
  EXPECT_TRUE(KxResolveShortcut(dir.KxFile("model.lnk"), target));
  EXPECT_EQ(ToUtf8(target), "C:\\data\\model.dat");
  EXPECT_EQ(ReadBytes(dir.File("model.lnk")), link);  // never rewritten

  // Failure must also clear the target, which still holds the last resolved path on entry. An
  // ordinary file counts as a failure because there is nothing to follow.
  for (const char* name : {"dangling", "model.dat", "cut.lnk", "none"}) {
    EXPECT_FALSE(KxResolveShortcut(dir.KxFile(name), target)) << name;
    EXPECT_TRUE(target.IsEmpty());
  }

  // The path has 17 characters and needs 18 elements with its terminator, so 8 is refused instead
  // of giving a shortened path.
  char16_t small[8];
  char16_t large[512];
  EXPECT_FALSE(KxResolveShortcut(~dir.KxFile("model.lnk"), small, 8));
  EXPECT_TRUE(KxResolveShortcut(~dir.KxFile("model.lnk"), large, 512));
  EXPECT_EQ(std::u16string(large), u"C:\\data\\model.dat");
}

}  // namespace
