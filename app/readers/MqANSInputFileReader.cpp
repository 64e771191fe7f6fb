#include "MqANSInputFileReader.h"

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
constexpr int kMqANSInputFileReaderLibraryType = 22;
}  // namespace

MqANSInputFileReader::MqANSInputFileReader() {}

MqANSInputFileReader::~MqANSInputFileReader()
{
  MqThinReaderRelease(*this, &m_pLibrary, kMqANSInputFileReaderLibraryType);
}

KxFEMReader* MqANSInputFileReader::CreateInstance()
{
  return new (std::nothrow) MqANSInputFileReader;
}

bool MqANSInputFileReader::IsKnownDatabaseType(const KxStringArray& fileNames)
{
  return fileNames.GetCount() > 0 && IsInterfaceFile(fileNames[0]);
}

bool MqANSInputFileReader::GetReaderInfo(KxFEMReaderInfo& info)
{
  return MqThinReaderInfo(*this, info, u"ANSYS CDB File", u"CDB", u"ANSYS CDB File", u"*.cdb");
}

bool MqANSInputFileReader::Init(const KxStringArray& fileNames, KxProgress* progress)
{
  return MqThinReaderInit(*this, &m_pLibrary, kMqANSInputFileReaderLibraryType, fileNames, progress,
                          "MqANSInputFileReader", "MqANSInputFileReader::Init", KX_ERR_FILE_OPEN);
}

bool MqANSInputFileReader::IsInterfaceFile(KxString fileName)
{
  FILE* f = MqThinReaderOpenText(*this, fileName, "MqANSInputFileReader",
                                 "MqANSInputFileReader::IsInterfaceFile()", __LINE__);
  if (!f) return false;
  // The release comment of files the solver writes; archives written by other programs
  // start with the preprocessor, a block or an element type command instead, and command
  // input with a comment of the solver's name.
  static const char16_t* const kMarkers[] = {
      u"/COM,ANSYS RELEASE", u"/COM,ANSYS", u"/PREP7", u"NBLOCK,", u"EBLOCK,", u"ET,",
      u"*IF,_CDRDOFF"};
  return MqSearchWideLines(f, 40, true, [](const KxString& line) {
    for (const char16_t* marker : kMarkers)
      if (line.StartsWith(KxString(marker))) return true;
    return false;
  });
}
