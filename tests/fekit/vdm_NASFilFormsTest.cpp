// Decks of one syntax form each, against the same deck in plain form: the whole model the
// kit reads of both (every node, element, property value, offset, load and report) is the
// same. And the continuation lines no card takes, refused naming the line.
#include "DeckDumpSupport.h"
#include "NasDeckFixture.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One small-field line of the fields given, each in its eight columns.
std::string NasFormLine(std::initializer_list<const char*> fields)
{
  std::string line;
  for (const char* f : fields) {
    std::string field = f;
    field.resize(8, ' ');
    line += field;
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line + "\n";
}

// The grids, materials and case control both decks of a row share; the row's cards follow.
constexpr char kNasFormShared[] =
    "GRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\nGRID,3,,1.,1.,0.\nGRID,4,,0.,1.,0.\n"
    "MAT1,20,2.1+5,,.3\n";

std::string NasFormDeck(const std::string& cards)
{
  return std::string("SOL 101\nCEND\nSUBCASE 1\n  LOAD = 100\nBEGIN BULK\n") + kNasFormShared +
         cards + "ENDDATA\n";
}

std::string NasFormModel(const std::string& deck)
{
  kittest::TempDir dir;
  return DeckDump(dir.Write("deck.bdf", NasFormDeck(deck)), 18);
}

TEST(NASFilForms, EachFormReadsAsItsPlainTwin)
{
  // the bar's offsets of its continuation line: W1A = -0.5, W1B = 0.5 (fields 4 and 7)
  const std::string offsets = NasFormLine({"", "", "", "-0.5", "", "", "0.5"});
  const std::string bar = NasFormLine({"CBAR", "1", "10", "1", "2", "0.", "1.", "0."});
  // the same bar with a marker in its field 10
  auto marked = [](const char* marker) {
    return NasFormLine({"CBAR", "1", "10", "1", "2", "0.", "1.", "0.", "", marker});
  };
  // a second bar and offsets of its own
  const std::string bar2 = NasFormLine({"CBAR", "2", "10", "2", "3", "0.", "1.", "0."});
  const std::string offsets2 = NasFormLine({"", "", "", "-0.25", "", "", "0.75"});
  auto marked2 = [](const char* marker) {
    return NasFormLine({"CBAR", "2", "10", "2", "3", "0.", "1.", "0.", "", marker});
  };
  const std::string tube = "PBARL,10,20,,TUBE\n,1.0,0.9\n";
  const struct {
    const char* what;
    std::string deck, twin;
  } cases[] = {
      {"a comment between a free-field card and its continuation",
       "CBAR,1,10,1,2,0.,1.,0.\nPBARL,10,20,,TUBE\n$ the dimensions\n,1.0,0.9\n",
       "CBAR,1,10,1,2,0.,1.,0.\n" + tube},
      {"a comment between a small-field bar and its offsets", bar + "$ offsets\n" + offsets + tube,
       bar + offsets + tube},
      {"blank lines between a card and its continuation",
       "CBAR,1,10,1,2,0.,1.,0.\nPBARL,10,20,,TUBE\n\n   \n,1.0,0.9\n",
       "CBAR,1,10,1,2,0.,1.,0.\n" + tube},
      {"a marker right-aligned in field 10",
       "CBAR,1,10,1,2,0.,1.,0.\nPBARL         10      20            TUBE" + std::string(32, ' ') +
           "    +PB1\n+PB1         1.0     0.9\n",
       "CBAR,1,10,1,2,0.,1.,0.\nPBARL         10      20            TUBE" + std::string(32, ' ') +
           "+PB1\n+PB1         1.0     0.9\n"},
      {"markers that differ on the two lines", marked("+A") + "+B" + offsets.substr(2) + tube,
       bar + offsets + tube},
      {"a marker on the card's line and a blank field 1 after it", marked("+C") + offsets + tube,
       bar + offsets + tube},
      {"a marker in field 9, where the card's line ends short of field 10",
       "CBAR    1       10      1       2       0.      1.      0.        +C1\n+C1" +
           offsets.substr(3) + tube,
       bar + offsets + tube},
      {"a marker and its continuation with blanks inside",
       marked("+ C 1") + "+C1" + offsets.substr(3) + tube, bar + offsets + tube},
      {"continuation lines after the cards their markers name (a deck out of order)",
       marked("+A") + marked2("+B") + "+A" + offsets.substr(2) + "+B" + offsets2.substr(2) + tube,
       bar + offsets + bar2 + offsets2 + tube},
      {"the same in free field",
       "CBAR,1,10,1,2,0.,1.,0.,,+A\nCBAR,2,10,2,3,0.,1.,0.,,+B\n+A,,,-0.5,,,0.5\n"
       "+B,,,-0.25,,,0.75\n" +
           tube,
       "CBAR,1,10,1,2,0.,1.,0.\n,,,-0.5,,,0.5\nCBAR,2,10,2,3,0.,1.,0.\n,,,-0.25,,,0.75\n" + tube},
      {"blank property fields",
       "CQUAD4,5,,1,2,3,4\nCTRIA3,6,,1,2,3\nCROD,7,,1,2\n"
       "PSHELL,5,20,.1\nPSHELL,6,20,.2\nPROD,7,20,.5\n",
       "CQUAD4,5,5,1,2,3,4\nCTRIA3,6,6,1,2,3\nCROD,7,7,1,2\n"
       "PSHELL,5,20,.1\nPSHELL,6,20,.2\nPROD,7,20,.5\n"},
      {"a free-field line beyond column 80",
       "CROD,7,7,1,2\nPROD,7,20,.5\nFORCE,100,3,0," + std::string(67, ' ') + "1000.,1.,0.,0.\n",
       "CROD,7,7,1,2\nPROD,7,20,.5\nFORCE,100,3,0,1000.,1.,0.,0.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string model = NasFormModel(c.deck), twin = NasFormModel(c.twin);
    EXPECT_EQ(twin.compare(0, 7, "open 0\n"), 0) << twin;
    EXPECT_EQ(model, twin);
  }
}

// A free-field line longer than the reader takes of a line (254 characters) loses the fields
// beyond: the open says so, naming the line; the remarks beyond column 80 of a fixed-format
// line are no fields, and nothing is said of them. Nor are the entries of a free-field line
// after its continuation field: the open names them.
TEST(NASFilForms, ALineBeyondWhatIsReadWarns)
{
  const std::string rod = "CROD,7,7,1,2\nPROD,7,20,.5\n";
  NasDeck f;
  ASSERT_EQ(f.Open(NasFormDeck(rod + "FORCE,100,3,0," + std::string(250, ' ') + "1000.,1.,0.\n")),
            0);
  EXPECT_TRUE(f.ReportedStart("Text beyond column 254 passed over, line= 13, filename= "));
  NasDeck g;
  ASSERT_EQ(g.Open(NasFormDeck(
                rod +
                NasFormLine({"FORCE", "100", "3", "0", "1000.", "1.", "0.", "0.", "", "remark"})
                    .substr(0, 78) +
                "  remarks beyond column 80\n")),
            0);
  EXPECT_FALSE(g.ReportedStart("Text beyond"));
  // A whole system on one free-field line: its tenth entry is the continuation field, and
  // the entries after it, which no field takes, are named with the line. The same system
  // with its last three values on a continuation line is read whole, and nothing is said.
  NasDeck h;
  ASSERT_EQ(h.Open(NasFormDeck(rod + "CORD2R,5,,0.,0.,0.,0.,0.,1.,0.,1.,0.\n")), 0);
  EXPECT_TRUE(
      h.ReportedStart("Free-field entries after the continuation field \"0.\" passed "
                      "over, 1.,0., line= 13, filename= "));
  NasDeck k;
  ASSERT_EQ(k.Open(NasFormDeck(rod + "CORD2R,5,,0.,0.,0.,0.,0.,1.,+C\n+C,0.,1.,0.\n")), 0);
  EXPECT_FALSE(k.ReportedStart("Free-field entries"));
}

// UTF-8 letters in the title and in comments are free text: the deck opens as the one whose
// letters are plain, and a byte that is no text names its place.
TEST(NASFilForms, TitleLettersAreText)
{
  const std::string deck =
      "TITLE = Tr\xc3\xa4ger \xe2\x80\x93 Stahl\n$ Gr\xc3\xb6\xc3\x9f"
      "e\n";
  const std::string twin = "TITLE = Traeger - Stahl\n$ Groesse\n";
  const std::string rest = NasFormDeck("CROD,7,7,1,2\nPROD,7,20,.5\n");
  kittest::TempDir dir;
  std::string model = DeckDump(dir.Write("deck.bdf", deck + rest), 18);
  for (const auto& [from, to] :
       {std::pair<std::string, std::string>{"\xc3\xa4", "ae"}, {"\xe2\x80\x93", "-"}})
    for (size_t at = model.find(from); at != std::string::npos; at = model.find(from))
      model.replace(at, from.size(), to);
  EXPECT_EQ(model, DeckDump(dir.Write("twin.bdf", twin + rest), 18));
  NasDeck f;
  EXPECT_NE(f.Open("TITLE = A\n$ \x01 bad\n" + rest), 0);
  EXPECT_TRUE(f.ReportedStart("Not text: byte 13 (line 2) is no character of a deck, filename= "));
  EXPECT_NE(f.Open("TITLE = \xc3(\n" + rest), 0);
  EXPECT_TRUE(f.ReportedStart("Not text: byte 9 (line 1)"));
}

// A continuation line that no card takes, or that stands before the card its marker names,
// is refused naming its line, never passed over or read into a card it does not belong to.
TEST(NASFilForms, ContinuationsNoCardTakesAreRefused)
{
  const std::string bars = NasFormLine({"CBAR", "1", "10", "1", "2", "0.", "1.", "0.", "", "+A"}) +
                           NasFormLine({"CBAR", "2", "10", "2", "3", "0.", "1.", "0.", "", "+B"});
  const std::string rest = bars + "PBARL,10,20,,TUBE\n,1.0,0.9\n" + kNasFormShared + "ENDDATA\n";
  const struct {
    const char* what;
    std::string deck, include, refusal;
  } cases[] = {
      {"the first line of the bulk data", "BEGIN BULK\n+A      1.0\n" + rest, "",
       "Continuation line that no card takes, +A, line= 2, filename= "},
      {"a free-field one", "BEGIN BULK\n$ a comment\n,1.0,0.9\n" + rest, "",
       "Continuation line that no card takes, line= 3, filename= "},
      {"the first line of an included file", "BEGIN BULK\nINCLUDE 'part.bdf'\n" + rest,
       "        1.0\n", "Continuation line that no card takes, line= 1, filename= "},
      {"a continuation line before the card its marker names",
       NasFormDeck(NasFormLine({"CBAR", "2", "10", "2", "3", "0.", "1.", "0.", "", "+B"}) +
                   "+B                      -0.5\n+A                      -0.5\n" +
                   NasFormLine({"CBAR", "1", "10", "1", "2", "0.", "1.", "0.", "", "+A"})),
       "",
       "Continuation line out of its card's place, marker A of the card at line 14, line= 13, "
       "filename= "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NasDeck f;
    if (!c.include.empty()) f.Write(c.include, "part.bdf");
    EXPECT_EQ(f.Open(c.deck), 12);
    EXPECT_TRUE(f.ReportedStart(c.refusal));
  }
}

}  // namespace
