// One axis of a 2D plot: its value range, whether the ends follow the data, and the tick
// marks with their texts, chosen on nice numbers (1, 2 or 5 times a power of ten).
#ifndef KXPLOTAXIS_H
#define KXPLOTAXIS_H

#include "KxArray.h"
#include "KxObject.h"
#include "KxRange.h"
#include "KxString.h"

// A colour whose three bytes all lie within 5 of `against` is inverted byte by byte, so
// that text and lines stay visible on a background of nearly their own colour.
void KxPlotContrastColor(const unsigned char* rgb, const unsigned char* against,
                         unsigned char* out);

// Copies three colour bytes; a null source changes nothing.
void KxPlotCopyColor(unsigned char* to, const unsigned char* from);
// Truncation to int that stays defined for every float: clamped to the int range, NaN 0.
int KxPlotTruncate(float v);

class KxPlotAxis : public KxObject {
 public:
  KxPlotAxis();
  ~KxPlotAxis() override;

  void SetTitle(const KxString& title);
  const KxString& GetTitle() const { return m_title; }
  bool IsChanged() const { return m_changed; }
  void SetChanged(bool changed) { m_changed = changed; }

  // One end, then the ticks at once.
  void SetMinimum(float value);
  void SetMaximum(float value);
  void SetRange(float min, float max);
  void SetRange(const KxFloatRange& range) { SetRange(range.min, range.max); }
  const KxFloatRange& GetRange() const { return m_range; }
  float GetMinimum() const { return m_range.min; }
  float GetMaximum() const { return m_range.max; }
  // The automatic ends go back to empty, ready to be widened by the data.
  void ResetAutoRange();
  // Widens the automatic ends; an invalid range is ignored. True when the range grew.
  bool IncludeRange(const KxFloatRange& range);
  // Automatic ends when the value lies beyond them.
  void WidenAutoMinimum(float value);
  void WidenAutoMaximum(float value);
  void ResetScaling();

  // The cross value clamped into the other axis's range.
  float GetCrossValueInRange(const KxFloatRange& otherRange) const;
  float GetCrossValue() const { return m_crossValue; }
  void SetCrossValue(float value);

  void ComputeTicks();

  float GetStep() const { return m_step; }
  void SetStep(float step) { m_step = step; }
  float GetFirstTick() const { return m_firstTick; }
  void SetFirstTick(float value) { m_firstTick = value; }
  int GetTickCount() const { return m_tickCount; }
  // Value of tick i, accumulated from the first tick as the texts are.
  float GetTickValue(int index) const;
  const KxStringArray& GetTickTexts() const { return m_tickTexts; }
  const KxString& GetTickText(int index) const { return m_tickTexts[index]; }
  const KxString& GetMinimumText() const { return m_minText; }
  const KxString& GetMaximumText() const { return m_maxText; }

  bool GetShowTickTexts() const { return m_showTickTexts; }
  void SetShowTickTexts(bool on) { m_showTickTexts = on; }
  bool GetShowTicks() const { return m_showTicks; }
  void SetShowTicks(bool on) { m_showTicks = on; }
  bool GetShowGrid() const { return m_showGrid; }
  void SetShowGrid(bool on) { m_showGrid = on; }
  bool GetShowTitle() const { return m_showTitle; }
  void SetShowTitle(bool on) { m_showTitle = on; }
  bool IsAutoMinimum() const { return m_autoMin; }
  void SetAutoMinimum(bool on) { m_autoMin = on; }
  bool IsAutoMaximum() const { return m_autoMax; }
  void SetAutoMaximum(bool on) { m_autoMax = on; }
  bool IsAutoStep() const { return m_autoStep; }
  void SetAutoStep(bool on) { m_autoStep = on; }
  bool GetCrossAtZero() const { return m_crossAtZero; }
  void SetCrossAtZero(bool on) { m_crossAtZero = on; }
  bool GetIncludeZero() const { return m_includeZero; }
  void SetIncludeZero(bool on) { m_includeZero = on; }
  bool GetCrossAtFirstTick() const { return m_crossAtFirstTick; }
  void SetCrossAtFirstTick(bool on) { m_crossAtFirstTick = on; }
  bool GetAlignTicks() const { return m_alignTicks; }
  void SetAlignTicks(bool on) { m_alignTicks = on; }
  bool GetMinMaxTexts() const { return m_minMaxTexts; }
  void SetMinMaxTexts(bool on) { m_minMaxTexts = on; }
  bool IsFixed() const { return m_fixed; }
  void SetFixed(bool on) { m_fixed = on; }

  // displayed value = data value x scale + offset.
  void GetScaleOffset(float* scale, float* offset) const;
  void SetScaleOffset(float scale, float offset);
  float ToDisplayed(float v) const { return v * m_scale + m_offset; }
  float ToData(float v) const { return (v - m_offset) / m_scale; }
  float LengthToDisplayed(float v) const { return v * m_scale; }
  float LengthToData(float v) const { return v / m_scale; }

 private:
  void ClearTicks();

  float m_scale = 1.0f;
  float m_offset = 0.0f;
  bool m_changed = true;
  KxFloatRange m_range;
  KxString m_title;
  KxStringArray m_tickTexts;
  KxString m_minText;
  KxString m_maxText;
  float m_crossValue = 0.0f;
  float m_step = 0.0f;
  float m_firstTick = 0.0f;
  int m_tickCount = 0;
  bool m_showTickTexts = true;
  bool m_showTicks = true;
  bool m_showGrid = true;
  bool m_showTitle = true;
  bool m_autoMin = true;
  bool m_autoMax = true;
  bool m_autoStep = true;
  bool m_crossAtZero = false;
  bool m_includeZero = false;
  bool m_crossAtFirstTick = false;
  bool m_alignTicks = false;
  bool m_minMaxTexts = false;
  bool m_fixed = false;
};

#endif
