// The source folder for tests that read files of the tree: CTest passes it in the
// environment; a test program started by hand falls back to the folder it was built from.

#include <cstdlib>

const char* PxTestSourceDir()
{
  const char* dir = std::getenv("PX_SOURCE_DIR");
  return dir != nullptr && *dir != '\0' ? dir : PX_SOURCE_DIR_AT_BUILD;
}
