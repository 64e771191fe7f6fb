// NASTRAN input decks of arbitrary bytes: the card reader takes the text as
// case-control lines, then again from the start as bulk data card by card,
// every accessor asked on every card. An INCLUDE statement opens the one
// include file of a private folder, which holds the same bytes again (so an
// include of itself and nesting both happen), bounded by the reader's depth.
// Then the deck library opens the same bytes as a model and reads every
// dataset it declares.
#include "vdm/vdm_NASFil.h"
#include "vdm/vdm_NASFilio.h"
#include "vsy/vsy_Error.h"

#include "FuzzFile.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>
#include <sys/stat.h>

namespace {

void NasBdfQuery(vdm_NASFilio* r)
{
  char line[VDM_NASFILIO_LINE], name[VDM_NASFILIO_NAME], image[VDM_NASFILIO_IMAGE],
      cmd[VDM_NASFILIO_COMMAND];
  vdm_NASFilioGetLine(r, line);
  vdm_NASFilioGetName(r, name);
  vdm_NASFilioGetImage(r, image);
  vdm_NASFilioGetCommand(r, cmd);
  if (std::strlen(line) >= sizeof line || std::strlen(name) >= sizeof name ||
      std::strlen(image) >= sizeof image || std::strlen(cmd) >= sizeof cmd)
    __builtin_trap();
  int v = 0;
  for (int type = 1; type <= 4; ++type) vdm_NASFilioGetParami(r, type, &v);
  const int n = vdm_NASFilioGetNumFields(r);
  if (n < 0) __builtin_trap();
  for (int i = -1; i <= n && i < 20; ++i) {
    if (std::strlen(vdm_NASFilioFieldText(r, i)) >= VDM_NASFILIO_FIELD) __builtin_trap();
    int two[2], ints[3];
    double d3[3];
    float f3[3];
    (void)vdm_NASFilioFieldInt(r, i);
    vdm_NASFilioFieldInt2(r, i, two);
    vdm_NASFilioFieldInts(r, i, 3, ints);
    (void)vdm_NASFilioFieldReal(r, i);
    vdm_NASFilioFieldReal3(r, i, d3);
    (void)vdm_NASFilioFieldFloat(r, i);
    vdm_NASFilioFieldVec(r, i, f3);
    (void)vdm_NASFilioFieldBlank(r, i);
    (void)vdm_NASFilioFieldNoDigit(r, i);
    (void)vdm_NASFilioFieldIsInt(r, i);
  }
}

void NasBdfSilent(const char*, int, const char*) {}

// The whole library on the deck: Open, then every declared dataset read
// into a buffer of its record length.
void NasBdfLibrary(const std::string& deck)
{
  vdm_NASFil* p = vdm_NASFilBegin();
  if (!p) return;
  vdm_NASFilSetMode(p, 4, 0);
  vdm_NASFilOpen(p, 0, deck.c_str(), 18);
  if (vdm_NASFilError(p) == 0) {
    int n = 0;
    vdm_NASFilGetNumDatasets(p, &n);
    for (int i = 0; i < n; ++i) {
      char name[256];
      int64_t lrec = 0;
      int nrow = 0, ncol = 0, type = 0;
      vdm_NASFilInqDataset(p, i, name, &lrec, &nrow, &ncol, &type);
      if (lrec < 0 || lrec > (int64_t(1) << 22)) continue;
      std::vector<unsigned char> buffer(size_t(lrec) * 16 + 16);
      vdm_NASFilReadDataset(p, i, buffer.data());
    }
    int count = 0;
    vdm_NASFilGetNumEntities(p, 1, &count);
    vdm_NASFilGetNumEntities(p, 4, &count);
    vdm_NASFilClose(p);
  }
  vdm_NASFilEnd(p);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  // the deck and its include file, in a folder of this process
  static const std::string dir = fuzz::ScratchFile("nastran-bdf") + ".d";
  mkdir(dir.c_str(), 0700);
  const std::string deck = dir + "/deck.bdf", inc = dir + "/inc.bdf";
  if (!fuzz::WriteScratch(deck, data, size) || !fuzz::WriteScratch(inc, data, size)) return 0;
  vdm_NASFilio* r = vdm_NASFilioBegin();
  if (!r) return 0;
  int code = -1;
  vdm_NASFilioOpen(r, deck.c_str(), &code);
  if (code == 0) {
    for (int k = 0; k < 5000 && !vdm_NASFilioAtEnd(r); ++k) {
      vdm_NASFilioReadCommand(r);
      NasBdfQuery(r);
      char text[VDM_NASFILIO_LINE];
      int v = 0;
      vdm_NASFilioCommandParen(r, text);
      vdm_NASFilioCommandText(r, text);
      vdm_NASFilioCommandInt(r, &v);
      if (vdm_NASFilioIsInclude(r)) vdm_NASFilioOpen(r, inc.c_str(), &code);
    }
    vdm_NASFilioRewind(r);
    vdm_NASFilioReadLine(r);
    for (int k = 0; k < 5000 && !vdm_NASFilioAtEnd(r); ++k) {
      vdm_NASFilioReadCard(r);
      NasBdfQuery(r);
      char cmd[VDM_NASFILIO_COMMAND];
      vdm_NASFilioGetCommand(r, cmd);
      vdm_NASFilioClearFields(r);
      if (std::strcmp(cmd, "INCLUDE") == 0) {
        vdm_NASFilioOpen(r, inc.c_str(), &code);
        vdm_NASFilioReadLine(r);
      }
    }
  }
  vdm_NASFilioClose(r);
  vdm_NASFilioEnd(r);
  vsy_ErrorSetFunc(NasBdfSilent);
  NasBdfLibrary(deck);
  return 0;
}
