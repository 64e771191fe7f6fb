#include "MqMARCReaderVdm.h"

#include <new>

MqMARCReaderVdm::MqMARCReaderVdm() {}

MqMARCReaderVdm::~MqMARCReaderVdm() {}

KxFEMReader* MqMARCReaderVdm::CreateInstance()
{
  return new (std::nothrow) MqMARCReaderVdm;
}
