#pragma once
/* vdm_NASxdbio: reads a NASTRAN XDB database, a paged binary file of 32-bit
 * (narrow) or 64-bit (wide) words in either byte order. Page 1 holds the
 * header; a chain of directory pages lists the stored tables in entries of 24
 * words; each table's records lie in a chain of data blocks. Pages count from
 * 1, words from 0.
 *
 * Results travel as statuses (nothing is reported through vsy_ErrorReport).
 * A file whose structure does not fit it - a page size below 28 words or
 * beyond the file, a page number outside the file, a record length or record
 * count that is negative or larger than the file, a chain of pages longer
 * than the file has pages - gives the failure status of the call and error
 * code 12 (SYS_ERROR_FORMAT, read and cleared by vdm_NASxdbioError); a short
 * read gives the failure status alone. Nothing is allocated from a size
 * before it has been checked. vdm_NASxdbioEnd(NULL) does nothing. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vdm_NASxdbio vdm_NASxdbio;

/* What the first 8 bytes of a file of fsize bytes say: 1 when they begin a
 * database whose page 1 the file holds, with its word size (4 or 8), whether
 * its words are byte-reversed and its page size in words; else 0. The open
 * decides by the same rule. */
int vdm_NASxdbioDetect(const unsigned char first[8], int64_t fsize, int* wordsize, int* swapped,
                       int* pagesize);

vdm_NASxdbio* vdm_NASxdbioBegin(void);
void vdm_NASxdbioEnd(vdm_NASxdbio* p);
/* Closes the file and frees the buffers. */
void vdm_NASxdbioDestruct(vdm_NASxdbio* p);
int vdm_NASxdbioError(vdm_NASxdbio* p);

/* 1 when a read since the open asked for a page the file does not hold (it ends before
 * it): the file's size, the first such page, the byte that page would begin at (-1 beyond
 * every offset) and the entry being read then (8 chars + NUL, empty before the first). */
int vdm_NASxdbioPastEnd(vdm_NASxdbio* p, int64_t* filebytes, int64_t* page, int64_t* at,
                        char* name);
/* 1 when the open file ends inside a page (the solver writes whole pages): the file's
 * size, that page and the byte it begins at. */
int vdm_NASxdbioPartPage(vdm_NASxdbio* p, int64_t* filebytes, int64_t* page, int64_t* at);
/* 1 when a read since the open found a page damaged (its words contradict each other, or
 * a table's first page is wiped out): that page, the byte it begins at and the entry whose
 * page it is (8 chars + NUL, empty for a directory page). */
int vdm_NASxdbioDamagedAt(vdm_NASxdbio* p, int64_t* page, int64_t* at, char* name);
/* 1 when a word of the header page (page 1) was found to name no page (the directory's
 * first page, word 8, below 1): the word's index from 0, its value and its byte. */
int vdm_NASxdbioBadHeaderWord(vdm_NASxdbio* p, int* word, int64_t* value, int64_t* at);
/* status 0 and header word 13 as text ("%d", text of at least 24 chars);
 * status 1 on any failure (the record is then closed). */
void vdm_NASxdbioOpen(vdm_NASxdbio* p, const char* path, char* text, int* status);
/* Reads the first directory page: 0, or 1 when it cannot be read. */
int vdm_NASxdbioFirst(vdm_NASxdbio* p);
/* The next directory entry: status 1 with its name (8 chars + NUL), 0 at the
 * end (empty name), -1 on a failure. */
void vdm_NASxdbioNextEntry(vdm_NASxdbio* p, char* name, int* status);
void vdm_NASxdbioEntryWord3(vdm_NASxdbio* p, int* value);
void vdm_NASxdbioEntryWord5(vdm_NASxdbio* p, int* value);
void vdm_NASxdbioEntryWord6(vdm_NASxdbio* p, int* value);
void vdm_NASxdbioEntryWord7(vdm_NASxdbio* p, int* value);
void vdm_NASxdbioEntryWord16(vdm_NASxdbio* p, int* value);
/* Where the current entry starts: word index and page. */
void vdm_NASxdbioGetPos(vdm_NASxdbio* p, int* position, int* page);
/* Reads the entry at (position, page) as the current entry; name empty on a
 * failure. */
void vdm_NASxdbioSeekEntry(vdm_NASxdbio* p, int position, int page, char* name);
/* Prepares reading the current entry's records: 0, or 1 on a failure. */
int vdm_NASxdbioOpenEntry(vdm_NASxdbio* p, int* keywidth);
/* The next record: 1, 0 at the end of the data, -1 on a failure. */
void vdm_NASxdbioNextRecord(vdm_NASxdbio* p, int* status);
/* Passes over n records and reads the one after them: 1, 0, -1. */
void vdm_NASxdbioSkipRecords(vdm_NASxdbio* p, int n, int* status);

/* Words first .. first + n - 1 (from 1) of the current record. All n outputs
 * are set to 0 first; words the record does not have stay 0. */
void vdm_NASxdbioGetInts(vdm_NASxdbio* p, int first, int n, int* values);
void vdm_NASxdbioGetFloats(vdm_NASxdbio* p, int first, int n, float* values);
void vdm_NASxdbioGetLongs(vdm_NASxdbio* p, int first, int n, int64_t* values);
void vdm_NASxdbioGetDoubles(vdm_NASxdbio* p, int first, int n, double* values);
/* Raw 4-byte groups (character data), 4 x n bytes. */
void vdm_NASxdbioGetBytes(vdm_NASxdbio* p, int first, int n, char* values);

/* Reads records until one has a key: key[0..2] = key, sub, third; 1, or 0 at
 * the end. Each call starts with the record after the current one. With key
 * width 1 a record whose first word is 0 sets the key divisor from its word 2
 * (only a positive divisor is taken). */
int vdm_NASxdbioNextKey(vdm_NASxdbio* p, int* key);
/* vdm_NASxdbioNextKey, which also hands out the keyed record's words as
 * vdm_NASxdbioRecordWords does (none: NULL and 0): one call a row for a
 * reader that takes every record's words. */
int vdm_NASxdbioNextKeyWords(vdm_NASxdbio* p, int* key, const unsigned char** words,
                             int64_t* count);
void vdm_NASxdbioSetNegKeys(vdm_NASxdbio* p, int flag);
void vdm_NASxdbioGetRecLen(vdm_NASxdbio* p, int* reclen);
/* The current record's words in machine order, their count and the word
 * size: valid until the next record is read (none: NULL and 0). */
void vdm_NASxdbioRecordWords(vdm_NASxdbio* p, const unsigned char** words, int64_t* count,
                             int* wordsize);

#ifdef __cplusplus
}
#endif
