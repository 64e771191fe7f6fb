// OUTPUT2 files of arbitrary bytes: open, label, every block header, and reads
// whose sizes come from the input's first bytes, with peeks, marks and seeks
// back to block starts.
#include "vdm/vdm_NASLibio.h"

#include "FuzzFile.h"

#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const std::string& path = fuzz::ScratchFile("op2");
  if (!fuzz::WriteScratch(path, data, size)) return 0;
  // Read sizes: eight signed bytes from the start of the input.
  int sizes[8] = {1, 7, -3, 0, 100, -100, 4098, 2};
  for (size_t k = 0; k < 8 && k < size; ++k) sizes[k] = int(int8_t(data[k])) * (k % 2 ? 37 : 1);
  vdm_NASLibio* io = vdm_NASLibioBegin();
  int err = 0;
  vdm_NASLibioOpen(io, path.c_str(), &err);
  if (err == 0) {
    int date[3];
    char code[29], label[9], text[32] = "";
    float version = 0;
    vdm_NASLibioReadLabel(io, date, code, label, &version, text, &err);
    // A whole-record read with the block flag delivers a physical record,
    // which is at most the file's words.
    std::vector<int> ints(size / 4 + 8192);
    std::vector<float> floats(ints.size());
    std::vector<double> doubles(ints.size());
    int64_t firstblock = -1;
    for (int block = 0; err == 0 && block < 64; ++block) {
      int64_t pos = 0;
      vdm_NASLibioTell(io, &pos);
      char name[9];
      int trailer[7], recno, header[4], end;
      vdm_NASLibioReadHeader(io, name, trailer, &recno, header, &end);
      if (end) {
        if (firstblock < 0) break;
        vdm_NASLibioSeek(io, firstblock);
        firstblock = -2;
        continue;
      }
      if (firstblock == -1) firstblock = pos;
      int length = 0, status = 0;
      vdm_NASLibioPeekLength(io, &length, &status, &err);
      vdm_NASLibioError(io);
      for (int step = 0; step < 256; ++step) {
        const int n = sizes[step % 8];
        int count = 0, rerr = 0;
        vdm_NASLibioRead(io, ints.data(), n, step % 3 == 2, &count, &status, &rerr);
        if (rerr) break;
        vdm_NASLibioGetInts(io, 0, count, ints.data());
        vdm_NASLibioGetFloatsAt(io, 0, count, floats.data());
        vdm_NASLibioGetDoubles(io, 0, count, doubles.data());
        vdm_NASLibioGetFloatBits(io, count / 2, count - count / 2, ints.data());
        int64_t lv;
        vdm_NASLibioGetLong(io, count - 1, &lv);
        int peek[16];
        vdm_NASLibioPeekData(io, peek, 16, &count, &status);
        if (step % 5 == 0) vdm_NASLibioMark(io);
        if (step % 5 == 3) vdm_NASLibioRestore(io);
        if (status == 2) break;
      }
      vdm_NASLibioError(io);
      if (firstblock == -2) break;
    }
    vdm_NASLibioClose(io);
  }
  vdm_NASLibioEnd(io);
  return 0;
}
