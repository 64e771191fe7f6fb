#include "vdm/vdm_NASLib.h"

#include "KitTestSupport.h"
#include "Op2Fixture.h"
#include "TempDir.h"
#include "vdm/vdm_LMan.h"
#include "vdm/vdm_LibAppend.h"
#include "vis/vis_Model.h"
#include "vis/vis_Connect.h"
#include "vis/vis_GProp.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using kittest::ErrorRecorder;
using kittest::Op2Image;
using kittest::Report;
using kittest::TempDir;

std::string NASLibRealDir()
{
  const char* env = std::getenv("PX_REAL_DATA");
  return std::string(env ? env : "/work/shared/data/real") + "/nastran_op2";
}

// What the progress function saw: the block names (trimmed) and the stages.
struct NASLibSeen {
  std::vector<std::string> names;
  std::vector<int> stages;
  int interruptafter = -1;
};

void NASLibRecordProgress(void* obj, void* data)
{
  auto* lib = static_cast<vdm_NASLib*>(obj);
  auto* seen = static_cast<NASLibSeen*>(data);
  char text[VDM_LIBFRAME_TEXT];
  int stage = 0;
  vdm_NASLibGetString(lib, 2, text);
  vdm_NASLibGetInteger(lib, 1, &stage);
  std::string t(text);
  while (!t.empty() && t.back() == ' ') t.pop_back();
  // Stage 2 is the call once the model is complete; every other call
  // follows a block name.
  if (stage != 2) seen->names.push_back(t);
  seen->stages.push_back(stage);
  if (seen->interruptafter >= 0 && int(seen->names.size()) >= seen->interruptafter)
    vdm_NASLibInterrupt(lib);
}

std::vector<std::string> NASLibWords(const std::string& text)
{
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

std::string NASLibGPropText(vdm_NASLib* lib, int type)
{
  char text[96] = "";
  vis_GPropValueString(lib->gprop, type, text);
  std::string t(text);
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}

// A model of two nodes and one line element, for the connectivity a
// caller gives.
vis_Connect* NASLibLineModel()
{
  vis_Connect* c = vis_ConnectBegin();
  vis_ConnectDef(c, 2, 1);
  for (int i = 1; i <= 2; ++i) {
    const float xyz[3] = {float(i), 0, 0};
    vis_ConnectSetCoords(c, i, xyz);
    vis_ConnectSetNodeAssoc(c, VIS_USERID, i, 10 + i);
  }
  const int line[2] = {1, 2};
  vis_ConnectSetTopology(c, 1, 1, 2, 0, 0);
  vis_ConnectSetElemNode(c, 1, line);
  vis_ConnectSetElemAssoc(c, VIS_USERID, 1, 7);
  return c;
}

// A labelled file: geometry, a result table before and after it, and an
// unknown block.
Op2Image NASLibFixture(int ws, bool swap, bool labelled = true, bool wide = false)
{
  Op2Image img(ws, swap);
  if (labelled) img.Label("NX2019.2", "2019   2   0");
  img.Block("OUGV1   ", {{1, 2, 3}, {4, 5}}, {}, wide);
  img.Block("GEOM1S  ", {{1, 2, 3}}, {}, wide);
  img.Block("UNKNOWN ", {{9, 9, 9, 9}}, {}, wide);
  img.Block("EPT     ", {{1}}, {}, wide);
  img.Block("OES1X   ", {{7}}, {}, wide);
  img.EndOfData();
  return img;
}

struct NASLibOpened {
  vdm_NASLib* lib;
  NASLibSeen seen;
  int error;
};

NASLibOpened NASLibOpenFile(const std::string& path, vis_Connect* connect = nullptr,
                            int interruptafter = -1)
{
  NASLibOpened o{vdm_NASLibBegin(), {}, 0};
  o.seen.interruptafter = interruptafter;
  vdm_NASLibSetFunction(o.lib, 2, NASLibRecordProgress, &o.seen);
  if (connect) vdm_NASLibSetConnect(o.lib, connect);
  vdm_NASLibOpen(o.lib, 0, path.c_str(), 10);
  o.error = vdm_NASLibError(o.lib);
  return o;
}

// Every real file: the header's texts in the global properties, the block
// names in file order as the progress function sees them, and the model:
// the files of 4-byte words build their meshes; the one of 8-byte words
// numbers its grids and elements beyond 32 bits, which the kit's ids do not
// hold, and is refused at its first element record.
TEST(NASLibRealFiles, HeadersBlockNamesAndModels)
{
  struct File {
    const char* file;
    const char* label;
    const char* date;
    const char* blocks;
    int numnode, numelem;
  };
  const File files[] = {
      {"9zk6b5uuo.op2", "", "00/00/00",
       "GEOM1 GEOM2 EPT MPT OUGV1 OQG1 OES1 OSTR1 ONRGY1 OUGV1 OQG1 OES1 OSTR1 ONRGY1 OUGV1 OQG1 "
       "OES1 OSTR1 ONRGY1 OUGV1 OQG1 OES1 OSTR1 ONRGY1",
       117, 36},
      {"hm14.op2", "OS12.210", nullptr, "CASECC GEOM1S GEOM2S GEOM3S GEOM4S EPTS MPTS OUGV1 OES1X",
       977, 3951},
      // 39 grid points and the three scalar points 100 to 102; the 46
      // elements of the deck's count and its two concentrated masses
      {"static_elements.op2", "NX10.1", nullptr,
       "PVT0 CASECC GEOM1S GEOM2S GEOM3S GEOM4S EPTS MPTS BGPDTS EQEXINS OQG1 OQMG1 OUGV1 OES1C "
       "OSTR1C OGPFB1 ONRGY1 OEF1X OES1X1 OSTR1X OPG1",
       42, 48},
      // 9 grid points, the spring's scalar point 99 is grid 99 already; the
      // hexahedron, the spring and the heat boundary surfaces
      {"time_thermal_elements.op2", "XXXXXXXX", nullptr,
       "GEOM1 GEOM2 GEOM3 EPT MPTS DYNAMICS DIT OUGV1 OEF1X OPG1", 9, -1},
      {"sdr11se_s2dclg.op2", "NX2019.2", nullptr, "PVT0 GPL", 0, 0},
  };
  for (const File& f : files) {
    SCOPED_TRACE(f.file);
    const std::string path = NASLibRealDir() + "/" + f.file;
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "real OUTPUT2 files not present";
    ErrorRecorder rec;
    NASLibOpened o = NASLibOpenFile(path);
    EXPECT_EQ(o.seen.names, NASLibWords(f.blocks));
    if (f.numnode) {
      EXPECT_EQ(o.error, 0);
      // The file of the first row ends after its last table without the end-of-data
      // mark: it opens whole, saying it may be cut short.
      if (f.file == files[0].file) {
        EXPECT_EQ(rec.Count(), 1u);
        EXPECT_EQ(rec.Last(), (Report{"vdm_NASLib_OpenOUTPUT2", 0,
                                      "The file ends at byte 183060 after block ONRGY1 without "
                                      "its end-of-data mark: it may be cut short"}));
      } else {
        EXPECT_EQ(rec.Count(), 0u) << rec.Last();
      }
      int n = 0;
      vdm_NASLibGetNumEntities(o.lib, 1, &n);
      EXPECT_EQ(n, f.numnode);
      vdm_NASLibGetNumEntities(o.lib, 4, &n);
      if (f.numelem > 0) EXPECT_EQ(n, f.numelem);
    } else {
      EXPECT_EQ(o.error, 12);
      EXPECT_EQ(rec.Last(),
                (Report{"vdm_NASLib_OpenOUTPUT2", 12, "Id 80000000001 does not fit 32 bits"}));
    }
    EXPECT_EQ(NASLibGPropText(o.lib, 4), f.label);
    EXPECT_EQ(NASLibGPropText(o.lib, 5), "Nastran");
    if (f.date) EXPECT_EQ(NASLibGPropText(o.lib, 8), f.date);
    if (*f.label) {
      EXPECT_EQ(NASLibGPropText(o.lib, 3).substr(0, 7), "NASTRAN");
      EXPECT_NE(NASLibGPropText(o.lib, 8), "00/00/00");
    }
    EXPECT_EQ(o.lib->flavour, f.label[0] == 'N' && f.label[1] == 'X' ? 7 : 2);
    EXPECT_EQ(o.lib->frame.open, 10);
    vdm_NASLibClose(o.lib);
    EXPECT_EQ(vdm_NASLibError(o.lib), 0);
    vdm_NASLibEnd(o.lib);
  }
}

// Cuts of a real file: one inside a record of a model table, of a result table's head
// (before and after its name record) and of its data is refused with where the file
// ends and in which block; a cut between two blocks, or before the file's closing
// record, opens with the blocks before it and a warning that names where the file ends.
TEST(NASLibRealFiles, CutsInsideARecordNameTheBlock)
{
  const std::string whole = NASLibRealDir() + "/static_elements.op2";
  if (!std::filesystem::exists(whole)) GTEST_SKIP() << "real OUTPUT2 files not present";
  const std::string bytes = TempDir::Read(whole);
  ASSERT_EQ(bytes.size(), 106096u);
  struct Cut {
    size_t length;
    const char* message;  // where the file ends: inside a block (refused) or after one
  };
  // The first result table, OQG1, starts at byte 16,036 with the key of its name record.
  const Cut cuts[] = {
      {5000, "inside block GEOM2S"},
      {16040, "inside the head of the block at byte 16036"},
      {16060, "inside the head of the block at byte 16036"},
      {16219, "inside the head of block OQG1"},
      {16220, "inside block OQG1"},
      {20000, "inside block OQMG1"},
      {60000, "inside block OEF1X"},
      {106072, "inside block OPG1"},
      {16036, "after block EQEXINS"},
      {106084, "after block OPG1"},
  };
  TempDir dir;
  for (const Cut& cut : cuts) {
    SCOPED_TRACE(cut.length);
    const std::string path = dir.Write("cut.op2", bytes.substr(0, cut.length));
    ErrorRecorder rec;
    NASLibOpened o = NASLibOpenFile(path);
    if (std::strncmp(cut.message, "inside", 6) == 0) {
      EXPECT_NE(o.error, 0);
      EXPECT_EQ(rec.Last().message,
                "File ends early at byte " + std::to_string(cut.length) + " " + cut.message);
    } else {
      EXPECT_EQ(o.error, 0);
      EXPECT_EQ(rec.Count(), 1u);
      EXPECT_EQ(rec.Last(),
                (Report{"vdm_NASLib_OpenOUTPUT2", 0,
                        "The file ends at byte " + std::to_string(cut.length) + " " + cut.message +
                            " without its end-of-data mark: it may be cut short"}));
      int n = 0;
      vdm_NASLibGetNumEntities(o.lib, 1, &n);
      EXPECT_EQ(n, 42);
    }
    if (o.lib->frame.open) vdm_NASLibClose(o.lib);
    vdm_NASLibError(o.lib);
    vdm_NASLibEnd(o.lib);
  }
}

// A real file whose record length word was changed, at the head or the end of a record,
// or whose key at the start of a logical record was changed from 1, in a model table or a
// result table, is refused with where it is damaged and in which block, where it said
// "IO error".
TEST(NASLibRealFiles, AChangedRecordLengthWordNamesTheByteAndTheBlock)
{
  const char* const length = "a record length word that does not match its record";
  const struct {
    const char* file;
    size_t at;     // the word changed
    int32_t was;   // its value in the whole file
    int32_t word;  // its new value
    const char* block;
    std::string why;
  } cases[] = {
      // Records of four bytes (a key) at 18,492 in OQMG1 and 61,816 in OEF1X.
      {"static_elements.op2", 18492, 4, 8, "OQMG1", length},
      {"static_elements.op2", 18500, 4, 12, "OQMG1", length},
      {"static_elements.op2", 61816, 4, 8, "OEF1X", length},
      {"static_elements.op2", 61824, 4, 0, "OEF1X", length},
      {"static_elements.op2", 48944, 1, 0, "ONRGY1",
       "a key of 0 where a logical record starts with the key 1"},
      {"static_elements.op2", 53424, 1, 2, "ONRGY1",
       "a key of 2 where a logical record starts with the key 1"},
      {"time_thermal_elements.op2", 724, 1, 2147483647, "GEOM1",
       "a key of 2147483647 where a logical record starts with the key 1"},
      {"time_thermal_elements.op2", 14176, 1, 0, "OUGV1",
       "a key of 0 where a logical record starts with the key 1"},
  };
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.at));
    const std::string whole = NASLibRealDir() + "/" + c.file;
    if (!std::filesystem::exists(whole)) GTEST_SKIP() << "real OUTPUT2 files not present";
    std::string damaged = TempDir::Read(whole);
    ASSERT_LE(c.at + 4, damaged.size());
    int32_t word = 0;
    std::memcpy(&word, &damaged[c.at], 4);
    ASSERT_EQ(word, c.was);
    std::memcpy(&damaged[c.at], &c.word, 4);
    ErrorRecorder rec;
    NASLibOpened o = NASLibOpenFile(dir.Write("damaged.op2", damaged));
    EXPECT_NE(o.error, 0);
    EXPECT_EQ(rec.Last().message, "File damaged at byte " + std::to_string(c.at) +
                                      " inside block " + c.block + ": " + c.why);
    if (o.lib->frame.open) vdm_NASLibClose(o.lib);
    vdm_NASLibError(o.lib);
    vdm_NASLibEnd(o.lib);
  }
}

// Damaged copies of real files that opened as the model alone or with an element fewer,
// without a word: a changed word at the head of a block is refused with the byte and the
// block before it, a record of elements whose key was zeroed with the block; a file that
// stops between two blocks opens with a warning naming where it ends; an element id
// changed to its neighbour's opens with a warning naming it.
TEST(NASLibRealFiles, DamagedCopiesSayWhatIsWrong)
{
  struct Case {
    const char* file;
    size_t cut;  // 0: whole
    size_t at;   // the first word changed (0: none), to word, and the count of them
    int32_t word;
    int count;
    int error;  // of the open
    const char* message;
    int numelem;  // of a copy that opens
  };
  const Case cases[] = {
      {"9zk6b5uuo.op2", 0, 6144, 0, 1, 1,
       "File damaged at byte 6144, in the head of the block after GEOM2 at byte 6144: a record "
       "length word that does not match its record",
       0},
      {"9zk6b5uuo.op2", 0, 6148, 1, 1, 1,
       "File damaged at byte 6144, in the head of the block after GEOM2 at byte 6144: records "
       "that are not the head of a block",
       0},
      {"static_elements.op2", 0, 15052, 0, 1, 1,
       "File damaged at byte 15052, in the head of the block after BGPDTS at byte 15052: a "
       "record length word that does not match its record",
       0},
      {"9zk6b5uuo.op2", 6528, 0, 0, 0, 0,
       "The file ends at byte 6528 after block EPT without its end-of-data mark: it may be cut "
       "short",
       36},
      {"time_thermal_elements.op2", 4148, 0, 0, 0, 0,
       "The file ends at byte 4148 after block DIT without its end-of-data mark: it may be cut "
       "short",
       -1},
      {"static_elements.op2", 0, 5704, 0, 4, 1,
       "File damaged before byte 5816 inside block GEOM2S: a record of elements with the key 0 "
       "0 0",
       0},
      {"hm14.op2", 0, 44640, 1307, 1, 0,
       "1 element definition(s) repeat an element id and are left out, the first element 1307 "
       "in block GEOM2S",
       3950},
      // A strain table's words per entry (IDENT word 9, at byte 27796) zeroed or one off:
      // its entries no longer fit its data record, and the table is named as passed over.
      {"static_elements.op2", 0, 27796, 0, 1, 0,
       "Table OSTR1C: the IDENT record at byte 27720 (subcase 1) gives 0 words per entry of "
       "element type 95, which no entry has: the table is passed over",
       -1},
      {"static_elements.op2", 0, 27796, 10, 1, 0,
       "Table OSTR1C: the IDENT record at byte 27720 (subcase 1) gives 10 words per entry of "
       "element type 95, and its data record ends inside an entry after 143 words: the table "
       "is passed over",
       -1},
      {"static_elements.op2", 0, 27796, 12, 1, 0,
       "Table OSTR1C: the IDENT record at byte 27720 (subcase 1) gives 12 words per entry of "
       "element type 95, and its data record ends inside an entry after 143 words: the table "
       "is passed over",
       -1},
      // 143 words are 71 entries of 2 and one word over.
      {"static_elements.op2", 0, 27796, 2, 1, 0,
       "Table OSTR1C: the IDENT record at byte 27720 (subcase 1) gives 2 words per entry of "
       "element type 95, and its data record ends inside an entry after 143 words: the table "
       "is passed over",
       -1},
      // The strain-energy table's words per entry (IDENT word 9) zeroed or one off: read
      // so, an entry names no element of the model, or none is read at all.
      {"static_elements.op2", 0, 46768, 0, 1, 0,
       "Table ONRGY1: the IDENT record at byte 46692 (subcase 1) gives 0 words per entry, "
       "which no entry has: the table is passed over",
       -1},
      {"static_elements.op2", 0, 46768, 3, 1, 0,
       "Table ONRGY1: the IDENT record at byte 46692 (subcase 1) gives 3 words per entry, and "
       "entry 2 read so names element 106958098, which the model does not hold: the table is "
       "passed over",
       -1},
      {"static_elements.op2", 0, 46768, 5, 1, 0,
       "Table ONRGY1: the IDENT record at byte 46692 (subcase 1) gives 5 words per entry, and "
       "entry 2 read so names element 105571764, which the model does not hold: the table is "
       "passed over",
       -1},
      // An approach code no analysis has, in a grid table and in an element table.
      {"static_elements.op2", 0, 20780, 2147483647, 1, 0,
       "Table OUGV1: the IDENT record at byte 20740 gives approach code 214748364, which no "
       "analysis has: its results are passed over",
       -1},
      {"static_elements.op2", 0, 16260, 2147483647, 1, 0,
       "Table OQG1: the IDENT record at byte 16220 gives approach code 214748364, which no "
       "analysis has: its results are passed over",
       -1},
      {"static_elements.op2", 0, 71832, 2147483647, 1, 0,
       "Table OES1X1: the IDENT record at byte 71792 gives approach code 214748364, which no "
       "analysis has: its results are passed over",
       -1},
      // A grid table's words per entry (IDENT word 9) zeroed or one off, which read its
      // values as 0 or out of step.
      {"static_elements.op2", 0, 16296, 0, 1, 0,
       "Table OQG1: the IDENT record at byte 16220 gives 0 words per entry, which no entry "
       "has: its results are passed over",
       -1},
      {"static_elements.op2", 0, 16296, 7, 1, 0,
       "Table OQG1: the IDENT record at byte 16220 gives 7 words per entry, where the entries "
       "of its grids have 8: its results are passed over",
       -1},
      {"hm14.op2", 0, 317312, 9, 1, 0,
       "Table OUGV1: the IDENT record at byte 317236 gives 9 words per entry, and its data "
       "record ends inside an entry after 7816 words: its results are passed over",
       3951},
      // Entries of 9 words fit its 936 words whole: the second, read out of step, names
      // grid 0.
      {"9zk6b5uuo.op2", 0, 7192, 9, 1, 0,
       "Table OUGV1: the IDENT record at byte 7116 gives 9 words per entry, and entry 2 read so "
       "names grid 0, which no grid has: its results are passed over",
       36},
      // Element tables whose entries are read from their first alone: words per entry of a
      // length the element type's entries do not have, or that the data record does not
      // hold whole (a record of many physical records too), and thermal ones.
      {"static_elements.op2", 0, 67540, 8, 1, 0,
       "Table OEF1X: the IDENT record at byte 67464 (subcase 1) gives 8 words per entry of "
       "element type 74, whose entries have 9: the table is passed over",
       -1},
      {"static_elements.op2", 0, 57688, 1, 1, 0,
       "Table OEF1X: the IDENT record at byte 57612 (subcase 1) gives 1 words per entry of "
       "element type 22, whose entries have 2: the table is passed over",
       -1},
      {"static_elements.op2", 0, 78096, 152, 1, 0,
       "Table OES1X1: the IDENT record at byte 78020 (subcase 1) gives 152 words per entry of "
       "element type 68, and its data record ends inside an entry after 302 words: the table "
       "is passed over",
       -1},
      {"hm14.op2", 0, 349492, 110, 1, 0,
       "Table OES1X: the IDENT record at byte 349416 (subcase 1) gives 110 words per entry of "
       "element type 39, and its data record ends inside an entry after 430659 words: the "
       "table is passed over",
       3951},
      {"time_thermal_elements.op2", 0, 23228, 0, 1, 0,
       "Table OEF1X: the IDENT record at byte 23152 (subcase 1, time 0) gives 0 words per "
       "entry of element type 67, which no entry has: the table is passed over",
       -1},
      {"time_thermal_elements.op2", 0, 23228, 11, 1, 0,
       "Table OEF1X: the IDENT record at byte 23152 (subcase 1, time 0) gives 11 words per "
       "entry of element type 67, and its data record ends inside an entry after 10 words: the "
       "table is passed over",
       -1},
      // An element type one off or zeroed: the first entry names an element of another
      // card.
      {"hm14.op2", 0, 349464, 0, 1, 0,
       "Table OES1X: the IDENT record at byte 349416 (subcase 1) gives element type 0, and its "
       "first entry names element 1161, a CTETRA, which is not of that type: the table is "
       "passed over",
       3951},
      {"9zk6b5uuo.op2", 0, 148580, 40, 1, 0,
       "Table OES1: the IDENT record at byte 148532 (subcase 4) gives element type 40, and its "
       "first entry names element 1, a CTETRA, which is not of that type: the table is passed "
       "over",
       36},
      // Types the shape check does not know, one off a type of the element's card (a quad
      // shell's corner forces, a bar's stresses), and a table of plies of type 0.
      {"static_elements.op2", 0, 62624, 143, 1, 0,
       "Table OEF1X: the IDENT record at byte 62576 (subcase 1) gives element type 143, and "
       "its first entry names element 6, a CQUAD4, which is not of that type: the table is "
       "passed over",
       -1},
      {"static_elements.op2", 0, 62624, 145, 1, 0,
       "Table OEF1X: the IDENT record at byte 62576 (subcase 1) gives element type 145, and "
       "its first entry names element 6, a CQUAD4, which is not of that type: the table is "
       "passed over",
       -1},
      {"static_elements.op2", 0, 71840, 35, 1, 0,
       "Table OES1X1: the IDENT record at byte 71792 (subcase 1) gives element type 35, and "
       "its first entry names element 13, a CBAR, which is not of that type: the table is "
       "passed over",
       -1},
      {"static_elements.op2", 0, 23048, 0, 1, 0,
       "Table OES1C: the IDENT record at byte 23000 (subcase 1) gives element type 0, which no "
       "element has: the table is passed over",
       -1},
      // The element type of a heat flux part (a solid's, a boundary surface's, in the first
      // and a later step) and of a nonlinear stress part (a quadrilateral's in the first and
      // a later load step, a triangle's) zeroed or one off: these tables were passed over
      // the check, and the damaged parts' values lost without a word.
      {"time_thermal_elements.op2", 0, 23200, 0, 1, 0,
       "Table OEF1X: the IDENT record at byte 23152 (subcase 1, time 0) gives element type 0, "
       "and its first entry names element 1, a CHEXA, which is not of that type: the table is "
       "passed over",
       -1},
      {"time_thermal_elements.op2", 0, 23200, 66, 1, 0,
       "Table OEF1X: the IDENT record at byte 23152 (subcase 1, time 0) gives element type 66, "
       "and its first entry names element 1, a CHEXA, which is not of that type: the table is "
       "passed over",
       -1},
      {"time_thermal_elements.op2", 0, 22312, 106, 1, 0,
       "Table OEF1X: the IDENT record at byte 22264 (subcase 1, time 0) gives element type "
       "106, and its first entry names element 10, a CHBDYE, which is not of that type: the "
       "table is passed over",
       -1},
      {"time_thermal_elements.op2", 0, 35304, 0, 1, 0,
       "Table OEF1X: the IDENT record at byte 35256 (subcase 1, time 140) gives element type "
       "0, and its first entry names element 10, a CHBDYE, which is not of that type: the "
       "table is passed over",
       -1},
      {"sbuckl2a.op2", 0, 41656, 91, 1, 0,
       "Table OESNLXR: the IDENT record at byte 41608 (subcase 1, load factor 1) gives element "
       "type 91, and its first entry names element 11, a CQUAD4, which is not of that type: "
       "the table is passed over",
       -1},
      {"sbuckl2a.op2", 0, 47640, 0, 1, 0,
       "Table OESNLXR: the IDENT record at byte 47592 (subcase 2, load factor 1.4) gives "
       "element type 0, and its first entry names element 11, a CQUAD4, which is not of that "
       "type: the table is passed over",
       -1},
      {"sbuckl2a.op2", 0, 49836, 87, 1, 0,
       "Table OESNLXR: the IDENT record at byte 49788 (subcase 2, load factor 1.4) gives "
       "element type 87, and its first entry names element 10, a CTRIA3, which is not of that "
       "type: the table is passed over",
       -1},
      // A table of plies under the type of elements without plies (a beam's, a plain
      // shell's, a rod's).
      {"static_elements.op2", 0, 23048, 94, 1, 0,
       "Table OES1C: the IDENT record at byte 23000 (subcase 1) gives element type 94, whose "
       "elements have no plies: the table is passed over",
       -1},
      {"static_elements.op2", 0, 23048, 33, 1, 0,
       "Table OES1C: the IDENT record at byte 23000 (subcase 1) gives element type 33, whose "
       "elements have no plies: the table is passed over",
       -1},
      {"static_elements.op2", 0, 23048, 1, 1, 0,
       "Table OES1C: the IDENT record at byte 23000 (subcase 1) gives element type 1, whose "
       "elements have no plies: the table is passed over",
       -1},
      // An element type changed to the other code of the same element (a linear
      // tetrahedron's in a nonlinear table, in the first and a later load step, and the
      // reverse), to a type of the same entry layout (a rod's three words of force for a
      // damper's; another composite shell's plies, in the first and a later mode, of
      // stresses and strains), to a type of another element kind, or to no type: read in
      // that layout, or dropped, without a word.
      {"../../suites/nastran/models/elements/loadstep_elements.op2", 0, 75144, 39, 1, 0,
       "Table OESNLXR: the IDENT record at byte 75096 (subcase 1, load factor 0.25) gives "
       "element type 39, which a table of nonlinear results does not give: the table is "
       "passed over",
       -1},
      {"../../suites/nastran/models/elements/loadstep_elements.op2", 0, 85220, 39, 1, 0,
       "Table OESNLXR: the IDENT record at byte 85172 (subcase 1, load factor 0.5) gives "
       "element type 39, which a table of nonlinear results does not give: the table is "
       "passed over",
       -1},
      {"../../suites/nastran/models/elements/loadstep_elements.op2", 0, 75144, 999, 1, 0,
       "Table OESNLXR: the IDENT record at byte 75096 (subcase 1, load factor 0.25) gives "
       "element type 999, and its first entry names element 4, a CTETRA, which is not of that "
       "type: the table is passed over",
       -1},
      {"static_elements.op2", 0, 83856, 85, 1, 0,
       "Table OES1X1: the IDENT record at byte 83808 (subcase 1) gives element type 85, a "
       "nonlinear element's, in a table of linear results: the table is passed over",
       -1},
      {"static_elements.op2", 0, 83856, 67, 1, 0,
       "Table OES1X1: the IDENT record at byte 83808 (subcase 1) gives element type 67, and its "
       "first entry names element 4, a CTETRA, which is not of that type: the table is passed "
       "over",
       -1},
      {"static_elements.op2", 0, 70900, 1, 1, 0,
       "Table OEF1X: the IDENT record at byte 70852 (subcase 1) gives element type 1, and its "
       "first entry names element 50, a CVISC, which is not of that type: the table is passed "
       "over",
       -1},
      {"static_elements.op2", 0, 70900, 999, 1, 0,
       "Table OEF1X: the IDENT record at byte 70852 (subcase 1) gives element type 999, and its "
       "first entry names element 50, a CVISC, which is not of that type: the table is passed "
       "over",
       -1},
      {"static_elements.op2", 0, 23048, 96, 1, 0,
       "Table OES1C: the IDENT record at byte 23000 (subcase 1) gives element type 96, and its "
       "first entry names element 16, a CQUAD4, which is not of that type: the table is passed "
       "over",
       -1},
      {"static_elements.op2", 0, 23048, 97, 1, 0,
       "Table OES1C: the IDENT record at byte 23000 (subcase 1) gives element type 97, and its "
       "first entry names element 16, a CQUAD4, which is not of that type: the table is passed "
       "over",
       -1},
      {"static_elements.op2", 0, 23048, 999, 1, 0,
       "Table OES1C: the IDENT record at byte 23000 (subcase 1) gives element type 999, which no "
       "element has: the table is passed over",
       -1},
      {"static_elements.op2", 0, 27768, 97, 1, 0,
       "Table OSTR1C: the IDENT record at byte 27720 (subcase 1) gives element type 97, and its "
       "first entry names element 16, a CQUAD4, which is not of that type: the table is passed "
       "over",
       -1},
      // a composite shell's type one off (232 the CQUADR's, 233 the CTRIAR's) in a later
      // mode, in a strain table, in a later load step
      {"../../suites/nastran/models/elements/modes_elements.op2", 0, 40476, 231, 1, 0,
       "Table OES1C: the IDENT record at byte 40428 (subcase 1, mode 3) gives element type 231, "
       "and its first entry names element 24, a CQUADR, which is not of that type: the table "
       "is passed over",
       -1},
      {"../../suites/nastran/models/elements/modes_elements.op2", 0, 47556, 234, 1, 0,
       "Table OSTR1C: the IDENT record at byte 47508 (subcase 1, mode 1) gives element type "
       "234, and its first entry names element 25, a CTRIAR, which is not of that type: the "
       "table is passed over",
       -1},
      {"../../suites/nastran/models/elements/loadstep_elements.op2", 0, 207304, 234, 1, 0,
       "Table OES1C: the IDENT record at byte 207256 (subcase 2, load factor 1.25) gives "
       "element type 234, and its first entry names element 25, a CTRIAR, which is not of that "
       "type: the table is passed over",
       -1},
      {"../../suites/nastran/models/elements/modes_elements.op2", 0, 34708, 96, 1, 0,
       "Table OES1C: the IDENT record at byte 34660 (subcase 1, mode 2) gives element type 96, "
       "and its first entry names element 16, a CQUAD4, which is not of that type: the table "
       "is passed over",
       -1},

      // A record key of the equivalence table, a block the reader passes over, zeroed: the
      // blocks after it (every result) were lost without a word.
      {"static_elements.op2", 0, 15220, 0, 1, 1,
       "File damaged at byte 15220 inside block EQEXINS: a key of 0 where a logical record "
       "starts with the key 1",
       0},
      // Before any block has a name the block is placed by where it starts.
      {"static_elements.op2", 0, 160, 8, 1, 1,
       "File damaged at byte 160, in the head of the block at byte 132: a record length word "
       "that does not match its record",
       0},
      // Cut inside the label records, or between blocks before the model.
      {"static_elements.op2", 100, 0, 0, 0, 1,
       "File ends early at byte 100 inside the label records at its start", 0},
      {"static_elements.op2", 132, 0, 0, 0, 1,
       "No nodes or elements defined; the file ends at byte 132 after its label records, before "
       "any block",
       0},
      {"static_elements.op2", 3100, 0, 0, 0, 1,
       "No nodes or elements defined; the file ends at byte 3100 after block CASECC without its "
       "end-of-data mark",
       0},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.file << " " << c.cut << " " << c.at);
    const std::string whole = NASLibRealDir() + "/" + c.file;
    if (!std::filesystem::exists(whole)) GTEST_SKIP() << "real OUTPUT2 files not present";
    std::string bytes = TempDir::Read(whole);
    if (c.cut) bytes.resize(c.cut);
    for (int k = 0; k < c.count; ++k) std::memcpy(&bytes[c.at + 4 * size_t(k)], &c.word, 4);
    ErrorRecorder rec;
    NASLibOpened o = NASLibOpenFile(dir.Write("damaged.op2", bytes));
    if (c.error) {
      EXPECT_NE(o.error, 0);
      EXPECT_EQ(rec.Last().message, c.message);
    } else {
      EXPECT_EQ(o.error, 0);
      // Among the warnings (a file without its end-of-data mark says so last).
      const std::vector<Report>& all = rec.All();
      EXPECT_NE(std::find(all.begin(), all.end(), Report{"vdm_NASLib_OpenOUTPUT2", 0, c.message}),
                all.end())
          << rec.Last();
      int n = 0;
      vdm_NASLibGetNumEntities(o.lib, 4, &n);
      if (c.numelem > 0) EXPECT_EQ(n, c.numelem);
    }
    if (o.lib->frame.open) vdm_NASLibClose(o.lib);
    vdm_NASLibError(o.lib);
    vdm_NASLibEnd(o.lib);
  }
}

// The fixture in every word size and byte order, with and without a label:
// the names seen, the failure at the gate, and the pass of a caller's
// connectivity with its stages.
TEST(NASLibScan, WordSizesByteOrdersLabelsAndTheGate)
{
  struct Variant {
    int ws;
    bool swap;
    bool labelled;
    bool wide; /* block names of 8-byte files eight characters a word */
  };
  const Variant variants[] = {{4, false, true, false},  {4, true, true, false},
                              {8, false, true, false},  {8, true, true, false},
                              {4, false, false, false}, {8, true, false, false},
                              {8, false, true, true},   {8, true, true, true}};
  const std::vector<std::string> names = {"OUGV1", "GEOM1S", "UNKNOWN", "EPT", "OES1X"};
  for (const Variant& v : variants) {
    SCOPED_TRACE(testing::Message()
                 << v.ws << (v.swap ? " swapped" : "") << (v.labelled ? "" : " label-less")
                 << (v.wide ? " wide" : ""));
    TempDir dir;
    const std::string path =
        dir.Write("f.op2", NASLibFixture(v.ws, v.swap, v.labelled, v.wide).Bytes());
    {
      ErrorRecorder rec;
      NASLibOpened o = NASLibOpenFile(path);
      EXPECT_EQ(o.seen.names, names);
      EXPECT_EQ(rec.Last(), (Report{"vdm_NASLib_OpenOUTPUT2", 8, "No nodes or elements defined"}));
      EXPECT_EQ(o.lib->word64, v.ws == 8);
      EXPECT_EQ(o.lib->swap, v.swap ? 1 : 0);
      EXPECT_EQ(NASLibGPropText(o.lib, 4), v.labelled ? "NX2019.2" : "");
      EXPECT_EQ(o.lib->flavour, v.labelled ? 7 : 2);
      vdm_NASLibEnd(o.lib);
    }
    vis_Connect* c = NASLibLineModel();
    {
      ErrorRecorder rec;
      NASLibOpened o = NASLibOpenFile(path, c);
      EXPECT_EQ(o.error, 0);
      EXPECT_EQ(rec.Count(), 0u);
      // One pass: the model is there from the start.
      EXPECT_EQ(o.seen.names, names);
      EXPECT_EQ(o.seen.stages, (std::vector<int>{1, 2, 3, 3, 3, 3}));
      int n = 0;
      vdm_NASLibGetNumEntities(o.lib, 1, &n);
      EXPECT_EQ(n, 2);
      vdm_NASLibGetNumEntities(o.lib, 4, &n);
      EXPECT_EQ(n, 1);
      vis_Connect* got = nullptr;
      vdm_NASLibGetConnect(o.lib, &got);
      EXPECT_EQ(got, c);
      vdm_NASLibClose(o.lib);
      vdm_NASLibEnd(o.lib);
    }
    vis_ConnectEnd(c);
  }
}

// An interrupt from the progress function stops the scan quietly and
// leaves the library open; a file of only its header fails at the gate.
TEST(NASLibScan, InterruptAndAHeaderOnlyFile)
{
  TempDir dir;
  Op2Image img(4, false);
  img.Label("NX10.1  ");
  img.Block("OUGV1   ", {{1}});
  img.Block("PVT0    ", {{1}});
  img.EndOfData();
  const std::string path = dir.Write("p.op2", img.Bytes());
  {
    ErrorRecorder rec;
    NASLibOpened o = NASLibOpenFile(path, nullptr, 1);
    EXPECT_EQ(o.error, 0);
    EXPECT_EQ(rec.Count(), 0u);
    EXPECT_EQ(o.seen.names, (std::vector<std::string>{"OUGV1"}));
    EXPECT_EQ(o.lib->frame.open, 10);
    vdm_NASLibEnd(o.lib);
  }
  // A header of only the label and the end of data fails at the gate.
  Op2Image empty(4, false);
  empty.Label("NX10.1  ");
  empty.EndOfData();
  ErrorRecorder rec;
  NASLibOpened o = NASLibOpenFile(dir.Write("e.op2", empty.Bytes()));
  EXPECT_TRUE(o.seen.names.empty());
  EXPECT_EQ(rec.Last(), (Report{"vdm_NASLib_OpenOUTPUT2", 8, "No nodes or elements defined"}));
  vdm_NASLibEnd(o.lib);
}

// The refusals of the library functions with their names, codes and
// messages, and the state they leave.
TEST(NASLibFunctions, RefusalsAndWhatTheyLeave)
{
  TempDir dir;
  const std::string good = dir.Write("g.op2", NASLibFixture(4, false).Bytes());
  const std::string bad = dir.Write("b.op2", std::string("\x05\0\0\0garbage!", 12));
  const std::string longname(1100, 'x');
  struct Case {
    const char* what;
    bool open; /* the good file is open first */
    std::function<void(vdm_NASLib*)> call;
    Report expected;
  };
  const std::vector<Case> cases = {
      {"domain 1",
       false,
       [](vdm_NASLib* l) { vdm_NASLibOpen(l, 1, "x.op2", 10); },
       {"vdm_NASLibOpen", 8, "Multiple domains not supported"}},
      {"type 5",
       false,
       [&](vdm_NASLib* l) { vdm_NASLibOpen(l, 0, good.c_str(), 5); },
       {"vdm_NASLibOpen", 2, "type= 5"}},
      {"type 34",
       false,
       [&](vdm_NASLib* l) { vdm_NASLibOpen(l, 0, good.c_str(), 34); },
       {"vdm_NASLibOpen", 8,
        "NASTRAN HDF5 files are not read by this build (QOZ_LIBAPI_HDF5 support not compiled): "
        "open the run's OUTPUT2 (.op2) or XDB (.xdb) results, filename= " +
            good}},
      {"type 33 writing",
       false,
       [&](vdm_NASLib* l) {
         vdm_NASLibSetStatus(l, 3);
         vdm_NASLibOpen(l, 0, good.c_str(), 33);
       },
       {"vdm_NASLibOpen", 8, "XDB not supported for writing"}},
      {"missing file",
       false,
       [&](vdm_NASLib* l) { vdm_NASLibOpen(l, 0, "/nonexistent/a.op2", 10); },
       {"vdm_NASLibOpen", 6, "filename= /nonexistent/a.op2"}},
      {"not OUTPUT2",
       false,
       [&](vdm_NASLib* l) { vdm_NASLibOpen(l, 0, bad.c_str(), 10); },
       {"vdm_NASLibOpen", 12, "filename= " + bad}},
      {"long path",
       false,
       [&](vdm_NASLib* l) { vdm_NASLibOpen(l, 0, longname.c_str(), 10); },
       {"vdm_NASLibOpen", 6, "filename= " + longname}},
      {"close closed",
       false,
       [](vdm_NASLib* l) { vdm_NASLibClose(l); },
       {"vdm_NASLibClose", 8, "Library not open"}},
      {"append closed",
       false,
       [&](vdm_NASLib* l) { vdm_NASLibAppend(l, good.c_str(), 10); },
       {"vdm_NASLibAppend", 8, "Library not open"}},
      {"open twice",
       true,
       [&](vdm_NASLib* l) { vdm_NASLibOpen(l, 0, good.c_str(), 10); },
       {"vdm_NASLibOpen", 8, "Library already open"}},
      {"status open",
       true,
       [](vdm_NASLib* l) { vdm_NASLibSetStatus(l, 2); },
       {"vdm_NASLibSetStatus", 8, "status= 2"}},
      {"connect open",
       true,
       [](vdm_NASLib* l) { vdm_NASLibSetConnect(l, nullptr); },
       {"vdm_NASLibSetConnect", 8, "Connect previously set"}},
      {"read index",
       true,
       [](vdm_NASLib* l) {
         int v = 0;
         vdm_NASLibReadDataset(l, 9999, &v);
       },
       {"vdm_NASLibReadDataset", 1, "idst= 9999"}},
      {"read cols index",
       true,
       [](vdm_NASLib* l) {
         int v = 0;
         int64_t pos[1] = {5};
         vdm_NASLibReadDatasetCols(l, -1, 0, nullptr, &v, pos);
       },
       {"vdm_NASLibReadDatasetCols", 1, "idst= -1"}},
      {"lib dataset index",
       true,
       [](vdm_NASLib* l) { vdm_NASLibLibDataset(l, 1, 9999); },
       {"vdm_NASLibLibDataset", 1, "idst= 9999"}},
      {"lib dataset of data",
       true,
       [](vdm_NASLib* l) { vdm_NASLibLibDataset(l, 1, 0); },
       {"vdm_NASLibLibDataset", 8, "Dataset is not library"}},
      {"lib dataset oper",
       true,
       [](vdm_NASLib* l) { vdm_NASLibLibDataset(l, 7, 0); },
       {"vdm_NASLibLibDataset", 2, "oper= 7"}},
      {"entity type",
       true,
       [](vdm_NASLib* l) {
         int n;
         vdm_NASLibGetNumEntities(l, 2, &n);
       },
       {"vdm_NASLibGetNumEntities", 2, "entitytype= 2"}},
      {"integer type",
       true,
       [](vdm_NASLib* l) {
         int n;
         vdm_NASLibGetInteger(l, 2, &n);
       },
       {"vdm_NASLibGetInteger", 2, "type= 2"}},
      {"string type",
       true,
       [](vdm_NASLib* l) {
         char t[VDM_LIBFRAME_TEXT];
         vdm_NASLibGetString(l, 1, t);
       },
       {"vdm_NASLibGetString", 2, "type= 1"}},
      {"mode",
       false,
       [](vdm_NASLib* l) { vdm_NASLibSetMode(l, 3, 1); },
       {"vdm_NASLibSetMode", 2, "mode= 3"}},
      {"function type",
       false,
       [](vdm_NASLib* l) { vdm_NASLibSetFunction(l, 1, nullptr, nullptr); },
       {"vdm_NASLibSetFunction", 2, "functype= 1"}},
  };
  vis_Connect* c = NASLibLineModel();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    vdm_NASLib* lib = vdm_NASLibBegin();
    if (k.open) {
      vdm_NASLibSetConnect(lib, c);
      vdm_NASLibOpen(lib, 0, good.c_str(), 10);
      ASSERT_EQ(vdm_NASLibError(lib), 0);
    }
    ErrorRecorder rec;
    k.call(lib);
    EXPECT_EQ(rec.Last(), k.expected);
    EXPECT_EQ(rec.Count(), 1u);
    EXPECT_EQ(vdm_NASLibError(lib), k.expected.code);
    EXPECT_EQ(vdm_NASLibError(lib), 0);
    // A refused call leaves an open library open, a closed one closed.
    EXPECT_EQ(lib->frame.open, k.open ? 10 : 0);
    if (k.open) {
      vis_Connect* got = nullptr;
      vdm_NASLibGetConnect(lib, &got);
      EXPECT_EQ(got, c);
      vdm_NASLibClose(lib);
    }
    vdm_NASLibEnd(lib);
  }
  vis_ConnectEnd(c);
}

// Domains, the library-dataset moves on a library without children, the
// mode 2 hand-over of the mesh the library built, and the binding.
TEST(NASLibFunctions, DomainsMovesAndTheBinding)
{
  TempDir dir;
  const std::string good = dir.Write("g.op2", NASLibFixture(4, false).Bytes());
  vis_Connect* c = NASLibLineModel();
  for (int d : {0, -1, -3}) {
    vdm_NASLib* lib = vdm_NASLibBegin();
    vdm_NASLibSetConnect(lib, c);
    vdm_NASLibOpen(lib, d, good.c_str(), 10);
    EXPECT_EQ(lib->domain, d == -3 ? 2 : 0);
    ErrorRecorder rec;
    vdm_NASLibLibDataset(lib, 2, 0);
    vdm_NASLibLibDataset(lib, 3, 0);
    EXPECT_EQ(rec.Count(), 0u);
    vdm_NASLibEnd(lib);  // ends an open library
  }
  vis_ConnectEnd(c);

  // The mesh that a scan would build stays with the caller under mode 2.
  vdm_NASLib* lib = vdm_NASLibBegin();
  vdm_NASLibSetMode(lib, 2, 1);
  {
    ErrorRecorder gate;
    vdm_NASLibOpen(lib, 0, good.c_str(), 10);
    EXPECT_EQ(gate.Last().code, 8);
  }
  vis_Connect* own = nullptr;
  vdm_NASLibGetConnect(lib, &own);
  ASSERT_NE(own, nullptr);
  vdm_NASLibClose(lib);
  int n = -1;
  vis_ConnectNumber(own, SYS_NODE, &n);
  EXPECT_EQ(n, 0);
  vis_ConnectEnd(own);
  vdm_NASLibEnd(lib);

  // Through the operation table and the library manager's append road.
  vdm_DataFun* df = vdm_DataFunBegin();
  lib = vdm_NASLibBegin();
  vdm_NASLibDataFun(lib, df);
  c = NASLibLineModel();
  vdm_DataFunSetConnect(df, c);
  vdm_DataFunOpen(df, 0, good.c_str(), 10);
  EXPECT_EQ(vdm_DataFunError(df), 0);
  vdm_NASLibAppend(lib, good.c_str(), 10);
  EXPECT_EQ(vdm_DataFunError(df), 0);
  int stage = 0;
  vdm_DataFunGetInteger(df, 1, &stage);
  EXPECT_EQ(stage, 3);
  vdm_DataFunClose(df);
  ErrorRecorder rec;
  vdm_DataFunClose(df);
  EXPECT_EQ(rec.Last(), (Report{"vdm_NASLibClose", 8, "Library not open"}));
  vdm_NASLibEnd(lib);
  vdm_DataFunEnd(df);
  vis_ConnectEnd(c);
}

// Superelement children: their library datasets and ids by the id rule,
// the moves into and out of them, the error over the children, and their
// end with the parent's Close (each once).
TEST(NASLibFunctions, SuperelementChildren)
{
  TempDir dir;
  struct Case {
    bool labelled; /* NX with version 2019: the file's ids */
    const char* names[2];
  };
  const Case cases[] = {{true, {"SEMESH.L:5", "SEMESH.L:9"}},
                        {false, {"SEMESH.L:1", "SEMESH.L:2"}}};
  vis_Connect* c = NASLibLineModel();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.labelled);
    const std::string path = dir.Write("s.op2", NASLibFixture(4, false, k.labelled).Bytes());
    NASLibOpened o = NASLibOpenFile(path, c);
    ASSERT_EQ(o.error, 0);
    vdm_NASLib* lib = o.lib;
    vdm_NASLib* first = vdm_NASLibAddSuperElement(lib, 100, 5);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(lib->frame.current, &first->frame);
    vdm_NASLib* second = vdm_NASLibAddSuperElement(lib, 200, 9);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->seidmade, k.labelled ? 0 : 1);
    EXPECT_EQ(second->startpos, 200);
    EXPECT_EQ(second->io, lib->io);
    vdm_NASLibLibDataset(lib, 3, 0);
    int n = 0;
    vdm_NASLibGetNumDatasets(lib, &n);
    ASSERT_EQ(lib->numchild, 2);
    EXPECT_EQ(lib->childidx[1], n - 1);
    const int child1 = lib->childidx[1];
    for (int i = 0; i < 2; ++i) {
      char name[256];
      int64_t lrec = -1;
      int nrow = -1, ncol = -1, type = -1;
      vdm_NASLibInqDataset(lib, lib->childidx[i], name, &lrec, &nrow, &ncol, &type);
      EXPECT_STREQ(name, k.names[i]);
      EXPECT_EQ(type, 0);
    }
    ErrorRecorder rec;
    int v = 0;
    vdm_NASLibReadDataset(lib, child1, &v);
    EXPECT_EQ(rec.Last(), (Report{"vdm_NASLibReadDataset", 8,
                                  "idst= " + std::to_string(child1) + " is a library dataset"}));
    EXPECT_EQ(vdm_NASLibError(lib), 8);
    // Into the second child: its counts and directory answer.
    vdm_NASLibLibDataset(lib, 1, child1);
    vdm_NASLibGetNumEntities(lib, 1, &n);
    EXPECT_EQ(n, 0);
    vdm_NASLibGetNumDatasets(lib, &n);
    EXPECT_EQ(n, 0);
    vdm_NASLibLibDataset(lib, 2, 0);
    vdm_NASLibGetNumEntities(lib, 1, &n);
    EXPECT_EQ(n, 2);
    // The first non-zero error of the children, then none.
    second->frame.ierr = 6;
    first->frame.ierr = 0;
    EXPECT_EQ(vdm_NASLibError(lib), 6);
    EXPECT_EQ(vdm_NASLibError(lib), 0);
    EXPECT_EQ(rec.Count(), 1u);
    vdm_NASLibClose(lib);
    EXPECT_EQ(lib->numchild, 0);
    vdm_NASLibEnd(lib);
  }
  vis_ConnectEnd(c);
}

// A caller's connectivity is the model the directory declares: the
// parameter datasets answer from the scan, and the library manager loads
// the mesh and the global properties back.
TEST(NASLibRead, ModelDatasetsOfACallersConnectivity)
{
  TempDir dir;
  const std::string path = dir.Write("m.op2", NASLibFixture(4, true).Bytes());
  vis_Connect* c = NASLibLineModel();
  NASLibOpened o = NASLibOpenFile(path, c);
  ASSERT_EQ(o.error, 0);
  vdm_Library* library = nullptr;
  vdm_NASLibGetLibrary(o.lib, &library);
  auto find = [&](const char* name) {
    int idx = -1, num = 0;
    vdm_LibrarySearchDataset(library, name, 1, &idx, &num);
    return num == 1 ? idx : -1;
  };
  const int ints = find("PARAMETER.INT.T"), text = find("PARAMETER.HOL.T");
  ASSERT_GE(ints, 0);
  ASSERT_GE(text, 0);
  std::vector<int> params(200, -1);
  vdm_NASLibReadDataset(o.lib, ints, params.data());
  EXPECT_EQ(vdm_NASLibError(o.lib), 0);
  std::vector<int> want(200, 0);
  want[0] = 2;
  want[1] = 1;
  want[2] = 3;
  want[3] = 6;
  want[13] = 10;
  EXPECT_EQ(params, want);
  std::string hol(800, 'x');
  vdm_NASLibReadDataset(o.lib, text, &hol[0]);
  const std::string tape = "NASTRAN FORT TAPE ID CODE - ";
  EXPECT_EQ(hol.substr(0, 28), tape);
  EXPECT_EQ(hol.substr(28, 52), std::string(52, '\0'));
  EXPECT_EQ(hol.substr(80, 16), std::string("Nastran") + std::string(9, '\0'));
  EXPECT_EQ(hol.substr(96, 6), "2019.2");
  EXPECT_EQ(hol.substr(128, 9), "07/04/24" + std::string(1, '\0'));
  EXPECT_EQ(hol.substr(144), std::string(656, '\0'));

  vdm_DataFun* df = vdm_DataFunBegin();
  vdm_NASLibDataFun(o.lib, df);
  vdm_LMan* lman = vdm_LManBegin();
  vdm_LManSetObject(lman, 6003, df);
  vis_Model* model = vis_ModelBegin();
  vdm_LManLoadModel(lman, model);
  EXPECT_EQ(vdm_LManError(lman), 0);
  void* obj = nullptr;
  vis_ModelGetObject(model, 2080, &obj);
  ASSERT_NE(obj, nullptr);
  int n = 0;
  vis_ConnectNumber(static_cast<vis_Connect*>(obj), SYS_NODE, &n);
  EXPECT_EQ(n, 2);
  obj = nullptr;
  vis_ModelGetObject(model, 2674, &obj);
  EXPECT_NE(obj, nullptr);
  vdm_LManEnd(lman);
  vis_ModelDelete(model);
  vis_ModelEnd(model);
  vdm_DataFunEnd(df);
  vdm_NASLibEnd(o.lib);
  vis_ConnectEnd(c);
}

// Every prefix of the fixtures opens without a crash, with and without a
// caller's connectivity: the open fails or the scan stops cleanly, and the
// library closes.
TEST(NASLibScan, TruncatedCopies)
{
  TempDir dir{TempDir::InMemory{}};
  vis_Connect* c = NASLibLineModel();
  for (int ws : {4, 8}) {
    const Op2Image image = NASLibFixture(ws, ws == 8);
    const std::string& bytes = image.Bytes();
    const std::string path = dir.File("t.op2");
    for (size_t len : image.CutLengths()) {
      SCOPED_TRACE(len);
      dir.Write("t.op2", bytes.substr(0, len));
      ErrorRecorder rec;
      for (vis_Connect* model : {static_cast<vis_Connect*>(nullptr), c}) {
        NASLibOpened o = NASLibOpenFile(path, model);
        if (o.lib->frame.open) {
          vdm_NASLibClose(o.lib);
        } else {
          EXPECT_NE(o.error, 0);
        }
        vdm_NASLibEnd(o.lib);
      }
    }
  }
  vis_ConnectEnd(c);
}

}  // namespace
