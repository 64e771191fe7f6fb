// The result index of an HDF5 file: its domains numbered into states per
// subcase, and one kit dataset per descriptor, subcase and state of every
// index row, whose locator lists the table rows that feed it.
#include "vdm/vdm_NASh5Result_p.h"

#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_DatasetCompanion.h"
#include "vdm/vdm_DatasetResult.h"
#include "vdm/vdm_Library.h"
#include "vdm/vdm_NASDataLoc.h"
#include "vdm/vdm_NASLib.h"
#include "vdm/vdm_NASLibElem.h"
#include "vdm/vdm_NASLibModel_p.h"
#include "vdm/vdm_NASh5_p.h"
#include "vis/vis_Connect.h"
#include "vsy/vsy_CVect.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HDF5File.h"
#include "vsy/vsy_Pack.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <new>
#include <set>

namespace {

// The key of a state within its subcase.
std::array<int, 7> H5StateKey(const vdm_NASh5Domain& d)
{
  // The two reals enter the key as bit patterns, so states match only on exactly equal values, and
  // 0.0 and -0.0 count as different. Each splits into its low and then its high 32 bits: 1.0 gives
  // 0 and 1072693248.
  uint64_t a = 0, b = 0;
  std::memcpy(&a, &d.m4, 8);
  std::memcpy(&b, &d.m5, 8);
  return {d.m2, int(uint32_t(a)), int(uint32_t(a >> 32)), int(uint32_t(b)), int(uint32_t(b >> 32)),
          d.m6, d.random};
}

// The rows of the current group's dataset `name`: each() for every row.
template <typename Each>
void H5EachRow(vsy_HDF5File* h, const char* name, Each each)
{
  vsy_HDF5FileOpenTable(h, name, 0);
  for (;;) {
    // The row is reset before every call, so the walk also ends when the call stores nothing. The
    // getters take no row argument: inside each() they read the row reached here.
    int64_t row = -1;
    vsy_HDF5FileNextRow(h, &row);
    if (row < 0) break;
    each(row);
  }
}

// each(kind, name) for the members of the current group.
template <typename Each>
void H5EachMember(vsy_HDF5File* h, Each each)
{
  void* iter = nullptr;
  vsy_HDF5FileInitIter(h, &iter);
  for (;;) {
    int kind = 0;
    char name[80] = {};
    vsy_HDF5FileNextIter(h, iter, &kind, name);
    if (kind == 0) break;
    // The last byte is forced to zero, so a name that fills the whole buffer still ends inside it.
    name[79] = 0;
    each(kind, name);
  }
  vsy_HDF5FileEndIter(h, iter);
}

// Gives 0 when the getter stores nothing, so a caller cannot tell that from a stored 0.
int H5GetInt(vsy_HDF5File* h, int member)
{
  int v = 0;
  vsy_HDF5FileGetInteger(h, member, &v);
  return v;
}

double H5GetDouble(vsy_HDF5File* h, int member)
{
  double v = 0.0;
  vsy_HDF5FileGetDouble(h, member, &v);
  return v;
}

// Expects NASTRAN/RESULT to be the current group, since the table is opened by its bare name.
void H5ReadDomains(vdm_NASLib* lib)
{
  vdm_NASh5Results* st = lib->h5res;
  vsy_HDF5File* h = lib->h5->io;
  std::vector<vdm_NASh5Domain> rows;
  H5EachRow(h, "DOMAINS", [&](int64_t) {
    vdm_NASh5Domain d;
    d.id = H5GetInt(h, 0);
    d.subcase = H5GetInt(h, 1);
    d.m2 = H5GetInt(h, 2);
    d.analysis = H5GetInt(h, 3);
    d.m4 = H5GetDouble(h, 4);
    d.m5 = H5GetDouble(h, 5);
    d.m6 = H5GetInt(h, 6);
    d.m7 = H5GetInt(h, 7);
    d.random = H5GetInt(h, 8);
    for (int k = 0; k < 5; ++k) d.m9[k] = H5GetInt(h, 9 + k);
    rows.push_back(d);
  });
  // Numbering runs on the vector because the map below is ordered by id, not by row. If ids 7 and
  // 3 come in that order with different keys in one subcase, 7 gets state 1 and 3 gets state 2. Of
  // two rows with one id, the later stays in the map.
  vdm_NASh5NumberStates(&rows);
  for (const vdm_NASh5Domain& d : rows) st->domains[d.id] = d;
}

// The datasets of one index table: its rows name a domain and the rows of
// the result table at `path` that hold it.
void H5IndexTable(vdm_NASLib* lib, const char* table, const std::string& path,
                  const std::string& descname, vdm_NASh5ElemGroup* group)
{
  vdm_NASh5Results* st = lib->h5res;
  vsy_HDF5File* h = lib->h5->io;
  H5EachRow(h, table, [&](int64_t) {
    const int domainid = H5GetInt(h, 0);
    int v = 0;
    vsy_HDF5FileGetInteger(h, 1, &v);
    const int64_t first = v;
    v = 0;
    vsy_HDF5FileGetInteger(h, 2, &v);
    const int64_t count = v;
    const auto dom = st->domains.find(domainid);
    // A row of a domain the file does not list has no subcase to go to.
    if (dom == st->domains.end() || !vdm_NASh5RowsInTable(st, path, first, count)) return;
    // Taken by reference: the subcase's texts are stored in the domain, where
    // vdm_NASLib_H5DefResult picks them up when it makes a dataset.
    vdm_NASh5Domain& d = dom->second;
    // Without case control no subcase has a class: no descriptor is used.
    const auto sub = lib->h5->subcases.find(d.subcase);
    const bool known = sub != lib->h5->subcases.end();
    const int subclass = known ? sub->second.analysis : -1;
    d.title = known ? sub->second.title : std::string();
    d.subtitle = known ? sub->second.subtitle : std::string();
    d.label = known ? sub->second.label : std::string();
    // Descriptors of one name are numbered without gaps, "0 G/T", "1 G/T" and so on, so the first
    // missing number ends the search. One of another class or version is passed over, not the end,
    // because a later one may fit, and several may each define a dataset from the same row.
    for (int n = 0;; ++n) {
      const auto found = st->descs.find(std::to_string(n) + " " + descname);
      if (found == st->descs.end()) break;
      const vdm_NASh5Desc& desc = found->second;
      if (desc.cls != subclass || !desc.InWindow(lib->h5->version)) continue;
      vdm_NASLib_H5DefResult(lib, &desc, path.c_str(), &d, first, count, group);
    }
  });
}

// The member names of every dataset in the current group.
std::vector<std::string> H5Datasets(vsy_HDF5File* h)
{
  // The names are copied out so that the iterator is already ended when the caller opens tables or
  // groups by them.
  std::vector<std::string> names;
  H5EachMember(h, [&](int kind, const char* name) {
    if (kind == 2) names.emplace_back(name);
  });
  return names;
}

std::vector<std::string> H5Groups(vsy_HDF5File* h)
{
  std::vector<std::string> names;
  H5EachMember(h, [&](int kind, const char* name) {
    if (kind == 1) names.emplace_back(name);
  });
  return names;
}

// Ends a dataset that the library does not hold, together with the locator kept in its user
// pointer. The pointer is cleared in between, so the dataset never refers to an ended locator.
void H5EndDataset(vdm_Dataset* ds)
{
  void* user = nullptr;
  vdm_DatasetGetPtr(ds, &user);
  vdm_NASDataLocEnd(static_cast<vdm_NASDataLoc*>(user));
  vdm_DatasetSetPtr(ds, nullptr);
  vdm_DatasetEnd(ds);
}

// The row counts of the datasets of the group at `path` (from the file's
// root) into the state's table of row counts.
void H5TableRows(vsy_HDF5File* h, vdm_NASh5Results* st, const std::string& path)
{
  int found = 0;
  vsy_HDF5FileOpenGroup(h, path.c_str(), &found);
  // A missing group leaves no counts, and vdm_NASh5RowsInTable then refuses every index row that
  // points into it.
  if (!found) return;
  for (const std::string& n : H5Datasets(h)) {
    int members = 0;
    int64_t rows = 0;
    vsy_HDF5FileTableInq(h, n.c_str(), &members, &rows);
    // This key must be spelled exactly like the path H5IndexTable is given, or the rows of the
    // table are all refused.
    st->tablerows[path + "/" + n] = rows;
  }
  vsy_HDF5FileCloseGroup(h);
}

// Adds a completed element dataset to the library; one without values (a
// layered table none of whose rows names an element) is no dataset.
bool H5AddElemDataset(vdm_NASLib* lib, vdm_NASDataLoc* loc, vdm_Dataset* ds)
{
  // The caller gives up the dataset either way. After false it has been ended, and its pointer
  // must not be used again.
  int64_t lrec = 0;
  vdm_DatasetGetLRec(ds, &lrec);
  if (lrec <= 0)
    H5EndDataset(ds);
  else
    vdm_NASLibAddDataset(lib, loc, ds);
  return lrec > 0;
}

// An element dataset's sections (the model's, or those of its layers) and
// record length, and the dataset added: false when it is no dataset.
bool H5CompleteElemDataset(vdm_NASLib* lib, vdm_NASDataLoc* loc, vdm_Dataset* ds)
{
  // Stays null when no entry has sections; otherwise it is the last sectioned descriptor met,
  // whose nval, sectkind and elemnode set the record length below.
  const vdm_NASh5Desc* sectdesc = nullptr;
  bool layered = false;
  const int numel = lib->frame.numelem;
  std::vector<std::vector<int>> lists;  // layer ids per element index, from 1
  vdm_NASh5EachEntry(loc, [&](const vdm_NASh5Entry& entry) {
    const vdm_NASh5Desc* d = entry.desc;
    if (!d || d->sectkind == 0) return true;
    sectdesc = d;
    // One unlayered sectioned entry settles that the model's own sections serve, so the walk
    // stops. Layered entries must all be visited, since each may add layers to the lists.
    if (!d->Layered()) return false;
    // Sized once, at the first layered entry, so that later entries append to what is there. Slot
    // 0 stays empty because element indices start at 1.
    if (!layered) lists.assign(size_t(numel) + 1, {});
    layered = true;
    vdm_NASh5ReadLayers(lib, d, entry.path, entry.first, entry.count, &lists);
    return true;
  });
  if (!sectdesc) {
    // Without sections the record length given when the dataset was defined still holds.
    return H5AddElemDataset(lib, loc, ds);
  }
  const int nval = sectdesc->nval;
  if (!layered) {
    int64_t sections = 0, sectnodes = 0;
    if (!vdm_NASLibElemSections(lib, &sections, &sectnodes)) {
      vsy_ErrorReport(kNASh5OpenName, SYS_ERROR_MEMORY, "Allocation");
      H5EndDataset(ds);
      return false;
    }
    vdm_DatasetAddAttString(ds, "Link.Section", "ELEM.SECT.E");
    // The length counts values per section, or per section and node for element-node results: 6
    // values on 100 sections make 600 floats.
    vdm_DatasetSetLRec(ds, int64_t(nval) * (sectdesc->elemnode ? sectnodes : sections));
    return H5AddElemDataset(lib, loc, ds);
  }
  vsy_CVect* codes = vsy_CVectBegin();
  if (!codes) {
    vsy_ErrorReport(kNASh5OpenName, SYS_ERROR_MEMORY, "Allocation");
    H5EndDataset(ds);
    return false;
  }
  vsy_CVectDef(codes, numel);
  int64_t layers = 0;
  // Elements go in ascending order and their layers in the order the rows gave them. A layer
  // listed twice for an element is counted twice.
  for (int e = 1; e <= numel; ++e)
    for (int ply : lists[size_t(e)]) {
      vdm_SectionPointsAdd(codes, e, sectdesc->sectkind, ply);
      ++layers;
    }
  char sectname[64] = "", laysname[64] = "";
  int number = 0;
  int64_t sectnodes = 0;
  const int ok =
      vdm_NASLibDefPlySections(lib, codes, numel, nullptr, sectname, laysname, &number, &sectnodes);
  vsy_CVectEnd(codes);
  if (!ok) {
    vsy_ErrorReport(kNASh5OpenName, SYS_ERROR_MEMORY, "Allocation");
    H5EndDataset(ds);
    return false;
  }
  vdm_DatasetAddAttString(ds, "Link.Section", sectname);
  if (laysname[0]) vdm_DatasetAddAttString(ds, "Link.Layers", laysname);
  // With 10 layers of 2 points each and 3 values per point, the record is 60 floats long.
  // Element-node results take the node count returned by the section definition instead.
  const int64_t points = layers * vdm_NASh5LayerPoints(sectdesc->sectkind);
  vdm_DatasetSetLRec(ds, int64_t(nval) * (sectdesc->elemnode ? sectnodes : points));
  return H5AddElemDataset(lib, loc, ds);
}

}  // namespace

std::string vdm_NASh5AttText(vdm_Dataset* ds, const char* name)
{
  int idx = 0, num = 0;
  vdm_DatasetSearchAttribute(ds, name, 1, &idx, &num);
  // A name that matches no attribute, or more than one, gives an empty text, as does an attribute
  // of another type than 3.
  if (num != 1) return std::string();
  vdm_Attribute* a = nullptr;
  vdm_DatasetGetAttribute(ds, idx, &a);
  if (!a) return std::string();
  char an[256];
  int length = 0, type = 0;
  vdm_AttributeInq(a, an, &length, &type);
  if (type != 3 || length <= 0) return std::string();
  // One byte more than the length keeps the text terminated, and the return through c_str() cuts
  // it at the first zero, so padding zeros do not get into comparisons.
  std::string text(size_t(length) + 1, '\0');
  vdm_AttributeString(a, &text[0]);
  return std::string(text.c_str());
}

bool vdm_NASh5RowsInTable(const vdm_NASh5Results* st, const std::string& path, int64_t first,
                          int64_t count)
{
  // The count is compared with the rows left after first, which avoids a sum that could overflow;
  // first is tested beforehand, so the difference is not negative. In a table of 10 rows, first 8
  // with count 2 passes and count 3 fails, while first 10 with count 0 passes as an empty range.
  const auto rows = st->tablerows.find(path);
  return rows != st->tablerows.end() && first >= 0 && count >= 0 && first <= rows->second &&
         count <= rows->second - first;
}

void vdm_NASh5NumberStates(std::vector<vdm_NASh5Domain>* domains)
{
  // Each subcase has its own key table, so its numbers start at 1 whatever the other subcases
  // hold. Rows with keys A, B, A get states 1, 2, 1.
  std::map<int, std::map<std::array<int, 7>, int>> keys;
  for (vdm_NASh5Domain& d : *domains) {
    auto& states = keys[d.subcase];
    const auto key = H5StateKey(d);
    const auto found = states.find(key);
    if (found != states.end()) {
      d.state = found->second;
      continue;
    }
    d.state = int(states.size()) + 1;
    states.emplace(key, d.state);
  }
}

void vdm_NASLib_H5ResultFree(vdm_NASLib* lib)
{
  // Locator entries point at descriptors inside this state, so none may be used for its descriptor
  // afterwards.
  delete lib->h5res;
  lib->h5res = nullptr;
}

vdm_NASh5Results* vdm_NASLib_H5InitResults(vdm_NASLib* lib)
{
  // A second call must not rebuild the dictionary, because locators may already point into it.
  if (lib->h5res) return lib->h5res;
  lib->h5res = new (std::nothrow) vdm_NASh5Results;
  if (lib->h5res)
    vdm_NASh5BuildDescs(vdm_NASh5ResultDescs().data(), lib->flag100000, &lib->h5res->descs);
  return lib->h5res;
}

int vdm_NASLib_H5DefResult(vdm_NASLib* lib, const vdm_NASh5Desc* desc, const char* path,
                           const vdm_NASh5Domain* domain, int64_t first, int64_t count,
                           vdm_NASh5ElemGroup* group)
{
  vdm_NASh5Results* st = lib->h5res;
  // The locator's entries hold rows as ints.
  if (first < 0 || count < 0 || first > INT_MAX || count > INT_MAX || std::strlen(path) > 255)
    return -1;
  // Both fields are set afresh on every call and so describe the domain handled last; the
  // attributes further down rely on eigenkind.
  st->eigenkind = 0;
  st->soltype = 1;
  if (domain->analysis == 2) st->eigenkind = 2, st->soltype = 2;
  if (domain->analysis == 5) st->soltype = 6;
  int ncomp = 0, comps[6] = {-1, -1, -1, -1, -1, -1};
  // At most four components are copied, which leaves two of the six slots for what
  // vdm_NASLibAddStatComp may append.
  for (int k = 0; k < desc->ncomp && k < 4; ++k) comps[ncomp++] = desc->comps[k];
  const int stat = domain->random == 1 ? 1 : domain->random == 3 ? 3 : domain->random == 4 ? 5 : 0;
  vdm_NASLibAddStatComp(stat, &ncomp, comps);
  const int cplx = desc->complexcode;
  vdm_Dataset* ds = nullptr;
  if (desc->location == 1) {
    vdm_DatasetDefNodeResult(0, desc->quantity, ncomp, comps, nullptr, 0, cplx, 0, 0, desc->nval,
                             lib->frame.numnode, domain->subcase, domain->state, 0, &ds);
  } else if (!desc->elemnode) {
    vdm_DatasetDefElemResult(0, desc->quantity, ncomp, comps, nullptr, 0, cplx, 0,
                             lib->h5 && lib->h5->haselemsys ? 1 : 0, desc->sectkind ? -4 : 0,
                             desc->nval, lib->frame.numelem, domain->subcase, domain->state, 0,
                             &ds);
  } else {
    // Element-node results have one point per node of every element: with 6 values and 800 element
    // nodes in the model, the record is 4800 floats.
    int64_t lng = 0;
    vis_ConnectLngElemNode(lib->frame.connect, &lng);
    vdm_DatasetDefElemNodeResult(0, desc->quantity, ncomp, comps, nullptr, 0, cplx, 0, 0,
                                 desc->sectkind ? -4 : 0, int64_t(desc->nval) * lng, desc->nval,
                                 lib->frame.numelem, domain->subcase, domain->state, 0, &ds);
  }
  if (!ds) {
    vsy_ErrorReport(kNASh5OpenName, SYS_ERROR_MEMORY, "Allocation");
    return -1;
  }
  char name[256];
  int64_t lrec = 0;
  int nrow = 0, ncol = 0, type = 0;
  // The new dataset is inquired for its name, which decides whether this row starts a dataset or
  // joins one already held.
  vdm_DatasetInq(ds, name, &lrec, &nrow, &ncol, &type);
  // One dataset per name: a further index row of it joins its locator.
  vdm_Dataset* held = nullptr;
  int index = -1;
  std::string key;
  if (group) {
    char k[320];
    // Zero padding makes the text order of the map follow the numbers, so subcase 2 sorts before
    // subcase 10. The buffer holds both numbers and the longest name that fits its own 256
    // characters.
    std::snprintf(k, sizeof k, "%010d %010d %s\n", domain->subcase, domain->state, name);
    key = k;
    const auto found = group->find(key);
    if (found != group->end()) held = found->second;
  } else {
    int num = 0, idx = -1;
    vdm_LibrarySearchDataset(lib->library, name, 1, &idx, &num);
    if (num >= 1) vdm_LibraryGetDataset(lib->library, idx, &held), index = idx;
  }
  vdm_NASDataLoc* loc = nullptr;
  if (held) {
    // The new dataset has served its purpose once its name is known; the held one and its locator
    // take its place.
    vdm_DatasetEnd(ds);
    ds = held;
    void* user = nullptr;
    vdm_DatasetGetPtr(ds, &user);
    loc = static_cast<vdm_NASDataLoc*>(user);
    // A dataset of the model or of another road is not one of these.
    if (!loc) return -1;
  } else {
    loc = vdm_NASDataLocBegin();
    if (!loc) {
      vdm_DatasetEnd(ds);
      vsy_ErrorReport(kNASh5OpenName, SYS_ERROR_MEMORY, "Allocation");
      return -1;
    }
    // The reader number is stored negated: -1 for table rows, -2 for rows addressed by element and
    // grid.
    vdm_NASDataLocSet(loc, 0, -desc->reader, cplx, desc->nval, 0, domain->state, domain->subcase);
    // The six-value condition applies to quantity 30 alone; quantity 95 gets type 2 with any
    // number of values.
    const int straintype =
        (desc->quantity == 30 && desc->nval == 6) || desc->quantity == 95 ? 2 : 0;
    // For a descriptor "G/T" the source is "G"; a name without a slash is taken whole, because
    // substr() accepts npos as its length.
    const std::string source = desc->name.substr(0, desc->name.find('/'));
    vdm_NASLibSetDatasetAtts(ds, domain->title.c_str(), domain->subtitle.c_str(),
                             domain->label.c_str(), cplx, cplx == 1 ? 1 : 0, straintype, nullptr);
    // The table's group names the source whole, beyond a block name's eight
    // characters.
    vdm_DatasetSetDataSource(ds, source.c_str());
    const float eigen = float(domain->m4);
    if (st->eigenkind == 2) {
      vdm_DatasetAddAttString(ds, "Category", "Vibration");
      vdm_DatasetAddAttFloat(ds, "Eigenvalue", 1, &eigen);
    } else if (domain->analysis == 5) {
      // a buckling mode's eigenvalue is its load factor, which orders and names the
      // modes as the other roads' buckling modes
      vdm_DatasetAddAttFloat(ds, "Eigenvalue", 1, &eigen);
      vdm_DatasetAddAttFloat(ds, "LoadFactor", 1, &eigen);
    }
    if (group) {
      // A grouped dataset stays out of the library for now, since its sections and record length
      // depend on all its entries. Until then the user pointer is what leads to its locator.
      vdm_DatasetSetPtr(ds, loc);
      (*group)[key] = ds;
    } else {
      index = vdm_NASLibAddDataset(lib, loc, ds) - 1;
    }
  }
  // The locator keeps the descriptor's address, not its contents. The casts to int lose nothing,
  // as the range was checked on entry.
  vdm_NASDataLocAddItem(loc, path, const_cast<vdm_NASh5Desc*>(desc), domain->id, int(first),
                        int(count));
  return index;
}

void vdm_NASLib_H5ElemSections(vdm_NASLib* lib, vdm_Dataset* ds,
                               std::map<std::string, vdm_Dataset*>* seen)
{
  char name[256];
  int64_t lrec = 0;
  int nrow = 0, ncol = 0, type = 0;
  vdm_DatasetInq(ds, name, &lrec, &nrow, &ncol, &type);
  void* user = nullptr;
  vdm_DatasetGetPtr(ds, &user);
  auto* loc = static_cast<vdm_NASDataLoc*>(user);
  // Datasets that differ only after their second ":" share their sections.
  const char* c1 = std::strchr(name, ':');
  // Names "A:B:C" and "A:B:D" have the common stem "A:B". A name with fewer than two colons shares
  // nothing and is completed on its own.
  const char* c2 = c1 ? std::strchr(c1 + 1, ':') : nullptr;
  if (c2) {
    const std::string stem(name, size_t(c2 - name));
    const auto found = seen->find(stem);
    if (found != seen->end()) {
      // The section and layer links and the record length come from the finished dataset, so the
      // layer rows are not read again and no second set of sections is defined.
      const std::string sect = vdm_NASh5AttText(found->second, "Link.Section");
      const std::string lays = vdm_NASh5AttText(found->second, "Link.Layers");
      if (!sect.empty()) vdm_DatasetAddAttString(ds, "Link.Section", sect.c_str());
      if (!lays.empty()) vdm_DatasetAddAttString(ds, "Link.Layers", lays.c_str());
      char other[256];
      int64_t olrec = 0;
      vdm_DatasetInq(found->second, other, &olrec, &nrow, &ncol, &type);
      vdm_DatasetSetLRec(ds, olrec);
      H5AddElemDataset(lib, loc, ds);
      return;
    }
    // Only a dataset that was added is remembered; after false it has been ended, and the stem is
    // tried again with the next dataset.
    if (H5CompleteElemDataset(lib, loc, ds)) (*seen)[stem] = ds;
    return;
  }
  H5CompleteElemDataset(lib, loc, ds);
}

void vdm_NASLib_H5Results(vdm_NASLib* lib)
{
  if (!lib->h5 || !lib->h5->io) return;
  vdm_NASh5Results* st = vdm_NASLib_H5InitResults(lib);
  if (!st) {
    vsy_ErrorReport(kNASh5OpenName, SYS_ERROR_MEMORY, "Allocation");
    return;
  }
  vsy_HDF5File* h = lib->h5->io;
  // The row counts of the result tables, which every index row is checked
  // against before its rows are read.
  H5TableRows(h, st, "NASTRAN/RESULT/NODAL");
  int found = 0;
  vsy_HDF5FileOpenGroup(h, "NASTRAN/RESULT/ELEMENTAL", &found);
  if (found) {
    // The group is closed before its member groups are counted, because H5TableRows opens them by
    // their full path from the root, while a group is opened relative to the current one.
    const std::vector<std::string> groups = H5Groups(h);
    vsy_HDF5FileCloseGroup(h);
    for (const std::string& g : groups) H5TableRows(h, st, "NASTRAN/RESULT/ELEMENTAL/" + g);
  }
  found = 0;
  vsy_HDF5FileOpenGroup(h, "NASTRAN/RESULT", &found);
  if (!found) return;
  // The domains must be in place before any index table is walked, since an index row whose domain
  // is not found is dropped.
  H5ReadDomains(lib);
  vsy_HDF5FileCloseGroup(h);
  found = 0;
  vsy_HDF5FileOpenGroup(h, "INDEX/NASTRAN/RESULT/NODAL", &found);
  if (found) {
    // Nodal datasets need no sections, so they go without a group dictionary and straight into the
    // library.
    for (const std::string& n : H5Datasets(h))
      H5IndexTable(lib, n.c_str(), "NASTRAN/RESULT/NODAL/" + n, n, nullptr);
    vsy_HDF5FileCloseGroup(h);
  }
  found = 0;
  vsy_HDF5FileOpenGroup(h, "INDEX/NASTRAN/RESULT/ELEMENTAL", &found);
  if (!found) return;
  for (const std::string& g : H5Groups(h)) {
    int open = 0;
    vsy_HDF5FileOpenGroup(h, g.c_str(), &open);
    if (!open) continue;
    // The dictionary is new for each element group, so datasets of the same name merge only across
    // the tables of that group.
    vdm_NASh5ElemGroup group;
    const std::string prefix = "NASTRAN/RESULT/ELEMENTAL/" + g;
    for (const std::string& n : H5Datasets(h))
      H5IndexTable(lib, n.c_str(), prefix + "/" + n, g + "/" + n, &group);
    vsy_HDF5FileCloseGroup(h);
    std::map<std::string, vdm_Dataset*> seen;
    // This runs after all index tables of the group, when every locator is complete: a row added
    // later would be missing from the layer lists. Some datasets may be ended here, so the
    // pointers in the dictionary are not to be used after the loop.
    for (const auto& [key, ds] : group) vdm_NASLib_H5ElemSections(lib, ds, &seen);
  }
  vsy_HDF5FileCloseGroup(h);
}
