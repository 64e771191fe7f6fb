// The beam cross-sections of one element block, with which beams are drawn as solid
// profiles. Owned by the element block (deleted with it); filled by the model readers:
// the sections, and per element which section it uses, how the profile is turned about
// the beam axis and how far each beam end is moved from its node (eccentricity).
#ifndef KXELEMENTEXPANSIONMANAGER_H
#define KXELEMENTEXPANSIONMANAGER_H

#include "KxArray.h"           // per-element arrays held by value
#include "KxOTemplateArray.h"  // the owned sections

class KxBeamCrossSection;

class KxBeamCrossSectionPtrArray : public KxAEX<KxBeamCrossSection*, KxANRC<KxBeamCrossSection*>,
                                                KxADP*, KxANP<KxBeamCrossSection*, KxADP*>> {};

class KxElementExpansionManager {
 public:
  // eccentricitiesPerElement is fixed for the manager's lifetime (3 from KxF files).
  explicit KxElementExpansionManager(int eccentricitiesPerElement);
  ~KxElementExpansionManager();
  KxElementExpansionManager(const KxElementExpansionManager&) = delete;
  KxElementExpansionManager& operator=(const KxElementExpansionManager&) = delete;

  int GetNumEccentricitiesPerElement() const { return m_iEccentricitiesPerElement; }

  // Sizes the per-element arrays for `count` elements with every orientation and
  // eccentricity (0, 0, 0); with `resetIndices` every element gets no section (-1).
  // False (allocation error reported) when memory runs out.
  bool SetNumItems(int count, bool resetIndices);
  int GetNumElements() const { return m_aiItemIndices.GetCount(); }
  // Takes ownership (null allowed); the new index, or -1 when the list cannot grow (the
  // section is then deleted).
  int AddItem(KxBeamCrossSection* section);
  KxBeamCrossSection* GetItem(int index) const { return m_apItems.GetAt(index); }
  // All entries, or only those that are not null.
  int GetNumItems(bool countAll) const;
  // Null when the element has no section.
  KxBeamCrossSection* GetItemForElement(int element) const;

  // The element setters take an element below GetNumElements (no range check).
  void SetItemIndex(int element, int index) { m_aiItemIndices[element] = index; }
  int GetItemIndex(int element) const { return m_aiItemIndices[element]; }
  // Stored normalised.
  void SetElementOrientation(int element, const KxVector& orientation);
  const KxVector& GetElementOrientation(int element) const { return m_avOrientations[element]; }
  void SetEccentricity(int element, int endNode, const KxVector& v);
  // (0, 0, 0) for an end node beyond the per-element count.
  KxVector GetEccentricity(int element, int endNode) const;

  const KxIntArray& GetItemIndices() const { return m_aiItemIndices; }
  const KxVectorArray& GetOrientations() const { return m_avOrientations; }
  const KxVectorArray* GetEccentricities() const { return m_pEccentricities; }

  bool GetShareFirstItem() const { return m_bShareFirstItem; }
  void SetShareFirstItem(bool on) { m_bShareFirstItem = on; }
  // Beams whose profile would cover less than a pixel are drawn as lines.
  bool GetDrawSmallBeamsAsLines() const { return m_bDrawSmallBeamsAsLines; }
  void SetDrawSmallBeamsAsLines(bool on) { m_bDrawSmallBeamsAsLines = on; }
  // With the part's mesh on, the expanded surfaces are drawn once more as mesh lines.
  bool GetMeshOnExpandedBeams() const { return m_bMeshOnExpandedBeams; }
  void SetMeshOnExpandedBeams(bool on) { m_bMeshOnExpandedBeams = on; }

 private:
  int m_iEccentricitiesPerElement;
  KxBeamCrossSectionPtrArray m_apItems;
  KxIntArray m_aiItemIndices;
  KxVectorArray m_avOrientations;
  KxVectorArray* m_pEccentricities = nullptr;
  bool m_bShareFirstItem = false;
  bool m_bDrawSmallBeamsAsLines = false;
  bool m_bMeshOnExpandedBeams = false;
};

#endif
