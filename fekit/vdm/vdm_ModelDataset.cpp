/*
 * Defines and titles model dataset headers, moves whole datasets between a bound library and typed
 * memory blocks, and walks length-prefixed records inside those blocks. Titles come from one code
 * table, whether they go to a header, a bound library or a group. A read looks up the header,
 * sizes the buffer from its record length and storage type, and then lets the library fill it. A
 * vdm_ModelBuffer needs vdm_ModelBufferInit before anything else, because the View and Alloc calls
 * first act on what the buffer already holds. Its capacity and written fields carry ownership and
 * the zeroed state from one use to the next.
 */
#include "vdm/vdm_ModelDataset.h"

#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_DatasetResult.h"
#include "vdm/vdm_Library.h"
#include "vdm/vdm_ModelDataset_p.h"
#include "vis/vis_Units.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_Mem_p.h"
#include "vsy/vsy_MemUtil.h"

#include <cmath>
#include <cstring>

namespace {

struct ModelGroupTitle {
  int code;
  const char* title;
};

constexpr ModelGroupTitle kModelGroups[] = {
    {2080, "Mesh"},
    {2100, "Coordinate Systems"},
    {2113, "Node Sets"},
    {2114, "Element Sets"},
    {2116, "Element Entity Sets"},
    {2280, "Solution Properties"},
    {2300, "Element Properties"},
    {2310, "Material Properties"},
    {2320, "Load Cases"},
    {2330, "Restraint Cases"},
    {2340, "Initial Condition Cases"},
    {2540, "Element Data Arrays"},
    {2550, "Multipoint Constraint Cases"},
    {2560, "Function Properties"},
    {2600, "Contact Pairs"},
    {2640, "Units"},
    {2660, "Analytical Surfaces"},
    {2674, "Global Properties"},
};

// Never returns null: an unknown code such as 2641 gives "", so callers can copy or pass on the
// result untested. The text is a literal and needs no release.
const char* modelGroupTitle(int code)
{
  for (const ModelGroupTitle& g : kModelGroups)
    if (g.code == code) return g.title;
  return "";
}

int modelValueSize(int type)
{
  int size = 0;
  vsy_DataTypeSize(type, &size);
  return size;
}

// Must run whenever data changes, or the typed views would still point at the former block.
void setBufferViews(vdm_ModelBuffer* b)
{
  b->ints = static_cast<int*>(b->data);
  b->floats = static_cast<float*>(b->data);
  b->doubles = static_cast<double*>(b->data);
}

// The length word of a stream record in the buffer's storage type.
bool readStreamLength(const vdm_ModelBuffer* b, int64_t pos, int* n)
{
  if (b->type == 4) {
    // Adding 0.5 before truncating recovers a length stored slightly low: 2.9999999 gives 3.
    const double v = b->doubles[pos] + 0.5;
    // The negated test also rejects a NaN, for which both comparisons are false, and the upper
    // bound keeps the cast within int.
    if (!(v >= 0.0 && v < 2147483647.0)) return false;
    *n = static_cast<int>(v);
    return true;
  }
  if (b->type != 1 && b->type != 3) return false;
  *n = b->ints[pos];
  return *n >= 0;
}

}  // namespace

namespace vdm_model {

bool BufferReserve(vdm_ModelBuffer* b, int64_t bytes)
{
  if (bytes < 0) return false;
  // A view or an empty buffer has capacity 0, so the second test stops a request for 0 bytes from
  // passing as already owned.
  if (b->capacity >= bytes && b->capacity > 0) return true;
  // The old block goes before the new one is requested, so its values are lost and a failure
  // leaves b empty.
  vdm_ModelBufferFree(b);
  // At least one byte, so that an owned block has a positive capacity.
  const size_t n = static_cast<size_t>(bytes ? bytes : 1);
  // Cleared by the allocator, which for a large block takes pages the system
  // has cleared already. A load reads its datasets into the block one after
  // another, each written once from its start: whole huge pages fault once
  // per 2 MiB, not per page.
  void* p = vsy_mem::Zeroed(n, true);
  if (!p) return false;
  b->data = p;
  b->capacity = int64_t(n);
  b->written = 0;
  setBufferViews(b);
  return true;
}

// When it returns false, lrec, nrow and type keep what the caller put there; only idx is written.
bool DatasetHeader(vdm_Library* library, const char* name, int* idx, int64_t* lrec, int* nrow,
                   int* type)
{
  int num = 0;
  *idx = -1;
  vdm_LibrarySearchDataset(library, name, 1, idx, &num);
  vdm_Dataset* ds = nullptr;
  if (num > 0) vdm_LibraryGetDataset(library, *idx, &ds);
  if (!ds) return false;
  char dsname[256];
  int ncol = 0;
  vdm_DatasetInq(ds, dsname, lrec, nrow, &ncol, type);
  return true;
}

int64_t DatasetBytes(vdm_Library* library, const char* name)
{
  int idx = -1, nrow = 0, type = 0;
  int64_t lrec = 0;
  if (!DatasetHeader(library, name, &idx, &lrec, &nrow, &type)) return 0;
  const int size = modelValueSize(type);
  // Dividing the limit avoids overflow in the product: a length whose byte count does not fit in
  // 64 bits gives 0 too.
  if (lrec <= 0 || size <= 0 || lrec > INT64_MAX / size) return 0;
  return lrec * size;
}

}  // namespace vdm_model

extern "C" {

// Meant for raw storage: it releases nothing, so calling it on a buffer that owns a block would
// leak the block. The index starts at -1 because 0 is a valid one.
void vdm_ModelBufferInit(vdm_ModelBuffer* b)
{
  std::memset(b, 0, sizeof *b);
  b->idst = -1;
}

// The former block is freed first, so data must not lie inside it. Capacity stays 0, which later
// keeps vdm_ModelBufferFree from releasing the caller's block.
void vdm_ModelBufferView(vdm_ModelBuffer* b, void* data, int64_t num, int type)
{
  vdm_ModelBufferFree(b);
  b->data = data;
  b->num = num;
  b->type = type;
  setBufferViews(b);
}

int vdm_ModelBufferAlloc(vdm_ModelBuffer* b, int64_t num, int type)
{
  const int size = modelValueSize(type);
  if (size <= 0) {
    // A header-only storage type holds no values.
    vdm_ModelBufferFree(b);
    b->type = type;
    return num == 0 ? 1 : 0;
  }
  if (num < 0 || num > INT64_MAX / size) {
    vdm_ModelBufferFree(b);
    return 0;
  }
  const int64_t bytes = num * size;
  if (!vdm_model::BufferReserve(b, bytes)) return 0;
  // Only what earlier uses may have written needs clearing: a block comes zero from the
  // allocator, and a use writes inside its own values.
  const int64_t dirty = bytes < b->written ? bytes : b->written;
  // In a block of 1000 bytes, a use of 800 and then one of 200 clears 200 and leaves written at
  // 800; a following use of 1000 clears just the first 800.
  if (dirty > 0) std::memset(b->data, 0, static_cast<size_t>(dirty));
  if (bytes > b->written) b->written = bytes;
  b->num = num;
  b->type = type;
  setBufferViews(b);
  return 1;
}

void vdm_ModelBufferFree(vdm_ModelBuffer* b)
{
  if (b->capacity > 0) vsy_Free(b->data);
  // The dataset index outlives the release; a caller that wants it gone resets it, as
  // vdm_DataFunReadModelIndex does.
  const int idst = b->idst;
  std::memset(b, 0, sizeof *b);
  b->idst = idst;
}

void vdm_ModelGroupName(int code, char* title)
{
  std::strcpy(title, modelGroupTitle(code));
}

void vdm_DatasetSetModel(vdm_Dataset* dataset, int code, const char* description)
{
  vdm_DatasetAddAttString(dataset, "Model", modelGroupTitle(code));
  vdm_DatasetAddAttString(dataset, "Description", description);
}

void vdm_DataFunSetModel(vdm_DataFun* df, int idst, int code, const char* description)
{
  vdm_DataFunSetAttribute(df, idst, "Model", 0, 3, modelGroupTitle(code));
  vdm_DataFunSetAttribute(df, idst, "Description", 0, 3, description);
}

void vdm_DataFunBeginModelGroup(vdm_DataFun* df, int code)
{
  vdm_DataFunBeginGroup(df, modelGroupTitle(code));
}

vdm_Dataset* vdm_LibraryDefModelDataset(vdm_Library* library, const char* name, int64_t lrec,
                                        int nrow, int ncol, int type, int kind, int code,
                                        const char* description)
{
  vdm_Dataset* ds = vdm_DatasetBegin();
  if (!ds) return nullptr;
  vdm_DatasetDef(ds, name, lrec, nrow, ncol, type);
  vdm_DatasetSetKind(ds, kind);
  vdm_DatasetSetModel(ds, code, description);
  // From here on only the returned pointer may be used, since a refused header has been ended.
  return vdm_LibraryAdoptDataset(library, ds);
}

vdm_Dataset* vdm_LibraryAdoptDataset(vdm_Library* library, vdm_Dataset* dataset)
{
  int before = 0, after = 0;
  vdm_LibraryGetNumDatasets(library, &before);
  vdm_LibraryAddDataset(library, dataset);
  vdm_LibraryGetNumDatasets(library, &after);
  // A refusal shows only in the count: 5 datasets before and 5 after means the header was not
  // taken.
  if (after == before) {
    // Refused: the header is still ours.
    vdm_DatasetEnd(dataset);
    return nullptr;
  }
  return dataset;
}

void vdm_LibraryFindModelDataset(vdm_Library* library, const char* name, int* index, int* found)
{
  int idx = -1, num = 0;
  vdm_LibrarySearchDataset(library, name, 1, &idx, &num);
  *found = 0;
  *index = -1;
  if (num < 1) return;
  *index = idx;
  vdm_Dataset* ds = nullptr;
  vdm_LibraryGetDataset(library, idx, &ds);
  // A dataset of type 2 still gets its index reported with found 0, which tells it from an absent
  // one.
  int type = 0;
  if (ds) vdm_DatasetGetType(ds, &type);
  *found = ds && type != 2 ? 1 : 0;
}

// The index is looked up in library but read through df, so library must be the one bound to df.
int vdm_DataFunReadModelIndex(vdm_DataFun* df, vdm_Library* library, int idst, vdm_ModelBuffer* b,
                              const char* caller)
{
  vdm_Dataset* ds = nullptr;
  if (idst >= 0) vdm_LibraryGetDataset(library, idst, &ds);
  if (!ds) {
    vdm_ModelBufferFree(b);
    b->idst = -1;
    return 0;
  }
  char name[256];
  int64_t lrec = 0;
  int nrow = 0, ncol = 0, type = 0;
  vdm_DatasetInq(ds, name, &lrec, &nrow, &ncol, &type);
  if (!vdm_ModelBufferAlloc(b, lrec, type)) {
    vsy_ErrorReport(caller, SYS_ERROR_MEMORY, name);
    return -1;
  }
  b->nrow = nrow;
  b->ncol = ncol;
  b->idst = idst;
  // An empty dataset still counts as read. The result is 1 whatever the read did, and values it
  // leaves unwritten are the zeros from the allocation.
  if (lrec > 0) vdm_DataFunReadDataset(df, idst, b->data);
  return 1;
}

int vdm_DataFunReadModelBuffer(vdm_DataFun* df, vdm_Library* library, const char* name,
                               vdm_ModelBuffer* b, const char* caller)
{
  int idx = -1, num = 0;
  vdm_LibrarySearchDataset(library, name, 1, &idx, &num);
  return vdm_DataFunReadModelIndex(df, library, num > 0 ? idx : -1, b, caller);
}

int vdm_DataFunSaveModelDataset(vdm_DataFun* df, const char* name, int64_t lrec, int nrow, int ncol,
                                int type, int code, const char* description, const void* data)
{
  int idst = -1;
  vdm_DataFunDefDataset(df, name, lrec, nrow, ncol, type, &idst);
  if (idst < 0) return -1;
  vdm_DataFunSetModel(df, idst, code, description);
  // With null data the dataset is defined and titled but gets no values.
  if (lrec > 0 && data) vdm_DataFunWriteDataset(df, idst, data);
  return idst;
}

int vdm_ModelStreamNext(const vdm_ModelBuffer* b, int64_t* pos, int* n, const void** values)
{
  const int64_t at = *pos;
  int len = 0;
  if (at < 0 || at >= b->num || !readStreamLength(b, at, &len)) return 0;
  // Subtracting avoids overflow: with 10 values held and the length at 6, a record of 3 fits and
  // one of 4 is refused.
  if (len > b->num - at - 1) return 0;
  *n = len;
  const int size = b->type == 4 ? 8 : 4;
  *values = static_cast<const unsigned char*>(b->data) + (at + 1) * size;
  *pos = at + 1 + len;
  return 1;
}

// No room is checked: the buffer must already hold *pos + 1 + n values. From position 5 with n =
// 3, the length goes to 5, the values to 6 through 8, and *pos becomes 9.
void* vdm_ModelStreamPut(vdm_ModelBuffer* b, int64_t* pos, int n)
{
  const int64_t at = *pos;
  *pos = at + 1 + n;
  if (b->type == 4) {
    b->doubles[at] = n;
    return b->doubles + at + 1;
  }
  b->ints[at] = n;
  return b->ints + at + 1;
}

void vdm_LibraryDefUnits(vis_Units* units, vdm_Library* library)
{
  if (!units) return;
  // The 12 codes and 7 factors match what vdm_ReadUnitsDataset writes, so the lengths and that
  // fill must change together.
  vdm_LibraryDefModelDataset(library, "UNITS.TYPE.T", 12, 12, 1, 1, 1103, 2640, "Units Type");
  vdm_LibraryDefModelDataset(library, "UNITS.T", 7, 7, 1, 4, 1104, 2640, "Units Real Data");
}

}  // extern "C"
