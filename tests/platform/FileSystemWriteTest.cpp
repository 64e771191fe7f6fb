// Atomic replacement of files: the permissions and owner a new or replaced file ends up
// with, and the process umask left alone while it happens.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>

#include "platform/FileSystem.h"

namespace {

class AtomicWrite : public ::testing::Test {
 protected:
  void SetUp() override
  {
    char templ[] = "/tmp/pxawXXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    m_dir = templ;
  }
  void TearDown() override { std::filesystem::remove_all(m_dir, m_ignored); }
  std::error_code m_ignored;
  std::string m_dir;
};

// The umask as the kernel reports it, read without changing it.
int ReadUmask()
{
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("Umask:", 0) == 0)
      return static_cast<int>(std::strtol(line.c_str() + 6, nullptr, 8));
  return -1;
}

struct stat StatOf(const std::string& path)
{
  struct stat st {};
  stat(path.c_str(), &st);
  return st;
}

TEST_F(AtomicWrite, NewFilesFollowTheUmaskReplacedOnesKeepModeAndOwner)
{
  const mode_t saved = umask(027);
  const bool written = platform::WriteFileAtomic(m_dir + "/new", "x");
  umask(saved);
  ASSERT_TRUE(written);
  EXPECT_EQ(StatOf(m_dir + "/new").st_mode & 07777, 0640u);

  const std::string f = m_dir + "/kept";
  ASSERT_TRUE(platform::WriteFileAtomic(f, "old"));
  ASSERT_EQ(chmod(f.c_str(), 0604), 0);
  const bool root = geteuid() == 0;
  if (root) ASSERT_EQ(chown(f.c_str(), 65534, 65534), 0);
  const struct stat before = StatOf(f);
  ASSERT_TRUE(platform::WriteFileAtomic(f, "new"));
  const struct stat after = StatOf(f);
  EXPECT_NE(after.st_ino, before.st_ino);  // replaced, not rewritten in place
  EXPECT_EQ(after.st_mode & 07777, 0604u);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_gid, before.st_gid);
  std::ifstream in(f);
  std::string content;
  std::getline(in, content);
  EXPECT_EQ(content, "new");
}

// Another thread must never see the umask changed by a write in progress (a watcher
// catches a momentary change only now and then, so this guards rather than proves).
TEST_F(AtomicWrite, LeavesTheUmaskAloneForOtherThreads)
{
  const int umaskNow = ReadUmask();
  ASSERT_GE(umaskNow, 0) << "no Umask line in /proc/self/status";
  std::atomic<bool> done{false};
  std::atomic<int> seenOther{-1};
  std::thread watcher([&] {
    while (!done.load()) {
      int m = ReadUmask();
      if (m != umaskNow) seenOther = m;
    }
  });
  bool allWritten = true;
  // New files: those are the ones whose permissions come from the umask.
  for (int i = 0; i < 100; ++i)
    allWritten = platform::WriteFileAtomic(m_dir + "/f" + std::to_string(i), "data") && allWritten;
  done = true;
  watcher.join();
  EXPECT_TRUE(allWritten);
  EXPECT_EQ(seenOther.load(), -1);
}

}  // namespace
