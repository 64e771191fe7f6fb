/*
 * Presents a PERMAS file through the kit's library interface: Open reads the deck into model
 * tables and declares datasets, ReadDataset later fills a caller's buffer from the results or
 * those tables, and Close frees them. Checks, messages and mesh handling that are common to
 * libraries go to the embedded frame, while the vdm_PERMASLib_ functions do the passes over the
 * file. A library with a parent borrows the parent's mesh and counts and reads only results. The
 * precision flag and the parent have to be set before Open, because the model is built or borrowed
 * there.
 */
#include "vdm/vdm_PERMASLib.h"

#include <cstdio>
#include <cstring>

#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_LibAppend.h"
#include "vdm/vdm_LibFrame_p.h"
#include "vdm/vdm_Library.h"
#include "vdm/vdm_MeshDataset.h"
#include "vdm/vdm_ModelRead.h"
#include "vdm/vdm_ModelTables.h"
#include "vdm/vdm_PERMASLib_p.h"
#include "vdm/vdm_PropData.h"
#include "vdm/vdm_SetData.h"
#include "vis/vis_Connect.h"
#include "vis/vis_CoordSys.h"
#include "vis/vis_ElemDat.h"
#include "vis/vis_EProp.h"
#include "vis/vis_GProp.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_IdTran.h"
#include "vsy/vsy_Dictionary.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_Path.h"

namespace {

const char* const kPlOpenFn = "vdm_PERMASLibOpen";
constexpr int kPlType = 49;

// Stores the address of the row itself under its name, so the rows must outlive the dictionary.
// Insert failures are looked at once, after the loop; an incomplete dictionary is ended and null
// returned.
template <typename Row>
vsy_Dictionary* PlTypeDictionary(const Row* rows, int count)
{
  vsy_Dictionary* d = vsy_DictionaryBegin();
  if (!d) return nullptr;
  for (int i = 0; i < count; ++i) vsy_DictionaryInsert(d, rows[i].name, const_cast<Row*>(&rows[i]));
  if (vsy_DictionaryError(d)) {
    vsy_DictionaryEnd(d);
    return nullptr;
  }
  return d;
}

// The struct is zeroed after its two tables end, so a second call, as Destruct makes after Close,
// finds null tables and a count of 0.
void PlEndSets(vdm_PERMASSets* sets)
{
  vis_IdTranHashTableEnd(sets->bynumber);
  vsy_DictionaryEnd(sets->byname);
  *sets = vdm_PERMASSets{};
}

// On false one table may exist and the other be null; PlEndSets, reached through PlRelease, deals
// with both.
bool PlMakeSets(vdm_PERMASSets* sets)
{
  sets->bynumber = vsy_HashTableBegin();
  sets->byname = vsy_DictionaryBegin();
  sets->count = 0;
  return sets->bynumber && sets->byname;
}

// End is a template argument so that the lambda captures nothing and can be passed as a plain
// callback. The objects end before the table that lists them, and the caller's own pointer is
// nulled through the reference.
template <typename T, void (*End)(T*)>
void PlEndTable(vsy_HashTable*& table)
{
  if (!table) return;
  vsy_HashTableForEach(table, [](void* obj) { End(static_cast<T*>(obj)); });
  vsy_HashTableEnd(table);
  table = nullptr;
}

// The model objects a library that owns its model frees at Close; a library sharing its
// parent's model holds none of them.
void PlEndModel(vdm_PERMASLib* p)
{
  // Pointers are nulled once their objects are ended, because this runs in PlRelease and again in
  // vdm_PERMASLibDestruct.
  vis_GPropEnd(p->gprop);
  p->gprop = nullptr;
  vis_GridFunEnd(p->gridfun);
  p->gridfun = nullptr;
  PlEndSets(&p->elemsets);
  PlEndSets(&p->nodesets);
  vis_IdTranEnd(p->nodeids);
  vis_IdTranEnd(p->elemids);
  p->nodeids = p->elemids = nullptr;
  PlEndTable<vis_CoordSys, vis_CoordSysEnd>(p->csys);
  PlEndTable<vis_EProp, vis_EPropEnd>(p->eprop);
  PlEndTable<vis_ElemDat, vis_ElemDatEnd>(p->elemdats);
  vsy_DictionaryEnd(p->typespresent);
  p->typespresent = nullptr;
  vdm_PERMASLib_EndExtra(p);
}

// Builds the empty model that the passes over the file fill. On failure it frees nothing itself:
// what was made stays in p, and vdm_PERMASLibOpen has PlRelease free it.
bool PlMakeModel(vdm_PERMASLib* p)
{
  vis_Connect* c = vis_ConnectBegin();
  if (!c) return false;
  if (p->dbl) vis_ConnectPre(c, 4);
  vis_ConnectDef(c, 0, 0);
  vdm_LibFrameSetMesh(&p->frame, c);
  p->gprop = vis_GPropBegin();
  p->gridfun = vis_GridFunBegin();
  if (p->gridfun) vis_ConnectGridFun(c, p->gridfun);
  p->nodeids = vis_IdTranBegin();
  p->elemids = vis_IdTranBegin();
  p->csys = vsy_HashTableBegin();
  p->eprop = vsy_HashTableBegin();
  p->elemdats = vsy_HashTableBegin();
  p->typespresent = vsy_DictionaryBegin();
  const bool sets = PlMakeSets(&p->elemsets) && PlMakeSets(&p->nodesets);
  // The allocations above are checked together here, which is why gridfun is tested before it is
  // attached to the mesh. vdm_PERMASLib_MakeExtra comes last and is not called when an earlier
  // object is missing.
  if (!sets || !p->gprop || !p->gridfun || !p->nodeids || !p->elemids || !p->csys || !p->eprop ||
      !p->elemdats || !p->typespresent || !vdm_PERMASLib_MakeExtra(p))
    return false;
  vis_GPropSetValuec(p->gprop, 5, "PERMAS");
  vis_GPropSetValuei(p->gprop, 2, kPlType);
  return true;
}

// Closes the reader and frees the model: after a failed Open and at Close.
void PlRelease(vdm_PERMASLib* p)
{
  // The reader ends first, then the datasets lose their pointers and the frame lets go of the
  // mesh. The mesh refers to gridfun, so it goes before PlEndModel frees that object.
  vdm_PERMASLibioEnd(p->io);
  p->io = nullptr;
  if (p->library) vdm_LibraryClearDatasetPtrs(p->library, nullptr);
  vdm_LibFrameRelease(&p->frame);
  vdm_PERMASLib_EndResults(p);
  PlEndModel(p);
  // Resetting the counts and texts lets the same record be opened again without values from the
  // last file.
  p->numdataset = 0;
  p->component[0] = '\0';
  p->kind = p->physics = p->nonlinear = 0;
  p->frame.numnode = p->frame.numelem = 0;
}

void PlDeclare(vdm_PERMASLib* p)
{
  // Turns the filled tables into dataset declarations. It runs only for a library without a
  // parent, after the sets are resolved, so the set counts tested below are those of the whole
  // model pass.
  vdm_Library* lib = p->library;
  vdm_LibraryDefCoordSys(p->csys, lib, p->dbl);
  vdm_LibraryDefEProp(lib, p->eprop);
  int systems = 0;
  vsy_HashTableCount(p->elemdats, &systems);
  // In double precision the type is 17, which is 1 plus 0x10. A nonempty elemdats table adds bit
  // 0x2 to the last argument, 0x411 becoming 0x413; ReadDataset serves kind 1018 from that same
  // table.
  vdm_LibraryDefConnect(p->frame.connect, lib, p->dbl ? 17 : 1, systems ? 0x413 : 0x411);
  if (p->elemsets.count > 0) vdm_LibraryDefSets(p->elemsets.bynumber, lib, 1019);
  if (p->nodesets.count > 0) vdm_LibraryDefSets(p->nodesets.bynumber, lib, 1021);
  vdm_LibraryDefGProp(p->gprop, lib);
}

// Open steps 2 to 12 once the arguments were accepted; false when Open failed.
bool PlOpenDeck(vdm_PERMASLib* p, const char* path)
{
  vdm_LibFrame* f = &p->frame;
  int sep = -1;
  vsy_PathSepIndex(path, &sep);
  // The directory keeps its separator: for "run/a.dat" a sep of 3 gives a precision of 4 and the
  // text "run/". If sep stays -1 the precision is 0 and the directory is empty. snprintf cuts a
  // directory that is longer than the buffer.
  std::snprintf(p->directory, sizeof p->directory, "%.*s", sep + 1, path);
  f->open = kPlType;
  p->io = vdm_PERMASLibioBegin();
  // The comma runs the failure report first and makes false the value returned; the returns below
  // use the same form.
  if (!p->io) return vdm_LibFrameFail(f, kPlOpenFn, SYS_ERROR_MEMORY, "Allocation"), false;
  if (p->parent) {
    vdm_PERMASLib* owner = p->parent;
    // The mesh is the parent's own object, not a copy, and connectlent marks it as lent. The
    // parent must already be open, since its mesh, counts and component are taken now, and must
    // stay open while this library uses the mesh.
    f->connect = owner->frame.connect;
    f->connectlent = 1;
    f->numnode = owner->frame.numnode;
    f->numelem = owner->frame.numelem;
    std::memcpy(p->component, owner->component, sizeof p->component);
  } else if (!PlMakeModel(p)) {
    return vdm_LibFrameFail(f, kPlOpenFn, SYS_ERROR_MEMORY, "Allocation"), false;
  }
  vdm_LibraryDef(p->library, path, kPlType);
  int status = 0;
  vdm_PERMASLibioOpen(p->io, path, &status);
  if (status)
    return vdm_LibFrameFailText(f, kPlOpenFn, SYS_ERROR_FILE, "File= %s not found", path), false;
  if (!p->parent) {
    // The order matters: the model pass supplies the node and element counts that the check and
    // vdm_PERMASLib_ResolveSets take, members become indices before the sets are resolved, and
    // PlDeclare comes last, when the tables are filled.
    if (!vdm_PERMASLib_ModelPass(p)) return false;
    if (f->numnode == 0 || f->numelem == 0)
      return vdm_LibFrameFail(f, kPlOpenFn, SYS_ERROR_OPERATION, "No nodes or elements defined"),
             false;
    if (!vdm_PERMASLib_MembersToIndices(p)) return false;
    if (!vdm_PERMASLib_ResolveSets(p, &p->elemsets, f->numelem) ||
        !vdm_PERMASLib_ResolveSets(p, &p->nodesets, f->numnode))
      return false;
    if (!vdm_PERMASLib_ReadNotedBlocks(p)) return false;
    PlDeclare(p);
  }
  vdm_LibraryGetNumDatasets(p->library, &p->numdataset);
  if (!p->parent) {
    // The progress check sits between model and results. When it asks to stop, interrupted tells
    // vdm_PERMASLibOpen to keep the model datasets declared so far, although false is returned as
    // for a failure.
    f->phase = 2;
    p->block[0] = '\0';
    vdm_LibFrameSetText(f, "");
    if (vdm_LibFrameProgress(f)) return p->interrupted = 1, false;
    f->phase = 3;
  }
  if (!vdm_PERMASLib_MakeResults(p))
    return vdm_LibFrameFail(f, kPlOpenFn, SYS_ERROR_MEMORY, "Allocation"), false;
  if (!vdm_PERMASLib_ResultPass(p)) return false;
  vdm_LibraryGetNumDatasets(p->library, &p->numdataset);
  return true;
}

}  // namespace

extern "C" {

vdm_PERMASLib* vdm_PERMASLibBegin(void)
{
  // Construct returns nothing, so success is judged by the library and the three dictionaries. If
  // one is null, Destruct frees whichever were made. A failed allocation of p itself is passed on
  // as null and returned.
  auto* p = static_cast<vdm_PERMASLib*>(vsy_Malloc(sizeof(vdm_PERMASLib)));
  vdm_PERMASLibConstruct(p);
  if (p && (!p->library || !p->elemtypes || !p->analysistypes || !p->resulttypes)) {
    vdm_PERMASLibDestruct(p);
    vsy_Free(p);
    return nullptr;
  }
  return p;
}

void vdm_PERMASLibEnd(vdm_PERMASLib* p)
{
  if (!p) return;
  vdm_PERMASLibDestruct(p);
  vsy_Free(p);
}

void vdm_PERMASLibConstruct(vdm_PERMASLib* p)
{
  // Zeroing comes first because the cleanup functions tell made from unmade objects by null
  // pointers, even after a construction that stopped halfway.
  if (p) std::memset(static_cast<void*>(p), 0, sizeof *p);
  if (!vdm_LibFrameConstruct(p ? &p->frame : nullptr, p, p ? &p->library : nullptr, kPlType,
                             "PERMASLib"))
    return;
  int ne = 0, na = 0;
  const vdm_PERMASElemType* e = vdm_PERMASLib_ElemTypes(&ne);
  const vdm_PERMASAnalysisType* a = vdm_PERMASLib_AnalysisTypes(&na);
  p->elemtypes = PlTypeDictionary(e, ne);
  p->analysistypes = PlTypeDictionary(a, na);
  int nr = 0;
  const vdm_PERMASResultType* r = vdm_PERMASLib_ResultTypes(&nr);
  p->resulttypes = PlTypeDictionary(r, nr);
  if (!p->elemtypes || !p->analysistypes || !p->resulttypes)
    vsy_ErrorReport("PERMASLib", SYS_ERROR_MEMORY, "Creation Failure");
}

void vdm_PERMASLibDestruct(vdm_PERMASLib* p)
{
  // Close releases the opened file while the frame it works through still exists; the frame itself
  // is destructed last. The results and model calls below then mostly meet emptied fields.
  if (p->frame.open) vdm_PERMASLibClose(p);
  vsy_DictionaryEnd(p->elemtypes);
  vsy_DictionaryEnd(p->analysistypes);
  vsy_DictionaryEnd(p->resulttypes);
  p->elemtypes = p->analysistypes = p->resulttypes = nullptr;
  vdm_PERMASLib_EndResults(p);
  PlEndModel(p);
  vdm_LibFrameDestruct(&p->frame);
}

void vdm_PERMASLibDataFun(vdm_PERMASLib* p, vdm_DataFun* df)
{
  // The table keeps p as its object, so p must outlive the use of df. This library only reads,
  // hence the null entries for defining and writing datasets.
  vdm_DataFunSetObj(df, p);
  vdm_DataFunSetFnSetMode(df, vdm_LibSlot<vdm_PERMASLibSetMode>::call);
  vdm_DataFunSetFnSetFlags(df, vdm_LibSlot<vdm_PERMASLibSetFlags>::call);
  vdm_DataFunSetFnOpen(df, vdm_LibSlot<vdm_PERMASLibOpen>::call);
  vdm_DataFunSetFnClose(df, vdm_LibSlot<vdm_PERMASLibClose>::call);
  vdm_DataFunSetFnDefDataset(df, nullptr);
  vdm_DataFunSetFnGetNumEntities(df, vdm_LibSlot<vdm_PERMASLibGetNumEntities>::call);
  vdm_DataFunSetFnGetLibrary(df, vdm_LibSlot<vdm_PERMASLibGetLibrary>::call);
  vdm_DataFunSetFnWriteDataset(df, nullptr);
  vdm_DataFunSetFnReadDataset(df, vdm_LibSlot<vdm_PERMASLibReadDataset>::call);
  vdm_DataFunSetFnSetStatus(df, vdm_LibSlot<vdm_PERMASLibSetStatus>::call);
  vdm_DataFunSetFnAppend(df, vdm_LibSlot<vdm_PERMASLibAppend>::call);
  vdm_DataFunSetFnError(df, vdm_LibSlot<vdm_PERMASLibError>::call);
  vdm_DataFunSetFnSetIdOffset(df, vdm_LibSlot<vdm_PERMASLibSetIdOffset>::call);
  vdm_DataFunSetFnSetConnect(df, vdm_LibSlot<vdm_PERMASLibSetConnect>::call);
  vdm_DataFunSetFnGetConnect(df, vdm_LibSlot<vdm_PERMASLibGetConnect>::call);
  vdm_DataFunSetFnLibDataset(df, vdm_LibSlot<vdm_PERMASLibLibDataset>::call);
  vdm_DataFunSet(df, 21, nullptr);
  vdm_DataFunSet(df, 22, nullptr);
  vdm_LibSlotSet<vdm_DataFunGetAttValFn, vdm_PERMASLibGetAttVal>(df, 23);
  vdm_LibSlotSet<vdm_DataFunGetNumDatasetsFn, vdm_PERMASLibGetNumDatasets>(df, 24);
  vdm_LibSlotSet<vdm_DataFunGetNumAttributesFn, vdm_PERMASLibGetNumAttributes>(df, 25);
  vdm_LibSlotSet<vdm_DataFunInqDatasetFn, vdm_PERMASLibInqDataset>(df, 26);
  vdm_DataFunSetFnGetInteger(df, vdm_LibSlot<vdm_PERMASLibGetInteger>::call);
  vdm_DataFunSetFnGetString(df, vdm_LibSlot<vdm_PERMASLibGetString>::call);
  vdm_DataFunSetFnQueryInt(df, vdm_LibSlot<vdm_PERMASLibQueryInt>::call);
  vdm_DataFunSetFnReadDatasetCols(df, vdm_LibSlot<vdm_PERMASLibReadDatasetCols>::call);
}

void vdm_PERMASLibShareModel(vdm_PERMASLib* p, vdm_PERMASLib* parent)
{
  // Ignored on an open library, whose mesh is already made or lent, and for a library named as its
  // own parent, which would borrow a mesh from itself. A null parent makes the next Open build its
  // own model.
  if (p->frame.open || parent == p) return;
  p->parent = parent;
}

void vdm_PERMASLibSetMode(vdm_PERMASLib* p, int mode, int value)
{
  vdm_LibFrameSetMode(&p->frame, "vdm_PERMASLibSetMode", mode, value);
}

void vdm_PERMASLibSetFlags(vdm_PERMASLib* p, int flags)
{
  vdm_LibFrameSetFlags(&p->frame, unsigned(flags));
  // Both fields are set anew on each call, so leaving a bit out clears its field: 0x100010 gives 1
  // and 1, 0x10 gives 1 and 0. The mesh and the declarations take their precision from dbl during
  // Open, and ReadDataset passes it on later, so it should not change in between.
  p->dbl = (unsigned(flags) & 0x10u) ? 1 : 0;
  p->complexkeep = (unsigned(flags) & 0x100000u) ? 1 : 0;
}

void vdm_PERMASLibOpen(vdm_PERMASLib* p, int idomain, const char* path, int type)
{
  vdm_LibFrame* f = &p->frame;
  if (!vdm_LibFrameOpenDomain(f, kPlOpenFn, idomain)) return;
  p->block[0] = '\0';
  // These refusals return without PlRelease, so a second Open leaves the model of the open library
  // in place.
  if (f->open) return vdm_LibFrameFail(f, kPlOpenFn, SYS_ERROR_OPERATION, "Library already open");
  if (type != kPlType) return vdm_LibFrameFailInt(f, kPlOpenFn, SYS_ERROR_ENUM, "type= %d", type);
  p->interrupted = 0;
  p->datablocks = 0;
  if (PlOpenDeck(p, path ? path : "")) return;
  // Stopped on request: the library stays open with what was declared so far.
  if (p->interrupted) {
    // Datasets may have been declared since the last count in PlOpenDeck, so they are counted
    // again.
    vdm_LibraryGetNumDatasets(p->library, &p->numdataset);
    return;
  }
  // Any other failure is undone in full, including a half-built model.
  PlRelease(p);
}

void vdm_PERMASLibClose(vdm_PERMASLib* p)
{
  if (!vdm_LibFrameIsOpen(&p->frame, "vdm_PERMASLibClose")) return;
  PlRelease(p);
}

void vdm_PERMASLibGetNumEntities(vdm_PERMASLib* p, int enttype, int* count)
{
  vdm_LibFrameGetNumEntities(&p->frame, "vdm_PERMASLibGetNumEntities", enttype, count);
}

void vdm_PERMASLibGetLibrary(vdm_PERMASLib* p, vdm_Library** library)
{
  vdm_LibFrameGetLibrary(&p->frame, library);
}

void vdm_PERMASLibReadDataset(vdm_PERMASLib* p, int idst, void* data)
{
  if (!vdm_LibFrameReadDataset(&p->frame, "vdm_PERMASLibReadDataset", idst, data)) return;
  vdm_Dataset* ds = nullptr;
  vdm_LibraryGetDataset(p->library, idst, &ds);
  if (!ds) return;
  // Results are tried first; a column count of -1 with no list asks for the whole dataset. Only
  // when this returns false are the model kinds below considered.
  if (vdm_PERMASLib_ReadData(p, idst, -1, nullptr, data, nullptr)) return;
  // A library sharing its parent's model holds only results.
  if (p->parent) return vdm_LibFrameClearData(&p->frame, idst, data);
  int kind = 0, id1 = 0, id2 = 0, id3 = 0;
  vdm_DatasetGetKind(ds, &kind);
  vdm_DatasetGetNameIds(ds, &id1, &id2, &id3);
  int64_t lrec = 0;
  int type = 0;
  vdm_DatasetGetLRec(ds, &lrec);
  vdm_DatasetGetType(ds, &type);
  // The last value goes to v[13], so the record must hold at least 14 integers. A shorter one
  // falls through to vdm_ReadModelDataset.
  if (kind == 1012 && lrec >= 14) {
    vdm_DatasetDataInit(data, lrec, type, p->frame.mode1);
    int* v = static_cast<int*>(data);
    v[0] = p->frame.numnode;
    v[1] = p->frame.numelem;
    v[8] = p->physics;
    v[9] = p->kind;
    v[11] = p->nonlinear;
    v[13] = kPlType;
    return;
  }
  // The record is text padded with blanks and has no ending zero. With component "ABC", bytes 0 to
  // 2 hold the name, 3 to 79 blanks, 80 to 85 "PERMAS" and 86 to 95 blanks.
  if (kind == 1013 && lrec >= 96) {
    vdm_DatasetDataInit(data, lrec, type, 0);
    char* b = static_cast<char*>(data);
    std::memset(b, ' ', 96);
    std::memcpy(b, p->component, std::strlen(p->component));
    std::memcpy(b + 80, "PERMAS", 6);
    return;
  }
  if (kind == 1018) {
    // Element reference and rotation vectors from the element-data table.
    vdm_DatasetDataInit(data, lrec, type, 0);
    // The one buffer is passed as both float and double; the flag before it, 1 for type 4, says
    // which view applies.
    vdm_GatherElemDat(p->elemdats, 28, type == 4 ? 1 : 0, static_cast<float*>(data),
                      static_cast<double*>(data));
    return;
  }
  // The struct only borrows the tables of p for this call. A kind that the reader does not know
  // leaves handled at 0, and the buffer is then cleared rather than left with old contents.
  vdm_ModelObjects objects{};
  objects.connect = p->frame.connect;
  objects.csys = p->csys;
  objects.elemsets = p->elemsets.bynumber;
  objects.nodesets = p->nodesets.bynumber;
  objects.eprop = p->eprop;
  objects.gprop = p->gprop;
  int handled = 0;
  vdm_ReadModelDataset(&objects, kind, id1, p->dbl, data, lrec, &handled);
  if (!handled) vdm_LibFrameClearData(&p->frame, idst, data);
}

void vdm_PERMASLibReadDatasetCols(vdm_PERMASLib* p, int idst, int ncols, const int* cols,
                                  void* data, int64_t* offsets)
{
  if (!vdm_LibFrameReadDatasetCols(&p->frame, "vdm_PERMASLibReadDatasetCols", idst, ncols, cols,
                                   data, offsets, 1))
    return;
  if (vdm_PERMASLib_ReadData(p, idst, ncols, cols, data, offsets)) return;
  // The model datasets have no columns to select: read whole.
  vdm_PERMASLibReadDataset(p, idst, data);
}

void vdm_PERMASLibSetStatus(vdm_PERMASLib* p, int status)
{
  vdm_LibFrameSetStatus(&p->frame, "vdm_PERMASLibSetStatus", status, 1u << 1, SYS_ERROR_VALUE);
}

void vdm_PERMASLibAppend(vdm_PERMASLib* p, const char* path, int type)
{
  const char* fn = "vdm_PERMASLibAppend";
  vdm_LibFrame* f = &p->frame;
  if (!vdm_LibFrameIsOpen(f, fn)) return;
  if (!f->append) {
    // The list is made here so that an appended PERMAS file finds this library as the
    // parent whose model it shares from the first file on.
    f->append = vdm_LibAppendBegin();
    if (!f->append) return vdm_LibFrameFailText(f, fn, SYS_ERROR_MEMORY, "filename= %s", path);
    // The offset is the dataset count before the first append: with 12 datasets of its own it is
    // 12. It is not taken again for later files, because this block runs only while there is no
    // list.
    vdm_LibraryGetNumDatasets(p->library, &f->appendoffset);
    vdm_LibAppendSetOffset(f->append, f->appendoffset);
    vdm_LibAppendSetMode(f->append, 1, f->mode1);
    vdm_LibAppendSetStatus(f->append, int(f->flags));
  }
  vdm_LibAppendSetParent(f->append, kPlType, p);
  vdm_LibFrameAppend(f, fn, path, type, f->connect, 1);
  // Recounted whether or not the append succeeded, so numdataset follows what the library really
  // holds.
  vdm_LibraryGetNumDatasets(p->library, &p->numdataset);
}

int vdm_PERMASLibError(vdm_PERMASLib* p)
{
  return vdm_LibFrameError(&p->frame);
}

void vdm_PERMASLibSetIdOffset(vdm_PERMASLib* p, int rule, int o1, int o2, int o3)
{
  vdm_LibFrameSetIdOffset(&p->frame, rule, o1, o2, o3);
}

// The mesh comes from Open, built there or lent by the parent, so one offered from outside is
// ignored.
void vdm_PERMASLibSetConnect(vdm_PERMASLib*, vis_Connect*) {}

void vdm_PERMASLibGetConnect(vdm_PERMASLib* p, vis_Connect** mesh)
{
  vdm_LibFrameGetConnect(&p->frame, mesh);
}

// Does nothing, but gives the function table an entry that can be called.
void vdm_PERMASLibLibDataset(vdm_PERMASLib*, int, int) {}

void vdm_PERMASLibGetAttVal(vdm_PERMASLib* p, int idst, int iatt, void* value)
{
  vdm_LibFrameGetAttVal(&p->frame, idst, iatt, value);
}

void vdm_PERMASLibGetNumDatasets(vdm_PERMASLib* p, int* count)
{
  vdm_LibFrameGetNumDatasets(&p->frame, count);
}

void vdm_PERMASLibGetNumAttributes(vdm_PERMASLib* p, int idst, int* count)
{
  vdm_LibFrameGetNumAttributes(&p->frame, idst, count);
}

void vdm_PERMASLibInqDataset(vdm_PERMASLib* p, int idst, char* name, int64_t* lrec, int* nrow,
                             int* ncol, int* type)
{
  vdm_LibFrameInqDataset(&p->frame, idst, name, lrec, nrow, ncol, type);
}

void vdm_PERMASLibInqAttribute(vdm_PERMASLib* p, int idst, int iatt, char* name, int* length,
                               int* type)
{
  vdm_LibFrameInqAttribute(&p->frame, idst, iatt, name, length, type);
}

void vdm_PERMASLibGetInteger(vdm_PERMASLib* p, int type, int* value)
{
  vdm_LibFrameGetInteger(&p->frame, "vdm_PERMASLibGetInteger", type, value);
}

void vdm_PERMASLibGetString(vdm_PERMASLib* p, int type, char* text)
{
  vdm_LibFrameGetString(&p->frame, "vdm_PERMASLibGetString", type, text);
}

// Answers 0 to every query without looking at the library, so the caller gets a defined value.
void vdm_PERMASLibQueryInt(vdm_PERMASLib*, const void*, int, int* answer)
{
  *answer = 0;
}

void vdm_PERMASLibSetFunction(vdm_PERMASLib* p, int functype, vdm_LibFrameProgressFn func,
                              void* data)
{
  vdm_LibFrameSetFunction(&p->frame, "vdm_PERMASLibSetFunction", functype, func, data);
}

// Has to be set before Open to act there, since PlOpenDeck makes its progress check between the
// model and the results.
void vdm_PERMASLibSetProgress(vdm_PERMASLib* p, vdm_LibFrameProgressFn func, void* data)
{
  vdm_LibFrameSetProgress(&p->frame, func, data);
}

// Leaves p->interrupted alone: PlOpenDeck sets that field when its progress check returns nonzero.
void vdm_PERMASLibInterrupt(vdm_PERMASLib* p)
{
  vdm_LibFrameInterrupt(&p->frame);
}

}  // extern "C"
