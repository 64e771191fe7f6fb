// Input decks written in one syntax form each, read against the same deck in its plain
// form, and the forms a deck cannot be read in, refused naming the element or node, the
// line and the file.
#include "vdm/vdm_ABAFil.h"

#include "AbaDeckCuts.h"
#include "AbaDeckDump.h"
#include "KitTestSupport.h"
#include "LibFrameTestSupport.h"
#include "TempDir.h"

#include "vsy/vsy_Error.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using kittest::AbaDeck;
using kittest::ErrorRecorder;
using kittest::TempDir;

// The 20 nodes of a unit brick, corners first, then the midside nodes.
std::string AbaFormsBrickNodes()
{
  const double xyz[20][3] = {{0, 0, 0},  {1, 0, 0},  {1, 1, 0},  {0, 1, 0},  {0, 0, 1},
                             {1, 0, 1},  {1, 1, 1},  {0, 1, 1},  {.5, 0, 0}, {1, .5, 0},
                             {.5, 1, 0}, {0, .5, 0}, {.5, 0, 1}, {1, .5, 1}, {.5, 1, 1},
                             {0, .5, 1}, {0, 0, .5}, {1, 0, .5}, {1, 1, .5}, {0, 1, .5}};
  std::string s = "*NODE\n";
  for (int i = 0; i < 20; ++i)
    s += std::to_string(i + 1) + ", " + std::to_string(xyz[i][0]) + ", " +
         std::to_string(xyz[i][1]) + ", " + std::to_string(xyz[i][2]) + "\n";
  // a second brick's worth of nodes above the first
  for (int i = 0; i < 20; ++i)
    s += std::to_string(i + 21) + ", " + std::to_string(xyz[i][0]) + ", " +
         std::to_string(xyz[i][1]) + ", " + std::to_string(xyz[i][2] + 1) + "\n";
  return s;
}

// The nodes, elements, sets and values the deck opens with, as a caller reads them.
std::string AbaFormsRead(const std::string& path)
{
  AbaDeck d;
  ErrorRecorder errors;
  if (d.Open(path) != 0) return "refused: " + errors.Last().message;
  return kittest::DumpAbaMesh(d) + kittest::LibContents(d.df);
}

// Each form opens as its plain twin does: every node, element, set and value the same.
TEST(AbaFilForms, EachFormReadsAsItsPlainTwin)
{
  const std::string quad = "*NODE\n1, 0, 0, 0\n2, 1, 0, 0\n3, 1, 1, 0\n4, 0, 1, 0\n";
  struct Row {
    const char* what;
    std::string form, twin;
    // written beside the deck (or below it, as the name says) before each open
    std::string includeName = "", include = "", includeTwin = "";
  } rows[] = {
      {"a full line of a 20-node brick goes on in the next without a comma",
       AbaFormsBrickNodes() +
           "*ELEMENT, TYPE=C3D20, ELSET=B\n"
           "1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15\n16, 17, 18, 19, 20\n"
           "2, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35,\n36, 37, 38, 39, 40\n",
       AbaFormsBrickNodes() +
           "*ELEMENT, TYPE=C3D20, ELSET=B\n"
           "1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,\n16, 17, 18, 19, 20\n"
           "2, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35,\n36, 37, 38, 39, 40\n"},
      {"a full first line without a comma, then a third line",
       AbaFormsBrickNodes() +
           "*ELEMENT, TYPE=C3D20\n"
           "1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15\n16, 17,\n18, 19, 20\n",
       AbaFormsBrickNodes() +
           "*ELEMENT, TYPE=C3D20\n"
           "1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,\n16, 17, 18, 19, 20\n"},
      {"a shell of four nodes on one line stays one element beside the next",
       quad + "5, 2, 0, 0\n6, 2, 1, 0\n*ELEMENT, TYPE=S4\n1, 1, 2, 3, 4\n2, 2, 5, 6, 3\n",
       quad + "5, 2, 0, 0\n6, 2, 1, 0\n*ELEMENT, TYPE=S4\n1, 1, 2, 3, 4,\n2, 2, 5, 6, 3\n"},
      {"an include of a deck in a folder names a file beside it",
       "*HEADING\nsub\n*INCLUDE, INPUT=sub/mesh.inp\n",
       "*HEADING\nsub\n" + quad + "*ELEMENT, TYPE=S4\n1, 1, 2, 3, 4\n", "sub/mesh.inp",
       quad + "*INCLUDE, INPUT=elems.inp\n", quad + "*ELEMENT, TYPE=S4\n1, 1, 2, 3, 4\n"},
  };
  for (const Row& row : rows) {
    TempDir dir;
    std::filesystem::create_directories(dir.File("sub"));
    if (!row.includeName.empty()) {
      dir.Write(row.includeName, row.include);
      dir.Write("sub/elems.inp", "*ELEMENT, TYPE=S4\n1, 1, 2, 3, 4\n");
    }
    const std::string form = AbaFormsRead(dir.Write("deck.inp", row.form));
    if (!row.includeName.empty()) dir.Write(row.includeName, row.includeTwin);
    const std::string twin = AbaFormsRead(dir.Write("deck.inp", row.twin));
    EXPECT_EQ(twin.find("refused"), std::string::npos) << row.what << ": " << twin;
    EXPECT_EQ(form, twin) << row.what;
  }
}

// What cannot be read as written is refused at the open, naming where: an element short
// of its nodes (on its last line, in the file that holds it), a deck cut where an
// element's line says it goes on, a node of a negative id and an include of a file that
// is not there.
TEST(AbaFilForms, WhatCannotBeReadIsRefusedNamingTheLine)
{
  const std::string quad = "*NODE\n1, 0, 0, 0\n2, 1, 0, 0\n3, 1, 1, 0\n4, 0, 1, 0\n";
  struct Row {
    const char* what;
    std::string deck;
    int code;
    std::string message;    // the file's name follows it, unless it ends in "="
    std::string part = "";  // written as part.inp beside the deck when not empty
  } rows[] = {
      {"a shell of three nodes", quad + "*ELEMENT, TYPE=S4\n1, 1, 2, 3\n", SYS_ERROR_FORMAT,
       "Element with too few nodes, element= 1, type= S4, nodes= 3 of 4, line= 7, filename= "},
      {"a short element before another", quad + "*ELEMENT, TYPE=S4R\n7, 1, 2, 3\n8, 1, 2, 3, 4\n",
       SYS_ERROR_FORMAT,
       "Element with too few nodes, element= 7, type= S4R, nodes= 3 of 4, line= 7, filename= "},
      {"a full line of a 20-node brick and the keyword after it",
       AbaFormsBrickNodes() +
           "*ELEMENT, TYPE=C3D20\n1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15\n*ELSET, "
           "ELSET=A\n1\n",
       SYS_ERROR_FORMAT,
       "Element with too few nodes, element= 1, type= C3D20, nodes= 15 of 20, line= 43, "
       "filename= "},
      {"a short element in an included file", quad + "*INCLUDE, INPUT=part.inp\n", SYS_ERROR_FORMAT,
       "Element with too few nodes, element= 2, type= CPS4, nodes= 2 of 4, line= 3, filename= ",
       "*ELEMENT, TYPE=CPS4\n1, 1, 2, 3, 4\n2, 1, 2\n"},
      {"a deck cut after a line ending in a comma", quad + "*ELEMENT, TYPE=S4\n1, 1, 2,\n",
       SYS_ERROR_FORMAT,
       "The file ends inside an element whose nodes go on past its last line, element= 1, "
       "nodes= 2 of 4, line= 7, filename= "},
      {"a node of a negative id no element names",
       quad + "-9, 1.0, 2.0\n*ELEMENT, TYPE=S4\n1, 1, 2, 3, 4\n", SYS_ERROR_VALUE,
       "Negative node id, node= -9, line= 6, filename= "},
      {"an include of a missing file",
       quad + "*INCLUDE, INPUT=nothere.inp\n*ELEMENT, TYPE=S4\n1, 1, 2, 3, 4\n", SYS_ERROR_FILE,
       "Include file cannot be opened, include= nothere.inp, looked for= <dir>/nothere.inp, "
       "line= 6, filename= "},
  };
  for (const Row& row : rows) {
    TempDir dir;
    if (!row.part.empty()) dir.Write("part.inp", row.part);
    const std::string path = dir.Write("deck.inp", row.deck);
    AbaDeck d;
    ErrorRecorder errors;
    EXPECT_EQ(d.Open(path), row.code) << row.what;
    std::string message = row.message;
    const size_t at = message.find("<dir>");
    if (at != std::string::npos) message.replace(at, 5, dir.Path());
    message += row.part.empty() ? path : dir.File("part.inp");
    bool found = false;
    for (const kittest::Report& r : errors.All()) found = found || r.message == message;
    EXPECT_TRUE(found) << row.what << ": " << errors.Last();
  }
}

// The real deck with a node of a negative id after node 4: refused naming the line, where
// it opened before without the node and without a word.
TEST(AbaFilForms, ANegativeNodeInTheRealDeckIsRefused)
{
  std::string deck = TempDir::Read(kittest::AbaRealDeck("quad_CPE4.inp"));
  ASSERT_FALSE(deck.empty());
  const size_t at = deck.find("      4,  12.9, 10.5\n");
  ASSERT_NE(at, std::string::npos);
  deck.insert(at + 21, "      -9,  1.0,  2.0\n");
  TempDir dir;
  const std::string path = dir.Write("quad_CPE4.inp", deck);
  AbaDeck d;
  ErrorRecorder errors;
  EXPECT_EQ(d.Open(path), SYS_ERROR_VALUE);
  bool found = false;
  for (const kittest::Report& r : errors.All())
    found = found || r.message == "Negative node id, node= -9, line= 21, filename= " + path;
  EXPECT_TRUE(found) << errors.Last();
  AbaDeck whole;
  EXPECT_EQ(whole.Open(kittest::AbaRealDeck("quad_CPE4.inp")), 0);
}

}  // namespace
