/*
 * Checks the low-level reading and writing of Tecplot binary files, both by writing a file and
 * reading it back and by reading bytes put together with TecBytes. A reader opens the file, reads
 * the header, which settles the byte order for what follows, and then takes values in stored order
 * from one shared position. Marker searches, skips and seeks move that same position, so the order
 * of calls matters throughout. Result variables start at values the calls must overwrite; 0 means
 * success, 1 the end of the data, 6 a file that cannot be opened and 12 a bad header.
 */
#include "vdm/vdm_TecplotFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TecplotFixture.h"
#include "TempDir.h"

using kittest::TecBytes;
using kittest::TempDir;

namespace {

// Owns one read handle for the length of a test, so that a failed ASSERT, which returns early,
// still releases it.
struct TecFileHandle {
  vdm_TecplotFile* f = vdm_TecplotFileBegin();
  ~TecFileHandle() { vdm_TecplotFileEnd(f); }
  int Open(const std::string& path)
  {
    int ierr = -1;
    vdm_TecplotFileOpenRead(f, path.c_str(), &ierr);
    return ierr;
  }
  int Header(std::string* version = nullptr)
  {
    // Starts as "xxxx" so that a header refused early must clear the text itself; the cases below
    // expect an empty version there.
    char text[5] = "xxxx";
    int ierr = -1;
    vdm_TecplotFileReadHeader(f, text, &ierr);
    if (version) *version = text;
    return ierr;
  }
  int Get(int type)
  {
    // An unknown type writes nothing and so returns this -7, as Get(99) shows.
    int v = -7;
    vdm_TecplotFileGetInteger(f, type, &v);
    return v;
  }
};

}  // namespace

// What the write side stores reads back through the read side: the header, the
// numbers and texts (characters above 127 included), the title block.
TEST(TecplotFile, WrittenValuesReadBack)
{
  TempDir dir;
  const std::string path = dir.File("w.plt");
  {
    vdm_TecplotFile* w = vdm_TecplotFileBegin();
    int ierr = -1, err = -1;
    vdm_TecplotFileOpenWrite(w, path.c_str(), &ierr);
    ASSERT_EQ(ierr, 0);
    vdm_TecplotFileWriteHeader(w, &err);
    EXPECT_EQ(err, 0);
    // The values are picked to expose conversion errors: -8 needs its sign, 1 << 30 uses the high
    // byte, and -1e300 is far outside the range of a float.
    const int filetype = 0, nvar = 2, ints[3] = {7, -8, 1 << 30};
    const float floats[2] = {1.5f, -2.25f};
    const double doubles[2] = {3.125, -1e300};
    // File type, title, variable count and names must be written in this order, because ReadTitle
    // takes all of them in one call. The title's trailing blanks are gone when it is read back.
    vdm_TecplotFileWriteInts(w, 1, &filetype, &err);
    vdm_TecplotFileWriteString(w, "Title \xe9t\xe9   ", &err);
    vdm_TecplotFileWriteInts(w, 1, &nvar, &err);
    vdm_TecplotFileWriteString(w, "x", &err);
    vdm_TecplotFileWriteString(w, "", &err);
    vdm_TecplotFileWriteInts(w, 3, ints, &err);
    vdm_TecplotFileWriteFloats(w, 2, floats, &err);
    vdm_TecplotFileWriteDoubles(w, 2, doubles, &err);
    EXPECT_EQ(err, 0);
    // Nothing is at the path until the file is whole and put in place.
    EXPECT_FALSE(std::filesystem::exists(path));
    // Starts as "?" so that the empty cause after success is known to have been written.
    char cause[64] = "?";
    vdm_TecplotFileCommit(w, cause, int(sizeof cause), &ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_STREQ(cause, "");
    vdm_TecplotFileClose(w);
    vdm_TecplotFileEnd(w);
  }
  EXPECT_EQ(TempDir::Read(path).substr(0, 8), "#!TDV112");
  TecFileHandle r;
  ASSERT_EQ(r.Open(path), 0);
  std::string version;
  ASSERT_EQ(r.Header(&version), 0);
  EXPECT_EQ(version, "V112");
  EXPECT_EQ(r.Get(1), 0);
  EXPECT_EQ(r.Get(2), 0);
  EXPECT_EQ(r.Get(3), 112);
  EXPECT_EQ(r.Get(99), -7);
  char title[VDM_TECPLOT_TEXT], name[VDM_TECPLOT_TEXT];
  int filetype = -1, nvar = -1, err = -1;
  vdm_TecplotFileReadTitle(r.f, title, &filetype, &nvar, &err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(std::string(title), "Title \xe9t\xe9");
  EXPECT_EQ(filetype, 0);
  ASSERT_EQ(nvar, 2);
  vdm_TecplotFileVarName(r.f, 1, name);
  EXPECT_EQ(std::string(name), "x");
  vdm_TecplotFileVarName(r.f, 2, name);
  EXPECT_EQ(std::string(name), "");
  // Names are numbered from 1. Number 3 lies beyond the two variables and answers an empty text,
  // not an error.
  vdm_TecplotFileVarName(r.f, 3, name);
  EXPECT_EQ(std::string(name), "");
  int ints[3];
  float floats[2];
  double doubles[2];
  vdm_TecplotFileReadInts(r.f, 3, ints, &err);
  vdm_TecplotFileReadFloats(r.f, 2, floats, &err);
  vdm_TecplotFileReadDoubles(r.f, 2, doubles, &err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(std::vector<int>(ints, ints + 3), (std::vector<int>{7, -8, 1 << 30}));
  EXPECT_EQ(floats[1], -2.25f);
  EXPECT_EQ(doubles[0], 3.125);
  EXPECT_EQ(doubles[1], -1e300);
  // Every value has been consumed by now, so one more read meets the end of the file.
  vdm_TecplotFileReadInts(r.f, 1, ints, &err);
  EXPECT_EQ(err, 1);
}

// Headers: either byte order, versions followed by a blank, and every way a
// header is not one.
TEST(TecplotFile, Headers)
{
  TempDir dir;
  // The version is filled as soon as eight bytes of a valid magic are there, even if the header
  // then fails. "#!TDV112" alone lacks the byte order word, and with 2 in its place the word is
  // invalid; both answer 12 with "V112". Number and swap are compared just for the headers that
  // succeed.
  const struct {
    std::string bytes;
    int ierr;
    std::string version;
    int number, swap;
  } cases[] = {
      {TecBytes(112).Header().Bytes(), 0, "V112", 112, 0},
      {TecBytes(112, true).Header().Bytes(), 0, "V112", 112, 1},
      {TecBytes(75).Header().Bytes(), 0, "V75 ", 75, 0},
      {"TITLE = \"ascii\"\nVARIABLES = X Y\n", 12, "", 0, 0},
      {"#!TD", 12, "", 0, 0},
      {"#!TDV10", 12, "", 0, 0},
      {"#!TDV112", 12, "V112", 112, 0},
      {TecBytes(112).Raw("#!TDV112").Int(2).Bytes(), 12, "V112", 112, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes.substr(0, 8));
    TecFileHandle r;
    ASSERT_EQ(r.Open(dir.Write("h.plt", c.bytes)), 0);
    std::string version;
    EXPECT_EQ(r.Header(&version), c.ierr);
    EXPECT_EQ(version, c.version);
    if (c.ierr == 0) {
      EXPECT_EQ(r.Get(3), c.number);
      EXPECT_EQ(r.Get(2), c.swap);
    }
  }
  TecFileHandle missing;
  EXPECT_EQ(missing.Open(dir.File("none.plt")), 6);
}

// Texts of the other byte order, of exactly 256 characters, with trailing
// blanks, and longer than 256 characters (cut, read on to their end).
TEST(TecplotFile, StoredTexts)
{
  TempDir dir;
  // The long text changes letter after 256 characters, so any c in the result would show a cut in
  // the wrong place.
  const std::string t256(256, 'a'), t300 = std::string(256, 'b') + std::string(44, 'c');
  for (bool swap : {false, true}) {
    SCOPED_TRACE(swap);
    TecBytes b(112, swap);
    // The 42 behind the long text proves that its remaining 44 characters were consumed. Otherwise
    // the next integer would be one of them.
    b.Header().Text(t256).Text("blanks   ").Text(t300).Int(42);
    TecFileHandle r;
    ASSERT_EQ(r.Open(dir.Write("t.plt", b.Bytes())), 0);
    ASSERT_EQ(r.Header(), 0);
    char text[VDM_TECPLOT_TEXT];
    int err = -1, after = 0;
    vdm_TecplotFileReadString(r.f, text, &err);
    EXPECT_EQ(std::string(text), t256);
    vdm_TecplotFileReadString(r.f, text, &err);
    EXPECT_EQ(std::string(text), "blanks");
    vdm_TecplotFileReadString(r.f, text, &err);
    EXPECT_EQ(std::string(text), std::string(256, 'b'));
    EXPECT_EQ(err, 0);
    vdm_TecplotFileReadInts(r.f, 1, &after, &err);
    EXPECT_EQ(after, 42);
    // Past the end the text is cleared as well, so the 256 characters of the previous read do not
    // linger.
    vdm_TecplotFileReadString(r.f, text, &err);
    EXPECT_EQ(err, 1);
    EXPECT_EQ(std::string(text), "");
  }
}

// Markers: a geometry record before the first zone is passed over; each mode
// stops at its own marker; the end of the file answers 1. Positions, skips and
// buffered reads stay in step.
TEST(TecplotFile, MarkersAndPositions)
{
  TempDir dir;
  TecBytes b(112, true);
  b.Header().Float(399.0f).Int(5).Double(1.0).Text("geometry");
  // Offset of the zone marker. The marker takes four bytes, so the position after finding it is
  // zoneAt + 4.
  const size_t zoneAt = b.Bytes().size();
  b.ZoneMarker().Int(11).EndOfHeader().Int(12).Float(2.5f).Double(7.0).Int(-3);
  TecFileHandle r;
  ASSERT_EQ(r.Open(dir.Write("m.plt", b.Bytes())), 0);
  ASSERT_EQ(r.Header(), 0);
  int kind = 0, err = 0, v = 0;
  vdm_TecplotFileNextHeaderItem(r.f, &kind);
  EXPECT_EQ(kind, 2);
  int64_t pos = 0;
  vdm_TecplotFileTell(r.f, &pos);
  EXPECT_EQ(pos, int64_t(zoneAt + 4));
  vdm_TecplotFileReadInts(r.f, 1, &v, &err);
  EXPECT_EQ(v, 11);
  // Mode 2 looks for the end of the header, answered as kind 3, and passes over the 11 and
  // anything else before it. Mode 1, used further down, looks for a zone, answered as kind 2.
  vdm_TecplotFileFindMarker(r.f, 2, &kind);
  EXPECT_EQ(kind, 3);
  int ids[3] = {0, 0, 99};
  // The second argument is the stored format. Format 1 takes the float-sized integer 12, format 2
  // reads 2.5f and truncates it to 2, and format 7 leaves both the output and the position alone.
  vdm_TecplotFileReadIds(r.f, 1, 1, ids, &err);
  vdm_TecplotFileReadIds(r.f, 2, 1, ids + 1, &err);
  vdm_TecplotFileReadIds(r.f, 7, 1, ids + 2, &err);
  EXPECT_EQ(ids[0], 12);
  EXPECT_EQ(ids[1], 2);
  EXPECT_EQ(ids[2], 99);
  vdm_TecplotFileTell(r.f, &pos);
  // Skips one value of eight bytes, the double 7.0, so the next integer is -3. Seeking back to the
  // remembered position then reads that same double as an id.
  vdm_TecplotFileSkip(r.f, 8, 1, &err);
  vdm_TecplotFileReadInts(r.f, 1, &v, &err);
  EXPECT_EQ(v, -3);
  vdm_TecplotFileSeek(r.f, pos, &err);
  vdm_TecplotFileReadIds(r.f, 4, 1, ids, &err);
  EXPECT_EQ(ids[0], 7);
  // Byte 8 is just behind the magic. The search from there finds the one zone, and a second search
  // runs on to the end of the file and answers 1.
  vdm_TecplotFileSeek(r.f, 8, &err);
  vdm_TecplotFileFindMarker(r.f, 1, &kind);
  EXPECT_EQ(kind, 2);
  vdm_TecplotFileFindMarker(r.f, 1, &kind);
  EXPECT_EQ(kind, 1);
  vdm_TecplotFileRewind(r.f);
  char magic[4];
  EXPECT_EQ(vdm_TecplotFileRead(r.f, 4, magic), 4);
  EXPECT_EQ(std::string(magic, 4), "#!TD");
}
