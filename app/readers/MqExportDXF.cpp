/*
 * Builds the text of a DXF file in three pieces, header, entities and end, which Write hands in
 * that order to MqWriteBoundaryFile. The pieces join at group code 0: header and entities end with
 * the line "0", and the piece that follows starts with the bare name belonging to it, such as
 * POINT or ENDSEC. Changing the end of one piece alone breaks the pairing of codes and values.
 */
#include "MqExportDXF.h"

#include "MqBoundaryFile_p.h"
#include "KxVector.h"

namespace {

// The address is kept in one place: the header comment of every written file names it.
const char16_t* const kDxfMakerWebAddress = u"www.tarvolk.com";

KxString DxfLocation(const char16_t* entity, const KxVector& p)
{
  // The entity text may carry groups of its own after the name; the closing 0 introduces the next
  // entity. %g keeps six significant digits, so 1234.5678 is written as 1234.57.
  return KxString::Formatted(
      u"%s\n10\n%s\n20\n%s\n30\n%s\n0\n", entity, ~KxString::Formatted("%g", double(p.x)),
      ~KxString::Formatted("%g", double(p.y)), ~KxString::Formatted("%g", double(p.z)));
}

}  // namespace

MqExportDXF::MqExportDXF() {}

MqExportDXF::~MqExportDXF() {}

const char16_t* MqExportDXF::GetMakerWebAddress()
{
  return kDxfMakerWebAddress;
}

void MqExportDXF::SetPoints(const KxVectorArray& points)
{
  m_avPoints = points;
}

bool MqExportDXF::GetHeader(KxString* out) const
{
  if (!out || m_sFileName.IsBlank()) return false;
  *out = KxString::Formatted(u"999\nExported by Pyxant Quarn (%s)\n0\nSECTION\n2\nENTITIES\n0\n",
                             kDxfMakerWebAddress);
  return true;
}

bool MqExportDXF::GetEntities(KxString* out) const
{
  if (!out) return false;
  *out = KxString(u"");
  const int n = m_avPoints.GetCount();
  if (n <= 0 || (m_iMode != 0 && m_iMode != 1)) return false;
  if (m_iMode == 0) {
    for (int i = 0; i < n; i++) *out += DxfLocation(u"POINT\n5\n185\n8\n0", m_avPoints[i]);
    return true;
  }
  *out = KxString(u"POLYLINE\n8\n0\n66\n1\n70\n0\n10\n0.0\n20\n0.0\n30\n0.0\n0\n");
  // Group 70 is 0, so the polyline is not flagged as closed; the first point is written again
  // instead. Three points give four VERTEX records.
  for (int i = 0; i < n; i++) *out += DxfLocation(u"VERTEX\n8\n0", m_avPoints[i]);
  *out += DxfLocation(u"VERTEX\n8\n0", m_avPoints[0]);
  *out += u"SEQEND\n0\n";
  return true;
}

bool MqExportDXF::GetEnd(KxString* out) const
{
  if (!out) return false;
  *out = KxString(u"");
  if (m_avPoints.GetCount() <= 0) return false;
  *out = KxString(u"ENDSEC\n0\nEOF");
  return true;
}

bool MqExportDXF::Write(KxString* why)
{
  return MqWriteBoundaryFile(
      m_sFileName,
      {[this](KxString* t) { return GetHeader(t); }, [this](KxString* t) { return GetEntities(t); },
       [this](KxString* t) { return GetEnd(t); }},
      why);
}
