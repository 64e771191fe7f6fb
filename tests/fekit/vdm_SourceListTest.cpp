// The source list walks its entries in the order appended and answers zeros past the end.
#include "vdm/vdm_SourceList.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

TEST(vdm_SourceList, EntriesInOrderThenZeros)
{
  vdm_SourceList* list = vdm_SourceListBegin();
  ASSERT_NE(list, nullptr);
  vdm_SourceListSetHead(list, 3, 7, 0, 2);
  int a = 0, b = 0;
  vdm_SourceListAppend(list, &a, 1, 2, 3, 0);
  vdm_SourceListAppend(list, &b, 2, 1, 4, 2);
  int head[4] = {-1, -1, -1, -1};
  vdm_SourceListGetHead(list, &head[0], &head[1], &head[2], &head[3]);
  EXPECT_EQ((std::array<int, 4>{head[0], head[1], head[2], head[3]}),
            (std::array<int, 4>{3, 7, 0, 2}));
  // Collects entries until the record comes back null. Before each call rec points at a and the
  // numbers are -1, so the null and the four zeros at the end must have been written by Next.
  // Pointers are reduced to 1 for a and 2 for b so that whole rows can be compared.
  auto walk = [&] {
    std::vector<std::array<int, 5>> seen;
    for (;;) {
      void* rec = &a;
      int z = -1, s = -1, f = -1, c = -1;
      vdm_SourceListNext(list, &rec, &z, &s, &f, &c);
      if (!rec) {
        EXPECT_EQ((std::array<int, 4>{z, s, f, c}), (std::array<int, 4>{0, 0, 0, 0}));
        return seen;
      }
      seen.push_back({rec == &a ? 1 : 2, z, s, f, c});
    }
  };
  // Record first, then the four numbers in the order they were appended.
  const std::vector<std::array<int, 5>> expected = {{1, 1, 2, 3, 0}, {2, 2, 1, 4, 2}};
  EXPECT_EQ(walk(), expected);
  EXPECT_TRUE(walk().empty());  // the cursor stays past the end until rewound
  vdm_SourceListRewind(list);
  EXPECT_EQ(walk(), expected);
  vdm_SourceListEnd(list);
  // Ending a null list must do nothing.
  vdm_SourceListEnd(nullptr);
}
