// ANSYS result files of arbitrary bytes: opened through the library's
// operation table, every declared dataset read whole and for its first and
// last entity, closed and ended. Bytes after a line "@@CDB@@" are the
// companion input file read beside the result file.
#include "vdm/vdm_ANSLib.h"
#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_Library.h"

#include "FuzzFile.h"

#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const std::string path = fuzz::ScratchFile("ansrst") + ".rst";
  const std::string cdb = fuzz::ScratchFile("ansrst") + ".cdb";
  static const char kMarker[] = "\n@@CDB@@\n";
  const size_t mlen = sizeof kMarker - 1;
  size_t rst = size;
  for (size_t i = 0; i + mlen <= size; ++i)
    if (std::memcmp(data + i, kMarker, mlen) == 0) {
      rst = i;
      break;
    }
  if (!fuzz::WriteScratch(path, data, rst)) return 0;
  const bool companion = rst < size;
  if (companion && !fuzz::WriteScratch(cdb, data + rst + mlen, size - rst - mlen)) return 0;
  vdm_ANSLib* lib = vdm_ANSLibBegin();
  vdm_DataFun* df = vdm_DataFunBegin();
  vdm_ANSLibDataFun(lib, df);
  if (companion) {
    vdm_ANSLibSetSearch(lib, 1);
    vdm_ANSLibSetSearchPath(lib, 1, cdb.c_str());
  }
  vdm_ANSLibSetFlags(lib, size % 2 ? 0x10 : 0);
  vdm_DataFunOpen(df, 0, path.c_str(), VDM_ANSLIB_FILETYPE);
  if (vdm_DataFunError(df) == 0 || lib->frame.open) {
    int n = 0;
    vdm_DataFunGetNumDatasets(df, &n);
    std::vector<char> buf;
    for (int i = 0; i < n; ++i) {
      char name[256];
      int64_t lrec = 0;
      int nrow = 0, ncol = 0, type = 0;
      vdm_DataFunInqDataset(df, i, name, &lrec, &nrow, &ncol, &type);
      // Declared sizes come from the model, which the file's size bounds;
      // eight bytes a value leave room for value pairs.
      buf.assign(size_t(lrec > 0 ? lrec : 1) * 8, 0);
      vdm_DataFunReadDataset(df, i, buf.data());
      if (ncol > 0) {
        // The values of two nodes of a nodal result (a dataset the file's records give)
        // land in a buffer sized for those two alone, so that a write past it is seen;
        // element entries vary in length and model datasets are read whole.
        const int cols[2] = {ncol, 1};
        int64_t offsets[3] = {};
        vdm_Library* dir = nullptr;
        vdm_Dataset* ds = nullptr;
        void* entry = nullptr;
        vdm_DataFunGetLibrary(df, &dir);
        if (dir) vdm_LibraryGetDataset(dir, i, &ds);
        if (ds) vdm_DatasetGetPtr(ds, &entry);
        const int64_t perColumn = lrec / ncol + (lrec % ncol ? 1 : 0);
        const bool nodal = entry && std::strstr(name, ".N:") && std::strncmp(name, "REST.", 5);
        const int64_t words = nodal ? 2 * perColumn : lrec;
        std::vector<char> selected(size_t(words > 0 ? words : 1) * 8, 0);
        vdm_DataFunReadDatasetCols(df, i, 2, cols, selected.data(), offsets);
      }
    }
    vdm_DataFunClose(df);
  }
  vdm_DataFunError(df);
  vdm_DataFunEnd(df);
  vdm_ANSLibEnd(lib);
  std::remove(path.c_str());
  if (companion) std::remove(cdb.c_str());
  return 0;
}
