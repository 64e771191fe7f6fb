#include "MqFLUMeshFileReader.h"

#include <new>

#include "MqThinReaderInfo.h"

MqFLUMeshFileReader::MqFLUMeshFileReader() {}

MqFLUMeshFileReader::~MqFLUMeshFileReader() {}

KxFEMReader* MqFLUMeshFileReader::CreateInstance()
{
  return new (std::nothrow) MqFLUMeshFileReader;
}

bool MqFLUMeshFileReader::IsKnownDatabaseType(const KxStringArray&)
{
  return false;
}

bool MqFLUMeshFileReader::GetReaderInfo(KxFEMReaderInfo& info)
{
  MqFillThinReaderInfo(info, u"FLUENT Mesh File", u"MSH", u"FLUENT Mesh File", u"*.cas;*.dat");
  return true;
}

bool MqFLUMeshFileReader::Init(const KxStringArray&, KxProgress*)
{
  return MqThinReaderNotBuilt(this, "MqFLUMeshFileReader", "MqFLUMeshFileReader::Init", __LINE__);
}
