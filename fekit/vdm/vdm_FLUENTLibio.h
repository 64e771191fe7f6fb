#pragma once
/* vdm_FLUENTLibio: reads Fluent case and data files, plain or gzip-compressed,
 * one item at a time. A file is a sequence of sections written as nested
 * parenthesised lists: '(' and a numeric section id, a header list, data and
 * ')'. Text sections hold tokens separated by spaces; binary sections hold
 * raw 4-byte integers and 4- or 8-byte reals between the header and a line
 * that begins with "End of Binary Section".
 *
 * Modes: 1 text with decimal integers (after Begin), 2 text with hexadecimal
 * integers, 3 binary with 4-byte reals, 4 binary with 8-byte reals; binary
 * integers are 4 bytes.
 *
 * Reading statuses (the caller sets 1 before a sequence of reads): 1 read,
 * 2 end of file, 3 not convertible (or a quoted text where a number was
 * expected, or a binary value the file does not hold), 4 a '(' where a value
 * was expected (level up), 5 a ')' where a value was expected (level down),
 * 6 a string longer than 254 characters was cut.
 *
 * Misuse is reported under the function's name: Skip at level 0 (8, "Not
 * inside a section"), GetPos inside a section (8, "Not in level=1"), an unknown
 * parameter type (2, "type= %d"). Open reports nothing: err 6 (cannot open)
 * or 12 (does not begin with a line of text; the file stays open).
 *
 * vdm_FLUENTLibPos: up to six file positions where the values of one dataset
 * lie, with the slot count, components, layout code and section count. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vdm_FLUENTLibio vdm_FLUENTLibio;
typedef struct vdm_FLUENTLibPos vdm_FLUENTLibPos;

/* NULL when memory runs out. */
vdm_FLUENTLibio* vdm_FLUENTLibioBegin(void);
/* Frees the buffers and the record; an open file is not closed. */
void vdm_FLUENTLibioEnd(vdm_FLUENTLibio* io);
int vdm_FLUENTLibioError(vdm_FLUENTLibio* io);
void vdm_FLUENTLibioOpen(vdm_FLUENTLibio* io, const char* path, int* err);
void vdm_FLUENTLibioClose(vdm_FLUENTLibio* io);
/* To the start; the level becomes 0. */
void vdm_FLUENTLibioRewind(vdm_FLUENTLibio* io);
void vdm_FLUENTLibioSetMode(vdm_FLUENTLibio* io, int mode);
/* 1 byte order (-1 undecided, 0 the machine's, 1 reversed), 2 the small-value
 * flag (8-byte reals of magnitude up to 1e-37 read as 0). */
void vdm_FLUENTLibioSetParami(vdm_FLUENTLibio* io, int type, int value);
/* 1 byte order. */
void vdm_FLUENTLibioGetParami(vdm_FLUENTLibio* io, int type, int* value);
/* Level 0 only: the start of the first line not yet read. */
void vdm_FLUENTLibioGetPos(vdm_FLUENTLibio* io, int64_t* pos);
/* The next read starts with the line at pos; the level becomes 0. A position
 * outside the file reads as the end of the file. */
void vdm_FLUENTLibioSetPos(vdm_FLUENTLibio* io, int64_t pos);
/* The current line, valid until the next read. */
void vdm_FLUENTLibioGetLine(vdm_FLUENTLibio* io, char** line);
void vdm_FLUENTLibioEnterList(vdm_FLUENTLibio* io, int* status);
void vdm_FLUENTLibioReadInt(vdm_FLUENTLibio* io, int* value, int* status);
void vdm_FLUENTLibioReadReal(vdm_FLUENTLibio* io, double* value, int* status);
/* text holds 256 bytes. */
void vdm_FLUENTLibioReadString(vdm_FLUENTLibio* io, char* text, int* status);
/* Binary modes: the file moves on by n values (4 bytes in mode 3 or when
 * intflag is set, else 8); a following Skip then passes them. */
void vdm_FLUENTLibioSkipValues(vdm_FLUENTLibio* io, int intflag, int n);
/* To the end of the section or list the reader is in. */
void vdm_FLUENTLibioSkip(vdm_FLUENTLibio* io, int* status);

vdm_FLUENTLibPos* vdm_FLUENTLibPosBegin(void);
void vdm_FLUENTLibPosEnd(vdm_FLUENTLibPos* p);
void vdm_FLUENTLibPosDef(vdm_FLUENTLibPos* p, int ncomp, int layout, int nsections);
/* Slot index 1 ... 6 (others are ignored); the first Set fills all six. */
void vdm_FLUENTLibPosSet(vdm_FLUENTLibPos* p, int64_t pos, int index);
void vdm_FLUENTLibPosAddSection(vdm_FLUENTLibPos* p);
/* positions receives the six positions. */
void vdm_FLUENTLibPosInq(vdm_FLUENTLibPos* p, int64_t* positions, int* nslots, int* ncomp,
                         int* layout, int* nsections);

#ifdef __cplusplus
}
#endif
