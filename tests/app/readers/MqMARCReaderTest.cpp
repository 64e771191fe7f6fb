// The MARC post-file reader on files of the fixture writer: the Fortran record file, the
// name tables and records, every combination of form, style, byte order and revision
// threshold read through the reader, remeshing, refusals, truncated files and two files
// open at once through the data manager.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cmath>
#include <string>
#include <vector>

#include "KxArray.h"
#include "KxDataFEMInterface.h"
#include "KxDataFEMModel.h"
#include "KxDataFEMGeometry.h"
#include "KxDataFEMPart.h"
#include "KxDataInterface.h"
#include "KxDataManager.h"
#include "KxDataState.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxError.h"
#include "KxFRRecords.h"
#include "KxFortranFile.h"
#include "KxIntPairArray.h"
#include "KxMARCFileDataReader.h"
#include "KxMARCRecords.h"
#include "KxProgress.h"
#include "KxVector.h"
#include "MqMARCReader.h"
#include "MqMARCReaderVdm.h"
#include "MqVdmLibraryBindings.h"
#include "MqReaderRegistration.h"
#include "../AppTestSupport.h"
#include "FileBytes.h"
#include "fekit/CutLengths.h"
#include "MarcFixtureWriter.h"

namespace {

using apptest::ScratchFolder;

std::string MarcName(const KxString& s)
{
  return apptest::Utf8(s);
}

// ---- the Fortran record file -------------------------------------------------------

KxFortranFile* MarcOpenBytes(const ScratchFolder& folder, const std::string& bytes)
{
  const std::string path = folder.File("f.bin");
  if (!testfiles::WriteBytes(path, bytes.data(), bytes.size())) return nullptr;
  auto* file = new KxFortranFile(apptest::Kx(path));
  if (!file->Open()) {
    delete file;
    return nullptr;
  }
  return file;
}

std::string MarcWords(std::initializer_list<uint32_t> words)
{
  std::string out;
  for (uint32_t w : words) out.append(reinterpret_cast<const char*>(&w), 4);
  return out;
}

TEST(KxFortranFile, FramedReadsPassOverTheLengthWordsWhatever_TheyHold)
{
  ScratchFolder folder;
  // Unframed: two values; framed: the same payload between two arbitrary words.
  for (bool markers : {false, true}) {
    const std::string bytes = markers ? MarcWords({999, 7, 8, 12345}) : MarcWords({7, 8});
    std::unique_ptr<KxFortranFile> file(MarcOpenBytes(folder, bytes));
    ASSERT_TRUE(file);
    file->SetRecordMarkers(markers);
    int a = 0, b = 0;
    ASSERT_TRUE(file->ReadInts2Record(a, b));
    EXPECT_EQ(a, 7);
    EXPECT_EQ(b, 8);
    long long position = 0;
    file->GetPosition(position);
    EXPECT_EQ(position, (long long)bytes.size());
    // A tuple that cannot be read whole leaves its outputs alone.
    EXPECT_FALSE(file->ReadInts2(a, b));
    EXPECT_EQ(a, 7);
  }
  KxFortranFile closed(KxString(u"/nonexistent"));
  EXPECT_TRUE(closed.Skip(0));
  EXPECT_FALSE(closed.Skip(4));
}

TEST(KxFortranFile, TextWordsSwappingAndFormattedNumbers)
{
  ScratchFolder folder;
  // A letter followed by three blanks, and the letter's code as a little-endian integer.
  std::string text = "A   B   ";
  text += MarcWords({'A', 'B'});
  std::unique_ptr<KxFortranFile> file(MarcOpenBytes(folder, text));
  ASSERT_TRUE(file);
  file->SetSwap(true);  // text is never swapped
  KxString first, second;
  EXPECT_EQ(file->ReadChars(first, 2), 2);
  EXPECT_EQ(file->ReadChars(second, 2), 2);
  EXPECT_EQ(MarcName(first), "AB");
  EXPECT_EQ(MarcName(second), "AB");

  std::unique_ptr<KxFortranFile> swapped(MarcOpenBytes(folder, MarcWords({0x01000000u})));
  swapped->SetSwap(true);
  int one = 0;
  EXPECT_TRUE(swapped->ReadInts(&one, 1));
  EXPECT_EQ(one, 1);

  // Formatted: numbers across line ends, Fortran exponents, no locale.
  const char* previous = setlocale(LC_NUMERIC, "de_DE.UTF-8");
  std::unique_ptr<KxFortranFile> formatted(
      MarcOpenBytes(folder, "1 2 3\n  4\r\n5 -6\n2.5E+01 -1.0D-1 .5\n"));
  formatted->SetBinary(false);
  int values[6];
  ASSERT_TRUE(formatted->ReadInts(values, 6));
  EXPECT_EQ(values[5], -6);
  float reals[3];
  ASSERT_TRUE(formatted->ReadFloats(reals, 3));
  EXPECT_FLOAT_EQ(reals[0], 25.0f);
  EXPECT_FLOAT_EQ(reals[1], -0.1f);
  EXPECT_FLOAT_EQ(reals[2], 0.5f);
  EXPECT_FALSE(formatted->ReadFloats(reals, 1));
  EXPECT_FALSE(formatted->HasError());  // the end of the file is no error
  if (previous) setlocale(LC_NUMERIC, "C");

  // Lines longer than the buffer come in pieces.
  std::unique_ptr<KxFortranFile> lines(MarcOpenBytes(folder, std::string(500, 'x') + "\nend\n"));
  char buffer[391];
  ASSERT_TRUE(lines->ReadString(buffer, sizeof buffer));
  EXPECT_EQ(strlen(buffer), 390u);
  ASSERT_TRUE(lines->ReadString(buffer, sizeof buffer));
  EXPECT_EQ(std::string(buffer), std::string(110, 'x') + "\n");
}

// Long runs of formatted numbers are read through a block read ahead: the values, the
// stream position after them and the failure point are those of reading each number on
// its own (runs below the block size take that road), over awkward text: signs, Fortran
// exponents, words, out-of-range numbers, over-long tokens, blank runs longer than the
// read ahead and lines with trailing text.
TEST(KxFortranFile, LongFormattedRunsReadAsOneNumberAtATime)
{
  std::string text;
  const char* tokens[] = {"1",
                          "-2",
                          "+3",
                          "2.5E+01",
                          "-1.0D-1",
                          ".5",
                          "7e",
                          "1e-60",
                          "-3e45",
                          "inf",
                          "-NaN",
                          "0.0",
                          "99999999999",
                          "-99999999999999999999",
                          "123456789012",
                          "4."};
  for (int i = 0; i < 9000; i++) {
    text += tokens[i % 16];
    if (i % 997 == 0) text += std::string(70000, ' ');  // more than a block ahead
    if (i % 41 == 0) text += std::string(200, '7');     // a token longer than its buffer
    text += i % 5 == 4 ? " tail text\n" : (i % 3 ? " " : "\t\n");
  }
  text += "1 2 x 4\n";  // a run that fails on the third number
  ScratchFolder folder;
  auto open = [&] {
    std::unique_ptr<KxFortranFile> file(MarcOpenBytes(folder, text));
    if (file) file->SetBinary(false);
    return file;
  };
  for (bool integers : {true, false}) {
    SCOPED_TRACE(integers ? "integers" : "reals");
    // Rows of five numbers, each followed by the rest of its line; then one long run.
    std::unique_ptr<KxFortranFile> one = open(), block = open();
    ASSERT_TRUE(one && block);
    std::vector<float> a(9000), b(9000);
    std::vector<int> ia(9000), ib(9000);
    bool okOne = true;
    if (integers) {
      for (int i = 0; i < 9000 && okOne; i++) okOne = one->ReadInts(&ia[size_t(i)], 1);
      EXPECT_EQ(okOne, block->ReadInts(ib.data(), 9000));
      EXPECT_EQ(ia, ib);
    } else {
      for (int r = 0; r < 1800 && okOne; r++)
        okOne = one->ReadFloats(&a[size_t(r) * 5], 5) && one->SkipRestOfLine();
      EXPECT_EQ(okOne, block->ReadFloatRows(b.data(), 1800, 5));
      EXPECT_EQ(0, memcmp(a.data(), b.data(), a.size() * sizeof(float)));
    }
    long long atOne = 0, atBlock = 0;
    one->GetPosition(atOne);
    block->GetPosition(atBlock);
    EXPECT_EQ(atOne, atBlock);
    // What follows reads the same on both.
    int restOne[4] = {}, restBlock[4] = {};
    const bool tailOne = one->ReadInts(restOne, 4), tailBlock = block->ReadInts(restBlock, 4);
    EXPECT_EQ(tailOne, tailBlock);
    EXPECT_EQ(0, memcmp(restOne, restBlock, sizeof restOne));
    one->GetPosition(atOne);
    block->GetPosition(atBlock);
    EXPECT_EQ(atOne, atBlock);
    EXPECT_EQ(one->IsEof(), block->IsEof());
    EXPECT_FALSE(block->HasError());
  }
  // A long run that meets a word: false, and the stream stands after the word's sign as
  // it would one number at a time.
  std::string bad;
  for (int i = 0; i < 100; i++) bad += std::to_string(i) + " ";
  bad += "+x 5\n";
  std::vector<int> values(101);
  std::unique_ptr<KxFortranFile> one(MarcOpenBytes(folder, bad));
  one->SetBinary(false);
  bool ok = true;
  for (int i = 0; i < 101 && ok; i++) ok = one->ReadInts(&values[size_t(i)], 1);
  std::unique_ptr<KxFortranFile> block(MarcOpenBytes(folder, bad));
  block->SetBinary(false);
  EXPECT_FALSE(ok);
  EXPECT_FALSE(block->ReadInts(values.data(), 101));
  EXPECT_EQ(values[99], 99);
  long long atOne = 0, atBlock = 0;
  one->GetPosition(atOne);
  block->GetPosition(atBlock);
  EXPECT_EQ(atOne, atBlock);
}

// Element records of several lines read from a block read ahead give the values, the
// stream position and the failure point of reading them line by line: words that are no
// integers, a leading '+', values out of range, tabs and CR LF, a NUL inside a line,
// lines longer than the line buffer (read in pieces), short and long lines, blank runs
// longer than the read ahead, and a file that ends inside a record.
TEST(KxFortranFile, IntegerLinesReadAsLineByLine)
{
  auto lineByLine = [](KxFortranFile* file, std::vector<int>& values, int records, int words,
                       int lines) {
    char line[390];
    for (int r = 0; r < records; r++) {
      int* row = values.data() + size_t(r) * size_t(words);
      int got = 0;
      for (int l = 0; l < lines; l++) {
        if (!file->ReadString(line, sizeof line)) return false;
        const char* p = line;
        const char* end = p + strlen(p);
        auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
        while (got < words) {
          while (p < end && blank(*p)) p++;
          if (p == end) break;
          const char* word = p;
          while (p < end && !blank(*p)) p++;
          int value = 0;
          const auto parsed = std::from_chars(word + (*word == '+' ? 1 : 0), p, value);
          row[got++] = parsed.ec == std::errc() ? value : 0;
        }
      }
      while (got < words) row[got++] = 0;
    }
    return true;
  };
  const char* pieces[] = {"12", "+7", "-3", "x9", "99999999999", "1.5", "0", "+-4", "8e2"};
  std::string text;
  for (int i = 0; i < 20000; i++) {
    text += pieces[i % 9];
    if (i % 7 == 0) text += "\t";
    if (i % 4999 == 0) text += std::string((1 << 20) + 100, ' ');  // more than a block ahead
    if (i % 613 == 0) text += std::string(400, '5');               // longer than the line buffer
    if (i % 877 == 0) text += std::string(1, '\0') + "17 18";
    text += i % 4 == 3 ? "\r\n" : i % 11 == 0 ? "\n" : " ";
  }
  ScratchFolder folder;
  struct Case {
    int records, words, lines;
    size_t cut;  // bytes of the text kept, 0 for all
  } const cases[] = {
      {2500, 11, 2, 0}, {900, 4, 3, 0}, {1000, 30, 2, 0}, {5000, 11, 2, 0}, {2500, 11, 2, 20001}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.records << " x " << c.words << " cut " << c.cut);
    const std::string bytes = c.cut ? text.substr(0, c.cut) : text;
    std::unique_ptr<KxFortranFile> one(MarcOpenBytes(folder, bytes + "tail 1 2\n"));
    std::unique_ptr<KxFortranFile> block(MarcOpenBytes(folder, bytes + "tail 1 2\n"));
    ASSERT_TRUE(one && block);
    one->SetBinary(false);
    block->SetBinary(false);
    const size_t size = size_t(c.records) * size_t(c.words);
    std::vector<int> a(size, -1), b(size, -1);
    const bool okOne = lineByLine(one.get(), a, c.records, c.words, c.lines);
    EXPECT_EQ(okOne, block->ReadLineInts(b.data(), c.records, c.words, c.lines, 390));
    if (okOne) EXPECT_EQ(a, b);
    long long atOne = 0, atBlock = 0;
    one->GetPosition(atOne);
    block->GetPosition(atBlock);
    EXPECT_EQ(atOne, atBlock);
    char restOne[390] = {}, restBlock[390] = {};
    EXPECT_EQ(one->ReadString(restOne, 390), block->ReadString(restBlock, 390));
    EXPECT_STREQ(restOne, restBlock);
    // Lines passed over from the start: a few, many, and more than the file holds.
    for (long long skip : {5LL, 3000LL, 100000LL}) {
      one->Rewind();
      block->Rewind();
      bool okSkip = true;
      for (long long i = 0; i < skip && okSkip; i++) okSkip = one->ReadString(restOne, 390);
      EXPECT_EQ(okSkip, block->SkipLines(skip, 390));
      one->GetPosition(atOne);
      block->GetPosition(atBlock);
      EXPECT_EQ(atOne, atBlock);
      EXPECT_EQ(one->IsEof(), block->IsEof());
    }
    EXPECT_FALSE(block->HasError());
  }
}

// ---- names and tables --------------------------------------------------------------

TEST(KxMARCNames, StepTypesNodalAndElementCodes)
{
  struct Case {
    int kind;  // 0 step type, 1 nodal bracketed, 2 nodal classic, 3 element
    int code;
    const char* name;
  };
  const Case cases[] = {
      {0, 0, "Time"},
      {0, 4, "Complex harmonic"},
      {0, 7, "(Unknown step type)"},
      {1, 9, "External Fluid Force"},
      {2, 9, "Real Part of Complex Displacements"},
      {1, 13, "Readction Sound Source"},
      {1, 40, "Herrmann Variable"},
      {1, 41, "UNKNOWN"},
      {2, 35, "UNKNOWN"},
      {2, 0, "UNKNOWN"},
      {3, 11, "Stress component 1"},
      {3, 2011, "Stress component 1 Layer 2"},
      {3, 17, "Equivalent von Mises stress"},
      {3, 30, "User defined (30)"},
      {3, 108, "Interlaminar shear for thick composite elements 1"},
      {3, 196, "Mass flux vector component 3"},
      {3, 311, "Stress tensor comp 11"},
      {3, 316, "Stress tensor comp 31"},
      {3, 466, "Total strain in preferred dir tensor comp 31"},
      {3, 317, "User defined (317)"},
      {3, 310, "User defined (310)"},
      {3, 1500, "User defined (500) Layer 1"},
  };
  for (const Case& c : cases) {
    KxString name;
    if (c.kind == 0) KxMARCStepTypeName(name, c.code);
    if (c.kind == 1 || c.kind == 2) KxMARCNodalPostCodeName(name, c.code, c.kind == 1);
    if (c.kind == 3) KxMARCElementPostCodeName(name, c.code);
    EXPECT_EQ(MarcName(name), c.name) << c.kind << " " << c.code;
  }
}

TEST(KxMARCNames, ResultEntriesTakeLabelsOrCodeNames)
{
  KxMARCResultTable table;
  ASSERT_TRUE(table.AddNodalVector(1, 3));
  ASSERT_TRUE(table.AddNodalComponents(20, 2));
  ASSERT_TRUE(table.Add(17, 0, KX_MARC_SCALAR, KX_MARC_AT_ELEMENTS, u" \t\r\n"));
  ASSERT_TRUE(table.Add(11, 0, KX_MARC_SCALAR, KX_MARC_AT_ELEMENTS, u"Mine"));
  const char* expected[] = {"Displacement",
                            "Displacement X",
                            "Displacement Y",
                            "Displacement Z",
                            "Displacement Magnitude",
                            "Magnetic Potential",
                            "Magnetic Potential",
                            "Equivalent von Mises stress",
                            "Mine"};
  ASSERT_EQ(table.GetCount(), 9);
  for (int i = 0; i < 9; i++) {
    KxString name;
    table.Get(i)->GetName(name, true);
    EXPECT_EQ(MarcName(name), expected[i]) << i;
  }
  KxMARCResultEntry other;
  other.m_iLocation = 3;
  KxString name(u"x");
  other.GetName(name, false);
  EXPECT_TRUE(name.IsEmpty());
}

TEST(KxMARCRecords, ResultTableNumbering)
{
  KxMARCResultTable table;
  EXPECT_EQ(table.NextID(), 1);
  EXPECT_EQ(table.FindByID(1), nullptr);
  // One increment: vector of code 1, scalar of code 14, element scalar of code 17.
  ASSERT_TRUE(table.AddNodalVector(1, 3));
  ASSERT_TRUE(table.AddNodalScalar(14));
  ASSERT_TRUE(table.AddElementComponents(17, 1, u"L"));
  EXPECT_EQ(table.NextID(), 8);
  EXPECT_EQ(table.FindByID(6)->m_iCode, 14);
  EXPECT_EQ(MarcName(table.FindByID(7)->m_sLabel), "L");
  EXPECT_EQ(table.FindByID(5)->m_iKind, KX_MARC_MAGNITUDE);
  // The same results again add nothing; a second label does not replace the first.
  ASSERT_TRUE(table.AddElementComponents(17, 1, u"Other"));
  ASSERT_TRUE(table.AddNodalScalar(14));
  EXPECT_EQ(table.GetCount(), 7);
  EXPECT_EQ(MarcName(table.FindByID(7)->m_sLabel), "L");
  // A present whole vector adds nothing, even with other components.
  KxMARCResultTable partial;
  partial.Add(2, -1, KX_MARC_VECTOR, KX_MARC_AT_NODES);
  EXPECT_TRUE(partial.AddNodalVector(2, 3));
  EXPECT_EQ(partial.GetCount(), 1);
}

TEST(KxMARCRecords, SetListsAndHeaderGroups)
{
  KxMARCSetList list;
  EXPECT_EQ(list.FindByID(1), -1);
  EXPECT_EQ(list.AddSet(KxString(u"A"), 0, 3), 1);
  EXPECT_EQ(list.AddSet(KxString(u"B"), 2, 1), 2);
  EXPECT_EQ(list.AddSet(KxString(u"A"), 7, 9), 1);
  EXPECT_EQ(list.Get(0)->m_iMembers, 3);

  KxMARCSetList source, target;
  KxMARCSet a, b;
  a.m_iID = 2;
  b.m_iID = 5;
  ASSERT_EQ(source.AddCopy(a), 2);
  ASSERT_EQ(source.AddCopy(b), 5);
  EXPECT_EQ(source.AddCopy(b), -1);
  ASSERT_TRUE(target.Assign(source));
  EXPECT_EQ(target.GetNextID(), 6);
  EXPECT_EQ(target.AddSet(KxString(u"new"), 0, 1), 6);
  // Two sets of one ID cannot be copied: the list is left empty.
  KxMARCSetList twice;
  twice.AddSet(KxString(u"x"), 0, 1);
  twice.AddSet(KxString(u"y"), 0, 1);
  KxMARCSetList copy;
  copy.AddSet(KxString(u"old"), 0, 1);
  EXPECT_TRUE(copy.Assign(twice));
  EXPECT_EQ(copy.GetCount(), 2);

  KxMARCHeaderWords from, to;
  for (int i = 0; i < KxMARCHeaderWords::kCount; i++) from[i] = i + 100;
  to.CopyGroup(from, 6);
  for (int i = 0; i < KxMARCHeaderWords::kCount; i++) EXPECT_EQ(to[i], 0);
  to.CopyGroup(from, 17);
  EXPECT_EQ(to[32], 0);
  for (int i = 33; i <= 41; i++) EXPECT_EQ(to[i], i + 100);
}

TEST(KxMARCRecords, AnalysisTypeTable)
{
  int n = 0, codes[10];
  ASSERT_TRUE(KxMARCAnalysisNodalCodes(13, &n, codes));
  EXPECT_EQ(n, 4);
  EXPECT_EQ(codes[0], -1);
  EXPECT_EQ(KxMARCAnalysisNodalValues(13, 3), 0);
  EXPECT_EQ(KxMARCAnalysisNodalValuesFirst(2, 13, 3), 2);
  EXPECT_EQ(KxMARCAnalysisNodalValuesFirst(2, 75, 3), -1);
  EXPECT_FALSE(KxMARCAnalysisNodalCodes(75, &n, codes));
  EXPECT_EQ(KxMARCAnalysisNodalCount(0), 0);
  EXPECT_EQ(KxMARCAnalysisNodalValues(4, 3), 15);
  EXPECT_EQ(KxMARCAnalysisNodalValues(29, 3), 5);
  EXPECT_EQ(KxMARCAnalysisNodalValuesFirst(3, 4, 3), 9);
  EXPECT_TRUE(KxMARCIsVectorNodalCode(9, true));
  EXPECT_FALSE(KxMARCIsVectorNodalCode(9, false));
  EXPECT_TRUE(KxMARCIsVectorNodalCode(29, false));
  EXPECT_FALSE(KxMARCIsVectorNodalCode(30, false));
  EXPECT_TRUE(KxMARCIsVectorNodalCode(37, true));
  EXPECT_FALSE(KxMARCIsVectorNodalCode(38, true));
  int types = 0;
  EXPECT_EQ(KxMARCMapElementType(7, &types), 9);
  EXPECT_EQ(types, 8);
  EXPECT_EQ(KxMARCMapElementType(8, &types), 21);
  EXPECT_EQ(KxMARCIntegrationPoints(7), 8);
  EXPECT_EQ(KxMARCIntegrationPoints(0), 1);
  EXPECT_EQ(KxMARCIntegrationPoints(24), 28);
  EXPECT_EQ(KxMARCIntegrationPoints(148), 20);
  EXPECT_EQ(KxMARCIntegrationPoints(11), 4);
}

// ---- files through the reader ------------------------------------------------------

enum MarcForm { kFramed, kUnframed, kFormatted };

struct MarcVariant {
  MarcForm form;
  bool bracketed;
  bool swap;
  int revision;
};

std::string MarcVariantName(const MarcVariant& v)
{
  return std::string(v.form == kFramed     ? "framed"
                     : v.form == kUnframed ? "unframed"
                                           : "formatted") +
         (v.bracketed ? " bracketed" : " classic") + (v.swap ? " swapped" : "") + " rev " +
         std::to_string(v.revision);
}

// A hexahedron (solver type 7) and a quadrilateral, two springs, two element sets and a
// node set, a rigid die from revision 7, two element variables over eight points, one
// increment.
marcfixture::File MarcModel(const MarcVariant& v)
{
  marcfixture::File f;
  f.binary = v.form != kFormatted;
  f.markers = v.form == kFramed;
  f.swap = v.swap;
  f.bracketed = v.bracketed;
  f.revision = v.revision;
  f.title = "Block on plate";
  f.points = 8;
  f.springs = {{7, 0}, {2, 8}};  // one held to the ground, one between two nodes
  f.ties = 1;
  f.transforms = 1;
  f.loads = 2;
  f.mesh = marcfixture::Hexahedron(v.revision >= 7);
  f.mesh.elements.push_back({2, 3, {1, 2, 3, 4}});
  f.mesh.sets.push_back({"NODES", 1, {1, 2}});
  f.mesh.sets.push_back({"ALL", 0, {1, 2}});
  f.elementVariables = {{17, ""}, {11, "MyStress"}};
  marcfixture::Increment inc;
  inc.number = 1;
  inc.t0 = 0.5f;
  inc.motion = {{2.5f, 0.0f, 0.0f, 0.0f}};
  // Every element writes the file's eight point records (H4); the quadrilateral (type 3)
  // has four points, and its records beyond them are padding of zeros, as the solver
  // writes them.
  for (int e = 0; e < 2; e++)
    for (int p = 0; p < 8; p++) {
      const bool point = e == 0 || p < 4;
      inc.elementValues.push_back(point ? float(p + 1) * float(e + 1) : 0.0f);  // code 17
      inc.elementValues.push_back(point ? -1.0f : 0.0f);                        // code 11
    }
  const int nodes = 8;
  if (v.bracketed) {
    marcfixture::NodalResult displacement{"Displacement", 1, 3, 1, true, {}};
    marcfixture::NodalResult temperature{"Temperature", 14, 1, 1, true, {}};
    for (int i = 0; i < nodes; i++) {
      displacement.values.insert(displacement.values.end(),
                                 {0.1f * float(i), 0.2f * float(i), 0.3f * float(i)});
      temperature.values.push_back(20.0f + float(i));
    }
    inc.results = {displacement, temperature};
  } else {
    // Analysis type 4: displacements, velocities, accelerations, external and reaction
    // forces, three components each.
    for (int i = 0; i < nodes; i++)
      for (int code = 0; code < 5; code++)
        inc.nodeRecords.insert(inc.nodeRecords.end(),
                               {0.1f * float(i) + float(code), 0.2f * float(i), 0.3f * float(i)});
  }
  f.increments.push_back(inc);
  return f;
}

std::vector<MarcVariant> MarcVariants()
{
  std::vector<MarcVariant> out;
  for (MarcForm form : {kFramed, kUnframed, kFormatted})
    for (bool bracketed : {false, true})
      for (bool swap : {false, true})
        for (int revision : {6, 9, 12}) {
          if (swap && form == kFormatted) continue;
          out.push_back({form, bracketed, swap, revision});
        }
  return out;
}

struct MarcOpened {
  MqMARCReader reader;
  KxFRMetaData meta;
  bool Open(const std::string& path)
  {
    KxStringArray names;
    names.Add(apptest::Kx(path));
    return reader.Init(names, nullptr) && reader.GetMetaData(meta, nullptr);
  }
  const KxFRResult* Result(const char* name) const
  {
    for (int i = 0; i < meta.m_apResults.GetSize(); i++)
      if (MarcName(meta.m_apResults[i]->m_sName) == name) return meta.m_apResults[i];
    return nullptr;
  }
};

std::string MarcPut(const ScratchFolder& folder, const std::string& name,
                    const marcfixture::File& file)
{
  const std::string bytes = marcfixture::Write(file);
  const std::string path = folder.File(name);
  EXPECT_TRUE(testfiles::WriteBytes(path, bytes.data(), bytes.size()));
  return path;
}

TEST(MqMARCReader, EveryFormStyleByteOrderAndRevision)
{
  ScratchFolder folder;
  for (const MarcVariant& v : MarcVariants()) {
    SCOPED_TRACE(MarcVariantName(v));
    const std::string path = MarcPut(folder, "model.t16", MarcModel(v));
    MarcOpened o;
    ASSERT_TRUE(o.Open(path)) << MarcName(
        o.reader.GetErrorRecord() ? o.reader.GetErrorRecord()->GetMessage() : KxString());
    EXPECT_EQ(o.reader.IsBracketed(), v.bracketed);
    EXPECT_EQ(MarcName(o.meta.m_sAnalysisTitle), "Block on plate");
    const bool dies = v.revision >= 7;
    ASSERT_EQ(o.meta.m_apGeometries.GetSize(), 1);
    EXPECT_EQ(o.meta.m_apGeometries[0]->m_apGroups.GetSize(), dies ? 2 : 1);
    ASSERT_EQ(o.meta.m_apStates.GetSize(), 1);
    EXPECT_EQ(MarcName(o.meta.m_apStates[0]->m_sName), "Time: 0.5");
    // Two element sets; the node set is not one.
    ASSERT_EQ(o.meta.m_apSetInfos.GetSize(), 2);
    EXPECT_EQ(MarcName(o.meta.m_apSetInfos[1]->m_sName), "ALL");
    EXPECT_EQ(o.meta.m_apSetInfos[1]->m_iNumItems, 2);
    // The element-set property: "Noname", the sets, the die.
    const KxFRElementProperty* property = o.meta.m_apElementProperties[0];
    ASSERT_EQ(property->m_apNames.GetSize(), dies ? 4 : 3);
    EXPECT_EQ(MarcName(property->m_apNames[1]->m_sName), "HEXSET");
    if (dies) EXPECT_EQ(MarcName(property->m_apNames[3]->m_sName), v.bracketed ? "RIGID" : "Die 4");

    KxFRGeometrySpec spec;
    spec.m_iStateID = 1;
    KxFRGeometryData geometry;
    ASSERT_TRUE(o.reader.GetGeometry(spec, geometry, nullptr));
    ASSERT_EQ(geometry.m_apNodeGroups.GetSize(), dies ? 2 : 1);
    EXPECT_EQ(geometry.GetNodeGroup(0)->GetNumNodes(), 8);
    EXPECT_FLOAT_EQ(geometry.GetNodeGroup(0)->GetCoordinates()[3 * 6 + 2], 1.0f);
    const KxFRElementGroup* model = geometry.GetElementGroup(0);
    ASSERT_EQ(model->m_iNumElements, 2);
    EXPECT_EQ(model->GetType(0), 9);
    // The file lists 1, 4, 3, 2, 5, 8, 7, 6.
    for (int i = 0; i < 8; i++) EXPECT_EQ(model->GetConnectivityAt(i), i + 1);
    EXPECT_EQ(model->GetType(1), 4);
    // Element 1 is in both sets: the last one wins.
    EXPECT_EQ(model->GetColumnValue(0, 0), 2);
    if (dies) {
      ASSERT_EQ(geometry.m_apElementGroups.GetSize(), 2);
      const KxFRElementGroup* die = geometry.GetElementGroup(1);
      EXPECT_EQ(die->m_iNumElements, 2);
      EXPECT_EQ(die->m_iNodeGroupIndex, 1);
      EXPECT_EQ(die->GetConnectivityAt(3), 203);
      EXPECT_EQ(die->GetColumnValue(0, 1), 3);
      EXPECT_EQ(geometry.GetNodeGroup(1)->GetIDs()[2], 203);
    }

    // The element average of code 17 over the eight points: 4.5 for the hexahedron.
    const KxFRResult* mises = o.Result("Equivalent von Mises stress");
    ASSERT_NE(mises, nullptr);
    EXPECT_EQ(mises->m_iMapping, 2);
    KxFRResultSpec request;
    request.m_iStateID = 1;
    request.m_iResultID = mises->m_iID;
    KxFRResultData values;
    ASSERT_TRUE(o.reader.GetResults(request, values, nullptr));
    ASSERT_EQ(values.GetNumBlocks(), 1);
    EXPECT_FLOAT_EQ(values.GetBlock(0)->GetValues()[0], 4.5f);
    // The quadrilateral's mean over its four points (2, 4, 6, 8; its type's count), the
    // padding records after them adding nothing.
    EXPECT_FLOAT_EQ(values.GetBlock(0)->GetValues()[1], 5.0f);
    const KxFRResult* own = o.Result("MyStress");
    ASSERT_NE(own, nullptr);
    request.m_iResultID = own->m_iID;
    KxFRResultData stress;
    ASSERT_TRUE(o.reader.GetResults(request, stress, nullptr));
    ASSERT_EQ(stress.GetNumBlocks(), 1);
    for (int e = 0; e < 2; e++) EXPECT_FLOAT_EQ(stress.GetBlock(0)->GetValues()[e], -1.0f) << e;

    const KxFRResult* displacement = o.Result(v.bracketed ? "Displacement" : "Displacements");
    ASSERT_NE(displacement, nullptr);
    EXPECT_EQ(displacement->m_iKind, 3);
    EXPECT_EQ(displacement->m_iNumComponents, 3);
    request.m_iResultID = displacement->m_iID;
    KxFRDisplacementData moved;
    ASSERT_TRUE(o.reader.GetDisplacements(request, moved, nullptr));
    ASSERT_EQ(moved.GetNumBlocks(), dies ? 2 : 1);
    EXPECT_FLOAT_EQ(moved.GetBlock(0)->GetVectors()[3 * 7 + 1], 0.2f * 7);
    if (dies) {
      EXPECT_EQ(moved.GetBlock(1)->m_iNumItems, 3);
      EXPECT_NEAR(moved.GetBlock(1)->GetVectors()[6], 0.5f, 1e-6f);
      EXPECT_NEAR(moved.GetBlock(1)->GetVectors()[7], 0.0f, 1e-6f);
    }
    KxFRResultData vectors;
    ASSERT_TRUE(o.reader.GetResults(request, vectors, nullptr));
    EXPECT_EQ(vectors.GetNumBlocks(), 1);  // no die values with the displacement values

    // Temperature (bracketed, one value per node) or the velocities (classic, the second
    // variable of each node record).
    const KxFRResult* other = o.Result(v.bracketed ? "Temperature" : "Velocities");
    ASSERT_NE(other, nullptr);
    request.m_iResultID = other->m_iID;
    KxFRResultData others;
    ASSERT_TRUE(o.reader.GetResults(request, others, nullptr));
    ASSERT_EQ(others.GetNumBlocks(), 1);
    if (v.bracketed)
      EXPECT_FLOAT_EQ(others.GetBlock(0)->GetValues()[2], 22.0f);
    else
      EXPECT_FLOAT_EQ(others.GetBlock(0)->GetValues()[3 * 2], 0.1f * 2 + 1.0f);

    KxFRSet set;
    ASSERT_TRUE(o.reader.GetSet(o.meta.m_apSetInfos[1]->m_iID, set, nullptr));
    ASSERT_EQ(set.GetNumItems(), 2);
    EXPECT_EQ(set.GetItem(1).m_iValue, 2);
  }
}

// Increments 1 and 3 carry meshes: states 1 and 2 show the first, 3 and 4 the second, a
// mesh of two hexahedra numbered 10 and 20 whose sets are found by element ID.
marcfixture::File MarcRemeshed()
{
  marcfixture::File f;
  f.revision = 12;
  f.mesh = marcfixture::Hexahedron(false);
  marcfixture::Mesh second = marcfixture::Hexahedron(false);
  for (int i = 0; i < 4; i++) {
    const marcfixture::Node& n = second.nodes[size_t(4 + i)];
    second.nodes.push_back({9 + i, n.x, n.y, n.z + 1.0f});
  }
  second.elements = {{10, 7, {1, 2, 3, 4, 5, 6, 7, 8}}, {20, 7, {5, 6, 7, 8, 9, 10, 11, 12}}};
  second.sets = {{"HEXSET", 0, {10}}, {"SECOND", 0, {20, 10}}};
  for (int k = 1; k <= 4; k++) {
    marcfixture::Increment inc;
    inc.number = k;
    inc.t0 = float(k);
    inc.newMesh = k == 1 || k == 3;
    inc.mesh = k == 1 ? f.mesh : second;
    const size_t nodes = k < 3 ? 8 : 12;
    marcfixture::NodalResult temperature{"T", 14, 1, 1, true, {}};
    for (size_t n = 0; n < nodes; n++) temperature.values.push_back(float(k * 100) + float(n));
    inc.results = {temperature};
    f.increments.push_back(inc);
  }
  return f;
}

TEST(MqMARCReader, RemeshedIncrementsAndTheFirstSetPriority)
{
  ScratchFolder folder;
  const std::string path = MarcPut(folder, "remeshed.t16", MarcRemeshed());
  for (bool first : {false, true}) {
    MqMARCReader::SetFirstSetPriority(first);
    MarcOpened o;
    ASSERT_TRUE(o.Open(path));
    ASSERT_EQ(o.meta.m_apStates.GetSize(), 4);
    const int variants[4] = {1, 1, 3, 3};
    for (int s = 0; s < 4; s++) {
      KxIntArray models, meshes;
      o.meta.m_apStates[s]->GetGeometries(models, meshes);
      ASSERT_EQ(meshes.GetCount(), 1);
      EXPECT_EQ(meshes[0], variants[s]) << s;
    }
    // The set names merge over the meshes: Noname, HEXSET, then SECOND.
    const KxStringArray& parts = o.reader.GetPartNames();
    ASSERT_EQ(parts.GetCount(), 3);
    EXPECT_EQ(MarcName(parts[2]), "SECOND");
    KxFRGeometrySpec spec;
    spec.m_iStateID = 4;
    KxFRGeometryData geometry;
    ASSERT_TRUE(o.reader.GetGeometry(spec, geometry, nullptr));
    EXPECT_EQ(geometry.GetNodeGroup(0)->GetNumNodes(), 12);
    const KxFRElementGroup* elements = geometry.GetElementGroup(0);
    ASSERT_EQ(elements->m_iNumElements, 2);
    EXPECT_EQ(elements->GetID(1), 20);
    // Element 10 is in both sets: the first wins with the switch on, the last without.
    EXPECT_EQ(elements->GetColumnValue(0, 0), first ? 1 : 2);
    EXPECT_EQ(elements->GetColumnValue(0, 1), 2);
    KxFRResultSpec request;
    request.m_iStateID = 4;
    request.m_iResultID = 1;
    KxFRResultData values;
    ASSERT_TRUE(o.reader.GetResults(request, values, nullptr));
    ASSERT_EQ(values.GetBlock(0)->m_iNumItems, 12);
    EXPECT_FLOAT_EQ(values.GetBlock(0)->GetValues()[11], 411.0f);
    request.m_iStateID = 2;
    KxFRResultData earlier;
    ASSERT_TRUE(o.reader.GetResults(request, earlier, nullptr));
    EXPECT_EQ(earlier.GetBlock(0)->m_iNumItems, 8);
  }
  MqMARCReader::SetFirstSetPriority(false);

  // The sets published are the file header's; their members come from the header's
  // block 13 even when the first increment brings a mesh of its own.
  marcfixture::File early = MarcRemeshed();
  early.increments[0].mesh = early.increments[2].mesh;
  MarcOpened o;
  ASSERT_TRUE(o.Open(MarcPut(folder, "early.t16", early)));
  ASSERT_EQ(o.meta.m_apSetInfos.GetSize(), 1);
  KxFRSet set;
  ASSERT_TRUE(o.reader.GetSet(o.meta.m_apSetInfos[0]->m_iID, set, nullptr));
  ASSERT_EQ(set.GetNumItems(), 1);
  EXPECT_EQ(set.GetItem(0).m_iValue, 1);
}

TEST(MqMARCReader, SwitchesRecognitionAndUnservedSlots)
{
  MqMARCReader prototype;
  MqMARCReader::SetUseLegacyReader(false);
  std::unique_ptr<KxFEMReader> kit(prototype.CreateInstance());
  EXPECT_NE(dynamic_cast<MqMARCReaderVdm*>(kit.get()), nullptr);
  // The kit road has its library: with no file it fails for want of one.
  MqVdmLibraryBindings::RegisterKitLibraries();
  KxStringArray none;
  EXPECT_FALSE(kit->Init(none, nullptr));
  EXPECT_NE(kit->GetErrorCode(), KX_ERR_NOT_IMPLEMENTED);
  MqMARCReader::SetUseLegacyReader(true);
  MqMARCReader::SetElementSetParts(true);
  std::unique_ptr<KxFEMReader> legacy(prototype.CreateInstance());
  MqMARCReader::SetElementSetParts(false);
  MqMARCReader::SetUseLegacyReader(false);
  auto* reader = dynamic_cast<MqMARCReader*>(legacy.get());
  ASSERT_NE(reader, nullptr);
  EXPECT_TRUE(reader->UsesElementSetParts());

  ScratchFolder folder;
  marcfixture::File bracketed = MarcModel({kFramed, true, false, 12});
  marcfixture::File classic = MarcModel({kFramed, false, false, 12});
  const std::string other = MarcPut(folder, "bracketed.dat", bracketed);
  const std::string old = MarcPut(folder, "classic.dat", classic);
  struct Case {
    std::string name;
    bool known;
  };
  const Case cases[] = {{folder.File("absent.T16"), true},
                        {folder.File("absent.t19"), true},
                        {other, true},
                        {old, false},
                        {folder.File("absent.dat"), false}};
  for (const Case& c : cases) {
    KxStringArray names;
    names.Add(apptest::Kx(c.name));
    EXPECT_EQ(prototype.IsKnownDatabaseType(names), c.known) << c.name;
  }
  KxFEMReaderInfo info;
  ASSERT_TRUE(prototype.GetReaderInfo(info));
  EXPECT_EQ(MarcName(info.m_sFileFilter), "*.t16;*.t19");

  MarcOpened o;
  ASSERT_TRUE(o.Open(other));
  // Element-set parts are off: the parts are not split.
  EXPECT_EQ(o.meta.m_apGeometries[0]->m_apGroups[0]->m_iGroupByIndex, -1);
  KxFRResultSpec request;
  request.m_iStateID = 1;
  KxFRVisibilityData visibility;
  EXPECT_FALSE(o.reader.GetVisibility(request, visibility, nullptr));
  EXPECT_EQ(o.reader.GetErrorCode(true), KX_ERR_NOT_IMPLEMENTED);
  EXPECT_FALSE(o.reader.GetProperties(nullptr));
  EXPECT_FALSE(o.reader.HasError());
  KxFRSet set;
  EXPECT_FALSE(o.reader.GetSet(99, set, nullptr));
  EXPECT_EQ(o.reader.GetErrorCode(true), KX_ERR_ILLEGAL_PARAMS);
  request.m_iResultID = 999;
  KxFRResultData values;
  EXPECT_FALSE(o.reader.GetResults(request, values, nullptr));
  EXPECT_EQ(o.reader.GetErrorCode(true), KX_ERR_ILLEGAL_PARAMS);
  // A result of a state that does not exist fails without a reader error.
  request.m_iResultID = 1;
  request.m_iStateID = 7;
  EXPECT_FALSE(o.reader.GetResults(request, values, nullptr));
}

// An element record never gives more nodes than its slots; an element short of its
// type's nodes keeps none (type 21); without integration points an element value is
// undefined.
TEST(MqMARCReader, ElementRecordsAreClampedAndAveragesDefined)
{
  ScratchFolder folder;
  marcfixture::File f = MarcModel({kUnframed, true, false, 12});
  f.mesh.elements = {{1, 7, {1, 4, 3, 2, 5, 8, 7, 6, 1, 1}},  // ten nodes claimed, eight slots
                     {2, 7, {1, 2, 3}},                       // a hexahedron of three nodes
                     {3, 3, {1, 2, 3, 4}}};
  f.points = 0;
  f.increments[0].elementValues.clear();
  f.increments[0].elementValues.push_back(0.0f);  // element results of no point
  MarcOpened o;
  ASSERT_TRUE(o.Open(MarcPut(folder, "clamped.t16", f)));
  KxFRGeometrySpec spec;
  spec.m_iStateID = 1;
  KxFRGeometryData geometry;
  ASSERT_TRUE(o.reader.GetGeometry(spec, geometry, nullptr));
  const KxFRElementGroup* elements = geometry.GetElementGroup(0);
  ASSERT_EQ(elements->m_iNumElements, 3);
  EXPECT_EQ(elements->GetType(0), 9);
  EXPECT_EQ(elements->GetType(1), 21);
  EXPECT_EQ(elements->GetStartIndex(1), 8);
  EXPECT_EQ(elements->GetStartIndex(2), 8);
  EXPECT_EQ(elements->m_iConnectivityLength, 12);
  const KxFRResult* mises = o.Result("Equivalent von Mises stress");
  ASSERT_NE(mises, nullptr);
  KxFRResultSpec request;
  request.m_iStateID = 1;
  request.m_iResultID = mises->m_iID;
  KxFRResultData values;
  ASSERT_TRUE(o.reader.GetResults(request, values, nullptr));
  ASSERT_EQ(values.GetBlock(0)->m_iNumItems, 3);
  for (int e = 0; e < 3; e++) EXPECT_EQ(values.GetBlock(0)->GetValues()[e], FLT_MAX);
}

// Dies of every type: a deformable one holding element 2 (its elements get the die's part
// in the bracketed style), one patch, a curve and a surface (passed over, no points).
TEST(MqMARCReader, DiesOfEveryTypeAndUnknownCodes)
{
  ScratchFolder folder;
  for (bool bracketed : {true, false}) {
    SCOPED_TRACE(bracketed ? "bracketed" : "classic");
    marcfixture::File f = MarcModel({kFramed, bracketed, false, 12});
    f.mesh.sets.resize(1);  // HEXSET only
    marcfixture::Die deformable, patch, curve, surface;
    deformable.type = 0;
    deformable.name = "SOFT";
    deformable.elements = {2};
    patch.id = 2;
    patch.type = 2;
    patch.name = "PLATE";
    patch.segments = {{301, 11, 401, 402, 403, 404}};
    patch.points = {{401, 0, 0, -1}, {402, 1, 0, -1}, {403, 1, 1, -1}, {404, 0, 1, -1}};
    curve.id = 3;
    curve.type = 3;
    curve.name = "CURVE";
    surface.id = 4;
    surface.type = 4;
    surface.name = "SURFACE";
    f.mesh.dies = {deformable, patch, curve, surface};
    f.increments[0].motion = {{0, 0, 0, 0}, {0.0f, 0.0f, 0.5f, 0.0f}, {0, 0, 0, 0}, {0, 0, 0, 0}};
    if (bracketed) {
      // Two codes without a name: published with running numbers.
      f.increments[0].results.push_back({"", 99, 1, 1, true, std::vector<float>(8, 1.0f)});
      f.increments[0].results.push_back({"", 98, 1, 1, false, {}});
    }
    MarcOpened o;
    ASSERT_TRUE(o.Open(MarcPut(folder, "dies.t16", f)));
    EXPECT_EQ(o.reader.GetDieCount(), 4);
    const int firstDie = o.reader.GetFirstDiePart();
    EXPECT_EQ(firstDie, 2);
    const KxFRElementProperty* property = o.meta.m_apElementProperties[0];
    ASSERT_EQ(property->m_apNames.GetSize(), 6);
    EXPECT_EQ(MarcName(property->m_apNames[3]->m_sName), bracketed ? "PLATE" : "Die 4");
    KxFRGeometrySpec spec;
    spec.m_iStateID = 1;
    KxFRGeometryData geometry;
    ASSERT_TRUE(o.reader.GetGeometry(spec, geometry, nullptr));
    ASSERT_EQ(geometry.m_apElementGroups.GetSize(), 2);
    const KxFRElementGroup* dies = geometry.GetElementGroup(1);
    ASSERT_EQ(dies->m_iNumElements, 1);
    EXPECT_EQ(dies->GetType(0), 4);
    EXPECT_EQ(dies->GetConnectivityAt(2), 403);
    EXPECT_EQ(dies->GetColumnValue(0, 0), firstDie + 1);
    EXPECT_EQ(geometry.GetNodeGroup(1)->GetNumNodes(), 4);
    // Element 2 is in no set: the deformable die's part, which only the bracketed style
    // lists.
    EXPECT_EQ(geometry.GetElementGroup(0)->GetColumnValue(0, 1), bracketed ? firstDie : 0);
    EXPECT_EQ(geometry.GetElementGroup(0)->GetColumnValue(0, 0), 1);
    const KxFRResult* displacement = o.Result(bracketed ? "Displacement" : "Displacements");
    ASSERT_NE(displacement, nullptr);
    KxFRResultSpec request;
    request.m_iStateID = 1;
    request.m_iResultID = displacement->m_iID;
    KxFRDisplacementData moved;
    ASSERT_TRUE(o.reader.GetDisplacements(request, moved, nullptr));
    ASSERT_EQ(moved.GetNumBlocks(), 2);
    ASSERT_EQ(moved.GetBlock(1)->m_iNumItems, 4);
    EXPECT_NEAR(moved.GetBlock(1)->GetVectors()[3 * 3 + 2], 0.5f, 1e-6f);
    if (bracketed) {
      EXPECT_NE(o.Result("UNKNOWN 1"), nullptr);
      EXPECT_NE(o.Result("UNKNOWN 2"), nullptr);
      // A listed result without values gives zeros.
      request.m_iResultID = o.Result("UNKNOWN 2")->m_iID;
      KxFRResultData zeros;
      ASSERT_TRUE(o.reader.GetResults(request, zeros, nullptr));
      EXPECT_EQ(zeros.GetBlock(0)->GetValues()[7], 0.0f);
    }
  }
}

// A receiver that keeps what the scan reports.
class MarcProgress : public KxProgress {
 public:
  void SetProgress(int percent) override { percents.push_back(percent); }
  void SetMessage(const KxString& message) override { messages.push_back(MarcName(message)); }
  std::vector<int> percents;
  std::vector<std::string> messages;
};

TEST(MqMARCReader, TheScanReportsItsProgressOncePerIncrement)
{
  ScratchFolder folder;
  MarcProgress progress;
  MqMARCReader reader;
  KxStringArray names;
  names.Add(apptest::Kx(MarcPut(folder, "remeshed.t16", MarcRemeshed())));
  ASSERT_TRUE(reader.Init(names, &progress));
  ASSERT_EQ(progress.messages.size(), 1u);
  EXPECT_EQ(progress.messages[0], "Scanning MARC Post File...");
  ASSERT_EQ(progress.percents.size(), 4u);
  for (size_t i = 1; i < progress.percents.size(); i++)
    EXPECT_GT(progress.percents[i], progress.percents[i - 1]);
  EXPECT_LE(progress.percents.back(), 99);
  // The scan's range is closed again.
  EXPECT_EQ(progress.GetNesting(), 0);
}

// The parser's reasons for refusing a file reach the user as the message of 1105.
TEST(MqMARCReader, RefusedFilesCarryTheParserMessage)
{
  struct Case {
    const char* what;
    void (*change)(marcfixture::File&);
    const char* message;  // empty: the file opens
  };
  const Case cases[] = {
      {"revision 13", [](marcfixture::File& f) { f.revision = 13; },
       "MARC Post File revision 13 is not supported.\nSupported: Up to and including revision 12."},
      {"top-level domain file",
       [](marcfixture::File& f) {
         f.domains = 2;
         f.domainID = 0;
       },
       "This is a top level MARC Post File of a domain decomposition analysis.\nThis application "
       "doesn't support reading post files from multiple domains.\nThe files from the "
       "individual domains must be opened separately."},
      {"one domain's file",
       [](marcfixture::File& f) {
         f.domains = 2;
         f.domainID = 1;
       },
       ""},
      {"no topology", [](marcfixture::File& f) { f.topology = 0; }, "No topological data on file."},
      {"complex", [](marcfixture::File& f) { f.complexSpace = 1; },
       "Unsupported: Complex Solution Space"},
      {"short header", [](marcfixture::File& f) { f.shortHeader = true; },
       "No topological data on file."},
      {"revision 0", [](marcfixture::File& f) { f.revision = 0; },
       "Unsupported MARC post file revision."},
  };
  ScratchFolder folder;
  for (MarcForm form : {kFramed, kFormatted})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (form == kFormatted ? " formatted" : ""));
      marcfixture::File f = MarcModel({form, true, false, 12});
      c.change(f);
      MarcOpened o;
      const bool opened = o.Open(MarcPut(folder, "refused.t16", f));
      EXPECT_EQ(opened, c.message[0] == '\0');
      if (opened) continue;
      ASSERT_NE(o.reader.GetErrorRecord(), nullptr);
      EXPECT_EQ(o.reader.GetErrorRecord()->GetCode(), KX_ERR_FILE_READ);
      EXPECT_EQ(MarcName(o.reader.GetErrorRecord()->GetMessage()), c.message);
    }
}

TEST(MqMARCReader, CountsBeyondTheFileFailWithTheBlockNamed)
{
  ScratchFolder folder;
  std::string bytes = marcfixture::Write(MarcModel({kFramed, false, false, 12}));
  // H1, the node count: the second word of block 2, behind the title record.
  const size_t h1 = 288 + 4 + 4;
  const int32_t huge = 50000000;
  memcpy(&bytes[h1], &huge, 4);
  const std::string path = folder.File("inflated.t16");
  ASSERT_TRUE(testfiles::WriteBytes(path, bytes.data(), bytes.size()));
  MarcOpened o;
  EXPECT_FALSE(o.Open(path));
  ASSERT_NE(o.reader.GetErrorRecord(), nullptr);
  EXPECT_EQ(o.reader.GetErrorRecord()->GetCode(), KX_ERR_FILE_READ);
  EXPECT_NE(MarcName(o.reader.GetErrorRecord()->GetMessage()).find("Block 8"), std::string::npos);
}

TEST(MqMARCReader, HeaderOnlyAndUnfinishedFiles)
{
  ScratchFolder folder;
  marcfixture::File header = MarcModel({kUnframed, true, false, 12});
  header.increments.clear();
  MarcOpened o;
  ASSERT_TRUE(o.Open(MarcPut(folder, "header.t16", header)));
  EXPECT_EQ(o.meta.m_apStates.GetSize(), 0);
  // The interface's initial state reads the file header's mesh.
  KxFRGeometrySpec spec;
  spec.m_iStateID = 1;
  KxFRGeometryData geometry;
  ASSERT_TRUE(o.reader.GetGeometry(spec, geometry, nullptr));
  EXPECT_EQ(geometry.GetElementGroup(0)->m_iNumElements, 2);

  marcfixture::File unfinished = MarcModel({kFramed, false, true, 9});
  marcfixture::Increment last = unfinished.increments[0];
  last.number = 2;
  last.stopAfterHeader = true;
  unfinished.increments.push_back(last);
  MarcOpened u;
  ASSERT_TRUE(u.Open(MarcPut(folder, "unfinished.t16", unfinished)));
  ASSERT_EQ(u.meta.m_apStates.GetSize(), 2);
  KxFRResultSpec request;
  request.m_iStateID = 2;
  request.m_iResultID = 1;
  KxFRResultData values;
  EXPECT_FALSE(u.reader.GetResults(request, values, nullptr));
  request.m_iStateID = 1;
  EXPECT_TRUE(u.reader.GetResults(request, values, nullptr));
}

// Reads everything a database would ask for; whatever fails must fail cleanly.
void MarcReadAll(const std::string& path)
{
  MarcOpened o;
  if (!o.Open(path)) {
    // A file that cannot be opened says so with a code.
    EXPECT_NE(o.reader.GetErrorCode(), 0);
    return;
  }
  for (int s = 0; s <= o.meta.m_apStates.GetSize(); s++) {
    KxFRGeometrySpec spec;
    spec.m_iStateID = s;
    KxFRGeometryData geometry;
    o.reader.GetGeometry(spec, geometry, nullptr);
    for (int r = 0; r < o.meta.m_apResults.GetSize(); r++) {
      KxFRResultSpec request;
      request.m_iStateID = s;
      request.m_iResultID = o.meta.m_apResults[r]->m_iID;
      KxFRResultData values;
      o.reader.GetResults(request, values, nullptr);
      KxFRDisplacementData displacements;
      o.reader.GetDisplacements(request, displacements, nullptr);
    }
  }
  for (int i = 0; i < o.meta.m_apSetInfos.GetSize(); i++) {
    KxFRSet set;
    o.reader.GetSet(o.meta.m_apSetInfos[i]->m_iID, set, nullptr);
  }
}

// Lengths to cut a fixture at: every length through its first records, then a stride
// that grows with the length; a framed file (a length word before and after each
// record) is cut instead at each later record's edges, inside its words and in its
// middle, where the reader meets every kind of cut; a formatted file at the line-aware
// lengths of the kit's text readers (they reach every outcome that cutting at every
// length reaches on these fixtures).
std::vector<size_t> MarcCutLengths(const std::string& bytes, MarcForm form, bool swap)
{
  if (form == kFormatted) return kittest::CutLengths(bytes);
  const bool framed = form == kFramed;
  std::vector<size_t> cuts;
  if (!framed) {
    for (size_t length = 0; length < bytes.size(); length += 1 + length / 512)
      cuts.push_back(length);
    return cuts;
  }
  constexpr size_t kDense = 512;
  for (size_t length = 0; length < kDense && length < bytes.size(); length++)
    cuts.push_back(length);
  for (size_t at = 0; at + 4 <= bytes.size();) {
    uint32_t n = 0;
    std::memcpy(&n, bytes.data() + at, 4);
    if (swap) n = __builtin_bswap32(n);
    if (n > bytes.size() - at - 4) break;
    for (size_t c :
         {at, at + 1, at + 4, at + 5, at + 4 + n / 2, at + 3 + n, at + 4 + n, at + 6 + n})
      if (c >= kDense && c < bytes.size()) cuts.push_back(c);
    at += size_t(n) + 8;
  }
  std::sort(cuts.begin(), cuts.end());
  cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
  return cuts;
}

TEST(MqMARCReader, EveryTruncatedFixtureFailsCleanly)
{
  ScratchFolder folder{ScratchFolder::InMemory{}};
  const bool reporting = KxError::IsReporting();
  KxError::SetReporting(false);  // thousands of expected failures
  const MarcVariant variants[] = {{kFramed, true, false, 12},
                                  {kUnframed, false, true, 9},
                                  {kFormatted, true, false, 12},
                                  {kFormatted, false, false, 7}};
  for (const MarcVariant& v : variants) {
    SCOPED_TRACE(MarcVariantName(v));
    const std::string bytes = marcfixture::Write(MarcModel(v));
    const std::string path = folder.File(v.form == kFormatted ? "cut.t19" : "cut.t16");
    const std::vector<size_t> cuts = MarcCutLengths(bytes, v.form, v.swap);
    for (size_t length : cuts) {
      ASSERT_TRUE(testfiles::WriteBytes(path, bytes.data(), length));
      MarcReadAll(path);
    }
  }
  KxError::SetReporting(reporting);
}

TEST(MqMARCReader, TwoFilesOpenAtOnceThroughTheDataManager)
{
  ScratchFolder folder;
  const std::string classic =
      MarcPut(folder, "classic.t19", MarcModel({kFormatted, false, false, 9}));
  const std::string bracketed =
      MarcPut(folder, "bracketed.t16", MarcModel({kFramed, true, true, 12}));
  MqMARCReader::SetUseLegacyReader(true);
  KxDataManager manager(nullptr);
  ASSERT_TRUE(MqRegisterDirectReaders(manager.GetInterfaceDirectory(), nullptr));
  KxDatabase* first = manager.OpenDatabase(0, apptest::Kx(classic), nullptr);
  KxDatabase* second = manager.OpenDatabase(0, apptest::Kx(bracketed), nullptr);
  MqMARCReader::SetUseLegacyReader(false);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->GetInterface()->GetInterfaceType(), 1016);
  EXPECT_EQ(second->GetInterface()->GetInterfaceType(), 1016);
  // In turn, twice: each reader keeps its own file and its own style.
  for (int round = 0; round < 2; round++) {
    for (KxDatabase* database : {first, second, first}) {
      KxIntArray states;
      database->GetMetaData()->GetStateIDs(states);
      ASSERT_EQ(states.GetCount(), 1);
      KxIntPairArray scalars, vectors;
      database->GetMetaData()->GetScalarResultSections(scalars);
      database->GetMetaData()->GetVectorResultSections(vectors);
      KxStateLoadSpec spec;
      spec.m_paScalarKeys = &scalars;
      spec.m_paVectorKeys = &vectors;
      KxIntArray load(states[0]);
      ASSERT_TRUE(database->AddStates(load, &spec, true, nullptr));
      const KxDataState* state = database->GetStateAt(0);
      ASSERT_NE(state, nullptr);
      int elements = 0;
      for (int m = 0; m < state->GetNumModels(); m++) {
        const KxDataFEMGeometry* geometry = state->GetModelAt(m)->GetGeometry();
        for (int p = 0; p < geometry->GetNumParts(); p++)
          elements += geometry->GetPart(p)->GetNumElements();
      }
      EXPECT_EQ(elements, 4);  // two model elements, two die segments
    }
  }
}

// The reader over the FE kit on the writer's files: the bracketed style opens in every
// form with its increment, its springs as elements and its nodal values; the classic
// style, which only the legacy reader reads, is refused with the switch that opens it.
TEST(MqMARCReader, TheKitReaderOpensTheBracketedStyleAndNamesTheSwitchForTheClassic)
{
  MqVdmLibraryBindings::RegisterKitLibraries();
  MqMARCReader::SetUseLegacyReader(false);
  ScratchFolder folder;
  const std::string data = std::string(PX_SOURCE_DIR) + "/tests/data/marc/";
  struct Case {
    std::string path;
    bool bracketed;
  };
  std::vector<Case> cases = {{data + "block.t16", true}, {data + "block.t19", false}};
  // Binary forms in both byte orders (characters keep their byte); the formatted
  // classic style. The writer's bracketed formatted lines are not in the kit's fields.
  for (MarcForm form : {kFramed, kUnframed, kFormatted})
    for (bool bracketed : {true, false})
      for (int revision : {9, 12}) {
        if (form == kFormatted && bracketed) continue;
        const MarcVariant v{form, bracketed, form != kFormatted && revision == 9, revision};
        const std::string name =
            "kit_" + std::to_string(cases.size()) + (form == kFormatted ? ".t19" : ".t16");
        cases.push_back({MarcPut(folder, name, MarcModel(v)), bracketed});
      }
  MqMARCReader prototype;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    KxStringArray names;
    names.Add(apptest::Kx(c.path));
    std::unique_ptr<KxFEMReader> kit(prototype.CreateInstance());
    ASSERT_NE(dynamic_cast<MqMARCReaderVdm*>(kit.get()), nullptr);
    const bool opened = kit->Init(names, nullptr);
    const std::string message =
        kit->GetErrorRecord() ? MarcName(kit->GetErrorRecord()->GetMessage()) : "";
    if (!c.bracketed) {
      EXPECT_FALSE(opened);
      EXPECT_EQ(kit->GetErrorCode(), KX_ERR_FILE_OPEN);
      EXPECT_NE(message.find("classic style"), std::string::npos) << message;
      EXPECT_NE(message.find("\"marc uselegacyreader on\""), std::string::npos) << message;
      MarcOpened legacy;
      EXPECT_TRUE(legacy.Open(c.path));
      continue;
    }
    ASSERT_TRUE(opened) << message;
    KxFRMetaData meta;
    ASSERT_TRUE(kit->GetMetaData(meta, nullptr));
    const KxFRState* increment = nullptr;
    for (int s = 0; s < meta.m_apStates.GetSize(); s++)
      if (!meta.m_apStates[s]->m_bGroup) increment = meta.m_apStates[s];
    ASSERT_NE(increment, nullptr);
    KxFRGeometrySpec spec;
    spec.m_iStateID = increment->m_iID;
    KxFRGeometryData geometry;
    ASSERT_TRUE(kit->GetGeometry(spec, geometry, nullptr));
    int elements = 0;
    for (int g = 0; g < geometry.m_apElementGroups.GetSize(); g++)
      elements += geometry.GetElementGroup(g)->m_iNumElements;
    EXPECT_EQ(elements, 4);  // the hexahedron, the quadrilateral and the two springs
    const KxFRResult* temperature = nullptr;
    for (int r = 0; r < meta.m_apResults.GetSize(); r++)
      if (MarcName(meta.m_apResults[r]->m_sName) == "Temperature")
        temperature = meta.m_apResults[r];
    ASSERT_NE(temperature, nullptr);
    KxFRResultSpec request;
    request.m_iStateID = increment->m_iID;
    request.m_iResultID = temperature->m_iID;
    KxFRResultData values;
    ASSERT_TRUE(kit->GetResults(request, values, nullptr));
    ASSERT_EQ(values.GetNumBlocks(), 1);
    ASSERT_EQ(values.GetBlock(0)->m_iNumItems, 8);
    for (int i = 0; i < 8; i++)
      EXPECT_FLOAT_EQ(values.GetBlock(0)->GetValues()[i], 20.0f + float(i)) << i;
  }
}

// Writes the seeds of the post-file fuzz target (with PX_WRITE_FIXTURES set).
TEST(MqMARCReader, FuzzSeedsFromTheWriter)
{
  if (!std::getenv("PX_WRITE_FIXTURES")) GTEST_SKIP() << "PX_WRITE_FIXTURES not set";
  const std::string corpus = std::string(PX_SOURCE_DIR) + "/tests/fuzz/corpus/fuzz_marc_post/";
  const MarcVariant variants[] = {{kFramed, true, false, 12},    {kFramed, false, true, 7},
                                  {kUnframed, true, true, 9},    {kUnframed, false, false, 6},
                                  {kFormatted, true, false, 12}, {kFormatted, false, false, 10}};
  int seed = 0;
  for (const MarcVariant& v : variants) {
    const std::string bytes = marcfixture::Write(MarcModel(v));
    ASSERT_TRUE(testfiles::WriteBytes(corpus + "post_" + std::to_string(seed++), bytes.data(),
                                      bytes.size()));
  }
  const std::string remeshed = marcfixture::Write(MarcRemeshed());
  ASSERT_TRUE(testfiles::WriteBytes(corpus + "post_" + std::to_string(seed++), remeshed.data(),
                                    remeshed.size()));
}

// The post files kxdbdump reads for its golden output are the fixture writer's; with
// PX_WRITE_FIXTURES set the test writes them into the source tree instead of comparing.
TEST(MqMARCReader, CheckedInPostFilesAreTheWritersOutput)
{
  const std::string data = std::string(PX_SOURCE_DIR) + "/tests/data/marc/";
  const bool write = std::getenv("PX_WRITE_FIXTURES") != nullptr;
  const std::pair<std::string, MarcVariant> files[] = {
      {"block.t16", {kFramed, true, false, 12}}, {"block.t19", {kFormatted, false, false, 9}}};
  for (const auto& f : files) {
    const std::string bytes = marcfixture::Write(MarcModel(f.second));
    if (write)
      ASSERT_TRUE(testfiles::WriteBytes(data + f.first, bytes.data(), bytes.size()));
    else
      EXPECT_EQ(testfiles::ReadBytes(data + f.first), bytes) << f.first;
  }
}
}  // namespace
