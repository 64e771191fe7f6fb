#include "MqNASFilReader.h"

#include <new>

#include "MqThinReaderInfo.h"

MqNASFilReader::MqNASFilReader() {}

MqNASFilReader::~MqNASFilReader() {}

KxFEMReader* MqNASFilReader::CreateInstance()
{
  return new (std::nothrow) MqNASFilReader;
}

bool MqNASFilReader::IsKnownDatabaseType(const KxStringArray&)
{
  return false;
}

bool MqNASFilReader::GetReaderInfo(KxFEMReaderInfo& info)
{
  MqFillThinReaderInfo(info, u"NASTRAN Bulk", u"dat", u"NASTRAN Bulk Data File", u"*.dat;*.bdf");
  return true;
}

bool MqNASFilReader::Init(const KxStringArray&, KxProgress*)
{
  return MqThinReaderNotBuilt(this, "MqNASFilReader", "MqNASFilReader::Init", __LINE__);
}
