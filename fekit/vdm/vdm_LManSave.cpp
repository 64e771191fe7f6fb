// Saving a state as a result dataset of a writable kit library, with its
// attributes and link datasets, inside the groups the parameters ask for.
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_DatasetName.h"
#include "vdm/vdm_DatasetResult.h"
#include "vdm/vdm_LMan.h"
#include "vdm/vdm_LMan_p.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_RProp.h"
#include "vis/vis_State.h"
#include "vis/vis_StateFill_p.h"
#include "vsy/vsy_CFormat_p.h"
#include "vsy/vsy_Pack.h"
#include "vsy/vsy_RecordError_p.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

extern "C" {

// Writes one state either through the library's own state writer, chosen by library type, or by
// assembling the dataset here. On the second path the state is switched for a while to its own
// data type, its entities are counted, and their values come from the state's storage or from a
// filled buffer. The values go out first, then the attributes, then those link datasets the
// library does not hold yet. The state's settings and the opened groups are shared by all these
// steps, so they are put back and closed only at the end.
void vdm_LManSaveState(vdm_LMan* p, vis_State* state, vis_RProp* request)
{
  static const char* const fn = "vdm_LManSaveState";
  int rtype = -1;
  vis_RPropGetType(request, &rtype);
  if (rtype == -1) return vsy_record::reportInt(p, fn, SYS_ERROR_ENUM, "Result type= %d", rtype);
  vdm_DataFun* df = p->datafun;
  vdm_Library* lib = nullptr;
  vdm_DataFunGetLibrary(df, &lib);
  char path[1024] = "";
  int libtype = 0;
  // Without a library the type stays 0, which matches neither the writer list nor the types
  // accepted below, so the save ends in the not writeable error.
  if (lib) vdm_LibraryInq(lib, path, &libtype);
  static const int kWriters[] = {8, 9, 10, 14, 16, 18, 21, 23, 26, 28};
  for (int t : kWriters)
    if (libtype == t) {
      // This path leaves before any setting of the state is changed, so it has nothing to restore.
      vdm_DataFunWriteState(df, request, state);
      p->ierr = vdm_DataFunError(df);
      return;
    }
  if (libtype != 1 && libtype != 54 && libtype != 55)
    return vsy_record::report(p, fn, SYS_ERROR_OPERATION, "Library type not writeable");
  int pre = 2, nument = 0, parent = 0, child = 0, datatype = 0;
  vis_StateGetPre(state, &pre);
  vis_StateGetDef(state, &nument, &parent, &child, &datatype);
  if (parent != 1 && parent != 4 && parent != 13 && parent != 14)
    return vsy_record::reportInt(p, fn, SYS_ERROR_OPERATION, "Improper state entity type= %d",
                                 parent);
  int nrow = 0;
  vdm_DatasetDataTypeNumValues(datatype, &nrow);
  int derive = 0, section = 0, complex = 0, cmode = 0;
  vis_StateGetDerive(state, &derive);
  vis_StateGetSection(state, &section);
  vis_StateGetComplex(state, &complex);
  vis_StateGetComplexMode(state, &cmode);
  // The four settings were read first because the queries below depend on them. From here on each
  // way out has to go through restore, or the caller gets back a state that answers differently.
  vis_StateSetDerive(state, datatype);
  vis_StateSetSection(state, 0);
  if (complex) vis_StateSetComplexMode(state, 5);
  // Complex values take two numbers each. Counts from the state are divided by cf to give record
  // lengths, and multiplied by it again to size buffers.
  const int cf = complex ? 2 : 1;
  auto restore = [&] {
    vis_StateSetDerive(state, derive);
    vis_StateSetSection(state, section);
    if (complex) vis_StateSetComplexMode(state, cmode);
  };

  // Counting: entities left out only when an index dataset lists the rest.
  // A state whose every entity holds data and whose entities all hold the
  // same number of values needs no per-entity questions.
  const bool linkindex = vdm_lman::HasValue(request, "Link.Index");
  // Filled on first use only, since a full state that is written from its storage never needs the
  // list of ids 1 to nument.
  std::vector<int> all;
  auto allIds = [&]() -> const std::vector<int>& {
    if (all.empty()) {
      all.resize(size_t(nument));
      for (int i = 0; i < nument; ++i) all[size_t(i)] = i + 1;
    }
    return all;
  };
  int withdata = 0, sectflag = 0;
  vis_StateNumDataStat(state, &withdata);
  vis_StateGetSectFlag(state, &sectflag);
  const bool full = withdata == nument;
  std::vector<int> stat;
  if (!full) {
    stat.assign(size_t(nument), 1);
    if (nument > 0) vis_StateDataStat(state, nument, allIds().data(), stat.data());
  }
  // Ids start at 1 and stat at 0. When the state is full stat stays empty, so the test of full
  // must come first.
  auto has = [&](int id) { return full || stat[size_t(id - 1)] != 0; };
  const bool uniform = child == 0 && !sectflag;
  int ndat1 = 0, npts1 = 0, nsec1 = 0;
  if (nument > 0) vis_StateDataNum(state, 1, &ndat1, &npts1, &nsec1);
  // Every entity written as the state stores it: its storage is the
  // dataset's values already.
  const bool single = p->savepre == 2 || (p->savepre == 0 && pre == 2);
  // Direct storage is ruled out when entities without data must be dropped for an index or
  // overwritten with the undefined pattern, as both need a separate copy.
  const void* stored = uniform && (full || (!linkindex && !p->undefdata))
                           ? vis_state::StoredValues(state, single ? 2 : 4)
                           : nullptr;
  std::vector<int> kept, counts;
  if (linkindex && !full)
    for (int id = 1; id <= nument; ++id)
      if (has(id)) kept.push_back(id);
  // With stored values this may refer to an empty list, so nids comes from nument and ids must not
  // be indexed in that case.
  const std::vector<int>& ids = linkindex && !full ? kept : stored ? all : allIds();
  const int nids = stored ? nument : int(ids.size());
  int64_t lrec = 0;
  if (uniform) {
    // With 10 entities of ndat1 = 12 complex numbers, lrec is 10 * (12 / 2) = 60, and the buffer
    // below holds 60 * 2 = 120 numbers.
    lrec = int64_t(nids) * (ndat1 / cf);
  } else {
    counts.resize(ids.size());
    for (size_t k = 0; k < ids.size(); ++k) {
      int ndat = 0, npts = 0, nsec = 0;
      vis_StateDataNum(state, ids[k], &ndat, &npts, &nsec);
      counts[k] = ndat / cf;
      lrec += ndat / cf;
    }
  }
  // Leaves before the first group is opened, so an empty state adds nothing to the library.
  if (nids == 0) return restore();

  vdm_DataFunBeginGroup(df, "Results");
  // Types 2 and 6 hold 4-byte values, 4 and 7 hold 8-byte ones; 6 and 7 are the complex pair. The
  // load derives its value size and multiplier from the same codes.
  const int dstype = complex ? (single ? 6 : 7) : (single ? 2 : 4);
  // Written whole by the state's query, so not cleared before.
  const size_t nvals = stored ? 0 : size_t(lrec) * size_t(cf);
  std::unique_ptr<float[]> fbuf(single && !stored ? new float[nvals ? nvals : 1] : nullptr);
  std::unique_ptr<double[]> dbuf(single || stored ? nullptr : new double[nvals ? nvals : 1]);
  if (!stored && single) vis_StateData(state, nids, ids.data(), fbuf.get());
  if (!stored && !single) vis_StateDatadv(state, nids, ids.data(), dbuf.get());
  if (p->undefdata && !full) {
    // Entities without data: their values in the undefined pattern.
    size_t at = 0;
    // The position moves on for entities with data too, since blocks lie one after another in the
    // order of ids. All bits set is the pattern that StIsUndefined tests for.
    for (size_t k = 0; k < ids.size(); ++k) {
      const size_t n = size_t(uniform ? ndat1 / cf : counts[k]) * size_t(cf);
      if (!has(ids[k])) {
        if (single)
          std::memset(fbuf.get() + at, 0xff, n * sizeof(float));
        else
          std::memset(dbuf.get() + at, 0xff, n * sizeof(double));
      }
      at += n;
    }
  }
  int id1 = 0, id2 = 0, id3 = 0;
  vis_RPropGetIds(request, &id1, &id2, &id3);
  // Counts the groups opened so far, "Results" being the first, so that the loop at the end closes
  // exactly as many.
  int groups = 1;
  if (p->resultgroups >= 1) {
    char title[64];
    vsy_CFormatString(title, sizeof title, "Case %d", id1);
    vdm_DataFunBeginGroup(df, title);
    ++groups;
  }
  char name[256] = "";
  vis_RPropGetDatasetName(request, name);
  int idst = -1;
  vdm_DataFunDefDataset(df, name, lrec, nrow, nids, dstype, &idst);
  if (idst >= 0)
    vdm_DataFunWriteDataset(df, idst,
                            stored   ? stored
                            : single ? static_cast<const void*>(fbuf.get())
                                     : static_cast<const void*>(dbuf.get()));
  // The values are written by now, so their memory is given back before the link arrays are built.
  fbuf.reset();
  dbuf.reset();

  if (idst >= 0) {
    if (child == 1) vdm_DataFunSetAttribute(df, idst, "Structure", 0, 3, "ElementNode");
    // General data types beyond those with a name keep their size as
    // "Scalars ", which a load widens to the row count again.
    char dtname[256] = "";
    vdm_DatasetDataTypeName(datatype, dtname);
    // For example, a nameless type 16 is stored under the name of type 10, and a load of 6 rows
    // computes 10 + 6 = 16 again.
    if (!dtname[0] && datatype > 10) vdm_DatasetDataTypeName(10, dtname);
    vdm_lman::WriteStandard(df, idst, request, rtype, true, dtname);
    if (!vdm_lman::HasValue(request, "StrainType")) {
      int eng = 0;
      vis_StateGetEngStrain(state, &eng);
      vdm_DataFunSetAttribute(df, idst, "StrainType", 0, 3, eng ? "Engineering" : "Tensor");
    }
    if (complex) {
      int mp = 0;
      vis_StateGetMagPhase(state, &mp);
      vdm_DataFunSetAttribute(df, idst, "Complex", 0, 3, mp ? "MagnitudePhase" : "RealImaginary");
    }
  }

  const std::string category = vdm_lman::ValueText(request, "Category");
  if (p->resultgroups >= 2 &&
      (category == "Buckling" || category == "Vibration" || category == "RigidMode")) {
    char title[64];
    vsy_CFormatString(title, sizeof title, "Mode %d", id2);
    vdm_DataFunBeginGroup(df, title);
    ++groups;
  }

  const std::string cid = vdm_lman::ValueText(request, "Link.Cid");
  // A link dataset already in the library is kept as it is, so states naming the same one share
  // it.
  if (!cid.empty() && !vdm_lman::LibraryHas(lib, cid)) {
    void* obj = nullptr;
    vis_StateGetObject(state, 2110, &obj);
    // Entries stay 0 when the state has no object to translate ids.
    std::vector<int> v(size_t(nument), 0);
    if (obj)
      for (int i = 1; i <= nument; ++i)
        vis_IdTranGetId(static_cast<vis_IdTran*>(obj), i, &v[size_t(i - 1)]);
    vdm_lman::WriteInts(df, cid, v);
  }
  const std::string sect = vdm_lman::ValueText(request, "Link.Section");
  const std::string lays = vdm_lman::ValueText(request, "Link.Layers");
  if ((!sect.empty() && !vdm_lman::LibraryHas(lib, sect)) ||
      (!lays.empty() && !vdm_lman::LibraryHas(lib, lays))) {
    std::vector<int> nsecs(size_t(nument), 0), laypos(size_t(nument), 0);
    // For parents other than 4 both arrays stay zero, and the section dataset then holds packed
    // zero pairs.
    if (nument > 0 && parent == 4) {
      vis_StateDataSect(state, nument, allIds().data(), nsecs.data());
      vis_StateDataLayPos(state, nument, allIds().data(), laypos.data());
    }
    if (!sect.empty() && !vdm_lman::LibraryHas(lib, sect)) {
      std::vector<int> v(size_t(nument), 0);
      // One value per entity, with or without data: the load refuses a section dataset shorter
      // than its entity count.
      for (int i = 0; i < nument; ++i)
        vsy_PackTypeNum(laypos[size_t(i)], nsecs[size_t(i)], &v[size_t(i)]);
      vdm_lman::WriteInts(df, sect, v);
    }
    if (!lays.empty() && !vdm_lman::LibraryHas(lib, lays)) {
      std::vector<int> v;
      for (int i = 0; i < nument; ++i) {
        const int n = nsecs[size_t(i)];
        // Layers are stored without gaps in element order. Section counts 2, 0 and 3 give five
        // values, with the third element starting at offset 2, which the load finds by summing the
        // counts.
        if (n <= 0) continue;
        std::vector<int> codes(static_cast<size_t>(n), 0), numbers(static_cast<size_t>(n), 0);
        vis_StateDataLayers(state, i + 1, codes.data(), numbers.data());
        for (int s = 0; s < n; ++s) {
          int packed = 0;
          vsy_PackTypeNum(codes[size_t(s)], numbers[size_t(s)], &packed);
          v.push_back(packed);
        }
      }
      vdm_lman::WriteInts(df, lays, v);
    }
  }
  const std::string index = vdm_lman::ValueText(request, "Link.Index");
  if (!index.empty() && !vdm_lman::LibraryHas(lib, index)) {
    // Built from has and not from kept, because kept is empty when every entity has data; the
    // index then lists all of them.
    std::vector<int> v;
    for (int id = 1; id <= nument; ++id)
      if (has(id)) v.push_back(id);
    vdm_lman::WriteInts(df, index, v);
  }
  restore();
  for (int g = 0; g < groups; ++g) vdm_DataFunEndGroup(df);
}

}  // extern "C"
