// The dataset read of an open output database, behind the bridge's guarded entry: the read
// is prepared from the dataset's header and catalogue entry (sizes, complex code, entity
// list, section layout, per-entity offsets or the column selection), the buffer is zeroed
// (by the reader as it goes, for a whole nodal read laid out node after node), model
// datasets come from the kit objects the open built, the model parameters and index
// lists from the library record, and field outputs from the frame the entry names. Errors
// of the database interface are thrown on to the guard.
#include "vdm/vdmodbRead_p.h"

#include "vdm/odbapi/odbapi.h"
#include "vdm/vdmodbElemValues_p.h"
#include "vdm/vdmodbHistory_p.h"
#include "vdm/vdmodbMesh_p.h"
#include "vdm/vdmodbNodeRead_p.h"
#include "vdm/vdmodb_p.h"
#include "vdm/vdmodbKinds_p.h"
#include "vdm/vdm_ABALocator.h"
#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_DatasetCompanion.h"
#include "vdm/vdm_Library.h"
#include "vdm/vdm_MeshDataset.h"
#include "vdm/vdm_ModelRead.h"
#include "vdm/vdm_ModelTables.h"
#include "vis/vis_Connect.h"
#include "vis/vis_ElemDat.h"
#include "vis/vis_IdTran.h"
#include "vsy/vsy_Dictionary.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_Pack.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kOdbRdIntParams = 1012;
constexpr int kOdbRdHollerith = 1013;
constexpr int kOdbRdSystemVectors = 1018;
constexpr int kOdbRdSections = 5105;
constexpr int kOdbRdLayers = 5106;
constexpr int kOdbRdEdgeIndex = 5114;
constexpr int kOdbRdFaceIndex = 5115;
constexpr int kOdbRdBeamVectors = 28;  // element data code of the beam orientation vectors
constexpr int kOdbRdDisplacement = 1;
constexpr int kOdbRdSubNodes = 1;
constexpr int kOdbRdSubPoints = 12;

void OdbRdHollerith(vdm_ABALib* p, int64_t lrec, void* data)
{
  std::string time, date;
  vdm_odbSplitCreationTime(p->odbf.odb->jobCreationTime(), &time, &date);
  vdm_ModelParams params{};
  params.title = p->title;
  params.program = p->odbf.versionword1;
  params.release = p->odbf.version;
  params.time = time.c_str();
  params.date = date.c_str();
  vdm_ReadParamsDataset(&params, kOdbRdHollerith, lrec, data);
}

void OdbRdIntParams(vdm_ABALib* p, int64_t lrec, void* data)
{
  const vdm_odbFields& o = p->odbf;
  // The mesh's own words first, where the record holds all of them.
  if (lrec >= 200)
    vdm_ReadConnectDataset(p->connect, kOdbRdIntParams, 0, static_cast<int*>(data), nullptr,
                           nullptr, lrec);
  vdm_ModelParams params{};
  params.numnode = o.numnp;
  params.numelem = o.numel;
  params.dimension = o.dim;
  params.nodedof = p->dofcount;
  params.physics = o.anal;
  params.solution = o.soltype;
  params.plane2d = o.planekind;
  params.nonlinear = o.largedisp;
  params.libtype = p->frame.open;
  vdm_ReadParamsDataset(&params, kOdbRdIntParams, lrec, data);
}

void OdbRdSystemVectors(vdm_ABALib* p, const vdm_odbRead& r)
{
  void* obj = nullptr;
  if (p->odbf.elemdat) vsy_HashTableLookup(p->odbf.elemdat, kOdbRdBeamVectors, &obj);
  if (!obj) return;
  int n = 0, parent = 0, child = 0, datatype = 0;
  vis_ElemDatInq(static_cast<vis_ElemDat*>(obj), &n, &parent, &child, &datatype);
  // Three values per element.
  if (child != 0 || r.capacity < 3 * int64_t(n)) return;
  vdm_GatherElemDat(p->odbf.elemdat, kOdbRdBeamVectors, r.dbl, static_cast<float*>(r.data),
                    static_cast<double*>(r.data));
}

// An index list: the ids of the table, for edge and face lists each with its edge or face
// number after it.
void OdbRdIndex(vdm_ABALib* p, const vdm_odbRead& r)
{
  void* found = nullptr;
  if (p->odbf.indxdict) vsy_DictionaryLookup(p->odbf.indxdict, r.name, &found);
  auto* table = static_cast<vis_IdTran*>(found);
  if (!table || r.type != 1) return;
  int n = 0;
  vis_IdTranCount(table, 0, &n);
  int* words = static_cast<int*>(r.data);
  const bool pairs = r.kind == kOdbRdEdgeIndex || r.kind == kOdbRdFaceIndex;
  const int64_t per = pairs ? 2 : 1;
  for (int i = 1; i <= n && per * i <= r.lrec; ++i) {
    vis_IdTranGetId(table, i, &words[per * (i - 1)]);
    if (pairs) vis_IdTranGetEnt(table, i, &words[2 * i - 1]);
  }
}

// The model's parameters, text, system vectors, section and layer lists and index lists;
// false for another kind. Each is read in the storage type it is declared with, and none
// else.
bool OdbRdModelDataset(vdm_ABALib* p, const vdm_odbRead& r)
{
  switch (r.kind) {
    case kOdbRdIntParams:
      if (r.type == 1) OdbRdIntParams(p, r.lrec, r.data);
      return true;
    case kOdbRdHollerith:
      if (r.type == 3) OdbRdHollerith(p, r.lrec, r.data);
      return true;
    case kOdbRdSystemVectors:
      if (r.type == 2 || r.type == 4) OdbRdSystemVectors(p, r);
      return true;
    case kOdbRdSections:
    case kOdbRdLayers:
      if (r.type == 1)
        vdm_ReadSectionSets(p->sectdict, p->laysdict, r.kind, r.name, r.lrec, p->odbf.numel,
                            r.ncols, r.cols, static_cast<int*>(r.data), r.offsets);
      return true;
    case kOdbKindNodeIndex:
    case kOdbKindElemIndex:
    case kOdbRdEdgeIndex:
    case kOdbRdFaceIndex:
      OdbRdIndex(p, r);
      return true;
    default:
      return false;
  }
}

bool OdbRdIsField(int kind)
{
  switch (kind) {
    case 3000:
    case kOdbKindFaces:
    case kOdbKindEdges:
    case kOdbKindWholeElem:
    case 2000:
    case 4000:
    case 5116:
    case kOdbLayoutSections:
    case -5:
    case -6:
      return true;
    default:
      return false;
  }
}

bool OdbRdAnyDisplayBody(vdm_ABALib* p)
{
  const vdm_odbFields& o = p->odbf;
  for (int k = 0; k < o.ninst; ++k)
    if (o.inst[k] && o.inst[k]->displaybody) return true;
  return false;
}

// The header's sizes and name parts.
void OdbRdHeader(vdm_ABALib* p, vdm_Dataset* ds, int ncols, const int* cols, void* data,
                 int64_t* offsets, vdm_odbRead* r)
{
  *r = vdm_odbRead{};
  r->p = p;
  r->ds = ds;
  r->data = data;
  r->undef = p->frame.mode1 != 0;
  vdm_DatasetInq(ds, r->name, &r->lrec, &r->nrow, &r->ncol, &r->type);
  const bool complex = r->type == 6 || r->type == 7;
  r->words = complex ? 2 * r->nrow : r->nrow;
  r->capacity = complex ? 2 * r->lrec : r->lrec;
  r->dbl = r->type == 4 || r->type == 7;
  vdm_DatasetSplitName(ds, r->root, &r->id1, &r->id2, &r->id3);
  vdm_DatasetGetEntType(ds, &r->enttype, &r->subtype);
  vdm_DatasetGetKind(ds, &r->quantity);
  vdm_DatasetGetComplex(ds, &r->cplx);
  r->kind = r->quantity;
  // A column read without room for its offsets cannot say where its columns went.
  r->ncols = offsets && cols && ncols > 0 ? ncols : 0;
  r->cols = cols;
  r->offsets = offsets;
  if (offsets && ncols > 0) offsets[0] = -2;
  void* loc = nullptr;
  vdm_DatasetGetPtr(ds, &loc);
  r->loc = static_cast<vdm_ABALocator*>(loc);
}

// The whole read's offsets of the dataset's entities; false after reporting when they cannot
// be had.
bool OdbRdWholeOffsets(vdm_odbRead* r, vdm_odbSelect* s)
{
  vdm_ABALib* p = r->p;
  const vdm_odbFields& o = p->odbf;
  int64_t count = r->enttype == SYS_NODE ? o.numnp : o.numel;
  // An entity list naming numbers beyond the mesh still gets room for them.
  if (r->index) {
    int n = 0;
    vis_IdTranCount(r->index, 0, &n);
    for (int i = 1; i <= n; ++i) {
      int id = 0;
      vis_IdTranGetId(r->index, i, &id);
      count = std::max<int64_t>(count, id);
    }
  }
  const bool sectioned = r->section == kOdbLayoutSections && r->enttype == SYS_ELEM;
  // Every entity of the mesh in its own order with one value set each: the start follows
  // from the number. The table is still the record's, written in one pass; the readers
  // take the start from the number.
  int meshed = 0;
  vis_ConnectNumber(p->connect, r->enttype == SYS_NODE ? SYS_NODE : SYS_ELEM, &meshed);
  const bool uniform = !r->index && !sectioned && meshed == count && r->subtype != kOdbRdSubNodes &&
                       r->subtype != kOdbRdSubPoints;
  const bool made = uniform && s->spacing == r->nrow && int64_t(s->offsets.size()) == count;
  s->spacing = -1;
  try {
    if (uniform)
      s->offsets.resize(std::size_t(count));
    else
      s->offsets.assign(std::size_t(count), -1);
  } catch (const std::bad_alloc&) {
    vdm_LibFrameFail(&p->frame, "vdm_ABALibReadDataset", SYS_ERROR_MEMORY, "Allocation");
    return false;
  }
  r->nstarts = count;
  if (uniform) {
    int64_t* at = s->offsets.data();
    if (!made)
      for (int64_t i = 0; i < count; ++i) at[i] = i * r->nrow;
    s->spacing = r->nrow;
    r->spacing = r->nrow;
    return true;
  }
  r->starts = s->offsets.data();
  // Section slots are the elements' own: a dataset of other entities has none.
  if (sectioned) {
    if (!r->sections || count == 0) return true;
    int n = o.numel;
    if (r->index) vis_IdTranCount(r->index, 0, &n);
    vis_IdTranSectionOffsets(r->sections, r->index, n, r->layout, p->connect, r->nrow,
                             s->offsets.data());
    return true;
  }
  vdm_odbEntityOffsets(r->index, r->enttype, r->subtype, p->connect, r->nrow, s->offsets.data(),
                       count);
  return true;
}

// Preparation with a catalogue entry: false when the read ends here (the buffer untouched).
bool OdbRdPrepareEntry(vdm_odbRead* r)
{
  vdm_ABALib* p = r->p;
  vdm_odbFields& o = p->odbf;
  int64_t unused = 0;
  int row = 0, v7 = 0, v9 = 0;
  vdm_ABALocatorInq(r->loc, &r->step, &unused, &r->frame, &r->kind, &r->section, &row, &v7,
                    &r->stride, &v9);
  int count = 0;
  vdm_DatasetGetLinkIndex(r->ds, o.indxdict, &count, &r->index);
  if (r->section == kOdbLayoutSections)
    vdm_DatasetGetLinkSection(r->ds, p->sectdict, &r->layout, &r->sections, p->sectgroups,
                              &r->secgroup);
  // Displacements of a database with display bodies are read whole, as the bodies move
  // with nodes that may not be asked for; face and edge values are laid out by the order
  // they come in, which a column read cannot follow. Both say so with offsets[0] at -2.
  if (r->ncols && ((r->quantity == kOdbRdDisplacement && OdbRdAnyDisplayBody(p)) ||
                   r->kind == kOdbKindFaces || r->kind == kOdbKindEdges))
    r->ncols = 0;
  const bool entities = r->enttype == SYS_NODE || r->enttype == SYS_ELEM;
  vdm_odbSelect* s = entities ? vdm_odbReadSelect(p) : nullptr;
  if (entities && !s) return false;
  if (!r->ncols) {
    if (entities && !OdbRdWholeOffsets(r, s)) return false;
  } else {
    vdm_InitOffsets(r->offsets, r->ncols);
    if (entities) {
      vdm_odbSelection& sel = r->enttype == SYS_NODE ? s->nodes : s->elems;
      const std::size_t slots = std::size_t(o.ninst > 0 ? o.ninst : 0);
      if (sel.sets.size() != slots) {
        sel.sets.assign(slots, nullptr);
        sel.flags.assign(slots, 0);
      }
      if (!vdm_odbSelectSets(p, r->enttype, r->ncols, r->cols, r->index, sel.sets.data(),
                             sel.flags.data(), &sel.whole))
        return false;
      r->selection = &sel;
    }
  }
  vdm_ABALocatorGetRange(r->loc, r->range);
  return true;
}

}  // namespace

void vdm_odbSplitCreationTime(const std::string& text, std::string* time, std::string* date)
{
  // Words are cut at blanks only, as the text after the last blank is.
  std::vector<std::string> words;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find(' ', at), text.size());
    if (end > at) words.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  auto word = [&](std::size_t i) { return i < words.size() ? words[i] : std::string(); };
  *time = word(3);
  const std::size_t blank = text.find_last_of(' ');
  *date = word(1) + " " + word(2) + " " + text.substr(blank == std::string::npos ? 0 : blank + 1);
}

namespace {

// A whole read of real nodal values, one value set per node in the nodes' order and
// zeros where no value goes: its reader can write each node's set whole as it comes to
// it, so the buffer, far larger than the caches for a big model, is written once instead
// of being zeroed first and written again.
bool OdbRdFillAsRead(const vdm_odbRead& r)
{
  return r.loc && r.kind == kOdbKindNodal && r.enttype == SYS_NODE && !r.ncols && !r.undef &&
         !r.starts && r.spacing > 0 && (r.type == 2 || r.type == 4);
}

bool OdbRdPrepare(vdm_ABALib* p, int idst, int ncols, const int* cols, void* data, int64_t* offsets,
                  bool fillAsRead, vdm_odbRead* r)
{
  vdm_Dataset* ds = nullptr;
  if (p->library) vdm_LibraryGetDataset(p->library, idst, &ds);
  // A library closed under the read, or opened for writing, has nothing to read from.
  if (!ds || !p->odbf.odb) return false;
  OdbRdHeader(p, ds, ncols, cols, data, offsets, r);
  if (r->loc && !OdbRdPrepareEntry(r)) return false;
  if (fillAsRead && OdbRdFillAsRead(*r)) {
    r->filled = 0;
    return true;
  }
  vdm_DatasetDataInit(data, r->lrec, r->type, 0);
  r->filled = r->capacity;
  return true;
}

// Whatever ends the read (an error of the database interface included), the words its
// reader did not reach hold the fill.
struct OdbRdFillGuard {
  vdm_odbRead* r;
  ~OdbRdFillGuard() { vdm_odbReadFillRest(r); }
};

}  // namespace

bool vdm_odbReadPrepare(vdm_ABALib* p, int idst, int ncols, const int* cols, void* data,
                        int64_t* offsets, vdm_odbRead* r)
{
  return OdbRdPrepare(p, idst, ncols, cols, data, offsets, false, r);
}

void vdm_odbReadFillRest(vdm_odbRead* r)
{
  if (r->filled >= r->capacity) return;
  if (r->dbl)
    std::fill(static_cast<double*>(r->data) + r->filled,
              static_cast<double*>(r->data) + r->capacity, 0.0);
  else
    std::fill(static_cast<float*>(r->data) + r->filled, static_cast<float*>(r->data) + r->capacity,
              0.0f);
  r->filled = r->capacity;
}

void vdm_odbReadDataset(vdm_ABALib* p, int idst, int ncols, const int* cols, void* data,
                        int64_t* offsets)
{
  vdm_odbRead r;
  if (!OdbRdPrepare(p, idst, ncols, cols, data, offsets, true, &r)) return;
  const OdbRdFillGuard fill{&r};

  // Datasets of the model have no catalogue entry; the kit's model objects answer theirs.
  if (!r.loc) {
    const vdm_odbFields& o = p->odbf;
    vdm_ModelObjects objects{};
    objects.connect = p->connect;
    objects.csys = o.csys;
    objects.elemsets = p->elemsets;
    objects.nodesets = p->nodesets;
    objects.entsets = o.sidesets;
    objects.mprop = o.mprops;
    objects.eprop = o.eprops;
    objects.tcurve = o.tcurves;
    objects.asurf = o.asurfs;
    objects.sprop = o.stepprops;
    objects.gprop = p->gprop;
    int handled = 0;
    vdm_ReadModelDataset(&objects, r.kind, r.id1, p->dblprec, data, r.lrec, &handled);
    if (handled) return;
  }
  if (vdm_odbReadHistory(p, r.ds, ncols, cols, data, offsets)) return;
  if (!r.loc && OdbRdModelDataset(p, r)) return;
  if (!OdbRdIsField(r.kind) || !r.loc) return;
  vdm_odbFieldUndefFill(r);
  // Field-output datasets are read here.
  if (vdm_odbReadNodeKinds(&r)) return;
  if (vdm_odbReadElemValues(&r)) return;
}

void vdm_odbFieldUndefFill(const vdm_odbRead& r)
{
  if (r.undef && !r.ncols) vdm_DatasetDataInit(r.data, r.lrec, r.type, 1);
}

const odbapi::Frame* vdm_odbReadFrame(const vdm_odbRead& r)
{
  const std::vector<const odbapi::Step*> steps = r.p->odbf.odb->steps();
  const std::size_t at = r.step < 1 ? 0 : std::size_t(r.step) - 1;
  if (at >= steps.size() || !steps[at]) return nullptr;
  const std::vector<const odbapi::Frame*> frames = steps[at]->frames();
  if (r.frame < 0 || std::size_t(r.frame) >= frames.size()) return nullptr;
  return frames[std::size_t(r.frame)];
}

int vdm_odbOutputRowCount(const vdm_odbRead& r)
{
  int n = 0;
  if (r.loc) vdm_ABALocatorGetNumComp(r.loc, &n);
  return n;
}

bool vdm_odbOutputRowAt(const vdm_odbRead& r, int j, vdm_odbOutputRow* row)
{
  *row = vdm_odbOutputRow{};
  if (j < 1 || j > vdm_odbOutputRowCount(r)) return false;
  int further = 0;
  vdm_ABALocatorGetComp(r.loc, j, row->name, &row->first, &further, &row->combine);
  row->resultant = vdm_odbResultantKind(row->name, r.kind);
  return true;
}

int vdm_odbResultantKind(const char* name, int kind)
{
  // Face, edge and whole-element datasets carry no strains.
  const bool strains = kind != kOdbKindFaces && kind != kOdbKindEdges && kind != kOdbKindWholeElem;
  if (std::strcmp(name, "SF") == 0 || (strains && std::strcmp(name, "SE") == 0)) return 1;
  if (std::strcmp(name, "SM") == 0 || (strains && std::strcmp(name, "SK") == 0)) return 2;
  return 0;
}

void vdm_odbForEachPass(const vdm_odbRead& r, const odbapi::FieldOutput& field,
                        const std::function<void(const odbapi::FieldOutput&)>& fn)
{
  const vdm_odbSelection* sel = r.selection;
  if (!r.ncols || !sel || sel->whole) return fn(field);
  for (std::size_t k = 0; k < sel->sets.size() && k < sel->flags.size(); ++k) {
    if (!sel->flags[k] || !sel->sets[k]) continue;
    const std::unique_ptr<odbapi::FieldOutput> subset = field.getSubset(*sel->sets[k]);
    if (subset) fn(*subset);
  }
}

void vdm_odbBlockGlobals(vdm_ABALib* p, const odbapi::BulkBlock& block, int nodes,
                         std::vector<int>* out)
{
  const odbapi::Span<int> labels = nodes ? block.nodeLabels() : block.elementLabels();
  out->assign(labels.size, 0);
  vdm_odbInstance* r = vdm_odbInstanceOf(p, block.instanceName());
  if (!r) return;
  if (!nodes) {
    for (std::size_t i = 0; i < labels.size; i += INT_MAX / 2)
      vdm_odbGlobalElems(p, r, int(std::min<std::size_t>(labels.size - i, INT_MAX / 2)),
                         labels.data + i, out->data() + i);
    return;
  }
  for (std::size_t i = 0; i < labels.size; ++i) (*out)[i] = vdm_odbGlobalNode(p, r, labels[i]);
}

int64_t vdm_odbEntityWords(const vdm_odbRead& r, int entity)
{
  int64_t words = r.words;
  if (r.enttype != SYS_ELEM || entity < 1 || entity > r.p->odbf.numel) return words;
  if (r.sections) {
    int packed = 0, type = 0, slots = 0;
    vis_IdTranGetId(r.sections, entity, &packed);
    vsy_UnpackTypeNum(packed, &type, &slots);
    words *= slots > 0 ? slots : 0;
  }
  int multiplicity = 1;
  if (r.subtype == kOdbRdSubNodes) vis_ConnectElemNodeSize(r.p->connect, entity, &multiplicity);
  if (r.subtype == kOdbRdSubPoints) vis_ConnectNumEIP(r.p->connect, entity, &multiplicity);
  return words * (multiplicity > 0 ? multiplicity : 0);
}

int64_t vdm_odbEntityStart(vdm_odbRead* r, int entity, int64_t words)
{
  if (entity < 1 || words < 0) return -1;
  if (!r->ncols) return vdm_odbWholeStart(*r, entity, words);
  if (!r->selection) return -1;
  int c = 0;
  vis_IdTranIndex(r->selection->columns, entity, &c);
  if (c < 1 || c > r->ncols) return -1;
  int64_t& start = r->offsets[c - 1];
  if (start == -1) {
    if (r->length + words > r->capacity) return -1;
    start = r->length;
    r->length += words;
    r->offsets[r->ncols] = r->length;
    if (r->dbl)
      std::fill_n(static_cast<double*>(r->data) + start, words, 0.0);
    else
      std::fill_n(static_cast<float*>(r->data) + start, words, 0.0f);
    return start;
  }
  return start >= 0 && start + words <= r->capacity ? start : -1;
}

void vdm_odbUndefToZero(const vdm_odbRead& r, int64_t start, int64_t words)
{
  if (start < 0 || words <= 0 || start + words > r.capacity) return;
  if (r.dbl)
    vdm_DataUndefToZerodv(static_cast<double*>(r.data) + start, words);
  else
    vdm_DataUndefToZero(static_cast<int*>(r.data) + start, words);
}
