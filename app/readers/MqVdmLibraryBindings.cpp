#include "MqVdmLibraryBindings.h"

#include "vdm/vdm_ABALib.h"

namespace {

// The kit library types that the thin readers open with.
const int kBindingTypes[] = {7, 8, 9, 10, 13, 14, 16, 18, 21, 22, 26, 27, 37};
constexpr int kNumBindingTypes = int(sizeof(kBindingTypes) / sizeof(kBindingTypes[0]));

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
  return b.create && b.bind && b.end ? &b : nullptr;
}

bool MqVdmLibraryBindings::Set(int libraryType, const MqVdmLibraryBinding& binding)
{
  const int row = BindingRow(libraryType);
  if (row < 0) return false;
  g_libraryBindings[row] = binding;
  return true;
}

void MqVdmLibraryBindings::SetBuiltLibraries()
{
  MqVdmLibraryBinding results;
  results.create = [] { return static_cast<void*>(vdm_ABALibBegin()); };
  results.bind = [](void* library, vdm_DataFun* dataFun) {
    vdm_ABALibDataFun(static_cast<vdm_ABALib*>(library), dataFun);
  };
  results.end = [](void* library) { vdm_ABALibEnd(static_cast<vdm_ABALib*>(library)); };
  Set(9, results);
}
