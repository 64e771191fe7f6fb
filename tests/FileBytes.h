#pragma once
// Whole-file byte access for the tests and the fuzz harnesses.
#include <cstdio>
#include <string>

namespace testfiles {

inline bool WriteBytes(const std::string& path, const void* data, size_t size)
{
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

// The whole file, or "" when it cannot be read.
inline std::string ReadBytes(const std::string& path)
{
  std::string out;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return out;
  // In one read where the size is known (a read in pieces is slow in the sanitized build,
  // and tests read files of megabytes), else piece by piece.
  long size = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
  if (size > 0 && std::fseek(f, 0, SEEK_SET) == 0) {
    out.resize(size_t(size));
    out.resize(std::fread(&out[0], 1, out.size(), f));
  } else {
    std::rewind(f);
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  }
  std::fclose(f);
  return out;
}

inline bool Exists(const std::string& path)
{
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f) std::fclose(f);
  return f != nullptr;
}

}  // namespace testfiles
