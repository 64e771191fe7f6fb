/*
 * Serves PLOT3D grid and solution files through the common library interface and leaves error
 * state, modes, dataset inquiries and progress to the embedded vdm_LibFrame. vdm_PLOT3DLibDataFun
 * fills a callback table with functions defined here, so a caller can drive the reader without
 * knowing its type. Open starts the file and passes it to the grid or the solution reader by its
 * type; ReadDataset later picks the reader from the same value, kept in frame.open. Close releases
 * what the open built up, and Destruct closes a library that is still open.
 */
#include "vdm/vdm_PLOT3DLib.h"

#include <cstring>
#include <initializer_list>

#include "vdm/vdm_LibAppend.h"
#include "vdm/vdm_LibFrame_p.h"
#include "vdm/vdm_Library.h"
#include "vdm/vdm_PLOT3DLib_p.h"
#include "vdm/vdm_SetData.h"
#include "vis/vis_Connect.h"
#include "vis/vis_GProp.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_Mem.h"

// Replaces the four per-grid lists with zeroed ones of n entries. It is all or nothing: after a
// false return the four pointers are null, so no caller meets a partly allocated set.
bool vdm_PLOT3DLib_GridLists(vdm_PLOT3DLib* p, int n)
{
  vdm_PLOT3DLib_FreeGridLists(p);
  // At least one int is requested, so n = 0 still yields real blocks and a null pointer can only
  // mean that memory ran out.
  const size_t bytes = sizeof(int) * size_t(n > 0 ? n : 1);
  for (int** list : {&p->idim, &p->jdim, &p->kdim, &p->nvar}) {
    *list = static_cast<int*>(vsy_Malloc(bytes));
    if (*list) std::memset(*list, 0, bytes);
  }
  if (p->idim && p->jdim && p->kdim && p->nvar) return true;
  vdm_PLOT3DLib_FreeGridLists(p);
  return false;
}

// The pointers are nulled as they are freed, so GridLists, Close and Destruct can each call this
// without freeing a list twice.
void vdm_PLOT3DLib_FreeGridLists(vdm_PLOT3DLib* p)
{
  for (int** list : {&p->idim, &p->jdim, &p->kdim, &p->nvar}) {
    vsy_Free(*list);
    *list = nullptr;
  }
}

bool vdm_PLOT3DLib_Progress(vdm_PLOT3DLib* p)
{
  return vdm_LibFrameProgress(&p->frame) != 0;
}

extern "C" {

vdm_PLOT3DLib* vdm_PLOT3DLibBegin(void)
{
  auto* p = static_cast<vdm_PLOT3DLib*>(vsy_Malloc(sizeof(vdm_PLOT3DLib)));
  vdm_PLOT3DLibConstruct(p);
  // A frame without its connorder did not construct fully, so the object is given up here and the
  // caller only has to test for null.
  if (p && !p->frame.connorder) {
    vsy_Free(p);
    return nullptr;
  }
  return p;
}

void vdm_PLOT3DLibEnd(vdm_PLOT3DLib* p)
{
  if (!p) return;
  vdm_PLOT3DLibDestruct(p);
  vsy_Free(p);
}

// Accepts null, which Begin passes on when its allocation fails; the frame is still called then,
// with null for each address inside the object.
void vdm_PLOT3DLibConstruct(vdm_PLOT3DLib* p)
{
  if (p) {
    // Clearing comes first, because it would wipe the io state, the defaults and the frame set up
    // after it.
    std::memset(static_cast<void*>(p), 0, sizeof *p);
    vdm_PLOT3DLibioInit(&p->io);
    p->resulttype = 1;
    p->resultkind = 28;
    p->single = 1;
  }
  vdm_LibFrameConstruct(p ? &p->frame : nullptr, p, p ? &p->library : nullptr, 3, "PLOT3DLib");
}

// Releases what the object owns but not the object itself, which End frees. The close has to come
// before the frame is destructed, since it works through the frame.
void vdm_PLOT3DLibDestruct(vdm_PLOT3DLib* p)
{
  // A library ended while open releases its file, mesh and sets rather than lose them.
  if (p->frame.open) vdm_PLOT3DLibClose(p);
  vdm_PLOT3DLib_FreeGridLists(p);
  vis_GPropEnd(p->gprop);
  p->gprop = nullptr;
  vdm_LibFrameDestruct(&p->frame);
}

// The grid type and result type setters get no slot here, so they have to be called on the object
// itself. A null slot, as for defining or writing a dataset, marks an operation this reader does
// not provide.
void vdm_PLOT3DLibDataFun(vdm_PLOT3DLib* p, vdm_DataFun* df)
{
  vdm_DataFunSetObj(df, p);
  vdm_DataFunSetFnSetMode(df, vdm_LibSlot<vdm_PLOT3DLibSetMode>::call);
  vdm_DataFunSetFnSetFlags(df, vdm_LibSlot<vdm_PLOT3DLibSetFlags>::call);
  vdm_DataFunSetFnOpen(df, vdm_LibSlot<vdm_PLOT3DLibOpen>::call);
  vdm_DataFunSetFnClose(df, vdm_LibSlot<vdm_PLOT3DLibClose>::call);
  vdm_DataFunSetFnDefDataset(df, nullptr);
  vdm_DataFunSetFnGetNumEntities(df, vdm_LibSlot<vdm_PLOT3DLibGetNumEntities>::call);
  vdm_DataFunSetFnGetLibrary(df, vdm_LibSlot<vdm_PLOT3DLibGetLibrary>::call);
  vdm_DataFunSetFnWriteDataset(df, nullptr);
  vdm_DataFunSetFnReadDataset(df, vdm_LibSlot<vdm_PLOT3DLibReadDataset>::call);
  vdm_DataFunSetFnSetStatus(df, vdm_LibSlot<vdm_PLOT3DLibSetStatus>::call);
  vdm_DataFunSetFnAppend(df, vdm_LibSlot<vdm_PLOT3DLibAppend>::call);
  vdm_DataFunSetFnError(df, vdm_LibSlot<vdm_PLOT3DLibError>::call);
  vdm_DataFunSetFnSetIdOffset(df, vdm_LibSlot<vdm_PLOT3DLibSetIdOffset>::call);
  vdm_DataFunSetFnSetConnect(df, vdm_LibSlot<vdm_PLOT3DLibSetConnect>::call);
  vdm_DataFunSetFnGetConnect(df, vdm_LibSlot<vdm_PLOT3DLibGetConnect>::call);
  // A PLOT3D file holds one level: moving between levels does nothing.
  vdm_DataFunSetFnLibDataset(df, [](void*, int, int) {});
  vdm_DataFunSetFnDefAttribute(df, nullptr);
  vdm_DataFunSet(df, 22, nullptr);
  vdm_LibSlotSet<vdm_DataFunGetAttValFn, vdm_PLOT3DLibGetAttVal>(df, 23);
  vdm_LibSlotSet<vdm_DataFunGetNumDatasetsFn, vdm_PLOT3DLibGetNumDatasets>(df, 24);
  vdm_LibSlotSet<vdm_DataFunGetNumAttributesFn, vdm_PLOT3DLibGetNumAttributes>(df, 25);
  vdm_LibSlotSet<vdm_DataFunInqDatasetFn, vdm_PLOT3DLibInqDataset>(df, 26);
  vdm_DataFunSetFnGetInteger(df, vdm_LibSlot<vdm_PLOT3DLibGetInteger>::call);
  vdm_DataFunSetFnGetString(df, vdm_LibSlot<vdm_PLOT3DLibGetString>::call);
  vdm_DataFunSetFnQueryInt(df, vdm_LibSlot<vdm_PLOT3DLibQueryInt>::call);
}

// Both codes are checked before anything is stored, so a refused call keeps the earlier settings
// and dime stays within the two tables.
void vdm_PLOT3DLibSetGridType(vdm_PLOT3DLib* p, int gtype, int dime, int iblank)
{
  const char* fn = "vdm_PLOT3DLibSetGridType";
  if (gtype < 0 || gtype > 2)
    return vdm_LibFrameFailInt(&p->frame, fn, SYS_ERROR_ENUM, "gtype= %d", gtype);
  if (dime < 0 || dime > 5)
    return vdm_LibFrameFailInt(&p->frame, fn, SYS_ERROR_VALUE, "dime= %d", dime);
  // dime selects a dimension and a storage form together: 2 gives dimension 2 with storage 1,
  // while 3, 4 and 5 all give dimension 3 with storage 1, 2 and 3.
  static const int kDimension[6] = {0, 1, 2, 3, 3, 3};
  static const int kStorage[6] = {0, 1, 1, 1, 2, 3};
  p->gtype = gtype;
  p->iblank = iblank;
  p->dimension = kDimension[dime];
  p->storage = kStorage[dime];
}

void vdm_PLOT3DLibSetResultType(vdm_PLOT3DLib* p, int type, int kind)
{
  if (type != 1 && type != 2)
    return vdm_LibFrameFail(&p->frame, "vdm_PLOT3DLibSetResultType", SYS_ERROR_ENUM,
                            "Result file type");
  p->resulttype = type;
  p->resultkind = kind;
}

void vdm_PLOT3DLibSetMode(vdm_PLOT3DLib* p, int mode, int value)
{
  vdm_LibFrameSetMode(&p->frame, "vdm_PLOT3DLibSetMode", mode, value);
}

void vdm_PLOT3DLibSetFlags(vdm_PLOT3DLib* p, int flags)
{
  vdm_LibFrameSetFlags(&p->frame, unsigned(flags));
}

// Type 2 goes on to the grid reader and type 3 to the solution reader; with another type the file
// is opened and nothing more is read here.
void vdm_PLOT3DLibOpen(vdm_PLOT3DLib* p, int idomain, const char* path, int type)
{
  const char* fn = "vdm_PLOT3DLibOpen";
  vdm_LibFrame* f = &p->frame;
  if (idomain > 0)
    return vdm_LibFrameFail(f, fn, SYS_ERROR_OPERATION, "Multiple domains not supported");
  f->phase = 1;
  if (f->open) return vdm_LibFrameFail(f, fn, SYS_ERROR_OPERATION, "Library already open");
  vdm_LibraryDef(p->library, path, type);
  // Keeps the part after the last separator of either kind: "run/wing.xyz" gives "wing.xyz", and a
  // path ending in a separator gives an empty name.
  const char* base = path ? path : "";
  for (const char* c = base; *c; ++c)
    if (*c == '/' || *c == '\\') base = c + 1;
  std::strncpy(p->filename, base, sizeof p->filename - 1);
  // strncpy writes no terminator when the name fills the space it was given.
  p->filename[sizeof p->filename - 1] = '\0';
  int err = 0;
  vdm_PLOT3DLibioOpen(&p->io, path, &err);
  if (err) return vdm_LibFrameFailText(f, fn, SYS_ERROR_FILE, "filename= %s", path ? path : "");
  // Set before the readers run, so that if one of them fails the library still counts as open and
  // Destruct will close it.
  f->open = type;
  // What the previous file held goes with it.
  p->ngrid = 0;
  p->maxpoints = 0;
  p->maxvar = 0;
  p->single = 1;
  p->filedim = p->filestorage = p->fileiblank = 0;
  p->sets = vsy_HashTableBegin();
  if (type == 2) vdm_PLOT3DLib_OpenGrid(p);
  if (type == 3) vdm_PLOT3DLib_OpenSolution(p);
}

void vdm_PLOT3DLibClose(vdm_PLOT3DLib* p)
{
  if (!vdm_LibFrameIsOpen(&p->frame, "vdm_PLOT3DLibClose")) return;
  vdm_PLOT3DLibioClose(&p->io);
  vis_GPropEnd(p->gprop);
  // Nulled because Destruct hands gprop to vis_GPropEnd once more.
  p->gprop = nullptr;
  vis_IdTranHashTableEnd(p->sets);
  p->sets = nullptr;
  vdm_PLOT3DLib_FreeGridLists(p);
  p->ngrid = 0;
  vdm_LibFrameRelease(&p->frame);
  p->frame.open = 0;
}

// Like its neighbours, this passes its own name to the frame as plain text; the compiler does not
// check it, so a renamed function needs the text changed too.
void vdm_PLOT3DLibGetNumEntities(vdm_PLOT3DLib* p, int enttype, int* count)
{
  vdm_LibFrameGetNumEntities(&p->frame, "vdm_PLOT3DLibGetNumEntities", enttype, count);
}

void vdm_PLOT3DLibGetLibrary(vdm_PLOT3DLib* p, vdm_Library** library)
{
  vdm_LibFrameGetLibrary(&p->frame, library);
}

void vdm_PLOT3DLibReadDataset(vdm_PLOT3DLib* p, int idst, void* data)
{
  // The frame can turn the request down, and then neither reader touches data.
  if (!vdm_LibFrameReadDataset(&p->frame, "vdm_PLOT3DLibReadDataset", idst, data)) return;
  if (p->frame.open == 2) vdm_PLOT3DLib_ReadGridDataset(p, idst, data);
  if (p->frame.open == 3) vdm_PLOT3DLib_ReadSolutionDataset(p, idst, data);
}

void vdm_PLOT3DLibSetStatus(vdm_PLOT3DLib* p, int status)
{
  vdm_LibFrameSetStatus(&p->frame, "vdm_PLOT3DLibSetStatus", status, 1u << 1, SYS_ERROR_VALUE);
}

void vdm_PLOT3DLibAppend(vdm_PLOT3DLib* p, const char* path, int type)
{
  // The mesh passed on is the one the frame holds at the moment of the call.
  vdm_LibFrameAppend(&p->frame, "vdm_PLOT3DLibAppend", path, type, p->frame.connect, 1);
}

int vdm_PLOT3DLibError(vdm_PLOT3DLib* p)
{
  return vdm_LibFrameError(&p->frame);
}

void vdm_PLOT3DLibSetIdOffset(vdm_PLOT3DLib* p, int rule, int o1, int o2, int o3)
{
  vdm_LibFrameSetIdOffset(&p->frame, rule, o1, o2, o3);
}

void vdm_PLOT3DLibSetConnect(vdm_PLOT3DLib* p, vis_Connect* mesh)
{
  vdm_LibFrameSetConnect(&p->frame, "vdm_PLOT3DLibSetConnect", mesh, nullptr);
}

void vdm_PLOT3DLibGetConnect(vdm_PLOT3DLib* p, vis_Connect** mesh)
{
  vdm_LibFrameGetConnect(&p->frame, mesh);
}

void vdm_PLOT3DLibGetAttVal(vdm_PLOT3DLib* p, int idst, int iatt, void* value)
{
  vdm_LibFrameGetAttVal(&p->frame, idst, iatt, value);
}

void vdm_PLOT3DLibGetNumDatasets(vdm_PLOT3DLib* p, int* count)
{
  vdm_LibFrameGetNumDatasets(&p->frame, count);
}

void vdm_PLOT3DLibGetNumAttributes(vdm_PLOT3DLib* p, int idst, int* count)
{
  vdm_LibFrameGetNumAttributes(&p->frame, idst, count);
}

void vdm_PLOT3DLibInqDataset(vdm_PLOT3DLib* p, int idst, char* name, int64_t* lrec, int* nrow,
                             int* ncol, int* type)
{
  vdm_LibFrameInqDataset(&p->frame, idst, name, lrec, nrow, ncol, type);
}

void vdm_PLOT3DLibInqAttribute(vdm_PLOT3DLib* p, int idst, int iatt, char* name, int* length,
                               int* type)
{
  vdm_LibFrameInqAttribute(&p->frame, idst, iatt, name, length, type);
}

void vdm_PLOT3DLibGetInteger(vdm_PLOT3DLib* p, int type, int* value)
{
  vdm_LibFrameGetInteger(&p->frame, "vdm_PLOT3DLibGetInteger", type, value);
}

void vdm_PLOT3DLibGetString(vdm_PLOT3DLib* p, int type, char* text)
{
  vdm_LibFrameGetString(&p->frame, "vdm_PLOT3DLibGetString", type, text);
}

// Answers 0 to every query, whatever is asked, and reads neither the object nor the query.
void vdm_PLOT3DLibQueryInt(vdm_PLOT3DLib*, const void*, int, int* answer)
{
  *answer = 0;
}

// data comes without a size, so what it points to cannot be copied and must outlive the last call
// of func.
void vdm_PLOT3DLibSetFunction(vdm_PLOT3DLib* p, int functype, vdm_LibFrameProgressFn func,
                              void* data)
{
  vdm_LibFrameSetFunction(&p->frame, "vdm_PLOT3DLibSetFunction", functype, func, data);
}

void vdm_PLOT3DLibSetProgress(vdm_PLOT3DLib* p, vdm_LibFrameProgressFn func, void* data)
{
  vdm_LibFrameSetProgress(&p->frame, func, data);
}

void vdm_PLOT3DLibInterrupt(vdm_PLOT3DLib* p)
{
  vdm_LibFrameInterrupt(&p->frame);
}

}  // extern "C"
