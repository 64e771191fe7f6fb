#pragma once
// Buffer-to-buffer bzip2 for the data sections of binary KxF files (block size 9, work
// factor 30), and the bounded decompression the reader uses on outside data.
class KxUbyteArray;

// Compresses the whole source as one stream into dest (capacity *destSize). True with
// *destSize set to the bytes produced; on failure *destTooSmall (when given) tells
// whether the destination was too small.
bool KxFBzip2Compress(unsigned char* dest, unsigned int* destSize, const unsigned char* source,
                      unsigned int sourceSize, bool* destTooSmall);
// Decompresses one stream into dest (capacity *destSize); bytes after the end of the
// stream are ignored. True with *destSize set to the bytes produced.
bool KxFBzip2Decompress(unsigned char* dest, unsigned int* destSize, const unsigned char* source,
                        unsigned int sourceSize);
// As KxFBzip2Decompress, but the output array grows only as the stream really produces
// bytes, so a forged size claim cannot make it allocate: a stream that would produce more
// than maxSize bytes, a broken or truncated stream, or a failed allocation give false
// (*allocFailed tells the last). On success `out` holds exactly the bytes produced.
bool KxFBzip2DecompressBounded(const unsigned char* source, unsigned int sourceSize,
                               unsigned int maxSize, KxUbyteArray& out, bool* allocFailed);
// The same bounded decompression into a buffer the caller keeps: its capacity is used
// as it stands and grows only as the stream produces bytes. True with *produced set to
// the bytes written at the buffer's start; the array's count says nothing about them.
bool KxFBzip2DecompressInto(const unsigned char* source, unsigned int sourceSize,
                            unsigned int maxSize, KxUbyteArray& buffer, unsigned int* produced,
                            bool* allocFailed);
