// Marc post files of arbitrary bytes: form detection, then headers and the
// values after them, read in every way the library reads them.
#include "vdm/vdm_MarcLibio.h"

#include "FuzzFile.h"

// Each of up to 32 rounds reads a header, whose key sizes the read that follows, while the round
// number picks which of five calls makes it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const std::string& path = fuzz::ScratchFile("marc");
  if (!fuzz::WriteScratch(path, data, size)) return 0;
  vdm_MarcLibio* p = vdm_MarcLibioBegin();
  int st = 1;
  vdm_MarcLibioOpen(p, path.c_str(), &st);
  if (st == 0) {
    int key, ints[40];
    float f[40];
    char title[80], text[200];
    for (int r = 0; r < 32; ++r) {
      vdm_MarcLibioReadHeader(p, &key, title, &st);
      if (st == 2) break;
      int64_t pos;
      vdm_MarcLibioGetPos(p, &pos);
      // Bounds every read below: a negative key gives 0, and key 79 gives 39, which fits the 40
      // entries of ints and f, and as 156 characters fits text.
      const int n = key < 0 ? 0 : key % 40;
      switch (r % 5) {
        case 0:
          vdm_MarcLibioReadInts(p, n, ints, &st);
          break;
        case 1:
          vdm_MarcLibioReadFloats(p, n, f, &st);
          break;
        case 2:
          vdm_MarcLibioSkip(p, n, &st);
          break;
        case 3:
          vdm_MarcLibioReadChars(p, n * 4, text, &st);
          break;
        default:
          vdm_MarcLibioReadIntChars(p, ints, n * 3, text, &st);
          break;
      }
      // Since pos was taken right after the header, rounds 6, 13, 20 and 27 make the next header
      // read start on this round's values.
      if (pos >= 0 && r % 7 == 6) vdm_MarcLibioSetPos(p, pos);
    }
    vdm_MarcLibioClose(p);
  }
  vdm_MarcLibioEnd(p);
  return 0;
}
