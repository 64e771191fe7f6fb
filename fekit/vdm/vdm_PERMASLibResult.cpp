// The result blocks of PERMAS decks: $DATA blocks matched against the result-type table and
// declared as datasets whose locators remember where their data lines lie, the per-node
// system links, the element sections, and the reading of the values.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "vdm/vdm_Attribute.h"
#include "vdm/vdm_ConnOrder.h"
#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_DatasetCompanion.h"
#include "vdm/vdm_DatasetName.h"
#include "vdm/vdm_DatasetResult.h"
#include "vdm/vdm_LibFrame.h"
#include "vdm/vdm_Library.h"
#include "vdm/vdm_ModelRead.h"
#include "vdm/vdm_ModelTables.h"
#include "vdm/vdm_PERMASLib_p.h"
#include "vis/vis_Connect.h"
#include "vis/vis_ElemFill.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_Shape.h"
#include "vsy/vsy_Dictionary.h"
#include "vsy/vsy_Error.h"

namespace {

constexpr int kPrMaxCols = 9;

// Where one block's data lines lie and how they fill the dataset.
struct PermasBlockEntry {
  std::string file;
  int64_t position = 0;
  int line = 0;
  std::string eltype;
  int column = 0, ncol = 0;
  int offset = 0; /* 0, or 2 for the imaginary part of a split complex block */
  int items = 1;  /* items (layers) per element */
  int stride = 1; /* tokens per value: 3 for complex pairs "re , im" */
  int ncolumns = 0;
  const vdm_PERMASResultEntry* entry = nullptr;
};

}  // namespace

// The locator of one result dataset.
struct vdm_PERMASBlockList {
  int mode = 0;   /* the step's mode number */
  int stride = 1; /* the first block's tokens per value */
  int linkk = -1; /* its link: -1 none yet, 0 the nodes' own systems, else the table */
  int entity = 1, kind = 0, ncomp = 0;
  int complexstore = 0;      /* values kept as real and imaginary pairs */
  std::vector<int> items;    /* item count per element (1-based), empty when none */
  std::vector<int> systems;  /* pending node systems (1-based, -1 unset), empty when none */
  std::vector<int64_t> sect; /* value start per element of a sectioned dataset, else empty */
  std::vector<PermasBlockEntry> blocks;
};

struct vdm_PERMASResultExtra {
  std::vector<std::unique_ptr<vdm_PERMASBlockList>> locators;
  std::unordered_map<std::string, int> declared; /* result dataset name to index */
  std::map<std::array<uint32_t, 3>, int> steps;
  int pending[2] = {-1, -1};
  std::vector<std::vector<int>> links; /* link table k - 1: system per node */
  std::map<int, int> linkdatasets;     /* dataset index to link table number */
  vsy_Dictionary* sections = nullptr;
  int sectcounter = 0;
  ~vdm_PERMASResultExtra()
  {
    if (!sections) return;
    vsy_DictionaryForEach(sections,
                          [](void* obj) { vis_IdTranEnd(static_cast<vis_IdTran*>(obj)); });
    vsy_DictionaryEnd(sections);
  }
};

namespace {

constexpr auto PrFail = vdm_PERMASLib_Fail;

const char* PrTok(vdm_PERMASLib* p, int n)
{
  return vdm_PERMASLibioTokenPtr(p->io, n);
}

bool PrIs(const char* a, const char* b)
{
  return std::strcmp(a, b) == 0;
}

// The library that read the model: itself, or the parent whose model it shares.
vdm_PERMASLib* PrOwner(vdm_PERMASLib* p)
{
  return p->parent ? p->parent : p;
}

constexpr auto PrToInt = vdm_PERMASLib_ToInt;
constexpr auto PrToDouble = vdm_PERMASLib_ToDouble;

// The value token n of the $DATA parameter name is not its number: refused; false.
bool PrBadParam(vdm_PERMASLib* p, const char* name, int n, bool integer = true)
{
  char where[VDM_PERMASLIBIO_TOKEN + 8];
  std::snprintf(where, sizeof where, "DATA %s", name);
  return vdm_PERMASLib_FailToken(p, "vdm_PERMASLibOpen", where, n, integer);
}

// The next data line of the block being read: its token count, 0 at the next keyword, -1
// at the end of the input, -2 after a report.
int PrNextData(vdm_PERMASLib* p)
{
  int n = 0;
  vdm_PERMASLibioNextData(p->io, &n);
  if (n < 0 && vdm_PERMASLibioError(p->io))
    return PrFail(p, SYS_ERROR_FORMAT, "Line with too many tokens"), -2;
  return n;
}

// Passes over the rest of a block; false after a report.
bool PrDrain(vdm_PERMASLib* p)
{
  int n;
  while ((n = PrNextData(p)) > 0) {}
  return n != -2;
}

int PrNodeIndex(vdm_PERMASLib* p, const char* t)
{
  int id = 0, index = 0;
  if (!PrToInt(t, &id) || id < 0) return 0;
  vis_IdTranIndex(PrOwner(p)->nodeids, id, &index);
  return index;
}

int PrElemIndex(vdm_PERMASLib* p, const char* t)
{
  int id = 0, index = 0;
  if (!PrToInt(t, &id) || id < 0) return 0;
  vis_IdTranIndex(PrOwner(p)->elemids, id, &index);
  return index;
}

const vdm_PERMASElemType* PrElemType(vdm_PERMASLib* p, const std::string& name)
{
  if (name.empty()) return nullptr;
  void* found = nullptr;
  vsy_DictionaryLookup(p->elemtypes, name.c_str(), &found);
  return static_cast<const vdm_PERMASElemType*>(found);
}

bool PrTypePresent(vdm_PERMASLib* p, const char* name)
{
  // A library sharing its parent's model sees the parent's element types.
  vsy_Dictionary* types = PrOwner(p)->typespresent;
  if (!types) return false;
  void* found = nullptr;
  vsy_DictionaryLookup(types, name, &found);
  return found != nullptr;
}

constexpr int kPrCorners[8] = {1, 2, 3, 4, 4, 5, 6, 8};

int PrCornerCount(int shape)
{
  return shape >= 0 && shape < 8 ? kPrCorners[shape] : 0;
}

int PrNodeCount(int shape, int maxi, int maxj, int maxk)
{
  int n = 0;
  vis_ShapeNumNode(shape, maxi, maxj, maxk, &n);
  return n;
}

// The parameters of a $DATA keyword line.
struct PermasDataParams {
  bool orig = false;
  int lpat = 1, mode = 0, ncol = 0, column = 0;
  bool hastime = false, hasfreq = false, hasfactor = false;
  float time = 0, freq = 0, factor = 0;
  std::string rsys, eltype;
  int complexcode = 0; /* 0 real, -3 imaginary, -2 amplitude, -4 phase, 1 split, 5 kept */
  int stride = 1;
  bool complexpair = false;
};

bool PrParams(vdm_PERMASLib* p, int n, PermasDataParams* d)
{
  for (int i = 2; i <= n; ++i) {
    const char* name = PrTok(p, i);
    static const char* const kNames[] = {"DTYPE",        "LPAT",    "TIME",  "FREQUENCY",
                                         "LD.SCAL.FAC.", "MODE",    "NCOL",  "COLUMN",
                                         "RSYS",         "DATTYPE", "ELTYPE"};
    int which = -1;
    for (int k = 0; k < 11; ++k)
      if (PrIs(name, kNames[k])) which = k;
    if (which < 0) {
      // Another parameter: passed over with its value.
      if (i + 1 <= n && PrIs(PrTok(p, i + 1), "=")) i += 2;
      continue;
    }
    const char* v = nullptr;
    if (!vdm_PERMASLib_GetParamValue(p, "DATA", name, i, n, &v)) return false;
    i += 2;
    int iv = 0;
    double dv = 0;
    switch (which) {
      case 0:
        d->orig = PrIs(v, "ORIG");
        break;
      case 1:
      case 5:
      case 6:
      case 7:
        if (!PrToInt(v, &iv)) return PrBadParam(p, name, i);
        (which == 1 ? d->lpat : which == 5 ? d->mode : which == 6 ? d->ncol : d->column) = iv;
        break;
      case 2:
      case 3:
      case 4:
        if (!PrToDouble(v, &dv)) return PrBadParam(p, name, i, false);
        if (which == 2) d->hastime = true, d->time = float(dv);
        if (which == 3) d->hasfreq = true, d->freq = float(dv);
        if (which == 4) d->hasfactor = true, d->factor = float(dv);
        break;
      case 8:
        d->rsys = v;
        break;
      case 9:
        d->complexpair = false;
        d->stride = 1;
        if (PrIs(v, "REAL"))
          d->complexcode = 0;
        else if (PrIs(v, "IMAG"))
          d->complexcode = -3;
        else if (PrIs(v, "AMPLITUDE"))
          d->complexcode = -2;
        else if (PrIs(v, "PHASE"))
          d->complexcode = -4;
        else if (PrIs(v, "COMPLEX")) {
          d->complexcode = p->complexkeep ? 5 : 1;
          d->stride = 3;
          d->complexpair = true;
        }
        break;
      case 10:
        d->eltype = v;
        break;
      default:
        break;
    }
  }
  return true;
}

uint32_t PrBits(float v)
{
  uint32_t b = 0;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

int PrStep(vdm_PERMASLib* p, const PermasDataParams& d)
{
  if (d.hasfreq && d.mode != 0) return d.mode;
  if (!d.hastime && !d.hasfreq && !d.hasfactor) return 0;
  vdm_PERMASResultExtra* x = p->results;
  const std::array<uint32_t, 3> key = {d.hastime ? PrBits(d.time) : 0u,
                                       d.hasfreq ? PrBits(d.freq) : 0u,
                                       d.hasfactor ? PrBits(d.factor) : 0u};
  auto it = x->steps.find(key);
  if (it != x->steps.end()) return it->second;
  const int id = int(x->steps.size()) + 1;
  x->steps.emplace(key, id);
  return id;
}

// The kit complex kind of a block's complex code.
int PrComplexKind(int code)
{
  return code < 0 ? -code : code;
}

struct PermasDeclared {
  int idst = -1;
  vdm_PERMASBlockList* loc = nullptr;
};

// Declares the dataset of one entry (or finds the one of that name); idst -1 when memory ran
// out or the library refused it.
PermasDeclared PrDeclare(vdm_PERMASLib* p, const vdm_PERMASResultEntry& e,
                         const PermasDataParams& d, int step, int complexcode, bool imaginary)
{
  PermasDeclared out;
  int root = -1;
  vdm_DatasetRootIndex(e.root, &root);
  int comps[5] = {-1, -1, -1, -1, -1};
  int nq = 0;
  for (int i = 0; i < 5 && e.comps[i]; ++i) {
    int c = -1;
    vdm_DatasetCompIndex(e.comps[i], &c);
    if (c >= 0) comps[nq++] = c;
  }
  std::string user = e.qualifier ? e.qualifier : "";
  if (d.column != 0) {
    char col[32];
    std::snprintf(col, sizeof col, "%sCOL=%d", user.empty() ? "" : ",", d.column);
    user += col;
  }
  const char* usertext = user.empty() ? nullptr : user.c_str();
  const int ck = PrComplexKind(complexcode);
  const int numnode = p->frame.numnode, numelem = p->frame.numelem;
  vdm_Dataset* ds = nullptr;
  if (e.entity == 1) {
    vdm_DatasetDefNodeResult(0, root, nq, comps, usertext, 0, ck, 0, 0, e.ncomp, numnode, d.lpat,
                             step, 0, &ds);
  } else if (e.kind == 1) {
    int64_t lng = 0;
    vis_ConnectLngElemNode(p->frame.connect, &lng);
    vdm_DatasetDefElemNodeResult(0, root, nq, comps, usertext, 0, ck, 0, 0, 0, lng * e.ncomp,
                                 e.ncomp, numelem, d.lpat, step, 0, &ds);
  } else {
    vdm_DatasetDefElemResult(0, root, nq, comps, usertext, 0, ck, 0, 0, 0, e.ncomp, numelem, d.lpat,
                             step, 0, &ds);
  }
  if (!ds) return out;
  char name[256];
  vdm_DatasetGetName(ds, name);
  vdm_PERMASResultExtra* x = p->results;
  auto known = x->declared.find(name);
  if (known != x->declared.end()) {
    vdm_DatasetEnd(ds);
    out.idst = known->second;
    void* ptr = nullptr;
    vdm_LibraryGetDatasetPtr(p->library, out.idst, &ptr);
    out.loc = static_cast<vdm_PERMASBlockList*>(ptr);
    return out;
  }
  vdm_DatasetSetDataSource(ds, p->block);
  if (d.hastime) vdm_DatasetAddAttFloat(ds, "Time", 1, &d.time);
  if (d.hasfreq) vdm_DatasetAddAttFloat(ds, "Frequency", 1, &d.freq);
  if (d.hasfactor && !imaginary) vdm_DatasetAddAttFloat(ds, "LoadFactor", 1, &d.factor);
  if (root == 30 && e.ncomp == 6) vdm_DatasetSetStrainType(ds, 2);
  vdm_DatasetSetKind(ds, -1);
  auto loc = std::make_unique<vdm_PERMASBlockList>();
  loc->mode = d.mode;
  loc->stride = d.stride;
  loc->entity = e.entity;
  loc->kind = e.entity == 1 ? 0 : e.kind;
  loc->ncomp = e.ncomp;
  loc->complexstore = complexcode == 5;
  int count = 0;
  vdm_LibraryGetNumDatasets(p->library, &count);
  vdm_LibraryError(p->library);
  vdm_LibraryAddDataset(p->library, ds);
  if (vdm_LibraryError(p->library)) {
    vdm_DatasetEnd(ds);
    return out;
  }
  vdm_DatasetSetPtr(ds, loc.get());
  out.idst = count;
  out.loc = loc.get();
  x->locators.push_back(std::move(loc));
  x->declared.emplace(name, count);
  return out;
}

// The value of RSYS for a node: its $ROTB system, the named table's entry or the number.
struct PermasRsys {
  int number = 0;
  bool rotb = false;
  vis_IdTran* table = nullptr;
};

bool PrRsys(vdm_PERMASLib* p, const std::string& text, PermasRsys* r)
{
  if (text == "ROTB") return r->rotb = true, true;
  int number = 0;
  if ((r->table = vdm_PERMASLib_NodeSystems(p, text.c_str(), &number))) return true;
  if (PrToInt(text.c_str(), &r->number)) return true;
  return PrFail(p, SYS_ERROR_FILE, "RSYS: Unknown system= %s", text.c_str());
}

int PrNodeSystem(vdm_PERMASLib* p, const PermasRsys& r, int node)
{
  int s = r.number;
  if (r.rotb) vis_ConnectNodeAssoc(p->frame.connect, 4, 1, &node, &s);
  if (r.table) vis_IdTranGetId(r.table, node, &s);
  return s;
}

vdm_Dataset* PrDataset(vdm_PERMASLib* p, int idst)
{
  vdm_Dataset* ds = nullptr;
  vdm_LibraryGetDataset(p->library, idst, &ds);
  return ds;
}

vdm_PERMASBlockList* PrLocator(vdm_PERMASLib* p, int idst)
{
  void* ptr = nullptr;
  vdm_LibraryGetDatasetPtr(p->library, idst, &ptr);
  return static_cast<vdm_PERMASBlockList*>(ptr);
}

// "Link.Cid" added, or given its new value when the dataset was linked before.
void PrSetLink(vdm_Dataset* ds, bool before, const char* link)
{
  if (before) {
    int idx = -1, num = 0;
    vdm_DatasetSearchAttribute(ds, "Link.Cid", 1, &idx, &num);
    vdm_Attribute* att = nullptr;
    if (num > 0) vdm_DatasetGetAttribute(ds, idx, &att);
    if (att) {
      vdm_AttributeDef(att, "Link.Cid", int(std::strlen(link)) + 1, 3);
      vdm_AttributeSetValuec(att, link);
      return;
    }
  }
  vdm_DatasetAddAttString(ds, "Link.Cid", link);
}

// The pending link dataset (and its imaginary twin) gets its "Link.Cid": none when the nodes
// keep their $ROTB systems, an equal earlier table, or a new link table and its dataset.
bool PrFinishPending(vdm_PERMASLib* p)
{
  vdm_PERMASResultExtra* x = p->results;
  if (x->pending[0] < 0) return true;
  vdm_PERMASBlockList* loc = PrLocator(p, x->pending[0]);
  std::vector<int> table;
  if (loc) table.swap(loc->systems);
  const int numnode = p->frame.numnode;
  bool own = true;
  for (int n = 1; n <= numnode && n < int(table.size()); ++n) {
    if (table[size_t(n)] == -1) continue;
    int rotb = 0;
    vis_ConnectNodeAssoc(p->frame.connect, 4, 1, &n, &rotb);
    if (table[size_t(n)] != rotb) own = false;
  }
  char link[64] = "DOF.CID.N";
  int k = 0;
  if (!own) {
    for (size_t t = 0; t < x->links.size() && !k; ++t) {
      bool agree = true;
      for (int n = 1; n <= numnode && agree; ++n)
        if (table[size_t(n)] != -1 && table[size_t(n)] != x->links[t][size_t(n)]) agree = false;
      if (agree) k = int(t) + 1;
    }
    if (!k) {
      k = int(x->links.size()) + 1;
      std::snprintf(link, sizeof link, "DOF.CID.N:%d", k);
      vdm_Dataset* ds = nullptr;
      vdm_LibraryCreateDataset(p->library, -2, link, numnode, 1, numnode, 1, &ds);
      if (!ds) return PrFail(p, SYS_ERROR_MEMORY, "Allocation");
      vdm_DatasetSetInt(ds, 1, k);
      int count = 0;
      vdm_LibraryGetNumDatasets(p->library, &count);
      x->linkdatasets[count - 1] = k;
      x->links.push_back(std::move(table));
    }
    std::snprintf(link, sizeof link, "DOF.CID.N:%d", k);
  }
  for (int i = 0; i < 2; ++i) {
    if (x->pending[i] < 0) continue;
    vdm_PERMASBlockList* l = PrLocator(p, x->pending[i]);
    if (vdm_Dataset* ds = PrDataset(p, x->pending[i])) PrSetLink(ds, l && l->linkk >= 0, link);
    if (l) {
      l->systems.clear();
      l->systems.shrink_to_fit();
      l->linkk = k;
    }
    x->pending[i] = -1;
  }
  return true;
}

// One entry of a block declared (with the imaginary twin of a split complex block) and its
// place noted; the datasets' locators for the data-line pass.
struct PermasTaken {
  PermasDeclared ds[2];
  int items = 1;
  int peritemvalues = 1; /* values of one item: the entry's columns times the nodes */
  int stride = 1;
  bool peritem = false;
  bool linked = false;
};

bool PrTakeEntry(vdm_PERMASLib* p, const vdm_PERMASResultEntry& e, const PermasDataParams& d,
                 int step, const char* file, int64_t position, int line, PermasTaken* t)
{
  // The columns of the entry and the nodes per element its lines give.
  int c = 0;
  while (c < kPrMaxCols && e.cols[c]) ++c;
  int nodes = 1;
  if (e.entity == 4 && e.kind == 1) {
    const vdm_PERMASElemType* row = PrElemType(p, d.eltype);
    nodes = !row            ? 0
            : (e.flags & 1) ? PrCornerCount(row->shape)
                            : PrNodeCount(row->shape, row->maxi, row->maxj, row->maxk);
  }
  int items = 1;
  if (e.flags & 2) {
    if (c == 0 || nodes == 0) return true;
    items = d.ncol / (c * nodes);
    if (d.complexpair) items /= 2;
    if (items < 1) return true;
  }
  const bool split = d.complexpair && d.complexcode == 1;
  t->ds[0] = PrDeclare(p, e, d, step, d.complexcode, false);
  if (t->ds[0].idst < 0) return PrFail(p, SYS_ERROR_MEMORY, "Allocation");
  if (split) {
    t->ds[1] = PrDeclare(p, e, d, step, 3, true);
    if (t->ds[1].idst < 0) return PrFail(p, SYS_ERROR_MEMORY, "Allocation");
  }
  t->items = items;
  t->peritemvalues = std::max(1, c * nodes);
  t->stride = d.stride;
  t->peritem = (e.flags & 2) != 0;
  for (int k = 0; k < (split ? 2 : 1); ++k) {
    vdm_PERMASBlockList* loc = t->ds[k].loc;
    if (!loc) continue;
    if (t->peritem && loc->items.empty()) loc->items.assign(size_t(p->frame.numelem) + 1, 1);
    PermasBlockEntry b;
    b.file = file;
    b.position = position;
    b.line = line;
    b.eltype = d.eltype;
    b.column = d.column;
    b.ncol = d.ncol;
    b.offset = k == 0 ? 0 : 2;
    b.items = items;
    b.stride = d.stride;
    b.ncolumns = c;
    b.entry = &e;
    loc->blocks.push_back(std::move(b));
  }
  if (e.entity == 1 && !d.rsys.empty()) {
    t->linked = true;
    vdm_PERMASResultExtra* x = p->results;
    if (t->ds[0].loc && t->ds[0].loc->systems.empty()) {
      if (!PrFinishPending(p)) return false;
      for (int k = 0; k < 2; ++k) {
        x->pending[k] = t->ds[k].idst;
        vdm_PERMASBlockList* loc = t->ds[k].loc;
        if (!loc) continue;
        // A dataset linked before goes on from the systems its link gave.
        if (loc->linkk > 0)
          loc->systems = x->links[size_t(loc->linkk) - 1];
        else
          loc->systems.assign(size_t(p->frame.numnode) + 1, -1);
      }
    }
  }
  return true;
}

// One $DATA block: the result name, the parameters, the entries the filters take, and the
// data lines' element items and node systems.
bool PrDataBlock(vdm_PERMASLib* p, int n)
{
  if (n < 1) return PrDrain(p);
  void* found = nullptr;
  vsy_DictionaryLookup(p->resulttypes, PrTok(p, 1), &found);
  if (!found) return PrDrain(p);
  const auto* row = static_cast<const vdm_PERMASResultType*>(found);
  std::snprintf(p->block, sizeof p->block, "%s", row->name);
  vdm_LibFrameSetText(&p->frame, row->name);
  if (vdm_LibFrameProgress(&p->frame)) return p->interrupted = 1, false;
  PermasDataParams d;
  if (!PrParams(p, n, &d)) return false;
  if (!d.orig) return PrDrain(p);
  const int step = PrStep(p, d);
  char file[1024];
  int64_t position = 0;
  int line = 0;
  vdm_PERMASLibioWhere(p->io, file, &position, &line);
  PermasRsys rsys;
  if (!d.rsys.empty() && !PrRsys(p, d.rsys, &rsys)) return false;
  const bool structural =
      PrIs(row->name, "DISP") || PrIs(row->name, "REAK") || PrIs(row->name, "ACCE");
  std::vector<PermasTaken> taken;
  bool any = false;
  for (int i = 0; i < row->nentry; ++i) {
    if (row->colselects && i + 1 != d.column) continue;
    const vdm_PERMASResultEntry& e = row->entries[i];
    if (structural) {
      const bool keep = i == 0 ||
                        (i == 1 && (PrTypePresent(p, "BECOP") || PrTypePresent(p, "BEAM2W"))) ||
                        (i == 2 && PrTypePresent(p, "FSCPIPE2")) ||
                        (i == 4 && (PrTypePresent(p, "TRIMS3") || PrTypePresent(p, "TRIMS6") ||
                                    PrTypePresent(p, "QUAMS4") || PrTypePresent(p, "QUAMS8") ||
                                    PrTypePresent(p, "QUAMS9")));
      if (!keep) continue;
    }
    if (e.eltype && PrIs(e.eltype, "!")) {
      if (any) break;
    } else if (e.eltype && d.eltype != e.eltype) {
      continue;
    }
    bool fits = false;
    for (int k = 0; k < kPrMaxCols && e.cols[k]; ++k)
      if (e.cols[k] <= d.ncol) fits = true;
    if (!fits) continue;
    PermasDataParams dd = d;
    if (row->colselects) dd.column = 0;
    PermasTaken t;
    if (!PrTakeEntry(p, e, dd, step, file, position, line, &t)) return false;
    if (t.ds[0].idst < 0) continue;
    any = true;
    taken.push_back(t);
  }
  bool lines = false;
  for (const PermasTaken& t : taken) lines = lines || t.peritem || t.linked;
  if (!lines) return PrDrain(p);
  int nt;
  while ((nt = PrNextData(p)) > 0)
    for (const PermasTaken& t : taken)
      for (int k = 0; k < 2; ++k) {
        vdm_PERMASBlockList* loc = t.ds[k].loc;
        if (!loc) continue;
        if (t.peritem && !loc->items.empty()) {
          const int e = PrElemIndex(p, PrTok(p, 1));
          // No more items than the line holds: NCOL alone must not size the dataset.
          const int held = ((nt - 1) / t.stride) / t.peritemvalues;
          if (e > 0 && size_t(e) < loc->items.size())
            loc->items[size_t(e)] = std::max(1, std::min(t.items, held));
        }
        if (t.linked && !loc->systems.empty()) {
          const int node = PrNodeIndex(p, PrTok(p, 1));
          if (node > 0 && size_t(node) < loc->systems.size())
            loc->systems[size_t(node)] = PrNodeSystem(p, rsys, node);
        }
      }
  return nt != -2;
}

// Every dataset whose elements hold more than one item gets its section dataset and the
// value starts of its elements; the item tables are dropped.
bool PrSections(vdm_PERMASLib* p)
{
  vdm_PERMASResultExtra* x = p->results;
  const int numelem = p->frame.numelem;
  std::vector<int> order;
  for (const auto& d : x->declared) order.push_back(d.second);
  std::sort(order.begin(), order.end());
  for (int idst : order) {
    vdm_PERMASBlockList* loc = PrLocator(p, idst);
    if (!loc || loc->items.empty()) continue;
    bool many = false;
    for (int e = 1; e <= numelem; ++e) many = many || loc->items[size_t(e)] > 1;
    if (many) {
      vis_IdTran* t = vis_IdTranBegin();
      if (!t) return PrFail(p, SYS_ERROR_MEMORY, "Allocation");
      vis_IdTranDef(t, numelem);
      for (int e = 1; e <= numelem; ++e) vis_IdTranSetId(t, e, loc->items[size_t(e)]);
      char name[256] = "";
      if (!vis_IdTranError(t))
        vdm_LibraryDefElemSect(p->library, x->sections, numelem, 0, &x->sectcounter, t, name,
                               nullptr, nullptr);
      vis_IdTranEnd(t);
      if (!name[0]) return PrFail(p, SYS_ERROR_MEMORY, "Allocation");
      vdm_Dataset* ds = PrDataset(p, idst);
      vdm_DatasetAddAttString(ds, "Link.Section", name);
      // Values of an element: its nodes (element-node results) times its items.
      loc->sect.assign(size_t(numelem) + 2, 0);
      int64_t at = 0;
      for (int e = 1; e <= numelem; ++e) {
        loc->sect[size_t(e)] = at;
        int nodes = 1;
        if (loc->kind == 1) vis_ConnectElemNodeSize(p->frame.connect, e, &nodes);
        at += int64_t(nodes) * loc->items[size_t(e)] * loc->ncomp;
      }
      loc->sect[size_t(numelem) + 1] = at;
      vdm_DatasetSetLRec(ds, at);
    }
    loc->items.clear();
    loc->items.shrink_to_fit();
  }
  return true;
}

// The reading of one dataset's values: the whole record, or the listed entities packed.
struct PermasRead {
  vdm_PERMASLib* p;
  vdm_PERMASBlockList* loc;
  float* out;
  int64_t words;              /* the record's floats */
  int vw;                     /* floats per value: 2 for real and imaginary pairs */
  int ncols;                  /* listed entities, 0 for a whole read */
  std::vector<int> want;      /* entity index to its first listing, -1 when not listed */
  std::vector<int64_t> start; /* entity index to its packed start, -1 before it is met */
  std::vector<uint8_t> seen;
  int64_t packed = 0;
  int64_t* offsets;
};

// The start and the number of floats of an entity's slot; false when it has none.
bool PrSlot(PermasRead& r, int idx, int knodes, int64_t* base, int64_t* size)
{
  const vdm_PERMASBlockList* loc = r.loc;
  const int w = loc->ncomp * r.vw;
  if (!loc->sect.empty()) {
    if (size_t(idx) + 1 >= loc->sect.size()) return false;
    *base = loc->sect[size_t(idx)] * r.vw;
    *size = (loc->sect[size_t(idx) + 1] - loc->sect[size_t(idx)]) * r.vw;
  } else if (loc->entity == 4 && loc->kind == 1) {
    int64_t ind = 0;
    vis_ConnectIndElemNode64(r.p->frame.connect, idx, &ind);
    *base = ind * w;
    *size = int64_t(knodes) * w;
  } else {
    *base = int64_t(idx - 1) * w;
    *size = w;
  }
  if (r.ncols > 0) {
    if (r.want[size_t(idx)] < 0) return false;
    const bool first = r.start[size_t(idx)] < 0;
    if (first) {
      r.start[size_t(idx)] = r.packed;
      r.packed += *size;
    }
    *base = r.start[size_t(idx)];
    if (*size <= 0 || *base + *size > r.words) return false;
    // A packed slot holds nothing before its values.
    if (first) std::fill(r.out + *base, r.out + *base + *size, 0.0f);
    return true;
  }
  return *size > 0 && *base >= 0 && *base + *size <= r.words;
}

// A token of a result line that is not the number its place holds: the read is refused.
bool PrBadValue(vdm_PERMASLib* p, int n, bool integer)
{
  return vdm_PERMASLib_FailToken(p, "vdm_PERMASLibReadDataset", "DATA", n, integer);
}

// One data line into its entity's slot; false after a refusal. A line of an entity the
// model lacks, or holding fewer values than its slot, is read for what it holds.
bool PrReadLine(PermasRead& r, const PermasBlockEntry& b, int nt, std::vector<float>& tmp,
                std::vector<float>& kit)
{
  vdm_PERMASLib* p = r.p;
  const vdm_PERMASBlockList* loc = r.loc;
  const vdm_PERMASResultEntry& e = *b.entry;
  const bool elemnode = loc->entity == 4 && loc->kind == 1;
  int id = 0;
  if (!PrToInt(PrTok(p, 1), &id)) return PrBadValue(p, 1, true);
  const int idx = loc->entity == 1 ? PrNodeIndex(p, PrTok(p, 1)) : PrElemIndex(p, PrTok(p, 1));
  const int nument = loc->entity == 1 ? p->frame.numnode : p->frame.numelem;
  if (idx < 1 || idx > nument) return true;
  int shape = 0, maxi = 0, maxj = 0, maxk = 0, knodes = 1, nodes = 1;
  if (elemnode) {
    vis_ConnectTopology(p->frame.connect, idx, &shape, &maxi, &maxj, &maxk);
    vis_ConnectElemNodeSize(p->frame.connect, idx, &knodes);
    nodes = (e.flags & 1) ? std::min(PrCornerCount(shape), knodes) : knodes;
    if (nodes < 1 || knodes > VDM_PERMASLIB_MAXNODES) return true;
  }
  // A line holding fewer values than NCOL says is read for what it holds.
  int values = b.ncol;
  if (b.stride == 3 && (e.flags & 2)) values /= 2;
  values = std::min(values, (nt - 1) / b.stride);
  const int items = std::max(1, std::min(b.items, values / (nodes * std::max(1, b.ncolumns))));
  const int count = values / (nodes * items);
  if (count < 1) return true;
  int64_t base = 0, size = 0;
  if (!PrSlot(r, idx, knodes, &base, &size)) return true;
  float* slot = r.out + base;
  const bool first = !r.seen[size_t(idx)];
  r.seen[size_t(idx)] = 1;
  if (first && p->frame.mode1) vdm_DataUndefToZero(slot, size);
  const int w = loc->ncomp * r.vw;
  const int slotitems = int(size / (int64_t(knodes) * w));
  const int stride = b.stride;
  for (int i = 0; i < items && i < slotitems; ++i) {
    float* target = slot + int64_t(i) * knodes * w;
    if (elemnode) std::fill(tmp.begin(), tmp.begin() + knodes * w, 0.0f);
    for (int nn = 0; nn < nodes; ++nn) {
      const int64_t begin = (int64_t(nn) * items + (items - 1 - i)) * count;
      float* into = elemnode ? tmp.data() + nn * w : target;
      for (int c = 0; c < b.ncolumns; ++c) {
        const int col = e.cols[c];
        if (col > count) continue;
        const int position = e.pos[c] ? e.pos[c] : c + 1;
        if (position < 1 || position > loc->ncomp) continue;
        const int64_t tok = 2 + b.offset + (begin + col - 1) * stride;
        double v = 0;
        if (tok > nt) continue;
        if (!PrToDouble(PrTok(p, int(tok)), &v)) return PrBadValue(p, int(tok), false);
        into[(position - 1) * r.vw] = float(v);
        if (r.vw != 2 || tok + 2 > nt) continue;
        if (!PrToDouble(PrTok(p, int(tok + 2)), &v)) return PrBadValue(p, int(tok + 2), false);
        into[(position - 1) * 2 + 1] = float(v);
      }
    }
    if (!elemnode) continue;
    // Values come in the file's node order; the kit's order and the mid-side nodes of
    // corner data are made here.
    const vdm_PERMASElemType* row = PrElemType(p, b.eltype);
    if (nodes < knodes) {
      // Corner values go to the corners' places, the others are filled from them.
      int corner[VDM_PERMASLIB_MAXNODES] = {};
      vis_ShapeCornerNodes(shape, maxi, maxj, maxk, corner);
      std::fill(kit.begin(), kit.begin() + knodes * w, 0.0f);
      for (int nn = 0; nn < nodes; ++nn)
        if (corner[nn] >= 0 && corner[nn] < knodes)
          std::copy(tmp.begin() + nn * w, tmp.begin() + (nn + 1) * w, kit.begin() + corner[nn] * w);
      vis_ElemFillMidsideFlt(shape, maxi, maxj, maxk, w, kit.data());
      std::copy(kit.begin(), kit.begin() + knodes * w, target);
    } else if (row && row->order != 0 &&
               vdm_ConnOrderConvertData(p->frame.connorder, knodes, shape, row->order, w,
                                        tmp.data(), kit.data()) == 0) {
      std::copy(kit.begin(), kit.begin() + knodes * w, target);
    } else {
      std::copy(tmp.begin(), tmp.begin() + knodes * w, target);
    }
  }
  return true;
}

// The data lines of one block entry, read from its file and place; the reader goes back to
// the file it was in. false after a refusal.
bool PrReadBlock(PermasRead& r, const PermasBlockEntry& b)
{
  vdm_PERMASLib* p = r.p;
  char current[1024];
  int64_t position = 0;
  int line = 0;
  vdm_PERMASLibioWhere(p->io, current, &position, &line);
  const bool pushed = b.file != current;
  if (pushed) {
    int status = 0;
    vdm_PERMASLibioPushFile(p->io, b.file.c_str(), &status);
    if (status) return true;
  }
  vdm_PERMASLibioSeek(p->io, b.line, b.position);
  const size_t w = size_t(r.loc->ncomp) * size_t(r.vw) * VDM_PERMASLIB_MAXNODES;
  std::vector<float> tmp(w), kit(w);
  int nt = 0;
  bool ok = true;
  while (ok) {
    vdm_PERMASLibioNextData(p->io, &nt);
    if (nt <= 0) break;
    ok = PrReadLine(r, b, nt, tmp, kit);
  }
  vdm_PERMASLibioError(p->io);
  if (pushed) vdm_PERMASLibioPopFile(p->io);
  return ok;
}

void PrReadResult(vdm_PERMASLib* p, vdm_Dataset* ds, vdm_PERMASBlockList* loc, int ncols,
                  const int* cols, void* data, int64_t* offsets)
{
  int64_t lrec = 0;
  int type = 0;
  vdm_DatasetGetLRec(ds, &lrec);
  vdm_DatasetGetType(ds, &type);
  PermasRead r{
      p, loc,    static_cast<float*>(data), 0, loc->complexstore ? 2 : 1, ncols, {}, {}, {},
      0, offsets};
  r.words = lrec * r.vw;
  const int nument = loc->entity == 1 ? p->frame.numnode : p->frame.numelem;
  r.seen.assign(size_t(nument) + 1, 0);
  if (ncols > 0) {
    vdm_InitOffsets(offsets, ncols);
    r.want.assign(size_t(nument) + 1, -1);
    r.start.assign(size_t(nument) + 1, -1);
    for (int k = 0; k < ncols; ++k)
      if (cols[k] >= 1 && cols[k] <= nument && r.want[size_t(cols[k])] < 0)
        r.want[size_t(cols[k])] = k;
  } else {
    vdm_DatasetDataInit(data, lrec, type, p->frame.mode1);
  }
  for (const PermasBlockEntry& b : loc->blocks)
    if (!PrReadBlock(r, b)) return;
  if (ncols <= 0) return;
  for (int k = 0; k < ncols; ++k)
    if (cols[k] >= 1 && cols[k] <= nument) offsets[k] = r.start[size_t(cols[k])];
  offsets[ncols] = r.packed;
}

}  // namespace

bool vdm_PERMASLib_MakeResults(vdm_PERMASLib* p)
{
  vdm_PERMASLib_EndResults(p);
  p->results = new (std::nothrow) vdm_PERMASResultExtra;
  if (!p->results) return false;
  p->results->sections = vsy_DictionaryBegin();
  return p->results->sections != nullptr;
}

void vdm_PERMASLib_EndResults(vdm_PERMASLib* p)
{
  delete p->results;
  p->results = nullptr;
}

bool vdm_PERMASLib_ResultPass(vdm_PERMASLib* p)
{
  // A deck whose model pass met no $DATA block (through its includes too) holds no result
  // to find: it is not read a second time.
  if (!p->parent && p->datablocks == 0) return PrFinishPending(p) && PrSections(p);
  vdm_PERMASLibioRewind(p->io);
  for (;;) {
    char keyword[VDM_PERMASLIBIO_TOKEN];
    int n = 0;
    vdm_PERMASLibioNextKeyword(p->io, keyword, &n);
    if (n < 0) {
      if (vdm_PERMASLibioError(p->io))
        return PrFail(p, SYS_ERROR_FORMAT, "Line with too many tokens");
      break;
    }
    if (PrIs(keyword, "INCLUDE")) {
      if (!vdm_PERMASLib_Include(p, n)) return false;
    } else if (PrIs(keyword, "DATA")) {
      if (!PrDataBlock(p, n)) return false;
    }
  }
  return PrFinishPending(p) && PrSections(p);
}

bool vdm_PERMASLib_ReadData(vdm_PERMASLib* p, int idst, int ncols, const int* cols, void* data,
                            int64_t* offsets)
{
  vdm_PERMASResultExtra* x = p->results;
  vdm_Dataset* ds = PrDataset(p, idst);
  if (!x || !ds) return false;
  int kind = 0;
  vdm_DatasetGetKind(ds, &kind);
  if (kind == -1) {
    if (vdm_PERMASBlockList* loc = PrLocator(p, idst))
      PrReadResult(p, ds, loc, ncols, cols, data, offsets);
    else
      vdm_LibFrameClearData(&p->frame, idst, data);
    return true;
  }
  if (kind == -2) {
    auto it = x->linkdatasets.find(idst);
    const int numnode = p->frame.numnode;
    int* v = static_cast<int*>(data);
    if (it == x->linkdatasets.end()) return vdm_LibFrameClearData(&p->frame, idst, data), true;
    const std::vector<int>& table = x->links[size_t(it->second) - 1];
    for (int n = 1; n <= numnode; ++n) v[n - 1] = std::max(0, table[size_t(n)]);
    return true;
  }
  if (kind == 5105) {
    char name[256];
    vdm_DatasetGetName(ds, name);
    vdm_GatherIdTranIds(x->sections, name, p->frame.numelem, std::max(0, ncols), cols,
                        static_cast<int*>(data), offsets);
    return true;
  }
  return false;
}
