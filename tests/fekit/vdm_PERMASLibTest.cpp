// The PERMAS deck library: the type tables, the reader's tokens, continuation, comments and
// quotes, a deck with every model block read plain, with CRLF line ends and compressed, INCLUDE
// files, the refusals, progress, truncated copies, appending and the library manager's road.
#include "vdm/vdm_PERMASLib.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "KitTestSupport.h"
#include "TempDir.h"
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_DatasetName.h"
#include "vdm/vdm_LMan.h"
#include "vdm/vdm_Library.h"
#include "vdm/vdm_MemLib.h"
#include "vdm/vdm_PERMASLib_p.h"
#include "vdm/vdm_PERMASLibio.h"
#include "vis/vis_Connect.h"
#include "vis/vis_CoordSys.h"
#include "vis/vis_EProp.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_Model.h"
#include "vis/vis_RProp.h"
#include "vis/vis_State.h"
#include "vsy/vsy_Dictionary.h"
#include "vsy/vsy_HashTable.h"

namespace {

using kittest::ErrorRecorder;
using kittest::TempDir;

// Owns one library object from construction to destruction, so a test can leave by a failed ASSERT
// without leaking it. The default form only begins the library, which lets a test set a callback,
// flags or a mode before it calls Open.
struct PermasOpened {
  vdm_PERMASLib* lib = vdm_PERMASLibBegin();
  // The code of the latest Open only. Codes raised by later calls on lib have to be fetched with
  // vdm_PERMASLibError by the test itself.
  int error = 0;
  PermasOpened() = default;
  explicit PermasOpened(const std::string& path) { Open(path); }
  void Open(const std::string& path)
  {
    // 49 is the type code under which this library takes a deck. RefusalsEndOpenClosed shows
    // another one, 14, being turned away with code 2.
    vdm_PERMASLibOpen(lib, 0, path.c_str(), 49);
    error = vdm_PERMASLibError(lib);
  }
  ~PermasOpened()
  {
    // A refused open leaves frame.open at 0, so only a library that did open is closed here.
    // Ending comes last, since Close and Error still work on the object.
    if (lib->frame.open) vdm_PERMASLibClose(lib);
    vdm_PERMASLibError(lib);
    vdm_PERMASLibEnd(lib);
  }
  // Hands out the mesh pointer the library gives. The tests read through it while this object
  // lives and do not free it. It is null if the call sets nothing.
  vis_Connect* Mesh()
  {
    vis_Connect* m = nullptr;
    vdm_PERMASLibGetConnect(lib, &m);
    return m;
  }
  // The tests pass 1 to count nodes and 4 to count elements. Starting from -1 keeps a call that
  // writes nothing from looking like an empty model.
  int Count(int type)
  {
    int n = -1;
    vdm_PERMASLibGetNumEntities(lib, type, &n);
    return n;
  }
  // Searches the datasets in order and returns the zero-based index of the first one with exactly
  // this name, or -1. Tests use the -1 both to stop early and to prove that a dataset was not
  // declared.
  int Index(const std::string& want)
  {
    int n = 0;
    vdm_PERMASLibGetNumDatasets(lib, &n);
    for (int i = 0; i < n; ++i) {
      char name[256];
      int64_t lrec = 0;
      int nrow = 0, ncol = 0, type = 0;
      vdm_PERMASLibInqDataset(lib, i, name, &lrec, &nrow, &ncol, &type);
      if (want == name) return i;
    }
    return -1;
  }
  std::vector<int> Ints(const std::string& name)
  {
    const int i = Index(name);
    // A missing dataset gives an empty vector, so the comparison in the test fails and no read is
    // made with index -1.
    if (i < 0) return {};
    char dsname[256];
    int64_t lrec = 0;
    int nrow = 0, ncol = 0, type = 0;
    vdm_PERMASLibInqDataset(lib, i, dsname, &lrec, &nrow, &ncol, &type);
    // One spare entry keeps the buffer non-empty even for a record length of 0. It is cut off
    // again after the read.
    std::vector<int> v(size_t(lrec) + 1);
    vdm_PERMASLibReadDataset(lib, i, v.data());
    v.resize(size_t(lrec));
    return v;
  }
  // The member indices of a set, sorted.
  std::vector<int> Set(bool nodes, const std::string& name)
  {
    // The set's name is the key, in the dictionary for nodes or in the one for elements. found
    // stays null when the name is unknown.
    void* found = nullptr;
    vsy_DictionaryLookup(nodes ? lib->nodesets.byname : lib->elemsets.byname, name.c_str(), &found);
    // No member has index -1, so this value tells a set that does not exist from one that exists
    // and is empty. The BOGUS check relies on it.
    if (!found) return {-1};
    auto* set = static_cast<vis_IdTran*>(found);
    int n = 0;
    vis_IdTranInq(set, &n);
    std::vector<int> v;
    // Positions in the id table count from 1 to n, not from 0.
    for (int k = 1; k <= n; ++k) {
      int id = 0;
      vis_IdTranGetId(set, k, &id);
      v.push_back(id);
    }
    // Sorting lets a test compare with a plain ascending list, whatever order the members were
    // stored in.
    std::sort(v.begin(), v.end());
    return v;
  }
  // Reads one association value of one element. index is the element's place in the mesh counted
  // from 1, not its id in the deck: in ResultsModel, id 9 is index 2.
  int ElemAssoc(int type, int index)
  {
    int v = 0;
    vis_ConnectElemAssoc(Mesh(), type, 1, &index, &v);
    return v;
  }
};

// Both ends are included: Iota(22, 26) is 22, 23, 24, 25, 26. With from above to the result is
// empty.
std::vector<int> Iota(int from, int to)
{
  std::vector<int> v;
  for (int i = from; i <= to; ++i) v.push_back(i);
  return v;
}

// Packs the bytes with zlib under the given name and returns the full path. The caller chooses the
// ending, which matters where a deck is opened by its name without ".gz".
std::string Gzip(const TempDir& dir, const std::string& name, const std::string& bytes)
{
  const std::string path = dir.File(name);
  gzFile z = gzopen(path.c_str(), "wb");
  gzwrite(z, bytes.data(), unsigned(bytes.size()));
  gzclose(z);
  return path;
}

// Puts a carriage return before each line feed. The input must have bare line feeds, since one
// that already ends its lines with both would get a second carriage return.
std::string ToCrlf(const std::string& text)
{
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// Nodes 1..20 at x = id, and 300..306; elements 1..10: six HEXE8, one HEXE20, a
// five-node element of a type the table lacks, two QUAD4 into ESET SHELLS.
std::string PermasDeck()
{
  // The second ENTER COMPONENT repeats the name DEMO, which is accepted, while two different names
  // are refused. $SITUATION has two data lines, one without a component name and one starting with
  // DEMO, and each counts as a situation of its own.
  std::string d =
      "! a deck with every model block\n"
      "$ENTER COMPONENT NAME = DEMO  DOFTYPE = DISP TEMP\n"
      "$ENTER COMPONENT NAME = DEMO\n"
      "$SITUATION NAME = S1\n"
      "  CONSTRAINTS = C1  LOADING = L1\n"
      "  DEMO RESULTS = R1\n"
      "$PARAMETER\n"
      "  TITLE = 'x'\n"
      "  ANALYSIS = 'NLSTATIC'\n"
      "  OTHER = 1\n"
      "$COOR  NSET = CORNERS\n";
  // Ids 1 to 20 equal their indices here, and all of them go into the set CORNERS named on the
  // $COOR line above.
  for (int i = 1; i <= 20; ++i)
    d += "  " + std::to_string(i) + " " + std::to_string(i) + ".0 0 0\n";
  // The '!' turns the rest of the keyword line into a comment, so this block reads nodes but must
  // not create a set BOGUS.
  d += "$COOR ! NSET = BOGUS\n";
  // Seven more nodes with a gap in the ids: 300 becomes index 21 and 306 index 27. Exponent, minus
  // and plus sign each appear in a coordinate.
  for (int i = 300; i <= 306; ++i) d += "  " + std::to_string(i) + " 1.5e1 -2 +3\n";
  d += "$ELEMENT TYPE = HEXE8\n";
  for (int e = 1; e <= 6; ++e) d += "  " + std::to_string(e) + " 1 2 3 4 5 6 7 8\n";
  // Each piece here has its own check. The data under the bare "$" and under "$ENTER" must add no
  // element, which keeps the count at 10. Element 10 is split over a '&' line. HUGE spans far more
  // ids than there are nodes and must shrink to the 27 that exist, and B is built from two other
  // sets.
  d += "$element type = hexe20\n  7 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20\n"
       "$ELEMENT TYPE = ZZTOP5\n  8 1 2 3 4 5\n"
       "$\n  99 junk\n"
       "$ENTER\n  98 junk\n"
       "$ELEMENT TYPE = QUAD4 ESET = SHELLS\n  9 1 2 3 4\n  10 1 2\n    & 3 4\n"
       "$NSET NAME = PICK\n  1 2\n  3\n"
       "$NSET NAME = R RULE = RANGE\n  1 2\n  301 305\n"
       "$NSET NAME = HUGE RULE = RANGE\n  1 2000000000\n"
       "$NSET NAME = B RULE = BOOLEAN\n  HUGE AND NOT PICK\n"
       "$ESET NAME = EVERY RULE = ALL\n  ignored 1 2\n"
       "$UNKNOWN KEY = 1\n  1 2 3\n"
       "$EXIT COMPONENT\n";
  return d;
}

// Six nodes whose ids are not their indices, per-node system tables and element properties.
std::string TablesDeck()
{
  // Ids 5, 10, 12, 15, 20, 25 are indices 1 to 6, so a table filled by id instead of by index
  // shows at once. Of the property lines, one names a single element, one the set S, one the
  // element of an unlisted type, one gives neither group nor material, and id 99 belongs to no
  // element.
  return "$COOR NSET = ALLN\n 5 0 0 0\n 10 1 0 0\n 12 2 0 0\n 15 3 0 0\n 20 4 0 0\n 25 5 0 0\n"
         "$ELEMENT TYPE = QUAD4\n 1 5 10 12 15\n"
         "$ELEMENT TYPE = QUAD4 ESET = S\n 2 5 10 12 15\n"
         "$ELEMENT TYPE = ZZTOP5\n 3 5 10 12 15 20\n"
         "$ELEMENT TYPE = QUAD4\n 4 10 12 15 20\n"
         "$NTRSYS NAME = T1 RULE = RANGE\n 10 20 3\n"
         "$NTRSYS NAME = T2\n 10 12 15 : 3\n 20 : 3\n"
         "$NTRSYS NAME = T3\n ALLN ROTB\n"
         "$NTRSYS NAME = T4 RULE = RANGE\n 1 2000000000 : 7\n"
         "$NTRSYS NAME = T5\n ALLN 2\n 25 ROTB\n"
         "$ROTB RSYS = 9\n 25\n"
         "$ELPROP\n 1 GEODAT = G1 MATERIAL = STEEL\n S MATERIAL = STEEL\n 3 GEODAT = G1\n"
         "$ELPROP\n 4\n 99 GEODAT = NONE\n";
}

// Nodes placed in a cylindrical system and in a Cartesian one given by points in it, and
// $ROTB lines in the deck and in an included file (written by SystemsDeck).
std::string SystemsDeckText()
{
  // Nodes 11, 12 and 13 define cylindrical system 5, which therefore needs the coordinates read
  // before it. System 7 is given by points in system 5, so it can only be resolved after 5, and
  // nodes 21 and 22 in turn wait for 5 and 7.
  return "$COOR NSET = AXIS\n 11 0 0 0\n 12 1 0 0\n"
         "$COOR\n 13 0 0 1\n"
         "$RSYS CART CYL\n 5 11 : 12 : 13\n"
         "$RSYS\n 7 0 0 10 : 1 0 10 : 1 90 10 : 5\n"
         "$COOR RSYS = 5\n 21 2 90 3\n"
         "$COOR RSYS = 7\n 22 1 2 3\n"
         "$ELEMENT TYPE = QUAD4\n 1 11 12 22 21\n"
         "$ROTB\n 21 0 0 0 : 0 1 0 : 1 0 0\n"
         "$INCLUDE FILE = rotb.inc\n";
}

// Beams with a reference point from their GEODAT group and from $ELSYS, plates and an
// axisymmetric element with systems by points.
std::string ElementSystemsDeck()
{
  // Each element has its own road to a system. Beam 1 gets its reference point 10 20 30 through
  // the group BG of its property, beam 2 through node 4, plate 3 through three points given in
  // system 3, and the axisymmetric element 4 through two points in the plane.
  return "$COOR\n 1 0 0 0\n 2 1 0 0\n 3 0 1 0\n 4 2 3 4\n"
         "$RSYS\n 3 0 0 5 : 1 0 5 : 0 1 5\n"
         "$ELEMENT TYPE = BEAM2\n 1 1 2\n 2 2 3\n"
         "$ELEMENT TYPE = QUAD4 ESET = PLATES\n 3 1 2 3 4\n"
         "$ELEMENT TYPE = FLAX2\n 4 1 2\n"
         "$GEODAT BEAM CONT = PREF A NODES = ALL\n BG 10 20 30 : 7\n"
         "$ELPROP\n 1 GEODAT = BG MATERIAL = M\n"
         "$ELSYS PREF\n 2 4\n"
         "$ELSYS POINTS\n PLATES 0 0 0 : 0 1 0 : -1 0 0 : 3\n"
         "$ELSYS REFSYS\n 4 0 0 : 1 1\n"
         "$ELSYS RSYS\n 3 1\n";
}

// The deck includes rotb.inc by its bare name, so both files must lie in the same folder. The
// truncation test calls this only to have the included file in place and ignores the path.
std::string SystemsDeck(const TempDir& dir)
{
  dir.Write("rotb.inc", "$ROTB\n 22 11 : 12 : 13\n$ROTB RSYS = 7\n 21\n AXIS\n");
  return dir.Write("systems.dat", SystemsDeckText());
}

// Pins the two lookup tables by row count, by uniqueness and by samples. A row added to the
// element table has to change the count here as well.
TEST(PERMASLib, TypeTablesHoldTheRowsAsSpelled)
{
  int ne = 0, na = 0;
  const vdm_PERMASElemType* e = vdm_PERMASLib_ElemTypes(&ne);
  const vdm_PERMASAnalysisType* a = vdm_PERMASLib_AnalysisTypes(&na);
  ASSERT_EQ(ne, 225);
  std::vector<std::string> names;
  for (int i = 0; i < ne; ++i) names.push_back(e[i].name);
  std::sort(names.begin(), names.end());
  // After sorting, equal names stand next to each other, and std::unique returns the end only if
  // it found no such pair.
  EXPECT_EQ(std::unique(names.begin(), names.end()), names.end()) << "a type listed twice";
  // Returns a copy of the named row, or a row of -1 in every number. No expected number is
  // negative, so a missing name fails the comparisons under its own label and no null pointer is
  // read.
  auto row = [&](const std::string& name) {
    for (int i = 0; i < ne; ++i)
      if (name == e[i].name) return e[i];
    return vdm_PERMASElemType{"", -1, -1, -1, -1, -1, -1, -1, -1};
  };
  // name, shape, maxi, maxj, maxk, feature, subtype, order, axisym
  const vdm_PERMASElemType want[] = {
      {"FLA2", 1, 0, 0, 0, 5, 0, 0, 0},       {"HEXE20", 7, 3, 0, 0, 1, 0, 1, 0},
      {"HEXE27", 7, 3, 3, 3, 1, 0, 0, 0},     {"PENTA18", 6, 3, 3, 3, 1, 0, 2, 0},
      {"TRIMS6", 2, 0, 0, 0, 2, 0, 1, 0},     {"GKPNT18", 6, 3, 3, 3, 14, 42, 2, 0},
      {"CA1ZERF3", 0, 1, 0, 0, 9, 1, 0, 0},   {"X2DAMP6", 1, 1, 0, 0, 9, 5, 0, 0},
      {"CONTRL10", 0, 10, 0, 0, 14, 0, 0, 0}, {"RINGX", 0, 1, 0, 0, 5, 0, 0, 1},
      {"FLTRIAX6", 2, 3, 0, 0, 1, 1, 0, 1},   {"INFPNT18", 6, 3, 3, 3, 6, 0, 0, 0},
      {"DCNTRL10", 0, 5, 0, 0, 11, 0, 0, 0},  {"QUABX2K", 1, 0, 0, 0, 2, 0, 0, 1},
  };
  for (const vdm_PERMASElemType& w : want) {
    const vdm_PERMASElemType r = row(w.name);
    EXPECT_EQ(r.shape, w.shape) << w.name;
    EXPECT_EQ(r.maxi, w.maxi) << w.name;
    EXPECT_EQ(r.maxj, w.maxj) << w.name;
    EXPECT_EQ(r.maxk, w.maxk) << w.name;
    EXPECT_EQ(r.feature, w.feature) << w.name;
    EXPECT_EQ(r.subtype, w.subtype) << w.name;
    EXPECT_EQ(r.order, w.order) << w.name;
    EXPECT_EQ(r.axisym, w.axisym) << w.name;
  }
  const vdm_PERMASAnalysisType wanta[] = {
      {"BUCKLING", 3, 1, 0},
      {"MODAL SPECTRAL ANALYSIS", 6, 1, 0},
      {"DIRECT NLTIME", 4, 1, 1},
      {"WEIGHT", 0, 1, 0},
      {"DIRECT NLTEMP", 4, 2, 1},
      {"PRESSURE", 1, 5, 1},
      {"MAGNETO STATIC", 1, 4, 0},
      {"TOPO", 0, 0, 0},
      {"DIRECT ELECTRO DYNAMIC", 4, 3, 0},
  };
  for (const vdm_PERMASAnalysisType& w : wanta) {
    const vdm_PERMASAnalysisType* hit = nullptr;
    for (int i = 0; i < na; ++i)
      if (std::string(w.name) == a[i].name) hit = &a[i];
    // ASSERT and not EXPECT, as the next lines read through hit, which is null for a name that is
    // not in the table.
    ASSERT_NE(hit, nullptr) << w.name;
    EXPECT_EQ(hit->kind, w.kind) << w.name;
    EXPECT_EQ(hit->physics, w.physics) << w.name;
    EXPECT_EQ(hit->nonlinear, w.nonlinear) << w.name;
  }
}

// The tokens of the first data line of a block whose data is text, upper-cased as the
// blocks read them, or as written.
std::vector<std::string> DataTokens(const TempDir& dir, const std::string& text, bool raw = false)
{
  // Data belongs to a block, so the text is placed under a keyword line of its own. The file name
  // is the same for every call and each call overwrites it.
  const std::string path = dir.Write("tokens.dat", "$BLOCK\n" + text);
  vdm_PERMASLibio* io = vdm_PERMASLibioBegin();
  int status = -1;
  vdm_PERMASLibioOpen(io, path.c_str(), &status);
  EXPECT_EQ(status, 0);
  char keyword[VDM_PERMASLIBIO_TOKEN];
  int n = 0;
  // The keyword has to be taken first, since NextData delivers lines of the current block. It is
  // called only once, so tokens of a second data line would not appear in the result.
  vdm_PERMASLibioNextKeyword(io, keyword, &n);
  vdm_PERMASLibioNextData(io, &n);
  std::vector<std::string> tokens;
  // Tokens are numbered from 1 to n.
  for (int i = 1; i <= n; ++i) {
    char t[VDM_PERMASLIBIO_TOKEN];
    vdm_PERMASLibioToken(io, i, t);
    // The raw text is reached through a pointer into the reader. push_back copies it into a string
    // before the reader is ended below.
    tokens.push_back(raw ? vdm_PERMASLibioRawTokenPtr(io, i) : t);
  }
  vdm_PERMASLibioEnd(io);
  return tokens;
}

TEST(PERMASLibio, DataLinesSplitIntoTokens)
{
  TempDir dir;
  using V = std::vector<std::string>;
  // A line is read in pieces of at most 256 characters, so 300 letters give one token of 256. The
  // other 44 would be the next data line, which DataTokens does not fetch.
  const std::string longword(300, 'w');
  // Separators are tokens of their own, and quotes keep case, blanks and separators: pre'Fix'
  // becomes the single token PREFix. One kind of quote may hold another. Blank and comment lines
  // before the first data are skipped, and a line starting with '&' is joined even when the '&'
  // stands in the first column.
  const struct {
    std::string text;
    V tokens;
  } cases[] = {
      {"a, b:c=d\n", {"A", ",", "B", ":", "C", "=", "D"}},
      {"\"Mixed Case, x=1\" y\n", {"Mixed Case, x=1", "Y"}},
      {"'a\"b' `c'd` pre'Fix'\n", {"a\"b", "c'd", "PREFix"}},
      {"x ! a comment 'with quote\n", {"X"}},
      {"1 2\r\n", {"1", "2"}},
      {"\t1\t2\n", {"1", "2"}},
      {"1 2\n  & 3 4\n&5\n6\n", {"1", "2", "3", "4", "5"}},
      {"1\n   \n! only a comment\n7\n", {"1"}},
      {"\n\n  9\n", {"9"}},
      {longword + "\n", {std::string(256, 'W')}},
  };
  for (const auto& c : cases) EXPECT_EQ(DataTokens(dir, c.text), c.tokens) << c.text;
}

// Whole tokens only, the short digit runs read directly and the longer ones checked for
// the range of an int.
TEST(PERMASLib, IntegerTokens)
{
  // The smallest int is written as -2147483647 - 1 because 2147483648 is not an int literal, so
  // its negation would not have type int. One above the largest int and a run of 23 digits must
  // both be refused, while leading zeros do not count towards the range.
  const struct {
    const char* text;
    bool ok;
    int value;
  } cases[] = {
      {"0", true, 0},
      {"+12", true, 12},
      {"-7", true, -7},
      {"999999999", true, 999999999},
      {"1234567890", true, 1234567890},
      {"00000000000042", true, 42},
      {"2147483647", true, 2147483647},
      {"-2147483648", true, -2147483647 - 1},
      {"2147483648", false, 0},
      {"99999999999999999999999", false, 0},
      {"12a", false, 0},
      {"1 ", false, 0},
      {"", false, 0},
      {"-", false, 0},
      {"+", false, 0},
  };
  for (const auto& c : cases) {
    // The preset -99 is none of the expected values, so a call that reports success without
    // storing a number is caught. For a refused token the content of v is left unchecked.
    int v = -99;
    EXPECT_EQ(vdm_PERMASLib_ToInt(c.text, &v), c.ok) << c.text;
    if (c.ok) EXPECT_EQ(v, c.value) << c.text;
  }
}

// Each token both upper-cased outside quotes and as written, where lower case meets quotes
// and numbers in one token, and a '!' within quotes still ends the line.
TEST(PERMASLibio, TokensKeepTheirWrittenForm)
{
  TempDir dir;
  using V = std::vector<std::string>;
  // In 'Ab'cd only the part outside the quotes changes: upper gives AbCD, raw gives Abcd. In
  // AB'c!d' e the '!' cuts the line after c although a quote is open, so one token remains and e
  // is lost.
  const struct {
    std::string text;
    V upper, raw;
  } cases[] = {
      {"12 1.5e-3 -7\n", {"12", "1.5E-3", "-7"}, {"12", "1.5e-3", "-7"}},
      {"'Ab'cd 'x'Y z'q'w\n", {"AbCD", "xY", "ZqW"}, {"Abcd", "xY", "zqw"}},
      {"AB'c!d' e\n", {"ABc"}, {"ABc"}},
      {"1,a=B\n", {"1", ",", "A", "=", "B"}, {"1", ",", "a", "=", "B"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DataTokens(dir, c.text), c.upper) << c.text;
    EXPECT_EQ(DataTokens(dir, c.text, true), c.raw) << c.text;
  }
}

// Continuations are found before the deck is read, by lines as the reader takes them: a
// line longer than 256 characters is read as two, and only the piece a '&' line follows is
// continued, in a plain file and in a compressed one, also across the scan's blocks.
TEST(PERMASLibio, ContinuationsFollowTheLinesAsRead)
{
  TempDir dir;
  // 300 letters split into 256 and 44. The 256 blanks fill one piece exactly, which pushes the "&
  // 4" behind them into a piece of its own.
  const std::string x300(300, 'x'), b256(256, ' ');
  std::string text = "$BLOCK\n" + x300 + "\n  & 3\n" + b256 + "& 4\n" + std::string(255, ' ') +
                     "&\n 5\n\t& 6 ! & 7\n  ! & 8\n";
  // Many lines, so that the last ones lie beyond the first block of the scan.
  for (int i = 0; i < 20000; ++i) text += " 1 2 3 4 5 6 7\n";
  // The 20000 lines of 15 characters before this one put it 300000 bytes into the file. Its
  // continuation must be found there just as near the start.
  text += " 9\n   & 10\n";
  // The pieces: 256 x; 44 x continued by "& 3"; 256 blanks (a blank line) and "& 4" after
  // it; 255 blanks and '&' (256 characters, continuing "4") and its line feed alone; " 5"
  // continued by "& 6" (a '!' ends it); a line that is only a comment.
  const std::vector<std::vector<std::string>> want = {
      {std::string(256, 'X')}, {std::string(44, 'X'), "3"}, {"4"}, {"5", "6"}};
  // The same text must give the same lines whether it is plain or compressed.
  for (const bool gz : {false, true}) {
    SCOPED_TRACE(gz ? "compressed" : "plain");
    const std::string path = gz ? Gzip(dir, "lines.dat.gz", text) : dir.Write("lines.dat", text);
    vdm_PERMASLibio* io = vdm_PERMASLibioBegin();
    int status = -1;
    vdm_PERMASLibioOpen(io, path.c_str(), &status);
    ASSERT_EQ(status, 0);
    char keyword[VDM_PERMASLIBIO_TOKEN];
    int n = 0;
    vdm_PERMASLibioNextKeyword(io, keyword, &n);
    std::vector<std::vector<std::string>> lines;
    // The comma operator fetches a line and then tests n. A count of 0 ends the loop, as the block
    // has no more data.
    while (vdm_PERMASLibioNextData(io, &n), n > 0) {
      std::vector<std::string> tokens;
      for (int i = 1; i <= n; ++i) tokens.push_back(vdm_PERMASLibioTokenPtr(io, i));
      lines.push_back(tokens);
    }
    // 4 pieces from the opening lines, 20000 filler lines and the final one make 20005 data lines.
    // A wrongly joined or split line anywhere changes this sum even if its tokens are not
    // compared.
    ASSERT_EQ(lines.size(), want.size() + 20001u);
    EXPECT_EQ(std::vector<std::vector<std::string>>(lines.begin(), lines.begin() + 4), want);
    EXPECT_EQ(lines.back(), (std::vector<std::string>{"9", "10"}));
    vdm_PERMASLibioEnd(io);
  }
}

// Covers how a keyword line turns into a keyword and its parameters, and how reading data hands
// over to the next keyword.
TEST(PERMASLibio, KeywordLinesJoinAndUpperCase)
{
  TempDir dir;
  const std::string path = dir.Write("keys.dat",
                                     "data before any keyword\n"
                                     "$enter component name = 'Low Case' ! comment\n"
                                     "$ELEMENT 'type' = q\n& ESET = E1\n"
                                     "  1 2 3\n"
                                     "$\n"
                                     "$END\n"
                                     "$EXIT COMPONENT\n");
  vdm_PERMASLibio* io = vdm_PERMASLibioBegin();
  int status = -1;
  vdm_PERMASLibioOpen(io, path.c_str(), &status);
  ASSERT_EQ(status, 0);
  struct Want {
    std::string keyword;
    std::vector<std::string> params;
  };
  // The words before the first parameter join into one keyword, as in ENTERCOMPONENT. A quoted
  // value keeps its case, but the quoted parameter name 'type' still comes out as TYPE. Both a
  // bare "$" and "$END" give an empty keyword, hence the two empty entries.
  const Want wants[] = {
      {"ENTERCOMPONENT", {"NAME", "=", "Low Case"}},
      {"ELEMENT", {"TYPE", "=", "Q", "ESET", "=", "E1"}},
      {"", {}},
      {"", {}},
      {"EXITCOMPONENT", {}},
  };
  for (const Want& w : wants) {
    // The buffer and the count start with values the reader is not expected to return, so an
    // output left unwritten shows as a failure.
    char keyword[VDM_PERMASLIBIO_TOKEN] = "stale";
    int n = -2;
    vdm_PERMASLibioNextKeyword(io, keyword, &n);
    EXPECT_EQ(keyword, w.keyword);
    ASSERT_EQ(n, int(w.params.size())) << w.keyword;
    for (int i = 1; i <= n; ++i) EXPECT_EQ(vdm_PERMASLibioTokenPtr(io, i), w.params[size_t(i - 1)]);
    // Running out of data means the reader has already met the following line, here the bare "$".
    // It keeps that keyword pending, and the next pass of the loop must still receive it, neither
    // lost nor delivered twice.
    if (w.keyword == "ELEMENT") {
      // The data line, then the next keyword line becomes pending.
      int nt = 0;
      vdm_PERMASLibioNextData(io, &nt);
      EXPECT_EQ(nt, 3);
      vdm_PERMASLibioNextData(io, &nt);
      EXPECT_EQ(nt, 0);
      EXPECT_STREQ(vdm_PERMASLibioPending(io), "");
    }
  }
  char keyword[VDM_PERMASLIBIO_TOKEN];
  int n = 0;
  vdm_PERMASLibioNextKeyword(io, keyword, &n);
  // The end of the file is n = -1. A keyword line without parameters gives 0, so callers must not
  // treat 0 as the end.
  EXPECT_EQ(n, -1);
  vdm_PERMASLibioEnd(io);
}

TEST(PERMASLib, DeckReadPlainWithCrlfAndCompressed)
{
  TempDir dir;
  const std::string deck = PermasDeck();
  // The last path, packed.dat, is not written. Only packed.dat.gz exists, and asking for the name
  // without the ending must find it.
  const std::string paths[] = {dir.Write("plain.dat", deck), dir.Write("crlf.dat", ToCrlf(deck)),
                               Gzip(dir, "packed.dat.gz", deck), dir.File("packed.dat")};
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    ErrorRecorder errors;
    PermasOpened o(path);
    ASSERT_EQ(o.error, 0) << errors.Last();
    // 20 nodes with ids 1 to 20 and 7 with ids 300 to 306 make 27. The elements are 6 HEXE8, 1
    // HEXE20, 1 of the unlisted type and 2 QUAD4.
    EXPECT_EQ(o.Count(1), 27);
    EXPECT_EQ(o.Count(4), 10);
    vis_Connect* m = o.Mesh();
    int shape = -1, mi = -1, mj = -1, mk = -1, num = 0, nodes[64] = {};
    // The HEXE20 lists corners and mid-side nodes along its edges: corners come first.
    vis_ConnectTopology(m, 7, &shape, &mi, &mj, &mk);
    EXPECT_EQ(shape, 7);
    EXPECT_EQ(mi, 3);
    vis_ConnectElemNode(m, 7, &num, nodes);
    ASSERT_EQ(num, 20);
    // The ids in the deck line are 1 to 20 in order, so the result reads directly as the
    // reordering. Places 1 to 8 and 13 to 20 are two rings with corners at the odd places, and 9
    // to 12 are the edges between the rings, which come last.
    EXPECT_EQ(std::vector<int>(nodes, nodes + 8), (std::vector<int>{1, 3, 5, 7, 13, 15, 17, 19}));
    EXPECT_EQ(std::vector<int>(nodes + 8, nodes + 20),
              (std::vector<int>{2, 4, 6, 8, 14, 16, 18, 20, 9, 10, 11, 12}));
    // A type the table lacks: a point element holding every node of its line.
    vis_ConnectTopology(m, 8, &shape, &mi, &mj, &mk);
    // The element is kept and not dropped, so the results of later elements stay at their indices.
    // Its five nodes appear as the point element's first dimension.
    EXPECT_EQ(shape, 0);
    EXPECT_EQ(mi, 5);
    EXPECT_EQ(o.ElemAssoc(0, 8), 0);
    // The continued line gives the second QUAD4 its four nodes.
    vis_ConnectElemNode(m, 10, &num, nodes);
    EXPECT_EQ(std::vector<int>(nodes, nodes + num), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(o.ElemAssoc(0, 1), 1);
    EXPECT_EQ(o.ElemAssoc(0, 9), 2);
    EXPECT_EQ(o.ElemAssoc(10, 7), 7);
    // "HEXE20  " as two little-endian words.
    EXPECT_EQ(o.ElemAssoc(31, 7), 'H' | 'E' << 8 | 'X' << 16 | 'E' << 24);
    // The first character sits in the lowest byte, and the name is padded with blanks to eight
    // characters. "20" therefore fills only half of the second word.
    EXPECT_EQ(o.ElemAssoc(32, 7), '2' | '0' << 8 | ' ' << 16 | ' ' << 24);
    double x[3] = {};
    // Index 21 is the node with id 300, the first after the gap. Its written coordinates 1.5e1 -2
    // +3 must come out as 15, -2 and 3.
    const int node = 21;
    vis_ConnectCoordsdv(m, 1, &node, x);
    EXPECT_EQ(x[0], 15.0);
    EXPECT_EQ(x[1], -2.0);
    EXPECT_EQ(x[2], 3.0);

    // The sets hold indices, not ids. B is HUGE without PICK, so 1 to 27 less 1 to 3 leaves 4 to
    // 27. EVERY takes all ten elements in spite of its data line.
    EXPECT_EQ(o.Set(true, "CORNERS"), Iota(1, 20));
    EXPECT_EQ(o.Set(true, "BOGUS"), std::vector<int>{-1});
    EXPECT_EQ(o.Set(true, "PICK"), Iota(1, 3));
    // The deck gives R two range lines, 1 to 2 and 301 to 305. Only the members of the second are
    // in the set.
    EXPECT_EQ(o.Set(true, "R"), Iota(22, 26));  // ids 301..305
    EXPECT_EQ(o.Set(true, "HUGE"), Iota(1, 27));
    EXPECT_EQ(o.Set(true, "B"), Iota(4, 27));
    EXPECT_EQ(o.Set(false, "EVERY"), Iota(1, 10));
    EXPECT_EQ(o.Set(false, "SHELLS"), Iota(9, 10));

    // Situations count from 1. The first holds the constraints and loading of the line without a
    // component, the second the results entry of the DEMO line.
    ASSERT_EQ(vdm_PERMASLib_NumSituations(o.lib), 2);
    EXPECT_STREQ(vdm_PERMASLib_Situation(o.lib, 1)->text[0], "C1");
    EXPECT_STREQ(vdm_PERMASLib_Situation(o.lib, 1)->text[2], "L1");
    EXPECT_STREQ(vdm_PERMASLib_Situation(o.lib, 2)->text[4], "R1");

    const std::vector<int> params = o.Ints("PARAMETER.INT.T");
    // Ints returns an empty vector when the dataset is missing, so the size has to be asserted
    // before single entries are read. Entry 0 is the node count, entry 1 the element count, and
    // entry 13 repeats the 49 the deck was opened with.
    ASSERT_GE(params.size(), 14u);
    EXPECT_EQ(params[0], 27);
    EXPECT_EQ(params[1], 10);
    EXPECT_EQ(params[8], 1);
    EXPECT_EQ(params[9], 1);
    EXPECT_EQ(params[11], 1);
    EXPECT_EQ(params[13], 49);
    const int hol = o.Index("PARAMETER.HOL.T");
    ASSERT_GE(hol, 0);
    std::vector<char> text(1000);
    vdm_PERMASLibReadDataset(o.lib, hol, text.data());
    // The titles lie in slots of 80 characters, so the second starts at offset 80. Both are
    // compared by length, without relying on a closing null character.
    EXPECT_EQ(std::string(text.data(), 4), "DEMO");
    EXPECT_EQ(std::string(text.data() + 80, 6), "PERMAS");
    EXPECT_GE(o.Index("SET.NODE.T:1"), 0);
    EXPECT_GE(o.Index("SET.ELEM.T:1"), 0);
    EXPECT_GE(o.Index("X.N"), 0);
  }
}

// Names in an INCLUDE are looked up from the folder of the main deck, in a subfolder or by a full
// path, with and without quotes.
TEST(PERMASLib, IncludeFilesFromTheMainFolder)
{
  TempDir dir;
  std::filesystem::create_directories(dir.File("Sub"));
  dir.Write("Sub/Nodes.dat", "$COOR\n  1 0 0 0\n  2 1 0 0\n");
  dir.Write("more.dat", "$COOR\n  3 2 0 0\n");
  // Holds data lines only, with no keyword of its own. It makes sense only inside the $COOR block
  // that includes it.
  dir.Write("coords.dat", "  11 0 0 0\n");
  dir.Write("tail.dat", "$ELEMENT TYPE = FLA2\n  2 1\n    & 2\n");
  const std::string abs = dir.Write("abs.dat", "$ELEMENT TYPE = FLA2\n 1 1 2\n");
  // After tail.dat the main deck goes on with a line "& 2". Element 2 ends with tail.dat and must
  // not be lengthened by it, which the check of its two nodes at the end of the test confirms.
  const std::string main = dir.Write("main.dat",
                                     "$include file = 'Sub/Nodes.dat'\n"
                                     "$INCLUDE FILE = more.dat\n"
                                     "$INCLUDE FILE = more.dat\n"
                                     "$INCLUDE FILE = '" +
                                         abs +
                                         "'\n"
                                         "$COOR\n 10 0 0 0\n"
                                         "$INCLUDE FILE = coords.dat\n"
                                         " 12 0 0 0\n"
                                         "$INCLUDE FILE = tail.dat\n"
                                         "  & 2\n");
  ErrorRecorder errors;
  PermasOpened o(main);
  ASSERT_EQ(o.error, 0) << errors.Last();
  // The second include of more.dat read it again from its first line; the lines of
  // coords.dat and the line after its INCLUDE go on with the $COOR block around them.
  EXPECT_EQ(o.Count(1), 7);
  // Elements 1 from abs.dat and 2 from tail.dat. The seven nodes above are 1 and 2, 3 twice
  // because more.dat is read twice, and 10, 11 and 12.
  ASSERT_EQ(o.Count(4), 2);
  // A chain of includes deeper than the reader allows is refused, not followed.
  for (int i = 0; i < VDM_PERMASLIBIO_MAXDEPTH + 2; ++i)
    dir.Write("chain" + std::to_string(i) + ".dat",
              "$INCLUDE FILE = chain" + std::to_string(i + 1) + ".dat\n");
  // Each file i of the chain includes file i + 1. The refusal names the file numbered
  // VDM_PERMASLIBIO_MAXDEPTH + 1, which does exist, so it is the depth that stops the reader and
  // not a missing file.
  PermasOpened deep(dir.File("chain0.dat"));
  EXPECT_EQ(errors.Last(),
            (kittest::Report{"vdm_PERMASLibOpen", 6,
                             "INCLUDE nesting too deep file= chain" +
                                 std::to_string(VDM_PERMASLIBIO_MAXDEPTH + 1) + ".dat"}));
  // The continued line of the included file.
  int num = 0, nodes[64] = {};
  vis_ConnectElemNode(o.Mesh(), 2, &num, nodes);
  EXPECT_EQ(std::vector<int>(nodes, nodes + num), (std::vector<int>{1, 2}));
}

// Every case checks the code, the full message and that the library ends closed. The codes in the
// table are 6, 8 and 12.
TEST(PERMASLib, RefusalsEndOpenClosed)
{
  TempDir dir;
  const std::string model = "$COOR\n 1 0 0 0\n 2 1 0 0\n$ELEMENT TYPE = FLA2\n 1 1 2\n";
  // A deck that includes itself, and a pair that include each other. Both must be found as
  // recursion before the nesting limit is reached.
  dir.Write("self.dat", "$INCLUDE FILE = self.dat\n");
  dir.Write("a.dat", "$INCLUDE FILE = b.dat\n");
  dir.Write("b.dat", "$INCLUDE FILE = a.dat\n");
  // Fields count tokens, separators included. In "3 1,5 0 0" the comma is field 3, and "3 1 : 2"
  // lacks its third point, which would be field 6. On a keyword line the keyword is field 1, so
  // the X after NCOL = is field 8. Systems that refer to each other in a circle fail with the same
  // message as an undefined one.
  const struct {
    std::string deck;
    int code;
    std::string message;
  } cases[] = {
      {"$ELEMENT TYPE = FLA2\n 1 1 2\n", 8, "No nodes or elements defined"},
      {"$COOR\n 1 0 0 0\n", 8, "No nodes or elements defined"},
      {"$ENTER COMPONENT NAME = A\n$ENTER COMPONENT NAME = B\n" + model, 6,
       "COMPONENTs A and B detected"},
      {"$ENTER COMPONENT NAME\n" + model, 12, "Invalid syntax for ENTER COMPONENT NAME"},
      {"$ENTER COMPONENT NAME X Y\n" + model, 12, "ENTER COMPONENT NAME not followed by ="},
      {"$ENTER COMPONENT TYPE = FOO\n" + model, 6, "Invalid ENTER COMPONENT TYPE= FOO"},
      {"$ENTER COMPONENT DOFTYPE\n" + model, 6, "Invalid ENTER COMPONENT DOFTYPE"},
      {"$SITUATION\n" + model, 6, "SITUATION NAME not found"},
      {"$SITUATION NAME = S\n OTHER LOADING = 1\n" + model, 6,
       "SITUATION: Invalid COMPONENT name= OTHER"},
      {"$SITUATION NAME = S\n LOADING =\n" + model, 6, "Invalid $SITUATION"},
      {"$SITUATION NAME = S\n LOADING X Y\n" + model, 6, "$SITUATION: missing = from dataline"},
      {"$ENTER COMPONENT NAME = C\n$SITUATION NAME = S\n C COLOUR = RED\n" + model, 6,
       "Invalid $SITUATION data line parameter= COLOUR"},
      {model + "$ELEMENT ESET = E\n", 6, "ELEMENT TYPE not found"},
      {model + "$ELEMENT TYPE FLA2 X\n", 6, "ELEMENT TYPE not followed by ="},
      {model + "$COOR NSET X Y\n", 6, "COOR NSET not followed by ="},
      {model + "$ELEMENT TYPE = FLA2\n 2 1 9\n", 8,
       "Undefined element connection, element= 2, index= 2, node= 9"},
      {model + "$ELEMENT TYPE = FLA2\n two 1 2\n", 12,
       "Not a number, ELEMENT= two, line= 7, field= 1, filename= " + dir.File("refused.dat")},
      {model + "$COOR\n 3 1,5 0 0\n", 12,
       "Not a number, COOR= ,, line= 7, field= 3, filename= " + dir.File("refused.dat")},
      {model + "$NSET RULE = ALL\n", 6, "NSET with no NAME"},
      {model + "$ESET NAME X Y\n", 6, "ESET NAME not followed by ="},
      {model + "$NSET NAME = A RULE = BOOLEAN\n A OR B\n", 6, "Unable to resolve set dependencies"},
      {model + "$NSET NAME = A RULE = BOOLEAN\n B OR C\n$NSET NAME = B RULE = BOOLEAN\n A AND C\n",
       6, "Unable to resolve set dependencies"},
      {model + "$NSET NAME = A RULE = BOOLEAN\n B PLUS C\n", 6, "NSET with invalid BOOLEAN value"},
      {"$INCLUDE\n" + model, 6, "INCLUDE: Missing file name"},
      {"$INCLUDE NAME = x\n" + model, 12, "INCLUDE: Missing FILE parameter"},
      {"$INCLUDE FILE x y\n" + model, 12, "INCLUDE: Invalid syntax"},
      {"$INCLUDE FILE = 'Not There.dat'\n" + model, 6, "Unable to open file= Not There.dat"},
      {"$INCLUDE FILE = self.dat\n" + model, 6, "Recursive INCLUDE file= self.dat"},
      {"$INCLUDE FILE = a.dat\n" + model, 6, "Recursive INCLUDE file= a.dat"},
      {"$RSYS CART POLAR\n" + model, 6, "RSYS: Unknown system= POLAR"},
      {"$RSYS\n 0 1 : 2 : 1\n" + model, 12, "RSYS: Invalid system number= 0"},
      {"$RSYS\n 3 1 : 2\n" + model, 12,
       "Field missing, RSYS= , line= 2, field= 6, filename= " + dir.File("refused.dat")},
      {"$COOR RSYS = 3\n 5 1 0 0\n" + model, 8, "Resolve coordinate systems"},
      {"$RSYS\n 1 0 0 0 : 1 0 0 : 0 1 0 : 2\n 2 0 0 0 : 1 0 0 : 0 1 0 : 1\n" + model, 8,
       "Resolve coordinate systems"},
      {model + "$ROTB\n NOSUCH 1 : 2 : 1\n", 6, "ROTB: Unknown node set= NOSUCH"},
      {model + "$ELSYS PREF\n NOSET 1\n", 6, "Invalid ELSYS data= NOSET"},
      {model + "$ELSYS PREF\n 1 0 Y 0\n", 12,
       "Not a number, ELSYS= Y, line= 7, field= 3, filename= " + dir.File("refused.dat")},
      {model + "$DATA DISP DTYPE = ORIG NCOL = 3 RSYS = NOPE\n 1 1 2 3\n", 6,
       "RSYS: Unknown system= NOPE"},
      {model + "$DATA DISP DTYPE = ORIG NCOL =\n", 12, "Invalid syntax for DATA NCOL"},
      {model + "$DATA DISP DTYPE = ORIG NCOL = X\n", 12,
       "Not a number, DATA NCOL= X, line= 6, field= 8, filename= " + dir.File("refused.dat")},
      {model + "$DATA DISP DTYPE ORIG LPAT = 1\n", 12, "DATA DTYPE not followed by ="},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.deck);
    ErrorRecorder errors;
    // The deck is always written as refused.dat, because some expected messages contain that path.
    PermasOpened o(dir.Write("refused.dat", c.deck));
    EXPECT_EQ(o.error, c.code);
    EXPECT_EQ(errors.Last(), (kittest::Report{"vdm_PERMASLibOpen", c.code, c.message}));
    EXPECT_EQ(o.lib->frame.open, 0);
    // Closed again: the same object opens a sound deck.
    o.Open(dir.Write("sound.dat", model));
    EXPECT_EQ(o.error, 0) << errors.Last();
  }
  ErrorRecorder errors;
  PermasOpened missing(dir.File("none.dat"));
  EXPECT_EQ(errors.Last(), (kittest::Report{"vdm_PERMASLibOpen", 6,
                                            "File= " + dir.File("none.dat") + " not found"}));
  // The two refused calls below leave o closed, so the Open after them must succeed. Only then
  // does a further open meet "Library already open". sound.dat is still there from the loop.
  PermasOpened o;
  vdm_PERMASLibOpen(o.lib, 0, dir.File("sound.dat").c_str(), 14);
  EXPECT_EQ(errors.Last(), (kittest::Report{"vdm_PERMASLibOpen", 2, "type= 14"}));
  vdm_PERMASLibOpen(o.lib, 1, dir.File("sound.dat").c_str(), 49);
  EXPECT_EQ(errors.Last(),
            (kittest::Report{"vdm_PERMASLibOpen", 8, "Multiple domains not supported"}));
  o.Open(dir.File("sound.dat"));
  vdm_PERMASLibOpen(o.lib, 0, dir.File("sound.dat").c_str(), 49);
  EXPECT_EQ(errors.Last(), (kittest::Report{"vdm_PERMASLibOpen", 8, "Library already open"}));
  vdm_PERMASLibSetStatus(o.lib, 1);
  EXPECT_EQ(errors.Last(), (kittest::Report{"vdm_PERMASLibSetStatus", 8, "status= 1"}));
}

// A cylindrical system by three nodes, a Cartesian one by points given in it, nodes placed in
// both, and $ROTB lines (one in an included file) making the systems that follow them.
TEST(PERMASLib, CoordinateSystemsPlaceNodesAndRotbNumbersItsSystems)
{
  TempDir dir;
  const std::string path = SystemsDeck(dir);
  ErrorRecorder errors;
  PermasOpened o(path);
  ASSERT_EQ(o.error, 0) << errors.Last();
  vis_Connect* m = o.Mesh();
  // Node 21 is given as radius 2, angle 90, height 3 in system 5, which is 0, 2, 3. Node 22 is 1,
  // 2, 3 in system 7, whose origin lies at height 10, so it lands at 1, 2, 13. Node 21 also
  // appears under $ROTB RSYS = 7 in the included file but keeps system 8, made from its three
  // points.
  const struct {
    int index;
    double x, y, z;
    int rotb;
  } nodes[] = {
      {1, 0, 0, 0, 7}, {2, 1, 0, 0, 7}, {3, 0, 0, 1, 0}, {4, 0, 2, 3, 8}, {5, 1, 2, 13, 9}};
  for (const auto& n : nodes) {
    SCOPED_TRACE(n.index);
    double xyz[3];
    vis_ConnectCoordsdv(m, 1, &n.index, xyz);
    EXPECT_NEAR(xyz[0], n.x, 1e-9);
    EXPECT_NEAR(xyz[1], n.y, 1e-9);
    EXPECT_NEAR(xyz[2], n.z, 1e-9);
    int rotb = -1;
    vis_ConnectNodeAssoc(m, 4, 1, &n.index, &rotb);
    EXPECT_EQ(rotb, n.rotb);
  }
  // The deck defines systems 5 and 7. The two $ROTB lines given by points add 8 and 9, counting on
  // from the highest number in the deck.
  int count = 0;
  vsy_HashTableCount(o.lib->csys, &count);
  EXPECT_EQ(count, 4);
  // System 8 has its x axis along global y: node 21's displacement system.
  void* found = nullptr;
  vsy_HashTableLookup(o.lib->csys, 8, &found);
  ASSERT_NE(found, nullptr);
  double origin[3], axes[9];
  vis_CoordSysGetOriginTriaddv(static_cast<vis_CoordSys*>(found), origin, axes);
  // The nine values hold one axis after the other. The points 0 1 0 and 1 0 0 put the x axis along
  // global y, entry 1, and the y axis along global x, entry 3.
  EXPECT_NEAR(axes[1], 1.0, 1e-9);
  EXPECT_NEAR(axes[3], 1.0, 1e-9);
}

// Per-node system tables: RANGE over ids that are not the indices, an ITEM table equal to an
// earlier one, tables that only repeat the $ROTB systems; element properties keyed by group
// and material, with the placeholders where a line lacks them.
TEST(PERMASLib, NodeSystemTablesAndElementProperties)
{
  TempDir dir;
  const std::string path = dir.Write("tables.dat", TablesDeck());
  ErrorRecorder errors;
  PermasOpened o(path);
  ASSERT_EQ(o.error, 0) << errors.Last();
  // T1 covers ids 10 to 20, indices 2 to 5, with system 3. Index 1 has none, and index 6 takes 9
  // from $ROTB. T2 lists the same nodes singly, so it shares number 1. T3 repeats only the $ROTB
  // systems and needs no table, hence 0. T4 overrides even the 9 with 7, and T5 hands index 6 back
  // to $ROTB.
  const struct {
    const char* name;
    int number;
    std::vector<int> values;
  } tables[] = {{"T1", 1, {0, 3, 3, 3, 3, 9}}, {"T2", 1, {0, 3, 3, 3, 3, 9}}, {"T3", 0, {}},
                {"T4", 2, {7, 7, 7, 7, 7, 7}}, {"T5", 3, {2, 2, 2, 2, 2, 9}}, {"NONE", 0, {}}};
  for (const auto& t : tables) {
    SCOPED_TRACE(t.name);
    int number = -1;
    vis_IdTran* table = vdm_PERMASLib_NodeSystems(o.lib, t.name, &number);
    EXPECT_EQ(number, t.number);
    std::vector<int> values;
    // A name without a table, like T3 or NONE, gives a null pointer. The loop then does not run,
    // and values stays empty as expected.
    for (int n = 1; table && n <= 6; ++n) {
      int v = 0;
      vis_IdTranGetId(table, n, &v);
      values.push_back(v);
    }
    EXPECT_EQ(values, t.values);
  }
  int count = 0;
  // Three properties for four elements: G1 with STEEL, STEEL alone, and one with neither. Element
  // 3, of the unlisted type, names G1 without a material but gets no property.
  vsy_HashTableCount(o.lib->eprop, &count);
  EXPECT_EQ(count, 3);
  const struct {
    int elem, assoc2, assoc3;
  } elems[] = {{1, 0, 1}, {2, 2, 2}, {3, 0, 0}, {4, 0, 3}};
  for (const auto& e : elems) {
    SCOPED_TRACE(e.elem);
    EXPECT_EQ(o.ElemAssoc(2, e.elem), e.assoc2);
    EXPECT_EQ(o.ElemAssoc(3, e.elem), e.assoc3);
  }
  // Without a GEODAT the name is empty and the id 0, and without a MATERIAL the material number is
  // 0. STEEL is material 1 in both properties that use it, so the same name is not numbered twice.
  const struct {
    int number;
    std::string name;
    int id, material;
  } props[] = {{1, "G1", 1, 1}, {2, "", 0, 1}, {3, "", 0, 0}};
  for (const auto& pr : props) {
    SCOPED_TRACE(pr.number);
    void* found = nullptr;
    vsy_HashTableLookup(o.lib->eprop, pr.number, &found);
    ASSERT_NE(found, nullptr);
    auto* ep = static_cast<vis_EProp*>(found);
    // The preset "?" shows that an empty name was written by the call and not just left in the
    // buffer.
    char name[256] = "?";
    vis_EPropGetName(ep, name);
    EXPECT_EQ(name, pr.name);
    int id = -1, material = -1, eclass = -1;
    vis_EPropGetId(ep, &id);
    EXPECT_EQ(id, pr.id);
    vis_EPropValueInteger(ep, 0, &material);
    EXPECT_EQ(material, pr.material);
    vis_EPropInq(ep, &eclass);
    EXPECT_EQ(eclass, 2);
  }
}

// A property line naming a set the deck never defines reaches no element: it is passed
// over with a warning naming the set (the open reports no error), and the mesh and every
// other line open as they do without it.
TEST(PERMASLib, APropertyLineOfAnUndefinedSetIsPassedOverWithAWarning)
{
  TempDir dir;
  std::string deck = TablesDeck();
  const size_t at = deck.find(" S MATERIAL = STEEL\n");
  // Guards the insert below, which would throw if the text of TablesDeck changed and the line were
  // not found.
  ASSERT_NE(at, std::string::npos);
  deck.insert(at, " ELEMDISP GEODAT = G1 MATERIAL = STEEL\n");
  ErrorRecorder errors;
  PermasOpened o(dir.Write("undefined.dat", deck));
  ASSERT_EQ(o.error, 0) << errors.Last();
  // Compares the complete list of reports, so a second warning fails the test as well as a missing
  // one. The warning carries code 0, which keeps the open successful.
  EXPECT_EQ(
      errors.All(),
      (std::vector<kittest::Report>{
          {"vdm_PERMASLibOpen", 0, "ELPROP: Unknown element set= ELEMDISP, line passed over"}}));
  PermasOpened plain(dir.Write("plain.dat", TablesDeck()));
  ASSERT_EQ(plain.error, 0);
  EXPECT_EQ(o.Count(SYS_NODE), plain.Count(SYS_NODE));
  EXPECT_EQ(o.Count(SYS_ELEM), plain.Count(SYS_ELEM));
  for (int e = 1; e <= plain.Count(SYS_ELEM); ++e) {
    SCOPED_TRACE(e);
    EXPECT_EQ(o.ElemAssoc(2, e), plain.ElemAssoc(2, e));
    EXPECT_EQ(o.ElemAssoc(3, e), plain.ElemAssoc(3, e));
  }
  // A line of an unknown element id, and one of a known set, are not warned about.
  errors.Clear();
  // TablesDeck itself has a property line for element 99, which does not exist. It must pass
  // without a report, unlike a line with an unknown set name.
  PermasOpened known(dir.Write("known.dat", TablesDeck() + "$ELPROP\n S MATERIAL = STEEL\n"));
  EXPECT_EQ(known.error, 0);
  EXPECT_EQ(errors.Count(), 0u) << errors.Last();
}

// Element systems: reference vectors from a beam group's PREF and from $ELSYS PREF, rotation
// vectors of three points in a system and of two points of an axisymmetric element, read
// through the element system dataset.
TEST(PERMASLib, ElementSystemsFromBeamGroupsAndElsys)
{
  TempDir dir;
  ErrorRecorder errors;
  PermasOpened o(dir.Write("elsys.dat", ElementSystemsDeck()));
  ASSERT_EQ(o.error, 0) << errors.Last();
  // The beams are marked with -4 and hold reference vectors. The plate and the axisymmetric
  // element are marked with -18 and hold rotation vectors.
  for (int e = 1; e <= 4; ++e) EXPECT_EQ(o.ElemAssoc(4, e), e <= 2 ? -4 : -18) << e;
  const int i = o.Index("ERS.VEC.E");
  ASSERT_GE(i, 0);
  // Three values for each of the four elements, preset to a number that no expected entry comes
  // near.
  std::vector<float> v(12, -99.0f);
  vdm_PERMASLibReadDataset(o.lib, i, v.data());
  const double pi = 3.14159265358979;
  // Beam 1 has its reference point relative to node 1 at the origin. Beam 2 has node 4 minus its
  // first node, 2 3 4 less 1 0 0, so 1 3 4. The plate's x axis points along y, a turn of pi / 2
  // about z, and the points 0 0 and 1 1 give element 4 a turn of pi / 4.
  const double want[12] = {-10, -20, -30, 1, 3, 4, 0, 0, pi / 2, 0, 0, pi / 4};
  for (int k = 0; k < 12; ++k) EXPECT_NEAR(std::fabs(v[size_t(k)]), std::fabs(want[k]), 1e-5) << k;
  // The loop above compares magnitudes only. This pins the direction for the first beam.
  EXPECT_LT(v[0], 0.0f);
}

// Collects what the callback sees, one text and one phase per call. An empty stopAt means the read
// is left to run to its end.
struct Progress {
  std::vector<std::string> texts;
  std::vector<int> phases;
  std::string stopAt;
};

// The library passes itself and the pointer given to vdm_PERMASLibSetFunction, and the text and
// the phase are asked back from the library. The interrupt comes after recording, so the block
// that triggered it is the last one in the list.
void OnProgress(void* lib, void* data)
{
  auto* p = static_cast<vdm_PERMASLib*>(lib);
  auto* seen = static_cast<Progress*>(data);
  char text[VDM_LIBFRAME_TEXT];
  int phase = 0;
  vdm_PERMASLibGetString(p, 2, text);
  vdm_PERMASLibGetInteger(p, 1, &phase);
  seen->texts.push_back(text);
  seen->phases.push_back(phase);
  if (!seen->stopAt.empty() && seen->stopAt == text) vdm_PERMASLibInterrupt(p);
}

TEST(PERMASLib, ProgressNamesEachBlockAndAnInterruptStopsWithoutCode)
{
  TempDir dir;
  const std::string path = dir.Write("deck.dat", PermasDeck());
  {
    Progress seen;
    PermasOpened o;
    // The callback must be in place before the deck is read, which is why o is begun without a
    // path.
    vdm_PERMASLibSetFunction(o.lib, 2, OnProgress, &seen);
    o.Open(path);
    ASSERT_EQ(o.error, 0);
    ASSERT_GE(seen.texts.size(), 3u);
    EXPECT_EQ(seen.texts[0], "ENTERCOMPONENT");
    EXPECT_EQ(seen.phases[0], 1);
    // The last call comes after the blocks, with an empty text and phase 2. Once the open has
    // returned, the phase is 3.
    EXPECT_EQ(seen.texts.back(), "");
    EXPECT_EQ(seen.phases.back(), 2);
    int phase = 0;
    vdm_PERMASLibGetInteger(o.lib, 1, &phase);
    EXPECT_EQ(phase, 3);
  }
  Progress seen;
  seen.stopAt = "ELEMENT";
  PermasOpened o;
  vdm_PERMASLibSetFunction(o.lib, 2, OnProgress, &seen);
  o.Open(path);
  // An interrupt is not an error: the code stays 0 and the library counts as open, so it still has
  // to be closed. No callback follows the ELEMENT block that stopped it.
  EXPECT_EQ(o.error, 0);
  EXPECT_EQ(o.lib->frame.open, 49);
  EXPECT_EQ(seen.texts.back(), "ELEMENT");
}

// Declared ahead because the truncation test uses it before its definition. The later unnamed
// namespace in this file is the same one, so both name one function.
std::string ResultsDeck();

// Cuts each deck at every third character, so the end falls inside keywords, numbers, quotes and
// continuations. Each cut must either open or be refused with one of the known codes, and whatever
// opens must also be readable.
TEST(PERMASLib, TruncatedCopiesOpenOrFailCleanly)
{
  TempDir dir{TempDir::InMemory{}};
  // Puts rotb.inc in place, so that the systems deck fails on its cut and not for want of the
  // included file.
  SystemsDeck(dir);
  ErrorRecorder errors;
  for (const std::string& deck :
       {PermasDeck(), SystemsDeckText(), TablesDeck(), ElementSystemsDeck(), ResultsDeck()})
    for (size_t cut = 0; cut < deck.size(); cut += 3) {
      PermasOpened o(dir.Write("cut.dat", deck.substr(0, cut)));
      EXPECT_TRUE(o.error == 0 || o.error == 6 || o.error == 8 || o.error == 12)
          << cut << " " << o.error;
      if (o.error != 0) continue;
      int n = 0;
      vdm_PERMASLibGetNumDatasets(o.lib, &n);
      for (int i = 0; i < n; ++i) {
        char name[256];
        int64_t lrec = 0;
        int nrow = 0, ncol = 0, type = 0;
        vdm_PERMASLibInqDataset(o.lib, i, name, &lrec, &nrow, &ncol, &type);
        // Two doubles for each entry cover the widest case, pairs for complex values, and the
        // extra two keep the buffer non-empty for an empty record.
        std::vector<double> buf(size_t(lrec) * 2 + 2);
        vdm_PERMASLibReadDataset(o.lib, i, buf.data());
        // A value cut inside its token ("-" of "-1") is refused, never read as a number.
        const int read = vdm_PERMASLibError(o.lib);
        // Looking backwards from position 0 only is a test for how the message begins. Opening
        // does not read the result values, so a damaged number in a $DATA block first shows up in
        // this read.
        EXPECT_TRUE(read == 0 ||
                    (read == 12 && errors.Last().message.rfind("Not a number", 0) == 0))
            << name << " " << errors.Last().message;
      }
    }
}

TEST(PERMASLib, AppendedDeckSharesTheModel)
{
  TempDir dir;
  PermasOpened o(dir.Write("model.dat", PermasDeck()));
  ASSERT_EQ(o.error, 0);
  int before = 0;
  vdm_PERMASLibGetNumDatasets(o.lib, &before);
  ErrorRecorder errors;
  // A deck of result blocks alone opens: it reads no model of its own.
  vdm_PERMASLibAppend(o.lib, dir.Write("results.dat", "$DATA\n 1 2 3\n").c_str(), 49);
  EXPECT_EQ(vdm_PERMASLibError(o.lib), 0) << errors.Last();
  int after = 0;
  vdm_PERMASLibGetNumDatasets(o.lib, &after);
  // A $DATA line without a result name declares no dataset, so the list stays as long as before,
  // and so does the model.
  EXPECT_EQ(after, before);
  EXPECT_EQ(o.Count(1), 27);
  // Opened alone it has no model.
  PermasOpened alone(dir.File("results.dat"));
  // The same deck that could be appended is refused when opened by itself, for it has no nodes or
  // elements. The library is then closed, and appending to it gives "Library not open".
  EXPECT_EQ(alone.error, 8);
  vdm_PERMASLibAppend(alone.lib, dir.File("results.dat").c_str(), 49);
  EXPECT_EQ(errors.Last(), (kittest::Report{"vdm_PERMASLibAppend", 8, "Library not open"}));
}

// Here there is no model to share, unlike in AppendedDeckSharesTheModel, so the deck has to supply
// its own.
TEST(PERMASLib, AppendedToAMemoryLibraryTheDeckBringsItsModel)
{
  TempDir dir;
  const std::string path = dir.Write("model.dat", PermasDeck());
  vdm_MemLib* mem = vdm_MemLibBegin();
  vdm_DataFun* df = vdm_DataFunBegin();
  // Ties the function object to the memory library. This has to come first, as every later call
  // goes through df.
  vdm_MemLibDataFun(mem, df);
  vdm_DataFunSetStatus(df, 2);
  vdm_DataFunOpen(df, 0, nullptr, 55);
  ErrorRecorder errors;
  vdm_DataFunAppend(df, path.c_str(), 49);
  EXPECT_EQ(vdm_DataFunError(df), 0) << errors.Last();
  // The same deck opened directly serves as the reference for the number of datasets and their
  // order.
  PermasOpened alone(path);
  int own = 0, listed = 0;
  vdm_PERMASLibGetNumDatasets(alone.lib, &own);
  vdm_Library* lib = nullptr;
  vdm_DataFunGetLibrary(df, &lib);
  vdm_LibraryGetNumDatasets(lib, &listed);
  EXPECT_EQ(listed, own);
  // The index found in the deck's own library is used on df. That works because the memory library
  // was empty before, so the appended datasets start at index 0 there too.
  const int idst = alone.Index("PARAMETER.INT.T");
  ASSERT_GE(idst, 0);
  std::vector<int> params(200);
  vdm_DataFunReadDataset(df, idst, params.data());
  EXPECT_EQ(params[0], 27);
  EXPECT_EQ(params[1], 10);
  vdm_DataFunClose(df);
  vdm_DataFunEnd(df);
  vdm_MemLibEnd(mem);
}

// Follows the path an application takes: deck library, function object, library manager, model.
// The mesh that arrives must have the counts of the deck.
TEST(PERMASLib, LibraryManagerLoadsTheDeckModel)
{
  TempDir dir;
  PermasOpened o(dir.Write("model.dat", PermasDeck()));
  ASSERT_EQ(o.error, 0);
  vdm_DataFun* df = vdm_DataFunBegin();
  vdm_PERMASLibDataFun(o.lib, df);
  vdm_LMan* lman = vdm_LManBegin();
  vdm_LManSetObject(lman, 6003, df);
  vis_Model* model = vis_ModelBegin();
  vdm_LManLoadModel(lman, model);
  EXPECT_EQ(vdm_LManError(lman), 0);
  void* obj = nullptr;
  // 2080 is the object number under which the model holds its mesh, hence the cast to vis_Connect
  // below. The null check has to come before any use.
  vis_ModelGetObject(model, 2080, &obj);
  ASSERT_NE(obj, nullptr);
  auto* mesh = static_cast<vis_Connect*>(obj);
  int n = 0, e = 0;
  vis_ConnectNumber(mesh, 1, &n);
  vis_ConnectNumber(mesh, 4, &e);
  EXPECT_EQ(n, 27);
  EXPECT_EQ(e, 10);
  vdm_LManEnd(lman);
  vis_ModelDelete(model);
  vis_ModelEnd(model);
  vdm_DataFunEnd(df);
}

}  // namespace

namespace {

// Five nodes whose ids are not their indices, a SHELL4 and a TRIA3, system 5, and result
// blocks of every form the reader tells apart.
std::string ResultsModel()
{
  // Node ids 10 to 50 are indices 1 to 5, and elements 7, 9, 11 are 1 to 3 with 4, 3 and 3 nodes.
  // Element-node data therefore has 10 places, starting at 0, 4 and 7. System 5 has the global
  // axes, so values given in it need no turning in the checks.
  return "$COOR\n 10 0 0 0\n 20 1 0 0\n 30 1 1 0\n 40 0 1 0\n 50 2 0 0\n"
         "$RSYS\n 5 0 0 0 : 1 0 0 : 0 1 0\n"
         "$ELEMENT TYPE = SHELL4\n 7 10 20 30 40\n"
         "$ELEMENT TYPE = TRIA3\n 9 20 50 30\n"
         "$ELEMENT TYPE = FLA3\n 11 10 50 20\n";
}

std::string ResultsDeck()
{
  // LPAT ends up in the dataset names, which lets each block be checked by itself. Parameters are
  // separated by commas in the first line and by blanks in the others. The LPAT = 6 block comes
  // back at the very end, after other datasets have been declared, to test that it is taken up
  // again.
  return ResultsModel() +
         "$DATA DISP DTYPE = ORIG, LPAT = 2, NCOL = 6\n 10 1 2 3 4 5 6\n 30 7 8 9 10 11 12\n"
         "$DATA DISP DTYPE = ORIG LPAT = 3 TIME = 0.5 NCOL = 3\n 10 1 1 1\n"
         "$DATA DISP DTYPE = ORIG LPAT = 3 TIME = 0.50 NCOL = 3\n 20 2 2 2\n"
         "$DATA DISP DTYPE = ORIG LPAT = 3 TIME = 1.0 NCOL = 3\n 30 3 3 3\n"
         "$DATA DISP DTYPE = ORIG LPAT = 3 TIME = 1.0000001 NCOL = 3\n 40 4 4 4\n"
         "$DATA TEMP DTYPE = ORIG LPAT = 4 DATTYPE = COMPLEX FREQUENCY = 10 NCOL = 1\n"
         " 20 1.5 , 2.5\n 50 -1 , -2\n"
         "$DATA X_ELSTRESS DTYPE = ORIG LPAT = 5 ELTYPE = SHELL4 NCOL = 10\n"
         " 7 1 2 3 4 5 11 12 13 14 15\n"
         "$DATA X_ELSTRESS DTYPE = ORIG LPAT = 5 ELTYPE = TRIA3 NCOL = 18\n"
         " 9 1 2 3 4 5 6 21 22 23 24 25 26 31 32 33 34 35 36\n"
         "$DATA DISP DTYPE = ORIG LPAT = 6 NCOL = 3 RSYS = 5\n 20 1 2 3\n 40 4 5 6\n"
         "$DATA DISP DTYPE = EXPANDED LPAT = 7 NCOL = 3\n 20 1 2 3\n"
         "$DATA NOSUCHRESULT DTYPE = ORIG NCOL = 3\n 20 1 2 3\n"
         "$DATA DISP DTYPE = ORIG LPAT = 8\n 20 1 2 3\n"
         "$DATA DISP DTYPE = ORIG LPAT = 9 NCOL = 10\n 10 1 2 3 4 5 6 7 8 9 10\n"
         "$DATA DISP DTYPE = ORIG LPAT = 10 NCOL = 3 RSYS = ROTB\n 10 1 2 3\n"
         "$DATA DISP DTYPE = ORIG LPAT = 11 NCOL = 3 RSYS = 5\n 20 1 2 3\n"
         "$DATA STRESSRES DTYPE = ORIG LPAT = 12 ELTYPE = FLA3 NCOL = 2\n 11 4 8\n"
         "$DATA DISP DTYPE = ORIG LPAT = 6 NCOL = 3 RSYS = 5\n 30 7 8 9\n";
}

// Returns the names in the order of their indices, so a test can check the order of declaration
// too.
std::vector<std::string> DatasetNames(vdm_PERMASLib* lib)
{
  int n = 0;
  vdm_PERMASLibGetNumDatasets(lib, &n);
  std::vector<std::string> names;
  for (int i = 0; i < n; ++i) {
    char name[256];
    int64_t lrec = 0;
    int nrow = 0, ncol = 0, type = 0;
    vdm_PERMASLibInqDataset(lib, i, name, &lrec, &nrow, &ncol, &type);
    names.push_back(name);
  }
  return names;
}

struct PermasResults : PermasOpened {
  using PermasOpened::PermasOpened;
  // The dataset's values as floats (pairs for complex storage).
  std::vector<float> Floats(const std::string& name)
  {
    const int i = Index(name);
    if (i < 0) return {};
    char dsname[256];
    int64_t lrec = 0;
    int nrow = 0, ncol = 0, type = 0;
    vdm_PERMASLibInqDataset(lib, i, dsname, &lrec, &nrow, &ncol, &type);
    // Type 6 is complex and takes two floats per entry, so its buffer has to be twice the record
    // length.
    const size_t n = size_t(lrec) * (type == 6 ? 2 : 1);
    std::vector<float> v(n + 1, -99.0f);
    vdm_PERMASLibReadDataset(lib, i, v.data());
    // The spare float at the end is a guard. If it has changed, the read wrote more than the
    // record length announced.
    EXPECT_EQ(v[n], -99.0f) << name;
    v.resize(n);
    return v;
  }
  // An attribute's text, or its first float as text; "" when absent.
  std::string Att(const std::string& dataset, const std::string& att)
  {
    const int i = Index(dataset);
    int n = 0;
    vdm_PERMASLibGetNumAttributes(lib, i, &n);
    for (int a = 0; a < n; ++a) {
      char name[256];
      int length = 0, type = 0;
      vdm_PERMASLibInqAttribute(lib, i, a, name, &length, &type);
      if (att != name) continue;
      // Eight bytes per entry hold the widest value, and the zeroed extra eight end a text that
      // comes without a null character.
      std::vector<char> value(size_t(length) * 8 + 8, 0);
      vdm_PERMASLibGetAttVal(lib, i, a, value.data());
      if (type == 2) {
        float f = 0;
        // Copied bytewise, because a char buffer must not be read as a float directly. Tests build
        // the expected text with std::to_string from a float too, so both sides are formatted
        // alike.
        std::memcpy(&f, value.data(), sizeof f);
        return std::to_string(f);
      }
      return value.data();
    }
    return "";
  }
};

std::vector<float> Slot(const std::vector<float>& v, size_t at, std::vector<float> want)
{
  // Only the length of want is used, its values are ignored. A range past the end gives an empty
  // vector, so the comparison fails and no invalid iterator is formed.
  if (at + want.size() > v.size()) return {};
  return std::vector<float>(v.begin() + long(at), v.begin() + long(at + want.size()));
}

TEST(PERMASLibResults, TheTableHoldsTheRowsAsSpelled)
{
  int n = 0;
  const vdm_PERMASResultType* rows = vdm_PERMASLib_ResultTypes(&n);
  ASSERT_EQ(n, 95);
  // The entry counts, COLUMN-selects rows marked C.
  const std::string counts =
      "ACCE 3, ACCPOTE 2, CADEF 6 C, INICADEF 6 C, CADISP 2, CAFRATIO 4, CAFWORK 1, "
      "CAFWORKDENS 1, CAGAPS 1, CAGAPV 2, CAGGEO 1, INICAGEO 1, CAPRES 2, CAPRESV 2, CAREAK 2, "
      "CAREL 2, CAVELO 2, COORCHANGE 1, COORMOD 1, CUTTINGFLUX 2, CARESI 2, CASTATE 1, CASYS 3 "
      "C, INICASYS 3 C, INIPTSYS 3 C, INITHREADSYS 3 C, INIPTDEF 3 C, CAGEOUPRESI 1, DISP 5, "
      "DIVA 1, EFFCREEPSTRN 1, EFFCREEPSTRS 1, EFFELASSTRN 1, EFFELASSTRS 1, EFFPLASTSTRN 1, "
      "EFRATIO 1, ESRAD 1, ESOUNDRADD 1, ETEMP 1, GKCLOSURE 1, GKPRESSURE 1, EMIS 3, ELCHARGE 1, "
      "ELCURR 1, ELFIELDST 1, ELFLUXD 1, MAFIELDST 1, MAFORCE 1, MAFLUXD 1, ELFORCE 1, EKIN 1, "
      "EKINVOL 1, EKINMASS 1, ELSE 1, ELSEVOL 1, ELSEMASS 1, ELEMENTCOG 1, HEATFLUX 1, "
      "HEATFLUXDENS 1, INICAGAPS 1, FLUIDNORMAL 1, INICAGAPV 2, INICASTATE 1, NPSTRAIN 1, "
      "NPSTRESS 1, POTE 2, PRES 1, YIELDLIMIT 1, PTFORCE 1, SFSMOOTHING 1, SFSYSTEM 1, "
      "SNDPARTVEL 1, SNDPARTVMAG 1, PRINSTRAIN 2, PRINSTRESS 2, REAK 5, CUTTINGFORCE 5, REAKD 3, "
      "STRESSRES 30, TEMP 2, NFRATIO 1, NPGRADTEMP 1, NPHEATFLOW 1, VELO 3, VELPOTE 2, "
      "X_ELPRINCMP 1, X_ELSTRAIN 3, X_ELSTRESS 3, X_BACKSTRESS 3, X_CREEPSTRN 3, X_ELASSTRN 3, "
      "X_PLASTSTRN 3, X_TOTALSTRN 3, X_INISTRN 3, X_ELVE 1";
  std::string ours;
  for (int r = 0; r < n; ++r) {
    // Rebuilds one line such as "ACCE 3, ACCPOTE 2, CADEF 6 C" from the table. A single comparison
    // then covers the names, their order, the entry counts and the COLUMN marks.
    ours += std::string(r ? ", " : "") + rows[r].name + " " + std::to_string(rows[r].nentry) +
            (rows[r].colselects ? " C" : "");
    // Every name resolves, columns stay within nine, positions within the components.
    for (int k = 0; k < rows[r].nentry; ++k) {
      const vdm_PERMASResultEntry& e = rows[r].entries[k];
      int root = -1;
      vdm_DatasetRootIndex(e.root, &root);
      EXPECT_GE(root, 0) << rows[r].name << " " << e.root;
      // The component names end at the first null pointer, with five at most.
      for (int q = 0; q < 5 && e.comps[q]; ++q) {
        int c = -1;
        vdm_DatasetCompIndex(e.comps[q], &c);
        EXPECT_GE(c, 0) << rows[r].name << " " << e.comps[q];
      }
      // Ten places with the last one always 0: a loop that runs until it meets 0 then ends within
      // the array.
      EXPECT_EQ(e.cols[9], 0) << rows[r].name;
      ASSERT_GT(e.cols[0], 0) << rows[r].name;
      // A position of 0 means the column goes to the component of its own number, c + 1. Any other
      // value names the component, as for shell stresses, where five columns fill components 1, 2,
      // 4, 5 and 6. Either way it must lie within ncomp.
      for (int c = 0; c < 9 && e.cols[c]; ++c)
        EXPECT_LE(e.pos[c] ? e.pos[c] : c + 1, e.ncomp) << rows[r].name << " " << k;
    }
  }
  EXPECT_EQ(ours, counts);
  // The roots of the rows the table spells, by the kit's numbers.
  const struct {
    const char* row;
    int entry;
    int root;
    const char* eltype;
    int entity, kind, flags, ncomp, col1, pos2;
  } spelled[] = {
      {"DISP", 0, 1, nullptr, 1, 0, 0, 6, 1, 0},
      {"DISP", 4, 39, nullptr, 1, 0, 0, 1, 10, 0},
      {"REAK", 2, 19, nullptr, 1, 0, 0, 1, 8, 0},
      {"PRINSTRESS", 1, 120, nullptr, 1, 0, 0, 9, 4, 0},
      {"STRESSRES", 2, 94, "BECOS", 4, 1, 1, 8, 1, 2},
      {"STRESSRES", 11, 94, "QUAD4", 4, 0, 0, 8, 1, 0},
      {"X_ELSTRESS", 1, 35, "SHELL4", 4, 0, 2, 6, 1, 2},
      {"X_ELSTRESS", 2, 35, "!", 4, 1, 2, 6, 1, 0},
      {"X_PLASTSTRN", 2, 30, "!", 4, 1, 2, 6, 1, 0},
      {"CADEF", 5, 28, nullptr, 1, 0, 0, 1, 1, 0},
  };
  for (const auto& c : spelled) {
    const vdm_PERMASResultType* row = nullptr;
    for (int r = 0; r < n; ++r)
      if (std::string(rows[r].name) == c.row) row = &rows[r];
    ASSERT_NE(row, nullptr);
    const vdm_PERMASResultEntry& e = row->entries[c.entry];
    int root = -1;
    vdm_DatasetRootIndex(e.root, &root);
    EXPECT_EQ(root, c.root) << c.row << " " << c.entry;
    // An entry without an element type has a null pointer here. Both sides turn it into an empty
    // text, as a string must not be built from null.
    EXPECT_EQ(e.eltype ? std::string(e.eltype) : "", c.eltype ? c.eltype : "") << c.row;
    EXPECT_EQ(e.entity, c.entity) << c.row;
    EXPECT_EQ(e.kind, c.kind) << c.row;
    EXPECT_EQ(e.flags, c.flags) << c.row;
    EXPECT_EQ(e.ncomp, c.ncomp) << c.row;
    EXPECT_EQ(e.cols[0], c.col1) << c.row;
    EXPECT_EQ(e.pos[1], c.pos2) << c.row;
  }
}

TEST(PERMASLibResults, BlocksDeclareTheirDatasetsAndReadTheirValues)
{
  TempDir dir;
  ErrorRecorder errors;
  PermasResults o(dir.Write("r.dat", ResultsDeck()));
  ASSERT_EQ(o.error, 0) << errors.Last();
  const std::vector<std::string> names = DatasetNames(o.lib);
  // The model's own datasets come first in the list. From "D.N:2" on, everything stems from the
  // result blocks and is compared to the end. The step number runs on over the load patterns, so
  // TEMP of LPAT 4 has step 4 after the three steps of LPAT 3.
  const auto first = std::find(names.begin(), names.end(), "D.N:2");
  ASSERT_NE(first, names.end());
  // Skipped blocks (not ORIG, an unknown name, no NCOL) and the structural filter's entries
  // declare nothing; two blocks of one step extend one dataset.
  EXPECT_EQ(std::vector<std::string>(first, names.end()),
            (std::vector<std::string>{"D.N:2", "D.N:3:1", "D.N:3:2", "D.N:3:3", "TEMP.N:4:4",
                                      "TEMP.I.N:4:4", "S.E:5", "S.EL:5", "D.N:6", "D.N:9", "D.N:10",
                                      "DOF.CID.N:1", "D.N:11", "SFM.[NORMAL].EL:12", "DOF.CID.N:2",
                                      "ELEM.SECT.E:1"}));
  // Nodal values at the node's index; nodes the block lacks stay 0.
  const std::vector<float> d2 = o.Floats("D.N:2");
  // Five nodes with six components each. Node 10 is index 1 and starts at 0, node 20 starts at 6
  // and node 30 at 12.
  ASSERT_EQ(d2.size(), 30u);
  EXPECT_EQ(Slot(d2, 0, {1, 2, 3, 4, 5, 6}), (std::vector<float>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(Slot(d2, 12, {7, 8, 9, 10, 11, 12}), (std::vector<float>{7, 8, 9, 10, 11, 12}));
  EXPECT_EQ(Slot(d2, 6, {0, 0, 0, 0, 0, 0}), (std::vector<float>{0, 0, 0, 0, 0, 0}));
  // The block has ten columns, and the dataset takes the first six.
  EXPECT_EQ(Slot(o.Floats("D.N:9"), 0, {1, 2, 3, 4, 5, 6}), (std::vector<float>{1, 2, 3, 4, 5, 6}));
  // Steps by the bit patterns of TIME: 0.5 and 0.50 are one, 1.0 and 1.0000001 two.
  std::vector<float> d3(30, 0.0f);
  // Nodes 10 and 20 come from two separate blocks of the same step. Three columns fill the first
  // three components, and the rest of each node's six stay 0.
  std::fill(d3.begin(), d3.begin() + 3, 1.0f);
  std::fill(d3.begin() + 6, d3.begin() + 9, 2.0f);
  EXPECT_EQ(o.Floats("D.N:3:1"), d3);
  EXPECT_EQ(o.Att("D.N:3:1", "Time"), std::to_string(0.5f));
  EXPECT_EQ(Slot(o.Floats("D.N:3:2"), 12, {3, 3, 3}), (std::vector<float>{3, 3, 3}));
  // As a float, 1.0000001 becomes the next value above 1, so its bits differ from those of 1.0 and
  // a third step begins. Node 40 is index 4 and starts at 18.
  EXPECT_EQ(Slot(o.Floats("D.N:3:3"), 18, {4, 4, 4}), (std::vector<float>{4, 4, 4}));
  EXPECT_EQ(o.Att("D.N:2", "DataSource"), "DISP");
  // A complex block read as a real and an imaginary dataset.
  EXPECT_EQ(o.Floats("TEMP.N:4:4"), (std::vector<float>{0, 1.5f, 0, 0, -1}));
  // One component per node: node 20 is the second entry and node 50 the fifth. The comma in "1.5 ,
  // 2.5" only separates the real part from the imaginary one.
  EXPECT_EQ(o.Floats("TEMP.I.N:4:4"), (std::vector<float>{0, 2.5f, 0, 0, -2}));
  EXPECT_EQ(o.Att("TEMP.N:4:4", "Complex"), "Real");
  EXPECT_EQ(o.Att("TEMP.N:4:4", "Link.Complex"), "TEMP.I.N:4:4");
  EXPECT_EQ(o.Att("TEMP.I.N:4:4", "Complex"), "Imaginary");
  EXPECT_EQ(o.Att("TEMP.I.N:4:4", "Frequency"), std::to_string(10.0f));
  // Shell layers: five columns per layer into components 1 2 4 5 6, the last layer first,
  // each element's layers in its section.
  EXPECT_EQ(o.Att("S.E:5", "Link.Section"), "ELEM.SECT.E:1");
  // Ten columns at five per layer give the SHELL4 two sections, and the elements without layers
  // count one.
  EXPECT_EQ(o.Ints("ELEM.SECT.E:1"), (std::vector<int>{2, 1, 1}));
  const std::vector<float> shell = o.Floats("S.E:5");
  // 2 + 1 + 1 sections with six components each.
  ASSERT_EQ(shell.size(), 24u);
  // The deck lists layer 1 as 1 to 5 and layer 2 as 11 to 15. The second comes out first, and
  // component 3, which has no column, is 0 in both.
  EXPECT_EQ(Slot(shell, 0, std::vector<float>(12)),
            (std::vector<float>{11, 12, 0, 13, 14, 15, 1, 2, 0, 3, 4, 5}));
  // Another element type: element-node values at the element's place in the node lists.
  const std::vector<float> tria = o.Floats("S.EL:5");
  // 4 + 3 + 3 element nodes with six components. The TRIA3 follows the four nodes of the SHELL4,
  // so its values start at 4 * 6 = 24.
  ASSERT_EQ(tria.size(), 6u * 10);
  EXPECT_EQ(Slot(tria, 24, std::vector<float>(18)),
            (std::vector<float>{1, 2, 3, 4, 5, 6, 21, 22, 23, 24, 25, 26, 31, 32, 33, 34, 35, 36}));
  // RSYS 5 makes a link table; nodes without a system read 0. A later block over nodes of
  // the same systems shares it, RSYS ROTB over nodes of no system needs none.
  EXPECT_EQ(o.Ints("DOF.CID.N:1"), (std::vector<int>{0, 5, 0, 5, 0}));
  // Linked again after another dataset: its systems go on and its link is renewed.
  EXPECT_EQ(o.Att("D.N:6", "Link.Cid"), "DOF.CID.N:2");
  // The first block of D.N:6 covers nodes 20 and 40, and the one at the end of the deck adds node
  // 30. The extended systems go into a second table, because D.N:11 still uses the first.
  EXPECT_EQ(o.Ints("DOF.CID.N:2"), (std::vector<int>{0, 5, 5, 5, 0}));
  // Starts at index 2, node 20, from the first block, followed directly by node 30 from the last
  // one.
  EXPECT_EQ(Slot(o.Floats("D.N:6"), 6, std::vector<float>(12)),
            (std::vector<float>{1, 2, 3, 0, 0, 0, 7, 8, 9, 0, 0, 0}));
  EXPECT_EQ(o.Att("D.N:11", "Link.Cid"), "DOF.CID.N:1");
  EXPECT_EQ(o.Att("D.N:10", "Link.Cid"), "DOF.CID.N");
  // Corner values of a three-node line and the mid-side value between them.
  const std::vector<float> line = o.Floats("SFM.[NORMAL].EL:12");
  ASSERT_EQ(line.size(), 10u);
  // The ten entries are the element nodes of all three elements, one component each. The FLA3
  // comes last and owns entries 7 to 9.
  std::vector<float> fla3(line.begin() + 7, line.end());
  // Sorted so that the check does not depend on where the element's list puts the middle node. Its
  // value is the mean of the corners, (4 + 8) / 2 = 6.
  std::sort(fla3.begin(), fla3.end());
  EXPECT_EQ(fla3, (std::vector<float>{4, 6, 8}));
}

TEST(PERMASLibResults, ColumnReadsPackTheListedEntitiesInFileOrder)
{
  TempDir dir;
  ErrorRecorder errors;
  PermasResults o(dir.Write("r.dat", ResultsDeck()));
  ASSERT_EQ(o.error, 0) << errors.Last();
  // cols lists entity indices from 1, and offsets has one place for each plus a last one for the
  // total. For D.N:2 with {4, 3, 1}, node 40 is absent and gives -1, node 30 comes second in the
  // file and gives 6, node 10 gives 0, and 12 floats are packed in all. If no listed entity has
  // data, the total is 0 and nothing is written.
  const struct {
    std::string name;
    std::vector<int> cols;
    std::vector<int64_t> offsets;
    std::vector<float> values;
  } cases[] = {
      // Node 40 is not in the block; nodes 10 and 30 come in file order.
      {"D.N:2", {4, 3, 1}, {-1, 6, 0, 12}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
      {"D.N:3:1", {2, 1}, {6, 0, 12}, {1, 1, 1, 0, 0, 0, 2, 2, 2, 0, 0, 0}},
      {"S.E:5", {1}, {0, 12}, {11, 12, 0, 13, 14, 15, 1, 2, 0, 3, 4, 5}},
      {"S.EL:5", {2}, {0, 18}, {1, 2, 3, 4, 5, 6, 21, 22, 23, 24, 25, 26, 31, 32, 33, 34, 35, 36}},
      {"S.EL:5", {1, 3}, {-1, -1, 0}, {}},
  };
  for (const auto& c : cases) {
    const int idst = o.Index(c.name);
    ASSERT_GE(idst, 0) << c.name;
    std::vector<float> data(64, -7.0f);
    std::vector<int64_t> offsets(c.cols.size() + 1, 99);
    vdm_PERMASLibReadDatasetCols(o.lib, idst, int(c.cols.size()), c.cols.data(), data.data(),
                                 offsets.data());
    EXPECT_EQ(vdm_PERMASLibError(o.lib), 0);
    EXPECT_EQ(offsets, c.offsets) << c.name;
    EXPECT_EQ(Slot(data, 0, c.values), c.values) << c.name;
    // The float right after the packed values must still hold the preset -7, so nothing is written
    // past the total.
    EXPECT_EQ(data[c.values.size()], -7.0f) << c.name;
  }
  // No list: the whole dataset, with -2 in the first offset.
  std::vector<float> all(40, -7.0f);
  // The preset 5 makes sure the -2 was stored by the call. Callers can tell from it that the data
  // is laid out by index and not packed.
  int64_t first = 5;
  vdm_PERMASLibReadDatasetCols(o.lib, o.Index("D.N:2"), 0, nullptr, all.data(), &first);
  EXPECT_EQ(first, -2);
  EXPECT_EQ(Slot(all, 12, {7, 8, 9}), (std::vector<float>{7, 8, 9}));
}

TEST(PERMASLibResults, ComplexKeptWholeAndUndefinedEntitiesWithModeOne)
{
  TempDir dir;
  const std::string path = dir.Write("r.dat", ResultsDeck());
  PermasResults o;
  // Flags and mode are set before the open, since they decide which datasets are declared. With
  // complex values kept whole there is no separate imaginary dataset.
  vdm_PERMASLibSetFlags(o.lib, 0x100000);
  vdm_PERMASLibSetMode(o.lib, 1, 1);
  o.Open(path);
  ASSERT_EQ(o.error, 0);
  EXPECT_LT(o.Index("TEMP.I.N:4:4"), 0);
  EXPECT_EQ(o.Att("TEMP.N:4:4", "Complex"), "RealImaginary");
  const std::vector<float> temp = o.Floats("TEMP.N:4:4");
  // Five nodes with a real and an imaginary part each, so node 20 starts at 2 and node 50 at 8.
  ASSERT_EQ(temp.size(), 10u);
  EXPECT_EQ(Slot(temp, 2, {1.5f, 2.5f}), (std::vector<float>{1.5f, 2.5f}));
  EXPECT_EQ(Slot(temp, 8, {-1, -2}), (std::vector<float>{-1, -2}));
  // Nodes the blocks lack stay undefined (all bits set); read ones are whole.
  uint32_t bits = 0;
  // A float with all bits set is a NaN and does not equal even itself, so the bits are compared as
  // an integer.
  std::memcpy(&bits, &temp[0], sizeof bits);
  EXPECT_EQ(bits, 0xffffffffu);
  const std::vector<float> d = o.Floats("D.N:3:1");
  // The blocks fill three of six components. The other three of a node that was read are 0 and not
  // undefined, while node 30 at offset 12 is untouched.
  EXPECT_EQ(Slot(d, 0, {1, 1, 1, 0, 0, 0, 2, 2, 2}),
            (std::vector<float>{1, 1, 1, 0, 0, 0, 2, 2, 2}));
  std::memcpy(&bits, &d[12], sizeof bits);
  EXPECT_EQ(bits, 0xffffffffu);
  // A shell layer's unfilled component 3 is cleared with the element's slot.
  EXPECT_EQ(Slot(o.Floats("S.E:5"), 0, {11, 12, 0}), (std::vector<float>{11, 12, 0}));
}

TEST(PERMASLibResults, AppendedResultDeckSharesTheModelAndItsElementTypes)
{
  TempDir dir;
  // BEAM2W is added only here. ResultsDeck has no such element, and its ten-column DISP block
  // declares no twist.
  PermasResults o(dir.Write("model.dat", ResultsModel() + "$ELEMENT TYPE = BEAM2W\n 12 10 20\n"));
  ASSERT_EQ(o.error, 0);
  ErrorRecorder errors;
  vdm_PERMASLibAppend(
      o.lib,
      dir.Write("results.dat", "$DATA DISP DTYPE = ORIG LPAT = 1 NCOL = 7\n 50 1 2 3 4 5 6 7\n")
          .c_str(),
      49);
  ASSERT_EQ(vdm_PERMASLibError(o.lib), 0) << errors.Last();
  // The parent's BEAM2W elements let the appended deck declare the twist.
  const std::vector<std::string> names = DatasetNames(o.lib);
  ASSERT_GE(names.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(names.end() - 2, names.end()),
            (std::vector<std::string>{"D.N:1", "UNKNOWN.[TWIST].N:1"}));
  // Node 50 is index 5, so its six values start at 24. The seventh column is the twist, one value
  // per node, at place 4.
  EXPECT_EQ(Slot(o.Floats("D.N:1"), 24, {1, 2, 3, 4, 5, 6}),
            (std::vector<float>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(Slot(o.Floats("UNKNOWN.[TWIST].N:1"), 4, {7}), (std::vector<float>{7}));

  // The library manager's road gives the fixture's values on the shared mesh.
  vdm_DataFun* df = vdm_DataFunBegin();
  vdm_PERMASLibDataFun(o.lib, df);
  vdm_LMan* lman = vdm_LManBegin();
  vdm_LManSetObject(lman, 6003, df);
  vis_State* state = vis_StateBegin();
  vis_RProp* request = vis_RPropBegin();
  vis_RPropDef(request, 1, 0);
  vis_RPropSetDatasetIndex(request, -1);
  vis_RPropSetDatasetName(request, "D.N:1");
  vdm_LManLoadState(lman, state, request);
  EXPECT_EQ(vdm_LManError(lman), 0) << errors.Last();
  // Again index 5 for node 50. Its first value must match the one read directly from the dataset
  // above.
  int id = 5, ndat = 0, npts = 0, nsec = 0;
  vis_StateDataNum(state, id, &ndat, &npts, &nsec);
  // At least one float is allocated, so v[0] exists even if the state reports no data. The
  // comparison then fails in an orderly way.
  std::vector<float> v(size_t(std::max(ndat, 1)));
  vis_StateData(state, 1, &id, v.data());
  EXPECT_EQ(v[0], 1.0f);
  vis_RPropEnd(request);
  vis_StateEnd(state);
  vdm_LManEnd(lman);
  vdm_DataFunEnd(df);
}

}  // namespace

namespace {

TEST(PERMASLibResults, ElementNodeValuesFollowTheNodesIntoTheKitOrder)
{
  // Each file node's six values are its id: wherever the kit's list puts a node, its values
  // must come along.
  std::string deck = "$COOR\n";
  for (int n = 1; n <= 10; ++n)
    deck += " " + std::to_string(n) + " " + std::to_string(n) + " 0 0\n";
  deck +=
      "$ELEMENT TYPE = TET10\n 1 1 2 3 4 5 6 7 8 9 10\n"
      "$DATA X_ELSTRESS DTYPE = ORIG ELTYPE = TET10 NCOL = 60\n 1";
  // Ten nodes with six equal values each give the 60 columns announced in the header, all on the
  // one line of element 1.
  for (int n = 1; n <= 10; ++n)
    for (int c = 0; c < 6; ++c) deck += " " + std::to_string(n);
  deck += "\n";
  TempDir dir;
  PermasResults o(dir.Write("tet.dat", deck));
  ASSERT_EQ(o.error, 0);
  int num = 0;
  int nodes[VDM_PERMASLIB_MAXNODES] = {};
  vis_ConnectElemNode(o.Mesh(), 1, &num, nodes);
  ASSERT_EQ(num, 10);
  // The test proves something only if the kit's node order differs from the file's. If the two
  // were equal, values left in file order would pass as well.
  EXPECT_NE(std::vector<int>(nodes, nodes + 10), Iota(1, 10));
  const std::vector<float> v = o.Floats("S.EL:1");
  ASSERT_EQ(v.size(), 60u);
  // Compares the last of the six components at each place. Node ids equal their indices here, so
  // the value must be the number of the node at that place.
  for (int j = 0; j < 10; ++j) EXPECT_EQ(v[size_t(j) * 6 + 5], float(nodes[j])) << j;
}

}  // namespace

namespace {

// NCOL announces two thousand million columns, but the line holds 15 values. Taking the layers
// from NCOL would mean 400 million sections for one element.
TEST(PERMASLibResults, LayersAreCountedFromWhatALineHoldsNotFromNcolAlone)
{
  TempDir dir;
  PermasResults o(
      dir.Write("huge.dat", ResultsModel() +
                                "$DATA X_ELSTRESS DTYPE = ORIG ELTYPE = SHELL4 NCOL = 2000000000\n"
                                " 7 1 2 3 4 5 11 12 13 14 15 21 22 23 24 25\n"));
  ASSERT_EQ(o.error, 0);
  // 15 values at five per layer are three sections, and one each for the other two elements.
  EXPECT_EQ(o.Ints("ELEM.SECT.E:1"), (std::vector<int>{3, 1, 1}));
  const std::vector<float> v = o.Floats("S.E:1");
  // Six components for 3 + 1 + 1 sections. The layers come last first, so the values starting with
  // 21 lead, then 11, then 1, with 0 for component 3 in each.
  ASSERT_EQ(v.size(), 6u * 5);
  EXPECT_EQ(Slot(v, 0, std::vector<float>(18)),
            (std::vector<float>{21, 22, 0, 23, 24, 25, 11, 12, 0, 13, 14, 15, 1, 2, 0, 3, 4, 5}));
}

}  // namespace
