// Classification of an output database's field outputs: face codes to side numbers, the
// positions, entities and section points an output covers, and whether its element local
// systems differ from the kit's own element systems.
#include "vdm/vdmodbResults_p.h"

#include "vdm/odbapi/odbapi.h"
#include "vdm/vdmodbMesh_p.h"
#include "vdm/vdmodbSets_p.h"
#include "vdm/vdm_ABALocator.h"
#include "vis/vis_Connect.h"
#include "vis/vis_ElemSys.h"
#include "vis/vis_Group.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_RotVec.h"
#include "vis/vis_Shape.h"
#include "vsy/vsy_Dictionary.h"
#include "vsy/vsy_List.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

constexpr int kClassEdge = 2, kClassFace = 3;
constexpr int kClassLine = 1, kClassTri = 2, kClassQuad = 3;

}  // namespace

void vdm_odbFaceNumber(int code, int shape, int planekind, int* side, int* kind)
{
  *side = 0;
  if (code >= 11 && code <= 16) {
    *side = code - 10;
    *kind = planekind != 0 || shape == kClassLine ? kClassEdge : kClassFace;
  } else if (code >= 101 && code <= 104) {
    *side = code - 100;
    *kind = kClassEdge;
  } else if (code >= 1001 && code <= 1003) {
    // The three whole-element codes all name side 1.
    *side = 1;
    *kind = shape == kClassTri || shape == kClassQuad ? kClassFace : kClassEdge;
  }
}

namespace {

// Section-point numbers beyond this do not fit a section code.
constexpr int kClassMaxPoint = (1 << 24) - 1;
// Radians on each component of the rotation vector.
constexpr double kClassTolerance = 0.002;
constexpr int kClassBeam = 4;
constexpr int kClassShell = 2;

bool ClassSkipIntPt(const vdm_ABALib* p)
{
  return p->switches[1] != 0;
}

bool ClassIpAsElem(const vdm_ABALib* p)
{
  return p->switches[3] != 0;
}

// The group stored under name in framedict, made on first need.
vis_Group* ClassGroup(vdm_ABALib* p, vis_Group** group, const char* name, int nument, int enttype,
                      int childtype)
{
  if (*group) return *group;
  vdm_odbFields& o = p->odbf;
  if (!o.framedict) o.framedict = vsy_DictionaryBegin();
  if (!o.framedict) throw std::bad_alloc();
  vis_Group* g = vis_GroupBegin();
  if (!g) throw std::bad_alloc();
  vis_GroupDef(g, nument, enttype, childtype);
  // A group already stored under the name (two outputs of one dataset) is the one kept.
  void* old = nullptr;
  vsy_DictionaryLookup(o.framedict, name, &old);
  if (old) {
    vis_GroupEnd(g);
    return *group = static_cast<vis_Group*>(old);
  }
  vsy_DictionaryInsert(o.framedict, name, g);
  return *group = g;
}

// The values of one element of a block: its label array's length over its element
// count, 0 for a block that does not divide evenly (it would be read misaligned).
std::size_t ClassValuesPerElem(const odbapi::BulkBlock& block)
{
  const int nelem = block.numberOfElements();
  const std::size_t length = block.elementLabels().size;
  if (nelem <= 0 || length == 0 || length % std::size_t(nelem) != 0) return 0;
  return length / std::size_t(nelem);
}

void ClassNodalBlock(vdm_ABALib* p, const odbapi::BulkBlock& block, vdm_odbOutputClass* c)
{
  vdm_odbFields& o = p->odbf;
  const odbapi::Span<int> labels = block.nodeLabels();
  if (labels.size == std::size_t(o.numnp)) c->allnodes = 1;
  if (c->allnodes) return;
  vdm_odbInstance* r = vdm_odbInstanceOf(p, block.instanceName());
  if (!r) return;
  vis_Group* g = ClassGroup(p, &c->nodegroup, c->nodename, o.numnp, SYS_NODE, 0);
  for (int label : labels) {
    const int n = vdm_odbGlobalNode(p, r, label);
    if (n) vis_GroupSetIndex(g, n, 1);
  }
}

void ClassElemBlock(vdm_ABALib* p, const odbapi::BulkBlock& block, vdm_odbOutputClass* c,
                    bool* sawother)
{
  vdm_odbFields& o = p->odbf;
  const std::size_t per = ClassValuesPerElem(block);
  if (per == 0) return;
  const std::optional<odbapi::SectionPoint> point = block.sectionPoint();
  const int sp = point ? point->number : -1;
  if (sp > kClassMaxPoint || (sp < 1 && sp != -1 && sp != 0)) return;
  vdm_odbInstance* r = vdm_odbInstanceOf(p, block.instanceName());
  if (!r) return;
  vis_Group* g = ClassGroup(p, &c->elemgroup, c->elemname, o.numel, SYS_ELEM, SYS_FACE);
  o.secgroup = g;
  const odbapi::Span<int> labels = block.elementLabels();
  int first = 0;
  for (std::size_t k = 0; k < labels.size; k += per) {
    const int e = vdm_odbGlobalElem(p, r, labels[k]);
    if (!e) continue;
    if (!first) first = e;
    // Without a section point the element holds one value set: child 1.
    vis_GroupSetEntFlag(g, e, sp >= 1 ? sp : 1, 1);
  }
  if (!first) return;
  int feature = 0;
  vis_ConnectElemAssoc(p->connect, 0, 1, &first, &feature);
  if (feature == kClassBeam) {
    if (std::find(c->beampoints.begin(), c->beampoints.end(), sp) == c->beampoints.end())
      c->beampoints.push_back(sp);
  } else if (feature == kClassShell) {
    int table = 0;
    vis_ConnectElemAssoc(p->connect, 37, 1, &first, &table);
    if (point && table > 0) c->shellrec[2] = 1;
  } else if (!*sawother) {
    *sawother = true;
    c->spsign = sp <= 0 ? 1 : -1;
  } else if (sp > 0) {
    c->spsign = -1;
  }
}

// The next entry of a face output's face or edge table, the table made on the first.
void ClassSideEntry(vis_IdTran** table, int kind, int elem, int number)
{
  if (!*table) {
    *table = vis_IdTranBegin();
    if (!*table) throw std::bad_alloc();
    vis_IdTranSetEntType(*table, SYS_ELEM, kind);
  }
  vdm_odbSideEntry(*table, elem, number);
}

// The faces and edges of a face block, one entry per value: the face results are read
// back value by value in the same order, so a value that names no element or whose code
// gives no side takes no entry.
void ClassFaceBlock(vdm_ABALib* p, const odbapi::BulkBlock& block, vdm_odbOutputClass* c)
{
  vdm_odbInstance* r = vdm_odbInstanceOf(p, block.instanceName());
  if (!r) return;
  const odbapi::Span<int> labels = block.elementLabels();
  const odbapi::Span<int> codes = block.faces();
  // A value without its face code cannot be placed.
  const std::size_t n = std::min(labels.size, codes.size);
  for (std::size_t k = 0; k < n; ++k) {
    const int e = vdm_odbGlobalElem(p, r, labels[k]);
    if (!e) continue;
    int shape = 0, maxi = 0, maxj = 0, maxk = 0;
    vis_ConnectTopology(p->connect, e, &shape, &maxi, &maxj, &maxk);
    int side = 0, kind = 0;
    vdm_odbFaceNumber(codes[k], shape, p->odbf.planekind, &side, &kind);
    if (side == 0) continue;
    if (kind == kClassFace)
      ClassSideEntry(&c->faceids, SYS_FACE, e, vdm_odbShapeFace(shape, side));
    else
      ClassSideEntry(&c->edgeids, SYS_EDGE, e, side);
  }
}

bool ClassHasLocalSystems(const odbapi::BulkBlock& block)
{
  return !block.localCoordSystem().empty() || !block.localCoordSystemDouble().empty();
}

// The kit's default frame of element e as a rotation vector, at its centre or at each of
// its nodes (three values each into rv).
void ClassDefaultFrames(vdm_ABALib* p, int e, bool centre, std::vector<double>* rv)
{
  int shape = 0, maxi = 0, maxj = 0, maxk = 0;
  vis_ConnectTopology(p->connect, e, &shape, &maxi, &maxj, &maxk);
  int nnode = 0;
  vis_ConnectElemNodeSize(p->connect, e, &nnode);
  std::vector<int> nodes(std::size_t(std::max(nnode, 1)));
  vis_ConnectElemNode(p->connect, e, &nnode, nodes.data());
  std::vector<double> x(std::size_t(std::max(nnode, 1)) * 3);
  if (nnode > 0) vis_ConnectCoordsdv(p->connect, nnode, nodes.data(), x.data());
  int code = 0;
  vis_ConnectElemAssoc(p->connect, 4, 1, &e, &code);
  // Rules that take definition values find none here: the model gives none.
  const std::vector<double> values(std::size_t(nnode + 2) * 3, 0.0);
  std::vector<double> nat;
  if (centre) {
    nat.assign(3, 0.0);
    vis_ShapeCenterNat(shape, nat.data());
  } else {
    nat.assign(std::size_t(std::max(nnode, 1)) * 3, 0.0);
    vis_ShapeNodeNat(shape, maxi, maxj, maxk, nat.data());
  }
  const std::size_t count = centre ? 1 : std::size_t(std::max(nnode, 0));
  rv->assign(count * 3, 0.0);
  for (std::size_t i = 0; i < count; ++i) {
    const double* at = &nat[i * 3];
    double m[9];
    if (shape == 0)
      vis_ElemSysPointDirCosdv(code, values.data(), 0.0, x.data(), m);
    else if (shape == 1)
      vis_ElemSysLineDirCosdv(maxi, code, values.data(), 0.0, x.data(), at[0], m);
    else if (shape == 2 || shape == 3 || shape == 8)
      vis_ElemSysSurfDirCosdv(shape, maxi, maxj, code, values.data(), 0.0, x.data(), at, m);
    else
      vis_ElemSysSolidDirCosdv(shape, maxi, maxj, maxk, code, values.data(), 0.0, x.data(), at, m);
    vis_RotMatToRotVec(m, &(*rv)[i * 3]);
  }
}

// The rotation vector of value v of a block whose local-system values are width each.
void ClassBlockRotVec(const odbapi::BulkBlock& block, std::size_t v, std::size_t width,
                      double rv[3])
{
  double q[4] = {0.0, 0.0, 0.0, 1.0};
  const odbapi::Span<double> dbl = block.localCoordSystemDouble();
  const odbapi::Span<float> sgl = block.localCoordSystem();
  for (std::size_t j = 0; j < width && j < 4; ++j)
    q[j] = dbl.empty() ? double(sgl[v * width + j]) : dbl[v * width + j];
  double m[9];
  vdm_odbQuatToMatrix(int(width), q, m);
  vis_RotMatToRotVec(m, rv);
}

bool ClassDiffers(const double* a, const double* b)
{
  for (int j = 0; j < 3; ++j)
    if (std::fabs(a[j] - b[j]) > kClassTolerance) return true;
  return false;
}

// One block of the check; true when a value differs from its default.
bool ClassCheckBlock(vdm_ABALib* p, const odbapi::BulkBlock& block, bool pernode)
{
  const std::size_t per = ClassValuesPerElem(block);
  if (per == 0) return false;
  const odbapi::Span<int> labels = block.elementLabels();
  const std::size_t lcs =
      std::max(block.localCoordSystem().size, block.localCoordSystemDouble().size);
  if (lcs == 0 || lcs % labels.size != 0) return false;
  const std::size_t width = lcs / labels.size;
  if (width != 4 && width != 2) return false;
  vdm_odbInstance* r = vdm_odbInstanceOf(p, block.instanceName());
  if (!r) return false;
  const odbapi::Span<int> nodelabels = block.nodeLabels();
  std::vector<double> defaults;
  std::vector<int> nodes;
  std::vector<char> matched;
  for (std::size_t k = 0; k < labels.size; k += per) {
    const int e = vdm_odbGlobalElem(p, r, labels[k]);
    if (!e) continue;
    ClassDefaultFrames(p, e, !pernode, &defaults);
    if (pernode) {
      int nnode = 0;
      vis_ConnectElemNodeSize(p->connect, e, &nnode);
      nodes.assign(std::size_t(std::max(nnode, 1)), 0);
      vis_ConnectElemNode(p->connect, e, &nnode, nodes.data());
      matched.assign(nodes.size(), 0);
    }
    for (std::size_t v = k; v < k + per; ++v) {
      double rv[3];
      ClassBlockRotVec(block, v, width, rv);
      const double* def = defaults.data();
      if (pernode) {
        // A value belongs to the first node of the element with its label not yet matched;
        // a value whose node the element lacks is passed over.
        if (v >= nodelabels.size) break;
        const int n = vdm_odbGlobalNode(p, r, nodelabels[v]);
        std::size_t at = nodes.size();
        for (std::size_t i = 0; i < nodes.size(); ++i)
          if (!matched[i] && nodes[i] == n && n != 0) {
            at = i;
            break;
          }
        if (at == nodes.size() || at * 3 >= defaults.size()) continue;
        matched[at] = 1;
        def = &defaults[at * 3];
      }
      if (defaults.empty()) continue;
      if (ClassDiffers(rv, def)) return true;
    }
  }
  return false;
}

}  // namespace

void vdm_odbClassifyOutput(vdm_ABALib* p, const odbapi::FieldOutput& field, vdm_odbOutputClass* c,
                           int* differ, int excludeip)
{
  c->kind = c->ipmarker = c->spsign = 0;
  std::fill(std::begin(c->shellrec), std::end(c->shellrec), 0);
  c->beampoints.clear();
  c->complexflag = c->tensor = c->localcsys = c->ncomp = c->hasnodal = 0;
  c->posrange[0] = 2;
  c->posrange[1] = 0;
  c->faceids = c->edgeids = nullptr;
  c->complexflag = field.isComplex() ? 1 : 0;
  const int type = field.type();
  if (type == 2)
    c->ncomp = 1;
  else if (type == 3)
    c->ncomp = 3;
  else if (type >= 5 && type <= 9)
    c->ncomp = 6, c->tensor = 1;
  else
    return;
  const bool skipip = ClassSkipIntPt(p);
  const bool ipaselem = ClassIpAsElem(p);
  int state = 0;
  bool sawother = false;
  for (const odbapi::BulkBlock* block : field.bulkDataBlocks()) {
    const int m = block->position();
    if (m == 3 && skipip) continue;
    if (m == 1) {
      c->hasnodal = 1;
      state = std::max(state, 1);
    } else if (m == 4) {
      c->posrange[0] = 0;
      state = std::max(state, 2);
    } else if (m == 3) {
      c->posrange[0] = std::min(c->posrange[0], 1);
      c->posrange[1] = std::max(c->posrange[1], 1);
      state = std::max(state, ipaselem ? 2 : 3);
      c->ipmarker = 3;
    } else if (m == 2) {
      c->posrange[1] = 2;
      state = std::max(state, 3);
    } else if (m == 8) {
      state = 4;
    } else if (m == 5) {
      state = 5;
    } else {
      continue;
    }
    if (m == 1)
      ClassNodalBlock(p, *block, c);
    else if (m != 5)
      ClassElemBlock(p, *block, c, &sawother);
    if (c->tensor && ClassHasLocalSystems(*block) && c->localcsys == 0) c->localcsys = 1;
  }
  static const int kinds[6] = {0, 1, 4, 2, 8, 5};
  c->kind = kinds[state];
  if (state == 0) return;
  if ((c->kind == 4 || c->kind == 2) && c->localcsys == 1) {
    if (*differ != 1) vdm_odbCheckLocalSystems(p, field, c->posrange, c->kind, differ, excludeip);
    if (*differ == 1) c->localcsys = 2;
  }
  if (c->kind == 5)
    for (const odbapi::BulkBlock* block : field.bulkDataBlocks())
      if (block->position() == 5) ClassFaceBlock(p, *block, c);
}

void vdm_odbCheckLocalSystems(vdm_ABALib* p, const odbapi::FieldOutput& field, const int range[2],
                              int kind, int* differ, int excludeip)
{
  static const int codes[5] = {4, 3, 2, 0, 1};
  const bool ipaselem = ClassIpAsElem(p);
  for (int i = std::max(range[0], 0); i <= range[1] && i < 5; ++i) {
    int code = codes[i];
    if (code == 3 && (ClassSkipIntPt(p) || excludeip)) continue;
    if (code != 2 && code != 3 && code != 4) continue;
    // Integration-point values are compared where the kit keeps them.
    if (code == 3) code = ipaselem ? 4 : 2;
    const std::unique_ptr<odbapi::FieldOutput> subset = field.getSubset(code);
    if (!subset) continue;
    for (const odbapi::BulkBlock* block : subset->bulkDataBlocks()) {
      if (block->position() == 1) continue;
      const bool pernode =
          kind != 4 && (block->position() == 2 || (block->position() == 3 && !ipaselem));
      if (ClassCheckBlock(p, *block, pernode)) {
        *differ = 1;
        return;
      }
    }
  }
}

int vdm_odbShapeFace(int shape, int face)
{
  // One table serves the surfaces of the model and the faces of results.
  return vdm_odbKitFace(shape, face);
}

void vdm_odbFrameGroupsClear(vdm_ABALib* p)
{
  vdm_odbFields& o = p->odbf;
  if (!o.framedict) return;
  // A template dataset of the frame that the frame's subsets did not take still names one
  // of its groups: it is detached first, so that a later frame copied from the template
  // copies no freed group.
  if (o.frametpl) {
    std::vector<vis_Group*> groups;
    const char* key = nullptr;
    void* data = nullptr;
    vsy_DictionaryInitIter(o.framedict);
    for (vsy_DictionaryNextIter(o.framedict, &key, &data); key;
         vsy_DictionaryNextIter(o.framedict, &key, &data))
      groups.push_back(static_cast<vis_Group*>(data));
    int last = -1;
    vsy_ListMaxIndex(o.frametpl, &last);
    for (int i = 0; i <= last; ++i) {
      void* ds = nullptr;
      vsy_ListGet(o.frametpl, i, &ds);
      void* ptr = nullptr;
      if (ds) vdm_DatasetGetPtr(static_cast<vdm_Dataset*>(ds), &ptr);
      auto* loc = static_cast<vdm_ABALocator*>(ptr);
      vis_Group* group = nullptr;
      if (loc) vdm_ABALocatorGetGroup(loc, &group);
      if (group && std::find(groups.begin(), groups.end(), group) != groups.end())
        vdm_ABALocatorSetGroup(loc, nullptr);
    }
  }
  vsy_DictionaryForEach(o.framedict, [](void* g) { vis_GroupEnd(static_cast<vis_Group*>(g)); });
  vsy_DictionaryEnd(o.framedict);
  o.framedict = nullptr;
  o.secgroup = nullptr;
}
