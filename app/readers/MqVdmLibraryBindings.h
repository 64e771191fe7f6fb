// Which kit file library reads each kit library type: its create function, the function
// that binds it to an access layer's data functions, and its end function. A thin reader
// creates its library through the row of its type; a row stays empty until the library
// of its format is built, and a reader of an empty row cannot open a file (2002).
// Tests may put a library of their own into a row for their duration.
#ifndef MQVDMLIBRARYBINDINGS_H
#define MQVDMLIBRARYBINDINGS_H

class KxString;
struct vdm_DataFun;

struct MqVdmLibraryBinding {
  void* (*create)() = nullptr;  // null when memory runs out
  void (*bind)(void* library, vdm_DataFun* dataFun) = nullptr;
  void (*end)(void* library) = nullptr;
  // Converts a file of an older release into a new one; null when the library has no
  // such conversion. Failures stay on the bound data functions.
  void (*upgrade)(void* library, const char* oldName, const char* newName) = nullptr;
};

// A kit library chosen by its three-letter code for the developer dumps.
struct MqVdmDumpCode {
  const char* code = nullptr;  // upper case
  int libraryType = 0;         // the type the file is opened with
  int flags = 0;               // handed to the library's flag setter after binding (0: none)
  MqVdmLibraryBinding binding;
};

class MqVdmLibraryBindings {
 public:
  // The row of a library type; null while it is empty (or for an unknown type).
  static const MqVdmLibraryBinding* Find(int libraryType);
  // Fills a row; a binding without its three functions empties it. False for a type
  // outside the table.
  static bool Set(int libraryType, const MqVdmLibraryBinding& binding);
  static void Clear(int libraryType) { Set(libraryType, MqVdmLibraryBinding()); }
  // Fills the rows of the kit libraries that are built (7 d3plot databases, 8 Abaqus output
  // databases with their upgrade, 9 Abaqus results
  // files, 10 NASTRAN OUTPUT2 files, 13 Abaqus input decks, 14 universal files, 16 ANSYS
  // results files, 18 NASTRAN input decks, 22 ANSYS input files, 26 CGNS, 37 Femap neutral
  // files); called by the reader registration.
  static void RegisterKitLibraries();
  // The library of a dump code, compared in upper case: the binding of its row as it is
  // now (the DSY library, which no reader opens, has its own). False for an unknown
  // code or a row that is empty.
  static bool FindDumpCode(const KxString& code, MqVdmDumpCode* out);
};

#endif
