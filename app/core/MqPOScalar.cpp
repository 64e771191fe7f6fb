/*
 * Carries the values of a scalar property sheet to and from the colour legend and scalar settings
 * that a frame set holds for one result. Applying a value looks both objects up anew, changes them
 * by the value's ID, and then runs a common end that updates fringes, enabled states and views.
 * Reading goes the other way and notifies dependants only when the value is not reported as
 * unchanged. The legend mode, the datum, whether the datum is active and the custom legend switch
 * are kept in the sheet itself, so later applies depend on what earlier ones stored.
 */
#include "MqPOScalar.h"

#include "KxColorLegend.h"
#include "KxFrameSet.h"
#include "KxRange.h"
#include "KxScalarSettings.h"
#include "MqPropInfo.h"
#include "MqPropVal.h"
#include "MqViewCase.h"

namespace {
// Shared by all sheets; while it is null, applying value 469 opens nothing and still succeeds.
MqPOScalar::CustomLegendsDialogRunner g_mqposcalar_runner = nullptr;

// More steps or levels than this are refused: the legend could not draw them apart.
constexpr int kScalarMaxLevels = 100;
// Marks a datum nobody has set. ReadValue compares with it exactly and then puts the legend's
// lower bound in its place.
constexpr float kScalarDatumNotSet = 1e30f;
}  // namespace

// Hands back the runner it replaces, so that a caller can put it back later.
MqPOScalar::CustomLegendsDialogRunner MqPOScalar::SetCustomLegendsDialogRunner(
    CustomLegendsDialogRunner runner)
{
  CustomLegendsDialogRunner previous = g_mqposcalar_runner;
  g_mqposcalar_runner = runner;
  return previous;
}

MqPOScalar::MqPOScalar() : MqPropertiesObject(1)
{
  SetClassName("MqPOScalar");
}

MqPOScalar::~MqPOScalar() = default;

// On false the outputs may be partly written: the ID, and even the legend, can be set while the
// settings are missing. Use them only after true. The section is settled before the lookups
// because both take the finished ID.
bool MqPOScalar::FindLibraryObjects(KxResultID* id, KxColorLegend** legend,
                                    KxScalarSettings** settings) const
{
  KxFrameSet* frameSet = GetFrameSet();
  if (!frameSet) return false;
  // A frame set that is no view case is accepted too; its result then has section -1.
  const MqViewCase* viewCase = dynamic_cast<const MqViewCase*>(frameSet);
  *id = KxResultID(GetID(), viewCase ? viewCase->GetCurrentResultSectionID() : -1);
  // A result without sections gets section -1; the outcome itself does not matter.
  if (viewCase) viewCase->ResolveResultSection(*id, 0);
  *legend = frameSet->GetColorLegend(0, *id);
  if (!*legend || frameSet->GetNumScalarSettings() == 0) return false;
  *settings = frameSet->GetScalarSettings(*id);
  return *settings != nullptr;
}

// Lays the levels out again around the datum while keeping what the mode fixes: the count in mode
// 1, the step in mode 0. Other modes leave the legend alone. Needed after each range change, since
// the new range alone knows nothing of the datum.
void MqPOScalar::PlaceLevelsThroughDatum(KxColorLegend* legend) const
{
  if (m_iLegendMode == 1)
    legend->SetAnchoredLevels(m_fDatum, legend->GetNumLevels());
  else if (m_iLegendMode == 0)
    legend->SetSteppedLevels(m_fDatum, legend->GetLevelStep());
}

bool MqPOScalar::ApplyValue(int index, int* errorFlags, int* updateFlags)
{
  *errorFlags = 0;
  *updateFlags = 0;
  // An index outside the sheet becomes a null value and ends in false with both flags 0.
  MqPropVal* value = index >= 0 && index < GetNumValues() ? GetValue(index) : nullptr;
  KxResultID id;
  KxColorLegend* legend = nullptr;
  KxScalarSettings* settings = nullptr;
  if (!value || !FindLibraryObjects(&id, &legend, &settings)) return false;
  // A whole sheet (a loaded workspace) sets the legend by the value of its mode: the
  // step size of a levels legend, or the count of a steps legend, may be stale and would
  // rebuild the levels.
  const int propertyID = value->GetID();
  // The test relies on the mode stored by the last apply of 454, so the sheet's mode has to be
  // applied before its step and count.
  if (IsApplyingAll() &&
      ((propertyID == 455 && m_iLegendMode != 0) || (propertyID == 456 && m_iLegendMode != 1))) {
    *errorFlags = MqPropVal::kUnchanged;
    return true;
  }
  bool result = true;
  // False skips the common end, so neither an unchanged nor a refused value causes a redraw; the
  // outcome then tells the two apart, true for unchanged and false for refused.
  if (!ApplyToLibrary(value, legend, settings, id, errorFlags, updateFlags, &result)) return result;
  // Common end: fringes follow a changed legend, dependants their value, and the views
  // are drawn anew.
  KxFrameSet* frameSet = GetFrameSet();
  if (legend->GetModified()) frameSet->UpdateFringesAndContourLines(id, false);
  MqPropInfo* info = GetPropInfo(index);
  if (info && info->m_bNotifyOnChange) OnValueChanged(value);
  RedrawViewsOfFrameSet();
  return true;
}

// Does the part of the apply that differs by value. True asks the caller for its common end; false
// ends the apply with the outcome in `result`.
bool MqPOScalar::ApplyToLibrary(MqPropVal* value, KxColorLegend* legend, KxScalarSettings* settings,
                                const KxResultID& id, int* errorFlags, int* updateFlags,
                                bool* result)
{
  KxFrameSet* frameSet = GetFrameSet();
  // Ends the apply: nothing changed, which is no error.
  auto unchanged = [&]() {
    *errorFlags |= MqPropVal::kUnchanged;
    *result = true;
    return false;
  };
  // Flags of 0 refuse the value without marking it illegal, as after a message has already been
  // reported.
  auto refuse = [&](int flags) {
    *errorFlags |= flags;
    *result = false;
    return false;
  };
  switch (value->GetID()) {
    case 450:
      settings->SetAutoFullRange(value->GetBool());
      // Switching the automatic range on computes the full range first, then moves the levels back
      // to the datum, and last shows the new range in 451. Switching it off keeps the current
      // range.
      if (settings->GetAutoFullRange()) {
        frameSet->SetFullScalarRange(id);
        if (m_bDatumActive) PlaceLevelsThroughDatum(legend);
        RefreshValue(451);
      }
      return true;
    case 451: {
      const KxFloatRange range = value->GetFloatRange();
      if (range.IsInvalid()) return refuse(MqPropVal::kIllegal);
      const bool changed = legend->SetRange(range, true);
      if (m_bDatumActive) PlaceLevelsThroughDatum(legend);
      RefreshValue(451);
      return changed ? true : unchanged();
    }
    case 453: {
      const MqPropValFloat* datum = dynamic_cast<const MqPropValFloat*>(value);
      m_fDatum = value->GetFloat();
      m_bDatumActive = datum && !datum->IsAuto();
      // Without a datum, the legend's own count or step is set once more so that the levels are
      // laid out from the range again.
      if (m_bDatumActive)
        PlaceLevelsThroughDatum(legend);
      else if (m_iLegendMode == 1)
        legend->SetNumLevels(legend->GetNumLevels(), true);
      else if (m_iLegendMode == 0)
        legend->SetLevelStep(legend->GetLevelStep());
      return true;
    }
    case 454: {
      const int mode = value->GetInt();
      if (mode == m_iLegendMode) return unchanged();
      m_iLegendMode = mode;
      if (mode == 0) {
        // Stepped levels are linear here, so mode 0 ends logarithmic mode; 463 is refreshed to
        // show that.
        legend->SetLogarithmicMode(false, true);
        RefreshValue(455);
        RefreshValue(463);
      } else if (mode == 1) {
        RefreshValue(456);
      }
      return true;
    }
    case 455: {
      // For a range of 0 to 50, a step of 0.5 gives the quotient 100 and passes, 0.4 gives 125 and
      // is refused, and 50 is refused because the step must be shorter than the range. The negated
      // comparisons refuse NaN as well.
      const float step = value->GetFloat();
      const float length = legend->GetRange().GetLength();
      // Compared as a quotient so that a tiny step cannot overflow an integer cast.
      if (!(step > 0.0f) || !(length / step < float(kScalarMaxLevels + 1)) || !(step < length))
        return refuse(MqPropVal::kIllegal);
      legend->SetSteppedLevels(m_bDatumActive ? m_fDatum : legend->GetRange().min, step);
      return true;
    }
    case 456: {
      const int count = value->GetInt();
      if (count < 1) return refuse(0);
      if (count > kScalarMaxLevels) return refuse(MqPropVal::kIllegal);
      const bool done = m_bDatumActive ? legend->SetAnchoredLevels(m_fDatum, count)
                                       : legend->SetNumLevels(count, true);
      settings->SetNumContourLevels(-1);
      return done ? true : unchanged();
    }
    case 458: {
      const bool changed = settings->SetFilter(value->GetBool());
      *updateFlags = 1;
      // A visible range of 0 to 0 counts as not set. With a legend of 2 to 8, switching the filter
      // on then starts with 2 to 8 instead of an empty range.
      const KxFloatRange filter = settings->GetVisibleRange();
      if (settings->GetFilter() && filter.min == 0.0f && filter.max == 0.0f) {
        settings->SetVisibleRange(legend->GetRange());
        RefreshValue(459);
      }
      return changed ? true : unchanged();
    }
    case 459: {
      const KxFloatRange range = value->GetFloatRange();
      // Equal bounds are refused too, and the negated form also catches NaN.
      if (!(range.max > range.min)) {
        ReportError(u"Illegal range. Min must be less than max.");
        return refuse(0);
      }
      if (!settings->SetVisibleRange(range)) return unchanged();
      // The common end updates fringes only for a modified legend. This changes the settings
      // alone, so visibility and contour lines are updated here.
      frameSet->UpdateFringeVisibility(true);
      frameSet->UpdateContourLines();
      return true;
    }
    case 462:
      if (!settings->SetFilterPartsNoResult(value->GetBool())) return unchanged();
      frameSet->UpdateFringeVisibility(true);
      return true;
    case 463: {
      const bool changed = legend->SetLogarithmicMode(value->GetBool(), true);
      // An automatic range is computed again for the new scale, before 451 is refreshed from it.
      if (changed && settings->GetAutoFullRange()) frameSet->SetFullScalarRange(id);
      RefreshValue(451);
      return changed ? true : unchanged();
    }
    case 464: {
      // The scheme's own above and below colours, unless out-of-range values are shown
      // as undefined.
      const MqViewCase* viewCase = dynamic_cast<const MqViewCase*>(frameSet);
      legend->SetColoring(value->GetInt(), !(viewCase && viewCase->GetOutOfRangeUndefined()));
      *updateFlags = 1;
      return true;
    }
    case 466:
      if (value->GetBool()) {
        legend->SetLevelMode(1);
        legend->SetTexturedFringes(true);
        legend->SetNumInterpContLevels(512);
      } else {
        legend->SetLevelMode(0);
        legend->SetTexturedFringes(true);
        // The count of the "levels" value, when the legend can take it (a damaged sheet
        // may hold any number).
        const MqPropVal* levels = GetPropVal(456);
        // A missing value counts as 0 and, like 5000, leaves the legend at its own count; 12 would
        // be taken.
        const int count = levels ? levels->GetInt() : 0;
        legend->SetNumLevels(
            count >= 1 && count <= kScalarMaxLevels ? count : legend->GetNumLevels(), true);
      }
      return true;
    case 467:
      settings->SetComputeMinMaxVisItems(value->GetBool());
      *updateFlags = 17;
      return true;
    case 468:
      // Must run before the member is overwritten below: the legend is set up anew only when a
      // custom one is really being left, not when the switch was already off.
      if (!value->GetBool() && m_bCustomLegend) {
        legend->SetNumLevels(0, true);
        frameSet->InitColorLegend(legend);
        *updateFlags = 1;
      }
      m_bCustomLegend = value->GetBool();
      return true;
    case 469:
      if (g_mqposcalar_runner) g_mqposcalar_runner(legend, frameSet);
      return true;
    case 470: {
      const float scaling = value->GetFloat();
      // Stored in both objects; reading takes it back from the settings.
      settings->SetUserScaling(scaling);
      legend->SetUserScaling(0.0f, scaling);
      return true;
    }
    default:
      ReportError(u"Internal error applying properties.");
      return refuse(0);
  }
}

// False only when the library objects cannot be found; a bad index returns true, marked unchanged.
bool MqPOScalar::ReadValue(int index, int* flags)
{
  *flags = MqPropVal::kUnchanged;
  MqPropVal* value = index >= 0 && index < GetNumValues() ? GetValue(index) : nullptr;
  if (!value) return true;
  KxResultID id;
  KxColorLegend* legend = nullptr;
  KxScalarSettings* settings = nullptr;
  if (!FindLibraryObjects(&id, &legend, &settings)) return false;
  // Reading can thus alter the legend: one without levels gets one, so that step and count have
  // something to describe.
  if (legend->GetNumLevels() < 1) legend->SetNumLevels(1, true);
  *flags = 0;
  // Collects the unchanged mark. Cases that pass null, and values not read back, leave it 0 and
  // therefore go on to the notification below.
  int local = 0;
  switch (value->GetID()) {
    case 450:
      value->SetBool(settings->GetAutoFullRange(), &local);
      break;
    case 458:
      value->SetBool(settings->GetFilter(), &local);
      break;
    case 462:
      value->SetBool(settings->GetFilterPartsNoResult(), &local);
      break;
    case 463:
      value->SetBool(legend->IsLogarithmicMode(), &local);
      break;
    case 451:
      value->SetFloatRange(legend->GetRange(), &local);
      break;
    case 453: {
      if (m_fDatum == kScalarDatumNotSet) m_fDatum = legend->GetRange().min;
      value->SetFloat(m_fDatum, &local);
      if (MqPropValFloat* datum = dynamic_cast<MqPropValFloat*>(value))
        datum->SetAuto(!m_bDatumActive);
      break;
    }
    case 454:
      value->SetInt(m_iLegendMode, nullptr);
      break;
    case 455:
      value->SetFloat(legend->GetLevelStep(), &local);
      break;
    case 456:
      value->SetInt(legend->GetNumLevels(), &local);
      break;
    case 459: {
      const KxFloatRange filter = settings->GetVisibleRange();
      // Shows the legend range for an unset filter, matching what 458 does on apply, but without
      // storing it.
      value->SetFloatRange(filter.min == 0.0f && filter.max == 0.0f ? legend->GetRange() : filter,
                           &local);
      break;
    }
    case 464:
      value->SetInt(legend->GetColoring(), nullptr);
      break;
    case 465: {
      const MqViewCase* viewCase = dynamic_cast<const MqViewCase*>(GetFrameSet());
      if (viewCase) value->SetString(viewCase->MakeScalarReport(id), nullptr);
      break;
    }
    case 466:
      value->SetBool(legend->GetLevelMode() == 1, nullptr);
      break;
    case 467:
      value->SetBool(settings->GetComputeMinMaxVisItems(), nullptr);
      break;
    case 470:
      value->SetFloat(settings->GetUserScaling(), nullptr);
      break;
    default:  // 468 and 469 are not read back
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

// Sets only which values can be edited and never touches the legend or settings, so both apply and
// read can call it.
void MqPOScalar::OnValueChanged(MqPropVal* value)
{
  if (!value) return;
  switch (value->GetID()) {
    case 450: {
      const bool autoRange = value->GetBool();
      SetValueEnabled(451, !autoRange, autoRange);
      SetValueEnabled(467, autoRange, false);
      break;
    }
    case 454: {
      const int mode = value->GetInt();
      SetValueEnabled(455, mode == 0, false);
      SetValueEnabled(456, mode == 1, false);
      // Logarithmic levels go with mode 1 only, as applying mode 0 switches them off.
      SetValueEnabled(463, mode == 1, false);
      break;
    }
    case 458:
      SetValueEnabled(459, value->GetBool(), false);
      SetValueEnabled(462, value->GetBool(), false);
      break;
    case 466: {
      const bool continuous = value->GetBool();
      SetValueEnabled(454, !continuous, false);
      SetValueEnabled(453, !continuous, false);
      // Continuous colouring has no use for step, count or scale. On return, the mode decides
      // again: mode 0 enables 455 and leaves 456 and 463 disabled.
      if (continuous) {
        for (int id : {455, 456, 463}) SetValueEnabled(id, false, false);
      } else if (MqPropVal* mode = GetPropVal(454)) {
        OnValueChanged(mode);
      }
      break;
    }
    case 468: {
      const bool custom = value->GetBool();
      for (int id : {450, 453, 454, 458, 459, 462, 464, 465, 466})
        SetValueEnabled(id, !custom, false);
      SetValueEnabled(469, custom, false);
      // These depend on other values as well, so they are only disabled here; leaving the custom
      // legend hands them to the rules of 454 and 450.
      if (custom) {
        for (int id : {451, 467, 455, 456, 463}) SetValueEnabled(id, false, false);
      } else {
        if (MqPropVal* mode = GetPropVal(454)) OnValueChanged(mode);
        if (MqPropVal* autoRange = GetPropVal(450)) OnValueChanged(autoRange);
      }
      break;
    }
    default:
      break;
  }
}
