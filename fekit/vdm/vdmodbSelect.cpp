// The column selection of dataset reads: the requested nodes or elements turned into one set
// per part instance, so that a read asks the database for the subset of a field output on
// each instance instead of the whole output, and the start of each entity's values in a
// whole read.
#include "vdm/vdmodbRead_p.h"

#include "vdm/odbapi/odbapi.h"
#include "vdm/vdmodbMesh_p.h"
#include "vis/vis_Connect.h"
#include "vis/vis_IdTran.h"
#include "vsy/vsy_CFormat_p.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_IntVec.h"

#include <new>
#include <string>

namespace {

constexpr int kOdbSelNode = 1;
constexpr int kOdbSelElem = 4;
constexpr int kOdbSelByNodes = 1;
constexpr int kOdbSelByPoints = 12;

bool OdbSelStands(vdm_ABALib* p, int enttype, int id, vis_IdTran* valid)
{
  if (valid) {
    int index = 0;
    vis_IdTranIndex(valid, id, &index);
    return index != 0;
  }
  const int count = enttype == kOdbSelNode ? p->odbf.numnp : p->odbf.numel;
  return id >= 1 && id <= count;
}

int OdbSelSlot(vdm_ABALib* p, int enttype, int entity)
{
  int slot = 0;
  vsy_IntVecGet(enttype == kOdbSelNode ? p->odbf.nodeinst : p->odbf.eleminst, entity, &slot);
  return slot - 1;
}

int OdbSelLabel(vdm_ABALib* p, int enttype, int entity)
{
  int label = 0;
  if (enttype == kOdbSelNode)
    vis_ConnectNodeAssoc(p->connect, 10, 1, &entity, &label);
  else
    vis_ConnectElemAssoc(p->connect, 10, 1, &entity, &label);
  return label;
}

}  // namespace

vdm_odbSelect* vdm_odbReadSelect(vdm_ABALib* p)
{
  vdm_odbFields& o = p->odbf;
  if (o.select) return o.select;
  auto* s = new (std::nothrow) vdm_odbSelect();
  if (s) {
    s->nodes.columns = vis_IdTranBegin();
    s->elems.columns = vis_IdTranBegin();
  }
  if (!s || !s->nodes.columns || !s->elems.columns) {
    if (s) {
      vis_IdTranEnd(s->nodes.columns);
      vis_IdTranEnd(s->elems.columns);
    }
    delete s;
    vdm_LibFrameFail(&p->frame, "vdm_ABALibReadDataset", SYS_ERROR_MEMORY, "Allocation");
    return nullptr;
  }
  o.select = s;
  return s;
}

void vdm_odbReadRelease(vdm_ABALib* p)
{
  vdm_odbSelect* s = p->odbf.select;
  p->odbf.select = nullptr;
  if (!s) return;
  // The sets stay in the database, which owns them.
  vis_IdTranEnd(s->nodes.columns);
  vis_IdTranEnd(s->elems.columns);
  delete s;
}

int vdm_odbSelectSets(vdm_ABALib* p, int enttype, int n, const int* ids, vis_IdTran* valid,
                      const odbapi::SetView** sets, int* flags, int* whole)
{
  vdm_odbSelect* s = vdm_odbReadSelect(p);
  if (!s || n < 1) return 0;
  std::vector<int> list(ids, ids + n);
  bool any = false;
  for (int& id : list) {
    if (OdbSelStands(p, enttype, id, valid))
      any = true;
    else
      id = 0;
  }
  if (!any) return 0;
  vis_IdTran* columns = enttype == kOdbSelNode ? s->nodes.columns : s->elems.columns;
  if (vis_IdTranMatchIds(columns, n, list.data())) return 1;

  const int ninst = p->odbf.ninst;
  for (int k = 0; k < ninst; ++k) flags[k] = 0;
  *whole = 0;
  // The labels of each instance slot, in the order the numbers were asked for.
  std::vector<std::vector<int>> labels(std::size_t(ninst > 0 ? ninst : 0));
  for (int id : list) {
    if (id == 0) continue;
    const int slot = OdbSelSlot(p, enttype, id);
    if (slot < 0 || slot >= ninst) continue;
    flags[slot] = 1;
    // Entities of the root assembly itself cannot be named by an instance set.
    if (slot == ninst - 1) {
      *whole = 1;
      return 1;
    }
    labels[std::size_t(slot)].push_back(OdbSelLabel(p, enttype, id));
  }

  odbapi::Assembly& root = p->odbf.odb->rootAssembly();
  for (int k = 0; k < ninst - 1; ++k) {
    if (labels[std::size_t(k)].empty()) continue;
    char name[32];
    vsy_CFormatString(name, sizeof name, "qoz-%d", ++s->setcounter);
    const std::string instance = p->odbf.inst[k]->name;
    try {
      sets[k] = enttype == kOdbSelNode
                    ? &root.addNodeSet(name, instance, labels[std::size_t(k)])
                    : &root.addElementSet(name, instance, labels[std::size_t(k)]);
      flags[k] = 1;
    } catch (const odbapi::Error&) {
      // A label the database refuses, or a set it would not make for another reason: the
      // slot's set (if any) names an earlier selection, so the read takes the whole field
      // output and keeps the requested entities only.
      sets[k] = nullptr;
      *whole = 1;
      break;
    }
  }
  return 1;
}

void vdm_odbEntityOffsets(vis_IdTran* ids, int enttype, int subtype, vis_Connect* connect,
                          int words, int64_t* offsets, int64_t count)
{
  int n = 0;
  if (ids)
    vis_IdTranCount(ids, 1, &n);
  else
    vis_ConnectNumber(connect, enttype == kOdbSelElem ? SYS_ELEM : SYS_NODE, &n);
  int64_t o = 0;
  for (int i = 1; i <= n; ++i) {
    int entity = i;
    if (ids) vis_IdTranGetId(ids, i, &entity);
    int multiplicity = 1;
    // An entity outside the table still takes its place, as the record length counts it.
    if (entity >= 1 && entity <= count) {
      if (subtype == kOdbSelByNodes) vis_ConnectElemNodeSize(connect, entity, &multiplicity);
      if (subtype == kOdbSelByPoints) vis_ConnectNumEIP(connect, entity, &multiplicity);
      offsets[entity - 1] = o;
    }
    o += int64_t(words) * (multiplicity > 0 ? multiplicity : 0);
  }
}
