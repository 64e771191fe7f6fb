#pragma once
// The object class of the curves of one 2D plot. Every plot owns one; its objects are that
// plot's curves. The sub-types are the curve kinds by data source: 2 history over one load
// case, 64 history over all states, 4 cross plot, 8 length plot, 16 a 2D series of a KxF
// file, 32 the area of a cut plane; a curve made from given points (128) has none of them.
#include "MqObjectClass.h"  // base class

class KxFloatRangeID;

class MqOCCurve : public MqObjectClass {
 public:
  MqOCCurve();

  // The first picked item into the item property, applied to the selected curves.
  bool OnPick(int propertyID, int pickMode, const KxPickResult* pick,
              KxFrameSet* frameSet) override;
  bool CreatePropInfos() override;

  // Each given range (either may be null) reset, then widened by the x (or y) values of
  // every curve, undefined values left out, with the item -1.
  void GetCurveDataRanges(KxFloatRangeID* xRange, KxFloatRangeID* yRange) const;

 protected:
  ~MqOCCurve() override;
};
