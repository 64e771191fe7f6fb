#pragma once
// A cut plane: a plane through a point with a normal, drawn with the results it maps.
#include "KxSceneItemDefinition.h"  // base class
#include "KxVector.h"               // positions are held by value

class KxCutPlane : public KxSceneItemDefinition {
 public:
  ~KxCutPlane() override;
  KxVector point;
  KxVector normal{0.0f, 0.0f, 1.0f};
  // The slice is shown moved along the normal by its vectors' normal component.
  bool vecResAsDisplacement = false;
  // A clip plane that is switched off while this plane is drawn; -1 for none.
  int associatedClipPlaneID = -1;
};
