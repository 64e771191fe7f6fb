// Universal files whose delimiters are written in another form than the usual one, read
// against the same file written plainly, and the lines a file cannot be read past,
// refused naming the dataset and the line.
#include "vdm/vdm_SDRCLib.h"

#include "KitTestSupport.h"
#include "LibFrameTestSupport.h"
#include "TempDir.h"
#include "UnvFixture.h"
#include "UnvTestSupport.h"

#include "vsy/vsy_Error.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kittest::ErrorRecorder;
using kittest::TempDir;
using kittest::UnvOpen;
using kittest::UnvResult;
using kittest::UnvWriter;

// Four nodes, a quadrilateral and a rod, and a temperature at every node: datasets 2411,
// 2412 and 2414, each opened and closed by "    -1".
std::string UnvFormsPlain()
{
  UnvWriter w;
  w.Nodes(
      {{1, 0, 0, 0, 0, 0, 0}, {2, 0, 0, 0, 1, 0, 0}, {3, 0, 0, 0, 1, 1, 0}, {4, 0, 0, 0, 0, 1, 0}});
  w.Elems({{10, 94, 1, 1, 1, {1, 2, 3, 4}, {}}, {11, 11, 1, 1, 1, {1, 3}, {1, 1, 1}}});
  UnvResult r;
  r.name = "Temperature";
  r.type[0] = 1;
  r.type[1] = 1;  // static
  r.type[2] = 1;  // one value
  r.type[3] = 5;  // temperature
  r.type[4] = 2;
  r.type[5] = 1;
  r.ints[2] = 1;
  r.records = {{1, {20.5f}}, {2, {21.5f}}, {3, {22.5f}}, {4, {23.5f}}};
  w.Result2414(r);
  return w.Bytes();
}

// The file with its delimiter number k (from 0) written as `form`.
std::string UnvFormsDelimiter(const std::string& file, int k, const std::string& form)
{
  size_t at = 0;
  for (int i = 0; i <= k; ++i) {
    at = file.find("    -1\n", i ? at + 1 : 0);
    if (at == std::string::npos) return "";
  }
  return file.substr(0, at) + form + file.substr(at + 6);
}

// What a caller reads of the file: its counts and every dataset, or the refusal.
std::string UnvFormsRead(const std::string& path)
{
  ErrorRecorder errors;
  UnvOpen u(path);
  const int code = vdm_DataFunError(u.df);
  if (code) return "refused " + std::to_string(code) + ": " + errors.Last().message;
  std::string names;
  for (int i = 0; i < kittest::LibCount(u.df); ++i) names += kittest::LibName(u.df, i) + "\n";
  return names + std::to_string(u.Count(SYS_NODE)) + " nodes " + std::to_string(u.Count(SYS_ELEM)) +
         " elements\n" + kittest::LibContents(u.df, false);
}

// A delimiter is a line of "-1" with any blanks: each form reads as the plain file, where
// it used to lose the dataset it opens or to read its closing line as a record.
TEST(SDRCLibForms, ADelimiterOfAnyBlanksReadsAsThePlainFile)
{
  const std::string plain = UnvFormsPlain();
  struct Row {
    const char* what;
    int delimiter;
    const char* form;
  } rows[] = {
      {"the first delimiter flush left", 0, "-1"},
      {"the first delimiter after three blanks", 0, "   -1"},
      {"the delimiter that closes the nodes, with blanks after it", 1, "-1    "},
      {"the delimiter that closes the elements after three blanks", 3, "   -1"},
      {"the delimiter that opens the temperatures flush left", 4, "-1"},
      {"the delimiter that opens the temperatures after a tab", 4, "\t-1"},
      {"the delimiter that closes the temperatures right-aligned in ten columns", 5, "        -1"},
  };
  TempDir dir;
  const std::string twin = UnvFormsRead(dir.Write("plain.unv", plain));
  ASSERT_NE(twin.find("TEMP.N:1:1\n4 nodes 2 elements\n"), std::string::npos)
      << twin.substr(0, 600);
  for (const Row& row : rows) {
    const std::string form = UnvFormsDelimiter(plain, row.delimiter, row.form);
    ASSERT_FALSE(form.empty()) << row.what;
    EXPECT_EQ(UnvFormsRead(dir.Write("plain.unv", form)), twin) << row.what;
  }
}

// A line the file cannot be read past is refused naming the dataset and the line: a blank
// line inside the nodes, a dataset number that is no number, and a file cut right after a
// dataset's delimiter or its number says where it ends.
TEST(SDRCLibForms, ALineThatCannotBeReadIsRefusedNamingTheDatasetAndLine)
{
  const std::string plain = UnvFormsPlain();
  const size_t temps = plain.find("  2414\n");
  ASSERT_NE(temps, std::string::npos);
  struct Row {
    const char* what;
    std::string file;
    std::string message;  // the file's name follows it when it ends in "= "
  } rows[] = {
      {"a dataset number that is no number",
       plain.substr(0, temps) + "  2A14\n" + plain.substr(temps + 7),
       "Read: no dataset number after a delimiter, line 21, text \"2A14\", filename= "},
      {"a long text for a dataset number, shown to its 40th character",
       plain.substr(0, temps) + "  2A14" + std::string(90, 'x') + "\n" + plain.substr(temps + 7),
       "Read: no dataset number after a delimiter, line 21, text \"2A14" + std::string(36, 'x') +
           "\", filename= "},
      {"a file cut right after a dataset's number", plain.substr(0, temps + 7),
       "Read: the file ends at byte " + std::to_string(temps + 7) + " inside dataset 2414"},
      {"a file cut right after the delimiter that opens a dataset", plain.substr(0, temps),
       "Read: the file ends at byte " + std::to_string(temps) +
           " after the delimiter that opens the dataset after dataset 2412, filename= "},
      {"a blank line inside the nodes",
       plain.substr(0, plain.find("         2")) + "\n" + plain.substr(plain.find("         2")),
       "Read: dataset 2411 cannot be read at line 5"},
  };
  TempDir dir;
  for (const Row& row : rows) {
    const std::string path = dir.Write("deck.unv", row.file);
    std::string message = row.message;
    if (message.size() > 1 && message.compare(message.size() - 2, 2, "= ") == 0) message += path;
    EXPECT_EQ(UnvFormsRead(path), "refused 12: " + message) << row.what;
  }
}

}  // namespace
