// Every container's Begin under a failing allocator: NULL, one report under
// the object's short name, nothing leaked.
#include "vis/vis_Assoc.h"
#include "vis/vis_CHash.h"
#include "vis/vis_Group.h"
#include "vis/vis_IdTran.h"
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

namespace {

// Fails every allocation after the first `budget` ones.
int g_budget;
void* failingMalloc(size_t n) { return g_budget-- > 0 ? std::malloc(n) : nullptr; }
void* failingRealloc(void* p, size_t n) { return g_budget-- > 0 ? std::realloc(p, n) : nullptr; }

struct BeginCase {
  const char* name;
  void* (*begin)();
  void (*end)(void*);
};

template <typename T, T* (*B)(), void (*E)(T*)>
BeginCase make(const char* name) {
  return {name, [] { return static_cast<void*>(B()); }, [](void* p) { E(static_cast<T*>(p)); }};
}

TEST(ContainerCreation, EveryBeginFailsCleanlyWhenMemoryRunsOut) {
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
  };
  for (const auto& c : cases) {
    kittest::ErrorRecorder spy;
    g_budget = 0;
    vsy_MemSetFunc(failingMalloc, failingRealloc, nullptr);
    void* obj = c.begin();
    vsy_MemSetFunc(nullptr, nullptr, nullptr);
    EXPECT_EQ(obj, nullptr) << c.name;
    ASSERT_GT(spy.Count(), 0u) << c.name;
    EXPECT_EQ(spy.Last().name, c.name);
    EXPECT_EQ(spy.Last().code, 4);
    EXPECT_EQ(spy.Last().message, "Creation Failure");
    c.end(obj);  // End of NULL does nothing
  }
}

TEST(ContainerCreation, GrowthFailuresKeepTheOldTable) {
  kittest::ErrorRecorder spy;
  vsy_HashTable* t = vsy_HashTableBegin();
  vsy_HashTableDef(t, 0);
  for (int k = 1; k <= 5; ++k) vsy_HashTableInsert(t, k, &spy);
  g_budget = 0;
  vsy_MemSetFunc(failingMalloc, failingRealloc, nullptr);
  vsy_HashTableInsert(t, 6, &spy);  // growth fails, entry kept
  vsy_MemSetFunc(nullptr, nullptr, nullptr);
  EXPECT_EQ(spy.Last().name, "vsy_HashTable_Expand");
  EXPECT_EQ(vsy_HashTableError(t), 4);
  for (int k = 1; k <= 6; ++k) {
    void* d;
    vsy_HashTableLookup(t, k, &d);
    EXPECT_EQ(d, &spy);
  }
  vsy_HashTableEnd(t);

  vsy_Dictionary* d = vsy_DictionaryBegin();
  g_budget = 0;
  vsy_MemSetFunc(failingMalloc, failingRealloc, nullptr);
  vsy_DictionaryDef(d, 10);
  vsy_MemSetFunc(nullptr, nullptr, nullptr);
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

}  // namespace
