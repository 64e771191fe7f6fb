/*
 * Drives the reader for Fluent mesh and data files, checking the statuses, values and file
 * positions it gives back. The reader tests open a file through FluOpened, which ties one reader
 * to a scope and returns statuses as values. Status 1 means an item was read, 2 the end of the
 * file, 3 an item of the wrong kind or too few bytes, 4 an opening parenthesis, 5 a closing one
 * and 6 a cut string. Mode and nesting level live in the reader, so the order of calls matters. A
 * last group checks the separate table of section positions.
 */
#include "vdm/vdm_FLUENTLibio.h"
#include "vdm/vdm_FLUENTLibio_p.h"

#include "FluentFixture.h"
#include "KitTestSupport.h"
#include "TempDir.h"

#include <zlib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using kittest::ErrorRecorder;
using kittest::Report;
using kittest::TempDir;

// The mesh may be absent: the walking test then skips itself, and the truncation test goes on with
// its own small source.
const char* const kFluRealFile = "/work/shared/data/real/fluent/elbow.msh";

// Owns one reader from construction to the end of the scope. The member initializer creates the
// handle before the constructor body opens the file with it. Pass it by reference, as WalkSections
// does, because a copy would close and end the same handle a second time.
struct FluOpened {
  vdm_FLUENTLibio* io = vdm_FLUENTLibioBegin();
  // Starts at -1 so that a 0 seen by a test was written by the open call.
  int err = -1;
  explicit FluOpened(const std::string& path) { vdm_FLUENTLibioOpen(io, path.c_str(), &err); }
  ~FluOpened()
  {
    vdm_FLUENTLibioClose(io);
    vdm_FLUENTLibioEnd(io);
  }
  int Enter()
  {
    // The wrappers set the status to 1 before the call, so a returned 1 also covers a call that
    // leaves it alone. Tests therefore compare the value read as well.
    int st = 1;
    vdm_FLUENTLibioEnterList(io, &st);
    return st;
  }
  int Int(int* v)
  {
    int st = 1;
    vdm_FLUENTLibioReadInt(io, v, &st);
    return st;
  }
  int Real(double* v)
  {
    int st = 1;
    vdm_FLUENTLibioReadReal(io, v, &st);
    return st;
  }
  int String(std::string* s)
  {
    // Room for 255 characters and the terminator, the length at which the item test expects a
    // 300-character string to be cut.
    char text[256];
    int st = 1;
    vdm_FLUENTLibioReadString(io, text, &st);
    *s = text;
    return st;
  }
  int Skip()
  {
    int st = 1;
    vdm_FLUENTLibioSkip(io, &st);
    return st;
  }
  int64_t Pos()
  {
    // The library leaves the output alone when it refuses the call inside a section, so -1 here
    // means that no position was available.
    int64_t p = -1;
    vdm_FLUENTLibioGetPos(io, &p);
    return p;
  }
};

// Writes the bytes as a gzip file in the test's directory and returns its path. The file must be
// closed before the path is handed on, since gzclose writes out what is still buffered.
std::string GzipOf(const TempDir& tmp, const std::string& name, const std::string& bytes)
{
  const std::string path = tmp.File(name);
  gzFile z = gzopen(path.c_str(), "wb");
  gzwrite(z, bytes.data(), unsigned(bytes.size()));
  gzclose(z);
  return path;
}

// The sections of the real mesh as the Fluent library walks them: at level
// 0 the position, the section and its id in mode 1, the header lists in
// mode 2, everything else skipped.
struct FluSection {
  // Taken before the section is entered, because positions are only given at level 0. SetPos with
  // this value leads back to the section's opening parenthesis.
  int64_t pos;
  int id;
  std::vector<int> header;  // the first list of a 10, 12, 13 or 45 section
  std::string text;         // the string of a 1 section, the zone name of a 45
};

// Expects the reader at level 0 in mode 1 and leaves it so after each section. The walk ends at
// the first Enter that does not give 1, so the caller has to check whether that was the end of the
// file.
std::vector<FluSection> WalkSections(FluOpened& f)
{
  std::vector<FluSection> out;
  // The bound keeps a reader that never reports the end of the file from hanging the test.
  for (int guard = 0; guard < 10000; ++guard) {
    FluSection s;
    SCOPED_TRACE("section " + std::to_string(guard));
    s.pos = f.Pos();
    if (f.Enter() != 1) break;
    EXPECT_EQ(f.Int(&s.id), 1);
    if (s.id == 1) {
      EXPECT_EQ(f.String(&s.text), 1);
    } else if (s.id == 2) {
      int dim = 0;
      EXPECT_EQ(f.Int(&dim), 1);
      s.header.push_back(dim);
    } else if (s.id == 10 || s.id == 12 || s.id == 13 || s.id == 45) {
      EXPECT_EQ(f.Enter(), 1);
      // Mode 2 reads integers in base 16, as the headers of 10, 12 and 13 sections are written;
      // the zone id of a 45 section is decimal.
      vdm_FLUENTLibioSetMode(f.io, s.id == 45 ? 1 : 2);
      int v = 0, st;
      if (s.id == 45) {
        EXPECT_EQ(f.Int(&v), 1);
        s.header.push_back(v);
        std::string kind;
        EXPECT_EQ(f.String(&kind), 1);
        EXPECT_EQ(f.String(&s.text), 1);
        // Reading at the closing parenthesis gives 5 and also leaves the list, so the reader is
        // back in the section itself.
        EXPECT_EQ(f.Int(&v), 5);
      } else {
        while ((st = f.Int(&v)) == 1) s.header.push_back(v);
        // The loop stops at any status but 1; asking for 5 rules out a header cut short by a bad
        // item.
        EXPECT_EQ(st, 5);
      }
      // Section ids are decimal: left in mode 2, the next id 10 would be read as 16.
      vdm_FLUENTLibioSetMode(f.io, 1);
    }
    // After its header list a section is still open and may hold a body, which Skip passes over.
    // Sections 1 and 2 end right after their value, so one more read must meet the closing
    // parenthesis.
    if (s.id != 2 && s.id != 1) {
      EXPECT_EQ(f.Skip(), 1) << "section " << s.id;
    } else {
      int v;
      EXPECT_EQ(f.Int(&v), 5);
    }
    out.push_back(s);
  }
  return out;
}

TEST(FluentLibioReal, MeshWalksSectionBySectionPlainAndGzipped)
{
  if (!std::filesystem::exists(kFluRealFile)) GTEST_SKIP() << kFluRealFile << " is absent";
  TempDir tmp;
  const std::string bytes = TempDir::Read(kFluRealFile);
  // The gzipped copy must give the same sections as the plain file, so both run through the same
  // expectations.
  for (const std::string& path : {std::string(kFluRealFile), GzipOf(tmp, "elbow.msh.gz", bytes)}) {
    SCOPED_TRACE(path);
    FluOpened f(path);
    ASSERT_EQ(f.err, 0);
    const std::vector<FluSection> secs = WalkSections(f);
    std::vector<int> ids;
    for (const FluSection& s : secs) ids.push_back(s.id);
    EXPECT_EQ(ids, (std::vector<int>{1,  1,  2,  0,  10, 13, 12, 10, 10, 13, 13, 13,
                                     13, 13, 13, 12, 45, 45, 45, 45, 45, 45, 45}));
    // Stops the test here if the count is off, since the fixed indices below run up to 22.
    ASSERT_EQ(secs.size(), 23u);
    EXPECT_EQ(secs[0].text, "TGrid 2D 2.4.1");
    EXPECT_EQ(secs[1].text, "PreBFC V4.3");
    EXPECT_EQ(secs[2].header, std::vector<int>{2});
    // The declarations: 537 nodes, 1454 faces, 918 cells.
    EXPECT_EQ(secs[4].header, (std::vector<int>{0, 1, 537, 0}));
    EXPECT_EQ(secs[5].header, (std::vector<int>{0, 1, 1454, 0}));
    EXPECT_EQ(secs[6].header, (std::vector<int>{0, 1, 918, 0}));
    // The two node zones share the 537 declared nodes: zone 1 holds 155 to 537 and zone 2 holds 1
    // to 154.
    EXPECT_EQ(secs[7].header, (std::vector<int>{1, 155, 537, 1, 2}));
    EXPECT_EQ(secs[8].header, (std::vector<int>{2, 1, 154, 2, 2}));
    // Each row is a zone id with its first and last face, in file order. From the last row up the
    // ranges join without a gap: 1-34, 35-42, 43-46, 47-54, 55-154 and 155-1454, which ends at the
    // declared face count.
    const int faceZones[6][3] = {{3, 155, 1454}, {4, 55, 154}, {5, 47, 54},
                                 {6, 43, 46},    {7, 35, 42},  {8, 1, 34}};
    for (int z = 0; z < 6; ++z) {
      ASSERT_GE(secs[size_t(9 + z)].header.size(), 3u);
      EXPECT_EQ(std::vector<int>(secs[size_t(9 + z)].header.begin(),
                                 secs[size_t(9 + z)].header.begin() + 3),
                std::vector<int>(faceZones[z], faceZones[z] + 3));
    }
    EXPECT_EQ(secs[15].header, (std::vector<int>{9, 1, 918, 1}));
    EXPECT_EQ(secs[16].header, std::vector<int>{3});
    EXPECT_EQ(secs[16].text, "internal-3");
    EXPECT_EQ(secs[22].text, "fluid-9");
    int st = 1;
    // Shows that the walk stopped at the end of the file and not at some other status.
    vdm_FLUENTLibioEnterList(f.io, &st);
    EXPECT_EQ(st, 2);
    // Back to every section, last first.
    for (size_t i = secs.size(); i-- > 0;) {
      // The section entered in the round before is still open at this point, so SetPos has to work
      // from inside a section too.
      vdm_FLUENTLibioSetPos(f.io, secs[i].pos);
      ASSERT_EQ(f.Enter(), 1) << "section " << i;
      int id = -1;
      EXPECT_EQ(f.Int(&id), 1);
      EXPECT_EQ(id, secs[i].id) << "section " << i;
    }
    // A second pass after Rewind sees the same sections.
    vdm_FLUENTLibioRewind(f.io);
    // Rewind also starts from inside a section here, as the loop above leaves the first one open.
    EXPECT_EQ(WalkSections(f).size(), secs.size());
  }
}

// The item rules, one line each.
TEST(FluentLibioItems, QuotesParenthesesConversionsAndStatuses)
{
  TempDir tmp;
  const std::string long300(300, 'a');
  const std::string text = std::string("(0 \"x y\")\n") +  // enter, int, string, ')'
                           "(4b0 -12 zz)\n" +              // mode 2: 1200, -18, not hex
                           "(1.5e3 \"7\" -2)\n" +          // real, quoted number, real
                           "(\"" + long300 + "\")\n" +     // cut string
                           "(\"a|b\" \"c\"|d\" \"\")\n" +  // quote before '|' keeps quoting
                           "(\"p (q) r\" s)\n";
  FluOpened f(tmp.Write("items.cas", text));
  ASSERT_EQ(f.err, 0);
  int v = -1;
  std::string s;
  double d = -1;
  EXPECT_EQ(f.Enter(), 1);
  EXPECT_EQ(f.Int(&v), 1);
  EXPECT_EQ(v, 0);
  EXPECT_EQ(f.String(&s), 1);
  EXPECT_EQ(s, "x y");
  // The 5 closes the section, which is why the next Enter opens the following line and not a
  // nested list. Each group below ends the same way.
  EXPECT_EQ(f.Int(&v), 5);
  int64_t pos = f.Pos();
  EXPECT_GT(pos, 0);

  vdm_FLUENTLibioSetMode(f.io, 2);
  EXPECT_EQ(f.Enter(), 1);
  EXPECT_EQ(f.Int(&v), 1);
  // In base 16, 4b0 is 4 * 256 + 11 * 16 + 0 = 1200, and -12 is -(16 + 2) = -18.
  EXPECT_EQ(v, 1200);
  EXPECT_EQ(f.Int(&v), 1);
  EXPECT_EQ(v, -18);
  // An item that is not a number is still used up, so the read after it already meets the closing
  // parenthesis.
  EXPECT_EQ(f.Int(&v), 3);
  EXPECT_EQ(f.Int(&v), 5);
  vdm_FLUENTLibioSetMode(f.io, 1);

  EXPECT_EQ(f.Enter(), 1);
  EXPECT_EQ(f.Real(&d), 1);
  EXPECT_EQ(d, 1500.0);
  EXPECT_EQ(f.Real(&d), 3);  // a quoted text where a number stands
  EXPECT_EQ(f.Real(&d), 1);
  EXPECT_EQ(d, -2.0);
  EXPECT_EQ(f.Real(&d), 5);

  EXPECT_EQ(f.Enter(), 1);
  // The text is cut but the whole string is consumed: the next read finds the parenthesis, not the
  // other 45 characters.
  EXPECT_EQ(f.String(&s), 6);
  EXPECT_EQ(s, long300.substr(0, 255));
  EXPECT_EQ(f.Int(&v), 5);

  EXPECT_EQ(f.Enter(), 1);
  EXPECT_EQ(f.String(&s), 1);
  EXPECT_EQ(s, "a|b");
  EXPECT_EQ(f.String(&s), 1);
  EXPECT_EQ(s, "c|d");  // the quote before '|' does not close
  EXPECT_EQ(f.String(&s), 1);
  EXPECT_EQ(s, "");  // an empty text is an item, not the ')'
  EXPECT_EQ(f.Int(&v), 5);

  EXPECT_EQ(f.Enter(), 1);
  EXPECT_EQ(f.Int(&v), 3);  // inside quotes the parentheses are text
  EXPECT_EQ(f.String(&s), 1);
  EXPECT_EQ(s, "s");
  EXPECT_EQ(f.Int(&v), 5);
  EXPECT_EQ(f.Enter(), 2);
}

TEST(FluentLibioItems, DroppedLinesLongLinesAndCarriageReturns)
{
  TempDir tmp;
  // Grows two characters at a time from 2 to 30000, then the parenthesis makes 30001. Without the
  // "(7" and the ")" that leaves 29998 characters, or 14999 items, the count expected below.
  std::string longLine = "(7";
  while (longLine.size() < 30000) longLine += " 1";
  longLine += ")";
  // Blank lines and lines starting with semicolons must vanish, even one holding a section: after
  // 5 the next section is the long one, never 9. A carriage return at a line's end must not turn
  // up as an item.
  const std::string text =
      ";;; a comment\n\n   \n(5 \"a\")\r\n;;;(9)\n\r\n" + longLine + "\n(6   \t2)  \r\n";
  for (const bool gz : {false, true}) {
    SCOPED_TRACE(gz ? "gzip" : "plain");
    const std::string path = gz ? GzipOf(tmp, "lines.msh.gz", text) : tmp.Write("lines.msh", text);
    FluOpened f(path);
    ASSERT_EQ(f.err, 0);
    int v = 0;
    std::string s;
    EXPECT_EQ(f.Enter(), 1);
    EXPECT_EQ(f.Int(&v), 1);
    EXPECT_EQ(v, 5);
    EXPECT_EQ(f.String(&s), 1);
    EXPECT_EQ(s, "a");
    EXPECT_EQ(f.Int(&v), 5);
    EXPECT_EQ(f.Enter(), 1);
    char* line = nullptr;
    vdm_FLUENTLibioGetLine(f.io, &line);
    // GetLine gives the full line although its opening parenthesis is already read, and it uses
    // nothing up: the next integer is still 7.
    EXPECT_EQ(std::strlen(line), longLine.size());
    int count = 0, st;
    EXPECT_EQ(f.Int(&v), 1);
    EXPECT_EQ(v, 7);
    while ((st = f.Int(&v)) == 1) ++count;
    EXPECT_EQ(st, 5);
    EXPECT_EQ(count, int(longLine.size() - 3) / 2);
    EXPECT_EQ(f.Enter(), 1);
    EXPECT_EQ(f.Int(&v), 1);
    EXPECT_EQ(v, 6);
    // The run of spaces is skipped as one gap, then the tab and the 2 form a single item, which is
    // no number.
    EXPECT_EQ(f.Int(&v), 3);  // the tab is no separator
    EXPECT_EQ(f.Int(&v), 5);
    EXPECT_EQ(f.Enter(), 2);
  }
}

TEST(FluentLibioMisuse, ReportsUnderTheFunctionsNames)
{
  TempDir tmp;
  FluOpened f(tmp.Write("m.cas", "(1 (2 3))\n(4)\n"));
  ASSERT_EQ(f.err, 0);
  ErrorRecorder rec;
  const int64_t start = f.Pos();
  // The misuse shows in the error report and in the stored error code; the status stays 1 and the
  // position does not move.
  EXPECT_EQ(f.Skip(), 1);
  EXPECT_EQ(rec.Last(), (Report{"vdm_FLUENTLibioSkip", 8, "Not inside a section"}));
  EXPECT_EQ(vdm_FLUENTLibioError(f.io), 8);
  EXPECT_EQ(f.Pos(), start);
  EXPECT_EQ(f.Enter(), 1);
  int64_t pos = 1234;
  // Called directly, with a preset value, to show that a refused call leaves its output as it was.
  vdm_FLUENTLibioGetPos(f.io, &pos);
  EXPECT_EQ(pos, 1234);
  EXPECT_EQ(rec.Last(), (Report{"vdm_FLUENTLibioGetPos", 8, "Not in level=1"}));
  vdm_FLUENTLibioSetParami(f.io, 3, 0);
  EXPECT_EQ(rec.Last(), (Report{"vdm_FLUENTLibioSetParami", 2, "type= 3"}));
  int v = 77;
  vdm_FLUENTLibioGetParami(f.io, 2, &v);
  EXPECT_EQ(rec.Last(), (Report{"vdm_FLUENTLibioGetParami", 2, "type= 2"}));
  EXPECT_EQ(v, 77);
  vdm_FLUENTLibioGetParami(f.io, 1, &v);
  // Parameter 1 is the byte order, which stays -1 until binary values have decided it; the binary
  // test sees it turn to 0 or 1.
  EXPECT_EQ(v, -1);
  // One report each from Skip, GetPos, SetParami and the first GetParami; the valid calls between
  // them add none.
  EXPECT_EQ(rec.Count(), 4u);
  // Skip inside the nested list ends it; the section goes on.
  EXPECT_EQ(f.Int(&v), 1);
  EXPECT_EQ(f.Enter(), 1);
  EXPECT_EQ(f.Skip(), 1);
  EXPECT_EQ(f.Int(&v), 5);
  // The first line is nine characters and a newline, so the second section starts at byte 10.
  EXPECT_EQ(f.Pos(), 10);
  // Positions outside the file read as its end.
  for (int64_t bad : {int64_t(-5), int64_t(1) << 40}) {
    vdm_FLUENTLibioSetPos(f.io, bad);
    EXPECT_EQ(f.Enter(), 2);
  }
  // A position outside the file does no lasting harm: a valid one set afterwards reads as usual.
  vdm_FLUENTLibioSetPos(f.io, 10);
  EXPECT_EQ(f.Enter(), 1);
  EXPECT_EQ(f.Int(&v), 1);
  EXPECT_EQ(v, 4);
}

TEST(FluentLibioOpen, GzipRetryTextCheckAndMissingFiles)
{
  TempDir tmp;
  GzipOf(tmp, "only.cas.gz", "(0 \"zipped\")\n");
  {
    // Only the file with .gz added to the name exists, so the open call has to try that name by
    // itself.
    FluOpened f(tmp.File("only.cas"));
    EXPECT_EQ(f.err, 0);
    int v;
    std::string s;
    f.Enter();
    f.Int(&v);
    EXPECT_EQ(f.String(&s), 1);
    EXPECT_EQ(s, "zipped");
  }
  FluOpened missing(tmp.File("none.cas"));
  EXPECT_EQ(missing.err, 6);
  // The explicit length keeps all four bytes. Control bytes at the start, like an empty file, give
  // 12 and not the 6 of a missing file.
  FluOpened binary(tmp.Write("bin.dat", std::string("\x01\x02\x03\n", 4)));
  EXPECT_EQ(binary.err, 12);
  FluOpened empty(tmp.Write("empty.dat", ""));
  EXPECT_EQ(empty.err, 12);
}

// A binary section of the kind a data file holds: header line, the '(' that
// opens the data, the values, then the closing lines.
std::string BinarySection(int id, const std::string& values)
{
  // The header list is the same whatever the values are, so it does not tell how many follow.
  // Tests take the count from their own vectors.
  return "(" + std::to_string(id) + " (1 1 4 1 3)\n(" + values + ")\nEnd of Binary Section " +
         std::to_string(id) + ")\n";
}

using kittest::FluRaw;

// Mode 3 reads 4-byte reals and mode 4 reads 8-byte ones; reversed means the bytes are stored in
// the order opposite to the machine's.
struct FluBinCase {
  int mode;
  bool reversed;
};

class FluentBinary : public ::testing::TestWithParam<FluBinCase> {};

TEST_P(FluentBinary, ValuesInEitherOrderThenSkipToTheNextSection)
{
  const FluBinCase c = GetParam();
  std::vector<float> flt(1500);
  std::vector<double> dbl(700);
  // Halves and whole numbers of this size are exact in float and double, so the values read back
  // can be compared with plain equality.
  for (size_t i = 0; i < flt.size(); ++i) flt[i] = 0.5f + float(i);
  for (size_t i = 0; i < dbl.size(); ++i) dbl[i] = -1.25e5 + double(i);
  dbl[3] = 1e-40;
  const int id = c.mode == 3 ? 2300 : 3300;
  // Zero looks the same in both byte orders. 17 does not: read the wrong way round it would be 17
  // * 2^24 = 285212672.
  std::vector<int32_t> ints = {0, 17, -4, 70000};
  const std::string reals = c.mode == 3 ? FluRaw(flt, c.reversed) : FluRaw(dbl, c.reversed);
  const std::string text = "(0 \"start\")\n" + BinarySection(2100, FluRaw(ints, c.reversed)) +
                           BinarySection(id, reals) + "(4 \"after\")\n";
  TempDir tmp;
  FluOpened f(tmp.Write("bin.dat", text));
  ASSERT_EQ(f.err, 0);
  int v = 0;
  std::string s;
  f.Enter();
  f.Int(&v);
  f.String(&s);
  EXPECT_EQ(f.Int(&v), 5);

  // The integer section: byte order undecided, the 0 does not tell, 17 does.
  EXPECT_EQ(f.Enter(), 1);
  EXPECT_EQ(f.Int(&v), 1);
  EXPECT_EQ(f.Enter(), 1);
  int dummy;
  while (f.Int(&dummy) == 1) {}
  // The mode may change only after the header has been read as text. The Enter that follows takes
  // the parenthesis before the data and stands at the first value byte.
  vdm_FLUENTLibioSetMode(f.io, 3);
  EXPECT_EQ(f.Enter(), 1);
  // Preset to a value that is no byte order, so that the 0 or 1 below must come from the reader.
  int order = 5;
  std::vector<int> got(4);
  for (int& g : got) EXPECT_EQ(f.Int(&g), 1);
  EXPECT_EQ(got, (std::vector<int>{0, 17, -4, 70000}));
  vdm_FLUENTLibioGetParami(f.io, 1, &order);
  EXPECT_EQ(order, c.reversed ? 1 : 0);
  // In a binary body one Skip leaves the value list and the whole section with its closing line.
  // In text it ends only the innermost list.
  EXPECT_EQ(f.Skip(), 1);
  vdm_FLUENTLibioSetMode(f.io, 1);
  EXPECT_EQ(f.Pos(), int64_t(text.find("(" + std::to_string(id))));

  // The real section: the header in text, values across the block boundary.
  EXPECT_EQ(f.Enter(), 1);
  EXPECT_EQ(f.Int(&v), 1);
  EXPECT_EQ(v, id);
  EXPECT_EQ(f.Enter(), 1);
  while (f.Int(&dummy) == 1) {}
  vdm_FLUENTLibioSetMode(f.io, c.mode);
  // With parameter 2 set to 1, tiny reals come back as zero, which is why the 1e-40 at index 3 is
  // expected as 0.0.
  vdm_FLUENTLibioSetParami(f.io, 2, 1);
  EXPECT_EQ(f.Enter(), 1);
  const size_t n = c.mode == 3 ? flt.size() : dbl.size();
  size_t bad = 0;
  // Ten values stay unread, so that SkipValues and Skip have data left to pass over.
  for (size_t i = 0; i < n - 10; ++i) {
    double d = 0;
    EXPECT_EQ(f.Real(&d), 1);
    const double want = c.mode == 3 ? double(flt[i]) : (i == 3 ? 0.0 : dbl[i]);
    if (d != want) ++bad;
  }
  EXPECT_EQ(bad, 0u);
  vdm_FLUENTLibioSkipValues(f.io, 0, 4);  // past the file position, not the block
  EXPECT_EQ(f.Skip(), 1);
  vdm_FLUENTLibioSetMode(f.io, 1);
  EXPECT_EQ(f.Enter(), 1);
  EXPECT_EQ(f.Int(&v), 1);
  EXPECT_EQ(v, 4);
  EXPECT_EQ(f.String(&s), 1);
  EXPECT_EQ(s, "after");
}

INSTANTIATE_TEST_SUITE_P(All, FluentBinary,
                         ::testing::Values(FluBinCase{3, false}, FluBinCase{3, true},
                                           FluBinCase{4, false}, FluBinCase{4, true}));

// Reals read many at a time are the values read one by one: across blocks and
// in runs longer than a block, in both byte orders, tiny values as zero, and
// a section cut inside a value ending the run with the status a single read
// gives.
TEST(FluentLibioBinary, RealsReadInRunsEqualThoseReadOneByOne)
{
  for (bool reversed : {false, true}) {
    SCOPED_TRACE(reversed ? "reversed" : "machine order");
    std::vector<double> dbl(5000);
    for (size_t i = 0; i < dbl.size(); ++i) dbl[i] = 0.25 * double(i) - 300;
    dbl[1] = 17.5;  // tells the byte order
    dbl[2100] = 1e-40;
    const std::string raw = FluRaw(dbl, reversed);
    TempDir tmp;
    for (bool cut : {false, true}) {
      SCOPED_TRACE(cut ? "cut" : "whole");
      // The cut file ends 3 bytes into value 4500.
      const std::string body = cut ? "(3300 (1 1 4 1 3)\n(" + raw.substr(0, 4500 * 8 + 3)
                                   : BinarySection(3300, raw) + "(4 \"after\")\n";
      const std::string path = tmp.Write(cut ? "cut.dat" : "whole.dat", body);
      std::vector<double> one, runs;
      int lastone = 1, lastrun = 1;
      for (bool bulk : {false, true}) {
        FluOpened f(path);
        ASSERT_EQ(f.err, 0);
        int v = 0;
        f.Enter();
        f.Int(&v);
        f.Enter();
        while (f.Int(&v) == 1) {}
        vdm_FLUENTLibioSetMode(f.io, 4);
        vdm_FLUENTLibioSetParami(f.io, 2, 1);
        ASSERT_EQ(f.Enter(), 1);
        std::vector<double>& got = bulk ? runs : one;
        if (!bulk) {
          // For the whole file the size test ends the loop with the status still 1; for the cut
          // file the failed read ends it and leaves its status in lastone.
          double d = 0;
          while (got.size() < dbl.size() && (lastone = f.Real(&d)) == 1) got.push_back(d);
        } else {
          // A value, a run inside the first block, then runs longer than a block.
          for (int n : {1, 700, 3000, 1299}) {
            std::vector<double> piece(size_t(n), -1);
            int st = 0;
            // Returns how many values were stored. The runs add up to 1 + 700 + 3000 + 1299 =
            // 5000; in the cut file the last one starts after 3701 values and gets only 799 of its
            // 1299.
            const int read = vdm_FLUENTLibioReadReals(f.io, piece.data(), n, &st);
            got.insert(got.end(), piece.begin(), piece.begin() + read);
            lastrun = st;
            if (read < n) break;
          }
        }
        // The cut file has neither a closing line nor a section after it, so only the whole file
        // can show that reading goes on correctly.
        if (!cut) {
          EXPECT_EQ(f.Skip(), 1);
          vdm_FLUENTLibioSetMode(f.io, 1);
          std::string s;
          EXPECT_EQ(f.Enter(), 1);
          EXPECT_EQ(f.Int(&v), 1);
          EXPECT_EQ(f.String(&s), 1);
          EXPECT_EQ(s, "after");
        }
      }
      ASSERT_EQ(runs.size(), cut ? 4500u : dbl.size());
      EXPECT_EQ(runs, one);
      EXPECT_EQ(runs[2100], 0.0);
      // Index 4499 is the last whole value in the cut file, so the check holds for both files.
      EXPECT_EQ(runs[4499], dbl[4499]);
      if (cut) {
        EXPECT_EQ(lastrun, 3);
        EXPECT_EQ(lastone, 3);
      }
    }
  }
}

TEST(FluentLibioBinary, ValuesTheFileDoesNotHoldGiveStatusThree)
{
  TempDir tmp;
  FluOpened f(tmp.Write("short.dat", "(2300 (1 1 4 1 3)\n(" + std::string(6, '\x01')));
  ASSERT_EQ(f.err, 0);
  int v;
  f.Enter();
  f.Int(&v);
  f.Enter();
  while (f.Int(&v) == 1) {}
  vdm_FLUENTLibioSetMode(f.io, 4);
  EXPECT_EQ(f.Enter(), 1);
  double d;
  EXPECT_EQ(f.Real(&d), 3);  // six bytes: no whole 8-byte value
  vdm_FLUENTLibioSetMode(f.io, 3);
  // The failed 8-byte read used up nothing: in mode 3 the same six bytes give one 4-byte integer
  // and leave two, too few for a second.
  EXPECT_EQ(f.Int(&v), 1);
  EXPECT_EQ(f.Int(&v), 3);
  EXPECT_EQ(f.Skip(), 2);
}

// A zero byte in a text line is noted with its line and field, plain and compressed, and
// the lines after it keep their numbers; where the reading stands is its line in text and
// the byte of the next value in a binary body (past the values of a block read ahead).
TEST(FluentLibioDamage, ZeroBytesAndWhereTheReadingStands)
{
  TempDir tmp;
  std::string values;
  for (int32_t i = 1; i <= 2000; ++i) values.append(reinterpret_cast<const char*>(&i), 4);
  // The count 7d0 is base 16 for 7 * 256 + 13 * 16 = 2000, the number of integers written above.
  const std::string body = "(3010 (1 1 7d0 1 1)\n(";
  // The length must be given because the text holds a zero byte, where a plain C string would end:
  // 6 + 9 + 6 = 21 bytes.
  const std::string text = std::string("(5 1)\n(6 2\0 3)\n(7 4)\n", 21) + body + values + ")\n";
  for (const bool gz : {false, true}) {
    SCOPED_TRACE(gz ? "gzip" : "plain");
    const std::string path = gz ? GzipOf(tmp, "zero.msh.gz", text) : tmp.Write("zero.msh", text);
    FluOpened f(path);
    ASSERT_EQ(f.err, 0);
    int v = 0;
    vdm_BadField zero;
    EXPECT_EQ(f.Enter(), 1);
    EXPECT_EQ(f.Int(&v), 1);
    EXPECT_EQ(f.Int(&v), 1);
    EXPECT_EQ(f.Int(&v), 5);
    // Nothing is noted until the damaged second line itself has been read.
    EXPECT_EQ(vdm_FLUENTLibioTakeZeroByte(f.io, &zero), 0);
    // The line's text ends at the zero: "(6 2", and then the next line.
    EXPECT_EQ(f.Enter(), 1);
    EXPECT_EQ(f.Int(&v), 1);
    EXPECT_EQ(f.Int(&v), 1);
    EXPECT_EQ(v, 2);
    ASSERT_EQ(vdm_FLUENTLibioTakeZeroByte(f.io, &zero), 1);
    EXPECT_EQ(zero.line, 2);
    EXPECT_EQ(zero.field, 2);
    EXPECT_EQ(vdm_FLUENTLibioTakeZeroByte(f.io, &zero), 0);  // taken once
    int64_t line = 0, byte = 0;
    EXPECT_EQ(f.Int(&v), 4);
    vdm_FLUENTLibioGetPlace(f.io, &line, &byte);
    EXPECT_EQ(line, 3);
    EXPECT_EQ(byte, 0);
    int64_t start = 0, size = 0;
    int column = 0;
    vdm_FLUENTLibioGetLineStart(f.io, &start, &column);
    EXPECT_EQ(start, 15);
    EXPECT_EQ(column, 1);
    EXPECT_EQ(vdm_FLUENTLibioLineAt(f.io, start, &size), 3);
    // An offset past the end counts every line of the file, newline bytes among the binary values
    // included, and size gets the uncompressed length in both runs.
    EXPECT_EQ(vdm_FLUENTLibioLineAt(f.io, int64_t(1) << 40, &size),
              1 + std::count(text.begin(), text.end(), '\n'));
    EXPECT_EQ(size, int64_t(text.size()));
    // The position is kept through the counting.
    EXPECT_EQ(f.Int(&v), 1);
    EXPECT_EQ(v, 7);
    EXPECT_EQ(f.Int(&v), 1);
    EXPECT_EQ(f.Int(&v), 5);
    EXPECT_EQ(f.Enter(), 1);
    EXPECT_EQ(f.Int(&v), 1);
    EXPECT_EQ(v, 3010);
    EXPECT_EQ(f.Enter(), 1);
    vdm_FLUENTLibioSetMode(f.io, 2);
    while (f.Int(&v) == 1) {}
    vdm_FLUENTLibioSetMode(f.io, 3);
    EXPECT_EQ(f.Enter(), 1);
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(f.Int(&v), 1);
    vdm_FLUENTLibioGetPlace(f.io, &line, &byte);
    EXPECT_EQ(line, 0);
    // Three 4-byte values are used up, so the place is 12 bytes into the data, however far the
    // reader has read ahead.
    EXPECT_EQ(byte, int64_t(21 + body.size() + 3 * 4));
    std::vector<int> run(1500);
    EXPECT_EQ(vdm_FLUENTLibioReadInts(f.io, run.data(), 1500, &v), 1500);
    vdm_FLUENTLibioGetPlace(f.io, &line, &byte);
    EXPECT_EQ(byte, int64_t(21 + body.size() + 1503 * 4));
  }
}

TEST(FluentLibPos, FirstSetFillsEverySlot)
{
  vdm_FLUENTLibPos* p = vdm_FLUENTLibPosBegin();
  int64_t pos[6];
  int nslots = -1, ncomp = -1, layout = -1, nsec = -1;
  vdm_FLUENTLibPosInq(p, pos, &nslots, &ncomp, &layout, &nsec);
  // The bitwise or is 0 only if all four numbers are 0, as they must be before the table is
  // defined.
  EXPECT_EQ(nslots | ncomp | layout | nsec, 0);
  vdm_FLUENTLibPosDef(p, 3, 2, 1);
  // Slots count from 1. The first call puts 500 into all six (3 * 2) positions; the next changes
  // slot 4 alone, which is index 3 in the result.
  vdm_FLUENTLibPosSet(p, 500, 2);
  vdm_FLUENTLibPosSet(p, 900, 4);
  vdm_FLUENTLibPosSet(p, 7, 9);  // no such slot
  vdm_FLUENTLibPosAddSection(p);
  vdm_FLUENTLibPosInq(p, pos, &nslots, &ncomp, &layout, &nsec);
  EXPECT_EQ(std::vector<int64_t>(pos, pos + 6),
            (std::vector<int64_t>{500, 500, 500, 900, 500, 500}));
  // The section count is the 1 given to PosDef plus the one added. The slot number comes out as 4,
  // although six positions are filled.
  EXPECT_EQ(std::vector<int>({nslots, ncomp, layout, nsec}), (std::vector<int>{4, 3, 2, 2}));
  vdm_FLUENTLibPosEnd(p);
}

// Truncated copies of the real mesh and of a binary fixture, read with every
// kind of item and skip: a status each time, no crash.
TEST(FluentLibioDamage, TruncatedCopiesReadToAStatus)
{
  std::vector<std::string> sources;
  std::vector<int32_t> ints = {1, 2, 3};
  // The three integers and the filler make 52 bytes, or six whole doubles and four bytes over, so
  // the 20 reads below run past the data even in the longest cut.
  sources.push_back("(0 \"a\")\n" +
                    BinarySection(3300, FluRaw(ints, true) + std::string(40, '\x7f')) + "(2 2)\n");
  if (std::filesystem::exists(kFluRealFile)) sources.push_back(TempDir::Read(kFluRealFile));
  TempDir tmp{TempDir::InMemory{}};
  for (const std::string& src : sources) {
    // A large source is cut at every 211th length to keep the run short, a small one at every
    // third.
    const size_t step = src.size() > 4000 ? 211 : 3;
    for (size_t len = 1; len < src.size(); len += step) {
      SCOPED_TRACE(len);
      FluOpened f(tmp.Write("cut.msh", src.substr(0, len)));
      // A cut may be refused when it is opened; that too is a status, and there is nothing to
      // read.
      if (f.err != 0) continue;
      int reads = 0;
      for (int sec = 0; sec < 5000; ++sec) {
        if (f.Enter() != 1) break;
        int id = 0;
        f.Int(&id);
        vdm_FLUENTLibioSetMode(f.io, 2);
        // Statuses 3 and 4 move the reader on past a bad item or into a nested list, so the loop
        // below goes on through them and stops at a closing parenthesis, the end of the file or
        // another status.
        int v, st;
        while ((st = f.Int(&v)) == 1 || st == 3 || st == 4) ++reads;
        if (id >= 3000) {
          vdm_FLUENTLibioSetMode(f.io, 4);
          f.Enter();
          double d;
          // Reads on whatever the status, so that repeated reads after a failure are covered as
          // well.
          for (int k = 0; k < 20; ++k) f.Real(&d);
        }
        if (f.Skip() == 2) break;
        vdm_FLUENTLibioSetMode(f.io, 1);
      }
      EXPECT_GE(reads, 0);
    }
  }
}

}  // namespace
