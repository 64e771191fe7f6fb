// Beam cross-sections: the profiles with which beam elements (stored as lines) are drawn
// as solids. A section holds the position of the beam's node in the profile (OffsetY,
// OffsetZ) and the profile's dimensions, all 0 until set. They live in an element block's
// KxElementExpansionManager, which owns them.
#ifndef KXBEAMCROSSSECTION_H
#define KXBEAMCROSSSECTION_H

// Something an element can be expanded into. Kind 0 is a beam cross-section; the section
// type is the shape code (0..8).
class KxElementExpansion {
 public:
  KxElementExpansion(int kind, int sectionType) : m_iKind(kind), m_iSectionType(sectionType) {}
  virtual ~KxElementExpansion();
  KxElementExpansion(const KxElementExpansion&) = delete;
  KxElementExpansion& operator=(const KxElementExpansion&) = delete;

  int GetKind() const { return m_iKind; }
  int GetSectionType() const { return m_iSectionType; }

 private:
  int m_iKind;
  int m_iSectionType;
};

class KxBeamCrossSection : public KxElementExpansion {
 public:
  explicit KxBeamCrossSection(int sectionType) : KxElementExpansion(0, sectionType) {}
  ~KxBeamCrossSection() override;

  void SetOffsets(float offsetY, float offsetZ)
  {
    m_fOffsetY = offsetY;
    m_fOffsetZ = offsetZ;
  }
  float GetOffsetY() const { return m_fOffsetY; }
  float GetOffsetZ() const { return m_fOffsetZ; }

 private:
  float m_fOffsetY = 0.0f;
  float m_fOffsetZ = 0.0f;
};

// Code 0: I-profile.
class KxBeamCrossSectionIORH : public KxBeamCrossSection {
 public:
  KxBeamCrossSectionIORH() : KxBeamCrossSection(0) {}
  float m_fHeight = 0.0f;
  float m_fWidthTop = 0.0f;
  float m_fThicknessTop = 0.0f;
  float m_fThicknessWeb = 0.0f;
  float m_fWidthBottom = 0.0f;
  float m_fThicknessBottom = 0.0f;
};

// Code 1: tube.
class KxBeamCrossSectionPipe : public KxBeamCrossSection {
 public:
  KxBeamCrossSectionPipe() : KxBeamCrossSection(1) {}
  float m_fOuterDiameter = 0.0f;
  float m_fThickness = 0.0f;
};

// Code 2: hollow rectangle.
class KxBeamCrossSectionBox : public KxBeamCrossSection {
 public:
  KxBeamCrossSectionBox() : KxBeamCrossSection(2) {}
  float m_fHeight = 0.0f;
  float m_fWidth = 0.0f;
  float m_fThicknessTop = 0.0f;
  float m_fThicknessWebs = 0.0f;
  float m_fThicknessBottom = 0.0f;
};

// Code 3: solid circle.
class KxBeamCrossSectionCylinder : public KxBeamCrossSection {
 public:
  KxBeamCrossSectionCylinder() : KxBeamCrossSection(3) {}
  float m_fOuterDiameter = 0.0f;
};

// Code 4: angle.
class KxBeamCrossSectionL : public KxBeamCrossSection {
 public:
  KxBeamCrossSectionL() : KxBeamCrossSection(4) {}
  float m_fHeight = 0.0f;
  float m_fWidth = 0.0f;
  float m_fThicknessWeb = 0.0f;
  float m_fThicknessFlange = 0.0f;
  int m_iOrientation = 0;
};

// Code 5: channel.
class KxBeamCrossSectionChannel : public KxBeamCrossSection {
 public:
  KxBeamCrossSectionChannel() : KxBeamCrossSection(5) {}
  float m_fHeight = 0.0f;
  float m_fWidth = 0.0f;
  float m_fThicknessWeb = 0.0f;
  float m_fThicknessFlange = 0.0f;
  int m_iOrientation = 0;
};

// Code 6: trapezoid.
class KxBeamCrossSectionBar : public KxBeamCrossSection {
 public:
  KxBeamCrossSectionBar() : KxBeamCrossSection(6) {}
  float m_fHeight = 0.0f;
  float m_fWidthTop = 0.0f;
  float m_fWidthBottom = 0.0f;
};

// Code 7: I-profile with flanges off the centre.
class KxBeamCrossSectionUnsymmetricI : public KxBeamCrossSection {
 public:
  KxBeamCrossSectionUnsymmetricI() : KxBeamCrossSection(7) {}
  float m_fHeight = 0.0f;
  float m_fThicknessWeb = 0.0f;
  float m_fWidthTop = 0.0f;
  float m_fWidthTopPos = 0.0f;
  float m_fThicknessTop = 0.0f;
  float m_fWidthBottom = 0.0f;
  float m_fWidthBottomPos = 0.0f;
  float m_fThicknessBottom = 0.0f;
};

// Code 8: cone, one diameter per beam end.
class KxBeamCrossSectionCone : public KxBeamCrossSection {
 public:
  KxBeamCrossSectionCone() : KxBeamCrossSection(8) {}
  float m_fOuterDiameter1 = 0.0f;
  float m_fOuterDiameter2 = 0.0f;
};

#endif
