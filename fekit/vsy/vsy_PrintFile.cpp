#include "vsy/vsy_PrintFile.h"

namespace {
// NULL stands for standard output: stdout is not a constant, so it is looked up
// at each call instead of being stored at start-up.
FILE* g_stream = nullptr;
// The last stream vsy_OpenPrintFile opened and has not closed. Only this one is
// the kit's to close: a stream handed in by a caller stays the caller's.
FILE* g_opened = nullptr;
}  // namespace

extern "C" {

FILE* vsy_GetPrintFile(void)
{
  return g_stream ? g_stream : stdout;
}

void vsy_SetPrintFile(FILE* stream)
{
  g_stream = (stream == stdout) ? nullptr : stream;
}

void vsy_OpenPrintFile(const char* path)
{
  if (path) {
    if (FILE* f = fopen(path, "w")) g_stream = g_opened = f;
    return;
  }
  if (!g_stream) return;
  if (g_stream == g_opened) {
    fclose(g_opened);
    g_opened = nullptr;
  }
  g_stream = nullptr;
}

}  // extern "C"
