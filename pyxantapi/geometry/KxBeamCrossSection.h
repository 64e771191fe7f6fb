// Beam cross-sections: the profiles with which beam elements (stored as lines) are drawn
// as solids. A section holds the position of the beam's node in the profile (OffsetY,
// OffsetZ) and the profile's dimensions, all 0 until set. They live in an element block's
// KxElementExpansionManager, which owns them.
#ifndef KXBEAMCROSSSECTION_H
#define KXBEAMCROSSSECTION_H

#include "KxArray.h"   // parameter values are returned by value
#include "KxVector.h"  // segment ends and directions are passed by value

class KxColorLegend;

// The solids a section is drawn with. The sections know only the geometry; the layer
// that draws registers the one implementation (KxSetExpansionPrimitives). Colour codes
// belong to the legend handed through (null: the current colour is kept); code A
// colours the start, code B the end.
class KxExpansionPrimitives {
 public:
  virtual ~KxExpansionPrimitives();
  // A prism of six flat quadrilaterals: corners[0..3] round the start face, corners[4..7]
  // the same profile points at the end.
  virtual void DrawBox(const KxVector* corners, const KxColorLegend* legend, int codeA,
                       int codeB) = 0;
  // Open surfaces of revolution with 10 sides: a cylinder when the radii are equal.
  virtual void DrawCone(const KxVector& a, const KxVector& b, float radiusA, float radiusB,
                        bool smooth, const KxColorLegend* legend, int codeA, int codeB) = 0;
  // A tube with a flat ring closing each end.
  virtual void DrawTube(const KxVector& a, const KxVector& b, float outerRadius, float innerRadius,
                        bool smooth, const KxColorLegend* legend, int codeA, int codeB) = 0;
};
// Not owned; null detaches (the sections then draw nothing).
void KxSetExpansionPrimitives(KxExpansionPrimitives* primitives);
KxExpansionPrimitives* KxGetExpansionPrimitives();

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

  // The dimensions in the shape's order, without anything placing them (an int
  // dimension as a float).
  virtual KxFloatArray GetParameterValues() const = 0;
  // Appends the names and values of everything that can be set, in the order
  // SetParameters takes them.
  virtual void GetParameters(KxStringArray& names, KxFloatArray& values) const = 0;
  // Takes the values in the order GetParameters lists them. Values beyond those the
  // expansion takes are ignored; those it takes and the array lacks become 0.
  virtual void SetParameters(const KxFloatArray& values) = 0;
  // Multiplies every length by the factor.
  virtual void Scale(float factor) = 0;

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

  // The shape's dimensions; GetParameters and SetParameters take OffsetY and OffsetZ
  // first. An orientation code is truncated toward zero when set (a value outside int
  // gives 0) and is never scaled.
  KxFloatArray GetParameterValues() const override;
  void GetParameters(KxStringArray& names, KxFloatArray& values) const override;
  void SetParameters(const KxFloatArray& values) override;
  void Scale(float factor) override;

  // The radius of a circular profile for ray picks; -1 for the other shapes.
  virtual float GetPickRadius() const;
  // The largest distance of the profile from the beam's node line: what it can cover
  // beside its axis (culling margins, size on screen).
  virtual float GetRadius() const = 0;
  // The two segments A-B and B-C of a three-node beam.
  void DrawThreeNodeBeam(const KxVector& orientation, const KxVector& a, const KxVector& b,
                         const KxVector& c, const KxVector& eccentricityA,
                         const KxVector& eccentricityB, const KxVector& eccentricityC,
                         float eccentricityScale, bool smooth, const KxColorLegend* legend,
                         int codeA, int codeB, int codeC) const;
  // The profile swept from A to B, each end moved by its eccentricity times the scale;
  // the profile's z axis follows the part of the orientation that is perpendicular to
  // the beam.
  virtual void DrawSegment(const KxVector& orientation, const KxVector& a, const KxVector& b,
                           const KxVector& eccentricityA, const KxVector& eccentricityB,
                           float eccentricityScale, bool smooth, const KxColorLegend* legend,
                           int codeA, int codeB) const = 0;

 protected:
  // One dimension of a shape: the name GetParameters reports and its field, a float or
  // (the orientation of the L and the channel) an int code.
  struct Dimension {
    const char* name;
    float* value;
    int* code;
  };
  static constexpr int kMaxDimensions = 8;
  // The shape's dimensions in its order into out (room for kMaxDimensions); their count.
  // The bare section has none.
  virtual int GetDimensions(Dimension* out);
  template <int N>
  static int CopyDimensions(const Dimension (&list)[N], Dimension* out)
  {
    static_assert(N <= kMaxDimensions, "a shape has at most kMaxDimensions dimensions");
    for (int i = 0; i < N; i++) out[i] = list[i];
    return N;
  }
  // The dimensions the L and the channel share, in their order.
  template <class Shape>
  static int WebAndFlangeDimensions(Shape& s, Dimension* out);

  // The moved ends and the profile axes y and z of a segment.
  struct Frame {
    KxVector a, b, y, z;
  };
  Frame MakeFrame(const KxVector& orientation, const KxVector& a, const KxVector& b,
                  const KxVector& eccentricityA, const KxVector& eccentricityB,
                  float eccentricityScale) const;
  // The profile rectangle [y0, y1] x [z0, z1] swept along the frame.
  void DrawRectangle(const Frame& f, float y0, float y1, float z0, float z1,
                     const KxColorLegend* legend, int codeA, int codeB) const;
  // A quadrilateral profile given by four (y, z) corners.
  void DrawProfile(const Frame& f, const float (*yz)[2], const KxColorLegend* legend, int codeA,
                   int codeB) const;
  // The largest distance from the node of the rectangle's corners.
  float RectangleRadius(float y0, float y1, float z0, float z1) const;

 private:
  // The dimensions of a const section, for reading only.
  int ReadDimensions(Dimension* out) const
  {
    return const_cast<KxBeamCrossSection*>(this)->GetDimensions(out);
  }

  float m_fOffsetY = 0.0f;
  float m_fOffsetZ = 0.0f;
};

// A new section of the shape code (0..8) with SetParameters(values) applied; null for
// another code or when memory runs out.
KxBeamCrossSection* KxCreateBeamCrossSection(int sectionType, const KxFloatArray& values);

// Code 0: I-profile.
class KxBeamCrossSectionIORH : public KxBeamCrossSection {
 public:
  KxBeamCrossSectionIORH() : KxBeamCrossSection(0) {}
  int GetDimensions(Dimension* out) override;
  float GetRadius() const override;
  void DrawSegment(const KxVector& orientation, const KxVector& a, const KxVector& b,
                   const KxVector& eccentricityA, const KxVector& eccentricityB,
                   float eccentricityScale, bool smooth, const KxColorLegend* legend, int codeA,
                   int codeB) const override;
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
  int GetDimensions(Dimension* out) override;
  float GetRadius() const override;
  void DrawSegment(const KxVector& orientation, const KxVector& a, const KxVector& b,
                   const KxVector& eccentricityA, const KxVector& eccentricityB,
                   float eccentricityScale, bool smooth, const KxColorLegend* legend, int codeA,
                   int codeB) const override;
  float GetPickRadius() const override;
  float m_fOuterDiameter = 0.0f;
  float m_fThickness = 0.0f;
};

// Code 2: hollow rectangle.
class KxBeamCrossSectionBox : public KxBeamCrossSection {
 public:
  KxBeamCrossSectionBox() : KxBeamCrossSection(2) {}
  int GetDimensions(Dimension* out) override;
  float GetRadius() const override;
  void DrawSegment(const KxVector& orientation, const KxVector& a, const KxVector& b,
                   const KxVector& eccentricityA, const KxVector& eccentricityB,
                   float eccentricityScale, bool smooth, const KxColorLegend* legend, int codeA,
                   int codeB) const override;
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
  int GetDimensions(Dimension* out) override;
  float GetRadius() const override;
  void DrawSegment(const KxVector& orientation, const KxVector& a, const KxVector& b,
                   const KxVector& eccentricityA, const KxVector& eccentricityB,
                   float eccentricityScale, bool smooth, const KxColorLegend* legend, int codeA,
                   int codeB) const override;
  float GetPickRadius() const override;
  float m_fOuterDiameter = 0.0f;
};

// Code 4: angle.
class KxBeamCrossSectionL : public KxBeamCrossSection {
 public:
  KxBeamCrossSectionL() : KxBeamCrossSection(4) {}
  int GetDimensions(Dimension* out) override;
  float GetRadius() const override;
  void DrawSegment(const KxVector& orientation, const KxVector& a, const KxVector& b,
                   const KxVector& eccentricityA, const KxVector& eccentricityB,
                   float eccentricityScale, bool smooth, const KxColorLegend* legend, int codeA,
                   int codeB) const override;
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
  int GetDimensions(Dimension* out) override;
  float GetRadius() const override;
  void DrawSegment(const KxVector& orientation, const KxVector& a, const KxVector& b,
                   const KxVector& eccentricityA, const KxVector& eccentricityB,
                   float eccentricityScale, bool smooth, const KxColorLegend* legend, int codeA,
                   int codeB) const override;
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
  int GetDimensions(Dimension* out) override;
  float GetRadius() const override;
  void DrawSegment(const KxVector& orientation, const KxVector& a, const KxVector& b,
                   const KxVector& eccentricityA, const KxVector& eccentricityB,
                   float eccentricityScale, bool smooth, const KxColorLegend* legend, int codeA,
                   int codeB) const override;
  float m_fHeight = 0.0f;
  float m_fWidthTop = 0.0f;
  float m_fWidthBottom = 0.0f;
};

// Code 7: I-profile with flanges off the centre.
class KxBeamCrossSectionUnsymmetricI : public KxBeamCrossSection {
 public:
  KxBeamCrossSectionUnsymmetricI() : KxBeamCrossSection(7) {}
  int GetDimensions(Dimension* out) override;
  float GetRadius() const override;
  void DrawSegment(const KxVector& orientation, const KxVector& a, const KxVector& b,
                   const KxVector& eccentricityA, const KxVector& eccentricityB,
                   float eccentricityScale, bool smooth, const KxColorLegend* legend, int codeA,
                   int codeB) const override;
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
  int GetDimensions(Dimension* out) override;
  float GetRadius() const override;
  void DrawSegment(const KxVector& orientation, const KxVector& a, const KxVector& b,
                   const KxVector& eccentricityA, const KxVector& eccentricityB,
                   float eccentricityScale, bool smooth, const KxColorLegend* legend, int codeA,
                   int codeB) const override;
  float GetPickRadius() const override;
  float m_fOuterDiameter1 = 0.0f;
  float m_fOuterDiameter2 = 0.0f;
};

#endif
