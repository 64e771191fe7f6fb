// The Deved reader on file sets written here: file kinds and names, recognition, the
// record and block reads in both byte orders, text lines in every encoding, the three
// data-file layouts, parallel runs, increment naming, dies found beside the run, element
// types, deferred closing, and files cut short at every length.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "DevedFixtureWriter.h"
#include "FileBytes.h"
#include "KxArray.h"
#include "KxDataFEMGeometry.h"
#include "KxDataFEMInterface.h"
#include "KxDataFEMModel.h"
#include "KxDataFEMPart.h"
#include "KxDataManager.h"
#include "KxDataState.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxError.h"
#include "KxFRRecords.h"
#include "KxMath.h"
#include "KxMatrix4.h"
#include "MqDevedReader.h"
#include "MqReaderRegistration.h"
#include "../AppTestSupport.h"
#include "fuzz/FuzzReaderFiles.h"

namespace {

using apptest::Kx;
using apptest::ScratchFolder;
using apptest::Utf8;
using devedfixture::Writer;

// A fatal ASSERT in a helper returns only from the helper, so after a failed write the calling
// test runs on. ASSERT macros also need a function returning void, which is why this one hands
// nothing back.
void DevedPut(const ScratchFolder& folder, const std::string& name, const std::string& bytes)
{
  ASSERT_TRUE(testfiles::WriteBytes(folder.File(name), bytes.data(), bytes.size()));
}

std::string DevedMessage(const MqDevedReader& reader)
{
  const KxError* error = reader.GetErrorRecord();
  return error ? Utf8(error->GetMessage()) : std::string("<none>");
}

// The messages of the whole error chain, outermost first, joined by " | ".
std::string DevedChain(const MqDevedReader& reader)
{
  std::string text;
  // The separator goes in as soon as some text is there, even when the next message is empty. A
  // record with an empty cause therefore ends in " | ", and the layout tests expect exactly that.
  // An empty outermost message leaves no separator behind it.
  for (const KxError* e = reader.GetErrorRecord(); e; e = e->GetCause())
    text += (text.empty() ? "" : " | ") + Utf8(e->GetMessage());
  return text;
}

// Init and IsKnownDatabaseType both take a list of files; the tests here open one path at a time
// and let the reader find the rest of the set beside it.
KxStringArray DevedNames(const std::string& path)
{
  KxStringArray names;
  names.Add(Kx(path));
  return names;
}

// Opening through the reader also settles the byte order of the file, which the later record reads
// depend on. Handles opened here go back through the reader's CloseFile, not through fclose.
FILE* DevedOpen(MqDevedReader& reader, const std::string& path)
{
  return reader.OpenBinaryFile(Kx(path));
}

TEST(MqDevedReaderNames, KindsExtensionsAndRootNames)
{
  // The kind follows from the extension at the very end of the name, in lower case and with
  // something before it. ".dr2" and ".dr3" share one kind, and a matching extension in a folder
  // name such as "/runs/a.don/" does not count.
  struct Case {
    const char* name;
    int kind;
  } cases[] = {
      {"/run/part00012.fg3", FG3},
      {"/run/p.fg2", FG2},
      {"/run/p1.fr3", FR3},
      {"/run/top.die", DIE},
      {"/run/p1.dr3", DR3},
      {"/run/p1.dr2", DR3},
      {"/run/g.mrk", MRK},
      {"/run/p.may", MAY},
      {"/run/p2.in3", IN3},
      {"/run/p2.th3", TH3},
      {"/run/run.don", DON},
      {"/run/run.DON", NO_KIND},
      {"/run/run.Fg3", NO_KIND},
      {"/run/.fg3", NO_KIND},
      {"/data/x.fg3_old/mesh.vtu", NO_KIND},
      {"/runs/a.don/b.vtu", NO_KIND},
      {"C:\\run\\piece1.fg3", FG3},
      {"noext", NO_KIND},
  };
  for (const Case& c : cases) EXPECT_EQ(MqDevedReader::GetFileKind(Kx(c.name)), c.kind) << c.name;

  // The root loses the extension and the trailing digits, but only if at least two characters
  // remain. "ab1.fg3" gives "ab", while "a1.fg3" would shrink to one character and "12.fg3" to
  // none, so both keep their whole name.
  struct Root {
    const char* name;
    const char* root;
  } roots[] = {{"C:\\run\\piece00012.fg3", "C:\\run\\piece"},
               {"C:\\run\\piece.may", "C:\\run\\piece"},
               {"/r/part10", "/r/part"},
               {"12.fg3", "12.fg3"},
               {"a1.fg3", "a1.fg3"},
               {"ab1.fg3", "ab"}};
  for (const Root& r : roots) EXPECT_EQ(Utf8(MqDevedReader::GetRootName(Kx(r.name))), r.root);

  // The number stays text so that leading zeros survive. An empty string means a name with an
  // extension but no digits before it; "-1" means no usable name, as when there is no extension or
  // the name is digits alone. "b1.fg3" still gives 1, although a root that short is not split off.
  struct Increment {
    const char* name;
    const char* number;
  } increments[] = {
      {"part00010.fg3", "00010"}, {"part9.fg3", "9"}, {"part10.fg3.lnk", "10"}, {"part.fg3", ""},
      {"10.fg3", "-1"},           {"b1.fg3", "1"},    {"part", "-1"},           {"", "-1"}};
  for (const Increment& i : increments)
    EXPECT_EQ(Utf8(MqDevedReader::GetIncrementNumber(Kx(i.name))), i.number) << i.name;

  // These answers need no opened file. DR3 maps back to ".dr3" even though ".dr2" leads to the
  // same kind, OUT has no extension to append, and the kind name is empty until Init has settled a
  // set.
  MqDevedReader reader;
  EXPECT_EQ(Utf8(reader.GetExtension(DR3)), ".dr3");
  EXPECT_EQ(Utf8(reader.GetExtension(OUT)), "");
  EXPECT_EQ(Utf8(reader.GetExtension(FG2)), ".fg2");
  EXPECT_EQ(Utf8(reader.GetFileKindName()), "");
}

TEST(MqDevedReaderRecognition, BinaryAndDataFiles)
{
  ScratchFolder folder;
  Writer le(false), be(true);
  // Exactly 80 bytes, a dot and 79 fillers. The dot matters: the same title with an "x" in front
  // is refused, and so is a title of 513 bytes that does start with a dot.
  const std::string title80 = "." + std::string(79, 'x');
  DevedPut(folder, "le.fg3", Writer(false).Record(title80).Bytes());
  DevedPut(folder, "be.fg3", Writer(true).Record(title80).Bytes());
  DevedPut(folder, "nodot.fg3", Writer(false).Record("x" + title80).Bytes());
  DevedPut(folder, "long.fg3", Writer(false).Record("." + std::string(512, 'x')).Bytes());
  // The length word announces 80 bytes and four follow, so this is a failed read with an error
  // code and not merely a file of another kind.
  DevedPut(folder, "short.fg3", le.I(80) + ".abc");
  DevedPut(folder, "run.don", ".FILE\nREFER = a\n");
  DevedPut(folder, "files.DON", ".FILE\n.FILE x\n");
  DevedPut(folder, "incr.don", ".FILE .INCREMENT\n");
  DevedPut(folder, "empty.don", "");
  // The data-file test looks at the first 40 lines only.
  std::string heads;
  for (int i = 0; i < 39; i++) heads += ".FILE\n";
  DevedPut(folder, "late.don", heads + "REFER = a\n");
  DevedPut(folder, "later.don", heads + ".FILE\nREFER = a\n");
  // Two kinds of refusal are kept apart. A file that reads properly but is something else leaves
  // code 0, while a missing file leaves 1104 and a record cut short leaves 1105.
  struct Case {
    const char* name;
    bool known;
    int code;
  } cases[] = {{"le.fg3", true, 0},     {"be.fg3", true, 0},        {"nodot.fg3", false, 0},
               {"long.fg3", false, 0},  {"short.fg3", false, 1105}, {"run.don", true, 0},
               {"files.DON", false, 0}, {"incr.don", true, 0},      {"empty.don", false, 0},
               {"late.don", true, 0},   {"later.don", false, 0},    {"missing.fg3", false, 1104}};
  for (const Case& c : cases) {
    // A reader of its own for each case, so that an error left by one file cannot show up in the
    // code checked for the next.
    MqDevedReader reader;
    EXPECT_EQ(reader.IsKnownDatabaseType(DevedNames(folder.File(c.name))), c.known) << c.name;
    EXPECT_EQ(reader.GetErrorCode(), c.code) << c.name;
  }

  MqDevedReader reader;
  // No file of this name is written. The error still speaks of the format, so the extension is
  // judged before the missing file is noticed.
  EXPECT_FALSE(reader.Init(DevedNames(folder.File("run.Fg3")), nullptr));
  EXPECT_EQ(reader.GetErrorCode(), 1400);
  EXPECT_EQ(DevedMessage(reader), "Unknown Transvalor file format");
}

TEST(MqDevedReaderBlocks, ByteOrderAndCharacterRecords)
{
  ScratchFolder folder;
  // Longer than the 511 characters a character read hands back. The record behind it shows that
  // the remaining 89 bytes are skipped and the next read starts on a record boundary.
  const std::string text600(600, 'a');
  for (bool big : {false, true}) {
    Writer w(big);
    w.Record("  .POSITIONS  ").Record(text600).Record("next");
    DevedPut(folder, "blocks", w.Bytes());
    MqDevedReader reader;
    FILE* file = DevedOpen(reader, folder.File("blocks"));
    ASSERT_TRUE(file);
    EXPECT_EQ(reader.IsSwapBytes(), big);
    KxString text;
    ASSERT_TRUE(reader.ReadBlockToChar(file, text));
    EXPECT_EQ(Utf8(text), ".POSITIONS");
    ASSERT_TRUE(reader.ReadBlockToChar(file, text));
    EXPECT_EQ(text.GetLength(), 511);
    ASSERT_TRUE(reader.ReadBlockToChar(file, text));
    EXPECT_EQ(Utf8(text), "next");
    EXPECT_FALSE(reader.IsEOF());
    // At the end of the file the read still returns true, with empty text and the end flag set. A
    // loop over records must therefore ask IsEOF and cannot rely on the return value.
    ASSERT_TRUE(reader.ReadBlockToChar(file, text));
    EXPECT_TRUE(reader.IsEOF());
    EXPECT_EQ(Utf8(text), "");
    reader.CloseFile(file);
  }
  // A first word of 0 reads the same both ways and counts as byte-reversed.
  DevedPut(folder, "zero", Writer(false).Record("").Bytes());
  MqDevedReader reader;
  FILE* file = DevedOpen(reader, folder.File("zero"));
  ASSERT_TRUE(file);
  EXPECT_TRUE(reader.IsSwapBytes());
  reader.CloseFile(file);

  // A character record longer than the rest of the file fails without reading on.
  DevedPut(folder, "cut", Writer(false).I(700) + std::string(100, 'x'));
  file = DevedOpen(reader, folder.File("cut"));
  KxString text;
  EXPECT_FALSE(reader.ReadBlockToChar(file, text));
  EXPECT_EQ(reader.GetErrorCode(), 1400);
  EXPECT_EQ(DevedMessage(reader), "Error reading character block.");
  reader.CloseFile(file);
}

TEST(MqDevedReaderBlocks, FindBlockAndFloatBlocks)
{
  ScratchFolder folder;
  for (bool big : {false, true}) {
    Writer w(big);
    // Entry i holds i * 0.5, so the last one, 119, must come back as 59.5. A block read one value
    // short or shifted by one would show there.
    std::vector<float> scalars(120);
    for (int i = 0; i < 120; i++) scalars[size_t(i)] = float(i) * 0.5f;
    w.Block(".TITLE", "VERSION=1", w.Ints({1}));
    // Stands before the wanted block so that the search has to step over a name it was not asked
    // for, together with its header and data.
    w.Block(".OTHER", "TYPE=RE4,NBVAL=1", w.F(9.0f));
    w.Block(".VALELTVOL", "NOM=stress, TYPE=RE4, NBVAL=120", w.Floats(scalars));
    w.Block(".VALNOE", "TYPE=RE8,NBVAL=2", w.Doubles({1, 2, 3, 4, 5, 6}));
    // Tensor entries: count 3 (mean of three sets), count 0 (a zero entry), count -1.
    std::vector<float> tensor = {3};
    // Component c of set s is s * 10 + c. The mean over the three sets is (0 + 10 + 20) / 3 + c =
    // 10 + c, hence the expected 10 to 15.
    for (int s = 0; s < 3; s++)
      for (int c = 0; c < 6; c++) tensor.push_back(float(s * 10 + c));
    tensor.push_back(0);
    tensor.push_back(-1);
    w.Block(".TENSOR", "TYPE=RE4", w.Floats(tensor));
    w.Block(".TENSOR8", "TYPE=RE8", w.Doubles({0, 1, 2, 3, 4, 5, 6}));
    DevedPut(folder, "run.fg3", w.Bytes());

    MqDevedReader reader;
    FILE* file = DevedOpen(reader, folder.File("run.fg3"));
    ASSERT_TRUE(file);
    KxString found, header;
    // The names between the bars are alternatives, and the first match in the file wins, not the
    // first in the list. .VALNOE is listed first, but .VALELTVOL lies earlier in the file, and the
    // found name tells the caller which one it was.
    ASSERT_TRUE(reader.FindBlock(file, Kx(".VALNOE|.VALELTVOL|.VALELTSURF"), &found));
    EXPECT_EQ(Utf8(found), ".VALELTVOL");
    // FindBlock stops between the name record and the header record. The header has to be read
    // before the values, both to learn their type and to bring the file to the data record.
    ASSERT_TRUE(reader.ReadBlockToChar(file, header));
    EXPECT_EQ(Utf8(MqDevedReader::GetKeyValue(header, "TYPE")), "RE4");
    std::vector<float> values(121);
    ASSERT_TRUE(reader.ReadFloatBlock(file, values.data(), 120, Kx("RE4")));
    EXPECT_EQ(values[119], 59.5f);

    ASSERT_TRUE(reader.FindBlock(file, Kx(".VALNOE"), nullptr));
    reader.ReadBlockToChar(file, header);
    std::vector<float> xyz(6);
    // The count is in vectors, so 2 asks for six values. The 8-byte values in the file are
    // narrowed to float on the way.
    ASSERT_TRUE(reader.ReadFloatBlockVector(file, xyz.data(), 2, Kx("RE8")));
    EXPECT_EQ(xyz, (std::vector<float>{1, 2, 3, 4, 5, 6}));

    ASSERT_TRUE(reader.FindBlock(file, Kx(".TENSOR"), nullptr));
    reader.ReadBlockToChar(file, header);
    // Filled with -7 so that the zeros expected for the entries of count 0 and -1 must have been
    // written by the reader and cannot be left over from the vector's own initialisation.
    std::vector<float> entries(18, -7.0f);
    // The count goes both ways: on entry it is the number of six-value entries there is room for,
    // on return the number read. It has to be set again before each call, as is done for the
    // 8-byte block below.
    int count = 3;
    ASSERT_TRUE(reader.ReadFloatBlockTensor(file, entries.data(), &count, Kx("RE4")));
    EXPECT_EQ(count, 3);
    EXPECT_EQ(std::vector<float>(entries.begin(), entries.begin() + 6),
              (std::vector<float>{10, 11, 12, 13, 14, 15}));
    EXPECT_EQ(std::vector<float>(entries.begin() + 6, entries.end()), std::vector<float>(12, 0.0f));

    // With 8-byte values a count of 0 still reads one set.
    ASSERT_TRUE(reader.FindBlock(file, Kx(".TENSOR8"), nullptr));
    reader.ReadBlockToChar(file, header);
    count = 1;
    ASSERT_TRUE(reader.ReadFloatBlockTensor(file, entries.data(), &count, Kx("RE8")));
    EXPECT_EQ(count, 1);
    EXPECT_EQ(std::vector<float>(entries.begin(), entries.begin() + 6),
              (std::vector<float>{1, 2, 3, 4, 5, 6}));
    // Searching to the end without a match returns false and sets the end flag but records no
    // error. Callers tell "not there" from "could not be read" by HasError.
    EXPECT_FALSE(reader.FindBlock(file, Kx(".NONE"), nullptr));
    EXPECT_TRUE(reader.IsEOF());
    EXPECT_FALSE(reader.HasError());
    reader.CloseFile(file);
  }
}

// Every bit pattern class of 4- and 8-byte values, in both byte orders and over more
// than one read buffer: the floats read are those of assembling each value a byte at a
// time in the file's order and narrowing it as the reader does.
TEST(MqDevedReaderBlocks, FloatBlocksReadEveryBitPatternAsTheBytesSay)
{
  std::vector<uint32_t> words = {0x00000000u, 0x80000000u, 0x00000001u, 0x807fffffu,
                                 0x3f800000u, 0x7f7fffffu, 0x7f800000u, 0xff800000u,
                                 0x7fc00001u, 0x7f800001u, 0xffbfffffu, 0x12345678u};
  std::vector<uint64_t> longs = {
      0x0000000000000000ull, 0x8000000000000000ull, 0x0000000000000001ull, 0x47efffffe0000000ull,
      0x47f0000000000000ull, 0xc7f0000000000001ull, 0x7ff0000000000000ull, 0x7ff8000000000001ull,
      0x7ff0000000000001ull, 0x3ff0000000000001ull};
  // Both blocks come to 160000 bytes, so each needs more than two fills of a 65536-byte buffer and
  // the joins between fills are covered as well.
  const size_t n4 = 40000, n8 = 20000;  // each more than one 64 KiB buffer
  ScratchFolder folder;
  for (bool big : {false, true}) {
    SCOPED_TRACE(big ? "big-endian" : "little-endian");
    Writer w(big);
    std::string four, eight;
    std::vector<float> expect4, expect8;
    for (size_t i = 0; i < n4; i++) {
      // The first pass over the table uses the patterns as they stand; each later pass flips low
      // bits by its own number. Entry 12 is thus the first word XOR 1. The pass number stays below
      // 4096, so the upper bits of each word are kept.
      const uint32_t u = words[i % words.size()] ^ uint32_t(i / words.size());
      float f;
      std::memcpy(&f, &u, 4);
      four += w.F(f);
      // The reference: the bytes as they lie in the file, assembled one by one.
      const unsigned char* b = reinterpret_cast<const unsigned char*>(four.data() + 4 * i);
      uint32_t r = 0;
      // Step k fills the byte of weight 3 - k. For k = 0 that is the top byte, taken from b[0] in
      // a big-endian file and from b[3] in a little-endian one. The result does not depend on the
      // byte order of the machine running the test.
      for (int k = 0; k < 4; k++) r |= uint32_t(b[big ? k : 3 - k]) << (8 * (3 - k));
      float g;
      std::memcpy(&g, &r, 4);
      const double d = g;
      // Values beyond the float range are set to infinity by comparison, because converting an
      // out-of-range double to float is undefined in C++. A NaN fails both comparisons and passes
      // through the plain conversion.
      expect4.push_back(d > double(FLT_MAX)    ? HUGE_VALF
                        : d < -double(FLT_MAX) ? -HUGE_VALF
                                               : float(d));
    }
    for (size_t i = 0; i < n8; i++) {
      // The same scheme with ten patterns of 8 bytes. Here the narrowing to float really loses
      // something, so the range checks below matter for finite values too.
      const uint64_t u = longs[i % longs.size()] ^ uint64_t(i / longs.size());
      double v;
      std::memcpy(&v, &u, 8);
      eight += w.D(v);
      const unsigned char* b = reinterpret_cast<const unsigned char*>(eight.data() + 8 * i);
      uint64_t r = 0;
      for (int k = 0; k < 8; k++) r |= uint64_t(b[big ? k : 7 - k]) << (8 * (7 - k));
      double d;
      std::memcpy(&d, &r, 8);
      expect8.push_back(d > double(FLT_MAX)    ? HUGE_VALF
                        : d < -double(FLT_MAX) ? -HUGE_VALF
                                               : float(d));
    }
    w.Block(".TITLE", "VERSION=1", w.Ints({1}));
    w.Block(".VALNOE", "TYPE=RE4,NBVAL=" + std::to_string(n4), four);
    w.Block(".VALNOE", "TYPE=RE8,NBVAL=" + std::to_string(n8), eight);
    DevedPut(folder, "bits.fg3", w.Bytes());
    MqDevedReader reader;
    FILE* file = DevedOpen(reader, folder.File("bits.fg3"));
    ASSERT_TRUE(file);
    KxString header;
    std::vector<float> got4(n4), got8(n8);
    ASSERT_TRUE(reader.FindBlock(file, Kx(".VALNOE"), nullptr));
    reader.ReadBlockToChar(file, header);
    ASSERT_TRUE(reader.ReadFloatBlock(file, got4.data(), int(n4), Kx("RE4")));
    // The search goes on from where the last read ended. The same name therefore finds the second
    // block, the 8-byte one, and the two reads must stay in file order.
    ASSERT_TRUE(reader.FindBlock(file, Kx(".VALNOE"), nullptr));
    reader.ReadBlockToChar(file, header);
    ASSERT_TRUE(reader.ReadFloatBlock(file, got8.data(), int(n8), Kx("RE8")));
    reader.CloseFile(file);
    // Bit for bit; a NaN only as a NaN of the same sign, since narrowing may quiet it.
    auto same = [](float a, float b) {
      if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b) && std::signbit(a) == std::signbit(b);
      // Compares the bits, since == would take 0 and -0 for equal and hide a lost sign.
      return std::memcmp(&a, &b, 4) == 0;
    };
    // Mismatches are counted over all 60000 values and checked once, so a wrong byte order gives
    // one failure instead of thousands of lines.
    int differ = 0;
    for (size_t i = 0; i < n4; i++) differ += !same(got4[i], expect4[i]);
    for (size_t i = 0; i < n8; i++) differ += !same(got8[i], expect8[i]);
    EXPECT_EQ(differ, 0);
  }
}

TEST(MqDevedReaderBlocks, FloatBlockFailures)
{
  ScratchFolder folder;
  Writer w;
  // A bare record without a block name or header. It stands first in the file, so the read can
  // follow the opening directly with no search.
  w.Record(w.Floats(std::vector<float>(120, 1.0f)));
  DevedPut(folder, "scalars", w.Bytes());
  Writer t;
  t.Record(t.Floats({-1, -1, -1, -1}));  // four zero entries in one value each
  DevedPut(folder, "negative", t.Bytes());
  Writer u;
  u.Record(u.Floats({5, 1, 2, 3}));  // five sets announced, half of one present
  DevedPut(folder, "overrun", u.Bytes());
  // The length word still announces 480 bytes, but the file ends after 200, so the record's length
  // has to be checked against what is left of the file.
  DevedPut(folder, "cut", w.Bytes().substr(0, 200));

  // The scalar record holds 120 * 4 = 480 bytes. Each bad count just exceeds it: 121 floats need
  // 484, 61 doubles 488 and 41 float vectors 492. The type name is matched in upper case only, so
  // "re4" fails even with the right count.
  struct Case {
    const char* file;
    int form;  // 0 scalar, 1 vector, 2 tensor
    int count;
    const char* type;
    const char* message;
  } cases[] = {
      {"scalars", 0, 121, "RE4", "Number of nodes (RE4) not matching number of bytes."},
      {"scalars", 0, 61, "RE8", "Number of nodes (RE8) not matching number of bytes."},
      {"scalars", 0, 120, "re4", "Illegal type (RE4/RE8) specified"},
      {"scalars", 1, 41, "RE4", "Number of nodes (RE4) not matching number of bytes."},
      {"negative", 2, 3, "RE4", "More tensor entries than values reserved (3)."},
      {"overrun", 2, 4, "RE4", "Tensor entry 1 runs past its record."},
      {"cut", 0, 120, "RE4", "Data record longer than the rest of the file."},
  };
  for (const Case& c : cases) {
    MqDevedReader reader;
    FILE* file = DevedOpen(reader, folder.File(c.file));
    ASSERT_TRUE(file);
    // Room for 780 floats, more than any case asks for, so each refusal comes from the reader's
    // checks on the counts and the record and a failed check cannot overrun the test's own memory.
    std::vector<float> room(size_t(6 * 130), 0.0f);
    int count = c.count;
    const bool ok = c.form == 0 ? reader.ReadFloatBlock(file, room.data(), c.count, Kx(c.type))
                    : c.form == 1
                        ? reader.ReadFloatBlockVector(file, room.data(), c.count, Kx(c.type))
                        : reader.ReadFloatBlockTensor(file, room.data(), &count, Kx(c.type));
    EXPECT_FALSE(ok) << c.message;
    EXPECT_EQ(reader.GetErrorCode(), 1007) << c.message;
    EXPECT_EQ(DevedMessage(reader), c.message);
    reader.CloseFile(file);
  }
}

TEST(MqDevedReaderBlocks, KeyValuesAndResultNames)
{
  // Values come back trimmed, and keys match by case, so "type" finds nothing. The empty field
  // between the two commas ends the search, which is why UNIT is empty although it follows.
  const KxString header = Kx("NOM=temp, TYPE=RE4, NBVAL=12,, UNIT=K");
  struct Case {
    const char* key;
    const char* value;
  } cases[] = {{"TYPE", "RE4"}, {"NOM", "temp"}, {"NBVAL", "12"}, {"UNIT", ""}, {"type", ""}};
  for (const Case& c : cases) EXPECT_EQ(Utf8(MqDevedReader::GetKeyValue(header, c.key)), c.value);
  // NOM_F3 takes precedence over NOM as the shown name, with the blanks around it removed. If it
  // holds blanks only, NOM is used, so a result does not end up nameless.
  EXPECT_EQ(Utf8(MqDevedReader::GetResultName(Kx("NOM=T, NOM_F3= temperature "))), "temperature");
  EXPECT_EQ(Utf8(MqDevedReader::GetResultName(Kx("NOM=T, NOM_F3=  "))), "T");
}

TEST(MqDevedReaderText, LinesInEveryEncoding)
{
  ScratchFolder folder;
  // One text with everything a line read has to deal with: a comment after "!", blanks before it,
  // carriage returns, accented letters as single bytes and a last line without a line end. The
  // byte E9 followed by "t" is not valid UTF-8, so without a mark the file must be taken as
  // Latin-1.
  const std::string body = "KEY = value   ! comment\r\n\xE9t\xE9\r\nlast";
  struct Case {
    const char* name;
    std::string bytes;
    const char* second;  // the second line in UTF-8
  } cases[] = {
      {"latin1", body, "\xC3\xA9t\xC3\xA9"},
      {"utf8",
       "\xEF\xBB\xBF"
       "KEY = value ! c\n\xC3\xA9t\xC3\xA9\nlast",
       "\xC3\xA9t\xC3\xA9"},
      {"utf8plain", "KEY = value!c\n\xC3\xA9t\xC3\xA9\nlast", "\xC3\xA9t\xC3\xA9"},
      {"le", devedfixture::Utf16(body, false), "\xC3\xA9t\xC3\xA9"},
      {"be", devedfixture::Utf16(body, true), "\xC3\xA9t\xC3\xA9"},
  };
  // The two files without a mark differ in their bytes alone: valid UTF-8 sequences are read as
  // such, other high bytes as Latin-1. All five files must give the same three lines.
  for (const Case& c : cases) {
    DevedPut(folder, c.name, c.bytes);
    MqDevedReader reader;
    FILE* file = reader.OpenTextFile(Kx(folder.File(c.name)));
    ASSERT_TRUE(file);
    KxString line;
    ASSERT_TRUE(reader.ReadLine(file, line));
    EXPECT_EQ(Utf8(line), "KEY = value") << c.name;
    ASSERT_TRUE(reader.ReadLine(file, line));
    EXPECT_EQ(Utf8(line), c.second) << c.name;
    ASSERT_TRUE(reader.ReadLine(file, line));
    EXPECT_EQ(Utf8(line), "last") << c.name;
    // Unlike ReadBlockToChar, the text read returns false once the lines are used up, so it can
    // drive a loop directly.
    EXPECT_FALSE(reader.ReadLine(file, line)) << c.name;
    reader.CloseFile(file);
  }
  // A long line comes in pieces of 1022 characters.
  DevedPut(folder, "long", std::string(1030, 'x') + "\nend\n");
  // The 1030 characters arrive as 1022 and then 8. A caller cannot take each returned piece for a
  // whole line, but the next real line still starts cleanly after the last piece.
  MqDevedReader reader;
  FILE* file = reader.OpenTextFile(Kx(folder.File("long")));
  KxString line;
  ASSERT_TRUE(reader.ReadLine(file, line));
  EXPECT_EQ(line.GetLength(), 1022);
  ASSERT_TRUE(reader.ReadLine(file, line));
  EXPECT_EQ(line.GetLength(), 8);
  ASSERT_TRUE(reader.ReadLine(file, line));
  EXPECT_EQ(Utf8(line), "end");
  reader.CloseFile(file);
}

TEST(MqDevedReaderText, ConvertToAnsiWritesUtf8WithoutMark)
{
  ScratchFolder folder;
  DevedPut(folder, "list.txt", devedfixture::Utf16("node \xE9\n", false));
  DevedPut(folder, "plain.txt", "node\n");
  // Gives the file a mode that a newly created file is unlikely to have, so the check below shows
  // that the mode was carried over and not simply the default.
  ASSERT_EQ(chmod(folder.File("list.txt").c_str(), 0640), 0);
  MqDevedReader reader;
  EXPECT_TRUE(reader.ConvertToAnsi(Kx(folder.File("list.txt"))));
  EXPECT_EQ(testfiles::ReadBytes(folder.File("list.txt")), "node \xC3\xA9\n");
  // The converted file takes the original's place with its mode; nothing is left beside.
  struct stat st {};
  ASSERT_EQ(stat(folder.File("list.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  // Two files were written, so a count of two shows that no temporary file stayed behind after the
  // conversion.
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
    files += entry.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 2u);
  // True is returned only for a file that was rewritten. Text already in 8-bit form gives false
  // and keeps its bytes, and so does a missing file, so false alone is not a sign of failure.
  EXPECT_FALSE(reader.ConvertToAnsi(Kx(folder.File("plain.txt"))));
  EXPECT_EQ(testfiles::ReadBytes(folder.File("plain.txt")), "node\n");
  EXPECT_FALSE(reader.ConvertToAnsi(Kx(folder.File("missing.txt"))));
}

// A folder with a data file and result files beside its prefix.
struct DevedRun {
  // Declared before the reader on purpose of order: members are destroyed in reverse, so the
  // reader and the files it still holds go before the folder does.
  ScratchFolder folder;
  MqDevedReader reader;
  void Put(const std::string& name, const std::string& bytes) { DevedPut(folder, name, bytes); }
  // A small result file with one element kind, three-dimensional with four nodes. It is enough for
  // Init to accept a set when a test cares only about file names.
  void Result(const std::string& name) { Put(name, devedfixture::ResultFile(false, {{3, 4}})); }
  std::string Dir() const { return folder.Path() + "/"; }
  bool Init(const std::string& name) { return reader.Init(DevedNames(folder.File(name)), nullptr); }
};

TEST(MqDevedReaderDataFiles, FileLayoutWithOutputDie)
{
  DevedRun run;
  run.Put("run.don",
          "! data file\n.FICHIER\nNOMGEN = part\nFOUT = die.out\nFMAY = Billet one\n"
          ".FIN FICHIER\n");
  // Two dies in one file. They become two domains of a single geometry, unlike ".die" files, which
  // each make a geometry of their own.
  run.Put("die.out", devedfixture::OutDieFile(false, 2));
  run.Result("part00010.fg3");
  run.Result("part00020.fg3");
  ASSERT_TRUE(run.Init("run.don")) << DevedChain(run.reader);
  MqDevedReader& r = run.reader;
  EXPECT_EQ(r.GetFileKindOfSet(), FG3);
  ASSERT_EQ(r.GetNumGeometries(), 2);
  const MqDevedDomain* domain = r.GetGeometryAt(0)->m_apDomains[0].get();
  // The data file names bare prefixes; Init puts the folder of the data file in front, and the
  // paths to the increments are later built from the result.
  EXPECT_EQ(Utf8(domain->m_asPrefixes[0]), run.Dir() + "part");
  EXPECT_EQ(Utf8(domain->m_sLabel), "Billet one");
  // The domain points back to the geometry that owns it, so a domain handed out on its own still
  // leads to its siblings.
  EXPECT_EQ(domain->m_pGeometry, r.GetGeometryAt(0));
  const MqDevedGeometry* die = r.GetGeometryAt(1);
  ASSERT_EQ(die->m_apDomains.size(), 2u);
  EXPECT_EQ(die->GetKind(), OUT);
  EXPECT_EQ(Utf8(die->m_apDomains[1]->m_sLabel), "die.out - 2");
  EXPECT_EQ(Utf8(die->m_apDomains[0]->m_asPrefixes[0]), run.Dir() + "die.out");
  // The list holds the increment numbers taken from the file names, in rising order. States are
  // then addressed by their index in this list, so index 1 means number 20.
  EXPECT_EQ(r.GetIncrements(), KxIntArray(10, 20));
  EXPECT_TRUE(r.HasFiveDigitIncrements());
  // Takes the increment number, not its index. Because the set uses five digits, 20 is padded to
  // "00020" to match the file on disk.
  EXPECT_EQ(Utf8(r.GetIncrementFileName(20, 0, domain)), run.Dir() + "part00020.fg3");
  EXPECT_EQ(r.GetNumDieDomains(), 2);
  // Two dies but one geometry id: the count above is over die domains, this list over geometries,
  // where 0 is the simulation itself.
  EXPECT_EQ(r.GetDieGeometryIds(), KxIntArray(1));
  EXPECT_EQ(Utf8(r.GetFileKindName()), "DEVED3 simulation");
  // The first argument is the index of the increment. Two increments, one domain and one prefix
  // exist, so each of the three calls after this one goes one past the end in a different argument
  // and must get no file.
  FILE* file = r.OpenIncrementFile(1, 0, 0);
  EXPECT_TRUE(file);
  r.CloseFile(file);
  EXPECT_FALSE(r.OpenIncrementFile(2, 0, 0));
  EXPECT_FALSE(r.OpenIncrementFile(0, 1, 0));
  EXPECT_FALSE(r.OpenIncrementFile(0, 0, 1));
}

TEST(MqDevedReaderDataFiles, ObjectAndIncrementLayouts)
{
  // A case that reads lists its prefixes and labels, then the tool, processor count and index,
  // parallel count, root name and project. A failing case lists its error chain instead. The
  // second object case has NBSD = 2 and two lines, but OBJET3 stretches the list to three, so the
  // count does not fit.
  struct Case {
    const char* text;
    int code;           // 0: the layout reads
    const char* chain;  // expected error chain, or the prefixes/labels read
  } cases[] = {
      {".OBJETS\nNBSD = 2\nOBJET1, NOMGEN=a, NAME=Left\nOBJET2, NOMGEN=b\n"
       "OUTIL1, NAME=Top\nPROJECTNAME=proj\nNBPROC = 2, RANK = 2\n.FIN OBJETS\n"
       ".PARALLEL\nNPROC = 4\nROOTNAME = sub\n.FIN PARALLEL\n",
       0, "a:Left b: tool=Top proc=2/1 par=4 sub proj"},
      {".OBJETS\nNBSD = 2\nOBJET1, NOMGEN=a\nOBJET3, NOMGEN=c\n.FIN OBJETS\n", 1007,
       "Error reading .don file with .OBJETS block | Error reading data file.\nThe number of "
       "domains specified with the NBSD does not match the domains specified with the "
       "\"OBJETX, xxx\" lines."},
      {".OBJETS\nOBJET0, NOMGEN=a\n.FIN OBJETS\n", 1400,
       "Error reading .don file with .OBJETS block | Error parsing \"OBJET, ..\" info. \nLine: "
       "OBJET0, NOMGEN=a"},
      {".OBJETS\nOUTIL100001, NAME=x\n.FIN OBJETS\n", 1400,
       "Error reading .don file with .OBJETS block | Error parsing \"OUTILX, ..\" info. \nLine: "
       "OUTIL100001, NAME=x"},
      {".OBJETS\nOBJET1, NOMGEN=a\n", 1007, "Error reading .don file with .OBJETS block | "},
      {".INCREMENT\nNBSD = 2\n.FIN INCREMENT\n..SOUS-DOMAINE1\n.FICHIER\nNOMGEN = d1\n"
       ".FIN FICHIER\n..SOUS-DOMAINE2\n.FICHIER\nNOMGEN = d2\nFMAY = Second\n.FIN FICHIER\n",
       0, "d1:Domain 1 d2:Second tool= proc=1/0 par=-1  "},
      {".INCREMENT\nNBSD = 2\n.FIN INCREMENT\n..SOUS-DOMAINE1\n.FICHIER\nNOMGEN = d1\n"
       ".FIN FICHIER\n",
       1007, "Error reading .don file with .INCREMENT block | "},
      {".INCREMENT\nNBSD = 2\n", 1105, ""},
      {".FILE\nREFER = ref\n.END FILE\n.TOOLS\nFILE1 = up.die\nFILE2 = down.die\n.END TOOLS\n", 0,
       "ref: tool= proc=1/0 par=-1  "},
      {"nothing here\n", 1007, ""},
      {".FICHIER\nNOMGEN = x\n", 1105, ""},
  };
  for (const Case& c : cases) {
    DevedRun run;
    run.Put("run.don", c.text);
    MqDevedDataFileInfo info;
    const bool ok = run.reader.ReadDataFile(Kx(run.folder.File("run.don")), info);
    EXPECT_EQ(ok, c.code == 0) << c.text;
    // A chain that names a block was wrapped by the layout's reader, and the outer record then
    // carries 1105 whatever its cause was. Failures without such a wrapper are compared with the
    // code in the table.
    EXPECT_EQ(
        run.reader.GetErrorCode(),
        c.code == 0 ? 0 : (std::string(c.chain).find("block") != std::string::npos ? 1105 : c.code))
        << c.text;
    // After a failure the info may be half filled, so only the error chain is compared and the
    // text below is built for successful reads alone.
    if (!ok) {
      EXPECT_EQ(DevedChain(run.reader), c.chain) << c.text;
      continue;
    }
    std::string text;
    // Labels can be fewer than prefixes, so the index is checked before a label is taken. An
    // object without a label shows as "b: " with nothing after the colon.
    for (int i = 0; i < info.m_asPrefixes.GetCount(); i++) {
      // Read outside Init, the prefixes have no folder.
      text += Utf8(info.m_asPrefixes[i]) + ":" +
              (i < info.m_asLabels.GetCount() ? Utf8(info.m_asLabels[i]) : "") + " ";
    }
    text += "tool=" + (info.m_asToolNames.GetCount() ? Utf8(info.m_asToolNames[0]) : "");
    // The file counts ranks from 1 and the reader from 0, so "NBPROC = 2, RANK = 2" reads as 2/1.
    // Without these entries the defaults are 1/0, and -1 below stands for a missing parallel
    // section.
    text += " proc=" + std::to_string(info.m_iNumProcessors) + "/" +
            std::to_string(info.m_iProcessorIndex);
    text += " par=" + std::to_string(info.m_iParallelProcs) + " " + Utf8(info.m_sRootName) + " " +
            Utf8(info.m_sProjectName);
    EXPECT_EQ(text, c.chain);
    // Only the case with a .TOOLS section fills this list, and its order is that of the lines in
    // the file. Later the order decides which die geometry comes first.
    if (info.m_asToolFiles.GetCount()) {
      EXPECT_EQ(info.m_asToolFiles.GetCount(), 2);
      EXPECT_EQ(Utf8(info.m_asToolFiles[1]), "down.die");
    }
  }
  // Object number 100000 is still an object.
  DevedRun run;
  // The object number is the position in the list, so one line with number 100000 gives a list of
  // 100000 prefixes. Without an NBSD line there is no count to hold it against. The tool case
  // above shows 100001 refused.
  run.Put("run.don", ".OBJETS\nOBJET100000, NOMGEN=a\n.FIN OBJETS\n");
  MqDevedDataFileInfo info;
  EXPECT_TRUE(run.reader.ReadDataFile(Kx(run.folder.File("run.don")), info));
  EXPECT_EQ(info.m_asPrefixes.GetCount(), 100000);
}

TEST(MqDevedReaderDataFiles, SimulationKindFromFilesBesideThePrefix)
{
  // When several kinds lie beside the prefix, FG3 wins over FR3 and TH3. With no result file at
  // all Init fails and names the prefix it looked for.
  struct Case {
    std::vector<std::string> files;
    int kind;
  } cases[] = {{{"part10.fr3"}, FR3}, {{"part10.fr3", "part10.fg3", "part10.th3"}, FG3},
               {{"part3.in3"}, IN3},  {{"part3.th3"}, TH3},
               {{"part3.fg2"}, FG2},  {{}, NO_KIND}};
  for (const Case& c : cases) {
    DevedRun run;
    run.Put("run.don", ".FICHIER\nNOMGEN = part\n.FIN FICHIER\n");
    // The content is the same whatever the extension, so the kind can come from the file name
    // alone.
    for (const std::string& f : c.files) run.Result(f);
    const bool ok = run.Init("run.don");
    EXPECT_EQ(ok, c.kind != NO_KIND) << DevedChain(run.reader);
    if (ok) {
      EXPECT_EQ(run.reader.GetFileKindOfSet(), c.kind);
      EXPECT_FALSE(run.reader.HasFiveDigitIncrements());
    } else {
      EXPECT_EQ(DevedChain(run.reader), "No analysis files found. \nPrefix: " + run.Dir() + "part");
    }
  }
}

TEST(MqDevedReaderParallel, LaunchFileSectionAndProcessorCounts)
{
  // The two processors of one run. Each file names the same two objects in the same order with its
  // own prefixes, and NBPROC and RANK say how many files belong together and which one this is.
  const std::string a =
      ".OBJETS\nOBJET1, NOMGEN=pxa\nOBJET2, NOMGEN=pya\n"
      "PROJECTNAME=p\nSIMULATIONNAME=s\nNBPROC = 2, RANK = 1\n.FIN OBJETS\n";
  const std::string b =
      ".OBJETS\nOBJET1, NOMGEN=pxb\nOBJET2, NOMGEN=pyb\n"
      "PROJECTNAME=p\nSIMULATIONNAME=s\nNBPROC = 2, RANK = 2\n.FIN OBJETS\n";
  // Three ways to the same set: way 0 has a launch file listing the data files, way 1 a main file
  // whose root name "sub" leads to sub1.don and sub2.don, and way 2 only the processor counts
  // inside the opened file.
  for (int way = 0; way < 3; way++) {
    DevedRun run;
    run.Put("sub1.don", a);
    run.Put("sub2.don", b);
    std::string opened = "sub1.don";
    if (way == 0) run.Put("LANCE.DAT", "2\nhost\nsub1.don\nsub2.don\n");
    if (way == 1) {
      run.Put("main.don",
              ".OBJETS\nOBJET1, NOMGEN=pxa\n.FIN OBJETS\n.PARALLEL\nNPROC = 2\n"
              "ROOTNAME = sub\n.FIN PARALLEL\n");
      opened = "main.don";
    }
    // Results are written for the first prefix alone. That is enough for the increments and the
    // kind of the set to be found, without files for the other three prefixes.
    run.Result("pxa00010.fg3");
    run.Result("pxa00020.fg3");
    ASSERT_TRUE(run.Init(opened)) << way << ": " << DevedChain(run.reader);
    const MqDevedGeometry* geometry = run.reader.GetSimulationGeometry(nullptr);
    ASSERT_TRUE(geometry);
    ASSERT_EQ(geometry->m_apDomains.size(), 2u);
    // A domain is one object, and its prefixes are that object's pieces in processor order. The
    // second object of both files, pya and pyb, thus forms one domain instead of two.
    const KxStringArray& prefixes = geometry->m_apDomains[1]->m_asPrefixes;
    ASSERT_EQ(prefixes.GetCount(), 2) << way;
    EXPECT_EQ(Utf8(prefixes[0]), run.Dir() + "pya");
    EXPECT_EQ(Utf8(prefixes[1]), run.Dir() + "pyb");
    EXPECT_EQ(Utf8(run.reader.GetProjectName()), "p");
  }

  // The launch file holds the processor count, then one machine line fewer than that, then a data
  // file per processor. With 3 processors two machine lines are due, so a single "host" already
  // fails there; with 2 the second data file is what is missing.
  struct Bad {
    const char* lance;
    const char* message;
  } bad[] = {{"", "Error reading number of processors."},
             {"0\n", "Number of processors is not correct."},
             {"10001\n", "Number of processors is not correct."},
             {"3\nhost\n", "Error skipping machine names"},
             {"2\nhost\nsub1.don\n", "Error reading analysis file"}};
  for (const Bad& c : bad) {
    DevedRun run;
    run.Put("LANCE.DAT", c.lance);
    EXPECT_FALSE(run.reader.ReadParallelInfoFrom_LANCE_DAT(Kx(run.folder.File("LANCE.DAT"))));
    EXPECT_EQ(run.reader.GetErrorCode(), 1400);
    EXPECT_EQ(DevedMessage(run.reader), c.message);
  }
  // The file says it is one of two, but its partner is not there. The lookup must fail by name
  // instead of going on with half of the run.
  DevedRun run;
  run.Put("sub1.don", a);
  EXPECT_FALSE(run.reader.FindParallelInfoFromDataFiles(Kx(run.folder.File("sub1.don"))));
  EXPECT_EQ(DevedMessage(run.reader), "Could not find all parallel files as specified in the " +
                                          run.folder.File("sub1.don") + " file.");
}

TEST(MqDevedReaderSet, OpenedFromResultMeshAndDieFiles)
{
  {
    // Plain increment numbers sort numerically; no die files: no die geometry.
    DevedRun run;
    run.Result("piece10.fg3");
    run.Result("piece9.fg3");
    // Opened from a result file with no data file in the folder: the prefix is the file's root
    // name, and every increment with that root joins the set.
    ASSERT_TRUE(run.Init("piece10.fg3")) << DevedChain(run.reader);
    EXPECT_EQ(run.reader.GetIncrements(), KxIntArray(9, 10));
    EXPECT_FALSE(run.reader.HasFiveDigitIncrements());
    ASSERT_EQ(run.reader.GetNumGeometries(), 1);
    EXPECT_EQ(Utf8(run.reader.GetSimulationPrefix()), run.Dir() + "piece");
  }
  {
    // ".die" files beside the run, ordered as the data file names them.
    DevedRun run;
    run.Result("piece00012.fg3");
    run.Put("a.die", "3 1\n0 0 0\n1 0 0\n0 1 0\n1 2 3 0\n");
    run.Put("b.die", "3 1\n0 0 0\n1 0 0\n0 1 0\n1 2 3 0\n");
    // The tools are listed in reverse alphabetical order, so finding b.die as geometry 1 shows
    // that the data file decides and not the folder listing. It is found beside the run although
    // the result file was opened.
    run.Put("x.don", ".FILE\n.END FILE\n.TOOLS\nFILE = b.die\nFILE = a.die\n.END TOOLS\n");
    ASSERT_TRUE(run.Init("piece00012.fg3")) << DevedChain(run.reader);
    ASSERT_EQ(run.reader.GetNumGeometries(), 3);
    EXPECT_EQ(Utf8(run.reader.GetGeometryAt(1)->m_apDomains[0]->m_asPrefixes[0]),
              run.Dir() + "b.die");
    EXPECT_EQ(run.reader.GetDieGeometryIds(), KxIntArray(1, 2));
  }
  {
    // A die result file replaces the ".out" dies of the data file and keeps their names.
    DevedRun run;
    run.Put("run.don", ".FICHIER\nNOMGEN = piece\nFOUT = tools.out\n.FIN FICHIER\n");
    run.Result("piece1.fg3");
    run.Put("tools.out", devedfixture::OutDieFile(true, 2));
    Writer w;
    // The three values are node starts counted from 1, the last one past the end: nodes 1 to 3
    // belong to the first die and 4 to 6 to the second. Three values therefore mean two dies,
    // matching the two in tools.out.
    w.Block(".DR3", "VERSION=1", w.Ints({1}))
        .Block(".UTIL_OUTIL", "TYPE=ENT,NBVAL=3", w.Ints({1, 4, 7}));
    run.Put("piece1.dr3", w.Bytes());
    ASSERT_TRUE(run.Init("run.don")) << DevedChain(run.reader);
    int index = -1;
    const MqDevedGeometry* dies = run.reader.GetDieResultGeometry(&index);
    ASSERT_TRUE(dies);
    EXPECT_EQ(index, 1);
    ASSERT_EQ(dies->m_apDomains.size(), 2u);
    EXPECT_EQ(Utf8(dies->m_apDomains[0]->m_sLabel), "tools.out - 1");
    EXPECT_EQ(Utf8(dies->m_apDomains[1]->m_sLabel), "tools.out - 2");
    // The argument is the increment number, here 1, which happens to equal the geometry index
    // checked above.
    EXPECT_EQ(Utf8(run.reader.GetDieResultFileName(1)), run.Dir() + "piece1.dr3");
    // The simulation and the die results. A third geometry would mean that the dies from tools.out
    // had been kept beside the ones replacing them.
    EXPECT_EQ(run.reader.GetNumGeometries(), 2);
  }
  {
    // An initial mesh keeps its whole name and takes the first ".out" file as dies.
    DevedRun run;
    run.Put("mesh.may", Writer().Record(".MAY").Bytes());
    run.Put("b.out", devedfixture::OutDieFile(false, 1));
    ASSERT_TRUE(run.Init("mesh.may"));
    ASSERT_EQ(run.reader.GetNumGeometries(), 2);
    // An initial mesh has no increments to build names for, so its prefix is the full file name,
    // extension included.
    EXPECT_EQ(Utf8(run.reader.GetGeometryAt(0)->m_apDomains[0]->m_asPrefixes[0]),
              run.Dir() + "mesh.may");
    EXPECT_EQ(Utf8(run.reader.GetFileKindName()), "Initial mesh (.may)");
    // Added by hand to show that Close empties the geometries but leaves this list alone, so the
    // marking grid files outlive the set they were given with.
    run.reader.GetMarkingGridFiles().Add(Kx("grid.mrk"));
    EXPECT_TRUE(run.reader.Close());
    EXPECT_EQ(run.reader.GetNumGeometries(), 0);
    EXPECT_EQ(run.reader.GetMarkingGridFiles().GetCount(), 1);
  }
}

TEST(MqDevedReaderSet, ElementTypesOfTheFirstIncrement)
{
  // Each pair is the dimension and the nodes per element. Tetrahedra go with triangles (7 and 2),
  // hexahedra with quadrilaterals (9 and 4), and a file without elements takes the first pairing.
  // Tetrahedra beside quadrilaterals make Init fail.
  struct Case {
    std::vector<std::pair<int, int>> kinds;
    bool ok;
    int surface, volume;
  } cases[] = {{{{3, 4}, {2, 3}}, true, 2, 7},
               {{{3, 8}, {2, 4}}, true, 4, 9},
               {{}, true, 2, 7},
               {{{3, 4}, {2, 4}}, false, 0, 0}};
  for (const Case& c : cases) {
    for (bool big : {false, true}) {
      DevedRun run;
      run.Put("hex5.fg3", devedfixture::ResultFile(big, c.kinds));
      EXPECT_EQ(run.Init("hex5.fg3"), c.ok);
      if (!c.ok) {
        EXPECT_EQ(DevedMessage(run.reader),
                  "Both tetrahedrons/triangles and hexahedrons/quads not allowed.");
        continue;
      }
      const MqDevedDomain* domain = run.reader.GetSimulationDomain();
      ASSERT_TRUE(domain);
      EXPECT_EQ(domain->m_iSurfaceElementType, c.surface);
      EXPECT_EQ(domain->m_iVolumeElementType, c.volume);
    }
  }
}

TEST(MqDevedReaderSet, FilesCloseInBatchesOfSix)
{
  ScratchFolder folder;
  DevedPut(folder, "f", "x");
  MqDevedReader reader;
  for (int i = 1; i <= 6; i++) {
    reader.CloseFile(DevedOpen(reader, folder.File("f")));
    // Closed files are held back until six have gathered: the count runs 1 to 5 and drops to 0
    // with the sixth, when the whole batch is closed.
    EXPECT_EQ(reader.GetNumPendingFiles(), i % 6);
  }
  reader.CloseFile(DevedOpen(reader, folder.File("f")));
  // A null handle is ignored and not counted, so the result of a failed open may be passed on
  // without a test. Close then lets go of the one file still waiting.
  reader.CloseFile(nullptr);
  EXPECT_EQ(reader.GetNumPendingFiles(), 1);
  reader.Close();
  EXPECT_EQ(reader.GetNumPendingFiles(), 0);
}

// Every fixture cut at every length: a clear answer, no crash, no read outside.
TEST(MqDevedReaderSet, TruncatedFilesAtEveryLength)
{
  std::vector<std::pair<std::string, std::string>> fixtures = {
      {"piece1.fg3", devedfixture::ResultFile(true, {{3, 4}, {2, 3}})},
      {"tools.out", devedfixture::OutDieFile(false, 2)},
      {"run.don",
       ".OBJETS\nNBSD = 1\nOBJET1, NOMGEN=piece\n.FIN OBJETS\n.PARALLEL\nNPROC = "
       "2\n.FIN PARALLEL\n"},
      {"LANCE.DAT", "1\nrun.don\n"},
  };
  for (size_t f = 0; f < fixtures.size(); f++) {
    ScratchFolder folder{ScratchFolder::InMemory{}};
    // All files are written whole first and only fixture f is cut below, so each failure can be
    // put down to that one file.
    for (size_t g = 0; g < fixtures.size(); g++)
      DevedPut(folder, fixtures[g].first, fixtures[g].second);
    const std::string& whole = fixtures[f].second;
    // The launch file is not opened itself. It is picked up beside run.don, so cutting it is
    // tested by opening the data file.
    const std::string opened = fixtures[f].first == "LANCE.DAT" ? "run.don" : fixtures[f].first;
    // Runs up to and including the full size, so both the empty file and the uncut one are
    // covered.
    for (size_t cut = 0; cut <= whole.size(); cut++) {
      DevedPut(folder, fixtures[f].first, whole.substr(0, cut));
      MqDevedReader reader;
      // The answer is of no interest here, since a cut file may go either way; the call must
      // merely return.
      reader.IsKnownDatabaseType(DevedNames(folder.File(opened)));
      // Whatever the cut, a failing Init has to say why. A false result with code 0 would leave
      // the caller without a reason.
      if (!reader.Init(DevedNames(folder.File(opened)), nullptr))
        EXPECT_NE(reader.GetErrorCode(), 0) << fixtures[f].first << " cut " << cut;
      // Asked for even after a failed Init, when the set may have no increments at all. The reader
      // must then return no file instead of indexing into empty lists.
      FILE* file = reader.OpenIncrementFile(0, 0, 0);
      if (file) {
        KxString header;
        // Ten entries of six values need 60 floats, which fit into the 64. The count can only
        // shrink from call to call, since the reader refuses more entries than it is given room
        // for.
        float values[64];
        int count = 10;
        while (reader.FindBlock(file, Kx(".POSITIONS|.DESCRIPTION_ELT"), nullptr) &&
               reader.ReadBlockToChar(file, header))
          reader.ReadFloatBlockTensor(file, values, &count, Kx("RE8"));
        reader.CloseFile(file);
      }
    }
  }
}

// Node positions of a tetrahedron shifted along x.
std::vector<double> DevedTetNodes(double x)
{
  // Nodes 1 to 4 are the corner and its neighbours along x, y and z. A different shift for each
  // processor part makes it visible from the x values which part a node came from.
  return {x, 0, 0, x + 1, 0, 0, x, 1, 0, x, 0, 1};
}

// Reads the nodes through the accessor, one position at a time over the whole length. The numbers
// are 0-based, one less than those written into the fixtures.
std::vector<int> DevedConnectivity(const KxFRElementGroup& group)
{
  std::vector<int> nodes;
  for (int k = 0; k < group.m_iConnectivityLength; k++) nodes.push_back(group.GetConnectivityAt(k));
  return nodes;
}

TEST(MqDevedReaderGeometry, ProcessorPartsMergedWithNodeOffsets)
{
  for (bool big : {false, true}) {
    DevedRun run;
    run.Put("LANCE.DAT", "2\nhost\na.don\nb.don\n");
    run.Put("a.don", ".FICHIER\nNOMGEN = pa\n.FIN FICHIER\n");
    run.Put("b.don", ".FICHIER\nNOMGEN = pb\n.FIN FICHIER\n");
    devedfixture::Mesh a, b;
    a.xyz = DevedTetNodes(0);
    // A fifth node below the base, used by the second tetrahedron of part a. The parts then differ
    // in size, so an offset taken from the wrong part would give wrong node numbers.
    a.xyz.insert(a.xyz.end(), {0, 0, -1});
    a.volume = {1, 2, 3, 4, 1, 2, 3, 5};
    b.xyz = DevedTetNodes(5);
    b.volume = {1, 2, 3, 4};
    // Only the second part has a surface triangle, so the shift of the surface nodes is tested
    // with nothing in front of them.
    b.surface = {1, 2, 3};
    for (const char* increment : {"00001", "00002"}) {
      run.Put(std::string("pa") + increment + ".fg3", devedfixture::IncrementFile(big, a));
      run.Put(std::string("pb") + increment + ".fg3", devedfixture::IncrementFile(big, b));
    }
    ASSERT_TRUE(run.Init("pa00001.fg3")) << DevedChain(run.reader);
    KxFRGeometrySpec spec;
    // The state is an index from 0, so 1 asks for the increment numbered 00002.
    spec.m_iStateID = 1;
    spec.m_iGeometryID = 0;
    KxFRGeometryData data;
    ASSERT_TRUE(run.reader.GetGeometry(spec, data, nullptr)) << DevedChain(run.reader);
    ASSERT_EQ(data.m_apElementGroups.GetSize(), 1);
    const KxFRNodeGroup& nodes = *data.GetNodeGroup(0);
    // Five nodes of part a and four of part b, one behind the other. Index 5 is therefore b's
    // first node, with x = 5, while the ids count from 1 and end at 9.
    ASSERT_EQ(nodes.GetNumNodes(), 9);
    EXPECT_EQ(nodes.GetCoordinates()[3 * 5], 5.0f);
    EXPECT_EQ(nodes.GetIDs()[8], 9);
    const KxFRElementGroup& elements = *data.GetElementGroup(0);
    EXPECT_EQ(elements.m_iNumElements, 3);
    EXPECT_EQ(elements.m_iUniformType, 7);
    EXPECT_TRUE(elements.m_bMergeNodes);
    // Part b's element 1, 2, 3, 4 becomes 0 to 3 and is raised by the five nodes of part a to 5,
    // 6, 7, 8. Without the offset it would lie on a's nodes.
    EXPECT_EQ(DevedConnectivity(elements), (std::vector<int>{0, 1, 2, 3, 0, 1, 2, 4, 5, 6, 7, 8}));
    // Element 2 is the one from the second part, and its column holds that part's index, 1. The
    // element's place in the connectivity is 2 * 4 = 8.
    EXPECT_EQ(elements.GetColumnValue(0, 2), 1);
    EXPECT_EQ(elements.GetStartIndex(2), 8);
    EXPECT_EQ(elements.GetID(2), 3);
    const MqDevedDomain* domain = run.reader.GetSimulationDomain();
    EXPECT_EQ(domain->m_iLoadedState, 1);
    EXPECT_EQ(domain->m_SurfaceElements.m_iNumElements, 1);
    // Surface elements get the same node offset as the volume ones: 1, 2, 3 of part b turn into 5,
    // 6, 7.
    EXPECT_EQ(DevedConnectivity(domain->m_SurfaceElements), (std::vector<int>{5, 6, 7}));
    EXPECT_FALSE(domain->m_SurfaceElements.m_bMergeNodes);
    ASSERT_GT(domain->m_aStates.size(), 1u);
    // The node counts of the parts are kept with the state. They are the source of the offsets,
    // and later results have to be laid out by them.
    EXPECT_EQ(domain->m_aStates[1].m_aiPartNodeCounts, KxIntArray(5, 4));
    EXPECT_EQ(domain->m_aStates[1].m_iNumElements, 3);
    EXPECT_EQ(domain->m_aStates[1].m_iConnectivityLength, 12);
  }
}

TEST(MqDevedReaderGeometry, HexahedraInitialMeshDiesAndTriMeshes)
{
  DevedRun run;
  devedfixture::Mesh hex;
  hex.volumeNodes = 8;
  hex.surfaceNodes = 4;
  hex.xyz = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1};
  hex.volume = {1, 2, 3, 4, 5, 6, 7, 8};
  hex.surface = {1, 2, 3, 4};
  run.Put("cube3.fg3", devedfixture::IncrementFile(false, hex));
  // The die file is written in the other byte order than the run, so the order must be worked out
  // for each file and not once for the set.
  run.Put("tools.out", devedfixture::OutDieFile(true, 2));
  ASSERT_TRUE(run.Init("cube3.fg3")) << DevedChain(run.reader);
  KxFRGeometrySpec spec;
  spec.m_iStateID = 0;
  spec.m_iGeometryID = 0;
  KxFRGeometryData data;
  ASSERT_TRUE(run.reader.GetGeometry(spec, data, nullptr)) << DevedChain(run.reader);
  EXPECT_EQ(data.GetElementGroup(0)->m_iUniformType, 9);
  EXPECT_EQ(data.GetElementGroup(0)->m_iConnectivityLength, 8);
  EXPECT_EQ(run.reader.GetSimulationDomain()->m_SurfaceElements.m_iUniformType, 4);

  // The ".out" dies: one triangle part per die, node numbers local to the die.
  spec.m_iGeometryID = 1;
  // Unlike processor parts, the dies are not merged: each has its own node group and element
  // group, linked by the group index.
  KxFRGeometryData dies;
  ASSERT_TRUE(run.reader.GetGeometry(spec, dies, nullptr)) << DevedChain(run.reader);
  ASSERT_EQ(dies.m_apElementGroups.GetSize(), 2);
  EXPECT_EQ(DevedConnectivity(*dies.GetElementGroup(1)), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(dies.GetElementGroup(1)->m_iNodeGroupIndex, 1);
  EXPECT_EQ(dies.GetNodeGroup(1)->GetCoordinates()[0], 1.0f);
  // One more entry than there are dies: die i owns the nodes from entry i up to but not including
  // entry i + 1, and the last entry is the total of 6.
  EXPECT_EQ(run.reader.GetGeometryAt(1)->m_aiDiePartNodeStarts, KxIntArray(0, 3, 6));

  // An initial mesh of its own.
  Writer w;
  w.Block(".MAY", "V=1", w.Ints({1}));
  w.Block(".POSITIONS", "TYPE=RE4,NBVAL=4", w.Floats({0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}));
  // A number stands in front of each element's nodes, here 9, and must not be taken for a node.
  // The nodes 4, 3, 2, 1 keep their order and become 3, 2, 1, 0.
  w.Block(".CONNECTIONS", "TYPE=3D,NBVAL=1", w.Ints({9, 4, 3, 2, 1}));
  run.Put("start.may", w.Bytes());
  MqDevedReader may;
  ASSERT_TRUE(may.Init(DevedNames(run.folder.File("start.may")), nullptr));
  KxFRGeometrySpec first;
  first.m_iStateID = 0;
  first.m_iGeometryID = 0;
  KxFRGeometryData initial;
  ASSERT_TRUE(may.GetGeometry(first, initial, nullptr)) << DevedChain(may);
  EXPECT_EQ(initial.GetNodeGroup(0)->GetNumNodes(), 4);
  EXPECT_EQ(DevedConnectivity(*initial.GetElementGroup(0)), (std::vector<int>{3, 2, 1, 0}));
  EXPECT_EQ(initial.GetElementGroup(0)->m_iNumColumns, 0);

  // Tri-mesh dies beside a run: triangles, and triangles collapsed to points.
  DevedRun dieRun;
  dieRun.Result("piece1.fg3");
  // Text after the two counts and after the triangle's fourth number is skipped, and the fourth
  // number itself is not a node.
  dieRun.Put("a.die", "3 1 header rest\n0 0 0\n1 0 0\n0 1 0\n1 2 3 7 rest\n");
  // Each triangle names one node three times, so the mesh is read as points: type 18 with one node
  // per element. The unreadable "x" is the second coordinate of node 1, index 3 + 1 = 4, and
  // becomes FLT_MAX instead of ending the read.
  dieRun.Put("b.die", "2 2\n0 0 0\n1 x 0\n1 1 1 0\n2 2 2 0\n");
  ASSERT_TRUE(dieRun.Init("piece1.fg3")) << DevedChain(dieRun.reader);
  for (int g : {1, 2}) {
    first.m_iGeometryID = g;
    KxFRGeometryData tri;
    ASSERT_TRUE(dieRun.reader.GetGeometry(first, tri, nullptr)) << DevedChain(dieRun.reader);
    const KxFRElementGroup& group = *tri.GetElementGroup(0);
    if (g == 1) {
      EXPECT_EQ(group.m_iUniformType, 2);
      EXPECT_EQ(DevedConnectivity(group), (std::vector<int>{0, 1, 2}));
    } else {
      EXPECT_EQ(group.m_iUniformType, 18);
      EXPECT_EQ(DevedConnectivity(group), (std::vector<int>{0, 1}));
      EXPECT_EQ(tri.GetNodeGroup(0)->GetCoordinates()[4], FLT_MAX);
    }
  }
}

TEST(MqDevedReaderGeometry, MeshesThatCannotBeRead)
{
  devedfixture::Mesh tet;
  tet.xyz = DevedTetNodes(0);
  // Four nodes exist and the element names a fifth. Taken unchecked, it would index past the
  // coordinates.
  tet.volume = {1, 2, 3, 5};
  Writer w;
  Writer bad;
  // Added behind a sound mesh, so the element type of this one block is all that can fail.
  bad.Block(".CONNECTIONS", "TYPE=1D,NBVAL=1", bad.Ints({0, 1}));
  devedfixture::Mesh plain;
  plain.xyz = DevedTetNodes(0);
  std::string outBytes = devedfixture::OutDieFile(false, 1);
  // The file is little-endian, so changing the lowest byte of the number is enough to change its
  // value.
  outBytes[4 + 4 + 4 * 4 + 4] = 9;  // last node start 9 instead of 4
  // Dies lie beside a run: the run is opened and the die is geometry 1.
  struct Case {
    const char* file;
    std::string bytes;
    int geometry;
    int code;
    const char* message;
  } cases[] = {
      {"node5.fg3", devedfixture::IncrementFile(false, tet), 0, 1007,
       "Node 5 of element 1 lies outside the 4 nodes of its part."},
      {"type1.fg3", devedfixture::IncrementFile(false, plain, bad.Bytes()), 0, 1400,
       "Unknown element type."},
      {"tri.die", "3 1\n0 0 0\n1 0 0\n0 1 0\n1 2 4 0\n", 1, 1007,
       "Triangle 1 names a node outside the 3 nodes of the mesh."},
      {"neg.die", "-1 1\n", 1, 1400, "Invalid specification found in tri-mesh file."},
      {"huge.die", "2000000000 1\n", 1, 1400, "Invalid specification found in tri-mesh file."},
      {"short.die", "3 1\n0 0 0\n", 1, 1400, "Invalid specification found in tri-mesh file."},
      {"bad.may", w.Block(".MAY", "V=1", w.Ints({1})).Bytes(), 0, 1400,
       "Could not find nodes in may file."},
  };
  // Each file passes recognition and breaks only when its mesh is asked for. The node counts of
  // neg.die, huge.die and short.die cannot be met by the lines that follow, and all three end in
  // the same message.
  for (const Case& c : cases) {
    DevedRun run;
    run.Put(c.file, c.bytes);
    const bool die = c.geometry == 1;
    if (die) run.Result("piece1.fg3");
    // Init has to succeed here: meshes are read on request, so a damaged one does not keep the
    // rest of the set from opening.
    ASSERT_TRUE(run.Init(die ? "piece1.fg3" : c.file)) << c.file << ": " << DevedChain(run.reader);
    KxFRGeometrySpec spec;
    spec.m_iStateID = 0;
    spec.m_iGeometryID = c.geometry;
    KxFRGeometryData data;
    EXPECT_FALSE(run.reader.GetGeometry(spec, data, nullptr)) << c.file;
    EXPECT_EQ(run.reader.GetErrorCode(), c.code) << c.file;
    EXPECT_EQ(DevedMessage(run.reader), c.message) << c.file;
  }
  DevedRun run;
  run.Put("piece.may", Writer().Block(".MAY", "V=1", Writer().Ints({1})).Bytes());
  run.Put("x.out", outBytes);
  ASSERT_TRUE(run.Init("piece.may"));
  KxFRGeometrySpec spec;
  spec.m_iStateID = 0;
  spec.m_iGeometryID = 1;
  KxFRGeometryData data;
  EXPECT_FALSE(run.reader.GetGeometry(spec, data, nullptr));
  EXPECT_EQ(DevedMessage(run.reader), "Last node part does not match number of nodes.");
}

TEST(MqDevedReaderMetaData, StateTimes)
{
  // The time is the number after "t =" in either case or after the word "time". A comma between
  // digits groups them, so "1,250.5" is 1250.5, while the one in "1.5, s" ends the number.
  // Anything else, such as "x = 3", gives 0.
  struct Case {
    const char* comment;
    float time;
  } cases[] = {{"t = 2.5 / increment 3", 2.5f},
               {"T=4", 4.0f},
               {"time 1.5, s", 1.5f},
               {"time   7 s", 7.0f},
               {"time abc", 0.0f},
               {"single", 0.0f},
               {"x = 3", 0.0f},
               {"time 1,250.5", 1250.5f}};
  for (const Case& c : cases)
    EXPECT_EQ(MqDevedReader::ParseStateTime(Kx(c.comment)), c.time) << c.comment;
}

// A two-domain run with comments, an information block and result blocks of every kind.
struct DevedResultRun : DevedRun {
  void Write(bool remeshing)
  {
    Put("run.don",
        ".OBJETS\nOBJET1, NOMGEN=pa, NAME=Billet\nOBJET2, NOMGEN=pb\n"
        "PROJECTNAME=Forge\nSIMULATIONNAME=Hot\n.FIN OBJETS\n");
    devedfixture::Mesh mesh;
    mesh.xyz = DevedTetNodes(0);
    mesh.volume = {1, 2, 3, 4};
    // State s is written as increment s + 1 with the time s + 0.5, so the second state is file
    // number 2 at time 1.5.
    for (int s = 0; s < 2; s++) {
      Writer w;
      std::string extra;
      Writer e;
      e.Block(".COMMENT", "V=1", "t = " + std::to_string(s) + ".5 / inc");
      // Only a header that says nothing but "remeshing = 0" switches remeshing off. The addition
      // ", x=1" already makes it count as remeshing, although the value is 0 in both variants.
      e.Block(".INFO", remeshing ? "remeshing = 0, x=1" : " REMESHING = 0 ", e.Ints({0}));
      e.Block(".VALNOE", "NOM=temp,TYPE=RE4,NBVAL=4,UNIT= K ,VETAT", e.Floats({1, 2, 3, 4}));
      // Integer values and, further down, an empty DIM are not offered as results. They lie
      // between good blocks, so the ids must run on without gaps.
      e.Block(".VALNOE", "NOM=bad,TYPE=INT,NBVAL=4", e.Ints({1, 2, 3, 4}));
      e.Block(".VALNOE", "NOM=velocity,DIM=3,TYPE=RE4,NBVAL=4",
              e.Floats(std::vector<float>(12, 1.0f)));
      // NOM_F3 gives the result its shown name, sigma, and the ADVA mark moves it below the
      // advanced heading in the catalogue.
      e.Block(".VALELTVOL", "NOM=stress,NOM_F3=sigma,DIM=6,TYPE=RE4,NBVAL=1,ADVA",
              e.Floats({1, 1, 2, 3, 4, 5, 6}));
      e.Block(".VALELTSURF", "NOM=flux,TYPE=RE4,NBVAL=1", e.Floats({9}));
      e.Block(".VALNOE", "NOM=CACHE1,TYPE=RE4,NBVAL=4", e.Floats({1, 2, 3, 4}));
      e.Block(".VALELTVOL", "NOM=x,DIM=,TYPE=RE4,NBVAL=1", e.Floats({1}));
      const std::string increment = std::to_string(s + 1);
      Put("pa" + increment + ".fg3", devedfixture::IncrementFile(false, mesh, e.Bytes()));
      Writer f;
      // The second object lacks most blocks of the first and has one the first does not know. The
      // catalogue comes from the first object, and this one has to be matched to it by name.
      f.Block(".VALELTSURF", "NOM=flux,TYPE=RE4,NBVAL=1", f.Floats({9}));
      f.Block(".VALNOE", "NOM=other,TYPE=RE4,NBVAL=4", f.Floats({1, 2, 3, 4}));
      Put("pb" + increment + ".fg3", devedfixture::IncrementFile(false, mesh, f.Bytes()));
    }
  }
};

TEST(MqDevedReaderMetaData, GeometriesStatesAndResultCatalogue)
{
  for (bool remeshing : {true, false}) {
    DevedResultRun run;
    run.Write(remeshing);
    ASSERT_TRUE(run.Init("run.don")) << DevedChain(run.reader);
    KxFRMetaData meta;
    ASSERT_TRUE(run.reader.GetMetaData(meta, nullptr)) << DevedChain(run.reader);
    EXPECT_EQ(meta.m_iAnalysisType, 1);
    EXPECT_EQ(Utf8(meta.m_sAnalysisTitle), "V=1");
    EXPECT_EQ(Utf8(meta.m_sAnalysisDescription), "Project: Forge - Simulation: Hot");
    ASSERT_EQ(meta.m_apGeometries.GetSize(), 1);
    EXPECT_EQ(Utf8(meta.m_apGeometries[0]->m_sName), "Geo ID 0");
    ASSERT_EQ(meta.m_apGeometries[0]->m_apGroups.GetSize(), 2);
    EXPECT_EQ(Utf8(meta.m_apGeometries[0]->m_apGroups[0]->m_sName), "Billet");
    // No NAME was given for this object, so its prefix stands in as the label.
    EXPECT_EQ(Utf8(meta.m_apGeometries[0]->m_apGroups[1]->m_sName), "pb");

    ASSERT_EQ(meta.m_apStates.GetSize(), 2);
    const KxFRState& second = *meta.m_apStates[1];
    EXPECT_EQ(Utf8(second.m_sName), "t = 1.5 / inc");
    EXPECT_EQ(second.m_fReferenceValue, 1.5f);
    KxIntArray models, variants;
    second.GetGeometries(models, variants);
    EXPECT_EQ(models, KxIntArray(0));
    // The second number tells which version of the mesh a state uses. With remeshing the second
    // state has its own, 1; without it both states share version 0.
    EXPECT_EQ(variants, KxIntArray(remeshing ? 1 : 0));

    std::vector<std::string> rows;
    for (int r = 0; r < meta.m_apResults.GetSize(); r++) {
      const KxFRResult& info = *meta.m_apResults[r];
      rows.push_back(std::to_string(info.m_iID) + " " + Utf8(info.m_sName) + " p" +
                     std::to_string(info.m_iParentID) + " c" +
                     std::to_string(info.m_iNumComponents) + " k" + std::to_string(info.m_iKind) +
                     " m" + std::to_string(info.m_iMapping) + " u" + Utf8(info.m_sUnit));
    }
    // Two headings come first, then the results in file order with ids from 0. The parent number
    // ties each result to its heading; CACHE1 is left out by default. The surface result belongs
    // to the plain heading like the node values.
    std::vector<std::string> expected = {
        "1000000 Part results p-1 c0 k-99 m-99 u",
        "1000002 Part results (Advanced) p-1 c0 k-99 m-99 u",
        "0 temp [node] p1000000 c1 k1 m1 uK",
        "1 velocity [node] p1000000 c3 k3 m1 u",
        "2 sigma [3D element] p1000002 c6 k4 m2 u",
        "3 flux [surface] p1000000 c1 k1 m4 u",
    };
    // Without remeshing the node positions of each state are offered as a displacement.
    if (!remeshing) expected.push_back("999999 Geometry Displacement p1000000 c3 k3 m1 u");
    EXPECT_EQ(rows, expected);
    const MqDevedGeometry* geometry = run.reader.GetSimulationGeometry(nullptr);
    // One id per usable block, in the order of the object's own file. In the second object flux is
    // block 0 and maps to id 3, while "other" has no entry in the catalogue and gets -1.
    EXPECT_EQ(geometry->m_apDomains[0]->m_aiResultIds, KxIntArray(0, 1, 2, 3));
    EXPECT_EQ(geometry->m_apDomains[1]->m_aiResultIds, KxIntArray(3, -1));
    EXPECT_EQ(geometry->m_bRemeshing, remeshing);
    ASSERT_EQ(run.reader.GetResultNames().GetCount(), 1);
    EXPECT_EQ(Utf8(run.reader.GetResultNames()[0]), "temp [node]");
  }

  // Cached results offered on request; an initial mesh alone has one state.
  DevedResultRun run;
  run.Write(true);
  ASSERT_TRUE(run.Init("run.don"));
  // Has to be set before the metadata is read, since the catalogue is built there. CACHE1 then
  // follows the two headings and four results, at index 6.
  run.reader.SetSkipCacheResults(false);
  KxFRMetaData meta;
  ASSERT_TRUE(run.reader.GetMetaData(meta, nullptr));
  EXPECT_EQ(Utf8(meta.m_apResults[6]->m_sName), "CACHE1 [node]");
  run.Put("start.may", Writer().Block(".MAY", "V=1", Writer().Ints({1})).Bytes());
  MqDevedReader may;
  ASSERT_TRUE(may.Init(DevedNames(run.folder.File("start.may")), nullptr));
  KxFRMetaData mayMeta;
  ASSERT_TRUE(may.GetMetaData(mayMeta, nullptr));
  ASSERT_EQ(mayMeta.m_apStates.GetSize(), 1);
  EXPECT_EQ(Utf8(mayMeta.m_apStates[0]->m_sName), "Step No. 1");
  EXPECT_EQ(mayMeta.m_apResults.GetSize(), 0);
}

TEST(MqDevedReaderMetaData, RunOpensThroughTheDataManager)
{
  DevedResultRun run;
  run.Write(true);
  KxDataManager manager(nullptr);
  // The manager knows no file formats until the readers are registered, so this must come before
  // the database is opened.
  ASSERT_TRUE(MqRegisterDirectReaders(manager.GetInterfaceDirectory(), nullptr));
  KxDatabase* database = manager.OpenDatabase(0, Kx(run.folder.File("run.don")), nullptr);
  ASSERT_NE(database, nullptr);
  EXPECT_EQ(database->GetInterface()->GetInterfaceType(), 1009);
  KxIntArray states;
  database->GetMetaData()->GetStateIDs(states);
  ASSERT_EQ(states.GetCount(), 2);
  KxStateLoadSpec spec;
  // A list with the second state alone. It is the only one loaded, so it is state 0 of the
  // database although it is the second of the run.
  KxIntArray last(states[1]);
  ASSERT_TRUE(database->AddStates(last, &spec, false, nullptr));
  const KxDataState* state = database->GetStateAt(0);
  ASSERT_NE(state, nullptr);
  ASSERT_GE(state->GetNumModels(), 1);
  const KxDataFEMGeometry* geometry = state->GetModelAt(0)->GetGeometry();
  // Each of the two objects holds one tetrahedron and arrives as a part of its own, which gives
  // two elements in two parts.
  int elements = 0;
  for (int p = 0; p < geometry->GetNumParts(); p++)
    elements += geometry->GetPart(p)->GetNumElements();
  EXPECT_EQ(elements, 2);
  EXPECT_EQ(geometry->GetNumParts(), 2);
}

// A one-file run opened with its metadata read; `Values` asks for one result of a state.
struct DevedValueRun : DevedRun {
  KxFRMetaData meta;
  bool Open(const devedfixture::Mesh& mesh, const std::string& blocks)
  {
    Put("pa1.fg3", devedfixture::IncrementFile(false, mesh, blocks));
    // The metadata must be read after Init and before any result, since the result ids used by
    // Values are given out there. If Init fails it is not attempted.
    return Init("pa1.fg3") && reader.GetMetaData(meta, nullptr);
  }
  std::vector<float> Values(int result, bool* ok = nullptr)
  {
    KxFRResultSpec spec;
    spec.m_iStateID = 0;
    spec.m_iModelID = 0;
    spec.m_iResultID = result;
    KxFRResultData data;
    const bool read = reader.GetResults(spec, data, nullptr);
    if (ok) *ok = read;
    std::vector<float> values;
    // A failed read and a result without values both give an empty vector; a caller who needs to
    // tell them apart passes ok.
    if (read && data.GetNumBlocks() > 0 && data.GetBlock(0)->GetValues()) {
      const KxFRResultBlock& b = *data.GetBlock(0);
      values.assign(b.GetValues(), b.GetValues() + b.m_iNumItems * b.m_iFloatsPerItem);
    }
    return values;
  }
};

TEST(MqDevedReaderResults, NodeValuesOfProcessorPartsAndDisplacements)
{
  DevedRun run;
  run.Put("LANCE.DAT", "2\nhost\na.don\nb.don\n");
  run.Put("a.don", ".FICHIER\nNOMGEN = pa\n.FIN FICHIER\n");
  run.Put("b.don", ".FICHIER\nNOMGEN = pb\n.FIN FICHIER\n");
  devedfixture::Mesh a, b;
  a.xyz = DevedTetNodes(0);
  a.xyz.insert(a.xyz.end(), {0, 0, -1});
  a.volume = {1, 2, 3, 4};
  b.xyz = DevedTetNodes(5);
  b.volume = {1, 2, 3, 4};
  Writer wa, wb;
  wa.Block(".VALNOE", "NOM=temp,TYPE=RE4,NBVAL=5", wa.Floats({1, 2, 3, 4, 5}));
  // Written for part a only, so part b has nodes without a value for this result.
  wa.Block(".VALNOE", "NOM=u,DIM=3,TYPE=RE8,NBVAL=5", wa.Doubles(std::vector<double>(15, 0.5)));
  wb.Block(".VALNOE", "NOM=temp,TYPE=RE4,NBVAL=4", wb.Floats({6, 7, 8, 9}));
  run.Put("pa1.fg3", devedfixture::IncrementFile(false, a, wa.Bytes()));
  run.Put("pb1.fg3", devedfixture::IncrementFile(false, b, wb.Bytes()));
  ASSERT_TRUE(run.Init("pa1.fg3")) << DevedChain(run.reader);
  KxFRMetaData meta;
  ASSERT_TRUE(run.reader.GetMetaData(meta, nullptr)) << DevedChain(run.reader);
  KxFRResultSpec spec;
  spec.m_iStateID = 0;
  spec.m_iModelID = 0;
  spec.m_iResultID = 0;
  KxFRResultData data;
  ASSERT_TRUE(run.reader.GetResults(spec, data, nullptr)) << DevedChain(run.reader);
  ASSERT_EQ(data.GetNumBlocks(), 1);
  const KxFRResultBlock& temp = *data.GetBlock(0);
  // Node values are joined in the same order as the nodes: five from part a, then four from part
  // b, so value i belongs to node i of the merged mesh.
  ASSERT_EQ(temp.m_iNumItems, 9);
  EXPECT_EQ(std::vector<float>(temp.GetValues(), temp.GetValues() + 9),
            (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8, 9}));

  // Part b lacks the vector: its nodes stay undefined; as displacements the values are
  // relative.
  spec.m_iResultID = 1;
  KxFRDisplacementData displacements;
  ASSERT_TRUE(run.reader.GetDisplacements(spec, displacements, nullptr)) << DevedChain(run.reader);
  const KxFRDisplacementBlock& u = *displacements.GetBlock(0);
  ASSERT_EQ(u.m_iNumItems, 9);
  EXPECT_EQ(u.m_iAbsolute, 0);
  EXPECT_EQ(u.GetVectors()[0], 0.5f);
  // Node 5 is the first of part b. It holds the undefined marker and not 0, which would pass for a
  // node that did not move.
  EXPECT_EQ(u.GetVectors()[3 * 5], KX_FLOAT_UNDEFINED);

  // The id of the displacement made from the node positions. It yields the positions themselves,
  // marked as absolute, and is served by GetDisplacements alone; GetResults answers 2002 for it.
  spec.m_iResultID = 999999;
  KxFRDisplacementData positions;
  ASSERT_TRUE(run.reader.GetDisplacements(spec, positions, nullptr));
  EXPECT_EQ(positions.GetBlock(0)->m_iAbsolute, 1);
  EXPECT_EQ(positions.GetBlock(0)->GetVectors()[3 * 5], 5.0f);
  KxFRResultData none;
  EXPECT_FALSE(run.reader.GetResults(spec, none, nullptr));
  EXPECT_EQ(run.reader.GetErrorCode(), 2002);
}

TEST(MqDevedReaderResults, ElementRecordsAndTensors)
{
  devedfixture::Mesh mesh;
  mesh.xyz = DevedTetNodes(0);
  mesh.xyz.insert(mesh.xyz.end(), {0, 0, -1});
  mesh.volume = {1, 2, 3, 4, 1, 2, 3, 5};
  Writer w;
  // Each element gives a count and then that many vectors. The first has two, (1, 2, 3) and (3, 4,
  // 5), whose mean is (2, 3, 4); the second has none and becomes zero. NBVAL counts the numbers in
  // the record, not the elements.
  w.Block(".VALELTVOL", "NOM=v,DIM=3,TYPE=RE4,NBVAL=8", w.Floats({2, 1, 2, 3, 3, 4, 5, 0}));
  // Here the first element has no values and the second has two, 4 and 6, giving 0 and 5.
  w.Block(".VALELTVOL", "NOM=s,TYPE=RE4,NBVAL=4", w.Floats({0, 2, 4, 6}));
  // The first entry holds one set and is taken as it is; the second holds a set of zeros and a set
  // of twos, so its mean is all ones.
  w.Block(".VALELTVOL", "NOM=t,DIM=6,TYPE=RE4,NBVAL=2",
          w.Floats({1, 1, 2, 3, 4, 5, 6, 2, 0, 0, 0, 0, 0, 0, 2, 2, 2, 2, 2, 2}));
  // Twenty vectors are announced and one number follows. The count must be checked before the
  // values are summed.
  w.Block(".VALELTVOL", "NOM=bad,DIM=3,TYPE=RE4,NBVAL=2", w.Floats({20, 0}));
  DevedValueRun run;
  ASSERT_TRUE(run.Open(mesh, w.Bytes())) << DevedChain(run.reader);
  EXPECT_EQ(run.Values(0), (std::vector<float>{2, 3, 4, 0, 0, 0}));
  EXPECT_EQ(run.Values(1), (std::vector<float>{0, 5}));
  EXPECT_EQ(run.Values(2), (std::vector<float>{1, 2, 3, 4, 5, 6, 1, 1, 1, 1, 1, 1}));
  bool ok = true;
  run.Values(3, &ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(DevedMessage(run.reader), "Illegal number-of-values in reading vector results");
}

TEST(MqDevedReaderResults, SurfaceValuesOnVolumeFaces)
{
  // One tetrahedron with its four boundary triangles in mixed node orders, and a fifth
  // triangle repeating the first.
  devedfixture::Mesh tet;
  tet.xyz = DevedTetNodes(0);
  tet.volume = {1, 2, 3, 4};
  // Triangles match faces by their set of nodes, whatever the order. Going by the map, face 0 is
  // nodes 1, 2, 3, face 1 is 1, 2, 4, face 2 is 2, 3, 4 and face 3 is 1, 3, 4. The triangles'
  // values 10, 11, 12, 13 thus land on faces 2, 0, 1 and 3.
  tet.surface = {2, 3, 4, 1, 3, 2, 4, 1, 2, 1, 4, 3, 4, 3, 2};
  Writer w;
  w.Block(".VALELTSURF", "NOM=flux,TYPE=RE4,NBVAL=10",
          w.Floats({1, 10, 1, 11, 1, 12, 1, 13, 1, 10}));
  DevedValueRun run;
  ASSERT_TRUE(run.Open(tet, w.Bytes())) << DevedChain(run.reader);
  EXPECT_EQ(run.Values(0), (std::vector<float>{11, 12, 10, 13}));
  const MqDevedDomainState& state = run.reader.GetSimulationDomain()->m_aStates[0];
  EXPECT_EQ(state.m_aiSurfaceFaceMap, KxIntArray(2, 0, 1, 3, 2));

  // A hexahedron with its six quadrilaterals; one quadrilateral matches no face.
  devedfixture::Mesh hex;
  hex.volumeNodes = 8;
  hex.surfaceNodes = 4;
  hex.xyz = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1};
  hex.volume = {1, 2, 3, 4, 5, 6, 7, 8};
  // The last quadrilateral cuts through the body and is mapped to -1, so its value 9 must not
  // appear. Each of the others carries the index of its own face as value, which is why the result
  // reads 0 to 5.
  hex.surface = {1, 4, 8, 5, 5, 6, 7, 8, 1, 2, 3, 4, 2, 3,
                 7, 6, 3, 4, 8, 7, 1, 2, 6, 5, 1, 2, 7, 8};
  Writer h;
  h.Block(".VALELTSURF", "NOM=p,TYPE=RE4,NBVAL=14",
          h.Floats({1, 5, 1, 1, 1, 0, 1, 3, 1, 4, 1, 2, 1, 9}));
  DevedValueRun cube;
  ASSERT_TRUE(cube.Open(hex, h.Bytes())) << DevedChain(cube.reader);
  EXPECT_EQ(cube.Values(0), (std::vector<float>{0, 1, 2, 3, 4, 5}));
  const MqDevedDomainState& faces = cube.reader.GetSimulationDomain()->m_aStates[0];
  EXPECT_EQ(faces.m_aiSurfaceFaceMap[6], -1);

  // Only surface elements: the identity, values on the elements themselves.
  devedfixture::Mesh shell;
  shell.xyz = DevedTetNodes(0);
  // With no volume elements there are no faces to map to. The second record has count 0, so its
  // element gets 0.
  shell.surface = {1, 2, 3, 1, 2, 4};
  Writer s;
  s.Block(".VALELTSURF", "NOM=q,TYPE=RE4,NBVAL=3", s.Floats({1, 7, 0}));
  DevedValueRun skin;
  ASSERT_TRUE(skin.Open(shell, s.Bytes())) << DevedChain(skin.reader);
  EXPECT_EQ(skin.Values(0), (std::vector<float>{7, 0}));
}

TEST(MqDevedReaderDies, RemeshingFlags)
{
  // The flag is off only when the whole header is the name and a plain 0, in any case and with
  // blanks around. Another spelling of zero, further text, a missing value or no file at all
  // counts as remeshing, so that a changed mesh is not overlooked.
  struct Case {
    const char* header;
    bool remeshing;
  } cases[] = {{"remeshing = 0", false},     {" Remeshing=0 ", false}, {"remeshing = 0.0", true},
               {"remeshing = 0, x=1", true}, {"other = 0", true},      {"remeshing", true}};
  ScratchFolder folder;
  for (const Case& c : cases) {
    Writer w;
    w.Block(".INFO", c.header, w.Ints({0}));
    DevedPut(folder, "info", w.Bytes());
    MqDevedReader reader;
    EXPECT_EQ(reader.ReadRemeshingFlag(DevedOpen(reader, folder.File("info"))), c.remeshing)
        << c.header;
  }
  MqDevedReader reader;
  EXPECT_TRUE(reader.ReadRemeshingFlag(nullptr));
}

// Where matrix m takes the point.
std::vector<float> DevedMoved(const KxMatrix4& m, float x, float y, float z)
{
  std::vector<float> p(3);
  for (int r = 0; r < 3; r++) {
    // The point is a row vector in front of the matrix: the sums run down the columns, and the
    // shift sits in elements 12 to 14.
    p[size_t(r)] = m.m[r] * x + m.m[4 + r] * y + m.m[8 + r] * z + m.m[12 + r];
    // Rounds to five decimals, since sine and cosine of a float quarter turn are not exact. Adding
    // 0.0f turns a negative zero into a plain one.
    p[size_t(r)] = std::round(p[size_t(r)] * 1e5f) / 1e5f + 0.0f;
  }
  return p;
}

TEST(MqDevedReaderDies, MatricesForEachNumberOfValues)
{
  const float pi2 = 1.57079632679f;
  // The values of die 2 follow those of die 1. DIM 3 is a shift alone; 6 adds turns about the
  // axes; 9 adds a centre. There (2, 0, 0) lies 1 from the centre (1, 0, 0) along x, and the
  // quarter turn takes it to (1, 1, 0).
  struct Case {
    int dim;
    std::vector<float> values;  // two dies
    std::vector<float> second;  // where the second die takes (2, 0, 0)
  } cases[] = {
      {3, {1, 2, 3, 0, 0, 1}, {2, 0, 1}},
      {6, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, pi2}, {0, 2, 0}},
      // A quarter turn about the centre (1, 0, 0).
      {9, {0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, pi2, 1, 0, 0}, {1, 1, 0}},
      {12, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5}, {2, 0, 0}},
      {15,
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, pi2, 2, 0, 0},
       {2, 0, 0}},
  };
  for (const Case& c : cases) {
    MqDevedReader reader;
    KxMatrix4Array matrices;
    ASSERT_TRUE(reader.CreateDieMatrix(matrices, c.values.data(), c.dim, 2));
    ASSERT_EQ(matrices.GetCount(), 2);
    EXPECT_EQ(DevedMoved(matrices[1], 2, 0, 0), c.second) << c.dim;
  }
  // A quarter turn about z takes (1, 0, 0) to (0, 1, 0); DIM 15 turns about a second
  // centre after the first movement.
  MqDevedReader reader;
  KxMatrix4Array matrices;
  const std::vector<float> turn = {0, 0, 0, 0, 0, pi2};
  ASSERT_TRUE(reader.CreateDieMatrix(matrices, turn.data(), 6, 1));
  EXPECT_EQ(DevedMoved(matrices[0], 1, 0, 0), (std::vector<float>{0, 1, 0}));
  // Shifts (1, 0, 0) to (2, 0, 0) first, then turns it about the centre (1, 0, 0), which gives (1,
  // 1, 0). In the other order the turn would leave the centre point in place and the result would
  // be (2, 0, 0).
  const std::vector<float> twice = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, pi2, 1, 0, 0};
  ASSERT_TRUE(reader.CreateDieMatrix(matrices, twice.data(), 15, 1));
  EXPECT_EQ(DevedMoved(matrices[0], 1, 0, 0), (std::vector<float>{1, 1, 0}));
}

TEST(MqDevedReaderDies, DieMovementsAndDieResultMeshes)
{
  DevedRun run;
  run.Put("run.don",
          ".FILE\nREFER = piece\n.END FILE\n.TOOLS\nFILE = a.die\nFILE = b.die\n.END TOOLS\n");
  run.Put("a.die", "3 1\n0 0 0\n1 0 0\n0 1 0\n1 2 3 0\n");
  run.Put("b.die", "3 1\n0 0 0\n1 0 0\n0 1 0\n1 2 3 0\n");
  devedfixture::Mesh tet;
  tet.xyz = DevedTetNodes(0);
  tet.volume = {1, 2, 3, 4};
  Writer m;
  // One shift per die in the order of the tools: a.die moves by 1 along x and b.die by 5 along y.
  // Only the second increment gets this block.
  m.Block(".POS_OUTILS", "TYPE=RE4,NBVAL=2,DIM=3", m.Floats({1, 0, 0, 0, 5, 0}));
  run.Put("piece1.fg3", devedfixture::IncrementFile(false, tet));
  run.Put("piece2.fg3", devedfixture::IncrementFile(false, tet, m.Bytes()));
  // Die results: two dies over six nodes; the third triangle ends in die 1.
  Writer d;
  d.Block(".DR3", "V=1", d.Ints({1}));
  d.Block(".UTIL_OUTIL", "TYPE=ENT,NBVAL=3", d.Ints({1, 4, 7}));
  d.Block(".POSITIONS", "TYPE=RE4,NBVAL=6", d.Floats(std::vector<float>(18, 1.0f)));
  // A number stands in front of each triangle's nodes here too. The third triangle, 1, 2, 5, joins
  // nodes of both dies and goes to the die of its last node, so it shows up in the second group as
  // 0, 1, 4.
  d.Block(".CONNECTIONS", "TYPE=2D,NBVAL=3", d.Ints({0, 1, 2, 3, 0, 4, 5, 6, 0, 1, 2, 5}));
  d.Block(".VALNOE", "NOM=wear,DIM=1,TYPE=RE4,NBVAL=6", d.Floats({1, 2, 3, 4, 5, 6}));
  run.Put("piece1.dr3", d.Bytes());
  run.Put("piece2.dr3", d.Bytes());
  ASSERT_TRUE(run.Init("run.don")) << DevedChain(run.reader);
  // The run, the two ".die" files and the die results. Dies from ".die" files stay beside the
  // result dies, whereas those from an ".out" file are replaced.
  ASSERT_EQ(run.reader.GetNumGeometries(), 4);
  EXPECT_EQ(run.reader.GetGeometryAt(3)->GetKind(), DR3);

  KxFRResultSpec spec;
  spec.m_iStateID = 1;
  spec.m_iModelID = 2;  // b.die: the second die of the movement block
  KxMatrix4Array matrices;
  ASSERT_TRUE(run.reader.GetTransformations(spec, matrices, nullptr)) << DevedChain(run.reader);
  ASSERT_EQ(matrices.GetCount(), 1);
  EXPECT_EQ(DevedMoved(matrices[0], 0, 0, 0), (std::vector<float>{0, 5, 0}));
  spec.m_iStateID = 0;  // no movement block in the first increment
  KxMatrix4Array none;
  ASSERT_TRUE(run.reader.GetTransformations(spec, none, nullptr));
  // No movement is a success with an empty list, so callers must check the count before taking a
  // matrix.
  EXPECT_EQ(none.GetCount(), 0);

  KxFRGeometrySpec request;
  request.m_iStateID = 1;
  request.m_iGeometryID = 3;
  KxFRGeometryData dies;
  ASSERT_TRUE(run.reader.GetGeometry(request, dies, nullptr)) << DevedChain(run.reader);
  // The result dies share one node group, and only the elements are split by die. A triangle can
  // therefore use nodes of the other die.
  ASSERT_EQ(dies.m_apNodeGroups.GetSize(), 1);
  EXPECT_EQ(dies.GetNodeGroup(0)->GetNumNodes(), 6);
  ASSERT_EQ(dies.m_apElementGroups.GetSize(), 2);
  EXPECT_EQ(DevedConnectivity(*dies.GetElementGroup(0)), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(DevedConnectivity(*dies.GetElementGroup(1)), (std::vector<int>{3, 4, 5, 0, 1, 4}));
  const MqDevedGeometry* geometry = run.reader.GetGeometryAt(3);
  EXPECT_EQ(geometry->GetDieOfNode(2), 0);
  EXPECT_EQ(geometry->GetDieOfNode(3), 1);
  // Six nodes exist, so 6 is past the last one and falls back to die 0.
  EXPECT_EQ(geometry->GetDieOfNode(6), 0);

  KxFRMetaData meta;
  ASSERT_TRUE(run.reader.GetMetaData(meta, nullptr)) << DevedChain(run.reader);
  // The id depends on how many results come before it in the catalogue, so it is looked up by its
  // shown name, which carries the "[die node]" ending.
  int wear = -1;
  for (int r = 0; r < meta.m_apResults.GetSize(); r++)
    if (Utf8(meta.m_apResults[r]->m_sName) == "wear [die node]") wear = meta.m_apResults[r]->m_iID;
  ASSERT_GE(wear, 0);
  KxFRResultSpec values;
  values.m_iStateID = 1;
  values.m_iModelID = 3;
  values.m_iResultID = wear;
  KxFRResultData data;
  ASSERT_TRUE(run.reader.GetResults(values, data, nullptr)) << DevedChain(run.reader);
  ASSERT_EQ(data.GetNumBlocks(), 1);
  EXPECT_EQ(data.GetBlock(0)->GetValues()[5], 6.0f);
}

// The two-processor run that kxdbdump reads for its golden output: two states, a node
// scalar, an element vector and a surface scalar on the volume faces, and a die moved
// in the second state. With PX_WRITE_FIXTURES set the test writes it into the source
// tree instead of comparing.
std::vector<std::pair<std::string, std::string>> DevedDumpRun()
{
  std::vector<std::pair<std::string, std::string>> files = {
      {"LANCE.DAT", "2\nhost\nrun_a.don\nrun_b.don\n"},
      {"run_a.don", ".OBJETS\nOBJET1, NOMGEN=pa, NAME=Billet\nPROJECTNAME=Fixture\n.FIN OBJETS\n"},
      {"run_b.don", ".OBJETS\nOBJET1, NOMGEN=pb, NAME=Billet\nPROJECTNAME=Fixture\n.FIN OBJETS\n"},
      {"top.die", "3 1\n0 0 2\n1 0 2\n0 1 2\n1 2 3 0\n"},
  };
  for (int s = 1; s <= 2; s++)
    for (int part = 0; part < 2; part++) {
      devedfixture::Mesh mesh;
      // The second part is shifted by 1 along x, so the two tetrahedra do not coincide in the
      // output.
      mesh.xyz = DevedTetNodes(part);
      mesh.volume = {1, 2, 3, 4};
      mesh.surface = {1, 2, 4};
      // The second processor writes in the other byte order, so reading this run needs the order
      // settled file by file.
      Writer w(part == 1);
      w.Block(".COMMENT", "V=1", "t = " + std::to_string(s) + " / increment");
      w.Block(".VALNOE", "NOM=temperature,TYPE=RE4,NBVAL=4,UNIT=K",
              w.Floats({float(s), float(s + part), 3, 4}));
      w.Block(".VALELTVOL", "NOM=velocity,DIM=3,TYPE=RE4,NBVAL=4", w.Floats({1, 0, 0, float(s)}));
      w.Block(".VALELTSURF", "NOM=pressure,TYPE=RE4,NBVAL=2", w.Floats({1, float(10 * s)}));
      // The shift is 0.5 * (s - 1): nothing in the first state and 0.5 along z in the second.
      w.Block(".POS_OUTILS", "TYPE=RE4,NBVAL=1,DIM=3", w.Floats({0, 0, 0.5f * float(s - 1)}));
      files.push_back({std::string(part == 0 ? "pa" : "pb") + std::to_string(s) + ".fg3",
                       devedfixture::IncrementFile(part == 1, mesh, w.Bytes())});
    }
  return files;
}

TEST(MqDevedReaderSet, CheckedInRunIsTheWritersOutput)
{
  const std::string data = std::string(PX_SOURCE_DIR) + "/tests/data/deved/";
  const bool write = std::getenv("PX_WRITE_FIXTURES") != nullptr;
  for (const auto& f : DevedDumpRun()) {
    // The braces can be left out because the gtest macros are built to stand before an else. After
    // a change to the run or the writer, the comparison fails until the files have been written
    // again with the variable set.
    if (write)
      ASSERT_TRUE(testfiles::WriteBytes(data + f.first, f.second.data(), f.second.size()));
    else
      EXPECT_EQ(testfiles::ReadBytes(data + f.first), f.second) << f.first;
  }
}

// Writes the seeds of the Deved fuzz target (with PX_WRITE_FIXTURES set).
TEST(MqDevedReaderSet, FuzzSeedsFromTheWriter)
{
  // Without the variable the test reports itself as skipped, so a normal run leaves the source
  // tree untouched.
  if (!std::getenv("PX_WRITE_FIXTURES")) GTEST_SKIP() << "PX_WRITE_FIXTURES not set";
  const std::string corpus = std::string(PX_SOURCE_DIR) + "/tests/fuzz/corpus/fuzz_deved/";
  // Holds one block of each kind the reader handles, with scalars, vectors and tensors in both
  // value sizes, so a changed byte can reach many paths from one seed.
  auto increment = [](bool big, float shift) {
    devedfixture::Mesh mesh;
    mesh.xyz = DevedTetNodes(shift);
    mesh.volume = {1, 2, 3, 4};
    mesh.surface = {1, 3, 2, 4, 3, 2};
    Writer w(big);
    w.Block(".COMMENT", "V=1", "t = 1.5 / s");
    w.Block(".INFO", "remeshing = 0", w.Ints({0}));
    w.Block(".VALNOE", "NOM=temp,TYPE=RE4,NBVAL=4", w.Floats({shift, shift + 1, 2, 3}));
    w.Block(".VALNOE", "NOM=u,DIM=3,TYPE=RE8,NBVAL=4", w.Doubles(std::vector<double>(12, 0.5)));
    w.Block(".VALELTVOL", "NOM=stress,DIM=6,TYPE=RE4,NBVAL=1", w.Floats({1, 1, 2, 3, 4, 5, 6}));
    w.Block(".VALELTVOL", "NOM=v,DIM=3,TYPE=RE4,NBVAL=4", w.Floats({1, 1, 2, 3}));
    w.Block(".VALELTSURF", "NOM=flux,TYPE=RE4,NBVAL=4", w.Floats({1, 7, 1, 8}));
    // Two dies with 15 values each make the 30 floats, the longest form of movement.
    w.Block(".POS_OUTILS", "TYPE=RE4,NBVAL=2,DIM=15", w.Floats(std::vector<float>(30, 0.25f)));
    return devedfixture::IncrementFile(big, mesh, w.Bytes());
  };
  Writer d;
  d.Block(".DR3", "VERSION=1", d.Ints({1}))
      .Block(".UTIL_OUTIL", "TYPE=ENT,NBVAL=3", d.Ints({1, 4, 7}));
  d.Block(".POSITIONS", "TYPE=RE4,NBVAL=6", d.Floats(std::vector<float>(18, 1.0f)));
  d.Block(".CONNECTIONS", "TYPE=2D,NBVAL=2", d.Ints({0, 1, 2, 3, 0, 4, 5, 6}));
  d.Block(".VALNOE", "NOM=wear,DIM=1,TYPE=RE4,NBVAL=6", d.Floats({1, 2, 3, 4, 5, 6}));
  Writer symmetry;
  // In these blocks the header record itself holds four binary doubles instead of text, and the
  // data record is a mere filler.
  symmetry.Block(".SYMETRIES", symmetry.Doubles({0, 1, 0, 0}), "x")
      .Block(".SYMETRIES", symmetry.Doubles({1, 0, 0, 2}), "x");
  // Each set is one folder of files: a run with dies, a parallel run with a UTF-16 launch file,
  // hexahedra with a ".die" file, and symmetry planes with a marking grid.
  const std::vector<std::vector<std::pair<std::string, std::string>>> sets = {
      {{"run.don", ".FICHIER\nNOMGEN = part\nFOUT = tools.out\n.FIN FICHIER\n"},
       {"part00010.fg3", increment(false, 0)},
       {"part00020.fg3", increment(false, 1)},
       {"tools.out", devedfixture::OutDieFile(false, 2)},
       {"part00010.dr3", d.Bytes()}},
      {{"sub1.don", ".OBJETS\nOBJET1, NOMGEN=pxa\nNBPROC = 2, RANK = 1\n.FIN OBJETS\n"},
       {"sub2.don", ".OBJETS\nOBJET1, NOMGEN=pxb\nNBPROC = 2, RANK = 2\n.FIN OBJETS\n"},
       {"LANCE.DAT", devedfixture::Utf16("2\nhost\nsub1.don\nsub2.don\n", false)},
       {"pxa00010.fg3", increment(true, 0)},
       {"pxb00010.fg3", increment(true, 2)}},
      {{"hex5.fg3", devedfixture::ResultFile(true, {{3, 8}, {2, 4}})},
       {"top.die", "3 1\n0 0 0\n1 0 0\n0 1 0\n1 2 3 0\n"}},
      {{"sym1.fg3", devedfixture::ResultFile(false, {{3, 4}}) + symmetry.Bytes()},
       {"sym_FOLDS_1.mrk", "3 1\n0 0 0\n1 0 0\n0 1 0\n1 2 3\n"}},
  };
  for (size_t i = 0; i < sets.size(); i++) {
    // One seed carries a whole set, names included, as the reader needs the files beside each
    // other. The seed's name comes from its position, so reordering the sets rewrites existing
    // seeds with other content.
    const std::string packed = fuzz::ReaderFiles::Pack(sets[i]);
    ASSERT_TRUE(
        testfiles::WriteBytes(corpus + "set_" + std::to_string(i), packed.data(), packed.size()));
  }
}

}  // namespace
