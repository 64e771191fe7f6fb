#pragma once
/* vdm_NASFilio: the card reader of NASTRAN input decks. It reads the deck
 * line by line and card by card over a stack of open files (the main deck at
 * the bottom, INCLUDE files above it), turns each bulk-data line into a card
 * name and data fields (small field, large field, free field with its
 * replication forms, continuation lines, tabs and comments), splits
 * case-control lines into a command word and arguments, and converts field
 * texts to numbers in the C locale whatever locale the process runs in.
 *
 * The reader works one line ahead: after ReadCard the first line of the next
 * card is already in the line buffer, so a pass starts with ReadLine.
 *
 * Open answers 0, SYS_ERROR_FILE (6) when the file cannot be opened (or is
 * not a regular file) and SYS_ERROR_FORMAT (12) when its first 83 bytes do not
 * look like text (printable ASCII, tabs, line ends and the letters of UTF-8),
 * when it is already open on the stack (an INCLUDE cycle) or when the stack
 * holds VDM_NASFILIO_MAXDEPTH files already. Reading never fails: the end of
 * an included file pops it, the end of the main file sets the end flag. Comment
 * and blank lines inside a card are passed over; a line continues the card
 * before it when its name field is the marker the card's last line gave (both
 * without their blanks) or it is a continuation line (a name field that begins
 * with '+' or '*' or is blank). A fixed-format line is read to its column 80,
 * a free-field line to its end (254 characters at most). Field accessors answer an empty text, 0 or 0.0 for an index
 * at or beyond the number of fields. Every text handed out is bounded by the
 * sizes below. */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vdm_NASFilio vdm_NASFilio;

/* Buffer sizes (terminator included) of the texts handed out. */
#define VDM_NASFILIO_LINE 256   /* GetLine, CommandText, CommandParen */
#define VDM_NASFILIO_IMAGE 91   /* GetImage */
#define VDM_NASFILIO_NAME 25    /* GetName */
#define VDM_NASFILIO_COMMAND 32 /* GetCommand */
#define VDM_NASFILIO_FIELD 90   /* one data field */
/* The most files the stack holds at once (the main deck and its includes). */
#define VDM_NASFILIO_MAXDEPTH 32
/* The most copies a free-field repeat may still have to make when a card goes
 * on through it: a repeat asking for more ends the card, for its reader to
 * refuse the count (GetParami type 5). */
#define VDM_NASFILIO_MAXREPEAT 1000000

/* Where a line begins, or a read stands, in the file it comes from: the
 * file's device and inode, the byte offset and the lines read from the file
 * before it. */
typedef struct vdm_NASFilioPlace {
  unsigned long long dev, ino;
  long long offset;
  int lines;
} vdm_NASFilioPlace;

/* Kinds of the current line (LinePlace). USED: rebuilt by a repeat, an
 * INCLUDE statement, the end of the data, or a free-field line with a mark
 * ('=' or '*'), which may take a name or values from the lines before it.
 * CLEAN: a comment or a line whose card name and fields are its own text
 * alone. FRESH: a clean small-field or free-field line, which also leaves for
 * the lines after it nothing of the lines before it. */
#define VDM_NASFILIO_LINE_USED 0
#define VDM_NASFILIO_LINE_CLEAN 1
#define VDM_NASFILIO_LINE_FRESH 2

vdm_NASFilio* vdm_NASFilioBegin(void);
/* Frees the record; closes every file still open. */
void vdm_NASFilioEnd(vdm_NASFilio* p);
int vdm_NASFilioError(vdm_NASFilio* p);

void vdm_NASFilioOpen(vdm_NASFilio* p, const char* path, int* code);
void vdm_NASFilioClose(vdm_NASFilio* p);
/* Closes every included file and returns to the start of the main file. */
void vdm_NASFilioRewind(vdm_NASFilio* p);
void vdm_NASFilioGetDepth(vdm_NASFilio* p, int* depth);
/* The place and the kind of the current line. */
int vdm_NASFilioLinePlace(vdm_NASFilio* p, vdm_NASFilioPlace* place);
/* Where the read stood, in the file on top of the stack then, before the
 * current line was fetched (at the end of that file when the line came from a
 * file below it). */
void vdm_NASFilioReadPlace(vdm_NASFilio* p, vdm_NASFilioPlace* place);
/* 1 when every line of the card last read by ReadCard or SkipCard was clean. */
int vdm_NASFilioCardClean(vdm_NASFilio* p);
/* Goes on reading the file on top of the stack from a place that ReadPlace
 * gave for it in an earlier read of the same file, and reads that line
 * (ReadLine): the cards in between are passed over unread. 0, with nothing
 * changed, when the place is of another file or cannot be reached. */
int vdm_NASFilioSkipTo(vdm_NASFilio* p, const vdm_NASFilioPlace* place);

void vdm_NASFilioReadLine(vdm_NASFilio* p);
void vdm_NASFilioReadCard(vdm_NASFilio* p);
/* ReadCard for a card whose fields nobody reads: its lines are read and
 * joined as ReadCard does (the replication forms of following lines see them),
 * but the fields of its fixed-format lines are not kept. */
void vdm_NASFilioSkipCard(vdm_NASFilio* p);
void vdm_NASFilioReadCommand(vdm_NASFilio* p);
void vdm_NASFilioClearFields(vdm_NASFilio* p);

int vdm_NASFilioIsComment(vdm_NASFilio* p);
int vdm_NASFilioAtEnd(vdm_NASFilio* p);
/* 1 when the current line is an INCLUDE statement. */
int vdm_NASFilioIsInclude(vdm_NASFilio* p);
int vdm_NASFilioGetNumFields(vdm_NASFilio* p);
/* type 1: lines read from the current file; 2: line number of the current
 * card's first line; 3: number of fields; 4: 1 when the file name of the
 * current INCLUDE statement did not fit its field (it must not be opened cut);
 * 5: the copies a free-field repeat "=(n)" still has to make (0 when none).
 * Other types leave value untouched. */
void vdm_NASFilioGetParami(vdm_NASFilio* p, int type, int* value);
void vdm_NASFilioGetLine(vdm_NASFilio* p, char* text);
/* The current line's first characters, VDM_NASFILIO_LINESTART - 1 at most, into text of
 * VDM_NASFILIO_LINESTART bytes, terminated: what tells a statement from a card. */
#define VDM_NASFILIO_LINESTART 16
void vdm_NASFilioGetLineStart(vdm_NASFilio* p, char* text);
void vdm_NASFilioGetName(vdm_NASFilio* p, char* text);
void vdm_NASFilioGetImage(vdm_NASFilio* p, char* text);
void vdm_NASFilioGetCommand(vdm_NASFilio* p, char* text);

const char* vdm_NASFilioFieldText(vdm_NASFilio* p, int index);
/* The field's leading decimal integer (blanks before it skipped, the rest
 * ignored), saturated to the int range; 0 when there is none. */
int vdm_NASFilioFieldInt(vdm_NASFilio* p, int index);
void vdm_NASFilioFieldInt2(vdm_NASFilio* p, int index, int values[2]);
/* FieldInt of the count fields first, first + step, ... into values: an
 * element card's node fields in one call. */
void vdm_NASFilioFieldIntStep(vdm_NASFilio* p, int first, int step, int count, int* values);
/* FieldReal of count fields, each truncated toward zero and saturated to the
 * int range (not-a-number gives 0). */
void vdm_NASFilioFieldInts(vdm_NASFilio* p, int index, int count, int* values);
/* NASTRAN reals: blanks dropped, D exponents, an exponent letter implied
 * before a sign that is not first (1.5-3 is 1.5E-3); 0.0 when the field holds
 * no number. */
double vdm_NASFilioFieldReal(vdm_NASFilio* p, int index);
void vdm_NASFilioFieldReal3(vdm_NASFilio* p, int index, double values[3]);
float vdm_NASFilioFieldFloat(vdm_NASFilio* p, int index);
void vdm_NASFilioFieldVec(vdm_NASFilio* p, int index, float values[3]);
int vdm_NASFilioFieldBlank(vdm_NASFilio* p, int index);
int vdm_NASFilioFieldNoDigit(vdm_NASFilio* p, int index);
/* 1 when the field, after its blanks, begins with a character that no number begins
 * with (no digit, point or sign): a word a card may hold where it holds no number. */
int vdm_NASFilioFieldIsWord(vdm_NASFilio* p, int index);
int vdm_NASFilioFieldIsInt(vdm_NASFilio* p, int index);
/* The number of the line, in its file, that holds the field of the current card (a
 * continuation line's field is on that line, not on the card's first). */
int vdm_NASFilioFieldLine(vdm_NASFilio* p, int index);
/* The first field of the current card that was read as a number (FieldInt, FieldReal
 * and the forms made of them) and does not parse whole as one: its index + 1, its text
 * into text (VDM_NASFILIO_FIELD bytes) and the name its file was opened by into path
 * (1024 bytes); 0 and empty texts when there was none. A word, a lone sign or any other
 * text that is no number is noted; a blank field is not (it keeps its default), nor is an
 * integer field written as a real ("1."). The note is cleared by the next ReadCard. */
int vdm_NASFilioBadField(vdm_NASFilio* p, char* text, char* path);
/* The number of the first line read since the open that holds a NUL byte, in its file,
 * and the name that file was opened by into path (1024 bytes); 0 and an empty path when
 * no line read held one. (A NUL would end the line's text where the line goes on.) */
int vdm_NASFilioNulLine(vdm_NASFilio* p, char* path);
/* 1 when a line read since the open was the deck's ENDDATA. */
int vdm_NASFilioSawEndData(vdm_NASFilio* p);
/* The first line read since the main file's open with text beyond the columns the reader
 * takes of it (a fixed-format line beyond its column 80, any line beyond 254 characters):
 * its number in its file (0 for none), the last column taken into column and the name its
 * file was opened by into path (1024 bytes). */
int vdm_NASFilioLongLine(vdm_NASFilio* p, int* column, char* path);
/* The first free-field line read since the main file's open with entries after its tenth
 * entry, the continuation field, which no field of its card takes: its number in its file
 * (0 for none), its continuation field into cont
 * (VDM_NASFILIO_FIELD bytes), its text from the first entry after it on into entries
 * (VDM_NASFILIO_LINE bytes) and the name its file was opened by into path (1024 bytes). */
int vdm_NASFilioOverLine(vdm_NASFilio* p, char* cont, char* entries, char* path);
/* A continuation line that went on the card before it by its position, under a marker that
 * another card of the deck ends with and no line after that card continued: the deck is
 * out of order there (JoinStrays reads such lines into their cards); after JoinStrays, such
 * a line the read met before its card. The line's number in its file (0 when there is none
 * since the main file's open), its marker without blanks and first character into marker
 * (VDM_NASFILIO_FIELD bytes), the first line of the card it names into cardline and the
 * name of the line's file into path (1024 bytes). */
int vdm_NASFilioStrayContinuation(vdm_NASFilio* p, char* marker, int* cardline, char* path);
/* After a read that met continuation lines out of their card's place
 * (StrayContinuation): from the next read on (after Rewind) each card that ends with the
 * marker of such a line takes that line and the continuation lines after it where the card
 * ends, and the read in order passes over them. The number of such chains; 0, with nothing
 * changed, when there are none (or a plan was made already). */
int vdm_NASFilioJoinStrays(vdm_NASFilio* p);
/* Where the file the last Open refused with SYS_ERROR_FORMAT fails to be text: the byte (its
 * offset + 1; 0 when the refusal had another cause) and its line into line. */
long long vdm_NASFilioNotText(vdm_NASFilio* p, int* line);
/* The name the file of the current card was opened by (1024 bytes; empty before a card). */
void vdm_NASFilioCardPath(vdm_NASFilio* p, char* path);

/* Case-control values after the command word; each rewrites the line as it
 * reads (the first '=' becomes a blank). */
void vdm_NASFilioCommandInt(vdm_NASFilio* p, int* value);
void vdm_NASFilioCommandText(vdm_NASFilio* p, char* text);
void vdm_NASFilioCommandParen(vdm_NASFilio* p, char* text);

/* The NASTRAN real conversion of FieldReal on any text. */
double vdm_NASFilioRealText(const char* text);

#ifdef __cplusplus
}

/* The reader's current card field by field, as the card handlers read it. */
struct vdm_NASFilioFields {
  vdm_NASFilio* r;
  int I(int f) const { return vdm_NASFilioFieldInt(r, f); }
  double R(int f) const { return vdm_NASFilioFieldReal(r, f); }
  bool B(int f) const { return vdm_NASFilioFieldBlank(r, f) != 0; }
  const char* T(int f) const { return vdm_NASFilioFieldText(r, f); }
  int N() const { return vdm_NASFilioGetNumFields(r); }
};
#endif
