// The state writer of the output-database bridge: a kit result state becomes the data of
// a field output in a frame of a step, both made on demand from the request's ids and
// labels, on a node or element set of the written model found again or made for it.
#include "vdm/vdmodbWrite_p.h"

#include "vdm/odbapi/odbapi.h"
#include "vdm/vdm_ConnOrder.h"
#include "vdm/vdm_DatasetName.h"
#include "vdm/vdm_LibFrame_p.h"
#include "vis/vis_Derive_p.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_RProp.h"
#include "vis/vis_State.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_Str.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr const char* kWriteStateFn = "vdm_ABALibWriteState";
constexpr int kGridFunObject = 2070;

// The names a field output is written under. Descriptions and short names come in two pairs, the
// second for the rotational field that data type 9 writes beside the first.
struct StateOdbNames {
  const char* description;
  const char* name;
  const char* rotDescription;  // NULL: the row has no rotational names
  const char* rotName;
};

struct StateNameRow {
  int type;
  StateOdbNames names;
};

// Searched from top to bottom by StateFieldNames without stopping at a match, so a result type
// must stand in one row: with two rows the later one would win.
const StateNameRow kStateNames[] = {
    {1, {"Spatial displacement", "U", "Rotational displacement", "UR"}},
    {4, {"Spatial velocity", "V", "Rotational velocity", "VR"}},
    {5, {"Spatial acceleration", "A", "Rotational acceleration", "AR"}},
    {3, {"Reaction force", "RF", "Reaction moment", "RM"}},
    {2, {"Point loads", "CF", "Point moments", "CM"}},
    {15, {"Temperature", "NT", nullptr, nullptr}},
    {81, {"Reaction fluxes", "RFL", nullptr, nullptr}},
    {119, {"Point fluxes", "CFLOW", nullptr, nullptr}},
    {35, {"Stress components", "S", nullptr, nullptr}},
    {30, {"Strain components", "E", nullptr, nullptr}},
    {6, {"Heat flux vector", "HFL", nullptr, nullptr}},
    {0, {"Coordinate", "COORD", nullptr, nullptr}},
    {98, {"Strain energy", "ELSE", nullptr, nullptr}},
    {97, {"Kinetic energy", "ELKE", nullptr, nullptr}},
    {51, {"Strain energy density", "ESEDEN", nullptr, nullptr}},
    {60, {"Kinetic energy density", "EKEDEN", nullptr, nullptr}},
};

// Field component j takes kit component map[j]; -1 writes 0.0. Beam moments take the
// second kit component negated (kStateNegated), the inverse of how they are read.
constexpr int kStateNegated = -100;
// The maps for StateOdbRow. A map must hold at least as many entries as the width StateFieldKind
// sets with it, since the row loop reads map[0] to map[width - 1].
const int kStateIdentity[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
// The labels run 11, 22, 33, 12, 13, 23, while the kit holds its last two shear components the
// other way round: field component 4 (13) takes kit value 5, and component 5 (23) takes kit value
// 4.
const int kStateTensor[6] = {0, 1, 2, 3, 5, 4};
// A shell has no 33 force, so that place is -1 and is written as 0.0. Label 12 takes kit value 2,
// and labels 13 and 23 take kit values 6 and 7.
const int kStateShellForces[6] = {0, 1, -1, 2, 6, 7};
const int kStateShellMoments[6] = {3, 4, 5, -1, -1, -1};
const int kStateBeamForces[3] = {0, 5, 4};
// The middle entry is -100 - 2 = -102. StateOdbRow turns it back with -100 - (-102) = 2 and writes
// -v[2]. The offset keeps a negated index apart from the -1 that stands for a zero.
const int kStateBeamMoments[3] = {1, kStateNegated - 2, 3};

const std::vector<std::string> kStateVectorInvariants = {"MAGNITUDE"};
const std::vector<std::string> kStateTensorInvariants = {
    "INV3", "MISES", "TRESCA", "PRESS", "MAX_PRINCIPAL", "MID_PRINCIPAL", "MIN_PRINCIPAL"};

// What one call writes: the field's names, kind and map.
struct StateField {
  std::string name, description, rotName, rotDescription;
  int apiType = 0;
  int width = 0;  // components written per row
  // Points into the constant maps above and owns nothing, so a StateField can be copied or dropped
  // freely.
  const int* map = nullptr;
  std::vector<std::string> labels, rotLabels;
  std::vector<std::string> invariants;
  bool rotations = false;  // data type 9: the rotational field too
};

// An unset text value and an empty one both come back as an empty string, and the callers test for
// that to put their own default in place.
std::string StateRPropText(vis_RProp* rp, int type)
{
  int flag = 0;
  vis_RPropValueFlag(rp, type, &flag);
  if (flag != 1) return {};
  char text[82] = "";
  vis_RPropValueString(rp, type, text);
  return text;
}

// The field's names: the request's qualifier for a named result, the table's row, or the
// kit's description of the result type and its abbreviation. A row without rotational
// names gives the rotational field "<name>R", "<description> for rotations".
void StateFieldNames(vis_RProp* rp, int rtype, StateField* f)
{
  // A named result without a qualifier leaves the name empty and falls through to the steps below,
  // each of which runs only while no name has been found.
  if (rtype == 28) {
    int nqua = 0, iqua[16] = {0};
    char cqua[256] = "";
    vis_RPropGetQual(rp, &nqua, iqua, cqua);
    if (cqua[0]) {
      char name[256] = "";
      vsy_StrAbbrev(cqua, 10, name);
      f->description = cqua;
      f->name = name;
    }
  }
  if (f->name.empty()) {
    for (const StateNameRow& row : kStateNames) {
      if (row.type != rtype) continue;
      f->description = row.names.description;
      f->name = row.names.name;
      if (row.names.rotName) {
        f->rotDescription = row.names.rotDescription;
        f->rotName = row.names.rotName;
      }
    }
  }
  if (f->name.empty()) {
    char description[256] = "", name[256] = "";
    vdm_DatasetRootDescription(rtype, description);
    vdm_DatasetRootShort(rtype, 10, name);
    f->description = description;
    f->name = name;
  }
  // Filled in for results without rotations too, for example "NTR" for the temperature. The names
  // are used only when StateFieldKind sets rotations, so for other data types they have no effect.
  if (f->rotName.empty()) {
    f->rotName = f->name + "R";
    f->rotDescription = f->description + " for rotations";
  }
}

// The field kind of a data type and mode; false when nothing is written for them.
bool StateFieldKind(int dtype, int mode, int rtype, int dim, StateField* f)
{
  // Gives "U1", "U2", "U3" for the name "U" and a count of 3. In a 2-D model dim is 2 and the
  // third label is not made, in step with the width of the rows.
  auto numbered = [](const std::string& name, int n) {
    std::vector<std::string> out;
    for (int j = 1; j <= n; ++j) out.push_back(vdm_odbNumbered(name, j));
    return out;
  };
  // The order of the suffixes is the one the six-entry maps are written for. Changing it here
  // without changing the maps would put values under the wrong labels.
  auto tensor = [](const std::string& name) {
    std::vector<std::string> out;
    for (const char* c : {"11", "22", "33", "12", "13", "23"}) out.push_back(name + c);
    return out;
  };
  switch (dtype) {
    case 0:
      f->apiType = 2;
      f->width = 1;
      f->map = kStateIdentity;
      return true;
    case 1:
    case 9:
      f->apiType = 3;
      f->width = dim;
      f->map = kStateIdentity;
      f->labels = numbered(f->name, dim);
      f->invariants = kStateVectorInvariants;
      f->rotations = dtype == 9;
      if (f->rotations) f->rotLabels = numbered(f->rotName, dim);
      return true;
    case 2:
      f->apiType = 5;
      f->width = 6;
      f->map = kStateTensor;
      f->labels = tensor(f->name);
      f->invariants = kStateTensorInvariants;
      return true;
    case 5: {
      // One state of data type 5 holds forces and moments together, and the mode picks the part to
      // write: 1 and 3 the forces, 2 and 4 the moments. The name found earlier is replaced, so
      // that the two parts become separate fields, and the labels must be built after this.
      const bool forces = mode == 1 || mode == 3;
      if (rtype == 94)
        f->name = forces ? "SF" : "SM";
      else if (rtype == 95)
        f->name = forces ? "SE" : "SK";
      else
        return false;
      if (mode == 1 || mode == 2) {
        f->apiType = 5;
        f->width = 6;
        f->map = mode == 1 ? kStateShellForces : kStateShellMoments;
        f->labels = tensor(f->name);
        f->invariants = kStateTensorInvariants;
        return true;
      }
      if (mode == 3 || mode == 4) {
        // The three labels and three values of a beam's resultants, in any dimension.
        f->apiType = 3;
        f->width = 3;
        f->map = mode == 3 ? kStateBeamForces : kStateBeamMoments;
        f->labels = numbered(f->name, 3);
        f->invariants = kStateVectorInvariants;
        return true;
      }
      return false;
    }
    default:
      return false;
  }
}

// One row of a point's kit values v; rot receives the rotational row of data type 9.
std::vector<double> StateOdbRow(const StateField& f, int dtype, const double* v, int planekind,
                                std::vector<double>* rot)
{
  std::vector<double> row(std::size_t(f.width), 0.0);
  if (dtype == 1 || dtype == 9) {
    // The rotational row is zeroed even for data type 1, which has no rotations to give, so a
    // caller that passes rot gets a row of the full width back.
    if (rot) rot->assign(std::size_t(f.width), 0.0);
    for (int j = 0; j < f.width; ++j) {
      // Data type 9 holds three translations and then three rotations. Normally j = 1 reads v[1]
      // and v[4]. In an axisymmetric model with v[1] equal to 0.0, c becomes 2, so the row takes
      // v[2] and the rotation follows by the same shift: v[1 + 3 + 1] = v[5].
      int c = f.map[j];
      // The axis of an axisymmetric model: a zero second value gives way to the third.
      if (planekind == 3 && j == 1 && v[c] == 0.0) ++c;
      row[std::size_t(j)] = v[c];
      if (rot && dtype == 9) (*rot)[std::size_t(j)] = v[j + 3 + (c - f.map[j])];
    }
    return row;
  }
  for (int j = 0; j < f.width; ++j) {
    const int c = f.map[j];
    // Tested before the plain index, because negated entries are negative as well. An entry of -1
    // meets neither test and leaves the 0.0 the row was filled with.
    if (c <= kStateNegated)
      row[std::size_t(j)] = -v[kStateNegated - c];
    else if (c >= 0)
      row[std::size_t(j)] = v[c];
  }
  return row;
}

// What the helpers of one write share. The struct may be copied with other parent and child
// values, as StateWriteField does, because the writer's record is reached by pointer and its sets
// and counters stay common to all copies.
struct StateCall {
  vdm_ABALib* p;
  vdm_odbWriter* w;
  vis_RProp* rp;
  vis_State* state;
  vis_GridFun* gf;
  int nument, parent, child, dtype, rtype;
};

odbapi::Instance* StateInstance(odbapi::Database& db)
{
  std::vector<const odbapi::Instance*> instances = db.rootAssembly().instances();
  return instances.empty() ? nullptr : const_cast<odbapi::Instance*>(instances.front());
}

// A written set found by its indices, or NULL.
const vdm_odbWrittenSet* StateFindSet(const std::vector<vdm_odbWrittenSet>& sets,
                                      const std::vector<int>& indices)
{
  // Equality takes in the order of the indices: the same members in another order count as another
  // set. The callers collect indices in a fixed order, nodes ascending and elements by group, so
  // that repeated states find their set again.
  for (const vdm_odbWrittenSet& s : sets)
    if (s.indices == indices) return &s;
  return nullptr;
}

// The database's view of a written set: the instance's own or the root assembly's.
const odbapi::SetView* StateSetView(odbapi::Database& db, const vdm_odbWrittenSet& s, bool nodes)
{
  std::vector<const odbapi::SetView*> views;
  if (s.slot == 0) {
    for (const odbapi::Instance* i : db.rootAssembly().instances())
      if (i->name() == vdm_odbPartName) views = nodes ? i->nodeSets() : i->elementSets();
  } else {
    views = nodes ? db.rootAssembly().nodeSets() : db.rootAssembly().elementSets();
  }
  for (const odbapi::SetView* v : views)
    if (v->name() == s.name) return v;
  // Reached when the writer's record names a set the database does not list. For elements
  // StateAddElemData catches this and stores the error; for nodes it passes through
  // StateWriteField, which puts the state's system back, to vdm_odbWriteState.
  throw odbapi::Error("set " + s.name + " not in the database");
}

std::string StateNewSetName(StateCall& c, const char* prefix)
{
  const std::string link = StateRPropText(c.rp, 29);
  if (!link.empty()) return link;
  // Node and element sets draw on one counter, so qozNodeSet1 may be followed by qozElemSet2. A
  // name taken from the request leaves the counter as it was.
  return vdm_odbNumbered(prefix, ++c.w->setmax);
}

void StateWriteNodes(StateCall& c, odbapi::Step& step, odbapi::FieldOutput& field,
                     odbapi::FieldOutput* rotField, const StateField& f)
{
  odbapi::Database& db = *c.p->odbf.odb;
  if (c.rtype == 1) step.setDefaultDeformedField(field);
  // Kit indices start at 1 and these arrays at 0, hence the n - 1 below. The writer's label tables
  // leave place 0 unused and are read with n itself.
  std::vector<int> ids(std::size_t(c.nument)), stat(std::size_t(c.nument), 0);
  for (int i = 0; i < c.nument; ++i) ids[std::size_t(i)] = i + 1;
  if (c.nument > 0) vis_StateDataStat(c.state, c.nument, ids.data(), stat.data());
  std::vector<int> indices, labels;
  std::vector<std::vector<double>> rows, rotRows;
  const int ncomp = vis_derive::components(c.dtype);
  std::vector<double> v(std::size_t(ncomp) + 1, 0.0);
  for (int n = 1; n <= c.nument; ++n) {
    // Nodes without data are left out, not written as zeros, so the set made below covers just the
    // nodes that have a row. Indices, labels and rows grow together and must keep the same length.
    if (!stat[std::size_t(n - 1)]) continue;
    indices.push_back(n);
    labels.push_back(c.w->nodelabels[std::size_t(n)]);
    vis_StateDatadv(c.state, 1, &n, v.data());
    std::vector<double> rot;
    rows.push_back(StateOdbRow(f, c.dtype, v.data(), c.w->planekind, rotField ? &rot : nullptr));
    if (rotField) rotRows.push_back(std::move(rot));
  }
  if (indices.empty()) return;
  const odbapi::SetView* set = nullptr;
  if (const vdm_odbWrittenSet* found = StateFindSet(c.w->nodesets, indices)) {
    set = StateSetView(db, *found, true);
  } else {
    // The set is recorded after the database has accepted it. If addNodeSet throws, no entry is
    // left behind that StateSetView would later fail to find.
    vdm_odbWrittenSet made{indices, 1, StateNewSetName(c, "qozNodeSet")};
    set = &db.rootAssembly().addNodeSet(made.name, vdm_odbPartName, labels);
    c.w->nodesets.push_back(std::move(made));
  }
  field.addData(1, *set, labels, rows, std::nullopt);
  if (rotField) rotField->addData(1, *set, labels, rotRows, std::nullopt);
}

// The rows of one group of elements at one section, ready for the database.
struct StateUnit {
  // The group counts from 1. The selector is 0 for no section point, -1 for the first, -2 for the
  // last and otherwise the point's number. Indices hold an element once, while labels hold it once
  // per row, so an element written at 8 nodes gives 1 index and 8 labels.
  int group = 0, selector = 0;
  std::vector<int> indices, labels;
  std::vector<std::vector<double>> rows;
};

void StateAddElemData(StateCall& c, StateUnit& u, odbapi::FieldOutput& field)
{
  odbapi::Database& db = *c.p->odbf.odb;
  // Errors are caught per unit: a group the database refuses stores its error, and the loop in
  // StateWriteElems goes on with the remaining groups.
  try {
    const odbapi::SetView* set = nullptr;
    if (const vdm_odbWrittenSet* found = StateFindSet(c.w->elemsets, u.indices)) {
      set = StateSetView(db, *found, false);
    } else {
      std::vector<int> members;
      for (int e : u.indices) members.push_back(c.w->elemlabels[std::size_t(e)]);
      vdm_odbWrittenSet made{u.indices, 1, StateNewSetName(c, "qozElemSet")};
      set = &db.rootAssembly().addElementSet(made.name, vdm_odbPartName, members);
      c.w->elemsets.push_back(std::move(made));
    }
    const std::vector<std::string>& points = c.w->catpoints[std::size_t(u.group - 1)];
    const int count = int(points.size());
    // With 5 points in the category, selector -1 picks point 1, -2 picks point 5 and 3 picks point
    // 3. Choosing the last by the category's count joins an element's top section to the top point
    // even where the two counts differ.
    const int picked = u.selector == -1 ? 1 : u.selector == -2 ? count : u.selector;
    std::optional<odbapi::SectionPoint> sp;
    if (count != 0 && u.selector != 0) {
      // A point beyond the category's adds nothing.
      if (picked < 1 || picked > count) return;
      sp = odbapi::SectionPoint{picked, points[std::size_t(picked - 1)]};
    }
    // The position code has to agree with the rows StateWriteElems built for the same child: one
    // per element node for 1, one per integration point for 12, and one per element otherwise.
    field.addData(c.child == 1 ? 2 : c.child == 12 ? 3 : 4, *set, u.labels, u.rows, sp);
  } catch (const odbapi::Error& e) {
    vdm_LibFrameFail(&c.p->frame, kWriteStateFn, SYS_ERROR_OPERATION, e.what());
  }
}

// Must stay in step with the table of asked modes in vdm_odbWriteState. A feature that asks for a
// mode there but is not taken here would create a field without its elements' values.
bool StateModeTakes(int mode, int feature)
{
  switch (mode) {
    case 0:
      return true;
    case 1:
      return feature == 2 || feature == 3;
    case 2:
      return feature == 2;
    case 3:
      return feature == 4 || feature == 5;
    case 4:
      return feature == 4;
    case 5:
      return feature == 9;
    default:
      return false;
  }
}

void StateWriteElems(StateCall& c, odbapi::FieldOutput& field, const StateField& f, int mode)
{
  vdm_odbWriter& w = *c.w;
  // Built once and kept for later states. Sorting by group makes the elements of a group one
  // unbroken run, so they go into few units, and the stable sort keeps them in index order. Groups
  // 2, 1, 2, 0 for elements 1 to 4 give the order 2, 1, 3, element 4 not being written.
  if (w.order.empty()) {
    for (int e = 1; e <= w.numelem; ++e)
      if (w.elemcat[std::size_t(e)] > 0) w.order.push_back(e);
    std::stable_sort(w.order.begin(), w.order.end(), [&](int a, int b) {
      return w.elemcat[std::size_t(a)] < w.elemcat[std::size_t(b)];
    });
  }
  int sectioned = 0, maxdat = 0, maxpts = 0, maxsects = 0, maxnode = 0;
  vis_StateGetSectFlag(c.state, &sectioned);
  vis_StateDataDims(c.state, &maxdat, &maxpts, &maxsects);
  vis_GridFunMaxElemNode(c.gf, &maxnode);
  const int passes = sectioned ? std::max(maxsects, 1) : 1;
  const int ncomp = vis_derive::components(c.dtype);
  // Space for the largest element, plus one. The size checks below skip an element whose value
  // count reaches room, so a count of exactly ncomp times the maximum still passes.
  const std::size_t room =
      std::size_t(ncomp) * std::size_t(std::max({maxnode, maxpts, maxdat, 1})) + 1;
  std::vector<double> v(room, 0.0), ordered(room, 0.0);
  std::vector<int> nodes(std::size_t(std::max(maxnode, 1)) + 1);
  // The state belongs to the caller and has a current section, which the passes change; it is kept
  // here and set again after the last pass.
  int section = 0;
  vis_StateGetSection(c.state, &section);
  for (int s = 1; s <= passes; ++s) {
    if (sectioned) vis_StateSetSection(c.state, s);
    StateUnit unit;
    // Starting from a fresh unit also clears group and selector, which is why both are set again
    // after the call.
    auto flush = [&]() {
      if (!unit.labels.empty()) StateAddElemData(c, unit, field);
      unit = StateUnit();
    };
    for (int e : w.order) {
      if (e > c.nument) continue;
      int stat = 0;
      vis_StateDataStat(c.state, 1, &e, &stat);
      if (!stat) continue;
      int count = 1;
      if (sectioned) {
        vis_StateDataSect(c.state, 1, &e, &count);
        // Only the low 24 bits are taken as the number of sections; the bits above are masked off
        // before the comparison. Elements with fewer sections than the current pass are then
        // skipped.
        count &= 0xFFFFFF;
        if (count < s) continue;
      }
      int feature = 0;
      vis_GridFunElemAssoc(c.gf, 0, 1, &e, &feature);
      if (!StateModeTakes(mode, feature)) continue;
      // An element with 3 sections gets -1, 2 and -2 in passes 1, 2 and 3. With a single section
      // it gets -1, since the first test wins. In pass 3 an element with 5 sections gets 3, so it
      // goes into another unit than one with 3 sections.
      const int selector = !sectioned ? 0 : s == 1 ? -1 : s == count ? -2 : s;
      const int group = w.elemcat[std::size_t(e)];
      // Each unit holds one group's elements at one section point, so that no element is
      // written under another group's set and category.
      if (group != unit.group || selector != unit.selector) flush();
      unit.group = group;
      unit.selector = selector;
      const int label = w.elemlabels[std::size_t(e)];
      if (c.child == 1) {
        // The rows go in the order the element's connectivity was written in, which the
        // model's analysis kind chose: looked up again for another kind, an element type
        // with an order of its own would get its values at the wrong nodes.
        const auto [shape, variant] = w.catorder[std::size_t(group - 1)];
        int n = 0;
        vis_GridFunElemNode(c.gf, e, &n, nodes.data());
        if (n < 1 || std::size_t(n) * std::size_t(ncomp) >= room) continue;
        vis_StateDatadv(c.state, 1, &e, v.data());
        const double* from = v.data();
        if (variant != -1) {
          // Values the order cannot place are left out rather than written at other nodes.
          if (vdm_ConnOrderConvertBackDatadv(c.p->frame.connorder, n, shape, variant, ncomp,
                                             v.data(), ordered.data()) != 0)
            continue;
          from = ordered.data();
        }
        for (int i = 0; i < n; ++i) {
          unit.labels.push_back(label);
          unit.rows.push_back(StateOdbRow(f, c.dtype, from + std::size_t(i) * std::size_t(ncomp),
                                          w.planekind, nullptr));
        }
      } else if (c.child == 12) {
        // A row per integration point, in the element's order of its points: written as
        // one row, the values of every point but the first would be lost.
        int ndat = 0, npts = 0, nsec = 0;
        vis_StateDataNum(c.state, e, &ndat, &npts, &nsec);
        if (npts < 1 || std::size_t(npts) * std::size_t(ncomp) >= room) continue;
        vis_StateDatadv(c.state, 1, &e, v.data());
        for (int i = 0; i < npts; ++i) {
          unit.labels.push_back(label);
          unit.rows.push_back(StateOdbRow(
              f, c.dtype, v.data() + std::size_t(i) * std::size_t(ncomp), w.planekind, nullptr));
        }
      } else {
        vis_StateDatadv(c.state, 1, &e, v.data());
        unit.labels.push_back(label);
        unit.rows.push_back(StateOdbRow(f, c.dtype, v.data(), w.planekind, nullptr));
      }
      // Reached only when the element's rows have been added, as the skipped cases continue before
      // it. The set made from these indices therefore matches the labels of the unit.
      unit.indices.push_back(e);
    }
    // The last run of a pass has no following element to trigger its flush, so without this call
    // its rows would be lost.
    flush();
  }
  if (sectioned) vis_StateSetSection(c.state, section);
}

odbapi::FieldOutput& StateFieldOf(vdm_odbWriter& w, odbapi::Frame& frame, const std::string& name,
                                  const std::string& description, int type,
                                  const std::vector<std::string>& labels,
                                  const std::vector<std::string>& invariants)
{
  // States that give the same name in the same frame add their data to one field. Description,
  // type, labels and invariants count only when the field is first made. The key holds the frame's
  // address, so the frame must live as long as the record.
  auto key = std::make_pair(static_cast<const odbapi::Frame*>(&frame), name);
  auto it = w.fields.find(key);
  if (it != w.fields.end()) return *it->second;
  odbapi::FieldOutput& made = frame.addFieldOutput(name, description, type, labels, invariants);
  w.fields[key] = &made;
  return made;
}

void StateWriteField(StateCall& c, int mode)
{
  vdm_ABALib* p = c.p;
  vdm_odbWriter& w = *c.w;
  odbapi::Database& db = *p->odbf.odb;
  int cplx = 0;
  vis_RPropGetCplx(c.rp, &cplx);
  // Complex results end here without an error being stored. This and the checks below come before
  // the step and frame are made, so a state that is turned away leaves no empty step in the
  // database.
  if (cplx) return;
  int system = 0;
  vis_StateGetSystem(c.state, &system);
  if (c.parent == 1 && c.dtype == 2)
    return vdm_LibFrameFail(&p->frame, kWriteStateFn, SYS_ERROR_OPERATION,
                            "Nodal tensor data not supported");
  int rparent = 0, rchild = 0;
  vis_RPropGetDef(c.rp, &rparent, &rchild);
  // The parent and child that decide how the values are written come from the request's
  // definition, not from the state. The copy keeps the caller's record unchanged for its next
  // mode.
  StateCall call = c;
  call.parent = rparent;
  call.child = rchild;
  if (!StateInstance(db))
    return vdm_LibFrameFail(&p->frame, kWriteStateFn, SYS_ERROR_OPERATION, "No model defined");

  StateField f;
  StateFieldNames(c.rp, c.rtype, &f);
  if (!StateFieldKind(c.dtype, mode, c.rtype, w.dim, &f)) return;

  // The step, made with its null frame the first time its name comes.
  std::string stepname = StateRPropText(c.rp, 18);
  if (stepname.empty()) stepname = vdm_odbNumbered("step-", p->laststep);
  auto st = w.steps.find(stepname);
  if (st == w.steps.end()) {
    std::string description = StateRPropText(c.rp, 30);
    if (description.empty()) description = "no description";
    odbapi::Step& made = db.addStep(stepname, description, 0, 1.0);
    w.frames[{stepname, 0}] = &made.addFrame(0, 0.0, "Null frame");
    st = w.steps.emplace(stepname, &made).first;
    // Frame 0 is taken by the null frame, so the first frame with results is number 1.
    p->framecount = 1;
  }
  odbapi::Step& step = *st->second;
  // Read after the step has been made, because a new step has just set the count back to 1. Read
  // earlier, it would carry the previous step's number into the new one. States written while the
  // count stays the same share a frame.
  const int number = p->framecount;
  auto fr = w.frames.find({stepname, number});
  if (fr == w.frames.end()) {
    double time = 0.0;
    int flag = 0;
    vis_RPropValueFlag(c.rp, 3, &flag);
    if (flag) vis_RPropValueDouble(c.rp, 3, &time);
    std::string description = StateRPropText(c.rp, 19);
    if (description.empty()) description = "frame description";
    fr = w.frames
             .emplace(std::make_pair(stepname, number), &step.addFrame(number, time, description))
             .first;
  }
  odbapi::Frame& frame = *fr->second;
  p->lastframe = number;

  odbapi::FieldOutput& field =
      StateFieldOf(w, frame, f.name, f.description, f.apiType, f.labels, f.invariants);
  odbapi::FieldOutput* rot = nullptr;
  // Rotations are written for nodal results alone: StateWriteElems takes no rotational field, and
  // one made for it would stay empty.
  if (f.rotations && rparent == 1)
    rot =
        &StateFieldOf(w, frame, f.rotName, f.rotDescription, f.apiType, f.rotLabels, f.invariants);

  // Vectors and tensors held in another system are turned to system 0 in the state itself for the
  // time of the writing. Both ways out below turn them back, so the caller finds the state in the
  // system it had.
  const bool transform = system != 0 && (c.dtype == 9 || c.dtype == 1 || c.dtype == 2);
  if (transform) vis_StateTransform(c.state, 0, nullptr);
  try {
    if (call.parent == 1 && call.child == 0)
      StateWriteNodes(call, step, field, rot, f);
    else if (call.parent == 4)
      StateWriteElems(call, field, f, mode);
    // Saved once per field written, so a state of data type 5 saves once for each mode that
    // reaches this point. It stands inside the try so that a failing save also restores the
    // state's system.
    db.save();
  } catch (...) {
    if (transform) vis_StateTransform(c.state, system, nullptr);
    throw;
  }
  if (transform) vis_StateTransform(c.state, system, nullptr);
}

}  // namespace

// Checks that a written model exists and fits the state, then writes one field, or one per mode
// for data type 5. Failures are stored through vdm_LibFrameFail, and exceptions raised while
// writing are caught at the end.
void vdm_odbWriteState(vdm_ABALib* p, vis_RProp* rprop, vis_State* state)
{
  vdm_LibFrame* fr = &p->frame;
  if (!p->odbf.odb) {
    if (fr->status == 2 && p->odbf.newname[0])
      return vdm_LibFrameFail(fr, kWriteStateFn, SYS_ERROR_OPERATION, "Model not saved");
    return vdm_LibFrameFail(fr, kWriteStateFn, SYS_ERROR_FILE, "File not opened");
  }
  if (!p->odbf.writer)
    return vdm_LibFrameFail(fr, kWriteStateFn, SYS_ERROR_OPERATION, "No model defined");
  StateCall c{p, p->odbf.writer, rprop, state, nullptr, 0, 0, 0, 0, 0};
  vis_StateGetObject(state, kGridFunObject, reinterpret_cast<void**>(&c.gf));
  vis_StateGetDef(state, &c.nument, &c.parent, &c.child, &c.dtype);
  vis_RPropGetType(rprop, &c.rtype);
  // A state of another mesh than the one written would index past the writer's tables.
  int nn = 0, ne = 0;
  vis_GridFunNumber(c.gf, 1, &nn);
  vis_GridFunNumber(c.gf, 4, &ne);
  // Nodal states must have as many entities as the written model has nodes, and element states as
  // many as it has elements. For another parent the count is compared with itself, which leaves
  // the test to the grid's node and element numbers.
  const int expected = c.parent == 1 ? c.w->numnode : c.parent == 4 ? c.w->numelem : c.nument;
  if (nn != c.w->numnode || ne != c.w->numelem || c.nument != expected)
    return vdm_LibFrameFail(fr, kWriteStateFn, SYS_ERROR_OPERATION, "State does not match model");
  try {
    if (c.dtype == 5) {
      // Indexed by mode, with place 0 unused. Only elements that hold data count, so a model with
      // shells and beams whose state covers just the shells (feature 2) asks for modes 1 and 2 and
      // makes no beam fields.
      bool asked[6] = {false, false, false, false, false, false};
      for (int e = 1; e <= c.nument; ++e) {
        int stat = 0, feature = 0;
        vis_StateDataStat(state, 1, &e, &stat);
        if (!stat) continue;
        vis_GridFunElemAssoc(c.gf, 0, 1, &e, &feature);
        if (feature == 2) asked[1] = asked[2] = true;
        if (feature == 3) asked[1] = true;
        if (feature == 4) asked[3] = asked[4] = true;
        if (feature == 5) asked[3] = true;
        if (feature == 9) asked[5] = true;
      }
      for (int mode = 1; mode <= 5; ++mode)
        if (asked[mode]) StateWriteField(c, mode);
    } else {
      StateWriteField(c, 0);
    }
  } catch (const odbapi::Error& e) {
    vdm_LibFrameFail(fr, kWriteStateFn, SYS_ERROR_FILE, e.what());
  } catch (...) {
    vdm_LibFrameFail(fr, kWriteStateFn, SYS_ERROR_FILE, "internal error");
  }
}
