/*
 * Opens exchange files by connecting the tests' exchange library to the access layer of the
 * generic kit reader, which then does the reading. Init installs the library's functions, opens
 * the file and only then runs the base class Init.
 */
#include "KitExchangeReader.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "fekit/KitExchangeLibrary.h"

// The library may come out null; Init checks for that and reports it.
KitExchangeReader::KitExchangeReader() : m_pLibrary(kittest::KitTestLibraryBegin()) {}

KitExchangeReader::~KitExchangeReader()
{
  // The layer closes the library before the library ends.
  Close();
  kittest::KitTestLibraryEnd(m_pLibrary);
}

KxFEMReader* KitExchangeReader::CreateInstance()
{
  return new KitExchangeReader;
}

bool KitExchangeReader::IsKnownDatabaseType(const KxStringArray& fileNames)
{
  if (fileNames.GetCount() < 1) return false;
  FILE* f = MqVdmOpenFile(fileNames[0], u"rb");
  if (!f) return false;
  char head[128] = {0};
  const size_t n = std::fread(head, 1, sizeof(head) - 1, f);
  std::fclose(f);
  const char* eol = static_cast<const char*>(std::memchr(head, '\n', n));
  // The whole word must lie within the bytes read: with the newline at offset 10, "FORM" fills 11
  // to 14 and n must be at least 15.
  return eol && size_t(eol - head) + 5 <= n && std::memcmp(eol + 1, "FORM", 4) == 0;
}

bool KitExchangeReader::GetReaderInfo(KxFEMReaderInfo& info)
{
  MqVdmReader::GetReaderInfo(info);
  info.m_sName = KxString(u"Kit exchange");
  info.m_sKey = KxString(u"kex");
  info.m_sDescription = KxString(u"Kit exchange files");
  info.m_sFileFilter = KxString(u"*.exf");
  return true;
}

bool KitExchangeReader::Init(const KxStringArray& fileNames, KxProgress* progress)
{
  if (fileNames.GetCount() < 1)
    return SetError(KX_LOC("KitExchangeReader::Init()"), KX_ERR_FILE_OPEN, u"No file");
  if (!m_pLibrary)
    return SetError(KX_LOC("KitExchangeReader::Init()"), KX_ERR_FILE_OPEN, u"No library");
  // The function table has to be filled before Open, which works through it.
  kittest::KitExchangeLibraryDataFun(m_pLibrary, m_accessLayer.GetDataFun());
  if (!m_accessLayer.Open(55, fileNames[0])) {
    const KxError* error = m_accessLayer.GetErrorRecord();
    return SetError(KX_LOC("KitExchangeReader::Init()"), KX_ERR_FILE_OPEN,
                    error ? error->GetMessage() : KxString(u""));
  }
  return MqVdmReader::Init(fileNames, progress);
}
