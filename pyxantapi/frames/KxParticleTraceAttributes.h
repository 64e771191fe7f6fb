#pragma once
// How one particle trace is drawn: the main line, its tail, vectors, 3D primitives
// (cylinders, spheres, ribbons, comets) and their sizes. A plain record copied field by
// field; changing it counts no change (the points stay, only the drawing differs).
#include "KxColor.h"  // colours held by value

class KxPropertyGroup;
class KxPropertyGroupAPI;

// Draw styles of the main trace; the tail knows lines, points and none.
enum KxParticleTraceDrawStyle {
  KX_TRACE_STYLE_LINES = 1,
  KX_TRACE_STYLE_POINTS = 2,
  KX_TRACE_STYLE_RIBBONS = 3,
  // Drawn only with 3D primitives; otherwise as points.
  KX_TRACE_STYLE_COMETS = 4,
  KX_TRACE_STYLE_NONE = 6
};

class KxParticleTraceAttributes {
 public:
  KxParticleTraceAttributes();

  // Class 118 with the path (frame set, trace) and every property; true.
  bool GetProperties(KxPropertyGroupAPI* group, int frameSetID, int traceID) const;
  // Takes each known id of the group; true.
  bool SetProperties(const KxPropertyGroup* group);

  void SetDrawStyle(int style) { drawStyle = style; }
  void SetTailDrawStyle(int style) { tailDrawStyle = style; }
  void SetTailTimeSpan(float span) { tailTimeSpan = span; }
  void SetEmitFactor(int factor) { emitFactor = factor; }
  void SetFeatureSize(float size) { featureSize = size; }
  void SetHaloSize(float size) { haloSize = size; }
  void SetSmoothFactor(float factor) { smoothFactor = factor; }

  // The radius of tubes, spheres and comet heads: relative to the model extent (the
  // diagonal of the bounding box) or absolute.
  float GetFeatureRadius(float modelExtent) const;

  bool showTrace = true;
  int drawStyle = KX_TRACE_STYLE_LINES;
  bool incremental = true;
  KxColor3ub color{255, 255, 255};
  int lineWidth = 1;
  int pointSize = 1;
  bool fringes = true;
  bool vectors = true;
  bool showTail = false;
  int tailDrawStyle = KX_TRACE_STYLE_LINES;
  float tailTimeSpan = 1.0f;
  KxColor3ub tailColor{255, 255, 255};
  int tailLineWidth = 3;
  int tailPointSize = 3;
  bool tailFringes = false;
  bool tailVectors = false;
  bool vectorArrowHeads = true;
  bool colorVectorsByScalar = false;
  float vectorScaleFactor = 1.0f;
  bool showStartPosition = true;
  bool smoothLines = false;
  float featureSize = 1.0f;
  bool relativeFeatureSize = true;
  float ribbonRelativeWidth = 2.0f;
  float ribbonRelativeThickness = 0.1667f;
  int tubeSides = 12;
  bool draw3DPrimitives = false;
  bool radiusMapping = false;
  bool directionTexture = false;
  int arrowRepeatFactor = 1;
  int emitFactor = 0;
  bool showHalo = false;
  float haloSize = 0.2f;
  float smoothFactor = 0.2f;
  float cometLength = 0.1f;
  float cometMinWidth = 1.0f;
  float cometMaxWidth = 1.5f;
  // Set only by copying.
  bool cometSolidColor = false;
  bool cometTailFromStart = true;
  bool cometTransparency = true;
};
