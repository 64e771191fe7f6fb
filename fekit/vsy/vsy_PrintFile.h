#pragma once
/* The kit print stream: the one output stream of the default error handler and
 * of every kit Print function. Writers fetch it anew before each write, so a
 * redirection takes effect at the next line. None of these functions fails or
 * reports; the stream is never NULL. Plain global, no lock. */

#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The current print stream; standard output until set. */
FILE* vsy_GetPrintFile(void);

/* A caller's open stream becomes the print stream; NULL selects standard output.
 * The previous stream is neither closed nor flushed. */
void vsy_SetPrintFile(FILE* stream);

/* A non-NULL path is opened with mode "w" and becomes the print stream (the
 * previous one is not closed); when it cannot be opened the stream stays as it
 * was. A NULL path selects standard output and closes the current stream only
 * when this function opened it: a stream handed in by vsy_SetPrintFile
 * (standard error included) stays open for its owner. */
void vsy_OpenPrintFile(const char* path);

#ifdef __cplusplus
}
#endif
