/*
 * Checks a vdm_ABALocator record through its public calls: scalar values, mode, range, group and
 * the ordered list of named components. Each test creates its record with Begin, fills it, reads
 * it back and releases it with End. The list is read through one helper that turns it into a
 * vector, so order, names and integers are compared together. The copy test also follows who has
 * to end the group attached to a record.
 */
#include "vdm/vdm_ABALocator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Comp {
  std::string name;
  int a, b, c;
  bool operator==(const Comp& o) const
  {
    return name == o.name && a == o.a && b == o.b && c == o.c;
  }
};

// Indices run from 1 to the count inclusive. Because n starts at -1, a count that is never written
// gives an empty list.
std::vector<Comp> Comps(vdm_ABALocator* p)
{
  int n = -1;
  vdm_ABALocatorGetNumComp(p, &n);
  std::vector<Comp> out;
  for (int i = 1; i <= n; ++i) {
    // Room for the longest stored name, 255 characters, and its terminator.
    char name[256];
    Comp c{};
    vdm_ABALocatorGetComp(p, i, name, &c.a, &c.b, &c.c);
    c.name = name;
    out.push_back(c);
  }
  return out;
}

TEST(ABALocator, NewRecordIsEmptyAndValuesComeBackUnchanged)
{
  vdm_ABALocator* p = vdm_ABALocatorBegin();
  ASSERT_NE(p, nullptr);
  // Outputs start non-zero so that the zeros expected below prove the calls wrote them.
  int v[8] = {1, 1, 1, 1, 1, 1, 1, 1}, mode = 1, range[2] = {1, 1};
  int64_t v2 = 1;
  vdm_ABALocatorInq(p, &v[0], &v2, &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7]);
  for (int x : v) EXPECT_EQ(x, 0);
  EXPECT_EQ(v2, 0);
  vdm_ABALocatorGetMode(p, &mode);
  vdm_ABALocatorGetRange(p, range);
  // A non-null pointer that is never dereferenced; it only shows that GetGroup overwrites it with
  // null.
  vis_Group* g = reinterpret_cast<vis_Group*>(&mode);
  vdm_ABALocatorGetGroup(p, &g);
  EXPECT_EQ(mode, 0);
  EXPECT_EQ(range[0] | range[1], 0);
  EXPECT_EQ(g, nullptr);
  EXPECT_TRUE(Comps(p).empty());

  // The second value needs more than 32 bits, so any narrowing on the way in or out would show.
  vdm_ABALocatorDef(p, 7, int64_t(1) << 40, -1, 3000, -4, 1901, 3, 3, 0);
  vdm_ABALocatorInq(p, &v[0], &v2, &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7]);
  const int want[8] = {7, -1, 3000, -4, 1901, 3, 3, 0};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(v[i], want[i]) << i;
  EXPECT_EQ(v2, int64_t(1) << 40);
  vdm_ABALocatorSetMode(p, 5);
  vdm_ABALocatorGetMode(p, &mode);
  EXPECT_EQ(mode, 5);
  const int in[2] = {3, 9};
  vdm_ABALocatorSetRange(p, in);
  vdm_ABALocatorGetRange(p, range);
  EXPECT_EQ(range[0], 3);
  EXPECT_EQ(range[1], 9);
  vdm_ABALocatorEnd(p);
}

// The contact rule: the first name of a contact group is preceded by the
// bare group name, carrying that first name's integers.
TEST(ABALocator, ContactGroupsGetTheirBareNameOnce)
{
  struct Row {
    const char* name;
    std::vector<std::string> add;
    std::vector<std::string> want;
  };
  // A name that is itself bare still gets the extra entry: adding CPRESS gives CPRESS twice, and
  // CPRESS_PAIR then adds only itself. CSLIP1 and CSLIP2 are separate groups, so three adds give
  // five entries.
  const Row rows[] = {
      {"two CPRESS names", {"CPRESS", "CPRESS_PAIR"}, {"CPRESS", "CPRESS", "CPRESS_PAIR"}},
      {"pair name after CPRESS", {"CPRESSA", "CPRESSB"}, {"CPRESS", "CPRESSA", "CPRESSB"}},
      {"longer names",
       {"COPENED", "CSHEAR12", "CSHEAR2X"},
       {"COPEN", "COPENED", "CSHEAR1", "CSHEAR12", "CSHEAR2", "CSHEAR2X"}},
      {"no digit is no group", {"CSLIP", "S11"}, {"CSLIP", "S11"}},
      {"both slip groups",
       {"CSLIP2", "CSLIP1", "CSLIP1"},
       {"CSLIP2", "CSLIP2", "CSLIP1", "CSLIP1", "CSLIP1"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    vdm_ABALocator* p = vdm_ABALocatorBegin();
    for (size_t i = 0; i < row.add.size(); ++i)
      vdm_ABALocatorAddComp(p, row.add[i].c_str(), int(i) + 1, 10, 20);
    const std::vector<Comp> got = Comps(p);
    ASSERT_EQ(got.size(), row.want.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].name, row.want[i]) << i;
    vdm_ABALocatorEnd(p);
  }
  // The bare entry must hold 4, 5, 6 from the first name, and the second name must leave it alone.
  vdm_ABALocator* p = vdm_ABALocatorBegin();
  vdm_ABALocatorAddComp(p, "CPRESS_A", 4, 5, 6);
  vdm_ABALocatorAddComp(p, "CPRESS_B", 7, 8, 9);
  EXPECT_EQ(Comps(p),
            (std::vector<Comp>{{"CPRESS", 4, 5, 6}, {"CPRESS_A", 4, 5, 6}, {"CPRESS_B", 7, 8, 9}}));
  vdm_ABALocatorEnd(p);
}

TEST(ABALocator, TheListGrowsKeepingOrderAndLongNamesAreCut)
{
  vdm_ABALocator* p = vdm_ABALocatorBegin();
  std::vector<Comp> want;
  // None of these names belongs to a contact group, so each add makes exactly one entry.
  for (int i = 0; i < 50; ++i) {
    const std::string name = "S" + std::to_string(i);
    vdm_ABALocatorAddComp(p, name.c_str(), i, -i, 2 * i);
    want.push_back({name, i, -i, 2 * i});
  }
  const std::string longName(300, 'x');
  vdm_ABALocatorAddComp(p, longName.c_str(), 1, 2, 3);
  want.push_back({longName.substr(0, 255), 1, 2, 3});
  EXPECT_EQ(Comps(p), want);
  // Indices outside 1..count give nothing.
  char name[256] = "untouched";
  int a = 1, b = 1, c = 1;
  // The list holds 50 short names and the long one, 51 in all, so 52 is the first index past the
  // end.
  for (int bad : {0, -3, 52}) {
    vdm_ABALocatorGetComp(p, bad, name, &a, &b, &c);
    EXPECT_STREQ(name, "");
    EXPECT_EQ(a | b | c, 0);
  }
  vdm_ABALocatorEnd(p);
}

TEST(ABALocator, CopyRepeatsTheContactRuleAndCopiesTheGroup)
{
  vdm_ABALocator* src = vdm_ABALocatorBegin();
  vdm_ABALocatorDef(src, 2, 77, 5, 6, -4, 8, 9, 10, 11);
  vdm_ABALocatorSetMode(src, 3);
  const int range[2] = {4, 12};
  vdm_ABALocatorSetRange(src, range);
  vdm_ABALocatorAddComp(src, "CPRESS_A", 1, 2, 3);
  vdm_ABALocatorAddComp(src, "U1", 4, 5, 6);
  vis_Group* g = vis_GroupBegin();
  vis_GroupDef(g, 5, 4, 0);
  vis_GroupSetIndex(g, 3, 1);
  vdm_ABALocatorSetGroup(src, g);

  vdm_ABALocator* p = vdm_ABALocatorBegin();
  vdm_ABALocatorCopy(p, 42, src);
  int v[8];
  int64_t v2;
  vdm_ABALocatorInq(p, &v[0], &v2, &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7]);
  // The 42 given to the copy replaces the source's 5; the other values carry over.
  const int want[8] = {2, 42, 6, -4, 8, 9, 10, 11};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(v[i], want[i]) << i;
  EXPECT_EQ(v2, 77);
  int mode = 0, r[2] = {0, 0};
  vdm_ABALocatorGetMode(p, &mode);
  vdm_ABALocatorGetRange(p, r);
  EXPECT_EQ(mode, 3);
  EXPECT_EQ(r[0], 4);
  EXPECT_EQ(r[1], 12);
  // The source list is already CPRESS, CPRESS_A, U1. Adding its entries again meets CPRESS as the
  // first of its group and puts another bare name before it, so three entries become four.
  EXPECT_EQ(Comps(p),
            (std::vector<Comp>{
                {"CPRESS", 1, 2, 3}, {"CPRESS", 1, 2, 3}, {"CPRESS_A", 1, 2, 3}, {"U1", 4, 5, 6}}));

  vis_Group* copied = nullptr;
  vdm_ABALocatorGetGroup(p, &copied);
  ASSERT_NE(copied, nullptr);
  // The copy has a group object of its own, with the source's setting at index 3.
  EXPECT_NE(copied, g);
  int on = 0;
  vis_GroupGetIndex(copied, 3, &on);
  EXPECT_EQ(on, 1);

  // Ending a record leaves its group to whoever took it.
  vdm_ABALocatorEnd(src);
  vis_GroupGetIndex(g, 3, &on);
  EXPECT_EQ(on, 1);
  // The group is detached before its record ends; the pointer kept in copied is then used to end
  // it separately.
  vdm_ABALocatorSetGroup(p, nullptr);
  vdm_ABALocatorEnd(p);
  vis_GroupEnd(copied);
  vis_GroupEnd(g);
}

}  // namespace
