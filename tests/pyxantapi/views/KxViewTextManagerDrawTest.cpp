// View texts in a 400 x 300 window: box sizes from the font, the nine anchors, boxes
// pushed past the window edges, hit tests on the box edge, what Draw shows, and the
// item's property group.
#include <gtest/gtest.h>

#include "KxAPIPropertyIDs.h"
#include "KxArray.h"
#include "KxBitmapFont.h"
#include "KxPropertyGroupAPI.h"
#include "KxViewTextManager.h"
#include "OverlayTestSupport.h"
#include "pyxantapi/DrawContextTestSupport.h"
#include "pyxantapi/FontTestSupport.h"

namespace {

class KxViewTextDraw : public ::testing::Test {
 protected:
  void SetUp() override
  {
    ASSERT_TRUE(fixture.Attach(400, 300));
    dc = &fixture.DC();
    dc->SetViewport(0, 0, 400, 300, 1);
    font = dc->GetBitmapFont(2);
    ASSERT_NE(nullptr, font);
    ASSERT_FALSE(font->IsVertical());
  }
  // A new item with the text, added; its index.
  int Add(const char* text, int base = 2, int dx = 0, int dy = 0)
  {
    KxViewTextItem* item = new KxViewTextItem;
    item->SetText(KxString(text));
    item->SetPositionBase(base);
    const int offset[2] = {dx, dy};
    item->SetOffset(offset);
    return texts.AddItem(item);
  }
  void Rect(int index, int* r) { texts.GetItemRect(dc, index, r); }

  pxtest::DrawContextFixture fixture;
  KxDrawContext* dc = nullptr;
  KxBitmapFont* font = nullptr;
  KxViewTextManager texts;
};

TEST_F(KxViewTextDraw, BoxesFitTheirLinesWithMarginAndSpacing)
{
  const KxIntSize2D one = font->GetTextSize(KxString("N/A"));
  Add("N/A");
  int r[4];
  Rect(0, r);
  EXPECT_EQ(one.width + 6, r[2] - r[0]);
  EXPECT_EQ(one.height + 6, r[3] - r[1]);

  // Two lines: the wider line's width, twice the line height plus spacing 2 and margins.
  const KxIntSize2D a = font->GetTextSize(KxString("short"));
  const KxIntSize2D b = font->GetTextSize(KxString("a longer line"));
  const int h = a.height > b.height ? a.height : b.height;
  Add("short\na longer line\n");  // a final line feed adds no line
  Rect(1, r);
  EXPECT_EQ(b.width + 6, r[2] - r[0]);
  EXPECT_EQ(2 * h + 2 + 6, r[3] - r[1]);

  // No font of that type: an empty rectangle, and nothing drawn.
  KxViewTextItem* item = texts.GetItem(0);
  item->SetFontType(2);
  EXPECT_EQ(nullptr, texts.GetItem(5));
  Rect(5, r);
  EXPECT_EQ(0, r[0] | r[1] | r[2] | r[3]);
}

TEST_F(KxViewTextDraw, NineAnchorsPlaceTheBoxInTheWindow)
{
  for (int base = 0; base < 10; base++) Add("N/A", base);
  int r[4];
  Rect(0, r);
  const int bw = r[2] - r[0], bh = r[3] - r[1];
  struct Expected {
    float x, y;
  } expected[10] = {
      {0, 300.0f - bh},
      {200 - bw * 0.5f, 300.0f - bh},
      {400.0f - bw, 300.0f - bh},
      {0, 150 - bh * 0.5f},
      {200 - bw * 0.5f, 150 - bh * 0.5f},
      {400.0f - bw, 150 - bh * 0.5f},
      {0, 0},
      {200 - bw * 0.5f, 0},
      {400.0f - bw, 0},
      {0, 0},  // an unknown base
  };
  for (int base = 0; base < 10; base++) {
    SCOPED_TRACE(base);
    Rect(base, r);
    EXPECT_EQ(int(expected[base].x), r[0]);
    EXPECT_EQ(int(expected[base].y), r[1]);
    EXPECT_EQ(r[0] + bw, r[2]);
  }
}

TEST_F(KxViewTextDraw, BoxesPastTheLeftOrBottomEdgeAreNotDrawn)
{
  Add("left", 6, -1, 0);
  Add("bottom", 6, 0, -1);
  Add("right", 2, 5, 0);
  Add("top", 0, 0, 5);
  Add("inside", 4);
  overlaytest::TextLog log;
  EXPECT_TRUE(texts.Draw(dc));
  EXPECT_EQ(nullptr, log.Find("left"));
  EXPECT_EQ(nullptr, log.Find("bottom"));
  ASSERT_NE(nullptr, log.Find("right"));
  ASSERT_NE(nullptr, log.Find("top"));
  const overlaytest::TextLog::Entry* inside = log.Find("inside");
  ASSERT_NE(nullptr, inside);
  // The text starts one margin inside the box, its first line one margin below the top.
  int r[4];
  Rect(4, r);
  EXPECT_FLOAT_EQ(200.0f - float(r[2] - r[0]) * 0.5f + 3.0f, inside->x);
  EXPECT_EQ(0, inside->rgb[0] | inside->rgb[1] | inside->rgb[2]);  // black text
  EXPECT_EQ(0, dc->GetProjectionPushDepth());

  // A hidden item keeps its place in the list but is not drawn.
  texts.GetItem(4)->SetVisible(false);
  log.entries.clear();
  texts.Draw(dc);
  EXPECT_EQ(nullptr, log.Find("inside"));
  EXPECT_TRUE(texts.DrawItem(dc, texts.GetItem(4)));  // drawn when asked for directly
  EXPECT_NE(nullptr, log.Find("inside"));
}

TEST_F(KxViewTextDraw, HitTestsIncludeTheBoxEdges)
{
  Add("one", 4);
  Add("two", 4, 0, 1000);  // above the window: never under a pixel inside it
  int r[4];
  Rect(0, r);
  KxIntArray found;
  const int right[2] = {r[2], (r[1] + r[3]) / 2};
  EXPECT_TRUE(texts.FindItemsAt(dc, right, &found));
  ASSERT_EQ(1, found.GetCount());
  EXPECT_EQ(0, found[0]);
  const int corner[2] = {r[0], r[1]};
  EXPECT_TRUE(texts.FindItemsAt(dc, corner, &found));
  const int outside[2] = {r[2] + 1, r[3]};
  EXPECT_FALSE(texts.FindItemsAt(dc, outside, &found));
  EXPECT_EQ(0, found.GetCount());
}

TEST_F(KxViewTextDraw, PropertyGroupCarriesEveryField)
{
  KxViewTextItem item;
  item.SetID(4);
  item.SetText(KxString("two\nlines"));
  item.SetVisible(false);
  const unsigned char text[3] = {1, 2, 3}, border[3] = {4, 5, 6};
  item.SetTextColor(text);
  item.SetBorderColor(border);
  item.SetPositionBase(7);
  const int offset[2] = {-3, 9};
  item.SetOffset(offset);
  item.SetDrawBackground(false);
  const float background[4] = {0.25f, 0.5f, 0.75f, 0.5f};
  item.SetBackgroundColor(background);
  item.SetDrawBorder(false);
  item.SetFontType(5);
  item.SetTextMargin(7);
  item.SetLineSpacing(1);

  KxRefPtr<KxPropertyGroupAPI> group(new KxPropertyGroupAPI);
  ASSERT_TRUE(item.GetPropertyGroup(group.get(), 11));
  EXPECT_EQ(KX_CT_VIEW_TEXT, group->GetClass());
  EXPECT_EQ(11, group->GetObjectID(0));
  EXPECT_EQ(4, group->GetObjectID(1));
  ASSERT_EQ(13, group->GetNumProperties());
  for (int i = 0; i < 13; i++) EXPECT_EQ(19001 + i, group->GetPropertyByIndex(i)->GetID());

  KxViewTextItem copy;
  ASSERT_TRUE(copy.ApplyPropertyGroup(group.get()));
  EXPECT_EQ(-1, copy.GetID());  // the ID is the manager's business
  EXPECT_EQ("two\nlines", Narrow(copy.GetText()));
  EXPECT_FALSE(copy.GetVisible());
  EXPECT_EQ(3, copy.GetTextColor()[2]);
  EXPECT_EQ(6, copy.GetBorderColor()[2]);
  EXPECT_EQ(7, copy.GetPositionBase());
  int o[2];
  copy.GetOffset(o);
  EXPECT_EQ(-3, o[0]);
  EXPECT_EQ(9, o[1]);
  EXPECT_FALSE(copy.GetDrawBackground());
  EXPECT_FLOAT_EQ(0.75f, copy.GetBackgroundColor()[2]);
  EXPECT_FLOAT_EQ(0.5f, copy.GetBackgroundColor()[3]);
  EXPECT_FALSE(copy.GetDrawBorder());
  EXPECT_EQ(5, copy.GetFontType());
  EXPECT_EQ(7, copy.GetTextMargin());
  EXPECT_EQ(1, copy.GetLineSpacing());
}

}  // namespace
