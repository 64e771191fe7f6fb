// ANSYS input files of arbitrary bytes read to their end three times: all free
// format; as a block reader would (every format line becomes the fixed layout
// and the data lines are read in fixed format until one is not); and with the
// mode and a layout taken from the input's bytes. Every field query runs on
// every record, and what the reader hands out is checked against its limits.
#include "vdm/vdm_ANSCard.h"

#include "FuzzFile.h"

#include <cstring>

namespace {

constexpr int kCardFuzzReads = 20000;

void CardFuzzCheck(bool ok)
{
  if (!ok) __builtin_trap();
}

void CardFuzzQueries(vdm_ANSCard* card)
{
  int n = -1;
  vdm_ANSCardNumFields(card, &n);
  CardFuzzCheck(n >= 0 && n <= VDM_ANSCARD_MAXFIELDS);
  char text[VDM_ANSCARD_FIELDTEXT], name[VDM_ANSCARD_FIELDTEXT];
  for (int i = -1; i <= n; ++i) {
    int type = 0, value = 0, quoted = 0, found = 0;
    double real = 0, three[3];
    vdm_ANSCardFieldType(card, i, &type);
    CardFuzzCheck(type == 0 || type == 1 || type == 3 || type == 4 || (i >= 0 && i < n));
    vdm_ANSCardInteger(card, i, &value);
    vdm_ANSCardReal(card, i, &real);
    vdm_ANSCardReal3(card, i, three);
    vdm_ANSCardText(card, i, text);
    CardFuzzCheck(std::strlen(text) < VDM_ANSCARD_FIELDTEXT);
    vdm_ANSCardRawText(card, i, text);
    CardFuzzCheck(std::strlen(text) < VDM_ANSCARD_FIELDTEXT - 1);
    vdm_ANSCardQuoted(card, i, &quoted);
    vdm_ANSCardParamRef(card, i, &found, name);
    CardFuzzCheck(found == 0 || found == 1);
  }
  char image[VDM_ANSCARD_IMAGE];
  vdm_ANSCardImage(card, image);
  CardFuzzCheck(std::strlen(image) <= VDM_ANSCARD_LINEMAX);
  int line = 0;
  vdm_ANSCardLineNumber(card, 1, &line);
  int64_t pos = 0;
  vdm_ANSCardTell(card, &pos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size == 0) return 0;
  const std::string& path = fuzz::ScratchFile("anscard");
  if (!fuzz::WriteScratch(path, data, size)) return 0;
  vdm_ANSCard* card = vdm_ANSCardBegin();
  int err = -1;
  vdm_ANSCardOpen(card, path.c_str(), &err);
  if (err != 6) {
    for (int pass = 0; pass < 3; ++pass) {
      vdm_ANSCardRewind(card);
      vdm_ANSCardSetReadMode(card, 1);
      int lastLine = 0;
      for (int r = 0; r < kCardFuzzReads; ++r) {
        if (pass == 2) {
          const uint8_t b = data[size_t(r) % size];
          vdm_ANSCardSetReadMode(card, 1 + b % 3);
          if (b % 7 == 0) {
            int types[60], widths[60];
            const int count = b % 61;
            for (int k = 0; k < count; ++k) {
              types[k] = (data[size_t(r + k) % size] & 1) ? 4 : 1;
              widths[k] = data[size_t(r + 2 * k) % size] % 300 - 10;
            }
            vdm_ANSCardSetFormat(card, count, types, widths);
          }
        }
        int st = 0;
        vdm_ANSCardRead(card, &st);
        CardFuzzCheck(st >= 1 && st <= 5);
        if (st == 4) break;
        CardFuzzQueries(card);
        int line = 0;
        vdm_ANSCardLineNumber(card, 1, &line);
        CardFuzzCheck(line >= lastLine);
        lastLine = line;
        if (pass == 1) {
          // A command naming a block: its format line, then fixed records.
          char key[VDM_ANSCARD_FIELDTEXT];
          vdm_ANSCardText(card, 0, key);
          if (st == 1 && std::strstr(key, "BLOCK")) {
            vdm_ANSCardSetReadMode(card, 3);
          } else if (st == 3) {
            int count = 0, types[VDM_ANSCARD_MAXFORMAT], widths[VDM_ANSCARD_MAXFORMAT];
            vdm_ANSCardGetFormat(card, &count, types, widths);
            CardFuzzCheck(count >= 0 && count <= VDM_ANSCARD_MAXFORMAT);
            vdm_ANSCardSetFormat(card, count, types, widths);
            vdm_ANSCardSetReadMode(card, 2);
          } else if (st != 2) {
            vdm_ANSCardSetReadMode(card, 1);
          }
        }
      }
    }
  }
  vdm_ANSCardClose(card);
  vdm_ANSCardEnd(card);
  return 0;
}
