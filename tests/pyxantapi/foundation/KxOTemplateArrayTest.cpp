// Pointer arrays: growth, ownership policies, parents and lookups.
#include "KxOTemplateArray.h"

#include <gtest/gtest.h>

namespace {

// Declared ahead because Item holds a pointer to it; the definition can wait until after Plain.
struct Owner;

// Counts live instances so that deletion by a policy can be observed.
class Item : public KxRefCountClass {
 public:
  // Goes up in the constructor and down in the destructor, so it equals the number of items not
  // yet deleted. The fixture resets it before a test and expects zero afterwards.
  static int s_alive;
  Item(int id, const char16_t* name) : m_id(id), m_name(name) { s_alive++; }
  int GetID() const { return m_id; }
  KxString GetName() const { return m_name; }
  // Filled in by an array whose policy hands its own parent to the elements; null until then.
  Owner* m_pParent = nullptr;

 protected:
  // Protected, so an Item held by its base type can only go through the reference count. Plain
  // opens it up again.
  ~Item() override { s_alive--; }

 private:
  int m_id;
  KxString m_name;
};
int Item::s_alive = 0;

// An item the array may delete itself.
class Plain : public Item {
 public:
  using Item::Item;
  // Public, because both the deleting array policy and the tests call delete on a Plain directly.
  ~Plain() override = default;
};

struct Owner {};

// Deletes the elements it drops unless told to hand them back, and writes its parent into each
// element added.
typedef KxAINP<Plain*, KxANRC<Plain*>, Owner*, KxAP<Plain*, Owner*>> OwningArray;
// Takes a reference on Add and gives it back on removal, so an item lives until its last holder
// lets go.
typedef KxAINP<Item*, KxARC<Item*>, KxADP*, KxANP<Item*, KxADP*>> CountingArray;
// Only stores the pointers: it neither deletes nor counts, so the caller keeps ownership.
typedef KxAINP<Plain*, KxAND<Plain*>, KxADP*, KxANP<Plain*, KxADP*>> ReferringArray;

class KxOTemplateArrayTest : public ::testing::Test {
 protected:
  void SetUp() override { Item::s_alive = 0; }
  // Catches both directions: a positive count means a policy leaked an item, a negative one that
  // it deleted twice.
  void TearDown() override { EXPECT_EQ(0, Item::s_alive); }
};

TEST_F(KxOTemplateArrayTest, FirstAllocationIsExactThenCountOverEight)
{
  KxOArray<int*, int*> a;
  std::vector<int> capacities;
  for (int i = 0; i < 50; i++) {
    ASSERT_EQ(i, a.Add(nullptr));
    if (capacities.empty() || capacities.back() != a.GetCapacity())
      capacities.push_back(a.GetCapacity());
  }
  // The first allocation holds just the one element. After that the step is an eighth of the
  // count, but at least 4: 37/8 gives 4, so 37 grows to 41, while 41/8 gives 5, so 41 grows to 46
  // and then 51.
  EXPECT_EQ((std::vector<int>{1, 5, 9, 13, 17, 21, 25, 29, 33, 37, 41, 46, 51}), capacities);

  // Past 8K entries the step stays at 1024, and every element survives each move to a
  // larger buffer.
  std::vector<int> slots(40000);
  KxOArray<int*, int*> large;
  int lastCapacity = 0, lastStep = 0;
  for (size_t i = 0; i < slots.size(); i++) {
    ASSERT_EQ(int(i), large.Add(&slots[i]));
    if (large.GetCapacity() != lastCapacity) {
      // Holds the latest growth only. Near 40000 entries an eighth would be about 5000, so 1024
      // here shows the upper limit at work.
      lastStep = large.GetCapacity() - lastCapacity;
      lastCapacity = large.GetCapacity();
    }
  }
  EXPECT_EQ(lastStep, 1024);
  for (size_t i = 0; i < slots.size(); i++) ASSERT_EQ(&slots[i], large[int(i)]) << i;

  KxOArray<int*, int*> b;
  // A step of -1 leaves the stored step alone, and a first allocation is exact, hence capacity 3.
  ASSERT_TRUE(b.SetSize(3, -1));
  EXPECT_EQ(3, b.GetCapacity());
  EXPECT_EQ(nullptr, b.GetAt(2));
  // Shrinking keeps the buffer but still records the step of 10. The next growth, to 4 elements,
  // then goes from 3 to 13.
  ASSERT_TRUE(b.SetSize(2, 10));
  EXPECT_EQ(3, b.GetCapacity());
  ASSERT_TRUE(b.SetSize(4, -1));
  EXPECT_EQ(13, b.GetCapacity());  // the stored step of 10
  EXPECT_FALSE(b.SetSize(-1, -1));
}

TEST_F(KxOTemplateArrayTest, InsertAndRemoveMoveElements)
{
  int x = 1, y = 2, z = 3;
  KxOArray<int*, int*> a;
  a.Add(&x);
  a.Add(&z);
  // The third argument is a repeat count: x, z becomes x, y, y, z.
  ASSERT_TRUE(a.InsertAt(1, &y, 2));
  ASSERT_EQ(4, a.GetSize());
  EXPECT_EQ(&y, a[1]);
  EXPECT_EQ(&y, a[2]);
  EXPECT_EQ(&z, a[3]);
  // Index 6 with four elements makes the size 7; slots 4 and 5 are the gap.
  ASSERT_TRUE(a.InsertAt(6, &x));  // beyond the count: the gap stays null
  EXPECT_EQ(7, a.GetSize());
  EXPECT_EQ(nullptr, a[5]);
  // Removes both copies of y, leaving x, z, null, null, x.
  a.RemoveAt(1, 2);
  EXPECT_EQ(&z, a[1]);
  EXPECT_EQ(5, a.GetSize());
}

TEST_F(KxOTemplateArrayTest, ReleasePolicies)
{
  Owner owner;
  {
    OwningArray owning;
    owning.SetParent(&owner);
    Plain* a = new Plain(0, u"a");
    Plain* b = new Plain(1, u"b");
    owning.Add(a);
    owning.Add(b);
    owning.Add(nullptr);
    EXPECT_EQ(&owner, a->m_pParent);
    owning.RemoveAt(0, 1, false);  // handed back, not deleted
    EXPECT_EQ(2, Item::s_alive);
    delete a;
    // The flag asks for the replaced element to be deleted. Without a check for equal pointers, b
    // would be destroyed while still stored.
    owning.SetAt(0, b, true);  // the same pointer: nothing happens
    EXPECT_EQ(1, Item::s_alive);
    // Shrinking applies the deletion policy too, and has to cope with the null entry behind b.
    owning.SetSize(0);
    EXPECT_EQ(0, Item::s_alive);
  }

  Item* shared = new Plain(3, u"shared");
  // Without this reference the item would die with the second array, and the count below would be
  // read from freed memory.
  KxRefCountClass::AddRef(shared);  // the test's own reference
  {
    CountingArray first, second;
    first.Add(shared);
    second.Add(shared);
    EXPECT_EQ(3, KxRefCountClass::GetRefCount(shared));
    first.RemoveAll();
    EXPECT_EQ(2, KxRefCountClass::GetRefCount(shared));
  }
  EXPECT_EQ(1, KxRefCountClass::GetRefCount(shared));
  KxRefCountClass::Release(shared);

  Plain* kept = new Plain(4, u"kept");
  {
    ReferringArray referring;
    referring.Add(kept);
    // Added twice on purpose: a policy that deleted would free the same object twice.
    referring.Add(kept);
  }
  EXPECT_EQ(1, Item::s_alive);
  delete kept;
}

TEST_F(KxOTemplateArrayTest, LookupsByIDAndName)
{
  CountingArray a;
  const int ids[] = {0, 1, 3};
  const char16_t* names[] = {u"Part", u"part 2", u"Shell"};
  for (int i = 0; i < 3; i++) a.Add(new Plain(ids[i], names[i]));
  a.Add(nullptr);
  EXPECT_EQ(2, a.GetFreeID());
  EXPECT_EQ(2, a.FindIndexByID(3));
  // Holds the indices 2 and 0, so a search limited to it cannot see the item with ID 1 at index 1.
  KxIntArray subset(2, 0);
  EXPECT_EQ(-1, a.FindIndexByID(1, &subset));
  EXPECT_EQ(nullptr, a.GetByID(7));
  EXPECT_EQ(1, a.FindIndexByName(u"part 2"));
  // The whole name must match, case included: "part" is neither "Part" nor "part 2".
  EXPECT_EQ(-1, a.FindIndexByName(u"part"));
  int position = -9;
  EXPECT_EQ(1, a.FindIndexByNameSubstring(u"2", 0, true, &position));
  EXPECT_EQ(5, position);

  KxIntArray found;
  int count = 0;
  // Case is ignored here, so "part" finds "Part" at index 0. With the last argument false, "part
  // 2" is accepted as well and the count becomes 2.
  EXPECT_EQ(0, a.FindBestByName(u"part", &count, &found, true));
  EXPECT_EQ(1, count);  // the exact-length name keeps out the longer one
  EXPECT_EQ(0, a.FindBestByName(u"part", &count, &found, false));
  EXPECT_EQ(2, count);
  EXPECT_EQ(0, a.FindAllByName(u"Part", false, found, &subset));
  // The result is an index into the array, not a position in the subset: Shell is first in the
  // subset yet comes back as 2. The list of hits is refilled, not appended to.
  EXPECT_EQ(2, a.FindAllByName(u"Shell", false, found, &subset));
  EXPECT_EQ(1, found.GetCount());
  KxIntArray onlyFirst(1);
  EXPECT_EQ(-1, a.FindAllByName(u"Shell", false, found, &onlyFirst));

  KxString out;
  // The first flag forces a number even on a free name and starts at 1; otherwise a taken name
  // goes on with 2. The second flag puts the number in parentheses. "Part 2" counts as free beside
  // "part 2", so case matters.
  EXPECT_TRUE(a.GetUniqueName(out, u"Part", false, true) == u"Part (2)");
  EXPECT_TRUE(a.GetUniqueName(out, u"Part", false, false) == u"Part 2");
  EXPECT_TRUE(a.GetUniqueName(out, u"part", true, false) == u"part 1");
  EXPECT_TRUE(a.GetUniqueName(out, u"New", false, true) == u"New");
  EXPECT_TRUE(a.GetUniqueName(out, u"New", true, true) == u"New (1)");

  EXPECT_TRUE(a.RemoveByID(1));
  EXPECT_FALSE(a.RemoveByID(1));
  // IDs 0 and 3 remain, so the removed 1 is the lowest free one again.
  EXPECT_EQ(1, a.GetFreeID());
}

TEST_F(KxOTemplateArrayTest, FreeIDCases)
{
  struct Case {
    std::vector<int> ids;
    // The smallest unused ID counting from 0, whatever the lowest ID present: 5 and 6 still give
    // 0, as does an empty array.
    int free;
  } cases[] = {{{0, 1, 3}, 2}, {{0, 1, 2}, 3}, {{5, 6}, 0}, {{}, 0}};
  for (const Case& c : cases) {
    CountingArray a;
    for (int id : c.ids) a.Add(new Plain(id, u""));
    EXPECT_EQ(c.free, a.GetFreeID());
  }
}

}  // namespace
