// The shared image table: unique IDs and names, the table's references, positions and
// change counter.
#include <gtest/gtest.h>

#include "KxDataImageManager.h"

namespace {

// The least an image needs to be held by the table.
class kximgman_Image : public KxDataImageEntry {
 public:
  explicit kximgman_Image(int id = -1, const char16_t* name = u"") : m_id(id), m_name(name) {}
  int GetID() const override { return m_id; }
  void SetID(int id) override { m_id = id; }
  const KxString& GetName() const override { return m_name; }
  void SetName(const KxString& name) override { m_name = name; }
  int GetListIndex() const override { return m_index; }
  void SetListIndex(int index) override { m_index = index; }
  const KxIntPair& GetSize() const override { return m_size; }

 private:
  int m_id;
  KxString m_name;
  int m_index = -1;
  KxIntPair m_size{4, 2};
};

}  // namespace

TEST(KxDataImageManager, AddsUniqueImagesAndHoldsThem)
{
  KxDataImageManager table;
  KxRefPtr<kximgman_Image> a(new kximgman_Image(1, u"wood"));
  KxRefPtr<kximgman_Image> b(new kximgman_Image);
  KxRefPtr<kximgman_Image> sameName(new kximgman_Image(5, u"wood"));
  KxRefPtr<kximgman_Image> sameID(new kximgman_Image(1, u"stone"));
  ASSERT_EQ(0, table.AddImage(a.get()));
  // No ID: the smallest free one (0); a blank name becomes "ID:<id>".
  ASSERT_EQ(1, table.AddImage(b.get()));
  EXPECT_EQ(0, b->GetID());
  EXPECT_EQ(KxString(u"ID:0"), b->GetName());
  EXPECT_EQ(-1, table.AddImage(sameName.get()));
  EXPECT_EQ(-1, table.AddImage(sameID.get()));
  EXPECT_EQ(2, table.GetFreeImageID());
  EXPECT_EQ(1, KxRefCountClass::GetRefCount(sameName.get()));
  EXPECT_EQ(2, KxRefCountClass::GetRefCount(a.get()));
  EXPECT_EQ(a.get(), table.FindImage(KxString(u"wood")));
  EXPECT_EQ(b.get(), table.GetImageByID(0));
  EXPECT_EQ(KxString(u"wood_2"), table.GetUniqueImageName(KxString(u"wood")));
  EXPECT_EQ(KxString(u"sand"), table.GetUniqueImageName(KxString(u"sand")));

  // Removal releases the image, forgets its position and moves the later ones up.
  const int before = table.GetChangeCount();
  ASSERT_TRUE(table.RemoveImageByID(1));
  EXPECT_FALSE(table.RemoveImage(5));
  EXPECT_EQ(-1, a->GetListIndex());
  EXPECT_EQ(0, b->GetListIndex());
  EXPECT_EQ(1, KxRefCountClass::GetRefCount(a.get()));
  EXPECT_EQ(before + 1, table.GetChangeCount());

  // Replacing refuses an ID already in the table, else swaps the references.
  table.SetImage(0, sameID.get());
  EXPECT_EQ(sameID.get(), table.GetImage(0));
  EXPECT_EQ(1, KxRefCountClass::GetRefCount(b.get()));
  KxRefPtr<kximgman_Image> clash(new kximgman_Image(1, u"x"));
  table.SetImage(0, clash.get());
  EXPECT_EQ(sameID.get(), table.GetImage(0));

  ASSERT_TRUE(table.SetNumImages(2));
  EXPECT_EQ(nullptr, table.GetImage(1));
  EXPECT_TRUE(table.RemoveAll());
  EXPECT_EQ(0, table.GetNumImages());
  EXPECT_EQ(1, KxRefCountClass::GetRefCount(sameID.get()));
}

TEST(KxDataImageManager, ChangeCounterAndRefusedChanges)
{
  KxDataImageManager table;
  // An empty table: nothing to remove, no change counted.
  EXPECT_TRUE(table.RemoveAll());
  EXPECT_EQ(0, table.GetChangeCount());

  KxRefPtr<kximgman_Image> one(new kximgman_Image(1, u"tex"));
  KxRefPtr<kximgman_Image> two(new kximgman_Image(2, u"tex_2"));
  KxRefPtr<kximgman_Image> three(new kximgman_Image(3, u"c"));
  ASSERT_EQ(0, table.AddImage(one.get()));
  ASSERT_EQ(1, table.AddImage(two.get()));
  EXPECT_EQ(0, table.GetFreeImageID());
  EXPECT_EQ(KxString(u"tex_3"), table.GetUniqueImageName(KxString(u"tex")));

  // A null image or an index outside the table changes nothing, not even the counter.
  const int counted = table.GetChangeCount();
  table.SetImage(0, nullptr);
  table.SetImage(-1, three.get());
  table.SetImage(2, three.get());
  EXPECT_EQ(counted, table.GetChangeCount());
  EXPECT_EQ(one.get(), table.GetImage(0));
  EXPECT_EQ(1, KxRefCountClass::GetRefCount(three.get()));
  // The image already at the index: positions rewritten, one change counted.
  table.SetImage(1, two.get());
  EXPECT_EQ(counted + 1, table.GetChangeCount());
  EXPECT_EQ(2, KxRefCountClass::GetRefCount(two.get()));

  // Removing the first of three moves the others up.
  ASSERT_EQ(2, table.AddImage(three.get()));
  ASSERT_TRUE(table.RemoveImage(0));
  EXPECT_EQ(-1, one->GetListIndex());
  EXPECT_EQ(0, two->GetListIndex());
  EXPECT_EQ(1, three->GetListIndex());
  const int before = table.GetChangeCount();
  EXPECT_TRUE(table.RemoveAll());
  EXPECT_EQ(before + 1, table.GetChangeCount());
  EXPECT_EQ(-1, three->GetListIndex());
}
