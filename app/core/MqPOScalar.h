#pragma once
// The property sheet of one scalar result of a case: how it is shown as fringes. The
// values move between the sheet and two library objects of the case that are looked up on
// every call: the result's colour legend (range, levels or steps, logarithmic mode,
// colour scheme, continuous mode) and its scalar settings (auto range, filter, contour
// lines, user scaling). The legend mode and the datum live only here. The object's ID is
// the result ID; the section is the case's current one.
#include "KxIntPair.h"
#include "MqPropertiesObject.h"  // base class

class KxColorLegend;
class KxScalarSettings;

class MqPOScalar : public MqPropertiesObject {
 public:
  // Runs the custom legends dialog for the legend of the frame set, modally. Replaceable,
  // so that tests drive it and a run without windows never waits on one; without a
  // runner the button does nothing.
  using CustomLegendsDialogRunner = void (*)(KxColorLegend* legend, KxFrameSet* frameSet);
  static CustomLegendsDialogRunner SetCustomLegendsDialogRunner(CustomLegendsDialogRunner runner);

  MqPOScalar();
  ~MqPOScalar() override;

  // Both flag words start at 0. False without flags when the case has no legend or no
  // settings for the result; false with bit 4 for a value the legend cannot take (an
  // invalid range, a step size that gives more than 100 steps or none, more than 100
  // levels); true with the unchanged bit when nothing changed.
  bool ApplyValue(int index, int* errorFlags, int* updateFlags) override;
  bool ReadValue(int index, int* flags) override;
  void OnValueChanged(MqPropVal* value) override;

  int GetLegendMode() const { return m_iLegendMode; }
  float GetDatum() const { return m_fDatum; }
  bool IsDatumActive() const { return m_bDatumActive; }

 private:
  // The result in the case's current section, its legend and settings; false when the
  // legend or the settings are missing.
  bool FindLibraryObjects(KxResultID* id, KxColorLegend** legend,
                          KxScalarSettings** settings) const;
  // Levels (mode 1) or steps (mode 0) placed through the datum.
  void PlaceLevelsThroughDatum(KxColorLegend* legend) const;
  // The value that belongs to the legend or the settings; false ends the apply with that
  // answer in `result`.
  bool ApplyToLibrary(MqPropVal* value, KxColorLegend* legend, KxScalarSettings* settings,
                      const KxResultID& id, int* errorFlags, int* updateFlags, bool* result);

  int m_iLegendMode = 1;   // 0 steps, 1 levels
  float m_fDatum = 1e30f;  // not set until read back or applied
  bool m_bDatumActive = false;
  // A custom legend is in use: only switching it off restores the case's default legend,
  // so that applying a loaded sheet (custom legend off) keeps the levels it set.
  bool m_bCustomLegend = false;
};
