// Result-record files of arbitrary bytes: open, walk the records by their
// length words, seek back to each and read it again as integers, reals and
// doubles, with capacities taken from the input.
#include "vdm/vdm_ANSLibio.h"

#include "FuzzFile.h"

#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const std::string& path = fuzz::ScratchFile("ans");
  if (!fuzz::WriteScratch(path, data, size)) return 0;
  vdm_ANSLibio* io = vdm_ANSLibioBegin();
  int st = -1;
  vdm_ANSLibioOpen(io, path.c_str(), &st);
  if (st == 0) {
    // Uncompressed records cannot hold more values than the file has words;
    // compressed ones are bounded by the capacity handed in.
    const int cap = int(size / 4) + 4;
    std::vector<int32_t> ints(size_t(cap) + 1);
    std::vector<double> reals(size_t(cap) + 1);
    const int32_t zero[2] = {0, 0};
    int32_t pos[2] = {0, 0};
    for (int k = 0; k < 200; ++k) {
      vdm_ANSLibioSeek64(io, 0, pos, zero, &st);
      if (st != 0) break;
      int n = 0;
      vdm_ANSLibioRecordLength(io, &n, &st);
      if (st != 0) break;
      vdm_ANSLibioSeek64(io, 0, pos, zero, &st);
      vdm_ANSLibioReadInt(io, 0, k % 2 ? 0 : cap, ints.data(), &st);
      vdm_ANSLibioSeek64(io, 0, pos, zero, &st);
      int count = cap;
      vdm_ANSLibioReadReal(io, &count, reals.data(), &st);
      vdm_ANSLibioSeek64(io, 0, pos, zero, &st);
      vdm_ANSLibioReadDoubles(io, 3, cap / 2, reals.data(), &st);
      vdm_ANSLibioSeek64(io, 1, pos, zero, &st);
      vdm_ANSLibioReadDoubles(io, 2, n > 0 && n < cap ? n : 1, reals.data(), &st);
      vdm_ANSLibioSeek64(io, 0, pos, zero, &st);
      vdm_ANSLibioReadReal(io, &count, reals.data(), &st);
      if (st != 0) break;
      int32_t next[2];
      vdm_ANSLibioTell(io, next);
      int64_t step = 0;
      vdm_ANSLibioPosDiff(next, pos, &step);
      if (step <= 0) break;
      std::memcpy(pos, next, sizeof pos);
    }
    int v = 0;
    for (int t = 1; t <= 4; ++t) vdm_ANSLibioGetParami(io, t, &v);
    vdm_ANSLibioClose(io);
  }
  vdm_ANSLibioEnd(io);
  return 0;
}
