// Result states: state files in both forms and byte orders, damaged files,
// and deep copies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "KitModelFixture.h"
#include "KitTestSupport.h"
#include "StateTestSupport.h"
#include "TempDir.h"
#include "vis/vis_ElemDat.h"
#include "vis/vis_State.h"

namespace {

using kittest::ErrorRecorder;
using kittest::KitModel;
using kittest::Report;
using kittest::TempDir;

// Takes the value count from vis_StateDataNum and sizes the buffer by it before reading, so one
// helper serves scalars, vectors, tensors, element-node rows and sections alike. An entity with a
// count of 0 gives an empty vector and no read is made.
std::vector<double> StateFileValues(vis_State* st, int id)
{
  int ndat = 0, npts = 0, nsec = 0;
  vis_StateDataNum(st, id, &ndat, &npts, &nsec);
  std::vector<double> v(static_cast<size_t>(ndat));
  if (ndat > 0) vis_StateDatadv(st, 1, &id, v.data());
  return v;
}

// The states the file tests write: node vectors, element tensors and
// element-node scalars, in single or double precision.
void FillStateFileCase(vis_State* st, KitModel& model, int which, int pre)
{
  vis_StatePre(st, pre);
  vis_StateSetObject(st, 2070, model.gridfun);
  // Cases 0 and 1 store a fixed number of values per entity (3 and 6). The last case stores one
  // value per element node, so its record length varies by element and the file needs a point
  // count in each record.
  if (which == 0) {
    vis_StateDef(st, 18, 1, 0, 1);
    for (int id = 1; id <= 18; ++id) {
      const double v[3] = {id * 0.5, -id * 1e-3, id * 12345.678};
      vis_StateSetDatadv(st, id, v);
    }
  } else if (which == 1) {
    vis_StateDef(st, 4, 4, 0, 2);
    for (int id = 1; id <= 4; ++id) {
      const double v[6] = {1.0 * id, 2, 3, -4.25, 5e-7, 6e7};
      vis_StateSetDatadv(st, id, v);
    }
  } else {
    vis_StateDef(st, 4, 4, 1, 0);
    // Differs on purpose from the parent kind 4: the round trip expects 1 back here and the parent
    // kind for the other cases, so a reader that fell back to the parent kind would be noticed.
    vis_StateSetSystemType(st, 1);
    for (int id = 1; id <= 4; ++id) {
      // Eight values suit the 8-node elements 1 and 2; elements 3 and 4 have four nodes and need
      // just the first four.
      const double v[8] = {1.5 * id, 2, 3, 4, 5, 6, 7, 8};
      vis_StateSetDatadv(st, id, v);
    }
  }
}

// The state st, the mesh model and the temporary directory dir come from the base fixture; this
// class gives the suite its name.
class StateFile : public kittest::StateOnModel {};

TEST_F(StateFile, TextLayoutOfANodeVectorState)
{
  vis_StateDef(st, 2, 1, 0, 1);
  const double a[3] = {1, 2, 3}, b[3] = {4, 5, 6};
  vis_StateSetDatadv(st, 1, a);
  vis_StateSetDatadv(st, 2, b);
  vis_StateWrite(st, nullptr, -1, dir.File("t").c_str());
  EXPECT_EQ(TempDir::Read(dir.File("t")),
            "1 2090 444\n2 1 0 1 1 0 0 0\n1 1.000000e+00 2.000000e+00 3.000000e+00\n"
            "2 4.000000e+00 5.000000e+00 6.000000e+00\n");
  vis_StateWrite(st, nullptr, -2, dir.File("b").c_str());
  // Three ints, then eight ints, then two records of one int id and three 8-byte values: 12 + 32 +
  // 2 * 28 = 100 bytes. SwappedStateFile walks the same layout.
  EXPECT_EQ(std::filesystem::file_size(dir.File("b")), 12u + 32u + 2u * (4u + 24u));
  // Unsized states write no file at all.
  vis_StateDef(st, 2, 1, 0, 1);
  vis_StateWrite(st, nullptr, -1, dir.File("none").c_str());
  EXPECT_FALSE(std::filesystem::exists(dir.File("none")));
}

// Runs 3 cases by 2 precisions by 2 file forms, 12 round trips in all. Each one writes st, reads
// the file into a new state, compares definition and values, then writes that state again and
// compares the two files.
TEST_F(StateFile, WriteReadWriteIsByteIdentical)
{
  // When set, this must name an existing directory, as copy_file doesn't create one. The precision
  // 4 runs then leave six files there, from state0_text to state2_binary.
  const char* seeds = std::getenv("PX_STATE_FILE_SEEDS");
  for (int which = 0; which < 3; ++which)
    for (int pre : {2, 4})
      for (int type : {-1, -2}) {
        SCOPED_TRACE(testing::Message() << which << " " << pre << " " << type);
        FillStateFileCase(st, model, which, pre);
        const std::string first = dir.File("first"), second = dir.File("second");
        // Both names are reused by every combination, so a write that produced nothing would
        // otherwise be judged by the files of the previous one.
        std::filesystem::remove(first);
        std::filesystem::remove(second);
        vis_StateWrite(st, nullptr, type, first.c_str());
        vis_State* back = vis_StateBegin();
        vis_StatePre(back, pre);
        vis_StateSetObject(back, 2070, model.gridfun);
        vis_StateRead(back, type == -1 ? -2 : -1, first.c_str());  // either form is recognised
        EXPECT_EQ(vis_StateError(back), 0);
        int n = 0, parent = 0, child = 0, type2 = 0, systype = 0;
        vis_StateGetDef(back, &n, &parent, &child, &type2);
        vis_StateGetSystemType(back, &systype);
        EXPECT_EQ(systype, which == 2 ? 1 : parent);
        // The text form keeps seven significant digits.
        for (int id = 1; id <= n; ++id) {
          const std::vector<double> a = StateFileValues(back, id), b = StateFileValues(st, id);
          ASSERT_EQ(a.size(), b.size());
          // Binary values must match exactly. In text, 12345.678 is written as 1.234568e+04, about
          // 0.002 off, while the relative tolerance allows about 0.012.
          for (size_t k = 0; k < a.size(); ++k)
            if (type == -2)
              EXPECT_EQ(a[k], b[k]);
            else
              EXPECT_NEAR(a[k], b[k], 1e-6 * std::fabs(b[k]));
        }
        vis_StateWrite(back, nullptr, type, second.c_str());
        // Holds for text too: the digits are lost in the first write, so reading them and writing
        // them again has to give the same digits.
        EXPECT_EQ(TempDir::Read(first), TempDir::Read(second));
        vis_StateEnd(back);
        if (seeds && pre == 4)
          std::filesystem::copy_file(first,
                                     std::string(seeds) + "/state" + std::to_string(which) +
                                         (type == -1 ? "_text" : "_binary"),
                                     std::filesystem::copy_options::overwrite_existing);
      }
}

// The bytes of a binary state file with every int and double reversed.
std::string SwappedStateFile(const std::string& bytes, bool rows, int nument, int ncomp,
                             const std::vector<int>& counts)
{
  std::string out = bytes;
  size_t at = 0;
  // Reverses the n bytes at the cursor and moves past them, so the calls below must follow the
  // order of the fields in the file exactly.
  auto flip = [&](size_t n) {
    std::reverse(out.begin() + long(at), out.begin() + long(at + n));
    at += n;
  };
  // The 3 + 8 ints of the two header parts, 44 bytes.
  for (int i = 0; i < 11; ++i) flip(4);
  for (int id = 1; id <= nument; ++id) {
    flip(4);
    int n = 1;
    // Files with rows carry a point count after the id. The count is taken from the caller, not
    // decoded from the bytes, so counts needs one entry per entity. For counts 8, 8, 4, 4 and one
    // component the walk covers 44 + 72 + 72 + 40 + 40 = 268 bytes.
    if (rows) {
      flip(4);
      n = counts[size_t(id - 1)];
    }
    for (int k = 0; k < n * ncomp; ++k) flip(8);
  }
  return out;
}

TEST_F(StateFile, OtherByteOrderReadsTheSame)
{
  // Case 0 has records without a point count and case 2 has records with one, so both record
  // layouts are read in the foreign byte order.
  for (int which : {0, 2}) {
    FillStateFileCase(st, model, which, 4);
    vis_StateWrite(st, nullptr, -2, dir.File("native").c_str());
    const std::string native = TempDir::Read(dir.File("native"));
    const std::string swapped = which == 0 ? SwappedStateFile(native, false, 18, 3, {})
                                           : SwappedStateFile(native, true, 4, 1, {8, 8, 4, 4});
    // Guards the test itself: were the two files equal, reading the second would prove nothing
    // about byte order.
    ASSERT_NE(native, swapped);
    dir.Write("swapped", swapped);
    vis_State* back = vis_StateBegin();
    vis_StatePre(back, 4);
    vis_StateSetObject(back, 2070, model.gridfun);
    vis_StateRead(back, -2, dir.File("swapped").c_str());
    EXPECT_EQ(vis_StateError(back), 0);
    int n = 0, parent = 0, child = 0, type = 0;
    vis_StateGetDef(back, &n, &parent, &child, &type);
    for (int id = 1; id <= n; ++id) EXPECT_EQ(StateFileValues(back, id), StateFileValues(st, id));
    vis_StateEnd(back);
  }
}

TEST_F(StateFile, DamagedFilesFailCleanly)
{
  // Catches the library's error reports, so the checks below can compare function name, code and
  // text as well as the code kept by the state.
  ErrorRecorder rec;
  for (int type : {-1, -2}) {
    FillStateFileCase(st, model, 2, 2);
    vis_StateWrite(st, nullptr, type, dir.File("whole").c_str());
    const std::string whole = TempDir::Read(dir.File("whole"));
    // Every truncation: a format error, never a crash; at most whole records
    // are stored.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
      // A text file cut inside its last number still reads a number.
      if (type == -1 && cut > whole.rfind(' ') + 1) break;
      // The cuts run from the empty file upwards. Binary files are cut at every length. For text
      // the last cut tried ends just after the last space: in "4 1.5" a cut of 2 leaves "4 " and
      // is tested, while a cut of 3 leaves "4 1", which reads as a number, and ends the loop.
      const std::string path = dir.Write("cut", whole.substr(0, cut));
      vis_State* back = vis_StateBegin();
      vis_StateSetObject(back, 2070, model.gridfun);
      // Cleared for each cut, so that the report compared below must come from this read and not
      // from an earlier cut.
      rec.Clear();
      vis_StateRead(back, type, path.c_str());
      EXPECT_EQ(vis_StateError(back), 12) << cut;
      EXPECT_EQ(rec.Last(), (Report{"vis_StateRead", 12, "pathname= " + path})) << cut;
      vis_StateEnd(back);
    }
  }
  // A record whose point count is not the element's: refused with the
  // records before it stored.
  std::string text = "1 2090 444\n4 4 1 0 4 0 0 0\n1 8\n 1\n 2\n 3\n 4\n 5\n 6\n 7\n 8\n2 9\n";
  // Element 2 has 8 nodes but its record announces 9 and does hold 9 values. The records for
  // elements 3 and 4 are well formed, so the point count is the one thing wrong with the text.
  for (int k = 0; k < 9; ++k) text += " 1\n";
  text += "3 4\n 1\n 1\n 1\n 1\n4 4\n 1\n 1\n 1\n 1\n";
  vis_StateSetObject(st, 2070, model.gridfun);
  vis_StateRead(st, -1, dir.Write("rows", text).c_str());
  EXPECT_EQ(vis_StateError(st), 12);
  EXPECT_EQ(StateFileValues(st, 1), (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8}));
  const int two = 2;
  int stat = -1;
  // Element 2 is left flagged as without data: nothing of the refused record counts as stored.
  vis_StateDataStat(st, 1, &two, &stat);
  EXPECT_EQ(stat, 0);
  // Not a state file, a header beyond the file, unreadable numbers (states
  // without a mesh from here on).
  vis_StateSetObject(st, 2070, nullptr);
  // The first two texts each change one number of the opening "1 2090". The third announces 900000
  // entities but holds one record, the fourth has a letter where a value belongs, and the last has
  // no numbers at all.
  const char* bad[] = {"2 2090 444\n1 1 0 0 1 0 0 0\n1 1\n", "1 2091 444\n1 1 0 0 1 0 0 0\n1 1\n",
                       "1 2090 444\n900000 1 0 0 1 0 0 0\n1 1\n",
                       "1 2090 444\n2 1 0 0 1 0 0 0\n1 x\n2 1\n", "hello"};
  for (const char* b : bad) {
    vis_StateRead(st, -1, dir.Write("bad", b).c_str());
    EXPECT_EQ(vis_StateError(st), 12) << b;
  }
  vis_StateRead(st, -1, dir.File("missing").c_str());
  EXPECT_EQ(rec.Last(), (Report{"vis_StateRead", 6, "pathname= " + dir.File("missing")}));
  // The file is missing here as well, yet the report is about the type: the type is checked before
  // the file is opened.
  vis_StateRead(st, -3, dir.File("missing").c_str());
  EXPECT_EQ(rec.Last(), (Report{"vis_StateRead", 2, "type= -3"}));
  vis_StateWrite(st, nullptr, 7, dir.File("x").c_str());
  EXPECT_EQ(rec.Last(), (Report{"vis_StateWrite", 2, "type= 7"}));
  // The universal-file writer reports a file it cannot open, and the state keeps its code.
  vis_StateWrite(st, nullptr, 14, dir.File("none/unv").c_str());
  // The report carries the name of the inner writer, not vis_StateWrite, and its text has the
  // system's reason after the path.
  EXPECT_EQ(rec.Last(), (Report{"vis_SDRCLwtWriteState", 6,
                                "path= " + dir.File("none/unv") + ": No such file or directory"}));
  EXPECT_EQ(vis_StateError(st), 6);
  EXPECT_FALSE(std::filesystem::exists(dir.File("none/unv")));
  vis_ElemDat* ed = vis_ElemDatBegin();
  // The element data object refuses an unsupported type in the same way and keeps its own error
  // code, apart from the state's.
  vis_ElemDatWrite(ed, nullptr, 13, dir.File("unv").c_str());
  EXPECT_EQ(rec.Last(), (Report{"vis_ElemDatWrite", 2, "type= 13"}));
  EXPECT_EQ(vis_ElemDatError(ed), 2);
  vis_ElemDatEnd(ed);
  vis_StateError(st);
  // A file written before the system type was kept.
  vis_StateRead(st, -1, dir.Write("old", "1 2090 300\n2 4 0 0 1 0 0 0\n1 5\n2 6\n").c_str());
  int systype = 0;
  vis_StateGetSystemType(st, &systype);
  // The header gives parent kind 4, and that is what comes back as system type, the same default
  // the round trip expects of states that set none.
  EXPECT_EQ(systype, 4);
  EXPECT_EQ(StateFileValues(st, 2), std::vector<double>{6});
}

TEST_F(StateFile, CorpusSeedsRead)
{
  const std::string corpus = std::string(PX_SOURCE_DIR) + "/tests/fuzz/corpus/fuzz_state_file";
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(corpus)) {
    vis_State* back = vis_StateBegin();
    vis_StateSetObject(back, 2070, model.gridfun);
    // Type -1 is passed for each file whatever its form, which works because the reader recognises
    // the form itself.
    vis_StateRead(back, -1, e.path().c_str());
    EXPECT_EQ(vis_StateError(back), 0) << e.path();
    vis_StateEnd(back);
    ++files;
  }
  // Six is what one seed run of the round trip writes, three cases in two forms. The bound also
  // keeps an empty directory from passing.
  EXPECT_GE(files, 6);
}

TEST_F(StateFile, CopiesAreDeep)
{
  // A complex layered element-node state with a derived quantity selected.
  vis_StateSetObject(st, 2070, model.gridfun);
  vis_StateSetSection(st, 0);
  vis_StateDef(st, 4, 4, 1, 1);
  vis_StateSetDataSect(st, 1, 2);
  vis_StateSetDataLayPos(st, 1, 2);
  vis_StateSetComplexMode(st, 5);
  for (int id = 1; id <= 4; ++id) {
    // Sized for element 1, the largest: 2 sections, 3 components, 8 nodes and 2 numbers per
    // complex value make 96. The other elements need fewer and get the same buffer.
    std::vector<double> v(size_t(2 * 3 * 8 * 2));
    for (size_t i = 0; i < v.size(); ++i) v[i] = double(id) * 100 + double(i);
    vis_StateSetDatadv(st, id, v.data());
  }
  // The mode and the derived quantity are changed after the values are stored and affect reading.
  // The comparison after the copy therefore also covers these settings, not just the stored
  // numbers.
  vis_StateSetComplexMode(st, 1);
  vis_StateSetDerive(st, 329);
  vis_StateSetParami(st, 16, 20);
  vis_State* copy = vis_StateBegin();
  vis_StateCopy(copy, st);
  for (int id = 1; id <= 4; ++id) EXPECT_EQ(StateFileValues(copy, id), StateFileValues(st, id));
  int codes[2], numbers[2];
  vis_StateDataLayers(copy, 1, codes, numbers);
  EXPECT_EQ(codes[1], 8);
  // The copy owns its values.
  vis_StateDef(st, 1, 1, 0, 0);
  // Redefining st dropped its storage, and the copy still reports all its values. In mode 1 a
  // complex value counts once, hence 48 rather than the 96 numbers stored.
  EXPECT_EQ(StateFileValues(copy, 1).size(), 2u * 3u * 8u);
  // Onto itself: nothing changes.
  const std::vector<double> before = StateFileValues(copy, 2);
  // A copy that emptied its target before reading the source would lose everything here.
  vis_StateCopy(copy, copy);
  EXPECT_EQ(StateFileValues(copy, 2), before);
  // A face state through its element data.
  vis_StateDef(st, 4, 3, 0, 0);
  const int f[2] = {1, 6};
  vis_StateSetDataEnt(st, 2, 2, f);
  const double v[2] = {7, 8};
  vis_StateSetDatadv(st, 2, v);
  // The target still holds the layered element-node values, so this also shows that a copy
  // replaces an older layout of another entity kind.
  vis_StateCopy(copy, st);
  EXPECT_EQ(StateFileValues(copy, 2), (std::vector<double>{7, 8}));
  vis_StateEnd(copy);
}

}  // namespace
