// Associations of the nodes, elements, element edges and element faces of a
// vis_Connect, and the conversion of node user ids in element node lists.
#include "vis/vis_Assoc.h"
#include "vis/vis_Assoc_p.h"
#include "vis/vis_CHash.h"
#include "vis/vis_Connect.h"
#include "vis/vis_Connect_p.h"
#include "vis/vis_IdTran.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_Mem.h"

#include <algorithm>

using namespace vis_connect;

namespace {

using AssocFn = void (*)(void*, int, int, const int*, int*);
using EntAssocFn = void (*)(void*, int, int, int, int, int*);

// The association lists of one kind of entity: nodes or elements.
struct Kind {
  // Selects the entity-specific rules below: which count sizes a new list, which id table follows
  // user ids, and whether negative user ids are refused.
  bool node;
  // Points into the vis_Connect itself, so a list stored through it belongs to that object and not
  // to this short-lived Kind.
  vis_Assoc** slots;
  // Slot number of the getter that, when installed, answers in place of the stored lists. It must
  // agree with the numbers used in NodeAssocValue and ElemAssocValue: 6 for nodes, 7 for elements.
  int getterSlot;
};

Kind Nodes(vis_Connect* p)
{
  return {true, p->nodeassoc, 6};
}

Kind Elems(vis_Connect* p)
{
  return {false, p->elemassoc, 7};
}

// The type is used directly as a position in the slot tables, so this test has to come before any
// access to slots[type].
bool TypeOk(vis_Connect* p, const char* fn, int type)
{
  if (type >= 0 && type < VIS_NUMASSOC) return true;
  Fail(p, fn, SYS_ERROR_ENUM, "type= %d", type);
  return false;
}

// Indices count from 1. No upper bound is tested here, so a store may name an entity beyond the
// current count.
bool Check(vis_Connect* p, const char* fn, int type, int index)
{
  if (!TypeOk(p, fn, type)) return false;
  if (index >= 1) return true;
  Fail(p, fn, SYS_ERROR_VALUE, "index= %d", index);
  return false;
}

// The list of a type, created when empty; sized for the declared entity
// count as well, so that a reader filling it does not grow it step by step.
vis_Assoc* Make(vis_Connect* p, const Kind& k, const char* fn, int type)
{
  // A reference to the slot, so the assignment below installs the new list in the object. If
  // creation fails the slot stays null and a later store tries again.
  vis_Assoc*& a = k.slots[type];
  if (a) return a;
  a = vis_AssocBegin();
  if (!a) {
    Fail(p, fn, SYS_ERROR_MEMORY, "Malloc assoc");
    return nullptr;
  }
  // With numelem still 0 and defelem 1000, an element list is sized for 1000 at once.
  vis_AssocDef(a, k.node ? std::max(p->numnode, p->defnode) : std::max(p->numelem, p->defelem));
  return a;
}

// A failure the list reported under its own name is recorded here as well.
void TakeError(vis_Connect* p, vis_Assoc* a)
{
  // Zero from the list leaves p->ierr as it was, so a later success does not wipe out an earlier
  // error.
  if (const int e = vis_AssocError(a)) p->ierr = e;
}

void TakeHashError(vis_Connect* p, vis_CHash* h)
{
  if (const int e = vis_CHashError(h)) p->ierr = e;
}

// Readers store several values per entity: one the list already holds room
// and form for is written here, without the calls of a first store.
inline bool SetInPlace(vis_Connect* p, const Kind& k, int type, int index, int aid)
{
  // False means "not done here" and is no error: bad arguments also end up here, and the caller
  // then runs Set, which reports them.
  if (type < 0 || type >= VIS_NUMASSOC || index < 1 || !k.slots[type]) return false;
  // These user ids need more than a store. With an id table present NoteUserId must run too, and a
  // negative node id must reach Set to be refused.
  if (type == VIS_USERID && ((k.node ? p->nodeidtran : p->elemidtran) || (k.node && aid < 0)))
    return false;
  return vis_assoc::SetInPlace(k.slots[type], index, aid);
}

// Kept out of line so that the in-place store stays a short call.
[[gnu::noinline]] void Set(vis_Connect* p, const Kind& k, const char* fn, int type, int index,
                           int aid)
{
  if (!Check(p, fn, type, index)) return;
  // Only node user ids are held to zero or more; element user ids and the other types may be
  // negative.
  if (k.node && type == VIS_USERID && aid < 0) return Fail(p, fn, SYS_ERROR_VALUE, "aid= %d", aid);
  vis_Assoc* a = Make(p, k, fn, type);
  if (!a) return;
  vis_AssocSet(a, index, aid);
  TakeError(p, a);
  // Keeps the id table in step with the list; without a table NoteUserId does nothing.
  if (type == VIS_USERID) NoteUserId(p, k.node, index, aid);
}

// Add (unique false) or Uni (unique true); a node has one user id only.
void Further(vis_Connect* p, const Kind& k, const char* fn, int type, int index, int aid,
             bool unique)
{
  // For node user ids, adding therefore means replacing: the call goes through Set, which also
  // brings the sign check and the id table update.
  if (k.node && type == VIS_USERID) return Set(p, k, fn, type, index, aid);
  if (!Check(p, fn, type, index)) return;
  vis_Assoc* a = Make(p, k, fn, type);
  if (!a) return;
  if (unique)
    vis_AssocUni(a, index, aid);
  else
    vis_AssocAdd(a, index, aid);
  TakeError(p, a);
}

void Del(vis_Connect* p, const Kind& k, const char* fn, int type, int index)
{
  // A type that was never stored has nothing to delete, so a missing list is no error and none is
  // created.
  if (!Check(p, fn, type, index) || !k.slots[type]) return;
  vis_AssocDelAdd(k.slots[type], index);
  TakeError(p, k.slots[type]);
}

void Num(vis_Connect* p, const Kind& k, const char* fn, int type, int index, int* num)
{
  if (!Check(p, fn, type, index)) return;
  // A missing list still counts as one value, because All answers one default value in that case.
  if (k.slots[type])
    vis_AssocNum(k.slots[type], index, num);
  else
    *num = 1;
}

// The caller's aids needs room for the number of values that Num reports, and for at least one
// when there is no list.
void All(vis_Connect* p, const Kind& k, const char* fn, int type, int index, int* num, int* aids)
{
  if (!Check(p, fn, type, index)) return;
  if (k.slots[type])
    vis_AssocAll(k.slots[type], index, num, aids);
  else
    *num = 1;
  // The first value as the getter answers it: user-id default, grid function.
  aids[0] = k.node ? NodeAssocValue(p, type, index) : ElemAssocValue(p, type, index);
}

void Any(vis_Connect* p, const Kind& k, const char* fn, int type, int* flag)
{
  // The flag tells whether something can answer for this type, not whether a nonzero value exists.
  // An installed getter sets it without being asked about the type.
  if (!TypeOk(p, fn, type)) return;
  void* obj = nullptr;
  *flag = Slot(p, k.getterSlot, &obj) || k.slots[type] ? 1 : 0;
}

// The array starts at entity 1, so aids[0] belongs to index 1 and aids[n - 1] to index n.
void SetArray(vis_Connect* p, const Kind& k, const char* fn, int type, int n, const int* aids)
{
  if (!TypeOk(p, fn, type)) return;
  vis_Assoc* a = Make(p, k, fn, type);
  if (!a) return;
  vis_AssocSetArray(a, n, aids);
  TakeError(p, a);
  // The array went into the list in one call, so an existing id table has to be told of each
  // entity separately. The test spares the loop when there is no table.
  if (type == VIS_USERID && (k.node ? p->nodeidtran : p->elemidtran))
    for (int i = 1; i <= n; ++i) NoteUserId(p, k.node, i, aids[i - 1]);
}

// Fills one value per entity, so aids needs room for the whole node or element count.
void GetArray(vis_Connect* p, const Kind& k, int type, int* aids)
{
  int num = 0;
  vis_ConnectNumber(p, k.node ? SYS_NODE : SYS_ELEM, &num);
  void* obj = nullptr;
  if (auto f = SlotAs<AssocFn>(p, k.getterSlot, &obj)) {
    // The getter takes a list of indices; here it is handed lists of length one, with i itself as
    // the list.
    for (int i = 1; i <= num; ++i) f(obj, type, 1, &i, &aids[i - 1]);
    return;
  }
  // Checked only after the getter, which receives the type as given. Without a getter, a type
  // outside the table leaves aids untouched and reports nothing.
  if (type < 0 || type >= VIS_NUMASSOC) return;
  if (vis_Assoc* a = k.slots[type]) return vis_AssocGetArray(a, num, aids);
  // Without a list an entity's user id is its own index, so three nodes give 1, 2, 3; other types
  // give 0.
  for (int i = 1; i <= num; ++i) aids[i - 1] = type == VIS_USERID ? i : 0;
}

// ---- Edge and face values -----------------------------------------------------

vis_CHash** EntSlots(vis_Connect* p, int enttype)
{
  // Whatever is not SYS_EDGE selects the face table, so callers test enttype before they come
  // here.
  return enttype == SYS_EDGE ? p->elemedgeassoc : p->elemfaceassoc;
}

// Both the element index and the number of the edge or face within the element count from 1. Upper
// bounds are not tested here.
bool EntCheck(vis_Connect* p, const char* fn, int type, int enttype, int index, int no)
{
  if (!TypeOk(p, fn, type)) return false;
  if (index < 1 || no < 1) {
    Fail(p, fn, SYS_ERROR_VALUE, "index= %d, no= %d", index, no);
    return false;
  }
  if (enttype == SYS_EDGE || enttype == SYS_FACE) return true;
  Fail(p, fn, SYS_ERROR_ENUM, "enttype= %d", enttype);
  return false;
}

vis_CHash* EntMake(vis_Connect* p, const char* fn, int type, int enttype)
{
  // A reference into the edge or face table, so the hash created below stays in the object for
  // later calls.
  vis_CHash*& h = EntSlots(p, enttype)[type];
  if (!h && !(h = vis_CHashBegin())) Fail(p, fn, SYS_ERROR_MEMORY, "Malloc assoc");
  return h;
}

enum class EntOp { kSet, kAdd, kUni };

// Common path of the three edge and face stores: arguments are checked before the hash is created,
// so a refused call leaves no empty hash behind.
void EntStore(vis_Connect* p, const char* fn, EntOp op, int type, int enttype, int index, int no,
              int aid)
{
  if (!EntCheck(p, fn, type, enttype, index, no)) return;
  vis_CHash* h = EntMake(p, fn, type, enttype);
  if (!h) return;
  if (op == EntOp::kSet)
    vis_CHashSet(h, index, no, aid);
  else if (op == EntOp::kAdd)
    vis_CHashAdd(h, index, no, aid);
  else
    vis_CHashUni(h, index, no, aid);
  TakeHashError(p, h);
}

}  // namespace

namespace vis_connect {

// The type is not checked here; the caller must have done so, as All does. The index stands in for
// a user id only when there is no list at all, so a 0 read from an existing list is returned as 0.
int NodeAssocValue(vis_Connect* p, int type, int index)
{
  void* obj = nullptr;
  if (auto f = SlotAs<AssocFn>(p, 6, &obj)) {
    int v = 0;
    f(obj, type, 1, &index, &v);
    return v;
  }
  vis_Assoc* a = p->nodeassoc[type];
  if (!a) return type == VIS_USERID ? index : 0;
  return vis_AssocValue(a, index);
}

int ElemAssocValue(vis_Connect* p, int type, int index)
{
  void* obj = nullptr;
  if (auto f = SlotAs<AssocFn>(p, 7, &obj)) {
    int v = 0;
    f(obj, type, 1, &index, &v);
    return v;
  }
  vis_Assoc* a = p->elemassoc[type];
  const int v = a ? vis_AssocValue(a, index) : 0;
  // For elements a user id of 0 means "not set": element 5 with a stored 0, or with no list,
  // answers 5. Nodes differ, see NodeAssocValue.
  return type == VIS_USERID && v == 0 ? index : v;
}

void ElemAssocRun(vis_Connect* p, int type, int first, int n, int* aids)
{
  void* obj = nullptr;
  vis_Assoc* a = type >= 0 && type < VIS_NUMASSOC ? p->elemassoc[type] : nullptr;
  // Plain values of consecutive elements are read straight from the list, with no index array to
  // build.
  if (a && type != VIS_USERID && !SlotAs<AssocFn>(p, 7, &obj))
    return vis_assoc::valuesRun(a, first, n, aids);
  // a getter of its own, user ids or no list: through the reader, a piece
  // of indices at a time
  int ix[256];
  // With n = 600 the pieces are 256, 256 and 88, which keeps the index buffer at a fixed size on
  // the stack.
  for (int done = 0; done < n;) {
    const int m = n - done < 256 ? n - done : 256;
    for (int k = 0; k < m; ++k) ix[k] = static_cast<int>(int64_t(first) + done + k);
    vis_ConnectElemAssoc(p, type, m, ix, aids + done);
    done += m;
  }
}

// The lists and the id tables hold the same user ids, so a user id store has to pass through here
// once a table exists. Nothing is built when there is none.
void NoteUserId(vis_Connect* p, bool node, int index, int id)
{
  if (vis_IdTran* t = node ? p->nodeidtran : p->elemidtran) {
    vis_IdTranSetId(t, index, id);
    if (const int e = vis_IdTranError(t)) p->ierr = e;
  }
}

void SetElemAssocRun(vis_Connect* p, int type, int first, int count, int aid)
{
  // Errors carry the name of the single setter, whichever path below stores the run.
  const char* fn = "vis_ConnectSetElemAssoc";
  if (count <= 0) return;
  // User ids keep their id tables current one by one.
  if (type == VIS_USERID || first < 1 || int64_t(first) + count - 1 > 2147483647) {
    for (int i = 0; i < count; ++i) vis_ConnectSetElemAssoc(p, type, first + i, aid);
    return;
  }
  if (!TypeOk(p, fn, type)) return;
  vis_Assoc* a = Make(p, Elems(p), fn, type);
  if (!a) return;
  // StoreRun takes the last index, not a count: first 5 and count 3 cover 5 to 7.
  vis_assoc::StoreRun(a, first, first + count - 1, aid);
  TakeError(p, a);
}

}  // namespace vis_connect

extern "C" {

void vis_ConnectSetNodeAssoc(vis_Connect* p, int type, int index, int aid)
{
  // Repeated stores normally end here. Set is needed for the first store, for growth, for user ids
  // with a table and for error reports.
  if (SetInPlace(p, Nodes(p), type, index, aid)) return;
  Set(p, Nodes(p), "vis_ConnectSetNodeAssoc", type, index, aid);
}

void vis_ConnectAddNodeAssoc(vis_Connect* p, int type, int index, int aid)
{
  Further(p, Nodes(p), "vis_ConnectAddNodeAssoc", type, index, aid, false);
}

void vis_ConnectUniNodeAssoc(vis_Connect* p, int type, int index, int aid)
{
  Further(p, Nodes(p), "vis_ConnectUniNodeAssoc", type, index, aid, true);
}

void vis_ConnectDelNodeAssoc(vis_Connect* p, int type, int index)
{
  Del(p, Nodes(p), "vis_ConnectDelNodeAssoc", type, index);
}

void vis_ConnectNumNodeAssoc(vis_Connect* p, int type, int index, int* num)
{
  Num(p, Nodes(p), "vis_ConnectNumNodeAssoc", type, index, num);
}

void vis_ConnectAllNodeAssoc(vis_Connect* p, int type, int index, int* num, int* aids)
{
  All(p, Nodes(p), "vis_ConnectAllNodeAssoc", type, index, num, aids);
}

void vis_ConnectNodeAssoc(vis_Connect* p, int type, int nix, const int* ix, int* aids)
{
  const char* fn = "vis_ConnectNodeAssoc";
  void* obj = nullptr;
  // The getter comes before the checks, so it receives type, nix and the indices exactly as the
  // caller gave them.
  if (auto f = SlotAs<AssocFn>(p, 6, &obj)) return f(obj, type, nix, ix, aids);
  if (!TypeOk(p, fn, type)) return;
  if (nix < 1) return Warn(fn, SYS_ERROR_VALUE, "nix= %d", nix);
  // The whole list is tested before anything is written, so one bad index leaves aids unchanged.
  for (int i = 0; i < nix; ++i)
    if (ix[i] < 1 || ix[i] > p->numnode) return Warn(fn, SYS_ERROR_VALUE, "ix[%d]= %d", i, ix[i]);
  vis_Assoc* a = p->nodeassoc[type];
  for (int i = 0; i < nix; ++i)
    aids[i] = a ? vis_AssocValue(a, ix[i]) : (type == VIS_USERID ? ix[i] : 0);
}

void vis_ConnectAnyNodeAssoc(vis_Connect* p, int type, int* flag)
{
  Any(p, Nodes(p), "vis_ConnectAnyNodeAssoc", type, flag);
}

void vis_ConnectSetNodeAssocArray(vis_Connect* p, int type, int n, const int* aids)
{
  SetArray(p, Nodes(p), "vis_ConnectSetNodeAssocArray", type, n, aids);
}

void vis_ConnectNodeAssocArray(vis_Connect* p, int type, int* aids)
{
  GetArray(p, Nodes(p), type, aids);
}

void vis_ConnectSetElemAssoc(vis_Connect* p, int type, int index, int aid)
{
  if (SetInPlace(p, Elems(p), type, index, aid)) return;
  Set(p, Elems(p), "vis_ConnectSetElemAssoc", type, index, aid);
}

void vis_ConnectAddElemAssoc(vis_Connect* p, int type, int index, int aid)
{
  Further(p, Elems(p), "vis_ConnectAddElemAssoc", type, index, aid, false);
}

void vis_ConnectUniElemAssoc(vis_Connect* p, int type, int index, int aid)
{
  Further(p, Elems(p), "vis_ConnectUniElemAssoc", type, index, aid, true);
}

void vis_ConnectDelElemAssoc(vis_Connect* p, int type, int index)
{
  Del(p, Elems(p), "vis_ConnectDelElemAssoc", type, index);
}

void vis_ConnectNumElemAssoc(vis_Connect* p, int type, int index, int* num)
{
  Num(p, Elems(p), "vis_ConnectNumElemAssoc", type, index, num);
}

void vis_ConnectAllElemAssoc(vis_Connect* p, int type, int index, int* num, int* aids)
{
  All(p, Elems(p), "vis_ConnectAllElemAssoc", type, index, num, aids);
}

void vis_ConnectElemAssoc(vis_Connect* p, int type, int nix, const int* ix, int* aids)
{
  void* obj = nullptr;
  if (auto f = SlotAs<AssocFn>(p, 7, &obj)) return f(obj, type, nix, ix, aids);
  // The hot path of every element attribute: no checks beyond the table
  // bound, which keeps a bad type from reading outside the slot table.
  vis_Assoc* a = type >= 0 && type < VIS_NUMASSOC ? p->elemassoc[type] : nullptr;
  // User ids are kept out of this direct read because a 0 among them has to be replaced by the
  // element index, as the loop below does.
  if (a && type != VIS_USERID) return vis_assoc::values(a, nix, ix, aids);
  for (int i = 0; i < nix; ++i) {
    const int v = a ? vis_assoc::value(a, ix[i]) : 0;
    aids[i] = type == VIS_USERID && v == 0 ? ix[i] : v;
  }
}

void vis_ConnectAnyElemAssoc(vis_Connect* p, int type, int* flag)
{
  Any(p, Elems(p), "vis_ConnectAnyElemAssoc", type, flag);
}

void vis_ConnectSetElemAssocArray(vis_Connect* p, int type, int n, const int* aids)
{
  SetArray(p, Elems(p), "vis_ConnectSetElemAssocArray", type, n, aids);
}

void vis_ConnectElemAssocArray(vis_Connect* p, int type, int* aids)
{
  GetArray(p, Elems(p), type, aids);
}

void vis_ConnectSetElemEntAssoc(vis_Connect* p, int type, int enttype, int index, int no, int aid)
{
  EntStore(p, "vis_ConnectSetElemEntAssoc", EntOp::kSet, type, enttype, index, no, aid);
}

void vis_ConnectAddElemEntAssoc(vis_Connect* p, int type, int enttype, int index, int no, int aid)
{
  EntStore(p, "vis_ConnectAddElemEntAssoc", EntOp::kAdd, type, enttype, index, no, aid);
}

void vis_ConnectUniElemEntAssoc(vis_Connect* p, int type, int enttype, int index, int no, int aid)
{
  EntStore(p, "vis_ConnectUniElemEntAssoc", EntOp::kUni, type, enttype, index, no, aid);
}

void vis_ConnectDelElemEntAssoc(vis_Connect* p, int type, int enttype, int index, int no)
{
  if (!EntCheck(p, "vis_ConnectDelElemEntAssoc", type, enttype, index, no)) return;
  vis_CHash* h = EntSlots(p, enttype)[type];
  if (!h) return;
  int n = 0, first = 0;
  vis_CHashNum(h, index, no, &n);
  // With one value or none there is nothing to drop. From values 4, 7, 9 the steps below leave 4.
  if (n <= 1) return;
  // The hash drops every value of a child: keep the first by storing it again.
  vis_CHashGet(h, index, no, &first);
  vis_CHashDel(h, index, no);
  vis_CHashSet(h, index, no, first);
  TakeHashError(p, h);
}

void vis_ConnectNumElemEntAssoc(vis_Connect* p, int type, int enttype, int index, int no, int* num)
{
  if (!EntCheck(p, "vis_ConnectNumElemEntAssoc", type, enttype, index, no)) return;
  vis_CHash* h = EntSlots(p, enttype)[type];
  if (h)
    vis_CHashNum(h, index, no, num);
  else
    *num = 1;
}

void vis_ConnectAllElemEntAssoc(vis_Connect* p, int type, int enttype, int index, int no, int* num,
                                int* aids)
{
  if (!EntCheck(p, "vis_ConnectAllElemEntAssoc", type, enttype, index, no)) return;
  void* obj = nullptr;
  // A getter has room to answer one value only, hence the count of 1. Here it is asked after the
  // argument checks, while vis_ConnectElemEntAssoc asks it before them.
  if (auto f = SlotAs<EntAssocFn>(p, 26, &obj)) {
    f(obj, type, enttype, index, no, aids);
    *num = 1;
    return;
  }
  vis_CHash* h = EntSlots(p, enttype)[type];
  if (h) {
    vis_CHashAll(h, index, no, num, aids);
  } else {
    *num = 1;
    aids[0] = 0;
  }
}

void vis_ConnectElemEntAssoc(vis_Connect* p, int type, int enttype, int index, int no, int* aid)
{
  void* obj = nullptr;
  if (auto f = SlotAs<EntAssocFn>(p, 26, &obj)) return f(obj, type, enttype, index, no, aid);
  if (enttype != SYS_EDGE && enttype != SYS_FACE)
    return Fail(p, "vis_ConnectElemEntAssoc", SYS_ERROR_ENUM, "enttype= %d", enttype);
  // A type outside the table is treated like one with no values and reads as 0 without an error,
  // whereas a wrong enttype is reported above.
  vis_CHash* h = type >= 0 && type < VIS_NUMASSOC ? EntSlots(p, enttype)[type] : nullptr;
  *aid = 0;
  if (!h) return;
  vis_CHashGet(h, index, no, aid);
  TakeHashError(p, h);
}

void vis_ConnectAnyElemEntAssoc(vis_Connect* p, int type, int enttype, int* flag)
{
  const char* fn = "vis_ConnectAnyElemEntAssoc";
  if (!TypeOk(p, fn, type)) return;
  void* obj = nullptr;
  // An installed getter counts for edges and faces alike, so enttype is not looked at in that
  // case.
  if (Slot(p, 26, &obj)) {
    *flag = 1;
    return;
  }
  if (enttype != SYS_EDGE && enttype != SYS_FACE)
    return Fail(p, fn, SYS_ERROR_ENUM, "enttype= %d", enttype);
  *flag = EntSlots(p, enttype)[type] ? 1 : 0;
}

// Rewrites the element node lists in place. With user ids 10, 20, 30 on nodes 1 to 3, a list 20,
// 30 becomes 2, 3. The lists must still hold user ids: a second run would look up indices as if
// they were ids. Both outputs stay 0 when every listed node is found.
void vis_ConnectUserIdsToIndices(vis_Connect* p, int* elem, int* id)
{
  *elem = 0;
  *id = 0;
  int max = 0;
  vis_ConnectMaxElemNode(p, &max);
  // Sized for the longest node list and reused for all elements; the extra entry keeps the size
  // above zero when there are no nodes.
  int* buf = static_cast<int*>(vsy_Malloc(sizeof(int) * (size_t(max) + 1)));
  if (!buf) return Fail(p, "vis_ConnectUserIdsToIndices", SYS_ERROR_MEMORY, "Malloc nodes");
  for (int e = 1; e <= p->numelem; ++e) {
    int n = 0;
    vis_ConnectElemNode(p, e, &n, buf);
    if (n <= 0) continue;
    for (int i = 0; i < n; ++i) {
      int index = 0;
      vis_ConnectNodeIndex(p, buf[i], &index);
      // An id without a node stays in the list as it is and the loop goes on, so elem and id end
      // up naming the last such case.
      if (index != 0) {
        buf[i] = index;
      } else {
        *elem = e;
        *id = buf[i];
      }
    }
    vis_ConnectSetElemNode(p, e, buf);
    // These element associations hold node user ids too, so they have to be converted together
    // with the node lists.
    static const int kNodeTypes[] = {VIS_ORIENTINDEX, VIS_ENDACON, VIS_ENDBCON};
    for (int type : kNodeTypes) {
      int v = 0;
      vis_ConnectElemAssoc(p, type, 1, &e, &v);
      // Zero means that no node is given, so it is not looked up.
      if (v == 0) continue;
      int index = 0;
      vis_ConnectNodeIndex(p, v, &index);
      vis_ConnectSetElemAssoc(p, type, e, index);
    }
  }
  vsy_Free(buf);
}

}  // extern "C"
