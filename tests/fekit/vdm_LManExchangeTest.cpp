// The exchange file: a golden export, export after import byte for byte, and
// files that are cut short or damaged.
#include <gtest/gtest.h>

#include "KitTestSupport.h"
#include "LManTestSupport.h"
#include "TempDir.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using kittest::ErrorRecorder;
using kittest::Report;

// Exercises writing and reading of the exchange file through the library manager. Fill stores
// datasets in the fixture's library, which is exported and compared with a stored golden text,
// then imported into a second library and exported again. The other tests write file text by hand,
// cut, damaged or oddly spaced, and import it from a temporary directory. Results are judged by
// the manager's error code, the last recorded report and the raw bytes the library holds.
std::string ReadFile(const std::string& path)
{
  // Binary mode leaves line ends as they are, so the comparisons are byte for byte. A file that
  // cannot be opened gives an empty string.
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const std::string& path, const std::string& text)
{
  // The unnamed stream is closed at the end of the statement, so the text is complete on disk
  // before an import opens the path. Earlier contents are replaced.
  std::ofstream(path, std::ios::binary) << text;
}

class Exchange : public kittest::LManFixture {
 protected:
  // Datasets of every storage type the file carries, with attributes of
  // every value type.
  void Fill()
  {
    const uint32_t undef = 0xffffffffu;
    float nodata;
    // All bits set is a NaN, which never compares equal to itself, so it is made, and later
    // checked, as a bit pattern.
    std::memcpy(&nodata, &undef, 4);
    int idst = kittest::KitLibPut(df, "D.N:1", 1, 7, 2,
                                  std::vector<float>{1.5f, -2.25e-7f, nodata, 3e12f, 0.0f, 7, 8});
    vdm_DataFunSetAttribute(df, idst, "DataType", 0, 3, "Scalar");
    const int three[3] = {1, -22, 333};
    vdm_DataFunSetAttribute(df, idst, "CheckSum", 3, 1, three);
    const float f2[2] = {0.5f, 1e-30f};
    vdm_DataFunSetAttribute(df, idst, "Frequency", 2, 2, f2);
    const double d1 = 3.141592653589793;
    vdm_DataFunSetAttribute(df, idst, "Time", 1, 4, &d1);
    const char16_t wide[4] = {u'a', u'b', u'c', 0};
    // The count of 4 includes the closing zero of the wide string, while the plain strings above
    // and below are passed with count 0.
    vdm_DataFunSetAttribute(df, idst, "Wide", 4, 13, wide);
    vdm_DataFunSetAttribute(df, idst, "Structure", 0, 3, "ElementNode");
    std::vector<int> ints;
    for (int i = 0; i < 9; ++i) ints.push_back(i * i * 1000 - 7);
    kittest::KitLibPut(df, "INDX.NODE.T:1", 1, 9, 1, ints);
    kittest::KitLibPut(df, "INDX.NODE.T:2", 1, 8, 1, std::vector<int>(8, 5));
    std::vector<char> words(44, 0);
    // Word w gets w % 5 letters and zero bytes for the rest of its four: word 0 is empty, word 3
    // is "DDD", word 5 is empty again. Empty, partly filled and full words are thus all covered.
    for (int w = 0; w < 11; ++w)
      for (int c = 0; c < (w % 5); ++c) words[size_t(4 * w + c)] = char('A' + w);
    Put("NAMES.T", 11, 1, 11, 3, words.data());
    double dnodata;
    const uint64_t undef64 = ~uint64_t(0);
    std::memcpy(&dnodata, &undef64, 8);
    kittest::KitLibPut(df, "X.D:3", 1, 6, 4,
                       std::vector<double>{1.0, dnodata, -1e300, 1e-300, 2.5, 123456789.0});
    // Four floats make two complex values, which is why the record length passed is 2.
    const float cplx[4] = {1, 2, 3, 4};
    Put("C.N:1", 2, 1, 2, 6, cplx);
  }
  // Takes the record length from the caller, counted in values and not in bytes: 11 for the 44
  // bytes of words. The buffer must hold that many values of the given type.
  void Put(const char* name, int64_t lrec, int nrow, int ncol, int type, const void* values)
  {
    int idst = -1;
    vdm_DataFunDefDataset(df, name, lrec, nrow, ncol, type, &idst);
    vdm_DataFunWriteDataset(df, idst, values);
  }
  std::string Golden() const
  {
    return ReadFile(std::string(PX_SOURCE_DIR) + "/tests/data/fekit/lman/exchange.golden");
  }
  kittest::TempDir dir{kittest::TempDir::InMemory{}};
};

TEST_F(Exchange, ExportMatchesTheGoldenFileAndSurvivesImport)
{
  Fill();
  const std::string first = dir.File("first.exf");
  vdm_LManExport(lman, "*", first.c_str());
  ASSERT_EQ(vdm_LManError(lman), 0);
  EXPECT_EQ(ReadFile(first), Golden());

  // The import goes to a library of its own, so the second export can only contain what the file
  // carried over.
  kittest::LManOverLibrary other;
  vdm_LManImport(other.lman, first.c_str());
  EXPECT_EQ(vdm_LManError(other.lman), 0);
  const std::string second = dir.File("second.exf");
  vdm_LManExport(other.lman, "*", second.c_str());
  // Character values are not read back: that dataset returns empty.
  std::string want = ReadFile(first);
  // These are the letters Fill stored, run together without their zero bytes. A change to the
  // words in Fill must be repeated here.
  const std::string words = "BCCDDDEEEEGHHIIIJJJJz\nz\n";
  // If the text were not found, replace would throw on the npos position, so the test stops here
  // first.
  ASSERT_NE(want.find(words), std::string::npos);
  want.replace(want.find(words), words.size(), "z\nz\n");
  EXPECT_EQ(ReadFile(second), want);
  // The undefined float comes back with all its bits set.
  uint32_t bits = 0;
  // Byte 8 is the third float of the first dataset, the place where Fill put the undefined value.
  std::memcpy(&bits, other.lib->values[0].data() + 8, 4);
  EXPECT_EQ(bits, 0xffffffffu);
}

// An empty library is an error and leaves no file behind, whereas a pattern without a match still
// writes the header line and nothing more. Importing a path that does not exist reports code 6.
TEST_F(Exchange, ExportWithoutDatasetsOrMatches)
{
  ErrorRecorder rec;
  const std::string path = dir.File("none.exf");
  vdm_LManExport(lman, "*", path.c_str());
  EXPECT_EQ(rec.Last(), (Report{"vdm_LManExport", 8, "No datasets"}));
  EXPECT_FALSE(std::ifstream(path).good());
  Fill();
  vdm_LManExport(lman, "NOTHING*", path.c_str());
  EXPECT_EQ(ReadFile(path), "7946 0 444\n");
  vdm_LManImport(lman, dir.File("missing.exf").c_str());
  EXPECT_EQ(rec.Last().code, 6);
}

// Every prefix of a good file imports cleanly: what is whole is kept, and
// nothing is read beyond what the file holds.
TEST_F(Exchange, TruncatedCopiesFailCleanly)
{
  const std::string text = Golden();
  ErrorRecorder rec;
  const std::string path = dir.File("cut.exf");
  // Starts with the empty file and stops one byte short of the whole one. Each length gets a new
  // library, so nothing kept from a shorter copy can affect the next.
  for (size_t n = 0; n < text.size(); ++n) {
    WriteFile(path, text.substr(0, n));
    kittest::LManOverLibrary other;
    vdm_LManImport(other.lman, path.c_str());
    const int code = vdm_LManError(other.lman);
    // Both outcomes are accepted, as a cut may leave a shorter file that is still well formed.
    EXPECT_TRUE(code == 0 || code == 12) << n << " " << code;
  }
}

TEST_F(Exchange, DamagedRecordsAreRefused)
{
  const std::string head = "7946 0 444\n";
  // A dataset of three integers in one row, announcing one attribute. Each case that uses it
  // supplies that attribute itself.
  const std::string rec1 = "FORM\nA.N\n           3         1         3         1         1\n";
  struct Case {
    std::string text;
    Report report;
    int datasets;
  };
  // The last column counts the datasets present after the failure: once the header of A.N has been
  // accepted the dataset stays, even if its attribute or values are refused. The attribute cases
  // are a string of 300, a count of 65 and a count of 2 with one value given.
  const Case cases[] = {
      {head + "HELLO\n", {"vdm_LManImport", 12, "Read preamble"}, 0},
      {head + "XFORM\n", {"vdm_LManImport", 12, "Read preamble"}, 0},
      {head + rec1 + "S\n         3       300\n" + std::string(299, 'x') +
           "\n         1           3\n1 2 3\n",
       {"vdm_LManImport", 12, "Read attribute"},
       1},
      {head + rec1 + "I\n         1        65\n1\n         1           3\n1 2 3\n",
       {"vdm_LManImport", 12, "Read attribute"},
       1},
      {head + rec1 + "I\n         1         2\n1\n         1           3\n1 2 3\n",
       {"vdm_LManImport", 12, "Read attribute"},
       1},
      {head + rec1 + "I\n         1         1\n1\n         2           3\n1 2 3\n",
       {"vdm_LManImport", 12, "Read preamble"},
       1},
      {head + rec1 + "I\n         1         1\n1\n         1           3\n1 x 3\n",
       {"vdm_LManImport", 12, "Read data"},
       1},
      {head + "FORM\nB.N\n999999999999         1         3         4         0\n",
       {"vdm_LManImport", 12, "Read preamble"},
       0},
  };
  const std::string path = dir.File("bad.exf");
  for (const Case& c : cases) {
    // A recorder for each case, so a report from the case before cannot satisfy this one.
    ErrorRecorder rec;
    WriteFile(path, c.text);
    kittest::LManOverLibrary other;
    vdm_LManImport(other.lman, path.c_str());
    EXPECT_EQ(rec.Last(), c.report) << c.text.substr(0, 80);
    EXPECT_EQ(int(other.lib->values.size()), c.datasets);
  }
}

// Values between every kind of white space, in a record long enough to run through the
// reader's buffer several times (so values are read from within the buffer and across its
// ends), come back bit for bit; a byte above 127 is no separator whatever the locale.
TEST_F(Exchange, ValuesBetweenEveryWhiteSpaceReadBitForBit)
{
  const char separators[] = {' ', '\t', '\v', '\f', '\r', '\n'};
  // Must stay a multiple of six with five digits: value 11999 then takes separator 5, the newline
  // that ends the record, and the padding of the header fields below comes out right.
  const int n = 12000;
  std::vector<double> values;
  std::string body;
  for (int i = 0; i < n; ++i) {
    const double v = (i % 7 == 3 ? -1.0 : 1.0) * (double(i) * 1.0000001 + 1.0 / (i + 3)) *
                     (i % 5 == 0   ? 1e-200
                      : i % 5 == 1 ? 1e150
                                   : 1.0);
    values.push_back(v);
    char b[40];
    std::snprintf(b, sizeof b, i % 3 ? "%.8e" : "%+.6e", v);  // 16 characters at most
    // The printed text has fewer digits than the double, so the expected value is what strtod
    // makes of that text, not v.
    values.back() = std::strtod(b, nullptr);
    body += b;
    body += separators[size_t(i) % sizeof separators];
    if (i % 11 == 0) body += "  ";
  }
  const std::string head = "7946 0 444\nFORM\nX.D\n" + std::string(7, ' ') + std::to_string(n) +
                           "         1" + std::string(5, ' ') + std::to_string(n) +
                           "         4         0\n";
  const std::string tail = "";  // the last separator ends the line
  const std::string path = dir.File("spaces.exf");
  WriteFile(path, head + "         4       " + std::to_string(n) + "\n" + body + tail);
  vdm_LManImport(lman, path.c_str());
  ASSERT_EQ(vdm_LManError(lman), 0);
  ASSERT_EQ(lib->values.size(), 1u);
  ASSERT_EQ(lib->values[0].size(), size_t(n) * 8);
  EXPECT_EQ(0, std::memcmp(lib->values[0].data(), values.data(), size_t(n) * 8));

  ErrorRecorder rec;
  // The byte 0xa0 is a no-break space in Latin-1, which a locale may class as white space. Here it
  // must spoil the first value.
  WriteFile(path, head + "         4       " + std::to_string(n) + "\n" + "1.5\xa0" + body + tail);
  kittest::LManOverLibrary other;
  vdm_LManImport(other.lman, path.c_str());
  EXPECT_EQ(rec.Last(), (Report{"vdm_LManImport", 12, "Read data"}));
}

TEST_F(Exchange, RecordsWithoutHeaderAndLongValueLines)
{
  std::string ints;
  // Each number takes ten columns, so the 40 values form a single line of 400 characters.
  for (int i = 0; i < 40; ++i) ints += "        " + std::to_string(10 + i);
  // The text starts at FORM without the usual first line, and the three data values are spread
  // over two lines. The string length 251 counts a closing zero after the 250 letters.
  const std::string text =
      "FORM\nA.N\n           3         1         3         1         2\n"
      "Long\n         1        40\n" +
      ints + "\nTitle\n         3       251\n" + std::string(250, 't') +
      "\n         1           3\n1 2\n3\n";
  const std::string path = dir.File("long.exf");
  WriteFile(path, text);
  vdm_LManImport(lman, path.c_str());
  ASSERT_EQ(vdm_LManError(lman), 0);
  ASSERT_EQ(lib->values.size(), 1u);
  int v[3];
  std::memcpy(v, lib->values[0].data(), 12);
  EXPECT_EQ(v[2], 3);
  alignas(8) int got[41] = {};
  vdm_LibraryGetAttVal(lib->dir, 0, 0, got);
  // The last of the 40 values is 10 + 39 = 49.
  EXPECT_EQ(got[39], 49);
  char title[260] = "";
  vdm_LibraryGetAttVal(lib->dir, 0, 1, title);
  EXPECT_EQ(std::string(title), std::string(250, 't'));
}

}  // namespace
