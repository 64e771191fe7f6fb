#pragma once
// The computed items of a frame that are shown as display parts (cut planes, cut
// surfaces, iso-surfaces; a cut plane also with its regular grid and its resultant
// vector). Each keeps a copy of the definition it was computed from.
#include "KxCutPlane.h"     // the definition copies are held by value
#include "KxCutSurface.h"   // (cut surface)
#include "KxPartSTL.h"      // the facet rule of the STL export
#include "KxDisplayItem.h"  // base class
#include "KxIsoSurface.h"   // (iso-surface)
#include "KxVector.h"       // centre and resultant are held by value

class KxBoundingBox;
class KxString;
class KxCutPlaneGrid;
class KxCutPlanePartAttributes;
class KxFloatRangeID;
class KxPart;
class KxPartPtrArray;

// An item shown as display parts; it owns them.
class KxDisplayPartsItem : public KxDisplayItem {
 public:
  KxDisplayPartsItem() = default;
  ~KxDisplayPartsItem() override;
  int GetNumParts() const;
  // Null outside the parts.
  KxPart* GetPart(int index) const;
  // Takes ownership; the new index, or -1 (the part stays the caller's) when the list
  // cannot grow.
  int AddPart(KxPart* part);
  virtual void DeleteParts();

  // The definition the item was computed from, as far as every kind has it.
  virtual const KxSceneItemDefinition& GetDefinitionBase() const = 0;
  // Gives every part the item's position in its frame's list.
  void SetIndex(int index);
  // Fringe colours (forced) and contour lines of every part.
  void UpdateScalarColors();
  void UpdateContourLines();
  // Only for the mapped scalar or the contour result (the mapped vector result): the
  // union of the parts' ranges and whether it is valid; the range is reset first.
  bool GetScalarRange(const KxResultID& result, KxFloatRangeID* range) const;
  bool GetVectorRange(const KxResultID& result, KxFloatRangeID* range) const;
  // Every part draws itself.
  void Draw(KxDrawContext* dc, const KxViewSettings* settings, bool navigating,
            const KxSceneItemDefinition* definition) override;
  // The parts' hits, each tagged with its part, the nearest kept.
  bool Pick(const KxRaySpecification& ray, KxPickResult* result) override;

 private:
  KxPartPtrArray* m_pParts = nullptr;
};

class KxDisplayCutPlane : public KxDisplayPartsItem {
 public:
  ~KxDisplayCutPlane() override;
  // Copies the definition and remembers its ID and change counter.
  void SetDefinition(const KxCutPlane& definition);
  const KxCutPlane& GetDefinition() const { return m_definition; }
  const KxSceneItemDefinition& GetDefinitionBase() const override { return m_definition; }
  int GetCutPlaneID() const { return m_definition.GetID(); }

  // Takes ownership, deleting the grid held before unless it is the same one.
  void SetGrid(KxCutPlaneGrid* grid);
  KxCutPlaneGrid* GetGrid() const { return m_pGrid; }
  // The parts and the grid.
  void DeleteParts() override;

  // Samples the slice on a regular grid laid in the copy's plane over the part of the box
  // the plane cuts: spacing (relative: times the larger extent of that cut), offsets of
  // the first point in cells, rotation about the normal. False, without grid, when the
  // plane misses the box, the spacing is not positive or memory ran out (reported).
  bool ComputeGrid(float spacing, bool relative, float offsetI, float offsetJ, float rotation,
                   const KxBoundingBox& box);
  // The mean of the parts' (transformed) box centres; undefined without parts.
  void ComputeCenter();
  // The sum of every defined vector of the result over the parts' nodes.
  void ComputeVectorSum(const KxResultID& result);
  const KxVector& GetCenter() const { return m_center; }
  const KxVector& GetVectorSum() const { return m_vectorSum; }

  using KxDisplayPartsItem::Draw;
  // The slice's parts (polygon offset under the grid's lines and vectors, and under part
  // vectors, when the view has it), the grid with the frame set's settings and legend of
  // the mapped results, and the resultant arrow with its label.
  void Draw(KxDrawContext* dc, const KxViewSettings* settings, bool navigating,
            const KxCutPlanePartAttributes& attributes);

 private:
  KxCutPlane m_definition;
  KxCutPlaneGrid* m_pGrid = nullptr;
  KxVector m_vectorSum{3.40282347e38f, 3.40282347e38f, 3.40282347e38f};
  KxVector m_center;
};

class KxDisplayCutSurface : public KxDisplayPartsItem {
 public:
  ~KxDisplayCutSurface() override;
  void SetDefinition(const KxCutSurface& definition);
  const KxCutSurface& GetDefinition() const { return m_definition; }
  const KxSceneItemDefinition& GetDefinitionBase() const override { return m_definition; }
  int GetID() const { return m_definition.GetID(); }
  // The first part from `start` on whose key matches (KxPart::KeysMatch); -1 when none.
  int FindPart(const KxIntQuad& key, int start) const;
  // True at once for another result than the mapped vector one; else sets the scale of
  // that result in every part and says whether any part had it.
  bool SetVectorScale(float scale, const KxResultID& result);

 private:
  KxCutSurface m_definition;
};

class KxDisplayIsoSurface : public KxDisplayPartsItem {
 public:
  ~KxDisplayIsoSurface() override;
  void SetDefinition(const KxIsoSurface& definition);
  const KxIsoSurface& GetDefinition() const { return m_definition; }
  const KxSceneItemDefinition& GetDefinitionBase() const override { return m_definition; }
  // An ASCII STL file with one solid per display part, "Part0001" on; false for a blank
  // name or a file that cannot be written.
  // The facets cut by `rule` (see KxPartSTL.h).
  bool ExportSTL(const KxString& fileName, KxSTLFacetRule rule) const;

 private:
  KxIsoSurface m_definition;
};
