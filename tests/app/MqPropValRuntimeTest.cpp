// The value kinds that refer to run-time data: choices among items the objects fill in,
// items of the model, and results of a database.
#include <gtest/gtest.h>

#include <QDir>
#include <fstream>
#include <memory>
#include <string>

#include "AppTestSupport.h"
#include "KxDataMetaDataInfo.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxFrame.h"
#include "KxPart.h"
#include "MqApplication.h"
#include "MqDataManager.h"
#include "MqDatabase.h"
#include "MqGlobals.h"
#include "MqPropInfo.h"
#include "MqPropVal.h"
#include "MqViewCase.h"
#include "MqViewCaseManager.h"
#include "ResultDatabaseFixture.h"

namespace {

using apptest::Utf8;

// A description of the kind and a value made from it; the value holds the description.
template <class Info>
std::unique_ptr<MqPropVal> RtValue(bool forCommand, void (*setup)(Info&) = nullptr)
{
  // The local reference ends with this function, so the returned value must keep the description
  // alive by itself. The setup callback runs before CreateValue, so the value is made from the
  // finished description.
  KxRefPtr<Info> info(new Info);
  info->m_iID = 5;
  if (setup) setup(*info);
  return std::unique_ptr<MqPropVal>(info->CreateValue(forCommand));
}

// The cast is unchecked: the value must have been created from MqPropInfoDynamicEnum, otherwise
// the result is undefined.
MqPropValDynamicEnum* AsChoice(const std::unique_ptr<MqPropVal>& v)
{
  return static_cast<MqPropValDynamicEnum*>(v.get());
}

// Unchecked as well: only for values created from MqPropInfoItemSpec.
MqPropValItemSpec* AsItem(const std::unique_ptr<MqPropVal>& v)
{
  return static_cast<MqPropValItemSpec*>(v.get());
}

// A choice among "Top" (1), "Topology" (2) and "Bottom" (3), labelled "Upper",
// "Shape" and "Lower".
std::unique_ptr<MqPropVal> TopChoice(bool forCommand = false)
{
  auto value = RtValue<MqPropInfoDynamicEnum>(forCommand);
  KxStringArray names, labels;
  for (const char16_t* n : {u"Top", u"Topology", u"Bottom"}) names.Add(KxString(n));
  for (const char16_t* n : {u"Upper", u"Shape", u"Lower"}) labels.Add(KxString(n));
  // The arrays are parallel: position 1 ties ID 2 to "Topology" and "Shape". Labels go in by
  // pointer because they are optional; the workspace test below leaves them out.
  AsChoice(value)->SetItems(KxIntArray(1, 2, 3), names, &labels);
  return value;
}

TEST(MqPropValDynamicEnum, CommandTextSelectsByNameThenLabel)
{
  // "to" begins both "Top" and "Topology", so it selects nothing and sets 16, while "topo" fits
  // just one name. A text that matches neither names nor labels sets 4, and blanks alone set 1.
  const struct {
    const char16_t* text;
    bool ok;
    int flags;
    int selected;
  } cases[] = {
      {u"top", true, 0, 1},  // an exact name wins over the longer one
      {u"topo", true, 0, 2}, {u"to", false, 16, -1}, {u"bot", true, 0, 3},
      {u"upp", true, 0, 1},  // no name begins with it: the labels are searched
      {u"x", false, 4, -1},  {u"  ", false, 1, -1},
  };
  for (const auto& c : cases) {
    // Each case needs a fresh value: the expected -1 means that nothing was selected before and
    // that the refused text selected nothing either.
    auto value = TopChoice();
    int flags = 0;
    EXPECT_EQ(c.ok, value->FromText(KxString(c.text), &flags)) << Utf8(KxString(c.text));
    EXPECT_EQ(c.flags, flags) << Utf8(KxString(c.text));
    EXPECT_EQ(c.selected, value->GetInt()) << Utf8(KxString(c.text));
  }

  auto value = TopChoice();
  // Select takes an item ID, not a position. ToText then gives the item's name and GetItemLabel
  // its label.
  AsChoice(value)->Select(2);
  EXPECT_EQ("Topology", Utf8(value->ToText()));
  EXPECT_EQ("Shape", Utf8(AsChoice(value)->GetItemLabel()));
  // ID 9 is not among the items, so the name passed along with it is what the text shows.
  // Selecting 9 again without a name drops "Later" and yields "UNKNOWN".
  AsChoice(value)->SetSelection(9, KxString(u"Later"));
  EXPECT_EQ("Later", Utf8(value->ToText()));
  AsChoice(value)->Select(9);
  EXPECT_EQ("UNKNOWN", Utf8(value->ToText()));
  // Removing reports whether the ID was there, so the second call fails. With true as its last
  // argument AddItem puts the item in front, at index 0. The count is 3 - 1 + 1 = 3, so selecting
  // the foreign ID 9 added no item.
  EXPECT_TRUE(AsChoice(value)->RemoveItem(2));
  EXPECT_FALSE(AsChoice(value)->RemoveItem(2));
  EXPECT_TRUE(AsChoice(value)->AddItem(8, KxString(u"First"), true));
  EXPECT_EQ(0, AsChoice(value)->FindItemIndex(8));
  EXPECT_EQ(3, AsChoice(value)->GetNumItems());
}

TEST(MqPropValDynamicEnum, WithoutItemsOnlyACommandValueKeepsTheText)
{
  auto stored = RtValue<MqPropInfoDynamicEnum>(false);
  int flags = 0;
  // A value not made for a command has to match the text at once. Without items there is nothing
  // to match, which is reported as 256 and differs from the 4 of a text that fits no item.
  EXPECT_FALSE(stored->FromText(KxString(u"Top"), &flags));
  EXPECT_EQ(256, flags);

  auto command = RtValue<MqPropInfoDynamicEnum>(true);
  EXPECT_TRUE(command->FromText(KxString(u"topo"), &flags));
  // The text is kept but no ID is chosen yet, so callers must not take -1 for a failed FromText
  // here.
  EXPECT_EQ(-1, command->GetInt());
  EXPECT_EQ("topo", Utf8(command->ToText()));

  // The pending name is resolved by each object's own items.
  auto object = TopChoice();
  flags = 0;
  EXPECT_TRUE(object->Assign(*command, &flags));
  EXPECT_EQ(2, object->GetInt());
  // A successful Assign does not imply equality: the object resolved "topo" to its own ID 2, while
  // the command was given only a name.
  EXPECT_FALSE(object->IsEqual(*command));

  // An ID must be one of the object's items; an object without items takes none.
  AsChoice(command)->Select(7);
  flags = 0;
  // The command now carries ID 7 instead of a name. The object has only 1, 2 and 3, so it refuses
  // and keeps its selection of 2.
  EXPECT_FALSE(object->Assign(*command, &flags));
  EXPECT_EQ(4, flags);
  EXPECT_EQ(2, object->GetInt());
  AsChoice(command)->Select(3);
  EXPECT_TRUE(object->Assign(*command, &flags));
  EXPECT_TRUE(object->IsEqual(*command));
  // The flags are cleared before each call whose flags are checked, so that a value left by an
  // earlier call cannot satisfy the check.
  flags = 0;
  EXPECT_FALSE(stored->Assign(*command, &flags));
  EXPECT_EQ(256, flags);
  auto otherCommand = RtValue<MqPropInfoDynamicEnum>(true);
  // Between two command values the ID is copied without any items to check it against; the check
  // waits until an object is the target.
  EXPECT_TRUE(otherCommand->Assign(*command, &flags));
  EXPECT_EQ(3, otherCommand->GetInt());
}

TEST(MqPropValDynamicEnum, WorkspaceTextCarriesTheItems)
{
  auto value = RtValue<MqPropInfoDynamicEnum>(false);
  KxStringArray names;
  // The names contain the characters that structure the saved text: colon, space and double quote.
  // The third is empty and must still count as an item.
  names.Add(KxString(u"a:b c"));
  names.Add(KxString(u"Say \"hi\""));
  names.Add(KxString(u""));
  AsChoice(value)->SetItems(KxIntArray(3, 7, 9), names);
  AsChoice(value)->Select(7);
  // The saved text is the selected ID, the number of items, then one ID:"name" pair per item. Here
  // 7 is selected and 3 items follow.
  const KxString saved = value->ToSaveText();
  // A double quote inside a name could end the quoted name early: it is stored as '.
  EXPECT_EQ("7 3 3:\"a:b c\" 7:\"Say 'hi'\" 9:\"\"", Utf8(saved));

  auto copy = RtValue<MqPropInfoDynamicEnum>(false);
  EXPECT_TRUE(copy->FromSaveText(saved));
  EXPECT_TRUE(copy->IsEqual(*value));
  // Saving the copy again gives the same text, so repeated saving and loading does not change the
  // names any further.
  EXPECT_EQ(saved, copy->ToSaveText());
  EXPECT_EQ("a:b c", Utf8(AsChoice(copy)->GetItemNames()[0]));

  // The cases run in order on the same copy, and several build on the one before: the last expects
  // the item "open 8" that the case above it loaded. Moving or removing a case changes what the
  // later ones must expect.
  const struct {
    const char16_t* text;
    int selected;
    const char* saved;
  } cases[] = {
      // No count: the items stay and only the selection changes.
      {u"5 0", 5, "5 3 3:\"a:b c\" 7:\"Say 'hi'\" 9:\"\""},
      {u"", -1, "-1 3 3:\"a:b c\" 7:\"Say 'hi'\" 9:\"\""},
      // A damaged count never sizes the lists: only the items present are read.
      {u"1 2000000000 4:\"x\"  5:y", 1, "1 2 4:\"x\" 5:\"y\""},
      {u"4 1 4:\"x\" 5:\"y\"", 4, "4 1 4:\"x\""},
      {u"2 2 :\"open 8", 2, "2 1 -1:\"open 8\""},
      // A count without items must not empty the list.
      {u"6 3 ", 6, "6 1 -1:\"open 8\""},
  };
  for (const auto& c : cases) {
    // Damaged text is still accepted. A missing item ID becomes -1, an unclosed quote runs to the
    // end of the text, and a name without quotes is read as a word.
    EXPECT_TRUE(copy->FromSaveText(KxString(c.text)));
    EXPECT_EQ(c.selected, copy->GetInt()) << Utf8(KxString(c.text));
    EXPECT_EQ(c.saved, Utf8(copy->ToSaveText())) << Utf8(KxString(c.text));
  }
}

void NodesOnly(MqPropInfoItemSpec& info)
{
  // With coordinates, elements and element nodes switched off, "node" is still accepted, while
  // "element 5" is refused with 4.
  info.m_bAllowCoordinate = false;
  info.m_bAllowElement = false;
  info.m_bAllowElementNode = false;
}

TEST(MqPropValItemSpec, ShortItemTextBothWays)
{
  // The form is part:item.sub, with part and sub optional. A # marks a one-based position that is
  // stored zero-based, so "3:#7" gives part 2 and item 6. Without # the number is a user ID and is
  // stored as typed. A sub-item of 255 means that none was given.
  const struct {
    const char16_t* text;
    bool ok;
    int partIndex;
    int itemNumber;
    bool userID;
    int subItem;
    const char* shown;
  } cases[] = {
      {u"3:#7", true, 2, 6, false, 255, "3:#7"},
      {u"7", true, 4, 7, true, 255, "5:7"},  // the part index stays as it was
      {u"1:88.3", true, 0, 88, true, 3, "1:88.3"},
      {u" 2 : #15 ", true, 1, 14, false, 255, "2:#15"},
      {u":12", true, -1, 12, true, 255, "12"},
      {u"3:", true, 2, -1, false, 255, ""},  // a part, no item
      {u"", true, -1, -1, false, 255, ""},   // blank resets
      {u"#", false, 4, 0, false, 255, "5:#1"},
      {u".", false, 4, 0, false, 255, "5:#1"},
      {u"#0", false, 4, 0, false, 255, "5:#1"},
      {u"1.300", false, 4, 0, false, 255, "5:#1"},
      {u"99999999999", false, 4, 0, false, 255, "5:#1"},
      {u"-2147483648:3", false, 4, 0, false, 255, "5:#1"},
      {u"x", false, 4, 0, false, 255, "5:#1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf8(KxString(c.text)));
    auto value = RtValue<MqPropInfoItemSpec>(false);
    MqPropValItemSpec* item = AsItem(value);
    item->SetItemType(1);
    // This starting state prints as "5:#1". The refused texts must leave exactly that behind, and
    // "7", which names no part, must keep part index 4.
    item->Set(4, 0, false, KxPartItem());
    EXPECT_EQ(c.ok, item->SetDisplayText(KxString(c.text)));
    EXPECT_EQ(c.partIndex, item->GetPartIndex());
    EXPECT_EQ(c.itemNumber, item->GetItemNumber());
    EXPECT_EQ(c.userID, item->IsUserID());
    EXPECT_EQ(c.subItem, int(item->GetStoredPartItem().subItem));
    EXPECT_EQ(c.shown, Utf8(item->GetDisplayText()));
  }

  auto value = RtValue<MqPropInfoItemSpec>(false);
  MqPropValItemSpec* item = AsItem(value);
  // For type 11 the short text is three numbers instead of a part and an item.
  item->SetItemType(11);
  EXPECT_TRUE(item->SetDisplayText(KxString(u"1.5 -2 3e2")));
  EXPECT_EQ("1.5 -2 300", Utf8(item->GetDisplayText()));
  EXPECT_FALSE(item->SetDisplayText(KxString(u"1 2 z")));
  // 1e39 is beyond the range of a float, so it is refused rather than stored as infinity. The
  // ToText check that follows shows that neither refused text touched the earlier coordinate.
  EXPECT_FALSE(item->SetDisplayText(KxString(u"1 2 1e39")));
  EXPECT_EQ("coordinate 1.5 -2 300", Utf8(value->ToText()));
  // The largest stored part index still prints as a one-based number.
  item->SetItemType(1);
  // Both numbers are the largest signed 32-bit integer, so adding one for display has to happen in
  // a wider or unsigned type; in a plain int it would overflow.
  item->Set(2147483647, 2147483647, false, KxPartItem());
  EXPECT_EQ("2147483648:#2147483648", Utf8(item->GetDisplayText()));
}

TEST(MqPropValItemSpec, CommandTextNamesTheTypeAndTheItem)
{
  // A missing item after the type sets 2 and an empty text sets 1. An unknown type, a type that is
  // not allowed and a malformed item all set 4. The type name is matched without regard to case.
  const struct {
    bool nodesOnly;
    const char16_t* text;
    bool ok;
    int flags;
    const char* result;
  } cases[] = {
      {true, u"node 1207", true, 0, "node 1207"},
      {true, u"NODE 2:#3.1", true, 0, "node 2:#3.1"},
      {true, u"element 5", false, 4, " "},
      {true, u"node", false, 2, " "},
      {true, u"", false, 1, " "},
      {true, u"edge 5", false, 4, " "},
      {true, u"node #", false, 4, " "},
      {false, u"element 5", true, 0, "element 5"},
      {false, u"elementnode 3:#1.2", true, 0, "elementnode 3:#1.2"},
      {false, u"coordinate 1 2 3", true, 0, "coordinate 1 2 3"},
      {false, u"coordinate 1 2", false, 4, " "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf8(KxString(c.text)));
    auto value = c.nodesOnly ? RtValue<MqPropInfoItemSpec>(true, NodesOnly)
                             : RtValue<MqPropInfoItemSpec>(true);
    int flags = 0;
    EXPECT_EQ(c.ok, value->FromText(KxString(c.text), &flags));
    EXPECT_EQ(c.flags, flags);
    // After a refused text the value still has neither type nor item, and then its text is a
    // single space.
    EXPECT_EQ(c.result, Utf8(value->ToText()));
  }

  // Assignment copies the whole item.
  auto command = RtValue<MqPropInfoItemSpec>(true);
  // The flags pointer may be null when the caller needs only the return value.
  ASSERT_TRUE(command->FromText(KxString(u"element 3:#4"), nullptr));
  auto object = RtValue<MqPropInfoItemSpec>(false);
  int flags = 0;
  EXPECT_TRUE(object->Assign(*command, &flags));
  EXPECT_EQ(0, flags);
  EXPECT_TRUE(object->IsEqual(*command));
  EXPECT_EQ("element 3:#4", Utf8(object->ToText()));
}

TEST(MqPropValItemSpec, WorkspaceText)
{
  auto value = RtValue<MqPropInfoItemSpec>(false);
  MqPropValItemSpec* item = AsItem(value);
  // The words are type, part index, item number, user ID flag, and then the stored part item,
  // ending in its item and sub-item.
  EXPECT_EQ("0 -1 -1 0 -1 -1 -1 -1 -1 255", Utf8(value->ToSaveText()));
  item->SetItemType(5);
  item->Set(1, 14, false, KxPartItem(-1, 0, 1, 3, 14, 2));
  // The first four numbers of the part item are written with the pairs swapped: -1, 0, 1, 3 is
  // saved as 1 3 -1 0. This text also ends in three coordinates, which the text of a fresh value
  // lacks, so the number of words varies.
  EXPECT_EQ("5 1 14 0 1 3 -1 0 14 2 0.000000 0.000000 0.000000", Utf8(value->ToSaveText()));
  auto copy = RtValue<MqPropInfoItemSpec>(false);
  EXPECT_TRUE(copy->FromSaveText(value->ToSaveText()));
  EXPECT_TRUE(copy->IsEqual(*value));
  EXPECT_EQ(value->ToSaveText(), copy->ToSaveText());

  item->SetItemType(11);
  // These numbers are exact both in binary and with six decimals, so the comparison after loading
  // can demand equality.
  item->SetCoordinate(KxVector(0.5f, -1.25f, 4.0f));
  EXPECT_TRUE(copy->FromSaveText(value->ToSaveText()));
  EXPECT_TRUE(copy->IsEqual(*value));

  // Missing and unreadable words take defaults.
  EXPECT_TRUE(copy->FromSaveText(KxString(u"")));
  // The defaults for missing words are not the state of a fresh value: the indices become 0
  // instead of -1, the user ID flag 1 instead of 0, and the sub-item 0 instead of 255.
  EXPECT_EQ("0 0 0 1 -1 -1 -1 -1 -1 0", Utf8(copy->ToSaveText()));
  EXPECT_TRUE(copy->FromSaveText(KxString(u"1 x 99999999999 n 1 2 3 4 5 300 1 nan")));
  // Unreadable words become 0, even the user ID flag, whose default is 1 when the word is missing.
  // 99999999999 does not fit an int and 300 is too large for a sub-item, so both count as
  // unreadable.
  EXPECT_EQ("1 0 0 0 1 2 3 4 5 0", Utf8(copy->ToSaveText()));
}

using apptest::ResultDatabase;

class ResultValueTest : public apptest::AppTest {};

void WithSections(MqPropInfoResultID& info)
{
  info.m_bAllowSection = true;
}

TEST_F(ResultValueTest, CommandTextResolvesAgainstTheObjectsDatabase)
{
  // The database exists only as long as this object, so it has to outlive the loop: names are
  // looked up in it on Assign and again on ToText.
  ResultDatabase database;
  const int db = ResultDatabase::kID;
  // A result is a pair of result and section, with -1 as the section where there is none. Without
  // a section in the text, "Stress" takes section 1 and "Strain" section 3. "str" begins both
  // names, yet it gives Stress, whereas the section text "bot" is refused with 16.
  const struct {
    bool sections;
    const char16_t* text;
    bool ok;
    int flags;
    KxIntCoord2D result;  // (9, 9) where the value keeps its previous result
    const char* shown;
  } cases[] = {
      {true, u"Stress", true, 0, {1, 1}, "\"Stress\" \"Top\""},
      {true, u"\"stress\" \"Bottom\"", true, 0, {1, 2}, "\"Stress\" \"Bottom\""},
      {true, u"temp", true, 0, {2, -1}, "\"Temperature\""},
      {true, u"str", true, 0, {1, 1}, "\"Stress\" \"Top\""},
      {true, u"Strain", true, 0, {4, 3}, "\"Strain\" \"Bottom fibre\""},
      {true, u"NONE", true, 0, {-1, -1}, "\"None\""},
      {true, u"Stress bot", false, 16, {9, 9}, ""},
      {true, u"Stress Bottom fibre", false, 4, {9, 9}, ""},
      {true, u"Temperature Top", false, 4, {9, 9}, ""},
      {true, u"Stress Side", false, 4, {9, 9}, ""},
      // Without sections of its own a value takes the one it holds by default (the text
      // the log writes of it), no other.
      {false, u"Stress Top", true, 0, {1, 1}, "\"Stress\" \"Top\""},
      {false, u"Stress Bottom", false, 4, {9, 9}, ""},
      {true, u"Pressure", false, 4, {9, 9}, ""},
      {true, u"", false, 4, {9, 9}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf8(KxString(c.text)));
    auto object = c.sections ? RtValue<MqPropInfoResultID>(false, WithSections)
                             : RtValue<MqPropInfoResultID>(false);
    auto command = RtValue<MqPropInfoResultID>(true);
    // No accepted text leads to (9, 9), so finding it afterwards proves a refusal. The database ID
    // set here is the one that Assign uses to resolve the command's text.
    object->SetResultID(KxIntCoord2D(9, 9), db);
    // The command accepts even "Pressure" or an empty text, because it has no database to check
    // against; errors appear only on Assign.
    EXPECT_TRUE(command->FromText(KxString(c.text), nullptr));
    if (*c.text) EXPECT_EQ(Utf8(KxString(c.text)), Utf8(command->ToText()));
    int flags = 0;
    EXPECT_EQ(c.ok, object->Assign(*command, &flags));
    EXPECT_EQ(c.flags, flags);
    EXPECT_EQ(c.result, object->GetResultID());
    EXPECT_EQ(db, static_cast<MqPropValResultID*>(object.get())->GetDatabaseID());
    if (c.ok) EXPECT_EQ(c.shown, Utf8(object->ToText()));
  }
}

TEST_F(ResultValueTest, TextsAndCopiesOfResolvedValues)
{
  auto value = RtValue<MqPropInfoResultID>(false, WithSections);
  auto* result = static_cast<MqPropValResultID*>(value.get());
  int flags = 0;
  // This value has no database yet and is not a command value, so it can neither resolve the text
  // nor keep it for later.
  EXPECT_FALSE(value->FromText(KxString(u"Stress"), &flags));
  EXPECT_EQ(256, flags);
  EXPECT_EQ(99, result->GetLocationFilter());
  {
    ResultDatabase database;
    value->SetResultID(KxIntCoord2D(1, 2), ResultDatabase::kID);
    EXPECT_EQ("\"Stress\" \"Bottom\"", Utf8(value->ToText()));
    // The section is replaced in the returned pair only; the value itself still holds section 2.
    EXPECT_EQ(KxIntCoord2D(1, 7), value->GetResultIDInSection(7));
    value->SetResultID(KxIntCoord2D(3, -1), ResultDatabase::kID);
    EXPECT_EQ("\"ERROR!\"", Utf8(value->ToText()));
    // The same result ID 1 that named "Stress" names "Velocity" for result kind 1, so an ID has a
    // meaning only together with the kind.
    auto vector = RtValue<MqPropInfoResultID>(
        false, [](MqPropInfoResultID& info) { info.m_iResultKind = 1; });
    vector->SetResultID(KxIntCoord2D(1, -1), ResultDatabase::kID);
    EXPECT_EQ("\"Velocity\"", Utf8(vector->ToText()));
  }
  // The database is gone: the text says so, and command text cannot be resolved.
  EXPECT_EQ("\"DB not found!\"", Utf8(value->ToText()));
  auto command = RtValue<MqPropInfoResultID>(true);
  ASSERT_TRUE(command->FromText(KxString(u"Stress"), nullptr));
  flags = 0;
  // The assignment fails although the flags stay 0, so callers must check the return value and not
  // rely on the flags alone. The previous result is kept.
  EXPECT_FALSE(value->Assign(*command, &flags));
  EXPECT_EQ(0, flags);
  EXPECT_EQ(KxIntCoord2D(3, -1), value->GetResultID());

  // A resolved command value is copied as it is.
  command->SetResultID(KxIntCoord2D(2, -1), 5);
  // The pair and its database ID are copied without a lookup, so this works although the database
  // object above no longer exists.
  EXPECT_TRUE(value->Assign(*command, &flags));
  EXPECT_EQ(0, flags);
  EXPECT_TRUE(value->Assign(*command, &flags));
  // Assigning the same result again succeeds too, but sets kUnchanged; a flag that is set does not
  // by itself mean failure.
  EXPECT_EQ(MqPropVal::kUnchanged, flags);
  EXPECT_TRUE(value->IsEqual(*command));

  // This pointer refers to the same object as value, so the filter appears in the value's saved
  // text next to database ID 5 and the pair (2, -1).
  result->SetLocationFilter(2);
  EXPECT_EQ("5 2 2 -1", Utf8(value->ToSaveText()));
  auto copy = RtValue<MqPropInfoResultID>(false);
  EXPECT_TRUE(copy->FromSaveText(value->ToSaveText()));
  EXPECT_TRUE(copy->IsEqual(*value));
  // An unreadable text is accepted and resets the value instead of leaving the earlier result in
  // place.
  EXPECT_TRUE(copy->FromSaveText(KxString(u"x")));
  EXPECT_EQ("-1 0 -1 -1", Utf8(copy->ToSaveText()));
}

// A case showing one hexahedron whose nodes are 101..108 and whose element is 7, or,
// without IDs, numbered by position only.
class ItemPickTest : public apptest::AppTest {
 protected:
  // Writes the model file, starts a project, registers and opens the database, gives it to a case
  // and returns the first case that has a frame. Returns null when a step fails, so callers must
  // check before using the case.
  MqViewCase* OpenCube(bool withIDs)
  {
    const std::string ids = withIDs ? "%WITH_ID\n" : "";
    std::string text = "*KxF-1.00\n\n*NODES 1\n" + ids;
    // x changes fastest, then y, then z. That is why the element below lists its nodes as 1 2 4 3:
    // this order walks around the face instead of crossing it.
    const char* corners[] = {"0 0 0", "1 0 0", "0 1 0", "1 1 0",
                             "0 0 1", "1 0 1", "0 1 1", "1 1 1"};
    for (int i = 0; i < 8; i++)
      text += (withIDs ? std::to_string(101 + i) + " " : "") + corners[i] + "\n";
    // With IDs the element refers to its nodes by ID, 101 to 108, and the file says so with an
    // extra line; otherwise it uses positions 1 to 8.
    text += "\n*ELEMENTS 1\n%NODES #1\n" + ids + (withIDs ? "%MAP_NODE_IDS\n" : "") +
            "%HEXAHEDRONS\n" +
            (withIDs ? "7 101 102 104 103 105 106 108 107\n" : "1 2 4 3 5 6 8 7\n") +
            "\n*PYXANTGEOMETRY 1\n%NAME \"cube\"\n%STEP 1\n%ELEMENTS\n1\n";
    const std::string file = m_folder.File(withIDs ? "cube.kxf" : "plain.kxf");
    // The stream is a temporary that closes at the end of this statement, so the whole text is on
    // disk before the database is opened.
    std::ofstream(file) << text;
    if (Run("project new") != 256) return nullptr;
    // An explicit ID leaves the data manager's automatic numbering to the other tests.
    KxDatabase* database =
        MqGetDataManager()->AddCreateDatabase(apptest::Kx(file), withIDs ? 501 : 502, 0);
    if (!database || !database->Open(nullptr)) return nullptr;
    std::string out, err;
    const std::string name = withIDs ? "cube.kxf" : "plain.kxf";
    if (Run("case database " + name, &out, &err) != 256) {
      ADD_FAILURE() << out << err;
      return nullptr;
    }
    MqViewCaseManager* cases = App()->GetFrameSetManager();
    KxIntArray caseIDs;
    if (!cases || !cases->GetCaseIDs(&caseIDs)) return nullptr;
    // Cases without frames are skipped because the test reads frame 0 of the case it gets.
    for (int i = 0; i < caseIDs.GetCount(); i++) {
      MqViewCase* viewCase = cases->GetCaseByID(caseIDs[i]);
      if (viewCase && viewCase->GetNumFrames() > 0) return viewCase;
    }
    return nullptr;
  }
  // Giving a case a database moves the working folder to the database's.
  void TearDown() override { QDir::setCurrent(m_before); }

  apptest::ScratchFolder m_folder;
  // Taken when the fixture is constructed, before a test can change the working folder. TearDown
  // goes back to it before m_folder is destroyed.
  QString m_before = QDir::currentPath();
};

TEST_F(ItemPickTest, PicksBecomeUserIDsWhereThePartHasThem)
{
  for (bool withIDs : {true, false}) {
    SCOPED_TRACE(withIDs ? "with IDs" : "without IDs");
    MqViewCase* viewCase = OpenCube(withIDs);
    ASSERT_NE(nullptr, viewCase);
    const KxFrame* frame = viewCase->GetFrame(0);
    ASSERT_EQ(1, frame->GetNumParts());
    // The key is read from the frame rather than written out, so the picks refer to the part
    // actually shown.
    const KxIntQuad key = frame->GetPart(0)->GetPartID();

    auto value = RtValue<MqPropInfoItemSpec>(false);
    MqPropValItemSpec* item = AsItem(value);
    // Item 2 is the third node. With IDs it is stored as user ID 103, otherwise as a position that
    // prints as #3; part index 0 prints as 1.
    EXPECT_TRUE(item->SetFromPick(viewCase, 1, KxPartItem(key, 2, 255)));
    EXPECT_EQ(0, item->GetPartIndex());
    EXPECT_EQ(withIDs ? "node 1:103" : "node 1:#3", Utf8(value->ToText()));
    EXPECT_TRUE(item->SetFromPick(viewCase, 4, KxPartItem(key, 0, 255)));
    EXPECT_EQ(withIDs ? "element 1:7" : "element 1:#1", Utf8(value->ToText()));

    // Failed picks leave the value as it was.
    KxIntQuad otherGeometry = key;
    // The changed key matches no part of the frame, so the pick cannot be given a part index. The
    // pick after it fails because of type 11, a coordinate, which names no item of a part.
    otherGeometry.a += 10;
    EXPECT_FALSE(item->SetFromPick(viewCase, 1, KxPartItem(otherGeometry, 2, 255)));
    EXPECT_FALSE(item->SetFromPick(viewCase, 11, KxPartItem(key, 2, 255)));
    EXPECT_EQ(withIDs ? "element 1:7" : "element 1:#1", Utf8(value->ToText()));

    // A complete part item from a pick comes back unchanged.
    KxPartItem found;
    EXPECT_TRUE(item->GetPartItem(frame, found));
    EXPECT_EQ(KxPartItem(key, 0, 255), found);

    // Typed items are found in the frame.
    const struct {
      // Positions marked with # are found in both models, but user IDs only where the file has
      // them: "element 7" fails without IDs instead of being read as a position.
      const char16_t* command;
      bool ok;
      int index;
    } typed[] = {
        {u"node 104", withIDs, 3},  // any part with that user ID
        {u"node 1:106", withIDs, 5},      {u"node 1:#8", true, 7},
        {u"node 2:#1", false, -1},  // no second part
        {u"node 999", false, -1},         {u"element 7", withIDs, 0},
        {u"elementnode 1:#1.4", true, 0},
    };
    for (const auto& t : typed) {
      SCOPED_TRACE(Utf8(KxString(t.command)));
      auto command = RtValue<MqPropInfoItemSpec>(true);
      ASSERT_TRUE(command->FromText(KxString(t.command), nullptr));
      KxPartItem partItem;
      EXPECT_EQ(t.ok, AsItem(command)->GetPartItem(frame, partItem));
      if (!t.ok) continue;
      EXPECT_EQ(key, partItem.key);
      EXPECT_EQ(t.index, partItem.item);
      // GetPartItem also stores what it found in the value, so a successful lookup changes the
      // command it is called on.
      EXPECT_EQ(AsItem(command)->GetStoredPartItem(), partItem);
    }
    auto coordinate = RtValue<MqPropInfoItemSpec>(true);
    ASSERT_TRUE(coordinate->FromText(KxString(u"coordinate 0 0 0"), nullptr));
    KxPartItem none;
    EXPECT_FALSE(AsItem(coordinate)->GetPartItem(frame, none));
    // The project is closed at the end of each pass because OpenCube starts a new one for the next
    // model.
    EXPECT_EQ(256, Run("project close"));
  }
}

}  // namespace
