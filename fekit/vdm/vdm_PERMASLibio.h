#pragma once
/* vdm_PERMASLibio: the line and token reader of PERMAS text decks.
 *
 * Lines are read in pieces of at most 256 characters through vsy_GzFile
 * (".gz" names compressed, a plain name retried with ".gz"). On every line
 * the text from the first '!', carriage return or line feed on is ignored
 * and blank lines are skipped. A keyword line begins with '$'; the lines
 * between keyword lines are the data lines of the last keyword. Blanks
 * separate tokens; ',' ':' '=' end a token and are tokens of their own; a
 * pair of the same quote character (" ' `) keeps what it holds as written
 * and is dropped; outside quotes every character is upper-cased. A token
 * holds at most 256 characters (further ones are dropped). A line whose
 * first character other than blanks is '&' continues the line before it,
 * also across the end of an included file. On a keyword line "ENTER",
 * "END" or "EXIT" joins the next token ("ENTERCOMPONENT"); keyword tokens
 * and the names in front of a "=" are upper-cased even when quoted. A
 * keyword line holding only '$' or only the joining word answers the empty
 * keyword, so that the caller skips it with its data lines.
 *
 * Files: the first opening of a name counts the file's lines and notes the
 * continuation lines; opening the name again rewinds the file and pushes
 * it again. An include of a file that is still being read (directly or
 * through other files) and an include deeper than VDM_PERMASLIBIO_MAXDEPTH
 * are refused, so that a deck cannot make the reader loop.
 *
 * Statuses (nothing is reported here; the library reports):
 *   Open, Include  0 opened, 6 the file cannot be opened, 4 memory,
 *                  Include also 7 recursive include, 9 too deep.
 * The reader stops a line that would hold more than VDM_PERMASLIBIO_MAXTOKENS
 * tokens with its error word 12 (read by vdm_PERMASLibioError). */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vdm_PERMASLibio vdm_PERMASLibio;

#define VDM_PERMASLIBIO_TOKEN 257   /* a token with its terminator */
#define VDM_PERMASLIBIO_MAXDEPTH 32 /* included files below the main file */
#define VDM_PERMASLIBIO_MAXTOKENS 100000
#define VDM_PERMASLIBIO_INCLUDE_RECURSIVE 7
#define VDM_PERMASLIBIO_INCLUDE_DEPTH 9

/* NULL when memory runs out. End(NULL) does nothing; End closes every file. */
vdm_PERMASLibio* vdm_PERMASLibioBegin(void);
void vdm_PERMASLibioEnd(vdm_PERMASLibio* io);
/* The error word, cleared. */
int vdm_PERMASLibioError(vdm_PERMASLibio* io);

void vdm_PERMASLibioOpen(vdm_PERMASLibio* io, const char* path, int* status);
/* As Open, raising the include depth when the file opened. */
void vdm_PERMASLibioInclude(vdm_PERMASLibio* io, const char* path, int* status);
/* Closes and frees every file opened. */
void vdm_PERMASLibioClose(vdm_PERMASLibio* io);

/* The next keyword (up to 256 characters and its terminator) and its
 * parameter count; -1 at the end of the input. */
void vdm_PERMASLibioNextKeyword(vdm_PERMASLibio* io, char* keyword, int* nparams);
/* The token count of the next data line; 0 at the next keyword line (which
 * becomes pending for NextKeyword), -1 at the end of the input. */
void vdm_PERMASLibioNextData(vdm_PERMASLibio* io, int* ntokens);
/* The keyword a data-line read met and left pending, or NULL. */
const char* vdm_PERMASLibioPending(vdm_PERMASLibio* io);
/* Parameter token n of the last keyword line, or token n of the last data
 * line, counted from 1; an empty text outside the list. text holds
 * VDM_PERMASLIBIO_TOKEN bytes. */
void vdm_PERMASLibioToken(vdm_PERMASLibio* io, int n, char* text);
/* The same token without a copy: valid until the next read; "" outside. */
const char* vdm_PERMASLibioTokenPtr(vdm_PERMASLibio* io, int n);

/* The same token with the case of every character as written. */
const char* vdm_PERMASLibioRawTokenPtr(vdm_PERMASLibio* io, int n);

/* Where token n (counted as Token counts) was read: the file's name (valid until Close), its
 * line and the token's place on that line, counted from 1 with the keyword and every ','
 * ':' '=' token (on a continuation line from its first token after the '&'); for a token
 * the line does not hold, the last token's file and line and the place the token would
 * have. */
void vdm_PERMASLibioTokenWhere(vdm_PERMASLibio* io, int n, const char** path, int* line,
                               int* place);

/* Rewinds the current file: line number and saved position 0. */
void vdm_PERMASLibioRewind(vdm_PERMASLibio* io);
/* The current file's name (1024 bytes), its position after the last
 * keyword line and its current line number. */
void vdm_PERMASLibioWhere(vdm_PERMASLibio* io, char* path, int64_t* position, int* line);
/* Makes the opened file of that name current and pushes it; status 0, or
 * 6 when no file of that name was opened. */
void vdm_PERMASLibioPushFile(vdm_PERMASLibio* io, const char* path, int* status);
/* Sets the line number and the file position of the current file. */
void vdm_PERMASLibioSeek(vdm_PERMASLibio* io, int line, int64_t position);
/* Pops the stack; the new top becomes current. */
void vdm_PERMASLibioPopFile(vdm_PERMASLibio* io);

#ifdef __cplusplus
}
#endif
