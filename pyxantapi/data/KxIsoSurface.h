#pragma once
// An iso-surface: where a scalar result takes one value, drawn with the results it maps.
#include "KxSceneItemDefinition.h"  // base class

class KxIsoSurface : public KxSceneItemDefinition {
 public:
  ~KxIsoSurface() override;
  KxResultID isoResultID;
  float isoValue = 0.0f;
  void AddOwnScalarResultIDs(KxIntPairArray& ids) const override;
};
