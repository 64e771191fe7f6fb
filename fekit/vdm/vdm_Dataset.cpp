/*
 * Keeps the header record of one dataset: a name with the parts parsed from it, sizes and type,
 * and an owned, ordered list of attributes, and turns the header into a byte record and back.
 * SetName parses a name once; the getters then read the stored parts, and a few also consult the
 * attributes. Names, parsed texts and attribute records may share blocks, even one block with the
 * header itself, so nameinpool and poolinline tell Destruct what it must not free separately. Most
 * failures are stored in the record, where vdm_DatasetError collects them.
 */
#include "vdm/vdm_Dataset.h"

#include "vdm/vdm_LibraryUtil.h"

#include "vdm/vdm_Classes.h"

#include "vdm/vdm_Attribute_p.h"
#include "vdm/vdm_DatasetName.h"
#include "vdm/vdm_DatasetNameTables_p.h"
#include "vdm/vdm_Dataset_p.h"
#include "vsy/vsy_CFormat_p.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_PrintFile.h"
#include "vsy/vsy_RecordError_p.h"

#include <cstddef>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Written as the first field of each stream record, so changing it changes the stored format.
constexpr int kDatasetTag = 444;
// The bytes of a header's block for the definers' attributes.
constexpr int kAttributePool = 512;

// The buffer needs room for 256 bytes: at most 255 characters and the zero. A missing text comes
// out as "", which lets the record hold nullptr for empty texts.
void CopyOut(const char* s, char* out)
{
  if (!s) {
    out[0] = 0;
    return;
  }
  const size_t n = strnlen(s, 255);
  std::memcpy(out, s, n);
  out[n] = 0;
}

vdm_Attribute* AttributeAt(vdm_Dataset* p, int i)
{
  return i >= 0 && i < p->numatt ? p->atts[i] : nullptr;
}

// Every header carries a few attributes: their places start inside the record, so that
// most datasets allocate none for them.
void AttributesReset(vdm_Dataset* p)
{
  // Only the places are reset, not numatt: callers must have released the old attributes and any
  // grown array before this.
  p->atts = p->attfew;
  p->attcap = int(sizeof p->attfew / sizeof p->attfew[0]);
}

// The index of the first attribute named exactly name, -1 when none.
int FindAttribute(vdm_Dataset* p, const char* name)
{
  // The search treats "*", "?", "(" and ")" as wildcards, so name must contain none of them for
  // the match to be exact.
  int idx = -1, num = 0;
  vdm_DatasetSearchAttribute(p, name, 1, &idx, &num);
  return num ? idx : -1;
}

// The text of a string attribute cut to 255 characters, "" when missing.
std::string AttributeText(vdm_Dataset* p, const char* name)
{
  const int i = FindAttribute(p, name);
  if (i < 0) return std::string();
  vdm_Attribute* a = AttributeAt(p, i);
  char attname[256];
  int length = 0, type = 0;
  vdm_AttributeInq(a, attname, &length, &type);
  // Missing, non-character and empty attributes all give "", so a caller that must tell them apart
  // has to ask FindAttribute as well.
  if (type != 3 || length < 1) return std::string();
  char text[258];
  vdm_AttributeValue(a, text);
  return std::string(text, strnlen(text, 255));
}

void PutInt32(unsigned char*& q, int v)
{
  // Goes through memcpy because the fields behind the name start at whatever offset its length
  // leaves, which need not be a multiple of 4.
  std::memcpy(q, &v, 4);
  q += 4;
}

int GetInt32(const unsigned char*& q)
{
  int v;
  std::memcpy(&v, q, 4);
  q += 4;
  return v;
}

bool StorageTypeValid(int type)
{
  // Types 8 to 13 are refused; 14 is the one valid code outside the run 0 to 7.
  return (type >= 0 && type <= 7) || type == 14;
}

// The name and the three texts parsed from it share one block that starts with the name:
// every dataset header is named once, most of them never again. The old block is gone.
void StoreName(vdm_Dataset* p, const char* name, const char* roottext, const char* usertext,
               const char* qualtext)
{
  const size_t n = std::strlen(name) + 1;
  const size_t r = std::strlen(roottext) + 1, u = std::strlen(usertext) + 1,
               q = std::strlen(qualtext) + 1;
  auto* block = static_cast<char*>(vsy_Malloc(n + r + u + q));
  // SetName has already dropped the old name, so on this path the dataset stays unnamed and the
  // error is stored in p.
  if (!block) return vsy_record::report(p, "vdm_DatasetSetName", SYS_ERROR_MEMORY, "");
  std::memcpy(block, name, n);
  char* at = block + n;
  auto put = [&at](const char* text, size_t k) -> char* {
    // A size of 1 is just the terminator: an empty text is kept as nullptr and takes no place. The
    // others follow the name without gaps in the order root, user, qualifier, which CopyRenamed
    // relies on when it copies them as one run.
    if (k == 1) return nullptr;
    std::memcpy(at, text, k);
    char* start = at;
    at += k;
    return start;
  };
  p->name = block;
  p->roottext = put(roottext, r);
  p->usertext = put(usertext, u);
  p->qualtext = put(qualtext, q);
}

// A copy of an attribute for p to hold, made as the definers make theirs (in p's block while
// it has room); nullptr when memory fails.
vdm_Attribute* CopyAttribute(vdm_Dataset* p, vdm_Attribute* from)
{
  // A size of 0 means the attribute cannot be made as one joined piece; it then takes the general
  // Begin and Copy route below.
  if (from->name && vdm_attr::JoinedSize(from->name, from->length, from->type) > 0) {
    vdm_Attribute* a = vdm_dataset::NewAttribute(p, from->name, from->length, from->type);
    // The extra byte behind the nbytes of the value is copied with it.
    if (a && a->value) std::memcpy(a->value, from->value, size_t(from->nbytes) + 1);
    return a;
  }
  vdm_Attribute* a = vdm_AttributeBegin();
  if (a) vdm_AttributeCopy(a, from);
  return a;
}

// Copies of src's attributes added to p in their order; false when memory failed (reported
// on p). The attributes src made in its block are copied with the block, in one piece:
// copied says the caller gave p that copy as its block already.
bool CopyAttributes(vdm_Dataset* p, vdm_Dataset* src, const char* fn, bool copied)
{
  char* from = src->pool;
  bool moved = copied && from;
  // A dataset that already has a block keeps it, and src's attributes are then copied into it or
  // beside it one at a time. If this allocation fails, moved stays false and the same slower route
  // is tried.
  if (from && !p->pool && src->poolused > 0) {
    p->pool = static_cast<char*>(vsy_Malloc(size_t(kAttributePool)));
    if (p->pool) {
      std::memcpy(p->pool, from, size_t(src->poolused));
      p->poolused = src->poolused;
      // The new block has full capacity whatever src's was, so later attributes can still fill the
      // rest.
      p->poolcap = kAttributePool;
      moved = true;
    }
  }
  for (int i = 0; i < src->numatt; ++i) {
    vdm_Attribute* a = AttributeAt(src, i);
    vdm_Attribute* copy = nullptr;
    // Whether the record lies in the block, by address (the pointers may be of other blocks).
    const uintptr_t at = reinterpret_cast<uintptr_t>(a), start = reinterpret_cast<uintptr_t>(from);
    // Only records within the used bytes were copied. With a block at 1000 and 200 bytes used, a
    // record at 1064 has offset 64 and is found at p->pool + 64; one at 1300 lies elsewhere and is
    // copied on its own.
    if (moved && at >= start && at - start < uintptr_t(src->poolused) && (a->joined & 1)) {
      // The record, its name and its value keep their places in the block (a record whose
      // name and value moved to a block of their own by a later definition is copied anew).
      copy = reinterpret_cast<vdm_Attribute*>(p->pool + (at - start));
      // The copied bytes still hold pointers into src's block. Both are rebased by their offset,
      // or p would use memory that goes away with src.
      copy->name = p->pool + (a->name - from);
      copy->value = reinterpret_cast<unsigned char*>(p->pool) +
                    (a->value - reinterpret_cast<unsigned char*>(from));
      // An error pending on the source attribute must not show up on the copy.
      copy->ierr = 0;
    } else {
      copy = CopyAttribute(p, a);
    }
    if (!copy) {
      vsy_record::report(p, fn, SYS_ERROR_MEMORY, "");
      return false;
    }
    // The numatt test keeps the order of src, and copies added before a later failure stay in p,
    // owned by it.
    if (p->numatt < p->attcap) {  // a place is free: no growth to ask for
      p->atts[p->numatt++] = copy;
      continue;
    }
    const int before = p->numatt;
    // An unchanged count means the list could not grow and p did not take the copy, so it is
    // released here. AddAttribute has already reported the failure.
    if (vdm_DatasetAddAttribute(p, copy) == before) {
      vdm_AttributeEnd(copy);
      return false;
    }
  }
  return true;
}

}  // namespace

namespace vdm_dataset {

const char* Name(vdm_Dataset* p)
{
  // Gives "" for an unnamed dataset, so callers can measure and compare without a null test.
  return p->name ? p->name : "";
}

vdm_Attribute* NewAttribute(vdm_Dataset* p, const char* name, int length, int type)
{
  // Takes space from the front of the block upwards and never gives any back before Destruct. The
  // result is not yet in p's list; the caller adds it.
  const size_t bytes = vdm_attr::JoinedSize(name, length, type);
  const int cap = p->pool ? p->poolcap : kAttributePool;
  // With 448 of 512 bytes used, a 72-byte attribute does not fit in the remaining 64 and gets an
  // allocation of its own, while a 64-byte one still fits exactly.
  if (bytes == 0 || bytes > size_t(cap - p->poolused)) return vdm_attr::Make(name, length, type);
  if (!p->pool) {
    // The block is 8-byte aligned as every allocation is; records are multiples of 8.
    p->pool = static_cast<char*>(vsy_Malloc(kAttributePool));
    if (!p->pool) return vdm_attr::Make(name, length, type);
    p->poolused = 0;
    p->poolcap = kAttributePool;
  }
  vdm_Attribute* a = vdm_attr::MakeIn(p->pool + p->poolused, name, length, type, false);
  // Advancing by the full joined size keeps the next record aligned.
  p->poolused += int(bytes);
  return a;
}

vdm_Dataset* CopyRenamed(vdm_Dataset* src, int id1, int id2, int id3)
{
  // Makes a new dataset with src's name under other ids, its sizes, type, kind and attributes.
  // User integers and the two pointers are not taken over. The result is nullptr on failure and
  // otherwise belongs to the caller, who releases it with vdm_DatasetEnd.
  vdm_Dataset* p = nullptr;
  const char* name = Name(src);
  const size_t n = std::strlen(name);
  char had[48], ids[48];
  vdm_names::FormatIds(had, src->id1, src->id2, src->id3);
  vdm_names::FormatIds(ids, id1, id2, id3);
  const size_t h = std::strlen(had), k = std::strlen(ids);
  // What the name's parse found holds for the new name when the old one ends in its ids as
  // they read back (none below 0) with no other ":" behind its last ".", the new ids read
  // back too, and neither name is cut at 255.
  size_t base = n;
  bool kept = name[0] && n <= 255 && n >= h && std::memcmp(name + n - h, had, h) == 0 && id1 >= 0 &&
              id2 >= 0 && id3 >= 0;
  if (kept) {
    // With a name of 20 characters whose ids take 4 and new ids of 6, base is 16 and the new name
    // has 22 characters.
    base = n - h;
    const char* lastdot = std::strrchr(name, '.');
    const char* from = lastdot ? lastdot : name;
    // A further ":" between the last "." and the ids would make the name split at another place,
    // so the stored parts could not be reused.
    kept = base + k <= 255 && !std::memchr(from, ':', size_t(name + base - from));
  }
  if (!kept) {
    // Named again the long way: the base as the directory splits names, the new ids behind.
    int split[3];
    base = size_t(vdm_names::SplitIds(name, split));
  }
  char renamed[256 + 48];
  std::memcpy(renamed, name, base);
  // The count k + 1 brings the terminator along.
  std::memcpy(renamed + base, ids, k + 1);
  if (!kept) {
    p = vdm_DatasetBegin();
    if (!p) return nullptr;
    vdm_DatasetSetName(p, renamed);
  } else {
    // One allocation: the header, then its block: the attributes src made in its block
    // (copied whole, and full: later ones take blocks of their own), the new name, then the
    // parsed texts as they follow the old name in its block.
    const char* texts = src->name + n + 1;
    // The last text present marks the end of the run. With a root text of 5 characters, no user
    // text and a qualifier text of 3, the qualifier starts at offset 6 and t is 6 + 3 + 1 = 10.
    const char* last = src->qualtext   ? src->qualtext
                       : src->usertext ? src->usertext
                                       : src->roottext;
    const size_t t = last ? size_t(last - texts) + std::strlen(last) + 1 : 0;
    const size_t used = src->pool ? size_t(src->poolused) : 0;
    // The block starts as aligned as an allocation of its own would.
    constexpr size_t kAlign = alignof(std::max_align_t);
    // Rounds the header size up to the alignment: with an alignment of 16, a size of 200 would
    // become 208.
    constexpr size_t kHead = (sizeof(vdm_Dataset) + kAlign - 1) / kAlign * kAlign;
    void* mem = vsy_Malloc(kHead + used + base + k + 1 + t);
    if (!mem) {
      // Called with nullptr only for its report of the failed creation.
      vdm_DatasetConstruct(nullptr);
      return nullptr;
    }
    p = new (mem) vdm_Dataset;
    char* block = static_cast<char*>(mem) + kHead;
    if (used) std::memcpy(block, src->pool, used);
    p->pool = block;
    // Capacity equals use because the name follows directly behind; room left here would let
    // NewAttribute write over it. It is 0 when src has no block, and p->pool is still set, so no
    // second block is allocated.
    p->poolused = p->poolcap = int(used);
    // Both flags are needed: the name and the block are inside the header's allocation and must
    // not be passed to vsy_Free on their own.
    p->nameinpool = 1;
    p->poolinline = 1;
    char* named = block + used;
    std::memcpy(named, renamed, base + k + 1);
    char* at = named + base + k + 1;
    if (t) std::memcpy(at, texts, t);
    // Keeps each text's distance from the start of the run, and keeps an absent text absent.
    auto moved = [&](const char* text) { return text ? at + (text - texts) : nullptr; };
    p->name = named;
    p->roottext = moved(src->roottext);
    p->usertext = moved(src->usertext);
    p->qualtext = moved(src->qualtext);
    p->hist = src->hist;
    p->root = src->root;
    p->ncomp = src->ncomp;
    std::memcpy(p->comps, src->comps, sizeof p->comps);
    p->imag = src->imag;
    p->section = src->section;
    p->enttype = src->enttype;
    p->subtype = src->subtype;
    p->id1 = id1;
    p->id2 = id2;
    p->id3 = id3;
  }
  p->lrec = src->lrec;
  p->nrow = src->nrow;
  p->ncol = src->ncol;
  p->type = src->type;
  p->kind = src->kind;
  // An ierr set here comes from SetName on the long route. Passing kept tells CopyAttributes that
  // the block's bytes are already in place and only need their pointers rebased.
  if (p->ierr != 0 || !CopyAttributes(p, src, "vdm_DatasetCopy", kept)) {
    vdm_DatasetEnd(p);
    return nullptr;
  }
  return p;
}

}  // namespace vdm_dataset

extern "C" {

vdm_Dataset* vdm_DatasetBegin(void)
{
  void* mem = vsy_Malloc(sizeof(vdm_Dataset));
  if (!mem) {
    vdm_DatasetConstruct(nullptr);
    return nullptr;
  }
  return new (mem) vdm_Dataset;
}

void vdm_DatasetEnd(vdm_Dataset* p)
{
  if (!p) return;
  // Runs the destructor before the memory goes. Since the record itself is freed, p must come from
  // vdm_DatasetBegin or CopyRenamed.
  p->~vdm_Dataset();
  vsy_Free(p);
}

void vdm_DatasetConstruct(vdm_Dataset* p)
{
  if (!p) return vsy_ErrorReport("Dataset", SYS_ERROR_MEMORY, "Creation Failure");
  // Overwrites whatever the record held without releasing it, so it is for raw or already
  // destructed memory. The clearing must come before AttributesReset, which sets pointers inside
  // the record.
  std::memset(static_cast<void*>(p), 0, sizeof *p);
  AttributesReset(p);
  // Marks that no root is known, the value GetRoot also reports.
  p->root = -1;
}

void vdm_DatasetDestruct(vdm_Dataset* p)
{
  if (!p->nameinpool) vsy_Free(p->name);  // the three parsed texts live in the name's block
  // Attributes end before the block is freed, because their records may lie in it.
  for (int i = 0; i < p->numatt; ++i) vdm_AttributeEnd(p->atts[i]);
  if (p->atts != p->attfew) vsy_Free(p->atts);
  AttributesReset(p);
  // A block made with the header goes with it.
  if (!p->poolinline) vsy_Free(p->pool);
  p->pool = nullptr;
  // With the counts and flags back at 0 the record owns nothing, so a second call finds nothing
  // left to release.
  p->poolused = p->poolcap = p->nameinpool = p->poolinline = 0;
  vsy_Free(p->ints);
  p->name = p->roottext = p->usertext = p->qualtext = nullptr;
  p->ints = nullptr;
  p->numatt = p->nint = 0;
  p->ierr = 0;
}

int vdm_DatasetError(vdm_Dataset* p)
{
  return vsy_record::takeError(p);
}

void vdm_DatasetDef(vdm_Dataset* p, const char* name, int64_t lrec, int nrow, int ncol, int type)
{
  // The three checks come before any change, so a refused definition leaves the old one intact.
  if (!StorageTypeValid(type))
    return vsy_record::reportInt(p, "vdm_DatasetDef", SYS_ERROR_ENUM, "type= %d", type);
  if (!name || !name[0])
    return vsy_record::report(p, "vdm_DatasetDef", SYS_ERROR_VALUE, "Blank dataset name");
  if (sizeof(void*) == 4 && lrec > 2000000000)
    return vsy_record::report(p, "vdm_DatasetDef", SYS_ERROR_VALUE, "lrec exceeds address space");
  vdm_DatasetSetName(p, name);
  p->lrec = lrec;
  p->nrow = nrow;
  p->ncol = ncol;
  p->type = type;
}

void vdm_DatasetInq(vdm_Dataset* p, char* name, int64_t* lrec, int* nrow, int* ncol, int* type)
{
  vdm_DatasetGetName(p, name);
  *lrec = p->lrec;
  *nrow = p->nrow;
  *ncol = p->ncol;
  *type = p->type;
}

void vdm_DatasetInq32(vdm_Dataset* p, char* name, int* lrec, int* nrow, int* ncol, int* type)
{
  // Keeps only the low 32 bits: a length of 5000000000 comes out as 705032704, and 3000000000 as
  // -1294967296.
  int64_t l = 0;
  vdm_DatasetInq(p, name, &l, nrow, ncol, type);
  *lrec = int(uint32_t(uint64_t(l)));
}

void vdm_DatasetSetSize(vdm_Dataset* p, int64_t lrec, int nrow, int ncol)
{
  p->lrec = lrec;
  p->nrow = nrow;
  p->ncol = ncol;
}

void vdm_DatasetGetNumRow(vdm_Dataset* p, int* nrow)
{
  *nrow = p->nrow;
}
void vdm_DatasetGetNumCol(vdm_Dataset* p, int* ncol)
{
  *ncol = p->ncol;
}
void vdm_DatasetSetLRec(vdm_Dataset* p, int64_t lrec)
{
  p->lrec = lrec;
}
void vdm_DatasetGetLRec(vdm_Dataset* p, int64_t* lrec)
{
  *lrec = p->lrec;
}
// Cuts the length in the same way as vdm_DatasetInq32.
void vdm_DatasetGetLRec32(vdm_Dataset* p, int* lrec)
{
  *lrec = int(uint32_t(uint64_t(p->lrec)));
}
void vdm_DatasetSetType(vdm_Dataset* p, int type)
{
  // Unlike vdm_DatasetDef this does not check the code.
  p->type = type;
}
void vdm_DatasetGetType(vdm_Dataset* p, int* type)
{
  *type = p->type;
}
void vdm_DatasetSetKind(vdm_Dataset* p, int kind)
{
  p->kind = kind;
}
void vdm_DatasetGetKind(vdm_Dataset* p, int* kind)
{
  *kind = p->kind;
}

int vdm_DatasetAddAttribute(vdm_Dataset* p, vdm_Attribute* attribute)
{
  if (p->numatt == p->attcap) {
    // Doubles the list, worked out in 64 bits so that the test against INT_MAX sees the true
    // value.
    const int64_t cap = 2 * int64_t(p->attcap);
    void* grown = cap > INT_MAX ? nullptr : vsy_Malloc(size_t(cap) * sizeof(vdm_Attribute*));
    if (!grown) {
      vsy_record::report(p, "vdm_DatasetAddAttribute", SYS_ERROR_MEMORY, "");
      return p->numatt;
    }
    std::memcpy(grown, p->atts, size_t(p->numatt) * sizeof(vdm_Attribute*));
    // The first places are part of the record and were never allocated, so only a grown array is
    // freed.
    if (p->atts != p->attfew) vsy_Free(p->atts);
    p->atts = static_cast<vdm_Attribute**>(grown);
    p->attcap = int(cap);
  }
  p->atts[p->numatt] = attribute;
  return ++p->numatt;
}

void vdm_DatasetGetNumAttributes(vdm_Dataset* p, int* num)
{
  *num = p->numatt;
}

void vdm_DatasetGetAttribute(vdm_Dataset* p, int index, vdm_Attribute** attribute)
{
  *attribute = nullptr;
  // The attribute handed out remains the dataset's; the caller must not end it.
  if (index < 0 || index >= p->numatt)
    return vsy_record::report(p, "vdm_DatasetGetAttribute", SYS_ERROR_VALUE, "");
  *attribute = AttributeAt(p, index);
}

void vdm_DatasetSearchAttribute(vdm_Dataset* p, const char* pattern, int maxnum, int* idx, int* num)
{
  *num = 0;
  // idx is left untouched here. Otherwise it needs room for maxnum entries, filled in list order.
  if (p->numatt == 0 || !pattern || maxnum < 1) return;
  const bool wild = std::strpbrk(pattern, "*?()") != nullptr;
  char name[256];
  for (int i = 0; i < p->numatt && *num < maxnum; ++i) {
    int length = 0, type = 0;
    vdm_AttributeInq(AttributeAt(p, i), name, &length, &type);
    const bool hit = wild ? vdm_names::GlobMatch(pattern, name) : std::strcmp(name, pattern) == 0;
    if (hit) idx[(*num)++] = i;
  }
}

void vdm_DatasetSetName(vdm_Dataset* p, const char* name)
{
  // The old block goes before name is read, so name must not point into p's own name or texts. A
  // name inside the header's allocation is just forgotten; its bytes last as long as the header.
  if (!p->nameinpool) vsy_Free(p->name);
  p->nameinpool = 0;
  p->name = p->roottext = p->usertext = p->qualtext = nullptr;
  if (!name) return;
  char roottext[256], usertext[256], qualtext[256];
  vdm_DatasetParseName(name, roottext, &p->hist, &p->root, &p->ncomp, p->comps, usertext, &p->imag,
                       &p->section, qualtext, &p->enttype, &p->subtype, &p->id1, &p->id2, &p->id3);
  // An empty name has been parsed by now, so the parts are replaced although no name is stored. A
  // null name returned earlier and left them alone.
  if (!name[0]) return;
  StoreName(p, name, roottext, usertext, qualtext);
}

void vdm_DatasetGetName(vdm_Dataset* p, char* name)
{
  CopyOut(p->name, name);
}

void vdm_DatasetSplitName(vdm_Dataset* p, char* base, int* id1, int* id2, int* id3)
{
  // Splits the stored name anew and does not use the ids kept in the record.
  vdm_NameSplitIds(p->name ? p->name : "", base, id1, id2, id3);
}

void vdm_DatasetGetNameIds(vdm_Dataset* p, int* id1, int* id2, int* id3)
{
  *id1 = p->id1;
  *id2 = p->id2;
  *id3 = p->id3;
}

void vdm_DatasetGetEntType(vdm_Dataset* p, int* enttype, int* subtype)
{
  *enttype = p->enttype;
  *subtype = p->subtype;
}

// The answer depends on the attributes at the time of the call: adding "DataType" later makes a
// stored root visible.
void vdm_DatasetGetRoot(vdm_Dataset* p, int* root)
{
  *root = p->root != -1 && FindAttribute(p, "DataType") >= 0 ? p->root : -1;
}

void vdm_DatasetGetSection(vdm_Dataset* p, int* section)
{
  *section = p->section == 0 && FindAttribute(p, "Link.Section") >= 0 ? -4 : p->section;
}

void vdm_DatasetGetHist(vdm_Dataset* p, int* hist)
{
  *hist = p->hist;
}
void vdm_DatasetGetImag(vdm_Dataset* p, int* imag)
{
  *imag = p->imag;
}

void vdm_DatasetGetComponents(vdm_Dataset* p, int* ncomp, int* comps, char* usertext)
{
  *ncomp = p->ncomp;
  for (int i = 0; i < p->ncomp; ++i) comps[i] = p->comps[i];
  CopyOut(p->usertext, usertext);
}

void vdm_DatasetGetQualValues(vdm_Dataset* p, int* num, int* quals, int* kinds, int* ivalues,
                              float* rvalues)
{
  // The loop below reads all 12 flags, and a kind only where its flag is set. Values start at 0 so
  // that one the parser leaves alone reads as 0.
  int flags[12], qkinds[12], iv[12] = {};
  float rv[12] = {};
  *num = 0;
  if (!p->usertext) return;
  vdm_DatasetParseQualString(p->usertext, flags, qkinds, iv, rv);
  // Packs the flagged entries together: with only qualifiers 2 and 7 flagged, quals gets 2 and 7
  // and num becomes 2.
  for (int q = 0; q < 12; ++q) {
    if (!flags[q]) continue;
    quals[*num] = q;
    kinds[*num] = qkinds[q];
    ivalues[*num] = qkinds[q] == 1 ? iv[q] : 0;
    rvalues[*num] = qkinds[q] == 2 ? rv[q] : 0.0f;
    ++*num;
  }
}

void vdm_DatasetQualStrings(vdm_Dataset* p, int i, char* shortname, char* label)
{
  if (i < 0 || i >= p->ncomp)
    return vsy_record::reportInt(p, "vdm_DatasetQualStrings", SYS_ERROR_VALUE, "ith= %d", i);
  vdm_DatasetCompName(p->comps[i], shortname);
  vdm_DatasetCompDescription(p->comps[i], label);
}

void vdm_DatasetGetQualifiers(vdm_Dataset* p, char* qualtext)
{
  CopyOut(p->qualtext, qualtext);
}

void vdm_DatasetGetNameInfo(vdm_Dataset* p, char* roottext, int* root, int* hist, int* ncomp,
                            int* comps, char* usertext, int* imag, char* qualtext, int* section,
                            int* enttype, int* subtype, int* id1, int* id2, int* id3)
{
  CopyOut(p->roottext, roottext);
  // Root and section go through their getters so that the attribute rules apply here too.
  vdm_DatasetGetRoot(p, root);
  *hist = p->hist;
  vdm_DatasetGetComponents(p, ncomp, comps, usertext);
  *imag = p->imag;
  CopyOut(p->qualtext, qualtext);
  vdm_DatasetGetSection(p, section);
  vdm_DatasetGetEntType(p, enttype, subtype);
  vdm_DatasetGetNameIds(p, id1, id2, id3);
}

void vdm_DatasetImagName(vdm_Dataset* p, char* name)
{
  vdm_names::ImagName(p->name ? p->name : "", name);
}

void vdm_DatasetGetDataType(vdm_Dataset* p, char* text, int* datatype)
{
  const std::string t = AttributeText(p, "DataType");
  CopyOut(t.c_str(), text);
  *datatype = -1;
  // Asked again because an empty t does not say whether the attribute is missing; only a present
  // one is looked up.
  if (FindAttribute(p, "DataType") >= 0) vdm_DatasetDataTypeIndex(t.c_str(), datatype);
}

void vdm_DatasetGetContents(vdm_Dataset* p, char* text)
{
  CopyOut(AttributeText(p, "Contents").c_str(), text);
}
void vdm_DatasetGetModel(vdm_Dataset* p, char* text)
{
  CopyOut(AttributeText(p, "Model").c_str(), text);
}
void vdm_DatasetGetDescription(vdm_Dataset* p, char* text)
{
  CopyOut(AttributeText(p, "Description").c_str(), text);
}

void vdm_DatasetGetComplex(vdm_Dataset* p, int* complexkind)
{
  *complexkind = 0;
  if (FindAttribute(p, "Complex") < 0) return;
  // The position in this table is the code returned, so the order must stay: "Phase" gives 4. A
  // text found nowhere keeps the 5 set before the loop.
  static const char* const names[] = {"",      "Real",          "Magnitude",     "Imaginary",
                                      "Phase", "RealImaginary", "MagnitudePhase"};
  const std::string t = AttributeText(p, "Complex");
  *complexkind = 5;
  for (int i = 0; i < 7; ++i)
    if (t == names[i]) *complexkind = i;
}

void vdm_DatasetSetInt(vdm_Dataset* p, int n, int value)
{
  if (n < 0) return vsy_record::reportInt(p, "vdm_DatasetSetInt", SYS_ERROR_VALUE, "nint= %d", n);
  if (n >= p->nint) {
    // The limit keeps n + 3 within an int and the array near 1 GiB; larger indices are reported as
    // lack of memory.
    if (n > (1 << 28))
      return vsy_record::reportInt(p, "vdm_DatasetSetInt", SYS_ERROR_MEMORY, "nint= %d", n);
    // Leaves two spare places: setting index 4 in an empty list makes nint 7. So nint is the
    // allocated length, not the number of values set.
    const int cap = n + 3;
    auto* a = static_cast<int*>(vsy_Realloc(p->ints, sizeof(int) * size_t(cap)));
    if (!a) return vsy_record::reportInt(p, "vdm_DatasetSetInt", SYS_ERROR_MEMORY, "nint= %d", n);
    // The new places are cleared because GetInt reads any index below nint, set or not.
    for (int i = p->nint; i < cap; ++i) a[i] = 0;
    p->ints = a;
    p->nint = cap;
  }
  p->ints[n] = value;
}

void vdm_DatasetGetInt(vdm_Dataset* p, int n, int* value)
{
  // Reading past the end gives 0 and does not grow the array.
  if (n < 0) return vsy_record::reportInt(p, "vdm_DatasetGetInt", SYS_ERROR_VALUE, "nint= %d", n);
  *value = n < p->nint ? p->ints[n] : 0;
}

void vdm_DatasetSetPtr(vdm_Dataset* p, void* ptr)
{
  // Replaces the pointer without releasing the former one; ClearPtr is the call that does.
  p->ptr = ptr;
}
void vdm_DatasetGetPtr(vdm_Dataset* p, void** ptr)
{
  *ptr = p->ptr;
}
void vdm_DatasetClearPtr(vdm_Dataset* p, void (*release)(void*))
{
  if (p->ptr && release) release(p->ptr);
  p->ptr = nullptr;
}
void vdm_DatasetSetLibPtr(vdm_Dataset* p, void* ptr)
{
  p->libptr = ptr;
}
void vdm_DatasetGetLibPtr(vdm_Dataset* p, void** ptr)
{
  *ptr = p->libptr;
}
void vdm_DatasetClearLibPtr(vdm_Dataset* p, void (*release)(void*))
{
  if (p->libptr && release) release(p->libptr);
  p->libptr = nullptr;
}

// The fixed 29 bytes are 4 for the tag, 4 for the length, 1 for the terminator, 8 for the record
// length and 3 times 4 for rows, columns and type. A name of 10 characters gives 39.
void vdm_DatasetStreamNum(vdm_Dataset* p, int* size)
{
  *size = int(p->name ? std::strlen(p->name) : 0) + 29;
}

void vdm_DatasetStreamSave(vdm_Dataset* p, void* block)
{
  // The block must hold the size vdm_DatasetStreamNum gives. An unnamed dataset is written with n
  // = 1 and a single zero byte.
  auto* q = static_cast<unsigned char*>(block);
  const int n = int(p->name ? std::strlen(p->name) : 0) + 1;
  PutInt32(q, kDatasetTag);
  PutInt32(q, n);
  if (p->name)
    std::memcpy(q, p->name, size_t(n));
  else
    q[0] = 0;
  q += n;
  std::memcpy(q, &p->lrec, 8);
  q += 8;
  PutInt32(q, p->nrow);
  PutInt32(q, p->ncol);
  PutInt32(q, p->type);
}

void vdm_DatasetStreamLoad(vdm_Dataset* p, const void* block)
{
  const auto* q = static_cast<const unsigned char*>(block);
  GetInt32(q);  // the tag
  const int n = GetInt32(q);
  // The range is tested first, which bounds the search for the zero. The first zero must be the
  // last of the n bytes: with n = 5, "ABCD" and its zero pass, while a zero earlier or none at all
  // is refused.
  if (n < 1 || n > 256 || std::memchr(q, 0, size_t(n)) != q + n - 1)
    return vsy_record::reportInt(p, "vdm_DatasetStreamLoad", SYS_ERROR_FORMAT, "namelen= %d", n);
  const char* name = reinterpret_cast<const char*>(q);
  q += n;
  int64_t lrec;
  // Copied bytewise, as the name's length leaves this field at any alignment.
  std::memcpy(&lrec, q, 8);
  q += 8;
  const int nrow = GetInt32(q);
  const int ncol = GetInt32(q);
  const int type = GetInt32(q);
  vdm_DatasetDef(p, name, lrec, nrow, ncol, type);
}

void vdm_DatasetCopy(vdm_Dataset* p, vdm_Dataset* src)
{
  // Without this test SetName would free the name it is about to read, and the attribute loop
  // would chase a count that grows with each copy.
  if (p == src) return;
  vdm_DatasetDef(p, src->name, src->lrec, src->nrow, src->ncol, src->type);
  p->kind = src->kind;
  // Passes false because p was not given a copy of src's block beforehand.
  CopyAttributes(p, src, "vdm_DatasetCopy", false);
}

void vdm_DatasetPrint(vdm_Dataset* p)
{
  FILE* f = vsy_GetPrintFile();
  vsy_CFormatPrint(f, "Dataset print\n");
  if (p->name) vsy_CFormatPrint(f, " name= %s\n", p->name);
  vsy_CFormatPrint(f, " lrec = %lld", static_cast<long long>(p->lrec));
  vsy_CFormatPrint(f, " nrow = %d ncol = %d type = %d", p->nrow, p->ncol, p->type);
  vsy_CFormatPrint(f, " numatt = %d\n", p->numatt);
  for (int i = 0; i < p->numatt; ++i) vdm_AttributePrint(AttributeAt(p, i));
}

}  // extern "C"
