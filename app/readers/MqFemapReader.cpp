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
    started = line.StartsWith(KxString(u"   -1"));
    // Files written by the program may begin with one stamp line (a single number) before
    // their first block.
    if (started || leading++ > 0 || line.CountFields() != 1 || !line.Trimmed().IsNumeric()) break;
  }
  if (!started || !MqReadTextLine(file, line)) return false;
  return line.CountFields() == 1 && IsBlockId(line.ToInt(0));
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
