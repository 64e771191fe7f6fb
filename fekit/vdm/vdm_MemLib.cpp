/*
 * Holds a library of datasets in memory and converts it to and from one byte stream. Open starts
 * an empty library for status 2; for other statuses it parses the stream whose address arrives in
 * place of a path. Loaded datasets point into that stream, so its buffer must stay unchanged until
 * Close, while written datasets own a heap copy. A dataset of type 0 holds a nested library, and
 * dataset calls act on the level chosen by LibDataset. Streaming starts from the top library
 * whatever that level is, and Close releases the whole tree.
 */
#include "vdm/vdm_MemLib.h"

#include "vdm/vdm_LibFrame_p.h"
#include "vdm/vdm_ModelRead.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_List.h"
#include "vsy/vsy_MachInfo.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_MemUtil.h"

#include <cstring>
#include <initializer_list>
#include <utility>

namespace {

constexpr int kMemMagic = 4269;
constexpr int kMemFormat = 100;
// 14 ints of 4 bytes: magic, format, six for the creation stamp and six for the modification
// stamp.
constexpr int kMemHeader = 56;
// Bounds the recursion of MemLoadBlock, whose every level puts a path and a record buffer on the
// stack.
constexpr int kMemMaxDepth = 64;

// Bytes per value of the data types a memory library holds; others count 0.
int64_t MemElemSize(int type)
{
  // Stays 0 for a type without a size, so byte counts computed from it become 0 and the loader
  // refuses data for such a type.
  int size = 0;
  if (type >= 1 && type <= 7 && type != 5) vsy_DataTypeSize(type, &size);
  return size;
}

// Fills six ints, date in 0 to 2 and time in 3 to 5; vdm_MemLibGetInteger hands the halves out
// separately.
void MemStampNow(int* stamp)
{
  int status = 0;
  vsy_MachInfoDateNum(&status, &stamp[0], &stamp[1], &stamp[2]);
  vsy_MachInfoTimeNum(&status, &stamp[3], &stamp[4], &stamp[5]);
}

int MemCount(vdm_Library* lib)
{
  int n = 0;
  if (lib) vdm_LibraryGetNumDatasets(lib, &n);
  return n;
}

// Null for a null library or an index outside 0 .. count-1, so callers need just one test.
vdm_Dataset* MemDataset(vdm_Library* lib, int idst)
{
  vdm_Dataset* ds = nullptr;
  if (lib && idst >= 0 && idst < MemCount(lib)) vdm_LibraryGetDataset(lib, idst, &ds);
  return ds;
}

void MemFail(vdm_MemLib* p, const char* fn, int code, const char* msg)
{
  vdm_LibFrameFail(&p->frame, fn, code, msg);
}

// Frees the data copies and nested libraries below lib (not lib itself).
void MemReleaseTree(vdm_Library* lib)
{
  const int n = MemCount(lib);
  for (int i = 0; i < n; ++i) {
    vdm_Dataset* ds = MemDataset(lib, i);
    if (!ds) continue;
    int type = 0, owner = 0;
    void* ptr = nullptr;
    vdm_DatasetGetType(ds, &type);
    // Integer 1 of a dataset is its owner mark: 1 for a heap copy made by WriteDataset, 2 for data
    // lying in the caller's stream, which must not be freed here.
    vdm_DatasetGetInt(ds, 1, &owner);
    vdm_DatasetGetPtr(ds, &ptr);
    if (type == 0 && ptr) {
      // The nested library's own data goes first, since its datasets can no longer be reached once
      // it is ended.
      auto* nested = static_cast<vdm_Library*>(ptr);
      MemReleaseTree(nested);
      vdm_LibraryEnd(nested);
    } else if (owner == 1) {
      vsy_Free(ptr);
    }
    vdm_DatasetSetPtr(ds, nullptr);
  }
}

// ---- writing the stream -------------------------------------------------

struct MemWriter {
  unsigned char* out;  // NULL: only count
  int64_t size;
  void Put(const void* bytes, int64_t n)
  {
    // The n > 0 test also keeps a null source, passed for a dataset without data, away from
    // memcpy.
    if (out && n > 0) std::memcpy(out + size, bytes, size_t(n));
    size += n;
  }
  void Int(int v) { Put(&v, 4); }
  void Int64(int64_t v) { Put(&v, 8); }
};

// counting: every dataset counts a data length field (the size StreamNum
// promises); writing: library datasets have none. false when interrupted.
bool MemWriteBlock(vdm_MemLib* p, vdm_Library* lib, MemWriter& w, bool counting)
{
  const int n = MemCount(lib);
  // A block is its dataset count followed by the datasets; nested libraries repeat the same layout
  // in place.
  w.Int(n);
  for (int i = 0; i < n; ++i) {
    vdm_Dataset* ds = MemDataset(lib, i);
    int len = 0;
    vdm_DatasetStreamNum(ds, &len);
    // One buffer serves the dataset record and then each attribute record, hence the larger of the
    // two limits.
    unsigned char record[VDM_ATTRIBUTE_STREAM_MAX > VDM_DATASET_STREAM_MAX
                             ? VDM_ATTRIBUTE_STREAM_MAX
                             : VDM_DATASET_STREAM_MAX];
    vdm_DatasetStreamSave(ds, record);
    w.Int(len);
    w.Put(record, len);
    int na = 0;
    vdm_DatasetGetNumAttributes(ds, &na);
    w.Int(na);
    for (int k = 0; k < na; ++k) {
      vdm_Attribute* att = nullptr;
      vdm_DatasetGetAttribute(ds, k, &att);
      int alen = 0;
      vdm_AttributeStreamNum(att, &alen);
      vdm_AttributeStreamSave(att, record);
      w.Int(alen);
      w.Put(record, alen);
    }
    int type = 0;
    int64_t lrec = 0;
    void* ptr = nullptr;
    vdm_DatasetGetType(ds, &type);
    vdm_DatasetGetLRec(ds, &lrec);
    vdm_DatasetGetPtr(ds, &ptr);
    char name[256];
    vdm_DatasetGetName(ds, name);
    if (type != 0) {
      // A dataset never written gets length 0 and no bytes, which lets the loader tell it from one
      // with data.
      const int64_t bytes = ptr ? lrec * MemElemSize(type) : 0;
      w.Int64(bytes);
      w.Put(ptr, bytes);
    } else {
      // The count therefore exceeds the bytes written by 8 per library dataset: two of them make
      // it 16 larger. The loader stops after the last block and ignores bytes left over.
      if (counting) w.size += 8;
      if (ptr && !MemWriteBlock(p, static_cast<vdm_Library*>(ptr), w, counting)) return false;
      // A missing nested library goes out as an empty block, because the loader reads a block for
      // every dataset of type 0.
      if (!ptr) w.Int(0);
    }
    vdm_LibFrameSetText(&p->frame, name);
    if (vdm_LibFrameProgress(&p->frame)) return false;
  }
  return true;
}

// ---- loading a stream ---------------------------------------------------

struct MemReader {
  const unsigned char* at;
  int64_t left;
  bool swap;
  int64_t total;  // the stream's size
  bool Bytes(void* dst, int64_t n)
  {
    // Refuses before anything is consumed, so left never drops below zero.
    if (n < 0 || n > left) return false;
    std::memcpy(dst, at, size_t(n));
    at += n;
    left -= n;
    return true;
  }
  bool Int(int* v)
  {
    if (!Bytes(v, 4)) return false;
    if (swap) vsy_Swap4(v, 4);
    return true;
  }
  bool Int64(int64_t* v)
  {
    if (!Bytes(v, 8)) return false;
    if (swap) vsy_Swap8(v, 8);
    return true;
  }
};

// Code 0 means no fault. A load that returns false with code 0 was interrupted, and Open then
// keeps what was loaded.
struct MemLoadError {
  int code = 0;
  const char* message = "";
};

// Copies the int out because offsets such as 8 + k need not be aligned, and leaves the record as
// it is so that it can be checked before it is swapped.
int MemRecordInt(const unsigned char* rec, int64_t at, bool swap)
{
  int v = 0;
  std::memcpy(&v, rec + at, 4);
  if (swap) vsy_Swap4(&v, 4);
  return v;
}

void MemRecordSwap4(unsigned char* rec, int64_t at)
{
  vsy_Swap4(rec + at, 4);
}

// A dataset header record of len bytes, checked and put into this machine's
// order in rec (zeroed to the longest record first).
bool MemDatasetRecord(const unsigned char* src, int len, bool swap, unsigned char* rec)
{
  // The layout is an int, the name length k, k name bytes, an 8-byte value and three ints, k + 28
  // bytes in all; 29 is the case k = 1.
  if (len < 29 || len > VDM_DATASET_STREAM_MAX) return false;
  std::memset(rec, 0, VDM_DATASET_STREAM_MAX);
  std::memcpy(rec, src, size_t(len));
  const int k = MemRecordInt(rec, 4, swap);
  // k counts the closing NUL. A name stored in 4 bytes needs len 32, with the 8-byte value at 12
  // and the ints at 20, 24 and 28. The length test comes before the NUL test, which keeps that
  // index inside the record.
  if (k < 1 || k > 256 || len != k + 28 || rec[8 + k - 1] != 0) return false;
  if (swap) {
    MemRecordSwap4(rec, 0);
    MemRecordSwap4(rec, 4);
    // The name at 8 is skipped, since single bytes have no order.
    vsy_Swap8(rec + 8 + k, 8);
    for (int w = 0; w < 3; ++w) MemRecordSwap4(rec, 16 + k + 4 * w);
  }
  return true;
}

// An attribute record: tag, k, name, type, count, value bytes b, value.
bool MemAttributeRecord(const unsigned char* src, int len, bool swap, unsigned char* rec)
{
  // The fixed fields take k + 20 bytes, so the shortest record, with k = 1 and no value, has 21.
  if (len < 21 || len > VDM_ATTRIBUTE_STREAM_MAX) return false;
  std::memset(rec, 0, VDM_ATTRIBUTE_STREAM_MAX);
  std::memcpy(rec, src, size_t(len));
  const int k = MemRecordInt(rec, 4, swap);
  // k + 20 must fit in len before the ints behind the name are read. With k = 6 they lie at 14, 18
  // and 22, and the value starts at 26.
  if (k < 1 || k > 256 || k + 20 > len || rec[8 + k - 1] != 0) return false;
  const int type = MemRecordInt(rec, 8 + k, swap);
  const int b = MemRecordInt(rec, 16 + k, swap);
  // The value's byte count is checked against the record before it is added to anything.
  if (b < 0 || b > len || len != k + b + 20) return false;
  if (swap) {
    for (int at : {0, 4, 8 + k, 12 + k, 16 + k}) MemRecordSwap4(rec, at);
    unsigned char* value = rec + 20 + k;
    // The unit to reverse depends on the type: 4 bytes for 1 and 2, 8 bytes for 4, pairs for 13.
    // Values of other types stay as stored.
    if (type == 1 || type == 2) vsy_Swap4(value, b);
    if (type == 4) vsy_Swap8(value, b);
    if (type == 13)
      for (int i = 0; i + 1 < b; i += 2) std::swap(value[i], value[i + 1]);
  }
  return true;
}

// Reads one library block into lib. false on a fault (err set) or an
// interrupt (err clear); what was loaded stays.
bool MemLoadBlock(vdm_MemLib* p, vdm_Library* lib, MemReader& r, int depth, MemLoadError& err)
{
  // The top library is depth 0, so a block at depth 65 is refused.
  if (depth > kMemMaxDepth) {
    err = {SYS_ERROR_FORMAT, "Stream nesting"};
    return false;
  }
  int n = 0;
  if (!r.Int(&n) || n < 0) {
    err = {SYS_ERROR_FORMAT, "Stream ends early"};
    return false;
  }
  char path[1024];
  int libtype = 0;
  // Nested libraries are defined with the path and type of their parent.
  vdm_LibraryInq(lib, path, &libtype);
  for (int i = 0; i < n; ++i) {
    // The error is set ahead of each step, so a bare return false reports the right one; it is
    // cleared once the dataset is complete.
    err = {SYS_ERROR_FORMAT, "Stream ends early"};
    int len = 0;
    if (!r.Int(&len)) return false;
    // Must come before MemDatasetRecord, which copies len bytes from the stream without knowing
    // how many remain.
    if (len < 0 || len > r.left) return false;
    unsigned char rec[VDM_ATTRIBUTE_STREAM_MAX > VDM_DATASET_STREAM_MAX ? VDM_ATTRIBUTE_STREAM_MAX
                                                                        : VDM_DATASET_STREAM_MAX];
    err = {SYS_ERROR_FORMAT, "Stream record"};
    if (!MemDatasetRecord(r.at, len, r.swap, rec)) return false;
    r.at += len;
    r.left -= len;
    vdm_Dataset* ds = vdm_DatasetBegin();
    if (!ds) {
      err = {SYS_ERROR_MEMORY, ""};
      return false;
    }
    vdm_DatasetStreamLoad(ds, rec);
    int type = 0;
    int64_t lrec = 0;
    vdm_DatasetGetType(ds, &type);
    vdm_DatasetGetLRec(ds, &lrec);
    vdm_LibraryError(lib);
    // Until the add below succeeds the dataset belongs to this function and is ended here; after
    // that the library holds it, and later faults leave it there for Close.
    if (vdm_DatasetError(ds) || lrec < 0) {
      vdm_DatasetEnd(ds);
      return false;
    }
    vdm_LibraryAddDataset(lib, ds);
    if (vdm_LibraryError(lib)) {
      vdm_DatasetEnd(ds);
      return false;
    }
    int na = 0;
    err = {SYS_ERROR_FORMAT, "Stream ends early"};
    if (!r.Int(&na) || na < 0) return false;
    for (int k = 0; k < na; ++k) {
      int alen = 0;
      err = {SYS_ERROR_FORMAT, "Stream ends early"};
      if (!r.Int(&alen) || alen < 0 || alen > r.left) return false;
      err = {SYS_ERROR_FORMAT, "Stream record"};
      if (!MemAttributeRecord(r.at, alen, r.swap, rec)) return false;
      r.at += alen;
      r.left -= alen;
      vdm_Attribute* att = vdm_AttributeBegin();
      if (!att) {
        err = {SYS_ERROR_MEMORY, ""};
        return false;
      }
      vdm_AttributeStreamLoad(att, rec);
      const int before = k;
      // A result still equal to k, the number of attributes already added, is taken as a refusal,
      // and the attribute is then freed here instead of being left to the dataset.
      if (vdm_AttributeError(att) || vdm_DatasetAddAttribute(ds, att) == before) {
        vdm_AttributeEnd(att);
        return false;
      }
    }
    char name[256];
    vdm_DatasetGetName(ds, name);
    if (type != 0) {
      int64_t bytes = 0;
      err = {SYS_ERROR_FORMAT, "Stream ends early"};
      if (!r.Int64(&bytes) || bytes < 0 || bytes > r.left) return false;
      // With 8-byte values and a stream of 1000 bytes, a dataset without data may claim up to 125
      // values. A type without a size is bounded by the stream's byte count itself.
      const int64_t e = MemElemSize(type);
      err = {SYS_ERROR_FORMAT, "Stream record"};
      // A dataset the stream holds no data for may not claim more values
      // than the whole stream could: a reader sizes its buffer by them.
      if (!bytes && lrec > r.total / (e ? e : 1)) return false;
      if (bytes) {
        // The division comes first so that lrec * e cannot overflow. For lrec 10 and e 8, 80 bytes
        // pass; 84 also give 84 / 8 = 10 but fail the exact comparison.
        if (e == 0 || lrec > bytes / e || lrec * e != bytes) return false;
        // Mark 2 keeps the release from freeing stream memory and tells ReadDataset that the
        // values may need swapping.
        vdm_DatasetSetInt(ds, 1, 2);
        if (vdm_DatasetError(ds)) {
          err = {SYS_ERROR_MEMORY, ""};
          return false;
        }
        // No copy is made: the dataset points straight into the caller's buffer, at whatever
        // alignment the preceding records leave.
        vdm_DatasetSetPtr(ds, const_cast<unsigned char*>(r.at));
        r.at += bytes;
        r.left -= bytes;
      }
    } else {
      vdm_Library* nested = vdm_LibraryBegin();
      if (!nested) {
        err = {SYS_ERROR_MEMORY, ""};
        return false;
      }
      vdm_LibraryDef(nested, path, libtype > 0 ? libtype : 55);
      // Attached before it is filled, so that MemReleaseTree finds a partly loaded library after a
      // fault.
      vdm_DatasetSetPtr(ds, nested);
      if (!MemLoadBlock(p, nested, r, depth + 1, err)) return false;
    }
    // Cleared before the progress call, so that an interrupt returns false without an error code.
    err = {};
    vdm_LibFrameSetText(&p->frame, name);
    if (vdm_LibFrameProgress(&p->frame)) return false;
  }
  err = {};
  return true;
}

void MemSwapData(void* data, int64_t bytes, int type)
{
  if (type == 3) return;  // characters stay as stored
  // Types 4 and 7 reverse 8-byte units, the remaining ones 4-byte units.
  if (type == 4 || type == 7)
    vsy_Swap8(data, bytes);
  else
    vsy_Swap4(data, bytes);
}

}  // namespace

extern "C" {

vdm_MemLib* vdm_MemLibBegin(void)
{
  auto* p = static_cast<vdm_MemLib*>(vsy_Malloc(sizeof(vdm_MemLib)));
  vdm_MemLibConstruct(p);
  // A null connorder is read as a failed construction, so the memory is freed without running
  // Destruct.
  if (p && !p->frame.connorder) {
    vsy_Free(p);
    return nullptr;
  }
  return p;
}

void vdm_MemLibEnd(vdm_MemLib* p)
{
  if (!p) return;
  vdm_MemLibDestruct(p);
  vsy_Free(p);
}

void vdm_MemLibConstruct(vdm_MemLib* p)
{
  // Set before the frame is built, so library is null even when the frame's construction fails and
  // the remaining fields stay unset.
  if (p) p->library = nullptr;
  if (!vdm_LibFrameConstruct(p ? &p->frame : nullptr, p, nullptr, 0, "MemLib")) return;
  // The top library is made by each Open; the frame appends to it.
  p->frame.library = &p->library;
  p->current = nullptr;
  p->stack = nullptr;
  p->depth = 0;
  std::memset(p->created, 0, sizeof p->created);
  std::memset(p->modified, 0, sizeof p->modified);
  p->swapped = 0;
  p->streamsize = -1;
}

void vdm_MemLibDestruct(vdm_MemLib* p)
{
  // Close needs a working frame, so it runs before the frame is torn down.
  if (p->frame.open) vdm_MemLibClose(p);
  vdm_LibFrameDestruct(&p->frame);
}

void vdm_MemLibDataFun(vdm_MemLib* p, vdm_DataFun* df)
{
  vdm_DataFunSetObj(df, p);
  vdm_DataFunSetFnSetMode(df, vdm_LibSlot<vdm_MemLibSetMode>::call);
  vdm_DataFunSetFnSetFlags(df, vdm_LibSlot<vdm_MemLibSetFlags>::call);
  // Open needs its own wrapper because it takes an untyped stream address; through df the caller
  // passes that address as the path.
  vdm_DataFunSetFnOpen(df, [](void* obj, int idomain, const char* path, int type) {
    vdm_MemLibOpen(static_cast<vdm_MemLib*>(obj), idomain, path, type);
  });
  vdm_DataFunSetFnClose(df, vdm_LibSlot<vdm_MemLibClose>::call);
  vdm_DataFunSetFnDefDataset(df, vdm_LibSlot<vdm_MemLibDefDataset>::call);
  vdm_DataFunSetFnGetNumEntities(df, vdm_LibSlot<vdm_MemLibGetNumEntities>::call);
  vdm_DataFunSetFnGetLibrary(df, vdm_LibSlot<vdm_MemLibGetLibrary>::call);
  vdm_DataFunSetFnWriteDataset(df, vdm_LibSlot<vdm_MemLibWriteDataset>::call);
  vdm_DataFunSetFnReadDataset(df, vdm_LibSlot<vdm_MemLibReadDataset>::call);
  vdm_DataFunSetFnUpdate(df, vdm_LibSlot<vdm_MemLibUpdate>::call);
  vdm_DataFunSetFnSetStatus(df, vdm_LibSlot<vdm_MemLibSetStatus>::call);
  vdm_DataFunSetFnAppend(df, vdm_LibSlot<vdm_MemLibAppend>::call);
  vdm_DataFunSetFnError(df, vdm_LibSlot<vdm_MemLibError>::call);
  vdm_DataFunSetFnSetIdOffset(df, vdm_LibSlot<vdm_MemLibSetIdOffset>::call);
  vdm_DataFunSetFnSetConnect(df, vdm_LibSlot<vdm_MemLibSetConnect>::call);
  vdm_DataFunSetFnGetConnect(df, vdm_LibSlot<vdm_MemLibGetConnect>::call);
  vdm_DataFunSetFnLibDataset(df, vdm_LibSlot<vdm_MemLibLibDataset>::call);
  vdm_DataFunSetFnDefAttribute(df, vdm_LibSlot<vdm_MemLibDefAttribute>::call);
  vdm_LibSlotSet<vdm_DataFunSetAttValFn, vdm_MemLibSetAttVal>(df, 22);
  vdm_LibSlotSet<vdm_DataFunGetAttValFn, vdm_MemLibGetAttVal>(df, 23);
  vdm_LibSlotSet<vdm_DataFunGetNumDatasetsFn, vdm_MemLibGetNumDatasets>(df, 24);
  vdm_LibSlotSet<vdm_DataFunGetNumAttributesFn, vdm_MemLibGetNumAttributes>(df, 25);
  vdm_LibSlotSet<vdm_DataFunInqDatasetFn, vdm_MemLibInqDataset>(df, 26);
  vdm_LibSlotSet<vdm_DataFunInqAttributeFn, vdm_MemLibInqAttribute>(df, 27);
  vdm_DataFunSetFnGetInteger(df, vdm_LibSlot<vdm_MemLibGetInteger>::call);
  vdm_DataFunSetFnGetString(df, vdm_LibSlot<vdm_MemLibGetString>::call);
  vdm_DataFunSetFnQueryInt(df, vdm_LibSlot<vdm_MemLibQueryInt>::call);
  vdm_DataFunSetFnBeginGroup(df, vdm_LibSlot<vdm_MemLibBeginGroup>::call);
  vdm_DataFunSetFnEndGroup(df, vdm_LibSlot<vdm_MemLibEndGroup>::call);
}

void vdm_MemLibSetMode(vdm_MemLib* p, int mode, int value)
{
  if (mode != 1)
    return vdm_LibFrameFailInt(&p->frame, "vdm_MemLibSetMode", SYS_ERROR_ENUM, "mode= %d", mode);
  // Passed on by ReadDataset when it has to fill in values for a dataset without data.
  p->frame.mode1 = value;
}

void vdm_MemLibSetFlags(vdm_MemLib*, int) {}

void vdm_MemLibOpen(vdm_MemLib* p, int, const void* stream, int type)
{
  static const char* const fn = "vdm_MemLibOpen";
  // The given size serves one Open: it is taken and reset before any check, so even a refused Open
  // uses it up.
  const int64_t given = p->streamsize;
  p->streamsize = -1;
  if (type != 55) return vdm_LibFrameFailInt(&p->frame, fn, SYS_ERROR_ENUM, "type= %d", type);
  if (p->frame.open) return MemFail(p, fn, SYS_ERROR_OPERATION, "Already open");
  p->library = vdm_LibraryBegin();
  // A null stack stands for either allocation failing, so one test below covers both.
  p->stack = p->library ? vsy_ListBegin() : nullptr;
  if (!p->stack) {
    vdm_LibraryEnd(p->library);
    p->library = nullptr;
    return MemFail(p, fn, SYS_ERROR_MEMORY, "");
  }
  vdm_LibraryDef(p->library, nullptr, 55);
  p->current = p->library;
  p->depth = 0;
  p->swapped = 0;
  // Status 2 starts a new library, with equal stamps and no look at the stream; any other status
  // goes on to parse it.
  if (p->frame.status == 2) {
    MemStampNow(p->created);
    std::memcpy(p->modified, p->created, sizeof p->created);
  }
  p->frame.appendoffset = 0;
  // Set before parsing, because the fault path below calls Close, which returns early unless the
  // frame is open.
  p->frame.open = 55;
  if (p->frame.status == 2) return;

  // The stream's extent: as given, else the argument is text up to its NUL.
  const auto* bytes = static_cast<const unsigned char*>(stream);
  const int64_t size = !bytes       ? 0
                       : given >= 0 ? given
                                    : int64_t(std::strlen(static_cast<const char*>(stream)) + 1);
  MemReader r{bytes, size, false, size};
  MemLoadError err;
  int magic = 0;
  // A null or too short stream leaves magic at 0, which fails both comparisons and is refused.
  if (size >= 4) std::memcpy(&magic, bytes, 4);
  if (magic != kMemMagic) {
    vsy_Swap4(&magic, 4);
    // 4269 is 0x10AD, so a stream of the other byte order shows 0xAD100000, which matches once
    // reversed.
    r.swap = magic == kMemMagic;
    if (!r.swap) err = {SYS_ERROR_OPERATION, "Data not from MemLibStreamSave"};
  }
  if (!err.code) {
    int head[14];
    // Nothing has been consumed yet, so the header is read from its magic on: created is in
    // head[2] to head[7], modified in head[8] to head[13].
    if (!r.Bytes(head, kMemHeader)) {
      err = {SYS_ERROR_FORMAT, "Stream ends early"};
    } else {
      if (r.swap) vsy_Swap4(head, kMemHeader);
      // Kept for the life of the library, because dataset values stay in stream order until they
      // are read.
      p->swapped = r.swap;
      std::memcpy(p->created, head + 2, sizeof p->created);
      std::memcpy(p->modified, head + 8, sizeof p->modified);
      // The return value is not needed: err.code alone separates a fault, which closes the
      // library, from an interrupt, which leaves it open with what was loaded.
      MemLoadBlock(p, p->library, r, 0, err);
    }
  }
  p->current = p->library;
  if (err.code) {
    MemFail(p, fn, err.code, err.message);
    // The code is carried across Close and put back, so that the caller can still get it from
    // vdm_MemLibError.
    const int code = p->frame.ierr;
    vdm_MemLibClose(p);
    p->frame.ierr = code;
  }
}

void vdm_MemLibClose(vdm_MemLib* p)
{
  if (!vdm_LibFrameIsOpen(&p->frame, "vdm_MemLibClose")) return;
  // Has to precede vdm_LibraryEnd, as the data copies and nested libraries are found through the
  // datasets.
  MemReleaseTree(p->library);
  vdm_LibraryEnd(p->library);
  p->library = nullptr;
  p->current = nullptr;
  p->depth = 0;
  vsy_ListEnd(p->stack);
  p->stack = nullptr;
  vdm_LibFrameRelease(&p->frame);
}

void vdm_MemLibDefDataset(vdm_MemLib* p, const char* name, int64_t lrec, int nrow, int ncol,
                          int type, int* idst)
{
  int code = 0;
  char copy[256] = "";
  vdm_LibraryNewDataset(p->current, name, lrec, nrow, ncol, type, idst, copy, p->frame.open,
                        "vdm_MemLibDefDataset", &code);
  if (code) {
    p->frame.ierr = code;
    return;
  }
  vdm_LibFrameSetText(&p->frame, copy);
  // Reached only on success, so a refused definition leaves the modification stamp alone.
  MemStampNow(p->modified);
}

void vdm_MemLibGetNumEntities(vdm_MemLib* p, int enttype, int* count)
{
  *count = 0;
  if (enttype != 1 && enttype != 4)
    return vdm_LibFrameFailInt(&p->frame, "vdm_MemLibGetNumEntities", SYS_ERROR_ENUM,
                               "entitytype= %d", enttype);
  if (!p->current) return;
  int idx = 0, num = 0;
  // The count is the number of columns of the one matching dataset; with no match or several it
  // stays 0.
  vdm_LibrarySearchDataset(p->current, enttype == 1 ? "X.N" : "ELEM.NODE.EL", 1, &idx, &num);
  if (num == 1) vdm_DatasetGetNumCol(MemDataset(p->current, idx), count);
}

void vdm_MemLibGetLibrary(vdm_MemLib* p, vdm_Library** library)
{
  *library = p->current;
}

void vdm_MemLibWriteDataset(vdm_MemLib* p, int idst, const void* data)
{
  static const char* const fn = "vdm_MemLibWriteDataset";
  if (!p->frame.open) return MemFail(p, fn, SYS_ERROR_OPERATION, "File not open");
  vdm_Dataset* ds = MemDataset(p->current, idst);
  if (!ds)
    return vdm_LibFrameFailInt(&p->frame, fn, SYS_ERROR_OPERATION, "Dataset= %d does not exist",
                               idst);
  int type = 0, owner = 0;
  int64_t lrec = 0;
  void* old = nullptr;
  vdm_DatasetGetType(ds, &type);
  vdm_DatasetGetLRec(ds, &lrec);
  if (type == 0) return MemFail(p, fn, SYS_ERROR_OPERATION, "datatype= SYS_NODATATYPE");
  const int64_t bytes = lrec * MemElemSize(type);
  void* copy = bytes > 0 ? vsy_Malloc(size_t(bytes)) : nullptr;
  if (bytes > 0 && !copy) return MemFail(p, fn, SYS_ERROR_MEMORY, "");
  // The copy is complete before the old data is freed, so data may even be the dataset's present
  // values.
  if (copy) std::memcpy(copy, data, size_t(bytes));
  vdm_DatasetGetPtr(ds, &old);
  // Read before the mark is overwritten, or the old data could no longer be told apart as owned or
  // lying in the stream.
  vdm_DatasetGetInt(ds, 1, &owner);
  // The owner mark first: a copy the dataset could not mark is not kept.
  vdm_DatasetSetInt(ds, 1, 1);
  if (vdm_DatasetError(ds)) {
    vsy_Free(copy);
    return MemFail(p, fn, SYS_ERROR_MEMORY, "");
  }
  // A replaced heap copy is freed; stream data is just no longer pointed to.
  if (owner == 1) vsy_Free(old);
  vdm_DatasetSetPtr(ds, copy);
  MemStampNow(p->modified);
}

void vdm_MemLibReadDataset(vdm_MemLib* p, int idst, void* data)
{
  static const char* const fn = "vdm_MemLibReadDataset";
  // At the top level the frame handles the read first, and a false result ends the call. Nested
  // levels only need the index checked.
  if (p->current && p->current == p->library) {
    if (!vdm_LibFrameReadDataset(&p->frame, fn, idst, data)) return;
  } else if (!MemDataset(p->current, idst)) {
    return vdm_LibFrameFailInt(&p->frame, fn, SYS_ERROR_VALUE, "idst= %d", idst);
  }
  vdm_Dataset* ds = MemDataset(p->current, idst);
  int type = 0, owner = 0;
  int64_t lrec = 0;
  void* ptr = nullptr;
  vdm_DatasetGetType(ds, &type);
  vdm_DatasetGetLRec(ds, &lrec);
  vdm_DatasetGetPtr(ds, &ptr);
  vdm_DatasetGetInt(ds, 1, &owner);
  if (type == 0) return MemFail(p, fn, SYS_ERROR_OPERATION, "datatype= SYS_NODATATYPE");
  const int64_t bytes = lrec * MemElemSize(type);
  // A dataset never written, or one of length 0, is initialized by type instead of copied.
  if (!ptr || bytes <= 0) return vdm_DatasetDataInit(data, lrec, type, p->frame.mode1 != 0);
  std::memcpy(data, ptr, size_t(bytes));
  // Swaps the caller's copy, not the stream, so repeated reads agree. Data from WriteDataset has
  // mark 1 and is already in this machine's order.
  if (owner == 2 && p->swapped) MemSwapData(data, bytes, type);
}

void vdm_MemLibUpdate(vdm_MemLib*) {}

void vdm_MemLibSetStatus(vdm_MemLib* p, int status)
{
  static const char* const fn = "vdm_MemLibSetStatus";
  if (p->frame.open) return MemFail(p, fn, SYS_ERROR_OPERATION, "File already open");
  // Takes effect at the next Open, which treats 1 and 3 alike as reading a stream.
  if (status < 1 || status > 3)
    return vdm_LibFrameFailInt(&p->frame, fn, SYS_ERROR_ENUM, "status= %d", status);
  p->frame.status = status;
}

void vdm_MemLibAppend(vdm_MemLib* p, const char* path, int type)
{
  static const char* const fn = "vdm_MemLibAppend";
  if (!vdm_LibFrameIsOpen(&p->frame, fn)) return;
  // The frame appends to the top library, so the call is refused while a nested one is current.
  if (p->current != p->library)
    return MemFail(p, fn, SYS_ERROR_OPERATION, "LibDataset not at top level");
  vdm_LibFrameAppend(&p->frame, fn, path, type, nullptr, 0);
}

int vdm_MemLibError(vdm_MemLib* p)
{
  return vdm_LibFrameError(&p->frame);
}

void vdm_MemLibSetIdOffset(vdm_MemLib* p, int rule, int o1, int o2, int o3)
{
  vdm_LibFrameSetIdOffset(&p->frame, rule, o1, o2, o3);
}

void vdm_MemLibSetConnect(vdm_MemLib*, vis_Connect*) {}

void vdm_MemLibGetConnect(vdm_MemLib*, vis_Connect** mesh)
{
  *mesh = nullptr;
}

void vdm_MemLibLibDataset(vdm_MemLib* p, int oper, int idst)
{
  static const char* const fn = "vdm_MemLibLibDataset";
  switch (oper) {
    case 1: {
      vdm_Dataset* ds = MemDataset(p->current, idst);
      if (!ds) return vdm_LibFrameFailInt(&p->frame, fn, SYS_ERROR_VALUE, "idst= %d", idst);
      int type = 0;
      void* nested = nullptr;
      vdm_DatasetGetType(ds, &type);
      vdm_DatasetGetPtr(ds, &nested);
      if (type != 0 || !nested)
        return MemFail(p, fn, SYS_ERROR_OPERATION, "Dataset is not library");
      // The parent is stored at index depth, and depth grows only if that worked: from the top,
      // index 0 gets the top library and depth becomes 1. After a failure the current level is
      // unchanged.
      vsy_ListInsert(p->stack, p->depth, p->current);
      if (vsy_ListError(p->stack)) return MemFail(p, fn, SYS_ERROR_MEMORY, "");
      ++p->depth;
      p->current = static_cast<vdm_Library*>(nested);
      return;
    }
    case 2: {
      // Going up from the top level does nothing and is no error.
      if (p->depth == 0) return;
      void* up = nullptr;
      --p->depth;
      vsy_ListGet(p->stack, p->depth, &up);
      p->current = static_cast<vdm_Library*>(up);
      return;
    }
    case 3:
      p->current = p->library;
      p->depth = 0;
      return;
    default:
      return vdm_LibFrameFailInt(&p->frame, fn, SYS_ERROR_ENUM, "oper= %d", oper);
  }
}

void vdm_MemLibDefAttribute(vdm_MemLib* p, int idst, const char* name, int length, int type,
                            int* iatt)
{
  int code = 0;
  vdm_LibraryNewAttribute(p->current, idst, name, length, type, iatt, p->frame.open,
                          "vdm_MemLibDefAttribute", &code);
  if (code)
    p->frame.ierr = code;
  else
    MemStampNow(p->modified);
}

void vdm_MemLibSetAttVal(vdm_MemLib* p, int idst, int iatt, const void* value)
{
  int code = 0;
  vdm_LibrarySetAttValue(p->current, idst, iatt, value, p->frame.open, "vdm_MemLibSetAttVal",
                         &code);
  if (code)
    p->frame.ierr = code;
  else
    MemStampNow(p->modified);
}

void vdm_MemLibGetAttVal(vdm_MemLib* p, int idst, int iatt, void* value)
{
  // With no library open, value is left untouched.
  if (p->current) vdm_LibraryGetAttVal(p->current, idst, iatt, value);
}

void vdm_MemLibGetNumDatasets(vdm_MemLib* p, int* count)
{
  *count = MemCount(p->current);
}

void vdm_MemLibGetNumAttributes(vdm_MemLib* p, int idst, int* count)
{
  if (p->current)
    vdm_LibraryGetNumAttributes(p->current, idst, count);
  else
    *count = 0;
}

void vdm_MemLibInqDataset(vdm_MemLib* p, int idst, char* name, int64_t* lrec, int* nrow, int* ncol,
                          int* type)
{
  if (p->current) vdm_LibraryInqDataset(p->current, idst, name, lrec, nrow, ncol, type);
}

void vdm_MemLibInqAttribute(vdm_MemLib* p, int idst, int iatt, char* name, int* length, int* type)
{
  if (p->current) vdm_LibraryInqAttribute(p->current, idst, iatt, name, length, type);
}

void vdm_MemLibGetInteger(vdm_MemLib* p, int type, int* value)
{
  switch (type) {
    case 1:
    case -1:
      *value = 0;
      return;
    case -2:
    case -3:
      // Codes -2 to -5 write three ints, so value must have room for them: -3 gives the time of
      // creation, -4 the date of modification.
      std::memcpy(value, p->created + (type == -2 ? 0 : 3), 3 * sizeof(int));
      return;
    case -4:
    case -5:
      std::memcpy(value, p->modified + (type == -4 ? 0 : 3), 3 * sizeof(int));
      return;
    default:
      vdm_LibFrameFailInt(&p->frame, "vdm_MemLibGetInteger", SYS_ERROR_ENUM, "type= %d", type);
  }
}

void vdm_MemLibGetString(vdm_MemLib* p, int type, char* text)
{
  vdm_LibFrameGetString(&p->frame, "vdm_MemLibGetString", type, text);
}

void vdm_MemLibQueryInt(vdm_MemLib*, const void*, int, int* answer)
{
  *answer = 0;
}

void vdm_MemLibBeginGroup(vdm_MemLib*, const char*) {}

void vdm_MemLibEndGroup(vdm_MemLib*) {}

void vdm_MemLibSetFunction(vdm_MemLib* p, int functype, vdm_LibFrameProgressFn func, void* data)
{
  vdm_LibFrameSetFunction(&p->frame, "vdm_MemLibSetFunction", functype, func, data);
}

void vdm_MemLibSetProgress(vdm_MemLib* p, vdm_LibFrameProgressFn func, void* data)
{
  vdm_LibFrameSetProgress(&p->frame, func, data);
}

void vdm_MemLibInterrupt(vdm_MemLib* p)
{
  p->frame.interrupt = 1;
}

int vdm_MemLibGetDatasetCount(vdm_MemLib* p)
{
  // Counts the current level, not the whole tree.
  return p->frame.open ? MemCount(p->current) : 0;
}

void vdm_MemLibSetStreamSize(vdm_MemLib* p, int64_t size)
{
  // Needed before each Open of a binary stream: without it the length is measured as text up to
  // the first zero byte, and the magic number alone already contains one. A negative size returns
  // to that measuring.
  p->streamsize = size < 0 ? -1 : size;
}

void vdm_MemLibStreamNum(vdm_MemLib* p, int64_t* size)
{
  if (!p->frame.open)
    return MemFail(p, "vdm_MemLibStreamNum", SYS_ERROR_OPERATION, "File not open");
  // Starts at the header's 56 bytes, as the walk itself covers just the blocks.
  MemWriter w{nullptr, kMemHeader};
  MemWriteBlock(p, p->library, w, true);
  *size = w.size;
}

void vdm_MemLibStream(vdm_MemLib* p, void* buffer)
{
  if (!p->frame.open) return MemFail(p, "vdm_MemLibStream", SYS_ERROR_OPERATION, "File not open");
  // The buffer's length is not known here: it must hold the size from StreamNum, taken with the
  // library unchanged since.
  MemWriter w{static_cast<unsigned char*>(buffer), 0};
  w.Int(kMemMagic);
  w.Int(kMemFormat);
  for (int v : p->created) w.Int(v);
  for (int v : p->modified) w.Int(v);
  MemWriteBlock(p, p->library, w, false);
}

}  // extern "C"
