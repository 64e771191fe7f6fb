#pragma once
/* vdm_LibFrame: the state and the behaviour every kit file library shares.
 * A library record begins with its dataset directory (a vdm_Library) and
 * embeds a frame right behind it:
 *
 *   struct vdm_XYZLib { vdm_Library* library; vdm_LibFrame frame; ... };
 *
 * The library's slot functions call the frame's functions with their own
 * reporting name; every refusal stores its code in the frame first and is
 * then reported under that name (vsy_ErrorReport). The frame holds the
 * error code, the open state (the library type code while open, else 0),
 * the flag word, the mode 1 value (undefined data read as all-one bytes)
 * and mode 2 value (the caller owns the mesh GetConnect handed out), the
 * access status of the next Open, the id-offset setting with the first ids
 * met, the progress function with its user data and interrupt request, the
 * progress phase and text, the node and element counts, the mesh (owned or
 * lent by SetConnect), the node-order converter, the appended-file list
 * with its offset, and the levels of a library that nests libraries.
 *
 * Common messages (formats take the offending value):
 *   Construct     NULL record: 4 "Creation Failure" under the object name
 *   SetMode       2 "mode= %d"          SetStatus   8 / 1 "status= %d"
 *   SetFunction   2 "functype= %d"      SetConnect  8 "Connect previously set"
 *   Open          8 "Multiple domains not supported", 8 "Library already
 *                 open", 2 "type= %d"
 *   Close, Append 8 "Library not open"; Append 'the list's code' "filename= %s"
 *   GetNumEntities 2 "entitytype= %d"   GetInteger, GetString 2 "type= %d"
 *   ReadDataset, ReadDatasetCols, LibDataset 1 "idst= %d"
 *   LibDataset    8 "Dataset is not library", 2 "oper= %d"
 *
 * Levels: a library dataset holds a nested library when its library
 * pointer (vdm_DatasetSetLibPtr) is the nested library's frame. The frame
 * of the level that is current answers GetLibrary, GetConnect, the counts,
 * the progress queries and ReadDataset; the top frame keeps its own
 * settings and passes SetMode, SetFunction and SetProgress on to every
 * nested library. One thread: nothing here locks. */

#include "vdm/vdm_BadField.h"
#include "vdm/vdm_Library.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vis_Connect vis_Connect;
typedef struct vdm_ConnOrder vdm_ConnOrder;
typedef struct vdm_LibAppend vdm_LibAppend;
typedef struct vdm_DataFun vdm_DataFun;

/* The progress function: the library record and the user data. */
typedef void (*vdm_LibFrameProgressFn)(void* lib, void* data);

/* The progress text is held to this many bytes with its terminator; a
 * GetString buffer of this size always holds it. */
#define VDM_LIBFRAME_TEXT 80

typedef struct vdm_LibFrame vdm_LibFrame;
struct vdm_LibFrame {
  void* self;            /* the library record */
  vdm_Library** library; /* the record's dataset directory */
  int ierr;
  int open;
  unsigned int flags;
  int mode1;
  int mode2;
  int status;
  int idrule;
  int idoffset[3];
  int idfirst[3];
  vdm_LibFrameProgressFn progress;
  void* progressdata;
  int interrupt;
  int phase;
  char text[VDM_LIBFRAME_TEXT];
  int numnode;
  int numelem;
  vis_Connect* connect;
  int connectlent; /* the mesh came from SetConnect: never freed */
  vdm_ConnOrder* connorder;
  vdm_LibAppend* append;
  int appendoffset;
  vdm_LibFrame* current; /* the level in use (this frame at the top) */
  vdm_LibFrame* parent;  /* NULL at the top */
  int nests;             /* the library keeps nested libraries */
  /* A text that ends in a number is formatted when it is read: text, then textlabel
   * (a literal) and textvalue as "%e"; no label when the text is whole. */
  const char* textlabel;
  double textvalue;
};

/* Construct: lib NULL reports 4 "Creation Failure" under objname and
 * returns 0. Otherwise the initial state, a new directory in *library (none
 * with library NULL: the queries then answer 0 or nothing) and a
 * node-order converter (set to libtype when libtype > 0); 1 when made, 0
 * after reporting "Creation Failure" when memory ran out (what was made is
 * ended again). */
int vdm_LibFrameConstruct(vdm_LibFrame* f, void* lib, vdm_Library** library, int libtype,
                          const char* objname);
/* Ends what Construct and an Open made (the caller releases its own Open
 * state first): the appended files, the owned mesh, the directory and the
 * converter. */
void vdm_LibFrameDestruct(vdm_LibFrame* f);
/* What every Close releases: the appended-file list, the owned mesh (kept
 * with mode 2 set, never a lent one), the lent mesh is forgotten; closed. */
void vdm_LibFrameRelease(vdm_LibFrame* f);

/* Stores code and reports it under fn. */
void vdm_LibFrameFail(vdm_LibFrame* f, const char* fn, int code, const char* message);
/* As Fail with a message formatted from one int or one text. */
void vdm_LibFrameFailInt(vdm_LibFrame* f, const char* fn, int code, const char* format, int value);
void vdm_LibFrameFailText(vdm_LibFrame* f, const char* fn, int code, const char* format,
                          const char* text);
/* A field of a text file that the reader cannot take as the value it stands for, in the
 * one form of every text reader: "<cause>, <where>= <text>, line= <line>, field= <field>,
 * filename= <path>", as "Not a number, NODE= 1X.0, line= 5, field= 2, filename= a.inp" or
 * "Id out of range, DATASET 2411= 3000000001, line= 5, field= 1, filename= a.unv". cause
 * is "Not a number" or "Id out of range"; where the card, keyword, dataset or block; text
 * the field's text (its padding blanks dropped, at most 100 characters); field its place on
 * its card or line, counted from 1. The file name comes last: the program drops the part
 * that names the file it refuses. FieldMessage writes it into msg of size bytes
 * (VDM_LIBFRAME_FIELDMESSAGE hold every path of 1023 characters); FailField fails with
 * it and code. */
#define VDM_LIBFRAME_FIELDMESSAGE 1400
void vdm_LibFrameFieldMessage(char* msg, int size, const char* cause, const char* where,
                              const char* text, int64_t line, int field, const char* path);
void vdm_LibFrameFailField(vdm_LibFrame* f, const char* fn, int code, const char* cause,
                           const char* where, const char* text, int64_t line, int field,
                           const char* path);
/* FailField with the field a line reader noted: its cause, text, line and place; code 12
 * for a field that is not a number, idcode for an integer beyond the int range. */
void vdm_LibFrameFailBadField(vdm_LibFrame* f, const char* fn, int idcode, const char* where,
                              const vdm_BadField* bad, const char* path);
/* A writing slot whose writer this build cannot make: fails with the writer-creation
 * code (4) and an empty message, so the caller never takes a file left unwritten for
 * a written one. */
void vdm_LibFrameNoWriter(vdm_LibFrame* f, const char* fn);
/* The "Library not open" refusal: 1 when open, else 0 after reporting. */
int vdm_LibFrameIsOpen(vdm_LibFrame* f, const char* fn);

/* Settings. SetStatus stores a status of the accepted set (bit s of accept
 * for status s, 0 <= s < 32; statuses outside that never) while closed;
 * another stores refusecode "status= %d"; open: 8 "status= %d". */
void vdm_LibFrameSetMode(vdm_LibFrame* f, const char* fn, int mode, int value);
void vdm_LibFrameSetFlags(vdm_LibFrame* f, unsigned int flags);
void vdm_LibFrameSetStatus(vdm_LibFrame* f, const char* fn, int status, unsigned int accept,
                           int refusecode);
void vdm_LibFrameSetFunction(vdm_LibFrame* f, const char* fn, int functype,
                             vdm_LibFrameProgressFn func, void* data);
void vdm_LibFrameSetProgress(vdm_LibFrame* f, vdm_LibFrameProgressFn func, void* data);
/* Sets the interrupt request and makes the top level current. */
void vdm_LibFrameInterrupt(vdm_LibFrame* f);
void vdm_LibFrameSetIdOffset(vdm_LibFrame* f, int rule, int o1, int o2, int o3);
/* The id-offset setting on the ids behind the name's colons, when any of
 * its four values is nonzero; the dataset is then renamed "%s:%d:%d:%d",
 * "%s:%d:%d", "%s:%d" or "%s", dropping trailing zero ids. */
void vdm_LibFrameApplyIdOffset(vdm_LibFrame* f, vdm_Dataset* dataset);
/* Closed: the mesh is lent for the next Open. Open: 8 with openmessage
 * (NULL: "Connect previously set"). */
void vdm_LibFrameSetConnect(vdm_LibFrame* f, const char* fn, vis_Connect* mesh,
                            const char* openmessage);
/* The current level's mesh, NULL when none. */
void vdm_LibFrameGetConnect(vdm_LibFrame* f, vis_Connect** mesh);
/* The mesh the library built: it owns it (ended by Close unless mode 2 is
 * set then); a lent mesh is replaced. */
void vdm_LibFrameSetMesh(vdm_LibFrame* f, vis_Connect* mesh);

/* Queries of the current level. */
void vdm_LibFrameGetNumEntities(vdm_LibFrame* f, const char* fn, int enttype, int* count);
void vdm_LibFrameGetInteger(vdm_LibFrame* f, const char* fn, int type, int* value);
/* text holds VDM_LIBFRAME_TEXT bytes. */
void vdm_LibFrameGetString(vdm_LibFrame* f, const char* fn, int type, char* text);
/* The progress text, cut to VDM_LIBFRAME_TEXT - 1 bytes at a character
 * boundary (UTF-8); NULL empties it. */
void vdm_LibFrameSetText(vdm_LibFrame* f, const char* text);
/* The progress text "%s%s%e" of text, label (a literal the frame may keep) and value, as
 * SetText holds it; formatted only when it is read (a walk over many states reports one
 * each, read by few). */
void vdm_LibFrameSetTextReal(vdm_LibFrame* f, const char* text, const char* label, double value);
/* Own code, else the first nonzero code of the nested libraries; all
 * cleared. */
int vdm_LibFrameError(vdm_LibFrame* f);
void vdm_LibFrameGetLibrary(vdm_LibFrame* f, vdm_Library** library);
/* The forwarding slots on the current level's directory. */
void vdm_LibFrameGetAttVal(vdm_LibFrame* f, int idst, int iatt, void* value);
void vdm_LibFrameGetNumDatasets(vdm_LibFrame* f, int* count);
void vdm_LibFrameGetNumAttributes(vdm_LibFrame* f, int idst, int* count);
void vdm_LibFrameInqDataset(vdm_LibFrame* f, int idst, char* name, int64_t* lrec, int* nrow,
                            int* ncol, int* type);
void vdm_LibFrameInqAttribute(vdm_LibFrame* f, int idst, int iatt, char* name, int* length,
                              int* type);

/* Open steps 1 and 2: idomain 1 or more refused (8, nothing changes), else
 * phase 1 with an empty text; 1 to go on. A negative idomain (the append
 * road) is accepted like 0. */
int vdm_LibFrameOpenDomain(vdm_LibFrame* f, const char* fn, int idomain);
/* Open steps 1 to 5: as OpenDomain, then 8 "Library already open" (the
 * table of contents stays), the directory defined afresh from path and
 * type, and a type not among the ntypes given refused (2, closed). 1 when
 * the library goes on to read: it then sets the open state. */
int vdm_LibFrameOpenBegin(vdm_LibFrame* f, const char* fn, int idomain, const char* path, int type,
                          const int* types, int ntypes);
/* A progress point: the progress function, then a pending interrupt is
 * cleared and 1 returned (the caller stops without an error code). */
int vdm_LibFrameProgress(vdm_LibFrame* f);

/* ReadDataset steps 1 and 2 on the current level: 1 when the library reads
 * dataset idst itself, 0 when it was refused or served by an appended
 * file (the list's code reported "idst= %d"). */
int vdm_LibFrameReadDataset(vdm_LibFrame* f, const char* fn, int idst, void* data);
/* Step 3's clearing: zeros, or all-one bytes with mode 1 set, over the
 * dataset's record length and data type. */
void vdm_LibFrameClearData(vdm_LibFrame* f, int idst, void* data);
/* ReadDatasetCols: out of range 1 "idst= %d" with positions untouched;
 * else positions[0] = -2 when setpositions, an appended dataset forwarded.
 * 1 when the dataset is the library's own. */
int vdm_LibFrameReadDatasetCols(vdm_LibFrame* f, const char* fn, int idst, int nids, const int* ids,
                                void* data, int64_t* positions, int setpositions);
/* Append steps 1 to 4 with mesh as the appended files' mesh; settings 0
 * hands the list neither the flag word nor the id-offset setting. */
void vdm_LibFrameAppend(vdm_LibFrame* f, const char* fn, const char* path, int type,
                        vis_Connect* mesh, int settings);
/* oper 1 enters the library dataset idst, 2 goes up, 3 to the top. */
void vdm_LibFrameLibDataset(vdm_LibFrame* f, const char* fn, int oper, int idst);
/* Calls fn on the frame of every nested library of f's own directory. */
void vdm_LibFrameForNested(vdm_LibFrame* f, void (*fn)(vdm_LibFrame* nested, void* data),
                           void* data);

/* The slot kinds of the binding table. */
#define VDM_SLOT_NONE 0   /* stays NULL */
#define VDM_SLOT_OWN 1    /* the library's own function */
#define VDM_SLOT_EMPTY 2  /* a function that does nothing */
#define VDM_SLOT_ZERO 3   /* a function that answers 0 or NULL */
#define VDM_SLOT_APPEND 4 /* serves the datasets of appended files only */

/* What the library of type libtype (27, 37, 7, 15, 1, 55, 49, 23, 29, 3, 4)
 * puts into slot 1..33; -1 for another type or slot. */
int vdm_LibFrameSlotKind(int libtype, int slot);

#ifdef __cplusplus
}
#endif
