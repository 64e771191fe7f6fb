#include "vdm/vdm_MarcLib.h"

#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_DatasetResult.h"
#include "vdm/vdm_LibFrame_p.h"
#include "vdm/vdm_MarcLibResult.h"
#include "vdm/vdm_MarcLib_p.h"
#include "vdm/vdm_MarcLibio.h"
#include "vdm/vdm_ASurfData.h"
#include "vdm/vdm_CaseData.h"
#include "vdm/vdm_MeshDataset.h"
#include "vdm/vdm_ModelRead.h"
#include "vdm/vdm_ModelTables.h"
#include "vdm/vdm_SetData.h"
#include "vis/vis_Connect.h"
#include "vis/vis_ASurf.h"
#include "vis/vis_CPair.h"
#include "vis/vis_CoordSys.h"
#include "vis/vis_GProp.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_Group.h"
#include "vis/vis_IdTran.h"
#include "vsy/vsy_Dictionary.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_Mem.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

namespace {

constexpr int kMarcType = 27;
constexpr const char* kMarcOpenFn = "vdm_MarcLibOpen";

template <typename T>
void MarcEndEach(vsy_HashTable* table, void (*end)(T*))
{
  if (!table) return;
  vsy_HashTableInitIter(table);
  for (;;) {
    int key = 0;
    void* data = nullptr;
    vsy_HashTableNextIter(table, &key, &data);
    if (!data) break;
    end(static_cast<T*>(data));
  }
  vsy_HashTableEnd(table);
}

// The model objects a parse fills; 0 when memory ran out (what was made stays for
// MarcModelEnd).
int MarcModelMake(vdm_MarcLib* p)
{
  p->gprop = vis_GPropBegin();
  p->nodeids = vis_IdTranBegin();
  p->elemids = vis_IdTranBegin();
  p->elemsets = vsy_HashTableBegin();
  p->elemsetnames = vsy_DictionaryBegin();
  p->nodesets = vsy_HashTableBegin();
  p->nodesetnames = vsy_DictionaryBegin();
  p->csys = vsy_HashTableBegin();
  p->asurf = vsy_HashTableBegin();
  p->cpair = vsy_HashTableBegin();
  p->post = new (std::nothrow) vdm_MarcLibPost;
  if (!p->gprop || !p->nodeids || !p->elemids || !p->elemsets || !p->elemsetnames || !p->nodesets ||
      !p->nodesetnames || !p->csys || !p->asurf || !p->cpair || !p->post)
    return 0;
  vis_GPropSetValuec(p->gprop, 5, "Marc");
  vis_GPropSetValuei(p->gprop, 2, kMarcType);
  p->dim = 3;
  p->numdomain = 1;
  p->curdomain = 1;
  p->numbody = 0;
  p->revision = 0;
  std::memset(p->revtext, ' ', 15);
  p->revtext[15] = 0;
  std::memset(p->title, ' ', 80);
  p->title[80] = 0;
  p->remeshnext = 0;
  p->remeshstart = 0;
  p->post->domains.resize(1);
  return 1;
}

void MarcModelEnd(vdm_MarcLib* p)
{
  if (p->post)
    for (vdm_MarcLibDomain& d : p->post->domains) vdm_MarcLibioEnd(d.io);
  vis_GPropEnd(p->gprop);
  vis_IdTranEnd(p->nodeids);
  vis_IdTranEnd(p->elemids);
  MarcEndEach<vis_IdTran>(p->elemsets, vis_IdTranEnd);
  MarcEndEach<vis_IdTran>(p->nodesets, vis_IdTranEnd);
  vsy_DictionaryEnd(p->elemsetnames);
  vsy_DictionaryEnd(p->nodesetnames);
  MarcEndEach<vis_CoordSys>(p->csys, vis_CoordSysEnd);
  MarcEndEach<vis_ASurf>(p->asurf, vis_ASurfEnd);
  MarcEndEach<vis_CPair>(p->cpair, vis_CPairEnd);
  delete p->post;
  p->gprop = nullptr;
  p->nodeids = p->elemids = nullptr;
  p->elemsets = p->nodesets = p->csys = p->asurf = p->cpair = nullptr;
  p->elemsetnames = p->nodesetnames = nullptr;
  p->post = nullptr;
}

// The part in use: the root or the remeshing part entered through its dataset.
vdm_MarcLib* MarcPart(vdm_MarcLib* p)
{
  vdm_LibFrame* c = p->frame.current;
  return c && c->self ? static_cast<vdm_MarcLib*>(c->self) : p;
}

// The master side of every deformable contact body, from its element set
// "<name> - CONTACT" and the shape of the set's first element: the free faces of
// solids and of shells in a three-dimensional part, the free edges of surfaces in a
// two-dimensional part, line elements themselves. false when memory ran out.
bool MarcContactSurfaces(vdm_MarcLib* p)
{
  vis_Connect* c = p->frame.connect;
  for (int j = 1; j <= p->numbody; ++j) {
    void* held = nullptr;
    vsy_HashTableLookup(p->cpair, j, &held);
    auto* pair = static_cast<vis_CPair*>(held);
    if (!pair) continue;
    char name[81] = "";
    vis_CPairGetName(pair, name);
    const std::string setname = std::string(name) + " - CONTACT";
    void* found = nullptr;
    vsy_DictionaryLookup(p->elemsetnames, setname.c_str(), &found);
    auto* set = static_cast<vis_IdTran*>(found);
    if (!set) continue;
    int n = 0, first = 0, shape = 0, maxi = 0, maxj = 0, maxk = 0;
    vis_IdTranInq(set, &n);
    if (n > 0) vis_IdTranGetId(set, 1, &first);
    if (first >= 1 && first <= p->frame.numelem)
      vis_ConnectTopology(c, first, &shape, &maxi, &maxj, &maxk);
    const bool surface = shape == 2 || shape == 3;
    const int kind = shape == 1 || (surface && p->dim == 2) ? 2 : shape >= 2 || p->dim != 2 ? 3 : 2;
    vis_CPairDef(pair, kind, 0);
    vis_CPairSetName(pair, name);
    if (n == 0 || shape < 1) continue;
    if (!p->post->gridfun) {
      p->post->gridfun = vis_GridFunBegin();
      if (!p->post->gridfun) return false;
      vis_ConnectGridFun(c, p->post->gridfun);
    }
    vis_CPairSetObject(pair, 2070, p->post->gridfun);
    if (shape == 1) {
      for (int k = 1; k <= n; ++k) {
        int e = 0;
        vis_IdTranGetId(set, k, &e);
        if (e >= 1 && e <= p->frame.numelem) vis_CPairSetMaster(pair, e, 1);
      }
      continue;
    }
    vis_Group* elems = vis_GroupBegin();
    vis_Group* sides = vis_GroupBegin();
    if (!elems || !sides) {
      vis_GroupEnd(elems);
      vis_GroupEnd(sides);
      return false;
    }
    const int child = kind == 3 ? 3 : 2;
    vis_GroupDef(elems, p->frame.numelem, SYS_ELEM, 0);
    vis_GroupDef(sides, p->frame.numelem, SYS_ELEM, child);
    for (int k = 1; k <= n; ++k) {
      int e = 0;
      vis_IdTranGetId(set, k, &e);
      if (e >= 1 && e <= p->frame.numelem) vis_GroupSetIndex(elems, e, 1);
    }
    vis_ConnectKernel(c, 0);
    if (child == 3)
      vis_ConnectFaceGroup(c, 1, elems, sides);
    else
      vis_ConnectEdgeGroup(c, 1, elems, sides);
    vis_GroupInitIter(sides);
    for (;;) {
      int e = 0, word = 0;
      vis_GroupNextIter(sides, &e, &word);
      if (e <= 0) break;
      for (int no = 1; no <= 32; ++no) {
        int flag = 0;
        vis_GroupGetEntFlag(sides, e, no, &flag);
        if (flag) vis_CPairSetMaster(pair, e, no);
      }
    }
    vis_GroupEnd(elems);
    vis_GroupEnd(sides);
  }
  return true;
}

// Declares the part's model datasets; 0 when the build fails (reported).
int MarcBuildModel(vdm_MarcLib* p)
{
  vdm_LibFrame* f = &p->frame;
  vis_Connect* c = f->connect;
  if (!c || f->numnode == 0 || f->numelem == 0) {
    vdm_LibFrameFail(f, kMarcOpenFn, SYS_ERROR_OPERATION, "No nodes or elements defined");
    return 0;
  }
  int badelem = 0, badnode = 0;
  vis_ConnectNodeIdsToIndices(c, p->nodeids, &badelem, &badnode);
  if (badelem) {
    f->ierr = vdm_ReportUndefinedConnection(p->elemids, badelem, badnode, kMarcOpenFn);
    return 0;
  }
  const unsigned flags = f->flags;
  const int dbl = (flags & 0x10u) != 0;
  vdm_LibraryDefCoordSys(p->csys, p->library, dbl);
  int elemflags = p->dim == 2 ? 0x421 : 0x401;
  if (flags & 0x800u) elemflags |= 0x200000;
  vdm_LibraryDefConnect(c, p->library, dbl ? 17 : 1, elemflags);
  vdm_LibraryDefSets(p->nodesets, p->library, 1021);
  vdm_LibraryDefSets(p->elemsets, p->library, 1019);
  if (!MarcContactSurfaces(p)) {
    vdm_LibFrameFail(f, kMarcOpenFn, SYS_ERROR_MEMORY, "Allocation");
    return 0;
  }
  vdm_LibraryDefGProp(p->gprop, p->library);
  vdm_LibraryDefASurf(p->library, p->asurf);
  for (int j = 1; j <= p->numbody; ++j) vdm_LibraryDefCPair(p->library, p->cpair, j, f->numnode);
  if (!vdm_MarcLib_DeclareResults(p)) {
    vdm_LibFrameFail(f, kMarcOpenFn, SYS_ERROR_MEMORY, "Allocation");
    return 0;
  }
  vdm_LibraryGetNumDatasets(p->library, &p->numdataset);
  return 1;
}

// The model parameters: counts, dimension, the two fixed parameters, the
// two-dimensional analysis code (0 for a three-dimensional model; nothing in a post
// file tells whether the analysis was nonlinear, so that word stays 0) and the type
// code; the title, the solver and its revision text.
void MarcReadParams(const vdm_MarcLib* p, int kind, int64_t lrec, void* data)
{
  if (kind == 1012) {
    int* v = static_cast<int*>(data);
    std::memset(v, 0, sizeof(int) * size_t(std::max<int64_t>(lrec, 0)));
    const int values[][2] = {
        {0, p->frame.numnode}, {1, p->frame.numelem}, {2, p->dim}, {8, 6}, {9, 3},
        {10, p->post->code2d}, {13, kMarcType}};
    for (const auto& iv : values)
      if (iv[0] < lrec) v[iv[0]] = iv[1];
    return;
  }
  char* t = static_cast<char*>(data);
  std::memset(t, 0, size_t(std::max<int64_t>(lrec, 0)));
  if (lrec < 112) return;
  std::memcpy(t, p->title, 80);
  std::memcpy(t + 80, "MARC", 4);
  std::memcpy(t + 96, p->revtext, std::strlen(p->revtext));
}

// Domain file d of a job: the directory part of the path, the number, the rest.
std::string MarcDomainPath(const std::string& path, int d)
{
  const size_t cut = path.find_last_of("/\\");
  const size_t dir = cut == std::string::npos ? 0 : cut + 1;
  return path.substr(0, dir) + std::to_string(d) + path.substr(dir);
}

// The running increment before a parse of another file into the part: the first
// increment header of a file starts a record of its own, so that each domain's results
// are merged by name; a part of a remeshed file starts again from the header it took
// over, its results before a header of their own belonging to that increment.
void MarcRestartIncrement(vdm_MarcLib* part)
{
  vdm_MarcLibPost* q = part->post;
  if (!part->inherited) {
    q->lastincrement = -1;
    return;
  }
  std::memcpy(q->header, q->inheritheader, sizeof q->header);
  q->haveheader = 1;
  q->inctitle = q->inherittitle;
  std::memcpy(q->steps, q->inheritsteps, sizeof q->steps);
  ++q->sequence;
  q->lastincrement = q->header[1];
}

// Parses file into domain slot d - 1 of part from start (0: after its title), with a
// reader of the part's own that replaces any the slot held. A file that cannot be
// opened fails as a file that ends at once, reported on the root; the caller goes on
// with the other files. The parse's result (1 after an interrupt).
int MarcParseFile(vdm_MarcLib* root, vdm_MarcLib* part, const std::string& file, int d,
                  int64_t start)
{
  vdm_MarcLibPost* q = part->post;
  if (q->domains.size() < size_t(d)) q->domains.resize(size_t(d));
  vdm_MarcLibio*& io = q->domains[size_t(d - 1)].io;
  vdm_MarcLibioEnd(io);
  io = vdm_MarcLibioBegin();
  int st = io ? 0 : SYS_ERROR_MEMORY;
  if (io) vdm_MarcLibioOpen(io, file.c_str(), &st);
  part->remeshnext = 0;
  if (st) {
    vdm_MarcLibioEnd(io);
    io = nullptr;
    vdm_LibFrameFail(&root->frame, kMarcOpenFn, SYS_ERROR_OPERATION, "Premature EOF");
    return SYS_ERROR_OPERATION;
  }
  MarcRestartIncrement(part);
  vdm_MarcLibio* reader = io;
  return vdm_MarcLib_ReadPostFile(part, d - 1, reader, start);
}

// Whether the parse of prev's slot ended where another mesh begins, past prev's own
// start (so a bad file cannot loop).
bool MarcMeshFollows(const vdm_MarcLib* prev, int slot)
{
  return prev->remeshnext && size_t(slot) < prev->post->domains.size() &&
         prev->remeshstart > prev->post->domains[size_t(slot)].start;
}

// The part of the next mesh of a remeshed file, parsed from start: it takes the
// root's settings and the increment header, title and step values of the part
// before it, so that results before its own first header belong to the increment in
// which the mesh changed. nullptr when memory ran out (reported); *rc the parse's.
vdm_MarcLib* MarcRemeshPart(vdm_MarcLib* root, vdm_MarcLib* prev, const std::string& file,
                            int64_t start, int* rc)
{
  *rc = 0;
  vdm_MarcLib* part = vdm_MarcLibBegin();
  if (!part) {
    vdm_LibFrameFail(&root->frame, kMarcOpenFn, SYS_ERROR_MEMORY, "Allocation");
    return nullptr;
  }
  root->post->parts.push_back(part);
  part->root = root;
  part->numdomain = root->numdomain;
  vdm_LibFrame& f = part->frame;
  const vdm_LibFrame& r = root->frame;
  f.flags = r.flags;
  f.mode1 = r.mode1;
  f.mode2 = r.mode2;
  f.idrule = r.idrule;
  std::memcpy(f.idoffset, r.idoffset, sizeof f.idoffset);
  vdm_LibFrameSetProgress(&f, r.progress, r.progressdata);
  part->inherited = 1;
  vdm_MarcLibPost* q = part->post;
  std::memcpy(q->inheritheader, prev->post->header, sizeof q->inheritheader);
  q->inherittitle = prev->post->inctitle;
  std::memcpy(q->inheritsteps, prev->post->steps, sizeof q->inheritsteps);
  vdm_LibraryDef(part->library, file.c_str(), kMarcType);
  f.open = kMarcType;
  f.phase = 0;
  // The parse reports into the part; the caller sees its code through the root.
  *rc = MarcParseFile(root, part, file, 1, start);
  if (!q->domains[0].io) f.open = 0;
  return part;
}

// The "Time" of the first dataset of the part's library that has one.
bool MarcPartTime(vdm_MarcLib* part, float* time)
{
  int n = 0;
  vdm_LibraryGetNumDatasets(part->library, &n);
  for (int i = 0; i < n; ++i) {
    vdm_Dataset* ds = nullptr;
    vdm_LibraryGetDataset(part->library, i, &ds);
    int idx = -1, num = 0;
    if (ds) vdm_DatasetSearchAttribute(ds, "Time", 1, &idx, &num);
    if (num == 0) continue;
    vdm_LibraryGetAttVal(part->library, i, idx, time);
    return true;
  }
  return false;
}

// Appends one "REMESH.L:%d" library dataset per part to the root's datasets, each
// with the Time of its part. false when memory ran out.
bool MarcPartDatasets(vdm_MarcLib* root)
{
  const std::vector<vdm_MarcLib*>& parts = root->post->parts;
  for (size_t i = 0; i < parts.size(); ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "REMESH.L:%d", int(i + 1));
    vdm_Dataset* ds = vdm_DatasetBegin();
    if (!ds) return false;
    vdm_DatasetDef(ds, name, 0, 0, 0, 0);
    float time = 0;
    if (MarcPartTime(parts[i], &time)) vdm_DatasetAddAttFloat(ds, "Time", 1, &time);
    vdm_DatasetSetLibPtr(ds, &parts[i]->frame);
    vdm_LibraryAddDataset(root->library, ds);
    root->frame.nests = 1;
  }
  vdm_LibraryGetNumDatasets(root->library, &root->numdataset);
  return true;
}

// Forgets the parts behind the root's library datasets and ends them.
void MarcEndParts(vdm_MarcLib* root)
{
  if (!root->post) return;
  int n = 0;
  vdm_LibraryGetNumDatasets(root->library, &n);
  for (int i = 0; i < n; ++i) {
    vdm_Dataset* ds = nullptr;
    vdm_LibraryGetDataset(root->library, i, &ds);
    if (ds) vdm_DatasetSetLibPtr(ds, nullptr);
  }
  for (vdm_MarcLib* part : root->post->parts) vdm_MarcLibEnd(part);
  root->post->parts.clear();
  root->frame.nests = 0;
  root->frame.current = &root->frame;
}

}  // namespace

extern "C" {

vdm_MarcLib* vdm_MarcLibBegin(void)
{
  auto* p = static_cast<vdm_MarcLib*>(vsy_Malloc(sizeof(vdm_MarcLib)));
  vdm_MarcLibConstruct(p);
  if (p && !p->library) {
    vsy_Free(p);
    return nullptr;
  }
  return p;
}

void vdm_MarcLibEnd(vdm_MarcLib* p)
{
  if (!p) return;
  vdm_MarcLibDestruct(p);
  vsy_Free(p);
}

void vdm_MarcLibConstruct(vdm_MarcLib* p)
{
  if (p) std::memset(static_cast<void*>(p), 0, sizeof *p);
  if (!vdm_LibFrameConstruct(p ? &p->frame : nullptr, p, p ? &p->library : nullptr, kMarcType,
                             "MarcLib"))
    return;
  p->frame.status = 1;
  p->current = p;
  if (!MarcModelMake(p)) {
    vdm_MarcLibDestruct(p);
    p->library = nullptr;
  }
}

void vdm_MarcLibDestruct(vdm_MarcLib* p)
{
  if (p->frame.open) vdm_MarcLibClose(p);
  MarcModelEnd(p);
  if (p->library) {
    // A part parsed but never opened still owns the mesh it built.
    vdm_LibFrameRelease(&p->frame);
    vdm_LibFrameDestruct(&p->frame);
  }
}

void vdm_MarcLibDataFun(vdm_MarcLib* p, vdm_DataFun* df)
{
  vdm_DataFunSetObj(df, p);
  vdm_DataFunSetFnSetMode(df, vdm_LibSlot<vdm_MarcLibSetMode>::call);
  vdm_DataFunSetFnSetFlags(df, vdm_LibSlot<vdm_MarcLibSetFlags>::call);
  vdm_DataFunSetFnOpen(df, vdm_LibSlot<vdm_MarcLibOpen>::call);
  vdm_DataFunSetFnClose(df, vdm_LibSlot<vdm_MarcLibClose>::call);
  vdm_DataFunSetFnDefDataset(df, nullptr);
  vdm_DataFunSetFnGetNumEntities(df, vdm_LibSlot<vdm_MarcLibGetNumEntities>::call);
  vdm_DataFunSetFnGetLibrary(df, vdm_LibSlot<vdm_MarcLibGetLibrary>::call);
  vdm_DataFunSetFnWriteDataset(df, nullptr);
  vdm_DataFunSetFnReadDataset(df, vdm_LibSlot<vdm_MarcLibReadDataset>::call);
  vdm_DataFunSetFnSetStatus(df, vdm_LibSlot<vdm_MarcLibSetStatus>::call);
  vdm_DataFunSetFnAppend(df, vdm_LibSlot<vdm_MarcLibAppend>::call);
  vdm_DataFunSetFnError(df, vdm_LibSlot<vdm_MarcLibError>::call);
  vdm_DataFunSetFnSetIdOffset(df, vdm_LibSlot<vdm_MarcLibSetIdOffset>::call);
  vdm_DataFunSetFnGetConnect(df, vdm_LibSlot<vdm_MarcLibGetConnect>::call);
  vdm_DataFunSetFnLibDataset(df, vdm_LibSlot<vdm_MarcLibLibDataset>::call);
  vdm_DataFunSetFnDefAttribute(df, nullptr);
  vdm_DataFunSet(df, 22, nullptr);
  vdm_LibSlotSet<vdm_DataFunGetAttValFn, vdm_MarcLibGetAttVal>(df, 23);
  vdm_LibSlotSet<vdm_DataFunGetNumDatasetsFn, vdm_MarcLibGetNumDatasets>(df, 24);
  vdm_LibSlotSet<vdm_DataFunGetNumAttributesFn, vdm_MarcLibGetNumAttributes>(df, 25);
  vdm_LibSlotSet<vdm_DataFunInqDatasetFn, vdm_MarcLibInqDataset>(df, 26);
  vdm_DataFunSetFnGetInteger(df, vdm_LibSlot<vdm_MarcLibGetInteger>::call);
  vdm_DataFunSetFnGetString(df, vdm_LibSlot<vdm_MarcLibGetString>::call);
  vdm_DataFunSetFnQueryInt(df, vdm_LibSlot<vdm_MarcLibQueryInt>::call);
}

void vdm_MarcLibSetMode(vdm_MarcLib* p, int mode, int value)
{
  vdm_LibFrameSetMode(&p->frame, "vdm_MarcLibSetMode", mode, value);
}

void vdm_MarcLibSetFlags(vdm_MarcLib* p, int flags)
{
  vdm_LibFrameSetFlags(&p->frame, unsigned(flags));
}

void vdm_MarcLibOpen(vdm_MarcLib* p, int idomain, const char* path, int type)
{
  static const int types[] = {kMarcType};
  vdm_LibFrame* f = &p->frame;
  if (!vdm_LibFrameOpenBegin(f, kMarcOpenFn, idomain, path, type, types, 1)) return;
  // A second Open starts from empty model objects.
  MarcModelEnd(p);
  if (!MarcModelMake(p)) {
    vdm_LibFrameFail(f, kMarcOpenFn, SYS_ERROR_MEMORY, "Allocation");
    f->open = 0;
    return;
  }
  f->numnode = f->numelem = 0;
  vdm_MarcLibio* io = vdm_MarcLibioBegin();
  int st = io ? 0 : SYS_ERROR_MEMORY;
  if (io) vdm_MarcLibioOpen(io, path, &st);
  if (st) {
    vdm_MarcLibioEnd(io);
    f->open = 0;
    char shown[256] = "";
    std::snprintf(shown, sizeof shown, "%s", path);
    vdm_LibFrameFailText(f, kMarcOpenFn, st == SYS_ERROR_FORMAT ? SYS_ERROR_FORMAT : SYS_ERROR_FILE,
                         "filename= %s", shown);
    return;
  }
  p->post->domains[0].io = io;
  f->open = kMarcType;
  f->phase = 0;
  // A parse error is reported by the parse and keeps what was read.
  if (vdm_MarcLib_ReadPostFile(p, 0, io, 0) == 1) return;
  // A decomposed job's meshes are in its domain files, the first taking the place of
  // the job's own file.
  const int domains = p->numdomain;
  const std::string first = domains > 1 ? MarcDomainPath(path, 1) : std::string(path);
  if (domains > 1 && MarcParseFile(p, p, first, 1, 0) == 1) return;
  // Each further mesh of a remeshed file becomes a part of its own.
  for (vdm_MarcLib* prev = p; MarcMeshFollows(prev, 0);) {
    int rc = 0;
    vdm_MarcLib* part = MarcRemeshPart(p, prev, first, prev->remeshstart, &rc);
    if (!part) break;
    if (part->frame.ierr && !f->ierr) f->ierr = part->frame.ierr;
    if (rc == 1) return;
    prev = part;
  }
  // The other domain files: each mesh's stretch of a file goes to the part of that
  // mesh, in the order the parts were made.
  for (int d = 2; d <= domains; ++d) {
    const std::string file = MarcDomainPath(path, d);
    if (MarcParseFile(p, p, file, d, 0) == 1) return;
    vdm_MarcLib* prev = p;
    for (vdm_MarcLib* part : p->post->parts) {
      if (!part->frame.open || !MarcMeshFollows(prev, d - 1)) break;
      const int rc = MarcParseFile(p, part, file, d, prev->remeshstart);
      if (part->frame.ierr && !f->ierr) f->ierr = part->frame.ierr;
      if (rc == 1) return;
      prev = part;
    }
  }
  // A domain file may name its own count; the job's holds.
  p->numdomain = domains;
  for (vdm_MarcLib* part : p->post->parts) part->numdomain = domains;
  if (!MarcBuildModel(p)) return;
  for (vdm_MarcLib* part : p->post->parts)
    if (part->frame.open && !MarcBuildModel(part)) {
      if (!f->ierr) f->ierr = part->frame.ierr;
      return;
    }
  bool sized = vdm_MarcLib_SizeWork(p) != 0;
  for (vdm_MarcLib* part : p->post->parts) sized = sized && vdm_MarcLib_SizeWork(part) != 0;
  if (!sized || !MarcPartDatasets(p)) {
    vdm_LibFrameFail(f, kMarcOpenFn, SYS_ERROR_MEMORY, "Allocation");
    return;
  }
  if (!(f->flags & 0x100000u)) {
    vdm_MarcLib_PairComplex(p);
    for (vdm_MarcLib* part : p->post->parts) vdm_MarcLib_PairComplex(part);
  }
  f->phase = 2;
  vdm_LibFrameSetText(f, nullptr);
  if (vdm_LibFrameProgress(f)) return;
  f->phase = 3;
}

void vdm_MarcLibClose(vdm_MarcLib* p)
{
  if (!vdm_LibFrameIsOpen(&p->frame, "vdm_MarcLibClose")) return;
  MarcEndParts(p);
  vdm_LibraryClearDatasetPtrs(p->library, nullptr);
  for (vdm_MarcLibDomain& d : p->post->domains) {
    vdm_MarcLibioEnd(d.io);
    d.io = nullptr;
  }
  std::vector<float>().swap(p->post->workrec);
  std::vector<double>().swap(p->post->workvals);
  p->numdataset = 0;
  vdm_LibFrameRelease(&p->frame);
}

void vdm_MarcLibGetNumEntities(vdm_MarcLib* p, int enttype, int* count)
{
  vdm_LibFrameGetNumEntities(&p->frame, "vdm_MarcLibGetNumEntities", enttype, count);
}

void vdm_MarcLibGetLibrary(vdm_MarcLib* p, vdm_Library** library)
{
  vdm_LibFrameGetLibrary(&p->frame, library);
}

void vdm_MarcLibReadDataset(vdm_MarcLib* p, int idst, void* data)
{
  vdm_MarcLib* part = MarcPart(p);
  if (!vdm_LibFrameReadDataset(&part->frame, "vdm_MarcLibReadDataset", idst, data)) return;
  vdm_Dataset* ds = nullptr;
  vdm_LibraryGetDataset(part->library, idst, &ds);
  if (!ds) return;
  void* nested = nullptr;
  vdm_DatasetGetLibPtr(ds, &nested);
  if (nested)
    return vdm_LibFrameFailInt(&p->frame, "vdm_MarcLibReadDataset", SYS_ERROR_OPERATION,
                               "idst= %d is a library dataset", idst);
  char name[256];
  int64_t lrec = 0;
  int nrow = 0, ncol = 0, type = 0, kind = 0;
  vdm_DatasetInq(ds, name, &lrec, &nrow, &ncol, &type);
  vdm_DatasetGetKind(ds, &kind);
  if (kind == 1012 || kind == 1013) {
    MarcReadParams(part, kind, lrec, data);
    return;
  }
  vdm_ModelObjects objects{};
  objects.connect = part->frame.connect;
  objects.csys = part->csys;
  objects.nodesets = part->nodesets;
  objects.elemsets = part->elemsets;
  objects.gprop = part->gprop;
  objects.asurf = part->asurf;
  objects.cpair = part->cpair;
  int id1 = 0, id2 = 0, id3 = 0;
  vdm_DatasetGetNameIds(ds, &id1, &id2, &id3);
  int handled = 0;
  vdm_ReadModelDataset(&objects, kind, id1, (part->frame.flags & 0x10u) != 0, data, lrec, &handled);
  if (handled) return;
  vdm_DatasetDataInit(data, lrec, type, 0);
  vdm_MarcLib_ReadResult(part, ds, kind, lrec, data);
}

void vdm_MarcLibSetStatus(vdm_MarcLib* p, int status)
{
  vdm_LibFrameSetStatus(&p->frame, "vdm_MarcLibSetStatus", status, 1u << 1, SYS_ERROR_OPERATION);
}

void vdm_MarcLibAppend(vdm_MarcLib* p, const char*, int)
{
  vdm_LibFrameFail(&p->frame, "vdm_MarcLibAppend", SYS_ERROR_OPERATION, "Not supported");
}

int vdm_MarcLibError(vdm_MarcLib* p)
{
  return vdm_LibFrameError(&p->frame);
}

void vdm_MarcLibSetIdOffset(vdm_MarcLib* p, int mode, int a, int b, int c)
{
  vdm_LibFrameSetIdOffset(&p->frame, mode, a, b, c);
}

void vdm_MarcLibSetConnect(vdm_MarcLib* p, vis_Connect* mesh)
{
  vdm_LibFrameSetConnect(&p->frame, "vdm_MarcLibSetConnect", mesh, nullptr);
}

void vdm_MarcLibGetConnect(vdm_MarcLib* p, vis_Connect** mesh)
{
  vdm_LibFrameGetConnect(&MarcPart(p)->frame, mesh);
}

void vdm_MarcLibGetAttVal(vdm_MarcLib* p, int idst, int iatt, void* value)
{
  vdm_LibFrameGetAttVal(&MarcPart(p)->frame, idst, iatt, value);
}

void vdm_MarcLibGetNumDatasets(vdm_MarcLib* p, int* count)
{
  vdm_LibFrameGetNumDatasets(&MarcPart(p)->frame, count);
}

void vdm_MarcLibGetNumAttributes(vdm_MarcLib* p, int idst, int* count)
{
  vdm_LibFrameGetNumAttributes(&MarcPart(p)->frame, idst, count);
}

void vdm_MarcLibInqDataset(vdm_MarcLib* p, int idst, char* name, int64_t* lrec, int* nrow,
                           int* ncol, int* type)
{
  vdm_LibFrameInqDataset(&MarcPart(p)->frame, idst, name, lrec, nrow, ncol, type);
}

void vdm_MarcLibInqAttribute(vdm_MarcLib* p, int idst, int iatt, char* name, int* length, int* type)
{
  vdm_LibFrameInqAttribute(&MarcPart(p)->frame, idst, iatt, name, length, type);
}

void vdm_MarcLibGetInteger(vdm_MarcLib* p, int type, int* value)
{
  vdm_LibFrameGetInteger(&MarcPart(p)->frame, "vdm_MarcLibGetInteger", type, value);
}

void vdm_MarcLibGetString(vdm_MarcLib* p, int type, char* text)
{
  vdm_LibFrameGetString(&MarcPart(p)->frame, "vdm_MarcLibGetString", type, text);
}

void vdm_MarcLibLibDataset(vdm_MarcLib* p, int oper, int idst)
{
  vdm_LibFrameLibDataset(&p->frame, "vdm_MarcLibLibDataset", oper, idst);
  p->current = MarcPart(p);
  for (vdm_MarcLib* part : p->post->parts) part->current = p->current;
}

void vdm_MarcLibQueryInt(vdm_MarcLib*, const void*, int, int* answer)
{
  *answer = 0;
}

void vdm_MarcLibSetFunction(vdm_MarcLib* p, int functype, vdm_LibFrameProgressFn func, void* data)
{
  vdm_LibFrameSetFunction(&p->frame, "vdm_MarcLibSetFunction", functype, func, data);
}

void vdm_MarcLibSetProgress(vdm_MarcLib* p, vdm_LibFrameProgressFn func, void* data)
{
  vdm_LibFrameSetProgress(&p->frame, func, data);
}

void vdm_MarcLibInterrupt(vdm_MarcLib* p)
{
  vdm_LibFrameInterrupt(&p->frame);
}

}  // extern "C"
