/*
 * Turns a class's static table rows into heap-allocated property descriptions and appends them to
 * the class's list. Each row first gets an object of the class for its kind, with the fields
 * special to that kind, and then the fields common to all kinds. Separator rows take their own
 * path through the list. Nothing is thrown for a failed description: a null or false result
 * travels up and ends the run.
 */
#include "MqPropInfoRows.h"

#include <new>

#include "MqObjectClass.h"

namespace {
MqPropInfo* NewRowPropInfo(const MqPropInfoRow& row, const MqObjectClass& owner)
{
  switch (row.kind) {
    case MqPropInfo::kInt: {
      auto* info = new (std::nothrow) MqPropInfoInt;
      if (!info) return nullptr;
      // Integer rows carry their bounds as floats; the spin box spans them.
      if (MqPropInfoFloat::IsLimitSet(row.min)) info->m_iMin = info->m_iSpinMin = int(row.min);
      // Unset bounds leave the defaults: a row with only min 1 gives a lower limit of 1, no upper
      // limit and a spin box of 1 to 100. The cast cuts fractions off.
      if (MqPropInfoFloat::IsLimitSet(row.max)) info->m_iMax = info->m_iSpinMax = int(row.max);
      if (MqPropInfoFloat::IsLimitSet(row.sliderStep)) info->m_iSpinStep = int(row.sliderStep);
      info->m_bPositive = (row.flags & MqPropInfoRow::kPositive) != 0;
      return info;
    }
    case MqPropInfo::kFloat: {
      auto* info = new (std::nothrow) MqPropInfoFloat;
      if (!info) return nullptr;
      // Slider bounds leave m_fMin and m_fMax unset, so with bounds 0 and 1 the slider spans 0 to
      // 1 while a typed 5 is still accepted as a value.
      if (row.flags & MqPropInfoRow::kSliderBounds) {
        info->m_fSliderMin = row.min;
        info->m_fSliderMax = row.max;
      } else {
        info->m_fMin = row.min;
        info->m_fMax = row.max;
      }
      info->m_fSliderStep = row.sliderStep;
      info->m_bPositive = (row.flags & MqPropInfoRow::kPositive) != 0;
      info->m_bAutoAllowed = (row.flags & MqPropInfoRow::kAutoAllowed) != 0;
      info->m_bUnitRange = (row.flags & MqPropInfoRow::kNoUnitRange) == 0;
      return info;
    }
    case MqPropInfo::kString:
      return new (std::nothrow) MqPropInfoString;
    case MqPropInfo::kVector: {
      auto* info = new (std::nothrow) MqPropInfoVector;
      if (info) info->m_bFlipButton = (row.flags & MqPropInfoRow::kFlipButton) != 0;
      return info;
    }
    case MqPropInfo::kBool:
      return new (std::nothrow) MqPropInfoBool;
    case MqPropInfo::kEnum: {
      auto* info = new (std::nothrow) MqPropInfoEnum;
      // Testing info in the loop condition skips the items after a failed allocation, and null is
      // returned below.
      for (int i = 0; info && i < row.numItems; i++)
        info->AddItem(owner.Tr(KxString(row.items[i].label)), KxString(row.items[i].keyword),
                      row.items[i].value);
      return info;
    }
    case MqPropInfo::kColor:
      return new (std::nothrow) MqPropInfoColor;
    case MqPropInfo::kFloatRange:
      return new (std::nothrow) MqPropInfoFloatRange;
    case MqPropInfo::kPlane:
      return new (std::nothrow) MqPropInfoPlane;
    case MqPropInfo::kResultID: {
      auto* info = new (std::nothrow) MqPropInfoResultID;
      if (!info) return nullptr;
      // A row can choose scalar (0) or vector (1) results; no flag here yields displacement
      // results (2).
      info->m_iResultKind = (row.flags & MqPropInfoRow::kVectorResult) ? 1 : 0;
      info->m_bAllowSection = (row.flags & MqPropInfoRow::kAllowSection) != 0;
      return info;
    }
    case MqPropInfo::kVoid:
      return new (std::nothrow) MqPropInfoVoid;
    case MqPropInfo::kHtml:
      return new (std::nothrow) MqPropInfoHtml;
    case MqPropInfo::kItemSpec: {
      auto* info = new (std::nothrow) MqPropInfoItemSpec;
      if (info && (row.flags & MqPropInfoRow::kNodeOrPoint))
        info->m_bAllowElement = info->m_bAllowElementNode = false;
      if (info && (row.flags & MqPropInfoRow::kNoCoordinate)) info->m_bAllowCoordinate = false;
      return info;
    }
    case MqPropInfo::kDynamicEnum:
      return new (std::nothrow) MqPropInfoDynamicEnum;
    // Separators end here too, so the caller must handle them before asking for a description.
    default:
      return nullptr;
  }
}
}  // namespace

MqPropInfo* MqCreatePropInfo(const MqPropInfoRow& row, const MqObjectClass& owner)
{
  MqPropInfo* info = NewRowPropInfo(row, owner);
  if (!info) return nullptr;
  info->m_iID = row.id;
  info->m_iEditorType = row.editor;
  info->m_sLabel = owner.Tr(KxString(row.label));
  info->m_sHelpText = owner.Tr(KxString(row.help));
  info->m_iGroupID = row.group;
  info->m_sKeyword = row.keyword ? KxString(row.keyword) : KxString(u"");
  info->m_bReadOnly = (row.flags & MqPropInfoRow::kReadOnly) != 0;
  info->m_bApplyImmediately = (row.flags & MqPropInfoRow::kApplyImmediately) != 0;
  info->m_bNotifyOnChange = (row.flags & MqPropInfoRow::kNotifyOnChange) != 0;
  info->m_iSubTypeMask = row.subTypeMask;
  return info;
}

bool MqAddPropInfoRows(MqPropInfoIDPtrArray& list, const MqPropInfoRow* rows, int count,
                       const MqObjectClass& owner)
{
  for (int i = 0; i < count; i++) {
    if (rows[i].kind == MqPropInfo::kSeparator) {
      if (!list.AddSeparator(rows[i].group, rows[i].subTypeMask)) return false;
      continue;
    }
    MqPropInfo* info = MqCreatePropInfo(rows[i], owner);
    // Rows added before the failure stay in the list; false does not mean that the list is
    // unchanged.
    if (!info) return false;
    if (list.Add(info) < 0) {
      // The list took its reference before growing failed: giving it back deletes it.
      KxRefCountClass::Release(info);
      return false;
    }
  }
  return true;
}
