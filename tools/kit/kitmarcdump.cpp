// Lists the record headers of a Marc post file: the form it was written in,
// then one line per record with its key and title.
//
//   kitmarcdump file
#include "vdm/vdm_MarcLibio.h"

#include <cstdio>

#include "KitToolArgs.h"

// Exit status 2 means a wrong argument count, 1 that the reader could not be made or the file not
// opened, 0 that the listing reached its end.
int main(int argc, char** argv)
{
  kittool::IgnoreFileSizeSignal();
  if (kittool::AsksForHelp(argc, argv))
    return kittool::Help("Lists the record headers of a Marc post file.",
                         "usage: kitmarcdump file\n");
  if (argc != 2) {
    std::fprintf(stderr, "usage: kitmarcdump file\n");
    return 2;
  }
  vdm_MarcLibio* io = vdm_MarcLibioBegin();
  if (!io) return 1;
  int status = 0;
  vdm_MarcLibioOpen(io, argv[1], &status);
  if (status != 0) {
    std::fprintf(stderr, "kitmarcdump: %s: %s\n", argv[1],
                 status == 6 ? "cannot be opened" : "not a Marc post file");
    // The reader object exists even when the open fails, so it is released here too.
    vdm_MarcLibioEnd(io);
    return 1;
  }
  int form = 0, swap = 0;
  vdm_MarcLibioInq(io, &form, &swap);
  static const char* const kForms[] = {"", "formatted", "binary", "binary with record markers"};
  std::printf("form %d (%s)%s\n", form, kForms[form], swap ? ", other byte order" : "");
  int records = 0;
  for (;;) {
    int key = 0;
    char title[80];
    vdm_MarcLibioReadHeader(io, &key, title, &status);
    // Status 2 ends the listing. It must be tested before the general nonzero check, which would
    // report it as a header without a key.
    if (status == 2) break;
    if (status != 0) {
      std::printf("record %d: header without a key\n", records);
      continue;
    }
    // Numbering starts at 0, so three listed records show 0, 1, 2 and the closing line says 3.
    std::printf("%6d  key %6d  %s\n", records++, key, title);
  }
  std::printf("%d records\n", records);
  vdm_MarcLibioClose(io);
  vdm_MarcLibioEnd(io);
  return 0;
}
