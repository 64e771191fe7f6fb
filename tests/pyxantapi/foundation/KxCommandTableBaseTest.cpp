#include "KxCommandTableBase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pyxantapi/FilesTestSupport.h"

namespace {

struct ItemDef {
  int id;
  const char16_t* token;
  int flags;
};

void AddItems(KxCommandTableBase& table, const std::vector<ItemDef>& defs)
{
  KxCommandItemArray source;
  for (const ItemDef& d : defs)
    source.Add(new KxCommandItem(d.id, d.token, d.flags, u"<p>", u"description"));
  ASSERT_TRUE(table.AddCommandItems(source));
  for (int i = 0; i < source.GetSize(); ++i) EXPECT_EQ(source.GetAt(i), nullptr);
}

std::string Listed(const KxIntStringArray& list)
{
  std::string out;
  for (int i = 0; i < list.GetCount(); ++i) out += ToUtf8(list.GetName(i)) + ";";
  return out;
}

class CommandTable : public ::testing::Test {
 protected:
  void SetUp() override
  {
    AddItems(table, {{1, u"view reset", 1},
                     {2, u"  view\t resize ", 1},
                     {3, u"export image save", 1},
                     {4, u"export image saveall", 1},
                     {5, u"view", 1},
                     {6, u"exit", 1},
                     {7, u"exit", 1},
                     {8, u"case freezenode bynodeid", 1},
                     {9, u"export image obsolete", 32},
                     {10, u"dev dump", 8}});
    ASSERT_TRUE(table.Init());
  }
  // The ID found for a typed line, -1 or -2, and the parameter text.
  std::pair<int, std::string> Find(const char16_t* text)
  {
    KxString parameters;
    int position = table.FindCommand(KxString(text), &parameters);
    int id = position >= 0 ? table.GetItem(position)->GetID() : position;
    if (position >= 0) {
      EXPECT_EQ(table.GetCurrentItem(), table.GetItem(position));
    }
    return {id, ToUtf8(parameters)};
  }
  KxCommandTableBase table;
};

TEST_F(CommandTable, AbbreviatedCaseSensitiveWordMatching)
{
  struct {
    const char16_t* text;
    int id;
    const char* parameters;
  } cases[] = {
      {u"view reset", 1, ""},
      {u"v rese", 1, ""},
      {u"view resi 3", 2, "3"},
      {u"view res", -2, ""},
      {u"export image save a.png", 3, "a.png"},
      {u"exp im savea", 4, ""},
      {u"exp im sa", -2, ""},
      {u"view 1 2", 5, "1 2"},
      {u"view", 5, ""},
      {u"exit", -2, ""},
      {u"View Reset", -1, ""},
      {u"zzz", -1, ""},
      {u"c f b 12,3", 8, "12,3"},
      {u"case", 8, ""},  // the only command beginning with "case"
      {u"", -2, ""},     // nothing typed: every first word is a candidate
  };
  for (const auto& c : cases) {
    auto found = Find(c.text);
    EXPECT_EQ(found.first, c.id) << ToUtf8(KxString(c.text));
    EXPECT_EQ(found.second, c.parameters) << ToUtf8(KxString(c.text));
  }
  Find(u"zzz");
  EXPECT_EQ(table.GetCurrentItem(), nullptr);
  EXPECT_EQ(ToUtf8(table.GetCurrentToken(u"none")), "none");
}

TEST_F(CommandTable, CompletionAndListing)
{
  KxString completed;
  KxString rest;
  EXPECT_EQ(table.CompleteCommand(KxString(u"view res"), completed, &rest, false), -2);
  EXPECT_EQ(ToUtf8(completed), "view res");
  EXPECT_TRUE(rest.IsEmpty());

  int position = table.CompleteCommand(KxString(u"v rese 1, 2"), completed, &rest, false);
  ASSERT_GE(position, 0);
  EXPECT_EQ(ToUtf8(completed), "view reset");
  EXPECT_EQ(ToUtf8(rest), "1, 2");

  EXPECT_EQ(table.CompleteCommand(KxString(u"q"), completed, &rest, false), -1);
  EXPECT_TRUE(completed.IsEmpty());
  EXPECT_EQ(ToUtf8(rest), "q");

  KxIntStringArray list;
  EXPECT_EQ(table.GetMatchingCommands(KxString(u"exp im sa"), list, false), -2);
  EXPECT_EQ(Listed(list), "export image save;export image saveall;");
  EXPECT_GE(table.GetMatchingCommands(KxString(u"exp im savea"), list, false), 0);
  EXPECT_EQ(Listed(list), "export image saveall;");
  EXPECT_EQ(table.GetMatchingCommands(KxString(u"e"), list, false), -2);
  EXPECT_EQ(Listed(list), "exit;exit;export;");
  EXPECT_EQ(list.GetID(2), -1);  // an inner node ends no command
}

TEST_F(CommandTable, AvailableOnlyLookupsDropUnavailableCommands)
{
  KxString completed;
  KxIntStringArray list;
  // "obsolete" (32) is not offered; "dev dump" (8) is, until internal commands are hidden.
  EXPECT_EQ(table.GetMatchingCommands(KxString(u"export image"), list, false), -2);
  EXPECT_EQ(Listed(list), "export image obsolete;export image save;export image saveall;");
  EXPECT_EQ(table.GetMatchingCommands(KxString(u"export image"), list, true), -2);
  EXPECT_EQ(Listed(list), "export image save;export image saveall;");
  EXPECT_EQ(table.CompleteCommand(KxString(u"export image o"), completed, nullptr, true), -1);
  EXPECT_GE(table.CompleteCommand(KxString(u"d"), completed, nullptr, true), 0);
  EXPECT_EQ(ToUtf8(completed), "dev dump");
  table.SetInternalCommandsHidden(true);
  EXPECT_EQ(table.CompleteCommand(KxString(u"d"), completed, nullptr, true), -1);
}

TEST_F(CommandTable, TokensIDsAndDuplicates)
{
  KxIntStringArray list;
  EXPECT_EQ(table.FindCommandsByToken(KxString(u"view res"), list, false), -1);
  int position = table.FindCommandsByToken(KxString(u"view resize"), list, false);
  ASSERT_GE(position, 0);
  EXPECT_EQ(table.GetItem(position)->GetID(), 2);  // the token was normalised
  list.Free();
  EXPECT_EQ(table.FindCommandsByToken(KxString(u"exit"), list, false), -2);
  EXPECT_EQ(list.GetCount(), 2);

  EXPECT_EQ(ToUtf8(table.GetTokenByID(4, u"?")), "export image saveall");
  EXPECT_EQ(ToUtf8(table.GetTokenByID(99, u"?")), "?");
  EXPECT_EQ(table.GetItemByID(99), nullptr);
  EXPECT_EQ(table.GetIndexOfID(99), -1);
  ASSERT_NE(table.GetItemByID(8), nullptr);
  EXPECT_EQ(table.GetItem(table.GetIndexOfID(8))->GetID(), 8);

  KxIntArray positions;
  EXPECT_TRUE(table.CheckDuplicateTokens(&positions));
  ASSERT_EQ(positions.GetCount(), 2);
  EXPECT_EQ(table.GetItem(positions[0])->GetID(), 6);  // insertion order kept
  EXPECT_EQ(table.GetItem(positions[1])->GetID(), 7);
  KxIntArray ids;
  EXPECT_FALSE(table.CheckDuplicateIDs(&ids, &positions));
}

TEST(KxCommandTableBase, DisabledItemsAndDuplicateIDs)
{
  KxCommandTableBase table;
  AddItems(table, {{1, u"view reset", 1}, {2, u"view gone", 16}, {1, u"view again", 1}});
  ASSERT_TRUE(table.Init());
  EXPECT_EQ(table.GetNumItems(), 2);
  EXPECT_EQ(table.FindCommand(KxString(u"view gone"), nullptr), -1);
  KxIntArray ids;
  KxIntArray positions;
  EXPECT_TRUE(table.CheckDuplicateIDs(&ids, &positions));
  ASSERT_EQ(ids.GetCount(), 1);
  EXPECT_EQ(ids[0], 1);
  EXPECT_EQ(positions.GetCount(), 2);

  KxCommandTableBase keeping;
  keeping.SetKeepDisabled(true);
  AddItems(keeping, {{2, u"view gone", 16}});
  ASSERT_TRUE(keeping.Init());
  EXPECT_EQ(keeping.FindCommand(KxString(u"view gone"), nullptr), 0);
  KxString completed;
  EXPECT_EQ(keeping.CompleteCommand(KxString(u"view gone"), completed, nullptr, true), -1);
}

TEST(KxCommandTableBase, EmptyTableFindsNothing)
{
  KxCommandTableBase table;
  EXPECT_TRUE(table.Init());
  EXPECT_EQ(table.FindCommand(KxString(u"view"), nullptr), -1);
  KxIntStringArray list;
  EXPECT_EQ(table.GetMatchingCommands(KxString(u""), list, true), -1);
}

TEST(KxCommandItem, Availability)
{
  struct {
    int flags;
    bool allowInternal;
    bool available;
    int reason;
  } cases[] = {
      {1, false, true, 0},   {2, false, true, 0},  {3, false, true, 0},   {4, true, false, 4},
      {8, false, false, 8},  {8, true, true, 0},   {16, true, false, 16}, {32, true, false, 32},
      {48, true, false, 16}, {12, true, false, 4}, {0, false, true, 0},
  };
  for (const auto& c : cases) {
    KxCommandItem item(1, u"x", c.flags, nullptr, nullptr);
    int reason = 0;
    EXPECT_EQ(item.IsAvailable(&reason, c.allowInternal), c.available) << c.flags;
    EXPECT_EQ(reason, c.reason) << c.flags;
  }
  KxCommandItem plain;
  EXPECT_EQ(plain.GetID(), -1);
  EXPECT_TRUE(plain.GetToken().IsEmpty());
  EXPECT_TRUE(plain.GetDescription().IsEmpty());
}

}  // namespace
