#pragma once
// Readers and writers that go through a file front to back give their stream a large buffer
// of their own: the C library sizes a buffer it allocates itself by the file system's block,
// whatever setvbuf asks for, and each refill or flush is a system call. Internal to the kit.
#include <cstddef>
#include <cstdio>

#include "vsy/vsy_Mem.h"

// The buffer now used by the stream, to be freed with vsy_Free once the stream is closed;
// null when it cannot be had (the stream keeps its own then). Call before the first read
// or write. A reader that writes much of its own between refills asks for less than the
// 256 KiB given by default, so that the buffer stays in the core's cache.
inline char* vsy_FileGiveBuffer(FILE* stream, size_t size = size_t(1) << 18)
{
  char* buffer = static_cast<char*>(vsy_Malloc(size));
  if (buffer && std::setvbuf(stream, buffer, _IOFBF, size) != 0) {
    vsy_Free(buffer);
    return nullptr;
  }
  return buffer;
}
