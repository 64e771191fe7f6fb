// The output database's mesh: part instances and the root assembly numbered globally,
// nodes, display bodies and elements with their types, section categories and
// section points, and the integration-point counts of "IVOL" output.
#include "vdm/vdmodbMesh_p.h"

#include "vdm/odbapi/odbapi.h"
#include "vdm/vdmodb_p.h"
#include "vdm/vdm_ABALibElemType.h"
#include "vdm/vdm_ConnOrder.h"
#include "vis/vis_Connect.h"
#include "vis/vis_Group.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_Shape.h"
#include "vsy/vsy_CVect.h"
#include "vsy/vsy_Dictionary.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_IntDict.h"
#include "vsy/vsy_IntVec.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_Pack.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kMeshOdbType = 8;
// The last row of the type table is the UNKNOWN row. Because it is an ordinary index, a type with
// no match can be read from the table like any other.
constexpr int kMeshUnknownRow = VDM_ABA_NUMELEMTYPE - 1;
// Coordinates this close to 0 are noise of the single-precision store.
constexpr double kMeshTiny = 1e-20;
// Section-point code types: by position, plain point of a layer, bottom, top, middle,
// second and fourth of five.
constexpr int kSpPosition = 4, kSpPlain = 0, kSpBottom = 7, kSpTop = 8, kSpMiddle = 1,
              kSpSecond = 9, kSpFourth = 10;
// 2^24 - 1 = 16777215 is the largest number that a packed section-point code may carry beside its
// type. The same limit bounds layer numbers, the points of a category and integration-point
// numbers.
constexpr int kSpMaxNumber = (1 << 24) - 1;

// Zeroed storage of the kit's allocator, NULL when it cannot be made.
void* MeshCalloc(std::size_t count, std::size_t size)
{
  // Dividing instead of multiplying finds a product that would wrap around and give a block
  // smaller than the caller indexes.
  if (count != 0 && size > SIZE_MAX / count) return nullptr;
  const std::size_t bytes = count * size;
  // A request for nothing still asks for one byte, so that NULL means failure alone. The caller
  // owns the block and gives it back with vsy_Free.
  void* m = vsy_Malloc(bytes != 0 ? bytes : 1);
  if (m) std::memset(m, 0, bytes);
  return m;
}

// Records the failure on the library's frame and returns false in every case, so that a step can
// fail and leave in one return statement.
bool MeshFail(vdm_ABALib* p, int code, const char* message)
{
  vdm_LibFrameFail(&p->frame, "vdm_odbOpen", code, message);
  return false;
}

// Ends the maps first and then the table that lists them; after the table is gone nothing here
// would still point to them.
void MeshEndIdTrans(vsy_HashTable* table)
{
  if (!table) return;
  vsy_HashTableForEach(table, [](void* data) { vis_IdTranEnd(static_cast<vis_IdTran*>(data)); });
  vsy_HashTableEnd(table);
}

// The keys are record positions counted from 1, that is i + 1 for o.inst[i]. A key without an
// entry leaves data at NULL, which the caller receives.
vis_IdTran* MeshTran(vsy_HashTable* table, int key)
{
  void* data = nullptr;
  vsy_HashTableLookup(table, key, &data);
  return static_cast<vis_IdTran*>(data);
}

// What one instance (or the root assembly) gives the conversion, read once.
struct MeshEntity {
  std::string name;
  // The nodes and elements are copies that live only until their record is converted; MeshNodes
  // and MeshElements then empty them. The categories stay, since every element of the entity may
  // look one up.
  std::vector<odbapi::Node> nodes;
  std::vector<odbapi::Element> elements;
  std::unordered_map<std::string, odbapi::SectionCategory> categories;
  bool root = false;
};

void MeshReadCategories(MeshEntity* e, const std::vector<odbapi::SectionCategory>& list)
{
  // emplace does not replace an entry, so of several categories with one name the first in the
  // list is kept.
  for (const odbapi::SectionCategory& c : list) e->categories.emplace(c.name, c);
}

// Step 1: the record table with the running totals.
bool MeshInstances(vdm_ABALib* p, std::vector<MeshEntity>* entities)
{
  vdm_odbFields& o = p->odbf;
  odbapi::Assembly& assembly = o.odb->rootAssembly();
  const std::vector<const odbapi::Instance*> instances = assembly.instances();
  // One entry more than there are instances: the root assembly takes the last place.
  // vdm_odbInstanceOf relies on that when it answers an empty name with the last record.
  entities->resize(instances.size() + 1);
  for (std::size_t i = 0; i < instances.size(); ++i) {
    MeshEntity& e = (*entities)[i];
    e.name = instances[i]->name();
    e.nodes = instances[i]->nodes();
    e.elements = instances[i]->elements();
    MeshReadCategories(&e, instances[i]->sectionCategories());
  }
  MeshEntity& root = entities->back();
  root.name = o.asmname;
  root.root = true;
  root.nodes = assembly.nodes();
  root.elements = assembly.elements();
  MeshReadCategories(&root, assembly.sectionCategories());

  // The totals are summed in 64 bits so that they can be compared with INT_MAX before anything is
  // narrowed to int.
  long long numnp = 0, numel = 0;
  for (const MeshEntity& e : *entities) {
    numnp += static_cast<long long>(e.nodes.size());
    numel += static_cast<long long>(e.elements.size());
  }
  // Global numbers are ints: a model beyond them cannot be numbered.
  if (numnp >= INT_MAX || numel >= INT_MAX) return MeshFail(p, SYS_ERROR_MEMORY, "Allocation");

  const int ninst = static_cast<int>(entities->size());
  // The pointer array starts zeroed. If a later record cannot be made, vdm_odbMeshRelease finds
  // NULL in the places not yet filled and passes over them.
  o.inst = static_cast<vdm_odbInstance**>(MeshCalloc(std::size_t(ninst), sizeof(vdm_odbInstance*)));
  o.instdict = vsy_DictionaryBegin();
  o.instnum = vsy_IntDictBegin();
  o.nodetran = vsy_HashTableBegin();
  o.elemtran = vsy_HashTableBegin();
  o.nodeinst = vsy_IntVecBegin();
  o.nodelocal = vsy_IntVecBegin();
  o.eleminst = vsy_IntVecBegin();
  o.elemlocal = vsy_IntVecBegin();
  if (!o.inst || !o.instdict || !o.instnum || !o.nodetran || !o.elemtran || !o.nodeinst ||
      !o.nodelocal || !o.eleminst || !o.elemlocal)
    return MeshFail(p, SYS_ERROR_MEMORY, "Allocation");
  // Set only once the array and all tables exist; from here on the release walks this many places
  // of o.inst.
  o.ninst = ninst;
  int nodes = 0, elems = 0;
  for (int i = 0; i < ninst; ++i) {
    const MeshEntity& e = (*entities)[std::size_t(i)];
    auto* r = static_cast<vdm_odbInstance*>(MeshCalloc(1, sizeof(vdm_odbInstance)));
    if (!r) return MeshFail(p, SYS_ERROR_MEMORY, "Allocation");
    o.inst[i] = r;
    r->index = i;
    r->numnode = static_cast<int>(e.nodes.size());
    r->numelem = static_cast<int>(e.elements.size());
    // Numbers are global, start at 1 and run on from record to record. Records of 5, 3 and 0 nodes
    // get 1 to 5, 6 to 8 and the empty range 9 to 8, so last - first + 1 is the count even for an
    // empty record.
    r->firstnode = nodes + 1;
    r->firstelem = elems + 1;
    nodes += r->numnode;
    elems += r->numelem;
    r->lastnode = nodes;
    r->lastelem = elems;
    r->refnode[0] = r->refnode[1] = r->refnode[2] = -1;
    // The record keeps its name cut to the size of its field, while both dictionaries below are
    // keyed by the full name. Look up a record by the full name, not by r->name.
    std::snprintf(r->name, sizeof r->name, "%s", e.name.c_str());
    vsy_DictionaryInsert(o.instdict, e.name.c_str(), r);
    // Positions are stored from 1 because a look-up starts from 0, which can then mean that the
    // name is unknown.
    vsy_IntDictInsert(o.instnum, e.name.c_str(), i + 1);
    r->nodelabels = vis_IdTranBegin();
    r->elemlabels = vis_IdTranBegin();
    vis_IdTran* nodetran = vis_IdTranBegin();
    vis_IdTran* elemtran = vis_IdTranBegin();
    // Each map enters its table before the check for failures below, so that a partly built record
    // is still ended by vdm_odbMeshRelease. The record's own two label maps are reached through
    // o.inst[i], which was set above.
    if (nodetran) vsy_HashTableInsert(o.nodetran, i + 1, nodetran);
    if (elemtran) vsy_HashTableInsert(o.elemtran, i + 1, elemtran);
    // Every results read maps element labels through it: kept at hand, not looked up.
    r->elemglobal = elemtran;
    if (!r->nodelabels || !r->elemlabels || !nodetran || !elemtran)
      return MeshFail(p, SYS_ERROR_MEMORY, "Allocation");
    // Two pairs of maps with different contents: nodelabels and elemlabels take a local number to
    // the user's label and are searched backwards for a label, while nodetran and elemtran take a
    // local number to the global one.
    vis_IdTranDef(r->nodelabels, r->numnode);
    vis_IdTranDef(r->elemlabels, r->numelem);
    vis_IdTranDef(nodetran, r->numnode);
    vis_IdTranDef(elemtran, r->numelem);
    vis_IdTranSetName(nodetran, r->name);
    vis_IdTranSetName(elemtran, r->name);
    if (vis_IdTranError(r->nodelabels) || vis_IdTranError(r->elemlabels) ||
        vis_IdTranError(nodetran) || vis_IdTranError(elemtran))
      return MeshFail(p, SYS_ERROR_MEMORY, "Allocation");
  }
  o.numnp = nodes;
  o.numel = elems;
  if (vdm_ABALibSizeMesh(p, nodes, elems, 1, kMeshOdbType))
    return MeshFail(p, SYS_ERROR_MEMORY, "Allocation");
  return true;
}

// Widens a coordinate and turns noise into exactly 0: 1e-25 becomes 0, 1e-19 stays. A NaN fails
// both comparisons and passes through unchanged.
double MeshCoord(float v)
{
  const double d = v;
  return d >= -kMeshTiny && d <= kMeshTiny ? 0.0 : d;
}

// Step 2: nodes of every record.
bool MeshNodes(vdm_ABALib* p, std::vector<MeshEntity>& entities)
{
  vdm_odbFields& o = p->odbf;
  for (int i = 0; i < o.ninst; ++i) {
    vdm_odbInstance* r = o.inst[i];
    // An empty record has no first node, so nodes[0] below must not be reached for it.
    if (r->numnode == 0) continue;
    vsy_IntVecExpand(o.nodeinst, r->lastnode);
    vsy_IntVecExpand(o.nodelocal, r->lastnode);
    const int e1 = vsy_IntVecError(o.nodeinst), e2 = vsy_IntVecError(o.nodelocal);
    if (e1 || e2) return MeshFail(p, SYS_ERROR_MEMORY, "Allocation");
    vis_IdTran* tran = MeshTran(o.nodetran, i + 1);
    const std::vector<odbapi::Node>& nodes = entities[std::size_t(i)].nodes;
    // Labels counting up by one give a node's label from its number without a look-up.
    r->nodelabel1 = nodes[0].label;
    r->nodesrun = 1;
    for (int j = 0; j < r->numnode; ++j) {
      const odbapi::Node& n = nodes[std::size_t(j)];
      const int g = r->firstnode + j;
      // The sum is taken in 64 bits because a first label near INT_MAX plus j would overflow an
      // int. Labels 101, 102, 103 keep the flag; with 101, 102, 104 the third node clears it for
      // good.
      if (int64_t(n.label) != int64_t(r->nodelabel1) + j) r->nodesrun = 0;
      vis_IdTranSetId(r->nodelabels, j + 1, n.label);
      vis_IdTranSetId(tran, j + 1, g);
      vis_IdTranSetId(p->nodeids, g, n.label);
      const double xyz[3] = {MeshCoord(n.coordinates[0]), MeshCoord(n.coordinates[1]),
                             MeshCoord(n.coordinates[2])};
      vis_ConnectSetCoordsdv(p->connect, g, xyz);
      vis_ConnectSetNodeAssoc(p->connect, VIS_USERID, g, n.label);
      // The way back from a global number: the record's position and the local number in it, both
      // from 1. vdm_odbNodeInstance reads the first of them.
      vsy_IntVecSet(o.nodeinst, g, i + 1);
      vsy_IntVecSet(o.nodelocal, g, j + 1);
    }
    const int t1 = vis_IdTranError(r->nodelabels), t2 = vis_IdTranError(tran),
              t3 = vis_IdTranError(p->nodeids), c = vis_ConnectError(p->connect);
    if (t1 || t2 || t3 || c) return MeshFail(p, SYS_ERROR_MEMORY, "Allocation");
    // The copy has served: its memory goes back for the elements that follow.
    std::vector<odbapi::Node>().swap(entities[std::size_t(i)].nodes);
  }
  o.dim = 3;
  return true;
}

// Step 3: display bodies.
void MeshDisplayBodies(vdm_ABALib* p)
{
  // Runs after MeshNodes because vdm_odbGlobalNode searches the node labels that step stores.
  // Constraints naming an instance that is not in the dictionary are passed over without failing
  // the open.
  vdm_odbFields& o = p->odbf;
  for (const odbapi::Constraint& c : o.odb->rootAssembly().constraints()) {
    if (c.kind != odbapi::Constraint::Kind::DisplayBody) continue;
    void* data = nullptr;
    vsy_DictionaryLookup(o.instdict, c.instanceName.c_str(), &data);
    auto* r = static_cast<vdm_odbInstance*>(data);
    if (!r) continue;
    for (int k = 0; k < 3; ++k) {
      const odbapi::ReferenceNode& ref = c.referenceNodes[k];
      // Starting again from -1 means that a reference node whose owner or label cannot be found
      // stays marked as absent instead of keeping the value of an earlier constraint on the same
      // instance.
      r->refnode[k] = -1;
      if (ref.label == -1) continue;
      vdm_odbInstance* owner = vdm_odbInstanceOf(p, ref.instanceName);
      const int g = owner ? vdm_odbGlobalNode(p, owner, ref.label) : 0;
      if (g > 0) r->refnode[k] = g;
    }
    // A body is moved by its first reference node: without it there is nothing to show.
    if (r->refnode[0] != -1) r->displaybody = o.hasdisplaybody = 1;
  }
}

// The element type row with the description the element takes.
struct MeshType {
  // A description starts as the UNKNOWN row with no shape. The members besides row are kept apart
  // from the table because single elements change them without touching the row.
  int row = kMeshUnknownRow;
  int shape = 0, maxi = 0, maxj = 0, maxk = 0, n = 0, variant = 0;
};

void MeshTakeRow(int row, MeshType* t)
{
  const vdm_ABAElemType& r = vdm_ABALibElemTypes[row];
  t->row = row;
  t->shape = r.shape;
  t->maxi = r.maxi;
  t->maxj = r.maxj;
  t->maxk = r.maxk;
  t->variant = r.variant;
  // The node count is not in the row: it follows from the shape and its three orders, and
  // MeshElement compares it with the element's real connectivity.
  vis_ShapeNumNode(t->shape, t->maxi, t->maxj, t->maxk, &t->n);
}

// Two labels from position from on that are equal: a full quadratic element whose face
// and body centres are not separate nodes.
bool MeshRepeatsFrom(const std::vector<int>& labels, std::size_t from)
{
  // Comparing all pairs is cheap at this size: with 27 labels and from = 20 only 7 labels are
  // left, which is 21 pairs.
  for (std::size_t a = from; a < labels.size(); ++a)
    for (std::size_t b = a + 1; b < labels.size(); ++b)
      if (labels[a] == labels[b]) return true;
  return false;
}

// Where the element loop keeps what stays from one element to the next.
struct MeshElemState {
  // One state serves all records of the model, so names and numbers carry over from one record to
  // the next; MeshElements replaces only elemtran for each record. The two vectors grow to the
  // largest element met and are then reused.
  std::string typeName;
  bool haveType = false;
  MeshType type;  // the name's row as the elements of the name take it
  std::string catName;
  bool haveCat = false;
  int catNumber = 0, catTable = 0, catPoints = 0;
  std::vector<int> global, kit;
  vis_IdTran* elemtran = nullptr;  // the record's local element -> global number
};

// One element j of record i with global number g; false after a failure.
bool MeshElement(vdm_ABALib* p, int i, const MeshEntity& entity, int j, MeshElemState* s)
{
  vdm_odbFields& o = p->odbf;
  vdm_odbInstance* r = o.inst[i];
  const odbapi::Element& e = entity.elements[std::size_t(j)];
  const int g = r->firstelem + j;
  const int count = static_cast<int>(e.connectivity.size());

  // The row: looked up again only when the type name changes; a node count that the row
  // does not have turns the name's row into UNKNOWN for the elements that follow.
  if (!s->haveType || e.type != s->typeName) {
    s->typeName = e.type;
    s->haveType = true;
    MeshTakeRow(vdm_odbElemTypeRow(e.type.c_str()), &s->type);
  }
  // A copy, so that the changes below for this one element do not reach the row kept for the type
  // name.
  MeshType t = s->type;
  // If the row expects 8 nodes and the element has 6, this element becomes shape 0 with maxi = 6
  // and n = 6, and the name's row becomes UNKNOWN. Later elements of the name are then compared
  // with the node count of the UNKNOWN row.
  if (count != t.n) {
    if (s->type.row != kMeshUnknownRow) MeshTakeRow(kMeshUnknownRow, &s->type);
    t.row = kMeshUnknownRow;
    t.shape = 0;
    t.maxi = count;
    t.maxj = t.maxk = 0;
    t.n = count;
    t.variant = 0;
  }
  if (t.maxi == 3 && t.maxj == 3 && t.maxk == 3 && (t.n == 18 || t.n == 27)) {
    int c = 0;
    // c is the node count of the same shape without separate face and body nodes. If it is 20 for
    // an element of 27, labels 20 to 26 (from 0) are searched for repeats; one repeat is enough to
    // keep just the first 20. Variant 1 tells the order conversion below about it.
    vis_ShapeNumNode(t.shape, 3, 0, 0, &c);
    if (c > 0 && c < t.n && MeshRepeatsFrom(e.connectivity, std::size_t(c))) {
      t.maxj = t.maxk = 0;
      t.n = c;
      t.variant = 1;
    }
  }
  // Connectors to ground name one node: the other is 0.
  int from = 0;
  // The size test comes first, since connectivity[1] exists only from two labels on. Labels {0,
  // 57} give from = 1 and {57, 0} give from = 0; in both cases the element keeps the single node
  // 57.
  if (e.type.compare(0, 4, "CONN") == 0 && count >= 2 &&
      (e.connectivity[0] == 0 || e.connectivity[1] == 0)) {
    if (e.connectivity[0] == 0) from = 1;
    t.shape = 0;
    t.maxi = 1;
    t.maxj = t.maxk = 0;
    t.n = 1;
  }

  // Labels to global numbers before anything of the element is stored; a label of 0
  // names no node.
  if (s->global.size() < std::size_t(count) + 1) s->global.resize(std::size_t(count) + 1);
  const int* labels = e.connectivity.data() + from;
  if (!entity.root) {
    // All nodes of an instance's element belong to that instance, so one call translates them
    // together into local numbers. Adding firstnode - 1 makes them global: local 3 in a record
    // starting at node 6 is node 8. A result outside 1 to numnode is a label the instance does not
    // hold, and it ends the open.
    vis_IdTranIndices(r->nodelabels, t.n, labels, s->global.data());
    for (int k = 0; k < t.n; ++k) {
      int& node = s->global[std::size_t(k)];
      if (labels[k] == 0)
        node = 0;
      else if (node < 1 || node > r->numnode)
        return MeshFail(p, SYS_ERROR_OPERATION, "Process Connect");
      else
        node += r->firstnode - 1;
    }
  } else {
    // Elements of the root assembly can join nodes of different instances, so each label is looked
    // up with its own instance name. The name is taken at k + from to stay beside its label when a
    // leading ground label was dropped; without a name the root itself is the owner.
    for (int k = 0; k < t.n; ++k) {
      const std::size_t at = std::size_t(k + from);
      s->global[std::size_t(k)] = 0;
      if (labels[k] == 0) continue;
      vdm_odbInstance* owner =
          at < e.instanceNames.size() ? vdm_odbInstanceOf(p, e.instanceNames[at]) : r;
      const int node = owner ? vdm_odbGlobalNode(p, owner, labels[k]) : 0;
      if (node == 0) return MeshFail(p, SYS_ERROR_OPERATION, "Process Connect");
      s->global[std::size_t(k)] = node;
    }
  }

  vsy_IntVecSet(o.eleminst, g, i + 1);
  vsy_IntVecSet(o.elemlocal, g, j + 1);
  vis_IdTranSetId(r->elemlabels, j + 1, e.label);
  vis_IdTranSetId(s->elemtran, j + 1, g);
  vis_IdTranSetId(p->elemids, g, e.label);

  // Section category: a new number at every change of name.
  if (!s->haveCat || e.sectionCategory != s->catName) {
    // Numbers count changes, not different names: elements with categories A, A, B, A get 1, 1, 2,
    // 3. A name the entity does not list still takes a number, with no points and code table 0.
    s->catName = e.sectionCategory;
    s->haveCat = true;
    ++o.numcat;
    s->catNumber = o.numcat;
    auto found = entity.categories.find(e.sectionCategory);
    s->catPoints = 0;
    s->catTable = 0;
    if (found != entity.categories.end()) {
      s->catPoints = static_cast<int>(found->second.sectionPoints.size());
      s->catTable = vdm_odbSectionCodes(p, found->second);
    }
  }
  o.elemcat[g] = s->catNumber;
  // The element's flag in the group is its number of section points, at least 1 so that an element
  // without a category still has one.
  vis_GroupSetEntFlag(o.secptgroup, g, s->catPoints > 0 ? s->catPoints : 1, 1);

  if (s->kit.size() < std::size_t(t.n) + 1) s->kit.resize(std::size_t(t.n) + 1);
  // Puts the nodes into the kit's order. A result other than 0 means no conversion was made, and
  // the global numbers are then used in the order the database gave.
  if (vdm_ConnOrderConvert(p->frame.connorder, t.n, t.shape, t.variant, s->global.data(),
                           s->kit.data()))
    std::memcpy(s->kit.data(), s->global.data(), std::size_t(t.n) * sizeof(int));
  vis_ConnectSetTopology(p->connect, g, t.shape, t.maxi, t.maxj, t.maxk);
  vis_ConnectSetElemNode(p->connect, g, s->kit.data());

  const vdm_ABAElemType& row = vdm_ABALibElemTypes[t.row];
  char name8[8];
  // The type name travels as two ints of four characters each, padded with blanks and cut after
  // eight: C3D8R becomes "C3D8" and "R   ". The bytes are copied as they stand, so a reader must
  // copy them back the same way.
  std::memset(name8, ' ', sizeof name8);
  std::memcpy(name8, e.type.data(), e.type.size() < 8 ? e.type.size() : 8);
  int head = 0, tail = 0;
  std::memcpy(&head, name8, 4);
  std::memcpy(&tail, name8 + 4, 4);
  vis_Connect* m = p->connect;
  vis_ConnectSetElemAssoc(m, 8, g, t.row);
  vis_ConnectSetElemAssoc(m, VIS_FEATYPE, g, row.elemclass);
  vis_ConnectSetElemAssoc(m, 12, g, row.subtype);
  vis_ConnectSetElemAssoc(m, VIS_USERID, g, e.label);
  vis_ConnectSetElemAssoc(m, 31, g, head);
  vis_ConnectSetElemAssoc(m, 32, g, tail);
  vis_ConnectSetElemAssoc(m, 4, g, row.system);
  // Only elements with a plane kind write it, and planekind ends up as that of the last such
  // element in the model.
  if (row.plane) {
    vis_ConnectSetElemAssoc(m, 25, g, row.plane);
    o.planekind = row.plane;
  }
  vis_ConnectSetElemAssoc(m, 37, g, s->catTable);
  return true;
}

// Step 4 with the label translation: elements of every record.
bool MeshElements(vdm_ABALib* p, std::vector<MeshEntity>& entities)
{
  vdm_odbFields& o = p->odbf;
  o.secptgroup = vis_GroupBegin();
  // One int more than there are elements because it is indexed by the global number, which starts
  // at 1; place 0 stays unused.
  o.elemcat = static_cast<int*>(MeshCalloc(std::size_t(o.numel) + 1, sizeof(int)));
  if (!o.secptgroup || !o.elemcat) return MeshFail(p, SYS_ERROR_MEMORY, "Allocation");
  vis_GroupDef(o.secptgroup, o.numel, SYS_ELEM, SYS_FACE);
  if (vis_GroupError(o.secptgroup)) return MeshFail(p, SYS_ERROR_MEMORY, "Allocation");
  MeshElemState state;
  // Needs the nodes of all records in place first, since elements of the root assembly, the last
  // record, may name nodes of any instance.
  for (int i = 0; i < o.ninst; ++i) {
    vdm_odbInstance* r = o.inst[i];
    if (r->numelem == 0) continue;
    vsy_IntVecExpand(o.eleminst, r->lastelem);
    vsy_IntVecExpand(o.elemlocal, r->lastelem);
    const int e1 = vsy_IntVecError(o.eleminst), e2 = vsy_IntVecError(o.elemlocal);
    if (e1 || e2) return MeshFail(p, SYS_ERROR_MEMORY, "Allocation");
    state.elemtran = MeshTran(o.elemtran, i + 1);
    for (int j = 0; j < r->numelem; ++j)
      if (!MeshElement(p, i, entities[std::size_t(i)], j, &state)) return false;
    const int c = vis_ConnectError(p->connect), t = vis_IdTranError(p->elemids),
              l = vis_IdTranError(r->elemlabels);
    if (c || t || l) return MeshFail(p, SYS_ERROR_MEMORY, "Allocation");
    std::vector<odbapi::Element>().swap(entities[std::size_t(i)].elements);
  }
  return true;
}

// Packs a point type and a number into the one int at codes[i]. The number must fit in 24 bits,
// which the callers ensure by limiting both the point count and the layer to kSpMaxNumber.
void MeshPointCode(int* codes, int i, int type, int number)
{
  vsy_PackTypeNum(type, number, &codes[i]);
}

// The codes of a run of points sharing layer (or thickness) number L: one, two, three
// and five points have their names; another length numbers its points plainly.
void MeshRunCodes(int* codes, int first, int length, int layer)
{
  static const int kOne[] = {kSpMiddle};
  static const int kTwo[] = {kSpBottom, kSpTop};
  static const int kThree[] = {kSpBottom, kSpMiddle, kSpTop};
  static const int kFive[] = {kSpBottom, kSpSecond, kSpMiddle, kSpFourth, kSpTop};
  // The type follows from the place in the run: first = 4, length = 3 and layer = 2 give codes 4,
  // 5 and 6 as bottom, middle and top of layer 2. A run of four starting at 5 has no pattern and
  // gets plain codes numbered 5 to 8, the points' own positions, so the layer is not used.
  const int* types = length == 1   ? kOne
                     : length == 2 ? kTwo
                     : length == 3 ? kThree
                     : length == 5 ? kFive
                                   : nullptr;
  for (int k = 0; k < length; ++k) {
    if (types)
      MeshPointCode(codes, first + k, types[k], layer);
    else
      MeshPointCode(codes, first + k, kSpPlain, first + k);
  }
}

// Whether a point's description names a layer ("Layer = %d"); the number is 0 when it
// lies outside 1 .. 2^24 - 1 or is missing.
bool MeshLayerOf(const std::string& description, int* layer)
{
  const std::size_t at = description.find("Layer = ");
  if (at == std::string::npos) return false;
  const char* text = description.c_str() + at + 8;
  char* end = nullptr;
  // A value too large for long comes back as the largest long and so fails the range test as well.
  // The result is still true with layer 0, which keeps "names a layer, but not a usable one" apart
  // from "names none".
  const long v = std::strtol(text, &end, 10);
  *layer = end != text && v >= 1 && v <= kSpMaxNumber ? static_cast<int>(v) : 0;
  return true;
}

}  // namespace

// The longest table name that the given name starts with wins, so suffixes the table lacks still
// find their base type. With rows C3D8 and C3D8R, the name C3D8RT takes C3D8R. Of equally long
// matches the first row stays, an empty row name matches nothing, and without a match the UNKNOWN
// row is returned.
int vdm_odbElemTypeRow(const char* name)
{
  int best = kMeshUnknownRow;
  std::size_t bestlen = 0;
  for (int row = 0; row < kMeshUnknownRow; ++row) {
    const char* rn = vdm_ABALibElemTypes[row].name;
    const std::size_t len = std::strlen(rn);
    if (len > bestlen && std::strncmp(rn, name, len) == 0) {
      best = row;
      bestlen = len;
    }
  }
  return best;
}

// Builds the code array of a category and returns its number in catcodes, or 0 when there are no
// codes. Each call makes a new array, even for a category coded before. An allocation failure is
// reported but does not stop the open: MeshElement stores the 0 as the element's code table.
int vdm_odbSectionCodes(vdm_ABALib* p, const odbapi::SectionCategory& category)
{
  vdm_odbFields& o = p->odbf;
  const std::vector<odbapi::SectionPoint>& points = category.sectionPoints;
  // Codes are numbered in 24 bits: a category beyond that cannot be coded.
  if (points.empty() || points.size() > std::size_t(kSpMaxNumber)) return 0;
  const int n = static_cast<int>(points.size());
  if (!o.catcodes) o.catcodes = vsy_HashTableBegin();
  if (!o.catdict) o.catdict = vsy_IntDictBegin();
  auto* codes = static_cast<int*>(vsy_Malloc((std::size_t(n) + 1) * sizeof(int)));
  if (!o.catcodes || !o.catdict || !codes) {
    vsy_Free(codes);
    vsy_ErrorReport("vdm_odbSectionCodes", SYS_ERROR_MEMORY, "Allocation");
    return 0;
  }
  // Place 0 holds the point count, so codes of points start at 1. The table entered below holds
  // the array from then on, and vdm_odbMeshRelease frees it.
  codes[0] = n;
  const int number = ++o.numcatcodes;
  vsy_HashTableInsert(o.catcodes, number, codes);
  vsy_IntDictInsert(o.catdict, category.name.c_str(), number);
  // Every point first gets its position as code; the patterns below overwrite only the points they
  // recognise, so no code is left unset on any return.
  for (int i = 1; i <= n; ++i) MeshPointCode(codes, i, kSpPosition, i);
  if (points[0].description.find("SNEG") == std::string::npos) return number;

  // Through the thickness from the negative side: the points' layer numbers, read until
  // the first point that names none; without them the point count says the pattern.
  std::vector<int> layers(std::size_t(n) + 1, 0);
  bool anyLayer = false;
  int walked = 0;
  for (int i = 1; i <= n; ++i) {
    int layer = 0;
    if (!MeshLayerOf(points[std::size_t(i - 1)].description, &layer)) break;
    layers[std::size_t(i)] = layer;
    anyLayer = anyLayer || layer > 0;
    walked = i;
  }
  // At least one point named no layer, so the whole category is taken as one run under number 1.
  // Other counts keep their position codes. Layers read before the walk stopped are still applied
  // below and replace these codes for their points.
  if (walked < n && (n == 2 || n == 3 || n == 5)) MeshRunCodes(codes, 1, n, 1);
  if (!anyLayer) return number;
  // Neighbouring points with the same number form one run. Six points with layers 1, 1, 1, 2, 2, 2
  // give two runs of three, each coded bottom, middle and top with its own layer number.
  for (int i = 1; i <= walked;) {
    const int layer = layers[std::size_t(i)];
    int end = i;
    while (end + 1 <= walked && layers[std::size_t(end + 1)] == layer) ++end;
    // A number out of range names no layer: its points keep their codes.
    if (layer > 0) MeshRunCodes(codes, i, end - i + 1, layer);
    i = end + 1;
  }
  return number;
}

// The order of steps is fixed: the records give the number ranges, the nodes fill the label maps,
// and display bodies and elements translate labels through those maps. After a failure the tables
// made so far stay in p->odbf, and the next vdm_odbMeshRelease ends them.
bool vdm_odbConvertModel(vdm_ABALib* p)
{
  vdm_odbMeshRelease(p);
  std::vector<MeshEntity> entities;
  if (!MeshInstances(p, &entities)) return false;
  if (vdm_odbInterrupted(p, "Nodes")) return false;
  if (!MeshNodes(p, entities)) return false;
  MeshDisplayBodies(p);
  if (vdm_odbInterrupted(p, "Elements")) return false;
  if (!MeshElements(p, entities)) return false;
  // Tested last, on the totals over all records, so an instance without nodes or elements is
  // accepted as long as another has some.
  if (p->odbf.numnp == 0 || p->odbf.numel == 0)
    return MeshFail(p, SYS_ERROR_OPERATION, "No nodes or elements defined");
  return true;
}

void vdm_odbMeshRelease(vdm_ABALib* p)
{
  vdm_odbFields& o = p->odbf;
  // Must come before ninst is cleared, which bounds the loop. The record's elemglobal is not ended
  // here: it is the same map that o.elemtran lists, and ending it twice would free it twice.
  for (int i = 0; o.inst && i < o.ninst; ++i) {
    if (!o.inst[i]) continue;
    vis_IdTranEnd(o.inst[i]->nodelabels);
    vis_IdTranEnd(o.inst[i]->elemlabels);
    vsy_Free(o.inst[i]);
  }
  vsy_Free(o.inst);
  o.inst = nullptr;
  o.ninst = 0;
  vsy_DictionaryEnd(o.instdict);
  vsy_IntDictEnd(o.instnum);
  MeshEndIdTrans(o.nodetran);
  MeshEndIdTrans(o.elemtran);
  vsy_IntVecEnd(o.nodeinst);
  vsy_IntVecEnd(o.nodelocal);
  vsy_IntVecEnd(o.eleminst);
  vsy_IntVecEnd(o.elemlocal);
  o.instdict = nullptr;
  o.instnum = nullptr;
  o.nodetran = o.elemtran = nullptr;
  o.nodeinst = o.nodelocal = o.eleminst = o.elemlocal = nullptr;
  vsy_Free(o.elemcat);
  o.elemcat = nullptr;
  vis_GroupEnd(o.secptgroup);
  o.secptgroup = nullptr;
  if (o.catcodes) {
    // The table holds bare arrays from vsy_Malloc, so each is freed before the table that leads to
    // it is ended.
    vsy_HashTableForEach(o.catcodes, [](void* data) { vsy_Free(data); });
    vsy_HashTableEnd(o.catcodes);
  }
  vsy_IntDictEnd(o.catdict);
  o.catcodes = nullptr;
  o.catdict = nullptr;
  vsy_CVectEnd(o.sectcodes);
  vis_IdTranEnd(o.spcounts);
  vsy_DictionaryEnd(o.frameds);
  if (o.indxdict) {
    vsy_DictionaryForEach(o.indxdict,
                          [](void* data) { vis_IdTranEnd(static_cast<vis_IdTran*>(data)); });
    vsy_DictionaryEnd(o.indxdict);
  }
  o.sectcodes = nullptr;
  o.spcounts = nullptr;
  o.frameds = o.indxdict = nullptr;
  o.secgroup = nullptr;
  o.numnp = o.numel = o.dim = o.numcat = o.numcatcodes = o.numindx = 0;
  o.hasdisplaybody = 0;
}

// Finds a record by its full name; an empty name means the root assembly. An unknown name leaves
// the position at 0 and gives NULL, which callers must test.
vdm_odbInstance* vdm_odbInstanceOf(vdm_ABALib* p, const std::string& name)
{
  vdm_odbFields& o = p->odbf;
  if (!o.inst || o.ninst < 1) return nullptr;
  if (name.empty()) return o.inst[o.ninst - 1];
  int position = 0;
  vsy_IntDictLookup(o.instnum, name.c_str(), &position);
  return position >= 1 && position <= o.ninst ? o.inst[position - 1] : nullptr;
}

// Two steps: the label is searched in the record's map for its local number, and the record's
// offset makes that global. With firstnode = 6, the label of the second node gives 7. The answer 0
// means that there is no such node.
int vdm_odbGlobalNode(vdm_ABALib*, vdm_odbInstance* r, int label)
{
  if (!r) return 0;
  int local = 0;
  vis_IdTranIndex(r->nodelabels, label, &local);
  return local >= 1 && local <= r->numnode ? r->firstnode - 1 + local : 0;
}

// Unlike nodes, elements go through the stored map from local to global numbers instead of adding
// an offset. The result is checked against the model's total as well, so a caller can index by
// element number with any answer but 0.
int vdm_odbGlobalElem(vdm_ABALib* p, vdm_odbInstance* r, int label)
{
  if (!r) return 0;
  int local = 0;
  vis_IdTranIndex(r->elemlabels, label, &local);
  if (local < 1 || local > r->numelem) return 0;
  int g = 0;
  if (r->elemglobal) vis_IdTranGetId(r->elemglobal, local, &g);
  return g >= 1 && g <= p->odbf.numel ? g : 0;
}

// Does for many labels what vdm_odbGlobalElem does for one, in pieces that fit fixed arrays on the
// stack: 1200 labels go as 512, 512 and 176. Every one of the n places of out is written, with 0
// for a label not found or a NULL record, so results stay beside their labels.
void vdm_odbGlobalElems(vdm_ABALib* p, vdm_odbInstance* r, int n, const int* labels, int* out)
{
  constexpr int kRun = 512;
  int local[kRun];
  bool none[kRun];
  for (int first = 0; first < n; first += kRun) {
    const int m = std::min(kRun, n - first);
    int* to = out + first;
    std::fill_n(to, m, 0);
    if (!r || !r->elemglobal) continue;
    std::fill_n(local, m, 0);
    vis_IdTranIndices(r->elemlabels, m, labels + first, local);
    // A label the record does not hold is looked up as index 1 and given 0 after.
    for (int k = 0; k < m; ++k) {
      none[k] = local[k] < 1 || local[k] > r->numelem;
      if (none[k]) local[k] = 1;
    }
    // All local numbers are within 1 to numelem by now, as the loop above replaced the others. The
    // flags in none remember which answers belong to a replaced number and must become 0.
    vis_IdTranGetIds(r->elemglobal, m, local, to);
    for (int k = 0; k < m; ++k)
      if (none[k] || to[k] < 1 || to[k] > p->odbf.numel) to[k] = 0;
  }
}

// The range test comes before the read because the vector has entries only for nodes 1 to numnp.
// NULL means that the number belongs to no record.
vdm_odbInstance* vdm_odbNodeInstance(vdm_ABALib* p, int node)
{
  const vdm_odbFields& o = p->odbf;
  if (!o.nodeinst || node < 1 || node > o.numnp) return nullptr;
  int position = 0;
  vsy_IntVecGet(o.nodeinst, node, &position);
  return position >= 1 && position <= o.ninst ? o.inst[position - 1] : nullptr;
}

vdm_odbInstance* vdm_odbElemInstance(vdm_ABALib* p, int elem)
{
  const vdm_odbFields& o = p->odbf;
  if (!o.eleminst || elem < 1 || elem > o.numel) return nullptr;
  int position = 0;
  vsy_IntVecGet(o.eleminst, elem, &position);
  return position >= 1 && position <= o.ninst ? o.inst[position - 1] : nullptr;
}

// Raises the integration-point counts of elements to the highest point number seen in any frame.
// Returns 1 as soon as one fitting block exists, even if no count had to change. Needs the
// elements already converted, since labels are translated through the records.
int vdm_odbIntPointCounts(vdm_ABALib* p)
{
  vdm_odbFields& o = p->odbf;
  int found = 0;
  if (!o.odb || !o.inst) return 0;
  for (const odbapi::Step* step : o.odb->steps()) {
    for (const odbapi::Frame* frame : step->frames()) {
      // A frame without the output is common: asking for it would throw.
      if (!frame->isMember("IVOL")) continue;
      const odbapi::FieldOutput& field = frame->get("IVOL");
      for (const odbapi::BulkBlock* block : field.bulkDataBlocks()) {
        const odbapi::Span<int> ips = block->integrationPoints();
        if (block->position() != 3 || ips.empty()) continue;
        found = 1;
        const int nelem = block->numberOfElements();
        if (nelem <= 0) continue;
        // The point numbers are laid out element after element with the same count for each: 16
        // numbers for 2 elements are 8 per element. Fewer numbers than elements give 0, and the
        // block is passed over.
        const std::size_t per = ips.size / std::size_t(nelem);
        if (per == 0) continue;
        const odbapi::Span<int> labels = block->elementLabels();
        vdm_odbInstance* r = vdm_odbInstanceOf(p, block->instanceName());
        if (!r) continue;
        for (int k = 0; k < nelem; ++k) {
          // Labels come one per value or one per element.
          const std::size_t at = labels.size == ips.size ? std::size_t(k) * per : std::size_t(k);
          // The place only grows with k, so once it is past the labels no later element of the
          // block has one either.
          if (at >= labels.size) break;
          const int g = vdm_odbGlobalElem(p, r, labels[at]);
          if (g == 0) continue;
          int count = 0;
          vis_ConnectNumEIP(p->connect, g, &count);
          // Starting from the present count means it can only grow: with 4 stored and points 1 to
          // 8 read it becomes 8, and a later frame with fewer points leaves it there.
          int most = count;
          for (std::size_t v = 0; v < per; ++v) {
            // A number beyond the section-code range is no point the kit can keep apart.
            const int ip = ips[std::size_t(k) * per + v];
            if (ip > most && ip <= kSpMaxNumber) most = ip;
          }
          if (most != count) vis_ConnectSetNumEIP(p->connect, g, most);
        }
      }
    }
  }
  return found;
}
