#pragma once
// Mesh files of the kit's foreign and native formats from one fuzz input:
// formats of two files split the bytes at the first '@'.
#include <cstdint>
#include <cstring>
#include <string>

#include "FuzzFile.h"

namespace fuzz {

// The kit's file type codes the mesh targets read (a byte picks one).
inline constexpr int kMeshFuzzTypes[] = {-1, -2, -4, -5, -6, -10, -11, -19, -20};

inline int MeshFuzzType(uint8_t pick)
{
  return kMeshFuzzTypes[pick % (sizeof kMeshFuzzTypes / sizeof kMeshFuzzTypes[0])];
}

// Writes the files of format type under base; *path is what the reader is
// given. False when a file cannot be written.
inline bool WriteMeshFiles(int type, const uint8_t* data, size_t size, const std::string& base,
                           std::string* path)
{
  const uint8_t* split = static_cast<const uint8_t*>(std::memchr(data, '@', size));
  const size_t first = split ? size_t(split - data) : size;
  const uint8_t* rest = split ? split + 1 : data + size;
  const size_t restsize = size - first - (split ? 1 : 0);
  *path = base;
  switch (type) {
    case -10:
      return WriteScratch(base + ".points", data, first) &&
             WriteScratch(base + ".faces", rest, restsize);
    case -11:
      return WriteScratch(base + ".noboite", data, size);
    case -20:
      *path = base + ".node";
      return WriteScratch(*path, data, first) && WriteScratch(base + ".ele", rest, restsize);
    default:
      return WriteScratch(base, data, size);
  }
}

}  // namespace fuzz
