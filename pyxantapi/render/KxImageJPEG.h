#pragma once
// JPEG images over byte streams (KxByteStream.h): three-component images decode into a
// KxRGBImage, and images encode as baseline RGB JPEG at quality 100. Images keep their
// bottom-up row order; the stream holds the top row first.
//
// Corrupt or cut input never reaches beyond the codec: every codec error ends the call
// with false and the codec destroyed. Data that merely ends early decodes with the rest
// filled in, and answers true. Messages go to the trace output; nothing is recorded on
// the image.
#include <cstddef>

#include "KxString.h"

struct KxStreamFunctions;
class KxRGBImage;

// False without a handle or image, on a codec error, or for an image that is not three
// components ("Input JPEG image is not 24 bit." to the trace). A 4-byte image receives
// opaque pixels.
// Also false ("JPEG image too large for its data." to the trace) for a frame of more
// pixels than the limit below, or, with Huffman coding, than the stream's remaining bytes
// could encode (a stream that cannot seek and tell is bounded by the limit alone).
bool KxJPEGRead(const KxStreamFunctions& functions, void* handle, KxRGBImage* image);

// The largest picture KxJPEGRead decodes, in pixels (the default is 16384 x 16384);
// a negative value counts as 0. Process-wide.
const long long KxJPEGDefaultMaxPixels = 16384LL * 16384LL;
void KxJPEGSetMaxPixels(long long pixels);
long long KxJPEGGetMaxPixels();
// False without pixels or handle, or when the stream does not take every byte.
bool KxJPEGWrite(const KxStreamFunctions& functions, const KxRGBImage* image, void* handle);

bool KxJPEGLoadFile(KxRGBImage* image, const KxString& fileName);
bool KxJPEGSaveFile(const KxRGBImage* image, const KxString& fileName);
// The caller's bytes are only read.
bool KxJPEGDecodeFromMemory(KxRGBImage* image, const unsigned char* bytes, int length);
// A new array of *length bytes (release with delete[]), or null when nothing was made.
unsigned char* KxJPEGEncodeToMemory(const KxRGBImage* image, int* length);
