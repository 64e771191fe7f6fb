#include "MqABAFILReader.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "KxArray.h"
#include "KxError.h"
#include "KxErrorCodes.h"
#include "KxASCIIFile.h"
#include "MqVdmAccessLayer.h"
#include "MqVdmThinReader.h"

namespace {
constexpr int kMqABAFILReaderLibraryType = 9;
}  // namespace

MqABAFILReader::MqABAFILReader() {}

MqABAFILReader::~MqABAFILReader()
{
  MqThinReaderRelease(*this, &m_pLibrary, kMqABAFILReaderLibraryType);
}

KxFEMReader* MqABAFILReader::CreateInstance()
{
  return new (std::nothrow) MqABAFILReader;
}

bool MqABAFILReader::IsKnownDatabaseType(const KxStringArray& fileNames)
{
  for (int i = 0; i < fileNames.GetCount(); ++i)
    if (!IsInterfaceFile(fileNames[i])) return false;
  return true;
}

bool MqABAFILReader::GetReaderInfo(KxFEMReaderInfo& info)
{
  return MqThinReaderInfo(*this, info, u"ABAQUS FIL", u"aba", u"ABAQUS Binary Result File",
                          u"*.fil");
}

bool MqABAFILReader::Init(const KxStringArray& fileNames, KxProgress* progress)
{
  return MqThinReaderInit(*this, &m_pLibrary, kMqABAFILReaderLibraryType, fileNames, progress,
                          "MqABAFILReader", "MqABAFILReader::Init", KX_ERR_FILE_OPEN);
}

namespace {

bool IsAbaqusTimeField(const KxString& text, int* value)
{
  *value = text.ToInt(0);
  return true;
}

// The release word: number, point, number, hyphen, number.
bool IsAbaqusRelease(const KxString& word)
{
  const int point = word.Find(u'.');
  if (point < 0) return false;
  const int hyphen = word.Find(u'-', point + 1);
  if (hyphen < 0) return false;
  return word.Left(point).IsNumeric() && word.Mid(point + 1, hyphen - point - 1).IsNumeric() &&
         word.Mid(hyphen + 1).IsNumeric();
}

// The date word: day, hyphen, month of three letters, hyphen, year.
bool IsAbaqusDate(const KxString& word)
{
  const int first = word.Find(u'-');
  if (first < 0) return false;
  const int second = word.Find(u'-', first + 1);
  if (second < 0) return false;
  const int day = word.Left(first).ToInt(0);
  return word.Mid(second + 1).IsNumeric() && day >= 1 && day <= 31 && second - first - 1 == 3;
}

// The time word: hours:minutes:seconds.
bool IsAbaqusTime(const KxString& word)
{
  KxString text = word;
  bool ended = false;
  int hours = 0, minutes = 0, seconds = 0;
  IsAbaqusTimeField(text.GetFirstToken(u':', &ended), &hours);
  IsAbaqusTimeField(text.GetNextToken(u':', &ended), &minutes);
  IsAbaqusTimeField(text.GetNextToken(u':', &ended), &seconds);
  return hours >= 0 && hours <= 24 && minutes >= 0 && minutes <= 59 && seconds >= 0 &&
         seconds <= 59;
}

// A results file written in the ASCII form begins with its header record as text: "*",
// the record length and the type 1921 as integer fields ("I", two digits giving the
// number of digits, the digits), then the release, the date (two fields) and the time as
// text fields ("A" and eight characters). Replaces the record by the 32 characters of
// those four fields, as the binary form holds them; false when it is no such record.
bool AbaqusAsciiHeader(char* record)
{
  const char* p = record + 1;
  int integers[2] = {0, 0};
  for (int& value : integers) {
    // The width is written in two columns, right-aligned.
    const char tens = p[1] == ' ' ? '0' : p[1];
    if (p[0] != 'I' || tens < '0' || tens > '9' || p[2] < '0' || p[2] > '9') return false;
    const int digits = (tens - '0') * 10 + (p[2] - '0');
    if (digits < 1 || digits > 9) return false;
    p += 3;
    for (int i = 0; i < digits; ++i, ++p) {
      if (*p < '0' || *p > '9') return false;
      value = value * 10 + (*p - '0');
    }
  }
  if (integers[1] != 1921) return false;
  char fields[33] = {0};
  for (int k = 0; k < 4; ++k, p += 9) {
    if (p[0] != 'A') return false;
    for (int i = 1; i <= 8; ++i)
      if (!p[i]) return false;
    std::memcpy(fields + 8 * k, p + 1, 8);
  }
  std::memcpy(record, fields, sizeof(fields));
  return true;
}

}  // namespace

bool MqABAFILReader::IsInterfaceFile(KxString fileName)
{
  FILE* f = MqThinReaderOpenText(*this, fileName, "MqABAFILReader",
                                 "MqABAFILReader::IsInterfaceFile", __LINE__);
  if (!f) return false;
  const long start = std::ftell(f);
  char first = 0;
  const bool ascii = std::fread(&first, 1, 1, f) == 1 && first == '*';
  char head[81] = {0};
  bool read = false;
  if (ascii)
    read = start >= 0 && std::fseek(f, start, SEEK_SET) == 0 && std::fread(head, 1, 80, f) > 0;
  else
    read = std::fseek(f, 20, SEEK_SET) == 0 && std::fread(head, 1, 32, f) == 32;
  std::fclose(f);
  if (!read) return false;
  if (ascii && !AbaqusAsciiHeader(head)) return false;
  KxString text = KxString(head);
  text.Trim();
  const KxString release = text.GetWord(0).Trimmed();
  const KxString date = text.GetWord(1).Trimmed();
  const KxString time = text.GetWord(2).Trimmed();
  return IsAbaqusRelease(release) && IsAbaqusDate(date) && IsAbaqusTime(time);
}
