// The model writer of the output-database bridge: a kit model becomes one part
// "Part-1-1" with its nodes, its elements in groups of one type, property and feature
// (each group an element set and a section category "eset-<k>"), one instance of it, the
// model's named node and element sets and its coordinate systems.
#include "vdm/vdmodbWrite_p.h"

#include "vdm/odbapi/odbapi.h"
#include "vdm/vdmodb.h"
#include "vdm/vdm_ABALib.h"
#include "vdm/vdm_ABALibElemType.h"
#include "vdm/vdm_ConnOrder.h"
#include "vdm/vdm_LibFrame_p.h"
#include "vis/vis_Connect.h"
#include "vis/vis_CoordSys.h"
#include "vis/vis_EProp.h"
#include "vis/vis_GProp.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_MProp.h"
#include "vis/vis_Model.h"
#include "vis/vis_SProp.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_List.h"

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

const char* const vdm_odbPartName = "Part-1-1";

namespace {

constexpr const char* kWriteModelFn = "vdm_ABALibWriteModel";
constexpr int kModelGProp = 2674;
constexpr int kModelSProps = 2280;
constexpr int kModelEProps = 2300;
constexpr int kModelNodeSets = 2113;
constexpr int kModelElemSets = 2114;
constexpr int kModelCoordSys = 2100;

// The type name cut at its first blank.
std::string WriteTypeName(const char* padded)
{
  std::string name(padded);
  const std::size_t blank = name.find(' ');
  return blank == std::string::npos ? name : name.substr(0, blank);
}

struct WriteElemKind {
  int shape = 0, maxi = 0, maxj = 0, maxk = 0;
  int pid = 0, feature = 0, plane = 0;
  std::string type;  // cut at the first blank; "UNKNOWN" when no type fits
  int variant = -1;
};

WriteElemKind WriteKindOf(vis_Connect* cn, int e, int analysis)
{
  WriteElemKind k;
  vis_ConnectTopology(cn, e, &k.shape, &k.maxi, &k.maxj, &k.maxk);
  vis_ConnectElemAssoc(cn, 2, 1, &e, &k.pid);
  vis_ConnectElemAssoc(cn, 0, 1, &e, &k.feature);
  vis_ConnectElemAssoc(cn, 25, 1, &e, &k.plane);
  char name[9] = "";
  vdm_ABALibElemTypeName(k.shape, k.maxi, k.maxj, k.maxk, analysis, k.feature, k.plane, name,
                         &k.variant);
  k.type = WriteTypeName(name);
  return k;
}

bool WriteFeatureWritten(int feature)
{
  switch (feature) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 9:
    case 13:
      return true;
    default:
      return false;
  }
}

// The labels of the entries of a kit set of node or element indices, in the set's order;
// entries that name no entity of the model are passed over.
std::vector<int> WriteSetLabels(vis_IdTran* set, const std::vector<int>& labels)
{
  int n = 0;
  vis_IdTranInq(set, &n);
  std::vector<int> out;
  for (int i = 1; i <= n; ++i) {
    int index = 0;
    vis_IdTranGetId(set, i, &index);
    if (index >= 1 && index < int(labels.size())) out.push_back(labels[std::size_t(index)]);
  }
  return out;
}

// The model's named sets, in ascending key order: a set without a name is written under
// the prefix with its key, an empty set not at all.
void WriteModelSets(odbapi::Assembly& assembly, vsy_HashTable* sets, const std::string& prefix,
                    const std::vector<int>& labels, bool nodes)
{
  if (!sets) return;
  vsy_HashTableInitIterOrder(sets);
  int key = 0;
  void* data = nullptr;
  for (vsy_HashTableNextIter(sets, &key, &data); key; vsy_HashTableNextIter(sets, &key, &data)) {
    auto* set = static_cast<vis_IdTran*>(data);
    if (!set) continue;
    const std::vector<int> members = WriteSetLabels(set, labels);
    if (members.empty()) continue;
    char name[81] = "";
    vis_IdTranGetName(set, name);
    const std::string setname = name[0] ? std::string(name) : vdm_odbNumbered(prefix, key);
    if (nodes)
      assembly.addNodeSet(setname, vdm_odbPartName, members);
    else
      assembly.addElementSet(setname, vdm_odbPartName, members);
  }
}

// The coordinate systems of types 1 to 3, each by its origin and the ends of its first two
// axes; the kit's type number is passed as the database's.
void WriteOdbCsys(odbapi::Assembly& assembly, vsy_HashTable* systems)
{
  if (!systems) return;
  vsy_HashTableInitIterOrder(systems);
  int key = 0;
  void* data = nullptr;
  for (vsy_HashTableNextIter(systems, &key, &data); key;
       vsy_HashTableNextIter(systems, &key, &data)) {
    auto* cs = static_cast<vis_CoordSys*>(data);
    if (!cs) continue;
    int type = 0;
    vis_CoordSysInq(cs, &type);
    if (type < 1 || type > 3) continue;
    float origin[3] = {0, 0, 0}, axes[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    vis_CoordSysGetOriginTriad(cs, origin, axes);
    const odbapi::Vec3 o{origin[0], origin[1], origin[2]};
    const odbapi::Vec3 p1{double(origin[0] + axes[0]), double(origin[1] + axes[1]),
                          double(origin[2] + axes[2])};
    const odbapi::Vec3 p2{double(origin[0] + axes[3]), double(origin[1] + axes[4]),
                          double(origin[2] + axes[5])};
    assembly.addDatumCsysByThreePoints(vdm_odbNumbered("TRANSFORMATION-", key), type, o, p1, p2);
  }
}

// The title the database is created with: the global property's text of type 3.
std::string WriteTitle(vis_Model* model)
{
  void* gp = nullptr;
  vis_ModelGetObject(model, kModelGProp, &gp);
  if (!gp) return {};
  int flag = 0;
  vis_GPropValueFlag(static_cast<vis_GProp*>(gp), 3, &flag);
  if (flag != 1) return {};
  char title[82] = "";
  vis_GPropValueString(static_cast<vis_GProp*>(gp), 3, title);
  return title;
}

// The analysis kind: value 0 of the first solution property, 1 without one.
int WriteOdbAnalysis(vis_Model* model)
{
  vsy_List* list = nullptr;
  vis_ModelGetList(model, kModelSProps, &list);
  if (!list) return 1;
  vsy_ListInitIter(list);
  int pos = 0;
  void* obj = nullptr;
  vsy_ListNextIter(list, &pos, &obj);
  if (!obj) return 1;
  int flag = 0;
  vis_SPropValueFlag(static_cast<vis_SProp*>(obj), 0, &flag);
  if (flag != 1) return 1;
  int value = 1;
  vis_SPropValueInteger(static_cast<vis_SProp*>(obj), 0, &value);
  return value;
}

// Creates the database: the library is closed when the database library refuses it.
bool WriteCreate(vdm_ABALib* p, const std::string& title)
{
  const std::string path = p->odbf.newname;
  try {
    std::unique_ptr<odbapi::Database> db = odbapi::provider().create(path, title, "", path);
    p->odbf.odb = db.release();
  } catch (...) {
    std::string text = "internal error";
    try {
      throw;
    } catch (const odbapi::Error& e) {
      text = e.what();
    } catch (...) {}
    vdm_LibFrameFail(&p->frame, kWriteModelFn, SYS_ERROR_FILE, text.c_str());
    vdm_ABALibFreeMembers(p);
    p->frame.open = 0;
    vdm_odbRelease(p);
    return false;
  }
  p->odbf.newname[0] = '\0';
  vdm_odbHoldPath(p, path.c_str());
  return true;
}

// Everything after the creation; the database library's errors pass to the caller.
void WriteModelBody(vdm_ABALib* p, vis_Model* model, vis_Connect* cn)
{
  odbapi::Database& db = *p->odbf.odb;
  vdm_odbWriter& w = *p->odbf.writer;
  vis_ConnectNumber(cn, 1, &w.numnode);
  vis_ConnectNumber(cn, 4, &w.numelem);
  vsy_HashTable* eprops = nullptr;
  vis_ModelGetHashTable(model, kModelEProps, &eprops);
  vis_ConnectDimension(cn, &w.dim);

  int dimvalue = 3, ncoord = 3;
  if (w.dim == 3) {
    dimvalue = 0;
  } else if (w.dim == 2) {
    int one = 1;
    if (w.numelem >= 1) vis_ConnectElemAssoc(cn, 25, 1, &one, &w.planekind);
    dimvalue = w.planekind == 1 || w.planekind == 2 ? 1 : 2;
    ncoord = 2;
  }
  odbapi::PartWriter& part = db.addPart(vdm_odbPartName, dimvalue, 0);

  // Nodes: the whole model is the set "nset-1" of the instance.
  w.nodelabels.assign(std::size_t(w.numnode) + 1, 0);
  std::vector<odbapi::Node> nodes(std::size_t(w.numnode));
  vdm_odbWrittenSet all{{}, 0, "nset-1"};
  for (int i = 1; i <= w.numnode; ++i) {
    odbapi::Node& n = nodes[std::size_t(i - 1)];
    vis_ConnectNodeAssoc(cn, 10, 1, &i, &n.label);
    w.nodelabels[std::size_t(i)] = n.label;
    all.indices.push_back(i);
    float xyz[3] = {0, 0, 0};
    vis_ConnectCoords(cn, 1, &i, xyz);
    n.coordinates[0] = xyz[0];
    n.coordinates[1] = xyz[1];
    n.coordinates[2] = ncoord == 3 ? xyz[2] : 0.0f;
    // A plane model on the axis of an axisymmetric one keeps its other coordinate.
    if (dimvalue == 2 && xyz[1] == 0.0f) n.coordinates[1] = xyz[2];
  }
  w.nodesets.push_back(std::move(all));
  part.addNodes(nodes, "nset-1");
  nodes.clear();

  w.setmax = 0;
  const int analysis = WriteOdbAnalysis(model);

  // Groups by type name, property and feature, numbered as their first elements come.
  w.elemcat.assign(std::size_t(w.numelem) + 1, 0);
  w.elemlabels.assign(std::size_t(w.numelem) + 1, 0);
  std::map<std::string, int> keys;
  std::vector<WriteElemKind> firsts;
  for (int e = 1; e <= w.numelem; ++e) {
    vis_ConnectElemAssoc(cn, 10, 1, &e, &w.elemlabels[std::size_t(e)]);
    WriteElemKind k = WriteKindOf(cn, e, analysis);
    if (k.type == "UNKNOWN" || !WriteFeatureWritten(k.feature)) continue;
    const std::string key = k.type + " " + std::to_string(k.pid) + " " + std::to_string(k.feature);
    auto it = keys.find(key);
    if (it == keys.end()) {
      it = keys.emplace(key, int(firsts.size()) + 1).first;
      firsts.push_back(k);
    }
    w.elemcat[std::size_t(e)] = it->second;
  }

  int maxnode = 0;
  vis_ConnectMaxElemNode(cn, &maxnode);
  std::vector<int> kit(std::size_t(maxnode) + 1), ordered(std::size_t(maxnode) + 1);
  for (int g = 1; g <= int(firsts.size()); ++g) {
    const WriteElemKind& first = firsts[std::size_t(g - 1)];
    const std::string setname = vdm_odbNumbered("eset-", g);
    vdm_odbWrittenSet set{{}, 0, setname};
    std::vector<odbapi::Element> elements;
    for (int e = 1; e <= w.numelem; ++e) {
      if (w.elemcat[std::size_t(e)] != g) continue;
      int n = 0;
      vis_ConnectElemNode(cn, e, &n, kit.data());
      // A list the order table cannot take goes out in the kit's own order, never with the
      // previous element's nodes left in the scratch list.
      const int* from = kit.data();
      if (first.variant != -1 &&
          vdm_ConnOrderConvertBack(p->frame.connorder, n, first.shape, first.variant, kit.data(),
                                   ordered.data()) == SYS_ERROR_NONE)
        from = ordered.data();
      odbapi::Element el;
      el.label = w.elemlabels[std::size_t(e)];
      el.type = first.type;
      el.sectionCategory = setname;
      el.connectivity.resize(std::size_t(n));
      for (int j = 0; j < n; ++j) {
        const int node = from[j];
        el.connectivity[std::size_t(j)] =
            node >= 1 && node <= w.numnode ? w.nodelabels[std::size_t(node)] : 0;
      }
      elements.push_back(std::move(el));
      set.indices.push_back(e);
    }
    odbapi::SectionCategory category;
    category.name = category.description = setname;
    vdm_odbWriteSection(p, db, category, first.pid, eprops, first.feature);
    std::vector<std::string> points;
    for (const odbapi::SectionPoint& sp : category.sectionPoints) points.push_back(sp.description);
    w.catnames.push_back(setname);
    w.catpoints.push_back(std::move(points));
    w.catorder.emplace_back(first.shape, first.variant);
    w.elemsets.push_back(std::move(set));
    part.addElements(elements, setname, category);
  }

  odbapi::Assembly& assembly = db.rootAssembly();
  assembly.addInstance(vdm_odbPartName, vdm_odbPartName);
  vsy_HashTable* nodesets = nullptr;
  vsy_HashTable* elemsets = nullptr;
  vsy_HashTable* systems = nullptr;
  vis_ModelGetHashTable(model, kModelNodeSets, &nodesets);
  vis_ModelGetHashTable(model, kModelElemSets, &elemsets);
  vis_ModelGetHashTable(model, kModelCoordSys, &systems);
  WriteModelSets(assembly, nodesets, "nodeset-", w.nodelabels, true);
  WriteModelSets(assembly, elemsets, "elemset-", w.elemlabels, false);
  WriteOdbCsys(assembly, systems);
  db.save();
}

}  // namespace

std::string vdm_odbNumbered(const std::string& text, int number)
{
  return text + std::to_string(number);
}

std::string vdm_odbMaterialName(vdm_ABALib* p, int mid, const std::string& fallback)
{
  if (mid == 0 || !p->odbf.mprops) return fallback;
  void* mp = nullptr;
  vsy_HashTableLookup(p->odbf.mprops, mid, &mp);
  if (!mp) return fallback;
  char name[82] = "";
  vis_MPropGetName(static_cast<vis_MProp*>(mp), name);
  return name;
}

void vdm_odbWriterRelease(vdm_ABALib* p)
{
  delete p->odbf.writer;
  p->odbf.writer = nullptr;
}

extern "C" void vdm_odbWriteModel(vdm_ABALib* p, vis_Model* model)
{
  if (!p->odbf.newname[0])
    return vdm_LibFrameFail(&p->frame, kWriteModelFn, SYS_ERROR_FILE,
                            "File not opened with VDM_STATUS_NEW");
  try {
    const std::string title = model ? WriteTitle(model) : std::string();
    if (!WriteCreate(p, title)) return;
    vis_Connect* cn = nullptr;
    if (model) vis_ModelGetObject(model, VIS_CONNECT, reinterpret_cast<void**>(&cn));
    if (!cn)
      return vdm_LibFrameFail(&p->frame, kWriteModelFn, SYS_ERROR_OPERATION,
                              "No nodes and elements");
    vdm_odbWriterRelease(p);
    p->odbf.writer = new vdm_odbWriter;
    WriteModelBody(p, model, cn);
  } catch (const odbapi::Error& e) {
    vdm_LibFrameFail(&p->frame, kWriteModelFn, SYS_ERROR_FILE, e.what());
  } catch (...) {
    vdm_LibFrameFail(&p->frame, kWriteModelFn, SYS_ERROR_FILE, "internal error");
  }
}
