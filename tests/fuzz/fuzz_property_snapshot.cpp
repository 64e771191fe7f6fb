// A property-group snapshot file as the developer commands read it back, then the two
// clean-ups. Checks: a snapshot that reads leaves no values on the target itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "KxObject.h"
#include "KxPropertyGroupAPI.h"
#include "KxPropertyGroupSnapshot.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size > (1u << 20)) return 0;
  KxRefPtr<KxPropertyGroupAPI> target(new KxPropertyGroupAPI);
  const bool ok = KxPropertyGroupSnapshot::ReadBytes(data, size, *target);
  KxPropertyGroupSnapshot::RemoveSetVisibility(*target);
  KxPropertyGroupSnapshot::RemoveVolatileGroups(*target);
  if (ok && target->GetNumProperties() != 0) std::abort();
  return 0;
}
