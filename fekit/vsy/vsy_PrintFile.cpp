#include "vsy/vsy_PrintFile.h"

namespace {
// NULL stands for standard output: stdout is not a constant, so it is looked up
// at each call instead of being stored at start-up.
FILE* g_stream = nullptr;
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
    if (FILE* f = fopen(path, "w")) g_stream = f;
    return;
  }
  if (!g_stream) return;
  fclose(g_stream);
  g_stream = nullptr;
}

}  // extern "C"
