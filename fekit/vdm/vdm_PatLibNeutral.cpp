// The neutral file of the Patran library: pass 1 (title, summary, nodes, elements, frames,
// named components), ids to indices, pass 2 (properties, loads and constraints),
// the global property and the table of contents, and the model datasets.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "vdm/vdm_CaseData.h"
#include "vdm/vdm_ConnOrder.h"
#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_Library.h"
#include "vdm/vdm_MeshDataset.h"
#include "vdm/vdm_ModelRead.h"
#include "vdm/vdm_ModelTables.h"
#include "vdm/vdm_PatLib_p.h"
#include "vdm/vdm_PatLibio_p.h"
#include "vdm/vdm_PropData.h"
#include "vdm/vdm_SetData.h"
#include "vis/vis_Connect.h"
#include "vis/vis_CoordSys.h"
#include "vis/vis_GProp.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_Shape.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_MemUtil.h"
#include "vsy/vsy_Str.h"

namespace {

const char* const kPatNeutralFn = "vdm_PatLib_OpenNEUTRAL";

// One row per Patran shape code 1..8.
struct PatShapeRow {
  int shape;
  int feature2d;
  int feature3d;
  const char* name;
};
const PatShapeRow kPatShapes[8] = {
    {0, 13, 13, "POINT   "}, {1, 2, 4, "BEAM    "}, {2, 1, 2, "TRIA    "}, {3, 1, 2, "QUAD    "},
    {4, 1, 1, "TETRA   "},   {5, 1, 1, "PYR     "}, {6, 1, 1, "WEDGE   "}, {7, 1, 1, "HEX     "},
};

struct PatOrder {
  int maxi, maxj, maxk, variant;
};

// Orders and node-order variant of a kit shape listed with count nodes.
PatOrder PatElementOrder(int shape, int count)
{
  PatOrder o{0, 0, 0, 0};
  auto in = [count](std::initializer_list<int> list) {
    for (int v : list)
      if (v == count) return true;
    return false;
  };
  switch (shape) {
    case 0:
      o.maxi = count;
      return o;
    case 1:
      o.maxi = count;
      o.variant = count - 2;
      return o;
    case 2:
      o.maxi = in({3, 4}) ? 2 : in({6, 7}) ? 3 : in({9, 13}) ? 4 : 0;
      o.variant = o.maxi - 2;
      return o;
    case 4:
      o.maxi = in({4, 5}) ? 2 : in({10, 11, 14, 15}) ? 3 : in({16, 40}) ? 4 : 0;
      o.variant = o.maxi - 2;
      return o;
    case 6:
      o.maxi = in({6, 7}) ? 2 : in({15, 16, 20, 21}) ? 3 : in({24, 52}) ? 4 : 0;
      o.variant = o.maxi - 2;
      return o;
    case 3:
    case 7: {
      // Quadrilaterals and hexahedra: serendipity and Lagrange forms.
      const bool hex = shape == 7;
      const int lin[2] = {hex ? 8 : 4, hex ? 9 : 5};
      if (count == lin[0] || count == lin[1]) {
        o.maxi = 2;
      } else if (hex ? in({20, 21, 26}) : count == 8) {
        o.maxi = 3;
        o.variant = 1;
      } else if (count == (hex ? 27 : 9)) {
        o.maxi = o.maxj = 3;
        if (hex) o.maxk = 3;
        o.variant = 3;
      } else if (count == (hex ? 32 : 12)) {
        o.maxi = 4;
        o.variant = 2;
      } else if (count == (hex ? 64 : 16)) {
        o.maxi = o.maxj = 4;
        if (hex) o.maxk = 4;
        o.variant = 4;
      }
      return o;
    }
    default:
      return o;
  }
}

// The summary packet defines the mesh; packets met before it find it defined empty.
void PatMeshReady(vdm_PatLib* p)
{
  if (p->meshready) return;
  p->meshready = 1;
  vis_ConnectDef(p->frame.connect, 0, 0);
}

void PatTrimmedCopy(const char* line, int limit, char* out)
{
  int n = 0;
  while (n < limit && line[n] && line[n] != '\r' && line[n] != '\n') ++n;
  std::memcpy(out, line, size_t(n));
  out[n] = '\0';
  int len = 0;
  vsy_StrLenTrim(out, &len);
  out[len] = '\0';
}

void PatReadTitle(vdm_PatLib* p, int* end)
{
  if (vdm_PatLib_Card(p, end)) PatTrimmedCopy(p->line, 80, p->title[0]);
}

void PatReadSummary(vdm_PatLib* p, int* end)
{
  PatMeshReady(p);
  if (!vdm_PatLib_Card(p, end)) return;
  char a[32] = "", b[32] = "", c[32] = "";
  std::sscanf(p->line, "%31s %31s %31s", a, b, c);
  std::memcpy(p->date, a, sizeof a);
  std::memcpy(p->time, b, sizeof b);
  std::memcpy(p->version, c, sizeof c);
}

void PatReadNode(vdm_PatLib* p, int* end)
{
  PatMeshReady(p);
  vis_Connect* c = p->frame.connect;
  const int id = p->header.id;
  const int index = p->numnode + 1;
  p->numnode = p->frame.numnode = index;
  vis_IdTranSetId(p->nodeids, index, id);
  vis_ConnectSetNodeAssoc(c, 10, index, id);
  if (!vdm_PatLib_Card(p, end)) return;
  double xyz[3];
  vdm_PatLibioReals(&p->io, p->line, p->linelen, 0, 3, xyz);
  vis_ConnectSetCoordsdv(c, index, xyz);
  if (xyz[2] != 0.0 || std::isnan(xyz[2])) p->dimension = 3;
  if (!vdm_PatLib_Card(p, end)) return;
  vis_ConnectSetNodeAssoc(c, 4, index, vdm_PatLibioInt(&p->io, p->line, p->linelen, 18, 8));
  // The permanent constraints are kept as the kit keeps them for every solver: a number
  // whose digits are the constrained dofs (1, 2 and 6 give 126), which is what the
  // writers read back.
  int flags[6];
  for (int k = 0; k < 6; ++k)
    flags[k] = vdm_PatLibioInt(&p->io, p->line, p->linelen, 28 + k, 1) != 0;
  int digits = 0;
  vsy_FlagsToDigits(6, flags, &digits);
  if (digits) vis_ConnectSetNodeAssoc(c, 7, index, digits);
}

// false when the packet is refused (shape code, node count).
bool PatReadElement(vdm_PatLib* p, int* end)
{
  PatMeshReady(p);
  const int iv = p->header.iv;
  if (iv < 1 || iv > 8) return false;
  if (!vdm_PatLib_Card(p, end)) return true;
  int nodes = vdm_PatLibioInt(&p->io, p->line, p->linelen, 0, 8);
  const int pid = vdm_PatLibioInt(&p->io, p->line, p->linelen, 16, 8);
  // The reader keeps at most 64 node ids: a longer list is refused, never cut.
  if (nodes < 0 || nodes > VDM_PATLIB_MAXNODES) return false;
  int ids[VDM_PATLIB_MAXNODES] = {};
  for (int k = 0; k < nodes; ++k) {
    if (k % 10 == 0 && !vdm_PatLib_Card(p, end)) return true;
    ids[k] = vdm_PatLibioInt(&p->io, p->line, p->linelen, 8 * (k % 10), 8);
  }
  for (int k = 0; k < nodes; ++k)
    if (ids[k] == 0) {
      nodes = k;
      break;
    }
  const int extra = p->header.n1 > 0 ? (p->header.n1 + 4) / 5 : 0;
  vdm_PatLibioSkip(&p->io, extra, end);
  if (*end) return true;

  vis_Connect* c = p->frame.connect;
  const int index = p->numelem + 1;
  p->numelem = p->frame.numelem = index;
  vis_IdTranSetId(p->elemids, index, p->header.id);
  const PatShapeRow& row = kPatShapes[iv - 1];
  const PatOrder o = PatElementOrder(row.shape, nodes);
  vis_ConnectSetTopology(c, index, row.shape, o.maxi, o.maxj, o.maxk);
  int n = 0;
  vis_ShapeNumNode(row.shape, o.maxi, o.maxj, o.maxk, &n);
  int kit[VDM_PATLIB_MAXNODES] = {};
  if (n > 0 && n <= VDM_PATLIB_MAXNODES) {
    if (vdm_ConnOrderConvert(p->frame.connorder, n, row.shape, o.variant, ids, kit) != 0)
      std::memcpy(kit, ids, sizeof(int) * size_t(n));
    vis_ConnectSetElemNode(c, index, kit);
  }
  vis_ConnectSetElemAssoc(c, 10, index, p->header.id);
  if (pid > 0) {
    vis_ConnectSetElemAssoc(c, 2, index, pid);
    vis_ConnectSetElemAssoc(c, 3, index, pid);
  } else {
    // A property id of 0 or below names a material.
    const int mid = pid == INT32_MIN ? INT32_MAX : -pid;
    vis_ConnectSetElemAssoc(c, 1, index, mid);
    vis_ConnectSetElemAssoc(c, 3, index, mid);
  }
  vis_ConnectSetElemAssoc(c, 0, index, p->dimension == 3 ? row.feature3d : row.feature2d);
  vis_ConnectSetElemAssoc(c, 8, index, iv);
  int32_t words[2];
  std::memcpy(words, row.name, 8);
  vis_ConnectSetElemAssoc(c, 31, index, words[0]);
  vis_ConnectSetElemAssoc(c, 32, index, words[1]);
  return true;
}

void PatReadFrame(vdm_PatLib* p, int* end)
{
  PatMeshReady(p);
  double origin[3], triad[9];
  if (!vdm_PatLib_Card(p, end)) return;
  vdm_PatLibioReals(&p->io, p->line, p->linelen, 0, 3, origin);
  if (!vdm_PatLib_Card(p, end)) return;
  vdm_PatLibioReals(&p->io, p->line, p->linelen, 64, 1, triad);
  if (!vdm_PatLib_Card(p, end)) return;
  vdm_PatLibioReals(&p->io, p->line, p->linelen, 0, 5, triad + 1);
  if (!vdm_PatLib_Card(p, end)) return;
  vdm_PatLibioReals(&p->io, p->line, p->linelen, 0, 3, triad + 6);
  vis_CoordSys* cs = vis_CoordSysBegin();
  if (!cs) return;
  void* old = nullptr;
  vsy_HashTableLookup(p->csys, p->header.id, &old);
  vis_CoordSysEnd(static_cast<vis_CoordSys*>(old));
  vsy_HashTableInsert(p->csys, p->header.id, cs);
  vis_CoordSysDef(cs, p->header.iv);
  vis_CoordSysSetOriginTriaddv(cs, origin, triad);
}

// The set of the component in table, made at its first member.
vis_IdTran* PatComponentSet(vsy_HashTable* table, int* count, int id, const char* name)
{
  void* obj = nullptr;
  vsy_HashTableLookup(table, id, &obj);
  if (obj) return static_cast<vis_IdTran*>(obj);
  vis_IdTran* set = vis_IdTranBegin();
  if (!set) return nullptr;
  vis_IdTranSetName(set, name);
  vsy_HashTableInsert(table, id, set);
  ++*count;
  return set;
}

void PatReadComponent(vdm_PatLib* p, int* end)
{
  if (!vdm_PatLib_Card(p, end)) return;
  char name[65];
  PatTrimmedCopy(p->line, 64, name);
  const int members = p->header.iv > 0 ? p->header.iv / 2 : 0;
  vis_IdTran* nodeset = nullptr;
  vis_IdTran* elemset = nullptr;
  for (int k = 0; k < members; ++k) {
    if (k % 5 == 0 && !vdm_PatLib_Card(p, end)) return;
    const int type = vdm_PatLibioInt(&p->io, p->line, p->linelen, 16 * (k % 5), 8);
    const int id = vdm_PatLibioInt(&p->io, p->line, p->linelen, 16 * (k % 5) + 8, 8);
    if (id <= 0) {
      *end = 1;
      return;
    }
    if (type == 5) {
      if (!nodeset) nodeset = PatComponentSet(p->nodesets, &p->numnodesets, p->header.id, name);
      if (nodeset) vis_IdTranAddId(nodeset, id);
    } else if (type == 6 || type == 7 || type == 8 || type == 9 || type == 11 || type == 12) {
      if (!elemset) elemset = PatComponentSet(p->elemsets, &p->numelemsets, p->header.id, name);
      if (elemset) vis_IdTranAddId(elemset, id);
    }
  }
}

// Member ids of every set of the table become indices of reference.
void PatSetsToIndices(vsy_HashTable* table, vis_IdTran* reference)
{
  vsy_HashTableInitIter(table);
  int key = 0;
  void* obj = nullptr;
  for (vsy_HashTableNextIter(table, &key, &obj); obj; vsy_HashTableNextIter(table, &key, &obj))
    vis_IdTranIdsToIndices(static_cast<vis_IdTran*>(obj), reference);
}

// A progress point at every 1000th packet of a pass: true when interrupted.
bool PatPassProgress(vdm_PatLib* p, int pass, int count)
{
  if (count % 1000 != 0) return false;
  char text[64];
  std::snprintf(text, sizeof text, "pass %d packet %d", pass, p->header.it);
  return vdm_PatLib_Progress(p, text);
}

void PatFail(vdm_PatLib* p, int code, const char* message)
{
  vdm_LibFrameFail(&p->frame, kPatNeutralFn, code, message);
}

// A field of the packet (or of its header card) that is no number refuses the file; one
// on a last line the end of the file cuts is the end of the file (end set).
bool PatRefuseField(vdm_PatLib* p, int* end)
{
  char where[24];
  std::snprintf(where, sizeof where, "PACKET %d", p->header.it);
  const int r = vdm_PatLib_FailBadField(p, kPatNeutralFn, where);
  if (r == 2) *end = 1;
  return r == 1;
}

// The packet types pass 2 reads (the cases of PatPassTwo).
bool PatPassTwoReads(int it)
{
  switch (it) {
    case 3:
    case 4:
    case 6:
    case 7:
    case 8:
    case 10:
    case 14:
    case 15:
    case 16:
    case 17:
      return true;
    default:
      return false;
  }
}

// Pass 1: false when it stopped (reported, or interrupted).
bool PatPassOne(vdm_PatLib* p)
{
  p->passtwo = 0;
  for (int count = 0;; ++count) {
    vdm_PatLibioReadHeader(&p->io, &p->header);
    int end = 0;
    if (PatRefuseField(p, &end)) return false;
    if (end) {
      PatFail(p, SYS_ERROR_FORMAT, "Skip");  // a header card the end of the file cuts
      return false;
    }
    if (PatPassProgress(p, 1, count)) return false;
    bool accepted = true;
    switch (p->header.it) {
      case 99:
        // Every neutral file ends with packet 99: one that ends without it is read as
        // ended there, and may have been cut between two packets.
        if (p->io.noend) {
          char text[128];
          std::snprintf(text, sizeof text,
                        "The file ends at line %lld without its end packet 99: it may be cut "
                        "short",
                        static_cast<long long>(p->io.lineno));
          vsy_ErrorReport(kPatNeutralFn, SYS_ERROR_NONE, text);
        }
        return true;
      case 25:
        PatReadTitle(p, &end);
        break;
      case 26:
        PatReadSummary(p, &end);
        break;
      case 1:
        PatReadNode(p, &end);
        break;
      case 2:
        accepted = PatReadElement(p, &end);
        break;
      case 5:
        PatReadFrame(p, &end);
        break;
      case 21:
        PatReadComponent(p, &end);
        break;
      default:
        if (PatPassTwoReads(p->header.it)) p->passtwo = 1;
        vdm_PatLibioSkip(&p->io, p->header.kc, &end);
        break;
    }
    if (PatRefuseField(p, &end)) return false;
    if (end || !accepted) {
      PatFail(p, SYS_ERROR_FORMAT, "Skip");
      return false;
    }
  }
}

// Pass 2: the packets of properties, loads and constraints; others passed over by their cards.
// The end of the file ends the pass: a packet it cuts stores nothing more.
bool PatPassTwo(vdm_PatLib* p)
{
  for (int count = 0;; ++count) {
    vdm_PatLibioReadHeader(&p->io, &p->header);
    int end = 0;
    if (PatRefuseField(p, &end)) return false;
    if (end) return true;
    if (PatPassProgress(p, 2, count)) return false;
    switch (p->header.it) {
      case 99:
        return true;
      case 3:
        vdm_PatLib_ReadMaterial(p, &end);
        break;
      case 4:
        vdm_PatLib_ReadProperty(p, &end);
        break;
      case 6:
        vdm_PatLib_ReadDistLoad(p, &end);
        break;
      case 7:
        vdm_PatLib_ReadNodeForce(p, &end);
        break;
      case 8:
        vdm_PatLib_ReadNodeDisp(p, &end);
        break;
      case 10:
        vdm_PatLib_ReadNodeTemp(p, &end);
        break;
      case 14:
        vdm_PatLib_ReadMPC(p, &end);
        break;
      case 15:
        vdm_PatLib_ReadNodeHeat(p, &end);
        break;
      case 16:
        vdm_PatLib_ReadDistHeat(p, &end);
        break;
      case 17:
        vdm_PatLib_ReadConvection(p, &end);
        break;
      default:
        vdm_PatLibioSkip(&p->io, p->header.kc, &end);
        break;
    }
    if (PatRefuseField(p, &end)) return false;
    if (end) return true;
  }
}

template <typename Def>
void PatEachCase(vsy_HashTable* table, Def def)
{
  vsy_HashTableInitIter(table);
  int key = 0;
  void* obj = nullptr;
  for (vsy_HashTableNextIter(table, &key, &obj); obj; vsy_HashTableNextIter(table, &key, &obj))
    def(key);
}

void PatDeclare(vdm_PatLib* p)
{
  vis_GPropSetValuec(p->gprop, 3, p->title[0]);
  vis_GPropSetValuec(p->gprop, 5, "PATRAN");
  vis_GPropSetValuec(p->gprop, 6, p->version);
  vis_GPropSetValuec(p->gprop, 8, p->date);
  vis_GPropSetValuec(p->gprop, 7, p->time);
  vis_GPropSetValuei(p->gprop, 2, p->frame.open);

  vdm_Library* lib = p->library;
  vdm_LibraryDefCoordSys(p->csys, lib, p->dbl);
  vdm_LibraryDefConnect(p->frame.connect, lib, p->dbl ? 17 : 1, 1025);
  if (p->numelemsets > 0) vdm_LibraryDefSets(p->elemsets, lib, 1019);
  if (p->numnodesets > 0) vdm_LibraryDefSets(p->nodesets, lib, 1021);
  vdm_LibraryDefGProp(p->gprop, lib);
  vdm_LibraryDefMProp(lib, p->mprop);
  vdm_LibraryDefEProp(lib, p->eprop);
  const int nn = p->numnode, ne = p->numelem;
  PatEachCase(p->rcase, [&](int id) { vdm_LibraryDefRCase(lib, p->rcase, id, nn); });
  PatEachCase(p->lcase, [&](int id) { vdm_LibraryDefLCase(lib, p->lcase, id, 6, nn, ne); });
  PatEachCase(p->icase, [&](int id) { vdm_LibraryDefICase(lib, p->icase, id, nn); });
  PatEachCase(p->mcase, [&](int id) { vdm_LibraryDefMCase(lib, p->mcase, id); });
}

}  // namespace

void vdm_PatLib_CountDatasets(vdm_PatLib* p)
{
  vdm_LibraryGetNumDatasets(p->library, &p->numdataset);
}

void vdm_PatLib_OpenNEUTRAL(vdm_PatLib* p)
{
  vdm_LibFrame* f = &p->frame;
  vis_Connect* c = vis_ConnectBegin();
  if (!c) return PatFail(p, SYS_ERROR_MEMORY, "Allocation");
  vdm_LibFrameSetMesh(f, c);
  if (p->dbl) vis_ConnectPre(c, 4);
  vis_GridFunEnd(p->gridfun);
  p->gridfun = vis_GridFunBegin();
  if (p->gridfun) vis_ConnectGridFun(c, p->gridfun);
  p->meshready = 0;

  int fail = 0;
  vdm_PatLibioCheck(&p->io, &fail);
  if (fail) return PatFail(p, SYS_ERROR_FORMAT, "Initial file check");
  p->dimension = 2;
  p->thermal = 1;
  p->six = 6;
  p->numnode = p->numelem = 0;
  f->numnode = f->numelem = 0;
  p->title[0][0] = p->version[0] = p->time[0] = p->date[0] = '\0';
  // A previous file's model objects go with it.
  vis_IdTranDef(p->nodeids, 0);
  vis_IdTranDef(p->elemids, 0);
  vis_IdTranHashTableEnd(p->elemsets);
  vis_IdTranHashTableEnd(p->nodesets);
  p->elemsets = vsy_HashTableBegin();
  p->nodesets = vsy_HashTableBegin();
  p->numelemsets = p->numnodesets = 0;
  vdm_PatLib_ClearModel(p);

  if (!PatPassOne(p)) return;
  if (p->numnode == 0 || p->numelem == 0)
    return PatFail(p, SYS_ERROR_OPERATION, "No nodes or elements defined");
  int badelem = 0, badnode = 0;
  vis_ConnectNodeIdsToIndices(c, p->nodeids, &badelem, &badnode);
  if (badelem) {
    f->ierr = vdm_ReportUndefinedConnection(p->elemids, badelem, badnode, kPatNeutralFn);
    return;
  }
  PatSetsToIndices(p->elemsets, p->elemids);
  PatSetsToIndices(p->nodesets, p->nodeids);

  // A file of mesh packets only (most are) is not read a second time: pass 2
  // would pass over every packet.
  if (p->passtwo) {
    vdm_PatLibioCheck(&p->io, &fail);
    if (fail) return PatFail(p, SYS_ERROR_FORMAT, "Initial file check");
    if (!PatPassTwo(p)) return;
  }
  PatDeclare(p);
  vdm_PatLib_CountDatasets(p);
  f->phase = 2;
  if (vdm_LibFrameProgress(f)) return;
  f->phase = 3;
}

void vdm_PatLib_ReadModelDataset(vdm_PatLib* p, int idst, void* data)
{
  vdm_Dataset* ds = nullptr;
  vdm_LibraryGetDataset(p->library, idst, &ds);
  if (!ds) return;
  int kind = 0, id1 = 0, id2 = 0, id3 = 0;
  vdm_DatasetGetKind(ds, &kind);
  vdm_DatasetGetNameIds(ds, &id1, &id2, &id3);
  int64_t lrec = 0;
  int type = 0;
  vdm_DatasetGetLRec(ds, &lrec);
  vdm_DatasetGetType(ds, &type);
  vdm_DatasetDataInit(data, lrec, type, 0);
  if (kind == 1012 && lrec >= 14) {
    int* v = static_cast<int*>(data);
    v[0] = p->numnode;
    v[1] = p->numelem;
    v[2] = p->dimension;
    v[3] = p->six;
    v[8] = p->thermal;
    v[13] = p->frame.open;
    return;
  }
  if (kind == 1013 && lrec >= 144) {
    char* b = static_cast<char*>(data);
    // Fields of 16 characters side by side: a longer text is cut to its field and
    // a shorter one is followed by the zeros the record was set to.
    auto put = [b](int at, const char* text) { std::memcpy(b + at, text, strnlen(text, 16)); };
    std::memcpy(b, p->title[0], std::strlen(p->title[0]));
    put(80, "PATRAN");
    put(96, p->version);
    put(112, p->time);
    put(128, p->date);
    return;
  }
  vdm_ModelObjects objects{};
  objects.connect = p->frame.connect;
  objects.csys = p->csys;
  objects.elemsets = p->elemsets;
  objects.nodesets = p->nodesets;
  objects.mprop = p->mprop;
  objects.eprop = p->eprop;
  objects.rcase = p->rcase;
  objects.icase = p->icase;
  objects.lcase = p->lcase;
  objects.mcase = p->mcase;
  objects.gprop = p->gprop;
  int handled = 0;
  vdm_ReadModelDataset(&objects, kind, id1, p->dbl, data, lrec, &handled);
}
