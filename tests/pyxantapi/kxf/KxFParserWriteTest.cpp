// Writing KxF files through the parser and reading them back: headers, the compression
// frame of data sections, 80-byte fields, text lines, appending and the dump; and the
// bounds of data sections against forged sizes.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>

#include "KxFBzip2.h"
#include "KxFTestSupport.h"
#include "KxVector.h"

using namespace kxftest;

namespace {

// Writes one row block with `n` int values (one column) to a new file.
bool WriteRows(const std::string& path, bool binary, int compression, int n,
               std::string* error = nullptr)
{
  KxFParser parser(nullptr, KxString(u""));
  parser.SetOutputFileName(TempFolder::ToKx(path));
  if (!parser.CreateOutputFile(binary, compression)) return false;
  RowBlock block(&parser, 1);
  std::vector<int> values;
  for (int i = 0; i < n; i++) values.push_back(i % 7);  // compresses well
  block.SetRows(values, 1, false);
  const bool ok = block.WriteBlock() && parser.CloseFile();
  if (error) *error = ErrorText(parser);
  return ok;
}

int32_t IntAt(const std::string& bytes, size_t offset)
{
  int32_t v = 0;
  std::memcpy(&v, bytes.data() + offset, 4);
  return v;
}

TEST(KxFParserWrite, CompressionBoundary)
{
  TempFolder dir;
  FactoryScope nodes(0, RowBlock::Make);
  struct Case {
    int values;
    bool compressed;
  };
  // 1024 ints are 4096 bytes: stored plainly; one more is compressed.
  for (Case c : {Case{1024, false}, Case{1025, true}, Case{100000, true}}) {
    const std::string path = dir.File("c" + std::to_string(c.values) + ".kxf");
    ASSERT_TRUE(WriteRows(path, true, 1, c.values));
    const std::string bytes = ReadBytes(path);
    EXPECT_EQ(IntAt(bytes, 12), 2);  // version 2 with the extension
    EXPECT_EQ(IntAt(bytes, 16), 4);
    EXPECT_EQ(IntAt(bytes, 20), 1);
    const size_t record = 24 + 8;
    const int dataSize = IntAt(bytes, record + 4);
    const int sizeField = IntAt(bytes, record + 20);
    if (c.compressed) {
      EXPECT_EQ(sizeField, c.values * 4);
      EXPECT_LT(dataSize, c.values * 4);
    } else {
      EXPECT_EQ(sizeField, -1);
      EXPECT_EQ(dataSize, 4100);
    }
    EXPECT_EQ(bytes.size(), record + 20 + static_cast<size_t>(dataSize) + 4);
    KxFParser reader(nullptr, TempFolder::ToKx(path));
    ASSERT_TRUE(reader.ParseFile(nullptr)) << ErrorText(reader);
    EXPECT_EQ(reader.GetCompression(), 1);
    auto* block = static_cast<RowBlock*>(reader.GetBlock(0, 1));
    ASSERT_TRUE(block->ReadBlock()) << ErrorText(*block);
    std::vector<int> v = block->Values();
    ASSERT_EQ(static_cast<int>(v.size()), c.values);
    EXPECT_EQ(v[c.values - 1], (c.values - 1) % 7);
  }
}

TEST(KxFParserWrite, CompressionWordWithZeroLowByteWritesPlainly)
{
  TempFolder dir;
  ASSERT_TRUE(WriteRows(dir.File("m.kxf"), true, 256, 2000));
  const std::string bytes = ReadBytes(dir.File("m.kxf"));
  EXPECT_EQ(IntAt(bytes, 12), 1);  // no extension: nothing is compressed
  FactoryScope nodes(0, RowBlock::Make);
  KxFParser reader(nullptr, dir.KxFile("m.kxf"));
  ASSERT_TRUE(reader.ParseFile(nullptr));
  auto* block = static_cast<RowBlock*>(reader.GetBlock(0, 1));
  ASSERT_TRUE(block->ReadBlock());
  EXPECT_EQ(block->Values().size(), 2000u);
}

TEST(KxFParserWrite, RoundTripsInEveryEncodingWithIDs)
{
  TempFolder dir;
  FactoryScope nodes(0, RowBlock::Make);
  struct Case {
    bool binary;
    int compression;
  };
  for (Case c : {Case{false, 0}, Case{true, 0}, Case{true, 3}}) {
    const std::string path = dir.File("ids.kxf");
    {
      KxFParser parser(nullptr, KxString(u""));
      parser.SetOutputFileName(TempFolder::ToKx(path));
      ASSERT_TRUE(parser.CreateOutputFile(c.binary, c.compression));
      RowBlock block(&parser, 3);
      std::vector<int> values;
      for (int i = 0; i < 3000; i++) values.push_back(i);
      block.SetRows(values, 3, true);
      ASSERT_TRUE(block.WriteBlock());
      ASSERT_TRUE(parser.CloseFile());
      EXPECT_FALSE(parser.CloseFile());
    }
    KxFParser reader(nullptr, TempFolder::ToKx(path));
    ASSERT_TRUE(reader.ParseFile(nullptr)) << ErrorText(reader);
    EXPECT_EQ(reader.IsBinary(), c.binary);
    auto* block = static_cast<RowBlock*>(reader.GetBlock(0, 3));
    ASSERT_TRUE(block->ReadBlock()) << ErrorText(*block);
    EXPECT_EQ(block->Rows(), 1000);
    EXPECT_EQ(block->IDs()[999], 1100);
    EXPECT_EQ(block->Values()[2999], 2999);
    // Freed data come back on the next read.
    block->FreeBlock();
    ASSERT_TRUE(block->ReadBlock());
    EXPECT_EQ(block->Values()[5], 5);
  }
}

TEST(KxFParserWrite, TextHeaderAndLines)
{
  TempFolder dir;
  KxFParser parser(nullptr, KxString(u""));
  parser.WriteLine(KxString(u"nowhere"));  // no output file: nothing happens
  EXPECT_FALSE(parser.HasError());
  parser.SetOutputFileName(dir.KxFile("t.kxf"));
  ASSERT_TRUE(parser.CreateOutputFile(false, 0));
  parser.WriteText(KxString(u""));
  parser.WriteText(KxString(u"a"));
  parser.WriteLine(KxString(u""));
  parser.WriteTextFormatted(u"%d-%s", 7, u"\u00e9");
  parser.WriteLineFormatted(u"!%g", 0.5);
  ASSERT_TRUE(parser.CloseFile());
  EXPECT_EQ(ReadBytes(dir.File("t.kxf")), "*KxF-1.00\n\na\n7-\xC3\xA9!0.5\n");
}

TEST(KxFParserWrite, OutputFileErrors)
{
  KxFParser blank(nullptr, KxString(u""));
  blank.SetOutputFileName(KxString(u"   "));
  EXPECT_FALSE(blank.CreateOutputFile(true, 0));
  EXPECT_EQ(blank.GetErrorCode(), KX_ERR_NO_FILENAME);
  TempFolder dir;
  KxFParser bad(nullptr, KxString(u""));
  bad.SetOutputFileName(dir.KxFile("no/such/folder.kxf"));
  EXPECT_FALSE(bad.CreateOutputFile(true, 0));
  EXPECT_EQ(bad.GetErrorCode(), KX_ERR_FILE_CREATE);
  EXPECT_NE(ErrorText(bad).find("Error creating KxF file: "), std::string::npos);
  EXPECT_NE(ErrorText(bad).find("(mode: wb)"), std::string::npos);
  // A binary write without an output file fails.
  KxFParser none(nullptr, KxString(u""));
  EXPECT_FALSE(none.Write(5));
  EXPECT_EQ(none.GetErrorCode(), KX_ERR_FILE_WRITE);
}

TEST(KxFParserWrite, StringFields)
{
  TempFolder dir;
  KxFParser parser(nullptr, KxString(u""));
  parser.SetOutputFileName(dir.KxFile("s.kxf"));
  ASSERT_TRUE(parser.CreateOutputFile(true, 0));
  std::u16string longText(100, u'x');
  std::u16string accents(78, u'a');
  accents += u"\u00e9";  // its two bytes would straddle the 79-byte limit
  ASSERT_TRUE(parser.WriteC80(KxString(longText.c_str())));
  ASSERT_TRUE(parser.WriteC80(KxString(accents.c_str())));
  ASSERT_TRUE(parser.WriteC80(KxString(u"short")));
  ASSERT_TRUE(parser.CloseFile());
  const std::string bytes = ReadBytes(dir.File("s.kxf")).substr(16);
  ASSERT_EQ(bytes.size(), 240u);
  EXPECT_EQ(bytes.substr(0, 79), std::string(79, 'x'));
  EXPECT_EQ(bytes[79], '\0');
  EXPECT_EQ(bytes.substr(80, 80), std::string(78, 'a') + std::string(2, '\0'));
  EXPECT_EQ(bytes.substr(160, 6), std::string("short\0", 6));
}

TEST(KxFParserWrite, AppendFileAddsBlocks)
{
  TempFolder dir;
  FactoryScope nodes(0, RowBlock::Make);
  for (bool binary : {false, true}) {
    const std::string path = dir.File(binary ? "a.kxf" : "a.txt.kxf");
    ASSERT_TRUE(WriteRows(path, binary, binary ? 1 : 0, 3));
    if (!binary) {
      // A last line without its line end.
      std::string text = ReadBytes(path);
      text += "*NODES 5\n4";
      ASSERT_TRUE(WriteBytes(path, text));
    }
    KxFParser parser(nullptr, KxString(u""));
    ASSERT_TRUE(parser.AppendFile(TempFolder::ToKx(path))) << ErrorText(parser);
    RowBlock block(&parser, 2);
    block.SetRows({8, 9}, 2, false);
    ASSERT_TRUE(block.WriteBlock());
    ASSERT_TRUE(parser.CloseFile());
    KxFParser reader(nullptr, TempFolder::ToKx(path));
    ASSERT_TRUE(reader.ReadFile(nullptr)) << ErrorText(reader);
    EXPECT_EQ(reader.GetNumBlocks(0), binary ? 2 : 3);
    EXPECT_EQ(static_cast<RowBlock*>(reader.GetBlock(0, 2))->Values(), (std::vector<int>{8, 9}));
  }
  KxFParser parser(nullptr, KxString(u""));
  EXPECT_FALSE(parser.AppendFile(KxString(u"")));
  EXPECT_EQ(parser.GetErrorCode(), KX_ERR_FILE_NOT_FOUND);
  KxFParser missing(nullptr, KxString(u""));
  EXPECT_FALSE(missing.AppendFile(dir.KxFile("none.kxf")));
  EXPECT_EQ(missing.GetErrorCode(), KX_ERR_FILE_OPEN);
  EXPECT_NE(ErrorText(missing).find("Append: File not found: "), std::string::npos);
  // Blocks in UTF-8 or this machine's order cannot join a UTF-16 or byte-swapped file.
  ASSERT_TRUE(WriteBytes(dir.File("u.kxf"), Utf16(u"*KxF-1.00\n")));
  ASSERT_TRUE(WriteBytes(dir.File("s.kxf"), BinaryHeader(1, 0, true)));
  for (const char* name : {"u.kxf", "s.kxf"}) {
    const std::string before = ReadBytes(dir.File(name));
    KxFParser p(nullptr, KxString(u""));
    EXPECT_FALSE(p.AppendFile(dir.KxFile(name)));
    EXPECT_EQ(p.GetErrorCode(), KX_ERR_UNSUPPORTED_FILE_FORMAT);
    EXPECT_EQ(ReadBytes(dir.File(name)), before);
  }
}

TEST(KxFParserWrite, DumpContents)
{
  TempFolder dir;
  FactoryScope nodes(0, RowBlock::Make);
  const std::string text = "*KxF-1.00\n*NODES 1\n1 2\n*NODES 4\n3 4\n*SETTINGS 9\nz\n";
  ASSERT_TRUE(WriteBytes(dir.File("d.kxf"), text));
  KxFParser parser(nullptr, dir.KxFile("d.kxf"));
  // Reading each block's data must not lose the keyword line of the next one.
  EXPECT_FALSE(parser.DumpContents(true));
  const std::string dump = ReadBytes(dir.File("d.kxf.txt"));
  EXPECT_EQ(dump.find("KxF File Dump\n=============\n\nFile: \""), 0u);
  for (const char* part : {"File version: 1\n", "Binary: 0\n", "Byte swap: 0\n",
                           "Express File: 0\n", "Compressed File: 0\n", "Vendor App Name: \"\"\n",
                           "*NODES - ID: 1\n\n", "*NODES - ID: 4\n\n"})
    EXPECT_NE(dump.find(part), std::string::npos) << part << "\n" << dump;
  EXPECT_NE(dump.find(std::string(66, '-') + "\n\n"), std::string::npos);
  // The *SETTINGS block cannot be read from text: the dump stops there.
  EXPECT_NE(dump.find("\n**** Block: 17: *SETTINGS, ID: 9\n### Error reading block\n"),
            std::string::npos)
      << dump;
  ASSERT_TRUE(parser.DumpContents(false));
  EXPECT_NE(ReadBytes(dir.File("d.kxf.txt")).find("*UNKNOWN - ID: 1002"), std::string::npos);
  ASSERT_TRUE(WriteBytes(dir.File("e.kxf"), "*KxF-1.00\n"));
  KxFParser empty(nullptr, dir.KxFile("e.kxf"));
  EXPECT_FALSE(empty.DumpContents(false));
  EXPECT_NE(ReadBytes(dir.File("e.kxf.txt")).find("### No blocks!\n"), std::string::npos);
}

// A parser positioned on a hand-made binary body (after the file header).
class BodyReader {
 public:
  BodyReader(TempFolder& dir, const std::string& header, const std::string& body)
      : parser(nullptr, dir.KxFile("b.kxf"))
  {
    WriteBytes(dir.File("b.kxf"), header + body);
    parser.ParseFile(nullptr);  // opens, checks the header, then fails on the body
    parser.ClearError();
    parser.SetFilePos(static_cast<long long>(header.size()));
  }
  KxFParser parser;
};

TEST(KxFParserIO, StringFieldsRead)
{
  TempFolder dir;
  std::string accents = std::string(39, 'a') + "\xC3\xA9";
  const std::string body = accents + std::string(80 - accents.size(), '\0') + "caf\xE9" +
                           std::string(76, '\0') + std::string(80, 'y');
  BodyReader r(dir, BinaryHeader(), body);
  // UTF-8 when the bytes are valid UTF-8, Latin-1 otherwise; all 80 bytes without a zero.
  EXPECT_EQ(Utf8(r.parser.ReadC80AsString()), accents);
  EXPECT_EQ(Utf8(r.parser.ReadC80AsString()), "caf\xC3\xA9");
  EXPECT_EQ(Utf8(r.parser.ReadC80AsString()), std::string(80, 'y'));
  bool eof = false;
  EXPECT_TRUE(r.parser.ReadC80AsString(&eof).IsEmpty());
  EXPECT_TRUE(eof);
  EXPECT_FALSE(r.parser.HasError());
}

TEST(KxFParserIO, TypedReadsAndEndOfFile)
{
  TempFolder dir;
  BodyReader r(dir, BinaryHeader(), Ints({5}) + F32(1.5f) + F32(2.0f) + F32(3.0f) + F32(4.0f));
  bool eof = true;
  EXPECT_EQ(r.parser.ReadOneInt(&eof), 5);
  EXPECT_FALSE(eof);
  KxVector v;
  ASSERT_TRUE(r.parser.ReadOneVector(&v));
  EXPECT_EQ(v.z, 3.0f);
  EXPECT_EQ(r.parser.ReadOneFloat(), 4.0f);
  EXPECT_EQ(r.parser.ReadOneInt(&eof), 0);
  EXPECT_TRUE(eof);
  EXPECT_FALSE(r.parser.HasError());
  EXPECT_EQ(r.parser.ReadOneInt(), 0);
  EXPECT_EQ(r.parser.GetErrorCode(), KX_ERR_FILE_READ);
  EXPECT_TRUE(r.parser.SkipBytes(0));
  EXPECT_TRUE(r.parser.SkipBytes(-4));
}

TEST(KxFParserIO, SwappedValuesAndDataSections)
{
  TempFolder dir;
  const std::string body = Ints({12, 7}, true) + F32(0.25f, true);
  BodyReader r(dir, BinaryHeader(1, 0, true), body);
  ASSERT_TRUE(r.parser.IsSwapBytes());
  int available = 0;
  ASSERT_TRUE(r.parser.StartReadDataBlock(12, &available));
  EXPECT_EQ(available, 12);
  EXPECT_EQ(r.parser.ReadOneInt(), 12);
  EXPECT_TRUE(r.parser.SkipBytes(4));
  EXPECT_FALSE(r.parser.SkipBytes(8));  // never past the section
  EXPECT_EQ(r.parser.ReadOneFloat(), 0.25f);
  // Reading past the section fails with the offset, whatever the file holds after it.
  EXPECT_EQ(r.parser.ReadOneInt(), 0);
  EXPECT_EQ(r.parser.GetErrorCode(), KX_ERR_FILE_READ);
  EXPECT_NE(ErrorText(r.parser).find("Error reading data section of a block into memory"),
            std::string::npos);
  EXPECT_NE(ErrorText(r.parser).find("data section offset 12"), std::string::npos);
  r.parser.FinishReadDataBlock();
  EXPECT_EQ(r.parser.GetDataBlockSize(), 0);
}

TEST(KxFParserIO, ForgedSectionSizesAllocateNothing)
{
  TempFolder dir;
  unsigned char raw[5000];
  for (int i = 0; i < 5000; i++) raw[i] = static_cast<unsigned char>(i % 3);
  unsigned char packed[6000];
  unsigned int packedSize = sizeof packed;
  ASSERT_TRUE(KxFBzip2Compress(packed, &packedSize, raw, sizeof raw, nullptr));
  const std::string stream(reinterpret_cast<char*>(packed), packedSize);
  struct Case {
    const char* name;
    std::string header;
    std::string body;
    int dataSize;
    bool ok;
  };
  const Case cases[] = {
      {"larger than the file", BinaryHeader(), Ints({1, 2}), 0x7FFFFFF0, false},
      {"negative", BinaryHeader(), Ints({1, 2}), -8, false},
      {"claimed size far above what the stream gives", BinaryHeader(2, 1), I32(0x7FFFFFF0) + stream,
       static_cast<int>(packedSize) + 4, true},
      {"claimed size below what the stream gives", BinaryHeader(2, 1), I32(100) + stream,
       static_cast<int>(packedSize) + 4, false},
      {"truncated stream", BinaryHeader(2, 1), I32(5000) + stream.substr(0, stream.size() / 2),
       static_cast<int>(stream.size() / 2) + 4, false},
      {"stored plainly in a compressed file", BinaryHeader(2, 1), I32(-1) + Ints({9, 8}), 12, true},
      {"too small for its size field", BinaryHeader(2, 1), Ints({1}), 2, false},
  };
  for (const Case& c : cases) {
    BodyReader r(dir, c.header, c.body);
    int available = -1;
    EXPECT_EQ(r.parser.StartReadDataBlock(c.dataSize, &available), c.ok) << c.name;
    if (c.ok) {
      EXPECT_GT(available, 0) << c.name;
    } else {
      EXPECT_EQ(r.parser.GetErrorCode(), KX_ERR_FILE_READ) << c.name;
      EXPECT_NE(ErrorText(r.parser).find("Error reading data section of a block into memory"),
                std::string::npos)
          << c.name;
    }
  }
}

TEST(KxFParserIO, WritingPastTheAnnouncedSizeFails)
{
  TempFolder dir;
  for (bool direct : {false, true}) {
    SCOPED_TRACE(direct ? "direct" : "held");
    KxFParser parser(nullptr, KxString(u""));
    parser.SetOutputFileName(dir.KxFile("w.kxf"));
    ASSERT_TRUE(parser.CreateOutputFile(true, 0));
    ASSERT_TRUE(parser.StartWriteDataBlock(8, direct));
    EXPECT_TRUE(parser.Write(1));
    EXPECT_EQ(parser.ReserveWriteData(8), nullptr);
    EXPECT_EQ(parser.GetErrorCode(true), KX_ERR_FILE_WRITE);
    EXPECT_TRUE(parser.Write(2));
    EXPECT_FALSE(parser.Write(3));
    EXPECT_EQ(parser.GetErrorCode(), KX_ERR_FILE_WRITE);
  }
}

// A data section written straight to the file (header first) gives the bytes of one held
// in memory until its header is written: writes and reserved pieces in order, what was
// announced but not written as zeros. Compressed and text files never write directly.
TEST(KxFParserWrite, DirectDataSectionsWriteWhatHeldOnesWrite)
{
  TempFolder dir;
  auto write = [&](const std::string& name, int compression, bool direct) {
    KxFParser parser(nullptr, KxString(u""));
    parser.SetOutputFileName(dir.KxFile(name));
    EXPECT_TRUE(parser.CreateOutputFile(true, compression));
    EXPECT_EQ(parser.CanWriteDataDirectly(), compression == 0);
    const int announced = 6000;
    const bool first = direct && parser.CanWriteDataDirectly();
    if (first) EXPECT_TRUE(parser.Write(announced));
    EXPECT_TRUE(parser.StartWriteDataBlock(announced, direct));
    EXPECT_TRUE(parser.Write(7));
    for (int piece = 0; piece < 3; piece++) {
      unsigned char* out = parser.ReserveWriteData(1000);
      EXPECT_NE(out, nullptr);
      if (out)
        for (int i = 0; i < 999; i++) out[i] = static_cast<unsigned char>(piece * 31 + i);
    }
    EXPECT_TRUE(parser.Write(2.5f));
    EXPECT_NE(parser.ReserveWriteData(16), nullptr);  // left unfilled
    int dataSize = 0;
    EXPECT_TRUE(parser.FinishWriteDataBlock(&dataSize));
    if (!first) EXPECT_TRUE(parser.Write(dataSize));
    EXPECT_TRUE(parser.WriteDataBlock());
    EXPECT_TRUE(parser.Write(-999));
    EXPECT_FALSE(parser.HasError()) << ErrorText(parser);
    EXPECT_TRUE(parser.CloseFile());
    return ReadBytes(dir.File(name));
  };
  const std::string held = write("held.kxf", 0, false);
  EXPECT_EQ(write("direct.kxf", 0, true), held);
  EXPECT_EQ(write("packed_direct.kxf", 1, true), write("packed_held.kxf", 1, false));
  // File header, the size, the section and the end marker.
  ASSERT_EQ(held.size(), 16u + 4u + 6000u + 4u);
  EXPECT_EQ(IntAt(held, 16), 6000);
  EXPECT_EQ(IntAt(held, 20), 7);
  EXPECT_EQ(static_cast<unsigned char>(held[24 + 1000 + 998]), (31 + 998) % 256);
  EXPECT_EQ(held[24 + 1000 + 999], 0);  // the unwritten last byte of a piece
  EXPECT_EQ(held.substr(24 + 3000 + 4, 6000 - 3008), std::string(6000 - 3008, '\0'));
  EXPECT_EQ(IntAt(held, held.size() - 4), -999);
  KxFParser text(nullptr, KxString(u""));
  text.SetOutputFileName(dir.KxFile("t.kxf"));
  ASSERT_TRUE(text.CreateOutputFile(false, 0));
  EXPECT_FALSE(text.CanWriteDataDirectly());
}

TEST(KxFParserIO, LinesCommentsPushBackAndLongLines)
{
  TempFolder dir;
  std::string text = "*KxF-1.00\n  \n# c\n! c\n; c\n \t\r\n  # not a comment\n" +
                     std::string(9000, 'a') + "\nlast";
  ASSERT_TRUE(WriteBytes(dir.File("l.kxf"), text));
  KxFParser parser(nullptr, dir.KxFile("l.kxf"));
  parser.ParseFile(nullptr);  // leaves the file open after the header
  parser.ClearError();
  parser.SetFilePos(10);
  const int before = parser.GetLineNumber();
  EXPECT_EQ(Utf8(parser.ReadLine()), "  # not a comment\n");
  const int line = parser.GetLineNumber();
  EXPECT_EQ(line, before + 6);
  parser.PushBackLine();
  EXPECT_EQ(Utf8(parser.ReadLine()), "  # not a comment\n");
  EXPECT_EQ(parser.GetLineNumber(), line);
  EXPECT_EQ(parser.ReadLine().GetLength(), 8191);  // a long line comes in pieces
  EXPECT_EQ(Utf8(parser.ReadLine()), std::string(809, 'a') + "\n");
  EXPECT_EQ(Utf8(parser.ReadLine()), "last");
  EXPECT_TRUE(parser.ReadLine().IsEmpty());
  EXPECT_EQ(Utf8(parser.GetPositionText()), "\nLine: " + std::to_string(line + 3) + "\nContents: ");
}

// Text files several megabytes long, so that lines, long lines cut into pieces and zero
// bytes fall on every kind of boundary of the reader's chunks; each piece and each
// position must be what a line-by-line read of the bytes gives.
// The reader keeps one buffer for all data sections: a section after a larger one is
// still exactly its own size, and reads past its end fail.
TEST(KxFParserIO, DataSectionAfterALargerOneHasItsOwnSize)
{
  TempFolder dir;
  std::string bytes = BinaryHeader();
  const long long start = static_cast<long long>(bytes.size());
  for (int i = 0; i < 64; i++) bytes += I32(i);
  ASSERT_TRUE(WriteBytes(dir.File("s.kxf"), bytes));
  KxFParser parser(nullptr, dir.KxFile("s.kxf"));
  parser.ParseFile(nullptr);
  parser.ClearError();
  ASSERT_EQ(parser.SetFilePos(start), 0);
  ASSERT_TRUE(parser.StartReadDataBlock(256));
  EXPECT_EQ(parser.GetDataBlockSize(), 256);
  ASSERT_TRUE(parser.FinishReadDataBlock());
  EXPECT_EQ(parser.GetDataBlockSize(), 0);
  ASSERT_EQ(parser.SetFilePos(start + 4), 0);
  ASSERT_TRUE(parser.StartReadDataBlock(8));
  EXPECT_EQ(parser.GetDataBlockSize(), 8);
  EXPECT_EQ(parser.GetDataBlockRemaining(), 8);
  int values[3] = {0, 0, 0};
  EXPECT_FALSE(parser.ReadInts(values, 3));
  EXPECT_EQ(parser.GetErrorCode(), KX_ERR_FILE_READ);
  parser.ClearError();
  EXPECT_TRUE(parser.ReadInts(values, 2));
  EXPECT_EQ(values[0], 1);
  EXPECT_EQ(values[1], 2);
  EXPECT_FALSE(parser.SkipBytes(1));
  parser.FinishReadDataBlock();
}

// A section partly taken, by values, skips and pieces, leaves the file right after
// itself; the value after it is read from the file, plain or compressed (stored as is).
TEST(KxFParserIO, APartlyTakenSectionEndsWhereItsSizeSays)
{
  TempFolder dir;
  for (int compression : {0, 1}) {
    SCOPED_TRACE(compression);
    std::string body = compression ? I32(-1) : std::string();
    for (int i = 0; i < 40; i++) body += I32(100 + i);
    body += I32(4242);
    BodyReader r(dir, BinaryHeader(compression ? 2 : 1, compression), body);
    ASSERT_TRUE(r.parser.StartReadDataBlock(160 + (compression ? 4 : 0)));
    EXPECT_EQ(r.parser.GetDataBlockRemaining(), 160);
    EXPECT_EQ(r.parser.ReadOneInt(), 100);
    EXPECT_TRUE(r.parser.SkipBytes(8));
    const unsigned char* piece = r.parser.TakeDataBlockBytes(12);
    ASSERT_NE(piece, nullptr);
    int values[3];
    std::memcpy(values, piece, sizeof values);
    EXPECT_EQ(values[0], 103);
    EXPECT_EQ(values[2], 105);
    EXPECT_EQ(r.parser.GetDataBlockRemaining(), 160 - 24);
    EXPECT_EQ(r.parser.TakeDataBlockBytes(200), nullptr);  // more than is left: nothing moves
    EXPECT_EQ(r.parser.ReadOneInt(), 106);
    ASSERT_TRUE(r.parser.FinishReadDataBlock());
    EXPECT_EQ(r.parser.ReadOneInt(), 4242);
    EXPECT_FALSE(r.parser.HasError()) << ErrorText(r.parser);
  }
}

TEST(KxFParserIO, LinesAcrossLargeFilesKeepPiecesAndPositions)
{
  TempFolder dir;
  std::string text = "*KxF-1.00\n";
  unsigned int seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7FFF;
  };
  while (text.size() < 3500000) {
    const unsigned int kind = next() % 64;
    size_t length = 1 + next() % 60;
    if (kind == 0) length = 8191 + next() % 20000;  // pieces
    if (kind == 1) length = 8190 + next() % 3;      // around a piece's size
    std::string line(length, 'x');
    for (size_t i = 0; i < length; i += 7) line[i] = static_cast<char>('0' + i % 10);
    if (kind == 2) line[next() % length] = '\0';  // the text ends there
    text += line + (kind == 3 ? "\r\n" : "\n");
  }
  text += "tail without a line end";
  ASSERT_TRUE(WriteBytes(dir.File("big.kxf"), text));

  // The pieces as the bytes give them: up to a line end or 8191 bytes, the text cut at
  // a zero byte, with the offset after each.
  struct Piece {
    std::string text;
    long long end;
  };
  std::vector<Piece> expected;
  for (size_t at = text.find('\n') + 1; at < text.size();) {
    const size_t lineEnd = text.find('\n', at);
    size_t used = (lineEnd == std::string::npos ? text.size() : lineEnd + 1) - at;
    if (used > 8191) used = 8191;
    std::string piece = text.substr(at, used);
    piece = piece.substr(0, piece.find('\0'));
    at += used;
    expected.push_back({piece, static_cast<long long>(at)});
  }

  KxFParser parser(nullptr, dir.KxFile("big.kxf"));
  parser.ParseFile(nullptr);  // leaves the file open after the header
  parser.ClearError();
  ASSERT_EQ(parser.SetFilePos(10), 0);
  // Blank and zero-led pieces read as comments and are skipped.
  auto significant = [](const std::string& piece) {
    return piece.find_first_not_of(" \t\r\n") != std::string::npos && piece[0] != '#' &&
           piece[0] != '!' && piece[0] != ';';
  };
  long long revisit = -1;
  std::string revisitText;
  size_t compared = 0;
  for (size_t i = 0; i < expected.size(); i++) {
    if (!significant(expected[i].text)) continue;
    const std::string_view got = parser.ReadLineBytes();
    ASSERT_EQ(std::string(got), expected[i].text) << "piece " << i;
    long long position = -1;
    ASSERT_TRUE(parser.GetFilePos(&position));
    ASSERT_EQ(position, expected[i].end) << "piece " << i;
    if (i == expected.size() / 2) {
      revisit = i > 0 ? expected[i - 1].end : 10;
      revisitText = expected[i].text;
    }
    compared++;
  }
  EXPECT_TRUE(parser.ReadLineBytes().empty());
  EXPECT_GT(compared, 5000u);
  // Going back to a remembered position reads from there again.
  ASSERT_GE(revisit, 0);
  ASSERT_EQ(parser.SetFilePos(revisit), 0);
  EXPECT_EQ(std::string(parser.ReadLineBytes()), revisitText);
}

}  // namespace

// ------------------------------------------------------------------ round trips

namespace {

// Whether blocks of a type have a writer in the form: the viewpoint, *TRANSFORMATIONS and
// command blocks have none, the user block writes nothing and the uninterpreted kinds
// cannot be written; colours, materials and descriptions are written as text only,
// textures and property groups in binary only.
bool kxfwt_Writable(int type, bool binary)
{
  switch (type) {
    case 12:
    case 13:
    case 14:
    case 20:
    case 36:
      return false;
    case 2:
    case 3:
    case 4:
      return !binary;
    case 19:
    case 29:
    case 35:
      return binary;
    default:
      return true;
  }
}

// Parses `from`, reads every block and writes those with a writer in the form, in the
// parser's order, to `to` (binary with compression 1 when asked). "" on success, else
// what failed.
std::string kxfwt_Rewrite(const std::string& from, const std::string& to, bool binary,
                          bool compressed)
{
  KxFParser parser(nullptr, TempFolder::ToKx(from));
  if (!parser.ParseFile(nullptr)) return "parse: " + ErrorText(parser);
  const int n = parser.GetTotalNumBlocks();
  for (int i = 0; i < n; i++) {
    KxFBlock* block = parser.GetBlockByIndex(i);
    if (!block->ReadBlock()) return "read " + Utf8(block->GetKeyword()) + ": " + ErrorText(*block);
  }
  parser.SetOutputFileName(TempFolder::ToKx(to));
  if (!parser.CreateOutputFile(binary, compressed ? 1 : 0)) return "create: " + ErrorText(parser);
  for (int i = 0; i < n; i++) {
    KxFBlock* block = parser.GetBlockByIndex(i);
    if (!kxfwt_Writable(block->GetBlockType(), binary)) continue;
    if (!block->WriteBlock())
      return "write " + Utf8(block->GetKeyword()) + ": " + ErrorText(*block);
  }
  return parser.CloseFile() ? std::string() : "close: " + ErrorText(parser);
}

}  // namespace

// Every block kind written, read back and written again gives the same bytes in each
// form. The model below holds what both forms carry, written as the text writer writes
// it: the text copy must give it back unchanged, and so must a binary copy written out
// as text again (colours of face sets and element blocks, the default scale of a
// displacement, first steps that list nothing, position steps read from a file, an
// internal string that begins with '%'). The text-only fields (descriptions, scales and
// offsets of scalars and vectors, series units, colour, material and description blocks)
// come back from a text copy; and the project's sound sample files of every kind keep
// their bytes from the second copy on.
TEST(KxFParserWrite, EveryBlockKindSurvivesRoundTripsInBothForms)
{
  const std::string common =
      "*KxF-1.00\n"
      "\n"
      "*NODES 1\n"
      "%WITH_ID\n"
      "11 0 0 0\n"
      "12 1 0 0\n"
      "13 1 1 0\n"
      "14 0 1 0\n"
      "\n"
      "*INDEXEDFACESET 2\n"
      "%NODES #1\n"
      "%NAME \"Face\"\n"
      "%COLORS 0.5 0.25 1\n"
      "%WITH_ID\n"
      "%MAP_NODE_IDS\n"
      "%PART_ID 4\n"
      "7 11 12 13 -14 \n"
      "\n"
      "*ELEMENTS 3\n"
      "%NODES #1\n"
      "%NAME \"Shell\"\n"
      "%COLORS 1 0.5 0\n"
      "%WITH_ID\n"
      "%MAP_NODE_IDS\n"
      "%PART_ID 5\n"
      "%QUADS\n"
      "1 11 12 13 14 \n"
      "%BEAMS\n"
      "2 11 12 \n"
      "\n"
      "*PYXANTGEOMETRY 1\n"
      "%NAME \"m\"\n"
      "%STEP 1\n"
      "%STEPNAME \"empty\"\n"
      "1-0\n"
      "%STEP 2\n"
      "%STEPTIME 0.5\n"
      "%GEOMETRY_ID 4\n"
      "%INDEXEDFACESET\n"
      "2\n"
      "%ELEMENTS\n"
      "3\n"
      "\n"
      "*RESULTS 1\n"
      "%NO_ID\n"
      "%DIMENSION 1\n"
      "%PER_NODE #1\n"
      "1\n"
      "2\n"
      "3\n"
      "4\n"
      "\n"
      "*RESULTS 2\n"
      "%NO_ID\n"
      "%DIMENSION 3\n"
      "%PER_NODE #1\n"
      "0 0 1\n"
      "0 1 0\n"
      "1 0 0\n"
      "1 1 1\n"
      "\n"
      "*PYXANTSCALAR 1\n"
      "%NAME \"s\"\n"
      "%RESULT_ID #7\n"
      "%SECTION_ID #2\n"
      "%STEP 1\n"
      "1-0\n"
      "%STEP 2\n"
      "1\n"
      "\n"
      "*PYXANTVECTOR 2\n"
      "%NAME \"v\"\n"
      "%STEP 2\n"
      "2\n"
      "\n"
      "*PYXANTVISIBILITY 4\n"
      "%DEFAULTINVISIBLE\n"
      "%STEP 1\n"
      "1-0\n"
      "%STEP 2\n"
      "1\n"
      "\n"
      "*INTERNALSTRING 40001\n"
      "%STRING\n"
      "%CUTPLANE 1 1\n"
      "1 0\n"
      "\n"
      "*POSITIONRESULTS 5\n"
      "%DIMENSION 3\n"
      "%MAPTO_ELEMENTS #3\n"
      "%MAP_ID\n"
      "%GLOBAL_POSITIONS\n"
      "%GLOBAL_RESULTS\n"
      "%VECTORCOLOR 1 2 3\n"
      "%SCALINGFACTOR 2\n"
      "1 0 0 0 1 1 1 SYMMERRIC_ARROW\n"
      "2 0 0 0 1 1 1 DOUBLE_ARROW\n"
      "\n"
      "*PYXANTPOSITIONRESULT 6\n"
      "%RESULT_ID #4\n"
      "%STEP 1\n"
      "1-0\n"
      "%STEP 2\n"
      "5\n"
      "\n"
      "*TRANSFORMATIONRESULT 8\n"
      "%IFS_BLOCK_ID #2\n"
      "1 0 0\n"
      "0 1 0\n"
      "0 0 1\n"
      "1 2 3\n"
      "\n"
      "*PYXANTTRANSFORMATION 9\n"
      "%RESULT_ID #2\n"
      "%STEP 2\n"
      "8\n"
      "\n"
      "*PYXANTSTATEINFO 10\n"
      "%STATE_ID 1\n"
      "%STEP 1\n"
      "%STATE_NAME \"s\"\n"
      "%REF_VALUE 0.5\n"
      "%REF_TIME\n"
      "\n"
      "*PYXANTDISPLACEMENT 3\n"
      "%NAME \"d\"\n"
      "%RELATIVE\n"
      "%SCALE_FACTOR 2.5\n"
      "%STEP 1\n"
      "2\n"
      "%STEP 2\n"
      "2\n"
      "\n"
      "*SET 11\n"
      "%NAME \"S\"\n"
      "%SET_ID 7\n"
      "%TOTAL_NUM_ITEMS 2\n"
      "%ELEMENT_SET\n"
      "%MAP_ITEM_INDICES\n"
      "%BLOCK #3\n"
      "1\n"
      "2\n"
      "\n";
  const std::string textOnly =
      "*KxF-1.00\n"
      "\n"
      "*NODES 1\n"
      "0 0 0\n"
      "1 0 0\n"
      "1 1 0\n"
      "\n"
      "*COLORS 1\n"
      "%WITH_ID\n"
      "%FLOAT_COLORS\n"
      "1 0.5 0.25 0\n"
      "\n"
      "*MATERIALS 1\n"
      "%AMBIENT 0.1 0.2 0.3\n"
      "%DIFFUSE 0.8 0.8 0.8\n"
      "%SPECULAR 0 0 0\n"
      "%EMISSIVE 0 0 0\n"
      "%SHININESS 0\n"
      "%ALPHA 0.5\n"
      "\n"
      "*DESCRIPTION 1\n"
      "%BEGIN\n"
      "A model\n"
      "%END\n"
      "*INDEXEDFACESET 1\n"
      "%NODES #1\n"
      "%NAME \"Face\"\n"
      "%DESCRIPTION \"the face\"\n"
      "%NO_ID\n"
      "%MAP_NODE_INDICES\n"
      "1 2 -3 \n"
      "\n"
      "*ELEMENTS 2\n"
      "%NODES #1\n"
      "%NAME \"Shell\"\n"
      "%DESCRIPTION #1\n"
      "%NO_ID\n"
      "%MAP_NODE_INDICES\n"
      "%TRIANGLES\n"
      "1 2 3 \n"
      "\n"
      "*RESULTS 1\n"
      "%NO_ID\n"
      "%DIMENSION 1\n"
      "%PER_NODE #1\n"
      "1\n"
      "2\n"
      "3\n"
      "\n"
      "*PYXANTSCALAR 1\n"
      "%NAME \"s\"\n"
      "%DESCRIPTION #1\n"
      "%SCALE_FACTOR 2\n"
      "%OFFSET 0.5\n"
      "%STEP 1\n"
      "1\n"
      "\n"
      "*PYXANTVECTOR 2\n"
      "%NAME \"v\"\n"
      "%DESCRIPTION \"vectors\"\n"
      "%SCALE_FACTOR 0.25\n"
      "%OFFSET 1 2 3\n"
      "%YVALUES\n"
      "%DEFORMATION\n"
      "%STEP 1\n"
      "1\n"
      "\n"
      "*2DPLOTSERIES 5\n"
      "%NAME \"curves\"\n"
      "%XAXIS_NAME \"time\"\n"
      "%SERIES 1\n"
      "%SERIES_NAME \"c0\"\n"
      "%SERIES_UNIT \"mm\"\n"
      "%SERIES_COLOR -1.000000 -1.000000 -1.000000\n"
      "1.000000 0.000000\n"
      "2.000000 5.000000\n"
      "\n";
  TempFolder dir;
  auto rewrite = [&](const std::string& from, const char* to, bool binary, bool compressed) {
    EXPECT_EQ("", kxfwt_Rewrite(from, dir.File(to), binary, compressed)) << to;
    return ReadBytes(dir.File(to));
  };
  ASSERT_TRUE(WriteBytes(dir.File("common"), common));
  EXPECT_EQ(common, rewrite(dir.File("common"), "t1", false, false));
  for (bool compressed : {false, true}) {
    SCOPED_TRACE(compressed ? "compressed" : "binary");
    const std::string b1 = rewrite(dir.File("common"), "b1", true, compressed);
    EXPECT_EQ(b1, rewrite(dir.File("b1"), "b2", true, compressed));
    EXPECT_EQ(common, rewrite(dir.File("b1"), "t2", false, false));
  }
  ASSERT_TRUE(WriteBytes(dir.File("textOnly"), textOnly));
  EXPECT_EQ(textOnly, rewrite(dir.File("textOnly"), "t3", false, false));

  const std::string corpus = std::string(PX_SOURCE_DIR) + "/tests/fuzz/corpus/fuzz_kxf_parser/";
  for (const char* name :
       {"geometry_binary", "geometry_text", "plots_binary", "plots_viewpoints_text", "posres_text",
        "steps_binary", "steps_text", "swapped", "transform_text"}) {
    SCOPED_TRACE(name);
    for (int form = 0; form < 3; form++) {
      const std::string first = rewrite(corpus + name, "c1", form > 0, form == 2);
      EXPECT_EQ(first, rewrite(dir.File("c1"), "c2", form > 0, form == 2)) << form;
    }
  }
}
