// The display settings of one vector result in one case: whether and how its arrows are
// drawn (lines or lit 3D arrows, colour, arrow heads), how the raw vectors are scaled,
// clamped and filtered, which of them are left out, and the automatic scale factor that
// follows from the model extent and the largest vector length. Plain data: every setter
// reports whether the stored value changed; the callers redraw what depends on it.
#ifndef KXVECTORSETTINGS_H
#define KXVECTORSETTINGS_H

#include "KxBoundingBox.h"  // the model box is held by value
#include "KxIntPair.h"      // the result ID is held by value
#include "KxObject.h"       // base class
#include "KxRange.h"        // the ranges are held by value
#include "KxVector.h"       // the offset is held by value

class KxPropertyGroup;
class KxPropertyGroupAPI;

class KxVectorSettings : public KxObject {
 public:
  KxVectorSettings();
  ~KxVectorSettings() override;

  const KxResultID& GetResultID() const { return m_resultID; }
  void SetResultID(const KxResultID& id) { m_resultID = id; }

  // Booleans and integers compare exactly; ArrowSize, NullVectorThreshold, the offset and
  // both range bounds with the library's tolerant float equality.
  bool GetShowVectors() const { return m_bShowVectors; }
  bool SetShowVectors(bool on);
  // 0 lines with flat heads, 1 lit 3D arrows.
  int GetVectorDrawMode() const { return m_iVectorDrawMode; }
  bool SetVectorDrawMode(int mode);
  // The values are given in the parts' own coordinates. Stored without comparing.
  bool GetLocalCoords() const { return m_bLocalCoords; }
  void SetLocalCoords(bool on) { m_bLocalCoords = on; }
  // 1 normal, 2 reversed; also the arrow style of the drawer.
  int GetVectorType() const { return m_iVectorType; }
  bool SetVectorType(int type);
  float GetArrowSize() const { return m_fArrowSize; }
  bool SetArrowSize(float size);
  int GetLineWidth() const { return m_iLineWidth; }
  bool SetLineWidth(int width);
  // 0 single colour, 1 by the scalar value through the scalar legend.
  int GetColorMode() const { return m_iColorMode; }
  bool SetColorMode(int mode);
  const unsigned char* GetVectorColor() const { return m_ubVectorColor; }
  bool SetVectorColor(const unsigned char* rgb);
  bool GetShowOnlyRefNodes() const { return m_bShowOnlyRefNodes; }
  bool SetShowOnlyRefNodes(bool on);
  // A fraction of the model extent below which a scaled vector is a null vector.
  float GetNullVectorThreshold() const { return m_fNullVectorThreshold; }
  bool SetNullVectorThreshold(float threshold);
  bool GetNullVectorPoints() const { return m_bNullVectorPoints; }
  bool SetNullVectorPoints(bool on);
  int GetNullVectorPointSize() const { return m_iNullVectorPointSize; }
  bool SetNullVectorPointSize(int size);
  bool GetAutoScale() const { return m_bAutoScale; }
  bool SetAutoScale(bool on);
  // Compares exactly.
  float GetVectorScaleFactor() const { return m_fScaleFactor; }
  bool SetVectorScaleFactor(float factor);
  const KxVector& GetDisplayOffsetVector() const { return m_displayOffset; }
  bool SetDisplayOffsetVector(const KxVector& offset);
  bool GetClamp() const { return m_bClamp; }
  bool SetClamp(bool on);
  const KxFloatRange& GetClampRange() const { return m_clampRange; }
  bool SetClampRange(float min, float max);
  bool SetClampRange(const KxFloatRange& range) { return SetClampRange(range.min, range.max); }
  bool GetFilter() const { return m_bFilter; }
  bool SetFilter(bool on);
  const KxFloatRange& GetVisibleRange() const { return m_visibleRange; }
  bool SetVisibleRange(float min, float max);
  bool SetVisibleRange(const KxFloatRange& range) { return SetVisibleRange(range.min, range.max); }
  // Stored without comparing.
  int GetDrawSkipBy() const { return m_iDrawSkipBy; }
  void SetDrawSkipBy(int skip) { m_iDrawSkipBy = skip; }
  int GetDrawStartOffset() const { return m_iDrawStartOffset; }
  void SetDrawStartOffset(int offset) { m_iDrawStartOffset = offset; }

  // The largest vector as a share of the model extent under automatic scaling. A
  // negative ratio is refused (false); otherwise a factor computed for the old ratio
  // follows the new one without a new computation.
  float GetMaxVectorModelExtRatio() const { return m_fMaxVectorModelExtRatio; }
  bool SetMaxVectorModelExtRatio(float ratio);
  // Factor = box diagonal x ratio / maxLength, or 1 when either length is not positive.
  bool ComputeAutoScaleFactor(const KxBoundingBox& box, float maxLength);
  // Keeps the model box and the largest vector length and computes the factor from them.
  void SetModelExtent(const KxBoundingBox& box, float maxLength);
  const KxBoundingBox& GetModelBox() const { return m_modelBox; }
  float GetMaxVectorLength() const { return m_fMaxLength; }
  float GetAutoScaleFactor() const { return m_fAutoScaleFactor; }
  // The length factor applied to every vector: the automatic factor under automatic
  // scaling, else the scale factor times the part result's own factor.
  float GetEffectiveScale(float resultScaleFactor) const;

  // Class 109 with the path (frameSetID, result ID, result section) and every property
  // but the computed factor. True.
  bool GetPropertyGroup(KxPropertyGroupAPI* group, int frameSetID) const;
  // The ranges first, then the values in the group's order; a negative ratio is passed
  // by, and so are IDs of other classes. True.
  bool ApplyPropertyGroup(const KxPropertyGroup& group);

 private:
  KxResultID m_resultID;
  bool m_bShowVectors = true;
  int m_iVectorDrawMode = 0;
  bool m_bLocalCoords = true;
  int m_iVectorType = 1;
  float m_fArrowSize = 1.0f;
  int m_iLineWidth = 1;
  int m_iColorMode = 0;
  unsigned char m_ubVectorColor[3] = {255, 255, 255};
  bool m_bShowOnlyRefNodes = true;
  float m_fNullVectorThreshold = 0.003f;
  bool m_bNullVectorPoints = false;
  int m_iNullVectorPointSize = 2;
  bool m_bAutoScale = true;
  float m_fMaxVectorModelExtRatio = 0.2f;
  float m_fAutoScaleFactor = 1.0f;
  float m_fScaleFactor = 1.0f;
  KxVector m_displayOffset{0.0f, 0.0f, 0.0f};
  bool m_bClamp = false;
  KxFloatRange m_clampRange{0.0f, 0.0f};
  bool m_bFilter = false;
  KxFloatRange m_visibleRange{0.0f, 0.0f};
  int m_iDrawSkipBy = 0;
  int m_iDrawStartOffset = 0;
  KxBoundingBox m_modelBox;
  float m_fMaxLength = 0.0f;
};

#endif
