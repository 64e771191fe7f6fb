// Text decks and files in the forms their formats allow, through "-c": a universal or
// neutral file framed by delimiters of other blanks opens; a deck that cannot be read as
// written stops the run at "database add" with its line, not later at the display; a
// file of a format nothing here reads is named as what it is.
#include <gtest/gtest.h>

#include <string>

#include "../AppRunSupport.h"
#include "../AppKxFFixture.h"
#include "MqUnshownFormats.h"
#include "common/FemapNeutralFixture.h"
#include "fekit/UnvFixture.h"

namespace {

using apptest::ScratchFolder;

// The run's words with the folder's path left out.
std::string TextFormsSaid(const ScratchFolder& folder, const apptest::Outcome& run)
{
  std::string said = run.out + run.err;
  const std::string path = folder.File("");
  for (size_t at = said.find(path); at != std::string::npos; at = said.find(path))
    said.erase(at, path.size());
  return said;
}

std::string TextFormsUnv()
{
  kittest::UnvWriter w;
  w.Nodes(
      {{1, 0, 0, 0, 0, 0, 0}, {2, 0, 0, 0, 1, 0, 0}, {3, 0, 0, 0, 1, 1, 0}, {4, 0, 0, 0, 0, 1, 0}});
  w.Elems({{10, 94, 1, 1, 1, {1, 2, 3, 4}, {}}});
  // every delimiter flush left
  std::string text = w.Bytes();
  for (size_t at; (at = text.find("    -1\n")) != std::string::npos;) text.replace(at, 6, "-1");
  return text;
}

std::string TextFormsNeutral()
{
  neufixture::NeuWriter w;
  w.Header("Forms", "8.2")
      .Nodes({{101, 0, 0, 0.0, 0.0, 0.0}, {102, 0, 0, 1.0, 0.0, 0.0}, {103, 0, 0, 0.5, 1.0, 0.0}})
      .Elements({{7, 3, 17, 2, {101, 102, 103}, {}, {}}});
  std::string text = w.Text();
  for (size_t at; (at = text.find("   -1\n")) != std::string::npos;) text.replace(at, 5, "-1");
  // and a blank line after the node block's id
  const size_t nodes = text.find("\n   403\n");
  return nodes == std::string::npos ? "" : text.insert(nodes + 8, "\n");
}

// The lines (upper case, blanks removed) that name a deck as an LS-DYNA keyword deck: a
// keyword of words joined by underscores, never the records of an ASCII results file run on
// in one line, nor another deck's keyword with its parameters.
TEST(TextFormsRun, OnlyKeywordsOfJoinedWordsNameAnLsDynaDeck)
{
  const struct {
    const char* line;
    bool dyna;
  } cases[] = {
      {"*KEYWORD", true},
      {"*ELEMENT_SHELL", true},
      {"*SECTION_SHELL_TITLE\r", true},
      {"*NODE", false},
      {"*ELEMENT,TYPE=C3D8", false},
      {"*ELSET,ELSET=A_B", false},
      {"**ELEMENT_SHELL", false},
      {"*I15I41931A4I13I14*I18I41940I11AASSEMBLYA_TEST", false},
      {"*AB_CD*EF", false},
  };
  for (const auto& c : cases) EXPECT_EQ(MqIsDynaKeywordLine(c.line), c.dyna) << c.line;
}

TEST(TextFormsRun, FilesInOtherFormsOpenOrAreRefusedAtTheOpenWithTheirLine)
{
  const std::string quad = "*NODE\n1, 0, 0, 0\n2, 1, 0, 0\n3, 1, 1, 0\n4, 0, 1, 0\n";
  const struct {
    const char* name;
    std::string text;
    int status;
    std::string said;
  } cases[] = {
      {"flush.unv", TextFormsUnv(), 0, "Database \"flush.unv\" added"},
      {"flush.neu", TextFormsNeutral(), 0, "Database \"flush.neu\" added"},
      {"three.unv", "   " + TextFormsUnv(), 0, "Database \"three.unv\" added"},
      {"short.inp", quad + "*ELEMENT, TYPE=S4\n1, 1, 2, 3\n", 1,
       "Cannot open short.inp: Element with too few nodes, element= 1, type= S4, nodes= 3 of 4, "
       "line= 7"},
      {"cut.inp", quad + "*ELEMENT, TYPE=S4\n1, 1, 2,\n", 1,
       "Cannot open cut.inp: The file ends inside an element whose nodes go on past its last "
       "line, element= 1, nodes= 2 of 4, line= 7"},
      {"include.inp", quad + "*INCLUDE, INPUT=gone.inp\n*ELEMENT, TYPE=S4\n1, 1, 2, 3, 4\n", 1,
       "Cannot open include.inp: Include file cannot be opened, include= gone.inp, looked for= "
       "gone.inp, line= 6"},
      {"number.unv",
       [] {
         std::string t = TextFormsUnv();
         return t.replace(t.find("  2412\n"), 6, "  2A12");
       }(),
       1,
       "Cannot open number.unv: Read: no dataset number after a delimiter, line 13, text "
       "\"2A12\""},
      {"deck.k",
       "$ LS-DYNA input deck\n*KEYWORD\n*NODE\n       1             0.0             0.0"
       "             0.0\n*ELEMENT_SHELL\n       1       1       1       1       1       1\n"
       "*END\n",
       1,
       "Cannot open deck.k: an LS-DYNA keyword deck, an input deck this program does not read "
       "(it reads the d3plot results of a run)"},
      {"crasht01", "RADIOSS CODED TIME HISTORY 0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ +-*/=\n", 1,
       "Cannot open crasht01: a Radioss time-history file, which nothing here reads (the program "
       "reads the run's animation files)"},
      {"CRASHT01", "RADIOSS CODED TIME HISTORY 0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ +-*/=\n", 1,
       "Cannot open CRASHT01: a Radioss time-history file, which nothing here reads (the program "
       "reads the run's animation files)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    ASSERT_TRUE(apptest::WriteText(folder.File(c.name), c.text));
    const apptest::Outcome run =
        apptest::RunCommandFile(folder, std::string("project new\ndatabase add ") + c.name +
                                            "\ncase database " + c.name + "\n");
    const std::string said = TextFormsSaid(folder, run);
    EXPECT_EQ(c.status, run.status) << said;
    EXPECT_TRUE(apptest::Has(said, c.said)) << said;
    EXPECT_FALSE(apptest::Has(said, "WARNING")) << said;
    EXPECT_FALSE(apptest::Has(said, "Error reading dataset")) << said;
  }
}

}  // namespace
