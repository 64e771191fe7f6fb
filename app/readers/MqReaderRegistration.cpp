#include "MqReaderRegistration.h"

#include <new>

#include "KxDataFEMInterface.h"
#include "KxDataInterface.h"
#include "MqDevedReader.h"
#include "MqEuroplexusReader.h"
#include "MqLSDYNAReader.h"
#include "MqMARCReader.h"
#include "MqRadiossReader.h"

namespace {

bool AddReader(KxDataInterfaceDirectory* directory, KxFEMReader* reader, int type,
               KxPyxantAPIInstance* instance)
{
  if (!reader) return false;
  KxDataFEMInterface* prototype = new (std::nothrow) KxDataFEMInterface(reader, type, instance);
  if (!prototype) {
    delete reader;
    return false;
  }
  if (directory->AddInterface(prototype)) return true;
  delete prototype;
  return false;
}

}  // namespace

bool MqRegisterDirectReaders(KxDataInterfaceDirectory* directory, KxPyxantAPIInstance* instance)
{
  if (!directory) return false;
  // Table order: ... 1007, 1016, 1008, 1020, 1009.
  return AddReader(directory, new (std::nothrow) MqLSDYNAReader, 1007, instance) &&
         AddReader(directory, new (std::nothrow) MqMARCReader, 1016, instance) &&
         AddReader(directory, new (std::nothrow) MqRadiossReader, 1008, instance) &&
         AddReader(directory, new (std::nothrow) MqEuroplexusReader, 1020, instance) &&
         AddReader(directory, new (std::nothrow) MqDevedReader, 1009, instance);
}
