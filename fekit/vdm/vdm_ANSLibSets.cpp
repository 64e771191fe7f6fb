// The result sets of an ANSYS result file: each set's solution header gives
// its load step, value, titles and record positions; its nodal DOF records
// become node datasets named by load step and step number, so that a set
// becomes a kit state. No value is read at the open: every dataset carries
// an entry telling the reader where its records are.
#include "vdm/vdm_ANSLib.h"
#include "vdm/vdm_ANSLibio.h"
#include "vdm/vdm_CaseData.h"
#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_DatasetResult.h"
#include "vdm/vdm_Library.h"
#include "vdm/vdm_LibraryUtil.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_RCase.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_HashTable_p.h"
#include "vsy/vsy_Error.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace {

const char* const kAnsSetsFn = "vdm_ANSLib_OpenRST";

// Per DOF reference number 1..48: the kit root and component (indices of
// the kit's quantity and component tables, -1 none), the group size (the
// values per node of the dataset its run starts; 0 a DOF that only joins a
// run), the reaction root and the applied-force root.
struct AnsDofRow {
  int root, comp, group, reaction, force;
};
const AnsDofRow kAnsDofRows[48] = {
    {1, -1, 6, 3, 2},     {1, -1, 0, 3, 2},     {1, -1, 0, 3, 2},    {1, -1, 0, 3, 2},
    {1, -1, 0, 3, 2},     {1, -1, 0, 3, 2},     {23, -1, 3, -1, -1}, {23, -1, 0, -1, -1},
    {23, -1, 1, -1, -1},  {4, -1, 3, -1, -1},   {4, -1, 0, -1, -1},  {4, -1, 0, -1, -1},
    {-1, -1, 1, -1, -1},  {-1, -1, 1, -1, -1},  {-1, -1, 1, -1, -1}, {-1, -1, 1, -1, -1},
    {-1, -1, 1, -1, -1},  {-1, -1, 1, -1, -1},  {19, -1, 1, -1, -1}, {15, -1, 1, 81, 119},
    {7, -1, 1, 24, 166},  {23, 102, 1, -1, -1}, {85, -1, 1, -1, -1}, {86, -1, 1, -1, -1},
    {8, -1, 1, -1, -1},   {9, -1, 1, -1, -1},   {10, -1, 1, -1, -1}, {9, 28, 1, -1, -1},
    {10, 28, 1, -1, -1},  {15, 29, 1, -1, -1},  {12, -1, 1, -1, -1}, {71, -1, 1, -1, -1},
    {11, -1, 1, -1, -1},  {19, 29, 1, -1, -1},  {6, -1, 1, -1, -1},  {16, -1, 1, -1, -1},
    {123, -1, 1, -1, -1}, {124, -1, 1, -1, -1}, {-1, -1, 1, -1, -1}, {-1, -1, 1, -1, -1},
    {-1, -1, 1, -1, -1},  {-1, -1, 1, -1, -1},  {17, -1, 1, -1, -1}, {-1, -1, 1, -1, -1},
    {-1, -1, 1, -1, -1},  {-1, -1, 1, -1, -1},  {-1, -1, 1, -1, -1}, {-1, -1, 1, -1, -1}};

// The names of the DOF reference numbers, as the file's labels give them.
const char* const kAnsDofLabels[48] = {
    "UX",   "UY",   "UZ",   "ROTX", "ROTY", "ROTZ", "AX",   "AY",   "AZ",   "VX",   "VY",   "VZ",
    "",     "",     "",     "WARP", "",     "",     "PRES", "TEMP", "VOLT", "MAG",  "ENKE", "ENDS",
    "DENS", "VISC", "COND", "EVIS", "ECON", "TTOT", "STRM", "PCOE", "MACH", "PTOT", "HFLU", "HFLM",
    "YPLU", "TAUW", "",     "",     "",     "",     "CURR", "EMF",  "",     "",     "",     ""};

// Reading modes of the dataset entry.
constexpr int kAnsModeNodal = -1;
constexpr int kAnsModeVelocity = -5;
constexpr int kAnsModeReaction = -2;
constexpr int kAnsModeForce = -3;

// The solution header of a set: 200 words from release 8.6 on, else 100.
struct AnsSetHeader {
  int32_t w[200] = {};
};

int AnsSetHeaderWords(const vdm_ANSLib* lib)
{
  return lib->release >= 86 ? 200 : 100;
}

// words receives the record's word count.
bool AnsSetReadHeader(vdm_ANSLib* lib, const int32_t* setpos, AnsSetHeader* h, int* words = nullptr)
{
  int n = 0;
  if (vdm_ANSLib_ReadInts(lib, setpos, nullptr, &n) != 0) return false;
  const int want = AnsSetHeaderWords(lib);
  for (int i = 0; i < 200; ++i) h->w[i] = i < want && i < n ? lib->hdr[i] : 0;
  if (words) *words = n;
  return true;
}

void AnsSetPos(const vdm_ANSLib* lib, const int32_t* h, int lo, int hi, int32_t* pos)
{
  pos[0] = h[lo];
  pos[1] = lib->release >= 86 && hi >= 0 ? h[hi] : 0;
}

bool AnsSetPosGiven(const int32_t* pos)
{
  return pos[0] != 0 || pos[1] != 0;
}

// Row (0-based) of a DOF label; -1 for none.
int AnsSetDofRow(const char* name)
{
  if (!name[0]) return -1;
  for (int i = 0; i < 48; ++i)
    if (kAnsDofLabels[i][0] && std::strcmp(kAnsDofLabels[i], name) == 0) return i;
  return -1;
}

// 80 characters of header text, trimmed.
void AnsSetTitle(const vdm_ANSLib* lib, const int32_t* words, char* out)
{
  vdm_ANSLib_WordsToText(words, 20, lib->swaptext, out);
  for (int i = 0; i < 80; ++i)
    if (out[i] == 0) out[i] = ' ';
  int n = 80;
  while (n > 0 && out[n - 1] == ' ') --n;
  out[n] = 0;
}

struct AnsSetInfo {
  int set = 0;
  int lstep = 0, step = 0;
  int complexkind = 0;
  int valuekind = 0;
  float value = 0;
  char title[81] = {};
  char subtitle[81] = {};
  char qualifier[32] = {};
};

// Defines a node dataset of the set, gives it its value, titles and data
// source and adds it with its entry. False when memory ran out.
// Applied forces (basic) have neither qualifier nor complex part; values
// is the reactions' stored count.
bool AnsSetAddNodeDataset(vdm_ANSLib* lib, const AnsSetInfo& s, int root, int comp, int nrow,
                          const char* source, const int32_t* pos, int first, int count, int mode,
                          bool basic = false, int values = 0)
{
  int comps[1] = {comp};
  vdm_Dataset* ds = nullptr;
  if (basic)
    vdm_DatasetDefNodeResultBasic(root, 0, comps, nullptr, 0, 0, 0, 0, nrow, lib->frame.numnode,
                                  s.lstep, s.step, 0, &ds);
  else
    vdm_DatasetDefNodeResult(0, root, comp >= 0 ? 1 : 0, comps,
                             s.qualifier[0] ? s.qualifier : nullptr, 0, s.complexkind, 0, 0, nrow,
                             lib->frame.numnode, s.lstep, s.step, 0, &ds);
  vdm_ANSLibioEntry* e = vdm_ANSLibioEntryBegin();
  if (!ds || !e) {
    vdm_DatasetEnd(ds);
    vdm_ANSLibioEntryEnd(e);
    vsy_ErrorReport(kAnsSetsFn, SYS_ERROR_MEMORY, "Allocation");
    lib->frame.ierr = SYS_ERROR_MEMORY;
    return false;
  }
  vdm_ANSLibioEntrySet(e, pos, s.set, 0, first, count, mode);
  vdm_ANSLibioEntrySetFlag(e, basic ? 0 : s.complexkind);
  vdm_ANSLibioEntrySetB(e, values);
  vdm_ANSLib_SetStepValue(ds, s.valuekind, s.value);
  vdm_ANSLib_SetDatasetAtts(ds, s.title, s.subtitle, source);
  vdm_ANSLib_AddDataset(lib, ds, e);
  return true;
}

// The restraint tag of a DOF code of the boundary-condition lists.
int AnsSetRestraintTag(int dof)
{
  if (dof >= 1 && dof <= 6) return dof;
  if (dof >= 10 && dof <= 12) return dof + 1;
  if (dof == 19) return 10;
  if (dof == 20) return 7;
  if (dof == 21) return 8;
  return 16;
}

}  // namespace

extern "C" {

int vdm_ANSLib_ReadBcHeader(vdm_ANSLib* lib, const int32_t* setpos, const int32_t* bcpos,
                            int32_t* w)
{
  static const int32_t zero[2] = {0, 0};
  vdm_ANSLibioSetBases(lib->io, zero, zero);
  int n = 0;
  std::memset(w, 0, 40 * sizeof(int32_t));
  if (vdm_ANSLib_ReadInts(lib, bcpos, setpos, &n) != 0) return 0;
  for (int i = 0; i < 40 && i < n; ++i) w[i] = lib->hdr[i];
  return 1;
}

}  // extern "C"

namespace {

// Positions inside the boundary-condition records: relative to the
// header from release 8.6 on, else to the set.
void AnsSetBcBases(vdm_ANSLib* lib, const int32_t* bcpos)
{
  static const int32_t zero[2] = {0, 0};
  vdm_ANSLibioSetBases(lib->io, zero, lib->release >= 86 ? bcpos : zero);
}

}  // namespace

extern "C" {

int vdm_ANSLib_ReadBcList(vdm_ANSLib* lib, const int32_t* setpos, const int32_t* bcpos, int count,
                          int listpos, int valuepos, int twolists, int* nodes, int* dofs,
                          double* values)
{
  if (count <= 0) return 0;
  // Every entry takes at least a word of the file.
  if (int64_t(count) > lib->filebytes / 4) return 0;
  AnsSetBcBases(lib, bcpos);
  int32_t at[2] = {listpos, 0};
  int n = 0, got = 0;
  if (vdm_ANSLib_ReadInts(lib, at, setpos, &n) == 0) {
    got = n < count ? n : count;
    for (int k = 0; k < got; ++k) {
      const int32_t v = lib->hdr[k];
      nodes[k] = twolists ? v : v / 32;
      dofs[k] = twolists ? 0 : v % 32;
    }
    if (twolists) {
      int32_t next[2];
      vdm_ANSLib_NextRecord(lib, at, next);
      if (vdm_ANSLib_ReadInts(lib, next, setpos, &n) != 0) n = 0;
      if (n < got) got = n;
      for (int k = 0; k < got; ++k) dofs[k] = lib->hdr[k];
    }
  }
  for (int k = 0; k < 4 * count; ++k) values[k] = 0;
  int32_t vat[2] = {valuepos, 0};
  if (got > 0 && vdm_ANSLib_ReadReals(lib, vat, setpos, &n) == 0)
    for (int k = 0; k < n && k < 4 * got; ++k) values[k] = lib->dbl[k];
  static const int32_t zero[2] = {0, 0};
  vdm_ANSLibioSetBases(lib->io, zero, zero);
  return got;
}

}  // extern "C"

namespace {

// The set's constraints into the restraint case of its load step (made
// when the step has none yet). False when memory ran out.
bool AnsSetRestraints(vdm_ANSLib* lib, const int32_t* setpos, const int32_t* bcpos,
                      const int32_t* bch, int lstep)
{
  const int count = bch[0];
  if (count <= 0 || int64_t(count) > lib->filebytes / 4) return true;
  void* found = nullptr;
  vsy_HashTableLookup(lib->rcases, lstep, &found);
  vis_RCase* rc = static_cast<vis_RCase*>(found);
  if (!rc) {
    rc = vis_RCaseBegin();
    if (!rc) return false;
    if (!vsy_hashtable::Enter(lib->rcases, lstep, rc)) {
      vis_RCaseEnd(rc);
      return false;
    }
  }
  std::vector<int> nodes, dofs;
  std::vector<double> values;
  try {
    nodes.resize(size_t(count));
    dofs.resize(size_t(count));
    values.resize(size_t(4) * size_t(count));
  } catch (const std::bad_alloc&) {
    return false;
  }
  const int got = vdm_ANSLib_ReadBcList(lib, setpos, bcpos, count, bch[1], bch[2], bch[6],
                                        nodes.data(), dofs.data(), values.data());
  for (int k = 0; k < got; ++k) {
    int index = 0;
    vis_IdTranIndex(lib->nodeids, nodes[size_t(k)], &index);
    if (index < 1 || index > lib->frame.numnode) continue;
    vis_RCaseSetSPCdv(rc, index, AnsSetRestraintTag(dofs[size_t(k)]), 2, &values[size_t(4 * k)], 0);
  }
  return true;
}

// Every restraint case, declared once its sets have all been read.
void AnsSetDeclareRestraints(vdm_ANSLib* lib)
{
  if (!lib->rcases) return;
  std::vector<int> keys;
  vsy_HashTableInitIter(lib->rcases);
  for (;;) {
    int id = 0;
    void* data = nullptr;
    vsy_HashTableNextIter(lib->rcases, &id, &data);
    if (!data) break;
    keys.push_back(id);
  }
  std::sort(keys.begin(), keys.end());
  for (int id : keys) vdm_LibraryDefRCase(lib->library, lib->rcases, id, lib->frame.numnode);
  vdm_LibraryGetNumDatasets(lib->library, &lib->numdataset);
}

}  // namespace

extern "C" {

void vdm_ANSLib_SetStepValue(vdm_Dataset* ds, int valuekind, float value)
{
  static const char* const names[3] = {"Time", "LoadFactor", "Frequency"};
  vdm_DatasetAddAttFloat(ds, names[valuekind >= 0 && valuekind <= 2 ? valuekind : 0], 1, &value);
}

void vdm_ANSLib_SetDatasetAtts(vdm_Dataset* ds, const char* title, const char* subtitle,
                               const char* source)
{
  vdm_DatasetSetTitles(ds, title, subtitle, subtitle, nullptr);
  vdm_DatasetSetDataSource(ds, source);
}

void vdm_ANSLib_AddDataset(vdm_ANSLib* lib, vdm_Dataset* ds, vdm_ANSLibioEntry* entry)
{
  int before = 0;
  vdm_LibraryGetNumDatasets(lib->library, &before);
  vdm_DatasetSetPtr(ds, entry);
  vdm_LibraryAddDataset(lib->library, ds);
  vdm_LibraryGetNumDatasets(lib->library, &lib->numdataset);
  // A dataset the library refused (one of no values) stays ours to end.
  if (lib->numdataset == before) {
    vdm_DatasetEnd(ds);
    vdm_ANSLibioEntryEnd(entry);
  }
}

int vdm_ANSLib_Interrupted(vdm_ANSLib* lib, const char* recid, int set)
{
  char text[64];
  std::snprintf(text, sizeof text, "recid %s set %d", recid, set + 1);
  vdm_LibFrameSetText(&lib->frame, text);
  return vdm_ANSLibCheckInterrupt(lib);
}

int vdm_ANSLib_DofRoot(int dof, int* root, int* comp, int* group)
{
  if (dof < 1 || dof > 48) return 0;
  const AnsDofRow& r = kAnsDofRows[dof - 1];
  *root = r.root;
  *comp = r.comp;
  *group = r.group;
  return 1;
}

namespace {

// A record the set's header announces, by the name its readers report.
struct AnsSetRecord {
  const char* name;
  const int32_t* pos;
};

// A set whose records the header announces but the file does not hold is refused with
// where the file ends and inside which of them (positions are words from the set). The
// element records an index record leads to are checked as the elements are scanned.
bool AnsSetCut(vdm_ANSLib* lib, int m, int numsets, const int32_t* setpos,
               const AnsSetRecord* records, int count)
{
  char what[96];
  for (int k = 0; k < count; ++k) {
    if (!AnsSetPosGiven(records[k].pos)) continue;
    std::snprintf(what, sizeof what, "record %s of result set %d of %d", records[k].name, m + 1,
                  numsets);
    if (vdm_ANSLib_FailIfCut(lib, kAnsSetsFn, records[k].pos, setpos, what)) return true;
  }
  return false;
}

}  // namespace

static int AnsSetLoop(vdm_ANSLib* lib)
{
  static const int32_t zero[2] = {0, 0};
  int startstep = -1, step = 0;
  vdm_ANSLibioSetBases(lib->io, zero, zero);
  const int numsets = lib->numsets < lib->maxsets ? lib->numsets : lib->maxsets;
  for (int m = 0; m < numsets; ++m) {
    if (vdm_ANSLib_Interrupted(lib, "SET", m)) return 1;
    const int32_t* setpos = &lib->setptr[2 * m];
    AnsSetHeader h;
    int words = 0;
    const bool read = AnsSetReadHeader(lib, setpos, &h, &words);
    char what[96];
    std::snprintf(what, sizeof what, "the header of result set %d of %d", m + 1, numsets);
    if (!read && vdm_ANSLib_FailIfCut(lib, kAnsSetsFn, setpos, nullptr, what)) return 1;
    // A position of the set table off its set (one word less) reads another record as
    // the header, or none: the set's records would be none, or another's.
    if (!read || words != AnsSetHeaderWords(lib)) {
      int64_t at = 0;
      vdm_ANSLibioPosDiff(setpos, zero, &at);
      char text[192], holds[64];
      if (read)
        std::snprintf(holds, sizeof holds, "holds %d words, where a solution header holds %d",
                      words, AnsSetHeaderWords(lib));
      else
        std::snprintf(holds, sizeof holds, "cannot be read");
      std::snprintf(text, sizeof text,
                    "Solution header: the record the DSI record places result set %d of %d at "
                    "(word %lld) %s",
                    m + 1, numsets, static_cast<long long>(at), holds);
      vdm_LibFrameFail(&lib->frame, kAnsSetsFn, SYS_ERROR_FORMAT, text);
      return 1;
    }
    // The value record follows the header.
    int32_t valuepos[2];
    vdm_ANSLib_NextRecord(lib, setpos, valuepos);
    AnsSetInfo s;
    s.set = m;
    // Complex pairing: a real set followed by an imaginary one.
    const int part = h.w[18];
    s.complexkind = part == 1 ? 3 : 0;
    if (lib->complexflag && part == 0 && m + 1 < numsets) {
      AnsSetHeader next;
      if (AnsSetReadHeader(lib, &lib->setptr[2 * (m + 1)], &next) && next.w[18] == 1)
        s.complexkind = 1;
    }
    // Numbering: an imaginary part keeps the step of its real part.
    const int lstep = h.w[4];
    if (part != 1) {
      if (part == 0 && lstep != startstep) {
        startstep = lstep;
        step = 1;
      } else {
        ++step;
      }
    }
    s.lstep = lstep;
    s.step = step;
    vdm_IdOffsetUpdate(lib->frame.idrule, lib->frame.idoffset, lib->frame.idfirst, &s.lstep,
                       &s.step);
    // DOFs per node of the set's records; a sum no count can be is none
    // (the reader then takes the file's DOF count).
    const int64_t setdofs = int64_t(h.w[19]) + h.w[97];
    lib->setlen[m] = setdofs > 0 && setdofs <= VDM_ANSLIB_MAXDOF * 2 ? int(setdofs) : 0;
    AnsSetTitle(lib, &h.w[50], s.title);
    AnsSetTitle(lib, &h.w[70], s.subtitle);
    const int nreac = h.w[7];
    int32_t nsl[2], vsl[2] = {0, 0}, asl[2] = {0, 0}, dofhdr[2], dofref[2], rf[2], bc[2], esl[2];
    if (lib->release >= 86) {
      AnsSetPos(lib, h.w, 118, 119, esl);
      AnsSetPos(lib, h.w, 104, 105, nsl);
      AnsSetPos(lib, h.w, 106, 107, rf);
      AnsSetPos(lib, h.w, 110, 111, bc);
      AnsSetPos(lib, h.w, 130, 131, vsl);
      AnsSetPos(lib, h.w, 132, 133, asl);
      AnsSetPos(lib, h.w, 102, 103, dofhdr);
      AnsSetPos(lib, h.w, 100, 101, dofref);
    } else {
      AnsSetPos(lib, h.w, 10, -1, nsl);
      AnsSetPos(lib, h.w, 11, -1, esl);
      AnsSetPos(lib, h.w, 12, -1, rf);
      AnsSetPos(lib, h.w, 14, -1, bc);
      AnsSetPos(lib, h.w, 99, -1, dofhdr);
      AnsSetPos(lib, h.w, 98, -1, dofref);
    }
    const AnsSetRecord records[] = {{"DOF", dofhdr}, {"NSL", nsl}, {"VSL", vsl}, {"ASL", asl},
                                    {"RF", rf},      {"BC", bc},   {"ESL", esl}};
    if (AnsSetCut(lib, m, numsets, setpos, records, int(sizeof records / sizeof records[0])))
      return 1;
    // The set's value; a read error leaves 0.
    int nv = 0;
    if (vdm_ANSLib_ReadReals(lib, valuepos, nullptr, &nv) == 0 && nv > 0) {
      const double v = lib->dbl[0];
      s.value = std::fabs(v) <= 1e-37 || !std::isfinite(v) ? 0.0f : float(v);
    }
    // The set's own DOF labels replace the model's from this set on.
    if (AnsSetPosGiven(dofhdr) && (dofhdr[0] != dofref[0] || dofhdr[1] != dofref[1])) {
      int n = 0;
      if (vdm_ANSLib_ReadInts(lib, dofhdr, setpos, &n) != 0) {
        vdm_LibFrameFail(&lib->frame, kAnsSetsFn, SYS_ERROR_FILE, "Position improper");
        return 1;
      }
      for (int i = 0; i < 32 && 32 + i < n && i < VDM_ANSLIB_DOFNAMES; ++i) {
        char label[5];
        vdm_ANSLib_WordsToText(&lib->hdr[32 + i], 1, lib->swaptext, label);
        int k = 4;
        while (k > 0 && (label[k - 1] == ' ' || label[k - 1] == 0)) --k;
        label[k] = 0;
        std::snprintf(lib->dofname[i], sizeof lib->dofname[i], "%s", label);
      }
    }
    // Both parts of a complex value in one dataset: the imaginary set is
    // read with its real partner.
    if (lib->magphase && lib->complexflag) {
      if (s.complexkind != 1) continue;
      s.complexkind = 5;
    }
    s.valuekind = lib->kan == 1                                                        ? 1
                  : (lib->kan == 2 || lib->kan == 3 || lib->kan == 6 || lib->kan == 8) ? 2
                                                                                       : 0;
    if (lib->cycsectors > 1) std::snprintf(s.qualifier, sizeof s.qualifier, "Harmonic=%d", h.w[16]);
    // The boundary conditions of a real set: its constraints become the
    // restraints of its load step (once per set: every group reads the
    // same lists), its applied forces node datasets.
    int32_t bch[40] = {};
    const bool hasbc =
        AnsSetPosGiven(bc) && part != 1 && vdm_ANSLib_ReadBcHeader(lib, setpos, bc, bch);
    if (hasbc && (lib->suffix == 1 || lib->suffix == 2)) {
      if (vdm_ANSLib_Interrupted(lib, "BC", m)) return 1;
      if (!AnsSetRestraints(lib, setpos, bc, bch, s.lstep)) {
        vsy_ErrorReport(kAnsSetsFn, SYS_ERROR_MEMORY, "Allocation");
        lib->frame.ierr = SYS_ERROR_MEMORY;
        return 1;
      }
    }
    // The group loop: runs of DOF slots of one root and component.
    for (int i = 0; i < lib->numdof;) {
      const int row = AnsSetDofRow(lib->dofname[i]);
      if (row < 0 || kAnsDofRows[row].group == 0 || kAnsDofRows[row].root < 0) {
        ++i;
        continue;
      }
      const AnsDofRow& r = kAnsDofRows[row];
      int count = 1;
      while (i + count < lib->numdof) {
        const int next = AnsSetDofRow(lib->dofname[i + count]);
        if (next < 0 || kAnsDofRows[next].root != r.root || kAnsDofRows[next].comp != r.comp) break;
        ++count;
      }
      const int first = i;
      i += count;
      if (AnsSetPosGiven(nsl)) {
        if (vdm_ANSLib_Interrupted(lib, "NSL", m)) return 1;
        if (!AnsSetAddNodeDataset(lib, s, r.root, r.comp, r.group, "NSL", nsl, first, count,
                                  kAnsModeNodal))
          return 1;
      }
      if (r.root == 1 && AnsSetPosGiven(vsl)) {
        if (vdm_ANSLib_Interrupted(lib, "VSL", m)) return 1;
        if (!AnsSetAddNodeDataset(lib, s, 4, -1, r.group, "VSL", vsl, first, count,
                                  kAnsModeVelocity))
          return 1;
      }
      if (r.root == 1 && AnsSetPosGiven(asl)) {
        if (vdm_ANSLib_Interrupted(lib, "VSL", m)) return 1;
        if (!AnsSetAddNodeDataset(lib, s, 5, -1, r.group, "VSL", asl, first, count,
                                  kAnsModeVelocity))
          return 1;
      }
      if (AnsSetPosGiven(rf) && r.reaction >= 0 && nreac > 0) {
        if (vdm_ANSLib_Interrupted(lib, "RF", m)) return 1;
        if (!AnsSetAddNodeDataset(lib, s, r.reaction, -1, r.group, "RF", rf, first, count,
                                  kAnsModeReaction, false, nreac))
          return 1;
      }
      if (hasbc && r.force >= 0 && bch[3] > 0) {
        if (vdm_ANSLib_Interrupted(lib, "FOR", m)) return 1;
        if (!AnsSetAddNodeDataset(lib, s, r.force, -1, r.group, "FOR", bc, first, count,
                                  kAnsModeForce, true))
          return 1;
      }
    }
    if (AnsSetPosGiven(esl) &&
        vdm_ANSLib_ElemSets(lib, m, setpos, esl, h.w[15] == 0, lib->release >= 86 ? h.w[125] : 0,
                            s.qualifier, s.valuekind, s.value, s.lstep, s.step, s.complexkind,
                            s.title, s.subtitle))
      return 1;
  }
  return 0;
}

int vdm_ANSLib_ReadSets(vdm_ANSLib* lib)
{
  const int code = AnsSetLoop(lib);
  AnsSetDeclareRestraints(lib);
  return code;
}

}  // extern "C"
