#pragma once
/* vdm_NASFil: the kit's library of NASTRAN input decks (library type 18).
 * The record begins with its dataset directory and the frame every kit file
 * library shares (vdm_LibFrame.h): the frame holds the error code, the open
 * state (18 while open), the flag word, mode 1, mode 2 (the caller keeps the
 * connectivity), the status of the next Open, the id-offset setting, the
 * monitor with its user data and abort request, the progress text and the
 * node and element counts. The record adds the deck's file and folder names,
 * the last INCLUDE text, mode 4 (an INCLUDE file that cannot be opened is an
 * error, default 1), the read status, the card reader, the captured SPCADD,
 * MPCADD and LOAD cards and the log of unrecognised lines.
 *
 * Built so far: the object, its settings and queries, Close, the monitor
 * step, the unrecognised-line log, INCLUDE statements, captured cards and
 * the single-point constraint helper. Open, the reading passes, the dataset
 * reads, Append, the writers and the operation-table binding come with the
 * deck-opening work.
 *
 * Refusals (code and message, under the vdm_NASFil... names):
 *   Construct      NULL record: 4 "Creation Failure" under "NASFil"
 *   SetMode        2 "mode= %d" (modes 1, 2 and 4 are stored)
 *   SetStatus      open: 8 "status= %d"
 *   SetFunction    2 "functype= %d"
 *   Close          8 "Library not open"
 *   GetNumEntities 2 "entitytype= %d" (1 nodes, 4 elements)
 *   GetInteger     2 "type= %d" (1 the read status, -1 the number of
 *                  unrecognised lines, -2 their line numbers, -3 their kinds)
 *   GetString      2 "type= %d" (2 the progress text)
 *   GetStringPtr   2 "type= %d" (-4 card images, -5 command words, -6 field
 *                  names, -7 field values)
 *   ssINCLUDE      12 "INCLUDE file name" (an unclosed quote, or a name or
 *                  joined path that does not fit its buffer: never cut), and
 *                  with mode 4 set the reader's 6 or 12 "INCLUDE filename= %s"
 *                  (a missing file, one that is not text, one already open
 *                  on the stack, or one nested beyond the reader's depth).
 * One thread at a time; nothing locks. */

#include "vdm/vdm_LibFrame.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vdm_NASFil vdm_NASFil;
typedef struct vdm_NASFilio vdm_NASFilio;
typedef struct vdm_NASFilCard vdm_NASFilCard;
typedef struct vis_IdTran vis_IdTran;
typedef struct vis_RCase vis_RCase;
typedef struct vsy_HashTable vsy_HashTable;
typedef struct vsy_List vsy_List;

/* Size of the file, folder and INCLUDE texts, terminator included. */
#define VDM_NASFIL_PATH 1024

struct vdm_NASFil {
  vdm_Library* library;
  vdm_LibFrame frame;
  char filename[VDM_NASFIL_PATH];
  char dirname[VDM_NASFIL_PATH];
  char incname[VDM_NASFIL_PATH];
  int dblcoords;
  int propthick;
  int includeerror;
  int readstatus;
  vdm_NASFilio* reader;
  int numspcadd, nummpcadd, numload;
  vsy_List* cards;
  int numunrec;
  vis_IdTran* unreckinds;
  vis_IdTran* unreclines;
  vsy_HashTable* unrecimages;
  vsy_HashTable* unreccommands;
  vsy_HashTable* unrecfields;
  vsy_HashTable* unrecvalues;
};

vdm_NASFil* vdm_NASFilBegin(void);
void vdm_NASFilEnd(vdm_NASFil* p);
void vdm_NASFilConstruct(vdm_NASFil* p);
void vdm_NASFilDestruct(vdm_NASFil* p);
int vdm_NASFilError(vdm_NASFil* p);
void vdm_NASFilSetMode(vdm_NASFil* p, int mode, int value);
void vdm_NASFilSetFlags(vdm_NASFil* p, int flags);
void vdm_NASFilSetStatus(vdm_NASFil* p, int status);
void vdm_NASFilSetIdOffset(vdm_NASFil* p, int mode, int off1, int off2, int off3);
void vdm_NASFilSetFunction(vdm_NASFil* p, int functype, vdm_LibFrameProgressFn fn, void* data);
void vdm_NASFilSetMonitor(vdm_NASFil* p, vdm_LibFrameProgressFn fn, void* data);
void vdm_NASFilAbort(vdm_NASFil* p);
void vdm_NASFilClose(vdm_NASFil* p);
void vdm_NASFilGetNumEntities(vdm_NASFil* p, int entitytype, int* count);
void vdm_NASFilGetLibrary(vdm_NASFil* p, vdm_Library** library);
void vdm_NASFilGetInteger(vdm_NASFil* p, int type, int* values);
void vdm_NASFilGetString(vdm_NASFil* p, int type, char* text);
/* Fills numunrec pointers (NULL where nothing is stored; the texts stay the
 * library's) and returns numunrec; 0 after a refusal. */
int vdm_NASFilGetStringPtr(vdm_NASFil* p, int type, char** texts);
void vdm_NASFilQueryInt(vdm_NASFil* p, const void* what, int which, int* value);
/* Prints the log on standard output; returns the number of lines. */
int vdm_NASFilPrintUnrecognized(vdm_NASFil* p);

/* The monitor, then a pending abort request is cleared and 1 returned. */
int vdm_NASFil_Monitor(vdm_NASFil* p);
/* The deck's name and its folder (the name cut after its last '/' or '\');
 * 0, or SYS_ERROR_FILE for a name that does not fit (nothing changes). */
int vdm_NASFil_SetFileName(vdm_NASFil* p, const char* path);
/* Logs the reader's current line under kind (-5: a case-control command,
 * with the card image and command word). An empty line logs nothing. */
void vdm_NASFil_Unrecognized(vdm_NASFil* p, int kind);

/* The INCLUDE statement of the reader's current card (section 2) or line
 * (sections 0 and 1): the file is pushed on the reader's stack. A relative
 * name is taken in the deck's folder, a '\' opens as '/', and when no file
 * has the exact name one whose name differs only in letter case is taken.
 * The outcome is the frame's error code. */
void vdm_NASFil_ssINCLUDE(vdm_NASFil* p, int section);

/* Captured cards: kind 1 SPCADD, 2 MPCADD, 3 LOAD; field types 1 integer,
 * 3 text or blank, 4 real (texts of at most 16 characters). */
void vdm_NASFil_CaptureCard(vdm_NASFil* p, int kind);
int vdm_NASFil_CardKind(const vdm_NASFilCard* card);
int vdm_NASFil_CardNumFields(const vdm_NASFilCard* card);
/* 0 for an index outside the card. */
int vdm_NASFil_CardFieldType(const vdm_NASFilCard* card, int index);
/* Text (17 bytes), integer and real of a field; empty, 0 and 0.0 outside. */
void vdm_NASFil_CardField(const vdm_NASFilCard* card, int index, char* text, int* ivalue,
                          double* dvalue);

/* Single-point constraints of grid gid (looked up in nodeids) for the dofs
 * of a component code (digits 1 to 6; 0 all six) in rcase: structural
 * physics (0 or 1) one per dof, heat transfer (2) tag 7 when dof 1 is on. */
void vdm_NASFil_SetSPC(vis_IdTran* nodeids, int physics, int gid, int code, int kind, double value,
                       vis_RCase* rcase);

#ifdef __cplusplus
}
#endif
