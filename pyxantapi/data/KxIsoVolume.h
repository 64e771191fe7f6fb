#pragma once
#include "KxSceneItemDefinition.h"  // base class
#include "KxString.h"               // the description is held by value

// One iso-volume definition, copied by value (change counter included). ID, change
// counter, map scalar and vector results, visible-parts-only switch and set filter come
// from the base; an undefined map scalar result means the iso scalar result.
class KxIsoVolume : public KxSceneItemDefinition {
 public:
  ~KxIsoVolume() override;
  void AddOwnScalarResultIDs(KxIntPairArray& ids) const override;

  KxString description;
  KxResultID isoResultID;
  float minValue = 0.0f;
  float maxValue = 0.0f;
};
