// The geometry of the beam cross-sections as solids: each section turns a beam segment
// into boxes, a trapezoid, cones or a tube, and hands them to the registered primitives.
#include <algorithm>
#include <cmath>

#include "KxBeamCrossSection.h"

namespace {

// One pointer shared by all sections and read again at each draw, so a new registration takes
// effect from the next segment on. It has to be replaced or set to null before the object it
// points to is destroyed.
KxExpansionPrimitives* g_kxbcs_primitives = nullptr;

float kxbcs_Hypot(float y, float z)
{
  return std::sqrt(y * y + z * z);
}

}  // namespace

KxExpansionPrimitives::~KxExpansionPrimitives() = default;

void KxSetExpansionPrimitives(KxExpansionPrimitives* primitives)
{
  g_kxbcs_primitives = primitives;
}

KxExpansionPrimitives* KxGetExpansionPrimitives()
{
  return g_kxbcs_primitives;
}

float KxBeamCrossSection::GetPickRadius() const
{
  // Negative rather than 0, because a circular section whose diameter is not set yet has a pick
  // radius of 0.
  return -1.0f;
}

// The eccentricities move the ends first, so the axis runs between the moved points and not
// between the nodes.
KxBeamCrossSection::Frame KxBeamCrossSection::MakeFrame(const KxVector& orientation,
                                                        const KxVector& a, const KxVector& b,
                                                        const KxVector& eccentricityA,
                                                        const KxVector& eccentricityB,
                                                        float eccentricityScale) const
{
  Frame f;
  f.a = a + eccentricityA * eccentricityScale;
  f.b = b + eccentricityB * eccentricityScale;
  // A zero orientation, or one along the beam, leaves y and z zero: the profile then
  // collapses onto the axis instead of turning at random.
  const KxVector x = (f.b - f.a).GetNormalized();
  // y is perpendicular to both the orientation and the beam, and x cross y then gives the part of
  // the orientation across the beam. For a beam along (1, 0, 0) with orientation (3, 0, 4), the
  // cross product (0, 4, 0) gives y = (0, 1, 0) and z = (0, 0, 1). z needs no normalizing, since x
  // and y are perpendicular unit vectors.
  f.y = orientation.Cross(x).GetNormalized();
  f.z = x.Cross(f.y);
  return f;
}

// All the shapes with flat sides are drawn through here, so the offsets are applied in this one
// place and callers give plain profile coordinates.
void KxBeamCrossSection::DrawProfile(const Frame& f, const float (*yz)[2],
                                     const KxColorLegend* legend, int codeA, int codeB) const
{
  KxExpansionPrimitives* primitives = KxGetExpansionPrimitives();
  if (!primitives) return;
  KxVector corners[8];
  for (int i = 0; i < 4; i++) {
    // Subtracting the offsets puts the profile point (OffsetY, OffsetZ) on the beam line. With
    // OffsetY 1, a corner at y = 3 is drawn 2 away from the line along y.
    const KxVector side = f.y * (yz[i][0] - m_fOffsetY) + f.z * (yz[i][1] - m_fOffsetZ);
    corners[i] = f.a + side;
    // Corner i + 4 is the same profile point at the far end, the pairing DrawBox expects; both
    // ends share one side vector, so the solid does not taper or twist.
    corners[i + 4] = f.b + side;
  }
  primitives->DrawBox(corners, legend, codeA, codeB);
}

void KxBeamCrossSection::DrawRectangle(const Frame& f, float y0, float y1, float z0, float z1,
                                       const KxColorLegend* legend, int codeA, int codeB) const
{
  // The corners go round the rectangle. Listing them row by row would make the end faces cross
  // over themselves.
  const float yz[4][2] = {{y0, z0}, {y1, z0}, {y1, z1}, {y0, z1}};
  DrawProfile(f, yz, legend, codeA, codeB);
}

// The farther edge in y and the farther edge in z meet in a corner, so two maxima replace four
// distances. For -3..3 by -4..4 the result is 5 with zero offsets, and 10 with offsets (3, 4),
// where dy is 6 and dz is 8.
float KxBeamCrossSection::RectangleRadius(float y0, float y1, float z0, float z1) const
{
  const float dy = std::max(std::fabs(y0 - m_fOffsetY), std::fabs(y1 - m_fOffsetY));
  const float dz = std::max(std::fabs(z0 - m_fOffsetZ), std::fabs(z1 - m_fOffsetZ));
  return kxbcs_Hypot(dy, dz);
}

void KxBeamCrossSection::DrawThreeNodeBeam(const KxVector& orientation, const KxVector& a,
                                           const KxVector& b, const KxVector& c,
                                           const KxVector& eccentricityA,
                                           const KxVector& eccentricityB,
                                           const KxVector& eccentricityC, float eccentricityScale,
                                           bool smooth, const KxColorLegend* legend, int codeA,
                                           int codeB, int codeC) const
{
  // Both segments get the same middle node, eccentricity and colour code, so they meet in one
  // point with one colour. For the flat-sided shapes each segment builds its own frame, so at a
  // bend the profiles end square to their own segment.
  DrawSegment(orientation, a, b, eccentricityA, eccentricityB, eccentricityScale, smooth, legend,
              codeA, codeB);
  DrawSegment(orientation, b, c, eccentricityB, eccentricityC, eccentricityScale, smooth, legend,
              codeB, codeC);
}

// ---------------------------------------------------------------- box shapes

float KxBeamCrossSectionIORH::GetRadius() const
{
  const float h = m_fHeight / 2;
  // The web's thickness is included because it can exceed both flange widths, for example while
  // these are still 0. One rectangle round the whole profile is enough for a bound.
  const float w = std::max(std::max(m_fWidthTop, m_fWidthBottom), m_fThicknessWeb) / 2;
  return RectangleRadius(-w, w, -h, h);
}

void KxBeamCrossSectionIORH::DrawSegment(const KxVector& orientation, const KxVector& a,
                                         const KxVector& b, const KxVector& eccentricityA,
                                         const KxVector& eccentricityB, float eccentricityScale,
                                         bool, const KxColorLegend* legend, int codeA,
                                         int codeB) const
{
  const Frame f = MakeFrame(orientation, a, b, eccentricityA, eccentricityB, eccentricityScale);
  const float h = m_fHeight / 2;
  // Profile coordinates have their origin at mid-height. With Height 10 and ThicknessBottom 2, the
  // bottom flange spans z from -5 to -3.
  DrawRectangle(f, -m_fWidthBottom / 2, m_fWidthBottom / 2, -h, -h + m_fThicknessBottom, legend,
                codeA, codeB);
  DrawRectangle(f, -m_fWidthTop / 2, m_fWidthTop / 2, h - m_fThicknessTop, h, legend, codeA, codeB);
  // The web runs the full height and passes through both flanges, so its ends lie in the same
  // planes as their outer faces.
  DrawRectangle(f, -m_fThicknessWeb / 2, m_fThicknessWeb / 2, -h, h, legend, codeA, codeB);
}

float KxBeamCrossSectionBox::GetRadius() const
{
  // The outer rectangle contains all four plates, so the wall thicknesses do not matter here.
  return RectangleRadius(-m_fWidth / 2, m_fWidth / 2, -m_fHeight / 2, m_fHeight / 2);
}

void KxBeamCrossSectionBox::DrawSegment(const KxVector& orientation, const KxVector& a,
                                        const KxVector& b, const KxVector& eccentricityA,
                                        const KxVector& eccentricityB, float eccentricityScale,
                                        bool, const KxColorLegend* legend, int codeA,
                                        int codeB) const
{
  const Frame f = MakeFrame(orientation, a, b, eccentricityA, eccentricityB, eccentricityScale);
  const float h = m_fHeight / 2, w = m_fWidth / 2, t = m_fThicknessWebs;
  // The webs take the full height and the two plates below fit between them, so the four boxes
  // touch without overlapping. With Width 10 and ThicknessWebs 1, the webs span y from 4 to 5 and
  // from -5 to -4, and the plates from -4 to 4.
  DrawRectangle(f, w - t, w, -h, h, legend, codeA, codeB);
  DrawRectangle(f, -w, -w + t, -h, h, legend, codeA, codeB);
  DrawRectangle(f, -w + t, w - t, h - m_fThicknessTop, h, legend, codeA, codeB);
  DrawRectangle(f, -w + t, w - t, -h, -h + m_fThicknessBottom, legend, codeA, codeB);
}

float KxBeamCrossSectionL::GetRadius() const
{
  // Both orientations stay inside this rectangle, so the code plays no part.
  return RectangleRadius(-m_fWidth / 2, m_fWidth / 2, -m_fHeight / 2, m_fHeight / 2);
}

void KxBeamCrossSectionL::DrawSegment(const KxVector& orientation, const KxVector& a,
                                      const KxVector& b, const KxVector& eccentricityA,
                                      const KxVector& eccentricityB, float eccentricityScale, bool,
                                      const KxColorLegend* legend, int codeA, int codeB) const
{
  const Frame f = MakeFrame(orientation, a, b, eccentricityA, eccentricityB, eccentricityScale);
  const float h = m_fHeight / 2, w = m_fWidth / 2, web = m_fThicknessWeb;
  // The upper edge of the single flange, which lies at the bottom of the profile: Height 10 and
  // ThicknessFlange 1 give -4.
  const float flange = -h + m_fThicknessFlange;
  // Code 1 puts the web on the positive y side; any other value, including the initial 0, puts it
  // on the negative side. The flange starts where the web ends and takes up the rest of the width.
  if (m_iOrientation == 1) {
    DrawRectangle(f, w - web, w, -h, h, legend, codeA, codeB);
    DrawRectangle(f, -w, w - web, -h, flange, legend, codeA, codeB);
  } else {
    DrawRectangle(f, -w, -w + web, -h, h, legend, codeA, codeB);
    DrawRectangle(f, -w + web, w, -h, flange, legend, codeA, codeB);
  }
}

float KxBeamCrossSectionChannel::GetRadius() const
{
  return RectangleRadius(-m_fWidth / 2, m_fWidth / 2, -m_fHeight / 2, m_fHeight / 2);
}

void KxBeamCrossSectionChannel::DrawSegment(const KxVector& orientation, const KxVector& a,
                                            const KxVector& b, const KxVector& eccentricityA,
                                            const KxVector& eccentricityB, float eccentricityScale,
                                            bool, const KxColorLegend* legend, int codeA,
                                            int codeB) const
{
  const Frame f = MakeFrame(orientation, a, b, eccentricityA, eccentricityB, eccentricityScale);
  const float h = m_fHeight / 2, w = m_fWidth / 2, web = m_fThicknessWeb, t = m_fThicknessFlange;
  // These initial values belong to a web on the negative y side and are replaced for code 1. With
  // Width 10 and ThicknessWeb 1, the flanges span y from -4 to 5, or from -5 to 4 for code 1.
  float y0 = -w + web, y1 = w;  // the flanges' width beside the web
  if (m_iOrientation == 1) {
    DrawRectangle(f, w - web, w, -h, h, legend, codeA, codeB);
    y0 = -w;
    y1 = w - web;
  } else {
    DrawRectangle(f, -w, -w + web, -h, h, legend, codeA, codeB);
  }
  // Both flanges use the same y range, so the web has to be placed and y0 and y1 settled first.
  DrawRectangle(f, y0, y1, h - t, h, legend, codeA, codeB);
  DrawRectangle(f, y0, y1, -h, -h + t, legend, codeA, codeB);
}

float KxBeamCrossSectionBar::GetRadius() const
{
  // The wider of the two edges is taken over the full height, so the bound holds whichever way the
  // trapezoid narrows.
  const float w = std::max(m_fWidthTop, m_fWidthBottom) / 2;
  return RectangleRadius(-w, w, -m_fHeight / 2, m_fHeight / 2);
}

void KxBeamCrossSectionBar::DrawSegment(const KxVector& orientation, const KxVector& a,
                                        const KxVector& b, const KxVector& eccentricityA,
                                        const KxVector& eccentricityB, float eccentricityScale,
                                        bool, const KxColorLegend* legend, int codeA,
                                        int codeB) const
{
  const Frame f = MakeFrame(orientation, a, b, eccentricityA, eccentricityB, eccentricityScale);
  const float h = m_fHeight / 2, bottom = m_fWidthBottom / 2, top = m_fWidthTop / 2;
  // The corners go round the profile, bottom edge first and then the top edge from positive to
  // negative y. With WidthBottom 6, WidthTop 2 and Height 4 they are (-3, -2), (3, -2), (1, 2) and
  // (-1, 2). A top width of 0 lets the last two coincide, which gives a triangle.
  const float yz[4][2] = {{-bottom, -h}, {bottom, -h}, {top, h}, {-top, h}};
  DrawProfile(f, yz, legend, codeA, codeB);
}

float KxBeamCrossSectionUnsymmetricI::GetRadius() const
{
  const float h = m_fHeight / 2;
  // The web is centred while each flange can lie off to one side, so the three parts are measured
  // separately and the largest distance wins. Each flange is measured over the full height, which
  // can give more than its real distance but not less while the flange lies within the profile's
  // height.
  float r = RectangleRadius(-m_fThicknessWeb / 2, m_fThicknessWeb / 2, -h, h);
  r = std::max(r, RectangleRadius(m_fWidthTopPos - m_fWidthTop, m_fWidthTopPos, -h, h));
  return std::max(r, RectangleRadius(m_fWidthBottomPos - m_fWidthBottom, m_fWidthBottomPos, -h, h));
}

void KxBeamCrossSectionUnsymmetricI::DrawSegment(const KxVector& orientation, const KxVector& a,
                                                 const KxVector& b, const KxVector& eccentricityA,
                                                 const KxVector& eccentricityB,
                                                 float eccentricityScale, bool,
                                                 const KxColorLegend* legend, int codeA,
                                                 int codeB) const
{
  const Frame f = MakeFrame(orientation, a, b, eccentricityA, eccentricityB, eccentricityScale);
  const float h = m_fHeight / 2;
  // The position field is the flange's edge at the larger y, and the width extends from there
  // toward negative y. A WidthBottom of 4 with a WidthBottomPos of 3 covers y from -1 to 3; a
  // centred flange needs a position of half its width.
  DrawRectangle(f, m_fWidthBottomPos - m_fWidthBottom, m_fWidthBottomPos, -h,
                -h + m_fThicknessBottom, legend, codeA, codeB);
  DrawRectangle(f, m_fWidthTopPos - m_fWidthTop, m_fWidthTopPos, h - m_fThicknessTop, h, legend,
                codeA, codeB);
  DrawRectangle(f, -m_fThicknessWeb / 2, m_fThicknessWeb / 2, -h, h, legend, codeA, codeB);
}

// ---------------------------------------------------------------- circular shapes

float KxBeamCrossSectionPipe::GetPickRadius() const
{
  return m_fOuterDiameter;
}

float KxBeamCrossSectionPipe::GetRadius() const
{
  // The tube is drawn round the beam line itself, so OffsetY and OffsetZ do not enter, unlike in
  // RectangleRadius.
  return m_fOuterDiameter / 2;
}

void KxBeamCrossSectionPipe::DrawSegment(const KxVector&, const KxVector& a, const KxVector& b,
                                         const KxVector& eccentricityA,
                                         const KxVector& eccentricityB, float eccentricityScale,
                                         bool smooth, const KxColorLegend* legend, int codeA,
                                         int codeB) const
{
  KxExpansionPrimitives* primitives = KxGetExpansionPrimitives();
  if (!primitives) return;
  const float outer = m_fOuterDiameter / 2;
  // A round profile looks the same at every turn, so no frame is built and the orientation is
  // unused; only the eccentricities move the ends. OuterDiameter 10 and Thickness 1 give radii 5
  // and 4.
  primitives->DrawTube(a + eccentricityA * eccentricityScale, b + eccentricityB * eccentricityScale,
                       outer, outer - m_fThickness, smooth, legend, codeA, codeB);
}

float KxBeamCrossSectionCylinder::GetPickRadius() const
{
  return m_fOuterDiameter / 2;
}

float KxBeamCrossSectionCylinder::GetRadius() const
{
  return m_fOuterDiameter / 2;
}

void KxBeamCrossSectionCylinder::DrawSegment(const KxVector&, const KxVector& a, const KxVector& b,
                                             const KxVector&, const KxVector&, float, bool smooth,
                                             const KxColorLegend* legend, int codeA,
                                             int codeB) const
{
  KxExpansionPrimitives* primitives = KxGetExpansionPrimitives();
  // The same radius at both ends makes DrawCone produce a cylinder, so the primitives need no
  // separate call for it.
  const float r = m_fOuterDiameter / 2;
  if (primitives) primitives->DrawCone(a, b, r, r, smooth, legend, codeA, codeB);
}

float KxBeamCrossSectionCone::GetPickRadius() const
{
  return std::max(m_fOuterDiameter1, m_fOuterDiameter2);
}

float KxBeamCrossSectionCone::GetRadius() const
{
  // The radius changes evenly from one end to the other, so the larger end is the widest place of
  // the whole segment.
  return std::max(m_fOuterDiameter1, m_fOuterDiameter2) / 2;
}

void KxBeamCrossSectionCone::DrawSegment(const KxVector&, const KxVector& a, const KxVector& b,
                                         const KxVector&, const KxVector&, float, bool smooth,
                                         const KxColorLegend* legend, int codeA, int codeB) const
{
  KxExpansionPrimitives* primitives = KxGetExpansionPrimitives();
  // The first diameter goes with a and codeA, the second with b and codeB, so swapping a beam's
  // nodes turns the taper round. With diameters 4 and 0 the radii are 2 and 0, and the cone ends
  // in a point at b.
  if (primitives)
    primitives->DrawCone(a, b, m_fOuterDiameter1 / 2, m_fOuterDiameter2 / 2, smooth, legend, codeA,
                         codeB);
}
