/*
 * Answers questions about the machine and the session from /etc/os-release, /proc/cpuinfo,
 * environment variables and system calls, and looks for shared libraries by file name. The
 * functions share no state and keep no results here, so each call asks again. A descriptive query
 * whose source gives no answer returns a fallback, such as an empty string, 0 bytes or one
 * processor, instead of an error.
 */
#include "platform/SystemInfo.h"

#include <cstdlib>
#include <fstream>
#include <vector>

#include "platform/FileSystem.h"
#include <sys/stat.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace platform {

namespace {
// Value of "key" in a "key: value" or KEY=value line file, trimmed and unquoted.
std::string ReadKey(const char* file, const std::string& key, char sep)
{
  // A file that cannot be opened makes the first getline fail, so it gives the same empty result
  // as a missing key.
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    auto pos = line.find(sep);
    if (pos == std::string::npos) continue;
    std::string k = line.substr(0, pos);
    while (!k.empty() && (k.back() == ' ' || k.back() == '\t')) k.pop_back();
    if (k != key) continue;
    std::string v = line.substr(pos + 1);
    size_t b = v.find_first_not_of(" \t\"");
    size_t e = v.find_last_not_of(" \t\"");
    // The first matching line wins, which matters for /proc/cpuinfo, where the model name is
    // repeated for each processor.
    return b == std::string::npos ? std::string() : v.substr(b, e - b + 1);
  }
  return std::string();
}
}  // namespace

std::string GetEnv(const char* name)
{
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

bool FindSharedLibrary(const std::string& fileName, std::string* path)
{
  // A name with a slash is a path, not something to search for, so it is refused before any folder
  // is tried.
  if (fileName.empty() || fileName.find('/') != std::string::npos) return false;
  std::vector<std::string> folders;
  const std::string list = GetEnv("LD_LIBRARY_PATH");
  for (size_t from = 0; from <= list.size();) {
    size_t to = list.find(':', from);
    if (to == std::string::npos) to = list.size();
    // An empty entry is the current folder, as the loader reads it.
    folders.push_back(to > from ? list.substr(from, to - from) : std::string("."));
    from = to + 1;
  }
  const std::string program = ExecutablePath();
  const size_t slash = program.rfind('/');
  if (slash != std::string::npos) folders.push_back(program.substr(0, slash));
  for (const char* system : {"/lib", "/usr/lib", "/lib64", "/usr/lib64", "/usr/local/lib",
                             "/lib/x86_64-linux-gnu", "/usr/lib/x86_64-linux-gnu"})
    folders.push_back(system);
  for (const std::string& folder : folders) {
    const std::string candidate = folder + "/" + fileName;
    struct stat st;
    if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      if (path) *path = candidate;
      return true;
    }
  }
  return false;
}

std::string OsName()
{
  std::string n = ReadKey("/etc/os-release", "PRETTY_NAME", '=');
  if (!n.empty()) return n;
  utsname u{};
  return uname(&u) == 0 ? std::string(u.sysname) : std::string("Linux");
}

std::string OsVersion()
{
  utsname u{};
  return uname(&u) == 0 ? std::string(u.release) : std::string();
}

std::string ProcessorName()
{
  return ReadKey("/proc/cpuinfo", "model name", ':');
}

int ProcessorCount()
{
  long n = sysconf(_SC_NPROCESSORS_ONLN);
  return n > 0 ? static_cast<int>(n) : 1;
}

uint64_t PhysicalMemoryBytes()
{
  struct sysinfo si {};
  if (sysinfo(&si) != 0) return 0;
  // totalram counts blocks of mem_unit bytes. Widening before the multiplication keeps the product
  // from overflowing where unsigned long has 32 bits.
  return static_cast<uint64_t>(si.totalram) * si.mem_unit;
}

std::string UserName()
{
  std::string u = GetEnv("USER");
  if (u.empty()) u = GetEnv("LOGNAME");
  return u;
}

std::string ComputerName()
{
  char buf[256] = {};
  // One byte is held back so that the zeroed buffer stays terminated: gethostname need not
  // terminate a name it had to cut.
  if (gethostname(buf, sizeof buf - 1) != 0) return std::string();
  return buf;
}

}  // namespace platform
