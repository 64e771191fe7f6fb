// The dataset reader's entry: the dataset, its locator and the buffer made
// ready before the model objects or the reader of its kind fill it.
#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_DatasetCompanion.h"
#include "vdm/vdm_ModelRead.h"
#include "vdm/vdm_ModelTables.h"
#include "vdm/vdm_NASDataLoc.h"
#include "vdm/vdm_NASFilDeferred.h"
#include "vdm/vdm_NASLib.h"
#include "vdm/vdm_NASLibElem.h"
#include "vdm/vdm_NASh5Result_p.h"
#include "vdm/vdm_NASxdb_p.h"
#include "vis/vis_IdTran.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_Mem_p.h"
#include "vsy/vsy_MemUtil.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int kParamInts = 200;
// Character datasets count four characters a value.
constexpr int kParamChars = 200;

// "PARAMETER.INT.T": the counts, the scan's parameters and the library type.
void NASReadIntParams(vdm_NASLib* lib, int64_t lrec, int* ints)
{
  if (lrec < 14) return;
  ints[0] = lib->frame.numnode;
  ints[1] = lib->frame.numelem;
  ints[2] = lib->param2;
  ints[3] = lib->param3;
  ints[8] = lib->param8;
  ints[9] = lib->param9;
  ints[10] = lib->param10;
  ints[11] = lib->param11;
  ints[13] = lib->frame.open ? lib->frame.open : 10;
}

// "PARAMETER.HOL.T": the tape code in 80 characters (zero padded), the
// program, the version text and the date (00/00/00 for an XDB database).
void NASReadTextParams(vdm_NASLib* lib, int64_t lrec, char* text)
{
  if (lrec * 4 < 144) return;
  std::strncpy(text, lib->tapecode, 80);
  // An XDB database and an HDF5 file name their program in capitals.
  std::memcpy(text + 80, lib->frame.open == 33 || lib->frame.open == 34 ? "NASTRAN" : "Nastran", 7);
  std::strncpy(text + 96, lib->versiontext, 16);
  char date[32];
  std::snprintf(date, sizeof date, "%02d/%02d/%02d", lib->date[0] % 100, lib->date[1] % 100,
                lib->date[2] % 100);
  const size_t n = std::strlen(date);
  std::memcpy(text + 128, date, n < 16 ? n : 16);
}

// Class -65 serves the buckling load factors and the grid tables' kinetic
// energy group; the grid datasets name their row.
bool NASGridEnergyRow(void* user)
{
  int row = 0;
  vdm_NASDataLocGetTypeIndex(static_cast<vdm_NASDataLoc*>(user), &row);
  return row != 0;
}

// The classes whose readers place only the selected columns: the grid
// point tables (node columns) and the element tables read through the
// element's block (element columns). 0 for every other class.
int NASSelectionKind(int kind)
{
  static const int kNodeClasses[] = {-42, -24, -14, -30, -33, -34, -40, -59};
  static const int kElemClasses[] = {-2,  -3,  -4,  -6,  -8,  -19, -23, -29, -32,
                                     -36, -37, -39, -46, -47, -48, -50, -62, -66};
  for (int k : kNodeClasses)
    if (k == kind) return 1;
  for (int k : kElemClasses)
    if (k == kind) return 4;
  return 0;
}

// Loads the selected columns into the kind's selection table and makes
// the reads that follow place only them; false when the table cannot be
// made (the read then places every column).
bool NASBeginSelection(vdm_NASLib* lib, int enttype, int n, const int* cols, int64_t* offs)
{
  vis_IdTran*& table = enttype == 1 ? lib->idtran6 : lib->idtran7;
  if (!table) table = vis_IdTranBegin();
  if (!table) return false;
  // Columns start at 1; any other number selects nothing, and the table
  // keeps no negative ids.
  bool valid = true;
  for (int i = 0; i < n && valid; ++i) valid = cols[i] >= 1;
  if (valid) {
    vis_IdTranMatchIds(table, n, cols);
  } else {
    vis_IdTranDef(table, n);
    for (int i = 0; i < n; ++i) vis_IdTranSetId(table, i + 1, cols[i] >= 1 ? cols[i] : 0);
  }
  vdm_InitOffsets(offs, n);
  lib->selecttable = table;
  lib->selectoffs = offs;
  lib->selectcount = n;
  lib->selectnext = 0;
  return true;
}

void NASEndSelection(vdm_NASLib* lib)
{
  if (!lib->selectoffs) return;
  lib->selectoffs[lib->selectcount] = lib->selectnext;
  lib->selecttable = nullptr;
  lib->selectoffs = nullptr;
  lib->selectcount = 0;
  lib->selectnext = 0;
}

// A table of one section code per element, read whole or for the listed
// columns (the element indices), one value each. A selection longer than
// the dataset is read whole.
void NASReadElemCodes(const std::vector<int>& codes, int64_t lrec, int n, const int* cols,
                      int* values, int64_t* offs)
{
  if (n > 0 && offs && n <= lrec) {
    for (int i = 0; i < n; ++i) {
      const int c = cols[i];
      values[i] = c >= 1 && size_t(c) <= codes.size() ? codes[size_t(c - 1)] : 0;
      offs[i] = i;
    }
    offs[n] = n;
    return;
  }
  for (int64_t e = 0; e < lrec && size_t(e) < codes.size(); ++e) values[e] = codes[size_t(e)];
}

// The reader of the dataset's class (or kit kind) fills the prepared
// buffer; a class without one reads nothing, as an unknown class does.
void NASReadTable(vdm_NASLib* lib, vdm_NASDataLoc* loc, const char* name, int kind, int64_t lrec,
                  int type, int ncols, const int* cols, void* data, int64_t* offs)
{
  if ((kind == -42 || kind == -24 || kind == -14 || kind == -30 || kind == -33 || kind == -34 ||
       kind == -40 || kind == -59) &&
      (type == 2 || type == 6) && loc)
    vdm_NASLibReadGridTable(lib, loc, lrec, static_cast<float*>(data));
  else if ((kind == -3 || kind == -28 || kind == -20) && type == 2 && loc)
    vdm_NASLibReadElemTable(lib, loc, lrec, static_cast<float*>(data));
  else if ((kind == -8 || kind == -39 || kind == -46 || kind == -19 || kind == -32) && type == 2 &&
           loc)
    vdm_NASLibReadPlyTable(lib, loc, lrec, static_cast<float*>(data));
  else if ((kind == -48 || kind == -47 || kind == -37 || kind == -36 || kind == -62 ||
            kind == -66 || kind == -23 || kind == -63 || kind == -64 || kind == -45 ||
            kind == -44 || kind == -49 || kind == -29 || kind == -22 || kind == -50) &&
           type == 2 && loc)
    vdm_NASLibReadElemMiscTable(lib, loc, lrec, static_cast<float*>(data));
  else if ((kind == -43 || kind == -60) && type == 2 && loc)
    vdm_NASLibReadFacePressures(lib, loc, lrec, static_cast<float*>(data));
  else if (kind == -4 && type == 2 && loc)
    vdm_NASLibReadElemForces(lib, loc, lrec, static_cast<float*>(data));
  else if ((kind == -2 || kind == -6) && type == 2 && loc)
    vdm_NASLibReadElemScalars(lib, loc, lrec, static_cast<float*>(data));
  else if (kind == -5 && (type == 2 || type == 6) && loc)
    vdm_NASLibReadForceBalance(lib, loc, lrec, static_cast<float*>(data));
  else if ((kind == -10 || kind == -11 || kind == -13) && type == 2 && loc)
    vdm_NASLibReadElemHistory(lib, loc, lrec, static_cast<float*>(data));
  else if (kind == -15 && type == 2 && loc)
    vdm_NASLibReadPlyHistory(lib, loc, lrec, static_cast<float*>(data));
  else if (kind == -12 && type == 2 && loc)
    vdm_NASLibReadForceBalanceHistory(lib, loc, lrec, static_cast<float*>(data));
  else if ((kind == -16 || kind == -17 || kind == -18) && type == 2 && loc)
    vdm_NASLibReadRandom(lib, loc, lrec, static_cast<float*>(data));
  else if (kind == 3100 && type == 2 && loc)
    vdm_NASLibReadGridHistory(lib, loc, lrec, static_cast<float*>(data));
  else if (kind == -65 && (type == 2 || type == 6) && loc && NASGridEnergyRow(loc))
    vdm_NASLibReadGridTable(lib, loc, lrec, static_cast<float*>(data));
  else if ((kind == 5108 || kind == 5110 || kind == 5111 || kind == 5113 || kind == -61 ||
            kind == -65) &&
           (type == 2 || type == 6) && loc)
    vdm_NASLibReadContrib(lib, loc, lrec, static_cast<float*>(data));
  else if ((kind == -38 || kind == -41) && (type == 1 || type == 2) && loc)
    vdm_NASLibReadEigenTable(lib, loc, lrec, type, data);
  else if (kind == -31 && (type == 2 || type == 4) && loc)
    vdm_NASLibReadExtMatrix(lib, loc, lrec, type, data);
  else if (kind == -35 && (type == 4 || type == 7) && loc)
    vdm_NASLibReadModalMatrix(lib, loc, lrec, data);
  else if (kind == 5106 && type == 1) {
    // The layer lists of the ply tables.
    const auto found = lib->plylayers.find(name);
    int* values = static_cast<int*>(data);
    for (int64_t k = 0;
         found != lib->plylayers.end() && k < lrec && size_t(k) < found->second.size(); ++k)
      values[k] = found->second[size_t(k)];
  } else if (kind == 5105 && type == 1) {
    // The element section codes, one per element: the model's, or a ply
    // table's.
    const auto found = lib->plysections.find(name);
    const bool own = std::strcmp(name, "ELEM.SECT.E") == 0;
    if (own || found != lib->plysections.end())
      NASReadElemCodes(own ? lib->sections : found->second, lrec, ncols, cols,
                       static_cast<int*>(data), offs);
  } else if (kind == 1012 && type == 1 && lrec <= kParamInts)
    NASReadIntParams(lib, lrec, static_cast<int*>(data));
  else if (kind == 1013 && type == 3 && lrec <= kParamChars)
    NASReadTextParams(lib, lrec, static_cast<char*>(data));
}

}  // namespace

extern "C" {

int64_t vdm_NASLibSelectPlace(vdm_NASLib* lib, int column, int64_t natural, int64_t size)
{
  if (!lib->selectoffs) return natural;
  int k = 0;
  if (column >= 1) vis_IdTranIndex(lib->selecttable, column, &k);
  if (k < 1 || k > lib->selectcount) return -1;
  int64_t& place = lib->selectoffs[k - 1];
  if (place < 0) {
    place = lib->selectnext;
    lib->selectnext += size;
  }
  return place;
}

void vdm_NASLib_ReadDataset(vdm_NASLib* lib, int idst, int ncols, const int* cols, void* data,
                            int64_t* offs)
{
  vdm_Dataset* ds = nullptr;
  vdm_LibraryGetDataset(lib->library, idst, &ds);
  if (!ds) return;
  char name[VDM_NASLIB_TEXT];
  int64_t lrec = 0;
  int nrow = 0, ncol = 0, type = 0;
  vdm_DatasetInq(ds, name, &lrec, &nrow, &ncol, &type);
  void* user = nullptr;
  vdm_DatasetGetPtr(ds, &user);
  int kind = 0, perentity = 0, cplx = 0;
  if (user) {
    uint64_t position = 0;
    int p1 = 0, p2 = 0, p3 = 0;
    vdm_NASDataLocGet(static_cast<vdm_NASDataLoc*>(user), &position, &kind, &p1, &p2, &p3,
                      &perentity, &cplx);
  } else {
    vdm_DatasetGetKind(ds, &kind);
    // The index, step and step-value lists of the histories.
    if (vdm_LibraryReadCompanion(lib->companions, ds, kind, data)) return;
    if ((kind == 5103 || kind == 5104) &&
        vdm_NASLibReadCompMap(lib, ds, lrec, static_cast<int*>(data)))
      return;
    if (kind == 5107 && vdm_NASLibReadEntDof(lib, ds, lrec, static_cast<int*>(data))) return;
    // The mesh and the global properties of the model.
    vdm_ModelObjects objects{};
    objects.connect = lib->frame.connect;
    objects.gprop = lib->gprop;
    objects.csys = lib->csys;
    objects.rcase = lib->rcases;
    objects.mcase = lib->mcases;
    objects.lcase = lib->lcases;
    objects.eprop = lib->eprops;
    objects.mprop = lib->mprops;
    objects.sprop = lib->sprops;
    objects.units = lib->units;
    objects.nodesets = lib->nodesets;
    objects.elemsets = lib->elemsets;
    char base[VDM_NASLIB_TEXT];
    int id1 = 0, id2 = 0, id3 = 0;
    vdm_DatasetSplitName(ds, base, &id1, &id2, &id3);
    // The element data the connectivity records carried.
    const vdm_NASFilElemLists lists = {lib->thickrecs, lib->offsetrecs, lib->orientrecs,
                                       lib->matorient};
    const bool elemdata =
        (kind >= 1050 && kind <= 1055 && kind != 1051) || kind == 1018 || kind == 1061;
    if (elemdata) {
      // the lists leave the entries of other elements as they are
      vdm_DatasetDataInit(data, lrec, type, 0);
      if (vdm_NASFil_ReadElemData(&lists, lib->frame.connect, lib->eprops, 0, kind, lrec, type,
                                  data))
        return;
    }
    // The named id lists, which hold the bolt groups only.
    if ((kind == 1090 || kind == 1091) && type == 1) {
      vsy_Dictionary* lists = kind == 1090 ? lib->elemidlists : lib->nodeidlists;
      vis_IdTran* group = kind == 1090 ? lib->boltelems : lib->boltnodes;
      int count = 0;
      if (group) vis_IdTranInq(group, &count);
      vdm_DatasetDataInit(data, lrec, type, 0);
      if (lists && count <= lrec) vdm_ReadIdTranDataset(lists, ds, static_cast<int*>(data));
      return;
    }
    int handled = 0;
    if (kind != 1012 && kind != 1013)
      vdm_ReadModelDataset(&objects, kind, id1, lib->doubleprec, data, lrec, &handled);
    if (handled) return;
  }
  // Result tables of negative class have undefined values where an entity
  // has no entry; everything else starts from zeros.
  // Of an HDF5 file's results only the table reader's start undefined: the
  // grid-addressed reader clears each element block it writes.
  const int undef = lib->frame.mode1 && kind < 0 && kind != -31 && kind != -35 &&
                    (lib->frame.open != 34 || kind == -1);
  const int enttype = user && ncols > 0 && cols && offs ? NASSelectionKind(kind) : 0;
  // The selected grids' values are packed from the start of the buffer, at
  // most count values (pairs in complex form) each: only those places are
  // prepared, so that a read of a few grids does not clear a whole record.
  int64_t prepare = lrec;
  if (enttype == 1 && perentity >= 1 && perentity <= 6)
    prepare =
        std::min<int64_t>(lrec, int64_t(ncols) * perentity * (cplx == 5 || cplx == 6 ? 2 : 1));
  // A whole result table is usually a large block the caller has just
  // allocated, which the clearing writes page by page: taken in huge pages,
  // that costs a fault per 2 MiB instead of per 4 KiB.
  if (user && prepare > 0) {
    int bytes = 0;
    vsy_DataTypeSize(type, &bytes);
    if (bytes > 0) vsy_mem::AdviseHuge(data, size_t(prepare) * size_t(bytes));
  }
  // A whole XDB result read prepares its buffer as it passes it, once.
  const bool xdbwhole = user && lib->xdb && lib->frame.open != 34 && kind == -1 &&
                        (type == 2 || type == 6) && !(ncols > 0 && cols && offs);
  if (!xdbwhole) vdm_DatasetDataInit(data, prepare, type, undef);
  if (user && lib->frame.open == 34) {
    // The result tables of an HDF5 file, selected nodes or elements packed
    // in the order the rows give them.
    const int h5type = ncols > 0 && cols && offs ? vdm_NASLib_H5EntityType(lib, idst) : 0;
    const bool selected = h5type && NASBeginSelection(lib, h5type, ncols, cols, offs);
    if (type == 2 || type == 6)
      vdm_NASLib_H5ReadDataset(lib, idst, type == 6 ? 2 * lrec : lrec, static_cast<float*>(data));
    if (selected) NASEndSelection(lib);
    return;
  }
  if (user && lib->xdb && kind == -1) {
    // The selected nodes or elements of an XDB result are packed in the
    // order the database yields them.
    const int xdbtype = ncols > 0 && cols && offs ? vdm_NASLib_XDBEntityType(lib, idst) : 0;
    const bool selected = xdbtype && NASBeginSelection(lib, xdbtype, ncols, cols, offs);
    // Complex values of one dataset (type 6) are pairs of floats.
    if (type == 2 || type == 6)
      vdm_NASLib_XDBReadResult(lib, idst, type == 6 ? 2 * lrec : lrec, static_cast<float*>(data),
                               !xdbwhole, undef ? 0xff : 0);
    if (selected) NASEndSelection(lib);
    return;
  }
  if (enttype) NASBeginSelection(lib, enttype, ncols, cols, offs);
  NASReadTable(lib, static_cast<vdm_NASDataLoc*>(user), name, kind, lrec, type, ncols, cols, data,
               offs);
  NASEndSelection(lib);
}

}  // extern "C"
