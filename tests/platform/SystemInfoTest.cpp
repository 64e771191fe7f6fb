/*
 * Tests how a shared library is looked up by file name along the search path. A scope object
 * points LD_LIBRARY_PATH at two fresh folders, and the test adds files to them step by step,
 * checking after each step which folder wins. The destructor restores the variable and deletes the
 * folders.
 */
#include "platform/SystemInfo.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

namespace {

// Two folders leading LD_LIBRARY_PATH for the scope.
class LibraryFolders {
 public:
  LibraryFolders()
  {
    char pattern[] = "/tmp/pxlibXXXXXX";
    m_root = mkdtemp(pattern) ? pattern : "";
    std::filesystem::create_directories(First());
    std::filesystem::create_directories(Second());
    const char* before = std::getenv("LD_LIBRARY_PATH");
    m_had = before != nullptr;
    if (before) m_before = before;
    // The variable holds just these two folders while the object lives, First() ahead of Second().
    setenv("LD_LIBRARY_PATH", (First() + ":" + Second()).c_str(), 1);
  }
  ~LibraryFolders()
  {
    if (m_had)
      setenv("LD_LIBRARY_PATH", m_before.c_str(), 1);
    else
      unsetenv("LD_LIBRARY_PATH");
    std::error_code ignored;
    std::filesystem::remove_all(m_root, ignored);
  }
  std::string First() const { return m_root + "/one"; }
  std::string Second() const { return m_root + "/two"; }
  // Creates an empty file, so a lookup that succeeds has gone by the name and not by loadable
  // contents.
  static void Touch(const std::string& path)
  {
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) std::fclose(f);
  }

 private:
  std::string m_root, m_before;
  bool m_had = false;
};

TEST(FindSharedLibrary, TheFirstFolderOfTheSearchThatHoldsTheFileWins)
{
  LibraryFolders folders;
  std::string found;
  EXPECT_FALSE(platform::FindSharedLibrary("libpxnone.so", &found));
  // The later folder is filled first: the lookup must pass over the folder without the file.
  LibraryFolders::Touch(folders.Second() + "/libpxtest.so");
  ASSERT_TRUE(platform::FindSharedLibrary("libpxtest.so", &found));
  EXPECT_EQ(folders.Second() + "/libpxtest.so", found);
  LibraryFolders::Touch(folders.First() + "/libpxtest.so");
  // The path result is optional; null asks only whether the library exists.
  ASSERT_TRUE(platform::FindSharedLibrary("libpxtest.so", nullptr));
  ASSERT_TRUE(platform::FindSharedLibrary("libpxtest.so", &found));
  // The same name now resolves to the earlier folder, so an answer remembered from the lookup
  // before would fail here.
  EXPECT_EQ(folders.First() + "/libpxtest.so", found);
  // A folder of the name is no library; a name with a folder or an empty one is refused.
  std::filesystem::create_directories(folders.First() + "/libpxfolder.so");
  EXPECT_FALSE(platform::FindSharedLibrary("libpxfolder.so", &found));
  EXPECT_FALSE(platform::FindSharedLibrary("one/libpxtest.so", &found));
  EXPECT_FALSE(platform::FindSharedLibrary("", &found));
  // The system's own folders are searched too.
  EXPECT_TRUE(platform::FindSharedLibrary("libc.so.6", &found)) << found;
}

}  // namespace
