#pragma once
// The iso-volume of one frame: the display parts computed for that frame's state and a
// copy of the definition they were computed from. The frame keeps one per definition of
// the iso-volume manager, in the same order (SyncWithIsoVolumes), and recomputes one when
// the definition's change counter moved away from the copy's.
#include "KxPartSTL.h"           // the facet rule of the STL export
#include "KxDisplayItem.h"       // base class
#include "KxIsoVolumeManager.h"  // the definition copy is held by value
#include "KxPart.h"              // the owning part list

class KxFloatRangeID;
class KxString;

class KxDisplayIsoVolume : public KxDisplayItem, public KxObject {
 public:
  KxDisplayIsoVolume();
  ~KxDisplayIsoVolume() override;

  int GetID() const { return m_isoVolume.GetID(); }
  const KxIsoVolume& GetIsoVolume() const { return m_isoVolume; }
  // Copies the definition, and remembers its ID and change counter.
  void SetIsoVolume(const KxIsoVolume& definition);

  int GetNumParts() const { return m_apParts.GetSize(); }
  // No index check.
  KxPart* GetPart(int index) const { return m_apParts.GetAt(index); }
  // The list owns the part from then on; its index, -1 (the caller keeps it) when the
  // list cannot grow.
  int AddPart(KxPart* part);
  // An ASCII STL file with one solid per display part, "Part0001" on; false for a blank
  // name or a file that cannot be written.
  // The facets cut by `rule` (see KxPartSTL.h).
  bool ExportSTL(const KxString& fileName, KxSTLFacetRule rule) const;
  void RemoveAllParts();
  // Gives every part the index.
  void SetPartIndex(int index);
  // Forces the fringe colours of every part.
  void UpdateScalarColors();
  void Draw(KxDrawContext* dc, const KxViewSettings* settings, bool navigating,
            const KxSceneItemDefinition* definition) override;
  // Every part picks into a fresh result whose items name (part index, part ID); that
  // result replaces the given one when nearer, joins it at equal distance. True on a hit.
  bool Pick(const KxRaySpecification& ray, KxPickResult* result) override;
  // False unless the result is the copy's map scalar (map vector) result; else the union
  // of the parts' ranges and whether it is valid.
  bool GetScalarRange(const KxResultID& result, KxFloatRangeID* range) const;
  bool GetVectorRange(const KxResultID& result, KxFloatRangeID* range) const;

  // Makes the displayed list follow the definitions by ID: entries are kept, moved or
  // made (left empty when one cannot be allocated), surplus ones deleted. True.
  static bool SyncWithIsoVolumes(KxDisplayItemArray<KxDisplayIsoVolume>& displayed,
                                 const KxIsoVolumeManager& definitions);
  // The first index at or after start with the ID; -1 when none.
  static int FindIndexByID(const KxDisplayItemArray<KxDisplayIsoVolume>& displayed, int id,
                           int start);

 private:
  KxIsoVolume m_isoVolume;
  KxPartPtrArray m_apParts;
};
