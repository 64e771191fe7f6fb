#include "MqABAFILReader.h"

#include <new>

#include "MqThinReaderInfo.h"

MqABAFILReader::MqABAFILReader() {}

MqABAFILReader::~MqABAFILReader() {}

KxFEMReader* MqABAFILReader::CreateInstance()
{
  return new (std::nothrow) MqABAFILReader;
}

bool MqABAFILReader::IsKnownDatabaseType(const KxStringArray&)
{
  return false;
}

bool MqABAFILReader::GetReaderInfo(KxFEMReaderInfo& info)
{
  MqFillThinReaderInfo(info, u"ABAQUS FIL", u"aba", u"ABAQUS Binary Result File", u"*.fil");
  return true;
}

bool MqABAFILReader::Init(const KxStringArray&, KxProgress*)
{
  return MqThinReaderNotBuilt(this, "MqABAFILReader", "MqABAFILReader::Init", __LINE__);
}
