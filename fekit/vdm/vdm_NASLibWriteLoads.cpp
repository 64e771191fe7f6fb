// The model's load cases as GEOM3S (forces, moments, temperatures, gravity
// and face loads) and its restraint cases as GEOM4S (single-point
// constraints).
#include "vdm/vdm_NASLibWrite_p.h"
#include "vdm/vdm_NASop2io.h"
#include "vis/vis_Connect.h"
#include "vis/vis_LCase.h"
#include "vis/vis_Model.h"
#include "vis/vis_RCase.h"
#include "vis/vis_Shape.h"
#include "vsy/vsy_HashTable.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace naswrite {
namespace {

// Turns two hash tables of the model, one of load cases and one of restraint cases, into the
// entries of two op2 blocks, the case's key in its table serving as set id. For loads, each case
// passes in turn through concentrated loads, gravity and the element faces. Node and element
// indices count from 1 inside the model and are exchanged for user ids before an entry is written.
// Entries go out through RecordRun objects between ModelBlockHead and ModelBlockEnd, and a model
// without the table gets no block at all.
constexpr int kFaceEnt = 3;

void WriteConcentrated(vdm_NASop2io* io, vis_Connect* c, vis_LCase* lc, int sid, int numnode)
{
  static const int keys[3][3] = {{4201, 42, 18}, {4801, 48, 19}, {5701, 57, 27}};
  static const int types[3] = {1, 2, 4};
  for (int t = 0; t < 3; ++t) {
    int max = 0;
    vis_LCaseConcMax(lc, types[t], &max);
    // The cap keeps i a node of the model, as it is also used to look up the user id.
    max = std::min(max, numnode);
    RecordRun run(io);
    for (int i = 1; i <= max; ++i) {
      int flag = 0;
      vis_LCaseConcFlag(lc, i, types[t], &flag);
      if (!flag) continue;
      double v[3] = {};
      vis_LCaseConcdv(lc, i, types[t], v);
      int id = 0;
      vis_ConnectNodeAssoc(c, VIS_USERID, 1, &i, &id);
      if (types[t] == 4) {
        const int w[3] = {sid, id, RealWord(v[0])};
        run.Entry(keys[t], 3, w);
      } else {
        // The factor is fixed at 1.0 and the vector keeps its full size: a load of (0, 0, -500) is
        // written as 1.0, 0, 0, -500.
        const int w[7] = {sid,           id, 0, RealWord(1.0), RealWord(v[0]), RealWord(v[1]),
                          RealWord(v[2])};
        run.Entry(keys[t], 7, w);
      }
    }
  }
}

void WriteGravity(vdm_NASop2io* io, vis_LCase* lc, int sid)
{
  int flag = 0;
  vis_LCaseAccelFlag(lc, &flag);
  if (!flag) return;
  double g[3] = {}, cent[3], w3[3], wdot[3];
  vis_LCaseAcceldv(lc, g, cent, w3, wdot);
  const double a = std::sqrt(g[0] * g[0] + g[1] * g[1] + g[2] * g[2]);
  double n[3] = {g[0], g[1], g[2]};
  // Gravity is split into size and unit direction: (0, 0, -9.81) gives a = 9.81 and n = (0, 0,
  // -1). A zero vector skips the division, which would give NaN, and is written as zeros.
  if (a != 0.0)
    for (double& x : n) x /= a;
  static const int key[3] = {4401, 44, 26};
  const int w[7] = {sid, 0, RealWord(a), RealWord(n[0]), RealWord(n[1]), RealWord(n[2]), -1};
  RecordRun run(io);
  run.Entry(key, 7, w);
}

// One PLOAD4 entry per loaded face of element e.
void WriteFaceLoads(RecordRun& run, vis_Connect* c, vis_LCase* lc, int sid, int e)
{
  // Kind 1 holds a vector of three values per face node, kind 2 a single value. Kind 2 is asked
  // for only when kind 1 has no face flagged.
  int kind = 1, flags = 0;
  vis_LCaseDistFlag(lc, kFaceEnt, e, 1, &flags);
  if (!flags) {
    kind = 2;
    vis_LCaseDistFlag(lc, kFaceEnt, e, 2, &flags);
  }
  if (!flags) return;
  int eid = 0, type = 0, shape = 0, maxi = 0, maxj = 0, maxk = 0, nn = 0, nfaces = 0;
  vis_ConnectElemAssoc(c, VIS_USERID, 1, &e, &eid);
  vis_ConnectElemAssoc(c, VIS_FEATYPE, 1, &e, &type);
  vis_ConnectTopology(c, e, &shape, &maxi, &maxj, &maxk);
  vis_ConnectElemNodeSize(c, e, &nn);
  std::vector<int> nodes(size_t(std::max(nn, 1)) + 8, 0);
  vis_ConnectElemNode(c, e, &nn, nodes.data());
  vis_ConnectElemNum(c, SYS_FACE, e, &nfaces);
  // Face f is bit f - 1 of flags, so flags of 5 loads faces 1 and 3. The limit of 32 keeps the
  // shift within the word.
  for (int f = 1; f <= nfaces && f <= 32; ++f) {
    if (!(unsigned(flags) & (1u << (f - 1)))) continue;
    int nfn = 0, fpos[32] = {}, ncorner = 0, cpos[32] = {};
    vis_ShapeFaceNodes(shape, maxi, maxj, maxk, f - 1, &nfn, fpos);
    vis_ShapeFaceCorners(shape, maxi, maxj, maxk, f - 1, &ncorner, cpos);
    if (nfn < 1 || nfn > 32 || (ncorner != 3 && ncorner != 4)) continue;
    const int per = kind == 1 ? 3 : 1;
    std::vector<double> values(size_t(nfn * per) * 2, 0.0);
    vis_LCaseDistdv(lc, kFaceEnt, e, f, kind, 0, values.data());
    double p[4] = {}, dir[3] = {};
    for (int k = 0; k < ncorner; ++k) {
      // The corner's place in the face's node list.
      const int at = int(std::find(fpos, fpos + nfn, cpos[k]) - fpos);
      // Values are stored by the face's node list, per numbers to a node. A corner missing from
      // that list has at == nfn and keeps its pressure of 0.
      const double* v = at < nfn ? &values[size_t(at * per)] : nullptr;
      if (!v) continue;
      // An entry has one direction but a pressure for each corner, so the first corner alone sets
      // dir. A first vector of (0, 3, 4) gives p[0] = 5 and dir = (0, 0.6, 0.8).
      if (kind == 1) {
        const double len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        p[k] = len;
        if (k == 0)
          for (int d = 0; d < 3; ++d) dir[d] = len != 0.0 ? v[d] / len : v[d];
      } else {
        p[k] = v[0];
      }
    }
    // Takes a zero-based position in the element's node list and returns the user id, or 0 when
    // the position is out of range or its slot is empty.
    auto node = [&](int pos) {
      int id = 0;
      if (pos >= 0 && pos < nn && nodes[size_t(pos)] > 0)
        vis_ConnectNodeAssoc(c, VIS_USERID, 1, &nodes[size_t(pos)], &id);
      return id;
    };
    int g1 = 0, g34 = 0;
    // The second node depends on the face. Four-cornered faces of shapes 6 and 7 name the corner
    // diagonal to the first; shape 4 counts backwards, face 1 giving position 3 and face 4
    // position 0. Otherwise g34 stays 0.
    if (type == 1) {
      g1 = node(cpos[0]);
      if (shape == 7 || (shape == 6 && ncorner == 4)) g34 = node(cpos[2]);
      if (shape == 4) g34 = node(4 - f);
    } else if (type == 2 && kind == 2) {
      // Decided before the loop below changes p. Equal corners keep only the first value, so 250
      // at each corner becomes -250, 0, 0, 0, while 1, 2, 3, 4 becomes -1, -2, -3, -4.
      const bool uniform = std::all_of(p + 1, p + ncorner, [&](double x) { return x == p[0]; });
      for (int k = 0; k < 4; ++k) p[k] = uniform && k > 0 ? 0.0 : -p[k];
    }
    const int w[12] = {
        sid, eid, RealWord(p[0]),   RealWord(p[1]),   RealWord(p[2]),  RealWord(p[3]), g1,
        g34, 0,   RealWord(dir[0]), RealWord(dir[1]), RealWord(dir[2])};
    static const int key[3] = {7209, 72, 299};
    run.Entry(key, 12, w);
  }
}

}  // namespace

void WriteGEOM3S(vdm_NASLib* lib, vis_Model* model)
{
  vsy_HashTable* cases = nullptr;
  vis_ModelGetHashTable(model, 2320, &cases);
  if (!cases) return;
  vdm_NASop2io* io = lib->op2io;
  vis_Connect* c = ModelConnect(model);
  ModelBlockHead(io, "GEOM3S", "GEOM3");
  vsy_HashTableInitIter(cases);
  int sid = 0;
  void* data = nullptr;
  // The table itself holds the iteration's position, so nothing called in this loop may start
  // another pass over it. A null data pointer ends the loop.
  for (vsy_HashTableNextIter(cases, &sid, &data); data; vsy_HashTableNextIter(cases, &sid, &data)) {
    auto* lc = static_cast<vis_LCase*>(data);
    WriteConcentrated(io, c, lc, sid, lib->frame.numnode);
    WriteGravity(io, lc, sid);
    int max1 = 0, max2 = 0;
    vis_LCaseDistMax(lc, kFaceEnt, 1, &max1);
    vis_LCaseDistMax(lc, kFaceEnt, 2, &max2);
    // WriteFaceLoads tries both kinds, so the larger maximum counts, capped at the element count:
    // maxima of 10 and 40 with 25 elements give 25.
    const int bound = std::min(std::max(max1, max2), lib->frame.numelem);
    RecordRun run(io);
    for (int e = 1; e <= bound; ++e) WriteFaceLoads(run, c, lc, sid, e);
  }
  ModelBlockEnd(io);
}

void WriteGEOM4S(vdm_NASLib* lib, vis_Model* model)
{
  vsy_HashTable* cases = nullptr;
  vis_ModelGetHashTable(model, 2330, &cases);
  if (!cases) return;
  vdm_NASop2io* io = lib->op2io;
  vis_Connect* c = ModelConnect(model);
  ModelBlockHead(io, "GEOM4S", "GEOM4");
  static const int key[3] = {5501, 55, 16};
  RecordRun run(io);
  // Case 0 holds the reference degrees of freedom a SUPORT gives: a record of their own (an
  // SPC of set 0 would be no card of any set), the components' digits ascending.
  void* supports = nullptr;
  vsy_HashTableLookup(cases, 0, &supports);
  // Without a case 0 the pointer stays null and this part is skipped. Its entries all precede the
  // first SPC entry, so the shared run sees each key in one unbroken stretch.
  if (auto* rc = static_cast<vis_RCase*>(supports)) {
    static const int suport[3] = {5601, 56, 14};
    for (int i = 1; i <= lib->frame.numnode; ++i) {
      int ntags = 0, tags[32] = {};
      vis_RCaseSPCTag(rc, i, &ntags, tags);
      int code = 0;
      // Tags 1, 3 and 5 build the code 135. Tags outside 1 to 6 add no digit, and a node left with
      // code 0 gets no entry.
      for (int k = 0; k < std::min(ntags, 31); ++k)
        if (tags[k] >= 1 && tags[k] <= 6) code = code * 10 + tags[k];
      if (code == 0) continue;
      int id = 0;
      vis_ConnectNodeAssoc(c, VIS_USERID, 1, &i, &id);
      const int w[2] = {id, code};
      run.Entry(suport, 2, w);
    }
  }
  vsy_HashTableInitIter(cases);
  int sid = 0;
  void* data = nullptr;
  for (vsy_HashTableNextIter(cases, &sid, &data); data; vsy_HashTableNextIter(cases, &sid, &data)) {
    auto* rc = static_cast<vis_RCase*>(data);
    if (sid == 0) continue;
    for (int i = 1; i <= lib->frame.numnode; ++i) {
      int ntags = 0, tags[32] = {};
      vis_RCaseSPCTag(rc, i, &ntags, tags);
      if (ntags <= 0) continue;
      ntags = std::min(ntags, 31);
      int kinds[32] = {};
      double values[32] = {};
      for (int k = 0; k < ntags; ++k) {
        double v[2] = {};
        int master = 0;
        vis_RCaseSPCdv(rc, i, tags[k], &kinds[k], v, &master);
        // Only kind 2 carries a value of its own; the other kinds are written as 0.0.
        values[k] = kinds[k] == 2 ? v[0] : 0.0;
      }
      int id = 0;
      vis_ConnectNodeAssoc(c, VIS_USERID, 1, &i, &id);
      // Components share one entry only if their kinds and values are all equal and each tag is a
      // digit from 1 to 6. Tags 1, 2, 3 held at 0 become one entry of code 123; tags 1 and 2 at 0
      // and 0.5 become two.
      bool same = ntags > 1;
      bool digits = true;
      for (int k = 0; k < ntags; ++k) {
        if (kinds[k] != kinds[0] || values[k] != values[0]) same = false;
        if (tags[k] < 1 || tags[k] > 6) digits = false;
      }
      if (same && digits) {
        // The tags come ascending: their digits make the component code.
        int code = 0;
        for (int k = 0; k < ntags; ++k) code = code * 10 + tags[k];
        const int w[4] = {sid, id, code, RealWord(values[0])};
        run.Entry(key, 4, w);
        continue;
      }
      for (int k = 0; k < ntags; ++k) {
        // Tag 7 is written as component 0, and a tag outside 1 to 7 as all six components.
        const int code = tags[k] >= 1 && tags[k] <= 6 ? tags[k] : tags[k] == 7 ? 0 : 123456;
        const int w[4] = {sid, id, code, RealWord(values[k])};
        run.Entry(key, 4, w);
      }
    }
  }
  // This run stays in scope until the function returns, so it is closed by hand before the block
  // ends. The runs of WriteGEOM3S go out of scope earlier, inside its loop.
  run.Close();
  ModelBlockEnd(io);
}

}  // namespace naswrite
