#pragma once
// Description of the machine and session.
#include <cstdint>
#include <string>

namespace platform {

std::string OsName();         // e.g. "Debian GNU/Linux 12 (bookworm)"
std::string OsVersion();      // kernel release, e.g. "6.1.0-18-amd64"
std::string ProcessorName();  // model name from the processor description
int ProcessorCount();
uint64_t PhysicalMemoryBytes();
std::string UserName();
std::string ComputerName();
// Value of an environment variable, "" when unset.
std::string GetEnv(const char* name);
// Where the dynamic loader would find a shared library of that file name: the folders of
// LD_LIBRARY_PATH in their order, the program's folder, then the system library folders.
// The first regular file found goes into *path (when given); false when none is.
bool FindSharedLibrary(const std::string& fileName, std::string* path);

}  // namespace platform
