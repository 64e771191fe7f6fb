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
#include "vsy/vsy_CFormat_p.h"
#include "vsy/vsy_Pack.h"
#include "vsy/vsy_RecordError_p.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kSvNumValueTypes = 31;

int SvValueType(vis_RProp* request, const char* name)
{
  for (int t = 0; t < kSvNumValueTypes; ++t) {
    char vname[64] = "";
    vis_RPropValueName(request, t, vname);
    if (std::strcmp(vname, name) == 0) return t;
  }
  return -1;
}

// The request's string value of that name, "" when not set.
std::string SvValueText(vis_RProp* request, const char* name)
{
  const int t = SvValueType(request, name);
  int flag = 0;
  if (t >= 0) vis_RPropValueFlag(request, t, &flag);
  if (!flag) return std::string();
  char text[96] = "";
  vis_RPropValueString(request, t, text);
  return text;
}

bool SvHasValue(vis_RProp* request, const char* name)
{
  const int t = SvValueType(request, name);
  int flag = 0;
  if (t >= 0) vis_RPropValueFlag(request, t, &flag);
  return flag != 0;
}

bool SvLibraryHas(vdm_Library* lib, const std::string& name)
{
  int idx = -1, num = 0;
  vdm_LibrarySearchDataset(lib, name.c_str(), 1, &idx, &num);
  return num > 0;
}

void SvWriteInts(vdm_DataFun* df, const std::string& name, const std::vector<int>& values)
{
  int idst = -1;
  vdm_DataFunDefDataset(df, name.c_str(), int64_t(values.size()), 1, int(values.size()), 1, &idst);
  if (idst >= 0 && !values.empty()) vdm_DataFunWriteDataset(df, idst, values.data());
}

}  // namespace

extern "C" {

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
  if (lib) vdm_LibraryInq(lib, path, &libtype);
  static const int kWriters[] = {8, 9, 10, 14, 16, 18, 21, 23, 26, 28};
  for (int t : kWriters)
    if (libtype == t) {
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
  vis_StateSetDerive(state, datatype);
  vis_StateSetSection(state, 0);
  if (complex) vis_StateSetComplexMode(state, 5);
  const int cf = complex ? 2 : 1;
  auto restore = [&] {
    vis_StateSetDerive(state, derive);
    vis_StateSetSection(state, section);
    if (complex) vis_StateSetComplexMode(state, cmode);
  };

  // Counting: entities left out only when an index dataset lists the rest.
  const bool linkindex = SvHasValue(request, "Link.Index");
  std::vector<int> all(static_cast<size_t>(nument));
  for (int i = 0; i < nument; ++i) all[size_t(i)] = i + 1;
  std::vector<int> stat(static_cast<size_t>(nument), 1);
  if (nument > 0) vis_StateDataStat(state, nument, all.data(), stat.data());
  std::vector<int> ids, counts;
  ids.reserve(size_t(nument));
  counts.reserve(size_t(nument));
  int64_t lrec = 0;
  for (int id = 1; id <= nument; ++id) {
    if (linkindex && !stat[size_t(id - 1)]) continue;
    int ndat = 0, npts = 0, nsec = 0;
    vis_StateDataNum(state, id, &ndat, &npts, &nsec);
    ids.push_back(id);
    counts.push_back(ndat / cf);
    lrec += ndat / cf;
  }
  if (ids.empty()) return restore();

  vdm_DataFunBeginGroup(df, "Results");
  const bool single = p->savepre == 2 || (p->savepre == 0 && pre == 2);
  const int dstype = complex ? (single ? 6 : 7) : (single ? 2 : 4);
  const size_t nvals = size_t(lrec) * size_t(cf);
  std::vector<float> fbuf;
  std::vector<double> dbuf;
  if (single)
    fbuf.assign(nvals, 0.0f);
  else
    dbuf.assign(nvals, 0.0);
  if (single)
    vis_StateData(state, int(ids.size()), ids.data(), fbuf.data());
  else
    vis_StateDatadv(state, int(ids.size()), ids.data(), dbuf.data());
  if (p->undefdata) {
    // Entities without data: their values in the undefined pattern.
    size_t at = 0;
    for (size_t k = 0; k < ids.size(); ++k) {
      const size_t n = size_t(counts[k]) * size_t(cf);
      if (!stat[size_t(ids[k] - 1)]) {
        if (single)
          std::memset(fbuf.data() + at, 0xff, n * sizeof(float));
        else
          std::memset(dbuf.data() + at, 0xff, n * sizeof(double));
      }
      at += n;
    }
  }
  int id1 = 0, id2 = 0, id3 = 0;
  vis_RPropGetIds(request, &id1, &id2, &id3);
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
  vdm_DataFunDefDataset(df, name, lrec, nrow, int(ids.size()), dstype, &idst);
  if (idst >= 0)
    vdm_DataFunWriteDataset(
        df, idst,
        single ? static_cast<const void*>(fbuf.data()) : static_cast<const void*>(dbuf.data()));
  std::vector<float>().swap(fbuf);
  std::vector<double>().swap(dbuf);

  if (idst >= 0) {
    if (child == 1) vdm_DataFunSetAttribute(df, idst, "Structure", 0, 3, "ElementNode");
    int nt = 0, types[kSvNumValueTypes] = {};
    vis_RPropValueTypes(request, &nt, types);
    for (int k = 0; k < nt; ++k) {
      const int t = types[k];
      char vname[64] = "";
      int length = 0, vtype = 0;
      vis_RPropValueName(request, t, vname);
      vis_RPropValueParams(request, t, &length, &vtype);
      if (vtype == 1) {
        int v[64] = {};
        vis_RPropValueInteger(request, t, v);
        vdm_DataFunSetAttribute(df, idst, vname, length, 1, v);
      } else if (vtype == 2) {
        float v[64] = {};
        vis_RPropValueFloat(request, t, v);
        vdm_DataFunSetAttribute(df, idst, vname, length, 2, v);
      } else if (vtype == 3) {
        char text[96] = "";
        vis_RPropValueString(request, t, text);
        vdm_DataFunSetAttribute(df, idst, vname, 0, 3, text);
      }
    }
    if (!SvHasValue(request, "Contents")) {
      int mode = 0, nqua = 0, iqua[4] = {-1, -1, -1, -1};
      char cqua[256] = "";
      vis_RPropGetMode(request, &mode);
      vis_RPropGetQual(request, &nqua, iqua, cqua);
      vdm_DataFunSetContents(df, idst, rtype, nqua, iqua, cqua, mode);
    }
    if (!SvHasValue(request, "DataType")) {
      // General data types beyond those with a name keep their size as
      // "Scalars ", which a load widens to the row count again.
      char dtname[256] = "";
      vdm_DatasetDataTypeName(datatype, dtname);
      if (!dtname[0] && datatype > 10) vdm_DatasetDataTypeName(10, dtname);
      vdm_DataFunSetAttribute(df, idst, "DataType", 0, 3, dtname);
    }
    if (!SvHasValue(request, "StrainType")) {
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

  const std::string category = SvValueText(request, "Category");
  if (p->resultgroups >= 2 &&
      (category == "Buckling" || category == "Vibration" || category == "RigidMode")) {
    char title[64];
    vsy_CFormatString(title, sizeof title, "Mode %d", id2);
    vdm_DataFunBeginGroup(df, title);
    ++groups;
  }

  const std::string cid = SvValueText(request, "Link.Cid");
  if (!cid.empty() && !SvLibraryHas(lib, cid)) {
    void* obj = nullptr;
    vis_StateGetObject(state, 2110, &obj);
    std::vector<int> v(size_t(nument), 0);
    if (obj)
      for (int i = 1; i <= nument; ++i)
        vis_IdTranGetId(static_cast<vis_IdTran*>(obj), i, &v[size_t(i - 1)]);
    SvWriteInts(df, cid, v);
  }
  const std::string sect = SvValueText(request, "Link.Section");
  const std::string lays = SvValueText(request, "Link.Layers");
  if ((!sect.empty() && !SvLibraryHas(lib, sect)) || (!lays.empty() && !SvLibraryHas(lib, lays))) {
    std::vector<int> nsecs(size_t(nument), 0), laypos(size_t(nument), 0);
    if (nument > 0 && parent == 4) {
      vis_StateDataSect(state, nument, all.data(), nsecs.data());
      vis_StateDataLayPos(state, nument, all.data(), laypos.data());
    }
    if (!sect.empty() && !SvLibraryHas(lib, sect)) {
      std::vector<int> v(size_t(nument), 0);
      for (int i = 0; i < nument; ++i)
        vsy_PackTypeNum(laypos[size_t(i)], nsecs[size_t(i)], &v[size_t(i)]);
      SvWriteInts(df, sect, v);
    }
    if (!lays.empty() && !SvLibraryHas(lib, lays)) {
      std::vector<int> v;
      for (int i = 0; i < nument; ++i) {
        const int n = nsecs[size_t(i)];
        if (n <= 0) continue;
        std::vector<int> codes(static_cast<size_t>(n), 0), numbers(static_cast<size_t>(n), 0);
        vis_StateDataLayers(state, i + 1, codes.data(), numbers.data());
        for (int s = 0; s < n; ++s) {
          int packed = 0;
          vsy_PackTypeNum(codes[size_t(s)], numbers[size_t(s)], &packed);
          v.push_back(packed);
        }
      }
      SvWriteInts(df, lays, v);
    }
  }
  const std::string index = SvValueText(request, "Link.Index");
  if (!index.empty() && !SvLibraryHas(lib, index)) {
    std::vector<int> v;
    for (int id = 1; id <= nument; ++id)
      if (stat[size_t(id - 1)]) v.push_back(id);
    SvWriteInts(df, index, v);
  }
  restore();
  for (int g = 0; g < groups; ++g) vdm_DataFunEndGroup(df);
}

}  // extern "C"
