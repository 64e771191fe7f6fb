/*
 * Runs each container family through the counting memory hooks, checking that every block comes
 * back and that a failed allocation is survived. A scenario is run once to count its allocation
 * calls, then once more per call with that call made to fail. A second table covers Begin when its
 * first allocation fails, and the last tests check the hook bookkeeping and the zeroed and aligned
 * blocks. Results are read from the global g_hooks, so hook settings and counters left by one test
 * could disturb the next.
 */
#include "vsy/vsy_Mem.h"

#include "KitTestSupport.h"
#include "MemHooksSupport.h"
#include "vis/vis_ArrayGrow.h"
#include "vsy/vsy_BitVec.h"
#include "vsy/vsy_Concat.h"
#include "vsy/vsy_DblVec.h"
#include "vsy/vsy_FltVec.h"
#include "vsy/vsy_Heap.h"
#include "vsy/vsy_HeapInd.h"
#include "vsy/vsy_IntVec.h"
#include "vsy/vsy_LinkList.h"
#include "vsy/vsy_List.h"
#include "vsy/vsy_Mem_p.h"
#include "vsy/vsy_Stack.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <set>
#include <string>

namespace {

using kittest::CountingFree;
using kittest::CountingHooks;
using kittest::CountingMalloc;
using kittest::CountingRealloc;
using kittest::g_hooks;
using kittest::HookState;

// Leaves the item alone: the stack scenario pushes the address of a static int, which must not be
// freed.
void Forget(void*) {}

// One scenario per family: Begin, operations that allocate and grow, End.
// (Compaction is left out: a failed shrink keeps the larger block and is no error.)
struct Scenario {
  // Doubles as the gtest name suffix, and the failure test compares it with "ArrayGrow", so
  // renaming that entry changes which checks apply to it.
  const char* name;
  // Must make the same calls on each run, because the failure test picks an allocation by its
  // number in an earlier run.
  std::function<void()> run;
};

// Each lambda returns when Begin gives null, since the injected failure can hit Begin itself.
// Later results are ignored on purpose of the flow: after a failed call the scenario still has to
// reach End, or its blocks would count as leaks.
const Scenario kScenarios[] = {
    {"DblVec",
     [] {
       vsy_DblVec* v = vsy_DblVecBegin();
       if (!v) return;
       vsy_DblVecSet(v, 5, 1.0);
       vsy_DblVecSet(v, 400, 2.0);
       vsy_DblVec* w = vsy_DblVecBegin();
       // The copy is guarded but the End below is not: w is null when the second Begin fails, and
       // End of null does nothing.
       if (w) vsy_DblVecCopy(w, v);
       vsy_DblVecEnd(w);
       vsy_DblVecEnd(v);
     }},
    {"IntVec",
     [] {
       vsy_IntVec* v = vsy_IntVecBegin();
       if (!v) return;
       vsy_IntVecDef(v, 3);
       // The 99 calls offer just seven different values, 0 to 6, so duplicates are offered far
       // more often than new values.
       for (int i = 1; i < 100; ++i) vsy_IntVecAppendUnique(v, i % 7);
       vsy_IntVecExpand(v, 1000);
       vsy_IntVecEnd(v);
     }},
    {"FltVec",
     [] {
       vsy_FltVec* v = vsy_FltVecBegin();
       if (!v) return;
       vsy_FltVecSum(v, 9, 1.0f);
       vsy_FltVecSet(v, 90, 1.0f);
       vsy_FltVecEnd(v);
     }},
    {"List",
     [] {
       vsy_List* l = vsy_ListBegin();
       if (!l) return;
       static int objects[30];
       for (int i = 0; i < 30; ++i) vsy_ListAppend(l, &objects[i]);
       const char bytes[] = "copied";
       vsy_ListInsertCopy(l, 40, sizeof bytes, bytes);
       // The temporary string dies at the end of this statement, so the list may not refer to its
       // buffer afterwards.
       vsy_ListInsertCopy(l, 41, 5000, std::string(5000, 'z').data());
       vsy_ListEnd(l);
     }},
    {"ConCat",
     [] {
       vsy_Concat* c = vsy_ConcatBegin();
       if (!c) return;
       for (int i = 0; i < 50; ++i) {
         // Never read, so a call that fails may leave it unset.
         void* p;
         vsy_ConcatMem(c, 1000, &p);
       }
       vsy_ConcatClear(c);
       vsy_ConcatAdd(c, 3, "abc");
       vsy_ConcatEnd(c);
     }},
    {"BitVec",
     [] {
       vsy_BitVec* b = vsy_BitVecBegin();
       if (!b) return;
       vsy_BitVecSet(b, 3, 1);
       vsy_BitVecSet(b, 3000, 1);
       vsy_BitVec* c = vsy_BitVecBegin();
       if (c) vsy_BitVecCopy(c, b);
       vsy_BitVecEnd(c);
       vsy_BitVecEnd(b);
     }},
    {"Heap",
     [] {
       vsy_Heap* h = vsy_HeapBegin();
       if (!h) return;
       vsy_HeapDef(h, 0, 0);
       // Keys repeat: the ids 1, 14, 27, 40 and 53 all get the key 1.0.
       for (int i = 1; i < 60; ++i) vsy_HeapInsert(h, i, double(i % 13));
       vsy_HeapEnd(h);
     }},
    {"HeapInd",
     [] {
       vsy_HeapInd* h = vsy_HeapIndBegin();
       if (!h) return;
       for (int i = 1; i < 60; ++i) vsy_HeapIndInsert(h, i * 3);
       vsy_HeapIndEnd(h);
     }},
    {"LinkList",
     [] {
       vsy_LinkList* l = vsy_LinkListBegin();
       if (!l) return;
       vsy_LinkListDef(l, 0, 40);
       for (int i = 0; i < 40; ++i) {
         int idx;
         void* data;
         vsy_LinkListAdd(l, &idx, &data);
       }
       vsy_LinkListEnd(l);
     }},
    {"Stack",
     [] {
       vsy_Stack* s = vsy_StackBegin();
       if (!s) return;
       static int item;
       for (int i = 0; i < 25; ++i) vsy_StackPush(s, &item);
       vsy_StackForEach(s, Forget);
       vsy_StackEnd(s);
     }},
    {"ArrayGrow",
     [] {
       // These arrays have no Begin or End. They start as null with capacity 0, and the scenario
       // must free them itself through vsy_Free so that the hooks see the blocks leave.
       int cap = 0;
       int* a = nullptr;
       int status = 0;
       vis_ArrayGrow4(10, &cap, &a, &status);
       vis_ArrayGrow4(5000, &cap, &a, &status);
       unsigned char* bits = nullptr;
       int bcap = 0;
       vis_ArrayGrowBits(100, &bcap, &bits, &status);
       vis_ArrayGrowBits(100000, &bcap, &bits, &status);
       vsy_Free(a);
       vsy_Free(bits);
     }},
};

// gtest finds this by argument-dependent lookup when it prints a parameter, so it has to stay in
// the namespace of Scenario.
void PrintTo(const Scenario& s, std::ostream* os)
{
  *os << s.name;
}

class EveryFamily : public ::testing::TestWithParam<Scenario> {};

TEST_P(EveryFamily, HooksSeeEveryAllocationAndBeginEndLeavesThemBalanced)
{
  kittest::ErrorRecorder quiet;
  CountingHooks hooks;
  GetParam().run();
  // Guards against an empty success: a family that bypassed the hooks would also leave no live
  // blocks and no foreign frees.
  EXPECT_GT(g_hooks.mallocs + g_hooks.reallocs, 0);
  EXPECT_EQ(g_hooks.foreignFrees, 0);
  EXPECT_TRUE(g_hooks.live.empty()) << g_hooks.live.size() << " blocks left";
  EXPECT_EQ(quiet.Count(), 0u) << quiet.Last();
}

TEST_P(EveryFamily, AnyFailingAllocationIsSurvivedWithoutLeaks)
{
  // Declared outside the block because the counting run's recorder and hooks must be gone before
  // the loop sets up its own.
  long total = 0;
  {
    kittest::ErrorRecorder quiet;
    CountingHooks hooks;
    GetParam().run();
    total = g_hooks.calls;
  }
  // Call k is sure to be reached, because the run is the same as the counting run up to the
  // failure. A scenario with 6 calls is thus run 7 times in all.
  for (long k = 1; k <= total; ++k) {
    kittest::ErrorRecorder rec;
    CountingHooks hooks(k);
    GetParam().run();
    EXPECT_EQ(g_hooks.foreignFrees, 0) << "failing allocation " << k;
    EXPECT_TRUE(g_hooks.live.empty()) << "failing allocation " << k;
    // Every failure is visible as a memory error through the handler,
    // except the growable arrays, which answer through their status.
    if (std::string(GetParam().name) != "ArrayGrow") {
      bool memoryReported = false;
      // One failure may be followed by other reports, so a memory error anywhere among them is
      // enough.
      for (const auto& r : rec.All()) memoryReported |= r.code == SYS_ERROR_MEMORY;
      EXPECT_TRUE(memoryReported) << "failing allocation " << k;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Kit, EveryFamily, ::testing::ValuesIn(kScenarios),
                         [](const ::testing::TestParamInfo<Scenario>& info) {
                           return std::string(info.param.name);
                         });

struct MemBeginCase {
  // Both the test suffix and the name expected in the error report, so its spelling, as in
  // "ConCat", must match the report exactly.
  const char* shortName;
  // Wraps Begin because the families return different pointer types. The pointer is not kept, so
  // this suits only runs in which Begin has to fail.
  std::function<bool()> beginIsNull;
};

const MemBeginCase kBegins[] = {
    {"DblVec", [] { return vsy_DblVecBegin() == nullptr; }},
    {"IntVec", [] { return vsy_IntVecBegin() == nullptr; }},
    {"FltVec", [] { return vsy_FltVecBegin() == nullptr; }},
    {"List", [] { return vsy_ListBegin() == nullptr; }},
    {"ConCat", [] { return vsy_ConcatBegin() == nullptr; }},
    {"BitVec", [] { return vsy_BitVecBegin() == nullptr; }},
    {"Heap", [] { return vsy_HeapBegin() == nullptr; }},
    {"HeapInd", [] { return vsy_HeapIndBegin() == nullptr; }},
    {"LinkList", [] { return vsy_LinkListBegin() == nullptr; }},
    {"Stack", [] { return vsy_StackBegin() == nullptr; }},
};

void PrintTo(const MemBeginCase& c, std::ostream* os)
{
  *os << c.shortName;
}

class BeginWithoutMemory : public ::testing::TestWithParam<MemBeginCase> {};

TEST_P(BeginWithoutMemory, ReturnsNullAfterReportingCreationFailureUnderTheShortName)
{
  kittest::ErrorRecorder rec;
  // Makes the first allocation fail, which is the one Begin needs for the object.
  CountingHooks hooks(1);
  EXPECT_TRUE(GetParam().beginIsNull());
  // Exactly one report: a second one after the creation failure would fail here. Being an ASSERT,
  // it also stops before Last() is read with nothing recorded.
  ASSERT_EQ(rec.Count(), 1u);
  EXPECT_EQ(rec.Last(),
            (kittest::Report{GetParam().shortName, SYS_ERROR_MEMORY, "Creation Failure"}));
}

INSTANTIATE_TEST_SUITE_P(Kit, BeginWithoutMemory, ::testing::ValuesIn(kBegins),
                         [](const ::testing::TestParamInfo<MemBeginCase>& info) {
                           return std::string(info.param.shortName);
                         });

// The DblVec and BitVec scenarios depend on this when their second Begin fails.
TEST(EndOfNull, DoesNothing)
{
  kittest::ErrorRecorder rec;
  vsy_DblVecEnd(nullptr);
  vsy_IntVecEnd(nullptr);
  vsy_FltVecEnd(nullptr);
  vsy_ListEnd(nullptr);
  vsy_ConcatEnd(nullptr);
  vsy_BitVecEnd(nullptr);
  vsy_HeapEnd(nullptr);
  vsy_HeapIndEnd(nullptr);
  vsy_LinkListEnd(nullptr);
  vsy_StackEnd(nullptr);
  EXPECT_EQ(rec.Count(), 0u);
}

// The hooks' set of live blocks decides every leak and foreign-free verdict:
// it must agree with a plain set through inserts and removals that crowd
// and wrap around its table.
TEST(MemHooks, LiveBlockSetAgreesWithAReferenceSet)
{
  kittest::PtrSet live;
  std::set<void*> ref;
  // The fixed seed gives the same sequence in every run, so a failing step number can be
  // reproduced.
  std::mt19937 rng(5);
  // Only addresses are taken from the pool; nothing is stored there. 256 strides of 16 bytes fill
  // it exactly, the highest address being pool + 4080.
  static char pool[4096];
  for (int step = 0; step < 20000; ++step) {
    // 16-byte strides collide in the table as heap blocks do
    void* p = pool + 16 * (rng() % (step < 10000 ? 200 : 256));
    // About one step in three removes and the others insert. Removing an absent pointer must
    // return 0, and inserting a present one must not raise the size.
    if (rng() % 3 == 0) {
      EXPECT_EQ(live.erase(p), ref.erase(p)) << step;
    } else {
      live.insert(p);
      ref.insert(p);
    }
    ASSERT_EQ(live.size(), ref.size()) << step;
    // Drawn from all 256 positions, so during the first 10000 steps some queries hit the upper 56,
    // which have not been inserted yet.
    void* q = pool + 16 * (rng() % 256);
    ASSERT_EQ(live.count(q), ref.count(q)) << step;
  }
  // Empties the set one pointer at a time: each must still be found after the removals before it.
  for (void* p : std::set<void*>(ref)) EXPECT_EQ(live.erase(p), 1u);
  EXPECT_TRUE(live.empty());
}

TEST(MemHooks, ReallocOfNullIsMallocAndNullHooksRestoreTheLibrary)
{
  {
    CountingHooks hooks;
    // A null block makes this a first allocation, so it must reach the malloc hook and leave the
    // realloc count at 0.
    void* p = vsy_Realloc(nullptr, 16);
    EXPECT_EQ(g_hooks.mallocs, 1);
    EXPECT_EQ(g_hooks.reallocs, 0);
    // The vsy_Mem names and the plain ones share the same hooks, so a block from one may be grown
    // or freed by the other.
    p = vsy_MemRealloc(p, 32);
    EXPECT_EQ(g_hooks.reallocs, 1);
    vsy_MemFree(p);
    void* q = vsy_MemAlloc(8);
    vsy_Free(q);
    EXPECT_EQ(g_hooks.frees, 2);
    EXPECT_TRUE(g_hooks.live.empty());
  }
  // Back on the C library: nothing is counted any more.
  g_hooks = HookState();
  void* p = vsy_Malloc(8);
  ASSERT_NE(p, nullptr);
  vsy_Free(p);
  // The counters were cleared just before, so a malloc hook still installed would have made this
  // 1.
  EXPECT_EQ(g_hooks.mallocs, 0);
}

TEST(MemHooks, FailedReallocKeepsTheOldBlock)
{
  CountingHooks hooks;
  auto* p = static_cast<char*>(vsy_Malloc(4));
  p[0] = 'k';
  // Counts from the calls made so far, so the very next one, the realloc below, is the one that
  // fails.
  g_hooks.failAt = g_hooks.calls + 1;
  EXPECT_EQ(vsy_Realloc(p, 1 << 20), nullptr);
  // After the null result the caller still owns p with its contents intact, and must free it.
  EXPECT_EQ(p[0], 'k');
  vsy_Free(p);
  EXPECT_TRUE(g_hooks.live.empty());
}

// Zero-filled blocks: through installed hooks (which hand out junk) they
// are filled, with the standard hooks they come zeroed; both free with
// vsy_Free.
void* JunkMalloc(size_t size)
{
  // Goes through CountingMalloc so that the block enters the live set and CountingFree can
  // recognise it.
  void* p = CountingMalloc(size);
  if (p) std::memset(p, 0xab, size);
  return p;
}

TEST(MemHooks, ZeroedBlocksAreZeroThroughAnyHooks)
{
  for (bool hooked : {true, false}) {
    SCOPED_TRACE(hooked);
    // The hooks are installed directly here, so the counters must be cleared by hand at the start
    // of each round.
    g_hooks = HookState();
    if (hooked) vsy_MemSetFunc(JunkMalloc, CountingRealloc, CountingFree);
    for (size_t n : {size_t(0), size_t(24), size_t(1) << 20}) {
      auto* p = static_cast<unsigned char*>(vsy_mem::Zeroed(n));
      ASSERT_NE(p, nullptr);
      size_t nonzero = 0;
      for (size_t i = 0; i < n; ++i) nonzero += p[i] != 0;
      EXPECT_EQ(nonzero, 0u) << n;
      vsy_Free(p);
    }
    // One malloc for each of the three sizes, the empty one included; with the standard hooks
    // nothing is counted.
    EXPECT_EQ(g_hooks.mallocs, hooked ? 3 : 0);
    EXPECT_TRUE(g_hooks.live.empty());
    // The second round runs without hooks and relies on this reset, as do the tests that follow.
    vsy_MemSetFunc(nullptr, nullptr, nullptr);
  }
}

// Blocks on huge-page boundaries: only the standard allocator's blocks may be aligned by
// the system (installed hooks must see every block they free), and an aligned block is
// grown, trimmed and freed as any other.
TEST(MemHooks, HugeAlignedBlocksGoThroughInstalledHooks)
{
  const size_t huge = size_t(2) << 20;
  for (bool hooked : {true, false}) {
    SCOPED_TRACE(hooked);
    g_hooks = HookState();
    if (hooked) vsy_MemSetFunc(CountingMalloc, CountingRealloc, CountingFree);
    for (size_t n : {size_t(0), size_t(4096), huge + 4, 3 * huge}) {
      auto* p = static_cast<unsigned char*>(vsy_mem::HugeAligned(n));
      ASSERT_NE(p, nullptr) << n;
      // Alignment is asked for only from 2 MiB upwards and without installed hooks; hooked blocks
      // need only be usable.
      if (!hooked && n >= huge) EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % huge, 0u) << n;
      // At least one byte is written even for size 0, because the check after the realloc reads
      // p[0] in that case.
      std::memset(p, 7, n ? n : 1);
      // Keeps the bytes up to index n / 2: 4096 shrinks to 2049 with p[2048] the last one kept,
      // while size 0 grows to 1.
      p = static_cast<unsigned char*>(vsy_Realloc(p, n / 2 + 1));
      ASSERT_NE(p, nullptr) << n;
      EXPECT_EQ(p[n / 2], 7) << n;
      vsy_Free(p);
    }
    EXPECT_EQ(g_hooks.mallocs, hooked ? 4 : 0);
    EXPECT_TRUE(g_hooks.live.empty());
    vsy_MemSetFunc(nullptr, nullptr, nullptr);
  }
}

}  // namespace
