// The display settings of one scalar result in one case, as far as the colour legend
// reads them: whether the filter range is marked on the legend, whether filtering shows
// the values outside the range instead of those inside, and the filter range itself.
#ifndef KXSCALARSETTINGS_H
#define KXSCALARSETTINGS_H

#include "KxObject.h"  // base class
#include "KxRange.h"   // the visible range member

class KxScalarSettings : public KxObject {
 public:
  KxScalarSettings();
  ~KxScalarSettings() override;

  // Each setter returns true when the stored value changed; the range bounds compare
  // tolerantly, and a range is unchanged only when both bounds are.
  bool SetShowFilterRange(bool on);
  bool GetShowFilterRange() const { return m_bShowFilterRange; }
  bool SetInvertedFiltering(bool on);
  bool GetInvertedFiltering() const { return m_bInvertedFiltering; }
  bool SetVisibleRange(float min, float max);
  bool SetVisibleRange(const KxFloatRange& range) { return SetVisibleRange(range.min, range.max); }
  const KxFloatRange& GetVisibleRange() const { return m_visibleRange; }

 private:
  bool m_bShowFilterRange = false;
  bool m_bInvertedFiltering = false;
  KxFloatRange m_visibleRange{0.0f, 0.0f};
};

#endif
