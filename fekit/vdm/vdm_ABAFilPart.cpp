// Parts, instances and the assembly of the input-deck library: the
// *ASSEMBLY, *INSTANCE and *PART keywords, and the copy of a part's mesh,
// sets and element data into the model for every instance that places it.
#include "vdm/vdm_ABAFil.h"

#include "vdm/vdm_ABACardReader.h"
#include "vis/vis_Connect.h"
#include "vis/vis_CoordSys.h"
#include "vis/vis_ElemDat.h"
#include "vis/vis_EProp.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_MProp.h"
#include "vis/vis_RotVec.h"
#include "vsy/vsy_DblVec.h"
#include "vsy/vsy_Dictionary.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_HashTable_p.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

namespace {

constexpr const char* kAbaPartFn = "vdm_ABAFilOpen";
// Names are held in records of 80 characters in the files the kit writes
// back; a longer one is refused rather than cut, so two names never merge.
constexpr size_t kAbaPartMaxName = 79;
constexpr double kAbaPartPi = 3.141592653589793;

// NAME and PART, by their first two characters; any other parameter is
// logged.
struct AbaPartParams {
  char name[VDM_ABAFIL_NAME] = "";
  char part[VDM_ABAFIL_NAME] = "";
  bool hasname = false, haspart = false;
};

void AbaPartReadParams(vdm_ABAFil* p, bool withpart, AbaPartParams* s)
{
  int np = 0;
  vdm_ABACardReaderNumParam(p->reader, &np);
  for (int i = 0; i < np; ++i) {
    char name[VDM_ABAFIL_NAME], value[VDM_ABAFIL_NAME];
    vdm_ABAFil_GetParam(p, i, name, value);
    if (std::strncmp(name, "NA", 2) == 0) {
      std::memcpy(s->name, value, sizeof s->name);
      s->hasname = value[0] != 0;
    } else if (withpart && std::strncmp(name, "PA", 2) == 0) {
      std::memcpy(s->part, value, sizeof s->part);
      s->haspart = value[0] != 0;
    } else {
      vdm_ABAFil_LogParam(p, i);
    }
  }
}

// False (code 12, naming keyword and name) for a name too long to keep.
bool AbaPartNameFits(vdm_ABAFil* p, const char* name)
{
  if (std::strlen(name) <= kAbaPartMaxName) return true;
  char message[VDM_ABAFIL_NAME * 2 + 48];
  std::snprintf(message, sizeof message, "Name too long, keyword= %s, name= %s", p->keyword, name);
  vdm_LibFrameFail(&p->frame, kAbaPartFn, SYS_ERROR_FORMAT, message);
  return false;
}

void AbaPartFailPeriod(vdm_ABAFil* p, const char* format, const char* name)
{
  vdm_LibFrameFailText(&p->frame, kAbaPartFn, SYS_ERROR_FORMAT, format, name);
}

// Item k (from 1) of the current data card, 0 when the card has fewer.
double AbaPartItem(vdm_ABAFil* p, int n, int k)
{
  if (k > n) return 0.0;
  double v = 0.0;
  vdm_ABACardReaderDataDouble(p->reader, k - 1, &v);
  return v;
}

void AbaPartFail(vdm_ABAFil* p)
{
  vdm_LibFrameFail(&p->frame, kAbaPartFn, SYS_ERROR_MEMORY, "Allocation");
}

// The part library an instance places, or NULL after reporting it missing.
vdm_ABAFil* AbaPartOfDomain(vdm_ABAFil* p, vdm_ABAFilDomain* d)
{
  void* found = nullptr;
  if (p->parts) vsy_DictionaryLookup(p->parts, d->part, &found);
  if (!found) vdm_ABAFilReportError(p, 9, d->part);
  return static_cast<vdm_ABAFil*>(found);
}

// R from the rotation vector along b - a with the angle's length, and
// offset = R (t - a) + a: a point is translated first, then turned.
void AbaPartPlacement(vdm_ABAFilDomain* d)
{
  double axis[3], len = 0.0;
  for (int i = 0; i < 3; ++i) {
    axis[i] = d->axis_b[i] - d->axis_a[i];
    len += axis[i] * axis[i];
  }
  len = std::sqrt(len);
  double m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  if (len > 0.0) {
    const double angle = d->angle * kAbaPartPi / 180.0;
    double rv[3];
    for (int i = 0; i < 3; ++i) rv[i] = axis[i] / len * angle;
    vis_RotVecToRotMat(rv, m);
  }
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) d->rotation[i][j] = m[3 * i + j];
  for (int i = 0; i < 3; ++i) {
    double v = d->axis_a[i];
    for (int j = 0; j < 3; ++j) v += m[3 * i + j] * (d->translation[j] - d->axis_a[j]);
    d->offset[i] = v;
  }
}

int AbaPartNodeId(vdm_ABAFil* part, int index)
{
  int id = 0;
  vis_ConnectNodeAssoc(part->connect, 10, 1, &index, &id);
  return id;
}

int AbaPartElemAssoc(vdm_ABAFil* part, int type, int index)
{
  int v = 0;
  vis_ConnectElemAssoc(part->connect, type, 1, &index, &v);
  return v;
}

// A copy of a part set named "assembly.instance.set", entered under the
// next key of table and under its name. Entries go through map from the
// part's indices to the model's (by the part entity's id and hash).
template <typename Map>
bool AbaPartCopySet(vdm_ABAFil* p, vdm_ABAFilDomain* d, vis_IdTran* from, vsy_HashTable* table,
                    vsy_Dictionary* names, int* count, bool withtypes, bool withents, Map map)
{
  int n = 0;
  vis_IdTranInq(from, &n);
  vis_IdTran* set = vis_IdTranBegin();
  if (!set) return false;
  vis_IdTranDef(set, n);
  for (int i = 1; i <= n; ++i) {
    int e = 0;
    vis_IdTranGetId(from, i, &e);
    vis_IdTranSetId(set, i, e > 0 ? map(e) : 0);
    if (withents) {
      int no = 0;
      vis_IdTranGetEnt(from, i, &no);
      vis_IdTranSetEnt(set, i, no);
    }
  }
  char setname[VDM_ABAFIL_NAME * 3] = "", scoped[VDM_ABAFIL_NAME * 6];
  vis_IdTranGetName(from, setname);
  std::snprintf(scoped, sizeof scoped, "%s.%s.%s", p->assembly_name, d->name, setname);
  vis_IdTranSetName(set, scoped);
  int type = 0, spec = 0, internal = 0;
  vis_IdTranGetType(from, &type);
  vis_IdTranGetSpec(from, &spec);
  vis_IdTranGetInternal(from, &internal);
  vis_IdTranSetType(set, type);
  vis_IdTranSetSpec(set, spec);
  vis_IdTranSetInternal(set, internal);
  int parent = 0, child = 0;
  vis_IdTranGetEntType(from, &parent, &child);
  if (withtypes || withents) vis_IdTranSetEntType(set, parent, child);
  if (vis_IdTranError(set)) {
    vis_IdTranEnd(set);
    return false;
  }
  const int key = *count + 1;
  if (!vsy_hashtable::Enter(table, key, set)) {
    vis_IdTranEnd(set);
    return false;
  }
  *count = key;
  if (names) {
    vsy_DictionaryInsert(names, scoped, set);
    if (vsy_DictionaryError(names)) return false;
  }
  return true;
}

// Every set of a part's key table, in key order.
template <typename Fn>
bool AbaPartEachSet(vsy_HashTable* table, int count, Fn fn)
{
  for (int k = 1; k <= count; ++k) {
    void* data = nullptr;
    vsy_HashTableLookup(table, k, &data);
    if (data && !fn(static_cast<vis_IdTran*>(data))) return false;
  }
  return true;
}

// Element-set copies take the model's keys as their set numbers, and the
// part elements whose part id (association 3) is a part set's number get
// the number of that set's copy; the model names those parts after the
// instance and the set ("I1.S"). Otherwise the model's elements would keep
// part ids of the part's numbering, naming no part of the model or another
// one. keyOf maps a part set number to its copy's key (0: none).
bool AbaPartKeyCopies(vdm_ABAFil* p, vdm_ABAFilDomain* d, vdm_ABAFil* part,
                      const std::vector<int>& keyOf)
{
  std::vector<bool> named(keyOf.size(), false);
  for (int e = 1; e <= part->numel; ++e) {
    const int label = AbaPartElemAssoc(part, 3, e);
    if (label <= 0 || size_t(label) >= keyOf.size() || keyOf[size_t(label)] == 0) continue;
    const int index = vdm_ABAFilIdIndex(d->elemmap, AbaPartElemAssoc(part, 10, e));
    if (index == 0) continue;
    const int key = keyOf[size_t(label)];
    vis_ConnectSetElemAssoc(p->connect, 3, index, key);
    if (named[size_t(label)]) continue;
    named[size_t(label)] = true;
    void* data = nullptr;
    vsy_HashTableLookup(part->elsets, label, &data);
    char setname[VDM_ABAFIL_NAME * 3] = "";
    if (data) vis_IdTranGetName(static_cast<vis_IdTran*>(data), setname);
    vdm_ABAFilSetPartName(p, "", setname, d->name, key);
    if (p->frame.ierr) return false;
  }
  return true;
}

// The surfaces of a part under their scoped names in the model. A
// node-based surface is a node set the part made in the second walk, after
// the instance copied the part's node sets: it is copied here, with its
// weights. An element-based surface names the copy of its face or edge set.
bool AbaPartInstanceSurfaces(vdm_ABAFil* p, vdm_ABAFilDomain* d, vdm_ABAFil* part,
                             const std::vector<std::pair<vis_IdTran*, int>>& copies)
{
  auto node = [&](int i) { return vdm_ABAFilIdIndex(d->nodemap, AbaPartNodeId(part, i)); };
  // Slot order: the sorted order would need memory of its own.
  vsy_DictionaryInitIter(part->surface_names);
  for (;;) {
    const char* name = nullptr;
    void* data = nullptr;
    vsy_DictionaryNextIter(part->surface_names, &name, &data);
    if (!name) return true;
    auto* from = static_cast<vis_IdTran*>(data);
    char scoped[VDM_ABAFIL_NAME * 6];
    std::snprintf(scoped, sizeof scoped, "%s.%s.%s", p->assembly_name, d->name, name);
    int parent = 0, child = 0;
    vis_IdTranGetEntType(from, &parent, &child);
    void* copy = nullptr;
    if (parent == 1) {
      if (!AbaPartCopySet(p, d, from, p->nsets, nullptr, &p->numnset, true, false, node))
        return false;
      vsy_HashTableLookup(p->nsets, p->numnset, &copy);
      void* weights = nullptr;
      vsy_DictionaryLookup(part->surface_vectors, name, &weights);
      if (weights) {
        vsy_DblVec* vec = vsy_DblVecBegin();
        if (!vec) return false;
        vsy_DblVecCopy(vec, static_cast<vsy_DblVec*>(weights));
        if (vsy_DblVecError(vec)) {
          vsy_DblVecEnd(vec);
          return false;
        }
        if (!vdm_ABAFil_SetSurfaceWeights(p, scoped, vec)) {
          vsy_DblVecEnd(vec);
          return false;
        }
      }
    } else {
      for (const auto& c : copies)
        if (c.first == from) vsy_HashTableLookup(p->surfsets, c.second, &copy);
    }
    if (!copy) continue;
    vsy_DictionaryInsert(p->surface_names, scoped, copy);
    if (vsy_DictionaryError(p->surface_names)) return false;
  }
}

// The copies one instance makes of its part's systems, properties and
// element data, by the part's ids.
struct AbaPartPropCopy {
  vdm_ABAFil* p;
  vdm_ABAFilDomain* d;
  vdm_ABAFil* part;
  double r[9];
  std::map<int, int> systems, props;

  // The model id of a part system (0 when the part has none of that id).
  int System(int id)
  {
    if (id <= 0) return 0;
    auto it = systems.find(id);
    if (it != systems.end()) return it->second;
    void* found = nullptr;
    vsy_HashTableLookup(part->csys, id, &found);
    if (!found) return systems[id] = 0;
    vis_CoordSys* cs = vis_CoordSysBegin();
    if (!cs) return -1;
    vis_CoordSysCopy(cs, static_cast<vis_CoordSys*>(found));
    // The local-node values serve the part's own sections; the copy keeps
    // none.
    vis_CoordSysSetObject(cs, 1060, nullptr);
    vis_CoordSysPlace(cs, r, d->offset);
    if (vis_CoordSysError(cs)) {
      vis_CoordSysEnd(cs);
      return -1;
    }
    const int mid = p->numcsys + 1;
    vis_CoordSysSetId(cs, mid);
    if (!vsy_hashtable::Enter(p->csys, mid, cs)) {
      vis_CoordSysEnd(cs);
      return -1;
    }
    p->numcsys = mid;
    return systems[id] = mid;
  }

  // The part element's vector under key, turned by R, for the model
  // element; false when memory ran out.
  bool Vector(int key, int e, int index)
  {
    void* found = nullptr;
    vsy_HashTableLookup(part->elemstates, key, &found);
    if (!found) return true;
    auto* from = static_cast<vis_ElemDat*>(found);
    int exists = 0;
    vis_ElemDatExist(from, e, 0, &exists);
    if (!exists) return true;
    vis_ElemDat* to = vdm_ABAFilElemDirections(p, key);
    if (!to) return false;
    double v[3], w[3];
    vis_ElemDatDatadv(from, e, 0, v);
    for (int i = 0; i < 3; ++i) w[i] = r[3 * i] * v[0] + r[3 * i + 1] * v[1] + r[3 * i + 2] * v[2];
    vis_ElemDatSetDatadv(to, index, 0, w);
    return vis_ElemDatError(to) == 0;
  }

  // The material of a part's material id in the model: shared by name.
  int Material(int id)
  {
    void* found = nullptr;
    vsy_HashTableLookup(part->mprops, id, &found);
    if (!found) return 0;
    auto* m = static_cast<vis_MProp*>(found);
    char name[96] = "";
    vis_MPropGetName(m, name);
    void* known = nullptr;
    if (name[0]) vsy_DictionaryLookup(p->material_names, name, &known);
    int mid = 0;
    if (known) {
      vis_MPropGetId(static_cast<vis_MProp*>(known), &mid);
      return mid;
    }
    vis_MProp* copy = vis_MPropBegin();
    if (!copy) return -1;
    vis_MPropCopy(copy, m);
    if (vis_MPropError(copy)) {
      vis_MPropEnd(copy);
      return -1;
    }
    mid = p->nummprop + 1;
    vis_MPropSetId(copy, mid);
    if (!vsy_hashtable::Enter(p->mprops, mid, copy)) {
      vis_MPropEnd(copy);
      return -1;
    }
    p->nummprop = mid;
    if (name[0]) vsy_DictionaryInsert(p->material_names, name, copy);
    return vsy_DictionaryError(p->material_names) ? -1 : mid;
  }

  // The model id of a part property: a copy per instance, named after
  // the instance.
  int Property(int id)
  {
    auto it = props.find(id);
    if (it != props.end()) return it->second;
    void* found = nullptr;
    vsy_HashTableLookup(part->eprops, id, &found);
    if (!found) return props[id] = 0;
    auto* from = static_cast<vis_EProp*>(found);
    vis_EProp* copy = vis_EPropBegin();
    if (!copy) return -1;
    vis_EPropCopy(copy, from);
    if (vis_EPropError(copy)) {
      vis_EPropEnd(copy);
      return -1;
    }
    const int mid = p->numeprop + 1;
    if (!vsy_hashtable::Enter(p->eprops, mid, copy)) {
      vis_EPropEnd(copy);
      return -1;
    }
    p->numeprop = mid;
    vis_EPropSetId(copy, mid);
    char partname[96] = "";
    vis_ConnectPartName(part->connect, id, partname);
    if (partname[0]) {
      char word[96] = "", set[96] = "";
      if (char* blank = std::strchr(partname, ' ')) {
        *blank = 0;
        std::snprintf(set, sizeof set, "%s", blank + 1);
      }
      std::snprintf(word, sizeof word, "%s", partname);
      vdm_ABAFilSetPartName(p, word, set, d->name, mid);
      char held[96] = "";
      vis_ConnectPartName(p->connect, mid, held);
      vis_EPropSetName(copy, held);
    }
    int cls = 0;
    vis_EPropInq(copy, &cls);
    if (cls == 1 || cls == 2 || cls == 3 || cls == 6) {
      int flag = 0, system = 0;
      vis_EPropValueFlag(copy, 5, &flag);
      if (flag) vis_EPropValueInteger(copy, 5, &system);
      if (system > 0) {
        const int placed = System(system);
        if (placed < 0) return -1;
        vis_EPropSetValuei(copy, 5, placed);
      }
    }
    int flag = 0, material = 0;
    vis_EPropValueFlag(copy, 0, &flag);
    if (flag) vis_EPropValueInteger(copy, 0, &material);
    if (material > 0) {
      const int placed = Material(material);
      if (placed < 0) return -1;
      vis_EPropSetValuei(copy, 0, placed);
    }
    // Layers name their materials by the part's ids too.
    int layers = 0, locations = 0, datatype = 0;
    vis_EPropValueFlag(copy, 99, &flag);
    if (flag == 1) vis_EPropValueParams(copy, 99, &layers, &locations, &datatype);
    if (layers > 0 && locations > 0) {
      std::vector<int> ids(size_t(layers) * size_t(locations), 0);
      vis_EPropValueInteger(copy, 99, ids.data());
      for (int& m : ids) {
        if (m <= 0) continue;
        m = Material(m);
        if (m < 0) return -1;
      }
      vis_EPropSetValueiv(copy, 99, ids.data());
    }
    if (vis_EPropError(copy)) return -1;
    vdm_ABAFilBeamPoissonCarry(p, part, id, mid);
    if (p->frame.ierr) return -1;
    return props[id] = mid;
  }
};

}  // namespace

extern "C" {

void vdm_ABAFil_Assembly(vdm_ABAFil* p, vdm_ABAFilDomain** domain)
{
  *domain = nullptr;
  AbaPartParams s;
  AbaPartReadParams(p, false, &s);
  if (!s.hasname) return vdm_ABAFilReportError(p, 2, "NAME");
  if (!AbaPartNameFits(p, s.name)) return;
  char key[] = "Assembly";
  vdm_ABAFilDomain* d = nullptr;
  vdm_ABAFilFindDomain(p, key, &d);
  if (!d) return;
  d->translation[0] = d->translation[1] = d->translation[2] = 0.0;
  for (int i = 0; i < 3; ++i) d->axis_a[i] = d->axis_b[i] = 0.0;
  d->angle = 0.0;
  std::strcpy(p->assembly_name, s.name);
  std::strcpy(p->scope_name, s.name);
  *domain = d;
}

void vdm_ABAFil_Instance(vdm_ABAFil* p, vdm_ABAFilDomain** domain)
{
  *domain = nullptr;
  AbaPartParams s;
  AbaPartReadParams(p, true, &s);
  if (!s.hasname) return vdm_ABAFilReportError(p, 2, "NAME");
  if (std::strchr(s.name, '.'))
    return AbaPartFailPeriod(p, "Instance %s has invalid period in name", s.name);
  if (!s.haspart) return vdm_ABAFilReportError(p, 2, "PART");
  if (!AbaPartNameFits(p, s.name) || !AbaPartNameFits(p, s.part)) return;
  char key[VDM_ABAFIL_NAME];
  std::memcpy(key, s.name, sizeof key);
  vdm_ABAFilDomain* d = nullptr;
  vdm_ABAFilFindDomain(p, key, &d);
  if (!d) return;
  std::strcpy(d->part, s.part);
  double* values[10] = {&d->translation[0], &d->translation[1], &d->translation[2], &d->axis_a[0],
                        &d->axis_a[1],      &d->axis_a[2],      &d->axis_b[0],      &d->axis_b[1],
                        &d->axis_b[2],      &d->angle};
  for (double* v : values) *v = 0.0;
  for (int card = 1;; ++card) {
    int status = 0;
    vdm_ABACardReaderReadData(p->reader, 1, &status);
    if (status != 2) break;
    int n = 0;
    vdm_ABACardReaderNumData(p->reader, &n);
    if (card == 1)
      for (int k = 1; k <= 3; ++k) *values[k - 1] = AbaPartItem(p, n, k);
    else if (card == 2)
      for (int k = 1; k <= 7; ++k) *values[k + 2] = AbaPartItem(p, n, k);
  }
  std::strcpy(p->scope_name, s.name);
  *domain = d;
}

void vdm_ABAFil_Part(vdm_ABAFil* p, vdm_ABAFil** part)
{
  *part = nullptr;
  AbaPartParams s;
  AbaPartReadParams(p, false, &s);
  if (!s.hasname) return vdm_ABAFilReportError(p, 2, "NAME");
  if (std::strchr(s.name, '.'))
    return AbaPartFailPeriod(p, "Part %s has invalid period in name", s.name);
  if (!AbaPartNameFits(p, s.name)) return;
  vdm_ABAFil* lib = vdm_ABAFilPartLibrary(p, s.name);
  if (!lib || !lib->frame.open || lib->frame.ierr) return AbaPartFail(p);
  *part = lib;
}

void vdm_ABAFilInstanceMesh(vdm_ABAFil* p, vdm_ABAFilDomain* d)
{
  vdm_ABAFil* part = AbaPartOfDomain(p, d);
  if (!part) return;
  AbaPartPlacement(d);
  for (int n = 1; n <= part->numnp; ++n) {
    const int id = AbaPartNodeId(part, n);
    int index = vdm_ABAFilIdIndex(d->nodemap, id);
    if (index == 0) {
      index = ++p->numnp;
      vdm_ABAFilIdMade(d->nodemap, id, index);
    }
    // (a node the part's elements made and it never defined refuses the part itself)
    vdm_ABAFilNodeDefined(p, index);
    double x[3];
    vis_ConnectCoordsdv(part->connect, 1, &n, x);
    vdm_ABAFilDomainTransform(p, d, x, x);
    vis_ConnectSetCoordsdv(p->connect, index, x);
    vis_ConnectSetNodeAssoc(p->connect, 10, index, id);
  }
  int maxnode = 0;
  vis_ConnectMaxElemNode(part->connect, &maxnode);
  std::vector<int> nodes(size_t(maxnode > 0 ? maxnode : 1), 0);
  // With the plane code (25), which the kit's planar element types need.
  static const int kCopied[] = {8, 0, 12, 3, 31, 32, 10, 25};
  for (int e = 1; e <= part->numel; ++e) {
    const int id = AbaPartElemAssoc(part, 10, e);
    int index = vdm_ABAFilIdIndex(d->elemmap, id);
    if (index == 0) {
      index = ++p->numel;
      vdm_ABAFilIdMade(d->elemmap, id, index);
    }
    int shape = 0, maxi = 0, maxj = 0, maxk = 0, num = 0;
    vis_ConnectTopology(part->connect, e, &shape, &maxi, &maxj, &maxk);
    vis_ConnectSetTopology(p->connect, index, shape, maxi, maxj, maxk);
    vis_ConnectElemNode(part->connect, e, &num, nodes.data());
    for (int i = 0; i < num; ++i)
      if (nodes[size_t(i)] > 0)
        nodes[size_t(i)] = vdm_ABAFilIdIndex(d->nodemap, AbaPartNodeId(part, nodes[size_t(i)]));
    if (num > 0) vis_ConnectSetElemNode(p->connect, index, nodes.data());
    for (int type : kCopied)
      vis_ConnectSetElemAssoc(p->connect, type, index, AbaPartElemAssoc(part, type, e));
    vis_ConnectSetElemAssoc(p->connect, 11, index, AbaPartElemAssoc(part, 11, e));
  }
  if (part->quadratic) p->quadratic = 1;
  if (part->maxdim == 2) {
    p->maxdim = 2;
    p->twodtype = part->twodtype;
  }
  auto node = [&](int i) { return vdm_ABAFilIdIndex(d->nodemap, AbaPartNodeId(part, i)); };
  auto elem = [&](int i) { return vdm_ABAFilIdIndex(d->elemmap, AbaPartElemAssoc(part, 10, i)); };
  std::vector<int> keyOf(size_t(part->numelset) + 1, 0);
  const bool ok = AbaPartEachSet(part->nsets, part->numnset,
                                 [&](vis_IdTran* s) {
                                   int parent = 0, child = 0;
                                   vis_IdTranGetEntType(s, &parent, &child);
                                   return AbaPartCopySet(p, d, s, p->nsets, p->nset_names,
                                                         &p->numnset, parent == 1, false, node);
                                 }) &&
                  AbaPartEachSet(part->elsets, part->numelset,
                                 [&](vis_IdTran* s) {
                                   int parent = 0, child = 0, label = 0;
                                   vis_IdTranGetEntType(s, &parent, &child);
                                   if (!AbaPartCopySet(p, d, s, p->elsets, p->elset_names,
                                                       &p->numelset, parent == 4, false, elem))
                                     return false;
                                   void* copy = nullptr;
                                   vsy_HashTableLookup(p->elsets, p->numelset, &copy);
                                   vis_IdTranSetLabel(static_cast<vis_IdTran*>(copy), p->numelset);
                                   vis_IdTranGetLabel(s, &label);
                                   if (label > 0 && label <= part->numelset)
                                     keyOf[size_t(label)] = p->numelset;
                                   return true;
                                 }) &&
                  AbaPartKeyCopies(p, d, part, keyOf);
  if (!ok && !p->frame.ierr) AbaPartFail(p);
}

void vdm_ABAFilInstanceSets(vdm_ABAFil* p, vdm_ABAFilDomain* d)
{
  vdm_ABAFil* part = AbaPartOfDomain(p, d);
  if (!part) return;
  static const int kCarried[] = {13, 14, 4};
  for (int e = 1; e <= part->numel; ++e) {
    const int index = vdm_ABAFilIdIndex(d->elemmap, AbaPartElemAssoc(part, 10, e));
    if (index == 0) continue;
    for (int type : kCarried)
      vis_ConnectSetElemAssoc(p->connect, type, index, AbaPartElemAssoc(part, type, e));
  }
  auto elem = [&](int i) { return vdm_ABAFilIdIndex(d->elemmap, AbaPartElemAssoc(part, 10, i)); };
  // Each face and edge set's copy, by the part's set, for the surfaces.
  std::vector<std::pair<vis_IdTran*, int>> copies;
  bool ok = AbaPartEachSet(part->surfsets, part->numsurfset, [&](vis_IdTran* s) {
    copies.emplace_back(s, p->numsurfset + 1);
    return AbaPartCopySet(p, d, s, p->surfsets, nullptr, &p->numsurfset, false, true, elem);
  });
  if (ok) ok = AbaPartInstanceSurfaces(p, d, part, copies);
  if (!ok) AbaPartFail(p);
}

void vdm_ABAFilInstanceProps(vdm_ABAFil* p, vdm_ABAFilDomain* d)
{
  vdm_ABAFil* part = AbaPartOfDomain(p, d);
  if (!part) return;
  if (part->has_elemattr13) p->has_elemattr13 = 1;
  if (part->has_matsys) p->has_matsys = 1;
  AbaPartPlacement(d);
  AbaPartPropCopy c{p, d, part, {}, {}, {}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) c.r[3 * i + j] = d->rotation[i][j];
  bool ok = true;
  for (int n = 1; ok && n <= part->numnp; ++n) {
    int system = 0;
    vis_ConnectNodeAssoc(part->connect, 4, 1, &n, &system);
    if (system <= 0) continue;
    const int index = vdm_ABAFilIdIndex(d->nodemap, AbaPartNodeId(part, n));
    const int placed = c.System(system);
    ok = placed >= 0;
    if (ok && index) vis_ConnectSetNodeAssoc(p->connect, 4, index, placed);
  }
  for (int e = 1; ok && e <= part->numel; ++e) {
    const int index = vdm_ABAFilIdIndex(d->elemmap, AbaPartElemAssoc(part, 10, e));
    if (index == 0) continue;
    const int prop = AbaPartElemAssoc(part, 2, e);
    if (prop > 0) {
      const int placed = c.Property(prop);
      ok = placed >= 0;
      if (!ok) break;
      vis_ConnectSetElemAssoc(p->connect, 2, index, placed);
      vis_ConnectSetElemAssoc(p->connect, 3, index, placed);
      // Every element keeps its own material direction, not only the
      // first of each property.
      ok = c.Vector(29, e, index);
    }
    // Systems of the element and of its material refer to the model's
    // placed copies.
    for (int type : {4, 13}) {
      const int system = AbaPartElemAssoc(part, type, e);
      if (system <= 0) continue;
      const int placed = c.System(system);
      ok = ok && placed >= 0;
      if (ok) vis_ConnectSetElemAssoc(p->connect, type, index, placed);
    }
    if (ok && AbaPartElemAssoc(part, 4, e) < 0) ok = c.Vector(28, e, index);
  }
  if (!ok) AbaPartFail(p);
}

}  // extern "C"
