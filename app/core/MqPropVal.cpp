/*
 * Holds the typed values of properties and converts them to and from command text, saved text and
 * plain C++ types. The base class answers every getter with a neutral value and refuses every
 * setter, so a kind overrides what it supports. Text is parsed first and then checked against the
 * description's limits where the kind has them; a refused text leaves the old value in place. Most
 * setters compare before they store, so that callers learn through the flags whether anything
 * changed. Assign copies from another value, by conversion through the getters or, for enums and
 * planes, between equal kinds.
 */
#include "MqPropVal.h"

#include <climits>
#include <cmath>

#include "KxMath.h"
#include "KxStringConvert.h"
#include "MqPropInfo.h"

MqPropVal::MqPropVal(int kind, int id, MqPropInfo* info, bool forCommand)
    : m_iKind(kind), m_iID(id), m_pPropInfo(info), m_bForCommand(forCommand)
{
  // The reference taken here is given back in the destructor, so the description outlives the
  // value. The derived classes rely on this when they read limits or items through m_pPropInfo.
  KxRefCountClass::AddRef(m_pPropInfo);
}

MqPropVal::~MqPropVal()
{
  KxRefCountClass::Release(m_pPropInfo);
}

KxString MqPropVal::ToSaveText() const
{
  // Enough for kinds whose command text holds their whole state; a kind with more state, such as
  // the float, overrides it.
  return ToText();
}

KxString MqPropVal::GetString() const
{
  return KxString(u"");
}

bool MqPropVal::GetBool() const
{
  return false;
}

int MqPropVal::GetInt() const
{
  // Neutral results like this one also reach Assign: an int assigned from a kind without its own
  // GetInt receives 0, if its limits allow that.
  return 0;
}

float MqPropVal::GetFloat() const
{
  return 0.0f;
}

KxVector MqPropVal::GetVector() const
{
  return KxVector();
}

KxColor3ub MqPropVal::GetColor() const
{
  return KxColor3ub();
}

KxFloatRange MqPropVal::GetFloatRange() const
{
  return KxFloatRange(0.0f, 0.0f);
}

KxIntCoord2D MqPropVal::GetResultIDInSection(int) const
{
  return KxIntCoord2D();
}

KxIntCoord2D MqPropVal::GetResultID() const
{
  return KxIntCoord2D();
}

bool MqPropVal::FromSaveText(const KxString& text)
{
  // The null flags drop the reason of a failure; the caller learns just success or failure.
  return FromText(text, nullptr);
}

bool MqPropVal::SetString(const KxString&, int*)
{
  // The refusing setters add no flag, so a caller has to look at the result and not at the flags
  // alone.
  return false;
}

bool MqPropVal::SetBool(bool, int*)
{
  return false;
}

bool MqPropVal::SetInt(int, int*)
{
  return false;
}

bool MqPropVal::SetFloat(float, int*)
{
  return false;
}

bool MqPropVal::SetVector(const KxVector&, int*)
{
  return false;
}

bool MqPropVal::SetColor(const KxColor3ub&, int*)
{
  return false;
}

bool MqPropVal::SetFloatRange(const KxFloatRange&, int*)
{
  return false;
}

bool MqPropVal::SetResultID(const KxIntCoord2D&, int)
{
  return false;
}

bool MqPropVal::GetErrorText(int flags, KxString& text)
{
  static const struct {
    int bit;
    const char16_t* text;
  } kTexts[] = {
      {kMissing, u"Missing parameter value"},
      {kIncomplete, u"Incomplete parameter value"},
      {kIllegal, u"Illegal parameter value"},
      {kOutOfRange, u"Parameter value is out of range"},
      {kAmbiguous, u"Ambiguous parameter value"},
      {kGeneralError, u"General error"},
      {kNotInSection,
       u"The result cannot be selected as it is not defined for the current result section"},
  };
  // Table order is priority: with kIncomplete and kOutOfRange both set, the text is the one for
  // kIncomplete. Flags without a row, such as kUnchanged alone, end in "Unknown error" and false,
  // with the text written all the same.
  for (const auto& row : kTexts) {
    if (flags & row.bit) {
      text = row.text;
      return true;
    }
  }
  text = u"Unknown error";
  return false;
}

namespace {

bool mqpv_Finite(float v)
{
  return std::isfinite(v);
}

// Every one of the count numbers finite.
bool mqpv_AllFinite(const float* values, int count)
{
  for (int i = 0; i < count; i++)
    if (!mqpv_Finite(values[i])) return false;
  return true;
}

// Reads exactly `count` numbers of a command text: 1 blank, 2 fewer, 4 one that is not
// finite.
bool mqpv_ReadFloats(const KxString& text, float* values, int count, int* flags)
{
  if (text.IsBlank()) {
    if (flags) *flags |= MqPropVal::kMissing;
    return false;
  }
  int bit = 0;
  // The count is tested first because after a short read the rest of the array is not filled and
  // must not be examined.
  if (KxStringScanFloats(text, values, count) < count)
    bit = MqPropVal::kIncomplete;
  else if (!mqpv_AllFinite(values, count))
    bit = MqPropVal::kIllegal;
  // Bits are added to what the caller already has in flags, so earlier bits survive.
  if (bit && flags) *flags |= bit;
  return bit == 0;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Int

MqPropValInt::MqPropValInt(int id, MqPropInfoInt* info, bool forCommand)
    : MqPropVal(MqPropInfo::kInt, id, info, forCommand)
{}

MqPropValInt::~MqPropValInt() = default;

void MqPropValInt::SetSpinRange(int min, int max, int step)
{
  // These numbers do not restrict the value: SetInt checks the description's m_iMin and m_iMax.
  m_iSpinMin = min;
  m_iSpinMax = max;
  m_iSpinStep = step;
}

bool MqPropValInt::IsEqual(const MqPropVal& other) const
{
  return other.GetKind() == m_iKind && other.GetInt() == m_iValue;
}

KxString MqPropValInt::ToText() const
{
  return KxString(m_iValue);
}

bool MqPropValInt::FromText(const KxString& text, int* flags)
{
  if (text.IsBlank()) return Fail(flags, kMissing);
  // 2147483647 stands for "no number", so that very number is refused as well; so is
  // one that does not fit an int at all.
  const long long v = text.ToInt64(INT_MAX);
  // Text that is not a number arrives here as the INT_MAX fallback. So "abc" and "3000000000" are
  // both kIllegal, while a readable number beyond the description's limits gets kOutOfRange from
  // SetInt.
  if (v >= INT_MAX || v < INT_MIN) return Fail(flags, kIllegal);
  return SetInt(int(v), flags);
}

bool MqPropValInt::SetInt(int value, int* flags)
{
  const auto* info = static_cast<const MqPropInfoInt*>(m_pPropInfo);
  if (info) {
    const int noLimit = MqPropInfo::kNoIntLimit;
    // Both bounds are inclusive: with limits 1 and 10, 10 is stored and 11 is refused with the old
    // value kept. Without a description there are no limits.
    if ((info->m_bPositive && value <= 0) || (info->m_iMin != noLimit && value < info->m_iMin) ||
        (info->m_iMax != noLimit && value > info->m_iMax))
      return Fail(flags, kOutOfRange);
  }
  const bool same = value == m_iValue;
  m_iValue = value;
  return Stored(flags, same);
}

bool MqPropValInt::Assign(const MqPropVal& other, int* flags)
{
  // The source may be of another kind: an enum delivers the value of its item, a float its number
  // cut to an int. The limits of this value still apply.
  return SetInt(other.GetInt(), flags);
}

// ---------------------------------------------------------------------------------------
// Float

MqPropValFloat::MqPropValFloat(int id, MqPropInfoFloat* info, bool forCommand)
    : MqPropVal(MqPropInfo::kFloat, id, info, forCommand)
{}

MqPropValFloat::~MqPropValFloat() = default;

bool MqPropValFloat::IsEqual(const MqPropVal& other) const
{
  if (other.GetKind() != m_iKind) return false;
  const auto& o = static_cast<const MqPropValFloat&>(other);
  // The range bounds are left out of the comparison, although they are saved with the value.
  return o.m_fValue == m_fValue && o.m_bAuto == m_bAuto;
}

KxString MqPropValFloat::ToText() const
{
  return m_bAuto ? KxString(u"auto") : KxString(m_fValue);
}

KxString MqPropValFloat::ToSaveText() const
{
  // Unlike ToText, this keeps the number while auto mode is on: 0.5 with range 0 to 1 in auto mode
  // gives "0.500000 0.000000 1.000000 1". FromSaveText reads the four words in this order.
  return KxString::Formatted(u"%f %f %f %d", double(m_fValue), double(m_fRangeLow),
                             double(m_fRangeHigh), m_bAuto ? 1 : 0);
}

int MqPropValFloat::GetInt() const
{
  // Converting a float outside the int range is undefined in C++, so both ends are clamped first:
  // 3e9 gives INT_MAX and -3e9 gives INT_MIN. The negated test also catches NaN, which fails every
  // comparison and becomes 0.
  if (!(m_fValue > float(INT_MIN))) return m_fValue != m_fValue ? 0 : INT_MIN;
  // The bound is written as 2147483648 because a float cannot hold INT_MAX exactly; it would round
  // up to this number.
  if (m_fValue >= 2147483648.0f) return INT_MAX;
  return int(m_fValue);
}

bool MqPropValFloat::FromText(const KxString& text, int* flags)
{
  if (text.IsBlank()) return Fail(flags, kMissing);
  // The fallback lies above the IsLimitSet threshold, so text that is no number fails the next
  // test and goes on to the "auto" check. Numbers above 2.99e38 take the same way and end as
  // kIllegal.
  const float v = text.ToFloat(MqPropInfo::kNoFloatLimit);
  if (mqpv_Finite(v) && MqPropInfoFloat::IsLimitSet(v)) {
    // Flags are collected locally so that kUnchanged can still be withdrawn before the caller sees
    // it.
    int own = 0;
    if (!SetFloat(v, &own)) return Fail(flags, own);
    // Leaving auto mode is a change even when the number stays.
    if (m_bAuto) own &= ~kUnchanged;
    m_bAuto = false;
    AddFlags(flags, own);
    return true;
  }
  const auto* info = static_cast<const MqPropInfoFloat*>(m_pPropInfo);
  if (info && info->m_bAutoAllowed && text.Trimmed().CompareNoCase(KxString(u"auto")) == 0) {
    // m_fValue stays as it is, so the number is still there when auto mode ends.
    m_bAuto = true;
    return true;
  }
  return Fail(flags, kIllegal);
}

bool MqPropValFloat::FromSaveText(const KxString& text)
{
  KxString words(text);
  // A word that is no finite number falls back by position: the value to 0, the range bounds to
  // the current ones. A text of just "2.5" therefore sets the value and keeps range and auto mode.
  const float fallbacks[3] = {0.0f, m_fRangeLow, m_fRangeHigh};
  float numbers[3];
  for (int i = 0; i < 3; i++) {
    const KxString word = i == 0 ? words.GetFirstWord() : words.GetNextWord();
    const float v = word.ToFloat(fallbacks[i]);
    numbers[i] = mqpv_Finite(v) ? v : fallbacks[i];
  }
  // Must follow the loop, since each GetNextWord call moves on by one word and the auto flag is
  // the fourth.
  const unsigned char flag = words.GetNextWord().ToBool(m_bAuto ? 1 : 0);
  // Stored directly and not through SetFloat, so the limits of the description are not applied to
  // saved values and loading does not fail.
  m_fValue = numbers[0];
  m_fRangeLow = numbers[1];
  m_fRangeHigh = numbers[2];
  if (flag != 255) m_bAuto = flag != 0;
  return true;
}

bool MqPropValFloat::SetFloat(float value, int* flags)
{
  const auto* info = static_cast<const MqPropInfoFloat*>(m_pPropInfo);
  if (info) {
    // Written as a negated comparison so that NaN is refused along with 0 and negative numbers.
    if ((info->m_bPositive && !(value > 0.0f)) ||
        (MqPropInfoFloat::IsLimitSet(info->m_fMin) && value < info->m_fMin) ||
        (MqPropInfoFloat::IsLimitSet(info->m_fMax) && value > info->m_fMax))
      return Fail(flags, kOutOfRange);
  }
  const bool same = value == m_fValue;
  // Auto mode is left alone here; FromText and Assign switch it themselves after the number has
  // been accepted.
  m_fValue = value;
  return Stored(flags, same);
}

bool MqPropValFloat::Assign(const MqPropVal& other, int* flags)
{
  const bool otherAuto =
      other.GetKind() == m_iKind && static_cast<const MqPropValFloat&>(other).m_bAuto;
  int own = 0;
  if (!SetFloat(other.GetFloat(), &own)) {
    // "auto" carries the number its command value was made with; where the limits
    // refuse that number the value keeps its own and only enters auto mode.
    if (!otherAuto) return Fail(flags, own);
    own = kUnchanged;
  }
  // Example: a positive-only value of 3 gets an "auto" value carrying 0. SetFloat refuses the 0,
  // the 3 stays, auto mode goes on and kUnchanged is cleared, because the mode did change.
  if (otherAuto != m_bAuto) {
    m_bAuto = otherAuto;
    own &= ~kUnchanged;
  }
  AddFlags(flags, own);
  return true;
}

// ---------------------------------------------------------------------------------------
// String and Html

MqPropValString::MqPropValString(int id, MqPropInfo* info, bool forCommand)
    : MqPropValString(MqPropInfo::kString, id, info, forCommand)
{}

// Takes the kind as a parameter so that the Html value can share the whole string behaviour under
// its own kind number.
MqPropValString::MqPropValString(int kind, int id, MqPropInfo* info, bool forCommand)
    : MqPropVal(kind, id, info, forCommand), m_sText(u"")
{}

MqPropValString::~MqPropValString() = default;

bool MqPropValString::IsEqual(const MqPropVal& other) const
{
  // The kind counts as well, so a String and an Html value with the same text are not equal.
  return other.GetKind() == m_iKind && other.GetString() == m_sText;
}

bool MqPropValString::FromText(const KxString& text, int* flags)
{
  return SetString(text, flags);
}

bool MqPropValString::SetString(const KxString& text, int*)
{
  // A null string is turned into an empty one. No flag is set here, so storing the same text again
  // is not reported as unchanged.
  m_sText = text.IsNull() ? KxString(u"") : text;
  return true;
}

bool MqPropValString::Assign(const MqPropVal& other, int* flags)
{
  return SetString(other.GetString(), flags);
}

MqPropValHtml::MqPropValHtml(int id, MqPropInfo* info, bool forCommand)
    : MqPropValString(MqPropInfo::kHtml, id, info, forCommand)
{}

MqPropValHtml::~MqPropValHtml() = default;

// ---------------------------------------------------------------------------------------
// Vector

MqPropValVector::MqPropValVector(int id, MqPropInfo* info, bool forCommand)
    : MqPropVal(MqPropInfo::kVector, id, info, forCommand)
{}

MqPropValVector::~MqPropValVector() = default;

bool MqPropValVector::IsEqual(const MqPropVal& other) const
{
  return other.GetKind() == m_iKind && other.GetVector() == m_vValue;
}

KxString MqPropValVector::ToText() const
{
  // %g writes six significant digits, so 0.1234567 becomes "0.123457"; reading the text back need
  // not give the identical vector.
  return KxString::Formatted(u"%g %g %g", double(m_vValue.x), double(m_vValue.y),
                             double(m_vValue.z));
}

bool MqPropValVector::FromText(const KxString& text, int* flags)
{
  float v[3];
  // The flags are already set by the reader on failure, and v must not be used then.
  if (!mqpv_ReadFloats(text, v, 3, flags)) return false;
  return SetVector(KxVector(v[0], v[1], v[2]), flags);
}

bool MqPropValVector::SetVector(const KxVector& value, int* flags)
{
  const bool same = value == m_vValue;
  m_vValue = value;
  return Stored(flags, same);
}

bool MqPropValVector::Assign(const MqPropVal& other, int* flags)
{
  return SetVector(other.GetVector(), flags);
}

// ---------------------------------------------------------------------------------------
// Bool

MqPropValBool::MqPropValBool(int id, MqPropInfo* info, bool forCommand)
    : MqPropVal(MqPropInfo::kBool, id, info, forCommand)
{}

MqPropValBool::~MqPropValBool() = default;

bool MqPropValBool::IsEqual(const MqPropVal& other) const
{
  return other.GetKind() == m_iKind && other.GetBool() == m_bValue;
}

KxString MqPropValBool::ToText() const
{
  return KxString(m_bValue ? u"on" : u"off");
}

bool MqPropValBool::FromText(const KxString& text, int* flags)
{
  // Whole words are compared, in any letter case: "ON" is accepted, "o" is not. Blank text matches
  // nothing and is reported as kIllegal, not as kMissing as in the number kinds.
  KxString word = text.Trimmed();
  word.MakeLower();
  static const char16_t* const kTrue[] = {u"on", u"true", u"yes", u"1"};
  static const char16_t* const kFalse[] = {u"off", u"false", u"no", u"0"};
  for (int i = 0; i < 4; i++) {
    if (word == kTrue[i]) return SetBool(true, flags);
    if (word == kFalse[i]) return SetBool(false, flags);
  }
  return Fail(flags, kIllegal);
}

bool MqPropValBool::SetBool(bool value, int* flags)
{
  const bool same = value == m_bValue;
  m_bValue = value;
  return Stored(flags, same);
}

bool MqPropValBool::SetInt(int value, int* flags)
{
  // Any number other than 0 means true here, while FromText takes just "1" and "0" as digits.
  return SetBool(value != 0, flags);
}

bool MqPropValBool::Assign(const MqPropVal& other, int* flags)
{
  return SetBool(other.GetBool(), flags);
}

// ---------------------------------------------------------------------------------------
// Enum

MqPropValEnum::MqPropValEnum(int id, MqPropInfoEnum* info, bool forCommand)
    : MqPropVal(MqPropInfo::kEnum, id, info, forCommand)
{}

MqPropValEnum::~MqPropValEnum() = default;

const MqPropInfoEnum* MqPropValEnum::EnumInfo() const
{
  // The cast holds because the constructor accepts no description type but MqPropInfoEnum.
  return static_cast<const MqPropInfoEnum*>(m_pPropInfo);
}

bool MqPropValEnum::IsEqual(const MqPropVal& other) const
{
  if (other.GetKind() != m_iKind) return false;
  const auto& o = static_cast<const MqPropValEnum&>(other);
  const MqPropInfoEnum* a = EnumInfo();
  const MqPropInfoEnum* b = o.EnumInfo();
  // Without descriptions on both sides there are no lists to compare: two values lacking one are
  // equal by index, and a value with a description never equals one without.
  if (!a || !b) return a == b && o.m_iIndex == m_iIndex;
  // The lists are compared by their lengths alone, not item by item. Two values at index 1 of
  // different three-item lists count as equal.
  return a->m_aiValues.GetCount() == b->m_aiValues.GetCount() &&
         a->m_asKeywords.GetCount() == b->m_asKeywords.GetCount() &&
         a->m_asLabels.GetCount() == b->m_asLabels.GetCount() && o.m_iIndex == m_iIndex;
}

KxString MqPropValEnum::ToText() const
{
  const MqPropInfoEnum* info = EnumInfo();
  // An index outside the list means that no item is selected, which gives an empty text here and
  // -1 in GetInt.
  if (!info || m_iIndex < 0 || m_iIndex >= info->m_asKeywords.GetCount()) return KxString(u"");
  return info->m_asKeywords[m_iIndex];
}

int MqPropValEnum::GetInt() const
{
  const MqPropInfoEnum* info = EnumInfo();
  if (!info || m_iIndex < 0 || m_iIndex >= info->m_aiValues.GetCount()) return -1;
  return info->m_aiValues[m_iIndex];
}

bool MqPropValEnum::FromText(const KxString& text, int* flags)
{
  if (text.IsBlank()) return Fail(flags, kMissing);
  const MqPropInfoEnum* info = EnumInfo();
  if (!info) return Fail(flags, kIllegal);
  const KxString word = text.Trimmed();
  // The full keyword is tried before abbreviations. With items "surf" and "surface", the text
  // "surf" would otherwise begin both and be ambiguous.
  int index = info->m_asKeywords.Find(word, 0, false);
  if (index < 0) {
    int count = 0;
    index = info->FindItemByAbbreviation(word, &count);
    // The count separates the two failures, since the index is -1 for both: no match is kIllegal,
    // several matches are kAmbiguous.
    if (count == 0) return Fail(flags, kIllegal);
    if (index < 0) return Fail(flags, kAmbiguous);
  }
  const bool same = index == m_iIndex;
  m_iIndex = index;
  return Stored(flags, same);
}

bool MqPropValEnum::SetInt(int value, int* flags)
{
  const MqPropInfoEnum* info = EnumInfo();
  // The value is turned into an index, which is what gets stored: with item values 10, 20, 30,
  // SetInt(20) stores 1 and GetInt returns 20 again.
  const int index = info ? info->m_aiValues.Find(value) : -1;
  if (index < 0) return Fail(flags, kIllegal);
  const bool same = index == m_iIndex;
  m_iIndex = index;
  return Stored(flags, same);
}

bool MqPropValEnum::Assign(const MqPropVal& other, int* flags)
{
  // The kind has to be checked before the cast below. Other kinds are refused and not converted; a
  // number goes in through SetInt.
  if (other.GetKind() != m_iKind) return Fail(flags, kGeneralError);
  const int index = static_cast<const MqPropValEnum&>(other).m_iIndex;
  const MqPropInfoEnum* info = EnumInfo();
  // The index itself is copied, not the keyword or the item value, so both descriptions need their
  // items in the same order for the selection to keep its meaning.
  if (info && index >= info->GetNumItems()) return Fail(flags, kIllegal);
  const bool same = index == m_iIndex;
  m_iIndex = index;
  return Stored(flags, same);
}

// ---------------------------------------------------------------------------------------
// Color

MqPropValColor::MqPropValColor(int id, MqPropInfo* info, bool forCommand)
    : MqPropVal(MqPropInfo::kColor, id, info, forCommand)
{}

MqPropValColor::~MqPropValColor() = default;

bool MqPropValColor::IsEqual(const MqPropVal& other) const
{
  return other.GetKind() == m_iKind && other.GetColor() == m_color;
}

KxString MqPropValColor::ToText() const
{
  return KxString::Formatted(u"%d %d %d", int(m_color.r), int(m_color.g), int(m_color.b));
}

bool MqPropValColor::FromText(const KxString& text, int* flags)
{
  if (text.IsBlank()) return Fail(flags, kMissing);
  unsigned char rgb[3];
  // Parsing goes into a local array, so a failed read leaves the color untouched. "10 20" ends as
  // kIncomplete, "300 0 0" as kIllegal.
  if (!KxStringToRGB(text, rgb)) {
    // Read again with clamping: it succeeds only when three numbers are there, so the
    // first read failed on a number outside 0..255.
    return Fail(flags, KxStringToRGB(text, rgb, false, true) ? kIllegal : kIncomplete);
  }
  const KxColor3ub color(rgb[0], rgb[1], rgb[2]);
  const bool same = color == m_color;
  m_color = color;
  return Stored(flags, same);
}

bool MqPropValColor::SetColor(const KxColor3ub& value, int*)
{
  // Sets no flags, so Assign does not report an equal color as unchanged; FromText does its own
  // comparison for that.
  m_color = value;
  return true;
}

bool MqPropValColor::Assign(const MqPropVal& other, int* flags)
{
  return SetColor(other.GetColor(), flags);
}

// ---------------------------------------------------------------------------------------
// FloatRange

MqPropValFloatRange::MqPropValFloatRange(int id, MqPropInfo* info, bool forCommand)
    : MqPropVal(MqPropInfo::kFloatRange, id, info, forCommand)
{}

MqPropValFloatRange::~MqPropValFloatRange() = default;

bool MqPropValFloatRange::IsEqual(const MqPropVal& other) const
{
  return other.GetKind() == m_iKind && other.GetFloatRange() == m_range;
}

KxString MqPropValFloatRange::ToText() const
{
  return KxString::Formatted(u"%g %g", double(m_range.min), double(m_range.max));
}

bool MqPropValFloatRange::FromText(const KxString& text, int* flags)
{
  float v[2];
  if (!mqpv_ReadFloats(text, v, 2, flags)) return false;
  const KxFloatRange range(v[0], v[1]);
  // This check belongs to text input: SetFloatRange, and Assign through it, store the range as
  // given.
  if (range.IsInvalid()) return Fail(flags, kIllegal);
  const bool same = range == m_range;
  m_range = range;
  return Stored(flags, same);
}

bool MqPropValFloatRange::SetFloatRange(const KxFloatRange& value, int*)
{
  m_range = value;
  return true;
}

bool MqPropValFloatRange::Assign(const MqPropVal& other, int* flags)
{
  return SetFloatRange(other.GetFloatRange(), flags);
}

// ---------------------------------------------------------------------------------------
// Plane

MqPropValPlane::MqPropValPlane(int id, MqPropInfo* info, bool forCommand)
    : MqPropVal(MqPropInfo::kPlane, id, info, forCommand)
{}

MqPropValPlane::~MqPropValPlane() = default;

namespace {

// The plane scaled to a unit normal when the normal has a length.
void mqpv_NormalizePlane(const float* in, float* out)
{
  // Doubles keep the squares of large components from overflowing: 1e30 squared does not fit a
  // float.
  const double length =
      std::sqrt(double(in[0]) * in[0] + double(in[1]) * in[1] + double(in[2]) * in[2]);
  // The fourth number is divided too, as it scales with the normal: 0 0 2 4 becomes 0 0 1 2. The
  // sign is kept, so the plane facing the other way stays different. A zero normal is copied,
  // which avoids dividing by zero.
  for (int i = 0; i < 4; i++) out[i] = length > 0.0 ? float(in[i] / length) : in[i];
}

}  // namespace

bool MqPropValPlane::SamePlane(const float* other) const
{
  float a[4], b[4];
  mqpv_NormalizePlane(m_afPlane, a);
  mqpv_NormalizePlane(other, b);
  for (int i = 0; i < 4; i++)
    if (!KxFloatEqual(a[i], b[i])) return false;
  return true;
}

bool MqPropValPlane::IsEqual(const MqPropVal& other) const
{
  // The kind test must come first; it guards the cast on the right side.
  return other.GetKind() == m_iKind &&
         SamePlane(static_cast<const MqPropValPlane&>(other).m_afPlane);
}

KxString MqPropValPlane::ToText() const
{
  return KxString::Formatted(u"%g %g %g %g", double(m_afPlane[0]), double(m_afPlane[1]),
                             double(m_afPlane[2]), double(m_afPlane[3]));
}

bool MqPropValPlane::FromText(const KxString& text, int* flags)
{
  float v[4];
  if (!mqpv_ReadFloats(text, v, 4, flags)) return false;
  return SetPlane(v[0], v[1], v[2], v[3], nullptr);
}

bool MqPropValPlane::Assign(const MqPropVal& other, int* flags)
{
  // There is no plane getter in the base interface as used here, so the source is cast, which
  // requires an equal kind.
  if (other.GetKind() != m_iKind) return Fail(flags, kGeneralError);
  const float* p = static_cast<const MqPropValPlane&>(other).m_afPlane;
  return SetPlane(p[0], p[1], p[2], p[3], flags);
}

void MqPropValPlane::GetPlane(float* a, float* b, float* c, float* d) const
{
  *a = m_afPlane[0];
  *b = m_afPlane[1];
  *c = m_afPlane[2];
  *d = m_afPlane[3];
}

bool MqPropValPlane::SetPlane(float a, float b, float c, float d, int* flags)
{
  const float plane[4] = {a, b, c, d};
  // Compared before the array is overwritten, and by geometry: setting 0 0 2 4 over 0 0 1 2 counts
  // as the same plane.
  const bool same = SamePlane(plane);
  // The numbers are stored as given, not normalized, so ToText shows them in the scale they were
  // entered in.
  for (int i = 0; i < 4; i++) m_afPlane[i] = plane[i];
  return Stored(flags, same);
}

// ---------------------------------------------------------------------------------------
// Void

MqPropValVoid::MqPropValVoid(int id, MqPropInfo* info, bool forCommand)
    : MqPropVal(MqPropInfo::kVoid, id, info, forCommand)
{}

MqPropValVoid::~MqPropValVoid() = default;

KxString MqPropValVoid::ToText() const
{
  // An action has no value to show, so its text is empty.
  return KxString(u"");
}
