#pragma once
/* vdm_FEMAPLibio: reads a Femap neutral file line by line and field by field.
 * Data blocks are framed by delimiter lines ("   -1"); the line after the
 * opening delimiter holds the block id, and lines are counted within the
 * block from that id line (0) on. Lines longer than 255 bytes are cut (the
 * rest is passed over). Statuses: Open 0 or 6; GotoLine and the getters 0, or
 * 1 outside a block or past its end; GetText -1 for that. Nothing is reported
 * through vsy_ErrorReport. vdm_FEMAPLibioEnd(NULL) does nothing. */

#include <stdint.h>

#include "vdm/vdm_BadField.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vdm_FEMAPLibio vdm_FEMAPLibio;

vdm_FEMAPLibio* vdm_FEMAPLibioBegin(void);
/* Closes an open file and frees the record. */
void vdm_FEMAPLibioEnd(vdm_FEMAPLibio* p);
void vdm_FEMAPLibioOpen(vdm_FEMAPLibio* p, const char* path, int* status);
void vdm_FEMAPLibioClose(vdm_FEMAPLibio* p);
/* Moves to the next data block and gives its id; 0 when there is none, -1
 * for a block-id line without a leading integer (or with 0): an unknown
 * block, such as a comment line standing between blocks. */
void vdm_FEMAPLibioNextBlock(vdm_FEMAPLibio* p, int* id);
/* The next line (NULL at the end of the file) and whether it is a delimiter. */
const char* vdm_FEMAPLibioReadLine(vdm_FEMAPLibio* p, int* delimiter);
int vdm_FEMAPLibioIsDelimiter(const char* line);
int vdm_FEMAPLibioGotoLine(vdm_FEMAPLibio* p, int n);
/* Fields of block line `line` from field `first` (0-based) by "%d" / "%le"
 * (in the C locale; a 'D' or 'd' exponent reads as 'e'); fields the line
 * does not have read as 0. A field that is not a number as a whole (a cut
 * exponent such as "1.5D-", "12X") or an integer beyond the int range reads
 * as 0 and is noted (vdm_FEMAPLibioTakeBadField). */
int vdm_FEMAPLibioGetInt(vdm_FEMAPLibio* p, int line, int first, int* value);
int vdm_FEMAPLibioGetInts(vdm_FEMAPLibio* p, int line, int first, int n, int* values);
int vdm_FEMAPLibioGetDouble(vdm_FEMAPLibio* p, int line, int first, double* value);
int vdm_FEMAPLibioGetDoubles(vdm_FEMAPLibio* p, int line, int first, int n, double* values);
/* The whole line: 0 for plain text; for UTF-16 (or UTF-32, made UTF-16) text
 * the byte length + 2 with two zero bytes after it; -1 outside the block.
 * text holds at least 258 bytes. */
int vdm_FEMAPLibioGetText(vdm_FEMAPLibio* p, int line, char* text);
void vdm_FEMAPLibioRewind(vdm_FEMAPLibio* p);
void vdm_FEMAPLibioTell(vdm_FEMAPLibio* p, int64_t* pos);
void vdm_FEMAPLibioSeek(vdm_FEMAPLibio* p, int64_t pos);
/* 1 once a read found the end of the file (until the next Open, Rewind or
 * Seek), else 0: a block that ends there was never closed. */
int vdm_FEMAPLibioAtEnd(vdm_FEMAPLibio* p);
/* The block id the end of the file came inside (after its id line, before its closing
 * delimiter), else 0. A comment line between blocks is no block. */
int vdm_FEMAPLibioCutBlock(vdm_FEMAPLibio* p);
/* The id of the block after which the end of the file came inside the delimiter that opens
 * the next (a last line of blanks, or blanks and a minus sign, without a line end), else 0. */
int vdm_FEMAPLibioCutOpening(vdm_FEMAPLibio* p);
/* The first line between blocks that is no delimiter, no comment ('$') and not blank, which
 * finding the next block passed over: 1 with its line number, its text (40 characters at
 * most) and the block read before it, else 0. Such a line is what is left of a block whose
 * opening delimiter closed the block before, that block's own closing one missing. */
int vdm_FEMAPLibioStrayLine(vdm_FEMAPLibio* p, int* line, int* block, char text[41]);
/* The lines of the block read last up to its closing delimiter (or the end of the file). */
void vdm_FEMAPLibioSkipBlock(vdm_FEMAPLibio* p);
/* The first field a getter noted since the last take: 1 with it (its file line counted
 * from 1, its place on the line from 1, its text as written) and the id of the block read
 * then; else 0. Clears the note. */
int vdm_FEMAPLibioTakeBadField(vdm_FEMAPLibio* p, vdm_BadField* bad, int* block);
/* The first line since the last take that held a zero byte inside its text (a line read
 * for numbers, or any line that is not wide text): 1 with it as a field (its line, the
 * place on the line of the field the zero falls in, no text) and the block read then;
 * else 0. Clears the note. */
int vdm_FEMAPLibioTakeZeroByte(vdm_FEMAPLibio* p, vdm_BadField* bad, int* block);
void vdm_FEMAPLibioGetLineNumber(vdm_FEMAPLibio* p, int* n);
void vdm_FEMAPLibioSetLineNumber(vdm_FEMAPLibio* p, int n);
void vdm_FEMAPLibioSetBlockLine(vdm_FEMAPLibio* p, int n);
/* The id of the block a reader seeks into again (for the refusals of its fields). */
void vdm_FEMAPLibioSetBlock(vdm_FEMAPLibio* p, int id);

#ifdef __cplusplus
}
#endif
