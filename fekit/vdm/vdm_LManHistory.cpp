// Histories and reduced matrices between the bound library and the kit's
// objects. Histories share their index, step and abscissa datasets through
// the manager's dictionaries.
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_DatasetCompanion.h"
#include "vdm/vdm_DatasetName.h"
#include "vdm/vdm_DatasetResult.h"
#include "vdm/vdm_LMan.h"
#include "vdm/vdm_LMan_p.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_History.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_RProp.h"
#include "vis/vis_RedMat.h"
#include "vsy/vsy_CFormat_p.h"
#include "vsy/vsy_DblVec.h"
#include "vsy/vsy_Dictionary.h"
#include "vsy/vsy_IntVec.h"
#include "vsy/vsy_Pack.h"
#include "vsy/vsy_RecordError_p.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using vsy_record::report;
using vsy_record::reportInt;

// The dataset a load names: by index, or by its exact name.
vdm_Dataset* HiDataset(vdm_LMan* p, const char* fn, vdm_Library* lib, vis_RProp* request, int* idst,
                       bool* byname)
{
  // An index of 0 or more wins over the name. The caller learns through byname which way was
  // taken, because a history load by name also asks for a result type.
  int index = -1;
  vis_RPropGetDatasetIndex(request, &index);
  *byname = index < 0;
  if (index < 0) {
    char name[256] = "";
    vis_RPropGetDatasetName(request, name);
    index = vdm_lman::FindDataset(lib, name);
    if (index < 0) {
      const std::string msg = std::string("Dataset not found= ") + name;
      report(p, fn, SYS_ERROR_VALUE, msg.c_str());
      return nullptr;
    }
  }
  // The pointer starts null, so an index the library delivers no dataset for ends in the report
  // below instead of reaching the caller as a dataset.
  vdm_Dataset* ds = nullptr;
  vdm_LibraryGetDataset(lib, index, &ds);
  if (!ds) reportInt(p, fn, SYS_ERROR_VALUE, "Dataset not found= %d", index);
  *idst = index;
  return ds;
}

// The values of a whole dataset as doubles: integers and singles converted.
bool HiReadReals(vdm_LMan* p, const char* fn, int idst, int type, int64_t count,
                 std::vector<double>& out)
{
  // The count is in real numbers, not in dataset values: a complex dataset of 500 values is asked
  // for with 1000. The limit of 2^30 keeps a damaged size from asking for more than 8 GiB of
  // doubles.
  if (count < 0 || count > (int64_t(1) << 30))
    return report(p, fn, SYS_ERROR_FORMAT, "Dataset size"), false;
  out.assign(size_t(count), 0.0);
  // Types 4 and 7 already hold doubles, 7 as pairs, so they are read straight into the result
  // without a second buffer.
  if (type == 4 || type == 7) {
    vdm_DataFunReadDataset(p->datafun, idst, out.data());
    return vdm_DataFunError(p->datafun) == 0;
  }
  // The types left take four bytes per real: integers for type 1, floats for the others. Callers
  // must therefore turn away text and unknown types before they get here.
  std::vector<unsigned char> raw(size_t(count) * 4);
  vdm_DataFunReadDataset(p->datafun, idst, raw.data());
  if (vdm_DataFunError(p->datafun)) return false;
  for (size_t i = 0; i < size_t(count); ++i) {
    if (type == 1) {
      int v;
      std::memcpy(&v, raw.data() + 4 * i, 4);
      out[i] = v;
    } else {
      float v;
      std::memcpy(&v, raw.data() + 4 * i, 4);
      out[i] = v;
    }
  }
  return true;
}

// The checks before a save: a result type, and a kit library to write to.
bool HiSaveStart(vdm_LMan* p, const char* fn, vis_RProp* request, int* rtype, vdm_Library** lib)
{
  *rtype = -1;
  vis_RPropGetType(request, rtype);
  // The -1 set before the call stands for a request without a result type. Nothing has been
  // written or grouped at this point, so both save functions can simply return.
  if (*rtype == -1) {
    reportInt(p, fn, SYS_ERROR_ENUM, "Result type= %d", *rtype);
    return false;
  }
  *lib = nullptr;
  vdm_DataFunGetLibrary(p->datafun, lib);
  char path[1024] = "";
  // The type stays 0 when no library is bound, which then ends in the same "not writeable" report
  // as a library of a foreign type.
  int libtype = 0;
  if (*lib) vdm_LibraryInq(*lib, path, &libtype);
  if (libtype == 1 || libtype == 54 || libtype == 55) return true;
  report(p, fn, SYS_ERROR_OPERATION, "Library type not writeable");
  return false;
}

vsy_Dictionary* HiDictionary(vsy_Dictionary*& dict)
{
  // The pointer is taken by reference, so a dictionary made here is stored in the manager and
  // found again by the next save.
  if (!dict) dict = vsy_DictionaryBegin();
  return dict;
}

}  // namespace

extern "C" {

// The attributes and link datasets are read and checked first, then the history is defined, then
// its sections, values, component states and abscissas are filled in. A failure before
// vis_HistoryDef leaves the history without new data; a later one leaves it defined and partly
// filled. The values lie entity by entity and, within an entity, step by step.
void vdm_LManLoadHistory(vdm_LMan* p, vis_History* history, vis_RProp* request)
{
  static const char* const fn = "vdm_LManLoadHistory";
  if (!history) return report(p, fn, SYS_ERROR_NULLOBJECT, "History object");
  if (!request) return report(p, fn, SYS_ERROR_NULLOBJECT, "RProp object");
  if (!p->datafun) return report(p, fn, SYS_ERROR_NULLOBJECT, "DataFun object");
  int parent = 0, child = 0;
  vis_RPropGetDef(request, &parent, &child);
  if ((parent != 1 && parent != 4) || (child != 0 && child != 1))
    return report(p, fn, SYS_ERROR_ENUM, "Improper entity types");
  vdm_Library* lib = nullptr;
  vdm_DataFunGetLibrary(p->datafun, &lib);
  if (!lib) return report(p, fn, SYS_ERROR_NULLOBJECT, "DataFun object");
  int idst = -1;
  bool byname = false;
  vdm_Dataset* ds = HiDataset(p, fn, lib, request, &idst, &byname);
  if (!ds) return;
  int rtype = -1;
  vis_RPropGetType(request, &rtype);
  // A request by index needs no result type, since the index alone picks the dataset.
  if (byname && rtype == -1) return reportInt(p, fn, SYS_ERROR_ENUM, "Result type= %d", rtype);
  int enttype = 0, subtype = 0;
  vdm_DatasetGetEntType(ds, &enttype, &subtype);
  if (enttype != parent || subtype != child)
    return report(p, fn, SYS_ERROR_OPERATION, "Non matching entity types");
  char name[256] = "";
  int64_t lrec = 0;
  int nrow = 0, n = 0, type = 0;
  // The columns of the dataset are the entities and the rows the components of one value. So n is
  // the number of entities throughout the function, even when each has several nodes or sections.
  vdm_DatasetInq(ds, name, &lrec, &nrow, &n, &type);
  if (std::strncmp(name, "HIST.", 5) != 0)
    return report(p, fn, SYS_ERROR_OPERATION, "Not History dataset");
  vis_RPropSetDatasetName(request, name);
  char dtname[256] = "";
  int datatype = -1;
  vdm_DatasetGetDataType(ds, dtname, &datatype);
  // Without a data type nothing can be loaded: say so rather than keep the
  // history's old contents as if they were the new ones.
  if (datatype < 0) return report(p, fn, SYS_ERROR_FORMAT, "DataType missing");
  if (type != 1 && type != 2 && type != 4 && type != 6 && type != 7)
    return reportInt(p, fn, SYS_ERROR_FORMAT, "type= %d", type);
  // From here on the request is changed: it already has the dataset's name and now gets its
  // values, even if a later check ends the load.
  vdm_lman::CopyValues(ds, request);
  vis_HistorySetSystem(history, vdm_lman::FindAttribute(ds, "Link.Cid") >= 0 ? 1 : 0);
  const bool engineering = vdm_lman::AttributeText(ds, "StrainType") == "Engineering";
  std::string abscissa, abscissalink;
  // The first link found in this order decides. A dataset with both Link.Time and Link.LoadFactor
  // is loaded over time, and the load factors are not read. Without any of the three the history
  // gets its steps but no abscissa.
  for (const char* a : {"Time", "Frequency", "LoadFactor"}) {
    const std::string link = std::string("Link.") + a;
    if (vdm_lman::FindAttribute(ds, link.c_str()) >= 0) {
      abscissa = a;
      abscissalink = vdm_lman::AttributeText(ds, link.c_str());
      break;
    }
  }
  if (vdm_lman::FindAttribute(ds, "Link.Index") < 0)
    return report(p, fn, SYS_ERROR_OPERATION, "Missing Link.Index");
  std::vector<int> index, steps, sections, layers, stat;
  int r = 0, c = 0;
  if (!vdm_lman::ReadInts(p, fn, lib, vdm_lman::AttributeText(ds, "Link.Index"), index, &r, &c))
    return;
  // The loops below take one index entry for each of the n columns, so an index dataset with fewer
  // columns is refused. One with more is accepted and its surplus ignored.
  if (c < n) return reportInt(p, fn, SYS_ERROR_FORMAT, "nument= %d", n);
  if (vdm_lman::FindAttribute(ds, "Link.Step") < 0)
    return report(p, fn, SYS_ERROR_OPERATION, "Missing Link.Step");
  int s = 0;
  // The number of steps s is the column count of this dataset; nothing in the history dataset
  // itself states it.
  if (!vdm_lman::ReadInts(p, fn, lib, vdm_lman::AttributeText(ds, "Link.Step"), steps, &r, &s))
    return;
  const bool sectioned = vdm_lman::FindAttribute(ds, "Link.Section") >= 0;
  int nsect = 0, nlay = 0;
  if (sectioned && !vdm_lman::ReadInts(p, fn, lib, vdm_lman::AttributeText(ds, "Link.Section"),
                                       sections, &r, &nsect))
    return;
  const bool layered = vdm_lman::FindAttribute(ds, "Link.Layers") >= 0;
  if (layered && !vdm_lman::ReadInts(p, fn, lib, vdm_lman::AttributeText(ds, "Link.Layers"), layers,
                                     &r, &nlay))
    return;
  // A count of 0 leaves the upper bound unchecked, so entity numbers are then tested for being
  // positive and for fitting the section dataset.
  int nument = 0;
  vdm_DataFunGetNumEntities(p->datafun, parent, &nument);
  // Every entity number is checked before the first one is used, because the section data is
  // looked up by number and not by position: entity 7 reads sections[6], wherever it stands in the
  // index.
  for (int k = 0; k < n; ++k) {
    const int e = index[size_t(k)];
    if (e < 1 || (nument > 0 && e > nument) || (sectioned && size_t(e) > sections.size()))
      return reportInt(p, fn, SYS_ERROR_FORMAT, "index= %d", e);
  }
  // The data type is settled before its components are counted, so that ncomp belongs to the type
  // the history is defined with. A type 1 dataset of six rows becomes type 9; with any other row
  // count it stays type 1.
  if (datatype == 10) datatype = 0;
  if (datatype == 1 && nrow == 6) datatype = 9;
  int ncomp = 0;
  vdm_DatasetDataTypeNumValues(datatype, &ncomp);
  // The blocks handed over below are nrow values wide per node, so a data type with more
  // components than the dataset has rows could not be filled.
  if (ncomp < 1 || ncomp > nrow) return reportInt(p, fn, SYS_ERROR_FORMAT, "nrow= %d", nrow);
  // Parameter 9 decides with 2 or 4. With 0 the dataset does: types 1, 2 and 6 give a single
  // precision history, types 4 and 7 a double precision one.
  const bool single = p->loadpre == 2 || (p->loadpre == 0 && (type == 1 || type == 2 || type == 6));
  vis_HistoryPre(history, single ? 2 : 4);
  // Both sizes are raised to at least 1, so an empty dataset still defines a history; the loops
  // below then run zero times.
  vis_HistoryDef(history, s > 0 ? s : 1, n > 0 ? n : 1, parent, child, datatype);
  if (int e = vis_HistoryError(history)) return report(p, fn, e, "History definition");
  if (engineering) vis_HistorySetEngStrain(history, 1);
  if (!abscissa.empty()) vis_HistorySetIndepName(history, abscissa.c_str());
  // The grid function is required for each load, though the node counts are asked from it just for
  // child 1.
  void* gf = nullptr;
  vis_HistoryGetObject(history, 2070, &gf);
  if (!gf) return report(p, fn, SYS_ERROR_NULLOBJECT, "GridFun object");
  // A complex value is two neighbouring reals, so sizes and offsets counted in reals carry this
  // factor.
  const int mult = (type == 6 || type == 7) ? 2 : 1;
  if (mult == 2) vis_HistorySetComplexMode(history, 5);
  // The layer entries of all entities follow each other in index order, and this position moves on
  // by each entity's count. With counts 2, 0 and 3 the entities take entries 0 to 1, none, and 2
  // to 4. Skipping an entity without advancing correctly would shift the layers of all that
  // follow.
  size_t layer = 0;
  for (int k = 0; sectioned && k < n; ++k) {
    const int e = index[size_t(k)];
    int laypos = 0, count = 0;
    vsy_UnpackTypeNum(sections[size_t(e - 1)], &laypos, &count);
    if (count == 0) continue;
    vis_HistorySetDataSect(history, e, count);
    vis_HistorySetDataLayPos(history, e, laypos);
    if (layered) {
      if (layer + size_t(count) > layers.size())
        return report(p, fn, SYS_ERROR_FORMAT, "Layers dataset size");
      std::vector<int> codes(static_cast<size_t>(count)), numbers(static_cast<size_t>(count));
      for (int j = 0; j < count; ++j)
        vsy_UnpackTypeNum(layers[layer + size_t(j)], &codes[size_t(j)], &numbers[size_t(j)]);
      vis_HistorySetDataLayers(history, e, codes.data(), numbers.data());
      layer += size_t(count);
    }
    // The history's code is handed on as the manager's own, without a report from this function.
    if (int err = vis_HistoryError(history)) {
      p->ierr = err;
      return;
    }
  }
  // Integer datasets are read as integers, then converted.
  std::vector<double> values;
  if (!HiReadReals(p, fn, idst, type, int64_t(mult) * lrec, values)) return;
  std::vector<float> fblock;
  int64_t offset = 0;
  auto* gridfun = static_cast<vis_GridFun*>(gf);
  for (int k = 0; k < n; ++k) {
    const int e = index[size_t(k)];
    int count = 1;
    if (sectioned) {
      int laypos = 0;
      vsy_UnpackTypeNum(sections[size_t(e - 1)], &laypos, &count);
    }
    // For child 1 the block covers all nodes of the element. A negative node count is taken as 0,
    // which makes the block empty.
    int nodes = 1;
    if (child == 1) vis_GridFunElemNum(gridfun, 1, e, &nodes);
    if (nodes < 0) nodes = 0;
    // The reals of one entity at one step. A complex dataset with 6 rows, 8 nodes and 2 section
    // entries gives 2 * 6 * 8 * 2 = 192; with 3 steps the next entity starts 576 reals further on.
    // A count of 0 gives an empty block, and the entity is passed over without moving the offset.
    const int64_t block = int64_t(mult) * nrow * nodes * count;
    for (int j = 0; j < s && block > 0; ++j) {
      // This test must come before the pointer is formed and handed over, as the history is not
      // told how many values lie behind it. Entities stored before the failure stay in the
      // history.
      if (offset + block > int64_t(values.size()))
        return reportInt(p, fn, SYS_ERROR_FORMAT, "index= %d", e);
      const double* v = values.data() + offset;
      if (single) {
        fblock.assign(v, v + block);
        vis_HistorySetData(history, steps[size_t(j)], e, fblock.data());
      } else {
        vis_HistorySetDatadv(history, steps[size_t(j)], e, v);
      }
      offset += block;
    }
  }
  if (vdm_lman::FindAttribute(ds, "Link.Component") >= 0) {
    int cr = 0, cc = 0;
    if (!vdm_lman::ReadInts(p, fn, lib, vdm_lman::AttributeText(ds, "Link.Component"), stat, &cr,
                            &cc))
      return;
    // The component states are stored once per entity, not per step or section: nrow integers for
    // each node, so 6 rows and 4 nodes take 24. They follow the index order like the values.
    size_t at = 0;
    for (int k = 0; k < n; ++k) {
      const int e = index[size_t(k)];
      int nodes = 1;
      if (child == 1) vis_GridFunElemNum(gridfun, 1, e, &nodes);
      const size_t m = size_t(nrow) * size_t(nodes > 0 ? nodes : 0);
      if (at + m > stat.size()) return reportInt(p, fn, SYS_ERROR_FORMAT, "index= %d", e);
      vis_HistorySetDataStat(history, e, stat.data() + at);
      at += m;
    }
  }
  if (!abscissa.empty()) {
    const int a = vdm_lman::FindDataset(lib, abscissalink.c_str());
    vdm_Dataset* ads = nullptr;
    if (a >= 0) vdm_LibraryGetDataset(lib, a, &ads);
    if (!ads) {
      const std::string msg = "Dataset not found= " + abscissalink;
      return report(p, fn, SYS_ERROR_VALUE, msg.c_str());
    }
    char aname[256];
    int64_t alrec = 0;
    int ar = 0, ac = 0, atype = 0;
    vdm_DatasetInq(ads, aname, &alrec, &ar, &ac, &atype);
    // One abscissa per step is needed, as reals. A longer dataset is accepted and its first s
    // values are used.
    if ((atype != 2 && atype != 4) || alrec < s)
      return report(p, fn, SYS_ERROR_FORMAT, "Link dataset size");
    std::vector<double> x;
    if (!HiReadReals(p, fn, a, atype, alrec, x)) return;
    // Abscissas are set by step number, not by position, just as the values were: with steps 10
    // and 20 the second abscissa goes to step 20.
    for (int j = 0; j < s; ++j) {
      if (single)
        vis_HistorySetIndep(history, steps[size_t(j)], float(x[size_t(j)]));
      else
        vis_HistorySetIndepdv(history, steps[size_t(j)], x[size_t(j)]);
    }
  }
}

// The values are collected entity by entity and step by step, the order vdm_LManLoadHistory reads,
// and written as one dataset that names its index, step and abscissa datasets by Link attributes.
// Once the first group is open the function must run to its end: an early return would leave
// groups open and the history with changed derive and section settings.
void vdm_LManSaveHistory(vdm_LMan* p, vis_History* history, vis_RProp* request)
{
  static const char* const fn = "vdm_LManSaveHistory";
  int rtype = -1;
  vdm_Library* lib = nullptr;
  if (!HiSaveStart(p, fn, request, &rtype, &lib)) return;
  vdm_DataFun* df = p->datafun;
  int pre = 2, s = 0, n = 0, parent = 0, child = 0, datatype = 0;
  vis_HistoryGetPre(history, &pre);
  vis_HistoryGetDef(history, &s, &n, &parent, &child, &datatype);
  // The sizes from the definition are replaced by the counts in use. A history loaded from an
  // empty dataset, for example, was defined with sizes of 1.
  vis_HistoryGetNumStep(history, &s);
  vis_HistoryGetNumIndex(history, &n);
  vdm_DataFunBeginGroup(df, "Results");
  int nrow = 0;
  vdm_DatasetDataTypeNumValues(datatype, &nrow);
  int derive = 0, section = 0;
  vis_HistoryGetDerive(history, &derive);
  vis_HistoryGetSection(history, &section);
  // The values must come out in the history's own data type, to match nrow and the data type name
  // written below. The caller's settings were read just before and are put back at the end.
  vis_HistorySetDerive(history, datatype);
  vis_HistorySetSection(history, 0);
  std::vector<int> ids(size_t(n > 0 ? n : 0)), steps(size_t(s > 0 ? s : 0));
  for (int k = 1; k <= n; ++k) vis_HistoryGetIndex(history, k, &ids[size_t(k - 1)]);
  for (int j = 1; j <= s; ++j) vis_HistoryGetStep(history, j, &steps[size_t(j - 1)]);
  int complex = 0;
  vis_HistoryGetComplex(history, &complex);
  int64_t lrec = 0;
  std::vector<int> counts(ids.size());
  // The first pass adds up the sizes so that one buffer can take everything; the second fills it
  // with the counts kept here. The counts are in reals, so complex values count twice.
  for (size_t k = 0; k < ids.size(); ++k) {
    int ndat = 0, npts = 0, nsec = 0;
    vis_HistoryDataNum(history, ids[k], &ndat, &npts, &nsec);
    counts[k] = ndat;
    lrec += int64_t(ndat) * s;
  }
  // Parameter 17 decides with 2 or 4; with 0 the dataset takes the history's own precision. One of
  // the two buffers below stays empty.
  const bool single = p->savepre == 2 || (p->savepre == 0 && pre == 2);
  std::vector<double> dv(single ? 0 : static_cast<size_t>(lrec));
  std::vector<float> fv(single ? size_t(lrec) : 0);
  size_t at = 0;
  for (size_t k = 0; k < ids.size(); ++k)
    for (int j = 0; j < s; ++j) {
      if (single)
        vis_HistoryData(history, steps[size_t(j)], 1, &ids[k], fv.data() + at);
      else
        vis_HistoryDatadv(history, steps[size_t(j)], 1, &ids[k], dv.data() + at);
      at += size_t(counts[k]);
    }
  int id1 = 0, id2 = 0, id3 = 0;
  vis_RPropGetIds(request, &id1, &id2, &id3);
  if (p->resultgroups) {
    char title[64];
    vsy_CFormatString(title, sizeof title, "Case %d", id1);
    vdm_DataFunBeginGroup(df, title);
  }
  char name[256] = "";
  vis_RPropGetDatasetName(request, name);
  // The dataset's length is in values, so the reals are halved for complex data: 1200 reals become
  // a record of 600.
  const int cf = complex ? 2 : 1;
  int idst = -1;
  vdm_DataFunDefDataset(df, name, lrec / cf, nrow, n, complex ? (single ? 6 : 7) : (single ? 2 : 4),
                        &idst);
  // If the dataset could not be defined, its values and attributes are left out, but the link
  // datasets below are still looked up and, when new, written.
  if (idst >= 0) {
    vdm_DataFunWriteDataset(
        df, idst,
        single ? static_cast<const void*>(fv.data()) : static_cast<const void*>(dv.data()));
    if (child == 1) vdm_DataFunSetAttribute(df, idst, "Structure", 0, 3, "ElementNode");
    char dtname[256] = "";
    vdm_DatasetDataTypeName(datatype, dtname);
    vdm_lman::WriteStandard(df, idst, request, rtype, true, dtname);
    int eng = 0;
    vis_HistoryGetEngStrain(history, &eng);
    // A strain type given by the request takes precedence over the history's own flag.
    if (!vdm_lman::HasValue(request, "StrainType") && eng)
      vdm_DataFunSetAttribute(df, idst, "StrainType", 0, 3, "Engineering");
  }
  // The index dataset: an equal one of the library or of an earlier save,
  // else a new one.
  if (!p->indexdict) {
    vdm_DataFunGatherIndex(df, lib, HiDictionary(p->indexdict), &p->nindex);
  }
  vis_IdTran* idtran = vis_IdTranBegin();
  vis_IdTranDef(idtran, n);
  vis_IdTranSetEntType(idtran, parent, 0);
  for (int k = 1; k <= n; ++k) vis_IdTranSetId(idtran, k, ids[size_t(k - 1)]);
  char link[256] = "";
  // The counter tells whether the index is new. If it moves, say from 4 to 5, no equal index was
  // known and the dataset must be written under the name in link; if it stays, link names a
  // dataset already there. Steps and abscissas below work the same way.
  const int before = p->nindex;
  vdm_LibraryDefIndex(nullptr, p->indexdict, parent, &p->nindex, idtran, link);
  vis_IdTranEnd(idtran);
  if (p->nindex != before) vdm_lman::WriteInts(df, link, ids);
  if (idst >= 0) vdm_DataFunSetAttribute(df, idst, "Link.Index", 0, 3, link);
  // The step dataset.
  if (!p->stepdict) vdm_DataFunGatherSteps(df, lib, HiDictionary(p->stepdict), &p->nstep);
  vsy_IntVec* sv = vsy_IntVecBegin();
  vsy_IntVecDef(sv, s > 0 ? s : 1);
  for (int j = 1; j <= s; ++j) vsy_IntVecSet(sv, j, steps[size_t(j - 1)]);
  const int stepsbefore = p->nstep;
  vdm_LibraryDefHistStep(nullptr, p->stepdict, &p->nstep, sv, link);
  vsy_IntVecEnd(sv);
  if (p->nstep != stepsbefore) vdm_lman::WriteInts(df, link, steps);
  if (idst >= 0) vdm_DataFunSetAttribute(df, idst, "Link.Step", 0, 3, link);
  // The abscissa dataset, for times, frequencies and load factors.
  char indep[96] = "";
  vis_HistoryGetIndepName(history, indep);
  const std::string a = indep;
  // The numbers match the kinds 1 to 3 gathered below. Any other abscissa name gets neither a
  // dataset nor a link.
  const int atype = a == "Time" ? 1 : a == "Frequency" ? 2 : a == "LoadFactor" ? 3 : 0;
  if (atype) {
    if (!p->abscissadict) {
      int count = 0;
      HiDictionary(p->abscissadict);
      // All three kinds share one dictionary and one counter, so the counts are added up: 2 time,
      // 1 frequency and 0 load factor datasets raise it by 3.
      for (int t = 1; t <= 3; ++t) {
        vdm_DataFunGatherHistory(df, lib, p->abscissadict, t, &count);
        p->nabscissa += count;
      }
    }
    vsy_DblVec* xv = vsy_DblVecBegin();
    vsy_DblVecDef(xv, s > 0 ? s : 1);
    std::vector<double> x(size_t(s > 0 ? s : 0));
    for (int j = 1; j <= s; ++j) {
      // The abscissas are compared as doubles even in a single precision save; they are narrowed
      // just for writing a new dataset.
      vis_HistoryIndepdv(history, steps[size_t(j - 1)], &x[size_t(j - 1)]);
      vsy_DblVecSet(xv, j, x[size_t(j - 1)]);
    }
    const int xbefore = p->nabscissa;
    vdm_LibraryDefHistory(nullptr, p->abscissadict, atype, &p->nabscissa, xv, link);
    vsy_DblVecEnd(xv);
    if (p->nabscissa != xbefore) {
      int xd = -1;
      vdm_DataFunDefDataset(df, link, s, 1, s, single ? 2 : 4, &xd);
      std::vector<float> xf(x.begin(), x.end());
      if (xd >= 0)
        vdm_DataFunWriteDataset(
            df, xd,
            single ? static_cast<const void*>(xf.data()) : static_cast<const void*>(x.data()));
    }
    if (idst >= 0) vdm_DataFunSetAttribute(df, idst, ("Link." + a).c_str(), 0, 3, link);
  }
  // The history gets the caller's settings back, then the groups are closed from the inside out,
  // the case group under the same condition that opened it.
  vis_HistorySetDerive(history, derive);
  vis_HistorySetSection(history, section);
  if (p->resultgroups) vdm_DataFunEndGroup(df);
  vdm_DataFunEndGroup(df);
}

// The matrix takes its precision from the dataset's type; parameter 9 plays no part here. All
// sizes are checked before the matrix is defined, so a dataset refused for its size leaves the
// matrix as it was.
void vdm_LManLoadRedMat(vdm_LMan* p, vis_RedMat* redmat, vis_RProp* request)
{
  static const char* const fn = "vdm_LManLoadRedMat";
  if (!redmat) return report(p, fn, SYS_ERROR_NULLOBJECT, "RedMat object");
  if (!request) return report(p, fn, SYS_ERROR_NULLOBJECT, "RProp object");
  if (!p->datafun) return report(p, fn, SYS_ERROR_NULLOBJECT, "DataFun object");
  int parent = 0, child = 0;
  vis_RPropGetDef(request, &parent, &child);
  if (parent != 10 || child != 0)
    return report(p, fn, SYS_ERROR_OPERATION, "Improper entity types");
  vdm_Library* lib = nullptr;
  vdm_DataFunGetLibrary(p->datafun, &lib);
  if (!lib) return report(p, fn, SYS_ERROR_NULLOBJECT, "DataFun object");
  int idst = -1;
  bool byname = false;
  vdm_Dataset* ds = HiDataset(p, fn, lib, request, &idst, &byname);
  if (!ds) return;
  int enttype = 0, subtype = 0;
  vdm_DatasetGetEntType(ds, &enttype, &subtype);
  if (enttype != parent || subtype != child)
    return report(p, fn, SYS_ERROR_OPERATION, "Non matching entity types");
  char name[256] = "";
  int64_t lrec = 0;
  int nrow = 0, m = 0, type = 0;
  vdm_DatasetInq(ds, name, &lrec, &nrow, &m, &type);
  vis_RPropSetDatasetName(request, name);
  std::vector<int> dofs;
  const bool entdof = vdm_lman::FindAttribute(ds, "Link.EntDof") >= 0;
  if (entdof) {
    int r = 0;
    // With a Link.EntDof dataset its column count replaces m as the number of degrees of freedom.
    // Each column holds two integers, hence the test for 2 * m entries.
    if (!vdm_lman::ReadInts(p, fn, lib, vdm_lman::AttributeText(ds, "Link.EntDof"), dofs, &r, &m))
      return;
    if (int64_t(dofs.size()) < 2 * int64_t(m))
      return report(p, fn, SYS_ERROR_FORMAT, "Link dataset size");
  }
  if (type != 2 && type != 4 && type != 6 && type != 7)
    return reportInt(p, fn, SYS_ERROR_FORMAT, "type= %d", type);
  // The lower triangle must lie within the record.
  if (m < 1 || int64_t(m) * (int64_t(m) + 1) / 2 > lrec)
    return reportInt(p, fn, SYS_ERROR_FORMAT, "ndofs= %d", m);
  const int mult = (type == 6 || type == 7) ? 2 : 1;
  std::vector<double> values;
  if (!HiReadReals(p, fn, idst, type, int64_t(mult) * lrec, values)) return;
  const bool single = type == 2 || type == 6;
  vis_RedMatPre(redmat, single ? 2 : 4);
  vis_RedMatDef(redmat, m, 7);
  // The complex mode is set before the first value, since the loop hands over pairs.
  if (mult == 2) vis_RedMatSetComplexMode(redmat, 5);
  int64_t c = 0;
  // The counter c runs through the triangle row by row: (1,1) is 0, (2,1) is 1, (2,2) is 2, (3,1)
  // is 3 and (3,2) is 4. An order of 4 takes 10 values. As the matrix is symmetric, each value is
  // set once, with the smaller number first.
  for (int i = 1; i <= m; ++i) {
    // The pairs lie one after another, so degree of freedom 3 takes entries 4 and 5.
    if (entdof) vis_RedMatSetDof(redmat, i, dofs[size_t(2 * (i - 1))], dofs[size_t(2 * i - 1)]);
    for (int j = 1; j <= i; ++j, ++c) {
      const double* v = values.data() + mult * c;
      if (single) {
        const float f[2] = {float(v[0]), mult == 2 ? float(v[1]) : 0.0f};
        vis_RedMatSetData(redmat, j, i, f);
      } else {
        vis_RedMatSetDatadv(redmat, j, i, v);
      }
    }
  }
}

// The values are written in double precision whatever parameter 17 says, as type 7 when each value
// has two reals and else as type 4. After the group is opened there must be no early return, as
// the group and the matrix's complex mode are restored at the end.
void vdm_LManSaveRedMat(vdm_LMan* p, vis_RedMat* redmat, vis_RProp* request)
{
  static const char* const fn = "vdm_LManSaveRedMat";
  int rtype = -1;
  vdm_Library* lib = nullptr;
  if (!HiSaveStart(p, fn, request, &rtype, &lib)) return;
  vdm_DataFun* df = p->datafun;
  vdm_DataFunBeginGroup(df, "Results");
  int m = 0, mtype = 0, cmode = 1, complex = 0;
  vis_RedMatGetDef(redmat, &m, &mtype);
  int64_t v = 0;
  int mult = 1;
  vis_RedMatNum(redmat, &v, &mult);
  vis_RedMatGetComplex(redmat, &complex);
  vis_RedMatGetComplexMode(redmat, &cmode);
  if (complex) vis_RedMatSetComplexMode(redmat, 5);
  std::vector<double> values(size_t(v) * size_t(mult));
  // Values are numbered from 1 and each takes mult reals, so the third value of a complex matrix
  // starts at real 4.
  for (int64_t i = 1; i <= v; ++i) vis_RedMatIthdv(redmat, i, values.data() + mult * (i - 1));
  char name[256] = "";
  vis_RPropGetDatasetName(request, name);
  int idst = -1;
  // The record length is the number of stored values v, not rows times columns; the Structure
  // attribute below tells a reader how a diagonal or triangular matrix is packed.
  vdm_DataFunDefDataset(df, name, v, mtype == 1 ? 1 : m, m, mult == 2 ? 7 : 4, &idst);
  if (idst >= 0) {
    vdm_DataFunWriteDataset(df, idst, values.data());
    if (mtype == 6) vdm_DataFunSetAttribute(df, idst, "Structure", 0, 3, "Diagonal");
    if (mtype == 7) vdm_DataFunSetAttribute(df, idst, "Structure", 0, 3, "LowerTriangle");
    char dtname[256] = "";
    vdm_DatasetDataTypeName(mtype, dtname);
    vdm_lman::WriteStandard(df, idst, request, rtype, false, dtname);
  }
  const std::string entdof = vdm_lman::ValueText(request, "Link.EntDof");
  // The request names the degree-of-freedom dataset, so several matrices can share one. If the
  // library already has that name, the dataset there is kept and its contents are not compared
  // with this matrix.
  if (!entdof.empty() && !vdm_lman::LibraryHas(lib, entdof)) {
    std::vector<int> d(size_t(2) * size_t(m > 0 ? m : 0));
    for (int i = 1; i <= m; ++i)
      vis_RedMatGetDof(redmat, i, &d[size_t(2 * (i - 1))], &d[size_t(2 * i - 1)]);
    int e = -1;
    vdm_DataFunDefDataset(df, entdof.c_str(), int64_t(d.size()), 2, m, 1, &e);
    if (e >= 0 && !d.empty()) vdm_DataFunWriteDataset(df, e, d.data());
  }
  if (complex) vis_RedMatSetComplexMode(redmat, cmode);
  vdm_DataFunEndGroup(df);
}

}  // extern "C"
