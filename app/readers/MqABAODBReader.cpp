#include "MqABAODBReader.h"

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
constexpr int kMqABAODBReaderLibraryType = 8;
}  // namespace

MqABAODBReader::MqABAODBReader() {}

MqABAODBReader::~MqABAODBReader()
{
  MqThinReaderRelease(*this, &m_pLibrary, kMqABAODBReaderLibraryType);
}

KxFEMReader* MqABAODBReader::CreateInstance()
{
  return new (std::nothrow) MqABAODBReader;
}

bool MqABAODBReader::IsKnownDatabaseType(const KxStringArray& fileNames)
{
  return fileNames.GetCount() > 0 && IsInterfaceFile(fileNames[0]);
}

bool MqABAODBReader::GetReaderInfo(KxFEMReaderInfo& info)
{
  return MqThinReaderInfo(*this, info, u"ABAQUS ODB", u"odb", u"ABAQUS ODB File", u"*.odb");
}

bool MqABAODBReader::Init(const KxStringArray& fileNames, KxProgress* progress)
{
  return MqThinReaderInit(*this, &m_pLibrary, kMqABAODBReaderLibraryType, fileNames, progress,
                          "MqABAODBReader", "MqABAODBReader::Init", KX_ERR_FILE_OPEN);
}

bool MqABAODBReader::IsInterfaceFile(KxString fileName)
{
  FILE* f = MqThinReaderOpen(*this, fileName, "MqABAODBReader", "MqABAODBReader::IsInterfaceFile",
                             __LINE__);
  if (!f) return false;
  unsigned char head[12] = {0};
  const size_t n = std::fread(head, 1, sizeof(head), f);
  std::fclose(f);
  if (n < sizeof(head))
    return SetError(KxMakeLocation("MqABAODBReader", "MqABAODBReader::IsInterfaceFile", __LINE__),
                    KX_ERR_FILE_READ, u"File read error");
  static const unsigned char kMagic[11] = {'H', 'K', 'S', 'R', 'D', '0', 0, 0, 0, 0, 0};
  return std::memcmp(head, kMagic, sizeof(kMagic)) == 0;
}
