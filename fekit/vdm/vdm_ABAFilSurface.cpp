// Surfaces of the input-deck library, read in the second walk: node-based
// surfaces (nodes with a weight each, kept as node sets), element-based
// surfaces (faces or edges of elements, or whole elements, kept as face and
// edge sets) and analytic rigid surfaces (a profile of line, circle and
// parabola segments, extruded or revolved).
#include "vdm/vdm_ABAFil.h"

#include "vdm/vdm_ABACardReader.h"
#include "vis/vis_ASurf.h"
#include "vis/vis_Connect.h"
#include "vis/vis_Group.h"
#include "vis/vis_IdTran.h"
#include "vsy/vsy_DblVec.h"
#include "vsy/vsy_Dictionary.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_IntDict.h"
#include "vsy/vsy_HashTable_p.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

extern "C" {

const int vdm_ABAFilFaceLabels[8][6] = {
    {0, 0, 0, 0, 0, 0},  // point
    {1, 0, 0, 0, 0, 0},  // line
    {1, 2, 3, 0, 0, 0},  // triangle
    {1, 2, 3, 4, 0, 0},  // quadrilateral
    {1, 2, 4, 3, 0, 0},  // tetrahedron
    {0, 0, 0, 0, 0, 0},  // pyramid
    {1, 2, 3, 5, 4, 0},  // wedge
    {1, 2, 3, 6, 4, 5},  // hexahedron
};

}  // extern "C"

namespace {

constexpr const char* kAbaSurfFn = "vdm_ABAFilOpen";
constexpr int kAbaSurfScoped = VDM_ABAFIL_NAME * 3;

enum AbaSurfType {
  kAbaSurfElement,
  kAbaSurfNode,
  kAbaSurfSegments,
  kAbaSurfCylinder,
  kAbaSurfRevolution
};

// NAME, TYPE and INTERNAL by their first four characters; any other
// parameter is logged. A TYPE value none of the five words abandons the
// keyword (refused).
struct AbaSurfParams {
  char name[VDM_ABAFIL_NAME] = "";
  int type = kAbaSurfElement;
  bool internal = false;
  bool refused = false;
};

void AbaSurfReadParams(vdm_ABAFil* p, bool definition, AbaSurfParams* s)
{
  static const char* const kTypes[] = {"ELEMENT", "NODE", "SEGMENTS", "CYLINDER", "REVOLUTION"};
  int np = 0;
  vdm_ABACardReaderNumParam(p->reader, &np);
  for (int i = 0; i < np; ++i) {
    char name[VDM_ABAFIL_NAME], value[VDM_ABAFIL_NAME];
    vdm_ABAFil_GetParam(p, i, name, value);
    if (std::strncmp(name, "NAME", 4) == 0) {
      std::memcpy(s->name, value, sizeof s->name);
    } else if (!definition && std::strncmp(name, "TYPE", 4) == 0) {
      const int type = vdm_ABAFilMatchValue(value, kTypes, 5, 0) - 1;
      if (type < 0) {
        vdm_ABAFil_LogParamValue(p, i);
        s->refused = true;
        return;
      }
      s->type = type;
    } else if (!definition && std::strncmp(name, "INTE", 4) == 0) {
      s->internal = true;
    } else {
      vdm_ABAFil_LogParam(p, i);
    }
  }
}

void AbaSurfFail(vdm_ABAFil* p)
{
  vdm_LibFrameFail(&p->frame, kAbaSurfFn, SYS_ERROR_MEMORY, "Allocation");
}

// The face label of data item 2: label 1..6 (0 none) and its kind (1 a
// face, 2 an edge, 0 SPOS and SNEG); false for a label the deck may not
// give.
bool AbaSurfLabel(vdm_ABAFil* p, int n, int* label, int* kind)
{
  *label = 0;
  *kind = 1;
  if (n < 2) return true;
  static const struct {
    const char* text;
    int label, kind;
  } kLabels[] = {{"S1", 1, 1}, {"S2", 2, 1}, {"S3", 3, 1},   {"S4", 4, 1},
                 {"S5", 5, 1}, {"S6", 6, 1}, {"E1", 1, 2},   {"E2", 2, 2},
                 {"E3", 3, 2}, {"E4", 4, 2}, {"SPOS", 1, 0}, {"SNEG", 1, 0}};
  char text[VDM_ABAFIL_NAME];
  vdm_ABACardReaderDataString(p->reader, 1, text);
  for (const auto& l : kLabels)
    if (std::strcmp(text, l.text) == 0) {
      *label = l.label;
      *kind = l.kind;
      return true;
    }
  return false;
}

// The element a number in item 1 names, through the instance or assembly
// map ("instance.id" included); 0 when no element has it.
int AbaSurfElemOfItem(vdm_ABAFil* p)
{
  int type = 0, id = 0;
  vdm_ABACardReaderDataType(p->reader, 0, &type);
  if (type == 1) {
    vdm_ABACardReaderDataInt(p->reader, 0, &id);
    return id > 0 ? vdm_ABAFilIdIndex(p->elemmap, id) : 0;
  }
  int ref = 0;
  vdm_ABAFilElemRef(p, &ref, 0);
  return ref;
}

// The node a number in item 1 names; 0 when no node has it (never a node
// made for the reference).
int AbaSurfNodeOfItem(vdm_ABAFil* p)
{
  int type = 0, id = 0;
  vdm_ABACardReaderDataType(p->reader, 0, &type);
  if (type != 1) return 0;
  vdm_ABACardReaderDataInt(p->reader, 0, &id);
  return id > 0 ? vdm_ABAFilIdIndex(p->nodemap, id) : 0;
}

// The elements of the current card: those of the element set item 1 names,
// or the single element its number names (none: empty).
void AbaSurfLineElements(vdm_ABAFil* p, vis_IdTran* set, std::vector<int>* elems)
{
  elems->clear();
  if (set) {
    int n = 0;
    vis_IdTranInq(set, &n);
    for (int i = 1; i <= n; ++i) {
      int e = 0;
      vis_IdTranGetId(set, i, &e);
      if (e >= 1 && e <= p->numel) elems->push_back(e);
    }
    return;
  }
  const int e = AbaSurfElemOfItem(p);
  if (e >= 1 && e <= p->numel) elems->push_back(e);
}

vis_IdTran* AbaSurfSetOfItem(vdm_ABAFil* p, vsy_Dictionary* names)
{
  char text[VDM_ABAFIL_NAME];
  vdm_ABACardReaderDataString(p->reader, 0, text);
  void* found = nullptr;
  if (text[0]) vdm_ABAFilLookupScoped(p, names, text, &found);
  return static_cast<vis_IdTran*>(found);
}

int AbaSurfShape(vdm_ABAFil* p, int e)
{
  int shape = 0, maxi = 0, maxj = 0, maxk = 0;
  vis_ConnectTopology(p->connect, e, &shape, &maxi, &maxj, &maxk);
  return shape;
}

// The kit face of a label on a shape; 0 where the shape has none.
int AbaSurfFace(int shape, int label)
{
  if (shape < 0 || shape > 7 || label < 1 || label > 6) return 0;
  return vdm_ABAFilFaceLabels[shape][label - 1];
}

// Adds child number `child` (1..32) to an element's flag word; a child of 0
// flags nothing.
void AbaSurfFlag(vis_Group* group, int e, int child)
{
  if (child < 1 || child > 32) return;
  int word = 0;
  vis_GroupGetIndex(group, e, &word);
  word = int(unsigned(word) | (1u << unsigned(child - 1)));
  vis_GroupSetIndex(group, e, word);
}

// A new surface set from a group, entered under the next key of table and,
// when given, under its scoped name in the surface dictionary. False when
// memory runs out (the set is freed).
bool AbaSurfStore(vdm_ABAFil* p, vis_IdTran* set, vsy_HashTable* table, int* count,
                  const char* scoped)
{
  const int key = *count + 1;
  if (vis_IdTranError(set)) {
    vis_IdTranEnd(set);
    return false;
  }
  if (!vsy_hashtable::Enter(table, key, set)) {
    vis_IdTranEnd(set);
    return false;
  }
  *count = key;
  if (scoped) {
    vsy_DictionaryInsert(p->surface_names, scoped, set);
    if (vsy_DictionaryError(p->surface_names)) return false;
  }
  return true;
}

// A work group named with the scoped name, INTERNAL as the surface is.
vis_Group* AbaSurfGroup(const char* scoped, bool internal)
{
  vis_Group* group = vis_GroupBegin();
  if (!group) return nullptr;
  vis_GroupSetName(group, scoped);
  vis_GroupSetInternal(group, internal ? 1 : 0);
  return group;
}

// Fills a new surface set from the work group (which it frees), named and
// marked, and stores it; false when memory runs out.
bool AbaSurfFromGroup(vis_Group* group, vis_IdTran** made)
{
  vis_IdTran* set = vis_IdTranBegin();
  if (!set || vis_GroupError(group)) {
    vis_IdTranEnd(set);
    vis_GroupEnd(group);
    return false;
  }
  vis_IdTranGroup(set, group);
  vis_GroupEnd(group);
  *made = set;
  return true;
}

// TYPE=NODE: every data line a node set or node number with a weight (0 or
// none: 1.0); a later weight for a node replaces the earlier one.
void AbaSurfNode(vdm_ABAFil* p, const AbaSurfParams& s, const char* scoped)
{
  vis_Group* group = AbaSurfGroup(scoped, s.internal);
  vsy_DblVec* weights = vsy_DblVecBegin();
  if (!group || !weights) {
    vis_GroupEnd(group);
    vsy_DblVecEnd(weights);
    return AbaSurfFail(p);
  }
  vis_GroupDef(group, p->numnp > 0 ? p->numnp : 1, 1, 0);
  std::vector<double> weightOf(size_t(p->numnp) + 1, 0.0);
  for (;;) {
    int status = 0;
    vdm_ABACardReaderReadData(p->reader, 1, &status);
    if (status != 2) break;
    int n = 0;
    vdm_ABACardReaderNumData(p->reader, &n);
    if (n == 0) continue;
    double w = 0.0;
    if (n >= 2) vdm_ABACardReaderDataDouble(p->reader, 1, &w);
    if (w == 0.0) w = 1.0;
    std::vector<int> nodes;
    if (vis_IdTran* set = AbaSurfSetOfItem(p, p->nset_names)) {
      int count = 0;
      vis_IdTranInq(set, &count);
      for (int i = 1; i <= count; ++i) {
        int node = 0;
        vis_IdTranGetId(set, i, &node);
        if (node >= 1 && node <= p->numnp) nodes.push_back(node);
      }
    } else if (const int node = AbaSurfNodeOfItem(p); node >= 1 && node <= p->numnp) {
      nodes.push_back(node);
    } else {
      vdm_ABAFil_LogDataLine(p);
      continue;
    }
    for (int node : nodes) {
      vis_GroupSetIndex(group, node, 1);
      weightOf[size_t(node)] = w;
    }
  }
  vis_IdTran* set = nullptr;
  if (!AbaSurfFromGroup(group, &set)) {
    vsy_DblVecEnd(weights);
    return AbaSurfFail(p);
  }
  vis_IdTranSetName(set, scoped);
  vis_IdTranSetInternal(set, s.internal ? 1 : 0);
  vis_IdTranSetType(set, 14);
  vis_IdTranSetSpec(set, 6);
  int count = 0;
  vis_IdTranInq(set, &count);
  vsy_DblVecDef(weights, count);
  for (int k = 1; k <= count; ++k) {
    int node = 0;
    vis_IdTranGetId(set, k, &node);
    vsy_DblVecSet(weights, k, node >= 1 && node <= p->numnp ? weightOf[size_t(node)] : 1.0);
  }
  if (vsy_DblVecError(weights)) {
    vis_IdTranEnd(set);
    vsy_DblVecEnd(weights);
    return AbaSurfFail(p);
  }
  if (!vdm_ABAFil_SetSurfaceWeights(p, scoped, weights)) {
    vis_IdTranEnd(set);
    vsy_DblVecEnd(weights);
    return AbaSurfFail(p);
  }
  if (!AbaSurfStore(p, set, p->nsets, &p->numnset, scoped)) AbaSurfFail(p);
}

// The data cards of an element-based surface: item 1 an element set or an
// element number, item 2 an optional label. The group is defined from the
// first card; prepare(label, first, dimension) runs for every card (false
// ends the reading), flag(element, label, kind) for each of its elements.
// Cards with an unknown label or without elements are logged. False when
// reading is to end.
template <typename Prepare, typename Flag>
bool AbaSurfElementCards(vdm_ABAFil* p, vis_Group* group, bool* any, Prepare prepare, Flag flag)
{
  int dimension = 2;
  std::vector<int> elems;
  *any = false;
  for (;;) {
    int status = 0;
    vdm_ABACardReaderReadData(p->reader, 1, &status);
    if (status != 2) return true;
    int n = 0, label = 0, kind = 1;
    vdm_ABACardReaderNumData(p->reader, &n);
    if (n == 0) continue;
    if (!AbaSurfLabel(p, n, &label, &kind)) {
      vdm_ABAFil_LogDataLine(p);
      continue;
    }
    vis_IdTran* set = AbaSurfSetOfItem(p, p->elset_names);
    if (p->frame.ierr) return false;
    const bool first = !*any;
    if (first) vdm_ABAFil_SurfaceFaceKind(p, set, group, kind, &dimension);
    *any = true;
    if (!prepare(label, first, dimension)) return false;
    AbaSurfLineElements(p, set, &elems);
    if (elems.empty()) {
      vdm_ABAFil_LogDataLine(p);
      continue;
    }
    for (int e : elems) flag(e, label, kind);
  }
}

// TYPE=ELEMENT: faces or edges of elements, by label or (without one) the
// free boundary of the elements named.
void AbaSurfElement(vdm_ABAFil* p, const AbaSurfParams& s, const char* scoped)
{
  vis_Group* group = AbaSurfGroup(scoped, s.internal);
  if (!group) return AbaSurfFail(p);
  vis_Group* boundary = nullptr;
  bool any = false, failed = false;
  const bool ok = AbaSurfElementCards(
      p, group, &any,
      [&](int label, bool, int dimension) {
        if (label != 0 || boundary) return true;
        // The faces (edges) of every element that no other element shares.
        vis_ConnectKernel(p->connect, 0);
        boundary = vis_GroupBegin();
        if (!boundary) return !(failed = true);
        vis_GroupDef(boundary, p->numel, 4, dimension == 1 ? 2 : 3);
        if (dimension == 1)
          vis_ConnectEdgeGroup(p->connect, 1, nullptr, boundary);
        else
          vis_ConnectFaceGroup(p->connect, 1, nullptr, boundary);
        return true;
      },
      [&](int e, int label, int kind) {
        if (label == 0) {
          int word = 0, free = 0;
          vis_GroupGetIndex(group, e, &word);
          vis_GroupGetIndex(boundary, e, &free);
          vis_GroupSetIndex(group, e, word | free);
        } else {
          // Edge labels are kit edge numbers; face labels go through the table.
          AbaSurfFlag(group, e, kind == 2 ? label : AbaSurfFace(AbaSurfShape(p, e), label));
        }
      });
  vis_GroupEnd(boundary);
  if (!ok) {
    vis_GroupEnd(group);
    if (failed) AbaSurfFail(p);
    return;
  }
  // A surface without a data line still has a defined group.
  if (!any) vis_GroupDef(group, p->numel > 0 ? p->numel : 1, 4, 3);
  vis_IdTran* set = nullptr;
  if (!AbaSurfFromGroup(group, &set)) return AbaSurfFail(p);
  vis_IdTranSetName(set, scoped);
  vis_IdTranSetInternal(set, s.internal ? 1 : 0);
  vis_IdTranSetType(set, 14);
  vis_IdTranSetSpec(set, 6);
  if (!AbaSurfStore(p, set, p->surfsets, &p->numsurfset, scoped)) AbaSurfFail(p);
}

// Items k and k+1 (from 1) of the current card as a point of the profile
// plane.
void AbaSurfPoint(vdm_ABAFil* p, int k, double x[3])
{
  vdm_ABACardReaderDataDouble(p->reader, k - 1, &x[0]);
  vdm_ABACardReaderDataDouble(p->reader, k, &x[1]);
  x[2] = 0.0;
}

// TYPE=SEGMENTS, CYLINDER or REVOLUTION: the generating points (CYLINDER and
// REVOLUTION), a START line and segment lines.
void AbaSurfAnalytic(vdm_ABAFil* p, const AbaSurfParams& s, const char* scoped)
{
  double a[3] = {0.0, 0.0, 0.0}, b[3] = {1.0, 0.0, 0.0}, c[3] = {0.0, 1.0, 0.0};
  bool expectStart = s.type == kAbaSurfSegments;
  vis_ASurf* surface = nullptr;
  int points = 0, segments = 0;
  for (int line = 1;; ++line) {
    int status = 0;
    vdm_ABACardReaderReadData(p->reader, 1, &status);
    if (status != 2) break;
    int n = 0;
    vdm_ABACardReaderNumData(p->reader, &n);
    char word[VDM_ABAFIL_NAME];
    vdm_ABACardReaderDataString(p->reader, 0, word);
    if (!surface && !expectStart) {
      if (line == 1) {
        expectStart = true;
        if (std::strcmp(word, "START") != 0) {
          if (s.type == kAbaSurfCylinder || !p->in_part) {
            vdm_ABACardReaderDataVector(p->reader, 0, a);
            vdm_ABACardReaderDataVector(p->reader, 3, b);
          }
          if (s.type == kAbaSurfCylinder) expectStart = false;
          continue;
        }
      } else if (line == 2 && s.type == kAbaSurfCylinder) {
        vdm_ABACardReaderDataVector(p->reader, 0, c);
        expectStart = true;
        continue;
      }
    }
    if (!surface) {
      if (std::strcmp(word, "START") != 0) return vdm_ABAFilReportError(p, 5, "");
      surface = vis_ASurfBegin();
      if (!surface) return AbaSurfFail(p);
      const int id = p->numasurf + 1;
      if (!vsy_hashtable::Enter(p->asurfs, id, surface)) {
        vis_ASurfEnd(surface);
        return AbaSurfFail(p);
      }
      p->numasurf = id;
      vsy_IntDictInsert(p->asurf_ids, scoped, id);
      if (vsy_IntDictError(p->asurf_ids)) return AbaSurfFail(p);
      vis_ASurfDef(surface, s.type == kAbaSurfSegments ? 1 : s.type == kAbaSurfCylinder ? 2 : 3);
      vis_ASurfSetName(surface, s.name);
      double start[3];
      AbaSurfPoint(p, 2, start);
      vis_ASurfSetPointdv(surface, ++points, start);
      if (s.type == kAbaSurfCylinder) {
        for (int i = 0; i < 3; ++i) c[i] += a[i];
        vis_ASurfSetSegmentRuledv(surface, a, b, c);
      } else if (s.type == kAbaSurfRevolution) {
        // A point off the axis a-b, along the coordinate axis the axis is
        // furthest from.
        double d[3], v[3] = {0.0, 0.0, 0.0};
        for (int i = 0; i < 3; ++i) {
          c[i] = b[i];
          d[i] = b[i] - a[i];
        }
        const double dx = std::fabs(d[0]), dy = std::fabs(d[1]), dz = std::fabs(d[2]);
        if (dy > dx)
          v[dz > dx ? 0 : 2] = 1.0;
        else
          v[dz > dy ? 1 : 2] = 1.0;
        const double cross[3] = {d[1] * v[2] - d[2] * v[1], d[2] * v[0] - d[0] * v[2],
                                 d[0] * v[1] - d[1] * v[0]};
        for (int i = 0; i < 3; ++i) b[i] = a[i] + cross[i];
        vis_ASurfSetSegmentRevdv(surface, a, b, c);
      }
      if (vis_ASurfError(surface)) return AbaSurfFail(p);
      continue;
    }
    // Each point is checked as it is stored: a surface that could not grow
    // takes nothing more.
    auto put = [&](int k) {
      double x[3];
      AbaSurfPoint(p, k, x);
      vis_ASurfSetPointdv(surface, ++points, x);
      return vis_ASurfError(surface) == 0;
    };
    if (std::strcmp(word, "LINE") == 0) {
      if (!put(2)) return AbaSurfFail(p);
      const int ix[2] = {points - 1, points};
      vis_ASurfSetSegment(surface, ++segments, 1, ix);
    } else {
      if (!put(2) || !put(4)) return AbaSurfFail(p);
      const int type = std::strcmp(word, "CIRCL") == 0   ? 2
                       : std::strcmp(word, "PARAB") == 0 ? 3
                                                         : 0;
      if (type) {
        const int ix[3] = {points - 2, points - 1, points};
        vis_ASurfSetSegment(surface, ++segments, type, ix);
      }
    }
    if (vis_ASurfError(surface)) return AbaSurfFail(p);
  }
}

}  // namespace

extern "C" {

void vdm_ABAFil_Surface(vdm_ABAFil* p)
{
  AbaSurfParams s;
  AbaSurfReadParams(p, false, &s);
  if (s.refused) return;
  if (!s.name[0]) return vdm_ABAFilReportError(p, 2, "NAME");
  char scoped[kAbaSurfScoped];
  vdm_ABAFilScopedName(p, s.name, scoped);
  if (s.type == kAbaSurfNode) return AbaSurfNode(p, s, scoped);
  if (s.type == kAbaSurfElement) return AbaSurfElement(p, s, scoped);
  AbaSurfAnalytic(p, s, scoped);
}

void vdm_ABAFil_SurfaceFaceKind(vdm_ABAFil* p, vis_IdTran* set, vis_Group* group, int kind,
                                int* dimension)
{
  int e = 0;
  if (set) {
    int n = 0;
    vis_IdTranInq(set, &n);
    if (n > 0) vis_IdTranGetId(set, 1, &e);
  } else {
    e = AbaSurfElemOfItem(p);
  }
  static const int kShapeDimension[8] = {0, 1, 2, 2, 3, 3, 3, 3};
  *dimension = 2;
  if (e >= 1 && e <= p->numel) {
    const int shape = AbaSurfShape(p, e);
    *dimension = shape >= 0 && shape <= 7 ? kShapeDimension[shape] : 2;
    int cls = 0;
    vis_ConnectElemAssoc(p->connect, 0, 1, &e, &cls);
    if (cls == 1)
      *dimension -= kind;
    else if ((cls == 2 || cls == 3) && kind == 2)
      *dimension -= 1;
  }
  vis_GroupDef(group, p->numel > 0 ? p->numel : 1, 4, *dimension == 1 ? 2 : 3);
}

void vdm_ABAFil_SurfaceDefinition(vdm_ABAFil* p)
{
  AbaSurfParams s;
  AbaSurfReadParams(p, true, &s);
  if (!s.name[0]) return vdm_ABAFilReportError(p, 2, "NAME");
  char scoped[kAbaSurfScoped];
  vdm_ABAFilScopedName(p, s.name, scoped);
  vis_Group* group = vis_GroupBegin();
  if (!group) return AbaSurfFail(p);
  bool any = false;
  const bool ok = AbaSurfElementCards(
      p, group, &any,
      [&](int label, bool first, int) {
        // A first card without a label makes a surface of whole elements.
        if (first && label == 0) vis_GroupDef(group, p->numel > 0 ? p->numel : 1, 4, 0);
        return true;
      },
      [&](int e, int label, int) {
        if (label == 0)
          vis_GroupSetIndex(group, e, 1);
        else
          AbaSurfFlag(group, e, AbaSurfFace(AbaSurfShape(p, e), label));
      });
  if (!ok) {
    vis_GroupEnd(group);
    return;
  }
  if (!any) vis_GroupDef(group, p->numel > 0 ? p->numel : 1, 4, 0);
  vis_IdTran* set = nullptr;
  if (!AbaSurfFromGroup(group, &set)) return AbaSurfFail(p);
  vis_IdTranSetName(set, s.name);
  vis_IdTranSetLabel(set, p->numsurfset + 1);
  if (!AbaSurfStore(p, set, p->surfsets, &p->numsurfset, scoped)) AbaSurfFail(p);
}

int vdm_ABAFil_SetSurfaceWeights(vdm_ABAFil* p, const char* scoped, vsy_DblVec* weights)
{
  void* old = nullptr;
  vsy_DictionaryLookup(p->surface_vectors, scoped, &old);
  vsy_DictionaryInsert(p->surface_vectors, scoped, weights);
  if (vsy_DictionaryError(p->surface_vectors)) return 0;
  if (old != weights) vsy_DblVecEnd(static_cast<vsy_DblVec*>(old));
  return 1;
}

void vdm_ABAFil_LookupASurf(vdm_ABAFil* p, const char* name, int* id)
{
  *id = 0;
  if (!p->asurf_ids || !name) return;
  vsy_IntDictLookup(p->asurf_ids, name, id);
  if (*id) return;
  char scoped[kAbaSurfScoped];
  if (p->in_instance)
    std::snprintf(scoped, sizeof scoped, "%s.%s.%s", p->assembly_name, p->scope_name, name);
  else if (p->in_assembly || (p->assembly_name[0] && !std::strstr(name, p->assembly_name)))
    std::snprintf(scoped, sizeof scoped, "%s.%s", p->assembly_name, name);
  else
    return;
  vsy_IntDictLookup(p->asurf_ids, scoped, id);
}

}  // extern "C"
