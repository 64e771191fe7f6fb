#include "MqFemapReader.h"

#include <new>

#include "MqThinReaderInfo.h"

MqFemapReader::MqFemapReader() {}

MqFemapReader::~MqFemapReader() {}

KxFEMReader* MqFemapReader::CreateInstance()
{
  return new (std::nothrow) MqFemapReader;
}

bool MqFemapReader::IsKnownDatabaseType(const KxStringArray&)
{
  return false;
}

bool MqFemapReader::GetReaderInfo(KxFEMReaderInfo& info)
{
  MqFillThinReaderInfo(info, u"FEMAP Neutral File", u"fem", u"Femap File", u"*.neu");
  return true;
}

bool MqFemapReader::Init(const KxStringArray&, KxProgress*)
{
  return MqThinReaderNotBuilt(this, "MqFemapReader", "MqFemapReader::Init()", __LINE__);
}
