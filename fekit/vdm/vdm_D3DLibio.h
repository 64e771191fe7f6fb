#pragma once
/* vdm_D3DLibio: the file reader of an LS-DYNA d3plot database. It hides three
 * things from the library: the words of the database are 4 or 8 bytes in
 * either byte order (for 8-byte words the integer sits in the first or the
 * last four bytes); the database is split into family members ("d3plot",
 * d3plot01, d3plot02 ...) that reads, skips and seeks walk through; and the
 * two ASCII side files "swforc" and "ncforc" lie in the database's folder.
 *
 * Whatever the file holds, callers receive 4-byte values: 32-bit integers
 * (word type 1) and single-precision reals (word type 2). Member names: the
 * base path for member 0, "%s%02d" for members 1 to 99 and "%s%03d" from 100,
 * as the solver writes them. Positions are 64-bit byte offsets in a member.
 *
 * Functions answer 0 on success and 1 on failure; nothing is reported
 * through vsy_ErrorReport, the library reports. vdm_D3DLibioEnd(NULL) does
 * nothing. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vdm_D3DLibio vdm_D3DLibio;

enum { VDM_D3DLIBIO_SWFORC = 0, VDM_D3DLIBIO_NCFORC = 1 };
/* Longest line of a side file, without its terminator. */
enum { VDM_D3DLIBIO_LINE = 132 };

vdm_D3DLibio* vdm_D3DLibioBegin(void);
/* Closes what is open and frees the record. */
void vdm_D3DLibioEnd(vdm_D3DLibio* p);

/* 1 when the file is a compressed database (its 52nd word, in the byte order
 * its 16th word tells, is 76893465); 0 otherwise, also when it cannot be
 * read. Opens and closes the file itself. */
int vdm_D3DLibioCompressed(const char* path);

/* Opens the base file (path, at most 1023 characters) and, where asked for,
 * the side files in its folder. Result bits: 1 the database file could not
 * be opened (nothing else is tried), 2 "swforc" searched for and not opened,
 * 4 "ncforc" searched for and not opened. */
int vdm_D3DLibioOpen(vdm_D3DLibio* p, const char* path, int swforc, int ncforc);
/* Closes the open member and both side files; the member index becomes -1. */
void vdm_D3DLibioClose(vdm_D3DLibio* p);

/* Decides the word format from the first words of the base file: 8-byte
 * words when the 15th 8-byte word is a real strictly between 900 and 1000 in
 * either byte order; the byte order and integer half from the dimension word
 * (16th, one of 4, 5, 7); the 18th word must be 6. On success the version is
 * the 15th word as a real and the base file is open at position 0. */
int vdm_D3DLibioCheckHeader(vdm_D3DLibio* p, float* version);
/* Why the last header check failed (a file cut inside the control words, the dimension
 * or code word it holds); empty after a check that passed. */
const char* vdm_D3DLibioHeaderFault(const vdm_D3DLibio* p);
/* size 1 for 4-byte words, 2 for 8-byte words; swap flag; integer half. */
void vdm_D3DLibioInq(vdm_D3DLibio* p, int* size, int* swap, int* half);

/* Reads count words of type 1 (integers) or 2 (reals) from the open member;
 * the words it does not hold come from the start of the members after it, so
 * that a state may begin in one member and end in the next. Fails without
 * reading when fewer than count words remain in the member and the members
 * that follow it without a gap, or no member is open. Reals of an 8-byte file
 * with magnitude not above 1e-37 become 0. */
int vdm_D3DLibioRead(vdm_D3DLibio* p, int64_t count, int type, void* values);
/* The words after the position in the open member and in the members that
 * follow it without a gap, counted (by their sizes, without opening them)
 * until want is reached. */
int64_t vdm_D3DLibioWordsAhead(vdm_D3DLibio* p, int64_t want);
/* Advances by count words, moving on by at most one member. */
int vdm_D3DLibioSkip(vdm_D3DLibio* p, int64_t count);
/* Closes the open member and opens the first of the next 201 indices (never
 * beyond 999) that exists, at position 0. Names the folder's listing does not
 * hold are not tried. */
int vdm_D3DLibioNextMember(vdm_D3DLibio* p);
/* 0 when the listing of the base file's folder, taken once after Open, holds
 * no file named the base path followed by suffix; 1 when it does or when the
 * folder cannot be listed (the caller then opens the name to know). */
int vdm_D3DLibioBesideMayExist(vdm_D3DLibio* p, const char* suffix);
/* The name of the last member that was not opened because it is no regular
 * file (a pipe or a device, whose open would wait or whose reads never end);
 * "" when none was since Open. The base file, the members and the side files
 * are all opened only as regular files. */
const char* vdm_D3DLibioRefused(vdm_D3DLibio* p);
/* Member index (-1 when none is open) and byte offset in it. */
void vdm_D3DLibioGetPos(vdm_D3DLibio* p, int* member, int64_t* offset);
/* Opens member index when another is open and positions it at offset. */
int vdm_D3DLibioSeek(vdm_D3DLibio* p, int member, int64_t offset);
/* Size in bytes of the open member (0 when none is open). */
int64_t vdm_D3DLibioMemberSize(vdm_D3DLibio* p);
/* 1 when the open member is written as the solver writes a member it ends to go on in
 * the next: a whole number of blocks of 512 words whose last non-zero word is the end
 * marker -999999.0, followed by at least one zero word of padding to the block's end.
 * 2 when it is such a member cut inside its padding: after the marker zero bytes, fewer
 * than a block's words, that do not reach a block's end. 0 otherwise (a member that ends
 * at its marker, or in anything else). The position stays where it was. */
int vdm_D3DLibioPaddedEnd(vdm_D3DLibio* p);
/* Reads `count` reals from word `first` of one member into `values`; 0 on success. */
typedef int (*vdm_D3DLibioReals)(void* data, int64_t first, int64_t count, float* values);
/* 1 when a member of `words` words, whose reals `reals` reads, holds states of
 * `stateWords` words each from its start as the solver writes a member: every state's
 * time word a time (a finite real that is no integer's bits) not below `after` nor below
 * the time before it, and after the last whole state the end marker -999999.0 with
 * nothing but zero words after it, fewer than a block of 512, or, for the family's
 * `last` member, its end; also 1 for a member of no words. 0 otherwise.
 * A member that ends inside a state hands the rest of it on to the next member only when
 * the next member does not read as such a member: then the first one is cut short. (A
 * member before the last that ends at a state's end without the marker is no evidence:
 * the states it would hand on have the same shape.) */
int vdm_D3DLibioWholeStates(int64_t words, int64_t stateWords, float after, int last,
                            vdm_D3DLibioReals reals, void* data);
/* vdm_D3DLibioWholeStates of member index `member` of the open family, the last when no
 * member follows it without a gap; 0 also when the member cannot be opened or holds no
 * whole number of words. The open member and the position stay as they were. */
int vdm_D3DLibioMemberOfWholeStates(vdm_D3DLibio* p, int member, int64_t stateWords, float after);
/* The part after its last separator of the name of member index `member` (the base file
 * for 0), whether or not it exists; nothing changes in what is open. */
void vdm_D3DLibioMemberShortName(vdm_D3DLibio* p, int member, char* name, int size);
/* The part of the last member name built after its last separator; valid
 * until the next member change. */
const char* vdm_D3DLibioShortName(vdm_D3DLibio* p);

/* Side files (VDM_D3DLIBIO_SWFORC or VDM_D3DLIBIO_NCFORC). ReadLine fills
 * line (VDM_D3DLIBIO_LINE + 1 characters) with the next line up to 132
 * characters, without its line end ("\n" or "\r\n"); a longer line continues
 * in the next read. At the end of the file eof is 1 and line is empty. Fails
 * when the side file is not open. */
int vdm_D3DLibioReadLine(vdm_D3DLibio* p, int which, char* line, int* eof);
int vdm_D3DLibioRewind(vdm_D3DLibio* p, int which);
int vdm_D3DLibioSideTell(vdm_D3DLibio* p, int which, int64_t* pos);
int vdm_D3DLibioSideSeek(vdm_D3DLibio* p, int which, int64_t pos);

#ifdef __cplusplus
}
#endif
