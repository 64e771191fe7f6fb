// Exchange files of arbitrary bytes opened through the kit access layer, as a reader
// over the FE kit opens a solver file: every dataset is read in each typed form and
// every result through ReadResult (all entities, at user ids with offsets, averaged to
// the nodes). Whatever the file, a read either fails or delivers one run of values per
// entity inside what it sized.
#include <cstddef>
#include <cstdint>
#include <string>

#include "../app/readers/VdmAccessExercise.h"
#include "FuzzFile.h"
#include "FuzzKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  fuzz::QuietKitErrors();
  if (size > 65536) return 0;
  const std::string& path = fuzz::ScratchFile("vdm_access");
  if (!fuzz::WriteScratch(path, data, size)) return 0;
  vdmtest::VdmExercise(path, [](const KxFloatArray& values, const KxIntArray& offsets, int ids) {
    fuzz::Require(ids < 0 || offsets.GetCount() == ids);
    for (int i = 1; i < offsets.GetCount(); ++i) fuzz::Require(offsets[i] >= offsets[i - 1]);
    fuzz::Require(offsets.GetCount() == 0 || offsets[offsets.GetCount() - 1] <= values.GetCount());
  });
  return 0;
}
