#include "MqNastranReader.h"

#include <new>

#include "MqThinReaderInfo.h"

MqNastranReader::MqNastranReader() {}

MqNastranReader::~MqNastranReader() {}

KxFEMReader* MqNastranReader::CreateInstance()
{
  return new (std::nothrow) MqNastranReader;
}

bool MqNastranReader::IsKnownDatabaseType(const KxStringArray&)
{
  return false;
}

bool MqNastranReader::GetReaderInfo(KxFEMReaderInfo& info)
{
  MqFillThinReaderInfo(info, u"NASTRAN", u"NAS", u"NASTRAN OUTPUT2", u"*.op2");
  return true;
}

bool MqNastranReader::Init(const KxStringArray&, KxProgress*)
{
  return MqThinReaderNotBuilt(this, "MqNastranReader", "MqNastranReader::Init", __LINE__);
}
