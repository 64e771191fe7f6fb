// CGNS files whose structure the input chooses: the input drives a small writer over the
// CGNS library (zone kinds and sizes, coordinate names, section types, ranges and node
// values, 1-to-1 ranges and transforms, general connections with point lists, holes,
// flow solutions with their fields, vertex boundary conditions and families, moving-grid
// pointers),
// then the file is opened by the kit's CGNS library and every dataset read, the further
// bases' included. Zone sizes stay small, so every listed dataset is small too.
#include <cgnslib.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "CgnsFuzzWriter.h"
#include "FuzzFile.h"
#include "vdm/vdm_CGNSVLib.h"

namespace {

using cgnsfuzz::CgnsFuzzBytes;
using cgnsfuzz::CgnsFuzzReadAll;
using cgnsfuzz::CgnsFuzzWrite;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size == 0 || size > 4096) return 0;
  CgnsFuzzBytes in{data, size};
  const int flags = in.Next();
  const std::string path = fuzz::ScratchFile("cgns") + ".cgns";
  CgnsFuzzWrite(in, path);
  vdm_CGNSVLib* lib = vdm_CGNSVLibBegin();
  if (!lib) return 0;
  vdm_CGNSVLibSetFlags(lib,
                       (flags & 1 ? 0x10 : 0) | (flags & 2 ? 0x40000 : 0) | (flags & 4 ? 0x2 : 0));
  vdm_CGNSVLibSetMode(lib, 1, flags & 8 ? 1 : 0);
  vdm_CGNSVLibOpen(lib, 0, path.c_str(), 26);
  if (vdm_CGNSVLibError(lib) == 0) CgnsFuzzReadAll(lib, 0);
  vdm_CGNSVLibClose(lib);
  vdm_CGNSVLibError(lib);
  vdm_CGNSVLibEnd(lib);
  std::remove(path.c_str());
  return 0;
}
