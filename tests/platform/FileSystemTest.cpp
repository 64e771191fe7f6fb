/*
 * Checks wildcard matching, folder listing, file status, atomic writes, whole-file reads, path
 * helpers and the millisecond clock against the real system they run on. The matcher is first held
 * to a table, then timed on hard patterns, then compared with a simple reference on random input.
 * Tests that need files run in a fixture that makes a new folder for each test, which is why they
 * can count directory entries exactly.
 */
#include "platform/FileSystem.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <system_error>
#include <vector>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/Clock.h"

namespace {

TEST(Wildcard, MatchesLikeTheFileSystem)
{
  // The loop below leaves out the matcher's third argument, so these rows also fix its default:
  // case is ignored. A '?' needs exactly one character, a '*' may take none, and "*.*" needs a
  // real dot.
  struct {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {{"*", "anything", true},
               {"*", "", true},
               {"*.kxf", "model.KXF", true},
               {"*.kxf", "model.kxfx", false},
               {"m?del.*", "model.x", true},
               {"m?del.*", "mdel.x", false},
               {"a*b*c", "aXXbYYc", true},
               {"a*b*c", "aXXbYY", false},
               {"*.*", "noext", false},
               {"", "", true},
               {"", "x", false},
               {"**a", "bba", true}};
  for (const auto& c : cases)
    EXPECT_EQ(platform::WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
  EXPECT_FALSE(platform::WildcardMatch("*.kxf", "a.KXF", false));
}

// Plain dynamic programming over pattern and name positions: the answer
// every wildcard matcher here must give.
bool ReferenceMatch(const std::string& p, const std::string& n, bool ci)
{
  // Folds only the ASCII capitals, so the result does not depend on the locale.
  auto fold = [ci](char c) { return ci && c >= 'A' && c <= 'Z' ? char(c + 32) : c; };
  // ok[i][j] says whether the pattern from i on matches the name from j on. The extra row and
  // column stand for the empty rests.
  std::vector<std::vector<char>> ok(p.size() + 1, std::vector<char>(n.size() + 1, 0));
  // Two empty rests match. The other cells of this last row stay 0, because name characters left
  // over after the pattern ends are a mismatch.
  ok[p.size()][n.size()] = 1;
  // Filled from the end, since a cell reads the row below it and, for a star, the cell to its
  // right. For "a*" and "a": ok[2][1] gives ok[1][1], where the star takes nothing, and that gives
  // ok[0][0].
  for (size_t i = p.size(); i-- > 0;)
    for (size_t j = n.size() + 1; j-- > 0;) {
      // A star either takes nothing and the pattern moves on, or takes one character and stays in
      // force.
      if (p[i] == '*')
        ok[i][j] = ok[i + 1][j] || (j < n.size() && ok[i][j + 1]);
      else
        ok[i][j] = j < n.size() && (p[i] == '?' || fold(p[i]) == fold(n[j])) && ok[i + 1][j + 1];
    }
  return ok[0][0] != 0;
}

// Stars that could each take any run must not multiply the work: patterns
// and names far longer than any file name still answer at once.
TEST(Wildcard, ManyStarsMatchInPolynomialTime)
{
  auto start = std::chrono::steady_clock::now();
  std::string pattern;
  // Twelve stars over sixty equal letters can be placed in more than a trillion ways, and a
  // matcher that backtracks through them all would hang here, because the missing 'b' shows only
  // at the end.
  for (int k = 0; k < 12; ++k) pattern += "*a";
  EXPECT_FALSE(platform::WildcardMatch(pattern + "*b", std::string(60, 'a')));
  EXPECT_TRUE(platform::WildcardMatch(pattern + "*b", std::string(60, 'a') + "B"));
  std::string big;
  for (int k = 0; k < 500; ++k) big += "*a?";
  EXPECT_FALSE(platform::WildcardMatch(big + "b", std::string(5000, 'a')));
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(seconds, 1.0);

  // The fixed seed makes a failure repeatable. Short strings over few letters let matches, and
  // pairs that differ only in case, come up often.
  std::mt19937 rng(3);
  for (int round = 0; round < 20000; ++round) {
    std::string p, n;
    int lp = static_cast<int>(rng() % 9), ln = static_cast<int>(rng() % 10);
    for (int k = 0; k < lp; ++k) p += "aAb*?"[rng() % 5];
    for (int k = 0; k < ln; ++k) n += "aAb"[rng() % 3];
    bool ci = rng() % 2 != 0;
    ASSERT_EQ(platform::WildcardMatch(p, n, ci), ReferenceMatch(p, n, ci))
        << p << " ~ " << n << " " << ci;
  }
}

class TempFolder : public ::testing::Test {
 protected:
  void SetUp() override
  {
    // An array rather than a pointer to a literal, because mkdtemp writes the chosen name over the
    // six X's.
    char templ[] = "/tmp/pxfsXXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    m_dir = templ;
  }
  // With an error_code argument remove_all reports failure there instead of throwing out of the
  // teardown.
  void TearDown() override { std::filesystem::remove_all(m_dir, m_ignored); }
  std::error_code m_ignored;
  std::string m_dir;
};

TEST_F(TempFolder, ListsMatchingEntriesWithDots)
{
  // Each temporary stream closes at the end of its statement, so the sizes are final before the
  // folder is listed.
  std::ofstream(m_dir + "/a.kxf") << "x";
  std::ofstream(m_dir + "/B.KXF") << "yy";
  std::ofstream(m_dir + "/c.txt") << "z";
  ASSERT_TRUE(platform::MakeDirectory(m_dir + "/sub"));
  std::vector<platform::DirEntry> all, kxf;
  ASSERT_TRUE(platform::ListDirectory(m_dir, "*", all));
  EXPECT_EQ(all.size(), 6u);  // ".", "..", three files, one folder
  ASSERT_TRUE(platform::ListDirectory(m_dir, "*.kxf", kxf));
  ASSERT_EQ(kxf.size(), 2u);
  // The order of entries is not relied on: the size is checked by name.
  for (const auto& e : kxf) EXPECT_EQ(e.size, e.name == "a.kxf" ? 1u : 2u);
  std::vector<platform::DirEntry> none;
  EXPECT_FALSE(platform::ListDirectory(m_dir + "/missing", "*", none));
}

TEST_F(TempFolder, StatusAccessAndAtomicWrite)
{
  std::string f = m_dir + "/data.bin";
  platform::FileStatus st;
  EXPECT_FALSE(platform::GetFileStatus(f, st));
  EXPECT_FALSE(platform::CheckAccess(f, 0));
  ASSERT_TRUE(platform::WriteFileAtomic(f, "hello"));
  ASSERT_TRUE(platform::GetFileStatus(f, st));
  EXPECT_EQ(st.size, 5u);
  EXPECT_FALSE(st.isDir);
  for (int mode : {0, 2, 4, 6}) EXPECT_TRUE(platform::CheckAccess(f, mode)) << mode;
  ASSERT_TRUE(platform::WriteFileAtomic(f, "replaced"));
  std::ifstream in(f);
  std::string content;
  std::getline(in, content);
  EXPECT_EQ(content, "replaced");
  // A failed write (folder does not exist) reports failure and leaves nothing behind.
  EXPECT_FALSE(platform::WriteFileAtomic(m_dir + "/nofolder/x", "data"));
  std::vector<platform::DirEntry> all;
  platform::ListDirectory(m_dir, "*", all);
  // ".", ".." and data.bin: neither the two successful writes nor the failed one left a temporary
  // file.
  EXPECT_EQ(all.size(), 3u);
}

TEST_F(TempFolder, ReadWholeFileGivesEveryByte)
{
  // Sizes around the old piece size and a file with every byte value, NULs included.
  std::mt19937 rng(7);
  for (size_t size :
       {size_t(0), size_t(1), size_t(65535), size_t(65536), size_t(65537), size_t(1000003)}) {
    std::string bytes(size, '\0');
    for (char& c : bytes) c = char(rng());
    const std::string f = m_dir + "/whole" + std::to_string(size);
    std::ofstream(f, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    // Starts non-empty so that a read that appends, or that leaves the string alone for an empty
    // file, is caught.
    std::string read = "left over";
    ASSERT_TRUE(platform::ReadWholeFile(f, read)) << size;
    EXPECT_EQ(read.size(), size);
    // Compared inside EXPECT_TRUE so that a mismatch does not print up to a million raw bytes.
    EXPECT_TRUE(read == bytes) << size;
  }
  // A kernel file reports size 0 and still has content; a folder and a missing file fail
  // and leave nothing behind.
  std::string status;
  ASSERT_TRUE(platform::ReadWholeFile("/proc/self/status", status));
  EXPECT_NE(status.find("Pid:"), std::string::npos);
  std::string none = "x";
  EXPECT_FALSE(platform::ReadWholeFile(m_dir, none));
  EXPECT_TRUE(none.empty());
  none = "x";
  EXPECT_FALSE(platform::ReadWholeFile(m_dir + "/missing", none));
  EXPECT_TRUE(none.empty());
}

TEST(Paths, AbsoluteCurrentTempAndExecutable)
{
  std::string cwd = platform::CurrentDir();
  ASSERT_FALSE(cwd.empty());
  EXPECT_EQ(platform::AbsolutePath("a/../b/./c"), cwd + "/b/c");
  EXPECT_EQ(platform::AbsolutePath("/x/y/../z/"), "/x/z");
  EXPECT_EQ(platform::TempDir().back(), '/');
  std::string exe = platform::ExecutablePath();
  // Ties the test to its binary: the executable's path must contain this name.
  EXPECT_NE(exe.find("platform_tests"), std::string::npos) << exe;
  std::string tmp = platform::MakeTempFile("", "pyx");
  ASSERT_FALSE(tmp.empty());
  EXPECT_NE(tmp.find("/pyx"), std::string::npos);
  // No fixture cleans up here, so the test removes its own temporary file.
  EXPECT_TRUE(platform::RemoveFile(tmp));
}

TEST(Clock, WrapArithmetic)
{
  struct {
    // The counter wraps at 32 bits: from 0xFFFFFFF0 it is 16 steps to zero and 16 more to 0x10, so
    // the span is 0x20.
    uint32_t from, to, span;
  } cases[] = {{0, 10, 10}, {0xFFFFFFF0u, 0x10u, 0x20u}, {0xFFFFFFFFu, 0, 1}, {5, 5, 0}};
  for (const auto& c : cases) EXPECT_EQ(platform::ElapsedMs(c.from, c.to), c.span);
  uint32_t a = platform::MonotonicMs();
  platform::SleepMs(20);
  uint32_t b = platform::MonotonicMs();
  // One millisecond of slack below the 20 asked for. The upper bound is loose because a busy
  // machine may wake the thread late.
  EXPECT_GE(platform::ElapsedMs(a, b), 19u);
  EXPECT_LT(platform::ElapsedMs(a, b), 5000u);
  auto t = platform::LocalTime();
  // A year counted from 1900 or a month counted from 0, as in struct tm, would not pass these
  // ranges.
  EXPECT_GE(t.year, 2024);
  EXPECT_TRUE(t.month >= 1 && t.month <= 12);
  EXPECT_TRUE(t.millisecond >= 0 && t.millisecond < 1000);
}

}  // namespace
