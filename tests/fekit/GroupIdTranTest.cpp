// Entity groups (storage forms, conversions, whole-group operations) and the
// id translation table they are filled from.
#include "vis/vis_Group.h"
#include "vis/vis_IdTran.h"
#include "vsy/vsy_Mem.h"

#include "KitTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using kittest::printed;

// The tests look in this text for storage details, such as length, subtype and maxent, that the
// getters used here do not give.
std::string printGroup(vis_Group* g)
{
  return printed([](void* p) { vis_GroupPrint(static_cast<vis_Group*>(p)); }, g);
}

// Members and their set child flags, read through the public getters.
std::map<int, std::set<int>> flagsOf(vis_Group* g, int maxno)
{
  // Entities without a flag up to maxno get no entry, so maxno must reach the highest number a
  // test sets or flags go unnoticed. In a plain group, membership shows as flag 1.
  std::map<int, std::set<int>> out;
  int n, parent, child;
  vis_GroupInq(g, &n, &parent, &child);
  for (int i = 1; i <= n; ++i)
    for (int f = 1; f <= maxno; ++f) {
      int flag = 0;
      vis_GroupGetEntFlag(g, i, f, &flag);
      if (flag) out[i].insert(f);
    }
  return out;
}

// Index 0 ends the walk. The value can't serve for that, because a chained entity whose flags are
// all above 32 is met with value 0.
std::vector<std::pair<int, int>> iterate(vis_Group* g)
{
  std::vector<std::pair<int, int>> out;
  vis_GroupInitIter(g);
  for (;;) {
    int index, value;
    vis_GroupNextIter(g, &index, &value);
    if (!index) break;
    out.emplace_back(index, value);
  }
  return out;
}

// A fresh group is empty with parent 4 and no child; each definition picks a storage form from its
// parent and child types, and a refused one leaves an error code behind.
TEST(Group, NewGroupsAndDefinitionForms)
{
  kittest::ErrorRecorder spy;
  vis_Group* g = vis_GroupBegin();
  int n, parent, child, value = 9;
  vis_GroupInq(g, &n, &parent, &child);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(parent, 4);
  EXPECT_EQ(child, 0);
  // Reading beyond an empty group is no error: the value becomes 0 and nothing is reported.
  vis_GroupGetIndex(g, 5, &value);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(spy.Count(), 0u);
  EXPECT_TRUE(iterate(g).empty());
  // A null group stands for no restriction, so both tests answer 1 for it.
  EXPECT_EQ(vis_GroupTestIndex(nullptr, 3), 1);
  EXPECT_EQ(vis_GroupTestEntFlag(nullptr, 3, 2), 1);

  // The last two columns are the expected flags per entity and subtype. Child 2 takes 16 flags
  // under parent 4 but 8 under parent 3, so the parent matters as well as the child.
  struct Case {
    int parent, child, length, subtype;
  } forms[] = {{4, 4, 1, 0}, {1, 0, 1, 0}, {4, 3, 8, 3}, {3, 2, 8, 2}, {4, 2, 16, 2}};
  for (auto& c : forms) {
    // The same group is defined again and again, so each definition must replace the form before
    // it.
    vis_GroupDef(g, 10, c.parent, c.child);
    std::string out = printGroup(g);
    EXPECT_NE(out.find(" length  = " + std::to_string(c.length) + "\n"), std::string::npos)
        << c.parent << c.child;
    EXPECT_NE(out.find(" subtype = " + std::to_string(c.subtype) + "\n"), std::string::npos);
  }
  // Code 1 is for the count and 2 for the types; the message names the argument that was refused.
  // In the last row the child is acceptable and the parent is not.
  struct Bad {
    int nument, parent, child, code;
    const char* message;
  } bad[] = {{-1, 4, 0, 1, "nument= -1"},
             {5, 4, 1, 2, "childtype= 1"},
             {5, 3, 4, 2, "childtype= 4"},
             {5, 1, 2, 2, "parenttype= 1"}};
  for (auto& b : bad) {
    // Cleared each time so that the size check below proves one report per refused call.
    spy.Clear();
    vis_GroupDef(g, b.nument, b.parent, b.child);
    ASSERT_EQ(spy.All().size(), 1u);
    EXPECT_EQ(spy.Last().name, "vis_GroupDef");
    EXPECT_EQ(spy.Last().code, b.code);
    EXPECT_EQ(spy.Last().message, b.message);
    EXPECT_EQ(vis_GroupError(g), b.code);
  }
  // A group left without storage refuses setters until defined again.
  spy.Clear();
  vis_GroupSetIndex(g, 1, 1);
  EXPECT_EQ(spy.Last().code, 8);
  vis_GroupDef(g, 3, 4, 0);
  vis_GroupSetIndex(g, 1, 1);
  EXPECT_EQ(vis_GroupTestIndexBit(g, 1), 1);
  vis_GroupEnd(g);
  // Ending a null group must do nothing.
  vis_GroupEnd(nullptr);
}

// Storing past the defined count extends the group: nument follows the highest index stored, while
// maxent, the room held, jumps further ahead so that not every new entity reallocates.
TEST(Group, SetIndexGrowsByTheKitRule)
{
  vis_Group* g = vis_GroupBegin();
  vis_GroupDef(g, 10, 4, 0);
  vis_GroupSetIndex(g, 12, 1);
  std::string out = printGroup(g);
  EXPECT_NE(out.find(" nument  = 12\n maxent  = 2000\n"), std::string::npos) << out;
  // Growth zeroes what it adds, also bits of the old last byte.
  vis_GroupSetIndex(g, 5000, 1);
  // The iteration would also meet stray bits between 12 and 5000, which is how unzeroed storage
  // would show.
  EXPECT_EQ(iterate(g), (std::vector<std::pair<int, int>>{{12, 1}, {5000, 1}}));
  kittest::ErrorRecorder spy;
  vis_GroupSetIndex(g, 0, 1);
  EXPECT_EQ(spy.Last().message, "index= 0");
  // The null output also proves that the index is checked before anything is written through the
  // pointer.
  vis_GroupGetIndex(g, -4, nullptr);  // reported, output untouched
  EXPECT_EQ(spy.Last().name, "vis_GroupGetIndex");
  EXPECT_EQ(vis_GroupError(g), 1);  // only the setter stored its code
  // Reading the code resets it, hence 1 and then 0 without a call in between.
  EXPECT_EQ(vis_GroupError(g), 0);
  vis_GroupEnd(g);
}

// The group starts with eight flags per entity and must change its form when a number above 8
// arrives, carrying over the flags stored so far.
TEST(Group, ConversionToTheChainedFormKeepsEveryFlag)
{
  vis_Group* g = vis_GroupBegin();
  vis_GroupDef(g, 4, 4, 3);
  vis_GroupSetEntFlag(g, 1, 1, 1);
  vis_GroupSetEntFlag(g, 1, 3, 1);
  vis_GroupSetEntFlag(g, 3, 8, 1);
  int count, last, nth;
  vis_GroupNumEntFlag(g, 1, &count, &last);
  vis_GroupNthEntFlag(g, 1, 2, &nth);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(last, 3);
  EXPECT_EQ(nth, 1);
  // Flag 8 is the top bit of the byte, so it comes back as -128 here, while vis_GroupGetIndex
  // gives 128 for the same flag further down.
  EXPECT_EQ(vis_GroupTestIndex(g, 3), static_cast<signed char>(0x80));  // sign-widened
  vis_GroupSetEntFlag(g, 2, 9, 1);                                      // face 9: chained form
  // A chain word holds 32 flags. Flag 9 still fits the first word; flag 40 below is the eighth of
  // the second.
  EXPECT_NE(printGroup(g).find(" length  = 32\n"), std::string::npos);
  EXPECT_EQ(flagsOf(g, 40), (std::map<int, std::set<int>>{{1, {1, 3}}, {2, {9}}, {3, {8}}}));
  int value;
  vis_GroupGetIndex(g, 3, &value);
  EXPECT_EQ(value, 0x80);
  vis_GroupSetEntFlag(g, 4, 40, 1);  // second chain word only
  vis_GroupNumEntFlag(g, 4, &count, &last);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(last, 40);
  int members, flags;
  vis_GroupCount(g, &members, &flags);
  EXPECT_EQ(members, 4);
  // Two flags for entity 1 and one each for entities 2, 3 and 4.
  EXPECT_EQ(flags, 5);
  // Entity 4 holds flags only above 32 and is still met by the iteration.
  auto it = iterate(g);
  ASSERT_EQ(it.size(), 4u);
  EXPECT_EQ(it[3], std::make_pair(4, 0));

  vis_Group* plain = vis_GroupBegin();
  vis_GroupDef(plain, 3, 4, 0);
  vis_GroupSetIndex(plain, 2, 1);
  // A plain group has room for membership alone, so flag 2 chains it as well; entity 2, a plain
  // member until now, is then read as having flag 1.
  vis_GroupSetEntFlag(plain, 3, 2, 1);
  EXPECT_EQ(flagsOf(plain, 4), (std::map<int, std::set<int>>{{2, {1}}, {3, {2}}}));
  EXPECT_EQ(vis_GroupTestIndexBit(plain, 2), 1);  // still answers once chained
  EXPECT_EQ(vis_GroupTestIndexBit(plain, 1), 0);
  vis_GroupEnd(plain);
  vis_GroupEnd(g);
}

// The whole-group count of every compact form (a bit per entity, eight or sixteen flags per
// entity) agrees with the entities read one by one, for groups that end before, on and after
// a word of the store, with flags set and cleared in place and entities added past the
// defined count.
TEST(Group, CountOfCompactFormsAgreesWithTheEntities)
{
  struct Form {
    int child, length;
  };
  const Form forms[] = {{0, 1}, {3, 8}, {2, 16}};
  // A fixed seed gives the same sequence on each run, so a failure can be repeated.
  std::mt19937 random(266);
  for (const Form& form : forms)
    for (int n : {1, 7, 8, 9, 15, 16, 17, 63, 64, 65, 127, 130, 201}) {
      vis_Group* g = vis_GroupBegin();
      // Defined for about half the entities, so that for n above 1 the later stores have to extend
      // the group: 201 starts from 101.
      vis_GroupDef(g, (n + 1) / 2, 4, form.child);
      for (int k = 0; k < 3 * n; ++k) {
        const int i = 1 + int(random() % unsigned(n));
        const int no = 1 + int(random() % unsigned(form.length));
        // About one store in four clears a flag, so entities that lose their last flag must drop
        // out of the count again.
        vis_GroupSetEntFlag(g, i, no, random() % 4 != 0 ? 1 : 0);
      }
      // It also brings nument up to n, which the assertion below relies on.
      vis_GroupSetEntFlag(g, n, 1, 1);  // the last entity is always a member
      int nument = 0, parent = 0, child = 0;
      vis_GroupInq(g, &nument, &parent, &child);
      ASSERT_EQ(nument, n);
      int members = 0, flags = 0;
      for (const auto& entity : flagsOf(g, form.length)) {
        ++members;
        // Groups without a child type are expected to report 0 flags, however many members they
        // have.
        if (form.child) flags += int(entity.second.size());
      }
      // Starting at -1 shows that the call sets both results, even where the right answer is 0.
      int counted = -1, flagged = -1;
      vis_GroupCount(g, &counted, &flagged);
      EXPECT_EQ(counted, members) << "child " << form.child << ", " << n << " entities";
      EXPECT_EQ(flagged, flags) << "child " << form.child << ", " << n << " entities";
      vis_GroupEnd(g);
    }
}

// The list of an entity's flags, in both forms: ascending, cut at the room given, empty for
// an entity without flags or beyond the group; a copy of a chained group with flags far
// apart keeps exactly those flags.
TEST(Group, EntFlagListGivesTheSetNumbersInOrder)
{
  const auto list = [](vis_Group* g, int index, int max) {
    // At least one slot, so that the pointer is valid for a room of 0. Unwritten slots keep -1 and
    // would show in the comparison.
    std::vector<int> nos(size_t(max > 0 ? max : 1), -1);
    int count = -1;
    vis_GroupEntFlagList(g, index, max, nos.data(), &count);
    // Should the call leave count at -1, the huge size makes resize throw, so the test can't pass
    // by accident.
    nos.resize(size_t(count));
    return nos;
  };
  vis_Group* g = vis_GroupBegin();
  vis_GroupDef(g, 3, 4, 3);
  vis_GroupSetEntFlag(g, 1, 2, 1);
  vis_GroupSetEntFlag(g, 1, 5, 1);
  EXPECT_EQ(list(g, 1, 8), (std::vector<int>{2, 5}));  // compact form
  // Set from the highest to the lowest, so the ascending list can't merely follow the order of
  // storing. The three flags lie in chain words 2048, 2 and 1 of the entity.
  vis_GroupSetEntFlag(g, 2, 65536, 1);
  vis_GroupSetEntFlag(g, 2, 33, 1);
  vis_GroupSetEntFlag(g, 2, 1, 1);
  EXPECT_EQ(list(g, 1, 8), (std::vector<int>{2, 5}));  // chained form
  EXPECT_EQ(list(g, 2, 8), (std::vector<int>{1, 33, 65536}));
  // With room for two the count is 2 as well, not the 3 flags that are set.
  EXPECT_EQ(list(g, 2, 2), (std::vector<int>{1, 33}));
  // Entity 3 exists without flags and entity 4 is beyond the defined three; both give an empty
  // list.
  EXPECT_EQ(list(g, 3, 8), std::vector<int>{});
  EXPECT_EQ(list(g, 4, 8), std::vector<int>{});
  vis_Group* c = vis_GroupBegin();
  vis_GroupCopy(c, g);
  EXPECT_EQ(list(c, 2, 8), (std::vector<int>{1, 33, 65536}));
  EXPECT_EQ(list(c, 1, 8), (std::vector<int>{2, 5}));
  vis_GroupEnd(c);
  vis_GroupEnd(g);
}

// How many more reallocations succeed. With 1, the first call passes and the following ones fail
// until the budget is set again.
int g_reallocBudget = 0;
void* budgetRealloc(void* p, size_t n)
{
  // A refused call leaves the old block untouched, as realloc itself does, so the group must still
  // be usable afterwards.
  return g_reallocBudget-- > 0 ? std::realloc(p, n) : nullptr;
}

// In the chained form a new entity needs a chain word; when the word array
// cannot grow, the entity is not stored and the count must not grow either.
TEST(Group, ChainWordThatCannotGrowLeavesTheCountAlone)
{
  // Both setters can add an entity, so both go through the same failure; storing value 1 with
  // vis_GroupSetIndex amounts to flag 1, which lets them share the expected results.
  struct Setter {
    const char* name;
    void (*set)(vis_Group*, int);
  } setters[] = {
      {"vis_GroupSetEntFlag", [](vis_Group* g, int i) { vis_GroupSetEntFlag(g, i, 1, 1); }},
      {"vis_GroupSetIndex", [](vis_Group* g, int i) { vis_GroupSetIndex(g, i, 1); }}};
  for (const Setter& s : setters) {
    SCOPED_TRACE(s.name);
    vis_Group* g = vis_GroupBegin();
    vis_GroupDef(g, 4, 4, 3);
    vis_GroupSetEntFlag(g, 1, 9, 1);  // face 9: chained, word array full
    kittest::ErrorRecorder spy;
    g_reallocBudget = 1;  // the entity heads grow, the word array does not
    // Installed for the one call alone and taken out at once, so that the checks and the second
    // attempt run with ordinary memory.
    vsy_MemSetFunc(nullptr, budgetRealloc, nullptr);
    s.set(g, 5);
    vsy_MemSetFunc(nullptr, nullptr, nullptr);
    EXPECT_EQ(spy.Last(), (kittest::Report{s.name, 4, "Realloc"}));
    int n = 0, parent, child;
    vis_GroupInq(g, &n, &parent, &child);
    EXPECT_EQ(n, 4);
    EXPECT_EQ(flagsOf(g, 10), (std::map<int, std::set<int>>{{1, {9}}}));
    // The same store now succeeds, which shows that the failed attempt left the group in order.
    s.set(g, 5);
    vis_GroupInq(g, &n, &parent, &child);
    EXPECT_EQ(n, 5);
    EXPECT_EQ(flagsOf(g, 10), (std::map<int, std::set<int>>{{1, {9}}, {5, {1}}}));
    vis_GroupEnd(g);
  }
}

// Complementing twice must give back the starting flags in either storage form.
TEST(Group, ComplementTwiceRestoresCompactAndChainedGroups)
{
  for (int chained = 0; chained < 2; ++chained) {
    vis_Group* g = vis_GroupBegin();
    vis_GroupDef(g, 30, 4, 2);
    // Numbers up to 16 fit the compact form of child 2; numbers up to 40 push the group into
    // chains.
    std::mt19937 rng(3 + chained);
    for (int k = 0; k < 40; ++k)
      vis_GroupSetEntFlag(g, 1 + static_cast<int>(rng() % 30),
                          1 + static_cast<int>(rng() % (chained ? 40 : 16)), 1);
    vis_GroupSetIndex(g, 40, 0);  // maxent above nument: the operation fits it first
    // Reading up to 64 covers two full chain words, including numbers above 40 that the complement
    // may set and must clear again.
    auto before = flagsOf(g, 64);
    vis_GroupComplement(g);
    // Without this check a complement that did nothing would pass the one below.
    EXPECT_NE(flagsOf(g, 64), before);
    vis_GroupComplement(g);
    EXPECT_EQ(flagsOf(g, 64), before);
    vis_GroupEnd(g);
  }
}

TEST(Group, BooleanOperationsAgreeWithSetAlgebra)
{
  std::mt19937 rng(11);
  // 1 takes over the operand, 2 is the union, 3 removes the operand's flags and 4 keeps the common
  // ones.
  for (int oper = 1; oper <= 4; ++oper) {
    // Bit 0: this group chained; bit 1: the operand chained.
    for (int mode = 0; mode < 4; ++mode) {
      vis_Group* a = vis_GroupBegin();
      vis_Group* b = vis_GroupBegin();
      vis_GroupDef(a, 40, 4, 3);
      vis_GroupDef(b, 40, 4, 3);
      for (int k = 0; k < 100; ++k) {
        vis_GroupSetEntFlag(a, 1 + static_cast<int>(rng() % 40),
                            1 + static_cast<int>(rng() % (mode & 1 ? 40 : 8)), 1);
        vis_GroupSetEntFlag(b, 1 + static_cast<int>(rng() % 40),
                            1 + static_cast<int>(rng() % (mode & 2 ? 36 : 8)), 1);
      }
      // Growing past the count leaves entities 41..49 without chains.
      vis_GroupSetEntFlag(a, 50, 1, 1);
      // Entity 50 tells the operations apart: with flag 1 in a and flag 2 in b they give {2}, {1,
      // 2}, {1} and the empty set. It also keeps both counts at 50, as groups of unequal counts
      // are refused.
      vis_GroupSetEntFlag(b, 50, 2, 1);
      // Read before the call, since the result replaces the contents of a.
      auto fa = flagsOf(a, 64), fb = flagsOf(b, 64);
      vis_GroupBoolean(a, oper, b);
      auto got = flagsOf(a, 64);
      for (int i = 1; i <= 50; ++i) {
        std::set<int> expected;
        for (int f = 1; f <= 64; ++f) {
          bool va = fa[i].count(f), vb = fb[i].count(f);
          bool r = oper == 1 ? vb : oper == 2 ? (va || vb) : oper == 3 ? (va && !vb) : (va && vb);
          if (r) expected.insert(f);
        }
        EXPECT_EQ(got[i], expected) << "oper " << oper << " mode " << mode << " entity " << i;
      }
      vis_GroupEnd(a);
      vis_GroupEnd(b);
    }
  }
}

// A refused operation must report its reason and leave the first group as it was.
TEST(Group, BooleanRefusesMismatchedGroupsAndUnknownOperations)
{
  kittest::ErrorRecorder spy;
  vis_Group* a = vis_GroupBegin();
  vis_Group* b = vis_GroupBegin();
  vis_GroupDef(a, 5, 4, 0);
  vis_GroupDef(b, 6, 4, 0);
  vis_GroupSetIndex(a, 2, 1);
  // With b full, a union carried out despite the different counts would show as extra members of
  // a.
  vis_GroupAll(b);
  vis_GroupBoolean(a, 2, b);
  EXPECT_EQ(spy.Last().code, 8);
  EXPECT_EQ(spy.Last().message, "");
  vis_GroupDef(b, 5, 4, 0);
  vis_GroupBoolean(a, 7, b);
  EXPECT_EQ(spy.Last().message, "oper= 7");
  // Checked after both refusals, so neither the count mismatch nor the unknown operation changed
  // a.
  EXPECT_EQ(iterate(a), (std::vector<std::pair<int, int>>{{2, 1}}));
  vis_GroupEnd(a);
  vis_GroupEnd(b);
}

TEST(Group, ClearAllCopyAndPrint)
{
  vis_Group* g = vis_GroupBegin();
  vis_GroupDef(g, 3, 4, 3);
  // Flags 1 and 5 make 1 + 16 = 17, printed below as hexadecimal 11 and then as bits, flag 1 at
  // the right.
  vis_GroupSetEntFlag(g, 2, 1, 1);
  vis_GroupSetEntFlag(g, 2, 5, 1);
  vis_GroupSetName(g, "SURF");
  vis_GroupSetGroupId(g, 17);
  // maxno starts at the length (8), so face flags print eight characters.
  EXPECT_EQ(printGroup(g).substr(printGroup(g).find(" name")),
            " name     = SURF\n       2       11, 00010001\n");

  vis_Group* c = vis_GroupBegin();
  vis_GroupCopy(c, g);
  EXPECT_EQ(flagsOf(c, 8), flagsOf(g, 8));
  char name[81];
  vis_GroupGetName(c, name);
  EXPECT_STREQ(name, "");  // no name buffer: no name copied
  int id;
  vis_GroupGetGroupId(c, &id);
  EXPECT_EQ(id, 17);
  // Source and target are the same, so the copy must not release storage it still has to read.
  vis_GroupCopy(c, c);

  vis_GroupAll(g);
  int members, flags;
  vis_GroupCount(g, &members, &flags);
  EXPECT_EQ(members, 3);
  // Three entities with eight flags each.
  EXPECT_EQ(flags, 24);
  vis_GroupClear(g);
  vis_GroupCount(g, &members, &flags);
  EXPECT_EQ(members, 0);
  vis_GroupEnd(c);
  vis_GroupEnd(g);
}

// Each filled table entry pairs an id with a face; in the group the id becomes the entity and the
// face its flag.
TEST(Group, FillsFromAnIdTranslation)
{
  kittest::ErrorRecorder spy;
  vis_IdTran* t = vis_IdTranBegin();
  vis_IdTranSetEntType(t, 4, 3);
  // Read by column: entity 5 with faces 2 and 4, entity 7 with face 1. The second entry stays
  // unset.
  const int ids[] = {5, 0, 7, 5}, faces[] = {2, 0, 1, 4};
  for (int i = 0; i < 4; ++i) vis_IdTranAddId(t, ids[i]);
  // Entries with id 0 are passed over because vis_IdTranSetEnt reports an error for them.
  for (int i = 0; i < 4; ++i)
    if (ids[i]) vis_IdTranSetEnt(t, i + 1, faces[i]);
  vis_IdTranSetName(t, "FACES");
  vis_IdTranSetLabel(t, 12);
  vis_IdTranSetType(t, 3);
  EXPECT_EQ(spy.Count(), 0u);

  vis_Group* g = vis_GroupBegin();
  // A new group has no child type, while the table lists faces.
  vis_GroupIdTran(g, t);  // plain group, face list: mismatch
  EXPECT_EQ(spy.Last().message, "Group child entity mismatch");
  // Defined without entities, so filling it must extend it as far as id 7.
  vis_GroupDef(g, 0, 4, 3);
  vis_GroupIdTran(g, t);
  EXPECT_EQ(flagsOf(g, 8), (std::map<int, std::set<int>>{{5, {2, 4}}, {7, {1}}}));
  char name[81];
  int label, type;
  vis_GroupGetName(g, name);
  vis_GroupGetGroupId(g, &label);
  vis_GroupGetType(g, &type);
  EXPECT_STREQ(name, "FACES");
  EXPECT_EQ(label, 12);
  EXPECT_EQ(type, 3);

  // The children agree this time, but the group's parent is 3 and the table's is 4.
  vis_GroupDef(g, 0, 3, 2);  // edges of faces
  vis_IdTranSetEntType(t, 4, 2);
  vis_GroupIdTran(g, t);
  EXPECT_EQ(spy.Last().message, "Group parent entity improper");
  vis_IdTranEnd(t);
  vis_GroupEnd(g);
}

// Consecutive ids are kept as an offset without an array; the first id that breaks the run moves
// the table to stored ids.
TEST(IdTran, StorageModesMoveAsIdsArrive)
{
  kittest::ErrorRecorder spy;
  vis_IdTran* t = vis_IdTranBegin();
  vis_IdTranDef(t, 5);
  // Index 6 is past the defined five and still reads 0 without a report.
  for (int i = 1; i <= 6; ++i) {
    int id = -1;
    vis_IdTranGetId(t, i, &id);
    EXPECT_EQ(id, 0);
  }
  int id = 42;
  vis_IdTranGetId(t, 0, &id);
  EXPECT_EQ(id, 42);
  EXPECT_EQ(spy.Last().message, "index= 0");
  EXPECT_EQ(vis_IdTranError(t), 0);  // readers do not store

  // Picks the number after a label in the printed table; -99 marks a missing label and equals none
  // of the expected values.
  auto field = [](vis_IdTran* tr, const char* label) {
    std::string out = printed([](void* p) { vis_IdTranPrint(static_cast<vis_IdTran*>(p)); }, tr);
    size_t at = out.find(label);
    return at == std::string::npos ? -99 : std::stoi(out.substr(at + std::string(label).size()));
  };
  vis_IdTranDef(t, 0);
  for (int v : {101, 102, 103}) vis_IdTranAddId(t, v);
  // Three ids in a row need the offset alone: index 3 is 101 + 3 - 1 = 103, hence no room for
  // entries.
  EXPECT_EQ(field(t, " sorttype = "), 1);
  EXPECT_EQ(field(t, " offset   = "), 101);
  EXPECT_EQ(field(t, " maxent   = "), 0);
  // The run would go on with 104, so 200 forces an array for the four ids.
  vis_IdTranAddId(t, 200);
  EXPECT_EQ(field(t, " sorttype = "), 2);
  EXPECT_EQ(field(t, " maxent   = "), 4);
  vis_IdTranSetId(t, 1001, 5);
  // Twice the index just stored, so a table filled in order need not grow at each step.
  EXPECT_EQ(field(t, " maxent   = "), 2002);

  vis_IdTranDef(t, 0);
  // Storing at index 3 first leaves a gap, and entries 1 and 2 must read 0.
  vis_IdTranSetId(t, 3, 7);
  const int idx[] = {1, 2, 3};
  int got[3];
  vis_IdTranGetIds(t, 3, idx, got);
  EXPECT_EQ(std::vector<int>(got, got + 3), (std::vector<int>{0, 0, 7}));
  // The first index is good, yet its result stays 9: the whole list is checked before anything is
  // written.
  const int badidx[] = {1, -2};
  got[0] = 9;
  vis_IdTranGetIds(t, 2, badidx, got);
  EXPECT_EQ(spy.Last().message, "indices[1]= -2");
  EXPECT_EQ(got[0], 9);

  spy.Clear();
  // Entry 1 still has id 0, and an entity can't be attached to an unset entry.
  vis_IdTranSetEnt(t, 1, 4);
  EXPECT_EQ(spy.Last().code, 8);
  EXPECT_EQ(spy.Last().message, "index= 1, id= 0");
  struct EntCase {
    int parent, child;
    const char* message;
  } cases[] = {{1, 3, "childtype= 3"}, {4, 1, "childtype= 1"}, {2, 0, "parenttype= 2"}};
  for (auto& c : cases) {
    vis_IdTranSetEntType(t, c.parent, c.child);
    EXPECT_EQ(spy.Last().message, c.message);
    // The code is read in each round, which also resets it, so every refusal has to store it anew.
    EXPECT_EQ(vis_IdTranError(t), 2);
  }
  vis_IdTranEnd(t);
  vis_IdTranEnd(nullptr);
}

TEST(IdTran, IndexLookupsByMode)
{
  vis_IdTran* t = vis_IdTranBegin();
  for (int v : {7, 8, 9}) vis_IdTranAddId(t, v);
  int index = -1;
  struct Case {
    // The first id is 7, so the index is id - 7 + 1: 8 gives 2. Ids outside 7 to 9 give 0 instead
    // of an index out of range.
    int id, index;
  } consecutive[] = {{8, 2}, {10, 0}, {-3, 0}, {7, 1}};
  for (auto& c : consecutive) {
    vis_IdTranIndex(t, c.id, &index);
    EXPECT_EQ(index, c.index) << c.id;
  }
  // Defined for 5 entries with 3 set: Indices hands out the next free index.
  vis_IdTranDef(t, 5);
  for (int v : {7, 8, 9}) vis_IdTranAddId(t, v);
  // Ids 10 and 11 would fall on entries 4 and 5, defined but unset, and both give the next free
  // index 4. Id 12 would need entry 6 and gives 0; 9 is found at 3.
  const int ids[] = {10, 11, 12, 9};
  int out[4];
  vis_IdTranIndices(t, 4, ids, out);
  EXPECT_EQ(std::vector<int>(out, out + 4), (std::vector<int>{4, 4, 0, 3}));
  // Unlike vis_IdTranIndices, the single lookup gives 0 for an id that is not stored.
  vis_IdTranIndex(t, 10, &index);
  EXPECT_EQ(index, 0);

  vis_IdTranDef(t, 0);
  for (int v : {5, 3, 5}) vis_IdTranAddId(t, v);
  vis_IdTranIndex(t, 5, &index);
  EXPECT_EQ(index, 3);           // the highest index holding it
  vis_IdTranSetId(t, 4, 70000);  // kept up to date, on a second page
  vis_IdTranIndex(t, 70000, &index);
  EXPECT_EQ(index, 4);
  {
    kittest::ErrorRecorder spy;
    vis_IdTranSetId(t, 5, -1);
    EXPECT_EQ(spy.Last().message, "id= -1");
  }
  // Ids filled through an array but consecutive go back to arithmetic.
  vis_IdTranDef(t, 0);
  vis_IdTranAddId(t, 1);
  // 9 breaks the run and brings in the array; replacing it by 2 and adding 3 makes the ids 1, 2, 3
  // consecutive again.
  vis_IdTranAddId(t, 9);
  vis_IdTranSetId(t, 2, 2);
  vis_IdTranSetId(t, 3, 3);
  vis_IdTranIndex(t, 3, &index);
  EXPECT_EQ(index, 3);
  std::string out2 = printed([](void* p) { vis_IdTranPrint(static_cast<vis_IdTran*>(p)); }, t);
  EXPECT_NE(out2.find(" sorttype = 1\n offset   = 1\n"), std::string::npos);
  // The array is gone once the ids are back to arithmetic.
  EXPECT_NE(out2.find(" ids      = (nil)\n"), std::string::npos);

  vis_IdTranDef(t, 0);
  vis_IdTranAddId(t, 4);
  // One negative id makes the lookup fail for the whole table, even for id 4, which is stored at
  // index 1.
  vis_IdTranAddId(t, -6);
  vis_IdTranAddId(t, 2);
  {
    kittest::ErrorRecorder spy;
    // A value no lookup would give here, to show that the failed call leaves the output alone.
    index = 77;
    vis_IdTranIndex(t, 4, &index);
    EXPECT_EQ(index, 77);
    EXPECT_EQ(spy.Last().message, "id= -6");
    EXPECT_EQ(vis_IdTranError(t), 1);
  }
  vis_IdTranEnd(t);
}

// Compares lookups with a simple map over ids spread widely enough to miss far more often than
// they hit, with repeated ids possible.
TEST(IdTran, RandomIdsAgreeWithAReverseMap)
{
  std::mt19937 rng(8);
  vis_IdTran* t = vis_IdTranBegin();
  std::map<int, int> last;  // id -> highest index holding it
  std::vector<int> ids(1, 0);
  for (int i = 1; i <= 3000; ++i) {
    int id = static_cast<int>(rng() % 300000);
    vis_IdTranAddId(t, id);
    ids.push_back(id);
    // A repeated id overwrites its earlier index, matching the rule that the highest index wins.
    last[id] = i;
  }
  int index;
  for (int q = 0; q < 5000; ++q) {
    int id = static_cast<int>(rng() % 300000);
    vis_IdTranIndex(t, id, &index);
    auto it = last.find(id);
    ASSERT_EQ(index, it == last.end() ? 0 : it->second) << id;
  }
  // Later stores keep the index current.
  vis_IdTranSetId(t, 10, 999999);
  vis_IdTranIndex(t, 999999, &index);
  EXPECT_EQ(index, 10);

  vis_IdTran* c = vis_IdTranBegin();
  // The copy has a name beforehand, so the check for SET1 shows that copying replaces it.
  vis_IdTranSetName(c, "old");
  vis_IdTranSetName(t, "SET1");
  vis_IdTranSetEntType(t, 4, 0);
  vis_IdTranCopy(c, t);
  int n, parent, child, v;
  vis_IdTranInq(c, &n);
  vis_IdTranGetEntType(c, &parent, &child);
  EXPECT_EQ(n, 3000);
  EXPECT_EQ(parent, 4);
  // The copy must include the entry changed after the first lookups, not just the ids added at the
  // start.
  vis_IdTranGetId(c, 10, &v);
  EXPECT_EQ(v, 999999);
  char name[81];
  vis_IdTranGetName(c, name);
  EXPECT_STREQ(name, "SET1");
  vis_IdTranEnd(c);
  vis_IdTranEnd(t);
}

}  // namespace
