// The stored settings of a KxF file (its *PROPERTIES groups with their adjustments) and
// its textures, which join the data manager's image table once. Both are written in
// binary only.
#include <gtest/gtest.h>

#include <string>

#include "KxDataImageManager.h"
#include "KxDataKxFInterfaceTestSupport.h"
#include "KxDataManager.h"
#include "KxOKxFBlocksText.h"
#include "KxPropertyGroupAPI.h"
#include "KxPyxantAPIInstance.h"
#include "KxRGBImage.h"

using kxfsteptest::Encoding;
using kxftest::ErrorText;
using kxftest::Utf8;

namespace {

// A texture of 2 x 1 pixels under the name, in the category.
bool kxfprop_Texture(KxFParser& p, int id, const char16_t* name, int category)
{
  KxFTextureBlock t(&p, id);
  t.m_sName = KxString(name);
  t.m_iWidth = 2;
  t.m_iHeight = 1;
  t.m_iCategory = category;
  unsigned char* pixels = new unsigned char[6]{255, 0, 0, 0, 0, 255};
  t.SetTextureData(pixels);
  const bool ok = t.WriteBlock();
  EXPECT_TRUE(ok) << ErrorText(t);
  return ok;
}

bool kxfprop_Group(KxFParser& p, int id, int classID, int ifsID = -1)
{
  KxRefPtr<KxPropertyGroupAPI> group(new KxPropertyGroupAPI);
  group->SetClass(classID);
  for (int i = 0; i < group->GetNumObjectIDs(); i++) group->SetObjectID(i, 3 + i);
  if (classID == 114) group->SetInt(12003, 7, true);
  if (classID == 121) {
    group->SetInt(18007, ifsID, true);
    group->SetInt(18008, 1, true);
  }
  KxFPropertiesBlock block(&p, id);
  const bool ok = block.WritePropertiesBlock(group.get());
  EXPECT_TRUE(ok) << ErrorText(block);
  return ok;
}

// An interface of a library instance (whose data manager holds the images) on a file.
struct kxfprop_Opened {
  kxfprop_Opened(const std::function<bool(KxFParser&)>& build, Encoding e) : kxf(&instance)
  {
    instance.Init();
    path = dir.File("p.kxf");
    std::string error;
    EXPECT_TRUE(kxfsteptest::WriteModel(path, e, build, &error)) << error;
    KxStringArray names;
    names.Add(TempFolder::ToKx(path));
    opened = kxf.Open(names, nullptr);
  }
  KxDataImageManager& images() { return *instance.GetDataManager()->GetDataImageManager(); }
  TempFolder dir;
  std::string path;
  KxPyxantAPIInstance instance{1};
  KxDataKxFInterface kxf;
  bool opened = false;
};

}  // namespace

TEST(KxDataKxFInterfaceProperties, TexturesJoinTheImageTableOnce)
{
  for (Encoding e : {Encoding::Binary, Encoding::Compressed}) {
    SCOPED_TRACE(kxfsteptest::EncodingName(e));
    kxfprop_Opened file(
        [](KxFParser& p) {
          return kxfprop_Texture(p, 1, u"wood", 0) && kxfprop_Texture(p, 2, u"view", 1) &&
                 kxfprop_Texture(p, 3, u"held", 0);
        },
        e);
    ASSERT_TRUE(file.opened) << ErrorText(file.kxf);
    KxRefPtr<KxRGBImage> held(new KxRGBImage);
    held->SetName(KxString(u"held"));
    ASSERT_EQ(0, file.images().AddImage(held.get()));

    // No stored settings: false, and nothing recorded.
    KxRefPtr<KxPropertyGroupAPI> target(new KxPropertyGroupAPI);
    EXPECT_FALSE(file.kxf.GetProperties(target.get()));
    EXPECT_EQ(0, file.kxf.GetErrorCode());
    ASSERT_EQ(2, file.images().GetNumImages());
    // The image of a name already held is not replaced; snapshots are not textures.
    EXPECT_EQ(held.get(), file.images().FindImage(KxString(u"held")));
    EXPECT_EQ(nullptr, file.images().FindImage(KxString(u"view")));
    KxRGBImage* wood = KxRGBImageOf(file.images().FindImage(KxString(u"wood")));
    ASSERT_NE(nullptr, wood);
    EXPECT_EQ(KxIntPair(2, 1), wood->GetSize());
    EXPECT_EQ(KxColor3ub(0, 0, 255), wood->GetPixel(1, 0));

    // Loaded once per open file: a removed texture does not come back.
    ASSERT_TRUE(file.images().RemoveImage(1));
    EXPECT_FALSE(file.kxf.GetProperties(target.get()));
    EXPECT_EQ(nullptr, file.images().FindImage(KxString(u"wood")));
  }
}

TEST(KxDataKxFInterfaceProperties, StoredGroupsAreAdjustedAndAdded)
{
  for (Encoding e : {Encoding::Binary, Encoding::Compressed}) {
    SCOPED_TRACE(kxfsteptest::EncodingName(e));
    kxfprop_Opened file(
        [](KxFParser& p) { return kxfprop_Group(p, 1, 119) && kxfprop_Group(p, 2, 114); }, e);
    ASSERT_TRUE(file.opened) << ErrorText(file.kxf);
    KxRefPtr<KxPropertyGroupAPI> target(new KxPropertyGroupAPI);
    ASSERT_TRUE(file.kxf.GetProperties(target.get())) << ErrorText(file.kxf);
    EXPECT_EQ(1, target->GetID());
    EXPECT_EQ(100, target->GetClass());
    const KxPropertyGroupAPI* part = target->FindGroup(-1, 119);
    ASSERT_NE(nullptr, part);
    EXPECT_EQ(3, part->GetObjectID(0));
    EXPECT_EQ(1, part->GetObjectID(2));  // the model entry names this file's model
    const KxPropertyGroupAPI* frameSet = target->FindGroup(-1, 114);
    ASSERT_NE(nullptr, frameSet);
    EXPECT_EQ(1, frameSet->GetInt(12003, -1));
  }
}

TEST(KxDataKxFInterfaceProperties, CutSurfaceWithoutItsFaceSetFails)
{
  kxfprop_Opened file([](KxFParser& p) { return kxfprop_Group(p, 1, 121, 7); }, Encoding::Binary);
  ASSERT_TRUE(file.opened) << ErrorText(file.kxf);
  KxRefPtr<KxPropertyGroupAPI> target(new KxPropertyGroupAPI);
  EXPECT_FALSE(file.kxf.GetProperties(target.get()));
  EXPECT_EQ(KX_ERR_KXF, file.kxf.GetErrorCode());
  KxError error;
  file.kxf.GetError(error);
  EXPECT_NE(std::string::npos,
            Utf8(error.GetText(false, 0)).find("Not able to read IFS block 7 for cut surface 4"))
      << Utf8(error.GetText(false, 0));
}
