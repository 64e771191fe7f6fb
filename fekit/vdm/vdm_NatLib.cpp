/*
 * Stores a library of named datasets and their attributes in one block file, readable on machines
 * of either byte order. Open builds a table in memory, from the base record, two arrays of header
 * positions and sizes and one header record per dataset, or empty for a new file. Dataset contents
 * go straight to or from the block file at the place held in each dataset's location object, while
 * names, shapes and attributes stay in the table until Update writes them. Close runs a pending
 * Update before it frees the table. Errors are kept in the frame, which also serves appended files
 * and progress.
 */
#include "vdm/vdm_NatLib.h"

#include "vdm/vdm_Attribute.h"
#include "vdm/vdm_LMan.h"
#include "vdm/vdm_LibAppend.h"
#include "vdm/vdm_LibFrame_p.h"
#include "vdm/vdm_LibraryUtil.h"
#include "vdm/vdm_NatLibio.h"
#include "vdm/vdm_NatLoc.h"
#include "vis/vis_Connect.h"
#include "vis/vis_Model.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_MachInfo.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_MemUtil.h"
#include "vsy/vsy_Str.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The arrays of header positions and sizes grow by this many entries, in memory and in the file
// alike. The capacity itself is not stored: the reader derives it from the dataset count, so
// another value here would make it expect arrays of another length.
constexpr int64_t kNatChunk = 4096;
// Length of the base record in a kind 2 file: 100 words of eight bytes, so 800 bytes. Words 0 to
// 19 are filled and the rest are written as zero.
constexpr int kNatBaseWords = 100;

// Byte widths of the fixed fields in a header record. They differ by file version, so every offset
// into a record is computed from them.
struct NatWidths {
  int name, attname, attvalue;
};

// The table is indexed by version minus one: version 3 gives 64, 16 and 64. For a version outside
// 1 to 5 the result is false and w keeps what it held.
bool NatVersionWidths(int version, NatWidths* w)
{
  static const NatWidths table[] = {
      {32, 16, 32}, {64, 16, 32}, {64, 16, 64}, {64, 32, 64}, {256, 256, 256}};
  if (version < 1 || version > 5) return false;
  *w = table[version - 1];
  return true;
}

// Sets the version and its widths together, because record lengths are computed from the widths
// alone. The version has to be 1 to 5 already: the result of the lookup is not looked at, and any
// other number would leave all widths zero.
void NatSetVersion(vdm_NatLib* p, int version)
{
  NatWidths w{};
  NatVersionWidths(version, &w);
  p->version = version;
  p->namew = w.name;
  p->attnamew = w.attname;
  p->attvalw = w.attvalue;
}

// Bytes per value of a data type. Type 0 is not looked up and gives 0, so a dataset of that type
// takes no data bytes whatever its length.
int64_t NatElemSize(int type)
{
  int size = 0;
  if (type != 0) vsy_DataTypeSize(type, &size);
  return size;
}

// Both sides are reduced to true or false first, so any nonzero order matches any nonzero machine
// flag.
bool NatSwapped(const vdm_NatLib* p)
{
  return (p->order != 0) != (p->machine != 0);
}

// Data in the file's order from this machine's, or back: characters and
// bytes stay, eight-byte values (and complex doubles) by 8, others by 4.
void NatSwapData(void* data, int64_t bytes, int type)
{
  switch (type) {
    case 3:
    case 5:
    case 14:
      return;
    case 4:
    case 7:
    case 8:
    case 10:
      return vsy_Swap8(data, bytes);
    case 9:
      // Two-byte values: the bytes of each pair trade places, and an odd last byte is left alone.
      for (int64_t i = 0; i + 1 < bytes; i += 2)
        std::swap(static_cast<unsigned char*>(data)[i], static_cast<unsigned char*>(data)[i + 1]);
      return;
    default:
      // Every type not named above is treated as four-byte values, so a new type of another width
      // needs its own case.
      return vsy_Swap4(data, bytes);
  }
}

// One word of the native records at b, in the file's order.
int64_t NatGetWord(const vdm_NatLib* p, const unsigned char* b)
{
  // A four-byte word is sign-extended on return, so a stored -1 comes back as -1 with either word
  // size. Copying through memcpy puts no demand on the alignment of b.
  if (p->word == 4) {
    int32_t v;
    std::memcpy(&v, b, 4);
    if (NatSwapped(p)) vsy_Swap4(&v, 4);
    return v;
  }
  int64_t v;
  std::memcpy(&v, b, 8);
  if (NatSwapped(p)) vsy_Swap8(&v, 8);
  return v;
}

// The reverse of NatGetWord. It fills p->word bytes at b, and the swap works on a local value, so
// the caller's variable does not change.
void NatPutWord(const vdm_NatLib* p, unsigned char* b, int64_t value)
{
  if (p->word == 4) {
    int32_t v = int32_t(value);
    if (NatSwapped(p)) vsy_Swap4(&v, 4);
    std::memcpy(b, &v, 4);
    return;
  }
  if (NatSwapped(p)) vsy_Swap8(&value, 8);
  std::memcpy(b, &value, 8);
}

// Three words come before the name and five after it, and each attribute has a name, two words and
// a value field. In version 5 with eight-byte words that is 256 + 64 = 320 bytes plus 528 for each
// attribute, so 1376 bytes with two attributes. With na 0 it is the fixed part alone, whose last
// word is the attribute count.
int64_t NatRecordLength(const vdm_NatLib* p, int64_t na)
{
  return p->namew + 8 * int64_t(p->word) + na * (p->attnamew + 2 * int64_t(p->word) + p->attvalw);
}

// Bytes per attribute value by type. The result 0 means a type without a known size, and the
// directory reader refuses an attribute of such a type.
int NatAttValueSize(int type)
{
  switch (type) {
    case 1:
    case 2:
      return 4;
    case 4:
      return 8;
    case 13:
      return 2;
    case 3:
      return 1;
    default:
      return 0;
  }
}

// The block file's code, stored and reported with msg.
bool NatIoFail(vdm_NatLib* p, const char* fn, const char* msg)
{
  // True means that a code was found and passed on to the frame, so callers leave at once. On
  // false the frame is untouched.
  const int code = vdm_NatLibioError(p->io);
  if (!code) return false;
  vdm_LibFrameFail(&p->frame, fn, code, msg);
  return true;
}

int NatCount(vdm_Library* lib)
{
  int n = 0;
  if (lib) vdm_LibraryGetNumDatasets(lib, &n);
  return n;
}

// Gives null for a null library or an index outside the table, so callers can test the result
// instead of checking the range themselves.
vdm_Dataset* NatDataset(vdm_Library* lib, int idst)
{
  vdm_Dataset* ds = nullptr;
  if (lib && idst >= 0 && idst < NatCount(lib)) vdm_LibraryGetDataset(lib, idst, &ds);
  return ds;
}

// Has the void pointer signature of the callback that Close gives the library to free the location
// attached to each dataset.
void NatEndLoc(void* loc)
{
  vdm_NatLocEnd(static_cast<vdm_NatLoc*>(loc));
}

// Column count of the dataset with this name, which stands for the number of nodes or elements. It
// stays 0 when there is no library or the search does not report exactly one match.
int NatColumnsOf(vdm_Library* lib, const char* name)
{
  int idx = 0, num = 0, ncol = 0;
  if (lib) vdm_LibrarySearchDataset(lib, name, 1, &idx, &num);
  if (num == 1) vdm_DatasetGetNumCol(NatDataset(lib, idx), &ncol);
  return ncol;
}

// A connected mesh takes precedence over the table: when there is one, both counts come from it
// and the datasets are not looked at.
void NatCounts(vdm_NatLib* p)
{
  vdm_LibFrame* f = &p->frame;
  if (f->connect) {
    vis_ConnectNumber(f->connect, 1, &f->numnode);
    vis_ConnectNumber(f->connect, 4, &f->numelem);
    return;
  }
  f->numnode = NatColumnsOf(p->current, "X.N");
  f->numelem = NatColumnsOf(p->current, "ELEM.NODE.EL");
}

// The counts of the model the table lists: from its mesh datasets, else
// from the first two parameters when either is missing.
void NatModelCounts(vdm_NatLib* p)
{
  vdm_LibFrame* f = &p->frame;
  NatCounts(p);
  // Both counts have to be known to stop here. If just one is missing, the parameters below
  // replace them both.
  if (f->numnode != 0 && f->numelem != 0) return;
  int idx = 0, num = 0;
  vdm_LibrarySearchDataset(p->current, "PARAMETER.INT.T", 1, &idx, &num);
  int64_t lrec = 0;
  if (num == 1) vdm_DatasetGetLRec(NatDataset(p->current, idx), &lrec);
  // The length comes from a header record, so it is held against the file size before it decides
  // how much memory is allocated.
  if (num == 1 && lrec >= 2 && lrec * 4 <= p->filesize) {
    // The buffer has room for the whole dataset, because the read below fetches all of it, and
    // never for fewer than 200 values.
    std::vector<int> params(size_t(lrec < 200 ? 200 : lrec), 0);
    vdm_NatLibReadDataset(p, idx, params.data());
    if (!f->ierr) {
      f->numnode = params[0];
      f->numelem = params[1];
    }
  }
}

// The header of dataset i, dirty: to be written again by the next update.
void NatMarkDirty(vdm_Dataset* ds)
{
  // Integer 2 of a dataset is the dirty flag. Update reads it and clears it once the header is
  // written.
  vdm_DatasetSetInt(ds, 2, 1);
}

// Enlarges both arrays or returns false. The capacity moves on only when both have grown, so it is
// never larger than either array.
bool NatGrowArrays(vdm_NatLib* p, int64_t capacity)
{
  const size_t bytes = size_t(capacity) * sizeof(int64_t);
  auto* offs = static_cast<int64_t*>(vsy_Realloc(p->offs, bytes));
  // The new pointer is stored at once: the old block is gone after a successful realloc, even if
  // the second one then fails.
  if (offs) p->offs = offs;
  auto* sizes = offs ? static_cast<int64_t*>(vsy_Realloc(p->sizes, bytes)) : nullptr;
  if (sizes) p->sizes = sizes;
  if (!offs || !sizes) return false;
  // New entries must be zero, since Update takes a header position of 0 as no space allocated yet.
  for (int64_t i = p->capacity; i < capacity; ++i) p->offs[i] = p->sizes[i] = 0;
  p->capacity = capacity;
  return true;
}

// The capacity is reset with the pointers because NatGrowArrays clears entries from the old
// capacity on. A stale value would leave the arrays of the next file partly uncleared.
void NatFreeArrays(vdm_NatLib* p)
{
  vsy_Free(p->offs);
  vsy_Free(p->sizes);
  p->offs = p->sizes = nullptr;
  p->capacity = 0;
}

// Gives -1 when the file cannot be opened or positioned. The size check in NatReadDirectory then
// fails even for an empty table, so the file is refused.
int64_t NatFileSize(const char* path)
{
  FILE* fp = std::fopen(path, "rb");
  if (!fp) return -1;
  int64_t size = -1;
  if (std::fseek(fp, 0, SEEK_END) == 0) size = std::ftell(fp);
  std::fclose(fp);
  return size;
}

// Reads the base record, the arrays and every header record of an existing
// file; false after reporting (or on an interrupt, without a code).
bool NatReadDirectory(vdm_NatLib* p, const char* fn)
{
  const int W = p->word;
  // Words of the base record: 0 version, 1 byte order, 2 dataset count, 3 and 4 place of the
  // position array, 5 and 6 place of the size array. Kind 2 adds word 7 and twelve stamp words
  // from 8 on.
  std::vector<unsigned char> base(size_t(p->baselen), 0);
  vdm_NatLibioRead64(p->io, p->baselen, p->basepos, p->basesize, base.data());
  if (NatIoFail(p, fn, "Read base size")) return false;
  // The order word first: nonzero is little-endian whatever its bytes.
  int64_t orderword = 0;
  // Copied raw, because NatGetWord needs p->order to know whether to swap, and that is what this
  // word decides. Every other word is read after it.
  std::memcpy(&orderword, base.data() + W, size_t(W));
  p->order = orderword != 0;
  const int64_t version = NatGetWord(p, base.data());
  NatWidths widths{};
  if (!NatVersionWidths(int(version), &widths)) {
    vdm_LibFrameFail(&p->frame, fn, SYS_ERROR_FORMAT, "Unrecognized version number");
    return false;
  }
  // The widths have to be in place before the first call of NatRecordLength below.
  NatSetVersion(p, int(version));
  const int64_t n = NatGetWord(p, base.data() + 2 * W);
  p->offpos = NatGetWord(p, base.data() + 3 * W);
  p->offsize = NatGetWord(p, base.data() + 4 * W);
  p->sizpos = NatGetWord(p, base.data() + 5 * W);
  p->sizsize = NatGetWord(p, base.data() + 6 * W);
  if (p->kind == 2) {
    p->word7 = int(NatGetWord(p, base.data() + 7 * W));
    for (int i = 0; i < 12; ++i) p->stamps[i] = int(NatGetWord(p, base.data() + (8 + i) * W));
  }
  // Rounds the count up to whole chunks, as the writer grew the arrays: 0 and 4096 datasets give
  // 4096 entries, 4097 give 8192. The range of n is tested first in the condition below, so the
  // products after it work on a bounded count.
  const int64_t capacity = n <= 0 ? kNatChunk : ((n - 1) / kNatChunk + 1) * kNatChunk;
  // Both arrays and a record per dataset must fit the file.
  if (n < 0 || n > INT32_MAX - kNatChunk || 2 * capacity * W > p->filesize ||
      n * NatRecordLength(p, 0) > p->filesize) {
    vdm_LibFrameFail(&p->frame, fn, SYS_ERROR_FORMAT, "File size");
    return false;
  }
  if (!NatGrowArrays(p, capacity)) {
    vdm_LibFrameFail(&p->frame, fn, SYS_ERROR_MEMORY, "");
    return false;
  }
  // One buffer serves both arrays in turn. They are read at full capacity, including the zero
  // entries past the last dataset.
  std::vector<unsigned char> words(size_t(capacity * W));
  vdm_NatLibioRead64(p->io, capacity * W, p->offpos, p->offsize, words.data());
  if (NatIoFail(p, fn, "Read dataset offset")) return false;
  for (int64_t i = 0; i < capacity; ++i) p->offs[i] = NatGetWord(p, words.data() + i * W);
  vdm_NatLibioRead64(p->io, capacity * W, p->sizpos, p->sizsize, words.data());
  if (NatIoFail(p, fn, "Read dataset size")) return false;
  for (int64_t i = 0; i < capacity; ++i) p->sizes[i] = NatGetWord(p, words.data() + i * W);

  const int64_t fixed = NatRecordLength(p, 0);
  const int64_t entry = p->attnamew + 2 * int64_t(W) + p->attvalw;
  std::vector<unsigned char> rec(static_cast<size_t>(fixed));
  for (int i = 0; i < int(n); ++i) {
    // Each record is read twice. The fixed part comes first, because its last word holds the
    // attribute count and with it the length of the whole record.
    vdm_NatLibioRead64(p->io, fixed, p->offs[i], p->sizes[i], rec.data());
    if (NatIoFail(p, fn, "Read dataset")) return false;
    const int64_t na = NatGetWord(p, rec.data() + fixed - W);
    // The count is limited by how many attribute entries could fit in the file, so a damaged word
    // cannot ask for a huge buffer in the resize below.
    if (na < 0 || na > p->filesize / entry) {
      vdm_LibFrameFail(&p->frame, fn, SYS_ERROR_FORMAT, "Read dataset");
      return false;
    }
    rec.resize(size_t(fixed + na * entry));
    vdm_NatLibioRead64(p->io, fixed + na * entry, p->offs[i], p->sizes[i], rec.data());
    if (NatIoFail(p, fn, "Read dataset")) return false;
    const unsigned char* at = rec.data();
    // Word 0 of the record, the data length, is not used: the length is worked out again from lrec
    // and the element size when the location is defined.
    const int64_t datapos = NatGetWord(p, at + W), datasize = NatGetWord(p, at + 2 * W);
    char name[257];
    std::memcpy(name, at + 3 * W, size_t(p->namew));
    // The last byte of the field is forced to zero, so a name that fills its field still ends.
    // Attribute names below are treated the same way.
    name[p->namew - 1] = 0;
    at += 3 * W + p->namew;
    const int64_t lrec = NatGetWord(p, at);
    const int64_t nrow = NatGetWord(p, at + W), ncol = NatGetWord(p, at + 2 * W);
    const int64_t type = NatGetWord(p, at + 3 * W);
    at += 5 * W;
    // Words of eight bytes can hold numbers that do not fit the int fields of a dataset, so rows,
    // columns and type are range checked before the casts. Limiting lrec by the file size also
    // keeps lrec * esize from overflowing. With an element size of 0 there is no such limit, as
    // the product is 0.
    const int64_t esize = NatElemSize(int(type));
    if (lrec < 0 || nrow < INT32_MIN || nrow > INT32_MAX || ncol < INT32_MIN || ncol > INT32_MAX ||
        type < INT32_MIN || type > INT32_MAX || (esize > 0 && lrec > p->filesize / esize)) {
      vdm_LibFrameFail(&p->frame, fn, SYS_ERROR_FORMAT, "Read dataset");
      return false;
    }
    vdm_Dataset* ds = vdm_DatasetBegin();
    vdm_NatLoc* loc = ds ? vdm_NatLocBegin() : nullptr;
    if (!loc) {
      vdm_DatasetEnd(ds);
      vdm_LibFrameFail(&p->frame, fn, SYS_ERROR_MEMORY, "");
      return false;
    }
    vdm_DatasetDef(ds, name, lrec, int(nrow), int(ncol), int(type));
    bool bad = vdm_DatasetError(ds) != 0;
    // The first bad attribute ends the loop, and the cleanup for all such cases is done once below
    // it.
    for (int64_t k = 0; k < na && !bad; ++k, at += entry) {
      char aname[257];
      std::memcpy(aname, at, size_t(p->attnamew));
      aname[p->attnamew - 1] = 0;
      const int64_t count = NatGetWord(p, at + p->attnamew);
      const int atype = int(NatGetWord(p, at + p->attnamew + W));
      const int vsize = NatAttValueSize(atype);
      // Two zero bytes follow the value field, so characters that fill the whole field are still
      // terminated.
      std::vector<unsigned char> value(size_t(p->attvalw) + 2, 0);
      std::memcpy(value.data(), at + p->attnamew + 2 * W, size_t(p->attvalw));
      // Refuses types without a size and counts beyond the value field. In version 4, with 64
      // bytes, an attribute holds at most 16 four-byte or 8 eight-byte values.
      if (vsize == 0 || count < 0 || count > p->attvalw / vsize) {
        bad = true;
        break;
      }
      // NatSwapData expects data types, so the attribute type is mapped to one of the same width:
      // 13 to two bytes, 4 to eight, the rest to four. Characters, type 3, are not swapped.
      if (NatSwapped(p) && atype != 3)
        NatSwapData(value.data(), count * vsize, atype == 13 ? 9 : atype == 4 ? 4 : 1);
      vdm_Attribute* att = vdm_AttributeBegin();
      if (!att) {
        bad = true;
        break;
      }
      vdm_AttributeDef(att, aname, int(count), atype);
      vdm_AttributeSetValue(att, value.data());
      // The dataset holds k attributes before the call, so a result still equal to k means that
      // nothing was added. The attribute then still belongs to this function and is ended here.
      if (vdm_AttributeError(att) || vdm_DatasetAddAttribute(ds, att) == int(k)) {
        vdm_AttributeEnd(att);
        bad = true;
      }
    }
    // The location is not attached to the dataset yet, so both are freed separately.
    if (bad) {
      vdm_NatLocEnd(loc);
      vdm_DatasetEnd(ds);
      vdm_LibFrameFail(&p->frame, fn, SYS_ERROR_FORMAT, "Read dataset");
      return false;
    }
    // Offsets are applied before the dataset enters the library, so the table lists it under its
    // shifted name from the start.
    vdm_LibFrameApplyIdOffset(&p->frame, ds);
    vdm_NatLocDef(loc, lrec * esize, datapos, datasize);
    vdm_DatasetSetPtr(ds, loc);
    vdm_LibraryError(p->library);
    vdm_LibraryAddDataset(p->library, ds);
    if (vdm_LibraryError(p->library)) {
      // The pointer is taken off before the location is freed, so the dataset does not hold a
      // dangling one while it is ended.
      vdm_DatasetSetPtr(ds, nullptr);
      vdm_NatLocEnd(loc);
      vdm_DatasetEnd(ds);
      vdm_LibFrameFail(&p->frame, fn, SYS_ERROR_FORMAT, "Read dataset");
      return false;
    }
    // Counted one by one, so that after an interrupt n matches the datasets that did reach the
    // table.
    p->n = i + 1;
    vdm_LibFrameSetText(&p->frame, name);
    if (vdm_LibFrameProgress(&p->frame)) return false;
  }
  return true;
}

// Fills six integers, three for the date and then three for the time.
void NatStampNow(int* stamp)
{
  int status = 0;
  vsy_MachInfoDateNum(&status, &stamp[0], &stamp[1], &stamp[2]);
  vsy_MachInfoTimeNum(&status, &stamp[3], &stamp[4], &stamp[5]);
}

// The header record of dataset ds in the file's order.
std::vector<unsigned char> NatHeaderRecord(vdm_NatLib* p, vdm_Dataset* ds)
{
  const int W = p->word;
  int na = 0;
  vdm_DatasetGetNumAttributes(ds, &na);
  // Starts out all zero, so the unused ends of text and value fields do not carry stray memory
  // into the file. The layout has to stay in step with what NatReadDirectory takes apart.
  std::vector<unsigned char> rec(size_t(NatRecordLength(p, na)), 0);
  void* ptr = nullptr;
  vdm_DatasetGetPtr(ds, &ptr);
  int64_t len = 0, pos = 0, size = 0;
  // A dataset without a location is written with length, position and size 0.
  if (ptr) vdm_NatLocInq(static_cast<vdm_NatLoc*>(ptr), &len, &pos, &size);
  unsigned char* at = rec.data();
  NatPutWord(p, at, len);
  NatPutWord(p, at + W, pos);
  NatPutWord(p, at + 2 * W, size);
  char name[256];
  int64_t lrec = 0;
  int nrow = 0, ncol = 0, type = 0;
  vdm_DatasetInq(ds, name, &lrec, &nrow, &ncol, &type);
  vsy_StrCopyMax(name, reinterpret_cast<char*>(at + 3 * W), p->namew);
  at += 3 * W + p->namew;
  NatPutWord(p, at, lrec);
  NatPutWord(p, at + W, nrow);
  NatPutWord(p, at + 2 * W, ncol);
  NatPutWord(p, at + 3 * W, type);
  NatPutWord(p, at + 4 * W, na);
  at += 5 * W;
  for (int k = 0; k < na; ++k, at += p->attnamew + 2 * W + p->attvalw) {
    vdm_Attribute* att = nullptr;
    vdm_DatasetGetAttribute(ds, k, &att);
    char aname[256];
    int count = 0, atype = 0;
    vdm_AttributeInq(att, aname, &count, &atype);
    vsy_StrCopyMax(aname, reinterpret_cast<char*>(at), p->attnamew);
    const int vsize = NatAttValueSize(atype);
    // Stored counts are held to what the value field takes.
    const int stored = vsize ? (count > p->attvalw / vsize ? p->attvalw / vsize : count) : 0;
    // Sized for the full count, as the value is fetched whole and cut afterwards. In version 5, 40
    // values of eight bytes are stored as the first 32, which fill the 256 bytes.
    std::vector<unsigned char> value(size_t(count) * size_t(vsize ? vsize : 1) + 2, 0);
    vdm_AttributeValue(att, value.data());
    unsigned char* field = at + p->attnamew + 2 * W;
    std::memcpy(field, value.data(), size_t(stored) * size_t(vsize));
    if (NatSwapped(p) && atype != 3)
      NatSwapData(field, int64_t(stored) * vsize, atype == 13 ? 9 : atype == 4 ? 4 : 1);
    NatPutWord(p, at + p->attnamew, stored);
    NatPutWord(p, at + p->attnamew + W, atype);
  }
  return rec;
}

bool NatWriteArray(vdm_NatLib* p, const int64_t* values, int64_t pos, int64_t size)
{
  // Writes all entries up to the capacity and not just the first n, because the reader asks for
  // whole chunks. Entries not yet used go out as zero.
  std::vector<unsigned char> words(size_t(p->capacity * p->word));
  for (int64_t i = 0; i < p->capacity; ++i) NatPutWord(p, words.data() + i * p->word, values[i]);
  vdm_NatLibioWrite64(p->io, p->capacity * p->word, pos, size, words.data());
  return vdm_NatLibioError(p->io) == 0;
}

}  // namespace

extern "C" {

vdm_NatLib* vdm_NatLibBegin(void)
{
  // Construct accepts a null p, so the allocation is checked once, after it.
  auto* p = static_cast<vdm_NatLib*>(vsy_Malloc(sizeof(vdm_NatLib)));
  vdm_NatLibConstruct(p);
  // Construct stops early when the frame fails, which leaves io null. If only io is missing, the
  // frame was built and has to be taken down before the memory is freed.
  if (p && (!p->frame.connorder || !p->io)) {
    if (p->frame.connorder) vdm_LibFrameDestruct(&p->frame);
    vsy_Free(p);
    return nullptr;
  }
  return p;
}

void vdm_NatLibEnd(vdm_NatLib* p)
{
  if (!p) return;
  vdm_NatLibDestruct(p);
  vsy_Free(p);
}

void vdm_NatLibConstruct(vdm_NatLib* p)
{
  // Everything starts at zero, and Close and Destruct rely on it: null pointers and zero counters
  // mean nothing to release.
  if (p) std::memset(static_cast<void*>(p), 0, sizeof *p);
  if (!vdm_LibFrameConstruct(p ? &p->frame : nullptr, p, nullptr, 0, "NatLib")) return;
  // The frame gets the address of the library pointer, not its value, so it follows the table
  // through each Open and Close. The object must therefore stay at one address.
  p->frame.library = &p->library;
  NatSetVersion(p, 5);
  int little = 0;
  vsy_IsLittleEndian(&little);
  p->machine = little != 0;
  // Until a file says otherwise its order is this machine's, so nothing is swapped.
  p->order = p->machine;
  p->io = vdm_NatLibioBegin();
  if (!p->io) vsy_ErrorReport("NatLib", SYS_ERROR_MEMORY, "Creation Failure");
}

void vdm_NatLibDestruct(vdm_NatLib* p)
{
  // Close comes first because it may still write, and needs both the block file and the frame for
  // that.
  if (p->frame.open) vdm_NatLibClose(p);
  // A Close that could not close the file still releases it here.
  if (p->frame.open) {
    vdm_NatLibioClose(p->io);
    p->frame.open = 0;
  }
  vdm_NatLibioEnd(p->io);
  p->io = nullptr;
  vdm_LibFrameDestruct(&p->frame);
}

void vdm_NatLibDataFun(vdm_NatLib* p, vdm_DataFun* df)
{
  // The table refers to p as its object, so p has to outlive its use. Append also uses this
  // function, to let a model load through the same library.
  vdm_DataFunSetObj(df, p);
  vdm_DataFunSetFnSetMode(df, vdm_LibSlot<vdm_NatLibSetMode>::call);
  vdm_DataFunSetFnSetFlags(df, vdm_LibSlot<vdm_NatLibSetFlags>::call);
  vdm_DataFunSetFnOpen(df, vdm_LibSlot<vdm_NatLibOpen>::call);
  vdm_DataFunSetFnClose(df, vdm_LibSlot<vdm_NatLibClose>::call);
  vdm_DataFunSetFnDefDataset(df, vdm_LibSlot<vdm_NatLibDefDataset>::call);
  vdm_DataFunSetFnGetNumEntities(df, vdm_LibSlot<vdm_NatLibGetNumEntities>::call);
  vdm_DataFunSetFnGetLibrary(df, vdm_LibSlot<vdm_NatLibGetLibrary>::call);
  vdm_DataFunSetFnWriteDataset(df, vdm_LibSlot<vdm_NatLibWriteDataset>::call);
  vdm_DataFunSetFnReadDataset(df, vdm_LibSlot<vdm_NatLibReadDataset>::call);
  vdm_DataFunSetFnUpdate(df, vdm_LibSlot<vdm_NatLibUpdate>::call);
  vdm_DataFunSetFnSetStatus(df, vdm_LibSlot<vdm_NatLibSetStatus>::call);
  vdm_DataFunSetFnAppend(df, vdm_LibSlot<vdm_NatLibAppend>::call);
  vdm_DataFunSetFnError(df, vdm_LibSlot<vdm_NatLibError>::call);
  vdm_DataFunSetFnSetIdOffset(df, vdm_LibSlot<vdm_NatLibSetIdOffset>::call);
  vdm_DataFunSetFnSetConnect(df, vdm_LibSlot<vdm_NatLibSetConnect>::call);
  vdm_DataFunSetFnGetConnect(df, vdm_LibSlot<vdm_NatLibGetConnect>::call);
  vdm_DataFunSetFnLibDataset(df, vdm_LibSlot<vdm_NatLibLibDataset>::call);
  vdm_DataFunSetFnDefAttribute(df, vdm_LibSlot<vdm_NatLibDefAttribute>::call);
  // Slots 22 to 27 are set by number with an explicit function type, unlike the others, which have
  // a setter of their own. Number and type must agree.
  vdm_LibSlotSet<vdm_DataFunSetAttValFn, vdm_NatLibSetAttVal>(df, 22);
  vdm_LibSlotSet<vdm_DataFunGetAttValFn, vdm_NatLibGetAttVal>(df, 23);
  vdm_LibSlotSet<vdm_DataFunGetNumDatasetsFn, vdm_NatLibGetNumDatasets>(df, 24);
  vdm_LibSlotSet<vdm_DataFunGetNumAttributesFn, vdm_NatLibGetNumAttributes>(df, 25);
  vdm_LibSlotSet<vdm_DataFunInqDatasetFn, vdm_NatLibInqDataset>(df, 26);
  vdm_LibSlotSet<vdm_DataFunInqAttributeFn, vdm_NatLibInqAttribute>(df, 27);
  vdm_DataFunSetFnGetInteger(df, vdm_LibSlot<vdm_NatLibGetInteger>::call);
  vdm_DataFunSetFnGetString(df, vdm_LibSlot<vdm_NatLibGetString>::call);
  vdm_DataFunSetFnQueryInt(df, vdm_LibSlot<vdm_NatLibQueryInt>::call);
  vdm_DataFunSetFnBeginGroup(df, vdm_LibSlot<vdm_NatLibBeginGroup>::call);
  vdm_DataFunSetFnEndGroup(df, vdm_LibSlot<vdm_NatLibEndGroup>::call);
  vdm_DataFunSetFnReadDatasetCols(df, vdm_LibSlot<vdm_NatLibReadDatasetCols>::call);
}

void vdm_NatLibSetMode(vdm_NatLib* p, int mode, int value)
{
  if (mode == 5) {
    p->mode5 = value;
    return;
  }
  vdm_LibFrameSetMode(&p->frame, "vdm_NatLibSetMode", mode, value);
}

void vdm_NatLibSetFlags(vdm_NatLib* p, int flags)
{
  vdm_LibFrameSetFlags(&p->frame, unsigned(flags));
  // Kept outside the frame as well, because Open reads it to choose the version it starts with. A
  // change after Open has no effect on the open file.
  p->bit80 = (unsigned(flags) & 0x80u) != 0;
}

void vdm_NatLibOpen(vdm_NatLib* p, int idomain, const char* path, int type)
{
  static const char* const fn = "vdm_NatLibOpen";
  vdm_LibFrame* f = &p->frame;
  if (!vdm_LibFrameOpenDomain(f, fn, idomain)) return;
  if (f->open) return vdm_LibFrameFail(f, fn, SYS_ERROR_OPERATION, "Library already open");
  if (type == 54)
    return vdm_LibFrameFail(f, fn, SYS_ERROR_OPERATION, "QOZ_LIBAPI_HDF5 support not compiled");
  if (type != 1) return vdm_LibFrameFailInt(f, fn, SYS_ERROR_ENUM, "type= %d", type);
  p->library = vdm_LibraryBegin();
  // An error return from here up to the opening of the block file must not leave a half open
  // state, since the open flag is set only after it.
  if (!p->library) return vdm_LibFrameFail(f, fn, SYS_ERROR_MEMORY, "");
  vdm_LibraryDef(p->library, path, 1);
  p->current = p->library;
  p->depth = 0;
  p->n = p->written = p->modified = 0;
  p->word7 = 0;
  std::memset(p->stamps, 0, sizeof p->stamps);
  int exists = 0;
  vdm_NatLibioOpen(p->io, path ? path : "", f->status, &exists);
  if (const int code = vdm_NatLibioError(p->io)) {
    // The library stays closed and can be opened again.
    vdm_LibraryEnd(p->library);
    p->library = p->current = nullptr;
    const char* cause = vdm_NatLibioWriteCause(p->io);
    const std::string shown = std::string(path ? path : "") + (*cause ? ": " : "") + cause;
    return vdm_LibFrameFailText(f, fn, code, "filename= %s", shown.c_str());
  }
  f->open = 1;
  vdm_NatLibioLayout(p->io, &p->kind);
  vdm_NatLibioLinkSize(p->io, &p->linksize);
  int swapped = 0;
  vdm_NatLibioSwapped(p->io, &swapped);
  // Kind 0 files use four-byte words, all others eight. Seven base words then make 28 or 56 bytes,
  // and kind 2 has the long base record of 800.
  p->word = p->kind == 0 ? 4 : 8;
  p->baselen = p->kind == 0 ? 28 : p->kind == 1 ? 56 : 8 * kNatBaseWords;
  int headersize = 0;
  vdm_NatLibioHeaderSize(p->io, &headersize);
  // In an existing file the base record is looked for right behind the block header, with one link
  // added to its size. For a new file both values are replaced below by the space handed out.
  p->basepos = headersize;
  p->basesize = p->baselen + p->linksize;
  // A starting value: for an existing file the version in its base record replaces it.
  NatSetVersion(p, p->bit80 ? 1 : 5);
  if (exists) {
    // Needed before the directory is read, as its limits on counts and lengths are all taken from
    // the file size.
    p->filesize = NatFileSize(path);
    // Until the base record says otherwise, the records follow the blocks.
    p->order = swapped ? !p->machine : p->machine;
    // A refused directory leaves the library closed; an interrupt keeps
    // what was read.
    if (!NatReadDirectory(p, fn) && f->ierr) {
      // Close runs many frame calls of its own, so the code is held and put back afterwards. The
      // caller then sees why Open failed.
      const int code = f->ierr;
      vdm_NatLibClose(p);
      f->ierr = code;
      return;
    }
  } else {
    p->order = p->machine;
    int64_t pos = 0, size = 0;
    // This has to be the first space requested in a new file, because a later Open expects the
    // base record right behind the header.
    vdm_NatLibioGetSpace64(p->io, p->baselen, 1, &p->basepos, &p->basesize);
    if (!NatGrowArrays(p, kNatChunk)) {
      vdm_LibFrameFail(f, fn, SYS_ERROR_MEMORY, "");
      const int code = f->ierr;
      vdm_NatLibClose(p);
      f->ierr = code;
      return;
    }
    // Both arrays get a full chunk even though they are empty, which matches the capacity a reader
    // derives from a count of 0.
    vdm_NatLibioGetSpace64(p->io, kNatChunk * p->word, 1, &pos, &size);
    p->offpos = pos;
    p->offsize = size;
    vdm_NatLibioGetSpace64(p->io, kNatChunk * p->word, 1, &pos, &size);
    p->sizpos = pos;
    p->sizsize = size;
    // The header names the blocks at once: a file closed without an update
    // still opens (and is refused by its version).
    vdm_NatLibioWriteHeader(p->io);
    if (NatIoFail(p, fn, "Allocation")) {
      const int code = f->ierr;
      vdm_NatLibClose(p);
      f->ierr = code;
      return;
    }
  }
  // Comes after the table is complete, since the counts are looked up in it and may be read
  // through vdm_NatLibReadDataset.
  NatModelCounts(p);
  f->phase = 2;
  // An interrupt at this point leaves the library open, with the phase still 2.
  if (vdm_LibFrameProgress(f)) return;
  f->phase = 3;
}

void vdm_NatLibClose(vdm_NatLib* p)
{
  static const char* const fn = "vdm_NatLibClose";
  vdm_LibFrame* f = &p->frame;
  if (!vdm_LibFrameIsOpen(f, fn)) return;
  // A failed update is not fatal here: its code is in the frame and the release below goes on.
  if (p->modified) vdm_NatLibUpdate(p);
  // The file is closed and everything released even after a failed update:
  // a library left open could be neither opened again nor closed.
  vdm_NatLibioClose(p->io);
  // The block file hands its last writes to the file at close; a new file takes the place
  // of the one there only then, and a failed write leaves that one as it was (a file
  // updated in place is put back).
  if (const char* cause = vdm_NatLibioWriteCause(p->io); *cause) {
    // The path is taken from the library, so this has to come before the library is ended further
    // down.
    char path[1100] = "";
    int libtype = 0;
    if (p->library) vdm_LibraryInq(p->library, path, &libtype);
    const std::string shown = std::string("Disk update: filename= ") + path + ": " + cause;
    NatIoFail(p, fn, shown.c_str());
  } else {
    NatIoFail(p, fn, "Disk update");
  }
  NatFreeArrays(p);
  if (p->library) {
    // The locations are freed through the callback first. Ending the library first would lose the
    // pointers to them.
    vdm_LibraryClearDatasetPtrs(p->library, NatEndLoc);
    vdm_LibraryEnd(p->library);
  }
  p->library = p->current = nullptr;
  p->depth = p->n = p->written = p->modified = 0;
  // The appended libraries go first: they borrow the model's mesh.
  vdm_LibFrameRelease(f);
  // Present only if an Append had to build a model for its mesh. The pointers are cleared so that
  // an Append after the next Open builds a new one.
  if (p->model) {
    vis_ModelDelete(p->model);
    vis_ModelEnd(p->model);
    vdm_LManEnd(p->lman);
    vdm_DataFunEnd(p->self);
    p->model = nullptr;
    p->lman = nullptr;
    p->self = nullptr;
  }
}

void vdm_NatLibDefDataset(vdm_NatLib* p, const char* name, int64_t lrec, int nrow, int ncol,
                          int type, int* idst)
{
  static const char* const fn = "vdm_NatLibDefDataset";
  vdm_LibFrame* f = &p->frame;
  // A length of 0 is accepted only with type 0, which makes an entry with attributes but no data.
  if (lrec == 0 && type != 0)
    return vdm_LibFrameFail(f, fn, SYS_ERROR_VALUE, "Zero Dataset length");
  char base[256];
  int id1 = 0, id2 = 0, id3 = 0;
  // The ids are split off first, so the ending of the bare name can be tested: a name whose base
  // ends in .L is refused.
  vdm_NameSplitIds(name ? name : "", base, &id1, &id2, &id3);
  const char* dot = std::strrchr(base, '.');
  if (dot && std::strcmp(dot, ".L") == 0)
    return vdm_LibFrameFail(f, fn, SYS_ERROR_OPERATION,
                            "Library datasets not supported in VDM_NATIVE");
  const int64_t esize = NatElemSize(type);
  // Checked by division before multiplying, so that lrec * esize below cannot overflow. An element
  // size of 0 skips the division.
  if (lrec < 0 || (esize && lrec > INT64_MAX / 2 / esize))
    return vdm_LibFrameFail(f, fn, SYS_ERROR_VALUE, "Zero Dataset length");
  int64_t pos = 0, size = 0;
  // Space for the data is set aside now, so WriteDataset can write without allocating. The header
  // gets its space later, in Update.
  vdm_NatLibioGetSpace64(p->io, lrec * esize, 1, &pos, &size);
  if (NatIoFail(p, fn, "Dataset allocation")) return;
  vdm_Dataset* ds = vdm_DatasetBegin();
  vdm_NatLoc* loc = ds ? vdm_NatLocBegin() : nullptr;
  if (!loc) {
    vdm_DatasetEnd(ds);
    return vdm_LibFrameFail(f, fn, SYS_ERROR_MEMORY, "");
  }
  vdm_DatasetDef(ds, name, lrec, nrow, ncol, type);
  // Nothing refers to the two objects yet, so they are simply ended and the dataset's own code
  // becomes the library's.
  if (const int code = vdm_DatasetError(ds)) {
    vdm_NatLocEnd(loc);
    vdm_DatasetEnd(ds);
    f->ierr = code;
    return;
  }
  // Reached when a chunk is full, for example on defining dataset 4097. The arrays in the file are
  // enlarged before those in memory, and either failing drops the new dataset.
  if (p->n == p->capacity) {
    const int64_t grown = p->capacity + kNatChunk;
    vdm_NatLibioResize64(p->io, grown * p->word, 1, p->offpos, p->offsize);
    vdm_NatLibioResize64(p->io, grown * p->word, 1, p->sizpos, p->sizsize);
    if (NatIoFail(p, fn, "Dataset allocation") || !NatGrowArrays(p, grown)) {
      vdm_NatLocEnd(loc);
      vdm_DatasetEnd(ds);
      if (!f->ierr) vdm_LibFrameFail(f, fn, SYS_ERROR_MEMORY, "");
      return;
    }
  }
  vdm_NatLocDef(loc, lrec * esize, pos, size);
  vdm_DatasetSetPtr(ds, loc);
  // Marked dirty because its header exists only in memory so far.
  NatMarkDirty(ds);
  vdm_LibraryError(p->current);
  vdm_LibraryAddDataset(p->current, ds);
  if (const int code = vdm_LibraryError(p->current)) {
    vdm_DatasetSetPtr(ds, nullptr);
    vdm_NatLocEnd(loc);
    vdm_DatasetEnd(ds);
    f->ierr = code;
    return;
  }
  *idst = p->n;
  // Position 0 tells Update that this header still needs space.
  p->offs[p->n] = 0;
  p->sizes[p->n] = 0;
  ++p->n;
  p->modified = 1;
}

void vdm_NatLibGetNumEntities(vdm_NatLib* p, int enttype, int* count)
{
  vdm_LibFrameGetNumEntities(&p->frame, "vdm_NatLibGetNumEntities", enttype, count);
}

void vdm_NatLibGetLibrary(vdm_NatLib* p, vdm_Library** library)
{
  *library = p->current;
}

void vdm_NatLibWriteDataset(vdm_NatLib* p, int idst, const void* data)
{
  static const char* const fn = "vdm_NatLibWriteDataset";
  vdm_LibFrame* f = &p->frame;
  // Files of older versions can be read but not written. Update has the same check.
  if (p->version != 5)
    return vdm_LibFrameFail(f, fn, SYS_ERROR_OPERATION, "Write operation not permitted");
  // Indices from n on belong to appended files, which have no place in this file, so writing to
  // them is refused like any unknown index.
  vdm_Dataset* ds = idst < p->n ? NatDataset(p->library, idst) : nullptr;
  if (!ds) return vdm_LibFrameFailInt(f, fn, SYS_ERROR_VALUE, "idst= %d", idst);
  char name[256];
  int64_t lrec = 0;
  int nrow = 0, ncol = 0, type = 0;
  vdm_DatasetInq(ds, name, &lrec, &nrow, &ncol, &type);
  // While a count is still missing, the first two parameters supply both, so a new file knows its
  // model size as soon as they are written.
  if ((f->numnode == 0 || f->numelem == 0) && std::strcmp(name, "PARAMETER.INT.T") == 0 &&
      lrec >= 2) {
    f->numnode = static_cast<const int*>(data)[0];
    f->numelem = static_cast<const int*>(data)[1];
  }
  void* ptr = nullptr;
  vdm_DatasetGetPtr(ds, &ptr);
  int64_t len = 0, pos = 0, size = 0;
  vdm_NatLocInq(static_cast<vdm_NatLoc*>(ptr), &len, &pos, &size);
  if (NatSwapped(p)) {
    // The caller's buffer stays as it is: the file's order goes to a copy.
    std::vector<unsigned char> copy(static_cast<const unsigned char*>(data),
                                    static_cast<const unsigned char*>(data) + len);
    NatSwapData(copy.data(), len, type);
    vdm_NatLibioWrite64(p->io, len, pos, size, copy.data());
  } else {
    vdm_NatLibioWrite64(p->io, len, pos, size, data);
  }
  if (NatIoFail(p, fn, "")) return;
  // The data are in the block file, but the base record and headers that lead to them are not
  // until Update, so Close has to run it.
  p->modified = 1;
}

void vdm_NatLibReadDataset(vdm_NatLib* p, int idst, void* data)
{
  static const char* const fn = "vdm_NatLibReadDataset";
  vdm_LibFrame* f = &p->frame;
  // On the main table the frame sees the request first, and a false result ends it here. Otherwise
  // the dataset is read from this file below.
  if (p->current == p->library) {
    if (!vdm_LibFrameReadDataset(f, fn, idst, data)) return;
  } else if (!NatDataset(p->current, idst)) {
    return vdm_LibFrameFailInt(f, fn, SYS_ERROR_VALUE, "idst= %d", idst);
  }
  vdm_Dataset* ds = NatDataset(p->current, idst);
  void* ptr = nullptr;
  vdm_DatasetGetPtr(ds, &ptr);
  if (!ptr) return vdm_LibFrameFailInt(f, fn, SYS_ERROR_VALUE, "idst= %d", idst);
  int type = 0;
  vdm_DatasetGetType(ds, &type);
  int64_t len = 0, pos = 0, size = 0;
  vdm_NatLocInq(static_cast<vdm_NatLoc*>(ptr), &len, &pos, &size);
  // A dataset without data succeeds and leaves the caller's buffer untouched.
  if (len <= 0) return;
  vdm_NatLibioRead64(p->io, len, pos, size, data);
  if (NatIoFail(p, fn, "")) return;
  // Swapped in place after a complete read. The buffer must hold len bytes, the record length
  // times the element size.
  if (NatSwapped(p)) NatSwapData(data, len, type);
}

void vdm_NatLibUpdate(vdm_NatLib* p)
{
  static const char* const fn = "vdm_NatLibUpdate";
  vdm_LibFrame* f = &p->frame;
  if (p->version != 5)
    return vdm_LibFrameFail(f, fn, SYS_ERROR_OPERATION, "Write operation not permitted");
  const int W = p->word;
  // The stamps are taken once, at the first update of a new file. A file read with stamps keeps
  // the ones it has.
  if (p->kind == 2 && p->stamps[0] == 0) {
    NatStampNow(p->stamps);
    std::memcpy(p->stamps + 6, p->stamps, 6 * sizeof(int));
  }
  std::vector<unsigned char> base(size_t(p->baselen), 0);
  // The same seven words, in the same order, that NatReadDirectory takes from the base record.
  const int64_t words[7] = {p->version, p->order,  p->n,      p->offpos,
                            p->offsize, p->sizpos, p->sizsize};
  for (int i = 0; i < 7; ++i) NatPutWord(p, base.data() + i * W, words[i]);
  if (p->kind == 2) {
    NatPutWord(p, base.data() + 7 * W, 444);
    // The six values go to words 8 to 13 and again to 14 to 19, and the copy in memory below is
    // kept the same.
    for (int i = 0; i < 6; ++i) {
      NatPutWord(p, base.data() + (8 + i) * W, p->stamps[i]);
      NatPutWord(p, base.data() + (14 + i) * W, p->stamps[i]);
    }
    p->word7 = 444;
    std::memcpy(p->stamps + 6, p->stamps, 6 * sizeof(int));
  }
  vdm_NatLibioWrite64(p->io, p->baselen, p->basepos, p->basesize, base.data());
  if (NatIoFail(p, fn, "Write base size")) return;
  for (int i = 0; i < p->n; ++i) {
    vdm_Dataset* ds = NatDataset(p->library, i);
    int dirty = 0;
    vdm_DatasetGetInt(ds, 2, &dirty);
    // Headers already written and unchanged are skipped. Since Open sets written to 0, the first
    // update after opening writes every header, and later ones only those new or dirty.
    if (i < p->written && !dirty) continue;
    const std::vector<unsigned char> rec = NatHeaderRecord(p, ds);
    const int64_t len = int64_t(rec.size());
    // A header gets space at its first update. Later its space is resized instead, because
    // attributes added since then make the record longer.
    if (p->offs[i] == 0) {
      vdm_NatLibioGetSpace64(p->io, len, 0, &p->offs[i], &p->sizes[i]);
    } else {
      vdm_NatLibioResize64(p->io, len, 0, p->offs[i], p->sizes[i]);
    }
    if (NatIoFail(p, fn, "Write dataset information")) return;
    vdm_NatLibioWrite64(p->io, len, p->offs[i], p->sizes[i], rec.data());
    if (NatIoFail(p, fn, "Write dataset information")) return;
    // Cleared only after a successful write, so a header that failed is tried again by the next
    // update.
    vdm_DatasetSetInt(ds, 2, 0);
  }
  p->written = p->n;
  // The arrays come after the headers, because the loop above may have given headers their
  // positions and sizes.
  if (!NatWriteArray(p, p->offs, p->offpos, p->offsize) && NatIoFail(p, fn, "Disk write offsets"))
    return;
  if (!NatWriteArray(p, p->sizes, p->sizpos, p->sizsize) && NatIoFail(p, fn, "Disk write sizes"))
    return;
  vdm_NatLibioWriteHeader(p->io);
  // An update is what a reader of the file, or one after a crash, finds at its name.
  if (NatIoFail(p, fn, "Disk update")) return;
  vdm_NatLibioPublish(p->io);
  if (NatIoFail(p, fn, "Disk update")) return;
  // Reached only when every step worked. After a failure the library stays modified, and Close
  // tries the update again.
  p->modified = 0;
}

void vdm_NatLibSetStatus(vdm_NatLib* p, int status)
{
  // Open uses the status when it opens the block file, so changing it later is refused.
  if (p->frame.open)
    return vdm_LibFrameFailInt(&p->frame, "vdm_NatLibSetStatus", SYS_ERROR_OPERATION, "status= %d",
                               status);
  p->frame.status = status;
}

void vdm_NatLibAppend(vdm_NatLib* p, const char* path, int type)
{
  static const char* const fn = "vdm_NatLibAppend";
  vdm_LibFrame* f = &p->frame;
  if (!vdm_LibFrameIsOpen(f, fn)) return;
  vis_Connect* mesh = nullptr;
  // Built at most once while the file is open: later appends find the model and take their mesh
  // from it.
  if (!f->append && !p->model) {
    // The appended files are read onto the mesh of this library's model.
    p->model = vis_ModelBegin();
    p->lman = vdm_LManBegin();
    p->self = vdm_DataFunBegin();
    if (p->model && p->lman && p->self) {
      // The library is handed to the manager as its own data source, so the model loads through
      // the read functions above.
      vdm_NatLibDataFun(p, p->self);
      vdm_LManSetObject(p->lman, 6003, p->self);
      vdm_LManLoadModel(p->lman, p->model);
      // The result is not passed on, so this call does not stop the append when the model could
      // not be loaded.
      vdm_LManError(p->lman);
    }
  }
  if (p->model) vis_ModelGetObject(p->model, 2080, reinterpret_cast<void**>(&mesh));
  const int before = NatCount(p->current);
  vdm_LibFrameAppend(f, fn, path, type, mesh, 1);
  // A library without a model of its own serves the model of the files
  // appended to it: counted from the table, as Open counts, so that a
  // manager loads that model through this library. A model of its own
  // keeps its counts.
  if (NatCount(p->current) > before && (f->numnode == 0 || f->numelem == 0)) NatModelCounts(p);
}

int vdm_NatLibError(vdm_NatLib* p)
{
  return vdm_LibFrameError(&p->frame);
}

void vdm_NatLibSetIdOffset(vdm_NatLib* p, int rule, int o1, int o2, int o3)
{
  // NatReadDirectory applies the offsets while Open reads the headers, so for this file's own
  // datasets they have to be set before Open.
  vdm_LibFrameSetIdOffset(&p->frame, rule, o1, o2, o3);
}

void vdm_NatLibSetConnect(vdm_NatLib* p, vis_Connect* mesh)
{
  vdm_LibFrameSetConnect(&p->frame, "vdm_NatLibSetConnect", mesh, nullptr);
}

// Always answers null: this library does not hand out a mesh, not even the one it builds for
// Append.
void vdm_NatLibGetConnect(vdm_NatLib*, vis_Connect** mesh)
{
  *mesh = nullptr;
}

void vdm_NatLibLibDataset(vdm_NatLib* p, int oper, int idst)
{
  static const char* const fn = "vdm_NatLibLibDataset";
  vdm_LibFrame* f = &p->frame;
  switch (oper) {
    case 1:
      // A native file never holds a library dataset.
      return vdm_LibFrameFailInt(f, fn, SYS_ERROR_OPERATION, "No library found with idst= %d",
                                 idst);
    case 2:
      if (p->depth == 0)
        return vdm_LibFrameFail(f, fn, SYS_ERROR_OPERATION, "NatLibLibdataset PUSH not called");
      --p->depth;
      break;
    case 3:
      // Returns to the main table at once, whatever the depth.
      p->current = p->library;
      p->depth = 0;
      break;
    default:
      return vdm_LibFrameFailInt(f, fn, SYS_ERROR_ENUM, "oper= %d", oper);
  }
  // The counts follow the table that is now current. The failing cases above return before this
  // and leave them alone.
  NatCounts(p);
}

void vdm_NatLibDefAttribute(vdm_NatLib* p, int idst, const char* name, int length, int type,
                            int* iatt)
{
  static const char* const fn = "vdm_NatLibDefAttribute";
  vdm_Dataset* ds = NatDataset(p->current, idst);
  if (!ds) return vdm_LibFrameFailInt(&p->frame, fn, SYS_ERROR_VALUE, "idst= %d", idst);
  vdm_Attribute* att = vdm_AttributeBegin();
  if (!att) return vdm_LibFrameFail(&p->frame, fn, SYS_ERROR_MEMORY, "");
  vdm_AttributeDef(att, name, length, type);
  // The attribute is not in the dataset yet, so it is ended here and its code is put in the frame.
  if (const int code = vdm_AttributeError(att)) {
    vdm_AttributeEnd(att);
    p->frame.ierr = code;
    return;
  }
  int before = 0;
  vdm_DatasetGetNumAttributes(ds, &before);
  // An unchanged count means the attribute was not taken over and is still owned here. On success
  // its index is the old count: the fourth attribute gets index 3.
  if (vdm_DatasetAddAttribute(ds, att) == before) {
    vdm_AttributeEnd(att);
    return vdm_LibFrameFail(&p->frame, fn, SYS_ERROR_MEMORY, "");
  }
  *iatt = before;
  // A late attribute is written again by the next update.
  NatMarkDirty(ds);
  p->modified = 1;
}

void vdm_NatLibSetAttVal(vdm_NatLib* p, int idst, int iatt, const void* value)
{
  static const char* const fn = "vdm_NatLibSetAttVal";
  vdm_Dataset* ds = NatDataset(p->current, idst);
  if (!ds) return vdm_LibFrameFailInt(&p->frame, fn, SYS_ERROR_VALUE, "idst= %d", idst);
  vdm_Attribute* att = nullptr;
  int na = 0;
  vdm_DatasetGetNumAttributes(ds, &na);
  // With an index out of range att stays null, which the next line reports.
  if (iatt >= 0 && iatt < na) vdm_DatasetGetAttribute(ds, iatt, &att);
  if (!att) return vdm_LibFrameFailInt(&p->frame, fn, SYS_ERROR_VALUE, "iatt= %d", iatt);
  vdm_AttributeSetValue(att, value);
  NatMarkDirty(ds);
  p->modified = 1;
}

void vdm_NatLibGetAttVal(vdm_NatLib* p, int idst, int iatt, void* value)
{
  // Without a table nothing happens and the caller's value is left as it was. The two inquiry
  // functions below behave the same way.
  if (p->current) vdm_LibraryGetAttVal(p->current, idst, iatt, value);
}

void vdm_NatLibGetNumDatasets(vdm_NatLib* p, int* count)
{
  *count = NatCount(p->current);
}

void vdm_NatLibGetNumAttributes(vdm_NatLib* p, int idst, int* count)
{
  // Unlike the inquiries, this one sets its result even when no library is open.
  if (p->current)
    vdm_LibraryGetNumAttributes(p->current, idst, count);
  else
    *count = 0;
}

void vdm_NatLibInqDataset(vdm_NatLib* p, int idst, char* name, int64_t* lrec, int* nrow, int* ncol,
                          int* type)
{
  if (p->current) vdm_LibraryInqDataset(p->current, idst, name, lrec, nrow, ncol, type);
}

void vdm_NatLibInqAttribute(vdm_NatLib* p, int idst, int iatt, char* name, int* length, int* type)
{
  if (p->current) vdm_LibraryInqAttribute(p->current, idst, iatt, name, length, type);
}

void vdm_NatLibGetInteger(vdm_NatLib* p, int type, int* value)
{
  // Negative types are answered from the base record values held in memory. They are 0 after the
  // open of a new file, until an update fills them for kind 2.
  switch (type) {
    case -1:
      *value = p->word7;
      return;
    case -2:
    case -3:
    case -4:
    case -5:
      // Each type copies three integers, so value must have room for them: -2 starts at stamp 0,
      // -3 at 3, -4 at 6 and -5 at 9. The even types give a date and the odd ones a time.
      std::memcpy(value, p->stamps + 3 * (-2 - type), 3 * sizeof(int));
      return;
    default:
      vdm_LibFrameGetInteger(&p->frame, "vdm_NatLibGetInteger", type, value);
  }
}

void vdm_NatLibGetString(vdm_NatLib* p, int type, char* text)
{
  vdm_LibFrameGetString(&p->frame, "vdm_NatLibGetString", type, text);
}

// Answers 0 to every query, whatever is asked.
void vdm_NatLibQueryInt(vdm_NatLib*, const void*, int, int* answer)
{
  *answer = 0;
}

// Groups have no counterpart in this file format, so beginning and ending one does nothing.
void vdm_NatLibBeginGroup(vdm_NatLib*, const char*) {}

void vdm_NatLibEndGroup(vdm_NatLib*) {}

void vdm_NatLibReadDatasetCols(vdm_NatLib* p, int idst, int, const int*, void* data, int64_t*)
{
  static const char* const fn = "vdm_NatLibReadDatasetCols";
  vdm_LibFrame* f = &p->frame;
  if (idst < 0 || idst >= NatCount(p->current))
    return vdm_LibFrameFailInt(f, fn, SYS_ERROR_VALUE, "idst= %d", idst);
  // Only datasets of appended files are served, those from appendoffset on, and only while the
  // main table is current. This file's own datasets go through vdm_NatLibReadDataset.
  if (!f->append || idst < f->appendoffset || p->current != p->library)
    return vdm_LibFrameFail(f, fn, SYS_ERROR_OPERATION, "ReadDatasetCols not supported");
  vdm_LibAppendReadDataset(f->append, idst, data);
  if (const int code = vdm_LibAppendError(f->append))
    vdm_LibFrameFailInt(f, fn, code, "idst= %d", idst);
}

void vdm_NatLibSetFunction(vdm_NatLib* p, int functype, vdm_LibFrameProgressFn func, void* data)
{
  vdm_LibFrameSetFunction(&p->frame, "vdm_NatLibSetFunction", functype, func, data);
}

void vdm_NatLibSetProgress(vdm_NatLib* p, vdm_LibFrameProgressFn func, void* data)
{
  vdm_LibFrameSetProgress(&p->frame, func, data);
}

void vdm_NatLibInterrupt(vdm_NatLib* p)
{
  // Only sets a flag and does not stop anything itself. An Open that is cut short while reading
  // its directory keeps the datasets read so far.
  p->frame.interrupt = 1;
}

int vdm_NatLibGetDatasetCount(vdm_NatLib* p)
{
  // Counts the current table, including datasets that came from appended files.
  return NatCount(p->current);
}

void vdm_NatLibSetElemConnSizes(vdm_NatLib* p, int n, int* sizes)
{
  // Keeps the caller's pointer and not a copy, so the array has to stay valid for as long as the
  // library may use it.
  p->nconnsizes = n;
  p->connsizes = sizes;
}

}  // extern "C"
