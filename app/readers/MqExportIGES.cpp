#include "MqExportIGES.h"

#include "MqBoundaryFile_p.h"
#include "KxFile.h"
#include "KxVector.h"
#include "platform/Clock.h"

namespace {

// Columns 1-72 of a record: the text padded with blanks, or cut, to 72.
KxString IgesData(KxString text)
{
  text.Pad(72, u' ', true, true);
  return text;
}

// Section letter and sequence number (columns 73-80).
KxString IgesSequence(char16_t section, int number)
{
  KxString text;
  text += section;
  return text + KxString::Formatted(u"%7d", number);
}

int IgesDigits(int value)
{
  // Meant for lengths of 0 or more; 0 counts as one digit.
  int digits = 1;
  while (value >= 10) {
    value /= 10;
    digits++;
  }
  return digits;
}

}  // namespace

MqExportIGES::MqExportIGES() {}

MqExportIGES::~MqExportIGES() {}

void MqExportIGES::SetPoints(const KxVectorArray& points)
{
  m_avPoints = points;
}

KxString MqExportIGES::MakeHollerith(const KxString& text, int width)
{
  KxString head = text;
  int count = head.GetLength();
  // Digits, "H", text and comma must fit the width. With width 12, nine characters give 1 + 1 + 9
  // = 11 and just fit; ten give 2 + 1 + 10 = 13 and are cut to eight. The count is worked out
  // again with the cut, as it must equal the characters that follow the H.
  if (IgesDigits(count) + 1 + count > width - 1) {
    count = 0;
    while (count < head.GetLength() && IgesDigits(count + 1) + 1 + (count + 1) <= width - 2)
      count++;
    head = head.Left(count);
  }
  KxString field = KxString::Formatted(u"%dH%s,", count, ~head);
  field.Pad(width, u' ', true, false);
  return field;
}

KxString MqExportIGES::MakeDate()
{
  const platform::WallTime t = platform::LocalTime();
  // Two digits for each part keep the text at 6 + 1 + 6 = 13 characters, the length the 13H prefix
  // promises.
  return KxString::Formatted(u"13H%.2d%.2d%.2d.%.2d%.2d%.2d,", t.year % 100, t.month, t.day, t.hour,
                             t.minute, t.second);
}

KxString MqExportIGES::MakeDirectoryEntry(int entity, int colour)
{
  // Fields are eight columns wide. The second one points to the parameter line, whose number
  // equals the entity's because each point has exactly one such line. Entity 3 gets lines D5 and
  // D6 and points to P3.
  KxString first = KxString::Formatted(
      u"     116 %7d       0       1       0       0       0       0       1", entity);
  KxString second = KxString::Formatted(
      u"     116       1%8d       1       0                               0", colour);
  return IgesData(first) + IgesSequence(u'D', 2 * entity - 1) + u"\n" + IgesData(second) +
         IgesSequence(u'D', 2 * entity) + u"\n";
}

KxString MqExportIGES::MakeParameterEntry(int entity, const KxVector& point)
{
  KxString text =
      KxString::Formatted("116,%f,%f,%f;", double(point.x), double(point.y), double(point.z));
  // Data ends at column 64 here, because columns 65-72 hold the pointer back to the entity's first
  // directory line: 5 for entity 3.
  text.Pad(64, u' ', true, true);
  return text + KxString::Formatted(u"%8dP%7d\n", 2 * entity - 1, entity);
}

bool MqExportIGES::GetStartAndGlobal(KxString* out) const
{
  if (!out || m_sFileName.IsBlank()) return false;
  KxString text = IgesData(KxString(u"")) + IgesSequence(u'S', 1) + u"\n";
  text += IgesData(KxString(u"1H,,1H;,11HPyxantQuarn,") +
                   MakeHollerith(KxFile::GetFileName(m_sFileName, true), 41)) +
          IgesSequence(u'G', 1) + u"\n";
  text += IgesData(KxString(u"13H{unspecified},13H{unspecified},32,38,6,38,15,")) +
          IgesSequence(u'G', 2) + u"\n";
  text += IgesData(MakeHollerith(KxFile::GetFileName(m_sFileName, false), 12) +
                   u"1.,1,4HINCH,8,0.08," + MakeDate() + u"1.E-06,6.,") +
          IgesSequence(u'G', 3) + u"\n";
  text += IgesData(KxString(u"12HPyxant Quarn,10HTarvolk AS,4,0;")) + IgesSequence(u'G', 4) + u"\n";
  // Five lines of 80 characters plus a line feed make 5 x 81 = 405. The test comes before the
  // assignment, so a failed call leaves the caller's text as it was.
  if (text.GetLength() != 405) return false;
  *out = text;
  return true;
}

bool MqExportIGES::GetDirectoryAndParameters(KxString* out) const
{
  if (!out) return false;
  *out = KxString(u"");
  const int n = m_avPoints.GetCount();
  if (n <= 0) return false;
  // Two passes, because the whole Directory section has to stand before the first parameter line.
  for (int i = 1; i <= n; i++) *out += MakeDirectoryEntry(i, 2);
  for (int i = 1; i <= n; i++) *out += MakeParameterEntry(i, m_avPoints[i - 1]);
  return true;
}

bool MqExportIGES::GetTerminate(KxString* out) const
{
  if (!out) return false;
  *out = KxString(u"");
  const int n = m_avPoints.GetCount();
  if (n <= 0) return false;
  // The 1 and 4 are the Start and Global lines of GetStartAndGlobal; three points add D 6 and P 3.
  KxString text = KxString::Formatted(u"S      1G      4D%7dP%7d", 2 * n, n);
  text.Pad(72, u' ', true, false);
  *out = text + u"T      1";
  return true;
}

bool MqExportIGES::Write(KxString* why)
{
  return MqWriteBoundaryFile(m_sFileName,
                             {[this](KxString* t) { return GetStartAndGlobal(t); },
                              [this](KxString* t) { return GetDirectoryAndParameters(t); },
                              [this](KxString* t) { return GetTerminate(t); }},
                             why);
}
