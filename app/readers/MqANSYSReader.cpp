#include "MqANSYSReader.h"

#include <new>

#include "MqThinReaderInfo.h"

MqANSYSReader::MqANSYSReader() {}

MqANSYSReader::~MqANSYSReader() {}

KxFEMReader* MqANSYSReader::CreateInstance()
{
  return new (std::nothrow) MqANSYSReader;
}

bool MqANSYSReader::IsKnownDatabaseType(const KxStringArray&)
{
  return false;
}

bool MqANSYSReader::GetReaderInfo(KxFEMReaderInfo& info)
{
  MqFillThinReaderInfo(info, u"ANSYS", u"ans", u"ANSYS Binary Result File", u"*.rst;*.rth;*.rfl");
  return true;
}

bool MqANSYSReader::Init(const KxStringArray&, KxProgress*)
{
  return MqThinReaderNotBuilt(this, "MqANSYSReader", "MqANSYSReader::Init", __LINE__);
}
