// Creates a native block file, stores a few chains in it (appending, freeing
// and reusing blocks) and prints the file as rows of 32-bit words.
//
//   kitnatblock file
#include "vdm/vdm_NatLibio.h"

#include <cstdio>
#include <cstring>

#include "KitToolArgs.h"

int main(int argc, char** argv)
{
  kittool::IgnoreFileSizeSignal();
  // Asked for help, the tool makes no file: its one argument is the file it creates.
  if (kittool::AsksForHelp(argc, argv))
    return kittool::Help(
        "Creates a native block file, stores a few chains in it and prints it as 32-bit words.",
        "usage: kitnatblock file\n");
  if (argc != 2) {
    std::fprintf(stderr, "usage: kitnatblock file\n");
    return 2;
  }
  vdm_NatLibio* io = vdm_NatLibioBegin();
  if (!io) return 1;
  int exists = 0;
  vdm_NatLibioOpen(io, argv[1], 2, &exists);
  if (vdm_NatLibioError(io) != 0) {
    std::fprintf(stderr, "kitnatblock: %s: cannot be created\n", argv[1]);
    vdm_NatLibioEnd(io);
    return 1;
  }
  const char text[] = "native block file";
  int64_t a, asize, b, bsize, c, csize;
  vdm_NatLibioGetSpace64(io, sizeof text, 0, &a, &asize);
  vdm_NatLibioWrite64(io, sizeof text, a, asize, text);
  int values[6] = {1, 2, 3, 4, 5, 6};
  vdm_NatLibioGetSpace64(io, sizeof values, 0, &b, &bsize);
  vdm_NatLibioWrite64(io, sizeof values, b, bsize, values);
  vdm_NatLibioFree64(io, a, asize);
  // Reuses the freed block for a shorter text.
  vdm_NatLibioGetSpace64(io, 4, 0, &c, &csize);
  vdm_NatLibioWrite64(io, 4, c, csize, "abc");
  vdm_NatLibioResize64(io, 2 * sizeof values, 0, b, bsize);
  vdm_NatLibioWriteHeader(io);
  const int err = vdm_NatLibioError(io);
  std::printf("blocks (%lld, %lld) (%lld, %lld) (%lld, %lld)\n", (long long)a, (long long)asize,
              (long long)b, (long long)bsize, (long long)c, (long long)csize);
  std::fflush(stdout);
  vdm_NatLibioDump(io);
  vdm_NatLibioClose(io);
  vdm_NatLibioEnd(io);
  return err ? 1 : 0;
}
