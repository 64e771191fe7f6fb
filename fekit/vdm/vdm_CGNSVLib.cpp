/*
 * Presents CGNS files as a model library on top of the shared vdm_LibFrame, which most calls here
 * simply forward to with their own function name for reports. vdm_CGNSVLibDataFun hooks these
 * calls into a vdm_DataFun, and lookup tables describe element, boundary condition and point set
 * codes. One record can stand for a whole file, for a base reached through its parent, or for a
 * piece with a negative decomposition that borrows its directory. Bases are read on their first
 * visit through vdm_CGNSVLibLibDataset. vdm_CGNSVLibClose ends a session and decides whether a
 * newly written file replaces the one at its path.
 */
#include "vdm/vdm_CGNSVLib.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "vdm/vdm_CGNSVLib_p.h"
#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_LibAppend.h"
#include "vdm/vdm_LibFrame_p.h"
#include "vdm/vdm_Library.h"
#include "vdm/vdm_ModelRead.h"
#include "vis/vis_Connect.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_Mem.h"

// Rows are not in type order (21 stands between 12 and 13), so look them up through
// vdm_CGNSVLib_ElemRow. Types 20, 22 and 23 have 0 nodes because their elements have no fixed node
// count.
const vdm_CGNSVLibElemRow vdm_CGNSVLibElemTable[22] = {
    {2, 0, 1, 0, 0, 0, 1},   {3, 1, 0, 0, 0, 0, 2},   {4, 1, 3, 0, 0, 1, 3},
    {5, 2, 0, 0, 0, 0, 3},   {6, 2, 3, 0, 0, 1, 6},   {7, 3, 0, 0, 0, 0, 4},
    {8, 3, 3, 0, 0, 1, 8},   {9, 3, 3, 3, 0, 2, 9},   {10, 4, 0, 0, 0, 0, 4},
    {11, 4, 3, 0, 0, 1, 10}, {12, 5, 0, 0, 0, 0, 5},  {21, 5, 3, 0, 0, 0, 13},
    {13, 5, 3, 3, 3, 1, 14}, {14, 6, 0, 0, 0, 0, 6},  {15, 6, 3, 0, 0, 1, 15},
    {16, 6, 3, 3, 3, 2, 18}, {17, 7, 0, 0, 0, 0, 8},  {18, 7, 3, 0, 0, 1, 20},
    {19, 7, 3, 3, 3, 2, 27}, {20, -2, 0, 0, 0, 0, 0}, {22, 8, 0, 0, 0, 0, 0},
    {23, 9, 0, 0, 0, 0, 0},
};

// vdm_CGNSVLib_BCRow indexes this table by type, so each row must stay at the position its first
// number gives. The third number counts the codes listed behind it and has to change together with
// the list.
const vdm_CGNSVLibBCRow vdm_CGNSVLibBCTable[25] = {
    {0, "BCTypeNull", 2, {0, 2}},
    {1, "BCTypeUserDefined", 14, {18, 8, 11, 12, 15, 37, 38, 39, 40, 41, 42, 43, 44, 45}},
    {2, "BCAxisymmetricWedge", 1, {17}},
    {3, "BCDegenerateLine", 1, {19}},
    {4, "BCDegeneratePoint", 1, {35}},
    {5, "BCDirichlet", 1, {20}},
    {6, "BCExtrapolate", 1, {36}},
    {7, "BCFarfield", 2, {21, 9}},
    {8, "BCGeneral", 1, {23}},
    {9, "BCInflow", 4, {10, 4, 13, 4}},
    {10, "BCInflowSubsonic", 1, {24}},
    {11, "BCInflowSupersonic", 1, {26}},
    {12, "BCNeumann", 1, {22}},
    {13, "BCOutflow", 3, {16, 5, 5}},
    {14, "BCOutflowSubsonic", 1, {25}},
    {15, "BCOutflowSupersonic", 1, {27}},
    {16, "BCSymmetryPlane", 1, {7}},
    {17, "BCSymmetryPolar", 1, {29}},
    {18, "BCTunnelInflow", 1, {28}},
    {19, "BCTunnelOutflow", 1, {30}},
    {20, "BCWall", 4, {3, 6, 1, 14}},
    {21, "BCWallInviscid", 1, {34}},
    {22, "BCWallViscous", 1, {31}},
    {23, "BCWallViscousHeatFlux", 1, {32}},
    {24, "BCWallViscousIsothermal", 1, {33}},
};
// Answers for type codes outside 0 to 24, so a lookup does not return null.
const vdm_CGNSVLibBCRow vdm_CGNSVLibBCDefault = {1, "BCTypeUnknown", 1, {0}};

const vdm_CGNSVLibPointSetRow vdm_CGNSVLibPointSetTable[6] = {
    {2, "PointList"},       {4, "PointRange"},  {3, "PointListDonor"},
    {5, "PointRangeDonor"}, {7, "ElementList"}, {6, "ElementRange"},
};

namespace {

// The element table by CGNS type: types 0..23 index straight into it.
struct CgElemIndex {
  // Row number for each type, with -1 where the table has none, as for types 0 and 1. Type 21 maps
  // to row 11.
  signed char row[24];
  CgElemIndex()
  {
    std::memset(row, -1, sizeof row);
    for (int r = 0; r < 22; ++r) row[vdm_CGNSVLibElemTable[r].type] = static_cast<signed char>(r);
  }
};
// Must stay below the element table, which its constructor reads.
const CgElemIndex kCgElemIndex;

void CgForgetDatasetObjects(vdm_CGNSVLib* p);

}  // namespace

// Null for a type out of range or without a row; callers have to test for it.
const vdm_CGNSVLibElemRow* vdm_CGNSVLib_ElemRow(int type)
{
  if (type < 0 || type >= 24 || kCgElemIndex.row[type] < 0) return nullptr;
  return &vdm_CGNSVLibElemTable[kCgElemIndex.row[type]];
}

const vdm_CGNSVLibBCRow* vdm_CGNSVLib_BCRow(int type)
{
  return type >= 0 && type < 25 ? &vdm_CGNSVLibBCTable[type] : &vdm_CGNSVLibBCDefault;
}

// Searches by code, as the rows are not in code order; null when the code is not listed.
const char* vdm_CGNSVLib_PointSetName(int type)
{
  for (const vdm_CGNSVLibPointSetRow& r : vdm_CGNSVLibPointSetTable)
    if (r.type == type) return r.name;
  return nullptr;
}

// Returns 0 with all outputs set, or 1 with none of them touched. In a file of version 2.5, type
// 27 is a polygon of 27 - 22 = 5 nodes; from 3.0 the same number has no row and gives 1. The limit
// lies slightly below 3.0 so that rounding in a float version does not turn a 3.0 file into an
// older one.
int vdm_CGNSVLib_ElemTypeInfo(int type, float version, int* shape, int* maxi, int* maxj, int* maxk,
                              int* variant, int* nodes)
{
  // Files before 3.0 number polygons NGON_n + n; from 3.0 types 24 to 56 are the cubic and
  // quartic elements, which the kit does not read, and must not be taken for polygons.
  const bool polygons = version < 2.9995f;
  if (polygons && type > 22) {
    *shape = 8;
    *maxi = *maxj = *maxk = 0;
    *variant = 0;
    *nodes = type - 22;
    return 0;
  }
  const vdm_CGNSVLibElemRow* r = vdm_CGNSVLib_ElemRow(type);
  if (!r || (polygons && type == 23)) return 1;
  *shape = r->shape;
  *maxi = r->maxi;
  *maxj = r->maxj;
  *maxk = r->maxk;
  *variant = r->variant;
  *nodes = r->nodes;
  return 0;
}

void vdm_CGNSVLib_Fail(vdm_CGNSVLib* p, const char* fn, int code, const char* message)
{
  vdm_LibFrameFail(&p->frame, fn, code, message);
}

namespace {

// Builds the message for a close that keeps the old file; why is put in the middle of the
// sentence, so it must read as a clause.
std::string CgCloseText(const char* why, const std::string& path)
{
  return std::string("Nothing written, ") + why +
         ": the file there is left as it was: filename= " + path;
}

}  // namespace

extern "C" {

vdm_CGNSVLib* vdm_CGNSVLibBegin(void)
{
  void* mem = vsy_Malloc(sizeof(vdm_CGNSVLib));
  if (!mem) {
    // Constructing a null record only serves to report the failed allocation.
    vdm_CGNSVLibConstruct(nullptr);
    return nullptr;
  }
  auto* p = new (mem) vdm_CGNSVLib;
  vdm_CGNSVLibConstruct(p);
  // Without its connorder the frame is not usable, so the half-made record is taken down here and
  // the caller gets null.
  if (!p->frame.connorder) {
    p->~vdm_CGNSVLib();
    vsy_Free(mem);
    return nullptr;
  }
  return p;
}

// Destruct comes first because it may still have to close the file, which needs the C++ members
// alive. The destructor then ends those members, and only after that is the memory released.
void vdm_CGNSVLibEnd(vdm_CGNSVLib* p)
{
  if (!p) return;
  vdm_CGNSVLibDestruct(p);
  p->~vdm_CGNSVLib();
  vsy_Free(p);
}

// Hands the frame the address of the library pointer, so both work on the same directory. A null p
// passes null on for the frame to report.
void vdm_CGNSVLibConstruct(vdm_CGNSVLib* p)
{
  if (!vdm_LibFrameConstruct(p ? &p->frame : nullptr, p, p ? &p->library : nullptr, 26, "CGNSVLib"))
    return;
  p->frame.nests = 1;
}

// An open record goes through the full close, which frees the open state itself; a record that is
// not open has just that state freed.
void vdm_CGNSVLibDestruct(vdm_CGNSVLib* p)
{
  if (p->frame.open)
    vdm_CGNSVLibClose(p);
  else
    vdm_CGNSVLib_FreeOpenState(p);
  // A piece borrows the main record's directory: it is not the piece's to end.
  if (p->decomposition < 0) p->library = nullptr;
  vdm_LibFrameDestruct(&p->frame);
}

// Points the generic operations of df at this record. A slot set to nullptr is an operation this
// library does not provide, such as defining or writing single datasets.
void vdm_CGNSVLibDataFun(vdm_CGNSVLib* p, vdm_DataFun* df)
{
  vdm_DataFunSetObj(df, p);
  vdm_DataFunSetFnSetMode(df, vdm_LibSlot<vdm_CGNSVLibSetMode>::call);
  vdm_DataFunSetFnSetFlags(df, vdm_LibSlot<vdm_CGNSVLibSetFlags>::call);
  vdm_DataFunSetFnOpen(df, vdm_LibSlot<vdm_CGNSVLibOpen>::call);
  vdm_DataFunSetFnClose(df, vdm_LibSlot<vdm_CGNSVLibClose>::call);
  vdm_DataFunSetFnDefDataset(df, nullptr);
  vdm_DataFunSetFnGetNumEntities(df, vdm_LibSlot<vdm_CGNSVLibGetNumEntities>::call);
  vdm_DataFunSetFnGetLibrary(df, vdm_LibSlot<vdm_CGNSVLibGetLibrary>::call);
  vdm_DataFunSetFnWriteDataset(df, nullptr);
  vdm_DataFunSetFnReadDataset(df, vdm_LibSlot<vdm_CGNSVLibReadDataset>::call);
  vdm_DataFunSetFnSetStatus(df, vdm_LibSlot<vdm_CGNSVLibSetStatus>::call);
  vdm_DataFunSetFnAppend(df, vdm_LibSlot<vdm_CGNSVLibAppend>::call);
  vdm_DataFunSetFnWriteModel(df, vdm_LibSlot<vdm_CGNSVLibWriteModel>::call);
  vdm_DataFunSetFnWriteState(df, vdm_LibSlot<vdm_CGNSVLibWriteState>::call);
  vdm_DataFunSetFnError(df, vdm_LibSlot<vdm_CGNSVLibError>::call);
  vdm_DataFunSetFnSetIdOffset(df, vdm_LibSlot<vdm_CGNSVLibSetIdOffset>::call);
  vdm_DataFunSetFnSetConnect(df, vdm_LibSlot<vdm_CGNSVLibSetConnect>::call);
  vdm_DataFunSetFnGetConnect(df, vdm_LibSlot<vdm_CGNSVLibGetConnect>::call);
  vdm_DataFunSetFnLibDataset(df, vdm_LibSlot<vdm_CGNSVLibLibDataset>::call);
  vdm_DataFunSetFnDefAttribute(df, nullptr);
  vdm_DataFunSet(df, 22, nullptr);
  // These slots are set by number, so the number and the function type named beside it have to
  // agree.
  vdm_LibSlotSet<vdm_DataFunGetAttValFn, vdm_CGNSVLibGetAttVal>(df, 23);
  vdm_LibSlotSet<vdm_DataFunGetNumDatasetsFn, vdm_CGNSVLibGetNumDatasets>(df, 24);
  vdm_LibSlotSet<vdm_DataFunGetNumAttributesFn, vdm_CGNSVLibGetNumAttributes>(df, 25);
  vdm_LibSlotSet<vdm_DataFunInqDatasetFn, vdm_CGNSVLibInqDataset>(df, 26);
  vdm_DataFunSetFnGetInteger(df, vdm_LibSlot<vdm_CGNSVLibGetInteger>::call);
  vdm_DataFunSetFnGetString(df, vdm_LibSlot<vdm_CGNSVLibGetString>::call);
  vdm_DataFunSetFnQueryInt(df, vdm_LibSlot<vdm_CGNSVLibQueryInt>::call);
}

int vdm_CGNSVLibError(vdm_CGNSVLib* p)
{
  return vdm_LibFrameError(&p->frame);
}

void vdm_CGNSVLibSetMode(vdm_CGNSVLib* p, int mode, int value)
{
  vdm_LibFrameSetMode(&p->frame, "vdm_CGNSVLibSetMode", mode, value);
}

// The frame gets the whole word, then four bits are picked out for this library. Flags of 0x12 set
// doublePrecision to 16 and doubleResults to 2, so test them against zero.
void vdm_CGNSVLibSetFlags(vdm_CGNSVLib* p, int flags)
{
  const unsigned bits = unsigned(flags);
  vdm_LibFrameSetFlags(&p->frame, bits);
  // The masked bits are kept as they are: callers test them, not compare them with 1.
  p->doublePrecision = int(bits & 0x10u);
  p->doubleResults = int(bits & 0x2u);
  p->bcVertex = int(bits & 0x8000u);
  p->keepInterfaces = int(bits & 0x40000u);
}

void vdm_CGNSVLibSetStatus(vdm_CGNSVLib* p, int status)
{
  // The mask lists the accepted statuses by bit, here 1 and 2; anything else is refused with
  // SYS_ERROR_VALUE. Status 2 is the one the close treats as writing.
  vdm_LibFrameSetStatus(&p->frame, "vdm_CGNSVLibSetStatus", status, (1u << 1) | (1u << 2),
                        SYS_ERROR_VALUE);
}

void vdm_CGNSVLibSetConnect(vdm_CGNSVLib* p, vis_Connect* connect)
{
  vdm_LibFrameSetConnect(&p->frame, "vdm_CGNSVLibSetConnect", connect, "Connect previous set");
  // Remembers the caller's connect only while nothing is open; on an open record the pointer in
  // use stays as it was.
  if (!p->frame.open) p->externalConnect = connect;
}

void vdm_CGNSVLibGetConnect(vdm_CGNSVLib* p, vis_Connect** connect)
{
  vdm_LibFrameGetConnect(&p->frame, connect);
}

void vdm_CGNSVLibSetIdOffset(vdm_CGNSVLib* p, int mode, int o1, int o2, int o3)
{
  vdm_LibFrameSetIdOffset(&p->frame, mode, o1, o2, o3);
}

void vdm_CGNSVLibSetFunction(vdm_CGNSVLib* p, int functype, vdm_LibFrameProgressFn func, void* data)
{
  vdm_LibFrameSetFunction(&p->frame, "vdm_CGNSVLibSetFunction", functype, func, data);
}

void vdm_CGNSVLibSetProgressFunction(vdm_CGNSVLib* p, vdm_LibFrameProgressFn func, void* data)
{
  vdm_LibFrameSetProgress(&p->frame, func, data);
}

// Climbs to the outermost record and interrupts that, so an abort asked of a base also reaches the
// record that holds the file. The flag on p itself is set as well, because the frame call gets
// only the top one.
void vdm_CGNSVLibAbort(vdm_CGNSVLib* p)
{
  vdm_CGNSVLib* top = p;
  while (top->parent) top = top->parent;
  p->frame.interrupt = 1;
  vdm_LibFrameInterrupt(&top->frame);
}

// Accepts 0 to 3; any other value is reported and the earlier setting stays.
void vdm_CGNSVLibSetSearch(vdm_CGNSVLib* p, int search)
{
  if (search < 0 || search > 3)
    return vdm_LibFrameFailInt(&p->frame, "vdm_CGNSVLibSetSearch", SYS_ERROR_ENUM, "search= %d",
                               search);
  p->search = search;
}

void vdm_CGNSVLibSetWriteFileType(vdm_CGNSVLib* p, int type)
{
  if (type != 1 && type != 2)
    return vdm_LibFrameFailInt(&p->frame, "vdm_CGNSVLibSetWriteFileType", SYS_ERROR_ENUM,
                               "type= %d", type);
  p->writeFileType = type;
}

// The order matters throughout: last data are written while the file is still open, then the file
// is closed, then the open state is freed, and only then is the new file put in place or dropped.
// The frame is released last.
void vdm_CGNSVLibClose(vdm_CGNSVLib* p)
{
  if (!vdm_LibFrameIsOpen(&p->frame, "vdm_CGNSVLibClose")) return;
  // A base asked to close passes the request to its parent. The closing mark makes this happen
  // once: when the parent is already closing, a call on the base falls through and does the work
  // below.
  if (p->parent && !p->parent->closing) {
    // A base sub-library is released with its main record.
    p->parent->closing = 1;
    vdm_CGNSVLibClose(p->parent);
    p->parent->closing = 0;
    return;
  }
  p->closing = 1;
  // A visit to a base may have moved current to a nested record; the close has to work on this
  // one.
  p->frame.current = &p->frame;
  // Has to come before the clearing below, which empties the written times and fields.
  if (p->frame.status == 2) vdm_CGNSVLib_WriteIterativeData(p);
  p->cgnsElemNum.clear();
  p->writeCells.clear();
  p->numWritten = 0;
  p->writtenTimes.clear();
  p->hasWrittenTimes = 0;
  p->writtenFields.clear();
  if (p->frame.status == 2) p->solutionNames.clear();
  CgForgetDatasetObjects(p);
  const bool writing = p->frame.status == 2 && p->replace;
  // A failed close of the file counts as a failed write, but a cause recorded earlier is kept,
  // since the first failure explains more. Without this step the new file could replace the old
  // one although its last data are missing.
  if (writing && p->ownsFile && p->fileIndex > 0 &&
      !vdm_CGNSVLib_CloseWrittenFile(p, !p->writeCause.empty()) && p->writeCause.empty())
    p->writeCause = "the file's last data could not be written";
  vdm_CGNSVLib_FreeOpenState(p);
  // The new file takes the place of the one at the path only once the model went into it
  // and no write failed; otherwise the file there stays as it was, and the close says so.
  if (writing) {
    if (!p->writeCause.empty()) {
      // A write the file's layer refused (the disk full) is a failed write, named.
      p->replace.reset();
      // The recorded cause is put in brackets inside the sentence. This case is tested first, so a
      // refused write is reported as a file error even when no model was completed.
      vdm_CGNSVLib_Fail(
          p, "vdm_CGNSVLibClose", SYS_ERROR_FILE,
          CgCloseText(("a write of the file failed (" + p->writeCause + ")").c_str(), p->path)
              .c_str());
    } else if (!p->modelWritten || p->writeFailed) {
      // Dropping the replacement without a commit is what leaves the file at the path untouched.
      p->replace.reset();
      vdm_CGNSVLib_Fail(
          p, "vdm_CGNSVLibClose", SYS_ERROR_OPERATION,
          CgCloseText(p->modelWritten ? "a write of the model failed" : "no model was written",
                      p->path)
              .c_str());
    } else if (!p->replace->Commit()) {
      // Cause is read from the replacement object, so the object is dropped only after this
      // report.
      vdm_CGNSVLib_Fail(p, "vdm_CGNSVLibClose", SYS_ERROR_FILE,
                        ("filename= " + p->path + ": " + p->replace->Cause()).c_str());
    }
    p->replace.reset();
  }
  vdm_LibFrameRelease(&p->frame);
  p->frame.open = 0;
  p->closing = 0;
}

// Works on a whole model with a single base. A decomposed main record and a file of two or more
// bases are refused before the frame is called.
void vdm_CGNSVLibAppend(vdm_CGNSVLib* p, const char* filename, int type)
{
  const char* fn = "vdm_CGNSVLibAppend";
  if (!vdm_LibFrameIsOpen(&p->frame, fn)) return;
  if (p->decomposition > 0)
    return vdm_CGNSVLib_Fail(p, fn, SYS_ERROR_OPERATION,
                             "Append not supported for decomposed models");
  if (p->numBases >= 2)
    return vdm_CGNSVLib_Fail(p, fn, SYS_ERROR_OPERATION, "Append not supported for multiple bases");
  vdm_LibFrameAppend(&p->frame, fn, filename, type, p->connect, 1);
  // Appending can change the directory, so the count kept here is taken again from the library.
  vdm_LibraryGetNumDatasets(p->library, &p->numDatasets);
}

void vdm_CGNSVLibGetNumEntities(vdm_CGNSVLib* p, int entitytype, int* count)
{
  vdm_LibFrameGetNumEntities(&p->frame, "vdm_CGNSVLibGetNumEntities", entitytype, count);
}

void vdm_CGNSVLibGetLibrary(vdm_CGNSVLib* p, vdm_Library** library)
{
  vdm_LibFrameGetLibrary(&p->frame, library);
}

void vdm_CGNSVLibGetNumDatasets(vdm_CGNSVLib* p, int* count)
{
  vdm_LibFrameGetNumDatasets(&p->frame, count);
}

void vdm_CGNSVLibGetNumAttributes(vdm_CGNSVLib* p, int idst, int* count)
{
  vdm_LibFrameGetNumAttributes(&p->frame, idst, count);
}

void vdm_CGNSVLibGetAttVal(vdm_CGNSVLib* p, int idst, int iatt, void* value)
{
  vdm_LibFrameGetAttVal(&p->frame, idst, iatt, value);
}

void vdm_CGNSVLibInqDataset(vdm_CGNSVLib* p, int idst, char* name, int64_t* lrec, int* nrow,
                            int* ncol, int* type)
{
  vdm_LibFrameInqDataset(&p->frame, idst, name, lrec, nrow, ncol, type);
}

void vdm_CGNSVLibInqAttribute(vdm_CGNSVLib* p, int idst, int iatt, char* name, int* length,
                              int* type)
{
  vdm_LibFrameInqAttribute(&p->frame, idst, iatt, name, length, type);
}

// Finds the source of a dataset in steps: an attached pointer means a result, otherwise the model
// tables are tried, then the model parameters. The library being visited supplies the data, which
// need not be that of p.
void vdm_CGNSVLibReadDataset(vdm_CGNSVLib* p, int idst, void* values)
{
  const char* fn = "vdm_CGNSVLibReadDataset";
  // A zero return means there is nothing left to read here.
  if (!vdm_LibFrameReadDataset(&p->frame, fn, idst, values)) return;
  // After a visit to a base, current belongs to that base, and idst counts in its library. Using
  // p's own tables would mix two bases.
  auto* q = static_cast<vdm_CGNSVLib*>(p->frame.current->self);
  vdm_Dataset* ds = nullptr;
  vdm_LibraryGetDataset(q->library, idst, &ds);
  int type = 0, kind = 0;
  vdm_DatasetGetType(ds, &type);
  // Type 0 marks a dataset that stands for a nested library and so has no values; it is entered
  // through vdm_CGNSVLibLibDataset instead.
  if (type == 0)
    return vdm_LibFrameFailInt(&p->frame, fn, SYS_ERROR_OPERATION, "idst= %d is a library dataset",
                               idst);
  vdm_DatasetGetKind(ds, &kind);
  int id1 = 0, id2 = 0, id3 = 0;
  vdm_DatasetGetNameIds(ds, &id1, &id2, &id3);
  // Only the tables this library keeps are filled in; the other members stay null through the
  // empty braces.
  vdm_ModelObjects objects{};
  objects.connect = q->connect;
  objects.csys = q->coordSysTable;
  objects.eprop = q->propTable;
  objects.gprop = q->gprop;
  objects.nodesets = q->nodeSets;
  objects.elemsets = q->elemSets;
  objects.entsets = q->faceSets;
  objects.lcase = q->loadCases;
  objects.sprop = q->flowProps;
  objects.units = q->units;
  void* sources = nullptr;
  vdm_DatasetGetPtr(ds, &sources);
  // A pointer on the dataset names its result sources, which are read from the file rather than
  // built from the model tables.
  if (sources) return vdm_CGNSVLib_ReadResult(q, ds, values);
  int handled = 0;
  int64_t lrec = 0;
  vdm_DatasetGetLRec(ds, &lrec);
  vdm_ReadModelDataset(&objects, kind, id1, q->doublePrecision != 0, values, lrec, &handled);
  if (handled) return;
  const vdm_ModelParams params{q->frame.numnode, q->frame.numelem, q->dimension, q->nodeDof,
                               q->physics,       q->solutionType,  q->plane2D,   q->nonlinear,
                               p->frame.open,    q->baseName,      "CGNS",       q->versionText,
                               nullptr,          nullptr};
  // Last in the chain: a dataset that no reader above took is left to the frame.
  if (!vdm_ReadParamsDataset(&params, kind, lrec, values))
    vdm_LibFrameClearData(&p->frame, idst, values);
}

// Operation 1 enters the base behind a dataset, reading it first if needed; 2 and 3 are both
// passed to the frame as 3. Other values are refused.
void vdm_CGNSVLibLibDataset(vdm_CGNSVLib* p, int oper, int idst)
{
  const char* fn = "vdm_CGNSVLibLibDataset";
  vdm_LibFrame* f = &p->frame;
  if (oper == 1) {
    auto* c = static_cast<vdm_CGNSVLib*>(f->current->self);
    int count = 0;
    vdm_LibraryGetNumDatasets(c->library, &count);
    // The index is checked against the library being visited, not the outermost one.
    if (idst < 0 || idst >= count)
      return vdm_LibFrameFailInt(f, fn, SYS_ERROR_VALUE, "idst= %d", idst);
    vdm_Dataset* ds = nullptr;
    vdm_LibraryGetDataset(c->library, idst, &ds);
    void* nested = nullptr;
    if (ds) vdm_DatasetGetLibPtr(ds, &nested);
    if (!nested) return vdm_CGNSVLib_Fail(p, fn, SYS_ERROR_OPERATION, "Dataset is not library");
    // What hangs on the dataset is the frame of the nested record, so its self pointer leads back
    // to the record.
    auto* s = static_cast<vdm_CGNSVLib*>(static_cast<vdm_LibFrame*>(nested)->self);
    // Steps run once per base: the file step, the model step, then the progress report. A base
    // left open by an earlier visit skips straight to the switch at the end.
    if (!s->frame.open) {
      // The base is read on its first visit, from the file the main record holds open.
      s->libDataset = idst;
      s->frame.phase = 1;
      vdm_LibFrameSetText(&s->frame, nullptr);
      // Path and file index come from p, so the base shares the file that is already open.
      vdm_CGNSVLib_FileStep(s, p->path.c_str(), p->fileIndex);
      if (s->frame.ierr) {
        // The caller checks p for errors, so the code moves there and is cleared on the base,
        // where it would otherwise turn up later.
        f->ierr = s->frame.ierr;
        s->frame.ierr = 0;
        return;
      }
      // Checked between the two steps, because the number of zones is known only after the file
      // step and the model step needs some.
      if (s->numZones == 0)
        return vdm_CGNSVLib_Fail(p, fn, SYS_ERROR_OPERATION, "Base has no zones");
      vdm_CGNSVLib_ModelStep(s);
      if (s->frame.ierr) {
        f->ierr = s->frame.ierr;
        s->frame.ierr = 0;
        return;
      }
      s->frame.phase = 2;
      vdm_LibFrameSetText(&s->frame, nullptr);
      // A nonzero answer stops the visit before the switch, so the base is not entered.
      if (vdm_LibFrameProgress(&s->frame)) return;
      s->frame.phase = 3;
      std::memcpy(s->versionText, p->versionText, sizeof s->versionText);
    }
    vdm_LibFrameLibDataset(f, fn, 1, idst);
    return;
  }
  if (oper == 2 || oper == 3) return vdm_LibFrameLibDataset(f, fn, 3, idst);
  vdm_LibFrameFailInt(f, fn, SYS_ERROR_ENUM, "oper= %d", oper);
}

void vdm_CGNSVLibGetInteger(vdm_CGNSVLib* p, int type, int* value)
{
  vdm_LibFrameGetInteger(&p->frame, "vdm_CGNSVLibGetInteger", type, value);
}

void vdm_CGNSVLibGetString(vdm_CGNSVLib* p, int type, char* text)
{
  vdm_LibFrameGetString(&p->frame, "vdm_CGNSVLibGetString", type, text);
}

// No query is supported, so the answer is 0 whatever is asked.
void vdm_CGNSVLibQueryInt(vdm_CGNSVLib*, const void*, int, int* value)
{
  *value = 0;
}

// Takes the first entry whose text occurs anywhere in the name, so "pressure-outlet-7" gives 5 and
// not the 16 of "outlet". The comparison respects case: "Wall" matches nothing and gives 0, as
// does a null name.
void vdm_CGNSVLib_BCCodeFromName(vdm_CGNSVLib*, const char* name, int* code)
{
  // The order matters: "pressure-outlet" also holds "outlet", "pressure-inlet" "inlet".
  static const struct {
    const char* text;
    int code;
  } kTests[] = {{"wall", 3},    {"far-field", 9},      {"symmetry", 7}, {"pressure-outlet", 5},
                {"outlet", 16}, {"pressure-inlet", 4}, {"inlet", 10}};
  *code = 0;
  if (!name) return;
  for (const auto& t : kTests)
    if (std::strstr(name, t.text)) {
      *code = t.code;
      return;
    }
}

}  // extern "C"

namespace {

// The records attached to library datasets go before the directory is emptied.
void CgForgetDatasetObjects(vdm_CGNSVLib* p)
{
  // A piece shares the main record's directory, so clearing pointers there would cut the main
  // record off from its bases.
  if (!p->library || p->decomposition < 0) return;
  for (int idst : p->baseDatasets) {
    vdm_Dataset* ds = nullptr;
    vdm_LibraryGetDataset(p->library, idst, &ds);
    // Only the pointer on the dataset is cleared, so the directory no longer refers to a base
    // record once that record is gone.
    if (ds) vdm_DatasetSetLibPtr(ds, nullptr);
  }
}

}  // namespace
