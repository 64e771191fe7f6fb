// Atomic replacement of files: the permissions and owner a new or replaced file ends up
// with, the process umask left alone while it happens, and the sync before the rename.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "common/KillAtWriteSupport.h"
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

std::string ContentOf(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A write through a symbolic link rewrites the file it names, beside which the temporary
// goes, and keeps the link, relative links and chains of them included.
TEST_F(AtomicWrite, WritesThroughLinksAndKeepsThem)
{
  ASSERT_EQ(mkdir((m_dir + "/real").c_str(), 0755), 0);
  const std::string file = m_dir + "/real/data.txt";
  ASSERT_TRUE(platform::WriteFileAtomic(file, "old"));
  const std::string link = m_dir + "/link";
  const std::string chain = m_dir + "/chain";
  ASSERT_EQ(symlink("real/data.txt", link.c_str()), 0);
  ASSERT_EQ(symlink(link.c_str(), chain.c_str()), 0);
  std::string message;
  ASSERT_TRUE(platform::WriteFileAtomic(chain, "new", &message)) << message;
  struct stat st {};
  ASSERT_EQ(lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(lstat(chain.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(ContentOf(file), "new");
  // Nothing was left beside the link or the file.
  int entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(m_dir + "/real")) {
    (void)entry;
    entries++;
  }
  EXPECT_EQ(entries, 1);

  // A dangling link: the file it names is created, as an ordinary write would, and the
  // link then names it; a link into a missing folder and a loop of links are refused.
  const std::string dangling = m_dir + "/dangling";
  ASSERT_EQ(symlink("real/created.txt", dangling.c_str()), 0);
  ASSERT_TRUE(platform::WriteFileAtomic(dangling, "made", &message)) << message;
  ASSERT_EQ(lstat(dangling.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(ContentOf(m_dir + "/real/created.txt"), "made");
  const std::string nowhere = m_dir + "/nowhere";
  ASSERT_EQ(symlink("missing/x.txt", nowhere.c_str()), 0);
  message.clear();
  EXPECT_FALSE(platform::WriteFileAtomic(nowhere, "x", &message));
  EXPECT_NE(message.find(nowhere), std::string::npos) << message;
  const std::string loopA = m_dir + "/loopA", loopB = m_dir + "/loopB";
  ASSERT_EQ(symlink("loopB", loopA.c_str()), 0);
  ASSERT_EQ(symlink("loopA", loopB.c_str()), 0);
  message.clear();
  EXPECT_FALSE(platform::WriteFileAtomic(loopA, "x", &message));
  EXPECT_NE(message.find("loop"), std::string::npos) << message;
  ASSERT_EQ(lstat(loopA.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
}

// What exists and is not a regular file is refused with a message before anything is
// written, and left as it was: a named pipe (also reached through a link), a folder, and a
// device node made in the test's own folder where this user may make one.
TEST_F(AtomicWrite, RefusesTargetsThatAreNotRegularFiles)
{
  const std::string fifo = m_dir + "/pipe";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  const std::string toFifo = m_dir + "/to-pipe";
  ASSERT_EQ(symlink("pipe", toFifo.c_str()), 0);
  const std::string folder = m_dir + "/folder";
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  std::vector<std::pair<std::string, std::string>> cases = {
      {fifo, "named pipe"}, {toFifo, "named pipe"}, {folder, "folder"}};
  // The same numbers as the full device, but a node of this folder: replacing it on a
  // faulty write would cost nothing outside the test.
  const std::string device = m_dir + "/full";
  const bool haveDevice = mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0;
  if (haveDevice) cases.emplace_back(device, "character device");
  for (const auto& [target, kind] : cases) {
    SCOPED_TRACE(target);
    struct stat before {};
    ASSERT_EQ(lstat(target.c_str(), &before), 0);
    std::string message;
    EXPECT_FALSE(platform::WriteFileAtomic(target, "data", &message));
    EXPECT_NE(message.find(target), std::string::npos) << message;
    EXPECT_NE(message.find(kind), std::string::npos) << message;
    struct stat after {};
    ASSERT_EQ(lstat(target.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
  }
  // Nothing but the targets is in the folder: no temporary was left.
  size_t entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(m_dir)) {
    (void)entry;
    entries++;
  }
  EXPECT_EQ(entries, haveDevice ? 4u : 3u);
}

// What a failed write left goes only when it is a regular file: a link, a pipe and a folder
// written to stay.
TEST_F(AtomicWrite, RemovingWhatAFailedWriteLeftTouchesOnlyRegularFiles)
{
  const std::string file = m_dir + "/partial";
  ASSERT_TRUE(platform::WriteFileAtomic(file, "half"));
  const std::string link = m_dir + "/link";
  ASSERT_EQ(symlink("partial", link.c_str()), 0);
  const std::string fifo = m_dir + "/pipe";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  EXPECT_TRUE(platform::RemoveWrittenFile(link));
  EXPECT_TRUE(platform::RemoveWrittenFile(fifo));
  EXPECT_TRUE(platform::RemoveWrittenFile(m_dir));
  EXPECT_TRUE(platform::RemoveWrittenFile(m_dir + "/never"));
  struct stat st {};
  EXPECT_EQ(lstat(link.c_str(), &st), 0);
  EXPECT_EQ(lstat(fifo.c_str(), &st), 0);
  EXPECT_EQ(ContentOf(file), "half");
  EXPECT_TRUE(platform::RemoveWrittenFile(file));
  EXPECT_NE(lstat(file.c_str(), &st), 0);
}

}  // namespace

namespace {

// The program's ways to put a new file in the place of another, each onto an old file at
// path; the child ends with 1 when one says it failed.
struct SyncRow {
  const char* name;
  std::function<void(const std::string& path)> write;
};

}  // namespace

// Every way of the program's own to replace a file syncs the new file before the rename,
// not after it nor never: renamed first, a crash could leave an empty file where the old
// one stood. The writes, syncs and renames are traced in the order they come.
TEST_F(AtomicWrite, ANewFileIsSyncedBeforeItTakesItsPlace)
{
  const SyncRow rows[] = {
      {"a whole file written at once",
       [](const std::string& path) {
         if (!platform::WriteFileAtomic(path, "the new file\n")) _exit(1);
       }},
      {"a replacement written by descriptor",
       [](const std::string& path) {
         platform::ReplacementFile file;
         const std::string text = "the new file\n";
         if (!file.Begin(path) || write(file.Descriptor(), text.data(), text.size()) < 0 ||
             !file.Commit())
           _exit(1);
       }},
      {"a replacement of a locked file",
       [](const std::string& path) {
         platform::ReplacementFile file;
         const std::string text = "the new file\n";
         if (!file.Begin(path, true) || !file.CopyTarget() ||
             pwrite(file.Descriptor(), text.data(), text.size(), 0) < 0 || !file.Commit())
           _exit(1);
       }},
  };
  const std::string path = m_dir + "/f";
  for (const SyncRow& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_TRUE(platform::WriteFileAtomic(path, "the old file, a little longer\n"));
    const killtest::KilledRun run =
        killtest::RunKilledAt(0, killtest::KillAt::kEntry, [&] { row.write(path); });
    if (!run.traced) GTEST_SKIP() << "the test cannot trace a child process here";
    ASSERT_EQ(run.exitStatus, 0);
    EXPECT_EQ(killtest::SyncedBeforeRename(run.trace), "");
  }
}
