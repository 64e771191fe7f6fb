// Lists the directory of a NASTRAN XDB database: one line per table with its
// name, where its entry lies, its storage type and record length.
//
//   kitxdbdir file
#include "vdm/vdm_NASxdbio.h"

#include <cstdio>

#include "KitToolArgs.h"

// Walks the directory through one library handle, printing a row per entry as it is reached and
// then a count. Each return after a successful Begin ends that handle first.
int main(int argc, char** argv)
{
  kittool::IgnoreFileSizeSignal();
  if (kittool::AsksForHelp(argc, argv))
    return kittool::Help("Lists the directory of a NASTRAN XDB database, one line per table.",
                         "usage: kitxdbdir file\n");
  if (argc != 2) {
    std::fprintf(stderr, "usage: kitxdbdir file\n");
    return 2;
  }
  vdm_NASxdbio* io = vdm_NASxdbioBegin();
  if (!io) return 1;
  char text[32];
  // Starts as failure, so an open that leaves it unset is not taken for success.
  int status = 1;
  vdm_NASxdbioOpen(io, argv[1], text, &status);
  if (status != 0 || vdm_NASxdbioFirst(io) != 0) {
    std::fprintf(stderr, "kitxdbdir: %s: not a readable XDB file\n", argv[1]);
    vdm_NASxdbioEnd(io);
    return 1;
  }
  std::printf("header word 13: %s\n", text);
  std::printf("%-8s %6s %6s %8s %8s\n", "name", "page", "word", "keywidth", "reclen");
  int entries = 0;
  for (;;) {
    char name[9];
    vdm_NASxdbioNextEntry(io, name, &status);
    // 1 means an entry was delivered; any other value ends the walk, and a negative one is
    // reported below as damage.
    if (status != 1) break;
    int pos = 0, page = 0, kw = -1, reclen = 0;
    vdm_NASxdbioGetPos(io, &pos, &page);
    // An entry that fails to open still gets its row and is counted, with reclen left at 0.
    if (vdm_NASxdbioOpenEntry(io, &kw) == 0) vdm_NASxdbioGetRecLen(io, &reclen);
    std::printf("%-8s %6d %6d %8d %8d\n", name, page, pos, kw, reclen);
    ++entries;
  }
  std::printf("%d entries%s\n", entries, status < 0 ? " (the directory is damaged)" : "");
  vdm_NASxdbioEnd(io);
  return status < 0 ? 1 : 0;
}
