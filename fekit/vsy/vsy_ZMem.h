#pragma once
/* vsy_ZMem: compresses or uncompresses a memory buffer in one or more calls.
 * The caller hands input and an output buffer; when the output fills before the
 * input is used up, more = 1 and the caller calls again with a fresh output
 * buffer and the same mode (the input arguments are then ignored) until more
 * is 0. Mode 1: more input follows in later calls; mode 2: this is the last.
 *
 * Compress writes the gzip wrapper; Uncompress reads the zlib wrapper (78 9C
 * ...), so a record cannot read its own compressed output.
 *
 * One record serves one direction at a time. Failures store their code
 * (vsy_ZMemError reads and clears it) and report under the function's name:
 *   Construct    NULL record: 4 "Creation Failure" under "ZMem"
 *   both         mode other than 1 or 2: 2 "mode= %d", nothing else happens
 *                stream cannot be set up: 8 "Unable to initialize"
 *   Compress     8 "deflate error"
 *   Uncompress   8 "inflate error, ret= %d" with zlib's code
 * After a deflate or inflate error the stream is ended, so the next call
 * starts a new stream; a call of the other direction also ends the running
 * stream and starts one of its own. vsy_ZMemEnd(NULL) does nothing. */

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vsy_ZMem vsy_ZMem;

vsy_ZMem* vsy_ZMemBegin(void);
void vsy_ZMemConstruct(vsy_ZMem* zm);
void vsy_ZMemEnd(vsy_ZMem* zm);
/* Ends a running stream with the end function of its direction. */
void vsy_ZMemDestruct(vsy_ZMem* zm);
int vsy_ZMemError(vsy_ZMem* zm);

void vsy_ZMemCompress(vsy_ZMem* zm, int mode, size_t inlen, const void* in, size_t outlen,
                      void* out, size_t* produced, int* more);
void vsy_ZMemUncompress(vsy_ZMem* zm, int mode, size_t inlen, const void* in, size_t outlen,
                        void* out, size_t* produced, int* more);

#ifdef __cplusplus
}
#endif
