#include "MqABAInputFileReader.h"

#include <new>

#include "MqThinReaderInfo.h"

MqABAInputFileReader::MqABAInputFileReader() {}

MqABAInputFileReader::~MqABAInputFileReader() {}

KxFEMReader* MqABAInputFileReader::CreateInstance()
{
  return new (std::nothrow) MqABAInputFileReader;
}

bool MqABAInputFileReader::IsKnownDatabaseType(const KxStringArray&)
{
  return false;
}

bool MqABAInputFileReader::GetReaderInfo(KxFEMReaderInfo& info)
{
  MqFillThinReaderInfo(info, u"ABAQUS Input File", u"ABAINP", u"ABAQUS Input File", u"*.inp");
  return true;
}

bool MqABAInputFileReader::Init(const KxStringArray&, KxProgress*)
{
  return MqThinReaderNotBuilt(this, "MqABAInputFileReader", "MqABAInputFileReader::Init", __LINE__);
}
