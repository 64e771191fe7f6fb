/*
 * Fills a function table for either a C file or a block of memory, so that code reading or writing
 * through the table need not know which one it has. A memory handle is a KxMemoryStream passed as
 * void*, and reads, writes and seeks all move its one shared position. Seeking past the data is
 * allowed: a later write closes the gap, while a later read finds nothing.
 */
#include "KxByteStream.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// The largest capacity a memory stream grows to: positions must fit an int.
const size_t kMaxCapacity = 2147483647;

unsigned int FileRead(void* buffer, unsigned int itemSize, unsigned int count, void* handle)
{
  return static_cast<unsigned int>(std::fread(buffer, itemSize, count, static_cast<FILE*>(handle)));
}

unsigned int FileWrite(const void* data, unsigned int itemSize, unsigned int count, void* handle)
{
  return static_cast<unsigned int>(std::fwrite(data, itemSize, count, static_cast<FILE*>(handle)));
}

// The origin goes to fseek unchanged, which relies on SEEK_SET, SEEK_CUR and SEEK_END being 0, 1
// and 2.
int FileSeek(void* handle, int offset, int origin)
{
  return std::fseek(static_cast<FILE*>(handle), offset, origin) == 0 ? 0 : -1;
}

int FileTell(void* handle)
{
  const long position = std::ftell(static_cast<FILE*>(handle));
  // Where long has 64 bits a position can exceed int; it is reported as -1 rather than cut short.
  return position < 0 || position > INT_MAX ? -1 : static_cast<int>(position);
}

KxMemoryStream* Stream(void* handle)
{
  return static_cast<KxMemoryStream*>(handle);
}

// itemSize x count, false when the product does not fit.
bool Total(unsigned int itemSize, unsigned int count, size_t& total)
{
  // Multiplied in 64 bits, since 65536 * 65536 would wrap to 0 in 32 bits and pass the check.
  const unsigned long long product = static_cast<unsigned long long>(itemSize) * count;
  if (product > kMaxCapacity) return false;
  total = static_cast<size_t>(product);
  return true;
}

}  // namespace

void KxInitFileStreamFunctions(KxStreamFunctions& functions)
{
  functions.read = FileRead;
  functions.write = FileWrite;
  functions.seek = FileSeek;
  functions.tell = FileTell;
}

void KxInitMemoryStreamFunctions(KxStreamFunctions& functions)
{
  functions.read = KxReadMemoryStream;
  functions.write = KxWriteMemoryStream;
  functions.seek = KxSeekMemoryStream;
  functions.tell = KxTellMemoryStream;
}

void* KxCreateMemoryStream(const void* buffer, int size)
{
  if (size < 0) return nullptr;
  KxMemoryStream* stream = new (std::nothrow) KxMemoryStream;
  if (!stream) return nullptr;
  if (buffer && size > 0) {
    // The view never writes: the write entries refuse a stream that does not own its
    // bytes, so the caller's constant bytes stay untouched.
    stream->buffer = static_cast<unsigned char*>(const_cast<void*>(buffer));
    stream->length = stream->capacity = static_cast<size_t>(size);
  } else {
    // Also reached with a null buffer and a positive size, which is then ignored: nothing is
    // allocated until the first write.
    stream->ownsBuffer = 1;
  }
  return stream;
}

void KxFreeMemoryStream(void* handle)
{
  KxMemoryStream* stream = Stream(handle);
  if (!stream) return;
  if (stream->ownsBuffer) std::free(stream->buffer);
  delete stream;
}

int KxGetMemoryStreamBuffer(void* handle, const unsigned char** buffer, int* length)
{
  const KxMemoryStream* stream = Stream(handle);
  if (!stream) return 0;
  if (buffer) *buffer = stream->buffer;
  // The cast cannot lose bits because length stays within kMaxCapacity. The pointer handed out
  // goes stale once a write makes the block grow, as realloc may move it.
  if (length) *length = static_cast<int>(stream->length);
  return 1;
}

unsigned int KxReadMemoryStream(void* buffer, unsigned int itemSize, unsigned int count,
                                void* handle)
{
  KxMemoryStream* s = Stream(handle);
  // Signed: a position beyond the length leaves a negative remainder, not a huge one.
  const long long remaining =
      static_cast<long long>(s->length) - static_cast<long long>(s->position);
  unsigned long long items = count;
  if (itemSize > 0) {
    // With 10 bytes left, items of 4 and a count of 5, whole is 2: 8 bytes are copied and the last
    // 2 are skipped below.
    const unsigned long long whole =
        remaining > 0 ? static_cast<unsigned long long>(remaining) / itemSize : 0;
    if (whole < items) items = whole;
  } else if (remaining < 0) {
    items = 0;
  }
  const size_t bytes = static_cast<size_t>(items * itemSize);
  if (bytes) std::memcpy(buffer, s->buffer + s->position, bytes);
  s->position += bytes;
  // Fewer whole items than asked for: the rest of the data is passed over.
  if (items < count) s->position = s->length;
  return static_cast<unsigned int>(items);
}

// All or nothing: the answer is count or 0, and each refusal comes before any change to the data,
// length or position.
unsigned int KxWriteMemoryStream(const void* data, unsigned int itemSize, unsigned int count,
                                 void* handle)
{
  KxMemoryStream* s = Stream(handle);
  if (!s->ownsBuffer) return 0;
  size_t total = 0;
  if (!Total(itemSize, count, total) || s->position > kMaxCapacity - total) return 0;
  const size_t end = s->position + total;
  // The test includes equality, so capacity stays above end: a write ending at 4096 grows the
  // block to 8192.
  if (end >= s->capacity) {
    size_t capacity = s->capacity;
    while (end >= capacity) {
      if (capacity == kMaxCapacity) return 0;
      if (capacity == 0)
        capacity = 4096;
      else if (capacity & (size_t(1) << 30))
        capacity = kMaxCapacity;
      else
        capacity *= 2;
    }
    void* grown = std::realloc(s->buffer, capacity);
    // A failed realloc leaves the old block valid, and s->buffer still points to it.
    if (!grown) return 0;
    s->buffer = static_cast<unsigned char*>(grown);
    s->capacity = capacity;
  }
  // A seek past the end left a gap: it becomes zero bytes, never stale memory.
  if (s->position > s->length) std::memset(s->buffer + s->length, 0, s->position - s->length);
  if (total) std::memcpy(s->buffer + s->position, data, total);
  s->position = end;
  if (s->position > s->length) s->length = s->position;
  return count;
}

// The sum is made in 64 bits so that it cannot overflow. With 100 bytes of data, offset -10 from
// origin 2 gives 90; a refused target leaves the position alone.
int KxSeekMemoryStream(void* handle, int offset, int origin)
{
  KxMemoryStream* s = Stream(handle);
  long long target = offset;
  if (origin == 1)
    target += static_cast<long long>(s->position);
  else if (origin == 2)
    target += static_cast<long long>(s->length);
  if (target < 0 || target > static_cast<long long>(kMaxCapacity)) return -1;
  s->position = static_cast<size_t>(target);
  return 0;
}

// The position fits an int because both seek and write hold it within kMaxCapacity.
int KxTellMemoryStream(void* handle)
{
  return static_cast<int>(Stream(handle)->position);
}

unsigned int KxReadMemoryStreamGuarded(void* buffer, unsigned int itemSize, unsigned int count,
                                       void* handle)
{
  return handle ? KxReadMemoryStream(buffer, itemSize, count, handle) : 0;
}

unsigned int KxWriteMemoryStreamGuarded(const void* data, unsigned int itemSize, unsigned int count,
                                        void* handle)
{
  return handle ? KxWriteMemoryStream(data, itemSize, count, handle) : 0;
}
