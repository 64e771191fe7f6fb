// Result states: entities ordered by value into an id table, and groups of
// the elements or nodes whose values pass a range, data or extremum test.
#include "vis/vis_ElemValue.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_Group.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_State.h"
#include "vis/vis_State_p.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_RecordError_p.h"
#include "vsy/vsy_Sort.h"

#include <cstddef>
#include <cmath>
#include <vector>

namespace {

using vsy_record::report;
using vsy_record::reportInt;

// vis_GroupCheckDef returns 0 for a usable group and otherwise leaves its reason in code. That
// reason is reported here, so a caller that gets false only has to return.
bool stateSort_GroupFits(vis_State* p, const char* fn, vis_Group* group, int parenttype)
{
  int code = 0;
  if (vis_GroupCheckDef(group, p->nument, parenttype, 0, &code) == 0) return true;
  report(p, fn, code, "");
  return false;
}

// The values entity id delivers in the current selection, into v.
int stateSort_Values(vis_State* p, int id, std::vector<float>& v)
{
  int ndat = 0, npts = 0, nsec = 0;
  vis_StateDataNum(p, id, &ndat, &npts, &nsec);
  // An entity without values gives 0 and leaves v as it was, so callers must test the count before
  // they touch v[0].
  if (ndat < 1) return 0;
  // v grows but never shrinks. After an entity with 8 values, one with 4 leaves v.size() at 8 with
  // old numbers in the last four, so loops must run to the returned count and not to v.size().
  if (v.size() < size_t(ndat)) v.resize(size_t(ndat));
  vis_StateData(p, 1, &id, v.data());
  return ndat;
}

// Whether one of n values passes range code oper (7, 9 or 10).
bool stateSort_Passes(const vis_State* p, int oper, const float* v, int n)
{
  // Both range tests include the bounds. With a range of 2 to 5, the value 2 passes code 7 and
  // code 10, 3 passes only code 7, and 6 passes only code 10. One passing value is enough for the
  // whole entity.
  const float lo = p->grouprange[0], hi = p->grouprange[1];
  for (int i = 0; i < n; ++i) {
    const float a = v[i];
    if (oper == 7 && a >= lo && a <= hi) return true;
    if (oper == 9 && a != 0.0f) return true;
    if (oper == 10 && (a <= lo || a >= hi)) return true;
  }
  return false;
}

// Maps a shape code to its dimension: 0 point, 1 line, 2 surface, 3 solid. The extremum searches
// use it to decide which elements are comparable; the codes are split as in the shape switch of
// ElementSystem in vis_StateTransform.cpp.
int stateSort_Dim(int shape)
{
  if (shape <= 0) return 0;
  if (shape == 1) return 1;
  if (shape == 2 || shape == 3 || shape == 8) return 2;
  return 3;
}

// Checks shared by the two group selections; false after a report.
bool stateSort_GroupChecks(vis_State* p, const char* fn, int oper)
{
  if (oper < 7 || oper > 13) {
    reportInt(p, fn, SYS_ERROR_ENUM, "oper= %d", oper);
    return false;
  }
  // Codes 7 to 10 judge an entity by its own data. Codes 11 to 13 compare neighbours, so they
  // alone need a single number per point and a grid function with adjacency.
  if (oper < 11) return true;
  if (p->nderive != 1 || p->cplxstride != 1 || vis_state::perPoint(p) != 1) {
    report(p, fn, SYS_ERROR_OPERATION, "non-scalar derived quantity");
    return false;
  }
  if (!p->gridfun) {
    report(p, fn, SYS_ERROR_NULLOBJECT, "GridFun object");
    return false;
  }
  // Without elements around nodes the neighbour walk would find nothing to compare, and an element
  // would keep both its minimum and maximum flags.
  int maxne = 0;
  vis_GridFunMaxNodeElem(p->gridfun, &maxne);
  if (maxne <= 0) {
    report(p, fn, SYS_ERROR_OPERATION, "no node element adjacency");
    return false;
  }
  return true;
}

// Shows every section and both complex parts of a state for the scope.
class stateSort_AllValues {
 public:
  // The old section and complex mode are saved in the initializer list, before the body changes
  // them, so the destructor can put them back however the scope is left.
  explicit stateSort_AllValues(vis_State* p) : m_p(p), m_section(p->section), m_mode(p->complexmode)
  {
    p->section = 0;
    if (p->complex && p->complexmode != 5) vis_StateSetComplexMode(p, 5);
  }
  ~stateSort_AllValues()
  {
    m_p->section = m_section;
    if (m_p->complexmode != m_mode) vis_StateSetComplexMode(m_p, m_mode);
  }
  // A copy would restore the state a second time when it dies, possibly over a later selection.
  stateSort_AllValues(const stateSort_AllValues&) = delete;
  stateSort_AllValues& operator=(const stateSort_AllValues&) = delete;

 private:
  vis_State* m_p;
  int m_section, m_mode;
};

// An entity that is a maximum but no minimum is chosen by 12 and 13, not by 11. One whose flags
// were both cleared is chosen by none of them.
bool stateSort_Selects(int oper, bool isMin, bool isMax)
{
  return (oper == 11 && isMin) || (oper == 12 && isMax) || (oper == 13 && (isMin || isMax));
}

}  // namespace

extern "C" {

// Collects one key per value or entity, sorts the keys together with their collecting index, and
// then writes the ids to idtran by rank. The state's own data is only read.
void vis_StateSortIdTran(vis_State* p, vis_Group* group, vis_IdTran* idtran)
{
  const char* fn = "vis_StateSortIdTran";
  if (p->nderive != 1 || p->cplxstride != 1 || vis_state::perPoint(p) != 1)
    return report(p, fn, SYS_ERROR_OPERATION, "Scalar derived quantity required");
  // With section 0 the values of all sections would arrive together, and the place k + 1 stored
  // below would no longer be a place within one section.
  if (p->sectflag && p->section == 0)
    return report(p, fn, SYS_ERROR_OPERATION, "Single section required");
  if (!stateSort_GroupFits(p, fn, group, p->parenttype)) return;
  if (!p->sized) return;
  // Values at element nodes are ranked one by one, each remembered as element id and place, unless
  // sortelemmean asks for one mean per element. Other states use their first value as key.
  const bool pairs = p->parenttype == 4 && p->childtype == 1 && !p->sortelemmean;
  const bool means = p->parenttype == 4 && p->childtype == 1 && p->sortelemmean;
  std::vector<double> keys;
  std::vector<int> ents, places;
  std::vector<float> v;
  for (int id = 1; id <= p->nument; ++id) {
    if (!vis_state::inGroup(group, id)) continue;
    const int n = stateSort_Values(p, id, v);
    // Entities without values get no rank, so idtran can end up with fewer entries than the state
    // has entities.
    if (n < 1) continue;
    if (pairs) {
      for (int k = 0; k < n; ++k) {
        keys.push_back(v[size_t(k)]);
        ents.push_back(id);
        places.push_back(k + 1);
      }
      continue;
    }
    float key = v[0];
    if (means) vis_ElemMeanValue(n, 1, v.data(), &key);
    keys.push_back(key);
    ents.push_back(id);
  }
  const int nkeys = int(keys.size());
  // The absolute value is taken of the finished key. An element with the values -3 and 1 sorted by
  // mean has the key 1, not 2.
  if (p->sortabs)
    for (double& k : keys) k = std::fabs(k);
  std::vector<int> order(keys.size());
  for (int i = 0; i < nkeys; ++i) order[size_t(i)] = i;
  // The index array travels with the keys, so afterwards order[c] tells which collected entry
  // holds the key at place c. The placing below counts on ascending keys.
  vsy_SortDoubleWithInt(nkeys, keys.data(), order.data());
  vis_IdTranDef(idtran, pairs ? 2 * nkeys : nkeys);
  for (int c = 0; c < nkeys; ++c) {
    // Descending order only mirrors the position. Keys 5, 2, 9 of entities 1, 2, 3 give order 1,
    // 0, 2, so the table reads 2, 1, 3 ascending and 3, 1, 2 descending.
    const int at = p->sortdesc ? nkeys - c : c + 1;
    const size_t k = size_t(order[size_t(c)]);
    if (pairs) {
      // Each rank takes two neighbouring slots, element id first and place second: rank 3 fills
      // slots 5 and 6. This is why the table was defined with 2 * nkeys entries.
      vis_IdTranSetId(idtran, 2 * at - 1, ents[k]);
      vis_IdTranSetId(idtran, 2 * at, places[k]);
    } else {
      vis_IdTranSetId(idtran, at, ents[k]);
    }
  }
}

// Members are only added to group; whatever it held before the call stays. An element must be in
// sgroup and have a nonzero stat to be tested.
void vis_StateElemGroup(vis_State* p, int oper, vis_Group* sgroup, vis_Group* group)
{
  const char* fn = "vis_StateElemGroup";
  if (p->parenttype != 2 && p->parenttype != 3 && p->parenttype != 4)
    return report(p, fn, SYS_ERROR_OPERATION, "not element state");
  if (!stateSort_GroupChecks(p, fn, oper)) return;
  if (!stateSort_GroupFits(p, fn, sgroup, 4)) return;
  if (!p->sized) return;
  vis_GridFun* gf = p->gridfun;
  std::vector<int> nodes, around;
  // The buffers take the grid's largest counts once for the whole loop, with at least one entry so
  // that data() points to real storage.
  if (oper >= 11) {
    int maxn = 0, maxne = 0;
    vis_GridFunMaxElemNode(gf, &maxn);
    vis_GridFunMaxNodeElem(gf, &maxne);
    nodes.assign(size_t(maxn > 0 ? maxn : 1), 0);
    around.assign(size_t(maxne > 0 ? maxne : 1), 0);
  }
  const bool rows = p->childtype == 1;
  std::vector<float> v, w;
  for (int e = 1; e <= p->nument; ++e) {
    if (!vis_state::inGroup(sgroup, e) || !p->stat[e]) continue;
    if (oper == 8) {
      vis_GroupSetIndex(group, e, 1);
      continue;
    }
    if (oper < 11) {
      // Range and nonzero tests look at every value the element holds.
      stateSort_AllValues all(p);
      const int n = stateSort_Values(p, e, v);
      if (n > 0 && stateSort_Passes(p, oper, v.data(), n)) vis_GroupSetIndex(group, e, 1);
      continue;
    }
    // The extremum test keeps the section and complex mode the caller has selected, unlike the
    // range tests above.
    const int n = stateSort_Values(p, e, v);
    if (n < 1) continue;
    int shape = 0, mi = 0, mj = 0, mk = 0;
    vis_GridFunTopology(gf, e, &shape, &mi, &mj, &mk);
    const int dim = stateSort_Dim(shape);
    // With values at nodes the element is represented by its span from lo to hi; otherwise both
    // are its single value.
    float lo = v[0], hi = v[0];
    for (int i = 1; rows && i < n; ++i) {
      lo = std::fmin(lo, v[size_t(i)]);
      hi = std::fmax(hi, v[size_t(i)]);
    }
    // The flags start true and are only ever cleared, so the order of the neighbours does not
    // matter, nor does meeting the same neighbour again at another shared node.
    bool isMin = true, isMax = true;
    int nn = 0;
    vis_GridFunElemNode(gf, e, &nn, nodes.data());
    if (nn < 0 || size_t(nn) > nodes.size()) continue;
    for (int k = 0; k < nn; ++k) {
      int ne = 0;
      vis_GridFunNodeElem(gf, nodes[size_t(k)], &ne, around.data());
      if (ne < 0 || size_t(ne) > around.size()) continue;
      int counted = 0, equal = 0;
      for (int j = 0; j < ne; ++j) {
        const int f = around[size_t(j)];
        if (f == e || f < 1 || f > p->nument) continue;
        if (!vis_state::inGroup(sgroup, f) || !p->stat[f]) continue;
        int fs = 0, fi = 0, fj = 0, fk = 0;
        vis_GridFunTopology(gf, f, &fs, &fi, &fj, &fk);
        // Only elements of equal dimension compete, so a surface element lying on a solid does not
        // affect the solid's result.
        if (stateSort_Dim(fs) != dim) continue;
        const int m = stateSort_Values(p, f, w);
        const int count = rows ? m : (m > 0 ? 1 : 0);
        for (int i = 0; i < count; ++i) {
          const float a = w[size_t(i)];
          ++counted;
          // A neighbour value above hi rules out a maximum and one below lo rules out a minimum.
          // For a span of 3 to 7, the value 8 clears isMax while 5 clears nothing.
          if (a > hi)
            isMax = false;
          else if (a < lo)
            isMin = false;
          else if (lo == hi && a == lo)
            ++equal;
        }
      }
      // If every neighbour value at this node equals the element's own, the field is flat there
      // and the element is no extremum. With the value 4, neighbours 4 and 4 clear both flags, but
      // 4 and 3 leave isMax standing. A node without comparable neighbours clears nothing.
      if (equal > 0 && equal == counted) isMin = isMax = false;
    }
    if (stateSort_Selects(oper, isMin, isMax)) vis_GroupSetIndex(group, e, 1);
  }
}

// Compares a node with the nodes of the surface and solid elements around it. Neighbours count
// whether or not they are in sgroup, which differs from vis_StateElemGroup.
void vis_StateNodeGroup(vis_State* p, int oper, vis_Group* sgroup, vis_Group* group)
{
  const char* fn = "vis_StateNodeGroup";
  if (p->parenttype != 1) return report(p, fn, SYS_ERROR_OPERATION, "not node state");
  if (!stateSort_GroupChecks(p, fn, oper)) return;
  if (!stateSort_GroupFits(p, fn, sgroup, 1)) return;
  if (!p->sized) return;
  vis_GridFun* gf = p->gridfun;
  std::vector<int> nodes, around;
  if (oper >= 11) {
    int maxn = 0, maxne = 0;
    vis_GridFunMaxElemNode(gf, &maxn);
    vis_GridFunMaxNodeElem(gf, &maxne);
    nodes.assign(size_t(maxn > 0 ? maxn : 1), 0);
    around.assign(size_t(maxne > 0 ? maxne : 1), 0);
  }
  std::vector<float> v, w;
  for (int id = 1; id <= p->nument; ++id) {
    if (!vis_state::inGroup(sgroup, id) || !p->stat[id]) continue;
    if (oper == 8) {
      vis_GroupSetIndex(group, id, 1);
      continue;
    }
    const int n = stateSort_Values(p, id, v);
    if (n < 1) continue;
    if (oper < 11) {
      if (stateSort_Passes(p, oper, v.data(), n)) vis_GroupSetIndex(group, id, 1);
      continue;
    }
    const float u = v[0];
    bool isMin = true, isMax = true;
    int considered = 0, ne = 0;
    vis_GridFunNodeElem(gf, id, &ne, around.data());
    if (ne < 0 || size_t(ne) > around.size()) continue;
    for (int j = 0; j < ne; ++j) {
      const int e = around[size_t(j)];
      int shape = 0, mi = 0, mj = 0, mk = 0;
      vis_GridFunTopology(gf, e, &shape, &mi, &mj, &mk);
      if (stateSort_Dim(shape) < 2) continue;
      int nn = 0;
      vis_GridFunElemNode(gf, e, &nn, nodes.data());
      if (nn < 1 || size_t(nn) > nodes.size()) continue;
      bool inRange = true;
      // One node id outside the state drops the whole element, so vis_StateData is asked only for
      // entities the state has.
      for (int k = 0; k < nn && inRange; ++k)
        inRange = nodes[size_t(k)] >= 1 && nodes[size_t(k)] <= p->nument;
      if (!inRange) continue;
      // One float per node is enough because stateSort_GroupChecks has already required a scalar
      // for codes 11 to 13.
      if (w.size() < size_t(nn)) w.resize(size_t(nn));
      vis_StateData(p, nn, nodes.data(), w.data());
      ++considered;
      int equal = 0;
      for (int k = 0; k < nn; ++k) {
        const float a = w[size_t(k)];
        if (a > u)
          isMax = false;
        else if (u > a)
          isMin = false;
        else
          ++equal;
      }
      // The node itself is in the list and always adds to equal. Four nodes at 5 give equal 4 and
      // clear both flags; 5, 5, 4, 4 seen from a 5 give equal 2 and leave isMax set.
      if (equal == nn) isMin = isMax = false;
    }
    // A node touched by no usable element was never compared, so its untouched flags must not
    // select it.
    if (considered > 0 && stateSort_Selects(oper, isMin, isMax)) vis_GroupSetIndex(group, id, 1);
  }
}

}  // extern "C"
