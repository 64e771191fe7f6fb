#pragma once
/* vdm_ANSCard: reads an ANSYS input file line by line and splits each line
 * into typed fields. Three kinds of record: comma-separated commands (free
 * format, mode 1; a dollar sign separates commands on one line, handed out
 * one per Read), the format line that announces a block ("(3i8,6e20.13)",
 * mode 3) and the block's data lines cut into fixed-width columns (mode 2,
 * the layout given with SetFormat). A data line whose column does not
 * convert comes back as a free-format command, which is what ends a block.
 *
 * Read statuses: 1 free-format record, 2 fixed-format record, 3 format line,
 * 4 end of file, 5 error: no file open, a physical line over 640 characters,
 * a field of 256 characters or more, more than 128 fields, a format line
 * that does not begin with '(' or expands to more than 257 columns, an item
 * of 256 characters, a fixed layout of more than 50 columns or a column
 * wider than 256. The record that failed is passed over, so that the next
 * Read goes on with the next command or line.
 *
 * Field types: 0 empty, 1 integer, 3 text, 4 real; in fixed format the
 * column's type (1 or 4). Field queries at an index outside the record give
 * the empty answer (0, 0.0, ""). Texts hold up to 256 characters and a NUL:
 * the buffers handed to Text, RawText, ParamRef, Image (644) and FileName
 * (1024) must hold that much.
 *
 * Open gives err 0, 6 (cannot open, or a path of 1024 characters or more)
 * or 12 (the first 83 bytes are not text; the file stays open). */

#include <stdint.h>

#include "vdm/vdm_BadField.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vdm_ANSCard vdm_ANSCard;

#define VDM_ANSCARD_MAXFIELDS 128
#define VDM_ANSCARD_FIELDTEXT 257
#define VDM_ANSCARD_MAXFORMAT 257
#define VDM_ANSCARD_MAXFIXED 50
#define VDM_ANSCARD_LINEMAX 640
#define VDM_ANSCARD_IMAGE 644
#define VDM_ANSCARD_PATH 1024

/* Mode 1, no file, line number 0; NULL when memory runs out. */
vdm_ANSCard* vdm_ANSCardBegin(void);
/* Frees the record; an open file is not closed. */
void vdm_ANSCardEnd(vdm_ANSCard* card);
/* Returns the error code and clears it (the reader sets none itself). */
int vdm_ANSCardError(vdm_ANSCard* card);
void vdm_ANSCardOpen(vdm_ANSCard* card, const char* path, int* err);
void vdm_ANSCardClose(vdm_ANSCard* card);
/* To the start of the file; the line number becomes 0. */
void vdm_ANSCardRewind(vdm_ANSCard* card);
void vdm_ANSCardTell(vdm_ANSCard* card, int64_t* pos);
/* To an absolute position; the line number stays (SetLineNumber sets it). */
void vdm_ANSCardSeek(vdm_ANSCard* card, int64_t pos);
void vdm_ANSCardSetLineNumber(vdm_ANSCard* card, int number);
/* The command read last is handed out again by the next Read. Only for a
 * command of the physical line still held (a look-ahead that read no new
 * line); nothing happens before the first command of a line. */
void vdm_ANSCardUnread(vdm_ANSCard* card);
/* 1 free format, 2 fixed format, 3 format line. */
void vdm_ANSCardSetReadMode(vdm_ANSCard* card, int mode);
/* The fixed layout: count column types (1 integer, 4 real) and widths. */
void vdm_ANSCardSetFormat(vdm_ANSCard* card, int count, const int* types, const int* widths);
/* The columns of the format line read last (types and widths hold 257). */
void vdm_ANSCardGetFormat(vdm_ANSCard* card, int* count, int* types, int* widths);
void vdm_ANSCardRead(vdm_ANSCard* card, int* status);
void vdm_ANSCardNumFields(vdm_ANSCard* card, int* n);
void vdm_ANSCardFieldType(vdm_ANSCard* card, int i, int* type);
void vdm_ANSCardInteger(vdm_ANSCard* card, int i, int* value);
void vdm_ANSCardReal(vdm_ANSCard* card, int i, double* value);
/* Field i given as the number value (a scalar parameter's, for the name the field held):
   an integer where value is a whole number in the int range, else a real. */
void vdm_ANSCardSetNumber(vdm_ANSCard* card, int i, double value);
/* The first field that could not be the number it stands for since the last take: a text
 * that begins as a number asked for by Integer or Real, an integer beyond the int range
 * asked for by Integer (which gives 0 for it), or a column of a fixed-format line that
 * begins as a number and does not convert (the line is handed out as a fixed record).
 * 1 with it (its place: a command's fields after its name and a fixed line's columns
 * counted from 1); else 0. */
int vdm_ANSCardTakeBadField(vdm_ANSCard* card, vdm_BadField* bad);
/* Notes field i of the current command as one that holds a name where a number belongs
 * (kind 3), unless a field is noted already. */
void vdm_ANSCardNoteNameField(vdm_ANSCard* card, int i);
/* 1 while a field noted as no number waits to be taken. */
int vdm_ANSCardHasBadField(const vdm_ANSCard* card);
/* The reals of fields i, i + 1 and i + 2. */
void vdm_ANSCardReal3(vdm_ANSCard* card, int i, double* values);
/* Upper case; an integer field as "%d", a real field as "%21.14e". */
void vdm_ANSCardText(vdm_ANSCard* card, int i, char* text);
/* As read, in the case of the file. */
void vdm_ANSCardRawText(vdm_ANSCard* card, int i, char* text);
/* The columns of the fixed record read last, of ncol, that hold a value: those before its
 * first blank one (the last line of a block is short). */
int vdm_ANSCardGivenColumns(vdm_ANSCard* card, int ncol);
/* 1 when field i began with a quote (its text is then kept as it stands). */
void vdm_ANSCardQuoted(vdm_ANSCard* card, int i, int* quoted);
/* found 1 when field i is text that begins with '%' and holds a second one:
 * name receives what stands between them, and the field is cut at the
 * second sign. */
void vdm_ANSCardParamRef(vdm_ANSCard* card, int i, int* found, char* name);
/* The command read last (the current segment of its line, comments cut off
 * and tabs made blanks), or the line of a fixed record or format line. */
void vdm_ANSCardImage(vdm_ANSCard* card, char* text);
/* Selector 1: the number of physical lines read; others leave n alone. */
void vdm_ANSCardLineNumber(vdm_ANSCard* card, int selector, int* n);
/* The number of the last line refused for a zero byte inside it (0 for none). */
int vdm_ANSCardZeroLine(const vdm_ANSCard* card);
void vdm_ANSCardFileName(vdm_ANSCard* card, char* name);

/* The collapsed form of an element read from a file: routine is the ANSYS
 * element type number, keyopts its KEYOPT array (13 entries, entry k is
 * KEYOPT(k); NULL counts as zeros), shape the kit shape given to the element,
 * nodes its nn node numbers in ANSYS order. form receives the degenerate form
 * code (1 ... 12, see vis_ANSElemFormTopology) or 0. The first rule whose
 * shape, node count and element kind match decides: when its node test
 * fails the answer is 0 and no later rule is tried. */
void vdm_ANSCardDegenerate(int routine, const int* keyopts, int shape, int* form, int nn,
                           const int* nodes);

#ifdef __cplusplus
}
#endif
