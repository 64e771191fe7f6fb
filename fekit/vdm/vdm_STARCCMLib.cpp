/*
 * Presents a library that refuses to open, yet answers the kit's calls like a working one. Nearly
 * every function passes its call to the shared frame inside the object, adding its own name where
 * the frame needs one for error reports. DataFun puts the functions into the slots of a
 * vdm_DataFun, with the object itself as their first argument. State lives in the frame and three
 * flag fields, so calls that need an open library end in the frame's refusal.
 */
#include "vdm/vdm_STARCCMLib.h"

#include "vdm/vdm_LibFrame_p.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_Mem.h"

extern "C" {

vdm_STARCCMLib* vdm_STARCCMLibBegin(void)
{
  auto* p = static_cast<vdm_STARCCMLib*>(vsy_Malloc(sizeof(vdm_STARCCMLib)));
  // Construct also runs after a failed allocation, because it is what reports the failure. An
  // object left without connorder has no usable frame, so only its memory is freed and Destruct is
  // not run on it.
  vdm_STARCCMLibConstruct(p);
  if (p && !p->frame.connorder) {
    vsy_Free(p);
    return nullptr;
  }
  return p;
}

void vdm_STARCCMLibEnd(vdm_STARCCMLib* p)
{
  if (!p) return;
  vdm_STARCCMLibDestruct(p);
  vsy_Free(p);
}

void vdm_STARCCMLibConstruct(vdm_STARCCMLib* p)
{
  // No table of contents: the stub never lists a dataset of its own.
  if (p) p->library = nullptr;
  // A null p gets this far on purpose, so that the frame can report it. The early return then
  // keeps the lines below from writing through it.
  if (!vdm_LibFrameConstruct(p ? &p->frame : nullptr, p, nullptr, 0, "STARCCMLib")) return;
  p->frame.nests = 1;
  p->dbl = p->bit2 = p->bit10000 = 0;
}

// Unlike End, this does not test p, and it leaves the memory of the object to the caller.
void vdm_STARCCMLibDestruct(vdm_STARCCMLib* p)
{
  vdm_LibFrameDestruct(&p->frame);
}

void vdm_STARCCMLibDataFun(vdm_STARCCMLib* p, vdm_DataFun* df)
{
  // The slots get this object back on each call, so p has to outlive the use of df.
  vdm_DataFunSetObj(df, p);
  vdm_DataFunSetFnSetMode(df, vdm_LibSlot<vdm_STARCCMLibSetMode>::call);
  vdm_DataFunSetFnSetFlags(df, vdm_LibSlot<vdm_STARCCMLibSetFlags>::call);
  vdm_DataFunSetFnOpen(df, vdm_LibSlot<vdm_STARCCMLibOpen>::call);
  vdm_DataFunSetFnClose(df, vdm_LibSlot<vdm_STARCCMLibClose>::call);
  // A null slot marks an operation this library does not offer; here that is defining and writing
  // datasets and defining attributes.
  vdm_DataFunSetFnDefDataset(df, nullptr);
  vdm_DataFunSetFnGetNumEntities(df, vdm_LibSlot<vdm_STARCCMLibGetNumEntities>::call);
  vdm_DataFunSetFnGetLibrary(df, vdm_LibSlot<vdm_STARCCMLibGetLibrary>::call);
  vdm_DataFunSetFnWriteDataset(df, nullptr);
  vdm_DataFunSetFnReadDataset(df, vdm_LibSlot<vdm_STARCCMLibReadDataset>::call);
  vdm_DataFunSetFnSetStatus(df, vdm_LibSlot<vdm_STARCCMLibSetStatus>::call);
  vdm_DataFunSetFnAppend(df, vdm_LibSlot<vdm_STARCCMLibAppend>::call);
  vdm_DataFunSetFnError(df, vdm_LibSlot<vdm_STARCCMLibError>::call);
  vdm_DataFunSetFnSetIdOffset(df, vdm_LibSlot<vdm_STARCCMLibSetIdOffset>::call);
  vdm_DataFunSetFnSetConnect(df, vdm_LibSlot<vdm_STARCCMLibSetConnect>::call);
  vdm_DataFunSetFnGetConnect(df, vdm_LibSlot<vdm_STARCCMLibGetConnect>::call);
  vdm_DataFunSetFnLibDataset(df, vdm_LibSlot<vdm_STARCCMLibLibDataset>::call);
  vdm_DataFunSetFnDefAttribute(df, nullptr);
  // From here slots are addressed by number, so each function type must match the slot number
  // beside it.
  vdm_DataFunSet(df, 22, nullptr);
  vdm_LibSlotSet<vdm_DataFunGetAttValFn, vdm_STARCCMLibGetAttVal>(df, 23);
  vdm_LibSlotSet<vdm_DataFunGetNumDatasetsFn, vdm_STARCCMLibGetNumDatasets>(df, 24);
  vdm_LibSlotSet<vdm_DataFunGetNumAttributesFn, vdm_STARCCMLibGetNumAttributes>(df, 25);
  vdm_LibSlotSet<vdm_DataFunInqDatasetFn, vdm_STARCCMLibInqDataset>(df, 26);
  vdm_DataFunSetFnGetInteger(df, vdm_LibSlot<vdm_STARCCMLibGetInteger>::call);
  vdm_DataFunSetFnGetString(df, vdm_LibSlot<vdm_STARCCMLibGetString>::call);
  vdm_DataFunSetFnQueryInt(df, vdm_LibSlot<vdm_STARCCMLibQueryInt>::call);
}

void vdm_STARCCMLibSetMode(vdm_STARCCMLib* p, int mode, int value)
{
  vdm_LibFrameSetMode(&p->frame, "vdm_STARCCMLibSetMode", mode, value);
}

void vdm_STARCCMLibSetFlags(vdm_STARCCMLib* p, int flags)
{
  // Each call replaces all three fields: a bit missing from flags clears its field. Flags 0x12,
  // for example, sets dbl and bit2 and clears bit10000.
  const unsigned bits = unsigned(flags);
  vdm_LibFrameSetFlags(&p->frame, bits);
  p->dbl = (bits & 0x10u) != 0;
  p->bit2 = (bits & 0x2u) != 0;
  p->bit10000 = (bits & 0x10000u) != 0;
}

void vdm_STARCCMLibOpen(vdm_STARCCMLib* p, int, const char*, int)
{
  // The arguments are unnamed because no path or type can change the outcome.
  vdm_LibFrameFail(&p->frame, "vdm_STARCCMLibOpen", SYS_ERROR_FILE,
                   "QOZ_LIBAPI_STARCCM support not compiled");
}

void vdm_STARCCMLibClose(vdm_STARCCMLib* p)
{
  // The open test reports a closed library itself, so nothing is released in that case.
  if (vdm_LibFrameIsOpen(&p->frame, "vdm_STARCCMLibClose")) vdm_LibFrameRelease(&p->frame);
}

void vdm_STARCCMLibGetNumEntities(vdm_STARCCMLib* p, int enttype, int* count)
{
  vdm_LibFrameGetNumEntities(&p->frame, "vdm_STARCCMLibGetNumEntities", enttype, count);
}

void vdm_STARCCMLibGetLibrary(vdm_STARCCMLib* p, vdm_Library** library)
{
  vdm_LibFrameGetLibrary(&p->frame, library);
}

void vdm_STARCCMLibReadDataset(vdm_STARCCMLib* p, int idst, void* data)
{
  vdm_LibFrameReadDataset(&p->frame, "vdm_STARCCMLibReadDataset", idst, data);
}

void vdm_STARCCMLibSetStatus(vdm_STARCCMLib* p, int status)
{
  // The mask has one bit for each accepted status. 1u << 1 admits status 1 alone; status 0 would
  // need bit 0.
  vdm_LibFrameSetStatus(&p->frame, "vdm_STARCCMLibSetStatus", status, 1u << 1, SYS_ERROR_VALUE);
}

// The call below is made for its report on a closed library, so its answer is dropped.
void vdm_STARCCMLibAppend(vdm_STARCCMLib* p, const char*, int)
{
  // An open library (never the case here) would take the file as it is.
  vdm_LibFrameIsOpen(&p->frame, "vdm_STARCCMLibAppend");
}

int vdm_STARCCMLibError(vdm_STARCCMLib* p)
{
  return vdm_LibFrameError(&p->frame);
}

void vdm_STARCCMLibSetIdOffset(vdm_STARCCMLib* p, int rule, int o1, int o2, int o3)
{
  vdm_LibFrameSetIdOffset(&p->frame, rule, o1, o2, o3);
}

void vdm_STARCCMLibSetConnect(vdm_STARCCMLib* p, vis_Connect* mesh)
{
  vdm_LibFrameSetConnect(&p->frame, "vdm_STARCCMLibSetConnect", mesh, "Connect previous set");
}

void vdm_STARCCMLibGetConnect(vdm_STARCCMLib*, vis_Connect** mesh)
{
  // Only a level's own mesh is handed out, and the stub never builds one.
  *mesh = nullptr;
}

// The empty body keeps the slot callable, so a caller need not test it for null.
void vdm_STARCCMLibLibDataset(vdm_STARCCMLib*, int, int) {}

void vdm_STARCCMLibGetAttVal(vdm_STARCCMLib* p, int idst, int iatt, void* value)
{
  vdm_LibFrameGetAttVal(&p->frame, idst, iatt, value);
}

void vdm_STARCCMLibGetNumDatasets(vdm_STARCCMLib* p, int* count)
{
  vdm_LibFrameGetNumDatasets(&p->frame, count);
}

void vdm_STARCCMLibGetNumAttributes(vdm_STARCCMLib* p, int idst, int* count)
{
  vdm_LibFrameGetNumAttributes(&p->frame, idst, count);
}

void vdm_STARCCMLibInqDataset(vdm_STARCCMLib* p, int idst, char* name, int64_t* lrec, int* nrow,
                              int* ncol, int* type)
{
  vdm_LibFrameInqDataset(&p->frame, idst, name, lrec, nrow, ncol, type);
}

void vdm_STARCCMLibInqAttribute(vdm_STARCCMLib* p, int idst, int iatt, char* name, int* length,
                                int* type)
{
  vdm_LibFrameInqAttribute(&p->frame, idst, iatt, name, length, type);
}

void vdm_STARCCMLibGetInteger(vdm_STARCCMLib* p, int type, int* value)
{
  vdm_LibFrameGetInteger(&p->frame, "vdm_STARCCMLibGetInteger", type, value);
}

void vdm_STARCCMLibGetString(vdm_STARCCMLib* p, int type, char* text)
{
  vdm_LibFrameGetString(&p->frame, "vdm_STARCCMLibGetString", type, text);
}

// The question is not looked at; the answer is 0 whatever is asked.
void vdm_STARCCMLibQueryInt(vdm_STARCCMLib*, const void*, int, int* answer)
{
  *answer = 0;
}

void vdm_STARCCMLibSetFunction(vdm_STARCCMLib* p, int functype, vdm_LibFrameProgressFn func,
                               void* data)
{
  vdm_LibFrameSetFunction(&p->frame, "vdm_STARCCMLibSetFunction", functype, func, data);
}

void vdm_STARCCMLibSetProgress(vdm_STARCCMLib* p, vdm_LibFrameProgressFn func, void* data)
{
  vdm_LibFrameSetProgress(&p->frame, func, data);
}

void vdm_STARCCMLibInterrupt(vdm_STARCCMLib* p)
{
  vdm_LibFrameInterrupt(&p->frame);
}

}  // extern "C"
