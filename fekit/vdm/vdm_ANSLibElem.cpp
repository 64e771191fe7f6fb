// The element part of an ANSYS result set: a scan of the set's element
// index records learns which element records exist and how many section
// points, layers, state variables and temperatures the elements carry,
// stores a layout per element, and then the set's element datasets are
// declared from one table. Nothing of the values is read here.
#include "vdm/vdm_ANSLib.h"
#include "vdm/vdm_ANSLibio.h"
#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_DatasetCompanion.h"
#include "vdm/vdm_DatasetName.h"
#include "vdm/vdm_DatasetResult.h"
#include "vdm/vdm_Library.h"
#include "vdm/vdm_LibraryUtil.h"
#include "vis/vis_Connect.h"
#include "vis/vis_IdTran.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_Pack.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

namespace {

const char* const kAnsElemFn = "vdm_ANSLib_OpenRST";

// Element index of the file's internal element number (1-based); 0 none.
int AnsElemIndexOf(vdm_ANSLib* lib, int internal)
{
  // The scans ask for every element of every set: by the table made once per
  // open file (when memory allows).
  const int ne = lib->frame.numelem;
  const int* slots = vdm_ANSLib_SlotTable(&lib->elemslots, lib->elmlist, lib->elemids, ne, ne);
  if (slots) return internal >= 1 && internal <= ne ? slots[internal] : 0;
  return vdm_ANSLib_IndexOf(lib->elmlist, lib->elemids, ne, internal);
}

int AnsElemAssoc(vdm_ANSLib* lib, int type, int e)
{
  int v = 0;
  vis_ConnectElemAssoc(lib->frame.connect, type, 1, &e, &v);
  return v;
}

// The element type number of a routine; 0 for a routine of no type.
int AnsElemTypeOf(const vdm_ANSLib* lib, int routine)
{
  if (routine < 1 || routine > VDM_ANSLIB_ROUTINES) return 0;
  const int t = lib->routinetype[routine - 1];
  return t >= 1 && t <= lib->numety ? t : 0;
}

int AnsElemKeyopt(const vdm_ANSLib* lib, int type, int k)
{
  return type >= 1 && type <= lib->numety
             ? lib->etykeyopt[size_t(type - 1) * VDM_ANSLIB_KEYOPTS + k]
             : 0;
}

// A count never below 1: stress-record divisions by a zero count give 1.
int AnsElemDiv(int n, int d)
{
  if (d <= 0) return 1;
  const int q = n / d;
  return q > 0 ? q : 1;
}

bool AnsElemIsOneOf(int routine, std::initializer_list<int> list)
{
  for (int r : list)
    if (r == routine) return true;
  return false;
}

}  // namespace

extern "C" {

// The element index words of the set read into lib->hdr, n of them. 0 when
// they cannot be read.
int vdm_ANSLib_ReadElemIndexWords(vdm_ANSLib* lib, const int32_t* esl, const int32_t* setpos,
                                  int* n)
{
  static const int32_t zero[2] = {0, 0};
  vdm_ANSLibioSetBases(lib->io, zero, zero);
  *n = 0;
  return vdm_ANSLib_ReadInts(lib, esl, setpos, n) == 0;
}

// Element e's (from 0) positions from the n index words read: a pair from
// release 8.6 on, else one word and a zero; zeros past the words.
void vdm_ANSLib_ElemIndexAt(const vdm_ANSLib* lib, int n, int64_t e, int32_t pos[2])
{
  pos[0] = pos[1] = 0;
  if (lib->release >= 86) {
    if (2 * e + 1 < n) {
      pos[0] = lib->hdr[2 * e];
      pos[1] = lib->hdr[2 * e + 1];
    }
  } else if (e < n) {
    pos[0] = lib->hdr[e];
  }
}

// The element index of the set into elemptr: pairs from release 8.6 on,
// else one word per element. False when it cannot be read.
int vdm_ANSLib_ReadElemIndex(vdm_ANSLib* lib, const int32_t* esl, const int32_t* setpos,
                             int32_t* elemptr)
{
  std::memset(elemptr, 0, sizeof(int32_t) * 2 * size_t(std::max(lib->frame.numelem, 0)));
  int n = 0;
  if (!vdm_ANSLib_ReadElemIndexWords(lib, esl, setpos, &n)) return 0;
  for (int e = 0; e < lib->frame.numelem; ++e) vdm_ANSLib_ElemIndexAt(lib, n, e, &elemptr[2 * e]);
  return 1;
}

// The 25 words of the index record of element e (internal, 1-based) into
// irec; from release 8.6 on the ESL position is the second base, and the
// element's own position the first for its slot pointers afterwards. 0
// when it cannot be read.
int vdm_ANSLib_ReadElemRecord(vdm_ANSLib* lib, const int32_t* elemptr, int e, const int32_t* esl,
                              const int32_t* setpos, int32_t* irec)
{
  static const int32_t zero[2] = {0, 0};
  const int32_t* pos = &elemptr[2 * (e - 1)];
  const bool rel = lib->release >= 86;
  vdm_ANSLibioSetBases(lib->io, zero, rel ? esl : zero);
  int n = 0;
  std::memset(irec, 0, 25 * sizeof(int32_t));
  if (vdm_ANSLib_ReadInts(lib, pos, setpos, &n) != 0) return 0;
  for (int k = 0; k < 25 && k < n; ++k) irec[k] = lib->hdr[k];
  vdm_ANSLibioSetBases(lib->io, rel ? pos : zero, rel ? esl : zero);
  return 1;
}

void vdm_ANSLib_SetHasElemSystems(vdm_ANSLib* lib, int set, int* found)
{
  *found = 0;
  if (!lib->elemptr || set < 0 || set >= lib->maxsets) return;
  const int32_t* setpos = &lib->setptr[2 * set];
  static const int32_t zero[2] = {0, 0};
  // The ESL base the scan used stays in the set's entries: the positions
  // in elemptr are read against the same bases.
  int32_t esl[2] = {0, 0};
  std::memcpy(esl, lib->eslbase, sizeof esl);
  for (int e = 1; e <= lib->frame.numelem && !*found; ++e) {
    const int32_t* pos = &lib->elemptr[2 * (e - 1)];
    if (pos[0] <= 0 && pos[1] <= 0) continue;
    const int i = AnsElemIndexOf(lib, e);
    if (!i) continue;
    const int category = AnsElemAssoc(lib, 0, i);
    if (category < 1 || category > 3) continue;
    int32_t irec[25];
    if (!vdm_ANSLib_ReadElemRecord(lib, lib->elemptr, e, esl, setpos, irec)) continue;
    if (irec[9] <= 0) continue;
    const int32_t at[2] = {irec[9], 0};
    int n = 0;
    if (vdm_ANSLib_ReadReals(lib, at, setpos, &n) != 0) continue;
    for (int k = 0; k < n; ++k)
      if (lib->dbl[k] != 0) {
        *found = 1;
        break;
      }
  }
  vdm_ANSLibioSetBases(lib->io, zero, zero);
}

}  // extern "C"

namespace {

// Stress values per point of the stress record.
int AnsElemNStress(const vdm_ANSLib* lib, int wd125)
{
  const int r = lib->release;
  if (r <= 53) return 6;
  if (r <= 144) return 11;
  if (r <= 150) return lib->stressbit ? 6 : 11;
  return wd125 == -1 || (wd125 == 0 && lib->stressbit) ? 6 : 11;
}

// Values of the record at a slot pointer (relative to the element); -1
// when it cannot be read.
int AnsElemRecordValues(vdm_ANSLib* lib, int32_t ptr, const int32_t* setpos)
{
  const int32_t at[2] = {ptr, 0};
  int n = 0;
  if (vdm_ANSLib_ReadReals(lib, at, setpos, &n) != 0) return -1;
  return n;
}

// An element's records are checked to lie in the file as the elements are scanned, from
// the index record the scan reads anyway: the slot furthest from the element's own record
// must begin inside the file. Only the furthest of the set's records can then run past
// the end (records do not overlap): its length word is read once, after the scan.
struct AnsElemFurthest {
  int64_t word = -1;    // where the furthest record begins
  int e = 0;            // its element
  int32_t far = 0;      // its slot pointer
  int32_t pos[2] = {};  // the element's position in the index
};

// Element e's slot pointer far checked against the file, read against the bases its
// element's record gives (which stay set).
bool AnsElemSlotCut(vdm_ANSLib* lib, int e, const int32_t* pos, int32_t far, int ne,
                    const int32_t* setpos, const int32_t* esl, const char* set)
{
  static const int32_t zero[2] = {0, 0};
  const bool rel = lib->release >= 86;
  vdm_ANSLibioSetBases(lib->io, rel ? pos : zero, rel ? esl : zero);
  const int32_t at[2] = {far, 0};
  char what[128];
  std::snprintf(what, sizeof what, "the results of element %d of %d (record ESL) of %s", e, ne,
                set);
  return vdm_ANSLib_FailIfCut(lib, kAnsElemFn, at, setpos, what) != 0;
}

// The furthest record of the scan so far, read in full; false when there is none.
bool AnsElemFurthestCut(vdm_ANSLib* lib, const AnsElemFurthest& furthest, int ne,
                        const int32_t* setpos, const int32_t* esl, const char* set)
{
  return furthest.e != 0 &&
         AnsElemSlotCut(lib, furthest.e, furthest.pos, furthest.far, ne, setpos, esl, set);
}

bool AnsElemCut(vdm_ANSLib* lib, const int32_t* irec, int e, int ne, const int32_t* setpos,
                const int32_t* esl, const char* set, AnsElemFurthest* furthest)
{
  int32_t far = 0;
  for (int k = 0; k < 25; ++k) far = std::max(far, irec[k]);
  if (far <= 0) return false;
  const int32_t at[2] = {far, 0};
  int64_t word = 0;
  if (vdm_ANSLibioWordAt(lib->io, at, setpos, &word) != 0 && word >= 0 && word <= INT64_MAX / 8 &&
      4 * word + 8 <= lib->filebytes) {
    if (word > furthest->word) {
      furthest->word = word;
      furthest->e = e;
      furthest->far = far;
      std::memcpy(furthest->pos, &lib->elemptr[2 * (e - 1)], sizeof furthest->pos);
    }
    return false;
  }
  // An earlier element whose last record the end of the file cuts is named first.
  if (AnsElemFurthestCut(lib, *furthest, ne, setpos, esl, set)) return true;
  return AnsElemSlotCut(lib, e, &lib->elemptr[2 * (e - 1)], far, ne, setpos, esl, set);
}

// A whole record that does not read, named with its byte: its framing, or the value count
// and mask or item list of a packed record, does not account for its stored words.
void AnsElemUnreadable(vdm_ANSLib* lib, const char* what, const int32_t* pos, const int32_t* setpos)
{
  int64_t word = -1;
  char text[256];
  if (vdm_ANSLibioWordAt(lib->io, pos, setpos, &word) != 0 && word >= 0 && word <= INT64_MAX / 4)
    std::snprintf(text, sizeof text,
                  "%s at byte %lld cannot be read: its length word, flags and packed values do "
                  "not agree",
                  what, static_cast<long long>(4 * word));
  else
    std::snprintf(text, sizeof text, "%s cannot be read: it is placed outside the file", what);
  vdm_LibFrameFail(&lib->frame, kAnsElemFn, SYS_ERROR_FORMAT, text);
}

// The element index gives each element its own index record (0: none): an entry made
// another's would read that element's results for it. Entries that ascend, as writers
// store them, are checked as they come; others through a sorted copy. True, naming the
// entry, when one repeats another.
bool AnsElemIndexRepeats(vdm_ANSLib* lib, int ne, const int32_t* esl, const int32_t* setpos,
                         const char* set)
{
  static const int32_t zero[2] = {0, 0};
  const auto at = [&](int e, int64_t* v) {
    const int32_t* pos = &lib->elemptr[2 * e];
    if (pos[0] <= 0 && pos[1] <= 0) return false;
    vdm_ANSLibioPosDiff(pos, zero, v);
    return true;
  };
  int64_t last = 0, v = 0;
  int e = 0;
  for (; e < ne; ++e) {
    if (!at(e, &v)) continue;
    if (v <= last) break;
    last = v;
  }
  if (e == ne) return false;
  std::vector<std::pair<int64_t, int>> placed;
  for (e = 0; e < ne; ++e)
    if (at(e, &v)) placed.emplace_back(v, e);
  std::sort(placed.begin(), placed.end());
  int first = -1, other = -1;
  for (size_t k = 1; k < placed.size(); ++k)
    if (placed[k].first == placed[k - 1].first && (first < 0 || placed[k].second < first)) {
      first = placed[k].second;
      other = placed[k - 1].second;
    }
  if (first < 0) return false;
  vdm_ANSLibioSetBases(lib->io, zero, zero);
  int64_t word = 0;
  vdm_ANSLibioWordAt(lib->io, esl, setpos, &word);
  int64_t held = 0;
  at(first, &held);
  char text[256];
  std::snprintf(text, sizeof text,
                "The element index (record ESL) of %s at byte %lld: entry %d of %d holds %lld, "
                "the position entry %d holds",
                set, static_cast<long long>(4 * word), first + 1, ne, static_cast<long long>(held),
                other + 1);
  vdm_LibFrameFail(&lib->frame, kAnsElemFn, SYS_ERROR_FORMAT, text);
  return true;
}

// The scan of a set's element index records. False when the open ends. set names the set
// for a refusal ("result set 2 of 3").
bool AnsElemScan(vdm_ANSLib* lib, const int32_t* setpos, const int32_t* esl, int wd125,
                 const char* set)
{
  static const int32_t zero[2] = {0, 0};
  const int ne = lib->frame.numelem;
  std::memset(lib->scanslots, 0, sizeof lib->scanslots);
  lib->scanlayered = lib->scanlayers = lib->scancount = lib->scansv = lib->scantemp = 0;
  if (!lib->elemptr) {
    lib->elemptr = static_cast<int32_t*>(std::calloc(size_t(ne > 0 ? ne : 1) * 2, sizeof(int32_t)));
    if (!lib->elemptr) return false;
  }
  std::memcpy(lib->eslbase, esl, sizeof lib->eslbase);
  if (!vdm_ANSLib_ReadElemIndex(lib, esl, setpos, lib->elemptr)) {
    char what[96];
    std::snprintf(what, sizeof what, "the element index (record ESL) of %s", set);
    if (vdm_ANSLib_FailIfCut(lib, kAnsElemFn, esl, setpos, what)) return false;
    // Whole but unreadable, the set would open as if no element had results.
    std::snprintf(what, sizeof what, "The element index (record ESL) of %s", set);
    AnsElemUnreadable(lib, what, esl, setpos);
    return false;
  }
  if (AnsElemIndexRepeats(lib, ne, esl, setpos, set)) return false;
  const int nstress = AnsElemNStress(lib, wd125);
  AnsElemFurthest furthest;
  // An element without a stress record (a pointer of 0: none for it alone) takes the stress
  // layout of the first element of its type that has one, so that the others' sections
  // stay as they are; its own values are none.
  std::vector<int> typecode;
  struct Unstressed {
    int index, type, place;  // the element index, its type, its place in the file
  };
  std::vector<Unstressed> unstressed;
  try {
    typecode.assign(size_t(lib->numety > 0 ? lib->numety : 0) + 1, -1);
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (int e = 1; e <= ne; ++e) {
    const int i = AnsElemIndexOf(lib, e);
    if (!i) continue;
    const int feature = AnsElemAssoc(lib, 0, i);
    const int routine = AnsElemAssoc(lib, 16, i);
    const int t = AnsElemTypeOf(lib, routine);
    if (!t) continue;
    const int k3 = AnsElemKeyopt(lib, t, 3), k8 = AnsElemKeyopt(lib, t, 8);
    const int stressnodes = lib->etystressnodes[t - 1];
    const int forcenodes = lib->etyforcenodes[t - 1];
    int count = 1, layout = 0, layers = 1;
    const int32_t* pos = &lib->elemptr[2 * (e - 1)];
    if (pos[0] <= 0 && pos[1] <= 0) continue;
    int32_t irec[25];
    if (!vdm_ANSLib_ReadElemRecord(lib, lib->elemptr, e, esl, setpos, irec)) {
      // The element's record is read against the ESL base; a cut names it.
      char what[128];
      std::snprintf(what, sizeof what, "the results of element %d of %d (record ESL) of %s", e, ne,
                    set);
      vdm_ANSLibioSetBases(lib->io, zero, lib->release >= 86 ? esl : zero);
      const bool cut = vdm_ANSLib_FailIfCut(lib, kAnsElemFn, pos, setpos, what) != 0;
      if (!cut) {
        std::snprintf(what, sizeof what, "The index record of element %d of %d (record ESL) of %s",
                      e, ne, set);
        AnsElemUnreadable(lib, what, pos, setpos);
      }
      vdm_ANSLibioSetBases(lib->io, zero, zero);
      return false;
    }
    if (AnsElemCut(lib, irec, e, ne, setpos, esl, set, &furthest)) {
      vdm_ANSLibioSetBases(lib->io, zero, zero);
      return false;
    }
    for (int k = 0; k < 25; ++k) {
      int v = irec[k];
      if ((k == 2 || k == 9 || k == 16) && v < 0) v = v == INT32_MIN ? INT32_MAX : -v;
      if (v > lib->scanslots[k]) lib->scanslots[k] = v;
    }
    if (AnsElemIsOneOf(routine, {46, 91, 99, 191})) lib->scanlayered = 1;
    if (irec[2] != 0) {
      int n = 0;
      const bool positive = irec[2] > 0;
      if (feature == 2) {
        layout = 2;
        count = 2;
        layers = 1;
      }
      if (AnsElemIsOneOf(routine, {91, 99, 181, 281, 282, 208, 209, 46, 190, 191}) ||
          ((routine == 185 || routine == 186) && k3 == 1)) {
        if (positive) n = AnsElemRecordValues(lib, irec[2], setpos);
        if (n < 0) n = 0;
        layout = 2;
        count = 2;
        layers = 1;
        if ((routine == 91 || routine == 99) && k8 == 1) {
          count = AnsElemDiv(n, stressnodes * nstress);
          layers = AnsElemDiv(count, 2);
        } else if (routine == 181 || routine == 281 || routine == 282) {
          count = AnsElemDiv(n, stressnodes * nstress);
          if (k8 == 1) {
            layout = 2;
            layers = AnsElemDiv(count, 2);
          } else if (k8 == 2) {
            layout = 3;
            layers = AnsElemDiv(count, 3);
          }
          if (count == 1) {
            layout = 0;
            layers = 1;
          }
        } else if (AnsElemIsOneOf(routine, {46, 185, 186, 190, 191}) && k8 == 1) {
          count = AnsElemDiv(n, (stressnodes / 2) * nstress);
          layers = AnsElemDiv(count, 2);
        }
        if (layers > lib->scanlayers) lib->scanlayers = layers;
      }
      if (feature == 4) {
        count = 1;
        if (routine == 4 || routine == 44) count = 4;
        if (routine == 16) count = 8;
        if (routine == 188 || routine == 189) {
          n = positive ? AnsElemRecordValues(lib, irec[2], setpos) : 0;
          count = AnsElemDiv(n < 0 ? 0 : n, routine == 188 ? 6 : 9);
        }
      }
      if (count > lib->scancount) lib->scancount = count;
    }
    int code = 0;
    vsy_PackTypeNum(layout, count, &code);
    vis_IdTranSetId(lib->enslayout, i, code);
    if (irec[2] != 0 && typecode[size_t(t)] < 0) typecode[size_t(t)] = code;
    if (irec[2] == 0) {
      try {
        unstressed.push_back({i, t, e});
      } catch (const std::bad_alloc&) {
        vdm_ANSLibioSetBases(lib->io, zero, zero);
        return false;
      }
    }
    if (irec[23] > 0 && lib->release >= 86) {
      const int n = AnsElemRecordValues(lib, irec[23], setpos);
      const int sv = n > 0 ? AnsElemDiv(n, stressnodes * count) : 0;
      if (sv > lib->scansv) lib->scansv = sv;
    }
    int temps = 0;
    if (irec[16] > 0) {
      int n = AnsElemRecordValues(lib, irec[16], setpos);
      if (n < 0) n = 0;
      if (feature == 1)
        temps = n > forcenodes ? 2 : 1;
      else if (feature == 2)
        temps = 2;
      else if (feature == 3)
        temps = 1;
      else if (AnsElemIsOneOf(routine, {3, 23, 54}))
        temps = 2;
      else if (routine == 4 || routine == 44)
        temps = 4;
      else if (AnsElemIsOneOf(routine, {24, 188, 189}))
        temps = 3;
      if (temps > lib->scantemp) lib->scantemp = temps;
    }
    code = 0;
    if (temps) vsy_PackTypeNum(0, temps, &code);
    vis_IdTranSetId(lib->eptlayout, i, code);
  }
  int lacking = 0, firstunstressed = 0;
  for (const Unstressed& u : unstressed)
    if (typecode[size_t(u.type)] >= 0) {
      vis_IdTranSetId(lib->enslayout, u.index, typecode[size_t(u.type)]);
      if (lacking++ == 0) firstunstressed = u.place;
    }
  if (lacking > 0) {
    // Stresses the file does not give read as the caller's fill (0 unless undefined values
    // are asked for), which a fringe would show as values: the file is warned of.
    char text[256];
    std::snprintf(text, sizeof text,
                  "The index record of element %d of %d (record ESL) of %s places no stress "
                  "record (its pointer is 0) where other elements of its type have theirs: "
                  "its stresses are none%s",
                  firstunstressed, ne, set, lacking > 1 ? ", nor those of further elements" : "");
    vsy_ErrorReport(kAnsElemFn, SYS_ERROR_NONE, text);
  }
  const bool cut = AnsElemFurthestCut(lib, furthest, ne, setpos, esl, set);
  vdm_ANSLibioSetBases(lib->io, zero, zero);
  return !cut;
}

// Conditions of the declaration rows.
enum : unsigned {
  kReal = 1u << 0,         // the set is not an imaginary part
  kRelAbove59 = 1u << 1,   // release above 5.9
  kRelAbove144 = 1u << 2,  // release above 14.4
  kRelUpTo144 = 1u << 3,
  kLayered3 = 1u << 4,      // layered elements with more than two layers
  kResultant = 1u << 5,     // elements with resultants
  kResultStrain = 1u << 6,  // elements with resultant strains
  kThickness = 1u << 7,     // elements with a thickness result
  kRst = 1u << 8,           // an "rst" file
  kNoQualifier = 1u << 9,   // without the set's qualifier
  kEip = 1u << 10,          // integration-point values add component EIP
  kSetComplex = 1u << 11,   // the set's complex kind (else 0)
  kLayerOption = 1u << 12,  // the layer option of the set (word 125)
  kRthRoot = 1u << 13,      // root 64 for "rth" files (else the row's)
};

// Element groups the rows depend on.
enum AnsElemGroup { kAll, kStructural, kKind7, kContact };

// Loops over rows: state variables, element nodal force entries,
// gradient/flux pairs.
enum AnsElemLoop { kOnce, kStateVars, kNodalForces, kGradients, kFluxes };

struct AnsElemRow {
  AnsElemGroup group;
  bool elemnode;  // values per element node (else per element)
  int root;
  int comp1, comp2;
  int rot;
  int section;  // 0 none, 1 the stress layouts when they have points, 2 the temperature ones, 3 always
  int slot;
  unsigned needslots;  // slots that must be present besides slot
  unsigned anyslots;   // of which one must be present (0: none)
  int first, count, strain;
  unsigned cond;
  AnsElemLoop loop;
  const char* recid;
};

constexpr unsigned S(int k)
{
  return 1u << k;
}

// The element datasets of a set, in this order.
const AnsElemRow kAnsElemRows[] = {
    {kAll, true, 157, -1, -1, 0, 0, 9, 0, 0, 1, 3, 0, kReal | kNoQualifier, kOnce, "EUL"},
    {kStructural, true, 35, -1, -1, 1, 1, 2, 0, 0, 1, 6, 0, kEip | kSetComplex | kLayerOption,
     kOnce, "ENS"},
    {kStructural, true, 30, -1, -1, 1, 1, 5, 0, 0, 1, 6, 2, kEip | kSetComplex, kOnce, "EEL"},
    {kStructural, true, 30, 37, -1, 1, 1, 5, 0, S(6) | S(7), 1, 6, 2, kEip | kSetComplex, kOnce,
     "EEL"},
    {kStructural, true, 30, 33, 37, 0, 1, 5, 0, S(6) | S(7), 7, 1, 0,
     kEip | kSetComplex | kRelAbove59, kOnce, "EEL"},
    {kStructural, true, 30, 34, -1, 1, 1, 6, 0, 0, 1, 6, 2, kEip | kSetComplex, kOnce, "EPL"},
    {kStructural, true, 30, 33, 34, 0, 1, 6, 0, 0, 7, 1, 0, kEip | kSetComplex | kRelAbove59, kOnce,
     "EPL"},
    {kStructural, true, 30, 35, -1, 1, 1, 7, 0, 0, 1, 6, 2, kEip | kSetComplex, kOnce, "ECR"},
    {kStructural, true, 30, 33, 35, 0, 1, 7, 0, 0, 7, 1, 0, kEip | kSetComplex | kRelAbove59, kOnce,
     "ECR"},
    {kStructural, true, 30, 36, -1, 1, 1, 8, 0, 0, 1, 6, 2, kEip | kSetComplex, kOnce, "ETH"},
    {kStructural, true, 30, 33, 36, 0, 1, 8, 0, 0, 7, 1, 0, kEip | kSetComplex | kRelAbove59, kOnce,
     "ETH"},
    {kStructural, false, 67, -1, -1, 0, 3, 12, 0, 0, 1, 1, 0, kLayered3, kOnce, "EMN"},
    {kStructural, true, 19, 46, -1, 0, 1, 14, 0, 0, 3, 1, 0, 0, kOnce, "ENL"},
    {kStructural, true, 51, 37, -1, 0, 1, 14, 0, 0, 8, 1, 0, 0, kOnce, "ENL"},
    {kStructural, true, 51, 34, -1, 0, 1, 14, S(6), 0, 6, 1, 0, 0, kOnce, "ENL"},
    {kStructural, true, 51, 35, -1, 0, 1, 14, S(7), 0, 7, 1, 0, 0, kOnce, "ENL"},
    {kStructural, true, 15, -1, -1, 0, 2, 16, 0, 0, 1, 1, 0, kReal, kOnce, "EPT"},
    {kStructural, true, 47, -1, -1, 0, 1, 23, 0, 0, 1, 1, 0, kSetComplex, kStateVars, "ESV"},
    {kKind7, false, 121, -1, -1, 1, 0, 0, 0, 0, 1, 1, 0, kReal, kOnce, "EMS"},
    {kKind7, false, 122, -1, -1, 1, 0, 12, 0, 0, 1, 1, 0, kReal, kOnce, "EMN"},
    {kContact, true, 19, 63, -1, 0, 0, 20, 0, 0, 3, 1, 0, kReal | kRelAbove144, kOnce, "ECT"},
    {kContact, false, 19, 63, -1, 0, 0, 0, 0, 0, 1, 1, 0, kReal | kRelUpTo144, kOnce, "EMS"},
    {kContact, true, 165, 63, -1, 1, 0, 0, 0, 0, 1, 3, 0, kReal, kOnce, "EMS"},
    {kContact, true, 108, 63, -1, 0, 0, 20, 0, 0, 1, 1, 0, kReal | kRelAbove144, kOnce, "ECT"},
    {kContact, true, 129, -1, -1, 0, 0, 20, 0, 0, 2, 1, 0, kReal | kRelAbove144, kOnce, "ECT"},
    {kContact, true, 144, 63, -1, 0, 0, 20, 0, 0, 7, 1, 0, kReal | kRelAbove144, kOnce, "ECT"},
    {kContact, false, 108, 63, -1, 0, 0, 12, 0, 0, 1, 1, 0, kReal | kRelUpTo144, kOnce, "EMN"},
    {kContact, true, 129, -1, -1, 0, 0, 12, 0, 0, 1, 1, 0, kReal | kRelUpTo144, kOnce, "EMN"},
    {kContact, false, 183, 63, -1, 1, 0, 12, 0, 0, 1, 3, 0, kReal, kOnce, "EMN"},
    {kContact, true, 130, -1, -1, 1, 0, 12, 0, 0, 1, 3, 0, kReal, kOnce, "EMN"},
    {kAll, true, 94, -1, -1, 1, 0, 0, 0, 0, 1, 8, 0, kResultant | kSetComplex, kOnce, "ELF"},
    {kAll, true, 95, -1, -1, 1, 0, 0, 0, 0, 1, 8, 0, kResultStrain | kSetComplex, kOnce, "ELF"},
    {kAll, false, 39, -1, -1, 0, 0, 0, 0, 0, 1, 1, 0, kThickness | kReal, kOnce, "EMS"},
    {kAll, true, 0, -1, -1, 0, 0, 1, 0, 0, 1, 0, 0, kSetComplex, kNodalForces, "ENF"},
    {kAll, true, 0, -1, -1, 1, 0, 4, 0, 0, 1, 3, 0, kEip | kSetComplex, kGradients, "EGR"},
    {kAll, true, 0, -1, -1, 1, 0, 10, 0, 0, 1, 3, 0, kEip | kSetComplex, kFluxes, "EFX"},
    {kAll, false, 84, -1, -1, 1, 0, 13, 0, 0, 1, 3, 0, kSetComplex, kOnce, "ECD"},
    {kAll, false, 77, -1, -1, 0, 0, 15, 0, 0, 1, 1, 0, kSetComplex, kOnce, "EHC"},
    {kAll, false, 26, -1, -1, 0, 0, 3, 0, 0, 1, 1, 0, kReal, kOnce, "ENG"},
    {kAll, false, 98, -1, -1, 0, 0, 3, 0, 0, 2, 1, 0, kSetComplex | kRthRoot, kOnce, "ENG"},
    {kAll, false, 97, -1, -1, 0, 0, 3, 0, 0, 4, 1, 0, kRst | kReal, kOnce, "ENG"},
};

// The gradient/flux pairs and element nodal force entries of the file's
// DOFs: at most 4 pairs and 2 entries, more are passed over.
struct AnsElemDofs {
  int npairs = 0;
  int gradient[4] = {}, flux[4] = {};
  int nforces = 0;
  int force[2] = {}, forcecount[2] = {};
};

AnsElemDofs AnsElemDofScan(const vdm_ANSLib* lib)
{
  AnsElemDofs d;
  auto pair = [&](int g, int f) {
    for (int k = 0; k < d.npairs; ++k)
      if (d.gradient[k] == g) return;
    if (d.npairs < 4) {
      d.gradient[d.npairs] = g;
      d.flux[d.npairs] = f;
      ++d.npairs;
    }
  };
  auto force = [&](int root) {
    for (int k = 0; k < d.nforces; ++k)
      if (d.force[k] == root) return;
    if (d.nforces < 2) {
      d.force[d.nforces] = root;
      d.forcecount[d.nforces] = 1;
      ++d.nforces;
    }
  };
  const int n = lib->numdof < VDM_ANSLIB_DOFNAMES ? lib->numdof : VDM_ANSLIB_DOFNAMES;
  for (int i = 0; i < n; ++i) {
    const char* name = lib->dofname[i];
    auto is = [&](const char* s) { return std::strcmp(name, s) == 0; };
    if (is("TEMP") || is("TTOT")) {
      pair(70, 6);
      force(146);
    } else if (is("VOLT")) {
      pair(79, 80);
    } else if (is("AX") || is("AY") || is("AZ")) {
      pair(83, 82);
    } else if (is("UX")) {
      force(145);
    } else if (is("UY") || is("UZ") || is("ROTX") || is("ROTY") || is("ROTZ")) {
      // Each later displacement or rotation adds a value to the force
      // entry while it is the only one.
      if (d.nforces == 1 && d.force[0] == 145) ++d.forcecount[0];
    }
  }
  return d;
}

struct AnsElemSet {
  int set;
  const int32_t* esl;
  bool real;
  int eip;
  int wd125;
  const char* qualifier;
  int valuekind;
  float value;
  int lstep, step, complexkind;
  const char* title;
  const char* subtitle;
};

// Declares one row (a loop value v where the row loops). 1 when stopped.
int AnsElemDeclare(vdm_ANSLib* lib, const AnsElemSet& s, const AnsElemRow& r, int root, int first,
                   int count, const char* qualifier)
{
  const int eip = (r.cond & kEip) && s.eip ? 131 : -1;
  int section = 0;
  if (r.section == 1 && lib->scancount > 1) section = -4;
  if (r.section == 2 && lib->scantemp > 1) section = -4;
  if (r.section == 3) section = -4;
  const int cplx = (r.cond & kSetComplex) ? s.complexkind : 0;
  const int layeropt = (r.cond & kLayerOption) ? s.wd125 : 0;
  if (r.elemnode)
    return vdm_ANSLib_DefElemNodeSet(lib, root, r.comp1, r.comp2, eip, qualifier, s.valuekind,
                                     r.rot, s.esl, s.esl, section, r.slot, s.set, first, count,
                                     layeropt, r.strain, s.value, s.lstep, s.step, cplx, s.title,
                                     s.subtitle, r.recid);
  return vdm_ANSLib_DefElemSet(lib, root, r.comp1, qualifier, s.valuekind, s.esl, s.esl, section,
                               r.slot, s.set, first, count, r.strain, s.value, s.lstep, s.step,
                               cplx, s.title, s.subtitle, r.recid);
}

bool AnsElemRowHolds(const vdm_ANSLib* lib, const AnsElemSet& s, const AnsElemRow& r)
{
  const int* present = lib->scanslots;
  if (!present[r.slot]) return false;
  for (int k = 0; k < 25; ++k)
    if ((r.needslots & S(k)) && !present[k]) return false;
  if (r.anyslots) {
    bool any = false;
    for (int k = 0; k < 25; ++k)
      if ((r.anyslots & S(k)) && present[k]) any = true;
    if (!any) return false;
  }
  const unsigned c = r.cond;
  if ((c & kReal) && !s.real) return false;
  if ((c & kRelAbove59) && lib->release <= 59) return false;
  if ((c & kRelAbove144) && lib->release <= 144) return false;
  if ((c & kRelUpTo144) && lib->release > 144) return false;
  if ((c & kLayered3) && !(lib->scanlayered && lib->scanlayers > 2)) return false;
  if ((c & kResultant) && !lib->hasresultant) return false;
  if ((c & kResultStrain) && !lib->hasresultstrain) return false;
  if ((c & kThickness) && !lib->hasthickness) return false;
  if ((c & kRst) && lib->suffix != 1) return false;
  switch (r.group) {
    case kStructural:
      return lib->numsolid || lib->numshell || lib->numbeam;
    case kKind7:
      return lib->numkind7 > 0;
    case kContact:
      return lib->numcontact1 > 0;
    default:
      return true;
  }
}

}  // namespace

extern "C" {

int vdm_ANSLib_ElemSets(vdm_ANSLib* lib, int m, const int32_t* setpos, const int32_t* esl, int eip,
                        int wd125, const char* qualifier, int valuekind, float value, int lstep,
                        int step, int complexkind, const char* title, const char* subtitle)
{
  static const int32_t zero[2] = {0, 0};
  const int ne = lib->frame.numelem;
  if (ne <= 0) return 0;
  if (!lib->enslayout) {
    lib->enslayout = vis_IdTranBegin();
    lib->eptlayout = vis_IdTranBegin();
    if (!lib->enslayout || !lib->eptlayout) {
      vsy_ErrorReport(kAnsElemFn, SYS_ERROR_MEMORY, "Allocation");
      lib->frame.ierr = SYS_ERROR_MEMORY;
      return 1;
    }
    vis_IdTranDef(lib->enslayout, ne);
    vis_IdTranDef(lib->eptlayout, ne);
  }
  // The skip test: a set between the second and the last one whose size
  // equals the reference size reuses the previous scan.
  const int numsets = lib->numsets < lib->maxsets ? lib->numsets : lib->maxsets;
  int64_t size = -1;
  if (m + 1 < numsets) vdm_ANSLibioPosDiff(&lib->setptr[2 * (m + 1)], setpos, &size);
  bool scan = true;
  if (numsets > 2 && m > 1 && m < numsets - 1 && size == lib->scansize && lib->elemptr)
    scan = false;
  else if (numsets > 2)
    lib->scansize = size;
  if (scan) {
    char set[48];
    std::snprintf(set, sizeof set, "result set %d of %d", m + 1, numsets);
    if (!AnsElemScan(lib, setpos, esl, wd125, set)) {
      if (!lib->frame.ierr) {
        vsy_ErrorReport(kAnsElemFn, SYS_ERROR_MEMORY, "Allocation");
        lib->frame.ierr = SYS_ERROR_MEMORY;
      }
      return 1;
    }
    int found = 0;
    vdm_ANSLib_SetHasElemSystems(lib, m, &found);
    lib->rotangset = found;
  }
  vdm_ANSLibioSetBases(lib->io, zero, zero);
  if (lib->rotangset) {
    vdm_DatasetBuildName(0, 157, 0, nullptr, nullptr, 0, SYS_ELEM, SYS_NODE, lstep, step, 0,
                         lib->rotangname);
  }
  AnsElemSet s{m,     esl,  complexkind != 3, eip,   wd125,   qualifier, valuekind, value,
               lstep, step, complexkind,      title, subtitle};
  const AnsElemDofs dofs = AnsElemDofScan(lib);
  for (const AnsElemRow& r : kAnsElemRows) {
    if (!AnsElemRowHolds(lib, s, r)) continue;
    const char* q = (r.cond & kNoQualifier) ? "" : qualifier;
    switch (r.loop) {
      case kOnce: {
        const int root = (r.cond & kRthRoot) && lib->suffix == 2 ? 64 : r.root;
        if (AnsElemDeclare(lib, s, r, root, r.first, r.count, q)) return 1;
        break;
      }
      case kStateVars:
        for (int v = 1; v <= lib->scansv; ++v) {
          char text[16];
          std::snprintf(text, sizeof text, "%d", v);
          if (AnsElemDeclare(lib, s, r, r.root, v, 1, text)) return 1;
        }
        break;
      case kNodalForces:
        for (int k = 0; k < dofs.nforces; ++k)
          if (AnsElemDeclare(lib, s, r, dofs.force[k], 1, dofs.forcecount[k], q)) return 1;
        break;
      case kGradients:
      case kFluxes:
        for (int v = 0; v < dofs.npairs; ++v) {
          const int root = r.loop == kGradients ? dofs.gradient[v] : dofs.flux[v];
          if (AnsElemDeclare(lib, s, r, root, 3 * v + 1, 3, q)) return 1;
        }
        break;
    }
  }
  return 0;
}

}  // extern "C"

namespace {

// The section table of the per-element layouts (temperatures or stress
// points), found or declared; its name into name. Record length: ncomp x
// points (x nodes for element-node values) summed in 64 bits.
int64_t AnsElemSections(vdm_ANSLib* lib, bool temps, bool elemnode, int ncomp, char* name)
{
  vis_IdTran* layout = temps ? lib->eptlayout : lib->enslayout;
  const int ne = lib->frame.numelem;
  vdm_LibraryDefElemSect(lib->library, lib->sectdict, ne, 0, &lib->sectcount, layout, name, nullptr,
                         nullptr);
  vdm_LibraryGetNumDatasets(lib->library, &lib->numdataset);
  int64_t total = 0;
  for (int e = 1; e <= ne; ++e) {
    int code = 0, type = 0, points = 0, nodes = 1;
    vis_IdTranGetId(layout, e, &code);
    vsy_UnpackTypeNum(code, &type, &points);
    if (elemnode) vis_ConnectElemNodeSize(lib->frame.connect, e, &nodes);
    total += int64_t(ncomp) * (nodes > 0 ? nodes : 0) * (points > 0 ? points : 0);
  }
  return total;
}

// The attributes and the entry of an element dataset, and its addition.
int AnsElemFinish(vdm_ANSLib* lib, vdm_Dataset* ds, bool rotlink, const int32_t* recpos,
                  const int32_t* basepos, int sectmode, int slot, int set, int first, int ncomp,
                  int layeropt, int straintype, int comp, int category, float stepvalue, int cplx,
                  const char* title, const char* label, const char* recname)
{
  if (!ds) {
    vsy_ErrorReport(kAnsElemFn, SYS_ERROR_MEMORY, "Allocation");
    lib->frame.ierr = SYS_ERROR_MEMORY;
    return 1;
  }
  if (rotlink && lib->rotangset) vdm_DatasetAddAttString(ds, "Link.RotAng", lib->rotangname);
  if (vdm_ANSLib_Interrupted(lib, recname, set)) {
    vdm_DatasetEnd(ds);
    return 1;
  }
  vdm_ANSLib_SetStepValue(ds, category, stepvalue);
  vdm_ANSLib_SetDatasetAtts(ds, title, label, recname);
  if (straintype) vdm_DatasetSetStrainType(ds, straintype);
  vdm_ANSLibioEntry* e = vdm_ANSLibioEntryBegin();
  if (!e) {
    vdm_DatasetEnd(ds);
    vsy_ErrorReport(kAnsElemFn, SYS_ERROR_MEMORY, "Allocation");
    lib->frame.ierr = SYS_ERROR_MEMORY;
    return 1;
  }
  vdm_ANSLibioEntrySet(e, recpos, set, slot, first, ncomp, -4);
  vdm_ANSLibioEntrySetC(e, comp);
  vdm_ANSLibioEntrySetPos2(e, basepos);
  vdm_ANSLibioEntrySetFlag(e, cplx);
  vdm_ANSLibioEntrySetA(e, sectmode);
  vdm_ANSLibioEntrySetD(e, layeropt);
  vdm_ANSLib_AddDataset(lib, ds, e);
  return 0;
}

}  // namespace

extern "C" {

int vdm_ANSLib_DefElemNodeSet(vdm_ANSLib* lib, int root, int comp1, int comp2, int comp3,
                              const char* usertext, int category, int rotflag,
                              const int32_t* recpos, const int32_t* basepos, int sectmode, int slot,
                              int set, int first, int ncomp, int layeropt, int straintype,
                              float stepvalue, int id1, int id2, int cplx, const char* title,
                              const char* label, const char* recname)
{
  int comps[3];
  int nc = 0;
  for (int c : {comp1, comp2, comp3})
    if (c >= 0) comps[nc++] = c;
  const int dbl = root == 157 && lib->flag2 ? 1 : 0;
  vdm_Dataset* ds = nullptr;
  vdm_DatasetDefElemNodeResult(0, root, nc, comps, usertext && usertext[0] ? usertext : nullptr,
                               dbl, cplx, category, 0, sectmode, int64_t(ncomp) * lib->lenelemnode,
                               ncomp, lib->frame.numelem, id1, id2, 0, &ds);
  if (ds && sectmode == -4) {
    char name[256] = "";
    const int64_t lrec = AnsElemSections(lib, root == 15, true, ncomp, name);
    vdm_DatasetAddAttString(ds, "Link.Section", name);
    vdm_DatasetSetLRec(ds, lrec);
  }
  return AnsElemFinish(lib, ds, rotflag && ncomp > 1, recpos, basepos, sectmode, slot, set, first,
                       ncomp, layeropt, straintype, comp1, category, stepvalue, cplx, title, label,
                       recname);
}

int vdm_ANSLib_DefElemSet(vdm_ANSLib* lib, int root, int comp, const char* usertext, int category,
                          const int32_t* recpos, const int32_t* basepos, int sectmode, int slot,
                          int set, int first, int ncomp, int straintype, float stepvalue, int id1,
                          int id2, int cplx, const char* title, const char* label,
                          const char* recname)
{
  int comps[1] = {comp};
  vdm_Dataset* ds = nullptr;
  vdm_DatasetDefElemResult(0, root, comp >= 0 ? 1 : 0, comps,
                           usertext && usertext[0] ? usertext : nullptr, 0, cplx, category, 0,
                           sectmode, ncomp, lib->frame.numelem, id1, id2, 0, &ds);
  if (ds && sectmode == -4) {
    char name[256] = "";
    const int64_t lrec = AnsElemSections(lib, false, false, ncomp, name);
    vdm_DatasetAddAttString(ds, "Link.Section", name);
    vdm_DatasetSetLRec(ds, lrec);
  }
  return AnsElemFinish(lib, ds, ncomp > 1, recpos, basepos, sectmode, slot, set, first, ncomp, 0,
                       straintype, comp, category, stepvalue, cplx, title, label, recname);
}

}  // extern "C"
