// The one place that registers the direct readers: the application and kxdbdump both
// call it, so that a file is recognised by the same reader in either.
#ifndef MQREADERREGISTRATION_H
#define MQREADERREGISTRATION_H

class KxDataInterfaceDirectory;
class KxPyxantAPIInstance;

// Wraps a prototype of every direct reader in a FEM data interface with its interface
// type and appends them in the order of the program's registration table (the kit
// readers that stand between them are registered by their own layer). False when an
// interface cannot be made or is refused; the ones added before stay.
bool MqRegisterDirectReaders(KxDataInterfaceDirectory* directory, KxPyxantAPIInstance* instance);

#endif
