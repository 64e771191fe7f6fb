#include "MqANSInputFileReader.h"

#include <new>

#include "MqThinReaderInfo.h"

MqANSInputFileReader::MqANSInputFileReader() {}

MqANSInputFileReader::~MqANSInputFileReader() {}

KxFEMReader* MqANSInputFileReader::CreateInstance()
{
  return new (std::nothrow) MqANSInputFileReader;
}

bool MqANSInputFileReader::IsKnownDatabaseType(const KxStringArray&)
{
  return false;
}

bool MqANSInputFileReader::GetReaderInfo(KxFEMReaderInfo& info)
{
  MqFillThinReaderInfo(info, u"ANSYS CDB File", u"CDB", u"ANSYS CDB File", u"*.cdb");
  return true;
}

bool MqANSInputFileReader::Init(const KxStringArray&, KxProgress*)
{
  return MqThinReaderNotBuilt(this, "MqANSInputFileReader", "MqANSInputFileReader::Init", __LINE__);
}
