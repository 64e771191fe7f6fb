// Restraint, initial-condition and multipoint-constraint cases as model
// datasets: saved and loaded back, declared and filled by a reader
// library, and refused when their tables do not hold what they claim.
#include "vdm/vdm_CaseData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "DatasetAttrSupport.h"
#include "DeclaredDatasets.h"
#include "KitTestSupport.h"
#include "LManTestSupport.h"
#include "MemHooksSupport.h"
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_Library.h"
#include "vdm/vdm_ModelRead.h"
#include "KitModelFixture.h"
#include "vis/vis_CPair.h"
#include "vis/vis_ICase.h"
#include "vis/vis_LCase.h"
#include "vis/vis_MCase.h"
#include "vis/vis_RCase.h"
#include "vsy/vsy_HashTable.h"

namespace {

using kittest::DatasetNames;
using Names = std::vector<std::string>;

// Turns a table of cases into one string, id by id, so that two tables can be compared whole. A
// case with id 3 contributes "3:" followed by what its print function wrote. Two tables compare
// equal when their ids and the printed text of their objects agree.
template <typename C>
std::string TableText(vsy_HashTable* t, void (*print)(C*))
{
  std::string out;
  // The entries are gathered before anything is printed, so the print function never runs while
  // the table's iterator is in the middle of its walk.
  std::vector<std::pair<int, void*>> items;
  vsy_HashTableInitIterOrder(t);
  int key = 0;
  void* d = nullptr;
  // The walk stops on a null object, not on a key, which is why d starts as null and is tested
  // before the body runs.
  for (vsy_HashTableNextIter(t, &key, &d); d; vsy_HashTableNextIter(t, &key, &d))
    items.emplace_back(key, d);
  for (auto& it : items) {
    kittest::PrintCapture cap;
    print(static_cast<C*>(it.second));
    out += std::to_string(it.first) + ":" + cap.Text();
  }
  return out;
}

// Ends the objects of a table with the given function and then the table itself. Neither t nor a
// pointer looked up from it may be used afterwards.
template <typename C>
void EndTable(vsy_HashTable* t, void (*end)(C*))
{
  // The pointers are copied out first, so no object is released while the iterator still has to
  // move past it.
  std::vector<void*> all;
  vsy_HashTableInitIter(t);
  int key = 0;
  void* d = nullptr;
  for (vsy_HashTableNextIter(t, &key, &d); d; vsy_HashTableNextIter(t, &key, &d)) all.push_back(d);
  for (void* p : all) end(static_cast<C*>(p));
  vsy_HashTableEnd(t);
}

// Case 3: complex prescribed values with table ids and a dot type, a fixed
// tag and a master at nodes 2 and 5, element constraints at element 4.
// Case 8: element constraints only, named.
vsy_HashTable* MakeRCases()
{
  vsy_HashTable* t = vsy_HashTableBegin();
  vis_RCase* c = vis_RCaseBegin();
  vis_RCaseSetId(c, 3);
  // While this setting is 5, a value array carries two numbers per tag: v gives tag 1 of node 2
  // the parts 1.5 and -0.5.
  vis_RCaseSetCplx(c, 5);
  const double v[2] = {1.5, -0.5};
  vis_RCaseSetSPCdv(c, 2, 1, 2, v, 0);
  const int tids[2] = {11, 12};
  vis_RCaseSetSPCTId(c, 2, 1, tids);
  vis_RCaseSetSPCDot(c, 2, 1, 1);
  // The type argument selects the kind of entry: 1 is a fixed tag without values, 2 a prescribed
  // value, 3 a tag tied to a master, here node 9. Type 0, used further down, sets the tag free
  // again.
  vis_RCaseSetSPCdv(c, 2, 3, 1, nullptr, 0);
  vis_RCaseSetSPCdv(c, 5, 6, 3, nullptr, 9);
  // Back to 1 before the element constraints, because ev holds a single number for its tag. Left
  // at 5, the call would be told to expect two.
  vis_RCaseSetCplx(c, 1);
  const double ev[1] = {0.25};
  vis_RCaseSetElemCdv(c, 4, 2, 2, ev);
  // Tag 1 is set after tag 2 on the same element, so the round trip also covers tags that were not
  // entered in ascending order.
  vis_RCaseSetElemCdv(c, 4, 1, 1, nullptr);
  vsy_HashTableInsert(t, 3, c);
  vis_RCase* e = vis_RCaseBegin();
  vis_RCaseSetId(e, 8);
  vis_RCaseSetName(e, "clamp");
  vis_RCaseSetElemCdv(e, 1, 1, 1, nullptr);
  vsy_HashTableInsert(t, 8, e);
  // The caller owns the table and both cases and releases them with EndTable and vis_RCaseEnd.
  return t;
}

// Each dataset's name with its length, rows, columns and type: a reader's
// declaration counts what it does not gather, so its headers must be those
// of the same cases saved with their values.
std::map<std::string, std::string> Headers(vdm_Library* dir)
{
  // Keying by name makes the comparison independent of the order in which datasets were added to a
  // library.
  std::map<std::string, std::string> out;
  int num = 0;
  vdm_LibraryGetNumDatasets(dir, &num);
  for (int i = 0; i < num; ++i) {
    char name[256] = "";
    int64_t lrec = 0;
    int nrow = 0, ncol = 0, type = 0;
    vdm_LibraryInqDataset(dir, i, name, &lrec, &nrow, &ncol, &type);
    // The text has the form "9 3x6 type 1": length, rows by columns, type.
    out[name] = std::to_string(lrec) + " " + std::to_string(nrow) + "x" + std::to_string(ncol) +
                " type " + std::to_string(type);
  }
  return out;
}

// Loads the datasets that find reports and returns their number. That is a count of datasets, not
// of cases, since one case may be spread over several. A failed load is recorded with its position
// and the loop goes on.
int LoadAll(vdm_DataFun* df, vdm_Library* dir, vsy_HashTable* table,
            void (*find)(vdm_Library*, int, int*, int*),
            int (*load)(vdm_DataFun*, vdm_Library*, vsy_HashTable*, int))
{
  int total = 0, num = 0;
  vdm_LibraryGetNumDatasets(dir, &total);
  // The extra slot keeps data() pointing at real storage when the library is empty.
  std::vector<int> idx(size_t(total) + 1);
  find(dir, total, idx.data(), &num);
  for (int k = 0; k < num; ++k) EXPECT_EQ(load(df, dir, table, idx[size_t(k)]), 0) << k;
  return num;
}

TEST(vdm_CaseData, RestraintCasesKeepBothPartsIdsAndElementConstraints)
{
  vsy_HashTable* cases = MakeRCases();
  kittest::LManOverLibrary over;
  vdm_DataFunSaveRCase(over.df, cases, 1, 6);
  const Names names = DatasetNames(over.lib);
  for (const char* n :
       {"REST.INDEX.T:3", "REST.COMP.N:3", "REST.TAG.T:3", "REST.DISP.N:3", "REST.MAST.N:3",
        "REST.TID.N:3", "REST.DOT.N:3", "REST.ELEM.INDEX.T:3", "REST.ELEM.COMP.E:3",
        "REST.ELEM.TAG.T:3", "REST.ELEM.DISP.N:3", "REST.NAME.T:8", "REST.ELEM.COMP.E:8"})
    EXPECT_NE(std::find(names.begin(), names.end(), n), names.end()) << n;
  // A case of element constraints only has no node tables.
  EXPECT_EQ(std::find(names.begin(), names.end(), "REST.COMP.N:8"), names.end());
  int idx[1] = {-1}, num = 0;
  vdm_LibrarySearchDataset(over.lib->dir, "REST.DISP.N:3", 1, idx, &num);
  char name[256];
  int64_t lrec = 0;
  int nrow = 0, ncol = 0, type = 0;
  vdm_LibraryInqDataset(over.lib->dir, idx[0], name, &lrec, &nrow, &ncol, &type);
  EXPECT_EQ(type, 7);
  // Node 2 uses tags 1 and 3 and node 5 uses tag 6, so the table spans tags 1, 3 and 6 for both
  // nodes: 2 * 3 = 6 entries, including the combinations that were never set.
  EXPECT_EQ(lrec, 6);  // two nodes by three tags
  EXPECT_EQ(ncol, 6);  // the node count
  vdm_Dataset* ds = nullptr;
  vdm_LibrarySearchDataset(over.lib->dir, "REST.COMP.N:3", 1, idx, &num);
  vdm_LibraryGetDataset(over.lib->dir, idx[0], &ds);
  // Two of the six nodes have entries, so the codes can be placed only through the index table.
  // The link to it is expected as the last attribute of the dataset.
  EXPECT_EQ(kittest::AttributeList(ds).back(),
            (std::pair<std::string, std::string>{"Link.Index", "REST.INDEX.T:3"}));

  // Case 3 arrives through two datasets that are loaded into the same table. The second load has
  // to add to the case the first one stored under id 3, or the printed text would differ from the
  // original.
  vsy_HashTable* back = vsy_HashTableBegin();
  // Node and element tables of case 3, the element table of case 8.
  EXPECT_EQ(LoadAll(over.df, over.lib->dir, back, vdm_LibraryFindRCase, vdm_DataFunLoadRCase), 3);
  EXPECT_EQ(TableText(back, vis_RCasePrint), TableText(cases, vis_RCasePrint));

  kittest::ReaderLibrary reader;
  // The reader library is first given headers alone. They are compared with the saved ones before
  // any value is filled in, so a wrong count shows up here and not as a wrong value later.
  vdm_LibraryDefRCase(reader.lib->dir, cases, 3, 6);
  vdm_LibraryDefRCase(reader.lib->dir, cases, 8, 6);
  EXPECT_EQ(Headers(reader.lib->dir), Headers(over.lib->dir));
  // Value initialization leaves the other object pointers null. The cases are the source for the
  // fill, so they are ended after the reader's tables have been loaded.
  vdm_ModelObjects objs{};
  objs.rcase = cases;
  kittest::FillDeclared(reader.lib, objs);
  vsy_HashTable* read = vsy_HashTableBegin();
  LoadAll(reader.df, reader.lib->dir, read, vdm_LibraryFindRCase, vdm_DataFunLoadRCase);
  EXPECT_EQ(TableText(read, vis_RCasePrint), TableText(cases, vis_RCasePrint));

  // Fixed tags only, a node whose one entry went back to free, and a value
  // overwritten by a fixed tag: the declaration has neither values nor masters.
  vsy_HashTable* fixed = vsy_HashTableBegin();
  vis_RCase* f = vis_RCaseBegin();
  const double one = 1.0;
  for (int node : {1, 4}) vis_RCaseSetSPCdv(f, node, 2, 1, nullptr, 0);
  vis_RCaseSetSPCdv(f, 3, 1, 1, nullptr, 0);
  // Node 3 drops out of the node list when its entry goes back to free, yet its tag 1 still widens
  // the table. The tags counted are therefore 1, 2 and 3, although no remaining node uses tag 1.
  vis_RCaseSetSPCdv(f, 3, 1, 0, nullptr, 0);
  vis_RCaseSetSPCdv(f, 5, 3, 2, &one, 0);
  // The later call wins: tag 3 of node 5 ends as a fixed tag, and the value 1.0 stored before it
  // must not lead to a table of values.
  vis_RCaseSetSPCdv(f, 5, 3, 1, nullptr, 0);
  // The case was given no id of its own. The ":2" in its dataset names comes from the key it is
  // inserted under.
  vsy_HashTableInsert(fixed, 2, f);
  kittest::LManOverLibrary fixedsaved;
  vdm_DataFunSaveRCase(fixedsaved.df, fixed, 1, 6);
  kittest::ReaderLibrary fixedreader;
  vdm_LibraryDefRCase(fixedreader.lib->dir, fixed, 2, 6);
  EXPECT_EQ(Headers(fixedreader.lib->dir), Headers(fixedsaved.lib->dir));
  // Nodes 1, 4 and 5 by every tag ever stored.
  EXPECT_EQ(Headers(fixedreader.lib->dir)["REST.COMP.N:2"], "9 3x6 type 1");
  EndTable(fixed, vis_RCaseEnd);

  EndTable(read, vis_RCaseEnd);
  EndTable(back, vis_RCaseEnd);
  EndTable(cases, vis_RCaseEnd);
}

TEST(vdm_CaseData, InitialConditionsAtEveryNodeNeedNoIndexTable)
{
  vsy_HashTable* cases = vsy_HashTableBegin();
  vis_ICase* c = vis_ICaseBegin();
  const int t13[2] = {1, 3}, t2[1] = {2};
  const double v13[2] = {4.0, 5.0}, v2[1] = {7.0};
  // The third argument separates two sets of values: 1 goes to the INIT.DOF tables and 2 to the
  // INIT.DOFDOT tables. Both nodes get the first set, but node 2 alone gets the second.
  vis_ICaseSetSPVdv(c, 1, 1, 2, t13, v13);
  vis_ICaseSetSPVdv(c, 2, 1, 1, t2, v2);
  vis_ICaseSetSPVdv(c, 2, 2, 1, t2, v2);
  vsy_HashTableInsert(cases, 4, c);
  kittest::LManOverLibrary over;
  vdm_DataFunSaveICase(over.df, cases, 0, 2);
  // The list is compared in full, so an unwanted table fails too. INIT.DOF covers both nodes of
  // the two-node model and has no index; INIT.DOFDOT covers one of them and needs
  // INIT.DOFDOT.INDX.T.
  EXPECT_EQ(DatasetNames(over.lib),
            (Names{"INIT.DOF.N:4", "INIT.DOF.TAG.T:4", "INIT.DOFDOT.INDX.T:4", "INIT.DOFDOT.N:4",
                   "INIT.DOFDOT.TAG.T:4"}));
  // This save is called with 0 and opens one outer group. The constraint save in the next test is
  // called with 1 and opens a further group for its case.
  EXPECT_EQ(over.lib->groups, (Names{"+Initial Condition Cases", "-"}));
  vsy_HashTable* back = vsy_HashTableBegin();
  EXPECT_EQ(LoadAll(over.df, over.lib->dir, back, vdm_LibraryFindICase, vdm_DataFunLoadICase), 2);
  vis_ICase* l = nullptr;
  vsy_HashTableLookup(back, 4, reinterpret_cast<void**>(&l));
  ASSERT_NE(l, nullptr);
  // Node 1 held tags 1 and 3 of the case's 1, 2, 3: tag 2 comes back as 0.
  int nt = 0, tags[31] = {};
  // Tags run from 1 to 31, so 31 slots hold the largest answer a node can give.
  double v[31] = {};
  vis_ICaseSPVdv(l, 1, 1, &nt, tags, v);
  EXPECT_EQ(std::vector<int>(tags, tags + nt), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(std::vector<double>(v, v + nt), (std::vector<double>{4.0, 0.0, 5.0}));
  vis_ICaseSPVdv(l, 2, 2, &nt, tags, v);
  // Tag 2 is the one tag in the INIT.DOFDOT table, so nothing is padded here and a single value
  // comes back.
  EXPECT_EQ(nt, 1);
  EXPECT_EQ(v[0], 7.0);

  kittest::ReaderLibrary reader;
  vdm_LibraryDefICase(reader.lib->dir, cases, 4, 2);
  vdm_ModelObjects objs{};
  objs.icase = cases;
  kittest::FillDeclared(reader.lib, objs);
  vsy_HashTable* read = vsy_HashTableBegin();
  LoadAll(reader.df, reader.lib->dir, read, vdm_LibraryFindICase, vdm_DataFunLoadICase);
  // The comparison is with the loaded cases, not the originals: a load fills the gaps of the
  // node-by-tag table with zeros, such as tag 2 of node 1, which the original case does not hold.
  EXPECT_EQ(TableText(read, vis_ICasePrint), TableText(back, vis_ICasePrint));
  EndTable(read, vis_ICaseEnd);
  EndTable(back, vis_ICaseEnd);
  EndTable(cases, vis_ICaseEnd);
}

TEST(vdm_CaseData, ConstraintEquationsOfUnevenLengthCarryTheirSizes)
{
  vsy_HashTable* cases = vsy_HashTableBegin();
  vis_MCase* c = vis_MCaseBegin();
  const int n2[2] = {1, 2}, g2[2] = {1, 1}, n4[4] = {3, 4, 5, 6}, g4[4] = {2, 2, 3, 3};
  const double c2[2] = {1, -1}, c4[4] = {0.5, 0.5, -1, 2};
  // Equation 2 has two terms and a right side of 0; equation 5 has four terms and a right side of
  // 3. The uneven lengths are what makes MPC.SIZE.T necessary.
  vis_MCaseSetMPCdv(c, 2, 2, n2, g2, c2, 0.0);
  vis_MCaseSetMPCdv(c, 5, 4, n4, g4, c4, 3.0);
  const int tie[2] = {7, 8};
  // A constraint that lists nodes without tags or coefficients shares the tables with the
  // equations, so its load must not come back as an equation.
  vis_MCaseSetCon(c, 6, 2, tie);
  vsy_HashTableInsert(cases, 1, c);
  kittest::LManOverLibrary over;
  vdm_DataFunSaveMCase(over.df, cases, 1);
  EXPECT_EQ(DatasetNames(over.lib),
            (Names{"MPC.NODE.T:1", "MPC.SIZE.T:1", "MPC.COMP.T:1", "MPC.COEF.T:1", "MPC.RHS.T:1",
                   "MPC.ELEM.T:1", "MPC.TYPE.T:1"}));
  EXPECT_EQ(over.lib->groups, (Names{"+Multipoint Constraint Cases", "+Case 1", "-", "-"}));
  char name[256];
  int64_t lrec = 0;
  int nrow = 0, ncol = 0, type = 0;
  // Index 0 is MPC.NODE.T:1, the first name in the list above.
  vdm_LibraryInqDataset(over.lib->dir, 0, name, &lrec, &nrow, &ncol, &type);
  // The terms are packed one entry after the other: 2 + 4 + 2 = 8. The row count is the longest
  // entry, 4, and the column count the number of entries, 3.
  EXPECT_EQ(lrec, 8);
  EXPECT_EQ(nrow, 4);
  EXPECT_EQ(ncol, 3);
  vsy_HashTable* back = vsy_HashTableBegin();
  // Seven datasets describe the case but one is reported as its starting point; the load reaches
  // the others from there.
  EXPECT_EQ(LoadAll(over.df, over.lib->dir, back, vdm_LibraryFindMCase, vdm_DataFunLoadMCase), 1);
  EXPECT_EQ(TableText(back, vis_MCasePrint), TableText(cases, vis_MCasePrint));

  kittest::ReaderLibrary reader;
  vdm_LibraryDefMCase(reader.lib->dir, cases, 1);
  vdm_ModelObjects objs{};
  objs.mcase = cases;
  kittest::FillDeclared(reader.lib, objs);
  vsy_HashTable* read = vsy_HashTableBegin();
  LoadAll(reader.df, reader.lib->dir, read, vdm_LibraryFindMCase, vdm_DataFunLoadMCase);
  EXPECT_EQ(TableText(read, vis_MCasePrint), TableText(cases, vis_MCasePrint));
  EndTable(read, vis_MCaseEnd);
  EndTable(back, vis_MCaseEnd);
  EndTable(cases, vis_MCaseEnd);
}

// Each case writes a sound set of tables and spoils one; the load must
// refuse it and change nothing.
TEST(vdm_CaseData, LoadsRefuseTablesThatDoNotHoldTheirEntries)
{
  struct Case {
    const char* what;
    int spoil;
  } const cases[] = {{"sound", 0},
                     {"codes shorter than entities by tags", 1},
                     {"tag outside 1 to 31", 2},
                     {"code outside 0 to 3", 3},
                     {"sizes beyond the terms", 4},
                     {"no coefficients", 5}};
  for (const Case& c : cases) {
    kittest::LManOverLibrary over;
    vdm_DataFun* df = over.df;
    // The restraint tables describe nodes 1 and 2 with two tags each, so a sound code table has 2
    // * 2 = 4 entries.
    kittest::KitLibPut(df, "REST.INDEX.T:1", 1, 2, 1, std::vector<int>{1, 2});
    int comp = -1;
    // The first spoiled set declares 3 entries while still claiming 2 rows and 2 columns. The
    // vector written below keeps four codes, so the write itself has enough to read.
    vdm_DataFunDefDataset(df, "REST.COMP.N:1", c.spoil == 1 ? 3 : 4, 2, 2, 1, &comp);
    const std::vector<int> codes = {1, 0, c.spoil == 3 ? 7 : 1, 1};
    vdm_DataFunWriteDataset(df, comp, codes.data());
    vdm_DataFunSetAttribute(df, comp, "Link.Index", 0, 3, "REST.INDEX.T:1");
    kittest::KitLibPut(df, "REST.TAG.T:1", 2, 1, 1, std::vector<int>{1, c.spoil == 2 ? 40 : 2});
    // Two equations of two terms: nodes 1 and 2, then nodes 3 and 4.
    int node = kittest::KitLibPut(df, "MPC.NODE.T:2", 2, 2, 1, std::vector<int>{1, 2, 3, 4});
    vdm_DataFunSetAttribute(df, node, "Link.Size", 0, 3, "MPC.SIZE.T:2");
    // Sizes 2 and 2 use up the four terms. Sizes 2 and 3 ask for five, one more than the node
    // table holds.
    kittest::KitLibPut(df, "MPC.SIZE.T:2", 1, 2, 1, std::vector<int>{2, c.spoil == 4 ? 3 : 2});
    kittest::KitLibPut(df, "MPC.COMP.T:2", 2, 2, 1, std::vector<int>{1, 1, 2, 2});
    if (c.spoil != 5)
      kittest::KitLibPut(df, "MPC.COEF.T:2", 2, 2, 4, std::vector<double>{1, -1, 1, -1});
    // The sound set has no right-side or type table and is still expected to load, so those two
    // tables are optional, while the coefficients are not.
    kittest::KitLibPut(df, "MPC.ELEM.T:2", 1, 2, 1, std::vector<int>{1, 2});

    kittest::ErrorRecorder rec;
    vsy_HashTable* rt = vsy_HashTableBegin();
    vsy_HashTable* mt = vsy_HashTableBegin();
    // Both loads run against the same library in each round. A spoiled restraint table must leave
    // the constraint load working, and the other way round.
    const int rcode = vdm_DataFunLoadRCase(df, over.lib->dir, rt, comp);
    const int mcode = vdm_DataFunLoadMCase(df, over.lib->dir, mt, node);
    const bool rbad = c.spoil >= 1 && c.spoil <= 3, mbad = c.spoil >= 4;
    EXPECT_EQ(rcode, rbad ? 12 : 0) << c.what;
    EXPECT_EQ(mcode, mbad ? 12 : 0) << c.what;
    int nr = -1, nm = -1;
    vsy_HashTableCount(rt, &nr);
    vsy_HashTableCount(mt, &nm);
    // A refused load must not leave an empty or half-filled case behind, so the table has to stay
    // without entries.
    EXPECT_EQ(nr, rbad ? 0 : 1) << c.what;
    EXPECT_EQ(nm, mbad ? 0 : 1) << c.what;
    EndTable(rt, vis_RCaseEnd);
    EndTable(mt, vis_MCaseEnd);
  }
}

// An analytic-surface master with node slaves, saved in ascending id order
// with only its set parameters; a master in the older element-and-mask
// layout loads the same faces as the pair layout.
TEST(vdm_CaseData, ContactPairsKeepTheirSidesAndOnlyTheirSetParameters)
{
  kittest::KitModel mesh;
  vsy_HashTable* pairs = vsy_HashTableBegin();
  vis_CPair* a = vis_CPairBegin();
  vis_CPairDef(a, 2660, 1);
  vis_CPairSetASurfId(a, 9);
  vis_CPairSetSlaveNodedv(a, 3, 0.5);
  vis_CPairSetSlaveNodedv(a, 40, 1.0);  // above the node count: not saved
  vis_CPairSetValuei(a, 0, 12);
  // Pair 7 goes in before pair 2, so the ascending order of the saved names cannot come from the
  // order of insertion.
  vsy_HashTableInsert(pairs, 7, a);
  vis_CPair* b = vis_CPairBegin();
  vis_CPairDef(b, 3, 0);
  vis_CPairSetObject(b, 2070, mesh.gridfun);
  vis_CPairSetMaster(b, 2, 1);
  vis_CPairSetMaster(b, 2, 6);
  vsy_HashTableInsert(pairs, 2, b);
  kittest::LManOverLibrary over;
  // With 18 nodes, slave node 3 is within the model and node 40 is beyond it.
  vdm_DataFunSaveCPair(over.df, pairs, 18, 4);
  EXPECT_EQ(
      DatasetNames(over.lib),
      (Names{"CONT.T:2", "CONT.FLAG.T:2", "CONT.INT.T:2", "CONT.TYPE.T:2",
             "CONT.MAST.ELEM.FACE.T:2", "CONT.T:7", "CONT.FLAG.T:7", "CONT.INT.T:7",
             "CONT.TYPE.T:7", "CONT.MAST.ASURF.T:7", "CONT.SLAV.NODE.T:7", "CONT.SLAV.AREA.N:7"}));
  vsy_HashTable* back = vsy_HashTableBegin();
  int total = 0, num = 0, idx[2] = {};
  vdm_LibraryGetNumDatasets(over.lib->dir, &total);
  vdm_LibraryFindCPair(over.lib->dir, 2, idx, &num);
  // The loop below indexes idx up to num, so a wrong count has to stop the test here.
  ASSERT_EQ(num, 2);
  for (int k = 0; k < num; ++k)
    EXPECT_EQ(vdm_DataFunLoadCPair(over.df, over.lib->dir, back, idx[k], mesh.gridfun), 0);
  vis_CPair* la = nullptr;
  vsy_HashTableLookup(back, 7, reinterpret_cast<void**>(&la));
  ASSERT_NE(la, nullptr);
  int n = 0, types[10] = {};
  vis_CPairValueTypes(la, &n, types);
  // Parameter 0 was the one parameter set. The others must not come back as set just because the
  // saved tables have room for them.
  EXPECT_EQ(std::vector<int>(types, types + n), (std::vector<int>{0}));
  int asid = 0;
  vis_CPairGetASurfId(la, &asid);
  EXPECT_EQ(asid, 9);
  int nument = 0, numents = 0;
  vis_CPairSlaveNum(la, &nument, &numents);
  // Two slave nodes were given and one remains, because node 40 was left out when saving.
  EXPECT_EQ(nument, 1);

  // Element 2 with the mask of faces 1 and 6.
  kittest::LManOverLibrary legacy;
  const int idst =
      kittest::KitLibPut(legacy.df, "CONT.T:5", 128, 1, 4, std::vector<double>(128, 0.0));
  kittest::KitLibPut(legacy.df, "CONT.FLAG.T:5", 128, 1, 1, std::vector<int>(128, 0));
  kittest::KitLibPut(legacy.df, "CONT.INT.T:5", 128, 1, 1, std::vector<int>(128, 0));
  kittest::KitLibPut(legacy.df, "CONT.TYPE.T:5", 3, 1, 1, std::vector<int>{3, 0, 1});
  kittest::KitLibPut(legacy.df, "CONT.MAST.ELEM.T:5", 1, 1, 1, std::vector<int>{2});
  // Face n is bit n - 1 of the mask: face 1 gives 1 and face 6 gives 32, together 33.
  kittest::KitLibPut(legacy.df, "CONT.MAST.FACE.E:5", 1, 1, 1, std::vector<int>{1 | 32});
  EXPECT_EQ(vdm_DataFunLoadCPair(legacy.df, legacy.lib->dir, back, idst, mesh.gridfun), 0);
  vis_CPair* lb = nullptr;
  vis_CPair* l2 = nullptr;
  vsy_HashTableLookup(back, 5, reinterpret_cast<void**>(&lb));
  vsy_HashTableLookup(back, 2, reinterpret_cast<void**>(&l2));
  ASSERT_TRUE(lb && l2);
  int f1 = 0, f2 = 0;
  vis_CPairMasterFlag(lb, 2, &f1);
  vis_CPairMasterFlag(l2, 2, &f2);
  EXPECT_EQ(f1, 1 | 32);
  EXPECT_EQ(f1, f2);
  EndTable(back, vis_CPairEnd);
  EndTable(pairs, vis_CPairEnd);
}

// Case 3: a complex case with a node force, a node heat flux and an
// element heat generation that both carry time-curve ids, pressures on
// faces 2 and 5 of element 1 and accelerations.
vis_LCase* MakeLCase(vis_GridFun* gridfun)
{
  vis_LCase* c = vis_LCaseBegin();
  vis_LCaseSetObject(c, 2070, gridfun);
  vis_LCaseSetId(c, 3);
  vis_LCaseSetName(c, "wind");
  vis_LCaseSetCplx(c, 5);
  // With the setting at 5 the six numbers are three components of two parts each: (1, 0.5), (0, 0)
  // and (-2, 0). The curve ids below follow the same layout, so the two parts of a component can
  // have different ids.
  const double force[6] = {1, 0.5, 0, 0, -2, 0};
  vis_LCaseSetConcdv(c, 2, 1, force);
  const int ftids[6] = {4, 5, 0, 0, 6, 7};
  vis_LCaseSetConcTId(c, 2, 1, ftids);
  const double flux[2] = {3, 0};
  vis_LCaseSetConcdv(c, 4, 3, flux);
  const int htid[2] = {21, 0};
  vis_LCaseSetConcTId(c, 4, 3, htid);
  // Four element nodes with two parts each; the second parts are zero.
  const double gen[8] = {1, 0, 2, 0, 3, 0, 4, 0};
  vis_LCaseSetElemdv(c, 3, 2, gen);
  const int gtid[2] = {22, 23};
  vis_LCaseSetElemTId(c, 3, 2, gtid);
  const double p2[8] = {1, 1, 2, 2, 3, 3, 4, 4}, p5[8] = {5, -5, 6, -6, 7, -7, 8, -8};
  vis_LCaseSetDistdv(c, 3, 1, 2, 2, p2);
  vis_LCaseSetDistdv(c, 3, 1, 5, 2, p5);
  // Curve ids belong to a face, one for each part, not to its nodes. Face 2 gets none and must
  // come back without any, although it shares its table with face 5.
  const int ptid[2] = {8, 9};
  vis_LCaseSetDistTId(c, 3, 1, 5, 2, ptid);
  // The accelerations are plain three-component vectors, so the setting returns to 1 before they
  // are passed.
  vis_LCaseSetCplx(c, 1);
  const double g[3] = {0, 0, -9.81}, zero[3] = {0, 0, 0};
  vis_LCaseSetAcceldv(c, g, zero, zero, zero);
  return c;
}

TEST(vdm_CaseData, LoadCasesKeepEveryLoadWithItsOwnTimeCurveIds)
{
  kittest::KitModel mesh;
  vsy_HashTable* cases = vsy_HashTableBegin();
  vsy_HashTableInsert(cases, 3, MakeLCase(mesh.gridfun));
  kittest::LManOverLibrary over;
  vdm_DataFunSaveLCase(over.df, cases, 1, 18, 4);
  const Names names = DatasetNames(over.lib);
  for (const char* n : {"LOAD.NAME.T:3", "LOAD.CONC.INDX.T:3", "LOAD.CONC.N:3", "LOAD.CONC.TID.T:3",
                        "LOAD.HEAT.N:3", "LOAD.HEAT.TID.T:3", "LOAD.ACCL.T:3",
                        "LOAD.PRES.FACE.INDX.T:3", "LOAD.PRES.FACE.EFN:3", "LOAD.PRES.FACE.TID.T:3",
                        "LOAD.HEAT.ELEM.INDX.T:3", "LOAD.HEAT.ELEM.EL:3", "LOAD.HEAT.ELEM.TID.T:3"})
    EXPECT_NE(std::find(names.begin(), names.end(), n), names.end()) << n;
  int idx[1] = {-1}, num = 0;
  vdm_LibrarySearchDataset(over.lib->dir, "LOAD.PRES.FACE.EFN:3", 1, idx, &num);
  char name[256];
  int64_t lrec = 0;
  int nrow = 0, ncol = 0, type = 0;
  vdm_LibraryInqDataset(over.lib->dir, idx[0], name, &lrec, &nrow, &ncol, &type);
  EXPECT_EQ(lrec, 8);  // two quadrilateral faces, one value per node
  EXPECT_EQ(type, 7);

  auto loadAll = [&](vdm_DataFun* df, vdm_Library* dir, vsy_HashTable* into) {
    int total = 0;
    vdm_LibraryGetNumDatasets(dir, &total);
    std::vector<int> found(size_t(total) + 1);
    // The same pair of numbers selects a kind of load for the search and for the load. The five
    // kinds in the case must each be found exactly once.
    const int pairs[][2] = {{1, 3}, {1, 7}, {4, 2}, {3, 2}, {4, 0}};
    for (const auto& pr : pairs) {
      int n = 0;
      vdm_LibraryFindLCase(dir, pr[0], pr[1], total, found.data(), &n);
      EXPECT_EQ(n, 1) << pr[0] << " " << pr[1];
      for (int k = 0; k < n; ++k)
        EXPECT_EQ(vdm_DataFunLoadLCase(df, dir, into, found[size_t(k)], mesh.gridfun, pr[0], pr[1]),
                  0);
    }
  };
  vsy_HashTable* back = vsy_HashTableBegin();
  loadAll(over.df, over.lib->dir, back);
  EXPECT_EQ(TableText(back, vis_LCasePrint), TableText(cases, vis_LCasePrint));

  kittest::ReaderLibrary reader;
  vdm_LibraryDefLCase(reader.lib->dir, cases, 3, 6, 18, 4);
  EXPECT_EQ(Headers(reader.lib->dir), Headers(over.lib->dir));
  vdm_ModelObjects objs{};
  objs.lcase = cases;
  kittest::FillDeclared(reader.lib, objs);
  vsy_HashTable* read = vsy_HashTableBegin();
  loadAll(reader.df, reader.lib->dir, read);
  EXPECT_EQ(TableText(read, vis_LCasePrint), TableText(cases, vis_LCasePrint));
  EndTable(read, vis_LCaseEnd);
  EndTable(back, vis_LCaseEnd);
  EndTable(cases, vis_LCaseEnd);
}

// Libraries written before element heat generation had a time-curve table
// of its own kept the ids under the node heat name; tangent loads are not
// stored at all.
TEST(vdm_CaseData, OlderHeatIdsStillLoadAndTangentLoadsAreNotStored)
{
  kittest::KitModel mesh;
  kittest::LManOverLibrary over;
  const int values =
      kittest::KitLibPut(over.df, "LOAD.HEAT.ELEM.EL:1", 1, 4, 4, std::vector<double>{1, 2, 3, 4});
  vdm_DataFunSetAttribute(over.df, values, "Link.Index", 0, 3, "LOAD.HEAT.ELEM.INDX.T:1");
  kittest::KitLibPut(over.df, "LOAD.HEAT.ELEM.INDX.T:1", 1, 1, 1, std::vector<int>{3});
  // Curve id 44 is stored under the node heat name, and the library has no LOAD.HEAT.ELEM.TID.T
  // table. The load has to fall back to this one for element 3.
  kittest::KitLibPut(over.df, "LOAD.HEAT.TID.T:1", 1, 1, 1, std::vector<int>{44});
  vsy_HashTable* t = vsy_HashTableBegin();
  EXPECT_EQ(vdm_DataFunLoadLCase(over.df, over.lib->dir, t, values, mesh.gridfun, 4, 2), 0);
  vis_LCase* c = nullptr;
  vsy_HashTableLookup(t, 1, reinterpret_cast<void**>(&c));
  ASSERT_NE(c, nullptr);
  int tid[2] = {0, 0};
  vis_LCaseElemTId(c, 3, 2, tid);
  EXPECT_EQ(tid[0], 44);

  const double tf[4] = {1, 1, 1, 1};
  // The loaded case gets a tangent load and is saved to a second library, where no dataset name
  // may contain TFRC.
  vis_LCaseSetDistdv(c, 3, 1, 1, 3, tf);
  kittest::LManOverLibrary saved;
  vdm_DataFunSaveLCase(saved.df, t, 0, 18, 4);
  for (const std::string& n : DatasetNames(saved.lib))
    EXPECT_EQ(n.find("TFRC"), std::string::npos) << n;
  EndTable(t, vis_LCaseEnd);
}

}  // namespace

// Restraint cases with node tables and a contact pair with node slaves loaded under each
// failing allocation in turn: a load succeeds or answers with the memory error it
// reported, never as a damaged library.
TEST(vdm_CaseData, LoadsAnswerAFailedAllocationAsAMemoryError)
{
  kittest::KitModel mesh;
  vsy_HashTable* rcases = MakeRCases();
  vsy_HashTable* pairs = vsy_HashTableBegin();
  vis_CPair* pair = vis_CPairBegin();
  vis_CPairDef(pair, 2660, 1);
  vis_CPairSetASurfId(pair, 9);
  vis_CPairSetSlaveNodedv(pair, 3, 0.5);
  vsy_HashTableInsert(pairs, 7, pair);
  kittest::LManOverLibrary over;
  vdm_DataFunSaveRCase(over.df, rcases, 1, 6);
  vdm_DataFunSaveCPair(over.df, pairs, 18, 4);
  int total = 0, numr = 0, nump = 0;
  vdm_LibraryGetNumDatasets(over.lib->dir, &total);
  std::vector<int> ridx(size_t(total) + 1), pidx(size_t(total) + 1);
  vdm_LibraryFindRCase(over.lib->dir, total, ridx.data(), &numr);
  vdm_LibraryFindCPair(over.lib->dir, total, pidx.data(), &nump);
  // Three restraint datasets and one contact pair make the four codes expected from a run without
  // failures.
  ASSERT_EQ(numr, 3);
  ASSERT_EQ(nump, 1);
  auto loadAll = [&] {
    std::vector<int> codes;
    vsy_HashTable* r = vsy_HashTableBegin();
    vsy_HashTable* p = vsy_HashTableBegin();
    // Creating a table can be the allocation that fails. The run then returns no codes, which the
    // check below accepts, and the table that was created is still ended.
    if (r && p) {
      for (int k = 0; k < numr; ++k)
        codes.push_back(vdm_DataFunLoadRCase(over.df, over.lib->dir, r, ridx[size_t(k)]));
      codes.push_back(vdm_DataFunLoadCPair(over.df, over.lib->dir, p, pidx[0], mesh.gridfun));
    }
    if (r) EndTable(r, vis_RCaseEnd);
    if (p) EndTable(p, vis_CPairEnd);
    return codes;
  };
  // A first run without failures counts the allocations. The count is read before the hooks go out
  // of scope.
  long calls = 0;
  {
    kittest::ErrorRecorder quiet;
    kittest::CountingHooks hooks;
    EXPECT_EQ(loadAll(), std::vector<int>(4, 0));
    calls = kittest::g_hooks.calls;
  }
  // Failing allocation 1, 2 and so on up to the count reaches each allocation of the counted run
  // once. New tables in every round keep one failure from affecting the next.
  for (long k = 1; k <= calls; ++k) {
    kittest::ErrorRecorder rec;
    kittest::CountingHooks hooks(k);
    for (int code : loadAll())
      EXPECT_TRUE(code == 0 || code == SYS_ERROR_MEMORY) << code << ", failing allocation " << k;
  }
  EndTable(pairs, vis_CPairEnd);
  EndTable(rcases, vis_RCaseEnd);
}
