#include "vdm/vdm_Library.h"

#include "vdm/vdm_Classes.h"

#include "vdm/vdm_Attribute_p.h"
#include "vdm/vdm_DatasetNameTables_p.h"
#include "vdm/vdm_Dataset_p.h"
#include "vsy/vsy_CFormat_p.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_List.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_PrintFile.h"
#include "vsy/vsy_RecordError_p.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// The name index: name -> index + 1, or -1 for a name stored more than once.
// Open addressing with the names' own 64-bit hashes: an exact lookup costs one
// hash of the name and, as a rule, one comparison. When memory for it runs
// out it is marked incomplete and every search scans instead.
namespace {

struct NameSlot {
  uint64_t hash;
  char* name;  // in one of the index's blocks; NULL for an empty slot
  int value;
};

// The index keeps its copies of the names in blocks of its own, filled one
// after the other and freed together.
struct NameBlock {
  NameBlock* next;
  size_t used, size;  // the text follows the header
};

struct NameIndex {
  NameSlot* slots;
  int cap;  // a power of two
  int count;
  bool incomplete;
  NameBlock* blocks;  // the newest first
};

// The directory's name index, kept behind an untyped pointer in the record.
NameIndex* Names(vdm_Library* p)
{
  return static_cast<NameIndex*>(p->names);
}

}  // namespace

namespace {

const char* const kLibraryTypeNames[60] = {
    " ",
    "Pelvanor Native",
    "PLOT3D Grid File ",
    "PLOT3D Solution File",
    "Patran Neutral Result File ",
    " ",
    "PDA",
    "LSTC State Data Base",
    "HKS/ABAQUS .odb",
    "HKS/ABAQUS .fil (Binary)",
    "MSC/NASTRAN OUTPUT2 File",
    "STL File",
    "STL Binary File",
    "HKS/ABAQUS Input File",
    "SDRC/IDEAS Universal File",
    "JIV/QUV-CRASH Daisy File",
    "ANSYS Results File",
    "PTC/MECHANICA Design Study",
    "MSC/NASTRAN BULK DATA File",
    "FIDAP Neutral File",
    "Patran Neutral File",
    "FLUENT Mesh File",
    "ANSYS Input File",
    "Moldflow Model and Result Files",
    "HyperMesh ASCII",
    "LSTC/DYNA3D Input File",
    "CGNS",
    "Marc Post File",
    "Ensight Casefile",
    "STAR-CCM Data Base",
    "PTC/MECHANICA FEM Neutral File",
    " ",
    "LSTC History Data Base",
    "MSC/NASTRAN XDB",
    "MSC/NASTRAN H5",
    " ",
    "POLYFLOW Model and Result Files",
    "FEMAP Neutral File",
    "AUTODYN Results",
    "JIV/QUV-CRASH ERF File",
    "OpenFOAM File",
    "OBJ File",
    " ",
    "COMSOL Sectionwise File",
    "Altair Hyper3D File",
    "LSTC State Data FEMZIP",
    "JIV/QUV Input File",
    "ANSYS/CFX Results File",
    "Los Alamos/GMV",
    "INTES PERMAS",
    "Kitware VTK Legacy Format",
    "SIEMENS SAMCEF",
    "Mississippi State AFLR",
    "MSC/Adams",
    "Pelvanor Native HDF5",
    "Pelvanor Memory",
    "COMSOL Mesh File",
    "COMSOL Binary Mesh File",
    "Marc Input File",
    " ",
};

uint64_t NameHash(const char* name)
{
  uint64_t h = 1469598103934665603ULL;
  for (const unsigned char* c = reinterpret_cast<const unsigned char*>(name); *c; ++c)
    h = (h ^ *c) * 1099511628211ULL;
  return h;
}

void IndexFree(NameIndex* x)
{
  while (NameBlock* b = x->blocks) {
    x->blocks = b->next;
    vsy_Free(b);
  }
  vsy_Free(x->slots);
  x->slots = nullptr;
  x->cap = x->count = 0;
}

// Empties the index for about n names; false when memory runs out.
bool IndexReset(NameIndex* x, int n)
{
  IndexFree(x);
  int cap = 16;
  while (cap < 2 * n && cap < (1 << 29)) cap *= 2;
  x->slots = static_cast<NameSlot*>(vsy_Malloc(sizeof(NameSlot) * size_t(cap)));
  x->incomplete = x->slots == nullptr;
  if (!x->slots) return false;
  std::memset(x->slots, 0, sizeof(NameSlot) * size_t(cap));
  x->cap = cap;
  return true;
}

// The slot that holds name, or the empty slot where it would go.
NameSlot* IndexSlot(NameIndex* x, const char* name, uint64_t h)
{
  for (uint64_t i = h & uint64_t(x->cap - 1);; i = (i + 1) & uint64_t(x->cap - 1)) {
    NameSlot* s = &x->slots[i];
    if (!s->name || (s->hash == h && std::strcmp(s->name, name) == 0)) return s;
  }
}

int IndexLookup(NameIndex* x, const char* name)
{
  if (!x->slots) return 0;
  const NameSlot* s = IndexSlot(x, name, NameHash(name));
  return s->name ? s->value : 0;
}

bool IndexGrow(NameIndex* x)
{
  const int cap = x->cap * 2;
  auto* slots = static_cast<NameSlot*>(vsy_Malloc(sizeof(NameSlot) * size_t(cap)));
  if (!slots) return false;
  std::memset(slots, 0, sizeof(NameSlot) * size_t(cap));
  NameSlot* old = x->slots;
  const int oldcap = x->cap;
  x->slots = slots;
  x->cap = cap;
  for (int i = 0; i < oldcap; ++i)
    if (old[i].name) *IndexSlot(x, old[i].name, old[i].hash) = old[i];
  vsy_Free(old);
  return true;
}

// The dataset at index leaves the directory: its name no longer leads there.
// (-1 sends lookups of it to a scan, which sees what the directory holds.)
void IndexForget(NameIndex* x, const char* name, int index)
{
  if (!x->slots) return;
  NameSlot* s = IndexSlot(x, name, NameHash(name));
  if (s->name && s->value == index + 1) s->value = -1;
}

// A new name gets index + 1; a name seen before becomes -1.
void IndexEnter(NameIndex* x, const char* name, int index)
{
  if (x->incomplete) return;
  if (2 * (x->count + 1) > x->cap && !IndexGrow(x)) {
    x->incomplete = true;
    return;
  }
  const uint64_t h = NameHash(name);
  NameSlot* s = IndexSlot(x, name, h);
  if (s->name) {
    s->value = -1;
    return;
  }
  const size_t n = std::strlen(name) + 1;
  NameBlock* b = x->blocks;
  if (!b || b->size - b->used < n) {
    const size_t size = n > 65536 ? n : 65536;
    b = static_cast<NameBlock*>(vsy_Malloc(sizeof(NameBlock) + size));
    if (!b) {
      x->incomplete = true;
      return;
    }
    b->next = x->blocks;
    b->used = 0;
    b->size = size;
    x->blocks = b;
  }
  s->name = reinterpret_cast<char*>(b + 1) + b->used;
  std::memcpy(s->name, name, n);
  b->used += n;
  s->hash = h;
  s->value = index + 1;
  ++x->count;
}

vdm_Dataset* DatasetAt(vdm_Library* p, int i)
{
  void* d = nullptr;
  vsy_ListGet(p->sets, i, &d);
  return static_cast<vdm_Dataset*>(d);
}

void EndAll(vdm_Library* p)
{
  for (int i = 0; i < p->numdataset; ++i) vdm_DatasetEnd(DatasetAt(p, i));
  p->numdataset = 0;
}

// One id field's qualifier of a search pattern.
struct IdQualifier {
  char kind = 0;  // 0 none, 'H', 'L', 'F'
  int first = 0, last = 0, step = 1;
};

// Reads a digit run at s[*at] (an unreadable run gives 0).
int QualifierNumber(const char* s, int* at)
{
  const int v = vdm_names::ScanId(s, at);
  while (s[*at] >= '0' && s[*at] <= '9') ++*at;
  return v;
}

// The pattern with its id qualifiers replaced by "*", and the qualifiers.
std::string WorkingPattern(const char* pattern, IdQualifier quals[3], bool* any)
{
  std::string out;
  int field = 0;
  *any = false;
  for (int i = 0; pattern[i];) {
    const char c = pattern[i];
    out.push_back(c);
    ++i;
    if (c != ':') continue;
    if (++field > 3) continue;
    IdQualifier& q = quals[field - 1];
    const char u = pattern[i] >= 'a' && pattern[i] <= 'z' ? char(pattern[i] - 32) : pattern[i];
    if (u == 'H' || u == 'L') {
      q.kind = u;
      ++i;
    } else if (u == 'F') {
      q.kind = 'F';
      ++i;
      q.first = QualifierNumber(pattern, &i);
      if (pattern[i] == 'T' || pattern[i] == 't') {
        ++i;
        q.last = QualifierNumber(pattern, &i);
        if (pattern[i] == 'B' || pattern[i] == 'b') {
          ++i;
          q.step = QualifierNumber(pattern, &i);
        }
      }
      // A step of 0 would divide by zero: it admits every id of the range.
      if (q.step <= 0) q.step = 1;
    } else {
      continue;
    }
    out.push_back('*');
    *any = true;
  }
  return out;
}

int FieldId(vdm_Library* p, int index, int field)
{
  int ids[3];
  vdm_names::SplitIds(vdm_dataset::Name(DatasetAt(p, index)), ids);
  return ids[field];
}

// Whether an id qualifier ("H", "L", "F" in either case) stands behind one of
// the first three ":" of a pattern.
bool HasIdQualifier(const char* pattern)
{
  int field = 0;
  for (const char* c = std::strchr(pattern, ':'); c && field < 3;
       c = std::strchr(c + 1, ':'), ++field)
    if (c[1] && std::strchr("HhLlFf", c[1])) return true;
  return false;
}

void FilterByQualifier(vdm_Library* p, std::vector<int>& cands, int field, const IdQualifier& q)
{
  if (!q.kind || cands.empty()) return;
  std::vector<int> kept;
  if (q.kind == 'F') {
    for (int c : cands) {
      const int64_t id = FieldId(p, c, field);
      if (id >= q.first && id <= q.last && (id - q.first) % q.step == 0) kept.push_back(c);
    }
  } else {
    // The running best starts at the first candidate's id, so any id can win.
    int best = FieldId(p, cands[0], field);
    for (int c : cands) {
      const int id = FieldId(p, c, field);
      if (id == best) {
        kept.push_back(c);
      } else if (q.kind == 'H' ? id > best : id < best) {
        best = id;
        kept.assign(1, c);
      }
    }
  }
  cands.swap(kept);
}

bool HasAttribute(vdm_Dataset* d, const char* name)
{
  int idx = 0, num = 0;
  vdm_DatasetSearchAttribute(d, name, 1, &idx, &num);
  return num > 0;
}

vdm_Attribute* AttributeOf(vdm_Library* p, int idst, int iatt)
{
  vdm_Dataset* d = nullptr;
  vdm_LibraryGetDataset(p, idst, &d);
  if (!d) return nullptr;
  int n = 0;
  vdm_DatasetGetNumAttributes(d, &n);
  if (iatt < 0 || iatt >= n) return nullptr;
  vdm_Attribute* a = nullptr;
  vdm_DatasetGetAttribute(d, iatt, &a);
  return a;
}

void TOCAttribute(FILE* f, vdm_Attribute* a)
{
  char name[256];
  int length = 0, type = 0;
  vdm_AttributeInq(a, name, &length, &type);
  if (length < 1) return;
  unsigned char value[264];
  vdm_AttributeValue(a, value);
  if (type == 1 || type == 2 || type == 4) {
    for (int i = 0; i < length; ++i) {
      double x = 0;
      int ix = 0;
      if (type == 1) std::memcpy(&ix, value + 4 * i, 4);
      if (type == 2) {
        float fx;
        std::memcpy(&fx, value + 4 * i, 4);
        x = fx;
      }
      if (type == 4) std::memcpy(&x, value + 8 * i, 8);
      if (i == 0) vsy_CFormatPrint(f, "     %16s = ", name);
      if (type == 1)
        vsy_CFormatPrint(f, i ? " %d" : "%d", ix);
      else
        vsy_CFormatPrint(f, i ? " %e" : "%e", x);
    }
    vsy_CFormatPrint(f, "\n");
  } else if (type == 3) {
    vsy_CFormatPrint(f, "     %16s = %s\n", name, reinterpret_cast<const char*>(value));
  } else if (type == 13) {
    std::u16string wname;
    for (const char* c = name; *c; ++c) wname.push_back(char16_t(static_cast<unsigned char>(*c)));
    std::u16string w(size_t(length), u'\0');
    std::memcpy(&w[0], value, 2 * size_t(length));
    vsy_CFormatPrint(f, "     %16s = %s\n",
                     vdm_attr::WideToUtf8(wname.data(), int(wname.size())).c_str(),
                     vdm_attr::WideToUtf8(w.data(), length).c_str());
  }
}

// Stores a dataset at an index and enters its name; fn names the caller.
void LibraryStore(vdm_Library* p, int index, vdm_Dataset* dataset, const char* fn)
{
  if (p->libtype == 0) return vsy_record::report(p, fn, SYS_ERROR_OPERATION, "Library not defined");
  int64_t lrec = 0;
  int type = 0;
  vdm_DatasetGetLRec(dataset, &lrec);
  vdm_DatasetGetType(dataset, &type);
  if (type != 0 && lrec == 0)
    return vsy_record::report(p, fn, SYS_ERROR_OPERATION, "Zero length dataset");
  if (index < 0) return vsy_record::reportInt(p, fn, SYS_ERROR_VALUE, "index= %d", index);
  vdm_Dataset* replaced = index < p->numdataset ? DatasetAt(p, index) : nullptr;
  vsy_ListInsert(p->sets, index, dataset);
  if (vsy_ListError(p->sets)) return vsy_record::report(p, fn, SYS_ERROR_MEMORY, "");
  if (replaced) IndexForget(Names(p), vdm_dataset::Name(replaced), index);
  // A repeated name is marked -1: only a scan can tell its datasets apart.
  IndexEnter(Names(p), vdm_dataset::Name(dataset), index);
  if (index + 1 > p->numdataset) p->numdataset = index + 1;
}

}  // namespace

extern "C" {

vdm_Library* vdm_LibraryBegin(void)
{
  void* mem = vsy_Malloc(sizeof(vdm_Library));
  if (!mem) {
    vdm_LibraryConstruct(nullptr);
    return nullptr;
  }
  auto* p = new (mem) vdm_Library;
  if (p && (!p->sets || !p->names || Names(p)->incomplete)) {
    vsy_ListEnd(p->sets);
    if (p->names) IndexFree(Names(p));
    vsy_Free(p->names);
    vsy_Free(p);
    vsy_ErrorReport("Library", SYS_ERROR_MEMORY, "Creation Failure");
    return nullptr;
  }
  return p;
}

void vdm_LibraryEnd(vdm_Library* p)
{
  if (!p) return;
  p->~vdm_Library();
  vsy_Free(p);
}

void vdm_LibraryConstruct(vdm_Library* p)
{
  if (!p) return vsy_ErrorReport("Library", SYS_ERROR_MEMORY, "Creation Failure");
  p->ierr = 0;
  p->path[0] = 0;
  p->libtype = 0;
  p->numdataset = 0;
  p->sets = vsy_ListBegin();
  if (p->sets) vsy_ListDef(p->sets, 10);
  p->names = vsy_Malloc(sizeof(NameIndex));
  if (p->names) {
    *Names(p) = NameIndex{nullptr, 0, 0, false, nullptr};
    IndexReset(Names(p), 10);
  }
}

void vdm_LibraryDestruct(vdm_Library* p)
{
  EndAll(p);
  vsy_ListEnd(p->sets);
  if (p->names) IndexFree(Names(p));
  vsy_Free(p->names);
  p->sets = nullptr;
  p->names = nullptr;
}

int vdm_LibraryError(vdm_Library* p)
{
  return vsy_record::takeError(p);
}

void vdm_LibraryDef(vdm_Library* p, const char* path, int libtype)
{
  if (libtype <= 0)
    return vsy_record::reportInt(p, "vdm_LibraryDef", SYS_ERROR_ENUM, "type= %d", libtype);
  if (path) {
    const size_t n = strnlen(path, sizeof p->path - 1);
    std::memcpy(p->path, path, n);
    p->path[n] = 0;
  }
  p->libtype = libtype;
  EndAll(p);
  vsy_ListDef(p->sets, 10);
  IndexReset(Names(p), 10);
}

void vdm_LibraryInq(vdm_Library* p, char* path, int* libtype)
{
  std::memcpy(path, p->path, std::strlen(p->path) + 1);
  *libtype = p->libtype;
}

void vdm_LibrarySetDataset(vdm_Library* p, int index, vdm_Dataset* dataset)
{
  LibraryStore(p, index, dataset, "vdm_LibrarySetDataset");
}

void vdm_LibraryAddDataset(vdm_Library* p, vdm_Dataset* dataset)
{
  LibraryStore(p, p->numdataset, dataset, "vdm_LibraryAddDataset");
}

void vdm_LibraryGetNumDatasets(vdm_Library* p, int* num)
{
  *num = p->numdataset;
}

void vdm_LibraryGetDataset(vdm_Library* p, int index, vdm_Dataset** dataset)
{
  *dataset = index >= 0 && index < p->numdataset ? DatasetAt(p, index) : nullptr;
  if (!*dataset) vsy_record::report(p, "vdm_LibraryGetDataset", SYS_ERROR_VALUE, "");
}

void vdm_LibrarySearchDataset(vdm_Library* p, const char* pattern, int maxnum, int* idx, int* num)
{
  *num = 0;
  if (p->numdataset == 0 || !pattern) return;
  const bool wild = std::strpbrk(pattern, "*?()") != nullptr;
  if (maxnum == 1 && !wild && !Names(p)->incomplete && !HasIdQualifier(pattern)) {
    const int value = IndexLookup(Names(p), pattern);
    if (value > 0) {
      idx[0] = value - 1;
      *num = 1;
    }
    if (value >= 0) return;
  }
  IdQualifier quals[3];
  bool anyqual = false;
  const std::string work = WorkingPattern(pattern, quals, &anyqual);
  // Every match starts with the pattern's text before its first wildcard:
  // names without it need no matching.
  const size_t prefix = std::strcspn(work.c_str(), "*?()");
  std::vector<int> cands;
  for (int i = 0; i < p->numdataset; ++i) {
    vdm_Dataset* d = DatasetAt(p, i);
    if (!d) continue;
    const char* name = vdm_dataset::Name(d);
    if (std::strncmp(name, work.c_str(), prefix) != 0) continue;
    const bool hit = std::strcmp(name, pattern) == 0 || vdm_names::GlobMatch(work.c_str(), name);
    if (hit) cands.push_back(i);
  }
  for (int f = 0; f < 3; ++f) FilterByQualifier(p, cands, f, quals[f]);
  if (maxnum <= 0) {
    *num = int(cands.size());
    return;
  }
  for (int c : cands) {
    if (*num >= maxnum) break;
    idx[(*num)++] = c;
  }
}

void vdm_LibraryGetMaxIds(vdm_Library* p, int* id1, int* id2, int* id3)
{
  *id1 = *id2 = *id3 = 0;
  char base[256];
  for (int i = 0; i < p->numdataset; ++i) {
    vdm_Dataset* d = DatasetAt(p, i);
    if (!d || !HasAttribute(d, "DataType")) continue;
    int a = 0, b = 0, c = 0;
    vdm_DatasetSplitName(d, base, &a, &b, &c);
    if (a > *id1) *id1 = a;
    if (b > *id2) *id2 = b;
    if (c > *id3) *id3 = c;
  }
}

void vdm_LibraryClearDatasetPtrs(vdm_Library* p, void (*release)(void*))
{
  for (int i = 0; i < p->numdataset; ++i)
    if (vdm_Dataset* d = DatasetAt(p, i)) vdm_DatasetClearPtr(d, release);
}

void vdm_LibraryClearDatasetLibPtrs(vdm_Library* p, void (*release)(void*))
{
  for (int i = 0; i < p->numdataset; ++i)
    if (vdm_Dataset* d = DatasetAt(p, i)) vdm_DatasetClearLibPtr(d, release);
}

void vdm_LibraryGetDatasetPtr(vdm_Library* p, int index, void** ptr)
{
  *ptr = nullptr;
  vdm_Dataset* d = index >= 0 && index < p->numdataset ? DatasetAt(p, index) : nullptr;
  if (d) vdm_DatasetGetPtr(d, ptr);
}

void vdm_LibraryTOC(vdm_Library* p, const char* pattern, int mode)
{
  FILE* f = vsy_GetPrintFile();
  const char* typname = p->libtype >= 1 && p->libtype <= 59 ? kLibraryTypeNames[p->libtype] : " ";
  vsy_CFormatPrint(f, "Library Table of Contents\n Path: %s\n Type: %s\n", p->path, typname);
  if (mode == 2)
    vsy_CFormatPrint(f, "        LRec  NRow     NCol Type NAtt  Dataset\n");
  else
    vsy_CFormatPrint(f, " IDst         LRec  NRow     NCol Type NAtt  Dataset\n");
  if (p->numdataset == 0) {
    vsy_CFormatPrint(f, " No Datasets\n");
    return;
  }
  auto* idx = static_cast<int*>(vsy_Malloc(sizeof(int) * size_t(p->numdataset)));
  if (!idx) return vsy_record::report(p, "vdm_LibraryTOC", SYS_ERROR_MEMORY, "");
  int num = 0;
  vdm_LibrarySearchDataset(p, pattern, p->numdataset, idx, &num);
  char name[256];
  for (int k = 0; k < num; ++k) {
    vdm_Dataset* d = DatasetAt(p, idx[k]);
    int64_t lrec = 0;
    int nrow = 0, ncol = 0, type = 0, natt = 0;
    vdm_DatasetInq(d, name, &lrec, &nrow, &ncol, &type);
    vdm_DatasetGetNumAttributes(d, &natt);
    if (mode == 2)
      vsy_CFormatPrint(f, "%12lld %5d %8d %4d %4d  %s\n", static_cast<long long>(lrec), nrow, ncol,
                       type, natt, name);
    else
      vsy_CFormatPrint(f, "%5d %12lld %5d %8d %4d %4d  %s\n", idx[k], static_cast<long long>(lrec),
                       nrow, ncol, type, natt, name);
    if (mode == 0) continue;
    for (int a = 0; a < natt; ++a) {
      vdm_Attribute* att = nullptr;
      vdm_DatasetGetAttribute(d, a, &att);
      if (att) TOCAttribute(f, att);
    }
  }
  vsy_Free(idx);
}

void vdm_LibraryPrint(vdm_Library* p)
{
  FILE* f = vsy_GetPrintFile();
  vsy_CFormatPrint(f, "Library print\n  path   = %s\n", p->path);
  vsy_CFormatPrint(f, "  type       = %d\n", p->libtype);
  vsy_CFormatPrint(f, "  numdataset = %d\n", p->numdataset);
  for (int i = 0; i < p->numdataset; ++i) {
    vsy_CFormatPrint(f, "  sequence   = %d\n", i);
    if (vdm_Dataset* d = DatasetAt(p, i)) vdm_DatasetPrint(d);
  }
}

void vdm_LibraryGetNumAttributes(vdm_Library* p, int idst, int* num)
{
  vdm_Dataset* d = nullptr;
  vdm_LibraryGetDataset(p, idst, &d);
  if (d) vdm_DatasetGetNumAttributes(d, num);
}

void vdm_LibraryGetAttVal(vdm_Library* p, int idst, int iatt, void* value)
{
  if (vdm_Attribute* a = AttributeOf(p, idst, iatt)) vdm_AttributeValue(a, value);
}

void vdm_LibraryInqAttribute(vdm_Library* p, int idst, int iatt, char* name, int* length, int* type)
{
  if (vdm_Attribute* a = AttributeOf(p, idst, iatt)) vdm_AttributeInq(a, name, length, type);
}

void vdm_LibraryInqDataset(vdm_Library* p, int idst, char* name, int64_t* lrec, int* nrow,
                           int* ncol, int* type)
{
  vdm_Dataset* d = nullptr;
  vdm_LibraryGetDataset(p, idst, &d);
  if (d) vdm_DatasetInq(d, name, lrec, nrow, ncol, type);
}

void vdm_LibraryNewDataset(vdm_Library* p, const char* name, int64_t lrec, int nrow, int ncol,
                           int type, int* idst, char* namecopy, int open, const char* caller,
                           int* code)
{
  *code = 0;
  if (!open) {
    *code = SYS_ERROR_OPERATION;
    return vsy_ErrorReport(caller, *code, "File not open");
  }
  vdm_Dataset* d = vdm_DatasetBegin();
  if (!d) {
    *code = SYS_ERROR_MEMORY;
    return;
  }
  vdm_DatasetDef(d, name, lrec, nrow, ncol, type);
  if ((*code = vdm_DatasetError(d)) != 0) return vdm_DatasetEnd(d);
  vdm_Library* sub = nullptr;
  if (type == 0) {
    sub = vdm_LibraryBegin();
    if (!sub) {
      *code = SYS_ERROR_MEMORY;
      return vdm_DatasetEnd(d);
    }
    vdm_LibraryDef(sub, p->path, p->libtype);
    vdm_DatasetSetPtr(d, sub);
  }
  vdm_LibraryAddDataset(p, d);
  if ((*code = vdm_LibraryError(p)) != 0) {
    vdm_LibraryEnd(sub);
    return vdm_DatasetEnd(d);
  }
  *idst = p->numdataset - 1;
  vdm_DatasetGetName(d, namecopy);
}

void vdm_LibraryNewAttribute(vdm_Library* p, int idst, const char* name, int length, int type,
                             int* iatt, int open, const char* caller, int* code)
{
  *code = 0;
  if (!open) {
    *code = SYS_ERROR_OPERATION;
    return vsy_ErrorReport(caller, *code, "File not open");
  }
  vdm_Dataset* d = idst >= 0 && idst < p->numdataset ? DatasetAt(p, idst) : nullptr;
  if (!d) {
    char msg[64];
    vsy_CFormatString(msg, sizeof msg, "Dataset= %d does not exist", idst);
    *code = SYS_ERROR_OPERATION;
    return vsy_ErrorReport(caller, *code, msg);
  }
  vdm_Attribute* a = vdm_AttributeBegin();
  if (!a) {
    *code = SYS_ERROR_MEMORY;
    return;
  }
  vdm_AttributeDef(a, name, length, type);
  if ((*code = vdm_AttributeError(a)) != 0) return vdm_AttributeEnd(a);
  int before = 0;
  vdm_DatasetGetNumAttributes(d, &before);
  if (vdm_DatasetAddAttribute(d, a) == before) {
    *code = vdm_DatasetError(d);
    return vdm_AttributeEnd(a);
  }
  *iatt = before;
}

void vdm_LibrarySetAttValue(vdm_Library* p, int idst, int iatt, const void* value, int open,
                            const char* caller, int* code)
{
  *code = 0;
  char msg[64];
  if (!open) {
    *code = SYS_ERROR_OPERATION;
    return vsy_ErrorReport(caller, *code, "File not open");
  }
  vdm_Dataset* d = idst >= 0 && idst < p->numdataset ? DatasetAt(p, idst) : nullptr;
  if (!d) {
    vsy_CFormatString(msg, sizeof msg, "Dataset= %d does not exist", idst);
    *code = SYS_ERROR_OPERATION;
    return vsy_ErrorReport(caller, *code, msg);
  }
  int n = 0;
  vdm_DatasetGetNumAttributes(d, &n);
  if (iatt < 0 || iatt >= n) {
    vsy_CFormatString(msg, sizeof msg, "Attribute= %d does not exist", iatt);
    *code = SYS_ERROR_OPERATION;
    return vsy_ErrorReport(caller, *code, msg);
  }
  vdm_Attribute* a = nullptr;
  vdm_DatasetGetAttribute(d, iatt, &a);
  vdm_AttributeSetValue(a, value);
}

}  // extern "C"
