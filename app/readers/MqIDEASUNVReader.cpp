#include "MqIDEASUNVReader.h"

#include <new>

#include "MqThinReaderInfo.h"

MqIDEASUNVReader::MqIDEASUNVReader() {}

MqIDEASUNVReader::~MqIDEASUNVReader() {}

KxFEMReader* MqIDEASUNVReader::CreateInstance()
{
  return new (std::nothrow) MqIDEASUNVReader;
}

bool MqIDEASUNVReader::IsKnownDatabaseType(const KxStringArray&)
{
  return false;
}

bool MqIDEASUNVReader::GetReaderInfo(KxFEMReaderInfo& info)
{
  MqFillThinReaderInfo(info, u"IDEAS Universal File", u"unv", u"IDEAS Universal File",
                       u"*.unv;*.univ");
  return true;
}

bool MqIDEASUNVReader::Init(const KxStringArray&, KxProgress*)
{
  return MqThinReaderNotBuilt(this, "MqIDEASUNVReader", "MqIDEASUNVReader::Init", __LINE__);
}
