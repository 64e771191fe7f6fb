/*
 * Lets results share tables. A definer compares a new index, step, abscissa, section or component
 * table with the copies in a dictionary; an equal one gives its name back, otherwise a counter
 * numbers a new name, a copy is kept and the library gets a header. The dictionary is thus both
 * the test for reuse and the store from which vdm_LibraryReadCompanion hands out contents by
 * dataset name. The gather functions fill such dictionaries from datasets already stored, and the
 * link functions follow a dataset's attribute to its table. Dictionary entries are owned copies
 * that must be ended. The section-point functions pack the layer lists of entities into codes.
 */
#include "vdm/vdm_DatasetCompanion.h"

#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_DatasetResult.h"
#include "vis/vis_Group.h"
#include "vis/vis_IdTran.h"
#include "vsy/vsy_CFormat_p.h"
#include "vsy/vsy_CVect.h"
#include "vsy/vsy_DblVec.h"
#include "vsy/vsy_Dictionary.h"
#include "vsy/vsy_IntVec.h"
#include "vsy/vsy_Pack.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// One row ties an entity type to the base of its index dataset names and to the dataset kind.
// vdm_LibraryDefIndex goes from enttype to name and kind, vdm_LibraryReadCompanion from kind to
// the index dictionary, so both depend on the same rows.
struct CpIndexKind {
  int enttype;
  const char* base;
  int kind;
};

const CpIndexKind kCpIndexKinds[] = {{1, "INDX.NODE.T", 3101},      {2, "INDX.ELEM.EDGE.T", 5114},
                                     {3, "INDX.ELEM.FACE.T", 5115}, {4, "INDX.ELEM.T", 2101},
                                     {14, "INDX.MODE.T", 5109},     {15, "INDX.PANEL.T", 5112}};

// name needs room for 256 bytes, the limit given to the formatter. Base "HIST.STEP.T" with n 3
// gives "HIST.STEP.T:3".
void CpName(char* name, const char* base, int n)
{
  vsy_CFormatString(name, 256, "%s:%d", base, n);
}

void CpCopyName(char* name, const char* from)
{
  // strncpy writes no terminator when from has 255 or more characters, so the last byte is set by
  // hand.
  std::strncpy(name, from, 255);
  name[255] = 0;
}

bool CpIntVecEqual(vsy_IntVec* a, vsy_IntVec* b)
{
  int flag = 0;
  vsy_IntVecEqual(a, b, &flag);
  return flag != 0;
}

// Equal when every value up to the larger highest index agrees, a missing
// value counting as 0.
bool CpDblVecEqual(vsy_DblVec* a, vsy_DblVec* b)
{
  int na = 0, nb = 0;
  vsy_DblVecMaxIndex(a, &na);
  vsy_DblVecMaxIndex(b, &nb);
  // Running to the larger index makes {1, 2} equal to {1, 2, 0}, and two empty vectors equal as
  // well.
  const int n = na > nb ? na : nb;
  for (int i = 1; i <= n; ++i) {
    double x = 0, y = 0;
    if (i <= na) vsy_DblVecGet(a, i, &x);
    if (i <= nb) vsy_DblVecGet(b, i, &y);
    // The comparison is exact, without a tolerance. A NaN differs from itself, so a vector that
    // holds one matches no entry and gets a new name.
    if (x != y) return false;
  }
  return true;
}

void CpAddHeader(vdm_Library* library, int kind, const char* name, int64_t lrec, int nrow, int ncol,
                 int storage, vdm_Dataset** dataset)
{
  *dataset = nullptr;
  // Without a library dataset stays NULL, so a caller that adds attributes has to test it first.
  if (library) vdm_LibraryCreateDataset(library, kind, name, lrec, nrow, ncol, storage, dataset);
}

std::vector<int> CpMatches(vdm_Library* library, const char* pattern)
{
  // Two calls: the first, with room for 0 indices, yields the count, the second fills a vector of
  // that size. No match gives an empty vector, and the callers' loops do nothing.
  int num = 0;
  vdm_LibrarySearchDataset(library, pattern, 0, nullptr, &num);
  std::vector<int> idx(size_t(num > 0 ? num : 0));
  if (num > 0) vdm_LibrarySearchDataset(library, pattern, num, idx.data(), &num);
  return idx;
}

// The whole dataset as ints, or empty when it does not hold four-byte
// values of its size.
std::vector<int> CpReadInts(vdm_DataFun* df, vdm_Library* library, int idst, char* name, int* ncol)
{
  vdm_Dataset* ds = nullptr;
  vdm_LibraryGetDataset(library, idst, &ds);
  int64_t lrec = 0;
  int nrow = 0, type = 0;
  vdm_DatasetInq(ds, name, &lrec, &nrow, ncol, &type);
  // Having at least ncol values lets callers index the result up to ncol - 1 without a check of
  // their own, and the cap of 2^28 values bounds the buffer to 1 GiB. ncol is already set when a
  // check fails: callers take an empty result with ncol above 0 as a failure, and with ncol 0 as
  // an empty table.
  if (type != 1 || lrec < 0 || *ncol < 0 || lrec < *ncol || lrec > (int64_t(1) << 28)) return {};
  std::vector<int> v(static_cast<size_t>(lrec));
  vdm_DataFunReadDataset(df, idst, v.data());
  if (vdm_DataFunError(df)) return {};
  return v;
}

// The name of the first entry, in name order, whose content is equal: true
// with the name copied, false when none is.
template <typename T, typename Equal>
bool CpFindEqual(vsy_Dictionary* dictionary, Equal equal, char* name)
{
  // Without a dictionary there is nothing to reuse, so a definer then numbers a new name at every
  // call.
  if (!dictionary) return false;
  // The position of the walk is kept in the dictionary, the one handle both calls take, so equal
  // must not start another walk over the same dictionary.
  vsy_DictionaryInitIterOrder(dictionary);
  for (;;) {
    const char* key = nullptr;
    void* data = nullptr;
    vsy_DictionaryNextIter(dictionary, &key, &data);
    if (!key) return false;
    if (data && equal(static_cast<T*>(data))) {
      CpCopyName(name, key);
      return true;
    }
  }
}

// The text of a string attribute, "" when missing or of another type.
std::string CpAttributeText(vdm_Dataset* dataset, const char* name)
{
  int idx = -1, num = 0;
  vdm_DatasetSearchAttribute(dataset, name, 1, &idx, &num);
  if (num == 0) return std::string();
  vdm_Attribute* a = nullptr;
  vdm_DatasetGetAttribute(dataset, idx, &a);
  char attname[256], text[264] = "";
  int length = 0, type = 0;
  vdm_AttributeInq(a, attname, &length, &type);
  // Type 3 is a string. For another type text keeps its initial "", which callers then treat like
  // a missing attribute.
  if (type == 3) vdm_AttributeValue(a, text);
  return text;
}

void* CpLookup(vsy_Dictionary* dictionary, const std::string& name)
{
  // No dictionary, an empty name and a name not held all end as NULL, so the link functions need
  // no cases of their own.
  void* data = nullptr;
  if (dictionary && !name.empty()) vsy_DictionaryLookup(dictionary, name.c_str(), &data);
  return data;
}

// The id-table companions numbered "base:%d" (or "base:%d:%d" with m): the
// name of an equal table (false), or a new name with a copy kept (true).
bool CpDefIdTable(vsy_Dictionary* dictionary, const char* base, int m, int* counter,
                  vis_IdTran* idtran, char* name)
{
  name[0] = 0;
  const auto same = [&](vis_IdTran* entry) {
    int flag = 0;
    vis_IdTranEqual(entry, idtran, &flag);
    return flag != 0;
  };
  // An equal table ends the work before the counter moves. The false return tells the caller to
  // add no second header or group.
  if (CpFindEqual<vis_IdTran>(dictionary, same, name)) return false;
  ++*counter;
  // Counter 3 and base "ELEM.SECT.E" give "ELEM.SECT.E:3", and with m = 2 "ELEM.SECT.E:3:2".
  if (m)
    vsy_CFormatString(name, 256, "%s:%d:%d", base, *counter, m);
  else
    CpName(name, base, *counter);
  if (dictionary) {
    // A copy is stored because the entry has to outlive the call, while idtran stays the caller's
    // to change or end.
    vis_IdTran* copy = vis_IdTranBegin();
    vis_IdTranCopy(copy, idtran);
    vsy_DictionaryInsert(dictionary, name, copy);
  }
  return true;
}

// The layouts of several points and the points each names, in order.
struct CpLayout {
  int layout;
  int count;
  int points[5];

  bool Is(const std::vector<int>& pattern) const
  {
    // The sizes are compared first, so std::equal reads no element the pattern lacks. Order
    // counts: {8, 7} is not layout 2.
    return pattern.size() == size_t(count) && std::equal(points, points + count, pattern.begin());
  }
};

constexpr CpLayout kCpLayouts[] = {
    {2, 2, {7, 8}}, {3, 3, {7, 1, 8}}, {5, 2, {7, 1}}, {6, 2, {1, 8}}, {11, 5, {7, 9, 1, 10, 8}}};

// The packed value of one entity's list of (point, layer) codes.
int CpPackList(const std::vector<int>& list, bool* irregular)
{
  if (list.empty()) return 0;
  // Called once per entity: the pattern's room is kept between calls.
  static thread_local std::vector<int> pattern;
  pattern.clear();
  // The codes of layer 1 form the pattern, and a point of a later layer must equal the one at the
  // same place pos in it. The codes (7,1) (8,1) (7,2) (8,2) give the pattern {7, 8}, match it
  // again in layer 2 and pack as layout 2 with 4 points.
  int layer = 1, pos = 0;
  bool ok = true;
  for (size_t k = 0; k < list.size() && ok; ++k) {
    int point = 0, number = 0;
    vsy_UnpackTypeNum(list[k], &point, &number);
    // A list that starts on another layer has no first layer to compare with and counts as
    // irregular.
    if (k == 0 && number != 1) ok = false;
    if (!ok) break;
    // Once layer 2 has begun this test fails, so a later code of layer 1 drops to the mismatch
    // below instead of growing the pattern.
    if (number == 1 && layer == 1) {
      pattern.push_back(point);
      ++pos;
      continue;
    }
    if (number == layer + 1) {
      // The next layer may begin when the one before has used the whole pattern. A jump from layer
      // 1 to layer 3 is neither the next nor the current layer and is refused below.
      if (pos != int(pattern.size())) ok = false;
      layer = number;
      pos = 0;
    } else if (number != layer) {
      ok = false;
    }
    // pos is tested before the access, since a layer with more points than the first would read
    // past the pattern.
    if (!ok || pos >= int(pattern.size()) || pattern[size_t(pos)] != point) {
      ok = false;
      break;
    }
    ++pos;
  }
  int code = 0;
  if (!ok) {
    *irregular = true;
    // Layout 0 marks the irregular list, and its count is still kept. The flag is set but not
    // cleared here, so one such list marks a whole run of vdm_SectionPointsPack.
    vsy_PackTypeNum(0, int(list.size()), &code);
    return code;
  }
  // Starting from the first point covers a layer of one point: the pattern {1} packs as layout 1.
  // The pattern {7, 1, 8} is found in the table and becomes 3.
  int layout = pattern[0];
  for (const CpLayout& l : kCpLayouts)
    if (l.Is(pattern)) layout = l.layout;
  vsy_PackTypeNum(layout, int(list.size()), &code);
  return code;
}

}  // namespace

extern "C" {

void vdm_SectionPointsAdd(vsy_CVect* codes, int entity, int layout, int layer)
{
  // Called once per entry of a layered table: no allocation.
  const int* points = &layout;
  // A layout outside the table is itself the single point, which is why points first refers to the
  // argument. Layout 3 on layer 2 takes the table row instead and adds (7,2), (1,2), (8,2).
  int count = 1;
  for (const CpLayout& l : kCpLayouts)
    if (l.layout == layout) {
      points = l.points;
      count = l.count;
    }
  // Points go in the order of the table because CpPackList tells a layout by the order of its
  // points. For the same reason the caller has to add the layers of an entity in rising order from
  // 1.
  for (int k = 0; k < count; ++k) {
    int code = 0;
    vsy_PackTypeNum(points[k], layer, &code);
    vsy_CVectAdd(codes, entity, code);
  }
}

void vdm_SectionPointsPack(vsy_CVect* codes, int n, vis_IdTran* idtran, int* irregular)
{
  bool odd = false;
  std::vector<int> list;
  for (int e = 1; e <= n; ++e) {
    int count = 0;
    vsy_CVectNum(codes, e, &count);
    // The buffer is sized to the count asked just before, as vsy_CVectGet writes the codes
    // straight into it. One vector serves all entities, so its room is reused.
    list.assign(size_t(count > 0 ? count : 0), 0);
    if (count > 0) vsy_CVectGet(codes, e, &count, list.data());
    vis_IdTranSetId(idtran, e, CpPackList(list, &odd));
  }
  *irregular = odd ? 1 : 0;
}

void vdm_LibraryDefIndex(vdm_Library* library, vsy_Dictionary* dictionary, int enttype,
                         int* counter, vis_IdTran* idtran, char* name)
{
  name[0] = 0;
  const CpIndexKind* kind = nullptr;
  for (const CpIndexKind& k : kCpIndexKinds)
    if (k.enttype == enttype) kind = &k;
  // A type without a row leaves name as "" and the counter as it was.
  if (!kind) return;
  const auto same = [&](vis_IdTran* entry) {
    int parent = 0, child = 0, flag = 0;
    vis_IdTranGetEntType(entry, &parent, &child);
    // An edge or face table is told by its child type, because its parent type is that of the
    // element; other tables go by the parent. An entry with parent type 0 is compared as if it had
    // the type asked for.
    const int type = (enttype == 2 || enttype == 3) ? child : (parent ? parent : enttype);
    if (type == enttype) vis_IdTranEqual(entry, idtran, &flag);
    return flag != 0;
  };
  if (CpFindEqual<vis_IdTran>(dictionary, same, name)) return;
  ++*counter;
  CpName(name, kind->base, *counter);
  if (dictionary) {
    vis_IdTran* copy = vis_IdTranBegin();
    vis_IdTranCopy(copy, idtran);
    vsy_DictionaryInsert(dictionary, name, copy);
  }
  int k = 0;
  vis_IdTranCount(idtran, 1, &k);
  vdm_Dataset* ds = nullptr;
  // An edge or face table has two rows, so k = 5 gives 2 by 5 and a length of 10. A panel table
  // counts two ids to a column, so k = 6 gives 2 by 3. The other types are one row of k.
  if (enttype == 2 || enttype == 3)
    CpAddHeader(library, kind->kind, name, 2 * int64_t(k), 2, k, 1, &ds);
  else if (enttype == 15)
    CpAddHeader(library, kind->kind, name, 2 * int64_t(k / 2), 2, k / 2, 3, &ds);
  else
    CpAddHeader(library, kind->kind, name, k, 1, k, 1, &ds);
  if (ds) {
    int sum = 0;
    vis_IdTranCheckSum(idtran, &sum);
    vdm_DatasetAddAttInteger(ds, "CheckSum", 1, &sum);
  }
}

void vdm_LibraryDefHistStep(vdm_Library* library, vsy_Dictionary* dictionary, int* counter,
                            vsy_IntVec* steps, char* name)
{
  name[0] = 0;
  const auto same = [&](vsy_IntVec* entry) { return CpIntVecEqual(entry, steps); };
  // A reused list returns with counter, dictionary and library untouched.
  if (CpFindEqual<vsy_IntVec>(dictionary, same, name)) return;
  ++*counter;
  CpName(name, "HIST.STEP.T", *counter);
  if (dictionary) {
    vsy_IntVec* copy = vsy_IntVecBegin();
    vsy_IntVecCopy(copy, steps);
    vsy_DictionaryInsert(dictionary, name, copy);
  }
  int k = 0;
  // Steps count from 1, so the highest index set is also the number of columns: a list filled up
  // to 12 gives 12.
  vsy_IntVecMaxIndex(steps, &k);
  vdm_Dataset* ds = nullptr;
  CpAddHeader(library, 5102, name, k, 1, k, 1, &ds);
}

void vdm_LibraryDefHistory(vdm_Library* library, vsy_Dictionary* dictionary, int type, int* counter,
                           vsy_DblVec* values, char* name)
{
  name[0] = 0;
  const char* base = nullptr;
  if (type >= 1 && type <= 3)
    base = type == 1 ? "HIST.TIME.T" : type == 2 ? "HIST.FREQUENCY.T" : "HIST.LOADFACTOR.T";
  if (type == 4 || type == 7) base = "HIST.EIGENVALUE.T";
  if (type == 8) base = "HIST.ARCLENGTH.T";
  // Types without a base, such as 5 and 6, leave name as "" and count nothing.
  if (!base) return;
  const auto same = [&](vsy_DblVec* entry) { return CpDblVecEqual(entry, values); };
  if (CpFindEqual<vsy_DblVec>(dictionary, same, name)) return;
  ++*counter;
  CpName(name, base, *counter);
  if (dictionary) {
    vsy_DblVec* copy = vsy_DblVecBegin();
    vsy_DblVecCopy(copy, values);
    vsy_DictionaryInsert(dictionary, name, copy);
  }
  int k = 0;
  vsy_DblVecMaxIndex(values, &k);
  vdm_Dataset* ds = nullptr;
  // Type 7 stores two numbers for one complex value: 10 numbers make 5 columns with storage 6, the
  // code that vdm_LibraryReadCompanion takes for pairs.
  if (type == 7)
    CpAddHeader(library, 5101, name, k / 2, 1, k / 2, 6, &ds);
  else
    CpAddHeader(library, 5101, name, k, 1, k, 2, &ds);
}

void vdm_LibraryDefElemSect(vdm_Library* library, vsy_Dictionary* dictionary, int k, int m,
                            int* counter, vis_IdTran* idtran, char* name,
                            vsy_Dictionary* groupdictionary, vis_Group* group)
{
  // For a reused table the function ends here, so the group kept with the first equal table stays
  // the one under that name.
  if (!CpDefIdTable(dictionary, "ELEM.SECT.E", m, counter, idtran, name)) return;
  if (groupdictionary && group) {
    vis_Group* copy = vis_GroupBegin();
    vis_GroupCopy(copy, group);
    vsy_DictionaryInsert(groupdictionary, name, copy);
  }
  vdm_Dataset* ds = nullptr;
  CpAddHeader(library, 5105, name, k, 1, k, 1, &ds);
}

void vdm_LibraryDefElemLays(vdm_Library* library, vsy_Dictionary* dictionary, int* counter,
                            vsy_CVect* layers, char* name, int* made)
{
  name[0] = 0;
  *made = 0;
  // Lists beyond the highest one set are empty; the room beyond it (whole pages) is not
  // walked, which for a small model costs more than the model's lists.
  int highest = 0, s = 0;
  vsy_CVectInq(layers, &highest);
  // The header's length is the sum of the list lengths: lists of 2, 0 and 3 layers give s = 5. A
  // sum of 0 leaves name as "" and made at 0.
  for (int e = 1; e <= highest; ++e) {
    int n = 0;
    vsy_CVectNum(layers, e, &n);
    s += n;
  }
  if (s == 0) return;
  *made = 1;
  const auto same = [&](vsy_CVect* entry) {
    int flag = 0;
    vsy_CVectEqual(entry, layers, &flag);
    return flag != 0;
  };
  // made is already 1 at this point, so a reused name is reported just like a new one.
  if (CpFindEqual<vsy_CVect>(dictionary, same, name)) return;
  ++*counter;
  CpName(name, "ELEM.LAYS.T", *counter);
  if (dictionary) {
    vsy_CVect* copy = vsy_CVectBegin();
    vsy_CVectCopy(copy, layers);
    vsy_DictionaryInsert(dictionary, name, copy);
  }
  vdm_Dataset* ds = nullptr;
  CpAddHeader(library, 5106, name, s, 1, s, 1, &ds);
}

void vdm_LibraryDefEntDof(vdm_Library* library, vsy_Dictionary* dictionary, int k, int m,
                          int* counter, vis_IdTran* idtran, char* name)
{
  if (!CpDefIdTable(dictionary, "ENT.DOF.T", m, counter, idtran, name)) return;
  vdm_Dataset* ds = nullptr;
  // The product is formed in 64 bits, as 2 * k would overflow an int from k = 2^30 on.
  CpAddHeader(library, 5107, name, 2 * int64_t(k), 2, k, 1, &ds);
}

void vdm_LibraryDefComp(vdm_Library* library, vsy_Dictionary* dictionary, int nodal, int elemnode,
                        int64_t lrec, int nrow, int ncol, const char* indexname, int* counter,
                        vsy_IntVec* content, char* name)
{
  name[0] = 0;
  const auto same = [&](vsy_IntVec* entry) { return CpIntVecEqual(entry, content); };
  // The comparison sees content alone, not indexname, the sizes or the nodal flags. The caller
  // therefore has to put into content whatever tells two component tables apart.
  if (CpFindEqual<vsy_IntVec>(dictionary, same, name)) return;
  ++*counter;
  CpName(name, nodal == 1 ? "COMP.N" : elemnode == 1 ? "COMP.EN" : "COMP.E", *counter);
  if (dictionary) {
    vsy_IntVec* copy = vsy_IntVecBegin();
    vsy_IntVecCopy(copy, content);
    vsy_DictionaryInsert(dictionary, name, copy);
  }
  vdm_Dataset* ds = nullptr;
  CpAddHeader(library, nodal == 1 ? 5103 : 5104, name, lrec, nrow, ncol, 1, &ds);
  // The attributes belong to a new header, so without a library there is nothing to put them on.
  if (!ds) return;
  vdm_DatasetAddAttString(ds, "Link.Index", indexname ? indexname : "");
  if (nodal != 1 && elemnode == 1) vdm_DatasetAddAttString(ds, "Structure", "ElementNode");
}

void vdm_DataFunGatherIndex(vdm_DataFun* df, vdm_Library* library, vsy_Dictionary* dictionary,
                            int* count)
{
  *count = 0;
  for (const char* pattern : {"INDX.*.T:*", "SET.*.T:*"}) {
    for (int idst : CpMatches(library, pattern)) {
      char name[256] = "";
      vdm_Dataset* ds = nullptr;
      vdm_LibraryGetDataset(library, idst, &ds);
      vdm_DatasetGetName(ds, name);
      const std::string n = name;
      int parent = 0, child = 0;
      // FACE and EDGE are looked for before ELEM because "INDX.ELEM.FACE.T" holds both words; the
      // other order would take a face table for an element table.
      if (n.find("FACE") != std::string::npos) {
        parent = 4;
        child = 3;
      } else if (n.find("EDGE") != std::string::npos) {
        parent = 4;
        child = 2;
      } else if (n.find("ELEM") != std::string::npos) {
        parent = 4;
      } else if (n.find("NODE") != std::string::npos) {
        parent = 1;
      } else if (n.find("MODE") != std::string::npos) {
        parent = 14;
      } else if (n.find("PANEL") != std::string::npos) {
        parent = 15;
      } else {
        continue;
      }
      int ncol = 0;
      const std::vector<int> v = CpReadInts(df, library, idst, name, &ncol);
      // No values although there are columns means the read was refused or failed, and the dataset
      // is skipped. A table of 0 columns is still stored.
      if (v.empty() && ncol > 0) continue;
      vis_IdTran* t = vis_IdTranBegin();
      // Tables with a child type get their columns numbered 1 to ncol in place of the stored
      // values; the others take the first ncol values.
      vis_IdTranDef(t, ncol);
      vis_IdTranSetEntType(t, parent, child);
      // One-row tables: the entity numbers themselves.
      for (int j = 1; j <= ncol; ++j) vis_IdTranSetId(t, j, child ? j : v[size_t(j - 1)]);
      // The dictionary holds bare pointers, so an entry already under this name is ended before
      // the new one takes its place.
      void* old = nullptr;
      vsy_DictionaryLookup(dictionary, name, &old);
      vis_IdTranEnd(static_cast<vis_IdTran*>(old));
      vsy_DictionaryInsert(dictionary, name, t);
      ++*count;
    }
  }
}

void vdm_DataFunGatherSteps(vdm_DataFun* df, vdm_Library* library, vsy_Dictionary* dictionary,
                            int* count)
{
  *count = 0;
  for (int idst : CpMatches(library, "HIST.STEP.T:*")) {
    char name[256] = "";
    int ncol = 0;
    const std::vector<int> v = CpReadInts(df, library, idst, name, &ncol);
    if (v.empty() && ncol > 0) continue;
    vsy_IntVec* s = vsy_IntVecBegin();
    // An empty step list is defined with room for 1 and stays without values.
    vsy_IntVecDef(s, ncol > 0 ? ncol : 1);
    for (int j = 1; j <= ncol; ++j) vsy_IntVecSet(s, j, v[size_t(j - 1)]);
    void* old = nullptr;
    vsy_DictionaryLookup(dictionary, name, &old);
    vsy_IntVecEnd(static_cast<vsy_IntVec*>(old));
    vsy_DictionaryInsert(dictionary, name, s);
    ++*count;
  }
}

void vdm_DataFunGatherHistory(vdm_DataFun* df, vdm_Library* library, vsy_Dictionary* dictionary,
                              int type, int* count)
{
  *count = 0;
  const char* pattern = type == 1                  ? "HIST.TIME.T:*"
                        : type == 2                ? "HIST.FREQUENCY.T:*"
                        : type == 3                ? "HIST.LOADFACTOR.T:*"
                        : (type == 4 || type == 5) ? "HIST.EIGENVALUE.T:*"
                                                   : nullptr;
  if (!pattern) return;
  for (int idst : CpMatches(library, pattern)) {
    vdm_Dataset* ds = nullptr;
    vdm_LibraryGetDataset(library, idst, &ds);
    char name[256] = "";
    int64_t lrec = 0;
    int nrow = 0, ncol = 0, dtype = 0;
    vdm_DatasetInq(ds, name, &lrec, &nrow, &ncol, &dtype);
    // Type 2 is read as float and 4 as double; other types, complex ones included, are skipped.
    // lrec has to cover ncol because the loop below takes that many values, and 2^27 doubles make
    // 1 GiB.
    if ((dtype != 2 && dtype != 4) || ncol < 0 || lrec < ncol || lrec > (int64_t(1) << 27))
      continue;
    std::vector<double> d(static_cast<size_t>(lrec));
    std::vector<float> f(static_cast<size_t>(lrec));
    vdm_DataFunReadDataset(df, idst, dtype == 2 ? static_cast<void*>(f.data()) : d.data());
    if (vdm_DataFunError(df)) continue;
    vsy_DblVec* v = vsy_DblVecBegin();
    vsy_DblVecDef(v, ncol > 0 ? ncol : 1);
    for (int j = 1; j <= ncol; ++j)
      vsy_DblVecSet(v, j, dtype == 2 ? double(f[size_t(j - 1)]) : d[size_t(j - 1)]);
    void* old = nullptr;
    vsy_DictionaryLookup(dictionary, name, &old);
    vsy_DblVecEnd(static_cast<vsy_DblVec*>(old));
    vsy_DictionaryInsert(dictionary, name, v);
    ++*count;
  }
}

void vdm_DatasetGetLinkIndex(vdm_Dataset* dataset, vsy_Dictionary* dictionary, int* count,
                             vis_IdTran** idtran)
{
  *idtran = nullptr;
  int idx = -1, num = 0;
  vdm_DatasetSearchAttribute(dataset, "Link.Index", 1, &idx, &num);
  // Without the attribute the columns are numbered directly, so the column count is the answer. A
  // linked name the dictionary does not hold gives NULL as well, but with count 0.
  if (num == 0) {
    vdm_DatasetGetNumCol(dataset, count);
    return;
  }
  *idtran = static_cast<vis_IdTran*>(CpLookup(dictionary, CpAttributeText(dataset, "Link.Index")));
  *count = 0;
  if (*idtran) vis_IdTranCount(*idtran, 1, count);
}

void vdm_DatasetGetLinkSection(vdm_Dataset* dataset, vsy_Dictionary* dictionary, int* layout,
                               vis_IdTran** idtran, vsy_Dictionary* groupdictionary,
                               vis_Group** group)
{
  int enttype = 0, subtype = 0;
  vdm_DatasetGetEntType(dataset, &enttype, &subtype);
  *layout = subtype == 1 ? 2 : subtype == 12 ? 3 : 0;
  const std::string name = CpAttributeText(dataset, "Link.Section");
  *idtran = static_cast<vis_IdTran*>(CpLookup(dictionary, name));
  if (group) *group = static_cast<vis_Group*>(CpLookup(groupdictionary, name));
}

}  // extern "C"

namespace {

// The dictionary walk hands entries over as void pointers. These three restore the type, one for
// each place in the dictionaries array.
void CpEndIdTran(void* v)
{
  vis_IdTranEnd(static_cast<vis_IdTran*>(v));
}
void CpEndIntVec(void* v)
{
  vsy_IntVecEnd(static_cast<vsy_IntVec*>(v));
}
void CpEndDblVec(void* v)
{
  vsy_DblVecEnd(static_cast<vsy_DblVec*>(v));
}

}  // namespace

extern "C" {

int vdm_LibraryReadCompanion(vsy_Dictionary* const dictionaries[3], vdm_Dataset* ds, int kind,
                             void* data)
{
  // list is the place in dictionaries: 0 index tables, 1 steps, 2 abscissa values, and -1 for a
  // kind that has no dictionary and returns 0.
  int list = kind == 5102 ? 1 : kind == 5101 ? 2 : -1;
  for (const CpIndexKind& k : kCpIndexKinds)
    if (k.kind == kind) list = 0;
  if (list < 0 || !dictionaries[list]) return 0;
  char name[256];
  int64_t lrec = 0;
  int nrow = 0, ncol = 0, type = 0;
  vdm_DatasetInq(ds, name, &lrec, &nrow, &ncol, &type);
  void* entry = nullptr;
  vsy_DictionaryLookup(dictionaries[list], name, &entry);
  if (!entry) return 0;
  if (list == 0) {
    int n = 0, *ids = nullptr;
    vis_IdTranPtrIds(static_cast<vis_IdTran*>(entry), &n, &ids);
    // The copy stops at the shorter of the two lengths, so data beyond the stored ids keeps what
    // the caller had there.
    for (int64_t k = 0; k < lrec && k < n; ++k) static_cast<int*>(data)[k] = ids[k];
  } else if (list == 1) {
    auto* v = static_cast<vsy_IntVec*>(entry);
    // The vectors count from 1.
    for (int64_t k = 0; k < lrec; ++k) vsy_IntVecGet(v, int(k + 1), static_cast<int*>(data) + k);
  } else {
    auto* v = static_cast<vsy_DblVec*>(entry);
    // Complex values are pairs.
    const int64_t n = type == 6 || type == 7 ? 2 * lrec : lrec;
    for (int64_t k = 0; k < n; ++k) {
      double t = 0;
      vsy_DblVecGet(v, int(k + 1), &t);
      // The vector holds doubles whatever the dataset's type. Types 4 and 7 are written as double,
      // the others narrowed to float, so data must have room for that type.
      if (type == 4 || type == 7)
        static_cast<double*>(data)[k] = t;
      else
        static_cast<float*>(data)[k] = float(t);
    }
  }
  return 1;
}

void vdm_LibraryClearCompanions(vsy_Dictionary* const dictionaries[3], int counters[3])
{
  void (*const ends[3])(void*) = {CpEndIdTran, CpEndIntVec, CpEndDblVec};
  for (int k = 0; k < 3; ++k) {
    if (!dictionaries[k]) continue;
    // The entries are ended before the clear, which drops the last pointers to them. Counters
    // restart with the emptied dictionary, and a list without a dictionary keeps its counter.
    vsy_DictionaryForEach(dictionaries[k], ends[k]);
    vsy_DictionaryClear(dictionaries[k]);
    counters[k] = 0;
  }
}

}  // extern "C"
