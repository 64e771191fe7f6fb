#pragma once
/* vdm_ABACardReader: the card reader of one Abaqus input deck. It owns the
 * deck's files (the main deck, the files named by *INCLUDE and the one data
 * file a data keyword may name with INPUT=), reads one physical line at a
 * time (at most 255 characters; longer lines come in pieces of 255, each a
 * line of its own), splits keyword cards into their keyword and NAME=VALUE
 * parameters and data cards into comma-separated items, types every value
 * (0 empty, 1 integer, 3 text, 4 real) and replaces references to defined
 * parameters (a name between angle brackets).
 *
 * Statuses of the reads: 1 keyword card read (keyword read) or keyword line
 * reached and put back (data read); 2 data card read; 3 malformed line or no
 * file open; 4 end of input; 5 kind-2 data card ending with a comma; 6 blank
 * line where a keyword card was expected.
 *
 * Read kinds of vdm_ABACardReaderReadData: 1 data card, 2 data card whose
 * trailing comma gives status 5, 3 text card (the whole line as item 0), 4
 * definition card of *PARAMETER (vdm_ABACardReaderReadDefinition).
 *
 * Nothing is reported through the kit error handler: the reader keeps an
 * error code (6 a file that cannot be opened, 12 an improper *INCLUDE card,
 * 1 a number item asked for that is none: a text that does not parse whole
 * as a number, or an integer beyond 32 bits asked for as one) that
 * vdm_ABACardReaderError hands out; the last of the third kind names the
 * keyword, the item, the file, the line and the item's place
 * (vdm_ABACardReaderMessage: "Not a number, NODE= 1X.0, line= 3, field= 2,
 * filename= deck.inp" or "Id out of range, NODE= 3000000001, ..."). Indexes start at 0; text buffers
 * hold 256 characters, file names 1024. All item storage is allocated by
 * Begin; reading cards allocates nothing, but for the list of where the
 * data of keyword cards end (vdm_ABACardReaderSkipData) in a deck of more
 * than 256 keyword cards.
 *
 * Include and INPUT= names have backslashes turned into slashes; a name
 * with a drive letter ("c:\x") is absolute and cannot be opened. Relative
 * include names are resolved against the main deck's folder; a relative
 * INPUT= name is opened as given and, when that fails, against the main
 * deck's folder. */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vdm_ABACardReader vdm_ABACardReader;

/* NULL when memory runs out. */
vdm_ABACardReader* vdm_ABACardReaderBegin(void);
/* Frees the reader; files still open are closed. */
void vdm_ABACardReaderEnd(vdm_ABACardReader* p);
/* The error code, reset to 0. */
int vdm_ABACardReaderError(vdm_ABACardReader* p);
/* The message of the last refusal of a number item, into text of
 * VDM_ABACARDREADER_MESSAGE bytes (empty when there was none). */
#define VDM_ABACARDREADER_MESSAGE 1664
void vdm_ABACardReaderMessage(vdm_ABACardReader* p, char* text);
/* Why the last keyword card was not one (status 3 of ReadKeyword and NextKeyword): its
 * line, file and what is wrong, into text of VDM_ABACARDREADER_MESSAGE bytes. */
void vdm_ABACardReaderKeywordCause(vdm_ABACardReader* p, char* text);
/* Mode 4: include mode (1 at creation; 0 passes over include files that
 * cannot be opened). Other modes are ignored. */
void vdm_ABACardReaderSetMode(vdm_ABACardReader* p, int mode, int value);

/* Opens the main deck: status 0, 6 (cannot be opened; error code 6) or 12
 * (empty or not text, a byte-order mark included). */
void vdm_ABACardReaderOpen(vdm_ABACardReader* p, const char* path, int* status);
/* Closes every file of every level and empties the include stack. */
void vdm_ABACardReaderClose(vdm_ABACardReader* p);
/* Back to the first line of the main deck (include levels and a data file
 * still open are closed). */
void vdm_ABACardReaderRewind(vdm_ABACardReader* p);

/* The next keyword card; *INCLUDE cards are carried out on the way. */
void vdm_ABACardReaderNextKeyword(vdm_ABACardReader* p, int* status);
/* One keyword card, *INCLUDE included. */
void vdm_ABACardReaderReadKeyword(vdm_ABACardReader* p, int* status);
/* Carries out the current *INCLUDE card. */
void vdm_ABACardReaderInclude(vdm_ABACardReader* p);
void vdm_ABACardReaderGetKeyword(vdm_ABACardReader* p, char* keyword);
void vdm_ABACardReaderNumParam(vdm_ABACardReader* p, int* n);
/* Beyond the last parameter: empty name, type 0. */
void vdm_ABACardReaderParam(vdm_ABACardReader* p, int i, char* name, int* type);
void vdm_ABACardReaderParamInt(vdm_ABACardReader* p, int i, int* value);
void vdm_ABACardReaderParamDouble(vdm_ABACardReader* p, int i, double* value);
void vdm_ABACardReaderParamString(vdm_ABACardReader* p, int i, char* text);

/* The next card of a kind; a data card replaces the parameters of the
 * keyword card in the shared slots. */
void vdm_ABACardReaderReadData(vdm_ABACardReader* p, int kind, int* status);
/* A definition card split into tokens, typed by their codes: 1 (, 2 ), 3
 * unary +, 4 unary -, 5 +, 6 -, 7 /, 8 *, 9 **, 10 integer constant, 11 real
 * constant (both with their text and value), 12 name, quoted string or the
 * '=' sign (its text). A backslash continues the card on the next line, '#'
 * starts a comment; a text token that names a defined parameter takes its
 * value (type 10, 11, or 12 with the parameter's text). Status 1 when a line
 * beginning with an asterisk was reached (put back, no tokens), 2 a card
 * (perhaps without tokens), 3 malformed or more than 128 tokens (no
 * tokens; the line is consumed), 4 end of input. */
void vdm_ABACardReaderReadDefinition(vdm_ABACardReader* p, int* status);
/* Passes over the data cards of the keyword card just read, as reading
 * them as text would, when an earlier walk over the deck read them to their
 * end: 1 passed over, 0 (nothing done) when the cards are to be read. Only
 * cards of the main deck whose data take in no other file are passed over;
 * the line numbers stay those of a read. */
int vdm_ABACardReaderSkipData(vdm_ABACardReader* p);
/* The next physical line, leading blanks and comment lines included, with
 * its line end removed; NULL at the end of input. */
const char* vdm_ABACardReaderNextLine(vdm_ABACardReader* p);
void vdm_ABACardReaderNumData(vdm_ABACardReader* p, int* n);
void vdm_ABACardReaderDataType(vdm_ABACardReader* p, int i, int* type);
void vdm_ABACardReaderDataInt(vdm_ABACardReader* p, int i, int* value);
void vdm_ABACardReaderDataDouble(vdm_ABACardReader* p, int i, double* value);
void vdm_ABACardReaderDataVector(vdm_ABACardReader* p, int i, double v[3]);
void vdm_ABACardReaderDataString(vdm_ABACardReader* p, int i, char* text);

/* Opens the data file of INPUT=: status 0, or 1 when one is open already or
 * the file cannot be opened. */
void vdm_ABACardReaderOpenInput(vdm_ABACardReader* p, const char* path, int* status);

/* The line last read from its first non-blank character, as parsing left it
 * (tabs as blanks, unquoted letters upper case). */
void vdm_ABACardReaderGetCard(vdm_ABACardReader* p, char* text);
/* Type 1: line number of the line last read in the file it came from. */
void vdm_ABACardReaderGetInteger(vdm_ABACardReader* p, int type, int* value);
void vdm_ABACardReaderGetFileName(vdm_ABACardReader* p, char* name);
/* Puts the last keyword card back for the next keyword read. */
void vdm_ABACardReaderBackspace(vdm_ABACardReader* p);
/* Defines a parameter: type 10 integer, 11 double, 12 string (up to 259
 * characters). Names compare with case. */
void vdm_ABACardReaderSetParameter(vdm_ABACardReader* p, const char* name, int type, int ivalue,
                                   double dvalue, const char* svalue);

#ifdef __cplusplus
}
#endif
