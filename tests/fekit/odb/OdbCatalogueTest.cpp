// Result names of output-database field outputs and the catalogue of result datasets: the
// name rule and the name tables, the groups of a frame, merging a further output into a
// dataset, frame values, titles, rotation-angle companions and the hand-over.
#include "OdbLibraryFixture.h"
#include "OdbTestAdapter.h"
#include "fekit/DatasetAttrSupport.h"
#include "vdm/vdm_ABALib.h"
#include "vdm/vdm_ABALocator.h"
#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_DatasetResult.h"
#include "vdm/vdm_Library.h"
#include "vdm/vdmodbResults_p.h"
#include "vis/vis_Connect.h"
#include "vis/vis_Group.h"
#include "vsy/vsy_Dictionary.h"
#include "vsy/vsy_List.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using odbtest::OdbBuilder;

// An attribute's text, "(none)" when the dataset lacks it.
std::string CatAttr(vdm_Dataset* ds, const std::string& name)
{
  for (const auto& a : kittest::AttributeList(ds))
    if (a.first == name) return a.second;
  return "(none)";
}

std::string CatName(vdm_Dataset* ds)
{
  char name[256];
  vdm_DatasetGetName(ds, name);
  return name;
}

// A dataset's record length, rows and columns as "lrec/nrow/ncol".
std::string CatSize(vdm_Dataset* ds)
{
  int64_t lrec = 0;
  int nrow = 0, ncol = 0, storage = 0;
  char name[256];
  vdm_DatasetInq(ds, name, &lrec, &nrow, &ncol, &storage);
  return std::to_string(lrec) + "/" + std::to_string(nrow) + "/" + std::to_string(ncol);
}

// The two ids become part of the dataset's name: equal ids give equal names, as the duplicate test
// needs, and different ids give different ones. The caller owns the result until it is added to a
// catalogue, and otherwise has to end it.
vdm_Dataset* CatElemDataset(int id1, int id2, int nrow = 6)
{
  vdm_Dataset* ds = nullptr;
  vdm_DatasetDefElemResult(0, 35, 0, nullptr, "", 0, 0, 0, 0, 0, nrow, 2, id1, id2, 0, &ds);
  return ds;
}

TEST(OdbResultName, NamesWithoutATableRowBecomeAQuantityAndARoot)
{
  struct Case {
    std::string name;
    int type;
    std::string root;
  };
  // Names starting with SDV keep their characters and are cut at 200: "SDV" plus 197 digits. Other
  // names turn blanks, dots and colons into underscores and are cut at 13, so "AB
  // C.D:EFGHIJKLMNOPQ" becomes "AB_C_D_EFGHIJ". Extrapolated outputs are recognised by "Extrap."
  // followed by a blank and get type -1 with an empty root; "Extrap.S" lacks the blank and is an
  // ordinary name.
  const std::vector<Case> cases = {
      {"SDV12", 47, "SDV12"},
      {"SDV_LONG NAME.X:1", 47, "SDV_LONG NAME.X:1"},
      {"Extrap. S", -1, ""},
      {"Avg. Extrap. of E", -1, ""},
      {"Extrap.S", 28, "Extrap_S"},
      {"AB C.D:EFGHIJKLMNOPQ", 28, "AB_C_D_EFGHIJ"},
      {"ABCDEFGHIJKLM", 28, "ABCDEFGHIJKLM"},
      {"ab", 28, "ab"},
      {"", 28, ""},
      {std::string(1000, 'Q'), 28, std::string(13, 'Q')},
      {"SDV" + std::string(1000, '9'), 47, "SDV" + std::string(197, '9')},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name.substr(0, 40));
    char root[256];
    // Filling the buffer with a visible letter shows a missing terminator, since the leftover
    // letters would then appear in the root.
    std::memset(root, 'x', sizeof root);
    int type = 0;
    vdm_odbResultName(t.name.c_str(), root, &type);
    EXPECT_EQ(type, t.type);
    EXPECT_EQ(std::string(root), t.root);
  }
}

TEST(OdbNameTable, RowsMatchByPrefixFollowedByTheEndOrABlank)
{
  int count = 0;
  const vdm_odbNameRow* rows = vdm_odbNameTable(&count);
  // Stops the test on another size, because the rows below are read by index up to 103 and would
  // otherwise run past a shorter table.
  ASSERT_EQ(count, 104);
  // Rows spelled out one by one: name, type, components, strain, first, position value,
  // text, qualifiers and merge kind.
  struct Row {
    int row;
    const char* name;
    int type, ncmp, strain, first, pos;
    const char* text;
    int nqual, q0, q1, merge;
  };
  // A row whose first component is above 1 supplies the later part of a wider result: UR starts at
  // component 4 of 6 and AR3 at component 6 of 6. The rows of this kind listed here have merge
  // kind -1.
  const std::vector<Row> spelled = {
      {0, "RS", 35, 6, 0, 1, 0, "", 1, 54, 0, 0},
      {5, "SM", 94, 8, 0, 4, 0, "", 0, 0, 0, -1},
      {18, "PENER", 51, 1, 0, 1, 1, "", 2, 118, 34, 0},
      {44, "VVF", 69, 1, 0, 1, 1, "Volume", 0, 0, 0, 0},
      {61, "UR", 1, 6, 0, 4, 3, "", 0, 0, 0, -1},
      {68, "COORD", 0, 3, 0, 1, 3, "", 0, 0, 0, 0},
      {69, "POR", 19, 1, 0, 1, 1, "", 1, 61, 0, 0},
      {91, "CSHEAR1", 165, 1, 0, 1, 1, "", 2, 63, 0, 1},
      {96, "COPEN", 144, 1, 0, 1, 1, "", 2, 63, 51, 2},
      {99, "CSTATUS", 108, 1, 0, 1, 1, "", 1, 63, 0, 4},
      {103, "AR3", 5, 6, 0, 6, 1, "", 0, 0, 0, -1},
  };
  for (const Row& r : spelled) {
    SCOPED_TRACE(r.row);
    const vdm_odbNameRow& t = rows[r.row];
    EXPECT_STREQ(t.name, r.name);
    EXPECT_EQ(t.type, r.type);
    EXPECT_EQ(t.ncmp, r.ncmp);
    EXPECT_EQ(t.strain, r.strain);
    EXPECT_EQ(t.first, r.first);
    EXPECT_EQ(t.pos, r.pos);
    EXPECT_STREQ(t.text, r.text);
    EXPECT_EQ(t.nqual, r.nqual);
    // Only the qualifiers that the row's own count covers are compared; q0 and q1 are mere fillers
    // beyond it.
    if (r.nqual > 0) EXPECT_EQ(t.qual[0], r.q0);
    if (r.nqual > 1) EXPECT_EQ(t.qual[1], r.q1);
    EXPECT_EQ(t.merge, r.merge);
  }
  struct Match {
    const char* name;
    int row, filtered;
  };
  // The first fitting row wins: COORD and POR also stand at rows 68 and 69 but are found at 49 and
  // 42. "UR3" passes the UR row because a digit follows the prefix, while "S Extra" fits S through
  // its blank. The ending "_OUTPUT" is removed and sets the filtered flag, so "S_OUTPUT" gives row
  // 2 with 1, but "_OUTPUT" alone matches nothing and leaves the flag 0.
  const std::vector<Match> matches = {
      {"U", 59, 0},          {"UR3", 101, 0},   {"UR", 61, 0},      {"S", 2, 0},
      {"SF", 4, 0},          {"S Extra", 2, 0}, {"S_OUTPUT", 2, 1}, {"SX", -1, 0},
      {"COORD", 49, 0},      {"POR", 42, 0},    {"RFL11", 87, 0},   {"_OUTPUT", -1, 0},
      {"VVF_OUTPUT", 44, 1}, {"STATUS", -1, 0}, {"", -1, 0},
  };
  for (const Match& m : matches) {
    SCOPED_TRACE(m.name);
    // Starts at -1 so that the expected 0 proves the flag is written even when no row matches.
    int filtered = -1;
    EXPECT_EQ(vdm_odbNameRowOf(m.name, &filtered), m.row);
    EXPECT_EQ(filtered, m.filtered);
  }
  // Face and whole-element outputs are matched by the whole name.
  ASSERT_NE(vdm_odbFaceRow("PDLOAD"), nullptr);
  EXPECT_EQ(vdm_odbFaceRow("PDLOAD")->qual[0], 159);
  EXPECT_EQ(vdm_odbFaceRow("PDLOAD2"), nullptr);
  ASSERT_NE(vdm_odbWholeElemRow("STATUS"), nullptr);
  EXPECT_EQ(vdm_odbWholeElemRow("STATUS")->type, 178);
  EXPECT_EQ(vdm_odbWholeElemRow("EKEDEN")->type, 60);
  // A trailing blank is enough to miss here, unlike in the prefix table, where a blank may follow
  // the name.
  EXPECT_EQ(vdm_odbWholeElemRow("STATUS "), nullptr);
}

// Gives the catalogue tests a library with a small real model behind it, because the sizes of
// rotation companions are worked out from the model's elements and their nodes.
class OdbCatalogue : public odbtest::OdbLibraries {
 protected:
  // A library holding the model of two hexahedra and a shell (elements 1..3), opened for
  // the model only: its catalogue starts empty.
  vdm_ABALib* Open()
  {
    OdbBuilder b;
    b.Instance("PART-1");
    for (int i = 1; i <= 12; ++i) b.Node(i, float(i % 2), float((i / 2) % 2), float(i / 4));
    // Later expectations depend on these elements: three elements give a companion of 3 * 3 = 9
    // values, and 8 + 8 + 4 = 20 element nodes give one of 60. A change to the model has to change
    // those numbers too.
    b.Element(1, "C3D8", {1, 2, 3, 4, 5, 6, 7, 8});
    b.Element(2, "C3D8", {5, 6, 7, 8, 9, 10, 11, 12});
    b.Element(3, "S4R", {1, 2, 3, 4});
    // The number of libraries made so far goes into the path, so that a second library in the same
    // test gets a database of its own.
    vdm_ABALib* p = OpenDatabase(b, "catalogue" + std::to_string(libs.size()) + ".odb", 3);
    EXPECT_EQ(vdm_ABALibError(p), 0);
    vdm_odbCountDatasets(p);
    return p;
  }
  // A missing list counts as empty, since the catalogue has no list once it has been handed over
  // or closed.
  static int Listed(vsy_List* list)
  {
    int n = 0;
    if (list) vsy_ListCount(list, &n);
    return n;
  }
};

TEST_F(OdbCatalogue, DatasetsOfOneNameStayTwoInTheLibrary)
{
  vdm_ABALib* p = Open();
  const int before = p->numds;
  // The first two share a name on purpose and the third differs in its second id, so the list
  // holds the names in the order N, N, M.
  vdm_Dataset* a = CatElemDataset(1, 2);
  vdm_Dataset* b = CatElemDataset(1, 2);
  vdm_Dataset* c = CatElemDataset(1, 3);
  vdm_odbAddDataset(p, vdm_ABALocatorBegin(), a);
  vdm_odbAddDataset(p, vdm_ABALocatorBegin(), b);
  vdm_odbAddDataset(p, vdm_ABALocatorBegin(), c);
  EXPECT_EQ(p->numds, before + 3);
  int index = -1, found = -1;
  // Of the two equal names the first is reported, at index 0 counted from zero. The 99 lies beyond
  // the three entries and must not hide the match.
  vdm_odbFindDataset(p->odbf.dslist, CatName(a).c_str(), 99, &index, &found);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(index, 0);
  vdm_odbFindDataset(p->odbf.dslist, CatName(c).c_str(), 0, &index, &found);
  EXPECT_EQ(index, 2);
  // The whole name has to agree: one added letter means not found, and the index, which was 2 from
  // the search before, goes back to 0.
  vdm_odbFindDataset(p->odbf.dslist, (CatName(c) + "x").c_str(), 0, &index, &found);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(index, 0);
  vdm_odbFindDataset(nullptr, "x", 0, &index, &found);
  EXPECT_EQ(found, 0);

  // Kept before the hand-over, because that step renames the second dataset and the expected name
  // is built from the first one's original name.
  const std::string name = CatName(a);
  vdm_odbFlushDatasets(p);
  EXPECT_EQ(p->odbf.dslist, nullptr);
  // Datasets are counted when they are added, so handing them to the library must not count them
  // again.
  EXPECT_EQ(p->numds, before + 3);
  EXPECT_EQ(CatName(a), name);
  // The second gets the library's count at its hand-over.
  EXPECT_EQ(CatName(b), name + ":" + std::to_string(before + 1));
  void* loc = nullptr;
  // After the hand-over the dataset itself carries the pointer to its locator, which is how the
  // locator remains reachable once the list is gone.
  vdm_DatasetGetPtr(b, &loc);
  EXPECT_NE(loc, nullptr);
}

TEST_F(OdbCatalogue, TheTemplateFrameRecordsWhileItsStateIsOne)
{
  vdm_ABALib* p = Open();
  p->odbf.frametpl = vsy_ListBegin();
  // The three additions go through the states 2, 1 and 0. All three reach the catalogue, but only
  // the one made in state 1 is also recorded in the template.
  p->odbf.frametplstate = 2;
  vdm_odbAddDataset(p, vdm_ABALocatorBegin(), CatElemDataset(1, 0));
  p->odbf.frametplstate = 1;
  vdm_odbAddDataset(p, vdm_ABALocatorBegin(), CatElemDataset(1, 1));
  p->odbf.frametplstate = 0;
  vdm_odbAddDataset(p, vdm_ABALocatorBegin(), CatElemDataset(1, 2));
  EXPECT_EQ(Listed(p->odbf.frametpl), 1);
  EXPECT_EQ(Listed(p->odbf.dslist), 3);
  // A close before the hand-over ends the catalogue with its datasets and locators.
  vdm_ABALibClose(p);
  EXPECT_EQ(p->odbf.dslist, nullptr);
  EXPECT_EQ(p->odbf.frametpl, nullptr);
}

TEST(OdbFrameAttributes, TheFrameValueKindChoosesTheAttributes)
{
  struct Case {
    const char* what;
    int iglv;
    std::string time, other, otherValue;
    const char* absent;
  };
  // For kinds 1 and 2 the time is the step time alone, 10.0, next to a load factor or a frequency.
  // Any other kind, 7 included, adds the frame time, 10.0 + 0.5 = 10.5, and stores the 0.5 as
  // "StepTime".
  const std::vector<Case> cases = {
      {"buckling", 1, "10.000000", "LoadFactor", "3.000000", "StepTime"},
      {"frequency", 2, "10.000000", "Frequency", "4.000000", "StepTime"},
      {"time", 0, "10.500000", "StepTime", "0.500000", "Frequency"},
      {"another kind is time", 7, "10.500000", "StepTime", "0.500000", "LoadFactor"},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.what);
    vdm_Dataset* ds = CatElemDataset(1, 1);
    vdm_odbFrameAttributes(t.iglv, 10.0f, 0.5f, 3.0f, 4.0f, ds);
    EXPECT_EQ(CatAttr(ds, "Time"), t.time);
    EXPECT_EQ(CatAttr(ds, t.other), t.otherValue);
    EXPECT_EQ(CatAttr(ds, t.absent), "(none)");
    // The dataset was never added to a catalogue, so the test still owns it and has to end it.
    vdm_DatasetEnd(ds);
  }
}

TEST(OdbSetDataType, GeneralResultsTakeVectorOrTensorFromTheInterface)
{
  struct Case {
    int type, apitype;
    std::string datatype;
    int user;
  };
  // Only type 28 is affected. Interface type 3 makes it a vector and the types 5 and 9 make it a
  // tensor; the neighbours 2 and 10 change nothing, and neither does 3 on type 35.
  const std::vector<Case> cases = {
      {28, 3, "Vector", 1}, {28, 5, "Tensor", 2}, {28, 9, "Tensor", 2},
      {28, 2, "", 0},       {28, 10, "", 0},      {35, 3, "", 0},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(std::to_string(t.type) + "/" + std::to_string(t.apitype));
    vdm_Dataset* ds = nullptr;
    vdm_DatasetDefNodeResult(0, t.type, 0, nullptr, "X", 0, 0, 0, 0, 1, 4, 1, 1, 0, &ds);
    // Taken before the call so that the cases without an expected text can check that the
    // attribute is left as it was.
    const std::string before = CatAttr(ds, "DataType");
    vdm_odbSetDataType(nullptr, t.type, t.apitype, ds);
    EXPECT_EQ(CatAttr(ds, "DataType"), t.datatype.empty() ? before : t.datatype);
    int user = -1;
    vdm_DatasetGetInt(ds, 1, &user);
    EXPECT_EQ(user, t.user);
    vdm_DatasetEnd(ds);
  }
}

TEST_F(OdbCatalogue, FrameGroupsNameTheOutputsDatasetsAndFindTheirGroups)
{
  vdm_ABALib* p = Open();
  struct Case {
    std::string name;
    const char* nodetext;  // expected within the node dataset name, "" for no names
  };
  const std::vector<Case> cases = {
      {"S", "S"},
      {"S_OUTPUT", "Filtered"},
      {"VVF_OUTPUT", "Volume,Filtered"},
      {"MY OUT.PUT:1", "MY_OUT_PUT_1"},
      {"Extrap. S", ""},
      {"SDV" + std::string(600, '7'), "SDV777"},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name.substr(0, 20));
    // A deliberately invalid pointer that is never dereferenced: reading null afterwards proves
    // that the call resets both groups even though no frame dictionary exists yet.
    vis_Group* ng = reinterpret_cast<vis_Group*>(1);
    vis_Group* eg = ng;
    char nodename[256], elemname[256];
    vdm_odbFrameGroups(p, t.name.c_str(), 2, 3, &ng, nodename, &eg, elemname);
    EXPECT_EQ(ng, nullptr);
    EXPECT_EQ(eg, nullptr);
    // An output without a result type gets two empty names, which callers can test for; the checks
    // on name parts would not apply.
    if (!t.nodetext[0]) {
      EXPECT_STREQ(nodename, "");
      EXPECT_STREQ(elemname, "");
      continue;
    }
    EXPECT_NE(std::string(nodename).find(t.nodetext), std::string::npos) << nodename;
    // The ids 2 and 3 passed in end up in both names, after "N" for nodes and "E" for elements.
    EXPECT_NE(std::string(nodename).find(".N:2:3"), std::string::npos) << nodename;
    EXPECT_NE(std::string(elemname).find(".E:2:3"), std::string::npos) << elemname;
  }
  // A group the frame made under the element name is found again.
  char nodename[256], elemname[256];
  vis_Group* ng = nullptr;
  vis_Group* eg = nullptr;
  // This first call serves only to learn the element name, which is then used as the key, so the
  // test does not depend on how the name is built.
  vdm_odbFrameGroups(p, "UR3", 1, 1, &ng, nodename, &eg, elemname);
  p->odbf.framedict = vsy_DictionaryBegin();
  vis_Group* g = vis_GroupBegin();
  // The group is stored under the element name alone, so the second call must find it for the
  // elements and still give null for the nodes.
  vsy_DictionaryInsert(p->odbf.framedict, elemname, g);
  vdm_odbFrameGroups(p, "UR3", 1, 1, &ng, nodename, &eg, elemname);
  EXPECT_EQ(eg, g);
  EXPECT_EQ(ng, nullptr);
}

TEST_F(OdbCatalogue, AFurtherComponentMergesIntoTheDatasetOfItsName)
{
  vdm_ABALib* p = Open();
  vdm_Dataset* ds = nullptr;
  vdm_DatasetDefNodeResult(0, 1, 0, nullptr, "", 0, 0, 0, 0, 1, 12, 1, 2, 0, &ds);
  vdm_DatasetSetSize(ds, 12, 1, 12);
  vdm_ABALocator* loc = vdm_ABALocatorBegin();
  vdm_odbAddDataset(p, loc, ds);
  // These fields normally describe the output being read and have to be set before a merge. The
  // values are those of the UR row in the name table: first component 4, position 3, merge kind
  // -1.
  std::strcpy(p->odbf.foname, "UR");
  p->odbf.curcomp = 4;
  p->odbf.curpos = 3;
  p->odbf.curmerge = -1;
  int merged = -1;
  // Another frame, the element side, the imaginary part: no dataset of that name.
  for (const auto& args : std::vector<std::vector<int>>{{1, 0, 5}, {4, 0, 2}, {1, 1, 2}}) {
    // Each triple differs from the matching call below in one argument: the second id 5 instead of
    // 2, the first argument 4 instead of 1, and the flag 1 instead of 0. Any one of them is enough
    // to prevent the merge.
    vdm_odbMergeDataset(p, args[0], 0, 1, 0, nullptr, "", args[1], 1, args[2], 0, 3, &merged);
    EXPECT_EQ(merged, 0);
  }
  vdm_odbMergeDataset(p, 1, 0, 1, 0, nullptr, "", 0, 1, 2, 0, 3, &merged);
  EXPECT_EQ(merged, 1);
  // The row count grows from 1 to 3 while the 12 columns stay, so the record length has to follow:
  // 3 * 12 = 36.
  EXPECT_EQ(CatSize(ds), "36/3/12");
  int ncomp = 0;
  char name[256];
  // The merge also notes its source in the dataset's locator: one component named after the
  // current output, starting at component 4, so that UR fills the components behind the first
  // three.
  vdm_ABALocatorGetNumComp(loc, &ncomp);
  ASSERT_EQ(ncomp, 1);
  int a = 0, b = 0, c = 0;
  vdm_ABALocatorGetComp(loc, 1, name, &a, &b, &c);
  EXPECT_STREQ(name, "UR");
  EXPECT_EQ(a, 4);
  // A row count no larger keeps the size.
  vdm_odbMergeDataset(p, 1, 0, 1, 0, nullptr, "", 0, 1, 2, 0, 2, &merged);
  EXPECT_EQ(CatSize(ds), "36/3/12");
}

TEST_F(OdbCatalogue, ACompletedDatasetCarriesItsFrameTitlesAndRotationCompanion)
{
  vdm_ABALib* p = Open();
  // The test fills in by hand what reading a step and a frame would leave in these fields;
  // completing a dataset takes its attributes from them.
  vdm_odbFields& o = p->odbf;
  std::strcpy(p->title, "Job title");
  std::strcpy(o.fodesc, "Stress components");
  std::strcpy(o.stepname, "Step-1");
  std::strcpy(o.framedesc, "Increment 1");
  o.stepdesc[0] = '\0';
  std::strcpy(o.foname, "S");
  o.curcomp = 1;
  o.curshear = 0;
  o.inframe = 1;
  o.iglv = 0;
  o.steptime = 10.0f;
  o.frametime = 0.5f;
  o.cplxkind = 1;
  // With 2 the dataset's values are in local systems that need rotation angles, so a companion is
  // made; the last part of the test sets 1 and expects none.
  o.localcsys = 2;

  vdm_Dataset* first = CatElemDataset(1, 1);
  vdm_ABALocator* loc = vdm_ABALocatorBegin();
  // Three of these values matter below: the companion's locator is compared with the 4, the 2 and
  // the 6 given here.
  vdm_ABALocatorDef(loc, 1, 0, 1, 4, 0, 2, 0, 6, 0);
  vdm_odbCompleteDataset(p, 1, loc, first, 0);
  EXPECT_EQ(CatAttr(first, "Title"), "Job title");
  EXPECT_EQ(CatAttr(first, "Subtitle"), "Stress components");
  EXPECT_EQ(CatAttr(first, "Label"), "Step-1");
  EXPECT_EQ(CatAttr(first, "Sublabel"), "Increment 1");
  EXPECT_EQ(CatAttr(first, "Label1"), "(none)");
  EXPECT_EQ(CatAttr(first, "Time"), "10.500000");
  int mode = 0;
  vdm_ABALocatorGetMode(loc, &mode);
  EXPECT_EQ(mode, 1);
  void* stored = nullptr;
  // Completing a dataset also files it under its name in the frame's dictionary, which the call
  // creates itself as the test never began one.
  vsy_DictionaryLookup(o.frameds, CatName(first).c_str(), &stored);
  EXPECT_EQ(stored, first);
  ASSERT_EQ(Listed(o.dslist), 2);
  void* data = nullptr;
  // The companion is added right behind the dataset it belongs to, so it stands at index 1.
  vsy_ListGet(o.dslist, 1, &data);
  auto* companion = static_cast<vdm_Dataset*>(data);
  EXPECT_EQ(CatName(companion), "ROT_ANG.E:1");
  EXPECT_EQ(CatAttr(first, "Link.RotAng"), "ROT_ANG.E:1");
  EXPECT_EQ(CatSize(companion), "9/3/3");  // three angles for each of the three elements
  void* ptr = nullptr;
  vdm_DatasetGetPtr(companion, &ptr);
  ASSERT_NE(ptr, nullptr);
  int v[9] = {};
  int64_t v2 = 0;
  vdm_ABALocatorInq(static_cast<vdm_ABALocator*>(ptr), &v[0], &v2, &v[2], &v[3], &v[4], &v[5],
                    &v[6], &v[7], &v[8]);
  // The companion's locator is derived from the dataset's: the 4 is negated to mark the angles,
  // the 6 components become 3 angles, and the 2 is carried over.
  EXPECT_EQ(v[3], -4);
  EXPECT_EQ(v[7], 3);
  EXPECT_EQ(v[5], 2);
  int ncomp = 0;
  vdm_ABALocatorGetNumComp(static_cast<vdm_ABALocator*>(ptr), &ncomp);
  EXPECT_EQ(ncomp, 1);

  // A second element dataset gets companion 2; a step description gives "Label1".
  std::strcpy(o.stepdesc, "Static load");
  vdm_Dataset* second = CatElemDataset(1, 2);
  vdm_ABALocator* loc2 = vdm_ABALocatorBegin();
  vdm_odbCompleteDataset(p, 0, loc2, second, 0);
  EXPECT_EQ(CatAttr(second, "Link.RotAng"), "ROT_ANG.E:2");
  EXPECT_EQ(CatAttr(second, "Label1"), "Static load");
  EXPECT_EQ(Listed(o.dslist), 4);

  // A companion name already catalogued is reused.
  o.numrotang = 0;
  vdm_Dataset* third = CatElemDataset(1, 3);
  vdm_odbCompleteDataset(p, 0, vdm_ABALocatorBegin(), third, 0);
  EXPECT_EQ(CatAttr(third, "Link.RotAng"), "ROT_ANG.E:1");
  EXPECT_EQ(Listed(o.dslist), 5);

  // Element-node datasets and node datasets.
  vdm_Dataset* en = nullptr;
  vdm_DatasetDefElemNodeResult(0, 35, 0, nullptr, "", 0, 0, 0, 0, 0, 20 * 6, 6, 3, 1, 4, 0, &en);
  vdm_odbCompleteDataset(p, 0, vdm_ABALocatorBegin(), en, 0);
  EXPECT_EQ(CatAttr(en, "Link.RotAng"), "ROT_ANG.EL:1");
  // Five entries were listed before, so the element-node dataset is at index 5 and its companion
  // at 6.
  vsy_ListGet(o.dslist, 6, &data);
  ASSERT_NE(data, nullptr);
  // Three values for each of the 20 element nodes.
  EXPECT_EQ(CatSize(static_cast<vdm_Dataset*>(data)), "60/3/3");
  // The model has no integration-point counts: this companion holds no values, and the
  // library refuses it at the hand-over, which must not leave it owned by nobody.
  vdm_Dataset* ip = nullptr;
  vdm_DatasetDefElemIPResult(0, 35, 0, nullptr, "", 0, 0, 0, 0, 0, 6 * 3, 6, 3, 1, 7, 0, &ip);
  vdm_odbCompleteDataset(p, 0, vdm_ABALocatorBegin(), ip, 0);
  EXPECT_EQ(CatAttr(ip, "Link.RotAng"), "ROT_ANG.EIP:1");

  // Values over section points: the companion holds one set of angles per flagged point.
  vis_Group* points = vis_GroupBegin();
  vis_GroupDef(points, 3, SYS_ELEM, SYS_FACE);
  // Element 1 gets two flagged points. That adds one set of three angles to the nine values of an
  // unlayered companion, which gives the 12 expected below.
  vis_GroupSetEntFlag(points, 1, 1, 1);
  vis_GroupSetEntFlag(points, 1, 2, 1);
  o.secgroup = points;
  // The next companion takes the number after this one, 11, which no earlier name uses, so a new
  // companion is certain to be made.
  o.numrotang = 10;
  vdm_Dataset* layered = CatElemDataset(1, 8);
  vdm_odbCompleteDataset(p, 0, vdm_ABALocatorBegin(), layered, 1);
  // The library only borrows the group. The field is cleared before the group is ended, so that it
  // never points to freed memory.
  o.secgroup = nullptr;
  vis_GroupEnd(points);
  vsy_ListGet(o.dslist, Listed(o.dslist) - 1, &data);
  EXPECT_EQ(CatName(static_cast<vdm_Dataset*>(data)), "ROT_ANG.E:11");
  EXPECT_EQ(CatSize(static_cast<vdm_Dataset*>(data)), "12/3/3");

  vdm_Dataset* node = nullptr;
  vdm_DatasetDefNodeResult(0, 1, 0, nullptr, "", 0, 0, 0, 0, 3, 12, 1, 5, 0, &node);
  vdm_odbCompleteDataset(p, 0, vdm_ABALocatorBegin(), node, 0);
  EXPECT_EQ(CatAttr(node, "Link.RotAng"), "(none)");

  // Equal local systems give no companion.
  o.localcsys = 1;
  vdm_Dataset* plain = CatElemDataset(1, 6);
  vdm_odbCompleteDataset(p, 0, vdm_ABALocatorBegin(), plain, 0);
  EXPECT_EQ(CatAttr(plain, "Link.RotAng"), "(none)");
  // Both counts are taken before the hand-over: the list is gone afterwards, and the library
  // already holds datasets from its opening that must not be credited to this test.
  const int listed = Listed(o.dslist);
  int inlib = 0, before = 0;
  vdm_LibraryGetNumDatasets(p->library, &before);
  vdm_odbFlushDatasets(p);
  vdm_LibraryGetNumDatasets(p->library, &inlib);
  EXPECT_EQ(p->numds, inlib);
  EXPECT_EQ(inlib, before + listed - 1);  // all but the companion of no values
  // Cleared after it is ended, so that the later release of the library does not find a dictionary
  // that is already gone.
  vsy_DictionaryEnd(o.frameds);
  o.frameds = nullptr;
}

}  // namespace
