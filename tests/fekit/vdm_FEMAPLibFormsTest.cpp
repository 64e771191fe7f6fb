// Neutral files with blank lines inside their blocks and delimiters written in other forms
// than the usual one, read against the same file written plainly.
#include "vdm/vdm_FEMAPLib.h"

#include "KitTestSupport.h"
#include "LibFrameTestSupport.h"
#include "TempDir.h"
#include "common/FemapNeutralFixture.h"
#include "vdm/vdm_DataFun.h"
#include "vis/vis_Connect.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

using kittest::ErrorRecorder;
using kittest::TempDir;
using neufixture::NeuWriter;

// A header, three nodes and a triangle on them.
std::string NeuFormsPlain()
{
  NeuWriter w;
  w.Header("Forms", "8.2")
      .Nodes({{101, 0, 0, 0.0, 0.0, 0.0}, {102, 0, 0, 1.0, 0.0, 0.0}, {103, 0, 0, 0.5, 1.0, 0.0}})
      .Elements({{7, 3, 17, 2, {101, 102, 103}, {}, {}}});
  return w.Text();
}

// Every dataset's name, size, attribute values and data, or the refusal.
std::string NeuFormsRead(const std::string& path)
{
  vdm_FEMAPLib* lib = vdm_FEMAPLibBegin();
  vdm_DataFun* df = vdm_DataFunBegin();
  vdm_FEMAPLibDataFun(lib, df);
  ErrorRecorder errors;
  vdm_DataFunOpen(df, 0, path.c_str(), 37);
  std::string out;
  if (const int code = vdm_DataFunError(df)) {
    out = "refused " + std::to_string(code) + ": " + errors.Last().message;
  } else {
    int nodes = -1, elems = -1;
    vdm_DataFunGetNumEntities(df, SYS_NODE, &nodes);
    vdm_DataFunGetNumEntities(df, SYS_ELEM, &elems);
    out = std::to_string(nodes) + " nodes " + std::to_string(elems) + " elements\n" +
          kittest::LibContents(df, false);
    vdm_DataFunClose(df);
  }
  vdm_DataFunEnd(df);
  vdm_FEMAPLibEnd(lib);
  return out;
}

// Where line `line` of block `block` lies in the text (its first character and its end,
// the line end excluded): the n-th line of the block counted from its id line (0), -1 its
// opening delimiter and -2 its closing one.
std::pair<size_t, size_t> NeuFormsLine(const std::string& text, int block, int line)
{
  const size_t idAt = text.find("\n   " + std::to_string(block) + "\n");
  if (idAt == std::string::npos) return {std::string::npos, 0};
  size_t begin = idAt + 1;
  if (line == -1)
    begin = text.rfind("   -1\n", idAt);
  else if (line == -2)
    begin = text.find("\n   -1\n", idAt + 1) + 1;
  else
    for (int i = 0; i < line; ++i) begin = text.find('\n', begin) + 1;
  return {begin, text.find('\n', begin)};
}

// Blank lines inside a block are passed over and "-1" with any blanks is a delimiter:
// each form reads as the plain file, where a blank line made a node 0 at the origin or
// a delimiter flush left lost the block it framed.
TEST(FEMAPLibForms, BlankLinesAndDelimitersOfAnyBlanksReadAsThePlainFile)
{
  const std::string plain = NeuFormsPlain();
  struct Row {
    const char* what;
    int block, line;
    const char* blank;      // a line of blanks put before the line
    const char* delimiter;  // the delimiter line written instead (both of the block's)
  } rows[] = {
      {"a blank line right after the node block's id", 403, 1, "", nullptr},
      {"a blank line in the middle of the node block", 403, 2, "", nullptr},
      {"a blank line right before the node block's end", 403, -2, "", nullptr},
      {"a line of blanks among the element lines", 404, 3, "   ", nullptr},
      {"a blank line between a delimiter and the block id", 404, 0, "", nullptr},
      {"the node block framed flush left", 403, -1, nullptr, "-1"},
      {"the element block framed after a tab", 404, -1, nullptr, "\t-1"},
      {"the element block framed with blanks after", 404, -1, nullptr, "-1   "},
      {"the header framed flush left", 100, -1, nullptr, "-1"},
  };
  TempDir dir;
  const std::string twin = NeuFormsRead(dir.Write("plain.neu", plain));
  ASSERT_EQ(twin.rfind("3 nodes 1 elements\n", 0), 0u) << twin;
  for (const Row& row : rows) {
    std::string form = plain;
    if (row.blank) {
      const size_t at = NeuFormsLine(form, row.block, row.line).first;
      ASSERT_NE(at, std::string::npos) << row.what;
      form.insert(at, std::string(row.blank) + "\n");
    } else {
      // the closing delimiter first: the opening one stays where it was found
      for (const int which : {-2, -1}) {
        const auto line = NeuFormsLine(form, row.block, which);
        ASSERT_NE(line.first, std::string::npos) << row.what;
        form.replace(line.first, line.second - line.first, row.delimiter);
      }
    }
    EXPECT_EQ(NeuFormsRead(dir.Write("plain.neu", form)), twin) << row.what;
  }
}

}  // namespace
