// Marc post files of arbitrary bytes through the kit's post-file parse: every form
// the reader accepts into a part object, a following remeshed part from where the
// first one ended, and a second domain slot read from the same file.
#include "vdm/vdm_MarcLib.h"
#include "vdm/vdm_MarcLib_p.h"
#include "vdm/vdm_MarcLibio.h"
#include "vsy/vsy_Error.h"

#include "FuzzFile.h"

#include <cstring>

namespace {

void FuzzMarcQuiet(const char*, int, const char*) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const std::string& path = fuzz::ScratchFile("marclib");
  if (!fuzz::WriteScratch(path, data, size)) return 0;
  vsy_ErrorSetFunc(FuzzMarcQuiet);
  vdm_MarcLibio* io = vdm_MarcLibioBegin();
  vdm_MarcLib* lib = vdm_MarcLibBegin();
  int st = 1;
  if (io && lib) vdm_MarcLibioOpen(io, path.c_str(), &st);
  if (st == 0) {
    vdm_MarcLib_ReadPostFile(lib, 0, io, 0);
    if (size % 2 == 1) vdm_MarcLib_ReadPostFile(lib, 1, io, 0);
    if (lib->remeshnext && lib->remeshstart > 0) {
      vdm_MarcLib* next = vdm_MarcLibBegin();
      if (next) {
        next->inherited = 1;
        std::memcpy(next->post->header, lib->post->header, sizeof next->post->header);
        vdm_MarcLib_ReadPostFile(next, 0, io, lib->remeshstart);
        vdm_MarcLibEnd(next);
      }
    }
    vdm_MarcLibioClose(io);
  }
  vdm_MarcLibEnd(lib);
  vdm_MarcLibioEnd(io);
  vsy_ErrorSetFunc(nullptr);
  return 0;
}
