// Property and time curve model datasets: the packed streams of each
// property, its type, id and name, and one row of factors and points per
// time curve.
#include "vdm/vdm_PropData.h"

#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_Library.h"
#include "vdm/vdm_ModelDataset.h"
#include "vdm/vdm_ModelFormat_p.h"
#include "vis/vis_EProp.h"
#include "vis/vis_MProp.h"
#include "vis/vis_SProp.h"
#include "vis/vis_TCurve.h"
#include "vsy/vsy_CFormat_p.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_List.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// A kit object's function seen as one over an untyped object, so that one
// table of operations serves every property kind.
template <auto F>
struct PropFwd;
// Matches only a pointer to a function whose first parameter is a pointer; T, R and the remaining
// parameters are deduced from its type. The primary template has no body, so a function of another
// form fails to compile instead of being called wrongly.
template <typename T, typename R, typename... A, R (*F)(T*, A...)>
struct PropFwd<F> {
  // Since T is fixed by F, p must be an object that the same family's begin made: nothing checks
  // at run time that a pointer belongs to this kind.
  static R call(void* p, A... a) { return F(static_cast<T*>(p), a...); }
};

// Begin functions take no object, so PropFwd cannot adapt them. The pointer is returned as the T*
// converted to void*, which is just what PropFwd casts back.
template <typename T, T* (*F)()>
void* PropBeginAny()
{
  return F();
}

// The datasets of a property family, in the order a library declares them.
enum PropSlot {
  // The first four values double as the stream numbers handed to streamnum, streamsave and
  // streamload, and tests of s <= kPropHol pick out the stream slots. A new slot that is no stream
  // must therefore come after kPropHol.
  kPropFlag,
  kPropInt,
  kPropReal,
  kPropHol,
  kPropType,
  kPropId,
  kPropNameSlot,
  kPropSlots
};
// Indexed by PropSlot, as are kPropWhat and the kinds of a family. The real dataset has the bare
// "T", so element properties give "PROP.T" for it and "PROP.FLAG.T" for the flags.
constexpr const char* kPropSuffix[kPropSlots] = {"FLAG.T", "INT.T", "T",     "HOL.T",
                                                 "TYPE.T", "ID.T",  "NAME.T"};
constexpr const char* kPropWhat[kPropSlots] = {
    "Type Flag", "Integer Data", "Real Data", "Char Data", "Type", "Identifier", "Name"};
// Saves write the real dataset first.
constexpr PropSlot kSaveOrder[kPropSlots] = {kPropReal, kPropFlag, kPropInt,     kPropHol,
                                             kPropType, kPropId,   kPropNameSlot};
// A name takes a fixed 20 integer words of four characters, 80 in all. Longer names are cut to 80
// on writing, and PropLoad expects the same width.
constexpr int kNameWords = 20;
constexpr int kNameChars = 4 * kNameWords;

// All that differs between the property kinds; the Prop functions below work from this table
// alone. A family whose getname and setname are null must have kind 0 in the name slot, because
// the calls through them are guarded by that kind only.
struct PropFamily {
  const char* fn;  // the load's name in its reports
  const char* prefix;
  const char* label;
  int code;
  // In PropSlot order, not in numeric order, and distinct within a family, since PropFill finds
  // the slot by its kind.
  int kinds[kPropSlots];  // 0: the family has no such dataset
  bool ownids;            // Fill writes the property's own id, not its key
  void* (*begin)();
  void (*end)(void*);
  int (*error)(void*);
  void (*def)(void*, int);
  void (*inq)(void*, int*);
  void (*setparami)(void*, int, int);
  void (*getid)(void*, int*);
  void (*setid)(void*, int);
  void (*getname)(void*, char*);
  void (*setname)(void*, const char*);
  void (*streamnum)(void*, int, int*);
  void (*streamsave)(void*, int, void*);
  void (*streamload)(void*, int, int, const void*);
};

// The kinds read by slot: flags 1155, integers 1153, reals 1150, characters 1154, type 1152, id
// 1151, name 1156.
const PropFamily kEPropFamily = {
    "vdm_DataFunLoadEProp",
    "PROP",
    "Element Property",
    2300,
    {1155, 1153, 1150, 1154, 1152, 1151, 1156},
    true,
    PropBeginAny<vis_EProp, vis_EPropBegin>,
    PropFwd<vis_EPropEnd>::call,
    PropFwd<vis_EPropError>::call,
    PropFwd<vis_EPropDef>::call,
    PropFwd<vis_EPropInq>::call,
    PropFwd<vis_EPropSetParami>::call,
    PropFwd<vis_EPropGetId>::call,
    PropFwd<vis_EPropSetId>::call,
    PropFwd<vis_EPropGetName>::call,
    PropFwd<vis_EPropSetName>::call,
    PropFwd<vis_EPropStreamNum>::call,
    PropFwd<vis_EPropStreamSave>::call,
    PropFwd<vis_EPropStreamLoad>::call,
};

// Materials have no character stream. Their names are saved as a reader
// library declares them, so that they survive a round trip.
const PropFamily kMPropFamily = {
    "vdm_DataFunLoadMProp",
    "MATL",
    "Material Property",
    2310,
    {1135, 1133, 1130, 0, 1132, 1131, 1136},
    true,
    PropBeginAny<vis_MProp, vis_MPropBegin>,
    PropFwd<vis_MPropEnd>::call,
    PropFwd<vis_MPropError>::call,
    PropFwd<vis_MPropDef>::call,
    PropFwd<vis_MPropInq>::call,
    PropFwd<vis_MPropSetParami>::call,
    PropFwd<vis_MPropGetId>::call,
    PropFwd<vis_MPropSetId>::call,
    PropFwd<vis_MPropGetName>::call,
    PropFwd<vis_MPropSetName>::call,
    PropFwd<vis_MPropStreamNum>::call,
    PropFwd<vis_MPropStreamSave>::call,
    PropFwd<vis_MPropStreamLoad>::call,
};

// Solution properties are kept by position, which is their id; they have
// no names.
const PropFamily kSPropFamily = {
    "vdm_DataFunLoadSProp",
    "SOLN",
    "Solution Property",
    2280,
    {1165, 1163, 1160, 1164, 1162, 1161, 0},
    false,
    PropBeginAny<vis_SProp, vis_SPropBegin>,
    PropFwd<vis_SPropEnd>::call,
    PropFwd<vis_SPropError>::call,
    PropFwd<vis_SPropDef>::call,
    PropFwd<vis_SPropInq>::call,
    PropFwd<vis_SPropSetParami>::call,
    PropFwd<vis_SPropGetId>::call,
    PropFwd<vis_SPropSetId>::call,
    nullptr,
    nullptr,
    PropFwd<vis_SPropStreamNum>::call,
    PropFwd<vis_SPropStreamSave>::call,
    PropFwd<vis_SPropStreamLoad>::call,
};

using PropItems = std::vector<std::pair<int, void*>>;  // key, object

// Takes a snapshot of keys and object pointers in the table's own iteration order, which is not
// sorted. The objects stay the table's: the items are valid only while the table keeps them. A
// null table gives no items, which callers treat like an empty one.
PropItems PropVisitTable(vsy_HashTable* table)
{
  PropItems items;
  if (!table) return items;
  int key = 0;
  void* data = nullptr;
  vsy_HashTableInitIter(table);
  // The end is told by null data, not by the key, as any integer may be a key.
  for (vsy_HashTableNextIter(table, &key, &data); data; vsy_HashTableNextIter(table, &key, &data))
    items.emplace_back(key, data);
  return items;
}

// Every position from 1 that holds a property: a gap loses nothing behind
// it.
PropItems PropVisitList(vsy_List* list)
{
  // With properties at positions 1 and 3 the items are (1, a) and (3, c): the datasets get two
  // records, and the ids 1 and 3 keep the gap.
  PropItems items;
  if (!list) return items;
  int last = 0;
  vsy_ListMaxIndex(list, &last);
  for (int i = 1; i <= last; ++i) {
    void* data = nullptr;
    vsy_ListGet(list, i, &data);
    if (data) items.emplace_back(i, data);
  }
  return items;
}

std::string PropName(const PropFamily& f, PropSlot s)
{
  return std::string(f.prefix) + "." + kPropSuffix[s];
}

std::string PropDescription(const PropFamily& f, PropSlot s)
{
  return std::string(f.label) + " " + kPropWhat[s];
}

bool PropHas(const PropFamily& f, PropSlot s)
{
  return f.kinds[s] != 0;
}

// lrec is the total number of values, nrow times ncol. The type is the storage code the buffers
// use: 1 for integers, 3 for characters packed in integer words, 4 for doubles.
struct PropShape {
  int64_t lrec;
  int nrow, ncol, type;
};

// The sizes of a slot's dataset over the items: the stream datasets hold
// one record (length and values) per property.
PropShape PropStreamShape(PropSlot s, int64_t sum)
{
  return {sum, 1, int(sum), s == kPropReal ? 4 : s == kPropHol ? 3 : 1};
}

// Asks the objects only for stream slots; the other sizes follow from the number of items. Two
// properties with 3 and 0 real values give (3 + 1) + (0 + 1) = 5 values in one row.
PropShape PropShapeOf(const PropFamily& f, PropSlot s, const PropItems& items)
{
  const int n = int(items.size());
  if (s <= kPropHol) {
    int64_t sum = 0;
    for (const auto& it : items) {
      int num = 0;
      f.streamnum(it.second, int(s), &num);
      // The extra value is the record's length. A property with an empty stream still takes it, so
      // that the records of every stream stay in step with the properties.
      sum += num + 1;
    }
    return PropStreamShape(s, sum);
  }
  // One column of 20 words per property: three properties give lrec 60, nrow 20, ncol 3.
  if (s == kPropNameSlot) return {int64_t(kNameWords) * n, kNameWords, n, 3};
  return {n, 1, n, 1};
}

// The values of a slot into b (sized for its shape): shared by Fill, which
// writes into the library's buffer, and Save, which writes the keys as ids.
void PropWrite(const PropFamily& f, PropSlot s, const PropItems& items, bool keys,
               vdm_ModelBuffer* b)
{
  // Runs on through the whole dataset, each stream record starting where the one before ended. The
  // other slots are placed by the item's index instead.
  int64_t pos = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    void* obj = items[i].second;
    if (s <= kPropHol) {
      int num = 0;
      f.streamnum(obj, int(s), &num);
      void* at = vdm_ModelStreamPut(b, &pos, num);
      // An empty stream leaves a record of length 0 and no values, which PropLoad reads back
      // without calling streamload.
      if (num > 0) f.streamsave(obj, int(s), at);
    } else if (s == kPropType) {
      f.inq(obj, &b->ints[i]);
    } else if (s == kPropId) {
      // Save passes keys true, so the ids in a file are the ones the table finds the properties
      // by, even where an object's own id differs. For solution properties both ways give the
      // position.
      if (f.ownids && !keys)
        f.getid(obj, &b->ints[i]);
      else
        b->ints[i] = items[i].first;
    } else {
      char name[kNameChars + 1] = "";
      f.getname(obj, name);
      char* row = reinterpret_cast<char*>(b->ints + i * kNameWords);
      // Clearing the row first pads a short name with NULs up to 80 characters. A name of exactly
      // 80 fills the row and has no NUL in it.
      std::memset(row, 0, kNameChars);
      std::memcpy(row, name, std::min(std::strlen(name), size_t(kNameChars)));
    }
  }
}

void PropDeclare(const PropFamily& f, vdm_Library* library, const PropItems& items)
{
  if (items.empty()) return;
  // The stream slots' sizes in one walk: each property is asked for all its
  // streams while it is at hand, where a walk per slot would fetch every
  // property of a large model from memory once for each slot.
  int64_t sums[kPropHol + 1] = {};
  for (const auto& it : items)
    for (int k = 0; k <= kPropHol; ++k) {
      // A stream the family lacks keeps the sum 0, which is never used: the loop below skips the
      // same slots.
      if (!PropHas(f, PropSlot(k))) continue;
      int num = 0;
      f.streamnum(it.second, k, &num);
      sums[k] += num + 1;
    }
  for (int k = 0; k < kPropSlots; ++k) {
    const PropSlot s = PropSlot(k);
    if (!PropHas(f, s)) continue;
    // The sums are used for streams; PropShapeOf is left only the slots it can size without asking
    // the objects again.
    const PropShape sh = s <= kPropHol ? PropStreamShape(s, sums[k]) : PropShapeOf(f, s, items);
    // Declared again after its properties changed: the sizes follow, the
    // dataset stays one.
    int idx = -1, num = 0;
    // Only a single match is taken as the dataset declared before; with any other number of
    // matches a new one is declared.
    vdm_LibrarySearchDataset(library, PropName(f, s).c_str(), 1, &idx, &num);
    vdm_Dataset* ds = nullptr;
    if (num == 1) vdm_LibraryGetDataset(library, idx, &ds);
    if (ds) {
      // Only the sizes change here. Storage type, kind and description remain those of the first
      // declaration.
      vdm_DatasetSetSize(ds, sh.lrec, sh.nrow, sh.ncol);
      continue;
    }
    vdm_LibraryDefModelDataset(library, PropName(f, s).c_str(), sh.lrec, sh.nrow, sh.ncol, sh.type,
                               f.kinds[s], f.code, PropDescription(f, s).c_str());
  }
}

// Writes the one dataset whose kind is asked for; a kind that is not the family's leaves both
// arrays untouched. Reals go to doubles, everything else to ints, and that array must hold the
// size computed from the properties as they are now, so changed properties have to be declared
// again before they are filled.
void PropFill(const PropFamily& f, const PropItems& items, int kind, int* ints, double* doubles)
{
  for (int k = 0; k < kPropSlots; ++k) {
    const PropSlot s = PropSlot(k);
    if (f.kinds[s] != kind || items.empty()) continue;
    const PropShape sh = PropShapeOf(f, s, items);
    vdm_ModelBuffer b;
    vdm_ModelBufferInit(&b);
    // The buffer is only a view of the caller's array, which is why it is not freed here.
    vdm_ModelBufferView(&b, s == kPropReal ? static_cast<void*>(doubles) : static_cast<void*>(ints),
                        sh.lrec, sh.type);
    PropWrite(f, s, items, false, &b);
    return;
  }
}

// One buffer serves all slots in turn, sized anew for each. The order of kSaveOrder affects only
// the file: every dataset is written from the same items, so the records still match.
void PropSave(const PropFamily& f, vdm_DataFun* df, const PropItems& items)
{
  if (items.empty()) return;
  vdm_DataFunBeginModelGroup(df, f.code);
  vdm_ModelBuffer b;
  vdm_ModelBufferInit(&b);
  for (PropSlot s : kSaveOrder) {
    if (!PropHas(f, s)) continue;
    const PropShape sh = PropShapeOf(f, s, items);
    if (!vdm_ModelBufferAlloc(&b, sh.lrec, sh.type)) {
      vsy_ErrorReport("vdm_DataFunSaveModel", SYS_ERROR_MEMORY, "");
      // Leaves the loop only: the datasets written so far remain, and the buffer is still freed
      // and the group still ended.
      break;
    }
    PropWrite(f, s, items, true, &b);
    vdm_DataFunSaveModelDataset(df, PropName(f, s).c_str(), sh.lrec, sh.nrow, sh.ncol, sh.type,
                                f.code, PropDescription(f, s).c_str(), b.data);
  }
  vdm_ModelBufferFree(&b);
  vdm_DataFunEndGroup(df);
}

// Reports the dataset and hands the code back, so that a load can report and return in one
// statement.
int PropFormat(const char* fn, const std::string& name)
{
  return vdm_model::ReportFormat(fn, name.c_str());
}

// The model buffers a load reads, released however it ends.
struct PropBuffers {
  vdm_ModelBuffer b[kPropSlots];
  PropBuffers()
  {
    // All buffers are initialised before the first read, so the destructor may free those that a
    // load leaving early never filled.
    for (auto& x : b) vdm_ModelBufferInit(&x);
  }
  ~PropBuffers()
  {
    for (auto& x : b) vdm_ModelBufferFree(&x);
  }
  // A copy would free the same memory a second time.
  PropBuffers(const PropBuffers&) = delete;
  PropBuffers& operator=(const PropBuffers&) = delete;
};

// Reads a family's datasets and builds its objects; every object or none.
int PropLoad(const PropFamily& f, vdm_DataFun* df, vdm_Library* library, int index, PropItems& made)
{
  // Works in two steps: all datasets are read and their sizes checked, then the objects are built.
  // On failure made still holds the objects begun so far, and the caller must end them with
  // PropEndAll; nothing is inserted anywhere here.
  PropBuffers bufs;
  vdm_ModelBuffer* b = bufs.b;
  bool present[kPropSlots] = {};
  for (int k = 0; k < kPropSlots; ++k) {
    const PropSlot s = PropSlot(k);
    if (!PropHas(f, s)) continue;
    // The caller's index names the real dataset; the others are looked up as its companions by
    // their fixed names.
    const int got = s == kPropReal ? vdm_DataFunReadModelIndex(df, library, index, &b[s], f.fn)
                                   : vdm_DataFunReadModelBuffer(df, library, PropName(f, s).c_str(),
                                                                &b[s], f.fn);
    if (got < 0) return SYS_ERROR_MEMORY;
    present[s] = got == 1;
    // Character data and names may be absent, as for materials saved without a character stream.
    // One that is present must still have the right type.
    const bool optional = s == kPropHol || s == kPropNameSlot;
    if (!present[s] && optional) continue;
    // Character data is accepted as characters or as plain integers, since both are held in the
    // integer words of the buffer.
    const bool typed = s == kPropReal                        ? b[s].type == 4
                       : s == kPropHol || s == kPropNameSlot ? b[s].type == 1 || b[s].type == 3
                                                             : b[s].type == 1;
    if (!present[s] || !typed) return PropFormat(f.fn, PropName(f, s));
  }
  // The type dataset sets the number of properties. Ids and names may be longer, never shorter: 3
  // properties need at least 3 ids and, where names are present, 60 words of them.
  const int64_t n = b[kPropType].num;
  if (b[kPropId].num < n) return PropFormat(f.fn, PropName(f, kPropId));
  if (present[kPropNameSlot] && b[kPropNameSlot].num < n * kNameWords)
    return PropFormat(f.fn, PropName(f, kPropNameSlot));
  // One row means packed records with their lengths. More rows mean a fixed table with that many
  // flags for each property: 8 rows and 24 values serve 24 / 8 = 3 properties, the third reading
  // values 16 to 23. The test for less than 1 comes first and keeps the division valid.
  const int legacy = b[kPropFlag].nrow;
  if (legacy < 1 || (legacy > 1 && b[kPropFlag].num / legacy < n))
    return PropFormat(f.fn, PropName(f, kPropFlag));

  // One cursor for each stream, as records differ in length. Property i is found only by having
  // taken the i records before it, so every property must take its record even when it is empty.
  int64_t pos[kPropSlots] = {};
  for (int64_t i = 0; i < n; ++i) {
    void* obj = f.begin();
    if (!obj) return SYS_ERROR_MEMORY;
    // Stored before any step that can fail, so that the caller ends this object too.
    made.emplace_back(b[kPropId].ints[i], obj);
    f.def(obj, b[kPropType].ints[i]);
    for (int k = kPropFlag; k <= kPropHol; ++k) {
      const PropSlot s = PropSlot(k);
      if (!present[s]) continue;
      // The fixed table has no length words, so it is loaded by index and its cursor stays unused.
      // Parameter 1 is set for this form only, before the flags go in.
      if (s == kPropFlag && legacy > 1) {
        f.setparami(obj, 1, 1);
        f.streamload(obj, 0, legacy, b[kPropFlag].ints + i * legacy);
        continue;
      }
      int num = 0;
      const void* values = nullptr;
      if (!vdm_ModelStreamNext(&b[s], &pos[s], &num, &values))
        return PropFormat(f.fn, PropName(f, s));
      if (num > 0) f.streamload(obj, k, num, values);
    }
    if (present[kPropNameSlot]) {
      // One byte more than is copied, so that a name filling all 80 characters still ends with a
      // NUL.
      char name[kNameChars + 1] = "";
      std::memcpy(name, b[kPropNameSlot].ints + i * kNameWords, kNameChars);
      f.setname(obj, name);
    }
    f.setid(obj, b[kPropId].ints[i]);
    // A type or stream the object refuses has been reported by it.
    if (f.error(obj)) return PropFormat(f.fn, PropName(f, kPropReal));
  }
  return 0;
}

// Clearing the list keeps an object from being ended twice.
void PropEndAll(const PropFamily& f, PropItems& made)
{
  for (auto& it : made) f.end(it.second);
  made.clear();
}

int PropLoadTable(const PropFamily& f, vdm_DataFun* df, vdm_Library* library, vsy_HashTable* table,
                  int index)
{
  // The table is first touched after the whole load has succeeded, so a failure leaves it as it
  // was.
  PropItems made;
  const int code = PropLoad(f, df, library, index, made);
  if (code) {
    PropEndAll(f, made);
    return code;
  }
  for (auto& it : made) {
    // A property of an id already in the table (given twice in the file, or
    // loaded before) is replaced as it always was, and ended, not lost.
    void* old = nullptr;
    // Looked up before the insertion, which would hide the old object. With id 7 twice in a file,
    // the second pass finds the first object, puts the second in its place and ends the first.
    vsy_HashTableLookup(table, it.first, &old);
    vsy_HashTableInsert(table, it.first, it.second);
    if (old && old != it.second) f.end(old);
  }
  return 0;
}

void PropFind(vdm_Library* library, const char* name, int* index, int* found)
{
  vdm_LibraryFindModelDataset(library, name, index, found);
}

// ---- Time curves ----

constexpr int kCurveKinds[4] = {1180, 1183, 1182, 1181};  // real, integer, type, id
// The curve arrays share one slot order: 0 real, 1 integer, 2 type, 3 id. CurveShape, CurveWrite
// and the load rely on these numbers.
constexpr const char* kCurveNames[4] = {"FUNC.T", "FUNC.INT.T", "FUNC.TYPE.T", "FUNC.ID.T"};
constexpr const char* kCurveWhat[4] = {"TCurve Property Real Data", "TCurve Property Integer Data",
                                       "TCurve Property Type", "TCurve Property Identifier"};
constexpr int kCurveCode = 2560;

struct CurveDims {
  int type = 0, nval = 0, npts = 0;
};

CurveDims CurveDimsOf(void* obj)
{
  CurveDims d;
  auto* c = static_cast<vis_TCurve*>(obj);
  vis_TCurveInq(c, &d.type, &d.nval);
  // Only curves of type 0 are asked for points. Others keep npts 0, so they need no more than the
  // four factors.
  if (d.type == 0) vis_TCurveNumPoints(c, &d.npts);
  return d;
}

// The row width: the factors and the points of the widest curve.
int CurveWidth(const PropItems& items)
{
  // A row holds 4 factors, npts independent values and nval * npts dependent ones. A curve with
  // nval 2 and 5 points needs (2 + 1) * 5 + 4 = 19; beside it, one with nval 1 and 3 points uses
  // 10 of its 19. The start value 4 leaves room for the factors when no curve has points.
  int64_t w = 4;
  for (const auto& it : items) {
    const CurveDims d = CurveDimsOf(it.second);
    w = std::max(w, int64_t(d.nval + 1) * d.npts + 4);
  }
  return int(w);
}

PropShape CurveShape(int slot, const PropItems& items)
{
  const int n = int(items.size());
  if (slot == 0) {
    const int w = CurveWidth(items);
    return {int64_t(w) * n, w, n, 4};
  }
  if (slot == 1) return {2 * int64_t(n), 2, n, 1};
  return {n, 1, n, 1};
}

// Writes one slot, to doubles for slot 0 and to ints otherwise. Values behind a shorter curve's
// own are not written, so they keep what the array held before.
void CurveWrite(int slot, const PropItems& items, int* ints, double* doubles)
{
  // The width needs a walk over all curves, so it is computed for the real slot only.
  const int w = slot == 0 ? CurveWidth(items) : 0;
  std::vector<int> pts;
  for (size_t r = 0; r < items.size(); ++r) {
    auto* c = static_cast<vis_TCurve*>(items[r].second);
    const CurveDims d = CurveDimsOf(c);
    if (slot == 1) {
      ints[2 * r] = d.nval;
      ints[2 * r + 1] = d.npts;
    } else if (slot == 2) {
      ints[r] = d.type;
    } else if (slot == 3) {
      ints[r] = items[r].first;
    } else {
      double* row = doubles + r * size_t(w);
      for (int k = 0; k < 4; ++k) vis_TCurveGetFactord(c, k + 1, &row[k]);
      if (d.npts <= 0) continue;
      pts.resize(size_t(d.npts));
      // Points are asked for by number, from 1 to npts.
      for (int k = 0; k < d.npts; ++k) pts[size_t(k)] = k + 1;
      vis_TCurveIndepdv(c, d.npts, pts.data(), row + 4);
      if (d.nval > 0) vis_TCurveDepdv(c, d.npts, pts.data(), row + 4 + d.npts);
    }
  }
}

}  // namespace

extern "C" {

void vdm_LibraryDefEProp(vdm_Library* library, vsy_HashTable* table)
{
  PropDeclare(kEPropFamily, library, PropVisitTable(table));
}
void vdm_ReadEPropDataset(vsy_HashTable* table, int kind, int* ints, double* doubles)
{
  PropFill(kEPropFamily, PropVisitTable(table), kind, ints, doubles);
}
void vdm_LibraryFindEProp(vdm_Library* library, int* index, int* found)
{
  // Spelled out here, it must stay equal to what PropName gives for the real slot, or a declared
  // or saved dataset is not found again.
  PropFind(library, "PROP.T", index, found);
}
int vdm_DataFunLoadEProp(vdm_DataFun* df, vdm_Library* library, vsy_HashTable* table, int index)
{
  return PropLoadTable(kEPropFamily, df, library, table, index);
}
void vdm_DataFunSaveEProp(vdm_DataFun* df, vsy_HashTable* table)
{
  PropSave(kEPropFamily, df, PropVisitTable(table));
}

void vdm_LibraryDefMProp(vdm_Library* library, vsy_HashTable* table)
{
  PropDeclare(kMPropFamily, library, PropVisitTable(table));
}
void vdm_ReadMPropDataset(vsy_HashTable* table, int kind, int* ints, double* doubles)
{
  PropFill(kMPropFamily, PropVisitTable(table), kind, ints, doubles);
}
void vdm_LibraryFindMProp(vdm_Library* library, int* index, int* found)
{
  PropFind(library, "MATL.T", index, found);
}
int vdm_DataFunLoadMProp(vdm_DataFun* df, vdm_Library* library, vsy_HashTable* table, int index)
{
  return PropLoadTable(kMPropFamily, df, library, table, index);
}
void vdm_DataFunSaveMProp(vdm_DataFun* df, vsy_HashTable* table)
{
  PropSave(kMPropFamily, df, PropVisitTable(table));
}

void vdm_LibraryDefSProp(vdm_Library* library, vsy_List* list)
{
  PropDeclare(kSPropFamily, library, PropVisitList(list));
}
void vdm_ReadSPropDataset(vsy_List* list, int kind, int* ints, double* doubles)
{
  PropFill(kSPropFamily, PropVisitList(list), kind, ints, doubles);
}
void vdm_LibraryFindSProp(vdm_Library* library, int* index, int* found)
{
  PropFind(library, "SOLN.T", index, found);
}
int vdm_DataFunLoadSProp(vdm_DataFun* df, vdm_Library* library, vsy_List* list, int index)
{
  PropItems made;
  const int code = PropLoad(kSPropFamily, df, library, index, made);
  if (code) {
    PropEndAll(kSPropFamily, made);
    return code;
  }
  // The stored id becomes the list position again. This is the counterpart of PropVisitList, so
  // gaps survive a save and load.
  for (auto& it : made) vsy_ListInsert(list, it.first, it.second);
  return 0;
}
void vdm_DataFunSaveSProp(vdm_DataFun* df, vsy_List* list)
{
  PropSave(kSPropFamily, df, PropVisitList(list));
}

void vdm_LibraryDefTCurve(vdm_Library* library, vsy_HashTable* table)
{
  const PropItems items = PropVisitTable(table);
  if (items.empty()) return;
  for (int k = 0; k < 4; ++k) {
    const PropShape sh = CurveShape(k, items);
    vdm_LibraryDefModelDataset(library, kCurveNames[k], sh.lrec, sh.nrow, sh.ncol, sh.type,
                               kCurveKinds[k], kCurveCode, kCurveWhat[k]);
  }
}

void vdm_ReadTCurveDataset(vsy_HashTable* table, int kind, int* ints, double* doubles)
{
  const PropItems items = PropVisitTable(table);
  // The kinds are distinct, so at most one slot is written; an unknown kind writes nothing.
  for (int k = 0; k < 4; ++k)
    if (kind == kCurveKinds[k]) CurveWrite(k, items, ints, doubles);
}

void vdm_LibraryFindTCurve(vdm_Library* library, int* index, int* found)
{
  PropFind(library, "FUNC.T", index, found);
}

int vdm_DataFunLoadTCurve(vdm_DataFun* df, vdm_Library* library, vsy_HashTable* table, int index)
{
  static const char* const fn = "vdm_DataFunLoadTCurve";
  vdm_ModelBuffer b[4];
  for (auto& x : b) vdm_ModelBufferInit(&x);
  PropItems made;
  // The one way out, for success too: it frees the buffers and ends every curve still in made.
  auto finish = [&](int code) {
    for (auto& x : b) vdm_ModelBufferFree(&x);
    for (auto& it : made) vis_TCurveEnd(static_cast<vis_TCurve*>(it.second));
    return code;
  };
  for (int k = 0; k < 4; ++k) {
    const int got = k == 0 ? vdm_DataFunReadModelIndex(df, library, index, &b[k], fn)
                           : vdm_DataFunReadModelBuffer(df, library, kCurveNames[k], &b[k], fn);
    if (got < 0) return finish(SYS_ERROR_MEMORY);
    // Unlike the optional property datasets, all four are required here.
    if (got == 0 || b[k].type != (k == 0 ? 4 : 1)) return finish(PropFormat(fn, kCurveNames[k]));
  }
  // The real dataset gives the number of curves, one per column, and the row width. Testing w < 4
  // first guarantees the four factors and keeps the division valid.
  const int w = b[0].nrow, n = b[0].ncol;
  if (w < 4 || n < 0 || b[0].num / w < n) return finish(PropFormat(fn, kCurveNames[0]));
  if (b[1].num / 2 < n) return finish(PropFormat(fn, kCurveNames[1]));
  if (b[2].num < n) return finish(PropFormat(fn, kCurveNames[2]));
  if (b[3].num < n) return finish(PropFormat(fn, kCurveNames[3]));
  for (int i = 0; i < n; ++i) {
    vis_TCurve* c = vis_TCurveBegin();
    if (!c) return finish(SYS_ERROR_MEMORY);
    made.emplace_back(b[3].ints[i], c);
    const int type = b[2].ints[i], nval = b[1].ints[2 * i], npts = b[1].ints[2 * i + 1];
    vis_TCurveDef(c, type, nval);
    const double* row = b[0].doubles + int64_t(i) * w;
    for (int k = 0; k < 4; ++k) vis_TCurveSetFactord(c, k + 1, row[k]);
    if (type == 0 && npts != 0) {
      // The stored counts must fit the row before pointers into it are passed on: nval 2 and 5
      // points need 15 values, so a width of 19 suffices and 18 is refused. A failure is reported
      // on the integer dataset, which holds the counts.
      if (npts < 0 || nval < 0 || int64_t(nval + 1) * npts > int64_t(w) - 4)
        return finish(PropFormat(fn, kCurveNames[1]));
      // The same layout CurveWrite uses: independent values from row + 4, dependent ones right
      // behind them.
      vis_TCurveSetPWLineardv(c, npts, row + 4, row + 4 + npts);
    }
    if (vis_TCurveError(c)) return finish(PropFormat(fn, kCurveNames[0]));
  }
  for (auto& it : made) vsy_HashTableInsert(table, it.first, it.second);
  // The curves now belong to the table; without this, finish would end them.
  made.clear();
  return finish(0);
}

void vdm_DataFunSaveTCurve(vdm_DataFun* df, vsy_HashTable* table)
{
  const PropItems items = PropVisitTable(table);
  if (items.empty()) return;
  vdm_DataFunBeginModelGroup(df, kCurveCode);
  vdm_ModelBuffer b;
  vdm_ModelBufferInit(&b);
  for (int k = 0; k < 4; ++k) {
    const PropShape sh = CurveShape(k, items);
    // Zeroed: the rows of shorter curves end with zeros.
    if (!vdm_ModelBufferAlloc(&b, sh.lrec, sh.type)) {
      vsy_ErrorReport("vdm_DataFunSaveModel", SYS_ERROR_MEMORY, "");
      // As in PropSave, the group is still ended after a failed allocation.
      break;
    }
    CurveWrite(k, items, b.ints, b.doubles);
    vdm_DataFunSaveModelDataset(df, kCurveNames[k], sh.lrec, sh.nrow, sh.ncol, sh.type, kCurveCode,
                                kCurveWhat[k], b.data);
  }
  vdm_ModelBufferFree(&b);
  vdm_DataFunEndGroup(df);
}

}  // extern "C"
