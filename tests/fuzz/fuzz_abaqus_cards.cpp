// Input decks of arbitrary bytes: read to their end as keyword and data cards
// (or parameter definitions, as the first byte chooses),
// every parameter and item queried, then read once more after a rewind, where
// the same cards must come again.
#include "vdm/vdm_ABACardReader.h"

#include "FuzzFile.h"

#include <cstring>
#include <string>

namespace {

// Everything the reader hands out for the current card, folded into a text.
void AbaCardsQuery(vdm_ABACardReader* r, std::string& out)
{
  char text[256], name[1024];
  int n = 0;
  vdm_ABACardReaderNumParam(r, &n);
  for (int i = -1; i <= n; ++i) {
    int type = -1, iv = 0;
    double dv = 0;
    vdm_ABACardReaderParam(r, i, text, &type);
    if (std::strlen(text) > 255 || type < 0 || type > 4) __builtin_trap();
    out += text;
    vdm_ABACardReaderParamInt(r, i, &iv);
    vdm_ABACardReaderParamDouble(r, i, &dv);
    vdm_ABACardReaderParamString(r, i, text);
    out += text + std::to_string(type) + std::to_string(iv);
  }
  vdm_ABACardReaderNumData(r, &n);
  if (n < 0 || n > 128) __builtin_trap();
  for (int i = -1; i <= n; ++i) {
    int type = -1, iv = 0;
    double v[3];
    vdm_ABACardReaderDataType(r, i, &type);
    vdm_ABACardReaderDataInt(r, i, &iv);
    vdm_ABACardReaderDataVector(r, i, v);
    vdm_ABACardReaderDataString(r, i, text);
    if (std::strlen(text) > 255) __builtin_trap();
    out += text + std::to_string(type) + std::to_string(iv);
  }
  int line = 0;
  vdm_ABACardReaderGetInteger(r, 1, &line);
  vdm_ABACardReaderGetFileName(r, name);
  vdm_ABACardReaderGetCard(r, text);
  if (std::strlen(text) > 255 || std::strlen(name) > 1023) __builtin_trap();
  out += std::to_string(line) + "|" + text + "\n";
}

std::string AbaCardsWalk(vdm_ABACardReader* r, int kind)
{
  std::string out;
  bool backspaced = false;
  for (int guard = 0; guard < 100000; ++guard) {
    int st = 0;
    vdm_ABACardReaderNextKeyword(r, &st);
    out += "K" + std::to_string(st) + std::to_string(vdm_ABACardReaderError(r));
    if (st == 4) return out;
    if (st < 1 || st > 6) __builtin_trap();
    char kw[256];
    vdm_ABACardReaderGetKeyword(r, kw);
    out += kw;
    AbaCardsQuery(r, out);
    if (st != 1) continue;
    for (int cards = 0;; ++cards) {
      int ds = 0;
      vdm_ABACardReaderReadData(r, kind, &ds);
      if (ds == 1 || ds == 4) break;
      if (ds != 2 && ds != 3 && ds != 5) __builtin_trap();
      AbaCardsQuery(r, out);
      // Once a walk: the keyword card of a long block comes again.
      if (cards == 3 && !backspaced) {
        vdm_ABACardReaderBackspace(r);
        backspaced = true;
      }
      if (cards > 100000) __builtin_trap();
    }
  }
  __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const std::string& path = fuzz::ScratchFile("abaqus-cards");
  if (!fuzz::WriteScratch(path, data, size)) return 0;
  vdm_ABACardReader* r = vdm_ABACardReaderBegin();
  if (!r) return 0;
  vdm_ABACardReaderSetMode(r, 4, 0);
  vdm_ABACardReaderSetParameter(r, "t", 10, 2, 0, nullptr);
  vdm_ABACardReaderSetParameter(r, "S", 12, 0, 0, "Text");
  int st = -1;
  vdm_ABACardReaderOpen(r, path.c_str(), &st);
  if (st == 0) {
    const int kind = size > 0 ? 1 + data[0] % 4 : 1;
    const std::string first = AbaCardsWalk(r, kind);
    vdm_ABACardReaderRewind(r);
    if (AbaCardsWalk(r, kind) != first) __builtin_trap();
  }
  vdm_ABACardReaderClose(r);
  vdm_ABACardReaderEnd(r);
  return 0;
}
