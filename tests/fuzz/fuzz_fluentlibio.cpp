// Fluent files of arbitrary bytes: sections walked with every kind of item,
// skips in the text and binary modes, and returns to remembered positions.
// The last byte picks the mode the headers are read in and the byte order.
#include "vdm/vdm_FLUENTLibio.h"

#include "FuzzFile.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size == 0) return 0;
  // gzip data go to a name ending in ".gz", which is read compressed.
  const bool gz = size > 2 && data[0] == 0x1f && data[1] == 0x8b;
  const std::string path = fuzz::ScratchFile("flu") + (gz ? ".gz" : "");
  if (!fuzz::WriteScratch(path, data, size)) return 0;
  vdm_FLUENTLibio* io = vdm_FLUENTLibioBegin();
  int err = -1;
  vdm_FLUENTLibioOpen(io, path.c_str(), &err);
  if (err == 0) {
    const int pick = data[size - 1];
    vdm_FLUENTLibioSetParami(io, 1, (pick >> 4) % 3 - 1);
    vdm_FLUENTLibioSetParami(io, 2, pick & 1);
    std::vector<int64_t> starts;
    for (int pass = 0; pass < 2; ++pass) {
      for (int sec = 0; sec < 300; ++sec) {
        int64_t pos = 0;
        vdm_FLUENTLibioGetPos(io, &pos);
        starts.push_back(pos);
        int st = 1;
        vdm_FLUENTLibioEnterList(io, &st);
        if (st == 2) break;
        int id = 0;
        vdm_FLUENTLibioReadInt(io, &id, &st);
        vdm_FLUENTLibioSetMode(io, 1 + (pick >> 1) % 2);
        char text[256];
        vdm_FLUENTLibioReadString(io, text, &st);
        for (int k = 0; k < 40 && st != 2 && st != 5; ++k) {
          double d;
          vdm_FLUENTLibioReadReal(io, &d, &st);
          int v;
          vdm_FLUENTLibioReadInt(io, &v, &st);
        }
        if (id >= 2000) {
          const int binary = id >= 3000 ? 4 : 3;
          vdm_FLUENTLibioSetMode(io, binary);
          vdm_FLUENTLibioEnterList(io, &st);
          for (int k = 0; k < 1100 && st != 3; ++k) {
            double d;
            vdm_FLUENTLibioReadReal(io, &d, &st);
          }
          vdm_FLUENTLibioSkipValues(io, pick & 2, id % 50);
        }
        st = 1;
        vdm_FLUENTLibioSkip(io, &st);
        vdm_FLUENTLibioError(io);
        vdm_FLUENTLibioSetMode(io, 1);
        if (st == 2) break;
      }
      vdm_FLUENTLibioRewind(io);
    }
    for (size_t i = starts.size(); i-- > 0;) {
      vdm_FLUENTLibioSetPos(io, starts[i] + (i % 7 == 3 ? int64_t(size) * 2 : 0));
      int st = 1, id = 0;
      vdm_FLUENTLibioEnterList(io, &st);
      vdm_FLUENTLibioReadInt(io, &id, &st);
    }
  }
  // A file that does not begin with text stays open until Close.
  vdm_FLUENTLibioClose(io);
  vdm_FLUENTLibioEnd(io);
  return 0;
}
