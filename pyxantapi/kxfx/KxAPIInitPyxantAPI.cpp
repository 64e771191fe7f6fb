// The library's initialisation entry point. It stands in the top layer because it is
// where the built-in file interfaces are registered: an explicit call that a static link
// keeps, where a registration by a static initialiser would be dropped with its object
// file whenever nothing else of that file is referenced.
#include <new>

#include "KxDataKxFInterface.h"
#include "KxOKxFxInterface.h"
#include "KxObject.h"
#include "KxPyxantAPIInstance.h"

KxPyxantAPIInstance* KxAPIInitPyxantAPI()
{
  // Type 1 first, then type 2: the data manager the instance creates asks for them by type.
  KxDataKxFInterface::RegisterBuiltIn();
  KxDataKxFxInterface::RegisterBuiltIn();
  KxPyxantAPIInstance* instance =
      KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxPyxantAPIInstance(1);
  if (!instance) {
    KxReportAllocError("KxAPIInitPyxantAPI()", "KxOGlobals", __LINE__);
    return nullptr;
  }
  if (!instance->Init()) {
    delete instance;
    return nullptr;
  }
  return instance;
}
