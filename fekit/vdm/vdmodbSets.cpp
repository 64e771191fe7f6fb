// The model's sets, section assignments, orientations, surfaces and analytic surfaces,
// the model declaration and the closing declarations of an output-database open.
#include "vdm/vdmodbSets_p.h"

#include "vdm/odbapi/odbapi.h"
#include "vdm/vdmodbMat_p.h"
#include "vdm/vdmodbMesh_p.h"
#include "vdm/vdmodb_p.h"
#include "vdm/vdm_ASurfData.h"
#include "vdm/vdm_Library.h"
#include "vdm/vdm_MeshDataset.h"
#include "vdm/vdm_ModelTables.h"
#include "vdm/vdm_PropData.h"
#include "vdm/vdm_SetData.h"
#include "vis/vis_ASurf.h"
#include "vis/vis_Connect.h"
#include "vis/vis_EProp.h"
#include "vis/vis_ElemDat.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_UProp.h"
#include "vsy/vsy_Dictionary.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_Mem.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kSetsBeamCode = 28;      // element data of the beam orientation vectors
constexpr int kSetsGridFunObj = 2070;  // the element data's grid function
constexpr int kSetsNameMax = 80;       // the kit's names
// Must equal the prefix length that vdm_odbSections drops, because both passes key epropdict by
// the shortened section name.
constexpr std::size_t kSetsSectPrefix = 8;
constexpr int kSetsUInt = 1, kSetsUChar = 3;
constexpr int kSetsElemKind = 1019, kSetsNodeKind = 1021;
// These serve twice: as the child type of a side table and as the kind that vdm_odbFaceNumber
// reports for a face code.
constexpr int kSetsEdge = 2, kSetsFace = 3;
// Association types.
constexpr int kSetsClass = 0, kSetsProp = 2, kSetsPart = 3, kSetsBeam = 4, kSetsCsys = 13,
              kSetsCsysFlag = 14, kSetsNodeCsys = 4;
constexpr int kSetsVolumeSwitch = 2;  // the switch of set flag 0x800

// The texts and work objects end through the kit's allocator and objects.
void SetsEndSet(void* data)
{
  // Takes a void pointer so that it can be the callback for dictionaries and hash tables alike.
  // The property values end before the set that refers to them.
  auto* t = static_cast<vis_IdTran*>(data);
  vis_IdTranEndUProp(t);
  vis_IdTranEnd(t);
}

// owns is false once the sets have been numbered into a table: the table then ends them, and
// ending them here as well would free them twice.
void SetsEndDict(vsy_Dictionary*& dict, bool owns)
{
  if (!dict) return;
  if (owns) vsy_DictionaryForEach(dict, SetsEndSet);
  vsy_DictionaryEnd(dict);
  dict = nullptr;
}

// The pointer is cleared, so a second release finds nothing to do and the next open starts with a
// new table.
void SetsEndTable(vsy_HashTable*& table, void (*end)(void*))
{
  if (!table) return;
  vsy_HashTableForEach(table, end);
  vsy_HashTableEnd(table);
  table = nullptr;
}

// Empties a table of the record that the library keeps for its whole life.
void SetsEmptyTable(vsy_HashTable* table, int* count)
{
  if (table) {
    vsy_HashTableForEach(table, SetsEndSet);
    vsy_HashTableClear(table);
  }
  *count = 0;
}

// The number n of a name that is exactly the prefix followed by decimal digits of an
// int; -1 for any other name.
int SetsPatternNumber(const std::string& name, const char* prefix)
{
  const std::size_t n = std::strlen(prefix);
  // A name without digits fails here already: "qozElemSet12" gives 12, while "qozElemSet" and
  // "qozElemSet1a" give -1.
  if (name.size() <= n || name.compare(0, n, prefix) != 0) return -1;
  for (std::size_t i = n; i < name.size(); ++i)
    if (name[i] < '0' || name[i] > '9') return -1;
  // strtol reports overflow only through errno and does not clear it on success, so an old value
  // would reject a good number.
  errno = 0;
  const long v = std::strtol(name.c_str() + n, nullptr, 10);
  // Both tests are needed: where long has 64 bits, 3000000000 converts without an error and only
  // the comparison with INT_MAX rejects it.
  if (errno != 0 || v > INT_MAX) return -1;
  return int(v);
}

// "PART-1" and "TOP" give "PART-1_TOP". Instance sets are stored under this form and root sets
// under their bare name, so every lookup has to build the name in the same way.
std::string SetsFullName(const std::string& prefix, const std::string& name)
{
  std::string full;
  full.reserve(prefix.size() + 1 + name.size());
  full.append(prefix).append(1, '_').append(name);
  return full;
}

vis_IdTran* SetsLookup(vsy_Dictionary* dict, const std::string& name)
{
  void* data = nullptr;
  if (dict) vsy_DictionaryLookup(dict, name.c_str(), &data);
  return static_cast<vis_IdTran*>(data);
}

// A new empty set owned by a work dictionary under its full name.
vis_IdTran* SetsNew(vsy_Dictionary*& dict, const std::string& name)
{
  vis_IdTran* t = vis_IdTranBegin();
  if (!t) throw std::bad_alloc();
  vis_IdTranDef(t, 0);
  vsy_DictionaryInsert(vdm_odbprops::Dict(dict), name.c_str(), t);
  // The insert reports failure only through the dictionary's error state. The set then has no
  // owner yet and is ended here before the throw.
  if (vsy_DictionaryError(dict)) {
    vis_IdTranEnd(t);
    throw std::bad_alloc();
  }
  return t;
}

vis_UProp* SetsFreshUProp(vis_IdTran* t)
{
  // Drops whatever values the set had, including the "Internal" value from SetsFound.
  // SetsAssignments therefore writes that value again when it gives a set its section.
  vis_IdTranEndUProp(t);
  vis_UProp* u = vis_UPropBegin();
  if (!u) throw std::bad_alloc();
  vis_IdTranSetUProp(t, u);
  return u;
}

void SetsUInternal(vis_UProp* u, int id)
{
  vis_UPropSetType(u, id, "Internal", 1, kSetsUInt);
  vis_UPropSetValuei(u, id, 1);
}

void SetsUSection(vis_UProp* u, int id, const std::string& section)
{
  // The length counts the closing zero of the text.
  vis_UPropSetType(u, id, "Section", int(section.size()) + 1, kSetsUChar);
  vis_UPropSetValuec(u, id, section.c_str());
}

// The text "position name" a set found in the database points at; the texts are owned
// by settexts.
void SetsText(vdm_ABALib* p, vis_IdTran* t, int position, const std::string& name)
{
  vdm_odbFields& o = p->odbf;
  // The 20 extra characters cover the longest int (11 with its sign), the space and the closing
  // zero.
  const std::size_t size = name.size() + 20;
  auto* text = static_cast<char*>(vsy_Malloc(size));
  if (!text) throw std::bad_alloc();
  std::snprintf(text, size, "%d %s", position, name.c_str());
  // The count rises only after the entry succeeds, so a failure leaves no gap in the numbers. From
  // then on the table owns the text and the set merely points to it.
  if (!vsy_hashtable::Enter(vdm_odbprops::Table(o.settexts), o.numsettexts + 1, text)) {
    vsy_Free(text);
    throw std::bad_alloc();
  }
  ++o.numsettexts;
  vis_IdTranSetPtr(t, text);
}

// Finds or makes a set the database names, with its "Internal" value and its text.
vis_IdTran* SetsFound(vdm_ABALib* p, vsy_Dictionary*& dict, const std::string& full,
                      const odbapi::SetView& set, int position)
{
  vis_IdTran* t = SetsLookup(dict, full);
  // A name met again returns the existing set untouched: it keeps its first text, and the caller
  // adds the new members to it.
  if (t) return t;
  t = SetsNew(dict, full);
  if (set.isInternal()) SetsUInternal(SetsFreshUProp(t), 1);
  SetsText(p, t, position, set.name());
  return t;
}

// What one instance position gives the passes.
struct SetsEntity {
  const odbapi::DiscreteEntity* entity;
  vdm_odbInstance* record;
  bool root;
};

// The root assembly comes last and uses the last record: with ninst 3, positions 0 and 1 are
// instances and 2 is the root. The position in this list is the number that SetsText writes, so
// the order matters. ninst must be at least 1.
std::vector<SetsEntity> SetsEntities(vdm_ABALib* p)
{
  vdm_odbFields& o = p->odbf;
  odbapi::Assembly& assembly = o.odb->rootAssembly();
  const std::vector<const odbapi::Instance*> instances = assembly.instances();
  std::vector<SetsEntity> out;
  for (int i = 0; i + 1 < o.ninst && std::size_t(i) < instances.size(); ++i)
    out.push_back({instances[std::size_t(i)], o.inst[i], false});
  out.push_back({&assembly, o.inst[o.ninst - 1], true});
  return out;
}

// The members of a set per instance record: a root-assembly set names its instances (an
// unknown or empty name the root assembly; skipempty passes an empty name over), an
// instance set holds its own. nodes picks node labels.
template <typename Visit>
void SetsMembers(vdm_ABALib* p, const SetsEntity& e, const odbapi::SetView& set, bool nodes,
                 bool skipempty, Visit visit)
{
  if (!e.root) {
    visit(e.record, nodes ? set.nodeLabels("") : set.elementLabels(""));
    return;
  }
  for (const std::string& name : set.instanceNames()) {
    if (skipempty && name.empty()) continue;
    vdm_odbInstance* r = vdm_odbInstanceOf(p, name);
    if (!r) r = p->odbf.inst[p->odbf.ninst - 1];
    visit(r, nodes ? set.nodeLabels(name) : set.elementLabels(name));
  }
}

// ------------------------------------------------------------------------ sections pass
struct SetsBeams {
  std::map<std::string, odbapi::Vec3> vectors;  // by the region set's own name
};

// Finds the beam orientation data, or makes it on the first element that needs it, so a model
// without such vectors gets no entry. The table owns the data once Enter has succeeded; before
// that it is ended here.
vis_ElemDat* SetsBeamData(vdm_ABALib* p)
{
  vdm_odbFields& o = p->odbf;
  void* data = nullptr;
  vsy_HashTableLookup(vdm_odbprops::Table(o.elemdat), kSetsBeamCode, &data);
  if (data) return static_cast<vis_ElemDat*>(data);
  vis_ElemDat* ed = vis_ElemDatBegin();
  if (!ed) throw std::bad_alloc();
  if (!vsy_hashtable::Enter(o.elemdat, kSetsBeamCode, ed)) {
    vis_ElemDatEnd(ed);
    throw std::bad_alloc();
  }
  vis_ElemDatPre(ed, 4);
  vis_ElemDatDef(ed, o.numel, 4, 0, 1);
  vis_ElemDatSetObject(ed, kSetsGridFunObj, o.gridfun);
  return ed;
}

// Makes or finds a set for each element set of the entity and adds the global numbers of its
// labels. Elements of a set that is also a beam region get the region's vector in the same walk.
void SetsElementSets(vdm_ABALib* p, const SetsEntity& e, int position, const SetsBeams& beams)
{
  vdm_odbFields& o = p->odbf;
  for (const odbapi::SetView* set : e.entity->elementSets()) {
    const std::string own = set->name();
    const std::string full = e.root ? own : SetsFullName(e.record->name, own);
    if (e.root) {
      const int n = SetsPatternNumber(own, "qozElemSet");
      // Keeps the highest number already used by names of this pattern in the root assembly:
      // "qozElemSet3" and "qozElemSet7" leave 7.
      if (n > o.setmax) o.setmax = n;
    }
    vis_IdTran* t = SetsFound(p, o.elemsetdict, full, *set, position);
    // Looked up by the set's own name, not the full one, because the vectors are keyed by region
    // within one instance.
    const auto beam = beams.vectors.find(own);
    SetsMembers(p, e, *set, false, false, [&](vdm_odbInstance* r, const std::vector<int>& labels) {
      for (int label : labels) {
        const int g = vdm_odbGlobalElem(p, r, label);
        // A label that has no global element gives 0 and is left out of the set.
        if (g == 0) continue;
        vis_IdTranAddId(t, g);
        if (beam == beams.vectors.end()) continue;
        const double v[3] = {beam->second.x, beam->second.y, beam->second.z};
        vis_ElemDatSetDatadv(SetsBeamData(p), g, 0, v);
        vis_ConnectSetElemAssoc(p->connect, kSetsBeam, g, -4);
      }
    });
  }
}

// The element property of a section for an element of class eclass: the section's own,
// else one made and named after the set; the part of its id is named as the property.
int SetsProperty(vdm_ABALib* p, const std::string& section, const std::string& setname, int elem)
{
  vdm_odbFields& o = p->odbf;
  // Gives the same key as vdm_odbSections: a name of 11 characters keeps its last 3, one of 8 or
  // fewer becomes the empty name.
  const std::string key =
      section.size() > kSetsSectPrefix ? section.substr(kSetsSectPrefix) : std::string();
  void* data = nullptr;
  if (o.epropdict) vsy_DictionaryLookup(o.epropdict, key.c_str(), &data);
  auto* prop = static_cast<vis_EProp*>(data);
  char name[kSetsNameMax + 1] = "";
  // No property is stored under this key. The new one takes its class from the element passed in
  // and is entered under the key, so the next assignment of the same section finds it.
  if (!prop) {
    int eclass = 0;
    vis_ConnectElemAssoc(p->connect, kSetsClass, 1, &elem, &eclass);
    prop = vdm_odbprops::Enter(o.eprops, &o.numeprop, vis_EPropBegin, vis_EPropEnd);
    vis_EPropDef(prop, eclass);
    vis_EPropSetName(prop, setname.c_str());
    vis_EPropSetId(prop, o.numeprop);
    vdm_odbprops::Name(o.epropdict, key.c_str(), prop);
  }
  int id = 0;
  // Id and name are read back from the property, so a found and a new one go the same way and the
  // part of that id gets the name the property holds.
  vis_EPropGetId(prop, &id);
  vis_EPropGetName(prop, name);
  vis_ConnectSetPartName(p->connect, id, name);
  return id;
}

// Property and part share one id, which is why SetsProperty names the part with the id of the
// property.
void SetsAssignElem(vdm_ABALib* p, int elem, int id)
{
  vis_ConnectSetElemAssoc(p->connect, kSetsProp, elem, id);
  vis_ConnectSetElemAssoc(p->connect, kSetsPart, elem, id);
}

// Gives the elements of each assigned region their property. A region whose set SetsElementSets
// has already made uses the members stored there; any other gets a new set filled from the
// assignment's own region set. SetsElementSets must therefore run first for the entity.
void SetsAssignments(vdm_ABALib* p, const SetsEntity& e)
{
  vdm_odbFields& o = p->odbf;
  for (const odbapi::SectionAssignment& a : e.entity->sectionAssignments()) {
    if (a.region.empty()) continue;
    const std::string full = e.root ? a.region : SetsFullName(e.record->name, a.region);
    vis_IdTran* t = SetsLookup(o.elemsetdict, full);
    const bool fresh = t == nullptr;
    if (fresh) t = SetsNew(o.elemsetdict, full);
    vis_UProp* u = SetsFreshUProp(t);
    // The value ids depend on the case: an internal set has "Internal" as 1 and "Section" as 2,
    // any other has "Section" as 1. A set made here that is not internal carries the section under
    // both 1 and 2.
    if (a.regionSet && a.regionSet->isInternal()) {
      SetsUInternal(u, 1);
      SetsUSection(u, 2, a.sectionName);
    } else {
      SetsUSection(u, 1, a.sectionName);
      if (fresh) SetsUSection(u, 2, a.sectionName);
    }
    if (fresh) {
      // Without a region set there are no members to read: the new set stays empty in the
      // dictionary and is still numbered later.
      if (!a.regionSet) continue;
      SetsMembers(p, e, *a.regionSet, false, true,
                  [&](vdm_odbInstance* r, const std::vector<int>& labels) {
                    // Starts at 0 for each instance of the region. The first label with a global
                    // element fetches the property, and the labels after it reuse that id.
                    int id = 0;
                    for (int label : labels) {
                      const int g = vdm_odbGlobalElem(p, r, label);
                      if (g == 0) continue;
                      vis_IdTranAddId(t, g);
                      if (id == 0) id = SetsProperty(p, a.sectionName, full, g);
                      SetsAssignElem(p, g, id);
                    }
                  });
      continue;
    }
    int n = 0, *ids = nullptr;
    vis_IdTranPtrIds(t, &n, &ids);
    if (n < 1 || !ids) continue;
    // The first member supplies the element class in case the property has to be made.
    const int id = SetsProperty(p, a.sectionName, full, ids[0]);
    vis_IdTranPtrIds(t, &n, &ids);
    for (int k = 0; k < n; ++k) SetsAssignElem(p, ids[k], id);
  }
}

// The first system of that name wins. The result points into datums, so that list must outlive its
// use.
const odbapi::DatumCsys* SetsDatum(const std::vector<odbapi::DatumCsys>& datums,
                                   const std::string& name)
{
  for (const odbapi::DatumCsys& d : datums)
    if (d.name == name) return &d;
  return nullptr;
}

// Makes a coordinate system for each orientation whose datum is known and assigns it to the
// elements of the region. It is called for instances only, so the region is looked up under the
// instance's full name.
void SetsMaterialOrientations(vdm_ABALib* p, const SetsEntity& e,
                              const std::vector<odbapi::DatumCsys>& datums)
{
  vdm_odbFields& o = p->odbf;
  const std::vector<odbapi::MaterialOrientation> list = e.entity->materialOrientations();
  if (list.empty()) return;
  // Set as soon as an orientation is listed, even if its datum is not found; SetsDeclareModel
  // turns it into an element flag.
  o.hasmatorient = 1;
  for (const odbapi::MaterialOrientation& m : list) {
    const odbapi::DatumCsys* datum = SetsDatum(datums, m.datumCsys);
    if (!datum) continue;
    // An angle beyond the float range or not a number turns nothing.
    float angle = vdm_odbprops::Narrow(m.angle);
    if (!std::isfinite(angle)) angle = 0.0f;
    // Has to come before the loop below, which reads o.csysid for the elements.
    vdm_odbDatumCoordSys(p, *datum, m.axis, angle);
    vis_IdTran* t = SetsLookup(o.elemsetdict, SetsFullName(e.record->name, m.region));
    if (!t) continue;
    int n = 0, *ids = nullptr;
    vis_IdTranPtrIds(t, &n, &ids);
    for (int k = 0; ids && k < n; ++k) {
      vis_ConnectSetElemAssoc(p->connect, kSetsCsys, ids[k], o.csysid);
      vis_ConnectSetElemAssoc(p->connect, kSetsCsysFlag, ids[k], 1);
    }
  }
}

// Returns false only when interrupted. A model without nodes or elements returns true at once,
// with no sets made and dofcount untouched.
bool SetsSections(vdm_ABALib* p, const std::vector<SetsEntity>& entities)
{
  vdm_odbFields& o = p->odbf;
  if (vdm_odbInterrupted(p, "Sections")) return false;
  if (o.numnp == 0 || o.numel == 0) return true;
  p->dofcount = 6;
  const std::vector<odbapi::DatumCsys> datums = o.odb->rootAssembly().datumCsyses();
  SetsBeams beams;
  // The order within an entity is fixed: the assignments look for the sets made just before, and
  // the orientations for sets made by either step.
  for (std::size_t i = 0; i < entities.size(); ++i) {
    const SetsEntity& e = entities[i];
    const int position = int(i);
    // Instances can use the same region name; without the clear, a vector of one instance would
    // reach the elements of the next.
    beams.vectors.clear();
    if (!e.root)
      for (const odbapi::BeamOrientation& b : e.entity->beamOrientations())
        if (b.method == 0) beams.vectors[b.region] = b.vector;
    SetsElementSets(p, e, position, beams);
    SetsAssignments(p, e);
    if (!e.root) SetsMaterialOrientations(p, e, datums);
  }
  return true;
}

// Runs after the sections pass, because hasmatorient is known only then.
void SetsDeclareModel(vdm_ABALib* p)
{
  vdm_odbFields& o = p->odbf;
  const int nodeflags = 1 + (p->dblprec ? 16 : 0);
  // The additions act as bit flags, since none of them is part of 0x413: orientations make it
  // 0x417, and a two-dimensional model then makes it 0x437.
  int elemflags = 0x413;
  if (o.hasmatorient) elemflags += 4;
  int dim = 0;
  vis_ConnectDimension(p->connect, &dim);
  if (dim == 2) {
    elemflags += 0x20;
    o.dim = 2;
  }
  if (p->switches[kSetsVolumeSwitch] && vdm_odbIntPointCounts(p) == 1) elemflags += 0x200000;
  vdm_LibraryDefConnect(p->connect, p->library, nodeflags, elemflags);
  p->numds = vdm_odbDatasetCount(p);
}

// Numbers the sets of a work dictionary, in ascending name order, into a table.
void SetsNumber(vsy_Dictionary* dict, vsy_HashTable* table, int* count)
{
  // Numbers follow the names, not the order in the database, and go on from *count. Afterwards
  // dictionary and table both hold the sets, so the caller must set the matching numbered flag for
  // the release to end each set once.
  if (!dict) return;
  vsy_DictionaryInitIterOrder(dict);
  const char* name = nullptr;
  void* data = nullptr;
  for (vsy_DictionaryNextIter(dict, &name, &data); name;
       vsy_DictionaryNextIter(dict, &name, &data)) {
    auto* t = static_cast<vis_IdTran*>(data);
    vis_IdTranSetName(t, name);
    if (!vsy_hashtable::Enter(table, *count + 1, t)) throw std::bad_alloc();
    ++*count;
  }
}

// Does for nodes what SetsElementSets does for elements, but for all entities in one call, since
// no other step has to come between them.
void SetsNodeSets(vdm_ABALib* p, const std::vector<SetsEntity>& entities)
{
  vdm_odbFields& o = p->odbf;
  for (std::size_t i = 0; i < entities.size(); ++i) {
    const SetsEntity& e = entities[i];
    for (const odbapi::SetView* set : e.entity->nodeSets()) {
      const std::string own = set->name();
      const std::string full = e.root ? own : SetsFullName(e.record->name, own);
      if (e.root) {
        // Shares setmax with the element sets: "qozElemSet7" and "qozNodeSet3" together leave 7.
        const int n = SetsPatternNumber(own, "qozNodeSet");
        if (n > o.setmax) o.setmax = n;
      }
      vis_IdTran* t = SetsFound(p, o.nodesetdict, full, *set, int(i));
      SetsMembers(p, e, *set, true, false, [&](vdm_odbInstance* r, const std::vector<int>& labels) {
        for (int label : labels) {
          const int g = vdm_odbGlobalNode(p, r, label);
          if (g != 0) vis_IdTranAddId(t, g);
        }
      });
    }
  }
}

// Links a datum system to nodes through a node set of the same name, so it needs the sets of
// SetsNodeSets; numbering leaves them in the dictionary.
void SetsCoordSystems(vdm_ABALib* p, const std::vector<SetsEntity>& entities)
{
  vdm_odbFields& o = p->odbf;
  for (const odbapi::DatumCsys& d : o.odb->rootAssembly().datumCsyses()) {
    // The bare name is tried first, then the full name in each instance in turn, and the first
    // match ends the search.
    vis_IdTran* t = SetsLookup(o.nodesetdict, d.name);
    for (std::size_t i = 0; !t && i < entities.size(); ++i)
      t = SetsLookup(o.nodesetdict,
                     entities[i].root ? d.name : SetsFullName(entities[i].record->name, d.name));
    if (!t) continue;
    vdm_odbDatumCoordSys(p, d, 2, 0.0f);
    int n = 0, *ids = nullptr;
    vis_IdTranPtrIds(t, &n, &ids);
    for (int k = 0; ids && k < n; ++k)
      vis_ConnectSetNodeAssoc(p->connect, kSetsNodeCsys, ids[k], o.csysid);
  }
}

// ------------------------------------------------------------------------- surfaces
vis_IdTran* SetsSideTable(vdm_ABALib* p, const std::string& name, const std::string& setname,
                          int child)
{
  // A surface name met again returns the existing table, so its sides are added to those already
  // there.
  vis_IdTran* t = SetsLookup(p->odbf.sidesetdict, name);
  if (t) return t;
  t = SetsNew(p->odbf.sidesetdict, name);
  vis_IdTranSetName(t, setname.c_str());
  vis_IdTranSetEntType(t, 4, child);
  return t;
}

// Splits each surface into a face table and an edge table, such as "PART-1_TOP" and "PART-1_TOP
// EDGE", since a table has a single child type. Both are made at once, and those left empty are
// removed before the numbering.
void SetsSurfaces(vdm_ABALib* p, const std::vector<SetsEntity>& entities)
{
  vdm_odbFields& o = p->odbf;
  for (const SetsEntity& e : entities) {
    for (const odbapi::SetView* set : e.entity->surfaces()) {
      const std::string face = SetsFullName(e.record->name, set->name());
      const std::string edge = face + " EDGE";
      vis_IdTran* faces = SetsSideTable(p, face, face, kSetsFace);
      vis_IdTran* edges = SetsSideTable(p, edge, edge, kSetsEdge);
      auto visit = [&](vdm_odbInstance* r, const std::string& instance) {
        const std::vector<int> labels = set->elementLabels(instance);
        const std::vector<int> codes = set->faces(instance);
        // Labels and face codes are parallel lists; the loop stops at the end of the shorter one.
        for (std::size_t k = 0; k < labels.size() && k < codes.size(); ++k) {
          const int g = vdm_odbGlobalElem(p, r, labels[k]);
          if (g == 0) continue;
          int shape = 0, maxi = 0, maxj = 0, maxk = 0;
          // The shape is needed first: the same face code can mean a different side on another
          // shape.
          vis_ConnectTopology(p->connect, g, &shape, &maxi, &maxj, &maxk);
          int side = 0, kind = 0;
          vdm_odbFaceNumber(codes[k], shape, o.planekind, &side, &kind);
          // Side 0 means that the code names no side of this element, so the entry is passed over.
          if (side == 0) continue;
          if (kind == kSetsFace)
            vdm_odbSideEntry(faces, g, vdm_odbKitFace(shape, side));
          else
            vdm_odbSideEntry(edges, g, side);
        }
      };
      if (!e.root) {
        visit(e.record, "");
        continue;
      }
      // The instance name goes along with the record, because labels and face codes are both read
      // by it. An unknown name counts as the root assembly.
      for (const std::string& name : set->instanceNames()) {
        vdm_odbInstance* r = vdm_odbInstanceOf(p, name);
        visit(r ? r : o.inst[o.ninst - 1], name);
      }
    }
  }
  // Tables that received nothing go; the others are numbered.
  std::vector<std::string> empty;
  vsy_DictionaryInitIter(vdm_odbprops::Dict(o.sidesetdict));
  const char* name = nullptr;
  void* data = nullptr;
  for (vsy_DictionaryNextIter(o.sidesetdict, &name, &data); name;
       vsy_DictionaryNextIter(o.sidesetdict, &name, &data)) {
    int n = 0;
    vis_IdTranInq(static_cast<vis_IdTran*>(data), &n);
    // The names are copied first and removed after the loop, since removing an entry during the
    // iteration would disturb it.
    if (n == 0) empty.push_back(name);
  }
  for (const std::string& n : empty) {
    // The set is ended while the dictionary can still find it; removing the entry first would lose
    // the only pointer to it.
    SetsEndSet(SetsLookup(o.sidesetdict, n));
    vsy_DictionaryRemove(o.sidesetdict, n.c_str());
  }
  vsy_DictionaryInitIterOrder(o.sidesetdict);
  for (vsy_DictionaryNextIter(o.sidesetdict, &name, &data); name;
       vsy_DictionaryNextIter(o.sidesetdict, &name, &data)) {
    if (!vsy_hashtable::Enter(vdm_odbprops::Table(o.sidesets), o.numsidesets + 1, data))
      throw std::bad_alloc();
    ++o.numsidesets;
  }
  // From here on o.sidesets owns the tables, and the release must not end them through the
  // dictionary as well.
  o.sidesetsnumbered = 1;
}

// ------------------------------------------------------------------ analytic surfaces
bool SetsRow(const std::vector<std::vector<double>>& rows, std::size_t row, int width, double* x)
{
  // A missing or short row leaves x as it was; values beyond width are ignored.
  if (row >= rows.size() || rows[row].size() < std::size_t(width)) return false;
  for (int i = 0; i < width; ++i) x[i] = rows[row][std::size_t(i)];
  return true;
}

// Turns the profile into points and segments, both numbered from 1, with each segment starting
// where the last one ended. START, LINE and CIRCLE give points 1, 2, and 3 with 4: the line is {1,
// 2}, the circle {2, 3, 4}, and the next segment starts from 3.
void SetsSegments(vis_ASurf* s, const odbapi::AnalyticSegment* segs, std::size_t nsegs)
{
  int npts = 0, nseg = 0;
  int current = 0;  // the point the next segment starts from
  for (std::size_t i = 0; i < nsegs; ++i) {
    const odbapi::AnalyticSegment& seg = segs[i];
    double x0[3] = {0, 0, 0}, x1[3] = {0, 0, 0};
    const bool row0 = SetsRow(seg.data, 0, 2, x0);
    const bool row1 = SetsRow(seg.data, 1, 2, x1);
    if (seg.type == "START") {
      if (!row0) continue;
      vis_ASurfSetPointdv(s, ++npts, x0);
      current = npts;
      continue;
    }
    // A segment runs from the current point: none before "START".
    if (current == 0) continue;
    int ix[3] = {current, 0, 0};
    int type = 0;
    if (seg.type == "LINE" && row0) {
      vis_ASurfSetPointdv(s, ++npts, x0);
      ix[1] = current = npts;
      type = ASURF_SEG_LINE;
    } else if ((seg.type == "CIRCLE" || seg.type == "PARABOLA") && row0 && row1) {
      vis_ASurfSetPointdv(s, ++npts, x0);
      vis_ASurfSetPointdv(s, ++npts, x1);
      ix[1] = npts - 1;
      ix[2] = npts;
      // A circle ends at its first point (the second is its centre), a parabola at its
      // second.
      if (seg.type == "CIRCLE") {
        current = npts - 1;
        type = ASURF_SEG_CIRCLE;
      } else {
        current = npts;
        type = ASURF_SEG_PARABOLA;
      }
    } else {
      // An unknown type or a missing row adds neither point nor segment. current stays, so the
      // next segment joins on from the same point.
      continue;
    }
    vis_ASurfSetSegment(s, ++nseg, type, ix);
  }
}

// Passes on the local system of an extruded or revolved surface. A plain segment surface needs
// none, and if one of the three rows is missing or short nothing is set.
void SetsLocalSystem(vis_ASurf* s, int kind, const odbapi::AnalyticSurface& a)
{
  double o[3], av[3], b[3];
  if (kind == ASURF_SEGMENT || !SetsRow(a.localCoordData, 0, 3, o) ||
      !SetsRow(a.localCoordData, 1, 3, av) || !SetsRow(a.localCoordData, 2, 3, b))
    return;
  if (kind == ASURF_SEGMENT_RULE) {
    // The third row is a direction here and is made a point by adding the origin: origin (1, 0, 0)
    // and direction (0, 0, 1) give (1, 0, 1).
    const double c[3] = {b[0] + o[0], b[1] + o[1], b[2] + o[2]};
    vis_ASurfSetSegmentRuledv(s, o, av, c);
    return;
  }
  // The axis runs from the first point to the second. The unit vector e is put on the axis
  // component of smallest size, so it is not parallel to d and their cross product does not
  // vanish. For o = (0, 0, 0) and av = (0, 0, 2), e is (0, 1, 0) and c becomes (-2, 0, 0), a point
  // square to the axis.
  const double d[3] = {av[0] - o[0], av[1] - o[1], av[2] - o[2]};
  const double ad[3] = {std::fabs(d[0]), std::fabs(d[1]), std::fabs(d[2])};
  double e[3] = {0, 0, 0};
  if (ad[0] < ad[1] && ad[0] < ad[2])
    e[0] = 1;
  else if (ad[1] <= ad[0] && ad[1] < ad[2])
    e[1] = 1;
  else
    e[2] = 1;
  const double c[3] = {o[0] + d[1] * e[2] - d[2] * e[1], o[1] + d[2] * e[0] - d[0] * e[2],
                       o[2] + d[0] * e[1] - d[1] * e[0]};
  vis_ASurfSetSegmentRevdv(s, o, c, av);
}

void SetsAnalytic(vdm_ABALib* p, const std::vector<SetsEntity>& entities)
{
  vdm_odbFields& o = p->odbf;
  for (const SetsEntity& e : entities) {
    if (e.root) continue;
    for (const odbapi::AnalyticSurface& a : e.entity->analyticSurfaces()) {
      const int kind = a.type == "SEGMENTS"     ? ASURF_SEGMENT
                       : a.type == "CYLINDER"   ? ASURF_SEGMENT_RULE
                       : a.type == "REVOLUTION" ? ASURF_SEGMENT_REV
                                                : 0;
      // Decided before Enter, so a surface of unknown type uses up no number.
      if (kind == 0) continue;
      vis_ASurf* s = vdm_odbprops::Enter(o.asurfs, &o.numasurf, vis_ASurfBegin, vis_ASurfEnd);
      std::string name = SetsFullName(e.record->name, a.name);
      // Cut before both uses, so the surface and its dictionary entry carry the same name.
      if (name.size() > std::size_t(kSetsNameMax)) name.resize(kSetsNameMax);
      vis_ASurfDef(s, kind);
      vis_ASurfSetName(s, name.c_str());
      vdm_odbprops::Name(o.asurfdict, name.c_str(), s);
      vis_ASurfSetFilletd(s, a.filletRadius);
      SetsSegments(s, a.segments.data(), a.segments.size());
      SetsLocalSystem(s, kind, a);
    }
  }
}

// Declares each collection that exists to the library. It comes last because the earlier passes
// still add to them: SetsProperty to the element properties, the orientations and datum systems to
// the coordinate systems.
void SetsClosing(vdm_ABALib* p)
{
  vdm_odbFields& o = p->odbf;
  if (o.csys) vdm_LibraryDefCoordSys(o.csys, p->library, p->dblprec);
  if (o.mprops) vdm_LibraryDefMProp(p->library, o.mprops);
  if (o.eprops) vdm_LibraryDefEProp(p->library, o.eprops);
  if (o.tcurves) vdm_LibraryDefTCurve(p->library, o.tcurves);
  if (o.asurfs) vdm_LibraryDefASurf(p->library, o.asurfs);
  p->numds = vdm_odbDatasetCount(p);
}

}  // namespace

// The new entry is the last one, so the count after the add is its index: with 4 entries before,
// the number goes to entry 5. An element can thus have several entries, one for each side.
void vdm_odbSideEntry(vis_IdTran* t, int elem, int number)
{
  vis_IdTranAddId(t, elem);
  int n = 0;
  vis_IdTranInq(t, &n);
  vis_IdTranSetEnt(t, n, number);
}

// Converts a side number to the kit's face number for the shape: side 3 of shape 4 is face 4, and
// side 4 of shape 7 is face 6. A side out of range or a shape not listed gives 0.
int vdm_odbKitFace(int shape, int side)
{
  static const int kTet[] = {1, 2, 4, 3};
  static const int kWedge[] = {1, 2, 3, 5, 4};
  static const int kHex[] = {1, 2, 3, 6, 4, 5};
  switch (shape) {
    case 2:
      return side >= 1 && side <= 3 ? side : 0;
    case 3:
      return side >= 1 && side <= 4 ? side : 0;
    case 4:
      return side >= 1 && side <= 4 ? kTet[side - 1] : 0;
    case 6:
      return side >= 1 && side <= 5 ? kWedge[side - 1] : 0;
    case 7:
      return side >= 1 && side <= 6 ? kHex[side - 1] : 0;
    default:
      return 0;
  }
}

// Runs the passes in the order their data needs: sections before the model declaration, node sets
// before coordinate systems, the closing declarations last. It releases earlier results first and
// so can run again. On an interrupt it returns false and leaves what was made so far to
// vdm_odbSetsRelease.
bool vdm_odbModelSets(vdm_ABALib* p)
{
  vdm_odbSetsRelease(p);
  vdm_odbFields& o = p->odbf;
  const std::vector<SetsEntity> entities = SetsEntities(p);
  if (!SetsSections(p, entities)) return false;
  SetsDeclareModel(p);

  if (vdm_odbInterrupted(p, "Element sets")) return false;
  SetsNumber(o.elemsetdict, p->elemsets, &p->numelemsets);
  // Set right after the numbering, because from here the release ends the element sets through
  // p->elemsets and no longer through the dictionary.
  o.elemsetsnumbered = 1;
  if (p->numelemsets > 0) {
    vdm_LibraryDefSets(p->elemsets, p->library, kSetsElemKind);
    p->numds = vdm_odbDatasetCount(p);
  }

  if (vdm_odbInterrupted(p, "Node sets")) return false;
  SetsNodeSets(p, entities);
  SetsNumber(o.nodesetdict, p->nodesets, &p->numnodesets);
  o.nodesetsnumbered = 1;
  if (p->numnodesets > 0) {
    vdm_LibraryDefSets(p->nodesets, p->library, kSetsNodeKind);
    p->numds = vdm_odbDatasetCount(p);
  }

  if (vdm_odbInterrupted(p, "Coordinate systems")) return false;
  SetsCoordSystems(p, entities);

  if (vdm_odbInterrupted(p, "Surface sets")) return false;
  SetsSurfaces(p, entities);
  if (o.numsidesets > 0) {
    vdm_LibraryDefEntSets(o.sidesets, p->library);
    p->numds = vdm_odbDatasetCount(p);
  }

  if (vdm_odbInterrupted(p, "Analytic surfaces")) return false;
  SetsAnalytic(p, entities);
  SetsClosing(p);
  return true;
}

// Ends everything the passes made, whether they finished or stopped early. The numbered flags tell
// who owns the sets, so they are read first and cleared only after the dictionaries and tables are
// done.
void vdm_odbSetsRelease(vdm_ABALib* p)
{
  vdm_odbFields& o = p->odbf;
  SetsEndDict(o.elemsetdict, !o.elemsetsnumbered);
  SetsEndDict(o.nodesetdict, !o.nodesetsnumbered);
  SetsEndDict(o.sidesetdict, !o.sidesetsnumbered);
  // The tables of p are only emptied, not ended, because the library goes on using them;
  // o.sidesets below is ended altogether.
  if (o.elemsetsnumbered) SetsEmptyTable(p->elemsets, &p->numelemsets);
  if (o.nodesetsnumbered) SetsEmptyTable(p->nodesets, &p->numnodesets);
  SetsEndTable(o.sidesets, SetsEndSet);
  o.elemsetsnumbered = o.nodesetsnumbered = o.sidesetsnumbered = 0;
  o.numsidesets = 0;
  SetsEndTable(o.elemdat, [](void* d) { vis_ElemDatEnd(static_cast<vis_ElemDat*>(d)); });
  SetsEndTable(o.asurfs, [](void* d) { vis_ASurfEnd(static_cast<vis_ASurf*>(d)); });
  // The dictionary only names the surfaces; the table above has already ended them.
  vsy_DictionaryEnd(o.asurfdict);
  o.asurfdict = nullptr;
  o.numasurf = 0;
  // The texts go after the sets, which hold pointers to them.
  SetsEndTable(o.settexts, vsy_Free);
  o.numsettexts = 0;
  o.setmax = 0;
}
