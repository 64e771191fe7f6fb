// The display settings of one scalar result in one case, as far as the colour legend
// reads them: whether the filter range is marked on the legend, whether filtering shows
// the values outside the range instead of those inside, and the filter range itself.
#ifndef KXSCALARSETTINGS_H
#define KXSCALARSETTINGS_H

#include "KxIntPair.h"  // the result ID member
#include "KxObject.h"   // base class
#include "KxRange.h"    // the visible range member

class KxColorLegend;
class KxFloatArray;
class KxPartIFS;
class KxVectorArray;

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
  // Whether a new range of the result's values becomes the legend range by itself.
  void SetAutoFullRange(bool on) { m_bAutoFullRange = on; }
  bool GetAutoFullRange() const { return m_bAutoFullRange; }
  // Whether that range is taken over the shown items only.
  void SetComputeMinMaxVisItems(bool on) { m_bComputeMinMaxVisItems = on; }
  bool GetComputeMinMaxVisItems() const { return m_bComputeMinMaxVisItems; }
  // Min/max labels of the result in the frame: on or off; over the displayed range (else
  // over the data results); with each part's own fringe type deciding node averages.
  void SetShowMinMaxLabels(bool on) { m_bShowMinMaxLabels = on; }
  bool GetShowMinMaxLabels() const { return m_bShowMinMaxLabels; }
  void SetMinMaxOfDisplayedRange(bool on) { m_bMinMaxOfDisplayedRange = on; }
  bool GetMinMaxOfDisplayedRange() const { return m_bMinMaxOfDisplayedRange; }
  void SetUsePartFringeType(bool on) { m_bUsePartFringeType = on; }
  bool GetUsePartFringeType() const { return m_bUsePartFringeType; }
  // Contour levels spread evenly over the legend range; a negative count asks for one
  // contour at the top of every legend level (levels mode only).
  void SetNumContourLevels(int n) { m_iNumContourLevels = n; }
  int GetNumContourLevels() const { return m_iNumContourLevels; }
  // The contour segments over a face set: vertexValues holds one value per polygon node
  // (connectivity order). Polygons sharing a bit with flagMask and polygons of fewer than
  // three nodes give none. Two vertices and one colour value per segment go to the out
  // arrays. True with the arrays untouched for a face set without polygons; false, with
  // them emptied, when there is no level or an array cannot be sized.
  bool ComputeContourLineSegments(const KxColorLegend& legend, const KxPartIFS& partIFS,
                                  const KxVectorArray& coordinates,
                                  const KxFloatArray& vertexValues, KxVectorArray& outVertices,
                                  KxFloatArray& outValues, const unsigned char* polygonFlags,
                                  unsigned char flagMask) const;
  // With filtering on, whether parts without a value of the result are hidden too.
  void SetFilterPartsNoResult(bool on) { m_bFilterPartsNoResult = on; }
  bool GetFilterPartsNoResult() const { return m_bFilterPartsNoResult; }

 private:
  KxResultID m_resultID;
  bool m_bShowFilterRange = false;
  bool m_bInvertedFiltering = false;
  KxFloatRange m_visibleRange{0.0f, 0.0f};
  bool m_bAutoFullRange = true;
  bool m_bComputeMinMaxVisItems = false;
  bool m_bShowMinMaxLabels = false;
  bool m_bMinMaxOfDisplayedRange = true;
  bool m_bUsePartFringeType = false;
  int m_iNumContourLevels = 17;
  bool m_bFilterPartsNoResult = false;
};

#endif
