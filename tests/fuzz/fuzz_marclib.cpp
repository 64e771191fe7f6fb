// Marc post files of arbitrary bytes through the kit's post-file parse: every form
// the reader accepts into a part object, a following remeshed part from where the
// first one ended, and a second domain slot read from the same file; then the whole
// file through the library's Open, under the reading flags, with every dataset it
// declares read (an input of even size also standing for its job's domain files).
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_Library.h"
#include "vdm/vdm_MarcLib.h"
#include "vdm/vdm_MarcLib_p.h"
#include "vdm/vdm_MarcLibio.h"
#include "vsy/vsy_Error.h"

#include "FuzzFile.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

void FuzzMarcQuiet(const char*, int, const char*) {}

void FuzzMarcLibrary(const std::string& path, int flags)
{
  vdm_MarcLib* lib = vdm_MarcLibBegin();
  if (!lib) return;
  vdm_DataFun* df = vdm_DataFunBegin();
  vdm_MarcLibDataFun(lib, df);
  vdm_DataFunSetFlags(df, flags);
  vdm_DataFunOpen(df, 0, path.c_str(), 27);
  vdm_Library* l = nullptr;
  vdm_DataFunGetLibrary(df, &l);
  int num = 0;
  if (l && lib->frame.open) vdm_LibraryGetNumDatasets(l, &num);
  for (int i = 0; i < num; ++i) {
    char name[256];
    int64_t lrec = 0;
    int nrow = 0, ncol = 0, type = 0;
    vdm_LibraryInqDataset(l, i, name, &lrec, &nrow, &ncol, &type);
    if (lrec < 0 || lrec > (int64_t(1) << 24)) continue;
    std::vector<double> buf(size_t(lrec) * 2 + 1);
    vdm_DataFunReadDataset(df, i, buf.data());
  }
  if (lib->frame.open) vdm_DataFunClose(df);
  vdm_DataFunEnd(df);
  vdm_MarcLibEnd(lib);
}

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
  // Double precision, the integration-point twin, complex storage and the fixed
  // matrices, in turn by the input's size.
  int flags = size % 3 == 0 ? 0x10 : 0;
  if (size % 5 == 0) flags |= 0x800;
  if (size % 7 == 0) flags |= 0x100000;
  if (size % 11 == 0) flags |= 0x200000;
  // An input of even size is also its job's two domain files, so that a job naming
  // domains reads them, each possibly remeshed, into the root and its parts.
  std::vector<std::string> domains;
  if (size % 2 == 0)
    for (const char* d : {"1", "2"}) {
      const size_t cut = path.find_last_of('/') + 1;
      domains.push_back(path.substr(0, cut) + d + path.substr(cut));
      if (!fuzz::WriteScratch(domains.back(), data, size)) domains.pop_back();
    }
  FuzzMarcLibrary(path, flags);
  for (const std::string& d : domains) std::remove(d.c_str());
  vsy_ErrorSetFunc(nullptr);
  return 0;
}
