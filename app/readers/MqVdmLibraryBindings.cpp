/*
 * Keeps a process-wide table of function pointers through which callers create, bind and end a kit
 * library by void pointer, without knowing its type. RegisterKitLibraries fills the table and must
 * run before Find or FindDumpCode can deliver those rows; Set can replace a row at any later time.
 * Find and Set both locate a row through BindingRow, so they agree on which row a library type
 * owns. FindDumpCode starts from a text code instead and hands out a copy of the binding.
 */
#include "MqVdmLibraryBindings.h"

#include "KxString.h"

#include "vdm/vdm_ABAFil.h"
#include "vdm/vdm_ABALib.h"
#include "vdm/vdm_ANSFil.h"
#include "vdm/vdm_ANSLib.h"
#include "vdm/vdm_CGNSVLib.h"
#include "vdm/vdm_D3DLib.h"
#include "vdm/vdm_FEMAPLib.h"
#include "vdm/vdm_FLUENTLib.h"
#include "vdm/vdm_MarcLib.h"
#include "vdm/vdm_NASFil.h"
#include "vdm/vdm_NASLib.h"
#include "vdm/vdm_QUVLib.h"
#include "vdm/vdm_SDRCLib.h"

namespace {

// The kit library types that the thin readers open with.
const int kBindingTypes[] = {7, 8, 9, 10, 13, 14, 16, 18, 21, 22, 26, 27, 33, 37};
constexpr int kNumBindingTypes = int(sizeof(kBindingTypes) / sizeof(kBindingTypes[0]));

// Row i serves kBindingTypes[i], so type 10 uses row 3. The rows start with null pointers, which
// Find reports as empty.
MqVdmLibraryBinding g_libraryBindings[kNumBindingTypes];

int BindingRow(int libraryType)
{
  for (int i = 0; i < kNumBindingTypes; ++i)
    if (kBindingTypes[i] == libraryType) return i;
  return -1;
}

}  // namespace

const MqVdmLibraryBinding* MqVdmLibraryBindings::Find(int libraryType)
{
  const int row = BindingRow(libraryType);
  if (row < 0) return nullptr;
  const MqVdmLibraryBinding& b = g_libraryBindings[row];
  // A row lacking one of these three functions counts as empty, while upgrade is optional. The
  // pointer refers to the table itself, so a later Set shows through it.
  return b.create && b.bind && b.end ? &b : nullptr;
}

bool MqVdmLibraryBindings::Set(int libraryType, const MqVdmLibraryBinding& binding)
{
  const int row = BindingRow(libraryType);
  if (row < 0) return false;
  g_libraryBindings[row] = binding;
  return true;
}

namespace {

// The row of a kit library from its three functions.
template <typename Library, Library* (*Begin)(), void (*DataFun)(Library*, vdm_DataFun*),
          void (*End)(Library*)>
MqVdmLibraryBinding KitLibraryBinding()
{
  MqVdmLibraryBinding binding;
  // The kit functions are template arguments, so the lambdas capture nothing and convert to plain
  // function pointers. The pointer given to bind and end must come from the create of the same
  // binding, because it is cast back to Library.
  binding.create = [] { return static_cast<void*>(Begin()); };
  binding.bind = [](void* library, vdm_DataFun* dataFun) {
    DataFun(static_cast<Library*>(library), dataFun);
  };
  binding.end = [](void* library) { End(static_cast<Library*>(library)); };
  return binding;
}

}  // namespace

void MqVdmLibraryBindings::RegisterKitLibraries()
{
  Set(7, KitLibraryBinding<vdm_D3DLib, vdm_D3DLibBegin, vdm_D3DLibDataFun, vdm_D3DLibEnd>());
  Set(9, KitLibraryBinding<vdm_ABALib, vdm_ABALibBegin, vdm_ABALibDataFun, vdm_ABALibEnd>());
  Set(10, KitLibraryBinding<vdm_NASLib, vdm_NASLibBegin, vdm_NASLibDataFun, vdm_NASLibEnd>());
  // XDB databases are read by the same library.
  Set(33, KitLibraryBinding<vdm_NASLib, vdm_NASLibBegin, vdm_NASLibDataFun, vdm_NASLibEnd>());
  Set(13, KitLibraryBinding<vdm_ABAFil, vdm_ABAFilBegin, vdm_ABAFilDataFun, vdm_ABAFilEnd>());
  Set(14, KitLibraryBinding<vdm_SDRCLib, vdm_SDRCLibBegin, vdm_SDRCLibDataFun, vdm_SDRCLibEnd>());
  Set(16, KitLibraryBinding<vdm_ANSLib, vdm_ANSLibBegin, vdm_ANSLibDataFun, vdm_ANSLibEnd>());
  Set(18, KitLibraryBinding<vdm_NASFil, vdm_NASFilBegin, vdm_NASFilDataFun, vdm_NASFilEnd>());
  Set(22, KitLibraryBinding<vdm_ANSFil, vdm_ANSFilBegin, vdm_ANSFilDataFun, vdm_ANSFilEnd>());
  Set(26,
      KitLibraryBinding<vdm_CGNSVLib, vdm_CGNSVLibBegin, vdm_CGNSVLibDataFun, vdm_CGNSVLibEnd>());
  Set(37,
      KitLibraryBinding<vdm_FEMAPLib, vdm_FEMAPLibBegin, vdm_FEMAPLibDataFun, vdm_FEMAPLibEnd>());
  Set(27, KitLibraryBinding<vdm_MarcLib, vdm_MarcLibBegin, vdm_MarcLibDataFun, vdm_MarcLibEnd>());
  Set(21, KitLibraryBinding<vdm_FLUENTLib, vdm_FLUENTLibBegin, vdm_FLUENTLibDataFun,
                            vdm_FLUENTLibEnd>());
  // The Abaqus library reads output databases once its flag 0x2000 is set (the reader
  // sets it); it also converts databases of older releases.
  MqVdmLibraryBinding odb =
      KitLibraryBinding<vdm_ABALib, vdm_ABALibBegin, vdm_ABALibDataFun, vdm_ABALibEnd>();
  odb.upgrade = [](void* library, const char* oldName, const char* newName) {
    vdm_ABALibUpgrade(static_cast<vdm_ABALib*>(library), oldName, newName);
  };
  // Only this row gets an upgrade; type 9 uses the same library with upgrade left null.
  Set(8, odb);
}

namespace {

// The dump codes in their order: code, library type, binding row (-1: the DSY library's
// own), flags after binding.
struct DumpCodeRow {
  const char* code;
  int libraryType;
  // A library type for Find, not a table position: ODB has 8, which sits at position 1.
  int row;
  int flags;
};
const DumpCodeRow kDumpCodes[] = {
    {"DSY", 15, -1, 0},  {"ABA", 9, 9, 0},   {"ODB", 8, 8, 0x2000}, {"ANS", 16, 16, 0},
    {"UNV", 14, 14, 0},  {"BLK", 18, 18, 0}, {"OP2", 10, 10, 0},    {"MSH", 21, 21, 0},
    {"CGNS", 26, 26, 0}, {"D3D", 7, 7, 0},   {"FEM", 37, 37, 0},    {"MRC", 27, 27, 0},
    {"CDB", 22, 22, 0},
};

}  // namespace

bool MqVdmLibraryBindings::FindDumpCode(const KxString& code, MqVdmDumpCode* out)
{
  KxString upper = code;
  upper.MakeUpper();
  for (const DumpCodeRow& row : kDumpCodes) {
    // Only the caller's code is upper-cased, so the table's codes must be upper case already. For
    // example, "odb" becomes "ODB", finds type 8 and carries the flags 0x2000.
    if (upper != KxString(row.code)) continue;
    MqVdmLibraryBinding binding;
    // Type 15 is not in kBindingTypes, so Find could not deliver the DSY binding and it is built
    // here.
    if (row.row < 0)
      binding = KitLibraryBinding<vdm_QUVLib, vdm_QUVLibBegin, vdm_QUVLibDataFun, vdm_QUVLibEnd>();
    else if (const MqVdmLibraryBinding* found = Find(row.row))
      binding = *found;
    else
      return false;
    // out may be null when only the answer matters, and it stays untouched when the result is
    // false.
    if (out) {
      out->code = row.code;
      out->libraryType = row.libraryType;
      out->flags = row.flags;
      out->binding = binding;
    }
    return true;
  }
  return false;
}
