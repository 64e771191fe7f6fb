// Input decks of arbitrary bytes opened through the input-deck library's
// operation table: every declared dataset is read, the log is listed, and
// the library is closed and ended.
#include "vdm/vdm_ABAFil.h"
#include "vdm/vdm_DataFun.h"
#include "vsy/vsy_Error.h"

#include "FuzzFile.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

void AbaInpReadAll(vdm_ABAFil* lib, vdm_DataFun* df)
{
  int n = 0;
  vdm_DataFunGetNumDatasets(df, &n);
  std::vector<unsigned char> buffer;
  for (int i = 0; i < n; ++i) {
    char name[1024];
    int64_t lrec = 0;
    int nrow = 0, ncol = 0, type = 0;
    vdm_DataFunInqDataset(df, i, name, &lrec, &nrow, &ncol, &type);
    if (lrec < 0 || lrec > (int64_t(1) << 26)) __builtin_trap();
    // Room for the widest storage type, 16 bytes a value.
    buffer.assign(size_t(lrec) * 16 + 16, 0);
    vdm_DataFunReadDataset(df, i, buffer.data());
  }
  int count = -1;
  vdm_ABAFilGetInteger(lib, -1, &count);
  if (count < 0) __builtin_trap();
  std::vector<int> ints(size_t(count) + 1);
  std::vector<const char*> texts(size_t(count) + 1);
  vdm_ABAFilGetInteger(lib, -2, ints.data());
  vdm_ABAFilGetInteger(lib, -3, ints.data());
  for (const int type : {-4, -5, -6, -7, -9}) {
    vdm_ABAFilGetStringPtr(lib, type, texts.data());
    for (int k = 0; k < count; ++k)
      if (texts[size_t(k)] && std::strlen(texts[size_t(k)]) > 1023) __builtin_trap();
  }
  char text[VDM_LIBFRAME_TEXT];
  vdm_ABAFilGetString(lib, 2, text);
}

void AbaInpQuiet(const char*, int, const char*) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const std::string& path = fuzz::ScratchFile("abaqus-inp");
  if (!fuzz::WriteScratch(path, data, size)) return 0;
  vsy_ErrorSetFunc(AbaInpQuiet);
  vdm_ABAFil* lib = vdm_ABAFilBegin();
  vdm_DataFun* df = vdm_DataFunBegin();
  if (lib && df) {
    vdm_ABAFilDataFun(lib, df);
    // The first byte chooses the flags: INTERNAL sets kept, double
    // precision.
    const int flags = size > 0 ? ((data[0] & 1) ? 0x4000 : 0) | ((data[0] & 2) ? 0x10 : 0) : 0;
    vdm_DataFunSetFlags(df, flags);
    vdm_DataFunOpen(df, 0, path.c_str(), 13);
    vdm_DataFunError(df);
    if (lib->frame.open) {
      AbaInpReadAll(lib, df);
      vdm_DataFunClose(df);
    }
  }
  vdm_DataFunEnd(df);
  vdm_ABAFilEnd(lib);
  vsy_ErrorSetFunc(nullptr);
  return 0;
}
