// The mesh scripts of the kitmesh tool: arbitrary text, run against a fresh
// connectivity object. Whatever the script, the tool answers with output or a
// refused line; the kit must never read or write outside its stores.
#include <cstddef>
#include <cstdint>
#include <string>

#include "../../tools/kit/KitMeshScript.h"
#include "FuzzKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  fuzz::QuietKitErrors();
  // Long scripts only repeat what short ones reach, and slow the search down.
  if (size > 8192) return 0;
  kitmesh::Script script;
  std::string out;
  script.Run(std::string(reinterpret_cast<const char*>(data), size), &out);
  return 0;
}
