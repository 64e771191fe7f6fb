// Solution fields of Fluent data sections: the field table, the result datasets they are
// declared as (with the file positions of their values and, for face data, the link of every
// value row to an element face), and ReadDataset, which reads the values back from the file.
#include "vdm/vdm_FLUENTLib_p.h"
#include "vdm/vdm_FLUENTLibio_p.h"

#include "vdm/vdm_Attribute.h"
#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_DatasetCompanion.h"
#include "vdm/vdm_DatasetName.h"
#include "vdm/vdm_DatasetResult.h"
#include "vdm/vdm_Library.h"
#include "vdm/vdm_LibraryUtil.h"
#include "vdm/vdm_ModelRead.h"
#include "vis/vis_IdTran.h"
#include "vsy/vsy_Dictionary.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

extern "C" {

const vdm_FLUENTLibField vdm_FLUENTLibFieldTable[VDM_FLUENTLIB_NUMFIELD] = {
    {1, "SV_P", 19, -1, 0, nullptr, 1, 1, -1},
    {2, "SV_P?", 33, -1, 0, nullptr, 3, 1, -2},
    {3, "SV_T", 15, -1, 0, nullptr, 1, 1, -1},
    {4, "SV_H", 88, -1, 0, nullptr, 1, 1, -1},
    {5, "SV_K", 85, -1, 0, nullptr, 1, 1, -1},
    {6, "SV_D", 86, -1, 0, nullptr, 1, 1, -1},
    {15, "SV_BF_V", 152, -1, 0, nullptr, 3, 1, -2},
    {18, "SV_FLUX", 14, -1, 0, nullptr, 1, 1, -1},
    {19, "SV_WALL_SHEAR", 153, -1, 0, nullptr, 3, 1, -2},
    {20, "SV_HEAT_FLUX", 6, -1, 0, nullptr, 1, 1, -1},
    {21, "SV_RAD_HEAT_FLUX", 6, 1, 73, nullptr, 1, 1, -1},
    {35, "SV_WALL_YPLUS", 123, -1, 0, nullptr, 1, 1, -1},
    {36, "SV_WALL_YPLUS_UTAU", 124, -1, 0, nullptr, 1, 1, -1},
    {38, "SV_WALL_T_INNER", 15, -1, 0, "Wall_Inner", 1, 1, -1},
    {47, "SV_FLUX_M1", 14, -1, 0, "M1", 1, 1, -1},
    {48, "SV_FLUX_M2", 14, -1, 0, "M2", 1, 1, -1},
    {59, "SV_MACH", 11, -1, 0, nullptr, 1, 1, -1},
    {67, "SV_GRANULAR_TEMPERATURE", 15, -1, 0, "Granular", 1, 1, -1},
    {70, "SV_VFLUX", 27, -1, 0, nullptr, 1, 1, -1},
    {80, "SV_VFLUX_M1", 27, -1, 0, "M1", 1, 1, -1},
    {90, "SV_VFLUX_M2", 27, -1, 0, "M2", 1, 1, -1},
    {96, "SV_WALL_DIST", 168, -1, 0, nullptr, 1, 1, -1},
    {101, "SV_DENSITY", 8, -1, 0, nullptr, 1, 1, -1},
    {102, "SV_MU_LAM", 150, -1, 0, nullptr, 1, 1, -1},
    {103, "SV_MU_T", 151, -1, 0, nullptr, 1, 1, -1},
    {104, "SV_CP?", 89, -1, 0, nullptr, 1, 1, -1},
    {111, "SV_U", 4, -1, 0, nullptr, 3, 1, -3},
    {112, "SV_V", 4, -1, 0, nullptr, 3, 2, -3},
    {113, "SV_W", 4, -1, 0, nullptr, 3, 3, -3},
    {114, "SV_WALL_V", 4, -1, 0, "Wall", 3, 1, -2},
    {115, "SV_U_M1", 4, -1, 0, "M1", 3, 1, -3},
    {116, "SV_V_M1", 4, -1, 0, "M1", 3, 2, -3},
    {117, "SV_W_M1", 4, -1, 0, "M1", 3, 3, -3},
    {119, "SV_K_M1", 85, -1, 0, "M1", 1, 1, -1},
    {120, "SV_D_M1", 86, -1, 0, "M1", 1, 1, -1},
    {126, "SV_K_M2", 85, -1, 0, "M2", 1, 1, -1},
    {127, "SV_D_M2", 86, -1, 0, "M2", 1, 1, -1},
    {128, "SV_S_REYNOLDSUU?", 35, 1, 39, nullptr, 6, 1, -3},
    {129, "SV_S_REYNOLDSVV?", 35, 1, 39, nullptr, 6, 2, -3},
    {130, "SV_S_REYNOLDSWW?", 35, 1, 39, nullptr, 6, 3, -3},
    {131, "SV_S_REYNOLDSUV?", 35, 1, 39, nullptr, 6, 4, -3},
    {132, "SV_S_REYNOLDSVW?", 35, 1, 39, nullptr, 6, 5, -3},
    {133, "SV_S_REYNOLDSWU?", 35, 1, 39, nullptr, 6, 6, -3},
    {150, "SV_VOF", 158, -1, 0, nullptr, 1, 1, -1},
    {160, "SV_VOF_M1", 158, -1, 0, "M1", 1, 1, -1},
    {196, "SV_TVAR", 15, -1, 0, "Variance", 1, 1, -1},
    {200, "SV_Y", 161, -1, 0, "Mass", 0, 1, -1},
    {500, "SV_NUT", 159, -1, 0, nullptr, 1, 1, -1},
    {515, "SV_ENERGY_M1", 100, -1, 0, "M1", 1, 1, -1},
    {516, "SV_ENERGY_M2", 100, -1, 0, "M2", 1, 1, -1},
    {517, "SV_DENSITY_M1", 8, -1, 0, "M1", 1, 1, -1},
    {518, "SV_DENSITY_M2", 8, -1, 0, "M2", 1, 1, -1},
    {8553, "SV_WALL_VV", 4, -1, 0, "Wall_Original", 3, 1, -2},
    {9253, "SV_HEAT_FLUX_SENSIBLE", 6, -1, 0, "Sensible", 1, 1, -1},
};

const vdm_FLUENTLibField* vdm_FLUENTLibFieldFind(int id)
{
  for (const vdm_FLUENTLibField& f : vdm_FLUENTLibFieldTable)
    if (f.id == id) return &f;
  return nullptr;
}

}  // extern "C"

namespace {

// The zone kinds of the case: an appended file asks its parent.
const vdm_FLUENTLibState* FluCase(const vdm_FLUENTLib* p)
{
  return p->parent && p->parent->state ? p->parent->state : p->state;
}

void FluStep(vdm_FLUENTLib* p, int* step, int* second)
{
  *step = p->state->timestep;
  *second = 0;
  vdm_IdOffsetUpdate(p->frame.idrule, p->frame.idoffset, p->frame.idfirst, step, second);
}

void FluAddLink(vdm_FLUENTLib* p, int first, int last)
{
  vdm_FLUENTLibState* s = p->state;
  const vdm_FLUENTLibState* cs = FluCase(p);
  vis_Connect* c = p->frame.connect;
  std::vector<int> face;
  for (int f = first; f <= last; ++f) {
    int element = 0, local = 0;
    const int index = f >= 1 && size_t(f) < cs->faceindex.size() ? cs->faceindex[size_t(f)] : 0;
    if (index) {
      const int cell =
          cs->cell0[size_t(index)] ? cs->cell0[size_t(index)] : cs->cell1[size_t(index)];
      element = cell >= 1 && size_t(cell) < cs->cellmap.size() ? cs->cellmap[size_t(cell)] : 0;
      // A face no element face matches gets face 0, never the previous entry's. Before the
      // cells are assembled the face is matched later.
      if (element && s->meshready) {
        cs->FaceNodes(index, &face);
        vdm_FLUENTLib_MatchFace(c, element, s->linksubtype, face.data(), int(face.size()), &local);
      }
    }
    ++s->linkentries;
    s->linkfaces.push_back(index);
    vis_IdTranSetId(s->link, s->linkentries, element);
    if (element) vis_IdTranSetEnt(s->link, s->linkentries, local);
  }
}

}  // namespace

namespace {

// The index dataset of a face dataset's link, and the dataset sized to the link's rows.
void FluDefineLink(vdm_FLUENTLib* p, vdm_Dataset* dataset, int subtype, vis_IdTran* link,
                   int entries)
{
  vdm_FLUENTLibState* s = p->state;
  // Rows of which none lies on an element have nothing to link.
  bool any = false;
  for (int k = 1; k <= entries && !any; ++k) {
    int e = 0;
    vis_IdTranGetId(link, k, &e);
    any = e != 0;
  }
  if (!any) return;
  char name[256] = "";
  vdm_LibraryDefIndex(p->library, s->links, subtype, &s->linkcounter, link, name);
  char dsname[256] = "";
  int64_t lrec = 0;
  int nrow = 0, ncol = 0, type = 0;
  vdm_DatasetInq(dataset, dsname, &lrec, &nrow, &ncol, &type);
  vdm_DatasetDef(dataset, dsname, int64_t(nrow) * entries, nrow, entries, type);
  vdm_DatasetAddAttString(dataset, "Link.Index", name);
  vdm_LibraryGetNumDatasets(p->library, &s->numdatasets);
}

}  // namespace

void vdm_FLUENTLib_ResolveLinks(vdm_FLUENTLib* p)
{
  vdm_FLUENTLibState* s = p->state;
  s->meshready = true;
  vis_IdTran* link = vis_IdTranBegin();
  if (!link) return;
  std::vector<int> face;
  for (const vdm_FLUENTLibState::PendingLink& d : s->deferred) {
    vis_IdTranDef(link, 0);
    vis_IdTranSetEntType(link, 4, d.subtype);
    for (size_t k = 0; k < d.elements.size() && k < d.faces.size(); ++k) {
      int local = 0;
      const int e = d.elements[k], index = d.faces[k];
      if (e && index) {
        s->FaceNodes(index, &face);
        vdm_FLUENTLib_MatchFace(p->frame.connect, e, d.subtype, face.data(), int(face.size()),
                                &local);
      }
      vis_IdTranSetId(link, int(k) + 1, e);
      if (e) vis_IdTranSetEnt(link, int(k) + 1, local);
    }
    FluDefineLink(p, d.dataset, d.subtype, link, int(d.elements.size()));
  }
  vis_IdTranEnd(link);
  s->deferred.clear();
}

void vdm_FLUENTLib_CompleteLink(vdm_FLUENTLib* p)
{
  vdm_FLUENTLibState* s = p->state;
  if (!s->prevname.empty() && s->facedataset && s->linkentries > 0 && !s->meshready) {
    // The cells have no nodes yet: the link is given its local faces after the assembly.
    vdm_FLUENTLibState::PendingLink d{s->facedataset, s->linksubtype, {}, s->linkfaces};
    for (int k = 1; k <= s->linkentries; ++k) {
      int e = 0;
      vis_IdTranGetId(s->link, k, &e);
      d.elements.push_back(e);
    }
    s->deferred.push_back(std::move(d));
    s->linkentries = 0;
  }
  if (!s->prevname.empty() && s->facedataset && s->linkentries > 0) {
    FluDefineLink(p, s->facedataset, s->linksubtype, s->link, s->linkentries);
    s->linkentries = 0;
  }
  s->linkfaces.clear();
  s->facedataset = nullptr;
  s->prevname = s->curname;
}

namespace {

// Adds a result dataset with its location; one the directory refuses (a field over no
// elements yet) is ended with it.
bool FluAddDataset(vdm_FLUENTLib* p, vdm_Dataset* ds, vdm_FLUENTLibPos* loc)
{
  vdm_LibraryError(p->library);
  vdm_LibraryAddDataset(p->library, ds);
  if (vdm_LibraryError(p->library)) {
    vdm_DatasetEnd(ds);
    vdm_FLUENTLibPosEnd(loc);
    return false;
  }
  vdm_LibraryGetNumDatasets(p->library, &p->state->numdatasets);
  return true;
}

}  // namespace

void vdm_FLUENTLib_DataSection(vdm_FLUENTLib* p, int64_t pos, int sid, const int* h)
{
  vdm_FLUENTLibState* s = p->state;
  const int field = h[0], zone = h[1], size = h[2], phase = h[4], first = h[5], last = h[6];
  int root = -1, ncomp = 0, comp = 1, kind = -1;
  int quals[1] = {0}, nqual = 0;
  std::string text;
  if (sid == 300)
    if (const vdm_FLUENTLibField* row = vdm_FLUENTLibFieldFind(field)) {
      root = row->root;
      ncomp = row->ncomp ? row->ncomp : size;
      comp = row->comp;
      kind = row->kind;
      if (row->qualnumber >= 0) quals[nqual++] = row->qualvalue;
      if (row->qualtext) text = row->qualtext;
    }
  if (size == 1 && field >= 200 && field <= 219) {
    root = 161;
    nqual = 0;
    text = "Mass";
    ncomp = size;
    comp = 1;
    kind = -1;
    char q[256] = "";
    vdm_DatasetBuildQualString(10, field - 200, 0.0f, q);
    text += ",";
    text += q;
  }
  if (root < 0 && !s->comment.empty()) {
    text = s->comment;
    root = 28;
    comp = 1;
    ncomp = size;
    kind = size == 1 ? -1 : -2;
  }
  int enttype = vdm_FLUENTLib_ZoneKind(FluCase(p), zone);
  if (p->frame.flags & 0x10000u) enttype = 4;
  if (enttype != 4) enttype = s->twod ? 2 : 3;
  if (phase > 1) {
    const int mapped = size_t(phase) < s->domains.size() && s->domains[size_t(phase)]
                           ? s->domains[size_t(phase)]
                           : phase;
    char q[256] = "";
    vdm_DatasetBuildQualString(0, mapped, 0.0f, q);
    if (!text.empty()) text += ",";
    text += q;
  }
  if (root < 0 || ncomp < 1 || ncomp > 256 || size < 1 || last < first) return;
  // Face numbers past the declared faces name no face: such a section is passed over, so a
  // row count the file does not hold sizes nothing.
  if (enttype != 4 && (first < 1 || last > FluCase(p)->numfaces)) return;
  const int rows = last - first + 1;
  if (field != s->lastfield || enttype != s->lastkind) {
    s->lastfield = field;
    s->lastkind = enttype;
    s->lastroot = root;
    int step = 0, second = 0;
    FluStep(p, &step, &second);
    char name[256] = "";
    vdm_DatasetBuildName(0, root, nqual, quals, text.c_str(), 0, enttype, 0, step, second, 0, name);
    s->curname = name;
    int idx = -1, num = 0;
    vdm_LibrarySearchDataset(p->library, name, 1, &idx, &num);
    if (num > 0) {
      void* ptr = nullptr;
      vdm_LibraryGetDatasetPtr(p->library, idx, &ptr);
      s->curloc = static_cast<vdm_FLUENTLibPos*>(ptr);
      s->curidst = idx;
      if (s->curloc && kind == -3) vdm_FLUENTLibPosSet(s->curloc, pos, comp);
      // A later run of a field already declared: cell data is read with the first run;
      // face data only while its link is still open.
      s->curcomp = comp;
      if (enttype == 4 || s->facedatasetidst == idx) s->runs.push_back({idx, comp, pos, 1});
      s->currun = int(s->runs.size()) - 1;
      if (enttype != 4 && s->facedatasetidst != idx) s->currun = -1;
    } else {
      if (s->facedataset) vdm_FLUENTLib_CompleteLink(p);
      s->prevname = s->curname;
      const int dbl = (p->frame.flags & 0x2u) && s->binary == 4 ? 1 : 0;
      vdm_Dataset* ds = nullptr;
      if (enttype == 4) {
        vdm_DatasetDefElemResultBasic(root, nqual, quals, text.c_str(), dbl, 0, 0, 0, 0, ncomp,
                                      p->frame.numelem, step, second, 0, &ds);
      } else {
        vdm_DatasetDefResultBasic(root, nqual, quals, text.c_str(), enttype, 0, dbl, 0, 0, 0,
                                  int64_t(ncomp) * rows, ncomp, rows, step, second, 0, &ds);
      }
      vdm_FLUENTLibPos* loc = vdm_FLUENTLibPosBegin();
      if (!ds || !loc) {
        vdm_DatasetEnd(ds);
        vdm_FLUENTLibPosEnd(loc);
        return vdm_FLUENTLib_Fail(p, SYS_ERROR_MEMORY, "Creation Failure");
      }
      // Several values of a field no table row names are scalars side by side.
      if (root == 28 && ncomp > 1) {
        int at = -1, found = 0;
        vdm_DatasetSearchAttribute(ds, "DataType", 1, &at, &found);
        vdm_Attribute* a = nullptr;
        if (found) vdm_DatasetGetAttribute(ds, at, &a);
        if (a) {
          vdm_AttributeDef(a, "DataType", 9, 3);
          vdm_AttributeSetValuec(a, "Scalars ");
        } else {
          vdm_DatasetAddAttString(ds, "DataType", "Scalars ");
        }
      }
      vdm_FLUENTLibPosDef(loc, ncomp, kind, 1);
      vdm_FLUENTLibPosSet(loc, pos, comp);
      vdm_DatasetSetDataSource(ds, s->comment.c_str());
      vdm_DatasetAddAttFloat(ds, "Time", 1, &s->flowtime);
      vdm_DatasetSetPtr(ds, loc);
      if (!FluAddDataset(p, ds, loc)) return;
      const int idst = s->numdatasets - 1;
      s->curloc = loc;
      s->curidst = idst;
      s->curcomp = comp;
      s->runs.push_back({idst, comp, pos, 1});
      s->currun = int(s->runs.size()) - 1;
      if (enttype != 4) {
        s->facedataset = ds;
        s->facedatasetidst = idst;
        s->linksubtype = enttype;
        if (!s->link) s->link = vis_IdTranBegin();
        if (s->link) {
          vis_IdTranDef(s->link, 0);
          vis_IdTranSetEntType(s->link, 4, enttype);
        }
        s->linkentries = 0;
        s->linkfaces.clear();
      } else {
        s->facedatasetidst = -1;
        s->elemdatasets.push_back(idst);
      }
    }
  } else {
    if (comp == 1 && s->curloc) vdm_FLUENTLibPosAddSection(s->curloc);
    if (s->currun >= 0) s->runs[size_t(s->currun)].count += 1;
  }
  if (enttype != 4 && comp == 1 && s->link && s->currun >= 0 &&
      s->runs[size_t(s->currun)].idst == s->facedatasetidst)
    FluAddLink(p, first, last);
}

bool vdm_FLUENTLib_NodePositions(vdm_FLUENTLib* p, int64_t pos)
{
  vdm_FLUENTLibState* s = p->state;
  int step = 0, second = 0;
  FluStep(p, &step, &second);
  const int dbl = (p->frame.flags & 0x2u) && s->binary == 4 ? 1 : 0;
  vdm_Dataset* ds = nullptr;
  vdm_DatasetDefNodeResultBasic(0, 0, nullptr, nullptr, dbl, 0, 0, 0, 3, p->frame.numnode, step,
                                second, 0, &ds);
  vdm_FLUENTLibPos* loc = vdm_FLUENTLibPosBegin();
  if (!ds || !loc) {
    vdm_DatasetEnd(ds);
    vdm_FLUENTLibPosEnd(loc);
    vdm_FLUENTLib_Fail(p, SYS_ERROR_MEMORY, "Creation Failure");
    return false;
  }
  vdm_FLUENTLibPosDef(loc, 3, -4, 1);
  vdm_FLUENTLibPosSet(loc, pos, 1);
  vdm_DatasetAddAttFloat(ds, "Time", 1, &s->flowtime);
  vdm_DatasetSetPtr(ds, loc);
  return FluAddDataset(p, ds, loc);
}

namespace {

// Where ReadDataset puts values: single or double precision, bounded by the dataset's size.
// The buffer is initialised (zeros, or the undefined marker) by Ready: once before values
// are put one by one (Values, asked once for a run of them), or at the end. Values read
// straight into their place before that keep theirs, so a field read whole in place is
// written once.
struct FluValueSink {
  void* data;
  bool single;
  int64_t n;
  int type;
  int undef;
  mutable bool ready = false;
  mutable std::vector<std::pair<int64_t, int64_t>> placed;  // read in place before then

  void Ready() const
  {
    if (ready) return;
    ready = true;
    std::sort(placed.begin(), placed.end());
    const size_t size = single ? 4 : 8;
    int64_t from = 0;
    for (const auto& [a, b] : placed) {
      if (a > from)
        vdm_DatasetDataInit(static_cast<char*>(data) + size_t(from) * size, a - from, type, undef);
      from = std::max(from, b);
    }
    if (n > from)
      vdm_DatasetDataInit(static_cast<char*>(data) + size_t(from) * size, n - from, type, undef);
    placed.clear();
  }
  // Whether count values from at can be put in place as a run: within the dataset, of
  // single precision or of doubles (which are read straight into their place, Doubles).
  // Placed tells what was put there.
  bool Fits(int64_t at, int64_t count) const
  {
    return (single || type == 4 || type == 6) && at >= 0 && count > 0 && at + count <= n;
  }
  double* Doubles(int64_t at) const { return single ? nullptr : static_cast<double*>(data) + at; }
  void PutRun(int64_t at, const double* values, int count) const
  {
    float* out = static_cast<float*>(data) + at;
    for (int q = 0; q < count; ++q) out[q] = float(std::fabs(values[q]) > 1e-37 ? values[q] : 0.0);
  }
  void Placed(int64_t at, int64_t count) const
  {
    if (!ready && count > 0) placed.emplace_back(at, at + count);
  }
  // Puts values one by one; made by Values, which readies the buffer first.
  struct Putter {
    const FluValueSink& sink;
    void Put(int64_t at, double v) const
    {
      if (at < 0 || at >= sink.n) return;
      // Values too small for single precision read as zero.
      if (sink.single && !(v > 1e-37 || v < -1e-37)) v = 0.0;
      if (sink.single)
        static_cast<float*>(sink.data)[at] = float(v);
      else
        static_cast<double*>(sink.data)[at] = v;
    }
  };
  Putter Values() const
  {
    Ready();
    return Putter{*this};
  }
  // The values of rows first, first + 1 ... of a cell zone, each put at the element the
  // cell map gives it (none for 0 or a cell beyond the map), as Put would one by one.
  void PutCells(const std::vector<int>& cellmap, int first, const double* values, int count) const
  {
    Ready();
    if (single)
      PutCellsAs(static_cast<float*>(data), cellmap, first, values, count);
    else
      PutCellsAs(static_cast<double*>(data), cellmap, first, values, count);
  }

 private:
  template <typename T>
  void PutCellsAs(T* out, const std::vector<int>& cellmap, int first, const double* values,
                  int count) const
  {
    const int64_t mapsize = int64_t(cellmap.size());
    // Rows outside 1 ... mapsize - 1 map to no element.
    const int64_t from = std::max<int64_t>(first, 1),
                  to = std::min<int64_t>(int64_t(first) + count, mapsize);
    const int* map = cellmap.data();
    for (int64_t id = from; id < to; ++id) {
      const int64_t at = int64_t(map[id]) - 1;
      if (at < 0 || at >= n) continue;
      const double v = values[id - first];
      out[at] = T(!single || std::fabs(v) > 1e-37 ? v : 0.0);
    }
  }
};

// The element of cell i when it starts a run of consecutive elements: count receives how
// many cells from i up to last the run covers (at most a million); 0 when i maps to none.
int FluConsecutive(const vdm_FLUENTLibState* cs, int i, int last, int* count)
{
  const auto& runs = cs->cellruns;
  const auto after = std::upper_bound(
      runs.begin(), runs.end(), i,
      [](int cell, const vdm_FLUENTLibState::CellRun& run) { return cell < run.first; });
  if (after == runs.begin()) return 0;
  const vdm_FLUENTLibState::CellRun& run = *(after - 1);
  if (i > run.last) return 0;
  *count = int(std::min<int64_t>(int64_t(std::min(last, run.last)) - i + 1, 1 << 20));
  return run.elem + (i - run.first);
}

// Reads count data sections from pos, calling row(id, section number) for the row of each
// entity and storing the values the layout gives.
template <typename RowFn>
void FluReadSections(vdm_FLUENTLibReader& r, int64_t pos, int count, int kind, int ncomp,
                     int compat, const FluValueSink& out, int& running, RowFn row)
{
  vdm_FLUENTLibState* s = r.s;
  vdm_FLUENTLibioSetPos(r.io, pos);
  for (int done = 0; done < count;) {
    r.depth = 0;
    r.Mode(1);
    int st = 0;
    vdm_FLUENTLibioEnterList(r.io, &st);
    if (st != 1) return;
    r.depth = 1;
    int id = 0;
    r.section = -1;
    if (!r.Int(&id)) return void(r.FailBadField());
    r.section = id;
    s->binary = id >= 3000 ? 4 : id >= 2000 ? 3 : 0;
    const int sid = id % 1000;
    if (sid != 300 && sid != 314) {
      if (s->binary) r.Mode(s->binary);
      r.End();
      continue;
    }
    ++done;
    int h[7] = {0, 0, 0, 0, 0, 0, 0}, n = 0;
    if (!r.Header(false, h, 7, &n) || n < 7 || !r.Body(false)) return r.End();
    const int size = h[2], zone = h[1], first = h[5], last = h[6];
    const bool cells = vdm_FLUENTLib_ZoneKind(FluCase(r.p), zone) == 4;
    if (kind == -1 && size > 1) {
      const FluValueSink::Putter values = out.Values();
      for (int j = 0; j < size; ++j)
        for (int i = first; i <= last; ++i) {
          double v = 0;
          if (!r.Real(&v)) return r.End();
          const int e = row(i, cells, 0);
          if (e) values.Put(int64_t(e - 1) * size + j, v);
        }
    } else if (kind == -1 && size == 1 && s->binary) {
      // One binary value a row (a scalar field): read in pieces, the same
      // values put as the loop below puts them.
      constexpr int kPiece = 4096;
      double piece[kPiece];
      const vdm_FLUENTLibState* cs = FluCase(r.p);
      // Runs shorter than this go with the pieces: a map broken into short runs would
      // otherwise cost a search and a read call per run.
      constexpr int kDirectLeast = 64;
      for (int i = first; i <= last;) {
        // Cells of consecutive elements are read straight into their place.
        int count = 0;
        const int e = cells ? FluConsecutive(cs, i, last, &count) : 0;
        if (e && (count >= kDirectLeast || i + count > last) && out.Fits(int64_t(e) - 1, count)) {
          int st = 1, got = 0;
          if (double* room = out.Doubles(int64_t(e) - 1)) {
            got = vdm_FLUENTLibioReadReals(r.io, room, count, &st);
          } else {
            while (got < count) {
              const int want = std::min(kPiece, count - got);
              const int m = vdm_FLUENTLibioReadReals(r.io, piece, want, &st);
              out.PutRun(int64_t(e) - 1 + got, piece, m);
              got += m;
              if (m < want) break;
            }
          }
          out.Placed(int64_t(e) - 1, got);
          running += got;
          i += got;
          if (got < count) {
            row(i, cells, ++running);
            r.Track(st);
            return r.End();
          }
          continue;
        }
        const int m = int(std::min<int64_t>(kPiece, int64_t(last) - i + 1));
        int st = 1;
        const int got = vdm_FLUENTLibioReadReals(r.io, piece, m, &st);
        if (cells) {
          // A cell field is the common case: its rows go through the cell map in one loop.
          out.PutCells(FluCase(r.p)->cellmap, i, piece, got);
          running += got;
          i += got;
        } else {
          const FluValueSink::Putter values = out.Values();
          for (int q = 0; q < got; ++q, ++i)
            if (const int e = row(i, cells, ++running)) values.Put(int64_t(e - 1), piece[q]);
        }
        if (got < m) {
          row(i, cells, ++running);
          r.Track(st);
          return r.End();
        }
      }
    } else {
      const FluValueSink::Putter values = out.Values();
      for (int i = first; i <= last; ++i) {
        const int e = row(i, cells, ++running);
        // The first component's sections start the rows they reach from zero.
        if (kind == -3 && compat == 0 && e)
          for (int k = 0; k < ncomp; ++k) values.Put(int64_t(e - 1) * ncomp + k, 0.0);
        for (int j = 0; j < size; ++j) {
          double v = 0;
          if (!r.Real(&v)) return r.End();
          if (!e) continue;
          if (kind == -1) {
            if (j == 0) values.Put(int64_t(e - 1), v);
          } else if (kind == -3) {
            if (j == 0) values.Put(int64_t(e - 1) * ncomp + compat, v);
          } else if (j < ncomp) {
            values.Put(int64_t(e - 1) * ncomp + j, v);
          }
        }
        if (kind == -2 && ncomp == 3 && size == 2 && e) values.Put(int64_t(e - 1) * 3 + 2, 0.0);
      }
    }
    r.End();
  }
}

void FluReadNodes(vdm_FLUENTLibReader& r, int64_t pos, const FluValueSink& out)
{
  vdm_FLUENTLibioSetPos(r.io, pos);
  r.depth = 0;
  r.Mode(1);
  int st = 0;
  vdm_FLUENTLibioEnterList(r.io, &st);
  if (st != 1) return;
  r.depth = 1;
  int id = 0;
  if (!r.Int(&id)) return;
  r.s->binary = id >= 3000 ? 4 : id >= 2000 ? 3 : 0;
  int h[5] = {0, 0, 0, 0, 0}, n = 0;
  if (!r.Header(true, h, 5, &n) || n < 3 || !r.Body(false)) return r.End();
  const int nd = r.s->dimension == 3 ? 3 : 2;
  const FluValueSink::Putter values = out.Values();
  for (int i = h[1]; i <= h[2]; ++i)
    for (int k = 0; k < 3; ++k) {
      double v = 0;
      if (k < nd && !r.Real(&v)) return r.End();
      values.Put(int64_t(i - 1) * 3 + k, v);
    }
  r.End();
}

}  // namespace

void vdm_FLUENTLib_ReadOwnDataset(vdm_FLUENTLib* p, int idst, void* data)
{
  vdm_FLUENTLibState* s = p->state;
  vdm_Dataset* ds = nullptr;
  vdm_LibraryGetDataset(p->library, idst, &ds);
  if (!ds || !s) return;
  char name[256] = "";
  int64_t lrec = 0;
  int nrow = 0, ncol = 0, type = 0;
  vdm_DatasetInq(ds, name, &lrec, &nrow, &ncol, &type);
  void* ptr = nullptr;
  vdm_DatasetGetPtr(ds, &ptr);
  if (!ptr) {
    void* link = nullptr;
    if (s->links) vsy_DictionaryLookup(s->links, name, &link);
    if (link) {
      vdm_DatasetDataInit(data, lrec, type, 0);
      auto* ints = static_cast<int*>(data);
      for (int k = 1; k <= ncol && 2 * int64_t(k) <= lrec; ++k) {
        vis_IdTranGetId(static_cast<vis_IdTran*>(link), k, &ints[2 * k - 2]);
        vis_IdTranGetEnt(static_cast<vis_IdTran*>(link), k, &ints[2 * k - 1]);
      }
      return;
    }
    int kind = 0, id1 = 0, id2 = 0, id3 = 0;
    vdm_DatasetGetKind(ds, &kind);
    vdm_DatasetGetNameIds(ds, &id1, &id2, &id3);
    vdm_DatasetDataInit(data, lrec, type, 0);
    vdm_ModelObjects objects{};
    objects.connect = p->frame.connect;
    objects.elemsets = s->elemsets;
    objects.entsets = s->facesets;
    objects.gprop = s->gprop;
    objects.units = s->units;
    int handled = 0;
    vdm_ReadModelDataset(&objects, kind, id1, (p->frame.flags & 0x10u) != 0, data, lrec, &handled);
    if (handled) return;
    if (kind == 1012 && type == 1) {
      int* v = static_cast<int*>(data);
      const int values[14] = {
          p->frame.numnode, p->frame.numelem, s->dimension, 0, 0, 0, 0, 0, 5, 0, s->twod, 0, 0,
          p->frame.open};
      for (int k = 0; k < 14 && k < lrec; ++k)
        if (k <= 2 || k >= 8) v[k] = values[k];
    }
    return;
  }
  int64_t positions[6] = {0, 0, 0, 0, 0, 0};
  int nslots = 0, ncomp = 0, kind = 0, nsections = 0;
  vdm_FLUENTLibPosInq(static_cast<vdm_FLUENTLibPos*>(ptr), positions, &nslots, &ncomp, &kind,
                      &nsections);
  // Values too small for single precision read as zero into single-precision buffers: the
  // sink sees to that for every value, so the reader is not asked to as well.
  const FluValueSink out{data,  type == 2, lrec, type, p->frame.mode1 && kind >= -4 && kind <= -1,
                         false, {}};
  vdm_FLUENTLibReader r{p, s, s->io, p->frame.connect};
  if (!r.io) return out.Ready();
  const vdm_FLUENTLibState* cs = FluCase(p);
  std::vector<int> faceelem;
  if (p->frame.flags & 0x10000u) {
    int n = 0;
    vis_IdTranInq(cs->elemfaces, &n);
    for (int e = 1; e <= n; ++e) {
      int f = 0;
      vis_IdTranGetId(cs->elemfaces, e, &f);
      if (f >= 1 && f <= (1 << 28)) {
        if (faceelem.size() <= size_t(f)) faceelem.resize(size_t(f) + 1, 0);
        faceelem[size_t(f)] = e;
      }
    }
  }
  const bool boundary = (p->frame.flags & 0x10000u) != 0;
  auto row = [&](int id, bool cells, int running) {
    if (cells) return id >= 1 && size_t(id) < cs->cellmap.size() ? cs->cellmap[size_t(id)] : 0;
    if (boundary) return id >= 1 && size_t(id) < faceelem.size() ? faceelem[size_t(id)] : 0;
    return running;
  };
  if (kind == -4) {
    FluReadNodes(r, positions[0], out);
  } else {
    // Each component counts its face rows from 1 again.
    for (int comp = 1; comp <= (kind == -3 ? ncomp : 1); ++comp) {
      int running = 0;
      for (const vdm_FLUENTLibRun& run : s->runs)
        if (run.idst == idst && (kind != -3 || run.comp == comp))
          FluReadSections(r, run.pos, run.count, kind, ncomp, run.comp - 1, out, running, row);
    }
  }
  out.Ready();
  r.Mode(1);
}

void vdm_FLUENTLib_CellRuns(vdm_FLUENTLibState* s)
{
  s->cellruns.clear();
  const int* map = s->cellmap.data();
  const int n = int(s->cellmap.size()) - 1;
  for (int i = 1; i <= n;) {
    if (map[i] <= 0) {
      ++i;
      continue;
    }
    int j = i;
    while (j < n && map[j + 1] == map[j] + 1) ++j;
    s->cellruns.push_back({i, j, map[i]});
    i = j + 1;
  }
}
