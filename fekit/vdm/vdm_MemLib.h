#pragma once
/* vdm_MemLib: a kit library (type 55) whose datasets, attributes and data
 * live in memory. Opened with status 2 it starts empty and is filled through
 * the write slots; opened with status 1 or 3 it loads a stream: the byte
 * image of a whole memory library that vdm_MemLibStream wrote. A dataset of
 * data type 0 holds a nested library; LibDataset moves between the levels.
 *
 * Stream (integers in the writer's byte order, no padding): int32 4269,
 * int32 100, the creation date and time and the modification date and time
 * (day, month, year; second, minute, hour: twelve int32), then the top
 * library's block: int32 number of datasets, per dataset int32 L and the
 * dataset's header record (L bytes), int32 number of attributes and per
 * attribute int32 length and its record, then for a data type other than 0
 * int64 D and D bytes of data, for type 0 the nested library's block.
 *
 * The stream's size is given to the Open that loads it with
 * vdm_MemLibSetStreamSize; without one (the append road hands a path) the
 * argument is read as text up to its NUL. Every count and length is checked
 * against the bytes left before anything is made, and a dataset stored
 * without data may not claim more values than the stream has bytes. A stream of the other
 * byte order is converted: counts, lengths, stamps, the header and
 * attribute records (names and text kept) and, on reading, the data. Data
 * loaded from a stream stay in the caller's buffer, which must outlive the
 * library (until Close).
 *
 * Failures store their code (vdm_MemLibError reads and clears it) and are
 * reported under the function's own name:
 *   SetMode     2 "mode= %d" (only mode 1 is known)
 *   SetStatus   8 "File already open"; 2 "status= %d" (1, 2 and 3 are known)
 *   Open        2 "type= %d"; 8 "Already open"; 8 "Data not from
 *               MemLibStreamSave" (magic in neither order); 12 "Stream ends
 *               early", 12 "Stream record= %d" (a record or length that does
 *               not fit), 12 "Stream nesting" (more than 64 levels): the
 *               library is closed again
 *   DefDataset, DefAttribute, SetAttVal, WriteDataset, StreamNum, Stream
 *               8 "File not open"; 8 "Dataset= %d does not exist"; 8
 *               "Attribute= %d does not exist"
 *   WriteDataset 8 "datatype= SYS_NODATATYPE" for a library dataset
 *   ReadDataset 1 "idst= %d"; 8 "datatype= SYS_NODATATYPE"
 *   Close, Append 8 "Library not open"; Append 8 "LibDataset not at top
 *               level", the list's code "filename= %s"
 *   LibDataset  1 "idst= %d"; 8 "Dataset is not library"; 2 "oper= %d"
 *   GetNumEntities 2 "entitytype= %d"; GetInteger, GetString 2 "type= %d"
 * Construct on NULL reports "Creation Failure" under "MemLib". */

#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_LibFrame.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vsy_List vsy_List;

typedef struct vdm_MemLib {
  vdm_Library* library; /* the top library while open */
  vdm_LibFrame frame;
  vdm_Library* current;
  vsy_List* stack; /* the levels above the current one */
  int depth;
  int created[6]; /* day, month, year, second, minute, hour */
  int modified[6];
  int swapped;        /* the loaded stream is of the other byte order */
  int64_t streamsize; /* for the next Open; -1 none given */
} vdm_MemLib;

/* NULL when memory runs out (Construct reported). */
vdm_MemLib* vdm_MemLibBegin(void);
void vdm_MemLibEnd(vdm_MemLib* p);
void vdm_MemLibConstruct(vdm_MemLib* p);
void vdm_MemLibDestruct(vdm_MemLib* p);
void vdm_MemLibDataFun(vdm_MemLib* p, vdm_DataFun* df);

void vdm_MemLibSetMode(vdm_MemLib* p, int mode, int value);
void vdm_MemLibSetFlags(vdm_MemLib* p, int flags);
/* stream: the image to load (status 1 or 3), unused with status 2. */
void vdm_MemLibOpen(vdm_MemLib* p, int idomain, const void* stream, int type);
void vdm_MemLibClose(vdm_MemLib* p);
void vdm_MemLibDefDataset(vdm_MemLib* p, const char* name, int64_t lrec, int nrow, int ncol,
                          int type, int* idst);
void vdm_MemLibGetNumEntities(vdm_MemLib* p, int enttype, int* count);
void vdm_MemLibGetLibrary(vdm_MemLib* p, vdm_Library** library);
void vdm_MemLibWriteDataset(vdm_MemLib* p, int idst, const void* data);
void vdm_MemLibReadDataset(vdm_MemLib* p, int idst, void* data);
void vdm_MemLibUpdate(vdm_MemLib* p);
void vdm_MemLibSetStatus(vdm_MemLib* p, int status);
void vdm_MemLibAppend(vdm_MemLib* p, const char* path, int type);
int vdm_MemLibError(vdm_MemLib* p);
void vdm_MemLibSetIdOffset(vdm_MemLib* p, int rule, int o1, int o2, int o3);
void vdm_MemLibSetConnect(vdm_MemLib* p, vis_Connect* mesh);
void vdm_MemLibGetConnect(vdm_MemLib* p, vis_Connect** mesh);
void vdm_MemLibLibDataset(vdm_MemLib* p, int oper, int idst);
void vdm_MemLibDefAttribute(vdm_MemLib* p, int idst, const char* name, int length, int type,
                            int* iatt);
void vdm_MemLibSetAttVal(vdm_MemLib* p, int idst, int iatt, const void* value);
void vdm_MemLibGetAttVal(vdm_MemLib* p, int idst, int iatt, void* value);
void vdm_MemLibGetNumDatasets(vdm_MemLib* p, int* count);
void vdm_MemLibGetNumAttributes(vdm_MemLib* p, int idst, int* count);
void vdm_MemLibInqDataset(vdm_MemLib* p, int idst, char* name, int64_t* lrec, int* nrow, int* ncol,
                          int* type);
void vdm_MemLibInqAttribute(vdm_MemLib* p, int idst, int iatt, char* name, int* length, int* type);
/* type 1 and -1: 0; -2, -3: creation date, time; -4, -5: modification date,
 * time (three ints each). */
void vdm_MemLibGetInteger(vdm_MemLib* p, int type, int* value);
/* text holds VDM_LIBFRAME_TEXT bytes. */
void vdm_MemLibGetString(vdm_MemLib* p, int type, char* text);
void vdm_MemLibQueryInt(vdm_MemLib* p, const void* what, int which, int* answer);
void vdm_MemLibBeginGroup(vdm_MemLib* p, const char* title);
void vdm_MemLibEndGroup(vdm_MemLib* p);

void vdm_MemLibSetFunction(vdm_MemLib* p, int functype, vdm_LibFrameProgressFn func, void* data);
void vdm_MemLibSetProgress(vdm_MemLib* p, vdm_LibFrameProgressFn func, void* data);
void vdm_MemLibInterrupt(vdm_MemLib* p);
/* 0 when closed, else the current library's number of datasets. */
int vdm_MemLibGetDatasetCount(vdm_MemLib* p);
/* The number of bytes of the stream the next Open loads. */
void vdm_MemLibSetStreamSize(vdm_MemLib* p, int64_t size);
/* A buffer of *size bytes always holds the stream of the top library:
 * StreamNum counts 8 bytes of a data length also for every library dataset,
 * which the stream does not hold. */
void vdm_MemLibStreamNum(vdm_MemLib* p, int64_t* size);
void vdm_MemLibStream(vdm_MemLib* p, void* buffer);

#ifdef __cplusplus
}
#endif
