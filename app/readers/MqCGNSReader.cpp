#include "MqCGNSReader.h"

#include <new>

#include "MqThinReaderInfo.h"

MqCGNSReader::MqCGNSReader() {}

MqCGNSReader::~MqCGNSReader() {}

KxFEMReader* MqCGNSReader::CreateInstance()
{
  return new (std::nothrow) MqCGNSReader;
}

bool MqCGNSReader::IsKnownDatabaseType(const KxStringArray&)
{
  return false;
}

bool MqCGNSReader::GetReaderInfo(KxFEMReaderInfo& info)
{
  MqFillThinReaderInfo(info, u"CGNS File", u"CGNS", u"CGNS File", u"*.cgns");
  return true;
}

bool MqCGNSReader::Init(const KxStringArray&, KxProgress*)
{
  return MqThinReaderNotBuilt(this, "MqCGNSReader", "MqCGNSReader::Init", __LINE__);
}
