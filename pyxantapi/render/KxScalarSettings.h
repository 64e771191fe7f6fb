// The display settings of one scalar result in one case, as far as the colour legend
// reads them: whether the filter range is marked on the legend, whether filtering shows
// the values outside the range instead of those inside, and the filter range itself.
#ifndef KXSCALARSETTINGS_H
#define KXSCALARSETTINGS_H

#include "KxIntPair.h"  // the result ID member
#include "KxObject.h"   // base class
#include "KxRange.h"    // the visible range member

class KxScalarSettings : public KxObject {
 public:
  KxScalarSettings();
  ~KxScalarSettings() override;

  // The result the settings belong to; (-1, -1) until the owner sets it.
  const KxResultID& GetResultID() const { return m_resultID; }
  void SetResultID(const KxResultID& id) { m_resultID = id; }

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
  KxResultID m_resultID;
  bool m_bShowFilterRange = false;
  bool m_bInvertedFiltering = false;
  KxFloatRange m_visibleRange{0.0f, 0.0f};
};

#endif
