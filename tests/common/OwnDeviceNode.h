#pragma once
// A device node of the test's own that takes no bytes: every write to it fails with "no
// space left". It is made in the test's folder with the numbers of the system's full
// device, so that a test of a write that fails never writes through the system's own node.
// Making a node needs the privilege to (root); where it is missing, or the folder's file
// system does not open device nodes, MakeFullDevice answers "" and the test skips.
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace devicetest {

inline std::string MakeFullDevice(const std::string& path)
{
  if (mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0) return "";
  const int fd = ::open(path.c_str(), O_WRONLY);
  bool full = false;
  if (fd >= 0) {
    const char byte = 0;
    full = ::write(fd, &byte, 1) < 0 && errno == ENOSPC;
    ::close(fd);
  }
  if (!full) {
    std::remove(path.c_str());
    return "";
  }
  return path;
}

}  // namespace devicetest
