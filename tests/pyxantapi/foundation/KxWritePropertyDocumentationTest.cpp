// The HTML page of the property vocabulary: its structure, one section per class and
// one row per property, and its failures.
#include "KxWritePropertyDocumentation.h"

#include "KxString.h"
#include "common/OwnDeviceNode.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> ReadLines(const char* path)
{
  std::ifstream in(path);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

// The text between a prefix and a suffix, or "" when the line is not of that form.
std::string Between(const std::string& line, const std::string& prefix, const std::string& suffix)
{
  if (line.size() < prefix.size() + suffix.size() || line.compare(0, prefix.size(), prefix) != 0 ||
      line.compare(line.size() - suffix.size(), suffix.size(), suffix) != 0)
    return "";
  return line.substr(prefix.size(), line.size() - prefix.size() - suffix.size());
}

size_t IndexOf(const std::vector<std::string>& lines, const std::string& line, size_t from = 0)
{
  for (size_t i = from; i < lines.size(); ++i)
    if (lines[i] == line) return i;
  return std::string::npos;
}

}  // namespace

TEST(KxWritePropertyDocumentation, OneSectionPerClassAndOneRowPerProperty)
{
  const char* path = "PropertyDocumentation.html";
  ASSERT_TRUE(KxWritePropertyDocumentation(KxString(path)));
  const std::vector<std::string> lines = ReadLines(path);
  ASSERT_GT(lines.size(), 40u);
  EXPECT_EQ("<HTML>", lines[0]);
  EXPECT_EQ("<TITLE>Pyxant API Property Documentation</TITLE>", lines[2]);
  EXPECT_EQ("  <style type=\"text/css\">", lines[3]);
  EXPECT_EQ("  <br>", lines[35]);
  EXPECT_EQ("<BODY>", lines[37]);
  EXPECT_EQ("", lines[38]);  // the body line carries a line end of its own
  EXPECT_EQ("</HTML>", lines.back());
  EXPECT_EQ("</BODY>", lines[lines.size() - 2]);

  std::vector<std::string> indexOrder, sectionOrder;
  std::vector<int> rowsPerSection;
  int rows = 0;
  for (const std::string& line : lines) {
    const std::string index =
        Between(line, "      <td class=\"indexkey\"><a class=\"el\" href=\"#", "</a></td>");
    const std::string section = Between(line, "  <h1><a name=\"", "</h1>");
    if (!index.empty()) {
      const std::string name = index.substr(0, index.find('"'));
      EXPECT_EQ(name + "\">" + name, index);
      indexOrder.push_back(name);
    } else if (!section.empty()) {
      const std::string name = section.substr(0, section.find('"'));
      EXPECT_EQ(name + "\">Class: " + name, section);
      sectionOrder.push_back(name);
      rowsPerSection.push_back(0);
    } else if (line == "  <tr>") {
      ASSERT_FALSE(rowsPerSection.empty());
      ++rowsPerSection.back();
      ++rows;
    }
  }
  ASSERT_EQ(28u, indexOrder.size());
  EXPECT_EQ(indexOrder, sectionOrder);
  EXPECT_EQ("KX_CT_VIEW_SETTINGS", indexOrder[0]);
  EXPECT_EQ("KX_CT_BACKGROUND", indexOrder[1]);
  EXPECT_EQ("KX_CT_NAVIGATION_CUBE", indexOrder[2]);
  EXPECT_EQ("KX_CT_EMBEDDED_2D_PLOT_CURVE", indexOrder[27]);
  EXPECT_EQ(611, rows);
  EXPECT_EQ(107, rowsPerSection[0]);
  EXPECT_EQ(1, rowsPerSection[13]);  // KX_CT_SET_ATTRIBUTES
  EXPECT_EQ("KX_CT_SET_ATTRIBUTES", sectionOrder[13]);

  // The first property row, with its empty default cell.
  const size_t first = IndexOf(lines, "  <tr>");
  ASSERT_NE(std::string::npos, first);
  EXPECT_EQ("    <td class=\"indexvalue\"><code>KX_PS_VS_VIEW_TITLE</code></td>", lines[first + 1]);
  EXPECT_EQ("    <td class=\"indexvalue\"><code>String</code></td>", lines[first + 2]);
  EXPECT_EQ("    <td class=\"indexvalue\"><code></code></td>", lines[first + 3]);

  // The view-text rows stand in the view-text section, colour with alpha printed "Color".
  const size_t viewText =
      IndexOf(lines, "  <h1><a name=\"KX_CT_VIEW_TEXT\">Class: KX_CT_VIEW_TEXT</h1>");
  const size_t annotation =
      IndexOf(lines, "  <h1><a name=\"KX_CT_ANNOTATION\">Class: KX_CT_ANNOTATION</h1>");
  const size_t background =
      IndexOf(lines, "    <td class=\"indexvalue\"><code>KX_PT_KX_BACKGROUND_COLOR</code></td>");
  EXPECT_LT(viewText, background);
  EXPECT_LT(background, annotation);
  EXPECT_EQ("    <td class=\"indexvalue\"><code>Color</code></td>", lines[background + 1]);
  EXPECT_EQ("    <td class=\"indexvalue\"><code><1,0,1,1></code></td>", lines[background + 2]);

  EXPECT_NE(
      std::string::npos,
      IndexOf(lines, "    0: View ID<br>1: Frame Index\t(Index in Animation Control Object)"));
  // "File updated: yyyy-mm-dd hh:mm:ss", every field but the year with two digits.
  const std::string stamp = Between(lines[lines.size() - 4], "<hr><p>File updated: ", "<br>");
  ASSERT_EQ(19u, stamp.size()) << lines[lines.size() - 4];
  for (size_t i = 0; i < stamp.size(); ++i) {
    const char expected = i == 4 || i == 7 ? '-' : i == 10 ? ' ' : i == 13 || i == 16 ? ':' : '#';
    if (expected == '#') {
      EXPECT_TRUE(stamp[i] >= '0' && stamp[i] <= '9') << stamp;
    } else {
      EXPECT_EQ(expected, stamp[i]) << stamp;
    }
  }
  std::remove(path);
}

TEST(KxWritePropertyDocumentation, DefaultNameAndFailures)
{
  // A blank name writes the default file in the current folder, never a drive path.
  std::remove("PyxantAPIProperties.html");
  ASSERT_TRUE(KxWritePropertyDocumentation(KxString("  ")));
  std::ifstream written("PyxantAPIProperties.html");
  EXPECT_TRUE(written.good());
  written.close();
  std::remove("PyxantAPIProperties.html");

  EXPECT_FALSE(KxWritePropertyDocumentation(KxString("no-such-folder/page.html")));
  // A page that cannot reach the disk is not reported as written.
  const std::string folder = platform::PrivateTempDir();
  const std::string device =
      folder.empty() ? std::string() : devicetest::MakeFullDevice(folder + "full-device");
  if (!device.empty()) {
    EXPECT_FALSE(KxWritePropertyDocumentation(KxString(device.c_str())));
    std::remove(device.c_str());
  }
}

// The page replaces the file at its name keeping the file's mode (and, as root, its owner);
// a name it cannot write, or where a pipe stands, is refused naming the file and why, and
// what stood there stays.
TEST(KxWritePropertyDocumentation, AReplacedPageKeepsTheFileAndARefusalSaysWhy)
{
  const std::string folder = platform::PrivateTempDir();
  ASSERT_FALSE(folder.empty());
  const std::string page = folder + "page.html", pipe = folder + "pipe.html";
  std::ofstream(page) << "previous";
  ASSERT_EQ(chmod(page.c_str(), 0640), 0);
  const bool root = geteuid() == 0;
  if (root) ASSERT_EQ(chown(page.c_str(), 1234, 5678), 0);
  KxString cause;
  ASSERT_TRUE(KxWritePropertyDocumentation(KxString(page.c_str()), &cause));
  struct stat st {};
  ASSERT_EQ(stat(page.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  if (root) EXPECT_EQ(st.st_uid, 1234u);
  EXPECT_GT(ReadLines(page.c_str()).size(), 40u);

  ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
  EXPECT_FALSE(KxWritePropertyDocumentation(KxString(pipe.c_str()), &cause));
  const std::string said = platform::Utf16ToUtf8(~cause, platform::Utf16Length(~cause));
  EXPECT_NE(said.find(pipe), std::string::npos) << said;
  EXPECT_NE(said.find("a named pipe"), std::string::npos) << said;
  ASSERT_EQ(lstat(pipe.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_FALSE(
      KxWritePropertyDocumentation(KxString((folder + "missing/page.html").c_str()), &cause));
  EXPECT_FALSE(cause.IsBlank());
  std::remove(page.c_str());
  std::remove(pipe.c_str());
}
