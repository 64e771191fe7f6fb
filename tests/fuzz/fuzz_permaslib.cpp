// PERMAS decks of arbitrary bytes: the reader's keywords, data lines and tokens, then the
// whole deck through the kit's PERMAS library (model pass, INCLUDE files, sets by rule,
// result blocks), with every dataset it declares read whole and by a few columns. The input is also written as "inc.dat" next to the
// deck, so that a deck can include a copy of itself (and through it itself again).
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_Library.h"
#include "vdm/vdm_PERMASLib.h"
#include "vdm/vdm_PERMASLibio.h"
#include "vsy/vsy_Error.h"

#include "FuzzFile.h"

#include <sys/stat.h>

#include <vector>

namespace {

void FuzzPermasQuiet(const char*, int, const char*) {}

const std::string& FuzzPermasFolder()
{
  static const std::string folder = [] {
    std::string f = fuzz::ScratchFile("permas") + ".d";
    mkdir(f.c_str(), 0700);
    return f;
  }();
  return folder;
}

void FuzzPermasReader(const std::string& path)
{
  vdm_PERMASLibio* io = vdm_PERMASLibioBegin();
  if (!io) return;
  int status = 1;
  vdm_PERMASLibioOpen(io, path.c_str(), &status);
  for (int k = 0; status == 0 && k < 64; ++k) {
    char keyword[VDM_PERMASLIBIO_TOKEN];
    int n = 0;
    vdm_PERMASLibioNextKeyword(io, keyword, &n);
    if (n < 0) break;
    char token[VDM_PERMASLIBIO_TOKEN];
    for (int i = 0; i <= n + 1; ++i) vdm_PERMASLibioToken(io, i, token);
    for (int line = 0; line < 64; ++line) {
      int nt = 0;
      vdm_PERMASLibioNextData(io, &nt);
      if (nt <= 0) break;
      for (int i = 1; i <= nt; ++i) vdm_PERMASLibioRawTokenPtr(io, i);
    }
  }
  vdm_PERMASLibioEnd(io);
}

void FuzzPermasLibrary(const std::string& path, bool odd)
{
  vdm_PERMASLib* lib = vdm_PERMASLibBegin();
  if (!lib) return;
  vdm_DataFun* df = vdm_DataFunBegin();
  vdm_PERMASLibDataFun(lib, df);
  if (odd) {
    vdm_DataFunSetFlags(df, 0x100000 | 0x10);
    vdm_DataFunSetMode(df, 1, 1);
  }
  vdm_DataFunOpen(df, 0, path.c_str(), 49);
  vdm_Library* l = nullptr;
  vdm_DataFunGetLibrary(df, &l);
  int num = 0;
  if (l && vdm_DataFunError(df) == 0) vdm_LibraryGetNumDatasets(l, &num);
  for (int i = 0; i < num; ++i) {
    char name[256];
    int64_t lrec = 0;
    int nrow = 0, ncol = 0, type = 0;
    vdm_LibraryInqDataset(l, i, name, &lrec, &nrow, &ncol, &type);
    if (lrec < 0 || lrec > (int64_t(1) << 24)) continue;
    std::vector<double> buf(size_t(lrec) * 2 + 1);
    vdm_DataFunReadDataset(df, i, buf.data());
    // A few entities by their columns, the last one listed twice.
    const int cols[4] = {ncol, 1, ncol / 2 + 1, ncol};
    int64_t offsets[5] = {};
    vdm_DataFunReadDatasetCols(df, i, ncol > 0 ? 4 : 0, cols, buf.data(), offsets);
  }
  // The deck appended to itself reads it again on the shared model.
  if (num > 0) vdm_DataFunAppend(df, path.c_str(), 49);
  vdm_DataFunClose(df);
  vdm_DataFunError(df);
  vdm_DataFunEnd(df);
  vdm_PERMASLibEnd(lib);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const std::string path = FuzzPermasFolder() + "/deck.dat";
  if (!fuzz::WriteScratch(path, data, size)) return 0;
  if (!fuzz::WriteScratch(FuzzPermasFolder() + "/inc.dat", data, size)) return 0;
  vsy_ErrorSetFunc(FuzzPermasQuiet);
  FuzzPermasReader(path);
  FuzzPermasLibrary(path, size % 2 == 1);
  vsy_ErrorSetFunc(nullptr);
  return 0;
}
