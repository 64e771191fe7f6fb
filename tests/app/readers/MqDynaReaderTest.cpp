// The d3plot parser and reader on families written by the fixture writer: family
// membership and order, word formats, reading across files, control-data derivations,
// the state scan, geometry and materials, result offsets per element kind, the reader's
// metadata, the legacy switch and damaged files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>
#include <unistd.h>

#include "KxArray.h"
#include "KxDataFEMInterface.h"
#include "KxDataInterface.h"
#include "KxDataManager.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxError.h"
#include "KxFRRecords.h"
#include "MqDataManager.h"
#include "MqDynaAccess_p.h"
#include "MqDynaReader.h"
#include "MqLSDYNAReader.h"
#include "MqReaderRegistration.h"
#include "RealFiles.h"
#include "../AppTestSupport.h"
#include "common/D3plotFixtureWriter.h"
#include "common/FifoSupport.h"
#include "common/ReaderRequests.h"
#include "FileBytes.h"
#include "fuzz/FuzzReaderFiles.h"

namespace {

using apptest::ScratchFolder;
using apptest::Utf8;
using d3fixture::Model;
using d3fixture::Word;

// Writes the word stream of a family split into files: each entry is a file-name suffix
// and the number of words it takes (-1: the rest).
void DynaWriteFamily(const ScratchFolder& folder, const std::vector<Word>& words, int format,
                     bool swap, const std::vector<std::pair<std::string, long long>>& files,
                     const std::string& base = "d3plot")
{
  const std::string bytes = d3fixture::Bytes(words, format, swap);
  const size_t size = format >= 2 ? 8 : 4;
  size_t at = 0;
  for (const auto& f : files) {
    const size_t n = f.second < 0 ? bytes.size() - at : size_t(f.second) * size;
    ASSERT_TRUE(d3fixture::WriteFile(folder.File(base + f.first), bytes.substr(at, n)));
    at += n;
  }
}

std::vector<Word> DynaOneFile(const Model& m, const std::vector<float>& times, bool floatTitle,
                              bool endMarker = false)
{
  std::vector<Word> words = d3fixture::Header(m, floatTitle);
  for (float t : times) d3fixture::Append(words, d3fixture::State(m, t));
  if (endMarker) words.push_back(d3fixture::F(-999999.0));
  return words;
}

KxString DynaPath(const ScratchFolder& folder, const std::string& name = "d3plot")
{
  return apptest::Kx(folder.File(name));
}

// The message of the error an object holds, with those of its causes.
std::string DynaErrorText(KxErrorBase& holder)
{
  KxError error;
  holder.GetError(error);
  std::string text;
  for (const KxError* e = &error; e; e = e->GetCause()) text += Utf8(e->GetMessage()) + "\n";
  return text;
}

std::vector<std::string> DynaMemberNames(const MqDynaAccess& access)
{
  std::vector<std::string> names;
  for (int i = 0; i < access.GetNumFamilyFiles(); i++) {
    const std::string path = Utf8(access.GetFamilyFile(i).m_sPath);
    names.push_back(path.substr(path.rfind('/') + 1));
  }
  return names;
}

TEST(MqDynaAccess, FamilyMembersComeInFamilyOrder)
{
  ScratchFolder folder;
  std::vector<std::string> names = {"d3plot", "d3plotaa", "d3plotaa01", "d3plotab", "D3PLOTAC"};
  for (int k = 12; k >= 1; k--)
    names.push_back(k < 10 ? "d3plot0" + std::to_string(k) : "d3plot" + std::to_string(k));
  for (const char* other : {"d3plot00", "d3plot1", "d3plot001", "d3plot1000", "d3plotaa1",
                            "d3plot.bak", "d3plotabc", "xd3plot"})
    names.push_back(other);
  for (const std::string& n : names) ASSERT_TRUE(d3fixture::WriteFile(folder.File(n), "x"));
  MqDynaAccess access;
  ASSERT_EQ(access.FindFamilyFiles(DynaPath(folder)), 17);
  const std::vector<std::string> expected = {
      "d3plot",   "d3plot01", "d3plot02",   "d3plot03", "d3plot04", "d3plot05",
      "d3plot06", "d3plot07", "d3plot08",   "d3plot09", "d3plot10", "d3plot11",
      "d3plot12", "d3plotaa", "d3plotaa01", "d3plotab", "D3PLOTAC"};
  EXPECT_EQ(DynaMemberNames(access), expected);
  int heads = 0;
  for (int i = 0; i < access.GetNumFamilyFiles(); i++) heads += access.GetFamilyFile(i).m_bHead;
  EXPECT_EQ(heads, 4);
  EXPECT_EQ(access.GetFamilyFile(12).m_iSequence, 12);
  EXPECT_EQ(access.GetFamilyFile(0).m_llSize, 1);

  // A bare name is searched for in the current folder.
  char previous[4096];
  ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(chdir(folder.Path().c_str()), 0);
  MqDynaAccess relative;
  EXPECT_EQ(relative.FindFamilyFiles(KxString(u"\" d3plot \"")), 17);
  ASSERT_EQ(chdir(previous), 0);
}

TEST(MqDynaAccess, WordFormatsAreDetectedInBothByteOrders)
{
  ScratchFolder folder;
  const Model m = d3fixture::Cube();
  for (int format = 0; format < 4; format++)
    for (bool swap : {false, true}) {
      SCOPED_TRACE(std::to_string(format) + (swap ? " swapped" : ""));
      const std::string file = folder.File("f" + std::to_string(format) + std::to_string(swap));
      ASSERT_TRUE(d3fixture::WriteFile(
          file, d3fixture::Bytes(DynaOneFile(m, {}, format == 1 || format == 3), format, swap)));
      int size = 0;
      bool swapped = !swap;
      EXPECT_EQ(MqDynaAccess::DetectWordFormat(apptest::Kx(file), &size, &swapped), format);
      EXPECT_EQ(size, format >= 2 ? 8 : 4);
      EXPECT_EQ(swapped, swap);
    }
  // Too short for word 15, and a word 15 outside 2..5.
  ASSERT_TRUE(d3fixture::WriteFile(folder.File("short"), std::string(63, '\0')));
  EXPECT_EQ(MqDynaAccess::DetectWordFormat(DynaPath(folder, "short"), nullptr, nullptr), 4);
  EXPECT_EQ(MqDynaAccess::DetectWordFormat(DynaPath(folder, "missing"), nullptr, nullptr), 4);
  Model six = m;
  six.ndim = 6;
  ASSERT_TRUE(d3fixture::WriteFile(folder.File("six"),
                                   d3fixture::Bytes(d3fixture::Header(six, false), 0, false)));
  EXPECT_EQ(MqDynaAccess::DetectWordFormat(DynaPath(folder, "six"), nullptr, nullptr), 4);
}

TEST(MqDynaAccess, WordsAreReadAcrossFamilyFiles)
{
  ScratchFolder folder;
  // Words 0..9 as floats, the first file holding 6 of them.
  std::vector<Word> words;
  for (int k = 0; k < 10; k++) words.push_back(d3fixture::F(k + 0.5));
  for (int format : {1, 3})
    for (bool swap : {false, true}) {
      DynaWriteFamily(folder, words, format, swap, {{"", 6}, {"01", -1}});
      MqDynaAccess access;
      ASSERT_EQ(access.FindFamilyFiles(DynaPath(folder)), 2);
      const MqDynaFamilyFile* files = &access.GetFamilyFile(0);
      float f[4] = {0, 0, 0, 0};
      // Starts 8 bytes before the end of the first file (two or one words).
      const long long first = format == 1 ? 4 : 5;
      EXPECT_EQ(MqDynaAccess::ReadFloatsAt(f, files, 0, 2, first, 4, format, swap), 4);
      for (int k = 0; k < 4; k++) EXPECT_EQ(f[k], first + k + 0.5f);
      // Integer reads truncate float words.
      int i[2] = {0, 0};
      EXPECT_EQ(MqDynaAccess::ReadIntsAt(i, files, 1, 2, 1, 2, format, swap), 2);
      EXPECT_EQ(i[0], 7);
      EXPECT_EQ(i[1], 8);
      // Past the family's end the count falls short; outside the list nothing is read.
      EXPECT_EQ(MqDynaAccess::ReadFloatsAt(f, files, 0, 2, 8, 4, format, swap), 2);
      EXPECT_EQ(MqDynaAccess::ReadFloatsAt(f, files, 2, 2, 0, 1, format, swap), 0);
      EXPECT_EQ(MqDynaAccess::ReadFloatsAt(f, files, 0, 2, 0, 1, 4, swap), 0);
      // Positions past a file's end name the following file.
      const long long size = format == 1 ? 4 : 8;
      int index = 0;
      long long offset = 7 * size;
      FILE* file = MqDynaAccess::OpenFamilyAt(files, 2, &index, &offset);
      ASSERT_NE(file, nullptr);
      EXPECT_EQ(index, 1);
      EXPECT_EQ(offset, size);
      index = 0;
      offset = 0;
      fclose(file);
      file = MqDynaAccess::OpenFamilyAt(files, 2, &index, &offset);
      ASSERT_TRUE(MqDynaAccess::AdvanceInFamily(files, 2, 2 * size, &index, &offset, &file));
      EXPECT_EQ(index, 0);
      ASSERT_TRUE(MqDynaAccess::AdvanceInFamily(files, 2, 5 * size, &index, &offset, &file));
      EXPECT_EQ(index, 1);
      EXPECT_EQ(offset, size);
      EXPECT_EQ(MqDynaAccess::ReadFloats(f, 1, files, &index, 2, &file, format, swap), 1);
      EXPECT_EQ(f[0], 7.5f);
      EXPECT_FALSE(MqDynaAccess::AdvanceInFamily(files, 2, 10 * size, &index, &offset, &file));
      if (file) fclose(file);
      offset = -1;
      EXPECT_EQ(MqDynaAccess::OpenFamilyAt(files, 2, &index, &offset), nullptr);
    }
}

// Eight-byte float words are converted two at a time; every value agrees bit for bit with
// the rule for one word where the packed conversions could differ from it: no numbers,
// infinities, both edges of the float and the int range, negative zero, tiny values, and
// counts that leave a last word alone. Strided records take the same road.
TEST(MqDynaAccess, PackedWordConversionFollowsTheWordRule)
{
  const double fmax = double(FLT_MAX);
  const std::vector<double> values = {0.0,
                                      -0.0,
                                      1.5,
                                      -1.5,
                                      7.99,
                                      -7.99,
                                      std::nan(""),
                                      -std::nan(""),
                                      INFINITY,
                                      -INFINITY,
                                      fmax,
                                      -fmax,
                                      std::nextafter(fmax, INFINITY),
                                      -std::nextafter(fmax, INFINITY),
                                      1e300,
                                      -1e300,
                                      2147483647.0,
                                      2147483647.5,
                                      2147483648.0,
                                      -2147483648.0,
                                      -2147483648.5,
                                      -2147483649.0,
                                      4e-320,
                                      1.0000001,
                                      123456789.123};
  for (int format : {2, 3})
    for (bool swap : {false, true})
      for (int kind : {0, 1}) {
        // Integer reads of format 2 take the low half of integer words, not floats.
        if (format == 2 && kind == 1) continue;
        SCOPED_TRACE(testing::Message() << format << " " << swap << " " << kind);
        std::vector<unsigned char> raw;
        for (double v : values) {
          unsigned char b[8];
          std::memcpy(b, &v, 8);
          if (swap) std::reverse(b, b + 8);
          raw.insert(raw.end(), b, b + 8);
        }
        auto expected = [&](size_t i) {
          uint32_t bits = 0;
          if (kind == 0) {
            const float f = DynaToFloat(values[i]);
            std::memcpy(&bits, &f, 4);
          } else {
            const int t = DynaToInt(values[i]);
            std::memcpy(&bits, &t, 4);
          }
          return bits;
        };
        for (size_t n : {values.size(), values.size() - 1, size_t(1)}) {
          std::vector<uint32_t> out(n, 0xDEADBEEF);
          DynaConvertWords(raw.data(), (long long)n, format, swap, kind, out.data());
          for (size_t i = 0; i < n; i++) EXPECT_EQ(out[i], expected(i)) << values[i];
        }
        if (kind == 1) continue;
        // Records of three words, the first two of each wanted, placed in reverse.
        const long long records = (long long)values.size() / 3;
        std::vector<float> picked(size_t(records) * 2);
        DynaConvertRecords(raw.data(), records, 3, 2, format, swap, picked.data(),
                           [records](long long r) { return records - 1 - r; });
        for (long long r = 0; r < records; r++)
          for (int j = 0; j < 2; j++) {
            uint32_t bits = 0;
            std::memcpy(&bits, &picked[size_t((records - 1 - r) * 2 + j)], 4);
            EXPECT_EQ(bits, expected(size_t(r * 3 + j))) << values[size_t(r * 3 + j)];
          }
      }
}

// The derived control values and section sizes of one head file.
TEST(MqDynaAccess, ControlDataDerivations)
{
  struct Case {
    int ndim, maxint, nv2d, neips;
    int mdlopt, maxintAfter, istrn, mattyp;
    long long header;
    bool opens;  // false: the shell record cannot hold the integration points
  };
  const Case cases[] = {
      {3, 3, 33, 0, 0, 3, 0, 0, 64, true},      {3, 3, 45, 0, 0, 3, 1, 0, 64, true},
      {4, -10003, 45, 0, 2, 3, 1, 0, 64, true}, {3, -10000, 33, 0, 1, 10000, -5831, 0, 64, false},
      {3, -5, 57, 2, 1, 5, 0, 0, 64, true},     {5, 3, 33, 0, 0, 3, 0, 1, 66 + 3, true},
      {2, 2, 33, 0, 0, 2, 0, 0, 64, true},
  };
  ScratchFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.ndim) + " " + std::to_string(c.maxint));
    Model m = d3fixture::Cube();
    m.ndim = c.ndim;
    m.maxint = c.maxint;
    m.nv2d = c.nv2d;
    m.neips = c.neips;
    if (c.ndim == 5) {
      m.materialTypes = {1, 1, 1};
      m.numrbe = 0;
    }
    if (c.ndim == 2) {
      m.coordinates.resize(16);
      m.solids.clear();
      m.thickShells.clear();
    }
    DynaWriteFamily(folder, DynaOneFile(m, {0.0f}, false), 0, false, {{"", -1}});
    MqDynaAccess access;
    ASSERT_EQ(access.FindFamilyFiles(DynaPath(folder)), 1);
    MqDynaControlData data;
    ASSERT_TRUE(access.ReadControlData(0, data));
    EXPECT_EQ(data.NDIM(), c.ndim >= 3 ? 3 : 2);
    EXPECT_EQ(data.MDLOPT(), c.mdlopt);
    EXPECT_EQ(data.MAXINT(), c.maxintAfter);
    EXPECT_EQ(data.ISTRN(), c.istrn);
    EXPECT_EQ(data.MATTYP(), c.mattyp);
    EXPECT_EQ(data.GetHeaderLength(), c.header);
    EXPECT_EQ(data.GetStateWords(), m.StateWords());
    MqDynaAccess opened;
    ASSERT_EQ(opened.Init(DynaPath(folder)), c.opens);
    if (!c.opens) {
      EXPECT_NE(DynaErrorText(opened).find("word 36 (MAXINT)"), std::string::npos);
      continue;
    }
    EXPECT_EQ(opened.GetState(0).m_llStateStart, c.header + data.GetGeometryWords());
    EXPECT_EQ(opened.GetTitle(), KxString(u"PLATE TEST"));
  }
}

TEST(MqDynaAccess, TitlesFromBytesAndFloats)
{
  unsigned char bytes[40];
  std::memset(bytes, ' ', 40);
  std::memcpy(bytes + 2, "A\0B", 3);
  KxString title;
  MqDynaAccess::TitleFromBytes(bytes, title);
  EXPECT_EQ(title, KxString(u"A B"));
  // "PLA" with exponent 'A', then a zero word: one blank.
  const float words[10] = {8.07665f, 0.0f, 8.07665f, 0, 0, 0, 0, 0, 0, 0};
  MqDynaAccess::TitleFromFloats(words, title);
  EXPECT_EQ(title, KxString(u"PLAA PLAA"));
}

// The state scan over families laid out around file ends.
TEST(MqDynaAccess, StateScanCases)
{
  const Model m = d3fixture::Cube();
  const std::vector<Word> head = d3fixture::Header(m, false);
  const long long h = (long long)head.size();
  const long long s = m.StateWords();
  auto states = [&m](std::vector<float> times) {
    std::vector<Word> w;
    for (float t : times) d3fixture::Append(w, d3fixture::State(m, t));
    return w;
  };
  struct Case {
    const char* name;
    std::vector<Word> words;
    std::vector<std::pair<std::string, long long>> files;
    std::vector<float> times;
    std::vector<int> fileIndices;
    std::vector<long long> starts;
    bool geometryOnly;
    bool warned = false;  // the open tells of a member cut short
  };
  std::vector<Word> twoStates = head;
  d3fixture::Append(twoStates, states({1, 2}));
  std::vector<Word> cut = twoStates;
  cut.resize(size_t(h + s + s / 2));
  std::vector<Word> threeStates = head;
  d3fixture::Append(threeStates, states({1, 2, 3}));
  // A head cut inside its second state, before a continuation that begins with states of
  // its own: the second state and every one after it would be read out of step.
  std::vector<Word> cutBeforeOwnStates = head;
  d3fixture::Append(cutBeforeOwnStates, states({1}));
  const std::vector<Word> second = states({2});
  cutBeforeOwnStates.insert(cutBeforeOwnStates.end(), second.begin(), second.begin() + s / 2);
  d3fixture::Append(cutBeforeOwnStates, states({3, 4}));
  cutBeforeOwnStates.push_back(d3fixture::F(-999999.0));
  std::vector<Word> marker = head;
  d3fixture::Append(marker, states({1}));
  marker.push_back(d3fixture::F(-999999.0));
  d3fixture::Append(marker, states({2}));
  const std::vector<Case> cases = {
      {"two states in the head", twoStates, {{"", -1}}, {1, 2}, {0, 0}, {h, h + s}, false},
      {"a state across two files, the next at the carried offset",
       threeStates,
       {{"", h + s + 3}, {"01", -1}},
       {1, 2, 3},
       {0, 0, 1},
       {h, h + s, s - 3},
       false},
      {"the end marker; the next file from word 0",
       marker,
       {{"", h + s + 1}, {"01", -1}},
       {1, 2},
       {0, 1},
       {h, 0},
       false},
      {"a geometry spilled into a continuation; the rest of that file is not scanned",
       threeStates,
       {{"", h - 5}, {"01", 5 + s}, {"02", -1}},
       {2, 3},
       {2, 2},
       {0, s},
       false},
      {"a geometry ending with its continuation file",
       threeStates,
       {{"", h - 5}, {"01", 5}, {"02", -1}},
       {1, 2, 3},
       {2, 2, 2},
       {0, s, 2 * s},
       false},
      {"a geometry without room for a state", head, {{"", -1}}, {}, {}, {}, true},
      {"a head cut inside a state before a continuation of its own states",
       cutBeforeOwnStates,
       {{"", h + s + s / 2}, {"01", -1}},
       {1},
       {0},
       {h},
       false,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    DynaWriteFamily(folder, c.words, 0, false, c.files);
    MqDynaAccess access;
    ASSERT_TRUE(access.Init(DynaPath(folder)));
    EXPECT_EQ(access.IsGeometryOnly(), c.geometryOnly);
    EXPECT_EQ(Utf8(access.GetOpenWarning()),
              c.warned ? "State 2 in " + folder.File("d3plot") + " is cut short: it ends at byte " +
                             std::to_string(4 * (h + s + s / 2)) +
                             ", inside it; the states before it are read, those from " +
                             folder.File("d3plot01") + " on are not"
                       : "");
    ASSERT_EQ(access.GetNumStates(), int(c.times.size()));
    for (int k = 0; k < access.GetNumStates(); k++) {
      EXPECT_EQ(access.GetState(k).m_fTime, c.times[size_t(k)]);
      EXPECT_EQ(access.GetState(k).m_iFileIndex, c.fileIndices[size_t(k)]);
      EXPECT_EQ(access.GetState(k).m_llStateStart, c.starts[size_t(k)]);
      EXPECT_EQ(access.GetState(k).m_bFirstOfGeometry, k == 0);
      EXPECT_EQ(access.GetState(k).m_llStateSize, s);
    }
  }
  // A state that runs past the end of its file with no continuation to go on in: the
  // file is cut or the state size is not the file's, and the family is refused, naming
  // the file and the state's word.
  std::vector<Word> cutFirst = head;
  cutFirst.resize(size_t(h + s / 2));
  std::vector<Word> decreasing = head;
  d3fixture::Append(decreasing, states({2, 1}));
  struct Refusal {
    const char* name;
    std::vector<Word> words;
    std::vector<std::pair<std::string, long long>> files;
    std::string message;
  };
  const std::vector<Refusal> refusals = {
      {"the last state cut", cut, {{"", -1}}, "state at word " + std::to_string(h + s)},
      {"the first state cut in the head",
       cutFirst,
       {{"", -1}},
       "state at word " + std::to_string(h)},
      {"the first state cut in a continuation",
       cutFirst,
       {{"", h}, {"01", -1}},
       "d3plot01: the state at word 0"},
      {"a state cut before a new head",
       cut,
       {{"", -1}, {"aa", -1}},
       "d3plot: the state at word " + std::to_string(h + s)},
      {"a missing continuation", threeStates, {{"", h + s}, {"02", -1}}, "numbered 01 is missing"},
      {"decreasing times", decreasing, {{"", -1}}, "the time 1 of the state"},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    ScratchFolder folder;
    DynaWriteFamily(folder, r.words, 0, false, r.files);
    if (r.files.size() == 2 && r.files[1].first == "aa")
      DynaWriteFamily(folder, DynaOneFile(m, {5}, false), 0, false, {{"aa", -1}});
    MqDynaAccess access;
    EXPECT_FALSE(access.Init(DynaPath(folder)));
    EXPECT_EQ(access.GetErrorCode(), 1400);
    EXPECT_NE(DynaErrorText(access).find(r.message), std::string::npos) << DynaErrorText(access);
  }
  // Neither a state nor a complete geometry.
  ScratchFolder folder;
  std::vector<Word> partial = head;
  partial.resize(size_t(h - 3));
  DynaWriteFamily(folder, partial, 0, false, {{"", -1}});
  MqDynaAccess access;
  EXPECT_FALSE(access.Init(DynaPath(folder)));
  EXPECT_EQ(access.GetErrorCode(), 1400);
  KxError error;
  access.GetError(error);
  EXPECT_EQ(Utf8(error.GetMessage()), "Expected #states > 0, found none");
}

TEST(MqDynaAccess, AdaptiveHeadsNumberTheirGeometries)
{
  ScratchFolder folder;
  Model m = d3fixture::Cube();
  for (const char* suffix : {"", "aa", "ab"}) {
    DynaWriteFamily(folder, DynaOneFile(m, {1, 2}, false), 0, false, {{suffix, -1}});
    m.coordinates[0] += 1;  // each head its own geometry
  }
  // A head holding its geometry alone.
  DynaWriteFamily(folder, DynaOneFile(m, {}, false), 0, false, {{"ac", -1}});
  MqDynaAccess access;
  ASSERT_TRUE(access.Init(DynaPath(folder)));
  EXPECT_EQ(access.GetNumGeometries(), 4);
  ASSERT_EQ(access.GetNumStates(), 6);
  for (int k = 0; k < 6; k++) {
    EXPECT_EQ(access.GetState(k).m_iGeometryNumber, k / 2);
    EXPECT_EQ(access.GetState(k).m_iHeadIndex, k / 2);
  }
  KxFRNodeGroup nodes;
  KxFRElementGroup elements;
  ASSERT_TRUE(access.GetGeometryData(5, &nodes, &elements));
  EXPECT_EQ(nodes.GetCoordinates()[0], 2.0f);
}

TEST(MqDynaAccess, SolidsAreClassifiedByTheirDistinctNodes)
{
  struct Case {
    int nodes[8];
    int type;
  };
  const Case cases[] = {
      {{1, 2, 3, 4, 4, 4, 4, 4}, 7}, {{1, 2, 3, 4, 5, 5, 6, 6}, 12}, {{1, 2, 3, 3, 4, 4, 4, 4}, 9},
      {{1, 2, 3, 4, 5, 6, 7, 8}, 9}, {{1, 2, 3, 4, 5, 6, 6, 6}, 9},  {{1, 1, 1, 1, 1, 1, 1, 1}, 9},
  };
  for (const Case& c : cases) EXPECT_EQ(MqDynaAccess::ClassifySolid(c.nodes), c.type);
}

TEST(MqDynaAccess, GeometryOfEveryElementKind)
{
  ScratchFolder folder;
  Model m = d3fixture::Cube();
  m.solids = {
      {1, 2, 3, 4, 4, 4, 4, 4, 7}, {1, 2, 3, 4, 5, 5, 6, 6, 2}, {1, 2, 3, 3, 4, 4, 4, 4, 7}};
  for (int format = 0; format < 4; format++) {
    SCOPED_TRACE(format);
    DynaWriteFamily(folder, DynaOneFile(m, {0.5f}, format % 2 == 1), format, format == 2,
                    {{"", -1}});
    MqDynaAccess access;
    ASSERT_TRUE(access.Init(DynaPath(folder)));
    KxFRNodeGroup nodes;
    KxFRElementGroup elements;
    ASSERT_TRUE(access.GetGeometryData(0, &nodes, &elements));
    ASSERT_EQ(nodes.GetNumNodes(), 8);
    EXPECT_EQ(nodes.GetCoordinates()[3 * 6 + 0], 1.0f);
    EXPECT_EQ(nodes.GetCoordinates()[3 * 6 + 2], 1.0f);
    ASSERT_EQ(elements.m_iNumElements, 7);
    const int types[7] = {7, 12, 9, 9, 0, 4, 4};
    const int starts[7] = {0, 4, 10, 18, 26, 28, 32};
    const int materials[7] = {7, 2, 7, 2, 3, 4, 4};
    for (int e = 0; e < 7; e++) {
      EXPECT_EQ(elements.GetType(e), types[e]) << e;
      EXPECT_EQ(elements.GetStartIndex(e), starts[e]) << e;
      EXPECT_EQ(elements.GetColumnValue(0, e), materials[e]) << e;
    }
    EXPECT_EQ(elements.m_iConnectivityLength, 36);
    const int penta[6] = {0, 1, 2, 3, 4, 5};
    for (int k = 0; k < 6; k++) EXPECT_EQ(elements.GetConnectivityAt(4 + k), penta[k]);
    EXPECT_EQ(elements.GetConnectivityAt(26), 0);
    EXPECT_EQ(elements.GetConnectivityAt(27), 6);
    const KxIntArray* list = access.GetPartProperties(0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(*list, KxIntArray(2, 3, 4, 7));
    EXPECT_EQ(access.GetFamilyFile(0).m_paiRigidShells, nullptr);
  }

  // Two dimensions, no solids: z is 0 and the later blocks are found.
  Model flat;
  flat.ndim = 2;
  flat.numnp = 3;
  flat.coordinates = {0, 0, 2, 0, 2, 3};
  flat.shells = {{1, 2, 3, 3, 5}};
  DynaWriteFamily(folder, DynaOneFile(flat, {0.5f}, false), 0, false, {{"", -1}});
  MqDynaAccess access;
  ASSERT_TRUE(access.Init(DynaPath(folder)));
  KxFRNodeGroup nodes;
  KxFRElementGroup elements;
  ASSERT_TRUE(access.GetGeometryData(0, &nodes, &elements));
  EXPECT_EQ(nodes.GetCoordinates()[7], 3.0f);
  EXPECT_EQ(nodes.GetCoordinates()[8], 0.0f);
  ASSERT_EQ(elements.m_iNumElements, 1);
  EXPECT_EQ(elements.GetType(0), 4);
  EXPECT_EQ(elements.GetConnectivityAt(3), 2);
  EXPECT_EQ(elements.GetColumnValue(0, 0), 5);

  // A node number outside 1..NUMNP, and a state outside the table.
  Model bad = d3fixture::Cube();
  bad.shells[1][2] = 9;
  DynaWriteFamily(folder, DynaOneFile(bad, {0.5f}, false), 0, false, {{"", -1}});
  MqDynaAccess broken;
  ASSERT_TRUE(broken.Init(DynaPath(folder)));
  KxFRNodeGroup n2;
  KxFRElementGroup e2;
  EXPECT_FALSE(broken.GetGeometryData(0, &n2, &e2));
  EXPECT_EQ(broken.GetErrorCode(true), 1007);
  EXPECT_FALSE(broken.GetGeometryData(1, &n2, &e2));
  EXPECT_EQ(broken.GetErrorCode(true), 1004);
}

// NDIM 5: rigid shells have no state record; their results are undefined and the shells
// after them read the right records.
Model DynaRigidModel()
{
  Model m = d3fixture::Cube();
  m.ndim = 5;
  m.materialTypes = {1, 1, 20, 1, 20};
  m.shells = {{1, 2, 6, 5, 5}, {2, 3, 7, 6, 4}, {3, 4, 8, 7, 5}, {4, 1, 5, 8, 9}};
  m.numrbe = 2;
  return m;
}

TEST(MqDynaAccess, RigidShellsAreListedAndSkipped)
{
  ScratchFolder folder;
  const Model m = DynaRigidModel();
  DynaWriteFamily(folder, DynaOneFile(m, {0.5f, 1.5f}, false), 0, false, {{"", -1}});
  MqDynaAccess access;
  ASSERT_TRUE(access.Init(DynaPath(folder)));
  ASSERT_EQ(access.GetNumStates(), 2);
  const KxIntArray* materials = access.GetPartProperties(0);
  ASSERT_NE(materials, nullptr);
  EXPECT_EQ(*materials, KxIntArray(1, 2, 3, 4, 5, 9));
  // Material 9 lies outside the five types: not rigid.
  ASSERT_NE(access.GetFamilyFile(0).m_paiRigidShells, nullptr);
  EXPECT_EQ(*access.GetFamilyFile(0).m_paiRigidShells, KxIntArray(0, 2));
  KxFRResultSpec spec;
  spec.m_iStateID = 1;
  spec.m_iResultID = 3;
  spec.m_iSectionID = 0;
  KxFRResultBlock block;
  ASSERT_TRUE(access.GetElementResultData(spec, &block));
  ASSERT_EQ(block.m_iNumItems, 7);
  const float* v = block.GetValues();
  EXPECT_EQ(v[3 * 6], FLT_MAX);
  EXPECT_EQ(v[4 * 6], 400000.0f);
  EXPECT_EQ(v[5 * 6], FLT_MAX);
  EXPECT_EQ(v[6 * 6 + 5], 400105.0f);

  // More rigid shells than announced.
  Model over = m;
  over.numrbe = 1;
  DynaWriteFamily(folder, DynaOneFile(over, {}, false), 0, false, {{"", -1}});
  MqDynaAccess overflowing;
  ASSERT_TRUE(overflowing.Init(DynaPath(folder)));
  EXPECT_EQ(overflowing.GetPartProperties(0), nullptr);
  EXPECT_EQ(overflowing.GetErrorCode(), 1007);
}

// Which result each element kind carries and where it is read in the record.
TEST(MqDynaAccess, ElementResultsAtTheirOffsets)
{
  struct Case {
    const char* name;
    int id, section;
    int nv2d, nv3d, neips, neiph, ioshl1, ioshl2, ioshl4;
    // First value of the solid, the thick shell and the first shell; FLT_MAX: none.
    float solid, thick, shell;
  };
  const float U = FLT_MAX;
  const Case cases[] = {
      {"stress, mid", 3, 0, 33, 7, 0, 0, 1000, 1000, 1000, 100000, 200000, 400000},
      {"stress, outer", 3, 2, 33, 7, 0, 0, 1000, 1000, 1000, 100000, 200014, 400014},
      {"plastic strain, inner", 5, 1, 33, 7, 0, 0, 1000, 1000, 1000, 100006, 200013, 400013},
      {"plastic strain without stress", 5, 1, 33, 7, 0, 0, 999, 1000, 1000, 100006, 200001, 400001},
      {"strain, inner", 4, 1, 45, 13, 0, 0, 1000, 1000, 1000, 100007, 200021, 400032},
      {"strain, outer", 4, 2, 45, 13, 0, 0, 1000, 1000, 1000, 100007, 200027, 400038},
      {"strain, mid", 4, 0, 45, 13, 0, 0, 1000, 1000, 1000, 100007, U, U},
      {"thickness", 7, 0, 45, 13, 0, 0, 1000, 1000, 1000, U, U, 400029},
      {"energy", 6, 0, 33, 7, 0, 0, 1000, 1000, 1000, U, U, 400032},
      {"no energy switch", 6, 0, 33, 7, 0, 0, 1000, 1000, 999, U, U, U},
      {"brick extras", 9, 0, 33, 9, 0, 2, 1000, 1000, 1000, 100007, U, U},
      {"shell extras, outer", 10, 2, 39, 7, 2, 0, 1000, 1000, 1000, U, 200025, 400025},
  };
  ScratchFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Model m = d3fixture::Cube();
    m.nv2d = c.nv2d;
    m.nv3d = c.nv3d;
    m.nv3dt = c.nv2d;
    m.neips = c.neips;
    m.neiph = c.neiph;
    m.ioshl[0] = c.ioshl1;
    m.ioshl[1] = c.ioshl2;
    m.ioshl[3] = c.ioshl4;
    DynaWriteFamily(folder, DynaOneFile(m, {0.5f}, true), 3, true, {{"", -1}});
    MqDynaAccess access;
    ASSERT_TRUE(access.Init(DynaPath(folder)));
    KxFRResultSpec spec;
    spec.m_iStateID = 0;
    spec.m_iResultID = c.id;
    spec.m_iSectionID = c.section;
    KxFRResultBlock block;
    ASSERT_TRUE(access.GetElementResultData(spec, &block));
    const int n = block.m_iFloatsPerItem;
    const float* v = block.GetValues();
    EXPECT_EQ(v[0], c.solid);
    EXPECT_EQ(v[n], c.thick);
    EXPECT_EQ(v[2 * n], U);  // beams carry nothing
    EXPECT_EQ(v[3 * n], c.shell);
    if (c.shell != U) EXPECT_EQ(v[4 * n], c.shell + 100);
  }
}

TEST(MqDynaAccess, CatalogueAndNodalResults)
{
  ScratchFolder folder;
  Model m = d3fixture::Cube();
  m.it = 1;
  m.iv = 1;
  DynaWriteFamily(folder, DynaOneFile(m, {0.25f}, false), 1, true, {{"", -1}});
  MqDynaAccess access;
  ASSERT_TRUE(access.Init(DynaPath(folder)));
  KxFRList<KxFRResult> results;
  ASSERT_TRUE(access.AddResultInfos(results));
  std::vector<int> ids;
  for (int k = 0; k < results.GetSize(); k++) ids.push_back(results[k]->m_iID);
  EXPECT_EQ(ids, (std::vector<int>{0, 1, 8, 3, 5, 7, 6}));
  ASSERT_NE(results[3]->GetSectionIDs(), nullptr);
  EXPECT_EQ(*results[3]->GetSectionIDs(), KxIntArray(0, 1, 2));

  KxFRResultSpec spec;
  spec.m_iStateID = 0;
  KxFRResultBlock displacement, temperature, velocity;
  spec.m_iResultID = 0;
  ASSERT_TRUE(access.GetNodalResultData(spec, &displacement));
  for (int k = 0; k < 24; k++) EXPECT_EQ(displacement.GetValues()[k], 0.25f);
  spec.m_iResultID = 8;
  ASSERT_TRUE(access.GetNodalResultData(spec, &temperature));
  EXPECT_EQ(temperature.GetValues()[7], 10007.0f);
  spec.m_iResultID = 1;
  ASSERT_TRUE(access.GetNodalResultData(spec, &velocity));
  EXPECT_EQ(velocity.GetValues()[3 * 7 + 2], 30023.0f);
  KxFRResultBlock none;
  spec.m_iResultID = 2;
  EXPECT_FALSE(access.GetNodalResultData(spec, &none));
  EXPECT_EQ(access.GetErrorCode(true), 1006);
  KxFRDisplacementBlock positions;
  ASSERT_TRUE(access.GetDisplacementData(0, &positions));
  EXPECT_EQ(positions.m_iAbsolute, 1);
  EXPECT_EQ(positions.GetVectors()[3 * 6 + 1], 1.25f);
  EXPECT_FALSE(access.GetDisplacementData(3, &positions));
  EXPECT_EQ(access.GetErrorCode(true), 1004);

  // Solids alone: stress without sections; a 2D velocity with a third component 0.
  Model solids = d3fixture::Cube();
  solids.thickShells.clear();
  solids.beams.clear();
  solids.shells.clear();
  solids.iv = 1;
  solids.ndim = 2;
  solids.solids.clear();
  solids.coordinates.resize(16);
  solids.solids = {{1, 2, 3, 4, 5, 6, 7, 8, 1}};
  solids.nv2d = 0;
  DynaWriteFamily(folder, DynaOneFile(solids, {0.25f}, false), 0, false, {{"", -1}});
  MqDynaAccess flat;
  ASSERT_TRUE(flat.Init(DynaPath(folder)));
  KxFRList<KxFRResult> flatResults;
  ASSERT_TRUE(flat.AddResultInfos(flatResults));
  ids.clear();
  for (int k = 0; k < flatResults.GetSize(); k++) ids.push_back(flatResults[k]->m_iID);
  EXPECT_EQ(ids, (std::vector<int>{0, 1, 3, 5}));
  EXPECT_EQ(flatResults[2]->GetSectionIDs(), nullptr);
  KxFRResultBlock flatVelocity;
  spec.m_iResultID = 1;
  ASSERT_TRUE(flat.GetNodalResultData(spec, &flatVelocity));
  EXPECT_EQ(flatVelocity.GetValues()[3 * 7 + 1], 30015.0f);
  EXPECT_EQ(flatVelocity.GetValues()[3 * 7 + 2], 0.0f);
}

// Every value the reader gives for a family: per state each result in each section and
// the displacements, as the data interface asks for them; an entry that cannot be read
// counts as one NaN.
std::vector<float> DynaEveryValue(const std::string& path, int* states)
{
  MqDynaReader reader;
  KxStringArray names;
  names.Add(apptest::Kx(path));
  KxFRMetaData meta;
  *states = -1;
  if (!reader.Init(names, nullptr) || !reader.GetMetaData(meta, nullptr)) return {};
  *states = meta.m_apStates.GetSize();
  std::vector<float> values;
  auto put = [&values](const float* v, size_t n) {
    if (v)
      values.insert(values.end(), v, v + n);
    else
      values.push_back(std::nanf(""));
  };
  for (int s = 0; s < *states; s++) {
    readerrequests::EachResultRequest(meta, s, [&](const KxFRResultSpec& request) {
      KxFRResultData data;
      const bool read = reader.GetResults(request, data, nullptr) && data.GetNumBlocks() > 0;
      reader.ClearError();
      const KxFRResultBlock* b = read ? data.GetBlock(0) : nullptr;
      put(b ? b->GetValues() : nullptr, b ? size_t(b->m_iNumItems * b->m_iFloatsPerItem) : 0);
    });
    KxFRResultSpec request;
    request.m_iStateID = s;
    KxFRDisplacementData data;
    const bool read = reader.GetDisplacements(request, data, nullptr) && data.GetNumBlocks() > 0;
    const KxFRDisplacementBlock* b = read ? data.GetBlock(0) : nullptr;
    put(b ? b->GetVectors() : nullptr, b ? size_t(3 * b->m_iNumItems) : 0);
  }
  return values;
}

// States that begin in one member and end in the next give the values of the same states
// in one file: the head file holding the geometry and part of the first state, a state
// cut inside its element data, and a family over three members.
TEST(MqDynaReader, StatesAcrossMembersReadAsInOneFile)
{
  Model m = d3fixture::Cube();
  m.iv = 1;
  m.it = 1;
  const std::vector<Word> words = DynaOneFile(m, {0.5f, 1.5f, 2.5f}, false, true);
  const long long h = (long long)d3fixture::Header(m, false).size();
  const long long s = m.StateWords();
  ScratchFolder whole;
  DynaWriteFamily(whole, words, 0, false, {{"", -1}});
  int states = 0;
  const std::vector<float> expected = DynaEveryValue(whole.File("d3plot"), &states);
  ASSERT_EQ(states, 3);
  struct Split {
    const char* what;
    std::vector<std::pair<std::string, long long>> files;
  } splits[] = {
      {"the first state begun in the head", {{"", h + 12}, {"01", -1}}},
      {"the second state cut in its element data", {{"", h + 2 * s - 9}, {"01", -1}}},
      {"over three members", {{"", h + s / 3}, {"01", s}, {"02", -1}}},
  };
  for (const Split& split : splits) {
    SCOPED_TRACE(split.what);
    ScratchFolder folder;
    DynaWriteFamily(folder, words, 0, false, split.files);
    int n = 0;
    const std::vector<float> values = DynaEveryValue(folder.File("d3plot"), &n);
    EXPECT_EQ(n, 3);
    ASSERT_EQ(values.size(), expected.size());
    for (size_t k = 0; k < values.size(); k++)
      if (!(std::isnan(values[k]) && std::isnan(expected[k])))
        ASSERT_EQ(values[k], expected[k]) << k;
  }
}

// The reader's records, and the legacy switch in the registered prototype.
TEST(MqDynaReader, MetadataOfAnAdaptiveFamily)
{
  ScratchFolder folder;
  Model m = d3fixture::Cube();
  DynaWriteFamily(folder, DynaOneFile(m, {0.0015f, 1}, false), 0, false, {{"", -1}});
  DynaWriteFamily(folder, DynaOneFile(m, {2}, false), 0, false, {{"aa", -1}});
  MqDynaReader reader;
  KxStringArray names;
  names.Add(DynaPath(folder));
  ASSERT_TRUE(reader.IsKnownDatabaseType(names));
  ASSERT_TRUE(reader.Init(names, nullptr));
  KxFRMetaData meta;
  ASSERT_TRUE(reader.GetMetaData(meta, nullptr));
  EXPECT_EQ(meta.m_iAnalysisType, 1);
  EXPECT_EQ(meta.m_sAnalysisTitle, KxString(u"PLATE TEST"));
  EXPECT_EQ(meta.m_sOccurrenceHeading, KxString(u"Time"));
  ASSERT_EQ(meta.m_apStates.GetSize(), 3);
  EXPECT_EQ(meta.m_apStates[0]->m_sName, KxString(u"Time: 0.0015"));
  KxIntArray models, variants;
  meta.m_apStates[2]->GetGeometries(models, variants);
  EXPECT_EQ(models, KxIntArray(1));
  EXPECT_EQ(variants, KxIntArray(1));
  ASSERT_EQ(meta.m_apResultSections.GetSize(), 3);
  EXPECT_EQ(meta.m_apResultSections[2]->m_sName, KxString(u"Outer surface"));
  ASSERT_EQ(meta.m_apElementProperties.GetSize(), 1);
  const KxFRElementProperty* property = meta.m_apElementProperties[0];
  EXPECT_EQ(property->m_sName, KxString(u"Material number"));
  ASSERT_EQ(property->m_apNames.GetSize(), 4);
  EXPECT_EQ(property->m_apNames[3]->m_sName, KxString(u"Material #4"));

  KxFRResultSpec spec;
  spec.m_iStateID = 2;
  spec.m_iResultID = 11;
  KxFRResultData results;
  EXPECT_FALSE(reader.GetResults(spec, results, nullptr));
  EXPECT_EQ(reader.GetErrorCode(true), 1006);
  spec.m_iResultID = 7;
  EXPECT_TRUE(reader.GetResults(spec, results, nullptr));
  KxFRGeometrySpec geometrySpec;
  geometrySpec.m_iStateID = 2;
  KxFRGeometryData geometry;
  ASSERT_TRUE(reader.GetGeometry(geometrySpec, geometry, nullptr));
  EXPECT_EQ(geometry.m_apNodeGroups.GetSize(), 1);
  EXPECT_EQ(geometry.m_apElementGroups.GetSize(), 1);

  KxFEMReaderInfo info;
  ASSERT_TRUE(reader.GetReaderInfo(info));
  EXPECT_EQ(info.m_sDescription, KxString(u"LS-Dyna State Database"));
  EXPECT_EQ(info.m_sFileFilter, KxString(u"d3plot; *.ptf"));
}

TEST(MqDynaReader, GeometryOnlyDatabase)
{
  ScratchFolder folder;
  DynaWriteFamily(folder, DynaOneFile(d3fixture::Cube(), {}, false), 0, false, {{"", -1}});
  MqDynaReader reader;
  KxStringArray names;
  names.Add(DynaPath(folder));
  ASSERT_TRUE(reader.Init(names, nullptr));
  KxFRMetaData meta;
  ASSERT_TRUE(reader.GetMetaData(meta, nullptr));
  EXPECT_EQ(meta.m_apStates.GetSize(), 0);
  EXPECT_EQ(meta.m_apResults.GetSize(), 0);
  // The parts of the geometry come from its materials, with or without states.
  ASSERT_EQ(meta.m_apElementProperties.GetSize(), 1);
  EXPECT_EQ(meta.m_apElementProperties[0]->m_apNames.GetSize(), 4);
  KxFRGeometrySpec geometrySpec;
  KxFRGeometryData geometry;
  EXPECT_TRUE(reader.GetGeometry(geometrySpec, geometry, nullptr));
  KxFRResultSpec spec;
  spec.m_iStateID = 0;
  spec.m_iResultID = 3;
  KxFRResultData results;
  EXPECT_FALSE(reader.GetResults(spec, results, nullptr));
  EXPECT_EQ(reader.GetErrorCode(true), 1006);
  KxFRDisplacementData displacements;
  EXPECT_FALSE(reader.GetDisplacements(spec, displacements, nullptr));
  EXPECT_EQ(reader.GetErrorCode(true), 1006);
  // A file that is no d3plot file fails Init.
  ASSERT_TRUE(d3fixture::WriteFile(folder.File("other"), std::string(200, 'z')));
  KxStringArray other;
  other.Add(DynaPath(folder, "other"));
  EXPECT_FALSE(reader.IsKnownDatabaseType(other));
  EXPECT_FALSE(reader.Init(other, nullptr));
  EXPECT_TRUE(reader.HasError());
}

// A family member that is a named pipe is refused on both roads, at once and naming it,
// instead of the open waiting for a writer: behind a head file whose states end with
// the end marker and behind one whose last state goes on in the pipe.
TEST(MqDynaReader, AMemberThatIsAPipeIsRefusedOnBothRoads)
{
  d3fixture::Model cube = d3fixture::Cube();
  cube.ndim = 4;
  const std::vector<Word> marked = DynaOneFile(cube, {0.5f, 1}, false, true);
  const std::vector<Word> cut = [&cube] {
    std::vector<Word> w = DynaOneFile(cube, {0.5f, 1}, false);
    w.resize(w.size() - 5);
    return w;
  }();
  for (const std::vector<Word>* words : {&marked, &cut})
    for (bool legacy : {false, true}) {
      SCOPED_TRACE(std::string(words == &marked ? "end marker" : "state cut") +
                   (legacy ? ", direct reader" : ", kit road"));
      ScratchFolder folder;
      DynaWriteFamily(folder, *words, 0, false, {{"", -1}});
      const std::string pipe = folder.File("d3plot01");
      ASSERT_TRUE(fifotest::MakeFifo(pipe));
      MqLSDYNAReader::SetUseLegacyReader(legacy);
      KxDataManager manager(nullptr);
      ASSERT_TRUE(MqRegisterDirectReaders(manager.GetInterfaceDirectory(), nullptr));
      KxDatabase* database = nullptr;
      EXPECT_TRUE(fifotest::ReturnsWithin(std::chrono::seconds(1), {pipe}, [&] {
        database = manager.OpenDatabase(0, DynaPath(folder), nullptr);
      }));
      EXPECT_EQ(database, nullptr);
      const KxError* error = manager.GetErrorRecord();
      ASSERT_NE(error, nullptr);
      // The kit road gives the kit's message in lower case.
      std::string text = Utf8(error->GetText(false, -1)), name = pipe;
      if (!legacy)
        for (std::string* s : {&text, &name})
          for (char& ch : *s) ch = char(std::tolower((unsigned char)ch));
      EXPECT_NE(text.find(name), std::string::npos) << text;
      EXPECT_NE(text.find("not a regular file"), std::string::npos) << text;
    }
  MqLSDYNAReader::SetUseLegacyReader(false);
}

// A compressed family is refused on both roads with the compression as the cause,
// not with a count of states.
TEST(MqDynaReader, CompressedFamiliesAreRefusedForTheirCompression)
{
  d3fixture::Model packed = d3fixture::Cube();
  packed.ndim = 4;
  packed.compressed = 76893465;
  ScratchFolder folder;
  DynaWriteFamily(folder, DynaOneFile(packed, {0.5f}, false), 0, false, {{"", -1}});
  for (bool legacy : {false, true}) {
    SCOPED_TRACE(legacy ? "direct reader" : "kit road");
    MqLSDYNAReader::SetUseLegacyReader(legacy);
    KxDataManager manager(nullptr);
    ASSERT_TRUE(MqRegisterDirectReaders(manager.GetInterfaceDirectory(), nullptr));
    EXPECT_EQ(manager.OpenDatabase(0, DynaPath(folder), nullptr), nullptr);
    const KxError* error = manager.GetErrorRecord();
    ASSERT_NE(error, nullptr);
    const std::string text = Utf8(error->GetText(false, -1));
    // Both roads in the same plain words, with no build switch quoted.
    EXPECT_NE(text.find(legacy ? folder.File("d3plot") +
                                     " is a compressed (FEMZIP) d3plot family, which is not "
                                     "supported"
                               : "a compressed (FEMZIP) d3plot family, which is not supported, "
                                 "filename= " +
                                     folder.File("d3plot")),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("not compiled"), std::string::npos) << text;
    EXPECT_EQ(text.find("Expected #states"), std::string::npos) << text;
  }
  MqLSDYNAReader::SetUseLegacyReader(false);
}

TEST(MqDynaReader, LegacySwitchChoosesTheReaderOfEachDatabase)
{
  ScratchFolder folder;
  // Dimension word 4, as current solvers write it (the kit's library reads no other).
  d3fixture::Model cube = d3fixture::Cube();
  cube.ndim = 4;
  DynaWriteFamily(folder, DynaOneFile(cube, {0.5f, 1}, false), 2, true, {{"", -1}});
  for (bool legacy : {false, true}) {
    SCOPED_TRACE(legacy);
    MqLSDYNAReader::SetUseLegacyReader(legacy);
    KxDataManager manager(nullptr);
    ASSERT_TRUE(MqRegisterDirectReaders(manager.GetInterfaceDirectory(), nullptr));
    KxDatabase* database = manager.OpenDatabase(0, DynaPath(folder), nullptr);
    // Either road gives the same states: the kit's d3plot library or the direct reader.
    ASSERT_NE(database, nullptr);
    EXPECT_EQ(database->GetInterface()->GetInterfaceType(), 1007);
    auto* fem = dynamic_cast<KxDataFEMInterface*>(database->GetInterface());
    ASSERT_NE(fem, nullptr);
    EXPECT_EQ(dynamic_cast<MqDynaReader*>(fem->GetFEMReader()) != nullptr, legacy);
    KxIntArray states;
    database->GetMetaData()->GetStateIDs(states);
    EXPECT_EQ(states.GetCount(), 2);
  }
  MqLSDYNAReader::SetUseLegacyReader(false);
}

// Opens the family and reads everything the data interface would; each failure must carry
// an error.
void DynaReadEverything(const ScratchFolder& folder)
{
  MqDynaReader reader;
  KxStringArray names;
  names.Add(DynaPath(folder));
  if (!reader.Init(names, nullptr)) {
    EXPECT_TRUE(reader.HasError());
    return;
  }
  KxFRMetaData meta;
  ASSERT_TRUE(reader.GetMetaData(meta, nullptr));
  for (int s = 0; s < std::max(1, meta.m_apStates.GetSize()); s++) {
    KxFRGeometrySpec geometrySpec;
    geometrySpec.m_iStateID = s;
    KxFRGeometryData geometry;
    if (!reader.GetGeometry(geometrySpec, geometry, nullptr)) EXPECT_TRUE(reader.HasError());
    reader.ClearError();
    for (int r = 0; r < meta.m_apResults.GetSize(); r++) {
      KxFRResultSpec spec;
      spec.m_iStateID = s;
      spec.m_iResultID = meta.m_apResults[r]->m_iID;
      spec.m_iSectionID = 1;
      KxFRResultData results;
      if (!reader.GetResults(spec, results, nullptr)) EXPECT_TRUE(reader.HasError());
      reader.ClearError();
    }
    KxFRResultSpec spec;
    spec.m_iStateID = s;
    KxFRDisplacementData displacements;
    if (!reader.GetDisplacements(spec, displacements, nullptr)) EXPECT_TRUE(reader.HasError());
    reader.ClearError();
  }
}

// Every fixture cut at each length (each byte of the first 300, then each word): a clear
// failure or a success, never a crash; also a continuation file cut short.
TEST(MqDynaReader, TruncatedFilesFailCleanly)
{
  const bool reporting = KxError::IsReporting();
  KxError::SetReporting(false);
  ScratchFolder folder{ScratchFolder::InMemory{}};
  std::vector<std::pair<Model, int>> fixtures = {{d3fixture::Cube(), 0}, {DynaRigidModel(), 3}};
  for (const auto& fixture : fixtures) {
    const std::string bytes = d3fixture::Bytes(
        DynaOneFile(fixture.first, {0.5f, 1.5f}, fixture.second % 2 == 1), fixture.second, false);
    const size_t step = fixture.second >= 2 ? 8 : 4;
    for (size_t length = 0; length <= bytes.size(); length += length < 300 ? 1 : step) {
      ASSERT_TRUE(d3fixture::WriteFile(folder.File("d3plot"), bytes.substr(0, length)));
      DynaReadEverything(folder);
    }
  }
  const std::string family =
      d3fixture::Bytes(DynaOneFile(d3fixture::Cube(), {0.5f, 1.5f, 2.5f}, false), 1, true);
  const size_t head = family.size() / 2 / 4 * 4;
  ASSERT_TRUE(d3fixture::WriteFile(folder.File("d3plot"), family.substr(0, head)));
  for (size_t length = 0; length <= family.size() - head; length += 4) {
    ASSERT_TRUE(d3fixture::WriteFile(folder.File("d3plot01"), family.substr(head, length)));
    DynaReadEverything(folder);
  }
  KxError::SetReporting(reporting);
}

}  // namespace

namespace {

// The family that kxdbdump reads for its golden output: a plate of shells and a solid in
// two materials with temperatures, over a head file and one continuation, in swapped
// eight-byte floats.
std::vector<std::pair<std::string, std::string>> DynaDumpFamily()
{
  Model m = d3fixture::Cube();
  m.title = "DUMP PLATE";
  m.it = 1;
  m.thickShells.clear();
  m.beams.clear();
  std::vector<Word> words = d3fixture::Header(m, true);
  const long long head = (long long)words.size() + 2 * m.StateWords();
  for (float t : {0.0f, 0.5f, 1.0f}) d3fixture::Append(words, d3fixture::State(m, t));
  words.push_back(d3fixture::F(-999999.0));
  const std::string bytes = d3fixture::Bytes(words, 3, true);
  return {{"d3plot", bytes.substr(0, size_t(head) * 8)},
          {"d3plot01", bytes.substr(size_t(head) * 8)}};
}

}  // namespace

// The family kxdbdump reads is the fixture writer's; with PX_WRITE_FIXTURES set the test
// writes it into the source tree instead of comparing.
TEST(MqDynaReader, CheckedInFamilyIsTheWritersOutput)
{
  const std::string data = std::string(PX_SOURCE_DIR) + "/tests/data/d3plot/";
  const bool write = std::getenv("PX_WRITE_FIXTURES") != nullptr;
  for (const auto& f : DynaDumpFamily()) {
    if (write)
      ASSERT_TRUE(testfiles::WriteBytes(data + f.first, f.second.data(), f.second.size()));
    else
      EXPECT_EQ(testfiles::ReadBytes(data + f.first), f.second) << f.first;
  }
}

// Writes the seeds of the d3plot fuzz target (with PX_WRITE_FIXTURES set): each word
// format and byte order, a rigid-shell file, strains and extra values, a family spread
// over three files with the end marker.
TEST(MqDynaReader, FuzzSeedsFromTheWriter)
{
  if (!std::getenv("PX_WRITE_FIXTURES")) GTEST_SKIP() << "PX_WRITE_FIXTURES not set";
  const std::string corpus = std::string(PX_SOURCE_DIR) + "/tests/fuzz/corpus/fuzz_d3plot/";
  int seed = 0;
  auto put = [&](const std::vector<std::pair<std::string, std::string>>& files) {
    const std::string packed = fuzz::ReaderFiles::Pack(files);
    ASSERT_TRUE(testfiles::WriteBytes(corpus + "family_" + std::to_string(seed++), packed.data(),
                                      packed.size()));
  };
  for (int format = 0; format < 4; format++)
    for (bool swap : {false, true}) {
      const std::string bytes = d3fixture::Bytes(
          DynaOneFile(d3fixture::Cube(), {0.5f, 1.5f}, format % 2 == 1), format, swap);
      put({{"d3plot", bytes}});
    }
  put({{"d3plot", d3fixture::Bytes(DynaOneFile(DynaRigidModel(), {0.5f}, false), 0, false)}});
  Model rich = d3fixture::Cube();
  rich.nv2d = 51;
  rich.nv3d = 15;
  rich.neips = 1;
  rich.neiph = 2;
  rich.it = rich.iv = rich.ia = 1;
  rich.maxint = -10003;
  put({{"d3plot", d3fixture::Bytes(DynaOneFile(rich, {0.5f}, false), 0, false)}});
  const std::string family =
      d3fixture::Bytes(DynaOneFile(d3fixture::Cube(), {0.5f, 1.5f, 2.5f}, false, true), 0, false);
  const size_t third = family.size() / 3 / 4 * 4;
  put({{"d3plot", family.substr(0, third)},
       {"d3plot01", family.substr(third, third)},
       {"d3plot02", family.substr(2 * third)}});
}

namespace {

class D3plotCommandTest : public apptest::AppTest {};

// The switch as the user sets it: databases added after "internal lsdyna legacy on" are
// read by the direct reader, those added after "off" by the kit-based one.
TEST_F(D3plotCommandTest, TheCommandChoosesTheReaderOfLaterDatabases)
{
  // Adding a database moves the working folder to the database's.
  char previous[4096];
  ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
  ScratchFolder folder;
  // Dimension word 4, as current solvers write it (the kit's library reads no other).
  d3fixture::Model cube = d3fixture::Cube();
  cube.ndim = 4;
  DynaWriteFamily(folder, DynaOneFile(cube, {0.5f, 1}, false), 0, false, {{"", -1}});
  std::string out, err;
  ASSERT_EQ(256, Run("internal lsdyna legacy on", &out, &err));
  EXPECT_NE(out.find("Legacy LS-DYNA reader turned on"), std::string::npos) << out;
  ASSERT_EQ(256, Run("project new"));
  ASSERT_EQ(256, Run("database add " + folder.File("d3plot"), &out, &err)) << err;
  MqDataManager* data = App()->GetDataManager();
  ASSERT_EQ(data->GetNumDatabases(), 1);
  KxDatabase* database = data->GetDatabaseAt(0);
  EXPECT_EQ(database->GetInterface()->GetInterfaceType(), 1007);
  EXPECT_EQ(database->GetMetaData()->GetNumStates(), 2);
  auto* fem = dynamic_cast<KxDataFEMInterface*>(database->GetInterface());
  ASSERT_NE(fem, nullptr);
  EXPECT_NE(dynamic_cast<MqDynaReader*>(fem->GetFEMReader()), nullptr);
  ASSERT_EQ(256, Run("internal lsdyna legacy off", &out, &err));
  EXPECT_NE(out.find("Legacy LS-DYNA reader turned off"), std::string::npos) << out;
  ASSERT_EQ(256, Run("database add " + folder.File("d3plot"), &out, &err)) << err;
  ASSERT_EQ(data->GetNumDatabases(), 2);
  database = data->GetDatabaseAt(1);
  EXPECT_EQ(database->GetMetaData()->GetNumStates(), 2);
  fem = dynamic_cast<KxDataFEMInterface*>(database->GetInterface());
  ASSERT_NE(fem, nullptr);
  EXPECT_NE(dynamic_cast<MqLSDYNAReader*>(fem->GetFEMReader()), nullptr);
  EXPECT_FALSE(MqLSDYNAReader::GetUseLegacyReader());
  ASSERT_EQ(chdir(previous), 0);
}

// The solver-written families open through the command language with their states and
// one part each, by the kit's library and by the direct reader alike.
TEST_F(D3plotCommandTest, SolverFamiliesOpenThroughTheCommands)
{
  char previous[4096];
  ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
  const std::string real = realfiles::Folder("lsdyna_d3plot");
  if (!realfiles::Exists(real + "simple_d3plot/d3plot")) GTEST_SKIP() << real;
  const std::pair<const char*, int> families[] = {{"simple_d3plot", 1}, {"d3plot_beamip", 2}};
  for (const char* legacy : {"off", "on"}) {
    ASSERT_EQ(256, Run(std::string("internal lsdyna legacy ") + legacy));
    for (const auto& family : families) {
      SCOPED_TRACE(std::string(family.first) + " legacy " + legacy);
      std::string out, err;
      ASSERT_EQ(256, Run("project new"));
      ASSERT_EQ(256, Run("database add " + real + family.first + "/d3plot", &out, &err)) << err;
      MqDataManager* data = App()->GetDataManager();
      ASSERT_EQ(data->GetNumDatabases(), 1);
      KxDatabase* database = data->GetDatabaseAt(0);
      EXPECT_EQ(database->GetMetaData()->GetNumStates(), family.second);
      KxIntArray parts;
      database->GetMetaData()->GetAllPartIDs(parts);
      EXPECT_EQ(parts.GetCount(), 1);
      auto* fem = dynamic_cast<KxDataFEMInterface*>(database->GetInterface());
      ASSERT_NE(fem, nullptr);
      EXPECT_EQ(dynamic_cast<MqDynaReader*>(fem->GetFEMReader()) != nullptr,
                std::string(legacy) == "on");
    }
  }
  ASSERT_EQ(256, Run("internal lsdyna legacy off"));
  ASSERT_EQ(chdir(previous), 0);
}

// A solver-written first member without the member its states went on in opens as the
// model it holds whole through both readers, with a warning naming the member that is
// missing; cut inside its padding, the warning also says where it ends.
TEST_F(D3plotCommandTest, AFirstMemberWithoutItsStateMembersOpensAsTheModelWithAWarning)
{
  char previous[4096];
  ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
  const std::string real = realfiles::Folder("lsdyna_d3plot");
  if (!realfiles::Exists(real + "simple_d3plot/d3plot")) GTEST_SKIP() << real;
  const struct {
    const char* family;
    size_t cut;  // 0: whole
  } cases[] = {{"simple_d3plot", 0}, {"d3plot_beamip", 0}, {"simple_d3plot", 192510}};
  for (const char* legacy : {"off", "on"}) {
    ASSERT_EQ(256, Run(std::string("internal lsdyna legacy ") + legacy));
    for (const auto& c : cases) {
      const char* family = c.family;
      SCOPED_TRACE(std::string(family) + " legacy " + legacy + " cut " + std::to_string(c.cut));
      ScratchFolder folder;
      const std::string path = folder.File("d3plot");
      const std::string bytes = testfiles::ReadBytes(real + family + "/d3plot");
      ASSERT_TRUE(d3fixture::WriteFile(path, c.cut ? bytes.substr(0, c.cut) : bytes));
      std::string out, err;
      ASSERT_EQ(256, Run("project new"));
      EXPECT_EQ(256, Run("database add " + path, &out, &err)) << out << err;
      ASSERT_EQ(App()->GetDataManager()->GetNumDatabases(), 1);
      KxIntArray parts;
      App()->GetDataManager()->GetDatabaseAt(0)->GetMetaData()->GetAllPartIDs(parts);
      EXPECT_EQ(parts.GetCount(), 1);
      // The kit's library names the member by its file name, the direct reader by its path.
      const std::string missing = std::string(
                                      "The states follow in later members, which are "
                                      "missing: no ") +
                                  (std::string(legacy) == "on" ? path : "d3plot") + "01";
      EXPECT_NE((out + err).find(missing), std::string::npos) << out << err;
      const std::string early = (std::string(legacy) == "on" ? path : "d3plot") +
                                " ends early at byte 192510, inside the padding after its end "
                                "marker";
      EXPECT_EQ((out + err).find(missing + "; " + early) != std::string::npos, c.cut != 0)
          << out << err;
    }
  }
  ASSERT_EQ(256, Run("internal lsdyna legacy off"));
  ASSERT_EQ(chdir(previous), 0);
}

// The real family with its state member written three times over opens its three states
// through both readers; with the middle copy cut inside its state or to nothing, the first
// state opens and a warning names the cut member, the state and where the member ends.
TEST_F(D3plotCommandTest, AMiddleMemberCutShortOpensTheStatesBeforeItWithAWarning)
{
  char previous[4096];
  ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
  const std::string real = realfiles::Folder("lsdyna_d3plot");
  if (!realfiles::Exists(real + "simple_d3plot/d3plot")) GTEST_SKIP() << real;
  const std::string states = testfiles::ReadBytes(real + "simple_d3plot/d3plot01");
  ASSERT_EQ(states.size(), 2113536u);
  for (const char* legacy : {"off", "on"}) {
    ASSERT_EQ(256, Run(std::string("internal lsdyna legacy ") + legacy));
    for (const size_t cut : {states.size(), size_t(1056768), size_t(0)}) {
      SCOPED_TRACE(std::string("legacy ") + legacy + ", d3plot02 of " + std::to_string(cut));
      ScratchFolder folder;
      std::filesystem::copy_file(real + "simple_d3plot/d3plot", folder.File("d3plot"));
      ASSERT_TRUE(d3fixture::WriteFile(folder.File("d3plot01"), states));
      ASSERT_TRUE(d3fixture::WriteFile(folder.File("d3plot02"), states.substr(0, cut)));
      ASSERT_TRUE(d3fixture::WriteFile(folder.File("d3plot03"), states));
      std::string out, err;
      ASSERT_EQ(256, Run("project new"));
      EXPECT_EQ(256, Run("database add " + folder.File("d3plot"), &out, &err)) << out << err;
      ASSERT_EQ(App()->GetDataManager()->GetNumDatabases(), 1);
      const bool whole = cut == states.size();
      EXPECT_EQ(App()->GetDataManager()->GetDatabaseAt(0)->GetMetaData()->GetNumStates(),
                whole ? 3 : 1);
      // The kit's library names the members by their file names, the direct reader by
      // their paths.
      const bool direct = std::string(legacy) == "on";
      const std::string cutMember = direct ? folder.File("d3plot02") : "d3plot02";
      const std::string warning =
          cut == 0 ? cutMember +
                         " holds no state (it ends at byte 0): the states from state 2 "
                         "on are missing"
                   : "State 2 in " + cutMember + " is cut short: " + (direct ? "it" : "d3plot02") +
                         " ends at byte 1056768, inside it; the states before it are read, those "
                         "from " +
                         (direct ? folder.File("d3plot03") : "d3plot03") + " on are not";
      EXPECT_EQ((out + err).find(warning) != std::string::npos, !whole) << out << err;
    }
  }
  ASSERT_EQ(256, Run("internal lsdyna legacy off"));
  ASSERT_EQ(chdir(previous), 0);
}

}  // namespace

namespace {

// Control words that cannot describe a file refuse it; ids outside the tables fail.
TEST(MqDynaReader, DamagedControlWordsAndIdsOutsideTheTables)
{
  ScratchFolder folder;
  struct Case {
    const char* name;
    int word;
    long long value;
  };
  const Case cases[] = {{"negative nodes", 16, -1},
                        {"negative solids", 23, -5},
                        {"negative global values", 18, -2},
                        {"too many shells", 31, 1LL << 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Word> words = DynaOneFile(d3fixture::Cube(), {0.5f}, false);
    words[size_t(c.word)] = d3fixture::I(c.value);
    DynaWriteFamily(folder, words, 0, false, {{"", -1}});
    MqDynaReader reader;
    KxStringArray names;
    names.Add(DynaPath(folder));
    EXPECT_FALSE(reader.Init(names, nullptr));
    EXPECT_EQ(reader.GetErrorCode(), 1400);
  }
  DynaWriteFamily(folder, DynaOneFile(d3fixture::Cube(), {0.5f}, false), 0, false, {{"", -1}});
  MqDynaReader reader;
  KxStringArray names;
  names.Add(DynaPath(folder));
  ASSERT_TRUE(reader.Init(names, nullptr));
  KxFRResultSpec spec;
  spec.m_iStateID = 0;
  spec.m_iResultID = 3;
  spec.m_iSectionID = 3;
  KxFRResultData results;
  EXPECT_FALSE(reader.GetResults(spec, results, nullptr));
  KxError error;
  reader.GetError(error, true);
  ASSERT_NE(error.GetCause(), nullptr);
  EXPECT_EQ(error.GetCause()->GetCode(), 1004);
  spec.m_iSectionID = -1;  // no section chosen: the mid surface
  EXPECT_TRUE(reader.GetResults(spec, results, nullptr));
  spec.m_iStateID = 1;
  EXPECT_FALSE(reader.GetResults(spec, results, nullptr));
  reader.GetError(error, true);
  ASSERT_NE(error.GetCause(), nullptr);
  EXPECT_EQ(error.GetCause()->GetCode(), 1004);
}

}  // namespace

namespace {

// Families written by the solver open in place with their header's counts: nodes,
// elements, parts, states and times, and every result reads.
TEST(MqDynaReader, SolverFamiliesOpenWithTheirCounts)
{
  struct Case {
    const char* folder;
    int nodes, elements, states;
    std::vector<float> times;
  };
  const Case cases[] = {{"lsdyna_d3plot/simple_d3plot", 4915, 4696, 1, {0.0f}},
                        {"lsdyna_d3plot/d3plot_beamip", 2, 1, 2, {0.0f, 0.0017401f}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    const std::string path = realfiles::Folder("") + c.folder + "/d3plot";
    if (!realfiles::Exists(path)) GTEST_SKIP() << path << " is not there";
    KxStringArray names;
    names.Add(apptest::Kx(path));
    EXPECT_TRUE(MqDynaReader().IsKnownDatabaseType(names));
    MqDynaReader reader;
    ASSERT_TRUE(reader.Init(names, nullptr)) << DynaErrorText(reader);
    KxFRMetaData meta;
    ASSERT_TRUE(reader.GetMetaData(meta, nullptr)) << DynaErrorText(reader);
    ASSERT_EQ(meta.m_apStates.GetSize(), c.states);
    for (int s = 0; s < c.states; s++)
      EXPECT_NEAR(meta.m_apStates[s]->m_fReferenceValue, c.times[size_t(s)], 1e-7);
    ASSERT_EQ(meta.m_apElementProperties.GetSize(), 1);
    ASSERT_EQ(meta.m_apElementProperties[0]->m_apNames.GetSize(), 1);  // one material
    EXPECT_EQ(meta.m_apElementProperties[0]->m_apNames[0]->m_iID, 1);
    for (int s = 0; s < c.states; s++) {
      KxFRGeometrySpec geometrySpec;
      geometrySpec.m_iStateID = s;
      KxFRGeometryData geometry;
      ASSERT_TRUE(reader.GetGeometry(geometrySpec, geometry, nullptr)) << DynaErrorText(reader);
      EXPECT_EQ(geometry.GetNodeGroup(0)->GetNumNodes(), c.nodes);
      EXPECT_EQ(geometry.GetElementGroup(0)->m_iNumElements, c.elements);
      for (int r = 0; r < meta.m_apResults.GetSize(); r++) {
        KxFRResultSpec spec;
        spec.m_iStateID = s;
        spec.m_iResultID = meta.m_apResults[r]->m_iID;
        KxFRResultData results;
        EXPECT_TRUE(reader.GetResults(spec, results, nullptr)) << DynaErrorText(reader);
      }
    }
  }
}

// Only d3plot head files are d3plot files: the dimension word alone also matches files
// of other solvers.
TEST(MqDynaReader, OnlyHeadFilesAreRecognised)
{
  struct Case {
    const char* path;
    bool d3plot;
  };
  const Case cases[] = {{"lsdyna_d3plot/simple_d3plot/d3plot", true},
                        {"lsdyna_d3plot/d3plot_beamip/d3plot", true},
                        {"lsdyna_d3plot/simple_d3plot/d3plot01", false},
                        {"nastran_op2/9zk6b5uuo.op2", false},
                        {"nastran_op2/hm14.op2", false},
                        {"nastran_op2/static_elements.op2", false},
                        {"nastran_op2/time_thermal_elements.op2", false},
                        {"nastran_op2/sdr11se_s2dclg.op2", false},
                        {"ansys_rst/beam44.rst", false},
                        {"ansys_rst/file.rth", false},
                        {"ansys_rst/hex_201.rst", false},
                        {"ansys_rst/link1.rst", false},
                        {"ansys_rst/shell63_beam4.rst", false},
                        {"nastran_xdb/bar1.xdb", false},
                        {"plot3d/bluntfinq.bin", false},
                        {"plot3d/bluntfinxyz.bin", false},
                        {"plot3d/multi-ascii.q", false},
                        {"plot3d/multi-ascii.xyz", false},
                        {"plot3d/multi-bin.q", false},
                        {"plot3d/multi-bin.xyz", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const std::string path = realfiles::Folder("") + c.path;
    if (!realfiles::Exists(path)) GTEST_SKIP() << path << " is not there";
    KxStringArray names;
    names.Add(apptest::Kx(path));
    EXPECT_EQ(MqDynaAccess::IsHeadFile(names[0]), c.d3plot);
    EXPECT_EQ(MqLSDYNAReader().IsKnownDatabaseType(names), c.d3plot);
    EXPECT_EQ(MqDynaReader().IsKnownDatabaseType(names), c.d3plot);
  }
}

// A copy of a solver family with one control word changed is refused at open, naming the
// file and (where the word alone decides) the word; the original opens.
TEST(MqDynaReader, SolverFamilyWithAChangedControlWordIsRefused)
{
  const std::string from = realfiles::Folder("lsdyna_d3plot") + "simple_d3plot/";
  if (!realfiles::Exists(from + "d3plot")) GTEST_SKIP() << from << " is not there";
  const std::string head = testfiles::ReadBytes(from + "d3plot");
  const std::string states = testfiles::ReadBytes(from + "d3plot01");
  struct Case {
    const char* name;
    int word;
    int delta;
    const char* message;
  };
  const Case cases[] = {{"unchanged", 18, 0, ""},
                        {"NGLBV", 18, 1, "d3plot01: the state at word"},
                        {"NV2D", 33, 1, "d3plot01: the state at word"},
                        // The words behind the longer geometry begin a state that may
                        // go on in the next member: the family's end refuses it.
                        {"NEL4", 31, 1, "d3plot01: the state at word"},
                        {"MAXINT", 36, -1, "word 36 (MAXINT)"},
                        {"EXTRA", 57, 4, "word 57 (EXTRA)"},
                        {"IT", 19, 10, "word 19 (IT) is 10"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    std::string changed = head;
    int32_t value;
    std::memcpy(&value, changed.data() + 4 * c.word, 4);
    value += c.delta;
    std::memcpy(&changed[size_t(4 * c.word)], &value, 4);
    ASSERT_TRUE(d3fixture::WriteFile(folder.File("d3plot"), changed));
    ASSERT_TRUE(d3fixture::WriteFile(folder.File("d3plot01"), states));
    MqDynaReader reader;
    KxStringArray names;
    names.Add(DynaPath(folder));
    if (c.delta == 0) {
      EXPECT_TRUE(reader.Init(names, nullptr)) << DynaErrorText(reader);
      continue;
    }
    EXPECT_FALSE(reader.Init(names, nullptr));
    const std::string text = DynaErrorText(reader);
    EXPECT_NE(text.find("control words do not match the file " + folder.File("")),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(c.message), std::string::npos) << text;
  }
}

// A 2.5 KB file whose control words claim 399,361 extra values per solid: refused at
// open, naming the word, instead of a catalogue of that many results.
TEST(MqDynaReader, ExtraValueCountsAreBoundByTheRecords)
{
  struct Case {
    const char* name;
    int neiph, neips, nv3d, nv3dt;
    const char* message;
  };
  const Case cases[] = {
      {"solids", 399361, 0, 7, 7, "word 34 (NEIPH) announces 399361"},
      {"thick shells", 0, 399361, 7, 7, "word 35 (NEIPS) announces 399361"},
      {"shells", 0, 5, 7, 30, "word 36 (MAXINT) gives 3 integration points of 12"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Model m = d3fixture::Cube();
    m.neiph = c.neiph;
    m.neips = c.neips;
    m.nv3d = c.nv3d;
    m.nv3dt = c.nv3dt;
    ScratchFolder folder;
    const std::vector<Word> words = DynaOneFile(m, {0.5f, 1}, false, true);
    EXPECT_LT(words.size() * 4, 2600u);
    DynaWriteFamily(folder, words, 0, false, {{"", -1}});
    MqDynaReader reader;
    KxStringArray names;
    names.Add(DynaPath(folder));
    EXPECT_FALSE(reader.Init(names, nullptr));
    EXPECT_EQ(reader.GetErrorCode(), 1400);
    EXPECT_NE(DynaErrorText(reader).find(c.message), std::string::npos) << DynaErrorText(reader);
  }
}

// The reader owns one access object from Init to Close; the title it handed out is the
// caller's copy.
TEST(MqDynaReader, TheAccessObjectLivesFromInitToCloseAndItsTitleOutlivesIt)
{
  MqDynaReader reader;
  // Never opened, and closed twice: nothing to delete.
  EXPECT_TRUE(reader.Close());
  EXPECT_TRUE(reader.Close());
  KxFRMetaData before;
  EXPECT_FALSE(reader.GetMetaData(before, nullptr));
  EXPECT_EQ(KX_ERR_NO_DATA, reader.GetErrorCode());
  reader.ClearError();

  ScratchFolder folder;
  DynaWriteFamily(folder, DynaOneFile(d3fixture::Cube(), {0.5f}, false), 0, false, {{"", -1}});
  KxStringArray names;
  names.Add(DynaPath(folder));
  ASSERT_TRUE(reader.Init(names, nullptr));
  // A second Init replaces the first access object (the sanitized build finds a leak or a
  // double delete).
  ASSERT_TRUE(reader.Init(names, nullptr));
  KxFRMetaData meta;
  ASSERT_TRUE(reader.GetMetaData(meta, nullptr));
  const KxString title = meta.m_sAnalysisTitle;
  EXPECT_TRUE(reader.Close());
  EXPECT_EQ(KxString(u"PLATE TEST"), title);
  KxFRMetaData after;
  EXPECT_FALSE(reader.GetMetaData(after, nullptr));

  // The access object's own title: empty before a file is read and again after an Init
  // that fails, never the title of an earlier database.
  MqDynaAccess access;
  EXPECT_TRUE(access.GetTitle().IsEmpty());
  ASSERT_TRUE(access.Init(DynaPath(folder)));
  const KxString copy = access.GetTitle();
  EXPECT_EQ(KxString(u"PLATE TEST"), copy);
  EXPECT_FALSE(access.Init(DynaPath(folder, "missing")));
  EXPECT_TRUE(access.GetTitle().IsEmpty());
  EXPECT_EQ(KxString(u"PLATE TEST"), copy);
}

}  // namespace
