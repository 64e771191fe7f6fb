// Property descriptions and the simple value kinds: command text in and out, the
// workspace text, assignment from command values and the error texts.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "AppTestSupport.h"
#include "KxObject.h"
#include "MqCommandItem.h"
#include "MqPropInfo.h"
#include "MqPropVal.h"

namespace {

using apptest::Utf8;

// This bit shares the flags word with the error bits, but it comes with a true result. A caller
// must look at the return value before treating a non-zero word as a failure.
const int kUnchanged = MqPropVal::kUnchanged;

// The descriptions the tables name.
KxRefPtr<MqPropInfo> MakeInfo(const std::string& name)
{
  // A name that matches no branch leaves this null, and MakeValue then returns null too, so a new
  // table name needs a branch here.
  MqPropInfo* info = nullptr;
  if (name == "int") {
    info = new MqPropInfoInt;
  } else if (name == "int1..10") {
    auto* i = new MqPropInfoInt;
    i->m_iMin = 1;
    i->m_iMax = 10;
    info = i;
  } else if (name == "int>0") {
    auto* i = new MqPropInfoInt;
    i->m_bPositive = true;
    info = i;
  } else if (name == "float" || name == "float auto" || name == "float>0 auto" ||
             name == "float<=5") {
    auto* f = new MqPropInfoFloat;
    // The options are read from the name: "float>0 auto" sets both flags, plain "float" neither.
    f->m_bAutoAllowed = name.find("auto") != std::string::npos;
    f->m_bPositive = name.find(">0") != std::string::npos;
    if (name == "float<=5") f->m_fMax = 5.0f;
    info = f;
  } else if (name == "string") {
    info = new MqPropInfoString;
  } else if (name == "html") {
    info = new MqPropInfoHtml;
  } else if (name == "vector") {
    info = new MqPropInfoVector;
  } else if (name == "bool") {
    info = new MqPropInfoBool;
  } else if (name == "enum rel") {
    auto* e = new MqPropInfoEnum;
    // A new value starts on the first item, so "relative" is what the tables expect after a
    // refused text. The last argument is the number that SetInt and GetInt use, not a position.
    e->AddItem(KxString(u"Relative"), KxString(u"relative"), 10);
    e->AddItem(KxString(u"Absolute"), KxString(u"absolute"), 20);
    info = e;
  } else if (name == "enum line") {
    auto* e = new MqPropInfoEnum;
    // One keyword is the beginning of the other: "lin" fits both and is ambiguous, while "line"
    // also fits both as a prefix but is taken as an exact match.
    e->AddItem(KxString(u"Line"), KxString(u"line"), 1);
    e->AddItem(KxString(u"Lines"), KxString(u"lines"), 2);
    info = e;
  } else if (name == "color") {
    info = new MqPropInfoColor;
  } else if (name == "range") {
    info = new MqPropInfoFloatRange;
  } else if (name == "plane") {
    info = new MqPropInfoPlane;
  } else if (name == "void") {
    info = new MqPropInfoVoid;
  }
  if (info) info->m_iID = 42;
  return KxRefPtr<MqPropInfo>(info);
}

// The local reference to the description ends with the function, so the value has to hold one of
// its own; ValuesStartFromTheDescription counts it.
std::unique_ptr<MqPropVal> MakeValue(const std::string& name, bool forCommand = false)
{
  KxRefPtr<MqPropInfo> info = MakeInfo(name);
  return std::unique_ptr<MqPropVal>(info ? info->CreateValue(forCommand) : nullptr);
}

// One row is one freshly created value, so rows do not depend on each other. For a refused input
// the text column holds the starting content, which may lie outside the limits: "int1..10" refuses
// 11 and still reads "0".
struct ParseCase {
  const char* info;
  const char16_t* input;
  bool ok;
  int flags;         // the error bit, or the unchanged bit, expected
  const char* text;  // command text afterwards (unchanged after a failure)
};

// Each value starts as created; after a failure it must still be.
const ParseCase kParseCases[] = {
    {"int", u"12", true, 0, "12"},
    {"int", u"12abc", true, 0, "12"},
    {"int", u"0", true, kUnchanged, "0"},
    {"int", u"2147483647", false, 4, "0"},
    {"int", u"99999999999", false, 4, "0"},
    {"int", u"-99999999999", false, 4, "0"},
    {"int", u"abc", false, 4, "0"},
    {"int", u" ", false, 1, "0"},
    {"int1..10", u"10", true, 0, "10"},
    {"int1..10", u"11", false, 8, "0"},
    {"int1..10", u"-3", false, 8, "0"},
    {"int>0", u"0", false, 8, "0"},
    {"float", u"1.5", true, 0, "1.5"},
    {"float", u"0", true, kUnchanged, "0"},
    {"float", u"1.5x", false, 4, "0"},
    {"float", u"AUTO", false, 4, "0"},
    {"float", u"1e39", false, 4, "0"},
    {"float", u"-1e39", false, 4, "0"},
    {"float", u"nan", false, 4, "0"},
    {"float", u"", false, 1, "0"},
    {"float auto", u"AUTO", true, 0, "auto"},
    // Leaving auto mode is a change although the number stays 0.
    {"float auto", u"0", true, 0, "0"},
    {"float>0 auto", u"-1", false, 8, "auto"},
    {"float<=5", u"5.5", false, 8, "0"},
    {"string", u"  a B ", true, 0, "  a B "},
    {"string", u"", true, 0, ""},
    {"html", u"<b>x</b>", true, 0, "<b>x</b>"},
    {"vector", u"1 2.5 -3", true, 0, "1 2.5 -3"},
    {"vector", u"0 0 0", true, kUnchanged, "0 0 0"},
    {"vector", u"1 2", false, 2, "0 0 0"},
    {"vector", u"1 2 1e39", false, 4, "0 0 0"},
    {"vector", u"\t", false, 1, "0 0 0"},
    {"bool", u"  Yes ", true, 0, "on"},
    {"bool", u"OFF", true, kUnchanged, "off"},
    {"bool", u"", false, 4, "off"},
    {"bool", u"maybe", false, 4, "off"},
    {"enum rel", u"REL", true, kUnchanged, "relative"},
    {"enum rel", u"abs", true, 0, "absolute"},
    {"enum rel", u"xyz", false, 4, "relative"},
    {"enum rel", u"", false, 1, "relative"},
    {"enum line", u"line", true, kUnchanged, "line"},
    {"enum line", u"lin", false, 16, "line"},
    {"enum line", u"LINES", true, 0, "lines"},
    {"color", u"1 2 3", true, 0, "1 2 3"},
    {"color", u"0 0 0", true, kUnchanged, "0 0 0"},
    {"color", u"255 0", false, 2, "0 0 0"},
    {"color", u"256 0 0", false, 4, "0 0 0"},
    {"color", u"0 -1 0", false, 4, "0 0 0"},
    {"color", u"", false, 1, "0 0 0"},
    {"range", u"1 5", true, 0, "1 5"},
    {"range", u"0 0", true, kUnchanged, "0 0"},
    {"range", u"5 1", false, 4, "0 0"},
    {"range", u"1", false, 2, "0 0"},
    {"range", u"1 1e39", false, 4, "0 0"},
    {"range", u"", false, 1, "0 0"},
    // The plane parse never reports "unchanged".
    {"plane", u"0 0 0 0", true, 0, "0 0 0 0"},
    {"plane", u"1 0 0 -2", true, 0, "1 0 0 -2"},
    {"plane", u"1 0 0", false, 2, "0 0 0 0"},
    {"plane", u"", false, 1, "0 0 0 0"},
    {"void", u"anything", true, 0, ""},
};

// The bits follow the texts in ErrorTextOfTheFirstBitInTheFixedOrder: 1 missing, 2 incomplete, 4
// illegal, 8 out of range, 16 ambiguous. For a vector, blank text gives 1, "1 2" gives 2 and "1 2
// 1e39" gives 4. The integer parse accepts leading digits, so "12abc" becomes 12, whereas the
// float parse refuses "1.5x".
TEST(MqPropVal, CommandTextParsesIntoContentOrOneErrorBit)
{
  for (const ParseCase& c : kParseCases) {
    SCOPED_TRACE(std::string(c.info) + " <" + Utf8(KxString(c.input)) + ">");
    auto value = MakeValue(c.info);
    ASSERT_NE(nullptr, value);
    int flags = 0;
    EXPECT_EQ(c.ok, value->FromText(KxString(c.input), &flags));
    EXPECT_EQ(c.flags, flags);
    EXPECT_EQ(c.text, Utf8(value->ToText()));
  }
}

struct SaveCase {
  const char* info;
  const char16_t* command;  // set first through the command text
  const char* saved;        // the workspace text
};

// A float saves four fields: the number, the low and high end of its range, and 1 or 0 for auto.
// So 2.25 with no range set becomes "2.250000 0.000000 0.000000 0", with six decimals, while
// vectors and ranges keep the short form.
const SaveCase kSaveCases[] = {
    {"int", u"-7", "-7"},
    {"float", u"2.25", "2.250000 0.000000 0.000000 0"},
    {"float auto", u"auto", "0.000000 0.000000 0.000000 1"},
    {"string", u" say \"hi\" ", " say \"hi\" "},
    {"html", u"<p>a</p>", "<p>a</p>"},
    {"vector", u"1 -2 0.5", "1 -2 0.5"},
    {"bool", u"yes", "on"},
    {"enum rel", u"absolute", "absolute"},
    {"color", u"10 200 255", "10 200 255"},
    {"range", u"-1.5 3", "-1.5 3"},
    {"plane", u"0 0 2 -4", "0 0 2 -4"},
    {"void", u"", ""},
};

TEST(MqPropVal, WorkspaceTextReadsBackToAnEqualValue)
{
  for (const SaveCase& c : kSaveCases) {
    SCOPED_TRACE(c.info);
    auto value = MakeValue(c.info);
    ASSERT_TRUE(value->FromText(KxString(c.command), nullptr));
    const KxString saved = value->ToSaveText();
    EXPECT_EQ(c.saved, Utf8(saved));
    auto copy = MakeValue(c.info);
    EXPECT_TRUE(copy->FromSaveText(saved));
    EXPECT_EQ(c.saved, Utf8(copy->ToSaveText()));
    // Two void values compare as unequal, which SettersAndGettersOfTheKinds checks, so that kind
    // is left out here.
    if (value->GetKind() != MqPropInfo::kVoid) EXPECT_TRUE(copy->IsEqual(*value));
  }
}

// All rows read into the same value, so each starts from what the row before left and their order
// matters.
TEST(MqPropVal, FloatWorkspaceTextKeepsWhatIsMissingOrNoNumber)
{
  auto value = MakeValue("float auto");
  auto* f = static_cast<MqPropValFloat*>(value.get());
  f->SetRange(1.0f, 9.0f);
  const struct {
    const char16_t* text;
    const char* saved;
  } cases[] = {
      {u"2.5", "2.500000 1.000000 9.000000 1"},
      {u"3 x inf 0", "3.000000 1.000000 9.000000 0"},
      {u"nan -1 2 yes", "0.000000 -1.000000 2.000000 1"},
      {u"", "0.000000 -1.000000 2.000000 1"},
  };
  for (const auto& c : cases) {
    // "2.5" replaces the number and keeps 1, 9 and auto. In "3 x inf 0" the range fields are no
    // usable numbers and stay 1 and 9, while the last field ends auto mode. After "nan -1 2 yes"
    // the number is 0, not the earlier 3, and "yes" turns auto on. The empty text changes nothing,
    // and every row still returns true.
    EXPECT_TRUE(value->FromSaveText(KxString(c.text)));
    EXPECT_EQ(c.saved, Utf8(value->ToSaveText())) << Utf8(KxString(c.text));
  }
}

// Assign takes a command's value into an object's value under the object's own limits. Equality is
// judged per kind: the same int or float reports the unchanged bit, the same colour or string
// reports 0.
TEST(MqPropVal, AssignTakesCommandValues)
{
  struct Case {
    const char* info;
    const char16_t* initial;  // the object's value, through the command text
    const char16_t* command;
    bool ok;
    int flags;
    const char* text;
  } const cases[] = {
      // "auto" takes the command value's number 0 and the auto flag.
      {"float auto", u"3", u"auto", true, 0, "auto"},
      // Where 0 is refused the number stays; auto mode is still taken.
      {"float>0 auto", u"3", u"auto", true, 0, "auto"},
      {"float>0 auto", u"auto", u"auto", true, kUnchanged, "auto"},
      {"float auto", u"3", u"3", true, kUnchanged, "3"},
      {"float auto", u"auto", u"0", true, 0, "0"},
      {"int1..10", u"5", u"5", true, kUnchanged, "5"},
      {"int1..10", u"5", u"7", true, 0, "7"},
      {"enum rel", u"relative", u"abs", true, 0, "absolute"},
      {"color", u"1 1 1", u"1 1 1", true, 0, "1 1 1"},
      {"plane", u"1 0 0 -2", u"2 0 0 -4", true, kUnchanged, "2 0 0 -4"},
      {"string", u"a", u"a", true, 0, "a"},
      {"void", u"", u"", true, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.info) + " <" + Utf8(KxString(c.command)) + ">");
    auto value = MakeValue(c.info);
    auto command = MakeValue(c.info, true);
    ASSERT_TRUE(value->FromText(KxString(c.initial), nullptr));
    ASSERT_TRUE(command->FromText(KxString(c.command), nullptr));
    int flags = 0;
    EXPECT_EQ(c.ok, value->Assign(*command, &flags));
    // For the plane, 2 0 0 -4 is 1 0 0 -2 times two, the same plane, so the unchanged bit is set;
    // the stored numbers are replaced all the same, as the text column shows.
    EXPECT_EQ(c.flags, flags);
    EXPECT_EQ(c.text, Utf8(value->ToText()));
  }
}

TEST(MqPropVal, RefusedAssignmentLeavesTheValue)
{
  // The command value was made before the limit was known to the object: a number the
  // object's limits refuse.
  auto value = MakeValue("float<=5");
  ASSERT_TRUE(value->FromText(KxString(u"2"), nullptr));
  auto command = MakeValue("float", true);
  ASSERT_TRUE(command->FromText(KxString(u"8"), nullptr));
  int flags = 0;
  // 8 is over the object's maximum of 5, so the out-of-range bit is set and 2 stays, although the
  // command's own description accepted the number.
  EXPECT_FALSE(value->Assign(*command, &flags));
  EXPECT_EQ(8, flags);
  EXPECT_EQ("2", Utf8(value->ToText()));

  auto enumValue = MakeValue("enum rel");
  flags = 0;
  // A float command value does not fit an enum at all, and that mismatch has its own bit, 256.
  EXPECT_FALSE(enumValue->Assign(*command, &flags));
  EXPECT_EQ(256, flags);
  EXPECT_EQ("relative", Utf8(enumValue->ToText()));
}

TEST(MqPropVal, SettersAndGettersOfTheKinds)
{
  auto e = MakeValue("enum rel");
  int flags = 0;
  EXPECT_TRUE(e->SetInt(20, &flags));
  EXPECT_EQ(20, e->GetInt());
  EXPECT_FALSE(e->SetInt(30, &flags));
  EXPECT_EQ(4, flags);
  EXPECT_EQ(20, e->GetInt());

  auto b = MakeValue("bool");
  flags = 0;
  // A non-zero integer is taken as true: -5 reads back as 1, and setting true afterwards reports
  // the unchanged bit.
  EXPECT_TRUE(b->SetInt(-5, &flags));
  EXPECT_EQ(1, b->GetInt());
  EXPECT_TRUE(b->SetBool(true, &flags));
  EXPECT_EQ(kUnchanged, flags);

  auto f = MakeValue("float");
  // 3e30 does not fit an int, and the conversion stops at the largest one instead of overflowing.
  EXPECT_TRUE(f->SetFloat(3e30f, nullptr));
  EXPECT_EQ(2147483647, f->GetInt());
  // The fraction is cut off towards zero: -2.9 gives -2, not -3.
  EXPECT_TRUE(f->SetFloat(-2.9f, nullptr));
  EXPECT_EQ(-2, f->GetInt());

  // The colour and range setters never report "unchanged".
  auto c = MakeValue("color");
  flags = 0;
  EXPECT_TRUE(c->SetColor(KxColor3ub(0, 0, 0), &flags));
  EXPECT_EQ(0, flags);

  auto p = MakeValue("plane");
  auto* plane = static_cast<MqPropValPlane*>(p.get());
  flags = 0;
  EXPECT_TRUE(plane->SetPlane(1, 0, 0, -2, &flags));
  EXPECT_EQ(0, flags);
  EXPECT_TRUE(plane->SetPlane(2, 0, 0, -4, &flags));
  EXPECT_EQ(kUnchanged, flags);
  float abcd[4];
  plane->GetPlane(&abcd[0], &abcd[1], &abcd[2], &abcd[3]);
  EXPECT_EQ(2.0f, abcd[0]);
  EXPECT_EQ(-4.0f, abcd[3]);

  // Accessors a kind does not have answer with the base behaviour.
  EXPECT_FALSE(c->SetString(KxString(u"x"), nullptr));
  EXPECT_EQ(KxIntCoord2D(-1, -1), c->GetResultID());
  EXPECT_FALSE(MakeValue("void")->IsEqual(*MakeValue("void")));
}

// The order is not that of the bit values: 4 wins over 256, but 256 wins over 32. A bit without a
// text is skipped, so 2 together with 0x10000000 still gives the text for 2.
TEST(MqPropVal, ErrorTextOfTheFirstBitInTheFixedOrder)
{
  const struct {
    int flags;
    bool known;
    const char* text;
  } cases[] = {
      {0x10000000, false, "Unknown error"},
      {0, false, "Unknown error"},
      {4 | 256, true, "Illegal parameter value"},
      {32 | 256, true, "General error"},
      {1 | 2, true, "Missing parameter value"},
      {2 | 0x10000000, true, "Incomplete parameter value"},
      {8 | 16, true, "Parameter value is out of range"},
      {16, true, "Ambiguous parameter value"},
      {32, true,
       "The result cannot be selected as it is not defined for the current result section"},
  };
  for (const auto& c : cases) {
    KxString text;
    EXPECT_EQ(c.known, MqPropVal::GetErrorText(c.flags, text)) << c.flags;
    EXPECT_EQ(c.text, Utf8(text)) << c.flags;
  }
}

TEST(MqPropInfo, ValuesStartFromTheDescription)
{
  auto* f = new MqPropInfoFloat;
  // This reference keeps the description alive after the value is gone, so that the count can
  // still be read: 2 while the value exists, 1 after it.
  KxRefPtr<MqPropInfo> hold(f);
  f->m_iID = 7;
  f->m_fMin = 0.0f;
  f->m_fMax = 100.0f;
  f->m_fSliderMin = 1.0f;
  f->m_bAutoAllowed = true;
  std::unique_ptr<MqPropVal> value(f->NewValue());
  auto* fv = static_cast<MqPropValFloat*>(value.get());
  EXPECT_EQ(7, value->GetID());
  EXPECT_EQ(f, value->GetPropInfo());
  EXPECT_EQ(2, KxRefCountClass::GetRefCount(f));
  EXPECT_FALSE(value->IsForCommand());
  // The low end is the slider minimum 1, not m_fMin, which is 0. No slider maximum is set here,
  // and the high end is m_fMax, 100.
  EXPECT_EQ(1.0f, fv->GetRangeLow());
  EXPECT_EQ(100.0f, fv->GetRangeHigh());
  EXPECT_TRUE(fv->IsAuto());
  EXPECT_EQ("auto", Utf8(value->ToText()));
  EXPECT_TRUE(value->FromText(KxString(u"4"), nullptr));
  EXPECT_EQ("4", Utf8(value->ToText()));
  value.reset();
  EXPECT_EQ(1, KxRefCountClass::GetRefCount(f));

  auto* i = new MqPropInfoInt;
  KxRefPtr<MqPropInfo> holdInt(i);
  i->m_iSpinMin = -3;
  i->m_iSpinMax = 30;
  i->m_iSpinStep = 2;
  std::unique_ptr<MqPropVal> iv(i->NewCommandValue());
  EXPECT_TRUE(iv->IsForCommand());
  auto* spin = static_cast<MqPropValInt*>(iv.get());
  EXPECT_EQ(-3, spin->GetSpinMin());
  EXPECT_EQ(30, spin->GetSpinMax());
  EXPECT_EQ(2, spin->GetSpinStep());

  // An action carries no command text: its value is never one for commands.
  KxRefPtr<MqPropInfo> action(new MqPropInfoVoid);
  std::unique_ptr<MqPropVal> av(action->NewCommandValue());
  EXPECT_FALSE(av->IsForCommand());
}

TEST(MqPropInfo, CommandItemsOfTheKinds)
{
  const struct {
    const char* info;
    bool readOnly;
    bool made;
    const char* parameters;
    int minParameters;
  } cases[] = {
      {"bool", false, true, "{on | off}", 1},
      {"enum rel", false, true, "{relative | absolute}", 1},
      {"float", false, true, "", 0},
      {"bool", true, false, "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.info);
    KxRefPtr<MqPropInfo> info = MakeInfo(c.info);
    info->m_sKeyword = u"drawstyle";
    info->m_sHelpText = u"How the part is drawn";
    info->m_bReadOnly = c.readOnly;
    std::unique_ptr<MqCommandItem> item(info->CreateCommandItem(KxString(u"part")));
    ASSERT_EQ(c.made, item != nullptr);
    // A read-only property gets no command item, so the last row expects null and skips the checks
    // that dereference it.
    if (!item) continue;
    EXPECT_EQ(42, item->GetID());
    EXPECT_EQ("part drawstyle", Utf8(item->GetToken()));
    EXPECT_EQ(c.parameters, Utf8(item->GetParameterText()));
    EXPECT_EQ("How the part is drawn", Utf8(item->GetDescription()));
    EXPECT_EQ(c.minParameters, int(item->GetMinParameters()));
  }

  MqPropInfoIDPtrArray list;
  ASSERT_TRUE(list.AddSeparator(3, 6));
  MqPropInfo* separator = list.GetAt(0);
  EXPECT_EQ(MqPropInfo::kSeparator, separator->GetKind());
  EXPECT_EQ(1, separator->m_iEditorType);
  EXPECT_EQ(2147483647, separator->GetID());
  EXPECT_EQ(3, separator->m_iGroupID);
  EXPECT_EQ(6, separator->m_iSubTypeMask);
  EXPECT_EQ(1, KxRefCountClass::GetRefCount(separator));
  EXPECT_EQ(nullptr, separator->CreateCommandItem(KxString(u"part")));
  // A separator is a layout entry: it yields neither a command item nor a value, so code walking
  // the list must expect null.
  EXPECT_EQ(nullptr, separator->NewValue());
}

TEST(MqPropInfo, EnumAbbreviationsCountTheirMatches)
{
  KxRefPtr<MqPropInfo> info = MakeInfo("enum line");
  auto* e = static_cast<MqPropInfoEnum*>(info.get());
  EXPECT_EQ(2, e->GetNumItems());
  int count = -1;
  // Case is ignored and both keywords begin with "LI", so the result is -1 with a count of 2. No
  // match also gives -1, with a count of 0; the count tells the two apart.
  EXPECT_EQ(-1, e->FindItemByAbbreviation(KxString(u"LI"), &count));
  EXPECT_EQ(2, count);
  // The result is the item's position, 1, not its number, 2.
  EXPECT_EQ(1, e->FindItemByAbbreviation(KxString(u"lines"), &count));
  EXPECT_EQ(1, count);
  EXPECT_EQ(-1, e->FindItemByAbbreviation(KxString(u"x"), &count));
  EXPECT_EQ(0, count);
}

}  // namespace
