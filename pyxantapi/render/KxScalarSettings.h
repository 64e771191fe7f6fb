// The display settings of one scalar result in one case: fringe filtering (on, range,
// inverted, marked on the legend, parts without values hidden), min/max labels, the
// number of contour levels and the user's legend factor. Plain data: every setter
// reports whether the stored value changed; the callers redraw what depends on it.
#ifndef KXSCALARSETTINGS_H
#define KXSCALARSETTINGS_H

#include "KxIntPair.h"  // the result ID member
#include "KxObject.h"   // base class
#include "KxRange.h"    // the visible range member

class KxColorLegend;
class KxFloatArray;
class KxPartIFS;
class KxPropertyGroup;
class KxPropertyGroupAPI;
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
  // Filtering on or off; the legend's range mark follows it. Reports a change of the
  // filter itself.
  bool SetFilter(bool on);
  bool GetFilter() const { return m_bFilter; }
  bool SetShowFilterRange(bool on);
  bool GetShowFilterRange() const { return m_bShowFilterRange; }
  bool SetInvertedFiltering(bool on);
  bool GetInvertedFiltering() const { return m_bInvertedFiltering; }
  bool SetVisibleRange(float min, float max);
  bool SetVisibleRange(const KxFloatRange& range) { return SetVisibleRange(range.min, range.max); }
  const KxFloatRange& GetVisibleRange() const { return m_visibleRange; }
  // Whether a new range of the result's values becomes the legend range by itself.
  bool SetAutoFullRange(bool on) { return StoreChanged(m_bAutoFullRange, on); }
  bool GetAutoFullRange() const { return m_bAutoFullRange; }
  // Whether that range is taken over the shown items only.
  bool SetComputeMinMaxVisItems(bool on) { return StoreChanged(m_bComputeMinMaxVisItems, on); }
  bool GetComputeMinMaxVisItems() const { return m_bComputeMinMaxVisItems; }
  // Min/max labels of the result in the frame: on or off; over the displayed range (else
  // over the data results); with each part's own fringe type deciding node averages.
  bool SetShowMinMaxLabels(bool on) { return StoreChanged(m_bShowMinMaxLabels, on); }
  bool GetShowMinMaxLabels() const { return m_bShowMinMaxLabels; }
  bool SetMinMaxOfDisplayedRange(bool on) { return StoreChanged(m_bMinMaxOfDisplayedRange, on); }
  bool GetMinMaxOfDisplayedRange() const { return m_bMinMaxOfDisplayedRange; }
  bool SetUsePartFringeType(bool on) { return StoreChanged(m_bUsePartFringeType, on); }
  bool GetUsePartFringeType() const { return m_bUsePartFringeType; }
  // Contour levels spread evenly over the legend range; a negative count asks for one
  // contour at the top of every legend level (levels mode only).
  bool SetNumContourLevels(int n) { return StoreChanged(m_iNumContourLevels, n); }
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
  bool SetFilterPartsNoResult(bool on) { return StoreChanged(m_bFilterPartsNoResult, on); }
  bool GetFilterPartsNoResult() const { return m_bFilterPartsNoResult; }
  // A user factor for the legend. Stored without comparing.
  void SetUserScaling(float factor) { m_fUserScaling = factor; }
  float GetUserScaling() const { return m_fUserScaling; }

  // Class 108 with the path (frameSetID, result ID, result section) and the properties
  // 7001 to 7011 in their order. True.
  bool GetPropertyGroup(KxPropertyGroupAPI* group, int frameSetID) const;
  // Stores the values the group holds (the visible range after the walk; the user factor
  // back to 1 when the group has none); other IDs are passed by. True.
  bool ApplyPropertyGroup(const KxPropertyGroup& group);

 private:
  template <class T>
  static bool StoreChanged(T& field, T value)
  {
    if (field == value) return false;
    field = value;
    return true;
  }

  KxResultID m_resultID;
  bool m_bFilter = false;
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
  float m_fUserScaling = 1.0f;
};

#endif
