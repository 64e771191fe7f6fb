#pragma once
/* vsy_GzFile: one handle that reads and writes plain and gzip-compressed files
 * alike. A name ending in ".gz" is compressed; reading a plain name that does
 * not exist falls back to name + ".gz". Positions are those of the
 * uncompressed data. A file opened for reading whose data begin with a UTF-8
 * byte-order mark (EF BB BF) is read from past it, and Rewind and IsText come
 * back there: editors put the mark before the first line of a text.
 *
 * Nothing is reported through vsy_ErrorReport; callers turn the statuses into
 * their own reports:
 *   Open    0 ok, 1 mode other than 1 (read) or 2 (write), 3 the file cannot
 *           be opened, 9 (SYS_ERROR_OVERFLOW) the path, with a ".gz" fallback,
 *           is longer than 1023 characters; on failure the record stays closed
 *   IsText  0 text, 8 size above 256, 12 not text
 *   Close   0, or 3 when a file opened for writing could not take its path's place
 * A file opened for writing is written beside its path and takes the place of the file
 * there at Close, keeping its mode and owner, only once every write went into it whole;
 * else the file there stays byte for byte and nothing is left beside it.
 * vsy_GzFileEnd(NULL) does nothing; End does not close a file open for reading, and gives
 * up one open for writing. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vsy_GzFile vsy_GzFile;

/* A closed record; NULL when memory runs out. */
vsy_GzFile* vsy_GzFileBegin(void);
void vsy_GzFileEnd(vsy_GzFile* gz);

void vsy_GzFileOpen(vsy_GzFile* gz, const char* path, int mode, int* status);
/* Closes the handle in use; nothing when closed (0). A file opened for writing takes its
 * path's place here: 3 when it cannot, vsy_GzFileWriteCause then saying why. */
int vsy_GzFileClose(vsy_GzFile* gz);
/* Why the last Open for writing, or the Close of a file written, failed ("File too
 * large", "Permission denied", ...); "" when it did not. */
const char* vsy_GzFileWriteCause(vsy_GzFile* gz);
/* The name the file was opened under (with the ".gz" of a fallback); empty
 * while closed. */
const char* vsy_GzFileGetPath(vsy_GzFile* gz);
/* 1 when the open file is read or written compressed. */
int vsy_GzFileIsCompressed(vsy_GzFile* gz);
void vsy_GzFileRewind(vsy_GzFile* gz);
/* Up to n bytes; the count read, 0 when closed or writing. */
int vsy_GzFileRead(vsy_GzFile* gz, int n, void* buffer);
/* Writes n bytes; the count written, 0 when closed or reading. */
int vsy_GzFileWrite(vsy_GzFile* gz, int n, const void* buffer);
/* One line of at most size - 1 bytes including its line feed, terminated;
 * NULL at the end of the data, when closed or writing. */
char* vsy_GzFileGets(vsy_GzFile* gz, int size, char* buffer);
/* C origins 0 start, 1 current, 2 end (not for compressed files); 0 ok. */
int vsy_GzFileSeek(vsy_GzFile* gz, int64_t offset, int origin);
/* Current position; 0 when closed. */
int64_t vsy_GzFileTell(vsy_GzFile* gz);
/* Whether the first line of at most size - 1 bytes is printable text. */
void vsy_GzFileIsText(vsy_GzFile* gz, int size, int* status);

#ifdef __cplusplus
}
#endif
