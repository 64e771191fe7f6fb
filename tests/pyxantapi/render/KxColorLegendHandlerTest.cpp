// The legend list of a frame set: ownership, the handler indices that double as texture
// slots, lookups by kind and result, and the batch update.
#include <gtest/gtest.h>

#include <string>

#include "KxColorLegend.h"
#include "KxColorLegendHandler.h"

namespace {

// Counts its deletion, so that tests see which legends the handler deleted.
class HandlerCountedLegend : public KxColorLegend {
 public:
  explicit HandlerCountedLegend(int* deleted) : m_deleted(deleted) {}
  ~HandlerCountedLegend() override { ++*m_deleted; }

 private:
  int* m_deleted;
};

TEST(KxColorLegendHandler, IndicesFollowThePositions)
{
  int deleted = 0;
  KxColorLegendHandler handler;
  EXPECT_EQ(u"KxColorLegendHa", std::u16string(handler.GetClassName()));
  KxColorLegend* legends[4];
  for (int i = 0; i < 4; i++) {
    legends[i] = new HandlerCountedLegend(&deleted);
    EXPECT_EQ(i, handler.Add(legends[i]));
    EXPECT_EQ(i, legends[i]->GetHandlerIndex());
  }
  handler.RemoveLegend(0);
  EXPECT_EQ(1, deleted);
  ASSERT_EQ(3, handler.GetNumLegends());
  EXPECT_EQ(legends[1], handler.GetLegend(0));
  EXPECT_EQ(0, legends[1]->GetHandlerIndex());
  EXPECT_EQ(2, legends[3]->GetHandlerIndex());

  KxColorLegend* detached = handler.DetachLegend(1);
  EXPECT_EQ(legends[2], detached);
  EXPECT_EQ(-1, detached->GetHandlerIndex());
  EXPECT_EQ(1, deleted);
  EXPECT_EQ(1, legends[3]->GetHandlerIndex());

  // Setting the legend already there changes nothing; another one replaces it.
  handler.SetLegend(1, legends[3]);
  EXPECT_EQ(1, deleted);
  EXPECT_EQ(1, legends[3]->GetHandlerIndex());
  handler.SetLegend(1, detached);
  EXPECT_EQ(2, deleted);
  EXPECT_EQ(1, detached->GetHandlerIndex());

  handler.Add(new HandlerCountedLegend(&deleted));
  EXPECT_TRUE(handler.RemoveFrom(1));
  EXPECT_EQ(4, deleted);
  EXPECT_EQ(1, handler.GetNumLegends());
  EXPECT_TRUE(handler.RemoveAll());
  EXPECT_EQ(5, deleted);
  handler.Add(new HandlerCountedLegend(&deleted));
  handler.Add(nullptr);
}

TEST(KxColorLegendHandler, DestructorDeletesTheLegends)
{
  int deleted = 0;
  {
    KxColorLegendHandler handler;
    handler.Add(new HandlerCountedLegend(&deleted));
    handler.Add(new HandlerCountedLegend(&deleted));
  }
  EXPECT_EQ(2, deleted);
}

TEST(KxColorLegendHandler, FindByKindAndResult)
{
  KxColorLegendHandler handler;
  const KxResultID result(5, 1);
  KxColorLegend* sets = new KxColorLegend;
  sets->SetLegendType(KxColorLegend::TYPE_SETS);
  sets->SetResultID(result);
  handler.Add(sets);
  handler.Add(nullptr);
  KxColorLegend* scalar = new KxColorLegend;
  scalar->SetResultID(result);
  handler.Add(scalar);
  KxColorLegend* parts = new KxColorLegend;
  parts->SetLegendType(KxColorLegend::TYPE_PARTS);
  handler.Add(parts);

  EXPECT_EQ(scalar, handler.Find(KxColorLegend::TYPE_SCALAR, result));
  EXPECT_EQ(sets, handler.Find(KxColorLegend::TYPE_SETS, result));
  EXPECT_EQ(parts, handler.Find(KxColorLegend::TYPE_PARTS, KxResultID()));
  EXPECT_EQ(nullptr, handler.Find(KxColorLegend::TYPE_SCALAR, KxResultID(5, 2)));
  EXPECT_EQ(nullptr, handler.Find(KxColorLegend::TYPE_SETS, KxResultID()));
}

TEST(KxColorLegendHandler, UpdateAll)
{
  KxColorLegendHandler handler;
  KxColorLegend* a = new KxColorLegend;
  KxColorLegend* b = new KxColorLegend;
  handler.Add(a);
  handler.Add(b);
  handler.Add(nullptr);
  EXPECT_FALSE(handler.UpdateAll());  // all up to date

  const unsigned char grey[3] = {80, 80, 80};
  b->SetBelowColor(grey, 255);
  const int before = b->GetImageChangeCount();
  EXPECT_TRUE(handler.UpdateAll());
  EXPECT_FALSE(b->GetNeedsUpdate());
  EXPECT_GT(b->GetImageChangeCount(), before);

  // A legend whose tables were freed is skipped and keeps its flag.
  a->FreeColorTables();
  EXPECT_FALSE(handler.UpdateAll());
  EXPECT_TRUE(a->GetNeedsUpdate());
  EXPECT_TRUE(a->HasNoColorTables());

  // Levels mode without levels: counted, nothing to build, the flag stays.
  b->SetLevelMode(KxColorLegend::MODE_LEVELS);
  b->SetNumLevels(0, false);
  EXPECT_TRUE(handler.UpdateAll());
  EXPECT_TRUE(b->GetNeedsUpdate());
}

}  // namespace
