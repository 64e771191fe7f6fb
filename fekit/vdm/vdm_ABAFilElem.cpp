// Element keywords of the input-deck library: the type lookup over the
// element type table and the user element types, *ELEMENT, *ELCOPY, *ELGEN
// and the element definition they share.
#include "vdm/vdm_ABAFil.h"

#include "vdm/vdm_ABACardReader.h"
#include "vdm/vdm_ABALibElemType.h"
#include "vdm/vdm_ConnOrder.h"
#include "vis/vis_Connect.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_Shape.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_IntDict.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <set>
#include <string>
#include <vector>

struct vdm_ABAFilDroppedSets {
  std::set<std::string> names;
};

namespace {

constexpr int kAbaElemUnknownRow = VDM_ABA_NUMELEMTYPE - 1;

int AbaElemNumNode(const vdm_ABAElemType* row)
{
  int n = 0;
  vis_ShapeNumNode(row->shape, row->maxi, row->maxj, row->maxk, &n);
  return n;
}

// Characters k .. k + 3 of the type word as one int, the first in the
// lowest byte.
int AbaElemWord(const char* typeword, int k)
{
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | uint8_t(typeword[k + i]);
  return int32_t(v);
}

void AbaElemTypeWord(const char* value, char word[9])
{
  std::memset(word, ' ', 8);
  word[8] = 0;
  const size_t n = strnlen(value, 8);
  std::memcpy(word, value, n);
}

int AbaElemAssoc(vdm_ABAFil* p, int type, int index)
{
  int v = 0;
  vis_ConnectElemAssoc(p->connect, type, 1, &index, &v);
  return v;
}

// What a copy or a generated element needs of an existing one.
struct AbaElemSource {
  int id = 0, typeindex = 0;
  char typeword[9] = "        ";
  std::vector<int> nodeids;
};

bool AbaElemSourceOf(vdm_ABAFil* p, int index, AbaElemSource* src)
{
  if (index < 1 || index > p->numel) return false;
  src->id = AbaElemAssoc(p, 10, index);
  src->typeindex = AbaElemAssoc(p, 8, index);
  const int w1 = AbaElemAssoc(p, 31, index), w2 = AbaElemAssoc(p, 32, index);
  for (int i = 0; i < 4; ++i) {
    src->typeword[i] = char((uint32_t(w1) >> (8 * i)) & 0xffu);
    src->typeword[4 + i] = char((uint32_t(w2) >> (8 * i)) & 0xffu);
  }
  int count = 0;
  vis_ConnectElemNodeSize(p->connect, index, &count);
  if (count < 0) count = 0;
  std::vector<int> nodes(size_t(count) + 1);
  int num = 0;
  vis_ConnectElemNode(p->connect, index, &num, nodes.data());
  src->nodeids.assign(size_t(num > count ? count : num), 0);
  for (size_t k = 0; k < src->nodeids.size(); ++k) {
    const int node = nodes[k];
    if (node >= 1 && node <= p->numnp)
      vis_ConnectNodeAssoc(p->connect, 10, 1, &node, &src->nodeids[k]);
  }
  return true;
}

// Node ids turned into node indices of the current scope for the element elem the card
// just read makes (ids not yet defined make nodes at the origin, which a card must define
// later); false when an id leaves the int range.
bool AbaElemIndices(vdm_ABAFil* p, int elem, const std::vector<int>& ids, int64_t add,
                    std::vector<int>* out)
{
  out->assign(ids.size(), 0);
  for (size_t k = 0; k < ids.size(); ++k) {
    if (ids[k] == 0) continue;
    const int64_t id = int64_t(ids[k]) + add;
    if (id < 1 || id > INT32_MAX) return false;
    int ref = int(id);
    vdm_ABAFilNodeRef(p, &ref, -1);
    vdm_ABAFilNodeNamedBy(p, ref, elem, int(id));
    (*out)[k] = ref;
  }
  return true;
}

// Whether the 8 characters of a type word hold the text (every element
// asks, and the word is short: no library search).
bool AbaElemWordHas(const char* word, const char* text)
{
  const size_t n = std::strlen(text);
  for (size_t at = 0; at + n <= 8 && word[at]; ++at)
    if (std::memcmp(word + at, text, n) == 0) return true;
  return false;
}

// The fewest nodes an element of the row is read with: every node of its
// shape, except the optional face and centre nodes of the 18- and 27-node
// bricks and wedges (their 15- and 20-node forms).
int AbaElemLeastNodes(const vdm_ABAElemType* row)
{
  int n = AbaElemNumNode(row);
  if (row->maxi == 3 && row->maxj == 3 && row->maxk == 3 && (n == 18 || n == 27))
    vis_ShapeNumNode(row->shape, row->maxi, 0, 0, &n);
  return n;
}

// The most items a data line of an element holds: its number and 15 nodes.
constexpr int kAbaElemLineItems = 16;

// Node lists up to this long are built on the stack: an element costs no
// allocation.
constexpr size_t kAbaElemStackNodes = 128;

// The node list handed to SetElement: at least as long as the row needs,
// padded with zeros.
void AbaElemDefine(vdm_ABAFil* p, int id, int convert, int typeindex, const char* typeword,
                   const int* nodes, size_t count, vis_IdTran* set)
{
  const vdm_ABAElemType* row = nullptr;
  vdm_ABAFilElemTypeRow(p, typeindex, &row);
  if (!row) return;
  const size_t n = size_t(AbaElemNumNode(row) > 0 ? AbaElemNumNode(row) : 0);
  const size_t size = std::max({n, count, size_t(2)});
  int local[kAbaElemStackNodes];
  std::vector<int> heap;
  int* list = local;
  if (size > kAbaElemStackNodes) {
    heap.resize(size);
    list = heap.data();
  }
  if (count) std::memcpy(list, nodes, sizeof(int) * count);
  std::fill(list + count, list + size, 0);
  vdm_ABAFilSetElement(p, id, convert, typeindex, typeword, list, set != nullptr, set);
  // A beam in space may name after its own nodes the node that orients it: the direction
  // of its first section axis, before any the section gives.
  if (row->elemclass == 4 && row->plane == 0 && n >= 2 && count == n + 1 && nodes[n] > 0) {
    const int index = vdm_ABAFilIdIndex(p->elemmap, id);
    if (index <= 0) return;
    vis_ConnectSetElemAssoc(p->connect, 30, index, nodes[n]);
    p->has_orientnode = 1;
  }
}

// Whether base + i a0 + j a1 + k a2 stays in 1 .. INT32_MAX over the block
// 0 <= i < n1, 0 <= j < n2, 0 <= k < n3 (counts of at least 1).
bool AbaElemGenInRange(int64_t base, int64_t n1, int64_t n2, int64_t n3, const int64_t a[3])
{
  const int64_t last[3] = {n1 - 1, n2 - 1, n3 - 1};
  for (int c = 0; c < 8; ++c) {
    __int128 v = base;
    for (int d = 0; d < 3; ++d)
      if (c & (1 << d)) v += __int128(last[d]) * a[d];
    if (v < 1 || v > INT32_MAX) return false;
  }
  return true;
}

// An *ELEMENT block of a type no row knows: its elements (the data lines that end one) are
// passed over and counted on the top library, which keeps the first block's type and line
// for the warning at the end of the open.
void AbaElemNoteDropped(vdm_ABAFil* p, const char* type, const char* setname)
{
  vdm_ABAFil* top = p;
  while (top->parent) top = top->parent;
  if (setname && setname[0]) {
    if (!top->droppedsets) top->droppedsets = new (std::nothrow) vdm_ABAFilDroppedSets;
    char scoped[VDM_ABAFIL_NAME * 3];
    vdm_ABAFilScopedName(p, setname, scoped);
    if (top->droppedsets) top->droppedsets->names.insert(scoped);
  }
  int line = 0;
  char file[VDM_ABAFIL_PATH] = "";
  vdm_ABACardReaderGetInteger(p->reader, 1, &line);
  vdm_ABACardReaderGetFileName(p->reader, file);
  int elements = 0;
  bool open = false;
  for (;;) {
    int status = 0;
    vdm_ABACardReaderReadData(p->reader, 2, &status);
    if (status != 2 && status != 5) break;
    int items = 0;
    vdm_ABACardReaderNumData(p->reader, &items);
    if (items > 0 && status == 2) ++elements;
    if (items > 0) open = status == 5;
  }
  // a last line that ends with a comma before the next keyword line is an element too
  if (open) ++elements;
  if (elements == 0) return;
  if (top->droppedelems == 0) {
    std::snprintf(top->droppedtype, sizeof top->droppedtype, "%s", type);
    std::snprintf(top->droppedfile, sizeof top->droppedfile, "%s", file);
    top->droppedline = line;
  }
  top->droppedelems += elements;
}

// An element whose lines give more nodes than its type takes (other than the node that
// orients a beam): read with the type's nodes, the others left out, and counted on the top
// library, which keeps the first one for the warning at the end of the open.
void AbaElemNoteExtra(vdm_ABAFil* p, int id, int given, int taken, const char* word, int line,
                      const char* file)
{
  vdm_ABAFil* top = p;
  while (top->parent) top = top->parent;
  if (top->extraelems++ > 0) return;
  top->extraid = id;
  top->extragiven = given;
  top->extrataken = taken;
  top->extraline = line;
  std::snprintf(top->extratype, sizeof top->extratype, "%.*s", int(std::strcspn(word, " ")), word);
  std::snprintf(top->extrafile, sizeof top->extrafile, "%s", file);
}

// An element card giving an id an earlier card gave: the later card's element is kept, as
// it was read, and the repeat is counted on the top library, which keeps the first one's id
// and line for the warning at the end of the open.
void AbaElemNoteRepeated(vdm_ABAFil* p, int id)
{
  vdm_ABAFil* top = p;
  while (top->parent) top = top->parent;
  if (top->repeatedelems++ > 0) return;
  top->repeatedid = id;
  top->repeatedline = 0;
  top->repeatedfile[0] = 0;
  if (!p->reader) return;
  vdm_ABACardReaderGetInteger(p->reader, 1, &top->repeatedline);
  vdm_ABACardReaderGetFileName(p->reader, top->repeatedfile);
}

}  // namespace

extern "C" {

int vdm_ABAFilDroppedSet(vdm_ABAFil* p, const char* name)
{
  vdm_ABAFil* top = p;
  while (top->parent) top = top->parent;
  return top->droppedsets && top->droppedsets->names.count(name) ? 1 : 0;
}

void vdm_ABAFilDroppedSetsEnd(vdm_ABAFil* p)
{
  delete p->droppedsets;
  p->droppedsets = nullptr;
}

void vdm_ABAFilFindElemType(vdm_ABAFil* p, const char* name, int* index,
                            const vdm_ABAElemType** row)
{
  // The table's own search answers its last row, UNKNOWN, when no row
  // begins the name; only a user element type may carry such a name.
  int i = vdm_ABALibElemTypeFind(name);
  if (i == kAbaElemUnknownRow) i = -1;
  if (name[0] == 'U') {
    int user = 0;
    if (p->usertype_names) vsy_IntDictLookup(p->usertype_names, name, &user);
    i = user ? user : -1;
  }
  *index = i;
  vdm_ABAFilElemTypeRow(p, i, row);
}

void vdm_ABAFilElemTypeRow(vdm_ABAFil* p, int index, const vdm_ABAElemType** row)
{
  *row = nullptr;
  if (index >= 0 && index < VDM_ABA_NUMELEMTYPE) {
    *row = &vdm_ABALibElemTypes[index];
  } else if (index > VDM_ABA_NUMELEMTYPE && p->usertype_rows) {
    void* data = nullptr;
    vsy_HashTableLookup(p->usertype_rows, index, &data);
    *row = static_cast<const vdm_ABAElemType*>(data);
  }
}

void vdm_ABAFilSetElement(vdm_ABAFil* p, int id, int convert, int typeindex, const char* typeword,
                          const int* nodes, int setflag, vis_IdTran* set)
{
  const vdm_ABAElemType* row = nullptr;
  vdm_ABAFilElemTypeRow(p, typeindex, &row);
  if (!row) return;
  char word[9];
  std::memcpy(word, typeword, 8);
  word[8] = 0;
  int shape = row->shape, maxi = row->maxi, maxj = row->maxj, maxk = row->maxk;
  int assoc11 = 0;
  if (AbaElemWordHas(word, "CONN") && nodes[1] == 0) {
    shape = 0;
    maxi = 1;
  } else if (AbaElemWordHas(word, "C3D20R")) {
    assoc11 = 2;
  }
  int n = 0;
  vis_ShapeNumNode(shape, maxi, maxj, maxk, &n);
  int variant = row->variant;
  const int twod = row->plane;
  if (twod) {
    p->maxdim = 2;
    p->twodtype = twod;
  }
  if (maxi == 3 && maxj == 3 && maxk == 3 && (n == 18 || n == 27) && nodes[n - 1] == 0) {
    maxj = maxk = 0;
    vis_ShapeNumNode(shape, maxi, maxj, maxk, &n);
    variant = 1;
  }
  int index = vdm_ABAFilIdIndex(p->elemmap, id);
  int listed = 0;
  if (index == 0) {
    index = ++p->numel;
    vdm_ABAFilIdMade(p->elemmap, id, index);
  } else {
    AbaElemNoteRepeated(p, id);
    // a set lists an element once, however often its cards give it
    if (setflag && set) vis_IdTranIndex(set, index, &listed);
  }
  if (setflag && set && !listed) vis_IdTranAddId(set, index);
  if (maxi == 3) p->quadratic = 1;
  vis_ConnectSetTopology(p->connect, index, shape, maxi, maxj, maxk);
  vis_ShapeNumNode(shape, maxi, maxj, maxk, &n);
  if (n > 0) {
    // (every one of the n entries is written below)
    int local[kAbaElemStackNodes];
    std::vector<int> heap;
    int* kit = local;
    if (size_t(n) > kAbaElemStackNodes) {
      heap.assign(size_t(n), 0);
      kit = heap.data();
    }
    if (convert)
      vdm_ConnOrderConvert(p->frame.connorder, n, shape, variant, nodes, kit);
    else
      std::memcpy(kit, nodes, sizeof(int) * size_t(n));
    vis_ConnectSetElemNode(p->connect, index, kit);
  }
  vis_ConnectSetElemAssoc(p->connect, 8, index, typeindex);
  vis_ConnectSetElemAssoc(p->connect, 31, index, AbaElemWord(word, 0));
  vis_ConnectSetElemAssoc(p->connect, 32, index, AbaElemWord(word, 4));
  vis_ConnectSetElemAssoc(p->connect, 0, index, row->elemclass);
  vis_ConnectSetElemAssoc(p->connect, 12, index, row->subtype);
  vis_ConnectSetElemAssoc(p->connect, 10, index, id);
  vis_ConnectSetElemAssoc(p->connect, 4, index, row->system);
  if (assoc11 == 2) vis_ConnectSetElemAssoc(p->connect, 11, index, 2);
  if ((shape == 2 || shape == 3) && twod == 0) {
    vis_ConnectSetElemAssoc(p->connect, 13, index, row->system);
    vis_ConnectSetElemAssoc(p->connect, 14, index, 1);
  }
  if (twod) vis_ConnectSetElemAssoc(p->connect, 25, index, twod);
  if (setflag && set) {
    int key = 0;
    vis_IdTranGetLabel(set, &key);
    vis_ConnectSetElemAssoc(p->connect, 3, index, key);
    vdm_ABAFilPartOfElementSet(p, key);
    if (!p->naming || key != p->namedpart) {
      char setname[VDM_ABAFIL_NAME * 3];
      vis_IdTranGetName(set, setname);
      const int named =
          vdm_ABAFilSetPartName(p, "", setname, p->in_instance ? p->scope_name : "", key);
      if (p->naming) p->namedpart = named ? key : 0;
    }
  }
}

void vdm_ABAFil_Element(vdm_ABAFil* p)
{
  int typeindex = -1;
  const vdm_ABAElemType* row = nullptr;
  char word[9] = "        ";
  vis_IdTran* set = nullptr;
  int np = 0;
  vdm_ABACardReaderNumParam(p->reader, &np);
  char setname[VDM_ABAFIL_NAME] = "";
  for (int i = 0; i < np; ++i) {
    char name[VDM_ABAFIL_NAME], value[VDM_ABAFIL_NAME];
    vdm_ABAFil_GetParam(p, i, name, value);
    if (std::strncmp(name, "ELSE", 4) == 0) std::memcpy(setname, value, sizeof setname);
  }
  for (int i = 0; i < np; ++i) {
    char name[VDM_ABAFIL_NAME], value[VDM_ABAFIL_NAME];
    vdm_ABAFil_GetParam(p, i, name, value);
    if (std::strncmp(name, "TYPE", 4) == 0) {
      vdm_ABAFilFindElemType(p, value, &typeindex, &row);
      if (value[0] != 'Z' && (typeindex < 0 || !row)) AbaElemNoteDropped(p, value, setname);
      if (value[0] == 'Z' || typeindex < 0 || !row) return vdm_ABAFil_LogParamValue(p, i);
      AbaElemTypeWord(value, word);
    } else if (std::strncmp(name, "ELSE", 4) == 0) {
      set = vdm_ABAFilElemSetRule(p, value);
      if (!set) return;
    } else if (std::strncmp(name, "INPU", 4) == 0) {
      int status = 0;
      vdm_ABACardReaderOpenInput(p->reader, value, &status);
      if (status) return vdm_ABAFilReportError(p, 6, value);
    } else {
      vdm_ABAFil_LogParam(p, i);
    }
  }
  // Without a type there is no row to read the cards by.
  if (!row) return vdm_ABAFilReportError(p, 2, "TYPE");
  // The cache of the part named lasts this keyword only: another keyword
  // may name parts through another scope.
  struct Naming {
    vdm_ABAFil* p;
    explicit Naming(vdm_ABAFil* lib) : p(lib) { p->naming = 1, p->namedpart = 0; }
    ~Naming() { p->naming = 0, p->namedpart = 0; }
    Naming(const Naming&) = delete;
    Naming& operator=(const Naming&) = delete;
  } naming(p);
  const int n = AbaElemNumNode(row);
  const int least = AbaElemLeastNodes(row);
  const bool conn = std::strstr(word, "CONN") != nullptr;
  int nodes[VDM_ABAFIL_MAXELEMNODE];
  int held = 0, id = 0;
  bool open = false, dropping = false;
  // Where the element's last line was read, and whether the deck ended behind it.
  int lastline = 0;
  char lastfile[VDM_ABAFIL_PATH] = "";
  bool ended = false;
  auto define = [&]() {
    open = false;
    if (!conn && held < least) {
      // a line the reader refused (a zero byte cuts it short) is named as that
      if (vdm_ABAFilReaderFailed(p)) return;
      char message[VDM_ABAFIL_PATH + 160];
      if (ended)
        std::snprintf(message, sizeof message,
                      "The file ends inside an element whose nodes go on past its last line, "
                      "element= %d, nodes= %d of %d, line= %d, filename= %s",
                      id, held, n, lastline, lastfile);
      else
        std::snprintf(message, sizeof message,
                      "Element with too few nodes, element= %d, type= %.*s, nodes= %d of %d, "
                      "line= %d, filename= %s",
                      id, int(std::strcspn(word, " ")), word, held, n, lastline, lastfile);
      return vdm_LibFrameFail(&p->frame, "vdm_ABAFilOpen", SYS_ERROR_FORMAT, message);
    }
    // more nodes than the type takes: the node that orients a beam is one of its own
    const bool orienting = row->elemclass == 4 && row->plane == 0 && held == n + 1;
    if (!conn && n > 0 && held > n && !orienting)
      AbaElemNoteExtra(p, id, held, n, word, lastline, lastfile);
    AbaElemDefine(p, id, 1, typeindex, word, nodes, size_t(held), set);
    held = 0;
  };
  for (;;) {
    int status = 0;
    vdm_ABACardReaderReadData(p->reader, 2, &status);
    ended = status == 4;
    if (status != 2 && status != 5) break;
    int items = 0;
    vdm_ABACardReaderNumData(p->reader, &items);
    if (items == 0) continue;
    vdm_ABACardReaderGetInteger(p->reader, 1, &lastline);
    vdm_ABACardReaderGetFileName(p->reader, lastfile);
    // The continuation cards of a dropped element are passed over up to
    // the card that ends it.
    if (dropping) {
      dropping = status == 5;
      continue;
    }
    int first = 0;
    if (!open) {
      int type = 0;
      vdm_ABACardReaderDataType(p->reader, 0, &type);
      id = 0;
      if (type == 1) vdm_ABACardReaderDataInt(p->reader, 0, &id);
      if (type != 1 || id <= 0) {
        vdm_ABAFil_LogDataLine(p);
        dropping = status == 5;
        continue;
      }
      open = true;
      held = 0;
      first = 1;
    }
    bool overflow = false;
    for (int i = first; i < items; ++i) {
      int ref = 0;
      vdm_ABACardReaderDataInt(p->reader, i, &ref);
      const int node = ref;
      if (node < 0) return vdm_ABAFilNodeRefused(p, id, node);
      vdm_ABAFilNodeRef(p, &ref, i);
      if (p->frame.ierr) return;
      vdm_ABAFilNodeNamedBy(p, ref, id, node);
      if (ref == 0 && conn) continue;
      if (held == VDM_ABAFIL_MAXELEMNODE) {
        overflow = true;
        break;
      }
      nodes[held++] = ref;
    }
    if (overflow) {
      // More nodes than one element can hold: the element is dropped.
      vdm_ABAFil_LogDataLine(p);
      open = false;
      held = 0;
      dropping = status == 5;
      continue;
    }
    // A line of 16 items is full: an element that needs more nodes goes on
    // in the next line, comma or not. An element that has all its nodes ends with its
    // line, even when the line ends with a comma.
    if ((status == 2 && items < kAbaElemLineItems) || held >= n) define();
    if (p->frame.ierr) return;
  }
  if (open) define();
}

void vdm_ABAFil_Elcopy(vdm_ABAFil* p)
{
  int eshift = 0, nshift = 0, reverse = 0;
  vis_IdTran* newset = nullptr;
  vis_IdTran* oldset = nullptr;
  bool hasold = false;
  int np = 0;
  vdm_ABACardReaderNumParam(p->reader, &np);
  for (int i = 0; i < np; ++i) {
    char name[VDM_ABAFIL_NAME], value[VDM_ABAFIL_NAME];
    vdm_ABAFil_GetParam(p, i, name, value);
    if (std::strncmp(name, "ELEM", 4) == 0) {
      vdm_ABACardReaderParamInt(p->reader, i, &eshift);
    } else if (std::strncmp(name, "SHIF", 4) == 0) {
      vdm_ABACardReaderParamInt(p->reader, i, &nshift);
    } else if (std::strncmp(name, "NEW", 3) == 0) {
      newset = vdm_ABAFilElemSetRule(p, value);
      if (!newset) return;
    } else if (std::strncmp(name, "OLD", 3) == 0) {
      hasold = true;
      char scoped[VDM_ABAFIL_NAME * 3];
      vdm_ABAFilScopedName(p, value, scoped);
      void* found = nullptr;
      vdm_ABAFilLookupScoped(p, p->elset_names, scoped, &found);
      if (!found) return vdm_ABAFilReportError(p, 4, scoped);
      oldset = static_cast<vis_IdTran*>(found);
    } else if (std::strncmp(name, "REV", 3) == 0) {
      reverse = 1;
    } else {
      vdm_ABAFil_LogParam(p, i);
    }
  }
  if (!hasold) return vdm_ABAFilReportError(p, 2, "OLD SET");
  int n = 0;
  vis_IdTranInq(oldset, &n);
  // The old set's entries are taken first: the copies may join it.
  std::vector<int> old(size_t(n > 0 ? n : 0));
  for (int i = 1; i <= n; ++i) vis_IdTranGetId(oldset, i, &old[size_t(i - 1)]);
  for (const int e : old) {
    AbaElemSource src;
    if (!AbaElemSourceOf(p, e, &src)) continue;
    std::vector<int> nodes;
    const int64_t id = int64_t(src.id) + eshift;
    if (id < 1 || id > INT32_MAX || !AbaElemIndices(p, int(id), src.nodeids, nshift, &nodes))
      continue;
    if (reverse) {
      for (size_t a = 0, b = nodes.size(); a + 1 < b; ++a, --b) std::swap(nodes[a], nodes[b - 1]);
    }
    AbaElemDefine(p, int(id), 0, src.typeindex, src.typeword, nodes.data(), nodes.size(), newset);
  }
}

void vdm_ABAFil_Elgen(vdm_ABAFil* p)
{
  vis_IdTran* set = nullptr;
  int np = 0;
  vdm_ABACardReaderNumParam(p->reader, &np);
  for (int i = 0; i < np; ++i) {
    char name[VDM_ABAFIL_NAME], value[VDM_ABAFIL_NAME];
    vdm_ABAFil_GetParam(p, i, name, value);
    if (std::strncmp(name, "ELSE", 4) == 0) {
      set = vdm_ABAFilElemSetRule(p, value);
      if (!set) return;
    } else {
      vdm_ABAFil_LogParam(p, i);
    }
  }
  for (;;) {
    int status = 0;
    vdm_ABACardReaderReadData(p->reader, 1, &status);
    if (status != 2) break;
    int items = 0;
    vdm_ABACardReaderNumData(p->reader, &items);
    if (items == 0) continue;
    int v[10];
    for (int k = 0; k < 10; ++k) vdm_ABACardReaderDataInt(p->reader, k, &v[k]);
    for (int k = 2; k < 10; ++k)
      if (v[k] == 0) v[k] = 1;
    int master = vdm_ABAFilIdIndex(p->elemmap, v[0]);
    AbaElemSource src;
    if (!master || !AbaElemSourceOf(p, master, &src)) {
      vdm_ABAFil_LogDataLine(p);
      continue;
    }
    const int64_t n1 = v[1], n2 = v[4], n3 = v[7];
    const int64_t did[3] = {v[2], v[5], v[8]}, eid[3] = {v[3], v[6], v[9]};
    // Ids are affine in the three counters, so they stay in the int range
    // when the eight corners of the block do; a card whose ids leave it,
    // or that asks for more elements than ids exist, is logged and
    // generates nothing.
    bool inrange =
        n1 >= 0 && n2 >= 0 && n3 >= 0 &&
        (n1 == 0 || n2 == 0 || n3 == 0 || (n1 * n2 <= INT32_MAX && n1 * n2 * n3 <= INT32_MAX));
    if (inrange && n1 > 0 && n2 > 0 && n3 > 0) {
      inrange = AbaElemGenInRange(src.id, n1, n2, n3, eid);
      for (const int nid : src.nodeids)
        if (nid && !AbaElemGenInRange(nid, n1, n2, n3, did)) inrange = false;
    }
    if (!inrange) {
      vdm_ABAFil_LogDataLine(p);
      continue;
    }
    if (set) {
      int at = 0;
      vis_IdTranIndex(set, master, &at);
      if (!at) vis_IdTranAddId(set, master);
    }
    for (int64_t k = 0; k < n3; ++k) {
      for (int64_t j = 0; j < n2; ++j) {
        for (int64_t i = 0; i < n1; ++i) {
          if (i == 0 && j == 0 && k == 0) continue;
          const int64_t id = src.id + i * eid[0] + j * eid[1] + k * eid[2];
          std::vector<int> nodes;
          if (!AbaElemIndices(p, int(id), src.nodeids, i * did[0] + j * did[1] + k * did[2],
                              &nodes))
            continue;
          AbaElemDefine(p, int(id), 0, src.typeindex, src.typeword, nodes.data(), nodes.size(),
                        set);
        }
      }
    }
  }
}

}  // extern "C"
