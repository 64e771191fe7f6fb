#pragma once
// Display settings that apply to a whole frame set: outline and smooth-normal angles,
// the undeformed-model and box display, label limits, part highlighting, pixel-size
// culling and legend placement. Every frame set embeds one; the generator, the frames,
// the parts and the legend layout read it through KxFrameSet::GetAttributes(). With the
// frame set's user box these values form the property group of class 107, which the
// frame set reads and writes.
#include "KxObject.h"  // base class

class KxFrameSetAttributes : public KxObject {
 public:
  KxFrameSetAttributes();
  ~KxFrameSetAttributes() override;

  void SetOutlineCreaseAngle(float angle) { m_fOutlineCreaseAngle = angle; }
  float GetOutlineCreaseAngle() const { return m_fOutlineCreaseAngle; }
  void SetNormalEdgeThreshold(float angle) { m_fNormalEdgeThreshold = angle; }
  float GetNormalEdgeThreshold() const { return m_fNormalEdgeThreshold; }

  // The other fields are read and written directly by their users. Angles in radians.
  float m_fOutlineCreaseAngle;            // 6001
  float m_fNormalEdgeThreshold;           // 6002
  bool m_bShowUndeformedModel;            // 6003
  unsigned char m_ucUndeformedColor[3];   // 6004
  bool m_bShowBoundingBox;                // 6005
  bool m_bShowBBoxAnnotations;            // 6006
  unsigned char m_ucBoundingBoxColor[3];  // 6007
  int m_iMaxNumLabelsToDraw;              // 6008
  int m_iMaxNumLabelsToSort;              // 6009
  bool m_bMinMaxLabels;                   // no property: marked label styles for min/max
  int m_iPartHighlightMode;               // 6010: 0 none, 1 box (2, 3 fade the others)
  int m_iMinNumPixelsPartBBCull;          // 6013
  bool m_bComplementMesh;                 // no property: surface of the left-out elements
  int m_iMinNumLegendRows;                // 6014
  bool m_bLegendsLeftSideOnly;            // 6015
  bool m_bVectorsOnTop;                   // no property: vectors without depth test
};
