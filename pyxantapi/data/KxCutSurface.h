#pragma once
// A cut surface: a given surface intersected with the model and drawn with the results
// it maps.
#include "KxMatrix4.h"              // the placement is held by value
#include "KxSceneItemDefinition.h"  // base class

class KxCutSurface : public KxSceneItemDefinition {
 public:
  ~KxCutSurface() override;
  // Where the surface is placed (identity: as given).
  KxMatrix4 transformation;
};
