/*
 * Opens ANSYS result files, real ones and ones generated from a small model, and checks what comes
 * back: counts, node ids, coordinates, element shapes, dataset names, error codes and message
 * texts. Generated bytes go from AnsRst through AnsLibWrite into a temporary directory;
 * AnsLibDriven then opens the path through a vdm_DataFun table, and its accessors query the table
 * or the library's own fields. The refusal cases call the device functions directly, so that the
 * function named in the report can be compared too. Nodes and elements are numbered from 1,
 * datasets from 0. A pending error code is read once and is then gone, so the order of the error
 * checks matters.
 */
#include "vdm/vdm_ANSLib.h"

#include "AnsRstFixture.h"
#include "FileBytes.h"
#include "KitTestSupport.h"
#include "TempDir.h"
#include "vdm/vdm_DataFun.h"
#include "vis/vis_Connect.h"
#include "vis/vis_GProp.h"
#include "vis/vis_IdTran.h"
#include "vsy/vsy_HashTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using kittest::AnsRst;
using kittest::AnsRstModel;
using kittest::ErrorRecorder;
using kittest::Report;
using kittest::TempDir;

// The result ends in a slash, so callers append a bare file name. PX_REAL_DATA replaces only the
// root; the ansys_rst folder below it is fixed.
std::string AnsLibRealDir()
{
  const char* env = std::getenv("PX_REAL_DATA");
  return std::string(env ? env : "/work/shared/data/real") + "/ansys_rst/";
}

// A library driven through its operation table, as the access layer does.
struct AnsLibDriven {
  // Both handles are made by the member initialisers, so they exist before the constructor body
  // connects the table to the library.
  vdm_ANSLib* lib = vdm_ANSLibBegin();
  vdm_DataFun* df = vdm_DataFunBegin();
  AnsLibDriven() { vdm_ANSLibDataFun(lib, df); }
  // Tears down in dependency order: the close goes through the table and needs the library alive,
  // so the table is ended before the library it points to.
  ~AnsLibDriven()
  {
    // The close is skipped when no file is open, because closing a closed library is itself
    // reported as an error with code 8, as the refusal cases below show.
    if (lib->frame.open) vdm_DataFunClose(df);
    vdm_DataFunError(df);
    vdm_DataFunEnd(df);
    vdm_ANSLibEnd(lib);
  }
  // Returns the pending code of the open and clears it, 0 meaning no error. An open stopped by an
  // abort also returns 0, so a zero alone does not prove that a model was loaded.
  int Open(const std::string& path)
  {
    vdm_DataFunOpen(df, 0, path.c_str(), VDM_ANSLIB_FILETYPE);
    return vdm_DataFunError(df);
  }
  int Count(int type)
  {
    // Starts at -1 because a refused query leaves its output untouched; a caller that sees -1
    // knows that no count was given, which a 0 could not tell.
    int n = -1;
    vdm_DataFunGetNumEntities(df, type, &n);
    return n;
  }
  // Trailing blanks are cut so that a blank-padded text of the file compares equal to a plain
  // literal. Leading blanks stay.
  std::string GProp(int type)
  {
    char text[256] = "";
    vis_GPropValueString(lib->gprop, type, text);
    std::string t(text);
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
  }
  std::set<std::string> DatasetNames()
  {
    std::set<std::string> names;
    int n = 0;
    vdm_DataFunGetNumDatasets(df, &n);
    // Dataset indices run from 0 to n - 1, unlike node and element numbers, which start at 1.
    for (int i = 0; i < n; ++i) {
      char name[256] = "";
      int64_t lrec = 0;
      int nrow = 0, ncol = 0, type = 0;
      vdm_DataFunInqDataset(df, i, name, &lrec, &nrow, &ncol, &type);
      names.insert(name);
    }
    return names;
  }
  // Shape, order and node count of each element, counted.
  std::map<std::string, int> Kinds()
  {
    // The key is shape, maxi and node count with blanks between, and the value is the number of
    // elements that share them. Forty elements of shape 7 with maxi 3 and 20 nodes give the single
    // entry "7 3 20" with value 40. The other two order numbers are read but take no part in the
    // key.
    std::map<std::string, int> kinds;
    vis_Connect* c = nullptr;
    vdm_DataFunGetConnect(df, &c);
    const int ne = Count(SYS_ELEM);
    for (int e = 1; e <= ne; ++e) {
      int shape = 0, maxi = 0, maxj = 0, maxk = 0, num = 0;
      // Must hold the nodes of the largest element met; the files used here go up to 20.
      int nodes[64];
      vis_ConnectTopology(c, e, &shape, &maxi, &maxj, &maxk);
      vis_ConnectElemNode(c, e, &num, nodes);
      ++kinds[std::to_string(shape) + " " + std::to_string(maxi) + " " + std::to_string(num)];
    }
    return kinds;
  }
  int ElemAssoc(int type, int e)
  {
    vis_Connect* c = nullptr;
    vdm_DataFunGetConnect(df, &c);
    // The -1 lets a caller tell an association that was not delivered from a stored 0.
    int v = -1;
    vis_ConnectElemAssoc(c, type, 1, &e, &v);
    return v;
  }
  // Turns a position in the model, counted from 1, into the node number the file gives it. It
  // reads the library's own id table and not the operation table.
  int NodeId(int n)
  {
    int id = -1;
    vis_IdTranGetId(lib->nodeids, n, &id);
    return id;
  }
  // Returns the three coordinates as doubles, so that tests can compare them exactly with the
  // values a file was made from.
  std::vector<double> Coords(int n)
  {
    vis_Connect* c = nullptr;
    vdm_DataFunGetConnect(df, &c);
    double x[3] = {};
    vis_ConnectCoordsdv(c, 1, &n, x);
    return {x[0], x[1], x[2]};
  }
};

struct AnsRealFile {
  const char* name;
  const char* release;
  int nodes, elems, dof;
  const char* firstdof;
  std::map<std::string, int> kinds;
};

// The catalogue's counts and what the files hold: elements by kit shape,
// order and node count.
TEST(AnsLib, EveryRealFileOpensWithItsCatalogueCounts)
{
  const AnsRealFile files[] = {
      {"beam44.rst", "13.0", 17, 16, 6, "UX", {{"1 2 2", 16}}},
      {"file.rth", "20.2", 2720, 450, 1, "TEMP", {{"7 3 20", 450}}},
      {"hex_201.rst", "20.1", 321, 40, 3, "UX", {{"7 3 20", 40}}},
      {"shell63_beam4.rst", "19.1", 24, 64, 6, "UX", {{"1 2 2", 58}, {"3 2 4", 6}}},
      {"link1.rst", "15.0", 3, 2, 3, "UX", {{"1 2 2", 2}}},
  };
  for (const AnsRealFile& f : files) {
    SCOPED_TRACE(f.name);
    // Made before the library, so that it also hears reports from the open itself.
    ErrorRecorder rec;
    AnsLibDriven d;
    // A fatal assertion leaves the whole test, so one file that does not open also ends the checks
    // of the files after it.
    ASSERT_EQ(d.Open(AnsLibRealDir() + f.name), 0);
    // Whole files open without a word.
    EXPECT_EQ(rec.Count(), 0u) << rec.Last().message;
    EXPECT_EQ(d.Count(SYS_NODE), f.nodes);
    EXPECT_EQ(d.Count(SYS_ELEM), f.elems);
    // Skips one leading blank, since the release text is four characters wide and a one-digit
    // release such as " 8.1" is padded in front.
    EXPECT_EQ(std::string(d.lib->vertext).substr(d.lib->vertext[0] == ' ' ? 1 : 0), f.release);
    EXPECT_EQ(d.lib->numdof, f.dof);
    EXPECT_EQ(std::string(d.lib->dofname[0]), f.firstdof);
    EXPECT_EQ(d.GProp(5), "ANSYS");
    EXPECT_EQ(d.Kinds(), f.kinds);
    // Node ids are distinct and every element id is set.
    std::set<int> ids;
    // Two nodes with the same id, or two left at the -1 of NodeId, would make the set smaller than
    // the node count.
    for (int n = 1; n <= f.nodes; ++n) ids.insert(d.NodeId(n));
    EXPECT_EQ(int(ids.size()), f.nodes);
    for (int e = 1; e <= f.elems; ++e) EXPECT_GT(d.ElemAssoc(VIS_USERID, e), 0);
    const std::set<std::string> names = d.DatasetNames();
    for (const char* want : {"X.N", "NID.N", "EID.E", "MID.E", "ELEM.NODE.EL", "GLOB.T", "CSYS.T"})
      EXPECT_TRUE(names.count(want)) << want;
    int stage = 0;
    vdm_DataFunGetInteger(d.df, 1, &stage);
    EXPECT_EQ(stage, 3);
  }
  AnsLibDriven link;
  ASSERT_EQ(link.Open(AnsLibRealDir() + "link1.rst"), 0);
  EXPECT_EQ(link.Coords(1), (std::vector<double>{25, 0, 0}));
  EXPECT_EQ(link.Coords(2), (std::vector<double>{0, 18, 0}));
  EXPECT_EQ(link.ElemAssoc(16, 1), 180);  // the file holds LINK180 elements
  AnsLibDriven shell;
  ASSERT_EQ(shell.Open(AnsLibRealDir() + "shell63_beam4.rst"), 0);
  std::map<int, int> routines;
  // Counts the elements of each routine number. The 58 of routine 4 and 6 of routine 63 match the
  // 58 lines and 6 faces this file's kinds list above.
  for (int e = 1; e <= 64; ++e) ++routines[shell.ElemAssoc(16, e)];
  EXPECT_EQ(routines, (std::map<int, int>{{4, 58}, {63, 6}}));
}

// The expected release is a plain integer, ten times the number in the text: "14.5" becomes 145.
// It is kept apart from the model because the two can differ: the file that claims 9.0 with a
// 20-word geometry header is read as 80.
struct AnsFixtureCase {
  const char* what;
  AnsRstModel model;
  int release; /* as read, after the geometry header's rule */
};

std::string AnsLibWrite(const TempDir& dir, const std::string& name, const std::string& bytes)
{
  const std::string path = dir.File(name);
  // The stream is a temporary that ends with this statement, so the bytes are flushed and the file
  // is closed before the path is handed to the reader.
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

// Every layout switch of the file, both byte orders and framings, and the
// encodings of 20.1: the same model comes back.
TEST(AnsLib, FixtureFilesOfEveryLayoutGiveTheSameModel)
{
  // The arguments are positional: word form, byte order, release, 20-word geometry, encoding,
  // coordinate systems. The row "20.1 encoded" passes true, false, "20.1", false, true, true,
  // which is word form, little-endian, no old geometry header, encoded and with systems.
  auto model = [](bool word, bool big, const char* rel, bool geo20 = false, bool enc = false,
                  bool cs = false) {
    AnsRstModel m;
    m.wordForm = word;
    m.bigEndian = big;
    m.release = rel;
    m.geo20 = geo20;
    m.encoded = enc;
    m.csys = cs;
    return m;
  };
  const AnsFixtureCase cases[] = {
      {"5.4 element number in word 3", model(true, false, " 5.4"), 54},
      {"5.5 byte form big-endian", model(false, true, " 5.5", false, false, true), 55},
      {"8.0 with 20-word geometry", model(true, false, " 8.0"), 80},
      {"9.0 claiming pairs, 20-word geometry", model(true, false, " 9.0", true), 80},
      {"8.6 pairs and node records", model(true, true, " 8.6", false, false, true), 86},
      {"13.0 byte form", model(false, false, "13.0"), 130},
      {"14.5 80-word headers", model(true, false, "14.5", false, false, true), 145},
      {"17.0 big-endian", model(true, true, "17.0"), 170},
      {"18.2", model(false, true, "18.2"), 182},
      {"20.1 plain", model(true, false, "20.1"), 201},
      {"20.1 encoded", model(true, false, "20.1", false, true, true), 201},
      {"20.1 encoded big-endian", model(true, true, "20.1", false, true), 201},
  };
  for (const AnsFixtureCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const AnsRst file(c.model);
    AnsLibDriven d;
    ASSERT_EQ(d.Open(AnsLibWrite(dir, "m.rst", file.Bytes())), 0);
    EXPECT_EQ(d.lib->release, c.release);
    EXPECT_EQ(d.Count(SYS_NODE), 12);
    EXPECT_EQ(d.Count(SYS_ELEM), 2);
    EXPECT_EQ(d.GProp(3), "fixture title");
    EXPECT_EQ(d.GProp(7), "123456");
    EXPECT_EQ(d.GProp(8), "20261229");
    // Joins the first and third names, so one comparison shows that the list is filled past its
    // first entry and in order.
    EXPECT_EQ(std::string(d.lib->dofname[0]) + d.lib->dofname[2], "UXUZ");
    for (int n = 1; n <= 12; ++n) {
      // The fixture numbers its nodes from 101, so position 1 has id 101 and position 12 has id
      // 112. A reader that returned positions in place of ids would fail here.
      EXPECT_EQ(d.NodeId(n), 100 + n);
      EXPECT_EQ(d.Coords(n), (std::vector<double>{AnsRst::X(n), AnsRst::Y(n), AnsRst::Z(n)}));
    }
    EXPECT_EQ(d.Kinds(), (std::map<std::string, int>{{"7 2 8", 2}}));
    vis_Connect* conn = nullptr;
    vdm_DataFunGetConnect(d.df, &conn);
    for (int e = 1; e <= 2; ++e) {
      int num = 0, nodes[32];
      vis_ConnectElemNode(conn, e, &num, nodes);
      std::vector<int> ids;
      // The connectivity holds positions, while ElementNodes gives file numbers. Adding 100
      // converts between them, as position n has id 100 + n in this fixture.
      for (int k = 0; k < num; ++k) ids.push_back(100 + nodes[k]);
      EXPECT_EQ(ids, AnsRst::ElementNodes(e - 1));
      EXPECT_EQ(d.ElemAssoc(VIS_USERID, e), e == 1 ? 7 : 9);
      EXPECT_EQ(d.ElemAssoc(1, e), 3);
      EXPECT_EQ(d.ElemAssoc(16, e), 185);
    }
    // One node has a rotation.
    ASSERT_NE(d.lib->noderot, nullptr);
    void* cs = nullptr;
    // The key depends on the model: 11 when the fixture carries coordinate systems of its own,
    // otherwise 2, one of the two systems the reader makes itself when a file has none.
    vsy_HashTableLookup(d.lib->csys, c.model.csys ? 11 : 2, &cs);
    EXPECT_NE(cs, nullptr);
  }
}

// A file continued in a piece: records that run past the end of the named
// file continue in "m.rst02".
TEST(AnsLib, SplitFilesReadAcrossTheirPieces)
{
  for (const char* rel : {"20.1", " 8.1"}) {
    SCOPED_TRACE(rel);
    TempDir dir;
    AnsRstModel m;
    m.release = rel;
    // Only the release that starts with the digit 2 is encoded; " 8.1" starts with a blank and
    // stays plain.
    m.encoded = rel[0] == '2';
    const std::string bytes = AnsRst(m).Bytes();
    // Half of the file in whole words, rounded up, so that no word is torn between the pieces. A
    // file of 1001 words gives (1001 + 1) / 2 = 501 words, a cut at byte 2004.
    const size_t half = (bytes.size() / 4 + 1) / 2 * 4;
    const std::string path = AnsLibWrite(dir, "m.rst", bytes.substr(0, half));
    AnsLibWrite(dir, "m.rst02", bytes.substr(half));
    AnsLibDriven d;
    ASSERT_EQ(d.Open(path), 0);
    EXPECT_EQ(d.Count(SYS_ELEM), 2);
    for (int n = 1; n <= 12; ++n)
      EXPECT_EQ(d.Coords(n), (std::vector<double>{AnsRst::X(n), AnsRst::Y(n), AnsRst::Z(n)}));
  }
}

// The action gets a fresh library and the path of a readable file, and must end with the wanted
// report as the last one recorded. Steps before it, such as a first open, have to succeed
// silently, because the pending code is compared as well.
struct AnsFailureCase {
  const char* what;
  std::function<void(AnsLibDriven&, const std::string& good)> act;
  Report want;
};

// The device functions' refusals, each with its code, text and function.
TEST(AnsLib, DeviceFunctionsRefuseWithTheirCodesAndTexts)
{
  TempDir dir;
  const std::string good = AnsLibWrite(dir, "m.rst", AnsRst(AnsRstModel{}).Bytes());
  // Has the same bytes as the readable file, so only its suffix can be the reason for the refusal.
  // The next file is the reverse, a right suffix over 600 bytes that are no result file.
  const std::string db = AnsLibWrite(dir, "m.db", AnsRst(AnsRstModel{}).Bytes());
  const std::string notrst = AnsLibWrite(dir, "bad.rst", std::string(600, 'x'));
  const std::string missing = dir.File("none.rth");
  const std::string longpath(1028, 'p');
  const AnsFailureCase cases[] = {
      {"second domain",
       [](AnsLibDriven& d, const std::string& g) { vdm_ANSLibOpen(d.lib, 1, g.c_str(), 16); },
       {"vdm_ANSLibOpen", 8, "Multiple domains not supported"}},
      {"open twice",
       [](AnsLibDriven& d, const std::string& g) {
         d.Open(g);
         vdm_ANSLibOpen(d.lib, 0, g.c_str(), 16);
       },
       {"vdm_ANSLibOpen", 8, "Library already open"}},
      {"another suffix",
       [&](AnsLibDriven& d, const std::string&) { vdm_ANSLibOpen(d.lib, 0, db.c_str(), 16); },
       {"vdm_ANSLibOpen", 6, "File suffix"}},
      // Matrix files are the solver's binary form too, and hold no model.
      {"an assembled-matrix file",
       [&](AnsLibDriven& d, const std::string&) {
         vdm_ANSLibOpen(d.lib, 0, AnsLibWrite(dir, "sparse.full", "x").c_str(), 16);
       },
       {"vdm_ANSLibOpen", 6,
        "An ANSYS matrix file (.full: assembled matrices), which holds no model to show"}},
      {"an element-matrix file",
       [&](AnsLibDriven& d, const std::string&) {
         vdm_ANSLibOpen(d.lib, 0, AnsLibWrite(dir, "file.EMAT", "x").c_str(), 16);
       },
       {"vdm_ANSLibOpen", 6,
        "An ANSYS matrix file (.EMAT: element matrices), which holds no model to show"}},
      {"a name of two characters",
       [](AnsLibDriven& d, const std::string&) { vdm_ANSLibOpen(d.lib, 0, "st", 16); },
       {"vdm_ANSLibOpen", 6, "File suffix"}},
      {"missing file",
       [&](AnsLibDriven& d, const std::string&) { vdm_ANSLibOpen(d.lib, 0, missing.c_str(), 16); },
       {"vdm_ANSLibOpen", 6, "filename= " + missing}},
      {"not a result file",
       [&](AnsLibDriven& d, const std::string&) { vdm_ANSLibOpen(d.lib, 0, notrst.c_str(), 16); },
       {"vdm_ANSLibOpen", 12, "filename= " + notrst}},
      {"another type",
       [](AnsLibDriven& d, const std::string& g) { vdm_ANSLibOpen(d.lib, 0, g.c_str(), 17); },
       {"vdm_ANSLibOpen", 2, "type= 17"}},
      {"close while closed",
       [](AnsLibDriven& d, const std::string&) { vdm_ANSLibClose(d.lib); },
       {"vdm_ANSLibClose", 8, "Library not open"}},
      {"append while closed",
       [](AnsLibDriven& d, const std::string& g) { vdm_ANSLibAppend(d.lib, g.c_str(), 16); },
       {"vdm_ANSLibAppend", 8, "Library not open"}},
      {"dataset past the end",
       [](AnsLibDriven& d, const std::string& g) {
         d.Open(g);
         int n = 0;
         // The count is one past the last valid index, since datasets are numbered from 0. How
         // many there are is known only after the open, so the message in the table is a
         // placeholder which the loop below replaces.
         vdm_ANSLibGetNumDatasets(d.lib, &n);
         char buf[8];
         vdm_ANSLibReadDataset(d.lib, n, buf);
       },
       {"vdm_ANSLibReadDataset", 1, "idst= " + std::to_string(0)}},
      {"column read before the start",
       [](AnsLibDriven& d, const std::string& g) {
         d.Open(g);
         int64_t out = 0;
         // Too small for a real column; the index must be refused before any data is copied.
         char buf[8];
         vdm_ANSLibReadDatasetCols(d.lib, -1, 0, nullptr, buf, &out);
       },
       {"vdm_ANSLibReadDatasetCols", 1, "idst= -1"}},
      {"status while open",
       [](AnsLibDriven& d, const std::string& g) {
         d.Open(g);
         vdm_ANSLibSetStatus(d.lib, 2);
       },
       {"vdm_ANSLibSetStatus", 8, "status= 2"}},
      {"mode 3",
       [](AnsLibDriven& d, const std::string&) { vdm_ANSLibSetMode(d.lib, 3, 1); },
       {"vdm_ANSLibSetMode", 2, "mode= 3"}},
      {"functype 1",
       [](AnsLibDriven& d, const std::string&) {
         vdm_ANSLibSetFunction(d.lib, 1, nullptr, nullptr);
       },
       {"vdm_ANSLibSetFunction", 2, "functype= 1"}},
      {"search 2",
       [](AnsLibDriven& d, const std::string&) { vdm_ANSLibSetSearch(d.lib, 2); },
       {"vdm_ANSLibSetSearch", 2, "search= 2"}},
      {"search path of search 0",
       [](AnsLibDriven& d, const std::string&) { vdm_ANSLibSetSearchPath(d.lib, 0, "a.cdb"); },
       {"vdm_ANSLibSetSearchPath", 2, "search= 0"}},
      {"search path of 1028 bytes",
       [&](AnsLibDriven& d, const std::string&) {
         // A first path is accepted so that the refusal of the long one can be seen to leave the
         // stored path as it was.
         vdm_ANSLibSetSearchPath(d.lib, 1, "old.cdb");
         vdm_ANSLibSetSearchPath(d.lib, 1, longpath.c_str());
         EXPECT_STREQ(d.lib->searchpath, "old.cdb");
       },
       {"vdm_ANSLibSetSearchPath", 1, "path length= 1028"}},
      {"entity type 2",
       [](AnsLibDriven& d, const std::string&) {
         // Any value other than a plausible default serves: it must survive the refused query,
         // which shows that the output is not written on an error.
         int n = 5;
         vdm_ANSLibGetNumEntities(d.lib, 2, &n);
         EXPECT_EQ(n, 5);
       },
       {"vdm_ANSLibGetNumEntities", 2, "entitytype= 2"}},
      {"integer type 2",
       [](AnsLibDriven& d, const std::string&) {
         int n = 0;
         vdm_ANSLibGetInteger(d.lib, 2, &n);
       },
       {"vdm_ANSLibGetInteger", 2, "type= 2"}},
      {"string type 1",
       [](AnsLibDriven& d, const std::string&) {
         char t[VDM_LIBFRAME_TEXT];
         vdm_ANSLibGetString(d.lib, 1, t);
       },
       {"vdm_ANSLibGetString", 2, "type= 1"}},
  };
  for (const AnsFailureCase& c : cases) {
    SCOPED_TRACE(c.what);
    AnsLibDriven d;
    ErrorRecorder rec;
    c.act(d, good);
    // A copy, because the table is constant and one case still needs its message filled in.
    Report want = c.want;
    if (std::string(c.what) == "dataset past the end") {
      int n = 0;
      // The action left the library open, so the count asked here is the one it used as its index.
      vdm_ANSLibGetNumDatasets(d.lib, &n);
      want.message = "idst= " + std::to_string(n);
    }
    EXPECT_EQ(rec.Last(), want);
    EXPECT_EQ(vdm_ANSLibError(d.lib), want.code);
    // The first read returned the code and cleared it, so a second read must give 0.
    EXPECT_EQ(vdm_ANSLibError(d.lib), 0);
    // A refused open leaves the library closed, its file ended.
    if (want.name == "vdm_ANSLibOpen" && std::string(c.what) != "open twice") {
      EXPECT_EQ(d.lib->io, nullptr);
      EXPECT_EQ(d.lib->frame.open, 0);
    }
  }
}

// The open's edge cases: status other than 1, a capital suffix, an abort,
// a model without geometry, too many DOFs, a 40-word results header.
TEST(AnsLib, OpenEdgeCases)
{
  TempDir dir;
  AnsRstModel base;
  // The suffix is in capitals, so each successful open of this path also shows that letter case
  // does not matter.
  const std::string good = AnsLibWrite(dir, "m.RST", AnsRst(base).Bytes());
  {
    // Status 2 makes a new file to be written, beside the path until a model went into it
    // whole: nothing is read.
    AnsLibDriven d;
    // The status has to be set while the library is closed; once it is open the call is refused
    // with code 8.
    vdm_ANSLibSetStatus(d.lib, 2);
    const std::string fresh = good + "-new.rst";
    EXPECT_EQ(d.Open(fresh), 0);
    EXPECT_FALSE(std::filesystem::exists(fresh));
    EXPECT_EQ(d.Count(SYS_NODE), 0);
    EXPECT_EQ(d.Count(SYS_ELEM), 0);
    EXPECT_TRUE(d.DatasetNames().empty());
  }
  {
    // An abort before the open: the first check stops it, no code.
    AnsLibDriven d;
    std::vector<std::string> seen;
    vdm_ANSLibSetInterrupt(
        d.lib,
        [](void* lib, void* data) {
          char t[VDM_LIBFRAME_TEXT];
          vdm_ANSLibGetString(static_cast<vdm_ANSLib*>(lib), 2, t);
          static_cast<std::vector<std::string>*>(data)->push_back(t);
        },
        &seen);
    vdm_ANSLibAbort(d.lib);
    // An abort is not an error: the open returns 0, although no dataset was made.
    EXPECT_EQ(d.Open(good), 0);
    EXPECT_EQ(seen, (std::vector<std::string>{"recid NOD"}));
    EXPECT_TRUE(d.DatasetNames().empty());
    // The aborted open still counts as open, and a second open without this close would be
    // refused. The run after it passes through all the checks, which shows that the abort request
    // does not outlast the open it stopped.
    vdm_ANSLibClose(d.lib);
    seen.clear();
    EXPECT_EQ(d.Open(good), 0);
    EXPECT_EQ(seen, (std::vector<std::string>{"recid NOD", "recid ELM", "recid DSI", "recid GEO",
                                              "recid ETY", "recid REL", "recid CSY", "recid LOC",
                                              "recid EID", "recid EID", "recid EID"}));
    EXPECT_EQ(d.Count(SYS_ELEM), 2);
  }
  {
    // Two systems are made when the file has none.
    AnsLibDriven d;
    ASSERT_EQ(d.Open(good), 0);
    void *one = nullptr, *two = nullptr;
    vsy_HashTableLookup(d.lib->csys, 1, &one);
    vsy_HashTableLookup(d.lib->csys, 2, &two);
    EXPECT_TRUE(one && two);
    EXPECT_EQ(d.lib->word56, 0);
  }
  AnsRstModel many = base;
  many.ndof = 25;
  const std::string manyPath = AnsLibWrite(dir, "many.rst", AnsRst(many).Bytes());
  {
    AnsLibDriven d;
    ErrorRecorder rec;
    EXPECT_EQ(d.Open(manyPath), 12);
    EXPECT_EQ(rec.Last(), (Report{"vdm_ANSLib_OpenRST", 12,
                                  "Read results header: the count 25 of word 4 is out of range"}));
  }
  // An element record of 20.1 whose flag word no known form explains.
  AnsRstModel enc = base;
  enc.release = "20.1";
  enc.encoded = true;
  std::string encBytes = AnsRst(enc).Bytes();
  const int32_t masked = int32_t(0xc8000000u), unknown = int32_t(0xc4000000u);
  // Zero doubles as the mark for not found, and the search stops at the first match. A match at
  // the very start of the file would look like a failure, but the file header stands there.
  size_t at = 0;
  for (size_t w = 0; w < encBytes.size() / 4 && !at; ++w)
    if (std::memcmp(&encBytes[4 * w], &masked, 4) == 0) at = 4 * w;
  ASSERT_NE(at, 0u);
  std::memcpy(&encBytes[at], &unknown, 4);
  {
    AnsLibDriven d;
    ErrorRecorder rec;
    EXPECT_EQ(d.Open(AnsLibWrite(dir, "unknown.rst", encBytes)), 12);
    // Named with the byte of the element's record, whose flag word is the one changed.
    EXPECT_EQ(rec.Last(),
              (Report{"vdm_ANSLib_OpenRST", 12,
                      "Read element description: the record of element 1 of 2 (record EID) at "
                      "byte " +
                          std::to_string(at - 4) + " cannot be read"}));
  }
  // Results header word 15 cleared: no model.
  std::string bytes = AnsRst(base).Bytes();
  // Words of the file header, its three framing words, the two words that open the next record,
  // then the index in the results header: 100 + 3 + 2 + 15 = 120, which is byte 480. The message
  // is expected to name that byte.
  const size_t geoWord = 100 + 3 + 2 + 15;
  std::memset(&bytes[geoWord * 4], 0, 4);
  const std::string nogeo = AnsLibWrite(dir, "nogeo.rst", bytes);
  {
    AnsLibDriven d;
    ErrorRecorder rec;
    EXPECT_EQ(d.Open(nogeo), 8);
    EXPECT_EQ(rec.Last(),
              (Report{"vdm_ANSLib_OpenRST", 8,
                      "No nodes or elements defined; the results header places no geometry "
                      "(word 15 at byte " +
                          std::to_string(4 * geoWord) + " is 0)"}));
  }
}

// Every prefix of the fixtures and of the real files, cut at many lengths,
// opens or fails with a clear code and closes.
TEST(AnsLib, TruncatedCopiesFailCleanly)
{
  TempDir dir{TempDir::InMemory{}};
  std::vector<std::string> images;
  AnsRstModel enc;
  enc.release = "20.1";
  enc.encoded = true;
  enc.csys = true;
  AnsRstModel old;
  old.release = " 8.1";
  old.wordForm = false;
  old.bigEndian = true;
  // Components, real constants, sections, materials and shells with an
  // element system.
  AnsRstModel tables;
  tables.release = "18.2";
  tables.csys = true;
  tables.routine = 181;
  tables.elemCsys = 11;
  tables.realSet = 1;
  tables.reals = {{2, 0, 0, 0}};
  tables.comps = {{1, "NODES", {101, -104}}, {2, "ELEMS", {7, 9}}};
  std::vector<double> section(38, 0.0);
  section[0] = 3, section[1] = 2, section[4] = 0.6, section[5] = 2;
  tables.sections = {section};
  tables.materials = {{{1, 100.0}, {2, 50.0}, {13, 7.8}}};
  // The element type index of release 21.1 (numbers, then positions), of types numbered
  // with gaps, and a node table shorter than the geometry.
  AnsRstModel list;
  list.release = "21.2";
  list.typeNumbers = {2, 5, 6};
  list.typeList = true;
  list.routine = 180;
  list.elemNodes = {{101, 102}, {102, 103}};
  list.nodListed = 3;
  images.push_back(AnsRst(enc).Bytes());
  images.push_back(AnsRst(old).Bytes());
  images.push_back(AnsRst(tables).Bytes());
  images.push_back(AnsRst(list).Bytes());
  for (const char* f : {"link1.rst", "hex_201.rst", "file.rth", "shell63_beam4.rst"})
    images.push_back(testfiles::ReadBytes(AnsLibRealDir() + f));
  ErrorRecorder rec;
  for (const std::string& whole : images) {
    // Written once and cut shorter in place, longest copy first.
    const std::string path = AnsLibWrite(dir, "cut.rst", whole);
    // Both steps leave a remainder of 1 when divided by 4, so successive cuts pass through all
    // four byte offsets within a word. Large files take the longer step to keep the number of
    // opens down.
    const size_t step = whole.size() > 100000 ? 4093 : 13;
    // Starts at the largest multiple of the step that is below the full size: 1000 bytes with step
    // 13 give 988, then 975, and so on down to 0.
    for (size_t cut = (whole.size() - 1) / step * step;; cut -= step) {
      std::filesystem::resize_file(path, cut);
      AnsLibDriven d;
      const int code = d.Open(path);
      EXPECT_TRUE(code == 0 || code == 6 || code == 8 || code == 12) << cut << " " << code;
      EXPECT_GE(d.Count(SYS_NODE), 0);
      // The cuts are multiples of the step, so this is reached at 0, after the empty file was
      // tried. Leaving here keeps the unsigned counter from wrapping below zero.
      if (cut < step) break;
    }
  }
}

// The element type index in both of its forms (a position for each type number, or the
// numbers and then their positions, as release 21.1 writes it), with types numbered with
// gaps and a largest number above the count: every element gets its type's routine and
// nodes. Shapes the catalogue's rows give by the record: a 10-node tetrahedron of routine
// 291, a target segment of shape word 99 as the line or point of the nodes it names.
TEST(AnsLib, ElementTypesAreFoundUnderTheirNumbersInBothIndexForms)
{
  TempDir dir;
  // Ten node numbers out of ascending order, so a reader that sorted or renumbered them would not
  // go unnoticed.
  const std::vector<int> tet = {101, 102, 104, 107, 103, 105, 106, 108, 109, 110};
  const std::map<std::string, int> brick = {{"7 2 8", 2}};
  // A target segment of shape word 99: the line of its two nodes, the point of its one.
  const std::map<std::string, int> target = {{"1 2 2", 1}, {"0 1 1", 1}};
  const struct {
    const char* what;
    const char* release;
    std::vector<int> numbers;
    bool list;
    int routine = 185;
    std::vector<std::vector<int>> nodes;
    int typeNodes = 0, shapeWord = 0;
    std::map<std::string, int> kinds;
  } cases[] = {
      {"one position", "20.2", {1}, false, 185, {}, 0, 0, brick},
      {"one position, a later release", "21.1", {1}, false, 185, {}, 0, 0, brick},
      {"one number and its position", "21.1", {1}, true, 185, {}, 0, 0, brick},
      {"positions of numbers with gaps", "21.2", {6, 1, 7, 8, 9}, false, 185, {}, 0, 0, brick},
      {"gaps, then positions", "21.2", {1, 6, 7, 8, 9, 10}, true, 185, {}, 0, 0, brick},
      {"numbers from 6", "21.2", {6, 7, 8, 9, 10}, true, 185, {}, 0, 0, brick},
      {"routine 291", "22.2", {1}, true, 291, {tet}, 0, 0, {{"4 3 10", 2}}},
      {"shape word 99", "21.2", {1}, true, 170, {{101, 103}, {104, 0}}, 8, 99, target},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    AnsRstModel m;
    m.release = c.release;
    m.typeNumbers = c.numbers;
    m.typeList = c.list;
    m.routine = c.routine;
    m.elemNodes = c.nodes;
    m.typeNodes = c.typeNodes;
    m.shapeWord = c.shapeWord;
    ErrorRecorder rec;
    AnsLibDriven d;
    ASSERT_EQ(d.Open(AnsLibWrite(dir, "t.rst", AnsRst(m).Bytes())), 0) << rec.Last().message;
    EXPECT_EQ(d.Kinds(), c.kinds);
    for (int e = 1; e <= 2; ++e) {
      // The elements belong to the first number in the list. With the numbers 6, 1, 7, 8, 9 both
      // must report type 6, which a reader that took the position for the number would report as
      // 1.
      EXPECT_EQ(d.ElemAssoc(8, e), c.numbers[0]) << e;
      EXPECT_EQ(d.ElemAssoc(16, e), c.routine) << e;
    }
  }
}

// An element of a routine the catalogue has no row for, or of a type the file does not
// define, is refused naming its type and routine, never a node 0 the record does not give;
// an index of numbers whose positions name another type's record is refused naming it.
TEST(AnsLib, ElementTypesTheReaderCannotUseAreRefusedNamingThem)
{
  TempDir dir;
  // Climbs out of the real-data folder to a sibling tree: the default root leads to
  // /work/shared/data/suites.
  const std::string real = AnsLibRealDir() + "../../suites/ansys/pymapdl-reader/tests/testfiles/";
  const struct {
    const char* what;
    std::string file;
    // A byte offset into the file. In materials/file.rst the index record starts at byte 281404,
    // and its 6 numbers with 3 framing words take 36 bytes, so the next record starts at 281440.
    // Two words of framing follow, which puts the second position, that of type 6, at 281452.
    size_t at;  // the int32 replaced
    // For the misplaced type the 18 counts from the start of the index record: byte 281404 is word
    // 70351, and 70351 + 18 is the word 70369 of the message.
    int32_t value;
    std::string message;  // its start
  } cases[] = {
      {"routine 292", "shell181_2020R2.rst", 281268, 292,
       "Read element description: element type 1 is of routine 292, which this reader does "
       "not know (element 4)"},
      {"routine 0", "shell181_2020R2.rst", 281268, 0,
       "Read element description: element type 1 is of routine 0, which this reader does not "
       "know (element 4)"},
      {"type 6's position naming type 1's record", "materials/file.rst", 281452, 18,
       "Read element types: the element type index (record ETY at byte 281404) places type 6 "
       "at word 70369, whose record is of type 1"},
      {"a count of positions short of the numbers", "materials/file.rst", 281440, 5,
       "Read element types: the element type index (record ETY at byte 281404) lists 6 type "
       "numbers, and the record after it (byte 281440)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = testfiles::ReadBytes(real + c.file);
    // An absent or short file cannot hold the word to replace. The skip leaves the whole test and
    // not just this case.
    if (bytes.size() < c.at + 4) GTEST_SKIP() << "the suite is not on this machine";
    std::memcpy(&bytes[c.at], &c.value, 4);
    ErrorRecorder rec;
    AnsLibDriven d;
    EXPECT_NE(d.Open(AnsLibWrite(dir, "bad.rst", bytes)), 0);
    // Only the start is compared, because the reader may add details after it; the full text is
    // printed when the start differs.
    EXPECT_EQ(rec.Last().message.substr(0, c.message.size()), c.message) << rec.Last().message;
  }
}

}  // namespace
