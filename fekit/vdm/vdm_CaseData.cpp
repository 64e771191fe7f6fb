// Case model datasets: restraint, initial-condition and multipoint-
// constraint cases as families of datasets named with the case id.
#include "vdm/vdm_CaseData.h"

#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_DatasetResult.h"
#include "vdm/vdm_LMan_p.h"
#include "vdm/vdm_Library.h"
#include "vdm/vdm_ModelDataset.h"
#include "vdm/vdm_ModelFormat_p.h"
#include "vis/vis_CPair.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_ICase.h"
#include "vis/vis_LCase.h"
#include "vis/vis_Shape.h"
#include "vis/vis_MCase.h"
#include "vis/vis_RCase.h"
#include "vsy/vsy_CFormat_p.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace {

// Upper bound on the dof tags a case can use. The tag arrays below have this length, while the row
// arrays have one more place so that a tag from 1 to 31 can serve directly as an index. The
// restraint and initial-condition loaders refuse tags outside that range.
constexpr int kMaxTags = 31;

// One dataset of a case as Declare, Fill and Save see it. Its values are
// ints (also the four-character names) or doubles; complex values are
// pairs of doubles counted once in lrec.
struct CaseSet {
  std::string name;
  int kind = 0;
  // Filled by CaseSetLength once a gather is complete, because the values are often put in after
  // the set is added.
  int64_t lrec = 0;
  // The declared and the saved column counts are kept apart because ICaseGather declares its
  // values with the model's node count but saves them with the number of nodes that carry values.
  // Types 4 and 7 take their values from doubles, other types from ints.
  int nrow = 1, ncol = 0, ncolsave = 0, type = 1;
  const char* description = "";
  std::vector<int> ints;
  std::vector<double> doubles;
  // String attributes before the link one: on declaration, on saving.
  std::vector<std::pair<const char*, const char*>> declattrs, saveattrs;
  // Contact pairs also use this slot for a "Name" attribute, and linkto then holds the pair's name
  // instead of a dataset name.
  const char* link = nullptr;  // "Link.Index" or "Link.Size"
  std::string linkto;
  // Two flags, because some sets get the link when declared but not when saved, such as
  // "REST.DISP.N" and the table id sets of restraints and loads.
  bool linkdeclared = false, linksaved = false;
  // CaseSave opens a new case group when this number changes from one set to the next, so sets of
  // one group have to stand next to each other. Numbers must not be negative, since -1 there means
  // that no group is open.
  int group = 0;  // the case group Save writes it in
  // The length of a set whose values were not gathered (a declaration needs
  // the sizes alone); negative when the values are there to count.
  int64_t sized = -1;
  // The pointer is borrowed from the set's own vector and holds until that vector changes or the
  // set is destroyed.
  const void* Values() const
  {
    return type == 4 || type == 7 ? static_cast<const void*>(doubles.data())
                                  : static_cast<const void*>(ints.data());
  }
};

using CaseSets = std::vector<CaseSet>;

// Joins a root and a case id with a colon, so "REST.TAG.T" and 3 give "REST.TAG.T:3". The gathers
// and the loaders both build names here, which is what lets a loader find the companions of a
// dataset.
std::string CaseName(const char* root, int id)
{
  char name[128];
  vsy_CFormatString(name, sizeof name, "%s:%-d", root, id);
  return name;
}

// The reference returned points into the vector, so the next CaseAdd may leave it dangling.
// Callers finish with one set before adding the next, or go back to it by index as CPairGather
// does. The description is kept as a bare pointer and must outlive the set.
CaseSet& CaseAdd(CaseSets& sets, const char* root, int id, int kind, int nrow, int ncol, int type,
                 const char* description, int group)
{
  sets.emplace_back();
  CaseSet& s = sets.back();
  s.name = CaseName(root, id);
  s.kind = kind;
  s.nrow = nrow;
  s.ncol = s.ncolsave = ncol;
  s.type = type;
  s.description = description;
  s.group = group;
  return s;
}

// A preset length wins over the vectors, which are empty when a case was only counted. Otherwise a
// complex set counts pairs: 12 doubles of type 7 give a length of 6, while 12 doubles of type 4
// give 12.
void CaseSetLength(CaseSet& s)
{
  if (s.sized >= 0) {
    s.lrec = s.sized;
    return;
  }
  const int64_t n = s.type == 4   ? int64_t(s.doubles.size())
                    : s.type == 7 ? int64_t(s.doubles.size() / 2)
                                  : int64_t(s.ints.size());
  s.lrec = n;
}

// Packs the name into 20 words of four characters, 80 bytes in all, padded with zeros. A longer
// name is cut, and one of 80 characters or more leaves no terminating zero, so readers must supply
// their own.
std::vector<int> CaseNameWords(const char* name)
{
  std::vector<int> words(20, 0);
  std::memcpy(words.data(), name, std::min(std::strlen(name), size_t(80)));
  return words;
}

// Passes on names, shapes, lengths and attributes but no values, so it works equally for sets that
// were counted without being gathered.
void CaseDeclare(vdm_Library* library, const CaseSets& sets, int code)
{
  for (const CaseSet& s : sets) {
    vdm_Dataset* ds = vdm_LibraryDefModelDataset(library, s.name.c_str(), s.lrec, s.nrow, s.ncol,
                                                 s.type, s.kind, code, s.description);
    // Without a dataset there is nothing to hang attributes on; the remaining sets are still
    // declared.
    if (!ds) continue;
    for (const auto& a : s.declattrs) vdm_DatasetAddAttString(ds, a.first, a.second);
    if (s.link && s.linkdeclared) vdm_DatasetAddAttString(ds, s.link, s.linkto.c_str());
  }
}

// Copies the set with this kind code and stops there. The caller's array must have room for the
// whole set, and just the pointer that matches the value type is written. If the case has no such
// set, both arrays stay as they were.
void CaseFill(const CaseSets& sets, int kind, int* ints, double* doubles)
{
  for (const CaseSet& s : sets) {
    if (s.kind != kind) continue;
    if (s.type == 4 || s.type == 7)
      std::copy(s.doubles.begin(), s.doubles.end(), doubles);
    else
      std::copy(s.ints.begin(), s.ints.end(), ints);
    return;
  }
}

// Writes the sets in order and opens and closes case groups as the group number changes. A
// restraint case with a name, node and element restraints has numbers 0, 1 and 2, so with
// groupflag set it yields three groups, all titled with the same case id. An empty list opens no
// group.
void CaseSave(vdm_DataFun* df, const CaseSets& sets, int code, int groupflag, int id)
{
  int open = -1;
  for (const CaseSet& s : sets) {
    if (s.group != open) {
      if (open >= 0) vdm_DataFunEndCaseGroup(df, groupflag);
      vdm_DataFunBeginCaseGroup(df, groupflag, id);
      open = s.group;
    }
    // The pointer from Values is used within this call, while the set is still in place. The
    // column count is ncolsave, which may be smaller than the declared one.
    const int idst = vdm_DataFunSaveModelDataset(df, s.name.c_str(), s.lrec, s.nrow, s.ncolsave,
                                                 s.type, code, s.description, s.Values());
    // A negative result gives no dataset to attach attributes to, so they are skipped and the next
    // set is tried.
    if (idst < 0) continue;
    for (const auto& a : s.saveattrs) vdm_DataFunSetAttribute(df, idst, a.first, 0, 3, a.second);
    if (s.link && s.linksaved) vdm_DataFunSetAttribute(df, idst, s.link, 0, 3, s.linkto.c_str());
  }
  // Closes the last group; open is still -1 when there were no sets, and then nothing was begun.
  if (open >= 0) vdm_DataFunEndCaseGroup(df, groupflag);
}

template <typename T>
T* CaseLookup(vsy_HashTable* table, int id)
{
  // Starts as null so that a null table gives a null result. The cast below is unchecked, so T
  // must be the type the table was filled with.
  void* data = nullptr;
  if (table) vsy_HashTableLookup(table, id, &data);
  return static_cast<T*>(data);
}

// Takes a snapshot of the table's keys and objects before any work is done on them. The objects
// still belong to the table. A null object ends the walk, as it is the sign that the iteration is
// over.
std::vector<std::pair<int, void*>> CaseItems(vsy_HashTable* table)
{
  std::vector<std::pair<int, void*>> items;
  if (!table) return items;
  int key = 0;
  void* data = nullptr;
  vsy_HashTableInitIter(table);
  for (vsy_HashTableNextIter(table, &key, &data); data; vsy_HashTableNextIter(table, &key, &data))
    items.emplace_back(key, data);
  return items;
}

void CaseFind(vdm_Library* library, const char* pattern, int maxnum, int* indices, int* num)
{
  *num = 0;
  // FindRCase passes on whatever room is left, which may be zero; the count has already been
  // cleared by then.
  if (maxnum <= 0) return;
  vdm_LibrarySearchDataset(library, pattern, maxnum, indices, num);
}

// Reports the named dataset as badly formed and returns the error code. Loaders return it as it
// is, while CaseReader hands it on negated, which relies on the code being positive.
int CaseFormat(const char* fn, const std::string& name)
{
  return vdm_model::ReportFormat(fn, name.c_str());
}

// Hands a fresh case object to the table; one the table could not take (no memory) is
// ended, so that nothing is left holding it: SYS_ERROR_MEMORY then, else 0.
template <typename C>
int CaseAdopt(vsy_HashTable* table, int id, C* c, void (*end)(C*))
{
  // The insertion is judged by looking the id up again: if the table does not give back this very
  // object, it was not taken.
  vsy_HashTableInsert(table, id, c);
  if (CaseLookup<C>(table, id) == c) return 0;
  // The object is gone after this, so a caller that gets an error must drop its own pointer too.
  end(c);
  return SYS_ERROR_MEMORY;
}

// The answer to an object that refused what a table gave it: a memory failure stays one,
// anything else was the table's fault.
int CaseRefusal(int code, const char* fn, const std::string& name)
{
  return code == SYS_ERROR_MEMORY ? code : CaseFormat(fn, name);
}

// A load's buffers, released however it ends, and its reads: by index or
// name, 1 read, 0 absent, or minus the error code (a dataset of another
// storage type than those allowed is a format error).
struct CaseReader {
  vdm_DataFun* df;
  vdm_Library* library;
  const char* fn;
  std::vector<vdm_ModelBuffer> bufs;
  // The slot count is fixed here and the vector is not resized afterwards, so a reference to one
  // buffer stays good while other slots are read. LoadLCase depends on that for its values buffer.
  CaseReader(vdm_DataFun* d, vdm_Library* l, const char* f, int n) : df(d), library(l), fn(f)
  {
    bufs.resize(size_t(n));
    // Each buffer is initialised up front because the destructor frees all slots, including those
    // an early return left unread.
    for (auto& b : bufs) vdm_ModelBufferInit(&b);
  }
  ~CaseReader()
  {
    for (auto& b : bufs) vdm_ModelBufferFree(&b);
  }
  // A copy would hold the same buffer contents, and both destructors would free them.
  CaseReader(const CaseReader&) = delete;
  CaseReader& operator=(const CaseReader&) = delete;
  // Turns the result of a read into the three-way answer the loaders test. The type is looked at
  // after a successful read alone, since an absent dataset leaves nothing to judge.
  int Check(int got, vdm_ModelBuffer& b, const std::string& name, int t1, int t2)
  {
    if (got < 0) return -SYS_ERROR_MEMORY;
    if (got == 0) return 0;
    if (b.type != t1 && b.type != t2) return -CaseFormat(fn, name);
    return 1;
  }
  int ByName(int slot, const std::string& name, int t1, int t2 = -1)
  {
    vdm_ModelBuffer& b = bufs[size_t(slot)];
    // The buffer goes to Check by reference, so Check sees the type this read has just stored, in
    // whatever order the arguments are evaluated.
    return Check(vdm_DataFunReadModelBuffer(df, library, name.c_str(), &b, fn), b, name, t1, t2);
  }
  int ByIndex(int slot, int index, const std::string& name, int t1, int t2 = -1)
  {
    vdm_ModelBuffer& b = bufs[size_t(slot)];
    return Check(vdm_DataFunReadModelIndex(df, library, index, &b, fn), b, name, t1, t2);
  }
  vdm_ModelBuffer& operator[](int slot) { return bufs[size_t(slot)]; }
};

// The key dataset at index: its name, case id and "Link.Index" or
// "Link.Size" target.
struct CaseKey {
  std::string name;
  int id = 0;
  // Empty when no link was asked for or none was found; the loaders take that to mean that the
  // dataset has no companion table.
  std::string link;
  // Set last, so it is false when the index was negative or gave no dataset. The other fields mean
  // nothing in that case.
  bool ok = false;
};

// Collects what a loader needs to know before it reads any values. The id is the first one in the
// dataset name, so "REST.COMP.N:3" belongs to case 3, and it leads to the companion datasets.
CaseKey CaseKeyAt(vdm_Library* library, int index, const char* link)
{
  CaseKey k;
  vdm_Dataset* ds = nullptr;
  if (index >= 0) vdm_LibraryGetDataset(library, index, &ds);
  if (!ds) return k;
  char name[256] = "";
  vdm_DatasetGetName(ds, name);
  k.name = name;
  int id2 = 0, id3 = 0;
  vdm_DatasetGetNameIds(ds, &k.id, &id2, &id3);
  if (link) k.link = vdm_lman::AttributeText(ds, link);
  k.ok = true;
  return k;
}

// ---- Restraint cases ----

constexpr int kRCaseCode = 2330;

// Without withvalues the node restraints are only counted, as a
// declaration needs the sizes alone: each node is asked for its tags, and
// for its kinds only when the case holds prescribed values or masters.
CaseSets RCaseGather(vis_RCase* c, int id, int numnode, bool withvalues = true)
{
  // Sets are added as name, node tables, then element tables, which keeps their group numbers in
  // runs as CaseSave needs. The case is read through its own access mode, which this function
  // changes and finally puts to 1.
  CaseSets sets;
  char name[81] = "";
  vis_RCaseGetName(c, name);
  if (name[0])
    CaseAdd(sets, "REST.NAME.T", id, 1115, 20, 1, 3, "Restraint Case Name", 0).ints =
        CaseNameWords(name);
  int cplx = 0;
  vis_RCaseCplxFlag(c, &cplx);
  // Parts per value: 1 for a real case, 2 for a complex one. Value and table id arrays are strided
  // by it, while kinds, masters and dot types have one entry per tag whatever it is.
  const int f = cplx ? 2 : 1;
  if (cplx) vis_RCaseSetCplx(c, 5);

  int ntag = 0, tags[kMaxTags] = {}, row[kMaxTags + 1] = {};
  vis_RCaseSPCUseTag(c, &ntag, tags);
  // Inverts the tag list so a tag finds its row at once. With tags 1, 2 and 6, row[6] is 2.
  for (int r = 0; r < ntag; ++r) row[tags[r]] = r;
  int maxnode = 0;
  vis_RCaseSPCMax(c, &maxnode);
  std::vector<int> index, comp, mast, tid, dot;
  std::vector<double> disp;
  bool hasdisp = false, hasmast = false;
  int counted = 0;
  // The counting pass and the gathering loop below exclude each other. This one must find the same
  // node count and the same presence of values and masters, or the declaration would not agree
  // with what is read later.
  if (!withvalues) {
    int num = 0, numvalue = 0, nummaster = 0;
    vis_RCaseSPCNum(c, &num, &numvalue, &nummaster);
    // The counts only ever grow, so zero means no entry has that kind.
    const bool kinds = numvalue > 0 || nummaster > 0;
    for (int node = 1; node <= maxnode; ++node) {
      int nt = 0, nodetags[kMaxTags] = {};
      vis_RCaseSPCTag(c, node, &nt, nodetags);
      if (nt == 0) continue;
      ++counted;
      // With no prescribed values or masters in the case, kinds is false and the loop over the
      // tags is not entered, which saves a call per tag.
      for (int q = 0; kinds && q < nt; ++q) {
        int kind = 0, master = 0;
        double v[2] = {0, 0};
        vis_RCaseSPCdv(c, node, nodetags[q], &kind, v, &master);
        // These two flags decide whether "REST.DISP.N" and "REST.MAST.N" are declared at all.
        hasdisp = hasdisp || kind == 2;
        hasmast = hasmast || kind == 3;
      }
    }
  }
  for (int node = 1; withvalues && node <= maxnode; ++node) {
    int nt = 0, nodetags[kMaxTags] = {};
    vis_RCaseSPCTag(c, node, &nt, nodetags);
    if (nt == 0) continue;
    // Column of this node in the packed tables. Nodes without restraints take no column, so it is
    // generally not the node number.
    const size_t k = index.size();
    index.push_back(node);
    // Grows by one column of zeros. A tag that this node does not use keeps kind 0, which the
    // loader skips.
    comp.resize((k + 1) * size_t(ntag), 0);
    mast.resize(comp.size(), 0);
    dot.resize(comp.size(), 0);
    tid.resize(comp.size() * size_t(f), 0);
    disp.resize(comp.size() * size_t(f), 0.0);
    for (int q = 0; q < nt; ++q) {
      const int tag = nodetags[q];
      // With three tags, the node in column 1 and a tag in row 2 land at 1 * 3 + 2 = 5. In a
      // complex case the value then takes places 10 and 11 of disp.
      const size_t at = k * size_t(ntag) + size_t(row[tag]);
      int kind = 0, master = 0;
      double v[2] = {0, 0};
      vis_RCaseSPCdv(c, node, tag, &kind, v, &master);
      comp[at] = kind;
      // Kind 2 carries a prescribed value with its table ids and dot type, and kind 3 a master.
      // For other kinds the companion entries stay zero.
      if (kind == 2) {
        hasdisp = true;
        for (int p = 0; p < f; ++p) disp[at * size_t(f) + size_t(p)] = v[p];
        int ids[2] = {0, 0}, dt = 0;
        vis_RCaseSPCTId(c, node, tag, ids);
        vis_RCaseSPCDot(c, node, tag, &dt);
        for (int p = 0; p < f; ++p) tid[at * size_t(f) + size_t(p)] = ids[p];
        dot[at] = dt;
      } else if (kind == 3) {
        hasmast = true;
        mast[at] = master;
      }
    }
  }
  // Table ids and dot types have their own counts in the case, so their sets can be left out
  // without looking through the gathered zeros.
  int ntid = 0, ndot = 0;
  vis_RCaseSPCNumTId(c, &ntid);
  vis_RCaseSPCNumDot(c, &ndot);
  // Taken before index is moved into its set below, after which its size could no longer be used.
  const int n = withvalues ? int(index.size()) : counted;
  if (n > 0) {
    const std::string link = CaseName("REST.INDEX.T", id);
    // A set of one value per node and tag (times the parts of a value).
    auto linked = [&](CaseSet& s, bool saved, int parts = 1) -> CaseSet& {
      s.link = "Link.Index";
      s.linkto = link;
      s.linkdeclared = true;
      s.linksaved = saved;
      // Gives the length a full gather would have found. Ten nodes with three tags make 30
      // entries, and 60 for the table ids of a complex case. Complex displacements keep parts at 1
      // because a pair counts once.
      if (!withvalues) s.sized = int64_t(n) * ntag * parts;
      return s;
    };
    CaseSet& is =
        CaseAdd(sets, "REST.INDEX.T", id, 1112, 1, n, 1, "Restraint Case Node Indices", 1);
    is.ints = std::move(index);
    if (!withvalues) is.sized = n;
    // The sets named ".N" are declared with a column per node of the model, although values exist
    // just for the nodes in the index table. The true length travels in lrec.
    linked(CaseAdd(sets, "REST.COMP.N", id, 1110, ntag, numnode, 1, "Restraint Case Type", 1), true)
        .ints = std::move(comp);
    // Gives the tag that each row of the other tables stands for; the loader cannot place a value
    // without it.
    CaseAdd(sets, "REST.TAG.T", id, 1113, ntag, 1, 1, "Restraint Case Dof Tags", 1)
        .ints.assign(tags, tags + ntag);
    if (hasdisp)
      linked(CaseAdd(sets, "REST.DISP.N", id, 1111, ntag, numnode, cplx ? 7 : 4,
                     "Restraint Case Real Data", 1),
             false)
          .doubles = std::move(disp);
    if (hasmast)
      linked(CaseAdd(sets, "REST.MAST.N", id, 1114, ntag, numnode, 1, "Restraint Case Masters", 1),
             false)
          .ints = std::move(mast);
    if (ntid > 0)
      linked(
          CaseAdd(sets, "REST.TID.N", id, 1120, f * ntag, numnode, 1, "Restraint Case Table Id", 1),
          false, f)
          .ints = std::move(tid);
    if (ndot > 0)
      linked(CaseAdd(sets, "REST.DOT.N", id, 1121, ntag, numnode, 1, "Restraint Case Dot Type", 1),
             false)
          .ints = std::move(dot);
  }
  // Element values are never complex.
  vis_RCaseSetCplx(c, 1);
  int etag = 0, etags[kMaxTags] = {}, erow[kMaxTags + 1] = {};
  vis_RCaseElemCUseTag(c, &etag, etags);
  // Elements have a tag list of their own, so their rows may differ from those of the nodes.
  for (int r = 0; r < etag; ++r) erow[etags[r]] = r;
  int maxelem = 0;
  vis_RCaseElemCMax(c, &maxelem);
  std::vector<int> eindex, ecomp;
  std::vector<double> edisp;
  bool hasedisp = false;
  // Element restraints are gathered in full even when values are not wanted, so their sets need no
  // preset length.
  for (int e = 1; e <= maxelem; ++e) {
    int nt = 0, elemtags[kMaxTags] = {};
    vis_RCaseElemCTag(c, e, &nt, elemtags);
    if (nt == 0) continue;
    const size_t k = eindex.size();
    eindex.push_back(e);
    ecomp.resize((k + 1) * size_t(etag), 0);
    edisp.resize(ecomp.size(), 0.0);
    for (int q = 0; q < nt; ++q) {
      const size_t at = k * size_t(etag) + size_t(erow[elemtags[q]]);
      int kind = 0;
      double v[2] = {0, 0};
      vis_RCaseElemCdv(c, e, elemtags[q], &kind, v);
      ecomp[at] = kind;
      if (kind == 2) {
        hasedisp = true;
        // The mode was set to 1 above, so a single double is taken per tag here.
        edisp[at] = v[0];
      }
    }
  }
  const int ne = int(eindex.size());
  if (ne > 0) {
    const std::string link = CaseName("REST.ELEM.INDEX.T", id);
    CaseAdd(sets, "REST.ELEM.INDEX.T", id, 1118, 1, ne, 1, "Restraint Case Element Indices", 2)
        .ints = eindex;
    CaseSet& cs = CaseAdd(sets, "REST.ELEM.COMP.E", id, 1116, etag, numnode, 1,
                          "Restraint Case Element Type", 2);
    cs.ints = ecomp;
    cs.link = "Link.Index";
    cs.linkto = link;
    cs.linkdeclared = cs.linksaved = true;
    CaseAdd(sets, "REST.ELEM.TAG.T", id, 1119, etag, 1, 1, "Restraint Case Element Dof Tags", 2)
        .ints.assign(etags, etags + etag);
    if (hasedisp) {
      CaseSet& ds = CaseAdd(sets, "REST.ELEM.DISP.N", id, 1117, etag, numnode, 4,
                            "Restraint Case Element Real Data", 2);
      ds.doubles = edisp;
      ds.link = "Link.Index";
      ds.linkto = link;
      ds.linkdeclared = true;
    }
  }
  // Runs last because the vectors must have their final contents before they are counted.
  for (CaseSet& s : sets) CaseSetLength(s);
  return sets;
}

// ---- Initial-condition cases ----

constexpr int kICaseCode = 2340;

// Goes through the two value types in turn, each with its own prefix, kind codes and group number.
// Nodes without values are dropped, and a type with no values adds no sets.
CaseSets ICaseGather(vis_ICase* c, int id, int numnode)
{
  CaseSets sets;
  for (int type = 1; type <= 2; ++type) {
    const char* prefix = type == 1 ? "INIT.DOF" : "INIT.DOFDOT";
    int ntag = 0, tags[kMaxTags] = {}, row[kMaxTags + 1] = {}, max = 0;
    vis_ICaseSPVUseTag(c, type, &ntag, tags);
    vis_ICaseSPVMax(c, type, &max);
    for (int r = 0; r < ntag; ++r) row[tags[r]] = r;
    std::vector<int> index;
    std::vector<double> values;
    for (int node = 1; ntag > 0 && node <= max; ++node) {
      int nt = 0, nodetags[kMaxTags] = {};
      double v[kMaxTags] = {};
      // One call gives all of the node's values in the order of its own tags, which need not be
      // the order of the rows.
      vis_ICaseSPVdv(c, node, type, &nt, nodetags, v);
      if (nt == 0) continue;
      const size_t k = index.size();
      index.push_back(node);
      values.resize((k + 1) * size_t(ntag), 0.0);
      // Moves each value to the row of its tag; tags that the node lacks keep the zero from the
      // resize.
      for (int q = 0; q < nt; ++q) values[k * size_t(ntag) + size_t(row[nodetags[q]])] = v[q];
    }
    const int n = int(index.size());
    if (n == 0 || ntag == 0) continue;
    const std::string idx = std::string(prefix) + ".INDX.T", val = std::string(prefix) + ".N",
                      tag = std::string(prefix) + ".TAG.T";
    // When as many nodes have values as the model has nodes, the columns run in node order and the
    // loader can number them itself. With 99 of 100 nodes an index table is needed. A node count
    // of -1, as the reading function passes, makes this true whenever there are values.
    const bool indexed = n != numnode;
    if (indexed)
      CaseAdd(sets, idx.c_str(), id, type == 1 ? 1191 : 1194, 1, n, 1,
              "Initial Condition Case Node Indices", type)
          .ints = index;
    CaseSet& vs = CaseAdd(sets, val.c_str(), id, type == 1 ? 1190 : 1193, ntag, numnode, 4,
                          "Initial Condition Case Node Data", type);
    // Saved with the columns that are really there, not the declared node count.
    vs.ncolsave = n;
    vs.doubles = values;
    if (indexed) {
      vs.link = "Link.Index";
      vs.linkto = CaseName(idx.c_str(), id);
      vs.linkdeclared = vs.linksaved = true;
    }
    CaseAdd(sets, tag.c_str(), id, type == 1 ? 1192 : 1195, ntag, 1, 1,
            "Initial Condition Case Node Dof Tags", type)
        .ints.assign(tags, tags + ntag);
  }
  for (CaseSet& s : sets) CaseSetLength(s);
  return sets;
}

// ---- Multipoint-constraint cases ----

constexpr int kMCaseCode = 2550;

// Lays the terms of the constraints end to end in three parallel tables, and keeps one size,
// right-hand side, index and type per constraint. Sizes of 3, 2 and 3 give tables of 8 terms, in
// which the second constraint starts at place 3.
CaseSets MCaseGather(vis_MCase* c, int id)
{
  CaseSets sets;
  int maxindex = 0, maxterms = 0, maxrhs = 0;
  vis_MCaseInq(c, &maxindex, &maxterms, &maxrhs);
  std::vector<int> nodes, comps, sizes, elems, types;
  std::vector<double> coefs, rhs;
  // Scratch for the terms of one constraint, with room for at least two so that the arrays are not
  // empty when the inquiry reports no terms.
  std::vector<int> nb(size_t(std::max(maxterms, 2))), tb(nb.size());
  std::vector<double> cb(nb.size());
  int m = 0;
  bool anyrhs = false;
  for (int i = 1; i <= maxindex; ++i) {
    int nterms = 0, type = 0;
    vis_MCaseNum(c, i, &nterms);
    // An index without terms is passed over. "MPC.ELEM.T" records the indices that were kept, so
    // gaps in the numbering survive saving and loading.
    if (nterms <= 0) continue;
    // The count for this constraint is checked again, so the arrays fit even where it exceeds the
    // maximum reported above.
    if (size_t(nterms) > nb.size()) {
      nb.resize(size_t(nterms));
      tb.resize(size_t(nterms));
      cb.resize(size_t(nterms));
    }
    vis_MCaseType(c, i, &type);
    double r = 0;
    // Type 1 has tags, coefficients and a right-hand side of its own. Other types give nodes
    // alone.
    if (type == 1) {
      vis_MCaseMPCdv(c, i, &nterms, nb.data(), tb.data(), cb.data(), &r);
    } else {
      vis_MCaseCon(c, i, &type, &nterms, nb.data());
      // Zeros stand in for the tags and coefficients so that the three term tables keep the same
      // offsets. The scratch arrays would otherwise still hold the previous constraint.
      std::fill(tb.begin(), tb.begin() + nterms, 0);
      std::fill(cb.begin(), cb.begin() + nterms, 0.0);
    }
    nodes.insert(nodes.end(), nb.begin(), nb.begin() + nterms);
    comps.insert(comps.end(), tb.begin(), tb.begin() + nterms);
    coefs.insert(coefs.end(), cb.begin(), cb.begin() + nterms);
    sizes.push_back(nterms);
    rhs.push_back(r);
    anyrhs = anyrhs || r != 0.0;
    elems.push_back(i);
    types.push_back(type);
    m = std::max(m, nterms);
  }
  const int e = int(elems.size());
  if (e == 0) return sets;
  bool uneven = false;
  // A size table is needed as soon as one constraint has fewer terms than the longest. Without it
  // the loader takes m terms for each.
  for (int s : sizes) uneven = uneven || s != m;
  const std::string sizename = CaseName("MPC.SIZE.T", id);
  // Adds the link to the size table to a term set, and does nothing when the sizes are equal. A
  // missing link is how the loader knows that they are.
  auto sized = [&](CaseSet& s) {
    if (!uneven) return;
    s.link = "Link.Size";
    s.linkto = sizename;
    s.linkdeclared = s.linksaved = true;
  };
  CaseSet& ns = CaseAdd(sets, "MPC.NODE.T", id, 1170, m, e, 1, "MPC Case Node Indices", 0);
  ns.ints = nodes;
  sized(ns);
  if (uneven) CaseAdd(sets, "MPC.SIZE.T", id, 1173, 1, e, 1, "MPC Case Node Size", 0).ints = sizes;
  CaseSet& cs = CaseAdd(sets, "MPC.COMP.T", id, 1171, m, e, 1, "MPC Case Node Dof Tags", 0);
  cs.ints = comps;
  sized(cs);
  CaseSet& fs = CaseAdd(sets, "MPC.COEF.T", id, 1172, m, e, 4, "MPC Case Node Coefficients", 0);
  fs.doubles = coefs;
  sized(fs);
  // Left out when all right-hand sides are zero, which is what the loader assumes when the set is
  // absent.
  if (anyrhs) CaseAdd(sets, "MPC.RHS.T", id, 1174, 1, e, 4, "MPC Case RHS", 0).doubles = rhs;
  CaseAdd(sets, "MPC.ELEM.T", id, 1175, 1, e, 1, "MPC Case Element Indices", 0).ints = elems;
  CaseAdd(sets, "MPC.TYPE.T", id, 1176, 1, e, 1, "MPC Case Type", 0).ints = types;
  for (CaseSet& s : sets) CaseSetLength(s);
  return sets;
}

// ---- Contact pairs ----

constexpr int kCPairCode = 2600;
// Length of the three fixed tables of a pair. The first 10 flags and the first 5 reals and
// integers are used, and the rest stay zero.
constexpr int kCPairWords = 128;
// Value types by position in "CONT.T" and "CONT.INT.T".
constexpr int kCPairDoubles[5] = {1, 4, 5, 6, 9};
// Together with the list of doubles this covers the value types 0 to 9 once each. The position is
// what gets stored: type 6 is the fourth real, so it sits at position 3 of "CONT.T". Reordering
// either list would change how stored pairs are read.
constexpr int kCPairInts[5] = {0, 2, 3, 7, 8};

// Appends element and entity number as flat pairs. An element 7 with entities 2 and 5 adds 7, 2,
// 7, 5, so the number of pairs is half the length.
void CPairPairs(vis_CPair* c, bool master, std::vector<int>& pairs)
{
  int max = 0;
  (master ? vis_CPairMasterMax : vis_CPairSlaveMax)(c, &max);
  for (int e = 1; e <= max; ++e) {
    int n = 0, nos[32] = {};
    (master ? vis_CPairMasterEnt : vis_CPairSlaveEnt)(c, e, &n, nos);
    for (int k = 0; k < n; ++k) {
      pairs.push_back(e);
      pairs.push_back(nos[k]);
    }
  }
}

// The first three sets are added in a fixed order, reals, flags and integers, because the loops
// below reach them as sets[0], sets[1] and sets[2]. Which further sets follow depends on the
// master and slave kinds.
CaseSets CPairGather(vis_CPair* c, int id, int numnode)
{
  CaseSets sets;
  int mast = 0, slav = 0, ctype = 0;
  vis_CPairInq(c, &mast, &slav);
  vis_CPairGetType(c, &ctype);
  // This reference is last used before the next CaseAdd, which may move the set; the values are
  // filled in later through the index.
  CaseSet& reals =
      CaseAdd(sets, "CONT.T", id, 1300, kCPairWords, 1, 4, "Contact Pair Real Data", 0);
  reals.doubles.assign(kCPairWords, 0.0);
  char name[81] = "";
  vis_CPairGetName(c, name);
  if (name[0]) {
    reals.link = "Name";
    reals.linkto = name;
    reals.linkdeclared = reals.linksaved = true;
  }
  CaseSet& flags =
      CaseAdd(sets, "CONT.FLAG.T", id, 1301, kCPairWords, 1, 1, "Contact Pair Type Flag", 0);
  flags.ints.assign(kCPairWords, 0);
  CaseSet& ints =
      CaseAdd(sets, "CONT.INT.T", id, 1302, kCPairWords, 1, 1, "Contact Pair Integer Data", 0);
  ints.ints.assign(kCPairWords, 0);
  for (int t = 0; t < 10; ++t) {
    int flag = 0;
    vis_CPairValueFlag(c, t, &flag);
    sets[1].ints[size_t(t)] = flag ? 1 : 0;
  }
  for (int k = 0; k < 5; ++k) {
    int flag = 0;
    vis_CPairValueFlag(c, kCPairDoubles[k], &flag);
    // Asked for just when the flag is set. An unset value stays 0.0 and its flag of 0 tells the
    // loader not to apply it.
    if (flag) vis_CPairValueDouble(c, kCPairDoubles[k], &sets[0].doubles[size_t(k)]);
    vis_CPairValueFlag(c, kCPairInts[k], &flag);
    if (flag) vis_CPairValueInteger(c, kCPairInts[k], &sets[2].ints[size_t(k)]);
  }
  // Master kind, slave kind and type, in the order in which the loader takes them back.
  CaseAdd(sets, "CONT.TYPE.T", id, 1310, 3, 1, 1, "Contact Pair Type", 0).ints = {mast, slav,
                                                                                  ctype};
  if (mast == 2 || mast == 3) {
    std::vector<int> pairs;
    // Kind 3 stores faces and kind 2 edges. The layout is the same, and the dataset name and kind
    // code tell them apart.
    CPairPairs(c, true, pairs);
    const int m = int(pairs.size() / 2);
    if (m > 0)
      CaseAdd(sets, mast == 3 ? "CONT.MAST.ELEM.FACE.T" : "CONT.MAST.ELEM.EDGE.T", id,
              mast == 3 ? 1324 : 1325, 2, m, 1, "Contact Pair Master Element Entities", 0)
          .ints = pairs;
  } else if (mast == 2660) {
    int asid = 0;
    vis_CPairGetASurfId(c, &asid);
    CaseAdd(sets, "CONT.MAST.ASURF.T", id, 1323, 1, 1, 1,
            "Contact Pair Analytic Surface Identifier", 0)
        .ints = {asid};
  }
  if (slav == 1) {
    int max = 0;
    vis_CPairSlaveMax(c, &max);
    std::vector<int> nodes;
    std::vector<double> areas;
    // The node count keeps out slave nodes beyond the model. The reading function passes the
    // largest int so that this limit does not cut anything off.
    for (int n = 1; n <= max && n <= numnode; ++n) {
      int flag = 0;
      vis_CPairSlaveFlag(c, n, &flag);
      if (!flag) continue;
      double a = 0;
      vis_CPairSlaveNodedv(c, n, &a);
      // Nodes and areas grow together, so the area at a position belongs to the node at the same
      // position.
      nodes.push_back(n);
      areas.push_back(a);
    }
    // A pair without slave nodes yet has no tables of them: a library
    // holds no dataset of no values.
    const int s = int(nodes.size());
    if (s > 0) {
      CaseAdd(sets, "CONT.SLAV.NODE.T", id, 1334, 1, s, 1, "Contact Pair Slave Node Indices", 0)
          .ints = nodes;
      CaseSet& as = CaseAdd(sets, "CONT.SLAV.AREA.N", id, 1333, 1, numnode, 4,
                            "Contact Pair Slave Node Areas", 0);
      as.doubles = areas;
      as.link = "Link.Index";
      as.linkto = CaseName("CONT.SLAV.NODE.T", id);
      as.linkdeclared = as.linksaved = true;
    }
  } else if (slav == 2 || slav == 3) {
    std::vector<int> pairs;
    CPairPairs(c, false, pairs);
    const int n = int(pairs.size() / 2);
    if (n > 0)
      CaseAdd(sets, slav == 3 ? "CONT.SLAV.ELEM.FACE.T" : "CONT.SLAV.ELEM.EDGE.T", id,
              slav == 3 ? 1335 : 1336, 2, n, 1, "Contact Pair Slave Element Entities", 0)
          .ints = pairs;
  }
  for (CaseSet& cs : sets) CaseSetLength(cs);
  return sets;
}

// ---- Load cases ----

constexpr int kLCaseCode = 2320;

// One row per kind of load that can be stored. The same tables serve gathering, searching and
// loading, so a change to a name here also changes which existing datasets are found.
struct LoadKind {
  int type;
  const char* name;
  // Values per node, which become the rows of the value dataset.
  int n;
  const char* datatype;
  int values, index, tids;  // kind codes
  const char* title;
};

// Type 7 puts force and moment in one set of six. In the load case itself they are two separate
// loads, types 1 and 2, so the code that stores and loads them treats type 7 on its own.
constexpr LoadKind kNodeLoads[] = {
    {3, "HEAT", 1, "Scalar", 1141, 1146, 1126, "Load Case Node Heat Flux"},
    {4, "TEMP", 1, "Scalar", 1140, 1145, 1125, "Load Case Node Temperature"},
    {5, "CSCA", 1, "Scalar", 1142, 1147, 1127, "Load Case Node Scalar"},
    {6, "CVEC", 3, "Vector", 1143, 1148, 1128, "Load Case Node Vector"},
    {7, "CONC", 6, "SixDof", 1144, 1149, 1129, "Load Case Node Force and Moment"},
};
constexpr LoadKind kElemLoads[] = {
    {1, "ACCL", 3, "Vector", 1234, 1235, 1236, "Load Case Element Body Forces"},
    {2, "HEAT", 1, "Scalar", 1230, 1231, 1232, "Load Case Element Heat Generation"},
};
// Edge kinds; the face kinds are 5 above. Tangent forces and moments (3,
// 4) have no value count and no kind codes: they are not stored.
constexpr LoadKind kDistLoads[] = {
    {1, "TRAC", 3, "Vector", 1220, 1221, 1222, "Load Case Element Distributed Traction"},
    {2, "PRES", 1, "Scalar", 1200, 1201, 1202, "Load Case Element Distributed Pressure"},
    {5, "HFLX", 1, "Scalar", 1210, 1211, 1212, "Load Case Element Distributed Heat Flux"},
    {6, "HCNV", 2, "Scalars ", 1240, 1241, 1242, "Load Case Element Distributed Heat Convection"},
    {7, "DMOM", 3, "Vector", 1250, 1251, 1252, "Load Case Element Distributed Moment"},
    {8, "DSCA", 1, "Scalar", 1260, 1261, 1262, "Load Case Element Distributed Scalar"},
    {9, "DVEC", 3, "Vector", 1270, 1271, 1272, "Load Case Element Distributed Vector"},
    {10, "HRAD", 2, "Scalars ", 1290, 1291, 1292, "Load Case Element Distributed Heat Radiation"},
};

// Texts that must outlive the gathered datasets that point at them.
struct LoadTexts {
  // A deque keeps its elements in place when one is added at the end. In a vector, growth would
  // move the strings and could leave earlier pointers dangling.
  std::deque<std::string> all;  // growing moves no text
  // The pointer lives as long as this object, so callers create it outside the gather and keep it
  // until the sets have been used. Descriptions depend on this, since a set holds them as bare
  // pointers.
  const char* Keep(std::string t)
  {
    all.push_back(std::move(t));
    return all.back().c_str();
  }
};

// Passes on as many texts as are not null, so the format must have that many text places, followed
// by the id. A text in c implies one in b.
std::string LoadName(const char* fmt, const char* a, const char* b, const char* c, int id)
{
  char name[128];
  if (c)
    vsy_CFormatString(name, sizeof name, fmt, a, b, c, id);
  else if (b)
    vsy_CFormatString(name, sizeof name, fmt, a, b, id);
  else
    vsy_CFormatString(name, sizeof name, fmt, a, id);
  return name;
}

// Element heat generation keeps its time-curve ids apart from those of the
// node heat flux of the same case.
std::string ElemTIdName(const LoadKind& k, int id)
{
  // Type 2 in the element table is "HEAT". Case 4 thus gives "LOAD.HEAT.ELEM.TID.T:4" for
  // elements, while its node heat flux uses "LOAD.HEAT.TID.T:4".
  return k.type == 2 ? LoadName("LOAD.%s.ELEM.TID.T:%-d", k.name, nullptr, nullptr, id)
                     : LoadName("LOAD.%s.TID.T:%-d", k.name, nullptr, nullptr, id);
}

// Zero without a mesh, and the gather then stores an element with no values.
int LoadNodesOf(vis_GridFun* gf, int e)
{
  int n = 0;
  if (gf) vis_GridFunElemNodeSize(gf, e, &n);
  return n;
}

// Number of nodes on one edge or face, found from its shape and its point counts. An edge runs in
// one direction, so the second count is passed as 0 for it.
int LoadEntNodesOf(vis_GridFun* gf, int enttype, int e, int no)
{
  int shape = 0, maxi = 0, maxj = 0, n = 0;
  if (!gf) return 0;
  vis_GridFunElemTopo(gf, enttype, e, no, &shape, &maxi, &maxj);
  vis_ShapeNumNode(shape, maxi, enttype == 2 ? 0 : maxj, 0, &n);
  return n;
}

// Attributes are kept in separate lists for declaring and for saving because the two differ.
// Structure may come before or after DataType in the declaration, and it is saved just when asked
// for.
void LoadSetAttrs(CaseSet& s, LoadTexts& texts, const char* datatype, const char* structure,
                  bool structsaved, bool structfirst)
{
  if (structure && structfirst) s.declattrs.emplace_back("Structure", structure);
  s.declattrs.emplace_back("DataType", datatype);
  if (structure && !structfirst) s.declattrs.emplace_back("Structure", structure);
  if (structure && structsaved) s.saveattrs.emplace_back("Structure", structure);
  s.saveattrs.emplace_back("DataType", datatype);
  (void)texts;
}

// Without withvalues the node loads are only counted: a declaration needs
// the datasets' sizes alone, and reading every node of a large case to
// declare it costs about as much as storing its loads did.
CaseSets LCaseGather(vis_LCase* c, int id, int numnode, int numelem, LoadTexts& texts,
                     bool withvalues = true)
{
  // Gathers node loads, accelerations, edge and face loads and element loads under the group
  // numbers 1 to 4. SaveLCase later writes one group number at a time over all cases.
  CaseSets sets;
  char name[81] = "";
  vis_LCaseGetName(c, name);
  if (name[0])
    CaseAdd(sets, "LOAD.NAME.T", id, 1124, 20, 1, 3, "Load Case Name", 1).ints =
        CaseNameWords(name);
  int cplx = 0;
  vis_LCaseCplxFlag(c, &cplx);
  const int f = cplx ? 2 : 1;
  if (cplx) vis_LCaseSetCplx(c, 5);
  void* obj = nullptr;
  // The mesh attached to the case, if there is one. It is needed because edge, face and element
  // loads store values per node, and the number of nodes comes from the mesh.
  vis_LCaseGetObject(c, 2070, &obj);
  auto* gf = static_cast<vis_GridFun*>(obj);
  const int vtype = cplx ? 7 : 4;

  for (const LoadKind& k : kNodeLoads) {
    int max = 0;
    vis_LCaseConcMax(c, k.type, &max);
    std::vector<int> index, tids;
    std::vector<double> values;
    int count = 0;
    // The count takes the place of the loop below, so index, values and ids stay empty and the
    // sets get preset lengths instead.
    if (!withvalues) vis_LCaseConcNum(c, k.type, &count);
    for (int node = 1; withvalues && node <= max; ++node) {
      int flag = 0;
      vis_LCaseConcFlag(c, node, k.type, &flag);
      if (!flag) continue;
      index.push_back(node);
      const size_t at = values.size();
      values.resize(at + size_t(f * k.n), 0.0);
      // Node loads have a table id for each stored double, so the two arrays grow in step and
      // share the offset.
      tids.resize(values.size(), 0);
      // The force fills the first three components and the moment the next three. In a complex
      // case each component takes two places, so the moment starts at 3 * 2 = 6 of the 12.
      if (k.type == 7) {
        vis_LCaseConcdv(c, node, 1, values.data() + at);
        vis_LCaseConcdv(c, node, 2, values.data() + at + 3 * f);
        vis_LCaseConcTId(c, node, 1, tids.data() + at);
        vis_LCaseConcTId(c, node, 2, tids.data() + at + 3 * f);
      } else {
        vis_LCaseConcdv(c, node, k.type, values.data() + at);
        vis_LCaseConcTId(c, node, k.type, tids.data() + at);
      }
    }
    const int n = withvalues ? int(index.size()) : count;
    if (n == 0) continue;
    int ntid = 0;
    // Either half may have table ids, so both are counted before deciding whether the id set is
    // needed.
    if (k.type == 7) {
      int a = 0, b = 0;
      vis_LCaseConcNumTId(c, 1, &a);
      vis_LCaseConcNumTId(c, 2, &b);
      ntid = a + b;
    } else {
      vis_LCaseConcNumTId(c, k.type, &ntid);
    }
    // If the count equals the node count no index table is written, and the loader takes column k
    // as node k + 1. The reading function passes -1, which does not match a count.
    const bool indexed = n != numnode;
    const std::string iname = LoadName("LOAD.%s.INDX.T", k.name, nullptr, nullptr, 0);
    const std::string link = LoadName("LOAD.%s.INDX.T:%-d", k.name, nullptr, nullptr, id);
    if (indexed) {
      CaseSet& is = CaseAdd(sets, texts.Keep("LOAD." + std::string(k.name) + ".INDX.T"), id,
                            k.index, 1, n, 1, texts.Keep(std::string(k.title) + " Indices"), 1);
      is.ints = std::move(index);
      if (!withvalues) is.sized = n;
    }
    CaseSet& vs = CaseAdd(sets, texts.Keep("LOAD." + std::string(k.name) + ".N"), id, k.values, k.n,
                          n, vtype, k.title, 1);
    vs.doubles = std::move(values);
    // A complex value is one pair, counted once.
    if (!withvalues) vs.sized = int64_t(n) * k.n;
    LoadSetAttrs(vs, texts, k.datatype, nullptr, false, false);
    if (indexed) {
      vs.link = "Link.Index";
      vs.linkto = link;
      vs.linkdeclared = vs.linksaved = true;
    }
    if (ntid > 0) {
      CaseSet& ts = CaseAdd(sets, texts.Keep("LOAD." + std::string(k.name) + ".TID.T"), id, k.tids,
                            f * k.n, n, 1, texts.Keep(std::string(k.title) + " Table Id"), 1);
      ts.ints = std::move(tids);
      if (!withvalues) ts.sized = int64_t(n) * f * k.n;
      if (indexed) {
        ts.link = "Link.Index";
        ts.linkto = link;
        ts.linkdeclared = true;
      }
    }
    (void)iname;
  }

  int accel = 0;
  vis_LCaseAccelFlag(c, &accel);
  if (accel) {
    // Four groups of three values, stored one after the other in the order of the call below.
    std::vector<double> a(12, 0.0);
    // Accelerations are real: read in mode 1.
    vis_LCaseSetCplx(c, 1);
    vis_LCaseAcceldv(c, a.data(), a.data() + 3, a.data() + 6, a.data() + 9);
    // The loads that follow may be complex, so the mode has to go back before they are read.
    if (cplx) vis_LCaseSetCplx(c, 5);
    CaseAdd(sets, "LOAD.ACCL.T", id, 1123, 1, 12, 4, "Load Case Accelerations", 2).doubles = a;
  }

  for (const LoadKind& k : kDistLoads)
    for (int enttype : {2, 3}) {
      const bool face = enttype == 3;
      int max = 0;
      vis_LCaseDistMax(c, enttype, k.type, &max);
      std::vector<int> index, tids;
      std::vector<double> values;
      for (int e = 1; e <= max; ++e) {
        // A bit mask with one bit per edge or face of the element; zero skips the inner loop
        // altogether.
        int flags = 0;
        vis_LCaseDistFlag(c, enttype, e, k.type, &flags);
        for (int no = 1; flags && no <= (face ? 6 : 12); ++no) {
          // Bit no - 1 belongs to entity no, so a mask of 5 selects entities 1 and 3.
          if (!(unsigned(flags) & (1u << (no - 1)))) continue;
          const int nn = LoadEntNodesOf(gf, enttype, e, no);
          index.push_back(e);
          index.push_back(no);
          const size_t at = values.size();
          // The block length depends on the number of nodes of this edge or face, so blocks may
          // differ in size. The set holds no offsets, and the loader works them out again from the
          // mesh.
          values.resize(at + size_t(f) * size_t(k.n) * size_t(nn), 0.0);
          if (nn > 0) vis_LCaseDistdv(c, enttype, e, no, k.type, 0, values.data() + at);
          const size_t t = tids.size();
          // One id, or two in a complex case, for the whole edge or face, unlike node loads where
          // each component has its own.
          tids.resize(t + size_t(f), 0);
          vis_LCaseDistTId(c, enttype, e, no, k.type, tids.data() + t);
        }
      }
      const int n = int(index.size() / 2);
      if (n == 0) continue;
      int ntid = 0;
      vis_LCaseDistNumTId(c, k.type, &ntid);
      const std::string ent = face ? "FACE" : "EDGE";
      const std::string root = "LOAD." + std::string(k.name) + "." + ent;
      const std::string link = CaseName((root + ".INDX.T").c_str(), id);
      // The index table is written even when all elements are loaded, since an edge or face is
      // known just by its pair of element and number. Face kinds are 5 above edge kinds: for
      // traction the index kinds are 1221 and 1226.
      CaseAdd(sets, texts.Keep(root + ".INDX.T"), id, k.index + (face ? 5 : 0), 2, n, 1,
              texts.Keep(std::string(k.title) + " Indices"), 3)
          .ints = index;
      CaseSet& vs = CaseAdd(sets, texts.Keep(root + (face ? ".EFN" : ".EEN")), id,
                            k.values + (face ? 5 : 0), k.n, n, vtype, k.title, 3);
      vs.doubles = values;
      LoadSetAttrs(vs, texts, k.datatype, face ? "ElementFaceNode" : "ElementEdgeNode", false,
                   false);
      vs.link = "Link.Index";
      vs.linkto = link;
      vs.linkdeclared = vs.linksaved = true;
      if (ntid > 0) {
        CaseSet& ts = CaseAdd(sets, texts.Keep(root + ".TID.T"), id, k.tids + (face ? 5 : 0), f, n,
                              1, texts.Keep(std::string(k.title) + " Table Id"), 3);
        ts.ints = tids;
        ts.link = "Link.Index";
        ts.linkto = link;
        ts.linkdeclared = true;
      }
    }

  for (const LoadKind& k : kElemLoads) {
    int max = 0;
    vis_LCaseElemMax(c, k.type, &max);
    std::vector<int> index, tids;
    std::vector<double> values;
    for (int e = 1; e <= max; ++e) {
      int flag = 0;
      vis_LCaseElemFlag(c, e, k.type, &flag);
      if (!flag) continue;
      // As with edges and faces, the values are given per node of the element, so blocks vary with
      // the element.
      const int nn = LoadNodesOf(gf, e);
      index.push_back(e);
      const size_t at = values.size();
      values.resize(at + size_t(f) * size_t(k.n) * size_t(nn), 0.0);
      if (nn > 0) vis_LCaseElemdv(c, e, k.type, values.data() + at);
      const size_t t = tids.size();
      tids.resize(t + size_t(f), 0);
      vis_LCaseElemTId(c, e, k.type, tids.data() + t);
    }
    const int n = int(index.size());
    if (n == 0) continue;
    int ntid = 0;
    vis_LCaseElemNumTId(c, k.type, &ntid);
    // Left out when the number of loaded elements equals the element count of the model; column k
    // then means element k + 1.
    const bool indexed = n != numelem;
    const std::string root = "LOAD." + std::string(k.name) + ".ELEM";
    const std::string link = CaseName((root + ".INDX.T").c_str(), id);
    if (indexed)
      CaseAdd(sets, texts.Keep(root + ".INDX.T"), id, k.index, 1, n, 1,
              texts.Keep(std::string(k.title) + " Indices"), 4)
          .ints = index;
    CaseSet& vs = CaseAdd(sets, texts.Keep(root + ".EL"), id, k.values, k.n, n, vtype, k.title, 4);
    vs.doubles = values;
    LoadSetAttrs(vs, texts, k.datatype, "ElementNode", true, true);
    if (indexed) {
      vs.link = "Link.Index";
      vs.linkto = link;
      vs.linkdeclared = vs.linksaved = true;
    }
    if (ntid > 0) {
      const std::string tname = ElemTIdName(k, id);
      // CaseAdd appends the id itself, so the colon and id are cut off first:
      // "LOAD.HEAT.ELEM.TID.T:4" becomes "LOAD.HEAT.ELEM.TID.T".
      CaseSet& ts = CaseAdd(sets, texts.Keep(tname.substr(0, tname.rfind(':'))), id, k.tids, f, n,
                            1, texts.Keep(std::string(k.title) + " Table Id"), 4);
      ts.ints = tids;
      if (indexed) {
        ts.link = "Link.Index";
        ts.linkto = link;
        ts.linkdeclared = true;
      }
    }
  }
  // Leaves the case in mode 1, whatever mode the gather read it in.
  vis_LCaseSetCplx(c, 1);
  for (CaseSet& cs : sets) CaseSetLength(cs);
  return sets;
}

}  // namespace

extern "C" {

// Does nothing when groupflag is zero. The end call must be given the same flag, or beginnings and
// ends would no longer match.
void vdm_DataFunBeginCaseGroup(vdm_DataFun* df, int groupflag, int id)
{
  if (!groupflag) return;
  char title[32];
  vsy_CFormatString(title, sizeof title, "Case %d", id);
  vdm_DataFunBeginGroup(df, title);
}

void vdm_DataFunEndCaseGroup(vdm_DataFun* df, int groupflag)
{
  if (groupflag) vdm_DataFunEndGroup(df);
}

// ---- Restraint cases ----

void vdm_LibraryDefRCase(vdm_Library* library, vsy_HashTable* table, int id, int numnode)
{
  auto* c = CaseLookup<vis_RCase>(table, id);
  // Passes false for the values, so nodes are counted and the tables are not built. A case that is
  // not in the table declares nothing.
  if (c) CaseDeclare(library, RCaseGather(c, id, numnode, false), kRCaseCode);
}

void vdm_ReadRCaseDataset(vsy_HashTable* table, int id, int kind, int* ints, double* doubles)
{
  auto* c = CaseLookup<vis_RCase>(table, id);
  // The node count only sizes the declared columns, not the values.
  if (c) CaseFill(RCaseGather(c, id, 0), kind, ints, doubles);
}

void vdm_LibraryFindRCase(vdm_Library* library, int maxnum, int* indices, int* num)
{
  int nn = 0, ne = 0;
  // Node datasets come first in the list and element datasets take the room that is left. With
  // room for 10 and 4 node datasets found, up to 6 more go in from position 4. A case with both
  // kinds appears twice and is loaded in two calls.
  CaseFind(library, "REST.COMP.N:*", maxnum, indices, &nn);
  CaseFind(library, "REST.ELEM.COMP.E:*", maxnum - nn, indices + nn, &ne);
  *num = nn + ne;
}

// Loads either the node or the element restraints of a case, depending on the dataset at index.
// All tables are read and checked before the case is touched, so an error in them leaves it
// unchanged.
int vdm_DataFunLoadRCase(vdm_DataFun* df, vdm_Library* library, vsy_HashTable* table, int index)
{
  static const char* const fn = "vdm_DataFunLoadRCase";
  const CaseKey key = CaseKeyAt(library, index, "Link.Index");
  if (!key.ok) return CaseFormat(fn, "");
  // The first 11 characters settle it: "REST.ELEM.COMP.E" differs from "REST.COMP.N" right after
  // the first dot.
  const bool node = key.name.compare(0, 11, "REST.COMP.N") == 0;
  const int id = key.id;
  enum { kComp, kIndex, kTag, kDisp, kMast, kTid, kDot, kName, kSlots };
  CaseReader rd(df, library, fn, kSlots);
  int got = rd.ByIndex(kComp, index, key.name, 1);
  // A negative result is an error code with its sign changed. Zero means absent, which for a
  // required dataset is reported as a format error.
  if (got <= 0) return got < 0 ? -got : CaseFormat(fn, key.name);
  const int t = rd[kComp].nrow;
  if (key.link.empty()) return CaseFormat(fn, key.name);
  got = rd.ByName(kIndex, key.link, 1);
  if (got <= 0) return got < 0 ? -got : CaseFormat(fn, key.link);
  // The number of entities comes from the index table, because the kind table is declared with a
  // column per node of the model.
  const int64_t n = rd[kIndex].ncol;
  const std::string tagname = CaseName(node ? "REST.TAG.T" : "REST.ELEM.TAG.T", id);
  got = rd.ByName(kTag, tagname, 1);
  if (got <= 0) return got < 0 ? -got : CaseFormat(fn, tagname);
  // Dividing the stored length by the row count avoids multiplying two numbers that come from the
  // file. The lower limit of 1 keeps the division defined when there are no rows.
  if (t < 0 || n < 0 || rd[kIndex].num < n || rd[kTag].num < t ||
      rd[kComp].num / std::max(t, 1) < n)
    return CaseFormat(fn, key.name);
  const int64_t entries = int64_t(t) * n;
  // Tags are checked once for all entities, since the rows mean the same in every column.
  for (int64_t r = 0; r < t; ++r)
    if (rd[kTag].ints[r] < 1 || rd[kTag].ints[r] > kMaxTags) return CaseFormat(fn, tagname);
  const std::string dispname = CaseName(node ? "REST.DISP.N" : "REST.ELEM.DISP.N", id);
  const int hasdisp = rd.ByName(kDisp, dispname, 4, 7);
  if (hasdisp < 0) return -hasdisp;
  const bool cplx = hasdisp == 1 && rd[kDisp].type == 7;
  const int f = cplx ? 2 : 1;
  // A complex value counts once in num, so this limit has no factor f. The table ids are plain
  // integers and need entries * f.
  if (hasdisp == 1 && rd[kDisp].num < entries) return CaseFormat(fn, dispname);
  int hasmast = 0, hastid = 0, hasdot = 0;
  // Masters, table ids and dot types exist for nodes alone; for elements the three flags stay 0.
  if (node) {
    const std::string m = CaseName("REST.MAST.N", id), ti = CaseName("REST.TID.N", id),
                      d = CaseName("REST.DOT.N", id);
    hasmast = rd.ByName(kMast, m, 1);
    hastid = rd.ByName(kTid, ti, 1);
    hasdot = rd.ByName(kDot, d, 1);
    for (int r : {hasmast, hastid, hasdot})
      if (r < 0) return -r;
    if (hasmast == 1 && rd[kMast].num < entries) return CaseFormat(fn, m);
    if (hastid == 1 && rd[kTid].num < entries * f) return CaseFormat(fn, ti);
    if (hasdot == 1 && rd[kDot].num < entries) return CaseFormat(fn, d);
  }
  const std::string namename = CaseName("REST.NAME.T", id);
  const int hasname = rd.ByName(kName, namename, 3, 1);
  if (hasname < 0) return -hasname;
  // The name is copied as 80 bytes further down, which takes 20 words.
  if (hasname == 1 && rd[kName].num < 20) return CaseFormat(fn, namename);

  // Checked before anything is stored, so that a refused dataset leaves the
  // case as it was.
  for (int64_t k = 0; k < n; ++k) {
    if (rd[kIndex].ints[k] < 1) return CaseFormat(fn, key.link);
    for (int64_t r = 0; r < t; ++r) {
      const int code = rd[kComp].ints[k * t + r];
      // Nodes allow kinds 0 to 3. Elements stop at 2 because they have no masters.
      if (code < 0 || code > (node ? 3 : 2)) return CaseFormat(fn, key.name);
      if (node && code == 2 && hasdot == 1) {
        const int d = rd[kDot].ints[k * t + r];
        if (d < 0 || d > 2) return CaseFormat(fn, CaseName("REST.DOT.N", id));
      }
    }
  }
  // A case already in the table is added to, which is how the node and element datasets of one id
  // end up in the same object. Just a new one has to be handed to the table at the end.
  vis_RCase* c = CaseLookup<vis_RCase>(table, id);
  const bool fresh = c == nullptr;
  if (fresh && !(c = vis_RCaseBegin())) return SYS_ERROR_MEMORY;
  if (cplx) vis_RCaseSetCplx(c, 5);
  for (int64_t k = 0; k < n; ++k) {
    const int ent = rd[kIndex].ints[k];
    for (int64_t r = 0; r < t; ++r) {
      const int64_t at = k * t + r;
      const int code = rd[kComp].ints[at], tag = rd[kTag].ints[r];
      // Zero marks a tag that this entity does not use; the tables are rectangular and filled up
      // with it.
      if (code == 0) continue;
      double v[2] = {0, 0};
      if (code == 2 && hasdisp == 1)
        for (int p = 0; p < f; ++p) v[p] = rd[kDisp].doubles[at * f + p];
      const int master = code == 3 && hasmast == 1 ? rd[kMast].ints[at] : 0;
      if (!node) {
        vis_RCaseSetElemCdv(c, ent, tag, code, v);
        continue;
      }
      vis_RCaseSetSPCdv(c, ent, tag, code, v, master);
      // Passes f ids starting at at * f, the same stride with which the gather wrote them.
      if (code == 2 && hastid == 1) vis_RCaseSetSPCTId(c, ent, tag, rd[kTid].ints + at * f);
      if (code == 2 && hasdot == 1) vis_RCaseSetSPCDot(c, ent, tag, rd[kDot].ints[at]);
    }
  }
  // The mode belongs to the case object and would otherwise stay on for its next user.
  vis_RCaseSetCplx(c, 1);
  // An existing case keeps its id and name. A new one gets them before it goes into the table.
  if (fresh) {
    vis_RCaseSetId(c, id);
    if (hasname == 1) {
      char name[81] = "";
      // The buffer has 81 zeroed bytes, so a name that fills all 80 is still terminated.
      std::memcpy(name, rd[kName].ints, 80);
      vis_RCaseSetName(c, name);
    }
    return CaseAdopt(table, id, c, vis_RCaseEnd);
  }
  return 0;
}

void vdm_DataFunSaveRCase(vdm_DataFun* df, vsy_HashTable* table, int groupflag, int numnode)
{
  const auto items = CaseItems(table);
  // Returns before the model group is begun, so an empty or null table leaves no empty group
  // behind.
  if (items.empty()) return;
  vdm_DataFunBeginModelGroup(df, kRCaseCode);
  for (const auto& it : items)
    CaseSave(df, RCaseGather(static_cast<vis_RCase*>(it.second), it.first, numnode), kRCaseCode,
             groupflag, it.first);
  vdm_DataFunEndGroup(df);
}

// ---- Initial-condition cases ----

void vdm_LibraryDefICase(vdm_Library* library, vsy_HashTable* table, int id, int numnode)
{
  auto* c = CaseLookup<vis_ICase>(table, id);
  // Gathers the values as well, though the declaration uses just their lengths.
  if (c) CaseDeclare(library, ICaseGather(c, id, numnode), kICaseCode);
}

void vdm_ReadICaseDataset(vsy_HashTable* table, int id, int kind, int* ints, double* doubles)
{
  auto* c = CaseLookup<vis_ICase>(table, id);
  // Whether an index table exists does not change the values.
  if (c) CaseFill(ICaseGather(c, id, -1), kind, ints, doubles);
}

void vdm_LibraryFindICase(vdm_Library* library, int maxnum, int* indices, int* num)
{
  // The pattern takes in "INIT.DOF.N" and "INIT.DOFDOT.N" but not the index and tag tables, whose
  // names end in ".T".
  CaseFind(library, "INIT.*.N:*", maxnum, indices, num);
}

// Loads one of the two value types of a case. Companions are read and lengths and tags checked
// before the case is looked up or created.
int vdm_DataFunLoadICase(vdm_DataFun* df, vdm_Library* library, vsy_HashTable* table, int index)
{
  static const char* const fn = "vdm_DataFunLoadICase";
  const CaseKey key = CaseKeyAt(library, index, "Link.Index");
  if (!key.ok) return CaseFormat(fn, "");
  // Looks for the longer name, since "INIT.DOF" is the beginning of both.
  const bool dot = key.name.find("INIT.DOFDOT") != std::string::npos;
  const int type = dot ? 2 : 1;
  enum { kValues, kIndex, kTag, kSlots };
  CaseReader rd(df, library, fn, kSlots);
  int got = rd.ByIndex(kValues, index, key.name, 4);
  if (got <= 0) return got < 0 ? -got : CaseFormat(fn, key.name);
  const int t = rd[kValues].nrow;
  // Without a link the value table has one column per node. With one, the index table gives the
  // number of columns below.
  int64_t n = rd[kValues].ncol;
  if (!key.link.empty()) {
    got = rd.ByName(kIndex, key.link, 1);
    if (got <= 0) return got < 0 ? -got : CaseFormat(fn, key.link);
    n = rd[kIndex].ncol;
    if (rd[kIndex].num < n) return CaseFormat(fn, key.link);
  }
  const std::string tagname = CaseName(dot ? "INIT.DOFDOT.TAG.T" : "INIT.DOF.TAG.T", key.id);
  got = rd.ByName(kTag, tagname, 1);
  if (got <= 0) return got < 0 ? -got : CaseFormat(fn, tagname);
  // The order matters: t is known to be at least 1 before it divides. The division also avoids
  // multiplying t by n.
  if (t < 1 || t > kMaxTags || n < 0 || rd[kTag].num < t || rd[kValues].num / t < n)
    return CaseFormat(fn, key.name);
  for (int r = 0; r < t; ++r)
    if (rd[kTag].ints[r] < 1 || rd[kTag].ints[r] > kMaxTags) return CaseFormat(fn, tagname);
  vis_ICase* c = CaseLookup<vis_ICase>(table, key.id);
  const bool fresh = c == nullptr;
  if (fresh && !(c = vis_ICaseBegin())) return SYS_ERROR_MEMORY;
  for (int64_t k = 0; k < n; ++k) {
    // Without an index table, column k belongs to node k + 1, the counterpart of the gather
    // leaving the table out when the counts agree.
    const int node = key.link.empty() ? int(k + 1) : rd[kIndex].ints[k];
    // Sets the whole column at once. Tags that a node lacked when the case was saved come back
    // with the value zero.
    vis_ICaseSetSPVdv(c, node, type, t, rd[kTag].ints, rd[kValues].doubles + k * t);
  }
  // An existing case receives the values directly, so the two value types of one id can be loaded
  // one after the other.
  return fresh ? CaseAdopt(table, key.id, c, vis_ICaseEnd) : 0;
}

void vdm_DataFunSaveICase(vdm_DataFun* df, vsy_HashTable* table, int groupflag, int numnode)
{
  const auto items = CaseItems(table);
  if (items.empty()) return;
  vdm_DataFunBeginModelGroup(df, kICaseCode);
  for (const auto& it : items)
    CaseSave(df, ICaseGather(static_cast<vis_ICase*>(it.second), it.first, numnode), kICaseCode,
             groupflag, it.first);
  vdm_DataFunEndGroup(df);
}

// ---- Multipoint-constraint cases ----

void vdm_LibraryDefMCase(vdm_Library* library, vsy_HashTable* table, int id)
{
  auto* c = CaseLookup<vis_MCase>(table, id);
  if (c) CaseDeclare(library, MCaseGather(c, id), kMCaseCode);
}

void vdm_ReadMCaseDataset(vsy_HashTable* table, int id, int kind, int* ints, double* doubles)
{
  auto* c = CaseLookup<vis_MCase>(table, id);
  if (c) CaseFill(MCaseGather(c, id), kind, ints, doubles);
}

void vdm_LibraryFindMCase(vdm_Library* library, int maxnum, int* indices, int* num)
{
  CaseFind(library, "MPC.NODE.T:*", maxnum, indices, num);
}

// Reads the term tables and the tables per constraint, checks that they fit together, and then
// builds a new case from them. Unlike the restraint loader it does not add to a case that is
// already in the table.
int vdm_DataFunLoadMCase(vdm_DataFun* df, vdm_Library* library, vsy_HashTable* table, int index)
{
  static const char* const fn = "vdm_DataFunLoadMCase";
  const CaseKey key = CaseKeyAt(library, index, "Link.Size");
  if (!key.ok) return CaseFormat(fn, "");
  const int id = key.id;
  enum { kNode, kSize, kComp, kCoef, kRhs, kElem, kType, kSlots };
  CaseReader rd(df, library, fn, kSlots);
  int got = rd.ByIndex(kNode, index, key.name, 1);
  if (got <= 0) return got < 0 ? -got : CaseFormat(fn, key.name);
  // s is the number of stored terms, m the most terms a constraint has and e the number of
  // constraints. With uneven sizes s is below m * e.
  const int64_t s = rd[kNode].num, m = rd[kNode].nrow, e = rd[kNode].ncol;
  if (m < 0 || e < 0) return CaseFormat(fn, key.name);
  const bool sized = !key.link.empty();
  if (sized) {
    got = rd.ByName(kSize, key.link, 1);
    if (got <= 0) return got < 0 ? -got : CaseFormat(fn, key.link);
    if (rd[kSize].num < e) return CaseFormat(fn, key.link);
  }
  // Every entry's terms inside the term tables.
  int64_t total = 0;
  for (int64_t k = 0; k < e; ++k) {
    const int64_t terms = sized ? rd[kSize].ints[k] : m;
    // Compares with the terms still left, so the sum cannot run past s. With 8 terms, sizes 3, 2,
    // 3 use them up exactly, while 3, 3, 3 fails at the third, where 2 are left.
    if (terms < 0 || terms > s - total) return CaseFormat(fn, sized ? key.link : key.name);
    total += terms;
  }
  const std::string comp = CaseName("MPC.COMP.T", id), coef = CaseName("MPC.COEF.T", id),
                    rhs = CaseName("MPC.RHS.T", id), elem = CaseName("MPC.ELEM.T", id),
                    type = CaseName("MPC.TYPE.T", id);
  // Lists the companion tables with the type and least length of each. The tag and coefficient
  // tables need an entry per term, the others one per constraint.
  struct Need {
    int slot;
    const std::string* name;
    int type;
    int64_t count;
    bool required;
  } const needs[] = {{kComp, &comp, 1, total, true},
                     {kCoef, &coef, 4, total, true},
                     {kRhs, &rhs, 4, e, false},
                     {kElem, &elem, 1, e, true},
                     {kType, &type, 1, e, false}};
  bool has[kSlots] = {};
  for (const Need& nd : needs) {
    got = rd.ByName(nd.slot, *nd.name, nd.type);
    if (got < 0) return -got;
    if (got == 0 && nd.required) return CaseFormat(fn, *nd.name);
    if (got == 1 && rd[nd.slot].num < nd.count) return CaseFormat(fn, *nd.name);
    // Remembered for the two optional tables, whose buffers must not be read when they are absent.
    has[nd.slot] = got == 1;
  }
  vis_MCase* c = vis_MCaseBegin();
  if (!c) return SYS_ERROR_MEMORY;
  int64_t at = 0;
  for (int64_t k = 0; k < e; ++k) {
    const int terms = int(sized ? rd[kSize].ints[k] : m);
    // Without a type table the constraints are taken as type 1, and without right-hand sides as
    // zero.
    const int t = has[kType] ? rd[kType].ints[k] : 1;
    const double r = has[kRhs] ? rd[kRhs].doubles[k] : 0.0;
    const int i = rd[kElem].ints[k];
    if (t == 1)
      vis_MCaseSetMPCdv(c, i, terms, rd[kNode].ints + at, rd[kComp].ints + at,
                        rd[kCoef].doubles + at, r);
    else if (terms >= 2)
      vis_MCaseSetCon(c, i, t, rd[kNode].ints + at);
    else
      vis_MCaseSetCon(c, i, 0, rd[kNode].ints + at);  // refused by the case below
    // Moves to the first term of the next constraint. The walk above made sure that the sum stays
    // inside the term tables.
    at += terms;
  }
  // Indices, tags or types the case refused have been reported by it.
  if (const int code = vis_MCaseError(c)) {
    // The table has not seen the case yet, so it is ended here and the table stays as it was.
    vis_MCaseEnd(c);
    return CaseRefusal(code, fn, key.name);
  }
  return CaseAdopt(table, id, c, vis_MCaseEnd);
}

void vdm_DataFunSaveMCase(vdm_DataFun* df, vsy_HashTable* table, int groupflag)
{
  // The items are taken first so that an empty table writes no model group.
  const auto items = CaseItems(table);
  if (items.empty()) return;
  vdm_DataFunBeginModelGroup(df, kMCaseCode);
  for (const auto& it : items)
    CaseSave(df, MCaseGather(static_cast<vis_MCase*>(it.second), it.first), kMCaseCode, groupflag,
             it.first);
  vdm_DataFunEndGroup(df);
}

// ---- Contact pairs ----

void vdm_LibraryDefCPair(vdm_Library* library, vsy_HashTable* table, int id, int numnode)
{
  auto* c = CaseLookup<vis_CPair>(table, id);
  if (c) CaseDeclare(library, CPairGather(c, id, numnode), kCPairCode);
}

void vdm_ReadCPairDataset(vsy_HashTable* table, int id, int kind, int* ints, double* doubles)
{
  auto* c = CaseLookup<vis_CPair>(table, id);
  // Every slave node a reader declared.
  if (c) CaseFill(CPairGather(c, id, 2147483647), kind, ints, doubles);
}

void vdm_LibraryFindCPair(vdm_Library* library, int maxnum, int* indices, int* num)
{
  // "CONT.T" is added for each gathered pair and its root has no further parts, so a pair is
  // listed once and its other tables do not match.
  CaseFind(library, "CONT.T:*", maxnum, indices, num);
}

// Rebuilds a pair from its fixed tables and from whichever entity tables are present. Entities may
// come as pairs of element and number or as an element list with a bit mask for each; both are
// applied when both exist.
int vdm_DataFunLoadCPair(vdm_DataFun* df, vdm_Library* library, vsy_HashTable* table, int index,
                         vis_GridFun* gridfun)
{
  static const char* const fn = "vdm_DataFunLoadCPair";
  const CaseKey key = CaseKeyAt(library, index, "Name");
  if (!key.ok) return CaseFormat(fn, "");
  const int id = key.id;
  enum {
    kReal,
    kFlag,
    kInt,
    kType,
    kMastPairs,
    kMastElem,
    kMastMask,
    kASurf,
    kSlavNode,
    kSlavArea,
    kSlavPairs,
    kSlavElem,
    kSlavMask,
    kSlots
  };
  CaseReader rd(df, library, fn, kSlots);
  int got = rd.ByIndex(kReal, index, key.name, 4);
  if (got <= 0) return got < 0 ? -got : CaseFormat(fn, key.name);
  // Five reals are used, one for each place in kCPairDoubles. Words stored beyond them are
  // ignored.
  if (rd[kReal].num < 5) return CaseFormat(fn, key.name);
  struct Need {
    int slot;
    const char* root;
    int64_t count;
  } const needs[] = {
      {kFlag, "CONT.FLAG.T", 10}, {kInt, "CONT.INT.T", 5}, {kType, "CONT.TYPE.T", 3}};
  for (const Need& nd : needs) {
    const std::string name = CaseName(nd.root, id);
    got = rd.ByName(nd.slot, name, 1);
    if (got < 0) return -got;
    // These three tables are required, so an absent one is treated like one that is too short.
    if (got == 0 || rd[nd.slot].num < nd.count) return CaseFormat(fn, name);
  }
  const int mast = rd[kType].ints[0], slav = rd[kType].ints[1], ctype = rd[kType].ints[2];
  // The companions read up front, so that a refused one changes nothing.
  auto optional = [&](int slot, const std::string& name, int64_t min) -> int {
    // Gives 1 for present, 0 for absent and a negative code for an error, which lets the results
    // be collected and tested together further down.
    const int r = rd.ByName(slot, name, 1);
    if (r == 1 && rd[slot].num < min) return -CaseFormat(fn, name);
    return r;
  };
  const bool mface = mast == 3;
  std::string mpairs = CaseName("CONT.MAST.ELEM.FACE.T", id);
  // Tries the face table and then the edge table, whatever the master kind says. mpairs ends up as
  // the name that was tried last.
  int hasmp = optional(kMastPairs, mpairs, 0);
  if (hasmp == 0) {
    mpairs = CaseName("CONT.MAST.ELEM.EDGE.T", id);
    hasmp = optional(kMastPairs, mpairs, 0);
  }
  const int hasme = optional(kMastElem, CaseName("CONT.MAST.ELEM.T", id), 0);
  const std::string mmask = CaseName(mface ? "CONT.MAST.FACE.E" : "CONT.MAST.EDGE.E", id);
  // The mask is looked for just when there is an element list, and it needs one word for each
  // listed element.
  const int hasmm = hasme == 1 ? optional(kMastMask, mmask, rd[kMastElem].num) : 0;
  const int hasas = optional(kASurf, CaseName("CONT.MAST.ASURF.T", id), 1);
  int hassn = 0, hassa = 0, hassp = 0, hasse = 0, hassm = 0;
  if (slav == 1) {
    const std::string nn = CaseName("CONT.SLAV.NODE.T", id), an = CaseName("CONT.SLAV.AREA.N", id);
    hassn = optional(kSlavNode, nn, 0);
    if (hassn == 1) {
      if (rd[kSlavNode].num < rd[kSlavNode].ncol) return CaseFormat(fn, nn);
      hassa = rd.ByName(kSlavArea, an, 4);
      if (hassa == 1 && rd[kSlavArea].num < rd[kSlavNode].ncol) return CaseFormat(fn, an);
    }
    for (int r : {hassn, hassa})
      if (r < 0) return -r;
    // Node and area tables go together: nodes without areas are refused, because the loop below
    // reads an area for each node.
    if (hassn == 1 && hassa != 1) return CaseFormat(fn, an);
  } else if (slav == 2 || slav == 3) {
    std::string sp = CaseName("CONT.SLAV.ELEM.FACE.T", id);
    hassp = optional(kSlavPairs, sp, 0);
    if (hassp == 0) hassp = optional(kSlavPairs, CaseName("CONT.SLAV.ELEM.EDGE.T", id), 0);
    hasse = optional(kSlavElem, CaseName("CONT.SLAV.ELEM.T", id), 0);
    hassm = hasse == 1 ? optional(kSlavMask,
                                  CaseName(slav == 3 ? "CONT.SLAV.FACE.E" : "CONT.SLAV.EDGE.E", id),
                                  rd[kSlavElem].num)
                       : 0;
  }
  for (int r : {hasmp, hasme, hasmm, hasas, hassp, hasse, hassm})
    if (r < 0) return -r;
  // The entries are pairs of element and number, so an odd length means that the last pair is
  // incomplete.
  for (int slot : {kMastPairs, kSlavPairs})
    if (rd[slot].num > 0 && rd[slot].num % 2 != 0) return CaseFormat(fn, key.name);

  vis_CPair* c = vis_CPairBegin();
  if (!c) return SYS_ERROR_MEMORY;
  // The kinds of the two sides have to be defined before entities are added, and the result is
  // checked at once.
  vis_CPairDef(c, mast, slav);
  // A pair whose definition failed holds no tables to fill.
  if (const int code = vis_CPairError(c)) {
    vis_CPairEnd(c);
    return CaseRefusal(code, fn, key.name);
  }
  vis_CPairSetType(c, ctype);
  if (gridfun) vis_CPairSetObject(c, 2070, gridfun);
  if (!key.link.empty()) vis_CPairSetName(c, key.link.c_str());
  for (int k = 0; k < 5; ++k) {
    // A value is applied just when its flag is 1. The flag is found by value type and the number
    // by its position: for k = 3 that is flag 6 and real 3.
    if (rd[kFlag].ints[kCPairDoubles[k]] == 1)
      vis_CPairSetValued(c, kCPairDoubles[k], rd[kReal].doubles[k]);
    if (rd[kFlag].ints[kCPairInts[k]] == 1) vis_CPairSetValuei(c, kCPairInts[k], rd[kInt].ints[k]);
  }
  // An element has at most 6 faces or 12 edges, so higher bits of a mask are not looked at.
  const int nmax = mface ? 6 : 12;
  if (hasmm == 1)
    for (int64_t e = 0; e < rd[kMastElem].num; ++e)
      for (int no = 1; no <= nmax; ++no)
        if (unsigned(rd[kMastMask].ints[e]) & (1u << (no - 1)))
          vis_CPairSetMaster(c, rd[kMastElem].ints[e], no);
  // Steps over the pairs written by CPairPairs: element first, then entity number.
  if (hasmp == 1)
    for (int64_t k = 0; k + 1 < rd[kMastPairs].num; k += 2)
      vis_CPairSetMaster(c, rd[kMastPairs].ints[k], rd[kMastPairs].ints[k + 1]);
  if (hasas == 1) vis_CPairSetASurfId(c, rd[kASurf].ints[0]);
  if (hassn == 1)
    for (int64_t k = 0; k < rd[kSlavNode].ncol; ++k)
      vis_CPairSetSlaveNodedv(c, rd[kSlavNode].ints[k], rd[kSlavArea].doubles[k]);
  if (hassp == 1)
    for (int64_t k = 0; k + 1 < rd[kSlavPairs].num; k += 2)
      vis_CPairSetSlaveElem(c, rd[kSlavPairs].ints[k], rd[kSlavPairs].ints[k + 1]);
  if (hassm == 1)
    for (int64_t e = 0; e < rd[kSlavElem].num; ++e)
      for (int no = 1; no <= (slav == 3 ? 6 : 12); ++no)
        if (unsigned(rd[kSlavMask].ints[e]) & (1u << (no - 1)))
          vis_CPairSetSlaveElem(c, rd[kSlavElem].ints[e], no);
  // Kinds, elements or numbers the pair refused have been reported by it.
  if (const int code = vis_CPairError(c)) {
    // Any refusal while filling drops the whole pair, so a half-filled one does not reach the
    // table.
    vis_CPairEnd(c);
    return CaseRefusal(code, fn, key.name);
  }
  return CaseAdopt(table, id, c, vis_CPairEnd);
}

void vdm_DataFunSaveCPair(vdm_DataFun* df, vsy_HashTable* table, int numnode, int reserved)
{
  (void)reserved;
  std::vector<std::pair<int, void*>> items;
  if (table) {
    int key = 0;
    void* data = nullptr;
    // Asks for the table's ordered iteration, unlike CaseItems, so the sequence of the saved pairs
    // does not follow the plain iteration.
    vsy_HashTableInitIterOrder(table);
    for (vsy_HashTableNextIter(table, &key, &data); data; vsy_HashTableNextIter(table, &key, &data))
      items.emplace_back(key, data);
  }
  if (items.empty()) return;
  vdm_DataFunBeginModelGroup(df, kCPairCode);
  for (const auto& it : items)
    CaseSave(df, CPairGather(static_cast<vis_CPair*>(it.second), it.first, numnode), kCPairCode, 0,
             it.first);
  vdm_DataFunEndGroup(df);
}

// ---- Load cases ----

void vdm_HashTableGetLCase(vsy_HashTable* table, vis_GridFun* gridfun, int id, vis_LCase** lcase)
{
  *lcase = CaseLookup<vis_LCase>(table, id);
  // A case that already exists is returned as it is, and gridfun is not attached to it.
  if (*lcase) return;
  *lcase = vis_LCaseBegin();
  if (!*lcase) return;
  if (gridfun) vis_LCaseSetObject(*lcase, 2070, gridfun);
  // On failure the object has already been ended, so the caller gets null and not a dangling
  // pointer.
  if (CaseAdopt(table, id, *lcase, vis_LCaseEnd) != 0) *lcase = nullptr;
}

void vdm_LibraryDefLCase(vdm_Library* library, vsy_HashTable* table, int id, int reserved,
                         int numnode, int numelem)
{
  (void)reserved;
  auto* c = CaseLookup<vis_LCase>(table, id);
  // Declared outside the gather because the sets keep pointers to these texts while CaseDeclare
  // runs.
  LoadTexts texts;
  if (c) CaseDeclare(library, LCaseGather(c, id, numnode, numelem, texts, false), kLCaseCode);
}

void vdm_ReadLCaseDataset(vsy_HashTable* table, int id, int ncomp, int kind, int* ints,
                          double* doubles)
{
  (void)ncomp;
  auto* c = CaseLookup<vis_LCase>(table, id);
  LoadTexts texts;
  // Counts of -1 keep the index tables in the gathered sets, so their kinds can be asked for too.
  // For the other sets the values are the same either way.
  if (c) CaseFill(LCaseGather(c, id, -1, -1, texts), kind, ints, doubles);
}

void vdm_LibraryFindLCase(vdm_Library* library, int enttype, int loadtype, int maxnum, int* indices,
                          int* num)
{
  *num = 0;
  std::string pattern;
  if (enttype == 1) {
    for (const LoadKind& k : kNodeLoads)
      if (k.type == loadtype) pattern = "LOAD." + std::string(k.name) + ".N:*";
  } else if (enttype == 4) {
    // The default for elements, used when loadtype is not in the element table. LoadLCase applies
    // the same rule and treats such a dataset as accelerations.
    pattern = "LOAD.ACCL.T:*";
    for (const LoadKind& k : kElemLoads)
      if (k.type == loadtype) pattern = "LOAD." + std::string(k.name) + ".ELEM.E*";
  } else if (enttype == 2 || enttype == 3) {
    for (const LoadKind& k : kDistLoads)
      if (k.type == loadtype)
        pattern = "LOAD." + std::string(k.name) + (enttype == 3 ? ".FACE.E*" : ".EDGE.E*");
  }
  // A load type without a pattern leaves the count at zero.
  if (!pattern.empty()) CaseFind(library, pattern.c_str(), maxnum, indices, num);
}

int vdm_DataFunLoadLCase(vdm_DataFun* df, vdm_Library* library, vsy_HashTable* table, int index,
                         vis_GridFun* gridfun, int enttype, int loadtype)
{
  static const char* const fn = "vdm_DataFunLoadLCase";
  const CaseKey key = CaseKeyAt(library, index, "Link.Index");
  if (!key.ok) return CaseFormat(fn, "");
  const int id = key.id;
  enum { kValues, kIndex, kTIds, kName, kSlots };
  CaseReader rd(df, library, fn, kSlots);
  const LoadKind* kind = nullptr;
  // Picks the table by entity: 1 for nodes, 4 for elements, otherwise the table shared by edges
  // and faces.
  const LoadKind* list = enttype == 1 ? kNodeLoads : enttype == 4 ? kElemLoads : kDistLoads;
  const size_t count = enttype == 1   ? sizeof kNodeLoads / sizeof *kNodeLoads
                       : enttype == 4 ? sizeof kElemLoads / sizeof *kElemLoads
                                      : sizeof kDistLoads / sizeof *kDistLoads;
  for (size_t i = 0; i < count; ++i)
    if (list[i].type == loadtype) kind = &list[i];
  // An element request without a matching kind means the 12 accelerations of the case, which have
  // no entities, index table or table ids.
  const bool accel = enttype == 4 && !kind;
  int got = rd.ByIndex(kValues, index, key.name, 4, 7);
  if (got <= 0) return got < 0 ? -got : CaseFormat(fn, key.name);
  // A reference to the slot's buffer; the later reads use other slots and do not disturb it.
  const vdm_ModelBuffer& v = rd[kValues];
  if (accel && v.num < 12) return CaseFormat(fn, key.name);
  const int f = v.type == 7 ? 2 : 1;
  const int n = accel ? 0 : v.nrow;
  if (!accel && (n < 1 || n > 6)) return CaseFormat(fn, key.name);
  const bool dist = enttype == 2 || enttype == 3;
  // Number of loaded entities, taken from the index table where there is one.
  int64_t c = v.ncol;
  bool indexed = false;
  if (!accel && !key.link.empty()) {
    got = rd.ByName(kIndex, key.link, 1);
    if (got <= 0) return got < 0 ? -got : CaseFormat(fn, key.link);
    c = rd[kIndex].ncol;
    indexed = true;
    // Edges and faces have two integers per entry, nodes and elements one.
    if (c < 0 || rd[kIndex].num < c * (dist ? 2 : 1)) return CaseFormat(fn, key.link);
  }
  // Faces and edges are only addressed through their index table.
  if (dist && !indexed) return 0;
  int hastid = 0;
  if (!accel) {
    std::vector<std::string> names;
    if (enttype == 1) {
      names.push_back(LoadName("LOAD.%s.TID.T:%-d", kind->name, nullptr, nullptr, id));
    } else if (enttype == 4) {
      names.push_back(ElemTIdName(*kind, id));
      // Older libraries kept element heat ids under the node heat name.
      if (kind->type == 2)
        names.push_back(LoadName("LOAD.%s.TID.T:%-d", kind->name, nullptr, nullptr, id));
    } else {
      names.push_back(LoadName("LOAD.%s.%s.TID.T:%-d", kind->name, enttype == 3 ? "FACE" : "EDGE",
                               nullptr, id));
    }
    // Stops at the first name that exists, so the element heat name goes before the node heat name
    // it falls back on.
    for (const std::string& tn : names) {
      hastid = rd.ByName(kTIds, tn, 1);
      if (hastid < 0) return -hastid;
      if (hastid == 1) break;
    }
  }
  // The walk checked before anything is stored: entities inside the mesh,
  // values and ids inside their tables.
  int numelem = 0;
  if (gridfun) vis_GridFunNumber(gridfun, 4, &numelem);
  // A complex load with three components takes 2 * 3 = 6 doubles per node.
  const int64_t perent = int64_t(f) * n;  // doubles per node of an entity
  std::vector<int> sizes;                 // nodes per listed entity
  if (!accel) {
    int64_t at = 0, tat = 0;
    for (int64_t k = 0; k < c; ++k) {
      int nodes = 1;
      if (enttype == 4 || dist) {
        const int e = indexed ? rd[kIndex].ints[dist ? 2 * k : k] : int(k + 1);
        // Element loads cannot be placed without a mesh, since its node counts decide where each
        // block begins. Without one they are refused.
        if (!gridfun || e < 1 || e > numelem) return CaseFormat(fn, indexed ? key.link : key.name);
        if (dist) {
          const int no = rd[kIndex].ints[2 * k + 1];
          int nent = 0;
          vis_GridFunElemNum(gridfun, enttype, e, &nent);
          if (no < 1 || no > nent || no > 32) return CaseFormat(fn, key.link);
          nodes = LoadEntNodesOf(gridfun, enttype, e, no);
        } else {
          nodes = LoadNodesOf(gridfun, e);
        }
      } else {
        const int node = indexed ? rd[kIndex].ints[k] : int(k + 1);
        if (node < 1) return CaseFormat(fn, key.link);
      }
      // Kept for the storing walk, which then moves by the very sizes that were checked here.
      sizes.push_back(nodes);
      at += perent * nodes;
      // Mirrors how the gather stored the ids: one for each double of a node load, but just f for
      // a whole edge, face or element.
      tat += enttype == 1 ? perent : f;
      // num counts a complex value once, so the number of doubles is num * f. Real pressure on two
      // faces of four nodes brings at to 4 and then 8, and so needs 8 stored values.
      if (at > v.num * f) return CaseFormat(fn, key.name);
      if (hastid == 1 && tat > rd[kTIds].num) hastid = 0;  // ids of another layout
    }
  }
  const std::string namename = CaseName("LOAD.NAME.T", id);
  const int hasname = rd.ByName(kName, namename, 3, 1);
  if (hasname < 0) return -hasname;
  if (hasname == 1 && rd[kName].num < 20) return CaseFormat(fn, namename);

  // Node, edge, face and element loads of one id arrive in separate calls and gather in the same
  // case. The first call creates it and gives it mesh, id and name.
  vis_LCase* lc = CaseLookup<vis_LCase>(table, id);
  const bool fresh = lc == nullptr;
  if (fresh) {
    if (!(lc = vis_LCaseBegin())) return SYS_ERROR_MEMORY;
    if (gridfun) vis_LCaseSetObject(lc, 2070, gridfun);
    vis_LCaseSetId(lc, id);
    if (hasname == 1) {
      char name[81] = "";
      std::memcpy(name, rd[kName].ints, 80);
      vis_LCaseSetName(lc, name);
    }
  }
  if (f == 2) vis_LCaseSetCplx(lc, 5);
  if (accel) {
    const double* a = v.doubles;
    vis_LCaseSetAcceldv(lc, a, a + 3, a + 6, a + 9);
  } else {
    int64_t at = 0, tat = 0;
    for (int64_t k = 0; k < c; ++k) {
      const double* vals = v.doubles + at;
      // Null when there are no usable ids, and the calls that set them are then skipped.
      const int* ids = hastid == 1 ? rd[kTIds].ints + tat : nullptr;
      if (enttype == 1) {
        const int node = indexed ? rd[kIndex].ints[k] : int(k + 1);
        if (kind->type == 7) {
          // Splits the six components back into force, part 1, and moment, part 2.
          for (int part = 0; part < 2; ++part) {
            bool any = false;
            for (int q = 0; q < 3 * f; ++q) any = any || vals[part * 3 * f + q] != 0.0;
            // A half that is all zero was most likely just filled up by the gather, so it is not
            // set as a load, and its table ids are passed over with it. A stored 10, 0, 0, 0, 0, 0
            // gives a force and no moment.
            if (!any) continue;
            vis_LCaseSetConcdv(lc, node, part + 1, vals + part * 3 * f);
            if (ids) vis_LCaseSetConcTId(lc, node, part + 1, ids + part * 3 * f);
          }
        } else {
          vis_LCaseSetConcdv(lc, node, kind->type, vals);
          if (ids) vis_LCaseSetConcTId(lc, node, kind->type, ids);
        }
        tat += perent;
      } else if (dist) {
        const int e = rd[kIndex].ints[2 * k], no = rd[kIndex].ints[2 * k + 1];
        vis_LCaseSetDistdv(lc, enttype, e, no, kind->type, vals);
        if (ids) vis_LCaseSetDistTId(lc, enttype, e, no, kind->type, ids);
        tat += f;
      } else {
        const int e = indexed ? rd[kIndex].ints[k] : int(k + 1);
        vis_LCaseSetElemdv(lc, e, kind->type, vals);
        if (ids) vis_LCaseSetElemTId(lc, e, kind->type, ids);
        tat += f;
      }
      // Advances by the size of this entity's block, which can differ from one to the next.
      at += perent * sizes[size_t(k)];
    }
  }
  vis_LCaseSetCplx(lc, 1);
  return fresh ? CaseAdopt(table, id, lc, vis_LCaseEnd) : 0;
}

void vdm_DataFunSaveLCase(vdm_DataFun* df, vsy_HashTable* table, int groupflag, int numnode,
                          int numelem)
{
  const auto items = CaseItems(table);
  if (items.empty()) return;
  vdm_DataFunBeginModelGroup(df, kLCaseCode);
  // Sized in full before the gathering starts, so these objects stay in place while the sets point
  // at their texts.
  std::vector<LoadTexts> texts(items.size());
  // The cases are gathered once and kept, so the four passes below do not read them again.
  std::vector<CaseSets> gathered;
  for (size_t i = 0; i < items.size(); ++i)
    gathered.push_back(LCaseGather(static_cast<vis_LCase*>(items[i].second), items[i].first,
                                   numnode, numelem, texts[i]));
  // Names and node loads, accelerations, face and edge loads, element loads:
  // one pass over the cases each.
  for (int pass = 1; pass <= 4; ++pass)
    for (size_t i = 0; i < items.size(); ++i) {
      // Holds copies of the sets of one group. A case with nothing for this pass gives an empty
      // list, for which CaseSave writes nothing.
      CaseSets part;
      for (const CaseSet& cs : gathered[i])
        if (cs.group == pass) part.push_back(cs);
      CaseSave(df, part, kLCaseCode, groupflag, items[i].first);
    }
  vdm_DataFunEndGroup(df);
}

}  // extern "C"
