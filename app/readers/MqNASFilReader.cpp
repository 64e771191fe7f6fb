#include "MqNASFilReader.h"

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
constexpr int kMqNASFilReaderLibraryType = 18;
}  // namespace

MqNASFilReader::MqNASFilReader() {}

MqNASFilReader::~MqNASFilReader()
{
  MqThinReaderRelease(*this, &m_pLibrary, kMqNASFilReaderLibraryType);
}

KxFEMReader* MqNASFilReader::CreateInstance()
{
  return new (std::nothrow) MqNASFilReader;
}

bool MqNASFilReader::IsKnownDatabaseType(const KxStringArray& fileNames)
{
  return fileNames.GetCount() > 0 && IsInterfaceFile(fileNames[0]);
}

bool MqNASFilReader::GetReaderInfo(KxFEMReaderInfo& info)
{
  return MqThinReaderInfo(*this, info, u"NASTRAN Bulk", u"dat", u"NASTRAN Bulk Data File",
                          u"*.dat;*.bdf");
}

bool MqNASFilReader::Init(const KxStringArray& fileNames, KxProgress* progress)
{
  return MqThinReaderInit(*this, &m_pLibrary, kMqNASFilReaderLibraryType, fileNames, progress,
                          "MqNASFilReader", "MqNASFilReader::Init", KX_ERR_FILE_OPEN);
}

bool MqNASFilReader::IsInterfaceFile(KxString fileName)
{
  FILE* f = MqThinReaderOpenText(*this, fileName, "MqNASFilReader",
                                 "MqNASFilReader::IsInterfaceFile()", __LINE__);
  if (!f) return false;
  static const char* const kMarkers[] = {"MSC/NASTRAN", "BEGIN BULK", "PARAM, POST,", "PARAM,POST,",
                                         "MSC.NASTRAN"};
  char line[1023];
  for (int i = 0; i < 200; ++i) {
    if (!MqReadNarrowLine(f, line, sizeof(line))) break;
    for (char* c = line; *c; ++c) *c = char(std::toupper(static_cast<unsigned char>(*c)));
    for (const char* marker : kMarkers)
      if (std::strstr(line, marker)) {
        std::fclose(f);
        return true;
      }
  }
  std::fclose(f);
  return false;
}
