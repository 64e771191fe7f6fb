#include "MqLSDYNAReader.h"

#include <new>

#include "KxArray.h"
#include "KxError.h"
#include "MqDynaReader.h"

namespace {
bool g_legacyLSDYNAReader = false;
}  // namespace

MqLSDYNAReader::MqLSDYNAReader() {}

MqLSDYNAReader::~MqLSDYNAReader() {}

KxFEMReader* MqLSDYNAReader::CreateInstance()
{
  if (g_legacyLSDYNAReader) return new (std::nothrow) MqDynaReader;
  return new (std::nothrow) MqLSDYNAReader;
}

bool MqLSDYNAReader::IsKnownDatabaseType(const KxStringArray& fileNames)
{
  return fileNames.GetCount() > 0 && MqDynaAccess::IsHeadFile(fileNames[0]);
}

bool MqLSDYNAReader::GetReaderInfo(KxFEMReaderInfo& info)
{
  info = KxFEMReaderInfo();
  info.m_sName = KxString(u"LS-DYNA");
  info.m_sKey = KxString(u"dyn");
  info.m_sDescription = KxString(u"LS-DYNA state database");
  info.m_sFileFilter = KxString(u"d3plot; *.ptf");
  return true;
}

bool MqLSDYNAReader::Init(const KxStringArray& fileNames, KxProgress*)
{
  const KxString path = fileNames.GetCount() > 0 ? fileNames[0] : KxString(u"");
  return SetError(KxMakeLocation("MqLSDYNAReader", "MqLSDYNAReader::Init", __LINE__),
                  KX_ERR_NOT_IMPLEMENTED,
                  u"%s is a d3plot file, which the direct reader opens after the command "
                  u"\"internal lsdyna legacy on\"",
                  ~path);
}

void MqLSDYNAReader::SetUseLegacyReader(bool on)
{
  g_legacyLSDYNAReader = on;
}

bool MqLSDYNAReader::GetUseLegacyReader()
{
  return g_legacyLSDYNAReader;
}
