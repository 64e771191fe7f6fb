// The grid function: a table of query callbacks over one object.
#include "vis/vis_GridFun.h"

#include <gtest/gtest.h>

#include "KitTestSupport.h"

namespace {

using kittest::ErrorRecorder;
using kittest::Report;

int g_answer = 0;
int ErrorSlot(void*)
{
  return g_answer;
}
void Dummy() {}

TEST(vis_GridFun, SlotsAndErrors)
{
  vis_GridFun* g = vis_GridFunBegin();
  for (int code = 1; code <= 30; ++code) {
    vis_GridFunSlot f = Dummy;
    vis_GridFunGet(g, code, &f);
    EXPECT_EQ(f, nullptr) << code;
  }
  EXPECT_EQ(vis_GridFunError(g), 0);
  {
    ErrorRecorder rec;
    for (int code : {0, 31}) {
      vis_GridFunSet(g, code, Dummy);
      EXPECT_EQ(rec.Last(), (Report{"vis_GridFunSet", 2, "type= " + std::to_string(code)}));
    }
    vis_GridFunSlot f = Dummy;
    vis_GridFunGet(g, 31, &f);
    EXPECT_EQ(rec.Last(), (Report{"vis_GridFunGet", 2, "type= 31"}));
    EXPECT_EQ(f, Dummy);
  }
  // Slot 19 answers first; a 0 answer lets the table's own code through.
  vis_GridFunSet(g, 19, reinterpret_cast<vis_GridFunSlot>(ErrorSlot));
  g_answer = 6;
  EXPECT_EQ(vis_GridFunError(g), 6);
  g_answer = 0;
  EXPECT_EQ(vis_GridFunError(g), 2);
  EXPECT_EQ(vis_GridFunError(g), 0);

  int object = 0;
  vis_GridFunSetObj(g, &object);
  vis_GridFun* copy = vis_GridFunBegin();
  vis_GridFunCopy(copy, g);
  vis_GridFunCopy(copy, copy);
  void* obj = nullptr;
  vis_GridFunGetObj(copy, &obj);
  EXPECT_EQ(obj, &object);
  vis_GridFunSlot f = nullptr;
  vis_GridFunGet(copy, 19, &f);
  EXPECT_EQ(f, reinterpret_cast<vis_GridFunSlot>(ErrorSlot));
  vis_GridFunEnd(copy);
  vis_GridFunEnd(g);
  vis_GridFunEnd(nullptr);
}

}  // namespace
