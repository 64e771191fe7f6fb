#include "vdm/vdm_ANSCard.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using kittest::TempDir;

const char* const kCardRealDir = "/work/shared/data/real/ansys_cdb";

struct CardOpened {
  vdm_ANSCard* card = vdm_ANSCardBegin();
  int err = -1;
  explicit CardOpened(const std::string& path) { vdm_ANSCardOpen(card, path.c_str(), &err); }
  ~CardOpened()
  {
    vdm_ANSCardClose(card);
    vdm_ANSCardEnd(card);
  }
  CardOpened(const CardOpened&) = delete;
  CardOpened& operator=(const CardOpened&) = delete;
  int Read()
  {
    int st = -1;
    vdm_ANSCardRead(card, &st);
    return st;
  }
  int Int(int i)
  {
    int v = -999;
    vdm_ANSCardInteger(card, i, &v);
    return v;
  }
  double Real(int i)
  {
    double v = -999;
    vdm_ANSCardReal(card, i, &v);
    return v;
  }
  std::string Text(int i)
  {
    char t[VDM_ANSCARD_FIELDTEXT];
    vdm_ANSCardText(card, i, t);
    return t;
  }
  std::string Raw(int i)
  {
    char t[VDM_ANSCARD_FIELDTEXT];
    vdm_ANSCardRawText(card, i, t);
    return t;
  }
  int Fields()
  {
    int n = -1;
    vdm_ANSCardNumFields(card, &n);
    return n;
  }
  int Line()
  {
    int n = -1;
    vdm_ANSCardLineNumber(card, 1, &n);
    return n;
  }
  // The format line just read becomes the fixed layout.
  int UseFormat()
  {
    int n = 0, types[VDM_ANSCARD_MAXFORMAT], widths[VDM_ANSCARD_MAXFORMAT];
    vdm_ANSCardGetFormat(card, &n, types, widths);
    vdm_ANSCardSetFormat(card, n, types, widths);
    return n;
  }
};

// A read as text: the status, " #" and the line number, then per field its type
// and value ("1:-1", "4:1500", "3:LOC", "0"; a quoted field marked "'"), or per
// column of a format line its type and width ("1/8").
std::string CardSummary(CardOpened& f, int st)
{
  std::string s = std::to_string(st) + " #" + std::to_string(f.Line());
  if (st == 3) {
    int n = 0, types[VDM_ANSCARD_MAXFORMAT], widths[VDM_ANSCARD_MAXFORMAT];
    vdm_ANSCardGetFormat(f.card, &n, types, widths);
    for (int k = 0; k < n; ++k)
      s += std::string(k ? "|" : " ") + std::to_string(types[k]) + "/" + std::to_string(widths[k]);
    return s;
  }
  const int n = f.Fields();
  for (int k = 0; k < n; ++k) {
    int type = -1;
    vdm_ANSCardFieldType(f.card, k, &type);
    s += k ? "|" : " ";
    const std::string raw = f.Raw(k);
    int quoted = -1;
    vdm_ANSCardQuoted(f.card, k, &quoted);
    char buf[64];
    if (type == 1) {
      s += "1:" + std::to_string(f.Int(k));
    } else if (type == 4) {
      std::snprintf(buf, sizeof buf, "4:%g", f.Real(k));
      s += buf;
    } else if (type == 3) {
      s += std::string(quoted ? "'" : "") + "3:" + raw;
    } else {
      s += "0";
    }
  }
  return s;
}

struct CardCase {
  const char* name;
  std::string text;
  std::string modes;               // one read per character: '1' free, '2' fixed, '3' format line
  std::vector<int> types, widths;  // the fixed layout
  std::vector<std::string> want;
};

std::string Repeat(const std::string& s, int n)
{
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

std::vector<CardCase> CardCases()
{
  const std::vector<int> nodeTypes = {1, 1, 1, 4, 4, 4}, nodeWidths = {8, 8, 8, 20, 20, 20};
  const std::string fields128 = "F" + Repeat(",1", 127);
  const std::string want128 = "1 #1 3:F" + Repeat("|1:1", 127);
  return {
      {"CommandsSplitAtDollars",
       "D,1,UX,0.0$F,2,FY,-10\n",
       "111",
       {},
       {},
       {"1 #1 3:D|1:1|3:UX|4:0", "1 #1 3:F|1:2|3:FY|1:-10", "4 #1"}},
      {"BlankCommentAndCStarLinesSkipped",
       "  c*** comment\n\n\t! note\n$ $\nC**X,1\n",
       "11",
       {},
       {},
       {"1 #5 3:C**X|1:1", "4 #5"}},
      {"BlockTerminator", "N,R5.0,LOC,     -1,\n", "1", {}, {}, {"1 #1 3:N|3:R5.0|3:LOC|1:-1"}},
      {"EmptyFieldsCountButATrailingCommaDoesNot",
       "ET,1,185,,,2\nK,1, \n",
       "11",
       {},
       {},
       {"1 #1 3:ET|1:1|1:185|0|0|1:2", "1 #2 3:K|1:1"}},
      {"QuotedFieldsKeepCommasAndTrailingBlanks",
       "/TITLE,'a, b  '\nK, ab  ,c\n",
       "11",
       {},
       {},
       {"1 #1 3:/TITLE|'3:a, b  ", "1 #2 3:K|3:ab|3:c"}},
      {"QuotesElsewhereAreDropped", "X,ab'c,\"q,r\"s\n", "1", {}, {}, {"1 #1 3:X|3:abc|'3:q,rs"}},
      {"NumbersByTheirForm",
       "X,1.5D3,-.5,12,1E,+5,2.5e-1\n",
       "1",
       {},
       {},
       {"1 #1 3:X|4:1500|4:-0.5|1:12|3:1E|1:5|4:0.25"}},
      {"EndOfNodeBlockComment",
       "   1 2 3 ! end of nblock command\n",
       "1",
       {},
       {},
       {"1 #1 3:N|3:R5.0|3:LOC|1:-1"}},
      {"CommentsTabsAndCarriageReturns",
       "K,\t1 ,2 ! note, more\r\nB,2\r\nC,3",
       "1111",
       {},
       {},
       {"1 #1 3:K|1:1|1:2", "1 #2 3:B|1:2", "1 #3 3:C|1:3", "4 #3"}},
      {"FieldOf255Characters",
       "X," + std::string(255, 'a') + "\n",
       "1",
       {},
       {},
       {"1 #1 3:X|3:" + std::string(255, 'a')}},
      {"FieldOf256CharactersIsPassedOver",
       "X," + std::string(256, 'a') + "$Y,3\nZ,1\n",
       "111",
       {},
       {},
       {"5 #1", "1 #1 3:Y|1:3", "1 #2 3:Z|1:1"}},
      {"At most 128 fields",
       fields128 + ",\n" + fields128 + ",1\nZ\n",
       "111",
       {},
       {},
       {want128, "5 #2", "1 #3 3:Z"}},
      {"LineOver640CharactersIsOneFailedLine",
       "Z,1" + std::string(637, ' ') + "\nX," + std::string(700, 'b') + "\nY,2\n",
       "111",
       {},
       {},
       {"1 #1 3:Z|1:1", "5 #2", "1 #3 3:Y|1:2"}},
      {"FormatLines",
       "(3i8,6e20.13)\n(19i9)\n  (1i7,2i9,6e21.13)\n(i8,3x4)\n(3i8,6e20.13\n3i8)\n(300i8)\n"
       "(200i8,100e16.9)\n(e" +
           std::string(253, '0') + "8)\n(e" + std::string(254, '0') + "8)\n",
       "3333333333",
       {},
       {},
       {"3 #1 1/8|1/8|1/8|4/20|4/20|4/20|4/20|4/20|4/20",
        "3 #2" + Repeat("|1/9", 19).replace(0, 1, " "),
        "3 #3 1/7|1/9|1/9|4/21|4/21|4/21|4/21|4/21|4/21", "3 #4 1/8|1/4|1/4|1/4",
        "3 #5 1/8|1/8|1/8", "5 #6", "5 #7", "5 #8", "3 #9 4/8", "5 #10"}},
      {"FixedColumns",
       "     635       0       0 3.7826539829200E+00 1.2788958692644E+00-1.0220880953640E+00\n"
       "       7       1\n"
       "      -1\n"
       "N,R5.3,LOC,       -1,\n"
       "   abc\n",
       "22222",
       nodeTypes,
       nodeWidths,
       {"2 #1 1:635|1:0|1:0|4:3.78265|4:1.2789|4:-1.02209", "2 #2 1:7|1:1|1:0|4:0|4:0|4:0",
        "2 #3 1:-1|1:0|1:0|4:0|4:0|4:0", "1 #4 3:N|3:R5.3|3:LOC|1:-1", "1 #5 3:abc"}},
      {"PartlyCoveredColumnHoldsWhatItHas",
       "       5 12\n      12  1\n",
       "22",
       {1, 1},
       {8, 8},
       {"2 #1 1:5|1:12", "2 #2 1:12|1:1"}},
      {"FixedLayoutOver50Columns",
       "1\n",
       "2",
       std::vector<int>(51, 1),
       std::vector<int>(51, 8),
       {"5 #1"}},
      {"ColumnWiderThan256", "1\n", "2", {1}, {300}, {"5 #1"}},
  };
}

class AnsCardReads : public ::testing::TestWithParam<CardCase> {};

TEST_P(AnsCardReads, EveryReadGivesItsStatusFieldsAndLine)
{
  const CardCase& c = GetParam();
  TempDir tmp;
  CardOpened f(tmp.Write("case.inp", c.text));
  ASSERT_EQ(f.err, 0);
  if (!c.types.empty())
    vdm_ANSCardSetFormat(f.card, int(c.types.size()), c.types.data(), c.widths.data());
  ASSERT_EQ(c.modes.size(), c.want.size());
  for (size_t k = 0; k < c.modes.size(); ++k) {
    vdm_ANSCardSetReadMode(f.card, c.modes[k] - '0');
    const int st = f.Read();
    EXPECT_EQ(CardSummary(f, st), c.want[k]) << "read " << k;
  }
}

INSTANTIATE_TEST_SUITE_P(All, AnsCardReads, ::testing::ValuesIn(CardCases()),
                         [](const ::testing::TestParamInfo<CardCase>& info) {
                           std::string n = info.param.name;
                           for (char& ch : n)
                             if (ch == ' ') ch = '_';
                           return n;
                         });

TEST(AnsCard, TextsImagesAndParameterReferences)
{
  TempDir tmp;
  CardOpened f(tmp.Write("t.inp", "  et,1,solid185,1.5,%Name%x,%A,7 ! c\n"));
  ASSERT_EQ(f.err, 0);
  ASSERT_EQ(f.Read(), 1);
  EXPECT_EQ(f.Text(0), "ET");
  EXPECT_EQ(f.Raw(2), "solid185");
  EXPECT_EQ(f.Text(2), "SOLID185");
  EXPECT_EQ(f.Text(1), "1");
  EXPECT_EQ(f.Text(3), " 1.50000000000000e+00");  // the C library's %21.14e
  double r3[3];
  vdm_ANSCardReal3(f.card, 1, r3);
  EXPECT_EQ(std::vector<double>(r3, r3 + 3), (std::vector<double>{1.0, 0.0, 1.5}));
  char image[VDM_ANSCARD_IMAGE];
  vdm_ANSCardImage(f.card, image);
  EXPECT_STREQ(image, "et,1,solid185,1.5,%Name%x,%A,7 ");

  int found = -1;
  char name[VDM_ANSCARD_FIELDTEXT] = "untouched";
  vdm_ANSCardParamRef(f.card, 4, &found, name);
  EXPECT_EQ(found, 1);
  EXPECT_STREQ(name, "Name");
  EXPECT_EQ(f.Raw(4), "%Name");  // cut at the second sign
  for (const int i : {5, 6, 0, 7, -1}) {
    vdm_ANSCardParamRef(f.card, i, &found, name);
    EXPECT_EQ(found, 0) << i;
  }

  // Beyond the record: the empty answers.
  int type = 9;
  vdm_ANSCardFieldType(f.card, 7, &type);
  EXPECT_EQ(type, 0);
  EXPECT_EQ(f.Int(7), 0);
  EXPECT_EQ(f.Real(-1), 0.0);
  EXPECT_EQ(f.Text(7), "");
  EXPECT_EQ(f.Raw(99), "");
  int n = 42;
  vdm_ANSCardLineNumber(f.card, 2, &n);
  EXPECT_EQ(n, 42);
  char path[VDM_ANSCARD_PATH];
  vdm_ANSCardFileName(f.card, path);
  EXPECT_EQ(std::string(path), tmp.File("t.inp"));

  // At the end of the file the queries answer empty values.
  EXPECT_EQ(f.Read(), 4);
  EXPECT_EQ(f.Fields(), 0);
  EXPECT_EQ(f.Text(0), "");
}

// A look-ahead that met a command of the same line gives it back: the next
// read hands it out again, and then goes on to the following line.
TEST(AnsCard, UnreadHandsTheLastCommandOutAgain)
{
  TempDir tmp;
  CardOpened f(tmp.Write("u.inp", "E,1,2$F,2,FY,-10\nD,1\n"));
  ASSERT_EQ(f.err, 0);
  char text[VDM_ANSCARD_FIELDTEXT];
  int status = 0;
  vdm_ANSCardUnread(f.card);  // nothing read yet: nothing to give back
  vdm_ANSCardRead(f.card, &status);
  vdm_ANSCardRead(f.card, &status);
  vdm_ANSCardText(f.card, 0, text);
  ASSERT_STREQ(text, "F");
  vdm_ANSCardUnread(f.card);
  for (const char* want : {"F", "D"}) {
    vdm_ANSCardRead(f.card, &status);
    EXPECT_EQ(status, 1);
    vdm_ANSCardText(f.card, 0, text);
    EXPECT_STREQ(text, want);
  }
  int line = 0;
  vdm_ANSCardLineNumber(f.card, 1, &line);
  EXPECT_EQ(line, 2);
}

TEST(AnsCard, OpenRefusalsAndReadsWithoutAFile)
{
  TempDir tmp;
  {
    CardOpened none(tmp.File("missing.inp"));
    EXPECT_EQ(none.err, 6);
    EXPECT_EQ(none.Read(), 5);
  }
  {
    CardOpened longPath(std::string(1024, 'p'));
    EXPECT_EQ(longPath.err, 6);
  }
  {
    CardOpened empty(tmp.Write("empty.inp", ""));
    EXPECT_EQ(empty.err, 12);
  }
  {
    // The text check fails on a control byte in the first 83 bytes only; the
    // file stays open.
    CardOpened binary(tmp.Write("bin.inp", std::string("A,1\n\x01\x02\n", 7)));
    EXPECT_EQ(binary.err, 12);
    EXPECT_EQ(binary.Read(), 1);
    CardOpened late(tmp.Write("late.inp", std::string(90, ' ') + "\x01\nB,2\n"));
    EXPECT_EQ(late.err, 0);
  }
  vdm_ANSCard* card = vdm_ANSCardBegin();
  int st = 0;
  vdm_ANSCardRead(card, &st);
  EXPECT_EQ(st, 5);
  EXPECT_EQ(vdm_ANSCardError(card), 0);
  vdm_ANSCardEnd(card);
}

TEST(AnsCard, SeekAndLineNumberContinueAtTheRecordRemembered)
{
  TempDir tmp;
  CardOpened f(tmp.Write("s.inp", "A,1\nB,2\n\nC,3\nD,4\n"));
  ASSERT_EQ(f.Read(), 1);
  ASSERT_EQ(f.Read(), 1);
  int64_t pos = -1;
  vdm_ANSCardTell(f.card, &pos);
  EXPECT_EQ(pos, 8);
  const int line = f.Line();
  EXPECT_EQ(line, 2);
  ASSERT_EQ(f.Read(), 1);
  EXPECT_EQ(f.Raw(0), "C");
  EXPECT_EQ(f.Line(), 4);
  ASSERT_EQ(f.Read(), 1);
  vdm_ANSCardSeek(f.card, pos);
  vdm_ANSCardSetLineNumber(f.card, line);
  ASSERT_EQ(f.Read(), 1);
  EXPECT_EQ(f.Raw(0), "C");
  EXPECT_EQ(f.Line(), 4);
  // A position before the start leaves the reader at its record.
  vdm_ANSCardSeek(f.card, -5);
  ASSERT_EQ(f.Read(), 1);
  EXPECT_EQ(f.Raw(0), "D");
  vdm_ANSCardRewind(f.card);
  EXPECT_EQ(f.Line(), 0);
  ASSERT_EQ(f.Read(), 1);
  EXPECT_EQ(f.Raw(0), "A");
  EXPECT_EQ(f.Line(), 1);
}

// What a walk over a file's blocks found.
struct CardBlocks {
  int nodes = 0, nodesDeclared = 0;
  int elements = 0, elementsDeclared = 0;
  int items = 0, itemsDeclared = 0;
  int realSets = 0, realSetsDeclared = 0;
  int failed = 0;  // reads of status 5
  int reads = 0;
  std::vector<std::string> errors;
};

// Reads a file to its end as a block reader would: the format line of every
// NBLOCK, EBLOCK, CMBLOCK and RLBLOCK becomes the fixed layout and its data lines
// are counted (element records with more than 8 nodes go on over a second line,
// real constant sets over lines of the second format).
CardBlocks WalkBlocks(const std::string& path, int maxReads = 1000000)
{
  CardBlocks b;
  CardOpened f(path);
  if (f.err != 0) {
    b.errors.push_back("open " + std::to_string(f.err));
    return b;
  }
  auto read = [&](int mode) {
    vdm_ANSCardSetReadMode(f.card, mode);
    const int st = f.Read();
    ++b.reads;
    if (st == 5) ++b.failed;
    return b.reads > maxReads ? 4 : st;
  };
  struct Layout {
    int n = 0;
    int types[VDM_ANSCARD_MAXFORMAT] = {}, widths[VDM_ANSCARD_MAXFORMAT] = {};
  };
  auto format = [&](Layout& l) {
    if (read(3) != 3) return false;
    vdm_ANSCardGetFormat(f.card, &l.n, l.types, l.widths);
    return true;
  };
  auto use = [&](const Layout& l) { vdm_ANSCardSetFormat(f.card, l.n, l.types, l.widths); };
  // st: the status of the record in hand; 0 when the next one is to be read.
  int st = 0;
  for (;;) {
    if (st == 0) st = read(1);
    if (st == 4) break;
    const std::string key = st == 1 ? f.Text(0) : "";
    st = 0;
    if (key != "NBLOCK" && key != "EBLOCK" && key != "CMBLOCK" && key != "RLBLOCK") continue;
    const int declared = f.Int(key == "RLBLOCK" ? 1 : key == "CMBLOCK" ? 3 : 4);
    Layout first, second;
    if (!format(first) || (key == "RLBLOCK" && !format(second))) {
      b.errors.push_back(key + " without its format line");
      continue;
    }
    use(first);
    if (key == "NBLOCK") {
      b.nodesDeclared += declared;
      while ((st = read(2)) == 2 && f.Int(0) > 0) ++b.nodes;
    } else if (key == "EBLOCK") {
      b.elementsDeclared += declared;
      while ((st = read(2)) == 2 && f.Int(0) != -1) {
        ++b.elements;
        if (f.Int(8) > first.n - 11 && read(2) != 2) b.errors.push_back("element cut short");
      }
    } else if (key == "CMBLOCK") {
      b.itemsDeclared += declared;
      for (int left = declared; left > 0 && (st = read(2)) == 2;)
        for (int k = 0; k < first.n && left > 0; ++k, --left) b.items += f.Int(k) != 0;
    } else {
      b.realSetsDeclared += declared;
      for (int set = 0; set < declared; ++set) {
        use(first);
        if ((st = read(2)) != 2) break;
        int left = f.Int(1) - (first.n - 2);
        use(second);
        while (left > 0 && (st = read(2)) == 2) left -= second.n;
        if (st != 2) break;
        ++b.realSets;
      }
    }
    // A -1 line or a full count ends a block; a command that ended it is in hand.
    if (st != 1 && st != 4) st = 0;
  }
  return b;
}

struct CardRealFile {
  const char* name;
  int nodes, elements, realSets;
};

// Every real input file read to its end through its blocks: the counts the
// catalogue gives, each block as long as its header says, no failed read.
TEST(AnsCardRealFiles, BlocksReadToTheirDeclaredCounts)
{
  const std::vector<CardRealFile> files = {
      {"all_solid_cells.cdb", 52, 4, 0},
      {"TetBeam.cdb", 1041, 3913, 0},
      {"mixed_missing_midside.cdb", 584, 287, 4},
      {"workbench_193.cdb", 3, 0, 0},
      {"vm273.dat", 0, 0, 0},
  };
  for (const CardRealFile& r : files) {
    const std::string path = std::string(kCardRealDir) + "/" + r.name;
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    const CardBlocks b = WalkBlocks(path);
    EXPECT_TRUE(b.errors.empty()) << r.name << ": " << (b.errors.empty() ? "" : b.errors[0]);
    EXPECT_EQ(b.failed, 0) << r.name;
    EXPECT_EQ(b.nodes, r.nodes) << r.name;
    EXPECT_EQ(b.nodesDeclared, r.nodes) << r.name;
    EXPECT_EQ(b.elements, r.elements) << r.name;
    EXPECT_EQ(b.elementsDeclared, r.elements) << r.name;
    EXPECT_EQ(b.realSets, r.realSets) << r.name;
    EXPECT_EQ(b.realSetsDeclared, r.realSets) << r.name;
  }
}

// Values of the first and last node and element of one file, read in place.
TEST(AnsCardRealFiles, NodeAndElementColumnsReadTheirValues)
{
  CardOpened f(std::string(kCardRealDir) + "/workbench_193.cdb");
  ASSERT_EQ(f.err, 0);
  ASSERT_EQ(f.Read(), 1);
  EXPECT_EQ(f.Text(0), "NBLOCK");
  vdm_ANSCardSetReadMode(f.card, 3);
  ASSERT_EQ(f.Read(), 3);
  EXPECT_EQ(f.UseFormat(), 9);
  vdm_ANSCardSetReadMode(f.card, 2);
  ASSERT_EQ(f.Read(), 2);
  EXPECT_EQ(f.Int(0), 219712);
  double xyz[3];
  vdm_ANSCardReal3(f.card, 3, xyz);
  EXPECT_EQ(std::vector<double>(xyz, xyz + 3),
            (std::vector<double>{9.8936757830530E-02, -8.0709219224048E-04, 8.5376495335856E+00}));
  ASSERT_EQ(f.Read(), 2);
  ASSERT_EQ(f.Read(), 2);
  EXPECT_EQ(f.Int(0), 219714);
  EXPECT_EQ(f.Real(5), 8.5372365249595E+00);
  EXPECT_EQ(f.Read(), 1);
  EXPECT_EQ(f.Text(3), "-1");
  EXPECT_EQ(f.Line(), 6);
}

// Copies of the real files and of a fixture cut at many lengths read to the end
// of the file, never past it.
TEST(AnsCardRealFiles, TruncatedCopiesReadToTheEnd)
{
  TempDir tmp{TempDir::InMemory{}};
  std::vector<std::string> sources;
  // Of the two large files their first 60,000 bytes (blocks of both kinds).
  for (const char* name : {"all_solid_cells.cdb", "mixed_missing_midside.cdb", "workbench_193.cdb",
                           "vm273.dat", "TetBeam.cdb"})
    sources.push_back(TempDir::Read(std::string(kCardRealDir) + "/" + name).substr(0, 60000));
  sources.push_back(
      "D,1,UX$F,2\n/TITLE,'a, b'\nRLBLOCK,1,1,3,3\n(2i8,6g16.9)\n(7g16.9)\n"
      "       1       3 1.0 2.0 3.0\n");
  for (size_t s = 0; s < sources.size(); ++s) {
    const std::string& full = sources[s];
    // Every length of the fixture, some 200 lengths of each file.
    const size_t step = full.size() < 400 ? 1 : full.size() / 200;
    for (size_t len = 1; len < full.size(); len += step) {
      const std::string path = tmp.Write("cut.cdb", full.substr(0, len));
      const CardBlocks b = WalkBlocks(path, 200000);
      ASSERT_LE(b.reads, 200000) << s << " cut at " << len;
      ASSERT_LE(b.nodes, b.nodesDeclared + 1) << s << " cut at " << len;
    }
  }
}

}  // namespace
