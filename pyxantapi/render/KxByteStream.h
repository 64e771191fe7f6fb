#pragma once
// Byte streams of the JPEG codec: a table of four functions and an opaque handle, with
// one implementation over an open C stream and one over a memory block. A memory stream
// either borrows the caller's bytes (reading) or grows a block of its own (writing).
//
// The memory stream's sizes never pass 2147483647 bytes, so positions fit the table's
// int seek and tell. Requests whose byte count would overflow answer 0 items.
#include <cstddef>

struct KxStreamFunctions {
  // Whole items read into `buffer`.
  unsigned int (*read)(void* buffer, unsigned int itemSize, unsigned int count, void* handle);
  // Items written; fewer than `count` means the stream could not take them.
  unsigned int (*write)(const void* data, unsigned int itemSize, unsigned int count, void* handle);
  // Origin 0 start, 1 current position, 2 end; 0 on success, -1 on failure.
  int (*seek)(void* handle, int offset, int origin);
  // The current position, -1 when it cannot be told.
  int (*tell)(void* handle);
};

// The handle is the FILE* of a stream the caller opened (through KxFile) and closes.
void KxInitFileStreamFunctions(KxStreamFunctions& functions);
// The handle comes from KxCreateMemoryStream.
void KxInitMemoryStreamFunctions(KxStreamFunctions& functions);

// The memory stream record. `ownsBuffer` is 1 for a growing stream that allocated its
// buffer, 0 for a view of the caller's bytes.
struct KxMemoryStream {
  int ownsBuffer = 0;
  size_t length = 0;    // bytes of data
  size_t capacity = 0;  // bytes allocated (or borrowed)
  size_t position = 0;  // read and write position; may lie beyond the length
  unsigned char* buffer = nullptr;
};

// With `buffer` non-null and `size` above 0, a read-only view of those bytes (they stay
// the caller's and must outlive the stream); otherwise an empty growing stream. Null
// when memory runs out or `size` is negative.
void* KxCreateMemoryStream(const void* buffer, int size);
// Frees the bytes when the stream owns them, then the stream. Null does nothing.
void KxFreeMemoryStream(void* handle);
// The stream's bytes and their length (they stay the stream's); 0 for a null handle.
int KxGetMemoryStreamBuffer(void* handle, const unsigned char** buffer, int* length);

// The table entries of the memory stream.
unsigned int KxReadMemoryStream(void* buffer, unsigned int itemSize, unsigned int count,
                                void* handle);
// Writes only into a growing stream: a borrowed buffer is never written or reallocated
// (0 items). A write beyond the length fills the gap with zero bytes first.
unsigned int KxWriteMemoryStream(const void* data, unsigned int itemSize, unsigned int count,
                                 void* handle);
int KxSeekMemoryStream(void* handle, int offset, int origin);
int KxTellMemoryStream(void* handle);
// As the entries above, and 0 for a null handle.
unsigned int KxReadMemoryStreamGuarded(void* buffer, unsigned int itemSize, unsigned int count,
                                       void* handle);
unsigned int KxWriteMemoryStreamGuarded(const void* data, unsigned int itemSize, unsigned int count,
                                        void* handle);
