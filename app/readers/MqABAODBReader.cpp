#include "MqABAODBReader.h"

#include <new>

#include "MqThinReaderInfo.h"

MqABAODBReader::MqABAODBReader() {}

MqABAODBReader::~MqABAODBReader() {}

KxFEMReader* MqABAODBReader::CreateInstance()
{
  return new (std::nothrow) MqABAODBReader;
}

bool MqABAODBReader::IsKnownDatabaseType(const KxStringArray&)
{
  return false;
}

bool MqABAODBReader::GetReaderInfo(KxFEMReaderInfo& info)
{
  MqFillThinReaderInfo(info, u"ABAQUS ODB", u"odb", u"ABAQUS ODB File", u"*.odb");
  return true;
}

bool MqABAODBReader::Init(const KxStringArray&, KxProgress*)
{
  return MqThinReaderNotBuilt(this, "MqABAODBReader", "MqABAODBReader::Init", __LINE__);
}
