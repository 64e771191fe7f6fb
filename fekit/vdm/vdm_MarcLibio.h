#pragma once
/* vdm_MarcLibio: reads the records of a Marc post file in any of its three
 * forms - formatted text (form 1), binary with one value or character per
 * 32-bit word and no record markers (form 2), binary with every record framed
 * by a length word in bytes before and after it (form 3) - in either byte
 * order, as one stream of record headers, integers, reals and texts.
 *
 * vdm_MarcLoc: per result dataset, the file position of its data in every
 * increment, with a second value and position per increment.
 *
 * Statuses: 0 ok, 1 read or conversion failure (also a framing length that
 * differs from its partner or runs past the end of the file), 2 end of file,
 * 6 the file cannot be opened, 12 not a Marc post file (the file is closed).
 * Nothing is reported through vsy_ErrorReport. vdm_MarcLibioEnd(NULL) and
 * vdm_MarcLocEnd(NULL) do nothing. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vdm_MarcLibio vdm_MarcLibio;

vdm_MarcLibio* vdm_MarcLibioBegin(void);
/* Frees the record; an open file is not closed. */
void vdm_MarcLibioEnd(vdm_MarcLibio* p);
int vdm_MarcLibioError(vdm_MarcLibio* p);
void vdm_MarcLibioOpen(vdm_MarcLibio* p, const char* path, int* status);
void vdm_MarcLibioClose(vdm_MarcLibio* p);
/* form 1, 2 or 3 (0 while closed) and the swap flag. */
void vdm_MarcLibioInq(vdm_MarcLibio* p, int* form, int* swap);
/* The open file's size in bytes (0 while closed): the bound for counts read
 * from it. */
void vdm_MarcLibioInqSize(vdm_MarcLibio* p, int64_t* size);
/* Reads up to and including the next record header; title holds at least 80
 * characters. */
void vdm_MarcLibioReadHeader(vdm_MarcLibio* p, int* key, char* title, int* status);
/* Position of the next value; -1 for form 3 inside a record. */
void vdm_MarcLibioGetPos(vdm_MarcLibio* p, int64_t* pos);
void vdm_MarcLibioSetPos(vdm_MarcLibio* p, int64_t pos);
void vdm_MarcLibioRewind(vdm_MarcLibio* p);
void vdm_MarcLibioReadInts(vdm_MarcLibio* p, int n, int* values, int* status);
void vdm_MarcLibioReadFloats(vdm_MarcLibio* p, int n, float* values, int* status);
void vdm_MarcLibioSkip(vdm_MarcLibio* p, int n, int* status);
/* A text of len characters (text holds len + 1). */
void vdm_MarcLibioReadChars(vdm_MarcLibio* p, int len, char* text, int* status);
/* An integer followed by a text of len characters on the same line. */
void vdm_MarcLibioReadIntChars(vdm_MarcLibio* p, int* value, int len, char* text, int* status);
/* n raw words of a binary file: 0 ok, 1 at the end or on a framing error. */
int vdm_MarcLibioReadWords(vdm_MarcLibio* p, int n, int32_t* words);

typedef struct vdm_MarcLoc vdm_MarcLoc;

vdm_MarcLoc* vdm_MarcLocBegin(void);
void vdm_MarcLocEnd(vdm_MarcLoc* p);
/* Arrays for count increments: positions -1, second values and positions 0. */
void vdm_MarcLocDef(vdm_MarcLoc* p, int count, int a, int b, int c);
void vdm_MarcLocInq(vdm_MarcLoc* p, int* count, int* a, int* b, int* c);
/* Increments outside 0 .. count-1 are ignored (Get gives -1, 0). */
void vdm_MarcLocSetPos(vdm_MarcLoc* p, int inc, int64_t pos);
void vdm_MarcLocGetPos(vdm_MarcLoc* p, int inc, int64_t* pos);
void vdm_MarcLocSetAux(vdm_MarcLoc* p, int inc, int value, int64_t pos);
void vdm_MarcLocGetAux(vdm_MarcLoc* p, int inc, int* value, int64_t* pos);
void vdm_MarcLocSetObject(vdm_MarcLoc* p, void* object);
void vdm_MarcLocGetObject(vdm_MarcLoc* p, void** object);
void vdm_MarcLocCopy(vdm_MarcLoc* p, vdm_MarcLoc* src);

#ifdef __cplusplus
}
#endif
