// The entry of a fuzz target built as a program of its own without libFuzzer: it feeds
// the target each file named on its command line, once. The build of these programs
// shows that every target compiles and links alone, as tools/fuzz.sh builds it.
#include <cstdint>
#include <cstdio>
#include <string>

#include "../../FileBytes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv)
{
  for (int i = 1; i < argc; i++) {
    const std::string bytes = testfiles::ReadBytes(argv[i]);
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    std::fprintf(stderr, "%s: done\n", argv[i]);
  }
  return 0;
}
