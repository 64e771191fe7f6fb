#include "MqFemapReader.h"

#include <new>

#include "KxArray.h"
#include "KxError.h"
#include "KxASCIIFile.h"
#include "KxErrorCodes.h"
#include "MqVdmThinReader.h"

namespace {
constexpr int kMqFemapReaderLibraryType = 37;
}  // namespace

MqFemapReader::MqFemapReader() {}

MqFemapReader::~MqFemapReader()
{
  MqThinReaderRelease(*this, &m_pLibrary, kMqFemapReaderLibraryType);
}

KxFEMReader* MqFemapReader::CreateInstance()
{
  return new (std::nothrow) MqFemapReader;
}

bool MqFemapReader::IsKnownDatabaseType(const KxStringArray& fileNames)
{
  if (fileNames.GetCount() < 1) return false;
  KxASCIIFile file;
  if (!MqOpenTextFile(file, fileNames[0]))
    return SetErrorFrom(
        KxMakeLocation("MqFemapReader", "MqFemapReader::IsKnownDatabaseType()", __LINE__), file,
        u"File open error");
  KxString line;
  bool started = false;
  int leading = 0;
  // Blank lines are skipped within the first 40 lines only: a file of line ends alone is
  // refused without being read to its end.
  for (int i = 0; i < 40 && MqReadTextLine(file, line); ++i) {
    if (line.IsBlank()) continue;
    // the delimiter: "   -1" as written, or "-1" with other blanks (but for the four of a
    // universal file's)
    started = line.StartsWith(KxString(u"   -1")) ||
              (line.Trimmed() == KxString(u"-1") && !line.StartsWith(KxString(u"    -1")));
    // Files written by the program may begin with one stamp line (a single number) before
    // their first block.
    if (started || leading++ > 0 || line.CountFields() != 1 || !line.Trimmed().IsNumeric()) break;
  }
  if (!started) return false;
  bool read = false;
  for (int i = 0; i < 40 && (read = MqReadTextLine(file, line)) && line.IsBlank(); ++i) {}
  if (!read || line.CountFields() != 1 || !IsBlockId(line.ToInt(0))) return false;
  if (line.ToInt(0) == 100) return true;
  // A delimiter frames a universal file's dataset as well (its own has four blanks, but
  // three or none are read as one there too): a neutral block other than the header writes
  // its fields with commas.
  for (int i = 0; i < 2 && MqReadTextLine(file, line); ++i)
    if (line.Find(KxString(u",")) >= 0) return true;
  return false;
}

bool MqFemapReader::GetReaderInfo(KxFEMReaderInfo& info)
{
  return MqThinReaderInfo(*this, info, u"FEMAP Neutral File", u"fem", u"Femap File", u"*.neu");
}

bool MqFemapReader::Init(const KxStringArray& fileNames, KxProgress* progress)
{
  // An output vector need not list every node or element: one it leaves out has no value,
  // which the kit marks as such, and reads undefined rather than 0.
  GetAccessLayer().SetUndefinedWithoutData(true);
  return MqThinReaderInit(*this, &m_pLibrary, kMqFemapReaderLibraryType, fileNames, progress,
                          "MqFemapReader", "MqFemapReader::Init()", KX_ERR_FILE_OPEN);
}
