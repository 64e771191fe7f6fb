#include "MqPOVector.h"

#include <cmath>

#include "KxColor.h"
#include "KxFrameSet.h"
#include "KxRange.h"
#include "KxVectorSettings.h"
#include "MqPropInfo.h"
#include "MqPropVal.h"
#include "MqViewCase.h"

namespace {
bool VectorRangeIsEmpty(const KxFloatRange& range)
{
  return std::fabs(range.min) < 1e-30f && std::fabs(range.max) < 1e-30f;
}
}  // namespace

MqPOVector::MqPOVector() : MqPropertiesObject(2)
{
  SetClassName("MqPOVector");
}

MqPOVector::~MqPOVector() = default;

KxVectorSettings* MqPOVector::FindSettings(KxResultID* id) const
{
  KxFrameSet* frameSet = GetFrameSet();
  if (!frameSet) return nullptr;
  const MqViewCase* viewCase = dynamic_cast<const MqViewCase*>(frameSet);
  *id = KxResultID(GetID(), viewCase ? viewCase->GetCurrentResultSectionID() : -1);
  if (viewCase) viewCase->ResolveResultSection(*id, 1);
  if (frameSet->GetNumVectorSettings() == 0) return nullptr;
  return frameSet->GetVectorSettings(*id);
}

bool MqPOVector::ApplyValue(int index, int* errorFlags, int* updateFlags)
{
  *errorFlags = 0;
  *updateFlags = 0;
  MqPropVal* value = index >= 0 && index < GetNumValues() ? GetValue(index) : nullptr;
  KxResultID id;
  KxVectorSettings* settings = value ? FindSettings(&id) : nullptr;
  if (!settings) return false;
  KxFrameSet* frameSet = GetFrameSet();
  bool changed = true;
  switch (value->GetID()) {
    case 0: {
      const bool relative = value->GetInt() == 1;
      changed = settings->SetAutoScale(relative);
      if (relative)
        frameSet->UpdateVectorSettingsRanges(KxResultID());
      else
        // The absolute factor takes over what relative scaling had produced.
        frameSet->SetVectorScaleFactor(settings->GetAutoScaleFactor(), id);
      RefreshValue(2);
      RefreshValue(1);
      break;
    }
    case 1:
      if (!settings->SetMaxVectorModelExtRatio(value->GetFloat())) {
        *errorFlags = MqPropVal::kOutOfRange;
        return false;
      }
      frameSet->UpdateVectorSettingsRanges(id);
      break;
    case 2:
      changed = frameSet->SetVectorScaleFactor(value->GetFloat(), id);
      break;
    case 3:
      settings->SetColorMode(value->GetInt());
      break;
    case 4: {
      const KxColor3ub color = value->GetColor();
      const unsigned char rgb[3] = {color.r, color.g, color.b};
      settings->SetVectorColor(rgb);
      break;
    }
    case 5:
      settings->SetLineWidth(value->GetInt());
      break;
    case 6:
      settings->SetVectorType(value->GetInt());
      break;
    case 7:
      settings->SetArrowSize(value->GetFloat());
      break;
    case 13:
      settings->SetNullVectorPoints(value->GetBool());
      break;
    case 14:
      settings->SetNullVectorThreshold(value->GetFloat());
      break;
    case 15:
      settings->SetDrawSkipBy(value->GetInt());
      break;
    case 17:
      settings->SetShowOnlyRefNodes(!value->GetBool());
      break;
    case 8:
    case 10: {
      const bool filter = value->GetID() == 8;
      if (filter)
        settings->SetFilter(value->GetBool());
      else
        settings->SetClamp(value->GetBool());
      if (filter ? settings->GetFilter() : settings->GetClamp()) {
        KxFloatRange range = filter ? settings->GetVisibleRange() : settings->GetClampRange();
        // A range never set takes the result's length range over all frames.
        KxFloatRangeID lengths;
        if (VectorRangeIsEmpty(range) && frameSet->GetVectorResultRange(id, &lengths))
          range = lengths;
        if (filter)
          settings->SetVisibleRange(range);
        else
          settings->SetClampRange(range);
        RefreshValue(filter ? 9 : 11);
      }
      break;
    }
    case 9:
    case 11: {
      const KxFloatRange range = value->GetFloatRange();
      const bool filter = value->GetID() == 9;
      // A filter must keep some lengths; a clamp may pin them to one.
      if (filter ? !(range.max > range.min) : !(range.max >= range.min)) {
        *errorFlags = MqPropVal::kIllegal;
        return false;
      }
      changed = filter ? settings->SetVisibleRange(range) : settings->SetClampRange(range);
      break;
    }
    case 18:
      changed = settings->SetVectorDrawMode(value->GetInt());
      break;
    case 19:
      changed = settings->SetDisplayOffsetVector(value->GetVector());
      break;
    default:
      ReportError(u"Internal error applying properties.");
      return false;
  }
  if (!changed) {
    *errorFlags = MqPropVal::kUnchanged;
    return true;
  }
  MqPropInfo* info = GetPropInfo(index);
  if (info && info->m_bNotifyOnChange) OnValueChanged(value);
  RedrawViewsOfFrameSet();
  return true;
}

bool MqPOVector::ReadValue(int index, int* flags)
{
  *flags = MqPropVal::kUnchanged;
  MqPropVal* value = index >= 0 && index < GetNumValues() ? GetValue(index) : nullptr;
  if (!value) return true;
  KxResultID id;
  KxVectorSettings* settings = FindSettings(&id);
  if (!settings) return false;
  *flags = 0;
  int local = 0;
  switch (value->GetID()) {
    case 0:
      value->SetInt(settings->GetAutoScale() ? 1 : 0, &local);
      break;
    case 1:
      value->SetFloat(settings->GetMaxVectorModelExtRatio(), &local);
      break;
    case 2:
      value->SetFloat(settings->GetVectorScaleFactor(), &local);
      break;
    case 3:
      value->SetInt(settings->GetColorMode(), &local);
      break;
    case 4: {
      const unsigned char* rgb = settings->GetVectorColor();
      value->SetColor(KxColor3ub(rgb[0], rgb[1], rgb[2]), &local);
      break;
    }
    case 5:
      value->SetInt(settings->GetLineWidth(), &local);
      break;
    case 6:
      value->SetInt(settings->GetVectorType(), &local);
      break;
    case 7:
      value->SetFloat(settings->GetArrowSize(), &local);
      break;
    case 8:
      value->SetBool(settings->GetFilter(), &local);
      break;
    case 10:
      value->SetBool(settings->GetClamp(), &local);
      break;
    case 9:
      value->SetFloatRange(settings->GetVisibleRange(), &local);
      break;
    case 11:
      value->SetFloatRange(settings->GetClampRange(), &local);
      break;
    case 13:
      value->SetBool(settings->GetNullVectorPoints(), &local);
      break;
    case 14:
      value->SetFloat(settings->GetNullVectorThreshold(), &local);
      break;
    case 15:
      value->SetInt(settings->GetDrawSkipBy(), &local);
      break;
    case 17:
      value->SetBool(!settings->GetShowOnlyRefNodes(), &local);
      break;
    case 18:
      value->SetInt(settings->GetVectorDrawMode(), &local);
      break;
    case 19:
      value->SetVector(settings->GetDisplayOffsetVector(), &local);
      break;
    case 16: {
      const MqViewCase* viewCase = dynamic_cast<const MqViewCase*>(GetFrameSet());
      if (viewCase) value->SetString(viewCase->MakeVectorReport(id), nullptr);
      break;
    }
    default:
      break;
  }
  if (local & MqPropVal::kUnchanged) {
    *flags = local;
    return true;
  }
  MqPropInfo* info = GetPropInfo(index);
  if (info && info->m_bNotifyOnChange) OnValueChanged(value);
  return true;
}

void MqPOVector::OnValueChanged(MqPropVal* value)
{
  if (!value) return;
  switch (value->GetID()) {
    case 0:
      SetValueEnabled(1, value->GetInt() == 1, false);
      SetValueEnabled(2, value->GetInt() == 0, false);
      break;
    case 8:
      SetValueEnabled(9, value->GetBool(), false);
      break;
    case 10:
      SetValueEnabled(11, value->GetBool(), false);
      break;
    default:
      break;
  }
}
