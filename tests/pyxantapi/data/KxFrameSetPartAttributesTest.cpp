// One part's display attributes: defaults, the setter rule and what it reports, the
// material change counter, copying, the property values and groups, the item filter
// and the default colour table.
#include "KxFrameSetPartAttributes.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

#include "KxAPIPropertyIDs.h"
#include "KxArray.h"
#include "KxColor.h"
#include "KxMaterial.h"
#include "KxMatrix4.h"
#include "KxPropertyGroupAPI.h"
#include "KxPropertyValue.h"

namespace {

// Collects what the records of a pretend frame set report.
std::vector<int> g_kxfspat_reported;

void kxfspat_Record(KxFrameSet*, int id)
{
  g_kxfspat_reported.push_back(id);
}

// A record adopted by a frame set (any non-null pointer will do; only the reporter sees
// it) whose reports land in g_kxfspat_reported.
class KxFrameSetPartAttributesRecord : public ::testing::Test {
 protected:
  void SetUp() override
  {
    KxFrameSetPartAttributes::SetChangeReporter(&kxfspat_Record);
    m_record.SetFrameSet(reinterpret_cast<KxFrameSet*>(&m_record));
    g_kxfspat_reported.clear();
  }
  void TearDown() override { KxFrameSetPartAttributes::SetChangeReporter(nullptr); }

  KxFrameSetPartAttributes m_record;
};

const float* kxfspat_Diffuse(const KxFrameSetPartAttributes& r)
{
  return r.GetFrontDiffuse();
}

}  // namespace

TEST(KxFrameSetPartAttributesDefaults, NewRecordAndPartIndexColours)
{
  KxFrameSetPartAttributes r;
  EXPECT_TRUE(r.IsVisible());
  EXPECT_EQ(0, r.GetDrawStyle());
  EXPECT_FLOAT_EQ(1.0f, kxfspat_Diffuse(r)[0]);  // red
  EXPECT_FLOAT_EQ(0.0f, kxfspat_Diffuse(r)[1]);
  EXPECT_EQ(127, r.Material().alpha[0]);
  EXPECT_EQ(10, r.Material().shininess[0]);
  EXPECT_EQ(99, r.Display().polygonStipple);
  EXPECT_EQ(3, r.GetFringesType());
  EXPECT_EQ(255, r.Fringe().contourSingleColor[2]);
  EXPECT_EQ(150, r.Fringe().allUndefinedColor[0]);
  EXPECT_EQ(FLT_MAX, r.Display().minVisibleDistance);
  EXPECT_EQ(-1, r.GetPartID());
  EXPECT_EQ(-1, r.GetModelID());
  EXPECT_EQ(nullptr, r.GetTransformationMatrixPtr());
  KxMatrix4 m;
  EXPECT_FALSE(r.GetTransformationMatrix(&m));
  EXPECT_TRUE(m.IsIdentity());

  // Part index to colour: entries repeat every 8 (the table's 16 entries, 8-15 = 0-7),
  // a negative index takes entry 0.
  const struct {
    int index;
    unsigned char rgb[3];
  } cases[] = {{-3, {255, 0, 0}},    {-5, {255, 0, 0}},  {17, {0, 255, 0}},
               {15, {64, 128, 255}}, {6, {255, 128, 0}}, {11, {0, 0, 255}}};
  for (const auto& c : cases) {
    unsigned char rgb[3];
    KxGetDefaultPartColor(c.index, rgb);
    EXPECT_EQ(c.rgb[1], rgb[1]) << c.index;
    EXPECT_EQ(c.rgb[2], rgb[2]) << c.index;
    r.SetDefaults(c.index);
    EXPECT_FLOAT_EQ(c.rgb[1] / 255.0f, kxfspat_Diffuse(r)[1]) << c.index;
  }
}

TEST_F(KxFrameSetPartAttributesRecord, SetterRuleAndReports)
{
  EXPECT_FALSE(m_record.SetBool(KX_PB_PA_VISIBLE, true));  // unchanged
  EXPECT_TRUE(m_record.SetBool(KX_PB_PA_VISIBLE, false));
  EXPECT_TRUE(m_record.SetInt(KX_PI_PA_DRAW_STYLE, 2));
  EXPECT_FALSE(m_record.SetInt(KX_PI_PA_DRAW_STYLE, 2));
  // Material colours say yes whenever asked, and count and report only real changes.
  int counter = m_record.Material().changeCounter;
  const float red[3] = {1, 0, 0};
  EXPECT_TRUE(m_record.SetMaterialColor(KX_PC_PA_DIFFUSE_FRONT, red));
  EXPECT_EQ(counter, m_record.Material().changeCounter);
  const float grey[3] = {0.5f, 0.5f, 0.5f};
  EXPECT_TRUE(m_record.SetPartColor(grey, true));
  EXPECT_EQ(counter + 2, m_record.Material().changeCounter);
  // A tile factor of 0 or less is refused though it counts as a change.
  EXPECT_TRUE(m_record.SetFloat(KX_PF_PA_TX_TILE_FACTOR, -2.0f));
  EXPECT_FLOAT_EQ(4.0f, m_record.Texture().tileFactor);
  // Removing a matrix that is not there still reports the transformation switch.
  EXPECT_TRUE(m_record.SetTransformationMatrix(nullptr));
  const std::vector<int> expected = {KX_PB_PA_VISIBLE,        KX_PI_PA_DRAW_STYLE,
                                     KX_PC_PA_AMBIENT_FRONT,  KX_PC_PA_DIFFUSE_FRONT,
                                     KX_PF_PA_TX_TILE_FACTOR, KX_PB_PA_TRANSFORMATIONS};
  EXPECT_EQ(expected, g_kxfspat_reported);

  // A fresh record belongs to no frame set: its defaults report nothing.
  KxFrameSetPartAttributes loose;
  loose.SetDefaults(4);
  EXPECT_EQ(expected, g_kxfspat_reported);
}

TEST_F(KxFrameSetPartAttributesRecord, PropertyValuesByID)
{
  KxPropertyValue value(KX_PC_PA_PART_COLOR);
  EXPECT_FALSE(m_record.GetProperty(&value));  // no field of its own
  value.SetColor3ub(KxColor3ub(0, 0, 255));
  EXPECT_TRUE(m_record.SetProperty(value));
  EXPECT_FLOAT_EQ(1.0f, kxfspat_Diffuse(m_record)[2]);
  EXPECT_FLOAT_EQ(1.0f, m_record.Material().ambient[0][2]);

  bool notHandled = false;
  KxPropertyValue box(KX_PV_PA_TX_TEXTURE_COORD_BOX_MIN);
  box.SetVector(KxVector(1, 1, 1));
  EXPECT_FALSE(m_record.SetProperty(box, &notHandled));
  EXPECT_TRUE(notHandled);
  KxPropertyValue unknown(99999);
  unknown.SetInt(1);
  EXPECT_FALSE(m_record.SetProperty(unknown, &notHandled));
  EXPECT_TRUE(notHandled);

  KxPropertyValue style(KX_PI_PA_DRAW_STYLE);
  style.SetInt(5);
  EXPECT_TRUE(m_record.SetProperty(style, &notHandled));
  EXPECT_FALSE(notHandled);
  KxPropertyValue read(KX_PI_PA_DRAW_STYLE);
  ASSERT_TRUE(m_record.GetProperty(&read));
  EXPECT_EQ(5, read.GetInt());
  KxPropertyValue tile(KX_PB_PA_TX_TEXTURE_TILE);
  tile.SetBool(false);
  EXPECT_TRUE(m_record.SetProperty(tile));
  EXPECT_EQ(0x2900, m_record.Texture().wrapMode);
}

TEST(KxFrameSetPartAttributesCopy, EverythingButStipplesFilterAndOwner)
{
  KxFrameSetPartAttributes source;
  source.SetPartIDs(4, 2);
  source.SetInt(KX_PI_PA_LINE_WIDTH, 3);
  source.SetInt(KX_PI_PA_POLYGON_STIPPLE, 5);
  KxMatrix4 m;
  m.SetIdentity();
  m.m[12] = 2.0f;
  ASSERT_TRUE(source.SetTransformationMatrix(&m));
  KxFrameSetPartAttributes target;
  KxIntArray items(3, 1);
  ASSERT_TRUE(target.ItemFilter().SetItems(&items));
  int counter = target.Material().changeCounter;
  target.CopyFrom(source);
  EXPECT_EQ(4, target.GetPartID());
  EXPECT_EQ(2, target.GetModelID());
  EXPECT_EQ(3, target.Display().lineWidth);
  EXPECT_EQ(99, target.Display().polygonStipple);  // the target's stipple stays
  EXPECT_EQ(counter + 1, target.Material().changeCounter);
  ASSERT_NE(nullptr, target.GetTransformationMatrixPtr());
  EXPECT_NE(source.GetTransformationMatrixPtr(), target.GetTransformationMatrixPtr());
  m.m[12] = 9.0f;
  source.SetTransformationMatrix(&m);  // the copy is independent
  EXPECT_EQ(2.0f, target.GetTransformationMatrixPtr()->m[12]);
  EXPECT_NE(nullptr, target.ItemFilter().GetItems());  // the filter is not copied
  // Copying the material into itself still counts a change.
  counter = target.Material().changeCounter;
  target.Material().CopyFrom(target.Material());
  EXPECT_EQ(counter + 1, target.Material().changeCounter);
}

TEST(KxFrameSetPartAttributesFilter, ItemListSortsAndExcludes)
{
  KxPartItemFilter filter;
  EXPECT_FALSE(filter.IsItemExcluded(4));  // no list: everything passes
  KxIntArray items(9, 2, 5);
  ASSERT_TRUE(filter.SetItems(&items));
  EXPECT_TRUE(filter.IsItemExcluded(4));
  EXPECT_FALSE(filter.IsItemExcluded(5));
  EXPECT_EQ(2, (*filter.GetItems())[0]);
  const KxIntArray* held = filter.GetItems();
  ASSERT_TRUE(filter.SetItems(held));  // its own list: kept
  EXPECT_EQ(held, filter.GetItems());
  ASSERT_TRUE(filter.SetItems(nullptr));
  EXPECT_FALSE(filter.IsItemExcluded(4));
}

TEST(KxFrameSetPartAttributesGroup, RoundTripAndMaterialForm)
{
  KxFrameSetPartAttributes source;
  source.SetPartIDs(12, 3);
  source.SetInt(KX_PI_PA_NODE_LABEL_TYPE, 2);
  source.SetBool(KX_PB_PA_DRAW_FRINGE_COLORS, true);
  const unsigned char yellow[3] = {255, 255, 0};
  source.SetColor(KX_PC_PA_CONTOUR_SINGLE_COLOR, yellow);
  source.Texture().coordBox = KxBoundingBox(0, 0, 0, 2, 3, 4);
  source.SetInt(KX_PI_PA_LINE_STIPPLE, 4);  // not carried
  KxRefPtr<KxPropertyGroupAPI> group(new KxPropertyGroupAPI);
  ASSERT_TRUE(source.GetPropertyGroup(group.get(), 6, 2));
  EXPECT_EQ(119, group->GetClass());
  EXPECT_EQ(6, group->GetObjectID(0));
  EXPECT_EQ(2, group->GetObjectID(1));
  EXPECT_EQ(3, group->GetObjectID(2));
  EXPECT_EQ(12, group->GetObjectID(3));
  EXPECT_EQ(nullptr, group->FindProperty(KX_PI_PA_LINE_STIPPLE));

  KxFrameSetPartAttributes target;
  ASSERT_TRUE(target.ApplyPropertyGroup(*group));
  EXPECT_EQ(2, target.Display().nodeLabelType);
  EXPECT_TRUE(target.GetDrawFringeColors());
  EXPECT_EQ(0, target.Fringe().contourSingleColor[2]);
  EXPECT_TRUE(target.Texture().coordBox == KxBoundingBox(0, 0, 0, 2, 3, 4));
  EXPECT_EQ(0, target.Display().lineStipple);

  KxMaterial material;
  target.Material().GetMaterial(material);
  EXPECT_FLOAT_EQ(127.0f / 255.0f, material.frontDiffuse[3]);
  EXPECT_EQ(10, material.frontShininess);
  EXPECT_FALSE(material.differentBack);
}

// A whole material: both sides, shininess, the two-sided flag and each alpha from its
// ambient alpha, counted and reported once as the part colour; the wrap mode as the GL
// constant it is.
TEST_F(KxFrameSetPartAttributesRecord, WholeMaterialAndWrapMode)
{
  KxMaterial material;
  KxMaterialFromColorIndex(17, material);  // entry 1: green
  EXPECT_FLOAT_EQ(0.0f, material.frontDiffuse[0]);
  EXPECT_FLOAT_EQ(1.0f, material.backAmbient[1]);
  EXPECT_FLOAT_EQ(0.4f, material.backSpecular[2]);
  EXPECT_FLOAT_EQ(KxGetDefaultMaterial().frontEmission[3], material.frontEmission[3]);
  EXPECT_EQ(10, material.frontShininess);
  KxMaterialFromColorIndex(-4, material);  // entry 0: red
  EXPECT_FLOAT_EQ(1.0f, material.frontAmbient[0]);
  material.differentBack = true;
  material.backShininess = 90;
  material.frontAmbient[3] = 0.55f;
  material.backAmbient[3] = 7.0f;  // held to 1
  const unsigned char blue[3] = {0, 0, 255};
  material.SetEmission(blue);
  const int counter = m_record.Material().changeCounter;
  EXPECT_TRUE(m_record.SetMaterial(material));
  EXPECT_EQ(counter + 1, m_record.Material().changeCounter);
  EXPECT_EQ(std::vector<int>{KX_PC_PA_PART_COLOR}, g_kxfspat_reported);
  EXPECT_EQ(140, m_record.Material().alpha[0]);
  EXPECT_EQ(255, m_record.Material().alpha[1]);
  EXPECT_EQ(10, m_record.Material().shininess[0]);
  EXPECT_EQ(90, m_record.Material().shininess[1]);
  EXPECT_TRUE(m_record.Material().differentBack);
  EXPECT_FLOAT_EQ(1.0f, m_record.Material().emissive[1][2]);
  EXPECT_FLOAT_EQ(0.4f, m_record.Material().specular[0][1]);

  g_kxfspat_reported.clear();
  EXPECT_TRUE(m_record.SetTextureWrapMode(33071));  // clamp to edge
  EXPECT_FALSE(m_record.SetTextureWrapMode(33071));
  EXPECT_EQ(33071, m_record.GetTextureWrapMode());
  EXPECT_EQ(std::vector<int>{KX_PB_PA_TX_TEXTURE_TILE}, g_kxfspat_reported);
}
