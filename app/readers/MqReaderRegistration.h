// The one place that registers the direct readers: the application and kxdbdump both
// call it, so that a file is recognised by the same reader in either.
#ifndef MQREADERREGISTRATION_H
#define MQREADERREGISTRATION_H

class KxDataInterfaceDirectory;
class KxPyxantAPIInstance;

// Wraps a prototype of every solver reader in a FEM data interface with its interface
// type and appends them in the program's registration order. False when a reader or an
// interface cannot be made or is refused; the ones added before stay, later ones are not
// added. The rows of the kit libraries that are built are filled first
// (MqVdmLibraryBindings::RegisterKitLibraries).
bool MqRegisterDirectReaders(KxDataInterfaceDirectory* directory, KxPyxantAPIInstance* instance);
// Adds the surface-geometry interfaces (STL, MOVIE.BYU and the others) after them, in the
// program's order; they never fail registration: one that cannot be made is left out.
void MqRegisterSurfaceReaders(KxDataInterfaceDirectory* directory, KxPyxantAPIInstance* instance);
// The rows of that order and the interface type of one (0 outside).
int MqGetNumDirectReaderRows();
int MqGetDirectReaderType(int row);

#endif
