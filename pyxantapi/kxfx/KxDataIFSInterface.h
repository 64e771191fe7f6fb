// The data interface of the surface-geometry formats: one surface reader (KxIFSReader)
// behind the FEM data interface. A file opens as a database with one geometry of one
// part holding the file's faces as shell elements (triangles and quadrilaterals; larger
// polygons as triangle fans) and one state that shows it, without results.
#ifndef KXDATAIFSINTERFACE_H
#define KXDATAIFSINTERFACE_H

#include "KxDataFEMInterface.h"  // base class

class KxDataInterfaceDirectory;
class KxIFSReader;
class KxPyxantAPIInstance;

class KxDataIFSInterface : public KxDataFEMInterface {
 public:
  // Takes ownership of the reader (also when the object cannot be completed: a null
  // reader makes a prototype that recognises no file and opens nothing).
  KxDataIFSInterface(KxIFSReader* reader, int interfaceType, KxPyxantAPIInstance* instance);
  ~KxDataIFSInterface() override;

  // A new interface over a new reader of the same format; null on failure.
  KxDataInterface* CreateInterface(KxPyxantAPIInstance* instance) override;

  // The surface reader; null when it could not be bound.
  KxIFSReader* GetIFSReader() const;
};

// Creates the surface reader of the type (KxCreateSurfaceReader), wraps it in a
// KxDataIFSInterface of the same type and adds that to the instance's interface
// directory. False when there is no reader for the type, an allocation fails or the
// directory refuses the interface (its type is held); nothing is left behind then.
bool KxRegisterSurfaceInterface(int surfaceType, KxPyxantAPIInstance* instance);
// The same into a directory of its own (a data manager without an instance).
bool KxRegisterSurfaceInterface(int surfaceType, KxDataInterfaceDirectory* directory,
                                KxPyxantAPIInstance* instance);

#endif
