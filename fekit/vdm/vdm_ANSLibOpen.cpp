// The open of an ANSYS result file: headers, model tables, the model in kit
// objects and the model datasets. Every record goes through the two readers
// at the top, which check the record's size against their buffer and the
// file before reading and expand the encodings of release 20.1 and later.
#include "vdm/vdm_ANSCard.h"
#include "vdm/vdm_ANSLib.h"
#include "vdm/vdm_ANSLibio.h"
#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_MeshDataset.h"
#include "vdm/vdm_ModelDataset.h"
#include "vdm/vdm_ModelRead.h"
#include "vdm/vdm_ModelTables.h"
#include "vdm/vdm_SetData.h"
#include "vdm/vdm_PropData.h"
#include "vis/vis_ElemDat.h"
#include "vis/vis_Connect.h"
#include "vis/vis_CoordSys.h"
#include "vis/vis_GProp.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_Group.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_Shape.h"
#include "vis/vis_State.h"
#include "vis/vis_Units.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"
#include "writers/vis_ANSElem.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

const char* const kAnsOpenFn = "vdm_ANSLib_OpenRST";

constexpr int32_t kAnsFlagCompressed = 0x20000000;
constexpr int32_t kAnsFlagHalf = 0x40000000; /* single reals, 16-bit integers */
constexpr int32_t kAnsFlagItems = 0x10000000;
constexpr int32_t kAnsFlagMask = 0x08000000;
constexpr int32_t kAnsFlagKnown =
    int32_t(0x80000000u) | kAnsFlagHalf | kAnsFlagCompressed | kAnsFlagItems | kAnsFlagMask;
constexpr int kAnsBufferInitial = 100000;
constexpr double kAnsValueHigh = 6.338253e29;
constexpr double kAnsValueLow = 1.577722e-30;

const char* const kAnsDofNames[48] = {
    "UX",   "UY",   "UZ",   "ROTX", "ROTY", "ROTZ", "AX",   "AY",   "AZ",   "VX",   "VY",   "VZ",
    " ",    " ",    " ",    "WARP", " ",    " ",    "PRES", "TEMP", "VOLT", "MAG",  "ENKE", "ENDS",
    "DENS", "VISC", "COND", "EVIS", "ECON", "TTOT", "STRM", "PCOE", "MACH", "PTOT", "HFLU", "HFLM",
    "YPLU", "TAUW", " ",    " ",    " ",    " ",    "CURR", "EMF",  " ",    " ",    " ",    " "};

// Units code 1..7: the base codes of types 1, 2 and 4; type 7 is 501.
const int kAnsUnits[7][3] = {{1, 101, 301},  {2, 102, 302}, {9, 104, 304}, {8, 104, 304},
                             {11, 109, 305}, {3, 105, 302}, {4, 101, 302}};

const int kAnsResultantRoutines[] = {43,  51, 63,  91,  93, 99, 143, 163, 181, 281,
                                     282, 61, 208, 209, 4,  24, 44,  161, 188, 189};
const int kAnsResultStrainRoutines[] = {181, 281, 282, 208, 209, 188, 189};
const int kAnsThicknessRoutines[] = {181, 281, 282, 208, 209};

template <size_t N>
bool AnsIn(const int (&list)[N], int v)
{
  for (int x : list)
    if (x == v) return true;
  return false;
}

void AnsFail(vdm_ANSLib* lib, int code, const char* message)
{
  vdm_LibFrameFail(&lib->frame, kAnsOpenFn, code, message);
}

void AnsRecid(vdm_ANSLib* lib, const char* id)
{
  char text[64];
  std::snprintf(text, sizeof text, "recid %s", id);
  vdm_LibFrameSetText(&lib->frame, text);
}

// Grows a buffer to hold n values; false when memory runs out.
template <typename T>
bool AnsGrow(T*& buf, int& cap, int64_t n)
{
  if (n <= cap) return true;
  if (n > INT32_MAX) return false;
  T* p = static_cast<T*>(std::realloc(buf, sizeof(T) * size_t(n)));
  if (!p) return false;
  buf = p;
  cap = int(n);
  return true;
}

// Values a record may expand to: what the file could hold, and at least the
// work buffers' size.
int64_t AnsValueLimit(const vdm_ANSLib* lib)
{
  const int64_t words = lib->filebytes / 4;
  return words > kAnsBufferInitial ? words : kAnsBufferInitial;
}

double AnsFlush(double v)
{
  const double a = std::fabs(v);
  return a > kAnsValueHigh || a < kAnsValueLow ? 0.0 : v;
}

// A double from two data words as the record file delivers them (each word
// already in machine order): in a file of the other byte order the high
// word comes first.
double AnsWordsToDouble(const vdm_ANSLib* lib, const int32_t* w)
{
  int32_t pair[2] = {w[0], w[1]};
  if (lib->swapped) std::swap(pair[0], pair[1]);
  double d;
  std::memcpy(&d, pair, sizeof d);
  return d;
}

struct AnsRecordHead {
  int32_t flag = 0;
  int64_t words = 0; /* data words as stored */
};

// Positions at the record and reads its two framing words; false when the
// record cannot be there.
bool AnsReadHead(vdm_ANSLib* lib, const int32_t* pos, const int32_t* rel, AnsRecordHead* h)
{
  static const int32_t zero[2] = {0, 0};
  int st = 0;
  vdm_ANSLibioSeek64(lib->io, 0, pos, rel ? rel : zero, &st);
  if (st) return false;
  int32_t head[2] = {0, 0};
  vdm_ANSLibioReadInt(lib->io, 1, 2, head, &st);
  if (st) return false;
  h->flag = head[1];
  h->words = lib->wordform ? int64_t(head[0]) : (int64_t(head[0]) - 4) / 4;
  return h->words >= 0 && 4 * h->words <= lib->filebytes;
}

bool AnsFailIfCut(vdm_ANSLib* lib, const int32_t* pos, const int32_t* rel, const char* what)
{
  return vdm_ANSLib_FailIfCut(lib, kAnsOpenFn, pos, rel, what) != 0;
}

// The encoded forms: which flags a record carries beyond its kind.
bool AnsEncoded(const vdm_ANSLib* lib, int32_t flag)
{
  return lib->wordform && lib->release >= 201 && (flag & (kAnsFlagItems | kAnsFlagMask));
}

// Expands an item list or a masked record of m stored words into n values
// written by put(index, word position); words per value is vw (0: 16-bit halves).
// The items or the mask account for every stored word: a damaged mask or item word
// would otherwise place the stored values at other indices, or drop them.
template <typename Put>
bool AnsExpand(const int32_t* w, int64_t m, int32_t flag, int vw, int64_t n, Put put)
{
  if (flag & kAnsFlagItems) {
    if (m < 2) return false;
    const int64_t items = w[1];
    int64_t at = 2;
    for (int64_t k = 0; k < items; ++k) {
      if (at >= m) return false;
      const int64_t p = w[at++];
      if (p > 0) {
        if (p >= n || at + vw > m) return false;
        put(p, at);
        at += vw;
        continue;
      }
      if (at >= m) return false;
      const int64_t c = w[at++];
      const int64_t start = -p;
      if (c >= 0) {
        if (start + c > n || at + c * vw > m) return false;
        for (int64_t i = 0; i < c; ++i, at += vw) put(start + i, at);
      } else {
        if (start - c > n || at + vw > m) return false;
        for (int64_t i = 0; i < -c; ++i) put(start + i, at);
        at += vw;
      }
    }
    return at == m;
  }
  // Value count, presence mask, present values.
  const int64_t mw = (n + 31) / 32;
  if (1 + mw > m) return false;
  int64_t at = 1 + mw;
  int64_t half = 0; /* 16-bit values: the next one is the high half */
  for (int64_t i = 0; i < n; ++i) {
    if (!((uint32_t(w[1 + i / 32]) >> (i % 32)) & 1u)) continue;
    if (vw == 0) {
      if (at >= m) return false;
      put(i, at * 2 + half);
      half ^= 1;
      if (!half) ++at;
      continue;
    }
    if (at + vw > m) return false;
    put(i, at);
    at += vw;
  }
  return at + half == m;
}

// Past the record's trailing length word, so that the next record follows.
bool AnsSkipTrailer(vdm_ANSLib* lib)
{
  int32_t trail = 0;
  int st = 0;
  vdm_ANSLibioReadInt(lib->io, 1, 1, &trail, &st);
  return st == 0;
}

bool AnsReadRecord(vdm_ANSLib* lib, const int32_t* pos, const int32_t* rel, bool reals, int* n)
{
  *n = 0;
  AnsRecordHead h;
  if (!lib->io || !AnsReadHead(lib, pos, rel, &h)) return false;
  lib->lastwords = h.words;
  const int64_t limit = AnsValueLimit(lib);
  int st = 0;
  if (lib->wordform && (h.flag & kAnsFlagCompressed)) {
    if (AnsEncoded(lib, h.flag)) return false;
    // The inflated size is known only from the stream: the buffer's
    // capacity bounds it.
    static const int32_t zero[2] = {0, 0};
    vdm_ANSLibioSeek64(lib->io, 0, pos, rel ? rel : zero, &st);
    if (st) return false;
    if (reals) {
      int count = lib->dblsize;
      vdm_ANSLibioReadReal(lib->io, &count, lib->dbl, &st);
      *n = count;
    } else {
      std::memset(lib->hdr, 0, sizeof(int32_t) * size_t(lib->hdrsize));
      vdm_ANSLibioReadInt(lib->io, 0, lib->hdrsize, lib->hdr, &st);
      *n = lib->hdrsize;
    }
    return st == 0;
  }
  if (lib->wordform && lib->release >= 201 && (h.flag & ~kAnsFlagKnown)) return false;
  if (!AnsEncoded(lib, h.flag)) {
    // Past the head: the data and the trailing length word in one read.
    if (!reals) {
      if (!AnsGrow(lib->hdr, lib->hdrsize, h.words + 1)) return false;
      vdm_ANSLibioReadInt(lib->io, 1, int(h.words + 1), lib->hdr, &st);
      *n = int(h.words);
      return st == 0;
    }
    if (!AnsGrow(lib->dbl, lib->dblsize, h.words)) return false;
    if (!(h.flag & (kAnsFlagHalf | kAnsFlagCompressed)) && h.words > 0 && h.words % 2 == 0) {
      vdm_ANSLibioReadDoubles(lib->io, 1, int(h.words / 2), lib->dbl, &st);
      *n = int(h.words / 2);
      return st == 0 && AnsSkipTrailer(lib);
    }
    static const int32_t zero[2] = {0, 0};
    vdm_ANSLibioSeek64(lib->io, 0, pos, rel ? rel : zero, &st);
    if (st) return false;
    int count = lib->dblsize;
    vdm_ANSLibioReadReal(lib->io, &count, lib->dbl, &st);
    *n = count;
    return st == 0;
  }
  // Encoded: the stored words read whole, then expanded.
  if (h.words < 1) return false;
  int32_t* w = static_cast<int32_t*>(std::malloc(sizeof(int32_t) * size_t(h.words)));
  if (!w) return false;
  vdm_ANSLibioReadInt(lib->io, 1, int(h.words), w, &st);
  const int64_t count = w[0];
  bool ok = st == 0 && AnsSkipTrailer(lib) && count >= 0 && count <= limit;
  const bool half = (h.flag & kAnsFlagHalf) != 0;
  if (ok && !reals) {
    ok = AnsGrow(lib->hdr, lib->hdrsize, count > 0 ? count : 1);
    if (ok) {
      int32_t* out = lib->hdr;
      std::memset(out, 0, sizeof(int32_t) * size_t(count));
      if (half && (h.flag & kAnsFlagMask)) {
        ok = AnsExpand(w, h.words, h.flag, 0, count, [&](int64_t i, int64_t hw) {
          const uint32_t word = uint32_t(w[hw / 2]);
          out[i] = int16_t(hw % 2 ? word >> 16 : word & 0xffffu);
        });
      } else if (half) {
        ok = false;
      } else {
        ok =
            AnsExpand(w, h.words, h.flag, 1, count, [&](int64_t i, int64_t at) { out[i] = w[at]; });
      }
    }
  } else if (ok) {
    ok = AnsGrow(lib->dbl, lib->dblsize, count > 0 ? count : 1);
    if (ok) {
      double* out = lib->dbl;
      for (int64_t i = 0; i < count; ++i) out[i] = 0.0;
      if (half) {
        ok = AnsExpand(w, h.words, h.flag, 1, count, [&](int64_t i, int64_t at) {
          float f;
          std::memcpy(&f, &w[at], sizeof f);
          out[i] = double(f);
        });
      } else {
        ok = AnsExpand(w, h.words, h.flag, 2, count, [&](int64_t i, int64_t at) {
          out[i] = AnsFlush(AnsWordsToDouble(lib, &w[at]));
        });
      }
    }
  }
  std::free(w);
  if (ok) *n = int(count);
  return ok;
}

// A fixed number of words of a record read in place (zeros past its end).
bool AnsReadWordsAt(vdm_ANSLib* lib, const int32_t* pos, const int32_t* rel, int want, int32_t* out)
{
  int n = 0;
  if (vdm_ANSLib_ReadInts(lib, pos, rel, &n) != 0) return false;
  for (int i = 0; i < want; ++i) out[i] = i < n ? lib->hdr[i] : 0;
  return true;
}

// The named file and its pieces ("%s%02d" from 02 on), and its first word.
bool AnsInspectFile(vdm_ANSLib* lib, const char* path)
{
  struct stat sb;
  if (stat(path, &sb) != 0) return false;
  lib->filebytes = int64_t(sb.st_size);
  char piece[VDM_ANSLIB_PATH + 8];
  for (int k = 2; k <= 99; ++k) {
    std::snprintf(piece, sizeof piece, "%s%02d", path, k);
    if (stat(piece, &sb) != 0) break;
    lib->filebytes += int64_t(sb.st_size);
  }
  FILE* fp = std::fopen(path, "rb");
  if (!fp) return false;
  unsigned char b[4] = {0, 0, 0, 0};
  const bool got = std::fread(b, 1, 4, fp) == 4;
  std::fclose(fp);
  if (!got) return false;
  const int32_t little =
      int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
  const int32_t big =
      int32_t(uint32_t(b[3]) | uint32_t(b[2]) << 8 | uint32_t(b[1]) << 16 | uint32_t(b[0]) << 24);
  const int32_t first = little == 100 || little == 404 ? little : big;
  lib->wordform = first == 100;
  const uint16_t probe = 1;
  unsigned char mine;
  std::memcpy(&mine, &probe, 1);
  const bool machineLittle = mine == 1;
  lib->swapped = (first == little) != machineLittle;
  return true;
}

void AnsText(const int32_t* words, int nwords, int swap, char* out)
{
  for (int i = 0; i < nwords; ++i) {
    char c[4];
    std::memcpy(c, &words[i], 4);
    if (swap) {
      std::swap(c[0], c[3]);
      std::swap(c[1], c[2]);
    }
    std::memcpy(out + 4 * i, c, 4);
  }
  out[4 * nwords] = 0;
}

void AnsPair(const int32_t* w, int at, int32_t* pair)
{
  pair[0] = w[at];
  pair[1] = w[at + 1];
}

// One element: the record, its type's table, the kit topology and nodes.
bool AnsDefElement(vdm_ANSLib* lib, int e, const int32_t* pos, vis_Connect* c)
{
  int n = 0;
  if (vdm_ANSLib_ReadInts(lib, pos, lib->eidpair, &n) != 0) return false;
  // Every word is written here (a short record reads 0 past its end): a cleared copy
  // first would cost an element as much again.
  int32_t rec[10 + VIS_ANSELEM_MAXNODE + 1];
  for (int i = 0; i < int(sizeof rec / sizeof rec[0]); ++i) rec[i] = i < n ? lib->hdr[i] : 0;
  const int material = rec[0];
  const int type = rec[1];
  const int realset = rec[2];
  int routine = 0, nnode = 0;
  const int* keyopt = nullptr;
  if (type >= 1 && type <= lib->numety) {
    routine = lib->etyroutine[type - 1];
    keyopt = &lib->etykeyopt[size_t(type - 1) * VDM_ANSLIB_KEYOPTS];
    nnode = lib->etynodes[type - 1];
  }
  if (routine < 1 || routine > VDM_ANSLIB_ROUTINES) routine = 0;
  // An element of a type the file does not define, or of a routine the catalogue has no
  // row for, has no shape or nodes to be drawn by.
  char known[9] = "";
  vis_ANSElemTypeName(routine, known);
  if (known[0] == '\0' || known[0] == ' ') {
    const int id = lib->release <= 54 ? rec[3] : rec[8];
    char text[224];
    if (type < 1 || type > lib->numety || lib->etyitype[type - 1] == 0)
      std::snprintf(text, sizeof text,
                    "Read element description: element %d is of element type %d, which the "
                    "file does not define",
                    id, type);
    else
      std::snprintf(text, sizeof text,
                    "Read element description: element type %d is of routine %d, which this "
                    "reader does not know (element %d)",
                    type, lib->etyroutine[type - 1], id);
    AnsFail(lib, SYS_ERROR_FORMAT, text);
    return false;
  }
  if (nnode < 0) nnode = 0;
  if (nnode > VIS_ANSELEM_MAXNODE + 1) nnode = VIS_ANSELEM_MAXNODE + 1;
  int feature = 0, sub = 0, planar = 0;
  vis_ANSElemTypeFeature(routine, keyopt, &feature);
  vis_ANSElemTypeSubFeature(routine, keyopt, &sub);
  vis_ANSElemTypePlanar(routine, keyopt, &planar);
  const int elemid = lib->release <= 54 ? rec[3] : rec[8];
  int section = lib->suffix == 4 || lib->release <= 54 ? 0 : rec[3];
  int csys = rec[4];
  if (csys == 0) vis_ANSElemTypeSystem(routine, keyopt, &csys);
  const int shapekey = rec[7];
  // The property: a section, else the real-constant set.
  int prop = section;
  if (realset && section == 0) prop = realset;
  if (section) {
    if (routine == 185 || routine == 186 || routine == 187) {
      if (!keyopt || keyopt[3] != 1) prop = section = 0;
    } else if (realset > 0 && realset <= lib->maxrl && lib->relindex &&
               lib->relindex[realset - 1] != 0) {
      prop = realset;
      section = 0;
    }
  }
  if (lib->elemsect) vis_IdTranSetId(lib->elemsect, e, section);
  char name[9] = "";
  vis_ANSElemTypeName(routine, name);
  int32_t namewords[2] = {0, 0};
  std::memcpy(namewords, name, std::strlen(name) < 8 ? std::strlen(name) : 8);
  // Nodes and topology.
  int nodes[VIS_ANSELEM_MAXNODE + 1];
  for (int i = 0; i < nnode; ++i) nodes[i] = rec[10 + i];
  std::fill(nodes + nnode, nodes + VIS_ANSELEM_MAXNODE + 1, 0);
  int shape = 0, maxi = 0, maxj = 0, maxk = 0, native = 0, flag = 0;
  vis_ANSElemTypeTopology(routine, keyopt, shapekey, &shape, &maxi, &maxj, &maxk, &native, &flag);
  // A target segment of a shape word the catalogue has no form for (99) is the nodes its
  // record names: a line of two, else their points.
  if ((routine == 169 || routine == 170) && shapekey > 0 && shape == 0) {
    int k = 0;
    for (int i = 0; i < nnode; ++i)
      if (nodes[i] > 0) nodes[k++] = nodes[i];
    std::fill(nodes + k, nodes + VIS_ANSELEM_MAXNODE + 1, 0);
    nnode = native = k > VIS_ANSELEM_MAXNODE ? VIS_ANSELEM_MAXNODE : k;
    if (k == 2)
      shape = 1, maxi = 2;
    else
      maxi = nnode > 0 ? nnode : 1;
  }
  int orient = 0;
  if (feature == 4 && planar == 0 && nnode == native + 1) orient = nodes[nnode - 1];
  int count = nnode < native ? nnode : native;
  if (shape == 0 && nnode > count)
    count = nnode > VIS_ANSELEM_MAXNODE ? VIS_ANSELEM_MAXNODE : nnode;
  vis_ANSElemNodeCheck(shape, count, nodes, &maxi, &count);
  if (count < native && maxi == 3) count = native;
  int form = 0;
  int kit[VIS_ANSELEM_MAXNODE];
  vdm_ANSCardDegenerate(routine, keyopt, shape, &form, count, nodes);
  if (form) {
    std::fill(kit, kit + VIS_ANSELEM_MAXNODE, 0);
    vis_ANSElemFormTopology(form, &shape, &maxi, &maxj, &maxk);
    vis_ANSElemMapNodes(0, form, &count, nodes, kit);
    vis_ShapeNumNode(shape, maxi, maxj, maxk, &count);
  } else {
    std::memcpy(kit, nodes, sizeof kit);
  }
  vis_ANSElemMidsideMask(shape, &count, &maxi, &maxj, kit);
  if (feature == 0) count = 0;
  if (shape == 0 && maxi <= 0) maxi = count > 0 ? count : 1;
  vis_ConnectSetTopology(c, e, shape, maxi, maxj, maxk);
  if (count > 0) vis_ConnectSetElemNode(c, e, kit);
  if (planar) {
    lib->elemdim = 2;
    lib->planetype = planar;
    vis_GPropSetValuei(lib->gprop, 1, planar);
  }
  vis_ConnectSetElemAssoc(c, 1, e, material);
  vis_ConnectSetElemAssoc(c, 2, e, prop);
  vis_ConnectSetElemAssoc(c, 0, e, feature);
  vis_ConnectSetElemAssoc(c, 12, e, sub);
  vis_ConnectSetElemAssoc(c, VIS_USERID, e, elemid);
  vis_ConnectSetElemAssoc(c, 4, e, csys);
  if (lib->elemdim == 2) vis_ConnectSetElemAssoc(c, 25, e, planar);
  if (orient) {
    vis_ConnectSetElemAssoc(c, 30, e, orient);
    lib->hasorient = 1;
  }
  vis_ConnectSetElemAssoc(c, 8, e, type);
  vis_ConnectSetElemAssoc(c, 31, e, namewords[0]);
  vis_ConnectSetElemAssoc(c, 32, e, namewords[1]);
  vis_ConnectSetElemAssoc(c, 3, e, prop);
  vis_ConnectSetElemAssoc(c, 15, e, form);
  vis_ConnectSetElemAssoc(c, 16, e, routine);
  vis_IdTranSetId(lib->elemids, e, elemid);
  if (feature == 1) ++lib->numsolid;
  if (feature == 2 || feature == 3) ++lib->numshell;
  if (feature == 4) ++lib->numbeam;
  if (feature == 7) ++lib->numkind7;
  if (feature == 14) {
    ++lib->numcontact;
    if (sub == 1) ++lib->numcontact1;
  }
  if (AnsIn(kAnsResultantRoutines, routine)) lib->hasresultant = 1;
  if (AnsIn(kAnsResultStrainRoutines, routine)) lib->hasresultstrain = 1;
  if (AnsIn(kAnsThicknessRoutines, routine)) lib->hasthickness = 1;
  if ((routine == 185 || routine == 186) && keyopt && keyopt[3] == 1) lib->haslayered = 1;
  return true;
}

// Frees and zeroes what a previous open of the object left.
void AnsResetModel(vdm_ANSLib* lib)
{
  vis_GPropEnd(lib->gprop);
  lib->gprop = nullptr;
  vis_UnitsEnd(lib->units);
  lib->units = nullptr;
  vis_StateEnd(lib->noderot);
  vis_GroupEnd(lib->noderotgroup);
  lib->noderot = nullptr;
  lib->noderotgroup = nullptr;
  std::free(lib->setptr);
  std::free(lib->setlen);
  std::free(lib->relindex);
  lib->setptr = nullptr;
  lib->setlen = nullptr;
  lib->relindex = nullptr;
  int** ety[7] = {&lib->etyitype,      &lib->etyroutine,     &lib->etydofmask, &lib->etynodes,
                  &lib->etyforcenodes, &lib->etystressnodes, &lib->etykeyopt};
  for (int** p : ety) {
    std::free(*p);
    *p = nullptr;
  }
  lib->numety = 0;
  if (lib->csys) {
    vsy_HashTableForEach(lib->csys,
                         [](void* p) { vis_CoordSysEnd(static_cast<vis_CoordSys*>(p)); });
    vsy_HashTableClear(lib->csys);
  }
  std::memset(lib->routinetype, 0, sizeof lib->routinetype);
  lib->numsolid = lib->numshell = lib->numbeam = lib->numkind7 = 0;
  lib->numcontact = lib->numcontact1 = 0;
  lib->hasresultant = lib->hasresultstrain = lib->hasthickness = lib->haslayered = 0;
  lib->hasorient = 0;
  lib->maxety = lib->maxrl = lib->maxcsy = 0;
  lib->frame.numnode = lib->frame.numelem = 0;
  lib->numdof = 0;
  vdm_ANSLib_ResetModelTables(lib);
}

// A table record the results header sizes must hold what the header says: a pointer off
// its record, a changed length word or a changed count would read other numbers as the
// table. The refusal names the record, where it is and what does not agree.
bool AnsTableRecord(vdm_ANSLib* lib, const int32_t* pos, const char* id, int want, const char* what)
{
  int got = 0;
  const bool read = vdm_ANSLib_ReadInts(lib, pos, nullptr, &got) == 0;
  if (read && got == want) return true;
  char text[192];
  std::snprintf(text, sizeof text, "the %s record", id);
  if (!read && vdm_ANSLib_FailIfCut(lib, kAnsOpenFn, pos, nullptr, text)) return false;
  int64_t word = 0;
  static const int32_t zero[2] = {0, 0};
  vdm_ANSLibioPosDiff(pos, zero, &word);
  if (read)
    std::snprintf(text, sizeof text,
                  "The %s record at byte %lld holds %d values where the results header gives %d %s",
                  id, static_cast<long long>(4 * word), got, want, what);
  else
    std::snprintf(text, sizeof text, "The %s record at byte %lld cannot be read (%d %s)", id,
                  static_cast<long long>(4 * word), want, what);
  AnsFail(lib, SYS_ERROR_FORMAT, text);
  return false;
}

// Values are stored in a number table's order: an entry of no number (0 or below), one
// beyond the highest number (most; none where 0) or a number twice would move or drop
// values. Marks by number when they fit in a few words per entry, else a sorted copy.
// False, naming the record at byte `at` and the entry, when one does not hold.
bool AnsTableEntries(vdm_ANSLib* lib, const int32_t* ids, int n, int most, int64_t at,
                     const char* id, const char* beyond)
{
  int bad = -1;
  const char* why = "";
  for (int i = 0; i < n && bad < 0; ++i)
    if (ids[i] <= 0 || (most > 0 && ids[i] > most)) {
      bad = i;
      why = ids[i] <= 0 ? "no number" : beyond;
    }
  if (bad < 0) {
    int32_t top = 0;
    for (int i = 0; i < n; ++i) top = std::max(top, ids[i]);
    if (int64_t(top) <= 64 * int64_t(n) + 4096) {
      std::vector<uint64_t> seen(size_t(top) / 64 + 1, 0);
      for (int i = 0; i < n && bad < 0; ++i) {
        uint64_t& word = seen[size_t(ids[i]) / 64];
        const uint64_t bit = uint64_t(1) << (ids[i] % 64);
        if (word & bit) bad = i;
        word |= bit;
      }
    } else {
      std::vector<int32_t> sorted(ids, ids + n);
      std::sort(sorted.begin(), sorted.end());
      const auto twice = std::adjacent_find(sorted.begin(), sorted.end());
      // The entry named is the second that holds the number.
      for (int i = 0, met = 0; twice != sorted.end() && i < n && bad < 0; ++i)
        if (ids[i] == *twice && met++ == 1) bad = i;
    }
    why = "a number an earlier entry holds";
  }
  if (bad < 0) return true;
  char text[224];
  std::snprintf(text, sizeof text, "The %s record at byte %lld: entry %d of %d holds %d, %s", id,
                static_cast<long long>(at), bad + 1, n, ids[bad], why);
  AnsFail(lib, SYS_ERROR_FORMAT, text);
  return false;
}

bool AnsHeaders(vdm_ANSLib* lib)
{
  int st = 0;
  vdm_ANSLibioGetParami(lib->io, 2, &lib->swaptext);
  vdm_ANSLibioGetParami(lib->io, 3, &lib->relptr);
  if (!AnsGrow(lib->hdr, lib->hdrsize, kAnsBufferInitial) ||
      !AnsGrow(lib->dbl, lib->dblsize, kAnsBufferInitial)) {
    AnsFail(lib, SYS_ERROR_MEMORY, "Allocation");
    return false;
  }
  // File header.
  static const int32_t zero[2] = {0, 0};
  int32_t head[100];
  if (!AnsReadWordsAt(lib, zero, nullptr, 100, head)) {
    AnsFail(lib, SYS_ERROR_FORMAT, "Read file header");
    return false;
  }
  (void)st;
  AnsText(&head[9], 1, lib->swaptext, lib->vertext);
  lib->version = 0;
  std::sscanf(lib->vertext, "%f", &lib->version);
  // Four characters of text hold no sensible release beyond this.
  if (!(lib->version >= 0.0f && lib->version < 10000.0f)) lib->version = 0;
  lib->release = int(10.0 * double(lib->version) + 0.0001);
  std::snprintf(lib->timetext, sizeof lib->timetext, "%d", head[2]);
  std::snprintf(lib->datetext, sizeof lib->datetext, "%d", head[3]);
  AnsText(&head[40], 20, lib->swaptext, lib->title);
  lib->gprop = vis_GPropBegin();
  if (!lib->gprop) {
    AnsFail(lib, SYS_ERROR_MEMORY, "Allocation");
    return false;
  }
  vis_GPropSetValuec(lib->gprop, 3, lib->title);
  vis_GPropSetValuec(lib->gprop, 5, "ANSYS");
  vis_GPropSetValuec(lib->gprop, 6, lib->vertext);
  vis_GPropSetValuec(lib->gprop, 8, lib->datetext);
  vis_GPropSetValuec(lib->gprop, 7, lib->timetext);
  vis_GPropSetValuei(lib->gprop, 2, lib->frame.open);
  static const int kinds[5] = {0, 1, 2, 4, 5};
  lib->suffixkind = kinds[lib->suffix];
  lib->solkind = lib->planetype = 0;
  // Results header: the record after the file header, 80 words from 14.5
  // on. The 40-word form has no word 56 (0).
  int32_t tell[2];
  vdm_ANSLibioTell(lib->io, tell);
  const int hwords = lib->release >= 145 ? 80 : 40;
  int32_t r[80] = {};
  const bool read = AnsReadWordsAt(lib, tell, nullptr, hwords, r);
  if (!read || r[0] != 12) {
    // Where the header record is, and what it holds instead.
    int64_t at = 0;
    vdm_ANSLibioPosDiff(tell, zero, &at);
    char text[160];
    if (!read)
      std::snprintf(text, sizeof text,
                    "Read results header: the record at byte %lld cannot be read (its length "
                    "word runs past the end of the file or does not frame it)",
                    static_cast<long long>(4 * at));
    else if (lib->lastwords < 1)
      std::snprintf(text, sizeof text,
                    "Read results header: the record at byte %lld holds no words, where the "
                    "results header begins with 12",
                    static_cast<long long>(4 * at));
    else
      std::snprintf(text, sizeof text,
                    "Read results header: the record at byte %lld begins with %d, where the "
                    "results header begins with 12",
                    static_cast<long long>(4 * at), r[0]);
    AnsFail(lib, SYS_ERROR_FORMAT, text);
    return false;
  }
  {
    int64_t at = 0;
    vdm_ANSLibioPosDiff(tell, zero, &at);
    lib->hdrbyte = 4 * at + 8;
  }
  // The DOF record follows the results header.
  vdm_ANSLibioTell(lib->io, tell);
  lib->maxnodeid = r[1];
  lib->numnodrec = r[2];
  lib->maxsets = r[3];
  lib->numdof = r[4];
  lib->frame.numelem = r[6];
  lib->maxelemid = r[5];
  lib->kan = r[7];
  lib->numsets = r[8];
  lib->ptrdsi = r[10];
  lib->ptrtim = r[11];
  lib->ptrlsp = r[12];
  lib->ptrelm = r[13];
  lib->ptrnod = r[14];
  lib->ptrgeo = r[15];
  lib->ptrcyc = r[16];
  lib->unitscode = r[19];
  lib->cycsectors = r[20];
  lib->cyccsys = r[21];
  lib->complexflag = r[32];
  lib->stressbit = r[39] & 0x4000000;
  lib->word56 = hwords == 80 ? r[56] : 0;
  lib->elemdim = 3;
  // A cut file keeps its header: a table the header places beyond the end of the file
  // says where the file was cut. Positions are words from the start (or from a base,
  // which only moves them further).
  const struct {
    int32_t pointer;
    const char* what;
  } tables[] = {{lib->ptrdsi, "the solution index"},
                {lib->ptrgeo, "the geometry"},
                {lib->ptrnod, "the node table"},
                {lib->ptrelm, "the element table"}};
  for (const auto& table : tables) {
    if (table.pointer <= 0 || int64_t(table.pointer) * 4 < lib->filebytes) continue;
    char text[128];
    std::snprintf(text, sizeof text, "File ends early at byte %lld, before %s (at byte %lld)",
                  static_cast<long long>(lib->filebytes), table.what,
                  static_cast<long long>(int64_t(table.pointer) * 4));
    AnsFail(lib, SYS_ERROR_FORMAT, text);
    return false;
  }
  // Counts from the file are checked against its size before anything is
  // sized from them; more DOFs than the name table holds is refused.
  const int64_t words = lib->filebytes / 4;
  const struct {
    int value;
    int64_t most;
    int word;
  } counts[] = {{lib->numdof, VDM_ANSLIB_MAXDOF, 4},
                {lib->numnodrec, words, 2},
                {lib->maxsets, words, 3},
                {lib->frame.numelem, words, 6},
                {lib->numsets, INT32_MAX, 8}};
  for (const auto& count : counts) {
    if (count.value >= 0 && count.value <= count.most) continue;
    lib->frame.numelem = 0;
    char text[128];
    std::snprintf(text, sizeof text, "Read results header: the count %d of word %d is out of range",
                  count.value, count.word);
    AnsFail(lib, SYS_ERROR_FORMAT, text);
    return false;
  }
  // A code no writer writes would name the sets' values wrongly ("Time" for modes) or
  // drop the units without a word.
  const struct {
    int value, lo, hi, word;
    const char* what;
  } codes[] = {{lib->kan, 0, 8, 7, "analysis type"}, {lib->unitscode, -1, 7, 19, "units code"}};
  for (const auto& code : codes) {
    if (code.value >= code.lo && code.value <= code.hi) continue;
    lib->frame.numelem = 0;
    char text[128];
    std::snprintf(text, sizeof text,
                  "Read results header: the %s %d of word %d is none of %d to %d", code.what,
                  code.value, code.word, code.lo, code.hi);
    AnsFail(lib, SYS_ERROR_FORMAT, text);
    return false;
  }
  static const int sol[9] = {1, 3, 2, 6, 4, 4, 6, 5, 6};
  lib->solkind = sol[lib->kan];
  // DOF record.
  std::memset(lib->dof, 0, sizeof lib->dof);
  if (!AnsTableRecord(lib, tell, "DOF", lib->numdof, "degrees of freedom")) return false;
  {
    // Each value of a node is named by its entry: a number outside the name table's (a
    // fluid file's labels are its own) or one twice would read a value as another's.
    int64_t at = 0;
    vdm_ANSLibioPosDiff(tell, zero, &at);
    if (!AnsTableEntries(lib, lib->hdr, lib->numdof, lib->suffix == 4 ? 0 : 48, 4 * at, "DOF",
                         "beyond the degree of freedom numbers 1 to 48"))
      return false;
    for (int i = 0; i < lib->numdof; ++i) {
      const int32_t dof = lib->hdr[i];
      lib->dof[i] = dof;
      if (lib->suffix != 4 && dof >= 1 && dof <= 48)
        std::snprintf(lib->dofname[i], sizeof lib->dofname[i], "%s", kAnsDofNames[dof - 1]);
    }
  }
  return true;
}

// The units table's bases of units code 1..7.
void AnsUnits(vdm_ANSLib* lib)
{
  if (lib->unitscode < 1 || lib->unitscode > 7) return;
  lib->units = vis_UnitsBegin();
  if (!lib->units) return;
  const int* b = kAnsUnits[lib->unitscode - 1];
  vis_UnitsSetBase(lib->units, 1, b[0]);
  vis_UnitsSetBase(lib->units, 2, b[1]);
  vis_UnitsSetBase(lib->units, 4, b[2]);
  vis_UnitsSetBase(lib->units, 7, 501);
}

// An id table of the n words of a record (zeros where it is short).
bool AnsIdList(vdm_ANSLib* lib, vis_IdTran* t, int ptr, int n, int most, const char* id,
               const char* what)
{
  vis_IdTranDef(t, n);
  const int32_t pos[2] = {ptr, 0};
  // A count of none with a record placed holds none too: a count damaged to 0 would open
  // the model without its nodes or elements.
  if (n < 0 || (n == 0 && ptr <= 0)) return true;
  if (!AnsTableRecord(lib, pos, id, n, what)) return false;
  if (!AnsTableEntries(lib, lib->hdr, n, most, 4 * int64_t(ptr), id,
                       "beyond the highest number of the results header"))
    return false;
  const int32_t* ids = lib->hdr;
  for (int i = 0; i < n; ++i) vis_IdTranSetId(t, i + 1, ids[i]);
  return true;
}

// The results' number table (NOD, ELM) names each value by a number of the model's own
// records: a number the model does not hold (a free one below the highest, as files
// numbered with gaps have many) drops the values it names, and a model entry the table
// does not name reads none. False, naming the record and the entry, where either is so.
// The node table lists the nodes the solution holds values for: a node no element is drawn
// by (the orientation node of a beam, a located node no element uses) may be left out, and
// carries no values. With c null every model entry must be named.
bool AnsTableHoldsModel(vdm_ANSLib* lib, vis_IdTran* list, vis_IdTran* ids, int count, int ptr,
                        const char* id, const char* what, vis_Connect* c = nullptr)
{
  int listed = 0;
  vis_IdTranInq(list, &listed);
  // No table placed: nothing of the results is named by one.
  if (listed <= 0) return true;
  std::vector<char> named(size_t(count > 0 ? count : 0) + 1, 0);
  char text[256];
  for (int i = 1; i <= listed; ++i) {
    int number = 0, index = 0;
    vis_IdTranGetId(list, i, &number);
    vis_IdTranIndex(ids, number, &index);
    if (index >= 1 && index <= count) {
      named[size_t(index)] = 1;
      continue;
    }
    std::snprintf(text, sizeof text,
                  "The %s record at byte %lld: entry %d of %d holds %d, a number no %s of the "
                  "model holds",
                  id, static_cast<long long>(4 * int64_t(ptr)), i, listed, number, what);
    AnsFail(lib, SYS_ERROR_FORMAT, text);
    return false;
  }
  // The numbers of the nodes the elements are drawn by, where the table is shorter.
  const std::vector<int> drawn =
      c && listed < count ? vdm_ConnectDrawnNodes(c, lib->frame.numelem) : std::vector<int>();
  for (int k = 1; k <= count; ++k) {
    if (named[size_t(k)]) continue;
    int number = 0;
    vis_IdTranGetId(ids, k, &number);
    if (c && listed < count && !std::binary_search(drawn.begin(), drawn.end(), number)) continue;
    std::snprintf(text, sizeof text,
                  "The %s record at byte %lld: none of its %d entries holds %s %d (%s %d of %d of "
                  "the model)",
                  id, static_cast<long long>(4 * int64_t(ptr)), listed, what, number, what, k,
                  count);
    AnsFail(lib, SYS_ERROR_FORMAT, text);
    return false;
  }
  return true;
}

// The set position table holds a position for each set the results header counts and
// none past them: another count would open other sets, or fewer, as the whole file.
bool AnsSetTable(vdm_ANSLib* lib)
{
  if (lib->numsets > lib->maxsets) {
    char text[128];
    std::snprintf(text, sizeof text,
                  "The results header counts %d sets (word 8) of at most %d (word 3)", lib->numsets,
                  lib->maxsets);
    AnsFail(lib, SYS_ERROR_FORMAT, text);
    return false;
  }
  if (lib->maxsets <= 0) return true;
  const int32_t pos[2] = {lib->ptrdsi, 0};
  const int width = lib->release > 54 ? 2 : 1;
  if (!AnsTableRecord(lib, pos, "DSI", width * lib->maxsets, "set positions")) return false;
  for (int s = 0; s < lib->maxsets; ++s) {
    lib->setptr[2 * s] = lib->hdr[s];
    lib->setptr[2 * s + 1] = width == 2 ? lib->hdr[lib->maxsets + s] : 0;
    const bool placed = lib->setptr[2 * s] != 0 || lib->setptr[2 * s + 1] != 0;
    if (placed == (s < lib->numsets)) continue;
    char text[192];
    if (placed)
      std::snprintf(text, sizeof text,
                    "The DSI record at byte %lld places set %d past the %d sets of the results "
                    "header",
                    static_cast<long long>(4 * int64_t(lib->ptrdsi)), s + 1, lib->numsets);
    else
      std::snprintf(text, sizeof text,
                    "The DSI record at byte %lld has no position for set %d of the %d sets of "
                    "the results header",
                    static_cast<long long>(4 * int64_t(lib->ptrdsi)), s + 1, lib->numsets);
    AnsFail(lib, SYS_ERROR_FORMAT, text);
    return false;
  }
  // The solver writes each set after the one before it: a position at or before the
  // previous set's would open that set again, or part of it, as this one.
  static const int32_t zero[2] = {0, 0};
  int64_t before = 0;
  for (int s = 0; s < lib->numsets; ++s) {
    int64_t at = 0;
    vdm_ANSLibioPosDiff(&lib->setptr[2 * s], zero, &at);
    if (s == 0 || at > before) {
      before = at;
      continue;
    }
    char text[224];
    std::snprintf(text, sizeof text,
                  "The DSI record at byte %lld places set %d (its word at byte %lld) at word "
                  "%lld, not after set %d (word %lld)",
                  static_cast<long long>(4 * int64_t(lib->ptrdsi)), s + 1,
                  static_cast<long long>(4 * (int64_t(lib->ptrdsi) + 2 + s)),
                  static_cast<long long>(at), s, static_cast<long long>(before));
    AnsFail(lib, SYS_ERROR_FORMAT, text);
    return false;
  }
  return true;
}

bool AnsGeometry(vdm_ANSLib* lib)
{
  const int32_t pos[2] = {lib->ptrgeo, 0};
  AnsRecordHead h;
  if (AnsReadHead(lib, pos, nullptr, &h) && !AnsEncoded(lib, h.flag) && lib->release > 80 &&
      h.words == 20)
    lib->release = 80;
  const int want = lib->release >= 145 ? 80 : lib->release >= 86 ? 40 : 20;
  int32_t g[80] = {};
  if (!AnsReadWordsAt(lib, pos, nullptr, want, g)) {
    if (AnsFailIfCut(lib, pos, nullptr, "the geometry header (record GEO)")) return false;
    char text[224];
    std::snprintf(text, sizeof text,
                  "Read geometry header: the record GEO at byte %lld, where word 15 of the "
                  "results header (byte %lld) places it, cannot be read",
                  static_cast<long long>(4 * int64_t(lib->ptrgeo)),
                  static_cast<long long>(lib->hdrbyte + 60));
    AnsFail(lib, SYS_ERROR_FORMAT, text);
    return false;
  }
  lib->maxety = g[1];
  lib->maxrl = g[2];
  lib->frame.numnode = g[3];
  lib->maxcsy = g[5];
  lib->ptrety = g[6];
  lib->ptrrel = g[7];
  lib->ptrloc = g[8];
  lib->ptrcsy = g[9];
  lib->ptreid = g[10];
  lib->numsect = g[11];
  lib->nummat = g[13];
  lib->etysize = g[18];
  const int32_t none[2] = {0, 0};
  std::memcpy(lib->etypair, none, sizeof none);
  std::memcpy(lib->relpair, none, sizeof none);
  std::memcpy(lib->csypair, none, sizeof none);
  std::memcpy(lib->locpair, none, sizeof none);
  std::memcpy(lib->eidpair, none, sizeof none);
  std::memcpy(lib->secpair, none, sizeof none);
  std::memcpy(lib->matpair, none, sizeof none);
  if (lib->release > 85) {
    AnsPair(g, 20, lib->etypair);
    AnsPair(g, 22, lib->relpair);
    AnsPair(g, 24, lib->csypair);
    AnsPair(g, 26, lib->locpair);
    AnsPair(g, 28, lib->eidpair);
    if (lib->release >= 130) {
      AnsPair(g, 32, lib->secpair);
      AnsPair(g, 34, lib->matpair);
    }
    lib->ptrety = lib->ptrrel = lib->ptrloc = lib->ptrcsy = lib->ptreid = 0;
  } else {
    lib->etypair[0] = lib->ptrety;
    lib->relpair[0] = lib->ptrrel;
    lib->csypair[0] = lib->ptrcsy;
    lib->locpair[0] = lib->ptrloc;
    lib->eidpair[0] = lib->ptreid;
  }
  if (lib->release >= 182) {
    lib->compwords[0] = g[48];
    lib->compwords[1] = g[49];
    AnsPair(g, 50, lib->comppair);
  }
  const int64_t words = lib->filebytes / 4;
  const struct {
    int value, word;
    const char* what;
  } counts[] = {{lib->frame.numnode, 3, "node count"},
                {lib->maxety, 1, "element type count"},
                {lib->maxrl, 2, "real constant count"},
                {lib->maxcsy, 5, "coordinate system count"}};
  for (const auto& count : counts) {
    if (count.value >= 0 && count.value <= words) continue;
    lib->frame.numnode = 0;
    lib->maxety = lib->maxrl = lib->maxcsy = 0;
    char text[224];
    std::snprintf(text, sizeof text,
                  "Read geometry header: the %s %d of word %d (byte %lld of the record GEO at "
                  "byte %lld) is out of range",
                  count.what, count.value, count.word,
                  static_cast<long long>(4 * int64_t(lib->ptrgeo) + 8 + 4 * count.word),
                  static_cast<long long>(4 * int64_t(lib->ptrgeo)));
    AnsFail(lib, SYS_ERROR_FORMAT, text);
    return false;
  }
  return true;
}

// Index tables relative to the table's own position from release 8.6 on.
const int32_t* AnsIndexBase(const vdm_ANSLib* lib, const int32_t* pair)
{
  static const int32_t zero[2] = {0, 0};
  return lib->release >= 86 ? pair : zero;
}

// The element type index names, for each type, the position of its record (relative to the
// index). Older files hold one position for each type number up to the largest (0 where a
// number has no type); newer ones hold the numbers of the types that are defined, and in the
// record after it their positions, one for each (from release 21.1 on, which reads either:
// a position points past the index itself, so an index whose entries all lie in 1 .. the
// largest type number, rising, is the list of numbers).
bool AnsElementTypes(vdm_ANSLib* lib)
{
  const int n = lib->maxety;
  lib->numety = n;
  const size_t sz = size_t(n > 0 ? n : 1);
  lib->etyitype = static_cast<int*>(std::calloc(sz, sizeof(int)));
  lib->etyroutine = static_cast<int*>(std::calloc(sz, sizeof(int)));
  lib->etydofmask = static_cast<int*>(std::calloc(sz, sizeof(int)));
  lib->etynodes = static_cast<int*>(std::calloc(sz, sizeof(int)));
  lib->etyforcenodes = static_cast<int*>(std::calloc(sz, sizeof(int)));
  lib->etystressnodes = static_cast<int*>(std::calloc(sz, sizeof(int)));
  lib->etykeyopt = static_cast<int*>(std::calloc(sz * VDM_ANSLIB_KEYOPTS, sizeof(int)));
  if (!lib->etyitype || !lib->etyroutine || !lib->etydofmask || !lib->etynodes ||
      !lib->etyforcenodes || !lib->etystressnodes || !lib->etykeyopt) {
    lib->numety = 0;
    return true;
  }
  if (n <= 0) return true;
  int got = 0;
  if (vdm_ANSLib_ReadInts(lib, lib->etypair, nullptr, &got) != 0) return true;
  // Position of type number t + 1, 0 for none.
  std::vector<int32_t> index(sz, 0);
  const int32_t* base = AnsIndexBase(lib, lib->etypair);
  bool numbers = lib->release >= 211 && got >= 1 && got <= n;
  for (int i = 0; numbers && i < got; ++i)
    numbers = lib->hdr[i] >= 1 && lib->hdr[i] <= n && (i == 0 || lib->hdr[i] > lib->hdr[i - 1]);
  int64_t indexword = 0;
  static const int32_t zero[2] = {0, 0};
  vdm_ANSLibioPosDiff(lib->etypair, zero, &indexword);
  if (numbers) {
    const std::vector<int32_t> listed(lib->hdr, lib->hdr + got);
    // The record after the index: its head, its words and its trailing length word.
    const int64_t after = 3 + lib->lastwords;
    const int32_t next[2] = {int32_t(after), 0};
    int positions = 0;
    const bool read = after <= INT32_MAX && vdm_ANSLib_ReadInts(lib, next, base, &positions) == 0;
    if (!read || positions != got) {
      if (!AnsFailIfCut(lib, next, base, "the element type positions (record after ETY)")) {
        char text[256];
        std::snprintf(text, sizeof text,
                      "Read element types: the element type index (record ETY at byte %lld) "
                      "lists %d type numbers, and the record after it (byte %lld) %s%d "
                      "positions",
                      static_cast<long long>(4 * indexword), got,
                      static_cast<long long>(4 * (indexword + after)),
                      read ? "" : "cannot be read: ", read ? positions : 0);
        AnsFail(lib, SYS_ERROR_FORMAT, text);
      }
      return false;
    }
    for (int i = 0; i < got; ++i) index[size_t(listed[size_t(i)] - 1)] = lib->hdr[i];
  } else {
    for (int t = 0; t < n && t < got; ++t) index[size_t(t)] = lib->hdr[t];
  }
  for (int t = 0; t < n; ++t) {
    if (index[size_t(t)] == 0) continue;
    const int32_t pos[2] = {index[size_t(t)], 0};
    int32_t w[94] = {};
    if (!AnsReadWordsAt(lib, pos, base, 94, w)) continue;
    // A type record listed under a number is the record of that number.
    if (numbers && w[0] != t + 1) {
      char text[256];
      std::snprintf(text, sizeof text,
                    "Read element types: the element type index (record ETY at byte %lld) "
                    "places type %d at word %lld, whose record is of type %d",
                    static_cast<long long>(4 * indexword), t + 1,
                    static_cast<long long>(indexword + index[size_t(t)]), w[0]);
      AnsFail(lib, SYS_ERROR_FORMAT, text);
      return false;
    }
    lib->etyitype[t] = w[0];
    lib->etyroutine[t] = w[1];
    int* k = &lib->etykeyopt[size_t(t) * VDM_ANSLIB_KEYOPTS];
    for (int j = 1; j <= 12; ++j) k[j] = w[1 + j];
    lib->etydofmask[t] = w[33];
    lib->etynodes[t] = w[60];
    lib->etyforcenodes[t] = w[62];
    lib->etystressnodes[t] = w[93];
    if (w[0] > 0 && w[1] > 0 && w[1] <= VDM_ANSLIB_ROUTINES && w[60] != 0 && w[62] <= 100)
      lib->routinetype[w[1] - 1] = w[0];
  }
  return true;
}

void AnsRealConstants(vdm_ANSLib* lib)
{
  if (lib->maxrl <= 0) return;
  std::memcpy(lib->relbase, lib->relpair, sizeof lib->relbase);
  lib->relindex = static_cast<int*>(std::calloc(size_t(lib->maxrl), sizeof(int)));
  int got = 0;
  if (!lib->relindex || vdm_ANSLib_ReadInts(lib, lib->relpair, nullptr, &got) != 0) return;
  for (int i = 0; i < lib->maxrl && i < got; ++i) lib->relindex[i] = lib->hdr[i];
}

void AnsAddCoordSys(vdm_ANSLib* lib, int number, int kittype, const double* origin,
                    const double* matrix)
{
  vis_CoordSys* cs = vis_CoordSysBegin();
  if (!cs) return;
  void* old = nullptr;
  vsy_HashTableLookup(lib->csys, number, &old);
  if (old) vis_CoordSysEnd(static_cast<vis_CoordSys*>(old));
  vsy_HashTableInsert(lib->csys, number, cs);
  vis_CoordSysDef(cs, kittype);
  if (origin && matrix) {
    vis_CoordSysSetOriginTriaddv(cs, origin, matrix);
    int flag = 0;
    vis_CoordSysResolve(cs, &flag);
  }
}

void AnsCoordSystems(vdm_ANSLib* lib)
{
  static const int kKitTypes[4] = {1, 2, 3, 5};
  int made = 0;
  if (lib->maxcsy > 0) {
    int got = 0;
    if (vdm_ANSLib_ReadInts(lib, lib->csypair, nullptr, &got) == 0) {
      const int n = lib->maxcsy < got ? lib->maxcsy : got;
      int32_t* index = static_cast<int32_t*>(std::calloc(size_t(n > 0 ? n : 1), sizeof(int32_t)));
      if (index) {
        std::memcpy(index, lib->hdr, sizeof(int32_t) * size_t(n));
        const int32_t* base = AnsIndexBase(lib, lib->csypair);
        for (int i = 0; i < n; ++i) {
          if (index[i] == 0) continue;
          const int32_t pos[2] = {index[i], 0};
          int nv = 0;
          if (vdm_ANSLib_ReadReals(lib, pos, base, &nv) != 0 || nv < 22) continue;
          const double* v = lib->dbl;
          const int type = vdm_ANSLib_RealToInt(v[20]);
          const int number = vdm_ANSLib_RealToInt(v[21]);
          // Types the kit has no system for are passed over.
          if (number == 0 || type < 0 || type > 3) continue;
          AnsAddCoordSys(lib, number, kKitTypes[type], &v[9], v);
          ++made;
        }
        std::free(index);
      }
    }
  }
  if (!made && lib->maxcsy <= 0) {
    AnsAddCoordSys(lib, 1, 1, nullptr, nullptr);
    AnsAddCoordSys(lib, 2, 2, nullptr, nullptr);
  }
  vdm_LibraryDefCoordSys(lib->csys, lib->library, lib->dblcoords ? 1 : 0);
  if (lib->cycsectors > 1) {
    // A file of cyclic symmetry places its cyclic records; without them the sector count
    // may be a changed word, and the results are still named by harmonic index: said.
    if (lib->ptrcyc == 0) {
      char text[192];
      std::snprintf(text, sizeof text,
                    "The results header counts %d cyclic sectors (word 20) but places no cyclic "
                    "symmetry record (word 16 is 0): the results are named by harmonic index",
                    lib->cycsectors);
      vsy_ErrorReport(kAnsOpenFn, SYS_ERROR_NONE, text);
    }
    vis_GPropSetValuei(lib->gprop, 10, lib->cycsectors);
    void* p = nullptr;
    vsy_HashTableLookup(lib->csys, lib->cyccsys, &p);
    if (p) {
      double origin[3], axes[9];
      vis_CoordSysGetOriginTriaddv(static_cast<vis_CoordSys*>(p), origin, axes);
      vis_GPropSetValuedv(lib->gprop, 11, origin);
      vis_GPropSetValuedv(lib->gprop, 12, &axes[6]);
    }
  }
}

bool AnsNodeLocations(vdm_ANSLib* lib, vis_Connect* c)
{
  const int nn = lib->frame.numnode;
  vis_IdTranDef(lib->nodeids, nn);
  int st = 0;
  if (lib->release < 86 && nn > 0) {
    vdm_ANSLibioSeek64(lib->io, 1, lib->locpair, AnsIndexBase(lib, lib->locpair), &st);
    if (st) return false;
  }
  int32_t here[2] = {lib->locpair[0], lib->locpair[1]};
  int64_t first = 0; /* the byte of the first node's values in the unframed form */
  if (lib->release < 86 && nn > 0) {
    int32_t at[2] = {0, 0};
    const int32_t zero[2] = {0, 0};
    vdm_ANSLibioTell(lib->io, at);
    vdm_ANSLibioPosDiff(at, zero, &first);
    first *= 4;
  }
  char what[96];
  for (int n = 1; n <= nn; ++n) {
    double v[7] = {};
    std::snprintf(what, sizeof what, "the location of node %d of %d", n, nn);
    if (lib->release < 86) {
      vdm_ANSLibioReadDoubles(lib->io, 1, 7, v, &st);
      if (st) {
        char text[160];
        if (first + 56 * int64_t(n) <= lib->filebytes)
          std::snprintf(text, sizeof text, "Read node locations: %s at byte %lld cannot be read",
                        what, static_cast<long long>(first + 56 * int64_t(n - 1)));
        else
          std::snprintf(text, sizeof text, "File ends early at byte %lld inside %s",
                        static_cast<long long>(lib->filebytes), what);
        AnsFail(lib, SYS_ERROR_FORMAT, text);
        return false;
      }
    } else {
      // The records follow each other.
      int got = 0;
      if (n > 1) vdm_ANSLib_NextRecord(lib, here, here);
      if (vdm_ANSLib_ReadReals(lib, here, nullptr, &got) != 0) {
        if (!AnsFailIfCut(lib, here, nullptr, what)) {
          int64_t at = 0;
          const int32_t zero[2] = {0, 0};
          vdm_ANSLibioPosDiff(here, zero, &at);
          char text[160];
          if (at >= 0 && at <= INT64_MAX / 4)
            std::snprintf(text, sizeof text,
                          "Read node locations: the record of %s at byte %lld cannot be read", what,
                          static_cast<long long>(4 * at));
          else
            std::snprintf(text, sizeof text,
                          "Read node locations: the record of %s is placed outside the file (word "
                          "%lld)",
                          what, static_cast<long long>(at));
          AnsFail(lib, SYS_ERROR_FORMAT, text);
        }
        return false;
      }
      for (int i = 0; i < 7 && i < got; ++i) v[i] = lib->dbl[i];
    }
    const int id = vdm_ANSLib_RealToInt(v[0]);
    vis_IdTranSetId(lib->nodeids, n, id);
    vis_ConnectSetNodeAssoc(c, VIS_USERID, n, id);
    vis_ConnectSetCoordsdv(c, n, &v[1]);
    if (v[4] != 0 || v[5] != 0 || v[6] != 0) {
      if (!lib->noderot) {
        lib->noderot = vis_StateBegin();
        lib->noderotgroup = vis_GroupBegin();
        if (!lib->noderot || !lib->noderotgroup) continue;
        vis_StateDef(lib->noderot, nn, SYS_NODE, 0, 1);
        vis_GroupDef(lib->noderotgroup, nn, SYS_NODE, 0);
      }
      const float a[3] = {float(v[4]), float(v[5]), float(v[6])};
      vis_StateSetData(lib->noderot, n, a);
      vis_GroupSetIndex(lib->noderotgroup, n, 1);
    }
  }
  return true;
}

// The 4-byte words of a dataset's lrec values of a type (0 for a type of
// another size, which vdm_DatasetDataInit leaves as it is).
int64_t AnsFillWords(int64_t lrec, int type)
{
  if (lrec <= 0) return 0;
  if (type == 1 || type == 2 || type == 3) return lrec;
  if (type == 4 || type == 6) return 2 * lrec;
  if (type == 7) return 4 * lrec;
  return 0;
}

bool AnsElements(vdm_ANSLib* lib, vis_Connect* c)
{
  const int ne = lib->frame.numelem;
  vis_IdTranDef(lib->elemids, ne);
  if (!lib->elemsect) lib->elemsect = vis_IdTranBegin();
  if (lib->elemsect) vis_IdTranDef(lib->elemsect, ne);
  if (ne <= 0) return true;
  const int per = lib->release >= 86 ? 2 : 1;
  int got = 0;
  const bool read = vdm_ANSLib_ReadInts(lib, lib->eidpair, nullptr, &got) == 0;
  if (!read || got < per * ne) {
    if (!AnsFailIfCut(lib, lib->eidpair, nullptr, "the element index")) {
      int64_t at = 0;
      static const int32_t zero[2] = {0, 0};
      vdm_ANSLibioPosDiff(lib->eidpair, zero, &at);
      char text[224];
      if (at < 0 || at > INT64_MAX / 4)
        std::snprintf(text, sizeof text,
                      "Read element description: the element index (record EID) is placed "
                      "outside the file (word %lld)",
                      static_cast<long long>(at));
      else if (read)
        std::snprintf(text, sizeof text,
                      "Read element description: the element index (record EID) at byte %lld "
                      "holds %d words, where %d elements need %lld",
                      static_cast<long long>(4 * at), got, ne, static_cast<long long>(per) * ne);
      else
        std::snprintf(text, sizeof text,
                      "Read element description: the element index (record EID) at byte %lld "
                      "cannot be read",
                      static_cast<long long>(4 * at));
      AnsFail(lib, SYS_ERROR_FORMAT, text);
    }
    return false;
  }
  int32_t* index = static_cast<int32_t*>(std::malloc(sizeof(int32_t) * size_t(per) * size_t(ne)));
  if (!index) {
    AnsFail(lib, SYS_ERROR_MEMORY, "Allocation");
    return false;
  }
  std::memcpy(index, lib->hdr, sizeof(int32_t) * size_t(per) * size_t(ne));
  // Element records stand relative to the EID table from release 8.6 on.
  int32_t base[2];
  std::memcpy(base, AnsIndexBase(lib, lib->eidpair), sizeof base);
  std::memcpy(lib->eidpair, base, sizeof base);
  bool ok = !vdm_ANSLibCheckInterrupt(lib);
  for (int e = 1; ok && e <= ne; ++e) {
    const int32_t pos[2] = {index[size_t(per) * size_t(e - 1)],
                            per == 2 ? index[size_t(per) * size_t(e - 1) + 1] : 0};
    if (!AnsDefElement(lib, e, pos, c)) {
      char what[96];
      std::snprintf(what, sizeof what, "the description of element %d of %d", e, ne);
      // An element refused for what its record says has said so.
      if (!lib->frame.ierr && !AnsFailIfCut(lib, pos, lib->eidpair, what)) {
        int64_t word = -1;
        char text[224];
        if (vdm_ANSLibioWordAt(lib->io, pos, lib->eidpair, &word) != 0 && word >= 0 &&
            word <= INT64_MAX / 4)
          std::snprintf(text, sizeof text,
                        "Read element description: the record of element %d of %d (record EID) "
                        "at byte %lld cannot be read",
                        e, ne, static_cast<long long>(4 * word));
        else
          std::snprintf(text, sizeof text,
                        "Read element description: the record of element %d of %d (record EID) "
                        "is placed outside the file",
                        e, ne);
        AnsFail(lib, SYS_ERROR_FORMAT, text);
      }
      ok = false;
    }
  }
  std::free(index);
  return ok;
}

}  // namespace

extern "C" {

int vdm_ANSLib_FailIfCut(vdm_ANSLib* lib, const char* fn, const int32_t* pos, const int32_t* rel,
                         const char* what)
{
  static const int32_t zero[2] = {0, 0};
  // A position beyond the end is past it whatever the bases add (they only move it
  // further); one the stream cannot reach is no cut. The oldest files place records
  // from the start, whatever the base.
  int64_t start = 0, plus = 0, sum = 0;
  int relative = 0;
  vdm_ANSLibioGetParami(lib->io, 3, &relative);
  vdm_ANSLibioPosDiff(pos, zero, &start);
  vdm_ANSLibioPosDiff(rel && relative ? rel : zero, zero, &plus);
  bool cut = !__builtin_add_overflow(start, plus, &sum) && sum >= 0 && sum <= INT64_MAX / 8 &&
             4 * sum + 8 > lib->filebytes;
  int st = 0;
  if (!cut) vdm_ANSLibioSeek64(lib->io, 0, pos, rel ? rel : zero, &st);
  // A seek past the end of a file of pieces asks for a piece that is not there.
  int64_t word = 0;
  if (!cut && st != 0 && vdm_ANSLibioWordAt(lib->io, pos, rel ? rel : zero, &word))
    cut = word >= 0 && word <= INT64_MAX / 8 && 4 * word + 8 > lib->filebytes;
  if (!cut && st == 0) {
    int32_t at[2] = {0, 0};
    vdm_ANSLibioTell(lib->io, at);
    vdm_ANSLibioPosDiff(at, zero, &start);
    int32_t head[2] = {0, 0};
    vdm_ANSLibioReadInt(lib->io, 1, 2, head, &st);
    const int64_t words = lib->wordform ? int64_t(head[0]) : (int64_t(head[0]) - 4) / 4;
    // Head, data and trailing length word.
    cut = 4 * start + 8 > lib->filebytes ||
          (st == 0 && words >= 0 && 4 * (start + 3 + words) > lib->filebytes);
  }
  if (!cut) return 0;
  char text[160];
  std::snprintf(text, sizeof text, "File ends early at byte %lld inside %s",
                static_cast<long long>(lib->filebytes), what);
  vdm_LibFrameFail(&lib->frame, fn, SYS_ERROR_FORMAT, text);
  return 1;
}

int vdm_ANSLib_RealToInt(double v)
{
  return v >= -2147483648.0 && v <= 2147483647.0 ? int(v) : 0;
}

int vdm_ANSLib_ReadInts(vdm_ANSLib* lib, const int32_t* pos, const int32_t* rel, int* n)
{
  return AnsReadRecord(lib, pos, rel, false, n) ? 0 : 1;
}

int vdm_ANSLib_ReadReals(vdm_ANSLib* lib, const int32_t* pos, const int32_t* rel, int* n)
{
  return AnsReadRecord(lib, pos, rel, true, n) ? 0 : 1;
}

int vdm_ANSLib_BeginRealPieces(vdm_ANSLib* lib, const int32_t* pos, const int32_t* rel,
                               int64_t* count)
{
  *count = 0;
  AnsRecordHead h;
  if (!lib->io || !AnsReadHead(lib, pos, rel, &h)) return 0;
  if (h.flag & (kAnsFlagCompressed | kAnsFlagHalf | kAnsFlagItems | kAnsFlagMask)) return 0;
  if (lib->wordform && lib->release >= 201 && (h.flag & ~kAnsFlagKnown)) return 0;
  lib->lastwords = h.words;
  *count = h.words / 2;
  return 1;
}

int vdm_ANSLib_ReadRealPiece(vdm_ANSLib* lib, int n)
{
  if (n < 0 || !AnsGrow(lib->dbl, lib->dblsize, n > 0 ? n : 1)) return 1;
  int st = 0;
  vdm_ANSLibioReadDoubles(lib->io, 4, n, lib->dbl, &st);
  return st ? 1 : 0;
}

void vdm_ANSLib_OpenRST(vdm_ANSLib* lib)
{
  vdm_LibFrame* f = &lib->frame;
  char path[1024] = "";
  int ltype = 0;
  vdm_LibraryInq(lib->library, path, &ltype);
  AnsResetModel(lib);
  f->phase = 1;
  if (!AnsInspectFile(lib, path)) {
    AnsFail(lib, SYS_ERROR_FORMAT, "Read file header");
    return;
  }
  if (!AnsHeaders(lib)) return;
  vis_Connect* c = vis_ConnectBegin();
  if (!c) {
    AnsFail(lib, SYS_ERROR_MEMORY, "Allocation");
    return;
  }
  vdm_LibFrameSetMesh(f, c);
  if (lib->dblcoords) vis_ConnectPre(c, 4);
  vis_ConnectDef(c, 0, 0);
  if (lib->ptrgeo == 0) {
    lib->frame.numelem = 0;
    char text[160];
    std::snprintf(text, sizeof text,
                  "No nodes or elements defined; the results header places no geometry (word 15 "
                  "at byte %lld is 0)",
                  static_cast<long long>(lib->hdrbyte + 60));
    AnsFail(lib, SYS_ERROR_OPERATION, text);
    return;
  }
  AnsUnits(lib);
  // Model tables.
  AnsRecid(lib, "NOD");
  if (vdm_ANSLibCheckInterrupt(lib)) return;
  if (!AnsIdList(lib, lib->nodlist, lib->ptrnod, lib->numnodrec, lib->maxnodeid, "NOD", "nodes"))
    return;
  AnsRecid(lib, "ELM");
  if (vdm_ANSLibCheckInterrupt(lib)) return;
  if (!AnsIdList(lib, lib->elmlist, lib->ptrelm, lib->frame.numelem, lib->maxelemid, "ELM",
                 "elements"))
    return;
  AnsRecid(lib, "DSI");
  if (vdm_ANSLibCheckInterrupt(lib)) return;
  const size_t ms = size_t(lib->maxsets > 0 ? lib->maxsets : 1);
  lib->setptr = static_cast<int32_t*>(std::calloc(2 * ms, sizeof(int32_t)));
  lib->setlen = static_cast<int*>(std::calloc(ms, sizeof(int)));
  if (!lib->setptr || !lib->setlen) {
    AnsFail(lib, SYS_ERROR_MEMORY, "Allocation");
    return;
  }
  if (!AnsSetTable(lib)) return;
  AnsRecid(lib, "GEO");
  if (vdm_ANSLibCheckInterrupt(lib)) return;
  if (!AnsGeometry(lib)) {
    lib->frame.numelem = 0;
    return;
  }
  vis_ConnectDef(c, lib->frame.numnode, lib->frame.numelem);
  AnsRecid(lib, "ETY");
  if (vdm_ANSLibCheckInterrupt(lib)) return;
  if (!AnsElementTypes(lib)) return;
  AnsRecid(lib, "REL");
  if (vdm_ANSLibCheckInterrupt(lib)) return;
  AnsRealConstants(lib);
  AnsRecid(lib, "CSY");
  if (vdm_ANSLibCheckInterrupt(lib)) return;
  AnsCoordSystems(lib);
  AnsRecid(lib, "LOC");
  if (vdm_ANSLibCheckInterrupt(lib)) return;
  if (!AnsNodeLocations(lib, c)) {
    // A cut file has said where it ends.
    if (!lib->frame.ierr) AnsFail(lib, SYS_ERROR_FORMAT, "Read node locations");
    return;
  }
  AnsRecid(lib, "EID");
  if (vdm_ANSLibCheckInterrupt(lib)) return;
  if (!AnsElements(lib, c)) return;
  if (!AnsTableHoldsModel(lib, lib->nodlist, lib->nodeids, lib->frame.numnode, lib->ptrnod, "NOD",
                          "node", c) ||
      !AnsTableHoldsModel(lib, lib->elmlist, lib->elemids, lib->frame.numelem, lib->ptrelm, "ELM",
                          "element"))
    return;
  const int32_t zero[2] = {0, 0};
  vdm_ANSLibioSetBases(lib->io, zero, zero);
  // Component members are node and element numbers: read once both id
  // tables are known, so each becomes an index (unknown ones passed over).
  if (lib->release >= 182 && lib->compwords[0] != 0) {
    if (vdm_ANSLibCheckInterrupt(lib)) return;
    vdm_ANSLib_ReadComponents(lib, lib->compwords[0], lib->compwords[1], lib->comppair);
  }
  // Their index records stand relative to their own positions, as in every
  // real file.
  if (lib->numsect > 0 && (lib->secpair[0] || lib->secpair[1])) {
    AnsRecid(lib, "SEC");
    if (vdm_ANSLibCheckInterrupt(lib)) return;
    vdm_ANSLib_ReadSections(lib, lib->numsect, lib->secpair);
  }
  if (lib->nummat > 0 && (lib->matpair[0] || lib->matpair[1])) {
    AnsRecid(lib, "MAT");
    if (vdm_ANSLibCheckInterrupt(lib)) return;
    vdm_ANSLib_ReadMaterials(lib, lib->nummat, lib->matpair);
  }
  if (lib->search) {
    char cause[160] = "";
    const int code = vdm_ANSLib_ReadCdbComponents(lib, cause, int(sizeof cause));
    if (code) {
      char text[VDM_ANSLIB_PATH + sizeof cause + 32];
      std::snprintf(text, sizeof text, "%s%sCDB filename= %s", cause, cause[0] ? ", " : "",
                    lib->searchpath);
      AnsFail(lib, code, text);
      return;
    }
  }
  if (lib->cycsectors > 1 && lib->word56 == 0) vdm_ANSLib_DefMasterDuplicate(lib);
  // Node numbers to node indices.
  int badelem = 0, badnode = 0;
  vis_ConnectNodeIdsToIndices(c, lib->nodeids, &badelem, &badnode);
  if (badelem) {
    f->ierr = vdm_ReportUndefinedConnection(lib->elemids, badelem, badnode, kAnsOpenFn);
    return;
  }
  vis_ConnectGridFun(c, lib->gridfun);
  vis_ConnectMaxElemNode(c, &lib->maxelemnode);
  vis_ConnectLngElemNode(c, &lib->lenelemnode);
  int elemflags = 1 | 0x10 | 0x400;
  if (lib->numshell) {
    vis_ElemDat* ers = vis_ElemDatBegin();
    int found = 0;
    if (ers) {
      vis_ElemDatPre(ers, 4);
      vis_ElemDatDef(ers, lib->frame.numelem, SYS_ELEM, SYS_NODE, 1);
      vis_ElemDatSetObject(ers, VIS_GRIDFUN, lib->gridfun);
      vdm_ANSLib_ElemSystems(lib, ers, &found);
      if (found) vsy_HashTableInsert(lib->elemdats, 28, ers);
      if (!found || vsy_HashTableError(lib->elemdats)) vis_ElemDatEnd(ers);
      if (found) elemflags |= 2;
    }
    vdm_ANSLib_ElemThickness(lib);
  }
  if (lib->elemdim == 2) elemflags |= 0x20;
  if (lib->numshell) elemflags |= 0x800;
  if (lib->hasorient) elemflags |= 0x1000;
  vdm_LibraryDefConnect(c, lib->library, lib->dblcoords ? 17 : 1, elemflags);
  if (lib->numelemsets) vdm_LibraryDefSets(lib->elemsets, lib->library, 1019);
  if (lib->numnodesets) vdm_LibraryDefSets(lib->nodesets, lib->library, 1021);
  vdm_LibraryDefGProp(lib->gprop, lib->library);
  if (lib->units) vdm_LibraryDefUnits(lib->units, lib->library);
  vdm_LibraryDefMProp(lib->library, lib->mprops);
  vdm_LibraryDefEProp(lib->library, lib->eprops);
  vdm_LibraryGetNumDatasets(lib->library, &lib->numdataset);
  f->phase = 2;
  if (vdm_ANSLibCheckInterrupt(lib)) return;
  f->phase = 3;
  vdm_ANSLib_ReadSets(lib);
}

void vdm_ANSLib_NextRecord(const vdm_ANSLib* lib, const int32_t* pos, int32_t* next)
{
  const int64_t word = (int64_t(uint32_t(pos[1])) << 32 | uint32_t(pos[0])) + lib->lastwords + 3;
  next[0] = int32_t(uint32_t(uint64_t(word) & 0xffffffffu));
  next[1] = int32_t(uint32_t(uint64_t(word) >> 32));
}

void vdm_ANSLib_WordsToText(const int32_t* words, int nwords, int swap, char* out)
{
  AnsText(words, nwords, swap, out);
}

void vdm_ANSLib_ReadDataset(vdm_ANSLib* lib, int idst, int ncols, const int* cols, void* data,
                            int64_t* positions)
{
  vdm_Dataset* ds = nullptr;
  vdm_LibraryGetDataset(lib->library, idst, &ds);
  if (!ds) return;
  char name[256];
  int64_t lrec = 0;
  int nrow = 0, ncol = 0, type = 0, kind = 0;
  vdm_DatasetInq(ds, name, &lrec, &nrow, &ncol, &type);
  vdm_DatasetGetKind(ds, &kind);
  void* entry = nullptr;
  vdm_DatasetGetPtr(ds, &entry);
  if (entry) {
    auto* e = static_cast<vdm_ANSLibioEntry*>(entry);
    int32_t pos[2];
    int set = 0, slot = 0, first = 0, count = 0, mode = 0;
    vdm_ANSLibioEntryGet(e, pos, &set, &slot, &first, &count, &mode);
    // A selected read of element values fills each entry as it places it, a
    // whole nodal read the entries no record gives.
    const bool nodal = mode != -4 && mode != -2 && mode != -3;
    const int64_t fillwords = nodal && ncols <= 0 ? AnsFillWords(lrec, type) : 0;
    // A selected read packs its entries from the start of the buffer, which the caller
    // sized for the selection only: what is cleared is that much, never the whole record.
    const int64_t selected = ncols > 0 && ncol > 0 ? std::min(lrec, lrec / ncol * ncols) : lrec;
    if ((mode != -4 || ncols <= 0) && fillwords <= 0)
      vdm_DatasetDataInit(data, selected, type, lib->frame.mode1);
    auto* values = static_cast<float*>(data);
    int64_t* offsets = ncols > 0 ? positions : nullptr;
    if (mode == -4)
      vdm_ANSLib_ReadElem(lib, ds, e, lrec, nrow, type, ncols, cols, data, offsets);
    else if (mode == -2)
      vdm_ANSLib_ReadReactions(lib, e, nrow, lrec, ncols, cols, values, offsets);
    else if (mode == -3)
      vdm_ANSLib_ReadForces(lib, e, nrow, lrec, ncols, cols, values, offsets);
    else
      vdm_ANSLib_ReadNodal(lib, e, nrow, lrec, ncols, cols, values, offsets, fillwords,
                           lib->frame.mode1);
    return;
  }
  vdm_ModelObjects objects{};
  objects.connect = lib->frame.connect;
  objects.csys = lib->csys;
  objects.gprop = lib->gprop;
  objects.units = lib->units;
  objects.elemsets = lib->elemsets;
  objects.nodesets = lib->nodesets;
  objects.mprop = lib->mprops;
  objects.eprop = lib->eprops;
  objects.rcase = lib->rcases;
  int handled = 0;
  if (kind == 1018 || kind == 1050) {
    // Element system vectors (floats) and node thicknesses (doubles) from
    // the element data they were derived into.
    vdm_DatasetDataInit(data, lrec, type, 0);
    const int key = kind == 1018 ? 28 : 2;
    vdm_GatherElemDat(lib->elemdats, key, type == 4 ? 1 : 0, static_cast<float*>(data),
                      static_cast<double*>(data));
    return;
  }
  if (kind == 5105) {
    // The per-element section codes the element datasets link to; a
    // selection longer than the dataset is read whole.
    const int ne = lib->frame.numelem;
    const int req = ncols > 0 && positions && ncols <= lrec ? ncols : 0;
    if (req || ne <= lrec)
      vdm_GatherIdTranIds(lib->sectdict, name, ne, req, cols, static_cast<int*>(data),
                          req ? positions : nullptr);
    return;
  }
  const vdm_ModelParams params{lib->frame.numnode, lib->frame.numelem, lib->elemdim,   lib->numdof,
                               lib->suffixkind,    lib->solkind,       lib->planetype, 0,
                               lib->frame.open,    lib->title,         "ANSYS",        lib->vertext,
                               lib->timetext,      lib->datetext};
  if (vdm_ReadParamsDataset(&params, kind, lrec, data)) return;
  int id1 = 0, id2 = 0, id3 = 0;
  vdm_DatasetGetNameIds(ds, &id1, &id2, &id3);
  vdm_ReadModelDataset(&objects, kind, id1, lib->dblcoords ? 1 : 0, data, lrec, &handled);
  if (!handled) vdm_DatasetDataInit(data, lrec, type, lib->frame.mode1 && kind < 0);
}

}  // extern "C"
