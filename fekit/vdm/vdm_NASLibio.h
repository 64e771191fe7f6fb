#pragma once
/* vdm_NASLibio: reads NASTRAN OUTPUT2 files record by record. Every record is a
 * 4-byte byte count, the payload and the byte count again; words are 4 or 8
 * bytes (one size per file) in either byte order. A one-word key record comes
 * before each record: a positive key gives the next record's word count, a
 * negative key is a record number, 0 ends a data block (or, in place of a
 * block name, the data). After the optional label the file holds data blocks:
 * a header (name, trailer, header record) and logical records, each made of
 * one or more physical records.
 *
 * Nothing is reported through vsy_ErrorReport except by
 * vdm_NASLibioSetParami; the callers report. Failures keep an error code
 * (6 file, 12 format; read and cleared by vdm_NASLibioError). Every size taken
 * from the file - keys, byte counts, the raw record of label-less files - is
 * checked against the bytes left in the file before anything is read, skipped
 * or allocated; a fixed-size record of another length is a format error.
 *
 * Words delivered by the last read are kept in a view of the file's word size
 * (singles for 4-byte files, doubles for 8-byte files) that the Get functions
 * below hand out; indices count the delivered words from 0. ReadHeader puts
 * the whole header record in that view as well. Integers of 8-byte files are
 * the low 32 bits of their words. Text comes out in stored character order in
 * either byte order; 8-byte files hold four characters per word. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vdm_NASLibio vdm_NASLibio;

/* Null when memory runs out. vdm_NASLibioEnd(NULL) does nothing. */
vdm_NASLibio* vdm_NASLibioBegin(void);
void vdm_NASLibioEnd(vdm_NASLibio* p);
/* The error code, which is cleared. */
int vdm_NASLibioError(vdm_NASLibio* p);
/* 1 when a record of the file opened last ran past the end of the file (the file was
 * cut), else 0; size, when given, receives the file's size in bytes. */
int vdm_NASLibioEnded(vdm_NASLibio* p, int64_t* size);
/* 1 when a length word of the file opened last did not match its record or the word at
 * the record's other end (the file is damaged there), else 0; at, when given, receives
 * the byte of the first such word. */
int vdm_NASLibioDamaged(vdm_NASLibio* p, int64_t* at);
/* 1 when the last read that began a logical record met a key other than the 1 a logical
 * record starts with (the file is damaged there), else 0; at and key, when given, receive
 * the byte of that key's word and its value. */
int vdm_NASLibioBadKey(vdm_NASLibio* p, int64_t* at, int* key);

/* Opens the file and checks its first record: err 0, 6 when the file cannot be
 * opened, 12 when its start is not OUTPUT2 (the file is closed again). */
void vdm_NASLibioOpen(vdm_NASLibio* p, const char* path, int* err);
/* Closes the file and frees the buffers. */
void vdm_NASLibioClose(vdm_NASLibio* p);

/* Rewinds and reads the label (all zeros in a file without one): date month,
 * day, year; code the 28-character tape code and terminator; label 8
 * characters and terminator. version and versiontext (at least 32 chars) come
 * from the version record ("%d.%d.%d"), or from the text after "NX" or "SC" in
 * the label (trailing blanks dropped); else 0 and "". Without a label they are
 * left unchanged. Then sets the buffers to 100,000 words. err 0 or 12. */
void vdm_NASLibioReadLabel(vdm_NASLibio* p, int date[3], char code[29], char label[9],
                           float* version, char* versiontext, int* err);

/* Reads the next data block header: name (8 chars, blank padded, terminator),
 * trailer[7], recordnumber (the word after keys -2 and 1; -1 for the compact
 * 8-word header of label-less files, whose four integers become trailer words
 * 1-4), header the first min(n, 4) words of the header record (zeros first).
 * end 0 when a header was read, else (with the error code cleared) 1 at the end-of-data
 * mark, 2 when the file ends inside the header (it was cut there), 3 when the file ends
 * where a block would start, without the end-of-data mark, 4 when the records there are
 * not a block's head (a damaged file; vdm_NASLibioDamaged may name the byte). */
void vdm_NASLibioReadHeader(vdm_NASLibio* p, char name[9], int trailer[7], int* recordnumber,
                            int header[4], int* end);

/* Delivers words of the current logical record. n > 0: up to n words into
 * ints[0..] (may be NULL) and the view; n = 0 nothing; n < 0 skips -n words.
 * toend 1 then passes on to the end of the logical record. count: words
 * delivered. status: 0 more words follow, 1 (10 x flag + 1 for a record whose
 * block flag word is not 0) the logical record ended, 2 the data block ended.
 * With a block flag every read delivers one whole physical record (its key + 1
 * words, whatever n says). err 1 on a failure or a pending error code. */
void vdm_NASLibioRead(vdm_NASLibio* p, int* ints, int n, int toend, int* count, int* status,
                      int* err);
/* Copies min(n, remaining) words of the loaded physical record without
 * consuming them; count 0 and status 1 when nothing is loaded. */
void vdm_NASLibioPeekData(vdm_NASLibio* p, int* ints, int n, int* count, int* status);
/* Looks at the start of the next logical record without consuming it: with a
 * flag word of 0, length gets the first physical record's word count (status 0)
 * or status is 2 when the block ends there; with another flag word nothing is
 * set. err 1 when no logical record starts there. */
void vdm_NASLibioPeekLength(vdm_NASLibio* p, int* length, int* status, int* err);

/* 64-bit file position; Seek empties the reader (a position outside the file
 * is a format error). */
void vdm_NASLibioTell(vdm_NASLibio* p, int64_t* position);
void vdm_NASLibioSeek(vdm_NASLibio* p, int64_t position);
/* Saves and restores the place in the loaded physical record: valid while no
 * read since the mark has loaded another physical record. A Restore after one
 * has (or after a label read, Open or Close) leaves the reader as it is with a
 * format error. */
void vdm_NASLibioMark(vdm_NASLibio* p);
void vdm_NASLibioRestore(vdm_NASLibio* p);

/* Record notes. With on 1, each logical record a read starts from then on
 * has its physical records noted as the reads meet them (loaded or passed
 * over); on 0 stops noting. TrackedRecords gives the notes of the last
 * logical record started: count physical records, the index of each one's
 * first word in the logical record and that word's file position, and the
 * words noted in all; 1, or 0 (nothing set) when tracking is off, nothing
 * was noted, memory ran out or the record carries a block flag. The arrays
 * are the reader's, valid until the next read, TrackRecords or Close. */
void vdm_NASLibioTrackRecords(vdm_NASLibio* p, int on);
int vdm_NASLibioTrackedRecords(vdm_NASLibio* p, int64_t* count, const int64_t** firstwords,
                               const int64_t** positions, int64_t* words);
/* Delivers n words (n >= 1) from word `first` of a logical record whose
 * physical records were noted (as TrackedRecords gives them) into ints[0..]
 * (may be NULL) and the view, reading only their bytes. No record is in hand
 * afterwards, as after Seek. err 1 on a failure or a pending error code;
 * words outside the noted records or the file are a format error. */
void vdm_NASLibioReadNoted(vdm_NASLibio* p, int64_t count, const int64_t* firstwords,
                           const int64_t* positions, int64_t words, int64_t first, int n, int* ints,
                           int* err);

/* type 1: 1 for 8-byte words; type 2: 1 for a byte-reversed file; other types
 * leave value unchanged. */
void vdm_NASLibioGetInteger(vdm_NASLibio* p, int type, int* value);
/* type 1: when set, reads of 4-byte files need not fill the integer array. Any
 * other type: error 2, "type= %d". */
void vdm_NASLibioSetParami(vdm_NASLibio* p, int type, int value);

/* Views of the words delivered by the last read, from word i on (outputs for
 * words beyond those delivered are left unchanged). GetFloatsAt stores word i + k at
 * floats[i + k]; the others at [k]. GetFloatBits gives the single-precision
 * bit patterns (8-byte files: of the doubles narrowed to single). */
void vdm_NASLibioGetInts(vdm_NASLibio* p, int i, int n, int* ints);
void vdm_NASLibioGetLong(vdm_NASLibio* p, int i, int64_t* value);
void vdm_NASLibioGetFloats(vdm_NASLibio* p, int i, int n, float* floats);
void vdm_NASLibioGetFloatsAt(vdm_NASLibio* p, int i, int n, float* floats);
void vdm_NASLibioGetDoubles(vdm_NASLibio* p, int i, int n, double* doubles);
void vdm_NASLibioGetFloatBits(vdm_NASLibio* p, int i, int n, int* bits);

#ifdef __cplusplus
}
#endif
