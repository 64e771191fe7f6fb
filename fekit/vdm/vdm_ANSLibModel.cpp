// What the open of an ANSYS result file derives beside the mesh: named
// node and element sets (component records, a companion input file, the
// master and duplicate halves of a cyclic model), shell element systems and
// thicknesses, shell sections and materials. Sets hold entity indices, as
// every set the kit declares does.
#include "vdm/vdm_ANSCard.h"
#include "vdm/vdm_ANSLib.h"
#include "vdm/vdm_ANSLibio.h"
#include "vdm/vdm_ANSSelect.h"
#include "vdm/vdm_LibFrame_p.h"
#include "vdm/vdm_SetData.h"
#include "vis/vis_Connect.h"
#include "vis/vis_Connect_p.h"
#include "vis/vis_CoordSys.h"
#include "vis/vis_EProp.h"
#include "vis/vis_ElemDat.h"
#include "vis/vis_ElemDat_p.h"
#include "vis/vis_ElemFill.h"
#include "vis/vis_ElemSys.h"
#include "vis/vis_Group.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_MProp.h"
#include "vis/vis_RCase.h"
#include "vis/vis_RotVec.h"
#include "vis/vis_Shape.h"
#include "vis/vis_ShapeFunc.h"
#include "vis/vis_ShapeNorm.h"
#include "vis/vis_ShapeNorm_p.h"
#include "vsy/vsy_Dictionary.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kAnsMaxNodes = 64;

// Element association 0 (the feature kind) of element e.
int AnsAssoc(vis_Connect* c, int type, int e)
{
  int v = 0;
  vis_ConnectElemAssoc(c, type, 1, &e, &v);
  return v;
}

// Associations of elements, fetched a block at a time: one kit call per
// block instead of one per element and type. Elements in number order are
// taken as a run, read from the mesh's list without an index list; elements
// in list order are named in ids.
struct AnsAssocBlock {
  static constexpr int kSize = 512;
  int ids[kSize];
  int values[kSize];
  void Fetch(vis_Connect* c, int type, int n)
  {
    if (n > 0) vis_ConnectElemAssoc(c, type, n, ids, values);
  }
  void FetchRun(vis_Connect* c, int type, int first, int n)
  {
    if (n > 0) vis_connect::ElemAssocRun(c, type, first, n, values);
  }
};

// A new empty set of that name, numbered next and entered in the tables
// of its kind; NULL when memory runs out.
vis_IdTran* AnsNewSet(vdm_ANSLib* lib, bool nodes, const char* name)
{
  vis_IdTran* set = vis_IdTranBegin();
  if (!set) return nullptr;
  vis_IdTranSetName(set, name);
  vis_IdTranSetEntType(set, nodes ? SYS_NODE : SYS_ELEM, 0);
  vsy_HashTable* table = nodes ? lib->nodesets : lib->elemsets;
  int& count = nodes ? lib->numnodesets : lib->numelemsets;
  vsy_HashTableInsert(table, count + 1, set);
  if (vsy_HashTableError(table)) {
    vis_IdTranEnd(set);
    return nullptr;
  }
  ++count;
  vsy_DictionaryInsert(nodes ? lib->nodesetnames : lib->elemsetnames, name, set);
  return set;
}

vis_IdTran* AnsFindSet(vdm_ANSLib* lib, bool nodes, const char* name)
{
  void* data = nullptr;
  vsy_DictionaryLookup(nodes ? lib->nodesetnames : lib->elemsetnames, name, &data);
  return static_cast<vis_IdTran*>(data);
}

vis_IdTran* AnsFindOrNewSet(vdm_ANSLib* lib, bool nodes, const char* name)
{
  vis_IdTran* set = AnsFindSet(lib, nodes, name);
  return set ? set : AnsNewSet(lib, nodes, name);
}

// The members of a group as the set's entries (ascending indices).
void AnsFillSet(vis_IdTran* set, vis_Group* group, const char* name)
{
  vis_IdTranClear(set);
  vis_IdTranDef(set, 0);
  vis_IdTranGroup(set, group);
  vis_IdTranSetName(set, name);
}

// A compressed member list: a positive value is a member; v <= 0 after a
// positive p adds p+1 ... -v. Numbers the model does not know and ranges
// that run backwards are passed over; a range wider than the model walks
// the model instead of the numbers.
class AnsMembers {
 public:
  AnsMembers(vis_Group* group, vis_IdTran* ids, int count) : m_g(group), m_ids(ids), m_n(count) {}
  void Add(int v)
  {
    if (v > 0) {
      vdm_ANSSelectRange(m_g, m_ids, m_n, v, v, 1);
      m_from = v;
      return;
    }
    if (m_from > 0) vdm_ANSSelectRange(m_g, m_ids, m_n, m_from + 1, -(long long)v, 1);
    m_from = 0;
  }

 private:
  vis_Group* m_g;
  vis_IdTran* m_ids;
  int m_n;
  long long m_from = 0;
};

int AnsCount(const vdm_ANSLib* lib, bool nodes)
{
  return nodes ? lib->frame.numnode : lib->frame.numelem;
}

// A group over every entity of the kind; NULL when memory runs out.
vis_Group* AnsGroup(const vdm_ANSLib* lib, bool nodes)
{
  vis_Group* g = vis_GroupBegin();
  if (!g) return nullptr;
  const int n = AnsCount(lib, nodes);
  vis_GroupDef(g, n > 0 ? n : 1, nodes ? SYS_NODE : SYS_ELEM, 0);
  return g;
}

// A name cut at its first blank or NUL after leading blanks: component
// names hold neither, and newer files keep binary words behind a short
// name.
void AnsCutName(const char* text, char* name, size_t size)
{
  while (*text == ' ') ++text;
  size_t n = 0;
  while (text[n] && text[n] != ' ' && n + 1 < size) ++n;
  std::memcpy(name, text, n);
  name[n] = 0;
}

int AnsCardInt(vdm_ANSCard* card, int i)
{
  int v = 0;
  vdm_ANSCardInteger(card, i, &v);
  return v;
}

// Companion-file commands. Each returns 0 or the open's error code.
// A block without its format line, or with fewer items than its header counts (a command
// after them), is refused naming it and its line in cause: its component would be lost or
// shortened without a word.
int AnsCdbCmblock(vdm_ANSLib* lib, vdm_ANSCard* card, char* cause, int size)
{
  char name[VDM_ANSCARD_FIELDTEXT], kind[VDM_ANSCARD_FIELDTEXT];
  vdm_ANSCardText(card, 1, name);
  vdm_ANSCardText(card, 2, kind);
  const int count = AnsCardInt(card, 3);
  const bool nodes = std::strncmp(kind, "NODE", 4) == 0;
  vis_IdTran* set = AnsFindOrNewSet(lib, nodes, name);
  if (!set) return SYS_ERROR_MEMORY;
  vis_IdTranClear(set);
  vis_IdTranDef(set, 0);
  vis_IdTranSetName(set, name);
  // A line that turns out not to belong to the block is read again as a
  // command.
  int64_t mark = 0;
  vdm_ANSCardTell(card, &mark);
  int header = 0;
  vdm_ANSCardLineNumber(card, 1, &header);
  vdm_ANSCardSetReadMode(card, 3);
  int status = 0;
  vdm_ANSCardRead(card, &status);
  if (status != 3 && status != 4) vdm_ANSCardSeek(card, mark);
  if (count <= 0) return 0;
  int ncol = 0;
  int types[VDM_ANSCARD_MAXFORMAT], widths[VDM_ANSCARD_MAXFORMAT];
  if (status == 3) vdm_ANSCardGetFormat(card, &ncol, types, widths);
  if (status != 3 || ncol < 1 || ncol > VDM_ANSCARD_MAXFIXED) {
    std::snprintf(cause, size_t(size), "The CMBLOCK %s of line %d has no format line", name,
                  header);
    return SYS_ERROR_FORMAT;
  }
  vis_Group* group = AnsGroup(lib, nodes);
  if (!group) return SYS_ERROR_MEMORY;
  AnsMembers members(group, nodes ? lib->nodeids : lib->elemids, AnsCount(lib, nodes));
  vdm_ANSCardSetFormat(card, ncol, types, widths);
  vdm_ANSCardSetReadMode(card, 2);
  int taken = 0;
  int code = 0;
  while (taken < count) {
    vdm_ANSCardTell(card, &mark);
    vdm_ANSCardRead(card, &status);
    if (status == 5) code = SYS_ERROR_FORMAT;
    // A line that is no data line ends the block.
    if (status != 2) {
      if (status == 1) vdm_ANSCardSeek(card, mark);
      break;
    }
    // the columns the line gives: a short last line holds fewer items than columns
    const int given = vdm_ANSCardGivenColumns(card, ncol);
    for (int c = 0; c < given && taken < count; ++c, ++taken) members.Add(AnsCardInt(card, c));
  }
  if (!code && taken < count) {
    std::snprintf(cause, size_t(size),
                  "The CMBLOCK %s of line %d ends after %d items where its header gives %d", name,
                  header, taken, count);
    code = SYS_ERROR_FORMAT;
  }
  AnsFillSet(set, group, name);
  if (!code && (vis_GroupError(group) || vis_IdTranError(set))) code = SYS_ERROR_MEMORY;
  vis_GroupEnd(group);
  return code;
}

int AnsCdbCm(vdm_ANSLib* lib, vdm_ANSCard* card)
{
  char name[VDM_ANSCARD_FIELDTEXT], kind[VDM_ANSCARD_FIELDTEXT];
  vdm_ANSCardRawText(card, 1, name);
  vdm_ANSCardText(card, 2, kind);
  const bool nodes = std::strncmp(kind, "NODE", 4) == 0;
  vis_IdTran* set = AnsFindOrNewSet(lib, nodes, name);
  if (!set) return SYS_ERROR_MEMORY;
  AnsFillSet(set, nodes ? lib->nodesel : lib->elemsel, name);
  return vis_IdTranError(set) ? SYS_ERROR_MEMORY : 0;
}

int AnsCdbSelect(vdm_ANSLib* lib, vdm_ANSCard* card, bool nodes)
{
  char type[VDM_ANSCARD_FIELDTEXT], item[VDM_ANSCARD_FIELDTEXT], comp[VDM_ANSCARD_FIELDTEXT];
  vdm_ANSCardText(card, 1, type);
  vdm_ANSCardText(card, 2, item);
  vdm_ANSSelectCmd cmd{};
  cmd.type = type;
  cmd.item = item;
  cmd.first = AnsCardInt(card, 4);
  comp[0] = 0;
  if (cmd.first == 0) vdm_ANSCardText(card, 4, comp);
  cmd.comp = comp;
  cmd.last = AnsCardInt(card, 5);
  cmd.step = AnsCardInt(card, 6);
  auto find = [](void* data, int n, const char* name) {
    return AnsFindSet(static_cast<vdm_ANSLib*>(data), n != 0, name);
  };
  const int r = vdm_ANSSelectApply(&cmd, nodes ? lib->nodesel : lib->elemsel,
                                   nodes ? lib->nodeids : lib->elemids, AnsCount(lib, nodes),
                                   nodes ? SYS_NODE : SYS_ELEM, lib->frame.connect, find, lib);
  switch (r) {
    case VDM_ANSSELECT_DONE:
    case VDM_ANSSELECT_BADITEM:  // other items leave the selection as it is
      return 0;
    case VDM_ANSSELECT_MEMORY:
      return SYS_ERROR_MEMORY;
    default:
      return SYS_ERROR_OPERATION;
  }
}

double AnsDeg(double r)
{
  return r * 180.0 / 3.14159265358979323846;
}

void AnsCross(const double a[3], const double b[3], double c[3])
{
  c[0] = a[1] * b[2] - a[2] * b[1];
  c[1] = a[2] * b[0] - a[0] * b[2];
  c[2] = a[0] * b[1] - a[1] * b[0];
}

double AnsNorm(const double a[3])
{
  return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
}

// Whether the n values of a and b are the same to the bit.
bool AnsSameBits(const double* a, const double* b, int n)
{
  for (int i = 0; i < n; ++i) {
    uint64_t x, y;
    std::memcpy(&x, &a[i], sizeof x);
    std::memcpy(&y, &b[i], sizeof y);
    if (x != y) return false;
  }
  return true;
}

// The element's topology, nodes and node coordinates; false for elements
// of no nodes or more than the tables hold.
struct AnsElem {
  int shape = 0, maxi = 0, maxj = 0, maxk = 0, nn = 0;
  int nodes[kAnsMaxNodes] = {};
  double x[3 * kAnsMaxNodes] = {};
};

// The element's topology and node count, and with coords its nodes and
// their coordinates.
bool AnsLoadElem(vis_Connect* c, int e, AnsElem* el, bool coords = true)
{
  vis_ConnectTopology(c, e, &el->shape, &el->maxi, &el->maxj, &el->maxk);
  int nn = 0;
  vis_ConnectElemNum(c, SYS_NODE, e, &nn);
  if (nn <= 0 || nn > kAnsMaxNodes) return false;
  el->nn = nn;
  if (!coords) return true;
  vis_ConnectElemNode(c, e, &el->nn, el->nodes);
  if (el->nn <= 0 || el->nn > kAnsMaxNodes) return false;
  vis_ConnectCoordsdv(c, el->nn, el->nodes, el->x);
  return true;
}

// Reads the double record at an index entry relative to base; the values
// read, 0 when none.
int AnsReadDoubles(vdm_ANSLib* lib, int32_t entry, const int32_t* base)
{
  const int32_t pos[2] = {entry, 0};
  int n = 0;
  if (vdm_ANSLib_ReadReals(lib, pos, base, &n) != 0) return 0;
  return n;
}

}  // namespace

extern "C" {

void vdm_ANSLib_ResetModelTables(vdm_ANSLib* lib)
{
  vdm_ANSLib_EndModelTables(lib);
  lib->nodesets = vsy_HashTableBegin();
  lib->elemsets = vsy_HashTableBegin();
  lib->nodesetnames = vsy_DictionaryBegin();
  lib->elemsetnames = vsy_DictionaryBegin();
  lib->eprops = vsy_HashTableBegin();
  lib->mprops = vsy_HashTableBegin();
  lib->elemdats = vsy_HashTableBegin();
  lib->rcases = vsy_HashTableBegin();
  lib->sectdict = vsy_DictionaryBegin();
}

void vdm_ANSLib_EndModelTables(vdm_ANSLib* lib)
{
  vis_IdTranHashTableEnd(lib->nodesets);
  vis_IdTranHashTableEnd(lib->elemsets);
  lib->nodesets = lib->elemsets = nullptr;
  vsy_DictionaryEnd(lib->nodesetnames);
  vsy_DictionaryEnd(lib->elemsetnames);
  lib->nodesetnames = lib->elemsetnames = nullptr;
  lib->numnodesets = lib->numelemsets = 0;
  if (lib->eprops) {
    vsy_HashTableForEach(lib->eprops, [](void* p) { vis_EPropEnd(static_cast<vis_EProp*>(p)); });
    vsy_HashTableEnd(lib->eprops);
    lib->eprops = nullptr;
  }
  if (lib->mprops) {
    vsy_HashTableForEach(lib->mprops, [](void* p) { vis_MPropEnd(static_cast<vis_MProp*>(p)); });
    vsy_HashTableEnd(lib->mprops);
    lib->mprops = nullptr;
  }
  if (lib->elemdats) {
    vsy_HashTableForEach(lib->elemdats,
                         [](void* p) { vis_ElemDatEnd(static_cast<vis_ElemDat*>(p)); });
    vsy_HashTableEnd(lib->elemdats);
    lib->elemdats = nullptr;
  }
  if (lib->rcases) {
    vsy_HashTableForEach(lib->rcases, [](void* p) { vis_RCaseEnd(static_cast<vis_RCase*>(p)); });
    vsy_HashTableEnd(lib->rcases);
    lib->rcases = nullptr;
  }
  if (lib->sectdict) {
    vsy_DictionaryForEach(lib->sectdict,
                          [](void* p) { vis_IdTranEnd(static_cast<vis_IdTran*>(p)); });
    vsy_DictionaryEnd(lib->sectdict);
    lib->sectdict = nullptr;
  }
  lib->sectcount = 0;
  std::free(lib->elemptr);
  lib->elemptr = nullptr;
  vis_IdTranEnd(lib->enslayout);
  vis_IdTranEnd(lib->eptlayout);
  lib->enslayout = lib->eptlayout = nullptr;
  lib->rotangset = 0;
  lib->rotangname[0] = 0;
  vis_GroupEnd(lib->nodesel);
  vis_GroupEnd(lib->elemsel);
  lib->nodesel = lib->elemsel = nullptr;
}

void vdm_ANSLib_ReadComponents(vdm_ANSLib* lib, int count, int maxlen, const int32_t* position)
{
  if (count <= 0 || maxlen <= 0 || !lib->nodesets) return;
  int32_t at[2] = {position[0], position[1]};
  for (int k = 0; k < count; ++k) {
    if (k > 0) vdm_ANSLib_NextRecord(lib, at, at);
    int n = 0;
    if (vdm_ANSLib_ReadInts(lib, at, nullptr, &n) != 0) return;
    // A record longer than the stated largest one is not a component.
    if (n > maxlen + 1 || n < 9) continue;
    char text[33], name[33];
    vdm_ANSLib_WordsToText(&lib->hdr[1], 8, lib->swaptext, text);
    AnsCutName(text, name, sizeof name);
    const bool nodes = lib->hdr[0] == 1;
    vis_IdTran* set = AnsNewSet(lib, nodes, name);
    vis_Group* group = AnsGroup(lib, nodes);
    if (!set || !group) {
      vis_GroupEnd(group);
      return;
    }
    AnsMembers members(group, nodes ? lib->nodeids : lib->elemids, AnsCount(lib, nodes));
    for (int i = 9; i < n; ++i) members.Add(lib->hdr[i]);
    AnsFillSet(set, group, name);
    vis_GroupEnd(group);
  }
}

int vdm_ANSLib_ReadCdbComponents(vdm_ANSLib* lib, char* cause, int size)
{
  if (size > 0) cause[0] = 0;
  vdm_ANSCard* card = vdm_ANSCardBegin();
  if (!card) return SYS_ERROR_MEMORY;
  int err = 0;
  vdm_ANSCardOpen(card, lib->searchpath, &err);
  if (err) {
    // A file that is not text stays open in the reader.
    if (err == SYS_ERROR_FORMAT) vdm_ANSCardClose(card);
    vdm_ANSCardEnd(card);
    return err;
  }
  if (!lib->nodesel) lib->nodesel = AnsGroup(lib, true);
  if (!lib->elemsel) lib->elemsel = AnsGroup(lib, false);
  int code = lib->nodesel && lib->elemsel ? 0 : SYS_ERROR_MEMORY;
  while (!code) {
    vdm_ANSCardSetReadMode(card, 1);
    int status = 0;
    vdm_ANSCardRead(card, &status);
    if (status == 4) break;
    if (status == 5) {
      code = SYS_ERROR_FORMAT;
      break;
    }
    char cmd[VDM_ANSCARD_FIELDTEXT];
    vdm_ANSCardText(card, 0, cmd);
    if (std::strcmp(cmd, "CMBLOCK") == 0) {
      code = AnsCdbCmblock(lib, card, cause, size);
    } else if (std::strcmp(cmd, "CM") == 0) {
      code = AnsCdbCm(lib, card);
    } else if (std::strcmp(cmd, "NSEL") == 0 || std::strcmp(cmd, "ESEL") == 0) {
      code = AnsCdbSelect(lib, card, cmd[0] == 'N');
    }
  }
  vdm_ANSCardClose(card);
  vdm_ANSCardEnd(card);
  return code;
}

void vdm_ANSLib_DefMasterDuplicate(vdm_ANSLib* lib)
{
  if (!lib->nodesets) return;
  struct Half {
    bool nodes;
    const char* name;
  };
  static const Half kHalves[4] = {{false, "Master elements"},
                                  {false, "Duplicate elements"},
                                  {true, "Master nodes"},
                                  {true, "Duplicate nodes"}};
  for (int h = 0; h < 4; ++h) {
    const Half& half = kHalves[h];
    const int n = AnsCount(lib, half.nodes);
    vis_IdTran* set = AnsNewSet(lib, half.nodes, half.name);
    if (!set) return;
    vis_IdTranDef(set, 0);
    // Elements alternate master and duplicate; nodes come in two halves.
    int k = 0;
    for (int i = 1; i <= n; ++i) {
      const bool master = half.nodes ? i <= n / 2 : (i % 2) == 1;
      if (master == (h % 2 == 0)) vis_IdTranSetId(set, ++k, i);
    }
  }
}

void vdm_ANSLib_ReadSections(vdm_ANSLib* lib, int count, const int32_t* position)
{
  if (count <= 0 || !lib->eprops) return;
  int got = 0;
  if (vdm_ANSLib_ReadInts(lib, position, nullptr, &got) != 0) return;
  const int n = count < got ? count : got;
  std::vector<int32_t> index(lib->hdr, lib->hdr + n);
  for (int s = 0; s < n; ++s) {
    if (index[size_t(s)] == 0) continue;
    const int m = AnsReadDoubles(lib, index[size_t(s)], position);
    if (m < 6) continue;
    const double* v = lib->dbl;
    const int number = vdm_ANSLib_RealToInt(v[0]);
    if (number <= 0 || v[1] != 2.0) continue;
    void* data = nullptr;
    vsy_HashTableLookup(lib->eprops, number, &data);
    vis_EProp* ep = static_cast<vis_EProp*>(data);
    if (!ep) {
      ep = vis_EPropBegin();
      if (!ep) return;
      vsy_HashTableInsert(lib->eprops, number, ep);
      if (vsy_HashTableError(lib->eprops)) {
        vis_EPropEnd(ep);
        return;
      }
    }
    vis_EPropDef(ep, 2);
    vis_EPropSetId(ep, number);
    vis_EPropSetValued(ep, 7, v[4]);
    // The layer count is bounded by what the record holds.
    int k = v[5] > 0 && v[5] < 1e9 ? int(v[5]) : 0;
    const int room = m >= 30 ? (m - 30) / 4 : 0;
    if (k > room) k = room;
    if (k <= 0 || v[31] == 0.0) continue;
    const size_t nk = static_cast<size_t>(k);
    std::vector<double> thick(nk), angle(nk);
    std::vector<int> mat(nk), ips(nk);
    for (int i = 0; i < k; ++i) {
      thick[size_t(i)] = v[4 * i + 30];
      mat[size_t(i)] = vdm_ANSLib_RealToInt(v[4 * i + 31]);
      angle[size_t(i)] = v[4 * i + 32];
      ips[size_t(i)] = vdm_ANSLib_RealToInt(v[4 * i + 33]);
    }
    vis_EPropSetValuei(ep, 89, 2);
    vis_EPropSetValuei(ep, 96, k);
    vis_EPropSetValuedv(ep, 97, thick.data());
    vis_EPropSetValueiv(ep, 99, mat.data());
    vis_EPropSetValuedv(ep, 98, angle.data());
    vis_EPropSetValueiv(ep, 100, ips.data());
  }
}

void vdm_ANSLib_ReadMaterials(vdm_ANSLib* lib, int count, const int32_t* position)
{
  if (count <= 0 || !lib->mprops) return;
  int got = 0;
  if (vdm_ANSLib_ReadInts(lib, position, nullptr, &got) != 0) return;
  // The index holds 158 pointers per material below 15.0 and a five-word
  // head with 159 from 15.0 on; later releases keep the head and more
  // pointers per material (176 in 20.1 files), of which the first 13 are
  // the same properties.
  int stride = 0, first = 0;
  if (lib->release < 150) {
    if (int64_t(got) == int64_t(count) * 158 + 2) stride = 158, first = -1;
  } else if (got > 5 && (got - 5) % count == 0 && (got - 5) / count >= 159) {
    stride = (got - 5) / count;
    first = 3;
  }
  if (!stride) return;
  std::vector<int32_t> index(lib->hdr, lib->hdr + got);
  for (int s = 0; s < count; ++s) {
    double val[14] = {};
    bool has[14] = {};
    for (int i = 1; i <= 13; ++i) {
      const int32_t ptr = index[size_t(int64_t(s) * stride + first + i)];
      if (ptr == 0) continue;
      // Property records hold the value at 100.
      if (AnsReadDoubles(lib, ptr, position) < 101) continue;
      val[i] = lib->dbl[100];
      has[i] = true;
    }
    if (!has[1]) continue;
    vis_MProp* mp = vis_MPropBegin();
    if (!mp) return;
    vsy_HashTableInsert(lib->mprops, s + 1, mp);
    if (vsy_HashTableError(lib->mprops)) {
      vis_MPropEnd(mp);
      return;
    }
    vis_MPropSetId(mp, s + 1);
    if (has[2] || has[3]) {
      vis_MPropDef(mp, 2);
      for (int q = 0; q < 4; ++q) {
        const int b = 1 + 3 * q;
        if (!(has[b] || has[b + 1] || has[b + 2])) continue;
        const double v3[3] = {val[b], val[b + 1], val[b + 2]};
        vis_MPropSetValuedv(mp, 7 + q, v3);
      }
    } else {
      vis_MPropDef(mp, 0);
      vis_MPropSetValued(mp, 1, val[1]);
      if (has[4]) vis_MPropSetValued(mp, 2, val[4]);
      if (has[7]) vis_MPropSetValued(mp, 3, val[7]);
      if (has[10]) vis_MPropSetValued(mp, 4, val[10]);
    }
    if (has[13]) vis_MPropSetValued(mp, 0, val[13]);
  }
}

void vdm_ANSLib_ElemSystems(vdm_ANSLib* lib, vis_ElemDat* elemdat, int* found)
{
  *found = 0;
  vis_Connect* c = lib->frame.connect;
  const int ne = lib->frame.numelem;
  int nl = 0;
  vis_IdTranInq(lib->elmlist, &nl);
  // Frames are kept only when some shell names a system of its own: without
  // one nothing is computed. Kinds and codes are asked a block at a time.
  bool named = false;
  AnsAssocBlock kinds, codes;
  for (int e = 1; e <= ne && !named; e += AnsAssocBlock::kSize) {
    const int nb = std::min(AnsAssocBlock::kSize, ne - e + 1);
    kinds.FetchRun(c, 0, e, nb);
    codes.FetchRun(c, 4, e, nb);
    for (int q = 0; q < nb && !named; ++q)
      named = (kinds.values[q] == 2 || kinds.values[q] == 3) && codes.values[q] > 0;
  }
  if (!named) return;
  const int* slots = vdm_ANSLib_SlotTable(&lib->elemslots, lib->elmlist, lib->elemids, ne, ne);
  // Element scratch made once: clearing it for each of a million shells
  // cost more than the frames.
  AnsElem el;
  double nat[3 * kAnsMaxNodes] = {}, out[3 * kAnsMaxNodes] = {};
  double f[kAnsMaxNodes] = {}, df[3 * kAnsMaxNodes] = {};
  // The system of the last code named is kept with its kind: shells in a
  // row mostly name the same one. A rectangular system has the same axes
  // everywhere, so those shells need no point of their own.
  int lastcode = 0;
  vis_CoordSys* lastcs = nullptr;
  bool rectangular = false;
  double fixed[9] = {};
  // A linear shell takes its frame at its centre for every node. The shape
  // values and derivatives there are the same for every shell of one form:
  // they are worked once per form, and the normal follows from them and
  // the corners alone.
  struct CentreForm {
    int shape = -1, maxi = 0, maxj = 0, maxk = 0, m = 0, count = 0;
    double rs[2] = {};
    double f[kAnsMaxNodes] = {}, d[2 * kAnsMaxNodes] = {};
  } form;
  // The last frame and its rotation vector: shells of one flat region in
  // one system have the same frame, and its rotation is not worked again.
  double lastm[9] = {}, lastrv[3] = {};
  bool haslast = false;
  // The frame of a shell of system cs at natural point rs: the system's
  // axes there (the point from the shape values fv), turned about the
  // normal n onto the shell.
  auto systemFrame = [&](vis_CoordSys* cs, const double* fv, const double n[3], double m[9]) {
    double axes[9];
    if (rectangular) {
      std::memcpy(axes, fixed, sizeof axes);
    } else {
      double p[3] = {};
      for (int j = 0; j < el.nn; ++j)
        for (int d = 0; d < 3; ++d) p[d] += fv[j] * el.x[3 * j + d];
      vis_CoordSysToLocaldv(cs, p, axes);
    }
    double y[3];
    AnsCross(n, &axes[0], y);
    // The system's first axis along the normal: its second one leads.
    if (AnsNorm(y) < 1e-12) AnsCross(n, &axes[3], y);
    const double ly = AnsNorm(y);
    if (ly > 0)
      for (double& v : y) v /= ly;
    double x[3];
    AnsCross(y, n, x);
    std::memcpy(&m[0], x, sizeof x);
    std::memcpy(&m[3], y, sizeof y);
    std::memcpy(&m[6], n, sizeof(double) * 3);
  };
  // The frame's rotation vector in degrees into v.
  auto rotation = [&](const double m[9], double v[3]) {
    if (!haslast || !AnsSameBits(m, lastm, 9)) {
      vis_RotMatToRotVec(m, lastrv);
      std::memcpy(lastm, m, sizeof lastm);
      haslast = true;
    }
    for (int d = 0; d < 3; ++d) v[d] = AnsDeg(lastrv[d]);
  };
  // A vector at each node of each shell: room for the linear ones made
  // once, and their values placed straight into it.
  int nument = 0, parent = 0, child = 0, datatype = 0;
  vis_ElemDatInq(elemdat, &nument, &parent, &child, &datatype);
  const bool vectors = parent == SYS_ELEM && child == SYS_NODE && datatype == 1;
  if (vectors) vis_elemdat::Reserve(elemdat, int64_t(lib->numshell) * 12);
  // The elements in list order with their feature kinds a block at a time,
  // and their system codes too where the block's elements rise. A shell
  // named twice in the list finds the code its first visit left: in a
  // block that does not rise each code is asked when its shell comes.
  int nb = 0, at = 0;
  bool rising = false;
  for (int k = 1; k <= nl; ++k) {
    if (at == nb) {
      nb = at = 0;
      int valid = 0;
      rising = true;
      for (int q = k; q <= nl && nb < AnsAssocBlock::kSize; ++q, ++nb) {
        const int id =
            slots && q <= ne ? slots[q] : vdm_ANSLib_IndexOf(lib->elmlist, lib->elemids, ne, q);
        kinds.ids[nb] = codes.ids[nb] = id >= 1 && id <= ne ? id : 0;
        valid += kinds.ids[nb] != 0;
        if (nb > 0 && kinds.ids[nb] <= kinds.ids[nb - 1]) rising = false;
      }
      // Entries naming no element are passed over: they are not asked for.
      if (valid == nb) {
        kinds.Fetch(c, 0, nb);
      } else {
        for (int q = 0; q < nb; ++q)
          kinds.values[q] = kinds.ids[q] ? AnsAssoc(c, 0, kinds.ids[q]) : 0;
      }
      rising = rising && valid == nb;
      if (rising) codes.Fetch(c, 4, nb);
    }
    const int e = kinds.ids[at];
    const int feature = kinds.values[at];
    const int q = at++;
    if (e == 0 || (feature != 2 && feature != 3)) continue;
    const int code = rising ? codes.values[q] : AnsAssoc(c, 4, e);
    vis_CoordSys* cs = nullptr;
    if (code > 0) {
      if (code != lastcode) {
        void* p = nullptr;
        vsy_HashTableLookup(lib->csys, code, &p);
        lastcs = static_cast<vis_CoordSys*>(p);
        lastcode = code;
        if (lastcs) {
          int type = 0;
          vis_CoordSysInq(lastcs, &type);
          rectangular = type == 1;
          if (rectangular) {
            const double origin[3] = {};
            vis_CoordSysToLocaldv(lastcs, origin, fixed);
          }
        }
      }
      cs = lastcs;
      vis_ConnectSetElemAssoc(c, 4, e, -19);
      *found = 1;
    }
    vis_ConnectTopology(c, e, &el.shape, &el.maxi, &el.maxj, &el.maxk);
    if (el.shape != 2 && el.shape != 3) continue;
    int nn = 0;
    const int* nodes = nullptr;
    vis_ConnectElemNodePtr(c, e, &nn, &nodes);
    if (!nodes) {
      // A mesh answering through a getter of its own lends no list: copied.
      if (!AnsLoadElem(c, e, &el)) continue;
      nn = el.nn;
    } else {
      if (nn <= 0 || nn > kAnsMaxNodes) continue;
      el.nn = nn;
      vis_ConnectCoordsdv(c, nn, nodes, el.x);
    }
    const bool linear = el.maxi <= 2;
    if (linear && (form.shape != el.shape || form.maxi != el.maxi || form.maxj != el.maxj ||
                   form.maxk != el.maxk)) {
      form.shape = el.shape, form.maxi = el.maxi, form.maxj = el.maxj, form.maxk = el.maxk;
      // The nodes of the normal's sum, and those the element data counts.
      vis_ShapeNumNode(el.shape, el.maxi, el.maxj, 0, &form.m);
      vis_ShapeNumNode(el.shape, el.maxi, el.maxj, el.maxk, &form.count);
      double centre[3] = {};
      vis_ShapeCenterNat(el.shape, centre);
      form.rs[0] = centre[0], form.rs[1] = centre[1];
      std::fill(form.f, form.f + kAnsMaxNodes, 0.0);
      std::fill(form.d, form.d + 2 * kAnsMaxNodes, 0.0);
      if (form.m >= 1 && form.m <= kAnsMaxNodes) {
        vis_ShapeFuncSurfdv(0, el.shape, el.maxi, el.maxj, form.rs, form.f, df);
        vis_ShapeFuncSurfdv(2, el.shape, el.maxi, el.maxj, form.rs, nullptr, form.d);
      }
    }
    if (linear && form.m == nn && code > 0) {
      // The common shell: its normal from the centre's derivatives (a
      // degenerate one, of parallel tangents, goes the general way).
      double n[3] = {0, 0, 1}, m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
      double a[3], b[3];
      if (vis_shapenorm::Tangents(nn, form.d, el.x, a, b, n))
        vis_shapenorm::Finish(n);
      else
        vis_ShapeNormSurfdv(el.shape, el.maxi, el.maxj, el.x, form.rs, n);
      if (cs) systemFrame(cs, form.f, n, m);
      rotation(m, out);
      double* v =
          vectors && form.count == nn ? vis_elemdat::PlaceElemdv(elemdat, e, 3 * nn) : nullptr;
      for (int i = 0; v && i < nn; ++i) std::memcpy(&v[3 * i], out, 3 * sizeof(double));
      if (v) continue;
      for (int i = 1; i < nn; ++i) std::memcpy(&out[3 * i], out, 3 * sizeof(double));
      vis_ElemDatSetDatadv(elemdat, e, 0, out);
      continue;
    }
    if (linear) {
      for (int i = 0; i < el.nn; ++i) std::memcpy(&nat[3 * i], form.rs, 2 * sizeof(double));
    } else {
      vis_ShapeNodeNat(el.shape, el.maxi, el.maxj, 0, nat);
    }
    for (int i = 0; i < el.nn; ++i) {
      // A linear shell takes its frame at the centre for every node: the
      // first node's serves them all.
      if (linear && i > 0) {
        std::memcpy(&out[3 * i], out, 3 * sizeof(double));
        continue;
      }
      double m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
      const double rs[2] = {nat[3 * i], nat[3 * i + 1]};
      if (code <= 0) {
        vis_ElemSysSurfDirCosdv(el.shape, el.maxi, el.maxj, code, nullptr, 0.0, el.x, rs, m);
      } else if (cs) {
        if (!rectangular) vis_ShapeFuncSurfdv(0, el.shape, el.maxi, el.maxj, rs, f, df);
        double n[3];
        vis_ShapeNormSurfdv(el.shape, el.maxi, el.maxj, el.x, rs, n);
        systemFrame(cs, f, n, m);
      }
      rotation(m, &out[3 * i]);
    }
    vis_ElemDatSetDatadv(elemdat, e, 0, out);
  }
}

void vdm_ANSLib_ElemThickness(vdm_ANSLib* lib)
{
  vis_Connect* c = lib->frame.connect;
  const int ne = lib->frame.numelem;
  vis_ElemDat* ed = vis_ElemDatBegin();
  if (!ed) return;
  vis_ElemDatPre(ed, 4);
  vis_ElemDatDef(ed, ne, SYS_ELEM, SYS_NODE, 0);
  vis_ElemDatSetObject(ed, VIS_GRIDFUN, lib->gridfun);
  void* old = nullptr;
  vsy_HashTableLookup(lib->elemdats, 2, &old);
  if (old) vis_ElemDatEnd(static_cast<vis_ElemDat*>(old));
  vsy_HashTableInsert(lib->elemdats, 2, ed);
  if (vsy_HashTableError(lib->elemdats)) {
    vis_ElemDatEnd(ed);
    return;
  }
  static const int kFirst[] = {41, 43, 51, 61, 63, 93, 143, 181, 281, 282};
  // Most shells share a few real-constant sets: each record is read once.
  std::unordered_map<int, std::vector<double>> sets;
  AnsElem el;
  double nat[3 * kAnsMaxNodes] = {}, nodal[kAnsMaxNodes] = {};
  // The feature kinds, real-constant sets and routines of the elements a
  // block at a time; the corner values of the last set and routine met are
  // kept, as shells in a row mostly share them.
  AnsAssocBlock kinds, reals, routines;
  // A value at each node of each shell: room for the linear ones made once,
  // and the values of a shell whose node count its form gives placed
  // straight into it (the form's count kept for the last form met).
  bool reserved = false;
  int formshape = -1, formi = 0, formj = 0, formk = 0, formnodes = 0;
  int nb = 0, at = 0;
  int lastr = 0, lastroutine = 0, lastcorners = 0;
  double lastt[4] = {};
  for (int e = 1; e <= ne; ++e) {
    if (at == nb) {
      nb = std::min(AnsAssocBlock::kSize, ne - e + 1);
      at = 0;
      kinds.FetchRun(c, 0, e, nb);
      reals.FetchRun(c, 2, e, nb);
      routines.FetchRun(c, 16, e, nb);
    }
    const int feature = kinds.values[at];
    const int r = reals.values[at];
    const int routine = routines.values[at];
    ++at;
    if ((feature != 2 && feature != 3) || r <= 0) continue;
    // Thicknesses go by corner: the node positions are not needed.
    if (!AnsLoadElem(c, e, &el, false)) continue;
    const int corners = el.shape == 2 ? 3 : el.shape == 3 ? 4 : 0;
    if (!corners) continue;
    double t[4] = {};
    if (r == lastr && routine == lastroutine && corners == lastcorners) {
      std::memcpy(t, lastt, sizeof t);
    } else if (r <= lib->maxrl && lib->relindex && lib->relindex[r - 1] != 0) {
      auto known = sets.find(r);
      if (known == sets.end()) {
        static const int32_t zero[2] = {0, 0};
        const int m =
            AnsReadDoubles(lib, lib->relindex[r - 1], lib->release >= 86 ? lib->relbase : zero);
        known = sets.emplace(r, std::vector<double>(lib->dbl, lib->dbl + (m > 0 ? m : 0))).first;
      }
      const std::vector<double>& values = known->second;
      const int m = int(values.size());
      int from = -1;
      for (int x : kFirst)
        if (x == routine) from = 0;
      if (routine == 163) from = 1;
      for (int i = 0; from >= 0 && i < corners && from + i < m; ++i)
        t[i] = values[size_t(from + i)];
      for (int i = 1; i < corners; ++i)
        if (t[i] == 0) t[i] = t[0];
      std::memcpy(lastt, t, sizeof t);
      lastr = r;
      lastroutine = routine;
      lastcorners = corners;
    } else {
      void* p = nullptr;
      vsy_HashTableLookup(lib->eprops, r, &p);
      int flag = 0;
      if (p) vis_EPropValueFlag(static_cast<vis_EProp*>(p), 7, &flag);
      if (flag) {
        // The property's thickness may hold a value per corner: the first
        // one is the section's total.
        vis_EProp* ep = static_cast<vis_EProp*>(p);
        int columns = 0, locations = 0, datatype = 0;
        vis_EPropValueParams(ep, 7, &columns, &locations, &datatype);
        std::vector<double> v(
            size_t(columns > 0 ? columns : 1) * size_t(locations > 0 ? locations : 1), 0.0);
        vis_EPropValueDouble(ep, 7, v.data());
        for (int i = 0; i < corners; ++i) t[i] = v[0];
      }
    }
    // The corner values go to the corner nodes in the element's node
    // order, the mid-sides are filled from them.
    std::fill(nodal, nodal + el.nn, 0.0);
    if (el.maxi >= 3) {
      vis_ShapeNodeNat(el.shape, el.maxi, el.maxj, 0, nat);
      int k = 0;
      for (int i = 0; i < el.nn && k < corners; ++i) {
        const double r = nat[3 * i], s = nat[3 * i + 1];
        const bool corner = el.shape == 3
                                ? std::fabs(r) == 1.0 && std::fabs(s) == 1.0
                                : (r == 0.0 || r == 1.0) && (s == 0.0 || s == 1.0) && r + s <= 1.0;
        if (corner) nodal[i] = t[k++];
      }
      vis_ElemFillMidside(el.shape, el.maxi, el.maxj, el.maxk, 1, nodal);
    } else {
      std::memcpy(nodal, t, sizeof(double) * size_t(el.nn < 4 ? el.nn : 4));
    }
    if (el.shape != formshape || el.maxi != formi || el.maxj != formj || el.maxk != formk) {
      formshape = el.shape, formi = el.maxi, formj = el.maxj, formk = el.maxk;
      vis_ShapeNumNode(el.shape, el.maxi, el.maxj, el.maxk, &formnodes);
    }
    if (!reserved) {
      // Made when the first shell has a thickness: none costs nothing.
      vis_elemdat::Reserve(ed, int64_t(lib->numshell) * 4);
      reserved = true;
    }
    double* v = formnodes == el.nn ? vis_elemdat::PlaceElemdv(ed, e, el.nn) : nullptr;
    if (v)
      std::memcpy(v, nodal, sizeof(double) * size_t(el.nn));
    else
      vis_ElemDatSetDatadv(ed, e, 0, nodal);
  }
}

}  // extern "C"
