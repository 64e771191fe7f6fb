// The kit print stream: who writes where, and which streams a reset closes.
#include "vsy/vsy_PrintFile.h"

#include "vis/vis_Group.h"
#include "vsy/vsy_Error.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

std::string ReadAll(FILE* f)
{
  std::fflush(f);
  std::rewind(f);
  std::string out;
  int c;
  while ((c = std::fgetc(f)) != EOF) out.push_back(char(c));
  return out;
}

std::string ReadPath(const std::string& path)
{
  FILE* f = std::fopen(path.c_str(), "r");
  if (!f) return "<unreadable>";
  std::string out = ReadAll(f);
  std::fclose(f);
  return out;
}

// What reaches file descriptor 1 while fn runs, the standard output stream
// included.
template <typename Fn>
std::string StdoutOf(Fn fn)
{
  std::fflush(stdout);
  FILE* sink = std::tmpfile();
  const int saved = dup(1);
  dup2(fileno(sink), 1);
  fn();
  std::fflush(stdout);
  dup2(saved, 1);
  close(saved);
  std::string out = ReadAll(sink);
  std::fclose(sink);
  return out;
}

// A small group whose listing names it, so that a listing can be found.
struct ListedGroup {
  vis_Group* p = vis_GroupBegin();
  ListedGroup()
  {
    vis_GroupDef(p, 3, 1, 0);
    vis_GroupSetIndex(p, 2, 1);
    vis_GroupSetName(p, "listed");
  }
  ListedGroup(const ListedGroup&) = delete;
  ListedGroup& operator=(const ListedGroup&) = delete;
  ~ListedGroup() { vis_GroupEnd(p); }
};

const char kOverflow[] =
    "\nf: ierr= 9\nSYS_ERROR_OVERFLOW    A data structure overflow has occurred\n";

TEST(PrintStream, StartsOnStandardOutputWhereTheDefaultHandlerWrites)
{
  EXPECT_EQ(vsy_GetPrintFile(), stdout);
  EXPECT_EQ(StdoutOf([] { vsy_ErrorReport("f", 9, ""); }), kOverflow);
  // A reset while on standard output closes nothing and stays there.
  const std::string out = StdoutOf([] {
    vsy_OpenPrintFile(nullptr);
    std::fputs("still here\n", vsy_GetPrintFile());
  });
  EXPECT_EQ(out, "still here\n");
  EXPECT_EQ(vsy_GetPrintFile(), stdout);
}

TEST(PrintStream, OpenedFileTakesListingsUntilAResetClosesIt)
{
  ListedGroup g;
  const std::string path = ::testing::TempDir() + "kit_print_stream_open.txt";
  std::string listing;
  const std::string out = StdoutOf([&] {
    vsy_OpenPrintFile(path.c_str());
    ASSERT_NE(vsy_GetPrintFile(), stdout);
    vis_GroupPrint(g.p);
    // An unopenable path leaves the opened file current.
    vsy_OpenPrintFile("/nonexistent-dir/for/sure/out.txt");
    vsy_ErrorReport("f", 9, "");
    vsy_OpenPrintFile(nullptr);
    EXPECT_EQ(vsy_GetPrintFile(), stdout);
    listing = ReadPath(path);
    vis_GroupPrint(g.p);
  });
  EXPECT_NE(listing.find(" name     = listed\n"), std::string::npos) << listing;
  // Closed, so read back whole: the listing and the report after it.
  EXPECT_EQ(listing.size() - listing.rfind(kOverflow), sizeof kOverflow - 1) << listing;
  EXPECT_EQ(listing.substr(0, listing.find(kOverflow)), out);
  std::remove(path.c_str());
}

TEST(PrintStream, ResetLeavesStreamsHandedInByTheCallerOpen)
{
  FILE* mine = std::tmpfile();
  ASSERT_NE(mine, nullptr);
  vsy_SetPrintFile(mine);
  vsy_ErrorReport("k", 0, "");
  vsy_OpenPrintFile(nullptr);
  EXPECT_EQ(vsy_GetPrintFile(), stdout);
  // Still the caller's: it writes on and closes it once, without error.
  EXPECT_GE(std::fputs("after\n", mine), 0);
  EXPECT_EQ(ReadAll(mine), "\nk: ierr= 0\nafter\n");
  EXPECT_EQ(std::fclose(mine), 0);

  vsy_SetPrintFile(stderr);
  EXPECT_EQ(vsy_GetPrintFile(), stderr);
  vsy_OpenPrintFile(nullptr);
  EXPECT_EQ(vsy_GetPrintFile(), stdout);
  EXPECT_NE(fcntl(fileno(stderr), F_GETFD), -1);
  EXPECT_GE(std::fputs("", stderr), 0);
  EXPECT_EQ(std::ferror(stderr), 0);
}

TEST(PrintStream, SetWithNullAfterAnOpenSwitchesWithoutClosing)
{
  const std::string path = ::testing::TempDir() + "kit_print_stream_set.txt";
  vsy_OpenPrintFile(path.c_str());
  FILE* opened = vsy_GetPrintFile();
  ASSERT_NE(opened, stdout);
  vsy_SetPrintFile(nullptr);
  EXPECT_EQ(vsy_GetPrintFile(), stdout);
  EXPECT_GE(std::fputs("open still\n", opened), 0);
  // A reset on standard output closes nothing; the file stays the kit's own,
  // so made current again a reset closes it.
  vsy_OpenPrintFile(nullptr);
  EXPECT_GE(std::fputs("and again\n", opened), 0);
  vsy_SetPrintFile(opened);
  vsy_OpenPrintFile(nullptr);
  EXPECT_EQ(vsy_GetPrintFile(), stdout);
  EXPECT_EQ(ReadPath(path), "open still\nand again\n");
  std::remove(path.c_str());
}

TEST(PrintStream, UnopenablePathKeepsTheCallersStream)
{
  FILE* mine = std::tmpfile();
  ASSERT_NE(mine, nullptr);
  vsy_SetPrintFile(mine);
  vsy_OpenPrintFile("/nonexistent-dir/for/sure/out.txt");
  EXPECT_EQ(vsy_GetPrintFile(), mine);
  vsy_SetPrintFile(nullptr);
  EXPECT_EQ(vsy_GetPrintFile(), stdout);
  EXPECT_GE(std::fputs("still open", mine), 0);
  EXPECT_EQ(std::fclose(mine), 0);
}

}  // namespace
