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

}  // namespace platform
