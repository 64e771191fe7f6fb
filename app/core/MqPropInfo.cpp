/*
 * Ties each kind of property to the objects made from its description: a value to hold it and a
 * command item to set it by text. Each constructor hands its kind to the base, and each
 * CreateValue picks the value class that belongs to that kind. Values are made through
 * mqpi_NewValue and command items through MakeCommandItem, both with a non-throwing new, so a
 * failed allocation comes back as null. Null can also mean that the description has nothing to
 * offer, as with separators and read-only properties.
 */
#include "MqPropInfo.h"

#include <new>

#include "MqCommandItem.h"
#include "MqPropVal.h"

MqPropInfo::MqPropInfo(int kind) : m_iKind(kind)
{
  SetClassName("MqPropInfo");
}

MqPropInfo::~MqPropInfo() = default;

// Null for a read-only property as well as for a failed allocation, so a caller cannot tell the
// two apart from the result.
MqCommandItem* MqPropInfo::MakeCommandItem(const KxString& prefix, const KxString& parameters) const
{
  if (m_bReadOnly) return nullptr;
  // Prefix "view" and keyword "color" make the token "view color".
  const KxString token = prefix + u" " + m_sKeyword;
  // At most one parameter is demanded, however many choices its text lists: "{on | off}" gives 1,
  // an empty text 0.
  const unsigned char minParameters = parameters.IsEmpty() ? 0 : 1;
  return new (std::nothrow) MqCommandItem(m_iID, ~token, KxCommandItem::kEveryPlatform, ~parameters,
                                          ~m_sHelpText, u"", minParameters);
}

MqCommandItem* MqPropInfo::CreateCommandItem(const KxString& prefix)
{
  return MakeCommandItem(prefix, KxString(u""));
}

namespace {

// A new value of type V made with the description; null when it cannot be allocated.
template <class V, class I>
V* mqpi_NewValue(I* info, bool forCommand)
{
  return new (std::nothrow) V(info->m_iID, info, forCommand);
}

}  // namespace

MqPropInfoSeparator::MqPropInfoSeparator() : MqPropInfo(kSeparator)
{
  m_iEditorType = kEditorBlank;
  // The largest 32-bit int. Every separator starts with it, so this ID cannot tell two separators
  // apart.
  m_iID = 2147483647;
}

MqPropInfoSeparator::~MqPropInfoSeparator() = default;

MqCommandItem* MqPropInfoSeparator::CreateCommandItem(const KxString&)
{
  return nullptr;
}

MqPropVal* MqPropInfoSeparator::CreateValue(bool)
{
  // Null is the normal answer here, not a failure: code that makes values for a whole list must
  // expect it.
  return nullptr;
}

MqPropInfoInt::MqPropInfoInt() : MqPropInfo(kInt) {}

MqPropInfoInt::~MqPropInfoInt() = default;

MqPropVal* MqPropInfoInt::CreateValue(bool forCommand)
{
  auto* value = mqpi_NewValue<MqPropValInt>(this, forCommand);
  if (value) value->SetSpinRange(m_iSpinMin, m_iSpinMax, m_iSpinStep);
  return value;
}

MqPropInfoFloat::MqPropInfoFloat() : MqPropInfo(kFloat) {}

MqPropInfoFloat::~MqPropInfoFloat() = default;

MqPropVal* MqPropInfoFloat::CreateValue(bool forCommand)
{
  auto* value = mqpi_NewValue<MqPropValFloat>(this, forCommand);
  if (!value) return nullptr;
  // Limits are applied in layers, later ones winning: the value's own range, then minimum and
  // maximum, then the slider limits. With 0 and 100 as minimum and maximum and only a slider
  // maximum of 10 set, the range becomes 0 to 10. A limit that is not set leaves the earlier one
  // standing.
  float low = value->GetRangeLow(), high = value->GetRangeHigh();
  if (IsLimitSet(m_fMin)) low = m_fMin;
  if (IsLimitSet(m_fMax)) high = m_fMax;
  if (IsLimitSet(m_fSliderMin)) low = m_fSliderMin;
  if (IsLimitSet(m_fSliderMax)) high = m_fSliderMax;
  value->SetRange(low, high);
  value->SetAuto(m_bAutoAllowed);
  return value;
}

MqPropInfoString::MqPropInfoString() : MqPropInfo(kString) {}

MqPropInfoString::~MqPropInfoString() = default;

MqPropVal* MqPropInfoString::CreateValue(bool forCommand)
{
  return mqpi_NewValue<MqPropValString>(this, forCommand);
}

MqPropInfoVector::MqPropInfoVector() : MqPropInfo(kVector) {}

MqPropInfoVector::~MqPropInfoVector() = default;

MqPropVal* MqPropInfoVector::CreateValue(bool forCommand)
{
  return mqpi_NewValue<MqPropValVector>(this, forCommand);
}

MqPropInfoBool::MqPropInfoBool() : MqPropInfo(kBool) {}

MqPropInfoBool::~MqPropInfoBool() = default;

MqCommandItem* MqPropInfoBool::CreateCommandItem(const KxString& prefix)
{
  return MakeCommandItem(prefix, KxString(u"{on | off}"));
}

MqPropVal* MqPropInfoBool::CreateValue(bool forCommand)
{
  return mqpi_NewValue<MqPropValBool>(this, forCommand);
}

MqPropInfoEnum::MqPropInfoEnum() : MqPropInfo(kEnum) {}

MqPropInfoEnum::~MqPropInfoEnum() = default;

MqCommandItem* MqPropInfoEnum::CreateCommandItem(const KxString& prefix)
{
  // Keywords "off" and "line" give "{off | line}".
  return MakeCommandItem(prefix, u"{" + m_asKeywords.Join(KxString(u" | ")) + u"}");
}

MqPropVal* MqPropInfoEnum::CreateValue(bool forCommand)
{
  return mqpi_NewValue<MqPropValEnum>(this, forCommand);
}

// The three arrays run in parallel: one index names the label, keyword and value of the same item,
// so they must grow together and in the same order.
bool MqPropInfoEnum::AddItem(const KxString& label, const KxString& keyword, int value)
{
  m_asLabels.Add(label);
  m_asKeywords.Add(keyword);
  m_aiValues.Add(value);
  return true;
}

// Gives the index of the only keyword that begins with the text, ignoring case. Among "solid",
// "shaded" and "none", "so" gives 0 with a count of 1, while "s" gives -1 with a count of 2. The
// count, which may be left out by passing null, separates an ambiguous text from an unknown one.
int MqPropInfoEnum::FindItemByAbbreviation(const KxString& text, int* count) const
{
  int found = -1, matches = 0;
  for (int i = 0; i < m_asKeywords.GetCount(); i++) {
    if (!m_asKeywords[i].StartsWithNoCase(text)) continue;
    // Holds the last match, so it is meaningful only when the count ends at 1.
    found = i;
    matches++;
  }
  if (count) *count = matches;
  return matches == 1 ? found : -1;
}

MqPropInfoDynamicEnum::MqPropInfoDynamicEnum() : MqPropInfo(kDynamicEnum) {}

MqPropInfoDynamicEnum::~MqPropInfoDynamicEnum() = default;

MqPropVal* MqPropInfoDynamicEnum::CreateValue(bool forCommand)
{
  return mqpi_NewValue<MqPropValDynamicEnum>(this, forCommand);
}

MqPropInfoColor::MqPropInfoColor() : MqPropInfo(kColor) {}

MqPropInfoColor::~MqPropInfoColor() = default;

MqPropVal* MqPropInfoColor::CreateValue(bool forCommand)
{
  return mqpi_NewValue<MqPropValColor>(this, forCommand);
}

MqPropInfoFloatRange::MqPropInfoFloatRange() : MqPropInfo(kFloatRange) {}

MqPropInfoFloatRange::~MqPropInfoFloatRange() = default;

MqPropVal* MqPropInfoFloatRange::CreateValue(bool forCommand)
{
  return mqpi_NewValue<MqPropValFloatRange>(this, forCommand);
}

MqPropInfoPlane::MqPropInfoPlane() : MqPropInfo(kPlane) {}

MqPropInfoPlane::~MqPropInfoPlane() = default;

MqPropVal* MqPropInfoPlane::CreateValue(bool forCommand)
{
  return mqpi_NewValue<MqPropValPlane>(this, forCommand);
}

MqPropInfoItemSpec::MqPropInfoItemSpec() : MqPropInfo(kItemSpec) {}

MqPropInfoItemSpec::~MqPropInfoItemSpec() = default;

MqPropVal* MqPropInfoItemSpec::CreateValue(bool forCommand)
{
  return mqpi_NewValue<MqPropValItemSpec>(this, forCommand);
}

// Type 1 is accepted whatever the flags say; 4, 5 and 11 each depend on their own flag, and other
// types are refused.
bool MqPropInfoItemSpec::IsItemTypeAllowed(int itemType) const
{
  switch (itemType) {
    case 1:
      return true;
    case 4:
      return m_bAllowElement;
    case 5:
      return m_bAllowElementNode;
    case 11:
      return m_bAllowCoordinate;
    default:
      return false;
  }
}

MqPropInfoResultID::MqPropInfoResultID() : MqPropInfo(kResultID) {}

MqPropInfoResultID::~MqPropInfoResultID() = default;

MqPropVal* MqPropInfoResultID::CreateValue(bool forCommand)
{
  return mqpi_NewValue<MqPropValResultID>(this, forCommand);
}

MqPropInfoVoid::MqPropInfoVoid() : MqPropInfo(kVoid) {}

MqPropInfoVoid::~MqPropInfoVoid() = default;

MqPropVal* MqPropInfoVoid::CreateValue(bool)
{
  // The caller's flag is ignored: this value is made with false even when asked for by a command.
  return mqpi_NewValue<MqPropValVoid>(this, false);
}

MqPropInfoHtml::MqPropInfoHtml() : MqPropInfo(kHtml) {}

MqPropInfoHtml::~MqPropInfoHtml() = default;

MqPropVal* MqPropInfoHtml::CreateValue(bool forCommand)
{
  return mqpi_NewValue<MqPropValHtml>(this, forCommand);
}

bool MqPropInfoIDPtrArray::AddSeparator(int groupID, int subTypeMask)
{
  auto* separator = new (std::nothrow) MqPropInfoSeparator;
  if (!separator) return false;
  separator->m_iGroupID = groupID;
  separator->m_iSubTypeMask = subTypeMask;
  // Add answers with a negative number when it fails; on success the array holds the separator and
  // nothing is released here.
  if (Add(separator) >= 0) return true;
  // The array took its reference before growing failed: giving it back deletes it.
  KxRefCountClass::Release(separator);
  return false;
}
