// Running out of memory in the value types: with an allocation made to fail, every
// operation fails the way its interface says, leaves its object as it was (or empty, never
// half-written) and leaves the allocation-failure flag set for the caller's check.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "KxArray.h"
#include "KxError.h"
#include "KxOTemplateArray.h"
#include "KxObject.h"
#include "KxString.h"
#include "pyxantapi/TextTestSupport.h"

namespace {

std::vector<int> Values(const KxIntArray& a)
{
  std::vector<int> v;
  for (int i = 0; i < a.GetCount(); i++) v.push_back(a[i]);
  return v;
}

class KxOutOfMemoryTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    m_debug = KxIsDebugMode();
    KxSetDebugMode(false);
    KxError::ClearAllocErrorFlag();
  }
  void TearDown() override
  {
    KxSetAllocationFailure(0);
    KxError::ClearAllocErrorFlag();
    KxSetDebugMode(m_debug);
  }

  // Runs `step` with its n-th allocation failing; true when the failure was flagged.
  static bool FailFirstAllocationOf(const std::function<void()>& step, int nth = 1)
  {
    KxError::ClearAllocErrorFlag();
    KxSetAllocationFailure(nth);
    step();
    KxSetAllocationFailure(0);
    return KxError::CheckAllocErrorFlag(true);
  }

 private:
  bool m_debug = true;
};

TEST_F(KxOutOfMemoryTest, TheInjectedFailureHitsExactlyTheCountedAllocation)
{
  KxSetAllocationFailure(3);
  KxString a("a"), b("b");  // the first two succeed
  EXPECT_EQ(u"a", U16(a));
  EXPECT_FALSE(KxError::CheckAllocErrorFlag(false));
  KxString c("c");  // the third fails
  EXPECT_TRUE(c.IsNull());
  EXPECT_TRUE(KxError::CheckAllocErrorFlag(true));
  KxString d("d");  // and the countdown is spent
  EXPECT_EQ(u"d", U16(d));
  EXPECT_FALSE(KxError::CheckAllocErrorFlag(false));
}

TEST_F(KxOutOfMemoryTest, StringOperations)
{
  const KxString def("def");
  struct Case {
    const char* what;
    // Runs the operation on a string holding "abc" and gives the text it leaves.
    std::function<std::u16string(KxString&)> run;
    const char16_t* after;
  };
  const Case cases[] = {
      {"construction", [](KxString&) { return U16(KxString("xyz")); }, u"<null>"},
      {"copy", [](KxString& s) { return U16(KxString(s)); }, u"<null>"},
      {"concatenation", [](KxString& s) { return U16(s + u"def"); }, u"<null>"},
      {"capacity keeps the text",
       [](KxString& s) {
         EXPECT_FALSE(s.SetCapacity(100));
         return U16(s);
       },
       u"abc"},
      {"padding keeps the text",
       [](KxString& s) {
         EXPECT_FALSE(s.Pad(8, u'-', true, false));
         return U16(s);
       },
       u"abc"},
      {"narrow copy", [](KxString& s) { return std::u16string(s.ShortChar() ? u"copy" : u"none"); },
       u"none"},
      // An append that cannot grow the buffer keeps what the string held.
      {"append of wide text", [](KxString& s) { return U16(s += u"def"); }, u"abc"},
      {"append of a string", [&](KxString& s) { return U16(s += def); }, u"abc"},
      {"append of a number", [](KxString& s) { return U16(s += 42); }, u"abc"},
  };
  for (const Case& c : cases) {
    KxString s("abc");
    std::u16string after;
    EXPECT_TRUE(FailFirstAllocationOf([&] { after = c.run(s); })) << c.what;
    EXPECT_EQ(std::u16string(c.after), after) << c.what;
  }

  // An assignment whose new buffer cannot be had drops the old text rather than keep a
  // text the caller did not ask for.
  const KxString source("new");
  KxString target("old");
  EXPECT_TRUE(FailFirstAllocationOf([&] { target = source; }));
  EXPECT_TRUE(target.IsNull());

  // Nothing is left armed or flagged: the same operations work again.
  EXPECT_EQ(u"newdef", U16(source + u"def"));
  EXPECT_FALSE(KxError::CheckAllocErrorFlag(false));
}

TEST_F(KxOutOfMemoryTest, TypedArrayOperationsKeepTheArray)
{
  struct Case {
    const char* what;
    std::function<bool(KxIntArray&)> run;  // the operation's own result
  };
  const KxIntArray other(7, 8, 9);
  const int more[] = {5, 6, 7, 8, 9};
  const Case cases[] = {
      {"SetGrow", [](KxIntArray& a) { return a.SetGrow(40, 1); }},
      {"Add past the capacity", [](KxIntArray& a) { return a.Add(4); }},
      {"AddGrow", [&](KxIntArray& a) { return a.AddGrow(other); }},
      {"AddGrow from its own buffer", [](KxIntArray& a) { return a.AddGrow(a.GetData(), 3); }},
      {"Insert", [](KxIntArray& a) { return a.Insert(0, 0); }},
      {"Insert of an array", [&](KxIntArray& a) { return a.Insert(1, other); }},
      {"Set past the capacity", [&](KxIntArray& a) { return a.Set(more, 5, 2); }},
  };
  for (const Case& c : cases) {
    KxIntArray a(1, 2, 3);
    ASSERT_TRUE(a.Resize(3));  // full, so that each operation must grow
    bool result = true;
    EXPECT_TRUE(FailFirstAllocationOf([&] { result = c.run(a); })) << c.what;
    EXPECT_FALSE(result) << c.what;
    EXPECT_EQ((std::vector<int>{1, 2, 3}), Values(a)) << c.what;
  }
}

TEST_F(KxOutOfMemoryTest, ArrayAssignmentAndStringArrays)
{
  // An assignment cannot return false: the target ends empty and the flag says why.
  const KxIntArray source(1, 2, 3);
  KxIntArray target(9);
  EXPECT_TRUE(FailFirstAllocationOf([&] { target = source; }));
  EXPECT_EQ(0, target.GetCount());
  target = source;
  EXPECT_EQ((std::vector<int>{1, 2, 3}), Values(target));

  // Strings are copied one by one, through the other allocation path. Growing first
  // copies the new value (allocation 1), then allocates the buffer (2).
  KxStringArray names;
  names.Add(KxString("a"));
  ASSERT_TRUE(names.Resize(1));
  const KxString b("b");
  bool added = true;
  EXPECT_TRUE(FailFirstAllocationOf([&] { added = names.Add(b); }, 2));
  EXPECT_FALSE(added);
  ASSERT_EQ(1, names.GetCount());
  EXPECT_EQ(u"a", U16(names[0]));
  // An element copy that fails does not fail the operation; the flag is what tells.
  EXPECT_TRUE(FailFirstAllocationOf([&] { names.Add(b); }, 1));

  // A range into another array: nothing copied, flagged.
  KxIntArray range;
  EXPECT_TRUE(FailFirstAllocationOf([&] { source.GetRange(range, 0, 2); }));
  EXPECT_EQ(0, range.GetCount());
}

struct Record {
  int value = -1;
};

TEST_F(KxOutOfMemoryTest, PointerAndRecordArraysKeepTheirElements)
{
  int x = 1, y = 2;
  // First allocation and growth of a pointer array, then of a record array.
  KxOArray<int*, int*> empty;
  int index = 0;
  EXPECT_TRUE(FailFirstAllocationOf([&] { index = empty.Add(&x); }));
  EXPECT_EQ(-1, index);
  EXPECT_EQ(0, empty.GetSize());
  EXPECT_EQ(0, empty.GetCapacity());

  KxOArray<int*, int*> full;
  ASSERT_EQ(0, full.Add(&x));  // capacity 1, exactly what was asked for
  EXPECT_TRUE(FailFirstAllocationOf([&] { index = full.Add(&y); }));
  EXPECT_EQ(-1, index);
  ASSERT_EQ(1, full.GetSize());
  EXPECT_EQ(&x, full[0]);
  EXPECT_FALSE(FailFirstAllocationOf([] {}));
  ASSERT_EQ(1, full.Add(&y));
  EXPECT_EQ(&y, full[1]);

  KxOArray<Record, const Record&> records;
  ASSERT_TRUE(records.SetSize(1));
  records[0].value = 5;
  bool grown = true;
  EXPECT_TRUE(FailFirstAllocationOf([&] { grown = records.SetSize(2); }));
  EXPECT_FALSE(grown);
  ASSERT_EQ(1, records.GetSize());
  EXPECT_EQ(5, records[0].value);
  ASSERT_TRUE(records.SetSize(3));
  EXPECT_EQ(5, records[0].value);
  EXPECT_EQ(-1, records[2].value);  // new records start at their default
}

// Owning arrays hand the element back to the caller when they cannot take it.
TEST_F(KxOutOfMemoryTest, AnOwningArrayThatCannotGrowLeavesTheElementToTheCaller)
{
  struct Node {
    int id;
    int GetID() const { return id; }
  };
  KxTemplateIPArray_NRP<Node*> nodes;
  Node* node = new Node{4};
  int index = 0;
  EXPECT_TRUE(FailFirstAllocationOf([&] { index = nodes.Add(node); }));
  ASSERT_EQ(-1, index);
  EXPECT_EQ(0, nodes.GetSize());
  delete node;  // still the caller's
}

}  // namespace
