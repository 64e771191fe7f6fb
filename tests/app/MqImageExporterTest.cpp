// Shares of the joined picture of all views.
#include <gtest/gtest.h>

#include "MqImageExporter.h"

TEST(MqImageExporter, ComputeViewSizesGivesEachPositionItsShare)
{
  // Positions 0 and 1 lie side by side, 0 and 2 one above the other; each pair holds width, then
  // height. Widths of 400 and 200 share 1000 as 666.67 and 333.33, giving 667 and 333. Heights of
  // 300 and 200 share 1000 as 600 and 400.
  const struct {
    const char* name;
    bool present[4];
    int sizes[4][2];
    int total[2];
    int expected[4][2];
  } cases[] = {
      {"layout 3, unequal widths, 666.67 rounds up",
       {true, true, false, false},
       {{400, 300}, {200, 300}, {0, 0}, {0, 0}},
       {1000, 500},
       {{667, 500}, {333, 500}, {0, 500}, {1000 - 667, 500}}},
      {"one view takes the whole size",
       {true, false, false, false},
       {{400, 300}, {0, 0}, {0, 0}, {0, 0}},
       {800, 600},
       {{800, 600}, {0, 0}, {0, 0}, {0, 0}}},
      {"four equal views",
       {true, true, true, true},
       {{400, 300}, {400, 300}, {400, 300}, {400, 300}},
       {1000, 500},
       {{500, 250}, {500, 250}, {500, 250}, {500, 250}}},
      {"0 above 2",
       {true, false, true, false},
       {{400, 300}, {0, 0}, {400, 200}, {0, 0}},
       {800, 1000},
       {{800, 600}, {0, 0}, {800, 400}, {0, 0}}},
      {"no view at all: nothing to scale",
       {false, false, false, false},
       {{0, 0}, {0, 0}, {0, 0}, {0, 0}},
       {800, 600},
       {{0, 0}, {0, 0}, {0, 0}, {0, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Left uninitialised, so the sizes of the views that are present must come from the call. It
    // succeeds even when there is no view.
    int out[4][2];
    ASSERT_TRUE(MqImageExporter::ComputeViewSizes(c.sizes, c.present, c.total, out));
    for (int i = 0; i < 4; i++) {
      // Sizes at absent positions are not compared, whatever the table lists for them.
      if (!c.present[i]) continue;
      EXPECT_EQ(c.expected[i][0], out[i][0]) << "width of " << i;
      EXPECT_EQ(c.expected[i][1], out[i][1]) << "height of " << i;
    }
  }
}
