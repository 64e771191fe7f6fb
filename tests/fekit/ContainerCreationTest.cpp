// Every container's Begin under a failing allocator: NULL, one report under
// the object's short name, nothing leaked.
#include "vis/vis_Assoc.h"
#include "vis/vis_CHash.h"
#include "vis/vis_EProp_p.h"
#include "vis/vis_Group.h"
#include "vis/vis_ICase.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_LCase.h"
#include "vis/vis_MCase.h"
#include "vis/vis_MProp_p.h"
#include "vis/vis_Model_p.h"
#include "vis/vis_RCase.h"
#include "vsy/vsy_CVect.h"
#include "vsy/vsy_Calc.h"
#include "vsy/vsy_Dictionary.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_IntDict.h"
#include "vsy/vsy_IntHash.h"
#include "vsy/vsy_IntVHash.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_PropSet.h"
#include "vsy/vsy_RegExp.h"
#include "vsy/vsy_VHashTable.h"

#include "KitTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Fails every allocation after the first `budget` ones.
int g_budget;
// Shares its budget with failingRealloc. With g_budget at 1 the first call of either succeeds and
// leaves 0, and the next one returns NULL. The counter then goes on below zero, so failures
// continue until a test sets it again.
void* failingMalloc(size_t n)
{
  return g_budget-- > 0 ? std::malloc(n) : nullptr;
}
void* failingRealloc(void* p, size_t n)
{
  // A refused call leaves p untouched, as a failed realloc does, so the caller still owns the old
  // block and its contents.
  return g_budget-- > 0 ? std::realloc(p, n) : nullptr;
}

// One container's life with its type erased, so that unrelated containers fit in one array and run
// through one loop.
struct BeginCase {
  // The name expected in the error report, which need not match the type: vsy_IntVHash is listed
  // under "HashTable".
  const char* name;
  void* (*begin)();
  void (*end)(void*);
};

// Begin and End are template arguments, not function parameters, so the lambdas capture nothing
// and convert to the plain function pointers of BeginCase.
template <typename T, T* (*B)(), void (*E)(T*)>
BeginCase make(const char* name)
{
  return {name, [] { return static_cast<void*>(B()); }, [](void* p) { E(static_cast<T*>(p)); }};
}

TEST(ContainerCreation, EveryBeginFailsCleanlyWhenMemoryRunsOut)
{
  const BeginCase cases[] = {
      make<vsy_HashTable, vsy_HashTableBegin, vsy_HashTableEnd>("HashTable"),
      make<vsy_IntHash, vsy_IntHashBegin, vsy_IntHashEnd>("IntHash"),
      make<vsy_IntVHash, vsy_IntVHashBegin, vsy_IntVHashEnd>("HashTable"),
      make<vsy_VHashTable, vsy_VHashTableBegin, vsy_VHashTableEnd>("VHashTable"),
      make<vsy_Dictionary, vsy_DictionaryBegin, vsy_DictionaryEnd>("Dictionary"),
      make<vsy_IntDict, vsy_IntDictBegin, vsy_IntDictEnd>("IntDict"),
      make<vis_Group, vis_GroupBegin, vis_GroupEnd>("Group"),
      make<vsy_CVect, vsy_CVectBegin, vsy_CVectEnd>("CVect"),
      make<vis_Assoc, vis_AssocBegin, vis_AssocEnd>("Assoc"),
      make<vis_CHash, vis_CHashBegin, vis_CHashEnd>("CHash"),
      make<vsy_PropSet, vsy_PropSetBegin, vsy_PropSetEnd>("PropSet"),
      make<vsy_RegExp, vsy_RegExpBegin, vsy_RegExpEnd>("RegExp"),
      make<vsy_Calc, vsy_CalcBegin, vsy_CalcEnd>("Calc"),
      make<vis_IdTran, vis_IdTranBegin, vis_IdTranEnd>("IdTran"),
      make<vis_ICase, vis_ICaseBegin, vis_ICaseEnd>("ICase"),
      make<vis_LCase, vis_LCaseBegin, vis_LCaseEnd>("LCase"),
      make<vis_MCase, vis_MCaseBegin, vis_MCaseEnd>("MCase"),
      make<vis_RCase, vis_RCaseBegin, vis_RCaseEnd>("RCase"),
      make<vis_EProp, vis_EPropBegin, vis_EPropEnd>("EProp"),
      make<vis_MProp, vis_MPropBegin, vis_MPropEnd>("MProp"),
      make<vis_Model, vis_ModelBegin, vis_ModelEnd>("Model"),
  };
  for (const auto& c : cases) {
    // A new recorder for each container, so the count and the last report belong to this one
    // alone.
    kittest::ErrorRecorder spy;
    // No allocation succeeds, so the very first one made by Begin fails.
    g_budget = 0;
    vsy_MemSetFunc(failingMalloc, failingRealloc, nullptr);
    void* obj = c.begin();
    // The failing functions are in place around Begin only; the null pointers bring back the
    // normal allocator before anything else runs.
    vsy_MemSetFunc(nullptr, nullptr, nullptr);
    EXPECT_EQ(obj, nullptr) << c.name;
    // Fatal, because Last below needs at least one report.
    ASSERT_GT(spy.Count(), 0u) << c.name;
    EXPECT_EQ(spy.Last().name, c.name);
    EXPECT_EQ(spy.Last().code, 4);
    EXPECT_EQ(spy.Last().message, "Creation Failure");
    c.end(obj);  // End of NULL does nothing
  }
}

// Records held in the caller's memory: Construct sets them up as Begin does, a
// failure leaves a record that Destruct accepts, and a NULL record is reported.
TEST(ContainerCreation, ConstructSetsUpRecordsInTheCallersMemory)
{
  // One recorder serves the whole test, so the later checks see the reports of earlier steps too.
  kittest::ErrorRecorder spy;
  vis_EProp ep;
  vis_EPropConstruct(&ep);
  EXPECT_EQ(0u, spy.Count());
  vis_EPropDef(&ep, 4);
  const double thickness[4] = {1.0, 2.0, 3.0, 4.0};
  vis_EPropSetValuedv(&ep, 7, thickness);
  vis_EPropSetName(&ep, "section A");
  EXPECT_EQ(0, vis_EPropError(&ep));
  // Ends this use of ep; the same memory is constructed again further down.
  vis_EPropDestruct(&ep);
  vis_MProp mp;
  vis_MPropConstruct(&mp);
  vis_MPropDef(&mp, 1);
  vis_MPropSetValued(&mp, 1, 210000.0);
  EXPECT_EQ(0, vis_MPropError(&mp));
  vis_MPropDestruct(&mp);
  vis_Model model;
  vis_ModelConstruct(&model);
  vis_ModelSetIntParam(&model, 7);
  EXPECT_EQ(0, vis_ModelError(&model));
  vis_ModelDestruct(&model);
  // The full life of all three records, from Construct to Destruct, has raised no report.
  EXPECT_EQ(0u, spy.Count());

  // Every allocation of the set-up fails in turn.
  for (int budget = 0; budget < 2; ++budget) {
    // Budget 0 fails the first allocation; budget 1 lets that one through and fails the second,
    // when part of the record is already set up.
    g_budget = budget;
    vsy_MemSetFunc(failingMalloc, failingRealloc, nullptr);
    vis_EPropConstruct(&ep);
    vsy_MemSetFunc(nullptr, nullptr, nullptr);
    ASSERT_GT(spy.Count(), 0u) << budget;
    EXPECT_EQ("EProp", spy.Last().name) << budget;
    EXPECT_EQ("Creation Failure", spy.Last().message) << budget;
    // Runs with the normal allocator back, on a record whose set-up stopped half-way, and leaves
    // ep ready for the next pass.
    vis_EPropDestruct(&ep);
  }
  g_budget = 0;
  vsy_MemSetFunc(failingMalloc, failingRealloc, nullptr);
  vis_MPropConstruct(&mp);
  vsy_MemSetFunc(nullptr, nullptr, nullptr);
  EXPECT_EQ("MProp", spy.Last().name);
  vis_MPropDestruct(&mp);

  // The failures above have left reports behind, so the NULL records are counted from here: three
  // calls, three more reports.
  const size_t before = spy.Count();
  vis_EPropConstruct(nullptr);
  vis_MPropConstruct(nullptr);
  vis_ModelConstruct(nullptr);
  ASSERT_EQ(before + 3, spy.Count());
  // The model was the last of the three calls, so its report is the last one.
  EXPECT_EQ("Model", spy.Last().name);
  EXPECT_EQ(4, spy.Last().code);
}

TEST(ContainerCreation, GrowthFailuresKeepTheOldTable)
{
  kittest::ErrorRecorder spy;
  vsy_HashTable* t = vsy_HashTableBegin();
  vsy_HashTableDef(t, 0);
  // The address of spy serves only as a recognisable non-null value. Five entries are taken
  // without growth, and the sixth is the one that asks for a larger table.
  for (int k = 1; k <= 5; ++k) vsy_HashTableInsert(t, k, &spy);
  g_budget = 0;
  vsy_MemSetFunc(failingMalloc, failingRealloc, nullptr);
  vsy_HashTableInsert(t, 6, &spy);  // growth fails, entry kept
  vsy_MemSetFunc(nullptr, nullptr, nullptr);
  EXPECT_EQ(spy.Last().name, "vsy_HashTable_Expand");
  EXPECT_EQ(vsy_HashTableError(t), 4);
  // Runs to 6, so it covers the entry whose own insertion met the failed growth as well as the
  // five before it.
  for (int k = 1; k <= 6; ++k) {
    void* d;
    vsy_HashTableLookup(t, k, &d);
    EXPECT_EQ(d, &spy);
  }
  vsy_HashTableEnd(t);

  vsy_Dictionary* d = vsy_DictionaryBegin();
  g_budget = 0;
  vsy_MemSetFunc(failingMalloc, failingRealloc, nullptr);
  // The definition asks for 10 entries, yet the report expected below names 128, the size really
  // attempted.
  vsy_DictionaryDef(d, 10);
  vsy_MemSetFunc(nullptr, nullptr, nullptr);
  // Two reports come from one failure: the inner allocation step first, then the Def that called
  // it. The check also keeps the size() - 2 below from wrapping round.
  ASSERT_GE(spy.All().size(), 2u);
  EXPECT_EQ(spy.All()[spy.All().size() - 2].name, "vsy_Dictionary_Alloc");
  EXPECT_EQ(spy.Last().name, "vsy_DictionaryDef");
  EXPECT_EQ(spy.Last().message, "nument= 128");
  vsy_DictionaryInsert(d, "later", &spy);  // defines itself again
  void* data;
  vsy_DictionaryLookup(d, "later", &data);
  EXPECT_EQ(data, &spy);
  vsy_DictionaryEnd(d);
}

// Every other keyed table under a growth failure: one report under its
// _Expand name with code 4, no entry lost, and the next insertion grows it.
struct GrowCase {
  // The name expected in the report when growth fails.
  const char* expand;
  int budget;  // allocations that still succeed (the name copy of a dictionary)
  void* (*begin)();
  // The number of entries the table takes before the next insertion has to grow it.
  int (*highwater)(void*);
  // Stores under key k a value derived from k, so that has can tell a wrong entry from the right
  // one.
  void (*put)(void*, int);
  bool (*has)(void*, int);
  int (*error)(void*);
  void (*end)(void*);
};

// Text key for the two dictionaries: 7 gives "n7", so different k give different names.
std::string nameOf(int k)
{
  return "n" + std::to_string(k);
}

TEST(ContainerCreation, EveryKeyedTableKeepsItsEntriesWhenGrowthFails)
{
  static int marker;
  const GrowCase cases[] = {
      {"vsy_IntHash_Expand", 0, [] { return static_cast<void*>(vsy_IntHashBegin()); },
       [](void* p) {
         int hw;
         vsy_IntHashHighWater(static_cast<vsy_IntHash*>(p), &hw);
         return hw;
       },
       [](void* p, int k) { vsy_IntHashInsert(static_cast<vsy_IntHash*>(p), k, 10 * k); },
       [](void* p, int k) {
         int v;
         vsy_IntHashLookup(static_cast<vsy_IntHash*>(p), k, &v);
         return v == 10 * k;
       },
       [](void* p) { return vsy_IntHashError(static_cast<vsy_IntHash*>(p)); },
       [](void* p) { vsy_IntHashEnd(static_cast<vsy_IntHash*>(p)); }},
      {"vsy_IntVHash_Expand", 0,
       [] {
         vsy_IntVHash* t = vsy_IntVHashBegin();
         // The key length of 2 must match the two-int keys built in the insertion and lookup
         // below. The initial size of 0 leaves the table to start small.
         vsy_IntVHashDef(t, 2, 0);
         return static_cast<void*>(t);
       },
       [](void* p) {
         int k, hw;
         // Inq gives the key length as well, which is not needed here.
         vsy_IntVHashInq(static_cast<vsy_IntVHash*>(p), &k, &hw);
         return hw;
       },
       [](void* p, int k) {
         // Both ints depend on k: for k = 3 the key is {3, -3} and the value 30. The lookup has to
         // build the same key.
         const int key[2] = {k, -k};
         vsy_IntVHashInsert(static_cast<vsy_IntVHash*>(p), key, 10 * k);
       },
       [](void* p, int k) {
         const int key[2] = {k, -k};
         int v;
         vsy_IntVHashLookup(static_cast<vsy_IntVHash*>(p), key, &v);
         return v == 10 * k;
       },
       [](void* p) { return vsy_IntVHashError(static_cast<vsy_IntVHash*>(p)); },
       [](void* p) { vsy_IntVHashEnd(static_cast<vsy_IntVHash*>(p)); }},
      {"vsy_VHashTable_Expand", 0,
       [] {
         vsy_VHashTable* t = vsy_VHashTableBegin();
         // Three ints per key here, matching the key arrays below.
         vsy_VHashTableDef(t, 3, 0);
         return static_cast<void*>(t);
       },
       [](void* p) {
         int k, hw;
         vsy_VHashTableInq(static_cast<vsy_VHashTable*>(p), &k, &hw);
         return hw;
       },
       [](void* p, int k) {
         // Only the first int varies, so keys that agree in their other two ints must still be
         // told apart.
         const int key[3] = {k, 0, 7};
         vsy_VHashTableInsert(static_cast<vsy_VHashTable*>(p), key, &marker + k);
       },
       [](void* p, int k) {
         const int key[3] = {k, 0, 7};
         void* v;
         vsy_VHashTableLookup(static_cast<vsy_VHashTable*>(p), key, &v);
         return v == &marker + k;
       },
       [](void* p) { return vsy_VHashTableError(static_cast<vsy_VHashTable*>(p)); },
       [](void* p) { vsy_VHashTableEnd(static_cast<vsy_VHashTable*>(p)); }},
      {"vsy_Dictionary_Expand", 1, [] { return static_cast<void*>(vsy_DictionaryBegin()); },
       [](void* p) {
         int hw;
         vsy_DictionaryHighWater(static_cast<vsy_Dictionary*>(p), &hw);
         return hw;
       },
       [](void* p, int k) {
         // The temporary name lives only until this call returns, so the dictionary needs its own
         // copy. That copy is the one allocation the budget of 1 lets through, which leaves the
         // growth to fail.
         vsy_DictionaryInsert(static_cast<vsy_Dictionary*>(p), nameOf(k).c_str(), &marker + k);
       },
       [](void* p, int k) {
         void* v;
         vsy_DictionaryLookup(static_cast<vsy_Dictionary*>(p), nameOf(k).c_str(), &v);
         return v == &marker + k;
       },
       [](void* p) { return vsy_DictionaryError(static_cast<vsy_Dictionary*>(p)); },
       [](void* p) { vsy_DictionaryEnd(static_cast<vsy_Dictionary*>(p)); }},
      {"vsy_IntDict_Expand", 1, [] { return static_cast<void*>(vsy_IntDictBegin()); },
       [](void* p) {
         int hw;
         vsy_IntDictHighWater(static_cast<vsy_IntDict*>(p), &hw);
         return hw;
       },
       [](void* p, int k) {
         vsy_IntDictInsert(static_cast<vsy_IntDict*>(p), nameOf(k).c_str(), 10 * k);
       },
       [](void* p, int k) {
         int v;
         vsy_IntDictLookup(static_cast<vsy_IntDict*>(p), nameOf(k).c_str(), &v);
         return v == 10 * k;
       },
       [](void* p) { return vsy_IntDictError(static_cast<vsy_IntDict*>(p)); },
       [](void* p) { vsy_IntDictEnd(static_cast<vsy_IntDict*>(p)); }},
  };
  for (const auto& c : cases) {
    kittest::ErrorRecorder spy;
    void* t = c.begin();
    c.put(t, 1);  // sizes a table defined on first use
    // Read after the first insertion, because a table defined on first use has no size before it.
    const int hw = c.highwater(t);
    // Fills the table exactly to its mark. With a mark of 5, keys 2 to 5 go in here, key 6 meets
    // the failing allocator and key 7 grows the table.
    for (int k = 2; k <= hw; ++k) c.put(t, k);
    // Filling up to the mark must raise nothing, so the report checked below can only come from
    // the insertion beyond it.
    ASSERT_EQ(spy.Count(), 0u) << c.expand;
    g_budget = c.budget;
    vsy_MemSetFunc(failingMalloc, failingRealloc, nullptr);
    c.put(t, hw + 1);
    vsy_MemSetFunc(nullptr, nullptr, nullptr);
    // Compares name, code and the empty message at once.
    EXPECT_EQ(spy.Last(), (kittest::Report{c.expand, 4, ""})) << c.expand;
    EXPECT_EQ(c.error(t), 4) << c.expand;
    // An unchanged mark shows that the table kept its old size.
    EXPECT_EQ(c.highwater(t), hw) << c.expand;
    c.put(t, hw + 2);  // grows now
    EXPECT_GT(c.highwater(t), hw) << c.expand;
    // Includes hw + 1, put in while growth failed, and checks that the later growth carried every
    // entry over.
    for (int k = 1; k <= hw + 2; ++k) EXPECT_TRUE(c.has(t, k)) << c.expand << " key " << k;
    // The earlier code 4 must not linger once it has been queried and an insertion has succeeded.
    EXPECT_EQ(c.error(t), 0) << c.expand;
    c.end(t);
  }
}

}  // namespace
