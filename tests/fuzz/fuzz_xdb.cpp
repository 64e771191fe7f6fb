// XDB databases of arbitrary bytes: the directory walk, then every entry's
// records and keys.
#include "vdm/vdm_NASxdbio.h"

#include "FuzzFile.h"

// Writes the input to a scratch file and walks it through one handle, with fixed caps on entries,
// records and keys so a looping directory cannot hang the run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const std::string& path = fuzz::ScratchFile("xdb");
  if (!fuzz::WriteScratch(path, data, size)) return 0;
  vdm_NASxdbio* p = vdm_NASxdbioBegin();
  char text[32], name[9];
  // Starts nonzero, so an open that leaves it unset counts as failed.
  int status = 1;
  vdm_NASxdbioOpen(p, path.c_str(), text, &status);
  if (status == 0 && vdm_NASxdbioFirst(p) == 0) {
    for (int e = 0; e < 64; ++e) {
      vdm_NASxdbioNextEntry(p, name, &status);
      if (status != 1) break;
      int pos, page, kw;
      // Taken before the reads below, for the seek back that precedes the next step.
      vdm_NASxdbioGetPos(p, &pos, &page);
      if (vdm_NASxdbioOpenEntry(p, &kw) == 0) {
        int values[8], key[3];
        double d[4];
        for (int r = 0; r < 64; ++r) {
          vdm_NASxdbioNextRecord(p, &status);
          if (status != 1) break;
          // The second argument cycles through 0 to 4: record 7 passes 2.
          vdm_NASxdbioGetInts(p, r % 5, 8, values);
          vdm_NASxdbioGetDoubles(p, 1, 4, d);
        }
        // Opened afresh after the record loop, before the keys are read.
        vdm_NASxdbioOpenEntry(p, &kw);
        vdm_NASxdbioSetNegKeys(p, e & 1);
        for (int k = 0; k < 16 && vdm_NASxdbioNextKey(p, key); ++k) {}
        vdm_NASxdbioSkipRecords(p, 3, &status);
      }
      vdm_NASxdbioSeekEntry(p, pos, page, name);
    }
  }
  vdm_NASxdbioError(p);
  vdm_NASxdbioEnd(p);
  return 0;
}
