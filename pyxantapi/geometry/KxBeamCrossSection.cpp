/*
 * Gives every beam profile the same way to list, set and scale its dimensions. Each shape's
 * GetDimensions fills a table of names and pointers into its own fields, and the base class loops
 * over that table instead of knowing the shapes. The row order is also the order of the values
 * that callers pass and receive, with OffsetY and OffsetZ ahead of the rows in GetParameters and
 * SetParameters. KxCreateBeamCrossSection picks the class for a shape code and fills it through
 * SetParameters.
 */
#include "KxBeamCrossSection.h"

#include <new>

#include "KxObject.h"
#include "KxString.h"

KxElementExpansion::~KxElementExpansion() = default;

KxBeamCrossSection::~KxBeamCrossSection() = default;

// Leaves the argument untouched, so a section without a table of its own has just the two offsets
// as parameters.
int KxBeamCrossSection::GetDimensions(Dimension*)
{
  return 0;
}

KxFloatArray KxBeamCrossSection::GetParameterValues() const
{
  Dimension d[kMaxDimensions];
  const int n = ReadDimensions(d);
  KxFloatArray values;
  // Each row has exactly one of the two pointers set; a null value pointer means the int code is
  // the one to read.
  for (int i = 0; i < n; i++) values.Add(d[i].value ? *d[i].value : float(*d[i].code));
  return values;
}

void KxBeamCrossSection::GetParameters(KxStringArray& names, KxFloatArray& values) const
{
  names.Add(KxString("OffsetY"));
  values.Add(m_fOffsetY);
  names.Add(KxString("OffsetZ"));
  values.Add(m_fOffsetZ);
  Dimension d[kMaxDimensions];
  const int n = ReadDimensions(d);
  const KxFloatArray dimensions = GetParameterValues();
  // GetParameterValues is virtual and could return fewer values than the table has rows, so the
  // loop stops at the shorter of the two.
  for (int i = 0; i < n && i < dimensions.GetCount(); i++) {
    names.Add(KxString(d[i].name));
    values.Add(dimensions[i]);
  }
}

void KxBeamCrossSection::SetParameters(const KxFloatArray& values)
{
  // Reading past the end gives 0, so a short array resets the remaining fields rather than keeping
  // their old values: {1} sets OffsetY to 1 and everything else to 0.
  const auto value = [&values](int k) { return k < values.GetCount() ? values[k] : 0.0f; };
  m_fOffsetY = value(0);
  m_fOffsetZ = value(1);
  Dimension d[kMaxDimensions];
  const int n = GetDimensions(d);
  for (int i = 0; i < n; i++) {
    // The two offsets take positions 0 and 1. For an L, Height is therefore read from position 2
    // and Orientation, its fifth row, from position 6.
    const float v = value(2 + i);
    // The range test for codes comes before the cast because converting a float that does not fit
    // into int is undefined in C++. NaN fails both comparisons and so takes the 0 branch.
    if (d[i].value)
      *d[i].value = v;
    else
      // Codes are small ints stored as floats; one outside int (or NaN) reads 0.
      *d[i].code = v > -2147483520.0f && v < 2147483520.0f ? static_cast<int>(v) : 0;
  }
}

void KxBeamCrossSection::Scale(float factor)
{
  // The offsets are lengths in the profile as well; scaling them with the dimensions keeps the
  // node at the same relative place.
  m_fOffsetY *= factor;
  m_fOffsetZ *= factor;
  Dimension d[kMaxDimensions];
  const int n = GetDimensions(d);
  // Rows with a code are skipped: a factor of 0.001 turns a Height of 300 into 0.3 but leaves
  // Orientation 1 at 1.
  for (int i = 0; i < n; i++)
    if (d[i].value) *d[i].value *= factor;
}

int KxBeamCrossSectionIORH::GetDimensions(Dimension* out)
{
  // The rows point into this object, so writing through them changes the section. Reordering them
  // would send the values of existing callers to other fields.
  const Dimension d[] = {{"Height", &m_fHeight, nullptr},
                         {"WidthTop", &m_fWidthTop, nullptr},
                         {"ThicknessTop", &m_fThicknessTop, nullptr},
                         {"ThicknessWeb", &m_fThicknessWeb, nullptr},
                         {"WidthBottom", &m_fWidthBottom, nullptr},
                         {"ThicknessBottom", &m_fThicknessBottom, nullptr}};
  return CopyDimensions(d, out);
}

int KxBeamCrossSectionPipe::GetDimensions(Dimension* out)
{
  const Dimension d[] = {{"OuterDiameter", &m_fOuterDiameter, nullptr},
                         {"Thickness", &m_fThickness, nullptr}};
  return CopyDimensions(d, out);
}

int KxBeamCrossSectionBox::GetDimensions(Dimension* out)
{
  const Dimension d[] = {{"Height", &m_fHeight, nullptr},
                         {"Width", &m_fWidth, nullptr},
                         {"ThicknessTop", &m_fThicknessTop, nullptr},
                         {"ThicknessWebs", &m_fThicknessWebs, nullptr},
                         {"ThicknessBottom", &m_fThicknessBottom, nullptr}};
  return CopyDimensions(d, out);
}

int KxBeamCrossSectionCylinder::GetDimensions(Dimension* out)
{
  const Dimension d[] = {{"OuterDiameter", &m_fOuterDiameter, nullptr}};
  return CopyDimensions(d, out);
}

// The L and the channel each declare these fields themselves, with no common base that has them,
// so the concrete type is a template parameter. The definition must stay ahead of the two calls
// below.
template <class Shape>
int KxBeamCrossSection::WebAndFlangeDimensions(Shape& s, Dimension* out)
{
  const Dimension d[] = {{"Height", &s.m_fHeight, nullptr},
                         {"Width", &s.m_fWidth, nullptr},
                         {"ThicknessWeb", &s.m_fThicknessWeb, nullptr},
                         {"ThicknessFlange", &s.m_fThicknessFlange, nullptr},
                         {"Orientation", nullptr, &s.m_iOrientation}};
  return CopyDimensions(d, out);
}

int KxBeamCrossSectionL::GetDimensions(Dimension* out)
{
  return WebAndFlangeDimensions(*this, out);
}

int KxBeamCrossSectionChannel::GetDimensions(Dimension* out)
{
  return WebAndFlangeDimensions(*this, out);
}

int KxBeamCrossSectionBar::GetDimensions(Dimension* out)
{
  const Dimension d[] = {{"Height", &m_fHeight, nullptr},
                         {"WidthTop", &m_fWidthTop, nullptr},
                         {"WidthBottom", &m_fWidthBottom, nullptr}};
  return CopyDimensions(d, out);
}

int KxBeamCrossSectionUnsymmetricI::GetDimensions(Dimension* out)
{
  // Eight rows fill kMaxDimensions exactly; a ninth stops the build at the assertion in
  // CopyDimensions until the limit is raised. ThicknessWeb comes second here, unlike in the other
  // I-profile.
  const Dimension d[] = {{"Height", &m_fHeight, nullptr},
                         {"ThicknessWeb", &m_fThicknessWeb, nullptr},
                         {"WidthTop", &m_fWidthTop, nullptr},
                         {"WidthTopPos", &m_fWidthTopPos, nullptr},
                         {"ThicknessTop", &m_fThicknessTop, nullptr},
                         {"WidthBottom", &m_fWidthBottom, nullptr},
                         {"WidthBottomPos", &m_fWidthBottomPos, nullptr},
                         {"ThicknessBottom", &m_fThicknessBottom, nullptr}};
  return CopyDimensions(d, out);
}

int KxBeamCrossSectionCone::GetDimensions(Dimension* out)
{
  const Dimension d[] = {{"OuterDiameter1", &m_fOuterDiameter1, nullptr},
                         {"OuterDiameter2", &m_fOuterDiameter2, nullptr}};
  return CopyDimensions(d, out);
}

KxBeamCrossSection* KxCreateBeamCrossSection(int sectionType, const KxFloatArray& values)
{
  // The range check leaves 8 as the one code that can reach the default branch. A new shape needs
  // both a higher limit here and a case of its own.
  if (sectionType < 0 || sectionType > 8 || KxAllocationFailsNow()) return nullptr;
  KxBeamCrossSection* section = nullptr;
  switch (sectionType) {
    case 0:
      section = new (std::nothrow) KxBeamCrossSectionIORH;
      break;
    case 1:
      section = new (std::nothrow) KxBeamCrossSectionPipe;
      break;
    case 2:
      section = new (std::nothrow) KxBeamCrossSectionBox;
      break;
    case 3:
      section = new (std::nothrow) KxBeamCrossSectionCylinder;
      break;
    case 4:
      section = new (std::nothrow) KxBeamCrossSectionL;
      break;
    case 5:
      section = new (std::nothrow) KxBeamCrossSectionChannel;
      break;
    case 6:
      section = new (std::nothrow) KxBeamCrossSectionBar;
      break;
    case 7:
      section = new (std::nothrow) KxBeamCrossSectionUnsymmetricI;
      break;
    default:
      section = new (std::nothrow) KxBeamCrossSectionCone;
      break;
  }
  // The constructors leave all dimensions at 0, so this call gives the section its size. The
  // caller receives the only pointer to it.
  if (section) section->SetParameters(values);
  return section;
}
